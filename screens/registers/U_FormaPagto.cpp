/*
 * Payment methods register: a description box and a grid, both bound to the shared
 * DM->Q_FormaPagto query and laid out by MontarCadastroSimples, which returns the grid.
 */
#include "screens/registers/U_FormaPagto.h"

#include "app/U_Dm.h"
#include "platform/data/Query.h"
#include "platform/data/widgets/DBControls.h"
#include "screens/registers/CadastroSimples.h"

TFrmFormaPagto::TFrmFormaPagto(QWidget* parent) : TFrmBaseFilha(parent) {
    setObjectName(QStringLiteral("FrmFormaPagto"));
    setWindowTitle(QStringLiteral("Formas de Pagamento"));
    SetTag(1007);
    // With no DM the data source gets no data set. TFrmPrazos reloads this same query each time it
    // shows.
    DataSource1->SetDataSet(DM ? DM->Q_FormaPagto : nullptr);
    DBEdit1 = CampoTexto(PFundo, "DBEdit1", "FPG_DESCRICAO");
    DBGrid1 = MontarCadastroSimples(
        *this, {.Linhas = {{QStringLiteral("Forma de Pagamento"), DBEdit1, 45}},
                .Titulo = QStringLiteral("Formas de Pagamento: "),
                .Colunas = {{.FieldName = QStringLiteral("FPG_DESCRICAO"), .Title = QStringLiteral("Descrição"),
                             .Width = 400}},
                .Navegacao = false});
}

TFrmFormaPagto::~TFrmFormaPagto() = default;

void TFrmFormaPagto::SBNovoAfterAction(ResultadoAcao& r) {
    // The focus moves to the description only when the new record started without failure.
    if (!r.Falhou)
        DBEdit1->setFocus();
}
