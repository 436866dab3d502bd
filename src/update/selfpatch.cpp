#include "update/selfpatch.h"

#include "app/programfolder.h"
#include "update/profileini.h"
#include "update/urldownload.h"

#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QSaveFile>

#include <optional>

namespace kvl {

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
    if (name.trimmed().isEmpty() || name != name.trimmed())
        return false;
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

bool SelfPatch::run()
{
    const QString newPath = fileInFolder(m_folder, VersionFiles::newFileName());
    if (!QFile::exists(newPath)) {
        say(QStringLiteral("No %1 in %2: nothing to update").arg(VersionFiles::newFileName(), m_folder));
        return false;
    }
    const VersionInfo published = VersionFiles::read(newPath);
    const QString oldPath = fileInFolder(m_folder, VersionFiles::oldFileName());
    const VersionInfo installed = QFile::exists(oldPath) ? VersionFiles::read(oldPath) : VersionInfo{};
    m_programName = published.files[0].FileName;

    QList<VersionEntry> wanted;
    for (const VersionEntry &entry : published.files) {
        bool same = false;
        for (const VersionEntry &have : installed.files)
            same = same || (have.FileName == entry.FileName && have.FileVer == entry.FileVer);
        if (same)
            continue;
        // Checked before anything is fetched: one bad entry and nothing is replaced.
        if (!isPlainFileName(entry.FileName)) {
            say(QStringLiteral("Refused: \"%1\" is not a plain file name in the program folder").arg(entry.FileName));
            return false;
        }
        if (!isWebAddress(entry.FileAddr)) {
            say(QStringLiteral("Refused: the address of %1 is not an http or https address").arg(entry.FileName));
            return false;
        }
        wanted << entry;
    }
    if (wanted.isEmpty()) {
        say(QStringLiteral("Every file is up to date"));
    } else {
        QList<Fetched> fetched;
        if (!fetchAll(wanted, fetched)) {
            discard(fetched);
            return false;
        }
        if (!replaceAll(fetched))
            return false;
    }
    // The published description is now the installed one.
    QFile source(newPath);
    QSaveFile target(oldPath);
    if (!source.open(QIODevice::ReadOnly) || !target.open(QIODevice::WriteOnly)) {
        say(QStringLiteral("Cannot update %1").arg(VersionFiles::oldFileName()));
        return false;
    }
    target.write(source.readAll());
    source.close();
    if (!target.commit()) {
        say(QStringLiteral("Cannot update %1: %2").arg(VersionFiles::oldFileName(), target.errorString()));
        return false;
    }
    QFile::remove(newPath);
    return true;
}

bool SelfPatch::fetchAll(const QList<VersionEntry> &wanted, QList<Fetched> &fetched)
{
    for (const VersionEntry &entry : wanted) {
        say(QStringLiteral("Downloading %1 %2").arg(entry.FileName, entry.FileVer));
        const DownloadResult result = fetchUrl(m_network, entry.FileAddr, true);
        if (!result.ok) {
            say(QStringLiteral("%1: %2").arg(entry.FileName, result.error));
            return false;
        }
        if (!entry.sha256.isEmpty()) {
            const QByteArray digest = QCryptographicHash::hash(result.data, QCryptographicHash::Sha256).toHex();
            if (digest != entry.sha256.trimmed().toLower().toLatin1()) {
                say(QStringLiteral("%1: the download does not match its SHA-256").arg(entry.FileName));
                return false;
            }
        }
        Fetched f{entry.FileName, path(entry.FileName + QStringLiteral(".download"))};
        QFile file(f.temporary);
        if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate) || file.write(result.data) != result.data.size()
            || !file.flush()) {
            say(QStringLiteral("%1: cannot write the download: %2").arg(entry.FileName, file.errorString()));
            file.close();
            QFile::remove(f.temporary);
            return false;
        }
        file.close();
        fetched << f;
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
    QList<Fetched> done;
    for (const Fetched &f : fetched) {
        const QString target = path(f.name);
        const QString kept = path(keptName(f.name));
        // A replaced file keeps its permissions (a program stays executable); a new one
        // gets the folder's defaults.
        std::optional<QFile::Permissions> permissions;
        bool ok = true;
        if (QFile::exists(target)) {
            permissions = QFileInfo(target).permissions();
            QFile::remove(kept);
            ok = QFile::rename(target, kept);
        }
        ok = ok && QFile::rename(f.temporary, target);
        if (!ok) {
            say(QStringLiteral("%1: cannot replace the file; the earlier files are put back").arg(f.name));
            // Put back what was replaced so far; the program folder is as it was.
            for (const Fetched &back : done) {
                QFile::remove(path(back.name));
                QFile::rename(path(keptName(back.name)), path(back.name));
            }
            if (QFile::exists(kept) && !QFile::exists(target))
                QFile::rename(kept, target);
            discard(fetched);
            m_replaced.clear();
            return false;
        }
        if (permissions)
            QFile::setPermissions(target, *permissions);
        done << f;
        m_replaced << f.name;
        say(QStringLiteral("Replaced %1").arg(f.name));
    }
    return true;
}

bool SelfPatch::restartProgram()
{
#ifdef Q_OS_WIN
    const QString ownName = QStringLiteral("KVL520.exe");
#else
    const QString ownName = QStringLiteral("KVL520");
#endif
    QString program = path(ownName);
    if (isPlainFileName(m_programName) && QFileInfo(path(m_programName)).isExecutable())
        program = path(m_programName);
    const bool started = QProcess::startDetached(program, {QStringLiteral("--home"), m_folder}, m_folder);
    say(started ? QStringLiteral("Started %1").arg(program) : QStringLiteral("Cannot start %1").arg(program));
    return started;
}

void SelfPatch::removeKeptFiles()
{
    for (const QString &name : std::as_const(m_replaced))
        QFile::remove(path(keptName(name)));
}

} // namespace kvl
