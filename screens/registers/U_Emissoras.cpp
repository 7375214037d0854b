/*
 * Register screen, with screen code 1004, for the rows of TB_EMISSORAS. It is built on
 * TFrmBaseFilha's record panel PFundo and search panel PBusca. Q_Emissoras reads the table with
 * cached updates, and Up_Emissoras holds the insert, update, delete and refresh statements, all
 * generated from kColunas; each post or delete is applied and confirmed at once. Typing in
 * EdPesquisa or picking an RGLocalizar option rebuilds and reruns the query. The "..." button
 * shows a folder tree beside the fields, and the folder chosen there is written into EMI_PATH.
 */
#include "screens/registers/U_Emissoras.h"

#include "common/Mensagens.h"
#include "common/U_Funcoes.h"
#include "platform/core/Exception.h"
#include "platform/data/Query.h"
#include "platform/data/widgets/DBControls.h"
#include "platform/data/widgets/DBGrid.h"
#include "platform/widgets/FolderTree.h"

#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QMdiSubWindow>
#include <QTabWidget>
#include <QToolButton>
#include <QVBoxLayout>

namespace {

// Every column the generated statements name, in one fixed order. The insert column list, its
// values list and the update set clauses are all built from it, so a column is added here once.
const QStringList kColunas = {
    QStringLiteral("EMI_CODIGO"),      QStringLiteral("EMI_NOME"),        QStringLiteral("EMI_ENDERECO"),
    QStringLiteral("EMI_BAIRRO"),      QStringLiteral("EMI_CIDADE"),      QStringLiteral("EMI_UF"),
    QStringLiteral("EMI_CNPJ"),        QStringLiteral("EMI_INSCRICAO"),   QStringLiteral("EMI_FONE"),
    QStringLiteral("EMI_FAX"),         QStringLiteral("EMI_RAZAOSOCIAL"), QStringLiteral("EMI_EMAIL"),
    QStringLiteral("EMI_WEB"),         QStringLiteral("EMI_CONTATO"),     QStringLiteral("EMI_FONECONTATO"),
    QStringLiteral("EMI_FUNCAOCONTATO"), QStringLiteral("EMI_CEP"),       QStringLiteral("EMI_OBS"),
    QStringLiteral("EMI_PATH")};

const QStringList kUFs = {"AC", "AL", "AM", "AP", "BA", "CE", "DF", "ES", "GO", "MA", "MG", "MS", "MT", "PA",
                          "PB", "PE", "PI", "PR", "RJ", "RN", "RO", "RR", "RS", "SC", "SE", "SP", "TO"};

// Prefixes and joins names: lista({"EMI_NOME","EMI_UF"}, ":") gives ":EMI_NOME, :EMI_UF", the
// shape of the insert's values list.
QString lista(const QStringList& nomes, const QString& prefixo) {
    QStringList r;
    for (const QString& n : nomes)
        r << prefixo + n;
    return r.join(QStringLiteral(", "));
}

} // namespace

// One condition per RGLocalizar option, in the same order: Nome, Razão Social, Cidade, Telefone,
// CNPJ. Each is left open after LIKE '% so EdPesquisaChange can append the text and the closing
// %'.
QStringList TFrmEmissoras::CondicoesPesquisa() {
    QStringList condicoes;
    for (const char* coluna : {"Emi_Nome", "Emi_RazaoSocial", "Emi_Cidade", "Emi_Fone", "Emi_CNPJ"})
        condicoes << MaiusculaSql(QLatin1String(coluna)) + QStringLiteral(" LIKE '%");
    return condicoes;
}

