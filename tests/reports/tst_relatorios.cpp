/*
 * Tests the reports screen TFrmRelatorios against a session database that init fills with clients,
 * stations, programmes, employees, entries and orders. Each test opens the screen at one page
 * through abrir, sets its boxes, presses Imprimir or Salvar PDF, then checks the SQL lines the
 * page built, the rows its query returned, the messages in msg::Roteiro and the pages Visor
 * captured. Visor replaces TFrmRelatorios::Visualizar, so a print renders into memory instead of
 * showing a preview. cleanup destroys the screen before the Visor, the Roteiro and the session.
 */
#include "EmpresaDigitada.h"
#include "Sessao.h"
#include "TextoPdf.h"

#include "app/U_DMBanco.h"
#include "common/Mensagens.h"
#include "platform/data/TableDataset.h"
#include "platform/data/widgets/DBControls.h"
#include "platform/data/Field.h"
#include "platform/data/Query.h"
#include "platform/report/Page.h"
#include "platform/report/PainterOutput.h"
#include "platform/widgets/ColorEdit.h"
#include "screens/base/U_FormBase.h"
#include "screens/reports/U_Relatorios.h"

#include <QAbstractButton>
#include <QBuffer>
#include <QComboBox>
#include <QDate>
#include <QDir>
#include <QFileInfo>
#include <QFrame>
#include <QGroupBox>
#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QPrintPreviewDialog>
#include <QPrintPreviewWidget>
#include <QTabBar>
#include <QTabWidget>
#include <QTest>
#include <QToolButton>

namespace {

// The message expected whenever a print finds no rows; in that case Visualizar is never called.
const QString kNaoHa = QStringLiteral("Não há nenhum item no relatório!");

// Pages a print would have shown in the preview.
struct Visor {
    int vezes = 0;
    QVector<report::Page> paginas;
    QString nome;
    Visor() {
        // The lambda captures this, so it must be cleared before the Visor goes away.
        TFrmRelatorios::Visualizar = [this](const report::Report& r, QWidget*) {
            ++vezes;
            nome = r.name;
            report::PageCollector c;
            r.run(c);
            paginas = c.pages;
        };
    }
    // Clearing the hook means a later test never calls into a destroyed Visor.
    ~Visor() { TFrmRelatorios::Visualizar = nullptr; }
    // The text lines of all pages, page after page.
    QStringList linhas() const {
        QStringList l;
        for (const report::Page& p : paginas) l += p.textLines();
        return l;
    }
    // True when any line contains the text as a substring, e.g. "Período de: ..." inside a longer
    // line.
    bool contem(const QString& texto) const {
        for (const QString& l : linhas())
            if (l.contains(texto)) return true;
        return false;
    }
};

// The values of one column of a query as strings, for all rows. An inactive query, for example one
// the screen refused to open, gives an empty list. FetchAll comes first so BufferedCount covers
// every row, not just the ones already fetched.
QStringList coluna(dataset::Query* q, const char* campo) {
    QStringList r;
    if (!q->Active()) return r;
    q->FetchAll();
    const dataset::Field* f = q->FieldByName(QString::fromLatin1(campo));
    for (int i = 0; i < q->BufferedCount(); ++i) r << q->ValueAt(i, f).toString();
    return r;
}

// The items of a combo box in display order.
QStringList itens(const QComboBox* c) {
    QStringList r;
    for (int i = 0; i < c->count(); ++i) r << c->itemText(i);
    return r;
}

} // namespace

class TstRelatorios : public QObject {
    Q_OBJECT
private slots:
    void init();
    void cleanup();
    void tela();
    void listasDeEscolha();
    void clientes_data();
    void clientes();
    void emissoras_data();
    void emissoras();
    void lancamentos_data();
    void lancamentos();
    void pedidos_data();
    void pedidos();
    void periodoDeHoje();
    void dataInvalida_data();
    void dataInvalida();
    void linhasDoRelatorio();
    void empresaEmEdicao();
    void cor();
    void semModelo_data();
    void semModelo();
    void filtroPermaneceEntreImpressoes();
    void previa();
    void salvarPdf_data();
    void salvarPdf();
    void telaCabe_data();
    void telaCabe();

private:
    // Replaces any screen already open and, when a page is given, makes it current before show(),
    // so the lists of that page are the ones loaded.
    TFrmRelatorios* abrir(QWidget* pagina = nullptr);
    // Finds the page by object name; a wrong name stops the whole run through qFatal.
    TFrmRelatorios* abrir(const char* pagina);
    // Picks an item by exact, case-sensitive text; an empty text leaves the box untouched, so data
    // rows can skip a filter.
    void escolher(TCaixaLista* caixa, const QString& texto);
    // SpeedButton1 is the button titled "Imprimir" (checked in tela).
    void imprimir() { tela_->SpeedButton1->click(); }

    std::unique_ptr<SessaoRelatorios> s_;
    std::unique_ptr<msg::Roteiro> roteiro_;
    std::unique_ptr<Visor> visor_;
    std::unique_ptr<TFrmRelatorios> tela_;
};

