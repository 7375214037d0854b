/*
 * Qt Test suite that drives the order form TFrmPedido against a session database seeded by dados.
 * Each test builds a SessaoTeste, shows the form and clicks its buttons by object name. It then
 * checks the order query's state, the stored rows and the messages and dialogs that the session's
 * roteiro recorded and answered. Printing is observed through Visor, which replaces the form's
 * static Visualizar hook for as long as it lives. Windows opened modally by a click are handled by
 * naJanelaModal, which must be called before the click. Report tests copy the template file with
 * copiarModelo before any print button is pressed.
 */
#include "support/SessaoTeste.h"
#include "reports/EmpresaDigitada.h"
#include "reports/TextoPdf.h"

#include "app/U_Dm.h"
#include "platform/data/DataSource.h"
#include "platform/data/Query.h"
#include "platform/data/TableDataset.h"
#include "platform/data/widgets/DBControls.h"
#include "platform/data/widgets/DBGrid.h"
#include "platform/report/Page.h"
#include "platform/report/PainterOutput.h"
#include "platform/widgets/ColorEdit.h"
#include "screens/clipping/U_PesquisaLancamento.h"
#include "screens/orders/U_Pedidos.h"
#include "screens/registers/U_Clientes.h"

#include <QDir>
#include <QFile>
#include <QPainter>
#include <QAbstractItemView>
#include <QPushButton>
#include <QRegularExpression>
#include <QTimer>
#include <QToolButton>

namespace {

using Botao = msg::Botao;

// Text the print, text-file and PDF buttons are expected to report when there is no order to print
// ("sem pedido" row of imprimirRecusado).
const QString kNaoHa = QStringLiteral("Não há nenhum item no relatório!");
// Text expected when the template is absent, or when a folder sits where the template file should
// be.
const QString kSemModelo = QStringLiteral("Arquivo de relatório não encontrado!");

// Lookup rows, a company, two clients, entries and two orders (codes 1 and
// 2, numbers 5 and 41); order 1 has three items, order 2 none.
void dados(SessaoTeste& s, bool pedidos = true) {
    // Every insert below goes straight to the session database, bypassing the form and the data
    // modules.
    auto& db = s.db;
    // The company row is read through DMBanco->TB_Empresa, which is reopened further down so that
    // the already open dataset sees this row.
    db.exec("insert into TB_EMPRESA (EMP_CODIGO, EMP_NOME, EMP_NOMECOMPLETO, EMP_ENDERECOCOMPLETO, EMP_CIDADEUF, "
            "EMP_FONE, EMP_CNPJ, EMP_EMAILWEB) values (1, 'Clip', 'CLIPAGEM LTDA - Clip', 'Rua das Ondas, 10', "
            "'Recife - PE', '81 3333-0000', '11.222.333/0001-44', 'contato@clip - www.clip')");
    // Employees 7 and 8 are type 0 and become sellers 1 and 2; employee 9 is type 1 and has no
    // seller row.
    db.exec("insert into TB_FUNCIONARIOS (FUN_CODIGO, FUN_NOME, FUN_TIPO) values (7, 'Ana', 0)");
    db.exec("insert into TB_FUNCIONARIOS (FUN_CODIGO, FUN_NOME, FUN_TIPO) values (8, 'Bruno', 0)");
    db.exec("insert into TB_FUNCIONARIOS (FUN_CODIGO, FUN_NOME, FUN_TIPO) values (9, 'Perfil Vendas', 1)");
    db.exec("insert into TB_VENDEDORES (VEN_CODIGO, FUN_CODIGO, VEN_COMISSAO) values (1, 7, 5)");
    db.exec("insert into TB_VENDEDORES (VEN_CODIGO, FUN_CODIGO, VEN_COMISSAO) values (2, 8, 3)");
    // Client 1 has every delivery column filled, including the complement. Client 2 has only a
    // street, so the two differ in the composed delivery address checked by enderecoEntrega.
    db.exec("insert into TB_CLIENTES (CLI_CODIGO, CLI_NOME, CLI_CONTATO, CLI_FONECONTATO, CLI_ENDERECOENTREGA, "
            "CLI_COMPLEMENTOENTREGA, CLI_BAIRROENTREGA, CLI_CIDADEENTREGA, CLI_ESTADOENTREGA, CLI_CEPENTREGA) values "
            "(1, 'ACME', 'Carla', '81 9999-1111', 'Rua A, 5', 'Fundos', 'Boa Vista', 'Recife', 'PE', '50.000-000')");
    db.exec("insert into TB_CLIENTES (CLI_CODIGO, CLI_NOME, CLI_ENDERECOENTREGA) values (2, 'BETA', 'Av. B, 9')");
    db.exec("insert into TB_MIDIAS (MID_CODIGO, MID_DESCRICAO, MID_VALOR) values (1, 'CD', 50)");
    db.exec("insert into TB_MIDIAS (MID_CODIGO, MID_DESCRICAO, MID_VALOR) values (2, 'DVD', 80.5)");
    db.exec("insert into TB_FORMAPAGAMENTO (FPG_CODIGO, FPG_DESCRICAO) values (1, 'Boleto')");
    db.exec("insert into TB_FORMAPAGAMENTO (FPG_CODIGO, FPG_DESCRICAO) values (2, 'Cartão')");
    // Terms belong to a payment form: form 1 has terms 1 and 2, and form 2 has only term 3.
    // prazoSegueFormaPagamento relies on this split.
    db.exec("insert into TB_PRAZOS (PRA_CODIGO, FPG_CODIGO, PRA_DESCRICAO) values (1, 1, '30 dias')");
    db.exec("insert into TB_PRAZOS (PRA_CODIGO, FPG_CODIGO, PRA_DESCRICAO) values (2, 1, '60 dias')");
    db.exec("insert into TB_PRAZOS (PRA_CODIGO, FPG_CODIGO, PRA_DESCRICAO) values (3, 2, 'À vista')");
    db.exec("insert into TB_EMISSORAS (EMI_CODIGO, EMI_NOME) values (1, 'RADIO X')");
    db.exec("insert into TB_PROGRAMAS (PRG_CODIGO, PRG_NOME, EMI_CODIGO) values (10, 'JORNAL Y', 1)");
    // The first arg() fills both %1 slots, the code and 'F%1', so entry 2 gets LAN_CODLANCAMENTO
    // 'F2'. The four-argument arg() then fills %2 to %5 in order. Every entry uses station 1,
    // programme 10 and employee 8.
    auto lancamento = [&](int codigo, const char* data, const char* hora, const char* tempo, const QString& assunto) {
        db.exec(QStringLiteral("insert into TB_LANCAMENTO (LAN_CODIGO, LAN_DATA, LAN_HORA, LAN_TEMPO, EMI_CODIGO, "
                               "PRG_CODIGO, FUN_CODIGO, LAN_VELOCIDADE, LAN_CODLANCAMENTO, LAN_ASSUNTO) values "
                               "(%1, '%2', '%3', '%4', 1, 10, 8, '2', 'F%1', '%5')")
                    .arg(codigo)
                    .arg(QLatin1String(data), QLatin1String(hora), QLatin1String(tempo), assunto));
    };
    // Inserted out of print order. Entry 2 has the earliest date; entries 1 and 3 share date and
    // time and differ only in duration (00:01:30 before 00:02:00). Sorted by date, time and
    // duration the subjects read Primeiro, Segundo, Terceiro.
    lancamento(1, "2026-03-05", "10:00:00", "00:02:00", "Terceiro");
    lancamento(2, "2026-03-04", "18:00:00", "00:01:00", "Primeiro");
    // The subject repeats "longo " 60 times, so imprimir can count 60 occurrences and prove the
    // subject is printed in full.
    lancamento(3, "2026-03-05", "10:00:00", "00:01:30", QStringLiteral("Segundo, ") + QString("longo ").repeated(60));
    // Close then Open makes the open company dataset reread the table after the insert above.
    DMBanco->TB_Empresa->Close();
    DMBanco->TB_Empresa->Open();
    // With pedidos false the order and item tables stay empty. Generators keep their starting
    // values, so the first new order gets code 1 and number 1.
    if (!pedidos)
        return;
    // Order 1 fills every column the form edits: media 2, seller 1, payment form 1, term 2, value
    // 1234.5 and quantity 3.
    db.exec("insert into TB_PEDIDO (PED_CODIGO, PED_NUMERO, CLI_CODIGO, MID_CODIGO, VEN_CODIGO, FPG_CODIGO, "
            "PRA_CODIGO, PED_VALOR, PED_DATAENTREGA, PED_HORARIO, PED_STATUS, PED_QUANTIDADE, PED_PAGO, "
            "PED_NOMESOLICITANTE, PED_FONESOLICITANTE, PED_EMAILSOLICITANTE) values (1, 5, 1, 2, 1, 1, 2, 1234.5, "
            "'2026-03-10', '14:30:00', 'Em Andamento', 3, 1, 'Davi', '81 8888-2222', 'davi@acme')");
    // Order 2 has only client 2 and payment form 2; its other columns are left null and it has no
    // items.
    db.exec("insert into TB_PEDIDO (PED_CODIGO, PED_NUMERO, CLI_CODIGO, FPG_CODIGO) values (2, 41, 2, 2)");
    db.exec("insert into TB_ITENSPEDIDO (IPD_CODIGO, PED_CODIGO, LAN_CODIGO) values (1, 1, 1)");
    db.exec("insert into TB_ITENSPEDIDO (IPD_CODIGO, PED_CODIGO, LAN_CODIGO) values (2, 1, 2)");
    db.exec("insert into TB_ITENSPEDIDO (IPD_CODIGO, PED_CODIGO, LAN_CODIGO) values (3, 1, 3)");
    // Each generator is set to the highest code inserted, so the next order gets code 3 and the
    // next item code 4. The "maior numero 41" row of novoPedido expects code 3.
    db.exec("set generator GEN_PEDIDO to 2");
    db.exec("set generator GEN_ITENSPEDIDO to 3");
}

// Puts the order template into the Relatorios folder of the session database.
void copiarModelo(SessaoTeste& s) {
    const QString destino = s.db.folder() + QStringLiteral("/Relatorios/RP_PedidoVenda.rtm");
    // QFile::copy refuses to overwrite an existing file, so any earlier copy is removed first.
    QFile::remove(destino);
    QVERIFY(QFile::copy(QStringLiteral(MODELOS_DIR "/RP_PedidoVenda.rtm"), destino));
}

// The pages the preview would have shown.
struct Visor {
    // Number of times the preview hook ran; tests compare it to the number of print clicks.
    int vezes = 0;
    // Pages of the latest run only: each call replaces the previous ones.
    QVector<report::Page> paginas;
    // The hook in place when the Visor was built. Within a test this is the failing hook that init
    // installed.
    TFrmPedido::Visualizador anterior = TFrmPedido::Visualizar;
    Visor() {
        // Captures this, so the Visor must outlive every click that can print; tests keep it as a
        // local variable.
        TFrmPedido::Visualizar = [this](const report::Report& r, QWidget*) {
            ++vezes;
            report::PageCollector c;
            // Runs the report into a collector instead of showing it, so its page items can be
            // inspected.
            r.run(c);
            paginas = c.pages;
        };
    }
    // Putting the previous hook back means a print after the Visor is gone fails again through
    // init's hook.
    ~Visor() { TFrmPedido::Visualizar = anterior; }
    // Text lines of all collected pages, in page order; tests join them with newlines and search
    // the result.
    QStringList linhas() const {
        QStringList l;
        for (const report::Page& p : paginas) l += p.textLines();
        return l;
    }
};

// Texts of the box's entries in list order, used to check which choices a lookup box offers.
QStringList itens(const QComboBox* c) {
    QStringList r;
    for (int i = 0; i < c->count(); ++i) r << c->itemText(i);
    return r;
}

// Picks an item of a lookup box as the user does: the list opens, the
// item is highlighted and Enter takes it (the list closes before the item
// is handed over).
void escolher(dataset::DBLookupComboBox* c, const QString& texto) {
    // A missing text fails with the text itself as the message, instead of selecting index -1.
    const int i = c->findText(texto);
    QVERIFY2(i >= 0, qPrintable(texto));
    c->showPopup();
    QVERIFY(c->view()->isVisible());
    // Only the highlight moves here; the choice is taken by the Return key on the view, as with a
    // real user.
    c->view()->setCurrentIndex(c->model()->index(i, 0));
    QTest::keyClick(c->view(), Qt::Key_Return);
    // Lets the popup close and the selection be delivered before the box is checked.
    QCoreApplication::processEvents();
    QVERIFY(!c->view()->isVisible());
    QCOMPARE(c->currentText(), texto);
}

// Order query of the DM data module. The tests read the form's state and field values from it, for
// example the number that the form's DBEdit4 shows.
dataset::Query* pedido() { return DM->Q_Pedido; }

// Runs f on the modal window of class T as soon as it is up.
template <class T>
void naJanelaModal(std::function<void(T*)> f, bool* vista) {
    // A zero-delay timer runs once the event loop turns, and the modal window's own loop does that
    // after it opens. Calling this before the click therefore runs f while the window is up.
    QTimer::singleShot(0, [f, vista] {
        auto* w = qobject_cast<T*>(QApplication::activeModalWidget());
        // vista tells the caller whether a window of class T was found; the pointer must stay
        // valid until the timer fires.
        if (vista) *vista = w != nullptr;
        if (w) f(w);
        else if (QWidget* outra = QApplication::activeModalWidget()) outra->close();
    });
}

} // namespace

