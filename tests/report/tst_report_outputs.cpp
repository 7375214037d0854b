/*
 * Tests the report engine's outputs: RTF escaping, the character grid that turns page items into
 * text lines, and the text, PDF and RTF writers. Each writer test renders a report into memory
 * through a PageCollector and writes the same report to a file. External tools (pdftotext,
 * pdfinfo, pdffonts, LibreOffice in headless mode) read the file back, and every page text must
 * appear in page order. Tests whose tools are not on the PATH are skipped. Other tests check that
 * failed runs and unwritable places leave nothing on disk, and that the print preview lays out
 * every page.
 */
#include "Layouts.h"

#include "platform/report/PainterOutput.h"
#include "platform/report/Rows.h"
#include "platform/report/RtfWriter.h"
#include "platform/report/TextWriter.h"

#include <QPrintPreviewDialog>
#include <QPrintPreviewWidget>
#include <QProcess>
#include <QRegularExpression>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QtTest>

using namespace report;

using TextItems = QList<QPair<QRectF, int>>;  // rectangle, alignment

namespace {

// A fixed print date set on every report in Rendered, so the date printed on the pages is the same
// in every run and in both the rendered pages and the written files.
const QDateTime kWhen(QDate(2026, 3, 5), QTime(14, 7, 9));

QString simplified(QString s)
{
    return s.replace(QChar(0xA0), QLatin1Char(' ')).simplified();
}

// Checks that every text of the pages appears in `text`, in page order.
// Returns the first text that is missing or out of order, empty when all are.
QString missingInOrder(const QVector<Page>& pages, const QString& text)
{
    // Collapsing the whole output once lets item texts match even when a tool spread or joined
    // their spaces differently.
    const QString hay = simplified(text);
    // Each search starts where the previous match ended, so an item found only before an earlier
    // one counts as out of order, not just as present.
    qsizetype pos = 0;
    for (const Page& p : pages) {
        for (const PageRow& row : pageRows(p))
            for (const PageItem* it : row.texts) {
                const QString needle = simplified(it->text);
                // An empty needle would match at pos every time and prove nothing.
                if (needle.isEmpty()) continue;
                const qsizetype at = hay.indexOf(needle, pos);
                // The report shows the next 80 characters after the last match, which is usually
                // what the tool wrote instead of the missing text.
                if (at < 0) return QStringLiteral("page %1: \"%2\" (after: \"%3\")").arg(p.number).arg(needle, hay.mid(pos, 80));
                // For example, "Data:" found at 10 moves pos to 15.
                pos = at + needle.size();
            }
    }
    return {};
}

// Searches the PATH only; an empty result is what callers test to skip.
QString tool(const QString& name) { return QStandardPaths::findExecutable(name); }

QString libreOffice()
{
    QString lo = tool(QStringLiteral("libreoffice"));
    // Falls back to the other launcher name; empty when neither is installed.
    return lo.isEmpty() ? tool(QStringLiteral("soffice")) : lo;
}

// Converts with LibreOffice in headless mode; returns the converted file.
QString convert(const QString& lo, const QString& file, const QString& filter, const QString& ext, const QTemporaryDir& dir)
{
    QProcess p;
    p.setProcessChannelMode(QProcess::MergedChannels);
    // The LibreOffice profile is kept inside the temporary folder, so each run starts with a fresh
    // profile that is removed with the folder, and the output goes to its "out" subfolder.
    p.start(lo, {QStringLiteral("-env:UserInstallation=file://") + dir.filePath(QStringLiteral("lo-profile")), QStringLiteral("--headless"),
                 QStringLiteral("--convert-to"), filter, QStringLiteral("--outdir"), dir.filePath(QStringLiteral("out")), file});
    // On a timeout an empty path comes back; reading it gives empty text, so the caller's checks
    // fail instead of the test hanging.
    if (!p.waitForFinished(180000)) return {};
    // LibreOffice names the output after the input's base name with the new extension: "x.rtf"
    // converted with ext "txt" gives "out/x.txt".
    const QString out = dir.filePath(QStringLiteral("out/") + QFileInfo(file).completeBaseName() + QLatin1Char('.') + ext);
    // The tool's merged output is logged to explain a failed conversion; the path is still
    // returned, and reads of it come back empty.
    if (!QFileInfo::exists(out)) qWarning() << p.readAll();
    return out;
}

QString readUtf8(const QString& path)
{
    QFile f(path);
    // A missing or unreadable file gives empty text, which the callers' checks then report as
    // missing.
    if (!f.open(QIODevice::ReadOnly)) return {};
    return QString::fromUtf8(f.readAll());
}

int pdfPages(const QString& pdf)
{
    QProcess p;
    p.start(tool(QStringLiteral("pdfinfo")), {pdf});
    p.waitForFinished(60000);
    // Returns -1 when pdfinfo fails or prints no "Pages:" line, so any comparison with a real page
    // count fails.
    const auto m = QRegularExpression(QStringLiteral("Pages:\\s+(\\d+)")).match(QString::fromUtf8(p.readAll()));
    return m.hasMatch() ? m.captured(1).toInt() : -1;
}

// The three test reports with their data bound and their print date fixed, built fresh in each
// test. Members are initialised in declaration order, so the data objects and the pipeline exist
// before the constructor body binds and attaches them.
struct Rendered {
    layouts::OrderData order{40};
    layouts::InformeData informe{30};
    MemoryPipeline orders{QStringLiteral("Base"), layouts::pedidosListaFields()};
    Report orderReport = layouts::pedidoVenda();
    Report informeReport = layouts::informe();
    Report ordersList = layouts::pedidosLista();
    Rendered()
    {
        order.bind(orderReport);
        informe.bind(informeReport);
        // The day cycles through 1 to 28 with i % 28, so every date is valid: i = 30 gives 3
        // March.
        for (int i = 0; i < 70; ++i)
            orders.addRow({i + 1, "Realizado", 100.0 * i + 0.5, QDateTime(QDate(2026, 3, 1 + i % 28), QTime(0, 0)), "10:00:00", 1,
                           QStringLiteral("Cliente %1").arg(i), "Vendedor", QString::fromUtf8("Rádio"), "Boleto", "30 dias",
                           "01/03/2026", "31/03/2026"});
        // The report keeps a pointer to the member pipeline, so the pipeline has to outlive every
        // run of ordersList.
        ordersList.addPipeline(&orders);
        for (Report* r : all()) r->setPrintDateTime(kWhen);
    }
    // The reports in a fixed order; the file tests loop over all three.
    QList<Report*> all() { return {&orderReport, &informeReport, &ordersList}; }
};

// The in-memory pages that every written file is compared with.
QVector<Page> render(const Report& r)
{
    PageCollector c;
    r.run(c);
    return c.pages;
}

} // namespace