// Every test starts from a new session and database; a failed session stops the test in init.
void TstRelatorios::init() {
    s_ = std::make_unique<SessaoRelatorios>();
    QVERIFY(s_->ok);
    roteiro_ = std::make_unique<msg::Roteiro>();
    visor_ = std::make_unique<Visor>();
    auto& db = s_->db;
    // Clients: codes 0 and below are never listed.
    db.exec("insert into TB_CLIENTES (CLI_CODIGO, CLI_NOME, CLI_CIDADE, CLI_ESTADO, CLI_FONE) values "
            "(0, 'Cliente Zero', 'Curitiba', 'PR', '0')");
    db.exec("insert into TB_CLIENTES (CLI_CODIGO, CLI_NOME, CLI_CIDADE, CLI_ESTADO) values "
            "(-3, 'Cliente Negativo', 'Curitiba', 'PR')");
    db.exec("insert into TB_CLIENTES (CLI_CODIGO, CLI_NOME, CLI_CIDADE, CLI_ESTADO, CLI_FONE) values "
            "(1, 'Alfa Ltda', 'Curitiba', 'PR', '(41) 1111-1111')");
    db.exec("insert into TB_CLIENTES (CLI_CODIGO, CLI_NOME, CLI_CIDADE, CLI_ESTADO) values (2, 'Beta SA', 'Londrina', 'PR')");
    // Single quotes are doubled inside SQL literals, so the name and city with an apostrophe are
    // stored with one.
    db.exec("insert into TB_CLIENTES (CLI_CODIGO, CLI_NOME, CLI_CIDADE, CLI_ESTADO) values "
            "(3, 'Gama d''Ouro', 'Olho d''Água', 'PB')");
    db.exec("insert into TB_CLIENTES (CLI_CODIGO, CLI_NOME, CLI_CIDADE, CLI_ESTADO) values (4, 'Delta', 'Santos', 'SP')");
    db.exec("insert into TB_CLIENTES (CLI_CODIGO, CLI_NOME, CLI_CIDADE, CLI_ESTADO) values (5, 'Épsilon', 'Campinas', 'SP')");
    // Stations.
    db.exec("insert into TB_EMISSORAS (EMI_CODIGO, EMI_NOME, EMI_CIDADE, EMI_UF, EMI_FONE) values "
            "(0, 'Emissora Zero', 'Curitiba', 'PR', '0')");
    db.exec("insert into TB_EMISSORAS (EMI_CODIGO, EMI_NOME, EMI_CIDADE, EMI_UF, EMI_FONE) values "
            "(1, 'Rádio Alfa', 'Curitiba', 'PR', '(41) 3030-3030')");
    db.exec("insert into TB_EMISSORAS (EMI_CODIGO, EMI_NOME, EMI_CIDADE, EMI_UF) values (2, 'TV Beta', 'Londrina', 'PR')");
    db.exec("insert into TB_EMISSORAS (EMI_CODIGO, EMI_NOME, EMI_CIDADE, EMI_UF) values "
            "(3, 'Rádio d''Oeste', 'Santos', 'SP')");
    db.exec("insert into TB_PROGRAMAS (PRG_CODIGO, PRG_NOME, EMI_CODIGO) values (10, 'Jornal', 1)");
    db.exec("insert into TB_PROGRAMAS (PRG_CODIGO, PRG_NOME, EMI_CODIGO) values (20, 'Esporte', 2)");
    db.exec("insert into TB_PROGRAMAS (PRG_CODIGO, PRG_NOME, EMI_CODIGO) values (30, 'Oeste Hoje', 3)");
    // Employees (one of them a profile, one with no kind) and sellers.
    db.exec("insert into TB_FUNCIONARIOS (FUN_CODIGO, FUN_NOME, FUN_TIPO) values (7, 'Ana', 0)");
    db.exec("insert into TB_FUNCIONARIOS (FUN_CODIGO, FUN_NOME, FUN_TIPO) values (8, 'Bruno', 0)");
    db.exec("insert into TB_FUNCIONARIOS (FUN_CODIGO, FUN_NOME, FUN_TIPO) values (9, 'Carlos', 0)");
    db.exec("insert into TB_FUNCIONARIOS (FUN_CODIGO, FUN_NOME, FUN_TIPO) values (20, 'Perfil Gerente', 1)");
    // Carlos has no seller row, which the "employee who is no seller" order case relies on.
    db.exec("insert into TB_VENDEDORES (VEN_CODIGO, FUN_CODIGO, VEN_COMISSAO) values (1, 7, 5)");
    db.exec("insert into TB_VENDEDORES (VEN_CODIGO, FUN_CODIGO, VEN_COMISSAO) values (2, 8, 5)");
    // Entries: E1 first day of the period, E3 last day, E4 and E5 outside,
    // E7 without employee.
    auto lan = [&](int c, const char* data, int emi, int prg, const char* fun, const char* assunto) {
        db.exec(QStringLiteral("insert into TB_LANCAMENTO (LAN_CODIGO, LAN_DATA, LAN_HORA, LAN_TEMPO, EMI_CODIGO, "
                               "PRG_CODIGO, FUN_CODIGO, LAN_ASSUNTO, LAN_CODLANCAMENTO) values (%1, '%2', '10:00:00', "
                               "'00:01:30', %3, %4, %5, '%6', 'E%1')")
                    .arg(c)
                    .arg(QString::fromLatin1(data))
                    .arg(emi)
                    .arg(prg)
                    .arg(QString::fromLatin1(fun), QString::fromUtf8(assunto)));
    };
    lan(1, "2008-03-05", 1, 10, "7", "Abertura da feira");
    lan(2, "2008-03-07", 2, 20, "8", "Final do campeonato");
    lan(3, "2008-03-10", 1, 10, "8", "Chuva no litoral");
    lan(4, "2008-03-04", 1, 10, "7", "Antes do período");
    lan(5, "2008-03-11", 2, 20, "7", "Depois do período");
    lan(6, "2008-03-06", 3, 30, "7", "Safra no oeste");
    lan(7, "2008-03-06", 1, 10, "null", "Sem funcionário");
    // Orders: P5 outside the period, P4 with nothing but its number.
    db.exec("insert into TB_MIDIAS (MID_CODIGO, MID_DESCRICAO) values (1, 'DVD')");
    db.exec("insert into TB_FORMAPAGAMENTO (FPG_CODIGO, FPG_DESCRICAO) values (1, 'Boleto')");
    db.exec("insert into TB_PRAZOS (PRA_CODIGO, FPG_CODIGO, PRA_DESCRICAO) values (1, 1, '30 dias')");
    // Inserts one order with number equal to its code. The paid flag and the status are pasted as
    // SQL text, so "null" and quoted strings go straight through.
    auto ped = [&](int n, const char* cli, const char* ven, const char* data, const char* pago, const char* status,
                   double valor) {
        db.exec(QStringLiteral("insert into TB_PEDIDO (PED_CODIGO, PED_NUMERO, CLI_CODIGO, VEN_CODIGO, MID_CODIGO, "
                               "FPG_CODIGO, PRA_CODIGO, PED_DATAENTREGA, PED_HORARIO, PED_PAGO, PED_STATUS, PED_VALOR) "
                               "values (%1, %1, %2, %3, 1, 1, 1, '%4', '15:00:00', %5, %6, %7)")
                    .arg(n)
                    .arg(QString::fromLatin1(cli), QString::fromLatin1(ven), QString::fromLatin1(data),
                         QString::fromLatin1(pago), QString::fromUtf8(status))
                    .arg(valor));
    };
    ped(1, "1", "1", "2008-03-05", "0", "'Em Andamento'", 100);
    // P2's paid flag is null, which the "A Receber" filter counts as unpaid.
    ped(2, "2", "2", "2008-03-10", "null", "'Realizado'", 250.5);
    ped(3, "3", "1", "2008-03-07", "1", "'Realizado'", 70);
    ped(5, "1", "2", "2008-03-11", "0", "'Realizado'", 40);
    // P4 has no client, seller, media, payment form or term; only the left outer joins in the
    // orders statement keep it in the list.
    db.exec("insert into TB_PEDIDO (PED_CODIGO, PED_NUMERO, PED_DATAENTREGA, PED_PAGO, PED_STATUS, PED_VALOR) values "
            "(4, 4, '2008-03-06', 0, 'Cancelado', 10)");
}

void TstRelatorios::cleanup() {
    // The screen goes first, then the Visor whose hook it calls, then the Roteiro and finally the
    // session it read from.
    tela_.reset();
    visor_.reset();
    roteiro_.reset();
    s_.reset();
}

TFrmRelatorios* TstRelatorios::abrir(QWidget* pagina) {
    tela_ = std::make_unique<TFrmRelatorios>();
    if (pagina) tela_->PageControl1->setCurrentWidget(pagina);
    tela_->show();
    return tela_.get();
}

TFrmRelatorios* TstRelatorios::abrir(const char* pagina) {
    tela_ = std::make_unique<TFrmRelatorios>();
    QWidget* p = tela_->findChild<QWidget*>(QString::fromLatin1(pagina));
    // qFatal aborts the run, so a wrong page name cannot pass silently.
    if (!p) qFatal("no page %s", pagina);
    tela_->PageControl1->setCurrentWidget(p);
    tela_->show();
    return tela_.get();
}

void TstRelatorios::escolher(TCaixaLista* caixa, const QString& texto) {
    // Skips the filter when the data row leaves it empty.
    if (texto.isEmpty()) return;
    const int i = caixa->findText(texto, Qt::MatchExactly | Qt::MatchCaseSensitive);
    // On failure the message lists every item of the box, to show what was offered instead.
    QVERIFY2(i >= 0, qPrintable(caixa->objectName() + ": " + texto + " not in " + itens(caixa).join('|')));
    // Escolher picks by index, going through the box's own code for a choice.
    caixa->Escolher(i);
}

