// kvl520cli as a script meets it: the real program run against a program folder of its
// own, plus the command line and console hooks checked in-process.

#include "clirunner.h"

#include "cli/clisession.h"
#include "cli/commandline.h"
#include "registry/deviceregistry.h"
#include "support/testfiles.h"

#include <QDate>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>
#include <QTextStream>

#include <memory>

using namespace kvl;
using namespace kvl::test;
using namespace kvl::cli;

namespace {

using kvl::test::DeviceRow;
using kvl::test::splitLines;
using kvl::test::writeRegistry;
using Run = kvl::test::CliRun;

// Three devices, the second a child of the first; names repeat so that a selection by
// name has to find the first in display order.
const QList<DeviceRow> &sampleDevices()
{
    static const QList<DeviceRow> rows{
        {0, QStringLiteral("Süd Portal"), QStringLiteral("01"), 3, QStringLiteral("Direct")},
        {1, QStringLiteral("Pier"), QStringLiteral("02"), 7, QStringLiteral("MRX-417")},
        {0, QStringLiteral("Pier"), QStringLiteral("15"), 12, QStringLiteral("B/T(QN305)")},
    };
    return rows;
}

} // namespace

class CliTest : public QObject {
    Q_OBJECT
private slots:
    // Qt Test calls init() before every test function and again before every data row, so each
    // case starts from a fresh, empty program folder.
    void init();

    // the program
    void devicesListsEverySlotInOrder();
    void usageErrorsRunNothing_data();
    void usageErrorsRunNothing();
    void helpAndVersion();
    void damagedSettingFileIsLoggedAndReported();

    // in-process
    void commandLineTakesArgumentsByCount_data();
    void commandLineTakesArgumentsByCount();
    void selectionFollowsSlotOrder_data();
    void selectionFollowsSlotOrder();
    void hooksPrintWhatAWindowWouldShow_data();
    void hooksPrintWhatAWindowWouldShow();

private:
    // Starts the real kvl520cli with the current temporary folder as its program folder and hands
    // back its exit code, standard output and standard error.
    Run run(const QStringList &arguments);
    // Held by pointer so that init() can replace it; when the old QTemporaryDir is destroyed, its
    // folder and files are removed, since auto-removal is on by default.
    std::unique_ptr<QTemporaryDir> m_home;
};

void CliTest::init()
{
    m_home = std::make_unique<QTemporaryDir>();
    QVERIFY(m_home->isValid());
}

Run CliTest::run(const QStringList &arguments)
{
    return kvl::test::runKvl520cli(m_home->path(), arguments);
}

void CliTest::devicesListsEverySlotInOrder()
{
    // writeRegistry puts the sample rows into Setting.dat in the folder, the same file
    // usageErrorsRunNothing snapshots.
    writeRegistry(m_home->path(), sampleDevices());
    const Run r = run({QStringLiteral("devices")});
    QCOMPARE(r.exitCode, 0);
    QCOMPARE(r.err, QString());
    // Each line is the slot, the row's first field, the name, the ID, "COM" plus the row's number,
    // and the connection; the row {1, "Pier", "02", 7, "MRX-417"} in slot 1 becomes
    // "1\t1\tPier\t02\tCOM7\tMRX-417".
    QCOMPARE(splitLines(r.out), (QStringList{
        QStringLiteral("0\t0\tSüd Portal\t01\tCOM3\tDirect"),
        QStringLiteral("1\t1\tPier\t02\tCOM7\tMRX-417"),
        QStringLiteral("2\t0\tPier\t15\tCOM12\tB/T(QN305)"),
    }));
}

