// The version files: the scrambling of addresses, INI files read and written as the
// Windows profile functions do, and the version description written by the maker and read
// by the check.

#include "app/errorlog.h"
#include "app/programfolder.h"
#include "update/profileini.h"
#include "update/scramble.h"
#include "update/versionfile.h"

#include <QFile>
#include <QTemporaryDir>
#include <QTest>

using namespace kvl;

// Checks the update's version files with Qt Test data-driven slots: each *_data slot fills named
// columns row by row, and its partner slot fetches them with QFETCH and runs once per row.
// Scramble is tested for round trips, fixed output, and its length and hex limits. ProfileIni is
// tested for how values are found and how setValue edits text in place. VersionFiles is tested for
// writing and reading a VersionInfo through a temporary folder, for its defaults, for hash
// removal, for the describesFiles flag, and for refusing an address too long to scramble.
class TestVersionFiles : public QObject {
    Q_OBJECT

private slots:
    void scrambleRoundTrip_data()
    {
        // Each row gives a text and the key it is scrambled with; the key is held as int in the
        // column and cast back to quint16 in the test.
        QTest::addColumn<QString>("plain");
        QTest::addColumn<int>("key");
        // An empty text must round-trip to an empty result rather than fail.
        QTest::newRow("empty") << QString() << int(Scramble::NewVersionKey);
        QTest::newRow("address") << QStringLiteral("http://example.invalid/Version_new.txt") << int(Scramble::NewVersionKey);
        QTest::newRow("file key") << QStringLiteral("https://h/KVL520.exe?x=1&y=%20") << int(Scramble::FileAddressKey);
        // 255 characters is the longest text accepted; 256 is refused in scrambleLimits.
        QTest::newRow("255 characters") << QString(255, QLatin1Char('z')) << int(Scramble::FileAddressKey);
        // Characters up to U+00FF must survive, so each character is handled as one Latin-1 byte.
        QTest::newRow("high bytes") << QStringLiteral("\u00ff\u0080\u0001") << int(Scramble::NewVersionKey);
    }

    void scrambleRoundTrip()
    {
        QFETCH(QString, plain);
        QFETCH(int, key);
        const std::optional<QString> hex = Scramble::scramble(plain, quint16(key));
        QVERIFY(hex);
        // Each character becomes exactly two hex digits, so "AB" gives four digits, as
        // scrambleIsFixed shows.
        QCOMPARE(hex->size(), 2 * plain.size());
        // The hex output is upper case only.
        QCOMPARE(*hex, hex->toUpper());
        QCOMPARE(Scramble::unscramble(*hex, quint16(key)), plain);
    }

    // The constants are part of the file format: these values must never change.
    void scrambleIsFixed()
    {
        // There is one case per key, so a change to either key alone is caught.
        QCOMPARE(*Scramble::scramble(QStringLiteral("http://127.0.0.1/v.txt"), Scramble::NewVersionKey),
                 QStringLiteral("24BF6065135ED3ED6A25843147F20D4977C9A15999B8"));
        QCOMPARE(*Scramble::scramble(QStringLiteral("AB"), Scramble::FileAddressKey), QStringLiteral("3BF6"));
    }

    void scrambleLimits()
    {
        // A text that is too long gives an empty optional rather than a truncated result.
        QVERIFY(!Scramble::scramble(QString(256, QLatin1Char('a')), Scramble::NewVersionKey));
        // unscramble reports bad input as an empty string, which cannot be told apart from a
        // scrambled empty text.
        QCOMPARE(Scramble::unscramble(QStringLiteral("ABC"), Scramble::NewVersionKey), QString()); // odd
        QCOMPARE(Scramble::unscramble(QStringLiteral("G0"), Scramble::NewVersionKey), QString());  // not hex
    }

