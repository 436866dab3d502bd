/*
 * Holds the converter panel's state and emits a signal only when a setter actually changes it. The
 * exception is addGroup, which emits on every append, duplicates included.
 */
#include "converter/converterpanel.h"

#include <QMetaEnum>

namespace kvl {

QString ConverterPanelModel::fieldName(Field field)
{
    // Gives the enumerator's own name through Q_ENUM, for example "edtCANSpeed". A value outside
    // the enum gives an empty string.
    return QString::fromLatin1(QMetaEnum::fromType<Field>().valueToKey(field));
}

QString ConverterPanelModel::caption(Field field)
{
    switch (field) {
    case edt233Baudrate: return QStringLiteral("232Baudrate(bps)");
    case edtAutoInterval: return QStringLiteral("232Send Int(ms)");
    case edtCANSpeed: return QStringLiteral("CAN Speed(kbps)");
    case cbbAutoMeasure: return QStringLiteral("Auto Read");
    case edtAutoMeasureInt: return QStringLiteral("Auto Read Int(ms)");
    }
    return {};
}

int ConverterPanelModel::registerOf(Field field)
{
    // Registers follow field order from 242: edt233Baudrate is 242, edtCANSpeed is 244 and
    // edtAutoMeasureInt is 246.
    return 242 + int(field);
}

void ConverterPanelModel::setText(Field field, const QString &text)
{
    if (m_texts[field] == text)
        return;
    m_texts[field] = text;
    emit textChanged(field);
}

QStringList ConverterPanelModel::groupItemTexts() const
{
    QStringList texts;
    for (const GroupItem &item : m_groups)
        texts << item.text;
    return texts;
}

void ConverterPanelModel::clearGroups()
{
    if (m_groups.isEmpty())
        return;
    m_groups.clear();
    emit groupsChanged();
}

void ConverterPanelModel::addGroup(const QString &text, bool checked)
{
    m_groups.append({text, checked});
    emit groupsChanged();
}

void ConverterPanelModel::setGroupChecked(int position, bool checked)
{
    // An out-of-range position, or a tick that is already set that way, is ignored without a
    // signal.
    if (position < 0 || position >= m_groups.size() || m_groups[position].checked == checked)
        return;
    m_groups[position].checked = checked;
    emit groupsChanged();
}

void ConverterPanelModel::enableSend()
{
    // Nothing here disables the buttons again, so this signal fires at most once.
    if (m_sendEnabled)
        return;
    m_sendEnabled = true;
    emit sendEnabledChanged(true);
}

void ConverterPanelModel::setUnit(Unit unit)
{
    if (m_unit == unit)
        return;
    m_unit = unit;
    emit programChoiceChanged();
}

void ConverterPanelModel::setAxes(Axes axes)
{
    if (m_axes == axes)
        return;
    m_axes = axes;
    emit programChoiceChanged();
}

} // namespace kvl
