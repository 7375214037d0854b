/*
 * Exercises the dataset layer: in-memory tables, SQL queries run against a temporary database, and
 * table datasets linked to a master. Most tests build a fresh TempDatabase and seed it with SQL.
 * They then bind a Query or TableDataset to its transaction through the helper `on`, drive the
 * dataset through Open, Append, Edit, Post, Cancel, Delete and ApplyUpdates, and compare what the
 * dataset shows with counts read back from the tables. In the cached-update tests a Query is
 * paired with an UpdateSql, whose statements are the only ones written on ApplyUpdates. Each
 * `_data` slot fills the rows that the slot of the same name reads with QFETCH. Event tests log
 * callbacks to fix the order in which handlers and data-source notifications fire.
 */
#include "support/TempDatabase.h"

#include "platform/core/Exception.h"
#include "platform/data/DataSource.h"
#include "platform/data/Query.h"
#include "platform/data/TableDataset.h"
#include "platform/firebird/Error.h"
#include "platform/firebird/Transaction.h"

#include <QTest>

using namespace dataset;
using testsupport::TempDatabase;

namespace {

// Creates a T, names it and binds it to the database's transaction; the caller owns the result. T
// must be default-constructible and offer setObjectName and SetTransaction.
template <typename T>
std::unique_ptr<T> on(TempDatabase& db, const QString& name) {
    auto ds = std::make_unique<T>();
    ds->setObjectName(name);
    // The dataset holds a pointer to db's transaction, so db must outlive it. The tests declare db
    // first, so locals are destroyed in the reverse order and the dataset goes first.
    ds->SetTransaction(&db.transaction());
    return ds;
}

// SQL.Add only appends a line of text; nothing runs until Open or ExecSQL.
std::unique_ptr<Query> query(TempDatabase& db, const QString& sql, const QString& name = QStringLiteral("Q")) {
    auto q = on<Query>(db, name);
    q->SQL.Add(sql);
    return q;
}

// Inserts keys 1..count in a single statement, each described as 'Forma ' followed by its key. For
// example, count 3 gives rows 1, 2 and 3 with descriptions "Forma 1" to "Forma 3". With count 0
// the loop body never runs and the table stays empty.
void addPaymentForms(TempDatabase& db, int count) {
    db.attachment().executeImmediate(QStringLiteral("execute block as declare i integer = 1; begin "
                           "while (i <= %1) do begin "
                           "insert into TB_FORMAPAGAMENTO (FPG_CODIGO, FPG_DESCRICAO) values (:i, 'Forma ' || :i); "
                           "i = i + 1; end end").arg(count));
}

// Runs f and returns the message of the clip::Exception it throws.
template <typename F>
QString errorOf(F f) {
    try {
        f();
    } catch (const clip::Exception& e) {
        return e.message();
    }
    // Reached only when f returns normally, so a caller comparing against an expected message
    // fails rather than passing. Exceptions not derived from clip::Exception are not caught and
    // reach QTest.
    return QString();
}

} // namespace

// Each private slot is a test QTest runs in turn. A slot ending in `_data` supplies the rows for
// the slot without that suffix.
class TstDataSet : public QObject {
    Q_OBJECT
private slots:
    void conversions_data();
    void conversions();
    void displayFormats_data();
    void displayFormats();
    void navigationIndicators_data();
    void navigationIndicators();
    void openFetchesOnlyWhatIsAsked();
    void appendDrawsGeneratorKeyCancelLeavesGap();
    void cachedUpdatesUseExactlyTheGivenStatements();
    void failedApplyKeepsChangePending_data();
    void failedApplyKeepsChangePending();
    void failedDeleteShowsRowAgain();
    void requiredFieldRefusesPost();
    void beforeEventAbortCancelsOperation_data();
    void beforeEventAbortCancelsOperation();
    void eventOrderOfInsertAndPost();
    void detailQueryFollowsMaster();
    void detailTableFollowsMasterAndTakesLink();
    void lookupFieldEmptyForMissingKey();
    void calculatedFieldPerRow();
    void locate_data();
    void locate();
    void paramsResetWhenSqlChanges();
    void execSqlWithRepeatedParameter();
    void memoryTable();
    void cancelUpdatesRestoresRows();
    void insertPositionAndQuietControls();
};

// ------------------------------------------------------------ conversions

void TstDataSet::conversions_data() {
    // The field type is stored as an int and cast back to FieldType in conversions().
    QTest::addColumn<int>("type");
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("asString");   // AsString after the assignment
    QTest::addColumn<QString>("error");      // expected fragment, empty when valid
    // Short aliases keep each row on one line.
    const int D = int(FieldType::DateTime), T = int(FieldType::Time), I = int(FieldType::Integer),
              F = int(FieldType::Float), DA = int(FieldType::Date);
    QTest::newRow("date") << D << "05/03/2008" << "05/03/2008" << "";
    // A two-digit year is widened to four digits in AsString.
    QTest::newRow("date two-digit year") << D << "05/03/08" << "05/03/2008" << "";
    // On a DateTime field, a value typed without seconds is shown with ":00" added.
    QTest::newRow("date with time") << D << "05/03/2008 14:30" << "05/03/2008 14:30:00" << "";
    // An impossible day on a Date field is refused with a message rather than accepted.
    QTest::newRow("date 31 Feb") << DA << "31/02/2008" << "" << "is not a valid date";
    // A mask that is only partly typed counts as invalid, not as null.
    QTest::newRow("date half typed") << DA << "12/  /    " << "" << "is not a valid date";
    QTest::newRow("date and time bad") << D << "05/03/2008 25:00" << "" << "is not a valid date and time";
    QTest::newRow("date text") << D << "ontem" << "" << "is not a valid date and time";
    QTest::newRow("time") << T << "14:30:00" << "14:30:00" << "";
    QTest::newRow("time bad") << T << "24:10:00" << "" << "is not a valid time";
    // Surrounding spaces are dropped before the integer is read.
    QTest::newRow("integer") << I << " 42 " << "42" << "";
    QTest::newRow("integer bad") << I << "4x2" << "" << "is not a valid integer";
    // Comma is the decimal separator and point is the group separator. So "1.234,56" reads as
    // 1234,56, and "1.5" is refused rather than taken as one and a half.
    QTest::newRow("float comma") << F << "1234,5" << "1234,5" << "";
    QTest::newRow("float grouped") << F << "1.234,56" << "1234,56" << "";
    QTest::newRow("float point is not decimal") << F << "1.5" << "" << "is not a valid floating point value";
    // Empty text sets the field to null without any error.
    QTest::newRow("empty is null") << F << "" << "" << "";
}

// Each row gets a one-field table and an unposted row. The row's text is assigned to the field,
// and only EConvertError is caught, so any other exception fails the test.
void TstDataSet::conversions() {
    QFETCH(int, type);
    QFETCH(QString, text);
    QFETCH(QString, asString);
    QFETCH(QString, error);
    MemoryTable t;
    t.AddFieldDef("V", FieldType(type));
    t.CreateDataSet();
    // The value is written into a new, unposted row.
    t.Append();
    Field* f = t.FieldByName("V");
    QString message;
    try {
        f->SetAsString(text);
    } catch (const clip::EConvertError& e) {
        message = e.message();
    }
    if (error.isEmpty()) {
        QCOMPARE(message, QString());
        QCOMPARE(f->AsString(), asString);
        // Null exactly when the text is blank after trimming: " 42 " is not null, "" is.
        QCOMPARE(f->IsNull(), text.trimmed().isEmpty());
    } else {
        QVERIFY2(message.contains(error), qPrintable(message));
        // The message must quote the refused text itself, for example "4x2".
        QVERIFY(message.contains(text));
        // The refused text changed nothing, so the field is still null.
        QVERIFY(f->IsNull());  // the refused text changed nothing
    }
}

