#pragma once
// The version maker (TfVersionMaker, "VersionMaker"): for the people who publish versions.
// It reads "Version.ini" or "Version_new.ini" from the program folder into its edits and
// writes its edits back as either file, addresses scrambled. Beside each file's name,
// version and address it takes an optional SHA-256 of the published file ("Hash..." fills
// it from a file on disk); the updater then accepts only a download that matches it.

#include "update/versionfile.h"

#include <QWidget>

#include <array>

class QLineEdit;
class QPushButton;

namespace kvl {

class Session;

class TfVersionMaker : public QWidget {
    Q_OBJECT
public:
    TfVersionMaker(Session &session, QWidget *owner);

    QPushButton *btnMakeNewVerFile = nullptr;
    QPushButton *btnOpenNewVerFile = nullptr;
    QPushButton *btnOpenOldVerFile = nullptr;
    QPushButton *btnMakeOldVerFile = nullptr;
    QLineEdit *edtNewVersionURL = nullptr;
    struct FileEdits {
        QLineEdit *name = nullptr; // edtUpdateFileNName
        QLineEdit *ver = nullptr;  // edtUpdateFileNVer
        QLineEdit *addr = nullptr; // edtUpdateFileNAddr
        QLineEdit *sha = nullptr;  // edtUpdateFileNSha
        QPushButton *hash = nullptr;
    };
    std::array<FileEdits, 3> files;

    // Reads the named version file of the program folder into the edits.
    void VersionInIOpen(const QString &fileName);
    // Writes the edits as the named version file of the program folder.
    void VersionInIMaker(const QString &fileName);

private:
    VersionInfo fromEdits() const;
    void hashFile(int entry);

    Session &m_session;
};

} // namespace kvl