// Each row pairs a command line with text that standard error has to contain. Several rows put a
// valid operation before or after the bad part, so the whole line must be refused before any
// operation runs. The sample registry fills slots 0 to 2, so slot 3 is empty and 255 is past the
// end.
void CliTest::usageErrorsRunNothing_data()
{
    QTest::addColumn<QStringList>("arguments");
    QTest::addColumn<QString>("complaint");
    QTest::newRow("unknown operation after a good one")
        << QStringList{QStringLiteral("devices"), QStringLiteral("frobnicate")} << QStringLiteral("frobnicate");
    QTest::newRow("option without its value")
        << QStringList{QStringLiteral("devices"), QStringLiteral("--device")} << QStringLiteral("--device");
    QTest::newRow("unknown option")
        << QStringList{QStringLiteral("--verbose"), QStringLiteral("devices")} << QStringLiteral("--verbose");
    QTest::newRow("unknown device name")
        << QStringList{QStringLiteral("--device"), QStringLiteral("pier"), QStringLiteral("devices")}
        << QStringLiteral("pier");
    QTest::newRow("empty slot")
        << QStringList{QStringLiteral("--index"), QStringLiteral("3"), QStringLiteral("devices")}
        << QStringLiteral("slot 3");
    QTest::newRow("slot beyond the registry")
        << QStringList{QStringLiteral("--index"), QStringLiteral("255"), QStringLiteral("devices")}
        << QStringLiteral("slot 255");
    QTest::newRow("slot not a number")
        << QStringList{QStringLiteral("--index"), QStringLiteral("two"), QStringLiteral("devices")}
        << QStringLiteral("two");
    QTest::newRow("no operation") << QStringList{} << QStringLiteral("no operation");
    QTest::newRow("unknown field after an add")
        << QStringList{QStringLiteral("add"), QStringLiteral("set"), QStringLiteral("Speed"), QStringLiteral("1")}
        << QStringLiteral("Speed");
    QTest::newRow("box value neither 0 nor 1")
        << QStringList{QStringLiteral("set"), QStringLiteral("SchDown"), QStringLiteral("yes"), QStringLiteral("add")}
        << QStringLiteral("SchDown");
    QTest::newRow("empty name") << QStringList{QStringLiteral("rename"), QString()} << QStringLiteral("rename");
}

// A usage error must leave three things behind: exit status 2, nothing on standard output, and a
// registry file identical byte for byte to the one before the run.
void CliTest::usageErrorsRunNothing()
{
    QFETCH(QStringList, arguments);
    QFETCH(QString, complaint);
    writeRegistry(m_home->path(), sampleDevices());
    QFile setting(m_home->path() + QStringLiteral("/Setting.dat"));
    QVERIFY(setting.open(QIODevice::ReadOnly));
    // The snapshot is taken after writeRegistry, so any write made by the refused run shows up as
    // a difference.
    const QByteArray before = setting.readAll();
    setting.close();

    const Run r = run(arguments);
    QCOMPARE(r.exitCode, 2);
    QCOMPARE(r.out, QString());
    // The QFile was closed above, so opening it again reads from the start.
    QVERIFY(setting.open(QIODevice::ReadOnly));
    QCOMPARE(setting.readAll(), before);
    // QVERIFY2 prints the whole standard error when the check fails, which shows what the program
    // actually said.
    QVERIFY2(r.err.startsWith(QStringLiteral("kvl520cli: ")) && r.err.contains(complaint), qPrintable(r.err));
}

void CliTest::helpAndVersion()
{
    Run r = run({QStringLiteral("--help")});
    QCOMPARE(r.exitCode, 0);
    QVERIFY(r.out.startsWith(QStringLiteral("Usage: kvl520cli [OPTIONS] OPERATION")));
    // Operations are listed on lines that start with two spaces, which is how "devices" is found
    // in the help text.
    QVERIFY(r.out.contains(QStringLiteral("\n  devices ")));

    r = run({QStringLiteral("--version")});
    QCOMPARE(r.exitCode, 0);
    // KVL_VERSION_TEXT has to expand to a string literal, because it is joined to the literals
    // beside it at compile time.
    QCOMPARE(r.out, QStringLiteral("kvl520cli " KVL_VERSION_TEXT "\n"));
}

