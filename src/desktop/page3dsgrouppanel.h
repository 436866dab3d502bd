#pragma once
// The group setup panel of the 3DS page (pnl3DSStep1): a small framed panel over the
// sensor table, centred when "Group Set" opens it and moved by dragging its background.
// It shows the core's group panel model and passes the user's edits to it (where the
// input consistency rules run); "Apply" runs the core's group setup.

#include "converter/grouppanel.h"

#include <QFrame>

#include <array>

class QCheckBox;
class QComboBox;
class QPushButton;

namespace kvl {

class Session;

class GroupPanelView : public QFrame {
    Q_OBJECT
public:
    GroupPanelView(Session &session, GroupPanelModel &model, QWidget *page);

    QComboBox *combo(GroupPanelModel::Combo c) const { return m_combos[size_t(c)]; }
    QCheckBox *box(GroupPanelModel::Box b) const { return m_boxes[size_t(b)]; }
    QPushButton *btn3DSGroupApply = nullptr;
    QPushButton *btn3DSGroupClose = nullptr;
    QCheckBox *ckbRev20 = nullptr; // "Rev2.0", hidden, read by nothing

    // Centred on the page: left = page width / 2 - panel width / 2, top likewise.
    void centreOnPage();

protected:
    void mousePressEvent(QMouseEvent *event) override;
    void mouseMoveEvent(QMouseEvent *event) override;

private:
    void showText(GroupPanelModel::Combo c);
    void showTicked(GroupPanelModel::Box b);
    void showVisible(bool visible);

    Session &m_session;
    GroupPanelModel &m_model;
    std::array<QComboBox *, GroupPanelModel::ComboCount> m_combos{};
    std::array<QCheckBox *, GroupPanelModel::BoxCount> m_boxes{};
    QPoint m_dragOffset;
    bool m_syncing = false;
};

} // namespace kvl
