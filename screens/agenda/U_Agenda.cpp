/*
 * Builds the address-book form. A record panel of data-bound edits and drop-down lists is laid out
 * in two blocks, and a search panel holds a text box, a choice of column and a grid, all on
 * DataSource1 over the agenda query. Typing in the search box or changing the column reopens the
 * query through ReabrirPesquisa, and both controls are disabled while a record is being edited.
 * The form filters key presses on its drop-down lists so that Delete or Backspace can empty their
 * fields.
 */
#include "screens/agenda/U_Agenda.h"

#include "app/U_Dm.h"
#include "platform/data/Field.h"
#include "platform/data/Query.h"
#include "platform/data/widgets/DBControls.h"
#include "platform/data/widgets/DBGrid.h"

#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QVBoxLayout>
#include <iterator>
#include <utility>

namespace {

// Column searched by each item of "Localizar por: ".
const QStringList kColunasBusca = {"Age_Nome", "Age_Cidade", "Age_Telefone", "Age_Celular"};

} // namespace

TFrmAgenda::TFrmAgenda(QWidget* parent) : TFrmBaseFilha(parent) {
    setObjectName(QStringLiteral("FrmAgenda"));
    setWindowTitle(QStringLiteral("Agenda"));
    SetTag(1103);
    // agenda() is null when DM is, which leaves the source without a dataset.
    DataSource1->SetDataSet(agenda());

    // A character count of 0 leaves the edit's width to the layout.
    auto edit = [this](const char* nome, const char* campo, int caracteres,
                       dataset::CharCase caixa = dataset::CharCase::Normal) {
        dataset::DBEdit* e = CampoTexto(PFundo, nome, campo, 0, caixa);
        if (caracteres > 0)
            LarguraEmCaracteres(e, caracteres);
        return e;
    };
    // Each drop-down list gets the form as its event filter, which is how eventFilter sees its key
    // presses.
    auto lista = [this](QWidget* pai, const char* nome, const char* campo, const QStringList& itens) {
        dataset::DBComboBox* c = CampoLista(pai, nome, campo, itens, 0);
        c->setMaxVisibleItems(12);
        c->installEventFilter(this);
        LarguraEmCaracteres(c, 5);
        return c;
    };
    using dataset::CharCase;

    // Record panel.
    auto* g = new QGridLayout(PFundo);
    g->setContentsMargins(8, 8, 8, 8);
    DBNome = edit("DBNome", "AGE_NOME", 0);
    DBEdit2 = edit("DBEdit2", "AGE_ENDERECO", 0);
    DBEdit3 = edit("DBEdit3", "AGE_BAIRRO", 22);
    DBEdit4 = edit("DBEdit4", "AGE_CIDADE", 30);
    DBComboBox1 = lista(PFundo, "DBComboBox1", "AGE_UF", SiglasEstados());
    DBEdit5 = edit("DBEdit5", "AGE_CEP", 11);
    DBEdit9 = edit("DBEdit9", "AGE_TELEFONE", 20);
    DBEdit6 = edit("DBEdit6", "AGE_FAX", 20);
    DBEdit14 = edit("DBEdit14", "AGE_CELULAR", 20);
    DBEdit13 = edit("DBEdit13", "AGE_EMAIL", 0, CharCase::Lower);
    DBEdit1 = edit("DBEdit1", "AGE_WEB", 0, CharCase::Lower);
    DBEdit7 = edit("DBEdit7", "AGE_MSN", 0, CharCase::Lower);
    DBEdit8 = edit("DBEdit8", "AGE_SKYPE", 0, CharCase::Lower);

    GBAniversario = new QGroupBox(QStringLiteral("Aniversário"), PFundo);
    GBAniversario->setObjectName(QStringLiteral("GBAniversario"));
    auto* ga = new QHBoxLayout(GBAniversario);
    ga->setContentsMargins(8, 2, 8, 4);
    DBComboBox3 = lista(GBAniversario, "DBComboBox3", "AGE_DIAANIVERSARIO", ListaDeNumeros(1, 31));
    DBComboBox4 = lista(GBAniversario, "DBComboBox4", "AGE_MESANIVERSARIO", ListaDeNumeros(1, 12));
    for (auto [rotulo, caixa] : {std::pair{"Dia:", DBComboBox3}, std::pair{"Mês:", DBComboBox4}}) {
        auto* l = new QLabel(QString::fromUtf8(rotulo), GBAniversario);
        l->setBuddy(caixa);
        ga->addWidget(l);
        ga->addWidget(caixa);
    }
    ga->addStretch(1);

    // Two blocks side by side: address and phones on the left, internet
    // names and the birthday on the right; the observation below both.
    AdicionarCampo(g, 0, 0, QStringLiteral("Nome:"), DBNome, 3);
    AdicionarCampo(g, 1, 0, QStringLiteral("Endereço:"), DBEdit2, 3);
    AdicionarCampo(g, 2, 0, QStringLiteral("Bairro:"), DBEdit3);
    AdicionarCampo(g, 2, 2, QStringLiteral("CEP:"), DBEdit5);
    AdicionarCampo(g, 3, 0, QStringLiteral("Cidade:"), DBEdit4);
    AdicionarCampo(g, 3, 2, QStringLiteral("UF:"), DBComboBox1);
    AdicionarCampo(g, 4, 0, QStringLiteral("Fone:"), DBEdit9);
    AdicionarCampo(g, 4, 2, QStringLiteral("Fax: "), DBEdit6);
    AdicionarCampo(g, 5, 0, QStringLiteral("Celular:"), DBEdit14);
    AdicionarCampo(g, 0, 5, QStringLiteral("E-Mail:"), DBEdit13);
    AdicionarCampo(g, 1, 5, QStringLiteral("Site:"), DBEdit1);
    AdicionarCampo(g, 2, 5, QStringLiteral("MSN:"), DBEdit7);
    AdicionarCampo(g, 3, 5, QStringLiteral("Skype:"), DBEdit8);
    g->addWidget(GBAniversario, 4, 6, 2, 1, Qt::AlignLeft | Qt::AlignTop);
    // Room for a whole name or address in capitals (wider than the average
    // character) and for 45 lower-case letters on the right.
    const int media = DBNome->fontMetrics().averageCharWidth();
    for (dataset::DBEdit* e : {DBNome, DBEdit2})
        e->setMinimumWidth(media * 60 + 16);
    for (dataset::DBEdit* e : {DBEdit13, DBEdit1, DBEdit7, DBEdit8})
        e->setMinimumWidth(media * 48 + 16);
    g->setColumnMinimumWidth(4, 12);

    DBMemo1 = new dataset::DBMemo(PFundo);
    DBMemo1->setObjectName(QStringLiteral("DBMemo1"));
    DBMemo1->SetDataSource(DataSource1);
    DBMemo1->SetDataField(QStringLiteral("AGE_OBS"));
    DBMemo1->setFixedHeight(52);
    // Tab moves on, as from every other box.
    DBMemo1->setTabChangesFocus(true);
    PerguntarGravarAoSair(DBMemo1);
    auto* rotuloObs = new QLabel(QStringLiteral("Observação:"), PFundo);
    rotuloObs->setAlignment(Qt::AlignRight | Qt::AlignTop);
    rotuloObs->setBuddy(DBMemo1);
    g->addWidget(rotuloObs, 6, 0);
    // The memo spans columns 1 to 6 of its row, and column 6 takes any spare width.
    g->addWidget(DBMemo1, 6, 1, 1, 6);
    g->setColumnStretch(6, 1);

    // Search panel.
    auto* lb = new QVBoxLayout(PBusca);
    lb->setContentsMargins(8, 4, 8, 8);
    auto* linha = new QHBoxLayout;
    auto* rotuloPesquisa = new QLabel(QStringLiteral("Pesquisa:"), PBusca);
    EdPesquisa = new TEditMaiusculas(PBusca);
    EdPesquisa->setObjectName(QStringLiteral("EdPesquisa"));
    rotuloPesquisa->setBuddy(EdPesquisa);
    linha->addWidget(rotuloPesquisa);
    linha->addWidget(EdPesquisa, 1);

    RGLocalizar = new TRadioGroup(PBusca);
    RGLocalizar->setObjectName(QStringLiteral("RGLocalizar"));
    RGLocalizar->setTitle(QStringLiteral("Localizar por: "));
    RGLocalizar->SetItems({QStringLiteral("Nome"), QStringLiteral("Cidade"), QStringLiteral("Fone"),
                           QStringLiteral("Celular")},
                          4);
    RGLocalizar->SetItemIndex(0);
    // Changing the column reruns the search with the current text.
    RGLocalizar->OnClick = [this](TRadioGroup&) { EdPesquisaChange(); };
    // The choice of column beside the search box.
    linha->addSpacing(12);
    linha->addWidget(RGLocalizar);
    lb->addLayout(linha);

    DBGrid1 = new dataset::DBGrid(PBusca);
    DBGrid1->setObjectName(QStringLiteral("DBGrid1"));
    DBGrid1->SetDataSource(DataSource1);
    {
        dataset::GridColumn nome;
        nome.FieldName = QStringLiteral("AGE_NOME");
        nome.Title = QStringLiteral("Nome");
        nome.Width = 520;
        dataset::GridColumn fone;
        fone.FieldName = QStringLiteral("AGE_TELEFONE");
        fone.Title = QStringLiteral("Fone");
        fone.Width = 135;
        // celular is copied from fone, so it keeps the 135 width.
        dataset::GridColumn celular = fone;
        celular.FieldName = QStringLiteral("AGE_CELULAR");
        celular.Title = QStringLiteral("Celular");
        DBGrid1->SetColumns({nome, fone, celular});
    }
    DBGrid1->SetRowSelect(true);
    DBGrid1->setFocusPolicy(Qt::ClickFocus);  // not a Tab stop
    DBGrid1->setFixedHeight(200);
    lb->addWidget(DBGrid1, 1);

    connect(EdPesquisa, &QLineEdit::textChanged, this, [this] { EdPesquisaChange(); });

    // Tab order follows the two blocks, then the birthday lists, the memo and the search box. The
    // grid is left out because it takes focus only by click.
    QWidget* ordem[] = {DBNome,   DBEdit2,  DBEdit3,  DBEdit5,  DBEdit4,     DBComboBox1, DBEdit9, DBEdit6,
                        DBEdit14, DBEdit13, DBEdit1,  DBEdit7,  DBEdit8,     DBComboBox3, DBComboBox4,
                        DBMemo1,  EdPesquisa};
    for (size_t i = 1; i < std::size(ordem); ++i)
        setTabOrder(ordem[i - 1], ordem[i]);
}

