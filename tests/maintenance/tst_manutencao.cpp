/*
 * Tests the maintenance screen TFrmManutencao, which deletes entries and orders dated before the
 * date in its date box. Each test opens a SessaoCadastro, seeds it with dados and shows the
 * screen. It ticks the boxes, scripts the answer to the confirmation box through s.roteiro and
 * clicks Excluir. It then compares the messages shown with the rows left, read through another
 * connection so only committed rows count. init pins TFrmManutencao::Hoje to kLimite, so the box
 * opens on that date; cleanup restores the real date and clears the DesfazerAteSavepoint hook,
 * which one test replaces with a throwing function.
 */
#include "registers/SessaoCadastro.h"

#include "app/U_DMBanco.h"
#include "common/Aplicacao.h"
#include "common/U_Funcoes.h"
#include "platform/firebird/Error.h"
#include "platform/firebird/Statement.h"
#include "screens/maintenance/U_Manutencao.h"

#include <QCheckBox>
#include <QDateEdit>
#include <QLineEdit>
#include <QToolButton>

namespace {

// The day init returns as "today"; the seeded rows sit just before, on and after it.
const QDate kLimite(2008, 3, 10);

// Entries, orders and items around the limit date 10/03/2008:
//   entries  1: 09/03/2008   2: 10/03/2008 00:00   3: 10/03/2008 15:30
//            4: 01/01/2000   5: 11/03/2008
//   orders   1: 09/03/2008   2: 10/03/2008   3: no delivery date   4: 01/01/2008
//   items    1: order 2, entry 1   2: order 1, entry 5   3: order 2, entry 5
//            4: order 4, entry 4
void dados(SessaoCadastro& s) {
    // Parent rows with code 1, which every seeded entry refers to.
    s.db.exec("insert into TB_EMISSORAS (EMI_CODIGO, EMI_NOME) values (1, 'RADIO')");
    s.db.exec("insert into TB_PROGRAMAS (PRG_CODIGO, PRG_NOME, EMI_CODIGO) values (1, 'JORNAL', 1)");
    s.db.exec("insert into TB_FUNCIONARIOS (FUN_CODIGO, FUN_NOME, FUN_TIPO) values (1, 'OPERADOR', 0)");
    // Entries 2 and 3 fall on the limit day, one at midnight and one in the afternoon.
    const char* entradas[] = {"2008-03-09", "2008-03-10", "2008-03-10 15:30", "2000-01-01", "2008-03-11"};
    for (int i = 0; i < 5; ++i)
        s.db.exec(QStringLiteral("insert into TB_LANCAMENTO (LAN_CODIGO, LAN_DATA, EMI_CODIGO, PRG_CODIGO, FUN_CODIGO) "
                                 "values (%1, '%2', 1, 1, 1)")
                      .arg(i + 1)
                      .arg(QLatin1String(entradas[i])));
    // The values are already SQL literals, so order 3 gets a real NULL and not the text 'NULL'.
    const char* entregas[] = {"'2008-03-09'", "'2008-03-10'", "NULL", "'2008-01-01'"};
    for (int i = 0; i < 4; ++i)
        s.db.exec(QStringLiteral("insert into TB_PEDIDO (PED_CODIGO, PED_NUMERO, PED_DATAENTREGA) values (%1, %1, %2)")
                      .arg(i + 1)
                      .arg(QLatin1String(entregas[i])));
    // Each pair is {order, entry} of one item, in the layout given above.
    const int itens[][2] = {{2, 1}, {1, 5}, {2, 5}, {4, 4}};
    for (int i = 0; i < 4; ++i)
        s.db.exec(QStringLiteral("insert into TB_ITENSPEDIDO (IPD_CODIGO, PED_CODIGO, LAN_CODIGO) values (%1, %2, %3)")
                      .arg(i + 1)
                      .arg(itens[i][0])
                      .arg(itens[i][1]));
}

// The codes left in a table, as "1 2 3", read through another connection.
QString codigos(SessaoCadastro& s, const QString& tabela, const QString& chave) {
    // A separate attachment with its own transaction sees only committed rows, so a purge left
    // pending on the screen's transaction does not show here.
    fb::Attachment outra = s.db.connectAgain();
    fb::Transaction tra(outra);
    // Table and key are spliced into the SQL text; callers pass only fixed names.
    fb::Statement st(tra, QStringLiteral("select %1 from %2 order by %1").arg(chave, tabela));
    st.open();
    QStringList l;
    while (st.fetch())
        l << st.value(0).toString();
    // An empty table gives an empty string, which is why a row expects "5 / 3 / ".
    return l.join(' ');
}

// Entries, orders and items left, in that order and separated by " / ", as in kTudo.
QString restantes(SessaoCadastro& s) {
    return codigos(s, "TB_LANCAMENTO", "LAN_CODIGO") + " / " + codigos(s, "TB_PEDIDO", "PED_CODIGO") + " / " +
           codigos(s, "TB_ITENSPEDIDO", "IPD_CODIGO");
}

// Items that point to no entry or no order.
int orfaos(SessaoCadastro& s) {
    // Each purge case expects zero, so an item must never outlive its entry or its order.
    return s.db.count("TB_ITENSPEDIDO",
                      "not exists (select 1 from TB_LANCAMENTO L where L.LAN_CODIGO = TB_ITENSPEDIDO.LAN_CODIGO) "
                      "or not exists (select 1 from TB_PEDIDO P where P.PED_CODIGO = TB_ITENSPEDIDO.PED_CODIGO)");
}

// Waits until the screen is the active window so key presses and clicks reach its widgets.
void mostrar(QWidget& tela) {
    tela.show();
    QApplication::setActiveWindow(&tela);
    QVERIFY(QTest::qWaitForWindowActive(&tela));
}

// The error handler of a running application, for clicks that fail.
struct Tratador {
    // Installed on construction and removed on destruction, so it covers only the test that
    // declares it.
    Tratador() { InstalarTratadorErros([] { return 0; }); }
    ~Tratador() { RemoverTratadorErros(); }
};

// Every seeded row; expected whenever nothing is deleted.
const QString kTudo = QStringLiteral("1 2 3 4 5 / 1 2 3 4 / 1 2 3 4");
// The last message of a purge that went through.
const QString kSucesso = QStringLiteral("Manutenção efetuada com sucesso");

} // namespace

