/*
 * Builds the "Informe" screen: an in-memory table of entries taken from the entry search, shown in
 * a read-only grid and printed through two report layouts, a full one with the company header for
 * preview and PDF and a short one for the RTF file. The constructor creates the table, the
 * employee query, the widgets and both layouts, then binds the same three pipelines (entries,
 * company, employee) to each report. Before any output PrepararImpressao refreshes the employee
 * name, posts pending edits and recolours both reports. After a PDF or RTF is saved,
 * OferecerTrechos offers to export the recorded segments of the listed entries, numbered in report
 * order, into the same folder. The free functions at the end move the marked rows of an entry
 * search into this screen or into the current order, both through percorrerMarcados.
 */
#include "screens/clipping/U_Informe.h"

#include "app/U_DMBanco.h"
#include "app/U_Dm.h"
#include "common/Ambiente.h"
#include "common/Mensagens.h"
#include "common/U_Funcoes.h"
#include "platform/data/DataSource.h"
#include "platform/data/Field.h"
#include "platform/data/Query.h"
#include "platform/data/TableDataset.h"
#include "platform/data/widgets/DBGrid.h"
#include "platform/report/DataSetPipeline.h"
#include "platform/report/PainterOutput.h"
#include "platform/report/RtfWriter.h"
#include "platform/widgets/ColorEdit.h"
#include "screens/clipping/U_ExportarTrechos.h"
#include "screens/clipping/U_PesquisaLancamento.h"
#include "screens/reports/U_Impressao.h"

#include <QCloseEvent>
#include <QDir>
#include <QFileInfo>
#include <QHash>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPointer>
#include <QToolButton>
#include <QVBoxLayout>

#include <algorithm>

// The live screen. The constructor sets it, and the destructor or an accepted close clears it, but
// only while it still points at that screen. AdicionarAoInforme reads it to decide between reusing
// the screen's rows and starting from an empty table.
TFrmInforme* FrmInforme = nullptr;

// Replaceable preview hook. BInformeClick calls it only when it is non-empty, so assigning an
// empty function turns the preview off.
TFrmInforme::Visualizador TFrmInforme::Visualizar = [](const report::Report& r, QWidget* pai) {
    report::preview(r, pai);
};

