#pragma once
// The desktop's side of the core's user interfaces: the status bar's five panels, message
// boxes and file dialogs, the pages' receive views, the progress bars and the busy cursor.

#include "app/uihooks.h"

#include <QMap>
#include <QPointer>
#include <array>

class QLabel;
class QStatusBar;
class QWidget;

namespace kvl {

class ReceiveView;

// Five framed labels in the status bar: 0 port state, 1 logger connection, 2 progress of
// the running wait, 3 last command sent, 4 last line received or last error. Panels 0 and
// 2 keep their widths; panel 1 grows to its text (never below 150); panels 3 and 4 share
// the rest of the window's width (half each, or more for one whose text needs it while the
// other's leaves room). A text too long for its panel is elided in the middle; the whole
// text is always in the panel's tooltip.
class StatusBarPanels final : public StatusPanels {
public:
    static constexpr int Count = 5;
    static constexpr std::array<int, Count> InitialWidths{100, 150, 250, 400, 500};
    // What panels 0 to 2 at their initial widths and the bar's frame take of the window's
    // width; panels 3 and 4 share the rest.
    static constexpr int FixedShare = 600;
    // Panel 1 never takes more than this, so that a long device name leaves room.
    static constexpr int Panel1MaximumWidth = 420;

    explicit StatusBarPanels(QStatusBar *bar);

    void setStatus(int panel, const QString &text) override;
    // The whole text of a panel (the label may show it elided).
    QString text(int panel) const;
    QLabel *label(int panel) const;
    // Lays the panels out for a window this wide.
    void setWindowWidth(int width);

private:
    // The width a panel needs to show `text` whole.
    int neededWidth(int panel, const QString &text) const;
    void layOut();
    void showText(int panel);

    std::array<QLabel *, Count> m_labels{};
    std::array<QString, Count> m_texts;
    int m_windowWidth = 0;
};

// Message boxes and file dialogs, each owned by the window that asked (AskingWindow), the
// main window when none did. A question is a warning box with Yes and No whose top-left
// corner is at the main window's left + 300, top + 100, moved onto the main window's
// screen where that place is off it. Every box is wide enough to show its whole title.
class WidgetDialogs final : public Dialogs {
public:
    explicit WidgetDialogs(QWidget *owner) : m_owner(owner) {}
    void setStartFolder(const QString &folder) { m_startFolder = folder; }

    void information(const QString &text) override;
    bool question(const QString &text) override;
    QString pickFolder(const QString &title, const QString &startFolder) override;
    QString openFileName(const QString &title, const QString &filter) override;
    QString saveFileName(const QString &title, const QString &proposedName, const QString &filter) override;

private:
    QWidget *asker() const;

    QPointer<QWidget> m_owner;
    QString m_startFolder;
};

// The receive views by receive-view number: 0 terminal, 1 program, 5 and 6 download
// (upper, lower), 7 the 3DS page's reply list, 9 the program page's reply memo.
class PageLineSinks final : public LineSinks {
public:
    void setView(int number, ReceiveView *view) { m_views.insert(number, view); }
    ReceiveView *view(int number) const { return m_views.value(number); }

    void appendLine(int view, const QString &line) override;
    void clearView(int view) override;

private:
    QMap<int, QPointer<ReceiveView>> m_views;
};

// Progress bars found by name under the main window ("pgbProgram", "pgbDown", ...).
class NamedProgressBars final : public ProgressSink {
public:
    explicit NamedProgressBars(QWidget *root) : m_root(root) {}
    void setProgress(const QString &bar, int value) override;

private:
    QPointer<QWidget> m_root;
};

// The hourglass while a logger operation runs: one override cursor, never stacked.
class OverrideBusyCursor final : public BusyCursor {
public:
    ~OverrideBusyCursor() override;
    void setBusy(bool busy) override;

private:
    bool m_busy = false;
};

} // namespace kvl
