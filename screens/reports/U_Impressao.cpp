/*
 * Helpers shared by the printouts. NovoPipelineEmpresa builds the company pipeline, and
 * ProntoParaImprimir checks rows and template and then rereads the company. CarregarModelo loads
 * the template and ink colour, and SalvarPdf asks for a file name and writes the report.
 */
#include "screens/reports/U_Impressao.h"

#include "app/U_DMBanco.h"
#include "common/Ambiente.h"
#include "common/Mensagens.h"
#include "platform/data/DataSet.h"
#include "platform/data/Query.h"
#include "platform/report/PainterOutput.h"
#include "platform/report/Report.h"

#include <QColor>
#include <QDir>
#include <QFileInfo>

std::unique_ptr<report::CurrentRowPipeline> NovoPipelineEmpresa() {
    // Without DMBanco, the pipeline is built with no dataset.
    return std::make_unique<report::CurrentRowPipeline>(
        QStringLiteral("DBEmpresa"), DMBanco ? static_cast<dataset::DataSet*>(DMBanco->Q_EmpresaGravada) : nullptr);
}

bool ProntoParaImprimir(const dataset::DataSet& linhas, const QString& modelo) {
    if (linhas.IsEmpty()) {
        msg::Informar(QStringLiteral("Não há nenhum item no relatório!"));
        return false;
    }
    // An empty template name skips the file check.
    if (!modelo.isEmpty() && !report::templateExists(modelo)) {
        msg::Informar(QStringLiteral("Arquivo de relatório não encontrado!"));
        return false;
    }
    // The company row is reread only after both checks pass.
    if (DMBanco)
        DMBanco->AbrirEmpresaGravada();
    return true;
}

void CarregarModelo(report::Report& r, const QString& modelo, const QColor& cor) {
    r.loadTemplate(modelo);
    r.recolour(cor);
}

QString SalvarPdf(QWidget* pai, const report::Report& r, const QString& nomeSugerido) {
    QString arquivo = msg::SalvarArquivo(pai, QStringLiteral("Salvar PDF"), QDir(PastaExecutavel()).filePath(nomeSugerido),
                                         QStringLiteral("Documentos PDF (*.pdf);;Todos os arquivos (*)"));
    // An empty name means the dialog was cancelled, and nothing is written.
    if (arquivo.isEmpty())
        return {};
    // The ending is checked without regard to case, so "a.PDF" is kept as typed.
    if (!arquivo.endsWith(QLatin1String(".pdf"), Qt::CaseInsensitive)) {
        arquivo += QLatin1String(".pdf");
        // The dialog asked about the name as typed, not about this one.
        if (QFileInfo(arquivo).isFile() &&
            !msg::Confirmar(QStringLiteral("O arquivo \"%1\" já existe. Deseja substituí-lo?")
                                .arg(QDir::toNativeSeparators(arquivo)),
                            QMessageBox::No))
            return {};
    }
    // Reached both for names that already ended in .pdf and for extended names the user agreed to
    // replace.
    report::writePdf(r, arquivo);
    return arquivo;
}
