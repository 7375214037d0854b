/*
 * Provides the access-rights hook, small layout and search helpers for register screens, and the
 * TFrmBaseFilha base screen. The constructor builds the tool bar and rewires every data-aware
 * button so that mouse clicks, F-keys and the close question all reach Pressionar through aoClicar
 * and ClicarBotao. A press chains Click, BeforeAction, the dataset operation and AfterAction.
 * BeforeAction stores its exception in erroAntes_ so AfterAction can pass it to the screen in
 * ResultadoAcao, and AfterAction sets falhou_, which Pressionar returns. DataSetEditado, the
 * dataset behind SBSalvar's source, is what the close question, SalvarAlteracoes and
 * DescartarAlteracoes act on.
 */
#include "screens/base/U_BaseChild.h"

#include "app/U_DMBanco.h"
#include "common/Mensagens.h"
#include "common/U_Funcoes.h"
#include "platform/core/Exception.h"
#include "platform/data/DataSource.h"
#include "platform/data/Query.h"
#include "platform/data/widgets/DBGrid.h"
#include "platform/firebird/Transaction.h"

#include <QApplication>
#include <QCloseEvent>
#include <QFocusEvent>
#include <QFontMetrics>
#include <QFrame>
#include <QGridLayout>
#include <QLabel>
#include <QKeyEvent>
#include <QPushButton>
#include <QStyle>
#include <QToolButton>
#include <QVBoxLayout>

// ---------------------------------------------------------------------------
// Rights checks

namespace {
// A function-local static exists on first use whatever the order of static initialization; it
// stays empty until DefinirVerificadorAcesso installs a check.
VerificadorAcesso& verificador() {
    static VerificadorAcesso v;
    return v;
}
} // namespace

void DefinirVerificadorAcesso(VerificadorAcesso v) {
    // Installing an empty function removes the check, so VerificarDireito then throws for any
    // logged-in user.
    verificador() = std::move(v);
}

bool VerificadorAcessoInstalado() {
    return bool(verificador());
}

bool VerificarDireito(int tela, const QString& campo) {
    // With no DMBanco or with UsuarioAtual 0, every right is granted and the installed check is
    // never called.
    if (!DMBanco || DMBanco->UsuarioAtual == 0)
        return true;
    // Throwing instead of returning true means a missing check never grants a right.
    if (!verificador())
        throw clip::Exception(QStringLiteral("A verificação de direitos de acesso não está disponível."));
    return verificador()(tela, campo);
}

// ---------------------------------------------------------------------------
// Helpers of the register screens

void AplicarEConfirmar(dataset::DataSet& ds) {
    // If ApplyUpdates throws, the commit is skipped. A dataset without a transaction gets its
    // updates applied but nothing committed here.
    ds.ApplyUpdates();
    if (fb::Transaction* t = ds.Transaction())
        t->commitRetaining();
}

QLabel* AdicionarCampo(QGridLayout* grade, int linha, int coluna, const QString& rotulo, QWidget* campo,
                       int colunas) {
    // The label is parented to the grid's widget, not to campo.
    QLabel* l = RotuloCampo(rotulo, grade->parentWidget());
    l->setBuddy(campo);
    grade->addWidget(l, linha, coluna);
    // campo starts right of its label and spans colunas columns; for example coluna 2 and colunas
    // 3 fill grid columns 3 to 5.
    grade->addWidget(campo, linha, coluna + 1, 1, colunas);
    return l;
}

void LarguraEmCaracteres(QWidget* w, int n) {
    const QFontMetrics fm(w->font());
    // For example, an average width of 7 px and n 10 gives 7*10+16 = 86 px; the 16 px add room
    // beyond the characters.
    w->setFixedWidth(fm.averageCharWidth() * n + 16);
}

QLabel* RotuloCampo(const QString& texto, QWidget* pai) {
    auto* l = new QLabel(texto, pai);
    l->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    return l;
}

const QStringList& SiglasEstados() {
    static const QStringList siglas = {"AC", "AL", "AM", "AP", "BA", "CE", "DF", "ES", "GO", "MA", "MG", "MS", "MT",
                                       "PA", "PB", "PE", "PI", "PR", "RJ", "RN", "RO", "RR", "RS", "SC", "SE", "SP",
                                       "TO"};
    return siglas;
}

