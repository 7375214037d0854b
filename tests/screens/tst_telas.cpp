// Every screen of the application on a 1366x768 display: the screen fits
// (an MDI child inside the main window's client area, any other window on
// the screen), and no widget is cut by its parent, squeezed or lying over
// another one of its layout, on every page of its tabs.
//
// CLIP_CAPTURAS=<folder> also writes a picture of each screen there
// (scripts/capturas.sh).

#include "screens/Encaixe.h"
#include "support/TempDatabase.h"

#include "app/Inicializacao.h"
#include "app/U_DMBanco.h"
#include "app/U_Dm.h"
#include "common/Ambiente.h"
#include "common/Aplicacao.h"
#include "common/Mensagens.h"
#include "common/U_Funcoes.h"
#include "platform/data/Query.h"
#include "platform/skin/SkinData.h"
#include "platform/media/FakePlayer.h"
#include "screens/agenda/U_Aniversariantes.h"
#include "screens/agenda/U_CadLembretes.h"
#include "screens/agenda/U_Lembretes.h"
#include "screens/base/U_Principal.h"
#include "screens/clipping/U_Informe.h"
#include "screens/clipping/U_PesquisaLancamento.h"
#include "screens/clipping/U_Play.h"
#include "screens/maintenance/U_Backup.h"
#include "screens/maintenance/U_Manutencao.h"
#include "screens/orders/U_PesquisaPedido.h"
#include "platform/data/widgets/DBGrid.h"
#include "screens/registers/U_Clientes.h"
#include "screens/registers/U_Configuracao.h"
#include "screens/registers/U_Emissoras.h"
#include "screens/registers/U_Funcionarios.h"
#include "screens/reports/U_Relatorios.h"
#include "security/U_Conexao.h"
#include "security/U_Direitos.h"

#include <QDateEdit>
#include <QDir>
#include <QHeaderView>
#include <QLineEdit>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMenuBar>
#include <QPointer>
#include <QTabWidget>
#include <QTest>
#include <QToolBar>
#include <QToolButton>

