/*
 * Saves and loads the terminal page's nine send rows as a text file in the session's program
 * folder, encoded through AnsiCodec. SaveTerminal writes sendLines with a CR LF after each line
 * through QSaveFile; OpenTerminal reads the whole file back and hands the split lines to
 * setSendLines.
 */
#include "terminal/terminalsendfile.h"

#include "app/errorlog.h"
#include "app/session.h"
#include "app/textcodec.h"
#include "terminal/terminalpagemodel.h"

#include <QDir>
#include <QFile>
#include <QSaveFile>

namespace kvl {

QString terminalSendFilePath(const Session &session)
{
    return QDir(session.ProgramFolder).filePath(QStringLiteral("TerminalSendMessage.TXT"));
}

void SaveTerminal(const Session &session, const TerminalPageModel &page)
{
    QByteArray bytes;
    // Every row is written, an empty one too, so each row keeps its position on reload.
    for (const QString &line : page.sendLines())
        bytes += AnsiCodec::instance().encode(line) + "\r\n";
    const QString path = terminalSendFilePath(session);
    QSaveFile file(path);
    // commit is reached only after open and a full-length write succeed; the message carries the
    // error of whichever step failed.
    if (!file.open(QIODevice::WriteOnly) || file.write(bytes) != bytes.size() || !file.commit())
        throw PlatformError(QStringLiteral("Cannot create file \"%1\". %2").arg(path, file.errorString()));
}

void OpenTerminal(const Session &session, TerminalPageModel &page)
{
    const QString path = terminalSendFilePath(session);
    QFile file(path);
    if (!file.exists())
        return;
    if (!file.open(QIODevice::ReadOnly))
        throw PlatformError(QStringLiteral("Cannot open file \"%1\". %2").arg(path, file.errorString()));
    // Lines end with CR LF; a lone LF or CR ends one too.
    QString text = AnsiCodec::instance().decode(file.readAll());
    // CR LF is folded first so that it gives one break rather than two. The CR LF that ends the
    // last line leaves an empty item after the ninth line.
    text.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    text.replace(u'\r', u'\n');
    page.setSendLines(text.split(u'\n'));
}

} // namespace kvl
