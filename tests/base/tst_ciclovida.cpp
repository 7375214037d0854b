// Screens brought back and shared datasets reopened never lose what the
// user typed.
#include "support/SessaoTeste.h"

#include "app/U_Dm.h"
#include "platform/data/Query.h"
#include "platform/data/widgets/DBControls.h"
#include "platform/data/widgets/DBGrid.h"
#include "screens/agenda/U_CadLembretes.h"
#include "screens/base/U_Principal.h"
#include "screens/clipping/U_Informe.h"
#include "screens/clipping/U_Lancamentos.h"
#include "screens/clipping/U_PesquisaLancamento.h"
#include "screens/maintenance/U_Backup.h"
#include "screens/orders/U_Pedidos.h"
#include "screens/registers/U_FormaPagto.h"
#include "screens/registers/U_Prazos.h"

#include <QAction>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QPushButton>
#include <QTimer>
#include <QToolButton>

namespace {

// Checks that screens of the main window keep what the user typed when they are brought back, and
// that screens sharing a dataset ask before it is reopened. Each slot opens a SessaoTeste, builds
// a Janela (the main window shown with its shutdown hooks replaced), seeds rows with semeiar and
// drives screens through menu actions, tool buttons and the helpers caixaDe, digitar and
// telaAtiva. The answer to a question is primed on s.roteiro before the step that asks it, and the
// texts it showed are read back afterwards. Closed screens are freed only by
// SessaoTeste::liberarFechadas, so tests call it before they reopen a screen or check that one is
// gone.
struct Janela {
    Janela() {
        // Closing the main window then counts calls in encerrou instead of running the real
        // shutdown; fecharPrincipalPerguntaPorCadaTela expects 0 after Cancel and 1 otherwise.
        TFrmPrincipal::Encerrar = [this] { ++encerrou; };
        TFrmBackup::Encerrar = [] {};
        // Both hooks are set before the window exists, so any call made while it is built or shown
        // already reaches the replacements.
        w = std::make_unique<TFrmPrincipal>();
        w->resize(1366, 740);
        w->show();
        // The show step runs here, before any employee exists: no login.
        QTest::qWait(1);
    }
    ~Janela() {
        // The main dataset of every screen still in the MDI area is discarded first; this has to
        // run before w.reset(), after which the sub-windows are gone.
        for (QMdiSubWindow* sub : w->MDIArea->subWindowList())
            if (auto* tela = qobject_cast<TFrmBase*>(sub->widget()))
                if (dataset::DataSet* ds = tela->DataSetPrincipal())
                    ds->Discard();
        // Destroying the window destroys its sub-windows; screens closed earlier in the test are
        // then freed by liberarFechadas.
        w.reset();
        SessaoTeste::liberarFechadas();
    }
    std::unique_ptr<TFrmPrincipal> w;
    // Calls made to TFrmPrincipal::Encerrar since construction.
    int encerrou = 0;
};

template <class T>
T* filho(QObject* o, const char* nome) {
    // Searches every descendant of o by object name and returns null when none has it; callers use
    // the result directly, so the name must exist on the window.
    return o->findChild<T*>(QLatin1String(nome));
}

// The data-aware edit box of the field on a screen.
dataset::DBEdit* caixaDe(QWidget* tela, const QString& campo) {
    // Returns the first DBEdit whose field matches without regard to case, skipping read-only
    // boxes bound to the same field; null when none qualifies.
    for (auto* e : tela->findChildren<dataset::DBEdit*>())
        if (e->DataField().compare(campo, Qt::CaseInsensitive) == 0 && !e->isReadOnly())
            return e;
    return nullptr;
}

// Types over the box's text as the user would.
void digitar(QWidget* tela, const QString& campo, const QString& texto) {
    dataset::DBEdit* caixa = caixaDe(tela, campo);
    // On failure QVERIFY2 only returns from this helper; the calling test goes on to its next
    // line.
    QVERIFY2(caixa, qPrintable(campo));
    caixa->setFocus();
    // Selecting everything first makes the keys replace the box's text rather than add to it.
    caixa->selectAll();
    QTest::keyClicks(caixa, texto);
}

TFrmBaseFilha* telaAtiva(TFrmPrincipal* w) {
    QMdiSubWindow* sub = w->MDIArea->activeSubWindow();
    // Null when no sub-window is active or when its widget is not a TFrmBaseFilha.
    return sub ? qobject_cast<TFrmBaseFilha*>(sub->widget()) : nullptr;
}

// Seeds two stations, one program, one employee, two clients, two payment forms, two orders and
// three entries, all with explicit keys starting at 1.
void semeiar(testsupport::TempDatabase& db) {
    db.exec("insert into TB_EMISSORAS (EMI_CODIGO, EMI_NOME) values (1, 'RADIO UM')");
    db.exec("insert into TB_EMISSORAS (EMI_CODIGO, EMI_NOME) values (2, 'RADIO DOIS')");
    db.exec("insert into TB_PROGRAMAS (PRG_CODIGO, EMI_CODIGO, PRG_NOME) values (1, 1, 'JORNAL')");
    db.exec("insert into TB_FUNCIONARIOS (FUN_CODIGO, FUN_NOME, FUN_TIPO) values (1, 'ANA', 0)");
    db.exec("insert into TB_CLIENTES (CLI_CODIGO, CLI_NOME) values (1, 'CLIENTE UM')");
    db.exec("insert into TB_CLIENTES (CLI_CODIGO, CLI_NOME) values (2, 'CLIENTE DOIS')");
    db.exec("insert into TB_FORMAPAGAMENTO (FPG_CODIGO, FPG_DESCRICAO) values (1, 'BOLETO')");
    db.exec("insert into TB_FORMAPAGAMENTO (FPG_CODIGO, FPG_DESCRICAO) values (2, 'CHEQUE')");
    db.exec("insert into TB_PEDIDO (PED_CODIGO, PED_NUMERO, CLI_CODIGO) values (1, 1, 1)");
    db.exec("insert into TB_PEDIDO (PED_CODIGO, PED_NUMERO, CLI_CODIGO) values (2, 2, 2)");
    // Keys typed here come after the rows above.
    for (const char* g : {"GEN_EMISSORAS", "GEN_PROGRAMAS", "GEN_FUNCIONARIOS", "GEN_CLIENTES",
                          "GEN_FORMAPAGAMENTO", "GEN_PEDIDO", "GEN_LANCAMENTO", "GEN_MIDIAS", "GEN_AGENDA", "GEN_PRAZOS"})
        db.exec(QStringLiteral("set generator %1 to 100").arg(QLatin1String(g)));
    // %1 fills the code, the last digit of the day and the subject, so i = 2 gives code 2, day 02
    // and 'ASSUNTO 2'; the day stays valid only while i has one digit.
    for (int i = 1; i <= 3; ++i)
        db.exec(QStringLiteral("insert into TB_LANCAMENTO (LAN_CODIGO, LAN_DATA, LAN_HORA, LAN_TEMPO, EMI_CODIGO, "
                               "PRG_CODIGO, FUN_CODIGO, LAN_ASSUNTO, LAN_CHECKED) values (%1, '2026-12-0%1', "
                               "'09:00:00', '00:01:00', 1, 1, 1, 'ASSUNTO %1', '0')")
                    .arg(i));
}

} // namespace

