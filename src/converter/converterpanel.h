#pragma once
// The converter panel of the 3DS page ("3DS-Convertor Info") as state: the four link
// parameter texts, the automatic-reading choice, the group items that Conv-Info lists,
// whether the "Send" buttons are enabled, and the program choices (unit and axes) beside
// "PROG". The desktop page shows and edits it, the console sets it, the operations fill it.

#include <QList>
#include <QObject>
#include <QString>
#include <QStringList>

namespace kvl {

class ConverterPanelModel : public QObject {
    Q_OBJECT
public:
    // The panel's texts, named as on the page.
    enum Field { edt233Baudrate, edtAutoInterval, edtCANSpeed, cbbAutoMeasure, edtAutoMeasureInt };
    Q_ENUM(Field)
    static constexpr int FieldCount = edtAutoMeasureInt + 1;

    struct GroupItem {
        QString text;
        bool checked = false;
        bool operator==(const GroupItem &) const = default;
    };

    // The program choices: rdb3DSmm / rdb3DSDeg and rdb3DS1Axis / rdb3DS2Axis.
    enum class Unit { Mm, Deg };
    enum class Axes { One, Two };

    using QObject::QObject;

    static QString fieldName(Field field);
    // cbbAutoMeasure's items, in this order.
    static QStringList autoMeasureItems() { return {QStringLiteral("ON"), QStringLiteral("OFF")}; }
    // The caption beside each field ("232Baudrate(bps)", ...).
    static QString caption(Field field);
    // The converter register each field shows and its "Send" button writes.
    static int registerOf(Field field);

    QString text(Field field) const { return m_texts[field]; }
    void setText(Field field, const QString &text);

    // clbUseGroup: one item per group, group g at position g - 1 after a complete read.
    const QList<GroupItem> &groupItems() const { return m_groups; }
    QStringList groupItemTexts() const;
    void clearGroups();
    void addGroup(const QString &text, bool checked);
    void setGroupChecked(int position, bool checked);

    // "Edit" enables the five "Send" buttons; they stay enabled until the program ends.
    bool sendEnabled() const { return m_sendEnabled; }
    void enableSend();

    Unit unit() const { return m_unit; }
    Axes axes() const { return m_axes; }
    void setUnit(Unit unit);
    void setAxes(Axes axes);

signals:
    void textChanged(ConverterPanelModel::Field field);
    void groupsChanged();
    void sendEnabledChanged(bool enabled);
    void programChoiceChanged();

private:
    QString m_texts[FieldCount];
    QList<GroupItem> m_groups;
    bool m_sendEnabled = false;
    Unit m_unit = Unit::Mm;
    Axes m_axes = Axes::One;
};

} // namespace kvl
