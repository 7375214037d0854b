#pragma once

#include <QList>
#include <QString>
#include <QStringList>
#include <functional>

namespace fb { class Attachment; }

namespace db {

// A database object that an upgrade step adds when the system tables do not
// list it yet.
struct ObjetoEsquema {
    enum Tipo { Tabela, Indice, Gatilho, Procedimento, Gerador };
    Tipo tipo;
    QString nome;
    QString ddl;
};

// Whether the system tables list an object of that kind and name.
bool objetoExiste(fb::Attachment& att, ObjetoEsquema::Tipo tipo, const QString& nome);

// Runs a definition in a no-wait transaction of its own: a workstation whose
// open transaction has written to the table makes it fail at once with a lock
// conflict (the step then waits for a later start) instead of holding this
// one up.
void executarDefinicao(fb::Attachment& att, const QString& sql);

// What one run of the upgrade did.
struct ResultadoAtualizacao {
    int versaoAntes = 0;
    int versaoDepois = 0;
    QStringList aplicados;  // one line per object added or changed
    QStringList omitidos;   // one line per object left out, with the reason
};

// Progress of a long step: the step's description, work done and total.
// Returning false is ignored (an upgrade is never left half-way on request).
using ProgressoAtualizacao = std::function<void(const QString& passo, qint64 feito, qint64 total)>;

// The schema version this program brings a database to.
int versaoEsquema();

// Brings the database of att to the current schema: every step whose work the
// database does not record yet runs, in order, in transactions of its own,
// serialised between workstations through the version row. Additive only;
// no user row is rewritten or deleted. A database at a higher version than
// versaoEsquema() is left as it is. Throws fb::Error when a step fails for a
// reason other than a lock conflict with another workstation.
ResultadoAtualizacao atualizarBanco(fb::Attachment& att, const ProgressoAtualizacao& progresso = {});

// Appends the lines of what a run did to the log file (created when missing).
void registrarAtualizacao(const QString& arquivo, const QString& banco, const ResultadoAtualizacao& r);

} // namespace db
