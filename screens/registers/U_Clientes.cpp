/*
 * Client register window built on TFrmBaseFilha, also used as a picker. Q_Clientes keeps its edits
 * cached, with Up_Clientes holding the statements for TB_CLIENTES keyed on CLI_CODIGO. Each post
 * or delete applies them, commits retaining the transaction and runs DM's Proc_Cliente_Agenda with
 * the row's contact fields. The record panel has two tabs of data-aware boxes on DataSource1. The
 * search panel reopens the query on every text or option change, using the column chosen in
 * RGLocalizar. When SBConfirmar is in use, Enter in the search box or a click on the button stores
 * the chosen code in DM->ClienteEscolhido and closes the dialog as accepted.
 */
#include "U_Clientes.h"

#include "app/U_DMBanco.h"
#include "app/U_Dm.h"
#include "common/Mensagens.h"
#include "common/U_Funcoes.h"
#include "platform/core/Exception.h"
#include "platform/data/Query.h"
#include "platform/data/widgets/DBControls.h"
#include "platform/data/widgets/DBGrid.h"

#include <QCloseEvent>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLocale>
#include <QPushButton>
#include <QTabWidget>
#include <QVBoxLayout>

namespace {

// The column list given to Up_Clientes for its table statements, with CLI_CODIGO also passed as
// the key.
const char* const kColunas[] = {
    "CLI_CODIGO", "CLI_NOME", "CLI_ENDERECO", "CLI_BAIRRO", "CLI_CIDADE", "CLI_ESTADO", "CLI_CGCCPF",
    "CLI_INSCRICAO", "CLI_FONE", "CLI_FAX", "CLI_RAZAOSOCIAL", "CLI_EMAIL", "CLI_WEB", "CLI_PESSOA",
    "CLI_CELULAR", "CLI_CLIENTEDESDE", "CLI_VALOR", "CLI_CONTATO", "CLI_FONECONTATO", "CLI_FUNCAOCONTATO",
    "CLI_CEP", "CLI_OBS", "CLI_VIGENCIACONTRATO", "CLI_ENDERECOENTREGA", "CLI_BAIRROENTREGA",
    "CLI_CIDADEENTREGA", "CLI_ESTADOENTREGA", "CLI_CEPENTREGA", "CLI_COMPLEMENTOENTREGA"};

// Masks for CLI_CGCCPF: 14 digits for a company (CNPJ), 11 for a person (CPF). RGPessoaExit swaps
// between them.
const QString kMascaraCnpj = QStringLiteral("99.999.999/9999-99;1;_");
const QString kMascaraCpf = QStringLiteral("999.999.999-99;1;_");

// The column searched by each option of "Localizar por: ".
const QStringList kColunasBusca = {"Cli_Nome", "Cli_RazaoSocial", "Cli_Cidade", "Cli_Fone", "Cli_CGCCPF"};

} // namespace

