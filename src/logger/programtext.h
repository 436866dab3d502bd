#pragma once
// The program memo's text as the program's lines, the same for the window's memo and for a
// program file the console loads: one line per memo line, a final line break adds no empty
// line ("END" followed by Enter is still the last line), and empty lines inside the
// program stay (each is sent as its own line).

#include <QString>
#include <QStringList>

namespace kvl {

// CR LF, LF, CR and the text editor's paragraph and line separators each end a line. An
// empty text is no line.
QStringList programLines(const QString &text);

} // namespace kvl
