/*
 * Places top-level windows on screen and tracks which window asked for a dialog. placeOnScreen
 * sizes a not-yet-shown window, estimates its frame and clamps it with keptInside to the
 * reference's screen. AskingWindow saves the shared asker in its constructor and restores it in
 * its destructor; current reads it.
 */
#include "desktop/windowplacement.h"

#include <QApplication>
#include <QScreen>
#include <QWidget>

namespace kvl {

namespace {

QPointer<QWidget> &askingWindow()
{
    // A function-local static, one per program; the QPointer turns null when the asking window is
    // destroyed.
    static QPointer<QWidget> window;
    return window;
}

} // namespace

QRect keptInside(const QRect &wanted, const QRect &area)
{
    // Right and bottom are fixed first, then left and top, so a rect larger than the area ends at
    // its left or top edge; e.g. 500 wide at x 300 in an area spanning 0 to 399 moves to left
    // -100, then to 0.
    QRect r = wanted;
    if (r.right() > area.right())
        r.moveRight(area.right());
    if (r.bottom() > area.bottom())
        r.moveBottom(area.bottom());
    if (r.left() < area.left())
        r.moveLeft(area.left());
    if (r.top() < area.top())
        r.moveTop(area.top());
    return r;
}

void placeOnScreen(QWidget *window, const QPoint &topLeft, const QWidget *reference)
{
    // A window shown for the first time takes the size its contents ask for: take it now.
    if (!window->isVisible() && !window->testAttribute(Qt::WA_Resized)) {
        window->ensurePolished();
        window->adjustSize();
    }
    QSize frame = window->frameGeometry().size();
    if (frame == window->geometry().size() && reference) {
        // Not yet decorated: as thick a frame as the reference's.
        frame += reference->frameGeometry().size() - reference->geometry().size();
    }
    const QScreen *screen = reference ? reference->screen() : window->screen();
    if (!screen) {
        window->move(topLeft);
        return;
    }
    window->move(keptInside(QRect(topLeft, frame), screen->availableGeometry()).topLeft());
}

AskingWindow::AskingWindow(QWidget *window) : m_previous(askingWindow())
{
    askingWindow() = window ? window->window() : nullptr;
}

AskingWindow::~AskingWindow() { askingWindow() = m_previous; }

QWidget *AskingWindow::current(QWidget *fallback)
{
    if (QWidget *asking = askingWindow(); asking && asking->isVisible())
        return asking;
    if (QWidget *active = QApplication::activeWindow(); active && active->isVisible())
        return active;
    return fallback;
}

} // namespace kvl