TFrmClientes::TFrmClientes(QWidget* parent) : TFrmBaseFilha(parent) {
    setObjectName(QStringLiteral("FrmClientes"));
    setWindowTitle(QStringLiteral("Clientes"));
    SetTag(1001);

    // Dataset.
    Up_Clientes = new dataset::UpdateSql(this);
    Up_Clientes->setObjectName(QStringLiteral("Up_Clientes"));
    QStringList colunas;
    for (const char* c : kColunas)
        colunas << QLatin1String(c);
    Up_Clientes->SetTableStatements(QStringLiteral("TB_CLIENTES"), QStringLiteral("CLI_CODIGO"), colunas);

    Q_Clientes = new dataset::Query(this);
    Q_Clientes->setObjectName(QStringLiteral("Q_Clientes"));
    if (DMBanco)
        Q_Clientes->SetTransaction(&DMBanco->Trans_Clipping);
    // The base list is ordered by name; EdPesquisaChange passes its own select and order to
    // ReabrirPesquisa.
    Q_Clientes->SQL.Add(QStringLiteral("select * from TB_Clientes"));
    Q_Clientes->SQL.Add(QStringLiteral("order by cli_nome"));
    // With cached updates a post only changes the local copy. Q_ClientesAfterPost and
    // Q_ClientesAfterDelete send it with ApplyUpdates.
    Q_Clientes->CachedUpdates = true;
    Q_Clientes->ForcedRefresh = true;
    Q_Clientes->UpdateObject = Up_Clientes;
    // CLI_CODIGO is tied to the generator GEN_CLIENTES, and no box on the form is bound to the
    // key.
    Q_Clientes->SetGeneratorField(QStringLiteral("CLI_CODIGO"), QStringLiteral("GEN_CLIENTES"), 1);
    {
        using dataset::FieldType;
        Q_Clientes->DefineField(QStringLiteral("CLI_CODIGO"), FieldType::Integer)->Required = true;
        Q_Clientes->DefineField(QStringLiteral("CLI_NOME"), FieldType::String, 45)->DisplayLabel = QStringLiteral("Nome");
        Q_Clientes->DefineField(QStringLiteral("CLI_CEP"), FieldType::String, 10)->EditMask =
            QStringLiteral("99.999-999;1;_");
        // Both dates take eight typed digits and show as day/month/year.
        for (const char* nome : {"CLI_VIGENCIACONTRATO", "CLI_CLIENTEDESDE"}) {
            auto* f = Q_Clientes->DefineField(QLatin1String(nome), FieldType::DateTime);
            f->EditMask = QStringLiteral("99/99/9999;1;_");
            f->DisplayFormat = QStringLiteral("dd/mm/yyyy");
        }
        Q_Clientes->DefineField(QStringLiteral("CLI_VALOR"), FieldType::Float)->Currency = true;
    }
    // OnNewRecord fills a default, BeforePost checks the name and notes insert or edit, and
    // AfterPost and AfterDelete send the change to the database.
    Q_Clientes->OnNewRecord = [this](dataset::DataSet& ds) { Q_ClientesNewRecord(ds); };
    Q_Clientes->BeforePost = [this](dataset::DataSet& ds) { Q_ClientesBeforePost(ds); };
    Q_Clientes->AfterPost = [this](dataset::DataSet& ds) { Q_ClientesAfterPost(ds); };
    Q_Clientes->AfterDelete = [this](dataset::DataSet& ds) { Q_ClientesAfterDelete(ds); };
    DataSource1->SetDataSet(Q_Clientes);

    // Record panel: two tabs.
    auto* lf = new QVBoxLayout(PFundo);
    lf->setContentsMargins(4, 4, 4, 4);
    PageControl1 = new QTabWidget(PFundo);
    PageControl1->setObjectName(QStringLiteral("PageControl1"));
    lf->addWidget(PageControl1);
    auto* tab1 = new QWidget;
    tab1->setObjectName(QStringLiteral("TabSheet1"));
    auto* tab2 = new QWidget;
    tab2->setObjectName(QStringLiteral("TabSheet2"));
    PageControl1->addTab(tab1, QStringLiteral("Dados Principais"));
    PageControl1->addTab(tab2, QStringLiteral("Dados Adicionais"));

    using dataset::CharCase;

    auto* g1 = new QGridLayout(tab1);
    // Boxes created with width 0 are the ones laid across several grid columns below. Name, razão
    // social and city are kept upper case, e-mail and site lower case.
    DBCliente = CampoTexto(tab1, "DBCliente", "CLI_NOME", 0, CharCase::Upper);
    DBRazao = CampoTexto(tab1, "DBRazao", "CLI_RAZAOSOCIAL", 0, CharCase::Upper);
    DBEndereco = CampoTexto(tab1, "DBEndereco", "CLI_ENDERECO", 0);
    DBBairro = CampoTexto(tab1, "DBBairro", "CLI_BAIRRO", 170);
    DBCep = CampoTexto(tab1, "DBCep", "CLI_CEP", 90);
    DBCidade = CampoTexto(tab1, "DBCidade", "CLI_CIDADE", 200, CharCase::Upper);
    DBComboBox1 = CampoLista(tab1, "DBComboBox1", "CLI_ESTADO", SiglasEstados());
    // F and J are the values stored in CLI_PESSOA. Item 0 is Física, the one RGPessoaExit tests.
    RGPessoa = new dataset::DBRadioGroup(tab1);
    RGPessoa->setObjectName(QStringLiteral("RGPessoa"));
    RGPessoa->setTitle(QStringLiteral("Pessoa"));
    RGPessoa->SetItems({QStringLiteral("Física"), QStringLiteral("Jurídica")}, {QStringLiteral("F"), QStringLiteral("J")});
    RGPessoa->SetColumns(2);
    RGPessoa->SetDataSource(DataSource1);
    RGPessoa->SetDataField(QStringLiteral("CLI_PESSOA"));
    RGPessoa->OnExit = [this](dataset::DBRadioGroup&) { RGPessoaExit(); };
    DBCPF = CampoTexto(tab1, "DBCPF", "CLI_CGCCPF", 150);
    DBInscricao = CampoTexto(tab1, "DBInscricao", "CLI_INSCRICAO", 130);
    DBFone = CampoTexto(tab1, "DBFone", "CLI_FONE", 150);
    DBFax = CampoTexto(tab1, "DBFax", "CLI_FAX", 150);
    DBCelular = CampoTexto(tab1, "DBCelular", "CLI_CELULAR", 150);
    DBEmail = CampoTexto(tab1, "DBEmail", "CLI_EMAIL", 0, CharCase::Lower);
    // Three label and box pairs a row, so both pages fit a 768-line screen.
    g1->addWidget(RotuloCampo(QStringLiteral("Nome:"), tab1), 0, 0);
    g1->addWidget(DBCliente, 0, 1, 1, 5);
    g1->addWidget(RotuloCampo(QStringLiteral("Razão Social:"), tab1), 1, 0);
    g1->addWidget(DBRazao, 1, 1, 1, 5);
    g1->addWidget(RotuloCampo(QStringLiteral("Endereço:"), tab1), 2, 0);
    g1->addWidget(DBEndereco, 2, 1, 1, 3);
    g1->addWidget(RotuloCampo(QStringLiteral("Bairro:"), tab1), 2, 4);
    g1->addWidget(DBBairro, 2, 5, Qt::AlignLeft);
    g1->addWidget(RotuloCampo(QStringLiteral("Cidade:"), tab1), 3, 0);
    g1->addWidget(DBCidade, 3, 1, Qt::AlignLeft);
    g1->addWidget(RotuloCampo(QStringLiteral("UF:"), tab1), 3, 2);
    g1->addWidget(DBComboBox1, 3, 3, Qt::AlignLeft);
    g1->addWidget(RotuloCampo(QStringLiteral("CEP:"), tab1), 3, 4);
    g1->addWidget(DBCep, 3, 5, Qt::AlignLeft);
    g1->addWidget(RGPessoa, 4, 1, Qt::AlignLeft);
    g1->addWidget(RotuloCampo(QStringLiteral("CPF/CNPJ:"), tab1), 4, 2);
    g1->addWidget(DBCPF, 4, 3, Qt::AlignLeft);
    g1->addWidget(RotuloCampo(QStringLiteral("RG/IE:"), tab1), 4, 4);
    g1->addWidget(DBInscricao, 4, 5, Qt::AlignLeft);
    g1->addWidget(RotuloCampo(QStringLiteral("Fone:"), tab1), 5, 0);
    g1->addWidget(DBFone, 5, 1, Qt::AlignLeft);
    g1->addWidget(RotuloCampo(QStringLiteral("Fax:"), tab1), 5, 2);
    g1->addWidget(DBFax, 5, 3, Qt::AlignLeft);
    g1->addWidget(RotuloCampo(QStringLiteral("Celular:"), tab1), 5, 4);
    g1->addWidget(DBCelular, 5, 5, Qt::AlignLeft);
    g1->addWidget(RotuloCampo(QStringLiteral("E-Mail:"), tab1), 6, 0);
    g1->addWidget(DBEmail, 6, 1, 1, 5);
    // Labels sit in even columns and boxes in odd ones. Column 5 takes the spare width and row 7
    // the spare height, so the rows stay at the top.
    g1->setColumnStretch(5, 1);
    g1->setRowStretch(7, 1);

    auto* g2 = new QGridLayout(tab2);
    DBVigencia = CampoTexto(tab2, "DBVigencia", "CLI_VIGENCIACONTRATO", 90);
    DBClienteDesde = CampoTexto(tab2, "DBClienteDesde", "CLI_CLIENTEDESDE", 90);
    DBValor = CampoTexto(tab2, "DBValor", "CLI_VALOR", 110);
    DBWeb = CampoTexto(tab2, "DBWeb", "CLI_WEB", 0, CharCase::Lower);
    // r counts rows: Vigência on 0, Site on 1, contact on 2, observations on 3. The delivery box
    // sits in column 6 across rows 2 and 3, beside contact and observations, and row 4 takes the
    // spare height.
    int r = 0;
    g2->addWidget(RotuloCampo(QStringLiteral("Vigência:"), tab2), r, 0);
    g2->addWidget(DBVigencia, r, 1, Qt::AlignLeft);
    g2->addWidget(RotuloCampo(QStringLiteral("Cliente desde: "), tab2), r, 2);
    g2->addWidget(DBClienteDesde, r, 3, Qt::AlignLeft);
    g2->addWidget(RotuloCampo(QStringLiteral("Valor:"), tab2), r, 4);
    g2->addWidget(DBValor, r++, 5, Qt::AlignLeft);
    g2->addWidget(RotuloCampo(QStringLiteral("Site:"), tab2), r, 0);
    g2->addWidget(DBWeb, r++, 1, 1, 5);

    auto* gbContato = new QGroupBox(QStringLiteral("Contato: "), tab2);
    gbContato->setObjectName(QStringLiteral("GBContato"));
    auto* gc = new QGridLayout(gbContato);
    DBContato = CampoTexto(gbContato, "DBContato", "CLI_CONTATO", 0);
    DBFuncaoContato = CampoTexto(gbContato, "DBFuncaoContato", "CLI_FUNCAOCONTATO", 150);
    DBFoneContato = CampoTexto(gbContato, "DBFoneContato", "CLI_FONECONTATO", 150);
    gc->addWidget(RotuloCampo(QStringLiteral("Nome:"), gbContato), 0, 0);
    gc->addWidget(DBContato, 0, 1, 1, 3);
    gc->addWidget(RotuloCampo(QStringLiteral("Função: "), gbContato), 1, 0);
    gc->addWidget(DBFuncaoContato, 1, 1, Qt::AlignLeft);
    gc->addWidget(RotuloCampo(QStringLiteral("Fone:"), gbContato), 1, 2);
    gc->addWidget(DBFoneContato, 1, 3, Qt::AlignLeft);
    gc->setColumnStretch(1, 1);
    // Spans columns 0 to 5, leaving column 6 for the delivery box.
    g2->addWidget(gbContato, r, 0, 1, 6);

    auto* gbEntrega = new QGroupBox(QStringLiteral("Dados para Entrega: "), tab2);
    gbEntrega->setObjectName(QStringLiteral("GBEntrega"));
    auto* ge = new QGridLayout(gbEntrega);
    DBEnderecoEntrega = CampoTexto(gbEntrega, "DBEnderecoEntrega", "CLI_ENDERECOENTREGA", 0);
    DBBairroEntrega = CampoTexto(gbEntrega, "DBBairroEntrega", "CLI_BAIRROENTREGA", 170);
    DBCidadeEntrega = CampoTexto(gbEntrega, "DBCidadeEntrega", "CLI_CIDADEENTREGA", 200, CharCase::Upper);
    DBComboBox2 = CampoLista(gbEntrega, "DBComboBox2", "CLI_ESTADOENTREGA", SiglasEstados());
    DBCepEntrega = CampoTexto(gbEntrega, "DBCepEntrega", "CLI_CEPENTREGA", 90);
    DBComplementoEntrega = CampoTexto(gbEntrega, "DBComplementoEntrega", "CLI_COMPLEMENTOENTREGA", 0);
    ge->addWidget(RotuloCampo(QStringLiteral("Endereço:"), gbEntrega), 0, 0);
    ge->addWidget(DBEnderecoEntrega, 0, 1, 1, 3);
    ge->addWidget(RotuloCampo(QStringLiteral("Bairro:"), gbEntrega), 1, 0);
    ge->addWidget(DBBairroEntrega, 1, 1, Qt::AlignLeft);
    ge->addWidget(RotuloCampo(QStringLiteral("Cidade:"), gbEntrega), 1, 2);
    ge->addWidget(DBCidadeEntrega, 1, 3, Qt::AlignLeft);
    ge->addWidget(RotuloCampo(QStringLiteral("UF:"), gbEntrega), 2, 0);
    ge->addWidget(DBComboBox2, 2, 1, Qt::AlignLeft);
    ge->addWidget(RotuloCampo(QStringLiteral("CEP:"), gbEntrega), 2, 2);
    ge->addWidget(DBCepEntrega, 2, 3, Qt::AlignLeft);
    ge->addWidget(RotuloCampo(QStringLiteral("Complemento:"), gbEntrega), 3, 0);
    ge->addWidget(DBComplementoEntrega, 3, 1, 1, 3);
    ge->setColumnStretch(1, 1);
    // Two rows high from r, so it sits next to both the contact and the observation boxes. The ++r
    // that follows moves on to the observation row.
    g2->addWidget(gbEntrega, r, 6, 2, 1);
    ++r;

    auto* gbObs = new QGroupBox(QStringLiteral("Observações: "), tab2);
    gbObs->setObjectName(QStringLiteral("GBObs"));
    auto* lo = new QVBoxLayout(gbObs);
    DBMemo1 = new dataset::DBMemo(gbObs);
    DBMemo1->setObjectName(QStringLiteral("DBMemo1"));
    DBMemo1->SetDataSource(DataSource1);
    DBMemo1->SetDataField(QStringLiteral("CLI_OBS"));
    DBMemo1->setFixedHeight(48);
    // Tab leaves the memo instead of being typed into it, so the tab chain can end there.
    DBMemo1->setTabChangesFocus(true);
    PerguntarGravarAoSair(DBMemo1);
    lo->addWidget(DBMemo1);
    g2->addWidget(gbObs, r++, 0, 1, 6);
    // Columns 5 and 6 share the spare width, so the delivery box widens with the window.
    g2->setColumnStretch(5, 1);
    g2->setColumnStretch(6, 1);
    g2->setRowStretch(r, 1);

    // Search panel.
    auto* lb = new QVBoxLayout(PBusca);
    lb->setContentsMargins(4, 4, 4, 4);
    GBRelacao = new QGroupBox(QStringLiteral("Relação: "), PBusca);
    GBRelacao->setObjectName(QStringLiteral("GBRelacao"));
    lb->addWidget(GBRelacao);
    auto* lr = new QVBoxLayout(GBRelacao);
    auto* linha = new QHBoxLayout;
    linha->addWidget(new QLabel(QStringLiteral("Pesquisa:"), GBRelacao));
    EdPesquisa = new TEditMaiusculas(GBRelacao);
    EdPesquisa->setObjectName(QStringLiteral("EdPesquisa"));
    EdPesquisa->setFixedWidth(400);
    EdPesquisa->installEventFilter(this);
    linha->addWidget(EdPesquisa);

    RGLocalizar = new TRadioGroup(GBRelacao);
    RGLocalizar->setObjectName(QStringLiteral("RGLocalizar"));
    RGLocalizar->setTitle(QStringLiteral("Localizar por: "));
    RGLocalizar->SetItems({QStringLiteral("Nome Fantasia"), QStringLiteral("Razão Social"), QStringLiteral("Cidade"),
                           QStringLiteral("Telefone"), QStringLiteral("CNPJ")},
                          5);
    RGLocalizar->SetItemIndex(0);
    // Changing the option reruns the search with the same text.
    RGLocalizar->OnClick = [this](TRadioGroup&) { EdPesquisaChange(); };
    // Beside the search box: the grid keeps the room below.
    linha->addWidget(RGLocalizar);
    linha->addStretch();
    lr->addLayout(linha);

    DBGrid1 = new dataset::DBGrid(GBRelacao);
    DBGrid1->setObjectName(QStringLiteral("DBGrid1"));
    DBGrid1->SetDataSource(DataSource1);
    {
        dataset::GridColumn nome;
        nome.FieldName = QStringLiteral("CLI_NOME");
        nome.Title = QStringLiteral("Nome");
        nome.TitleBold = true;
        nome.Width = 340;
        dataset::GridColumn fone;
        fone.FieldName = QStringLiteral("CLI_FONE");
        fone.Title = QStringLiteral("Fone");
        fone.Alignment = Qt::AlignCenter;
        fone.TitleAlignment = Qt::AlignCenter;
        fone.TitleBold = true;
        fone.Width = 130;
        // Celular copies fone's width, alignment and bold centred title; only the field and title
        // change.
        dataset::GridColumn celular = fone;
        celular.FieldName = QStringLiteral("CLI_CELULAR");
        celular.Title = QStringLiteral("Celular");
        DBGrid1->SetColumns({nome, fone, celular});
    }
    DBGrid1->SetRowSelect(true);
    DBGrid1->setFixedHeight(120);
    lr->addWidget(DBGrid1);
    // Inserted right after EdPesquisa, so the line reads label, box, confirm button, options.
    SBConfirmar = CriarConfirmar(GBRelacao, EdPesquisa, DBGrid1);
    linha->insertWidget(linha->indexOf(EdPesquisa) + 1, SBConfirmar);

    // Every change of text, typed or set in code, reruns the search.
    connect(EdPesquisa, &QLineEdit::textChanged, this, [this] { EdPesquisaChange(); });
    connect(SBConfirmar, &QPushButton::clicked, this, [this] { SBConfirmarClick(); });

    // Tab on the first page goes name, address, district, CEP, city, UF, person type, CPF/CNPJ,
    // RG/IE, then razão social, the phones and e-mail. The second page's chain starts at
    // DBVigencia and ends in the memo.
    setTabOrder(DBCliente, DBEndereco);
    setTabOrder(DBEndereco, DBBairro);
    setTabOrder(DBBairro, DBCep);
    setTabOrder(DBCep, DBCidade);
    setTabOrder(DBCidade, DBComboBox1);
    setTabOrder(DBComboBox1, RGPessoa);
    setTabOrder(RGPessoa, DBCPF);
    setTabOrder(DBCPF, DBInscricao);
    setTabOrder(DBInscricao, DBRazao);
    setTabOrder(DBRazao, DBFone);
    setTabOrder(DBFone, DBFax);
    setTabOrder(DBFax, DBCelular);
    setTabOrder(DBCelular, DBEmail);
    setTabOrder(DBVigencia, DBClienteDesde);
    setTabOrder(DBClienteDesde, DBValor);
    setTabOrder(DBValor, DBWeb);
    setTabOrder(DBWeb, DBContato);
    setTabOrder(DBContato, DBFuncaoContato);
    setTabOrder(DBFuncaoContato, DBFoneContato);
    setTabOrder(DBFoneContato, DBEnderecoEntrega);
    setTabOrder(DBEnderecoEntrega, DBBairroEntrega);
    setTabOrder(DBBairroEntrega, DBCidadeEntrega);
    setTabOrder(DBCidadeEntrega, DBComboBox2);
    setTabOrder(DBComboBox2, DBCepEntrega);
    setTabOrder(DBCepEntrega, DBComplementoEntrega);
    setTabOrder(DBComplementoEntrega, DBMemo1);
}

