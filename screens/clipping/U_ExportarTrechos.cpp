/*
 * Turns clipping entries into audio or video files. Entries become TTrecho values read from
 * dataset rows (the current row, rows whose LAN_CHECKED is "1", or rows fetched by code), and
 * PlanejarTrecho finds the recording, the start, the length and the following files for each.
 * ExecutarExportacao names each file uniquely, cuts it with media::cutClip and sorts the outcome
 * into written files, failures and partly written entries, which ResumoExportacao turns into a
 * message. ExportarTrechos runs that export on a worker thread while a modal progress dialog and a
 * local event loop keep the window responsive; progress arrives by queued calls and cancelling
 * sets a shared atomic flag.
 */
#include "screens/clipping/U_ExportarTrechos.h"

#include "common/Ambiente.h"
#include "common/Mensagens.h"
#include "platform/core/Exception.h"
#include "platform/data/DataSet.h"
#include "platform/data/Field.h"
#include "platform/data/Query.h"
#include "platform/media/ClipCutter.h"

#include <QApplication>
#include <QDir>
#include <QEventLoop>
#include <QFileInfo>
#include <QProgressDialog>
#include <QPushButton>
#include <QSet>
#include <QThread>

#include <atomic>
#include <cmath>

namespace {

// Hook run with the progress dialog right after it is shown; empty until
// AoMostrarProgressoExportacao sets it, and kept for the rest of the process.
std::function<void(QProgressDialog&)>& aoMostrar() {
    static std::function<void(QProgressDialog&)> f;
    return f;
}

// Characters no file name may hold (on any of the systems the files go to),
// and the ends a name may not have.
QString nomeDeArquivo(QString nome) {
    // Control characters and the reserved characters on the next line become '_', runs of
    // whitespace shrink to one space, and trailing dots or spaces and leading dots are dropped: "
    // a:b. " becomes "a_b". The result can be empty.
    for (QChar& c : nome)
        if (c.unicode() < 32 || QStringLiteral("\\/:*?\"<>|").contains(c))
            c = QLatin1Char('_');
    nome = nome.simplified();
    while (nome.endsWith(QLatin1Char('.')) || nome.endsWith(QLatin1Char(' ')))
        nome.chop(1);
    while (nome.startsWith(QLatin1Char('.')))
        nome.remove(0, 1);
    return nome;
}

// Line breaks and tabs in a field become single spaces, for names, tags and messages alike.
QString umaLinha(const QString& texto) { return texto.simplified(); }

// Reads positions 6 and 7 of the zero-padded hour, the seconds of an hh:mm:ss text: "08:15:42"
// gives 42; anything that is not two digits there gives 0.
int segundosDaHora(const QString& hora) {
    const QString s = TReproducao::HoraComZero(hora).mid(6, 2);
    return s.size() == 2 && s[0].isDigit() && s[1].isDigit() ? s.toInt() : 0;
}

// Tipo "A" is cut to .mp3; every other type, empty included, to .avi.
QString extensaoDe(const TTrecho& t) {
    return t.Gravacao.Tipo == QLatin1String("A") ? QStringLiteral(".mp3") : QStringLiteral(".avi");
}

// A name not yet used in this export nor present in the folder.
QString nomeLivre(const QDir& pasta, const QString& base, const QString& ext, QSet<QString>& usados) {
    // Tries "base.ext", then "base (2).ext", "base (3).ext" and so on, skipping names already
    // taken in this export (compared in lower case), present in the folder, or whose in-progress
    // name from media::partialName is present; the loop ends only on a free name.
    for (int n = 1;; ++n) {
        const QString nome = n == 1 ? base + ext : QStringLiteral("%1 (%2)%3").arg(base).arg(n).arg(ext);
        const QString chave = nome.toLower();
        if (usados.contains(chave) || QFileInfo::exists(pasta.filePath(nome)) ||
            QFileInfo::exists(media::partialName(pasta.filePath(nome))))
            continue;
        usados.insert(chave);
        return nome;
    }
}

// Reads row linha by index without moving the cursor; a field the dataset lacks gives an invalid
// QVariant, so 0, an empty text or a null date.
TTrecho trechoDaLinha(const dataset::DataSet& ds, int linha) {
    auto valor = [&ds, linha](const char* campo) {
        const dataset::Field* f = ds.FindField(QLatin1String(campo));
        return f ? ds.ValueAt(linha, f) : QVariant();
    };
    TTrecho t;
    t.Codigo = valor("LAN_CODIGO").toInt();
    t.Gravacao.Pasta = valor("EMI_PATH").toString();
    t.Gravacao.Data = valor("LAN_DATA").toDateTime().date();
    t.Gravacao.Hora = valor("LAN_HORA").toString();
    t.Gravacao.Tipo = valor("LAN_TIPO").toString();
    t.Tempo = valor("LAN_TEMPO").toString();
    t.Assunto = valor("LAN_ASSUNTO").toString();
    t.Emissora = valor("EMI_NOME").toString();
    t.Programa = valor("PRG_NOME").toString();
    return t;
}

bool marcada(const dataset::DataSet& ds, int linha) {
    const dataset::Field* f = ds.FindField(QStringLiteral("LAN_CHECKED"));
    // Only the text "1" counts as marked.
    return f && ds.ValueAt(linha, f).toString() == QLatin1String("1");
}

// Last folder chosen in ExportarMarcados, kept only while the process runs.
QString pastaAnterior;

} // namespace