namespace {

// Pipeline names that the report elements refer to. They must match the names given to the
// DataSetPipeline objects in the constructor, or those elements find no data.
const QString kInforme = QStringLiteral("DataSetInforme");
const QString kEmpresa = QStringLiteral("DBEmpresa");
const QString kFuncionario = QStringLiteral("DBFuncionario");
const QString kData = QStringLiteral("dd/mm/yyyy");

// Places the elements of a band.
struct Faixa {
    // Holds a reference to the band, so a Faixa must not outlive the report that owns the band.
    report::Band& b;
    report::Label& rotulo(double x, double y, double w, const QString& texto, bool negrito = false,
                          double tamanho = 10) {
        // The height is 5 up to size 10. Above that it is half the font size, so size 12 gives 6
        // and size 11 gives 5.5, while size 9 stays at 5.
        auto& l = b.add<report::Label>(QRectF(x, y, w, tamanho > 10 ? tamanho * 0.5 : 5));
        l.text = texto;
        l.font.bold = negrito;
        l.font.size = tamanho;
        return l;
    }
    report::DBText& campo(double x, double y, double w, const QString& pipeline, const QString& nome,
                          bool negrito = false, double tamanho = 10) {
        auto& t = b.add<report::DBText>(QRectF(x, y, w, tamanho > 10 ? tamanho * 0.5 : 5));
        t.pipeline = pipeline;
        t.field = nome;
        t.font.bold = negrito;
        t.font.size = tamanho;
        return t;
    }
    report::Line& linha(double x, double y, double w) {
        auto& l = b.add<report::Line>(QRectF(x, y, w, 0.3));
        l.penWidth = 0.5;
        return l;
    }
    report::Shape& caixa(const QRectF& r) {
        auto& s = b.add<report::Shape>(r);
        s.penWidth = 0.75;
        return s;
    }
};

// "INFORME" in the middle and the print date and time at the right.
void tituloInforme(Faixa& t, double y, double largura) {
    auto& titulo = t.rotulo(0, y, largura, QStringLiteral("INFORME"), true, 12);
    titulo.font.italic = true;
    titulo.align = report::HAlign::Center;
    const QColor marinho(0, 0, 0x80);
    // The label starts 48 from the right edge and is 10 wide. The date fills the last 38,
    // right-aligned, so the pair ends at the page's content edge.
    auto& rotulo = t.rotulo(largura - 48, y + 1, 10, QStringLiteral("Data:"), false, 9);
    rotulo.font.family = QStringLiteral("Times New Roman");
    rotulo.font.color = marinho;
    auto& quando = t.b.add<report::SystemVariable>(QRectF(largura - 38, y + 1, 38, 4.5), QStringLiteral("DataHora"));
    quando.value = report::SystemValue::PrintDateTime;
    quando.font.family = QStringLiteral("Times New Roman");
    quando.font.size = 9;
    quando.font.color = marinho;
    quando.align = report::HAlign::Right;
}

// Groups, detail and closing block: the same in both layouts.
void corpoInforme(report::Report& r) {
    const double largura = r.page.contentWidth();
    // Each level's box a little further in than the one above it.
    struct Quebra { const char* campo; const char* nome; double recuo; };
    // The break fields run from date down to program. Each box's width is largura minus its
    // indent, so all three boxes end at the same right edge.
    for (const Quebra q : {Quebra{"LAN_DATA", "GrupoData", 0}, Quebra{"EMI_NOME", "GrupoEmissora", 4},
                           Quebra{"PRG_NOME", "GrupoPrograma", 8}}) {
        report::Group& g = r.addGroup(kInforme, QLatin1String(q.campo), QLatin1String(q.nome));
        g.keepTogether = true;
        Faixa h{g.header};
        // The box spans 1 to 7.5, inside the 8.5 header, and the field sits 2 in from the box.
        h.caixa(QRectF(q.recuo, 1, largura - q.recuo, 6.5));
        auto& t = h.campo(q.recuo + 2, 1.8, largura - q.recuo - 4, kInforme, QLatin1String(q.campo), true);
        t.font.italic = true;
        // Only the date level needs a display format; station and program are plain strings.
        if (QLatin1String(q.campo) == QLatin1String("LAN_DATA"))
            t.displayFormat = kData;
        g.header.height = 8.5;
    }

    Faixa d{r.detail};
    d.rotulo(10, 0.8, 11, QStringLiteral("Hora:"), true);
    d.campo(21, 0.8, 22, kInforme, QStringLiteral("LAN_HORA"));
    d.rotulo(48, 0.8, 14, QStringLiteral("Tempo:"), true);
    d.campo(62, 0.8, 22, kInforme, QStringLiteral("LAN_TEMPO"));
    d.rotulo(10, 5.8, 20, QStringLiteral("Assunto:"), true);
    // The memo sits under the "Assunto:" label (5.8 + 5 = 10.8) and ends at 15.8, inside the 17
    // detail height.
    auto& assunto = r.detail.add<report::DBMemo>(QRectF(10, 10.8, largura - 10, 5), QStringLiteral("MemoAssunto"));
    assunto.pipeline = kInforme;
    assunto.field = QStringLiteral("LAN_ASSUNTO");
    r.detail.height = 17;

    Faixa s{r.summary};
    s.rotulo(0, 8, 60, QStringLiteral("Atenciosamente,"));
    // The name comes from Q_Funcionario, whose parameter AtualizarFuncionario sets. With no
    // signed-in user it finds no row and the line prints empty.
    s.campo(0, 20, 120, kFuncionario, QStringLiteral("FUN_NOME"));
    s.rotulo(0, 25.5, 120, QStringLiteral("Departamento de Pesquisas e Vendas"), true, 11);
    s.campo(0, 31.5, 120, kEmpresa, QStringLiteral("EMP_NOME"), true, 11);
    r.summary.height = 38;
}

void iniciarLayout(report::Report& r) {
    // Both builders start here. Clearing first means a report built again does not keep the bands
    // of an earlier layout.
    r.clearLayout();
    r.name = QStringLiteral("Informe");
    r.mainPipeline = kInforme;
    r.page = report::PageSetup();  // A4 portrait, 6.35 mm margins
}

// Runs f on every row of the search result whose mark is "1", first to
// last; a pending edit (the subject memo) is posted first.
void percorrerMarcados(dataset::DataSet* busca, const std::function<void(dataset::DataSet&)>& f) {
    // A null or closed dataset means f never runs.
    if (!busca || !busca->Active())
        return;
    // Posts any pending edit, such as a subject typed into the grid, so f sees the changed value.
    busca->CheckBrowseMode();
    // Controls stay off during the walk and are turned back on whether f returns or throws. The
    // exception still reaches the caller. The cursor is left past the last row.
    busca->DisableControls();
    try {
        dataset::Field* marca = busca->FieldByName(QStringLiteral("LAN_CHECKED"));
        for (busca->First(); !busca->Eof(); busca->Next())
            if (marca->AsString() == QLatin1String("1"))
                f(*busca);
    } catch (...) {
        busca->EnableControls();
        throw;
    }
    busca->EnableControls();
}

} // namespace

