/*
 * A dialog with four report pages (clients, stations, entries, orders) whose tabs are hidden; the
 * opener chooses the page. When shown, only the current page's pick lists are opened and filled,
 * and a picked state moves its list so the city list follows. Printing or "Salvar PDF" calls
 * PrepararRelatorio, which rebuilds the page's query from the filters, runs it, checks it with
 * ProntoParaImprimir, loads the template and attaches the "Base" and company pipelines.
 * TCaixaLista is a read-only combo that keeps the chosen text itself and reports the chosen row,
 * which is why its items must match the dataset's row order.
 */
#include "screens/reports/U_Relatorios.h"

#include "app/U_DMBanco.h"
#include "common/Ambiente.h"
#include "common/Mensagens.h"
#include "common/U_Funcoes.h"
#include "platform/data/DataSource.h"
#include "platform/data/EditMask.h"
#include "platform/data/Field.h"
#include "platform/data/Query.h"
#include "platform/data/TableDataset.h"
#include "platform/data/widgets/DBControls.h"
#include "platform/report/DataSetPipeline.h"
#include "platform/report/PainterOutput.h"
#include "platform/widgets/ColorEdit.h"
#include "screens/base/U_FormBase.h"
#include "screens/reports/U_Impressao.h"

#include <QDate>
#include <QFrame>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QIcon>
#include <QLabel>
#include <QLineEdit>
#include <QShowEvent>
#include <QStyleOptionComboBox>
#include <QStylePainter>
#include <QTabBar>
#include <QTabWidget>
#include <QToolButton>
#include <QVBoxLayout>

namespace {

// The input mask for every date box that caixaData builds.
const QString kMascaraData = QStringLiteral("!99/99/0099;1;_");

// "prefixo'valor'" with the value's quotes doubled.
QString filtro(const QString& prefixo, const QString& valor) {
    // For example, prefix "And Cli_Estado = '" and value SP give "And Cli_Estado = 'SP'".
    return prefixo + TextoSql(valor) + QLatin1Char('\'');
}

// With no option selected (-1), or an index past the list, the first column is used. Index 2 over
// Cli_Nome, Cli_Cidade, Cli_Estado gives "Order by Cli_Estado". The list must not be empty.
QString ordem(const TRadioGroup* rg, const QStringList& colunas) {
    const int i = rg->ItemIndex();
    return QStringLiteral("Order by ") + colunas.value(i < 0 ? 0 : i, colunas.first());
}

// The time part of StrToDate's result is dropped.
QDate dataDoTexto(const QLineEdit* e) { return dataset::StrToDate(e->text()).date(); }

QLineEdit* caixaData(const char* nome, QWidget* pai) {
    auto* e = new QLineEdit(pai);
    e->setObjectName(QString::fromLatin1(nome));
    e->setInputMask(dataset::EditMask::parse(kMascaraData).qtInputMask());
    dataset::StartEmptyMaskAtFirstPosition(e);
    // Wide enough for "00/00/00000" in the box's font, plus 16 pixels.
    e->setFixedWidth(e->fontMetrics().horizontalAdvance(QStringLiteral("00/00/00000")) + 16);
    return e;
}

QLabel* rotulo(const QString& texto, QWidget* pai, QWidget* amigo = nullptr) {
    auto* l = new QLabel(texto, pai);
    l->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    if (amigo) l->setBuddy(amigo);
    return l;
}

TRadioGroup* grupoOrdem(const char* nome, const QStringList& itens, QWidget* pai) {
    auto* rg = new TRadioGroup(pai);
    rg->setObjectName(QString::fromLatin1(nome));
    rg->setTitle(QStringLiteral("Ordenar por: "));
    rg->SetItems(itens, 1);
    // The first ordering option starts selected, so ordem normally gets index 0.
    rg->SetItemIndex(0);
    return rg;
}

// The "Filtrar por: " group with two labelled pick boxes, one a line.
QGroupBox* grupoFiltro(const char* nome, QWidget* pai, const QString& rotulo1, QWidget* caixa1, const QString& rotulo2,
                       QWidget* caixa2) {
    auto* filtrar = new QGroupBox(QStringLiteral("Filtrar por: "), pai);
    filtrar->setObjectName(QString::fromLatin1(nome));
    auto* g = new QGridLayout(filtrar);
    // The boxes are built on the page and moved into the group here.
    caixa1->setParent(filtrar);
    caixa2->setParent(filtrar);
    g->addWidget(rotulo(rotulo1, filtrar, caixa1), 0, 0);
    g->addWidget(caixa1, 0, 1);
    g->addWidget(rotulo(rotulo2, filtrar, caixa2), 1, 0);
    g->addWidget(caixa2, 1, 1);
    g->setColumnStretch(1, 1);
    return filtrar;
}

// The "Período: " group with its two date boxes, "De:" one "a" the other.
QGroupBox* grupoPeriodo(const char* nome, QWidget* pai, QLineEdit* inicio, QLineEdit* fim) {
    auto* periodo = new QGroupBox(QStringLiteral("Período: "), pai);
    periodo->setObjectName(QString::fromLatin1(nome));
    auto* hp = new QHBoxLayout(periodo);
    inicio->setParent(periodo);
    fim->setParent(periodo);
    hp->addWidget(rotulo(QStringLiteral("De:"), periodo, inicio));
    hp->addWidget(inicio);
    hp->addWidget(rotulo(QStringLiteral("a"), periodo, fim));
    hp->addWidget(fim);
    hp->addStretch(1);
    return periodo;
}

TCaixaLista* caixaLista(const char* nome, QWidget* pai) {
    auto* c = new TCaixaLista(pai);
    c->setObjectName(QString::fromLatin1(nome));
    c->setMinimumWidth(220);
    return c;
}

} // namespace