// Every slot creates its own SessaoTeste and Janela as locals, so they are torn down in reverse
// order when it returns: the window first, then the session.
class TstCicloVida : public QObject {
    Q_OBJECT
private slots:
    void restaurarNaoRecarrega_data();
    void restaurarNaoRecarrega();
    void cancelarNuncaGrava_data();
    void cancelarNuncaGrava();
    void telaOcultaPelaPropriaTelaRecarrega();
    void pesquisaEInformeGuardamMarcasELinhas();
    void editarNaPesquisaPerguntaAntesDeFechar_data();
    void editarNaPesquisaPerguntaAntesDeFechar();
    void prazosReabremFormasDePagamento();
    void falhaAoAplicarPerguntaAoFechar();
    void itensDoPedidoPerguntamPeloPedidoEmEdicao_data();
    void itensDoPedidoPerguntamPeloPedidoEmEdicao();
    void lembretesAbertosNaoDuplicam();
    void fecharPrincipalPerguntaPorCadaTela_data();
    void fecharPrincipalPerguntaPorCadaTela();
};

// Nine screens each get a menu row, and the six that have a tool bar button also get a button row;
// five more rows then alter an existing record instead of adding one.
void TstCicloVida::restaurarNaoRecarrega_data() {
    QTest::addColumn<QString>("item");    // menu item
    QTest::addColumn<QString>("botao");   // tool bar button; empty: the menu brings it back
    QTest::addColumn<QString>("campo");   // typed into
    QTest::addColumn<bool>("alterar");    // edit the second row instead of a new record
    struct Tela { const char* nome; const char* item; const char* botao; const char* campo; };
    const Tela telas[] = {
        {"clientes", "Clientes1", "BClientes", "CLI_NOME"},
        {"funcionarios", "Funcionrios1", "BFuncionarios", "FUN_NOME"},
        {"emissoras", "Emissoras1", "BEmissoras", "EMI_NOME"},
        {"programas", "Programas1", "BProgramas", "PRG_NOME"},
        {"formas de pagamento", "FormadePagamento1", "", "FPG_DESCRICAO"},
        {"prazos", "Prazos1", "", "PRA_DESCRICAO"},
        {"midias", "Mdias1", "", "MID_DESCRICAO"},
        {"agenda", "AgendadeTelefones1", "BAgenda", "AGE_NOME"},
        {"lancamentos", "Lanamentos1", "BLancamentos", "LAN_CODLANCAMENTO"},
    };
    for (const Tela& t : telas) {
        QTest::addRow("%s, novo, pelo menu", t.nome) << t.item << QString() << t.campo << false;
        // An empty button name reads as false here, so a screen without a tool bar button gets
        // only the menu row.
        if (*t.botao)
            QTest::addRow("%s, novo, pela barra", t.nome) << t.item << t.botao << t.campo << false;
    }
    QTest::addRow("clientes, alterado, pela barra") << "Clientes1" << "BClientes" << "CLI_NOME" << true;
    QTest::addRow("emissoras, alterado, pelo menu") << "Emissoras1" << QString() << "EMI_NOME" << true;
    QTest::addRow("formas de pagamento, alterado") << "FormadePagamento1" << QString() << "FPG_DESCRICAO" << true;
    // A new order is written at once; its fields are then typed in an edit.
    QTest::addRow("pedidos, alterado, pelo menu") << "Pedidos1" << QString() << "PED_NOMESOLICITANTE" << true;
    QTest::addRow("pedidos, alterado, pela barra") << "Pedidos1" << "BPedidos" << "PED_NOMESOLICITANTE" << true;
}