// QtTest runs the slots in declaration order, feeding each slot the rows of its _data slot.
class TestReportOutputs : public QObject {
    Q_OBJECT

private slots:
    void rtfEscape_data();
    void rtfEscape();
    void textGrid_data();
    void textGrid();
    void textFile();
    void pdfReadByPdftotext();
    void rtfReadByLibreOffice();
    void failedRunLeavesNoFile();
    void unwritablePlace_data();
    void unwritablePlace();
    void previewRendersEveryPage();
};

void TestReportOutputs::rtfEscape_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QByteArray>("rtf");
    QTest::newRow("plain") << "Fone:" << QByteArray("Fone:");
    // Braces and backslash each get a backslash before them: "{a}\b" becomes "\{a\}\\b".
    QTest::newRow("braces and backslash") << "{a}\\b" << QByteArray("\\{a\\}\\\\b");
    QTest::newRow("accents") << QString::fromUtf8("ção") << QByteArray("\\u231\\'e7\\u227\\'e3o");
    // U+0416 is 1046 in decimal; its fallback byte differs from the accented cases.
    QTest::newRow("outside the code page") << QString(QChar(0x0416)) << QByteArray("\\u1046\\'3f");
    QTest::newRow("line breaks become spaces") << "a\nb" << QByteArray("a b");
}