// ---------------------------------------------------------------------------

TCaixaLista::TCaixaLista(QWidget* parent) : QComboBox(parent) {
    // Only a user activation reaches Escolher; filling and reselecting happen with signals
    // blocked.
    setEditable(false);
    setMaxVisibleItems(16);
    connect(this, &QComboBox::activated, this, [this](int i) { Escolher(i); });
}

// Reloads at once; a dataset that is not open leaves the box empty until the next Recarregar.
void TCaixaLista::SetLista(dataset::DataSet* lista, const QString& campo) {
    lista_ = lista;
    campo_ = campo;
    Recarregar();
}

void TCaixaLista::Recarregar() {
    // Signals are blocked while clearing and filling, and the earlier blocking state is restored
    // afterwards.
    const bool b = blockSignals(true);
    clear();
    if (lista_ && lista_->Active()) {
        // Everything is fetched first so BufferedCount covers all rows; item r is then row r of
        // the dataset.
        lista_->FetchAll();
        // A missing field leaves the box empty.
        if (const dataset::Field* f = lista_->FindField(campo_))
            for (int r = 0; r < lista_->BufferedCount(); ++r) addItem(lista_->ValueAt(r, f).toString());
    }
    blockSignals(b);
    // Reselects the kept choice if its text is still in the new list.
    mostrarEscolha();
}

void TCaixaLista::Escolher(int indice) {
    // Indices outside the list are ignored and nothing is emitted.
    if (indice < 0 || indice >= count()) return;
    texto_ = itemText(indice);
    mostrarEscolha();
    // The index equals the dataset row, since items were added in row order; escolherEstado relies
    // on this.
    emit escolhido(indice);
}

void TCaixaLista::mostrarEscolha() {
    const bool b = blockSignals(true);
    // An empty choice, or text absent from the list, gives index -1.
    setCurrentIndex(texto_.isEmpty() ? -1 : findText(texto_, Qt::MatchExactly | Qt::MatchCaseSensitive));
    blockSignals(b);
    update();
}

void TCaixaLista::paintEvent(QPaintEvent*) {
    QStylePainter p(this);
    p.setPen(palette().color(QPalette::Text));
    QStyleOptionComboBox opt;
    initStyleOption(&opt);
    // Paints the kept text rather than the current item, so a choice missing from a reloaded list
    // still shows.
    opt.currentText = texto_;
    opt.currentIcon = QIcon();
    p.drawComplexControl(QStyle::CC_ComboBox, opt);
    p.drawControl(QStyle::CE_ComboBoxLabel, opt);
}

// ---------------------------------------------------------------------------

TFrmRelatorios::Visualizador TFrmRelatorios::Visualizar = [](const report::Report& r, QWidget* pai) {
    // The default viewer; Imprimir calls it only when Visualizar is non-empty.
    report::preview(r, pai);
};

// The query is owned by the dialog, with one SQL line per entry.
dataset::Query* TFrmRelatorios::novaConsulta(const char* nome, const QStringList& linhas) {
    auto* q = new dataset::Query(this);
    q->setObjectName(QString::fromLatin1(nome));
    for (const QString& l : linhas) q->SQL.Add(l);
    return q;
}