// ---------------------------------------------------------------------------

void TFrmInforme::MontarLayoutCompleto(report::Report& r) {
    using report::HAlign;
    iniciarLayout(r);
    const double largura = r.page.contentWidth();

    // Boxed company header: logo at the left, the company's lines centred
    // to its right between thin rules.
    Faixa t{r.title};
    // The box is 36 tall. The logo is inset 1.5 inside it and ends at 37.5, so the text column
    // starts just right of it at x0 = 40.
    t.caixa(QRectF(0, 0, largura, 36));
    auto& logo = r.title.add<report::Image>(QRectF(1.5, 1.5, 36, 33), QStringLiteral("ImgLogo"));
    logo.pipeline = kEmpresa;
    logo.field = QStringLiteral("EMP_PATHLOGO");
    logo.stretch = true;
    const double x0 = 40;
    // Leaves the same 1.5 margin on the right as the logo has on the left.
    const double w = largura - x0 - 1.5;
    // Grey band behind the first line. The company name drawn on it is set to white so it stays
    // readable.
    auto& faixa = r.title.add<report::Shape>(QRectF(x0, 1.5, w, 6.5), QStringLiteral("FaixaEmpresa"));
    faixa.penWidth = 0;
    faixa.filled = true;
    faixa.fillColor = QColor(0x80, 0x80, 0x80);
    auto centro = [&](double y, const QString& campo) -> report::DBText& {
        auto& c = t.campo(x0, y, w, kEmpresa, campo, true);
        c.align = HAlign::Center;
        return c;
    };
    centro(2.2, QStringLiteral("EMP_NOMECOMPLETO")).font.color = Qt::white;
    // The rules sit 6.5 apart at 8.5, 15, 21.5 and 28, and each text line starts 1 below its rule.
    t.linha(x0, 8.5, w);
    centro(9.5, QStringLiteral("EMP_ENDERECOCOMPLETO"));
    t.linha(x0, 15, w);
    centro(16, QStringLiteral("EMP_CIDADEUF"));
    t.linha(x0, 21.5, w);
    // Phone and CNPJ share one line, split at the middle of the text column. The right-aligned
    // "Fone:" ends at meio-62 and its value runs from meio-61 to meio-3. "CNPJ:" covers meio+1 to
    // meio+13 and its value starts at meio+14.
    const double meio = x0 + w / 2;
    t.rotulo(meio - 74, 22.5, 12, QStringLiteral("Fone:"), true).align = HAlign::Right;
    t.campo(meio - 61, 22.5, 58, kEmpresa, QStringLiteral("EMP_FONE"), true);
    t.rotulo(meio + 1, 22.5, 12, QStringLiteral("CNPJ:"), true).align = HAlign::Right;
    t.campo(meio + 14, 22.5, 58, kEmpresa, QStringLiteral("EMP_CNPJ"), true);
    t.linha(x0, 28, w);
    centro(29, QStringLiteral("EMP_EMAILWEB"));
    // The title row goes at 39, below the 36 box. A size 12 title is 6 tall, so it ends at 45
    // inside the 47 band.
    tituloInforme(t, 39, largura);
    r.title.height = 47;

    corpoInforme(r);
}

