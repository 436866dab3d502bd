// The update window and the version maker on the offscreen platform: the maker writes what
// the check reads, and the update window checks shortly after it shows, then closes.

#include "app/programfolder.h"
#include "desktop/mainwindow.h"
#include "desktop/updatewindow.h"
#include "desktop/versionmaker.h"
#include "support/localhttpserver.h"
#include "support/recordinghooks.h"

#include <QFile>
#include <QLineEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QTemporaryDir>
#include <QScreen>
#include <QTest>
#include <QToolButton>

#include <cmath>

using namespace kvl;
using namespace kvl::test;

class UpdateWindowsTest : public QObject {
    Q_OBJECT
private slots:
    void versionMakerWritesWhatTheCheckReads()
    {
        QTemporaryDir home;
        TfKVL520_Main main(home.path());
        RecordingHooks hooks;
        main.session().setDialogs(&hooks);
        main.show();
        QVERIFY(QTest::qWaitForWindowExposed(&main));

        // The maker opens 30 pixels below the main window's top edge and wholly on the screen.
        main.btnUpdate->show();
        main.btnUpdate->click();
        TfVersionMaker *maker = main.versionMaker();
        QVERIFY(maker->isVisible());
        QCOMPARE(maker->windowTitle(), QStringLiteral("VersionMaker"));
        QVERIFY(main.screen()->availableGeometry().contains(maker->frameGeometry()));
        QCOMPARE(maker->frameGeometry().top(), main.frameGeometry().top() + 30);
        // The default file name carries a trailing blank, which reading back trims.
        QCOMPARE(maker->files[0].name->text(), QStringLiteral("KVL520.exe "));

        // The URLs are only stored in the version files in this test.
        maker->edtNewVersionURL->setText(QStringLiteral("http://127.0.0.1:9/Version_new.txt"));
        maker->files[0].ver->setText(QStringLiteral("1.8.1"));
        maker->files[0].addr->setText(QStringLiteral("http://127.0.0.1:9/KVL520.exe"));
        // Each button writes its own ini file in the home folder and gives one message, in the
        // order the buttons are pressed.
        maker->btnMakeOldVerFile->click();
        maker->btnMakeNewVerFile->click();
        QCOMPARE(hooks.messages, (QStringList{QStringLiteral("저장되었습니다."),
                                              QStringLiteral("저장후 ini파일을 txt파일로 변경하세요.")}));
        QVERIFY(QFile::exists(joinPath(home.path(), QStringLiteral("version.ini"))));
        QVERIFY(QFile::exists(joinPath(home.path(), QStringLiteral("version_new.ini"))));

        // The fields are cleared first, so what shows after opening must come from version.ini,
        // including the new-version URL.
        maker->files[0].ver->clear();
        maker->edtNewVersionURL->clear();
        maker->btnOpenOldVerFile->click();
        QCOMPARE(maker->files[0].ver->text(), QStringLiteral("1.8.1"));
        QCOMPARE(maker->files[0].name->text(), QStringLiteral("KVL520.exe")); // blanks trimmed on reading
        QCOMPARE(maker->edtNewVersionURL->text(), QStringLiteral("http://127.0.0.1:9/Version_new.txt"));
        // hooks is destroyed before main, so it is detached first and main is not left pointing at
        // it.
        main.session().setDialogs(nullptr);
    }

    void updateWindowChecksAndCloses()
    {
        QTemporaryDir home;
        LocalHttpServer server;
        TfKVL520_Main main(home.path());
        RecordingHooks hooks;
        main.session().setDialogs(&hooks);

        // The same info is written as the local old file and as the served body, so the check sees
        // equal versions.
        VersionInfo info;
        info.NewVersion_Addr = server.url(QStringLiteral("/Version_new.txt"));
        info.files[0] = {QStringLiteral("KVL520.exe"), QStringLiteral("1.8.0"), QString(), QString()};
        VersionFiles::write(info, joinPath(home.path(), VersionFiles::oldFileName()));
        VersionFiles::write(info, joinPath(home.path(), QStringLiteral("published.ini")));
        QFile published(joinPath(home.path(), QStringLiteral("published.ini")));
        QVERIFY(published.open(QIODevice::ReadOnly));
        const QByteArray body = published.readAll();
        server.serve(QStringLiteral("/Version_new.txt"), body);

        TFm_Update update(main.session(), &main);
        // The internet check is forced to true so the result does not depend on the network.
        update.check().setInternetCheck([] { return true; });
        update.check().setDialogs(&hooks);
        update.show();
        QCOMPARE(update.windowTitle(), QStringLiteral("Update"));
        QVERIFY(update.Btn_Dowload->text() == QStringLiteral("download"));
        // QTRY polls for up to 10 seconds while the window checks on its own after showing and
        // then hides.
        QTRY_VERIFY_WITH_TIMEOUT(update.isHidden(), 10000);
        QCOMPARE(server.requests, QStringList{QStringLiteral("/Version_new.txt")});
        // The bar's maximum and value both equal the body size, so the whole file was fetched in
        // the one request.
        QCOMPARE(update.pbProgress->maximum(), int(body.size()));
        QCOMPARE(update.pbProgress->value(), int(body.size()));
        QVERIFY(hooks.questions.isEmpty()); // the same versions: nothing to ask
        // With equal versions no new version file is written.
        QVERIFY(!QFile::exists(joinPath(home.path(), VersionFiles::newFileName())));
        main.session().setDialogs(nullptr);
    }
};

QTEST_MAIN(UpdateWindowsTest)
#include "tst_updatewindows.moc"
