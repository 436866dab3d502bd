// kvl520cli 3ds-prog without a logger: the program generation reads the 3DS page as the
// console holds it (nothing read yet: no group), prints the wizard's memo, and its unit
// and axes are checked before anything runs.

#include "clirunner.h"
#include "e2e/clisimfixture.h"

#include <QTemporaryDir>
#include <QTest>

using namespace kvl;
using namespace kvl::test;

class CliWizardTest : public QObject {
    Q_OBJECT
private slots:
    void threeDsProg_data();
    void threeDsProg();
};

void CliWizardTest::threeDsProg_data()
{
    QTest::addColumn<QStringList>("arguments");
    QTest::addColumn<int>("exitCode");
    QTest::addColumn<QStringList>("out");

    QTest::newRow("no group read yet")
        << QStringList{QStringLiteral("3ds-prog"), QStringLiteral("Deg"), QStringLiteral("2axis")} << 1
        << QStringList{QStringLiteral("message: No Group"), QStringLiteral("prog: ;Project Name")};
    QTest::newRow("unknown unit") << QStringList{QStringLiteral("3ds-prog"), QStringLiteral("cm"), QStringLiteral("1axis")}
                                  << 2 << QStringList();
    QTest::newRow("unknown axes") << QStringList{QStringLiteral("3ds-prog"), QStringLiteral("mm"), QStringLiteral("3axis")}
                                  << 2 << QStringList();
}

void CliWizardTest::threeDsProg()
{
    QFETCH(QStringList, arguments);
    QFETCH(int, exitCode);
    QFETCH(QStringList, out);
    QTemporaryDir home;
    writeDevice(home.path());
    const CliRun run = runOnDevice(home.path(), arguments);
    QCOMPARE(run.exitCode, exitCode);
    QCOMPARE(splitLines(run.out), out);
}

QTEST_GUILESS_MAIN(CliWizardTest)
#include "tst_cliwizard.moc"
