/*
 * Builds the entry search window. The boxes and option groups become conditions of a Firebird
 * select over entries joined to their station, program and employee, and the grid shows the rows
 * with a mark column drawn as checkboxes. Pesquisar rewrites the statement on each search, records
 * every condition and asks busca::escolherAcesso for an access path. That path reads the active
 * indexes, counts how many entries each condition leaves (capped at LimiteOrdenar + 1), and
 * returns a PLAN that either walks the current order's index or starts from the rarest condition
 * and sorts. The buttons act on the current row or on the marked rows. One window at a time is
 * kept through the global FrmPesquisaLancamento.
 */
#include "screens/clipping/U_PesquisaLancamento.h"

#include "app/U_DMBanco.h"
#include "app/U_Dm.h"
#include "common/Mensagens.h"
#include "common/U_Funcoes.h"
#include "platform/core/Exception.h"
#include "platform/data/DataSource.h"
#include "platform/data/Field.h"
#include "platform/data/Query.h"
#include "platform/data/widgets/DBControls.h"
#include "platform/data/widgets/DBGrid.h"
#include "platform/media/Player.h"
#include "screens/base/U_BaseChild.h"
#include "screens/clipping/U_ExportarTrechos.h"
#include "screens/clipping/U_Informe.h"
#include "screens/clipping/U_Lancamentos.h"
#include "screens/clipping/U_Play.h"
#include "db/IndicePalavras.h"
#include "platform/firebird/Statement.h"
#include "platform/firebird/Transaction.h"

#include <QButtonGroup>
#include <QCloseEvent>
#include <QGridLayout>
#include <QHash>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QPainter>
#include <QPushButton>
#include <QRadioButton>
#include <QScrollBar>
#include <QSet>
#include <QVBoxLayout>

// The open search window. AbrirPesquisaLancamento reuses it, and FormClose and the destructor set
// it back to null only while it points to that form.
TFrmPesquisaLancamento* FrmPesquisaLancamento = nullptr;
// Largest row count that escolherAcesso will still start from a condition and sort. contar stops
// counting one row past it, so 20001 means "too many".
int TFrmPesquisaLancamento::LimiteOrdenar = 20000;

namespace {

// Order set by FormShow. escolherAcesso recognises this exact text, upper-cased, as the date
// order.
const QString kOrdemInicial = QStringLiteral("LAN.LAN_DATA, LAN.LAN_HORA, LAN.LAN_TEMPO");

// A 16x16 checkbox pixmap for the mark column. It is a grey square with a white fill, plus a tick
// that is antialiased only when marcada is set.
QPixmap caixa(bool marcada) {
    QPixmap px(16, 16);
    px.fill(Qt::transparent);
    QPainter p(&px);
    p.setRenderHint(QPainter::Antialiasing, false);
    p.setPen(QColor(0x40, 0x40, 0x40));
    p.setBrush(Qt::white);
    p.drawRect(1, 1, 13, 13);
    if (marcada) {
        p.setRenderHint(QPainter::Antialiasing, true);
        QPen pena(Qt::black, 2);
        p.setPen(pena);
        p.drawPolyline(QPolygonF({QPointF(4, 8), QPointF(7, 11), QPointF(12, 4)}));
    }
    return px;
}

} // namespace


