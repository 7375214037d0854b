/*
 * Checks the main window built by TFrmPrincipal: its menu tree and tool bar, the setup done when
 * it is created, rights that hide menu items and disable buttons, the login and birthday list
 * shown by FormShow, the clock, reuse of open windows, and the backup run on closing. Each test
 * opens a SessaoTeste first and then a Janela, which swaps the window's and the backup form's
 * Encerrar hooks so that a close is counted instead of running the hook they held. Modal dialogs
 * block the test in their own event loop, so aoAbrir watchers poll from inside that loop and act
 * on them. msg::Roteiro records the messages shown and can answer them.
 */
#include "security/SessaoTeste.h"

#include "platform/data/Query.h"
#include "screens/agenda/U_Aniversariantes.h"
#include "screens/clipping/U_PesquisaLancamento.h"
#include "screens/base/U_BaseChild.h"
#include "screens/base/U_Principal.h"
#include "screens/maintenance/U_Backup.h"
#include "security/U_Conexao.h"

#include <QAction>
#include <QApplication>
#include <QDateEdit>
#include <QDialog>
#include <QFile>
#include <QPushButton>
#include <QTableView>
#include <QWindow>
#include <QLineEdit>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMenu>
#include <QMenuBar>
#include <QRegularExpression>
#include <QScrollBar>
#include <QTimer>
#include <QToolButton>

namespace {

// Runs f once on the next modal window of class T, from inside its loop,
// while the returned watcher lives.
template <class T>
std::unique_ptr<QTimer> aoAbrir(std::function<void(T&)> f) {
    // The caller owns the timer, so polling ends when the returned pointer is destroyed.
    auto t = std::make_unique<QTimer>();
    // Polls every 20 ms. A timer is the only way to reach a modal, because exec() keeps control
    // until the modal closes.
    t->setInterval(20);
    QTimer* p = t.get();
    QObject::connect(p, &QTimer::timeout, [p, f] {
        // qobject_cast yields null when no modal is open or the modal is of another class, so
        // polling continues until a T appears.
        if (auto* d = qobject_cast<T*>(QApplication::activeModalWidget())) {
            // Stops before calling f, so f runs once even if it spins the event loop or opens
            // another modal. After this, isActive() is false, which tests read as "the dialog came
            // up".
            p->stop();
            f(*d);
        }
    });
    t->start();
    return t;
}

// Test fixture for the main window. It installs the hooks before constructing the window, so the
// window never runs the previous Encerrar hooks.
struct Janela {
    Janela() {
        // Counts each call into encerrou; fecharRodaBackupEEncerra expects exactly one call even
        // after two close requests.
        TFrmPrincipal::Encerrar = [this] { ++encerrou; };
        TFrmBackup::Encerrar = [] {};
        w = std::make_unique<TFrmPrincipal>();
    }
    ~Janela() {
        // Destroys the window first, while the lambda that captures this is still installed. Only
        // then is the hook replaced, so no later close can reach a dead Janela.
        w.reset();
        TFrmPrincipal::Encerrar = [] {};
    }
    std::unique_ptr<TFrmPrincipal> w;
    int encerrou = 0;
};

} // namespace

class TstPrincipal : public QObject {
    Q_OBJECT
private slots:
    void itensDoMenu();
    void barraDeFerramentas();
    void passoDeCriacao();
    void aplicarDireitos();
    void semFuncionariosTudoDisponivel();
    void aniversariantes_data();
    void aniversariantes();
    void relogioDentroDeModal();
    void abrirDuasVezes();
    void fecharRodaBackupEEncerra_data();
    void fecharRodaBackupEEncerra();
    void cabeNaTela();
};

