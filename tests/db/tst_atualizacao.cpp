/*
 * Tests the schema upgrade, db::atualizarBanco, against temporary databases. An old-model database
 * gains the indexes, foreign keys and triggers its rows allow, and reports the keys it must leave
 * out. None of its stored bytes change. A second run, a current database and a database marked
 * with a later step all come back untouched. despejo and objetos turn the rows and the added
 * objects into sorted string lists, so the state before and after an upgrade compares with one
 * QCOMPARE. The last case checks the text log that registrarAtualizacao appends to.
 */
#include "support/TempDatabase.h"

#include "db/Atualizacao.h"
#include "db/IndicePalavras.h"
#include "db/Schema.h"
#include "platform/firebird/Error.h"
#include "platform/firebird/Statement.h"

#include <QFile>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QTest>

using testsupport::TempDatabase;

namespace {

// The fifteen tables of the plain schema, in the order despejo dumps them.
const QStringList kTabelas = {"TB_FUNCIONARIOS", "TB_DIREITOS", "TB_EMPRESA",   "TB_CLIENTES",      "TB_EMISSORAS",
                              "TB_PROGRAMAS",    "TB_LANCAMENTO", "TB_VENDEDORES", "TB_MIDIAS",      "TB_FORMAPAGAMENTO",
                              "TB_PRAZOS",       "TB_PEDIDO",   "TB_ITENSPEDIDO", "TB_AGENDA",        "TB_LEMBRETES"};

// Runs sql and returns one string per row, with the columns trimmed and joined by '|'. A null
// shows as <null> so it differs from an empty value. Rows keep the query's order, so callers sort
// in SQL.
QStringList lista(fb::Transaction& t, const QString& sql) {
    fb::Statement st(t, sql);
    st.open();
    QStringList out;
    while (st.fetch()) {
        QStringList linha;
        for (int i = 0; i < st.columnCount(); ++i)
            linha << (st.value(i).isNull() ? QStringLiteral("<null>") : st.value(i).toString().trimmed());
        out << linha.join(QLatin1Char('|'));
    }
    return out;
}

// Every row of every table of the plain schema, text columns as their
// stored bytes.
QStringList despejo(TempDatabase& db) {
    QStringList out;
    for (const QString& tabela : kTabelas) {
        // Columns come in field position order, so each dump line follows the table's layout.
        fb::Statement cols(db.transaction(),
                           "select trim(rf.rdb$field_name), f.rdb$field_type from rdb$relation_fields rf "
                           "join rdb$fields f on f.rdb$field_name = rf.rdb$field_source "
                           "where rf.rdb$relation_name = :T order by rf.rdb$field_position");
        cols.setParam("T", tabela);
        cols.open();
        QStringList expr;
        while (cols.fetch()) {
            const QString c = cols.value(0).toString();
            // Type 37 columns, which the schema test's describeColumns reads as varchar, are cast
            // to octets. The dump then compares stored bytes, so a re-encoding that still decodes
            // to the same text would show as a difference.
            expr << (cols.value(1).toInt() == 37 ? QStringLiteral("cast(%1 as varchar(1024) character set octets)").arg(c)
                                                 : c);
        }
        // order by 1 makes two dumps of unchanged rows equal line for line.
        for (const QString& l : lista(db.transaction(), "select " + expr.join(", ") + " from " + tabela + " order by 1"))
            out << tabela + ": " + l;
    }
    return out;
}

// Names of the IDX_ indexes, of every foreign key and of every non-system trigger, sorted
// together. The old model has none of them, so after an upgrade this is exactly what the upgrade
// added.
QStringList objetos(TempDatabase& db) {
    return lista(db.transaction(),
                 "select trim(rdb$index_name) from rdb$indices where rdb$index_name starting with 'IDX_' "
                 "union all select trim(rdb$constraint_name) from rdb$relation_constraints "
                 "where rdb$constraint_type = 'FOREIGN KEY' "
                 "union all select trim(rdb$trigger_name) from rdb$triggers where coalesce(rdb$system_flag, 0) = 0 "
                 "order by 1");
}

// Upgrades through a fresh attachment, then detaches it. It commits and restarts the fixture's own
// transaction so that its next reads start after the upgrade and see the new objects.
db::ResultadoAtualizacao atualizar(TempDatabase& db) {
    fb::Attachment att = db.connectAgain();
    db::ResultadoAtualizacao r = db::atualizarBanco(att);
    att.detach();
    db.transaction().commit();
    db.transaction().start();
    return r;
}

const QStringList kChavesOmitidas = {"FK_LANCAMENTO_PROGRAMAS", "FK_PRAZOS_FORMAPAGAMENTO", "FK_PROGRAMAS_EMISSORAS",
                                     "FK_VENDEDORES_FUNCIONARIOS"};

} // namespace

