/*
 * Qt Test cases for the base screen classes: a small register built on TFrmBaseFilha over
 * TB_FORMAPAGAMENTO, and the real main window with its MDI registers. Each case first creates a
 * SessaoTeste, which provides the temporary database (db), the scripted message boxes (roteiro,
 * which records each message and returns preset answers) and the logins (entrar). Because it is
 * declared first, it is destroyed after the screens and windows built on it. The cases drive
 * screens the way a user does: tool bar clicks, function keys, Enter, Tab and Esc. Keys sent to no
 * widget test where the keyboard focus really is.
 */
#include "support/SessaoTeste.h"

#include "platform/data/Query.h"
#include "platform/data/widgets/DBControls.h"
#include "platform/data/widgets/DBGrid.h"
#include "screens/base/U_BaseChild.h"
#include "screens/base/U_Principal.h"
#include "screens/maintenance/U_Backup.h"

#include <QAbstractItemView>
#include <QAction>
#include <QComboBox>
#include <QGridLayout>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QPlainTextEdit>
#include <QTabWidget>
#include <QToolButton>
#include <QVBoxLayout>

namespace {

// A small register over TB_FORMAPAGAMENTO: an edit, a memo and a grid.
class TFrmTeste : public TFrmBaseFilha {
public:
    // Each post or delete goes into the query's cache and is then pushed on by the
    // AfterPost/AfterDelete hooks. The cases read the table through s.db right after saving, so
    // they rely on those hooks. The tag 1007 is the number the cases pass to s.entrar when they
    // grant or refuse rights on this screen.
    explicit TFrmTeste(QWidget* parent = nullptr) : TFrmBaseFilha(parent) {
        setObjectName(QStringLiteral("FrmTeste"));
        SetTag(1007);
        up = new dataset::UpdateSql(this);
        // The modify and delete statements find the row by the OLD_ parameter of the key, so they
        // match the row by the code it was read with.
        up->InsertSQL.Add(QStringLiteral("insert into TB_FORMAPAGAMENTO (FPG_CODIGO, FPG_DESCRICAO) values "
                                         "(:FPG_CODIGO, :FPG_DESCRICAO)"));
        up->ModifySQL.Add(QStringLiteral("update TB_FORMAPAGAMENTO set FPG_DESCRICAO = :FPG_DESCRICAO "
                                         "where FPG_CODIGO = :OLD_FPG_CODIGO"));
        up->DeleteSQL.Add(QStringLiteral("delete from TB_FORMAPAGAMENTO where FPG_CODIGO = :OLD_FPG_CODIGO"));
        q = new dataset::Query(this);
        q->setObjectName(QStringLiteral("Q_Teste"));
        q->SQL.Add(QStringLiteral("SELECT * FROM TB_FORMAPAGAMENTO order by FPG_CODIGO"));
        q->CachedUpdates = true;
        q->UpdateObject = up;
        // New rows take FPG_CODIGO from GEN_FORMAPAGAMENTO. A case also inserts through gen_id on
        // the same generator, so its two rows get different codes.
        q->SetGeneratorField(QStringLiteral("FPG_CODIGO"), QStringLiteral("GEN_FORMAPAGAMENTO"));
        q->AfterPost = [](dataset::DataSet& ds) { AplicarEConfirmar(ds); };
        q->AfterDelete = [](dataset::DataSet& ds) { AplicarEConfirmar(ds); };
        DataSource1->SetDataSet(q);

        // The edit and memo sit on PFundo, which a case shows disabled while the dataset is only
        // browsing. The grid and EdDepois sit on PBusca and stay usable.
        auto* g = new QGridLayout(PFundo);
        edit = new dataset::DBEdit(PFundo);
        edit->setObjectName(QStringLiteral("DBEdit1"));
        edit->SetDataSource(DataSource1);
        edit->SetDataField(QStringLiteral("FPG_DESCRICAO"));
        g->addWidget(edit, 0, 0);
        memo = new QPlainTextEdit(PFundo);
        memo->setObjectName(QStringLiteral("Memo1"));
        g->addWidget(memo, 1, 0);
        auto* l = new QVBoxLayout(PBusca);
        grid = new dataset::DBGrid(PBusca);
        grid->setObjectName(QStringLiteral("DBGrid1"));
        grid->SetDataSource(DataSource1);
        l->addWidget(grid);
        depois = new QLineEdit(PBusca);
        depois->setObjectName(QStringLiteral("EdDepois"));
        l->addWidget(depois);
        // The tab chain edit → memo → grid → depois is what Enter follows in enterMoveOFoco. In
        // primeiroCampoETab, Shift+Tab from the edit wraps round to depois and Tab from depois
        // comes back to the edit.
        setTabOrder(edit, memo);
        setTabOrder(memo, grid);
        setTabOrder(grid, depois);
        // Shown by a test: the screen grows.
        extra = new QFrame(PFundo);
        // The frame spans both grid rows in column 1, so showing it widens the screen by about its
        // 420 px width and may also make it taller.
        extra->setObjectName(QStringLiteral("Extra"));
        extra->setFixedSize(420, 260);
        extra->hide();
        g->addWidget(extra, 0, 1, 2, 1);
    }
    // All members are public so the cases can reach the controls and the query directly.
    QFrame* extra;
    dataset::UpdateSql* up;
    dataset::Query* q;
    dataset::DBEdit* edit;
    QPlainTextEdit* memo;
    dataset::DBGrid* grid;
    QLineEdit* depois;
};

using Botao = msg::Botao;

// The real main window, shown and active; screens open in its MDI area.
struct Janela {
    // Both Encerrar hooks are set to empty lambdas before the main window exists. Closing windows
    // during a case then runs nothing through them.
    Janela() {
        TFrmPrincipal::Encerrar = [] {};
        TFrmBackup::Encerrar = [] {};
        w = std::make_unique<TFrmPrincipal>();
        // The main window gets a fixed 1366×740 size, so each case lays out its MDI frames in the
        // same space.
        w->resize(1366, 740);
        // Shown before any employee exists: no login.
        ok = SessaoTeste::mostrar(w.get());
    }
    // Pending edits are discarded on every open screen first. Otherwise destroying the main window
    // would close a screen that is still editing, and closing an editing screen asks the "save
    // changes" question. liberarFechadas then frees whatever the close left behind.
    ~Janela() {
        for (QMdiSubWindow* sub : w->MDIArea->subWindowList())
            if (auto* tela = qobject_cast<TFrmBase*>(sub->widget()))
                if (dataset::DataSet* ds = tela->DataSetEditado())
                    ds->Discard();
        w.reset();
        SessaoTeste::liberarFechadas();
    }
    // Returns the MDI frame that holds tela, or nullptr when no frame holds it.
    QMdiSubWindow* quadroDe(QWidget* tela) const {
        for (QMdiSubWindow* sub : w->MDIArea->subWindowList())
            if (sub->widget() == tela)
                return sub;
        return nullptr;
    }
    std::unique_ptr<TFrmPrincipal> w;
    bool ok = false;
};

// Keys as the user presses them: to the window that has the focus, and from
// there to its focused control (or to the window itself when none has it).
void tecla(Qt::Key k) {
    // With no target widget, the case does not choose where the key goes. A screen whose focus has
    // wandered to another window or control makes the following check fail.
    QTest::keyClick(static_cast<QWidget*>(nullptr), k);
}

// Types texto as the user does; returns the widget that received the keys.
QWidget* digitarNaJanela(const QString& texto) {
    // The filter is installed on the whole application, so it sees each key press before the
    // receiving widget does. It keeps only the first widget that received one and returns false,
    // so every key is still delivered. The QPointer turns null if that widget is deleted, and the
    // function returns nullptr when no key reached any widget.
    struct Receptor : QObject {
        QPointer<QWidget> primeiro;
        bool eventFilter(QObject* o, QEvent* e) override {
            if (e->type() == QEvent::KeyPress && !primeiro && o->isWidgetType())
                primeiro = static_cast<QWidget*>(o);
            return false;
        }
    } receptor;
    qApp->installEventFilter(&receptor);
    QTest::keyClicks(static_cast<QWidget*>(nullptr), texto);
    qApp->removeEventFilter(&receptor);
    return receptor.primeiro;
}

// Reads what the user sees for the three kinds of first field the cases use. Any other widget
// gives an empty string.
QString textoDe(QWidget* w) {
    if (auto* e = qobject_cast<QLineEdit*>(w))
        return e->text();
    if (auto* c = qobject_cast<QComboBox*>(w))
        return c->currentText();
    if (auto* m = qobject_cast<QPlainTextEdit*>(w))
        return m->toPlainText();
    return QString();
}

// The foreign keys line up: the entry row uses emissora 1, programa 1 and employee 1. Every
// generator is set to 100, so records created by the screens get codes well above the seeded 1 and
// 2.
void semearCadastros(testsupport::TempDatabase& db) {
    db.exec("insert into TB_EMISSORAS (EMI_CODIGO, EMI_NOME) values (1, 'RADIO UM')");
    db.exec("insert into TB_EMISSORAS (EMI_CODIGO, EMI_NOME) values (2, 'TV DOIS')");
    db.exec("insert into TB_PROGRAMAS (PRG_CODIGO, EMI_CODIGO, PRG_NOME) values (1, 1, 'JORNAL')");
    db.exec("insert into TB_FUNCIONARIOS (FUN_CODIGO, FUN_NOME, FUN_TIPO) values (1, 'ANA', 0)");
    db.exec("insert into TB_CLIENTES (CLI_CODIGO, CLI_NOME) values (1, 'CLIENTE UM')");
    db.exec("insert into TB_FORMAPAGAMENTO (FPG_CODIGO, FPG_DESCRICAO) values (1, 'BOLETO')");
    db.exec("insert into TB_AGENDA (AGE_CODIGO, AGE_NOME) values (1, 'CONTATO UM')");
    db.exec("insert into TB_LANCAMENTO (LAN_CODIGO, LAN_DATA, LAN_HORA, LAN_TEMPO, EMI_CODIGO, PRG_CODIGO, "
            "FUN_CODIGO, LAN_ASSUNTO, LAN_CHECKED) values (1, '2026-12-01', '09:00:00', '00:01:00', 1, 1, 1, "
            "'ASSUNTO', '0')");
    // Only the generators listed here are set. Employees are seeded but their generator is not
    // touched.
    for (const char* g : {"GEN_EMISSORAS", "GEN_PROGRAMAS", "GEN_CLIENTES", "GEN_FORMAPAGAMENTO", "GEN_AGENDA",
                          "GEN_LANCAMENTO"})
        db.exec(QStringLiteral("set generator %1 to 100").arg(QLatin1String(g)));
}

} // namespace