class TstManutencao : public QObject {
    Q_OBJECT
private slots:
    // Pins "today" so the expected date texts hold on any day the tests run.
    void init() { TFrmManutencao::Hoje = [] { return kLimite; }; }
    void cleanup() {
        // Restored after each test so no stub carries into the next test.
        TFrmManutencao::Hoje = [] { return QDate::currentDate(); };
        TFrmManutencao::DesfazerAteSavepoint = nullptr;
    }
    void tela();
    void purga_data();
    void purga();
    void dataInvalida_data();
    void dataInvalida();
    void falhaDesfazAPurga_data();
    void falhaDesfazAPurga();
    void pedidoAtual_data();
    void pedidoAtual();
};

// Checks the screen's initial state: both boxes unticked and the date on "today" in dd/MM/yyyy.
// Sair hides the screen.
void TstManutencao::tela() {
    SessaoCadastro s;
    TFrmManutencao t;
    mostrar(t);
    QCOMPARE(t.windowTitle(), QStringLiteral("Manutenção"));
    QVERIFY(!t.cbLancamento->isChecked());
    QVERIFY(!t.CBPedidos->isChecked());
    QCOMPARE(t.DT1->date(), kLimite);
    QCOMPARE(t.DT1->text(), QStringLiteral("10/03/2008"));
    QVERIFY(t.DT1->calendarPopup());
    QCOMPARE(t.SpeedButton1->text(), QStringLiteral("Excluir"));
    QCOMPARE(t.SpeedButton2->text(), QStringLiteral("Sair"));
    t.SpeedButton2->click();
    QVERIFY(!t.isVisible());
}

// Worked example for "ambos, um dia depois" with limit 11/03: entries 1–4 go and 5 stays. Orders
// 1, 2 and 4 go and order 3, with no date, stays. Items 2 and 3 go with order 1 or 2, and items 1
// and 4 go with entry 1 or 4, so no item is left.
void TstManutencao::purga_data() {
    QTest::addColumn<bool>("lancamentos");
    QTest::addColumn<bool>("pedidos");
    QTest::addColumn<QDate>("limite");
    QTest::addColumn<int>("resposta");
    QTest::addColumn<QString>("pergunta");
    QTest::addColumn<QString>("resto");
    const int sim = QMessageBox::Yes, nao = QMessageBox::No;
    // Entries on the limit date stay whatever their time; items go with
    // their entry or their order.
    QTest::newRow("lançamentos") << true << false << kLimite << sim
                                 << "Lançamentos a excluir: 2\r\rConfirma a exclusão dos registros anteriores a 10/03/2008?"
                                 << "2 3 5 / 1 2 3 4 / 2 3";
    // Order 2 falls on the limit date and stays. Orders 1 and 4 go, and with them items 2 and 4.
    QTest::newRow("pedidos, sem entrega ficam")
        << false << true << kLimite << sim
        << "Pedidos a excluir: 2\r\rConfirma a exclusão dos registros anteriores a 10/03/2008?"
        << "1 2 3 4 5 / 2 3 / 1 3";
    QTest::newRow("ambos")
        << true << true << kLimite << sim
        << "Lançamentos a excluir: 2\rPedidos a excluir: 2\r\rConfirma a exclusão dos registros anteriores a 10/03/2008?"
        << "2 3 5 / 2 3 / 3";
    QTest::newRow("ambos, um dia depois")
        << true << true << kLimite.addDays(1) << sim
        << "Lançamentos a excluir: 4\rPedidos a excluir: 3\r\rConfirma a exclusão dos registros anteriores a 11/03/2008?"
        << "5 / 3 / ";
    // Declining keeps every row, and no success message follows.
    QTest::newRow("resposta não") << true << true << kLimite << nao
                                  << "Lançamentos a excluir: 2\rPedidos a excluir: 2\r\rConfirma a exclusão dos "
                                     "registros anteriores a 10/03/2008?"
                                  << kTudo;
    // With nothing to delete, the screen asks nothing and still reports success and closes.
    QTest::newRow("nenhuma caixa") << false << false << kLimite << sim << QString() << kTudo;
    QTest::newRow("nada antes da data") << true << true << QDate(1999, 12, 31) << sim << QString() << kTudo;
}