void CliTest::damagedSettingFileIsLoggedAndReported()
{
    // Slot 0 whole, slot 1 cut inside its record: what was read stays usable.
    writeRegistry(m_home->path(), sampleDevices());
    {
        // Opening the file is not needed to resize it. The length cuts the file 400 bytes into the
        // record after the fixed-size Setup block, which matches the comment above.
        QFile f(m_home->path() + QStringLiteral("/Setting.dat"));
        QVERIFY(f.resize(Setup::Size + 400));
    }

    // --status turns on the status lines, which is why the log text appears on standard output in
    // this run.
    Run r = run({QStringLiteral("--status"), QStringLiteral("devices")});
    QCOMPARE(r.exitCode, 1); // a damaged registry is no success, although the run goes on
    // The program log sits in the program folder, and after the first run it holds exactly one
    // line, the read error.
    QStringList log = programLogLines(m_home->path());
    QCOMPARE(log.size(), 1);
    QVERIFY2(log[0].startsWith(QStringLiteral("Read beyond end of file")), qPrintable(log[0]));
    // Only the first four lines are compared: the status lines printed at start-up, then the first
    // row of the listing. This shows slot 0 is still listed from the cut file.
    const QStringList lines = splitLines(r.out);
    // Then the connection monitoring's first tick, before the operation.
    QCOMPARE(lines.mid(0, 4), (QStringList{QStringLiteral("status4: ") + log[0],
                                           QStringLiteral("status1:  Disconnected"),
                                           QStringLiteral("status0: Comport Close"),
                                           QStringLiteral("0\t0\tSüd Portal\t01\tCOM3\tDirect")}));

    // Without --status the panels stay quiet; the log gets a second line, never truncated.
    r = run({QStringLiteral("devices")});
    QCOMPARE(r.exitCode, 1);
    QVERIFY(!r.out.contains(QStringLiteral("status")));
    log = programLogLines(m_home->path());
    // A second line after the second run shows the log is appended to and not rewritten.
    QCOMPARE(log.size(), 2);
    QVERIFY(log[1].startsWith(QStringLiteral("Read beyond end of file")));
}

// Each expected text lists the operations with their arguments in parentheses, then "|", then the
// home folder, the selections as slotN@k or name=X@k, and the set switches. Here k is the number
// of operations that come before the selection. In "apply --index 1 set A B apply --device Pier",
// one operation precedes --index, giving slot1@1, and three precede --device, giving name=Pier@3.
// Because set takes exactly two arguments, "--yes" is taken as set's VALUE in the first row.
void CliTest::commandLineTakesArgumentsByCount_data()
{
    QTest::addColumn<QStringList>("arguments");
    QTest::addColumn<QString>("expected");
    auto args = [](const char *line) {
        return QString::fromUtf8(line).split(QLatin1Char(' '), Qt::SkipEmptyParts);
    };
    QTest::newRow("argument that looks like an option")
        << args("set LogID --yes apply") << QStringLiteral("set(LogID,--yes) apply |");
    QTest::newRow("options between operations")
        << args("--yes set A B --status apply --rx") << QStringLiteral("set(A,B) apply | yes status rx");
    QTest::newRow("inline value") << args("--home=/data/kvl apply") << QStringLiteral("apply | home=/data/kvl");
    QTest::newRow("selections in order")
        << args("--index 4 --device Pier apply") << QStringLiteral("apply | slot4@0 name=Pier@0");
    QTest::newRow("clicks where they stand")
        << args("apply --index 1 set A B apply --device Pier")
        << QStringLiteral("apply set(A,B) apply | slot1@1 name=Pier@3");
    // set needs two arguments but only LogID follows it.
    QTest::newRow("missing argument") << args("apply set LogID") << QStringLiteral("error");
    QTest::newRow("argument refused by its check") << args("power maybe") << QStringLiteral("error");
    // --yes is a switch, so an inline value makes it an error.
    QTest::newRow("value on a switch") << args("--yes=1 apply") << QStringLiteral("error");
}