TFrmRelatorios::TFrmRelatorios(QWidget* parent) : QDialog(parent) {
    // Registers the "relatorios" resource so the ":/relatorios/icons/" paths below resolve.
    Q_INIT_RESOURCE(relatorios);
    setObjectName(QStringLiteral("FrmRelatorios"));
    setWindowTitle(QStringLiteral("Relatório"));
    setProperty(kPropriedadeCentralizada, true);

    // Pick lists; a city list follows the current row of its state list.
    Q_EstadoCli = novaConsulta("Q_EstadoCli", {QStringLiteral("SELECT CLI_ESTADO FROM TB_CLIENTES"),
                                               QStringLiteral("GROUP BY CLI_ESTADO"), QStringLiteral("ORDER BY CLI_ESTADO")});
    DS_EstadoCli = new dataset::DataSource(this);
    DS_EstadoCli->setObjectName(QStringLiteral("DS_EstadoCli"));
    DS_EstadoCli->SetDataSet(Q_EstadoCli);
    Q_CidadeCli = novaConsulta("Q_CidadeCli",
                               {QStringLiteral("SELECT CLI_CIDADE FROM TB_CLIENTES"), QStringLiteral("WHERE CLI_ESTADO = :CLI_ESTADO"),
                                QStringLiteral("GROUP BY CLI_CIDADE"), QStringLiteral("ORDER BY CLI_CIDADE")});
    // :CLI_ESTADO comes from the current row of the state list.
    Q_CidadeCli->SetDataSource(DS_EstadoCli);
    Q_EstadoEmi = novaConsulta("Q_EstadoEmi", {QStringLiteral("SELECT EMI_UF FROM TB_EMISSORAS"),
                                               QStringLiteral("GROUP BY EMI_UF"), QStringLiteral("ORDER BY EMI_UF")});
    DS_EstadoEmi = new dataset::DataSource(this);
    DS_EstadoEmi->setObjectName(QStringLiteral("DS_EstadoEmi"));
    DS_EstadoEmi->SetDataSet(Q_EstadoEmi);
    Q_CidadeEmi = novaConsulta("Q_CidadeEmi",
                               {QStringLiteral("SELECT EMI_CIDADE FROM TB_EMISSORAS"), QStringLiteral("WHERE EMI_UF = :EMI_UF"),
                                QStringLiteral("GROUP BY EMI_CIDADE"), QStringLiteral("ORDER BY EMI_CIDADE")});
    // :EMI_UF comes from the current row of the station-state list.
    Q_CidadeEmi->SetDataSource(DS_EstadoEmi);
    Q_Emissoras = novaConsulta("Q_Emissoras",
                               {QStringLiteral("SELECT EMI_NOME FROM TB_EMISSORAS"), QStringLiteral("ORDER BY EMI_NOME")});
    // Shared by the employee box on the entries page and the seller box on the orders page.
    Q_Funcionarios = novaConsulta("Q_Funcionarios", {QStringLiteral("SELECT FUN_NOME FROM TB_FUNCIONARIOS"),
                                                     QStringLiteral("WHERE FUN_TIPO < 1"), QStringLiteral("ORDER BY FUN_NOME")});
    Q_Clientes = novaConsulta("Q_Clientes",
                              {QStringLiteral("Select Cli_Nome from TB_Clientes"), QStringLiteral("Order by Cli_Nome")});

    // Report queries.
    Q_RelClientes = novaConsulta("Q_RelClientes");
    Q_RelEmissoras = novaConsulta("Q_RelEmissoras");
    Q_RelLancamentos = novaConsulta("Q_RelLancamentos");
    // Ten-character text fields that carry the typed period to the template;
    // Q_RelLancamentosCalcFields fills them.
    Q_RelLancamentos->AddCalculatedField(QStringLiteral("DATA_INICIO"), dataset::FieldType::String, 10);
    Q_RelLancamentos->AddCalculatedField(QStringLiteral("DATA_FIM"), dataset::FieldType::String, 10);
    Q_RelLancamentos->OnCalcFields = [this](dataset::DataSet& ds) { Q_RelLancamentosCalcFields(ds); };
    Q_RelPedidos = novaConsulta("Q_RelPedidos");
    Q_RelPedidos->AddCalculatedField(QStringLiteral("DATAINICIO"), dataset::FieldType::String, 10);
    Q_RelPedidos->AddCalculatedField(QStringLiteral("DATAFIM"), dataset::FieldType::String, 10);
    Q_RelPedidos->OnCalcFields = [this](dataset::DataSet& ds) { Q_RelPedidosCalcFields(ds); };
    // Receives the page's query in PrepararRelatorio and is cleared in FormClose.
    DS_Relatorio = new dataset::DataSource(this);
    DS_Relatorio->setObjectName(QStringLiteral("DS_Relatorio"));

    // Built once and added to the report on every print.
    empresa_ = NovoPipelineEmpresa();

    // Pages, their tabs hidden: the opener brings one to the front.
    auto* raiz = new QVBoxLayout(this);
    raiz->setContentsMargins(6, 6, 6, 6);
    raiz->setSpacing(6);
    PageControl1 = new QTabWidget(this);
    PageControl1->setObjectName(QStringLiteral("PageControl1"));
    // With the bar hidden, only code can change the page; FormShow and PrepararRelatorio go by the
    // current page.
    PageControl1->tabBar()->hide();
    raiz->addWidget(PageControl1, 1);
    auto pagina = [this](const char* nome, const QString& titulo) {
        auto* p = new QWidget;
        p->setObjectName(QString::fromLatin1(nome));
        PageControl1->addTab(p, titulo);
        return p;
    };
    TabClientes = pagina("TabClientes", QStringLiteral("Clientes"));
    TabEmissoras = pagina("TabEmissoras", QStringLiteral("Emissoras"));
    TabLancamentos = pagina("TabLancamentos", QStringLiteral("Lançamentos"));
    TabPedidos = pagina("TabPedidos", QStringLiteral("Pedidos"));
    montarClientes();
    montarEmissoras();
    montarLancamentos();
    montarPedidos();

    // Bottom panel.
    auto* painel = new QFrame(this);
    painel->setObjectName(QStringLiteral("Panel1"));
    painel->setFrameShape(QFrame::StyledPanel);
    auto* h = new QHBoxLayout(painel);
    h->setContentsMargins(6, 4, 6, 4);
    auto botao = [painel](const char* nome, const QString& texto, const QString& icone) {
        auto* b = new QToolButton(painel);
        b->setObjectName(QString::fromLatin1(nome));
        b->setText(texto);
        b->setIcon(QIcon(icone));
        b->setIconSize(QSize(20, 20));
        b->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
        b->setAutoRaise(true);
        b->setMinimumWidth(96);
        return b;
    };
    SpeedButton1 = botao("SpeedButton1", QStringLiteral("Imprimir"), QStringLiteral(":/relatorios/icons/imprimir.svg"));
    SpeedButton3 = botao("SpeedButton3", QStringLiteral("Salvar PDF"), QStringLiteral(":/relatorios/icons/pdf.svg"));
    SpeedButton2 = botao("SpeedButton2", QStringLiteral("Fechar"), QStringLiteral(":/relatorios/icons/fechar.svg"));
    h->addStretch(1);
    h->addWidget(SpeedButton1);
    h->addWidget(SpeedButton3);
    h->addWidget(SpeedButton2);
    raiz->addWidget(painel);
    connect(SpeedButton1, &QToolButton::clicked, this, [this] { SpeedButton1Click(); });
    connect(SpeedButton3, &QToolButton::clicked, this, [this] { SpeedButton3Click(); });
    connect(SpeedButton2, &QToolButton::clicked, this, [this] { SpeedButton2Click(); });

    // A fixed size from the layout, at least 480 pixels wide.
    setFixedSize(sizeHint().expandedTo(QSize(480, 0)));
}

