/*
 * Drives the user rights editor (TFrmDireitos) and the access-profile register (TFrmPerfilAcesso)
 * through real widgets, mouse clicks and key presses. Each test builds a Cenario with a database
 * session, the main window and a message script, then seeds employees, profiles and rights rows.
 * It then compares the rows still pending in DMBanco->Trans_Clipping with the rows committed as
 * seen from the session's own transaction. Modal dialogs are handled by aoAbrir, which polls from
 * inside the dialog's event loop. Heap screens are held by Tela, so a screen that deletes itself
 * on close is not deleted twice.
 */
#include "ArvoreTeste.h"
#include "screens/Encaixe.h"

#include "common/Aplicacao.h"
#include "platform/core/Exception.h"
#include "platform/data/Query.h"
#include "platform/data/widgets/DBControls.h"
#include "platform/data/widgets/DBGrid.h"
#include "screens/registers/U_Funcionarios.h"
#include "security/U_Direitos.h"
#include "security/U_PerfilAcesso.h"

#include <QAction>
#include <QApplication>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMenu>
#include <QPushButton>
#include <QStyleOptionViewItem>
#include <QTimer>
#include <QToolButton>

// The user rights editor and the access-profile register.
class TstEditoresDireitos : public QObject {
    Q_OBJECT
private slots:
    // Qt Test runs these private slots as test functions in declaration order; a slot ending in
    // _data fills the table of rows for the test of the same name, which runs once per row.
    void usuarioAjusteEGravar_data();
    void usuarioAjusteEGravar();
    void usuarioAjusteECancelar();
    void usuarioDuploCliqueEGravar();
    void abertoPeloCadastro();
    void perfilCriarRenomearExcluir();
    void perfilDefinirAcessos();
    void perfilArvoreSoComSeuPerfil_data();
    void perfilArvoreSoComSeuPerfil();
    void usuarioCancelarDescartaCliques();
    void perfilDireitosValemParaUsuarios();
    void perfilFecharPergunta();
    void cabemComArvoreAberta_data();
    void cabemComArvoreAberta();
};

namespace {

// Fixture shared by every test: its members are built in declaration order, so the session exists
// before the main window. The constructor hooks the access checker only after both exist.
struct Cenario {
    SessaoTeste s;
    JanelaTeste j;
    msg::Roteiro roteiro;
    Cenario() { InstalarVerificadorAcesso(); }
    // DMBanco is global, so the logged-in user and profile are reset here; otherwise the next test
    // would start with this test's login.
    ~Cenario() {
        DMBanco->UsuarioAtual = 0;
        DMBanco->PerfilAtual = 0;
    }
    // Reads through the session's own transaction, so only committed rows show; pendentes reads
    // through Trans_Clipping and also sees rows written there but not yet committed.
    QStringList gravadas(int dono) { return LinhasDireitos(s.db.transaction(), dono); }
    QStringList pendentes(int dono) { return LinhasDireitos(DMBanco->Trans_Clipping, dono); }
};

// Makes the screen the active window and waits until it is exposed, so later mouse clicks reach
// mapped widgets.
void mostrar(QWidget& tela) {
    tela.show();
    QApplication::setActiveWindow(&tela);
    QVERIFY(QTest::qWaitForWindowExposed(&tela));
}

// The employees screen on employee codigo.
std::unique_ptr<TFrmFuncionarios> cadastro(int codigo) {
    // With codigo 0 no Locate runs, and the dataset stays on whatever record it opened on.
    auto tela = std::make_unique<TFrmFuncionarios>();
    tela->show();
    if (codigo)
        tela->Q_Funcionarios->Locate(QStringLiteral("FUN_CODIGO"), codigo);
    return tela;
}

// Runs f once on the next modal window of class T, from inside its loop.
template <class T>
std::unique_ptr<QTimer> aoAbrir(std::function<void(T&)> f) {
    // Polls every 20 ms because the modal exec blocks the test until the dialog closes; the timer
    // fires from inside that nested loop.
    auto t = std::make_unique<QTimer>();
    t->setInterval(20);
    QTimer* p = t.get();
    QObject::connect(p, &QTimer::timeout, [p, f] {
        if (auto* d = qobject_cast<T*>(QApplication::activeModalWidget())) {
            // Stopped before f runs, so f runs once even if f closes the dialog and spins events.
            // The caller must keep the returned timer alive until the dialog opens; destroying it
            // cancels the watch.
            p->stop();
            f(*d);
        }
    });
    t->start();
    return t;
}

bool menuVisivel(QAction* a) { return a->isVisible(); }

// A screen on the heap: a closed non-modal screen deletes itself.
template <class T>
struct Tela {
    // QPointer turns null when the widget deletes itself on close, so the destructor's delete then
    // deletes a null pointer and does nothing.
    QPointer<T> p;
    template <class... A>
    explicit Tela(A&&... a) : p(new T(std::forward<A>(a)...)) {}
    ~Tela() { delete p.data(); }
    T* operator->() const { return p.data(); }
    T& operator*() const { return *p; }
};

} // namespace

// One row per quick-adjust button: its object name, the rows it must leave for the owner, and
// whether menus and client insertion are allowed afterwards.
void TstEditoresDireitos::usuarioAjusteEGravar_data() {
    QTest::addColumn<QString>("botao");
    QTest::addColumn<QStringList>("gravado");
    QTest::addColumn<bool>("menus");     // Cadastro visible, BClientes enabled after the save
    QTest::addColumn<bool>("incluir");   // may insert clients
    QTest::newRow("Acesso Total") << "BAcessoTotal" << TodasAsLinhas("1,1,1,1,1") << true << true;
    QTest::newRow("Somente Leitura") << "Bleitura" << TodasAsLinhas("1,0,0,0,1") << true << false;
    QTest::newRow("Sem acesso") << "BSemAcesso" << QStringList{} << false << false;
}

