// kvl520cli's 3DS operations without a logger: usage errors run nothing, the converter
// buttons say the logger is unconnected, and the page state (sensor table, "Send"
// buttons) refuses what the window would not let a user do.

#include "clirunner.h"

#include <QTemporaryDir>
#include <QTest>

using namespace kvl;
using namespace kvl::test;

class CliConverterTest : public QObject {
    Q_OBJECT
private slots:
    void init();
    void usageErrorsRunNothing_data();
    void usageErrorsRunNothing();
    void withoutLink_data();
    void withoutLink();

private:
    std::unique_ptr<QTemporaryDir> m_home;
};

void CliConverterTest::init()
{
    m_home = std::make_unique<QTemporaryDir>();
    // One device, "Pier", in slot 0, selected by name in every row.
    writeRegistry(m_home->path(), {{0, QStringLiteral("Pier"), QStringLiteral("01"), 7, QStringLiteral("Direct")}});
}

void CliConverterTest::usageErrorsRunNothing_data()
{
    QTest::addColumn<QString>("line");
    QTest::addColumn<QString>("error");
    // 3ds-info is valid, but the 3ds-group after it is refused, so nothing at all runs and
    // standard output stays empty.
    QTest::newRow("start id") << "3ds-info 3ds-group 00 05 1 3DS-H Normal 1000 Group" << "START and END";
    QTest::newRow("end id too long") << "3ds-group 01 105 1 3DS-H Normal 1000 Group" << "START and END";
    // The last argument is a comma-separated list of boxes, so one unknown name refuses the whole
    // line.
    QTest::newRow("unknown box") << "3ds-group 01 05 1 3DS-H Normal 1000 Group,Colour" << "\"Colour\" is no box";
    QTest::newRow("register") << "3ds-param 245 1" << "REGISTER is 242, 243, 244 or 246";
    QTest::newRow("column") << "3ds-cell 01 No 5" << "is no editable column";
    QTest::newRow("power word") << "3ds-power yes" << "say on or off";
}

void CliConverterTest::usageErrorsRunNothing()
{
    QFETCH(QString, line);
    QFETCH(QString, error);
    // Each row's line is split on single spaces and put after "--device Pier".
    const CliRun r = runKvl520cli(m_home->path(), QStringList{QStringLiteral("--device"), QStringLiteral("Pier")}
                                                      + line.split(u' '));
    QCOMPARE(r.exitCode, 2);
    QVERIFY2(r.err.contains(error), qPrintable(r.err));
    QVERIFY(r.out.isEmpty());
}

// The expected standard output lines and, when a note is given, text that standard error must
// contain. Every row ends with status 1.
void CliConverterTest::withoutLink_data()
{
    QTest::addColumn<QString>("line");
    QTest::addColumn<QStringList>("out");
    QTest::addColumn<QString>("note"); // on standard error
    const QString unconnected = QStringLiteral("message:  Datalogger is Unconnected");
    QTest::newRow("info prints the empty panel")
        << "3ds-info"
        << QStringList{unconnected, QStringLiteral("edt233Baudrate: "), QStringLiteral("edtAutoInterval: "),
                       QStringLiteral("edtCANSpeed: "), QStringLiteral("cbbAutoMeasure: "),
                       QStringLiteral("edtAutoMeasureInt: ")}
        << "";
    QTest::newRow("scan") << "3ds-scan" << QStringList{unconnected} << "";
    // Three operations give three messages: each fails without a logger, and the next one still
    // runs.
    QTest::newRow("edit, power, save") << "3ds-edit 3ds-power on 3ds-save"
                                       << QStringList{unconnected, unconnected, unconnected} << "";
    QTest::newRow("send before edit") << "3ds-param 242 9600" << QStringList{} << "disabled until \"Edit\"";
    // With no scan, the sensor table is empty, so ticking ID 01 is refused.
    QTest::newRow("tick without rows") << "3ds-tick 01" << QStringList{} << "no row with ID(Hex) 0x01";
    QTest::newRow("check set without rows asks first")
        << "--yes 3ds-set"
        << QStringList{unconnected} << "";
}

void CliConverterTest::withoutLink()
{
    QFETCH(QString, line);
    QFETCH(QStringList, out);
    QFETCH(QString, note);
    QStringList arguments = line.split(u' ');
    // Inserting "Pier" and then "--device" at the same place gives "--device Pier" in order. For a
    // line that starts with an option, the pair goes after it: "--yes 3ds-set" becomes "--yes
    // --device Pier 3ds-set".
    arguments.insert(line.startsWith(u"--") ? 1 : 0, QStringLiteral("Pier"));
    arguments.insert(line.startsWith(u"--") ? 1 : 0, QStringLiteral("--device"));
    const CliRun r = runKvl520cli(m_home->path(), arguments);
    QCOMPARE(r.exitCode, 1);
    QCOMPARE(splitLines(r.out), out);
    if (!note.isEmpty())
        QVERIFY2(r.err.contains(note), qPrintable(r.err));
}

QTEST_GUILESS_MAIN(CliConverterTest)
#include "tst_cliconverter.moc"
