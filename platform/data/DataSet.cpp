/*
 * Implements an in-memory dataset over a Firebird cursor. Rows are fetched into records_ in
 * batches only as navigation or a search needs them. A small state machine (Inactive, Browse,
 * Edit, Insert, CalcFields) decides where field reads and writes go. In Edit and Insert state,
 * edits go to editBuf_ while the stored row stays untouched until Post. A change is then either
 * written at once or kept as a pending mark with a sequence number, and ApplyUpdates later writes
 * those marks in that order. Model observers get row insert, remove and reset notices. DataSources
 * get data events, which are held back while controls are disabled.
 */
#include "DataSet.h"
#include "DataSource.h"

#include "platform/core/Exception.h"
#include "platform/firebird/Statement.h"
#include "platform/firebird/Transaction.h"

#include <QSet>
#include <algorithm>

namespace dataset {

namespace {

// Used by every dataset that has no transaction of its own; see Transaction().
fb::Transaction* g_defaultTransaction = nullptr;

[[noreturn]] void dbError(const QString& text) { throw clip::EDatabaseError(text); }

// Both integer widths map to Integer and both float widths map to Float. The final return covers
// any value outside the listed enumerators.
FieldType fieldType(fb::ColumnType t) {
    switch (t) {
    case fb::ColumnType::Integer:
    case fb::ColumnType::SmallInt: return FieldType::Integer;
    case fb::ColumnType::BigInt: return FieldType::LargeInt;
    case fb::ColumnType::Double:
    case fb::ColumnType::Float: return FieldType::Float;
    case fb::ColumnType::Char:
    case fb::ColumnType::VarChar: return FieldType::String;
    case fb::ColumnType::Timestamp: return FieldType::DateTime;
    case fb::ColumnType::Date: return FieldType::Date;
    case fb::ColumnType::Time: return FieldType::Time;
    case fb::ColumnType::TextBlob: return FieldType::Memo;
    case fb::ColumnType::BinaryBlob: return FieldType::Blob;
    case fb::ColumnType::Boolean: return FieldType::Boolean;
    case fb::ColumnType::Other: return FieldType::Unknown;
    }
    return FieldType::Unknown;
}

// Splits a semicolon list and trims each name. For example "A; B;;  ;" gives ["A","B"].
QStringList splitNames(const QString& names) {
    QStringList out;
    for (const QString& n : names.split(QLatin1Char(';'), Qt::SkipEmptyParts))
        if (!n.trimmed().isEmpty()) out << n.trimmed();
    return out;
}

// The numeric QVariant types; two values of these types are compared as doubles when locating.
bool isNumber(const QVariant& v) {
    switch (v.typeId()) {
    case QMetaType::Int: case QMetaType::LongLong: case QMetaType::Double: case QMetaType::Float:
    case QMetaType::Short: case QMetaType::UInt: case QMetaType::ULongLong: case QMetaType::Long:
        return true;
    default: return false;
    }
}

bool isDate(const QVariant& v) {
    return v.typeId() == QMetaType::QDateTime || v.typeId() == QMetaType::QDate;
}

// Restores a value when leaving the scope (exception-safe temporary state).
template <typename T>
struct Restore {
    T& ref;
    T saved;
    // saved is initialised from r before the new value is assigned, so the destructor puts back
    // the value from before the scope, even when the scope is left by an exception.
    Restore(T& r, T v) : ref(r), saved(r) { ref = v; }
    ~Restore() { ref = saved; }
};

} // namespace

void SetDefaultTransaction(fb::Transaction* transaction) { g_defaultTransaction = transaction; }
fb::Transaction* DefaultTransaction() { return g_defaultTransaction; }

// ---------------------------------------------------------------- StringList

void StringList::Clear() {
    // changed() is sent even when the list was already empty.
    if (lines_.isEmpty()) { changed(); return; }
    lines_.clear();
    changed();
}
void StringList::Add(const QString& line) { lines_.append(line); changed(); }
void StringList::Insert(int index, const QString& line) { lines_.insert(index, line); changed(); }
void StringList::Delete(int index) { lines_.removeAt(index); changed(); }
void StringList::SetStrings(int i, const QString& line) { lines_[i] = line; changed(); }

// Every line, the last one included, is followed by CRLF, so ["a","b"] gives "a\r\nb\r\n" and an
// empty list gives an empty string.
QString StringList::Text() const {
    QString s;
    for (const QString& l : lines_) { s += l; s += QLatin1String("\r\n"); }
    return s;
}

// Accepts LF or CRLF line ends. The single trailing empty piece is dropped so that SetText(Text())
// returns the same lines: "a\r\nb\r\n" gives ["a","b"], and an empty text gives no lines.
void StringList::SetText(const QString& text) {
    QString t = text;
    t.replace(QLatin1String("\r\n"), QLatin1String("\n"));
    lines_ = t.split(QLatin1Char('\n'));
    if (!lines_.isEmpty() && lines_.last().isEmpty()) lines_.removeLast();
    changed();
}

StringList& StringList::operator=(const QStringList& lines) { lines_ = lines; changed(); return *this; }

// ---------------------------------------------------------------- Params

Param* Params::FindParam(const QString& name) const {
    for (const auto& p : params_)
        if (p->Name().compare(name, Qt::CaseInsensitive) == 0) return p.get();
    return nullptr;
}

Param* Params::ParamByName(const QString& name) const {
    if (Param* p = FindParam(name)) return p;
    dbError(QStringLiteral("Parameter '%1' not found").arg(name));
}

// Builds the new list apart from params_, so that FindParam can still copy a value from the old
// parameter of the same name. The old list is only replaced at the end. Parameters keep the order
// of their first appearance in the SQL, and empty names are skipped.
void Params::Parse(const QString& sql, bool keepValues) {
    std::vector<QString> positions;
    fb::translateParams(sql, positions);
    std::vector<std::unique_ptr<Param>> next;
    for (const QString& n : positions) {
        if (n.isEmpty()) continue;
        bool seen = false;
        for (const auto& p : next) if (p->Name() == n) { seen = true; break; }
        if (seen) continue;
        auto p = std::make_unique<Param>(n);
        if (keepValues)
            if (Param* old = FindParam(n)) p->SetValue(old->Value());
        next.push_back(std::move(p));
    }
    params_ = std::move(next);
}

// ---------------------------------------------------------------- DataSet

DataSet::DataSet(QObject* parent) : QObject(parent) {}

DataSet::~DataSet() {
    // Clears each source's back pointer so that a DataSource outliving this dataset does not reach
    // it.
    for (DataSource* s : sources_) s->dataSet_ = nullptr;
    if (masterConn_) disconnect(masterConn_);
}

// The dataset's own transaction wins; otherwise the process-wide default is used, which may be
// null.
fb::Transaction* DataSet::Transaction() const { return transaction_ ? transaction_ : g_defaultTransaction; }

void DataSet::checkActive() const {
    if (!Active()) dbError(QStringLiteral("Cannot perform this operation on a closed dataset"));
}

void DataSet::checkEditing() const {
    if (!IsEditing()) dbError(QStringLiteral("Dataset not in edit or insert mode"));
}

bool DataSet::CanModify() const { return !ReadOnly; }

void DataSet::setState(State s) {
    // Setting the same state again sends no events.
    if (state_ == s) return;
    state_ = s;
    fire(OnStateChange);
    dataEvent(EvState);
}

void DataSet::dataEvent(int kind, Field* field) {
    // While controls are disabled, every event except EvUpdateRecord is folded into one pending
    // flag. EvUpdateRecord still gets through so that controls can write their edits into fields
    // before a Post.
    if (disableCount_ > 0 && kind != EvUpdateRecord) {
        pendingDataEvent_ = true;
        return;
    }
    // Iterates over a copy and checks that each source is still registered, since a notification
    // may add or remove sources.
    const QList<DataSource*> sources = sources_;
    for (DataSource* s : sources)
        if (s->Enabled && sources_.contains(s)) s->notify(kind, field);
}

void DataSet::DisableControls() { ++disableCount_; }

void DataSet::EnableControls() {
    // Extra calls at zero are ignored. Reaching zero replays just one state event, one record
    // event and the current row, not the events that were suppressed.
    if (disableCount_ == 0) return;
    if (--disableCount_ == 0 && pendingDataEvent_) {
        pendingDataEvent_ = false;
        dataEvent(EvState);
        dataEvent(EvRecord);
        for (DataSetObserver* o : observers_) o->currentChanged(cur_);
    }
}

void DataSet::addObserver(DataSetObserver* o) { if (!observers_.contains(o)) observers_.append(o); }
void DataSet::removeObserver(DataSetObserver* o) { observers_.removeAll(o); }

void DataSet::notifyDataSetChanged() {
    bumpVersion();
    dataEvent(EvRecord);
}

// Fields ---------------------------------------------------------------

Field* DataSet::FindField(const QString& name) const {
    for (const auto& f : fields_)
        if (f->FieldName().compare(name, Qt::CaseInsensitive) == 0) return f.get();
    return nullptr;
}

Field* DataSet::FieldByName(const QString& name) const {
    if (Field* f = FindField(name)) return f;
    dbError(QStringLiteral("Field '%1' not found").arg(name));
}

Field* DataSet::DefineField(const QString& name, FieldType type, int size) {
    // An existing field is only marked defined. Its type and size change only while the dataset is
    // closed and the type given is known.
    if (Field* f = FindField(name)) {
        f->defined_ = true;
        if (type != FieldType::Unknown && !Active()) { f->type_ = type; f->size_ = size; }
        return f;
    }
    if (Active()) dbError(QStringLiteral("Cannot perform this operation on an open dataset"));
    auto f = std::make_unique<Field>(this, name, type, size, FieldKind::Data);
    f->defined_ = true;
    fields_.push_back(std::move(f));
    return fields_.back().get();
}

Field* DataSet::AddCalculatedField(const QString& name, FieldType type, int size) {
    if (Active()) dbError(QStringLiteral("Cannot perform this operation on an open dataset"));
    auto f = std::make_unique<Field>(this, name, type, size, FieldKind::Calculated);
    f->defined_ = true;
    fields_.push_back(std::move(f));
    return fields_.back().get();
}

Field* DataSet::AddLookupField(const QString& name, const QString& keyFields, DataSet* lookupDataSet,
                               const QString& lookupKeyFields, const QString& lookupResultField, FieldType type,
                               int size) {
    if (Active()) dbError(QStringLiteral("Cannot perform this operation on an open dataset"));
    auto f = std::make_unique<Field>(this, name, type, size, FieldKind::Lookup);
    f->defined_ = true;
    f->KeyFields = keyFields;
    f->LookupDataSet = lookupDataSet;
    f->LookupKeyFields = lookupKeyFields;
    f->LookupResultField = lookupResultField;
    fields_.push_back(std::move(f));
    return fields_.back().get();
}

// Rebuilds the field list for a newly opened cursor. Data fields already present are reused by
// name, so Field pointers held elsewhere stay valid, and every other field is appended after the
// columns.
void DataSet::bindColumns(const std::vector<fb::Column>& columns) {
    std::vector<std::unique_ptr<Field>> old = std::move(fields_);
    fields_.clear();
    auto take = [&](const QString& name) -> std::unique_ptr<Field> {
        for (auto& f : old)
            if (f && f->kind_ == FieldKind::Data && f->FieldName().compare(name, Qt::CaseInsensitive) == 0)
                return std::move(f);
        return nullptr;
    };
    QSet<QString> relations;
    for (const auto& c : columns)
        if (!c.relation.isEmpty()) relations.insert(c.relation);
    // NOT NULL columns make a field Required only when all columns come from at most one relation.
    const bool singleTable = relations.size() <= 1;

    QSet<QString> used;
    for (size_t i = 0; i < columns.size(); ++i) {
        const fb::Column& c = columns[i];
        QString name = c.name;
        // A repeated name (VEN.*, FUN.* both with FUN_CODIGO) gets a suffix.
        if (used.contains(name.toUpper())) {
            // For example, a second FUN_CODIGO becomes FUN_CODIGO_1, and a third becomes
            // FUN_CODIGO_2.
            int k = 1;
            while (used.contains(QStringLiteral("%1_%2").arg(name).arg(k).toUpper())) ++k;
            name = QStringLiteral("%1_%2").arg(name).arg(k);
        }
        used.insert(name.toUpper());
        std::unique_ptr<Field> f = take(name);
        const FieldType t = fieldType(c.type);
        const int size = (c.type == fb::ColumnType::Char || c.type == fb::ColumnType::VarChar) ? c.size : 0;
        if (!f) {
            f = std::make_unique<Field>(this, name, t, size, FieldKind::Data);
        } else {
            // A defined field keeps its declared type and size unless they are Unknown or 0. A
            // field that was not defined takes the column's type and size, and has Required
            // cleared before the NOT NULL rule below sets it again.
            if (!f->defined_ || f->type_ == FieldType::Unknown) f->type_ = t;
            if (!f->defined_ || f->size_ == 0) f->size_ = size;
            if (!f->defined_) f->Required = false;
        }
        if (!c.nullable && singleTable) f->Required = true;
        if (f->IsNumeric() && !f->defined_) f->FieldAlignment = Alignment::Right;
        f->column_ = int(i);
        f->slot_ = int(i);
        fields_.push_back(std::move(f));
    }
    // Slot layout example: 5 columns, one defined data field the cursor lacks and two calculated
    // fields give slots 0-4, then 5, then 6-7, with slotCount_ 8. Lookup fields get slot -1.
    dataSlots_ = int(columns.size());
    int slot = dataSlots_;
    // Defined data fields the cursor does not have stay, holding NULL.
    for (auto& f : old)
        if (f && f->defined_ && f->kind_ == FieldKind::Data) {
            f->column_ = -1;
            f->slot_ = slot++;
            fields_.push_back(std::move(f));
        }
    for (auto& f : old)
        if (f && f->kind_ == FieldKind::Calculated) {
            f->slot_ = slot++;
            fields_.push_back(std::move(f));
        }
    for (auto& f : old)
        if (f && f->kind_ == FieldKind::Lookup) {
            f->slot_ = -1;
            fields_.push_back(std::move(f));
        }
    slotCount_ = slot;
}

// Lays out slots when there are no cursor columns: data fields first, then calculated fields, each
// on the next slot. Lookup fields get -1, and no field has a column.
void DataSet::bindDefinedFieldsOnly() {
    int slot = 0;
    std::vector<std::unique_ptr<Field>> old = std::move(fields_);
    fields_.clear();
    for (FieldKind k : {FieldKind::Data, FieldKind::Calculated, FieldKind::Lookup})
        for (auto& f : old)
            if (f && f->kind_ == k) {
                f->slot_ = k == FieldKind::Lookup ? -1 : slot++;
                f->column_ = -1;
                fields_.push_back(std::move(f));
            }
    dataSlots_ = slot;
    slotCount_ = slot;
}

// One name gives the bare value; several give a QVariantList in the order of the names. An unknown
// name throws.
QVariant DataSet::FieldValues(const QString& names) const {
    const QStringList list = splitNames(names);
    if (list.size() == 1) return FieldByName(list[0])->Value();
    QVariantList out;
    for (const QString& n : list) out << FieldByName(n)->Value();
    return out;
}

// Values ---------------------------------------------------------------

const fb::Row* DataSet::rowValues(int row) const {
    if (row < 0) return nullptr;
    // While the current row is being edited, its reads come from editBuf_, so controls see the
    // values that are not posted yet.
    if (row == cur_ && IsEditing()) return &editBuf_;
    if (size_t(row) < records_.size()) return &records_[size_t(row)].values;
    return nullptr;
}

QVariant DataSet::RowValue(const fb::Row& values, const Field* f) const {
    if (!f) return QVariant();
    if (f->kind_ == FieldKind::Lookup) return lookupValue(*f, &values);
    // A slot past the end of a shorter row reads as a null QVariant.
    if (f->slot_ < 0 || size_t(f->slot_) >= values.size()) return QVariant();
    return values[size_t(f->slot_)];
}

QVariant DataSet::currentValue(const Field& f) const {
    // Precedence: the row under calculation during OnCalcFields, then a row set by RowScope, then
    // the current row.
    if (calcTarget_) return RowValue(*calcTarget_, &f);
    const fb::Row* row = rowValues(readRow_ >= 0 ? readRow_ : cur_);
    return row ? RowValue(*row, &f) : QVariant();
}

QVariant DataSet::ValueAt(int row, const Field* f) const {
    const fb::Row* r = rowValues(row);
    return r ? RowValue(*r, f) : QVariant();
}

QString DataSet::DisplayTextAt(int row, const Field* f) const {
    return f ? f->FormatDisplay(ValueAt(row, f)) : QString();
}

// Builds the key text by appending each key field's value and a 0x1f character, so 1 and "x" give
// "1\x1fx\x1f"; a null key part gives a null result. The cache is rebuilt after fetching every row
// of the lookup dataset whenever that dataset or its Version has changed. When keys repeat, the
// first row wins.
QVariant DataSet::lookupValue(const Field& f, const fb::Row* values) const {
    DataSet* ds = f.LookupDataSet;
    if (!ds || !ds->Active() || !values) return QVariant();
    const QStringList keys = splitNames(f.KeyFields);
    QString key;
    for (const QString& k : keys) {
        Field* kf = FindField(k);
        if (!kf || kf->kind_ == FieldKind::Lookup) return QVariant();
        const QVariant v = RowValue(*values, kf);
        if (v.isNull()) return QVariant();
        key += v.toString() + QChar(0x1f);
    }
    if (f.lookupCachedFrom_ != ds || f.lookupVersion_ != ds->Version()) {
        ds->FetchAll();
        f.lookupCache_.clear();
        const QStringList lkeys = splitNames(f.LookupKeyFields);
        QList<Field*> lf;
        for (const QString& k : lkeys) lf << ds->FindField(k);
        Field* result = ds->FindField(f.LookupResultField);
        if (result && !lf.contains(nullptr)) {
            for (int r = 0; r < ds->BufferedCount(); ++r) {
                QString k;
                bool nullKey = false;
                for (Field* x : lf) {
                    const QVariant v = ds->ValueAt(r, x);
                    if (v.isNull()) { nullKey = true; break; }
                    k += v.toString() + QChar(0x1f);
                }
                if (!nullKey && !f.lookupCache_.contains(k)) f.lookupCache_.insert(k, ds->ValueAt(r, result));
            }
        }
        f.lookupCachedFrom_ = ds;
        f.lookupVersion_ = ds->Version();
    }
    return f.lookupCache_.value(key);
}

void DataSet::setCurrentValue(Field& f, const QVariant& value) {
    // During OnCalcFields only calculated fields may be set, and they are written straight into
    // the row being calculated.
    if (state_ == State::CalcFields && calcTarget_) {
        if (f.kind_ != FieldKind::Calculated)
            dbError(QStringLiteral("Field '%1' cannot be modified").arg(f.DisplayName()));
        (*calcTarget_)[size_t(f.slot_)] = value;
        return;
    }
    if (f.kind_ != FieldKind::Data)
        dbError(QStringLiteral("Field '%1' cannot be modified").arg(f.DisplayName()));
    checkEditing();
    if (f.ReadOnly)
        dbError(QStringLiteral("Field '%1' cannot be modified").arg(f.DisplayName()));
    QVariant v = value;
    // Strings longer than the field's size are cut: with size 10, "abcdefghijkl" is stored as
    // "abcdefghij".
    if (f.type_ == FieldType::String && f.size_ > 0 && v.typeId() == QMetaType::QString &&
        v.toString().size() > f.size_)
        v = v.toString().left(f.size_);
    QVariant& slot = editBuf_[size_t(f.slot_)];
    QVariant previous = slot;
    slot = v;
    // If OnValidate throws, the previous value is put back and the exception passes on, leaving
    // modified_ and the version unchanged.
    if (f.OnValidate) {
        try {
            f.OnValidate(f);
        } catch (...) {
            editBuf_[size_t(f.slot_)] = previous;
            throw;
        }
    }
    modified_ = true;
    bumpVersion();
    for (DataSetObserver* o : observers_) o->rowChanged(cur_);
    dataEvent(EvField, &f);
    if (f.OnChange) f.OnChange(f);
}

// Clears the calculated slots before calling OnCalcFields, so a handler that skips a field leaves
// it null. When there are no calculated fields the handler is not called. calcTarget_ and the
// state are restored on exit, even when the handler throws.
void DataSet::calcRecord(fb::Row& values) {
    if (!OnCalcFields) return;
    bool any = false;
    for (const auto& f : fields_)
        if (f->kind_ == FieldKind::Calculated) {
            values[size_t(f->slot_)] = QVariant();
            any = true;
        }
    if (!any) return;
    Restore<fb::Row*> target(calcTarget_, &values);
    Restore<State> st(state_, State::CalcFields);
    OnCalcFields(*this);
}

// Redirects currentValue to another row for the scope's life. Nested scopes put back the row of
// the scope outside them.
DataSet::RowScope::RowScope(DataSet& ds, int row) : ds_(ds), saved_(ds.readRow_) { ds.readRow_ = row; }
DataSet::RowScope::~RowScope() { ds_.readRow_ = saved_; }

// Opening --------------------------------------------------------------

void DataSet::clearBuffer() {
    records_.clear();
    deleted_.clear();
    editBuf_.clear();
    cur_ = -1;
    bof_ = eof_ = true;
    modified_ = false;
    // allFetched_ stays true so that fetchBatch does nothing on a closed dataset. Open clears it
    // before opening the cursor.
    allFetched_ = true;
    bumpVersion();
}

void DataSet::Open() {
    if (Active()) return;
    fire(BeforeOpen);
    for (DataSetObserver* o : observers_) o->aboutToReset();
    clearBuffer();
    allFetched_ = false;
    try {
        openCursor();
        // One row is fetched at once so that eof_ is known straight after opening.
        fetchBatch(1);
    } catch (...) {
        // Observers were already told aboutToReset, so the failure path sends them the matching
        // reset before rethrowing.
        try { closeCursor(); } catch (...) {}
        clearBuffer();
        for (DataSetObserver* o : observers_) o->reset();
        throw;
    }
    cur_ = records_.empty() ? -1 : 0;
    bof_ = true;
    eof_ = records_.empty();
    bumpVersion();
    // The state is set directly rather than through setState, so that the state events follow the
    // observers' reset.
    state_ = State::Browse;
    for (DataSetObserver* o : observers_) o->reset();
    fire(OnStateChange);
    dataEvent(EvState);
    dataEvent(EvRecord);
    fire(AfterOpen);
    fire(AfterScroll);
}

namespace {
DataSet::CloseGuard& closeGuard() {
    static DataSet::CloseGuard guard;
    return guard;
}
} // namespace

void DataSet::SetCloseGuard(CloseGuard guard) { closeGuard() = std::move(guard); }

bool DataSet::HasUnsavedChanges() const { return IsEditing() || (UpdatesPending() && CanApplyUpdates()); }

void DataSet::Close() {
    if (!Active()) return;
    // The guard may save, discard or close the dataset. If it closed the dataset, there is nothing
    // left to do. Changes that still remain block the close with an error and leave the dataset
    // open.
    if (HasUnsavedChanges()) {
        if (closeGuard()) closeGuard()(*this);
        if (!Active()) return;
        if (HasUnsavedChanges())
            dbError(QStringLiteral("Cannot close a dataset with unsaved changes"));
    }
    closeNow();
}

void DataSet::Discard() {
    if (!Active()) return;
    closeNow();
}

void DataSet::closeNow() {
    fire(BeforeClose);
    for (DataSetObserver* o : observers_) o->aboutToReset();
    // Errors from closing the cursor are ignored, so the dataset still ends Inactive.
    try { closeCursor(); } catch (...) {}
    clearBuffer();
    state_ = State::Inactive;
    for (DataSetObserver* o : observers_) o->reset();
    fire(OnStateChange);
    dataEvent(EvState);
    dataEvent(EvRecord);
    fire(AfterClose);
}

// Edits are posted or cancelled first. After reopening, rows are fetched 256 at a time until the
// old row is buffered or the cursor ends. Example: on row 300 with only 250 rows now, the cursor
// lands on row 249. Controls are disabled meanwhile, so they get one state event and one record
// event at the end.
void DataSet::Refresh() {
    checkActive();
    CheckBrowseMode();
    const int row = cur_;
    DisableControls();
    try {
        Close();
        Open();
        if (row > 0) {
            while (row >= int(records_.size()) && fetchBatch(256) > 0) {}
            if (!records_.empty()) { cur_ = std::min(row, int(records_.size()) - 1); bof_ = eof_ = false; }
        }
    } catch (...) {
        EnableControls();
        throw;
    }
    EnableControls();
    for (DataSetObserver* o : observers_) o->currentChanged(cur_);
}

int DataSet::fetchBatch(int count) {
    // Returns the number of rows added; it is 0 when the cursor has ended or count is not
    // positive.
    if (allFetched_ || count <= 0) return 0;
    int n = 0;
    auto prepare = [&](fb::Row& row) {
        // Each row is grown to slotCount_ so that the slots of defined and calculated fields exist
        // before the calculated fields are filled.
        if (int(row.size()) < slotCount_) row.resize(size_t(slotCount_));
        calcRecord(row);
    };
    if (observers_.isEmpty()) {
        while (n < count) {
            fb::Row row;
            if (!fetchRow(row)) { allFetched_ = true; break; }
            prepare(row);
            records_.push_back(Record{std::move(row), nullptr});
            ++n;
        }
    } else {
        // With observers present, rows are collected first and then announced as one insert range.
        // The reserve is capped because count may be INT32_MAX. On a fetch error the rows of that
        // batch are not added and the cursor counts as ended.
        std::vector<Record> batch;
        batch.reserve(size_t(std::min(count, 4096)));
        try {
            while (n < count) {
                fb::Row row;
                if (!fetchRow(row)) { allFetched_ = true; break; }
                prepare(row);
                batch.push_back(Record{std::move(row), nullptr});
                ++n;
            }
        } catch (...) {
            allFetched_ = true;
            throw;
        }
        if (n > 0) {
            const int first = int(records_.size());
            for (DataSetObserver* o : observers_) o->rowsAboutToBeInserted(first, first + n - 1);
            for (auto& r : batch) records_.push_back(std::move(r));
            for (DataSetObserver* o : observers_) o->rowsInserted();
        }
    }
    if (n > 0) bumpVersion();
    return n;
}

bool DataSet::fetchNext() { return fetchBatch(1) == 1; }

int DataSet::FetchMore(int count) { return Active() ? fetchBatch(count) : 0; }

void DataSet::FetchAll() {
    if (!Active()) return;
    if (observers_.isEmpty()) {
        // Without observers, a single call reads to the end; with observers, rows arrive in
        // 4096-row chunks so that each insert notice has a bounded range.
        fetchBatch(INT32_MAX);
    } else {
        while (fetchBatch(4096) > 0) {}
    }
}

// Navigation -----------------------------------------------------------

void DataSet::moveTo(int row, bool fireScroll) {
    // First and Last pass false because they fire BeforeScroll and AfterScroll themselves around
    // their own flag changes.
    if (fireScroll) fire(BeforeScroll);
    cur_ = row;
    for (DataSetObserver* o : observers_) o->currentChanged(cur_);
    dataEvent(EvScroll);
    if (fireScroll) fire(AfterScroll);
}

void DataSet::First() {
    checkActive();
    CheckBrowseMode();
    fire(BeforeScroll);
    bof_ = true;
    eof_ = records_.empty();
    moveTo(records_.empty() ? -1 : 0, false);
    fire(AfterScroll);
}

void DataSet::Last() {
    checkActive();
    CheckBrowseMode();
    fire(BeforeScroll);
    FetchAll();
    eof_ = true;
    bof_ = records_.empty();
    moveTo(int(records_.size()) - 1, false);
    fire(AfterScroll);
}

void DataSet::Next() { MoveBy(1); }
void DataSet::Prior() { MoveBy(-1); }

// A forward move fetches just enough rows to reach the target; the target is then clamped to the
// buffered rows, and the distance really moved is returned. Example: 10 rows, all fetched, cursor
// at 5, MoveBy(8) stops at 9 with eof set and returns 4. At 2, MoveBy(-5) stops at 0 with bof set
// and returns -2.
int DataSet::MoveBy(int distance) {
    checkActive();
    CheckBrowseMode();
    if (distance == 0) return 0;
    if (records_.empty()) {
        bof_ = eof_ = true;
        dataEvent(EvScroll);
        return 0;
    }
    int target = cur_ + distance;
    if (distance > 0)
        while (target >= int(records_.size()) && fetchBatch(std::max(1, target - int(records_.size()) + 1)) > 0) {}
    bool hitEnd = false, hitStart = false;
    if (target >= int(records_.size())) { target = int(records_.size()) - 1; hitEnd = true; }
    if (target < 0) { target = 0; hitStart = true; }
    const int moved = target - cur_;
    bof_ = hitStart;
    eof_ = hitEnd;
    if (moved != 0) {
        moveTo(target, true);
    } else {
        dataEvent(EvScroll);
    }
    return moved;
}

bool DataSet::IsEmpty() const { return !Active() || records_.empty(); }

int DataSet::RecordCount() {
    if (!Active()) return 0;
    FetchAll();
    return int(records_.size());
}

// 1-based; it is 0 when there is no current row.
int DataSet::RecNo() const { return cur_ + 1; }

void DataSet::SetRecNo(int recNo) { MoveToRow(recNo - 1); }

// Rows are fetched 256 at a time until the requested row exists. A row still out of range is
// ignored without an error. Asking for the current row while editing still posts or cancels the
// edit.
void DataSet::MoveToRow(int row) {
    checkActive();
    if (row == cur_ && !IsEditing()) return;
    CheckBrowseMode();
    while (row >= int(records_.size()) && fetchBatch(256) > 0) {}
    if (row < 0 || row >= int(records_.size()) || row == cur_) return;
    bof_ = eof_ = false;
    moveTo(row, true);
}

namespace {

// A null or invalid key matches only a null value. Numbers are compared as doubles, so 3 matches
// 3.0, and dates as date-times. Anything else compares the field's formatted text with the key's
// text, as a prefix when PartialKey is given.
bool valuesMatch(const Field* f, const QVariant& v, const QVariant& key, LocateOptions options) {
    if (key.isNull() || !key.isValid()) return v.isNull();
    if (v.isNull()) return false;
    if (isNumber(v) && isNumber(key)) return v.toDouble() == key.toDouble();
    if (isDate(v) && isDate(key)) return v.toDateTime() == key.toDateTime();
    QString a = f->FormatString(v);
    QString b = isDate(key) ? DateTimeToStr(key.toDateTime()) : (key.typeId() == QMetaType::Double ? FloatToStr(key.toDouble()) : key.toString());
    const Qt::CaseSensitivity cs = (options & CaseInsensitive) ? Qt::CaseInsensitive : Qt::CaseSensitive;
    if (options & PartialKey) return a.startsWith(b, cs);
    return a.compare(b, cs) == 0;
}

} // namespace

// Scans from the first row, fetching as it goes, and moves to the first match. With several key
// fields, keyValues must be a list of the same length or it throws. When nothing matches, the
// position does not change.
bool DataSet::Locate(const QString& keyFields, const QVariant& keyValues, LocateOptions options) {
    checkActive();
    CheckBrowseMode();
    const QStringList names = splitNames(keyFields);
    QList<Field*> fs;
    for (const QString& n : names) fs << FieldByName(n);
    QVariantList keys;
    if (fs.size() == 1) keys << keyValues;
    else keys = keyValues.toList();
    if (keys.size() != fs.size()) dbError(QStringLiteral("Locate: %1 key values for %2 fields").arg(keys.size()).arg(fs.size()));
    for (int i = 0;; ++i) {
        if (i >= int(records_.size()) && fetchBatch(256) == 0) break;
        bool ok = true;
        for (int k = 0; k < fs.size() && ok; ++k) ok = valuesMatch(fs[k], ValueAt(i, fs[k]), keys[k], options);
        if (ok) {
            bof_ = eof_ = false;
            if (i != cur_) moveTo(i, true);
            else dataEvent(EvScroll);
            return true;
        }
    }
    return false;
}

// Unlike Locate, it neither moves the cursor nor ends an edit. A key count that differs from the
// field count simply matches no row, and the result is null.
QVariant DataSet::Lookup(const QString& keyFields, const QVariant& keyValues, const QString& resultFields) {
    checkActive();
    const QStringList names = splitNames(keyFields);
    QList<Field*> fs;
    for (const QString& n : names) fs << FieldByName(n);
    QVariantList keys;
    if (fs.size() == 1) keys << keyValues;
    else keys = keyValues.toList();
    const QStringList results = splitNames(resultFields);
    for (int i = 0;; ++i) {
        if (i >= int(records_.size()) && fetchBatch(256) == 0) break;
        bool ok = keys.size() == fs.size();
        for (int k = 0; k < fs.size() && ok; ++k) ok = valuesMatch(fs[k], ValueAt(i, fs[k]), keys[k], NoOptions);
        if (ok) {
            if (results.size() == 1) return ValueAt(i, FieldByName(results[0]));
            QVariantList out;
            for (const QString& r : results) out << ValueAt(i, FieldByName(r));
            return out;
        }
    }
    return QVariant();
}

// Editing --------------------------------------------------------------

void DataSet::SetGeneratorField(const QString& field, const QString& generator, int incrementBy) {
    // Read by beginInsert, which draws the key for a new row from this generator when the field is
    // set.
    genField_ = field;
    genName_ = generator;
    genIncrement_ = incrementBy;
}

qint64 DataSet::nextGeneratorValue() {
    fb::Transaction* tra = Transaction();
    if (!tra) dbError(QStringLiteral("Dataset has no transaction"));
    // Dialect 3 reads the generator's whole 64-bit value; dialect 1 would
    // cut it to 32 bits and hand out a negative key past 2147483647.
    fb::Statement st(*tra, QStringLiteral("select gen_id(%1, %2) from RDB$DATABASE").arg(genName_).arg(genIncrement_),
                     3);
    st.execute();
    const qint64 v = st.value(0).toLongLong();
    const Field* f = FindField(genField_);
    // A value outside the 32-bit range is refused for an Integer field instead of being stored
    // truncated.
    if (f && f->DataType() == FieldType::Integer && (v > INT32_MAX || v < INT32_MIN))
        dbError(QStringLiteral("Generator %1 value %2 does not fit field '%3'").arg(genName_).arg(v).arg(genField_));
    return v;
}

void DataSet::beginInsert(bool append) {
    checkActive();
    CheckBrowseMode();
    if (!CanModify()) dbError(QStringLiteral("Cannot modify a read-only dataset"));
    fire(BeforeInsert);
    // Append fetches every row so that the new row goes after the real last one. Insert places it
    // at the current row, or at row 0 when the dataset is empty.
    if (append) FetchAll();
    const int pos = append ? int(records_.size()) : std::max(cur_, 0);
    for (DataSetObserver* o : observers_) o->rowsAboutToBeInserted(pos, pos);
    // The stored row stays a row of nulls while editBuf_ holds the values being entered.
    records_.insert(records_.begin() + pos, Record{fb::Row(size_t(slotCount_)), nullptr});
    for (DataSetObserver* o : observers_) o->rowsInserted();
    editBuf_ = fb::Row(size_t(slotCount_));
    cur_ = pos;
    bof_ = eof_ = false;
    modified_ = false;
    bumpVersion();
    for (DataSetObserver* o : observers_) o->currentChanged(cur_);
    setState(State::Insert);
    try {
        if (!genField_.isEmpty()) {
            Field* g = FieldByName(genField_);
            const qint64 v = nextGeneratorValue();
            editBuf_[size_t(g->slot_)] = g->ConvertValue(QVariant(v));
        }
        afterNewRecord();
        fire(OnNewRecord);
    } catch (...) {
        // The new row is abandoned; a drawn key stays used.
        for (DataSetObserver* o : observers_) o->rowsAboutToBeRemoved(pos, pos);
        records_.erase(records_.begin() + pos);
        for (DataSetObserver* o : observers_) o->rowsRemoved();
        editBuf_.clear();
        cur_ = records_.empty() ? -1 : std::min(pos, int(records_.size()) - 1);
        bof_ = eof_ = records_.empty();
        modified_ = false;
        for (DataSetObserver* o : observers_) o->currentChanged(cur_);
        setState(State::Browse);
        dataEvent(EvRecord);
        throw;
    }
    // modified_ is cleared after OnNewRecord, so defaults set by handlers do not count as changes,
    // and CheckBrowseMode cancels a new row nobody touched.
    modified_ = false;
    calcRecord(editBuf_);
    dataEvent(EvRecord);
    fire(AfterInsert);
}

void DataSet::Append() { beginInsert(true); }
void DataSet::Insert() { beginInsert(false); }

void DataSet::Edit() {
    checkActive();
    if (IsEditing()) return;
    // Editing an empty dataset starts an append instead.
    if (records_.empty()) { Append(); return; }
    if (!CanModify()) dbError(QStringLiteral("Cannot modify a read-only dataset"));
    fire(BeforeEdit);
    Record& r = records_[size_t(cur_)];
    // The edit starts from the row as the database holds it now: another
    // screen or workstation may have saved it since it was read, and the
    // update writes every column back.
    bool relida = false;
    // A row with a cached change is not reread, since the reread would replace the change. relida
    // makes controls redisplay the reread values.
    if (ForcedRefresh && !(r.pending && r.pending->status != UpdateStatus::Unmodified)) {
        fb::Row fresh = r.values;
        if (refreshRecord(fresh)) {
            calcRecord(fresh);
            if (fresh != r.values) {
                r.values = std::move(fresh);
                relida = true;
                bumpVersion();
                for (DataSetObserver* o : observers_) o->rowChanged(cur_);
            }
        }
    }
    editBuf_ = r.values;
    modified_ = false;
    setState(State::Edit);
    if (relida) dataEvent(EvRecord);
    fire(AfterEdit);
}

void DataSet::UpdateRecord() {
    if (!IsEditing()) return;
    // Lets controls write their pending text into the fields; DisableControls does not hold this
    // event back.
    dataEvent(EvUpdateRecord);
}

void DataSet::CheckBrowseMode() {
    if (!IsEditing()) return;
    UpdateRecord();
    // An edit that changed nothing is cancelled, so an untouched insert row is removed.
    if (modified_) Post();
    else Cancel();
}

// Read-only fields and fields without a slot are not checked.
void DataSet::checkRequired() const {
    for (const auto& f : fields_)
        if (f->kind_ == FieldKind::Data && f->Required && !f->ReadOnly && f->slot_ >= 0 &&
            editBuf_[size_t(f->slot_)].isNull())
            dbError(QStringLiteral("Field '%1' must have a value").arg(f->DisplayName()));
}

void DataSet::markPending(Record& r, UpdateStatus s) {
    if (!r.pending) {
        r.pending = std::make_unique<Record::Pending>();
        r.pending->status = UpdateStatus::Unmodified;
    }
    // Only the first change of a row records its status, its sequence number and the snapshot of
    // its old values. Example: a row inserted and then edited stays Inserted with its first seq; a
    // row edited twice keeps the values from before the first edit.
    if (r.pending->status == UpdateStatus::Unmodified) {
        r.pending->status = s;
        r.pending->seq = ++seq_;
        if (s == UpdateStatus::Modified) r.pending->old = r.values;
    }
}

void DataSet::Post() {
    checkActive();
    // Controls push their edits before the state is checked.
    UpdateRecord();
    if (!IsEditing()) return;
    fire(BeforePost);
    checkRequired();
    const bool inserting = state_ == State::Insert;
    Record& r = records_[size_t(cur_)];
    if (writesImmediately()) {
        // For an update, the stored row is still the pre-edit version here, so it serves as the
        // old values. If writeRecord throws, the dataset stays in its edit state with editBuf_
        // intact. The refresh rereads the written row into the buffer before it is stored.
        writeRecord(inserting ? UpdateStatus::Inserted : UpdateStatus::Modified, editBuf_,
                    inserting ? editBuf_ : r.values);
        if (ForcedRefresh) refreshRecord(editBuf_);
    } else {
        markPending(r, inserting ? UpdateStatus::Inserted : UpdateStatus::Modified);
    }
    r.values = std::move(editBuf_);
    editBuf_.clear();
    calcRecord(r.values);
    modified_ = false;
    bof_ = eof_ = false;
    bumpVersion();
    state_ = State::Browse;
    fire(OnStateChange);
    for (DataSetObserver* o : observers_) o->rowChanged(cur_);
    dataEvent(EvState);
    dataEvent(EvRecord);
    fire(AfterPost);
}

void DataSet::Cancel() {
    if (!IsEditing()) return;
    fire(BeforeCancel);
    const bool inserting = state_ == State::Insert;
    // The edit is over before anyone hears of the row going: a control that
    // moves the cursor meanwhile must not post it nor cancel again.
    editBuf_.clear();
    modified_ = false;
    state_ = State::Browse;
    if (inserting) {
        const int pos = cur_;
        for (DataSetObserver* o : observers_) o->rowsAboutToBeRemoved(pos, pos);
        records_.erase(records_.begin() + pos);
        for (DataSetObserver* o : observers_) o->rowsRemoved();
        cur_ = records_.empty() ? -1 : std::min(pos, int(records_.size()) - 1);
    }
    bof_ = eof_ = records_.empty();
    bumpVersion();
    fire(OnStateChange);
    for (DataSetObserver* o : observers_) { o->rowChanged(cur_); o->currentChanged(cur_); }
    dataEvent(EvState);
    dataEvent(EvRecord);
    fire(AfterCancel);
}

void DataSet::Delete() {
    checkActive();
    // A row being inserted is simply cancelled.
    if (state_ == State::Insert) { Cancel(); return; }
    if (records_.empty()) dbError(QStringLiteral("Cannot perform this operation on an empty dataset"));
    if (!CanModify()) dbError(QStringLiteral("Cannot modify a read-only dataset"));
    fire(BeforeDelete);
    if (state_ == State::Edit) {
        editBuf_.clear();
        modified_ = false;
        state_ = State::Browse;
        fire(OnStateChange);
    }
    const int pos = cur_;
    Record& r = records_[size_t(pos)];
    if (writesImmediately()) {
        writeRecord(UpdateStatus::Deleted, r.values, r.values);
    } else if (!(r.pending && r.pending->status == UpdateStatus::Inserted)) {
        Record gone{std::move(r.values), std::move(r.pending)};
        if (!gone.pending) gone.pending = std::make_unique<Record::Pending>();
        gone.pending->status = UpdateStatus::Deleted;
        gone.pending->seq = ++seq_;
        gone.pending->deletedAt = pos;
        deleted_.push_back(std::move(gone));
    }
    for (DataSetObserver* o : observers_) o->rowsAboutToBeRemoved(pos, pos);
    records_.erase(records_.begin() + pos);
    for (DataSetObserver* o : observers_) o->rowsRemoved();
    // Deleting the last buffered row fetches one more row, so the cursor can land on the row that
    // followed it.
    if (pos >= int(records_.size()) && !allFetched_) fetchBatch(1);
    cur_ = records_.empty() ? -1 : std::min(pos, int(records_.size()) - 1);
    bof_ = eof_ = records_.empty();
    bumpVersion();
    for (DataSetObserver* o : observers_) o->currentChanged(cur_);
    dataEvent(EvState);
    dataEvent(EvRecord);
    fire(AfterDelete);
    fire(AfterScroll);
}

// Cached updates -------------------------------------------------------

void DataSet::applyRecord(Record& r, UpdateStatus kind) {
    // Old values come from the snapshot taken at the first modification, or else from the row
    // itself.
    const fb::Row& old = r.pending->old.empty() ? r.values : r.pending->old;
    writeRecord(kind, r.values, old);
}

// Writes all pending changes in the order they were made, using their seq numbers. Example: an
// edit (seq 1), a delete (seq 2) and an insert (seq 3) reach the database in that order. On a
// failure, the changes already written lose their marks and the failed row keeps its mark, so the
// next apply tries it again.
void DataSet::ApplyUpdates() {
    checkActive();
    if (IsEditing()) Post();
    struct Item { quint64 seq; bool deleted; size_t index; };
    std::vector<Item> items;
    for (size_t i = 0; i < records_.size(); ++i)
        if (records_[i].pending && records_[i].pending->status != UpdateStatus::Unmodified)
            items.push_back({records_[i].pending->seq, false, i});
    for (size_t i = 0; i < deleted_.size(); ++i) items.push_back({deleted_[i].pending->seq, true, i});
    if (items.empty()) return;
    std::sort(items.begin(), items.end(), [](const Item& a, const Item& b) { return a.seq < b.seq; });
    std::vector<size_t> appliedDeletes;
    bool refreshed = false;
    auto finish = [&] {
        // Erased from the highest index down, so the indexes that remain stay valid.
        std::sort(appliedDeletes.rbegin(), appliedDeletes.rend());
        for (size_t i : appliedDeletes) deleted_.erase(deleted_.begin() + qsizetype(i));
        bumpVersion();
        if (refreshed) dataEvent(EvRecord);
    };
    try {
        for (const Item& it : items) {
            if (it.deleted) {
                Record& r = deleted_[it.index];
                try {
                    applyRecord(r, UpdateStatus::Deleted);
                } catch (...) {
                    // The row is still in the database: show it again as it
                    // is there, rather than retrying the delete on every apply.
                    restoreDeleted(it.index);
                    appliedDeletes.push_back(it.index);
                    throw;
                }
                appliedDeletes.push_back(it.index);
            } else {
                Record& r = records_[it.index];
                applyRecord(r, r.pending->status);
                r.pending.reset();
                if (ForcedRefresh && refreshRecord(r.values)) {
                    calcRecord(r.values);
                    for (DataSetObserver* o : observers_) o->rowChanged(int(it.index));
                    refreshed = true;
                }
            }
        }
    } catch (...) {
        finish();
        throw;
    }
    finish();
}

// The position is clamped because rows may have been removed since the delete. The old snapshot
// puts back the values from before any edit. While editing, the cursor stays on its row, and cur_
// shifts when the row is inserted at or before it.
void DataSet::restoreDeleted(size_t index) {
    Record& d = deleted_[index];
    const int at = std::clamp(d.pending->deletedAt, 0, int(records_.size()));
    if (!d.pending->old.empty()) d.values = std::move(d.pending->old);
    d.pending.reset();
    for (DataSetObserver* o : observers_) o->rowsAboutToBeInserted(at, at);
    records_.insert(records_.begin() + at, Record{std::move(d.values), nullptr});
    for (DataSetObserver* o : observers_) o->rowsInserted();
    if (!IsEditing()) {
        cur_ = at;
        bof_ = eof_ = false;
        for (DataSetObserver* o : observers_) o->currentChanged(cur_);
    } else if (cur_ >= at) {
        ++cur_;
    }
    dataEvent(EvRecord);
}

// Drops every pending mark and deleted row without writing anything.
void DataSet::CommitUpdates() {
    for (auto& r : records_) r.pending.reset();
    deleted_.clear();
    bumpVersion();
}

// Removes inserted rows, puts back the old values of modified rows, and reinserts deleted rows at
// their remembered positions in ascending order. Observers get a full reset rather than per-row
// notices.
void DataSet::CancelUpdates() {
    if (!Active()) return;
    if (IsEditing()) Cancel();
    for (DataSetObserver* o : observers_) o->aboutToReset();
    std::vector<Record> kept;
    kept.reserve(records_.size());
    for (auto& r : records_) {
        if (r.pending && r.pending->status == UpdateStatus::Inserted) continue;
        if (r.pending && r.pending->status == UpdateStatus::Modified) r.values = std::move(r.pending->old);
        r.pending.reset();
        kept.push_back(std::move(r));
    }
    std::sort(deleted_.begin(), deleted_.end(),
              [](const Record& a, const Record& b) { return a.pending->deletedAt < b.pending->deletedAt; });
    for (auto& d : deleted_) {
        const int at = std::clamp(d.pending->deletedAt, 0, int(kept.size()));
        if (d.pending && !d.pending->old.empty()) d.values = std::move(d.pending->old);
        d.pending.reset();
        kept.insert(kept.begin() + at, std::move(d));
    }
    deleted_.clear();
    records_ = std::move(kept);
    cur_ = records_.empty() ? -1 : std::clamp(cur_, 0, int(records_.size()) - 1);
    bof_ = eof_ = records_.empty();
    bumpVersion();
    for (DataSetObserver* o : observers_) o->reset();
    dataEvent(EvRecord);
}

bool DataSet::UpdatesPending() const {
    if (!deleted_.empty()) return true;
    for (const auto& r : records_)
        if (r.pending && r.pending->status != UpdateStatus::Unmodified) return true;
    return false;
}

UpdateStatus DataSet::RecordUpdateStatus() const {
    if (cur_ < 0 || size_t(cur_) >= records_.size()) return UpdateStatus::Unmodified;
    const Record& r = records_[size_t(cur_)];
    return r.pending ? r.pending->status : UpdateStatus::Unmodified;
}

// Master link ----------------------------------------------------------

DataSource* DataSet::masterSource() const { return master_.data(); }

void DataSet::setMasterSource(DataSource* source) {
    if (masterConn_) disconnect(masterConn_);
    master_ = source;
    if (source)
        masterConn_ = connect(source, &DataSource::dataChanged, this, [this](Field* f) {
            if (!f && master_ && master_->GetDataSet() != this) masterChanged();
        });
}

} // namespace dataset