TTrecho TrechoDoRegistro(const dataset::DataSet& ds) {
    // An inactive or empty dataset gives a default TTrecho.
    if (!ds.Active() || ds.IsEmpty())
        return {};
    return trechoDaLinha(ds, ds.CurrentRow());
}

QList<TTrecho> TrechosMarcados(const dataset::DataSet& busca) {
    QList<TTrecho> trechos;
    if (!busca.Active())
        return trechos;
    // Rows never read cannot have been marked.
    for (int i = 0; i < busca.BufferedCount(); ++i)
        if (marcada(busca, i))
            trechos << trechoDaLinha(busca, i);
    return trechos;
}

bool HaMarcados(const dataset::DataSet& busca) {
    if (!busca.Active())
        return false;
    for (int i = 0; i < busca.BufferedCount(); ++i)
        if (marcada(busca, i))
            return true;
    return false;
}

QList<TTrecho> TrechosDosLancamentos(const QList<int>& codigos) {
    // One parameterised query reused for every code: the result follows the order of codes, a code
    // with no row is skipped, and a repeated code yields the entry twice.
    dataset::Query q;
    q.SQL.Add(QStringLiteral("Select Lan.*, Emi.Emi_Nome, Emi.Emi_Path, Prg.Prg_Nome"));
    q.SQL.Add(QStringLiteral("from TB_Lancamento Lan join TB_Emissoras Emi on Emi.Emi_Codigo = Lan.Emi_Codigo"));
    q.SQL.Add(QStringLiteral("left join TB_Programas Prg on Prg.Prg_Codigo = Lan.Prg_Codigo"));
    q.SQL.Add(QStringLiteral("where Lan.Lan_Codigo = :Codigo"));
    QList<TTrecho> trechos;
    for (int codigo : codigos) {
        q.Close();
        q.ParamByName(QStringLiteral("Codigo"))->SetAsInteger(codigo);
        q.Open();
        if (!q.IsEmpty())
            trechos << TrechoDoRegistro(q);
    }
    q.Close();
    return trechos;
}

int DuracaoDoTrecho(const QString& tempo) {
    // Accepts ss, mm:ss or hh:mm:ss: "1:30" gives 90 and "1:02:03" gives 3723. Empty text, more
    // than three parts, a part that is not a non-negative number, or a total of 0 all give 60.
    const QStringList partes = tempo.trimmed().split(QLatin1Char(':'));
    int segundos = 0;
    bool ok = !partes.isEmpty() && partes.size() <= 3;
    for (const QString& p : partes) {
        bool numero = false;
        const int v = p.trimmed().toInt(&numero);
        ok = ok && numero && v >= 0;
        segundos = segundos * 60 + v;
    }
    return ok && segundos > 0 ? segundos : 60;
}

