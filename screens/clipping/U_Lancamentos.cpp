/*
 * Builds and runs the entry register screen over DM->Q_Lancamento, with its edits bound to
 * DataSource1 and two read-only lookup lists, the program list linked to the station list through
 * DS_Emissoras. FormShow refills the lists and either loads the one entry the search asked for or
 * appends a new row. Before a new entry SBNovoBeforeAction copies the current entry's fields into
 * transporte_, and SBNovoAfterAction writes them into the appended row. A save checks the employee
 * and the program, pads the times, then presses SBNovo so the next entry starts at once.
 * focoPelaTela_ marks focus moves made by the screen itself, so that only a real exit from the
 * subject memo leads to ConfirmarGravacao.
 */
#include "screens/clipping/U_Lancamentos.h"

#include "app/U_DMBanco.h"
#include "app/U_Dm.h"
#include "common/Mensagens.h"
#include "common/U_Funcoes.h"
#include "platform/core/Exception.h"
#include "platform/data/DataSource.h"
#include "platform/data/Field.h"
#include "platform/data/Query.h"
#include "platform/data/widgets/DBControls.h"
#include "screens/clipping/U_PesquisaLancamento.h"

#include <QApplication>
#include <QFocusEvent>
#include <QFrame>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QToolButton>

namespace {

// Right-aligned label with the given control as its buddy; the parent widget owns it.
QLabel* rotulo(QWidget* pai, const char* nome, const QString& texto, QWidget* controle) {
    auto* l = new QLabel(texto, pai);
    l->setObjectName(QLatin1String(nome));
    l->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    l->setBuddy(controle);
    return l;
}

// Fixed width for a box holding the given number of digits in the widget's own font, plus 16
// pixels of room; for 10 characters it is the width of "0000000000" plus 16.
int larguraTexto(const QWidget* w, int caracteres) {
    return w->fontMetrics().horizontalAdvance(QString(caracteres, QLatin1Char('0'))) + 16;
}

} // namespace