// Qt Test runs each private slot as a test; a slot ending in _data supplies the rows for the test
// of the same name.
class TstPedidos : public QObject {
    Q_OBJECT
private slots:
    // Qt Test calls init before every test function. A test that reaches the preview without
    // creating a Visor therefore fails instead of opening a real preview window.
    void init() { TFrmPedido::Visualizar = [](const report::Report&, QWidget*) { QFAIL("preview not replaced"); }; }

    void novoPedido_data();
    void novoPedido();
    void gravarPedidoEscreveTodasAsColunas();
    void direitos_data();
    void direitos();
    void midiaSubstituiValor_data();
    void midiaSubstituiValor();
    void prazoSegueFormaPagamento();
    void buscaCliente_data();
    void buscaCliente();
    void clienteExcluidoNaBusca();
    void adicionarLancamento_data();
    void adicionarLancamento();
    void excluirLancamento_data();
    void excluirLancamento();
    void excluirPedidoLevaItens();
    void fecharEditandoPergunta_data();
    void fecharEditandoPergunta();
    void imprimir_data();
    void imprimir();
    void enderecoEntrega_data();
    void enderecoEntrega();
    void imprimirRecusado_data();
    void imprimirRecusado();
    void empresaEmEdicaoNaoImprime();
    void novoPedidoNoLimite_data();
    void novoPedidoNoLimite();
    void gerarArquivo_data();
    void gerarArquivo();
    void salvarPdf_data();
    void salvarPdf();
    void modeloSegueLayoutInterno();
};

// Empty database: code and number both start at 1. With the seeded orders, the number is the
// largest one (41) plus 1 and the code comes from the generator set to 2.
void TstPedidos::novoPedido_data() {
    QTest::addColumn<bool>("comPedidos");
    QTest::addColumn<int>("numero");
    QTest::addColumn<int>("codigo");
    QTest::newRow("banco vazio") << false << 1 << 1;
    QTest::newRow("maior numero 41") << true << 42 << 3;
}