TPlanoTrecho PlanejarTrecho(const TTrecho& t) {
    TPlanoTrecho plano;
    TReproducao r;
    try {
        // A recording not found puts its message in Erro; an invalid hour raises clip::Exception,
        // reported with a fixed message. Either way the plan has no files.
        const TReproducao::Resultado res = r.Localizar(t.Gravacao);
        if (res != TReproducao::Resultado::Encontrado) {
            plano.Erro = TReproducao::Mensagem(res);
            return plano;
        }
    } catch (const clip::Exception&) {
        plano.Erro = QStringLiteral("Hora inválida no lançamento ou no nome de uma gravação.");
        return plano;
    }
    // The minute where playback starts, plus the entry's own seconds.
    const int posicao = r.PosicaoAoAbrir() + segundosDaHora(t.Gravacao.Hora);
    const int duracao = DuracaoDoTrecho(t.Tempo);
    // With margin M, position 320 and length 30: Inicio is 320 - M and Duracao 30 + 2M. Near the
    // start the leading margin shrinks: position 10 with M above 10 gives Inicio 0 and Duracao 10
    // + 30 + M.
    plano.Inicio = std::max(0, posicao - kMargemTrecho);
    plano.Duracao = posicao - plano.Inicio + duracao + kMargemTrecho;
    plano.Arquivos << r.CaminhoEscolhido();
    // Recordings last a minute at least: this many can hold the segment.
    const int maximo = std::min(48, int(std::ceil((plano.Inicio + plano.Duracao) / 60.0)) + 1);
    for (const QString& n : TReproducao::Seguintes(r.Pasta, r.ArquivoEscolhido, maximo))
        plano.Arquivos << QDir(r.Pasta).filePath(n);
    return plano;
}

QString NomeDoTrecho(const TTrecho& t) {
    // Builds "yyyy-MM-dd hh-mm-ss station - subject", the colons of the hour turned into '-', the
    // subject cut to 60 characters and left out when empty.
    QString hora = TReproducao::HoraComZero(t.Gravacao.Hora).left(8);
    hora.replace(QLatin1Char(':'), QLatin1Char('-'));
    QString nome = t.Gravacao.Data.toString(QStringLiteral("yyyy-MM-dd")) + QLatin1Char(' ') + hora +
                   QLatin1Char(' ') + umaLinha(t.Emissora);
    const QString assunto = umaLinha(t.Assunto).left(60);
    if (!assunto.isEmpty())
        nome += QStringLiteral(" - ") + assunto;
    return nomeDeArquivo(nome);
}

QString DescricaoDoTrecho(const TTrecho& t) {
    // For messages: dd/MM/yyyy, the hour, the station and a subject longer than 50 characters cut
    // to 50 plus "...".
    QString d = t.Gravacao.Data.toString(QStringLiteral("dd/MM/yyyy")) + QLatin1Char(' ') +
                TReproducao::HoraComZero(t.Gravacao.Hora).trimmed() + QLatin1Char(' ') + umaLinha(t.Emissora);
    const QString assunto = umaLinha(t.Assunto);
    if (!assunto.isEmpty())
        d += QStringLiteral(" - ") + (assunto.size() > 50 ? assunto.left(50) + QStringLiteral("...") : assunto);
    return d;
}