// Edits employee 5's rights from the employees screen, then checks rows, dataset state and the
// main window's menus after the save.
void TstEditoresDireitos::usuarioAjusteEGravar() {
    QFETCH(QString, botao);
    QFETCH(QStringList, gravado);
    QFETCH(bool, menus);
    QFETCH(bool, incluir);
    Cenario c;
    QVERIFY(c.s.ok);
    c.s.funcionario(5, "ana", "x");
    c.s.funcionario(6, "bia", "x");
    c.s.direito(5, 1001, 1, 0, 0, 0, 0);
    c.s.direito(6, 1001);
    // Ana edits her own rights while logged in.
    DMBanco->UsuarioAtual = 6;
    c.j.w->AplicarDireitos();
    QVERIFY(!c.j.w->BFuncionarios->isEnabled());
    auto func = cadastro(5);
    Tela<TFrmDireitos> ed(func->Q_Funcionarios, func.get());
    mostrar(*ed);
    QCOMPARE(ed->windowTitle(), QStringLiteral("Direitos do Usuário"));
    QCOMPARE(ed->DbNome->text(), QStringLiteral("Pessoa 5"));
    QVERIFY(!ed->DbNome->isEnabled());
    QVERIFY(ed->TreeSeguranca->isEnabled());
    QCOMPARE(ed->TreeSeguranca->Usuario(), 5);
    QCOMPARE(ed->TreeSeguranca->PrincipalMontagem(), c.j.w.get());
    // 1001 has a row but its menu has none, so the tree shows the screen as allowed but hidden.
    QCOMPARE(IconeDe(*ed->TreeSeguranca, 1001), int(IcTelaOculta));  // "Cadastro" has no row
    // Opening the editor puts the employee record into editing; the save at the end posts it.
    QCOMPARE(func->Q_Funcionarios->GetState(), dataset::State::Edit);
    QVERIFY(ed->SBSalvar->isEnabled() && ed->SBCancelar->isEnabled());

    // The login switches to the edited owner so that the refresh after the save reads the rows
    // just written.
    DMBanco->UsuarioAtual = 5;
    QTest::mouseClick(ed->findChild<QPushButton*>(botao), Qt::LeftButton);
    // A quick-adjust button writes its rows into the open transaction at once, before any save.
    QCOMPARE(c.pendentes(5), gravado);
    QTest::mouseClick(ed->SBSalvar, Qt::LeftButton);
    QVERIFY(c.roteiro.textos().isEmpty());
    QCOMPARE(func->Q_Funcionarios->GetState(), dataset::State::Browse);
    QVERIFY(!ed->SBSalvar->isEnabled());
    // Committed by the employee's post; the other owner untouched.
    QCOMPARE(c.gravadas(5), gravado);
    QCOMPARE(c.gravadas(6), QStringList{"1001:1,1,1,1,1"});
    // The menu and tool bar followed at once, and the checks read the rows.
    QCOMPARE(menuVisivel(c.j.w->File1->menuAction()), menus);
    QCOMPARE(menuVisivel(c.j.w->RelaodeClientes1), menus);
    QCOMPARE(c.j.w->BClientes->isEnabled(), menus);
    QCOMPARE(c.j.w->BFuncionarios->isEnabled(), menus);
    // The third argument false is passed to every check here; "Somente Leitura" writes 1,0,0,0,1,
    // so access and report stay allowed but DIR_INCLUIR does not.
    QCOMPARE(VerificarAcessoSessao(1001, "DIR_ACESSO", false), menus);
    QCOMPARE(VerificarAcessoSessao(1001, "DIR_INCLUIR", false), incluir);
    QCOMPARE(VerificarAcessoSessao(1204, "DIR_RELATORIO", false), menus);
}

// Cancelling after "Acesso Total" takes the editor out of editing, but the rows the button wrote
// are not taken back.
void TstEditoresDireitos::usuarioAjusteECancelar() {
    Cenario c;
    QVERIFY(c.s.ok);
    c.s.funcionario(5, "ana", "x");
    auto func = cadastro(5);
    {
        Tela<TFrmDireitos> ed(func->Q_Funcionarios, func.get());
        mostrar(*ed);
        QTest::mouseClick(ed->BAcessoTotal, Qt::LeftButton);
        QTest::mouseClick(ed->SBCancelar, Qt::LeftButton);
        QVERIFY(!ed->TreeSeguranca->isEnabled());
        QVERIFY(!ed->SBSalvar->isEnabled() && !ed->SBCancelar->isEnabled());
        QCOMPARE(func->Q_Funcionarios->GetState(), dataset::State::Browse);
        ed->close();
        QVERIFY(c.roteiro.textos().isEmpty());
    }
    // The rows stay written in the open transaction, committed by the next
    // save anywhere.
    QVERIFY(c.gravadas(5).isEmpty());
    // One pending row per menu code: the adjust wrote them all and Cancelar left them in
    // Trans_Clipping.
    QCOMPARE(c.pendentes(5).size(), CodigosMenu().size());
    // A plain edit-and-save of the employee commits the transaction and with it the rows left by
    // the cancelled editor.
    QVERIFY(func->Pressionar(func->SBAlterar));
    QVERIFY(func->Pressionar(func->SBSalvar));
    QCOMPARE(c.gravadas(5), TodasAsLinhas("1,1,1,1,1"));
}