// Types into a screen, minimizes it, brings it back through the same menu item or its tool bar
// button, and checks that nothing was reloaded: one sub-window, same state, same current row and
// same text, and the text still reaches the field.
void TstCicloVida::restaurarNaoRecarrega() {
    QFETCH(QString, item);
    QFETCH(QString, botao);
    QFETCH(QString, campo);
    QFETCH(bool, alterar);
    SessaoTeste s;
    QVERIFY(s.ok);
    Janela j;
    semeiar(s.db);
    filho<QAction>(j.w.get(), item.toLatin1())->trigger();
    TFrmBaseFilha* tela = telaAtiva(j.w.get());
    QVERIFY(tela);
    dataset::DataSet* ds = tela->DataSetEditado();
    QVERIFY(ds && ds->Active());
    // Alter first moves to the second row, so a reload that went back to the first row would show
    // up as a different RecNo.
    if (alterar) {
        tela->Pressionar(tela->SBProximo);
        tela->Pressionar(tela->SBAlterar);
    } else if (!ds->IsEditing()) {
        tela->Pressionar(tela->SBNovo);
    }
    // State and row are captured before typing, so the comparison after the restore covers the
    // whole edit.
    const auto estado = ds->GetState();
    QVERIFY(ds->IsEditing());
    const int linha = ds->RecNo();
    dataset::DBEdit* caixa = caixaDe(tela, campo);
    QVERIFY2(caixa, qPrintable(campo));
    caixa->setFocus();
    caixa->selectAll();
    QTest::keyClicks(caixa, "TEXTO");
    const QString digitado = caixa->text();
    QVERIFY(digitado.contains("TEXTO", Qt::CaseInsensitive));

    // The sub-window is minimized, not closed; triggering its menu item or button again must
    // restore this same sub-window.
    QMdiSubWindow* sub = j.w->MDIArea->activeSubWindow();
    sub->showMinimized();
    QVERIFY(sub->isMinimized());
    if (botao.isEmpty())
        filho<QAction>(j.w.get(), item.toLatin1())->trigger();
    else
        filho<QToolButton>(j.w.get(), botao.toLatin1())->click();

    // A second sub-window here would mean the action opened a new copy instead of restoring the
    // old one.
    QCOMPARE(j.w->MDIArea->subWindowList().size(), 1);
    QVERIFY(!sub->isMinimized());
    QCOMPARE(ds->GetState(), estado);
    QCOMPARE(caixa->text(), digitado);
    QCOMPARE(ds->RecNo(), linha);
    // UpdateRecord copies the box's text into the field, so the last check shows the edit still
    // reaches the dataset after the restore.
    ds->UpdateRecord();
    QCOMPARE(ds->FieldByName(campo)->AsString(), digitado);
    // No message box or question was raised anywhere in the round trip.
    QVERIFY(s.roteiro->mensagens().isEmpty());
}

// Eight registers times three modes give 24 rows; "vazio" presses New and types nothing, which
// leaves the required field empty.
void TstCicloVida::cancelarNuncaGrava_data() {
    QTest::addColumn<QString>("item");
    QTest::addColumn<QString>("campo");
    QTest::addColumn<QString>("tabela");
    QTest::addColumn<QString>("modo");  // "digitado", "vazio" (required field empty), "alterado"
    struct Tela { const char* nome; const char* item; const char* campo; const char* tabela; };
    const Tela telas[] = {
        {"clientes", "Clientes1", "CLI_NOME", "TB_CLIENTES"},
        {"funcionarios", "Funcionrios1", "FUN_NOME", "TB_FUNCIONARIOS"},
        {"emissoras", "Emissoras1", "EMI_NOME", "TB_EMISSORAS"},
        {"programas", "Programas1", "PRG_NOME", "TB_PROGRAMAS"},
        {"formas de pagamento", "FormadePagamento1", "FPG_DESCRICAO", "TB_FORMAPAGAMENTO"},
        {"prazos", "Prazos1", "PRA_DESCRICAO", "TB_PRAZOS"},
        {"midias", "Mdias1", "MID_DESCRICAO", "TB_MIDIAS"},
        {"agenda", "AgendadeTelefones1", "AGE_NOME", "TB_AGENDA"},
    };
    for (const Tela& t : telas)
        for (const char* modo : {"digitado", "vazio", "alterado"})
            QTest::addRow("%s, %s", t.nome, modo) << t.item << t.campo << t.tabela << modo;
}

