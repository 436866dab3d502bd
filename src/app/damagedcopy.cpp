/*
 * Keeps a damaged file by copying it to the first free ".bad" name, or reuses an earlier kept copy
 * whose bytes match, so the same damage is kept once.
 */
#include "app/damagedcopy.h"

#include <QFile>
#include <QFileInfo>

namespace kvl {

QString keepDamagedCopy(const QString &path)
{
    QFile damaged(path);
    const bool readable = damaged.open(QIODevice::ReadOnly);
    const QByteArray content = readable ? damaged.readAll() : QByteArray();
    damaged.close();
    QString target = path + QStringLiteral(".bad");
    for (int n = 1; QFileInfo::exists(target); ++n) {
        QFile kept(target);
        // The size check skips reading copies that cannot match. An unreadable original matches
        // nothing, so with ".bad" and ".bad1" present and different the copy goes to ".bad2".
        if (readable && kept.size() == content.size() && kept.open(QIODevice::ReadOnly) && kept.readAll() == content)
            return QFileInfo(target).fileName();
        target = path + QStringLiteral(".bad%1").arg(n);
    }
    return QFile::copy(path, target) ? QFileInfo(target).fileName() : QString();
}

} // namespace kvl