// Double-clicks toggle nodes without writing rows; the rows are written only by a save, here the
// one reached through the close question.
void TstEditoresDireitos::usuarioDuploCliqueEGravar() {
    Cenario c;
    QVERIFY(c.s.ok);
    c.s.funcionario(5, "ana", "x");
    c.s.direito(5, 10);
    c.s.direito(5, 1001);
    auto func = cadastro(5);
    Tela<TFrmDireitos> ed(func->Q_Funcionarios, func.get());
    mostrar(*ed);
    TTreeSeguranca* t = ed->TreeSeguranca;
    // Save, then a double-click puts the record back into editing.
    QTest::mouseClick(ed->SBSalvar, Qt::LeftButton);
    QCOMPARE(func->Q_Funcionarios->GetState(), dataset::State::Browse);
    // 1001 starts allowed, so this double-click denies it, and 1004 below starts denied, so it is
    // allowed.
    t->setCurrentItem(t->NoDoCodigo(1001));
    t->DblClick();
    QCOMPARE(func->Q_Funcionarios->GetState(), dataset::State::Edit);
    t->setCurrentItem(t->NoDoCodigo(1004));
    t->DblClick();
    // Both toggles are still only in the tree: the pending rows are the seeded ones.
    QCOMPARE(c.pendentes(5), (QStringList{"10:1,1,1,1,1", "1001:1,1,1,1,1"}));
    // Closing with unsaved switches asks; Yes saves.
    c.roteiro.responder(QMessageBox::Yes);
    ed->close();
    QCOMPARE(c.roteiro.textos(), QStringList{"Deseja salvar as alterações?"});
    // The editor frees itself after closing, so this waits until the QPointer inside Tela turns
    // null.
    QTRY_VERIFY(!ed.p);
    // 1001 was dropped and 1004 added with access only (1,0,0,0,0); menu 10 kept its own row.
    QCOMPARE(c.gravadas(5), (QStringList{"10:1,1,1,1,1", "1004:1,0,0,0,0"}));

    // A failed post (no name) keeps the editor in editing; the rows already
    // written stay pending.
    c.roteiro.limpar();
    Tela<TFrmDireitos> ed2(func->Q_Funcionarios, func.get());
    mostrar(*ed2);
    // An empty name makes the employee's post fail, which the next save has to survive.
    func->Q_Funcionarios->FieldByName("FUN_NOME")->Clear();
    ed2->TreeSeguranca->setCurrentItem(ed2->TreeSeguranca->NoDoCodigo(1004));
    ed2->TreeSeguranca->DblClick();
    QTest::mouseClick(ed2->SBSalvar, Qt::LeftButton);
    QCOMPARE(c.roteiro.textos(), QStringList{"O Nome do Funcionário não foi informado!"});
    QCOMPARE(func->Q_Funcionarios->GetState(), dataset::State::Edit);
    QVERIFY(ed2->SBSalvar->isEnabled());
    QCOMPARE(c.gravadas(5), (QStringList{"10:1,1,1,1,1", "1004:1,0,0,0,0"}));
    // The tree wrote its rows (1004 dropped) into the open transaction before the post failed, so
    // they stay pending and uncommitted.
    QCOMPARE(c.pendentes(5), QStringList{"10:1,1,1,1,1"});
}

// The employees screen opens the editor modally; aoAbrir reads it from inside the modal loop and
// closes it so the click returns.
void TstEditoresDireitos::abertoPeloCadastro() {
    Cenario c;
    QVERIFY(c.s.ok);
    // Arguments after the password set FUN_TIPO (1 for a profile) and the profile code: employee 7
    // uses profile 3.
    c.s.funcionario(3, "perfil", "", 1);
    c.s.funcionario(5, "ana", "x");
    c.s.funcionario(7, "caio", "x", 0, 3);
    c.s.direito(5, 1101);
    auto func = cadastro(5);
    // "Definir Direitos" opens the editor modally on the employee.
    QString titulo, nome;
    int dono = 0;
    auto vigia = aoAbrir<TFrmDireitos>([&](TFrmDireitos& ed) {
        titulo = ed.windowTitle();
        nome = ed.DbNome->text();
        dono = ed.TreeSeguranca->Usuario();
        ed.close();
    });
    QVERIFY(func->Pressionar(func->SBAlterar));
    // Blocks in the modal loop until the watcher's callback closes the editor.
    QTest::mouseClick(func->BDireitos, Qt::LeftButton);
    QCOMPARE(titulo, QStringLiteral("Direitos do Usuário"));
    QCOMPARE(nome, QStringLiteral("Pessoa 5"));
    QCOMPARE(dono, 5);
    // No editor is left as a child of the employees screen, so the modal editor was deleted after
    // its loop ended.
    QVERIFY(func->findChildren<TFrmDireitos*>().isEmpty());  // freed

    // An employee with a profile has no rights of his own to define.
    QVERIFY(func->Pressionar(func->SBCancelar));
    QVERIFY(func->Q_Funcionarios->Locate("FUN_CODIGO", 7));
    // isEnabledTo(PFundo) checks the button's own state, even if the panel itself is disabled
    // outside editing.
    QVERIFY(!func->BDireitos->isEnabledTo(func->PFundo));

    // A new employee is saved (as an employee) before his rights are edited.
    QVERIFY(func->Pressionar(func->SBNovo));
    func->Q_Funcionarios->FieldByName("FUN_NOME")->SetAsString("Novo");
    dono = 0;
    // Assigning a new watcher destroys the first timer, which had already stopped.
    vigia = aoAbrir<TFrmDireitos>([&](TFrmDireitos& ed) {
        dono = ed.TreeSeguranca->Usuario();
        QTest::mouseClick(ed.BAcessoTotal, Qt::LeftButton);
        QTest::mouseClick(ed.SBSalvar, Qt::LeftButton);
        ed.close();
    });
    QTest::mouseClick(func->BDireitos, Qt::LeftButton);
    // The new employee got a fresh code, none of the seeded 3, 5 or 7, and the editor opened on
    // it.
    QVERIFY(dono > 0 && dono != 3 && dono != 5 && dono != 7);
    // FUN_TIPO 0 marks an ordinary employee, against 1 for a profile as checked further down.
    QCOMPARE(c.s.db.scalar(QStringLiteral("SELECT FUN_TIPO FROM TB_FUNCIONARIOS WHERE FUN_CODIGO = %1").arg(dono)).toInt(),
             0);
    QCOMPARE(c.gravadas(dono), TodasAsLinhas("1,1,1,1,1"));
    QVERIFY(c.roteiro.textos().isEmpty());
}