void TstCicloVida::cancelarNuncaGrava() {
    // F4 on a new or altered record writes nothing and leaves the grid as
    // the database has it.
    QFETCH(QString, item);
    QFETCH(QString, campo);
    QFETCH(QString, tabela);
    QFETCH(QString, modo);
    SessaoTeste s;
    QVERIFY(s.ok);
    Janela j;
    semeiar(s.db);
    // Terms, media and agenda get two rows each here because semeiar does not seed them, and the
    // "alterado" mode needs an existing row to alter.
    s.db.exec("insert into TB_PRAZOS (PRA_CODIGO, FPG_CODIGO, PRA_DESCRICAO) values (1, 1, '30 DIAS')");
    s.db.exec("insert into TB_PRAZOS (PRA_CODIGO, FPG_CODIGO, PRA_DESCRICAO) values (2, 2, '60 DIAS')");
    s.db.exec("insert into TB_MIDIAS (MID_CODIGO, MID_DESCRICAO, MID_VALOR) values (1, 'CD', 10)");
    s.db.exec("insert into TB_MIDIAS (MID_CODIGO, MID_DESCRICAO, MID_VALOR) values (2, 'DVD', 20)");
    s.db.exec("insert into TB_AGENDA (AGE_CODIGO, AGE_NOME) values (1, 'CONTATO UM')");
    s.db.exec("insert into TB_AGENDA (AGE_CODIGO, AGE_NOME) values (2, 'CONTATO DOIS')");
    // LIST joins the column's values in sorted order with '|', so any insert into that column or
    // change to it yields a different string afterwards.
    const QString linhasAntes = s.db.scalar(QStringLiteral("select list(%1, '|') from (select %1 from %2 order by 1)")
                                                .arg(campo, tabela)).toString();
    filho<QAction>(j.w.get(), item.toLatin1())->trigger();
    TFrmBaseFilha* tela = telaAtiva(j.w.get());
    QVERIFY(tela);
    dataset::DataSet* ds = tela->DataSetEditado();
    auto* grade = tela->findChild<dataset::DBGrid*>();
    QVERIFY(grade);
    // Counted before editing; after F4 the grid must show exactly this many rows again.
    const int linhasNaGrade = grade->model()->rowCount();
    if (modo == "alterado") {
        tela->Pressionar(tela->SBAlterar);
        digitar(tela, campo, "ALTERADO");
    } else {
        tela->Pressionar(tela->SBNovo);
        if (modo == "digitado")
            digitar(tela, campo, "NOVO");
    }
    QVERIFY(ds->IsEditing());
    // F4 is sent to the edit box bound to the field, the way a keyboard user cancels from inside
    // it.
    QTest::keyClick(caixaDe(tela, campo), Qt::Key_F4);
    QCOMPARE(ds->GetState(), dataset::State::Browse);
    QVERIFY2(s.roteiro->mensagens().isEmpty(), qPrintable(s.roteiro->textos().join(" | ")));
    QCOMPARE(s.db.scalar(QStringLiteral("select list(%1, '|') from (select %1 from %2 order by 1)").arg(campo, tabela))
                 .toString(),
             linhasAntes);
    QCOMPARE(grade->model()->rowCount(), linhasNaGrade);
    // No cell in any row or column may still show the typed text.
    for (int i = 0; i < grade->model()->rowCount(); ++i)
        for (int c = 0; c < grade->model()->columnCount(); ++c)
            QVERIFY(!grade->model()->index(i, c).data().toString().contains(modo == "alterado" ? "ALTERADO" : "NOVO"));
    // Reopened, the register shows the same rows.
    tela->close();
    // The closed screen is freed first, so that the next trigger does not find the old instance.
    SessaoTeste::liberarFechadas();
    filho<QAction>(j.w.get(), item.toLatin1())->trigger();
    tela = telaAtiva(j.w.get());
    grade = tela->findChild<dataset::DBGrid*>();
    QCOMPARE(grade->model()->rowCount(), linhasNaGrade);
}

