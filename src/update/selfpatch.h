#pragma once
// The updater's work: read "Version_new.ini", download every file whose version differs
// from "Version.ini" (or that "Version.ini" does not name), and put the downloads in place
// in the program folder. All or nothing:
// - every name must be a plain file name inside the program folder (no path separator,
//   no "..", no drive letter, not absolute) and every address http or https, else
//   nothing is fetched;
// - every file is fetched whole before anything is replaced; a download that fails, is
//   cut short, is empty or does not match the SHA-256 the description gives replaces
//   nothing;
// - each replaced file is kept beside its successor as NAME + ".old" until the program
//   has started again (removeKeptFiles).
// After a complete update "Version_new.ini" becomes the new "Version.ini".

#include "update/versionfile.h"

#include <QNetworkAccessManager>
#include <QString>
#include <QStringList>

#include <functional>

namespace kvl {

class SelfPatch {
public:
    explicit SelfPatch(QString programFolder, std::function<void(const QString &)> log = {});

    // True when everything needed was replaced (also when nothing differed).
    bool run();
    // Starts the program again (File1's name when that file is there, else the program
    // under its own name) in the program folder; true when it started.
    bool restartProgram();
    // Removes the replaced files kept beside the new ones.
    void removeKeptFiles();

    const QStringList &replaced() const { return m_replaced; }

    // A name the updater may write: a plain file name inside the program folder.
    static bool isPlainFileName(const QString &name);
    static QString keptName(const QString &name) { return name + QStringLiteral(".old"); }

private:
    struct Fetched {
        QString name;
        QString temporary; // the download, beside its target
    };
    bool fetchAll(const QList<VersionEntry> &wanted, QList<Fetched> &fetched);
    bool replaceAll(const QList<Fetched> &fetched);
    void discard(const QList<Fetched> &fetched);
    QString path(const QString &name) const;
    void say(const QString &text) const;

    QString m_folder;
    std::function<void(const QString &)> m_log;
    QNetworkAccessManager m_network;
    QStringList m_replaced;
    QString m_programName;
};

} // namespace kvl
