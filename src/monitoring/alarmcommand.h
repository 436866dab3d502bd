#pragma once
// The alarm command: a command line set for the program folder, run once for each change
// of a sensor's alarm state, so that a user can send a text message or an e-mail with the
// tools they already have. The details of the change are in its environment:
//
//   KVL520_DEVICE, KVL520_GROUP (1 ... 16), KVL520_SENSOR (1 ... n), KVL520_STATE and
//   KVL520_PREVIOUS_STATE (normal, alert, alarm), KVL520_VALUE and KVL520_LEVEL ("0.0##",
//   with "/d" after a rate), KVL520_RATE (1 when value and level are per day, else 0),
//   KVL520_DATETIME (the data line's date and time), KVL520_HOME (the program folder) and
//   KVL520_MESSAGE (all of it as one line of text).
//
// The command runs through the system's shell (sh -c; cmd /c on Windows) in the program
// folder, with a time limit; when it ends (or is ended at the limit) one line with its
// exit status and its output goes to Alarm.log. Starting a command never waits for it:
// the pass or the window goes on, and whoever must not quit before the commands are done
// (the console) waits for them at the end.

#include <QList>
#include <QObject>
#include <QString>

namespace kvl {

// One change of state as the command sees it.
struct AlarmCommandChange {
    QString device;
    int group = 0;
    int sensor = 0;
    QString previousState; // "normal", "alert", "alarm"
    QString state;
    QString value;         // as the alarm lines write it
    QString level;
    bool rate = false;
    QString dateTime;
};

class AlarmCommandRunner : public QObject {
    Q_OBJECT
public:
    // A command still running after this long is ended (with its whole process group).
    static constexpr int DefaultTimeLimitMs = 60 * 1000;
    // Output kept for the log, per run.
    static constexpr int OutputLimit = 2000;

    explicit AlarmCommandRunner(QString programFolder, QObject *parent = nullptr);
    ~AlarmCommandRunner() override; // ends what still runs, with its log line

    void setTimeLimitMs(int ms) { m_timeLimitMs = ms; }

    // Starts `command` for one change and returns at once. An empty command does nothing.
    void start(const QString &command, const AlarmCommandChange &change);

    // Commands still running.
    int running() const { return int(m_runs.size()); }
    // Waits until every command has ended (each is ended at its time limit).
    void waitForAll();

    // The line that tells a person the change ("Logger 1 Group2 sensor 3: alert -> alarm,
    // 5.2 reached 5 at 26/05/12 10:00:00").
    static QString messageText(const AlarmCommandChange &change);
    // The Alarm.log line of one run: "yyyy-mm-dd hh:mm:ss<TAB>command<TAB>DEVICE<TAB>GROUP
    // <TAB>SENSOR<TAB>STATE<TAB>OUTCOME<TAB>OUTPUT", OUTCOME "exit N", "ended after the
    // time limit of N s" or "not started: WHY", OUTPUT with its line breaks written as \n.
    static QString logLine(const QDateTime &when, const AlarmCommandChange &change, const QString &outcome,
                           const QByteArray &output);

signals:
    // A command has ended and its line is in the log.
    void finished();

private:
    struct Run;
    void finish(Run *run, const QString &outcome);
    void appendLog(const QString &line);

    QString m_folder;
    int m_timeLimitMs = DefaultTimeLimitMs;
    QList<Run *> m_runs;
};

} // namespace kvl