// Walks the flat list from ItensMenu alongside the table. Each row holds object name, parent menu
// (empty for a top-level menu), text ("-" for a separator), tag and tipo. 31 rows: 12 under
// Cadastro, 12 under Utilitarios, 5 under Relatórios, 2 under Configuração.
void TstPrincipal::itensDoMenu() {
    SessaoTeste s;
    QVERIFY(s.ok);
    Janela j;
    struct Item { const char* nome; const char* menu; const char* texto; int tag; int tipo; };
    const Item esperado[] = {
        {"File1", "", "Cadastro", 10, 0},
        {"Clientes1", "File1", "Clientes", 1001, 1},
        {"Funcionrios1", "File1", "Funcionários", 1002, 1},
        {"Vendedores1", "File1", "Vendedores", 1003, 1},
        {"Emissoras1", "File1", "Emissoras", 1004, 1},
        {"Programas1", "File1", "Programas", 1005, 1},
        {"Lembretes1", "File1", "Lembretes", 1006, 1},
        {"FormadePagamento1", "File1", "Forma de Pagamento", 1007, 1},
        {"Prazos1", "File1", "Prazos", 1008, 1},
        {"Mdias1", "File1", "Mídias", 1009, 1},
        {"N1", "File1", "-", 0, 0},
        {"Sair1", "File1", "Sair", 0, 0},
        {"Ferramentas1", "", "Utilitarios", 11, 0},
        {"Lanamentos1", "Ferramentas1", "Lançamentos", 1101, 1},
        {"ConsultarLanamentos1", "Ferramentas1", "Consultar Lançamentos", 1102, 1},
        {"N3", "Ferramentas1", "-", 0, 0},
        {"Pedidos1", "Ferramentas1", "Pedidos", 1106, 1},
        {"ConsultarPedidos1", "Ferramentas1", "Consultar Pedidos", 1107, 1},
        {"N2", "Ferramentas1", "-", 0, 0},
        {"AgendadeTelefones1", "Ferramentas1", "Agenda de Telefones", 1103, 1},
        {"Cpiadesegurana1", "Ferramentas1", "Cópia de segurança (Backup)", 1104, 1},
        {"PerfisdeAcesso1", "Ferramentas1", "Perfis de Acesso", 1105, 1},
        {"N4", "Ferramentas1", "-", 0, 0},
        {"ManuteodeLanamentos1", "Ferramentas1", "Manuteção de Dados", 1108, 1},
        {"Relatrios1", "", "&Relatórios", 12, 0},
        {"RelaodeClientes1", "Relatrios1", "Relação de Clientes", 1201, 2},
        {"PedidosdeVenda1", "Relatrios1", "Pedidos de Venda", 1202, 2},
        {"Emissoras2", "Relatrios1", "Emissoras", 1203, 2},
        {"Lanamentos2", "Relatrios1", "Lançamentos", 1204, 2},
        {"Window1", "", "C&onfiguração", 13, 0},
        {"EfeitosVisuais2", "Window1", "&Empresa, Efeitos Visuais e Rede", 1301, 1},
    };
    // The list puts each top-level action right before its own items. Parent and child rows
    // therefore interleave, exactly as in the table.
    const QList<QAction*>& itens = j.w->ItensMenu();
    QCOMPARE(itens.size(), int(std::size(esperado)));
    QStringList topo;
    for (QAction* a : j.w->MainMenu->actions())
        topo << a->objectName();
    QCOMPARE(topo, (QStringList{"File1", "Ferramentas1", "Relatrios1", "Window1"}));
    for (int i = 0; i < itens.size(); ++i) {
        const Item& e = esperado[i];
        QAction* a = itens[i];
        const QString nome = QString::fromLatin1(e.nome);
        QCOMPARE(a->objectName(), nome);
        QCOMPARE(TFrmPrincipal::Tag(a), e.tag);
        QCOMPARE(TFrmPrincipal::Tipo(a), e.tipo);
        // Texts are decoded as UTF-8 because most contain accented letters; a "-" row only has to
        // be a separator.
        if (QString::fromUtf8(e.texto) == "-")
            QVERIFY2(a->isSeparator(), e.nome);
        else
            QCOMPARE(a->text(), QString::fromUtf8(e.texto));
        if (*e.menu) {
            auto* menu = j.w->findChild<QMenu*>(QString::fromLatin1(e.menu));
            QVERIFY(menu);
            QVERIFY2(menu->actions().contains(a), e.nome);
        } else {
            // A top-level row has no parent name, so it must instead carry a submenu.
            QVERIFY(a->menu());
        }
    }
    // Order inside each submenu is the table's order.
    QStringList cadastro;
    for (QAction* a : j.w->File1->actions())
        cadastro << a->objectName();
    QCOMPARE(cadastro.first(), QStringLiteral("Clientes1"));
    QCOMPARE(cadastro.last(), QStringLiteral("Sair1"));
}