QStringList ListaDeNumeros(int de, int ate) {
    QStringList l;
    // When de is greater than ate, the list is empty; 1 to 12 gives "1" through "12".
    for (int i = de; i <= ate; ++i)
        l << QString::number(i);
    return l;
}

void ReabrirPesquisa(dataset::Query& q, const QString& selecao, const QStringList& colunas, int opcao,
                     const QString& texto, const QString& ordem) {
    // An option out of range, such as -1 from a list with nothing chosen, falls back to the first
    // column.
    if (opcao < 0 || opcao >= colunas.size())
        opcao = 0;
    // The query is closed before its SQL text is replaced and reopened.
    q.Close();
    q.SQL.Clear();
    q.SQL.Add(selecao);
    q.SQL.Add(CondicaoLike(colunas.value(opcao), texto));
    if (!ordem.isEmpty())
        q.SQL.Add(ordem);
    q.Open();
}

// ---------------------------------------------------------------------------

TFrmBaseFilha::TFrmBaseFilha(QWidget* parent) : TFrmBase(parent) {
    // The window gets a title, a close button, a minimize button and a system menu, but no
    // maximize button.
    setWindowFlags(Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint
                   | Qt::WindowMinimizeButtonHint | Qt::WindowSystemMenuHint);

    // barra is only a local builder; the panel and buttons it makes are children of this screen
    // and Panel1, so they outlive it.
    TBarraFerramentas barra(this);
    Panel1 = barra.Painel;
    using B = dataset::DBSpeedButton;
    // dados creates a data-aware button for one dataset action, placed on Panel1.
    auto dados = [this](B::Action a) { return new B(a, Panel1); };
    SBNovo = barra.Botao(dados(B::Append), "SBNovo", QStringLiteral("&Novo"), QStringLiteral("Insere"));
    SBSalvar = barra.Botao(dados(B::Post), "SBSalvar", QStringLiteral("&Gravar"), QStringLiteral("Salva"));
    SBAlterar = barra.Botao(dados(B::Edit), "SBAlterar", QStringLiteral("&Alterar"), QStringLiteral("Edita"));
    SBCancelar = barra.Botao(dados(B::Cancel), "SBCancelar", QStringLiteral("&Cancelar"), QStringLiteral("Cancela"));
    SBExcluir = barra.Botao(dados(B::Delete), "SBExcluir", QStringLiteral("&Excluir"), QStringLiteral("Exclui"));
    SBImprimir = barra.Botao(new QToolButton(Panel1), "SBImprimir", QStringLiteral("&Imprimir"), QString());
    // F6 only acts while a screen has shown SBImprimir.
    SBImprimir->setVisible(false);
    barra.Separador();
    SBPrimeiro = barra.Botao(dados(B::First), "SBPrimeiro", QString(), QStringLiteral("Primeiro"),
                             QStyle::SP_MediaSkipBackward);
    SBAnterior = barra.Botao(dados(B::Prior), "SBAnterior", QString(), QStringLiteral("Anterior"),
                             QStyle::SP_MediaSeekBackward);
    SBProximo = barra.Botao(dados(B::Next), "SBProximo", QString(), QStringLiteral("Próximo"),
                            QStyle::SP_MediaSeekForward);
    SBUltimo = barra.Botao(dados(B::Last), "SBUltimo", QString(), QStringLiteral("Último"),
                           QStyle::SP_MediaSkipForward);
    barra.Separador();
    SBSair = barra.Botao(new QToolButton(Panel1), "SBSair", QStringLiteral("Fechar"), QString());
    barra.Fim();

    // Index 0 puts the tool bar above everything else in the main layout.
    LayoutPrincipal()->insertWidget(0, Panel1);

    ligarBotao(SBNovo, [this] { SBNovoClick(); }, [this] { SBNovoBeforeAction(); },
               [this](ResultadoAcao& r) { SBNovoAfterAction(r); });
    ligarBotao(SBSalvar, [this] { SBSalvarClick(); }, [this] { SBSalvarBeforeAction(); },
               [this](ResultadoAcao& r) { SBSalvarAfterAction(r); });
    ligarBotao(SBAlterar, [this] { SBAlterarClick(); }, [this] { SBAlterarBeforeAction(); },
               [this](ResultadoAcao& r) { SBAlterarAfterAction(r); });
    ligarBotao(SBCancelar, [this] { SBCancelarClick(); }, [this] { SBCancelarBeforeAction(); },
               [this](ResultadoAcao& r) { SBCancelarAfterAction(r); });
    ligarBotao(SBExcluir, [this] { SBExcluirClick(); }, [this] { SBExcluirBeforeAction(); },
               [this](ResultadoAcao& r) { SBExcluirAfterAction(r); });
    // Navigation buttons have no click or before-action handler; their after-action is told which
    // button moved.
    for (B* b : {SBPrimeiro, SBAnterior, SBProximo, SBUltimo})
        ligarBotao(b, {}, {}, [this, b](ResultadoAcao& r) { NavegacaoAfterAction(b, r); });
    // The two plain buttons skip ligarBotao but still go through aoClicar, like every other press.
    for (QToolButton* b : {SBImprimir, SBSair})
        connect(b, &QToolButton::clicked, this, [this, b] { aoClicar(b); });

    ligarDataSource();
    // PFundo starts disabled until the main dataset edits or inserts; AtualizarBotoes then sets
    // the initial button states.
    PFundo->setEnabled(false);
    AtualizarBotoes();
}

