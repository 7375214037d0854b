/*
 * A register screen for access profiles. The constructor builds the tool bar, the name field, the
 * profiles' grid and the rights tree. The grid and the name field are bound to DataSource1, which
 * uses DMBanco->Q_PerfilAcesso, and the rights editor is bound to DS_Acessos, which uses
 * Q_Direitos. Each data button press runs clicar, then ClicarBotao, then Pressionar, then
 * PressionarBotao; the buttons' BeforeAction and AfterAction hooks write the tree on save, clear
 * it on delete and drop it on cancel. The tree stays tied to one profile code,
 * TreeSeguranca->Usuario(). conferirPerfil runs after every state change, scroll and whole-record
 * change of DataSource1, and switches the tree off as soon as the current profile differs from
 * that code.
 */
#include "U_PerfilAcesso.h"
#include "security/EdicaoDireitos.h"

#include "app/U_DMBanco.h"
#include "common/Mensagens.h"
#include "common/U_Funcoes.h"
#include "platform/core/Exception.h"
#include "platform/data/DataSource.h"
#include "platform/data/Query.h"
#include "platform/data/widgets/DBControls.h"
#include "platform/data/widgets/DBGrid.h"

#include <QCloseEvent>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QMainWindow>
#include <QPushButton>
#include <QToolButton>
#include <QVBoxLayout>