TFrmLancamentos::TFrmLancamentos(QWidget* parent) : TFrmBaseFilha(parent) {
    setObjectName(QStringLiteral("FrmLancamentos"));
    setWindowTitle(QStringLiteral("Lançamentos "));
    SetTag(1101);

    // The record navigation and print buttons of the base tool bar are not used on this screen.
    for (QAbstractButton* b : std::initializer_list<QAbstractButton*>{SBPrimeiro, SBAnterior, SBProximo, SBUltimo, SBImprimir})
        b->setVisible(false);
    // With the navigation buttons hidden the two separators of the tool bar
    // would stand side by side: one is enough.
    QFrame* ultimoSeparador = nullptr;
    // The last vertical line among Panel1's direct children is the separator that gets hidden;
    // when there is none, nothing is hidden.
    for (QFrame* f : Panel1->findChildren<QFrame*>(Qt::FindDirectChildrenOnly))
        if (f->frameShape() == QFrame::VLine)
            ultimoSeparador = f;
    if (ultimoSeparador)
        ultimoSeparador->setVisible(false);

    // Lookup lists.
    Q_Emissoras = new dataset::Query(this);
    Q_Emissoras->setObjectName(QStringLiteral("Q_Emissoras"));
    // The lookup lists are only read, never edited.
    Q_Emissoras->ReadOnly = true;
    Q_Emissoras->SQL.Add(QStringLiteral("SELECT EMI_CODIGO, EMI_NOME FROM TB_EMISSORAS"));
    DS_Emissoras = new dataset::DataSource(this);
    DS_Emissoras->setObjectName(QStringLiteral("DS_Emissoras"));
    DS_Emissoras->SetDataSet(Q_Emissoras);
    Q_Programas = new dataset::Query(this);
    Q_Programas->setObjectName(QStringLiteral("Q_Programas"));
    Q_Programas->ReadOnly = true;
    Q_Programas->SQL.Add(QStringLiteral("SELECT PRG_CODIGO, PRG_NOME FROM TB_PROGRAMAS"));
    Q_Programas->SQL.Add(QStringLiteral("WHERE EMI_CODIGO = :EMI_CODIGO"));
    // The :EMI_CODIGO parameter is linked to DS_Emissoras, so the program rows depend on the
    // current row of Q_Emissoras.
    Q_Programas->SetDataSource(DS_Emissoras);
    DS_Programas = new dataset::DataSource(this);
    DS_Programas->setObjectName(QStringLiteral("DS_Programas"));
    DS_Programas->SetDataSet(Q_Programas);

    // Without DM the edits created below have no dataset to show.
    if (DM)
        DataSource1->SetDataSet(DM->Q_Lancamento);

    // Input panel.
    auto* g = new QGridLayout(PFundo);
    g->setContentsMargins(8, 8, 8, 8);
    g->setHorizontalSpacing(6);
    g->setVerticalSpacing(6);

    // Makes a DBEdit bound to one field of DataSource1, with a fixed width for the given number of
    // characters.
    auto edit = [this](const char* nome, const QString& campo, int caracteres) {
        auto* e = new dataset::DBEdit(PFundo);
        e->setObjectName(QLatin1String(nome));
        e->SetDataSource(DataSource1);
        e->SetDataField(campo);
        e->setFixedWidth(larguraTexto(e, caracteres));
        return e;
    };
    DBEdit1 = edit("DBEdit1", QStringLiteral("LAN_DATA"), 10);
    // 8 characters fits a time written as HH:mm:ss.
    DBEdit5 = edit("DBEdit5", QStringLiteral("LAN_HORA"), 8);
    DBEdit2 = edit("DBEdit2", QStringLiteral("LAN_TEMPO"), 8);
    DBEdit4 = edit("DBEdit4", QStringLiteral("LAN_VELOCIDADE"), 2);
    DBEdit3 = edit("DBEdit3", QStringLiteral("LAN_CODLANCAMENTO"), 15);

    DBRadioGroup1 = new dataset::DBRadioGroup(PFundo);
    DBRadioGroup1->setObjectName(QStringLiteral("DBRadioGroup1"));
    DBRadioGroup1->setTitle(QStringLiteral("Tipo de Gravação: "));
    DBRadioGroup1->SetDataSource(DataSource1);
    DBRadioGroup1->SetDataField(QStringLiteral("LAN_TIPO"));
    // The stored values are "A" and "V"; TReproducao::Localizar looks for .mp3 files when the type
    // is "A" and for .avi files otherwise.
    DBRadioGroup1->SetItems({QStringLiteral("Áudio"), QStringLiteral("Vídeo")},
                            {QStringLiteral("A"), QStringLiteral("V")});
    DBRadioGroup1->SetColumns(2);

    auto lookup = [this](const char* nome, const QString& campo, dataset::DataSource* lista, const QString& chave,
                         const QString& nomeLista) {
        auto* c = new dataset::DBLookupComboBox(PFundo);
        c->setObjectName(QLatin1String(nome));
        c->SetDataSource(DataSource1);
        c->SetDataField(campo);
        c->SetKeyField(chave);
        c->SetListField(nomeLista);
        c->SetListSource(lista);
        // Room for a whole name (45 characters), fixed: the box does not grow
        // with the names it loads, past the frame that holds the screen.
        c->setSizeAdjustPolicy(QComboBox::AdjustToMinimumContentsLengthWithIcon);
        c->setMinimumContentsLength(45);
        return c;
    };
    DBLookupComboBox1 = lookup("DBLookupComboBox1", QStringLiteral("EMI_CODIGO"), DS_Emissoras,
                               QStringLiteral("EMI_CODIGO"), QStringLiteral("EMI_NOME"));
    DBLookupComboBox2 = lookup("DBLookupComboBox2", QStringLiteral("PRG_CODIGO"), DS_Programas,
                               QStringLiteral("PRG_CODIGO"), QStringLiteral("PRG_NOME"));
    // Starts disabled; DataSource1DataChange enables it only while the entry has a station.
    DBLookupComboBox2->setEnabled(false);

    DBMemo1 = new dataset::DBMemo(PFundo);
    DBMemo1->setObjectName(QStringLiteral("DBMemo1"));
    DBMemo1->SetDataSource(DataSource1);
    DBMemo1->SetDataField(QStringLiteral("LAN_ASSUNTO"));
    DBMemo1->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    DBMemo1->setTabChangesFocus(true);
    DBMemo1->setMinimumHeight(110);
    // Focus in and out of the memo go through eventFilter, which drives KeyPreview and the exit
    // from the subject.
    DBMemo1->installEventFilter(this);

    Label1 = rotulo(PFundo, "Label1", QStringLiteral("Data:"), DBEdit1);
    Label2 = rotulo(PFundo, "Label2", QStringLiteral("Horário:"), DBEdit5);
    Label3 = rotulo(PFundo, "Label3", QStringLiteral("Tempo:"), DBEdit2);
    Label4 = rotulo(PFundo, "Label4", QStringLiteral("Emissora:"), DBLookupComboBox1);
    Label5 = rotulo(PFundo, "Label5", QStringLiteral("Velocidade:"), DBEdit4);
    Label6 = rotulo(PFundo, "Label6", QStringLiteral("Programa:"), DBLookupComboBox2);
    Label7 = rotulo(PFundo, "Label7", QStringLiteral("Cod.:"), DBEdit3);
    Label8 = rotulo(PFundo, "Label8", QStringLiteral("Assunto:"), DBMemo1);
    // Top-aligned so that it sits at the first line of the tall memo.
    Label8->setAlignment(Qt::AlignRight | Qt::AlignTop);

    auto* tempos = new QHBoxLayout;
    tempos->setSpacing(6);
    tempos->addWidget(DBEdit1);
    tempos->addSpacing(12);
    tempos->addWidget(Label2);
    tempos->addWidget(DBEdit5);
    tempos->addSpacing(12);
    tempos->addWidget(Label3);
    tempos->addWidget(DBEdit2);
    tempos->addStretch(1);

    g->addWidget(Label1, 0, 0);
    // The date, time and duration share one row spanning columns 1 to 3; column 1, the lookup
    // boxes, takes the spare width.
    g->addLayout(tempos, 0, 1, 1, 3);
    g->addWidget(DBRadioGroup1, 1, 1, 1, 3);
    g->addWidget(Label4, 2, 0);
    g->addWidget(DBLookupComboBox1, 2, 1);
    g->addWidget(Label5, 2, 2);
    g->addWidget(DBEdit4, 2, 3, Qt::AlignLeft);
    g->addWidget(Label6, 3, 0);
    g->addWidget(DBLookupComboBox2, 3, 1);
    g->addWidget(Label7, 3, 2);
    g->addWidget(DBEdit3, 3, 3, Qt::AlignLeft);
    g->addWidget(Label8, 4, 0);
    g->addWidget(DBMemo1, 4, 1, 1, 3);
    g->setColumnStretch(1, 1);

    // The tab order follows the reading order of the panel: date, time, duration, type, station,
    // speed, program, code and subject.
    QWidget::setTabOrder(DBEdit1, DBEdit5);
    QWidget::setTabOrder(DBEdit5, DBEdit2);
    QWidget::setTabOrder(DBEdit2, DBRadioGroup1);
    QWidget::setTabOrder(DBRadioGroup1, DBLookupComboBox1);
    QWidget::setTabOrder(DBLookupComboBox1, DBEdit4);
    QWidget::setTabOrder(DBEdit4, DBLookupComboBox2);
    QWidget::setTabOrder(DBLookupComboBox2, DBEdit3);
    QWidget::setTabOrder(DBEdit3, DBMemo1);

    // Search button.
    auto* busca = new QHBoxLayout(PBusca);
    busca->setContentsMargins(6, 4, 6, 4);
    SpeedButton1 = new QToolButton(PBusca);
    SpeedButton1->setObjectName(QStringLiteral("SpeedButton1"));
    SpeedButton1->setText(QStringLiteral("Pesquisar Lançamentos"));
    // With no focus policy a click on this button leaves the focus where it was, so it is not
    // taken as leaving the subject.
    SpeedButton1->setFocusPolicy(Qt::NoFocus);
    SpeedButton1->setMinimumHeight(26);
    busca->addStretch(1);
    busca->addWidget(SpeedButton1);
    // An exception from the handler goes to TratarExcecao with the button as its sender instead of
    // escaping the slot.
    connect(SpeedButton1, &QToolButton::clicked, this, [this] {
        try {
            SpeedButton1Click();
        } catch (const std::exception& e) {
            TratarExcecao(SpeedButton1, e);
        }
    });

    // One handler serves data, scroll and state changes, so the program box follows every row
    // change and edit of the station.
    auto aoMudar = [this] {
        try {
            DataSource1DataChange();
        } catch (const std::exception& e) {
            TratarExcecao(DataSource1, e);
        }
    };
    connect(DataSource1, &dataset::DataSource::dataChanged, this, aoMudar);
    connect(DataSource1, &dataset::DataSource::scrolled, this, aoMudar);
    connect(DataSource1, &dataset::DataSource::stateChanged, this, aoMudar);
}

