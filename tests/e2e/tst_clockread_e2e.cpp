// The command exchange against loggersim over a real pseudo-terminal, in real time: the
// port is found through ComPorts.ini, opened with QSerialPort, and the reply goes through
// the real receive framing into the receive view.

#include "app/session.h"
#include "e2e/loggersimprocess.h"
#include "link/exchange.h"
#include "support/pcside.h"

#include <QRegularExpression>
#include <QTemporaryDir>
#include <QTest>

#include <memory>

using namespace kvl;
using namespace kvl::test;

namespace {

// Sends "#T01 R" and waits for a reply containing READ; clearAfter leaves the session's Buff empty
// once the exchange ends, which clockReadRewritesTheYear checks.
Exchange clockRead(const QString &command = QStringLiteral("#T01 R"))
{
    Exchange e = Exchange::forKeywords(command, {QStringLiteral("READ")}, 50, 20);
    e.clearAfter = true;
    return e;
}

} // namespace

// Each test gets a fresh temporary program folder and a simulator bound to it from init();
// cleanup() stops both.
class ClockReadE2E : public QObject {
    Q_OBJECT
private slots:
    void init();
    void cleanup();
    void clockReadRewritesTheYear_data();
    void clockReadRewritesTheYear();
    void lineSurvivesClosingAndReopening();
    void loggerAnswers_data();
    void loggerAnswers();
    void silentLoggerGetsOneResendThenGivesUp();

private:
    std::unique_ptr<QTemporaryDir> m_home;
    std::unique_ptr<LoggerSimProcess> m_sim;
};

void ClockReadE2E::init()
{
    m_home = std::make_unique<QTemporaryDir>();
    QVERIFY(m_home->isValid());
    m_sim = std::make_unique<LoggerSimProcess>(m_home->path());
}

void ClockReadE2E::cleanup()
{
    // The simulator goes first so its process is stopped before the folder holding its log, counts
    // and scenario files is removed.
    m_sim.reset(); // terminates the simulator
    m_home.reset();
}

void ClockReadE2E::clockReadRewritesTheYear_data()
{
    QTest::addColumn<QByteArray>("scenario");
    QTest::addColumn<bool>("rewritten");
    // An empty scenario means start() passes no scenario file, and the simulator then reports year
    // 08, which the receive rewriting replaces by the PC's year; with year=09 the logger's value
    // is kept.
    QTest::newRow("logger reports 08") << QByteArray() << true;
    QTest::newRow("any other year stays") << QByteArray("year=09\n") << false;
}

void ClockReadE2E::clockReadRewritesTheYear()
{
    QFETCH(QByteArray, scenario);
    QFETCH(bool, rewritten);
    if (!scenario.isEmpty())
        m_sim->setScenario(scenario);
    QVERIFY2(m_sim->start(7), qPrintable(m_sim->error()));

    PcSide pc(m_home->path());
    // If the PC's year were 08 or 09, rewritten and kept years would look alike and the row could
    // not tell them apart.
    QVERIFY2(pc.session.NowYear != u"08" && pc.session.NowYear != u"09",
             "the PC year must differ from the logger's for this test to mean anything");
    QVERIFY2(pc.open(7), qPrintable(pc.port.errorString()));
    QCOMPARE(pc.port.portName(), m_sim->ptyPath()); // COM7 resolved through ComPorts.ini

    // Succeeds only when the reply contains READ before the exchange gives up.
    QVERIFY(runExchange(pc.session, clockRead()));
    QVERIFY(pc.session.Buff.isEmpty()); // clear after

    const QStringList view = pc.hooks.views.value(0);
    QCOMPARE(view.size(), 1);
    const QString line = view.first();
    static const QRegularExpression shape(QStringLiteral("^Time Read \\d\\d/\\d\\d/\\d\\d \\d\\d:\\d\\d:\\d\\d$"));
    QVERIFY2(shape.match(line).hasMatch(), qPrintable(line));
    // "Time Read " is 10 characters, so the year is the first date field: for "Time Read 09/01/02
    // ..." mid(10, 2) is "09".
    QCOMPARE(line.mid(10, 2), rewritten ? pc.session.NowYear : QStringLiteral("09"));

    // One command received and one sent means the reply came in before any resend.
    QCOMPARE(m_sim->received(QStringLiteral("#T01 R")), 1);
    QCOMPARE(m_sim->receivedLines().size(), 1);
    QCOMPARE(pc.hooks.tx.size(), 1);
}