// In a format, ';' separates the section for positive and zero values from the one for negatives.
// For example, -1234.5 takes the bracketed section and shows "($1.234,50)", while 0 uses the first
// section and shows "$0,00". The format uses '.' and ',' as placeholders, but the output uses the
// comma decimal and point grouping.
void TstDataSet::displayFormats_data() {
    QTest::addColumn<QString>("format");
    QTest::addColumn<bool>("currency");
    QTest::addColumn<double>("value");
    QTest::addColumn<QString>("shown");
    QTest::newRow("money") << "$#,0.00;($#,0.00)" << false << 1234.5 << "$1.234,50";
    QTest::newRow("money negative") << "$#,0.00;($#,0.00)" << false << -1234.5 << "($1.234,50)";
    QTest::newRow("money zero") << "$#,0.00;($#,0.00)" << false << 0.0 << "$0,00";
    QTest::newRow("millions") << "#,##0.00" << false << 1234567.891 << "1.234.567,89";
    // "0.##" drops trailing zeros: 2.5 shows "2,5", not "2,50".
    QTest::newRow("optional decimals") << "0.##" << false << 2.5 << "2,5";
    // With an empty format and Currency set, the currency prefix and two decimals are added.
    QTest::newRow("currency field") << "" << true << 1234.5 << "R$ 1.234,50";
    QTest::newRow("plain") << "" << false << 0.1 << "0,1";
}

// DisplayFormat and Currency are set before Append, so they belong to the field rather than to a
// row.
void TstDataSet::displayFormats() {
    QFETCH(QString, format);
    QFETCH(bool, currency);
    QFETCH(double, value);
    QFETCH(QString, shown);
    MemoryTable t;
    t.AddFieldDef("V", FieldType::Float);
    t.CreateDataSet();
    Field* f = t.FieldByName("V");
    f->DisplayFormat = format;
    f->Currency = currency;
    t.Append();
    f->SetAsFloat(value);
    // The value is compared against the displayed text.
    QCOMPARE(f->DisplayText(), shown);
    // The edit text converts back to the same value.
    f->SetAsString(f->Text());
    QCOMPARE(f->AsFloat(), value);
}

// ------------------------------------------------------------ navigation

void TstDataSet::navigationIndicators_data() {
    // Each entry of expected has three parts: B or -, then E or -, then RecNo. In "one row", open
    // gives B-1, and next on the only row gives -E1, which sets Eof while RecNo stays 1. On an
    // empty result every step gives BE0.
    QTest::addColumn<int>("rows");
    QTest::addColumn<QString>("steps");     // operations, one per entry
    QTest::addColumn<QString>("expected");  // "bof eof recno" after each step
    QTest::newRow("empty") << 0 << "open next prior first last" << "BE0 BE0 BE0 BE0 BE0";
    QTest::newRow("one row") << 1 << "open next prior last first" << "B-1 -E1 B-1 -E1 B-1";
    // Next past the last row sets Eof and keeps RecNo at 3, and a second Next repeats that.
    QTest::newRow("three rows forward") << 3 << "open next next next next" << "B-1 --2 --3 -E3 -E3";
    // Reaching row 1 by Prior shows --1. Bof is set only by a further Prior that cannot move,
    // whereas First always sets it.
    QTest::newRow("back to the first by prior clears bof")
        << 3 << "open next prior prior" << "B-1 --2 --1 B-1";
    QTest::newRow("last then prior") << 3 << "open last prior" << "B-1 -E3 --2";
    QTest::newRow("first after last") << 3 << "open last first" << "B-1 -E3 B-1";
}

void TstDataSet::navigationIndicators() {
    QFETCH(int, rows);
    QFETCH(QString, steps);
    QFETCH(QString, expected);
    TempDatabase db;
    addPaymentForms(db, rows);
    auto q = query(db, "select * from TB_FORMAPAGAMENTO order by FPG_CODIGO");
    QStringList got;
    // Each step runs one operation and then records the flags.
    for (const QString& s : steps.split(' ')) {
        if (s == "open") q->Open();
        else if (s == "next") q->Next();
        else if (s == "prior") q->Prior();
        else if (s == "first") q->First();
        else if (s == "last") q->Last();
        // The two-string arg fills %1 and %2, and the int arg then fills %3.
        got << QString("%1%2%3").arg(q->Bof() ? "B" : "-", q->Eof() ? "E" : "-").arg(q->RecNo());
    }
    QCOMPARE(got.join(' '), expected);
    // The result is empty only when no rows were seeded.
    QCOMPARE(q->IsEmpty(), rows == 0);
    // Keys were seeded 1..rows and ordered by key, so the current row's key must equal RecNo,
    // which checks that RecNo and the shown row agree.
    if (rows) QCOMPARE(q->FieldByName("FPG_CODIGO")->AsInteger(), q->RecNo());
}

// The query buffers rows only as they are asked for. Open holds one row and Next fetches a second.
// FetchMore(100) returns how many it fetched without moving the cursor. RecordCount reads every
// remaining row, so it returns 2000 and sets AllFetched.
void TstDataSet::openFetchesOnlyWhatIsAsked() {
    TempDatabase db;
    addPaymentForms(db, 2000);
    auto q = query(db, "select * from TB_FORMAPAGAMENTO order by FPG_CODIGO");
    q->Open();
    QCOMPARE(q->BufferedCount(), 1);
    QVERIFY(!q->AllFetched());
    q->Next();
    QCOMPARE(q->BufferedCount(), 2);
    QCOMPARE(q->FetchMore(100), 100);
    QCOMPARE(q->RecNo(), 2);
    QCOMPARE(q->RecordCount(), 2000);
    QVERIFY(q->AllFetched());
    QCOMPARE(q->RecNo(), 2);  // counting does not move the cursor
    q->Last();
    // After Last, the cursor is on the final row, keyed 2000.
    QCOMPARE(q->FieldByName("FPG_DESCRICAO")->AsString(), QString("Forma 2000"));
}

// ------------------------------------------------------------ writing

