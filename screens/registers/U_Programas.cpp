/*
 * Programs register. Q_Programas lists the programs, each tied to a station chosen from
 * Q_Emissoras, which also supplies the EMI_NOME lookup shown in the grid. Changes are cached,
 * written through Up_Programas's statements and applied after each post or delete. Typing in the
 * search box rebuilds the query's SQL with a LIKE on the program name. Leaving the notes memo
 * while a program is being edited runs DBMemo1Exit through a queued call.
 */
#include "screens/registers/U_Programas.h"

#include "common/Mensagens.h"
#include "common/U_Funcoes.h"
#include "platform/core/Exception.h"
#include "platform/data/Query.h"
#include "platform/data/widgets/DBControls.h"
#include "platform/data/widgets/DBGrid.h"

#include <QFocusEvent>
#include <QGridLayout>
#include <QGroupBox>
#include <QHeaderView>
#include <QLabel>
#include <QVBoxLayout>

TFrmProgramas::TFrmProgramas(QWidget* parent) : TFrmBaseFilha(parent) {
    setObjectName(QStringLiteral("FrmProgramas"));
    setWindowTitle(QStringLiteral("Cadastro de Programas"));
    SetTag(1005);

    // Station list.
    Q_Emissoras = new dataset::Query(this);
    Q_Emissoras->setObjectName(QStringLiteral("Q_Emissoras"));
    // Every station is loaded, and FormShow reopens the list on each show.
    Q_Emissoras->SQL.Add(QStringLiteral("SELECT * FROM TB_EMISSORAS"));
    DS_Emissoras = new dataset::DataSource(this);
    DS_Emissoras->setObjectName(QStringLiteral("DS_Emissoras"));
    DS_Emissoras->SetDataSet(Q_Emissoras);

    // Programs.
    Up_Programas = new dataset::UpdateSql(this);
    Up_Programas->setObjectName(QStringLiteral("Up_Programas"));
    // Inserts take all four columns, PRG_CODIGO included, so the code set on the query is what
    // gets stored.
    Up_Programas->InsertSQL.Add(QStringLiteral("insert into TB_PROGRAMAS"));
    Up_Programas->InsertSQL.Add(QStringLiteral("(EMI_CODIGO, PRG_CODIGO, PRG_NOME, PRG_OBS)"));
    Up_Programas->InsertSQL.Add(QStringLiteral("values"));
    Up_Programas->InsertSQL.Add(QStringLiteral("(:EMI_CODIGO, :PRG_CODIGO, :PRG_NOME, :PRG_OBS)"));
    Up_Programas->ModifySQL.Add(QStringLiteral("update TB_PROGRAMAS"));
    Up_Programas->ModifySQL.Add(QStringLiteral("set"));
    Up_Programas->ModifySQL.Add(QStringLiteral(
        "EMI_CODIGO = :EMI_CODIGO, PRG_CODIGO = :PRG_CODIGO, PRG_NOME = :PRG_NOME, PRG_OBS = :PRG_OBS"));
    Up_Programas->ModifySQL.Add(QStringLiteral("where"));
    // Rows are found by the old code, so an update still reaches a row whose PRG_CODIGO was
    // changed.
    Up_Programas->ModifySQL.Add(QStringLiteral("PRG_CODIGO = :OLD_PRG_CODIGO"));
    Up_Programas->DeleteSQL.Add(QStringLiteral("delete from TB_PROGRAMAS"));
    Up_Programas->DeleteSQL.Add(QStringLiteral("where"));
    Up_Programas->DeleteSQL.Add(QStringLiteral("PRG_CODIGO = :OLD_PRG_CODIGO"));
    Up_Programas->RefreshSQL.Add(QStringLiteral("Select EMI_CODIGO, PRG_CODIGO, PRG_NOME, PRG_OBS"));
    Up_Programas->RefreshSQL.Add(QStringLiteral("from TB_PROGRAMAS"));
    // The refresh reads the row back by its current code after an insert or update.
    Up_Programas->RefreshSQL.Add(QStringLiteral("where PRG_CODIGO = :PRG_CODIGO"));

    Q_Programas = new dataset::Query(this);
    Q_Programas->setObjectName(QStringLiteral("Q_Programas"));
    // The first search replaces this SQL, and nothing shown puts it back.
    Q_Programas->SQL.Add(QStringLiteral("SELECT * FROM TB_PROGRAMAS"));
    // Posts and deletes wait in the cache until Q_ProgramasAfterDelete applies them.
    Q_Programas->CachedUpdates = true;
    Q_Programas->ForcedRefresh = true;
    Q_Programas->UpdateObject = Up_Programas;
    Q_Programas->SetGeneratorField(QStringLiteral("PRG_CODIGO"), QStringLiteral("GEN_PROGRAMAS"));
    Q_Programas->DefineField(QStringLiteral("PRG_NOME"), dataset::FieldType::String, 45)->Required = true;
    // EMI_NOME is looked up in Q_Emissoras by EMI_CODIGO and is what the grid's station column
    // shows.
    Q_Programas->AddLookupField(QStringLiteral("EMI_NOME"), QStringLiteral("EMI_CODIGO"), Q_Emissoras,
                                QStringLiteral("EMI_CODIGO"), QStringLiteral("EMI_NOME"), dataset::FieldType::String,
                                45);
    // Post and delete share one handler.
    Q_Programas->AfterPost = [this](dataset::DataSet& ds) { Q_ProgramasAfterDelete(ds); };
    Q_Programas->AfterDelete = [this](dataset::DataSet& ds) { Q_ProgramasAfterDelete(ds); };
    DataSource1->SetDataSet(Q_Programas);

    // Record panel.
    auto* fundo = new QGridLayout(PFundo);
    fundo->setContentsMargins(8, 8, 8, 8);
    DBLookupComboBox1 = new dataset::DBLookupComboBox(this);
    DBLookupComboBox1->setObjectName(QStringLiteral("DBLookupComboBox1"));
    DBLookupComboBox1->SetDataSource(DataSource1);
    DBLookupComboBox1->SetDataField(QStringLiteral("EMI_CODIGO"));
    DBLookupComboBox1->SetListSource(DS_Emissoras);
    DBLookupComboBox1->SetKeyField(QStringLiteral("EMI_CODIGO"));
    DBLookupComboBox1->SetListField(QStringLiteral("EMI_NOME"));
    // Room for 45 capitals, which are wider than the average character.
    LarguraEmCaracteres(DBLookupComboBox1, 60);
    AdicionarCampo(fundo, 0, 0, QStringLiteral("Emissora:"), DBLookupComboBox1);
    DBEdit1 = new dataset::DBEdit(this);
    DBEdit1->setObjectName(QStringLiteral("DBEdit1"));
    DBEdit1->SetDataSource(DataSource1);
    DBEdit1->SetDataField(QStringLiteral("PRG_NOME"));
    // Given the same width as the station list, so the two boxes line up.
    LarguraEmCaracteres(DBEdit1, 60);
    AdicionarCampo(fundo, 1, 0, QStringLiteral("Programa:"), DBEdit1);
    DBMemo1 = new dataset::DBMemo(this);
    DBMemo1->setObjectName(QStringLiteral("DBMemo1"));
    DBMemo1->SetDataSource(DataSource1);
    DBMemo1->SetDataField(QStringLiteral("PRG_OBS"));
    DBMemo1->setFixedHeight(70);
    // Tab leaves the memo instead of typing a tab, which gives the focus-out that eventFilter acts
    // on.
    DBMemo1->setTabChangesFocus(true);
    // Without this filter, eventFilter would not see the memo's focus-out.
    DBMemo1->installEventFilter(this);
    // The returned label is moved to the top so it sits beside the memo's first line.
    AdicionarCampo(fundo, 2, 0, QStringLiteral("Obs.:"), DBMemo1)->setAlignment(Qt::AlignRight | Qt::AlignTop);
    fundo->setColumnStretch(1, 1);

    // Search panel.
    auto* busca = new QGridLayout(PBusca);
    busca->setContentsMargins(8, 8, 8, 8);
    edPesquisa = new TEditMaiusculas(PBusca);
    edPesquisa->setObjectName(QStringLiteral("edPesquisa"));
    AdicionarCampo(busca, 0, 0, QStringLiteral("Pesquisa:"), edPesquisa);
    DBGrid1 = new dataset::DBGrid(PBusca);
    DBGrid1->setObjectName(QStringLiteral("DBGrid1"));
    DBGrid1->SetDataSource(DataSource1);
    dataset::GridColumn emissora;
    emissora.FieldName = QStringLiteral("EMI_NOME");
    emissora.Title = QStringLiteral("Emissora");
    emissora.Width = 250;
    dataset::GridColumn programa;
    programa.FieldName = QStringLiteral("PRG_NOME");
    programa.Title = QStringLiteral("Programa");
    programa.Width = 250;
    DBGrid1->SetColumns({emissora, programa});
    // The two columns share the grid's width: no sideways scrolling.
    DBGrid1->horizontalHeader()->setSectionResizeMode(QHeaderView::Stretch);
    DBGrid1->SetRowSelect(true);
    DBGrid1->setFixedHeight(200);
    busca->addWidget(DBGrid1, 1, 0, 1, 2);

    // A failing search is caught here and passed to TratarExcecao with the box, so no exception
    // leaves the signal handler.
    connect(edPesquisa, &QLineEdit::textChanged, this, [this] {
        try {
            edPesquisaChange();
        } catch (const std::exception& e) {
            TratarExcecao(edPesquisa, e);
        }
    });
    // Tab runs through the record boxes, then the search, and ends in the grid.
    setTabOrder(DBLookupComboBox1, DBEdit1);
    setTabOrder(DBEdit1, DBMemo1);
    setTabOrder(DBMemo1, edPesquisa);
    setTabOrder(edPesquisa, DBGrid1);
}

