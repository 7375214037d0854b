/*
 * Media register: description and value boxes and a two-column grid over DM->Q_Midias, laid out by
 * MontarCadastroSimples, which returns the grid.
 */
#include "screens/registers/U_Midias.h"

#include "app/U_Dm.h"
#include "platform/data/Query.h"
#include "platform/data/widgets/DBControls.h"
#include "screens/registers/CadastroSimples.h"

TFrmMidias::TFrmMidias(QWidget* parent) : TFrmBaseFilha(parent) {
    setObjectName(QStringLiteral("FrmMidias"));
    setWindowTitle(QStringLiteral("Cadastro de Mídias"));
    SetTag(1009);
    // With no DM the data source gets no data set and the screen has nothing to show.
    DataSource1->SetDataSet(DM ? DM->Q_Midias : nullptr);

    DBEdit2 = CampoTexto(PFundo, "DBEdit2", "MID_DESCRICAO");
    DBEdit1 = CampoTexto(PFundo, "DBEdit1", "MID_VALOR");
    // The value column is aligned right, like the numbers it shows.
    DBGrid1 = MontarCadastroSimples(
        *this, {.Linhas = {{QStringLiteral("Mídia"), DBEdit2, 45}, {QStringLiteral("Valor"), DBEdit1, 14}},
                .Titulo = QStringLiteral("Mídias: "),
                .Colunas = {{.FieldName = QStringLiteral("MID_DESCRICAO"), .Title = QStringLiteral("Descrição"),
                             .Width = 330},
                            {.FieldName = QStringLiteral("MID_VALOR"), .Title = QStringLiteral("Valor"),
                             .Alignment = Qt::AlignRight | Qt::AlignVCenter, .Width = 120}},
                .LarguraDasColunas = true});
}

TFrmMidias::~TFrmMidias() = default;

void TFrmMidias::SBNovoAfterAction(ResultadoAcao& r) {
    // The focus goes to the description, not the value, after a new record starts without failure.
    if (!r.Falhou)
        DBEdit2->setFocus();
}