TFrmPerfilAcesso::TFrmPerfilAcesso(QWidget* parent) : TFrmBase(parent) {
    setObjectName(QStringLiteral("FrmPerfilAcesso"));
    setWindowTitle(QStringLiteral("Perfil de Acesso"));
    setProperty(kPropriedadeCentralizada, true);
    SetTag(1105);

    // Without DMBanco, both data sources are left with no dataset.
    if (DMBanco)
        DataSource1->SetDataSet(DMBanco->Q_PerfilAcesso);
    // Typing a name starts editing the profile (renaming).
    DataSource1->AutoEdit = true;
    DS_Acessos = new dataset::DataSource(this);
    DS_Acessos->setObjectName(QStringLiteral("DS_Acessos"));
    if (DMBanco)
        DS_Acessos->SetDataSet(DMBanco->Q_Direitos);

    // Tool bar.
    TBarraFerramentas barra(this);
    Panel1 = barra.Painel;
    using B = dataset::DBSpeedButton;
    SBNovo = barra.Botao(new B(B::Append, Panel1), "SBNovo", QStringLiteral("&Novo"), QStringLiteral("Insere"));
    SBSalvar = barra.Botao(new B(B::Post, Panel1), "SBSalvar", QStringLiteral("&Gravar"), QString());
    SBCancelar = barra.Botao(new B(B::Cancel, Panel1), "SBCancelar", QStringLiteral("&Cancelar"), QString());
    SBExcluir = barra.Botao(new B(B::Delete, Panel1), "SBExcluir", QStringLiteral("&Excluir"), QString());
    SBSair = barra.Botao(new QToolButton(Panel1), "SBSair", QStringLiteral("Fechar"), QString());
    barra.Fim();
    // Index 0 puts the tool bar above the rest of the form's main layout.
    LayoutPrincipal()->insertWidget(0, Panel1);

    // Name and quick settings.
    auto* fundo = new QVBoxLayout(PFundo);
    fundo->setContentsMargins(6, 6, 6, 6);
    auto* nome = new QHBoxLayout;
    Label1 = new QLabel(QStringLiteral("Nome do Perfil: "), PFundo);
    Label1->setObjectName(QStringLiteral("Label1"));
    DbNome = new dataset::DBEdit(PFundo);
    DbNome->setObjectName(QStringLiteral("DbNome"));
    DbNome->SetDataSource(DataSource1);
    DbNome->SetDataField(QStringLiteral("FUN_NOME"));
    Label1->setBuddy(DbNome);
    nome->addWidget(Label1);
    nome->addWidget(DbNome, 1);
    fundo->addLayout(nome);
    // The rights editor builds the quick-setting buttons and the tree inside the panels it is
    // given. The screen only keeps pointers to those widgets, and passes editarPerfil as the
    // editor's callback.
    edicao_ = new TEdicaoDireitos(PFundo, PBusca, DS_Acessos, [this] { editarPerfil(); }, this);
    BSemAcesso = edicao_->BSemAcesso;
    Bleitura = edicao_->Bleitura;
    BAcessoTotal = edicao_->BAcessoTotal;
    GroupBox1 = edicao_->GroupBox1;
    TreeSeguranca = edicao_->TreeSeguranca;
    edicao_->LinhaBotoes->addStretch(1);
    fundo->addLayout(edicao_->LinhaBotoes);

    // Profiles on the left, the rights of the chosen one on the right.
    auto* busca = new QHBoxLayout(PBusca);
    busca->setContentsMargins(4, 4, 4, 4);
    GroupBox2 = new QGroupBox(QStringLiteral("Perfis: "), PBusca);
    GroupBox2->setObjectName(QStringLiteral("GroupBox2"));
    auto* perfis = new QVBoxLayout(GroupBox2);
    SpeedButton1 = new QToolButton(GroupBox2);
    SpeedButton1->setObjectName(QStringLiteral("SpeedButton1"));
    SpeedButton1->setText(QStringLiteral("Definir Acessos"));
    SpeedButton1->setToolButtonStyle(Qt::ToolButtonTextOnly);
    SpeedButton1->setMinimumHeight(26);
    SpeedButton1->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    DBGrid2 = new dataset::DBGrid(GroupBox2);
    DBGrid2->setObjectName(QStringLiteral("DBGrid2"));
    DBGrid2->SetDataSource(DataSource1);
    dataset::GridColumn coluna;
    coluna.FieldName = QStringLiteral("FUN_NOME");
    coluna.Title = QStringLiteral("Nome");
    coluna.TitleAlignment = Qt::AlignCenter;
    coluna.Width = 250;
    DBGrid2->SetColumns({coluna});
    DBGrid2->SetRowSelect(true);
    DBGrid2->setMinimumSize(280, 380);
    perfis->addWidget(SpeedButton1);
    perfis->addWidget(DBGrid2, 1);
    // The tree after the profiles' list in the tab order.
    setTabOrder(DBGrid2, TreeSeguranca);
    TreeSeguranca->setMinimumSize(340, 400);
    busca->addWidget(GroupBox2);
    busca->addWidget(GroupBox1, 1);
    // The tree and the quick-setting buttons start off; only "Definir Acessos" switches them on.
    habilitarAcessos(false);

    // Data buttons: every press goes through Pressionar.
    for (B* b : {SBNovo, SBSalvar, SBCancelar, SBExcluir}) {
        b->SetDataSource(DataSource1);
        // Removes the clicked connections from each button to itself, so a click reaches the
        // dataset only through clicar and never runs the action a second time.
        disconnect(b, &QAbstractButton::clicked, b, nullptr);
        connect(b, &QAbstractButton::clicked, this, [this, b] { clicar(b); });
    }
    SBNovo->BeforeAction = [](B& b) {
        if (dataset::DataSet* ds = b.GetDataSource()->GetDataSet())
            ds->Last();
    };
    SBNovo->AfterAction = [this](B&, bool& falhou) {
        if (!falhou)
            DbNome->setFocus();
    };
    SBSalvar->BeforeAction = [this](B& b) {
        dataset::DataSet* ds = b.GetDataSource()->GetDataSet();
        // FUN_TIPO = 1 marks the saved row as a profile rather than an employee.
        ds->FieldByName(QStringLiteral("FUN_TIPO"))->SetAsInteger(1);
        // The tree is written with its own profile only.
        dataset::Field* codigo = ds->FieldByName(QStringLiteral("FUN_CODIGO"));
        // Example: if the tree was built for profile 3 and the cursor is on 3, the tree is written
        // before the post. If the cursor is on 5, or on a new row whose code is null or 0, only
        // the record is posted.
        if (!codigo->IsNull() && codigo->AsInteger() > 0 && codigo->AsInteger() == TreeSeguranca->Usuario())
            TreeSeguranca->GravarDireitos();
    };
    SBSalvar->AfterAction = [this](B&, bool& falhou) {
        if (!falhou)
            AplicarDireitosPrincipal(JanelaPrincipal());
    };
    SBCancelar->AfterAction = [this](B&, bool& falhou) {
        if (falhou)
            return;
        habilitarAcessos(false);
        TreeSeguranca->Descartar();
    };
    SBExcluir->OnClick = [](B&) {
        // Any answer but Yes calls clip::Abort, which stops the delete.
        if (msg::Perguntar(QStringLiteral("Confirma a Exclusão?"), QMessageBox::Yes | QMessageBox::No,
                           QMessageBox::No)
            != QMessageBox::Yes)
            clip::Abort();
    };
    // The code is captured before the delete, because perfilAtual afterwards reads whichever row
    // the cursor lands on.
    SBExcluir->BeforeAction = [this](B&) { excluido_ = perfilAtual(); };
    SBExcluir->AfterAction = [this](B&, bool& falhou) {
        // The deleted profile's tree goes with it.
        if (!falhou && excluido_ > 0 && excluido_ == TreeSeguranca->Usuario())
            TreeSeguranca->Limpar();
        // Resetting the code before conferirPerfil runs keeps a later delete from matching a stale
        // code.
        excluido_ = 0;
        conferirPerfil();
    };
    connect(SBSair, &QToolButton::clicked, this, [this] { close(); });
    connect(SpeedButton1, &QAbstractButton::clicked, this,
            [this] { ClicarBotao(SpeedButton1, [this] { SpeedButton1Click(); }); });
    DBGrid2->OnCellClick = [this](dataset::DBGrid&, int) { DBGrid2CellClick(); };

    connect(DataSource1, &dataset::DataSource::stateChanged, this, [this] { conferirPerfil(); });
    connect(DataSource1, &dataset::DataSource::scrolled, this, [this] { conferirPerfil(); });
    // A null field signals a whole-record change. Edits to a single field, such as typing the
    // name, do not trigger the check.
    connect(DataSource1, &dataset::DataSource::dataChanged, this, [this](dataset::Field* f) {
        if (!f)
            conferirPerfil();
    });
    atualizarBotoes();
}

