// The alarm rules on one sensor's readings: crossing a level, staying, falling back, rates
// over a day and less, missing readings, the dead band and the count that keep a noisy
// sensor from flapping, and what a change reports as its value and level.

#include "monitoring/alarmrules.h"

#include <QTest>

#include <cmath>

using namespace kvl;

namespace {

constexpr double Missing = GroupChanges::NoReading;

// One sensor's readings at the given hours.
GroupChanges oneSensor(const QList<double> &hours, const QList<double> &changes)
{
    GroupChanges data;
    data.sensors.resize(1);
    for (qsizetype i = 0; i < hours.size(); ++i) {
        const qint64 ms = qint64(std::llround(hours[i] * 3600000.0));
        data.times.push_back(ms);
        data.dateTimes << QString::number(i);
        data.sensors[0].push_back(changes[i]);
    }
    return data;
}

QList<double> hourly(qsizetype n)
{
    QList<double> hours;
    for (qsizetype i = 0; i < n; ++i)
        hours << double(i);
    return hours;
}

// "alert=5 alarm=10 ralert=1 ralarm=2 db=0.5 count=3"
GroupLevels levelsOf(const QString &text)
{
    GroupLevels levels;
    for (const QString &item : text.split(u' ', Qt::SkipEmptyParts)) {
        const QString key = item.section(u'=', 0, 0);
        const double v = item.section(u'=', 1).toDouble();
        if (key == u"alert")
            levels.alert = v;
        else if (key == u"alarm")
            levels.alarm = v;
        else if (key == u"ralert")
            levels.rateAlert = v;
        else if (key == u"ralarm")
            levels.rateAlarm = v;
        else if (key == u"db")
            levels.deadBand = v;
        else if (key == u"count")
            levels.count = int(v);
    }
    return levels;
}

// "1:alert 2:alarm": the line and new state of every change.
QString transitionsOf(const GroupReplay &replay)
{
    QStringList parts;
    for (const AlarmTransition &t : replay.transitions)
        parts << QString::number(t.line) + u':' + alarmStateName(t.to);
    return parts.join(u' ');
}

} // namespace

class AlarmRulesTest : public QObject {
    Q_OBJECT
private slots:
    void states_data();
    void states();
    void changeReportsValueAndLevel();
    void sensorsReplayIndependently();
    void numbersIgnoreTheLocale();
};

void AlarmRulesTest::states_data()
{
    QTest::addColumn<QString>("levels");
    QTest::addColumn<QList<double>>("hours");
    QTest::addColumn<QList<double>>("changes");
    QTest::addColumn<QString>("transitions");
    QTest::addColumn<QString>("final");

    QTest::newRow("crossing up") << "alert=5 alarm=10" << hourly(3) << QList<double>{1, 6, 11} << "1:alert 2:alarm"
                                 << "alarm";
    QTest::newRow("exactly at the levels") << "alert=5 alarm=10" << hourly(2) << QList<double>{5, 10}
                                           << "0:alert 1:alarm" << "alarm";
    QTest::newRow("staying above") << "alert=5 alarm=10" << hourly(3) << QList<double>{6, 7, 6} << "0:alert"
                                   << "alert";
    QTest::newRow("falling back") << "alert=5 alarm=10" << hourly(3) << QList<double>{6, 11, 4}
                                  << "0:alert 1:alarm 2:normal" << "normal";
    QTest::newRow("alarm level only") << "alarm=10" << hourly(3) << QList<double>{6, 12, 3} << "1:alarm 2:normal"
                                      << "normal";
    QTest::newRow("missing readings keep the state") << "alert=5" << hourly(4) << QList<double>{6, Missing, Missing, 1}
                                                     << "0:alert 3:normal" << "normal";
    QTest::newRow("missing reading is not one of the count") << "alert=5 count=2" << hourly(3)
                                                             << QList<double>{6, Missing, 6} << "2:alert" << "alert";
    QTest::newRow("no rate across less than 24 h") << "ralert=1" << QList<double>{0, 12, 23}
                                                   << QList<double>{0, 5, 10} << "" << "normal";
    QTest::newRow("rate per day") << "ralert=4 ralarm=8" << QList<double>{0, 24, 48} << QList<double>{0, 5, 14}
                                  << "1:alert 2:alarm" << "alarm";
    // At 30 h the reference is the line at 6 h (the last one at least a day older), not
    // the first line: no change since then.
    QTest::newRow("rate from the last line a day older") << "ralert=5" << QList<double>{0, 6, 30}
                                                         << QList<double>{0, 10, 10} << "" << "normal";
    QTest::newRow("rate reference skips a missing reading") << "ralert=5" << QList<double>{0, 6, 30}
                                                            << QList<double>{0, Missing, 10} << "2:alert" << "alert";
    QTest::newRow("rate over a gap of days") << "ralert=3" << QList<double>{0, 96} << QList<double>{0, 10} << ""
                                             << "normal";
    QTest::newRow("higher of change and rate") << "alert=5 alarm=50 ralarm=2" << QList<double>{0, 24}
                                               << QList<double>{0, 6} << "1:alarm" << "alarm";
    QTest::newRow("noisy sensor flaps without a dead band") << "alert=5" << hourly(3) << QList<double>{5.1, 4.8, 5.2}
                                                            << "0:alert 1:normal 2:alert" << "alert";
    QTest::newRow("noisy sensor held by the dead band") << "alert=5 db=0.5" << hourly(5)
                                                        << QList<double>{5.1, 4.8, 5.2, 4.6, 4.4} << "0:alert 4:normal"
                                                        << "normal";
    QTest::newRow("noisy sensor held by the count") << "alert=5 count=3" << hourly(11)
                                                    << QList<double>{6, 4, 6, 6, 6, 1, 1, 6, 1, 1, 1}
                                                    << "4:alert 10:normal" << "normal";
    QTest::newRow("dead band and count together") << "alert=5 alarm=10 db=1 count=2" << hourly(6)
                                                  << QList<double>{11, 11, 9.5, 9.5, 8.9, 8.9} << "1:alarm 5:alert"
                                                  << "alert";
    // A rise needs the new state on every one of the last Count readings: alarm, alert,
    // alarm rises to alert only.
    QTest::newRow("count on a jump to alarm") << "alert=5 alarm=10 count=2" << hourly(4)
                                              << QList<double>{12, 7, 12, 12} << "1:alert 3:alarm" << "alarm";
    QTest::newRow("no lines") << "alert=5" << QList<double>{} << QList<double>{} << "" << "normal";
}

