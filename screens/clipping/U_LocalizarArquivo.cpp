/*
 * Finds the recording that holds an entry's time and the offset, in seconds, to start playing it.
 * Recording names are read as two ddMMyyHHmm stamps joined by 'a' and followed by '.' and the
 * extension: the start and the end of the recording. Localizar resets the shared state, searches
 * the day's files through LocalizarArquivo, and when nothing is found and the time is in the first
 * or last ten minutes of the day, retries the previous or next day with VirouDia set.
 * PosicaoAoAbrir uses what that search left (chosen file, start and entry minute), then clears
 * BuscaPendente, so it belongs after Localizar. Seguintes chains the recordings that follow a
 * given one.
 */
#include "screens/clipping/U_LocalizarArquivo.h"

#include "platform/core/Exception.h"
#include "platform/data/DataSet.h"
#include "platform/data/Field.h"

#include <QDir>
#include <QFileInfo>
#include <algorithm>

namespace {

constexpr qint64 kMsDia = 24LL * 3600 * 1000;

qint64 msDoDia(const QTime& t) { return t.msecsSinceStartOfDay(); }

// A difference of times of day, wrapped into one day.
qint64 diferenca(qint64 ms) { return ((ms % kMsDia) + kMsDia) % kMsDia; }

bool entre(const QString& v, const char* de, const char* ate) {
    return QString::compare(v, QLatin1String(de)) >= 0 && QString::compare(v, QLatin1String(ate)) <= 0;
}

} // namespace

TDadosGravacao DadosGravacao(const dataset::DataSet& ds) {
    TDadosGravacao d;
    // An inactive or empty dataset gives the default record, with an empty folder and an invalid
    // date.
    if (!ds.Active() || ds.IsEmpty())
        return d;
    d.Pasta = ds.FieldByName(QStringLiteral("EMI_PATH"))->AsString();
    d.Data = ds.FieldByName(QStringLiteral("LAN_DATA"))->AsDateTime().date();
    d.Hora = ds.FieldByName(QStringLiteral("LAN_HORA"))->AsString();
    d.Tipo = ds.FieldByName(QStringLiteral("LAN_TIPO"))->AsString();
    return d;
}

QString TReproducao::Mensagem(Resultado r) {
    switch (r) {
    case Resultado::PastaInexistente: return QStringLiteral("Local dos arquivos de áudio inexistente!");
    case Resultado::NaoEncontrado: return QStringLiteral("Arquivo de áudio não encontrado...");
    case Resultado::Encontrado: break;
    }
    // A found file has no message: the text is empty.
    return QString();
}

bool TReproducao::LerNome(const QString& nome, QDateTime* inicio, QDateTime* fim) {
    // Bytes 0-9 and 11-20 are the two stamps; for ddMMyy0930addMMyy1030.mp3 the start is 09:30 and
    // the end 10:30 of that day, the year read as 2000 plus its two digits.
    if (nome.size() < 22 || nome[10] != QLatin1Char('a') || nome[21] != QLatin1Char('.'))
        return false;
    auto ler = [&nome](int de) {
        const QString t = nome.mid(de, 10);
        if (!std::all_of(t.begin(), t.end(), [](QChar c) { return c.isDigit(); }))
            return QDateTime();
        const QDate d(2000 + t.mid(4, 2).toInt(), t.mid(2, 2).toInt(), t.mid(0, 2).toInt());
        const QTime h(t.mid(6, 2).toInt(), t.mid(8, 2).toInt());
        return d.isValid() && h.isValid() ? QDateTime(d, h) : QDateTime();
    };
    const QDateTime i = ler(0), f = ler(11);
    if (!i.isValid() || !f.isValid())
        return false;
    if (inicio)
        *inicio = i;
    if (fim)
        *fim = f;
    return true;
}

QStringList TReproducao::Seguintes(const QString& pasta, const QString& nome, int maximo) {
    QDateTime inicio, fim;
    if (!LerNome(nome, &inicio, &fim))
        return {};
    const QString extensao = nome.mid(21);
    QList<std::pair<QDateTime, QString>> gravacoes;
    // Only names of the same length and extension, with the end after the start and naming a
    // regular file, are taken; sorting by start lets find_if pick the earliest candidate.
    for (const QString& n : ListarArquivos(QDir(pasta).filePath(QLatin1Char('*') + extensao))) {
        QDateTime i, f;
        if (n.size() == nome.size() && LerNome(n, &i, &f) && f > i && QFileInfo(QDir(pasta).filePath(n)).isFile())
            gravacoes.append({i, n});
    }
    std::sort(gravacoes.begin(), gravacoes.end());
    QStringList seguintes;
    while (seguintes.size() < maximo) {
        const auto proxima = std::find_if(gravacoes.begin(), gravacoes.end(), [&fim](const auto& g) {
            // The next recording starts at the current end or up to 60 seconds after it; each one
            // taken moves fim forward, so no file repeats and the chain stops at a gap or at
            // maximo.
            return g.first >= fim && g.first <= fim.addSecs(60);
        });
        if (proxima == gravacoes.end())
            break;
        seguintes << proxima->second;
        LerNome(proxima->second, nullptr, &fim);
    }
    return seguintes;
}