void TstDataSet::appendDrawsGeneratorKeyCancelLeavesGap() {
    // Append draws the next generator value before OnNewRecord runs, so the handler sees 1. Cancel
    // discards the row but not the drawn value, so the next Append gets 2. AfterPost writes and
    // commits each row at once.
    TempDatabase db;
    // up is declared before q, so it outlives q, which keeps only a raw pointer to it.
    auto up = std::make_unique<UpdateSql>();
    up->InsertSQL.Add("insert into TB_FORMAPAGAMENTO (FPG_CODIGO, FPG_DESCRICAO) values (:FPG_CODIGO, :FPG_DESCRICAO)");
    auto q = query(db, "SELECT * FROM TB_FORMAPAGAMENTO", "Q_FormaPagto");
    q->CachedUpdates = true;
    q->UpdateObject = up.get();
    q->SetGeneratorField("FPG_CODIGO", "GEN_FORMAPAGAMENTO");
    int keySeenByNewRecord = -1;
    // The handlers capture by reference and run synchronously inside Append and Post.
    q->OnNewRecord = [&](DataSet& ds) { keySeenByNewRecord = ds.FieldByName("FPG_CODIGO")->AsInteger(); };
    q->AfterPost = [&](DataSet& ds) {
        // Applying inside AfterPost sends each Post straight to the table, so UpdatesPending is
        // already false after Post.
        ds.ApplyUpdates();
        // Commits the work while keeping the transaction active, which the isActive check and the
        // second connection below confirm.
        db.transaction().commitRetaining();
    };
    q->Open();
    QVERIFY(q->IsEmpty());

    q->Append();
    QCOMPARE(q->GetState(), State::Insert);
    QCOMPARE(keySeenByNewRecord, 1);
    QVERIFY(!q->IsEmpty());
    q->Cancel();
    QVERIFY(q->IsEmpty());
    // Once the only row is cancelled, the cursor is at both Bof and Eof.
    QVERIFY(q->Bof() && q->Eof());

    q->Append();
    QCOMPARE(q->FieldByName("FPG_CODIGO")->AsInteger(), 2);  // 1 stays unused
    q->FieldByName("FPG_DESCRICAO")->SetAsString("À vista");
    q->Post();
    QCOMPARE(q->GetState(), State::Browse);
    QVERIFY(!q->UpdatesPending());
    QCOMPARE(db.count("TB_FORMAPAGAMENTO"), 1);
    QCOMPARE(db.scalar("select FPG_DESCRICAO from TB_FORMAPAGAMENTO where FPG_CODIGO = 2").toString(),
             QString("À vista"));
    // Another workstation sees it: the commit kept the transaction open.
    QVERIFY(db.transaction().isActive());
    // A separate attachment with its own transaction sees only committed rows.
    fb::Attachment other = db.connectAgain();
    fb::Transaction tra(other);
    fb::Statement st(tra, "select count(*) from TB_FORMAPAGAMENTO");
    st.open();
    QVERIFY(st.fetch());
    QCOMPARE(st.value(0).toInt(), 1);

    // The last 32-bit key is handed out whole; past it the new row is refused
    // instead of taking a wrapped, negative key.
    db.exec("set generator GEN_FORMAPAGAMENTO to 2147483646");
    q->Append();
    QCOMPARE(q->FieldByName("FPG_CODIGO")->AsInteger(), 2147483647);
    q->Cancel();
    // The refused Append adds no row: the state stays Browse and only the row keyed 2 remains.
    QVERIFY_THROWS_EXCEPTION(clip::EDatabaseError, q->Append());
    QCOMPARE(q->GetState(), State::Browse);
    QCOMPARE(q->RecordCount(), 1);
}

// The query joins sellers to employees, but only the UpdateSql statements write, and they touch
// TB_VENDEDORES alone. Joined employee columns changed in the dataset never reach their table.
// ForcedRefresh runs RefreshSQL after each apply, so the joined columns are read back from the
// database.
void TstDataSet::cachedUpdatesUseExactlyTheGivenStatements() {
    TempDatabase db;
    db.exec("insert into TB_FUNCIONARIOS (FUN_CODIGO, FUN_NOME, FUN_TIPO) values (1, 'Ana Lúcia', 0)");
    db.exec("insert into TB_FUNCIONARIOS (FUN_CODIGO, FUN_NOME, FUN_TIPO) values (2, 'João', 0)");
    db.exec("insert into TB_VENDEDORES (VEN_CODIGO, VEN_COMISSAO, FUN_CODIGO) values (1, 5, 1)");
    // The generator starts at 1, so the appended seller gets key 2, after the seeded seller 1.
    db.exec("set generator GEN_VENDEDORES to 1");

    UpdateSql up;
    up.setObjectName("UP_Vendedores");
    up.InsertSQL.Add("insert into TB_VENDEDORES");
    up.InsertSQL.Add("(FUN_CODIGO, VEN_CODIGO, VEN_COMISSAO)");
    up.InsertSQL.Add("values (:FUN_CODIGO, :VEN_CODIGO, :VEN_COMISSAO)");
    up.ModifySQL.Add("update TB_VENDEDORES set FUN_CODIGO = :FUN_CODIGO, VEN_CODIGO = :VEN_CODIGO,");
    // Parameters prefixed OLD_ bind the value a field had before the edit; the key change further
    // down relies on this.
    up.ModifySQL.Add("VEN_COMISSAO = :VEN_COMISSAO where VEN_CODIGO = :OLD_VEN_CODIGO");
    up.DeleteSQL.Add("delete from TB_VENDEDORES where VEN_CODIGO = :OLD_VEN_CODIGO");
    up.RefreshSQL.Add("SELECT VEN.*, FUN.* FROM TB_VENDEDORES VEN, TB_FUNCIONARIOS FUN");
    // RefreshSQL binds the current key, which after the key change is the new one.
    up.RefreshSQL.Add("WHERE VEN.FUN_CODIGO = FUN.FUN_CODIGO and VEN.VEN_CODIGO = :VEN_CODIGO");

    auto q = on<Query>(db, "Q_Vendedores");
    q->SQL.Add("SELECT VEN.*, FUN.* FROM TB_VENDEDORES VEN, TB_FUNCIONARIOS FUN");
    q->SQL.Add("WHERE VEN.FUN_CODIGO = FUN.FUN_CODIGO");
    q->CachedUpdates = true;
    q->ForcedRefresh = true;
    q->UpdateObject = &up;
    q->SetGeneratorField("VEN_CODIGO", "GEN_VENDEDORES");
    q->Open();
    // FUN.* repeats FUN_CODIGO, and the second occurrence is named with the suffix _1.
    QVERIFY(q->FindField("FUN_CODIGO_1"));  // the employee's own key column
    QCOMPARE(q->FieldByName("FUN_NOME")->AsString(), QString("Ana Lúcia"));

    // Change a written column and a joined one; nothing reaches the table
    // before the apply.
    q->Edit();
    q->FieldByName("VEN_COMISSAO")->SetAsFloat(7.5);
    q->FieldByName("FUN_NOME")->SetAsString("Outro nome");
    q->Post();
    QVERIFY(q->UpdatesPending());
    // Before ApplyUpdates the table still holds the seeded 5.
    QCOMPARE(db.scalar("select VEN_COMISSAO from TB_VENDEDORES where VEN_CODIGO = 1").toDouble(), 5.0);
    q->ApplyUpdates();
    QVERIFY(!q->UpdatesPending());
    QCOMPARE(db.scalar("select VEN_COMISSAO from TB_VENDEDORES where VEN_CODIGO = 1").toDouble(), 7.5);
    // The employee name changed in the dataset is not written, because no statement targets
    // TB_FUNCIONARIOS.
    QCOMPARE(db.scalar("select FUN_NOME from TB_FUNCIONARIOS where FUN_CODIGO = 1").toString(), QString("Ana Lúcia"));
    // The forced refresh re-read the joined columns from the database.
    QCOMPARE(q->FieldByName("FUN_NOME")->AsString(), QString("Ana Lúcia"));

    // A new seller: key from the generator, insert statement, refresh.
    q->Append();
    q->FieldByName("FUN_CODIGO")->SetAsInteger(2);
    q->FieldByName("VEN_COMISSAO")->SetAsFloat(3);
    q->Post();
    // The generator was at 1, so the key drawn is 2. The joined name stays null until the apply
    // refreshes the row.
    QCOMPARE(q->FieldByName("VEN_CODIGO")->AsInteger(), 2);
    QVERIFY(q->FieldByName("FUN_NOME")->IsNull());
    q->ApplyUpdates();
    QCOMPARE(db.count("TB_VENDEDORES", "VEN_CODIGO = 2 and FUN_CODIGO = 2"), 1);
    // The refresh after the apply reads the joined name of employee 2.
    QCOMPARE(q->FieldByName("FUN_NOME")->AsString(), QString("João"));

    // Changing the key uses the old key in the where clause.
    q->First();
    q->Edit();
    // The update's where clause binds OLD_VEN_CODIGO = 1 while setting the key to 10.
    q->FieldByName("VEN_CODIGO")->SetAsInteger(10);
    q->Post();
    q->ApplyUpdates();
    QCOMPARE(db.count("TB_VENDEDORES", "VEN_CODIGO = 1"), 0);
    QCOMPARE(db.count("TB_VENDEDORES", "VEN_CODIGO = 10"), 1);

    q->Delete();
    // A cached delete is not sent until the apply.
    QCOMPARE(db.count("TB_VENDEDORES", "VEN_CODIGO = 10"), 1);
    q->ApplyUpdates();
    QCOMPARE(db.count("TB_VENDEDORES", "VEN_CODIGO = 10"), 0);
    // Deleting the seller leaves both employees in place.
    QCOMPARE(db.count("TB_FUNCIONARIOS"), 2);
}