void TestReportOutputs::rtfEscape()
{
    QFETCH(QString, text);
    QFETCH(QByteArray, rtf);
    QCOMPARE(report::rtfEscape(text), rtf);
}

void TestReportOutputs::textGrid_data()
{
    QTest::addColumn<TextItems>("items");
    QTest::addColumn<QStringList>("texts");
    QTest::addColumn<QStringList>("lines");
    using Items = TextItems;
    const double c = 25.4 / 12, l = 25.4 / 6;
    QTest::newRow("columns and lines")
        << Items{{QRectF(0, 0, 20, 4), 0}, {QRectF(10 * c, 0, 20, 4), 0}, {QRectF(0, 2 * l, 20, 4), 0}}
        << QStringList{"Data:", "01/02/2026", "linha 3"} << QStringList{"Data:     01/02/2026", "", "linha 3"};
    // "Emissora" starts in column 0 and runs to column 8, past the second box at column 2; the
    // second text is pushed right past it with one space instead of being cut.
    QTest::newRow("overlap moves right, nothing is cut")
        << Items{{QRectF(0, 0, 5, 4), 0}, {QRectF(2 * c, 0, 20, 4), 0}} << QStringList{"Emissora", "Programa"}
        << QStringList{"Emissora Programa"};
    // With alignment 2 the 3-letter "fim" ends at column 20 after 17 spaces; with 1, "meio" is
    // centred in 20 columns after (20 - 4) / 2 = 8 spaces.
    QTest::newRow("right and centre")
        << Items{{QRectF(0, 0, 20 * c, 4), 2}, {QRectF(0, l, 20 * c, 4), 1}} << QStringList{"fim", "meio"}
        << QStringList{"                 fim", "        meio"};
    // Tops 4.1 mm apart are closer than one line (about 4.23 mm), yet each row still gets its own
    // line instead of merging with its neighbour.
    QTest::newRow("rows close together keep their own lines")
        << Items{{QRectF(0, 0, 20, 4), 0}, {QRectF(0, 4.1, 20, 4), 0}, {QRectF(0, 8.2, 20, 4), 0}}
        << QStringList{"a", "b", "c"} << QStringList{"a", "b", "c"};
}

void TestReportOutputs::textGrid()
{
    QFETCH(TextItems, items);
    QFETCH(QStringList, texts);
    QFETCH(QStringList, lines);
    // An A4 page in millimetres, the unit of the item rectangles.
    Page p;
    p.size = QSizeF(210, 297);
    for (int i = 0; i < items.size(); ++i) {
        PageItem it;
        it.rect = items[i].first;
        // The integer column of the rows becomes the alignment.
        it.align = HAlign(items[i].second);
        it.text = texts[i];
        p.items << it;
    }
    QCOMPARE(textPageLines(p), lines);
}