void TstPrincipal::barraDeFerramentas() {
    SessaoTeste s;
    Janela j;
    QStringList ordem;
    // Keeps only named child widgets of the panel, in creation order. Bevels are included, so the
    // check also fixes where the separating lines fall between buttons.
    for (QObject* o : j.w->Panel1->children())
        if (auto* w = qobject_cast<QWidget*>(o); w && !w->objectName().isEmpty())
            ordem << w->objectName();
    QCOMPARE(ordem, (QStringList{"BClientes", "BFuncionarios", "BVendedores", "BEmissoras", "BProgramas", "Bevel1",
                                 "BLancamentos", "BConsultaLancamento", "Bevel2", "BPedidos", "BConsultaPedidos",
                                 "Bevel4", "BAgenda", "BConfiguracao", "Bevel3", "BSair", "PDataHora"}));
    struct B { QToolButton* b; const char* dica; int tag; };
    const B botoes[] = {{j.w->BClientes, "Clientes", 1001}, {j.w->BFuncionarios, "Funcionários", 1002},
                        {j.w->BVendedores, "Vendedores", 1003}, {j.w->BEmissoras, "Emissoras", 1004},
                        {j.w->BProgramas, "Programas", 1005}, {j.w->BLancamentos, "Lançamentos", 1101},
                        {j.w->BConsultaLancamento, "Consultar Lançamentos", 1102}, {j.w->BPedidos, "Pedidos", 1106},
                        {j.w->BConsultaPedidos, "Consultar Pedidos", 1107},
                        {j.w->BAgenda, "Agenda de Telefones", 1103}, {j.w->BConfiguracao, "Configuração", 1301},
                        {j.w->BSair, "Sair", 0}};
    for (const B& b : botoes) {
        QCOMPARE(b.b->toolTip(), QString::fromUtf8(b.dica));
        QCOMPARE(TFrmPrincipal::Tag(b.b), b.tag);
        // Rendering a 32-pixel pixmap checks that the icon really draws, not only that a QIcon was
        // set.
        QVERIFY2(!b.b->icon().isNull() && !b.b->icon().pixmap(32).isNull(), b.dica);
    }
    // The clock shows zeros until TimerRelogio first fires, one second after creation.
    QCOMPARE(j.w->ERelogioSistema->text(), QStringLiteral("00:00:00"));
    QVERIFY(!j.w->ERelogioSistema->isEnabled());
    QVERIFY(j.w->ERelogioSistema->isReadOnly());
    QVERIFY(j.w->ERelogioSistema->font().bold());
    QVERIFY(j.w->EDataSistema->font().bold());
    QVERIFY(j.w->EDataSistema->calendarPopup());
    // Tab skips the date field, though it can still get focus by other means.
    QVERIFY(!(j.w->EDataSistema->focusPolicy() & Qt::TabFocus));
    QCOMPARE(j.w->TimerRelogio->interval(), 1000);
    QCOMPARE(j.w->TLembretes->interval(), 60000);
    QVERIFY(j.w->TimerRelogio->isActive() && j.w->TLembretes->isActive());
}

// Checks side effects of constructing the window. It registers an error handler and an access
// checker, and records itself and its MDI area as globals. It also sets a Portuguese locale with a
// comma decimal point and day/month/year short dates, so 4 March 2026 reads 04/03/2026.
void TstPrincipal::passoDeCriacao() {
    SessaoTeste s;
    Janela j;
    QCOMPARE(j.w->windowTitle(), QStringLiteral("Zbvlo Clipping"));
    QVERIFY(TratadorErrosInstalado());
    QCOMPARE(JanelaPrincipal(), j.w.get());
    QCOMPARE(AreaMdi(), j.w->MDIArea);
    QCOMPARE(QLocale().decimalPoint(), QStringLiteral(","));
    QCOMPARE(QDate(2026, 3, 4).toString(QLocale().dateFormat(QLocale::ShortFormat)), QStringLiteral("04/03/2026"));
    QVERIFY(VerificadorAcessoInstalado());
    QCOMPARE(j.w->EDataSistema->locale().language(), QLocale::Portuguese);
}