// The program closes its port and opens it again (the connection test does): the line
// and the simulator are still there and answer.
void ClockReadE2E::lineSurvivesClosingAndReopening()
{
    QVERIFY2(m_sim->start(7), qPrintable(m_sim->error()));
    PcSide pc(m_home->path());
    QVERIFY(pc.open(7));
    QVERIFY(runExchange(pc.session, clockRead()));
    // Closing through the link, not the QSerialPort directly, is the path the connection test
    // takes; the next open must find the same pseudo-terminal through ComPorts.ini.
    pc.link.ComPortClose();
    QVERIFY(!pc.port.isOpen());
    QVERIFY(pc.open(7));
    QVERIFY(runExchange(pc.session, clockRead()));
    QCOMPARE(m_sim->received(QStringLiteral("#T01 R")), 2);
    QCOMPARE(m_sim->process().state(), QProcess::Running);
}

void ClockReadE2E::loggerAnswers_data()
{
    QTest::addColumn<QByteArray>("scenario");
    QTest::addColumn<QString>("command");
    QTest::addColumn<QString>("keyword");
    QTest::addColumn<bool>("caseSensitive");
    QTest::addColumn<bool>("answered");
    QTest::newRow("terminal open") << QByteArray() << QStringLiteral("#M01 T O") << QStringLiteral("Terminal") << true << true;
    // Expects "UNC" case-insensitively, so the keyword can match a reply in another letter case.
    QTest::newRow("terminal close") << QByteArray() << QStringLiteral("#M01 T C") << QStringLiteral("UNC") << false << true;
    QTest::newRow("one-character logger number") << QByteArray() << QStringLiteral("#T1 R") << QStringLiteral("READ") << false << true;
    QTest::newRow("own logger number") << QByteArray("logid=02\n") << QStringLiteral("#T02 R") << QStringLiteral("READ") << false << true;
    // The simulator is logger 02, so "#T01 R" is addressed to another logger and goes unanswered.
    QTest::newRow("other logger number") << QByteArray("logid=02\n") << QStringLiteral("#T01 R") << QStringLiteral("READ") << false << false;
    QTest::newRow("unknown command") << QByteArray() << QStringLiteral("#X01") << QStringLiteral("ERROR") << false << true;
}

void ClockReadE2E::loggerAnswers()
{
    QFETCH(QByteArray, scenario);
    QFETCH(QString, command);
    QFETCH(QString, keyword);
    QFETCH(bool, caseSensitive);
    QFETCH(bool, answered);
    if (!scenario.isEmpty())
        m_sim->setScenario(scenario);
    QVERIFY2(m_sim->start(7), qPrintable(m_sim->error()));
    PcSide pc(m_home->path());
    QVERIFY(pc.open(7));

    Exchange e = Exchange::forKeywords(command, {keyword}, 5, -1, caseSensitive);
    QCOMPARE(runExchange(pc.session, e), answered);
    // Only the command itself reaches the simulator, so with these exchange settings even the
    // unanswered row sends no resend.
    QCOMPARE(m_sim->receivedLines(), QStringList{command});
}

// A logger that never answers: the command goes out a second time once the poll count
// passes the resend count, and the exchange gives up with false.
void ClockReadE2E::silentLoggerGetsOneResendThenGivesUp()
{
    m_sim->setScenario("silent=1\n");
    QVERIFY2(m_sim->start(7), qPrintable(m_sim->error()));
    PcSide pc(m_home->path());
    QVERIFY(pc.open(7));

    Exchange e = clockRead();
    // The command is sent again once the poll count passes 2, and the exchange gives up once it
    // passes 5.
    e.resendAfter = 2;
    e.giveUpAfter = 5;
    QVERIFY(!runExchange(pc.session, e));
    // Time_Out ends one past giveUpAfter, at 6, and the two sends are the first one and the single
    // resend.
    QCOMPARE(pc.session.Time_Out, 6);
    QCOMPARE(pc.hooks.tx.size(), 2);
    // The simulator writes its log and counts files in its own process, so these are polled until
    // they catch up.
    QTRY_COMPARE(m_sim->received(QStringLiteral("#T01 R")), 2);
    QTRY_COMPARE(m_sim->counts().value(QStringLiteral("time-read")), 2);
    QVERIFY(pc.hooks.views.value(0).isEmpty());
}

// No widgets are used; the exchange needs only an event loop.
QTEST_GUILESS_MAIN(ClockReadE2E)
#include "tst_clockread_e2e.moc"
