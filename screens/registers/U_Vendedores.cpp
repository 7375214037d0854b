/*
 * Registers sellers, where each row of TB_VENDEDORES points at an employee through FUN_CODIGO. The
 * screen shows that employee's data read-only next to the editable commission. Q_Vendedores reads
 * both tables joined but writes only to TB_VENDEDORES, through UP_Vendedores, and Q_Funcionario
 * follows its current row through DataSource1. BBuscarClick picks the employee with the picker set
 * by DefinirSeletorFuncionario, or with the employees register when none is set, then stores
 * FUN_CODIGO and reopens Q_Funcionario. The search box rewrites Q_Vendedores' SQL on every change,
 * a successful Novo opens the picker and a successful Salvar reloads the rows.
 */
#include "screens/registers/U_Vendedores.h"
#include "screens/registers/U_Funcionarios.h"

#include "common/U_Funcoes.h"
#include "platform/core/Exception.h"
#include "platform/data/Query.h"
#include "platform/data/widgets/DBControls.h"
#include "platform/data/widgets/DBGrid.h"

#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPointer>
#include <QPushButton>
#include <QVBoxLayout>

namespace {

// A function-local static, so the picker exists on first use whatever the order in which files are
// initialised.
SeletorFuncionario& seletor() {
    static SeletorFuncionario s;
    return s;
}

// Declared here so BBuscarClick can use it; its body sits at the end of the file.
QVariant seletorPadrao(QWidget* dono);

// Texts "1" to ate; for example ate 12 gives "1" … "12", and ate 0 gives an empty list.
QStringList numeros(int ate) {
    QStringList r;
    for (int i = 1; i <= ate; ++i)
        r << QString::number(i);
    return r;
}

} // namespace

// Replaces the picker for every seller screen; when the stored picker tests false, BBuscarClick
// falls back to seletorPadrao.
void DefinirSeletorFuncionario(SeletorFuncionario s) {
    seletor() = std::move(s);
}

// The unfiltered list: every seller joined to its employee through FUN_CODIGO.
QStringList TFrmVendedores::SqlVendedores() {
    return {QStringLiteral("SELECT VEN.*, FUN.* FROM TB_VENDEDORES VEN, TB_FUNCIONARIOS FUN"),
            QStringLiteral("WHERE VEN.FUN_CODIGO = FUN.FUN_CODIGO")};
}

// Same join, narrowed to employee names containing the text; TextoSql doubles its quotes and
// MaiusculaSql wraps the column. Typing SIL, for example, gives LIKE '%SIL%'.
QStringList TFrmVendedores::SqlPesquisa(const QString& texto) {
    return {QStringLiteral("SELECT VEN.*, FUN.* FROM TB_VENDEDORES VEN, TB_FUNCIONARIOS FUN"),
            QStringLiteral("WHERE VEN.FUN_CODIGO = FUN.FUN_CODIGO and ") + MaiusculaSql(QStringLiteral("Fun.Fun_Nome"))
                + QStringLiteral(" LIKE '%") + TextoSql(texto) + QStringLiteral("%'")};
}

