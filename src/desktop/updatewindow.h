#pragma once
// The update window (TFm_Update, "Update"): shown at start, it checks for a newer version
// 500 ms later (the check is the core's UpdateCheck) and closes itself when the check
// ends; after a failed download it stays open for "download" again or to be closed.

#include "update/updatecheck.h"

#include <QPointer>

#include <memory>
#include <QWidget>

class QGroupBox;
class QLabel;
class QPlainTextEdit;
class QProgressBar;
class QPushButton;

namespace kvl {

class Session;
class WidgetDialogs;

class TFm_Update : public QWidget, public UpdateWindowHost {
    Q_OBJECT
public:
    // mainWindow: closed when the updater takes over.
    TFm_Update(Session &session, QWidget *mainWindow);
    ~TFm_Update() override;

    UpdateCheck &check() { return m_check; }

    QLabel *lbeHeadline = nullptr;    // "최신 버전확인 중입니다."
    QGroupBox *grbVersionCheck = nullptr;
    QProgressBar *pbProgress = nullptr;
    QPushButton *Btn_Dowload = nullptr; // "download"
    QPushButton *Btn_Cancel = nullptr;  // "cancel"
    QPlainTextEdit *mmoLog = nullptr;   // hidden: one line per progress report

    void clearLog() override;
    void appendLog(const QString &line) override;
    void setProgress(qint64 position, qint64 maximum) override;
    void closeUpdateWindow() override { close(); }
    void closeMainWindow() override;

protected:
    void showEvent(QShowEvent *event) override;

private:
    Session &m_session;
    QPointer<QWidget> m_mainWindow;
    std::unique_ptr<WidgetDialogs> m_dialogs; // message boxes placed by this window
    UpdateCheck m_check;
    bool m_shown = false;
};

} // namespace kvl