TFrmRelatorios::~TFrmRelatorios() {
    // The report must not keep pointers to pipelines that go with us.
    Relatorio.removePipeline(QStringLiteral("Base"));
    Relatorio.removePipeline(QStringLiteral("DBEmpresa"));
}

void TFrmRelatorios::montarClientes() {
    auto* v = new QVBoxLayout(TabClientes);
    dbEstadoCli = caixaLista("dbEstadoCli", TabClientes);
    DBCidadeCli = caixaLista("DBCidadeCli", TabClientes);
    QGroupBox* filtrar = grupoFiltro("GroupBox1", TabClientes, QStringLiteral("Estado: "), dbEstadoCli, QStringLiteral("Cidade:"), DBCidadeCli);
    RGOrdenaCli = grupoOrdem("RGOrdenaCli", {QStringLiteral("Nome"), QStringLiteral("Cidade"), QStringLiteral("Estado")},
                             TabClientes);
    EdColor = new widgets::ColorEdit(TabClientes);
    EdColor->setObjectName(QStringLiteral("EdColor"));
    EdColor->setColor(Qt::black);
    auto* linhaCor = new QHBoxLayout;
    linhaCor->addWidget(rotulo(QStringLiteral("Cor:"), TabClientes, EdColor));
    linhaCor->addWidget(EdColor);
    linhaCor->addStretch(1);
    v->addWidget(filtrar);
    v->addWidget(RGOrdenaCli);
    v->addLayout(linhaCor);
    v->addStretch(1);
    // The queries are still closed here, so the boxes stay empty until FormShow reloads them.
    dbEstadoCli->SetLista(Q_EstadoCli, QStringLiteral("CLI_ESTADO"));
    DBCidadeCli->SetLista(Q_CidadeCli, QStringLiteral("CLI_CIDADE"));
    // Only the state box drives its city box.
    connect(dbEstadoCli, &TCaixaLista::escolhido, this,
            [this](int linha) { escolherEstado(Q_EstadoCli, Q_CidadeCli, DBCidadeCli, linha); });
}

