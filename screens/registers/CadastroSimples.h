#pragma once

#include "platform/data/GridModel.h"

#include <QList>
#include <QString>

class QWidget;
class TFrmBaseFilha;
namespace dataset { class DBGrid; }

// The make-up of a small lookup register (media, payment forms, terms).
struct CadastroSimples {
    // A row of the record panel: the label and the box (already bound), its
    // width in average characters.
    struct Linha {
        QString Rotulo;
        QWidget* Campo;
        int Caracteres;
    };
    QList<Linha> Linhas;
    QString Titulo;  // of the box around the grid
    QList<dataset::GridColumn> Colunas;
    bool LarguraDasColunas = false;  // the grid as wide as its columns
    bool Navegacao = true;           // the four move buttons shown
};

// Lays tela out from c: in PFundo the rows, one field a row with its label
// before it; in PBusca the box GroupBox1 with the grid DBGrid1 of every row
// (whole rows selected, 180 pixels high). Tab goes through the fields in
// order, then to the grid. Returns the grid.
dataset::DBGrid* MontarCadastroSimples(TFrmBaseFilha& tela, const CadastroSimples& c);