// "&Novo" fills code, number, paid flag and status before anything is
// typed; a cancelled order has consumed its code but not its number.
void TstPedidos::novoPedido() {
    QFETCH(bool, comPedidos);
    QFETCH(int, numero);
    QFETCH(int, codigo);
    SessaoTeste s;
    dados(s, comPedidos);
    TFrmPedido f;
    // mostrar reports whether the form could be shown; the test stops if not.
    QVERIFY(SessaoTeste::mostrar(&f));
    QCOMPARE(f.windowTitle(), QStringLiteral("Pedido de Venda"));
    // 1106 is the value that direitos passes as the screen code when granting rights.
    QCOMPARE(f.Tag(), 1106);
    // The editing panel stays disabled while browsing and becomes enabled only during insert or
    // edit.
    QVERIFY(!f.PFundo->isEnabled());
    QVERIFY(f.SBImprimir->isHidden());

    SessaoTeste::clicar(&f, "SBNovo");
    QCOMPARE(pedido()->GetState(), dataset::State::Insert);
    QVERIFY(f.PFundo->isEnabled());
    QCOMPARE(pedido()->FieldByName("PED_CODIGO")->AsInteger(), codigo);
    // Novo also makes the new code the data module's current order, before the row is saved.
    QCOMPARE(DMBanco->PedidoAtual, codigo);
    QCOMPARE(pedido()->FieldByName("PED_NUMERO")->AsInteger(), numero);
    QCOMPARE(pedido()->FieldByName("PED_PAGO")->AsInteger(), 0);
    QCOMPARE(pedido()->FieldByName("PED_STATUS")->AsString(), QStringLiteral("Em Andamento"));
    QCOMPARE(f.DBStatus->currentText(), QStringLiteral("Em Andamento"));
    QCOMPARE(f.DBEdit4->text(), QString::number(numero));
    // A new order has no items, so the item grid is emptied even when an order with items was
    // showing.
    QCOMPARE(f.DBGrid1->model()->rowCount(), 0);

    // Cancel leaves the generator advanced, while the number is worked out again from the stored
    // orders. With an empty database the second Novo gives code 2 and number 1 again.
    SessaoTeste::clicar(&f, "SBCancelar");
    SessaoTeste::clicar(&f, "SBNovo");
    QCOMPARE(pedido()->FieldByName("PED_CODIGO")->AsInteger(), codigo + 1);
    QCOMPARE(pedido()->FieldByName("PED_NUMERO")->AsInteger(), numero);
    SessaoTeste::clicar(&f, "SBSalvar");
    // On failure the recorded message texts are shown, joined with "|".
    QVERIFY2(s.roteiro->mensagens().isEmpty(), qPrintable(s.roteiro->textos().join("|")));
    // The saved row is looked up under code + 1, proving the cancelled code was not reused.
    QCOMPARE(s.db.scalar(QString("select PED_NUMERO from TB_PEDIDO where PED_CODIGO = %1").arg(codigo + 1)).toInt(),
             numero);
    QCOMPARE(s.db.scalar(QString("select PED_STATUS from TB_PEDIDO where PED_CODIGO = %1").arg(codigo + 1)).toString(),
             QStringLiteral("Em Andamento"));
    QVERIFY(!f.PFundo->isEnabled());
}

// Every control writes its column; the two key columns are required.
void TstPedidos::gravarPedidoEscreveTodasAsColunas() {
    SessaoTeste s;
    dados(s, false);
    TFrmPedido f;
    QVERIFY(SessaoTeste::mostrar(&f));
    SessaoTeste::clicar(&f, "SBNovo");
    escolher(f.DBLookupComboBox1, "BETA");
    escolher(f.DBLookupComboBox2, "CD");
    // Choosing the media copies its value into the amount, shown with a comma decimal while
    // editing.
    QCOMPARE(f.DBEdit1->text(), QStringLiteral("50,00"));
    // Selecting everything first makes the typed text replace the value copied from the media.
    f.DBEdit1->selectAll();
    QTest::keyClicks(f.DBEdit1, "1234,5");
    escolher(f.DBLookupComboBox3, "Bruno");
    // Date and time are typed as bare digits (10032026, 143000); the expected row shows them
    // stored as 10 March 2026 and 14:30:00.
    QTest::keyClicks(f.DBEdit2, "10032026");
    QTest::keyClicks(f.DBEdit3, "143000");
    escolher(f.DBLookupComboBox4, "Cartão");
    // With payment form 2 chosen, the term list holds only that form's one term.
    QCOMPARE(itens(f.DBLookupComboBox5), QStringList{"À vista"});
    escolher(f.DBLookupComboBox5, "À vista");
    // setCurrentIndex does not emit activated, so the signal is emitted by hand to go through the
    // path a user's choice takes; index 1 stores "Realizado".
    f.DBStatus->setCurrentIndex(1);
    emit f.DBStatus->activated(1);
    QTest::keyClicks(f.DBEdit5, "3");
    // The paid box starts unticked on a new order, so one click stores 1.
    f.DBCheckBox1->click();
    QTest::keyClicks(f.DBEdit6, "Davi");
    QTest::keyClicks(f.DBEdit7, "davi@beta");
    QTest::keyClicks(f.DBEdit8, "81 8888");
    SessaoTeste::clicar(&f, "SBSalvar");
    QVERIFY2(s.roteiro->mensagens().isEmpty(), qPrintable(s.roteiro->textos().join("|")));

    // All columns are joined with '|' into one text to compare in a single step. The value is
    // multiplied by 100 and cast to an integer to avoid decimal formatting: 1234.5 gives 123450.
    const QString linha = s.db
                              .scalar("select CLI_CODIGO || '|' || VEN_CODIGO || '|' || MID_CODIGO || '|' || "
                                      "cast(PED_VALOR * 100 as integer) || '|' || PED_DATAENTREGA || '|' || PED_HORARIO || '|' || FPG_CODIGO || '|' || "
                                      "PRA_CODIGO || '|' || PED_NUMERO || '|' || PED_STATUS || '|' || PED_QUANTIDADE "
                                      "|| '|' || PED_PAGO || '|' || PED_NOMESOLICITANTE || '|' || "
                                      "PED_EMAILSOLICITANTE || '|' || PED_FONESOLICITANTE from TB_PEDIDO "
                                      "where PED_CODIGO = 1")
                              .toString();
    // Client 2, seller 2 (employee 8), media 1, payment form 2 and term 3 are the chosen rows.
    // Number 1 comes from the empty order table, and the date appears as the database casts it to
    // text.
    QCOMPARE(linha, QStringLiteral("2|2|1|123450|10-MAR-2026|14:30:00|2|3|1|Realizado|3|1|Davi|davi@beta|81 8888"));
    // Shown as money while browsing.
    QCOMPARE(f.DBEdit1->text(), QStringLiteral("R$ 1.234,50"));

    QVERIFY(pedido()->FieldByName("PED_CODIGO")->Required);
    dataset::Field* numero = pedido()->FieldByName("PED_NUMERO");
    QVERIFY(numero->Required);
    // Clearing the required number and posting must throw; Cancel then restores the stored row,
    // whose number is still 1.
    pedido()->Edit();
    numero->Clear();
    QVERIFY_THROWS_EXCEPTION(std::exception, pedido()->Post());
    pedido()->Cancel();
    QCOMPARE(s.db.scalar("select PED_NUMERO from TB_PEDIDO where PED_CODIGO = 1").toInt(), 1);
}

