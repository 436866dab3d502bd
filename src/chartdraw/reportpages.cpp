/*
 * Lays out a device's report as a planned list of A4 pages and paints them into a PDF held in
 * memory, then saves those bytes to the target file in one step. planReportPages fixes the order
 * of the pages: the title page, then for each group a charts page and its table pages, then the
 * alarm-log pages. writeReportPdf walks that plan and gives each page a fresh PageWriter over the
 * paint area. It hands the page to the matching page function and then adds a foot with the page
 * number. PageWriter keeps a running vertical position; the table and chart pages read and set it
 * while they draw straight onto the painter.
 */
#include "chartdraw/reportpages.h"

#include "chartdraw/chartdrawing.h"
#include "chartdraw/historychart.h"

#include <QBuffer>
#include <QGraphicsScene>
#include <QPageLayout>
#include <QPageSize>
#include <QPainter>
#include <QPdfWriter>
#include <QSaveFile>

#include <memory>

namespace kvl {

namespace {

// PageWriter::space also uses this to turn lines into device pixels: at 300 dpi one line is 300 /
// 6 = 50 pixels.
constexpr int Resolution = 300;            // dots per inch of the page
// The charts are laid out this many pixels wide, as on a screen, and scaled to the page: the
// width decides how large their type comes out on paper.
constexpr int ChartCanvasWidth = 1000;

// Group numbers are held from zero, so group 0 is printed as "Group1".
QString groupName(int group) { return QStringLiteral("Group") + QString::number(group + 1); }

QString dateText(const QDate &date)
{
    // An unset (invalid) date prints as a dash, so an open end of a range still shows something.
    return date.isValid() ? date.toString(QStringLiteral("yyyy-MM-dd")) : QStringLiteral("-");
}

// Draws a chart alone into target, laid out at the canvas width and the target's shape.
void renderChart(QChart *chart, QPainter &painter, const QRectF &target)
{
    // The chart is added only for this one render and taken out again before the scene goes out of
    // scope, because a QGraphicsScene deletes the items still in it when destroyed, while the
    // chart belongs to the caller's unique_ptr.
    QGraphicsScene scene;
    scene.addItem(chart);
    // The canvas keeps the target's shape at a fixed width: a 2000 x 1000 pixel target gives a
    // 1000 x 500 canvas, scaled up twice onto the page. qMax keeps a zero-width target from
    // dividing by zero.
    const QSizeF canvas(ChartCanvasWidth, ChartCanvasWidth * target.height() / qMax(target.width(), 1.0));
    chart->setGeometry(QRectF(QPointF(0, 0), canvas));
    scene.setSceneRect(QRectF(QPointF(0, 0), canvas));
    scene.render(&painter, target, scene.sceneRect(), Qt::KeepAspectRatio);
    scene.removeItem(chart);
}

// A cursor moving down one page's area: each text call draws at the current position and moves it
// down, and the page functions that draw by hand read and set the same position.
class PageWriter {
public:
    PageWriter(QPainter &painter, const QRect &area) : m_painter(painter), m_area(area) {}

