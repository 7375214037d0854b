#pragma once

#include <QString>

namespace testsupport {

// Makes the database a customer of an older version brings: the plain schema
// only (no secondary indexes, no references, no trigger), default character
// set NONE, the agenda procedure with a body of its own, and rows written
// over the years, orphans included:
// - program 3 of station 77, which is gone;
// - entry 4 of program 55, which is gone;
// - seller 2 of employee 88, who is gone;
// - term 2 of payment form 9, which is gone.
// Texts carry accents, "ç", "º" and "€". The file must not exist.
void criarBancoAntigo(const QString& caminho);

} // namespace testsupport