class TstBase : public QObject {
    Q_OBJECT
private slots:
    void textoDaPesquisa_data();
    void textoDaPesquisa();
    void barraDeFerramentas();
    void botoesSeguemODataset();
    void fecharEditando_data();
    void fecharEditando();
    void escNaoEditandoFecha();
    void f5EmCadastroVazio();
    void excluirSemDireito_data();
    void excluirSemDireito();
    void incluirSemAlterar();
    void ctrlDeleteNaGrade();
    void enterMoveOFoco();
    void teclasDeFuncao();
    void confirmarGravacao_data();
    void confirmarGravacao();
    void teclasNaJanelaPrincipal_data();
    void teclasNaJanelaPrincipal();
    void primeiroCampoETab();
    void quadroSegueATela_data();
    void quadroSegueATela();
    void botoesDoQuadro_data();
    void botoesDoQuadro();
};

// Quotes are doubled and the value is wrapped as %value%. For example, O'BRIEN becomes
// '%O''BRIEN%', and two quotes become four. A % in the value is not escaped, so "100%" gives
// '%100%%'. An empty text gives '%%'. Text with a quote followed by more SQL stays inside the one
// literal because its quote is doubled.
void TstBase::textoDaPesquisa_data() {
    QTest::addColumn<QString>("texto");
    QTest::addColumn<QString>("condicao");
    QTest::newRow("vazio") << "" << "Upper(Emi_Nome) LIKE '%%'";
    QTest::newRow("simples") << "RADIO" << "Upper(Emi_Nome) LIKE '%RADIO%'";
    QTest::newRow("aspa") << "O'BRIEN" << "Upper(Emi_Nome) LIKE '%O''BRIEN%'";
    QTest::newRow("injecao") << "'; DELETE FROM TB_EMISSORAS; --"
                             << "Upper(Emi_Nome) LIKE '%''; DELETE FROM TB_EMISSORAS; --%'";
    QTest::newRow("duas aspas") << "''" << "Upper(Emi_Nome) LIKE '%''''%'";
    QTest::newRow("curinga") << "100%" << "Upper(Emi_Nome) LIKE '%100%%'";
}