TFrmPerfilAcesso::~TFrmPerfilAcesso() {
    // The profiles' dataset belongs to DMBanco and outlives the screen.
    if (dataset::DataSet* ds = DataSetPrincipal(); ds && ds->IsEditing())
        ds->Cancel();
}

void TFrmPerfilAcesso::FormShow() {
    TFrmBase::FormShow();
    conferirPerfil();
}

int TFrmPerfilAcesso::perfilAtual() const {
    dataset::DataSet* ds = DataSetPrincipal();
    // Returns 0 when there is no dataset, the dataset is closed, the list is empty, or a new row
    // is being inserted. In all of these cases the rights button stays disabled.
    if (!ds || !ds->Active() || ds->IsEmpty() || ds->GetState() == dataset::State::Insert)
        return 0;
    dataset::Field* f = ds->FieldByName(QStringLiteral("FUN_CODIGO"));
    return f->IsNull() ? 0 : f->AsInteger();
}

void TFrmPerfilAcesso::atualizarBotoes() {
    for (dataset::DBSpeedButton* b : {SBNovo, SBSalvar, SBCancelar, SBExcluir})
        b->UpdateEnabled();
    // Rights belong to a stored profile: none for an empty list or a new,
    // unsaved row.
    SpeedButton1->setEnabled(perfilAtual() > 0);
}