TFrmLancamentos::~TFrmLancamentos() = default;

// The lookup lists are refilled on every show and fetched whole so that the boxes list all rows;
// the programs are opened after the stations so their parameter reads a station row.
void TFrmLancamentos::FormShow() {
    TFrmBase::FormShow();
    Q_Emissoras->Close();
    Q_Emissoras->Open();
    Q_Emissoras->FetchAll();
    Q_Programas->Close();
    Q_Programas->Open();
    Q_Programas->FetchAll();

    dataset::Query* q = DM->Q_Lancamento;
    q->Close();
    q->SQL.Clear();
    // ChamadaExterna 1 with a positive LancamentoAbrir is the entry search opening one entry for
    // viewing or editing.
    if (ChamadaExterna == 1 && LancamentoAbrir > 0) {
        // Only the row asked for is read: the entry table may be very large.
        q->SQL.Add(QStringLiteral("Select * from TB_Lancamento"));
        q->SQL.Add(QStringLiteral("where LAN_CODIGO = :LAN_CODIGO"));
        q->ParamByName(QStringLiteral("LAN_CODIGO"))->SetAsInteger(LancamentoAbrir);
        q->Open();
        // Puts the cursor on the entry, the only row that can have been read.
        q->Locate(QStringLiteral("LAN_CODIGO"), LancamentoAbrir);
    } else {
        // first(1) reads at most one row, enough to open the dataset with its fields before the
        // Append.
        q->SQL.Add(QStringLiteral("Select first(1) * from Tb_lancamento"));
        q->Open();
        // The screen opens in insert mode on a new row, with the focus on the date.
        q->Append();
        DBEdit1->setFocus();
    }
    // Sets the program box for the row that is now current.
    DataSource1DataChange();
}

