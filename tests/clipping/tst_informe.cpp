#include "support/SessaoTeste.h"
#include "media/Gravacoes.h"
#include "reports/EmpresaDigitada.h"
#include "reports/TextoPdf.h"

#include "app/U_Dm.h"
#include "common/Mensagens.h"
#include "platform/data/DataSource.h"
#include "platform/data/Query.h"
#include "platform/data/TableDataset.h"
#include "platform/data/widgets/DBControls.h"
#include "platform/data/widgets/DBGrid.h"
#include "platform/report/Page.h"
#include "platform/report/PainterOutput.h"
#include "platform/widgets/ColorEdit.h"
#include "screens/clipping/U_Informe.h"
#include "screens/clipping/U_PesquisaLancamento.h"
#include "screens/orders/U_Pedidos.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QMdiSubWindow>
#include <QPainter>
#include <QPushButton>
#include <QStandardPaths>
#include <QTest>
#include <QTimer>
#include <QToolButton>

namespace {

const QString kEmissora30 = QStringLiteral("RADIO COM NOME DE TRINTA LETRA");

QList<int> codigosItens(SessaoLancamentos& s, int pedido) {
    QList<int> r;
    for (int i = 1; i <= 20; ++i)
        if (s.db.count("TB_ITENSPEDIDO", QString("PED_CODIGO = %1 and LAN_CODIGO = %2").arg(pedido).arg(i)))
            r << i;
    return r;
}

QStringList coluna(dataset::DataSet* ds, const char* campo) {
    QStringList r;
    for (ds->First(); !ds->Eof(); ds->Next()) r << ds->FieldByName(campo)->AsString();
    return r;
}

// The pages the preview would have shown.
struct Visor {
    int vezes = 0;
    QVector<report::Page> paginas;
    Visor() {
        TFrmInforme::Visualizar = [this](const report::Report& r, QWidget*) {
            ++vezes;
            report::PageCollector c;
            r.run(c);
            paginas = c.pages;
        };
    }
    ~Visor() { TFrmInforme::Visualizar = nullptr; }
    QStringList linhas() const {
        QStringList l;
        for (const report::Page& p : paginas) l += p.textLines();
        return l;
    }
};

} // namespace

// Entries (code: date time, station/program, employee, subject), in the
// search's order by date and time:
//   4: 04/03/2008 08:00 TV Z / NOTICIAS Z, Bruno, "Zero"
//   1: 05/03/2008 09:00 RADIO X / JORNAL Y, Ana, "Primeiro"
//   2: 05/03/2008 10:00 (30-letter station) / LONGO, Bruno, "Segundo"
//   3: 06/03/2008 08:00 RADIO X / JORNAL Y, Ana, "Terceiro"
// The signed-in user is Ana (7); the company is "Clip".
class TstInforme : public QObject {
    Q_OBJECT
private slots:
    void init();
    void cleanup();
    void informeComMarcados();
    void informeAcrescentaEDuplica();
    void informeNadaMarcado();
    void excluirLinha();
    void imprimirInforme();
    void imprimirSemLinhas();
    void gerarArquivo();
    void salvarPdf_data();
    void salvarPdf();
    void trechosDoInforme_data();
    void trechosDoInforme();
    void empresaEmEdicao();
    void pedido_data();
    void pedido();
    void pedidoFalhaNoItem();

private:
    TFrmPesquisaLancamento* abrirBusca();
    void marcar(TFrmPesquisaLancamento* t, const QList<int>& codigos);
    TFrmInforme* informeCom(const QList<int>& codigos);

    std::unique_ptr<SessaoLancamentos> s_;
    std::unique_ptr<msg::Roteiro> roteiro_;
};

