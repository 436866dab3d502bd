/*
 * Holds the group panel's combo texts, box ticks and visibility, emitting a change signal only
 * when a value really changes. Static helpers supply each control's name, caption, item list and
 * initial state. The user* entry points apply the panel's rules before storing a choice: "Other"
 * as a length becomes "0" with a prompt, and the Tunnel Auto box may be ticked only while the type
 * contains "Tunnel".
 */
#include "converter/grouppanel.h"

#include "app/session.h"

#include <QMetaEnum>

namespace kvl {

QString GroupPanelModel::comboName(Combo combo)
{
    // The name comes from Qt's meta-enum data, so it matches the enumerator's spelling exactly; a
    // value with no enumerator gives an empty name.
    return QString::fromLatin1(QMetaEnum::fromType<Combo>().valueToKey(combo));
}

QString GroupPanelModel::boxName(Box box)
{
    return QString::fromLatin1(QMetaEnum::fromType<Box>().valueToKey(box));
}

QString GroupPanelModel::boxCaption(Box box)
{
    switch (box) {
    case ckb3DSGroup: return QStringLiteral("Group");
    case ckb3DSType: return QStringLiteral("Type");
    case ckb3DSOption: return QStringLiteral("Option");
    case ckb3DSLength: return QStringLiteral("Length");
    case ckbOffset: return QStringLiteral("Offset");
    case ckbTunnelAutoH: return QStringLiteral("Tunnel Auto H/V Setting");
    }
    return {};
}

QStringList GroupPanelModel::items(Combo combo)
{
    switch (combo) {
    case cbb3DSStartID:
    case cbb3DSEndID: {
        QStringList ids;
        // Each item shows the hex value padded to two digits, then the decimal value: 10 gives "0A
        // (10)" and 255 gives "FF (255)".
        for (int id = 1; id <= 255; ++id)
            ids << QStringLiteral("%1 (%2)").arg(id, 2, 16, QLatin1Char('0')).arg(id).toUpper();
        return ids;
    }
    case cbbGroupNo: {
        QStringList groups;
        for (int g = 1; g <= 16; ++g)
            groups << QString::number(g);
        return groups;
    }
    case cbb3DSType:
        return {QStringLiteral("3DS-H"), QStringLiteral("3DS-V-S"), QStringLiteral("3DS-V-D"),
                QStringLiteral("3DS-Tunnel"), QStringLiteral("IPI-S"), QStringLiteral("IPI-D")};
    case cbb3DSOption:
        return {QStringLiteral("Normal"), QStringLiteral("End Fix")};
    case cbb3DSLength:
        return {QStringLiteral("500"), QStringLiteral("1000"), QStringLiteral("Other")};
    }
    return {};
}

QString GroupPanelModel::initialText(Combo combo)
{
    switch (combo) {
    case cbb3DSStartID:
    case cbb3DSEndID: return QStringLiteral("Hex(Dec)");
    case cbbGroupNo: return QStringLiteral("1");
    case cbb3DSType: return QStringLiteral("3DS-H");
    case cbb3DSOption: return QStringLiteral("Normal");
    case cbb3DSLength: return QStringLiteral("1000");
    }
    return {};
}

bool GroupPanelModel::initiallyTicked(Box box)
{
    // Every box starts ticked except ckbOffset and ckbTunnelAutoH.
    return box != ckbOffset && box != ckbTunnelAutoH;
}

void GroupPanelModel::setText(Combo combo, const QString &text)
{
    // An unchanged text returns here, so repeated calls with the same value emit no textChanged.
    if (m_texts[combo] == text)
        return;
    m_texts[combo] = text;
    emit textChanged(combo);
}

void GroupPanelModel::setTicked(Box box, bool ticked)
{
    if (m_ticked[box] == ticked)
        return;
    m_ticked[box] = ticked;
    emit tickedChanged(box);
}

void GroupPanelModel::setVisible(bool visible)
{
    if (m_visible == visible)
        return;
    m_visible = visible;
    emit visibleChanged(visible);
}

void GroupPanelModel::userSetText(Session &session, Combo combo, const QString &text)
{
    // "Other" is never stored: the length becomes "0" and the user is asked to type it.
    if (combo == cbb3DSLength && text == u"Other") {
        setText(combo, QStringLiteral("0"));
        session.message(QStringLiteral("Input segment Length(mm)"));
        return;
    }
    setText(combo, text);
    // The match is on the substring, so "3DS-Tunnel" keeps the box. Any other type unticks it, and
    // setTicked emits only if it was ticked.
    if (combo == cbb3DSType && !text.contains(u"Tunnel"))
        setTicked(ckbTunnelAutoH, false);
}

void GroupPanelModel::userSetTicked(Session &session, Box box, bool ticked)
{
    // A tick is refused unless the current type contains "Tunnel"; the box is forced to unticked
    // and the user is told to check the type.
    if (box == ckbTunnelAutoH && ticked && !text(cbb3DSType).contains(u"Tunnel")) {
        session.message(QStringLiteral("Check \"Type\""));
        setTicked(box, false);
        return;
    }
    setTicked(box, ticked);
}

} // namespace kvl