// incluir and alterar are the two rights granted; gravou is whether the click may lead to a saved
// quantity of 77.
void TstPedidos::direitos_data() {
    QTest::addColumn<int>("incluir");
    QTest::addColumn<int>("alterar");
    QTest::addColumn<QString>("botao");
    QTest::addColumn<bool>("gravou");
    QTest::newRow("novo sem direito de incluir") << 0 << 1 << "SBNovo" << false;
    QTest::newRow("novo so com incluir") << 1 << 0 << "SBNovo" << true;
    QTest::newRow("alterar sem direito de alterar") << 1 << 0 << "SBAlterar" << false;
    QTest::newRow("alterar com direito") << 0 << 1 << "SBAlterar" << true;
}

// The base screen's checks run on the order with the form's screen code.
void TstPedidos::direitos() {
    QFETCH(int, incluir);
    QFETCH(int, alterar);
    QFETCH(QString, botao);
    QFETCH(bool, gravou);
    SessaoTeste s;
    dados(s);
    // Grants the row's include and change rights for screen 1106, the value the form reports as
    // its Tag.
    s.entrar(20, 1106, incluir, alterar, 0);
    TFrmPedido f;
    QVERIFY(SessaoTeste::mostrar(&f));
    SessaoTeste::clicar(&f, qPrintable(botao));
    // When the right is missing the button leaves the query out of editing, so no value is set and
    // no save is tried.
    if (pedido()->IsEditing()) {
        pedido()->FieldByName("PED_QUANTIDADE")->SetAsInteger(77);
        SessaoTeste::clicar(&f, "SBSalvar");
    }
    QCOMPARE(s.db.count("TB_PEDIDO", "PED_QUANTIDADE = 77"), gravou ? 1 : 0);
    // A refusal must leave a message, and a permitted save must leave none.
    QCOMPARE(s.roteiro->mensagens().isEmpty(), gravou);
}

// Choosing a media always replaces the amount with its price. In "mesma midia de novo" order 1
// already has media 2 (DVD); choosing DVD again still turns the typed 12 into 80.5.
void TstPedidos::midiaSubstituiValor_data() {
    QTest::addColumn<QString>("digitado");
    QTest::addColumn<QString>("midia");
    QTest::addColumn<double>("valor");
    QTest::newRow("sem valor") << "" << "CD" << 50.0;
    QTest::newRow("valor digitado antes") << "999" << "DVD" << 80.5;
    QTest::newRow("mesma midia de novo") << "12" << "DVD" << 80.5;
}

void TstPedidos::midiaSubstituiValor() {
    QFETCH(QString, digitado);
    QFETCH(QString, midia);
    QFETCH(double, valor);
    SessaoTeste s;
    dados(s);
    TFrmPedido f;
    QVERIFY(SessaoTeste::mostrar(&f));
    SessaoTeste::clicar(&f, "SBAlterar");
    if (!digitado.isEmpty()) {
        f.DBEdit1->setFocus();
        f.DBEdit1->selectAll();
        QTest::keyClicks(f.DBEdit1, digitado);
        // UpdateRecord writes the typed text into the field, so the media choice overrides a value
        // really held by the field and not just text in the box.
        f.DBEdit1->UpdateRecord();
    }
    escolher(f.DBLookupComboBox2, midia);
    QCOMPARE(pedido()->FieldByName("PED_VALOR")->AsFloat(), valor);
    // The amount stays editable.
    f.DBEdit1->selectAll();
    // The amount typed after the media choice is what gets saved: 7.
    QTest::keyClicks(f.DBEdit1, "7");
    SessaoTeste::clicar(&f, "SBSalvar");
    QCOMPARE(s.db.scalar("select PED_VALOR from TB_PEDIDO where PED_CODIGO = 1").toDouble(), 7.0);
}

// The term list offers only the terms of the order's payment form; a term
// chosen before stays when the payment form changes.
void TstPedidos::prazoSegueFormaPagamento() {
    SessaoTeste s;
    dados(s);
    TFrmPedido f;
    QVERIFY(SessaoTeste::mostrar(&f));
    // Order 1, shown first, has payment form 1 and term 2, so the box shows that term.
    QCOMPARE(f.DBLookupComboBox4->currentText(), QStringLiteral("Boleto"));
    QCOMPARE(itens(f.DBLookupComboBox5), (QStringList{"30 dias", "60 dias"}));
    QCOMPARE(f.DBLookupComboBox5->currentText(), QStringLiteral("60 dias"));
    // Order 2 has payment form 2, whose single term is the only choice listed.
    SessaoTeste::clicar(&f, "SBProximo");
    QCOMPARE(itens(f.DBLookupComboBox5), QStringList{"À vista"});
    SessaoTeste::clicar(&f, "SBPrimeiro");
    SessaoTeste::clicar(&f, "SBAlterar");
    escolher(f.DBLookupComboBox4, "Cartão");
    QCOMPARE(itens(f.DBLookupComboBox5), QStringList{"À vista"});
    // The stored term 2 is kept even though payment form 2 does not offer it, so the term box has
    // no entry selected.
    QCOMPARE(pedido()->FieldByName("PRA_CODIGO")->AsInteger(), 2);
    QCOMPARE(f.DBLookupComboBox5->currentIndex(), -1);
}

void TstPedidos::buscaCliente_data() {
    QTest::addColumn<bool>("confirmar");
    QTest::addColumn<bool>("pelaTecla");
    QTest::addColumn<int>("cliente");
    // Confirming in the picker sets client 3; closing it unconfirmed leaves order 1's client 1.
    QTest::newRow("confirmado pelo botao") << true << false << 3;
    QTest::newRow("confirmado com F2") << true << true << 3;
    QTest::newRow("fechado sem confirmar") << false << false << 1;
}

// The clients register opens as a picker; a client registered there joins
// the list of the client box.
void TstPedidos::buscaCliente() {
    QFETCH(bool, confirmar);
    QFETCH(bool, pelaTecla);
    QFETCH(int, cliente);
    SessaoTeste s;
    dados(s);
    TFrmPedido f;
    QVERIFY(SessaoTeste::mostrar(&f));
    SessaoTeste::clicar(&f, "SBAlterar");
    // Client 3 is inserted only after the form is open, so it appears only if the picker and the
    // client box read the table again.
    s.db.exec("insert into TB_CLIENTES (CLI_CODIGO, CLI_NOME) values (3, 'GAMA')");
    bool vista = false;
    quint8 chamada = 0;
    naJanelaModal<TFrmClientes>(
        [&](TFrmClientes* c) {
            // Read while the picker is open; afterwards ChamadaExterna must be back at 0, so the
            // flag is set only for the duration of the picker.
            chamada = ChamadaExterna;
            QVERIFY(c->Q_Clientes->Locate("CLI_CODIGO", 3));
            if (confirmar)
                c->SBConfirmar->click();
            else
                c->close();
        },
        &vista);
    // Both the F2 key on the client box and the search button must open the same picker.
    if (pelaTecla) {
        f.DBLookupComboBox1->setFocus();
        QTest::keyClick(f.DBLookupComboBox1, Qt::Key_F2);
    } else {
        SessaoTeste::clicar(&f, "SBBuscaCliente");
    }
    QVERIFY(vista);
    QCOMPARE(int(chamada), 1);
    QCOMPARE(int(ChamadaExterna), 0);
    // The order stays in editing after the picker closes, with the chosen client in its field.
    QCOMPARE(pedido()->GetState(), dataset::State::Edit);
    QCOMPARE(pedido()->FieldByName("CLI_CODIGO")->AsInteger(), cliente);
    QCOMPARE(f.DBLookupComboBox1->currentText(), QString(confirmar ? "GAMA" : "ACME"));
    // The picker must not stay behind as a child of the order form.
    QVERIFY(f.findChildren<TFrmClientes*>().isEmpty());
}

