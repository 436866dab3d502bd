/*
 * Edits the version files in the program folder: a URL edit and, for each of three files, name,
 * version, address and SHA-256 edits. The open buttons read a file through VersionFiles::read and
 * copy its fields into the edits. The make buttons collect the edits with fromEdits and write them
 * through VersionFiles::write, showing write errors as a message. Each "Hash..." button fills its
 * own row's SHA-256 edit with the digest of a file picked on disk.
 */
#include "desktop/versionmaker.h"

#include "app/errorlog.h"
#include "app/session.h"
#include "desktop/guardedconnect.h"
#include "update/profileini.h"

#include <QCryptographicHash>
#include <QFile>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace kvl {

namespace {

// Both helpers give each control its object name, by which Qt's findChild can find it.
QLineEdit *makeEdit(QWidget *parent, const QString &name, const QString &text)
{
    auto *edit = new QLineEdit(text, parent);
    edit->setObjectName(name);
    return edit;
}

QPushButton *makeButton(QWidget *parent, const QString &name, const QString &caption)
{
    auto *button = new QPushButton(caption, parent);
    button->setObjectName(name);
    return button;
}

} // namespace

TfVersionMaker::TfVersionMaker(Session &session, QWidget *owner)
    : QWidget(owner, Qt::Window), m_session(session)
{
    setObjectName(QStringLiteral("fVersionMaker"));
    setWindowTitle(QStringLiteral("VersionMaker"));

    auto *info = new QGroupBox(QStringLiteral("UpdateInfo"), this);
    info->setObjectName(QStringLiteral("grbUpdateInfo"));
    btnMakeNewVerFile = makeButton(info, QStringLiteral("btnMakeNewVerFile"), QStringLiteral("MakeNewVerFile"));
    btnOpenNewVerFile = makeButton(info, QStringLiteral("btnOpenNewVerFile"), QStringLiteral("OpenNewVerFile"));
    btnOpenOldVerFile = makeButton(info, QStringLiteral("btnOpenOldVerFile"), QStringLiteral("OpenOldVerFile"));
    btnMakeOldVerFile = makeButton(info, QStringLiteral("btnMakeOldVerFile"), QStringLiteral("MakeOldVerFile"));
    auto *buttons = new QGridLayout;
    buttons->addWidget(btnMakeNewVerFile, 0, 0);
    buttons->addWidget(btnOpenNewVerFile, 0, 1);
    buttons->addWidget(btnOpenOldVerFile, 1, 0);
    buttons->addWidget(btnMakeOldVerFile, 1, 1);

    edtNewVersionURL = makeEdit(info, QStringLiteral("edtNewVersionURL"), QString());
    auto *url = new QHBoxLayout;
    url->addWidget(new QLabel(QStringLiteral("NewVersion URL"), info));
    url->addWidget(edtNewVersionURL, 1);

    auto *column = new QVBoxLayout(info);
    column->addLayout(buttons);
    column->addLayout(url);

    // The starting name and version of the three rows; address and hash start empty.
    const std::array<QPair<QString, QString>, 3> starts{
        qMakePair(QStringLiteral("KVL520.exe "), QStringLiteral("1.8.0")),
        qMakePair(QStringLiteral("pTimedFetch.exe"), QStringLiteral("1.4.0")),
        qMakePair(QStringLiteral("SelfPatch.exe"), QStringLiteral("2.0"))};
    for (int i = 0; i < 3; ++i) {
        const QString n = QString::number(i + 1);
        auto *box = new QGroupBox(QStringLiteral("file") + n, info);
        box->setObjectName(QStringLiteral("grbFile") + n);
        // Row i keeps its controls in files[i]; the same index ties it to info.files[i] when
        // reading and writing.
        FileEdits &f = files[size_t(i)];
        f.name = makeEdit(box, QStringLiteral("edtUpdateFile%1Name").arg(n), starts[size_t(i)].first);
        f.ver = makeEdit(box, QStringLiteral("edtUpdateFile%1Ver").arg(n), starts[size_t(i)].second);
        f.addr = makeEdit(box, QStringLiteral("edtUpdateFile%1Addr").arg(n), QString());
        f.sha = makeEdit(box, QStringLiteral("edtUpdateFile%1Sha").arg(n), QString());
        f.sha->setPlaceholderText(QStringLiteral("optional"));
        f.hash = makeButton(box, QStringLiteral("btnUpdateFile%1Hash").arg(n), QStringLiteral("Hash..."));
        auto *grid = new QGridLayout(box);
        grid->addWidget(new QLabel(QStringLiteral("Name"), box), 0, 0);
        grid->addWidget(f.name, 0, 1);
        grid->addWidget(new QLabel(QStringLiteral("ver"), box), 0, 2);
        grid->addWidget(f.ver, 0, 3);
        grid->addWidget(new QLabel(QStringLiteral("Addr"), box), 1, 0);
        grid->addWidget(f.addr, 1, 1, 1, 3);
        grid->addWidget(new QLabel(QStringLiteral("SHA-256"), box), 2, 0);
        grid->addWidget(f.sha, 2, 1, 1, 2);
        grid->addWidget(f.hash, 2, 3);
        column->addWidget(box);
        // The lambda captures the row's index by value, so each Hash button fills only its own
        // row's SHA-256 edit.
        connectGuarded(f.hash, &QPushButton::clicked, this, m_session, [this, i] { hashFile(i); });
    }
    auto *page = new QVBoxLayout(this);
    page->addWidget(info);
    resize(520, 440);

    connectGuarded(btnOpenOldVerFile, &QPushButton::clicked, this, m_session,
                   [this] { VersionInIOpen(VersionFiles::oldFileName()); });
    connectGuarded(btnOpenNewVerFile, &QPushButton::clicked, this, m_session,
                   [this] { VersionInIOpen(VersionFiles::newFileName()); });
    // The old file is saved as version.ini and confirmed by a message afterwards; the new one goes
    // to version_new.ini after a reminder shown before it is written.
    connectGuarded(btnMakeOldVerFile, &QPushButton::clicked, this, m_session, [this] {
        VersionInIMaker(QStringLiteral("version.ini"));
    });
    connectGuarded(btnMakeNewVerFile, &QPushButton::clicked, this, m_session, [this] {
        m_session.message(QStringLiteral("저장후 ini파일을 txt파일로 변경하세요."));
        VersionInIMaker(QStringLiteral("version_new.ini"));
    });
}