void TstInforme::init() {
    s_ = std::make_unique<SessaoLancamentos>();
    roteiro_ = std::make_unique<msg::Roteiro>();
    InstalarTratadorErros([] { return DMBanco ? DMBanco->UsuarioAtual : 0; });
    s_->janela->resize(1300, 900);
    s_->janela->show();
    QVERIFY(QTest::qWaitForWindowExposed(s_->janela.get()));
    auto& db = s_->db;
    db.exec(QStringLiteral("insert into TB_EMISSORAS (EMI_CODIGO, EMI_NOME) values (3, '%1')").arg(kEmissora30));
    db.exec("insert into TB_PROGRAMAS (PRG_CODIGO, PRG_NOME, EMI_CODIGO) values (30, 'LONGO', 3)");
    db.exec("insert into TB_EMPRESA (EMP_CODIGO, EMP_NOME, EMP_NOMECOMPLETO, EMP_ENDERECOCOMPLETO, EMP_CIDADEUF, "
            "EMP_FONE, EMP_CNPJ, EMP_EMAILWEB) values (1, 'Clip', 'CLIPAGEM LTDA', 'Rua das Ondas, 10', "
            "'Recife - PE', '81 3333-0000', '11.222.333/0001-44', 'contato@clip')");
    DMBanco->TB_Empresa->Close();
    DMBanco->TB_Empresa->Open();
    s_->lancamento(1, "2008-03-05", "09:00:00", 1, 10, "7", "Primeiro");
    s_->lancamento(2, "2008-03-05", "10:00:00", 3, 30, "8", "Segundo");
    s_->lancamento(3, "2008-03-06", "08:00:00", 1, 10, "7", "Terceiro");
    s_->lancamento(4, "2008-03-04", "08:00:00", 2, 20, "8", "Zero");
    // Ana signed in: the login query stands on her row.
    db.exec("update TB_FUNCIONARIOS set FUN_LOGIN = 'ana', FUN_SENHA = 'x' where FUN_CODIGO = 7");
    DMBanco->Q_Usuarios->Close();
    DMBanco->Q_Usuarios->ParamByName("USUARIO")->SetAsString("ana");
    DMBanco->Q_Usuarios->ParamByName("SENHA")->SetAsString("x");
    DMBanco->Q_Usuarios->Open();
    QVERIFY(!DMBanco->Q_Usuarios->IsEmpty());
    TFrmInforme::Visualizar = [](const report::Report&, QWidget*) { QFAIL("preview not replaced"); };
}

void TstInforme::cleanup() {
    TFrmInforme::Visualizar = nullptr;
    DMBanco->Q_Usuarios->Close();
    delete FrmPesquisaLancamento;
    roteiro_.reset();
    s_.reset();
    QVERIFY(!FrmInforme);
}

// A search window as the main window opens it, showing every entry.
TFrmPesquisaLancamento* TstInforme::abrirBusca() {
    TFrmPesquisaLancamento* t = AbrirPesquisaLancamento();
    if (!QTest::qWaitForWindowExposed(t)) return nullptr;
    t->Pesquisar();
    return t;
}

void TstInforme::marcar(TFrmPesquisaLancamento* t, const QList<int>& codigos) {
    for (int c : codigos) {
        QVERIFY(t->Q_Busca->Locate("LAN_CODIGO", c));
        t->DBGrid1->OnCellClick(*t->DBGrid1, 0);
    }
}

TFrmInforme* TstInforme::informeCom(const QList<int>& codigos) {
    TFrmPesquisaLancamento* t = abrirBusca();
    if (!t) return nullptr;
    marcar(t, codigos);
    SessaoTeste::clicar(t, "BInforme");
    SessaoTeste::liberarFechadas();
    return FrmInforme;
}

// Only rows marked "1", in the search's order, with the subject as edited
// in the search (not written) and the station cut to 20; the search closes.
void TstInforme::informeComMarcados() {
    TFrmPesquisaLancamento* t = abrirBusca();
    QVERIFY(t);
    marcar(t, {3, 1, 2, 4});
    marcar(t, {4});  // marked twice: back to "0"
    QVERIFY(t->Q_Busca->Locate("LAN_CODIGO", 2));
    t->DBMemo1->setFocus();
    t->DBMemo1->moveCursor(QTextCursor::End);
    QTest::keyClicks(t->DBMemo1, " editado");
    SessaoTeste::clicar(t, "BInforme");
    SessaoTeste::liberarFechadas();
    QVERIFY2(roteiro_->mensagens().isEmpty(), qPrintable(roteiro_->textos().join("|")));
    QVERIFY(!FrmPesquisaLancamento);

    TFrmInforme* f = FrmInforme;
    QVERIFY(f);
    QCOMPARE(f->windowTitle(), QStringLiteral("Informe"));
    QCOMPARE(qobject_cast<TFrmInforme*>(s_->janela->findChild<QMdiArea*>()->activeSubWindow()->widget()), f);
    dataset::DataSet* d = f->DataSetInforme;
    QCOMPARE(coluna(d, "LAN_ASSUNTO"), (QStringList{"Primeiro", "Segundo editado", "Terceiro"}));
    QCOMPARE(coluna(d, "EMI_NOME"), (QStringList{"RADIO X", kEmissora30.left(20), "RADIO X"}));
    QCOMPARE(coluna(d, "PRG_NOME"), (QStringList{"JORNAL Y", "LONGO", "JORNAL Y"}));
    QCOMPARE(coluna(d, "FUN_NOME"), (QStringList{"Ana", "Bruno", "Ana"}));
    QCOMPARE(coluna(d, "LAN_HORA"), (QStringList{"09:00:00", "10:00:00", "08:00:00"}));
    QCOMPARE(coluna(d, "LAN_TEMPO"), (QStringList{"00:01:00", "00:01:00", "00:01:00"}));
    d->First();
    QCOMPARE(d->FieldByName("LAN_DATA")->AsDateTime().date(), QDate(2008, 3, 5));
    QCOMPARE(f->DBGrid1->model()->rowCount(), 3);
    QCOMPARE(f->DBGrid1->model()->data(f->DBGrid1->model()->index(0, 0)).toString(), QStringLiteral("05/03/2008"));
    QCOMPARE(s_->db.scalar("select LAN_ASSUNTO from TB_LANCAMENTO where LAN_CODIGO = 2").toString(),
             QStringLiteral("Segundo"));
    QCOMPARE(f->Q_Funcionario->FieldByName("FUN_NOME")->AsString(), QStringLiteral("Ana"));
}