void CliTest::commandLineTakesArgumentsByCount()
{
    QFETCH(QStringList, arguments);
    QFETCH(QString, expected);

    OperationTable table;
    // The handler does nothing. The test only looks at what parseCommandLine returns.
    const auto nothing = [](CliSession &, const QStringList &) -> Outcome { return std::nullopt; };
    table.add({QStringLiteral("set"), {QStringLiteral("FIELD"), QStringLiteral("VALUE")}, {}, nothing, {}});
    table.add({QStringLiteral("apply"), {}, {}, nothing, {}});
    // The check returns an empty string to accept the arguments and a message to refuse them, so
    // "maybe" is refused.
    table.add({QStringLiteral("power"), {QStringLiteral("on|off")}, {}, nothing,
               [](const QStringList &a) {
                   return a[0] == u"on" || a[0] == u"off" ? QString() : QStringLiteral("on or off");
               }});

    const CommandLine cl = parseCommandLine(arguments, table);
    QString got;
    // Any parse error becomes the single word "error"; the message text is not compared here.
    if (!cl.error.isEmpty()) {
        got = QStringLiteral("error");
    } else {
        QStringList parts;
        for (const Invocation &inv : cl.invocations)
            parts << inv.operation->name
                       + (inv.arguments.isEmpty() ? QString()
                                                  : QLatin1Char('(') + inv.arguments.join(QLatin1Char(',')) + QLatin1Char(')'));
        parts << QStringLiteral("|");
        if (!cl.home.isEmpty())
            parts << QStringLiteral("home=") + cl.home;
        for (const Selection &s : cl.selections)
            parts << (s.bySlot ? QStringLiteral("slot%1").arg(s.slot) : QStringLiteral("name=") + s.name)
                       + QLatin1Char('@') + QString::number(s.beforeOperation);
        if (cl.console.answerYes)
            parts << QStringLiteral("yes");
        if (cl.console.showStatus)
            parts << QStringLiteral("status");
        if (cl.console.showRx)
            parts << QStringLiteral("rx");
        got = parts.join(QLatin1Char(' '));
    }
    QCOMPARE(got, expected);
}

// A selected value of -1 means the selection must be refused, and Selected_index must stay at -1.
void CliTest::selectionFollowsSlotOrder_data()
{
    QTest::addColumn<bool>("bySlot");
    QTest::addColumn<QString>("name");
    QTest::addColumn<int>("slot");
    QTest::addColumn<int>("selected"); // -1: refused
    QTest::addColumn<QString>("pageLogId"); // what the clicked device shows on the page
    // "Pier" fits slots 1 and 2. Slot 1 comes first, so it is chosen, and its ID "02" is the one
    // shown on the page.
    QTest::newRow("first of two with the name") << false << QStringLiteral("Pier") << -1 << 1 << QStringLiteral("02");
    // The stored name is "Pier", so "pier" fits nothing: names are compared case by case.
    QTest::newRow("name compared exactly") << false << QStringLiteral("pier") << -1 << -1 << QString();
    QTest::newRow("slot") << true << QString() << 2 << 2 << QStringLiteral("15");
    QTest::newRow("empty slot") << true << QString() << 3 << -1 << QString();
    QTest::newRow("negative slot") << true << QString() << -1 << -1 << QString();
}

