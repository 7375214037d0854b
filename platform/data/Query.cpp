/*
 * Implements a SQL query dataset and UpdateSql, the statements that write a query's changed rows.
 * Query keeps one prepared statement and reuses it while the SQL text and the transaction stay the
 * same; any edit to SQL closes the dataset, drops the statement and reparses the parameters.
 * Opening prepares the statement, copies master-field values into same-named parameters, binds the
 * result columns and opens the cursor, from which fetchRow hands rows to DataSet. Writes and
 * refreshes go through UpdateObject, which caches one statement per kind and binds ":NAME" and
 * ":OLD_NAME" from the row.
 */
#include "Query.h"
#include "DataSource.h"

#include "platform/core/Exception.h"
#include "platform/firebird/Transaction.h"

namespace dataset {

namespace {
// Every database failure in this file is reported as clip::EDatabaseError.
[[noreturn]] void dbError(const QString& text) { throw clip::EDatabaseError(text); }

fb::Transaction& needTransaction(const DataSet& ds) {
    fb::Transaction* tra = ds.Transaction();
    // A missing transaction throws instead of returning, so callers can hold a reference.
    if (!tra) dbError(QStringLiteral("Dataset %1 has no transaction").arg(ds.objectName()));
    return *tra;
}

// Fills ":NAME" and ":OLD_NAME" parameters from a row of the dataset.
void bindRow(fb::Statement& st, const DataSet& ds, const fb::Row& values, const fb::Row& old) {
    for (const QString& name : st.paramNames()) {
        // An OLD_ name reads the old row only when the rest names a field. For example, :OLD_ID
        // reads field ID from old; if there is no field ID, the whole name OLD_ID is looked up in
        // the new values instead.
        if (name.startsWith(QLatin1String("OLD_"))) {
            if (Field* f = ds.FindField(name.mid(4))) {
                st.setParam(name, ds.RowValue(old, f));
                continue;
            }
        }
        Field* f = ds.FindField(name);
        // Any parameter with no matching field aborts before the statement runs.
        if (!f) dbError(QStringLiteral("Field '%1' not found").arg(name));
        st.setParam(name, ds.RowValue(values, f));
    }
}
} // namespace

// ---------------------------------------------------------------- UpdateSql

struct UpdateSql::Cached {
    QString text;
    // The transaction the statement was prepared on; using a different one forces it to be
    // prepared again.
    fb::Transaction* tra = nullptr;
    std::unique_ptr<fb::Statement> stmt;
};

UpdateSql::UpdateSql(QObject* parent) : QObject(parent) {}

// For example, table T with key ID and columns {ID, NAME} gives "insert into T (ID, NAME) values
// (:ID, :NAME)", an update of both columns "where ID = :OLD_ID", a delete by :OLD_ID and "Select *
// from T where ID = :ID". Update and delete match on the old key, so a row whose key was edited is
// still found.
void UpdateSql::SetTableStatements(const QString& table, const QString& key, const QStringList& columns) {
    QStringList params, sets;
    for (const QString& c : columns) {
        params << QLatin1Char(':') + c;
        sets << QStringLiteral("  %1 = :%1").arg(c);
    }
    InsertSQL.Clear();
    InsertSQL.Add(QStringLiteral("insert into ") + table);
    InsertSQL.Add(QStringLiteral("  (") + columns.join(QStringLiteral(", ")) + QLatin1Char(')'));
    InsertSQL.Add(QStringLiteral("values"));
    InsertSQL.Add(QStringLiteral("  (") + params.join(QStringLiteral(", ")) + QLatin1Char(')'));
    ModifySQL.Clear();
    ModifySQL.Add(QStringLiteral("update ") + table);
    ModifySQL.Add(QStringLiteral("set"));
    ModifySQL.Add(sets.join(QStringLiteral(",\r\n")));
    ModifySQL.Add(QStringLiteral("where"));
    ModifySQL.Add(QStringLiteral("  %1 = :OLD_%1").arg(key));
    DeleteSQL.Clear();
    DeleteSQL.Add(QStringLiteral("delete from ") + table);
    DeleteSQL.Add(QStringLiteral("where"));
    DeleteSQL.Add(QStringLiteral("  %1 = :OLD_%1").arg(key));
    RefreshSQL.Clear();
    RefreshSQL.Add(QStringLiteral("Select * from ") + table);
    RefreshSQL.Add(QStringLiteral("where"));
    RefreshSQL.Add(QStringLiteral("  %1 = :%1").arg(key));
}
UpdateSql::~UpdateSql() = default;

fb::Statement& UpdateSql::statement(fb::Transaction& tra, int kind) {
    // kind indexes this array: Apply passes 0 to 2 and Refresh passes 3.
    const StringList* lists[4] = {&InsertSQL, &ModifySQL, &DeleteSQL, &RefreshSQL};
    const QString text = lists[kind]->Text();
    if (text.trimmed().isEmpty()) {
        static const char* names[4] = {"insert", "modify", "delete", "refresh"};
        dbError(QStringLiteral("No %1 statement in %2").arg(QLatin1String(names[kind]), objectName()));
    }
    auto& c = cache_[kind];
    // The statement is rebuilt when the list text was edited or another transaction is used;
    // otherwise the prepared statement is reused from row to row.
    if (!c || c->text != text || c->tra != &tra) {
        c = std::make_unique<Cached>();
        c->stmt = std::make_unique<fb::Statement>(tra, text);
        c->text = text;
        c->tra = &tra;
    }
    return *c->stmt;
}

void UpdateSql::Apply(fb::Transaction& tra, UpdateStatus kind, const DataSet& ds, const fb::Row& values,
                      const fb::Row& old) {
    // Any status other than Inserted or Modified runs the delete statement.
    int k = kind == UpdateStatus::Inserted ? 0 : kind == UpdateStatus::Modified ? 1 : 2;
    fb::Statement& st = statement(tra, k);
    // Clearing first keeps a previous row's values out of parameters that this row does not set.
    st.clearParams();
    bindRow(st, ds, values, old);
    st.execute();
    // An update that matched no row with the old key is reported as an error instead of being
    // silently lost.
    if (kind == UpdateStatus::Modified && st.affectedRows() == 0) throw clip::EDatabaseError(kRegistroSumiu);
}

bool UpdateSql::Refresh(fb::Transaction& tra, const DataSet& ds, const fb::Row& values, fb::Row& row,
                        std::vector<fb::Column>& columns) {
    // An empty RefreshSQL means refresh is not supported here; it is not an error.
    if (RefreshSQL.Text().trimmed().isEmpty()) return false;
    fb::Statement& st = statement(tra, 3);
    st.clearParams();
    // The current values serve for both :NAME and :OLD_NAME, so the row is found by its key as
    // currently stored.
    bindRow(st, ds, values, values);
    st.open();
    const bool found = st.fetch();
    if (found) {
        row = st.row();
        columns = st.columns();
    }
    // Closing at once frees the cached statement for its next use.
    st.close();
    return found;
}

// ---------------------------------------------------------------- Query

Query::Query(QObject* parent) : DataSet(parent) {
    // Any edit to SQL reaches sqlChanged, which closes the dataset and unprepares it.
    SQL.OnChange = [this] { sqlChanged(); };
}

Query::~Query() {
    // Cleared so that no later change to SQL calls sqlChanged on this object.
    SQL.OnChange = nullptr;
}

void Query::sqlChanged() {
    Close();
    stmt_.reset();
    preparedText_.clear();
    params_.Parse(SQL.Text(), false);
}

void Query::Prepare() {
    fb::Transaction& tra = needTransaction(*this);
    const QString text = SQL.Text();
    // Reuse needs both the same text and the same transaction; switching the dataset's transaction
    // prepares the statement again.
    if (stmt_ && preparedText_ == text && stmtTra_ == &tra) return;
    stmt_.reset();
    // The old statement is reset first, so an empty or failed prepare leaves Prepared() false.
    if (text.trimmed().isEmpty()) dbError(QStringLiteral("SQL statement of %1 is empty").arg(objectName()));
    stmt_ = std::make_unique<fb::Statement>(tra, text);
    preparedText_ = text;
    stmtTra_ = &tra;
}

void Query::UnPrepare() {
    Close();
    stmt_.reset();
    preparedText_.clear();
}

void Query::fillParams() {
    // Only parameters named like a master field are overwritten, and others keep values the caller
    // set. An inactive master gives null.
    if (DataSource* m = masterSource()) {
        DataSet* md = m->GetDataSet();
        for (int i = 0; i < params_.Count(); ++i) {
            Param* p = params_.Items(i);
            if (!md) continue;
            if (Field* f = md->FindField(p->Name()))
                p->SetValue(md->Active() ? f->Value() : QVariant());
        }
    }
    stmt_->clearParams();
    for (int i = 0; i < params_.Count(); ++i) {
        Param* p = params_.Items(i);
        // Parameters the statement does not use are skipped rather than reported.
        if (stmt_->hasParam(p->Name())) stmt_->setParam(p->Name(), p->Value());
    }
}

void Query::openCursor() {
    Prepare();
    // A statement without a result set cannot back a dataset; ExecSQL is the way to run those.
    if (!stmt_->hasResultSet()) dbError(QStringLiteral("Cursor not returned from query %1").arg(objectName()));
    fillParams();
    // Columns are bound before open, so the row layout is known before fetchRow runs.
    bindColumns(stmt_->columns());
    stmt_->open();
}

bool Query::fetchRow(fb::Row& row) {
    if (!stmt_ || !stmt_->fetch()) return false;
    row = stmt_->takeRow();
    return true;
}

void Query::closeCursor() {
    if (stmt_) stmt_->close();
}

void Query::ExecSQL() {
    // Any open cursor is closed first because the same statement object is reused.
    Close();
    Prepare();
    fillParams();
    stmt_->execute();
    try {
        rowsAffected_ = stmt_->affectedRows();
    } catch (...) {
        // If the count cannot be read, the value stays at -1, the same as before any execution.
        rowsAffected_ = -1;
    }
}

// With CachedUpdates, rows can be edited without an UpdateObject, but applying them still requires
// one (see CanApplyUpdates and writeRecord).
bool Query::CanModify() const { return !ReadOnly && (UpdateObject != nullptr || CachedUpdates); }

void Query::writeRecord(UpdateStatus kind, const fb::Row& values, const fb::Row& old) {
    if (!UpdateObject) dbError(QStringLiteral("No update object for %1").arg(objectName()));
    UpdateObject->Apply(needTransaction(*this), kind, *this, values, old);
}

bool Query::refreshRecord(fb::Row& values) {
    if (!UpdateObject) return false;
    fb::Row row;
    std::vector<fb::Column> cols;
    if (!UpdateObject->Refresh(needTransaction(*this), *this, values, row, cols)) return false;
    for (size_t i = 0; i < cols.size(); ++i) {
        Field* f = FindField(cols[i].name);
        // Only data fields that have a row slot take refreshed values; returned columns with no
        // matching field are ignored.
        if (f && f->Kind() == FieldKind::Data && fieldSlot(f) >= 0) values[size_t(fieldSlot(f))] = row[i];
    }
    return true;
}

void Query::masterChanged() {
    if (!Active()) return;
    DataSource* m = masterSource();
    DataSet* md = m ? m->GetDataSet() : nullptr;
    bool same = true;
    // Compares each master-linked parameter with the master's current value; with no master
    // dataset, same stays true.
    for (int i = 0; i < params_.Count() && md; ++i) {
        Param* p = params_.Items(i);
        if (Field* f = md->FindField(p->Name())) {
            const QVariant v = md->Active() ? f->Value() : QVariant();
            // Both the value and its null state must match; for example, a master value going from
            // null to non-null reopens the query.
            if (v != p->Value() || v.isNull() != p->Value().isNull()) same = false;
        }
    }
    // When the link values are unchanged, the open cursor and its fetched rows are kept.
    if (same) return;
    Close();
    // Reopening runs the query again with the new parameter values.
    Open();
}

} // namespace dataset
