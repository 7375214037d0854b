/*
 * Employees register and picker. Q_Funcionarios holds the employees, keeps their changes cached
 * and writes them through Up_Funcionarios, committing after each post or delete. The record panel
 * binds each box to a column, and the access group adds a profile from DMBanco's profile query, a
 * login and two unbound password boxes whose preset text means the stored password is left alone.
 * Escolher runs the screen modally and returns the chosen employee's code. The rights button is
 * enabled only while the record has no profile, and AtualizarDireitos keeps it so as the data
 * source changes.
 */
#include "U_Funcionarios.h"

#include "app/U_DMBanco.h"
#include "common/Mensagens.h"
#include "common/U_Funcoes.h"
#include "platform/core/Exception.h"
#include "platform/data/Query.h"
#include "platform/data/widgets/DBControls.h"
#include "platform/data/widgets/DBGrid.h"
#include "security/Senha.h"
#include "security/U_Direitos.h"

#include <QCloseEvent>
#include <QPointer>
#include <QFocusEvent>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QToolButton>
#include <QVBoxLayout>

namespace {

// These are the 21 columns Up_Funcionarios writes. FUN_CODIGO is also passed as the key to
// SetTableStatements. FUN_TIPO and FUN_SENHA have no bound box and are filled in
// SBSalvarBeforeAction.
const char* const kColunas[] = {
    "FUN_CODIGO", "FUN_NOME", "FUN_CPF", "FUN_ENDERECO", "FUN_BAIRRO", "FUN_CEP", "FUN_CIDADE", "FUN_UF",
    "FUN_FONE", "FUN_CELULAR", "FUN_EMAIL", "FUN_CARGO", "FUN_OBS", "FUN_DIAANIVERSARIO", "FUN_MESANIVERSARIO",
    "FUN_RG", "FUN_DESDE", "FUN_TIPO", "FUN_LOGIN", "FUN_SENHA", "FUN_PERFILACESSO"};

} // namespace

// Both password boxes hold this text until it is typed over. A save that still finds it in MESenha
// leaves FUN_SENHA untouched, so typing exactly this text counts as no change.
const QString TFrmFuncionarios::kSenhaPadrao = QStringLiteral("407918");
// A new employee is saved first (with this screen's own save steps), so
// that his rights rows have an owner.
std::function<void(TFrmFuncionarios&)> TFrmFuncionarios::AbrirDireitosUsuario = [](TFrmFuncionarios& tela) {
    // Only a record being inserted is saved first. An employee already stored opens his rights at
    // once.
    if (tela.Q_Funcionarios->GetState() == dataset::State::Insert) {
        try {
            // A false result, or an EAbort from a before-action step such as the refused password
            // in SBSalvarBeforeAction, ends here without opening the rights.
            if (!tela.Pressionar(tela.SBSalvar))
                return;
        } catch (const clip::EAbort&) {
            return;
        }
    }
    TFrmDireitos::Abrir(&tela, tela.Q_Funcionarios);
};