// The tree and the quick settings stay usable only for the profile they
// were built for; leaving that profile drops the tree's unsaved switches,
// as the profile's own editing was dropped.
void TFrmPerfilAcesso::conferirPerfil() {
    atualizarBotoes();
    // While the current profile is still the one the tree was built for, both the tree and its
    // unsaved switches are kept.
    if (perfilAtual() == TreeSeguranca->Usuario())
        return;
    // Switching the tree off comes first; unsaved switches are then discarded, so they can never
    // be written for another profile.
    if (TreeSeguranca->isEnabled())
        habilitarAcessos(false);
    if (TreeSeguranca->Alterado())
        TreeSeguranca->Descartar();
}

void TFrmPerfilAcesso::habilitarAcessos(bool sim) {
    TreeSeguranca->setEnabled(sim);
    for (QPushButton* b : {BSemAcesso, Bleitura, BAcessoTotal})
        b->setEnabled(sim);
}

void TFrmPerfilAcesso::SpeedButton1Click() {
    const int perfil = perfilAtual();
    if (perfil <= 0)
        return;
    TreeSeguranca->SetPrincipal(JanelaPrincipal());
    TreeSeguranca->SetUsuario(perfil);
    TreeSeguranca->Montar();
    // Works as a toggle: a second press switches the tree and buttons off. The tree is rebuilt
    // with Montar even on that second press.
    habilitarAcessos(!TreeSeguranca->isEnabled());
}

void TFrmPerfilAcesso::DBGrid2CellClick() { habilitarAcessos(false); }

// Enters Edit only from browse on an existing row. A row already in Insert or Edit is left as it
// is.
void TFrmPerfilAcesso::editarPerfil() {
    dataset::DataSet* ds = DataSetPrincipal();
    if (ds && ds->Active() && !ds->IsEmpty() && !ds->IsEditing())
        ds->Edit();
}

void TFrmPerfilAcesso::TreeSegurancaDblClick() { editarPerfil(); }

void TFrmPerfilAcesso::BAcessoTotalClick() { edicao_->Ajustar(AjusteDireitos::AcessoTotal()); }
void TFrmPerfilAcesso::BSemAcessoClick() { edicao_->Ajustar(AjusteDireitos::SemAcesso()); }
void TFrmPerfilAcesso::BleituraClick() { edicao_->Ajustar(AjusteDireitos::SomenteLeitura()); }

void TFrmPerfilAcesso::Pressionar(QAbstractButton* botao) {
    // Refreshes the buttons' enabled state after the press; errors and aborts reach the caller.
    PressionarBotao(botao, [this] { atualizarBotoes(); });
}

void TFrmPerfilAcesso::clicar(QAbstractButton* botao) {
    // Clicks go through ClicarBotao, while direct callers of Pressionar, such as FormClose,
    // receive its errors themselves.
    ClicarBotao(botao, [this, botao] { Pressionar(botao); });
}

void TFrmPerfilAcesso::FormClose(QCloseEvent* e) {
    TFrmBase::FormClose(e);
    dataset::DataSet* ds = DataSetPrincipal();
    if (!ds || !ds->IsEditing())
        return;
    const auto resposta = msg::Perguntar(QStringLiteral("Deseja salvar as alterações?"),
                                         QMessageBox::Yes | QMessageBox::No | QMessageBox::Cancel, QMessageBox::No);
    if (resposta == QMessageBox::Yes) {
        // The close is refused first. If the save aborts, the early return leaves it refused and
        // the screen stays open. Any other error also leaves it refused.
        e->ignore();
        try {
            Pressionar(SBSalvar);
        } catch (const clip::EAbort&) {
            return;
        }
        // The close is accepted only once the save has finished without throwing.
        e->accept();
    } else if (resposta == QMessageBox::No) {
        // No cancels the edit and lets the close go ahead.
        Pressionar(SBCancelar);
    } else {
        // Cancel keeps the screen open and the edit untouched.
        e->ignore();
    }
}
