// The terminal page's sends against loggersim over a real pseudo-terminal, in real time:
// a repeated row, the three builders and RESET on the selected device reach the logger as
// exactly these lines, and the replies arrive in the terminal memo during the pauses;
// kvl520cli's send does the same after a connect.

#include "app/session.h"
#include "e2e/clisimfixture.h"
#include "registry/deviceregistry.h"
#include "support/pcside.h"
#include "terminal/terminalpagemodel.h"
#include "terminal/terminalsend.h"

#include <QTemporaryDir>
#include <QTest>

#include <memory>

using namespace kvl;
using namespace kvl::test;
using P = TerminalPageModel;

class TerminalE2E : public QObject {
    Q_OBJECT
private slots:
    void init();
    void cleanup();
    void pageSendsExactlyItsLines();
    void cliSendAfterConnect();

private:
    std::unique_ptr<QTemporaryDir> m_home;
    std::unique_ptr<LoggerSimProcess> m_sim;
};

void TerminalE2E::init()
{
    m_home = std::make_unique<QTemporaryDir>();
    QVERIFY(m_home->isValid());
    m_sim = std::make_unique<LoggerSimProcess>(m_home->path());
}

void TerminalE2E::cleanup()
{
    m_sim.reset();
    m_home.reset();
}

void TerminalE2E::pageSendsExactlyItsLines()
{
    QVERIFY2(m_sim->start(7), qPrintable(m_sim->error()));
    // The port opened by hand ("ComOpen"), logger 01 selected.
    PcSide pc(m_home->path());
    QVERIFY2(pc.open(7), qPrintable(pc.port.errorString()));
    TerminalPageModel page;

    // A row sent twice, 300 ms apart: both replies arrive during the pauses.
    page.userSetText(P::edtSend1, QStringLiteral("#T01 R;"));
    page.userSetText(P::ED_SenderCount, QStringLiteral("2"));
    page.userSetText(P::Ed_Interval, QStringLiteral("300"));
    btnTMLSendClick(pc.session, page, 1);
    QCOMPARE(page.text(P::LB_SenderCount), QStringLiteral("1"));
    const QStringList repeated = pc.view(RxView::Terminal);
    QCOMPARE(repeated.size(), 2);
    QVERIFY2(repeated.first().startsWith(QStringLiteral("Time Read ")), qPrintable(repeated.first()));

    // The builders, once each.
    page.userSetText(P::ED_SenderCount, QStringLiteral("1"));
    page.userSetText(P::cbbTerminalLogID, QStringLiteral("01"));
    page.userSetText(P::cbbVELMcommand, QStringLiteral("MO:  Terminal open"));
    Button12Click(pc.session, page);
    page.userSetText(P::cbbChNo, QStringLiteral("10"));
    page.userSetText(P::cbbWaitTime, QStringLiteral("0S;"));
    Button11Click(pc.session, page);
    page.userSetText(P::cbbSend3DSID, QStringLiteral("05"));
    page.userSetText(P::cbbSDCardCmd, QStringLiteral("3ds_te:\tTemp(1/100 ℃)"));
    Button13Click(pc.session, page);
    // RESET goes to the selected device, whatever the page's LoggerID says.
    page.userSetText(P::cbbTerminalLogID, QStringLiteral("09"));
    page.userSetText(P::cbbVELMcommand, QStringLiteral("RESET:"));
    Button12Click(pc.session, page);

    QCOMPARE(m_sim->receivedLines(),
             QStringList({QStringLiteral("#T01 R;"), QStringLiteral("#T01 R;"), QStringLiteral("#M01 T O;"),
                          QStringLiteral("#R020 D MV 0S; "), QStringLiteral("#C105 3ds_te 0S;"),
                          QStringLiteral("#RESET01")}));
    QCOMPARE(pc.hooks.messages, QStringList{QStringLiteral("RESET OK")});
    // Every reply shows in the terminal memo: two clock lines, then one per builder.
    const QStringList view = pc.view(RxView::Terminal);
    QCOMPARE(view.size(), 6);
    QCOMPARE(view[2], QStringLiteral("Terminal mode open"));
    QVERIFY2(view[3].startsWith(QStringLiteral("R020 ")), qPrintable(view[3]));
    QVERIFY2(view[4].startsWith(QStringLiteral("C105 ")), qPrintable(view[4]));
    QCOMPARE(view[5], QStringLiteral("RESET OK"));
    QCOMPARE(pc.hooks.tx.size(), 6);
}

void TerminalE2E::cliSendAfterConnect()
{
    writeDevice(m_home->path());
    QVERIFY2(m_sim->start(7), qPrintable(m_sim->error()));
    const CliRun run = runOnDevice(m_home->path(), {QStringLiteral("--rx"), QStringLiteral("connect"),
                                                    QStringLiteral("send"), QStringLiteral("#R011 D MV 0S;")});
    QCOMPARE(run.exitCode, 0);
    QVERIFY2(withPrefix(run.out.split(u'\n'), QStringLiteral("rx: ")).join(u'|').contains(QStringLiteral("R011 ")),
             qPrintable(run.out));
    QCOMPARE(m_sim->received(QStringLiteral("#R011 D MV 0S;")), 1);

    // Without a connect the port is closed: nothing is sent.
    const CliRun closed = runOnDevice(m_home->path(), {QStringLiteral("send"), QStringLiteral("#T01 R;")});
    QCOMPARE(closed.exitCode, 0);
    QVERIFY2(closed.err.contains(QStringLiteral("nothing sent")), qPrintable(closed.err));
    QCOMPARE(m_sim->received(QStringLiteral("#T01 R;")), 0);
}

QTEST_GUILESS_MAIN(TerminalE2E)
#include "tst_terminal_e2e.moc"