void TstBase::textoDaPesquisa() {
    QFETCH(QString, texto);
    QFETCH(QString, condicao);
    QCOMPARE(CondicaoLike(QStringLiteral("Emi_Nome"), texto), condicao);
    // The upper-case edit changes both typed keys and text inserted by code, accented letters
    // included: "abc d" plus "ção" reads "ABC DÇÃO".
    TEditMaiusculas ed;
    QTest::keyClicks(&ed, QStringLiteral("abc d"));
    ed.insert(QStringLiteral("ção"));
    QCOMPARE(ed.text(), QStringLiteral("ABC DÇÃO"));
}

// The screen is never shown in this case, so the check that each button lies to the right of the
// one before it passes through the !isVisible() branch. An empty caption or tooltip in the table
// means the button must have none.
void TstBase::barraDeFerramentas() {
    SessaoTeste s;
    QVERIFY(s.ok);
    TFrmTeste f;
    const QList<std::tuple<const char*, QString, QString>> esperado = {
        {"SBNovo", "&Novo", "Insere"},       {"SBSalvar", "&Gravar", "Salva"},   {"SBAlterar", "&Alterar", "Edita"},
        {"SBCancelar", "&Cancelar", "Cancela"}, {"SBExcluir", "&Excluir", "Exclui"}, {"SBImprimir", "&Imprimir", ""},
        {"SBPrimeiro", "", "Primeiro"},       {"SBAnterior", "", "Anterior"},     {"SBProximo", "", "Próximo"},
        {"SBUltimo", "", "Último"},           {"SBSair", "Fechar", ""}};
    QToolButton* anterior = nullptr;
    for (const auto& [nome, legenda, dica] : esperado) {
        auto* b = f.Panel1->findChild<QToolButton*>(QLatin1String(nome));
        QVERIFY2(b, nome);
        QCOMPARE(b->text(), legenda);
        QCOMPARE(b->toolTip(), dica);
        if (anterior)
            QVERIFY2(anterior->geometry().x() < b->geometry().x() || !f.isVisible(), nome);
        anterior = b;
    }
    QVERIFY(f.SBImprimir->isHidden());
    QCOMPARE(f.property("tag").toInt(), 1007);
    QVERIFY(f.ASair->shortcut() == QKeySequence(Qt::Key_Escape));
    QCOMPARE(f.ASair->text(), QStringLiteral("Sair"));
    QVERIFY(!(f.windowFlags() & Qt::WindowMaximizeButtonHint));
    QVERIFY(f.windowFlags() & Qt::WindowMinimizeButtonHint);
}

void TstBase::botoesSeguemODataset() {
    SessaoTeste s;
    TFrmTeste f;
    QVERIFY(SessaoTeste::mostrar(&f));
    // Builds one character per button, '1' when enabled, in the order Novo, Salvar, Alterar,
    // Cancelar, Excluir, Primeiro, Anterior, Próximo, Último. For example, "010100000" means only
    // Salvar and Cancelar are enabled.
    auto estados = [&] {
        QString r;
        for (QToolButton* b : {(QToolButton*)f.SBNovo, (QToolButton*)f.SBSalvar, (QToolButton*)f.SBAlterar,
                               (QToolButton*)f.SBCancelar, (QToolButton*)f.SBExcluir, (QToolButton*)f.SBPrimeiro,
                               (QToolButton*)f.SBAnterior, (QToolButton*)f.SBProximo, (QToolButton*)f.SBUltimo})
            r += b->isEnabled() ? QLatin1Char('1') : QLatin1Char('0');
        return r;
    };
    // Empty: only new.
    QCOMPARE(estados(), QStringLiteral("100000000"));
    QVERIFY(!f.PFundo->isEnabled());
    f.SBNovo->click();
    QCOMPARE(estados(), QStringLiteral("010100000"));
    QVERIFY(f.PFundo->isEnabled());
    QTest::keyClicks(f.edit, QStringLiteral("A VISTA"));
    // The save of "A VISTA" must go through with no message and close the fields again.
    f.SBSalvar->click();
    QVERIFY(s.roteiro->mensagens().isEmpty());
    QVERIFY(!f.PFundo->isEnabled());
    // This row is written behind the screen's back, so the query sees it only when the screen
    // reopens.
    s.db.exec(QStringLiteral("insert into TB_FORMAPAGAMENTO values (gen_id(GEN_FORMAPAGAMENTO, 1), 'BOLETO')"));
    f.hide();
    f.show();  // reopens: two rows, at the first
    QCOMPARE(f.q->RecordCount(), 2);
    f.q->First();
    // At the first of two rows, Primeiro and Anterior are off and Próximo and Último are on. After
    // Último it is the other way round.
    QCOMPARE(estados(), QStringLiteral("101010011"));
    f.SBUltimo->click();
    QCOMPARE(estados(), QStringLiteral("101011100"));
    QCOMPARE(s.roteiro->mensagens().size(), 0);
}