TFrmFuncionarios::TFrmFuncionarios(QWidget* parent) : TFrmBaseFilha(parent) {
    setObjectName(QStringLiteral("FrmFuncionarios"));
    setWindowTitle(QStringLiteral("Funcionários"));
    setProperty(kPropriedadeCentralizada, true);
    SetTag(1002);

    Up_Funcionarios = new dataset::UpdateSql(this);
    Up_Funcionarios->setObjectName(QStringLiteral("Up_Funcionarios"));
    QStringList colunas;
    for (const char* c : kColunas)
        colunas << QLatin1String(c);
    // The TB_FUNCIONARIOS statements are set over the columns above and keyed by FUN_CODIGO.
    Up_Funcionarios->SetTableStatements(QStringLiteral("TB_FUNCIONARIOS"), QStringLiteral("FUN_CODIGO"), colunas);

    Q_Funcionarios = new dataset::Query(this);
    Q_Funcionarios->setObjectName(QStringLiteral("Q_Funcionarios"));
    if (DMBanco)
        Q_Funcionarios->SetTransaction(&DMBanco->Trans_Clipping);
    // Rows with FUN_TIPO 1 are never listed, and the search keeps the same filter. Each save
    // writes 0 into FUN_TIPO, so a row saved here stays listed.
    Q_Funcionarios->SQL.Add(QStringLiteral("SELECT * FROM TB_Funcionarios where FUN_TIPO <> 1"));
    // Posts and deletes stay in the query's cache until Q_FuncionariosAfterDelete applies them.
    Q_Funcionarios->CachedUpdates = true;
    Q_Funcionarios->ForcedRefresh = true;
    Q_Funcionarios->UpdateObject = Up_Funcionarios;
    // FUN_CODIGO is filled from the GEN_FUNCIONARIOS generator.
    Q_Funcionarios->SetGeneratorField(QStringLiteral("FUN_CODIGO"), QStringLiteral("GEN_FUNCIONARIOS"), 1);
    {
        using dataset::FieldType;
        Q_Funcionarios->DefineField(QStringLiteral("FUN_CODIGO"), FieldType::Integer)->Required = true;
        Q_Funcionarios->DefineField(QStringLiteral("FUN_CPF"), FieldType::String, 15)->EditMask =
            QStringLiteral("999.999.999-99;1;_");
        Q_Funcionarios->DefineField(QStringLiteral("FUN_CEP"), FieldType::String, 10)->EditMask =
            QStringLiteral("99.999-999;1;_");
        auto* desde = Q_Funcionarios->DefineField(QStringLiteral("FUN_DESDE"), FieldType::DateTime);
        desde->EditMask = QStringLiteral("99/99/9999;1;_");
        desde->DisplayFormat = QStringLiteral("dd/mm/yyyy");
    }
    Q_Funcionarios->BeforePost = [this](dataset::DataSet& ds) { Q_FuncionariosBeforePost(ds); };
    // Post and delete share one handler, which applies the cache and commits.
    Q_Funcionarios->AfterPost = [this](dataset::DataSet& ds) { Q_FuncionariosAfterDelete(ds); };
    Q_Funcionarios->AfterDelete = [this](dataset::DataSet& ds) { Q_FuncionariosAfterDelete(ds); };
    DataSource1->SetDataSet(Q_Funcionarios);

    // Feeds the profile list of DBLookupComboBox1. Without DMBanco it gets no data set.
    DS_PerfilAcesso = new dataset::DataSource(this);
    DS_PerfilAcesso->setObjectName(QStringLiteral("DS_PerfilAcesso"));
    if (DMBanco)
        DS_PerfilAcesso->SetDataSet(DMBanco->Q_PerfilAcesso);

    // Record panel: the employee's data on the left, access and birthday on
    // the right, so that the screen fits a 1366x768 desktop with the grid.
    auto* lf = new QHBoxLayout(PFundo);
    GBDados = new QGroupBox(QStringLiteral("Dados do Funcionário: "), PFundo);
    GBDados->setObjectName(QStringLiteral("GBDados"));
    lf->addWidget(GBDados);
    auto* g = new QGridLayout(GBDados);
    // The boxes made with width 0 (name, address, e-mail, notes) are the ones that span several
    // grid columns below.
    DbNome = CampoTexto(GBDados, "DbNome", "FUN_NOME", 0);
    DbEndereco = CampoTexto(GBDados, "DbEndereco", "FUN_ENDERECO", 0);
    DbBairro = CampoTexto(GBDados, "DbBairro", "FUN_BAIRRO", 170);
    DbCEP = CampoTexto(GBDados, "DbCEP", "FUN_CEP", 90);
    DbCidade = CampoTexto(GBDados, "DbCidade", "FUN_CIDADE", 220);
    DbUF = CampoLista(GBDados, "DbUF", "FUN_UF", SiglasEstados());
    DbCPF = CampoTexto(GBDados, "DbCPF", "FUN_CPF", 120);
    DbRG = CampoTexto(GBDados, "DbRG", "FUN_RG", 130);
    DbFone = CampoTexto(GBDados, "DbFone", "FUN_FONE", 150);
    DbCelular = CampoTexto(GBDados, "DbCelular", "FUN_CELULAR", 150);
    DbEmail = CampoTexto(GBDados, "DbEmail", "FUN_EMAIL", 0, dataset::CharCase::Lower);
    DbCargo = CampoTexto(GBDados, "DbCargo", "FUN_CARGO", 170);
    DbDesde = CampoTexto(GBDados, "DbDesde", "FUN_DESDE", 90);
    DbObs = CampoTexto(GBDados, "DbObs", "FUN_OBS", 0);
    // Three label and box pairs a row.
    auto par = [&](const QString& rotulo, QWidget* caixa, int linha, int coluna, int colunas = 1) {
        // Pair n of a row puts its label at grid column 2n and its box at 2n+1. A box over k pairs
        // spans 2k-1 columns and so covers the label cells it passes. For example, Nome (0, 3)
        // fills columns 1 to 5, while Endereço (0, 2) fills 1 to 3 and leaves 4 and 5 to Bairro.
        g->addWidget(RotuloCampo(rotulo, GBDados), linha, 2 * coluna);
        // A single-pair box keeps its own width, aligned left, instead of filling the cell.
        if (colunas == 1)
            g->addWidget(caixa, linha, 2 * coluna + 1, Qt::AlignLeft);
        else
            g->addWidget(caixa, linha, 2 * coluna + 1, 1, 2 * colunas - 1);
    };
    par(QStringLiteral("Nome:"), DbNome, 0, 0, 3);
    par(QStringLiteral("Endereço:"), DbEndereco, 1, 0, 2);
    par(QStringLiteral("Bairro:"), DbBairro, 1, 2);
    par(QStringLiteral("Cidade:"), DbCidade, 2, 0);
    par(QStringLiteral("UF:"), DbUF, 2, 1);
    par(QStringLiteral("CEP:"), DbCEP, 2, 2);
    par(QStringLiteral("CPF:"), DbCPF, 3, 0);
    par(QStringLiteral("RG:"), DbRG, 3, 1);
    par(QStringLiteral("Desde:"), DbDesde, 3, 2);
    par(QStringLiteral("Fone:"), DbFone, 4, 0);
    par(QStringLiteral("Celular:"), DbCelular, 4, 1);
    par(QStringLiteral("Cargo: "), DbCargo, 4, 2);
    par(QStringLiteral("E-Mail:"), DbEmail, 5, 0, 3);
    par(QStringLiteral("Observação:"), DbObs, 6, 0, 3);
    // Extra width goes to grid column 1, the first box column, which every spanning box includes.
    g->setColumnStretch(1, 1);

    auto* linha = new QVBoxLayout;
    lf->addLayout(linha);
    GBAniversario = new QGroupBox(QStringLiteral("Aniversário"), PFundo);
    GBAniversario->setObjectName(QStringLiteral("GBAniversario"));
    auto* la = new QGridLayout(GBAniversario);
    DbDia = CampoLista(GBAniversario, "DbDia", "FUN_DIAANIVERSARIO", ListaDeNumeros(1, 31));
    DbMes = CampoLista(GBAniversario, "DbMes", "FUN_MESANIVERSARIO", ListaDeNumeros(1, 12));
    la->addWidget(RotuloCampo(QStringLiteral("Dia:"), GBAniversario), 0, 0);
    la->addWidget(DbDia, 0, 1);
    la->addWidget(RotuloCampo(QStringLiteral("Mês:"), GBAniversario), 0, 2);
    la->addWidget(DbMes, 0, 3);
    la->setColumnStretch(4, 1);

    GBAcesso = new QGroupBox(QStringLiteral("Dados de Acesso: "), PFundo);
    GBAcesso->setObjectName(QStringLiteral("GBAcesso"));
    auto* lg = new QGridLayout(GBAcesso);
    DBLookupComboBox1 = new dataset::DBLookupComboBox(GBAcesso);
    DBLookupComboBox1->setObjectName(QStringLiteral("DBLookupComboBox1"));
    // The list comes from DS_PerfilAcesso, keyed by its FUN_CODIGO and shown by its FUN_NOME. The
    // chosen key is written to FUN_PERFILACESSO of the current employee.
    DBLookupComboBox1->SetListSource(DS_PerfilAcesso);
    DBLookupComboBox1->SetKeyField(QStringLiteral("FUN_CODIGO"));
    DBLookupComboBox1->SetListField(QStringLiteral("FUN_NOME"));
    DBLookupComboBox1->SetDataSource(DataSource1);
    DBLookupComboBox1->SetDataField(QStringLiteral("FUN_PERFILACESSO"));
    DBLookupComboBox1->setFixedWidth(220);
    // This button clears the profile through SpeedButton4Click, which is the way back to an
    // enabled BDireitos.
    SpeedButton4 = new QToolButton(GBAcesso);
    SpeedButton4->setObjectName(QStringLiteral("SpeedButton4"));
    SpeedButton4->setIcon(style()->standardIcon(QStyle::SP_DialogResetButton));
    SpeedButton4->setToolTip(QStringLiteral("Sem perfil"));
    BDireitos = new QPushButton(QStringLiteral("Definir Direitos"), GBAcesso);
    BDireitos->setObjectName(QStringLiteral("BDireitos"));
    DbLogin = CampoTexto(GBAcesso, "DbLogin", "FUN_LOGIN", 150);
    // The password boxes are plain line edits, not bound to a column. They take at most 10
    // characters, start as kSenhaPadrao, and reach FUN_SENHA only through SBSalvarBeforeAction.
    auto senha = [this](const char* nome) {
        auto* e = new QLineEdit(GBAcesso);
        e->setObjectName(QLatin1String(nome));
        e->setEchoMode(QLineEdit::Password);
        e->setMaxLength(10);
        e->setFixedWidth(150);
        e->setText(kSenhaPadrao);
        return e;
    };
    MESenha = senha("MESenha");
    MEConfSenha = senha("MEConfSenha");
    // Without this filter, eventFilter would not see the confirmation box's focus-in and could not
    // start editing.
    MEConfSenha->installEventFilter(this);
    lg->addWidget(RotuloCampo(QStringLiteral("Perfil:"), GBAcesso), 0, 0);
    auto* lp = new QHBoxLayout;
    lp->addWidget(DBLookupComboBox1);
    lp->addWidget(SpeedButton4);
    lp->addStretch();
    lg->addLayout(lp, 0, 1);
    lg->addWidget(BDireitos, 1, 1, Qt::AlignLeft);
    lg->addWidget(RotuloCampo(QStringLiteral("Login:"), GBAcesso), 2, 0);
    lg->addWidget(DbLogin, 2, 1, Qt::AlignLeft);
    lg->addWidget(RotuloCampo(QStringLiteral("Senha:"), GBAcesso), 3, 0);
    lg->addWidget(MESenha, 3, 1, Qt::AlignLeft);
    lg->addWidget(RotuloCampo(QStringLiteral("Confirmar Senha:"), GBAcesso), 4, 0);
    lg->addWidget(MEConfSenha, 4, 1, Qt::AlignLeft);
    lg->setColumnStretch(1, 1);
    // On the right, the access group sits above the birthday group, and the stretch takes the
    // leftover height.
    linha->addWidget(GBAcesso);
    linha->addWidget(GBAniversario);
    linha->addStretch(1);

    // Search panel.
    auto* lb = new QVBoxLayout(PBusca);
    auto* lpq = new QHBoxLayout;
    lpq->addWidget(new QLabel(QStringLiteral("Pesquisa:"), PBusca));
    edPesquisa = new TEditMaiusculas(PBusca);
    edPesquisa->setObjectName(QStringLiteral("edPesquisa"));
    edPesquisa->setFixedWidth(560);
    lpq->addWidget(edPesquisa);
    lpq->addStretch();
    lb->addLayout(lpq);
    DBGrid2 = new dataset::DBGrid(PBusca);
    DBGrid2->setObjectName(QStringLiteral("DBGrid2"));
    DBGrid2->SetDataSource(DataSource1);
    {
        dataset::GridColumn nome;
        nome.FieldName = QStringLiteral("FUN_NOME");
        nome.Title = QStringLiteral("Nome");
        nome.TitleAlignment = Qt::AlignCenter;
        nome.Width = 420;
        dataset::GridColumn fone;
        fone.FieldName = QStringLiteral("FUN_FONE");
        fone.Title = QStringLiteral("Fone");
        fone.TitleAlignment = Qt::AlignCenter;
        fone.Width = 150;
        DBGrid2->SetColumns({nome, fone});
    }
    DBGrid2->SetRowSelect(true);
    DBGrid2->setMinimumHeight(140);
    lb->addWidget(DBGrid2);
    // The confirm button is placed right after the search box, ahead of the row's stretch.
    SBConfirmar = CriarConfirmar(PBusca, edPesquisa, DBGrid2);
    lpq->insertWidget(lpq->indexOf(edPesquisa) + 1, SBConfirmar);

    // Each change of the text reopens Q_Funcionarios with the new search.
    connect(edPesquisa, &QLineEdit::textChanged, this, [this] { edPesquisaChange(); });
    connect(SpeedButton4, &QToolButton::clicked, this, [this] { SpeedButton4Click(); });
    connect(BDireitos, &QPushButton::clicked, this, [this] { BDireitosClick(); });
    connect(SBConfirmar, &QPushButton::clicked, this, [this] { SBConfirmarClick(); });
    // Any field change, scroll or state change re-evaluates whether the rights button is enabled.
    connect(DataSource1, &dataset::DataSource::dataChanged, this, [this](dataset::Field*) { AtualizarDireitos(); });
    connect(DataSource1, &dataset::DataSource::scrolled, this, [this] { AtualizarDireitos(); });
    connect(DataSource1, &dataset::DataSource::stateChanged, this, [this] { AtualizarDireitos(); });

    // Tab walks the left group, then the birthday group, then the access group, although access is
    // drawn above birthday.
    setTabOrder(DbNome, DbEndereco);
    setTabOrder(DbEndereco, DbBairro);
    setTabOrder(DbBairro, DbCEP);
    setTabOrder(DbCEP, DbCidade);
    setTabOrder(DbCidade, DbUF);
    setTabOrder(DbUF, DbCPF);
    setTabOrder(DbCPF, DbRG);
    setTabOrder(DbRG, DbFone);
    setTabOrder(DbFone, DbCelular);
    setTabOrder(DbCelular, DbEmail);
    setTabOrder(DbEmail, DbCargo);
    setTabOrder(DbCargo, DbDesde);
    setTabOrder(DbDesde, DbObs);
    setTabOrder(DbObs, DbDia);
    setTabOrder(DbDia, DbMes);
    setTabOrder(DbMes, DBLookupComboBox1);
    setTabOrder(DBLookupComboBox1, SpeedButton4);
    setTabOrder(SpeedButton4, BDireitos);
    setTabOrder(BDireitos, DbLogin);
    setTabOrder(DbLogin, MESenha);
    setTabOrder(MESenha, MEConfSenha);
    // Sets the button before any data source signal has arrived.
    AtualizarDireitos();
}