void TstRelatorios::tela() {
    TFrmRelatorios* t = abrir("TabClientes");
    QCOMPARE(t->windowTitle(), QString("Relatório"));
    // The pages are switched only through abrir; the tab bar stays hidden.
    QVERIFY(!t->PageControl1->tabBar()->isVisible());
    QCOMPARE(t->PageControl1->count(), 4);
    QCOMPARE(t->SpeedButton1->text(), QString("Imprimir"));
    QCOMPARE(t->SpeedButton2->text(), QString("Fechar"));
    for (TRadioGroup* rg : {t->RGOrdenaCli, t->RGOrdenaEmi, t->RGOrdenaLan, t->RadioGroup1}) {
        QCOMPARE(rg->title(), QString("Ordenar por: "));
        QCOMPARE(rg->ItemIndex(), 0);
    }
    QCOMPARE(t->RGOrdenaLan->Items(), (QStringList{"Data", "Emissora", "Funcionário"}));
    QCOMPARE(t->RadioGroup1->Items(), (QStringList{"Data", "Cliente", "Vendedor"}));
    QCOMPARE(itens(t->DBStatus), (QStringList{"Em Andamento", "Realizado", "Cancelado"}));
    QCOMPARE(itens(t->DBSituacao), (QStringList{"Recebido", "A Receber"}));
    QCOMPARE(t->DBStatus->currentIndex(), -1);
    QCOMPARE(t->DBSituacao->currentIndex(), -1);
    QCOMPARE(t->EdColor->color(), QColor(Qt::black));
    // Fechar hides the screen and closes the lookup query of the page.
    t->SpeedButton2->click();
    QVERIFY(!t->isVisible());
    QVERIFY(!t->Q_EstadoCli->Active());
    // Esc closes it too.
    t = abrir("TabEmissoras");
    // Opening on the stations page opens that page's state query; Esc must close it as Fechar
    // does.
    QVERIFY(t->Q_EstadoEmi->Active());
    QTest::keyClick(t, Qt::Key_Escape);
    QVERIFY(!t->isVisible());
    QVERIFY(!t->Q_EstadoEmi->Active());
}

// The lists of the page showing are read when the screen is shown; a city
// list holds the cities of the current state.
void TstRelatorios::listasDeEscolha() {
    TFrmRelatorios* t = abrir("TabClientes");
    // Each state once, sorted; the clients with code 0 or below add no state of their own here.
    QCOMPARE(itens(t->dbEstadoCli), (QStringList{"PB", "PR", "SP"}));
    // Before a state is chosen the city list already holds the cities of the first state, PB.
    QCOMPARE(itens(t->DBCidadeCli), QStringList{"Olho d'Água"});  // of the first state
    QCOMPARE(t->dbEstadoCli->Texto(), QString());
    QVERIFY(!t->Q_Emissoras->Active());  // other pages' lists stay closed
    // Picking with the keyboard as a user does.
    t->dbEstadoCli->setFocus();
    // The first Down from an empty box picks the first item, and each change of state reloads the
    // city list.
    QTest::keyClick(t->dbEstadoCli, Qt::Key_Down);
    QCOMPARE(t->dbEstadoCli->Texto(), QString("PB"));
    QCOMPARE(itens(t->DBCidadeCli), QStringList{"Olho d'Água"});
    QTest::keyClick(t->dbEstadoCli, Qt::Key_Down);
    QCOMPARE(t->dbEstadoCli->Texto(), QString("PR"));
    QCOMPARE(itens(t->DBCidadeCli), (QStringList{"Curitiba", "Londrina"}));
    t->close();

    t = abrir("TabEmissoras");
    QCOMPARE(itens(t->dbEstadoEmi), (QStringList{"PR", "SP"}));
    QCOMPARE(itens(t->dbCidadeEmi), (QStringList{"Curitiba", "Londrina"}));
    escolher(t->dbEstadoEmi, "SP");
    QCOMPARE(itens(t->dbCidadeEmi), QStringList{"Santos"});
    t->close();

    t = abrir("TabLancamentos");
    // Unlike the report, the station list includes Emissora Zero, sorted by name.
    QCOMPARE(itens(t->dbEmissoras), (QStringList{"Emissora Zero", "Rádio Alfa", "Rádio d'Oeste", "TV Beta"}));
    QCOMPARE(itens(t->dbFuncionarios), (QStringList{"Ana", "Bruno", "Carlos"}));  // no profiles
    t->close();

    t = abrir("TabPedidos");
    // Seven: every client row, including those with code 0 and -3.
    QCOMPARE(itens(t->dbClientes).size(), 7);
    QCOMPARE(itens(t->dbVendedor), (QStringList{"Ana", "Bruno", "Carlos"}));  // every employee
}

void TstRelatorios::clientes_data() {
    QTest::addColumn<QString>("estado");
    QTest::addColumn<QString>("cidade");
    QTest::addColumn<QString>("outroEstado");  // picked after the city
    QTest::addColumn<int>("ordem");
    QTest::addColumn<QStringList>("filtros");
    QTest::addColumn<QStringList>("nomes");

    // Clients 0 and -3 are left out; with this sort Épsilon comes after Gama d'Ouro.
    QTest::newRow("all by name") << "" << "" << "" << 0 << QStringList{}
                                 << QStringList{"Alfa Ltda", "Beta SA", "Delta", "Gama d'Ouro", "Épsilon"};
    QTest::newRow("state") << "PR" << "" << "" << 0 << QStringList{"And Cli_Estado = 'PR'"}
                           << QStringList{"Alfa Ltda", "Beta SA"};
    QTest::newRow("state and city") << "PR" << "Londrina" << "" << 0
                                    << QStringList{"And Cli_Estado = 'PR'", "And Cli_Cidade = 'Londrina'"}
                                    << QStringList{"Beta SA"};
    // A city chosen without a state gives a city filter only, with the quote doubled in the SQL.
    QTest::newRow("city of the first state, quote doubled")
        << "" << "Olho d'Água" << "" << 0 << QStringList{"And Cli_Cidade = 'Olho d''Água'"} << QStringList{"Gama d'Ouro"};
    // Changing the state after the city keeps the city filter; no SP client lives in Curitiba, so
    // the print finds nothing.
    QTest::newRow("city, then another state") << "PR" << "Curitiba" << "SP" << 0
                                              << QStringList{"And Cli_Estado = 'SP'", "And Cli_Cidade = 'Curitiba'"}
                                              << QStringList{};
    // Cities in order: Campinas, Curitiba, Londrina, Olho d'Água, Santos.
    QTest::newRow("by city") << "" << "" << "" << 1 << QStringList{}
                             << QStringList{"Épsilon", "Alfa Ltda", "Beta SA", "Gama d'Ouro", "Delta"};
    // Sorted by state, the states are compared, since the order of names within one state is not
    // checked.
    QTest::newRow("by state") << "" << "" << "" << 2 << QStringList{} << QStringList{"PB", "PR", "PR", "SP", "SP"};
    QTest::newRow("state by city") << "SP" << "" << "" << 1 << QStringList{"And Cli_Estado = 'SP'"}
                                   << QStringList{"Épsilon", "Delta"};
}

void TstRelatorios::clientes() {
    QFETCH(QString, estado);
    QFETCH(QString, cidade);
    QFETCH(QString, outroEstado);
    QFETCH(int, ordem);
    QFETCH(QStringList, filtros);
    QFETCH(QStringList, nomes);
    TFrmRelatorios* t = abrir("TabClientes");
    // Order of picks: state, city, then the state picked afterwards.
    escolher(t->dbEstadoCli, estado);
    escolher(t->DBCidadeCli, cidade);
    escolher(t->dbEstadoCli, outroEstado);
    t->RGOrdenaCli->SetItemIndex(ordem);
    imprimir();
    const QString ordens[] = {"Order by Cli_Nome", "Order by Cli_Cidade", "Order by Cli_Estado"};
    // One line for the select, one per filter in the order the page adds them, and one for the
    // ordering picked by index.
    QCOMPARE(t->Q_RelClientes->SQL.Lines(),
             QStringList{"Select Cli_Nome, Cli_Cidade, Cli_Estado, Cli_Fone from Tb_Clientes Where Cli_Codigo > 0"} + filtros +
                 QStringList{ordens[ordem]});
    // No rows: the message, no call to Visualizar, and the screen stays open.
    if (nomes.isEmpty()) {
        QCOMPARE(roteiro_->textos(), QStringList{kNaoHa});
        QCOMPARE(visor_->vezes, 0);
        QVERIFY(t->isVisible());
        return;
    }
    QCOMPARE(roteiro_->textos(), QStringList{});
    QCOMPARE(coluna(t->Q_RelClientes, ordem == 2 ? "CLI_ESTADO" : "CLI_NOME"), nomes);
    QCOMPARE(visor_->vezes, 1);
    // Each listed name must appear on the captured pages, and the client with code 0 must not.
    for (const QString& n : coluna(t->Q_RelClientes, "CLI_NOME")) QVERIFY2(visor_->contem(n), qPrintable(n));
    QVERIFY(!visor_->contem("Cliente Zero"));
}

