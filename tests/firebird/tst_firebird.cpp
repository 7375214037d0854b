/*
 * Exercises the fb database layer against a real server: rewriting of named parameters, value and
 * NULL round trips, text encoding checks, dialect 1 dates, retained commits, server error text,
 * failed connections, backups through the service manager, routing of the termination signal, and
 * a detach after an interrupted wait. Cases that reach the server make a fresh database, mostly
 * through TempDatabase, so no rows carry over from one case to the next. main adds -nocrashhandler
 * before it runs the cases, so the SIGTERM that one case raises reaches fb's handler and not the
 * test library's.
 */
#include "support/TempDatabase.h"

#include "platform/firebird/Codec.h"
#include "platform/firebird/Error.h"
#include "platform/firebird/Service.h"
#include "platform/firebird/Statement.h"
#include "db/Schema.h"

#include <QDateTime>
#include <QTemporaryDir>
#include <atomic>
#include <cerrno>
#include <thread>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <QFileInfo>
#include <QTest>

using testsupport::TempDatabase;

// Each private slot is one QTest case; a slot ending in _data fills the table that its namesake
// reads through QFETCH, and the case runs once per row.
class TstFirebird : public QObject {
    Q_OBJECT
private slots:
    void paramTranslation_data();
    void paramTranslation();
    void nullsAndValuesRoundTrip();
    void accentedTextRoundTrips_data();
    void accentedTextRoundTrips();
    void unencodableTextIsRefused();
    void repeatedNamedParameter();
    void dialectOneDateKeepsTimeOfDay();
    void commitRetainingKeepsTransactionOpen();
    void serverErrorCarriesText();
    void connectFailures();
    void backupThroughLocalServiceManager();
    void terminationSignalGoesToHandler();
    void closingAfterInterruptedWait();
};

// Each row pairs the input SQL with the expected rewrite and with the ordered name list, one entry
// per placeholder. Names come back upper-cased (":b" gives "B"). A repeated name is listed once
// per occurrence. Colons inside quotes, including the doubled-quote escape, and inside block or
// line comments stay as they are. The generator row checks that text with no placeholder passes
// through unchanged and yields an empty list.
void TstFirebird::paramTranslation_data() {
    QTest::addColumn<QString>("sql");
    QTest::addColumn<QString>("translated");
    QTest::addColumn<QStringList>("names");
    QTest::newRow("plain") << "select * from t where a = :A and b = :b" << "select * from t where a = ? and b = ?"
                           << QStringList{"A", "B"};
    QTest::newRow("repeated") << "where d >= :Data and d < :Data + 1" << "where d >= ? and d < ? + 1"
                              << QStringList{"DATA", "DATA"};
    QTest::newRow("in literal") << "where a = ':X' and b = :Y" << "where a = ':X' and b = ?" << QStringList{"Y"};
    QTest::newRow("doubled quote") << "where a = 'O'':X' and b = :OLD_B" << "where a = 'O'':X' and b = ?"
                                   << QStringList{"OLD_B"};
    QTest::newRow("comment") << "/* :A */ select :B -- :C\n from x" << "/* :A */ select ? -- :C\n from x"
                             << QStringList{"B"};
    QTest::newRow("generator") << "Select gen_id(GEN_X, 1) from RDB$DATABASE"
                               << "Select gen_id(GEN_X, 1) from RDB$DATABASE" << QStringList{};
}

void TstFirebird::paramTranslation() {
    QFETCH(QString, sql);
    QFETCH(QString, translated);
    QFETCH(QStringList, names);
    // translateParams fills positions with one name per "?" it emits, in order; the case checks
    // both the rewritten text and that list.
    std::vector<QString> positions;
    QCOMPARE(fb::translateParams(sql, positions), translated);
    QCOMPARE(QStringList(positions.begin(), positions.end()), names);
}

