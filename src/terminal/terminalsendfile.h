#pragma once
// "TerminalSendMessage.TXT" in the program folder: the nine send rows of the terminal
// page, one line each in the ANSI code page, each line ended by CR LF.

#include <QString>

namespace kvl {

class Session;
class TerminalPageModel;

QString terminalSendFilePath(const Session &session);

// Writes the nine rows, replacing the file as a whole (a failed write leaves the old file).
// A file that cannot be written raises PlatformError.
void SaveTerminal(const Session &session, const TerminalPageModel &page);

// Reads the file into the nine rows when it exists; a row whose line is missing becomes
// empty. No file: the rows stay as they are. An unreadable file raises PlatformError.
void OpenTerminal(const Session &session, TerminalPageModel &page);

} // namespace kvl
