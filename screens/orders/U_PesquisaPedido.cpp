/*
 * Order search window. A read-only query joins each order to its client, media, payment form, term
 * and seller names, and the grid shows the result. FormShow lists every order by delivery date.
 * The search button, Enter in the text box and a click on a grid title each rebuild the SQL
 * through BBuscaClick, filtering on the column picked in RGLocalizar and sorting by the static
 * Ordem. A title click stores that column's field name in Ordem before searching, so that sort
 * holds for later searches until the next FormShow. Editar Pedido opens the order form and moves
 * its query to the selected order.
 */
#include "screens/orders/U_PesquisaPedido.h"

#include "app/U_DMBanco.h"
#include "app/U_Dm.h"
#include "common/U_Funcoes.h"
#include "platform/data/DataSource.h"
#include "platform/data/Field.h"
#include "platform/data/Query.h"
#include "platform/data/widgets/DBGrid.h"
#include "screens/clipping/U_PesquisaLancamento.h"
#include "screens/orders/U_Pedidos.h"

#include <QEvent>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QPainter>
#include <QToolButton>
#include <QVBoxLayout>

// Shared by every instance and kept between searches, it holds the text placed after ORDER BY: a
// qualified column at first, or a bare field name after a title click.
QString TFrmPesquisaPedido::Ordem = QStringLiteral("PED.PED_DATAENTREGA");

namespace {

// The value Ordem gets back on each FormShow.
const QString kOrdemInicial = QStringLiteral("PED.PED_DATAENTREGA");

// Each search adds kJuncoes after this, then its WHERE lines and ORDER BY. The left outer joins
// keep an order whose client, media or other code has no match, with null names.
const char* const kSelect = "SELECT PED.*, CLI.CLI_NOME, MID.MID_DESCRICAO, FPG.FPG_DESCRICAO, PRA.PRA_DESCRICAO, "
                            "VEN.FUN_NOME";
const char* const kJuncoes[] = {
    "FROM TB_PEDIDO PED LEFT OUTER JOIN TB_CLIENTES CLI ON PED.CLI_CODIGO = CLI.CLI_CODIGO",
    "LEFT OUTER JOIN TB_MIDIAS MID ON PED.MID_CODIGO = MID.MID_CODIGO",
    "LEFT OUTER JOIN TB_FORMAPAGAMENTO FPG ON PED.FPG_CODIGO = FPG.FPG_CODIGO",
    "LEFT OUTER JOIN TB_PRAZOS PRA ON PED.PRA_CODIGO = PRA.PRA_CODIGO",
    "LEFT OUTER JOIN V_VENDEDORES VEN ON PED.VEN_CODIGO = VEN.VEN_CODIGO",
};

// Values follow the order of the RGLocalizar items, so ItemIndex 3 (Data de Entrega) is
// DataEntrega.
enum Criterio { Cliente, Vendedor, Midia, DataEntrega, FormaPagto };

// A magnifying glass for the picture-only search button.
QIcon iconeLupa() {
    // Drawn at run time on a 20x20 transparent pixmap: a light circle at the top left and a thick
    // round-capped handle towards the lower right.
    QPixmap px(20, 20);
    px.fill(Qt::transparent);
    QPainter p(&px);
    p.setRenderHint(QPainter::Antialiasing, true);
    p.setPen(QPen(QColor(0x30, 0x30, 0x30), 2));
    p.setBrush(QColor(0xd8, 0xe8, 0xf8));
    p.drawEllipse(QRectF(2, 2, 11, 11));
    p.setPen(QPen(QColor(0x30, 0x30, 0x30), 3, Qt::SolidLine, Qt::RoundCap));
    p.drawLine(QPointF(12, 12), QPointF(18, 18));
    return QIcon(px);
}

} // namespace

// Registered here because this unit is linked wherever the order form is:
// the entry search opens the form through it when adding items to an order.
namespace {
// Runs once at static initialisation and fills the hook that TFrmPesquisaLancamento calls. The
// lambda opens TFrmPedido with the same arguments BEditarClick uses.
const bool kPedidoRegistrado = [] {
    TFrmPesquisaLancamento::AbrirFormularioPedido() = [] { AbrirFormulario<TFrmPedido>(false, 0); };
    return true;
}();
} // namespace