TFrmClientes::~TFrmClientes() = default;

int TFrmClientes::Localizar() const { return RGLocalizar->ItemIndex(); }

// Values outside the option list leave the option and the result as they are.
void TFrmClientes::SetLocalizar(int opcao) {
    // As a click on the option: the search runs again.
    if (opcao < 0 || opcao >= RGLocalizar->Items().size())
        return;
    RGLocalizar->SetItemIndex(opcao);
    EdPesquisaChange();
}

// The base show runs first. MostrarConfirmar then sets up SBConfirmar with the search box, and
// focus goes to that box.
void TFrmClientes::FormShow() {
    TFrmBaseFilha::FormShow();
    MostrarConfirmar(SBConfirmar, EdPesquisa);
    EdPesquisa->setFocus();
}

// Reruns the search on the column at kColunasBusca[option] with the typed text; option 2, for
// example, searches Cli_Cidade.
void TFrmClientes::EdPesquisaChange() {
    ReabrirPesquisa(*Q_Clientes, QStringLiteral("Select * from tb_Clientes where "), kColunasBusca, Localizar(),
                    EdPesquisa->text(), QStringLiteral("Order by Cli_nome"));
}

// Runs when focus leaves RGPessoa. Física disables razão social, sets the 11-digit mask and sends
// focus back to the CPF box. Jurídica enables razão social and sets the 14-digit mask.
void TFrmClientes::RGPessoaExit() {
    if (RGPessoa->ItemIndex() == 0) {
        DBCPF->SetEditMask(kMascaraCpf);
        DBRazao->setEnabled(false);
        DBCPF->setFocus();
    } else {
        DBCPF->SetEditMask(kMascaraCnpj);
        DBRazao->setEnabled(true);
    }
}