// Drives the profile register from the main menu through creation, renaming and deletion, checking
// which buttons are enabled at each step.
void TstEditoresDireitos::perfilCriarRenomearExcluir() {
    Cenario c;
    QVERIFY(c.s.ok);
    // Opened from the main menu as a child window (no employee yet: no
    // login when the main window shows).
    c.j.w->show();
    QVERIFY(QTest::qWaitForWindowExposed(c.j.w.get()));
    // Lets events queued by the first show settle before the menu action is triggered.
    QTest::qWait(50);
    c.j.w->PerfisdeAcesso1->trigger();
    TFrmPerfilAcesso* tela = nullptr;
    // The register opens as an MDI child, so it is found through the sub-windows' inner widgets.
    for (QMdiSubWindow* sub : c.j.w->MDIArea->subWindowList())
        if (auto* p = qobject_cast<TFrmPerfilAcesso*>(sub->widget()))
            tela = p;
    QVERIFY(tela);
    QCOMPARE(tela->windowTitle(), QStringLiteral("Perfil de Acesso"));
    QCOMPARE(tela->Tag(), 1105);
    QVERIFY(!tela->TreeSeguranca->isEnabled());
    QVERIFY(!tela->BAcessoTotal->isEnabled());
    QVERIFY(tela->SBNovo->isEnabled() && !tela->SBExcluir->isEnabled() && !tela->SBSalvar->isEnabled());
    // With no profile selected, SpeedButton1, which switches the tree on, stays disabled.
    QVERIFY(!tela->SpeedButton1->isEnabled());

    // Create.
    QTest::mouseClick(tela->SBNovo, Qt::LeftButton);
    QCOMPARE(DMBanco->Q_PerfilAcesso->GetState(), dataset::State::Insert);
    QVERIFY(!tela->SpeedButton1->isEnabled());
    QTest::keyClicks(tela->DbNome, "Vendas");
    QTest::mouseClick(tela->SBSalvar, Qt::LeftButton);
    QVERIFY(c.roteiro.textos().isEmpty());
    // The new profile is found by its typed name because its code is generated on insert.
    const int codigo = c.s.db.scalar("SELECT FUN_CODIGO FROM TB_FUNCIONARIOS WHERE FUN_NOME = 'Vendas'").toInt();
    QVERIFY(codigo > 0);
    QCOMPARE(c.s.db.scalar(QStringLiteral("SELECT FUN_TIPO FROM TB_FUNCIONARIOS WHERE FUN_CODIGO = %1").arg(codigo)).toInt(), 1);
    QVERIFY(tela->SpeedButton1->isEnabled() && tela->SBExcluir->isEnabled());
    QCOMPARE(tela->DBGrid2->Model()->rowCount(), 1);
    QCOMPARE(tela->DBGrid2->Model()->headerData(0, Qt::Horizontal, Qt::DisplayRole).toString(), QStringLiteral("Nome"));

    // Rename: typing starts editing.
    tela->DbNome->selectAll();
    QTest::keyClicks(tela->DbNome, "Gerencia");
    QCOMPARE(DMBanco->Q_PerfilAcesso->GetState(), dataset::State::Edit);
    QTest::mouseClick(tela->SBSalvar, Qt::LeftButton);
    QCOMPARE(c.s.db.scalar(QStringLiteral("SELECT FUN_NOME FROM TB_FUNCIONARIOS WHERE FUN_CODIGO = %1").arg(codigo)).toString(),
             QStringLiteral("Gerencia"));
    // The rename updated the same record; the table still holds just the one profile.
    QCOMPARE(c.s.db.count("TB_FUNCIONARIOS"), 1);

    // Delete: No keeps it, Yes removes the profile but not its rights rows.
    c.s.direito(codigo, 1001);
    // Answers are queued before the click because the question is modal; No must leave the profile
    // in place.
    c.roteiro.responder(QMessageBox::No);
    QTest::mouseClick(tela->SBExcluir, Qt::LeftButton);
    const msg::Mensagem& pergunta = c.roteiro.ultima();
    QCOMPARE(pergunta.texto, QStringLiteral("Confirma a Exclusão?"));
    QCOMPARE(pergunta.titulo, QStringLiteral("Confirmação"));
    QCOMPARE(pergunta.icone, msg::Icone::Pergunta);
    QCOMPARE(pergunta.padrao, QMessageBox::No);
    QCOMPARE(c.s.db.count("TB_FUNCIONARIOS", "FUN_TIPO = 1"), 1);
    c.roteiro.responder(QMessageBox::Yes);
    QTest::mouseClick(tela->SBExcluir, Qt::LeftButton);
    QCOMPARE(c.s.db.count("TB_FUNCIONARIOS", "FUN_TIPO = 1"), 0);
    QCOMPARE(c.s.db.count("TB_DIREITOS", QStringLiteral("USU_CODIGO = %1").arg(codigo)), 1);
    QVERIFY(!tela->SBExcluir->isEnabled() && !tela->SpeedButton1->isEnabled());
    // Both delete confirmations were recorded and no other message appeared.
    QCOMPARE(c.roteiro.textos().size(), 2);
    tela->close();
}