// How the server reaches the rows of a built search. The statement's
// conditions stay as they are; a search either walks the entries in the
// order shown (joining the small tables by key, so the first rows come at
// once when many entries match) or, when a condition leaves few entries,
// starts from those entries and sorts them.
namespace busca {

// Which box a condition came from. escolherAcesso chooses the count query and the plan by it.
enum Campo { Assunto, Emissora, Programa, Funcionario, Data, Codigo };

struct Condicao {
    Campo campo;
    QString linha;   // the statement's line
    QString padrao;  // the typed text after TrocarAcentos
};
using Condicoes = QList<Condicao>;

// What Pesquisar adds to the statement. When every member is empty no hint is added, and the
// server plans the same conditions on its own.
struct Acesso {
    QString tabelaDerivada;  // a further table of the from list
    QStringList condicoes;   // conditions that join it
    QString plano;
};

namespace {

// Active ascending indexes of the search's tables: by name, and the first
// single-column one of each table.column.
struct Indices {
    // Every active ascending index name of the five tables, used to test for named indexes such as
    // IDX_LANCAMENTO_ORDEM.
    QSet<QString> nomes;
    // Key "TABLE.COLUMN", value the first one-column index on that column.
    QHash<QString, QString> porColuna;
    bool palavras = false;  // the word index is complete and kept
};

// The query keeps only active indexes of type 0 (ascending) and only their first segment. Rows
// come ordered by segment count and then name, so one-column indexes are met first.
Indices lerIndices(fb::Transaction& tra) {
    Indices r;
    fb::Statement st(tra, QStringLiteral(
                              "select trim(i.RDB$INDEX_NAME), trim(i.RDB$RELATION_NAME), trim(s.RDB$FIELD_NAME), "
                              "i.RDB$SEGMENT_COUNT from RDB$INDICES i join RDB$INDEX_SEGMENTS s on "
                              "s.RDB$INDEX_NAME = i.RDB$INDEX_NAME and s.RDB$FIELD_POSITION = 0 "
                              "where i.RDB$RELATION_NAME in ('TB_LANCAMENTO', 'TB_EMISSORAS', 'TB_PROGRAMAS', "
                              "'TB_FUNCIONARIOS', 'TB_PALAVRA_LANCAMENTO') and coalesce(i.RDB$INDEX_INACTIVE, 0) = 0 "
                              "and coalesce(i.RDB$INDEX_TYPE, 0) = 0 order by i.RDB$SEGMENT_COUNT, i.RDB$INDEX_NAME"));
    st.open();
    while (st.fetch()) {
        const QString nome = st.value(0).toString();
        r.nomes.insert(nome);
        const QString chave = st.value(1).toString() + QLatin1Char('.') + st.value(2).toString();
        // A column with two one-column indexes keeps the one with the alphabetically first name,
        // because contains() refuses the later one.
        if (st.value(3).toInt() == 1 && !r.porColuna.contains(chave))
            r.porColuna.insert(chave, nome);
    }
    st.close();
    fb::Statement g(tra, QStringLiteral(
                             "select count(*) from RDB$TRIGGERS where RDB$TRIGGER_NAME = 'TG_LANCAMENTO_PALAVRAS' and "
                             "coalesce(RDB$TRIGGER_INACTIVE, 0) = 0 and exists (select 1 from RDB$GENERATORS where "
                             "RDB$GENERATOR_NAME = 'GEN_PALAVRA_CARGA')"));
    g.open();
    // The word index counts only when the trigger TG_LANCAMENTO_PALAVRAS is active and the
    // generator GEN_PALAVRA_CARGA exists.
    const bool gatilho = g.fetch() && g.value(0).toInt() > 0;
    g.close();
    if (gatilho && r.nomes.contains(QStringLiteral("IDX_PALAVRA_LANCAMENTO"))) {
        // gen_id with step 0 reads the generator without moving it. The words count as complete
        // once the load counter reaches db::kCargaPalavrasCompleta.
        fb::Statement m(tra, QStringLiteral("select gen_id(GEN_PALAVRA_CARGA, 0) from RDB$DATABASE"));
        m.open();
        r.palavras = m.fetch() && m.value(0).toLongLong() >= db::kCargaPalavrasCompleta;
        m.close();
    }
    return r;
}

// How many rows sql counts, up to TFrmPesquisaLancamento::LimiteOrdenar + 1.
int contar(fb::Transaction& tra, const QString& sql, const QDate& data = QDate()) {
    // sql must start at its "from". It is wrapped as "select first N 1 as X sql", so the server
    // stops after N = LimiteOrdenar + 1 rows. With the default that is 20001.
    fb::Statement st(tra, QStringLiteral("select count(*) from (select first %1 1 as X %2)")
                              .arg(TFrmPesquisaLancamento::LimiteOrdenar + 1)
                              .arg(sql));
    // Only the date count carries :Data. An invalid date binds null, and then no row can match.
    if (st.hasParam(QStringLiteral("Data")))
        st.setParam(QStringLiteral("Data"), data.isValid() ? QVariant(data.startOfDay()) : QVariant());
    st.open();
    const int n = st.fetch() ? st.value(0).toInt() : 0;
    st.close();
    return n;
}

// The condition without its leading "and ".
QString semAnd(const QString& linha) { return linha.mid(4); }

} // namespace

// Returns an empty Acesso when any of the four primary key indexes is missing. Otherwise it
// returns the walk when a date condition meets the date order. Failing that, it returns the sort
// plan of the condition with the smallest count under the limit, then the walk, then empty.
Acesso escolherAcesso(fb::Transaction& tra, const Condicoes& condicoes, const QString& ordem, const QDate& data) {
    const Indices ix = lerIndices(tra);
    auto indice = [&](const char* tabelaColuna) { return ix.porColuna.value(QLatin1String(tabelaColuna)); };
    const QString pkLan = indice("TB_LANCAMENTO.LAN_CODIGO"), pkEmi = indice("TB_EMISSORAS.EMI_CODIGO"),
                  pkPrg = indice("TB_PROGRAMAS.PRG_CODIGO"), pkFun = indice("TB_FUNCIONARIOS.FUN_CODIGO"),
                  fkEmi = indice("TB_LANCAMENTO.EMI_CODIGO"), fkPrg = indice("TB_LANCAMENTO.PRG_CODIGO"),
                  fkFun = indice("TB_LANCAMENTO.FUN_CODIGO");
    // Every plan names the key indexes of all four tables, so without them nothing can be written.
    if (pkLan.isEmpty() || pkEmi.isEmpty() || pkPrg.isEmpty() || pkFun.isEmpty())
        return {};
    auto porChave = [](const QString& apelido, const QString& idx) {
        return QStringLiteral("%1 INDEX (%2)").arg(apelido, idx);
    };
    // The small tables joined by key to an entry stream.
    auto juntarPequenas = [&](const QString& lan) {
        // For example, "LAN ORDER IDX_LANCAMENTO_ORDEM" gives "JOIN (LAN ORDER
        // IDX_LANCAMENTO_ORDEM, EMI INDEX (pk), PRG INDEX (pk), FUN INDEX (pk))", with pk being
        // each table's key index.
        return QStringLiteral("JOIN (%1, %2, %3, %4)")
            .arg(lan, porChave(QStringLiteral("EMI"), pkEmi), porChave(QStringLiteral("PRG"), pkPrg),
                 porChave(QStringLiteral("FUN"), pkFun));
    };

    // The walk for the current order, when its index is there.
    const QString o = ordem.trimmed().toUpper();
    // Ordem is kOrdemInicial or the FieldName of a clicked grid column. Columns not listed here,
    // such as LAN_CHECKED, leave the walk empty.
    QString caminhada;
    bool ordemDeData = false;
    if (o == QLatin1String("LAN.LAN_DATA, LAN.LAN_HORA, LAN.LAN_TEMPO") || o == QLatin1String("LAN_DATA") ||
        o == QLatin1String("LAN.LAN_DATA")) {
        // Set even when IDX_LANCAMENTO_ORDEM is missing. The shortcut below therefore also checks
        // that a walk exists.
        ordemDeData = true;
        if (ix.nomes.contains(QStringLiteral("IDX_LANCAMENTO_ORDEM")))
            caminhada = juntarPequenas(QStringLiteral("LAN ORDER IDX_LANCAMENTO_ORDEM"));
    } else if (o == QLatin1String("LAN_HORA") || o == QLatin1String("LAN_TEMPO") ||
               o == QLatin1String("LAN_CODLANCAMENTO")) {
        // The Cod. Fita column (LAN_CODLANCAMENTO) walks IDX_LANCAMENTO_CODFITA.
        const QString idx = o == QLatin1String("LAN_HORA")    ? QStringLiteral("IDX_LANCAMENTO_HORA")
                            : o == QLatin1String("LAN_TEMPO") ? QStringLiteral("IDX_LANCAMENTO_TEMPO")
                                                              : QStringLiteral("IDX_LANCAMENTO_CODFITA");
        if (ix.nomes.contains(idx))
            caminhada = juntarPequenas(QStringLiteral("LAN ORDER ") + idx);
    } else if (o == QLatin1String("EMI_NOME") && ix.nomes.contains(QStringLiteral("IDX_EMISSORAS_NOME")) &&
               !fkEmi.isEmpty()) {
        // A name order starts from the small table's name index and reaches the entries through
        // the entry's foreign-key index, so rows arrive already in name order.
        caminhada = QStringLiteral("JOIN (EMI ORDER IDX_EMISSORAS_NOME, LAN INDEX (%1), PRG INDEX (%2), FUN INDEX (%3))")
                        .arg(fkEmi, pkPrg, pkFun);
    } else if (o == QLatin1String("PRG_NOME") && ix.nomes.contains(QStringLiteral("IDX_PROGRAMAS_NOME")) &&
               !fkPrg.isEmpty()) {
        caminhada = QStringLiteral("JOIN (PRG ORDER IDX_PROGRAMAS_NOME, LAN INDEX (%1), EMI INDEX (%2), FUN INDEX (%3))")
                        .arg(fkPrg, pkEmi, pkFun);
    } else if (o == QLatin1String("FUN_NOME") && ix.nomes.contains(QStringLiteral("IDX_FUNCIONARIOS_NOME")) &&
               !fkFun.isEmpty()) {
        caminhada = QStringLiteral("JOIN (FUN ORDER IDX_FUNCIONARIOS_NOME, LAN INDEX (%1), EMI INDEX (%2), PRG INDEX (%3))")
                        .arg(fkFun, pkEmi, pkPrg);
    }

    // A date condition bounds the walk of the date order: nothing is faster.
    bool temData = false;
    for (const Condicao& c : condicoes)
        temData = temData || c.campo == Data;
    if (temData && ordemDeData && !caminhada.isEmpty())
        return {{}, {}, QStringLiteral("PLAN ") + caminhada};

    // Each condition that can start the search, with the entries it leaves.
    Acesso melhor;
    // Only a count strictly smaller than the best so far wins. Among equal counts the earlier
    // condition stays, and any count of LimiteOrdenar + 1 never wins.
    int menor = TFrmPesquisaLancamento::LimiteOrdenar + 1;
    for (const Condicao& c : condicoes) {
        Acesso a;
        // A condition that cannot be counted (no foreign-key index, no word index) keeps this
        // value and so never wins.
        int n = TFrmPesquisaLancamento::LimiteOrdenar + 1;
        switch (c.campo) {
        case Assunto:
        case Codigo: {
            // Without a complete word index, subject and code conditions cannot start the search.
            if (!ix.palavras)
                break;
            // Each piece of the text lies inside a word of every entry found;
            // a piece whose words are all rare gives those entries from
            // their links (no word at all: no entry). A common word says
            // the piece matches many entries.
            const int minimo = c.campo == Codigo ? db::kMinimoCodigo : db::kMinimoPalavra;
            // Every piece is tried. The smallest link count among the pieces that are not common
            // is kept, together with its derived table of candidate entries.
            for (const QString& trecho : db::trechosIndexaveis(c.padrao, minimo)) {
                const QString vocabulario =
                    QStringLiteral("from TB_Palavra Pal where Pal.Pal_Texto like '%%1%'").arg(trecho);
                fb::Statement v(tra, QStringLiteral("select count(*), max(Pal.Pal_Comum) ") + vocabulario);
                v.open();
                const bool temPalavra = v.fetch() && v.value(0).toInt() > 0;
                // max(Pal_Comum) is non-zero when any matching word is marked common, and then the
                // piece is skipped.
                const bool comum = temPalavra && v.value(1).toInt() != 0;
                v.close();
                if (comum)
                    continue;
                const QString ligacoes =
                    QStringLiteral("from TB_Palavra Pal join TB_Palavra_Lancamento Lp on Lp.Pal_Codigo = "
                                   "Pal.Pal_Codigo where Pal.Pal_Texto like '%%1%' "
                                   "PLAN JOIN (PAL NATURAL, LP INDEX (IDX_PALAVRA_LANCAMENTO))")
                        .arg(trecho);
                // A piece with no word in the vocabulary gives 0 without a second query. No entry
                // can contain it, and the loop stops there.
                const int m = temPalavra ? contar(tra, ligacoes) : 0;
                if (m < n) {
                    n = m;
                    // Distinct entry codes as a derived table named Cand, joined by the condition
                    // below. a.plano stays empty, so the server plans the rest itself.
                    a.tabelaDerivada =
                        QStringLiteral(", (select distinct Lp.Lan_Codigo ") + ligacoes + QStringLiteral(") Cand");
                    a.condicoes = QStringList{QStringLiteral("and Lan.Lan_Codigo = Cand.Lan_Codigo")};
                }
                if (n == 0)
                    break;
            }
            break;
        }
        case Emissora:
            if (fkEmi.isEmpty())
                break;
            // semAnd drops the leading "and " of the statement line so it can follow "where". The
            // count walks stations naturally and reaches entries by the foreign key, which is the
            // same route as the sort plan set below.
            n = contar(tra, QStringLiteral("from TB_Emissoras Emi join TB_Lancamento Lan on Lan.Emi_Codigo = "
                                           "Emi.Emi_Codigo where ") + semAnd(c.linha) +
                                QStringLiteral(" PLAN JOIN (EMI NATURAL, LAN INDEX (%1))").arg(fkEmi));
            a.plano = QStringLiteral("PLAN SORT (JOIN (EMI NATURAL, LAN INDEX (%1), PRG INDEX (%2), FUN INDEX (%3)))")
                          .arg(fkEmi, pkPrg, pkFun);
            break;
        case Programa:
            if (fkPrg.isEmpty())
                break;
            n = contar(tra, QStringLiteral("from TB_Programas Prg join TB_Lancamento Lan on Lan.Prg_Codigo = "
                                           "Prg.Prg_Codigo where ") + semAnd(c.linha) +
                                QStringLiteral(" PLAN JOIN (PRG NATURAL, LAN INDEX (%1))").arg(fkPrg));
            a.plano = QStringLiteral("PLAN SORT (JOIN (PRG NATURAL, LAN INDEX (%1), EMI INDEX (%2), FUN INDEX (%3)))")
                          .arg(fkPrg, pkEmi, pkFun);
            break;
        case Funcionario:
            if (fkFun.isEmpty())
                break;
            n = contar(tra, QStringLiteral("from TB_Funcionarios Fun join TB_Lancamento Lan on Lan.Fun_Codigo = "
                                           "Fun.Fun_Codigo where ") + semAnd(c.linha) +
                                QStringLiteral(" PLAN JOIN (FUN NATURAL, LAN INDEX (%1))").arg(fkFun));
            a.plano = QStringLiteral("PLAN SORT (JOIN (FUN NATURAL, LAN INDEX (%1), EMI INDEX (%2), PRG INDEX (%3)))")
                          .arg(fkFun, pkEmi, pkPrg);
            break;
        case Data:
            if (!ix.nomes.contains(QStringLiteral("IDX_LANCAMENTO_ORDEM")))
                break;
            // The date condition is counted here only when the walk shortcut above did not apply,
            // for instance under a name order. Entries are read by IDX_LANCAMENTO_ORDEM and then
            // sorted.
            n = contar(tra, QStringLiteral("from TB_Lancamento Lan where Lan.Lan_Data = :Data"), data);
            a.plano = QStringLiteral("PLAN SORT (") + juntarPequenas(QStringLiteral("LAN INDEX (IDX_LANCAMENTO_ORDEM)")) +
                      QLatin1Char(')');
            break;
        }
        if (n < menor) {
            menor = n;
            melhor = a;
        }
    }
    // For example, with the limit at 20000, a station count of 150 beats a subject piece at 20001,
    // so the station's SORT plan is used.
    if (menor <= TFrmPesquisaLancamento::LimiteOrdenar)
        return melhor;
    // When every condition leaves too many entries, walking the order's index brings the first
    // rows without a sort. With no walk either, the server decides.
    if (!caminhada.isEmpty())
        return {{}, {}, QStringLiteral("PLAN ") + caminhada};
    return {};
}

} // namespace busca