void TFrmInforme::MontarLayoutResumido(report::Report& r) {
    iniciarLayout(r);
    Faixa t{r.title};
    // The short layout keeps only the "INFORME" line and the date, at the top of a 9 tall title.
    tituloInforme(t, 0, r.page.contentWidth());
    r.title.height = 9;
    corpoInforme(r);
}

// ---------------------------------------------------------------------------

TFrmInforme::TFrmInforme(QWidget* parent) : TFrmBase(parent) {
    setObjectName(QStringLiteral("FrmInforme"));
    setWindowTitle(QStringLiteral("Informe"));
    setProperty(kPropriedadeCentralizada, true);
    FrmInforme = this;

    using dataset::FieldType;
    // LAN_CODIGO has no grid column; OferecerTrechos uses it to read the entries again. EMI_NOME
    // holds 20 characters, which is why AdicionarLinha cuts the station name to 20.
    DataSetInforme = new dataset::MemoryTable(this);
    DataSetInforme->setObjectName(QStringLiteral("DataSetInforme"));
    DataSetInforme->AddFieldDef(QStringLiteral("LAN_DATA"), FieldType::DateTime);
    DataSetInforme->AddFieldDef(QStringLiteral("LAN_HORA"), FieldType::String, 8);
    DataSetInforme->AddFieldDef(QStringLiteral("LAN_TEMPO"), FieldType::String, 8);
    DataSetInforme->AddFieldDef(QStringLiteral("LAN_ASSUNTO"), FieldType::String, 1024);
    DataSetInforme->AddFieldDef(QStringLiteral("EMI_NOME"), FieldType::String, 20);
    DataSetInforme->AddFieldDef(QStringLiteral("PRG_NOME"), FieldType::String, 45);
    DataSetInforme->AddFieldDef(QStringLiteral("FUN_NOME"), FieldType::String, 45);
    DataSetInforme->AddFieldDef(QStringLiteral("LAN_CODIGO"), FieldType::Integer);
    // The grid shows the date with the same format as the report's date group.
    DataSetInforme->FieldByName(QStringLiteral("LAN_DATA"))->DisplayFormat = kData;
    DataSetInforme->CreateDataSet();
    DataSource1->SetDataSet(DataSetInforme);

    Q_Funcionario = new dataset::Query(this);
    Q_Funcionario->setObjectName(QStringLiteral("Q_Funcionario"));
    if (DMBanco)
        Q_Funcionario->SetTransaction(&DMBanco->Trans_Clipping);
    Q_Funcionario->ReadOnly = true;
    // The parameter is filled by AtualizarFuncionario before each open.
    Q_Funcionario->SQL.Add(QStringLiteral("SELECT FUN_NOME FROM TB_FUNCIONARIOS WHERE FUN_CODIGO = :FUN_CODIGO"));

    // Content.
    auto* cima = new QVBoxLayout(PFundo);
    cima->setContentsMargins(6, 6, 6, 6);
    GroupBox1 = new QGroupBox(QStringLiteral("Conteúdo do Informe: "), PFundo);
    GroupBox1->setObjectName(QStringLiteral("GroupBox1"));
    auto* lg = new QVBoxLayout(GroupBox1);
    DBGrid1 = new dataset::DBGrid(GroupBox1);
    DBGrid1->setObjectName(QStringLiteral("DBGrid1"));
    DBGrid1->SetDataSource(DataSource1);
    DBGrid1->SetRowSelect(true);
    DBGrid1->setEditTriggers(QAbstractItemView::NoEditTriggers);
    // Every column is read-only and the grid has no edit triggers, so rows change only through the
    // add and delete buttons.
    auto coluna = [](const char* campo, const char* titulo, int largura) {
        dataset::GridColumn c;
        c.FieldName = QLatin1String(campo);
        c.Title = QString::fromUtf8(titulo);
        c.Width = largura;
        c.ReadOnly = true;
        return c;
    };
    DBGrid1->SetColumns({coluna("LAN_DATA", "Data", 84), coluna("LAN_HORA", "Hora", 66),
                         coluna("LAN_TEMPO", "Tempo", 66), coluna("EMI_NOME", "Emissora", 160),
                         coluna("PRG_NOME", "Programa", 190), coluna("FUN_NOME", "Funcionário", 160)});
    DBGrid1->setMinimumSize(760, 300);
    lg->addWidget(DBGrid1);
    cima->addWidget(GroupBox1);

    // Actions.
    auto* botoes = new QHBoxLayout(PBusca);
    botoes->setContentsMargins(6, 6, 6, 6);
    botoes->setSpacing(4);
    auto botao = [&](const char* nome, const QString& texto) {
        auto* b = new QToolButton(PBusca);
        b->setObjectName(QLatin1String(nome));
        b->setText(texto);
        b->setToolButtonStyle(Qt::ToolButtonTextOnly);
        b->setMinimumHeight(28);
        // NoFocus means a click does not take the keyboard focus away from the grid.
        b->setFocusPolicy(Qt::NoFocus);
        botoes->addWidget(b);
        return b;
    };
    SpeedButton1 = botao("SpeedButton1", QStringLiteral("&Adicionar Lançamento"));
    SpeedButton4 = botao("SpeedButton4", QStringLiteral("E&xcluir Lançamento"));
    botoes->addStretch(1);
    auto* cor = new QLabel(QStringLiteral("Cor:"), PBusca);
    EdColor = new widgets::ColorEdit(PBusca);
    EdColor->setObjectName(QStringLiteral("EdColor"));
    EdColor->setColor(Qt::black);
    cor->setBuddy(EdColor);
    botoes->addWidget(cor);
    botoes->addWidget(EdColor);
    BInforme = botao("BInforme", QStringLiteral("&Imprimir Informe"));
    BPdf = botao("BPdf", QStringLiteral("Salvar P&DF"));
    BArquivo = botao("BArquivo", QStringLiteral("&Gerar Arquivo"));
    botoes->addSpacing(12);
    SpeedButton2 = botao("SpeedButton2", QStringLiteral("&Sair"));

    // Each action runs through executar, so a std::exception reaches TratarExcecao with the
    // clicked button as sender. "Sair" just closes the screen.
    connect(BInforme, &QToolButton::clicked, this, [this] { executar(BInforme, [this] { BInformeClick(); }); });
    connect(BPdf, &QToolButton::clicked, this, [this] { executar(BPdf, [this] { BPdfClick(); }); });
    connect(BArquivo, &QToolButton::clicked, this, [this] { executar(BArquivo, [this] { BArquivoClick(); }); });
    connect(SpeedButton1, &QToolButton::clicked, this,
            [this] { executar(SpeedButton1, [this] { SpeedButton1Click(); }); });
    connect(SpeedButton4, &QToolButton::clicked, this,
            [this] { executar(SpeedButton4, [this] { SpeedButton4Click(); }); });
    connect(SpeedButton2, &QToolButton::clicked, this, [this] { close(); });

    // Reports and what feeds them.
    MontarLayoutCompleto(RPInforme);
    MontarLayoutResumido(RPArquivo);
    // The reports are given raw pointers, so these members must outlive any use of RPInforme and
    // RPArquivo.
    pipeInforme_ = std::make_unique<report::DataSetPipeline>(kInforme, DataSetInforme);
    pipeFuncionario_ = std::make_unique<report::DataSetPipeline>(kFuncionario, Q_Funcionario);
    pipeEmpresa_ = NovoPipelineEmpresa();
    for (report::Report* r : {&RPInforme, &RPArquivo}) {
        r->addPipeline(pipeInforme_.get());
        r->addPipeline(pipeEmpresa_.get());
        r->addPipeline(pipeFuncionario_.get());
    }
}