// Each database case builds its own TempDatabase, so cases share no state.
class TstAtualizacao : public QObject {
    Q_OBJECT
private slots:
    void bancoAntigoAtualizadoUmaVez();
    void bancoNovoTemTudo();
    void objetosComOutroNomeNaoDuplicam();
    void procedimentoAntigoTrocado();
    void bancoMaisNovoFicaComoEsta();
    void mesmosBytesEmNoneEWin1252();
    void logDoQueFicouDeFora();
};

void TstAtualizacao::bancoAntigoAtualizadoUmaVez() {
    TempDatabase db(TempDatabase::Modelo::Antigo);
    QVERIFY(objetos(db).isEmpty());
    const QStringList antes = despejo(db);
    QVERIFY(antes.join('\n').contains("Inauguração"));

    const db::ResultadoAtualizacao r = atualizar(db);
    // An old-model database has no recorded step, so it starts at version 0.
    QCOMPARE(r.versaoAntes, 0);
    QCOMPARE(r.versaoDepois, db::versaoEsquema());

    // Every index, the trigger, and the keys the rows allow.
    QStringList esperados;
    // The expected names come from the schema script itself: each statement that creates an index
    // or a trigger or adds a constraint, less the four keys the old rows break.
    for (const QString& sql : db::schemaStatements()) {
        const QString s = sql.simplified();
        // simplified() collapses whitespace and line breaks, so the pattern can require single
        // spaces. Group 1 is the object's name: for example, "ALTER TABLE TB_PEDIDO ADD CONSTRAINT
        // FK_X FOREIGN KEY ..." yields FK_X.
        const QRegularExpression nome("^(?:CREATE (?:DESCENDING )?INDEX|ALTER TABLE \\w+ ADD CONSTRAINT|CREATE TRIGGER) (\\w+)");
        const auto m = nome.match(s);
        if (m.hasMatch() && !kChavesOmitidas.contains(m.captured(1)))
            esperados << m.captured(1);
    }
    esperados << "CASC_LANCAMENTO_PROGRAMAS";  // the cascade its orphan keeps the key from giving
    for (const db::ObjetoEsquema& o : db::objetosIndicePalavras())  // the entry search's word index
        if (o.tipo == db::ObjetoEsquema::Indice || o.tipo == db::ObjetoEsquema::Gatilho)
            esperados << o.nome;
    // Sorted to match the order by 1 in objetos.
    esperados.sort();
    QCOMPARE(objetos(db), esperados);
    // Each left-out key is reported exactly once. filter matches substrings, so the key's name
    // appears inside its report line.
    QCOMPARE(r.omitidos.size(), kChavesOmitidas.size());
    for (const QString& chave : kChavesOmitidas)
        QVERIFY2(r.omitidos.filter(chave).size() == 1, qPrintable(r.omitidos.join('\n')));
    // The report names the child table, the column, the parent table and the offending value.
    QVERIFY2(r.omitidos.filter("FK_PROGRAMAS_EMISSORAS").first().contains("TB_PROGRAMAS com EMI_CODIGO sem "
                                                                          "correspondente em TB_EMISSORAS (EMI_CODIGO: 77)"),
             qPrintable(r.omitidos.join('\n')));

    // Not a byte of the rows changed, and the second run does nothing.
    QCOMPARE(despejo(db), antes);
    // Now the recorded version equals versaoEsquema(), so no step runs and nothing is reported.
    const db::ResultadoAtualizacao r2 = atualizar(db);
    QCOMPARE(r2.versaoAntes, db::versaoEsquema());
    QCOMPARE(r2.versaoDepois, db::versaoEsquema());
    QVERIFY(r2.aplicados.isEmpty());
    QVERIFY(r2.omitidos.isEmpty());
    QCOMPARE(despejo(db), antes);

    // The keys that went in hold; the references left out stay open.
    QVERIFY_THROWS_EXCEPTION(fb::Error, db.exec("insert into TB_PEDIDO (PED_CODIGO, PED_NUMERO, MID_CODIGO) "
                                                "values (9, 9, 404)"));
    // Payment form 404 does not exist, yet the insert succeeds because FK_PRAZOS_FORMAPAGAMENTO
    // was left out.
    db.exec("insert into TB_PRAZOS (PRA_CODIGO, FPG_CODIGO, PRA_DESCRICAO) values (9, 404, 'x')");
    // A program deleted still takes its entries (and their order items) with it.
    db.exec("delete from TB_PROGRAMAS where PRG_CODIGO = 1");
    QCOMPARE(db.count("TB_LANCAMENTO", "PRG_CODIGO = 1"), 0);
    QCOMPARE(db.count("TB_ITENSPEDIDO"), 0);
    QCOMPARE(db.count("TB_LANCAMENTO", "LAN_CODIGO = 4"), 1);  // the old orphan stays as it was
}