// ---------------------------------------------------------------------------

TGrupoOpcoes::TGrupoOpcoes(const QString& titulo, const QStringList& itens, QWidget* parent)
    : QGroupBox(titulo, parent), grupo_(new QButtonGroup(this)) {
    // Buttons fill two columns, column by column, in linhas = (n + 1) / 2 rows. Six items give 3
    // rows (0–2 left, 3–5 right); four give 2. With no items the loop never divides.
    auto* g = new QGridLayout(this);
    g->setContentsMargins(8, 4, 8, 4);
    g->setVerticalSpacing(2);
    const int linhas = (int(itens.size()) + 1) / 2;
    for (int i = 0; i < itens.size(); ++i) {
        auto* b = new QRadioButton(itens[i], this);
        b->setObjectName(QStringLiteral("%1_%2").arg(objectName()).arg(i));
        // A button's id is its position in itens, so ItemIndex and SetItemIndex use list
        // positions.
        grupo_->addButton(b, i);
        botoes_ << b;
        g->addWidget(b, i % linhas, i / linhas);
    }
    // With the first option checked, ItemIndex is never -1 for a non-empty group.
    if (!botoes_.isEmpty())
        botoes_.first()->setChecked(true);
    // idClicked fires only on a user click, not on setChecked, so SetItemIndex does not start a
    // search.
    connect(grupo_, &QButtonGroup::idClicked, this, &TGrupoOpcoes::clicado);
}

