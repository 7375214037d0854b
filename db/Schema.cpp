/*
 * Turns the schema script bundled as a Qt resource into a list of statements and builds new
 * databases from it. splitScript cuts the text on the current terminator, skipping quoted text and
 * comments and following SET TERM. schemaStatements parses the script once and caches the result.
 * The statements are then split by regex into the plain schema (esquemaBase) and the indexes,
 * constraints and triggers the upgrade step adds. criarBanco runs the plain part and then
 * atualizarBanco, and drops the file on any failure.
 */
#include "Schema.h"
#include "Atualizacao.h"

#include "platform/firebird/Attachment.h"
#include "platform/firebird/Error.h"

#include <QFile>
#include <QRegularExpression>

static void initSchemaResource() { Q_INIT_RESOURCE(schema); }

namespace db {

// Scans the script one character at a time, copying text into current until the terminator is met.
// flush trims the text, keeps it if it is not empty, and turns a SET TERM line into a change of
// terminator instead of a statement. Example: "SET TERM ^ ;" is flushed by the ";" and switches
// the terminator to "^", so the semicolons inside a procedure body stay in it until "^".
QStringList splitScript(const QString& script) {
    QStringList out;
    QString term = QStringLiteral(";");
    QString current;
    const qsizetype n = script.size();
    auto flush = [&] {
        const QString s = current.trimmed();
        current.clear();
        if (s.isEmpty())
            return;
        static const QRegularExpression setTerm(QStringLiteral("^SET\\s+TERM\\s+(\\S+)\\s*$"),
                                                QRegularExpression::CaseInsensitiveOption);
        if (auto m = setTerm.match(s); m.hasMatch()) {
            term = m.captured(1);
            return;
        }
        out.append(s);
    };
    for (qsizetype i = 0; i < n;) {
        const QChar c = script[i];
        // A doubled quote inside a literal is stepped over as one unit, so 'it''s' is copied
        // whole. An unclosed literal runs to the end of the script.
        if (c == QLatin1Char('\'') || c == QLatin1Char('"')) {
            qsizetype j = i + 1;
            while (j < n && !(script[j] == c && !(j + 1 < n && script[j + 1] == c))) {
                j += (script[j] == c) ? 2 : 1;
            }
            j = std::min(j + 1, n);
            current += QStringView(script).mid(i, j - i);
            i = j;
        } else if (script.mid(i, 2) == QLatin1String("/*")) {
            qsizetype j = script.indexOf(QLatin1String("*/"), i + 2);
            i = j < 0 ? n : j + 2;
            current += QLatin1Char(' ');
        } else if (script.mid(i, 2) == QLatin1String("--")) {
            qsizetype j = script.indexOf(QLatin1Char('\n'), i);
            i = j < 0 ? n : j;
        } else if (QStringView(script).mid(i, term.size()) == term) {
            // "SET TERM x" itself ends with the old terminator.
            flush();
            i += term.size();
        } else {
            current += c;
            ++i;
        }
    }
    flush();
    return out;
}

QStringList schemaStatements() {
    // The static is built on the first call only. If reading the resource throws, the exception
    // propagates and the next call tries again.
    static const QStringList statements = [] {
        initSchemaResource();
        QFile f(QStringLiteral(":/db/schema.sql"));
        if (!f.open(QIODevice::ReadOnly))
            throw fb::Error(QStringLiteral("Schema script not found in the resources"));
        return splitScript(QString::fromUtf8(f.readAll()));
    }();
    return statements;
}

namespace {

// The name of the object a statement of the script adds outside the plain
// schema; empty for a statement of the plain schema.
QString objetoAcrescentado(const QString& sql) {
    // The pattern is anchored at the start of a trimmed statement. It captures the name of an
    // index, an added constraint or a trigger in one of three groups, and that name is upper-cased
    // so callers can compare names case-insensitively.
    static const QRegularExpression acrescimo(
        QStringLiteral("^(?:CREATE\\s+(?:(?:ASCENDING|DESCENDING)\\s+)?INDEX\\s+(\\w+)"
                       "|ALTER\\s+TABLE\\s+\\w+\\s+ADD\\s+CONSTRAINT\\s+(\\w+)"
                       "|CREATE\\s+TRIGGER\\s+(\\w+))"),
        QRegularExpression::CaseInsensitiveOption);
    const auto m = acrescimo.match(sql);
    if (!m.hasMatch())
        return QString();
    for (int i = 1; i <= 3; ++i)
        if (!m.captured(i).isEmpty())
            return m.captured(i).toUpper();
    return QString();
}

QString objetoCriado(const QString& sql) {
    static const QRegularExpression criacao(QStringLiteral("^CREATE\\s+(?:PROCEDURE|VIEW)\\s+(\\w+)"),
                                            QRegularExpression::CaseInsensitiveOption);
    const auto m = criacao.match(sql);
    return m.hasMatch() ? m.captured(1).toUpper() : objetoAcrescentado(sql);
}

} // namespace

// Keeps, in script order, the statements whose text matches none of the three added-object forms.
QStringList esquemaBase() {
    QStringList out;
    for (const QString& sql : schemaStatements())
        if (objetoAcrescentado(sql).isEmpty())
            out << sql;
    return out;
}

// Returns the first statement that creates the named object, comparing upper-cased names.
QString ddlDoObjeto(const QString& nome) {
    for (const QString& sql : schemaStatements())
        if (objetoCriado(sql) == nome.toUpper())
            return sql;
    return QString();
}

void criarBanco(const QString& path, const QString& user, const QString& password) {
    const QStringList statements = esquemaBase();
    fb::Attachment att = fb::Attachment::create(path, user, password);
    // Any failure, including one in the upgrade step, drops the database. An error from the drop
    // itself is swallowed so that the original exception is the one rethrown.
    try {
        for (const QString& sql : statements)
            att.executeImmediate(sql);
        atualizarBanco(att);
    } catch (...) {
        try {
            att.dropDatabase();
        } catch (...) {
        }
        throw;
    }
    att.detach();
}

} // namespace db