TFrmBaseFilha::~TFrmBaseFilha() = default;

void TFrmBaseFilha::ligarBotao(dataset::DBSpeedButton* b, std::function<void()> click, std::function<void()> antes,
                               std::function<void(ResultadoAcao&)> depois) {
    // Binding to DataSource1 makes UpdateEnabled and Press act on the main dataset.
    b->SetDataSource(DataSource1);
    // A mouse click goes through Pressionar, so every press (mouse, keys,
    // close question) reports its errors the same way.
    disconnect(b, &QAbstractButton::clicked, b, nullptr);
    connect(b, &QAbstractButton::clicked, this, [this, b] { aoClicar(b); });
    // Without a click handler, OnClick is not assigned.
    if (click)
        b->OnClick = [click](dataset::DBSpeedButton&) { click(); };
    b->BeforeAction = [this, antes](dataset::DBSpeedButton&) {
        // Clearing erroAntes_ at the start of each press keeps an error from an earlier press out
        // of this after-action.
        erroAntes_ = nullptr;
        try {
            if (antes)
                antes();
        } catch (...) {
            // The error is kept for AfterAction and rethrown so the button still sees the
            // before-action as failed.
            erroAntes_ = std::current_exception();
            throw;
        }
    };
    b->AfterAction = [this, depois](dataset::DBSpeedButton&, bool& falhou) {
        // falhou_ keeps the outcome from before the after-action, so Pressionar returns false for
        // a failure the handler cleared.
        falhou_ = falhou;
        ResultadoAcao r;
        r.Falhou = falhou;
        // Erro is set only on failure; when the operation itself failed, erroAntes_ is null and so
        // is Erro.
        if (falhou)
            r.Erro = erroAntes_;
        erroAntes_ = nullptr;
        if (depois)
            depois(r);
        // Writing r.Falhou back lets a handler's Limpar stop the failure from going on.
        falhou = r.Falhou;
    };
}

void TFrmBaseFilha::ligarDataSource() {
    // An exception from the state handler goes to TratarExcecao with DataSource1 as the sender
    // instead of escaping the signal.
    connect(DataSource1, &dataset::DataSource::stateChanged, this, [this] {
        try {
            DataSource1StateChange();
        } catch (const std::exception& e) {
            TratarExcecao(DataSource1, e);
        }
    });
    // A change of the whole dataset recomputes PFundo's enabled state too.
    connect(DataSource1, &dataset::DataSource::dataSetChanged, this, [this] { DataSource1StateChange(); });
}

