#pragma once
// The 3DS page's sensor table (stg3DSInformation) kept in step with the core's sensor
// table model: the model's cells, check boxes and selected row are shown; the user's
// edits, box clicks and cell clicks go to the model. Row r of the grid is the model's
// sensor row r + 1; the grid's header is the model's row 0, with the select-all box.

#include <QObject>

class QCheckBox;
class QTableWidget;
class QTableWidgetItem;

namespace kvl {

class Session;
class SensorTableModel;

class SensorTableBinding : public QObject {
    Q_OBJECT
public:
    SensorTableBinding(Session &session, SensorTableModel &model, QTableWidget *grid);

    // Header texts and column widths, as the window's first show lays them out.
    void layoutHeader();
    QCheckBox *headerBox() const { return m_headerBox; }

private:
    void showCell(int row, int column);
    void showCheckBox(int row, int column);
    void showSelectedRow(int row);
    void paintRow(int row, bool selected);
    void placeHeaderBox();
    void itemChanged(QTableWidgetItem *item);
    QTableWidgetItem *makeItem(int row, int column) const;

    Session &m_session;
    SensorTableModel &m_model;
    QTableWidget *m_grid;
    QCheckBox *m_headerBox = nullptr;
    int m_paintedRow = -1;
    bool m_syncing = false;
};

} // namespace kvl