namespace {

// The display: 1366x768 less a task bar; a window's title bar and borders
// come on top of what the toolkit reports as its size.
constexpr int kLargura = 1366;
// 728 pixels are left for a window together with its title bar and borders.
constexpr int kAltura = 768 - 40;
// A window's outer height is its height plus kTitulo plus one kBorda, and its outer width is its
// width plus two kBorda. The maximised main window is therefore 1366x697.
constexpr int kTitulo = 31;
constexpr int kBorda = 8;

// The main window maximised on that display.
QSize tamanhoPrincipal() { return {kLargura, kAltura - kTitulo}; }

// Who answers for each screen's layout.
enum class Tipo { Filha, Janela };

// One row of the screen table. A row's index in telas() is the data that cabe receives.
struct Tela {
    const char* nome;      // also the picture's file name
    Tipo tipo;
    // Returns nullptr when no screen opened, and cabe fails on that.
    std::function<QWidget*(TFrmPrincipal&)> abrir;  // the screen shown
};

// The screen that a menu item opened in the client area.
QWidget* filhaAberta(TFrmPrincipal& p, QAction* item) {
    // Counting before the trigger tells a new child from one already there: if the list did not
    // grow, the result is nullptr rather than an older window.
    const int antes = int(p.MDIArea->subWindowList().size());
    item->trigger();
    QApplication::processEvents();
    const QList<QMdiSubWindow*> subs = p.MDIArea->subWindowList();
    if (subs.size() <= antes)
        return nullptr;
    // subWindowList lists windows in creation order by default, so the last one is the window just
    // opened.
    return subs.last()->widget();
}

// The window deletes itself when closed, so fechar only has to close it and run the deferred
// deletes.
template <class T>
QWidget* janela(T* w) {
    w->setAttribute(Qt::WA_DeleteOnClose);
    w->show();
    return w;
}

const QList<Tela>& telas() {
    using P = TFrmPrincipal;
    // Built once and never changed, so an index that cabe_data gives still names the same screen
    // in cabe.
    static const QList<Tela> t = {
        {"clientes", Tipo::Filha, [](P& p) { return filhaAberta(p, p.Clientes1); }},
        {"clientes-escolha", Tipo::Janela,
         [](P& p) {
             // The flag is 1 only while the constructor runs and is then set back to 0, so the
             // screens opened later are built the ordinary way.
             ChamadaExterna = 1;
             QWidget* w = janela(new TFrmClientes(&p));
             ChamadaExterna = 0;
             return w;
         }},
        {"funcionarios", Tipo::Filha, [](P& p) { return filhaAberta(p, p.Funcionrios1); }},
        {"vendedores", Tipo::Filha, [](P& p) { return filhaAberta(p, p.Vendedores1); }},
        {"emissoras", Tipo::Filha, [](P& p) { return filhaAberta(p, p.Emissoras1); }},
        {"emissoras-pastas", Tipo::Filha,
         [](P& p) -> QWidget* {
             // The cast gives nullptr when the menu opened nothing or opened another kind of
             // screen.
             auto* e = qobject_cast<TFrmEmissoras*>(filhaAberta(p, p.Emissoras1));
             if (!e)
                 return nullptr;
             // The tree is opened while the station is edited.
             e->Pressionar(e->SBAlterar);
             // Page 1 is made current before BitBtn1 is clicked.
             e->PageControl1->setCurrentIndex(1);
             e->BitBtn1->click();
             return e;
         }},
        {"programas", Tipo::Filha, [](P& p) { return filhaAberta(p, p.Programas1); }},
        {"lembretes-cadastro", Tipo::Janela, [](P& p) { return janela(new TFrmCadLembretes(&p)); }},
        {"formas-pagamento", Tipo::Filha, [](P& p) { return filhaAberta(p, p.FormadePagamento1); }},
        {"prazos", Tipo::Filha, [](P& p) { return filhaAberta(p, p.Prazos1); }},
        {"midias", Tipo::Filha, [](P& p) { return filhaAberta(p, p.Mdias1); }},
        {"lancamentos", Tipo::Filha, [](P& p) { return filhaAberta(p, p.Lanamentos1); }},
        {"pesquisa-lancamentos", Tipo::Janela,
         [](P& p) -> QWidget* {
             // This menu item leaves its screen in the global FrmPesquisaLancamento rather than in
             // the client area, so the row checks it as a window.
             p.ConsultarLanamentos1->trigger();
             return FrmPesquisaLancamento;
         }},
        {"pesquisa-lancamentos-filha", Tipo::Filha,
         [](P&) -> QWidget* { return AbrirFormulario<TFrmPesquisaLancamento>(false, 0); }},
        {"informe", Tipo::Filha, [](P&) -> QWidget* { return AbrirFormulario<TFrmInforme>(false, 0); }},
        {"reproducao", Tipo::Janela, [](P& p) { return janela(new TFrmPlay(&p)); }},
        {"pedidos", Tipo::Filha, [](P& p) { return filhaAberta(p, p.Pedidos1); }},
        {"pesquisa-pedidos", Tipo::Filha, [](P& p) { return filhaAberta(p, p.ConsultarPedidos1); }},
        {"agenda", Tipo::Filha, [](P& p) { return filhaAberta(p, p.AgendadeTelefones1); }},
        {"perfis-acesso", Tipo::Filha, [](P& p) { return filhaAberta(p, p.PerfisdeAcesso1); }},
        {"direitos", Tipo::Janela,
         [](P& p) -> QWidget* {
             // The employees screen is built hidden only to open the query that TFrmDireitos is
             // given.
             auto* f = new TFrmFuncionarios(&p);
             f->hide();
             f->Q_Funcionarios->Open();
             auto* d = new TFrmDireitos(f->Q_Funcionarios, f);
             // The rights window is the hidden screen's child; when the rights window is destroyed
             // on close, its hidden owner is freed too.
             QObject::connect(d, &QObject::destroyed, f, &QObject::deleteLater);
             return janela(d);
         }},
        {"backup", Tipo::Janela, [](P& p) { return janela(new TFrmBackup(&p)); }},
        {"manutencao", Tipo::Janela, [](P& p) { return janela(new TFrmManutencao(&p)); }},
        {"relatorios", Tipo::Janela, [](P& p) { return janela(new TFrmRelatorios(&p)); }},
        {"configuracao", Tipo::Janela, [](P& p) { return janela(new TFrmConfiguracao(&p)); }},
        {"aniversariantes", Tipo::Janela,
         [](P& p) {
             // Both day and both month parameters get today's values. The employee and phone-book
             // rows inserted in initTestCase carry today's birthday, so the query opens with rows
             // to show.
             dataset::Query* q = DM->Q_Aniversariantes;
             const QDate hoje = QDate::currentDate();
             q->Close();
             for (const char* d : {"AGE_DIA", "FUN_DIA"})
                 q->ParamByName(QLatin1String(d))->SetAsInteger(hoje.day());
             for (const char* m : {"AGE_MES", "FUN_MES"})
                 q->ParamByName(QLatin1String(m))->SetAsInteger(hoje.month());
             q->Open();
             return janela(new TFrmAniversariantes(&p));
         }},
        {"lembrete", Tipo::Janela,
         [](P& p) -> QWidget* {
             // The reminder inserted in initTestCase has today's date, the time 00:00 and this
             // machine's address. The dialog is read back from FrmLembretes.
             VerificarLembretesDevidos(&p);
             return FrmLembretes;
         }},
        {"login", Tipo::Janela, [](P&) { return janela(new TFrmConexao(nullptr)); }},
    };
    return t;
}

// A null widget is ignored.
void fechar(QWidget* w) {
    if (!w)
        return;
    // The guard turns null if closing destroys the widget, so the next step never touches a freed
    // object.
    QPointer<QWidget> guarda(w);
    w->close();
    // A widget not marked WA_DeleteOnClose is deleted here, so every call leaves nothing open.
    if (guarda && !guarda->testAttribute(Qt::WA_DeleteOnClose))
        delete guarda.data();
    // processEvents does not carry out deletions posted during the same loop level. Sending the
    // DeferredDelete events explicitly frees the closed windows before the next test starts.
    QApplication::processEvents();
    QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

// The top-level windows, watched: closing one deletes the windows it owns.
QList<QPointer<QWidget>> janelasAbertas() {
    // Guarded pointers, because closing one window can delete others in the list. Every loop that
    // uses the list checks each pointer first.
    QList<QPointer<QWidget>> l;
    for (QWidget* w : QApplication::topLevelWidgets())
        l << w;
    return l;
}

} // namespace

// initTestCase runs once before all tests, and cleanup runs after each test and each data row.
// Together they keep one main window alive and start every row from an empty client area in the
// standard look.
class TstTelas : public QObject {
    Q_OBJECT
private slots:
    void initTestCase();
    void cleanupTestCase();
    void cleanup();
    void principal();
    void cabe_data();
    void cabe();
    void indicadorDeOrdem_data();
    void indicadorDeOrdem();

private:
    void capturar(QWidget* w, const QString& nome);