void TstCicloVida::telaOcultaPelaPropriaTelaRecarrega() {
    // A screen that hid itself reloads when shown again; a restore does not.
    SessaoTeste s;
    QVERIFY(s.ok);
    Janela j;
    semeiar(s.db);
    j.w->Clientes1->trigger();
    TFrmBaseFilha* tela = telaAtiva(j.w.get());
    dataset::DataSet* ds = tela->DataSetPrincipal();
    // The third client is written straight to the database, behind the open screen.
    s.db.exec("insert into TB_CLIENTES (CLI_CODIGO, CLI_NOME) values (3, 'CLIENTE TRES')");
    QMdiSubWindow* sub = j.w->MDIArea->activeSubWindow();
    sub->showMinimized();
    // Minimizing and restoring keep the two rows that were loaded when the screen opened.
    sub->showNormal();
    QCOMPARE(ds->RecordCount(), 2);
    // Hiding and showing the screen widget itself, not its sub-window, makes it reload, so it now
    // sees three rows.
    tela->hide();
    tela->show();
    QCOMPARE(ds->RecordCount(), 3);
}

// Marks the second row of the search, minimizes it and reopens it through the menu; the same
// instance must come back restored, with row, code and mark kept. The report built from that mark
// must likewise survive a minimize followed by a new search whose report button is pressed with
// nothing marked.
void TstCicloVida::pesquisaEInformeGuardamMarcasELinhas() {
    SessaoTeste s;
    QVERIFY(s.ok);
    Janela j;
    semeiar(s.db);
    j.w->BConsultaLancamento->click();
    TFrmPesquisaLancamento* pesquisa = FrmPesquisaLancamento;
    QVERIFY(pesquisa);
    auto* busca = pesquisa->findChild<dataset::Query*>("Q_Busca");
    QVERIFY(busca && busca->Active());
    // Row 2 is used so that a fall back to the first row would be visible.
    busca->SetRecNo(2);
    busca->Edit();
    busca->FieldByName("LAN_CHECKED")->SetAsString("1");
    busca->Post();
    // The code tells the same entry apart from another one that might sit at position 2 after a
    // reload.
    const int codigo = busca->FieldByName("LAN_CODIGO")->AsInteger();
    pesquisa->showMinimized();
    j.w->ConsultarLanamentos1->trigger();
    // The global FrmPesquisaLancamento must still point at the first instance, not at a new
    // search.
    QCOMPARE(static_cast<QWidget*>(FrmPesquisaLancamento), static_cast<QWidget*>(pesquisa));
    QVERIFY(!pesquisa->isMinimized());
    QCOMPARE(busca->RecNo(), 2);
    QCOMPARE(busca->FieldByName("LAN_CODIGO")->AsInteger(), codigo);
    QCOMPARE(busca->FieldByName("LAN_CHECKED")->AsString(), QString("1"));

    // The client report keeps its rows when brought back by the search
    // (which closes itself once the rows are added).
    pesquisa->BInformeClick();
    TFrmInforme* informe = FrmInforme;
    QVERIFY(informe);
    dataset::DataSet* linhas = informe->DataSetPrincipal();
    // One row, from the single marked entry.
    QCOMPARE(linhas->RecordCount(), 1);
    // The search closes itself once the rows are added; freeing closed screens here makes the next
    // menu trigger create a new search.
    SessaoTeste::liberarFechadas();
    QMdiSubWindow* sub = nullptr;
    // The report's sub-window is found by its widget, because the active sub-window may be a
    // different one.
    for (QMdiSubWindow* m : j.w->MDIArea->subWindowList())
        if (m->widget() == informe)
            sub = m;
    QVERIFY(sub);
    sub->showMinimized();
    j.w->ConsultarLanamentos1->trigger();
    QVERIFY(FrmPesquisaLancamento);
    FrmPesquisaLancamento->BInformeClick();  // nothing marked in the new search
    QVERIFY(!sub->isMinimized());
    QCOMPARE(FrmInforme, informe);
    QCOMPARE(linhas->RecordCount(), 1);
}

// Yes saves the entry being inserted, giving a fourth row; No discards it; Cancel keeps the edit
// and opens no second register.
void TstCicloVida::editarNaPesquisaPerguntaAntesDeFechar_data() {
    QTest::addColumn<int>("resposta");
    QTest::addColumn<int>("lancamentosDepois");
    QTest::addColumn<bool>("abriu");
    QTest::newRow("Sim grava o lançamento digitado") << int(QMessageBox::Yes) << 4 << true;
    QTest::newRow("Não descarta") << int(QMessageBox::No) << 3 << true;
    QTest::newRow("Cancelar não abre e mantém a edição") << int(QMessageBox::Cancel) << 3 << false;
}