TFrmFuncionarios::~TFrmFuncionarios() = default;

int TFrmFuncionarios::Escolher(QWidget* parent) {
    ChamadaExterna = 1;
    // On the heap: the screen that asked may be closed, and its children
    // destroyed, while the picker's loop runs.
    QPointer<TFrmFuncionarios> tela = new TFrmFuncionarios(parent);
    const int r = tela->exec();
    // The code is read only if the screen still exists and was accepted through SBConfirmarClick.
    // Otherwise, or when there is no current row, the result is 0.
    const int codigo = tela && r == QDialog::Accepted ? tela->FuncionarioAtual() : 0;
    // If the screen is already gone, the pointer is null and the delete does nothing.
    delete tela.data();
    return codigo;
}

int TFrmFuncionarios::FuncionarioAtual() const {
    // A closed or empty query gives 0, the same value Escolher returns when nothing is chosen.
    if (!Q_Funcionarios->Active() || Q_Funcionarios->IsEmpty())
        return 0;
    return Q_Funcionarios->FieldByName(QStringLiteral("FUN_CODIGO"))->AsInteger();
}

void TFrmFuncionarios::FormShow() {
    TFrmBaseFilha::FormShow();
    // The focus goes to the search box only when MostrarConfirmar returns true.
    if (MostrarConfirmar(SBConfirmar, edPesquisa))
        edPesquisa->setFocus();
    if (DMBanco) {
        // The profile list is reopened and fully fetched on each show, so profiles saved since the
        // last show are in it.
        DMBanco->Q_PerfilAcesso->Close();
        DMBanco->Q_PerfilAcesso->Open();
        DMBanco->Q_PerfilAcesso->FetchAll();
    }
    // Runs again after the reload, since the profile list may have changed.
    AtualizarDireitos();
}

