// pTimedFetch: the scheduled-download companion of KVL520.
//
//   pTimedFetch [--home DIR] [--retries N] [--retry-wait SECONDS] [INDEX...]
//
// One instance per program folder. It downloads the devices it is given ("Last Down" into
// their save files), those on its command line first, then those the schedule hands it
// through its local socket, and quits when it has nothing left to do. A second start for
// the same folder hands its indexes to the running one and ends.

#include "app/programfolder.h"
#include "ptimedfetch/timedfetch.h"
#include "registry/deviceregistry.h"

#include <QCommandLineParser>
#include <QCoreApplication>

#include <cstdio>

namespace {

constexpr int ExitUsage = 2;

int usageError(const QString &text)
{
    std::fprintf(stderr, "pTimedFetch: %s\n", qPrintable(text));
    return ExitUsage;
}

// A whole number from `min` on; false when the text is none.
bool readCount(const QString &text, int min, int *value)
{
    bool ok = false;
    const int n = text.toInt(&ok);
    if (!ok || n < min)
        return false;
    *value = n;
    return true;
}

} // namespace

int main(int argc, char *argv[])
{
    QCoreApplication app(argc, argv);
    QCoreApplication::setApplicationName(QStringLiteral("pTimedFetch"));
    QCoreApplication::setApplicationVersion(QStringLiteral(KVL_VERSION_TEXT));

    QCommandLineParser parser;
    parser.setApplicationDescription(
        QStringLiteral("The scheduled download of KVL520: connects each device given, runs \"Last Down\" into "
                       "its save files and disconnects; one line per attempt in TimedFetch.log."));
    parser.addHelpOption();
    parser.addVersionOption();
    const QCommandLineOption homeOpt(QStringLiteral("home"),
        QStringLiteral("The program folder (Setting.dat, TimedFetch.log); default as KVL520 finds it."),
        QStringLiteral("DIR"));
    const QCommandLineOption retriesOpt(QStringLiteral("retries"),
        QStringLiteral("Further attempts after a failed one (default 2)."), QStringLiteral("N"), QStringLiteral("2"));
    const QCommandLineOption waitOpt(QStringLiteral("retry-wait"),
        QStringLiteral("Seconds before a failed device is tried again (default 60)."), QStringLiteral("SECONDS"),
        QStringLiteral("60"));
    parser.addOptions({homeOpt, retriesOpt, waitOpt});
    parser.addPositionalArgument(QStringLiteral("INDEX"), QStringLiteral("Device slots (0 to 254) to download."),
                                 QStringLiteral("[INDEX...]"));
    if (!parser.parse(app.arguments()))
        return usageError(parser.errorText());
    if (parser.isSet(QStringLiteral("help"))) {
        std::printf("%s", qPrintable(parser.helpText()));
        return 0;
    }
    if (parser.isSet(QStringLiteral("version"))) {
        std::printf("pTimedFetch %s\n", KVL_VERSION_TEXT);
        return 0;
    }

    ptimedfetch::Options options;
    if (!readCount(parser.value(retriesOpt), 0, &options.retries))
        return usageError(QStringLiteral("--retries wants a whole number from 0 on"));
    if (!readCount(parser.value(waitOpt), 0, &options.retryWaitSeconds))
        return usageError(QStringLiteral("--retry-wait wants a whole number of seconds from 0 on"));
    QList<int> indexes;
    for (const QString &text : parser.positionalArguments()) {
        int index = -1;
        if (!readCount(text, 0, &index) || index >= kvl::DeviceRegistry::SlotCount)
            return usageError(QStringLiteral("\"%1\" is not a device index (0 to 254)").arg(text));
        indexes << index;
    }
    options.programFolder = kvl::resolveProgramFolder(parser.value(homeOpt));

    ptimedfetch::TimedFetch fetch(options);
    QString error;
    switch (fetch.start(indexes, &error)) {
    case ptimedfetch::TimedFetch::Start::HandedOver:
        return 0;
    case ptimedfetch::TimedFetch::Start::Failed:
        std::fprintf(stderr, "pTimedFetch: %s\n", qPrintable(error));
        return 1;
    case ptimedfetch::TimedFetch::Start::Serving:
        break;
    }
    return fetch.exec();
}