// "&Adicionar Lançamento" runs a modal search whose marks go after the rows
// already there, the same entry again included; closing the screen
// discards it, and the next report starts empty.
void TstInforme::informeAcrescentaEDuplica() {
    TFrmInforme* f = informeCom({1, 2, 3});
    QVERIFY(f);
    bool vista = false;
    QTimer::singleShot(0, [&] {
        auto* t = qobject_cast<TFrmPesquisaLancamento*>(QApplication::activeModalWidget());
        vista = t != nullptr;
        if (!t) return;
        t->Pesquisar();
        marcar(t, {4, 3});
        SessaoTeste::clicar(t, "BInforme");
    });
    SessaoTeste::clicar(f, "SpeedButton1");
    QVERIFY(vista);
    QVERIFY2(roteiro_->mensagens().isEmpty(), qPrintable(roteiro_->textos().join("|")));
    QVERIFY(f->findChildren<TFrmPesquisaLancamento*>().isEmpty());
    QCOMPARE(FrmInforme, f);
    QCOMPARE(coluna(f->DataSetInforme, "LAN_ASSUNTO"),
             (QStringList{"Primeiro", "Segundo", "Terceiro", "Zero", "Terceiro"}));
    // Showing the screen again (restored from minimised) keeps the rows.
    f->parentWidget()->showMinimized();
    f->parentWidget()->showNormal();
    f->hide();
    f->show();
    QCOMPARE(f->DataSetInforme->RecordCount(), 5);

    SessaoTeste::clicar(f, "SpeedButton2");
    SessaoTeste::liberarFechadas();
    QVERIFY(!FrmInforme);
    f = informeCom({4});
    QVERIFY(f);
    QCOMPARE(coluna(f->DataSetInforme, "LAN_ASSUNTO"), QStringList{"Zero"});
}

void TstInforme::informeNadaMarcado() {
    TFrmInforme* f = informeCom({});
    QVERIFY(f);
    QVERIFY(f->DataSetInforme->IsEmpty());
    QVERIFY(!FrmPesquisaLancamento);
    QVERIFY(roteiro_->mensagens().isEmpty());
}

// Deletes the current row at once, asking nothing; an empty table stays so.
void TstInforme::excluirLinha() {
    TFrmInforme* f = informeCom({1, 2, 3});
    QVERIFY(f);
    QVERIFY(f->DataSetInforme->Locate("LAN_ASSUNTO", "Segundo"));
    SessaoTeste::clicar(f, "SpeedButton4");
    QCOMPARE(coluna(f->DataSetInforme, "LAN_ASSUNTO"), (QStringList{"Primeiro", "Terceiro"}));
    SessaoTeste::clicar(f, "SpeedButton4");
    SessaoTeste::clicar(f, "SpeedButton4");
    SessaoTeste::clicar(f, "SpeedButton4");
    QVERIFY(f->DataSetInforme->IsEmpty());
    QVERIFY(roteiro_->mensagens().isEmpty());
}