void TFrmBaseFilha::AtualizarBotoes() {
    // SBImprimir and SBSair are plain buttons, so they are left out.
    for (dataset::DBSpeedButton* b :
         {SBNovo, SBSalvar, SBAlterar, SBCancelar, SBExcluir, SBPrimeiro, SBAnterior, SBProximo, SBUltimo})
        b->UpdateEnabled();
}

void TFrmBaseFilha::DataSource1StateChange() {
    dataset::DataSet* ds = DataSetEditado();
    // With no dataset, PFundo is disabled as well.
    PFundo->setEnabled(ds && ds->IsEditing());
}

void TFrmBaseFilha::aoClicar(QAbstractButton* botao) {
    // Pressionar is the action handed to ClicarBotao for every route.
    ClicarBotao(botao, [this, botao] { Pressionar(botao); });
}

bool TFrmBaseFilha::Pressionar(QAbstractButton* botao) {
    // SBSair and SBImprimir are recognized by identity before the cast, since they are not
    // data-aware.
    if (botao == SBSair) {
        SBSairClick();
        return true;
    }
    if (botao == SBImprimir) {
        SBImprimirClick();
        return true;
    }
    auto* b = qobject_cast<dataset::DBSpeedButton*>(botao);
    if (!b) {
        // Any other plain button simply runs its own click.
        botao->click();
        return true;
    }
    // Resetting falhou_ makes the result reflect only this press.
    falhou_ = false;
    // A failure that the after-action does not clear is thrown from here.
    try {
        b->Press();
    } catch (...) {
        // Button states and focus are refreshed on failure as well, before the error goes on.
        AtualizarBotoes();
        FocoAposAcao(b);
        throw;
    }
    AtualizarBotoes();
    FocoAposAcao(b);
    return !falhou_;
}

void TFrmBaseFilha::FocoAposAcao(QAbstractButton* botao) {
    // A hidden screen leaves the focus alone.
    if (!isVisible())
        return;
    // A record begun or opened for editing is typed into from its first
    // field, unless the screen's after-action put the focus in a field (or
    // failed after the record was begun).
    if ((botao == SBNovo || botao == SBAlterar) && PFundo->isEnabled()) {
        QWidget* f = QApplication::focusWidget();
        // The focus counts as this screen's when it was lost or sits inside the screen.
        const bool nestaTela = FocoPerdido() || (f && isAncestorOf(f));
        // A field inside PFundo that already has the focus keeps it.
        if (nestaTela && !(f && PFundo->isAncestorOf(f))) {
            if (QWidget* campo = PrimeiroControle(PFundo)) {
                campo->setFocus(Qt::OtherFocusReason);
                return;
            }
        }
    }
    // Every other case, including a PFundo with no focusable control, goes to RecuperarFoco.
    RecuperarFoco();
}

void TFrmBaseFilha::ExigirDireito(const QString& campo) {
    // The screen's Tag() is passed as the tela number.
    if (!VerificarDireito(Tag(), campo))
        clip::Abort();
}

dataset::DBEdit* TFrmBaseFilha::CampoTexto(QWidget* pai, const char* nome, const char* campo, int largura,
                                           dataset::CharCase caixa) {
    auto* e = new dataset::DBEdit(pai);
    e->setObjectName(QLatin1String(nome));
    e->SetDataSource(DataSource1);
    e->SetDataField(QLatin1String(campo));
    e->SetCharCase(caixa);
    // A largura of 0 or less leaves the width to the layout.
    if (largura > 0)
        e->setFixedWidth(largura);
    return e;
}

dataset::DBComboBox* TFrmBaseFilha::CampoLista(QWidget* pai, const char* nome, const char* campo,
                                               const QStringList& itens, int largura) {
    auto* c = new dataset::DBComboBox(pai);
    c->setObjectName(QLatin1String(nome));
    // DropDownList accepts only the listed items, no typed text.
    c->SetStyle(dataset::DBComboBox::DropDownList);
    c->SetItems(itens);
    c->SetDataSource(DataSource1);
    c->SetDataField(QLatin1String(campo));
    if (largura > 0)
        c->setFixedWidth(largura);
    return c;
}