void TestReportOutputs::textFile()
{
    Rendered r;
    const auto pages = render(r.orderReport);
    // At least three pages, so the writer's page breaks and the per-page footers are exercised.
    QVERIFY(pages.size() >= 3);
    QTemporaryDir dir;
    const QString path = dir.filePath("pedido.txt");
    // writeText runs the report again; with the fixed print date its text must match the pages
    // collected above.
    writeText(r.orderReport, path);
    QFile f(path);
    QVERIFY(f.open(QIODevice::ReadOnly));
    const QByteArray bytes = f.readAll();
    // Lines end in CR LF.
    QVERIFY(bytes.contains("\r\n"));
    QVERIFY(bytes.contains("Arauc\xe1" "ria"));  // Windows-1252
    // Latin-1 and Windows-1252 give á the same byte, so decoding as Latin-1 keeps the accented
    // text comparable with the rendered pages.
    QString all = QString::fromLatin1(bytes);
    all.remove(QLatin1Char('\r'));
    // Form feeds separate pages with none after the last one, so N pages split into exactly N
    // pieces.
    const QStringList filePages = all.split(QLatin1Char('\f'));
    QCOMPARE(filePages.size(), pages.size());
    QVERIFY(missingInOrder(pages, all.replace(QLatin1Char('\f'), QLatin1Char('\n'))).isEmpty());
    // Values are on the lines of their labels, in their columns' order.
    const QStringList first = filePages[0].split(QLatin1Char('\n'));
    // The index of the first line containing s, or -1.
    auto lineWith = [](const QStringList& lines, const QString& s) {
        for (int i = 0; i < lines.size(); ++i)
            if (lines[i].contains(s)) return i;
        return -1;
    };
    // The whole line is anchored and the fields are separated by runs of spaces, so labels and
    // values must share one line in this order.
    const QRegularExpression vendedor(QStringLiteral("^Vendedor \\(a\\): +Vendedor Silva +Data: +10/04/2026 +Hor\u00e1rio: +15:30:00$"));
    QVERIFY2(lineWith(first, "Vendedor (a):") >= 0 && vendedor.match(first[lineWith(first, "Vendedor (a):")]).hasMatch(),
             qPrintable(first.join('\n')));
    // The line of the first item, identified by its code; it must come after the seller line.
    const int k0 = lineWith(first, layouts::OrderData::code(0));
    QVERIFY(k0 > lineWith(first, "Vendedor (a):"));
    const QRegularExpression item(QStringLiteral("^01/04/2026 +08:00:00 +R\u00e1dio Clube +Jornal da Manh\u00e3 +1 +K000 +00:02:30 +Ana$"));
    QVERIFY2(item.match(first[k0]).hasMatch(), qPrintable(first[k0]));
    // The subject goes on the line right after its item.
    QVERIFY(first[k0 + 1].startsWith(QStringLiteral("Assunto: ")));
    QVERIFY(first[k0 + 1].contains(QStringLiteral("Item 0: palavra0")));
    for (int i = 0; i < filePages.size(); ++i) {
        // Dropping blank lines makes last() the footer line, whose page number must be i + 1.
        QStringList lines = filePages[i].split(QLatin1Char('\n'), Qt::SkipEmptyParts);
        QVERIFY(lines.last().startsWith("Zbvlo Clipping"));
        QVERIFY2(lines.last().endsWith(QStringLiteral("P\u00e1gina: %1").arg(i + 1)), qPrintable(lines.last()));
    }
}

void TestReportOutputs::pdfReadByPdftotext()
{
    const QString pdftotext = tool("pdftotext");
    if (pdftotext.isEmpty() || tool("pdfinfo").isEmpty()) QSKIP("pdftotext/pdfinfo not found: install poppler-utils");
    Rendered r;
    QTemporaryDir dir;
    // For each report the PDF page count from pdfinfo must equal the rendered page count, and
    // pdftotext, which ends each page with a form feed, must give as many form feeds.
    for (Report* rep : r.all()) {
        const auto pages = render(*rep);
        const QString pdf = dir.filePath(rep->name + ".pdf");
        writePdf(*rep, pdf);
        QCOMPARE(pdfPages(pdf), int(pages.size()));
        QProcess p;
        p.start(pdftotext, {"-layout", "-enc", "UTF-8", pdf, dir.filePath(rep->name + ".txt")});
        QVERIFY(p.waitForFinished(60000));
        const QString text = readUtf8(dir.filePath(rep->name + ".txt"));
        QCOMPARE(text.count(QLatin1Char('\f')), pages.size());
        const QString missing = missingInOrder(pages, text);
        QVERIFY2(missing.isEmpty(), qPrintable(missing));
    }
    // Arial and Times New Roman come out in their metric-compatible faces.
    if (!tool("pdffonts").isEmpty()) {
        QProcess p;
        p.start(tool("pdffonts"), {dir.filePath(r.informeReport.name + ".pdf")});
        QVERIFY(p.waitForFinished(60000));
        const QString fonts = QString::fromUtf8(p.readAll());
        for (const char* face : {"LiberationSans-Bold", "LiberationSans-BoldItalic", "LiberationSerif"})
            QVERIFY2(fonts.contains(face), qPrintable(fonts));
    }
}