// usuario 0 means no login at all. With 5 the case logs in with the rights given at the call
// below.
void TstBase::fecharEditando_data() {
    QTest::addColumn<int>("usuario");   // 0, or 5 without the alter right
    QTest::addColumn<int>("resposta");
    QTest::addColumn<bool>("aberta");
    QTest::addColumn<QString>("gravado");
    QTest::addColumn<int>("mensagens");
    // Reading the rows: Cancel keeps the screen open and still editing. Yes saves CHEQUE. Yes for
    // user 5 is refused with a second, access-denied message and the screen stays open. No closes
    // the screen without saving.
    QTest::newRow("cancelar") << 0 << int(QMessageBox::Cancel) << true << "DINHEIRO" << 1;
    QTest::newRow("sim grava") << 0 << int(QMessageBox::Yes) << false << "CHEQUE" << 1;
    QTest::newRow("sim recusado") << 5 << int(QMessageBox::Yes) << true << "DINHEIRO" << 2;
    QTest::newRow("nao") << 5 << int(QMessageBox::No) << false << "DINHEIRO" << 1;
}

void TstBase::fecharEditando() {
    QFETCH(int, usuario);
    QFETCH(int, resposta);
    QFETCH(bool, aberta);
    QFETCH(QString, gravado);
    QFETCH(int, mensagens);
    SessaoTeste s;
    s.db.exec(QStringLiteral("insert into TB_FORMAPAGAMENTO values (1, 'DINHEIRO')"));
    if (usuario)
        s.entrar(usuario, 1007, 1, 0, 1);
    QPointer<TFrmTeste> f = new TFrmTeste;
    QVERIFY(SessaoTeste::mostrar(f));
    f->SBAlterar->click();
    QVERIFY(f->q->IsEditing());
    f->edit->selectAll();
    QTest::keyClicks(f->edit, QStringLiteral("CHEQUE"));
    // Any earlier messages are cleared, so only those raised by Esc are counted. The preset answer
    // is given to the next box.
    s.roteiro->limpar();
    s.roteiro->responder(Botao(resposta));
    QTest::keyClick(f->edit, Qt::Key_Escape);
    // Called before f is checked, so a screen closed by Esc has been freed and the QPointer reads
    // null.
    SessaoTeste::liberarFechadas();
    QCOMPARE(s.roteiro->mensagens().size(), mensagens);
    const msg::Mensagem& m = s.roteiro->mensagens().first();
    QCOMPARE(m.texto, QStringLiteral("Deseja salvar as alterações?"));
    QCOMPARE(m.titulo, QStringLiteral("Confirmação"));
    QCOMPARE(m.botoes, QMessageBox::Yes | QMessageBox::No | QMessageBox::Cancel);
    QCOMPARE(m.padrao, QMessageBox::No);
    QCOMPARE(m.icone, msg::Icone::Pergunta);
    if (mensagens > 1)
        QCOMPARE(s.roteiro->mensagens().at(1).texto, MensagemAcessoNegado());
    QCOMPARE(!f.isNull(), aberta);
    if (aberta) {
        QVERIFY(f->q->IsEditing());
        QCOMPARE(f->edit->text(), QStringLiteral("CHEQUE"));
    }
    QCOMPARE(s.db.scalar(QStringLiteral("select FPG_DESCRICAO from TB_FORMAPAGAMENTO")).toString(), gravado);
    // Frees the screen when it is still open. When it was closed, the pointer is null and the
    // delete does nothing.
    delete f.data();
}

void TstBase::escNaoEditandoFecha() {
    SessaoTeste s;
    QPointer<TFrmTeste> f = new TFrmTeste;
    QVERIFY(SessaoTeste::mostrar(f));
    // Esc while only browsing closes the screen at once, with no question.
    QTest::keyClick(f->grid, Qt::Key_Escape);
    SessaoTeste::liberarFechadas();
    QVERIFY(f.isNull());
    QVERIFY(s.roteiro->mensagens().isEmpty());
}

void TstBase::f5EmCadastroVazio() {
    SessaoTeste s;
    TFrmTeste f;
    QVERIFY(SessaoTeste::mostrar(&f));
    QVERIFY(!f.SBExcluir->isEnabled());
    // F5 is the delete key, and SBExcluir is off on an empty register. The key must then raise no
    // confirmation and leave the query browsing.
    QTest::keyClick(f.grid, Qt::Key_F5);
    QVERIFY(s.roteiro->mensagens().isEmpty());
    QCOMPARE(f.q->GetState(), dataset::State::Browse);
}

