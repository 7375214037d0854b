/*
 * Draws page items with QPainter in millimetres scaled to the device's logical DPI, and feeds
 * pages to a PDF file or a printer through PageSink. PdfSink writes through a QSaveFile: begin
 * opens the file, each addPage sets that page's layout, and end commits. Both sinks start their
 * painter lazily on the first page, so the first page's layout is in place before QPainter::begin.
 * previewDialog wires a preview to redraw the report through PrinterSink whenever the preview asks
 * for pages.
 */
#include "platform/report/PainterOutput.h"

#include "platform/report/Measure.h"
#include "platform/report/Report.h"

#include <QFileInfo>
#include <QPainter>
#include <QPdfWriter>
#include <QPrintPreviewDialog>
#include <QPrinter>
#include <QSaveFile>

namespace report {

namespace {

Qt::PenStyle penStyle(LineStyle s)
{
    switch (s) {
    case LineStyle::Dash: return Qt::DashLine;
    case LineStyle::Dot: return Qt::DotLine;
    case LineStyle::Solid: break;
    }
    // Solid, and any value the switch does not list, falls back to a solid line.
    return Qt::SolidLine;
}

QPageLayout layoutFor(const Page& page)
{
    const bool land = page.landscape;
    // The size is transposed when landscape, so QPageSize always receives it portrait-wise: 297 by
    // 210 landscape becomes a 210 by 297 page with landscape orientation.
    const QSizeF portrait = land ? page.size.transposed() : page.size;
    // Zero margins, because items are placed from the sheet's corner, not from a printable area.
    return QPageLayout(QPageSize(portrait, QPageSize::Millimeter), land ? QPageLayout::Landscape : QPageLayout::Portrait,
                       QMarginsF(0, 0, 0, 0), QPageLayout::Millimeter);
}

} // namespace

void paintPage(QPainter& p, const Page& page)
{
    p.save();
    // Millimetres to device pixels; the device's origin is the sheet's corner.
    const double sx = p.device()->logicalDpiX() / 25.4;
    const double sy = p.device()->logicalDpiY() / 25.4;
    auto px = [&](const QRectF& r) { return QRectF(r.x() * sx, r.y() * sy, r.width() * sx, r.height() * sy); };
    // Pen widths are in points. At 600 dpi, 1 pt is 600/72, about 8.33 device pixels.
    const double ptToPx = p.device()->logicalDpiY() / 72.0;
    p.setRenderHint(QPainter::Antialiasing, true);
    for (const PageItem& it : page.items) {
        switch (it.type) {
        case PageItem::Rect: {
            QPen pen(it.penColor);
            pen.setWidthF(it.penWidth * ptToPx);
            // A zero width gives no outline at all, rather than Qt's one-pixel cosmetic pen.
            p.setPen(it.penWidth > 0 ? pen : QPen(Qt::NoPen));
            p.setBrush(it.filled ? QBrush(it.fillColor) : QBrush(Qt::NoBrush));
            p.drawRect(px(it.rect));
            break;
        }
        case PageItem::Line: {
            QPen pen(it.penColor);
            // Lines are never thinner than 0.1 pt, so a zero-width line still shows; flat caps
            // keep the ends at the rectangle's edges.
            pen.setWidthF(std::max(it.penWidth, 0.1) * ptToPx);
            pen.setStyle(penStyle(it.style));
            pen.setCapStyle(Qt::FlatCap);
            p.setPen(pen);
            const QRectF r = px(it.rect);
            // A line runs along the top edge of its rectangle, or down its left edge when
            // vertical.
            p.drawLine(r.topLeft(), it.vertical ? r.bottomLeft() : r.topRight());
            break;
        }
        case PageItem::Picture: {
            const QRectF r = px(it.rect);
            if (it.stretch) {
                p.drawImage(r, it.image);
            } else {
                // Without stretch the image keeps its aspect ratio and is centred. Example: a
                // 200x100 image in a 50x50 rectangle is drawn 50x25, offset 12.5 down.
                QSizeF s = QSizeF(it.image.size()).scaled(r.size(), Qt::KeepAspectRatio);
                p.drawImage(QRectF(r.topLeft() + QPointF((r.width() - s.width()) / 2, (r.height() - s.height()) / 2), s), it.image);
            }
            break;
        }
        case PageItem::Text: {
            p.setFont(qtFont(it.font));
            p.setPen(it.font.color);
            // Text is single-line and top-aligned, since memos already arrive as one item per
            // line; unclipped text may spill past its rectangle.
            int flags = Qt::AlignTop | Qt::TextSingleLine;
            flags |= it.align == HAlign::Center ? Qt::AlignHCenter : it.align == HAlign::Right ? Qt::AlignRight : Qt::AlignLeft;
            if (!it.clip) flags |= Qt::TextDontClip;
            p.drawText(px(it.rect), flags, it.text);
            break;
        }
        }
    }
    p.restore();
}

QPageLayout pageLayout(const Report& report)
{
    // A throwaway Page lets layoutFor turn the report's sheet size and orientation into a layout.
    Page probe;
    probe.size = QSizeF(report.page.sheetWidth(), report.page.sheetHeight());
    probe.landscape = report.page.orientation == Orientation::Landscape;
    return layoutFor(probe);
}

PdfSink::PdfSink(const QString& path, const QString& title)
    : path_(path), title_(title.isEmpty() ? QFileInfo(path).completeBaseName() : title)
{
}

PdfSink::~PdfSink() = default;

void PdfSink::begin(int)
{
    // The painter is released before the writer, and both before a new file is opened, keeping the
    // end-before order across repeated runs.
    painter_.reset();
    writer_.reset();
    file_ = std::make_unique<QSaveFile>(path_);
    // QSaveFile writes to a temporary file; the target name appears only when end() commits it.
    if (!file_->open(QIODevice::WriteOnly)) throw writeError(path_, *file_);
    writer_ = std::make_unique<QPdfWriter>(file_.get());
    writer_->setResolution(600);
    writer_->setCreator(QStringLiteral("Zbvlo Clipping"));
    writer_->setTitle(title_);
}

void PdfSink::addPage(const Page& page)
{
    if (!painter_) {
        writer_->setPageLayout(layoutFor(page));
        painter_ = std::make_unique<QPainter>();
        if (!painter_->begin(writer_.get())) throw writeError(path_, *file_);
    } else {
        writer_->setPageLayout(layoutFor(page));
        // Every page sets its own layout, so pages of different size or orientation can follow one
        // another.
        writer_->newPage();
    }
    paintPage(*painter_, page);
}

void PdfSink::end()
{
    // Calling end without begin, or a second time, does nothing.
    if (!file_) return;
    if (painter_) painter_->end();
    painter_.reset();
    writer_.reset();
    // The painter and writer are released first so the PDF is complete before commit; a failed
    // commit throws and leaves any existing target untouched.
    if (!file_->commit()) throw writeError(path_, *file_);
    file_.reset();
}

PrinterSink::PrinterSink(QPrinter* printer) : printer_(printer) {}
PrinterSink::~PrinterSink() = default;

void PrinterSink::addPage(const Page& page)
{
    if (!painter_) {
        // Full-page mode puts the painter's origin at the sheet's corner, matching paintPage's
        // coordinates.
        printer_->setFullPage(true);
        printer_->setPageLayout(layoutFor(page));
        painter_ = std::make_unique<QPainter>();
        if (!painter_->begin(printer_)) throw clip::Exception(QStringLiteral("Não foi possível iniciar a impressão."));
    } else {
        // Later pages keep the layout set for the first page.
        printer_->newPage();
    }
    paintPage(*painter_, page);
}

void PrinterSink::end()
{
    if (painter_) painter_->end();
    painter_.reset();
}

void writePdf(const Report& report, const QString& path)
{
    PdfSink sink(path, report.name);
    report.run(sink);
}

void print(const Report& report, QPrinter* printer)
{
    PrinterSink sink(printer);
    report.run(sink);
}

std::unique_ptr<QPrintPreviewDialog> previewDialog(const Report& report, QWidget* parent)
{
    // The dialog does not own the printer; the destroyed connection below deletes it with the
    // dialog.
    auto* printer = new QPrinter(QPrinter::HighResolution);
    printer->setFullPage(true);
    printer->setPageLayout(pageLayout(report));
    printer->setDocName(report.name);
    auto dlg = std::make_unique<QPrintPreviewDialog>(printer, parent);
    QObject::connect(dlg.get(), &QObject::destroyed, [printer] { delete printer; });
    // The report is captured by reference, so it must outlive the dialog.
    QObject::connect(dlg.get(), &QPrintPreviewDialog::paintRequested, dlg.get(), [&report](QPrinter* p) { print(report, p); });
    dlg->setWindowTitle(report.name.isEmpty() ? QStringLiteral("Visualizar impressão") : report.name);
    return dlg;
}

void preview(const Report& report, QWidget* parent)
{
    auto dlg = previewDialog(report, parent);
    dlg->exec();
}

} // namespace report
