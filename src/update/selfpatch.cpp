/*
 * Replaces program and library files in the program folder with the ones a published version
 * description lists, and can undo that replacement. run drives runUnguarded, which compares the
 * published and installed descriptions and refuses the whole update on any bad entry. It then
 * downloads each wanted file to a temporary name (fetchAll), renames each target aside and moves
 * the download into place (replaceAll), and finally copies the published description over the
 * installed one. m_replaced, m_added, m_descriptionWritten and m_earlierDescription record each
 * step so that putBack can reverse it, and m_fetched lets run discard the downloads after an
 * exception. startAndConfirm then launches the program and waits for it to remove a marker file.
 */
#include "update/selfpatch.h"

#include "app/programfolder.h"
#include "update/profileini.h"
#include "update/urldownload.h"

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QRegularExpression>
#include <QSaveFile>
#include <QTemporaryFile>
#include <QThread>

#include <exception>

#ifdef Q_OS_WIN
#include <windows.h>
#else
#include <cerrno>
#include <csignal>
#endif

namespace kvl {

namespace {

constexpr int PollMs = 100;

#ifdef Q_OS_WIN
const QString OwnProgram = QStringLiteral("KVL520.exe");
#else
const QString OwnProgram = QStringLiteral("KVL520");
#endif

bool sameName(const QString &a, const QString &b) { return a.compare(b, Qt::CaseInsensitive) == 0; }

// Only a trailing ".exe" of any case is removed, so "KVL520.EXE" and "KVL520" compare as the same
// program.
QString withoutExe(const QString &name)
{
    return name.endsWith(QStringLiteral(".exe"), Qt::CaseInsensitive) ? name.chopped(4) : name;
}

bool isUpdater(const QString &name)
{
    const QString base = withoutExe(name);
    return sameName(base, QStringLiteral("SelfPatch")) || sameName(base, QStringLiteral("SelfRenew"));
}

bool isProgram(const QString &name)
{
    // Names are compared without ".exe" and without regard to case.
    static const QStringList programs{QStringLiteral("KVL520"),    QStringLiteral("kvl520cli"),
                                      QStringLiteral("pTimedFetch"), QStringLiteral("SelfPatch"),
                                      QStringLiteral("SelfRenew"), QStringLiteral("loggersim")};
    const QString base = withoutExe(name);
    for (const QString &program : programs)
        if (sameName(base, program))
            return true;
    return false;
}

bool isLibrary(const QString &name)
{
    // A library name ends in .dll, .dylib or .so, optionally followed by numeric suffixes such as
    // libx.so.1.2, and does not start with a dot; ".x.dll" therefore does not match.
    static const QRegularExpression library(QStringLiteral("^[^.].*\\.(dll|dylib|so(\\.[0-9]+)*)$"),
                                            QRegularExpression::CaseInsensitiveOption);
    return library.match(name).hasMatch();
}

} // namespace

SelfPatch::SelfPatch(QString programFolder, std::function<void(const QString &)> log)
    : m_folder(std::move(programFolder)), m_log(std::move(log))
{
}

void SelfPatch::say(const QString &text) const
{
    if (m_log)
        m_log(text);
}

QString SelfPatch::path(const QString &name) const { return joinPath(m_folder, name); }

bool SelfPatch::isPlainFileName(const QString &name)
{
    // Empty names and names with leading or trailing blanks are refused.
    if (name.trimmed().isEmpty() || name != name.trimmed())
        return false;
    // Names with a separator, a colon, "..", a control character or an absolute form are refused,
    // so that path() joins the name onto the folder as a single entry.
    if (name.contains(QLatin1Char('/')) || name.contains(QLatin1Char('\\')) || name.contains(QLatin1Char(':')))
        return false;
    if (name.contains(QStringLiteral("..")) || name == u".")
        return false;
    for (QChar c : name) {
        if (c.unicode() < 0x20)
            return false;
    }
    return !QDir::isAbsolutePath(name);
}

bool SelfPatch::mayReplace(const QString &name)
{
    // Both tests must pass: a plain name that is neither a listed program nor a library is
    // refused.
    return isPlainFileName(name) && (isProgram(name) || isLibrary(name));
}

bool SelfPatch::processRunning(qint64 pid)
{
    // Zero and negative process IDs count as not running.
    if (pid <= 0)
        return false;
#ifdef Q_OS_WIN
    HANDLE process = OpenProcess(SYNCHRONIZE, FALSE, DWORD(pid));
    if (!process)
        return false;
    // A zero-length wait times out only while the process still runs; a handle that cannot be
    // opened counts as ended.
    const bool running = WaitForSingleObject(process, 0) == WAIT_TIMEOUT;
    CloseHandle(process);
    return running;
#else
    // Signal 0 only probes the process. EPERM means the process exists but may not be signalled,
    // so it counts as running.
    if (::kill(pid_t(pid), 0) != 0 && errno != EPERM)
        return false;
#ifdef Q_OS_LINUX
    // A process that has ended but was not collected by its parent still answers kill().
    QFile stat(QStringLiteral("/proc/%1/stat").arg(pid));
    if (stat.open(QIODevice::ReadOnly)) {
        const QByteArray line = stat.read(512);
        // The state letter follows the last ')' and one blank; taking the last ')' passes over a
        // process name that contains ')'. 'Z' or 'X' counts as ended.
        const qsizetype close = line.lastIndexOf(')');
        if (close > 0 && line.size() > close + 2 && (line.at(close + 2) == 'Z' || line.at(close + 2) == 'X'))
            return false;
    }
#endif
    return true;
#endif
}

void SelfPatch::confirmStarted(const QString &programFolder)
{
    // Removing the marker is how a started program tells startAndConfirm that it came up.
    const QString marker = joinPath(programFolder, startedMarker());
    if (QFileInfo::exists(marker))
        QFile::remove(marker);
}

SelfPatch::Outcome SelfPatch::run()
{
    try {
        return runUnguarded();
    } catch (const std::exception &e) {
        say(QStringLiteral("Stopped by an unexpected error: %1").arg(QString::fromLocal8Bit(e.what())));
    } catch (...) {
        say(QStringLiteral("Stopped by an unexpected error"));
    }
    // After an exception, the downloads are removed and whatever was replaced is put back; a
    // put-back that fails reports Damaged.
    discard(m_fetched);
    return putBack() ? Outcome::NotApplied : Outcome::Damaged;
}

// Checks every entry before anything is downloaded; the first problem found is logged and refuses
// the whole update.
bool SelfPatch::refuse(const VersionInfo &published, const QList<VersionEntry> &wanted)
{
    if (!published.describesFiles) {
        say(QStringLiteral("Refused: %1 describes no file (no section File1 to File3)").arg(VersionFiles::newFileName()));
        return true;
    }
    // Two entries for one file would download twice into one place and replace it twice.
    for (size_t i = 0; i < published.files.size(); ++i) {
        for (size_t j = i + 1; j < published.files.size(); ++j) {
            if (sameName(published.files[i].FileName, published.files[j].FileName)) {
                say(QStringLiteral("Refused: File%1 and File%2 both name \"%3\"")
                        .arg(i + 1)
                        .arg(j + 1)
                        .arg(published.files[i].FileName));
                return true;
            }
        }
    }
    for (const VersionEntry &entry : wanted) {
        if (!isPlainFileName(entry.FileName)) {
            say(QStringLiteral("Refused: \"%1\" is not a plain file name in the program folder").arg(entry.FileName));
            return true;
        }
        if (!mayReplace(entry.FileName)) {
            say(QStringLiteral("Refused: \"%1\" is not a program or library file that an update may replace")
                    .arg(entry.FileName));
            return true;
        }
        const QFileInfo target(path(entry.FileName));
        // A link, even one to a regular file, or a directory in the target's place is refused; a
        // target that does not exist yet is allowed.
        if (target.isSymLink() || (target.exists() && !target.isFile())) {
            say(QStringLiteral("Refused: \"%1\" in the program folder is not a regular file").arg(entry.FileName));
            return true;
        }
        if (!isWebAddress(entry.FileAddr)) {
            say(QStringLiteral("Refused: the address of %1 is not an http or https address").arg(entry.FileName));
            return true;
        }
    }
    return false;
}

SelfPatch::Outcome SelfPatch::runUnguarded()
{
    const QString newPath = fileInFolder(m_folder, VersionFiles::newFileName());
    if (!QFile::exists(newPath)) {
        say(QStringLiteral("No %1 in %2: nothing to update").arg(VersionFiles::newFileName(), m_folder));
        return Outcome::NotApplied;
    }
    const VersionInfo published = VersionFiles::read(newPath);
    const QString oldPath = fileInFolder(m_folder, VersionFiles::oldFileName());
    const VersionInfo installed = QFile::exists(oldPath) ? VersionFiles::read(oldPath) : VersionInfo{};

    QList<VersionEntry> wanted;
    // An entry is wanted unless the installed description has the same file name and version,
    // compared with case. For example, installed KVL520.exe 1.2 against published KVL520.exe 1.3
    // makes it wanted.
    for (const VersionEntry &entry : published.files) {
        bool same = false;
        for (const VersionEntry &have : installed.files)
            same = same || (have.FileName == entry.FileName && have.FileVer == entry.FileVer);
        if (!same)
            wanted << entry;
    }
    // Checked before anything is fetched: one bad entry and nothing is replaced.
    if (refuse(published, wanted))
        return Outcome::NotApplied;
    if (wanted.isEmpty()) {
        say(QStringLiteral("Every file is up to date"));
        // The description may still carry news, such as a new address to look at.
        if (!installDescription(newPath, oldPath))
            return Outcome::NotApplied;
        // The published description is removed only after it has been installed, so a failed
        // install leaves it in place for the next run.
        QFile::remove(newPath);
        return Outcome::UpToDate;
    }
    // Working on the member lets run still discard these downloads if an exception escapes.
    QList<Fetched> &fetched = m_fetched;
    if (!fetchAll(wanted, fetched)) {
        discard(fetched);
        return Outcome::NotApplied;
    }
    // On failure, replaceAll has already put files back and discarded the downloads;
    // m_putBackFailed tells whether that put-back worked.
    if (!replaceAll(fetched))
        return m_putBackFailed ? Outcome::Damaged : Outcome::NotApplied;
    if (!installDescription(newPath, oldPath)) {
        // The files are in place but the description is not, so the files are put back to match
        // the installed description again.
        if (!putBack())
            return Outcome::Damaged;
        say(QStringLiteral("The earlier files are put back"));
        return Outcome::NotApplied;
    }
    QFile::remove(newPath);
    return Outcome::Updated;
}

bool SelfPatch::fetchAll(const QList<VersionEntry> &wanted, QList<Fetched> &fetched)
{
    for (const VersionEntry &entry : wanted) {
        say(QStringLiteral("Downloading %1 %2").arg(entry.FileName, entry.FileVer));
        // A fresh name, created only when nothing (no file, no link) is there yet.
        QTemporaryFile file(path(entry.FileName + QStringLiteral(".XXXXXX.download")));
        // The download must outlive the QTemporaryFile object, because replaceAll renames it into
        // place later.
        file.setAutoRemove(false);
        if (!file.open()) {
            say(QStringLiteral("%1: cannot create the download in the program folder: %2")
                    .arg(entry.FileName, file.errorString()));
            return false;
        }
        const Fetched f{entry.FileName, file.fileName()};
        // The download is recorded before fetching, so that a failed download is still removed by
        // discard.
        fetched << f;
        const DownloadResult result =
            fetchUrlInto(m_network, entry.FileAddr, file, DownloadLimit::ProgramFile, true);
        if (!result.ok) {
            say(QStringLiteral("%1: %2").arg(entry.FileName, result.error));
            return false;
        }
        if (!file.flush()) {
            say(QStringLiteral("%1: cannot write the download: %2").arg(entry.FileName, file.errorString()));
            return false;
        }
        file.close();
        // An empty SHA-256 skips the check; a given one is trimmed, lowered and compared with
        // result.sha256.
        if (!entry.sha256.trimmed().isEmpty() && result.sha256 != entry.sha256.trimmed().toLower().toLatin1()) {
            say(QStringLiteral("%1: the download does not match its SHA-256").arg(entry.FileName));
            return false;
        }
    }
    return true;
}

void SelfPatch::discard(const QList<Fetched> &fetched)
{
    for (const Fetched &f : fetched)
        QFile::remove(f.temporary);
}

bool SelfPatch::replaceAll(const QList<Fetched> &fetched)
{
    for (qsizetype i = 0; i < fetched.size(); ++i) {
        const Fetched &f = fetched.at(i);
        const QString target = path(f.name);
        const QString kept = path(keptName(f.name));
        const QFileInfo before(target);
        // A replaced file keeps its permissions (a program stays executable); a new one is
        // readable by all, and a program executable.
        QFile::Permissions permissions =
            QFile::ReadOwner | QFile::WriteOwner | QFile::ReadUser | QFile::WriteUser | QFile::ReadGroup | QFile::ReadOther;
        // These defaults apply only to a file that did not exist; an existing file's own
        // permissions replace them below.
        if (isProgram(f.name))
            permissions |= QFile::ExeOwner | QFile::ExeUser | QFile::ExeGroup | QFile::ExeOther;
        bool ok = true;
        const bool existed = before.exists();
        if (existed) {
            permissions = before.permissions();
            // Any earlier kept copy or link of that name is removed first, because QFile::rename
            // does not overwrite.
            if (QFileInfo(kept).isSymLink() || QFileInfo::exists(kept))
                QFile::remove(kept);
            ok = QFile::rename(target, kept);
        }
        if (ok) {
            m_replaced << f.name; // from here on putBack knows about it
            if (!existed)
                m_added << f.name;
        }
        // When renaming the target aside failed, ok is already false and the download is not
        // moved.
        ok = ok && QFile::rename(f.temporary, target);
        if (!ok) {
            say(QStringLiteral("%1: cannot replace the file; the earlier files are put back").arg(f.name));
            // The put-back undoes every file replaced so far, including this one once it has been
            // moved aside; the downloads from this one onward are removed.
            m_putBackFailed = !putBack();
            discard(fetched.mid(i));
            return false;
        }
        // Permissions are set after the rename because the moved download still carries the
        // temporary file's permissions.
        QFile::setPermissions(target, permissions);
        say(QStringLiteral("Replaced %1").arg(f.name));
    }
    return true;
}

bool SelfPatch::installDescription(const QString &newPath, const QString &oldPath)
{
    // The earlier description is kept in memory before it is overwritten, so putBack can restore
    // it; when there was none, putBack removes the new one instead.
    QFile earlier(oldPath);
    if (earlier.exists()) {
        if (!earlier.open(QIODevice::ReadOnly)) {
            say(QStringLiteral("Cannot read %1: %2").arg(VersionFiles::oldFileName(), earlier.errorString()));
            return false;
        }
        m_earlierDescription = earlier.readAll();
        earlier.close();
    }
    QFile source(newPath);
    if (!source.open(QIODevice::ReadOnly)) {
        say(QStringLiteral("Cannot read %1: %2").arg(VersionFiles::newFileName(), source.errorString()));
        return false;
    }
    const QByteArray bytes = source.readAll();
    source.close();
    if (QFileInfo(oldPath).isSymLink()) {
        say(QStringLiteral("Cannot update %1: it is a link, not a file of the program folder")
                .arg(VersionFiles::oldFileName()));
        return false;
    }
    QSaveFile target(oldPath);
    if (!target.open(QIODevice::WriteOnly) || target.write(bytes) != bytes.size() || !target.commit()) {
        say(QStringLiteral("Cannot update %1: %2").arg(VersionFiles::oldFileName(), target.errorString()));
        return false;
    }
    // From here on, putBack also restores the description.
    m_descriptionWritten = true;
    return true;
}

bool SelfPatch::putBack()
{
    bool all = true;
    // Files are put back in reverse of the order in which replaceAll handled them.
    for (qsizetype i = m_replaced.size() - 1; i >= 0; --i) {
        const QString name = m_replaced.at(i);
        const QString target = path(name);
        const QString kept = path(keptName(name));
        if (m_added.contains(name)) {
            // The file was new: taking it away is putting the folder back.
            if (QFileInfo::exists(target) && !QFile::remove(target)) {
                say(QStringLiteral("Cannot remove the new %1").arg(name));
                all = false;
            }
            continue;
        }
        // The new file is removed before the kept one is renamed back, because rename does not
        // overwrite.
        if (QFileInfo::exists(target))
            QFile::remove(target);
        if (!QFile::rename(kept, target)) {
            say(QStringLiteral("Cannot put back %1: the earlier file is still %2").arg(name, keptName(name)));
            all = false;
        }
    }
    // The lists are cleared even when some files could not be put back, so a second putBack does
    // not retry them.
    m_replaced.clear();
    m_added.clear();
    if (m_descriptionWritten) {
        const QString oldPath = fileInFolder(m_folder, VersionFiles::oldFileName());
        bool ok = true;
        // m_earlierDescription is empty when no installed description existed before; in that case
        // the written one is removed.
        if (m_earlierDescription) {
            QSaveFile file(oldPath);
            ok = file.open(QIODevice::WriteOnly) && file.write(*m_earlierDescription) == m_earlierDescription->size()
                 && file.commit();
        } else {
            ok = QFile::remove(oldPath);
        }
        if (!ok) {
            say(QStringLiteral("Cannot put back the earlier %1").arg(VersionFiles::oldFileName()));
            all = false;
        }
        m_descriptionWritten = false;
    }
    return all;
}

QString SelfPatch::programPath() const
{
    // File1 of the installed description, when it is one of the programs here; never the
    // updater itself, whatever a description says, so that no update starts a chain.
    const QString name = VersionFiles::read(fileInFolder(m_folder, VersionFiles::oldFileName())).files[0].FileName;
    if (isPlainFileName(name) && isProgram(name) && !isUpdater(name)) {
        const QFileInfo program(path(name));
        const QString self = QFileInfo(QCoreApplication::applicationFilePath()).canonicalFilePath();
        // The program must be a regular executable file other than this running updater, compared
        // by canonical path; otherwise the program's own name is used.
        if (program.isFile() && program.isExecutable() && program.canonicalFilePath() != self)
            return program.filePath();
    }
    return path(OwnProgram);
}

bool SelfPatch::startProgram(qint64 *pid)
{
    const QString program = programPath();
    // The program is started detached, with "--home" and the program folder as its arguments and
    // the folder as its working directory; its process ID comes back through pid.
    const bool started = QProcess::startDetached(program, {QStringLiteral("--home"), m_folder}, m_folder, pid);
    say(started ? QStringLiteral("Started %1").arg(program) : QStringLiteral("Cannot start %1").arg(program));
    return started;
}

SelfPatch::Start SelfPatch::startAndConfirm(int waitMs)
{
    const QString marker = path(startedMarker());
    {
        // The marker is created or emptied before the start. A failure is only logged, and if no
        // marker exists then, the wait reports Confirmed at once.
        QFile file(marker);
        if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate))
            say(QStringLiteral("Cannot create %1: %2").arg(startedMarker(), file.errorString()));
    }
    qint64 pid = 0;
    if (!startProgram(&pid)) {
        QFile::remove(marker);
        return Start::Failed;
    }
    const QDeadlineTimer deadline(waitMs);
    // Polls every PollMs: a removed marker confirms the start, an ended process fails it, and the
    // expired deadline gives StillRunning.
    for (;;) {
        if (!QFileInfo::exists(marker))
            return Start::Confirmed;
        if (!processRunning(pid)) {
            // The marker is checked once more, since the program may have removed it just before
            // it ended.
            if (!QFileInfo::exists(marker))
                return Start::Confirmed; // said so just before it ended
            QFile::remove(marker);
            say(QStringLiteral("The new program ended before it showed its window"));
            return Start::Failed;
        }
        if (deadline.hasExpired()) {
            QFile::remove(marker);
            return Start::StillRunning;
        }
        QThread::msleep(PollMs);
    }
}

// Removes the kept earlier copies of the files replaced in this run; for added files, which are
// also listed in m_replaced, no kept copy exists.
void SelfPatch::removeKeptFiles()
{
    for (const QString &name : std::as_const(m_replaced))
        QFile::remove(path(keptName(name)));
}

} // namespace kvl
