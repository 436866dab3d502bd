/*
 * Builds the program wizard window: a fixed-pitch memo with "Done" and "Clear" on the left, and on
 * the right the channel group, the QBN-CAN check box and the 3DS group. Their input widgets are
 * each bound through one FormBinder to a ProgWizardModel control, so user edits reach userSetText
 * or userSetChecked. The memo and the model's program mirror each other: programChanged redraws
 * the memo in showProgram, memo edits reach setProgram in memoEdited, and m_syncing keeps either
 * write from echoing back. Closing only hides the window, so the model keeps its state as long as
 * the window object exists.
 */
#include "desktop/progwizard.h"

#include "desktop/formbinder.h"
#include "desktop/guardedconnect.h"
#include "desktop/pagegeometry.h"
#include "desktop/windowplacement.h"

#include <QCheckBox>
#include <QCloseEvent>
#include <QComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QScopedValueRollback>
#include <QVBoxLayout>

namespace kvl {

namespace {

using M = ProgWizardModel;

constexpr int MemoWidth = 300;
constexpr int ShortEditWidth = 56;

// Joins the program's lines with newlines, the form both sync methods compare against: {"A","B"}
// becomes "A\nB". An empty list becomes an empty string, which memoEdited maps back to an empty
// list, not to one empty line.
QString memoText(const QStringList &lines) { return lines.join(QLatin1Char('\n')); }

} // namespace

TfProgWizard::TfProgWizard(Session &session, QWidget *parent) : QWidget(parent, Qt::Window), m_session(session)
{
    setObjectName(QStringLiteral("fProgWizard"));
    setWindowTitle(QStringLiteral("PROG Make Wizard"));
    // The binder must exist before the groups are built, since every build helper calls bind. Its
    // two callbacks turn the control's int back into ProgWizardModel::Control and pass the
    // widget's text or check state to the model.
    m_binder = new FormBinder(
        m_model, m_session, [this](int c, const QString &text) { m_model.userSetText(M::Control(c), text); },
        [this](int c, bool on) { m_model.userSetChecked(M::Control(c), on); }, this);

    auto *memoColumn = new QVBoxLayout;
    rePWizard = new QPlainTextEdit(this);
    rePWizard->setObjectName(QStringLiteral("rePWizard"));
    // No wrapping and a fixed-pitch font keep each program line on one row with its columns
    // aligned. The TypeWriter hint picks a fixed-pitch fallback when the named family is absent.
    rePWizard->setLineWrapMode(QPlainTextEdit::NoWrap);
    rePWizard->setMinimumWidth(MemoWidth);
    QFont fixed(QStringLiteral("Monospace"));
    fixed.setStyleHint(QFont::TypeWriter);
    rePWizard->setFont(fixed);
    memoColumn->addWidget(rePWizard, 1);
    auto *memoButtons = new QHBoxLayout;
    Button132 = new QPushButton(QStringLiteral("Done"), this);
    Button132->setObjectName(QStringLiteral("Button132"));
    Bu23tton2 = new QPushButton(QStringLiteral("Clear"), this);
    Bu23tton2->setObjectName(QStringLiteral("Bu23tton2"));
    memoButtons->addWidget(Button132);
    memoButtons->addWidget(Bu23tton2);
    memoColumn->addLayout(memoButtons);

    auto *generators = new QVBoxLayout;
    generators->addWidget(buildChannelGroup());
    auto *qbnCan = new QCheckBox(QStringLiteral("QBN-CAN"), this);
    qbnCan->setObjectName(QStringLiteral("ckbQBNCAN"));
    m_binder->bind(M::ckbQBNCAN, qbnCan);
    generators->addWidget(qbnCan);
    generators->addWidget(buildQbnCanGroup());
    generators->addStretch(1);

    // The memo column takes all spare width; the generators keep their natural width.
    auto *columns = new QHBoxLayout(this);
    columns->addLayout(memoColumn, 1);
    columns->addLayout(generators);

    // Fills the memo from the model before the textChanged connection exists, so this first write
    // never reaches memoEdited.
    showProgram();
    connect(&m_model, &ProgWizardModel::programChanged, this, &TfProgWizard::showProgram);
    connect(rePWizard, &QPlainTextEdit::textChanged, this, [this] { guarded(m_session, [this] { memoEdited(); }); });
    // The model acts on the program first, and programDone is emitted only after, so whoever
    // receives it sees the state Button132Click left.
    connectGuarded(Button132, &QPushButton::clicked, this, m_session, [this] {
        m_model.Button132Click(m_session);
        emit programDone();
    });
    connectGuarded(Bu23tton2, &QPushButton::clicked, this, m_session, [this] { m_model.Bu23tton2Click(); });
}

// Every combo is named after its control. When the combo is editable, typed text stays in the edit
// field and is not added to the item list.
QComboBox *TfProgWizard::boundCombo(QWidget *parent, ProgWizardModel::Control c, bool editable)
{
    auto *box = new QComboBox(parent);
    box->setObjectName(ProgWizardModel::controlName(c));
    box->setEditable(editable);
    if (editable)
        box->setInsertPolicy(QComboBox::NoInsert); // the model keeps the items
    m_binder->bind(c, box);
    return box;
}

QWidget *TfProgWizard::buildChannelGroup()
{
    auto *group = new QGroupBox(QStringLiteral("VELM3"), this);
    group->setObjectName(QStringLiteral("grbVELM"));
    m_binder->bind(M::grbVELM, group);
    auto *grid = new QGridLayout(group);

    // Each helper makes a widget parented to the group, names it after its control and binds it,
    // so the binder can later find and update it by control.
    const auto combo = [&](M::Control c, bool editable) { return boundCombo(group, c, editable); };
    const auto check = [&](M::Control c, const QString &caption) {
        auto *box = new QCheckBox(caption, group);
        box->setObjectName(M::controlName(c));
        m_binder->bind(c, box);
        return box;
    };
    const auto edit = [&](M::Control c) {
        auto *line = new QLineEdit(group);
        line->setObjectName(M::controlName(c));
        line->setMaximumWidth(ShortEditWidth);
        m_binder->bind(c, line);
        return line;
    };
    const auto label = [&](const QString &text) { return new QLabel(text, group); };

    // Grid rows: 0 logger and mux; 1 and 2 channel, sensor, mode and delay; 3 simple code; 4 to 6
    // each option's check box, with its edits spanning columns 1 to 3; 7 interval and Insert.
    grid->addWidget(check(M::cbLogger, QStringLiteral("VELM3")), 0, 0);
    grid->addWidget(combo(M::cbLID, true), 0, 1);
    grid->addWidget(check(M::cbMux, QStringLiteral("Mux")), 0, 2);
    grid->addWidget(combo(M::cbMID, true), 0, 3);

    grid->addWidget(label(QStringLiteral("Ch")), 1, 0);
    grid->addWidget(combo(M::cbCHNo, false), 1, 1);
    grid->addWidget(label(QStringLiteral("Sensor")), 1, 2);
    grid->addWidget(combo(M::cbSensor, false), 1, 3);
    grid->addWidget(label(QStringLiteral("Mode")), 2, 0);
    grid->addWidget(combo(M::cbMode, false), 2, 1);
    grid->addWidget(label(QStringLiteral("Delay")), 2, 2);
    grid->addWidget(combo(M::cbTime, false), 2, 3);

    grid->addWidget(check(M::cbSimple, QStringLiteral("Simple Code")), 3, 0, 1, 2);
    grid->addWidget(check(M::cbElbeam, QStringLiteral("ELBeam")), 4, 0);
    auto *elBeam = new QHBoxLayout;
    elBeam->addWidget(label(QStringLiteral("Offset")));
    elBeam->addWidget(edit(M::edOffset));
    elBeam->addWidget(label(QStringLiteral("Factor")));
    elBeam->addWidget(edit(M::edFactor));
    elBeam->addStretch(1);
    grid->addLayout(elBeam, 4, 1, 1, 3);
    grid->addWidget(check(M::cbFullBridge, QStringLiteral("FullBridge")), 5, 0);
    auto *bridge = new QHBoxLayout;
    bridge->addWidget(label(QStringLiteral("Gauge Factor")));
    bridge->addWidget(edit(M::edGaugeFactor));
    bridge->addWidget(label(QStringLiteral("Ex Volt")));
    bridge->addWidget(edit(M::edExVolt));
    bridge->addStretch(1);
    grid->addLayout(bridge, 5, 1, 1, 3);
    grid->addWidget(check(M::cbPoly, QStringLiteral("Polynomal")), 6, 0);
    auto *coefficients = new QGridLayout;
    const M::Control edits[] = {M::edC0, M::edC1, M::edC2, M::edC3, M::edC4, M::edC5};
    for (int k = 0; k < 6; ++k) {
        // There are three coefficients per row, label then edit. C(k) goes to row k/3, with its
        // label in column 2*(k%3) and its edit one column to the right. For k = 4 that is row 1,
        // label column 2, edit column 3, so C3 to C5 form the second row.
        coefficients->addWidget(label(QStringLiteral("C%1").arg(k)), k / 3, 2 * (k % 3));
        coefficients->addWidget(edit(edits[k]), k / 3, 2 * (k % 3) + 1);
    }
    grid->addLayout(coefficients, 6, 1, 1, 3);

    auto *insertRow = new QHBoxLayout;
    insertRow->addWidget(label(QStringLiteral("Interval")));
    insertRow->addWidget(edit(M::edInterval));
    insertRow->addWidget(label(QStringLiteral("min")));
    insertRow->addStretch(1);
    auto *insert = new QPushButton(QStringLiteral("Insert"), group);
    insert->setObjectName(QStringLiteral("btnVELMInsert"));
    m_binder->bind(M::btnVELMInsert, insert);
    insertRow->addWidget(insert);
    grid->addLayout(insertRow, 7, 0, 1, 4);
    connectGuarded(insert, &QPushButton::clicked, this, m_session, [this] { m_model.btnVELMInsertClick(m_session); });
    return group;
}

QWidget *TfProgWizard::buildQbnCanGroup()
{
    auto *group = new QGroupBox(QStringLiteral("3DS"), this);
    group->setObjectName(QStringLiteral("gbbQBNCAN"));
    m_binder->bind(M::gbbQBNCAN, group);
    auto *grid = new QGridLayout(group);

    const auto combo = [&](M::Control c, bool editable) { return boundCombo(group, c, editable); };
    // Takes radio buttons and check boxes alike. Radio buttons that share a parent are
    // auto-exclusive by default, which would make all four here (1Axis, 2Axis, mm, Deg) one set;
    // with that turned off, one button of each pair can be on.
    const auto button = [&](M::Control c, QAbstractButton *b) {
        b->setObjectName(M::controlName(c));
        if (auto *radio = qobject_cast<QRadioButton *>(b))
            radio->setAutoExclusive(false); // the core switches the partner off
        m_binder->bind(c, b);
        return b;
    };
    const auto label = [&](const QString &text) { return new QLabel(text, group); };

    grid->addWidget(label(QStringLiteral("Logger")), 0, 0);
    grid->addWidget(combo(M::cbbWizard, true), 0, 1);
    grid->addWidget(label(QStringLiteral("Start ID(Hex)")), 1, 0);
    grid->addWidget(combo(M::cbb3DSStartID, true), 1, 1);
    grid->addWidget(label(QStringLiteral("~")), 1, 2);
    grid->addWidget(label(QStringLiteral("End ID(Hex)")), 1, 3);
    grid->addWidget(combo(M::cbb3DSEndID, true), 1, 4);
    grid->addWidget(label(QStringLiteral("3DS Type")), 2, 0);
    grid->addWidget(combo(M::cbb3DSType, false), 2, 1);
    grid->addWidget(button(M::rdb3DS1Axis, new QRadioButton(QStringLiteral("1Axis"), group)), 2, 3);
    grid->addWidget(button(M::rdb3DS2Axis, new QRadioButton(QStringLiteral("2Axis"), group)), 2, 4);
    grid->addWidget(button(M::rdb3DSmm, new QRadioButton(QStringLiteral("mm"), group)), 3, 3);
    grid->addWidget(button(M::rdb3DSDeg, new QRadioButton(QStringLiteral("Deg"), group)), 3, 4);
    grid->addWidget(button(M::ckbEndFix, new QCheckBox(QStringLiteral("End \"0\" Correction"), group)), 3, 0, 1, 2);
    grid->addWidget(label(QStringLiteral("Delay")), 4, 0);
    grid->addWidget(combo(M::cbb3DSDelay, false), 4, 1);

    auto *insertRow = new QHBoxLayout;
    insertRow->addWidget(label(QStringLiteral("Interval")));
    auto *interval = new QLineEdit(group);
    interval->setObjectName(QStringLiteral("edtQBNCANInterval"));
    interval->setMaximumWidth(ShortEditWidth);
    m_binder->bind(M::edtQBNCANInterval, interval);
    insertRow->addWidget(interval);
    insertRow->addWidget(label(QStringLiteral("min")));
    insertRow->addStretch(1);
    auto *insert = new QPushButton(QStringLiteral("Insert"), group);
    insert->setObjectName(QStringLiteral("btnQBNCANInsert"));
    m_binder->bind(M::btnQBNCANInsert, insert);
    insertRow->addWidget(insert);
    grid->addLayout(insertRow, 5, 0, 1, 5);
    connectGuarded(insert, &QPushButton::clicked, this, m_session, [this] { m_model.btnQBNCANInsertClick(m_session); });
    return group;
}

// Looks the widget up in the binder, so it returns whatever bind was given for that control.
QWidget *TfProgWizard::control(ProgWizardModel::Control c) const { return m_binder->widget(c); }

// Memo to model. Skipped while showProgram is writing the memo, and when the text already equals
// the joined program, so a textChanged with no real change does nothing. m_syncing stays set
// across setProgram, so any programChanged it raises leaves the memo and its cursor alone. Empty
// text becomes an empty list; otherwise every newline splits, so "A\n" gives {"A", ""}.
void TfProgWizard::memoEdited()
{
    if (m_syncing)
        return;
    const QString text = rePWizard->toPlainText();
    if (text == memoText(m_model.program()))
        return;
    const QScopedValueRollback<bool> syncing(m_syncing, true);
    m_model.setProgram(text.isEmpty() ? QStringList() : text.split(QLatin1Char('\n')));
}

// Model to memo, the mirror of memoEdited. Skipped while a user edit is being stored, and when the
// memo already shows the program. Otherwise the memo is replaced with m_syncing set, so its
// textChanged does not go back to the model, and the cursor is put after the last line.
void TfProgWizard::showProgram()
{
    if (m_syncing)
        return;
    const QString text = memoText(m_model.program());
    if (rePWizard->toPlainText() == text)
        return;
    const QScopedValueRollback<bool> syncing(m_syncing, true);
    rePWizard->setPlainText(text);
    rePWizard->moveCursor(QTextCursor::End);
}

void TfProgWizard::showBeside(const QWidget &mainWindow)
{
    // The specified place, moved onto the main window's screen where it would leave it.
    placeOnScreen(this, QPoint(halfOf(mainWindow.width()) + 100, mainWindow.y() + 30), &mainWindow);
    // A main window 800 wide at y 50 gives the point (500, 80) before any move onto the screen. A
    // minimised window is restored with showNormal, since show alone would leave it minimised;
    // raise and activateWindow then bring it to the front.
    if (isMinimized())
        showNormal();
    else
        show();
    raise();
    activateWindow();
}

void TfProgWizard::closeEvent(QCloseEvent *event)
{
    // Never destroyed: the program and the settings stay for the next time.
    event->ignore();
    // Ignoring the event keeps the window alive; hide takes it off screen until showBeside shows
    // it again.
    hide();
}

} // namespace kvl