void TstPrincipal::aplicarDireitos() {
    SessaoTeste s;
    QVERIFY(s.ok);
    // User 5 is granted screens 1001 and 1204 and the whole Relatórios group, tag 12; 1102 gets a
    // denying row.
    s.funcionario(5, "ana", "x");
    s.direito(5, 1001);
    s.direito(5, 1204);
    s.direito(5, 12);
    s.direito(5, 1102, 2);  // flag 2 denies
    Janela j;
    DMBanco->UsuarioAtual = 5;
    j.w->AplicarDireitos();
    for (QAction* a : j.w->ItensMenu()) {
        const int tag = TFrmPrincipal::Tag(a);
        // Tag 0 marks separators and Sair, which stay visible regardless of rights. 1102 stays
        // hidden despite having a row of its own.
        const bool visivel = tag == 0 || tag == 1001 || tag == 1204 || tag == 12;
        QVERIFY2(a->isVisible() == visivel, qPrintable(a->objectName()));
    }
    // The Cadastro group's own tag 10 is not granted, so its title is hidden even though Clientes1
    // inside it is visible.
    QVERIFY(!j.w->File1->menuAction()->isVisible());
    QVERIFY(j.w->Sair1->isVisible() && j.w->N1->isVisible());
    // Only BClientes maps to a granted tag. 1204 and 12 are reports and have no tool button.
    for (QToolButton* b : j.w->BotoesDireitos())
        QVERIFY2(b->isEnabled() == (b == j.w->BClientes), qPrintable(b->objectName()));
    QVERIFY(j.w->BSair->isEnabled());

    // A profile replaces the user's own rows.
    s.funcionario(9, "perfil", "p", 1);
    s.direito(9, 1101);
    // With a profile active, only profile 9's rows count: 1101 becomes available, and user 5's
    // 1001 no longer applies.
    DMBanco->PerfilAtual = 9;
    j.w->AplicarDireitos();
    QVERIFY(j.w->Lanamentos1->isVisible());
    QVERIFY(!j.w->Clientes1->isVisible());
    QVERIFY(j.w->BLancamentos->isEnabled());
    QVERIFY(!j.w->BClientes->isEnabled());
}

// The only row in the employee table is a profile, so FormShow skips the login and leaves every
// item and button available.
void TstPrincipal::semFuncionariosTudoDisponivel() {
    SessaoTeste s;
    QVERIFY(s.ok);
    s.funcionario(9, "perfil", "p", 1);
    Janela j;
    msg::Roteiro roteiro;
    // Closes a login dialog if one ever comes up, so that the test fails instead of hanging.
    auto vigia = aoAbrir<TFrmConexao>([](TFrmConexao& d) { d.SBFechar->click(); });
    j.w->FormShow();
    QVERIFY(vigia->isActive());  // no login dialog came up
    QCOMPARE(DMBanco->UsuarioAtual, 0);
    for (QAction* a : j.w->ItensMenu())
        QVERIFY(a->isVisible());
    for (QToolButton* b : j.w->BotoesDireitos())
        QVERIFY(b->isEnabled());
    QVERIFY(roteiro.mensagens().isEmpty());
}

void TstPrincipal::aniversariantes_data() {
    QTest::addColumn<bool>("hoje");
    QTest::newRow("aniversário hoje") << true;
    QTest::newRow("ninguém hoje") << false;
}

void TstPrincipal::aniversariantes() {
    QFETCH(bool, hoje);
    SessaoTeste s;
    QVERIFY(s.ok);
    // With no birthday today, the rows use tomorrow. addDays also handles the last day of a month
    // or year.
    const QDate d = hoje ? QDate::currentDate() : QDate::currentDate().addDays(1);
    s.db.exec(QStringLiteral("INSERT INTO TB_AGENDA (AGE_CODIGO, AGE_NOME, AGE_TELEFONE, AGE_DIAANIVERSARIO, "
                             "AGE_MESANIVERSARIO) VALUES (1, 'Contato', '3333-4444', %1, %2)")
                  .arg(d.day()).arg(d.month()));
    s.db.exec(QStringLiteral("INSERT INTO TB_FUNCIONARIOS (FUN_CODIGO, FUN_NOME, FUN_FONE, FUN_TIPO, "
                             "FUN_DIAANIVERSARIO, FUN_MESANIVERSARIO) VALUES (3, 'Colega', '9999', 0, %1, %2)")
                  .arg(d.day()).arg(d.month()));
    // Day 31 of month 2 never matches a real date, so this contact is never listed.
    s.db.exec("INSERT INTO TB_AGENDA (AGE_CODIGO, AGE_NOME, AGE_DIAANIVERSARIO, AGE_MESANIVERSARIO) "
              "VALUES (2, 'Outro dia', 31, 2)");
    Janela j;
    QStringList vistos;
    bool sempreNoTopo = false;
    QString titulo;
    // The employee row inserted above makes FormShow ask for a login. The watcher fills it in and
    // confirms, so the birthday list can follow.
    auto vigiaLogin = aoAbrir<TFrmConexao>([](TFrmConexao& d) {
        d.EdUsuario->setText("ZBVLO");
        d.EdSenha->setText("QUARTZIL");
        d.SBOk->click();
    });
    auto vigia = aoAbrir<TFrmAniversariantes>([&](TFrmAniversariantes& w) {
        QAbstractItemModel* m = w.DBGrid1->model();
        for (int r = 0; r < m->rowCount(); ++r)
            vistos << m->index(r, 0).data().toString() + "|" + m->index(r, 1).data().toString();
        vistos << m->headerData(0, Qt::Horizontal).toString() + "|" + m->headerData(1, Qt::Horizontal).toString();
        sempreNoTopo = w.windowHandle() && (w.windowHandle()->flags() & Qt::WindowStaysOnTopHint);
        titulo = w.windowTitle();
        w.BFechar->click();
    });
    j.w->FormShow();
    QVERIFY(!vigiaLogin->isActive());
    if (hoje) {
        QVERIFY(!vigia->isActive());
        QCOMPARE(vistos, (QStringList{"Contato|3333-4444", "Colega|9999", "Nome|Fone"}));
        QVERIFY(sempreNoTopo);
        QCOMPARE(titulo, QStringLiteral("Aniversariantes do Dia"));
    } else {
        // When nobody has a birthday today, the list window is never opened, so its watcher is
        // still polling.
        QVERIFY(vigia->isActive());
        QVERIFY(vistos.isEmpty());
    }
}

