/*
 * Checks a typed password one character at a time against what the database codec can encode, and
 * builds the message that refuses it. The helper caracteres splits a text into characters and
 * keeps a surrogate pair together, so both functions count and quote whole characters.
 */
#include "Senha.h"

#include "common/U_Funcoes.h"
#include "platform/firebird/Codec.h"

#include <QStringList>

namespace {

// The characters of a text, a surrogate pair as one.
QStringList caracteres(const QString& texto) {
    QStringList r;
    for (qsizetype i = 0; i < texto.size(); ++i) {
        QString c(texto.at(i));
        // A high surrogate at the very end of the text, with nothing after it, stays a character
        // by itself.
        if (texto.at(i).isHighSurrogate() && i + 1 < texto.size())
            c += texto.at(++i);
        r << c;
    }
    return r;
}

} // namespace

QString CaracteresSenhaRecusados(const QString& senha) {
    QString recusados;
    for (const QString& c : caracteres(senha)) {
        // A character is refused when either it or its scrambled form under kChaveSenha cannot be
        // encoded. The contains check keeps each refused character once, in the order it was first
        // typed.
        const bool recusado = !fb::codec::canEncode(c) || !fb::codec::canEncode(CodificarSenha(c, kChaveSenha));
        if (recusado && !recusados.contains(c))
            recusados += c;
    }
    return recusados;
}

QString MensagemSenhaRecusada(const QString& recusados) {
    // The list is split again so that a surrogate pair is quoted as one character. For example,
    // two refused characters x and y give "os caracteres "x", "y"", and a single one gives "o
    // caractere".
    QStringList lista = caracteres(recusados);
    for (QString& c : lista)
        c = QStringLiteral("\"%1\"").arg(c);
    return QStringLiteral("A senha não pode conter %1 %2.\r\rDigite outra senha.")
        .arg(lista.size() == 1 ? QStringLiteral("o caractere") : QStringLiteral("os caracteres"),
             lista.join(QStringLiteral(", ")));
}
