/*
 * Sizes controls to their text. keepCaptionRoom raises a button's minimum width to fit its
 * caption. widenComboPopups puts one shared event filter on each combo box found, which widens the
 * box's list view whenever a press, key or wheel event reaches the box.
 */
#include "desktop/textfit.h"

#include <QAbstractButton>
#include <QAbstractItemView>
#include <QComboBox>
#include <QEvent>
#include <QScrollBar>
#include <QStyle>

namespace kvl {

namespace {

// Sets the list's width just before the combo box opens it (a click or a key), so that
// items added since are measured too.
class WidePopupFilter final : public QObject {
public:
    using QObject::QObject;

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        const QEvent::Type type = event->type();
        if (type == QEvent::MouseButtonPress || type == QEvent::KeyPress || type == QEvent::Wheel)
            widen(static_cast<QComboBox *>(watched));
        // Returning false lets the combo box still handle the event, so the list opens as usual.
        return false;
    }

private:
    static void widen(QComboBox *combo)
    {
        QAbstractItemView *view = combo->view();
        // The widest item of column 0, plus both view frames and 8 pixels of slack; e.g. items 120
        // px wide in a 1 px frame give 130.
        int width = view->sizeHintForColumn(0) + 2 * view->frameWidth() + 8;
        if (combo->count() > combo->maxVisibleItems())
            width += view->verticalScrollBar()->sizeHint().width();
        view->setMinimumWidth(width);
    }
};

} // namespace

void keepCaptionRoom(QAbstractButton *button)
{
    const int frame = button->style()->pixelMetric(QStyle::PM_DefaultFrameWidth, nullptr, button);
    const int needed = button->fontMetrics().horizontalAdvance(button->text()) + 2 * (CaptionRoom + frame);
    button->setMinimumWidth(qMax(button->minimumWidth(), needed));
}

void widenComboPopups(QWidget *root)
{
    auto *filter = new WidePopupFilter(root);
    for (QComboBox *combo : root->findChildren<QComboBox *>())
        combo->installEventFilter(filter);
}

} // namespace kvl