TResultadoExportacao ExecutarExportacao(const QList<TTrecho>& trechos, const QString& pasta,
                                        const TOpcoesExportacao& opcoes,
                                        const std::function<bool(int, double)>& progresso) {
    TResultadoExportacao r;
    if (pasta.isEmpty() || !QFileInfo(pasta).isDir()) {
        r.Erro = QStringLiteral("A pasta de destino não existe: %1").arg(QDir::toNativeSeparators(pasta));
        return r;
    }
    const QDir destino(pasta);
    // Numbering width is at least two digits, more for long lists: 5 entries give "01 " to "05 ",
    // 150 give "001 " onward.
    const int digitos = std::max(2, int(QString::number(trechos.size()).size()));
    QSet<QString> usados;
    // One entry: its recording, its name, the cut.
    auto exportar = [&](int i, const TTrecho& t) {
        const TPlanoTrecho plano = PlanejarTrecho(t);
        if (!plano.Erro.isEmpty()) {
            r.Falhas.append({i, DescricaoDoTrecho(t), plano.Erro});
            return;
        }
        QString base = NomeDoTrecho(t);
        if (opcoes.Numerar)
            base = QStringLiteral("%1 ").arg(i + 1, digitos, 10, QLatin1Char('0')) + base;
        media::ClipRequest pedido;
        pedido.files = plano.Arquivos;
        pedido.start = plano.Inicio;
        pedido.length = plano.Duracao;
        // The name is reserved in usados before the cut, so a failed cut still keeps it taken for
        // the rest of the export.
        pedido.output = destino.filePath(nomeLivre(destino, base, extensaoDe(t), usados));
        pedido.tags = {{QStringLiteral("title"), umaLinha(t.Assunto)},
                       {QStringLiteral("artist"), umaLinha(t.Emissora)},
                       {QStringLiteral("album"), umaLinha(t.Programa)},
                       {QStringLiteral("date"), t.Gravacao.Data.toString(QStringLiteral("yyyy-MM-dd"))}};
        const media::ClipResult c = media::cutClip(pedido, [&](double escrito) {
            // Written seconds become a fraction of the planned length, capped at 1; a false answer
            // from progresso cancels the cut.
            return !progresso || progresso(i, std::min(1.0, escrito / plano.Duracao));
        });
        switch (c.status) {
        case media::ClipResult::Status::Written:
            // A shortened file still counts as written; 0.05 seconds of slack keeps rounding from
            // marking it incomplete.
            r.Arquivos << pedido.output;
            // Only a margin cut off by the end of the recordings is no loss.
            if (c.shortened && c.duration + 0.05 < plano.Duracao - kMargemTrecho)
                r.Incompletos.append({i, DescricaoDoTrecho(t),
                                      QStringLiteral("A gravação termina antes do fim do trecho.")});
            break;
        case media::ClipResult::Status::Cancelled: r.Cancelado = true; break;
        case media::ClipResult::Status::Failed: r.Falhas.append({i, DescricaoDoTrecho(t), c.error}); break;
        }
    };
    for (int i = 0; i < trechos.size(); ++i) {
        const TTrecho& t = trechos[i];
        // progresso is asked before each entry with fraction 0; a false answer stops before that
        // entry starts.
        if (progresso && !progresso(i, 0)) {
            r.Cancelado = true;
            break;
        }
        try {
            exportar(i, t);
        } catch (const std::exception& e) {
            // An exception in one entry is recorded as its failure and the loop moves on to the
            // next.
            r.Falhas.append({i, DescricaoDoTrecho(t), QString::fromLocal8Bit(e.what())});
        }
        // A cancelled cut ends the loop; files written before it stay in Arquivos.
        if (r.Cancelado)
            break;
    }
    return r;
}

QString ResumoExportacao(const TResultadoExportacao& r, const QString& pasta) {
    // A folder error replaces the whole summary.
    if (!r.Erro.isEmpty())
        return r.Erro;
    const qsizetype n = r.Arquivos.size();
    QString texto;
    if (r.Cancelado)
        texto = QStringLiteral("Exportação cancelada.\n");
    texto += n == 0   ? QStringLiteral("Nenhum trecho foi gravado")
             : n == 1 ? QStringLiteral("1 trecho gravado")
                      : QStringLiteral("%1 trechos gravados").arg(n);
    texto += n > 0 ? QStringLiteral(" em %1.").arg(QDir::toNativeSeparators(pasta)) : QStringLiteral(".");
    auto lista = [&texto](const QString& titulo, const QList<TFalhaTrecho>& itens) {
        if (itens.isEmpty())
            return;
        texto += QStringLiteral("\n\n") + titulo;
        // At most 20 lines per list: 20 items are all shown, 25 show 19 followed by "e mais 6".
        const int mostrar = itens.size() > 20 ? 19 : int(itens.size());
        for (int i = 0; i < mostrar; ++i)
            texto += QStringLiteral("\n• %1\n    %2").arg(itens[i].Descricao, itens[i].Motivo);
        if (mostrar < itens.size())
            texto += QStringLiteral("\n• e mais %1.").arg(itens.size() - mostrar);
    };
    lista(r.Falhas.size() == 1 ? QStringLiteral("Não exportado:") : QStringLiteral("Não exportados:"), r.Falhas);
    lista(QStringLiteral("Gravados em parte:"), r.Incompletos);
    return texto;
}

void AoMostrarProgressoExportacao(std::function<void(QProgressDialog&)> f) { aoMostrar() = std::move(f); }