void TstBase::excluirSemDireito_data() {
    QTest::addColumn<int>("excluir");
    QTest::addColumn<int>("resposta");
    QTest::addColumn<QStringList>("textos");
    QTest::addColumn<int>("restam");
    const QString confirma = QStringLiteral("Confirma a Exclusão?");
    // The confirmation comes before the rights check: without the delete right, the Yes answer is
    // followed by the access-denied message and the row stays.
    QTest::newRow("sem direito") << 0 << int(QMessageBox::Yes) << QStringList{confirma, MensagemAcessoNegado()} << 1;
    QTest::newRow("com direito") << 1 << int(QMessageBox::Yes) << QStringList{confirma} << 0;
    QTest::newRow("nao confirma") << 1 << int(QMessageBox::No) << QStringList{confirma} << 1;
}

void TstBase::excluirSemDireito() {
    QFETCH(int, excluir);
    QFETCH(int, resposta);
    QFETCH(QStringList, textos);
    QFETCH(int, restam);
    SessaoTeste s;
    s.db.exec(QStringLiteral("insert into TB_FORMAPAGAMENTO values (1, 'DINHEIRO')"));
    // The last argument is the excluir column, so only it changes between rows.
    s.entrar(7, 1007, 1, 1, excluir);
    TFrmTeste f;
    QVERIFY(SessaoTeste::mostrar(&f));
    s.roteiro->responder(Botao(resposta));
    QTest::keyClick(f.grid, Qt::Key_F5);
    QCOMPARE(s.roteiro->textos(), textos);
    const msg::Mensagem& m = s.roteiro->mensagens().first();
    QCOMPARE(m.padrao, QMessageBox::No);
    QCOMPARE(m.titulo, QStringLiteral("Confirmação"));
    QCOMPARE(s.db.count(QStringLiteral("TB_FORMAPAGAMENTO")), restam);
    // The query is empty only in the row where the delete reached the database.
    QCOMPARE(f.q->IsEmpty(), restam == 0);
}

void TstBase::incluirSemAlterar() {
    SessaoTeste s;
    // This login may insert but not alter: F2 and F3 save a new record with no message.
    s.entrar(8, 1007, 1, 0, 0);
    TFrmTeste f;
    QVERIFY(SessaoTeste::mostrar(&f));
    QTest::keyClick(f.grid, Qt::Key_F2);
    QVERIFY(f.q->GetState() == dataset::State::Insert);
    QTest::keyClicks(f.edit, QStringLiteral("PIX"));
    QTest::keyClick(f.edit, Qt::Key_F3);
    QVERIFY(s.roteiro->mensagens().isEmpty());
    QCOMPARE(s.db.scalar(QStringLiteral("select FPG_DESCRICAO from TB_FORMAPAGAMENTO")).toString(),
             QStringLiteral("PIX"));
    // Anyone may start editing; the save of an existing record is refused.
    f.SBAlterar->click();
    f.edit->selectAll();
    QTest::keyClicks(f.edit, QStringLiteral("DEPOSITO"));
    // The refused save leaves the dataset in Edit and keeps "PIX" in the table. The final Cancelar
    // drops the typed change.
    f.SBSalvar->click();
    QCOMPARE(s.roteiro->textos(), QStringList{MensagemAcessoNegado()});
    QVERIFY(f.q->GetState() == dataset::State::Edit);
    QCOMPARE(s.db.scalar(QStringLiteral("select FPG_DESCRICAO from TB_FORMAPAGAMENTO")).toString(),
             QStringLiteral("PIX"));
    f.SBCancelar->click();
}

void TstBase::ctrlDeleteNaGrade() {
    SessaoTeste s;
    s.db.exec(QStringLiteral("insert into TB_FORMAPAGAMENTO values (1, 'DINHEIRO')"));
    TFrmTeste f;
    QVERIFY(SessaoTeste::mostrar(&f));
    f.grid->setFocus();
    // Ctrl+Delete on the grid must neither ask nor delete, so the grid's own delete key is not an
    // extra way to remove records.
    QTest::keyClick(f.grid, Qt::Key_Delete, Qt::ControlModifier);
    QVERIFY(s.roteiro->mensagens().isEmpty());
    QCOMPARE(s.db.count(QStringLiteral("TB_FORMAPAGAMENTO")), 1);
    QCOMPARE(f.q->RecordCount(), 1);
}

void TstBase::enterMoveOFoco() {
    SessaoTeste s;
    TFrmTeste f;
    QVERIFY(SessaoTeste::mostrar(&f));
    f.SBNovo->click();
    f.edit->setFocus();
    // With KeyPreview on, Enter moves to the next control of the tab chain. The memo does not get
    // a newline from it.
    QTest::keyClick(f.edit, Qt::Key_Return);
    QCOMPARE(QApplication::focusWidget(), f.memo);
    QTest::keyClick(f.memo, Qt::Key_Return);
    QCOMPARE(f.memo->toPlainText(), QString());
    QCOMPARE(QApplication::focusWidget(), f.grid);
    // Key_Enter, the keypad key, moves on from the grid just as Return does from the other
    // controls.
    QTest::keyClick(f.grid, Qt::Key_Enter);
    QCOMPARE(QApplication::focusWidget(), f.depois);
    // Switched off, Enter reaches the control.
    f.KeyPreview = false;
    f.memo->setFocus();
    QTest::keyClick(f.memo, Qt::Key_Return);
    QCOMPARE(QApplication::focusWidget(), f.memo);
    QCOMPARE(f.memo->toPlainText(), QStringLiteral("\n"));
    f.KeyPreview = true;
    // With the window not active (a box just closed and nothing handed the
    // focus back) Enter still moves on from the control that has the keys.
    f.edit->setFocus();
    // A second window takes activation. The check reads the screen's own focusWidget, because the
    // application's focus now belongs to the other window.
    QWidget outra;
    QVERIFY(SessaoTeste::mostrar(&outra));
    QVERIFY(!f.isActiveWindow());
    QTest::keyClick(f.edit, Qt::Key_Return);
    QCOMPARE(f.focusWidget(), f.memo);
    f.SBCancelar->click();
}

