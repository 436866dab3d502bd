#pragma once
// The update check of the update window (TFm_Update): 500 ms after start it fetches the
// published version description to "Version_new.ini", compares it with "Version.ini"
// and, when a file of the same name has another version and the user agrees, backs up the
// device settings, starts the updater "SelfPatch" and closes the main window.
//
// Without an address to fetch from (no "Version.ini", or none in it) the check ends
// quietly. A download that fails, is cut short, is larger than a version description can
// be, is cancelled or brings something that is not a version description (no file
// section) shows "Download error." and compares nothing, so a missing, stale or foreign
// "Version_new.ini" never leads to a question.

#include "update/versionfile.h"

#include <QNetworkAccessManager>
#include <QObject>
#include <QTimer>

#include <functional>

namespace kvl {

class Dialogs;
class Session;

// What the update window shows and does for the check.
class UpdateWindowHost {
public:
    virtual ~UpdateWindowHost() = default;
    virtual void clearLog() = 0;                                // the hidden log text
    virtual void appendLog(const QString &line) = 0;
    virtual void setProgress(qint64 position, qint64 maximum) = 0; // pbProgress
    virtual void closeUpdateWindow() = 0;
    virtual void closeMainWindow() = 0;                          // ends the program
};

class UpdateCheck : public QObject {
    Q_OBJECT
public:
    static constexpr int CheckDelayMs = 500; // after start, so the main window is up first

    UpdateCheck(Session &session, UpdateWindowHost &host, QObject *parent = nullptr);

    // Tells whether the computer has a connection; by default the system's network
    // information, and yes when the system cannot tell (the download then finds out).
    void setInternetCheck(std::function<bool()> check) { m_internetCon = std::move(check); }
    // The update window's own message boxes (its question is placed by the update window,
    // not the main window); the session's when none is set.
    void setDialogs(Dialogs *dialogs) { m_dialogs = dialogs; }
    static bool InternetCon();

    void FormCreate(); // starts the one-shot check timer
    void FormShow();   // removes a left-over "SelfRenew.exe", reads "Version.ini"
    // Tells an updater that waits for this program's window that it is up, then checks.
    void Timer1Timer();
    void Btn_DowloadClick();
    void Btn_CancelClick() { m_cancel = true; }
    // Compares and acts; true when a newer version was found.
    bool VersionCheck();

    QTimer &Timer1() { return m_timer; }
    bool downloading() const { return m_downloading; }
    const QString &NewVersion_Addr() const { return m_newVersionAddr; }
    const VersionInfo &oldInfo() const { return m_old; }
    const VersionInfo &newInfo() const { return m_new; }

    // The updater's file in the program folder ("SelfPatch.exe" on Windows).
    static QString selfPatchPath(const QString &programFolder);

private:
    Dialogs &dialogs() const;
    QString programFile(const QString &name) const;
    void IniOldOpen(const QString &path);
    void IniNewOpen(const QString &path);
    bool EXESelfRenew();

    Session &m_session;
    UpdateWindowHost &m_host;
    QNetworkAccessManager m_network;
    QTimer m_timer;
    std::function<bool()> m_internetCon = &UpdateCheck::InternetCon;
    Dialogs *m_dialogs = nullptr;
    QString m_newVersionAddr;
    VersionInfo m_old; // all empty until "Version.ini" is read
    VersionInfo m_new;
    bool m_cancel = false;
    bool m_downloading = false;
};

} // namespace kvl