void TFrmFuncionarios::edPesquisaChange() {
    // The prefix repeats the FUN_TIPO <> 1 filter, so the search never shows rows the screen
    // hides. Only Fun_Nome is searched, as option 0.
    ReabrirPesquisa(*Q_Funcionarios, QStringLiteral("Select * from tb_funcionarios where FUN_TIPO <> 1 AND "),
                    {QStringLiteral("Fun_Nome")}, 0, edPesquisa->text());
}

void TFrmFuncionarios::AtualizarDireitos() {
    bool semPerfil = true;
    // A record is read when the query is open and either has rows or is editing, as with an insert
    // on an empty table. Otherwise semPerfil stays true. For example, FUN_PERFILACESSO 3 gives
    // false, so BDireitos is disabled.
    if (Q_Funcionarios->Active() && !(Q_Funcionarios->IsEmpty() && !Q_Funcionarios->IsEditing()))
        if (dataset::Field* f = Q_Funcionarios->FindField(QStringLiteral("FUN_PERFILACESSO")))
            semPerfil = f->AsInteger() <= 0;
    // The button is enabled when the profile is 0 or less, or when there is no record to read.
    BDireitos->setEnabled(semPerfil);
}

void TFrmFuncionarios::SpeedButton4Click() {
    // Clearing the field needs edit mode. A record already inserting or editing keeps its state.
    if (!Q_Funcionarios->IsEditing())
        Q_Funcionarios->Edit();
    Q_Funcionarios->FieldByName(QStringLiteral("FUN_PERFILACESSO"))->Clear();
}