void TFrmRelatorios::montarEmissoras() {
    auto* v = new QVBoxLayout(TabEmissoras);
    dbEstadoEmi = caixaLista("dbEstadoEmi", TabEmissoras);
    dbCidadeEmi = caixaLista("dbCidadeEmi", TabEmissoras);
    QGroupBox* filtrar = grupoFiltro("GroupBox2", TabEmissoras, QStringLiteral("Estado: "), dbEstadoEmi, QStringLiteral("Cidade:"), dbCidadeEmi);
    RGOrdenaEmi = grupoOrdem("RGOrdenaEmi", {QStringLiteral("Nome"), QStringLiteral("Cidade"), QStringLiteral("Estado")},
                             TabEmissoras);
    v->addWidget(filtrar);
    v->addWidget(RGOrdenaEmi);
    v->addStretch(1);
    dbEstadoEmi->SetLista(Q_EstadoEmi, QStringLiteral("EMI_UF"));
    dbCidadeEmi->SetLista(Q_CidadeEmi, QStringLiteral("EMI_CIDADE"));
    connect(dbEstadoEmi, &TCaixaLista::escolhido, this,
            [this](int linha) { escolherEstado(Q_EstadoEmi, Q_CidadeEmi, dbCidadeEmi, linha); });
}

void TFrmRelatorios::montarLancamentos() {
    auto* v = new QVBoxLayout(TabLancamentos);
    MEDataInicio = caixaData("MEDataInicio", TabLancamentos);
    MEDataFim = caixaData("MEDataFim", TabLancamentos);
    QGroupBox* periodo = grupoPeriodo("GroupBox3", TabLancamentos, MEDataInicio, MEDataFim);
    dbEmissoras = caixaLista("dbEmissoras", TabLancamentos);
    dbFuncionarios = caixaLista("dbFuncionarios", TabLancamentos);
    QGroupBox* filtrar = grupoFiltro("GroupBox4", TabLancamentos, QStringLiteral("Emissora: "), dbEmissoras, QStringLiteral("Funcionário:"), dbFuncionarios);
    RGOrdenaLan = grupoOrdem("RGOrdenaLan", {QStringLiteral("Data"), QStringLiteral("Emissora"), QStringLiteral("Funcionário")},
                             TabLancamentos);
    v->addWidget(periodo);
    v->addWidget(filtrar);
    v->addWidget(RGOrdenaLan);
    v->addStretch(1);
    dbEmissoras->SetLista(Q_Emissoras, QStringLiteral("EMI_NOME"));
    dbFuncionarios->SetLista(Q_Funcionarios, QStringLiteral("FUN_NOME"));
}

void TFrmRelatorios::montarPedidos() {
    auto* v = new QVBoxLayout(TabPedidos);
    MEDataInicioPed = caixaData("MEDataInicioPed", TabPedidos);
    MEDataFimPed = caixaData("MEDataFimPed", TabPedidos);
    QGroupBox* periodo = grupoPeriodo("GroupBox5", TabPedidos, MEDataInicioPed, MEDataFimPed);
    auto* filtrar = new QGroupBox(QStringLiteral("Filtrar por: "), TabPedidos);
    filtrar->setObjectName(QStringLiteral("GroupBox6"));
    auto* g = new QGridLayout(filtrar);
    dbClientes = caixaLista("dbClientes", filtrar);
    dbVendedor = caixaLista("dbVendedor", filtrar);
    DBStatus = new QComboBox(filtrar);
    DBStatus->setObjectName(QStringLiteral("DBStatus"));
    DBStatus->addItems({QStringLiteral("Em Andamento"), QStringLiteral("Realizado"), QStringLiteral("Cancelado")});
    // -1 leaves no status chosen, and montarRelPedidos then adds no status filter.
    DBStatus->setCurrentIndex(-1);
    DBSituacao = new QComboBox(filtrar);
    DBSituacao->setObjectName(QStringLiteral("DBSituacao"));
    DBSituacao->addItems({QStringLiteral("Recebido"), QStringLiteral("A Receber")});
    DBSituacao->setCurrentIndex(-1);
    g->addWidget(rotulo(QStringLiteral("Cliente: "), filtrar, dbClientes), 0, 0);
    g->addWidget(dbClientes, 0, 1, 1, 3);
    g->addWidget(rotulo(QStringLiteral("Vendedor:"), filtrar, dbVendedor), 1, 0);
    g->addWidget(dbVendedor, 1, 1, 1, 3);
    g->addWidget(rotulo(QStringLiteral("Status:"), filtrar, DBStatus), 2, 0);
    g->addWidget(DBStatus, 2, 1);
    g->addWidget(rotulo(QStringLiteral("Situação:"), filtrar, DBSituacao), 2, 2);
    g->addWidget(DBSituacao, 2, 3);
    g->setColumnStretch(1, 1);
    g->setColumnStretch(3, 1);
    RadioGroup1 = grupoOrdem("RadioGroup1", {QStringLiteral("Data"), QStringLiteral("Cliente"), QStringLiteral("Vendedor")},
                             TabPedidos);
    v->addWidget(periodo);
    v->addWidget(filtrar);
    v->addWidget(RadioGroup1);
    v->addStretch(1);
    dbClientes->SetLista(Q_Clientes, QStringLiteral("CLI_NOME"));
    dbVendedor->SetLista(Q_Funcionarios, QStringLiteral("FUN_NOME"));
}