void TFrmLancamentos::DataSource1StateChange() {
    // Disabling the input panel moves the focus out of the subject: that is
    // not the user leaving it.
    const bool antes = focoPelaTela_;
    focoPelaTela_ = true;
    // The previous value is restored even when the base handler throws, and the exception goes on;
    // the flag never stays set.
    try {
        TFrmBaseFilha::DataSource1StateChange();
    } catch (...) {
        focoPelaTela_ = antes;
        throw;
    }
    focoPelaTela_ = antes;
}

void TFrmLancamentos::DataSource1DataChange() {
    dataset::DataSet* ds = DataSetPrincipal();
    // With no active dataset, or no EMI_CODIGO field, the program box is disabled just as it is
    // for a null station.
    dataset::Field* emi = ds && ds->Active() ? ds->FindField(QStringLiteral("EMI_CODIGO")) : nullptr;
    DBLookupComboBox2->setEnabled(emi && !emi->IsNull());
}

void TFrmLancamentos::SBNovoBeforeAction() {
    TFrmBaseFilha::SBNovoBeforeAction();
    // Cleared first, so that with no active dataset nothing is carried into the new entry.
    transportar_ = false;
    dataset::DataSet* ds = DataSetPrincipal();
    if (!ds || !ds->Active())
        return;
    // The date is kept as its display text and read back with StrToDate in SBNovoAfterAction.
    transporte_.data = ds->FieldByName(QStringLiteral("LAN_DATA"))->DisplayText();
    transporte_.hora = ds->FieldByName(QStringLiteral("LAN_HORA"))->AsString();
    transporte_.velocidade = ds->FieldByName(QStringLiteral("LAN_VELOCIDADE"))->AsString();
    transporte_.codigo = ds->FieldByName(QStringLiteral("LAN_CODLANCAMENTO"))->AsString();
    // The type is taken as the radio group's index; a negative index is not applied to the new
    // row.
    transporte_.tipo = DBRadioGroup1->ItemIndex();
    transporte_.emissora = ds->FieldByName(QStringLiteral("EMI_CODIGO"))->Value();
    transporte_.programa = ds->FieldByName(QStringLiteral("PRG_CODIGO"))->Value();
    transportar_ = true;
}