void TFrmClientes::SBConfirmarClick() {
    // Nothing happens when ConfirmarEscolha refuses.
    if (!ConfirmarEscolha())
        return;
    if (DM)
        DM->ClienteEscolhido = Q_Clientes->IsEmpty() ? 0 : Q_Clientes->FieldByName(QStringLiteral("CLI_CODIGO"))->AsInteger();
    done(QDialog::Accepted);
}

bool TFrmClientes::FormKeyPress(QKeyEvent* e) {
    // In the picker, Enter in the search box confirms while "&Confirmar" is
    // the default button.
    if ((e->key() == Qt::Key_Return || e->key() == Qt::Key_Enter) && EdPesquisa->hasFocus() &&
        !SBConfirmar->isHidden() && SBConfirmar->isDefault()) {
        // Returning true stops the base handling from also acting on this Enter.
        SBConfirmar->click();
        return true;
    }
    return TFrmBaseFilha::FormKeyPress(e);
}

bool TFrmClientes::eventFilter(QObject* o, QEvent* e) {
    // Once the search box loses focus, the confirm button is no longer default, so Enter in other
    // controls does not close the dialog and FormKeyPress stops confirming too.
    if (e->type() == QEvent::FocusOut && o == EdPesquisa && !SBConfirmar->isHidden()) {
        SBConfirmar->setDefault(false);
        SBConfirmar->setAutoDefault(false);
    }
    return TFrmBaseFilha::eventFilter(o, e);
}