int TGrupoOpcoes::ItemIndex() const { return grupo_->checkedId(); }

// An index without a button changes nothing.
void TGrupoOpcoes::SetItemIndex(int indice) {
    if (QAbstractButton* b = grupo_->button(indice))
        b->setChecked(true);
}

QString TGrupoOpcoes::ItemTexto() const {
    QAbstractButton* b = grupo_->checkedButton();
    return b ? b->text() : QString();
}

// Out of range gives nullptr.
QRadioButton* TGrupoOpcoes::Botao(int indice) const { return botoes_.value(indice); }

// ---------------------------------------------------------------------------

TFrmPesquisaLancamento::TFrmPesquisaLancamento(QWidget* parent) : TFrmBase(parent) {
    setObjectName(QStringLiteral("FrmPesquisaLancamento"));
    setWindowTitle(QStringLiteral("Localizar Lançamentos"));
    // Tag() is what BExportarClick passes to VerificarDireito.
    SetTag(1102);
    setProperty(kPropriedadeCentralizada, true);
    FrmPesquisaLancamento = this;

    ImagemVazia = caixa(false);
    ImagemMarcada = caixa(true);

    Q_Busca = new dataset::Query(this);
    Q_Busca->setObjectName(QStringLiteral("Q_Busca"));
    // Marks and subject edits stay in the loaded rows: nothing is written.
    Q_Busca->CachedUpdates = true;
    // The statement used before the first search. Pesquisar clears it and writes its own, which
    // has no FIRST limit.
    Q_Busca->SQL.Add(QStringLiteral("SELECT FIRST(50) Lan.*, EMI.EMI_NOME, EMI.EMI_PATH, PRG.PRG_NOME, FUN.FUN_NOME "));
    Q_Busca->SQL.Add(QString());
    Q_Busca->SQL.Add(QStringLiteral("FROM TB_LANCAMENTO LAN, TB_EMISSORAS EMI, TB_PROGRAMAS PRG, TB_FUNCIONARIOS FUN"));
    Q_Busca->SQL.Add(QString());
    Q_Busca->SQL.Add(QStringLiteral("WHERE LAN.EMI_CODIGO = EMI.EMI_CODIGO AND LAN.PRG_CODIGO = PRG.PRG_CODIGO AND "
                                    "LAN.FUN_CODIGO = FUN.FUN_CODIGO"));
    Q_Busca->SQL.Add(QString());
    Q_Busca->SQL.Add(QStringLiteral("ORDER BY LAN.LAN_DATA DESC, LAN.LAN_HORA DESC, LAN.LAN_TEMPO DESC"));
    Q_Busca->DefineField(QStringLiteral("LAN_DATA"), dataset::FieldType::DateTime)->DisplayFormat =
        QStringLiteral("dd/mm/yyyy");
    DataSource1->SetDataSet(Q_Busca);
    // Typing in the subject memo puts the row into edit without an explicit Edit.
    DataSource1->AutoEdit = true;

    // Search boxes and choices.
    auto* g = new QGridLayout(PFundo);
    g->setContentsMargins(8, 6, 8, 6);
    g->setHorizontalSpacing(6);
    EdPesquisa = new QLineEdit(PFundo);
    EdPesquisa->setObjectName(QStringLiteral("EdPesquisa"));
    BBusca = new QPushButton(QStringLiteral("Buscar"), PFundo);
    BBusca->setObjectName(QStringLiteral("BBusca"));
    edFiltro = new QLineEdit(PFundo);
    edFiltro->setObjectName(QStringLiteral("edFiltro"));
    BitBtn1 = new QPushButton(QStringLiteral("Filtrar"), PFundo);
    BitBtn1->setObjectName(QStringLiteral("BitBtn1"));
    // These buttons take no focus, so the caret stays in the box; Enter there is handled by
    // eventFilter.
    for (QPushButton* b : {BBusca, BitBtn1}) {
        b->setAutoDefault(false);
        b->setFocusPolicy(Qt::NoFocus);
    }
    Label1 = new QLabel(QStringLiteral("Localizar:"), PFundo);
    Label1->setObjectName(QStringLiteral("Label1"));
    Label1->setBuddy(EdPesquisa);
    Label2 = new QLabel(QStringLiteral("Filtrar:"), PFundo);
    Label2->setObjectName(QStringLiteral("Label2"));
    Label2->setBuddy(edFiltro);
    for (QLabel* l : {Label1, Label2})
        l->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    EdPesquisa->setMinimumWidth(300);
    edFiltro->setMinimumWidth(300);

    RGLocalizar = new TGrupoOpcoes(QStringLiteral("Localizar por: "),
                                   {QStringLiteral("Assunto"), QStringLiteral("Emissora"), QStringLiteral("Programa"),
                                    QStringLiteral("Funcionário"), QStringLiteral("Data"), QStringLiteral("Cod. Fita")},
                                   PFundo);
    RGLocalizar->setObjectName(QStringLiteral("RGLocalizar"));
    RGFiltrar = new TGrupoOpcoes(QStringLiteral(" Filtrar por: "),
                                 {QStringLiteral("Emissora"), QStringLiteral("Programa"), QStringLiteral("Funcionário"),
                                  QStringLiteral("Data")},
                                 PFundo);
    RGFiltrar->setObjectName(QStringLiteral("RGFiltrar"));

    g->addWidget(Label1, 0, 0);
    g->addWidget(EdPesquisa, 0, 1);
    g->addWidget(BBusca, 0, 2);
    g->addWidget(Label2, 1, 0);
    g->addWidget(edFiltro, 1, 1);
    g->addWidget(BitBtn1, 1, 2);
    g->addWidget(RGLocalizar, 0, 3, 2, 1);
    g->addWidget(RGFiltrar, 0, 4, 2, 1);
    g->setColumnStretch(1, 1);

    // Result, subject and actions.
    auto* v = new QVBoxLayout(PBusca);
    v->setContentsMargins(6, 6, 6, 6);
    DBGrid1 = new dataset::DBGrid(PBusca);
    DBGrid1->setObjectName(QStringLiteral("DBGrid1"));
    DBGrid1->SetRowSelect(true);
    DBGrid1->SetDataSource(DataSource1);
    const auto centro = Qt::AlignHCenter | Qt::AlignVCenter;
    const auto esquerda = Qt::AlignLeft | Qt::AlignVCenter;
    // Dates, times and codes get the width of their text; the station,
    // program and employee names share the rest of the grid's width.
    const QFontMetrics fm = DBGrid1->fontMetrics();
    const QFontMetrics fmTitulo = DBGrid1->horizontalHeader()->fontMetrics();
    auto largura = [&](const QString& modelo, const QString& titulo) {
        // A column fits the wider of its sample text and its title plus 12, plus 16 of margin. For
        // example, the Data column fits "00/00/0000" or "Data", whichever is wider.
        return std::max(fm.horizontalAdvance(modelo), fmTitulo.horizontalAdvance(titulo) + 12) + 16;
    };
    const int larguraNome = fm.horizontalAdvance(QString(28, QLatin1Char('N'))) + 16;
    // Positions matter: esticarNomes stretches columns 3, 4 and 7 (station, program, employee),
    // DBGrid1DrawColumnCell draws column 0, and title clicks map a position to FieldName.
    DBGrid1->SetColumns({
        {QStringLiteral("LAN_CHECKED"), QStringLiteral(" "), centro, centro, false, 36, true},
        {QStringLiteral("LAN_DATA"), QStringLiteral("Data"), esquerda, esquerda, false,
         largura(QStringLiteral("00/00/0000"), QStringLiteral("Data")), true},
        {QStringLiteral("LAN_HORA"), QStringLiteral("Horário"), esquerda, esquerda, false,
         largura(QStringLiteral("00:00:00"), QStringLiteral("Horário")), true},
        {QStringLiteral("EMI_NOME"), QStringLiteral("Emissora"), esquerda, esquerda, false, larguraNome, true},
        {QStringLiteral("PRG_NOME"), QStringLiteral("Programa"), esquerda, esquerda, false, larguraNome, true},
        {QStringLiteral("LAN_CODLANCAMENTO"), QStringLiteral("Cod. Fita"), esquerda, esquerda, false,
         largura(QString(15, QLatin1Char('x')), QStringLiteral("Cod. Fita")), true},
        {QStringLiteral("LAN_TEMPO"), QStringLiteral("Tempo"), esquerda, esquerda, false,
         largura(QStringLiteral("00:00:00"), QStringLiteral("Tempo")), true},
        {QStringLiteral("FUN_NOME"), QStringLiteral("Funcionário"), esquerda, esquerda, false, larguraNome, true},
    });
    auto esticarNomes = [this] {
        QHeaderView* h = DBGrid1->horizontalHeader();
        // The header may have fewer sections than columns before the model is filled, hence the
        // count check.
        for (int coluna : {3, 4, 7})
            if (coluna < h->count())
                h->setSectionResizeMode(coluna, QHeaderView::Stretch);
    };
    esticarNomes();
    // A new result resets the header's sections.
    connect(DBGrid1->model(), &QAbstractItemModel::modelReset, this, esticarNomes);
    // The minimum width is every column's width plus the frame and the vertical scroll bar, so the
    // grid's minimum fits every column at once.
    int larguraGrade = 2 * DBGrid1->frameWidth() + DBGrid1->verticalScrollBar()->sizeHint().width();
    for (const auto& c : DBGrid1->Columns())
        larguraGrade += c.Width;
    DBGrid1->DefaultDrawing = true;  // the mark column is drawn over
    DBGrid1->setMinimumSize(larguraGrade, 300);
    DBGrid1->OnDrawColumnCell = [this](QPainter& p, const QRect& r, int coluna, dataset::Field*, bool sel) {
        DBGrid1DrawColumnCell(p, r, coluna, sel);
    };
    DBGrid1->OnCellClick = [this](dataset::DBGrid&, int coluna) {
        executar(DBGrid1, [this, coluna] { DBGrid1CellClick(coluna); });
    };
    DBGrid1->OnTitleClick = [this](dataset::DBGrid&, int coluna) {
        executar(DBGrid1, [this, coluna] {
            DBGrid1TitleClick(coluna);
            // The indicator moves only after the search succeeded. If Pesquisar throws, executar
            // catches it before this line.
            DBGrid1->SetSortIndicator(coluna);
        });
    };
    v->addWidget(DBGrid1, 1);

    DBMemo1 = new dataset::DBMemo(PBusca);
    DBMemo1->setObjectName(QStringLiteral("DBMemo1"));
    DBMemo1->SetDataSource(DataSource1);
    DBMemo1->SetDataField(QStringLiteral("LAN_ASSUNTO"));
    DBMemo1->setTabChangesFocus(true);
    DBMemo1->setFixedHeight(80);
    v->addWidget(DBMemo1);

    auto* botoes = new QHBoxLayout;
    auto botao = [this, botoes](const char* nome, const QString& texto) {
        auto* b = new QPushButton(texto, PBusca);
        b->setObjectName(QLatin1String(nome));
        b->setAutoDefault(false);
        b->setMinimumHeight(28);
        botoes->addWidget(b);
        return b;
    };
    BEditar = botao("BEditar", QStringLiteral("Editar"));
    BGerar = botao("BGerar", QStringLiteral("Adicionar / Gerar Pedido"));
    BInforme = botao("BInforme", QStringLiteral("Adicionar / Gerar Informe"));
    BExportar = botao("BExportar", QStringLiteral("Exportar Trechos"));
    BPlay = botao("BPlay", QStringLiteral("Reproduzir Arquivo"));
    botoes->addStretch(1);
    BSair = botao("BSair", QStringLiteral("Sair"));
    v->addLayout(botoes);
    // Enabled only when a pedido opener was stored in AbrirFormularioPedido before this form was
    // built. It is not rechecked later.
    BGerar->setEnabled(bool(AbrirFormularioPedido()));
    BGerar->setToolTip(QStringLiteral("Gera um pedido com os lançamentos marcados"));
    BInforme->setToolTip(QStringLiteral("Gera o informe do cliente com os lançamentos marcados"));
    BExportar->setToolTip(QStringLiteral("Grava numa pasta o trecho da gravação de cada lançamento marcado"));
    // Enabled while some row is marked.
    BExportar->setEnabled(false);
    // Recomputed on every data or state change of the source, including each mark toggle.
    auto haMarcas = [this] { BExportar->setEnabled(HaMarcados(*Q_Busca)); };
    connect(DataSource1, &dataset::DataSource::dataChanged, this, haMarcas);
    connect(DataSource1, &dataset::DataSource::stateChanged, this, haMarcas);

    auto pesquisar = [this](QObject* quem) { executar(quem, [this] { Pesquisar(); }); };
    connect(BBusca, &QPushButton::clicked, this, [this, pesquisar] { pesquisar(BBusca); });
    connect(BitBtn1, &QPushButton::clicked, this, [this, pesquisar] { pesquisar(BitBtn1); });
    // Choosing another option reruns the search at once with the current texts.
    connect(RGLocalizar, &TGrupoOpcoes::clicado, this, [this, pesquisar] { pesquisar(RGLocalizar); });
    connect(RGFiltrar, &TGrupoOpcoes::clicado, this, [this, pesquisar] { pesquisar(RGFiltrar); });
    connect(BEditar, &QPushButton::clicked, this, [this] { executar(BEditar, [this] { BEditarClick(); }); });
    connect(BPlay, &QPushButton::clicked, this, [this] { executar(BPlay, [this] { BPlayClick(); }); });
    connect(BGerar, &QPushButton::clicked, this, [this] { executar(BGerar, [this] { BGerarClick(); }); });
    connect(BInforme, &QPushButton::clicked, this, [this] { executar(BInforme, [this] { BInformeClick(); }); });
    connect(BExportar, &QPushButton::clicked, this, [this] { executar(BExportar, [this] { BExportarClick(); }); });
    connect(BSair, &QPushButton::clicked, this, [this] { close(); });

    // eventFilter turns Enter into a search and switches KeyPreview while these boxes have focus.
    EdPesquisa->installEventFilter(this);
    edFiltro->installEventFilter(this);

    QWidget::setTabOrder(EdPesquisa, edFiltro);
    QWidget::setTabOrder(edFiltro, RGLocalizar->Botao(0));
}

