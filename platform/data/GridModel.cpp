/*
 * Adapts a dataset's buffered rows to a Qt table model, driven by the dataset's observer
 * callbacks. SetDataSource follows a data source, and attach swaps the observed dataset inside a
 * model reset, registering as observer and watching for the dataset's destruction. Columns are
 * either set explicitly or rebuilt from the visible fields, and fieldsChanged keeps fieldCache_
 * parallel to columns_ so each column index maps to its Field or to null. The dataset's row insert
 * and remove notifications become begin/end row calls, except during a dataset reset, which covers
 * them and makes rowCount and data report nothing.
 */
#include "GridModel.h"
#include "DataSource.h"

#include <QFont>

namespace dataset {

DataSetModel::DataSetModel(QObject* parent) : QAbstractTableModel(parent) {}

DataSetModel::~DataSetModel() {
    // Unregistering stops the dataset from calling back into a destroyed model; ds_ is a QPointer,
    // so it is already null if the dataset went away first.
    if (ds_) ds_->removeObserver(this);
}

DataSet* DataSetModel::GetDataSet() const { return ds_; }

void DataSetModel::SetDataSource(DataSource* source) {
    if (source_ == source) return;
    // Dropping every connection from the old source stops its dataSetChanged and destroyed
    // handlers from re-attaching this model later.
    if (source_) disconnect(source_, nullptr, this, nullptr);
    source_ = source;
    if (source) {
        // The dataset is re-read from the source each time it switches, so the model follows the
        // source rather than one fixed dataset.
        connect(source, &DataSource::dataSetChanged, this, [this] { attach(source_ ? source_->GetDataSet() : nullptr); });
        // When the source itself is destroyed, the model detaches from its dataset as well.
        connect(source, &QObject::destroyed, this, [this] { attach(nullptr); });
    }
    attach(source ? source->GetDataSet() : nullptr);
}

void DataSetModel::attach(DataSet* ds) {
    // Attaching the same dataset again does no reset, so the view keeps its scroll position and
    // selection.
    if (ds_ == ds) return;
    beginResetModel();
    if (ds_) {
        ds_->removeObserver(this);
        // The old dataset's destroyed handler is disconnected so its later destruction cannot
        // clear ds_ after another dataset is attached.
        disconnect(ds_, &QObject::destroyed, this, nullptr);
    }
    ds_ = ds;
    if (ds) {
        ds->addObserver(this);
        // After this reset, columns_ remain and headers still show, but the emptied cache makes
        // every field lookup return null and data returns nothing.
        connect(ds, &QObject::destroyed, this, [this] {
            beginResetModel();
            ds_ = nullptr;
            fieldCache_.clear();
            endResetModel();
        });
    }
    // Columns are rebuilt for the new dataset before endResetModel, so the view reads the new
    // column count.
    fieldsChanged();
    endResetModel();
}

void DataSetModel::SetColumns(const QList<GridColumn>& columns) {
    beginResetModel();
    columns_ = columns;
    // From now on fieldsChanged keeps these columns and only re-resolves their fields; nothing in
    // this class sets the flag back to false.
    explicitColumns_ = true;
    fieldsChanged();
    endResetModel();
}

void DataSetModel::fieldsChanged() {
    // fieldCache_ is rebuilt from scratch so it stays the same length as columns_; ColumnField's
    // bounds check relies on that.
    fieldCache_.clear();
    if (!explicitColumns_) {
        columns_.clear();
        if (ds_)
            for (int i = 0; i < ds_->FieldCount(); ++i) {
                Field* f = ds_->Fields(i);
                // Hidden fields get no automatic column, though explicit columns may still name
                // them.
                if (!f->Visible) continue;
                GridColumn c;
                c.FieldName = f->FieldName();
                // Left alignment is the GridColumn default, so only right and center alignments
                // need mapping.
                if (f->FieldAlignment == Alignment::Right) c.Alignment = Qt::AlignRight | Qt::AlignVCenter;
                else if (f->FieldAlignment == Alignment::Center) c.Alignment = Qt::AlignCenter;
                columns_ << c;
            }
    }
    // A name with no matching field gives a null entry. For example, columns A, MISSING, B give
    // the cache {fA, null, fB}; that column's cells are then blank and its header shows the raw
    // name.
    for (const GridColumn& c : columns_) fieldCache_ << (ds_ ? ds_->FindField(c.FieldName) : nullptr);
}

Field* DataSetModel::ColumnField(int column) const {
    if (column < 0 || column >= fieldCache_.size()) return nullptr;
    return fieldCache_[column];
}

int DataSetModel::rowCount(const QModelIndex& parent) const {
    // Returns zero while resetting_, so the view never reads rows between the dataset's
    // aboutToReset and reset callbacks. The count covers only buffered rows; fetchMore grows it.
    if (parent.isValid() || !ds_ || !ds_->Active() || resetting_) return 0;
    return ds_->BufferedCount();
}

int DataSetModel::columnCount(const QModelIndex& parent) const {
    if (parent.isValid()) return 0;
    return int(columns_.size());
}

QVariant DataSetModel::data(const QModelIndex& index, int role) const {
    // Cells are also blank during a dataset reset, matching rowCount.
    if (!index.isValid() || !ds_ || resetting_) return QVariant();
    Field* f = ColumnField(index.column());
    switch (role) {
    case Qt::DisplayRole:
        return f ? ds_->DisplayTextAt(index.row(), f) : QVariant();
    case Qt::EditRole:
        return f ? ds_->ValueAt(index.row(), f) : QVariant();
    case Qt::TextAlignmentRole:
        // Alignment comes from the column, not the field, so it is available even when the field
        // is missing.
        return int(columns_[index.column()].Alignment);
    default:
        return QVariant();
    }
}

QVariant DataSetModel::headerData(int section, Qt::Orientation orientation, int role) const {
    if (orientation != Qt::Horizontal || section < 0 || section >= columns_.size()) return QVariant();
    const GridColumn& c = columns_[section];
    switch (role) {
    case Qt::DisplayRole: {
        // Only a null Title falls back; otherwise the title is shown as given, and without a
        // resolvable field the raw field name is used.
        if (!c.Title.isNull()) return c.Title;
        Field* f = ColumnField(section);
        return f ? f->DisplayName() : c.FieldName;
    }
    case Qt::TextAlignmentRole:
        return int(c.TitleAlignment);
    case Qt::FontRole:
        if (c.TitleBold) {
            QFont font;
            font.setBold(true);
            return font;
        }
        return QVariant();
    default:
        return QVariant();
    }
}

bool DataSetModel::canFetchMore(const QModelIndex& parent) const {
    // A view may pull more rows only while the cursor is open and not yet exhausted.
    return !parent.isValid() && ds_ && ds_->Active() && !ds_->AllFetched();
}

void DataSetModel::fetchMore(const QModelIndex& parent) {
    // The check is repeated because fetchMore can be called directly. Each call reads FetchBatch
    // rows (100 by default), and the dataset's insert callbacks then extend rowCount.
    if (canFetchMore(parent)) ds_->FetchMore(FetchBatch);
}

// Row changes inside a reset (the first row read by Open) are part of it.
void DataSetModel::rowsAboutToBeInserted(int first, int last) {
    if (resetting_) return;
    // changingRows_ stays true between the begin and end calls, so ChangingRows lets callers
    // ignore current-index moves caused by the row change.
    changingRows_ = true;
    beginInsertRows(QModelIndex(), first, last);
}
void DataSetModel::rowsInserted() {
    if (resetting_) return;
    endInsertRows();
    changingRows_ = false;
}
void DataSetModel::rowsAboutToBeRemoved(int first, int last) {
    if (resetting_) return;
    changingRows_ = true;
    beginRemoveRows(QModelIndex(), first, last);
}
void DataSetModel::rowsRemoved() {
    if (resetting_) return;
    endRemoveRows();
    changingRows_ = false;
}

void DataSetModel::aboutToReset() {
    // Repeated reset notifications start only one model reset.
    if (resetting_) return;
    beginResetModel();
    resetting_ = true;
}

void DataSetModel::reset() {
    // A reset without a preceding aboutToReset is ignored, so begin and end calls always pair up.
    if (!resetting_) return;
    resetting_ = false;
    // The dataset's fields may differ after its reset, so columns and cache are rebuilt before the
    // view queries again.
    fieldsChanged();
    endResetModel();
}

void DataSetModel::rowChanged(int row) {
    // Rows outside the buffered range, or a model with no columns, would give invalid indexes, so
    // such notifications are dropped.
    if (row < 0 || resetting_ || columns_.isEmpty() || !ds_ || row >= ds_->BufferedCount()) return;
    emit dataChanged(index(row, 0), index(row, int(columns_.size()) - 1));
}

// Forwards the dataset's cursor move so views can follow it.
void DataSetModel::currentChanged(int row) { emit currentRowChanged(row); }

} // namespace dataset
