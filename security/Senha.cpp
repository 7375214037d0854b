#include "Senha.h"

#include "common/U_Funcoes.h"
#include "platform/firebird/Codec.h"

#include <QStringList>

QString CaracteresSenhaRecusados(const QString& senha) {
    QString recusados;
    for (qsizetype i = 0; i < senha.size(); ++i) {
        QString c(senha.at(i));
        if (senha.at(i).isHighSurrogate() && i + 1 < senha.size())
            c += senha.at(++i);
        const bool recusado = !fb::codec::canEncode(c) || !fb::codec::canEncode(CodificarSenha(c, kChaveSenha));
        if (recusado && !recusados.contains(c))
            recusados += c;
    }
    return recusados;
}

QString MensagemSenhaRecusada(const QString& caracteres) {
    QStringList lista;
    for (qsizetype i = 0; i < caracteres.size(); ++i) {
        QString c(caracteres.at(i));
        if (caracteres.at(i).isHighSurrogate() && i + 1 < caracteres.size())
            c += caracteres.at(++i);
        lista << QStringLiteral("\"%1\"").arg(c);
    }
    return QStringLiteral("A senha não pode conter %1 %2.\r\rDigite outra senha.")
        .arg(lista.size() == 1 ? QStringLiteral("o caractere") : QStringLiteral("os caracteres"),
             lista.join(QStringLiteral(", ")));
}
