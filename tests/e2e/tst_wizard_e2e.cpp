// A program composed in the program wizard reaches the logger: "Done" puts it into the
// program memo and "Prog Send" writes it to loggersim line by line over a real
// pseudo-terminal, and "Prog Down" reads back the same program. "PROG" on the 3DS page
// writes the program for the demo logger's chain as Conv-Info and a scan read it.

#include "app/session.h"
#include "e2e/clisimfixture.h"
#include "link/qtserialport.h"
#include "link/seriallink.h"
#include "logger/programactions.h"
#include "registry/deviceregistry.h"
#include "support/recordinghooks.h"
#include "wizard/progwizardmodel.h"

#include <QTemporaryDir>
#include <QTest>

#include <functional>
#include <memory>

using namespace kvl;
using namespace kvl::test;
using M = ProgWizardModel;
using Compose = std::function<void(ProgWizardModel &, Session &)>;

// Each data row builds a program by pressing the wizard model's insert buttons and checks it line
// for line. The test then follows that program through the Program memo, the Fputs lines loggersim
// records, and a read-back into the same memo. The session is wired by hand: a serial link on
// pseudo-terminal 7, and recording hooks that take the dialogs and received lines. Slot 0 holds
// logger 01 and is selected and marked connected. The demo-chain test instead runs kvl520cli
// against a seeded simulator and compares its prog-prefixed output with a list built group by
// group.
class WizardE2E : public QObject {
    Q_OBJECT
private slots:
    void composedProgramIsSentAndReadBack_data();
    void composedProgramIsSentAndReadBack();
    void threeDsProgForTheDemoChain();
};

void WizardE2E::composedProgramIsSentAndReadBack_data()
{
    QTest::addColumn<Compose>("compose");
    QTest::addColumn<QStringList>("program");

    // With only the logger ticked and LoggerID 01, the first insert yields "#R011 D MV 2S;". After
    // channel 2, sensor VW and mode * are chosen, the second insert yields "#R012 * VW 2S;". The
    // project-name header, INT and END lines frame both inserts.
    QTest::newRow("channel lines") << Compose([](ProgWizardModel &w, Session &s) {
        w.userSetChecked(M::cbLogger, true);
        w.userSetText(M::cbLID, QStringLiteral("01"));
        w.btnVELMInsertClick(s);
        w.userSetText(M::cbCHNo, QStringLiteral("2"));
        w.userSetText(M::cbSensor, QStringLiteral("VW"));
        w.userSetText(M::cbMode, QStringLiteral("*"));
        w.btnVELMInsertClick(s);
    }) << QStringList{QStringLiteral(";Project Name"), QStringLiteral("#R011 D MV 2S;"),
                      QStringLiteral("#R012 * VW 2S;"), QStringLiteral("INT 60M;"), QStringLiteral("END")};

    // The ID range 01 (1) to 02 (2) expands into one pd line and one te line per ID. The last ID,
    // 02, then gets te and pv lines with a lowercase s. The header here is ";ProjectName", without
    // a space, as this path produces it.
    QTest::newRow("3DS program") << Compose([](ProgWizardModel &w, Session &s) {
        w.userSetChecked(M::ckbQBNCAN, true);
        w.userSetText(M::cbbWizard, QStringLiteral("01"));
        w.userSetText(M::cbb3DSStartID, QStringLiteral("01 (1)"));
        w.userSetText(M::cbb3DSEndID, QStringLiteral("02 (2)"));
        w.btnQBNCANInsertClick(s);
    }) << QStringList{QStringLiteral(";ProjectName"),     QStringLiteral("#C101 3ds_pd 0S;"),
                      QStringLiteral("#C102 3ds_pd 0S;"), QStringLiteral("#C101 3ds_te 0S;"),
                      QStringLiteral("#C102 3ds_te 0S;"), QStringLiteral("#C102 3ds_te 0s;"),
                      QStringLiteral("#C102 3ds_pv 0s;"), QStringLiteral("INT 60M;"),
                      QStringLiteral("END")};
}