void CliTest::selectionFollowsSlotOrder()
{
    QFETCH(bool, bySlot);
    QFETCH(QString, name);
    QFETCH(int, slot);
    QFETCH(int, selected);
    QFETCH(QString, pageLogId);

    writeRegistry(m_home->path(), sampleDevices());
    QString text;
    QTextStream stream(&text);
    // The console output goes into text, which this test never reads.
    ConsoleOutput out(stream);
    CliSession cli(out, ConsoleSettings{}, m_home->path());
    // After start-up no device is current, although every node has been through the page.
    QCOMPARE(cli.session.Selected_index, -1);
    // All three registry rows become tree nodes even though none of them is selected.
    QCOMPARE(cli.deviceTree.tree().count(), 3);
    // select returns true exactly when the row expects a slot, and Selected_index must then hold
    // that slot.
    QCOMPARE(cli.select(Selection{bySlot, name, slot}), selected >= 0);
    QCOMPARE(cli.session.Selected_index, selected);
    if (selected >= 0) {
        // A successful selection acts like a click: the page shows the device's LogID, and the
        // label holds the node's text.
        QCOMPARE(cli.deviceTree.page().text(SetupPageModel::clbLogID), pageLogId);
        QCOMPARE(cli.deviceTree.labels().lbeClickName(), cli.deviceTree.tree().nodeAt(selected)->text);
    }
}

void CliTest::hooksPrintWhatAWindowWouldShow_data()
{
    QTest::addColumn<bool>("yes");
    QTest::addColumn<bool>("status");
    QTest::addColumn<bool>("rx");
    QTest::addColumn<QStringList>("expected");

    // The logger's year 08 is rewritten before the line is shown.
    const QString year = QDate::currentDate().toString(QStringLiteral("yy"));
    // Line breaks show up as the two characters backslash and n, and "\r\n" turns into one of
    // them, so "Saved.\r\nin two\nlines" prints as a single line.
    const QString message = QStringLiteral("message: Saved.\\nin two\\nlines");
    const QString question = QStringLiteral("question: Do you want to disconnect?\\n");
    // With every switch off, the question is answered no, and the status and received lines are
    // not printed.
    QTest::newRow("quiet") << false << false << false
                           << QStringList{message, question, QStringLiteral("answer: no")};
    QTest::newRow("received lines") << false << false << true
                                    << QStringList{message, question, QStringLiteral("answer: no"),
                                                   QStringLiteral("rx: ") + year + QStringLiteral("/05/12 OK")};
    // With all three switches on, the question is answered yes, the status call from the test is
    // printed, and the received line appears twice: once as rx and once as status panel 4.
    QTest::newRow("everything") << true << true << true
                                << QStringList{message, question, QStringLiteral("answer: yes"),
                                               QStringLiteral("status3: #T01 R"),
                                               QStringLiteral("rx: ") + year + QStringLiteral("/05/12 OK"),
                                               QStringLiteral("status4: ") + year + QStringLiteral("/05/12 OK")};
}

void CliTest::hooksPrintWhatAWindowWouldShow()
{
    QFETCH(bool, yes);
    QFETCH(bool, status);
    QFETCH(bool, rx);
    QFETCH(QStringList, expected);

    QString text;
    QTextStream stream(&text);
    ConsoleOutput out(stream);
    // The settings are given in the order answer-yes, show-status, show-received.
    CliSession cli(out, ConsoleSettings{yes, status, rx}, m_home->path());

    cli.session.message(QStringLiteral("Saved.\r\nin two\nlines"));
    // question returns the --yes setting and does not wait for input.
    QCOMPARE(cli.session.question(QStringLiteral("Do you want to disconnect?\r\n")), yes);
    cli.session.status(3, QStringLiteral("#T01 R"));
    // A view that no page shows still has its lines printed.
    cli.session.RxTypeIndex = 3;
    // Raw bytes go in through the framing layer; the trailing "\r\n" ends the line, so it is
    // handled during this call.
    cli.link.framing().ComPortRxChar(QByteArrayLiteral("08/05/12 OK\r\n"));

    // A row's text must match with nothing added, so anything printed that the row does not list
    // fails the test.
    QCOMPARE(splitLines(text), expected);
}

// Runs the tests under a core application without a GUI.
QTEST_GUILESS_MAIN(CliTest)
#include "tst_cli.moc"
