/*
 * A modal form for editing one employee's rights: it shows the employee's name from the given
 * dataset, builds the rights tree on first show, and ties the Gravar and Cancelar data buttons,
 * which act on the employee record, to the tree. Gravar writes the tree's records before the post
 * and, when the post succeeds, reapplies rights to the window the tree was built from. Cancelar
 * discards unwritten switches and disables the tree again. Closing with unsaved switches asks
 * whether to save first.
 */
#include "U_Direitos.h"
#include "security/EdicaoDireitos.h"

#include "app/U_DMBanco.h"
#include "platform/data/Query.h"
#include "common/Mensagens.h"
#include "common/U_Funcoes.h"
#include "platform/core/Exception.h"
#include "platform/data/DataSource.h"
#include "platform/data/widgets/DBControls.h"

#include <QCloseEvent>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QMainWindow>
#include <QPushButton>
#include <QStyle>
#include <QToolButton>
#include <QVBoxLayout>

TFrmDireitos::TFrmDireitos(dataset::DataSet* funcionarios, QWidget* parent)
    : TFrmBase(parent), funcionarios_(funcionarios) {
    setObjectName(QStringLiteral("FrmDireitos"));
    setWindowTitle(QStringLiteral("Direitos do Usuário"));
    setProperty(kPropriedadeCentralizada, true);

    DS_Usuario = new dataset::DataSource(this);
    DS_Usuario->setObjectName(QStringLiteral("DS_Usuario"));
    DS_Usuario->SetDataSet(funcionarios);
    // The rights dataset is attached only when DMBanco exists.
    if (DMBanco)
        DataSource1->SetDataSet(DMBanco->Q_Direitos);

    // Tool bar.
    TBarraFerramentas barra(this);
    Panel1 = barra.Painel;
    using B = dataset::DBSpeedButton;
    SBSalvar =
        barra.Botao(new B(B::Post, Panel1), "SBSalvar", QStringLiteral("&Gravar"), QStringLiteral("Salvar (F3)"));
    SBCancelar = barra.Botao(new B(B::Cancel, Panel1), "SBCancelar", QStringLiteral("&Cancelar"),
                             QStringLiteral("Cancelar (F4)"));
    SBSair = barra.Botao(new QToolButton(Panel1), "SBSair", QStringLiteral("Fechar"), QStringLiteral("Fechar (Esc)"));
    barra.Fim();
    LayoutPrincipal()->insertWidget(0, Panel1);

    // Quick settings and the employee's name above the tree.
    edicao_ = new TEdicaoDireitos(PFundo, PBusca, DataSource1, [this] { editarUsuario(); }, this);
    BSemAcesso = edicao_->BSemAcesso;
    Bleitura = edicao_->Bleitura;
    BAcessoTotal = edicao_->BAcessoTotal;
    GroupBox1 = edicao_->GroupBox1;
    TreeSeguranca = edicao_->TreeSeguranca;
    auto* fundo = new QVBoxLayout(PFundo);
    fundo->setContentsMargins(6, 6, 6, 6);
    fundo->addLayout(edicao_->LinhaBotoes);
    auto* nome = new QHBoxLayout;
    Label1 = new QLabel(QStringLiteral("Usuário:"), PFundo);
    Label1->setObjectName(QStringLiteral("Label1"));
    DbNome = new dataset::DBEdit(PFundo);
    DbNome->setObjectName(QStringLiteral("DbNome"));
    DbNome->SetDataSource(DS_Usuario);
    DbNome->SetDataField(QStringLiteral("FUN_NOME"));
    DbNome->setEnabled(false);
    nome->addWidget(Label1);
    nome->addWidget(DbNome, 1);
    fundo->addLayout(nome);

    // The tree.
    auto* busca = new QVBoxLayout(PBusca);
    busca->setContentsMargins(4, 4, 4, 4);
    TreeSeguranca->setMinimumSize(360, 420);
    // The tree starts disabled; the first alternarEdicao in FormActivate enables it, so that
    // toggle relies on this starting state.
    TreeSeguranca->setEnabled(false);
    busca->addWidget(GroupBox1);

    // The data buttons: a press goes through Pressionar, so that its errors
    // reach the handler like every other action's.
    for (B* b : {SBSalvar, SBCancelar}) {
        b->SetDataSource(DS_Usuario);
        // The buttons' own clicked handlers are removed, so a press only runs through clicar.
        disconnect(b, &QAbstractButton::clicked, b, nullptr);
        connect(b, &QAbstractButton::clicked, this, [this, b] { clicar(b); });
    }
    // The tree's records are written before the employee record is posted, inside the same action.
    SBSalvar->BeforeAction = [this](B&) { TreeSeguranca->GravarDireitos(); };
    SBSalvar->AfterAction = [this](B&, bool& falhou) {
        if (!falhou)
            AplicarDireitosPrincipal(TreeSeguranca->PrincipalMontagem());
    };
    // Cancelling drops the tree's switches that were not written.
    SBCancelar->AfterAction = [this](B&, bool& falhou) {
        if (falhou)
            return;
        TreeSeguranca->Descartar();
        alternarEdicao();
    };
    connect(SBSair, &QToolButton::clicked, this, [this] { close(); });
}

