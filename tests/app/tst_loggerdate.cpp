// Runs under a "." and a "," locale.
// Reading the logger's dates: year, month, day whatever the PC's settings, two-digit years
// in the window around today, four-digit years as written.

#include "app/loggerdate.h"

#include <QLocale>

#include <QTest>

using namespace kvl;

// These tests are data-driven like the locale tests, but readLoggerDate takes no locale, so each
// row is checked under several default locales.
class LoggerDateTest : public QObject {
    Q_OBJECT
private slots:
    void readLoggerDate_data();
    void readLoggerDate();
    void windowedYear_data();
    void windowedYear();
};

void LoggerDateTest::readLoggerDate_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QDate>("expected"); // invalid: not a date

    QTest::newRow("two-digit year") << QStringLiteral("24-05-12") << QDate(2024, 5, 12);
    QTest::newRow("four-digit year") << QStringLiteral("2024-05-12") << QDate(2024, 5, 12);
    QTest::newRow("last century") << QStringLiteral("99-12-31") << QDate(1999, 12, 31);
    // Slashes and one-digit parts are accepted, and the order stays year, month, day.
    QTest::newRow("slashes, one-digit parts") << QStringLiteral("24/5/2") << QDate(2024, 5, 2);
    QTest::newRow("points") << QStringLiteral("2024.05.12") << QDate(2024, 5, 12);
    QTest::newRow("blanks around") << QStringLiteral(" 24-05-12 ") << QDate(2024, 5, 12);
    // What a day-first or month-first PC would read otherwise.
    QTest::newRow("year first, not day first") << QStringLiteral("26/05/12") << QDate(2026, 5, 12);
    // Read year first, 12 is the year and 2024 would be the day, so there is no date.
    QTest::newRow("day first is no date") << QStringLiteral("12/05/2024") << QDate();
    QTest::newRow("no such day") << QStringLiteral("24-02-30") << QDate();
    QTest::newRow("month 13") << QStringLiteral("24-13-01") << QDate();
    // A three-digit year is neither windowed nor taken as written, so it gives no value.
    QTest::newRow("three-digit year") << QStringLiteral("202-05-12") << QDate();
    QTest::newRow("two parts") << QStringLiteral("24-05") << QDate();
    // A trailing separator makes the text refused; it is not trimmed away.
    QTest::newRow("trailing separator") << QStringLiteral("24-05-12-") << QDate();
    QTest::newRow("a time") << QStringLiteral("12:00:00") << QDate();
    // Month names, which the locale reader accepts for en_GB, are refused here.
    QTest::newRow("month name") << QStringLiteral("24 May 12") << QDate();
    QTest::newRow("words") << QStringLiteral("Date") << QDate();
    QTest::newRow("empty") << QString() << QDate();
}

void LoggerDateTest::readLoggerDate()
{
    QFETCH(QString, text);
    QFETCH(QDate, expected);
    // The PC's own date order changes nothing.
    for (const char *pc : {"en_US", "en_GB", "de_DE", "ko_KR"}) {
        // Each locale is made the default in turn, and the result must be the same under all four.
        QLocale::setDefault(QLocale(QString::fromLatin1(pc)));
        const std::optional<QDate> read = kvl::readLoggerDate(text, QDate(2026, 12, 12));
        if (expected.isValid()) {
            // The failure message names the locale under which no date was read.
            QVERIFY2(read.has_value(), pc);
            QCOMPARE(*read, expected);
        } else {
            QVERIFY2(!read.has_value(), qPrintable(read ? read->toString(Qt::ISODate) : QString()));
        }
    }
    // The system locale is set back as the default so the locales tried here do not carry over
    // into later tests.
    QLocale::setDefault(QLocale::system());
}

void LoggerDateTest::windowedYear_data()
{
    QTest::addColumn<int>("twoDigits");
    QTest::addColumn<int>("todayYear");
    QTest::addColumn<int>("year");
    QTest::newRow("24 in 2026") << 24 << 2026 << 2024;
    QTest::newRow("00 in 2026") << 0 << 2026 << 2000;
    QTest::newRow("75 in 2026 (49 ahead)") << 75 << 2026 << 2075;
    // As 2076, the year would be 50 years ahead of 2026, outside the window, so 76 means 1976.
    QTest::newRow("76 in 2026 (50 back)") << 76 << 2026 << 1976;
    QTest::newRow("10 in 1990") << 10 << 1990 << 2010;
    QTest::newRow("60 in 1990") << 60 << 1990 << 1960;
}

void LoggerDateTest::windowedYear()
{
    QFETCH(int, twoDigits);
    QFETCH(int, todayYear);
    QFETCH(int, year);
    QCOMPARE(kvl::windowedYear(twoDigits, todayYear), year);
}

QTEST_GUILESS_MAIN(LoggerDateTest)
#include "tst_loggerdate.moc"
