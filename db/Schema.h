#pragma once

#include <QString>
#include <QStringList>

namespace db {

// The credentials every workstation connects with.
inline const QString kUsuarioBanco = QStringLiteral("SYSDBA");
inline const QString kSenhaBanco = QStringLiteral("plumvoxer");

// The statements of the schema script, in order, without terminators.
QStringList schemaStatements();

// The statements of the plain schema: generators, tables, the view and the
// procedure, as a customer's database of an older version already has them.
// Everything else in the script (indexes, references, triggers) is added by
// the upgrade step, also to a new database.
QStringList esquemaBase();

// The statement of the script that creates the named object (an index, a
// foreign key constraint, a trigger, a procedure or a view); empty when the
// script has none.
QString ddlDoObjeto(const QString& nome);

// Splits a script into statements, honouring comments, string literals and
// SET TERM. Exposed for tests.
QStringList splitScript(const QString& script);

// Creates the database file at path (a local path or host:path), builds the
// plain schema in it and brings it to the current version with the upgrade
// step. Throws fb::Error on failure; a half-built file is dropped.
void criarBanco(const QString& path, const QString& user = kUsuarioBanco, const QString& password = kSenhaBanco);

} // namespace db