TFrmDireitos::~TFrmDireitos() = default;

// A null, closed or empty employee dataset opens nothing; the form lives on the stack for the
// modal run.
void TFrmDireitos::Abrir(QWidget* parent, dataset::DataSet* funcionarios) {
    if (!funcionarios || !funcionarios->Active() || funcionarios->IsEmpty())
        return;
    TFrmDireitos tela(funcionarios, parent);
    ExibirModal(&tela);
}

void TFrmDireitos::FormShow() {
    TFrmBase::FormShow();
    // ativado_ makes the tree build happen once, on the first show only.
    if (!ativado_) {
        ativado_ = true;
        FormActivate();
    }
}

void TFrmDireitos::FormActivate() {
    QWidget* principal = JanelaPrincipal();
    TreeSeguranca->SetPrincipal(principal);
    dataset::Field* codigo = funcionarios_ ? funcionarios_->FindField(QStringLiteral("FUN_CODIGO")) : nullptr;
    // A missing or null FUN_CODIGO gives owner 0, for which GravarDireitos writes nothing.
    TreeSeguranca->SetUsuario(codigo && !codigo->IsNull() ? codigo->AsInteger() : 0);
    TreeSeguranca->Montar();
    alternarEdicao();
    editarUsuario();
}

// The tree goes from disabled to enabled on opening and back on cancel;
// the two data buttons follow the employee record's state.
void TFrmDireitos::alternarEdicao() {
    // This is a toggle, not a set: FormActivate's call and each successful Cancelar alternate the
    // tree between enabled and disabled.
    TreeSeguranca->setEnabled(!TreeSeguranca->isEnabled());
    atualizarBotoes();
}

void TFrmDireitos::editarUsuario() {
    // Edit is called only on an open dataset not already in edit mode, so repeated calls are
    // harmless.
    if (funcionarios_ && funcionarios_->Active() && !funcionarios_->IsEditing())
        funcionarios_->Edit();
}

void TFrmDireitos::TreeSegurancaDblClick() { editarUsuario(); }

void TFrmDireitos::BAcessoTotalClick() { edicao_->Ajustar(AjusteDireitos::AcessoTotal()); }
void TFrmDireitos::BSemAcessoClick() { edicao_->Ajustar(AjusteDireitos::SemAcesso()); }
void TFrmDireitos::BleituraClick() { edicao_->Ajustar(AjusteDireitos::SomenteLeitura()); }

void TFrmDireitos::Pressionar(QAbstractButton* botao) {
    PressionarBotao(botao, [this] { atualizarBotoes(); });
}

void TFrmDireitos::atualizarBotoes() {
    SBSalvar->UpdateEnabled();
    SBCancelar->UpdateEnabled();
}

void TFrmDireitos::clicar(QAbstractButton* botao) {
    ClicarBotao(botao, [this, botao] { Pressionar(botao); });
}

bool TFrmDireitos::FormKeyDown(QKeyEvent* e) {
    if (TFrmBase::FormKeyDown(e))
        return true;
    // F3 maps to Gravar and F4 to Cancelar; a disabled button leaves the key unhandled.
    QAbstractButton* b = e->key() == Qt::Key_F3 ? SBSalvar : e->key() == Qt::Key_F4 ? SBCancelar : nullptr;
    if (!b || !b->isEnabled())
        return false;
    clicar(b);
    return true;
}

void TFrmDireitos::FormClose(QCloseEvent* e) {
    TFrmBase::FormClose(e);
    // The question is asked only after a double-click changed something and Gravar is enabled.
    if (!TreeSeguranca->Alterado() || !SBSalvar->isEnabled())
        return;
    const auto resposta = msg::Perguntar(QStringLiteral("Deseja salvar as alterações?"),
                                         QMessageBox::Yes | QMessageBox::No | QMessageBox::Cancel, QMessageBox::No);
    if (resposta == QMessageBox::Cancel) {
        e->ignore();
    } else if (resposta == QMessageBox::Yes) {
        // The close is held back first, so a failed save keeps the form open; EAbort returns with
        // the close still ignored, other exceptions propagate. Answering No lets the close proceed
        // without saving.
        e->ignore();
        try {
            Pressionar(SBSalvar);
        } catch (const clip::EAbort&) {
            return;
        }
        e->accept();
    }
}