TResultadoExportacao ExportarTrechos(QWidget* pai, const QList<TTrecho>& trechos, const QString& pasta,
                                     const TOpcoesExportacao& opcoes) {
    TResultadoExportacao r;
    // The folder is checked here too, so the warning appears before any dialog opens.
    if (pasta.isEmpty() || !QFileInfo(pasta).isDir()) {
        r.Erro = QStringLiteral("A pasta de destino não existe: %1").arg(QDir::toNativeSeparators(pasta));
        msg::Avisar(r.Erro);
        return r;
    }
    QStringList descricoes;
    // Descriptions are built on the calling thread, before the worker starts.
    for (const TTrecho& t : trechos)
        descricoes << DescricaoDoTrecho(t);
    const int n = int(trechos.size());

    QProgressDialog dialogo(pai);
    dialogo.setObjectName(QStringLiteral("FrmProgressoExportacao"));
    dialogo.setWindowTitle(QStringLiteral("Exportar Trechos"));
    dialogo.setWindowModality(Qt::ApplicationModal);
    dialogo.setAutoClose(false);
    dialogo.setAutoReset(false);
    dialogo.setMinimumDuration(0);
    dialogo.setMinimumWidth(460);
    // Each entry owns 100 units: the value is i*100 plus its fraction, so the third entry of 5 at
    // 40% shows 240 of 500; an empty list still gets a range of 100.
    dialogo.setRange(0, std::max(1, n) * 100);
    auto* cancelar = new QPushButton(QStringLiteral("Cancelar"), &dialogo);
    cancelar->setObjectName(QStringLiteral("BCancelar"));
    dialogo.setCancelButton(cancelar);
    auto rotulo = [&descricoes, n](int i) {
        return QStringLiteral("Exportando %1 de %2:\n%3").arg(i + 1).arg(n).arg(descricoes.value(i));
    };
    dialogo.setLabelText(rotulo(0));
    dialogo.setValue(0);

    std::atomic<bool> cancelado{false};
    // Sets the flag the worker reads through avancar and keeps the dialog on screen with
    // "Cancelando..." until the worker stops.
    QObject::connect(&dialogo, &QProgressDialog::canceled, &dialogo, [&] {
        cancelado = true;
        dialogo.setLabelText(QStringLiteral("Cancelando..."));
        dialogo.show();
    });
    dialogo.show();
    if (auto f = aoMostrar())
        f(dialogo);

    // The database was read before: the worker touches files only.
    int atual = -1;
    QThread* trabalho = QThread::create([&] {
        // Runs on the worker: posts the update to the dialog's thread and returns at once whether
        // cancelling was asked. Posted updates are dropped after a cancel, and the label changes
        // only when the entry index changes.
        auto avancar = [&](int i, double parte) {
            QMetaObject::invokeMethod(
                &dialogo,
                [&dialogo, &atual, &cancelado, rotulo, i, parte] {
                    if (cancelado)
                        return;
                    if (i != atual) {
                        atual = i;
                        dialogo.setLabelText(rotulo(i));
                    }
                    dialogo.setValue(i * 100 + int(parte * 100));
                },
                Qt::QueuedConnection);
            return !cancelado;
        };
        try {
            r = ExecutarExportacao(trechos, pasta, opcoes, avancar);
        } catch (const std::exception& e) {
            // Nothing may leave the worker thread.
            r.Erro = QStringLiteral("Erro na exportação: %1").arg(QString::fromLocal8Bit(e.what()));
        }
    });
    // The local loop keeps the dialog and its cancel button live until the thread finishes; wait
    // then makes sure it has stopped before it is deleted and r is read.
    QEventLoop espera;
    QObject::connect(trabalho, &QThread::finished, &espera, &QEventLoop::quit);
    trabalho->start();
    espera.exec();
    trabalho->wait();
    delete trabalho;
    dialogo.hide();

    const QString texto = ResumoExportacao(r, pasta);
    // A run with no failure, no partial file and no cancel is reported as information; anything
    // else as a warning.
    if (r.Falhas.isEmpty() && r.Incompletos.isEmpty() && !r.Cancelado)
        msg::Informar(texto);
    else
        msg::Avisar(texto, QStringLiteral("Exportar Trechos"));
    return r;
}

void ExportarMarcados(QWidget* pai, const dataset::DataSet& busca) {
    const QList<TTrecho> trechos = TrechosMarcados(busca);
    // With nothing marked the user is told to mark entries and no folder is asked for.
    if (trechos.isEmpty()) {
        msg::Informar(QStringLiteral("Marque os lançamentos cujos trechos serão exportados."));
        return;
    }
    const QString pasta =
        msg::EscolherPasta(pai, QStringLiteral("Pasta onde gravar os trechos"), pastaAnterior);
    // The chooser starts at pastaAnterior; cancelling it returns an empty text and nothing is
    // exported.
    if (pasta.isEmpty())
        return;
    pastaAnterior = pasta;
    ExportarTrechos(pai, trechos, pasta);
}