// The clock must keep ticking while a modal dialog's loop runs, and each tick also resets the date
// field to today.
void TstPrincipal::relogioDentroDeModal() {
    SessaoTeste s;
    Janela j;
    QCOMPARE(j.w->ERelogioSistema->text(), QStringLiteral("00:00:00"));
    // An old date makes the tick's reset visible: data must become today's date.
    j.w->EDataSistema->setDate(QDate(2001, 1, 1));
    QDialog modal;
    QString visto;
    QDate data;
    QTimer olhar;
    olhar.setInterval(50);
    // Polls until the clock text leaves its initial zeros, then records clock and date and ends
    // the modal loop.
    connect(&olhar, &QTimer::timeout, [&] {
        if (j.w->ERelogioSistema->text() != QLatin1String("00:00:00")) {
            visto = j.w->ERelogioSistema->text();
            data = j.w->EDataSistema->date();
            modal.accept();
        }
    });
    olhar.start();
    QTimer::singleShot(10000, &modal, &QDialog::reject);  // safety net only
    modal.exec();
    QVERIFY(QRegularExpression("^\\d\\d:\\d\\d:\\d\\d$").match(visto).hasMatch());
    QCOMPARE(data, QDate::currentDate());
}

void TstPrincipal::abrirDuasVezes() {
    SessaoTeste s;
    QVERIFY(s.ok);
    Janela j;
    j.w->show();
    msg::Roteiro roteiro;
    j.w->BEmissoras->click();
    QCOMPARE(j.w->MDIArea->subWindowList().size(), 1);
    QMdiSubWindow* primeira = j.w->MDIArea->subWindowList().first();
    // Minimising the first window checks that reopening from the menu restores the same window
    // rather than creating a second.
    primeira->showMinimized();
    j.w->Emissoras1->trigger();
    QCOMPARE(j.w->MDIArea->subWindowList().size(), 1);
    QCOMPARE(j.w->MDIArea->subWindowList().first(), primeira);
    QVERIFY(!primeira->isMinimized());
    j.w->Clientes1->trigger();
    QCOMPARE(j.w->MDIArea->subWindowList().size(), 2);
    // Button and menu item with the same tag lead to the same already-open child; the count stays
    // at 2.
    j.w->BClientes->click();
    QCOMPARE(j.w->MDIArea->subWindowList().size(), 2);

    // The entry search: a window of its own, not an MDI child, made once.
    DMBanco->PedidoAtual = 7;
    j.w->BConsultaLancamento->click();
    QCOMPARE(DMBanco->PedidoAtual, 0);
    QWidget* pesquisa = FrmPesquisaLancamento;
    QVERIFY(pesquisa && pesquisa->isVisible() && pesquisa->isWindow());
    j.w->ConsultarLanamentos1->trigger();
    // The global FrmPesquisaLancamento still points to the first search window, so the menu item
    // reused it.
    QCOMPARE(static_cast<QWidget*>(FrmPesquisaLancamento), pesquisa);
    QCOMPARE(j.w->MDIArea->subWindowList().size(), 2);
    pesquisa->close();
    // Lets the events queued by the close run before the fixtures are destroyed.
    QTest::qWait(0);
}

