/*
 * Tests the schema upgrade against a database in the older layout, served over a local server
 * connection, in two cases: two threads upgrading at once, and one upgrade while another
 * connection holds an open transaction on TB_LANCAMENTO and TB_PEDIDO. Each upgrade goes through
 * atualizarEm, which stores either the result or the exception text in an Estacao. passosGravados
 * then reads TB_ESQUEMA to check that every step from 1 to versaoEsquema() was recorded.
 */
#include "ServerDatabase.h"

#include "db/Atualizacao.h"
#include "platform/firebird/Error.h"
#include "platform/firebird/Statement.h"
#include "platform/firebird/Transaction.h"

#include <QTest>
#include <QThread>
#include <functional>

using testsupport::ServerDatabase;

namespace {

// One workstation's start: its own connection, the upgrade, the error text
// if any.
struct Estacao {
    // Filled only when atualizarBanco returns; after an exception it keeps its default value and
    // erro holds the text.
    db::ResultadoAtualizacao resultado;
    QString erro;
};

// Opens its own attachment, so the two threads never share one; a std::exception from connecting,
// upgrading or detaching ends up in e.erro instead of leaving the thread.
void atualizarEm(const ServerDatabase& banco, Estacao& e) {
    try {
        fb::Attachment att = banco.connect();
        e.resultado = db::atualizarBanco(att);
        att.detach();
    } catch (const std::exception& ex) {
        e.erro = QString::fromUtf8(ex.what());
    }
}

// Returns the positive ESQ_PASSO values in ascending order as strings; for a schema at version 3
// this gives "1","2","3". The inner scope ends the statement and transaction before detach.
QStringList passosGravados(const ServerDatabase& banco) {
    fb::Attachment att = banco.connect();
    QStringList out;
    {
        fb::Transaction t(att);
        fb::Statement st(t, "select ESQ_PASSO from TB_ESQUEMA where ESQ_PASSO > 0 order by 1");
        st.open();
        while (st.fetch())
            out << st.value(0).toString();
    }
    att.detach();
    return out;
}

} // namespace

class TstServidorAtualizacao : public QObject {
    Q_OBJECT
private slots:
    void duasEstacoesAoMesmoTempo();
    void outroProgramaUsandoAsTabelas_data();
    void outroProgramaUsandoAsTabelas();
};

// Both lambdas capture banco, a and b by reference; the waits of up to 300000 ms each come before
// any check reads them.
void TstServidorAtualizacao::duasEstacoesAoMesmoTempo() {
    ServerDatabase banco(true);
    Estacao a, b;
    std::unique_ptr<QThread> ta(QThread::create([&] { atualizarEm(banco, a); }));
    std::unique_ptr<QThread> tb(QThread::create([&] { atualizarEm(banco, b); }));
    ta->start();
    tb->start();
    QVERIFY(ta->wait(300000));
    QVERIFY(tb->wait(300000));
    QVERIFY2(a.erro.isEmpty(), qPrintable(a.erro));
    QVERIFY2(b.erro.isEmpty(), qPrintable(b.erro));
    // Each object went in once, by one of them; the other found it done.
    QStringList todos = a.resultado.aplicados + b.resultado.aplicados;
    const qsizetype n = todos.size();
    todos.removeDuplicates();
    QCOMPARE(todos.size(), n);
    QVERIFY(a.resultado.aplicados.isEmpty() || b.resultado.aplicados.isEmpty());
    QCOMPARE(a.resultado.versaoDepois, db::versaoEsquema());
    QCOMPARE(b.resultado.versaoDepois, db::versaoEsquema());
    // Requires steps "1" through versaoEsquema(), each once and in order, with nothing extra.
    QStringList esperados;
    for (int i = 1; i <= db::versaoEsquema(); ++i)
        esperados << QString::number(i);
    QCOMPARE(passosGravados(banco), esperados);
}

void TstServidorAtualizacao::outroProgramaUsandoAsTabelas_data() {
    QTest::addColumn<bool>("gravou");
    QTest::newRow("lendo") << false;
    // As every workstation does: its transaction stays open after a save.
    QTest::newRow("gravou e segue aberta") << true;
}

void TstServidorAtualizacao::outroProgramaUsandoAsTabelas() {
    QFETCH(bool, gravou);
    ServerDatabase banco(true);
    // Another program keeps a transaction open over the entries and the
    // orders while this workstation starts.
    fb::Attachment outro = banco.connect();
    fb::Transaction t(outro);
    {
        fb::Statement st(t, "select count(*) from TB_LANCAMENTO l join TB_PEDIDO p on 1 = 1");
        st.open();
        QVERIFY(st.fetch());
    }
    if (gravou) {
        fb::Statement st(t, "insert into TB_LANCAMENTO (LAN_CODIGO, LAN_DATA, EMI_CODIGO, PRG_CODIGO, FUN_CODIGO) "
                            "values (90, '2021-01-04', 1, 1, 1)");
        st.execute();
        // commitRetaining saves the insert but keeps t open, so the other program still holds its
        // transaction.
        t.commitRetaining();
    }
    Estacao a;
    // Runs while t is open; it must not fail, though some steps may be reported as skipped.
    atualizarEm(banco, a);
    QVERIFY2(a.erro.isEmpty(), qPrintable(a.erro));
    // The other program goes on working.
    fb::Statement ins(t, "insert into TB_MIDIAS (MID_CODIGO, MID_DESCRICAO) values (77, 'Pendrive')");
    ins.execute();
    t.commit();
    outro.detach();
    // Whatever had to wait is done at the next start.
    Estacao b;
    atualizarEm(banco, b);
    QVERIFY2(b.erro.isEmpty(), qPrintable(b.erro));
    QCOMPARE(b.resultado.versaoDepois, db::versaoEsquema());
    QCOMPARE(passosGravados(banco).size(), db::versaoEsquema());
    // Only logs the skipped entries containing "adiado"; nothing about them is asserted.
    qInfo() << "adiados com outro programa conectado:" << a.resultado.omitidos.filter("adiado");
}

QTEST_GUILESS_MAIN(TstServidorAtualizacao)
#include "tst_servidor_atualizacao.moc"