void TstCicloVida::editarNaPesquisaPerguntaAntesDeFechar() {
    QFETCH(int, resposta);
    QFETCH(int, lancamentosDepois);
    QFETCH(bool, abriu);
    SessaoTeste s;
    QVERIFY(s.ok);
    Janela j;
    semeiar(s.db);
    DMBanco->UsuarioAtual = 1;
    s.db.exec("insert into TB_DIREITOS (DIR_CODIGO, USU_CODIGO, TEL_MODULO, TEL_CODIGO, DIR_ACESSO, DIR_INCLUIR, "
              "DIR_ALTERAR, DIR_EXCLUIR, DIR_RELATORIO) values (gen_id(GEN_DIREITOS, 1), 1, 0, 1101, 1, 1, 1, 1, 0)");
    j.w->Lanamentos1->trigger();
    auto* registro = qobject_cast<TFrmLancamentos*>(telaAtiva(j.w.get()));
    QVERIFY(registro);
    // The register edits DM->Q_Lancamento, the data-module dataset that the search's edit reopens.
    dataset::DataSet* ds = DM->Q_Lancamento;
    // The register opens already inserting a new entry.
    QCOMPARE(ds->GetState(), dataset::State::Insert);
    ds->FieldByName("LAN_DATA")->SetAsString("10/12/2026");
    ds->FieldByName("LAN_HORA")->SetAsString("10:30:00");
    ds->FieldByName("LAN_TEMPO")->SetAsString("00:02:00");
    ds->FieldByName("EMI_CODIGO")->SetAsInteger(1);
    ds->FieldByName("PRG_CODIGO")->SetAsInteger(1);
    QTest::qWait(0);
    digitar(registro, "LAN_CODLANCAMENTO", "FITA 9");
    ds->FieldByName("LAN_ASSUNTO")->SetAsString("DIGITADO ANTES DE EDITAR");

    // "Editar" in the search opens a second register on the shared dataset.
    registro->findChild<QToolButton*>("SpeedButton1")->click();
    TFrmPesquisaLancamento* pesquisa = FrmPesquisaLancamento;
    QVERIFY(pesquisa);
    // Counts the edit registers found as the active modal widget while BEditar runs.
    int modais = 0;
    s.roteiro->responder(QMessageBox::StandardButton(resposta));
    QTimer fechar;
    fechar.setInterval(20);
    // The BEditar click does not return while the register it opens is modal; this timer fires
    // every 20 ms inside that modal loop, then discards and closes the register so the click can
    // return.
    QObject::connect(&fechar, &QTimer::timeout, [&] {
        if (auto* m = qobject_cast<TFrmLancamentos*>(QApplication::activeModalWidget())) {
            ++modais;
            m->DataSetPrincipal()->Discard();
            m->close();
        }
    });
    fechar.start();
    pesquisa->findChild<QPushButton*>("BEditar")->click();
    fechar.stop();
    // The question is asked in every row; only the answer differs.
    QVERIFY(s.roteiro->textos().contains("Deseja salvar as alterações?"));
    QCOMPARE(modais > 0, abriu);
    QCOMPARE(s.db.scalar("select count(*) from TB_LANCAMENTO").toInt(), lancamentosDepois);
    if (resposta == QMessageBox::Yes)
        QCOMPARE(s.db.scalar("select LAN_CODLANCAMENTO from TB_LANCAMENTO where LAN_ASSUNTO = "
                             "'DIGITADO ANTES DE EDITAR'").toString(),
                 QString("FITA 9"));
    // After Cancel the shared dataset still holds the insert, with the subject that was set before
    // the search opened.
    if (!abriu) {
        QCOMPARE(ds->GetState(), dataset::State::Insert);
        QCOMPARE(ds->FieldByName("LAN_ASSUNTO")->AsString(), QString("DIGITADO ANTES DE EDITAR"));
    }
    pesquisa->close();
}

void TstCicloVida::prazosReabremFormasDePagamento() {
    // The terms register reopens the payment forms another register edits.
    SessaoTeste s;
    QVERIFY(s.ok);
    Janela j;
    semeiar(s.db);
    j.w->FormadePagamento1->trigger();
    TFrmBaseFilha* formas = telaAtiva(j.w.get());
    formas->Pressionar(formas->SBNovo);
    digitar(formas, "FPG_DESCRICAO", "PIX");
    // Cancel is primed before the terms register opens, because opening it asks about the unsaved
    // payment form.
    s.roteiro->responder(QMessageBox::Cancel);
    j.w->Prazos1->trigger();
    // Exactly one question is shown; after Cancel the payment form keeps both its insert and its
    // typed text.
    QCOMPARE(s.roteiro->textos(), QStringList{"Deseja salvar as alterações?"});
    QCOMPARE(DM->Q_FormaPagto->GetState(), dataset::State::Insert);
    QCOMPARE(caixaDe(formas, "FPG_DESCRICAO")->text(), QString("PIX"));

    // Yes saves the new payment form through its register; the terms see it.
    auto* prazos = qobject_cast<TFrmPrazos*>(telaAtiva(j.w.get()));
    QVERIFY(prazos);
    // The terms screen opened even after Cancel; it is closed and freed so that the second trigger
    // opens it and asks again.
    prazos->close();
    SessaoTeste::liberarFechadas();
    // Earlier texts are cleared, so the next comparison sees only the second question.
    s.roteiro->limpar();
    s.roteiro->responder(QMessageBox::Yes);
    j.w->Prazos1->trigger();
    QCOMPARE(s.roteiro->textos(), QStringList{"Deseja salvar as alterações?"});
    QCOMPARE(s.db.scalar("select count(*) from TB_FORMAPAGAMENTO where FPG_DESCRICAO = 'PIX'").toInt(), 1);
    QCOMPARE(DM->Q_FormaPagto->GetState(), dataset::State::Browse);
    // Locate finding PIX shows that the saved row is in the reopened dataset.
    QVERIFY(DM->Q_FormaPagto->Locate("FPG_DESCRICAO", "PIX"));
}

