#pragma once
// What the companion keeps of what a window would show during one attempt, to say in its
// log line why the attempt failed or where the data went: the last message box, the save
// notes of status panel 4 and a modem's report there that the call dropped. Questions are answered No; file dialogs cancel.

#include "app/uihooks.h"

#include <QString>
#include <QStringList>

namespace ptimedfetch {

class CompanionHooks final : public kvl::StatusPanels, public kvl::Dialogs {
public:
    void setStatus(int panel, const QString &text) override
    {
        if (panel != 4)
            return;
        if (text.startsWith(QStringLiteral("The File Saved to ")))
            saved << text;
        // A modem's report that the call dropped ("NO CARRIER"), as panel 4 shows it.
        if (text.contains(QStringLiteral("CARRIER"), Qt::CaseInsensitive))
            carrierLine = text;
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
        carrierLine.clear();
    }

    QString lastMessage; // the last message box of the attempt
    QStringList saved;   // "The File Saved to PATH -TIME", one per save file written
    QString carrierLine; // the last received line that reported the carrier lost
};

} // namespace ptimedfetch