void TstFirebird::nullsAndValuesRoundTrip() {
    TempDatabase db;
    const QDateTime when(QDate(2008, 3, 5), QTime(14, 30, 15));
    // The length is given because the literal begins with a NUL byte; without it the array would
    // stop at the first zero and come out empty.
    const QByteArray logo("\x00\x01\xFF\x89PNG", 7);
    fb::Statement ins(db.transaction(),
                      "insert into TB_CLIENTES (CLI_CODIGO, CLI_NOME, CLI_VALOR, CLI_CLIENTEDESDE, CLI_OBS) "
                      "values (:C, :N, :V, :D, :O)");
    ins.setParam("C", 1);
    ins.setParam("N", QStringLiteral("Ação Ltda"));
    ins.setParam("V", 1234.5);
    ins.setParam("D", when);
    ins.setParam("O", QStringLiteral("linha 1\nlinha 2 ç"));
    ins.execute();
    QCOMPARE(ins.affectedRows(), 1);
    // The prepared insert is reused: after clearParams only C is bound again, so the second row
    // tests NULL binding for the other parameters.
    ins.clearParams();
    ins.setParam("C", 2);
    ins.execute();  // every other column NULL
    db.exec("insert into TB_EMPRESA (EMP_CODIGO, EMP_NOME) values (1, 'X')");
    fb::Statement upd(db.transaction(), "update TB_EMPRESA set EMP_PATHLOGO = :L where EMP_CODIGO = 1");
    upd.setParam("L", logo);
    upd.execute();

    fb::Statement sel(db.transaction(),
                      "select CLI_CODIGO, CLI_NOME, CLI_VALOR, CLI_CLIENTEDESDE, CLI_OBS from TB_CLIENTES order by 1");
    // Column metadata is read before open(), straight from the prepared statement.
    QCOMPARE(sel.column(3).type, fb::ColumnType::Timestamp);  // dialect 1 DATE
    QCOMPARE(sel.column(4).type, fb::ColumnType::TextBlob);
    QCOMPARE(sel.column(1).size, 45);
    sel.open();
    QVERIFY(sel.fetch());
    QCOMPARE(sel.value(0).toInt(), 1);
    QCOMPARE(sel.value(1).toString(), QStringLiteral("Ação Ltda"));
    QCOMPARE(sel.value(2).toDouble(), 1234.5);
    QCOMPARE(sel.value(3).toDateTime(), when);
    QCOMPARE(sel.value(4).toString(), QStringLiteral("linha 1\nlinha 2 ç"));
    QVERIFY(sel.fetch());
    for (int i = 1; i < 5; ++i)
        QVERIFY2(sel.value(i).isNull(), qPrintable(QString::number(i)));
    // Fetching past the last row returns false and also leaves the cursor closed.
    QVERIFY(!sel.fetch());
    QVERIFY(!sel.isOpen());
    // The blob must come back byte for byte, including the NUL and 0xFF bytes. EMP_FONE was never
    // set, so it must read as NULL.
    QCOMPARE(db.scalar("select EMP_PATHLOGO from TB_EMPRESA").toByteArray(), logo);
    QVERIFY(db.scalar("select EMP_FONE from TB_EMPRESA").isNull());
}

void TstFirebird::accentedTextRoundTrips_data() {
    QTest::addColumn<QString>("text");
    // Rows are named by the raw text. They cover accented letters, ordinal signs, the euro sign,
    // curly quotes, a dash, an ellipsis and an apostrophe, which the literal check doubles.
    for (const char* s : {"ação", "Ç", "MÚSICA", "ª º", "€ “aspas” – …", "O'BRIEN"})
        QTest::newRow(s) << QString::fromUtf8(s);
}

void TstFirebird::accentedTextRoundTrips() {
    QFETCH(QString, text);
    TempDatabase db;
    fb::Statement ins(db.transaction(), "insert into TB_MIDIAS (MID_CODIGO, MID_DESCRICAO) values (1, :D)");
    ins.setParam("D", text);
    ins.execute();
    QCOMPARE(db.scalar("select MID_DESCRICAO from TB_MIDIAS").toString(), text);
    // Literal in the statement text, and the server's upper-casing.
    QCOMPARE(db.count("TB_MIDIAS", "MID_DESCRICAO = '" + QString(text).replace("'", "''") + "'"), 1);
}

// Cyrillic text cannot be stored: execute must throw fb::Error with the Portuguese refusal text,
// and the table must stay empty. canEncode is then checked on its own: Japanese is refused, while
// Western accented letters and € are accepted.
void TstFirebird::unencodableTextIsRefused() {
    TempDatabase db;
    fb::Statement ins(db.transaction(), "insert into TB_MIDIAS (MID_CODIGO, MID_DESCRICAO) values (1, :D)");
    ins.setParam("D", QStringLiteral("Москва"));
    try {
        ins.execute();
        QFAIL("no error");
    } catch (const fb::Error& e) {
        QVERIFY2(e.message().contains(QStringLiteral("não pode ser gravado")), qPrintable(e.message()));
    }
    QCOMPARE(db.count("TB_MIDIAS"), 0);
    QVERIFY(!fb::codec::canEncode(QStringLiteral("日本")));
    QVERIFY(fb::codec::canEncode(QStringLiteral("ÀÉÎÕÜç€")));
}