void AlarmRulesTest::states()
{
    QFETCH(QString, levels);
    QFETCH(QList<double>, hours);
    QFETCH(QList<double>, changes);
    QFETCH(QString, transitions);
    QFETCH(QString, final);

    const GroupReplay replay = replayGroup(oneSensor(hours, changes), levelsOf(levels));
    QCOMPARE(transitionsOf(replay), transitions);
    QCOMPARE(alarmStateName(replay.sensors.at(0).state), final);
    QCOMPARE(alarmStateName(replay.highest()), final);
    // Each change starts from the state the one before left.
    AlarmState state = AlarmState::Normal;
    for (const AlarmTransition &t : replay.transitions) {
        QCOMPARE(t.from, state);
        state = t.to;
    }
}

void AlarmRulesTest::changeReportsValueAndLevel()
{
    // Rising: the value and the level reached; falling to normal: the level fallen below;
    // a rate: per day.
    const GroupLevels levels = levelsOf(QStringLiteral("alert=5 alarm=10 ralarm=20 db=1"));
    const GroupReplay replay = replayGroup(oneSensor({0, 1, 2, 26, 27}, {6, 11, 3.5, 30, 0.5}), levels);
    QCOMPARE(transitionsOf(replay), QStringLiteral("0:alert 1:alarm 2:normal 3:alarm 4:normal"));
    const auto check = [&](int i, double value, double level, bool rate) {
        const AlarmTransition &t = replay.transitions.at(i);
        QCOMPARE(t.value, value);
        QCOMPARE(t.level, level);
        QCOMPARE(t.rate, rate);
    };
    check(0, 6, 5, false);
    check(1, 11, 10, false);
    check(2, 3.5, 10, false); // alarm left for normal at once: below alarm and alert alike
    check(3, 30, 10, false);  // the change reaches alarm as well as the rate: the change tells
    check(4, 0.5, 10, false);

    // Only the rate reaches the level: the rate is reported, per day.
    const GroupReplay byRate = replayGroup(oneSensor({0, 24}, {0, 4}), levelsOf(QStringLiteral("alert=5 ralert=3")));
    QCOMPARE(byRate.transitions.size(), 1);
    QCOMPARE(byRate.transitions[0].rate, true);
    QCOMPARE(byRate.transitions[0].value, 4.0);
    QCOMPARE(byRate.transitions[0].level, 3.0);
    QCOMPARE(byRate.sensors[0].rate, true);
    QCOMPARE(*byRate.sensors[0].ratePerDay, 4.0);
}

void AlarmRulesTest::sensorsReplayIndependently()
{
    // Changes are listed in file order across sensors; each sensor has its own count.
    GroupChanges data = oneSensor(hourly(3), {6, 6, 6});
    data.sensors.push_back({1, 7, Missing});
    const GroupReplay replay = replayGroup(data, levelsOf(QStringLiteral("alert=5")));
    QCOMPARE(replay.transitions.size(), 2);
    QCOMPARE(replay.transitions[0].sensor, 1);
    QCOMPARE(replay.transitions[0].line, 0);
    QCOMPARE(replay.transitions[1].sensor, 2);
    QCOMPARE(replay.transitions[1].line, 1);
    QCOMPARE(replay.sensors[1].lastLine, 1);
}

void AlarmRulesTest::numbersIgnoreTheLocale()
{
    const QLocale before;
    QLocale::setDefault(QLocale(QLocale::German, QLocale::Germany));
    QCOMPARE(alarmNumber(12.5), QStringLiteral("12.5"));
    QCOMPARE(alarmNumber(1234.5678, true), QStringLiteral("1234.568/d"));
    QCOMPARE(alarmNumber(3), QStringLiteral("3.0"));
    QCOMPARE(alarmNumber(-0.0001), QStringLiteral("0.0"));
    QLocale::setDefault(before);
}

QTEST_GUILESS_MAIN(AlarmRulesTest)
#include "tst_alarmrules.moc"