void TstRelatorios::emissoras_data() {
    QTest::addColumn<QString>("estado");
    QTest::addColumn<QString>("cidade");
    QTest::addColumn<int>("ordem");
    QTest::addColumn<QStringList>("filtros");
    QTest::addColumn<QStringList>("nomes");

    QTest::newRow("all by name") << "" << "" << 0 << QStringList{}
                                 << QStringList{"Rádio Alfa", "Rádio d'Oeste", "TV Beta"};
    QTest::newRow("state") << "SP" << "" << 0 << QStringList{"And Emi_UF = 'SP'"} << QStringList{"Rádio d'Oeste"};
    QTest::newRow("state and city") << "PR" << "Londrina" << 0
                                    << QStringList{"And Emi_UF = 'PR'", "And Emi_Cidade = 'Londrina'"}
                                    << QStringList{"TV Beta"};
    // Cities in order: Curitiba, Londrina, Santos.
    QTest::newRow("by city") << "" << "" << 1 << QStringList{} << QStringList{"Rádio Alfa", "TV Beta", "Rádio d'Oeste"};
    QTest::newRow("by state") << "" << "" << 2 << QStringList{} << QStringList{"PR", "PR", "SP"};
}

void TstRelatorios::emissoras() {
    QFETCH(QString, estado);
    QFETCH(QString, cidade);
    QFETCH(int, ordem);
    QFETCH(QStringList, filtros);
    QFETCH(QStringList, nomes);
    TFrmRelatorios* t = abrir("TabEmissoras");
    escolher(t->dbEstadoEmi, estado);
    escolher(t->dbCidadeEmi, cidade);
    t->RGOrdenaEmi->SetItemIndex(ordem);
    imprimir();
    const QString ordens[] = {"Order by Emi_Nome", "Order by Emi_Cidade", "Order by Emi_UF"};
    QCOMPARE(t->Q_RelEmissoras->SQL.Lines(),
             QStringList{"Select Emi_Nome, Emi_Cidade, Emi_UF, Emi_Fone from Tb_Emissoras Where Emi_Codigo > 0"} + filtros +
                 QStringList{ordens[ordem]});
    QCOMPARE(roteiro_->textos(), QStringList{});
    QCOMPARE(coluna(t->Q_RelEmissoras, ordem == 2 ? "EMI_UF" : "EMI_NOME"), nomes);
    QVERIFY(!visor_->contem("Emissora Zero"));
}

void TstRelatorios::lancamentos_data() {
    QTest::addColumn<QString>("emissora");
    QTest::addColumn<QString>("funcionario");
    QTest::addColumn<int>("ordem");
    QTest::addColumn<QStringList>("filtros");
    QTest::addColumn<QString>("campo");
    QTest::addColumn<QStringList>("valores");

    // 05/03 to 10/03: both ends listed, the entry without employee never.
    QTest::newRow("period by date") << "" << "" << 0 << QStringList{} << "LAN_CODLANCAMENTO"
                                    << QStringList{"E1", "E6", "E2", "E3"};
    // By station: E1 and E3 are on Rádio Alfa, E6 on Rádio d'Oeste, E2 on TV Beta.
    QTest::newRow("by station") << "" << "" << 1 << QStringList{} << "EMI_NOME"
                                << QStringList{"Rádio Alfa", "Rádio Alfa", "Rádio d'Oeste", "TV Beta"};
    QTest::newRow("by employee") << "" << "" << 2 << QStringList{} << "FUN_NOME"
                                 << QStringList{"Ana", "Ana", "Bruno", "Bruno"};
    QTest::newRow("station with a quote") << "Rádio d'Oeste" << "" << 0
                                          << QStringList{"And Emi.Emi_Nome = 'Rádio d''Oeste'"} << "LAN_CODLANCAMENTO"
                                          << QStringList{"E6"};
    QTest::newRow("station and employee") << "Rádio Alfa" << "Bruno" << 0
                                          << QStringList{"And Emi.Emi_Nome = 'Rádio Alfa'", "And Fun.Fun_Nome = 'Bruno'"}
                                          << "LAN_CODLANCAMENTO" << QStringList{"E3"};
    // Carlos has no entries, so the print finds nothing.
    QTest::newRow("nothing") << "" << "Carlos" << 0 << QStringList{"And Fun.Fun_Nome = 'Carlos'"} << "LAN_CODLANCAMENTO"
                             << QStringList{};
}

void TstRelatorios::lancamentos() {
    QFETCH(QString, emissora);
    QFETCH(QString, funcionario);
    QFETCH(int, ordem);
    QFETCH(QStringList, filtros);
    QFETCH(QString, campo);
    QFETCH(QStringList, valores);
    TFrmRelatorios* t = abrir("TabLancamentos");
    // Between is inclusive, so E1 on 05/03 and E3 on 10/03 are both listed while E4 and E5 fall
    // outside.
    t->MEDataInicio->setText("05/03/2008");
    t->MEDataFim->setText("10/03/2008");
    escolher(t->dbEmissoras, emissora);
    escolher(t->dbFuncionarios, funcionario);
    t->RGOrdenaLan->SetItemIndex(ordem);
    imprimir();
    const QString ordens[] = {"Order by Lan.Lan_Data", "Order by Emi.Emi_Nome", "Order by Fun.Fun_Nome"};
    // The employee join is an equality in the Where clause, so E7, whose employee is null, never
    // matches.
    QCOMPARE(t->Q_RelLancamentos->SQL.Lines(),
             QStringList({"Select Lan.Lan_Data, Lan.Lan_Hora, Lan.Lan_Assunto, Lan.Lan_Tempo, Lan.Lan_CodLancamento, "
                          "Emi.Emi_Nome, Prg.Prg_Nome, Fun.Fun_Nome",
                          "From TB_Lancamento Lan, TB_Emissoras Emi, TB_Programas Prg, TB_Funcionarios Fun",
                          "Where Lan.Emi_Codigo = Emi.Emi_Codigo and Lan.Prg_Codigo = Prg.Prg_Codigo and "
                          "Lan.Fun_Codigo = Fun.Fun_Codigo",
                          "And Lan.Lan_Data Between :DataInicial and :DataFinal"}) +
                 filtros + QStringList{ordens[ordem]});
    // Typed dd/MM/yyyy dates become midnight date-times in the parameters.
    QCOMPARE(t->Q_RelLancamentos->ParamByName("DataInicial")->Value().toDateTime(), QDateTime(QDate(2008, 3, 5), QTime(0, 0)));
    QCOMPARE(t->Q_RelLancamentos->ParamByName("DataFinal")->Value().toDateTime(), QDateTime(QDate(2008, 3, 10), QTime(0, 0)));
    if (valores.isEmpty()) {
        QCOMPARE(roteiro_->textos(), QStringList{kNaoHa});
        QCOMPARE(visor_->vezes, 0);
        return;
    }
    QCOMPARE(roteiro_->textos(), QStringList{});
    QCOMPARE(coluna(t->Q_RelLancamentos, qPrintable(campo)), valores);
    // The query also returns the period as columns, read from its first row.
    QCOMPARE(coluna(t->Q_RelLancamentos, "DATA_INICIO").value(0), QString("05/03/2008"));
    QCOMPARE(coluna(t->Q_RelLancamentos, "DATA_FIM").value(0), QString("10/03/2008"));
    QVERIFY(visor_->contem("Período de: 05/03/2008 a 10/03/2008"));
}