// The full layout: company header, groups by date, station and program in
// row order, the rows and the signed-in employee's closing block; every
// label, field, memo and line in the chosen ink, the print date in navy.
void TstInforme::imprimirInforme() {
    TFrmInforme* f = informeCom({1, 2, 3});
    QVERIFY(f);
    Visor visor;
    f->EdColor->setColor(Qt::red);
    SessaoTeste::clicar(f, "BInforme");
    QVERIFY2(roteiro_->mensagens().isEmpty(), qPrintable(roteiro_->textos().join("|")));
    QCOMPARE(visor.vezes, 1);
    // CLIP_CAPTURA=folder saves pictures of the screen and of the first page.
    if (qEnvironmentVariableIsSet("CLIP_CAPTURA") && !visor.paginas.isEmpty()) {
        const QString pasta = qEnvironmentVariable("CLIP_CAPTURA");
        f->grab().save(pasta + "/informe.png");
        const report::Page& p = visor.paginas.first();
        const double dpi = 120;
        QImage img(QSize(int(p.size.width() * dpi / 25.4), int(p.size.height() * dpi / 25.4)), QImage::Format_RGB32);
        img.setDotsPerMeterX(int(dpi / 0.0254));
        img.setDotsPerMeterY(int(dpi / 0.0254));
        img.fill(Qt::white);
        QPainter pintor(&img);
        report::paintPage(pintor, p);
        pintor.end();
        img.save(pasta + "/informe_pagina.png");
    }
    const QString texto = visor.linhas().join("\n");
    for (const char* t : {"CLIPAGEM LTDA", "Rua das Ondas, 10", "Recife - PE", "81 3333-0000",
                             "11.222.333/0001-44", "contato@clip", "INFORME", "Atenciosamente,",
                             "Departamento de Pesquisas e Vendas"})
        QVERIFY2(texto.contains(QString::fromUtf8(t)), t);
    auto pos = [&](const QString& t, int de = 0) { return texto.indexOf(t, de); };
    // Headers and rows in row order: one date header per change of date.
    QVERIFY(pos("05/03/2008") < pos("RADIO X"));
    QVERIFY(pos("RADIO X") < pos("JORNAL Y"));
    QVERIFY(pos("JORNAL Y") < pos("Primeiro"));
    QVERIFY(pos("Primeiro") < pos(kEmissora30.left(20)));
    QVERIFY(!texto.contains(kEmissora30));
    QVERIFY(pos("Segundo") < pos("06/03/2008"));
    QVERIFY(pos("06/03/2008") < pos("Terceiro"));
    QCOMPARE(texto.count("05/03/2008"), 1);
    QVERIFY(pos("Hora:") >= 0 && pos("Tempo:") >= 0 && pos("Assunto:") >= 0);
    QVERIFY(pos("Atenciosamente,") < pos("Ana", pos("Atenciosamente,")));
    QVERIFY(pos("Departamento de Pesquisas e Vendas") < pos("Clip", pos("Departamento de Pesquisas e Vendas")));

    int textos = 0, linhas = 0;
    for (const report::Page& p : visor.paginas)
        for (const report::PageItem& i : p.items) {
            if (i.type == report::PageItem::Text && i.source == report::ElementKind::SystemVariable) {
                QCOMPARE(i.font.color, QColor(0, 0, 0x80));
            } else if (i.type == report::PageItem::Text) {
                QCOMPARE(i.font.color, QColor(Qt::red));
                ++textos;
            } else if (i.type == report::PageItem::Line) {
                QCOMPARE(i.penColor, QColor(Qt::red));
                ++linhas;
            }
        }
    QVERIFY(textos > 20);
    QVERIFY(linhas >= 4);
}

// With the maintenance login (no user row) the closing block has no name;
// an empty report is not printed.
void TstInforme::imprimirSemLinhas() {
    TFrmInforme* f = informeCom({});
    QVERIFY(f);
    SessaoTeste::clicar(f, "BInforme");
    SessaoTeste::clicar(f, "BArquivo");
    QCOMPARE(roteiro_->textos(),
             (QStringList{"Não há nenhum item no relatório!", "Não há nenhum item no relatório!"}));
    QVERIFY(roteiro_->dialogos().isEmpty());

    DMBanco->Q_Usuarios->Close();
    DMBanco->Q_Usuarios->ParamByName("USUARIO")->SetAsString("ZBVLO");
    DMBanco->Q_Usuarios->Open();
    SessaoTeste::clicar(f, "SpeedButton2");
    SessaoTeste::liberarFechadas();
    f = informeCom({1});
    QVERIFY(f);
    Visor visor;
    SessaoTeste::clicar(f, "BInforme");
    const QStringList l = visor.linhas();
    const int i = l.indexOf("Atenciosamente,");
    QVERIFY(i >= 0);
    QCOMPARE(l.mid(i + 1, 2), (QStringList{"Departamento de Pesquisas e Vendas", "Clip"}));
}

// The short layout as RTF into the file the dialog names; cancelling writes
// nothing.
void TstInforme::gerarArquivo() {
    TFrmInforme* f = informeCom({1, 3});
    QVERIFY(f);
    SessaoTeste::clicar(f, "BArquivo");
    QCOMPARE(roteiro_->dialogos().size(), 1);
    QVERIFY(roteiro_->dialogos().first().filtro.contains("*.rtf"));

    const QString arquivo = s_->db.folder() + "/informe cliente.rtf";
    roteiro_->responderArquivo(arquivo);
    f->EdColor->setColor(Qt::blue);
    SessaoTeste::clicar(f, "BArquivo");
    QVERIFY2(roteiro_->mensagens().isEmpty(), qPrintable(roteiro_->textos().join("|")));
    QFile arq(arquivo);
    QVERIFY(arq.open(QIODevice::ReadOnly));
    const QByteArray rtf = arq.readAll();
    QVERIFY(rtf.startsWith("{\\rtf"));
    for (const char* t : {"INFORME", "Primeiro", "Terceiro", "RADIO X", "JORNAL Y", "Atenciosamente,", "Ana",
                          "Departamento de Pesquisas e Vendas", "Clip", "\\red0\\green0\\blue255"})
        QVERIFY2(rtf.contains(t), t);
    QVERIFY(!rtf.contains("CLIPAGEM LTDA"));  // no company header in the short layout
    QVERIFY(!rtf.contains("Zero"));
}