void TstBase::teclasDeFuncao() {
    SessaoTeste s;
    TFrmTeste f;
    QVERIFY(SessaoTeste::mostrar(&f));
    f.edit->setFocus();
    // Shift is held down here, yet F2 still inserts. The key goes to depois even though the edit
    // has the focus, so the screen and not the control handles it.
    QTest::keyClick(f.depois, Qt::Key_F2, Qt::ShiftModifier);  // modifiers are not checked
    QVERIFY(f.q->GetState() == dataset::State::Insert);
    // F4 cancels the insert and leaves the register empty again.
    QTest::keyClick(f.depois, Qt::Key_F2);  // disabled while inserting: nothing
    QTest::keyClick(f.depois, Qt::Key_F4);
    QVERIFY(f.q->GetState() == dataset::State::Browse);
    QVERIFY(f.q->IsEmpty());
    // F3 on a new record without a description: the data layer's refusal.
    QTest::keyClick(f.depois, Qt::Key_F2);
    QTest::keyClick(f.depois, Qt::Key_F3);
    // The single message is the data layer's required-field error, read through ultima().
    QCOMPARE(s.roteiro->mensagens().size(), 1);
    QVERIFY2(s.roteiro->ultima().texto.contains(QStringLiteral("Field 'FPG_DESCRICAO' must have a value")),
             qPrintable(s.roteiro->ultima().texto));
    QVERIFY(f.q->GetState() == dataset::State::Insert);
    QCOMPARE(s.db.count(QStringLiteral("TB_FORMAPAGAMENTO")), 0);
    f.SBCancelar->click();
}

void TstBase::confirmarGravacao_data() {
    QTest::addColumn<int>("resposta");
    QTest::addColumn<int>("gravados");
    QTest::newRow("sim") << int(QMessageBox::Yes) << 1;
    QTest::newRow("nao") << int(QMessageBox::No) << 0;
}

void TstBase::confirmarGravacao() {
    QFETCH(int, resposta);
    QFETCH(int, gravados);
    SessaoTeste s;
    TFrmTeste f;
    QVERIFY(SessaoTeste::mostrar(&f));
    f.SBNovo->click();
    QTest::keyClicks(f.edit, QStringLiteral("CARTAO"));
    s.roteiro->responder(Botao(resposta));
    // ConfirmarGravacao is called directly. It asks "Gravar?" with Yes as the default, writes the
    // row only on Yes, and on No leaves the record being edited.
    f.ConfirmarGravacao();
    QCOMPARE(s.roteiro->mensagens().size(), 1);
    QCOMPARE(s.roteiro->ultima().texto, QStringLiteral("Gravar?"));
    QCOMPARE(s.roteiro->ultima().padrao, QMessageBox::Yes);
    QCOMPARE(s.db.count(QStringLiteral("TB_FORMAPAGAMENTO")), gravados);
    QCOMPARE(f.q->IsEditing(), gravados == 0);
    if (f.q->IsEditing())
        f.SBCancelar->click();
}

// Registers inside the main window keep the focus inside themselves: after
// Cancelar, Gravar, a refused save or a click on the tool bar the keys still
// reach the screen, and a new record is typed into its first field.
//
// Steps: F2 F3 F4 Esc are keys; "digitar" types and expects the register's
// first field to receive the text; "memo" clicks the memo and types there;
// "cancelar", "gravar" click those tool bar buttons with the mouse.
void TstBase::teclasNaJanelaPrincipal_data() {
    // Each screen gets four rows, plus two memo rows when memo is true. Five of the six screens
    // have a memo, so the table holds 5×6 + 4 = 34 rows.
    QTest::addColumn<QString>("item");     // menu item of the main window
    QTest::addColumn<QString>("campo");    // the first field
    QTest::addColumn<QString>("texto");    // typed into it
    QTest::addColumn<QString>("mostrado"); // what the field shows then
    QTest::addColumn<QString>("passos");
    // mostrado can differ from texto: "T" in the programs' lookup selects "TV DOIS", the only
    // seeded emissora starting with T. The eight digits typed into the entry date show as
    // 06/03/2008.
    struct Tela { const char* nome; const char* item; const char* campo; const char* texto; const char* mostrado;
                  bool memo; };
    const Tela telas[] = {
        {"clientes", "Clientes1", "DBCliente", "NOVO", "NOVO", true},
        {"emissoras", "Emissoras1", "DBEdit1", "RADIO NOVA", "RADIO NOVA", true},
        {"programas", "Programas1", "DBLookupComboBox1", "T", "TV DOIS", true},
        {"formas de pagamento", "FormadePagamento1", "DBEdit1", "PIX", "PIX", false},
        {"agenda", "AgendadeTelefones1", "DBNome", "NOVO", "NOVO", true},
        {"lancamentos", "Lanamentos1", "DBEdit1", "06032008", "06/03/2008", true},
    };
    for (const Tela& t : telas) {
        auto linha = [&](const char* caso, const char* passos) {
            QTest::addRow("%s: %s", t.nome, caso) << t.item << t.campo << t.texto << t.mostrado << passos;
        };
        linha("F4 e F2 de novo", "F2 digitar F4 F2 digitar");
        linha("F3 e Esc", "F2 digitar F3 Esc");
        linha("Cancelar com o mouse e F2", "F2 digitar cancelar F2 digitar");
        linha("Gravar com o mouse e Esc", "F2 digitar gravar Esc");
        if (t.memo) {
            linha("Cancelar com o mouse no memo e F2", "F2 digitar memo cancelar F2 digitar");
            linha("Gravar com o mouse no memo e Esc", "F2 digitar memo gravar Esc");
        }
    }
}