// como picks how the close is requested: 0 the window's close, 1 BSair, 2 the Sair1 menu item. A
// nonempty host is a server the row names unreachable.
void TstPrincipal::fecharRodaBackupEEncerra_data() {
    QTest::addColumn<int>("como");
    QTest::addColumn<QString>("host");
    QTest::newRow("botão de fechar") << 0 << "";
    QTest::newRow("BSair") << 1 << "";
    QTest::newRow("Sair1") << 2 << "";
    QTest::newRow("servidor inalcançável") << 0 << "127.0.0.1/1";
}

void TstPrincipal::fecharRodaBackupEEncerra() {
    QFETCH(int, como);
    QFETCH(QString, host);
    SessaoTeste s;
    QVERIFY(s.ok);
    // Set before the window exists, so the backup started by the close uses it.
    DMBanco->HostServidor = host;
    Janela j;
    j.w->show();
    msg::Roteiro roteiro;
    bool automatico = false;
    // Runs when a message is shown. At that moment the active modal must be the backup form,
    // running in automatic mode.
    roteiro.aoMostrar([&](const msg::Mensagem&) {
        auto* b = qobject_cast<TFrmBackup*>(QApplication::activeModalWidget());
        automatico = b && b->Automatico();
    });
    if (como == 0)
        j.w->close();
    else if (como == 1)
        j.w->BSair->click();
    else
        j.w->Sair1->trigger();
    QVERIFY(automatico);
    QCOMPARE(ChamadaExterna, quint8(1));
    // Exactly one message: success for the default server, failure for the unreachable one.
    QCOMPARE(roteiro.textos(), QStringList{host.isEmpty() ? QStringLiteral("Backup realizado com sucesso!")
                                                         : QStringLiteral("Não foi possível efetuar o Backup!")});
    QCOMPARE(j.encerrou, 1);
    // Today's backup file exists only after the successful run.
    QCOMPARE(QFile::exists(TFrmBackup::ArquivoBackup(QDate::currentDate())), host.isEmpty());
    // A second close request does not run the backup again.
    roteiro.limpar();
    j.w->close();
    QVERIFY(roteiro.mensagens().isEmpty());
    QCOMPARE(j.encerrou, 1);
}

// On a 1366x768 display (the main window maximised under its title bar,
// above a task bar): a register opened from the tool bar lies wholly in the
// client area, and every drop-down menu shows all its items on the screen.
void TstPrincipal::cabeNaTela() {
    SessaoTeste s;
    Janela j;
    // 768 - 40 - 31 = 697 pixels: the screen height minus a 40-pixel task bar and a 31-pixel title
    // bar.
    j.w->resize(1366, 768 - 40 - 31);
    j.w->show();
    QApplication::processEvents();
    j.w->BEmissoras->click();
    QApplication::processEvents();
    QMdiSubWindow* sub = j.w->MDIArea->activeSubWindow();
    QVERIFY(sub);
    // The child must lie inside the visible viewport; on failure its size is printed.
    QVERIFY2(j.w->MDIArea->viewport()->rect().contains(sub->geometry()),
             qPrintable(QStringLiteral("%1x%2").arg(sub->width()).arg(sub->height())));
    QCOMPARE(j.w->MDIArea->verticalScrollBar()->isVisible(), false);
    for (QMenu* m : {j.w->File1, j.w->Ferramentas1, j.w->Relatrios1, j.w->Window1}) {
        // Opens each menu just below the menu bar, where a click on its title would drop it.
        m->popup(j.w->mapToGlobal(QPoint(0, j.w->MainMenu->height())));
        QApplication::processEvents();
        // A menu taller than the screen height minus task bar and menu bar would run off the
        // screen.
        QVERIFY2(m->height() <= 768 - 40 - j.w->MainMenu->height(), qPrintable(m->objectName()));
        for (QAction* a : m->actions())
            QVERIFY2(m->rect().contains(m->actionGeometry(a)), qPrintable(a->objectName()));
        m->hide();
    }
}

QTEST_MAIN(TstPrincipal)
#include "tst_principal.moc"
