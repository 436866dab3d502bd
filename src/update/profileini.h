#pragma once
// An INI file read and written the way the Windows profile-string functions do it, so that
// the version files pass unchanged between this program and programs that use those
// functions: sections and keys match without regard to letter case and to blanks around
// them, the first of two equal sections or keys counts, a value loses the blanks around it
// and one pair of enclosing quotes, a missing key gives the caller's default. Writing a
// key replaces its line in place as "key=value", or adds it at the end of its section, or
// adds the section at the end of the file; every other line stays as it was.
// Text in the ANSI code page, lines ended by CR LF.

#include <QString>
#include <QStringList>

namespace kvl {

class ProfileIni {
public:
    // The file's lines; a missing or unreadable file gives an empty one.
    static ProfileIni load(const QString &path);
    static ProfileIni fromText(const QString &text);

    QString value(const QString &section, const QString &key, const QString &defaultValue) const;
    void setValue(const QString &section, const QString &key, const QString &value);
    // Removes the key's line from the section (nothing when there is none).
    void removeKey(const QString &section, const QString &key);
    bool hasSection(const QString &section) const { return sectionLine(section) >= 0; }

    QString text() const;
    // Writes the whole file through a temporary file. Raises PlatformError on failure.
    void save(const QString &path) const;

private:
    // Index of the section's header line, -1 when there is none.
    int sectionLine(const QString &section) const;
    // Index of the key's line in the section starting after header, -1 when there is none.
    int keyLine(int header, const QString &key) const;
    int sectionEnd(int header) const; // first line after the section's last line

    QStringList m_lines;
};

// The file in the folder whose name matches without regard to letter case (version files
// are written as "version.ini" and read as "Version.ini", one file on Windows); the name
// as given when there is none.
QString fileInFolder(const QString &folder, const QString &name);

} // namespace kvl
