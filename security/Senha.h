#pragma once

#include <QString>

// The characters of a typed password that cannot be stored: those outside
// the database's character set (CodificarSenha would turn each into "?",
// so different passwords would match) and those whose scrambled byte is one
// of the five bytes Windows-1252 leaves unassigned (0x81, 0x8D, 0x8F, 0x90,
// 0x9D). Each offending character once, in the order typed; empty when the
// password can be stored.
QString CaracteresSenhaRecusados(const QString& senha);

// The message that refuses such a password on the employees screen.
QString MensagemSenhaRecusada(const QString& recusados);
