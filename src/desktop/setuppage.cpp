/*
 * Builds the setup page and keeps its widgets in step with the SetupPageModel taken from the
 * device tree actions. bindControls maps each model control to its widget and connects only
 * user-gesture signals (textEdited, textActivated, clicked) to userText and userChecked, which
 * pass the edit to the model as the user's. The model's controlChanged redraws one control through
 * showControl, and m_userEditing marks the control whose edit is being handed over, so its text is
 * left alone while the user types. The widgets must all exist before bindControls runs. Button
 * clicks go through connectGuarded with the session, and the save-folder edit's event filter turns
 * Ctrl+Enter into versionMakerSwitch.
 */
#include "desktop/setuppage.h"

#include "app/session.h"
#include "connection/connectiontest.h"
#include "desktop/guardedconnect.h"
#include "link/comportmap.h"
#include "registry/devicetreeactions.h"
#include "registry/settingbackupactions.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QFileInfo>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QStyle>
#include <QToolButton>
#include <QVBoxLayout>

namespace kvl {

namespace {

using C = SetupPageModel::Control;

// Width of the fixed spacer at the foot of the settings column, which sets that column's minimum
// width.
constexpr int SettingsMinimumWidth = 470;
// Fixed width of the Interval and Delay edits.
constexpr int NumberEditWidth = 60;
// Pixel size of the bold clock font; the clock label's fixed size is measured from it.
constexpr int ClockPixelSize = 40;

// Every combo built here is editable, so lineEdit() is never null; bindControls relies on that
// when it connects the inner edit's textEdited.
QComboBox *makeList(QWidget *parent, const QString &name)
{
    auto *list = new QComboBox(parent);
    list->setObjectName(name);
    list->setEditable(true);
    // What the user sees is what the model holds: no inline completion, and Enter does
    // not add the typed text to the list.
    list->setCompleter(nullptr);
    list->setInsertPolicy(QComboBox::NoInsert);
    list->setMaxVisibleItems(16);
    return list;
}

QLineEdit *makeEdit(QWidget *parent, const QString &name)
{
    auto *edit = new QLineEdit(parent);
    edit->setObjectName(name);
    return edit;
}

QCheckBox *makeCheckBox(QWidget *parent, const QString &name, const QString &caption)
{
    auto *box = new QCheckBox(caption, parent);
    box->setObjectName(name);
    return box;
}

// The buddy is optional: unit captions such as "Minutes" and ".TXT" name no control.
QLabel *makeLabel(QWidget *parent, const QString &text, QWidget *buddy = nullptr)
{
    auto *label = new QLabel(text, parent);
    if (buddy)
        label->setBuddy(buddy);
    return label;
}

} // namespace

// m_model is a reference into the device tree actions, so the page and the actions share one
// model, and the actions must outlive the page.
SetupPage::SetupPage(Session &session, DeviceTreeActions &actions, QWidget *parent)
    : QWidget(parent), m_session(session), m_actions(actions), m_model(actions.page())
{
    setObjectName(QStringLiteral("tabSetup"));
    buildSettings();

    // The clock shows "00:00:00" until its text is first set.
    lbeNow = new QLabel(QStringLiteral("00:00:00"), this);
    lbeNow->setObjectName(QStringLiteral("lbeNow"));
    QFont clockFont = lbeNow->font();
    clockFont.setPixelSize(ClockPixelSize);
    clockFont.setBold(true);
    lbeNow->setFont(clockFont);
    lbeNow->setAlignment(Qt::AlignRight | Qt::AlignTop);
    // A fixed size (room for the widest time), so that the text changing every second
    // repaints the label alone instead of laying the whole page out again.
    lbeNow->setFixedSize(QFontMetrics(clockFont).horizontalAdvance(QStringLiteral("88:88:88")) + 8,
                         lbeNow->sizeHint().height());

    // "Setting Back up": the registry to and from Setting_BackUp.csv.
    grbSettingBackUp = new QGroupBox(QStringLiteral("Setting Back up"), this);
    grbSettingBackUp->setObjectName(QStringLiteral("grbSettingBackUp"));
    btnSettingBackUp = new QPushButton(QStringLiteral("Back up"), grbSettingBackUp);
    btnSettingBackUp->setObjectName(QStringLiteral("btnSettingBackUp"));
    SpeedButton11 = new QPushButton(QStringLiteral("Restore"), grbSettingBackUp);
    SpeedButton11->setObjectName(QStringLiteral("SpeedButton11"));
    auto *backUp = new QHBoxLayout(grbSettingBackUp);
    backUp->addWidget(btnSettingBackUp);
    backUp->addWidget(SpeedButton11);

    auto *right = new QVBoxLayout;
    right->addWidget(grbSettingBackUp, 0, Qt::AlignRight);
    rightColumn = right;
    right->addWidget(lbeNow, 0, Qt::AlignRight);
    right->addStretch(1);
    m_side = right;

    // The settings box keeps its own width (stretch 0); the right column takes all extra width.
    auto *page = new QHBoxLayout(this);
    page->addWidget(grbSetup, 0);
    page->addLayout(right, 1);

    // Runs after every widget exists, because it reads the member pointers, asserts each one, and
    // fills each widget from the model.
    bindControls();

    // Each button click runs through connectGuarded with the session, the same wrapper the edits
    // use in bindControls.
    connectGuarded(btnComSearch, &QToolButton::clicked, this, m_session, [this] { ComPortSearch(); });
    connectGuarded(btnApply, &QPushButton::clicked, this, m_session, [this] { m_actions.btnApplyClick(); });
    connectGuarded(btnTest, &QPushButton::clicked, this, m_session, [this] { btnTestClick(); });
    connectGuarded(SpeedButton12, &QToolButton::clicked, this, m_session, [this] { SpeedButton12Click(); });
    connectGuarded(btnSettingBackUp, &QPushButton::clicked, this, m_session,
                   [this] { btnSettingBackUpClick(m_session); });
    connectGuarded(SpeedButton11, &QPushButton::clicked, this, m_session,
                   [this] { SpeedButton11Click(m_session, m_actions); });
}

// Builds grbSetup top to bottom: connection grid, test row, modem commands, check boxes, timing,
// hidden check boxes, then the save box. It only creates widgets; their contents come later from
// bindControls.
void SetupPage::buildSettings()
{
    grbSetup = new QGroupBox(this);
    grbSetup->setObjectName(QStringLiteral("grbSetup"));
    auto *column = new QVBoxLayout(grbSetup);
    column->setSpacing(6);

    // Connection: type, logger number, port and line settings.
    auto *line = new QGridLayout;
    line->setHorizontalSpacing(6);
    clbModemType = makeList(grbSetup, QStringLiteral("clbModemType"));
    clbLogID = makeList(grbSetup, QStringLiteral("clbLogID"));
    btnApply = new QPushButton(QStringLiteral("Apply"), grbSetup);
    btnApply->setObjectName(QStringLiteral("btnApply"));
    line->addWidget(makeLabel(grbSetup, QStringLiteral("Communication Type"), clbModemType), 0, 0);
    line->addWidget(clbModemType, 0, 1);
    line->addWidget(makeLabel(grbSetup, QStringLiteral("Logger ID"), clbLogID), 0, 2);
    line->addWidget(clbLogID, 0, 3);
    line->addWidget(btnApply, 0, 4);

    cbbPortno = makeList(grbSetup, QStringLiteral("cbbPortno"));
    btnComSearch = new QToolButton(grbSetup);
    btnComSearch->setObjectName(QStringLiteral("btnComSearch"));
    btnComSearch->setIcon(style()->standardIcon(QStyle::SP_BrowserReload));
    btnComSearch->setToolTip(QStringLiteral("Search COM ports"));
    btnComSearch->setAutoRaise(true);
    cbbBaudrate = makeList(grbSetup, QStringLiteral("cbbBaudrate"));
    auto *port = new QHBoxLayout;
    port->setSpacing(2);
    port->addWidget(cbbPortno, 1);
    port->addWidget(btnComSearch);
    // The port combo and its search button share one grid cell through a nested row, so the button
    // stays beside the list.
    line->addWidget(makeLabel(grbSetup, QStringLiteral("Port No"), cbbPortno), 1, 0);
    line->addLayout(port, 1, 1);
    line->addWidget(makeLabel(grbSetup, QStringLiteral("Baudrate"), cbbBaudrate), 1, 2);
    line->addWidget(cbbBaudrate, 1, 3);

    edtParity = makeEdit(grbSetup, QStringLiteral("edtParity"));
    edtStopbits = makeEdit(grbSetup, QStringLiteral("edtStopbits"));
    line->addWidget(makeLabel(grbSetup, QStringLiteral("parity"), edtParity), 2, 0);
    line->addWidget(edtParity, 2, 1);
    line->addWidget(makeLabel(grbSetup, QStringLiteral("Stop Bits"), edtStopbits), 2, 2);
    line->addWidget(edtStopbits, 2, 3);
    // Extra width is split 3 to 2 between the two combo columns; for example, 100 spare pixels
    // give about 60 to column 1 and 40 to column 3.
    line->setColumnStretch(1, 3);
    line->setColumnStretch(3, 2);
    column->addLayout(line);

    // The connection test.
    auto *test = new QHBoxLayout;
    btnTest = new QPushButton(QStringLiteral("Test"), grbSetup);
    btnTest->setObjectName(QStringLiteral("btnTest"));
    pgbTest = new QProgressBar(grbSetup);
    pgbTest->setObjectName(QStringLiteral("pgbTest"));
    pgbTest->setRange(0, 100);
    pgbTest->setValue(0);
    pgbTest->setTextVisible(false);
    test->addWidget(btnTest);
    test->addWidget(pgbTest, 1);
    column->addLayout(test);

    // The modem's commands.
    grbAddCommand = new QGroupBox(QStringLiteral("Add Command"), grbSetup);
    grbAddCommand->setObjectName(QStringLiteral("grbAddCommand"));
    auto *commands = new QGridLayout(grbAddCommand);
    edtModemNo = makeEdit(grbAddCommand, QStringLiteral("edtModemNo"));
    edtCommand1 = makeEdit(grbAddCommand, QStringLiteral("edtCommand1"));
    edtCallCmd = makeEdit(grbAddCommand, QStringLiteral("edtCallCmd"));
    edtDisconnect = makeEdit(grbAddCommand, QStringLiteral("edtDisconnect"));
    // These four captions come from the model rather than fixed text, so they are kept in
    // m_captions for showControl to retitle.
    const std::array<std::pair<C, QLineEdit *>, 4> modemEdits{{{C::edtModemNo, edtModemNo},
                                                               {C::edtCommand1, edtCommand1},
                                                               {C::edtCallCmd, edtCallCmd},
                                                               {C::edtDisconnect, edtDisconnect}}};
    int row = 0;
    for (const auto &[control, edit] : modemEdits) {
        QLabel *label = makeLabel(grbAddCommand, m_model.label(control), edit);
        // Object name is "lbl" plus the control name without its first three characters; a name
        // such as "edtModemNo" would give "lblModemNo".
        label->setObjectName(QStringLiteral("lbl") + SetupPageModel::controlName(control).mid(3));
        // The minimum width of "Disconnect" plus 8 pixels keeps the caption column steady when the
        // model swaps in a shorter caption.
        label->setMinimumWidth(label->fontMetrics().horizontalAdvance(QStringLiteral("Disconnect")) + 8);
        // Only these four controls get a caption; all other entries stay null, so caption()
        // returns null and showControl skips the label.
        m_captions[size_t(control)] = label;
        commands->addWidget(label, row, 0);
        commands->addWidget(edit, row, 1);
        ++row;
    }
    column->addWidget(grbAddCommand);

    // Schedule and calculation.
    ckbSchedule = makeCheckBox(grbSetup, QStringLiteral("ckbSchedule"), QStringLiteral("Schedule Download"));
    ckb3DSCal = makeCheckBox(grbSetup, QStringLiteral("ckb3DSCal"), QStringLiteral("3DS Calculation"));
    ckbSensorNoCheck = makeCheckBox(grbSetup, QStringLiteral("ckbSensorNoCheck"),
                                    QStringLiteral("Data Channel Quantity > 60  ?"));
    auto *checks = new QHBoxLayout;
    checks->addWidget(ckbSchedule);
    checks->addWidget(ckb3DSCal);
    checks->addStretch(1);
    column->addLayout(checks);
    column->addWidget(ckbSensorNoCheck);

    edtInterval = makeEdit(grbSetup, QStringLiteral("edtInterval"));
    edtDelay = makeEdit(grbSetup, QStringLiteral("edtDelay"));
    auto *timing = new QHBoxLayout;
    // Each pair adds "caption, fixed-width edit, Minutes" followed by a 16-pixel gap.
    for (const auto &[caption, edit] : {std::pair{QStringLiteral("Interval"), edtInterval},
                                        std::pair{QStringLiteral("Delay"), edtDelay}}) {
        edit->setFixedWidth(NumberEditWidth);
        timing->addWidget(makeLabel(grbSetup, caption, edit));
        timing->addWidget(edit);
        timing->addWidget(makeLabel(grbSetup, QStringLiteral("Minutes")));
        timing->addSpacing(16);
    }
    timing->addStretch(1);
    column->addLayout(timing);

    ckbDeleteData = makeCheckBox(grbSetup, QStringLiteral("ckbDeleteData"), QStringLiteral("Delete Data After Download"));
    ckbAppendData = makeCheckBox(grbSetup, QStringLiteral("ckbAppendData"), QStringLiteral("Append Data to File"));
    // Hidden, yet still bound in bindControls, so the model's state keeps flowing into them.
    ckbDeleteData->hide();
    ckbAppendData->hide();

    // Where downloaded data go.
    grbSaveData = new QGroupBox(QStringLiteral("Save Data"), grbSetup);
    grbSaveData->setObjectName(QStringLiteral("grbSaveData"));
    auto *save = new QGridLayout(grbSaveData);
    edtSaveFolder = makeEdit(grbSaveData, QStringLiteral("edtSaveFolder"));
    // The filter is installed on this edit alone; eventFilter checks the watched object before
    // acting.
    edtSaveFolder->installEventFilter(this);
    SpeedButton12 = new QToolButton(grbSaveData);
    SpeedButton12->setObjectName(QStringLiteral("SpeedButton12"));
    SpeedButton12->setIcon(style()->standardIcon(QStyle::SP_DirOpenIcon));
    SpeedButton12->setToolTip(QStringLiteral("Select Folder"));
    SpeedButton12->setAutoRaise(true);
    edtSaveFile1 = makeEdit(grbSaveData, QStringLiteral("edtSaveFile1"));
    edtSaveFile2 = makeEdit(grbSaveData, QStringLiteral("edtSaveFile2"));
    save->addWidget(makeLabel(grbSaveData, QStringLiteral("Save Location"), edtSaveFolder), 0, 0);
    save->addWidget(edtSaveFolder, 0, 1);
    save->addWidget(SpeedButton12, 0, 2);
    save->addWidget(makeLabel(grbSaveData, QStringLiteral("Save File Name #1"), edtSaveFile1), 1, 0);
    save->addWidget(edtSaveFile1, 1, 1);
    save->addWidget(makeLabel(grbSaveData, QStringLiteral(".TXT")), 1, 2);
    save->addWidget(makeLabel(grbSaveData, QStringLiteral("Save File Name #2"), edtSaveFile2), 2, 0);
    save->addWidget(edtSaveFile2, 2, 1);
    save->addWidget(makeLabel(grbSaveData, QStringLiteral(".TXT")), 2, 2);
    save->setColumnStretch(1, 1);
    column->addWidget(grbSaveData);
    column->addStretch(1);
    // The box keeps a minimum width, but its layout decides it once fonts are known, so the
    // 3DS panel beside it never squeezes the rows' captions.
    column->addSpacerItem(new QSpacerItem(SettingsMinimumWidth, 0, QSizePolicy::Fixed, QSizePolicy::Minimum));
}

// Rebuilds the control-to-widget table, connects each widget's user signals and shows its initial
// model state. Every control index from 0 to ControlCount-1 must have a widget here, which the
// assertion checks.
void SetupPage::bindControls()
{
    m_widgets = {};
    m_widgets[C::clbModemType] = clbModemType;
    m_widgets[C::clbLogID] = clbLogID;
    m_widgets[C::cbbPortno] = cbbPortno;
    m_widgets[C::cbbBaudrate] = cbbBaudrate;
    m_widgets[C::edtParity] = edtParity;
    m_widgets[C::edtStopbits] = edtStopbits;
    m_widgets[C::edtModemNo] = edtModemNo;
    m_widgets[C::edtCommand1] = edtCommand1;
    m_widgets[C::edtCallCmd] = edtCallCmd;
    m_widgets[C::edtDisconnect] = edtDisconnect;
    m_widgets[C::ckbSchedule] = ckbSchedule;
    m_widgets[C::ckb3DSCal] = ckb3DSCal;
    m_widgets[C::ckbSensorNoCheck] = ckbSensorNoCheck;
    m_widgets[C::ckbDeleteData] = ckbDeleteData;
    m_widgets[C::ckbAppendData] = ckbAppendData;
    m_widgets[C::edtInterval] = edtInterval;
    m_widgets[C::edtDelay] = edtDelay;
    m_widgets[C::edtSaveFolder] = edtSaveFolder;
    m_widgets[C::edtSaveFile1] = edtSaveFile1;
    m_widgets[C::edtSaveFile2] = edtSaveFile2;

    for (int k = 0; k < SetupPageModel::ControlCount; ++k) {
        const auto control = static_cast<C>(k);
        QWidget *w = m_widgets[size_t(k)];
        Q_ASSERT(w);
        // Only the user's own gestures: these signals are not raised by programmatic changes.
        if (auto *list = qobject_cast<QComboBox *>(w)) {
            // For a combo, typing in its edit sends the combo's currentText, and picking from the
            // drop list sends the picked text through textActivated, which also fires when the
            // same item is picked again.
            connectGuarded(list->lineEdit(), &QLineEdit::textEdited, this, m_session, [this, control, list] {
                userText(control, list->currentText());
            });
            connect(list, &QComboBox::textActivated, this, [this, control](const QString &text) {
                guarded(m_session, [&] { userText(control, text); });
            });
        } else if (auto *edit = qobject_cast<QLineEdit *>(w)) {
            connect(edit, &QLineEdit::textEdited, this, [this, control](const QString &text) {
                guarded(m_session, [&] { userText(control, text); });
            });
        } else if (auto *box = qobject_cast<QCheckBox *>(w)) {
            connect(box, &QCheckBox::clicked, this, [this, control](bool on) {
                guarded(m_session, [&] { userChecked(control, on); });
            });
        }
        // Filling the widget from the model raises none of the user-only signals above, so it does
        // not echo back into the model.
        showControl(control);
    }
    // Connected after the initial fill; from here on, every model change redraws only the control
    // it names.
    connect(&m_model, &SetupPageModel::controlChanged, this, &SetupPage::showControl);
}

// Precondition: the stretch added in the constructor is still the last item. With the backup box,
// clock and stretch (3 items), the first panel goes to index 2 and the next to index 3, so panels
// stack in the order they are added.
void SetupPage::addSidePanel(QWidget *panel)
{
    // Above the stretch, so the panels stack under the clock.
    m_side->insertWidget(m_side->count() - 1, panel);
}

QWidget *SetupPage::widget(SetupPageModel::Control control) const { return m_widgets[size_t(control)]; }

// Null for every control except the four modem edits.
QLabel *SetupPage::caption(SetupPageModel::Control control) const { return m_captions[size_t(control)]; }

// Check boxes, and a missing widget, give an empty string.
QString SetupPage::widgetText(SetupPageModel::Control control) const
{
    QWidget *w = widget(control);
    if (auto *list = qobject_cast<QComboBox *>(w))
        return list->currentText();
    if (auto *edit = qobject_cast<QLineEdit *>(w))
        return edit->text();
    return {};
}

// Enabled state and caption are refreshed on every call, even for the control being typed in; only
// its text is held back.
void SetupPage::showControl(SetupPageModel::Control control)
{
    QWidget *w = widget(control);
    if (!w)
        return;
    w->setEnabled(m_model.isEnabled(control));
    if (QLabel *label = caption(control))
        label->setText(m_model.label(control));
    if (auto *box = qobject_cast<QCheckBox *>(w)) {
        box->setChecked(m_model.checked(control));
        return;
    }
    // The widget being typed into already shows the user's text; rewriting it would move
    // the cursor under the user's hands.
    const bool typing = int(control) == m_userEditing;
    const QString text = m_model.text(control);
    if (auto *list = qobject_cast<QComboBox *>(w)) {
        const QStringList items = m_model.items(control);
        QStringList shown;
        for (int k = 0; k < list->count(); ++k)
            shown << list->itemText(k);
        // The item list is rebuilt only when it differs, and the typed text is put back afterwards
        // so the rebuild does not wipe what the edit showed.
        if (shown != items) {
            const QString typed = list->currentText();
            list->clear();
            list->addItems(items);
            list->setCurrentIndex(-1);
            list->setEditText(typed);
        }
        // Also redraws when the text already matches but the index is stale, for example index -1
        // after a rebuild while the text equals item 2.
        if (!typing && (list->currentText() != text || list->currentIndex() != list->findText(text))) {
            // setEditText must follow setCurrentIndex, because choosing an index (or -1) replaces
            // the edit text. A text missing from the items gives findText -1, so no item is
            // selected but the text still shows.
            list->setCurrentIndex(list->findText(text));
            list->setEditText(text);
        }
    } else if (auto *edit = qobject_cast<QLineEdit *>(w)) {
        if (!typing && edit->text() != text)
            edit->setText(text);
    }
}

// m_userEditing is set for the whole userSetText call, because the model can emit controlChanged
// inside it. It is also cleared on an exception, which is then rethrown to the guard.
void SetupPage::userText(SetupPageModel::Control control, const QString &text)
{
    m_userEditing = int(control);
    try {
        m_model.userSetText(control, text);
    } catch (...) {
        m_userEditing = -1;
        throw;
    }
    m_userEditing = -1;
    // The model may have kept another text (the modem type defaults put "9600" back into
    // the baud rate list, a disabled control refuses): show what it holds.
    if (widgetText(control) != m_model.text(control))
        showControl(control);
}

// Redraws from the model afterwards, so the box shows whatever state the model kept, not just the
// click.
void SetupPage::userChecked(SetupPageModel::Control control, bool on)
{
    m_model.userSetChecked(control, on);
    showControl(control);
}

// setItems runs before setText so the chosen text is already among the items. value(0) yields an
// empty string for an empty list instead of reading past its end.
void SetupPage::ComPortSearch()
{
    const QStringList ports = kvl::ComPortSearch(m_session.ProgramFolder);
    m_model.setItems(C::cbbPortno, ports);
    m_model.setText(C::cbbPortno, ports.value(0));
}

// Saves the shown port before the search replaces it with the first one. If the saved port is not
// in the new list, it still shows, with no item selected.
void SetupPage::ComPortSearchKeepingPort()
{
    const QString shown = m_model.text(C::cbbPortno);
    ComPortSearch();
    if (!shown.isEmpty())
        m_model.setText(C::cbbPortno, shown);
}

// Reads the settings from the model, so the test uses what is on screen even before Apply.
void SetupPage::btnTestClick()
{
    // The progress goes to pgbTest through the session's progress bars.
    connectionTestButton(m_session, connectionTestSettings(m_model));
}

// A relative, missing or empty folder text falls back to the program folder as the starting point.
void SetupPage::SpeedButton12Click()
{
    const QString current = m_model.text(C::edtSaveFolder);
    const QFileInfo folder(current);
    const QString start = !current.isEmpty() && folder.isAbsolute() && folder.isDir()
        ? current : m_session.ProgramFolder;
    const QString chosen = m_session.dialogs().pickFolder(QStringLiteral("Select Folder"), start);
    if (!chosen.isEmpty())
        m_model.setText(C::edtSaveFolder, QDir::toNativeSeparators(chosen));
}

// Ctrl must be the only modifier held, so Ctrl+Shift+Enter does not match. Returning true swallows
// the key so the edit never sees it; all other keys and watched objects go to the base filter.
bool SetupPage::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == edtSaveFolder && event->type() == QEvent::KeyPress) {
        const auto *key = static_cast<QKeyEvent *>(event);
        // Ctrl alone held (the keypad flag of its Enter key does not count).
        const Qt::KeyboardModifiers held = key->modifiers() & ~Qt::KeypadModifier;
        if ((key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter) && held == Qt::ControlModifier) {
            emit versionMakerSwitch();
            return true;
        }
    }
    return QWidget::eventFilter(watched, event);
}

} // namespace kvl