    // One line of text at the current position, moving down.
    void text(const QString &line, double pointSize, bool bold = false, const QColor &colour = Qt::black)
    {
        QFont font(QStringLiteral("Sans"));
        font.setPointSizeF(pointSize);
        font.setBold(bold);
        m_painter.setFont(font);
        m_painter.setPen(colour);
        // The metrics are taken for the painter's device, so heights come out in the PDF's 300 dpi
        // pixels rather than screen pixels.
        const QFontMetrics metrics(font, m_painter.device());
        const QRect box(m_area.left(), m_y, m_area.width(), metrics.height());
        // A line too long for the area is cut with an ellipsis rather than wrapped, so each call
        // takes exactly one line.
        m_painter.drawText(box, Qt::AlignLeft | Qt::AlignVCenter, metrics.elidedText(line, Qt::ElideRight, box.width()));
        m_y += int(metrics.height() * 1.25);
    }
    void space(double lines) { m_y += int(lines * Resolution / 6.0); }
    int y() const { return m_y; }
    void setY(int y) { m_y = y; }
    const QRect &area() const { return m_area; }

private:
    QPainter &m_painter;
    QRect m_area;
    // This relies on m_area being declared before m_y, so that it is already set when m_y is
    // initialised.
    int m_y = m_area.top();
};

// The title page: title, device, list of groups, the overall range and the time made, then one
// line per group followed by its notes in dark orange.
void titlePage(PageWriter &page, const ReportContent &content)
{
    page.text(content.title, 22, true);
    page.space(1);
    page.text(QStringLiteral("Device: ") + content.deviceName, 13);
    QStringList groups;
    for (const ReportGroup &group : content.groups)
        groups << groupName(group.group) + (group.tunnel ? QStringLiteral(" (tunnel)") : QString());
    page.text(QStringLiteral("Groups: ") + (groups.isEmpty() ? QStringLiteral("none") : groups.join(QStringLiteral(", "))), 13);
    page.text(QStringLiteral("Date range: ") + dateText(content.from) + QStringLiteral(" ~ ") + dateText(content.to), 13);
    page.text(QStringLiteral("Made: ") + content.made.toString(QStringLiteral("yyyy-MM-dd HH:mm:ss")), 13);
    page.space(1);
    for (const ReportGroup &group : content.groups) {
        page.text(groupName(group.group) + QStringLiteral(": ") + dateText(group.from) + QStringLiteral(" ~ ")
                      + dateText(group.to) + QStringLiteral(", %1 lines, %2 sensors")
                                                .arg(group.history.lineCount())
                                                .arg(group.rows.size()),
                  11);
        for (const QString &note : group.notes)
            page.text(QStringLiteral("    ") + note, 10, false, QColor(0x90, 0x30, 0x00));
    }
}

void chartsPage(PageWriter &page, QPainter &painter, const ReportGroup &group)
{
    page.text(groupName(group.group) + QStringLiteral("  ") + dateText(group.from) + QStringLiteral(" ~ ")
                  + dateText(group.to),
              15, true);
    page.text((group.tunnel ? QStringLiteral("Tunnel chart: ") : QStringLiteral("Profile chart: "))
                  + (group.autoDateTimes.isEmpty() ? QStringLiteral("no date-time in the range")
                                                   : group.autoDateTimes.join(QStringLiteral("  "))),
              8);
    const QRect &area = page.area();
    // Half of the height left below the two text lines goes to each chart, each 20 pixels shorter
    // for a gap: with y at 400 and the bottom at 3300, half is 1450, the top chart spans 400 to
    // 1830 and the bottom one starts at 1850.
    const int half = (area.bottom() - page.y()) / 2;
    const QRectF top(area.left(), page.y(), area.width(), half - 20);
    const QRectF bottom(area.left(), page.y() + half, area.width(), half - 20);

    // Each chart is made fresh for this page and deleted by its unique_ptr after renderChart has
    // taken it back out of the scene.
    std::unique_ptr<QChart> profile(group.tunnel ? makeTunnelChart() : makeProfileChart());
    showChartData(profile.get(), group.profile, true);
    renderChart(profile.get(), painter, top);

    std::unique_ptr<QChart> history(makeHistoryChart());
    history->setTitle(QStringLiteral("History"));
    // The history is shown at the same canvas width that renderChart lays the chart out at,
    // together with the group's alarm levels.
    showHistory(history.get(), group.history, dayRange(group.from, group.to), ChartCanvasWidth, group.levels);
    renderChart(history.get(), painter, bottom);
}

// Draws a header row and then the group's sensor rows from first up to count of them, each row
// moving the page position down.
void tablePage(PageWriter &page, QPainter &painter, const ReportGroup &group, int first, int count)
{
    page.text(groupName(group.group) + QStringLiteral(": latest values"), 15, true);
    page.space(0.5);
    const QStringList headers{QStringLiteral("Sensor"), QStringLiteral("Date-time"), QStringLiteral("Latest value"),
                              QStringLiteral("Change"), QStringLiteral("Rate (/d)"), QStringLiteral("State")};
    // The shares of the area's width per column add up to 1.00, and they must stay in step with
    // the six headers and the six cells built for each row.
    const double widths[] = {0.10, 0.24, 0.22, 0.15, 0.15, 0.14};
    const QRect &area = page.area();
    QFont font(QStringLiteral("Sans"));
    font.setPointSizeF(10);
    // Rows are one and a half lines of 10-point text, measured in the device's pixels.
    const int rowHeight = int(QFontMetrics(font, painter.device()).height() * 1.5);
    // The lambda shares one font, made bold for the header row only, and draws a grey rule under
    // each row before moving the page position to the next row.
    const auto drawRow = [&](const QStringList &cells, bool header, const QColor &stateColour) {
        font.setBold(header);
        painter.setFont(font);
        double x = area.left();
        const int y = page.y();
        if (header)
            painter.fillRect(QRect(area.left(), y, area.width(), rowHeight), QColor(0xe8, 0xe8, 0xe8));
        for (int c = 0; c < cells.size(); ++c) {
            const QRectF cell(x, y, area.width() * widths[c], rowHeight);
            // Only the State column takes the state's colour; an invalid colour (normal rows and
            // the header) leaves it black.
            painter.setPen(c == 5 && stateColour.isValid() ? stateColour : QColor(Qt::black));
            // The date-time column is aligned left and every other column right, each cell padded
            // 10 pixels on both sides.
            painter.drawText(cell.adjusted(10, 0, -10, 0), Qt::AlignVCenter | (c == 1 ? Qt::AlignLeft : Qt::AlignRight),
                             cells[c]);
            x += area.width() * widths[c];
        }
        painter.setPen(QColor(0xb0, 0xb0, 0xb0));
        painter.drawLine(area.left(), y + rowHeight, area.right(), y + rowHeight);
        page.setY(y + rowHeight);
    };
    drawRow(headers, true, QColor());
    // The loop is bounded by both the planned count and the row count, so a plan with no rows
    // draws only the header.
    for (int r = first; r < first + count && r < group.rows.size(); ++r) {
        const ReportSensorRow &row = group.rows[r];
        // Only the texts "alarm" and "alert" get a colour; any other state is printed in black.
        const QColor colour = row.state == u"alarm"   ? alarmColour()
                              : row.state == u"alert" ? alertColour()
                                                      : QColor();
        drawRow({QStringLiteral("Data") + QString::number(row.sensor), row.dateTime, row.latest, row.change, row.rate,
                 row.state},
                false, colour);
    }
}

void alarmLogPage(PageWriter &page, const ReportContent &content, int first, int count)
{
    page.text(QStringLiteral("Alarm log ") + dateText(content.from) + QStringLiteral(" ~ ") + dateText(content.to), 15,
              true);
    page.space(0.5);
    // With an empty log the plan still holds one page, starting at 0 with a count of 0, and this
    // line fills it.
    if (content.alarmLog.isEmpty())
        page.text(QStringLiteral("No alarm-log lines in this range."), 10);
    for (int i = first; i < first + count && i < content.alarmLog.size(); ++i)
        page.text(content.alarmLog[i], 8);
}

} // namespace

// The "first == 0" conditions give every group at least one table page and the log at least one
// page even when they are empty; 85 rows, for example, give pages starting at 0, 40 and 80 with
// counts 40, 40 and 5.
QList<ReportPagePlan> planReportPages(const ReportContent &content)
{
    QList<ReportPagePlan> plan{ReportPagePlan{ReportPagePlan::Title, -1, 0, 0}};
    for (int g = 0; g < content.groups.size(); ++g) {
        plan << ReportPagePlan{ReportPagePlan::Charts, g, 0, 0};
        const int rows = int(content.groups[g].rows.size());
        for (int first = 0; first < rows || first == 0; first += ReportTableRowsPerPage)
            plan << ReportPagePlan{ReportPagePlan::Table, g, first, qMin(ReportTableRowsPerPage, rows - first)};
    }
    const int lines = int(content.alarmLog.size());
    for (int first = 0; first < lines || first == 0; first += ReportLogLinesPerPage)
        plan << ReportPagePlan{ReportPagePlan::AlarmLog, -1, first, qMin(ReportLogLinesPerPage, lines - first)};
    return plan;
}

bool writeReportPdf(const ReportContent &content, const QString &path, QString *error)
{
    // The pages are painted into memory first, so the file at path is touched only once painting
    // has finished.
    QBuffer pdf;
    pdf.open(QIODevice::WriteOnly);
    {
        QPdfWriter writer(&pdf);
        writer.setResolution(Resolution);
        writer.setPageLayout(QPageLayout(QPageSize(QPageSize::A4), QPageLayout::Portrait, QMarginsF(15, 15, 15, 15),
                                         QPageLayout::Millimeter));
        writer.setTitle(content.title);
        writer.setCreator(QStringLiteral("KVL520"));
        QPainter painter;
        // If painting cannot begin, nothing is written to path; error must point to a string, as
        // it is filled without a check.
        if (!painter.begin(&writer)) {
            *error = QStringLiteral("Cannot make the report's pages.");
            return false;
        }
        painter.setRenderHint(QPainter::Antialiasing);
        painter.setRenderHint(QPainter::TextAntialiasing);
        // The paint rectangle is moved to the origin because the painter's coordinates start at
        // the corner inside the margins.
        const QRect area = writer.pageLayout().paintRectPixels(Resolution).translated(
            -writer.pageLayout().paintRectPixels(Resolution).topLeft());
        const QList<ReportPagePlan> plan = planReportPages(content);
        // The whole plan is known before painting, so each foot can show "page / total".
        for (qsizetype p = 0; p < plan.size(); ++p) {
            if (p > 0)
                writer.newPage();
            // The page content stops 60 pixels short of the bottom, leaving room for the foot
            // drawn in the last 50 pixels of the full area.
            PageWriter page(painter, area.adjusted(0, 0, 0, -60));
            const ReportPagePlan &at = plan[p];
            switch (at.kind) {
            case ReportPagePlan::Title: titlePage(page, content); break;
            case ReportPagePlan::Charts: chartsPage(page, painter, content.groups[at.group]); break;
            case ReportPagePlan::Table: tablePage(page, painter, content.groups[at.group], at.firstRow, at.rowCount); break;
            case ReportPagePlan::AlarmLog: alarmLogPage(page, content, at.firstRow, at.rowCount); break;
            }
            // The page's foot: the report and the page number.
            QFont foot(QStringLiteral("Sans"));
            foot.setPointSizeF(8);
            painter.setFont(foot);
            painter.setPen(QColor(0x60, 0x60, 0x60));
            painter.drawText(QRect(area.left(), area.bottom() - 50, area.width(), 50), Qt::AlignRight | Qt::AlignBottom,
                             content.title + QStringLiteral("  ·  %1 / %2").arg(p + 1).arg(plan.size()));
        }
        painter.end();
    }
    QSaveFile file(path);
    // QSaveFile replaces path only on commit, so a failed or short write leaves any existing file
    // as it was.
    if (!file.open(QIODevice::WriteOnly) || file.write(pdf.data()) != pdf.data().size() || !file.commit()) {
        *error = QStringLiteral("Cannot write the report \"%1\": %2").arg(path, file.errorString());
        return false;
    }
    return true;
}

} // namespace kvl