void TstInforme::salvarPdf_data() {
    QTest::addColumn<QList<int>>("codigos");
    QTest::addColumn<QString>("resposta");      // typed in the dialog, under the folder; empty: cancelled
    QTest::addColumn<QByteArray>("anterior");   // a file already at the final name
    QTest::addColumn<int>("substituir");        // answer to the question about it
    QTest::addColumn<QString>("gravado");       // the PDF written, under the folder
    QTest::addColumn<QString>("mensagem");      // %1: the folder
    const QString erro = QString::fromUtf8("Não foi possível gravar o arquivo \"%1/falta/informe.pdf\": a pasta \"%1/falta\" não existe.");
    const QString existe = QString::fromUtf8("O arquivo \"%1/informe.pdf\" já existe. Deseja substituí-lo?");
    const QList<int> linhas{1, 3};
    QTest::newRow("nome com .pdf") << linhas << "informe.pdf" << QByteArray() << 0 << "informe.pdf" << "";
    QTest::newRow("sem extensão") << linhas << "informe cliente" << QByteArray() << 0 << "informe cliente.pdf" << "";
    QTest::newRow("extensão maiúscula") << linhas << "INFORME.PDF" << QByteArray() << 0 << "INFORME.PDF" << "";
    QTest::newRow("sem extensão, substitui o existente")
        << linhas << "informe" << QByteArray("antigo") << int(QMessageBox::Yes) << "informe.pdf" << existe;
    QTest::newRow("sem extensão, mantém o existente")
        << linhas << "informe" << QByteArray("antigo") << int(QMessageBox::No) << "" << existe;
    QTest::newRow("diálogo cancelado") << linhas << "" << QByteArray() << 0 << "" << "";
    QTest::newRow("pasta inexistente") << linhas << "falta/informe.pdf" << QByteArray() << 0 << "" << erro;
    QTest::newRow("sem linhas") << QList<int>{} << "informe.pdf" << QByteArray() << 0 << ""
                                << QString::fromUtf8("Não há nenhum item no relatório!");
}

// "Salvar PDF" writes the full layout (company header and all) into the
// file the dialog names, ".pdf" added when missing; a file already there
// under the completed name is replaced only when the user says so, and a
// folder that cannot take the file leaves a clear message and no file.
void TstInforme::salvarPdf() {
    QFETCH(QList<int>, codigos);
    QFETCH(QString, resposta);
    QFETCH(QByteArray, anterior);
    QFETCH(int, substituir);
    QFETCH(QString, gravado);
    QFETCH(QString, mensagem);
    if (!TemPdftotext())
        QSKIP("pdftotext not found: install poppler-utils");
    TFrmInforme* f = informeCom(codigos);
    QVERIFY(f);
    const QString pasta = s_->db.folder();
    const QStringList antes = QDir(pasta).entryList(QDir::Files);
    const QString destino = resposta.endsWith(".pdf", Qt::CaseInsensitive) ? resposta : resposta + ".pdf";
    if (!anterior.isEmpty()) {
        QFile a(pasta + "/" + destino);
        QVERIFY(a.open(QIODevice::WriteOnly));
        a.write(anterior);
    }
    if (!resposta.isEmpty())
        roteiro_->responderArquivo(pasta + "/" + resposta);
    if (substituir)
        roteiro_->responder(msg::Botao(substituir));
    SessaoTeste::clicar(f, "BPdf");

    QCOMPARE(roteiro_->textos(), mensagem.isEmpty() ? QStringList() : QStringList{QString(mensagem).replace("%1", pasta)});
    if (codigos.isEmpty()) {
        QVERIFY(roteiro_->dialogos().isEmpty());
    } else {
        QCOMPARE(roteiro_->dialogos().size(), 1);
        const msg::DialogoArquivo& d = roteiro_->dialogos().first();
        QCOMPARE(d.tipo, msg::DialogoArquivo::Tipo::Salvar);
        QCOMPARE(d.titulo, QStringLiteral("Salvar PDF"));
        QVERIFY(d.pasta.endsWith("/Informe.pdf"));
        QVERIFY(d.filtro.startsWith("Documentos PDF (*.pdf)"));
    }
    QStringList esperados = antes;
    if (!anterior.isEmpty() || !gravado.isEmpty())
        esperados << (gravado.isEmpty() ? destino : gravado);
    esperados.removeDuplicates();
    QStringList agora = QDir(pasta).entryList(QDir::Files);
    if (!antes.contains("Erros.log"))
        agora.removeAll("Erros.log");  // where a failure is logged
    esperados.sort();
    agora.sort();
    QCOMPARE(agora, esperados);
    QVERIFY(!QFileInfo::exists(pasta + "/falta"));
    if (gravado.isEmpty()) {
        if (!anterior.isEmpty()) {
            QFile a(pasta + "/" + destino);
            QVERIFY(a.open(QIODevice::ReadOnly));
            QCOMPARE(a.readAll(), anterior);
        }
        return;
    }
    const QString texto = TextoDoPdf(pasta + "/" + gravado);
    for (const char* t : {"CLIPAGEM LTDA", "Rua das Ondas, 10", "INFORME", "RADIO X", "JORNAL Y", "Primeiro",
                          "Terceiro", "Atenciosamente,", "Ana", "Departamento de Pesquisas e Vendas"})
        QVERIFY2(texto.contains(QString::fromUtf8(t)), t);
    QVERIFY(texto.indexOf("Primeiro") < texto.indexOf("Terceiro"));
    QVERIFY(!texto.contains("Zero"));
}

