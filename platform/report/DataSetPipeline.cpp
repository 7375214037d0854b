/*
 * Adapts a data-layer dataset to the report Pipeline interface in two ways. DataSetPipeline walks
 * every row with the dataset's own cursor. CurrentRowPipeline exposes only the row the cursor
 * already stands on, as a one-row pass that first() rearms and next() ends.
 */
#include "DataSetPipeline.h"

#include "platform/data/DataSet.h"

namespace report {

DataSetPipeline::DataSetPipeline(QString name, dataset::DataSet* dataSet)
    : Pipeline(std::move(name)), ds_(dataSet) {}

QStringList DataSetPipeline::fieldNames() const {
    QStringList names;
    for (int i = 0; i < ds_->FieldCount(); ++i)
        names << ds_->Fields(i)->FieldName();
    return names;
}

void DataSetPipeline::first() {
    // Opens only an inactive dataset, so an open one keeps its state; First then rewinds to the
    // first row.
    if (!ds_->Active())
        ds_->Open();
    ds_->First();
}

void DataSetPipeline::next() { ds_->Next(); }

bool DataSetPipeline::atEnd() const { return !ds_->Active() || ds_->IsEmpty() || ds_->Eof(); }

QVariant DataSetPipeline::value(int field) const {
    // No current row or an out-of-range field index gives a null QVariant without touching Fields.
    if (atEnd() || field < 0 || field >= ds_->FieldCount())
        return QVariant();
    return ds_->Fields(field)->Value();
}

// ---------------------------------------------------------------------------

CurrentRowPipeline::CurrentRowPipeline(QString name, dataset::DataSet* dataSet)
    : Pipeline(std::move(name)), ds_(dataSet) {}

QStringList CurrentRowPipeline::fieldNames() const {
    QStringList names;
    if (ds_)
        for (int i = 0; i < ds_->FieldCount(); ++i)
            names << ds_->Fields(i)->FieldName();
    return names;
}

bool CurrentRowPipeline::atEnd() const {
    if (done_ || !ds_ || !ds_->Active())
        return true;
    // A dataset in edit state yields its row even when IsEmpty reports no rows, so a record still
    // being edited is readable.
    return !ds_->IsEditing() && ds_->IsEmpty();
}

QVariant CurrentRowPipeline::value(int field) const {
    if (atEnd() || field < 0 || field >= ds_->FieldCount())
        return QVariant();
    return ds_->Fields(field)->Value();
}

} // namespace report
