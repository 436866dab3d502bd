/*
 * Fills a QTableWidget from a SensorTableModel and keeps the two in step. The model's cellChanged,
 * checkBoxChanged and selectedRowChanged signals update grid items, and a check box laid over the
 * check column's header stands for row 0. The user's edits, ticks, cell clicks and header clicks
 * go to the model inside guarded with the session. m_syncing is raised whenever the binding writes
 * to items, so the itemChanged signals this causes are not taken as user edits.
 */
#include "desktop/page3dssensortable.h"

#include "app/errorlog.h"
#include "converter/sensortable.h"

#include <QCheckBox>
#include <QComboBox>
#include <QHeaderView>
#include <QScopedValueRollback>
#include <QScrollBar>
#include <QStyledItemDelegate>
#include <QTableWidget>

namespace kvl {

namespace {

using T = SensorTableModel;

// This is the background of the model's selected row, used both when an item is created and when a
// row is repainted.
const QColor SelectedRowColour(166, 202, 240);

// The Type column is edited through a drop-down list of its five texts.
class TypeDelegate final : public QStyledItemDelegate {
public:
    using QStyledItemDelegate::QStyledItemDelegate;
    // The editor lists only the model's type texts, so a Type cell can be set only to one of them.
    QWidget *createEditor(QWidget *parent, const QStyleOptionViewItem &, const QModelIndex &) const override
    {
        auto *box = new QComboBox(parent);
        box->addItems(T::typeItems());
        return box;
    }
    void setEditorData(QWidget *editor, const QModelIndex &index) const override
    {
        auto *box = static_cast<QComboBox *>(editor);
        // A cell text missing from the list gives index -1, leaving the editor with nothing
        // chosen.
        box->setCurrentIndex(box->findText(index.data().toString()));
    }
    void setModelData(QWidget *editor, QAbstractItemModel *model, const QModelIndex &index) const override
    {
        auto *box = static_cast<QComboBox *>(editor);
        // With nothing chosen the cell is left unchanged. Otherwise setData raises itemChanged,
        // which passes the new text to the model.
        if (box->currentIndex() >= 0)
            model->setData(index, box->currentText());
    }
};

} // namespace

SensorTableBinding::SensorTableBinding(Session &session, SensorTableModel &model, QTableWidget *grid)
    : QObject(grid), m_session(session), m_model(model), m_grid(grid)
{
    m_grid->setColumnCount(T::ColumnCount);
    // Model rows 1 to SensorRows map to grid rows 0 to SensorRows - 1; the model's row 0 is the
    // header.
    m_grid->setRowCount(T::SensorRows);
    m_grid->verticalHeader()->setDefaultSectionSize(20);
    m_grid->setItemDelegateForColumn(T::ColType, new TypeDelegate(m_grid));
    m_grid->setSelectionMode(QAbstractItemView::SingleSelection);
    m_grid->setSelectionBehavior(QAbstractItemView::SelectRows);
    {
        // The flag covers the initial fill; itemChanged is connected only further down, after this
        // block.
        QScopedValueRollback<bool> syncing(m_syncing, true);
        for (int r = 1; r <= T::SensorRows; ++r)
            for (int c = 0; c < T::ColumnCount; ++c)
                m_grid->setItem(r - 1, c, makeItem(r, c));
    }

    // As a child of the header viewport, the box's geometry is in header coordinates;
    // placeHeaderBox positions it.
    m_headerBox = new QCheckBox(m_grid->horizontalHeader()->viewport());
    m_headerBox->setObjectName(QStringLiteral("stg3DSInformationSelectAll"));
    m_headerBox->setChecked(m_model.isChecked(0, T::ColCheck));
    connect(m_headerBox, &QCheckBox::clicked, this, [this](bool on) {
        // A header box click is passed as a click on row 0 of the check column; note that
        // checkBoxClick takes the column before the row.
        guarded(m_session, [&] { m_model.checkBoxClick(T::ColCheck, 0, on); });
    });
    // The box's x depends on the check column's viewport position, so it is placed again whenever
    // a section resizes or the table scrolls sideways.
    connect(m_grid->horizontalHeader(), &QHeaderView::sectionResized, this, &SensorTableBinding::placeHeaderBox);
    connect(m_grid->horizontalScrollBar(), &QAbstractSlider::valueChanged, this, &SensorTableBinding::placeHeaderBox);

    connect(&m_model, &SensorTableModel::cellChanged, this, &SensorTableBinding::showCell);
    connect(&m_model, &SensorTableModel::checkBoxChanged, this, &SensorTableBinding::showCheckBox);
    connect(&m_model, &SensorTableModel::selectedRowChanged, this, &SensorTableBinding::showSelectedRow);
    connect(m_grid, &QTableWidget::itemChanged, this, &SensorTableBinding::itemChanged);
    connect(m_grid, &QTableWidget::cellClicked, this, [this](int row, int column) {
        // The grid row is shifted by one to give the model's row number.
        guarded(m_session, [&] { m_model.clickCell(row + 1, column); });
    });
    connect(m_grid->horizontalHeader(), &QHeaderView::sectionClicked, this, [this](int column) {
        guarded(m_session, [&] { m_model.clickCell(0, column); });
    });
}

QTableWidgetItem *SensorTableBinding::makeItem(int row, int column) const
{
    auto *item = new QTableWidgetItem(m_model.cell(row, column));
    item->setTextAlignment(Qt::AlignCenter);
    // The check flag is added or removed explicitly, so a replacement item matches whether the
    // model has a box in that cell.
    if (m_model.hasCheckBox(row, column)) {
        item->setFlags(item->flags() | Qt::ItemIsUserCheckable);
        item->setCheckState(m_model.isChecked(row, column) ? Qt::Checked : Qt::Unchecked);
    } else {
        item->setFlags(item->flags() & ~Qt::ItemIsUserCheckable);
    }
    if (row == m_model.selectedRow())
        item->setBackground(SelectedRowColour);
    return item;
}

void SensorTableBinding::layoutHeader()
{
    QHeaderView *header = m_grid->horizontalHeader();
    // A minimum of 10 lets layoutHeader give columns widths below Qt's default minimum section
    // size.
    header->setMinimumSectionSize(10);
    for (int c = 0; c < T::ColumnCount; ++c) {
        m_grid->setHorizontalHeaderItem(c, new QTableWidgetItem(T::headerText(c)));
        header->resizeSection(c, T::columnWidth(c));
    }
    placeHeaderBox();
}

void SensorTableBinding::placeHeaderBox()
{
    QHeaderView *header = m_grid->horizontalHeader();
    const QSize hint = m_headerBox->sizeHint();
    // The box is centred in the check column. For example, a section at x 40 and 30 wide with a
    // 14-wide box puts it at x 48. Vertically it is centred in the header's height.
    const int x = header->sectionViewportPosition(T::ColCheck) + (header->sectionSize(T::ColCheck) - hint.width()) / 2;
    m_headerBox->setGeometry(x, (header->height() - hint.height()) / 2, hint.width(), hint.height());
}

void SensorTableBinding::showCell(int row, int column)
{
    // Row 0 has no grid item, since its texts are set only by layoutHeader.
    if (row == 0 || m_syncing)
        return;
    QScopedValueRollback<bool> syncing(m_syncing, true);
    if (QTableWidgetItem *item = m_grid->item(row - 1, column); item && item->text() != m_model.cell(row, column))
        item->setText(m_model.cell(row, column));
}

void SensorTableBinding::showCheckBox(int row, int column)
{
    if (m_syncing)
        return;
    QScopedValueRollback<bool> syncing(m_syncing, true);
    if (row == 0) {
        m_headerBox->setChecked(m_model.isChecked(0, T::ColCheck));
        return;
    }
    QTableWidgetItem *item = m_grid->item(row - 1, column);
    const bool hasBox = m_model.hasCheckBox(row, column);
    // If the item already has a check box and the model still wants one, only the check state
    // changes. Otherwise the item is replaced, and makeItem also re-reads the text and the
    // selection colour.
    if (item && hasBox && (item->flags() & Qt::ItemIsUserCheckable)) {
        item->setCheckState(m_model.isChecked(row, column) ? Qt::Checked : Qt::Unchecked);
        return;
    }
    // A box appears or goes: the cell gets a new item, which shows the box or none.
    m_grid->setItem(row - 1, column, makeItem(row, column));
}

void SensorTableBinding::showSelectedRow(int row)
{
    // The previously painted row is cleared first; m_paintedRow starts at -1, meaning no row is
    // painted.
    if (m_paintedRow > 0)
        paintRow(m_paintedRow, false);
    m_paintedRow = row;
    if (row > 0) {
        paintRow(row, true);
        m_grid->selectRow(row - 1);
    } else {
        // A row of 0 or below means no selection, so only the grid's selection is cleared.
        m_grid->clearSelection();
    }
}

void SensorTableBinding::paintRow(int row, bool selected)
{
    // setBackground raises itemChanged, which m_syncing makes itemChanged ignore.
    QScopedValueRollback<bool> syncing(m_syncing, true);
    for (int c = 0; c < T::ColumnCount; ++c)
        if (QTableWidgetItem *item = m_grid->item(row - 1, c))
            item->setBackground(selected ? QBrush(SelectedRowColour) : QBrush(Qt::white));
}

void SensorTableBinding::itemChanged(QTableWidgetItem *item)
{
    if (m_syncing)
        return;
    // itemChanged reports a text change and a check change alike, so both are compared with the
    // model and only what differs is sent. For example, ticking the box in grid row 2 leaves the
    // text equal and sends checkBoxClick(column, 3, true).
    const int row = item->row() + 1;
    const int column = item->column();
    guarded(m_session, [&] {
        // m_syncing stays raised while the model handles the change, so its cellChanged and
        // checkBoxChanged signals do not rewrite the item being edited.
        QScopedValueRollback<bool> syncing(m_syncing, true);
        if (item->text() != m_model.cell(row, column))
            m_model.setCell(row, column, item->text());
        const bool ticked = item->checkState() == Qt::Checked;
        if (m_model.hasCheckBox(row, column) && ticked != m_model.isChecked(row, column))
            m_model.checkBoxClick(column, row, ticked);
    });
}

} // namespace kvl