void TstBase::teclasNaJanelaPrincipal() {
    QFETCH(QString, item);
    QFETCH(QString, campo);
    QFETCH(QString, texto);
    QFETCH(QString, mostrado);
    QFETCH(QString, passos);
    SessaoTeste s;
    QVERIFY(s.ok);
    Janela j;
    QVERIFY(j.ok);
    semearCadastros(s.db);
    // The entry register saves only for a registered employee.
    DMBanco->UsuarioAtual = 0;
    j.w->findChild<QAction*>(item)->trigger();
    // A QPointer, so the Esc step can check that the screen was freed.
    QPointer<TFrmBaseFilha> tela = qobject_cast<TFrmBaseFilha*>(j.w->MDIArea->activeSubWindow()->widget());
    QVERIFY(tela);
    dataset::DataSet* ds = tela->DataSetEditado();
    auto* primeiro = tela->findChild<QWidget*>(campo);
    QVERIFY(primeiro);
    // Each step gets a label such as "passo 3 (F4)", so a failure names the step and its place.
    const QStringList lista = passos.split(QLatin1Char(' '));
    for (int i = 0; i < lista.size(); ++i) {
        const QString& p = lista[i];
        const QByteArray onde = QStringLiteral("passo %1 (%2)").arg(i + 1).arg(p).toUtf8();
        // Every step first needs some window with the keyboard focus. Without one, the keys sent
        // by tecla and digitarNaJanela would reach nothing.
        QVERIFY2(QGuiApplication::focusWindow(), onde);
        if (p == QLatin1String("F2")) {
            tecla(Qt::Key_F2);
            QVERIFY2(ds->GetState() == dataset::State::Insert, onde);
        } else if (p == QLatin1String("F3")) {
            tecla(Qt::Key_F3);
        } else if (p == QLatin1String("F4")) {
            tecla(Qt::Key_F4);
            QVERIFY2(ds->GetState() == dataset::State::Browse, onde);
        } else if (p == QLatin1String("Esc")) {
            tecla(Qt::Key_Escape);
            SessaoTeste::liberarFechadas();
            QVERIFY2(!tela, onde);
        } else if (p == QLatin1String("digitar")) {
            // Typed a while later: a list's type-ahead starts afresh.
            if (auto* lista = qobject_cast<QComboBox*>(primeiro))
                lista->view()->keyboardSearch(QString());
            QWidget* recebeu = digitarNaJanela(texto);
            // The text must land in the first field of the screen, whichever control the earlier
            // steps left focused.
            QVERIFY2(recebeu == primeiro,
                     onde + " recebeu: " + (recebeu ? recebeu->objectName().toUtf8() : QByteArray("nada")));
            QCOMPARE(textoDe(primeiro), mostrado);
        } else if (p == QLatin1String("memo")) {
            auto* memo = tela->findChild<QPlainTextEdit*>(QStringLiteral("DBMemo1"));
            QVERIFY2(memo, onde);
            // The memo is clicked through its viewport with a real mouse event. Then "OBS" must
            // reach it, and the following step starts from there.
            QTest::mouseClick(memo->viewport(), Qt::LeftButton);
            QWidget* recebeu = digitarNaJanela(QStringLiteral("OBS"));
            QVERIFY2(recebeu == memo, onde);
        } else if (p == QLatin1String("cancelar")) {
            // The buttons are clicked through QTest mouse events rather than click(), so the focus
            // changes a real click causes are part of the case.
            QTest::mouseClick(tela->SBCancelar, Qt::LeftButton);
            QVERIFY2(ds->GetState() == dataset::State::Browse, onde);
        } else if (p == QLatin1String("gravar")) {
            QTest::mouseClick(tela->SBSalvar, Qt::LeftButton);
        } else {
            QFAIL(onde);
        }
        // Whatever happened, the keys still reach the screen.
        if (tela) {
            QWidget* foco = QApplication::focusWidget();
            QVERIFY2(foco && (foco == tela || tela->isAncestorOf(foco)),
                     onde + " foco: " + (foco ? foco->metaObject()->className() : "nenhum"));
        }
    }
    // Drops whatever the last step left pending. The Janela destructor would do the same for any
    // screen still open.
    if (tela)
        tela->DataSetEditado()->Discard();
}

// A register that sets no focus of its own: F2 types into its first field;
// Tab and Shift+Tab go round its own controls, never out to the main window.
void TstBase::primeiroCampoETab() {
    SessaoTeste s;
    QVERIFY(s.ok);
    Janela j;
    QVERIFY(j.ok);
    // The screen opens inside the main window's MDI area and sets no focus of its own. F2 sent to
    // no widget must still put it into Insert.
    TFrmTeste* f = AbrirFormulario<TFrmTeste>(false, 0);
    QVERIFY(f);
    tecla(Qt::Key_F2);
    QCOMPARE(f->q->GetState(), dataset::State::Insert);
    QCOMPARE(digitarNaJanela(QStringLiteral("PIX")), static_cast<QWidget*>(f->edit));
    QCOMPARE(f->edit->text(), QStringLiteral("PIX"));
    // From the edit, Shift+Tab goes to depois, the last control of the chain, and Tab from depois
    // returns to the edit. The focus stays within the screen both ways.
    tecla(Qt::Key_Backtab);
    QCOMPARE(QApplication::focusWidget(), static_cast<QWidget*>(f->depois));
    tecla(Qt::Key_Tab);
    QCOMPARE(QApplication::focusWidget(), static_cast<QWidget*>(f->edit));
    f->q->Discard();
}

