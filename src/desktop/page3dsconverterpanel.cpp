/*
 * Builds the converter panel's controls inside the given group box and keeps them in step with a
 * ConverterPanelModel in both directions. The user's typing, combo choice and group ticks are
 * written into the model. The model's textChanged, groupsChanged and sendEnabledChanged signals
 * are shown back in the widgets. The m_syncing flag is raised around every write in either
 * direction, so a change made by one side is not echoed back to it. The Send and Edit buttons run
 * the core's operations through connectGuarded with the session.
 */
#include "desktop/page3dsconverterpanel.h"

#include "app/session.h"
#include "converter/converterparams.h"
#include "desktop/guardedconnect.h"

#include <QComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QScopedValueRollback>

namespace kvl {

using F = ConverterPanelModel::Field;

ConverterPanelView::ConverterPanelView(Session &session, ConverterPanelModel &model, QGroupBox *box)
    : QObject(box), m_session(session), m_model(model)
{
    box->setTitle(QStringLiteral("3DS-Convertor Info"));
    auto *grid = new QGridLayout(box);
    grid->setContentsMargins(6, 8, 6, 6);
    grid->setHorizontalSpacing(4);
    grid->setVerticalSpacing(4);

    // Every Send button starts disabled; showSendEnabled, called at the end of the constructor,
    // sets them all from the model.
    const auto send = [box](const char *name) {
        auto *button = new QPushButton(QStringLiteral("Send"), box);
        button->setObjectName(QString::fromLatin1(name));
        button->setFixedWidth(44);
        button->setEnabled(false);
        return button;
    };
    // Each line edit takes the field's own object name from the model, so the widget and the field
    // share one name.
    const auto edit = [box](F field) {
        auto *line = new QLineEdit(box);
        line->setObjectName(ConverterPanelModel::fieldName(field));
        return line;
    };
    edt233Baudrate = edit(F::edt233Baudrate);
    edtAutoInterval = edit(F::edtAutoInterval);
    edtCANSpeed = edit(F::edtCANSpeed);
    edtAutoMeasureInt = edit(F::edtAutoMeasureInt);
    cbbAutoMeasure = new QComboBox(box);
    cbbAutoMeasure->setObjectName(QStringLiteral("cbbAutoMeasure"));
    cbbAutoMeasure->addItems(ConverterPanelModel::autoMeasureItems());
    // Index -1 leaves the combo with nothing chosen until showText selects the model's text.
    cbbAutoMeasure->setCurrentIndex(-1);
    btn232BaudrateApply = send("btn232BaudrateApply");
    btn232IntApply = send("btn232IntApply");
    btnCANSpeedApply = send("btnCANSpeedApply");
    btnCANAutoMeasureApply = send("btnCANAutoMeasureApply");
    btnCANAutoMeasureINTApply = send("btnCANAutoMeasureINTApply");
    // m_edits is indexed by Field value, so the order here must follow the Field enumeration. The
    // cbbAutoMeasure slot is null because that field is a combo, and every user of m_edits has to
    // skip or special-case it.
    m_edits = {edt233Baudrate, edtAutoInterval, edtCANSpeed, nullptr, edtAutoMeasureInt};

    const std::array<QWidget *, ConverterPanelModel::FieldCount> inputs{edt233Baudrate, edtAutoInterval, edtCANSpeed,
                                                                        cbbAutoMeasure, edtAutoMeasureInt};
    const std::array<QPushButton *, ConverterPanelModel::FieldCount> sends{
        btn232BaudrateApply, btn232IntApply, btnCANSpeedApply, btnCANAutoMeasureApply, btnCANAutoMeasureINTApply};
    // Each field takes two grid rows: its caption spans both columns at row 2f, and its input and
    // Send button sit at row 2f + 1. For example, f = 2 gives the caption at row 4 and the edit at
    // row 5.
    for (int f = 0; f < ConverterPanelModel::FieldCount; ++f) {
        auto *caption = new QLabel(ConverterPanelModel::caption(F(f)), box);
        grid->addWidget(caption, 2 * f, 0, 1, 2);
        grid->addWidget(inputs[size_t(f)], 2 * f + 1, 0);
        grid->addWidget(sends[size_t(f)], 2 * f + 1, 1);
        connectGuarded(sends[size_t(f)], &QPushButton::clicked, this, m_session,
                       [this, f] { sendConverterParameter(m_session, m_model, F(f)); });
        if (QLineEdit *line = m_edits[size_t(f)]) {
            // textEdited fires only for the user's typing, not for setText. Raising m_syncing
            // makes the model's resulting textChanged skip showText, so the text being typed is
            // not rewritten under the cursor.
            connect(line, &QLineEdit::textEdited, this, [this, f](const QString &text) {
                QScopedValueRollback<bool> syncing(m_syncing, true);
                m_model.setText(F(f), text);
            });
        }
    }
    // currentTextChanged also fires when showText sets the index, so the m_syncing check stops the
    // model's own text from being written back into it.
    connect(cbbAutoMeasure, &QComboBox::currentTextChanged, this, [this](const QString &text) {
        if (m_syncing)
            return;
        QScopedValueRollback<bool> syncing(m_syncing, true);
        m_model.setText(F::cbbAutoMeasure, text);
    });

    btn3DSConvEditMode = new QPushButton(QStringLiteral("Edit"), box);
    btn3DSConvEditMode->setObjectName(QStringLiteral("btn3DSConvEditMode"));
    // The Edit button goes on the first row below all the field rows.
    grid->addWidget(btn3DSConvEditMode, 2 * ConverterPanelModel::FieldCount, 0, 1, 2);
    connectGuarded(btn3DSConvEditMode, &QPushButton::clicked, this, m_session,
                   [this] { btn3DSConvEditModeClick(m_session, m_model); });

    lbeFirmware = new QLabel(QStringLiteral("Firmware Version"), box);
    lbeFirmwareVersion = new QLabel(QStringLiteral("1.0.1"), box);
    lbeFirmwareVersion->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    grid->addWidget(lbeFirmware, 2 * ConverterPanelModel::FieldCount + 1, 0);
    grid->addWidget(lbeFirmwareVersion, 2 * ConverterPanelModel::FieldCount + 1, 1);

    clbUseGroup = new QListWidget(box);
    clbUseGroup->setObjectName(QStringLiteral("clbUseGroup"));
    grid->addWidget(clbUseGroup, 2 * ConverterPanelModel::FieldCount + 2, 0, 1, 2);
    // The group list's row takes all spare height, so the list grows with the box.
    grid->setRowStretch(2 * ConverterPanelModel::FieldCount + 2, 1);
    // itemChanged also fires while showGroups creates items and sets their check states; m_syncing
    // filters those out. The item's row is passed to the model as the group index.
    connect(clbUseGroup, &QListWidget::itemChanged, this, [this](QListWidgetItem *item) {
        if (m_syncing)
            return;
        QScopedValueRollback<bool> syncing(m_syncing, true);
        m_model.setGroupChecked(clbUseGroup->row(item), item->checkState() == Qt::Checked);
    });

    connect(&m_model, &ConverterPanelModel::textChanged, this, &ConverterPanelView::showText);
    connect(&m_model, &ConverterPanelModel::groupsChanged, this, &ConverterPanelView::showGroups);
    connect(&m_model, &ConverterPanelModel::sendEnabledChanged, this, &ConverterPanelView::showSendEnabled);
    // The model's signals report only later changes, so every field, the group list and the Send
    // state are shown once here.
    for (int f = 0; f < ConverterPanelModel::FieldCount; ++f)
        showText(F(f));
    showGroups();
    showSendEnabled();
}

void ConverterPanelView::showText(ConverterPanelModel::Field field)
{
    // Skipped while a user edit is being pushed into the model, so the widget the user is editing
    // is left alone.
    if (m_syncing)
        return;
    QScopedValueRollback<bool> syncing(m_syncing, true);
    // findText returns -1 for a text not in the list, which clears the combo's selection.
    if (field == F::cbbAutoMeasure)
        cbbAutoMeasure->setCurrentIndex(cbbAutoMeasure->findText(m_model.text(field)));
    else if (QLineEdit *line = m_edits[size_t(field)]; line->text() != m_model.text(field))
        line->setText(m_model.text(field));
}

void ConverterPanelView::showGroups()
{
    if (m_syncing)
        return;
    QScopedValueRollback<bool> syncing(m_syncing, true);
    // The list is rebuilt from scratch each time; the rows follow the order of the model's
    // groupItems.
    clbUseGroup->clear();
    for (const ConverterPanelModel::GroupItem &group : m_model.groupItems()) {
        auto *item = new QListWidgetItem(group.text, clbUseGroup);
        item->setFlags(item->flags() | Qt::ItemIsUserCheckable);
        item->setCheckState(group.checked ? Qt::Checked : Qt::Unchecked);
    }
}

void ConverterPanelView::showSendEnabled()
{
    // All five Send buttons share the model's single sendEnabled flag. No m_syncing guard is
    // needed here because nothing is written back to the model.
    for (QPushButton *b : {btn232BaudrateApply, btn232IntApply, btnCANSpeedApply, btnCANAutoMeasureApply,
                           btnCANAutoMeasureINTApply})
        b->setEnabled(m_model.sendEnabled());
}

} // namespace kvl