void TFrmLancamentos::SBNovoAfterAction(ResultadoAcao& r) {
    // Applies only after a successful new action that had a capture, and clears transportar_ so
    // that the carry-over is used once.
    if (r.Falhou || !transportar_)
        return;
    transportar_ = false;
    dataset::DataSet* ds = DataSetPrincipal();
    ds->FieldByName(QStringLiteral("LAN_DATA"))->SetAsDateTime(dataset::StrToDate(transporte_.data));
    // An empty captured text clears the field rather than storing an empty string.
    auto texto = [ds](const QString& campo, const QString& v) {
        dataset::Field* f = ds->FieldByName(campo);
        if (v.isEmpty())
            f->Clear();
        else
            f->SetAsString(v);
    };
    texto(QStringLiteral("LAN_HORA"), transporte_.hora);
    texto(QStringLiteral("LAN_VELOCIDADE"), transporte_.velocidade);
    texto(QStringLiteral("LAN_CODLANCAMENTO"), transporte_.codigo);
    if (transporte_.tipo >= 0)
        DBRadioGroup1->SetItemIndex(transporte_.tipo);
    // The station and program are copied as raw values, a null included.
    ds->FieldByName(QStringLiteral("EMI_CODIGO"))->SetValue(transporte_.emissora);
    ds->FieldByName(QStringLiteral("PRG_CODIGO"))->SetValue(transporte_.programa);
    // The screen moving the focus out of the subject is not the user leaving it.
    focoPelaTela_ = true;
    DBEdit1->setFocus();
    focoPelaTela_ = false;
}

void TFrmLancamentos::SBSalvarBeforeAction() {
    // Each failing check shows its message and calls clip::Abort, which stops the save before
    // CompletarHoras runs.
    TFrmBaseFilha::SBSalvarBeforeAction();
    dataset::DataSet* ds = DataSetPrincipal();
    // An entry names the employee who logged it: the maintenance login (or a
    // database without employees) has none to give.
    if (ds && ds->Active()) {
        const QVariant funcionario = ds->FieldByName(QStringLiteral("FUN_CODIGO"))->Value();
        // A null or non-positive FUN_CODIGO counts as unregistered without querying the database.
        bool cadastrado = !funcionario.isNull() && funcionario.toInt() > 0;
        if (cadastrado) {
            dataset::Query q;
            // The check runs in the entry's own transaction.
            q.SetTransaction(ds->Transaction());
            q.SQL.Add(QStringLiteral("select FUN_CODIGO from TB_FUNCIONARIOS where FUN_CODIGO = :FUN_CODIGO"));
            q.ParamByName(QStringLiteral("FUN_CODIGO"))->SetAsInteger(funcionario.toInt());
            q.Open();
            cadastrado = !q.IsEmpty();
            q.Close();
        }
        if (!cadastrado) {
            msg::Informar(QStringLiteral("Os lançamentos só podem ser gravados com o login de um funcionário "
                                         "cadastrado."));
            clip::Abort();
        }
    }
    // The program is checked through the text shown in the box, not through PRG_CODIGO.
    if (DBLookupComboBox2->Text().isEmpty()) {
        msg::Informar(QStringLiteral("É necessário informar um programa!"));
        clip::Abort();
    }
    // The times are padded only once every check has passed.
    CompletarHoras();
}