TFrmProgramas::~TFrmProgramas() = default;

void TFrmProgramas::FormShow() {
    // Stations are reloaded and fully fetched before the base show, so the combo and the EMI_NOME
    // lookup read a current list.
    Q_Emissoras->Close();
    Q_Emissoras->Open();
    Q_Emissoras->FetchAll();
    TFrmBaseFilha::FormShow();
    // Loads every remaining program row after the base show.
    Q_Programas->FetchAll();
}

void TFrmProgramas::edPesquisaChange() {
    // The query is closed before its SQL is replaced and reopened with the new text. For example,
    // typing AB puts TextoSql of AB between '%' and '%', which matches AB anywhere in the name. An
    // empty box gives '%%', which matches every non-null name.
    Q_Programas->Close();
    Q_Programas->SQL.Clear();
    Q_Programas->SQL.Add(QStringLiteral("Select * from tb_programas where ") + MaiusculaSql(QStringLiteral("PRG_Nome"))
                         + QStringLiteral(" LIKE '%") + TextoSql(edPesquisa->text()) + QStringLiteral("%'"));
    Q_Programas->Open();
}

// Runs queued from eventFilter, after the memo's focus-out has been handled.
void TFrmProgramas::DBMemo1Exit() {
    // Only a program being edited is saved; a save or cancel that took the
    // focus out of the memo (F3, F4, the tool bar) has already ended the edit.
    if (Q_Programas->IsEditing())
        ConfirmarGravacao();
}