TFrmPesquisaPedido::TFrmPesquisaPedido(QWidget* parent) : TFrmBase(parent) {
    (void)kPedidoRegistrado;
    setObjectName(QStringLiteral("FrmPesquisaPedido"));
    setWindowTitle(QStringLiteral("Localizar Pedidos"));
    SetTag(1107);

    Q_Busca = new dataset::Query(this);
    Q_Busca->setObjectName(QStringLiteral("Q_Busca"));
    // Without DMBanco the query gets no transaction.
    if (DMBanco)
        Q_Busca->SetTransaction(&DMBanco->Trans_Clipping);
    Q_Busca->ReadOnly = true;
    // Fields are defined after the SQL is set: delivery dates show as day/month/year and PED_VALOR
    // as currency.
    InstrucaoInicial();
    Q_Busca->DefineField(QStringLiteral("PED_DATAENTREGA"), dataset::FieldType::DateTime)->DisplayFormat =
        QStringLiteral("dd/mm/yyyy");
    Q_Busca->DefineField(QStringLiteral("PED_VALOR"), dataset::FieldType::Float)->Currency = true;
    DataSource1->SetDataSet(Q_Busca);

    // Criterion and text.
    auto* g = new QGridLayout(PFundo);
    g->setContentsMargins(8, 6, 8, 6);
    g->setHorizontalSpacing(6);
    RGLocalizar = new TRadioGroup(PFundo);
    RGLocalizar->setObjectName(QStringLiteral("RGLocalizar"));
    RGLocalizar->setTitle(QStringLiteral("Localizar por: "));
    RGLocalizar->SetItems({QStringLiteral("Cliente"), QStringLiteral("Vendedor"), QStringLiteral("Mídia"),
                           QStringLiteral("Data de Entrega"), QStringLiteral("Forma de Pagto.")},
                          5);
    // Index 0 makes Cliente the criterion until the user picks another.
    RGLocalizar->SetItemIndex(0);
    EdPesquisa = new QLineEdit(PFundo);
    EdPesquisa->setObjectName(QStringLiteral("EdPesquisa"));
    EdPesquisa->setMinimumWidth(320);
    Label1 = new QLabel(QStringLiteral("Localizar:"), PFundo);
    Label1->setObjectName(QStringLiteral("Label1"));
    Label1->setBuddy(EdPesquisa);
    BBusca = new QToolButton(PFundo);
    BBusca->setObjectName(QStringLiteral("BBusca"));
    BBusca->setIcon(iconeLupa());
    BBusca->setIconSize(QSize(20, 20));
    BBusca->setToolTip(QStringLiteral("Localizar"));
    BBusca->setFocusPolicy(Qt::NoFocus);
    g->addWidget(RGLocalizar, 0, 0, 1, 3);
    g->addWidget(Label1, 1, 0);
    g->addWidget(EdPesquisa, 1, 1);
    g->addWidget(BBusca, 1, 2);
    g->setColumnStretch(1, 1);

    // Result and actions.
    auto* v = new QVBoxLayout(PBusca);
    v->setContentsMargins(6, 6, 6, 6);
    DBGrid1 = new dataset::DBGrid(PBusca);
    DBGrid1->setObjectName(QStringLiteral("DBGrid1"));
    DBGrid1->SetDataSource(DataSource1);
    DBGrid1->SetRowSelect(true);
    DBGrid1->setEditTriggers(QAbstractItemView::NoEditTriggers);
    // Every column is read-only and left-aligned unless an alignment is passed; number and value
    // use direita.
    auto coluna = [](const char* campo, const char* titulo, int largura,
                     Qt::Alignment alinhamento = Qt::AlignLeft | Qt::AlignVCenter) {
        dataset::GridColumn c;
        c.FieldName = QLatin1String(campo);
        c.Title = QString::fromUtf8(titulo);
        c.Width = largura;
        c.Alignment = alinhamento;
        c.ReadOnly = true;
        return c;
    };
    const auto direita = Qt::AlignRight | Qt::AlignVCenter;
    DBGrid1->SetColumns({coluna("PED_NUMERO", "Nº", 50, direita), coluna("CLI_NOME", "Cliente", 180),
                         coluna("PED_DATAENTREGA", "Data Entrega", 86), coluna("PED_HORARIO", "Horário", 64),
                         coluna("PED_VALOR", "Valor", 90, direita),
                         coluna("FPG_DESCRICAO", "Forma Pagamento", 116), coluna("PRA_DESCRICAO", "Prazo", 90),
                         coluna("MID_DESCRICAO", "Mídia", 90), coluna("FUN_NOME", "Vendedor", 120),
                         coluna("PED_STATUS", "Status", 100)});
    DBGrid1->setMinimumSize(1020, 320);
    // The sort indicator moves only after the search returns. If DBGrid1TitleClick throws,
    // executar hands the error to TratarExcecao and the indicator stays on the old column.
    DBGrid1->OnTitleClick = [this](dataset::DBGrid&, int c) {
        executar(DBGrid1, [this, c] {
            DBGrid1TitleClick(c);
            DBGrid1->SetSortIndicator(c);
        });
    };
    v->addWidget(DBGrid1, 1);

    auto* botoes = new QHBoxLayout;
    auto botao = [&](const char* nome, const QString& texto) {
        auto* b = new QToolButton(PBusca);
        b->setObjectName(QLatin1String(nome));
        b->setText(texto);
        b->setToolButtonStyle(Qt::ToolButtonTextOnly);
        b->setMinimumSize(110, 28);
        b->setFocusPolicy(Qt::NoFocus);
        return b;
    };
    BEditar = botao("BEditar", QStringLiteral("Editar Pedido"));
    BSair = botao("BSair", QStringLiteral("Sair"));
    botoes->addWidget(BEditar);
    botoes->addStretch(1);
    botoes->addWidget(BSair);
    v->addLayout(botoes);

    connect(BBusca, &QToolButton::clicked, this, [this] { executar(BBusca, [this] { BBuscaClick(); }); });
    connect(BEditar, &QToolButton::clicked, this, [this] { executar(BEditar, [this] { BEditarClick(); }); });
    connect(BSair, &QToolButton::clicked, this, [this] { close(); });
    // The filter turns Enter in EdPesquisa into a search and switches KeyPreview as the box gains
    // or loses focus.
    EdPesquisa->installEventFilter(this);
}

