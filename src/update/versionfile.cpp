/*
 * Reads and writes a version description in INI form: one section holding the update address and
 * sections File1 to File3, each with a name, a version, an address and an optional SHA-256. Both
 * addresses are stored scrambled, each kind with its own key.
 */
#include "update/versionfile.h"

#include "app/errorlog.h"
#include "update/profileini.h"
#include "update/scramble.h"

namespace kvl::VersionFiles {

namespace {

const QString AddrSection = QStringLiteral("NewVerDownAddr");
const QString AddrKey = QStringLiteral("Addr");

// Entries count from 0 and sections from 1, so entry 0 is "File1".
QString fileSection(int entry) { return QStringLiteral("File%1").arg(entry + 1); }

// Scramble gives no result for text longer than its maximum; that becomes an error quoting the
// first 40 characters.
QString scrambled(const QString &plain, quint16 key)
{
    const std::optional<QString> hex = Scramble::scramble(plain, key);
    if (!hex)
        throw PlatformError(QStringLiteral("The address \"%1...\" is longer than %2 characters.")
                                .arg(plain.left(40))
                                .arg(Scramble::MaxLength));
    return *hex;
}

} // namespace

QString defaultFileName(int entry)
{
    static const std::array<QString, 3> names{QStringLiteral("KVL520.exe"), QStringLiteral("pTimedFetch.exe"),
                                              QStringLiteral("SelfRenew.exe")};
    // at() throws for an entry outside 0 to 2.
    return names.at(size_t(entry));
}

VersionInfo read(const QString &path)
{
    const ProfileIni ini = ProfileIni::load(path);
    VersionInfo info;
    info.NewVersion_Addr = Scramble::unscramble(ini.value(AddrSection, AddrKey, QString()), Scramble::NewVersionKey);
    for (int i = 0; i < 3; ++i) {
        VersionEntry &e = info.files[size_t(i)];
        const QString section = fileSection(i);
        // A missing key falls back to the default name and version "1.0.0", so each of the three
        // entries is always filled.
        e.FileName = ini.value(section, QStringLiteral("FileName"), defaultFileName(i));
        e.FileVer = ini.value(section, QStringLiteral("FileVer"), QStringLiteral("1.0.0"));
        e.FileAddr = Scramble::unscramble(ini.value(section, QStringLiteral("FileAddr"), QString()),
                                          Scramble::FileAddressKey);
        e.sha256 = ini.value(section, sha256Key(), QString());
        // True when any File section exists, even one without keys; defaults alone never set it.
        info.describesFiles = info.describesFiles || ini.hasSection(section);
    }
    return info;
}

void write(const VersionInfo &info, const QString &path)
{
    // The existing file is loaded first, so its other sections and keys survive the save.
    ProfileIni ini = ProfileIni::load(path);
    ini.setValue(AddrSection, AddrKey, scrambled(info.NewVersion_Addr, Scramble::NewVersionKey));
    for (int i = 0; i < 3; ++i) {
        const VersionEntry &e = info.files[size_t(i)];
        const QString section = fileSection(i);
        ini.setValue(section, QStringLiteral("FileName"), e.FileName);
        ini.setValue(section, QStringLiteral("FileVer"), e.FileVer);
        ini.setValue(section, QStringLiteral("FileAddr"), scrambled(e.FileAddr, Scramble::FileAddressKey));
        // A blank hash removes the key instead of storing an empty value.
        if (e.sha256.trimmed().isEmpty())
            ini.removeKey(section, sha256Key());
        else
            ini.setValue(section, sha256Key(), e.sha256.trimmed());
    }
    ini.save(path);
}

} // namespace kvl::VersionFiles