TFrmInforme::~TFrmInforme() {
    if (FrmInforme == this)
        FrmInforme = nullptr;
}

// Only std::exception is handled here; anything else propagates out of the click.
void TFrmInforme::executar(QObject* remetente, const std::function<void()>& f) {
    try {
        f();
    } catch (const std::exception& e) {
        TratarExcecao(remetente, e);
    }
}

void TFrmInforme::FormShow() {
    // The rows live only in the table: showing the screen again keeps them.
    if (!DataSetInforme->Active())
        DataSetInforme->Open();
    // Runs on every show, so the printed name follows the login query's current row.
    AtualizarFuncionario();
}

void TFrmInforme::FormClose(QCloseEvent* e) {
    TFrmBase::FormClose(e);
    if (e->isAccepted() && FrmInforme == this)
        FrmInforme = nullptr;
}

// Close, Open, then EmptyDataSet: the table ends up active and without rows whatever state it was
// in before.
void TFrmInforme::Limpar() {
    DataSetInforme->Close();
    DataSetInforme->Open();
    DataSetInforme->EmptyDataSet();
}

// Copies the current search row into a new row. The same entry added twice gives two rows.
void TFrmInforme::AdicionarLinha(const dataset::DataSet& busca) {
    auto valor = [&busca](const char* campo) { return busca.FieldByName(QLatin1String(campo))->Value(); };
    dataset::MemoryTable* t = DataSetInforme;
    if (!t->Active())
        t->Open();
    t->Append();
    try {
        t->FieldByName(QStringLiteral("LAN_DATA"))->SetValue(valor("LAN_DATA"));
        t->FieldByName(QStringLiteral("LAN_HORA"))->SetValue(valor("LAN_HORA"));
        t->FieldByName(QStringLiteral("LAN_TEMPO"))->SetValue(valor("LAN_TEMPO"));
        t->FieldByName(QStringLiteral("LAN_ASSUNTO"))->SetValue(valor("LAN_ASSUNTO"));
        const QVariant emissora = valor("EMI_NOME");
        // A null station stays null; converting it to a string first would store an empty string
        // instead.
        if (emissora.isNull())
            t->FieldByName(QStringLiteral("EMI_NOME"))->Clear();
        else
            t->FieldByName(QStringLiteral("EMI_NOME"))->SetAsString(emissora.toString().left(20));
        t->FieldByName(QStringLiteral("PRG_NOME"))->SetValue(valor("PRG_NOME"));
        t->FieldByName(QStringLiteral("FUN_NOME"))->SetValue(valor("FUN_NOME"));
        // A search without LAN_CODIGO leaves the code null. OferecerTrechos later reads that as 0.
        if (const dataset::Field* codigo = busca.FindField(QStringLiteral("LAN_CODIGO")))
            t->FieldByName(QStringLiteral("LAN_CODIGO"))->SetValue(codigo->Value());
        t->Post();
    } catch (...) {
        // Cancels the half-filled row so a failed copy leaves no partial row behind. The error is
        // then rethrown.
        if (t->IsEditing())
            t->Cancel();
        throw;
    }
}