void TstRelatorios::pedidos_data() {
    QTest::addColumn<QString>("cliente");
    QTest::addColumn<QString>("vendedor");
    QTest::addColumn<int>("status");
    QTest::addColumn<int>("situacao");
    QTest::addColumn<int>("ordem");
    QTest::addColumn<QStringList>("filtros");
    QTest::addColumn<QList<int>>("numeros");

    // A null paid flag counts as unpaid.
    const QString aReceber = "And (Ped.Ped_Pago <> 1 or Ped.Ped_pago is null)";
    const QString recebido = "And Ped.Ped_Pago = 1";
    // With no situation chosen the unpaid filter still applies. In the period P1, P2, P3 and P4
    // fall; P3 is paid, so by delivery date P1 (05/03), P4 (06/03) and P2 (10/03) remain.
    QTest::newRow("nothing chosen: unpaid") << "" << "" << -1 << -1 << 0 << QStringList{aReceber} << QList<int>{1, 4, 2};
    QTest::newRow("A Receber") << "" << "" << -1 << 1 << 0 << QStringList{aReceber} << QList<int>{1, 4, 2};
    QTest::newRow("Recebido") << "" << "" << -1 << 0 << 0 << QStringList{recebido} << QList<int>{3};
    QTest::newRow("status") << "" << "" << 1 << -1 << 0
                            << QStringList{"And Ped.Ped_Status = 'Realizado'", aReceber} << QList<int>{2};
    QTest::newRow("status received") << "" << "" << 1 << 0 << 0
                                     << QStringList{"And Ped.Ped_Status = 'Realizado'", recebido} << QList<int>{3};
    // Index 0 of the status box is "Em Andamento".
    QTest::newRow("status filling the column") << "" << "" << 0 << -1 << 0
                                               << QStringList{"And Ped.Ped_Status = 'Em Andamento'", aReceber}
                                               << QList<int>{1};
    QTest::newRow("client with a quote") << "Gama d'Ouro" << "" << -1 << 0 << 0
                                         << QStringList{"And Cli.Cli_Nome = 'Gama d''Ouro'", recebido} << QList<int>{3};
    QTest::newRow("seller") << "" << "Bruno" << -1 << -1 << 0 << QStringList{"And Ven.Fun_Nome = 'Bruno'", aReceber}
                            << QList<int>{2};
    // Carlos is an employee but no seller, so no order matches.
    QTest::newRow("employee who is no seller") << "" << "Carlos" << -1 << -1 << 0
                                               << QStringList{"And Ven.Fun_Nome = 'Carlos'", aReceber} << QList<int>{};
    // P4 has no client or seller, and its empty name sorts before Alfa and Ana, so it comes first
    // in both orderings.
    QTest::newRow("by client") << "" << "" << -1 << -1 << 1 << QStringList{aReceber} << QList<int>{4, 1, 2};
    QTest::newRow("by seller") << "" << "" << -1 << -1 << 2 << QStringList{aReceber} << QList<int>{4, 1, 2};
}

void TstRelatorios::pedidos() {
    QFETCH(QString, cliente);
    QFETCH(QString, vendedor);
    QFETCH(int, status);
    QFETCH(int, situacao);
    QFETCH(int, ordem);
    QFETCH(QStringList, filtros);
    QFETCH(QList<int>, numeros);
    TFrmRelatorios* t = abrir("TabPedidos");
    t->MEDataInicioPed->setText("05/03/2008");
    t->MEDataFimPed->setText("10/03/2008");
    escolher(t->dbClientes, cliente);
    escolher(t->dbVendedor, vendedor);
    // Index -1 leaves the combo box empty, so no status or situation is chosen.
    t->DBStatus->setCurrentIndex(status);
    t->DBSituacao->setCurrentIndex(situacao);
    t->RadioGroup1->SetItemIndex(ordem);
    imprimir();
    const QString ordens[] = {"Order by Ped.Ped_DataEntrega", "Order by Cli.Cli_Nome", "Order by Ven.Fun_Nome"};
    QCOMPARE(t->Q_RelPedidos->SQL.Lines(),
             QStringList({"Select Ped.Ped_Numero, Ped.Ped_Status, Ped.Ped_Valor, Ped.Ped_DataEntrega, Ped.Ped_Horario, "
                          "Ped.Ped_Pago, Cli.Cli_Nome, Ven.Fun_Nome, Mid.Mid_Descricao, FPG.FPG_Descricao, "
                          "Pra.Pra_Descricao",
                          "From TB_Pedido Ped", "left outer join TB_Clientes Cli on Ped.Cli_Codigo = Cli.Cli_Codigo",
                          "left outer join V_Vendedores Ven on Ped.Ven_Codigo = Ven.Ven_Codigo",
                          "left outer join TB_Midias Mid on Ped.Mid_Codigo = Mid.Mid_Codigo",
                          "left outer join TB_FormaPagamento FPG on Ped.FPG_Codigo = FPG.FPG_Codigo",
                          "left outer join TB_Prazos Pra on Ped.Pra_Codigo = Pra.Pra_Codigo",
                          "Where Ped.Ped_DataEntrega Between :DataInicial and :DataFinal"}) +
                 filtros + QStringList{ordens[ordem]});
    if (numeros.isEmpty()) {
        QCOMPARE(roteiro_->textos(), QStringList{kNaoHa});
        QCOMPARE(visor_->vezes, 0);
        return;
    }
    QCOMPARE(roteiro_->textos(), QStringList{});
    QList<int> lidos;
    for (const QString& n : coluna(t->Q_RelPedidos, "PED_NUMERO")) lidos << n.toInt();
    QCOMPARE(lidos, numeros);
    QCOMPARE(visor_->vezes, 1);
}