QPushButton* TFrmBaseFilha::CriarConfirmar(QWidget* pai, QLineEdit* pesquisa, dataset::DBGrid* grade) {
    auto* b = new QPushButton(QStringLiteral("&Confirmar"), pai);
    b->setObjectName(QStringLiteral("SBConfirmar"));
    b->setMinimumWidth(82);
    b->setDefault(true);
    b->setVisible(false);
    // Tab moves from the search box straight to the button.
    setTabOrder(pesquisa, b);
    grade->OnDblClick = [b](dataset::DBGrid&) {
        // A hidden button makes the double-click do nothing outside picker mode.
        if (!b->isHidden())
            b->click();
    };
    return b;
}

bool TFrmBaseFilha::MostrarConfirmar(QPushButton* confirmar, QLineEdit* pesquisa) {
    // Runs only for ChamadaExterna 1 and only while the button is hidden, so a second call does
    // not narrow the box twice.
    if (ChamadaExterna != 1 || !confirmar->isHidden())
        return false;
    confirmar->setVisible(true);
    // The search box loses 88 pixels to make room for the button beside it.
    pesquisa->setFixedWidth(pesquisa->width() - 88);
    return true;
}

namespace {

// Runs aoSair when the box it watches loses the focus to another control of
// the same window.
class SaidaDoCampo : public QObject {
public:
    // The filter is a child of campo, so it is deleted along with the box.
    SaidaDoCampo(QWidget* campo, std::function<void()> aoSair) : QObject(campo), aoSair_(std::move(aoSair)) {
        campo->installEventFilter(this);
    }

protected:
    bool eventFilter(QObject*, QEvent* e) override {
        if (e->type() == QEvent::FocusOut) {
            const Qt::FocusReason motivo = static_cast<QFocusEvent*>(e)->reason();
            // Losing the focus to another window, or to a pop-up such as a list's drop-down, does
            // not count as leaving.
            if (motivo != Qt::ActiveWindowFocusReason && motivo != Qt::PopupFocusReason)
                aoSair_();
        }
        // Returning false lets the box handle its own focus-out, which writes its text.
        return false;
    }

private:
    std::function<void()> aoSair_;
};

} // namespace

void TFrmBaseFilha::PerguntarGravarAoSair(QWidget* campo) {
    new SaidaDoCampo(campo, [this] {
        dataset::DataSet* ds = DataSetEditado();
        // The dataset is checked now, and ConfirmarGravacao checks it again when the queued call
        // runs.
        if (ds && ds->IsEditing())
            // The box writes its text first; a save or cancel meanwhile
            // (F3, F4, the tool bar) leaves nothing to ask about.
            QMetaObject::invokeMethod(this, [this] { ConfirmarGravacao(); }, Qt::QueuedConnection);
    });
}

bool TFrmBaseFilha::ConfirmarEscolha() {
    try {
        // TratarExcecao shows the error, and false keeps the picker open.
        return ResolverAlteracoes();
    } catch (const std::exception& e) {
        TratarExcecao(this, e);
        return false;
    }
}

void TFrmBaseFilha::SBExcluirClick() {
    // No is the default button, so Enter or dismissing the box cancels the delete.
    if (msg::Perguntar(QStringLiteral("Confirma a Exclusão?"), QMessageBox::Yes | QMessageBox::No, QMessageBox::No)
        != QMessageBox::Yes)
        clip::Abort();
}

void TFrmBaseFilha::SBSairClick() {
    close();
}

void TFrmBaseFilha::SBNovoBeforeAction() {
    ExigirDireito(QStringLiteral("DIR_INCLUIR"));
}

void TFrmBaseFilha::SBSalvarBeforeAction() {
    dataset::DataSet* ds = DataSetEditado();
    // Inserting a new record skips this check; DIR_INCLUIR was already checked when SBNovo was
    // pressed.
    if (ds && ds->GetState() == dataset::State::Edit)
        ExigirDireito(QStringLiteral("DIR_ALTERAR"));
}

void TFrmBaseFilha::SBExcluirBeforeAction() {
    ExigirDireito(QStringLiteral("DIR_EXCLUIR"));
}