TFrmEmissoras::TFrmEmissoras(QWidget* parent) : TFrmBaseFilha(parent) {
    setObjectName(QStringLiteral("FrmEmissoras"));
    setWindowTitle(QStringLiteral("Cadastro de Emissoras"));
    SetTag(1004);

    // Data.
    Up_Emissoras = new dataset::UpdateSql(this);
    Up_Emissoras->setObjectName(QStringLiteral("Up_Emissoras"));
    Up_Emissoras->InsertSQL.Add(QStringLiteral("insert into TB_EMISSORAS"));
    Up_Emissoras->InsertSQL.Add(QStringLiteral("(") + kColunas.join(QStringLiteral(", ")) + QStringLiteral(")"));
    Up_Emissoras->InsertSQL.Add(QStringLiteral("values"));
    Up_Emissoras->InsertSQL.Add(QStringLiteral("(") + lista(kColunas, QStringLiteral(":")) + QStringLiteral(")"));
    QStringList sets;
    for (const QString& c : kColunas)
        sets << c + QStringLiteral(" = :") + c;
    Up_Emissoras->ModifySQL.Add(QStringLiteral("update TB_EMISSORAS"));
    Up_Emissoras->ModifySQL.Add(QStringLiteral("set"));
    Up_Emissoras->ModifySQL.Add(sets.join(QStringLiteral(", ")));
    Up_Emissoras->ModifySQL.Add(QStringLiteral("where"));
    // Update and delete find the row by OLD_EMI_CODIGO, the code as it was read, while the refresh
    // uses the current EMI_CODIGO.
    Up_Emissoras->ModifySQL.Add(QStringLiteral("EMI_CODIGO = :OLD_EMI_CODIGO"));
    Up_Emissoras->DeleteSQL.Add(QStringLiteral("delete from TB_EMISSORAS"));
    Up_Emissoras->DeleteSQL.Add(QStringLiteral("where"));
    Up_Emissoras->DeleteSQL.Add(QStringLiteral("EMI_CODIGO = :OLD_EMI_CODIGO"));
    Up_Emissoras->RefreshSQL.Add(QStringLiteral("Select ") + kColunas.join(QStringLiteral(", ")));
    Up_Emissoras->RefreshSQL.Add(QStringLiteral("from TB_EMISSORAS"));
    Up_Emissoras->RefreshSQL.Add(QStringLiteral("where EMI_CODIGO = :EMI_CODIGO"));

    Q_Emissoras = new dataset::Query(this);
    Q_Emissoras->setObjectName(QStringLiteral("Q_Emissoras"));
    Q_Emissoras->SQL.Add(QStringLiteral("SELECT * FROM TB_EMISSORAS"));
    // Edits stay cached in Q_Emissoras until AplicarEConfirmar applies them. EMI_CODIGO takes its
    // values from GEN_EMISSORAS, and EMI_NOME is required, up to 45 characters.
    Q_Emissoras->CachedUpdates = true;
    Q_Emissoras->ForcedRefresh = true;
    Q_Emissoras->UpdateObject = Up_Emissoras;
    Q_Emissoras->SetGeneratorField(QStringLiteral("EMI_CODIGO"), QStringLiteral("GEN_EMISSORAS"));
    Q_Emissoras->DefineField(QStringLiteral("EMI_NOME"), dataset::FieldType::String, 45)->Required = true;
    // A post and a delete go to the same handler, so each change reaches the database as it
    // happens rather than when the screen closes.
    Q_Emissoras->AfterPost = [this](dataset::DataSet& ds) { Q_EmissorasAfterDelete(ds); };
    Q_Emissoras->AfterDelete = [this](dataset::DataSet& ds) { Q_EmissorasAfterDelete(ds); };
    DataSource1->SetDataSet(Q_Emissoras);

    // Record panel: two tabs.
    auto* fundo = new QVBoxLayout(PFundo);
    fundo->setContentsMargins(4, 4, 4, 4);
    PageControl1 = new QTabWidget(PFundo);
    PageControl1->setObjectName(QStringLiteral("PageControl1"));
    fundo->addWidget(PageControl1);

    // Unnamed boxes get "DB" plus the field name, for example DBEMI_CIDADE. largura is a width in
    // characters.
    auto editar = [this](const char* nome, const QString& campo, int largura) {
        auto* e = new dataset::DBEdit(this);
        if (nome)
            e->setObjectName(QLatin1String(nome));
        else
            e->setObjectName(QStringLiteral("DB") + campo);
        e->SetDataSource(DataSource1);
        e->SetDataField(campo);
        LarguraEmCaracteres(e, largura);
        return e;
    };

    auto* pagina1 = new QWidget;
    pagina1->setObjectName(QStringLiteral("TabSheet1"));
    auto* l1 = new QVBoxLayout(pagina1);
    auto* grupo1 = new QGroupBox(QStringLiteral(" Dados Principais: "), pagina1);
    grupo1->setObjectName(QStringLiteral("GroupBox1"));
    l1->addWidget(grupo1);
    auto* g1 = new QGridLayout(grupo1);
    // DBEdit1 is kept in a member so SBNovoAfterAction can focus the name.
    DBEdit1 = editar("DBEdit1", QStringLiteral("EMI_NOME"), 45);
    AdicionarCampo(g1, 0, 0, QStringLiteral("Nome:"), DBEdit1, 3);
    AdicionarCampo(g1, 1, 0, QStringLiteral("Endereço:"), editar(nullptr, QStringLiteral("EMI_ENDERECO"), 45), 3);
    AdicionarCampo(g1, 2, 0, QStringLiteral("Bairro:"), editar(nullptr, QStringLiteral("EMI_BAIRRO"), 20));
    AdicionarCampo(g1, 3, 0, QStringLiteral("Cidade:"), editar(nullptr, QStringLiteral("EMI_CIDADE"), 25));
    DBComboBox1 = new dataset::DBComboBox(this);
    DBComboBox1->setObjectName(QStringLiteral("DBComboBox1"));
    DBComboBox1->SetStyle(dataset::DBComboBox::DropDownList);
    DBComboBox1->SetItems(kUFs);
    DBComboBox1->SetDataSource(DataSource1);
    DBComboBox1->SetDataField(QStringLiteral("EMI_UF"));
    LarguraEmCaracteres(DBComboBox1, 5);
    // UF shares row 3 with Cidade, in columns 2 and 3. Column 4 stretches so the boxes keep their
    // own widths.
    AdicionarCampo(g1, 3, 2, QStringLiteral("UF:"), DBComboBox1);
    AdicionarCampo(g1, 4, 0, QStringLiteral("Fone:"), editar(nullptr, QStringLiteral("EMI_FONE"), 20));
    AdicionarCampo(g1, 4, 2, QStringLiteral("Fax:"), editar(nullptr, QStringLiteral("EMI_FAX"), 20));
    AdicionarCampo(g1, 5, 0, QStringLiteral("CEP:"), editar(nullptr, QStringLiteral("EMI_CEP"), 10));
    AdicionarCampo(g1, 6, 0, QStringLiteral("E-Mail:"), editar(nullptr, QStringLiteral("EMI_EMAIL"), 45), 3);
    g1->setColumnStretch(4, 1);
    l1->addStretch(1);
    PageControl1->addTab(pagina1, QStringLiteral("Dados Principais"));

    auto* pagina2 = new QWidget;
    pagina2->setObjectName(QStringLiteral("TabSheet2"));
    auto* l2 = new QVBoxLayout(pagina2);
    auto* grupo2 = new QGroupBox(QStringLiteral(" Dados Adicionais: "), pagina2);
    grupo2->setObjectName(QStringLiteral("GroupBox2"));
    l2->addWidget(grupo2);
    auto* g2 = new QGridLayout(grupo2);
    AdicionarCampo(g2, 0, 0, QStringLiteral("Razão Social: "), editar(nullptr, QStringLiteral("EMI_RAZAOSOCIAL"), 45),
                   3);
    AdicionarCampo(g2, 1, 0, QStringLiteral("CNPJ:"), editar(nullptr, QStringLiteral("EMI_CNPJ"), 18));
    AdicionarCampo(g2, 1, 2, QStringLiteral("Inscrição Estadual:"),
                   editar(nullptr, QStringLiteral("EMI_INSCRICAO"), 15));
    AdicionarCampo(g2, 2, 0, QStringLiteral("Home-Page:"), editar(nullptr, QStringLiteral("EMI_WEB"), 45), 3);
    AdicionarCampo(g2, 3, 0, QStringLiteral("Contato:"), editar(nullptr, QStringLiteral("EMI_CONTATO"), 45), 3);
    AdicionarCampo(g2, 4, 0, QStringLiteral("Fone:"), editar(nullptr, QStringLiteral("EMI_FONECONTATO"), 20));
    AdicionarCampo(g2, 4, 2, QStringLiteral("Função:"), editar(nullptr, QStringLiteral("EMI_FUNCAOCONTATO"), 20));
    DBMemo1 = new dataset::DBMemo(this);
    DBMemo1->setObjectName(QStringLiteral("DBMemo1"));
    DBMemo1->SetDataSource(DataSource1);
    DBMemo1->SetDataField(QStringLiteral("EMI_OBS"));
    DBMemo1->setFixedHeight(48);
    DBMemo1->setTabChangesFocus(true);
    // The memo's label is top-aligned to face its first line. Tab leaves the memo instead of
    // inserting a tab character.
    AdicionarCampo(g2, 5, 0, QStringLiteral("Observação:"), DBMemo1, 3)->setAlignment(Qt::AlignRight | Qt::AlignTop);

    auto* pasta = new QWidget(grupo2);
    auto* lp = new QHBoxLayout(pasta);
    lp->setContentsMargins(0, 0, 0, 0);
    lp->setSpacing(2);
    DBEdit5 = editar("DBEdit5", QStringLiteral("EMI_PATH"), 45);
    BitBtn1 = new QToolButton(pasta);
    BitBtn1->setObjectName(QStringLiteral("BitBtn1"));
    BitBtn1->setText(QStringLiteral("..."));
    BitBtn1->setToolTip(QStringLiteral("Pasta"));
    lp->addWidget(DBEdit5);
    lp->addWidget(BitBtn1);
    lp->addStretch(1);
    // The label's buddy is the path box itself, not the container that also holds the button.
    AdicionarCampo(g2, 6, 0, QStringLiteral("Pasta: "), pasta, 3)->setBuddy(DBEdit5);
    // The folder tree opens beside the fields, as tall as they are: the
    // window grows sideways, where a 768-line screen has room.
    TreeView = new widgets::FolderTree(grupo2);
    TreeView->setObjectName(QStringLiteral("TreeView"));
    TreeView->setFixedWidth(300);
    // With an Ignored vertical policy the tree adds no height of its own to the seven rows it
    // spans, and it stays hidden until the button is pressed.
    TreeView->setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Ignored);
    TreeView->setVisible(false);
    g2->addWidget(TreeView, 0, 5, 7, 1);
    g2->setColumnStretch(4, 1);
    l2->addStretch(1);
    PageControl1->addTab(pagina2, QStringLiteral("Dados Adicionais"));

    connect(BitBtn1, &QToolButton::clicked, this, [this] { BitBtn1Click(); });
    // Errors raised while storing the chosen folder are reported through TratarExcecao instead of
    // leaving the signal handler.
    connect(TreeView, &widgets::FolderTree::folderChosen, this, [this](const QString&) {
        try {
            TreeViewDblClick();
        } catch (const std::exception& e) {
            TratarExcecao(TreeView, e);
        }
    });

    // Search panel.
    auto* busca = new QGridLayout(PBusca);
    busca->setContentsMargins(6, 6, 6, 6);
    EdPesquisa = new TEditMaiusculas(PBusca);
    EdPesquisa->setObjectName(QStringLiteral("EdPesquisa"));
    AdicionarCampo(busca, 0, 0, QStringLiteral("Pesquisa:"), EdPesquisa);
    EdPesquisa->setMinimumWidth(220);
    RGLocalizar = new TRadioGroup(PBusca);
    RGLocalizar->setObjectName(QStringLiteral("RGLocalizar"));
    RGLocalizar->setTitle(QStringLiteral("Localizar por: "));
    RGLocalizar->SetItems({QStringLiteral("Nome"), QStringLiteral("Razão Social"), QStringLiteral("Cidade"),
                           QStringLiteral("Telefone"), QStringLiteral("CNPJ")},
                          5);
    RGLocalizar->SetItemIndex(0);
    busca->addWidget(RGLocalizar, 0, 2);
    DBGrid1 = new dataset::DBGrid(PBusca);
    DBGrid1->setObjectName(QStringLiteral("DBGrid1"));
    DBGrid1->SetDataSource(DataSource1);
    dataset::GridColumn nome;
    nome.FieldName = QStringLiteral("EMI_NOME");
    nome.Title = QStringLiteral("Nome");
    nome.Width = 380;
    dataset::GridColumn fone;
    fone.FieldName = QStringLiteral("EMI_FONE");
    fone.Title = QStringLiteral("Fone");
    fone.Alignment = Qt::AlignCenter;
    fone.TitleAlignment = Qt::AlignCenter;
    fone.Width = 150;
    DBGrid1->SetColumns({nome, fone});
    DBGrid1->SetRowSelect(true);
    DBGrid1->setFixedHeight(130);
    busca->addWidget(DBGrid1, 1, 0, 1, 3);

    // The query is rebuilt on every change of text. A click on an option reruns it with the same
    // text.
    connect(EdPesquisa, &QLineEdit::textChanged, this, [this] {
        try {
            EdPesquisaChange();
        } catch (const std::exception& e) {
            TratarExcecao(EdPesquisa, e);
        }
    });
    RGLocalizar->OnClick = [this](TRadioGroup&) { EdPesquisaChange(); };

    setTabOrder(EdPesquisa, DBGrid1);
    // Opens with the unfiltered SELECT, so the grid lists every row before anything is typed.
    Q_Emissoras->Close();
    Q_Emissoras->Open();
}