TFrmVendedores::TFrmVendedores(QWidget* parent) : TFrmBaseFilha(parent) {
    setObjectName(QStringLiteral("FrmVendedores"));
    setWindowTitle(QStringLiteral("Vendedores"));
    // SetTag receives 1003 as given.
    SetTag(1003);

    // Sellers: every column of both tables, written only to TB_VENDEDORES.
    UP_Vendedores = new dataset::UpdateSql(this);
    UP_Vendedores->setObjectName(QStringLiteral("UP_Vendedores"));
    UP_Vendedores->InsertSQL.Add(QStringLiteral("insert into TB_VENDEDORES"));
    UP_Vendedores->InsertSQL.Add(QStringLiteral("(FUN_CODIGO, VEN_CODIGO, VEN_COMISSAO)"));
    UP_Vendedores->InsertSQL.Add(QStringLiteral("values"));
    UP_Vendedores->InsertSQL.Add(QStringLiteral("(:FUN_CODIGO, :VEN_CODIGO, :VEN_COMISSAO)"));
    UP_Vendedores->ModifySQL.Add(QStringLiteral("update TB_VENDEDORES"));
    UP_Vendedores->ModifySQL.Add(QStringLiteral("set"));
    UP_Vendedores->ModifySQL.Add(
        QStringLiteral("FUN_CODIGO = :FUN_CODIGO, VEN_CODIGO = :VEN_CODIGO, VEN_COMISSAO = :VEN_COMISSAO"));
    UP_Vendedores->ModifySQL.Add(QStringLiteral("where"));
    // The key is matched on OLD_VEN_CODIGO, so an edit that changes VEN_CODIGO still finds the
    // stored row; delete uses the same rule.
    UP_Vendedores->ModifySQL.Add(QStringLiteral("VEN_CODIGO = :OLD_VEN_CODIGO"));
    UP_Vendedores->DeleteSQL.Add(QStringLiteral("delete from TB_VENDEDORES"));
    UP_Vendedores->DeleteSQL.Add(QStringLiteral("where"));
    UP_Vendedores->DeleteSQL.Add(QStringLiteral("VEN_CODIGO = :OLD_VEN_CODIGO"));
    // Refresh reads the row back by its current VEN_CODIGO, and only TB_VENDEDORES columns.
    UP_Vendedores->RefreshSQL.Add(QStringLiteral("Select FUN_CODIGO, VEN_CODIGO, VEN_COMISSAO"));
    UP_Vendedores->RefreshSQL.Add(QStringLiteral("from TB_VENDEDORES"));
    UP_Vendedores->RefreshSQL.Add(QStringLiteral("where VEN_CODIGO = :VEN_CODIGO"));

    Q_Vendedores = new dataset::Query(this);
    Q_Vendedores->setObjectName(QStringLiteral("Q_Vendedores"));
    Q_Vendedores->SQL = SqlVendedores();
    // With CachedUpdates on, changes stay in the dataset; the post and delete handlers below pass
    // it to AplicarEConfirmar.
    Q_Vendedores->CachedUpdates = true;
    Q_Vendedores->ForcedRefresh = true;
    Q_Vendedores->UpdateObject = UP_Vendedores;
    // VEN_CODIGO is bound to the generator GEN_VENDEDORES, so the code is not typed on this
    // screen.
    Q_Vendedores->SetGeneratorField(QStringLiteral("VEN_CODIGO"), QStringLiteral("GEN_VENDEDORES"));
    // A seller cannot be posted without an employee, because FUN_CODIGO is required.
    Q_Vendedores->DefineField(QStringLiteral("FUN_CODIGO"), dataset::FieldType::Integer)->Required = true;
    Q_Vendedores->AfterPost = [this](dataset::DataSet& ds) { Q_VendedoresAfterPost(ds); };
    // Delete shares the post handler, so a removal goes through AplicarEConfirmar too.
    Q_Vendedores->AfterDelete = [this](dataset::DataSet& ds) { Q_VendedoresAfterPost(ds); };
    DataSource1->SetDataSet(Q_Vendedores);

    // The seller's employee, following the current seller.
    Q_Funcionario = new dataset::Query(this);
    Q_Funcionario->setObjectName(QStringLiteral("Q_Funcionario"));
    Q_Funcionario->SQL.Add(QStringLiteral("SELECT * FROM TB_Funcionarios where FUN_CODIGO = :FUN_CODIGO"));
    // With DataSource1 as its source, :FUN_CODIGO is taken from the current seller row.
    Q_Funcionario->SetDataSource(DataSource1);
    Q_Funcionario->ReadOnly = true;
    DS_Funcionario = new dataset::DataSource(this);
    DS_Funcionario->setObjectName(QStringLiteral("DS_Funcionario"));
    DS_Funcionario->SetDataSet(Q_Funcionario);

    // Record panel.
    auto* fundo = new QVBoxLayout(PFundo);
    fundo->setContentsMargins(6, 6, 6, 6);
    auto* grupo = new QGroupBox(QStringLiteral("Dados do Vendedor: "), PFundo);
    grupo->setObjectName(QStringLiteral("GroupBox1"));
    fundo->addWidget(grupo);
    auto* g = new QGridLayout(grupo);

    // Builds a read-only edit on the employee query. Without a name it is called "DB" plus the
    // field, for example DBFUN_BAIRRO. ClickFocus keeps it out of the Tab chain.
    auto leitura = [this](const QString& campo, int largura, const char* nome = nullptr,
                          const QString& mascara = QString()) {
        auto* e = new dataset::DBEdit(this);
        e->setObjectName(nome ? QLatin1String(nome) : QStringLiteral("DB") + campo);
        e->SetDataSource(DS_Funcionario);
        e->SetDataField(campo);
        if (!mascara.isEmpty())
            e->SetEditMask(mascara);
        e->ReadOnlyControl = true;
        e->setReadOnly(true);
        e->setFocusPolicy(Qt::ClickFocus);
        LarguraEmCaracteres(e, largura);
        return e;
    };
    // Builds a fixed-list combo on the employee query that is read-only and never takes focus.
    auto lista = [this](const QString& campo, const QStringList& itens, const char* nome) {
        auto* c = new dataset::DBComboBox(this);
        c->setObjectName(QLatin1String(nome));
        c->SetStyle(dataset::DBComboBox::DropDownList);
        c->SetItems(itens);
        c->SetDataSource(DS_Funcionario);
        c->SetDataField(campo);
        c->ReadOnlyControl = true;
        c->setFocusPolicy(Qt::NoFocus);
        LarguraEmCaracteres(c, 5);
        return c;
    };

    DBNome = leitura(QStringLiteral("FUN_NOME"), 45, "DBNome");
    BBuscar = new QPushButton(QStringLiteral("Buscar Funcionário"), grupo);
    BBuscar->setObjectName(QStringLiteral("BBuscar"));
    BBuscar->setAutoDefault(false);
    auto* nome = new QWidget(grupo);
    auto* ln = new QHBoxLayout(nome);
    ln->setContentsMargins(0, 0, 0, 0);
    ln->addWidget(DBNome);
    ln->addWidget(BBuscar);
    ln->addStretch(1);
    // The label's buddy is DBNome, not the container holding it and the button.
    AdicionarCampo(g, 0, 0, QStringLiteral("Nome:"), nome, 3)->setBuddy(DBNome);
    AdicionarCampo(g, 1, 0, QStringLiteral("Endereço:"), leitura(QStringLiteral("FUN_ENDERECO"), 45), 3);
    AdicionarCampo(g, 2, 0, QStringLiteral("Bairro:"), leitura(QStringLiteral("FUN_BAIRRO"), 20));
    AdicionarCampo(g, 2, 2, QStringLiteral("CEP:"),
                   leitura(QStringLiteral("FUN_CEP"), 10, nullptr, QStringLiteral("99.999-999;1;_")));
    AdicionarCampo(g, 3, 0, QStringLiteral("Cidade:"), leitura(QStringLiteral("FUN_CIDADE"), 30));
    AdicionarCampo(g, 3, 2, QStringLiteral("UF:"),
                   lista(QStringLiteral("FUN_UF"),
                         {"AC", "AL", "AM", "AP", "BA", "CE", "DF", "ES", "GO", "MA", "MG", "MS", "MT", "PA",
                          "PB", "PE", "PI", "PR", "RJ", "RN", "RO", "RR", "RS", "SC", "SE", "SP", "TO"},
                         "DBFUN_UF"));
    AdicionarCampo(g, 4, 0, QStringLiteral("CPF:"),
                   leitura(QStringLiteral("FUN_CPF"), 15, nullptr, QStringLiteral("999.999.999-99;1;_")));
    AdicionarCampo(g, 4, 2, QStringLiteral("RG:"), leitura(QStringLiteral("FUN_RG"), 15));
    AdicionarCampo(g, 5, 0, QStringLiteral("Fone:"), leitura(QStringLiteral("FUN_FONE"), 20));
    AdicionarCampo(g, 5, 2, QStringLiteral("Celular:"), leitura(QStringLiteral("FUN_CELULAR"), 20));
    AdicionarCampo(g, 6, 0, QStringLiteral("E-Mail:"), leitura(QStringLiteral("FUN_EMAIL"), 45), 3);
    AdicionarCampo(g, 7, 0, QStringLiteral("Observação:"), leitura(QStringLiteral("FUN_OBS"), 45), 3);
    AdicionarCampo(g, 8, 0, QStringLiteral("Func. Desde:"),
                   leitura(QStringLiteral("FUN_DESDE"), 10, nullptr, QStringLiteral("99/99/9999;1;_")));
    auto* aniversario = new QGroupBox(QStringLiteral("Aniversário"), grupo);
    aniversario->setObjectName(QStringLiteral("GroupBox2"));
    auto* la = new QHBoxLayout(aniversario);
    la->addWidget(new QLabel(QStringLiteral("Dia:"), aniversario));
    la->addWidget(lista(QStringLiteral("FUN_DIAANIVERSARIO"), numeros(31), "DBFUN_DIAANIVERSARIO"));
    la->addWidget(new QLabel(QStringLiteral("Mês:"), aniversario));
    la->addWidget(lista(QStringLiteral("FUN_MESANIVERSARIO"), numeros(12), "DBFUN_MESANIVERSARIO"));
    // The birthday group spans rows 8–9 and columns 2–3, beside "Func. Desde" and "Comissão".
    g->addWidget(aniversario, 8, 2, 2, 2);
    dbComissao = new dataset::DBEdit(this);
    dbComissao->setObjectName(QStringLiteral("dbComissao"));
    // The only field bound to the seller query, and so the only one the user edits.
    dbComissao->SetDataSource(DataSource1);
    dbComissao->SetDataField(QStringLiteral("VEN_COMISSAO"));
    LarguraEmCaracteres(dbComissao, 10);
    AdicionarCampo(g, 9, 0, QStringLiteral("Comissão:"), dbComissao);
    // Column 4 takes the spare width, so the field columns keep their sizes.
    g->setColumnStretch(4, 1);

    // Errors from the picker or the queries are handed to TratarExcecao with the button, instead
    // of leaving the slot.
    connect(BBuscar, &QPushButton::clicked, this, [this] {
        try {
            BBuscarClick();
        } catch (const std::exception& e) {
            TratarExcecao(BBuscar, e);
        }
    });

    // Search panel.
    auto* busca = new QGridLayout(PBusca);
    busca->setContentsMargins(6, 6, 6, 6);
    EdPesquisa = new TEditMaiusculas(PBusca);
    EdPesquisa->setObjectName(QStringLiteral("EdPesquisa"));
    AdicionarCampo(busca, 0, 0, QStringLiteral("Pesquisa:"), EdPesquisa);
    DBGrid1 = new dataset::DBGrid(PBusca);
    DBGrid1->setObjectName(QStringLiteral("DBGrid1"));
    DBGrid1->SetDataSource(DataSource1);
    dataset::GridColumn cNome;
    cNome.FieldName = QStringLiteral("FUN_NOME");
    cNome.Title = QStringLiteral("Nome");
    cNome.TitleAlignment = Qt::AlignCenter;
    cNome.Width = 400;
    dataset::GridColumn cComissao;
    cComissao.FieldName = QStringLiteral("VEN_COMISSAO");
    cComissao.Title = QStringLiteral("Comissão");
    cComissao.TitleAlignment = Qt::AlignCenter;
    cComissao.Alignment = Qt::AlignRight | Qt::AlignVCenter;
    cComissao.Width = 120;
    DBGrid1->SetColumns({cNome, cComissao});
    DBGrid1->SetRowSelect(true);
    DBGrid1->setFixedHeight(160);
    busca->addWidget(DBGrid1, 1, 0, 1, 2);
    connect(EdPesquisa, &QLineEdit::textChanged, this, [this] {
        try {
            EdPesquisaChange();
        } catch (const std::exception& e) {
            TratarExcecao(EdPesquisa, e);
        }
    });
    // Tabbing goes button → commission → search → grid, skipping the read-only employee fields.
    setTabOrder(BBuscar, dbComissao);
    setTabOrder(dbComissao, EdPesquisa);
    setTabOrder(EdPesquisa, DBGrid1);

    // The sellers are opened and fully fetched first, so Q_Funcionario opens on the first seller's
    // employee.
    Q_Vendedores->Close();
    Q_Vendedores->Open();
    Q_Vendedores->FetchAll();
    Q_Funcionario->Close();
    Q_Funcionario->Open();
}

