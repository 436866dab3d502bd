#pragma once
// Hands devices to the scheduled-download companion pTimedFetch and waits until it has
// done them, from outside: it knows the companion only by its command line, its exit and
// its log TimedFetch.log (one line per attempt: date-time, index, device name, ok or
// fail, message), never by its inner working.
//
// The companion is started with the indexes on its command line and no retries: a device
// that fails is tried again at its next due time, and the pass that waits for it ends in
// its own minute. When a companion already serves the program folder, the one started
// hands the indexes to it and ends at once; the wait then goes on in the log.

#include <QHash>
#include <QList>
#include <QString>

#include <optional>

namespace kvl {

struct FetchOutcome {
    bool ok = false;
    QString message; // the companion's message of the attempt, or why there was none
};

// One attempt line of TimedFetch.log.
struct FetchLogEntry {
    int index = -1;
    QString deviceName;
    bool ok = false;
    QString message;
};

class CompanionFetch {
public:
    CompanionFetch(QString programFolder, QString companionProgram);

    // How long the wait for the devices lasts at most (default 30 minutes: downloads over
    // a slow modem take minutes each). A device without a log line by then counts as
    // failed, and a companion started by this fetch is ended.
    void setTimeLimitMs(int ms) { m_timeLimitMs = ms; }

    // Downloads the devices; the outcome of each index is the first attempt the log shows
    // for it after the hand-over.
    QHash<int, FetchOutcome> fetch(const QList<int> &indexes);

    // A line of the log (without its line end); nothing when it is not an attempt line.
    static std::optional<FetchLogEntry> parseLogLine(const QString &line);

private:
    // The complete lines appended to the log since `*offset`, which moves past them.
    QList<FetchLogEntry> readNewEntries(qint64 *offset) const;
    QString logPath() const;

    QString m_folder;
    QString m_program;
    int m_timeLimitMs = 30 * 60 * 1000;
};

} // namespace kvl
