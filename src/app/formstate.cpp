/*
 * Keeps each control's text, check mark, enabled flag and items, and emits controlChanged only
 * when a setter changes a value, so setting the same value twice signals once.
 */
#include "app/formstate.h"

namespace kvl {

FormState::FormState(int controlCount, QObject *parent) : QObject(parent), m_controls(size_t(controlCount)) {}

void FormState::setText(int control, const QString &text)
{
    // at() throws std::out_of_range for a control number outside 0 to controlCount() - 1. Every
    // setter and getter indexes the same way.
    State &s = m_controls.at(size_t(control));
    if (s.text == text)
        return;
    s.text = text;
    emit controlChanged(control);
}

void FormState::setChecked(int control, bool on)
{
    State &s = m_controls.at(size_t(control));
    if (s.checked == on)
        return;
    s.checked = on;
    emit controlChanged(control);
}

void FormState::setEnabled(int control, bool on)
{
    State &s = m_controls.at(size_t(control));
    if (s.enabled == on)
        return;
    s.enabled = on;
    emit controlChanged(control);
}

void FormState::setItems(int control, const QStringList &items)
{
    State &s = m_controls.at(size_t(control));
    if (s.items == items)
        return;
    s.items = items;
    emit controlChanged(control);
}

} // namespace kvl