QWidget* TFrmRelatorios::PaginaAtual() const { return PageControl1->currentWidget(); }

// Widgets other than the four pages give null, and PrepararRelatorio then returns false.
dataset::Query* TFrmRelatorios::ConsultaDaPagina(QWidget* pagina) const {
    if (pagina == TabClientes) return Q_RelClientes;
    if (pagina == TabEmissoras) return Q_RelEmissoras;
    if (pagina == TabLancamentos) return Q_RelLancamentos;
    if (pagina == TabPedidos) return Q_RelPedidos;
    return nullptr;
}

// ---------------------------------------------------------------------------
// Showing and closing

void TFrmRelatorios::showEvent(QShowEvent* e) {
    QDialog::showEvent(e);
    // Show events from the window system, such as restoring, are skipped, so lists and dates are
    // reset only when the program shows the dialog.
    if (e->spontaneous()) return;
    try {
        FormShow();
    } catch (const std::exception& erro) {
        TratarExcecao(this, erro);
    }
}

// Closing, Esc and "Fechar" all end here.
void TFrmRelatorios::done(int resultado) {
    // All queries are closed before the dialog finishes.
    FormClose();
    QDialog::done(resultado);
}

void TFrmRelatorios::abrirLista(dataset::Query* q) {
    // Close then Open forces a fresh run; FetchAll loads every row for the box.
    q->Close();
    q->Open();
    q->FetchAll();
}

// Opens only the current page's lists. A state list opens before its city list, which takes its
// parameter from the state's current row. Both date boxes get today's date, making a one-day
// default period.
void TFrmRelatorios::FormShow() {
    QWidget* p = PaginaAtual();
    const QString hoje = QDate::currentDate().toString(QStringLiteral("dd/MM/yyyy"));
    if (p == TabClientes) {
        abrirLista(Q_EstadoCli);
        abrirLista(Q_CidadeCli);
        dbEstadoCli->Recarregar();
        DBCidadeCli->Recarregar();
    } else if (p == TabEmissoras) {
        abrirLista(Q_EstadoEmi);
        abrirLista(Q_CidadeEmi);
        dbEstadoEmi->Recarregar();
        dbCidadeEmi->Recarregar();
    } else if (p == TabLancamentos) {
        abrirLista(Q_Emissoras);
        abrirLista(Q_Funcionarios);
        dbEmissoras->Recarregar();
        dbFuncionarios->Recarregar();
        MEDataInicio->setText(hoje);
        MEDataFim->setText(MEDataInicio->text());
    } else if (p == TabPedidos) {
        abrirLista(Q_Clientes);
        abrirLista(Q_Funcionarios);
        dbClientes->Recarregar();
        dbVendedor->Recarregar();
        MEDataInicioPed->setText(hoje);
        MEDataFimPed->setText(MEDataInicioPed->text());
    }
}

void TFrmRelatorios::FormClose() {
    // The report data source is detached before its queries close.
    DS_Relatorio->SetDataSet(nullptr);
    for (dataset::Query* q : {Q_RelClientes, Q_RelEmissoras, Q_RelLancamentos, Q_RelPedidos, Q_CidadeCli, Q_EstadoCli,
                              Q_CidadeEmi, Q_EstadoEmi, Q_Emissoras, Q_Funcionarios, Q_Clientes})
        q->Close();
}

// A picked state becomes the current row of its list; the city list
// follows it.
void TFrmRelatorios::escolherEstado(dataset::Query* estados, dataset::Query* cidades, TCaixaLista* caixaCidades,
                                    int linha) {
    try {
        // With the state list closed there is no row to move to.
        if (!estados->Active()) return;
        // Valid because box item n is dataset row n.
        estados->MoveToRow(linha);
        // The city list now has its rows for the new state, and the box is refilled from them.
        if (cidades->Active()) cidades->FetchAll();
        caixaCidades->Recarregar();
    } catch (const std::exception& e) {
        // When called from the signal, errors are reported against the state box.
        TratarExcecao(sender() ? sender() : this, e);
    }
}

// ---------------------------------------------------------------------------
// Statements

void TFrmRelatorios::montarRelClientes() {
    dataset::StringList& s = Q_RelClientes->SQL;
    // "Cli_Codigo > 0" gives a WHERE, so every optional filter can start with "And". Lines are
    // appended to SQL that PrepararRelatorio has just cleared.
    s.Add(QStringLiteral("Select Cli_Nome, Cli_Cidade, Cli_Estado, Cli_Fone from Tb_Clientes Where Cli_Codigo > 0"));
    if (!dbEstadoCli->Texto().isEmpty()) s.Add(filtro(QStringLiteral("And Cli_Estado = '"), dbEstadoCli->Texto()));
    if (!DBCidadeCli->Texto().isEmpty()) s.Add(filtro(QStringLiteral("And Cli_Cidade = '"), DBCidadeCli->Texto()));
    s.Add(ordem(RGOrdenaCli, {QStringLiteral("Cli_Nome"), QStringLiteral("Cli_Cidade"), QStringLiteral("Cli_Estado")}));
}