// SpeedButton1 switches the rights tree and the three quick-adjust buttons on for the selected
// profile; several actions switch them off again.
void TstEditoresDireitos::perfilDefinirAcessos() {
    Cenario c;
    QVERIFY(c.s.ok);
    c.s.funcionario(3, "", "", 1);
    c.s.funcionario(4, "", "", 1);
    c.s.direito(3, 1001, 1, 0, 0, 0, 0);
    TFrmPerfilAcesso tela;
    mostrar(tela);
    dataset::DataSet* ds = DMBanco->Q_PerfilAcesso;
    QVERIFY(ds->Locate("FUN_CODIGO", 3));
    // Both lambdas test all four widgets, so a half-enabled state fails usaveis and desligados
    // alike.
    const auto usaveis = [&tela] {
        return tela.TreeSeguranca->isEnabled() && tela.BSemAcesso->isEnabled() && tela.Bleitura->isEnabled()
               && tela.BAcessoTotal->isEnabled();
    };
    const auto desligados = [&tela] {
        return !tela.TreeSeguranca->isEnabled() && !tela.BSemAcesso->isEnabled() && !tela.Bleitura->isEnabled()
               && !tela.BAcessoTotal->isEnabled();
    };
    QTest::mouseClick(tela.SpeedButton1, Qt::LeftButton);
    QVERIFY(usaveis());
    QCOMPARE(tela.TreeSeguranca->Usuario(), 3);
    QCOMPARE(IconeDe(*tela.TreeSeguranca, 1001), int(IcTelaOculta));
    // A second press switches off what the first switched on.
    QTest::mouseClick(tela.SpeedButton1, Qt::LeftButton);
    QVERIFY(desligados());
    // A click on the grid switches off, and so does leaving the profile.
    QTest::mouseClick(tela.SpeedButton1, Qt::LeftButton);
    QVERIFY(usaveis());
    // Clicks the grid cell of the current profile, so the record does not move; the click alone
    // must switch the tree off.
    const QRect celula = tela.DBGrid2->CellRect(ds->CurrentRow(), 0);
    QTest::mouseClick(tela.DBGrid2->viewport(), Qt::LeftButton, {}, celula.center());
    QVERIFY(desligados());
    QTest::mouseClick(tela.SpeedButton1, Qt::LeftButton);
    // Moving to profile 4 switches off, and moving back to 3 does not switch on again without the
    // button.
    QVERIFY(ds->Locate("FUN_CODIGO", 4));
    QVERIFY(desligados());
    QVERIFY(ds->Locate("FUN_CODIGO", 3));
    QTest::mouseClick(tela.SpeedButton1, Qt::LeftButton);
    QVERIFY(usaveis());

    // A double-click on the tree edits the profile; cancel switches off.
    tela.TreeSeguranca->setCurrentItem(tela.TreeSeguranca->NoDoCodigo(1002));
    tela.TreeSeguranca->DblClick();
    QCOMPARE(ds->GetState(), dataset::State::Edit);
    QTest::mouseClick(tela.SBCancelar, Qt::LeftButton);
    QVERIFY(desligados());
    QVERIFY(c.roteiro.textos().isEmpty());

    // "Somente Leitura" and "Gravar": the profile's rows, committed.
    QTest::mouseClick(tela.SpeedButton1, Qt::LeftButton);
    QTest::mouseClick(tela.Bleitura, Qt::LeftButton);
    QCOMPARE(ds->GetState(), dataset::State::Edit);
    QTest::mouseClick(tela.SBSalvar, Qt::LeftButton);
    // Only profile 3 got rows and they were committed; its FUN_TIPO stays 1 after the post.
    QCOMPARE(c.gravadas(3), TodasAsLinhas("1,0,0,0,1"));
    QVERIFY(c.gravadas(4).isEmpty());
    QCOMPARE(c.s.db.scalar("SELECT FUN_TIPO FROM TB_FUNCIONARIOS WHERE FUN_CODIGO = 3").toInt(), 1);
}

void TstEditoresDireitos::perfilArvoreSoComSeuPerfil_data() {
    // Rows name three ways of leaving profile 3's tree: deleting the profile, cancelling toggles,
    // or moving to profile 4 with toggles still pending.
    QTest::addColumn<QString>("como");  // how the tree's profile 3 is left before profile 4 is saved
    QTest::newRow("excluido") << "excluir";
    QTest::newRow("cliques cancelados") << "cancelar";
    QTest::newRow("cliques e outro perfil") << "trocar";
}

