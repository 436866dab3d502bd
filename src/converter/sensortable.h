#pragma once
// The sensor table of the 3DS page (stg3DSInformation) as state: 13 columns, row 0 the
// header, rows 1-255 one sensor each, the check boxes of columns 1 and 11, the selected
// (coloured) row. Only a scan and the user write cells; Check Set, the clear and the
// program generation read them.

#include <QList>
#include <QObject>
#include <QString>
#include <QStringList>

#include <array>
#include <optional>

namespace kvl {

class SensorTableModel : public QObject {
    Q_OBJECT
public:
    enum Column {
        ColNo = 0,      // running number; empty marks a row without a sensor
        ColCheck = 1,   // ticked: selected for Check Set and the clear
        ColIdDec = 2,
        ColIdHex = 3,   // "0x" + two hex digits
        ColGroup = 4,   // register 1
        ColType = 5,    // register 2 as a name
        ColLength = 6,  // register 3
        ColP1 = 7,      // registers 4-7
        ColP2 = 8,
        ColR1 = 9,
        ColR2 = 10,
        ColTor = 11,    // a check box no operation reads
        ColSpare = 12,
    };
    static constexpr int ColumnCount = 13;
    static constexpr int RowCount = 256;   // header + 255 sensors
    static constexpr int SensorRows = 255;

    explicit SensorTableModel(QObject *parent = nullptr);

    // Header texts and column widths (pixels), as the page lays them out.
    static QString headerText(int column);
    static int columnWidth(int column);
    // The Type drop-down's items, in order.
    static QStringList typeItems();
    // The Type text for a register 2 reading; nothing for a reading outside "00"-"04".
    static std::optional<QString> typeTextForReading(const QString &reading);
    // The type code Check Set writes for a Type text.
    static int typeCode(const QString &typeText);

    QString cell(int row, int column) const;
    void setCell(int row, int column, const QString &text);
    // Empties every cell of a row; with removeBoxes its check boxes go too.
    void clearRow(int row, bool removeBoxes);

    bool hasCheckBox(int row, int column) const;
    bool isChecked(int row, int column) const;
    void addCheckBox(int row, int column, bool checked);
    void removeCheckBox(int row, int column);
    // Ticks or unticks a present box (nothing without a box).
    void setChecked(int row, int column, bool checked);

    // The user clicked a check box: the box takes the new state; the header box (row 0,
    // column 1) also sets every sensor row's box (unticked for rows without a sensor).
    void checkBoxClick(int column, int row, bool state);
    // The user clicked a cell: its row becomes the one selected (coloured) row and its
    // column-1 box is ticked. A click never unticks, except on the Tor cell (column 11),
    // which toggles Tor and ticks nothing else.
    void clickCell(int row, int column);
    // The row becomes the selected (coloured) one; no box changes. A click on a box
    // itself selects its row this way, the box taking the state the click gave it.
    void selectRow(int row);
    int selectedRow() const { return m_selectedRow; }

    // The address characters of a row: characters 3 and 4 of its "ID(Hex)" cell.
    QString sensorId(int row) const;
    // Rows from 1 up to the first whose "No" cell is empty.
    int filledRowCount() const;
    // Those rows whose column-1 box is ticked, in order.
    QList<int> tickedRows() const;
    // The texts of every row 1-255 whose "No" cell is not empty, columns 0-12 each (what
    // the program generation reads: "Group" and "ID(Hex)").
    QList<QStringList> sensorRows() const;

signals:
    void cellChanged(int row, int column);
    void checkBoxChanged(int row, int column); // added, removed, ticked or unticked
    void selectedRowChanged(int row);

private:
    struct Cell {
        QString text;
        bool hasBox = false;
        bool checked = false;
    };
    bool valid(int row, int column) const
    {
        return row >= 0 && row < RowCount && column >= 0 && column < ColumnCount;
    }
    std::array<std::array<Cell, ColumnCount>, RowCount> m_cells;
    int m_selectedRow = -1;
};

} // namespace kvl