// The client of the order being typed is deleted in the picker, and its
// orders with it: the save that follows writes nothing, and says so
// instead of showing the order as saved.
void TstPedidos::clienteExcluidoNaBusca() {
    SessaoTeste s;
    dados(s);
    TFrmPedido f;
    QVERIFY(SessaoTeste::mostrar(&f));
    SessaoTeste::clicar(&f, "SBAlterar");
    pedido()->FieldByName("PED_NOMESOLICITANTE")->SetAsString("ELIAS");
    bool vista = false;
    naJanelaModal<TFrmClientes>(
        [&](TFrmClientes* c) {
            QVERIFY(c->Q_Clientes->Locate("CLI_CODIGO", 1));
            // Two Yes answers are queued for the questions that the picker's deletion asks.
            s.roteiro->responder(QMessageBox::Yes).responder(QMessageBox::Yes);
            c->Pressionar(c->SBExcluir);
            c->SBConfirmar->click();
        },
        &vista);
    SessaoTeste::clicar(&f, "SBBuscaCliente");
    QVERIFY(vista);
    // Deleting client 1 took order 1 with it while that order was still open for editing.
    QCOMPARE(s.db.count("TB_PEDIDO", "PED_CODIGO = 1"), 0);
    // Earlier messages are cleared, so only what the save reports is checked.
    s.roteiro->limpar();
    f.SBSalvar->click();
    QCOMPARE(s.roteiro->textos(), QStringList{dataset::kRegistroSumiu});
    // The edit is not dropped: the query is still editing or holds pending updates, and the typed
    // name survives.
    QVERIFY(pedido()->IsEditing() || pedido()->UpdatesPending());
    QCOMPARE(pedido()->FieldByName("PED_NOMESOLICITANTE")->AsString(), QStringLiteral("ELIAS"));
}

// With no orders the button creates and saves order 1 first; with orders it saves the current
// order 1 being edited.
void TstPedidos::adicionarLancamento_data() {
    QTest::addColumn<bool>("comPedidos");
    QTest::addColumn<int>("pedidoAtual");
    QTest::newRow("sem pedido: cria e grava") << false << 1;
    QTest::newRow("pedido atual") << true << 1;
}

// The order is saved first and becomes PedidoAtual; the entry search opens
// modally and what it adds to that order shows in the grid afterwards.
void TstPedidos::adicionarLancamento() {
    QFETCH(bool, comPedidos);
    QFETCH(int, pedidoAtual);
    SessaoTeste s;
    dados(s, comPedidos);
    TFrmPedido f;
    QVERIFY(SessaoTeste::mostrar(&f));
    const int antes = f.DBGrid1->model()->rowCount();
    if (comPedidos) {
        SessaoTeste::clicar(&f, "SBAlterar");
        pedido()->FieldByName("PED_NOMESOLICITANTE")->SetAsString("Novo nome");
    }
    // Reset to 0 so that the later check proves the add button itself set the current order.
    DMBanco->PedidoAtual = 0;
    bool vista = false;
    naJanelaModal<TFrmPesquisaLancamento>(
        [&](TFrmPesquisaLancamento* p) {
            // What adding the marked entries does to the current order.
            QCOMPARE(s.db.count("TB_PEDIDO", QString("PED_CODIGO = %1").arg(DMBanco->PedidoAtual)), 1);
            // Stands in for adding the marked entries: one item for entry 2, coded by the item
            // generator, on the current order, followed by a reopen of the items query.
            DM->TB_ItensPedido->Open();
            DM->TB_ItensPedido->Append();
            DM->TB_ItensPedido->FieldByName("IPD_CODIGO")->SetAsInteger(DMBanco->ProximoCodigo("GEN_ITENSPEDIDO"));
            DM->TB_ItensPedido->FieldByName("PED_CODIGO")->SetAsInteger(DMBanco->PedidoAtual);
            DM->TB_ItensPedido->FieldByName("LAN_CODIGO")->SetAsInteger(2);
            DM->TB_ItensPedido->Post();
            DM->Q_ItensPedido->Close();
            DM->Q_ItensPedido->Open();
            p->close();
        },
        &vista);
    // SpeedButton1 is the add-entries button; the picker runs modally inside this click.
    SessaoTeste::clicar(&f, "SpeedButton1");
    QVERIFY2(s.roteiro->mensagens().isEmpty(), qPrintable(s.roteiro->textos().join("|")));
    QVERIFY(vista);
    QCOMPARE(DMBanco->PedidoAtual, pedidoAtual);
    // The order was saved before the picker opened, so the query is back to browsing.
    QCOMPARE(pedido()->GetState(), dataset::State::Browse);
    QCOMPARE(s.db.count("TB_ITENSPEDIDO", QString("PED_CODIGO = %1").arg(pedidoAtual)), antes + 1);
    QCOMPARE(f.DBGrid1->model()->rowCount(), antes + 1);
    if (comPedidos) {
        // No second order was created when one already existed, and the typed change was saved
        // with it.
        QCOMPARE(s.db.count("TB_PEDIDO"), 2);
        QCOMPARE(s.db.scalar("select PED_NOMESOLICITANTE from TB_PEDIDO where PED_CODIGO = 1").toString(),
                 QStringLiteral("Novo nome"));
    } else {
        // A new order made this way has no status.
        QCOMPARE(s.db.count("TB_PEDIDO", "PED_NUMERO = 1 and PED_PAGO = 0 and PED_STATUS is null"), 1);
    }
    // The picker is not left as a child of the form.
    QVERIFY(f.findChildren<TFrmPesquisaLancamento*>().isEmpty());
}

void TstPedidos::excluirLancamento_data() {
    QTest::addColumn<int>("pedidoCodigo");
    QTest::addColumn<int>("resposta");
    QTest::addColumn<int>("ficam");
    QTest::newRow("sim") << 1 << int(QMessageBox::Yes) << 2;
    QTest::newRow("nao") << 1 << int(QMessageBox::No) << 3;
    // Order 2 has no items, yet the confirmation is still asked once and nothing is removed.
    QTest::newRow("lista vazia") << 2 << int(QMessageBox::Yes) << 0;
}

void TstPedidos::excluirLancamento() {
    QFETCH(int, pedidoCodigo);
    QFETCH(int, resposta);
    QFETCH(int, ficam);
    SessaoTeste s;
    dados(s);
    TFrmPedido f;
    QVERIFY(SessaoTeste::mostrar(&f));
    QVERIFY(pedido()->Locate("PED_CODIGO", pedidoCodigo));
    if (pedidoCodigo == 1) {
        QCOMPARE(f.DBGrid1->model()->rowCount(), 3);
        // Column 6 of the grid is headed "Cod. Fita".
        QCOMPARE(f.DBGrid1->model()->headerData(6, Qt::Horizontal).toString(), QStringLiteral("Cod. Fita"));
        // Makes entry 2 the current item, the one the delete button acts on.
        QVERIFY(DM->Q_ItensPedido->Locate("LAN_CODIGO", 2));
    }
    // The queued answer is taken by the confirmation asked by SpeedButton4.
    s.roteiro->responder(Botao(resposta));
    SessaoTeste::clicar(&f, "SpeedButton4");
    QCOMPARE(s.roteiro->mensagens().size(), 1);
    const msg::Mensagem& m = s.roteiro->ultima();
    QCOMPARE(m.texto, QStringLiteral("Confirma a Exclusão?"));
    QCOMPARE(m.titulo, QStringLiteral("Confirmação"));
    // No is the default button, so a stray Enter keeps the item.
    QCOMPARE(m.padrao, QMessageBox::No);
    QCOMPARE(m.botoes, QMessageBox::Yes | QMessageBox::No);
    QCOMPARE(s.db.count("TB_ITENSPEDIDO", QString("PED_CODIGO = %1").arg(pedidoCodigo)), ficam);
    QCOMPARE(f.DBGrid1->model()->rowCount(), ficam);
    if (resposta == QMessageBox::Yes && ficam)
        QCOMPARE(s.db.count("TB_ITENSPEDIDO", "LAN_CODIGO = 2"), 0);
    // Only the link is deleted; the three entries themselves remain.
    QCOMPARE(s.db.count("TB_LANCAMENTO"), 3);
}

