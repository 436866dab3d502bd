#pragma once
// Where secondary windows and message boxes go: at the place the program gives them when
// that lies wholly on the screen of the main window, else moved just enough to lie on it;
// and which window a message box or file dialog belongs to: the window that asked.

#include <QPointer>
#include <QRect>

class QWidget;

namespace kvl {

// `wanted` moved just enough to lie wholly inside `area`; unchanged when it already does.
// A rect wider or taller than the area is put at the area's left or top edge.
QRect keptInside(const QRect &wanted, const QRect &area);

// Moves the top-level `window` so that its frame's top-left corner is at `topLeft`, or as
// near as keeps the whole frame on the screen of `reference` (the main window). Before the
// window has a frame of its own, the frame is taken to be as thick as the reference's.
void placeOnScreen(QWidget *window, const QPoint &topLeft, const QWidget *reference);

// While an instance lives, `window` is the window that asked: the message boxes and file
// dialogs opened meanwhile belong to it, so they stay in front of it and it stays in front
// when they close. Instances nest; the previous window is the asker again at the end.
class AskingWindow {
public:
    explicit AskingWindow(QWidget *window);
    ~AskingWindow();
    AskingWindow(const AskingWindow &) = delete;
    AskingWindow &operator=(const AskingWindow &) = delete;

    // The window that asked: the innermost live instance's, else the active window of the
    // program, else `fallback`.
    static QWidget *current(QWidget *fallback);

private:
    QPointer<QWidget> m_previous;
};

} // namespace kvl
