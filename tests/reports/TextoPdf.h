#pragma once

#include <QFile>
#include <QProcess>
#include <QStandardPaths>
#include <QString>

// The text of a PDF file as pdftotext reads it (page layout kept, pages
// separated by form feeds); empty when the file is not a PDF or cannot be
// read. TemPdftotext() says whether the tool is installed.
inline bool TemPdftotext() { return !QStandardPaths::findExecutable(QStringLiteral("pdftotext")).isEmpty(); }

inline QString TextoDoPdf(const QString& pdf) {
    QFile f(pdf);
    if (!f.open(QIODevice::ReadOnly) || !f.read(5).startsWith("%PDF-"))
        return {};
    QProcess p;
    p.start(QStandardPaths::findExecutable(QStringLiteral("pdftotext")),
            {QStringLiteral("-layout"), QStringLiteral("-enc"), QStringLiteral("UTF-8"), pdf, QStringLiteral("-")});
    if (!p.waitForFinished(-1) || p.exitCode() != 0)
        return {};
    return QString::fromUtf8(p.readAllStandardOutput());
}