// There are two ways to fail one cached insert. PK reuses key 1 with a valid form, and FK uses the
// new key 2 with form 99, which does not exist.
void TstDataSet::failedApplyKeepsChangePending_data() {
    QTest::addColumn<QString>("table");
    QTest::addColumn<QString>("fragment");
    QTest::newRow("primary key") << "PK" << "PRIMARY";
    QTest::newRow("foreign key") << "FK" << "FOREIGN KEY";
}

void TstDataSet::failedApplyKeepsChangePending() {
    QFETCH(QString, table);
    QFETCH(QString, fragment);
    TempDatabase db;
    addPaymentForms(db, 1);
    db.exec("insert into TB_PRAZOS (PRA_CODIGO, FPG_CODIGO, PRA_DESCRICAO) values (1, 1, '30 dias')");
    UpdateSql up;
    up.InsertSQL.Add("insert into TB_PRAZOS (PRA_CODIGO, FPG_CODIGO, PRA_DESCRICAO)");
    up.InsertSQL.Add("values (:PRA_CODIGO, :FPG_CODIGO, :PRA_DESCRICAO)");
    auto q = query(db, "SELECT * FROM TB_PRAZOS", "Q_Prazo");
    q->CachedUpdates = true;
    q->UpdateObject = &up;
    q->Open();
    q->Append();
    // PK row: key 1 clashes. FK row: key 2 is free, but form 99 does not exist.
    q->FieldByName("PRA_CODIGO")->SetAsInteger(table == "PK" ? 1 : 2);
    q->FieldByName("FPG_CODIGO")->SetAsInteger(table == "PK" ? 1 : 99);
    q->FieldByName("PRA_DESCRICAO")->SetAsString("60 dias");
    q->Post();

    QString message;
    try {
        // The server's refusal comes out of ApplyUpdates as fb::Error.
        q->ApplyUpdates();
    } catch (const fb::Error& e) {
        message = e.message();
    }
    QVERIFY2(message.contains(fragment), qPrintable(message));
    QVERIFY(message.contains("TB_PRAZOS"));  // the server's own text
    // A failed apply keeps the row pending as Inserted, with its typed values intact.
    QVERIFY(q->UpdatesPending());
    QCOMPARE(q->RecordUpdateStatus(), UpdateStatus::Inserted);
    QCOMPARE(q->FieldByName("PRA_DESCRICAO")->AsString(), QString("60 dias"));

    // Put right, the same pending row is written once.
    q->Edit();
    q->FieldByName("PRA_CODIGO")->SetAsInteger(2);
    q->FieldByName("FPG_CODIGO")->SetAsInteger(1);
    q->Post();
    q->ApplyUpdates();
    QVERIFY(!q->UpdatesPending());
    // One seeded row plus the one applied makes 2. With nothing pending, the second ApplyUpdates
    // writes nothing, so the count stays 2.
    QCOMPARE(db.count("TB_PRAZOS"), 2);
    q->ApplyUpdates();
    QCOMPARE(db.count("TB_PRAZOS"), 2);
}

// AfterDelete applies at once, so a refused delete throws out of Delete itself. Unlike a failed
// insert, the refused delete is not kept pending: the row is shown again and nothing waits to be
// applied.
void TstDataSet::failedDeleteShowsRowAgain() {
    TempDatabase db;
    db.exec("insert into TB_EMISSORAS (EMI_CODIGO, EMI_NOME) values (1, 'Rádio')");
    db.exec("insert into TB_EMISSORAS (EMI_CODIGO, EMI_NOME) values (2, 'TV')");
    db.exec("insert into TB_PROGRAMAS (PRG_CODIGO, PRG_NOME, EMI_CODIGO) values (1, 'P', 1)");
    UpdateSql up;
    up.DeleteSQL.Add("delete from TB_EMISSORAS where EMI_CODIGO = :OLD_EMI_CODIGO");
    auto q = query(db, "select * from TB_EMISSORAS order by EMI_CODIGO", "Q_Emissoras");
    q->CachedUpdates = true;
    q->UpdateObject = &up;
    q->AfterDelete = [](DataSet& ds) { ds.ApplyUpdates(); };
    q->Open();
    // A program still refers to station 1: the server refuses.
    QVERIFY(errorOf([&] { q->Delete(); }).contains("FOREIGN KEY"));
    QCOMPARE(q->RecordCount(), 2);
    QCOMPARE(q->FieldByName("EMI_NOME")->AsString(), QString("Rádio"));
    QVERIFY(!q->UpdatesPending());
    // Later writes are not held up by the refused delete.
    q->Next();
    // Station 2 is unreferenced, so this delete reaches the table and the dataset drops to one
    // row.
    q->Delete();
    QCOMPARE(db.count("TB_EMISSORAS"), 1);
    QCOMPARE(q->RecordCount(), 1);
}

// Post checks required fields before anything is written and stays in Insert when one is empty.
// The message uses the DisplayLabel once one is set.
void TstDataSet::requiredFieldRefusesPost() {
    TempDatabase db;
    UpdateSql up;
    up.InsertSQL.Add("insert into TB_MIDIAS (MID_CODIGO, MID_DESCRICAO, MID_VALOR) values (:MID_CODIGO, :MID_DESCRICAO, :MID_VALOR)");
    auto q = query(db, "SELECT * FROM TB_MIDIAS", "Q_Midias");
    q->CachedUpdates = true;
    q->UpdateObject = &up;
    q->SetGeneratorField("MID_CODIGO", "GEN_MIDIAS");
    q->Open();
    // NOT NULL columns of a single-table select are required.
    QVERIFY(q->FieldByName("MID_DESCRICAO")->Required);
    QVERIFY(!q->FieldByName("MID_VALOR")->Required);
    q->Append();
    QCOMPARE(errorOf([&] { q->Post(); }), QString("Field 'MID_DESCRICAO' must have a value"));
    QCOMPARE(q->GetState(), State::Insert);
    q->FieldByName("MID_DESCRICAO")->DisplayLabel = "Mídia";
    QCOMPARE(errorOf([&] { q->Post(); }), QString("Field 'Mídia' must have a value"));
    q->FieldByName("MID_DESCRICAO")->SetAsString("CD");
    q->Post();
    QCOMPARE(q->GetState(), State::Browse);

    // In a join nothing is required unless the screen says so.
    auto j = query(db, "SELECT VEN.*, FUN.* FROM TB_VENDEDORES VEN, TB_FUNCIONARIOS FUN WHERE VEN.FUN_CODIGO = FUN.FUN_CODIGO");
    j->CachedUpdates = true;
    // Defined before Open and marked required; the other joined fields stay optional.
    j->DefineField("FUN_CODIGO")->Required = true;
    j->Open();
    QVERIFY(!j->FieldByName("VEN_CODIGO")->Required);
    j->Append();
    QCOMPARE(errorOf([&] { j->Post(); }), QString("Field 'FUN_CODIGO' must have a value"));
}