QString TReproducao::ChaveDeData(const QDate& data) {
    const QString texto = data.toString(QStringLiteral("dd/MM/yyyy"));
    // Day, month and two-digit year, the form the stamps of the names use.
    return texto.mid(0, 2) + texto.mid(3, 2) + texto.mid(8, 2);
}

QTime TReproducao::ConverterHora(const QString& texto) {
    const QStringList partes = texto.split(QLatin1Char(':'));
    bool ok = partes.size() == 2;
    int h = 0, m = 0;
    for (int i = 0; ok && i < 2; ++i) {
        const QString& p = partes[i];
        // Exactly two parts of one or two ASCII digits each, the hour at most 23 and the minute at
        // most 59; "9:5" gives 09:05 and anything else throws EConvertError.
        ok = !p.isEmpty() && p.size() <= 2 && std::all_of(p.begin(), p.end(), [](QChar c) {
                 return c >= QLatin1Char('0') && c <= QLatin1Char('9');
             });
        (i == 0 ? h : m) = p.toInt();
    }
    if (!ok || h > 23 || m > 59)
        throw clip::EConvertError(QStringLiteral("'%1' is not a valid time").arg(texto));
    return QTime(h, m);
}

QString TReproducao::HoraComZero(const QString& hora) {
    QString h = hora;
    while (h.startsWith(QLatin1Char(' ')))
        h.remove(0, 1);
    // Leading blanks are dropped and a zero is put before a one-digit hour: " 9:30:00" gives
    // "09:30:00"; any other text is returned as given, blanks included.
    return h.indexOf(QLatin1Char(':')) == 1 ? QLatin1Char('0') + h : hora;
}

bool TReproducao::JanelaAposMeiaNoite(const QString& hora) {
    // Minutes 00-10 of hour 00, compared as two-character strings.
    return hora.mid(0, 2) == QLatin1String("00") && entre(hora.mid(3, 2), "00", "10");
}

bool TReproducao::JanelaAntesMeiaNoite(const QString& hora) {
    return hora.mid(0, 2) == QLatin1String("23") && entre(hora.mid(3, 2), "50", "59");
}

QStringList TReproducao::ListarArquivos(const QString& caminhoComMascara) {
    const QFileInfo fi(caminhoComMascara);
    QDir pasta(fi.path());
    QStringList nomes = pasta.entryList(QStringList{fi.fileName()},
                                        QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot,
                                        QDir::NoSort);
    // Names starting with a dot are removed; the rest are sorted case-insensitively, ties broken
    // case-sensitively.
    nomes.removeIf([](const QString& n) { return n.startsWith(QLatin1Char('.')); });
    std::sort(nomes.begin(), nomes.end(), [](const QString& a, const QString& b) {
        const int c = QString::compare(a, b, Qt::CaseInsensitive);
        return c != 0 ? c < 0 : a < b;
    });
    return nomes;
}

void TReproducao::LocalizarArquivo(const QString& mascara) {
    const QStringList nomes = ListarArquivos(QDir(Pasta).filePath(mascara));
    // Only "HH:mm" of the entry time is used; a bad text throws from ConverterHora.
    MinutoLancamento = ConverterHora(TextoHora.left(5));
    auto ler = [this](const QString& nome) {
        // Characters 6-9 and 17-20 are the HH and mm of the start and end stamps.
        InicioArquivo = ConverterHora(nome.mid(6, 2) + QLatin1Char(':') + nome.mid(8, 2));
        FimArquivo = ConverterHora(nome.mid(17, 2) + QLatin1Char(':') + nome.mid(19, 2));
    };
    auto escolher = [this, &ler](const QString& nome) {
        ler(nome);
        ArquivoEscolhido = nome;
        ArquivoDiaVizinho = VirouDia;
    };

    if (VirouDia) {
        if (nomes.isEmpty())
            return;
        // Before midnight the next day's first recording, which starts at
        // midnight; after midnight the previous day's last one, which reaches
        // it. The names are read in order up to the one chosen.
        const bool ultimo = JanelaAposMeiaNoite(TextoHora);
        if (ultimo)
            for (const QString& n : nomes)
                ler(n);
        escolher(ultimo ? nomes.last() : nomes.first());
        return;
    }
    for (qsizetype i = 0; i < nomes.size(); ++i) {
        ler(nomes[i]);
        // The first recording whose start-to-end range holds the entry minute is chosen.
        if (MinutoLancamento < InicioArquivo || FimArquivo < MinutoLancamento)
            continue;
        // A minute that ends this recording and starts a later one is played
        // from the start of the later one, not from the very end of this one.
        if (MinutoLancamento == FimArquivo) {
            // With recordings 09:30-10:30 and 10:30-11:30, an entry at 10:30 gets the second; the
            // scan stops once a later start passes the minute.
            for (qsizetype j = i + 1; j < nomes.size(); ++j) {
                ler(nomes[j]);
                if (InicioArquivo == MinutoLancamento) {
                    escolher(nomes[j]);
                    return;
                }
                if (InicioArquivo > MinutoLancamento)
                    break;
            }
        }
        escolher(nomes[i]);
        return;
    }
}