void TFrmRelatorios::montarRelEmissoras() {
    dataset::StringList& s = Q_RelEmissoras->SQL;
    // Same scheme as the client statement, on TB_Emissoras.
    s.Add(QStringLiteral("Select Emi_Nome, Emi_Cidade, Emi_UF, Emi_Fone from Tb_Emissoras Where Emi_Codigo > 0"));
    if (!dbEstadoEmi->Texto().isEmpty()) s.Add(filtro(QStringLiteral("And Emi_UF = '"), dbEstadoEmi->Texto()));
    if (!dbCidadeEmi->Texto().isEmpty()) s.Add(filtro(QStringLiteral("And Emi_Cidade = '"), dbCidadeEmi->Texto()));
    s.Add(ordem(RGOrdenaEmi, {QStringLiteral("Emi_Nome"), QStringLiteral("Emi_Cidade"), QStringLiteral("Emi_UF")}));
}

void TFrmRelatorios::montarRelLancamentos() {
    dataset::StringList& s = Q_RelLancamentos->SQL;
    s.Add(QStringLiteral("Select Lan.Lan_Data, Lan.Lan_Hora, Lan.Lan_Assunto, Lan.Lan_Tempo, Lan.Lan_CodLancamento, "
                         "Emi.Emi_Nome, Prg.Prg_Nome, Fun.Fun_Nome"));
    s.Add(QStringLiteral("From TB_Lancamento Lan, TB_Emissoras Emi, TB_Programas Prg, TB_Funcionarios Fun"));
    s.Add(QStringLiteral("Where Lan.Emi_Codigo = Emi.Emi_Codigo and Lan.Prg_Codigo = Prg.Prg_Codigo and "
                         "Lan.Fun_Codigo = Fun.Fun_Codigo"));
    // The dates are bound as parameters at the end of this method, after the SQL naming them is
    // complete.
    s.Add(QStringLiteral("And Lan.Lan_Data Between :DataInicial and :DataFinal"));
    if (!dbEmissoras->Texto().isEmpty()) s.Add(filtro(QStringLiteral("And Emi.Emi_Nome = '"), dbEmissoras->Texto()));
    if (!dbFuncionarios->Texto().isEmpty())
        s.Add(filtro(QStringLiteral("And Fun.Fun_Nome = '"), dbFuncionarios->Texto()));
    s.Add(ordem(RGOrdenaLan, {QStringLiteral("Lan.Lan_Data"), QStringLiteral("Emi.Emi_Nome"), QStringLiteral("Fun.Fun_Nome")}));
    // Each box's text goes through dataDoTexto.
    Q_RelLancamentos->ParamByName(QStringLiteral("DataInicial"))->SetAsDate(dataDoTexto(MEDataInicio));
    Q_RelLancamentos->ParamByName(QStringLiteral("DataFinal"))->SetAsDate(dataDoTexto(MEDataFim));
}

void TFrmRelatorios::montarRelPedidos() {
    dataset::StringList& s = Q_RelPedidos->SQL;
    s.Add(QStringLiteral("Select Ped.Ped_Numero, Ped.Ped_Status, Ped.Ped_Valor, Ped.Ped_DataEntrega, Ped.Ped_Horario, "
                         "Ped.Ped_Pago, Cli.Cli_Nome, Ven.Fun_Nome, Mid.Mid_Descricao, FPG.FPG_Descricao, "
                         "Pra.Pra_Descricao"));
    s.Add(QStringLiteral("From TB_Pedido Ped"));
    s.Add(QStringLiteral("left outer join TB_Clientes Cli on Ped.Cli_Codigo = Cli.Cli_Codigo"));
    // Outer joins keep orders whose client, seller, media, payment form or term is missing, with
    // those columns null.
    s.Add(QStringLiteral("left outer join V_Vendedores Ven on Ped.Ven_Codigo = Ven.Ven_Codigo"));
    s.Add(QStringLiteral("left outer join TB_Midias Mid on Ped.Mid_Codigo = Mid.Mid_Codigo"));
    s.Add(QStringLiteral("left outer join TB_FormaPagamento FPG on Ped.FPG_Codigo = FPG.FPG_Codigo"));
    s.Add(QStringLiteral("left outer join TB_Prazos Pra on Ped.Pra_Codigo = Pra.Pra_Codigo"));
    s.Add(QStringLiteral("Where Ped.Ped_DataEntrega Between :DataInicial and :DataFinal"));
    if (!dbClientes->Texto().isEmpty()) s.Add(filtro(QStringLiteral("And Cli.Cli_Nome = '"), dbClientes->Texto()));
    if (!dbVendedor->Texto().isEmpty()) s.Add(filtro(QStringLiteral("And Ven.Fun_Nome = '"), dbVendedor->Texto()));
    // The chosen status text is compared as stored, for example Ped_Status = 'Cancelado'.
    if (DBStatus->currentIndex() >= 0)
        s.Add(filtro(QStringLiteral("And Ped.Ped_Status = '"), DBStatus->currentText()));
    if (DBSituacao->currentIndex() >= 0 && DBSituacao->currentText() == QLatin1String("Recebido"))
        s.Add(QStringLiteral("And Ped.Ped_Pago = 1"));
    else
        s.Add(QStringLiteral("And (Ped.Ped_Pago <> 1 or Ped.Ped_pago is null)"));
    s.Add(ordem(RadioGroup1, {QStringLiteral("Ped.Ped_DataEntrega"), QStringLiteral("Cli.Cli_Nome"),
                              QStringLiteral("Ven.Fun_Nome")}));
    Q_RelPedidos->ParamByName(QStringLiteral("DataInicial"))->SetAsDate(dataDoTexto(MEDataInicioPed));
    Q_RelPedidos->ParamByName(QStringLiteral("DataFinal"))->SetAsDate(dataDoTexto(MEDataFimPed));
}