void WizardE2E::composedProgramIsSentAndReadBack()
{
    QFETCH(Compose, compose);
    QFETCH(QStringList, program);

    // Each data row gets its own home folder and simulator process, so no received lines carry
    // over between rows.
    QTemporaryDir home;
    LoggerSimProcess sim(home.path());
    QVERIFY2(sim.start(7), qPrintable(sim.error()));

    RecordingHooks hooks;
    DeviceRegistry registry;
    Session session;
    QtSerialPort port;
    SerialLink link(session, port);
    session.ProgramFolder = home.path();
    session.setDialogs(&hooks);
    session.setLineSinks(&hooks);
    session.refreshNowYear();
    registry[0].DeviceSet.LogID = QStringLiteral("01");
    session.DeviceInfo = &registry;
    session.Selected_index = 0;
    // Port 7 is the pseudo-terminal the simulator was started on just above.
    link.COMPortSetting(7, QStringLiteral("115200"), QStringLiteral("None"), QStringLiteral("1"));
    link.ComPortOpen();
    QVERIFY2(port.isOpen(), qPrintable(port.errorString()));
    session.Connect_flg = true; // the link is up (connecting is tested on its own)

    ProgWizardModel wizard;
    compose(wizard, session);
    // Composing must raise no dialog message; any message that does appear is joined into the
    // failure text.
    QVERIFY2(hooks.messages.isEmpty(), qPrintable(hooks.messages.join(u'|')));
    QCOMPARE(wizard.program(), program);
    wizard.Button132Click(session);
    QCOMPARE(session.Views.lines(RxView::Program), program);

    QVERIFY(progSendButton(session));
    QCOMPARE(hooks.messages, QStringList{QStringLiteral("PROG.TXT Input Complete")});
    QStringList fputs;
    // Only Fputs lines count: each is an append to PROG.TXT. Cutting the fixed prefix by its
    // length leaves the bare program line, so the list must match the program in order.
    for (const QString &line : sim.receivedLines())
        if (line.startsWith(QStringLiteral("Fputs ")))
            fputs << line.sliced(QStringLiteral("Fputs \\PROG.TXT /a ").size());
    QCOMPARE(fputs, program);

    // The read-back must refill the Program memo with exactly the program that was sent.
    QVERIFY(progDownButton(session));
    QCOMPARE(session.Views.lines(RxView::Program), program);
}

void WizardE2E::threeDsProgForTheDemoChain()
{
    QTemporaryDir home;
    LoggerSimProcess sim(home.path());
    // The demo seed gives the simulator the sensor chain that the expected list below describes.
    QVERIFY2(sim.start(7, {QStringLiteral("--seed-demo")}), qPrintable(sim.error()));
    // A single invocation runs connect, 3ds-info, 3ds-scan and 3ds-prog in that order, with mm and
    // 1axis as 3ds-prog's arguments, so the scan's results exist when the program is built.
    const CliRun run = runKvl520cli(home.path(), {QStringLiteral("--device"), QStringLiteral("Demo Logger"),
                                                  QStringLiteral("connect"), QStringLiteral("3ds-info"),
                                                  QStringLiteral("3ds-scan"), QStringLiteral("3ds-prog"),
                                                  QStringLiteral("mm"), QStringLiteral("1axis")});
    QCOMPARE(run.exitCode, 0);
    // Group 1 (horizontal, 01-04): displacement and temperature; group 2 (tunnel, 05-08):
    // both axes although 1Axis is chosen; then the last sensor's te and pv.
    QStringList program{QStringLiteral(";Project Name")};
    // Appends one line for each ID from "from" to "to" inclusive; for example, (1, 4, "pd") gives
    // #C101 to #C104 with 3ds_pd. The ID is pasted right after C10, so the pattern only holds for
    // single-digit IDs.
    const auto lines = [&program](int from, int to, const char *measurement) {
        for (int id = from; id <= to; ++id)
            program << QStringLiteral("#C10%1 3ds_%2 0s;").arg(id).arg(QLatin1String(measurement));
    };
    lines(1, 4, "pd");
    lines(1, 4, "te");
    lines(5, 8, "pd");
    lines(5, 8, "rd");
    lines(5, 8, "te");
    lines(8, 8, "te");
    lines(8, 8, "pv");
    program << QStringLiteral("INT 60M;") << QStringLiteral("END");
    // Only output lines starting with "prog: " are kept, with that prefix stripped, and the whole
    // list must match the program in order.
    QCOMPARE(withPrefix(splitLines(run.out), QStringLiteral("prog: ")), program);
}

QTEST_GUILESS_MAIN(WizardE2E)
#include "tst_wizard_e2e.moc"
