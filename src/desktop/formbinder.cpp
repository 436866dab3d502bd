/*
 * Binds numbered controls of a FormState to widgets, shows each control's state in its widget and
 * passes the user's edits to the text and check callbacks. A user gesture goes from a widget
 * signal to userText or userChecked, then runs the callback inside guarded, then show reads the
 * state back into the widget. Every controlChanged from the state also goes through show, which
 * ignores controls with no widget. m_typing marks the control being typed into, so its text is not
 * rewritten under the cursor while its edit runs.
 */
#include "desktop/formbinder.h"

#include "app/errorlog.h"
#include "app/formstate.h"

#include <QAbstractButton>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QScopedValueRollback>

namespace kvl {

FormBinder::FormBinder(FormState &state, Session &session, TextEdit onText, CheckEdit onCheck, QObject *parent)
    : QObject(parent), m_state(state), m_session(session), m_onText(std::move(onText)), m_onCheck(std::move(onCheck))
{
    // The state's change signal redraws that one control; unbound controls fall through the null
    // check in show.
    connect(&m_state, &FormState::controlChanged, this, &FormBinder::show);
}

QWidget *FormBinder::widget(int control) const
{
    const auto found = m_widgets.find(control);
    return found == m_widgets.end() ? nullptr : found->second;
}

void FormBinder::bind(int control, QWidget *w)
{
    m_widgets[control] = w;
    if (auto *list = qobject_cast<QComboBox *>(w)) {
        // textEdited comes only from typing, not from setEditText in show, so programmatic text is
        // never sent back.
        if (list->isEditable())
            connect(list->lineEdit(), &QLineEdit::textEdited, this,
                    [this, control](const QString &text) { userText(control, text); });
        connect(list, &QComboBox::textActivated, this, [this, control](const QString &text) { userText(control, text); });
    } else if (auto *edit = qobject_cast<QLineEdit *>(w)) {
        connect(edit, &QLineEdit::textEdited, this, [this, control](const QString &text) { userText(control, text); });
    } else if (auto *button = qobject_cast<QAbstractButton *>(w); button && button->isCheckable()) {
        // clicked comes from the user, not from setChecked in show, so redrawing a check box does
        // not call the check callback.
        connect(button, &QAbstractButton::clicked, this, [this, control](bool on) { userChecked(control, on); });
    }
    show(control);
}

void FormBinder::userText(int control, const QString &text)
{
    {
        // While the edit runs, show skips rewriting this control's text; the rollback restores the
        // previous value when the block ends, even if the edit throws.
        const QScopedValueRollback<int> typing(m_typing, control);
        guarded(m_session, [&] { m_onText(control, text); });
    }
    // The state may have kept another text (a disabled control refuses): show what it holds.
    show(control);
}

void FormBinder::userChecked(int control, bool on)
{
    guarded(m_session, [&] { m_onCheck(control, on); });
    show(control);
}

void FormBinder::show(int control)
{
    QWidget *w = widget(control);
    if (!w)
        return;
    w->setEnabled(m_state.isEnabled(control));
    const QString text = m_state.text(control);
    if (auto *button = qobject_cast<QAbstractButton *>(w); button && button->isCheckable()) {
        button->setChecked(m_state.checked(control));
    } else if (auto *list = qobject_cast<QComboBox *>(w)) {
        const QStringList items = m_state.items(control);
        QStringList shown;
        for (int k = 0; k < list->count(); ++k)
            shown << list->itemText(k);
        // Items are rebuilt only when they differ, so a redraw keeps the open list and selection;
        // -1 clears the choice until the text is matched below.
        if (shown != items) {
            const QSignalBlocker quiet(list);
            list->clear();
            list->addItems(items);
            list->setCurrentIndex(-1);
        }
        // With items {A, B} and text B, findText gives 1; if the current index is already 1
        // nothing is set. Text not in the list gives index -1 and, when editable, the text is put
        // in the edit.
        if (control != m_typing && (list->currentText() != text || list->currentIndex() != list->findText(text))) {
            const QSignalBlocker quiet(list);
            list->setCurrentIndex(list->findText(text));
            if (list->isEditable())
                list->setEditText(text);
        }
    } else if (auto *edit = qobject_cast<QLineEdit *>(w)) {
        // Skipping equal text keeps the cursor position.
        if (control != m_typing && edit->text() != text)
            edit->setText(text);
    } else if (auto *label = qobject_cast<QLabel *>(w)) {
        label->setText(text);
    }
}

} // namespace kvl