void TFrmFuncionarios::BDireitosClick() {
    // Checks the DIR_ALTERAR right under 1002, the same number SetTag gives this screen.
    if (!VerificarDireito(1002, QStringLiteral("DIR_ALTERAR")))
        return;
    // AbrirDireitosUsuario is a replaceable static function. When it is empty, the button does
    // nothing.
    if (AbrirDireitosUsuario)
        AbrirDireitosUsuario(*this);
}

void TFrmFuncionarios::SBConfirmarClick() {
    // The modal screen closes as accepted only if ConfirmarEscolha returns true, which is the
    // result Escolher waits for.
    if (ConfirmarEscolha())
        done(QDialog::Accepted);
}

bool TFrmFuncionarios::eventFilter(QObject* o, QEvent* e) {
    // Entering the confirmation box starts editing, so a typed password can
    // be saved.
    if (o == MEConfSenha && e->type() == QEvent::FocusIn && Q_Funcionarios->Active() && !Q_Funcionarios->IsEditing())
        Q_Funcionarios->Edit();
    // The event is not consumed here, so the base filter and the box still get it.
    return TFrmBaseFilha::eventFilter(o, e);
}

void TFrmFuncionarios::SenhaPadrao() {
    // Putting the preset text back in both boxes keeps a typed password from carrying over to
    // another record.
    MESenha->setText(kSenhaPadrao);
    MEConfSenha->setText(kSenhaPadrao);
}