// The after column holds the state name, the RecordCount and V on the current row. An aborted Post
// or Cancel leaves the edit running with "z". The other aborts leave Browse on the first row, "a".
void TstDataSet::beforeEventAbortCancelsOperation_data() {
    QTest::addColumn<QString>("event");
    QTest::addColumn<QString>("after");  // state, row count, value of V
    QTest::newRow("insert") << "BeforeInsert" << "Browse 2 a";
    QTest::newRow("edit") << "BeforeEdit" << "Browse 2 a";
    QTest::newRow("post") << "BeforePost" << "Edit 2 z";
    QTest::newRow("delete") << "BeforeDelete" << "Browse 2 a";
    QTest::newRow("cancel") << "BeforeCancel" << "Edit 2 z";
    QTest::newRow("scroll") << "BeforeScroll" << "Browse 2 a";
}

void TstDataSet::beforeEventAbortCancelsOperation() {
    QFETCH(QString, event);
    QFETCH(QString, after);
    MemoryTable t;
    t.AddFieldDef("V", FieldType::String, 10);
    t.CreateDataSet();
    for (const char* v : {"a", "b"}) {
        t.Append();
        t.FieldByName("V")->SetAsString(v);
        t.Post();
    }
    t.First();
    // clip::Abort throws the EAbort caught below. The handler is installed only on the event under
    // test.
    auto abort = [](DataSet&) { clip::Abort(); };
    if (event == "BeforeInsert") t.BeforeInsert = abort;
    if (event == "BeforeEdit") t.BeforeEdit = abort;
    // For Post and Cancel, an edit with a changed value is started first, so the abort can be seen
    // to keep it.
    if (event == "BeforePost" || event == "BeforeCancel") {
        t.Edit();
        t.FieldByName("V")->SetAsString("z");
        (event == "BeforePost" ? t.BeforePost : t.BeforeCancel) = abort;
    }
    if (event == "BeforeDelete") t.BeforeDelete = abort;
    if (event == "BeforeScroll") t.BeforeScroll = abort;

    bool aborted = false;
    try {
        if (event == "BeforeInsert") t.Append();
        if (event == "BeforeEdit") t.Edit();
        if (event == "BeforePost") t.Post();
        if (event == "BeforeCancel") t.Cancel();
        if (event == "BeforeDelete") t.Delete();
        if (event == "BeforeScroll") t.Next();
    } catch (const clip::EAbort&) {
        aborted = true;
    }
    QVERIFY(aborted);
    // Indexed by int(State), so this list must follow the order of State's values.
    const char* names[] = {"Inactive", "Browse", "Edit", "Insert", "CalcFields"};
    QCOMPARE(QString("%1 %2 %3").arg(names[int(t.GetState())]).arg(t.RecordCount()).arg(t.FieldByName("V")->AsString()),
             after);
    // In every case the cursor stays on row 1; even the aborted scroll did not move it.
    QCOMPARE(t.RecNo(), 1);
}

// Pins the sequence: BeforeOpen, the data source reporting state 1, AfterOpen, BeforeInsert, state
// 3, OnNewRecord, AfterInsert, BeforePost, state 1, AfterPost. The state change fires between each
// before and after pair, and the generator key 1 is already set when OnNewRecord runs.
void TstDataSet::eventOrderOfInsertAndPost() {
    TempDatabase db;
    auto q = query(db, "SELECT * FROM TB_FORMAPAGAMENTO");
    UpdateSql up;
    // With no column list, the values bind in the table's column order.
    up.InsertSQL.Add("insert into TB_FORMAPAGAMENTO values (:FPG_CODIGO, :FPG_DESCRICAO)");
    q->UpdateObject = &up;
    q->CachedUpdates = true;
    q->SetGeneratorField("FPG_CODIGO", "GEN_FORMAPAGAMENTO");
    QStringList log;
    DataSource src;
    src.SetDataSet(q.get());
    src.OnStateChange = [&](DataSource& s) { log << QString("state%1").arg(int(s.GetState())); };
    q->BeforeOpen = [&](DataSet&) { log << "BeforeOpen"; };
    q->AfterOpen = [&](DataSet&) { log << "AfterOpen"; };
    q->BeforeInsert = [&](DataSet&) { log << "BeforeInsert"; };
    q->OnNewRecord = [&](DataSet& d) { log << "OnNewRecord" + d.FieldByName("FPG_CODIGO")->AsString(); };
    q->AfterInsert = [&](DataSet&) { log << "AfterInsert"; };
    q->BeforePost = [&](DataSet&) { log << "BeforePost"; };
    q->AfterPost = [&](DataSet& d) {
        log << "AfterPost";
        // Applying in AfterPost is what makes the count below 1.
        d.ApplyUpdates();
    };
    q->Open();
    q->Append();
    q->FieldByName("FPG_DESCRICAO")->SetAsString("Cheque");
    q->Post();
    QCOMPARE(log.join(' '),
             QString("BeforeOpen state1 AfterOpen BeforeInsert state3 OnNewRecord1 AfterInsert BeforePost state1 AfterPost"));
    QCOMPARE(db.count("TB_FORMAPAGAMENTO"), 1);
}

// ------------------------------------------------------------ links