void TstFirebird::repeatedNamedParameter() {
    TempDatabase db;
    db.exec("insert into TB_EMISSORAS (EMI_CODIGO, EMI_NOME) values (1, 'E')");
    db.exec("insert into TB_PROGRAMAS (PRG_CODIGO, PRG_NOME, EMI_CODIGO) values (1, 'P', 1)");
    db.exec("insert into TB_FUNCIONARIOS (FUN_CODIGO, FUN_NOME) values (1, 'F')");
    db.exec("insert into TB_LANCAMENTO (LAN_CODIGO, LAN_DATA, EMI_CODIGO, PRG_CODIGO, FUN_CODIGO) "
            "values (1, '05.03.2008', 1, 1, 1)");
    db.exec("insert into TB_LANCAMENTO (LAN_CODIGO, LAN_DATA, EMI_CODIGO, PRG_CODIGO, FUN_CODIGO) "
            "values (2, '06.03.2008', 1, 1, 1)");
    // The same name appears in two spellings. paramNames lists it once, upper-cased, and one
    // setParam with a lowercase name binds both places. With 06.03.2008 the window is 06.03 ≤
    // LAN_DATA < 07.03, so only entry 2 is found.
    fb::Statement sel(db.transaction(), "select LAN_CODIGO from TB_LANCAMENTO where LAN_DATA >= :Data and LAN_DATA < :DATA + 1");
    QCOMPARE(sel.paramNames(), QStringList{"DATA"});
    sel.setParam("data", QDate(2008, 3, 6));
    sel.open();
    QVERIFY(sel.fetch());
    QCOMPARE(sel.value(0).toInt(), 2);
    QVERIFY(!sel.fetch());
    // An unknown name throws fb::Error instead of being ignored.
    QVERIFY_THROWS_EXCEPTION(fb::Error, sel.setParam("NOPE", 1));
}

// A dialect 1 DATE keeps the time of day, and adding 1 moves exactly one day: 05.03.2008 23:59:58
// + 1 gives 06.03.2008 23:59:58.
void TstFirebird::dialectOneDateKeepsTimeOfDay() {
    TempDatabase db;
    db.exec("insert into TB_LEMBRETES (LEM_CODIGO, LEM_DATA) values (1, '05.03.2008 23:59:58')");
    QCOMPARE(db.scalar("select LEM_DATA from TB_LEMBRETES").toDateTime(),
             QDateTime(QDate(2008, 3, 5), QTime(23, 59, 58)));
    QCOMPARE(db.scalar("select LEM_DATA + 1 from TB_LEMBRETES").toDateTime(),
             QDateTime(QDate(2008, 3, 6), QTime(23, 59, 58)));
}

// commitRetaining commits but leaves the transaction active, so the same prepared insert runs
// again after it.
void TstFirebird::commitRetainingKeepsTransactionOpen() {
    TempDatabase db;
    fb::Statement ins(db.transaction(), "insert into TB_MIDIAS (MID_CODIGO, MID_DESCRICAO) values (:C, 'M')");
    ins.setParam("C", 1);
    ins.execute();
    db.transaction().commitRetaining();
    QVERIFY(db.transaction().isActive());
    ins.setParam("C", 2);
    ins.execute();  // the same prepared statement goes on in the retained transaction
    db.transaction().commitRetaining();

    // A second attachment with its own transaction sees both rows, which shows they were committed
    // and not just visible inside the first transaction.
    fb::Attachment other = db.connectAgain();
    fb::Transaction t2(other);
    fb::Statement cnt(t2, "select count(*) from TB_MIDIAS");
    cnt.open();
    QVERIFY(cnt.fetch());
    QCOMPARE(cnt.value(0).toInt(), 2);
}

// A duplicate key must surface the server's text, naming the constraint kind and the table, along
// with non-empty status codes and the class name "EIBError".
void TstFirebird::serverErrorCarriesText() {
    TempDatabase db;
    db.exec("insert into TB_MIDIAS (MID_CODIGO, MID_DESCRICAO) values (1, 'M')");
    try {
        db.exec("insert into TB_MIDIAS (MID_CODIGO, MID_DESCRICAO) values (1, 'N')");
        QFAIL("no error");
    } catch (const fb::Error& e) {
        QVERIFY2(e.message().contains("PRIMARY or UNIQUE KEY"), qPrintable(e.message()));
        QVERIFY2(e.message().contains("TB_MIDIAS"), qPrintable(e.message()));
        QVERIFY(!e.codes().isEmpty());
        QCOMPARE(e.className(), QStringLiteral("EIBError"));
    }
    // Preparing a statement on an unknown table throws in the constructor.
    QVERIFY_THROWS_EXCEPTION(fb::Error, fb::Statement(db.transaction(), "select nada from lugar_nenhum"));
    // The transaction is still usable after the errors.
    QCOMPARE(db.count("TB_MIDIAS"), 1);
}