void TstCicloVida::falhaAoAplicarPerguntaAoFechar() {
    // A save whose writing failed leaves the change pending: closing asks.
    SessaoTeste s;
    QVERIFY(s.ok);
    Janela j;
    semeiar(s.db);
    j.w->Emissoras1->trigger();
    TFrmBaseFilha* tela = telaAtiva(j.w.get());
    dataset::DataSet* ds = tela->DataSetPrincipal();
    tela->Pressionar(tela->SBNovo);
    digitar(tela, "EMI_NOME", "RADIO NOVA");
    // The check constraint is added after the typing, so the database rejects the save's write and
    // the new row stays among the dataset's pending updates.
    s.db.exec("alter table TB_EMISSORAS add constraint CK_TESTE check (EMI_NOME <> 'RADIO NOVA')");
    tela->SBSalvar->click();
    QVERIFY(ds->UpdatesPending());
    s.roteiro->limpar();
    s.roteiro->responder(QMessageBox::Cancel);
    // With Cancel the close is refused and the screen stays visible.
    tela->close();
    QCOMPARE(s.roteiro->textos(), QStringList{"Deseja salvar as alterações?"});
    QVERIFY(tela->isVisible());
    // No drops the pending row and closes.
    s.roteiro->limpar();
    s.roteiro->responder(QMessageBox::No);
    // The QPointer goes null once the screen is deleted, which happens only at liberarFechadas.
    QPointer<TFrmBaseFilha> guarda(tela);
    tela->close();
    QVERIFY(!ds->UpdatesPending());
    SessaoTeste::liberarFechadas();
    QVERIFY(!guarda);
    // Still only the two seeded stations: the rejected row never reached the table.
    QCOMPARE(s.db.scalar("select count(*) from TB_EMISSORAS").toInt(), 2);
}

// Yes saves the order's typed name and adds the item; No adds the item without the name; Cancel
// adds nothing.
void TstCicloVida::itensDoPedidoPerguntamPeloPedidoEmEdicao_data() {
    QTest::addColumn<int>("resposta");
    QTest::addColumn<int>("itens");
    QTest::addColumn<int>("nomeGravado");
    QTest::newRow("Sim grava o pedido e acrescenta") << int(QMessageBox::Yes) << 1 << 1;
    QTest::newRow("Não descarta e acrescenta") << int(QMessageBox::No) << 1 << 0;
    QTest::newRow("Cancelar não acrescenta nada") << int(QMessageBox::Cancel) << 0 << 0;
}

void TstCicloVida::itensDoPedidoPerguntamPeloPedidoEmEdicao() {
    // "Adicionar / Gerar Pedido" reopens the order list the form is editing.
    QFETCH(int, resposta);
    QFETCH(int, itens);
    QFETCH(int, nomeGravado);
    SessaoTeste s;
    QVERIFY(s.ok);
    Janela j;
    semeiar(s.db);
    j.w->Pedidos1->trigger();
    TFrmBaseFilha* pedido = telaAtiva(j.w.get());
    QVERIFY(pedido);
    // Alters the current order and types a requester name, which leaves Q_Pedido in Edit.
    pedido->Pressionar(pedido->SBAlterar);
    digitar(pedido, "PED_NOMESOLICITANTE", "SOLICITANTE DIGITADO");
    j.w->ConsultarLanamentos1->trigger();  // starts with no current order
    // The search opens with no current order, so the order being edited is made current only after
    // the search is open.
    DMBanco->PedidoAtual = DM->Q_Pedido->FieldByName("PED_CODIGO")->AsInteger();
    TFrmPesquisaLancamento* pesquisa = FrmPesquisaLancamento;
    auto* busca = pesquisa->findChild<dataset::Query*>("Q_Busca");
    // Marks the search's current row as checked, so that BGerar has an entry to add.
    busca->Edit();
    busca->FieldByName("LAN_CHECKED")->SetAsString("1");
    busca->Post();
    s.roteiro->responder(QMessageBox::StandardButton(resposta));
    pesquisa->findChild<QPushButton*>("BGerar")->click();
    // The first message is the save question about the order being edited.
    QCOMPARE(s.roteiro->textos().value(0), QString("Deseja salvar as alterações?"));
    QCOMPARE(s.db.scalar("select count(*) from TB_ITENSPEDIDO").toInt(), itens);
    QCOMPARE(s.db.scalar("select count(*) from TB_PEDIDO where PED_NOMESOLICITANTE = 'SOLICITANTE DIGITADO'").toInt(),
             nomeGravado);
    // After Cancel the order is still in Edit with the typed name, and the search is closed here.
    if (resposta == QMessageBox::Cancel) {
        QCOMPARE(DM->Q_Pedido->GetState(), dataset::State::Edit);
        QCOMPARE(caixaDe(pedido, "PED_NOMESOLICITANTE")->text(), QString("SOLICITANTE DIGITADO"));
        pesquisa->close();
    }
}