void TFrmFuncionarios::SBNovoBeforeAction() {
    TFrmBaseFilha::SBNovoBeforeAction();
    // A new employee starts with the preset text, so no FUN_SENHA is written unless a password is
    // typed.
    SenhaPadrao();
}

void TFrmFuncionarios::SBNovoAfterAction(ResultadoAcao& r) {
    if (!r.Falhou)
        DbNome->setFocus();
}

void TFrmFuncionarios::SBSalvarBeforeAction() {
    TFrmBaseFilha::SBSalvarBeforeAction();
    // This is written before the password check, so it is part of any save that goes on.
    Q_Funcionarios->FieldByName(QStringLiteral("FUN_TIPO"))->SetAsInteger(0);
    // FUN_SENHA changes only when MESenha differs from the preset text.
    if (MESenha->text() != kSenhaPadrao) {
        // A mismatch only shows a message. FUN_SENHA keeps its old value and the save goes on.
        if (MESenha->text() != MEConfSenha->text()) {
            msg::Informar(QStringLiteral("Os campos Senha e confirmar Senha estão incorretos!"));
        } else if (const QString recusados = CaracteresSenhaRecusados(MEConfSenha->text()); !recusados.isEmpty()) {
            // Its scrambled form cannot be stored: the save stops, the
            // record stays in editing for another password.
            msg::Informar(MensagemSenhaRecusada(recusados));
            SenhaPadrao();
            MESenha->setFocus();
            clip::Abort();
        } else {
            // The confirmed text is stored in the coded form from CodificarSenha, never as typed.
            Q_Funcionarios->FieldByName(QStringLiteral("FUN_SENHA"))->SetAsString(CodificarSenha(MEConfSenha->text()));
        }
    }
    // Both boxes return to the preset text whether the password was stored, mismatched or not
    // typed.
    SenhaPadrao();
}

