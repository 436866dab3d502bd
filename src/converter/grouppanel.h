#pragma once
// The group setup panel of the 3DS page (pnl3DSStep1) as state: the identifier range, the
// group number, arrangement, option and segment length, the six step boxes, and whether
// the panel is shown. The input consistency rules run on the user's edits.

#include <QObject>
#include <QString>
#include <QStringList>

namespace kvl {

class Session;

class GroupPanelModel : public QObject {
    Q_OBJECT
public:
    enum Combo { cbb3DSStartID, cbb3DSEndID, cbbGroupNo, cbb3DSType, cbb3DSOption, cbb3DSLength };
    Q_ENUM(Combo)
    static constexpr int ComboCount = cbb3DSLength + 1;
    // The step boxes with their step weights (the largest ticked one is maxProgres).
    enum Box { ckb3DSGroup, ckb3DSType, ckb3DSOption, ckb3DSLength, ckbOffset, ckbTunnelAutoH };
    Q_ENUM(Box)
    static constexpr int BoxCount = ckbTunnelAutoH + 1;

    using QObject::QObject;

    static QString comboName(Combo combo);
    static QString boxName(Box box);
    static QString boxCaption(Box box); // "Group", "Type", ..., "Tunnel Auto H/V Setting"
    // The items of each drop-down ("01 (1)" ... "FF (255)" for the identifiers).
    static QStringList items(Combo combo);
    static QString initialText(Combo combo);
    static bool initiallyTicked(Box box);

    QString text(Combo combo) const { return m_texts[combo]; }
    bool ticked(Box box) const { return m_ticked[box]; }
    bool isVisible() const { return m_visible; }

    // Programmatic changes, without the consistency rules.
    void setText(Combo combo, const QString &text);
    void setTicked(Box box, bool ticked);
    void setVisible(bool visible);

    // The user's edits, with the consistency rules: an arrangement without "Tunnel" unticks
    // the tunnel box silently; ticking the tunnel box without a tunnel arrangement is
    // refused with Check "Type"; the length "Other" becomes "0" and asks for the length.
    void userSetText(Session &session, Combo combo, const QString &text);
    void userSetTicked(Session &session, Box box, bool ticked);

signals:
    void textChanged(GroupPanelModel::Combo combo);
    void tickedChanged(GroupPanelModel::Box box);
    void visibleChanged(bool visible);

private:
    QString m_texts[ComboCount] = {initialText(cbb3DSStartID), initialText(cbb3DSEndID),
                                   initialText(cbbGroupNo),    initialText(cbb3DSType),
                                   initialText(cbb3DSOption),  initialText(cbb3DSLength)};
    bool m_ticked[BoxCount] = {true, true, true, true, false, false};
    bool m_visible = false;
};

} // namespace kvl
