#include "update/updatecheck.h"

#include "app/errorlog.h"
#include "app/programfolder.h"
#include "app/session.h"
#include "registry/settingbackupactions.h"
#include "update/profileini.h"
#include "update/selfpatch.h"
#include "update/urldownload.h"

#include <QCoreApplication>
#include <QFile>
#include <QFileInfo>
#include <QNetworkInformation>
#include <QProcess>

namespace kvl {

namespace {

const QString DownloadError = QStringLiteral("Download error.");

QString executableName(const QString &base)
{
#ifdef Q_OS_WIN
    return base + QStringLiteral(".exe");
#else
    return base;
#endif
}

} // namespace

UpdateCheck::UpdateCheck(Session &session, UpdateWindowHost &host, QObject *parent)
    : QObject(parent), m_session(session), m_host(host)
{
    m_timer.setSingleShot(true);
    m_timer.setInterval(CheckDelayMs);
    connect(&m_timer, &QTimer::timeout, this, [this] { Timer1Timer(); });
}

bool UpdateCheck::InternetCon()
{
    if (!QNetworkInformation::instance()
        && !QNetworkInformation::loadBackendByFeatures(QNetworkInformation::Feature::Reachability))
        return true;
    const QNetworkInformation *info = QNetworkInformation::instance();
    return !info || info->reachability() != QNetworkInformation::Reachability::Disconnected;
}

QString UpdateCheck::selfPatchPath(const QString &programFolder)
{
    return fileInFolder(programFolder, executableName(QStringLiteral("SelfPatch")));
}

Dialogs &UpdateCheck::dialogs() const { return m_dialogs ? *m_dialogs : m_session.dialogs(); }

QString UpdateCheck::programFile(const QString &name) const
{
    return fileInFolder(m_session.ProgramFolder, name);
}

void UpdateCheck::FormCreate()
{
    QCoreApplication::processEvents();
    m_timer.start();
}

void UpdateCheck::FormShow()
{
    const QString renew = programFile(QStringLiteral("SelfRenew.exe"));
    if (QFile::exists(renew))
        QFile::remove(renew);
    const QString old = programFile(VersionFiles::oldFileName());
    if (QFile::exists(old))
        IniOldOpen(old);
}

void UpdateCheck::IniOldOpen(const QString &path)
{
    m_old = VersionFiles::read(path);
    m_newVersionAddr = m_old.NewVersion_Addr;
}

void UpdateCheck::IniNewOpen(const QString &path)
{
    m_new = VersionFiles::read(path);
    m_newVersionAddr = m_new.NewVersion_Addr;
}

void UpdateCheck::Timer1Timer()
{
    m_timer.stop();
    // Half a second after start, with the windows up: an updater waiting to see that this
    // program starts may now drop the earlier files it kept.
    SelfPatch::confirmStarted(m_session.ProgramFolder);
    // Nothing to look at: no address was ever configured.
    if (m_newVersionAddr.trimmed().isEmpty()) {
        m_host.closeUpdateWindow();
        return;
    }
    if (!m_internetCon()) {
        dialogs().information(QStringLiteral("Internet is not connected."));
        m_host.closeUpdateWindow();
        return;
    }
    try {
        Btn_DowloadClick();
    } catch (const std::exception &) {
        dialogs().information(DownloadError);
    }
}

void UpdateCheck::Btn_DowloadClick()
{
    if (m_downloading)
        return;
    m_host.clearLog();
    m_cancel = false;
    const QString target = programFile(VersionFiles::newFileName());
    // A copy left from an earlier run describes nothing that was fetched now; a link in its
    // place would have the download written wherever it points.
    if (QFileInfo(target).isSymLink() || QFileInfo::exists(target))
        QFile::remove(target);
    m_downloading = true;
    const DownloadResult result = fetchUrlToFile(
        m_network, m_newVersionAddr, target, DownloadLimit::VersionFile, true,
        [this](qint64 received, qint64 total, int status, const QString &text) {
            m_host.appendLog(QStringLiteral("[ %1]: %2 - %3/%4").arg(status).arg(text).arg(received).arg(total));
            m_host.setProgress(received, total);
            QCoreApplication::processEvents();
            return !m_cancel;
        });
    m_downloading = false;
    if (!result.ok) {
        m_host.appendLog(result.error);
        dialogs().information(DownloadError);
        return;
    }
    IniNewOpen(target);
    // A page answered in place of the description (a login page, a proxy's error text)
    // describes no file: it is a failed download, not a new version.
    if (!m_new.describesFiles) {
        QFile::remove(target);
        m_new = VersionInfo{};
        m_host.appendLog(QStringLiteral("The answer is not a version description"));
        dialogs().information(DownloadError);
        return;
    }
    VersionCheck();
}

bool UpdateCheck::VersionCheck()
{
    bool newer = false;
    for (size_t i = 0; i < m_old.files.size() && !newer; ++i) {
        if (m_new.files[i].FileName == m_old.files[i].FileName && m_new.files[i].FileVer != m_old.files[i].FileVer)
            newer = true;
    }
    const QString newFile = programFile(VersionFiles::newFileName());
    if (!newer || !dialogs().question(QStringLiteral("Do you want to download the new vertion?\r\n"))) {
        QFile::remove(newFile);
        m_host.closeUpdateWindow();
        return newer;
    }
    if (!QFile::exists(selfPatchPath(m_session.ProgramFolder))) {
        dialogs().information(QStringLiteral("Can not find SelfPatch.exe"));
        m_host.closeUpdateWindow();
        return true;
    }
    btnSettingBackUpClick(m_session);
    // The program ends only when the updater is really on its way.
    if (!EXESelfRenew()) {
        dialogs().information(QStringLiteral("Can not start SelfPatch.exe"));
        m_host.closeUpdateWindow();
        return true;
    }
    m_host.closeMainWindow();
    return true;
}

bool UpdateCheck::EXESelfRenew()
{
    // The updater is told the program folder and waits for this process to end before it
    // replaces anything.
    const QStringList arguments{QStringLiteral("--home"), m_session.ProgramFolder, QStringLiteral("--wait-pid"),
                                QString::number(QCoreApplication::applicationPid())};
    return QProcess::startDetached(selfPatchPath(m_session.ProgramFolder), arguments, m_session.ProgramFolder);
}

} // namespace kvl