// The period boxes open on today's date; a print covers that one day.
void TstRelatorios::periodoDeHoje() {
    const QDate hoje = QDate::currentDate();
    const QString texto = hoje.toString("dd/MM/yyyy");
    // One entry today and one yesterday; only today's must be listed.
    s_->db.exec(QStringLiteral("insert into TB_LANCAMENTO (LAN_CODIGO, LAN_DATA, EMI_CODIGO, PRG_CODIGO, FUN_CODIGO, "
                               "LAN_CODLANCAMENTO) values (50, '%1', 1, 10, 7, 'HOJE')")
                    .arg(hoje.toString(Qt::ISODate)));
    s_->db.exec(QStringLiteral("insert into TB_LANCAMENTO (LAN_CODIGO, LAN_DATA, EMI_CODIGO, PRG_CODIGO, FUN_CODIGO, "
                               "LAN_CODLANCAMENTO) values (51, '%1', 1, 10, 7, 'ONTEM')")
                    .arg(hoje.addDays(-1).toString(Qt::ISODate)));
    // An unpaid order delivered today, the only one in today's period.
    s_->db.exec(QStringLiteral("insert into TB_PEDIDO (PED_CODIGO, PED_NUMERO, PED_DATAENTREGA, PED_PAGO) values "
                               "(60, 60, '%1', 0)")
                    .arg(hoje.toString(Qt::ISODate)));
    TFrmRelatorios* t = abrir("TabLancamentos");
    QCOMPARE(t->MEDataInicio->text(), texto);
    QCOMPARE(t->MEDataFim->text(), texto);
    imprimir();
    QCOMPARE(coluna(t->Q_RelLancamentos, "LAN_CODLANCAMENTO"), QStringList{"HOJE"});
    t->close();

    t = abrir("TabPedidos");
    QCOMPARE(t->MEDataInicioPed->text(), texto);
    QCOMPARE(t->MEDataFimPed->text(), texto);
    imprimir();
    QCOMPARE(coluna(t->Q_RelPedidos, "PED_NUMERO"), QStringList{"60"});
    QCOMPARE(coluna(t->Q_RelPedidos, "DATAINICIO"), QStringList{texto});
    // Typing a period with the keyboard.
    t->MEDataInicioPed->setFocus();
    t->MEDataInicioPed->selectAll();
    // The mask adds the slashes, so eight digits give "01/03/2008".
    QTest::keyClicks(t->MEDataInicioPed, "01032008");
    QCOMPARE(t->MEDataInicioPed->text(), QString("01/03/2008"));
    imprimir();
    // From 01/03/2008 to today, every unpaid order: P1 (05/03), P4 (06/03), P2 (10/03), P5 (11/03)
    // and P60 (today), by delivery date.
    QCOMPARE(coluna(t->Q_RelPedidos, "PED_NUMERO"), (QStringList{"1", "4", "2", "5", "60"}));  // the unpaid ones
}

void TstRelatorios::dataInvalida_data() {
    QTest::addColumn<QString>("pagina");
    QTest::addColumn<QString>("inicio");
    QTest::addColumn<QString>("fim");
    QTest::newRow("entries, no such day") << "TabLancamentos" << "32/03/2008" << "10/03/2008";
    QTest::newRow("entries, end cleared") << "TabLancamentos" << "05/03/2008" << "";
    QTest::newRow("orders, no such month") << "TabPedidos" << "05/03/2008" << "05/13/2008";
    QTest::newRow("orders, half typed") << "TabPedidos" << "05/03" << "10/03/2008";
}

void TstRelatorios::dataInvalida() {
    QFETCH(QString, pagina);
    QFETCH(QString, inicio);
    QFETCH(QString, fim);
    TFrmRelatorios* t = abrir(qPrintable(pagina));
    const bool lan = pagina == "TabLancamentos";
    (lan ? t->MEDataInicio : t->MEDataInicioPed)->setText(inicio);
    (lan ? t->MEDataFim : t->MEDataFimPed)->setText(fim);
    imprimir();
    QCOMPARE(roteiro_->textos(), QStringList{"Informe uma data válida"});
    // The date check comes before the query is opened, so nothing runs and the screen stays open.
    QVERIFY(!(lan ? t->Q_RelLancamentos : t->Q_RelPedidos)->Active());
    QCOMPARE(visor_->vezes, 0);
    QVERIFY(t->isVisible());
}

// What the report receives: the rows of the list, the company header and
// the totals, on pages laid out by the template.
void TstRelatorios::linhasDoRelatorio() {
    TFrmRelatorios* t = abrir("TabPedidos");
    t->MEDataInicioPed->setText("05/03/2008");
    t->MEDataFimPed->setText("10/03/2008");
    imprimir();
    // The report is named as its page title.
    QCOMPARE(visor_->nome, QString("Relação de Pedidos"));
    QCOMPARE(visor_->paginas.size(), 1);
    QVERIFY(visor_->paginas[0].landscape);
    const QStringList l = visor_->linhas();
    QVERIFY2(l.contains("Relação de Pedidos"), qPrintable(l.join('\n')));
    QVERIFY(visor_->contem("Período de: 05/03/2008 a 10/03/2008"));
    QVERIFY(l.contains("Nº Data Horario Cliente Valor Vendedor Forma de Pagto. Prazo Mídia Status"));
    QVERIFY(l.contains("1 05/03/2008 15:00:00 Alfa Ltda $100,00 Ana Boleto 30 dias DVD Em Andamento"));
    QVERIFY(l.contains("2 10/03/2008 15:00:00 Beta SA $250,50 Bruno Boleto 30 dias DVD Realizado"));
    // With nothing joined the empty fields leave only number, date, value and status on the line.
    QVERIFY(l.contains("4 06/03/2008 $10,00 Cancelado"));  // nothing joined: empty names
    // Three rows, and their sum 100 + 250.50 + 10 = 360.50.
    QVERIFY(l.contains("Total Geral: 3"));
    QVERIFY(l.contains("Soma Geral: $360,50"));
    QVERIFY(l.contains("Zbvlo Clipping Página: 1"));
    t->close();

    // The lists with the company header.
    t = abrir("TabClientes");
    escolher(t->dbEstadoCli, "PR");
    imprimir();
    const QStringList c = visor_->linhas();
    QVERIFY2(c.contains("Zbvlo Monitoramento Ltda - Zbvlo"), qPrintable(c.join('\n')));
    QVERIFY(c.contains("Curitiba - PR"));
    QVERIFY(c.contains("Nome Cidade UF Telefone"));
    QVERIFY(c.contains("Alfa Ltda Curitiba PR (41) 1111-1111"));
    QVERIFY(c.contains("Beta SA Londrina PR"));
    QVERIFY(c.contains("Total Geral: 2"));
    t->close();

    t = abrir("TabLancamentos");
    t->MEDataInicio->setText("05/03/2008");
    t->MEDataFim->setText("05/03/2008");
    imprimir();
    QVERIFY2(visor_->linhas().contains("05/03/2008 10:00:00 00:01:30 Rádio Alfa Jornal Ana E1 Abertura da feira"),
             qPrintable(visor_->linhas().join('\n')));
    QVERIFY(visor_->contem("Relação de Lançamentos"));
}

// The settings screen open with the company being typed (not saved): the
// list prints the company as stored, no logo that is not saved either;
// once saved, the next print has the new values.
void TstRelatorios::empresaEmEdicao() {
    TFrmConfiguracao config;
    // The settings screen stays open with the company row in edit and the typed values not saved.
    QVERIFY(DigitarEmpresa(config, {{config.DBEdit10, "Razao Digitada"}, {config.DBEdit8, "(11) 9999-0000"}}));
    dataset::DataSet* emp = DMBanco->TB_Empresa;
    QImage logo(40, 30, QImage::Format_RGB32);
    logo.fill(Qt::darkBlue);
    QByteArray png;
    QBuffer b(&png);
    b.open(QIODevice::WriteOnly);
    logo.save(&b, "PNG");
    // The logo goes only into the row being edited, not saved.
    emp->FieldByName("EMP_PATHLOGO")->SetValue(png);
    // Counts picture items on the first captured page.
    auto figuras = [this] {
        int n = 0;
        for (const report::PageItem& i : visor_->paginas.value(0).items)
            if (i.type == report::PageItem::Picture) ++n;
        return n;
    };

    TFrmRelatorios* t = abrir("TabEmissoras");
    imprimir();
    QCOMPARE(roteiro_->textos(), QStringList());
    QVERIFY(visor_->contem("Zbvlo Monitoramento Ltda - Zbvlo"));
    // The phone as stored, not the typed one.
    QVERIFY(visor_->contem("(41) 3333-4444"));
    QVERIFY(!visor_->contem("(11) 9999-0000"));
    QVERIFY(!visor_->contem("Razao Digitada"));
    QCOMPARE(figuras(), 0);
    // Printing must neither post nor cancel the edit; the typed text is still in its box.
    QCOMPARE(emp->GetState(), dataset::State::Edit);
    QCOMPARE(config.DBEdit8->text(), QString("(11) 9999-0000"));

    // SpeedButton1 of the settings screen saves the row, returning it to Browse.
    QTest::mouseClick(config.SpeedButton1, Qt::LeftButton);
    QCOMPARE(emp->GetState(), dataset::State::Browse);
    imprimir();
    QVERIFY(visor_->contem("(11) 9999-0000"));
    QVERIFY(visor_->contem("Razao Digitada - Zbvlo"));
    // Once saved, the logo is printed as one picture.
    QCOMPARE(figuras(), 1);
    t->close();
}