// The tree of profile 3 is never written with another profile's save: not
// after 3 was deleted (its rows, which the rights dataset no longer sees,
// were inserted again), nor with switches that were cancelled or left.
void TstEditoresDireitos::perfilArvoreSoComSeuPerfil() {
    // Profile 3 starts with every menu code allowed; profile 4 then gets a rename and a save,
    // which must not write 3's tree.
    QFETCH(QString, como);
    Cenario c;
    QVERIFY(c.s.ok);
    c.s.funcionario(3, "", "", 1);
    c.s.funcionario(4, "", "", 1);
    for (int codigo : CodigosMenu())
        c.s.direito(3, codigo);
    const QStringList todas = TodasAsLinhas("1,1,1,1,1");
    TFrmPerfilAcesso tela;
    mostrar(tela);
    dataset::DataSet* ds = DMBanco->Q_PerfilAcesso;
    QVERIFY(ds->Locate("FUN_CODIGO", 3));
    QTest::mouseClick(tela.SpeedButton1, Qt::LeftButton);
    TTreeSeguranca* t = tela.TreeSeguranca;
    QCOMPARE(t->Usuario(), 3);
    if (como == "excluir") {
        c.roteiro.responder(QMessageBox::Yes);
        QTest::mouseClick(tela.SBExcluir, Qt::LeftButton);
        QCOMPARE(c.s.db.count("TB_FUNCIONARIOS", "FUN_CODIGO = 3"), 0);
        // Deleting the profile empties the tree and clears its owner, so no later save can write
        // it.
        QCOMPARE(t->topLevelItemCount(), 0);
        QCOMPARE(t->Usuario(), 0);
    } else {
        // Denies screen 1002 and menu 11, two unsaved toggles that must never be written.
        t->setCurrentItem(t->NoDoCodigo(1002));
        t->DblClick();
        t->setCurrentItem(t->NoDoCodigo(11));
        t->DblClick();
        QCOMPARE(ds->GetState(), dataset::State::Edit);
        if (como == "cancelar") {
            QTest::mouseClick(tela.SBCancelar, Qt::LeftButton);
            // The tree shows the saved rights again.
            QCOMPARE(IconeDe(*t, 1002), int(IcTelaPermitida));
            QCOMPARE(IconeDe(*t, 11), int(IcMenuPermitido));
            QVERIFY(!t->Alterado());
        }
        QVERIFY(ds->Locate("FUN_CODIGO", 4));
        QVERIFY(!t->isEnabled());
    }
    QVERIFY(ds->Locate("FUN_CODIGO", 4));
    tela.DbNome->selectAll();
    QTest::keyClicks(tela.DbNome, "Outro");
    QTest::mouseClick(tela.SBSalvar, Qt::LeftButton);
    QCOMPARE(c.s.db.scalar("SELECT FUN_NOME FROM TB_FUNCIONARIOS WHERE FUN_CODIGO = 4").toString(),
             QStringLiteral("Outro"));
    // Saving profile 4 wrote no rows for it, since the tree was never opened on 4.
    QCOMPARE(c.gravadas(4), QStringList{});
    // The row count matches the seeded set exactly, so no row of profile 3 was inserted a second
    // time.
    QCOMPARE(c.s.db.count("TB_DIREITOS", "USU_CODIGO = 3"), int(todas.size()));
    QCOMPARE(c.gravadas(3), todas);
    if (como == "excluir") {
        // After deletion, either the button is off or profile 4 is the only record left.
        QVERIFY(!tela.SpeedButton1->isEnabled() || ds->RecordCount() == 1);
    } else {
        // Back on profile 3 and saved: the dropped switches stay dropped.
        QVERIFY(ds->Locate("FUN_CODIGO", 3));
        tela.DbNome->selectAll();
        QTest::keyClicks(tela.DbNome, "Tres");
        QTest::mouseClick(tela.SBSalvar, Qt::LeftButton);
        // Saving 3 again without reopening the tree keeps every row, so the dropped toggles stay
        // dropped.
        QCOMPARE(c.gravadas(3), todas);
    }
    // At most the delete confirmation of the "excluir" row was shown.
    QVERIFY(c.roteiro.textos().size() <= 1);
}

// In the user rights editor "Cancelar" drops the switches too: the tree
// shows the rights as saved again, and closing asks nothing.
void TstEditoresDireitos::usuarioCancelarDescartaCliques() {
    Cenario c;
    QVERIFY(c.s.ok);
    c.s.funcionario(5, "ana", "x");
    c.s.direito(5, 10);
    c.s.direito(5, 1001);
    auto func = cadastro(5);
    Tela<TFrmDireitos> ed(func->Q_Funcionarios, func.get());
    mostrar(*ed);
    TTreeSeguranca* t = ed->TreeSeguranca;
    t->setCurrentItem(t->NoDoCodigo(1001));
    t->DblClick();
    // The allowed screen 1001 becomes denied and the tree reports a pending change.
    QCOMPARE(IconeDe(*t, 1001), int(IcTelaNegada));
    QVERIFY(t->Alterado());
    QTest::mouseClick(ed->SBCancelar, Qt::LeftButton);
    QCOMPARE(IconeDe(*t, 1001), int(IcTelaPermitida));
    QCOMPARE(IconeDe(*t, 1001, "Excluir"), int(IcOperacaoPermitida));
    QVERIFY(!t->Alterado());
    QCOMPARE(t->Usuario(), 5);
    ed->close();
    QTRY_VERIFY(!ed.p);
    QVERIFY(c.roteiro.textos().isEmpty());
    // Neither the toggle nor the cancel wrote anything: the pending rows are the seeded ones.
    QCOMPARE(c.pendentes(5), (QStringList{"10:1,1,1,1,1", "1001:1,1,1,1,1"}));
}