TFrmPesquisaLancamento::~TFrmPesquisaLancamento() {
    if (FrmPesquisaLancamento == this)
        FrmPesquisaLancamento = nullptr;
}

// Only std::exception reaches TratarExcecao with the object that started the action; anything else
// propagates.
void TFrmPesquisaLancamento::executar(QObject* remetente, const std::function<void()>& f) {
    try {
        f();
    } catch (const std::exception& e) {
        TratarExcecao(remetente, e);
    }
}

void TFrmPesquisaLancamento::FormShow() {
    TFrmBase::FormShow();
    // Each showing goes back to the date order, but runs no search.
    Ordem = kOrdemInicial;
    EdPesquisa->setFocus();
}

void TFrmPesquisaLancamento::FormClose(QCloseEvent* e) {
    TFrmBase::FormClose(e);
    // The global is cleared only when the close was accepted. With WA_DeleteOnClose, the
    // destructor clears it too.
    if (e->isAccepted() && FrmPesquisaLancamento == this)
        FrmPesquisaLancamento = nullptr;
}

void TFrmPesquisaLancamento::Pesquisar() {
    // Statement lines: 0 select, 1 from, 2 where with the joins. Then come the conditions, the
    // access condition, the plan and finally the order.
    Q_Busca->Close();
    Q_Busca->SQL.Clear();
    Q_Busca->SQL.Add(QStringLiteral("Select Lan.*, Emi.Emi_Nome, Emi.Emi_Path, Prg.Prg_Nome, Fun.Fun_Nome"));
    Q_Busca->SQL.Add(QStringLiteral("from TB_Lancamento Lan, TB_Emissoras Emi, TB_Programas Prg, TB_Funcionarios Fun"));
    Q_Busca->SQL.Add(QStringLiteral("Where Lan.Emi_Codigo = Emi.Emi_Codigo and Lan.Prg_Codigo = Prg.Prg_Codigo and "
                                    "Lan.Fun_Codigo = Fun.Fun_Codigo"));

    auto like = [](const char* prefixo, const QString& texto) {
        // A quote typed in the box is doubled: it stays part of the text.
        return QLatin1String(prefixo) + TextoSql(TrocarAcentos(texto)) + QStringLiteral("%'");
    };
    const QString dataLinha = QStringLiteral("and Lan.Lan_Data = :Data");
    const QString t = EdPesquisa->text();
    busca::Condicoes condicoes;
    // Adds the line to the statement and records it for escolherAcesso, with the typed text after
    // TrocarAcentos as the word pattern.
    auto condicao = [&](busca::Campo campo, const QString& linha, const QString& texto) {
        Q_Busca->SQL.Add(linha);
        condicoes.append({campo, linha, TrocarAcentos(texto)});
    };
    switch (RGLocalizar->ItemIndex()) {
    case 0: condicao(busca::Assunto, like("and Upper(Lan.Lan_Assunto) LIKE '%", t), t); break;
    case 1: condicao(busca::Emissora, like("and Upper(Emi.Emi_Nome) LIKE '%", t), t); break;
    case 2: condicao(busca::Programa, like("and Upper(Prg.Prg_Nome) LIKE '%", t), t); break;
    case 3: condicao(busca::Funcionario, like("and Upper(Fun.Fun_Nome) LIKE '%", t), t); break;
    case 4: condicao(busca::Data, dataLinha, t); break;
    case 5: condicao(busca::Codigo, like("and Upper(Lan.Lan_CodLancamento) LIKE '%", t), t); break;
    default: break;
    }
    const QString f = edFiltro->text();
    // The filter adds a condition only when its box has text.
    if (!f.isEmpty()) {
        switch (RGFiltrar->ItemIndex()) {
        case 0: condicao(busca::Emissora, like("and Upper(Emi.Emi_Nome) LIKE '%", f), f); break;
        case 1: condicao(busca::Programa, like("and Upper(Prg.Prg_Nome) LIKE '%", f), f); break;
        case 2: condicao(busca::Funcionario, like("and Upper(Fun.Fun_Nome) LIKE '%", f), f); break;
        case 3: condicao(busca::Data, dataLinha, f); break;
        default: break;
        }
    }

    QDate data;
    bool temData = false;
    // The search date and the filter date both use :Data. When both boxes are dates, the filter's
    // date is bound to both lines.
    if (RGLocalizar->ItemIndex() == 4 && !t.isEmpty()) {
        // A text that is not a date throws here and reaches TratarExcecao through executar.
        data = dataset::StrToDate(t).date();
        temData = true;
    }
    if (RGFiltrar->ItemIndex() == 3 && !f.isEmpty()) {
        data = dataset::StrToDate(f).date();
        temData = true;
    }
    // The conditions above are the search; the access path only decides
    // how the server reaches the same rows.
    const busca::Acesso acesso =
        busca::escolherAcesso(*Q_Busca->Transaction(), condicoes, Ordem, temData ? data : QDate());
    if (!acesso.tabelaDerivada.isEmpty())
        Q_Busca->SQL.Insert(2, acesso.tabelaDerivada);
    for (const QString& linha : acesso.condicoes)
        Q_Busca->SQL.Add(linha);
    if (!acesso.plano.isEmpty())
        Q_Busca->SQL.Add(acesso.plano);
    Q_Busca->SQL.Add(QStringLiteral("Order by ") + Ordem);

    // The parameter is bound only when a date box has text.
    if (temData)
        Q_Busca->ParamByName(QStringLiteral("Data"))->SetAsDate(data);
    Q_Busca->Open();
}

