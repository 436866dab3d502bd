#pragma once
// Reading a text file back from its end, line by line, so that what is learnt about the
// last lines of a growing file (a data or result file) costs the same however long the
// file has grown.

#include <QByteArray>
#include <QFile>

namespace kvl {

class BackwardLines {
public:
    // The file must be open for reading.
    explicit BackwardLines(QFile &file);

    // The line before the one returned last (the file's last line first), without its
    // CR LF or LF; a file that ends with a line break has no empty last line. False at the
    // file's start. Raises PlatformError when the file cannot be read.
    bool previous(QByteArray *line);

private:
    QFile &m_file;
    qint64 m_pos;        // the file offset where m_buffer starts
    QByteArray m_buffer; // the part of the file read so far that has not been returned
    bool m_endSeen = false; // the file's last byte is in m_buffer (or the file is empty)
    bool m_done = false;
};

// The last line of a text file that is not blank; empty when the file is missing, empty
// or blank. Raises PlatformError when the file exists and cannot be read.
QByteArray lastLineOf(const QString &path);

} // namespace kvl