// Employee 7 uses profile 3, so a profile save must update 7's menus and access checks.
void TstEditoresDireitos::perfilDireitosValemParaUsuarios() {
    Cenario c;
    QVERIFY(c.s.ok);
    c.s.funcionario(3, "", "", 1);
    c.s.funcionario(7, "caio", "x", 0, 3);
    c.s.direito(7, 1002);  // own rows are ignored while he has a profile
    DMBanco->UsuarioAtual = 7;
    DMBanco->PerfilAtual = 3;
    // Profile 3 has no rows yet, so the whole "Cadastro" menu and its button are off.
    c.j.w->AplicarDireitos();
    QVERIFY(!menuVisivel(c.j.w->File1->menuAction()));
    QVERIFY(!c.j.w->BFuncionarios->isEnabled());
    {
        Tela<TFrmPerfilAcesso> tela;
        mostrar(*tela);
        QVERIFY(DMBanco->Q_PerfilAcesso->Locate("FUN_CODIGO", 3));
        QTest::mouseClick(tela->SpeedButton1, Qt::LeftButton);
        // Only "Clientes" with every operation, which switches "Cadastro" on.
        TTreeSeguranca* t = tela->TreeSeguranca;
        // For each operation, finds the child of "Clientes" with that caption, makes it current
        // and double-clicks it.
        for (const char* op : {"Incluir", "Alterar", "Excluir"}) {
            for (int i = 0; i < t->NoDoCodigo(1001)->childCount(); ++i)
                if (t->NoDoCodigo(1001)->child(i)->text(0) == QLatin1String(op))
                    t->setCurrentItem(t->NoDoCodigo(1001)->child(i));
            t->DblClick();
        }
        QCOMPARE(IconeDe(*t, 10), int(IcMenuPermitido));
        QTest::mouseClick(tela->SBSalvar, Qt::LeftButton);
        tela->close();
    }
    // The menu row has access only, and the screen row has the three operations on but no report
    // flag.
    QCOMPARE(c.gravadas(3), (QStringList{"10:1,0,0,0,0", "1001:1,1,1,1,0"}));
    // The save refreshed the main window at once, while 7 was still logged in.
    QVERIFY(menuVisivel(c.j.w->File1->menuAction()));
    QVERIFY(menuVisivel(c.j.w->Clientes1));
    QVERIFY(!menuVisivel(c.j.w->Funcionrios1));
    QVERIFY(c.j.w->BClientes->isEnabled());
    QVERIFY(!c.j.w->BFuncionarios->isEnabled());
    QVERIFY(VerificarAcessoSessao(1001, "DIR_EXCLUIR", false));
    // Deleting the profile leaves its rows: its users keep its rights.
    c.s.db.exec("DELETE FROM TB_FUNCIONARIOS WHERE FUN_CODIGO = 3");
    // DMBanco still holds profile 3 as the current profile, so the check still reads the profile's
    // rows.
    QVERIFY(VerificarAcessoSessao(1001, "DIR_INCLUIR", false));
}

// Closing with an unsaved rename asks whether to save; the answer picks between keeping the screen
// open and saving and closing.
void TstEditoresDireitos::perfilFecharPergunta() {
    Cenario c;
    QVERIFY(c.s.ok);
    c.s.funcionario(3, "", "", 1);
    // Allocated bare, since the screen deletes itself on close; the QPointer guard shows when that
    // has happened.
    auto* tela = new TFrmPerfilAcesso;
    QPointer<TFrmPerfilAcesso> guarda = tela;
    mostrar(*tela);
    QVERIFY(DMBanco->Q_PerfilAcesso->Locate("FUN_CODIGO", 3));
    tela->DbNome->selectAll();
    QTest::keyClicks(tela->DbNome, "Financeiro");
    // Cancel keeps the screen open; Yes saves and closes.
    c.roteiro.responder(QMessageBox::Cancel);
    tela->close();
    // Cancel stops the close, so the screen is still visible and editing goes on.
    QVERIFY(tela->isVisible());
    c.roteiro.responder(QMessageBox::Yes);
    tela->close();
    QTRY_VERIFY(!guarda);
    QCOMPARE(c.roteiro.textos(), (QStringList{"Deseja salvar as alterações?", "Deseja salvar as alterações?"}));
    QCOMPARE(c.s.db.scalar("SELECT FUN_NOME FROM TB_FUNCIONARIOS WHERE FUN_CODIGO = 3").toString(),
             QStringLiteral("Financeiro"));
    // The save posted the record, so the dataset is back in browse.
    QCOMPARE(DMBanco->Q_PerfilAcesso->GetState(), dataset::State::Browse);
}

// Runs the fit checks once for the profile register and once for the user rights editor.
void TstEditoresDireitos::cabemComArvoreAberta_data() {
    QTest::addColumn<bool>("perfil");
    QTest::newRow("Perfil de Acesso") << true;
    QTest::newRow("Direitos do Usuário") << false;
}

