/*
 * Shows a dataset through a QTableView whose model is a DataSetModel, keeping the view's current
 * cell and the dataset's cursor in step in both directions. A current-index change made in the
 * view moves the dataset's cursor. The model's currentRowChanged and modelReset signals move the
 * view back onto the cursor's row, and the syncing_ flag stops each direction from echoing the
 * other. Cells are painted by a delegate that, when OnDrawColumnCell is set, points the dataset at
 * the painted row for the handler's call.
 */
#include "DBGrid.h"

#include "platform/data/DataSource.h"

#include <QHeaderView>
#include <QMouseEvent>
#include <QPainter>
#include <QStyledItemDelegate>

namespace dataset {

namespace {

// Draws a cell the standard way, then lets the screen draw over it with the
// dataset's fields reading the drawn row.
class GridDelegate : public QStyledItemDelegate {
public:
    // Parented to the grid, so the delegate never outlives it and grid_ stays valid for every
    // paint.
    explicit GridDelegate(DBGrid* grid) : QStyledItemDelegate(grid), grid_(grid) {}
    void paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const override {
        // Standard painting runs when DefaultDrawing is set or when there is no handler, so with
        // DefaultDrawing false and a handler set, only the handler paints the cell.
        if (grid_->DefaultDrawing || !grid_->OnDrawColumnCell) QStyledItemDelegate::paint(painter, option, index);
        if (!grid_->OnDrawColumnCell) return;
        DataSet* ds = grid_->Model()->GetDataSet();
        if (!ds) return;
        // Lives until paint returns, so it covers the handler's call on the normal path and on the
        // path through catch.
        DataSet::RowScope scope(*ds, index.row());
        // save and restore bracket the handler so that pen, brush, clip or transform changes it
        // makes do not carry into the next cell. restore follows the catch, so a throwing handler
        // is covered too.
        painter->save();
        try {
            grid_->OnDrawColumnCell(*painter, option.rect, index.column(), grid_->Model()->ColumnField(index.column()),
                                    option.state & QStyle::State_Selected);
        } catch (...) {
            // A drawing handler never takes the paint event down.
        }
        painter->restore();
    }

private:
    DBGrid* grid_;
};

} // namespace

DBGrid::DBGrid(QWidget* parent) : QTableView(parent), model_(new DataSetModel(this)) {
    setModel(model_);
    setItemDelegate(new GridDelegate(this));
    // Editing is off; the grid only shows and navigates.
    setEditTriggers(QAbstractItemView::NoEditTriggers);
    setSelectionMode(QAbstractItemView::SingleSelection);
    verticalHeader()->setVisible(false);
    // Row height is the font's line height plus 6 pixels, e.g. a 14-pixel line gives 20-pixel
    // rows.
    verticalHeader()->setDefaultSectionSize(fontMetrics().height() + 6);
    horizontalHeader()->setSectionsClickable(true);
    horizontalHeader()->setHighlightSections(false);
    setWordWrap(false);

    connect(selectionModel(), &QItemSelectionModel::currentChanged, this,
            [this](const QModelIndex& now, const QModelIndex&) {
                // Rows coming or going move the view's index; the dataset
                // places its cursor itself and tells the grid afterwards.
                if (syncing_ || !now.isValid() || model_->ChangingRows()) return;
                DataSet* ds = model_->GetDataSet();
                // Only a row that differs from the cursor's moves the dataset, so changing column
                // within the same row does nothing here.
                if (ds && ds->Active() && now.row() != ds->CurrentRow()) {
                    // Raised so that the currentRowChanged emitted by the move does not reposition
                    // the view while it is already moving.
                    syncing_ = true;
                    try {
                        ds->MoveToRow(now.row());
                    } catch (...) {
                        // Lowered before resyncing, since syncFromDataSet returns at once while it
                        // is set; the view is put back on the cursor's row before the exception
                        // goes on.
                        syncing_ = false;
                        syncFromDataSet(ds->CurrentRow());
                        throw;
                    }
                    syncing_ = false;
                }
            });
    connect(model_, &DataSetModel::currentRowChanged, this, [this](int row) { syncFromDataSet(row); });
    // A reset may bring new columns or rows, so widths are applied again and the cursor's row is
    // reselected.
    connect(model_, &QAbstractItemModel::modelReset, this, [this] {
        applyColumnWidths();
        DataSet* ds = model_->GetDataSet();
        if (ds && ds->Active()) syncFromDataSet(ds->CurrentRow());
    });
    connect(horizontalHeader(), &QHeaderView::sectionClicked, this, [this](int section) {
        if (OnTitleClick) OnTitleClick(*this, section);
    });
    connect(this, &QAbstractItemView::clicked, this, [this](const QModelIndex& index) {
        if (index.isValid() && OnCellClick) OnCellClick(*this, index.column());
    });
}

DBGrid::~DBGrid() = default;

void DBGrid::SetDataSource(DataSource* source) { model_->SetDataSource(source); }

void DBGrid::SetColumns(const QList<GridColumn>& columns) {
    model_->SetColumns(columns);
    applyColumnWidths();
}

void DBGrid::SetSortIndicator(int column, Qt::SortOrder order) {
    horizontalHeader()->setSortIndicatorShown(column >= 0);
    horizontalHeader()->setSortIndicator(column, order);
}

void DBGrid::SetRowSelect(bool on) { setSelectionBehavior(on ? QAbstractItemView::SelectRows : QAbstractItemView::SelectItems); }

// An explicit Width wins. Otherwise the width is average character width times a character count,
// plus 8. The count is DisplayWidth if positive, else the field's Size clamped to 6..40, else 10
// when the column has no field. E.g. Size 100 with 7-pixel characters gives 40*7+8 = 288.
void DBGrid::applyColumnWidths() {
    const QList<GridColumn>& cols = model_->Columns();
    for (int i = 0; i < cols.size(); ++i) {
        int w = cols[i].Width;
        if (w <= 0) {
            Field* f = model_->ColumnField(i);
            int chars = f ? (f->DisplayWidth > 0 ? f->DisplayWidth : std::clamp(f->Size(), 6, 40)) : 10;
            w = fontMetrics().averageCharWidth() * chars + 8;
        }
        setColumnWidth(i, w);
    }
}

// Keeps the current column (0 when there is none) and moves to row, selecting the whole row under
// row selection, otherwise just the cell. A row out of range, such as -1, clears the selection.
// While syncing_ is set it returns at once, which stops the echo of a move the view itself
// started.
void DBGrid::syncFromDataSet(int row) {
    if (syncing_) return;
    syncing_ = true;
    if (row >= 0 && row < model_->rowCount()) {
        const int col = std::max(0, currentIndex().column());
        const QModelIndex idx = model_->index(row, col);
        selectionModel()->setCurrentIndex(idx, QItemSelectionModel::ClearAndSelect |
                                                   (selectionBehavior() == SelectRows ? QItemSelectionModel::Rows
                                                                                      : QItemSelectionModel::NoUpdate));
        scrollTo(idx);
    } else {
        selectionModel()->clear();
    }
    syncing_ = false;
}

// Base handling runs first; OnDblClick fires only when the double-click lands on a cell, not on
// empty space below the rows.
void DBGrid::mouseDoubleClickEvent(QMouseEvent* e) {
    QTableView::mouseDoubleClickEvent(e);
    if (OnDblClick && indexAt(e->pos()).isValid()) OnDblClick(*this);
}

} // namespace dataset
