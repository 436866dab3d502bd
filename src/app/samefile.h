#pragma once
// Whether two paths name one file: both made absolute, "." and ".." taken out, and
// symbolic links followed as far as the paths exist, so that "Data/./CR000.TXT",
// "Data/../Data/CR000.TXT" and a link to the folder all name the same file. Names are
// compared without regard to case where the file system ignores it (Windows, macOS).

#include <QString>

namespace kvl {

// The path absolute and clean, with the links of its existing part resolved.
QString resolvedPath(const QString &path);
bool sameFile(const QString &a, const QString &b);

} // namespace kvl
