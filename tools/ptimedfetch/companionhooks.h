#pragma once
// What the companion keeps of what a window would show during one attempt, to say in its
// log line why the attempt failed or where the data went: the last message box and the
// save notes of status panel 4. Questions are answered No; file dialogs cancel.

#include "app/uihooks.h"

#include <QString>
#include <QStringList>

namespace ptimedfetch {

class CompanionHooks final : public kvl::StatusPanels, public kvl::Dialogs {
public:
    void setStatus(int panel, const QString &text) override
    {
        if (panel == 4 && text.startsWith(QStringLiteral("The File Saved to ")))
            saved << text;
    }
    void information(const QString &text) override { lastMessage = text; }
    bool question(const QString &) override { return false; }
    QString pickFolder(const QString &, const QString &) override { return {}; }
    QString openFileName(const QString &, const QString &) override { return {}; }
    QString saveFileName(const QString &, const QString &, const QString &) override { return {}; }

    void reset()
    {
        lastMessage.clear();
        saved.clear();
    }

    QString lastMessage; // the last message box of the attempt
    QStringList saved;   // "The File Saved to PATH -TIME", one per save file written
};

} // namespace ptimedfetch
