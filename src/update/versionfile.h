#pragma once
// The version files: "Version.ini" describes the installed programs and carries the address
// of the published description, "Version_new.ini" is that description once downloaded.
// Sections "NewVerDownAddr" (key "Addr") and "File1" to "File3" (keys "FileName",
// "FileVer", "FileAddr"); addresses are stored scrambled. Versions are opaque texts,
// compared for equality only.
//
// A file section may also carry "FileSHA256", the SHA-256 of the published file in
// hexadecimal: the updater then replaces the file only with a download that matches it.
// Readers that do not know the key pass over it.

#include <QString>

#include <array>

namespace kvl {

struct VersionEntry {
    QString FileName;
    QString FileVer;
    QString FileAddr; // plain (unscrambled)
    QString sha256;   // empty when the file gives none
};

struct VersionInfo {
    QString NewVersion_Addr; // plain (unscrambled)
    std::array<VersionEntry, 3> files;
    // The file has at least one of the sections "File1" to "File3": anything else (a web
    // page, an error text) describes no version at all.
    bool describesFiles = false;
};

namespace VersionFiles {

inline QString oldFileName() { return QStringLiteral("Version.ini"); }
inline QString newFileName() { return QStringLiteral("Version_new.ini"); }
inline QString sha256Key() { return QStringLiteral("FileSHA256"); }

// "KVL520.exe", "pTimedFetch.exe", "SelfRenew.exe": the names a file without them gives.
QString defaultFileName(int entry);

// Reads the keys with their defaults and unscrambles the addresses (a missing file gives
// the defaults).
VersionInfo read(const QString &path);

// Writes every key into the file (other lines of an existing file stay), the addresses
// scrambled, "FileSHA256" only where one is given (an empty one removes the key, so a hash
// once published can be withdrawn). Raises PlatformError when an address is
// longer than the scrambling handles or the file cannot be written; nothing is written then.
void write(const VersionInfo &info, const QString &path);

} // namespace VersionFiles

} // namespace kvl