// The chosen colour goes to every text label, data text, data memo and
// line; page numbers, dates and totals keep the template's colour.
void TstRelatorios::cor() {
    TFrmRelatorios* t = abrir("TabLancamentos");
    t->MEDataInicio->setText("05/03/2008");
    t->MEDataFim->setText("10/03/2008");
    imprimir();
    // With no colour chosen every text is black.
    for (const report::PageItem& i : visor_->paginas.value(0).items)
        if (i.type == report::PageItem::Text) QCOMPARE(i.font.color, QColor(Qt::black));
    t->close();

    // The colour box lies on the clients page.
    t = abrir("TabClientes");
    const QColor vermelho(200, 0, 0);
    // The chooser is replaced so choose() returns red without a dialog, and restored at once so
    // later code gets the normal dialog.
    widgets::setColorChooser([&](const QColor&, QWidget*) { return vermelho; });
    QVERIFY(t->EdColor->choose());
    widgets::setColorChooser({});
    imprimir();
    // Two, since the Visor counts both prints of this test.
    QCOMPARE(visor_->vezes, 2);
    int textos = 0, linhas = 0, outros = 0;
    for (const report::PageItem& i : visor_->paginas.value(0).items) {
        const auto k = i.source;
        if (i.type == report::PageItem::Text &&
            (k == report::ElementKind::Label || k == report::ElementKind::DBText || k == report::ElementKind::DBMemo)) {
            QCOMPARE(i.font.color, vermelho);
            ++textos;
        } else if (i.type == report::PageItem::Line) {
            QCOMPARE(i.penColor, vermelho);
            ++linhas;
        } else if (i.type == report::PageItem::Text) {
            QCOMPARE(i.font.color, QColor(Qt::black));  // print date, page number, total
            ++outros;
        }
    }
    QVERIFY(textos > 10);
    QVERIFY(linhas >= 2);
    // Exactly three texts come from neither a label nor a data field.
    QCOMPARE(outros, 3);
}

void TstRelatorios::semModelo_data() {
    QTest::addColumn<QString>("pagina");
    QTest::addColumn<QString>("modelo");
    QTest::addColumn<bool>("pasta");  // a folder where the file should be
    QTest::newRow("clients") << "TabClientes" << "RP_Clientes.rtm" << false;
    QTest::newRow("stations") << "TabEmissoras" << "RP_Emissoras.rtm" << false;
    QTest::newRow("entries") << "TabLancamentos" << "RP_Lancamentos.rtm" << false;
    QTest::newRow("orders") << "TabPedidos" << "RP_Pedidos.rtm" << false;
    QTest::newRow("a folder by that name") << "TabClientes" << "RP_Clientes.rtm" << true;
}

void TstRelatorios::semModelo() {
    QFETCH(QString, pagina);
    QFETCH(QString, modelo);
    QFETCH(bool, pasta);
    // remove must succeed, so the template existed before the test.
    QVERIFY(QFile::remove(s_->modelo(modelo)));
    // A folder with the template's name must not be taken for the template.
    if (pasta) QVERIFY(QDir().mkpath(s_->modelo(modelo)));
    TFrmRelatorios* t = abrir(qPrintable(pagina));
    // Both pairs of dates are set, so every page passes its date check and reaches the template
    // loading.
    t->MEDataInicio->setText("05/03/2008");
    t->MEDataFim->setText("10/03/2008");
    t->MEDataInicioPed->setText("05/03/2008");
    t->MEDataFimPed->setText("10/03/2008");
    imprimir();
    QCOMPARE(roteiro_->textos(), QStringList{"Arquivo de relatório não encontrado!"});
    // The message carries the application title.
    QCOMPARE(roteiro_->ultima().titulo, QString("Zbvlo Clipping"));
    QCOMPARE(visor_->vezes, 0);
    QVERIFY(t->isVisible());
}

// Each print rebuilds the statement from the filters as they stand; a value
// once picked stays.
void TstRelatorios::filtroPermaneceEntreImpressoes() {
    TFrmRelatorios* t = abrir("TabEmissoras");
    escolher(t->dbEstadoEmi, "PR");
    imprimir();
    QCOMPARE(coluna(t->Q_RelEmissoras, "EMI_NOME"), (QStringList{"Rádio Alfa", "TV Beta"}));
    // The second print keeps the state PR, adds Londrina and orders by city.
    t->RGOrdenaEmi->SetItemIndex(1);
    escolher(t->dbCidadeEmi, "Londrina");
    imprimir();
    QCOMPARE(coluna(t->Q_RelEmissoras, "EMI_NOME"), QStringList{"TV Beta"});
    // Four lines: select, state, city, ordering, so nothing from the first print is left in the
    // statement.
    QCOMPARE(t->Q_RelEmissoras->SQL.Lines().size(), 4);
    imprimir();
    // A third print with nothing changed lists the same single station.
    QCOMPARE(visor_->vezes, 3);
    QVERIFY(visor_->contem("TV Beta Londrina PR"));
    QVERIFY(!visor_->contem("Rádio Alfa"));
}

// The engine's preview, shown without a modal loop, lays out the list.
void TstRelatorios::previa() {
    int paginas = -1;
    // The preview dialog is shown without a modal loop; after a short wait the page count of its
    // widget is read and the dialog closed.
    TFrmRelatorios::Visualizar = [&](const report::Report& r, QWidget* pai) {
        auto d = report::previewDialog(r, pai);
        d->show();
        QTest::qWait(50);
        if (auto* w = d->findChild<QPrintPreviewWidget*>()) paginas = w->pageCount();
        d->close();
    };
    // Sixty more clients, codes 100 to 159, which with the five listed clients fill two pages.
    for (int i = 0; i < 60; ++i)
        s_->db.exec(QStringLiteral("insert into TB_CLIENTES (CLI_CODIGO, CLI_NOME, CLI_ESTADO) values (%1, 'Cliente %1', 'RS')")
                        .arg(100 + i));
    QVERIFY(abrir("TabClientes"));
    imprimir();
    // The count stays -1 if the hook never ran or the widget was not found.
    QCOMPARE(paginas, 2);
    paginas = -1;
    imprimir();  // a second print over a new pipeline
    QCOMPARE(paginas, 2);
    QCOMPARE(roteiro_->textos(), QStringList{});
}