// The boxes are reset again after the save action, whatever its result.
void TFrmFuncionarios::SBSalvarAfterAction(ResultadoAcao&) { SenhaPadrao(); }

// Cancel only resets the boxes here; this override calls no base cancel.
void TFrmFuncionarios::SBCancelarClick() { SenhaPadrao(); }

void TFrmFuncionarios::SBExcluirClick() {
    TFrmBaseFilha::SBExcluirClick();
    // The boxes are reset after the base delete click has run.
    SenhaPadrao();
}

void TFrmFuncionarios::SBExcluirBeforeAction() {
    TFrmBaseFilha::SBExcluirBeforeAction();
    // No is the default button, and any answer but Yes aborts the delete before it starts.
    const msg::Botao r = msg::Perguntar(
        QStringLiteral("Todos os lançamentos efetuados por este funcionário serão excluidos!\r\rDeseja realmente excluir?"),
        QMessageBox::Yes | QMessageBox::No, QMessageBox::No, QStringLiteral("Atenção"), msg::Icone::Aviso);
    if (r != QMessageBox::Yes)
        clip::Abort();
}

void TFrmFuncionarios::Q_FuncionariosBeforePost(dataset::DataSet& ds) {
    // A name made only of spaces counts as empty.
    if (ds.FieldByName(QStringLiteral("FUN_NOME"))->AsString().trimmed().isEmpty()) {
        msg::Informar(QStringLiteral("O Nome do Funcionário não foi informado!"));
        clip::Abort();
    }
}

void TFrmFuncionarios::Q_FuncionariosAfterDelete(dataset::DataSet& ds) {
    // Sends the cached change through Up_Funcionarios, then commits while keeping DMBanco's
    // transaction open.
    ds.ApplyUpdates();
    DMBanco->Trans_Clipping.commitRetaining();
}
