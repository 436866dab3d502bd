#pragma once
// Every button and timer handler of the desktop runs inside kvl::guarded: an error that
// the handler does not catch ends the handler, shows in status panel 4 and goes to the
// error log, and never reaches the event loop. A handler whose context is a widget runs
// as its window's: the message boxes and file dialogs it opens belong to that window.

#include "app/errorlog.h"
#include "app/session.h"
#include "desktop/windowplacement.h"

#include <QObject>
#include <QPointer>
#include <QWidget>

namespace kvl {

template <typename Sender, typename Signal, typename Action>
QMetaObject::Connection connectGuarded(Sender *sender, Signal signal, QObject *context,
                                       Session &session, Action action)
{
    QPointer<QWidget> asker = qobject_cast<QWidget *>(context);
    return QObject::connect(sender, signal, context, [&session, action, asker]() mutable {
        const AskingWindow asking(asker);
        guarded(session, action);
    });
}

} // namespace kvl