// Three paths must fail to connect: a file in a folder that does not exist, a 4096-byte file of
// 'x' that is not a database, and an empty path. QFAIL runs only if connect returns; each failure
// must carry a non-empty message.
void TstFirebird::connectFailures() {
    TempDatabase db;
    QTemporaryDir dir;
    QFile junk(dir.filePath("junk.fdb"));
    QVERIFY(junk.open(QIODevice::WriteOnly));
    junk.write(QByteArray(4096, 'x'));
    junk.close();
    const QStringList bad{dir.filePath("nao/existe.fdb"), junk.fileName(), QString()};
    for (const QString& path : bad) {
        try {
            fb::Attachment::connect(path, db::kUsuarioBanco, db::kSenhaBanco);
            QFAIL(qPrintable("connected to " + path));
        } catch (const fb::Error& e) {
            QVERIFY(!e.message().isEmpty());
        }
    }
}

// An empty host passed to Service means the local service manager. Each verbose backup line comes
// through the callback, and the inner block destroys the first Service before the second one is
// made.
void TstFirebird::backupThroughLocalServiceManager() {
    TempDatabase db;
    db.exec("insert into TB_MIDIAS (MID_CODIGO, MID_DESCRICAO) values (1, 'Fita cassete')");
    const QString file = db.folder() + "/copia.gbk";
    QStringList lines;
    {
        // The fixture's own connection stays open meanwhile.
        fb::Service svc(QString(), db::kUsuarioBanco, db::kSenhaBanco);
        svc.backup(db.path(), file, [&](const QString& line) { lines << line; });
    }
    QVERIFY(lines.size() > 10);
    QVERIFY2(lines.join("\n").contains("TB_MIDIAS"), qPrintable(lines.join("\n")));
    QVERIFY(QFileInfo(file).size() > 0);

    // A folder that does not exist fails with the server's text.
    fb::Service svc(QString(), db::kUsuarioBanco, db::kSenhaBanco);
    // An empty callback is passed, so this call collects no output lines.
    QVERIFY_THROWS_EXCEPTION(fb::Error, svc.backup(db.path(), db.folder() + "/nao/existe/copia.gbk", {}));
}

// SIGTERM reaches the handler, and the engine does not shut itself down
// meanwhile: the program ends in its own time, its connections still good.
void TstFirebird::terminationSignalGoesToHandler() {
    // The handler only counts its calls. The count is polled with QTRY for up to 60000 ms rather
    // than checked at once, and the second raise must lead to a second call.
    testsupport::TempDatabase db;
    std::atomic<int> calls{0};
    fb::setTerminationHandler([&calls] { ++calls; });
    ::raise(SIGTERM);
    QTRY_COMPARE_WITH_TIMEOUT(calls.load(), 1, 60000);
    // A second signal is not swallowed.
    ::raise(SIGTERM);
    QTRY_COMPARE_WITH_TIMEOUT(calls.load(), 2, 60000);
    // An empty function clears the handler before the case goes on.
    fb::setTerminationHandler({});
    // RDB$DATABASE holds one row, so a count of 1 shows the fixture's connection still answers
    // after both signals.
    QCOMPARE(db.scalar("select count(*) from rdb$database").toInt(), 1);
    fb::Attachment other = db.connectAgain();
    QVERIFY(other.isConnected());
}

// A signal that interrupts a wait leaves errno at EINTR in that thread; the
// last detach from a database, which reopens the engine's shared files, has
// to come back all the same (and so does a new connection).
void TstFirebird::closingAfterInterruptedWait() {
    // The file is made directly, without TempDatabase, so the thread's attachment is the only one
    // and its detach is the last.
    QTemporaryDir dir;
    const QString path = dir.filePath("sozinho.fdb");
    db::criarBanco(path);
    std::atomic<bool> done{false};
    std::thread t([&] {
        // errno is set to EINTR just before connect and again before detach, as a signal would
        // leave it; both calls must still complete.
        errno = EINTR;
        fb::Attachment a = fb::Attachment::connect(path, db::kUsuarioBanco, db::kSenhaBanco);
        errno = EINTR;
        a.detach();
        done = true;
    });
    // done is polled with a timeout before join, so a hang fails the case after 60 s instead of
    // blocking the run forever.
    QTRY_VERIFY_WITH_TIMEOUT(done.load(), 60000);
    t.join();
}

// The test library's own crash handler would take the termination signal
// that one case sends itself.
int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    QStringList args = app.arguments();
    args << QStringLiteral("-nocrashhandler");
    TstFirebird t;
    return QTest::qExec(&t, args);
}

#include "tst_firebird.moc"
