/*
 * Holds the simulated logger's file system in memory: folder index 0 is the root and the named
 * folders follow it, each holding a list of files, with no folders below them. resolve turns a
 * backslash path into a folder index and a last name, starting from the root when the path begins
 * with a backslash and from the current folder otherwise, and every folder and file name compares
 * without regard to case. builtIn generates the demo's program, data and info files, and
 * fromHostFolder copies a PC folder and its direct subfolders.
 */
#include "loggersim/loggerfiles.h"

#include "loggersim/demochain.h"

#include <QDateTime>
#include <QDir>
#include <QFile>

namespace loggersim {

namespace {

const QByteArray CrLf = QByteArrayLiteral("\r\n");

// The measurements of the built-in data files: one every ten minutes from a fixed start,
// three channels in each half of a split line, slowly drifting values.
const QDateTime FirstMeasurement(QDate(2008, 5, 12), QTime(0, 0));
constexpr int MeasurementIntervalSecs = 600;
constexpr int ChannelsPerFile = 3;

QByteArray measurementLine(const QString &year, int line, int part, bool chainData)
{
    const QDateTime at = FirstMeasurement.addSecs(qint64(line) * MeasurementIntervalSecs);
    QString text = year + at.toString(QStringLiteral("/MM/dd hh:mm:ss"));
    // With chain data, part 0 carries the 18 chain channels, while part 1 keeps its three
    // generated channels.
    if (chainData && part == 0)
        return text.toLatin1() + demoChainReadings(line) + CrLf;
    for (int c = 0; c < ChannelsPerFile; ++c) {
        // Part 0 holds channels 1-3 and part 1 holds channels 4-6.
        const int channel = part * ChannelsPerFile + c + 1;
        const double value = channel * 1.5 + double((line * 37 + channel * 11) % 200 - 100) / 1000.0;
        text += QLatin1Char(',') + (value >= 0 ? QStringLiteral("+") : QString()) + QString::number(value, 'f', 3);
    }
    return text.toLatin1() + CrLf;
}

QByteArray dataFile(const QString &year, int firstLine, int lines, int part, bool chainData)
{
    QByteArray bytes;
    for (int i = firstLine; i < firstLine + lines; ++i)
        bytes += measurementLine(year, i, part, chainData);
    return bytes;
}

QByteArray textFile(const QList<QByteArray> &lines)
{
    QByteArray bytes;
    // Every line, the last one included, ends with CR LF.
    for (const QByteArray &line : lines)
        bytes += line + CrLf;
    return bytes;
}

} // namespace

LoggerFiles LoggerFiles::builtIn(const QString &logId, const QString &year, int dataLines, bool chainData)
{
    // An empty LogID gives "01", so the data folder becomes "SL01".
    const QString id = logId.isEmpty() ? QStringLiteral("01") : logId;
    LoggerFiles files;
    const QString data = QStringLiteral("SL") + id;
    files.addFolder(data);
    files.addFolder(QStringLiteral("SYS"));
    // An empty folder name puts the file in the root. Its five lines with CR LF come to 62 bytes,
    // listed as "PROG.TXT(62)".
    files.addFile(QString(), QStringLiteral("PROG.TXT"),
                  textFile({";Demo Program", "#R011 D MV 2S;", "#R012 D MV 2S;", "INT 10M;", "END"}));
    const int latest = qMax(1, dataLines / 4);
    for (int part = 0; part < 2; ++part) {
        // Each part has its own file: "CR010.TXT" and "SL011.TXT", for example.
        const QString suffix = QString::number(part) + QStringLiteral(".TXT");
        files.addFile(data, QStringLiteral("CR") + id + suffix, dataFile(year, 0, dataLines, part, chainData));
        files.addFile(data, QStringLiteral("SL") + id + suffix, dataFile(year, dataLines - latest, latest, part, chainData));
    }
    files.addFile(QStringLiteral("SYS"), QStringLiteral("INFO.TXT"),
                  textFile({"Simulated logger", "Channels 6", "Memory 4 MB"}));
    return files;
}

bool LoggerFiles::fromHostFolder(const QString &hostFolder, LoggerFiles *out, QString *error)
{
    const QDir root(hostFolder);
    if (!root.exists()) {
        *error = QStringLiteral("%1: no such folder").arg(hostFolder);
        return false;
    }
    LoggerFiles files;
    const auto addFiles = [&](const QDir &dir, const QString &folder) {
        for (const QFileInfo &info : dir.entryInfoList(QDir::Files, QDir::Name)) {
            QFile f(info.filePath());
            // The first file that cannot be opened stops the copy with its path and reason, and
            // *out is left untouched.
            if (!f.open(QIODevice::ReadOnly)) {
                *error = QStringLiteral("%1: %2").arg(info.filePath(), f.errorString());
                return false;
            }
            files.addFile(folder, info.fileName(), f.readAll());
        }
        return true;
    };
    // Folders are added first because addFile drops files whose folder is not known yet.
    for (const QFileInfo &sub : root.entryInfoList(QDir::Dirs | QDir::NoDotAndDotDot, QDir::Name))
        files.addFolder(sub.fileName());
    if (!addFiles(root, QString()))
        return false;
    // Only the files directly inside each subfolder are copied; deeper folders are skipped.
    for (const QFileInfo &sub : root.entryInfoList(QDir::Dirs | QDir::NoDotAndDotDot, QDir::Name)) {
        if (!addFiles(QDir(sub.filePath()), sub.fileName()))
            return false;
    }
    *out = std::move(files);
    return true;
}

QString LoggerFiles::currentFolder() const
{
    // For example, "\SL01".
    return QStringLiteral("\\") + m_folders[m_current].name;
}

bool LoggerFiles::changeFolder(const QString &path)
{
    int folder = 0;
    QString name;
    if (!resolve(path, &folder, &name))
        return false;
    // ".." always leads to the root, because folders sit only one level deep.
    if (name == u"..") {
        folder = 0;
    } else if (!name.isEmpty() && name != u".") {
        // Folder names resolve only from the root; from a subfolder they fail.
        const int sub = folder == 0 ? findFolder(name) : -1; // folders hold no folders
        if (sub < 0)
            return false;
        folder = sub;
    }
    m_current = folder;
    return true;
}

QList<QByteArray> LoggerFiles::listing() const
{
    // "[.]" and "[..]" head every listing; folders appear only at the root, and files as
    // "NAME(bytes)".
    QList<QByteArray> lines{QByteArrayLiteral("[.]"), QByteArrayLiteral("[..]")};
    if (m_current == 0) {
        for (qsizetype i = 1; i < m_folders.size(); ++i)
            lines << '[' + m_folders[i].name.toLatin1() + ']';
    }
    for (const File &f : m_folders[m_current].files)
        lines << f.name.toLatin1() + '(' + QByteArray::number(f.bytes.size()) + ')';
    return lines;
}

const QByteArray *LoggerFiles::file(const QString &path) const
{
    int folder = 0;
    QString name;
    if (!resolve(path, &folder, &name))
        return nullptr;
    const File *f = findFile(folder, name);
    return f ? &f->bytes : nullptr;
}

bool LoggerFiles::remove(const QString &path)
{
    int folder = 0;
    QString name;
    if (!resolve(path, &folder, &name))
        return false;
    QList<File> &files = m_folders[folder].files;
    for (qsizetype i = 0; i < files.size(); ++i) {
        // Only the first file matching without regard to case is removed.
        if (files[i].name.compare(name, Qt::CaseInsensitive) == 0) {
            files.removeAt(i);
            return true;
        }
    }
    return false;
}

bool LoggerFiles::create(const QString &path)
{
    int folder = 0;
    QString name;
    // A usable file name is needed; "." and ".." are refused.
    if (!resolve(path, &folder, &name) || name.isEmpty() || name == u"." || name == u"..")
        return false;
    // Creating an existing file empties it instead of adding a second one.
    if (File *f = findFile(folder, name))
        f->bytes.clear();
    else
        m_folders[folder].files.append({name, {}});
    return true;
}

bool LoggerFiles::append(const QString &path, const QByteArray &bytes)
{
    int folder = 0;
    QString name;
    if (!resolve(path, &folder, &name))
        return false;
    File *f = findFile(folder, name);
    // Only an existing file can grow, so create must come first.
    if (!f)
        return false;
    f->bytes += bytes;
    return true;
}

void LoggerFiles::addFolder(const QString &name)
{
    // A repeated folder name, in any case, is ignored.
    if (findFolder(name) < 0)
        m_folders.append({name, {}});
}

void LoggerFiles::addFile(const QString &folder, const QString &name, const QByteArray &bytes)
{
    const int index = folder.isEmpty() ? 0 : findFolder(folder);
    // A file for a folder that has not been added is dropped without notice.
    if (index >= 0)
        m_folders[index].files.append({name, bytes});
}

bool LoggerFiles::resolve(const QString &path, int *folder, QString *name) const
{
    const QString p = path.trimmed();
    int f = p.startsWith(u'\\') ? 0 : m_current;
    // SkipEmptyParts collapses doubled backslashes; "\SL01\CR010.TXT" leaves "SL01" to walk and
    // "CR010.TXT" as the name.
    QStringList parts = p.split(u'\\', Qt::SkipEmptyParts);
    // The last part is returned as the name even when it names a folder; it is empty for "" or
    // "\".
    const QString last = parts.isEmpty() ? QString() : parts.takeLast();
    for (const QString &part : parts) {
        if (part == u"..")
            f = 0;
        else if (part == u".")
            continue;
        else if (const int sub = f == 0 ? findFolder(part) : -1; sub > 0)
            f = sub;
        else
            return false;
    }
    *folder = f;
    *name = last;
    return true;
}

int LoggerFiles::findFolder(const QString &name) const
{
    // The search starts at 1, so the root can never be found by name; -1 means the folder is
    // missing.
    for (qsizetype i = 1; i < m_folders.size(); ++i) {
        if (m_folders[i].name.compare(name, Qt::CaseInsensitive) == 0)
            return int(i);
    }
    return -1;
}

LoggerFiles::File *LoggerFiles::findFile(int folder, const QString &name)
{
    for (File &f : m_folders[folder].files) {
        if (f.name.compare(name, Qt::CaseInsensitive) == 0)
            return &f;
    }
    return nullptr;
}

const LoggerFiles::File *LoggerFiles::findFile(int folder, const QString &name) const
{
    // Reuses the non-const search, which changes nothing, so the const_cast writes through no
    // const object.
    return const_cast<LoggerFiles *>(this)->findFile(folder, name);
}

} // namespace loggersim