void TstInforme::trechosDoInforme_data() {
    QTest::addColumn<QString>("botao");
    QTest::addColumn<QList<int>>("primeiros");  // added first
    QTest::addColumn<QList<int>>("depois");     // added by a second search
    QTest::addColumn<int>("excluido");          // entry deleted before writing; 0: none
    QTest::addColumn<int>("resposta");          // to the offer; 0: no offer
    QTest::addColumn<QString>("pergunta");      // %1: the folder
    QTest::addColumn<QStringList>("assuntos");  // of the clips, in file-name order
    const QString dois = QString::fromUtf8("Exportar também os trechos gravados dos 2 lançamentos do informe para a "
                                           "pasta \"%1\", numerados na ordem do informe?");
    const QString um = QString::fromUtf8("Exportar também o trecho gravado do lançamento do informe para a pasta "
                                         "\"%1\", numerados na ordem do informe?\n\n1 lançamento do informe não "
                                         "existe mais e fica de fora.");
    const int sim = int(QMessageBox::Yes), nao = int(QMessageBox::No);
    QTest::newRow("pdf, ordem do informe") << "BPdf" << QList<int>{3} << QList<int>{1} << 0 << sim << dois
                                           << QStringList{"Terceiro", "Primeiro"};
    QTest::newRow("rtf, ordem do informe") << "BArquivo" << QList<int>{1} << QList<int>{3} << 0 << sim << dois
                                           << QStringList{"Primeiro", "Terceiro"};
    QTest::newRow("oferta recusada") << "BPdf" << QList<int>{3} << QList<int>{1} << 0 << nao << dois << QStringList{};
    QTest::newRow("lançamento excluído") << "BArquivo" << QList<int>{3} << QList<int>{1} << 1 << sim << um
                                         << QStringList{"Terceiro"};
    QTest::newRow("nenhuma gravação") << "BPdf" << QList<int>{2} << QList<int>{} << 0 << 0 << "" << QStringList{};
}