void TFrmPesquisaLancamento::DBGrid1DrawColumnCell(QPainter& p, const QRect& r, int coluna, bool selecionada) {
    if (coluna != 0)
        return;
    // The background follows the selection, the empty box is always drawn, and the tick goes over
    // it when LAN_CHECKED is not "0".
    p.fillRect(r, selecionada ? palette().highlight() : palette().base());
    const QPoint onde(r.left() + 10, r.top() + 1);
    p.drawPixmap(onde, ImagemVazia);
    dataset::Field* marca = Q_Busca->FindField(QStringLiteral("LAN_CHECKED"));
    if (marca && marca->AsString() != QLatin1String("0"))
        p.drawPixmap(onde, ImagemMarcada);
}

void TFrmPesquisaLancamento::DBGrid1CellClick(int coluna) {
    if (coluna != 0 || !Q_Busca->Active() || Q_Busca->IsEmpty())
        return;
    dataset::Field* marca = Q_Busca->FieldByName(QStringLiteral("LAN_CHECKED"));
    if (!Q_Busca->IsEditing())
        Q_Busca->Edit();
    // "0" becomes "1", and any other value becomes "0". Post goes into the cached rows only, since
    // CachedUpdates is on.
    marca->SetAsString(marca->AsString() == QLatin1String("0") ? QStringLiteral("1") : QStringLiteral("0"));
    Q_Busca->Post();
}