TFrmEmissoras::~TFrmEmissoras() = default;

void TFrmEmissoras::EdPesquisaChange() {
    // With no option checked, ItemIndex is -1 and the Nome condition is used. Example: option 2
    // with text SAO gives the Cidade condition, then TextoSql of SAO, then %'. Empty text leaves
    // LIKE '%%', which matches every non-null value.
    const int opcao = qMax(0, RGLocalizar->ItemIndex());
    Q_Emissoras->Close();
    // The SQL is cleared and rebuilt each time, so earlier filters never pile up.
    Q_Emissoras->SQL.Clear();
    Q_Emissoras->SQL.Add(QStringLiteral("Select * from TB_Emissoras where "));
    Q_Emissoras->SQL.Add(CondicoesPesquisa().value(opcao) + TextoSql(EdPesquisa->text()) + QStringLiteral("%'"));
    Q_Emissoras->Open();
}

void TFrmEmissoras::BitBtn1Click() {
    // Toggles the tree: shown when hidden, hidden when shown.
    TreeView->setVisible(TreeView->isHidden());
    AjustarJanela();
}

void TFrmEmissoras::AjustarJanela() {
    // The screen takes its new size at once, and a child window's frame
    // follows it.
    layout()->activate();
}

void TFrmEmissoras::TreeViewDblClick() {
    // The row is put into edit if needed and gets the tree's selected path, which still has to be
    // saved. The tree then hides and the window shrinks back.
    if (!Q_Emissoras->IsEditing())
        Q_Emissoras->Edit();
    Q_Emissoras->FieldByName(QStringLiteral("EMI_PATH"))->SetAsString(TreeView->selectedPath());
    TreeView->setVisible(false);
    AjustarJanela();
}

void TFrmEmissoras::SBNovoAfterAction(ResultadoAcao& r) {
    // Only after a successful Novo does focus move to the name on the first tab.
    if (!r.Falhou) {
        PageControl1->setCurrentIndex(0);
        DBEdit1->setFocus();
    }
}

void TFrmEmissoras::SBExcluirBeforeAction() {
    // The base checks run first. Then a question defaulting to No is asked, and any answer other
    // than Yes stops the delete through clip::Abort.
    TFrmBaseFilha::SBExcluirBeforeAction();
    const QString texto = QStringLiteral("Todos os lançamentos relacionados a esta emissora serão excluidos!")
                          + QStringLiteral("\r\r") + QStringLiteral("Deseja realmente excluir?");
    if (msg::Perguntar(texto, QMessageBox::Yes | QMessageBox::No, QMessageBox::No, QStringLiteral("Atenção"),
                       msg::Icone::Aviso)
        != QMessageBox::Yes)
        clip::Abort();
}

void TFrmEmissoras::Q_EmissorasAfterDelete(dataset::DataSet& ds) {
    // Applies the cached change to the database and confirms it, for posts as well as deletes.
    AplicarEConfirmar(ds);
}