TFrmPesquisaPedido::~TFrmPesquisaPedido() = default;

// Only std::exception is caught and passed with the sender to TratarExcecao; any other thrown type
// goes on past this method.
void TFrmPesquisaPedido::executar(QObject* remetente, const std::function<void()>& f) {
    try {
        f();
    } catch (const std::exception& e) {
        TratarExcecao(remetente, e);
    }
}

// Resets the SQL to the joins with no WHERE and a fixed delivery-date order. It closes the query
// but does not open it.
void TFrmPesquisaPedido::InstrucaoInicial() {
    Q_Busca->Close();
    Q_Busca->SQL.Clear();
    Q_Busca->SQL.Add(QLatin1String(kSelect));
    for (const char* l : kJuncoes) Q_Busca->SQL.Add(QLatin1String(l));
    Q_Busca->SQL.Add(QStringLiteral("ORDER BY PED.PED_DATAENTREGA"));
}

void TFrmPesquisaPedido::FormShow() {
    // Every order by delivery date, whatever the last search was.
    InstrucaoInicial();
    // Ordem is reset only after the base show; the SQL built just above already orders by delivery
    // date.
    TFrmBase::FormShow();
    Ordem = kOrdemInicial;
    EdPesquisa->setFocus();
}

void TFrmPesquisaPedido::BBuscaClick() {
    const int criterio = RGLocalizar->ItemIndex();
    const QString texto = EdPesquisa->text();
    // A date that cannot be read stops here, before the list is closed, so
    // it keeps its last result.
    QDate data;
    if (criterio == DataEntrega && !texto.isEmpty())
        data = dataset::StrToDate(texto).date();

    // From here on the SQL is rebuilt in full, so each search starts again from kSelect and
    // kJuncoes rather than adding to the last one.
    Q_Busca->Close();
    Q_Busca->SQL.Clear();
    Q_Busca->SQL.Add(QLatin1String(kSelect));
    for (const char* l : kJuncoes) Q_Busca->SQL.Add(QLatin1String(l));
    // Gives a WHERE that each criterion line can extend with a leading and.
    Q_Busca->SQL.Add(QStringLiteral("WHERE PED.PED_CODIGO > 0"));
    // A quote typed in the box is doubled, so it stays part of the text.
    const QString t = TextoSql(TrocarAcentos(texto));
    // For t equal to ANA and column CLI.CLI_NOME this yields and Upper(CLI.CLI_NOME) LIKE '%ANA%'.
    // An empty box gives LIKE '%%', which matches every non-null value, so rows whose joined name
    // is null drop out.
    auto like = [&t](const char* coluna) {
        return QStringLiteral("and Upper(%1) LIKE '%").arg(QLatin1String(coluna)) + t + QStringLiteral("%'");
    };
    switch (criterio) {
    case Cliente: Q_Busca->SQL.Add(like("CLI.CLI_NOME")); break;
    case Vendedor: Q_Busca->SQL.Add(like("VEN.FUN_NOME")); break;
    case Midia: Q_Busca->SQL.Add(like("MID.MID_DESCRICAO")); break;
    case DataEntrega: Q_Busca->SQL.Add(QStringLiteral("and PED.PED_DATAENTREGA = :Data")); break;
    case FormaPagto: Q_Busca->SQL.Add(like("FPG.FPG_DESCRICAO")); break;
    default: break;
    }
    Q_Busca->SQL.Add(QStringLiteral("ORDER BY ") + Ordem);
    // The parameter is set only when a date was read from a non-empty box.
    if (criterio == DataEntrega && data.isValid())
        Q_Busca->ParamByName(QStringLiteral("Data"))->SetAsDate(data);
    Q_Busca->Open();
}

