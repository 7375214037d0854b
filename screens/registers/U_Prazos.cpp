/*
 * Payment terms register over DM->Q_Prazo: a description box and a payment method chosen from
 * DM->Q_FormaPagto, shown in a grid with the method's name and the term. Each show reloads the
 * payment methods, so the list follows changes made on TFrmFormaPagto, which edits the same query.
 */
#include "screens/registers/U_Prazos.h"

#include "app/U_Dm.h"
#include "platform/data/Query.h"
#include "platform/data/widgets/DBControls.h"
#include "screens/registers/CadastroSimples.h"

TFrmPrazos::TFrmPrazos(QWidget* parent) : TFrmBaseFilha(parent) {
    setObjectName(QStringLiteral("FrmPrazos"));
    setWindowTitle(QStringLiteral("Prazos"));
    SetTag(1008);
    DataSource1->SetDataSet(DM ? DM->Q_Prazo : nullptr);
    DS_FormaPagto = new dataset::DataSource(this);
    DS_FormaPagto->setObjectName(QStringLiteral("DS_FormaPagto"));
    DS_FormaPagto->SetDataSet(DM ? DM->Q_FormaPagto : nullptr);
    DBEdit1 = CampoTexto(PFundo, "DBEdit1", "PRA_DESCRICAO");
    DBLookupComboBox1 = new dataset::DBLookupComboBox(PFundo);
    DBLookupComboBox1->setObjectName(QStringLiteral("DBLookupComboBox1"));
    DBLookupComboBox1->SetDataSource(DataSource1);
    // The chosen method's FPG_CODIGO is written to the term's FPG_CODIGO, while the list shows
    // FPG_DESCRICAO.
    DBLookupComboBox1->SetDataField(QStringLiteral("FPG_CODIGO"));
    DBLookupComboBox1->SetListSource(DS_FormaPagto);
    DBLookupComboBox1->SetKeyField(QStringLiteral("FPG_CODIGO"));
    DBLookupComboBox1->SetListField(QStringLiteral("FPG_DESCRICAO"));
    // The grid's first column reads FORMAPAGAMENTO from Q_Prazo itself, not from the combo's list.
    DBGrid1 = MontarCadastroSimples(
        *this, {.Linhas = {{QStringLiteral("Prazo"), DBEdit1, 45},
                           {QStringLiteral("Forma de Pagamento"), DBLookupComboBox1, 45}},
                .Titulo = QStringLiteral("Prazos: "),
                .Colunas = {{.FieldName = QStringLiteral("FORMAPAGAMENTO"),
                             .Title = QStringLiteral("Forma de Pagamento"), .Width = 220},
                            {.FieldName = QStringLiteral("PRA_DESCRICAO"), .Title = QStringLiteral("Prazo"),
                             .Width = 250}},
                .LarguraDasColunas = true,
                .Navegacao = false});
}

TFrmPrazos::~TFrmPrazos() = default;

void TFrmPrazos::FormShow() {
    TFrmBaseFilha::FormShow();
    if (DM) {
        // Close, Open and FetchAll rebuild the list with all its rows. With no DM, nothing is
        // reloaded.
        DM->Q_FormaPagto->Close();
        DM->Q_FormaPagto->Open();
        DM->Q_FormaPagto->FetchAll();
    }
}

void TFrmPrazos::SBNovoAfterAction(ResultadoAcao& r) {
    // The focus goes to the term's description after a new record starts without failure.
    if (!r.Falhou)
        DBEdit1->setFocus();
}