void TstCicloVida::lembretesAbertosNaoDuplicam() {
    // The pop-up's "open the reminder" while the register is open modally
    // brings that one to the front; its typed message stays.
    SessaoTeste s;
    QVERIFY(s.ok);
    Janela j;
    bool conferido = false;
    // The register opens modally, so the trigger below returns only after it closes; this single
    // shot fires 50 ms later inside that modal loop, checks the register and then closes it.
    QTimer::singleShot(50, [&] {
        auto* modal = qobject_cast<TFrmCadLembretes*>(QApplication::activeModalWidget());
        QVERIFY(modal);
        modal->Pressionar(modal->SBNovo);
        modal->DBMemo1->setFocus();
        QTest::keyClicks(modal->DBMemo1, "LIGAR PARA A RADIO");
        modal->DBMemo1->UpdateRecord();
        // Asking to open the reminders register again while one is modal creates no new screen and
        // adds no sub-window.
        QCOMPARE(AbrirFormulario<TFrmCadLembretes>(false, 1), nullptr);
        QCOMPARE(j.w->MDIArea->subWindowList().size(), 0);
        QCOMPARE(modal->DataSetEditado()->GetState(), dataset::State::Insert);
        QCOMPARE(modal->DBMemo1->toPlainText(), QString("LIGAR PARA A RADIO"));
        // The insert is cancelled before the close, and the close ends the modal loop so that the
        // trigger can return.
        modal->DataSetEditado()->Cancel();
        modal->close();
        conferido = true;
    });
    j.w->Lembretes1->trigger();
    // A QVERIFY inside the lambda returns only from the lambda; conferido shows that the whole
    // check ran.
    QVERIFY(conferido);
}

// Cancel keeps the window and its screen open; No and Yes both end the application, as counted by
// encerrou, and Yes also writes the typed client.
void TstCicloVida::fecharPrincipalPerguntaPorCadaTela_data() {
    QTest::addColumn<int>("resposta");
    QTest::newRow("Cancelar mantém tudo aberto") << int(QMessageBox::Cancel);
    QTest::newRow("Não descarta e encerra") << int(QMessageBox::No);
    QTest::newRow("Sim grava e encerra") << int(QMessageBox::Yes);
}

void TstCicloVida::fecharPrincipalPerguntaPorCadaTela() {
    SessaoTeste s;
    QVERIFY(s.ok);
    Janela j;
    semeiar(s.db);
    QFETCH(int, resposta);
    j.w->Clientes1->trigger();
    TFrmBaseFilha* tela = telaAtiva(j.w.get());
    tela->Pressionar(tela->SBNovo);
    digitar(tela, "CLI_NOME", "CLIENTE NA SAIDA");
    s.roteiro->responder(QMessageBox::StandardButton(resposta));
    // Closing the main window asks about the screen that has pending typing.
    j.w->close();
    QCOMPARE(s.roteiro->textos().value(0), QString("Deseja salvar as alterações?"));
    const bool cancelou = resposta == QMessageBox::Cancel;
    // Encerrar is called only when the close goes through.
    QCOMPARE(j.encerrou, cancelou ? 0 : 1);
    // The screen's sub-window goes away unless the close was cancelled.
    QCOMPARE(j.w->MDIArea->subWindowList().size(), cancelou ? 1 : 0);
    QCOMPARE(s.db.scalar("select count(*) from TB_CLIENTES where CLI_NOME = 'CLIENTE NA SAIDA'").toInt(),
             resposta == QMessageBox::Yes ? 1 : 0);
    // A cancelled close leaves the client insert in place.
    if (cancelou)
        QCOMPARE(tela->DataSetEditado()->GetState(), dataset::State::Insert);
}

// QTEST_MAIN supplies main, which creates the application and runs the slots of TstCicloVida in
// declaration order.
QTEST_MAIN(TstCicloVida)
#include "tst_ciclovida.moc"