void TFrmInforme::AtualizarFuncionario() {
    // The query is closed before its parameter changes. Clearing the parameter first means that,
    // with no usable login row, it stays null and the query finds no name.
    Q_Funcionario->Close();
    dataset::Param* p = Q_Funcionario->ParamByName(QStringLiteral("FUN_CODIGO"));
    p->Clear();
    // The login query stays on the signed-in user's row; without one (the
    // maintenance login, no users) the name is empty.
    dataset::Query* login = DMBanco ? DMBanco->Q_Usuarios : nullptr;
    if (login && login->Active() && !login->IsEmpty()) {
        const dataset::Field* codigo = login->FindField(QStringLiteral("FUN_CODIGO"));
        if (codigo && !codigo->IsNull())
            p->SetAsInteger(codigo->AsInteger());
    }
    Q_Funcionario->Open();
}

bool TFrmInforme::PrepararImpressao() {
    AtualizarFuncionario();
    DataSetInforme->CheckBrowseMode();
    // Posts pending edits first so the check sees the grid's last change. A false result stops
    // every output.
    if (!ProntoParaImprimir(*DataSetInforme))
        return false;
    const QColor cor = EdColor->color();
    // Both layouts get the chosen colour, so preview, PDF and RTF match.
    RPInforme.recolour(cor);
    RPArquivo.recolour(cor);
    return true;
}

void TFrmInforme::BInformeClick() {
    if (!PrepararImpressao())
        return;
    if (Visualizar)
        Visualizar(RPInforme, this);
}