void TstDataSet::detailQueryFollowsMaster() {
    // The detail SQL's :EMI_CODIGO takes the master's field of the same name through the
    // DataSource, and the detail re-reads whenever the master moves. Station 3 has no programs, so
    // the detail stays active but empty.
    TempDatabase db;
    db.exec("insert into TB_EMISSORAS (EMI_CODIGO, EMI_NOME) values (1, 'Rádio Nacional')");
    db.exec("insert into TB_EMISSORAS (EMI_CODIGO, EMI_NOME) values (2, 'TV Cultura')");
    db.exec("insert into TB_EMISSORAS (EMI_CODIGO, EMI_NOME) values (3, 'Sem programas')");
    db.exec("insert into TB_PROGRAMAS (PRG_CODIGO, PRG_NOME, EMI_CODIGO) values (10, 'Manhã', 1)");
    db.exec("insert into TB_PROGRAMAS (PRG_CODIGO, PRG_NOME, EMI_CODIGO) values (11, 'Tarde', 1)");
    db.exec("insert into TB_PROGRAMAS (PRG_CODIGO, PRG_NOME, EMI_CODIGO) values (20, 'Jornal', 2)");
    auto master = query(db, "SELECT EMI_CODIGO, EMI_NOME FROM TB_EMISSORAS order by EMI_CODIGO", "Q_Emissoras");
    DataSource ds;
    ds.SetDataSet(master.get());
    auto detail = on<Query>(db, "Q_Programas");
    detail->SQL.Add("SELECT PRG_CODIGO, PRG_NOME FROM TB_PROGRAMAS");
    detail->SQL.Add("WHERE EMI_CODIGO = :EMI_CODIGO order by PRG_CODIGO");
    // The detail is linked before either dataset opens.
    detail->SetDataSource(&ds);
    master->Open();
    // The master opens first, so the parameter has a value when the detail opens.
    detail->Open();
    // Walks the detail from First each time and leaves it at Eof.
    auto names = [&] {
        QStringList n;
        for (detail->First(); !detail->Eof(); detail->Next()) n << detail->FieldByName("PRG_NOME")->AsString();
        return n.join(',');
    };
    QCOMPARE(names(), QString("Manhã,Tarde"));
    master->Next();
    QCOMPARE(names(), QString("Jornal"));
    master->Next();
    QVERIFY(detail->Active());
    QVERIFY(detail->IsEmpty());
    QVERIFY(master->Locate("EMI_CODIGO", 1));
    QCOMPARE(names(), QString("Manhã,Tarde"));
    // A new master row has no key yet: the detail is empty.
    master->ReadOnly = false;
    master->CachedUpdates = true;
    master->Append();
    QVERIFY(detail->IsEmpty());
    master->Cancel();
    // Append moved the master to the end, so Cancel leaves it on row 3, station 3, not on row 1
    // where Locate had put it. Station 3 has no programs, which is why the detail is empty.
    QCOMPARE(master->RecNo(), 3);
    QVERIFY(detail->Active());
    QVERIFY(detail->IsEmpty());
}

// Shows the items of the current order, filtered by MasterFields and sorted by IndexFieldNames.
// Order 1 holds items 5 and 4, shown as "4,5". With no cached updates, every Post and Delete
// writes at once, and Append copies the order's key into the new item.
void TstDataSet::detailTableFollowsMasterAndTakesLink() {
    TempDatabase db;
    db.exec("insert into TB_EMISSORAS (EMI_CODIGO, EMI_NOME) values (1, 'Rádio')");
    db.exec("insert into TB_PROGRAMAS (PRG_CODIGO, PRG_NOME, EMI_CODIGO) values (1, 'P', 1)");
    db.exec("insert into TB_FUNCIONARIOS (FUN_CODIGO, FUN_NOME) values (1, 'F')");
    // Three rows in TB_LANCAMENTO for the items to refer to; code 99 used further down has none.
    for (int i = 1; i <= 3; ++i)
        db.exec(QString("insert into TB_LANCAMENTO (LAN_CODIGO, LAN_DATA, EMI_CODIGO, PRG_CODIGO, FUN_CODIGO) "
                        "values (%1, '2008-03-05', 1, 1, 1)").arg(i));
    db.exec("insert into TB_PEDIDO (PED_CODIGO, PED_NUMERO) values (1, 1)");
    db.exec("insert into TB_PEDIDO (PED_CODIGO, PED_NUMERO) values (2, 2)");
    db.exec("insert into TB_ITENSPEDIDO (IPD_CODIGO, PED_CODIGO, LAN_CODIGO) values (5, 1, 1)");
    db.exec("insert into TB_ITENSPEDIDO (IPD_CODIGO, PED_CODIGO, LAN_CODIGO) values (4, 1, 2)");
    db.exec("insert into TB_ITENSPEDIDO (IPD_CODIGO, PED_CODIGO, LAN_CODIGO) values (6, 2, 3)");

    auto pedido = query(db, "SELECT * FROM TB_PEDIDO order by PED_CODIGO", "Q_Pedido");
    DataSource dsPedido;
    dsPedido.SetDataSet(pedido.get());
    auto itens = on<TableDataset>(db, "TB_ItensPedido");
    itens->TableName = "TB_ITENSPEDIDO";
    itens->MasterFields = "PED_CODIGO";
    itens->IndexFieldNames = "IPD_CODIGO";
    itens->SetMasterSource(&dsPedido);
    pedido->Open();
    itens->Open();
    auto codes = [&] {
        QStringList n;
        for (itens->First(); !itens->Eof(); itens->Next()) n << itens->FieldByName("IPD_CODIGO")->AsString();
        return n.join(',');
    };
    QCOMPARE(codes(), QString("4,5"));
    pedido->Next();
    QCOMPARE(codes(), QString("6"));

    // A new item takes the order's code and is written at once.
    itens->Append();
    // The current order is 2, so the new item takes PED_CODIGO 2.
    QCOMPARE(itens->FieldByName("PED_CODIGO")->AsInteger(), 2);
    itens->FieldByName("IPD_CODIGO")->SetAsInteger(7);
    itens->FieldByName("LAN_CODIGO")->SetAsInteger(1);
    itens->Post();
    // Not cached, so the Post has already written; order 2 now has items 6 and 7.
    QCOMPARE(db.count("TB_ITENSPEDIDO", "PED_CODIGO = 2"), 2);
    itens->Edit();
    itens->FieldByName("LAN_CODIGO")->SetAsInteger(2);
    itens->Post();
    QCOMPARE(db.count("TB_ITENSPEDIDO", "IPD_CODIGO = 7 and LAN_CODIGO = 2"), 1);
    // A failed write leaves the row in editing.
    itens->Edit();
    itens->FieldByName("LAN_CODIGO")->SetAsInteger(99);
    // There is no TB_LANCAMENTO row 99, so the server refuses the Post.
    QVERIFY(errorOf([&] { itens->Post(); }).contains("FOREIGN KEY"));
    QCOMPARE(itens->GetState(), State::Edit);
    // Cancel drops the 99, and Delete removes item 7, which is still the current row.
    itens->Cancel();
    itens->Delete();
    QCOMPARE(db.count("TB_ITENSPEDIDO", "IPD_CODIGO = 7"), 0);
    QCOMPARE(codes(), QString("6"));
}

// The lookup field resolves prazo's FPG_CODIGO against the formas list and returns FPG_DESCRICAO.
// A key absent from the list gives null and empty display text, not an error.
void TstDataSet::lookupFieldEmptyForMissingKey() {
    TempDatabase db;
    addPaymentForms(db, 3);
    db.exec("insert into TB_PRAZOS (PRA_CODIGO, FPG_CODIGO, PRA_DESCRICAO) values (1, 1, '30 dias')");
    db.exec("insert into TB_PRAZOS (PRA_CODIGO, FPG_CODIGO, PRA_DESCRICAO) values (2, 2, '60 dias')");
    // The list lacks form 2, as if it had been deleted.
    auto formas = query(db, "SELECT * FROM TB_FORMAPAGAMENTO where FPG_CODIGO <> 2", "Q_FormaPagto");
    auto prazo = query(db, "SELECT * FROM TB_PRAZOS order by PRA_CODIGO", "Q_Prazo");
    prazo->CachedUpdates = true;
    // Arguments: the new field's name, the key field in prazo, the list dataset, the list's key
    // field, the result field, then the type and size 25.
    Field* lk = prazo->AddLookupField("FORMAPAGAMENTO", "FPG_CODIGO", formas.get(), "FPG_CODIGO", "FPG_DESCRICAO",
                                      FieldType::String, 25);
    formas->Open();
    prazo->Open();
    QCOMPARE(lk->AsString(), QString("Forma 1"));
    prazo->Next();
    QVERIFY(lk->IsNull());
    QCOMPARE(lk->DisplayText(), QString());
    // The row index is zero-based and read without moving the cursor: index 0 is the row keyed 1.
    QCOMPARE(prazo->DisplayTextAt(0, lk), QString("Forma 1"));
    // Follows the key while editing, and the list when it changes.
    prazo->Edit();
    prazo->FieldByName("FPG_CODIGO")->SetAsInteger(3);
    // The lookup is resolved again as soon as the key changes, before any Post.
    QCOMPARE(lk->AsString(), QString("Forma 3"));
    prazo->Cancel();
    // The list is closed and reopened with form 2 included; the lookup then resolves row 2.
    formas->Close();
    formas->SQL.Clear();
    formas->SQL.Add("SELECT * FROM TB_FORMAPAGAMENTO");
    formas->Open();
    QCOMPARE(lk->AsString(), QString("Forma 2"));
    // Edit succeeds, and the write to the lookup field throws.
    QCOMPARE(errorOf([&] { prazo->Edit(); lk->SetAsString("x"); }), QString("Field 'FORMAPAGAMENTO' cannot be modified"));
}