TFrmAgenda::~TFrmAgenda() = default;

dataset::Query* TFrmAgenda::agenda() const { return DM ? DM->Q_Agenda : nullptr; }

void TFrmAgenda::FormShow() {
    TFrmBaseFilha::FormShow();
    // The search box gets focus each time the form is shown.
    EdPesquisa->setFocus();
}

void TFrmAgenda::EdPesquisaChange() {
    dataset::Query* q = agenda();
    if (!q)
        return;
    // The item index picks the column from kColunasBusca. With no DM there is no query and nothing
    // is searched.
    ReabrirPesquisa(*q, QStringLiteral("Select * from tb_Agenda where "), kColunasBusca, RGLocalizar->ItemIndex(),
                    EdPesquisa->text());
}

bool TFrmAgenda::eventFilter(QObject* o, QEvent* e) {
    dataset::DataSet* ds = DataSetPrincipal();
    // The filter acts only on key presses on the three drop-down lists while the main dataset is
    // being edited. The key is consumed so the list does not act on it; every other event goes to
    // the base filter.
    if (e->type() == QEvent::KeyPress && ds && ds->IsEditing() &&
               (o == DBComboBox1 || o == DBComboBox3 || o == DBComboBox4)) {
        // Delete or Backspace empties a drop-down list's field.
        const int tecla = static_cast<QKeyEvent*>(e)->key();
        if (tecla == Qt::Key_Delete || tecla == Qt::Key_Backspace) {
            ds->FieldByName(static_cast<dataset::DBComboBox*>(o)->DataField())->Clear();
            return true;
        }
    }
    return TFrmBaseFilha::eventFilter(o, e);
}

// Search is disabled during editing because a search reopens the same query that the record is
// being edited in.
void TFrmAgenda::DataSource1StateChange() {
    TFrmBaseFilha::DataSource1StateChange();
    dataset::DataSet* ds = DataSetPrincipal();
    const bool editando = ds && ds->IsEditing();
    for (QWidget* w : {static_cast<QWidget*>(EdPesquisa), static_cast<QWidget*>(RGLocalizar)})
        if (w)
            w->setEnabled(!editando);
}

void TFrmAgenda::SBNovoAfterAction(ResultadoAcao& r) {
    // Focus moves to the name only when the new-record action did not fail.
    if (!r.Falhou)
        DBNome->setFocus();
}
