#pragma once
// A device's report laid out on A4 pages and written as a PDF with Qt's PDF writer: the
// title block first, then per group a page with its profile (or tunnel) chart and its
// history chart followed by the table of its sensors (as many pages as the rows need),
// and last the alarm log's lines of the range.

#include "monitoring/reportcontent.h"

#include <QList>
#include <QString>

namespace kvl {

struct ReportPagePlan {
    enum Kind { Title, Charts, Table, AlarmLog };
    Kind kind = Title;
    int group = -1;     // index into ReportContent::groups (Charts, Table)
    int firstRow = 0;   // the first table row or alarm-log line on the page
    int rowCount = 0;
};

// Rows of a sensor table and lines of the alarm log that fit on one page.
constexpr int ReportTableRowsPerPage = 40;
constexpr int ReportLogLinesPerPage = 60;

QList<ReportPagePlan> planReportPages(const ReportContent &content);

// Writes the report to path (through a temporary file, so that a failure leaves no half
// report); false with a reason when it cannot be written.
bool writeReportPdf(const ReportContent &content, const QString &path, QString *error);

} // namespace kvl