// OnCalcFields fills COMPLETO for each row from END and COMPL, adding " - " and COMPL only when
// COMPL is non-empty. DisplayTextAt computes it for rows other than the current one.
void TstDataSet::calculatedFieldPerRow() {
    MemoryTable t;
    t.AddFieldDef("END", FieldType::String, 100);
    t.AddFieldDef("COMPL", FieldType::String, 100);
    // A calculated field is added before CreateDataSet, alongside the stored fields.
    Field* full = t.AddCalculatedField("COMPLETO", FieldType::String, 200);
    t.OnCalcFields = [](DataSet& d) {
        const QString e = d.FieldByName("END")->AsString(), c = d.FieldByName("COMPL")->AsString();
        d.FieldByName("COMPLETO")->SetAsString(c.isEmpty() ? e : e + " - " + c);
    };
    t.CreateDataSet();
    const QList<QPair<QString, QString>> rows = {{"Rua A, 1", "ap 2"}, {"Rua B, 3", ""}};
    for (const auto& r : rows) {
        t.Append();
        t.FieldByName("END")->SetAsString(r.first);
        t.FieldByName("COMPL")->SetAsString(r.second);
        t.Post();
    }
    QCOMPARE(t.DisplayTextAt(0, full), QString("Rua A, 1 - ap 2"));
    QCOMPARE(t.DisplayTextAt(1, full), QString("Rua B, 3"));
    t.First();
    t.Edit();
    t.FieldByName("COMPL")->Clear();
    t.Post();
    // After COMPL is cleared and posted, the value is recomputed to END alone.
    QCOMPARE(full->AsString(), QString("Rua A, 1"));
}

// Uses 1000 employees ordered by key, so RecNo equals the key of the row found. Text matching is
// case-sensitive unless CaseInsensitive is given, and PartialKey matches a prefix.
void TstDataSet::locate_data() {
    QTest::addColumn<QString>("fields");
    QTest::addColumn<QVariant>("values");
    QTest::addColumn<int>("options");
    QTest::addColumn<int>("recNo");  // 0: not found
    // Row 900 is far past what Open buffered, so Locate must fetch rows further on.
    QTest::newRow("integer far in the cursor") << "FUN_CODIGO" << QVariant(900) << 0 << 900;
    // Text "7" against an integer field matches key 7.
    QTest::newRow("integer as text") << "FUN_CODIGO" << QVariant("7") << 0 << 7;
    QTest::newRow("text exact") << "FUN_NOME" << QVariant("Funcionário 12") << 0 << 12;
    QTest::newRow("text case differs") << "FUN_NOME" << QVariant("FUNCIONÁRIO 12") << 0 << 0;
    QTest::newRow("text case-insensitive") << "FUN_NOME" << QVariant("FUNCIONÁRIO 12") << int(CaseInsensitive) << 12;
    QTest::newRow("partial") << "FUN_NOME" << QVariant("funcionário 3") << int(CaseInsensitive | PartialKey) << 3;
    // Field names are joined by ';' and the values come as a list. Day is i mod 31 = 5 and month
    // is i mod 10 = 6. The candidates for the day are 5, 36, 67 and so on, and 36 is the first
    // with month 6.
    QTest::newRow("two fields") << "FUN_DIAANIVERSARIO;FUN_MESANIVERSARIO" << QVariant(QVariantList{5, 6}) << 0 << 36;
    // FUN_CARGO is not seeded, so every row is null there, and a null value matches the first row.
    QTest::newRow("null key") << "FUN_CARGO" << QVariant() << 0 << 1;
    QTest::newRow("missing") << "FUN_CODIGO" << QVariant(5000) << 0 << 0;
}

// The cursor is moved to row 2 first, so a failed Locate can be seen to leave it where it was, not
// at First or Last.
void TstDataSet::locate() {
    QFETCH(QString, fields);
    QFETCH(QVariant, values);
    QFETCH(int, options);
    QFETCH(int, recNo);
    TempDatabase db;
    db.attachment().executeImmediate("execute block as declare i integer = 1; begin while (i <= 1000) do begin "
            "insert into TB_FUNCIONARIOS (FUN_CODIGO, FUN_NOME, FUN_DIAANIVERSARIO, FUN_MESANIVERSARIO) "
            "values (:i, 'Funcionário ' || :i, mod(:i, 31), mod(:i, 10)); i = i + 1; end end");
    auto q = query(db, "select * from TB_FUNCIONARIOS order by FUN_CODIGO");
    q->Open();
    q->Next();
    QCOMPARE(q->Locate(fields, values, options), recNo > 0);
    QCOMPARE(q->RecNo(), recNo > 0 ? recNo : 2);
}

// Replacing the SQL text rebuilds the parameter list, so a value set for the old text is not
// carried over. ParamByName matches ":Data" given as "DATA".
void TstDataSet::paramsResetWhenSqlChanges() {
    TempDatabase db;
    db.exec("insert into TB_EMISSORAS (EMI_CODIGO, EMI_NOME) values (1, 'E')");
    db.exec("insert into TB_PROGRAMAS (PRG_CODIGO, PRG_NOME, EMI_CODIGO) values (1, 'P', 1)");
    db.exec("insert into TB_FUNCIONARIOS (FUN_CODIGO, FUN_NOME) values (1, 'F')");
    db.exec("insert into TB_LANCAMENTO (LAN_CODIGO, LAN_DATA, EMI_CODIGO, PRG_CODIGO, FUN_CODIGO) values (1, '2008-03-06', 1, 1, 1)");
    auto q = on<Query>(db, "Q_Busca");
    auto build = [&] {
        q->Close();
        q->SQL.Clear();
        q->SQL.Add("Select * from TB_Lancamento Lan");
        q->SQL.Add("");
        q->SQL.Add("Where 1 = 1 and Lan.Lan_Data = :Data");
    };
    build();
    // One parameter is parsed from ":Data"; the blank line adds none.
    QCOMPARE(q->ParamCount(), 1);
    q->ParamByName("DATA")->SetAsDate(QDate(2008, 3, 6));
    q->Open();
    QCOMPARE(q->RecordCount(), 1);
    // The new text has an unset parameter, and the comparison with it matches no row.
    build();  // the new text has an unset parameter: no rows
    q->Open();
    QVERIFY(q->IsEmpty());
    // An unknown parameter name throws a message that quotes the name.
    QCOMPARE(errorOf([&] { q->ParamByName("Nada"); }), QString("Parameter 'Nada' not found"));
    // A quote bound as a parameter needs no escaping.
    q->Close();
    q->SQL.Clear();
    q->SQL.Add("select count(*) as N from TB_LANCAMENTO where Upper(LAN_ASSUNTO) LIKE :T");
    q->ParamByName("T")->SetAsString("%D'ÁGUA%");
    q->Open();
    // No subject matches, so the count is 0, and the quote inside the bound pattern does not break
    // the statement.
    QCOMPARE(q->FieldByName("N")->AsInteger(), 0);
}