void TFrmClientes::SBNovoAfterAction(ResultadoAcao& r) {
    // A failed insert leaves the page and focus alone.
    if (r.Falhou)
        return;
    PageControl1->setCurrentIndex(0);
    DBCliente->setFocus();
}

void TFrmClientes::SBSalvarBeforeAction() {
    // The alter right is checked as in every register; a new client is not
    // checked again.
    TFrmBaseFilha::SBSalvarBeforeAction();
    // Only a new client is checked for duplicates; edits go straight on.
    if (Q_Clientes->GetState() != dataset::State::Insert)
        return;
    // Copies the boxes into the fields first, so the check sees what was typed rather than the
    // last stored value.
    Q_Clientes->UpdateRecord();
    const QLocale local;
    const QString nome = local.toUpper(Q_Clientes->FieldByName(QStringLiteral("CLI_NOME"))->AsString());
    const QString cidade = local.toUpper(Q_Clientes->FieldByName(QStringLiteral("CLI_CIDADE"))->AsString());
    // UF comes from the combo's text and the others from the fields. All three are upper-cased
    // with the default locale before DM->ClienteCadastrado compares them.
    const QString uf = local.toUpper(DBComboBox1->currentText());
    if (DM && DM->ClienteCadastrado(nome, cidade, uf)) {
        msg::Informar(QStringLiteral("Cliente já cadastrado!"));
        // Aborting here stops the save.
        clip::Abort();
    }
}

