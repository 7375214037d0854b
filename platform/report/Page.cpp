/*
 * Turns a rendered page into plain text, one line per item with fixed two-decimal numbers, so two
 * renderings can be compared as strings. It also builds the Portuguese exception that file sinks
 * throw when a write fails.
 */
#include "platform/report/Page.h"

#include <QBuffer>
#include <QDir>
#include <QFileInfo>

namespace report {

namespace {
// Fixed notation with two decimals: 12.345 becomes "12.35" and 3 becomes "3.00", so equal values
// always print alike.
QString num(double v) { return QString::number(v, 'f', 2); }
QString rectText(const QRectF& r)
{
    // Example: a rectangle at (10, 20) sized 30 by 5 prints "10.00,20.00 30.00x5.00".
    return num(r.x()) + QLatin1Char(',') + num(r.y()) + QLatin1Char(' ') + num(r.width()) + QLatin1Char('x') + num(r.height());
}
} // namespace

QString Page::describe() const
{
    // Page 1 of 210 by 297 gives "page 1 210.00x297.00"; a landscape page appends " landscape".
    QString out = QStringLiteral("page %1 %2x%3%4\n").arg(number).arg(num(size.width()), num(size.height()),
                                                          landscape ? QStringLiteral(" landscape") : QString());
    for (const PageItem& it : items) {
        out += kindName(it.source) + QLatin1Char(' ') + it.element + QLatin1Char(' ') + rectText(it.rect) + QLatin1Char(' ');
        switch (it.type) {
        case PageItem::Text:
            // Bold, italic and underline appear as the adjacent letters b, i, u, each empty when
            // off; the colour appears as its #rrggbb name and the alignment as the enum's integer
            // value.
            out += QStringLiteral("text \"%1\" %2 %3 %4%5%6 %7 align%8%9")
                       .arg(it.text, it.font.family, num(it.font.size), it.font.bold ? QStringLiteral("b") : QString(),
                            it.font.italic ? QStringLiteral("i") : QString(), it.font.underline ? QStringLiteral("u") : QString(),
                            it.font.color.name())
                       .arg(int(it.align))
                       .arg(it.clip ? QStringLiteral(" clip") : QString());
            break;
        case PageItem::Line:
            out += QStringLiteral("line %1 %2 %3 %4").arg(it.vertical ? 1 : 0).arg(it.penColor.name()).arg(num(it.penWidth)).arg(int(it.style));
            break;
        case PageItem::Rect:
            // An unfilled rectangle shows "-" in place of a fill colour; the last field is always
            // 0.
            out += QStringLiteral("rect %1 %2 %3 %4").arg(it.penColor.name(), num(it.penWidth), it.filled ? it.fillColor.name() : QStringLiteral("-"))
                       .arg(0);
            break;
        case PageItem::Picture:
            out += QStringLiteral("picture %1x%2 %3").arg(it.image.width()).arg(it.image.height()).arg(it.stretch ? 1 : 0);
            break;
        }
        out += QLatin1Char('\n');
    }
    return out;
}

clip::Exception writeError(const QString& path, const QFileDevice& file)
{
    const QFileInfo info(path);
    const QFileInfo folder(info.absolutePath());
    QString why;
    // The checks run from the most specific cause to the least: a missing folder, a folder with
    // the file's name, then missing permission. Only when none of these applies does the device's
    // own error string give the reason.
    if (!folder.isDir())
        why = QStringLiteral("a pasta \"%1\" não existe").arg(QDir::toNativeSeparators(folder.absoluteFilePath()));
    else if (info.isDir())
        why = QStringLiteral("já existe uma pasta com esse nome");
    else if (!folder.isWritable() || (info.exists() && !info.isWritable()))
        why = QStringLiteral("não há permissão para gravar na pasta \"%1\"").arg(QDir::toNativeSeparators(folder.absoluteFilePath()));
    else
        why = file.errorString();
    return clip::Exception(QStringLiteral("Não foi possível gravar o arquivo \"%1\": %2.").arg(QDir::toNativeSeparators(path), why));
}

} // namespace report
