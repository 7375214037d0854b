/*
 * Implements two dataset kinds. TableDataset builds its select, insert, update and delete
 * statements from TableName, the table's primary key and optional master links; MemoryTable keeps
 * its rows only in memory. The select filters on MasterFields using the master's current row and
 * orders by IndexFieldNames, and the values used are kept in lastLink_, so masterChanged reopens
 * only when they differ. Each write builds a fresh statement that matches rows by the primary-key
 * columns, which are read from the system tables and cached per table name.
 */
#include "TableDataset.h"
#include "DataSource.h"

#include "platform/core/Exception.h"
#include "platform/firebird/Transaction.h"

namespace dataset {

namespace {
[[noreturn]] void dbError(const QString& text) { throw clip::EDatabaseError(text); }

// Splits a ';' list and trims each name; for example, " A; ;B;" gives {A, B}.
QStringList names(const QString& list) {
    QStringList out;
    for (const QString& n : list.split(QLatin1Char(';'), Qt::SkipEmptyParts))
        if (!n.trimmed().isEmpty()) out << n.trimmed();
    return out;
}
} // namespace

// ---------------------------------------------------------------- TableDataset

TableDataset::TableDataset(QObject* parent) : DataSet(parent) {}
TableDataset::~TableDataset() = default;

bool TableDataset::CanModify() const { return !ReadOnly; }

void TableDataset::openCursor() {
    // These checks run before any statement is built.
    if (TableName.trimmed().isEmpty()) dbError(QStringLiteral("Table name of %1 is missing").arg(objectName()));
    fb::Transaction* tra = Transaction();
    if (!tra) dbError(QStringLiteral("Dataset %1 has no transaction").arg(objectName()));
    QString text = QStringLiteral("select * from %1").arg(TableName);
    const QStringList links = names(MasterFields);
    DataSet* md = masterSource() ? masterSource()->GetDataSet() : nullptr;
    // Without a master dataset the link filter is left out and the whole table is read.
    if (md && !links.isEmpty()) {
        QStringList cond;
        // For example, MasterFields "ID;KIND" gives "where ID = :ID and KIND = :KIND".
        for (const QString& l : links) cond << QStringLiteral("%1 = :%1").arg(l);
        text += QStringLiteral(" where ") + cond.join(QStringLiteral(" and "));
    }
    const QStringList order = names(IndexFieldNames);
    if (!order.isEmpty()) text += QStringLiteral(" order by ") + order.join(QStringLiteral(", "));
    // The statement is prepared again only when the generated text changes, for example after
    // TableName or IndexFieldNames is edited.
    if (!stmt_ || preparedText_ != text) {
        stmt_.reset();
        stmt_ = std::make_unique<fb::Statement>(*tra, text);
        preparedText_ = text;
    }
    stmt_->clearParams();
    // The link values are recorded even without a master (as nulls), so masterChanged always has a
    // baseline to compare against.
    lastLink_ = masterValues();
    if (md && !links.isEmpty())
        for (int i = 0; i < links.size(); ++i) stmt_->setParam(links[i], lastLink_.value(i));
    bindColumns(stmt_->columns());
    stmt_->open();
}

bool TableDataset::fetchRow(fb::Row& row) {
    if (!stmt_ || !stmt_->fetch()) return false;
    row = stmt_->takeRow();
    return true;
}

void TableDataset::closeCursor() {
    if (stmt_) stmt_->close();
}

QStringList TableDataset::keyFields() {
    // Cached by upper-cased table name. An empty key list is never returned from the cache,
    // because it throws below and is looked up again on the next call.
    if (keysTable_ == TableName.toUpper() && !keys_.isEmpty()) return keys_;
    fb::Transaction* tra = Transaction();
    fb::Statement st(*tra, QStringLiteral(
        "select s.RDB$FIELD_NAME from RDB$RELATION_CONSTRAINTS c "
        "join RDB$INDEX_SEGMENTS s on s.RDB$INDEX_NAME = c.RDB$INDEX_NAME "
        "where c.RDB$RELATION_NAME = :T and c.RDB$CONSTRAINT_TYPE = 'PRIMARY KEY' "
        "order by s.RDB$FIELD_POSITION"));
    // The table name is matched trimmed and uppercased, and ordering by field position keeps
    // composite keys in key order.
    st.setParam(QStringLiteral("T"), TableName.trimmed().toUpper());
    st.open();
    keys_.clear();
    while (st.fetch()) keys_ << st.value(0).toString().trimmed();
    keysTable_ = TableName.toUpper();
    if (keys_.isEmpty()) dbError(QStringLiteral("Table %1 has no primary key").arg(TableName));
    return keys_;
}

void TableDataset::writeRecord(UpdateStatus kind, const fb::Row& values, const fb::Row& old) {
    fb::Transaction* tra = Transaction();
    if (!tra) dbError(QStringLiteral("Dataset %1 has no transaction").arg(objectName()));
    QList<Field*> cols;
    for (int i = 0; i < FieldCount(); ++i)
        if (Fields(i)->Kind() == FieldKind::Data && fieldColumn(Fields(i)) >= 0) cols << Fields(i);
    const QStringList keys = keyFields();
    QStringList where;
    // Rows are matched on their old key values, so an edit that changes the key still updates the
    // stored row.
    for (const QString& k : keys) where << QStringLiteral("%1 = :OLD_%1").arg(k);
    QString text;
    if (kind == UpdateStatus::Inserted) {
        QStringList n, p;
        for (Field* f : cols) { n << f->FieldName(); p << QLatin1Char(':') + f->FieldName(); }
        // For example, fields ID and NAME give "insert into T (ID, NAME) values (:ID, :NAME)".
        text = QStringLiteral("insert into %1 (%2) values (%3)").arg(TableName, n.join(QStringLiteral(", ")),
                                                                     p.join(QStringLiteral(", ")));
    } else if (kind == UpdateStatus::Modified) {
        QStringList set;
        for (Field* f : cols) set << QStringLiteral("%1 = :%1").arg(f->FieldName());
        text = QStringLiteral("update %1 set %2 where %3").arg(TableName, set.join(QStringLiteral(", ")),
                                                                where.join(QStringLiteral(" and ")));
    } else {
        text = QStringLiteral("delete from %1 where %2").arg(TableName, where.join(QStringLiteral(" and ")));
    }
    fb::Statement st(*tra, text);
    for (const QString& name : st.paramNames()) {
        if (name.startsWith(QLatin1String("OLD_"))) st.setParam(name, RowValue(old, FieldByName(name.mid(4))));
        else st.setParam(name, RowValue(values, FieldByName(name)));
    }
    st.execute();
    // An update that matched no row by the old key is reported as an error.
    if (kind == UpdateStatus::Modified && st.affectedRows() == 0) throw clip::EDatabaseError(kRegistroSumiu);
}

bool TableDataset::refreshRecord(fb::Row& values) {
    fb::Transaction* tra = Transaction();
    const QStringList keys = keyFields();
    QStringList where;
    for (const QString& k : keys) where << QStringLiteral("%1 = :%1").arg(k);
    // Finds the row by its current key values, not the old ones.
    fb::Statement st(*tra, QStringLiteral("select * from %1 where %2").arg(TableName, where.join(QStringLiteral(" and "))));
    for (const QString& k : keys) st.setParam(k, RowValue(values, FieldByName(k)));
    st.open();
    if (!st.fetch()) return false;
    for (int i = 0; i < st.columnCount(); ++i) {
        Field* f = FindField(st.column(i).name);
        // Only data fields that have a row slot receive new values; other returned columns are
        // ignored.
        if (f && f->Kind() == FieldKind::Data && fieldSlot(f) >= 0) values[size_t(fieldSlot(f))] = st.value(i);
    }
    st.close();
    return true;
}

void TableDataset::afterNewRecord() {
    DataSet* md = masterSource() ? masterSource()->GetDataSet() : nullptr;
    // A new detail row copies the master's link values so it satisfies the where filter; nothing
    // is copied while the master is closed.
    if (!md || !md->Active()) return;
    for (const QString& l : names(MasterFields)) {
        Field* mine = FindField(l);
        Field* theirs = md->FindField(l);
        if (mine && theirs) mine->SetValue(theirs->Value());
    }
}

QVariantList TableDataset::masterValues() const {
    QVariantList out;
    DataSet* md = masterSource() ? masterSource()->GetDataSet() : nullptr;
    for (const QString& l : names(MasterFields)) {
        Field* f = md ? md->FindField(l) : nullptr;
        // One entry per link name, null when the master is missing, closed or lacks the field;
        // positions match the where parameters.
        out << (md && md->Active() && f ? f->Value() : QVariant());
    }
    return out;
}

void TableDataset::masterChanged() {
    // Without links, moving through the master never reopens this table.
    if (!Active() || MasterFields.trimmed().isEmpty()) return;
    const QVariantList now = masterValues();
    // Lists of different lengths, for example after MasterFields was edited, count as changed.
    bool same = now.size() == lastLink_.size();
    for (int i = 0; same && i < now.size(); ++i)
        same = now[i].isNull() == lastLink_[i].isNull() && now[i] == lastLink_[i];
    if (same) return;
    Close();
    Open();
}

// ---------------------------------------------------------------- MemoryTable

MemoryTable::MemoryTable(QObject* parent) : DataSet(parent) {}

void MemoryTable::AddFieldDef(const QString& name, FieldType type, int size, bool required) {
    // Required is set on the field that DefineField returns.
    DefineField(name, type, size)->Required = required;
}

// No rows are read from any database; opening only binds the fields defined through AddFieldDef.
void MemoryTable::openCursor() { bindDefinedFieldsOnly(); }

void MemoryTable::EmptyDataSet() {
    if (!Active()) return;
    // An edit in progress is cancelled first. Rows are then deleted one at a time from the first
    // until none remain, so each deletion goes through Delete's normal handling.
    if (IsEditing()) Cancel();
    while (!IsEmpty()) {
        First();
        Delete();
    }
}

} // namespace dataset
