#pragma once
// The terminal page's sends. Every one goes through TerminalSendmessage: written to the
// open port as often as the page's count says, with the page's pause after each, the
// replies arriving in the terminal memo. No reply is awaited. With the port closed the
// Send buttons do nothing.

#include <QString>

namespace kvl {

class Session;
class TerminalPageModel;

// Sends text (in the ANSI code page), followed by CR when addCR and LF when addLF,
// ED_SenderCount times (1 when it is no number), waiting Ed_Interval ms (500 when it is
// no number) after each send; LB_SenderCount shows the number of the send going out,
// from 0. The Stop buttons end the repetition before the next send.
void TerminalSendmessage(Session &session, TerminalPageModel &page, const QString &text, bool addCR, bool addLF);

// "Send" of row 1 to 9: the row's text, with CR LF when its "CRLF" box is ticked.
void btnTMLSendClick(Session &session, TerminalPageModel &page, int row);

// "Send" of the logger command builder: TR, MO and MC for the page's LoggerID; TW and
// RESET run the clock set and the reset of the selected device, whatever the LoggerID.
void Button12Click(Session &session, TerminalPageModel &page);

// "Send" of the channel command builder.
void Button11Click(Session &session, TerminalPageModel &page);

// "Send" of the 3DS command builder: nothing without a command or a sensor ID.
void Button13Click(Session &session, TerminalPageModel &page);

} // namespace kvl