    // cleanupTestCase releases these members in a set order, with the database last.
    std::unique_ptr<testsupport::TempDatabase> db_;
    std::unique_ptr<TFrmPrincipal> principal_;
    // Records the messages the screens show. It is cleared after setup and after each test.
    std::unique_ptr<msg::Roteiro> roteiro_;
    std::unique_ptr<media::FakePlayerFactory> players_;
};

// The order matters: the executable folder points at the temporary database before the application
// starts and the data modules are created. The main window is built only after that.
void TstTelas::initTestCase() {
    db_ = std::make_unique<testsupport::TempDatabase>();
    auto& db = *db_;
    DefinirPastaExecutavel(db.folder());
    IniciarAplicacao();
    QVERIFY(CriarModulosDados());
    roteiro_ = std::make_unique<msg::Roteiro>();
    players_ = std::make_unique<media::FakePlayerFactory>();
    DefinirTocadorAlarme([](const QString&) {});
    // Encerrar is made a no-op on both screens, so closing them during the run ends nothing.
    TFrmPrincipal::Encerrar = [] {};
    TFrmBackup::Encerrar = [] {};
    principal_ = std::make_unique<TFrmPrincipal>();
    // Sized to the maximised size before the first show, so the first layout is already the one
    // that is checked.
    principal_->resize(tamanhoPrincipal());
    principal_->show();
    QApplication::processEvents();
    // Rows with the longest texts their columns take, so the grids and
    // boxes show what a full register shows; put in after the first show,
    // so that no login is asked.
    const QString nome45 = QStringLiteral("RÁDIO E TELEVISÃO EDUCATIVA DO VALE DO PARAÍB");
    const QDate hoje = QDate::currentDate();
    // The employee's birthday is today, for the birthday screen.
    db.exec(QStringLiteral("insert into TB_FUNCIONARIOS (FUN_CODIGO, FUN_NOME, FUN_TIPO, FUN_DIAANIVERSARIO, "
                           "FUN_MESANIVERSARIO) values (1, 'MARIA APARECIDA DOS SANTOS OLIVEIRA', 0, %1, %2)")
                .arg(hoje.day())
                .arg(hoje.month()));
    db.exec("insert into TB_FUNCIONARIOS (FUN_CODIGO, FUN_NOME, FUN_TIPO) values (2, 'Financeiro', 1)");
    db.exec("insert into TB_VENDEDORES (VEN_CODIGO, FUN_CODIGO, VEN_COMISSAO) values (1, 1, 5)");
    db.exec(QStringLiteral("insert into TB_CLIENTES (CLI_CODIGO, CLI_NOME, CLI_PESSOA, CLI_FONE, CLI_CELULAR, "
                           "CLI_CIDADE, CLI_ESTADO) values (1, '%1', 'J', '(11) 5555-1234', '(11) 99999-1234', "
                           "'SÃO JOSÉ DOS CAMPOS', 'SP')")
                .arg(nome45));
    // EMI_PATH gets the system temporary folder, a folder that exists.
    db.exec(QStringLiteral("insert into TB_EMISSORAS (EMI_CODIGO, EMI_NOME, EMI_FONE, EMI_PATH) values "
                           "(1, '%1', '(12) 3333-4444', '%2')")
                .arg(nome45, QDir::tempPath()));
    db.exec(QStringLiteral("insert into TB_PROGRAMAS (PRG_CODIGO, PRG_NOME, EMI_CODIGO) values "
                           "(1, 'JORNAL DA MANHÃ - PRIMEIRA EDIÇÃO E DEBATES', 1)"));
    // The subject is the 45-character name plus a blank, eight times: 46 × 8 = 368 characters.
    db.exec(QStringLiteral("insert into TB_LANCAMENTO (LAN_CODIGO, LAN_DATA, LAN_HORA, LAN_TEMPO, EMI_CODIGO, "
                           "PRG_CODIGO, FUN_CODIGO, LAN_ASSUNTO, LAN_TIPO, LAN_CODLANCAMENTO) values "
                           "(1, '%1', '07:15:00', '00:03:20', 1, 1, 1, '%2', 'A', 'FITA 0042')")
                .arg(hoje.toString(Qt::ISODate), QString(nome45 + ' ').repeated(8)));
    db.exec("insert into TB_MIDIAS (MID_CODIGO, MID_DESCRICAO, MID_VALOR) values (1, 'DVD', 25)");
    db.exec("insert into TB_FORMAPAGAMENTO (FPG_CODIGO, FPG_DESCRICAO) values (1, 'BOLETO BANCÁRIO')");
    db.exec("insert into TB_PRAZOS (PRA_CODIGO, FPG_CODIGO, PRA_DESCRICAO) values (1, 1, '30/60/90 DIAS')");
    db.exec("insert into TB_PEDIDO (PED_CODIGO, PED_NUMERO, CLI_CODIGO, VEN_CODIGO, MID_CODIGO, FPG_CODIGO, "
            "PRA_CODIGO, PED_VALOR, PED_STATUS) values (1, 1, 1, 1, 1, 1, 1, 250, 'ABERTO')");
    db.exec("insert into TB_ITENSPEDIDO (IPD_CODIGO, PED_CODIGO, LAN_CODIGO) values (1, 1, 1)");
    db.exec(QStringLiteral("insert into TB_AGENDA (AGE_CODIGO, AGE_NOME, AGE_TELEFONE, AGE_DIAANIVERSARIO, "
                           "AGE_MESANIVERSARIO) values (1, '%1', '(12) 3333-4444', %2, %3)")
                .arg(nome45)
                .arg(hoje.day())
                .arg(hoje.month()));
    db.exec(QStringLiteral("insert into TB_LEMBRETES (LEM_CODIGO, LEM_MENSAGEM, LEM_DATA, LEM_HORA, LEM_IP) values "
                           "(1, 'Ligar para a emissora e pedir a gravação do programa de ontem', '%1', '00:00', '%2')")
                .arg(hoje.toString(Qt::ISODate), ObterIPLocal()));

    // Messages produced while setting up are dropped, so every test starts with none.
    roteiro_->limpar();
}

// Visible windows other than the main one are closed first. Then the main window is freed, the
// hooks are cleared and the data modules are released, and the database goes last.
void TstTelas::cleanupTestCase() {
    for (const QPointer<QWidget>& w : janelasAbertas())
        if (w && w != principal_.get() && w->isVisible())
            fechar(w);
    principal_.reset();
    players_.reset();
    DefinirTocadorAlarme({});
    RemoverTratadorErros();
    DefinirJanelaPrincipal(nullptr);
    LiberarModulosDados();
    DefinirPastaExecutavel(QString());
    TFrmPrincipal::Encerrar = [] {};
    roteiro_.reset();
    db_.reset();
}

// The skin is switched off after each row, so the next row starts in the standard look.
void TstTelas::cleanup() {
    if (DMBanco && DMBanco->sd1->active())
        DMBanco->sd1->deactivate();
    if (principal_) {
        // Each child is closed through its screen widget, which fechar deletes or closes for good.
        for (QMdiSubWindow* s : principal_->MDIArea->subWindowList())
            fechar(s->widget());
        for (const QPointer<QWidget>& w : janelasAbertas())
            if (w && w != principal_.get() && w->isVisible() && !w->inherits("QMenu"))
                fechar(w);
    }
    if (roteiro_)
        roteiro_->limpar();
}

// Writes nothing unless CLIP_CAPTURAS names a folder, which is created when missing.
void TstTelas::capturar(QWidget* w, const QString& nome) {
    const QString pasta = qEnvironmentVariable("CLIP_CAPTURAS");
    if (pasta.isEmpty())
        return;
    QDir().mkpath(pasta);
    w->grab().save(QDir(pasta).filePath(nome + QStringLiteral(".png")));
    // Each further page of the tabs.
    encaixe::paraCadaOutraPagina(w, [&](QTabWidget& abas, int i) {
        // For screen "emissoras" and tab widget "PageControl1", page 1 is saved as
        // "emissoras-PageControl1-1.png".
        w->grab().save(QDir(pasta).filePath(QStringLiteral("%1-%2-%3.png").arg(nome, abas.objectName()).arg(i)));
    });
}

// The main window maximised on the display: menu, tool bar and client area
// one below the other, the whole tool bar in view (nothing moved into its
// overflow menu), nothing cut.
void TstTelas::principal() {
    TFrmPrincipal& p = *principal_;
    // The size must be exactly the requested one, so no minimum size pushed the window past the
    // display.
    QCOMPARE(p.size(), tamanhoPrincipal());
    QToolBar* barra = p.findChild<QToolBar*>(QStringLiteral("BarraFerramentas"));
    QVERIFY(barra);
    const QRect menu = p.MainMenu->geometry();
    const QRect ferramentas = barra->geometry();
    const QRect area = p.MDIArea->geometry();
    for (const QRect& r : {menu, ferramentas, area})
        QVERIFY2(p.rect().contains(r), qPrintable(encaixe::texto(r)));
    // bottom() is top + height - 1, so the strict comparison lets the bars touch but never share a
    // row.
    QVERIFY(menu.bottom() < ferramentas.top());
    QVERIFY(ferramentas.bottom() < area.top());
    QVERIFY(p.Panel1->isVisible());
    // The tool bar shows this extension button only when some of its items do not fit.
    for (QToolButton* b : p.findChildren<QToolButton*>())
        if (b->objectName() == QLatin1String("qt_toolbar_ext_button"))
            QVERIFY2(b->isHidden(), "tool bar overflows");
    QVERIFY(barra->rect().contains(p.Panel1->geometry()));
    const QWidget* const direita[] = {p.BSair, p.PDataHora, p.EDataSistema, p.ERelogioSistema};
    for (const QWidget* w : direita)
        QVERIFY2(w->isVisible(), qPrintable(w->objectName()));
    // The client area keeps room for the registers.
    QVERIFY(area.height() >= 560);
    // The main window is its own root, so only widgets inside it are checked.
    const QStringList falhas = encaixe::falhas(&p);
    QVERIFY2(falhas.isEmpty(), qPrintable(falhas.join('\n')));
    capturar(&p, QStringLiteral("principal"));
}

// Each screen in the standard look and in every skin that ships (a skin's
// paddings and fonts change the sizes).
void TstTelas::cabe_data() {
    // Rows are built for the standard look first, which is the empty skin name, and then for each
    // skin file in name order.
    QTest::addColumn<int>("indice");
    QTest::addColumn<QString>("skin");
    QStringList skins{QString()};
    for (const QString& arquivo : QDir(QStringLiteral(CLIP_SKINS_DIR)).entryList({"*.skn"}, QDir::Files, QDir::Name))
        skins << arquivo.chopped(4);
    for (const QString& skin : skins)
        for (int i = 0; i < telas().size(); ++i) {
            const QString nome = QString::fromLatin1(telas()[i].nome);
            QTest::newRow(qPrintable(skin.isEmpty() ? nome : nome + '-' + skin)) << i << skin;
        }
}

void TstTelas::cabe() {
    QFETCH(int, indice);
    QFETCH(QString, skin);
    const Tela& t = telas()[indice];
    TFrmPrincipal& p = *principal_;
    if (!skin.isEmpty()) {
        // The skin is active before the screen opens, so the screen is built and laid out in it.
        DMBanco->sd1->setSkinFile(QDir(QStringLiteral(CLIP_SKINS_DIR)).filePath(skin + QStringLiteral(".skn")));
        DMBanco->sd1->activate();
        QApplication::processEvents();
    }
    QWidget* tela = t.abrir(p);
    QVERIFY2(tela, "screen not opened");
    QApplication::processEvents();
    QVERIFY(tela->isVisible());
    // A child is pictured through the main window, so the picture shows it inside the client area.
    capturar(t.tipo == Tipo::Filha ? static_cast<QWidget*>(&p) : tela, QString::fromLatin1(QTest::currentDataTag()));
    QWidget* raiz = tela;
    // For a child, the MDI frame becomes the root, so falhas also checks that the frame does not
    // cut the screen.
    if (t.tipo == Tipo::Filha) {
        auto* sub = qobject_cast<QMdiSubWindow*>(tela->parentWidget());
        QVERIFY2(sub, "not a child window of the main window");
        raiz = sub;
        const QSize area = p.MDIArea->contentsRect().size();
        QVERIFY2(sub->width() <= area.width() && sub->height() <= area.height(),
                 qPrintable(QStringLiteral("%1x%2 in a client area of %3x%4")
                                .arg(sub->width())
                                .arg(sub->height())
                                .arg(area.width())
                                .arg(area.height())));
    } else {
        QVERIFY(tela->isWindow());
        // A window of 1334x689 is 1350x728 with its frame, and fits exactly.
        const QSize fora(tela->width() + 2 * kBorda, tela->height() + kTitulo + kBorda);
        QVERIFY2(fora.width() <= kLargura && fora.height() <= kAltura,
                 qPrintable(QStringLiteral("%1x%2 with its frame on a display of %3x%4")
                                .arg(fora.width())
                                .arg(fora.height())
                                .arg(kLargura)
                                .arg(kAltura)));
    }
    // Faults found on a further tab page carry that page's title.
    const QStringList falhas = encaixe::falhasEmTodasAsPaginas(raiz);
    QVERIFY2(falhas.isEmpty(), qPrintable(falhas.join('\n')));
}

// The searches that sort on a click in a column title show the arrow on
// that title, and move it with the next click.
void TstTelas::indicadorDeOrdem_data() {
    // The names are those of the rows in telas().
    QTest::addColumn<QString>("tela");
    QTest::newRow("pesquisa de lançamentos") << "pesquisa-lancamentos-filha";
    QTest::newRow("pesquisa de pedidos") << "pesquisa-pedidos";
}

void TstTelas::indicadorDeOrdem() {
    QFETCH(QString, tela);
    QWidget* w = nullptr;
    // When no row has that name, w stays null and the check fails.
    for (const Tela& t : telas())
        if (QLatin1String(t.nome) == tela)
            w = t.abrir(*principal_);
    QVERIFY(w);
    QApplication::processEvents();
    auto* grade = w->findChild<dataset::DBGrid*>(QStringLiteral("DBGrid1"));
    QVERIFY(grade);
    QHeaderView* titulos = grade->horizontalHeader();
    // No arrow is shown before the first click.
    QVERIFY(!titulos->isSortIndicatorShown());
    // Column 2 is clicked first, then column 1. Each click lands in the middle of the title in
    // viewport coordinates, so the second click must move the arrow. Each click is the first on
    // its column, so the order is ascending.
    for (int coluna : {2, 1}) {
        const QPoint ponto(titulos->sectionViewportPosition(coluna) + titulos->sectionSize(coluna) / 2,
                           titulos->height() / 2);
        QTest::mouseClick(titulos->viewport(), Qt::LeftButton, {}, ponto);
        QApplication::processEvents();
        QVERIFY(titulos->isSortIndicatorShown());
        QCOMPARE(titulos->sortIndicatorSection(), coluna);
        QCOMPARE(titulos->sortIndicatorOrder(), Qt::AscendingOrder);
    }
    // Sorting must show no message.
    QVERIFY(roteiro_->mensagens().isEmpty());
}

int main(int argc, char** argv) {
    // The application's own object is built instead of using QTEST_MAIN, so the screens run under
    // it.
    Aplicacao app(argc, argv);
    TstTelas t;
    return QTest::qExec(&t, argc, argv);
}

#include "tst_telas.moc"
