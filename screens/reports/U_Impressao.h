#pragma once

#include "platform/report/DataSetPipeline.h"

#include <QString>
#include <memory>

class QColor;
class QWidget;

namespace dataset { class DataSet; }
namespace report { class Report; }

// What the printouts of the system (client report, order, the four lists)
// share: the company header's data, the checks before a report runs, the
// template with the ink colour, and "Salvar PDF".

// DBEmpresa: the stored company row (DMBanco->Q_EmpresaGravada) where its
// cursor stands; what is being typed on the settings screen never prints.
std::unique_ptr<report::CurrentRowPipeline> NovoPipelineEmpresa();

// Before a report runs: false, after "Não há nenhum item no relatório!",
// when there are no rows, or after "Arquivo de relatório não encontrado!"
// when a template is named and its file is missing; otherwise the stored
// company row is read again and true is returned.
bool ProntoParaImprimir(const dataset::DataSet& linhas, const QString& modelo = QString());

// Loads the template into the report and gives every text label, data text,
// data memo and line the ink colour.
void CarregarModelo(report::Report& r, const QString& modelo, const QColor& cor);

// "Salvar PDF": asks for the file (nomeSugerido in the executable's folder),
// adds ".pdf" when the name has no such ending (asking before it replaces a
// file the dialog did not ask about) and writes the report there. Returns
// the file written, or an empty text when the user gave up. A file that
// cannot be written raises an error whose message says why; nothing is
// left half-written.
QString SalvarPdf(QWidget* pai, const report::Report& r, const QString& nomeSugerido);
