#pragma once
// The state of a window's or page's controls, kept in the core so that the widgets only
// show and edit it and the console and the tests run the same handlers on the same state:
// the text, check mark, enabled flag and list items of each control, addressed by the
// owner's control number.

#include <QObject>
#include <QStringList>

#include <vector>

namespace kvl {

class FormState : public QObject {
    Q_OBJECT
public:
    explicit FormState(int controlCount, QObject *parent = nullptr);

    int controlCount() const { return int(m_controls.size()); }

    QString text(int control) const { return m_controls.at(size_t(control)).text; }
    bool checked(int control) const { return m_controls.at(size_t(control)).checked; }
    bool isEnabled(int control) const { return m_controls.at(size_t(control)).enabled; }
    QStringList items(int control) const { return m_controls.at(size_t(control)).items; }

    // Programmatic changes; each emits controlChanged when something changed.
    void setText(int control, const QString &text);
    void setChecked(int control, bool on);
    void setEnabled(int control, bool on);
    void setItems(int control, const QStringList &items);

signals:
    void controlChanged(int control);

private:
    struct State {
        QString text;
        bool checked = false;
        bool enabled = true;
        QStringList items;
    };
    std::vector<State> m_controls;
};

} // namespace kvl