void TFrmClientes::SBExcluirBeforeAction() {
    TFrmBaseFilha::SBExcluirBeforeAction();
    const msg::Botao r = msg::Perguntar(
        QStringLiteral("Todos os pedidos deste clientes serão excluidos!\r\rDeseja realmente excluir?"),
        QMessageBox::Yes | QMessageBox::No, QMessageBox::No, QStringLiteral("Atenção"), msg::Icone::Aviso);
    // No is the default button, so anything but an explicit Yes stops the delete.
    if (r != QMessageBox::Yes)
        clip::Abort();
}

void TFrmClientes::Q_ClientesNewRecord(dataset::DataSet& ds) {
    // New clients start as Jurídica (J), the second RGPessoa option.
    ds.FieldByName(QStringLiteral("CLI_PESSOA"))->SetAsString(QStringLiteral("J"));
}

void TFrmClientes::Q_ClientesBeforePost(dataset::DataSet& ds) {
    // A name of only spaces counts as empty.
    if (ds.FieldByName(QStringLiteral("CLI_NOME"))->AsString().trimmed().isEmpty()) {
        msg::Informar(QStringLiteral("O Nome do Cliente não foi informado!"));
        clip::Abort();
    }
    acaoPost_ = ds.GetState() == dataset::State::Insert ? QStringLiteral("I") : QStringLiteral("A");
}

