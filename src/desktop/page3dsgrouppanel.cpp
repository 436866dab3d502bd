/*
 * Shows a floating group setup panel over the page, with one editable combo per
 * GroupPanelModel::Combo and one check box per Box. The user's edits go through the model's
 * userSetText and userSetTicked inside guarded with the session. Afterwards the view re-reads the
 * model, because the model may store a different value than the one entered. Visibility follows
 * the model's visibleChanged signal, and the panel is centred on the page each time it is shown.
 * Dragging the panel's background moves it within the page.
 */
#include "desktop/page3dsgrouppanel.h"

#include "app/errorlog.h"
#include "app/session.h"
#include "converter/groupsetup.h"
#include "desktop/guardedconnect.h"

#include <QCheckBox>
#include <QComboBox>
#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPushButton>
#include <QScopedValueRollback>

#include <cmath>

namespace kvl {

using P = GroupPanelModel;

GroupPanelView::GroupPanelView(Session &session, GroupPanelModel &model, QWidget *page)
    : QFrame(page), m_session(session), m_model(model)
{
    setObjectName(QStringLiteral("pnl3DSStep1"));
    setFrameShape(QFrame::Panel);
    setFrameShadow(QFrame::Raised);
    setAutoFillBackground(true);
    // The move cursor shows on the panel's background only, because every child control below is
    // given the arrow cursor.
    setCursor(Qt::SizeAllCursor);

    for (int c = 0; c < P::ComboCount; ++c) {
        auto *combo = new QComboBox(this);
        combo->setObjectName(P::comboName(P::Combo(c)));
        combo->setEditable(true);
        combo->setCursor(Qt::ArrowCursor);
        combo->addItems(P::items(P::Combo(c)));
        // The model's text is set as edit text, so it shows even when it is not one of the listed
        // items.
        combo->setEditText(m_model.text(P::Combo(c)));
        m_combos[size_t(c)] = combo;
        // For an editable combo this fires on each keystroke, and also on setEditText from
        // showText; m_syncing drops the latter. The user's text goes to the model with m_syncing
        // raised, so the model's textChanged does not rewrite the combo mid-edit.
        connect(combo, &QComboBox::currentTextChanged, this, [this, c](const QString &text) {
            if (m_syncing)
                return;
            guarded(m_session, [&] {
                QScopedValueRollback<bool> syncing(m_syncing, true);
                m_model.userSetText(m_session, P::Combo(c), text);
            });
            // The model may have put another text (the length "Other" becomes "0").
            showText(P::Combo(c));
        });
    }
    for (int b = 0; b < P::BoxCount; ++b) {
        auto *check = new QCheckBox(P::boxCaption(P::Box(b)), this);
        check->setObjectName(P::boxName(P::Box(b)));
        check->setCursor(Qt::ArrowCursor);
        check->setChecked(m_model.ticked(P::Box(b)));
        m_boxes[size_t(b)] = check;
        // clicked fires only for the user's clicks, not for setChecked. The following showTicked
        // makes the box show whatever the model kept, whether or not it accepted the click.
        connect(check, &QCheckBox::clicked, this, [this, b](bool on) {
            guarded(m_session, [&] { m_model.userSetTicked(m_session, P::Box(b), on); });
            showTicked(P::Box(b));
        });
    }
    ckbRev20 = new QCheckBox(QStringLiteral("Rev2.0"), this);
    ckbRev20->setObjectName(QStringLiteral("ckbRev20"));
    ckbRev20->setChecked(true);
    ckbRev20->hide();

    btn3DSGroupApply = new QPushButton(QStringLiteral("Apply"), this);
    btn3DSGroupApply->setObjectName(QStringLiteral("btn3DSGroupApply"));
    btn3DSGroupClose = new QPushButton(QStringLiteral("Close"), this);
    btn3DSGroupClose->setObjectName(QStringLiteral("btn3DSGroupClose"));
    for (QPushButton *b : {btn3DSGroupApply, btn3DSGroupClose})
        b->setCursor(Qt::ArrowCursor);
    connectGuarded(btn3DSGroupApply, &QPushButton::clicked, this, m_session,
                   [this] { btn3DSGroupApplyClick(m_session, m_model); });
    connectGuarded(btn3DSGroupClose, &QPushButton::clicked, this, m_session,
                   [this] { btn3DSGroupCloseClick(m_model); });

    // Row layout: title, ID captions, the Start–End ID range, four rows pairing a tick box with
    // its combo, two wide tick boxes, then Apply and Close.
    auto *grid = new QGridLayout(this);
    grid->setContentsMargins(10, 10, 10, 10);
    grid->setHorizontalSpacing(6);
    auto *title = new QLabel(QStringLiteral("<b>Group Setup</b>"), this);
    grid->addWidget(title, 0, 0, 1, 4);
    grid->addWidget(new QLabel(QStringLiteral("Start ID(Hex)"), this), 1, 0);
    grid->addWidget(new QLabel(QStringLiteral("End ID(Hex)"), this), 1, 2);
    grid->addWidget(combo(P::cbb3DSStartID), 2, 0);
    grid->addWidget(new QLabel(QStringLiteral("~"), this), 2, 1, Qt::AlignCenter);
    grid->addWidget(combo(P::cbb3DSEndID), 2, 2);
    grid->addWidget(box(P::ckb3DSGroup), 3, 0);
    grid->addWidget(combo(P::cbbGroupNo), 3, 2);
    grid->addWidget(box(P::ckb3DSType), 4, 0);
    grid->addWidget(combo(P::cbb3DSType), 4, 2);
    grid->addWidget(box(P::ckb3DSOption), 5, 0);
    grid->addWidget(combo(P::cbb3DSOption), 5, 2);
    grid->addWidget(box(P::ckb3DSLength), 6, 0);
    grid->addWidget(combo(P::cbb3DSLength), 6, 2);
    grid->addWidget(new QLabel(QStringLiteral("mm"), this), 6, 3);
    grid->addWidget(box(P::ckbOffset), 7, 0, 1, 3);
    grid->addWidget(box(P::ckbTunnelAutoH), 8, 0, 1, 3);
    grid->addWidget(btn3DSGroupApply, 9, 0);
    grid->addWidget(btn3DSGroupClose, 9, 2);
    // The size is fixed to the layout's hint, widened to at least 300 pixels, so centring and
    // dragging work with a size that does not change.
    setFixedSize(sizeHint().expandedTo(QSize(300, 0)));

    connect(&m_model, &GroupPanelModel::textChanged, this, &GroupPanelView::showText);
    connect(&m_model, &GroupPanelModel::tickedChanged, this, &GroupPanelView::showTicked);
    connect(&m_model, &GroupPanelModel::visibleChanged, this, &GroupPanelView::showVisible);
    // Only the visibility is set here; showVisible is not called, so no centring happens at
    // construction.
    setVisible(m_model.isVisible());
}

void GroupPanelView::showText(GroupPanelModel::Combo c)
{
    if (m_syncing)
        return;
    QScopedValueRollback<bool> syncing(m_syncing, true);
    // setEditText is called only when the texts differ, so a combo already showing the model's
    // text is not rewritten.
    if (combo(c)->currentText() != m_model.text(c))
        combo(c)->setEditText(m_model.text(c));
}

void GroupPanelView::showTicked(GroupPanelModel::Box b)
{
    // setChecked does not emit clicked, so this needs no m_syncing guard.
    box(b)->setChecked(m_model.ticked(b));
}

void GroupPanelView::showVisible(bool visible)
{
    if (visible) {
        // The panel is centred before it is shown and raised above the sensor table, its sibling
        // on the page.
        centreOnPage();
        show();
        raise();
    } else {
        hide();
    }
}

void GroupPanelView::centreOnPage()
{
    const QWidget *page = parentWidget();
    if (!page)
        return;
    // Half sizes are rounded with lround. For example, a page 801 wide and a panel 300 wide give
    // 400.5 - 150 = 250.5, which rounds to a left edge of 251. A panel larger than the page gets a
    // negative position.
    move(int(std::lround(page->width() / 2.0 - width() / 2.0)), int(std::lround(page->height() / 2.0 - height() / 2.0)));
}

// Pressing on the background moves the panel with the mouse, as a window by its caption.
void GroupPanelView::mousePressEvent(QMouseEvent *event)
{
    if (event->button() == Qt::LeftButton) {
        // The press point is kept in panel coordinates; the moves below use it to keep that same
        // point under the cursor.
        m_dragOffset = event->position().toPoint();
        raise();
    }
    QFrame::mousePressEvent(event);
}

void GroupPanelView::mouseMoveEvent(QMouseEvent *event)
{
    if (event->buttons() & Qt::LeftButton)
        move(mapToParent(event->position().toPoint() - m_dragOffset));
    QFrame::mouseMoveEvent(event);
}

} // namespace kvl
