/*
 * Keeps the sensor table as a fixed grid of cells, each with text and an optional check box; row 0
 * holds the column headers and the select-all box. Setters ignore out-of-range cells and emit
 * cellChanged or checkBoxChanged only on a real change. Clicks select a row and tick boxes, and
 * the select-all box ticks or unticks every numbered row. Readers take sensor identifiers, type
 * texts and codes, and the filled and ticked rows from the cell texts.
 */
#include "converter/sensortable.h"

namespace kvl {

namespace {
struct ColumnLayout {
    const char16_t *header;
    int width;
};
// Indexed by column number: headerText and columnWidth read from it and answer "" or 0 outside the
// table.
constexpr ColumnLayout Columns[SensorTableModel::ColumnCount] = {
    {u"No", 18},      {u"", 18},        {u"ID(Dec)", 50}, {u"ID(Hex)", 54}, {u"Group", 40},
    {u"Type", 70},    {u"Length", 50},  {u"P1_Init", 75}, {u"P2_Init", 75}, {u"R1_Init", 75},
    {u"R2_Init", 75}, {u"Tor", 30},     {u"", 12},
};
} // namespace

SensorTableModel::SensorTableModel(QObject *parent) : QObject(parent)
{
    for (int c = 0; c < ColumnCount; ++c)
        m_cells[0][size_t(c)].text = headerText(c);
    // removeCheckBox refuses this box, so clearing rows never takes select-all away.
    m_cells[0][ColCheck].hasBox = true; // select all
}

QString SensorTableModel::headerText(int column)
{
    return column >= 0 && column < ColumnCount ? QString::fromUtf16(Columns[column].header) : QString();
}

int SensorTableModel::columnWidth(int column)
{
    return column >= 0 && column < ColumnCount ? Columns[column].width : 0;
}

QStringList SensorTableModel::typeItems()
{
    return {QStringLiteral("Not Used"), QStringLiteral("H"), QStringLiteral("V"), QStringLiteral("Tunnel_H"),
            QStringLiteral("Tunnel_V")};
}

std::optional<QString> SensorTableModel::typeTextForReading(const QString &reading)
{
    static const QStringList readings{QStringLiteral("00"), QStringLiteral("01"), QStringLiteral("02"),
                                      QStringLiteral("03"), QStringLiteral("04")};
    // Only the exact two-digit readings map: "03" gives "Tunnel_H", while "3", "05" or a blank
    // reading give no type.
    const qsizetype i = readings.indexOf(reading);
    if (i < 0)
        return std::nullopt;
    return typeItems().at(i);
}

int SensorTableModel::typeCode(const QString &typeText)
{
    // "H" and "V" must match exactly, while the tunnel texts only need to be contained; "Not Used"
    // and any other text give 0.
    if (typeText == u"H")
        return 1;
    if (typeText == u"V")
        return 2;
    if (typeText.contains(u"Tunnel_H"))
        return 3;
    if (typeText.contains(u"Tunnel_V"))
        return 4;
    return 0;
}

QString SensorTableModel::cell(int row, int column) const
{
    return valid(row, column) ? m_cells[size_t(row)][size_t(column)].text : QString();
}

void SensorTableModel::setCell(int row, int column, const QString &text)
{
    // Out-of-range cells are ignored, and an unchanged text emits no signal.
    if (!valid(row, column) || m_cells[size_t(row)][size_t(column)].text == text)
        return;
    m_cells[size_t(row)][size_t(column)].text = text;
    emit cellChanged(row, column);
}

void SensorTableModel::clearRow(int row, bool removeBoxes)
{
    for (int c = 0; c < ColumnCount; ++c) {
        setCell(row, c, QString());
        if (removeBoxes)
            removeCheckBox(row, c);
    }
}

bool SensorTableModel::hasCheckBox(int row, int column) const
{
    return valid(row, column) && m_cells[size_t(row)][size_t(column)].hasBox;
}

bool SensorTableModel::isChecked(int row, int column) const
{
    return hasCheckBox(row, column) && m_cells[size_t(row)][size_t(column)].checked;
}

void SensorTableModel::addCheckBox(int row, int column, bool checked)
{
    if (!valid(row, column))
        return;
    Cell &c = m_cells[size_t(row)][size_t(column)];
    // A box that already exists in the wanted state is left as it is, without a signal.
    if (c.hasBox && c.checked == checked)
        return;
    c.hasBox = true;
    c.checked = checked;
    emit checkBoxChanged(row, column);
}

void SensorTableModel::removeCheckBox(int row, int column)
{
    if (!hasCheckBox(row, column) || (row == 0 && column == ColCheck))
        return;
    Cell &c = m_cells[size_t(row)][size_t(column)];
    c.hasBox = false;
    c.checked = false;
    emit checkBoxChanged(row, column);
}

void SensorTableModel::setChecked(int row, int column, bool checked)
{
    if (!hasCheckBox(row, column) || m_cells[size_t(row)][size_t(column)].checked == checked)
        return;
    m_cells[size_t(row)][size_t(column)].checked = checked;
    emit checkBoxChanged(row, column);
}

// Takes the column before the row, unlike the other methods. Select-all sets the selection box of
// every row with a No to the new state and unticks rows without one.
void SensorTableModel::checkBoxClick(int column, int row, bool state)
{
    setChecked(row, column, state);
    if (row != 0 || column != ColCheck)
        return;
    for (int r = 1; r < RowCount; ++r)
        setChecked(r, ColCheck, !cell(r, ColNo).isEmpty() && state);
}

void SensorTableModel::clickCell(int row, int column)
{
    if (!valid(row, column))
        return;
    selectRow(row);
    // The Tor cell is a box of its own: a click there toggles Tor and leaves the row's
    // selection box as it is.
    if (column == ColTor) {
        setChecked(row, ColTor, !isChecked(row, ColTor));
        return;
    }
    // A click anywhere but the Tor cell only ever ticks the row's selection box, never unticks it.
    setChecked(row, ColCheck, true);
}

void SensorTableModel::selectRow(int row)
{
    if (row < 0 || row >= RowCount || m_selectedRow == row)
        return;
    m_selectedRow = row;
    emit selectedRowChanged(row);
}

QString SensorTableModel::sensorId(int row) const
{
    // The two characters after the "0x" prefix: "0x1A" gives "1A".
    return cell(row, ColIdHex).mid(2, 2);
}

int SensorTableModel::filledRowCount() const
{
    int n = 0;
    // Counts from row 1 up to the first row without a No: rows 1 and 2 filled, 3 empty and 4
    // filled give 2.
    while (n + 1 < RowCount && !cell(n + 1, ColNo).isEmpty())
        ++n;
    return n;
}

QList<int> SensorTableModel::tickedRows() const
{
    QList<int> rows;
    const int n = filledRowCount();
    for (int r = 1; r <= n; ++r)
        if (isChecked(r, ColCheck))
            rows << r;
    return rows;
}

QList<QStringList> SensorTableModel::sensorRows() const
{
    QList<QStringList> rows;
    // Unlike filledRowCount, empty rows in between are skipped and later rows are still returned,
    // each with all its column texts.
    for (int r = 1; r < RowCount; ++r) {
        if (cell(r, ColNo).isEmpty())
            continue;
        QStringList texts;
        for (int c = 0; c < ColumnCount; ++c)
            texts << cell(r, c);
        rows << texts;
    }
    return rows;
}

} // namespace kvl
