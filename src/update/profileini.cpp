/*
 * Keeps an INI file as its list of lines and answers lookups by scanning them, so that a write
 * changes only the lines it touches. load decodes the bytes (UTF-8 after a byte-order mark, the
 * ANSI code page otherwise) and fromText splits them into lines. sectionLine, sectionEnd and
 * keyLine locate a header, the end of its section and a key inside it; value, setValue and
 * removeKey are built on those three. text and save join the lines back with CR LF.
 */
#include "update/profileini.h"

#include "app/errorlog.h"
#include "app/programfolder.h"
#include "app/textcodec.h"

#include <QDir>
#include <QFile>
#include <QSaveFile>

namespace kvl {

namespace {

// Returns the name between '[' and the first ']', trimmed; for example, "  [ File1 ] ;x" gives
// "File1". It is empty for a line that is no header.
QString headerName(const QString &line)
{
    const QString t = line.trimmed();
    if (!t.startsWith(QLatin1Char('[')))
        return {};
    const qsizetype close = t.indexOf(QLatin1Char(']'));
    if (close < 0)
        return {};
    return t.mid(1, close - 1).trimmed();
}

// After trimming, a header needs only a leading '[' and some ']'; "[File1" with no close is an
// ordinary line.
bool isHeader(const QString &line)
{
    const QString t = line.trimmed();
    return t.startsWith(QLatin1Char('[')) && t.contains(QLatin1Char(']'));
}

bool sameName(const QString &a, const QString &b) { return a.compare(b, Qt::CaseInsensitive) == 0; }

} // namespace

ProfileIni ProfileIni::fromText(const QString &text)
{
    ProfileIni ini;
    QString body = text;
    // A byte-order mark left at the start would stick to the first line and hide its header.
    if (body.startsWith(QChar(0xFEFF)))
        body.remove(0, 1);
    ini.m_lines = body.split(QLatin1Char('\n'));
    for (QString &line : ini.m_lines) {
        if (line.endsWith(QLatin1Char('\r')))
            line.chop(1);
    }
    // Trailing empty lines are dropped; otherwise the empty item after the final newline would
    // become an extra CR LF on every load and save.
    while (!ini.m_lines.isEmpty() && ini.m_lines.constLast().isEmpty())
        ini.m_lines.removeLast();
    return ini;
}

ProfileIni ProfileIni::load(const QString &path)
{
    QFile file(path);
    // A missing or unreadable file gives an empty ini, which setValue and save can still build on.
    if (!file.open(QIODevice::ReadOnly))
        return {};
    QByteArray bytes = file.readAll();
    if (bytes.startsWith("\xEF\xBB\xBF"))
        return fromText(QString::fromUtf8(bytes.mid(3)));
    return fromText(AnsiCodec::instance().decode(bytes));
}

int ProfileIni::sectionLine(const QString &section) const
{
    for (int i = 0; i < m_lines.size(); ++i) {
        // The first matching header wins, so a later section of the same name is never reached.
        if (isHeader(m_lines.at(i)) && sameName(headerName(m_lines.at(i)), section.trimmed()))
            return i;
    }
    return -1;
}

int ProfileIni::sectionEnd(int header) const
{
    int i = header + 1;
    // A section runs up to the next header or the end of the file, including its trailing blank
    // and comment lines.
    while (i < m_lines.size() && !isHeader(m_lines.at(i)))
        ++i;
    return i;
}

int ProfileIni::keyLine(int header, const QString &key) const
{
    const int end = sectionEnd(header);
    for (int i = header + 1; i < end; ++i) {
        const QString &line = m_lines.at(i);
        const qsizetype eq = line.indexOf(QLatin1Char('='));
        // Lines without '=' and lines starting with ';' are skipped. The key is whatever comes
        // before the first '=', so "a=b=c" has the key "a".
        if (eq < 0 || line.trimmed().startsWith(QLatin1Char(';')))
            continue;
        if (sameName(line.left(eq).trimmed(), key.trimmed()))
            return i;
    }
    return -1;
}

QString ProfileIni::value(const QString &section, const QString &key, const QString &defaultValue) const
{
    const int header = sectionLine(section);
    if (header < 0)
        return defaultValue;
    const int line = keyLine(header, key);
    if (line < 0)
        return defaultValue;
    const QString &text = m_lines.at(line);
    // Everything after the first '=' is the value. One matching pair of enclosing quotes is
    // stripped: ' "x y" ' gives x y, while "x' keeps both quotes.
    QString v = text.mid(text.indexOf(QLatin1Char('=')) + 1).trimmed();
    if (v.size() >= 2 && (v.front() == QLatin1Char('"') || v.front() == QLatin1Char('\''))
        && v.back() == v.front())
        v = v.mid(1, v.size() - 2);
    return v;
}

void ProfileIni::setValue(const QString &section, const QString &key, const QString &value)
{
    // The value is written exactly as given: it is not trimmed and not quoted.
    const QString entry = key.trimmed() + QLatin1Char('=') + value;
    int header = sectionLine(section);
    if (header < 0) {
        // A missing section is appended at the end of the file, followed by its key.
        m_lines << QLatin1Char('[') + section.trimmed() + QLatin1Char(']') << entry;
        return;
    }
    if (const int line = keyLine(header, key); line >= 0) {
        m_lines[line] = entry;
        return;
    }
    // After the section's last non-blank line, so a blank line before the next section stays.
    int at = sectionEnd(header);
    // For example, with the header at 0, a key at 1, a blank at 2 and the next header at 3:
    // sectionEnd gives 3, the blank line moves at back to 2, and the entry is inserted at 2.
    while (at > header + 1 && m_lines.at(at - 1).trimmed().isEmpty())
        --at;
    m_lines.insert(at, entry);
}

void ProfileIni::removeKey(const QString &section, const QString &key)
{
    const int header = sectionLine(section);
    if (header < 0)
        return;
    if (const int line = keyLine(header, key); line >= 0)
        m_lines.removeAt(line);
}

QString ProfileIni::text() const
{
    QString out;
    for (const QString &line : m_lines)
        out += line + QStringLiteral("\r\n");
    return out;
}

void ProfileIni::save(const QString &path) const
{
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly))
        throw PlatformError(QStringLiteral("Cannot create file \"%1\". %2").arg(path, file.errorString()));
    const QByteArray bytes = AnsiCodec::instance().encode(text());
    if (file.write(bytes) != bytes.size() || !file.commit())
        throw PlatformError(QStringLiteral("Cannot write file \"%1\". %2").arg(path, file.errorString()));
}

QString fileInFolder(const QString &folder, const QString &name)
{
    // Hidden files are listed too; the first entry whose name matches without regard to case is
    // returned.
    const QStringList entries = QDir(folder).entryList(QDir::Files | QDir::Hidden);
    for (const QString &entry : entries) {
        if (sameName(entry, name))
            return joinPath(folder, entry);
    }
    return joinPath(folder, name);
}

} // namespace kvl