// Each row seeds fresh data, sets boxes and date, and clicks Excluir once.
void TstManutencao::purga() {
    QFETCH(bool, lancamentos);
    QFETCH(bool, pedidos);
    QFETCH(QDate, limite);
    QFETCH(int, resposta);
    QFETCH(QString, pergunta);
    QFETCH(QString, resto);
    SessaoCadastro s;
    dados(s);
    TFrmManutencao t;
    mostrar(t);
    t.cbLancamento->setChecked(lancamentos);
    t.CBPedidos->setChecked(pedidos);
    t.DT1->setDate(limite);
    // The answer given to the confirmation box, when one is shown.
    s.roteiro.responder(QMessageBox::StandardButton(resposta));
    t.SpeedButton1->click();

    // An empty question means no confirmation is expected, and that counts as done. Otherwise the
    // purge is done only on Yes.
    const bool perguntou = !pergunta.isEmpty();
    const bool feito = !perguntou || resposta == QMessageBox::Yes;
    QStringList esperado;
    if (perguntou)
        esperado << pergunta;
    if (feito)
        esperado << kSucesso;
    QCOMPARE(s.roteiro.textos(), esperado);
    if (perguntou) {
        const msg::Mensagem& m = s.roteiro.mensagens().first();
        QCOMPARE(m.titulo, QStringLiteral("Confirmação"));
        // The confirmation defaults to No, so pressing Enter does not delete.
        QCOMPARE(m.padrao, QMessageBox::No);
    }
    // A purge that went through closes the screen; a declined one leaves it open.
    QCOMPARE(t.isVisible(), !feito);
    // Committed: another connection sees the result.
    QCOMPARE(restantes(s), resto);
    QCOMPARE(orfaos(s), 0);
}

// Both keys clear the selected day section and leave the text incomplete.
void TstManutencao::dataInvalida_data() {
    QTest::addColumn<int>("tecla");
    QTest::newRow("dia apagado") << int(Qt::Key_Backspace);
    QTest::newRow("dia apagado com Delete") << int(Qt::Key_Delete);
}

// A date box whose text is no complete date deletes nothing, even though
// the box still holds its last date.
void TstManutencao::dataInvalida() {
    QFETCH(int, tecla);
    SessaoCadastro s;
    Tratador tratador;
    dados(s);
    TFrmManutencao t;
    mostrar(t);
    t.cbLancamento->setChecked(true);
    t.CBPedidos->setChecked(true);
    t.DT1->setFocus();
    // The day section is selected so the key clears it and not another section.
    t.DT1->setCurrentSection(QDateTimeEdit::DaySection);
    t.DT1->setSelectedSection(QDateTimeEdit::DaySection);
    QTest::keyClick(t.DT1, Qt::Key(tecla));
    QVERIFY2(!t.DT1->hasAcceptableInput(), qPrintable(t.DT1->text()));
    // The box still reports the old date, so the screen must judge the date by its text.
    QCOMPARE(t.DT1->date(), kLimite);
    s.roteiro.responder(QMessageBox::Yes);
    QTest::mouseClick(t.SpeedButton1, Qt::LeftButton);
    // Only the warning is shown: no confirmation and no success message.
    QCOMPARE(s.roteiro.textos(), QStringList{"Informe uma data válida"});
    QVERIFY(t.isVisible());
    QCOMPARE(restantes(s), kTudo);
}

// Whether the rollback to the savepoint itself fails as well.
void TstManutencao::falhaDesfazAPurga_data() {
    QTest::addColumn<bool>("savepointFalha");
    QTest::newRow("desfeita até o savepoint") << false;
    QTest::newRow("savepoint perdido: toda a transação desfeita") << true;
}

