/*
 * Reads a file backwards in 64 KiB blocks. BackwardLines prepends each block to a buffer and cuts
 * lines off its end, and lastLineOf uses it to find the last non-blank line without reading the
 * whole file.
 */
#include "app/filetail.h"

#include "app/errorlog.h"

namespace kvl {

namespace {

constexpr qint64 Chunk = 64 * 1024;

// Blank means every byte is 0x20 or below: spaces, tabs and control bytes.
bool isBlankLine(const QByteArray &line)
{
    return std::all_of(line.begin(), line.end(), [](char c) { return static_cast<unsigned char>(c) <= 0x20; });
}

} // namespace

BackwardLines::BackwardLines(QFile &file) : m_file(file), m_pos(file.size()) {}

bool BackwardLines::previous(QByteArray *line)
{
    if (m_done)
        return false;
    for (;;) {
        if (!m_endSeen && !m_buffer.isEmpty()) {
            // The break that ends the file's last line starts no empty line after it.
            if (m_buffer.endsWith('\n'))
                m_buffer.chop(1);
            m_endSeen = true;
        }
        const qsizetype eol = m_buffer.lastIndexOf('\n');
        // A line is complete only once the break before it is in the buffer or the buffer starts
        // at offset 0; until then another block is read.
        if (m_endSeen && (eol >= 0 || m_pos == 0)) {
            *line = m_buffer.mid(eol + 1);
            // Drops the returned line and its break. At the file's start eol is -1, so the buffer
            // empties and m_done ends the walk.
            m_buffer.truncate(qMax<qsizetype>(eol, 0));
            m_done = eol < 0;
            if (line->endsWith('\r'))
                line->chop(1);
            return true;
        }
        if (m_pos == 0) {
            m_done = true; // an empty file
            return false;
        }
        // For a 100 KiB file the first read covers 36 KiB to 100 KiB, and the next covers 0 to 36
        // KiB.
        const qint64 from = qMax<qint64>(0, m_pos - Chunk);
        if (!m_file.seek(from))
            throw PlatformError(QStringLiteral("Cannot read file \"%1\". %2").arg(m_file.fileName(), m_file.errorString()));
        const QByteArray block = m_file.read(m_pos - from);
        if (block.size() != m_pos - from)
            throw PlatformError(QStringLiteral("Cannot read file \"%1\". %2").arg(m_file.fileName(), m_file.errorString()));
        m_buffer.prepend(block);
        m_pos = from;
    }
}

QByteArray lastLineOf(const QString &path)
{
    QFile file(path);
    if (!file.exists())
        return {};
    if (!file.open(QIODevice::ReadOnly))
        throw PlatformError(QStringLiteral("Cannot open file \"%1\". %2").arg(path, file.errorString()));
    BackwardLines lines(file);
    QByteArray line;
    while (lines.previous(&line)) {
        if (!isBlankLine(line))
            return line;
    }
    return {};
}

} // namespace kvl