QString TReproducao::CaminhoEscolhido() const {
    return ArquivoEscolhido.isEmpty() ? QString() : QDir(Pasta).filePath(ArquivoEscolhido);
}

bool TReproducao::arquivoExiste() const {
    return !ArquivoEscolhido.isEmpty() && QFileInfo(CaminhoEscolhido()).isFile();
}

TReproducao::Resultado TReproducao::Localizar(const QString& pasta, const QDate& data, const QString& hora,
                                              const QString& tipo) {
    BuscaPendente = true;
    VirouDia = false;
    ArquivoDiaVizinho = false;
    ArquivoEscolhido.clear();
    Pasta = pasta;
    // Older entries may hold the hour with a blank (" 9:30:00").
    TextoHora = HoraComZero(hora);

    // The folder is checked before the date, so a missing folder is reported even with an invalid
    // date.
    if (Pasta.isEmpty() || !QFileInfo(Pasta).isDir())
        return Resultado::PastaInexistente;
    if (!data.isValid())
        throw clip::EConvertError(QStringLiteral("'' is not a valid date"));

    ChaveData = ChaveDeData(data);
    // Files that start and end on the day, for example day key + "*a" + day key + "*.mp3".
    const QString extensao = tipo == QLatin1String("A") ? QStringLiteral("*.mp3") : QStringLiteral("*.avi");
    auto mascara = [&] { return ChaveData + QStringLiteral("*a") + ChaveData + extensao; };

    LocalizarArquivo(mascara());
    if (arquivoExiste())
        return Resultado::Encontrado;

    if (JanelaAposMeiaNoite(TextoHora)) {
        VirouDia = true;
        ChaveData = ChaveDeData(data.addDays(-1));
        LocalizarArquivo(mascara());
    } else if (JanelaAntesMeiaNoite(TextoHora)) {
        VirouDia = true;
        ChaveData = ChaveDeData(data.addDays(1));
        LocalizarArquivo(mascara());
    }
    return arquivoExiste() ? Resultado::Encontrado : Resultado::NaoEncontrado;
}

int TReproducao::PosicaoAoAbrir() {
    const bool especial = BuscaPendente && VirouDia;
    const bool aposMeiaNoite = especial && JanelaAposMeiaNoite(TextoHora);
    qint64 delta;
    if (aposMeiaNoite) {
        // From the start of the previous day's recording, across midnight.
        const qint64 quaseMeiaNoite = msDoDia(QTime(23, 59, 59, 59));
        // QTime(23, 59, 59, 59) is 86399059 ms. With a recording starting at 23:00 and an entry at
        // 00:05, delta is 3899059 ms: 64 minutes, so 4 after the modulo, and the neighbouring-day
        // rule gives 240 seconds.
        delta = diferenca(quaseMeiaNoite - msDoDia(InicioArquivo) + msDoDia(MinutoLancamento));
    } else {
        // Same day: recording at 09:30 and entry at 10:45 give 4500000 ms, 1 hour and 15 minutes,
        // so 4500 seconds.
        delta = diferenca(msDoDia(MinutoLancamento) - msDoDia(InicioArquivo));
    }
    const qint64 minutos = (delta / 60000) % 60;
    const qint64 horas = delta / 3600000;
    // A recording of the neighbouring day lasts at most an hour: its minute
    // alone places the entry. A same-day recording may be longer.
    const int posicao = int(ArquivoDiaVizinho ? minutos * 60 : horas * 3600 + minutos * 60);

    // VirouDia is reset once the crossing has been used; clearing BuscaPendente makes a later call
    // without a new Localizar use the plain same-day difference.
    if (especial && (aposMeiaNoite || JanelaAntesMeiaNoite(TextoHora)))
        VirouDia = false;
    BuscaPendente = false;
    return posicao;
}
