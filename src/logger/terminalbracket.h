#pragma once
// Download and program operations end by closing the logger's terminal mode, also when
// they end by an error. While the port is closed nothing can reach the logger, so then
// nothing is sent.

#include "app/session.h"
#include "link/serialport.h"
#include "logger/clockcommands.h"

#include <type_traits>
#include <utility>

namespace kvl {

// While it lives, the session's status texts pass through it on their way to the panels,
// and it keeps panel 4's last text and how many it saw.
class Panel4Watch final : public StatusPanels {
public:
    explicit Panel4Watch(Session &session) : m_session(session), m_panels(&session.statusPanels())
    {
        m_session.setStatusPanels(this);
    }
    ~Panel4Watch() override { m_session.setStatusPanels(m_panels); }
    Panel4Watch(const Panel4Watch &) = delete;
    Panel4Watch &operator=(const Panel4Watch &) = delete;

    void setStatus(int panel, const QString &text) override
    {
        if (panel == 4) {
            m_last = text;
            ++m_count;
        }
        m_panels->setStatus(panel, text);
    }
    quint64 count() const { return m_count; }
    const QString &last() const { return m_last; }

private:
    Session &m_session;
    StatusPanels *m_panels;
    QString m_last;
    quint64 m_count = 0;
};

// Runs body, then closes terminal mode of device `index` when closeWanted() holds, also
// when body raises. After an error the error itself goes on; a failing close is dropped
// then, since the first error is what the handler must report. Without a device (index
// -1) there is no logger to address. The close must not hide how the operation ended:
// an error text is shown in panel 4 again after it, and otherwise the last text the body
// itself put there ("The File Saved to ...", its last reply).
template <typename Body, typename CloseWanted>
auto closingTerminalModeAfter(Session &session, int index, Body &&body, CloseWanted &&closeWanted)
{
    const quint64 errorsBefore = session.errorStatusCount();
    Panel4Watch watch(session);
    const auto close = [&] {
        const bool bodyWrote = watch.count() > 0;
        const QString outcome = watch.last();
        const quint64 atClose = watch.count();
        if (index >= 0 && closeWanted())
            PROGRAM_COMMAND_Terminal_Mode_Close(session, index);
        if (session.errorStatusCount() != errorsBefore)
            session.status(4, session.lastErrorStatus());
        else if (bodyWrote && watch.count() != atClose)
            session.status(4, outcome);
    };
    try {
        if constexpr (std::is_void_v<decltype(body())>) {
            std::forward<Body>(body)();
            close();
        } else {
            auto result = std::forward<Body>(body)();
            close();
            return result;
        }
    } catch (...) {
        try {
            close();
        } catch (...) {
        }
        throw;
    }
}

// The same, closing whenever the port is open: while it is closed nothing can reach the
// logger.
template <typename Body>
auto closingTerminalModeAfter(Session &session, int index, Body &&body)
{
    return closingTerminalModeAfter(session, index, std::forward<Body>(body),
                                    [&session] { return session.ComPort && session.ComPort->isOpen(); });
}

} // namespace kvl