void TFrmInforme::BPdfClick() {
    if (!PrepararImpressao())
        return;
    // An empty path means no file was written, and then no export is offered.
    const QString arquivo = SalvarPdf(this, RPInforme, QStringLiteral("Informe.pdf"));
    if (!arquivo.isEmpty())
        OferecerTrechos(arquivo);
}

void TFrmInforme::BArquivoClick() {
    if (!PrepararImpressao())
        return;
    const QString arquivo =
        msg::SalvarArquivo(this, QStringLiteral("Gerar Arquivo"),
                           QDir(PastaExecutavel()).filePath(QStringLiteral("Informe.rtf")),
                           QStringLiteral("Documentos RTF (*.rtf);;Todos os arquivos (*)"));
    if (arquivo.isEmpty())
        return;
    // The RTF file is built from the short layout, not the one the preview shows.
    report::writeRtf(RPArquivo, arquivo);
    OferecerTrechos(arquivo);
}

void TFrmInforme::OferecerTrechos(const QString& arquivo) {
    // The rows as they stand, read without moving the grid's cursor.
    dataset::MemoryTable* t = DataSetInforme;
    const dataset::Field* campoCodigo = t->FieldByName(QStringLiteral("LAN_CODIGO"));
    const dataset::Field* campoAssunto = t->FieldByName(QStringLiteral("LAN_ASSUNTO"));
    QList<int> codigos;
    QStringList assuntos;
    // Rows are read by index in table order, which is the order the report prints them.
    for (int i = 0; i < t->BufferedCount(); ++i) {
        // A null code becomes 0 here and is looked up like any other code.
        codigos << t->ValueAt(i, campoCodigo).toInt();
        assuntos << t->ValueAt(i, campoAssunto).toString();
    }
    // Each entry read once, however many rows it has.
    QList<int> distintos;
    // Keeps the first-seen order, so each code is asked for once.
    for (int c : codigos)
        if (!distintos.contains(c))
            distintos << c;
    QHash<int, TTrecho> lidos;
    for (const TTrecho& lido : TrechosDosLancamentos(distintos))
        lidos.insert(lido.Codigo, lido);
    QList<TTrecho> trechos;
    // Each row gets its own segment, so an entry listed twice is exported twice, each with its own
    // subject and number. For example, codes [7, 3, 7] with 3 no longer in the database give two
    // segments for 7, n = 2 and fora = 1.
    for (int i = 0; i < codigos.size(); ++i) {
        const auto achado = lidos.constFind(codigos[i]);
        if (achado == lidos.cend())
            continue;
        TTrecho trecho = *achado;
        trecho.Assunto = assuntos[i];  // as the report prints it
        trechos << trecho;
    }
    // Nothing to offer when no row's recording can be found.
    if (std::none_of(trechos.cbegin(), trechos.cend(), [](const TTrecho& t) { return PlanejarTrecho(t).Erro.isEmpty(); }))
        return;

    const QString pasta = QFileInfo(arquivo).absolutePath();
    // fora counts rows whose entry was not found, not distinct codes.
    const qsizetype n = trechos.size(), fora = codigos.size() - n;
    QString pergunta = n == 1 ? QStringLiteral("Exportar também o trecho gravado do lançamento do informe")
                              : QStringLiteral("Exportar também os trechos gravados dos %1 lançamentos do informe").arg(n);
    pergunta += QStringLiteral(" para a pasta \"%1\", numerados na ordem do informe?").arg(QDir::toNativeSeparators(pasta));
    if (fora > 0)
        pergunta += fora == 1 ? QStringLiteral("\n\n1 lançamento do informe não existe mais e fica de fora.")
                              : QStringLiteral("\n\n%1 lançamentos do informe não existem mais e ficam de fora.").arg(fora);
    if (!msg::Confirmar(pergunta))
        return;
    TOpcoesExportacao opcoes;
    // Numbers follow the trechos list, so a dropped row shifts the numbers of the rows after it.
    opcoes.Numerar = true;
    // The result is not used; ExportarTrechos shows its own summary box.
    ExportarTrechos(this, trechos, pasta, opcoes);
}

void TFrmInforme::SpeedButton1Click() {
    // If the search screen is destroyed while it is modal, the pointer becomes null and the delete
    // does nothing.
    QPointer<TFrmPesquisaLancamento> tela = new TFrmPesquisaLancamento(this);
    try {
        ExibirModal(tela);
    } catch (...) {
        delete tela.data();
        throw;
    }
    delete tela.data();
}

