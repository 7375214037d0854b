/*
 * Builds a small register screen from a CadastroSimples. The labelled fields go row by row into
 * PFundo, and a grid on the screen's DataSource1 goes into a group box in PBusca. The caller gets
 * the grid back for further setup.
 */
#include "screens/registers/CadastroSimples.h"

#include "platform/data/widgets/DBGrid.h"
#include "platform/widgets/GridFit.h"
#include "screens/base/U_BaseChild.h"

#include <QGridLayout>
#include <QGroupBox>
#include <QToolButton>
#include <QVBoxLayout>

dataset::DBGrid* MontarCadastroSimples(TFrmBaseFilha& tela, const CadastroSimples& c) {
    // Without navigation the four move buttons are hidden, not removed.
    if (!c.Navegacao)
        for (QToolButton* b : {static_cast<QToolButton*>(tela.SBPrimeiro), static_cast<QToolButton*>(tela.SBAnterior),
                               static_cast<QToolButton*>(tela.SBProximo), static_cast<QToolButton*>(tela.SBUltimo)})
            b->setVisible(false);

    auto* fundo = new QGridLayout(tela.PFundo);
    fundo->setContentsMargins(8, 8, 8, 8);
    // Row i of the description becomes row i of the layout; each field is sized to its character
    // count before it is placed.
    for (int i = 0; i < c.Linhas.size(); ++i) {
        LarguraEmCaracteres(c.Linhas[i].Campo, c.Linhas[i].Caracteres);
        AdicionarCampo(fundo, i, 0, c.Linhas[i].Rotulo, c.Linhas[i].Campo);
    }
    // Column 2 takes the spare width.
    fundo->setColumnStretch(2, 1);

    auto* busca = new QVBoxLayout(tela.PBusca);
    busca->setContentsMargins(6, 6, 6, 6);
    auto* grupo = new QGroupBox(c.Titulo, tela.PBusca);
    grupo->setObjectName(QStringLiteral("GroupBox1"));
    busca->addWidget(grupo);
    auto* lg = new QVBoxLayout(grupo);
    auto* grade = new dataset::DBGrid(grupo);
    grade->setObjectName(QStringLiteral("DBGrid1"));
    grade->SetDataSource(tela.DataSource1);
    grade->SetColumns(c.Colunas);
    if (c.LarguraDasColunas)
        widgets::fitWidthToColumns(grade);
    grade->SetRowSelect(true);
    grade->setFixedHeight(180);
    lg->addWidget(grade);

    // Tab follows the order of Linhas, and the last field leads to the grid. With no rows, the
    // grid's tab order is left untouched.
    QWidget* anterior = nullptr;
    for (const CadastroSimples::Linha& l : c.Linhas) {
        if (anterior)
            QWidget::setTabOrder(anterior, l.Campo);
        anterior = l.Campo;
    }
    if (anterior)
        QWidget::setTabOrder(anterior, grade);
    return grade;
}