// The order goes with its items; the list starts again on the first order.
void TstPedidos::excluirPedidoLevaItens() {
    SessaoTeste s;
    dados(s);
    TFrmPedido f;
    QVERIFY(SessaoTeste::mostrar(&f));
    // Answers the delete confirmation with Yes.
    s.roteiro->responder(QMessageBox::Yes);
    SessaoTeste::clicar(&f, "SBExcluir");
    QCOMPARE(s.roteiro->ultima().texto, QStringLiteral("Confirma a Exclusão?"));
    // One order remains, and all three items of order 1 went with it since order 2 had none.
    QCOMPARE(s.db.count("TB_PEDIDO"), 1);
    QCOMPARE(s.db.count("TB_ITENSPEDIDO"), 0);
    QVERIFY(pedido()->Active());
    // The query is reopened on its first record, which is now order 2, and its empty item list is
    // shown.
    QCOMPARE(pedido()->RecNo(), 1);
    QCOMPARE(pedido()->FieldByName("PED_CODIGO")->AsInteger(), 2);
    QCOMPARE(f.DBGrid1->model()->rowCount(), 0);
}

// Closing the form while its order is being edited asks, as every register
// does: the typed change is never dropped without a word.
void TstPedidos::fecharEditandoPergunta_data() {
    QTest::addColumn<int>("resposta");
    QTest::addColumn<bool>("fechou");
    QTest::addColumn<int>("gravados");
    // Yes saves and closes, No closes without saving, and Cancel keeps the form open in editing.
    QTest::newRow("Sim grava") << int(QMessageBox::Yes) << true << 1;
    QTest::newRow("Não descarta") << int(QMessageBox::No) << true << 0;
    QTest::newRow("Cancelar fica editando") << int(QMessageBox::Cancel) << false << 0;
}

void TstPedidos::fecharEditandoPergunta() {
    QFETCH(int, resposta);
    QFETCH(bool, fechou);
    QFETCH(int, gravados);
    SessaoTeste s;
    dados(s);
    // Built on the heap and watched with QPointer, since a form that really closes is freed and
    // the pointer becomes null.
    QPointer<TFrmPedido> f = new TFrmPedido;
    QVERIFY(SessaoTeste::mostrar(f));
    SessaoTeste::clicar(f, "SBAlterar");
    pedido()->FieldByName("PED_QUANTIDADE")->SetAsInteger(99);
    s.roteiro->responder(QMessageBox::StandardButton(resposta));
    f->close();
    // Frees the windows closed above, so f is null exactly when the close went through.
    SessaoTeste::liberarFechadas();
    // Exactly one question is asked, whatever the answer.
    QCOMPARE(s.roteiro->textos(), QStringList{"Deseja salvar as alterações?"});
    QCOMPARE(f.isNull(), fechou);
    QCOMPARE(s.db.count("TB_PEDIDO", "PED_QUANTIDADE = 99"), gravados);
    QCOMPARE(pedido()->GetState(), fechou ? dataset::State::Browse : dataset::State::Edit);
    // Deleting a null pointer does nothing; this frees the form that the Cancel row left open.
    delete f.data();
}

void TstPedidos::imprimir_data() {
    QTest::addColumn<QColor>("cor");
    QTest::newRow("preto") << QColor(Qt::black);
    QTest::newRow("vermelho") << QColor(Qt::red);
    QTest::newRow("azul-marinho") << QColor("#000080");
}

// The preview gets the order's data, every item sorted by date, time and
// duration with its subject in full, the stub, and the chosen ink on every
// label, data text, memo and line (the page number keeps its own).
void TstPedidos::imprimir() {
    QFETCH(QColor, cor);
    SessaoTeste s;
    dados(s);
    copiarModelo(s);
    TFrmPedido f;
    QVERIFY(SessaoTeste::mostrar(&f));
    // The ink chosen here must reach every label, data text, memo and line of the printed order.
    f.EdColor->setColor(cor);
    // An order being edited is saved first.
    SessaoTeste::clicar(&f, "SBAlterar");
    pedido()->FieldByName("PED_NOMESOLICITANTE")->SetAsString("Davi Souza");
    Visor v;
    // SpeedButton3 is the print-preview button; it saves the order being edited before building
    // the report.
    SessaoTeste::clicar(&f, "SpeedButton3");
    QVERIFY2(s.roteiro->mensagens().isEmpty(), qPrintable(s.roteiro->textos().join("|")));
    QCOMPARE(v.vezes, 1);
    QCOMPARE(pedido()->GetState(), dataset::State::Browse);
    // CLIP_CAPTURA=folder saves pictures of the form and of the first page.
    if (qEnvironmentVariableIsSet("CLIP_CAPTURA") && !v.paginas.isEmpty()) {
        const QString pasta = qEnvironmentVariable("CLIP_CAPTURA");
        f.grab().save(pasta + "/pedido.png");
        const report::Page& p = v.paginas.first();
        const double dpi = 120;
        QImage img(QSize(int(p.size.width() * dpi / 25.4), int(p.size.height() * dpi / 25.4)), QImage::Format_RGB32);
        img.setDotsPerMeterX(int(dpi / 0.0254));
        img.setDotsPerMeterY(int(dpi / 0.0254));
        img.fill(Qt::white);
        QPainter pintor(&img);
        report::paintPage(pintor, p);
        pintor.end();
        img.save(pasta + "/pagina.png");
    }
    // Confirms that the edit typed before printing was saved.
    QCOMPARE(s.db.count("TB_PEDIDO", "PED_NOMESOLICITANTE = 'Davi Souza'"), 1);

    const QString texto = v.linhas().join('\n');
    for (const char* esperado :
         {"CLIPAGEM LTDA - Clip", "Recife - PE", "Pedido de Venda   Nº 5", "Davi Souza", "ACME", "DVD",
          "$1.234,50", "Boleto", "60 dias", "Ana", "10/03/2026", "14:30:00", "Lançamentos", "Funcionário",
          "Zbvlo Clipping", "PRODUÇÃO:", "Destacar:", "Carla", "81 9999-1111", "Rua A, 5 - Fundos", "Boa Vista",
          "50.000-000"})
        QVERIFY2(texto.contains(QString::fromUtf8(esperado)), esperado);
    // Items in date, time and duration order; the subject in full.
    const qsizetype p1 = texto.indexOf("Primeiro"), p2 = texto.indexOf("Segundo"), p3 = texto.indexOf("Terceiro");
    // p1 > 0 also proves "Primeiro" was found, since indexOf gives -1 when it is absent.
    QVERIFY(p1 > 0 && p1 < p2 && p2 < p3);
    QCOMPARE(texto.count("longo"), 60);
    // The date of entry 2, the earliest one, appears in day/month/year form.
    QVERIFY(texto.contains("04/03/2026"));
    QVERIFY(texto.contains("Bruno"));

    int textos = 0, linhas = 0;
    for (const report::Page& p : v.paginas)
        for (const report::PageItem& i : p.items) {
            // Texts not produced by a system variable take the chosen ink; system-variable texts
            // such as the page number stay black.
            if (i.type == report::PageItem::Text && i.source != report::ElementKind::SystemVariable) {
                QCOMPARE(i.font.color, cor);
                ++textos;
            } else if (i.type == report::PageItem::Text) {
                QCOMPARE(i.font.color, QColor(Qt::black));
            } else if (i.type == report::PageItem::Line) {
                QCOMPARE(i.penColor, cor);
                ++linhas;
            }
        }
    // The counts show that many elements were checked, not a nearly empty page.
    QVERIFY(textos > 50);
    QVERIFY(linhas >= 5);
}