// Both editors with the whole tree open on a 1366x768 desktop: the screen
// fits (the profile register in the main window's client area), nothing is
// cut, squeezed or lying over another widget, and every caption of the tree
// is shown whole, with a picture of its own for each state.
void TstEditoresDireitos::cabemComArvoreAberta() {
    QFETCH(bool, perfil);
    Cenario c;
    QVERIFY(c.s.ok);
    // The main window maximised (shown before any employee exists: no login).
    c.j.w->resize(1366, 768 - 40 - 31);
    c.j.w->show();
    QVERIFY(QTest::qWaitForWindowExposed(c.j.w.get()));
    QTest::qWait(50);
    c.s.funcionario(3, "", "", 1);
    c.s.funcionario(5, "ana", "x");
    // Both owners get the same rows, so either editor shows the same icons. Menus 10 and 12 have
    // no row, so 1001 and 1203 show as hidden.
    for (int dono : {3, 5}) {
        c.s.direito(dono, 11);
        c.s.direito(dono, 1001, 1, 1, 0, 1, 0);
        c.s.direito(dono, 1101);
        c.s.direito(dono, 1203);
    }

    QWidget* raiz = nullptr;
    TTreeSeguranca* t = nullptr;
    std::unique_ptr<TFrmFuncionarios> func;
    std::unique_ptr<Tela<TFrmDireitos>> ed;
    if (perfil) {
        c.j.w->PerfisdeAcesso1->trigger();
        QApplication::processEvents();
        auto* tela = c.j.w->findChild<TFrmPerfilAcesso*>();
        QVERIFY(tela);
        QVERIFY(DMBanco->Q_PerfilAcesso->Locate("FUN_CODIGO", 3));
        QTest::mouseClick(tela->SpeedButton1, Qt::LeftButton);
        auto* sub = qobject_cast<QMdiSubWindow*>(tela->parentWidget());
        QVERIFY(sub);
        // The MDI sub-window must fit inside the client area's viewport; the message shows both
        // sizes.
        const QSize area = c.j.w->MDIArea->viewport()->size();
        QVERIFY2(sub->width() <= area.width() && sub->height() <= area.height(),
                 qPrintable(QStringLiteral("%1x%2 in %3x%4").arg(sub->width()).arg(sub->height()).arg(area.width()).arg(area.height())));
        raiz = sub;
        t = tela->TreeSeguranca;
    } else {
        func = cadastro(5);
        ed = std::make_unique<Tela<TFrmDireitos>>(func->Q_Funcionarios, func.get());
        mostrar(**ed);
        // The editor's outer size, its frame margins added, must fit within the desktop less its
        // margin.
        const QSize fora = (*ed)->size() + QSize(2 * 8, 31 + 8);
        QVERIFY2(fora.width() <= 1366 && fora.height() <= 768 - 40,
                 qPrintable(QStringLiteral("%1x%2").arg(fora.width()).arg(fora.height())));
        raiz = ed->p.data();
        t = (*ed)->TreeSeguranca;
    }
    QVERIFY(t->isEnabled());
    // Every node is expanded first, so the layout check and the width loop below see every row
    // laid out.
    t->expandAll();
    QApplication::processEvents();
    // encaixe::falhas returns one text per layout problem under raiz; any entry fails the test and
    // is printed.
    const QStringList falhas = encaixe::falhas(raiz);
    QVERIFY2(falhas.isEmpty(), qPrintable(falhas.join('\n')));

    // A caption fits when its item's x plus the delegate's size hint, icon and text included, is
    // within the viewport. At x 40 with a hint of 180, 220 fits a viewport 250 wide.
    for (TNoSeguranca* no : t->Nos()) {
        t->scrollToItem(no);
        const QModelIndex i = t->indexFromItem(no);
        QStyleOptionViewItem opcao;
        opcao.initFrom(t->viewport());
        opcao.decorationSize = t->iconSize();
        opcao.features |= QStyleOptionViewItem::HasDecoration | QStyleOptionViewItem::HasDisplay;
        const int precisa = t->visualRect(i).x() + t->itemDelegate()->sizeHint(opcao, i).width();
        QVERIFY2(precisa <= t->viewport()->width(),
                 qPrintable(QStringLiteral("\"%1\" needs %2 of %3").arg(no->text(0)).arg(precisa).arg(t->viewport()->width())));
    }
    // Shown here: screens and a report hidden in a denied menu (8, 9).
    QCOMPARE(IconeDe(*t, 1001), int(IcTelaOculta));
    QCOMPARE(IconeDe(*t, 1203), int(IcRelatorioOculto));
    QVERIFY(t->NoDoCodigo(1001)->toolTip(0).contains(QStringLiteral("fora do menu")));
    // The ten state pictures, each rendered at 16x16, must differ pairwise, which makes 45
    // comparisons.
    QList<QImage> figuras;
    for (const QIcon& icone : t->Imagens())
        figuras << icone.pixmap(16, 16).toImage();
    QCOMPARE(figuras.size(), 10);
    for (int i = 0; i < figuras.size(); ++i)
        for (int j = i + 1; j < figuras.size(); ++j)
            QVERIFY2(figuras[i] != figuras[j], qPrintable(QStringLiteral("pictures %1 and %2").arg(i).arg(j)));
    // Only the profile register is closed here; in the other case Tela frees the editor when it
    // goes out of scope.
    if (perfil)
        raiz->close();
}

int main(int argc, char** argv) {
    // Constructs the application object before any widget; qExec receives argc and argv so single
    // tests can be chosen from the command line.
    Aplicacao app(argc, argv);
    TstEditoresDireitos t;
    return QTest::qExec(&t, argc, argv);
}

#include "tst_editoresdireitos.moc"
