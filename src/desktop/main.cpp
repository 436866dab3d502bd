// KVL520: the desktop program.

#include "app/programfolder.h"
#include "desktop/kvlapplication.h"
#include "desktop/mainwindow.h"
#include "desktop/updatewindow.h"

#include <QCommandLineParser>

int main(int argc, char *argv[])
{
    // The application object must exist before any widget or the command-line parser is used.
    kvl::KvlApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("KVL520"));
    QApplication::setApplicationVersion(QStringLiteral(KVL_VERSION_TEXT));
    kvl::KvlApplication::applyLightLook();

    QCommandLineParser options;
    options.setApplicationDescription(QStringLiteral("KVL520 data logger manager"));
    options.addHelpOption();
    options.addVersionOption();
    const QCommandLineOption home(QStringLiteral("home"),
                                  QStringLiteral("Program folder (Setting.dat, LogFile.Log, ...)."),
                                  QStringLiteral("DIR"));
    options.addOption(home);
    // --help and --version print their text and end the program here.
    options.process(app);

    // An absent --home option gives an empty value to resolveProgramFolder.
    kvl::TfKVL520_Main fKVL520_Main(kvl::resolveProgramFolder(options.value(home)));
    fKVL520_Main.show();
    // The update window shows itself at start and checks for a newer version shortly after.
    kvl::TFm_Update fm_Update(fKVL520_Main.session(), &fKVL520_Main);
    fm_Update.show();
    return app.exec();
}