void TfVersionMaker::VersionInIOpen(const QString &fileName)
{
    // Overwrites every edit, the URL and all four fields of each of the three rows, from the
    // file's values.
    const VersionInfo info = VersionFiles::read(fileInFolder(m_session.ProgramFolder, fileName));
    edtNewVersionURL->setText(info.NewVersion_Addr);
    for (size_t i = 0; i < files.size(); ++i) {
        files[i].name->setText(info.files[i].FileName);
        files[i].ver->setText(info.files[i].FileVer);
        files[i].addr->setText(info.files[i].FileAddr);
        files[i].sha->setText(info.files[i].sha256);
    }
}

VersionInfo TfVersionMaker::fromEdits() const
{
    VersionInfo info;
    info.NewVersion_Addr = edtNewVersionURL->text();
    // The hash is trimmed of surrounding spaces, while name, version and address are written
    // exactly as typed.
    for (size_t i = 0; i < files.size(); ++i)
        info.files[i] = {files[i].name->text(), files[i].ver->text(), files[i].addr->text(),
                         files[i].sha->text().trimmed()};
    return info;
}

void TfVersionMaker::VersionInIMaker(const QString &fileName)
{
    // Only a PlatformError from the write is caught here; any other exception passes to the
    // caller.
    try {
        VersionFiles::write(fromEdits(), fileInFolder(m_session.ProgramFolder, fileName));
    } catch (const PlatformError &e) {
        // The publisher is told at once; nothing was written.
        m_session.message(e.message());
        return;
    }
    // Only version.ini, compared without regard to case, gets a saved message; version_new.ini's
    // reminder came before the write.
    if (fileName.compare(QStringLiteral("version.ini"), Qt::CaseInsensitive) == 0)
        m_session.message(QStringLiteral("저장되었습니다."));
}

void TfVersionMaker::hashFile(int entry)
{
    const QString path = m_session.dialogs().openFileName(QStringLiteral("Published file"), QStringLiteral("All files (*)"));
    // An empty path (no file chosen) leaves the row's hash as it was.
    if (path.isEmpty())
        return;
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        throw PlatformError(QStringLiteral("Cannot open file \"%1\". %2").arg(path, file.errorString()));
    QCryptographicHash hash(QCryptographicHash::Sha256);
    // addData reads the whole file from the device; the 32-byte digest is then written as 64
    // lowercase hex characters.
    hash.addData(&file);
    files[size_t(entry)].sha->setText(QString::fromLatin1(hash.result().toHex()));
}

} // namespace kvl
