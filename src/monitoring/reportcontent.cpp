/*
 * Builds a device's report from the chart window's models. For each chosen group, groupContent
 * runs the ChartView page's Auto selection for the profile chart, reads the whole history, keeps
 * the lines within the group's date filter and derives one row per sensor. reportContent picks the
 * groups, widens the report's date span to cover every group's filter, and then gathers the alarm
 * log lines of that span.
 */
#include "monitoring/reportcontent.h"

#include "app/errorlog.h"
#include "app/session.h"
#include "registry/deviceregistry.h"
#include "results/chartpage.h"
#include "results/chartsettings.h"

#include <algorithm>
#include <cmath>

namespace kvl {

namespace {

// The size of a change, as levels are compared with it.
double changeSize(double change) { return std::fabs(change); }

// The last line at or before index `before`, and not after the time notAfter, where the
// sensor has a reading; -1 when there is none.
qsizetype lastReading(const HistoryData &data, const HistorySeries &series, qsizetype before, qint64 notAfter)
{
    // before may be -1 (the caller passes last - 1 when last is 0); the loop then does not run and
    // the result is -1.
    for (qsizetype i = before; i >= 0; --i) {
        if (data.times[size_t(i)] <= notAfter && isReading(series.values[size_t(i)]))
            return i;
    }
    return -1;
}

ReportGroup groupContent(Session &session, ChartSettings &settings, int slot, int group, const QString &autoCount,
                         const QString &deviceName)
{
    ReportGroup out;
    out.group = group;
    const GroupInfo &device = settings.device(slot);
    const ChartSet &set = device.ChartSets[size_t(group)];
    out.from = dateTimeFromDays(set.ViewStartTime).date();
    out.to = dateTimeFromDays(set.ViewEndTime).date();
    out.levels = groupLevelLines(session.ProgramFolder, deviceName, group);

    // The profile (or tunnel) chart as "Auto" checks it on the ChartView page.
    ChartPageModel page(session, settings);
    page.FormShow();
    page.clb3DSGroupListClick(group);
    // An error in the page's steps becomes a note only: the chart and the date-time checks, as
    // they stand afterwards, are still taken below.
    try {
        page.TabSheet1Show();
        page.autoSelect = autoCount;
        page.Button1Click();
        // With far fewer date-times than asked for, the rule's step is 0 and it checks
        // nothing; a report then draws all of them rather than an empty chart.
        const bool none = std::none_of(page.dateTimes.cbegin(), page.dateTimes.cend(),
                                       [](const ChartPageModel::DateTimeItem &item) { return item.checked; });
        if (none && !page.dateTimes.isEmpty()) {
            for (ChartPageModel::DateTimeItem &item : page.dateTimes)
                item.checked = true;
            page.redraw();
        }
    } catch (const PlatformError &e) {
        out.notes << QStringLiteral("Profile chart: ") + e.message();
    }
    out.profile = page.chart;
    for (const ChartPageModel::DateTimeItem &item : std::as_const(page.dateTimes)) {
        if (item.checked)
            out.autoDateTimes << item.text;
    }

    // Every line read (a rate may reach back before the filter), with and without offsets.
    HistoryRequest request = historyRequest(device, group);
    out.tunnel = request.tunnel;
    request.from.reset();
    request.to.reset();
    HistoryData all;
    QString error;
    if (!readHistory(request, &all, &error)) {
        out.notes << QStringLiteral("History: ") + error;
        return out;
    }
    // The raw copy turns offsets and tunnel off to get the plain readings, X from xStart. For a
    // tunnel it reads again from yStart for Y. These reads are not checked; rawAt shows "-" when a
    // series is shorter than the line index.
    HistoryRequest raw = request;
    raw.offsetOn = false;
    raw.tunnel = false;
    HistoryData readingsX, readingsY;
    readHistory(raw, &readingsX, &error);
    if (out.tunnel) {
        raw.xStart = request.yStart;
        readHistory(raw, &readingsY, &error);
    }

    // Lines count as within the filter when their time lies between firstMsecs and lastMsecs, both
    // inclusive.
    const LineRange range = dayRange(out.from, out.to);
    // The history within the filter.
    out.history.tunnel = all.tunnel;
    out.history.unreadableLines = all.unreadableLines;
    QList<qsizetype> inRange;
    for (qsizetype i = 0; i < all.lineCount(); ++i) {
        if (all.times[size_t(i)] >= range.firstMsecs && all.times[size_t(i)] <= range.lastMsecs)
            inRange << i;
    }
    for (const HistorySeries &s : std::as_const(all.series))
        out.history.series.append(HistorySeries{s.sensor, s.name, {}});
    for (qsizetype i : std::as_const(inRange)) {
        out.history.times.push_back(all.times[size_t(i)]);
        out.history.dateTimes << all.dateTimes[i];
        for (qsizetype s = 0; s < all.series.size(); ++s)
            out.history.series[s].values.push_back(all.series[s].values[size_t(i)]);
    }

    const QStringList states = sensorStates(session.ProgramFolder, deviceName, group, int(all.series.size()));
    const qsizetype lastInRange = inRange.isEmpty() ? -1 : inRange.last();
    for (qsizetype s = 0; s < all.series.size(); ++s) {
        const HistorySeries &series = all.series[s];
        ReportSensorRow row;
        row.sensor = series.sensor;
        // A group with fewer states than series gives "-" for the sensors beyond them.
        row.state = states.value(s, QStringLiteral("-"));
        row.dateTime = row.latest = row.change = row.rate = QStringLiteral("-");
        // The search starts at the last line in range and skips lines without a reading. The check
        // below drops a reading found before the filter's start, so the row then keeps its "-"
        // entries.
        const qsizetype last = lastInRange < 0 ? -1 : lastReading(all, series, lastInRange, range.lastMsecs);
        if (last >= 0 && all.times[size_t(last)] >= range.firstMsecs) {
            const double change = series.values[size_t(last)];
            row.dateTime = all.dateTimes[last];
            row.change = formatChange(change);
            const auto rawAt = [&](const HistoryData &d) {
                const double v = d.series.value(s).values.size() > size_t(last) ? d.series[s].values[size_t(last)]
                                                                                 : std::nan("");
                return isReading(v) ? formatChange(v) : QStringLiteral("-");
            };
            row.latest = out.tunnel ? rawAt(readingsX) + QStringLiteral(" / ") + rawAt(readingsY) : rawAt(readingsX);
            const qint64 t = all.times[size_t(last)];
            // The reference is the latest reading at least one day before t. Example: change 5.0
            // at day 10 and 2.0 at day 8.5 gives days = 1.5 and rate = |5 - 2| / 1.5 = 2.0.
            // Because both changes are taken by size, -5.0 against 2.0 gives |5 - 2| = 3 over
            // those days.
            const qsizetype ref = lastReading(all, series, last - 1, t - MsecsPerDay);
            if (ref >= 0) {
                const double days = double(t - all.times[size_t(ref)]) / double(MsecsPerDay);
                const double rate = std::fabs(changeSize(change) - changeSize(series.values[size_t(ref)])) / days;
                row.rate = formatChange(rate);
            }
        }
        out.rows << row;
    }
    return out;
}

} // namespace

ReportContent reportContent(Session &session, ChartSettings &settings, const QList<int> &groups,
                            const QString &autoCount, const QDateTime &made)
{
    ReportContent content;
    content.made = made;
    const int slot = session.Selected_index;
    // With no device selected or an index out of range, the content holds only made.
    if (slot < 0 || slot >= ChartSettings::DeviceCount - 1)
        return content;
    // Without a registry the device name stays empty, and so does the name passed to the level,
    // state and alarm-log lookups.
    if (session.DeviceInfo && slot < DeviceRegistry::SlotCount)
        content.deviceName = (*session.DeviceInfo)[slot].DeviceSet.DeviceName;
    content.title = QStringLiteral("Report ") + content.deviceName;

    QList<int> chosen;
    // Given groups are kept in order, with out-of-range ones and duplicates dropped. If all of
    // them are dropped, no group is reported, because the fallback below runs only when groups is
    // empty.
    for (int g : groups) {
        if (g >= 0 && g < GroupInfo::GroupCount && !chosen.contains(g))
            chosen << g;
    }
    const GroupInfo &device = settings.device(slot);
    if (groups.isEmpty()) {
        for (int g = 0; g < GroupInfo::GroupCount; ++g) {
            if (device.ChartSets[size_t(g)].Use_flg)
                chosen << g;
        }
        if (chosen.isEmpty()) {
            for (int g = 0; g < GroupInfo::GroupCount; ++g) {
                if (device.ChartSets[size_t(g)].Qtn > 0)
                    chosen << g;
            }
        }
    }
    for (int g : std::as_const(chosen)) {
        content.groups << groupContent(session, settings, slot, g, autoCount, content.deviceName);
        // from and to end as the earliest start and the latest end of all the groups' filters.
        const ReportGroup &added = content.groups.last();
        if (!content.from.isValid() || added.from < content.from)
            content.from = added.from;
        if (!content.to.isValid() || added.to > content.to)
            content.to = added.to;
    }
    content.alarmLog = alarmLogLines(session.ProgramFolder, content.deviceName, content.from, content.to);
    return content;
}

} // namespace kvl