void TFrmPesquisaLancamento::DBGrid1TitleClick(int coluna) {
    const auto& colunas = DBGrid1->Columns();
    if (coluna < 0 || coluna >= colunas.size())
        return;
    // The clicked column's field becomes the order, and the search runs again with the same boxes.
    Ordem = colunas[coluna].FieldName;
    Pesquisar();
}

void TFrmPesquisaLancamento::BEditarClick() {
    // codigo stays 0 when there is no row to open.
    int codigo = 0;
    if (Q_Busca->Active() && !Q_Busca->IsEmpty())
        codigo = Q_Busca->FieldByName(QStringLiteral("LAN_CODIGO"))->AsInteger();
    // The register reopens the shared entry dataset: an entry being typed
    // in an open register is saved or dropped first, or "Editar" stops here.
    if (DM)
        DM->Q_Lancamento->Close();
    auto* tela = new TFrmLancamentos(nullptr);
    ChamadaExterna = 1;
    tela->LancamentoAbrir = codigo;
    // The register is deleted only if it still exists, both on the normal path and when
    // ExibirModal throws, after which the exception continues.
    QPointer<TFrmLancamentos> guarda(tela);
    try {
        ExibirModal(tela);
    } catch (...) {
        delete guarda.data();
        throw;
    }
    delete guarda.data();
}