void TFrmInforme::SpeedButton4Click() {
    // Deletes the grid's current row; an empty or closed table is left as it is.
    if (DataSetInforme->Active() && !DataSetInforme->IsEmpty())
        DataSetInforme->Delete();
}

// ---------------------------------------------------------------------------

void AdicionarAoInforme(TFrmPesquisaLancamento& busca) {
    TFrmInforme* tela = FrmInforme;
    // An open screen keeps its rows and the new ones are appended. A newly opened screen is
    // cleared first.
    if (tela) {
        AbrirFormulario<TFrmInforme>(false, 0);  // brought to the front
    } else {
        tela = AbrirFormulario<TFrmInforme>(false, 0);
        // When AbrirFormulario returns null, falls back to the pointer the constructor set. With
        // neither, nothing is added.
        if (!tela)
            tela = FrmInforme;
        if (!tela)
            return;
        tela->Limpar();
    }
    // If the screen is destroyed during the walk, the remaining rows are skipped instead of
    // written to a deleted object.
    QPointer<TFrmInforme> guarda(tela);
    percorrerMarcados(busca.Q_Busca, [&](dataset::DataSet& linha) {
        if (guarda)
            guarda->AdicionarLinha(linha);
    });
    busca.close();
    // The name is refreshed last, once the rows are in.
    if (guarda)
        guarda->AtualizarFuncionario();
}

void AdicionarAoPedido(TFrmPesquisaLancamento& busca) {
    // The order form is opened first when a hook is set; the items are written either way.
    if (const auto& abrir = TFrmPesquisaLancamento::AbrirFormularioPedido())
        abrir();
    if (!DM || !DMBanco)
        return;
    dataset::Query* pedido = DM->Q_Pedido;
    // Reopened so Locate sees orders created or deleted elsewhere since the last read.
    pedido->Close();
    pedido->Open();
    // The current order, unless it has gone meanwhile (deleted here or on
    // another workstation): items are then added to a new order rather
    // than to a code that no longer exists.
    const bool existe =
        DMBanco->PedidoAtual > 0 && pedido->Locate(QStringLiteral("PED_CODIGO"), DMBanco->PedidoAtual);
    if (!existe) {
        // Code, PedidoAtual, number and paid flag come from the order's own
        // rule; the order is written at once.
        pedido->Append();
        pedido->Post();
    }
    // The order stays in edit mode after the items are added.
    pedido->Edit();

    dataset::TableDataset* itens = DM->TB_ItensPedido;
    if (!itens->Active())
        itens->Open();
    // The order form shows the items written, also those before a failure.
    auto recarregarItens = [] {
        DM->Q_ItensPedido->Close();
        DM->Q_ItensPedido->Open();
    };
    try {
        percorrerMarcados(busca.Q_Busca, [&](dataset::DataSet& linha) {
            // Each marked row becomes one item with a code from the generator. An entry already in
            // the order is not checked for and is added again.
            const int lancamento = linha.FieldByName(QStringLiteral("LAN_CODIGO"))->AsInteger();
            itens->Append();
            try {
                itens->FieldByName(QStringLiteral("IPD_CODIGO"))
                    ->SetAsInteger(DMBanco->ProximoCodigo(QStringLiteral("GEN_ITENSPEDIDO")));
                itens->FieldByName(QStringLiteral("PED_CODIGO"))->SetAsInteger(DMBanco->PedidoAtual);
                itens->FieldByName(QStringLiteral("LAN_CODIGO"))->SetAsInteger(lancamento);
                itens->Post();
            } catch (...) {
                // Drops the half-filled item, so a failure leaves only the fully posted items.
                if (itens->IsEditing())
                    itens->Cancel();
                throw;
            }
        });
    } catch (...) {
        // The item's error is the one to report, not a second one here.
        try {
            // A failing reload is swallowed so the item's error is the one rethrown. The search
            // screen stays open after a failure.
            recarregarItens();
        } catch (...) {
        }
        throw;
    }
    recarregarItens();
    busca.close();
}