    void profileRead_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("expected"); // value of [File1] FileVer, default "dflt"
        QTest::newRow("plain") << "[File1]\r\nFileVer=1.8.0\r\n" << "1.8.0";
        // Section and key names match in any case, and blanks around the brackets, names, equals
        // sign and value are ignored.
        QTest::newRow("any case, blanks") << "  [ file1 ]\r\n  fileVER =  1.8.0  \r\n" << "1.8.0";
        // Enclosing double quotes are stripped, but a blank inside them stays.
        QTest::newRow("quotes removed") << "[File1]\r\nFileVer=\"1.8.0 \"\r\n" << "1.8.0 ";
        // When a key or a section repeats, only the first occurrence is read.
        QTest::newRow("first key counts") << "[File1]\r\nFileVer=1\r\nFileVer=2\r\n" << "1";
        QTest::newRow("first section counts") << "[File1]\r\nFileVer=1\r\n[File1]\r\nFileVer=2\r\n" << "1";
        // An empty value is a found value and does not fall back to the default.
        QTest::newRow("empty value is empty") << "[File1]\r\nFileVer=\r\n" << "";
        QTest::newRow("missing key") << "[File1]\r\nFileName=a\r\n" << "dflt";
        QTest::newRow("key in another section") << "[File2]\r\nFileVer=9\r\n" << "dflt";
        // A line starting with ';' is a comment, so its key is not seen.
        QTest::newRow("comment") << "[File1]\r\n;FileVer=9\r\n" << "dflt";
        // Lines ending in LF alone are read as well as CRLF lines.
        QTest::newRow("LF only") << "[File1]\nFileVer=3\n" << "3";
    }

    void profileRead()
    {
        QFETCH(QString, text);
        QFETCH(QString, expected);
        // fromText parses text already in memory; value takes a section, a key and the default
        // returned when the key is not found.
        QCOMPARE(ProfileIni::fromText(text).value(QStringLiteral("File1"), QStringLiteral("FileVer"),
                                                  QStringLiteral("dflt")),
                 expected);
    }

    void profileWriteKeepsTheOtherLines()
    {
        // The source holds a comment, a differently spelled key, an extra key, a blank line and a
        // second section, and all of them must survive the edits.
        ProfileIni ini = ProfileIni::fromText(QStringLiteral("; published\r\n[File1]\r\nfilever = 1\r\nx=y\r\n\r\n[Other]\r\nk=v\r\n"));
        // Replacing a key rewrites its line in place with the spelling given here, so "filever =
        // 1" becomes "FileVer=2".
        ini.setValue(QStringLiteral("File1"), QStringLiteral("FileVer"), QStringLiteral("2"));
        // A new key in an existing section goes after that section's last entry, ahead of the
        // blank line before the next section.
        ini.setValue(QStringLiteral("File1"), QStringLiteral("FileName"), QStringLiteral("a.exe"));
        // A section that does not exist yet is appended at the end of the text together with its
        // key.
        ini.setValue(QStringLiteral("File2"), QStringLiteral("FileVer"), QStringLiteral("3"));
        QCOMPARE(ini.text(), QStringLiteral("; published\r\n[File1]\r\nFileVer=2\r\nx=y\r\nFileName=a.exe\r\n\r\n"
                                            "[Other]\r\nk=v\r\n[File2]\r\nFileVer=3\r\n"));
    }

    void versionFileRoundTripAndDefaults()
    {
        QTemporaryDir dir;
        VersionInfo info;
        info.NewVersion_Addr = QStringLiteral("http://127.0.0.1:8/Version_new.txt");
        // There are three file slots, each with a name, version, address and hash; an empty
        // address or hash must read back as empty.
        info.files[0] = {QStringLiteral("KVL520.exe"), QStringLiteral("1.8.1"), QStringLiteral("http://h/a"), QString()};
        info.files[1] = {QStringLiteral("pTimedFetch.exe"), QStringLiteral("1.4.0"), QString(), QString()};
        info.files[2] = {QStringLiteral("SelfPatch.exe"), QStringLiteral("2.0"), QStringLiteral("http://h/c"),
                         QStringLiteral("ab12")};
        // Written under one spelling, found under the other, as on Windows.
        VersionFiles::write(info, joinPath(dir.path(), QStringLiteral("version.ini")));
        // found must be the path of the file actually on disk, ending in the spelling it was
        // written with.
        const QString found = fileInFolder(dir.path(), VersionFiles::oldFileName());
        QVERIFY(found.endsWith(QStringLiteral("/version.ini")));
        const VersionInfo back = VersionFiles::read(found);
        QCOMPARE(back.NewVersion_Addr, info.NewVersion_Addr);
        for (size_t i = 0; i < 3; ++i) {
            QCOMPARE(back.files[i].FileName, info.files[i].FileName);
            QCOMPARE(back.files[i].FileVer, info.files[i].FileVer);
            QCOMPARE(back.files[i].FileAddr, info.files[i].FileAddr);
            QCOMPARE(back.files[i].sha256, info.files[i].sha256);
        }
        QFile raw(found);
        QVERIFY(raw.open(QIODevice::ReadOnly));
        const QByteArray bytes = raw.readAll();
        QVERIFY(!bytes.contains("http")); // addresses are stored scrambled
        // Only the third file has a hash, so the hash key appears once and is left out for the
        // files with empty hashes.
        QCOMPARE(bytes.count("FileSHA256"), 1);

        // Reading a file that does not exist yields defaults rather than an error: preset names
        // for the three files, version 1.0.0 for the third, and no new-version address.
        const VersionInfo none = VersionFiles::read(joinPath(dir.path(), QStringLiteral("missing.ini")));
        QCOMPARE(none.files[0].FileName, QStringLiteral("KVL520.exe"));
        QCOMPARE(none.files[1].FileName, QStringLiteral("pTimedFetch.exe"));
        QCOMPARE(none.files[2].FileName, QStringLiteral("SelfRenew.exe"));
        QCOMPARE(none.files[2].FileVer, QStringLiteral("1.0.0"));
        QCOMPARE(none.NewVersion_Addr, QString());
    }

    // A hash published once and then cleared in the maker is gone from the file, not kept.
    void clearedHashIsRemoved()
    {
        QTemporaryDir dir;
        const QString path = joinPath(dir.path(), QStringLiteral("version_new.ini"));
        VersionInfo info;
        info.files[0].sha256 = QStringLiteral("aaaa");
        VersionFiles::write(info, path);
        QCOMPARE(VersionFiles::read(path).files[0].sha256, QStringLiteral("aaaa"));
        // A hash made only of blanks counts as cleared, so it reads back empty.
        info.files[0].sha256 = QStringLiteral(" ");
        VersionFiles::write(info, path);
        QCOMPARE(VersionFiles::read(path).files[0].sha256, QString());
        QFile raw(path);
        QVERIFY(raw.open(QIODevice::ReadOnly));
        // The key itself is removed from the rewritten file rather than written with an empty
        // value.
        QVERIFY(!raw.readAll().contains("FileSHA256"));
    }

    // Only a text with a file section describes versions; a web page answered in its
    // place does not, though every key then reads as its default.
    void describesFiles_data()
    {
        QTest::addColumn<QByteArray>("text");
        QTest::addColumn<bool>("describes");
        // This is text with no section at all.
        QTest::newRow("page") << QByteArray("hello") << false;
        // A bracketed word inside a page does not count.
        QTest::newRow("html") << QByteArray("<html><body>[login]</body></html>\r\n") << false;
        // A section that is not a file section is not enough, even one the version file uses.
        QTest::newRow("address only") << QByteArray("[NewVerDownAddr]\r\nAddr=\r\n") << false;
        // A file section counts even in lower case and without any other keys or sections.
        QTest::newRow("one file section") << QByteArray("[file3]\r\nFileVer=2\r\n") << true;
    }

    void describesFiles()
    {
        QFETCH(QByteArray, text);
        QFETCH(bool, describes);
        QTemporaryDir dir;
        const QString path = joinPath(dir.path(), QStringLiteral("v.ini"));
        QFile file(path);
        QVERIFY(file.open(QIODevice::WriteOnly));
        // The text is written as raw bytes, with no INI formatting applied.
        file.write(text);
        file.close();
        QCOMPARE(VersionFiles::read(path).describesFiles, describes);
    }

    void tooLongAddressWritesNothing()
    {
        QTemporaryDir dir;
        VersionInfo info;
        // With the prefix this exceeds 255 characters, beyond what scramble accepts.
        info.files[1].FileAddr = QStringLiteral("http://h/") + QString(300, QLatin1Char('x'));
        const QString path = joinPath(dir.path(), QStringLiteral("version.ini"));
        // The failure surfaces as a PlatformError thrown from write.
        QVERIFY_THROWS_EXCEPTION(PlatformError, VersionFiles::write(info, path));
        // No file exists afterwards, so write gives up before creating the file and leaves no
        // partial version file.
        QVERIFY(!QFile::exists(path));
    }
};

// Runs the tests with a non-GUI application object.
QTEST_GUILESS_MAIN(TestVersionFiles)
#include "tst_versionfiles.moc"