// Once the report is written to a file, the recorded segments of its rows
// can go beside it, numbered so that the files sort in the report's row
// order (not the entries' dates); the summary box follows the cutting.
void TstInforme::trechosDoInforme() {
    QFETCH(QString, botao);
    QFETCH(QList<int>, primeiros);
    QFETCH(QList<int>, depois);
    QFETCH(int, excluido);
    QFETCH(int, resposta);
    QFETCH(QString, pergunta);
    QFETCH(QStringList, assuntos);
    if (QStandardPaths::findExecutable("ffmpeg").isEmpty() || QStandardPaths::findExecutable("espeak-ng").isEmpty())
        QSKIP("ffmpeg/espeak-ng not found");
    // RADIO X records into its folder: 08:59 to 09:02 on 05/03/2008 and
    // 07:59 to 08:02 on 06/03/2008 (entries 1 and 3, a minute each).
    const QString gravacoes = s_->db.folder() + "/gravacoes";
    QString erro;
    for (const char* nome : {"0503080859a0503080902.mp3", "0603080759a0603080802.mp3"})
        QVERIFY2(gravacoes::mp3(gravacoes + "/" + nome, 180, {}, &erro), qPrintable(erro));
    s_->db.exec(QStringLiteral("update TB_EMISSORAS set EMI_PATH = '%1' where EMI_CODIGO = 1").arg(gravacoes));

    TFrmInforme* f = informeCom(primeiros);
    QVERIFY(f);
    if (!depois.isEmpty()) {
        TFrmPesquisaLancamento* t = abrirBusca();
        QVERIFY(t);
        marcar(t, depois);
        SessaoTeste::clicar(t, "BInforme");
        SessaoTeste::liberarFechadas();
    }
    QCOMPARE(f->DataSetInforme->RecordCount(), int(primeiros.size() + depois.size()));
    if (excluido)
        s_->db.exec(QStringLiteral("delete from TB_LANCAMENTO where LAN_CODIGO = %1").arg(excluido));

    const QString saida = s_->db.folder() + "/saida";
    QVERIFY(QDir().mkpath(saida));
    const QString arquivo = saida + (botao == "BPdf" ? "/informe.pdf" : "/informe.rtf");
    roteiro_->responderArquivo(arquivo);
    if (resposta)
        roteiro_->responder(msg::Botao(resposta));
    SessaoTeste::clicar(f, qPrintable(botao));

    QVERIFY(QFileInfo::exists(arquivo));
    const QStringList textos = roteiro_->textos();
    if (!resposta) {
        QCOMPARE(textos, QStringList());
    } else {
        QVERIFY(!textos.isEmpty());
        QCOMPARE(textos.first(), QString(pergunta).replace("%1", saida));
        // After a yes, one summary box.
        QCOMPARE(textos.size(), resposta == int(QMessageBox::Yes) ? 2 : 1);
    }
    const QStringList clipes = QDir(saida).entryList({"*.mp3"}, QDir::Files, QDir::Name);
    QCOMPARE(clipes.size(), assuntos.size());
    for (int i = 0; i < clipes.size(); ++i) {
        QVERIFY2(clipes[i].startsWith(QStringLiteral("%1 ").arg(i + 1, 2, 10, QLatin1Char('0'))), qPrintable(clipes[i]));
        QVERIFY2(clipes[i].contains("RADIO X - " + assuntos[i]), qPrintable(clipes[i]));
        QVERIFY(QFileInfo(saida + "/" + clipes[i]).size() > 0);
    }
    if (!assuntos.isEmpty())
        QVERIFY2(textos.last().contains(QString::number(assuntos.size())), qPrintable(textos.last()));
    // The report's rows are where they were.
    QCOMPARE(f->DataSetInforme->RecordCount(), int(primeiros.size() + depois.size()));
}

// The settings screen open with the company being typed: the report and
// its file carry the company as stored.
void TstInforme::empresaEmEdicao() {
    TFrmInforme* f = informeCom({1});
    QVERIFY(f);
    TFrmConfiguracao config;
    QVERIFY(DigitarEmpresa(config, {{config.DBEdit1, "Nome Digitado"}, {config.DBEdit8, "11 7777-0000"}}));
    Visor visor;
    SessaoTeste::clicar(f, "BInforme");
    const QString arquivo = s_->db.folder() + "/informe.rtf";
    roteiro_->responderArquivo(arquivo);
    SessaoTeste::clicar(f, "BArquivo");
    QVERIFY2(roteiro_->mensagens().isEmpty(), qPrintable(roteiro_->textos().join("|")));
    const QStringList l = visor.linhas();
    const int i = l.indexOf("Departamento de Pesquisas e Vendas");
    QVERIFY(i >= 0);
    QCOMPARE(l.value(i + 1), QStringLiteral("Clip"));
    QVERIFY(l.join('\n').contains("81 3333-0000"));
    QVERIFY(!l.join('\n').contains("11 7777-0000"));
    QVERIFY(!l.join('\n').contains("Nome Digitado"));
    QFile arq(arquivo);
    QVERIFY(arq.open(QIODevice::ReadOnly));
    const QByteArray rtf = arq.readAll();
    QVERIFY(rtf.contains("Clip"));
    QVERIFY(!rtf.contains("Nome Digitado"));
    QCOMPARE(DMBanco->TB_Empresa->GetState(), dataset::State::Edit);
    DMBanco->TB_Empresa->Cancel();
}

void TstInforme::pedido_data() {
    QTest::addColumn<int>("pedidoAtual");
    QTest::addColumn<QList<int>>("marcados");
    QTest::addColumn<int>("pedidoEsperado");
    QTest::addColumn<QList<int>>("itens");
    // Order 1 (number 8) holds entry 1; order 2 (number 12) none.
    QTest::newRow("pedido atual, repetido") << 1 << QList<int>{1, 3} << 1 << QList<int>{1, 1, 3};
    QTest::newRow("novo pedido") << 0 << QList<int>{2, 4} << 3 << QList<int>{2, 4};
    QTest::newRow("novo pedido vazio") << 0 << QList<int>{} << 3 << QList<int>{};
    QTest::newRow("pedido atual excluido") << 7 << QList<int>{3} << 3 << QList<int>{3};
}