void TstRelatorios::salvarPdf_data() {
    QTest::addColumn<QString>("pagina");
    QTest::addColumn<bool>("semLinhas");  // a period with no entries
    QTest::addColumn<QString>("resposta");  // typed in the dialog, under the folder
    QTest::addColumn<QString>("sugerido");
    QTest::addColumn<QString>("gravado");
    QTest::addColumn<QStringList>("presentes");
    QTest::addColumn<QString>("ausente");
    QTest::addColumn<QString>("mensagem");  // %1: the folder
    // The dialog offers the list's name and the answer is written as typed.
    QTest::newRow("clientes") << "TabClientes" << false << "clientes.pdf" << "Clientes.pdf" << "clientes.pdf"
                              << QStringList{"Alfa Ltda", "Beta SA", "Épsilon"} << "Cliente Zero" << "";
    // An answer without an extension is saved with ".pdf" added.
    QTest::newRow("emissoras, sem extensão") << "TabEmissoras" << false << "emissoras" << "Emissoras.pdf" << "emissoras.pdf"
                                             << QStringList{"Rádio Alfa", "TV Beta"} << "Emissora Zero" << "";
    QTest::newRow("lançamentos") << "TabLancamentos" << false << "lançamentos.pdf" << "Lançamentos.pdf" << "lançamentos.pdf"
                                 << QStringList{"Abertura da feira", "Chuva no litoral"} << "Antes do período" << "";
    QTest::newRow("pedidos") << "TabPedidos" << false << "pedidos.pdf" << "Pedidos.pdf" << "pedidos.pdf"
                             << QStringList{"Alfa Ltda", "Beta SA"} << "Gama" << "";
    // The dialog is shown, but a file under a missing folder fails with a message naming both.
    QTest::newRow("pasta inexistente")
        << "TabClientes" << false << "falta/clientes.pdf" << "Clientes.pdf" << "" << QStringList{} << ""
        << QString::fromUtf8("Não foi possível gravar o arquivo \"%1/falta/clientes.pdf\": a pasta \"%1/falta\" não existe.");
    // No rows means no dialog and no file, only the message.
    QTest::newRow("sem linhas") << "TabLancamentos" << true << "lancamentos.pdf" << "" << "" << QStringList{} << ""
                                << kNaoHa;
}

// "Salvar PDF" runs the list showing as "Imprimir" does and writes it to
// the file the dialog names, offered under the list's name.
void TstRelatorios::salvarPdf() {
    QFETCH(QString, pagina);
    QFETCH(bool, semLinhas);
    QFETCH(QString, resposta);
    QFETCH(QString, sugerido);
    QFETCH(QString, gravado);
    QFETCH(QStringList, presentes);
    QFETCH(QString, ausente);
    QFETCH(QString, mensagem);
    if (!TemPdftotext())
        QSKIP("pdftotext not found: install poppler-utils");
    TFrmRelatorios* t = abrir(qPrintable(pagina));
    // A period in 2000 holds no entries, giving the "sem linhas" case.
    const QString de = semLinhas ? "01/01/2000" : "05/03/2008", ate = semLinhas ? "02/01/2000" : "10/03/2008";
    t->MEDataInicio->setText(de);
    t->MEDataFim->setText(ate);
    t->MEDataInicioPed->setText(de);
    t->MEDataFimPed->setText(ate);
    const QString pasta = s_->db.folder();
    // The file dialog's answer is set before the click that opens it.
    roteiro_->responderArquivo(pasta + "/" + resposta);
    QCOMPARE(t->SpeedButton3->text(), QStringLiteral("Salvar PDF"));
    t->SpeedButton3->click();
    QCOMPARE(roteiro_->textos(), mensagem.isEmpty() ? QStringList() : QStringList{QString(mensagem).replace("%1", pasta)});
    // Saving does not go through Visualizar, and the screen stays open.
    QCOMPARE(visor_->vezes, 0);
    QVERIFY(t->isVisible());
    if (sugerido.isEmpty()) {
        QVERIFY(roteiro_->dialogos().isEmpty());
    } else {
        QCOMPARE(roteiro_->dialogos().size(), 1);
        // The dialog is offered a path ending in the list's name.
        QVERIFY(roteiro_->dialogos().first().pasta.endsWith("/" + sugerido));
    }
    // The file answer is listed along with *.pdf, so a file saved without the extension would show
    // up too.
    QCOMPARE(QDir(pasta).entryList({"*.pdf", resposta}, QDir::Files), gravado.isEmpty() ? QStringList() : QStringList{gravado});
    // A failed save must not create the missing folder.
    QVERIFY(!QFileInfo::exists(pasta + "/falta"));
    if (gravado.isEmpty())
        return;
    // TextoDoPdf is empty when the file is not a PDF, so every present text would then fail.
    const QString texto = TextoDoPdf(pasta + "/" + gravado);
    for (const QString& p : presentes)
        QVERIFY2(texto.contains(p), qPrintable(p));
    QVERIFY(!texto.contains(ausente));
}

void TstRelatorios::telaCabe_data() {
    QTest::addColumn<QString>("pagina");
    for (const char* p : {"TabClientes", "TabEmissoras", "TabLancamentos", "TabPedidos"})
        QTest::newRow(p) << QString::fromLatin1(p);
}

// Each page of the screen fits a 1366x768 desktop; every visible control
// lies inside its parent, no two controls of one parent overlap, and every
// caption, title and date box has the room its text needs.
void TstRelatorios::telaCabe() {
    QFETCH(QString, pagina);
    TFrmRelatorios* t = abrir(qPrintable(pagina));
    QVERIFY(QTest::qWaitForWindowExposed(t));
    // The window size includes no frame; both sides must fit the desktop.
    QVERIFY2(t->width() <= 1366 && t->height() <= 768,
             qPrintable(QString("%1x%2").arg(t->width()).arg(t->height())));

    auto nome = [](const QWidget* w) {
        return QString("%1 (%2)").arg(w->objectName(), QString::fromLatin1(w->metaObject()->className()));
    };
    // The controls a user sees; the inner parts of a combo box or a tab
    // widget are theirs to place.
    auto controle = [](QWidget* w) {
        QWidget* pai = w->parentWidget();
        // Children of a combo box or line edit belong to it and are not checked.
        if (qobject_cast<QComboBox*>(pai) || qobject_cast<QLineEdit*>(pai))
            return false;
        return qobject_cast<QLabel*>(w) || qobject_cast<QAbstractButton*>(w) || qobject_cast<QLineEdit*>(w) ||
               qobject_cast<QComboBox*>(w) || qobject_cast<QGroupBox*>(w) || qobject_cast<QFrame*>(w);
    };
    QStringList problemas;
    QList<QWidget*> vistos;
    for (QWidget* w : t->findChildren<QWidget*>()) {
        // isVisibleTo skips controls hidden on pages that are not showing.
        if (!w->isVisibleTo(t) || !controle(w))
            continue;
        QWidget* pai = w->parentWidget();
        // The child's geometry is in its parent's coordinates, compared with the parent's own
        // rect.
        if (!pai->rect().contains(w->geometry()))
            problemas << nome(w) + " sai de " + nome(pai);
        const QFontMetrics fm = w->fontMetrics();
        if (auto* l = qobject_cast<QLabel*>(w); l && !l->wordWrap() && l->width() < l->sizeHint().width())
            problemas << nome(w) + " corta \"" + l->text() + "\"";
        if (auto* b = qobject_cast<QAbstractButton*>(w); b && b->width() < b->sizeHint().width())
            problemas << nome(w) + " corta \"" + b->text() + "\"";
        // The title needs its text width plus a 16-pixel margin.
        if (auto* g = qobject_cast<QGroupBox*>(w); g && g->width() < fm.horizontalAdvance(g->title()) + 16)
            problemas << nome(w) + " corta o título \"" + g->title() + "\"";
        // A box with an input mask is a date box and must fit "00/00/0000" plus 8 pixels.
        if (auto* e = qobject_cast<QLineEdit*>(w);
            e && !e->inputMask().isEmpty() && e->width() < fm.horizontalAdvance(QStringLiteral("00/00/0000")) + 8)
            problemas << nome(w) + " estreita demais para uma data";
        // Only controls of the same parent are compared, each pair once, as vistos grows one
        // control per step.
        for (QWidget* o : vistos)
            if (o->parentWidget() == pai && o->geometry().intersects(w->geometry()))
                problemas << nome(w) + " sobre " + nome(o);
        vistos << w;
    }
    QVERIFY2(problemas.isEmpty(), qPrintable(problemas.join("; ")));
}

QTEST_MAIN(TstRelatorios)
#include "tst_relatorios.moc"
