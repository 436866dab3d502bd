#pragma once
// The updater's work: read "Version_new.ini", download every file whose version differs
// from "Version.ini" (or that "Version.ini" does not name), and put the downloads in place
// in the program folder. All or nothing:
// - the description must name its files (a text without any file section describes
//   nothing), each at most once, each a plain name of a program or a library in the
//   program folder (see mayReplace) that is not there yet or is a regular file, and give
//   http or https addresses; else nothing is fetched;
// - every download is streamed to a fresh temporary file in the program folder (created
//   exclusively, never through a link that is already there), at most
//   DownloadLimit::ProgramFile long, and every file is fetched whole before anything is
//   replaced; a download that fails, is cut short, is empty, too large or does not match
//   the SHA-256 the description gives replaces nothing;
// - each replaced file is kept beside its successor as NAME + ".old", and "Version.ini"
//   becomes the published description; when that cannot be written the files are put back.
// The kept files stay until the new program has shown its window (startAndConfirm): a new
// program that cannot start or ends at once gets the earlier files put back (putBack).

#include "update/versionfile.h"

#include <QByteArray>
#include <QNetworkAccessManager>
#include <QString>
#include <QStringList>

#include <functional>
#include <optional>

namespace kvl {

class SelfPatch {
public:
    enum class Outcome {
        UpToDate,   // nothing differed; nothing replaced
        Updated,    // the files are replaced, the earlier ones kept as ".old"
        NotApplied, // refused or failed: the program folder is as it was
        Damaged,    // failed, and some earlier file could not be put back (the log names it)
    };
    enum class Start {
        Confirmed,   // the new program has shown its window
        StillRunning, // it runs but has not said so within the time given
        Failed,      // it could not be started or ended at once
    };

    explicit SelfPatch(QString programFolder, std::function<void(const QString &)> log = {});

    Outcome run();
    // After Updated: starts the program and waits up to waitMs for it to show its window
    // (it removes startedMarker()), or to end.
    Start startAndConfirm(int waitMs);
    // Puts back the kept files and the earlier "Version.ini"; true when all went back.
    bool putBack();
    // Starts the program (File1 of "Version.ini" when that is a program here other than the
    // updater, else KVL520) with the program folder; true when it started.
    bool startProgram(qint64 *pid = nullptr);
    // Removes the replaced files kept beside the new ones.
    void removeKeptFiles();

    const QStringList &replaced() const { return m_replaced; }

    // A name the updater may write: a plain file name inside the program folder.
    static bool isPlainFileName(const QString &name);
    // A plain name the updater may replace: one of the programs (with or without ".exe")
    // or a library (".dll", ".so", ".so.N", ".dylib"). Never the settings, data, log or
    // version files.
    static bool mayReplace(const QString &name);
    static QString keptName(const QString &name) { return name + QStringLiteral(".old"); }
    // Present in the program folder while SelfPatch waits for a new program to show its window.
    static QString startedMarker() { return QStringLiteral("SelfPatch.wait"); }
    // Said by the program once its window is up: the updater may drop the kept files.
    static void confirmStarted(const QString &programFolder);
    // The process exists and has not ended (an ended one nobody has collected counts as ended).
    static bool processRunning(qint64 pid);

private:
    struct Fetched {
        QString name;
        QString temporary; // the download, beside its target
    };
    Outcome runUnguarded();
    bool refuse(const VersionInfo &published, const QList<VersionEntry> &wanted);
    bool fetchAll(const QList<VersionEntry> &wanted, QList<Fetched> &fetched);
    bool replaceAll(const QList<Fetched> &fetched);
    bool installDescription(const QString &newPath, const QString &oldPath);
    void discard(const QList<Fetched> &fetched);
    QString path(const QString &name) const;
    QString programPath() const;
    void say(const QString &text) const;

    QString m_folder;
    std::function<void(const QString &)> m_log;
    QNetworkAccessManager m_network;
    QList<Fetched> m_fetched; // downloads not yet in place
    QStringList m_replaced;
    QStringList m_added; // replaced names that were not there before
    bool m_putBackFailed = false;
    std::optional<QByteArray> m_earlierDescription; // "Version.ini" before, when there was one
    bool m_descriptionWritten = false;
};

} // namespace kvl
