// Reading dates with the system's short date format: the locale's order, lenient
// separators, two-digit years in the window around today, four-digit years as written.

#include "app/localedate.h"

#include <QTest>

using namespace kvl;

// Qt data-driven tests: each slot runs once for every row its _data slot adds and reads that row's
// columns with QFETCH.
class LocaleDateTest : public QObject {
    Q_OBJECT
private slots:
    void readShortDate_data();
    void readShortDate();
    void windowedYear_data();
    void windowedYear();
};

void LocaleDateTest::readShortDate_data()
{
    QTest::addColumn<QString>("locale");
    QTest::addColumn<QString>("text");
    QTest::addColumn<QDate>("expected"); // invalid: not a date

    const QString ymd = QStringLiteral("sv_SE"); // yyyy-MM-dd
    const QString ymdKorean = QStringLiteral("ko_KR"); // yy. M. d.
    const QString dmy = QStringLiteral("en_GB"); // dd/MM/yyyy

    // The two-digit year 24 is placed in the window around the reference date 2026-12-12 that
    // readShortDate is given, so it becomes 2024.
    QTest::newRow("ymd two-digit year") << ymd << QStringLiteral("24-05-12") << QDate(2024, 5, 12);
    QTest::newRow("ymd four-digit year") << ymd << QStringLiteral("2024-05-12") << QDate(2024, 5, 12);
    // As 2099, the year 99 would lie 73 years ahead of 2026, outside the window, so it reads as
    // 1999.
    QTest::newRow("ymd last century") << ymd << QStringLiteral("99-12-31") << QDate(1999, 12, 31);
    // The separators need not match the locale's dash, and any part may have one digit.
    QTest::newRow("ymd other separator") << ymd << QStringLiteral("24/5/2") << QDate(2024, 5, 2);
    QTest::newRow("ymd blanks around") << ymd << QStringLiteral(" 24-05-12 ") << QDate(2024, 5, 12);
    // An impossible day or month gives no value; it is not rolled over into the next month.
    QTest::newRow("ymd no such day") << ymd << QStringLiteral("24-02-30") << QDate();
    QTest::newRow("ymd month 13") << ymd << QStringLiteral("24-13-01") << QDate();
    QTest::newRow("ymd two parts") << ymd << QStringLiteral("24-05") << QDate();
    QTest::newRow("ymd a time") << ymd << QStringLiteral("12:00:00") << QDate();
    QTest::newRow("ymd words") << ymd << QStringLiteral("Date") << QDate();
    QTest::newRow("ymd empty") << ymd << QString() << QDate();
    QTest::newRow("korean own format") << ymdKorean << QStringLiteral("24. 5. 12.") << QDate(2024, 5, 12);
    // A Korean locale still reads the dash form year first, the same order as its own format.
    QTest::newRow("korean data line date") << ymdKorean << QStringLiteral("24-05-12") << QDate(2024, 5, 12);

    // The C locale also orders the parts year first, as sv_SE does.
    QTest::newRow("no locale chosen reads year first") << QStringLiteral("C") << QStringLiteral("24-05-12")
                                                       << QDate(2024, 5, 12);

    QTest::newRow("dmy own format") << dmy << QStringLiteral("12/05/2024") << QDate(2024, 5, 12);
    QTest::newRow("dmy two-digit year") << dmy << QStringLiteral("12/05/24") << QDate(2024, 5, 12);
    // This locale reads the day first: 24 is the day and 12 is the two-digit year, windowed to
    // 2012.
    QTest::newRow("dmy reads day first") << dmy << QStringLiteral("24-05-12") << QDate(2012, 5, 24);
    QTest::newRow("dmy month name") << dmy << QStringLiteral("12 May 2024") << QDate(2024, 5, 12);
    QTest::newRow("dmy day 31 of a short month") << dmy << QStringLiteral("31/04/2024") << QDate();
    // A four-digit year is taken as written, but five digits are refused.
    QTest::newRow("dmy year of five digits") << dmy << QStringLiteral("12/05/20245") << QDate();
}

void LocaleDateTest::readShortDate()
{
    QFETCH(QString, locale);
    QFETCH(QString, text);
    QFETCH(QDate, expected);
    // A fixed reference date keeps the two-digit year window from depending on the day the test
    // runs.
    const std::optional<QDate> read = kvl::readShortDate(text, QLocale(locale), QDate(2026, 12, 12));
    if (expected.isValid()) {
        QVERIFY(read.has_value());
        QCOMPARE(*read, expected);
    } else {
        // When a date is read where none was expected, the failure message shows that date in ISO
        // form.
        QVERIFY2(!read.has_value(), qPrintable(read ? read->toString(Qt::ISODate) : QString()));
    }
}

void LocaleDateTest::windowedYear_data()
{
    QTest::addColumn<int>("twoDigits");
    QTest::addColumn<int>("todayYear");
    QTest::addColumn<int>("year");
    QTest::newRow("24 in 2026") << 24 << 2026 << 2024;
    QTest::newRow("00 in 2026") << 0 << 2026 << 2000;
    // As 2076, the year would be 50 years ahead of 2026, one more than the 49 allowed, so the
    // century before is chosen.
    QTest::newRow("75 in 2026 (49 ahead)") << 75 << 2026 << 2075;
    QTest::newRow("76 in 2026 (50 back)") << 76 << 2026 << 1976;
    QTest::newRow("10 in 1990") << 10 << 1990 << 2010;
    // As 2060, the year would be 70 years ahead of 1990, so 60 falls back to 1960.
    QTest::newRow("60 in 1990") << 60 << 1990 << 1960;
}

void LocaleDateTest::windowedYear()
{
    QFETCH(int, twoDigits);
    QFETCH(int, todayYear);
    QFETCH(int, year);
    QCOMPARE(kvl::windowedYear(twoDigits, todayYear), year);
}

QTEST_GUILESS_MAIN(LocaleDateTest)
#include "tst_localedate.moc"
