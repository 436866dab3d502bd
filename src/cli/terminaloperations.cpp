// The terminal page's free send: the text in a send row with "CRLF" ticked and the page's
// send count of 1, through the same send as the page's "Send" button. No reply is awaited;
// replies arrive during the page's pause after the send (--rx prints them).

#include "cli/clisession.h"
#include "cli/operations.h"
#include "terminal/terminalpagemodel.h"
#include "terminal/terminalsend.h"

namespace kvl::cli {

namespace {

Outcome sendText(CliSession &cli, const QStringList &args)
{
    if (!cli.port.isOpen()) {
        cli.note(QStringLiteral("send: the port is not open (connect first), nothing sent"));
        return std::nullopt;
    }
    // The page as it starts: count 1, interval 500, every "CRLF" ticked.
    TerminalPageModel page;
    page.userSetText(TerminalPageModel::edtSend1, args[0]);
    btnTMLSendClick(cli.session, page, 1);
    return std::nullopt;
}

} // namespace

void addTerminalOperations(OperationTable &table)
{
    table.add({QStringLiteral("send"), {QStringLiteral("TEXT")},
               QStringLiteral("the terminal page's Send: TEXT with CR LF, once, then the page's 500 ms pause"),
               sendText, {}});
}

} // namespace kvl::cli
