#pragma once
// The program wizard window (fProgWizard, "PROG Make Wizard"): it gathers the inputs of
// the two generators into the core's ProgWizardModel and shows the program being composed
// (rePWizard). Made hidden at start and never destroyed: closing only hides it, so its
// text and settings stay for the whole run.

#include "wizard/progwizardmodel.h"

#include <QWidget>

class QComboBox;
class QPlainTextEdit;
class QPushButton;

namespace kvl {

class FormBinder;
class Session;

class TfProgWizard : public QWidget {
    Q_OBJECT
public:
    explicit TfProgWizard(Session &session, QWidget *parent = nullptr);

    ProgWizardModel &model() { return m_model; }
    // Where the program page's "Wizard" and the 3DS page's "PROG" show it: the left edge at
    // half the main window's width (rounded) plus 100, the top 30 below the main window's;
    // moved just enough to lie wholly on the main window's screen where that place is off it.
    void showBeside(const QWidget &mainWindow);
    QWidget *control(ProgWizardModel::Control control) const;

    QPlainTextEdit *rePWizard = nullptr;
    QPushButton *Button132 = nullptr; // "Done"
    QPushButton *Bu23tton2 = nullptr; // "Clear"

signals:
    // "Done" put the program into the program page's memo: the page comes to the front.
    void programDone();

protected:
    void closeEvent(QCloseEvent *event) override;

private:
    // A combo box for a model control, named and bound to it.
    QComboBox *boundCombo(QWidget *parent, ProgWizardModel::Control c, bool editable);
    QWidget *buildChannelGroup();
    QWidget *buildQbnCanGroup();
    void memoEdited();
    void showProgram();

    Session &m_session;
    ProgWizardModel m_model;
    FormBinder *m_binder = nullptr;
    bool m_syncing = false;
};

} // namespace kvl