// A database built from the current schema already records every step and no omission, so the
// upgrade finds nothing to apply.
void TstAtualizacao::bancoNovoTemTudo() {
    TempDatabase db;
    QCOMPARE(db.scalar("select max(ESQ_PASSO) from TB_ESQUEMA").toInt(), db::versaoEsquema());
    // 'não incluíd' matches both the masculine and the feminine wording of an omission record.
    QCOMPARE(db.count("TB_ESQUEMA", "ESQ_RESULTADO containing 'não incluíd'"), 0);
    const db::ResultadoAtualizacao r = atualizar(db);
    QVERIFY(r.aplicados.isEmpty() && r.omitidos.isEmpty());
    QCOMPARE(r.versaoAntes, db::versaoEsquema());
}

void TstAtualizacao::objetosComOutroNomeNaoDuplicam() {
    TempDatabase db(TempDatabase::Modelo::Antigo);
    // This index and this key match definitions the upgrade would add, but under other names. The
    // upgrade must recognise them and not add its own copies.
    db.attachment().executeImmediate("CREATE INDEX MEU_CLIENTES ON TB_CLIENTES (CLI_NOME)");
    db.attachment().executeImmediate(
        "ALTER TABLE TB_PEDIDO ADD CONSTRAINT MINHA_MIDIA FOREIGN KEY (MID_CODIGO) REFERENCES TB_MIDIAS (MID_CODIGO)");
    // A name taken by another definition keeps ours out, never theirs.
    db.attachment().executeImmediate("CREATE INDEX IDX_AGENDA_NOME ON TB_AGENDA (AGE_CIDADE)");
    const db::ResultadoAtualizacao r = atualizar(db);
    // No IDX_ index on TB_CLIENTES: the existing MEU_CLIENTES covered it.
    QCOMPARE(db.count("RDB$INDICES", "RDB$RELATION_NAME = 'TB_CLIENTES' AND RDB$INDEX_NAME STARTING WITH 'IDX_'"), 0);
    QCOMPARE(db.count("RDB$RELATION_CONSTRAINTS", "RDB$RELATION_NAME = 'TB_PEDIDO' AND "
                                                  "RDB$CONSTRAINT_TYPE = 'FOREIGN KEY'"),
             5);  // clients, sellers, payment forms, terms added; the medium's is theirs
    QVERIFY(db.scalar("select 1 from rdb$relation_constraints where rdb$constraint_name = 'MINHA_MIDIA'").isValid());
    // The name clash is reported once among the omissions. The index holding that name keeps its
    // own column.
    QVERIFY(r.omitidos.filter("IDX_AGENDA_NOME").size() == 1);
    QCOMPARE(db.scalar("select trim(rdb$field_name) from rdb$index_segments where rdb$index_name = 'IDX_AGENDA_NOME'")
                 .toString(),
             QStringLiteral("AGE_CIDADE"));
}

