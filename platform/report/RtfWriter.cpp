#include "platform/report/RtfWriter.h"

#include "platform/core/Exception.h"
#include "platform/report/Format.h"
#include "platform/report/Report.h"
#include "platform/report/Rows.h"

#include <QBuffer>
#include <QSaveFile>
#include <cmath>

namespace report {

namespace {

// Converts millimetres to twips (1440 to the inch, 25.4 mm to the inch), rounded: 10 mm gives
// 566.9, so 567.
int twips(double mm) { return int(std::lround(mm * 1440.0 / 25.4)); }
QByteArray n(int v) { return QByteArray::number(v); }

// Picks the RTF font family class for the font table from words in the name, ignoring case; any
// name that is neither serif-like nor monospaced is classed as sans-serif.
const char* fontFamilyClass(const QString& family)
{
    const QString f = family.toLower();
    if (f.contains(QLatin1String("times")) || f.contains(QLatin1String("serif"))) return "\\froman";
    if (f.contains(QLatin1String("courier")) || f.contains(QLatin1String("mono"))) return "\\fmodern";
    return "\\fswiss";
}

} // namespace

QByteArray rtfEscape(const QString& text)
{
    QByteArray out;
    for (QChar c : text) {
        const char16_t u = c.unicode();
        if (u == '\\' || u == '{' || u == '}') {
            out += '\\';
            out += char(u);
        } else if (u == '\t' || u == '\n' || u == '\r') {
            out += ' ';
        } else if (u < 0x80) {
            out += char(u);
        } else {
            out += "\\u" + n(qint16(u));
            const QByteArray fb = toWindows1252(QString(c));
            out += "\\'" + QByteArray::number(uchar(fb.at(0)), 16).rightJustified(2, '0');
        }
    }
    return out;
}

RtfSink::RtfSink(const QString& path) : path_(path) {}

// Returns the family's position in fonts_, appending it on first use. That position is the \f
// number in the font table; index 0 is the Arial entry set in begin, which is also \deff0.
int RtfSink::fontIndex(const QString& family)
{
    int i = int(fonts_.indexOf(family));
    if (i < 0) {
        fonts_ << family;
        i = int(fonts_.size()) - 1;
    }
    return i;
}

int RtfSink::colorIndex(const QColor& color)
{
    // Colours are compared by RGB only, with alpha masked off, so two colours that differ only in
    // alpha share one table entry.
    const QRgb rgb = color.rgb() & 0xFFFFFF;
    int i = int(colors_.indexOf(rgb));
    if (i < 0) {
        colors_ << rgb;
        i = int(colors_.size()) - 1;
    }
    return i + 1;  // index 0 is the automatic colour
}

void RtfSink::write(const QByteArray& bytes)
{
    // Any short write throws with path_ and the buffer's error, so a partial page never reaches
    // end.
    if (body_.write(bytes) != bytes.size())
        throw clip::Exception(QStringLiteral("Não foi possível gravar o arquivo \"%1\": %2").arg(path_, body_.errorString()));
}

// Resets all per-document state. fonts_ starts with Arial so the default font \f0 always exists.
// The page count argument is not used.
void RtfSink::begin(int)
{
    if (!body_.open())
        throw clip::Exception(QStringLiteral("Não foi possível gravar o arquivo \"%1\": %2").arg(path_, body_.errorString()));
    fonts_ = {QStringLiteral("Arial")};
    colors_.clear();
    pages_ = 0;
}

void RtfSink::addPage(const Page& page)
{
    // The first page's size, margins and orientation become the document's paper and section
    // settings in end.
    if (pages_++ == 0) first_ = page;
    QByteArray out;
    // Filled shapes, to shade the texts that lie on them.
    QVector<const PageItem*> fills, pictures;
    for (const PageItem& it : page.items) {
        if (it.type == PageItem::Rect && it.filled) fills << &it;
        if (it.type == PageItem::Picture) pictures << &it;
    }
    const QVector<PageRow> rows = pageRows(page);
    int cur = 0;  // bottom of the previous paragraph, twips from the top margin
    // This is the width between the margins in twips, used to turn a rule's right end into a right
    // indent.
    const int contentRight = twips(page.size.width() - page.marginLeft - page.marginRight);
    bool firstPara = true;
    // Pictures are shapes anchored in the page's first paragraph, placed on
    // the page and letting the text run over them.
    auto pictureShapes = [&]() {
        // Each picture is embedded as hex-encoded PNG inside a shape placed relative to the page
        // edge, not the margins, so its rectangle is used without subtracting margins. Width and
        // height are at least 1 twip so the shape never collapses.
        QByteArray f;
        for (const PageItem* p : pictures) {
            QByteArray png;
            QBuffer buf(&png);
            buf.open(QIODevice::WriteOnly);
            p->image.save(&buf, "PNG");
            const int l = twips(p->rect.left()), t = twips(p->rect.top());
            const int w = std::max(1, twips(p->rect.width())), h = std::max(1, twips(p->rect.height()));
            f += "{\\shp{\\*\\shpinst\\shpleft" + n(l) + "\\shptop" + n(t) + "\\shpright" + n(l + w) + "\\shpbottom" + n(t + h)
                 + "\\shpfhdr0\\shpbxpage\\shpbxignore\\shpbypage\\shpbyignore\\shpwr3\\shpwrk0\\shpfblwtxt0\\shpz0"
                 + "{\\sp{\\sn shapeType}{\\sv 75}}{\\sp{\\sn fLine}{\\sv 0}}{\\sp{\\sn pib}{\\sv {\\pict\\pngblip\\picw"
                 + n(p->image.width()) + "\\pich" + n(p->image.height()) + "\\picwgoal" + n(w) + "\\pichgoal" + n(h) + "\n"
                 + png.toHex() + "}}}}}";
        }
        return f;
    };
    // The negative \sl fixes the line height exactly instead of making it a minimum. \sb is the
    // gap below the previous paragraph's bottom, so each row lands at its own distance below the
    // top margin. \pagebb makes the first paragraph of any later page start a new page.
    auto paraStart = [&](int sb, int height) {
        QByteArray p = "\\pard\\plain";
        if (firstPara && pages_ > 1) p += "\\pagebb";
        p += "\\sb" + n(std::max(0, sb)) + "\\sa0\\sl-" + n(std::max(1, height)) + "\\slmult0";
        return p;
    };
    // The border style maps Dash and Dot to their RTF styles and anything else to solid. The width
    // is the pen width times 20, clamped to 2..75 twips, so a 0.5 pen gives 10.
    auto border = [&](const PageItem& l, const char* side) {
        const char* style = l.style == LineStyle::Dash ? "\\brdrdash" : l.style == LineStyle::Dot ? "\\brdrdot" : "\\brdrs";
        const int w = std::clamp(int(std::lround(l.penWidth * 20)), 2, 75);
        return QByteArray("\\brdr") + side + style + "\\brdrw" + n(w) + "\\brsp0\\brdrcf" + n(colorIndex(l.penColor));
    };
    for (const PageRow& row : rows) {
        const int top = twips(row.top - page.marginTop);
        // A rule row becomes an empty paragraph 20 twips high whose bottom border is the first
        // line, ending at the row's top. The indents limit the border to the line's own span. For
        // example, a rule at 30 mm with a 20 mm top margin gives y = 567, so with cur = 0 the
        // paragraph gets \sb547.
        if (row.isRule()) {
            const PageItem& l = *row.lines.first();
            const int y = top;
            const int h = 20;
            out += paraStart(y - h - cur, h);
            out += "\\li" + n(std::max(0, twips(l.rect.left() - page.marginLeft)));
            out += "\\ri" + n(std::max(0, contentRight - twips(l.rect.right() - page.marginLeft)));
            out += border(l, "b");
            out += "\\fs2 ";
            if (firstPara) out += pictureShapes();
            out += "\\par\n";
            // cur never moves back, so a row starting above the previous bottom gets \sb0 rather
            // than a negative gap.
            cur = std::max(cur, y);
        } else {
            const int bottom = twips(row.bottom - page.marginTop);
            // If the previous paragraph ended below this row's top, the height shrinks so the
            // row's bottom stays where it is, and it never drops below 1 twip.
            const int h = std::max(1, bottom - std::max(top, cur));
            out += paraStart(top - cur, h);
            // Lines in the upper half of the row become top borders; the others become bottom
            // borders.
            for (const PageItem* l : row.lines)
                out += border(*l, (l->rect.top() - row.top) < (row.bottom - row.top) / 2 ? "t" : "b");
            // Tab stops, increasing.
            QByteArray tabs, text;
            int lastTab = -1;
            bool firstText = true;
            for (const PageItem* t : row.texts) {
                int pos = twips(anchorX(*t) - page.marginLeft);
                // A left-aligned first text at or left of the margin starts the paragraph
                // directly. Every other text gets its own tab stop at its anchor, pushed at least
                // 20 twips past the previous stop because stops must increase. Centre and right
                // alignment use centred and right tabs.
                const bool atStart = firstText && t->align == HAlign::Left && pos <= 0;
                if (!atStart) {
                    pos = std::max(pos, lastTab + 20);
                    tabs += t->align == HAlign::Center ? "\\tqc" : t->align == HAlign::Right ? "\\tqr" : "";
                    tabs += "\\tx" + n(pos);
                    lastTab = pos;
                    text += "\\tab";
                }
                firstText = false;
                // \fs takes the size in half-points, so 9.5 pt gives 19.
                text += "{\\f" + n(fontIndex(t->font.family)) + "\\fs" + n(int(std::lround(t->font.size * 2)));
                if (t->font.bold) text += "\\b";
                if (t->font.italic) text += "\\i";
                if (t->font.underline) text += "\\ul";
                text += "\\cf" + n(colorIndex(t->font.color));
                // Each filled rectangle that contains the text's centre appends its colour as
                // shading.
                for (const PageItem* f : fills)
                    if (f->rect.contains(t->rect.center())) text += "\\chcbpat" + n(colorIndex(f->fillColor));
                text += ' ' + rtfEscape(t->text) + '}';
            }
            // The tab stop definitions belong to the paragraph, so they precede its text.
            out += tabs + ' ' + text;
            // Pictures go into the page's first paragraph only, whatever kind of row that is.
            if (firstPara) out += pictureShapes();
            out += "\\par\n";
            cur = std::max(cur, bottom);
        }
        firstPara = false;
    }
    if (firstPara) {
        // A page with no text still takes its page.
        out += paraStart(0, 20) + "\\fs2 " + pictureShapes() + "\\par\n";
    }
    write(out);
}

void RtfSink::end()
{
    // The file is written through QSaveFile, so the destination is replaced only when commit
    // succeeds. Any failing step throws before commit and leaves an existing file as it was.
    QSaveFile file(path_);
    if (!file.open(QIODevice::WriteOnly)) throw writeError(path_, file);
    QByteArray head = "{\\rtf1\\ansi\\ansicpg1252\\deff0\\uc1\n{\\fonttbl";
    for (int i = 0; i < fonts_.size(); ++i)
        head += "{\\f" + n(i) + fontFamilyClass(fonts_[i]) + "\\fcharset0 " + rtfEscape(fonts_[i]) + ";}";
    // The colour table opens with an empty entry, the automatic colour, which is why colorIndex
    // counts from 1.
    head += "}\n{\\colortbl;";
    for (QRgb c : colors_) head += "\\red" + n(qRed(c)) + "\\green" + n(qGreen(c)) + "\\blue" + n(qBlue(c)) + ';';
    head += "}\n";
    // The first page's paper size and margins apply to the whole document and to its single
    // section.
    const Page& p = first_;
    const int w = twips(p.size.width()), h = twips(p.size.height());
    head += "\\paperw" + n(w) + "\\paperh" + n(h) + "\\margl" + n(twips(p.marginLeft)) + "\\margr" + n(twips(p.marginRight))
            + "\\margt" + n(twips(p.marginTop)) + "\\margb" + n(twips(p.marginBottom));
    if (p.landscape) head += "\\landscape";
    head += "\\viewkind1\n\\sectd\\pgwsxn" + n(w) + "\\pghsxn" + n(h) + "\\marglsxn" + n(twips(p.marginLeft)) + "\\margrsxn"
            + n(twips(p.marginRight)) + "\\margtsxn" + n(twips(p.marginTop)) + "\\margbsxn" + n(twips(p.marginBottom));
    if (p.landscape) head += "\\lndscpsxn";
    head += "\n";
    auto fail = [&] { throw writeError(path_, file); };
    if (file.write(head) != head.size()) fail();
    // body_ is copied in 1 MiB chunks so a large body is never read into memory at once.
    body_.seek(0);
    while (!body_.atEnd()) {
        const QByteArray chunk = body_.read(1 << 20);
        if (file.write(chunk) != chunk.size()) fail();
    }
    // This brace closes the \rtf1 group opened by the header.
    if (file.write("}\n") != 2) fail();
    if (!file.commit()) fail();
    body_.close();
}

void writeRtf(const Report& report, const QString& path)
{
    RtfSink sink(path);
    report.run(sink);
}

} // namespace report
