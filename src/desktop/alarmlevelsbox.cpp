/*
 * Builds the alarm levels box as a view over an AlarmLevelsPanel held by reference: seven line
 * edits, Try and Set buttons, a result label and a list of tried changes. Each edit writes its
 * text straight into one panel field as the user types. The buttons run the panel's tryLevels or
 * store inside guarded. Whenever the panel emits changed, showPanel copies every field, the result
 * and the tried lines back into the widgets.
 */
#include "desktop/alarmlevelsbox.h"

#include "app/errorlog.h"
#include "app/session.h"
#include "monitoring/alarmlevelspanel.h"

#include <QFormLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QVBoxLayout>

namespace kvl {

namespace {

constexpr int EditWidth = 90;

// Creates an edit owned by parent, at most 90 pixels wide, carrying its object name and tool tip.
QLineEdit *makeEdit(QWidget *parent, const QString &name, const QString &tip)
{
    auto *edit = new QLineEdit(parent);
    edit->setObjectName(name);
    edit->setMaximumWidth(EditWidth);
    edit->setToolTip(tip);
    return edit;
}

} // namespace

AlarmLevelsBox::AlarmLevelsBox(AlarmLevelsPanel &panel, Session &session, std::function<const GroupInfo *()> chart,
                               QWidget *parent)
    : QGroupBox(QStringLiteral("Alarm levels"), parent), m_panel(panel)
{
    setObjectName(QStringLiteral("grbAlarmLevels"));
    auto *column = new QVBoxLayout(this);
    auto *form = new QFormLayout;
    const QString unit = QStringLiteral("In the data file's units (mm or degrees); empty: not set");
    const QString rate = QStringLiteral("Change per day; empty: not set");
    edtAlert = makeEdit(this, QStringLiteral("edtAlert"), unit);
    edtAlarm = makeEdit(this, QStringLiteral("edtAlarm"), unit);
    edtRateAlert = makeEdit(this, QStringLiteral("edtRateAlert"), rate);
    edtRateAlarm = makeEdit(this, QStringLiteral("edtRateAlarm"), rate);
    edtDeadBand = makeEdit(this, QStringLiteral("edtDeadBand"),
                           QStringLiteral("How far below a level a sensor must fall to leave its state"));
    edtCount = makeEdit(this, QStringLiteral("edtCount"), QStringLiteral("Consecutive lines a new state must hold"));
    edtStaleHours = makeEdit(this, QStringLiteral("edtStaleHours"),
                             QStringLiteral("No line for longer: the group is stale; empty: never"));
    form->addRow(QStringLiteral("Alert"), edtAlert);
    form->addRow(QStringLiteral("Alarm"), edtAlarm);
    form->addRow(QStringLiteral("Rate alert (/day)"), edtRateAlert);
    form->addRow(QStringLiteral("Rate alarm (/day)"), edtRateAlarm);
    form->addRow(QStringLiteral("Dead band"), edtDeadBand);
    form->addRow(QStringLiteral("Count"), edtCount);
    form->addRow(QStringLiteral("Stale hours"), edtStaleHours);
    column->addLayout(form);

    auto *buttons = new QHBoxLayout;
    btnTryLevels = new QPushButton(QStringLiteral("Try"), this);
    btnTryLevels->setObjectName(QStringLiteral("btnTryLevels"));
    btnTryLevels->setToolTip(QStringLiteral("The changes of state these levels give on the group's data; nothing is stored"));
    btnSetLevels = new QPushButton(QStringLiteral("Set levels"), this);
    btnSetLevels->setObjectName(QStringLiteral("btnSetLevels"));
    buttons->addWidget(btnTryLevels);
    buttons->addWidget(btnSetLevels);
    column->addLayout(buttons);
    lblLevelsResult = new QLabel(this);
    lblLevelsResult->setObjectName(QStringLiteral("lblLevelsResult"));
    lblLevelsResult->setWordWrap(true);
    column->addWidget(lblLevelsResult);
    lstTriedChanges = new QListWidget(this);
    lstTriedChanges->setObjectName(QStringLiteral("lstTriedChanges"));
    column->addWidget(lstTriedChanges, 1);

    // Pairs each edit with a pointer to the panel's QString member it mirrors, so that one loop
    // can wire all seven edits.
    const std::pair<QLineEdit *, QString AlarmLevelsPanel::*> edits[] = {
        {edtAlert, &AlarmLevelsPanel::alert},         {edtAlarm, &AlarmLevelsPanel::alarm},
        {edtRateAlert, &AlarmLevelsPanel::rateAlert}, {edtRateAlarm, &AlarmLevelsPanel::rateAlarm},
        {edtDeadBand, &AlarmLevelsPanel::deadBand},   {edtCount, &AlarmLevelsPanel::count},
        {edtStaleHours, &AlarmLevelsPanel::staleHours}};
    // The field is copied into each lambda because a structured binding cannot be captured by name
    // before C++20.
    for (const auto &[edit, field] : edits) {
        // textEdited fires only for the user's own edits and not for setText, so showPanel
        // refilling the edits never writes back into the panel.
        connect(edit, &QLineEdit::textEdited, this, [this, field = field](const QString &text) { m_panel.*field = text; });
    }
    // chart is moved into the lambda, which owns it from then on. session is captured by
    // reference, so it must outlive this box.
    connect(btnTryLevels, &QPushButton::clicked, this, [this, &session, chart = std::move(chart)] {
        guarded(session, [&] {
            // A null from chart means no device is chosen, and Try then does nothing.
            if (const GroupInfo *info = chart())
                m_panel.tryLevels(*info);
        });
    });
    connect(btnSetLevels, &QPushButton::clicked, this, [this, &session] { guarded(session, [this] { m_panel.store(); }); });
    // The panel's changed signal is what refreshes the box after Try, after Set levels, or after
    // the panel moves to another group.
    connect(&m_panel, &AlarmLevelsPanel::changed, this, &AlarmLevelsBox::showPanel);
    // Fills the widgets once from the panel's state at construction.
    showPanel();
}

void AlarmLevelsBox::showPanel()
{
    // Only a text that differs is set, so the cursor of an edit the user is typing in does not
    // jump.
    const auto set = [](QLineEdit *edit, const QString &text) {
        if (edit->text() != text)
            edit->setText(text);
    };
    set(edtAlert, m_panel.alert);
    set(edtAlarm, m_panel.alarm);
    set(edtRateAlert, m_panel.rateAlert);
    set(edtRateAlarm, m_panel.rateAlarm);
    set(edtDeadBand, m_panel.deadBand);
    set(edtCount, m_panel.count);
    set(edtStaleHours, m_panel.staleHours);
    lblLevelsResult->setText(m_panel.result);
    // A problem result is shown in red; any other result clears the style sheet back to the
    // default look.
    lblLevelsResult->setStyleSheet(m_panel.resultIsProblem ? QStringLiteral("QLabel { color: #c00000; }") : QString());
    // The list is rebuilt whole from the panel's tried lines on every refresh.
    lstTriedChanges->clear();
    lstTriedChanges->addItems(m_panel.tried);
    // Group numbers start at 1, so anything below 1 means no group is chosen: both buttons are
    // disabled and the title names no group. Group 3, for example, gives the title "Alarm levels
    // of Group3".
    const bool group = m_panel.group() >= 1;
    btnTryLevels->setEnabled(group);
    btnSetLevels->setEnabled(group);
    setTitle(group ? QStringLiteral("Alarm levels of Group%1").arg(m_panel.group()) : QStringLiteral("Alarm levels"));
}

} // namespace kvl