void TFrmClientes::Q_ClientesAfterPost(dataset::DataSet& ds) {
    // Sends the cached change, then commitRetaining commits while keeping the transaction open for
    // the queries on it.
    ds.ApplyUpdates();
    DMBanco->Trans_Clipping.commitRetaining();
    ExecutarAgenda(acaoPost_);
}

void TFrmClientes::Q_ClientesAfterDelete(dataset::DataSet& ds) {
    ds.ApplyUpdates();
    DMBanco->Trans_Clipping.commitRetaining();
    // A delete is reported to the agenda with A, the same as an edit.
    ExecutarAgenda(QStringLiteral("A"));
}

// Copies twelve contact fields of the current row into the procedure parameters; with an empty
// dataset every one is an empty string. After a delete, the current row is whichever one the
// dataset has moved to.
void TFrmClientes::ExecutarAgenda(const QString& acao) {
    if (!DM)
        return;
    dataset::Query* proc = DM->Proc_Cliente_Agenda;
    const bool vazio = Q_Clientes->IsEmpty();
    auto valor = [&](const char* campo) {
        return vazio ? QString() : Q_Clientes->FieldByName(QLatin1String(campo))->AsString();
    };
    // Parameter names on the left, client fields on the right; UF reads CLI_ESTADO.
    const std::pair<const char*, const char*> parametros[] = {
        {"NOME", "CLI_NOME"},     {"FAX", "CLI_FAX"},     {"CELULAR", "CLI_CELULAR"}, {"CIDADE", "CLI_CIDADE"},
        {"UF", "CLI_ESTADO"},     {"CEP", "CLI_CEP"},     {"EMAIL", "CLI_EMAIL"},     {"WEB", "CLI_WEB"},
        {"OBS", "CLI_OBS"},       {"BAIRRO", "CLI_BAIRRO"}, {"FONE", "CLI_FONE"},     {"ENDERECO", "CLI_ENDERECO"}};
    for (const auto& [param, campo] : parametros)
        proc->ParamByName(QLatin1String(param))->SetAsString(valor(campo));
    proc->ParamByName(QStringLiteral("ACAO"))->SetAsString(acao);
    proc->ExecSQL();
}