bool TFrmProgramas::eventFilter(QObject* obj, QEvent* ev) {
    // Only a focus-out of the memo is looked at, and only while Q_Programas is editing.
    if (obj == DBMemo1 && ev->type() == QEvent::FocusOut && Q_Programas->IsEditing()) {
        const auto motivo = static_cast<QFocusEvent*>(ev)->reason();
        // A window or pop-up taking the focus does not leave the memo. The
        // question waits until the memo has written its text.
        if (motivo != Qt::ActiveWindowFocusReason && motivo != Qt::PopupFocusReason)
            QMetaObject::invokeMethod(this, [this] { DBMemo1Exit(); }, Qt::QueuedConnection);
    }
    return TFrmBaseFilha::eventFilter(obj, ev);
}

void TFrmProgramas::SBNovoAfterAction(ResultadoAcao& r) {
    if (!r.Falhou)
        DBLookupComboBox1->setFocus();
}

void TFrmProgramas::SBExcluirBeforeAction() {
    // No is the default button, and any answer but Yes aborts the delete.
    TFrmBaseFilha::SBExcluirBeforeAction();
    const QString texto = QStringLiteral("Todos os lançamentos relacionados a este programa serão excluidos!")
                          + QStringLiteral("\r\r") + QStringLiteral("Deseja realmente excluir?");
    if (msg::Perguntar(texto, QMessageBox::Yes | QMessageBox::No, QMessageBox::No, QStringLiteral("Atenção"),
                       msg::Icone::Aviso)
        != QMessageBox::Yes)
        clip::Abort();
}

void TFrmProgramas::Q_ProgramasAfterDelete(dataset::DataSet& ds) {
    // Runs for both post and delete, so each change is applied at once instead of staying in the
    // cache.
    AplicarEConfirmar(ds);
}