TFrmVendedores::~TFrmVendedores() = default;

// Runs on every keystroke: the query is closed, its SQL replaced by the filtered form, and
// reopened.
void TFrmVendedores::EdPesquisaChange() {
    Q_Vendedores->Close();
    Q_Vendedores->SQL = SqlPesquisa(EdPesquisa->text());
    Q_Vendedores->Open();
}

void TFrmVendedores::BBuscarClick() {
    // The picker runs its own loop: this screen may be closed meanwhile.
    struct Foco {
        // QPointer goes null if this screen is destroyed while the picker's loop runs.
        QPointer<TFrmVendedores> t;
        // Runs on every way out, including exceptions, and sets focus only if the screen still
        // exists.
        ~Foco() {
            if (t)
                t->dbComissao->setFocus();
        }
    } foco{this};
    const QVariant codigo = seletor() ? seletor()(this) : seletorPadrao(this);
    // A null result means nothing was picked; a null pointer means the screen is gone, and its
    // queries must not be touched.
    if (codigo.isNull() || !foco.t)
        return;
    // A row already in edit state, such as one started by Novo, is left as it is.
    if (!Q_Vendedores->IsEditing())
        Q_Vendedores->Edit();
    // Stores the pick in the row, then sets the employee query's parameter directly and reopens
    // it, so the panel shows the new employee at once.
    Q_Vendedores->FieldByName(QStringLiteral("FUN_CODIGO"))->SetAsInteger(codigo.toLongLong());
    Q_Funcionario->Close();
    Q_Funcionario->ParamByName(QStringLiteral("FUN_CODIGO"))->SetAsInteger(codigo.toLongLong());
    Q_Funcionario->Open();
}

void TFrmVendedores::SBNovoAfterAction(ResultadoAcao& r) {
    // After a successful Novo, the picker opens straight away for the new row.
    if (!r.Falhou)
        BBuscar->click();
}

void TFrmVendedores::SBSalvarAfterAction(ResultadoAcao& r) {
    if (r.Falhou)
        return;
    // Reloads after a successful save, using whatever SQL is current, so an active search stays
    // applied.
    Q_Vendedores->Close();
    Q_Vendedores->Open();
}

// Shared by AfterPost and AfterDelete.
void TFrmVendedores::Q_VendedoresAfterPost(dataset::DataSet& ds) {
    AplicarEConfirmar(ds);
}

namespace {
// The employees register as a picker; null when nothing was confirmed.
QVariant seletorPadrao(QWidget* dono) {
    const int codigo = TFrmFuncionarios::Escolher(dono);
    // A code of 0 or below counts as no choice and yields a null QVariant, so BBuscarClick returns
    // without editing.
    return codigo > 0 ? QVariant(codigo) : QVariant();
}
} // namespace