// A title click outside the column list is ignored. Ordem takes the column's FieldName, for
// example CLI_NOME unqualified, and the search reruns with the current criterion and text.
void TFrmPesquisaPedido::DBGrid1TitleClick(int coluna) {
    const auto& colunas = DBGrid1->Columns();
    if (coluna < 0 || coluna >= colunas.size())
        return;
    Ordem = colunas[coluna].FieldName;
    BBuscaClick();
}

// The form opens before the lookup. With no DM or DMBanco it stays on whatever record it shows.
void TFrmPesquisaPedido::BEditarClick() {
    AbrirFormulario<TFrmPedido>(false, 0);
    if (!DM || !DMBanco)
        return;
    // Reopening Q_Pedido lets Locate find orders saved since its last open.
    DM->Q_Pedido->Close();
    DM->Q_Pedido->Open();
    // Stays 0 when the search is closed or empty, and PedidoAtual is then set to 0 too.
    int codigo = 0;
    if (Q_Busca->Active() && !Q_Busca->IsEmpty())
        codigo = Q_Busca->FieldByName(QStringLiteral("PED_CODIGO"))->AsInteger();
    DMBanco->PedidoAtual = codigo;
    DM->Q_Pedido->Locate(QStringLiteral("PED_CODIGO"), codigo);
}

bool TFrmPesquisaPedido::eventFilter(QObject* obj, QEvent* ev) {
    if (obj == EdPesquisa) {
        switch (ev->type()) {
        case QEvent::FocusIn: KeyPreview = false; break;    // EdPesquisaEnter
        case QEvent::FocusOut: KeyPreview = true; break;    // EdPesquisaExit
        case QEvent::KeyPress: {                           // EdPesquisaKeyPress
            auto* k = static_cast<QKeyEvent*>(ev);
            if (k->key() == Qt::Key_Return || k->key() == Qt::Key_Enter) {
                executar(EdPesquisa, [this] { BBuscaClick(); });
                // Returning true keeps Enter from going on to the box or the form once the search
                // has run, even when the search threw and executar reported it.
                return true;
            }
            break;
        }
        default: break;
        }
    }
    return TFrmBase::eventFilter(obj, ev);
}
