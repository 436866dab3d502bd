#pragma once
// Shows a core form state in widgets and hands the user's gestures back to it: a combo
// box, line edit or label shows the control's text (a combo its items too), a check box
// or radio button its check mark, every widget its enabled flag. Only the user's own
// gestures go back (typing, choosing, clicking); programmatic changes are never echoed.

#include <QObject>

#include <functional>
#include <map>

class QWidget;

namespace kvl {

class FormState;
class Session;

class FormBinder : public QObject {
    Q_OBJECT
public:
    using TextEdit = std::function<void(int control, const QString &text)>;
    using CheckEdit = std::function<void(int control, bool on)>;

    // The edits run inside the error handler (kvl::guarded).
    FormBinder(FormState &state, Session &session, TextEdit onText, CheckEdit onCheck, QObject *parent = nullptr);

    // Binds a control to its widget and shows the control's state in it.
    void bind(int control, QWidget *widget);
    QWidget *widget(int control) const;

private:
    void show(int control);
    void userText(int control, const QString &text);
    void userChecked(int control, bool on);

    FormState &m_state;
    Session &m_session;
    TextEdit m_onText;
    CheckEdit m_onCheck;
    std::map<int, QWidget *> m_widgets;
    int m_typing = -1; // the control the user is typing into: its widget is not rewritten
};

} // namespace kvl