void TestReportOutputs::rtfReadByLibreOffice()
{
    const QString lo = libreOffice();
    if (lo.isEmpty()) QSKIP("libreoffice not found: install libreoffice-writer-nogui");
    Rendered r;
    // Recoloured before any file is written, so the RTF of the informe carries red text that the
    // fodt checks below look for.
    r.informeReport.recolour(Qt::red);
    QTemporaryDir dir;
    for (Report* rep : r.all()) {
        const auto pages = render(*rep);
        const QString rtf = dir.filePath(rep->name + ".rtf");
        writeRtf(*rep, rtf);
        // The encoded-text filter with UTF8 gives a file that readUtf8 decodes.
        const QString txt = convert(lo, rtf, "txt:Text (encoded):UTF8", "txt", dir);
        const QString missing = missingInOrder(pages, readUtf8(txt));
        QVERIFY2(missing.isEmpty(), qPrintable(missing));
        // The RTF is also converted to PDF to count its pages, which needs pdfinfo.
        if (!tool("pdfinfo").isEmpty()) {
            const QString pdf = convert(lo, rtf, "pdf", "pdf", dir);
            QCOMPARE(pdfPages(pdf), int(pages.size()));
        }
    }
    // Fonts and colours as the word processor reads them.
    const QString fodt = readUtf8(convert(lo, dir.filePath(r.informeReport.name + ".rtf"), "fodt", "fodt", dir));
    // The flat ODF file is XML text, so each check looks for the attribute as LibreOffice wrote
    // it.
    QVERIFY(fodt.contains("fo:color=\"#ff0000\""));
    QVERIFY(fodt.contains("fo:color=\"#000080\""));  // the print date keeps its navy
    QVERIFY(fodt.contains("Times New Roman"));
    QVERIFY(fodt.contains("Arial"));
    QVERIFY(fodt.contains("fo:font-weight=\"bold\""));
    QVERIFY(fodt.contains("fo:font-style=\"italic\""));
    QVERIFY(fodt.contains("fo:background-color=\"#404040\""));  // the grey band under the company name
    QVERIFY(fodt.contains("draw:mime-type=\"image/png\""));      // the logo
}

void TestReportOutputs::failedRunLeavesNoFile()
{
    Rendered r;
    // A data text bound to a field the pipeline lacks makes every run of the report throw
    // ETemplateError.
    auto& bad = r.orderReport.summary.add<DBText>(QRectF(0, 0, 10, 5), "bad");
    bad.field = "NAO_EXISTE";
    QTemporaryDir dir;
    // Each writer throws the template error and must not leave its file behind.
    QVERIFY_THROWS_EXCEPTION(ETemplateError, writeText(r.orderReport, dir.filePath("a.txt")));
    QVERIFY_THROWS_EXCEPTION(ETemplateError, writeRtf(r.orderReport, dir.filePath("a.rtf")));
    QVERIFY_THROWS_EXCEPTION(ETemplateError, writePdf(r.orderReport, dir.filePath("a.pdf")));
    QVERIFY(!QFileInfo::exists(dir.filePath("a.txt")));
    QVERIFY(!QFileInfo::exists(dir.filePath("a.rtf")));
    QVERIFY(!QFileInfo::exists(dir.filePath("a.pdf")));
    // A file of that name from before stays as it was.
    {
        // A file that is already there must keep its contents when a later write of that name
        // fails.
        QFile old(dir.filePath("b.pdf"));
        QVERIFY(old.open(QIODevice::WriteOnly));
        old.write("antigo");
    }
    QVERIFY_THROWS_EXCEPTION(ETemplateError, writePdf(r.orderReport, dir.filePath("b.pdf")));
    QCOMPARE(readUtf8(dir.filePath("b.pdf")), QStringLiteral("antigo"));
    // Nothing else is left in the folder, not even a partial or temporary file.
    QCOMPARE(QDir(dir.path()).entryList(QDir::Files), (QStringList{"b.pdf"}));
    // A path under a missing folder throws clip::Exception instead.
    QVERIFY_THROWS_EXCEPTION(clip::Exception, writeText(r.informeReport, "/nonexistent/dir/a.txt"));
}