void TFrmBaseFilha::ConfirmarGravacao() {
    // Only a record being edited can be saved; a key or button that ended
    // the edit first leaves nothing to ask about.
    dataset::DataSet* ds = DataSetEditado();
    if (!ds || !ds->IsEditing())
        return;
    // Yes is the default button here.
    if (msg::Perguntar(QStringLiteral("Gravar?"), QMessageBox::Yes | QMessageBox::No, QMessageBox::Yes)
        != QMessageBox::Yes)
        return;
    // When SBSalvar is disabled, a Yes answer does nothing.
    if (SBSalvar->isEnabled())
        aoClicar(SBSalvar);
}

bool TFrmBaseFilha::FormKeyDown(QKeyEvent* e) {
    // A key that the base rule consumed is not mapped again.
    if (TFrmBase::FormKeyDown(e))
        return true;
    QToolButton* botao = nullptr;
    switch (e->key()) {
    case Qt::Key_F2: botao = SBNovo; break;
    case Qt::Key_F3: botao = SBSalvar; break;
    case Qt::Key_F4: botao = SBCancelar; break;
    case Qt::Key_F5: botao = SBExcluir; break;
    case Qt::Key_F6:
        if (SBImprimir->isHidden())
            return false;
        aoClicar(SBImprimir);
        return true;
    default: return false;
    }
    // A key for a disabled button is passed on, even though Pressionar itself ignores the enabled
    // state.
    if (!botao->isEnabled())
        return false;
    aoClicar(botao);
    return true;
}

dataset::DataSet* TFrmBaseFilha::DataSetEditado() const {
    // This is DataSource1's dataset unless a screen rebinds SBSalvar.
    dataset::DataSource* fonte = SBSalvar->GetDataSource();
    return fonte ? fonte->GetDataSet() : nullptr;
}

void TFrmBaseFilha::SalvarAlteracoes() {
    dataset::DataSet* ds = DataSetEditado();
    if (!ds)
        return;
    // Pressionar returns false for a save that failed and was cleared; that still stops the save
    // here.
    if (ds->IsEditing() && !Pressionar(SBSalvar))
        clip::Abort();
    // Updates still cached because an earlier apply failed are written now.
    if (ds->UpdatesPending() && ds->CanApplyUpdates())
        AplicarEConfirmar(*ds);
}

void TFrmBaseFilha::DescartarAlteracoes() {
    dataset::DataSet* ds = DataSetEditado();
    if (!ds)
        return;
    if (ds->IsEditing())
        Pressionar(SBCancelar);
    // The cached updates are discarded whether or not there was an edit to cancel.
    ds->CancelUpdates();
}

bool TFrmBaseFilha::ResolverAlteracoes() {
    dataset::DataSet* ds = DataSetEditado();
    // With no dataset or no unsaved changes, the screen may go without a question.
    if (!ds || !ds->HasUnsavedChanges())
        return true;
    const auto resposta = msg::Perguntar(QStringLiteral("Deseja salvar as alterações?"),
                                         QMessageBox::Yes | QMessageBox::No | QMessageBox::Cancel, QMessageBox::No);
    if (resposta == QMessageBox::Yes) {
        try {
            SalvarAlteracoes();
        } catch (const clip::EAbort&) {
            return false;
        }
        // Changes still pending without an open edit mean the apply failed, so the screen stays;
        // an edit that the save began falls through to be cancelled.
        if (ds->HasUnsavedChanges() && !ds->IsEditing())
            return false;
    } else if (resposta == QMessageBox::No) {
        DescartarAlteracoes();
    } else {
        // Cancel, or dismissing the question, keeps the screen open.
        return false;
    }
    // The next record that a save begins (the entry register) holds nothing
    // typed; it must not stay in a dataset that outlives the screen.
    if (ds->IsEditing())
        ds->Cancel();
    return true;
}

void TFrmBaseFilha::FormClose(QCloseEvent* e) {
    // The base close step runs first; ignoring the event keeps the window open.
    TFrmBase::FormClose(e);
    if (!ResolverAlteracoes())
        e->ignore();
}