void TstAtualizacao::procedimentoAntigoTrocado() {
    TempDatabase db(TempDatabase::Modelo::Antigo);
    atualizar(db);
    // The agenda row of a client is found without regard to case, and a
    // renamed client's row follows the name (the trigger).
    db.exec("execute procedure PROC_CLIENTE_AGENDA ('CÂMARA MUNICIPAL', '(11) 1234-5678', null, null, null, null, "
            "null, null, null, null, null, null, 'A')");
    QCOMPARE(db.count("TB_AGENDA"), 2);
    db.exec("update TB_CLIENTES set CLI_NOME = 'Câmara dos Vereadores' where CLI_CODIGO = 2");
    QCOMPARE(db.scalar("select AGE_TELEFONE from TB_AGENDA where AGE_NOME = 'Câmara dos Vereadores'").toString(),
             QStringLiteral("(11) 1234-5678"));
}

// A step above the known version marks the database as newer. The upgrade must then change
// nothing, not even restore the dropped index.
void TstAtualizacao::bancoMaisNovoFicaComoEsta() {
    TempDatabase db;
    db.exec("insert into TB_ESQUEMA (ESQ_PASSO, ESQ_DESCRICAO) values (9999, 'passo de uma versão futura')");
    db.attachment().executeImmediate("DROP INDEX IDX_AGENDA_NOME");  // a later version's choice
    const QStringList antes = objetos(db);
    const db::ResultadoAtualizacao r = atualizar(db);
    QCOMPARE(r.versaoAntes, 9999);
    QCOMPARE(r.versaoDepois, 9999);
    QVERIFY(r.aplicados.isEmpty() && r.omitidos.isEmpty());
    QCOMPARE(objetos(db), antes);
}

// Writes the same text through a current and an old-model database. It requires identical stored
// bytes and identical read-back text for accented letters, ordinals, a dash and the euro sign.
void TstAtualizacao::mesmosBytesEmNoneEWin1252() {
    const QString texto = QStringLiteral("Ação nº 1 – º ª € çÇãÃéÉ ü");
    QByteArray bytes[2];
    QString lido[2];
    for (int i = 0; i < 2; ++i) {
        TempDatabase db(i ? TempDatabase::Modelo::Antigo : TempDatabase::Modelo::Atual);
        fb::Statement ins(db.transaction(), "insert into TB_MIDIAS (MID_CODIGO, MID_DESCRICAO) values (50, :D)");
        ins.setParam("D", texto);
        ins.execute();
        // varchar(45) matches MID_DESCRICAO's width, so the octets cast cannot cut the stored
        // bytes.
        bytes[i] = db.scalar("select cast(MID_DESCRICAO as varchar(45) character set octets) from TB_MIDIAS "
                             "where MID_CODIGO = 50")
                       .toByteArray();
        lido[i] = db.scalar("select MID_DESCRICAO from TB_MIDIAS where MID_CODIGO = 50").toString();
    }
    // Compared as hex, so a failure prints the differing bytes readably.
    QCOMPARE(bytes[1].toHex(), bytes[0].toHex());
    QCOMPARE(lido[0], texto);
    QCOMPARE(lido[1], texto);
}

void TstAtualizacao::logDoQueFicouDeFora() {
    // Three appends go to one log, and the middle one carries an empty result.
    QTemporaryDir dir;
    const QString log = dir.filePath("Atualizacao.log");
    db::ResultadoAtualizacao r;
    r.versaoDepois = 25;
    r.aplicados << "Índice IDX_X incluído";
    r.omitidos << "Chave FK_Y não incluída: 1 registro(s)";
    db::registrarAtualizacao(log, "/dados/clipping.fdb", r);
    db::registrarAtualizacao(log, "/dados/clipping.fdb", db::ResultadoAtualizacao{});  // nothing done: no lines
    db::registrarAtualizacao(log, "/dados/clipping.fdb", r);
    QFile f(log);
    QVERIFY(f.open(QIODevice::ReadOnly));
    const QByteArray b = f.readAll();
    // Windows-1252, as Erros.log.
    QVERIFY(b.contains(QStringLiteral("Alteração............: Índice IDX_X incluído\r\n").toLatin1()));
    QVERIFY(b.contains(QStringLiteral("Pendência............: Chave FK_Y não incluída: 1 registro(s)\r\n").toLatin1()));
    // One header per non-empty result. The empty result wrote nothing, so the count is two, not
    // three.
    QCOMPARE(b.count("Banco de Dados.......: /dados/clipping.fdb\r\n"), 2);
    QCOMPARE(b.count(QByteArray(62, '-')), 1);
}

QTEST_GUILESS_MAIN(TstAtualizacao)
#include "tst_atualizacao.moc"
