/*
 * Resolves paths for comparison. The existing prefix goes through canonicalFilePath to follow
 * links, the missing tail is appended as written, and sameFile compares the two results with the
 * platform's case rule.
 */
#include "app/samefile.h"

#include <QDir>
#include <QFileInfo>
#include <QStringList>

namespace kvl {

QString resolvedPath(const QString &path)
{
    QString existing = QDir::cleanPath(QFileInfo(path).absoluteFilePath());
    // The part that does not exist yet is kept as written; the rest is resolved.
    QStringList missing;
    // If only "/data" exists, "/data/new/CR000.TXT" walks up twice and keeps "new" and "CR000.TXT"
    // to append after resolving.
    while (!QFileInfo::exists(existing)) {
        const QFileInfo info(existing);
        const QString parent = info.path();
        // At a root that does not exist, the path is only cleaned, not resolved.
        if (parent == existing)
            return QDir::cleanPath(path);
        missing.prepend(info.fileName());
        existing = parent;
    }
    QString resolved = QFileInfo(existing).canonicalFilePath();
    // canonicalFilePath returns an empty string when it fails; the absolute path stands then.
    if (resolved.isEmpty())
        resolved = existing;
    for (const QString &part : std::as_const(missing))
        resolved = QDir::cleanPath(resolved + u'/' + part);
    return resolved;
}

bool sameFile(const QString &a, const QString &b)
{
#if defined(Q_OS_WIN) || defined(Q_OS_MACOS)
    constexpr Qt::CaseSensitivity cs = Qt::CaseInsensitive;
#else
    constexpr Qt::CaseSensitivity cs = Qt::CaseSensitive;
#endif
    return resolvedPath(a).compare(resolvedPath(b), cs) == 0;
}

} // namespace kvl