// Items go to order PedidoAtual, or to a new order written at once; the
// order form shows the order in editing with its items; the search closes.
void TstInforme::pedido() {
    QFETCH(int, pedidoAtual);
    QFETCH(QList<int>, marcados);
    QFETCH(int, pedidoEsperado);
    QFETCH(QList<int>, itens);
    auto& db = s_->db;
    db.exec("insert into TB_PEDIDO (PED_CODIGO, PED_NUMERO, PED_STATUS) values (1, 8, 'Realizado')");
    db.exec("insert into TB_PEDIDO (PED_CODIGO, PED_NUMERO) values (2, 12)");
    db.exec("insert into TB_ITENSPEDIDO (IPD_CODIGO, PED_CODIGO, LAN_CODIGO) values (1, 1, 1)");
    db.exec("set generator GEN_PEDIDO to 2");
    db.exec("set generator GEN_ITENSPEDIDO to 1");

    // The order form already shows order 2.
    auto* form = AbrirFormulario<TFrmPedido>(false, 0);
    QVERIFY(form);
    QVERIFY(DM->Q_Pedido->Locate("PED_CODIGO", 2));

    TFrmPesquisaLancamento* t = abrirBusca();
    QVERIFY(t);
    QVERIFY(t->BGerar->isEnabled());
    DMBanco->PedidoAtual = pedidoAtual;
    marcar(t, marcados);
    SessaoTeste::clicar(t, "BGerar");
    SessaoTeste::liberarFechadas();
    QVERIFY2(roteiro_->mensagens().isEmpty(), qPrintable(roteiro_->textos().join("|")));
    QVERIFY(!FrmPesquisaLancamento);

    QCOMPARE(DMBanco->PedidoAtual, pedidoEsperado);
    QCOMPARE(DM->Q_Pedido->GetState(), dataset::State::Edit);
    QCOMPARE(DM->Q_Pedido->FieldByName("PED_CODIGO")->AsInteger(), pedidoEsperado);
    QList<int> gravados;
    for (int lan : {1, 2, 3, 4})
        for (int n = db.count("TB_ITENSPEDIDO", QString("PED_CODIGO = %1 and LAN_CODIGO = %2")
                                                    .arg(pedidoEsperado)
                                                    .arg(lan));
             n > 0; --n)
            gravados << lan;
    QCOMPARE(gravados, itens);
    QCOMPARE(DM->Q_ItensPedido->RecordCount(), itens.size());
    QCOMPARE(form->DBGrid1->model()->rowCount(), itens.size());
    if (pedidoEsperado == 3) {
        // Written before its items, with its number, unpaid and no status.
        QCOMPARE(db.count("TB_PEDIDO", "PED_CODIGO = 3 and PED_NUMERO = 13 and PED_PAGO = 0 and PED_STATUS is null"),
                 1);
        QCOMPARE(db.count("TB_PEDIDO"), 3);
    }
    QCOMPARE(db.count("TB_ITENSPEDIDO", "PED_CODIGO = 2"), 0);
}

// An item the database refuses (its entry deleted meanwhile): reported, the
// items before it stay and the order form lists them, the search stays open.
void TstInforme::pedidoFalhaNoItem() {
    s_->db.exec("insert into TB_PEDIDO (PED_CODIGO, PED_NUMERO) values (1, 1)");
    TFrmPesquisaLancamento* t = abrirBusca();
    QVERIFY(t);
    DMBanco->PedidoAtual = 1;
    marcar(t, {1, 2, 3});
    s_->db.exec("delete from TB_LANCAMENTO where LAN_CODIGO = 2");
    SessaoTeste::clicar(t, "BGerar");
    SessaoTeste::liberarFechadas();
    QCOMPARE(roteiro_->mensagens().size(), 1);
    QCOMPARE(FrmPesquisaLancamento, t);
    QVERIFY(t->isVisible());
    QCOMPARE(codigosItens(*s_, 1), QList<int>{1});
    QCOMPARE(DM->TB_ItensPedido->GetState(), dataset::State::Browse);
    auto* form = s_->janela->findChild<TFrmPedido*>();
    QVERIFY(form);
    QCOMPARE(DM->Q_ItensPedido->RecordCount(), 1);
    QCOMPARE(form->DBGrid1->model()->rowCount(), 1);
    QCOMPARE(DM->Q_ItensPedido->FieldByName("LAN_CODIGO")->AsInteger(), 1);
}

QTEST_MAIN(TstInforme)
#include "tst_informe.moc"