void TstPedidos::enderecoEntrega_data() {
    QTest::addColumn<int>("codigo");
    QTest::addColumn<QString>("endereco");
    // Client 1's address and complement are joined with " - "; client 2 has no complement and
    // keeps only the street.
    QTest::newRow("com complemento") << 1 << "Rua A, 5 - Fundos";
    QTest::newRow("sem complemento") << 2 << "Av. B, 9";
}

// The delivery address of the stub, and an order without items still
// prints its header and stub.
void TstPedidos::enderecoEntrega() {
    QFETCH(int, codigo);
    QFETCH(QString, endereco);
    SessaoTeste s;
    dados(s);
    copiarModelo(s);
    TFrmPedido f;
    QVERIFY(SessaoTeste::mostrar(&f));
    QVERIFY(pedido()->Locate("PED_CODIGO", codigo));
    Visor v;
    SessaoTeste::clicar(&f, "SpeedButton3");
    QCOMPARE(v.vezes, 1);
    // The composed delivery address is a field of the form's query, and the stub prints it after
    // "ENDEREÇO: ".
    QCOMPARE(f.Q_Pedido->FieldByName("ENDEREÇOENTREGACOMPLETO")->AsString(), endereco);
    const QString texto = v.linhas().join('\n');
    QVERIFY(texto.contains(QStringLiteral("ENDEREÇO: ") + endereco));
    QVERIFY(texto.contains(f.Q_Pedido->FieldByName("CLI_NOME")->AsString()));
}

void TstPedidos::imprimirRecusado_data() {
    QTest::addColumn<bool>("semPedido");
    QTest::addColumn<bool>("comModelo");
    QTest::addColumn<bool>("pasta");  // a folder where the template should be
    QTest::addColumn<QString>("mensagem");
    // A missing template and a folder named like the template give the same message; with no order
    // the check reports an empty report.
    QTest::newRow("sem modelo") << false << false << false << kSemModelo;
    QTest::newRow("pasta com o nome do modelo") << false << false << true << kSemModelo;
    QTest::newRow("sem pedido") << true << true << false << kNaoHa;
}

// Neither button prints anything then; the file button asks for no file.
void TstPedidos::imprimirRecusado() {
    QFETCH(bool, semPedido);
    QFETCH(bool, comModelo);
    QFETCH(bool, pasta);
    QFETCH(QString, mensagem);
    SessaoTeste s;
    dados(s, !semPedido);
    if (comModelo)
        copiarModelo(s);
    if (pasta)
        QVERIFY(QDir().mkpath(TFrmPedido::ArquivoModelo()));
    TFrmPedido f;
    QVERIFY(SessaoTeste::mostrar(&f));
    Visor v;
    // Print preview, text file and PDF each must refuse with one message and open no file dialog.
    for (const char* botao : {"SpeedButton3", "SpeedButton5", "SpeedButton6"}) {
        s.roteiro->limpar();
        SessaoTeste::clicar(&f, botao);
        QCOMPARE(s.roteiro->textos(), QStringList{mensagem});
        QVERIFY(s.roteiro->dialogos().isEmpty());
    }
    // No refusal may reach the preview.
    QCOMPARE(v.vezes, 0);
}

// The settings screen open with the company being typed: the printed
// order and the text file carry the stored company; once saved, the new one.
void TstPedidos::empresaEmEdicaoNaoImprime() {
    SessaoTeste s;
    dados(s);
    copiarModelo(s);
    TFrmConfiguracao config;
    // Leaves the company being typed in the settings form, still in editing, with a new name and
    // phone.
    QVERIFY(DigitarEmpresa(config, {{config.DBEdit10, "Razao Digitada"}, {config.DBEdit8, "11 7777-0000"}}));
    TFrmPedido f;
    QVERIFY(SessaoTeste::mostrar(&f));
    Visor v;
    SessaoTeste::clicar(&f, "SpeedButton3");
    const QString arquivo = s.db.folder() + "/pedido.txt";
    // Answers the save-file dialog that SpeedButton5 opens.
    s.roteiro->responderArquivo(arquivo);
    SessaoTeste::clicar(&f, "SpeedButton5");
    QVERIFY2(s.roteiro->mensagens().isEmpty(), qPrintable(s.roteiro->textos().join("|")));
    const QString texto = v.linhas().join('\n');
    QFile file(arquivo);
    QVERIFY(file.open(QIODevice::ReadOnly));
    // The text file is read as Latin-1 bytes; the phone numbers checked are plain ASCII.
    const QString txt = QString::fromLatin1(file.readAll());
    // Both the preview and the text file carry the stored phone and not the typed one.
    for (const QString& t : {texto, txt}) {
        QVERIFY(t.contains("81 3333-0000"));
        QVERIFY(!t.contains("11 7777-0000"));
    }
    // What is being typed is still there, in editing.
    QCOMPARE(DMBanco->TB_Empresa->GetState(), dataset::State::Edit);
    QCOMPARE(config.DBEdit8->text(), QStringLiteral("11 7777-0000"));

    // SpeedButton1 of the settings form saves the company, returning its dataset to browsing.
    QTest::mouseClick(config.SpeedButton1, Qt::LeftButton);
    QCOMPARE(DMBanco->TB_Empresa->GetState(), dataset::State::Browse);
    SessaoTeste::clicar(&f, "SpeedButton3");
    // The second preview replaces the pages, so the new name and phone come from this print.
    QCOMPARE(v.vezes, 2);
    const QString depois = v.linhas().join('\n');
    QVERIFY(depois.contains("11 7777-0000"));
    QVERIFY(depois.contains("Razao Digitada - Clip"));
}

void TstPedidos::novoPedidoNoLimite_data() {
    QTest::addColumn<QString>("preparo");
    QTest::addColumn<int>("codigo");
    QTest::addColumn<QString>("mensagem");
    // A generator at 2147483646 yields 2147483647, the largest int, which is still a valid code.
    QTest::newRow("último código") << "set generator GEN_PEDIDO to 2147483646" << 2147483647 << QString();
    // At 2147483647 the next value, 2147483648, does not fit an int, so no code is given.
    QTest::newRow("gerador além do último código")
        << "set generator GEN_PEDIDO to 2147483647" << 0
        << "O gerador GEN_PEDIDO chegou a 2147483648, além do maior código possível (2147483647): "
           "não há código para o novo registro.";
    // With order 2's number at the largest int, the largest number plus 1 cannot be formed.
    QTest::newRow("último número usado")
        << "update TB_PEDIDO set PED_NUMERO = 2147483647 where PED_CODIGO = 2" << 0
        << "O maior número de pedido possível (2147483647) já foi usado: não há número para o novo pedido.";
}

// A generator past the largest integer key, or an order number that cannot
// grow, gives a message and no order; never a key that wrapped round.
void TstPedidos::novoPedidoNoLimite() {
    QFETCH(QString, preparo);
    QFETCH(int, codigo);
    QFETCH(QString, mensagem);
    SessaoTeste s;
    dados(s);
    s.db.exec(preparo);
    TFrmPedido f;
    QVERIFY(SessaoTeste::mostrar(&f));
    SessaoTeste::clicar(&f, "SBNovo");
    if (codigo) {
        QVERIFY2(s.roteiro->mensagens().isEmpty(), qPrintable(s.roteiro->textos().join("|")));
        QCOMPARE(pedido()->FieldByName("PED_CODIGO")->AsInteger(), codigo);
        SessaoTeste::clicar(&f, "SBSalvar");
        // The saved number is 42, one past the largest seeded number, 41.
        QCOMPARE(s.db.count("TB_PEDIDO", QString("PED_CODIGO = %1 and PED_NUMERO = 42").arg(codigo)), 1);
    } else {
        QCOMPARE(s.roteiro->textos(), QStringList{mensagem});
        SessaoTeste::clicar(&f, "SBCancelar");
        QCOMPARE(pedido()->GetState(), dataset::State::Browse);
    }
    // Only the valid case adds a row, and no code ever wrapped to zero or below.
    QCOMPARE(s.db.count("TB_PEDIDO"), codigo ? 3 : 2);
    QCOMPARE(s.db.count("TB_PEDIDO", "PED_CODIGO <= 0"), 0);
}