std::function<void()>& TFrmPesquisaLancamento::AbrirFormularioPedido() {
    // A single slot for the whole program. An empty function leaves BGerar disabled.
    static std::function<void()> abrir;
    return abrir;
}

void TFrmPesquisaLancamento::BGerarClick() { AdicionarAoPedido(*this); }

void TFrmPesquisaLancamento::BInformeClick() { AdicionarAoInforme(*this); }

void TFrmPesquisaLancamento::BExportarClick() {
    // A subject being typed goes into the row first (in memory, as marks do).
    Q_Busca->CheckBrowseMode();
    // The export stops quietly when the user lacks DIR_RELATORIO for this form's tag.
    if (!VerificarDireito(Tag(), QStringLiteral("DIR_RELATORIO")))
        return;
    ExportarMarcados(this, *Q_Busca);
}

void TFrmPesquisaLancamento::BPlayClick() {
    // The same lookup finds the recordings of "Exportar Trechos".
    const TReproducao::Resultado r = Reproducao.Localizar(DadosGravacao(*Q_Busca));
    if (r != TReproducao::Resultado::Encontrado) {
        msg::Informar(TReproducao::Mensagem(r));
        return;
    }
    const QString caminho = Reproducao.CaminhoEscolhido();
    // Set up before the player form is opened, so the connection exists when that form's player is
    // created.
    TFrmPlay::AoCriarProximo([this, caminho](TFrmPlay& play) {
        media::Player* wmp = play.WMP;
        // The connection lives with the play window. Each Open state asks PosicaoAoAbrir, whose
        // first call after Localizar gives the pending seek.
        connect(wmp, &media::Player::openStateChanged, &play, [this, wmp](int estado) {
            if (estado == media::Open)
                wmp->setCurrentPosition(Reproducao.PosicaoAoAbrir());
        });
        // The URL is set after connecting, so the first Open report is not missed.
        wmp->setUrl(caminho);
    });
    AbrirFormulario<TFrmPlay>(true, 0);
}

bool TFrmPesquisaLancamento::eventFilter(QObject* obj, QEvent* ev) {
    if (obj == EdPesquisa || obj == edFiltro) {
        switch (ev->type()) {
        // Form-level key handling is off while a search box has focus and back on when it leaves.
        case QEvent::FocusIn: KeyPreview = false; break;
        case QEvent::FocusOut: KeyPreview = true; break;
        case QEvent::KeyPress: {
            auto* k = static_cast<QKeyEvent*>(ev);
            if (k->key() == Qt::Key_Return || k->key() == Qt::Key_Enter) {
                // Enter searches and is consumed, so it goes no further. Other keys continue to
                // TFrmBase.
                executar(obj, [this] { Pesquisar(); });
                return true;
            }
            break;
        }
        default: break;
        }
    }
    return TFrmBase::eventFilter(obj, ev);
}

TFrmPesquisaLancamento* AbrirPesquisaLancamento() {
    // Each opening starts with no current order (PedidoAtual = 0), even when the window already
    // exists.
    if (DMBanco)
        DMBanco->PedidoAtual = 0;
    // Created once, deleted on close. Later calls show, restore, raise and activate the same
    // window.
    if (!FrmPesquisaLancamento) {
        auto* w = new TFrmPesquisaLancamento(nullptr);
        w->setAttribute(Qt::WA_DeleteOnClose);
        w->show();
        return w;
    }
    FrmPesquisaLancamento->show();
    if (FrmPesquisaLancamento->isMinimized())
        FrmPesquisaLancamento->showNormal();
    FrmPesquisaLancamento->raise();
    FrmPesquisaLancamento->activateWindow();
    return FrmPesquisaLancamento;
}