void TFrmLancamentos::CompletarHoras() {
    dataset::DataSet* ds = DataSetPrincipal();
    // Acts only while the row is in edit or insert mode.
    if (!ds || !ds->IsEditing())
        return;
    // The boxes' mask lets the hour's first digit be left blank; stored as
    // " 9:30:00" the time would sort before "00:00:00" and not read as hh:mm.
    ds->UpdateRecord();
    for (const char* nome : {"LAN_HORA", "LAN_TEMPO"}) {
        dataset::Field* f = ds->FieldByName(QLatin1String(nome));
        const QString texto = f->AsString();
        if (texto.trimmed().isEmpty())
            continue;
        // For example " 9:30:00" is read as 9:30 and stored as "09:30:00"; a text that is already
        // complete is not written again, and a blank one is skipped.
        const QString completo = dataset::StrToTime(texto).toString(QStringLiteral("HH:mm:ss"));
        if (completo != texto)
            f->SetAsString(completo);
    }
}

void TFrmLancamentos::SBSalvarAfterAction(ResultadoAcao& r) {
    // A failed save leaves the entry on screen as it was.
    if (r.Falhou)
        return;
    // The next entry starts at once; a refused insert right has shown its
    // message and leaves the saved entry on screen.
    try {
        Pressionar(SBNovo);
    } catch (const clip::EAbort&) {
    }
}

bool TFrmLancamentos::eventFilter(QObject* obj, QEvent* ev) {
    if (obj == DBMemo1) {
        if (ev->type() == QEvent::FocusIn) {
            // Entering the subject turns KeyPreview off through DBMemo1Enter.
            DBMemo1Enter();
        } else if (ev->type() == QEvent::FocusOut) {
            const auto razao = static_cast<QFocusEvent*>(ev)->reason();
            // Another window taking the focus (a message box, a menu) is not
            // leaving the memo.
            const bool outraJanela = razao == Qt::ActiveWindowFocusReason || razao == Qt::PopupFocusReason;
            // KeyPreview comes back on any focus loss, except one caused by another window.
            if (!outraJanela)
                KeyPreview = true;
            // Leaving the subject is going on to another control of this
            // screen; the focus given to the MDI frame by a click on the tool
            // bar, or taken by the screen itself, is not.
            QWidget* novo = QApplication::focusWidget();
            // The new focus must be a widget inside this screen other than the screen itself.
            const bool saiu = novo && novo != this && isAncestorOf(novo);
            if (!outraJanela && !focoPelaTela_ && saiu) {
                try {
                    DBMemo1Exit();
                } catch (const std::exception& e) {
                    TratarExcecao(DBMemo1, e);
                }
            }
        }
    }
    // The event always goes on to the base filter, so the memo still receives its focus events.
    return TFrmBaseFilha::eventFilter(obj, ev);
}

void TFrmLancamentos::DBMemo1Enter() {
    // Enter makes a new line in the subject; F2-F6 stay with the memo too.
    KeyPreview = false;
}

void TFrmLancamentos::DBMemo1Exit() {
    KeyPreview = true;
    // A focus move made by the screen restores KeyPreview only.
    if (focoPelaTela_)
        return;
    dataset::DataSet* ds = DataSetPrincipal();
    // The memo's text is moved into LAN_ASSUNTO before ConfirmarGravacao runs.
    if (ds && ds->IsEditing())
        DBMemo1->UpdateRecord();
    ConfirmarGravacao();
}

void TFrmLancamentos::SpeedButton1Click() {
    // PedidoAtual 0 means there is no order yet, so an order added from this search is written as
    // a new one.
    if (DMBanco)
        DMBanco->PedidoAtual = 0;
    AbrirFormulario<TFrmPesquisaLancamento>(false, 0);
}