void TFrmRelatorios::Q_RelLancamentosCalcFields(dataset::DataSet& ds) {
    // Copies the typed text into every row, as shown in the box.
    ds.FieldByName(QStringLiteral("DATA_INICIO"))->SetAsString(MEDataInicio->text());
    ds.FieldByName(QStringLiteral("DATA_FIM"))->SetAsString(MEDataFim->text());
}

void TFrmRelatorios::Q_RelPedidosCalcFields(dataset::DataSet& ds) {
    ds.FieldByName(QStringLiteral("DATAINICIO"))->SetAsString(MEDataInicioPed->text());
    ds.FieldByName(QStringLiteral("DATAFIM"))->SetAsString(MEDataFimPed->text());
}

// ---------------------------------------------------------------------------
// Printing

bool TFrmRelatorios::PrepararRelatorio() {
    QWidget* pagina = PaginaAtual();
    dataset::Query* q = ConsultaDaPagina(pagina);
    if (!q) return false;
    // Closed and cleared first, because the montar methods append to SQL.
    q->Close();
    q->SQL.Clear();
    QString modelo;
    if (pagina == TabClientes) {
        montarRelClientes();
        modelo = QStringLiteral("RP_Clientes.rtm");
    } else if (pagina == TabEmissoras) {
        montarRelEmissoras();
        modelo = QStringLiteral("RP_Emissoras.rtm");
    } else if (pagina == TabLancamentos) {
        montarRelLancamentos();
        modelo = QStringLiteral("RP_Lancamentos.rtm");
    } else {
        montarRelPedidos();
        modelo = QStringLiteral("RP_Pedidos.rtm");
    }
    // Opened before ProntoParaImprimir, which needs the rows to tell whether the report is empty.
    q->Open();
    const QString arquivo = CaminhoNaPasta(QStringLiteral("Relatorios/") + modelo);
    if (!ProntoParaImprimir(*q, arquivo))
        return false;
    DS_Relatorio->SetDataSet(q);
    CarregarModelo(Relatorio, arquivo, EdColor->color());
    Relatorio.removePipeline(QStringLiteral("Base"));  // before the old one goes
    // Assigning base_ deletes the previous pipeline, already removed from the report on the line
    // above.
    base_ = std::make_unique<report::DataSetPipeline>(QStringLiteral("Base"), q);
    Relatorio.addPipeline(base_.get());
    Relatorio.addPipeline(empresa_.get());
    return true;
}

void TFrmRelatorios::Imprimir() {
    // Nothing is shown when preparation fails or no viewer is set.
    if (PrepararRelatorio() && Visualizar) Visualizar(Relatorio, this);
}

void TFrmRelatorios::GerarPdf() {
    if (PrepararRelatorio())
        SalvarPdf(this, Relatorio, PageControl1->tabText(PageControl1->indexOf(PaginaAtual())) + QStringLiteral(".pdf"));
}

void TFrmRelatorios::executar(QObject* botao, void (TFrmRelatorios::*acao)()) {
    try {
        (this->*acao)();
    } catch (const std::exception& e) {
        TratarExcecao(botao, e);
    }
}

void TFrmRelatorios::SpeedButton1Click() { executar(SpeedButton1, &TFrmRelatorios::Imprimir); }

void TFrmRelatorios::SpeedButton3Click() { executar(SpeedButton3, &TFrmRelatorios::GerarPdf); }

// Closing ends in done, which runs FormClose.
void TFrmRelatorios::SpeedButton2Click() { close(); }