// The orders' statement fails after the entries were deleted: nothing of
// the purge is left, not even after the next commit of another screen. When
// the rollback to the savepoint fails too, the whole transaction goes back
// and the user is told; the session goes on.
void TstManutencao::falhaDesfazAPurga() {
    QFETCH(bool, savepointFalha);
    SessaoCadastro s;
    Tratador tratador;
    dados(s);
    // Every delete on TB_PEDIDO raises, so the purge fails at the orders step, after the entries
    // step.
    s.db.exec("create exception E_PEDIDO_PRESO 'pedido preso'");
    s.db.exec("create trigger TRG_PEDIDO_PRESO for TB_PEDIDO before delete as begin exception E_PEDIDO_PRESO; end");
    bool tentou = false;
    if (savepointFalha)
        TFrmManutencao::DesfazerAteSavepoint = [&](dataset::Query&) {
            tentou = true;
            throw fb::Error(QStringLiteral("savepoint perdido"));
        };
    TFrmManutencao t;
    mostrar(t);
    t.cbLancamento->setChecked(true);
    t.CBPedidos->setChecked(true);
    s.roteiro.responder(QMessageBox::Yes);
    QTest::mouseClick(t.SpeedButton1, Qt::LeftButton);
    // The hook runs only when the purge failed and tried to undo its own part.
    QCOMPARE(tentou, savepointFalha);
    QStringList textos = s.roteiro.textos();
    // Confirmation, then the fallback notice when the savepoint is lost, then the database error.
    QCOMPARE(textos.size(), savepointFalha ? 3 : 2);
    if (savepointFalha) {
        QCOMPARE(textos[1], QStringLiteral("A exclusão falhou e não foi possível desfazer só a parte já excluída.\r"
                                           "Toda a transação foi desfeita: nenhum registro foi excluído."));
        QCOMPARE(s.roteiro.mensagens()[1].icone, msg::Icone::Erro);
    }
    QVERIFY2(textos.last().contains("pedido preso"), qPrintable(textos.last()));
    QVERIFY(!textos.contains(kSucesso));
    QVERIFY(t.isVisible());
    // This connection sees every entry still, and a later commit keeps them.
    fb::Statement st(DMBanco->Trans_Clipping, QStringLiteral("select count(*) from TB_LANCAMENTO"));
    st.open();
    QVERIFY(st.fetch());
    QCOMPARE(st.value(0).toInt(), 5);
    st.close();
    // Committing now would make any deletes still pending in the transaction permanent.
    DMBanco->Trans_Clipping.commitRetaining();
    QCOMPARE(restantes(s), kTudo);

    // Without the failure the same purge goes through.
    TFrmManutencao::DesfazerAteSavepoint = nullptr;
    s.db.exec("drop trigger TRG_PEDIDO_PRESO");
    s.roteiro.limpar();
    s.roteiro.responder(QMessageBox::Yes);
    QTest::mouseClick(t.SpeedButton1, Qt::LeftButton);
    QCOMPARE(s.roteiro.textos().last(), kSucesso);
    QCOMPARE(restantes(s), QStringLiteral("2 3 5 / 2 3 / 3"));
}

// Columns: the order held in DMBanco->PedidoAtual, whether orders are purged, and the value
// expected afterwards.
void TstManutencao::pedidoAtual_data() {
    QTest::addColumn<int>("pedido");
    QTest::addColumn<bool>("pedidos");
    QTest::addColumn<int>("depois");
    // Order 1 predates the limit and is deleted, so the current order resets to 0.
    QTest::newRow("excluído") << 1 << true << 0;
    QTest::newRow("fica") << 2 << true << 2;
    // Orders are not purged, so order 1 stays current.
    QTest::newRow("só lançamentos") << 1 << false << 1;
    // Order 99 is not in the table, so nothing changes.
    QTest::newRow("ainda não gravado") << 99 << true << 99;
}

// The order the entry search adds to goes back to "new" when it is purged.
void TstManutencao::pedidoAtual() {
    QFETCH(int, pedido);
    QFETCH(bool, pedidos);
    QFETCH(int, depois);
    SessaoCadastro s;
    dados(s);
    // Set before the screen is created.
    DMBanco->PedidoAtual = pedido;
    TFrmManutencao t;
    mostrar(t);
    t.cbLancamento->setChecked(true);
    t.CBPedidos->setChecked(pedidos);
    s.roteiro.responder(QMessageBox::Yes);
    t.SpeedButton1->click();
    QCOMPARE(s.roteiro.textos().last(), kSucesso);
    QCOMPARE(DMBanco->PedidoAtual, depois);
}

int main(int argc, char** argv) {
    Aplicacao app(argc, argv);
    TstManutencao t;
    return QTest::qExec(&t, argc, argv);
}

#include "tst_manutencao.moc"