void TstDataSet::execSqlWithRepeatedParameter() {
    TempDatabase db;
    addPaymentForms(db, 5);
    // :C appears twice and is bound once. With C = 2 both uses take 2, deleting keys 2 and 3, so 2
    // rows go and 3 remain.
    auto q = query(db, "delete from TB_FORMAPAGAMENTO where FPG_CODIGO >= :C and FPG_CODIGO < :C + 2");
    q->ParamByName("C")->SetAsInteger(2);
    q->ExecSQL();
    QCOMPARE(q->RowsAffected(), 2);
    QCOMPARE(db.count("TB_FORMAPAGAMENTO"), 3);
    auto bad = query(db, "select * from TB_NADA");
    // Opening an unknown table throws a message that names it, and the dataset stays inactive.
    QVERIFY(errorOf([&] { bad->Open(); }).contains("TB_NADA"));
    QVERIFY(!bad->Active());
}

// An in-memory table keeps rows in the order they were added, cuts text to the field size and
// loses its rows on Close.
void TstDataSet::memoryTable() {
    MemoryTable t;
    t.setObjectName("DataSetInforme");
    t.AddFieldDef("LAN_DATA", FieldType::DateTime);
    t.AddFieldDef("EMI_NOME", FieldType::String, 20);
    t.AddFieldDef("LAN_ASSUNTO", FieldType::String, 1024);
    t.CreateDataSet();
    QVERIFY(t.IsEmpty());
    const QStringList stations = {"Rádio Educadora do Paraná FM", "TV", "Rádio Clube"};
    for (int i = 0; i < stations.size(); ++i) {
        t.Append();
        // The days fall with i (5, 4, 3), yet the first row stays the first one appended.
        t.FieldByName("LAN_DATA")->SetAsDateTime(QDateTime(QDate(2008, 3, 5 - i), QTime(0, 0)));
        t.FieldByName("EMI_NOME")->SetAsString(stations[i]);
        t.FieldByName("LAN_ASSUNTO")->SetAsString(QString("Reunião %1").arg(i));
        t.Post();
    }
    // Rows keep the order they were added in; text is cut to the size.
    QCOMPARE(t.RecordCount(), 3);
    t.First();
    // The first station's name is cut to the field size of 20 characters.
    QCOMPARE(t.FieldByName("EMI_NOME")->AsString(), QString("Rádio Educadora do P"));
    // A midnight time is left out of AsString.
    QCOMPARE(t.FieldByName("LAN_DATA")->AsString(), QString("05/03/2008"));
    t.Next();
    // Deleting the middle row leaves the cursor on the row that followed it.
    t.Delete();
    QCOMPARE(t.FieldByName("EMI_NOME")->AsString(), QString("Rádio Clube"));
    QCOMPARE(t.RecordCount(), 2);
    t.EmptyDataSet();
    QVERIFY(t.IsEmpty());
    t.Append();
    t.FieldByName("EMI_NOME")->SetAsString("X");
    t.Post();
    t.Close();
    t.Open();
    QVERIFY(t.IsEmpty());  // closing discards the rows
}

// With no UpdateObject, ApplyUpdates throws, while CancelUpdates discards every cached change: the
// edit, the delete and the insert. The rows come back as read, and the table was never touched.
void TstDataSet::cancelUpdatesRestoresRows() {
    TempDatabase db;
    addPaymentForms(db, 3);
    auto q = query(db, "select * from TB_FORMAPAGAMENTO order by FPG_CODIGO");
    q->CachedUpdates = true;  // in-memory edits only, as in a search result
    q->Open();
    q->Edit();
    q->FieldByName("FPG_DESCRICAO")->SetAsString("mudada");
    q->Post();
    q->Next();
    q->Delete();
    q->Append();
    q->FieldByName("FPG_CODIGO")->SetAsInteger(9);
    q->FieldByName("FPG_DESCRICAO")->SetAsString("nova");
    q->Post();
    // Three read, minus one deleted, plus one inserted makes 3.
    QCOMPARE(q->RecordCount(), 3);
    QVERIFY(q->UpdatesPending());
    QVERIFY(errorOf([&] { q->ApplyUpdates(); }).contains("No update object"));
    q->CancelUpdates();
    QVERIFY(!q->UpdatesPending());
    QStringList rows;
    for (q->First(); !q->Eof(); q->Next()) rows << q->FieldByName("FPG_DESCRICAO")->AsString();
    QCOMPARE(rows.join(','), QString("Forma 1,Forma 2,Forma 3"));
    QCOMPARE(db.count("TB_FORMAPAGAMENTO"), 3);
}

// Insert places the new row before the current one, while Append adds it at the end. OnDataChange
// with a null field marks a whole-record change. DisableControls holds those notifications back,
// and EnableControls sends a single one.
void TstDataSet::insertPositionAndQuietControls() {
    MemoryTable t;
    t.AddFieldDef("V", FieldType::String, 5);
    t.CreateDataSet();
    DataSource src;
    src.SetDataSet(&t);
    int recordEvents = 0;
    // Only record-level notifications are counted; per-field changes pass a field and are ignored.
    src.OnDataChange = [&](DataSource&, Field* f) { if (!f) ++recordEvents; };
    auto add = [&](const char* v, bool append) {
        append ? t.Append() : t.Insert();
        t.FieldByName("V")->SetAsString(v);
        t.Post();
    };
    add("a", true);
    add("c", true);
    t.First();
    t.Next();
    add("b", false);  // before the current row
    // b is inserted before c, which was row 2, so b becomes row 2 and c moves to 3.
    QCOMPARE(t.RecNo(), 2);
    QStringList rows;
    for (t.First(); !t.Eof(); t.Next()) rows << t.FieldByName("V")->AsString();
    QCOMPARE(rows.join(','), QString("a,b,c"));
    // Walking a dataset with the controls quiet tells them once, at the end.
    recordEvents = 0;
    t.DisableControls();
    for (t.First(); !t.Eof(); t.Next()) {}
    // Inside DisableControls the walk sends no record notifications.
    QCOMPARE(recordEvents, 0);
    t.EnableControls();
    // The notifications held back while quiet come through as exactly one on EnableControls.
    QCOMPARE(recordEvents, 1);
    // Moving away from an unposted edit posts it; an untouched new row goes.
    t.First();
    t.Edit();
    t.FieldByName("V")->SetAsString("A");
    t.Next();
    // Next posted the pending edit, leaving the table in Browse.
    QCOMPARE(t.GetState(), State::Browse);
    t.First();
    QCOMPARE(t.FieldByName("V")->AsString(), QString("A"));
    t.Append();
    t.First();
    // The appended row was never changed, so First discards it and the count stays 3.
    QCOMPARE(t.RecordCount(), 3);
}

// Generates a main with a non-GUI application object. The moc include is needed because the
// Q_OBJECT class is declared in this .cpp file.
QTEST_GUILESS_MAIN(TstDataSet)
#include "tst_dataset.moc"