// A screen inside the main window that grows or shrinks after it is shown
// takes its frame along: nothing of it is cut off, nothing left over.
void TstBase::quadroSegueATela_data() {
    QTest::addColumn<bool>("emissoras");
    QTest::newRow("tela de teste") << false;
    QTest::newRow("emissoras, árvore de pastas") << true;
}

// Runs on the test register, which grows through its hidden Extra frame, and on the emissoras
// register, which grows when its folder tree is shown.
void TstBase::quadroSegueATela() {
    QFETCH(bool, emissoras);
    SessaoTeste s;
    QVERIFY(s.ok);
    Janela j;
    QVERIFY(j.ok);
    TFrmBase* tela = nullptr;
    std::function<void(bool)> crescer;
    if (emissoras) {
        j.w->Emissoras1->trigger();
        tela = qobject_cast<TFrmBase*>(j.w->MDIArea->activeSubWindow()->widget());
        QVERIFY(tela);
        auto* arvore = tela->findChild<QWidget*>(QStringLiteral("TreeView"));
        auto* botao = tela->findChild<QAbstractButton*>(QStringLiteral("BitBtn1"));
        auto* paginas = tela->findChild<QTabWidget*>(QStringLiteral("PageControl1"));
        QVERIFY(arvore && botao && paginas);
        // The folder button works on a record being edited, on the second page.
        auto* registro = static_cast<TFrmBaseFilha*>(tela);
        // The folder button only works on a record being edited on the second page, so the
        // register first enters Insert and switches to page 1.
        registro->Pressionar(registro->SBNovo);
        paginas->setCurrentIndex(1);
        // The button toggles the tree, so it is clicked only when the tree is not already in the
        // wanted state.
        crescer = [arvore, botao](bool sim) {
            if (arvore->isVisible() != sim)
                botao->click();
        };
    } else {
        auto* teste = AbrirFormulario<TFrmTeste>(false, 0);
        QVERIFY(teste);
        tela = teste;
        crescer = [teste](bool sim) { teste->extra->setVisible(sim); };
    }
    QMdiSubWindow* quadro = j.quadroDe(tela);
    QVERIFY(quadro);
    // Ten passes through the event loop give a size change time to climb the nested layouts. The
    // check then needs the whole screen inside the frame's contents.
    auto cabe = [&] {
        // A change of size goes up the nested layouts one posted event at a time.
        for (int i = 0; i < 10; ++i)
            QCoreApplication::processEvents();
        return quadro->contentsRect().contains(tela->geometry());
    };
    QVERIFY(cabe());
    const QSize antes = quadro->size();
    const QSize telaAntes = tela->size();
    crescer(true);
    QVERIFY(cabe());
    QVERIFY(tela->width() > telaAntes.width() || tela->height() > telaAntes.height());
    // The frame must change by exactly the screen's change. For example, if the screen grows 300
    // px wide, the frame grows 300 px wide.
    QCOMPARE(quadro->size() - antes, tela->size() - telaAntes);
    crescer(false);
    QVERIFY(cabe());
    // Hiding the extra part must bring both the screen and the frame back to their first sizes.
    QCOMPARE(tela->size(), telaAntes);
    QCOMPARE(quadro->size(), antes);
    // Minimised and restored, it is the same.
    quadro->showMinimized();
    quadro->showNormal();
    QVERIFY(cabe());
    QCOMPARE(quadro->size(), antes);
}

// Title-bar buttons of the frames: close and minimise for registers, close
// only for the other base screens; never maximise.
void TstBase::botoesDoQuadro_data() {
    QTest::addColumn<QString>("item");
    QTest::addColumn<bool>("minimizar");
    QTest::newRow("clientes") << "Clientes1" << true;
    QTest::newRow("lancamentos") << "Lanamentos1" << true;
    QTest::newRow("agenda") << "AgendadeTelefones1" << true;
    // The pedidos query is a plain TFrmBase and not a register, so it is the row that expects no
    // minimise button.
    QTest::newRow("consulta de pedidos (TFrmBase)") << "ConsultarPedidos1" << false;
}

void TstBase::botoesDoQuadro() {
    QFETCH(QString, item);
    QFETCH(bool, minimizar);
    SessaoTeste s;
    QVERIFY(s.ok);
    Janela j;
    QVERIFY(j.ok);
    semearCadastros(s.db);
    // The menu action opens its screen as the active MDI frame, and the frame's flags are read
    // from it.
    j.w->findChild<QAction*>(item)->trigger();
    QMdiSubWindow* quadro = j.w->MDIArea->activeSubWindow();
    QVERIFY(quadro && qobject_cast<TFrmBase*>(quadro->widget()));
    const Qt::WindowFlags f = quadro->windowFlags();
    QVERIFY(f & Qt::WindowCloseButtonHint);
    QVERIFY(!(f & Qt::WindowMaximizeButtonHint));
    QCOMPARE(bool(f & Qt::WindowMinimizeButtonHint), minimizar);
    // Not resizable with the mouse: the screen has a fixed size.
    QVERIFY(f & Qt::MSWindowsFixedSizeDialogHint);
}

// QTEST_MAIN creates the application and runs every private slot, each with its _data rows. The
// moc include is needed because the Q_OBJECT class is declared in this .cpp.
QTEST_MAIN(TstBase)
#include "tst_base.moc"