void TestReportOutputs::unwritablePlace_data()
{
    QTest::addColumn<QString>("kind");
    QTest::addColumn<QString>("place");          // below the temporary folder
    QTest::addColumn<QString>("missingFolder");  // empty: the place is a folder
    // Three cases for each of the three writers: nine rows.
    for (const char* kind : {"pdf", "rtf", "txt"}) {
        QTest::addRow("%s, missing folder", kind) << kind << QStringLiteral("falta/a.%1").arg(kind) << "falta";
        QTest::addRow("%s, a file where the folder should be", kind)
            << kind << QStringLiteral("arquivo.dat/a.%1").arg(kind) << "arquivo.dat";
        // The place itself is the folder pasta.<kind> that the test creates.
        QTest::addRow("%s, a folder where the file should be", kind) << kind << QStringLiteral("pasta.%1").arg(kind) << "";
    }
}

// A place that cannot take the file: a Portuguese message that names the
// file and the cause, and nothing written anywhere.
void TestReportOutputs::unwritablePlace()
{
    QFETCH(QString, kind);
    QFETCH(QString, place);
    QFETCH(QString, missingFolder);
    Rendered r;
    QTemporaryDir dir;
    // The folder that the third case tries to write over, made for every row.
    QVERIFY(QDir(dir.path()).mkdir(QStringLiteral("pasta.") + kind));
    {
        // An empty file standing where the second case expects a folder.
        QFile f(dir.filePath("arquivo.dat"));
        QVERIFY(f.open(QIODevice::WriteOnly));
    }
    // Hidden entries are listed too, so a leftover temporary file would change the list.
    const auto entries = [&dir] { return QDir(dir.path()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden); };
    const QStringList before = entries();
    const QString path = dir.filePath(place);
    QString message;
    // If no exception is thrown the message stays empty and the comparison below fails.
    try {
        if (kind == "pdf") writePdf(r.informeReport, path);
        else if (kind == "rtf") writeRtf(r.informeReport, path);
        else writeText(r.informeReport, path);
    } catch (const clip::Exception& e) {
        message = e.message();
    }
    // An empty missingFolder marks the case where the target is a folder; otherwise the reason
    // names the missing folder with native separators.
    const QString reason = missingFolder.isEmpty()
        ? QString::fromUtf8("já existe uma pasta com esse nome")
        : QString::fromUtf8("a pasta \"%1\" não existe").arg(QDir::toNativeSeparators(dir.filePath(missingFolder)));
    QCOMPARE(message, QString::fromUtf8("Não foi possível gravar o arquivo \"%1\": %2.").arg(QDir::toNativeSeparators(path), reason));
    QCOMPARE(entries(), before);
    // The writer must not have put anything inside the folder it could not replace.
    QVERIFY(QDir(dir.filePath(QStringLiteral("pasta.") + kind)).isEmpty());
}

void TestReportOutputs::previewRendersEveryPage()
{
    Rendered r;
    // The page count the preview is expected to reach.
    const int expected = r.orderReport.pageCount();
    auto dlg = previewDialog(r.orderReport);
    int painted = 0;
    // paintRequested is counted to show the dialog asked the report to paint at least once.
    QObject::connect(dlg.get(), &QPrintPreviewDialog::paintRequested, [&](QPrinter*) { ++painted; });
    dlg->show();
    QTRY_VERIFY(painted > 0);
    auto* widget = dlg->findChild<QPrintPreviewWidget*>();
    QVERIFY(widget);
    // The widget's count can change after the first paint, so QTRY_COMPARE polls while the event
    // loop runs.
    QTRY_COMPARE(widget->pageCount(), expected);
    dlg->close();
}

QTEST_MAIN(TestReportOutputs)
#include "tst_report_outputs.moc"
