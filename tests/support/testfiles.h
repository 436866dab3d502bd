#pragma once
// The files a test prepares and checks: whole-file reads and writes, and the lines of the
// logs the programs keep (CR LF at the end of each line).

#include <QByteArray>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QStringList>
#include <QTest>

namespace kvl::test {

// The whole file; empty when it cannot be read.
inline QByteArray readFile(const QString &path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

// Writes (or with `mode` Append, appends) `bytes` to `path`, making its folder first. A
// file that cannot be written fails the calling test.
inline void writeFile(const QString &path, const QByteArray &bytes,
                      QIODevice::OpenMode mode = QIODevice::WriteOnly | QIODevice::Truncate)
{
    QDir().mkpath(QFileInfo(path).absolutePath());
    QFile f(path);
    QVERIFY2(f.open(mode), qPrintable(path + QStringLiteral(": ") + f.errorString()));
    QCOMPARE(f.write(bytes), bytes.size());
}

// The lines of a text file whose lines end in CR LF, empty lines left out; none when the
// file cannot be read.
inline QStringList crlfLines(const QString &path)
{
    return QString::fromLatin1(readFile(path)).split(QStringLiteral("\r\n"), Qt::SkipEmptyParts);
}

// The entries of the program's log file (LogFile.Log in the program folder).
inline QStringList programLogLines(const QString &programFolder)
{
    return crlfLines(QDir(programFolder).filePath(QStringLiteral("LogFile.Log")));
}

} // namespace kvl::test
