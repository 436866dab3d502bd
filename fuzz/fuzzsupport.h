#pragma once
// What the fuzz targets share: the input as bytes or lines, a scratch program folder for
// readers that take a file, and the rule that a reader may refuse its input only through
// the program's own error (PlatformError); anything else is a finding.

#include "app/errorlog.h"

#include <QByteArray>
#include <QDir>
#include <QFile>
#include <QString>
#include <QStringList>
#include <QRegularExpression>
#include <QTemporaryDir>

#include <cstddef>
#include <cstdint>

namespace kvlfuzz {

inline QByteArray bytes(const uint8_t *data, size_t size)
{
    return QByteArray(reinterpret_cast<const char *>(data), static_cast<qsizetype>(size));
}

// Lines of the input read as Latin-1, split at CR and LF as the receive side does.
inline QStringList lines(const uint8_t *data, size_t size)
{
    return QString::fromLatin1(bytes(data, size)).split(QRegularExpression(QStringLiteral("[\r\n]")));
}

// One scratch folder for the whole run, so each input costs a file write, not a folder.
inline const QString &scratchFolder()
{
    static QTemporaryDir dir;
    static const QString path = dir.path();
    return path;
}

// Writes the input as the named file in the scratch folder and returns its path.
inline QString writeScratchFile(const QString &name, const uint8_t *data, size_t size)
{
    const QString path = QDir(scratchFolder()).filePath(name);
    QFile file(path);
    if (file.open(QIODevice::WriteOnly | QIODevice::Truncate))
        file.write(bytes(data, size));
    return path;
}

// Runs a reader; its own refusal of the input is the expected outcome for bad input.
template <typename Reader>
void expectingOwnErrorsOnly(Reader &&reader)
{
    try {
        reader();
    } catch (const kvl::PlatformError &) {
    }
}

} // namespace kvlfuzz