void TstPedidos::gerarArquivo_data() {
    QTest::addColumn<bool>("escolhido");
    QTest::newRow("arquivo escolhido") << true;
    QTest::newRow("dialogo cancelado") << false;
}

// The text device writes the built-in layout into the chosen file; the
// order being edited is not saved first.
void TstPedidos::gerarArquivo() {
    QFETCH(bool, escolhido);
    SessaoTeste s;
    dados(s);
    copiarModelo(s);
    TFrmPedido f;
    QVERIFY(SessaoTeste::mostrar(&f));
    // Red ink is set while a built-in layout writes the text file.
    f.EdColor->setColor(Qt::red);
    SessaoTeste::clicar(&f, "SBAlterar");
    pedido()->FieldByName("PED_NOMESOLICITANTE")->SetAsString("Outro");
    // The chosen file name contains a space.
    const QString arquivo = s.db.folder() + "/pedido 5.txt";
    if (escolhido)
        s.roteiro->responderArquivo(arquivo);
    SessaoTeste::clicar(&f, "SpeedButton5");
    QVERIFY2(s.roteiro->mensagens().isEmpty(), qPrintable(s.roteiro->textos().join("|")));
    QCOMPARE(s.roteiro->dialogos().size(), 1);
    QCOMPARE(s.roteiro->dialogos()[0].tipo, msg::DialogoArquivo::Tipo::Salvar);
    // Unlike printing, the text button leaves the order in editing and saves nothing.
    QCOMPARE(pedido()->GetState(), dataset::State::Edit);
    QCOMPARE(s.db.count("TB_PEDIDO", "PED_NOMESOLICITANTE = 'Outro'"), 0);
    QCOMPARE(QFile::exists(arquivo), escolhido);
    if (!escolhido)
        return;
    QFile file(arquivo);
    QVERIFY(file.open(QIODevice::ReadOnly));
    const QByteArray bytes = file.readAll();
    // PEDIDO_TXT names a file that receives a copy of the output for inspection.
    if (qEnvironmentVariableIsSet("PEDIDO_TXT")) {
        QFile copia(qEnvironmentVariable("PEDIDO_TXT"));
        if (copia.open(QIODevice::WriteOnly)) copia.write(bytes);
    }
    // Lines end with carriage return and line feed.
    QVERIFY(bytes.contains("\r\n"));
    QVERIFY(QRegularExpression("Pedido de Venda   N\\x{BA} +5\\r\\n")
                .match(QString::fromLatin1(bytes))
                .hasMatch());  // Windows-1252
    // The literal is split because a hex escape takes every hex digit that follows; "\xE7amentos"
    // would swallow the "a".
    QVERIFY(bytes.contains("Lan\xE7" "amentos"));
    QVERIFY(bytes.contains("Davi"));
    const qsizetype p1 = bytes.indexOf("Primeiro"), p2 = bytes.indexOf("Segundo"), p3 = bytes.indexOf("Terceiro");
    QVERIFY(p1 > 0 && p1 < p2 && p2 < p3);
    QVERIFY(bytes.contains("Rua A, 5 - Fundos"));
}

void TstPedidos::salvarPdf_data() {
    QTest::addColumn<QString>("resposta");  // typed in the dialog; empty: cancelled
    QTest::addColumn<QString>("gravado");
    QTest::newRow("nome com .pdf") << "pedido 5.pdf" << "pedido 5.pdf";
    QTest::newRow("sem extensão") << "pedido 5" << "pedido 5.pdf";
    QTest::newRow("diálogo cancelado") << "" << "";
}

// "Salvar PDF" saves an order being edited first, as printing does, and
// writes the template's layout of the order and its items into the file.
void TstPedidos::salvarPdf() {
    QFETCH(QString, resposta);
    QFETCH(QString, gravado);
    // Reading the PDF's text needs the external pdftotext tool; without it the test is skipped.
    if (!TemPdftotext())
        QSKIP("pdftotext not found: install poppler-utils");
    SessaoTeste s;
    dados(s);
    copiarModelo(s);
    TFrmPedido f;
    QVERIFY(SessaoTeste::mostrar(&f));
    SessaoTeste::clicar(&f, "SBAlterar");
    pedido()->FieldByName("PED_NOMESOLICITANTE")->SetAsString("Davi Souza");
    // An empty answer queues nothing, so the save dialog counts as cancelled.
    if (!resposta.isEmpty())
        s.roteiro->responderArquivo(s.db.folder() + "/" + resposta);
    SessaoTeste::clicar(&f, "SpeedButton6");
    QVERIFY2(s.roteiro->mensagens().isEmpty(), qPrintable(s.roteiro->textos().join("|")));
    QCOMPARE(s.roteiro->dialogos().size(), 1);
    // The dialog suggests a file name built from order number 5.
    QVERIFY(s.roteiro->dialogos()[0].pasta.endsWith("/Pedido5.pdf"));
    // The edit is saved before the dialog opens, even when the dialog is then cancelled.
    QCOMPARE(pedido()->GetState(), dataset::State::Browse);
    QCOMPARE(s.db.count("TB_PEDIDO", "PED_NOMESOLICITANTE = 'Davi Souza'"), 1);
    // The filter also matches a file named exactly "pedido 5", so a missing ".pdf" extension would
    // be caught; a name typed without it gets ".pdf" added.
    const QStringList pdfs = QDir(s.db.folder()).entryList({"*.pdf", "pedido 5"}, QDir::Files);
    QCOMPARE(pdfs, gravado.isEmpty() ? QStringList() : QStringList{gravado});
    if (gravado.isEmpty())
        return;
    const QString texto = TextoDoPdf(s.db.folder() + "/" + gravado);
    for (const char* esperado : {"CLIPAGEM LTDA - Clip", "Davi Souza", "ACME", "Boleto", "PRODUÇÃO:", "Destacar:"})
        QVERIFY2(texto.contains(QString::fromUtf8(esperado)), esperado);
    // Whitespace between title and number may vary in the text taken from the PDF.
    QVERIFY(texto.contains(QRegularExpression("Pedido de Venda\\s+Nº 5")));
    const qsizetype p1 = texto.indexOf("Primeiro"), p2 = texto.indexOf("Segundo"), p3 = texto.indexOf("Terceiro");
    QVERIFY(p1 > 0 && p1 < p2 && p2 < p3);
}

// The template prints what the built-in layout prints.
void TstPedidos::modeloSegueLayoutInterno() {
    SessaoTeste s;
    dados(s);
    copiarModelo(s);
    TFrmPedido f;
    QVERIFY(SessaoTeste::mostrar(&f));
    Visor v;
    SessaoTeste::clicar(&f, "SpeedButton3");
    QCOMPARE(v.vezes, 1);
    report::PageCollector interno;
    // Runs the form's built-in layout straight into a collector, without the preview hook.
    f.RPArquivo.run(interno);
    QCOMPARE(v.paginas.size(), interno.pages.size());
    // Pages are compared one by one on their text lines, so both the page count and the content
    // must match.
    for (int i = 0; i < v.paginas.size(); ++i)
        QCOMPARE(v.paginas[i].textLines(), interno.pages[i].textLines());
}

// QTEST_MAIN supplies main, which creates the application and runs every test slot; the moc
// include is needed because Q_OBJECT is declared in this source file.
QTEST_MAIN(TstPedidos)
#include "tst_pedidos.moc"
