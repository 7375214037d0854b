// Entry search first rows and the register's save-to-next-entry cycle,
// each against the raw client on the same work.
//   bench_lancamentos [--entries N] [--cycles N]
//   bench_lancamentos --database PATH [--cycles N] [--runs N]
// Without --database it generates its own; with it, the entries it writes
// are removed again at the end.
#include "support/TempDatabase.h"

#include "../common/BenchData.h"
#include "app/Inicializacao.h"
#include "app/U_DMBanco.h"
#include "app/U_Dm.h"
#include "common/Ambiente.h"
#include "common/Aplicacao.h"
#include "common/Mensagens.h"
#include "db/IndicePalavras.h"
#include "db/Schema.h"
#include "platform/data/Query.h"
#include "platform/firebird/Statement.h"
#include "screens/base/U_BaseChild.h"
#include "screens/clipping/U_Lancamentos.h"
#include "screens/clipping/U_PesquisaLancamento.h"

#include <QElapsedTimer>
#include <QFileInfo>
#include <algorithm>
#include <cstdio>
#include <vector>
#include <memory>
#include <stdexcept>

// Runs in stages, each needing the one before: it generates a temporary database or uses the one
// given. Through a direct attachment it builds the word index and times the index trigger on raw
// inserts. It then creates the data modules and times the search screen against its own statements
// run raw, and the entry register's save cycle against raw inserts. Last, it times the register
// with the trigger on and off. It returns 1 when the modules cannot connect.
int main(int argc, char** argv) {
    Aplicacao app(argc, argv);
    // Line buffering makes each progress line appear as soon as it is printed, even when the
    // output goes to a pipe or file.
    std::setvbuf(stdout, nullptr, _IOLBF, 0);
    benchdata::Sizes defaults;
    // Only the entry count gets a new default here; --entries and the other sizes that parseSizes
    // reads can still override it.
    defaults.entries = 1000000;
    const QStringList args = app.arguments();
    const benchdata::Sizes sizes = benchdata::parseSizes(args, defaults);
    const int cycles = benchdata::argInt(args, "--cycles", 2000);
    // A zero or negative --runs becomes 1, so every best-of loop runs at least once and no 1e300
    // starting value is ever reported.
    const int runs = std::max(1, benchdata::argInt(args, "--runs", 3));
    const QString database = benchdata::argText(args, "--database");

    // At most one of these is set, depending on --database; each lives until main returns, so the
    // generated database stays usable through every stage.
    std::unique_ptr<testsupport::TempDatabase> temp;
    std::unique_ptr<benchdata::ExecutableFolder> pasta;
    QElapsedTimer t;
    if (database.isEmpty()) {
        temp = std::make_unique<testsupport::TempDatabase>();
        DefinirPastaExecutavel(temp->folder());
        t.start();
        benchdata::generate(temp->attachment(), sizes);
        std::printf("generated %d entries in %.1f s\n", sizes.entries, t.elapsed() / 1000.0);
    } else {
        pasta = std::make_unique<benchdata::ExecutableFolder>(database);
        DefinirPastaExecutavel(pasta->path());
    }

    {
        // The word index, as the upgrade step builds it.
        const QString arquivo = database.isEmpty() ? temp->path() : database;
        // The size in MiB (1048576 bytes) before the index is built, used for the growth figure
        // below.
        const double antes = QFileInfo(arquivo).size() / 1048576.0;
        fb::Attachment att = fb::Attachment::connect(arquivo, db::kUsuarioBanco, db::kSenhaBanco);
        t.start();
        QString ultimoPasso;
        // The callback prints the first report of each step and any report where feito reaches
        // total. For example, steps A then B print A's first, A's last, B's first and B's last
        // lines, not every one in between.
        const QStringList criados = db::criarIndicePalavras(att, [&](const QString& passo, qint64 feito, qint64 total) {
            if (passo != ultimoPasso || feito == total)
                std::printf("  %s: %lld of %lld at %.1f s\n", qPrintable(passo), feito, total, t.elapsed() / 1000.0);
            ultimoPasso = passo;
        });
        const double segundos = t.elapsed() / 1000.0;
        // The figure and its counts appear only when the call returns a non-empty list; an empty
        // list skips this whole report.
        if (!criados.isEmpty()) {
            fb::Transaction tr(att);
            const int palavras = benchdata::scalarInt(tr, "select count(*) from TB_PALAVRA");
            const int comuns = benchdata::scalarInt(tr, "select count(*) from TB_PALAVRA where PAL_COMUM = 1");
            const int ligacoes = benchdata::scalarInt(tr, "select count(*) from TB_PALAVRA_LANCAMENTO");
            tr.commit();
            const double depois = QFileInfo(arquivo).size() / 1048576.0;
            // The growth is relative to the size before: a file going from 400 MB to 460 MB shows
            // +15.0 %.
            benchdata::measure("search_index_build", segundos, "s",
                               QStringLiteral("%1 words (%2 common), %3 links; file %4 MB -> %5 MB (+%6 %)")
                                   .arg(palavras)
                                   .arg(comuns)
                                   .arg(ligacoes)
                                   .arg(antes, 0, 'f', 0)
                                   .arg(depois, 0, 'f', 0)
                                   .arg(100.0 * (depois - antes) / antes, 0, 'f', 1));
        }

        // An entry saved with the index's trigger against the same with the
        // trigger switched off, in alternating blocks; the ratio is the
        // median of the blocks' ratios, so that a burst of load elsewhere on
        // the machine does not decide it.
        fb::Transaction tr(att);
        // Trial rows take explicit codes above the current maximum, so GEN_LANCAMENTO is never
        // advanced here, and every trial row is found again by the delete below.
        const int primeiro = benchdata::scalarInt(tr, "select max(LAN_CODIGO) from TB_LANCAMENTO") + 1;
        benchdata::Random rng(sizes.seed);
        double com = 0, sem = 0;
        std::vector<double> razoes;
        int codigo = primeiro;
        {
            fb::Statement ins(tr, "insert into TB_LANCAMENTO (LAN_CODIGO, LAN_DATA, LAN_HORA, EMI_CODIGO, PRG_CODIGO, "
                                  "FUN_CODIGO, LAN_ASSUNTO, LAN_CODLANCAMENTO) values (:C, :D, '14:30:00', 1, 1, 1, :A, :F)");
            // Inserts n rows with consecutive codes and commits with retaining after each one, so
            // each row pays for a commit as a single save would. It returns the block's elapsed
            // time in milliseconds.
            auto bloco = [&](int n) {
                QElapsedTimer b;
                b.start();
                for (int i = 0; i < n; ++i, ++codigo) {
                    ins.setParam("C", codigo);
                    // Date and hour are fixed and the subject comes from the seeded generator, so
                    // runs with the same seed insert the same texts.
                    ins.setParam("D", QDateTime(QDate(2008, 3, 5), QTime(0, 0)));
                    ins.setParam("A", benchdata::subject(rng));
                    ins.setParam("F", QStringLiteral("F%1").arg(100 + rng.below(9000)));
                    ins.execute();
                    tr.commitRetaining();
                }
                return b.nsecsElapsed() / 1e6;
            };
            // The open transaction is committed before the ALTER TRIGGER runs on the attachment,
            // and a new one is started after it for the next block.
            auto gatilho = [&](bool ativo) {
                tr.commit();
                att.executeImmediate(QStringLiteral("ALTER TRIGGER TG_LANCAMENTO_PALAVRAS %1")
                                         .arg(ativo ? QStringLiteral("ACTIVE") : QStringLiteral("INACTIVE")));
                tr.start();
            };
            // With the default 2000 cycles this gives 20 rounds, each one 100 rows with the
            // trigger and 100 without. Each round ends with the trigger switched back on.
            const int rodadas = std::max(1, cycles / 100);
            for (int r = 0; r < rodadas; ++r) {
                const double c = bloco(100);
                gatilho(false);
                const double s = bloco(100);
                gatilho(true);
                com += c;
                sem += s;
                // The ratio is time with the trigger over time without, for the same number of
                // rows in the same round.
                razoes.push_back(c / s);
            }
            // Sorted, the element at size/2 is the median: with 20 ratios it is the 11th smallest;
            // with one round, the only one.
            std::sort(razoes.begin(), razoes.end());
            benchdata::figure("entry_save_word_index", razoes[razoes.size() / 2],
                              QStringLiteral("%1 entries inserted and committed one by one with the word index's "
                                             "trigger %2 ms (%3 ms each), without it %4 ms (%5 ms each); "
                                             "median of %6 block ratios")
                                  .arg(rodadas * 100)
                                  .arg(com, 0, 'f', 1)
                                  .arg(com / (rodadas * 100), 0, 'f', 3)
                                  .arg(sem, 0, 'f', 1)
                                  .arg(sem / (rodadas * 100), 0, 'f', 3)
                                  .arg(rodadas),
                              "<= 1.2");
        }
        // Removes every trial row at once, then commits and detaches, before the application's own
        // modules open their connection.
        fb::Statement del(tr, QStringLiteral("delete from TB_LANCAMENTO where LAN_CODIGO >= %1").arg(primeiro));
        del.execute();
        tr.commit();
        att.detach();
    }

    IniciarAplicacao();
    // A false result ends the run with status 1 before any screen is built.
    if (!CriarModulosDados()) {
        std::fprintf(stderr, "bench_lancamentos: no connection to the database\n");
        return 1;
    }
    // An access checker that allows everything, so screen steps that check rights go ahead for
    // user 1. It is reset to nullptr at the end.
    DefinirVerificadorAcesso([](int, const QString&) { return true; });
    DMBanco->UsuarioAtual = 1;
    // Messages collected in roteiro during the run are printed once all stages are done.
    msg::Roteiro roteiro;
    fb::Transaction& tra = DMBanco->Trans_Clipping;
    // These three are read before any screen writes. The cleanups below delete rows above
    // ultimoCodigo and set the generator back to ultimoGerador.
    const int entradas = benchdata::scalarInt(tra, "select count(*) from TB_LANCAMENTO");
    const int ultimoCodigo = benchdata::scalarInt(tra, "select max(LAN_CODIGO) from TB_LANCAMENTO");
    const int ultimoGerador = benchdata::scalarInt(tra, "select gen_id(GEN_LANCAMENTO, 0) from RDB$DATABASE");

    {
        // The opening statement, shown by the screen's show step.
        double tela = 1e300;
        QString abertura;
        int linhas = 0;
        // Each run builds a new screen, so every show opens the statement again; the fastest run
        // is kept. The statement text is read before show, as the screen holds it at construction.
        for (int r = 0; r < runs; ++r) {
            TFrmPesquisaLancamento busca;
            abertura = busca.Q_Busca->SQL.Text();
            t.restart();
            busca.show();
            tela = std::min(tela, t.nsecsElapsed() / 1e6);
            // The raw statement is later asked for exactly this many rows, so both sides read the
            // same amount.
            linhas = busca.Q_Busca->BufferedCount();
            busca.close();
        }
        const double raw = benchdata::best(runs, [&] { return benchdata::rawFirstRows(tra, abertura, linhas); });
        benchdata::figure("search_opening_50_newest", tela / raw,
                          QStringLiteral("screen shows the 50 newest of %1 entries in %2 ms (%3 rows read), raw %4 ms")
                              .arg(entradas)
                              .arg(tela, 0, 'f', 2)
                              .arg(linhas)
                              .arg(raw, 0, 'f', 2),
                          "time independent of size");

        // Built searches over every entry: by subject (the entries' order
        // index drives the join) and by station (the stations drive it).
        struct Busca { const char* nome; int opcao; const char* como; };
        // The option index selects the search choice in RGLocalizar: 0 is subject and 1 is station
        // in this table.
        const Busca buscas[] = {{"search_subject_all_rows", 0, "subject"}, {"search_station_all_rows", 1, "station"}};
        for (const Busca& b : buscas) {
            TFrmPesquisaLancamento busca;
            busca.show();
            // The search text is left empty, and the option is set after show so that Pesquisar
            // uses it.
            busca.RGLocalizar->SetItemIndex(b.opcao);  // empty text: every row
            double telaBusca = 1e300;
            // Pesquisar is repeated on the same screen; the fastest run is kept.
            for (int r = 0; r < runs; ++r) {
                t.restart();
                busca.Pesquisar();
                telaBusca = std::min(telaBusca, t.nsecsElapsed() / 1e6);
            }
            linhas = busca.Q_Busca->BufferedCount();
            const QString sql = busca.Q_Busca->SQL.Text();
            const double rawBusca = benchdata::best(runs, [&] { return benchdata::rawFirstRows(tra, sql, linhas); });
            benchdata::figure(b.nome, telaBusca / rawBusca,
                              QStringLiteral("search by %1 over all %2 entries, first rows on screen %3 ms (%4 rows "
                                             "read), raw %5 ms")
                                  .arg(QLatin1String(b.como))
                                  .arg(entradas)
                                  .arg(telaBusca, 0, 'f', 2)
                                  .arg(linhas)
                                  .arg(rawBusca, 0, 'f', 2),
                              "time independent of size");
            busca.close();
        }
    }

    {
        // Every search choice for a term that matches many entries, few and
        // none, with and without a filter: the screen's first page against
        // the plain statement's first rows (the whole result when it is empty).
        struct Caso { const char* nome; int opcao; const char* texto; int filtro; const char* textoFiltro; };
        // A filtro of -1 means no filter. It is still written to RGFiltrar as 0, but with an empty
        // filter text.
        const Caso casos[] = {
            {"subject_many", 0, "reunião", -1, ""},
            {"subject_many_station_filter", 0, "reunião", 0, "educadora"},
            {"subject_word_few", 0, "antonina", 2, "ana fer"},
            {"subject_none", 0, "xyzzyq", -1, ""},
            {"station_many", 1, "rádio", -1, ""},
            {"station_one", 1, "tv para", -1, ""},
            {"station_one_date_filter", 1, "tv para", 3, "05/03/2007"},
            {"station_none", 1, "inexistente", -1, ""},
            {"program_many", 2, "jornal", -1, ""},
            {"program_none", 2, "nenhum", -1, ""},
            {"employee_many", 3, "ana", -1, ""},
            {"employee_none", 3, "ninguém", -1, ""},
            {"date_one_day", 4, "05/03/2007", -1, ""},
            {"date_none", 4, "05/03/1999", -1, ""},
            {"code_many", 5, "f1", -1, ""},
            {"code_few", 5, "f4321", -1, ""},
            {"code_none", 5, "q9", -1, ""},
        };
        // An empty entry stands for the screen's default order, LAN_DATA, LAN_HORA, LAN_TEMPO; the
        // other entries go into Ordem as written.
        const QStringList ordens = {"", "EMI_NOME", "LAN_HORA", "FUN_NOME"};
        TFrmPesquisaLancamento busca;
        busca.show();
        for (const QString& ordem : ordens)
            for (const Caso& c : casos) {
                // Filtered cases run only with the default order. With 17 cases, 3 of them
                // filtered, this gives 17 + 3 × 14 = 59 figures.
                if (!ordem.isEmpty() && c.filtro >= 0) continue;
                busca.RGLocalizar->SetItemIndex(c.opcao);
                busca.EdPesquisa->setText(QString::fromUtf8(c.texto));
                busca.RGFiltrar->SetItemIndex(std::max(0, c.filtro));
                busca.edFiltro->setText(QString::fromUtf8(c.textoFiltro));
                busca.Ordem = ordem.isEmpty() ? QStringLiteral("LAN.LAN_DATA, LAN.LAN_HORA, LAN.LAN_TEMPO") : ordem;
                double tela = 1e300;
                int linhas = 0;
                for (int r = 0; r < runs; ++r) {
                    t.restart();
                    busca.Pesquisar();
                    // A page of the grid: 50 rows.
                    if (busca.Q_Busca->BufferedCount() < 50)
                        busca.Q_Busca->FetchMore(50 - busca.Q_Busca->BufferedCount());
                    tela = std::min(tela, t.nsecsElapsed() / 1e6);
                    linhas = busca.Q_Busca->BufferedCount();
                }
                // Drops the PLAN lines and the candidate subquery with its join condition by exact
                // text. If the screen changes how it writes those lines, they stay in the raw
                // statement.
                QStringList parte = busca.Q_Busca->SQL.Lines();
                parte.removeIf([](const QString& l) {
                    return l.startsWith("PLAN ") || l.startsWith(", (select distinct Lp.Lan_Codigo ") ||
                           l == "and Lan.Lan_Codigo = Cand.Lan_Codigo";
                });
                QString sql = parte.join('\n');
                // The date for :Data comes from the search text for the date choice (4), or from
                // the filter text for the date filter (3). For example, 05/03/2007 becomes the
                // literal '2007-03-05'.
                const QString data = c.opcao == 4 ? QString::fromUtf8(c.texto) : c.filtro == 3 ? QString::fromUtf8(c.textoFiltro) : QString();
                if (!data.isEmpty())
                    sql.replace(":Data", "'" + QDate::fromString(data, "dd/MM/yyyy").toString("yyyy-MM-dd") + "'");
                // At least one row is asked for, so the cases with an empty result read the whole
                // empty result.
                const double raw = benchdata::rawFirstRows(tra, sql, std::max(linhas, 1));
                // Example name: station_many with order EMI_NOME gives
                // search_station_many_order_emi_nome; with the default order it is just
                // search_station_many.
                const QString nome = QStringLiteral("search_%1%2").arg(QLatin1String(c.nome), ordem.isEmpty() ? QString() : "_order_" + ordem.toLower());
                benchdata::figure(nome.toUtf8().constData(), tela / raw,
                                  QStringLiteral("first page %1 ms (%2 rows), plain statement %3 ms over %4 entries")
                                      .arg(tela, 0, 'f', 1)
                                      .arg(linhas)
                                      .arg(raw, 0, 'f', 1)
                                      .arg(entradas),
                                  "first page < 100 ms");
            }
        busca.close();
    }

    {
        TFrmLancamentos tela;
        tela.show();
        dataset::Query* q = DM->Q_Lancamento;
        const int programa = benchdata::scalarInt(tra, "select first 1 PRG_CODIGO from TB_PROGRAMAS where EMI_CODIGO = 1");
        q->FieldByName("LAN_DATA")->SetAsString("05/03/2008");
        q->FieldByName("LAN_HORA")->SetAsString("14:30:00");
        q->FieldByName("EMI_CODIGO")->SetAsInteger(1);
        q->FieldByName("PRG_CODIGO")->SetAsInteger(programa);
        q->FieldByName("LAN_ASSUNTO")->SetAsString(QString("Assunto 0"));
        // This save is outside the timing; the values filled in above carry over to every later
        // save.
        tela.Pressionar(tela.SBSalvar);  // the first save carries the values from here on
        // Resident memory is measured before the loop; the growth over all saves is reported in
        // MB.
        const qint64 antes = benchdata::residentBytes();
        // The raw insert takes its key from GEN_LANCAMENTO and commits with retaining after each
        // row, as the register does.
        fb::Statement ins(tra, "insert into TB_LANCAMENTO (LAN_CODIGO, LAN_DATA, LAN_HORA, EMI_CODIGO, PRG_CODIGO, "
                               "FUN_CODIGO, LAN_ASSUNTO) values (gen_id(GEN_LANCAMENTO, 1), :D, :H, 1, :P, 1, :A)");
        // Screen and raw in alternating blocks of 100, so that a change of the
        // machine's load or of the disk's commit latency falls on both.
        double telaCiclo = 0, raw = 0;
        // Blocks of at most 100 rows, the last one shorter: 250 cycles run as 100, 100 and 50.
        for (int feitos = 0; feitos < cycles;) {
            const int bloco = std::min(100, cycles - feitos);
            t.restart();
            // Only the subject changes between saves; the other fields come from the first save.
            for (int i = feitos; i < feitos + bloco; ++i) {
                q->FieldByName("LAN_ASSUNTO")->SetAsString(QString("Assunto %1").arg(i));
                tela.Pressionar(tela.SBSalvar);
            }
            telaCiclo += t.nsecsElapsed() / 1e6;
            t.restart();
            for (int i = feitos; i < feitos + bloco; ++i) {
                ins.setParam("D", QDateTime(QDate(2008, 3, 5), QTime(0, 0)));
                ins.setParam("H", QString("14:30:00"));
                ins.setParam("P", programa);
                ins.setParam("A", QString("Assunto %1").arg(i));
                ins.execute();
                tra.commitRetaining();
            }
            raw += t.nsecsElapsed() / 1e6;
            feitos += bloco;
        }
        const qint64 crescimento = benchdata::residentBytes() - antes;
        benchdata::figure("entry_save_next_cycle", telaCiclo / raw,
                          QStringLiteral("%1 entries saved through the register %2 ms (%3 ms each, resident +%4 MB), "
                                         "raw inserts with retaining commits %5 ms (%6 ms each)")
                              .arg(cycles)
                              .arg(telaCiclo, 0, 'f', 1)
                              .arg(telaCiclo / cycles, 0, 'f', 3)
                              .arg(crescimento / 1048576.0, 0, 'f', 1)
                              .arg(raw, 0, 'f', 1)
                              .arg(raw / cycles, 0, 'f', 3),
                          "<= 2");
        // Cancel drops the record left open by the last save, so it is not posted later.
        q->Cancel();
    }
    if (!roteiro.mensagens().isEmpty())
        std::printf("messages: %s\n", qPrintable(roteiro.textos().join(" | ")));
    // With a temporary database nothing is restored; with --database, the rows written by the
    // register and by the raw inserts, all above ultimoCodigo, are deleted and the generator is
    // set back.
    if (!database.isEmpty()) {
        // Leaves the shared database as it was for the other benchmarks.
        fb::Statement del(tra, QStringLiteral("delete from TB_LANCAMENTO where LAN_CODIGO > %1").arg(ultimoCodigo));
        del.execute();
        tra.commitRetaining();
        DMBanco->DB_Clipping.executeImmediate(QStringLiteral("set generator GEN_LANCAMENTO to %1").arg(ultimoGerador));
    }
    {
        // The register's save cycle with the word index's trigger against
        // the same with it switched off. A connection keeps the triggers of
        // its prepared statements, so the program connects again after each
        // switch; blocks alternate, the ratio is the median of their ratios.
        const QString arquivo = database.isEmpty() ? temp->path() : database;
        // Releases the data modules and uses a separate attachment for ALTER TRIGGER, then creates
        // the modules again. UsuarioAtual is set again because the modules are new. A failed
        // reconnection throws, and nothing here catches it.
        auto gatilho = [&](bool ativo) {
            LiberarModulosDados();
            fb::Attachment a = fb::Attachment::connect(arquivo, db::kUsuarioBanco, db::kSenhaBanco);
            a.executeImmediate(QStringLiteral("ALTER TRIGGER TG_LANCAMENTO_PALAVRAS %1")
                                   .arg(ativo ? QStringLiteral("ACTIVE") : QStringLiteral("INACTIVE")));
            a.detach();
            if (!CriarModulosDados())
                throw std::runtime_error("no connection to the database");
            DMBanco->UsuarioAtual = 1;
        };
        // Each block builds a new register screen on the current modules and makes one untimed
        // first save. It then times n saves, returning milliseconds. The generator is reseeded
        // each time, so every block saves the same sequence of subjects.
        auto ciclos = [&](int n) {
            fb::Transaction& tr = DMBanco->Trans_Clipping;
            const int programa =
                benchdata::scalarInt(tr, "select first 1 PRG_CODIGO from TB_PROGRAMAS where EMI_CODIGO = 1");
            TFrmLancamentos tela;
            tela.show();
            dataset::Query* q = DM->Q_Lancamento;
            q->FieldByName("LAN_DATA")->SetAsString("05/03/2008");
            q->FieldByName("LAN_HORA")->SetAsString("14:30:00");
            q->FieldByName("EMI_CODIGO")->SetAsInteger(1);
            q->FieldByName("PRG_CODIGO")->SetAsInteger(programa);
            q->FieldByName("LAN_CODLANCAMENTO")->SetAsString("F4321");
            q->FieldByName("LAN_ASSUNTO")->SetAsString(QString("Assunto 0"));
            tela.Pressionar(tela.SBSalvar);
            benchdata::Random rng(sizes.seed);
            QElapsedTimer b;
            b.start();
            for (int i = 0; i < n; ++i) {
                q->FieldByName("LAN_ASSUNTO")->SetAsString(benchdata::subject(rng));
                tela.Pressionar(tela.SBSalvar);
            }
            const double ms = b.nsecsElapsed() / 1e6;
            q->Cancel();
            return ms;
        };
        double com = 0, sem = 0;
        std::vector<double> razoes;
        // Four rounds of max(50, cycles/8) saves per side: 250 with the default 2000 cycles, and
        // 50 when cycles is below 400.
        const int rodadas = 4, porBloco = std::max(50, cycles / 8);
        for (int r = 0; r < rodadas; ++r) {
            const double c = ciclos(porBloco);
            gatilho(false);
            const double s = ciclos(porBloco);
            gatilho(true);
            com += c;
            sem += s;
            razoes.push_back(c / s);
        }
        std::sort(razoes.begin(), razoes.end());
        // With four sorted ratios, the median is the mean of the second and third.
        benchdata::figure("entry_save_cycle_word_index", (razoes[1] + razoes[2]) / 2,
                          QStringLiteral("%1 entries saved through the register with the word index's trigger %2 ms "
                                         "(%3 ms each), without it %4 ms (%5 ms each); median of %6 block ratios")
                              .arg(rodadas * porBloco)
                              .arg(com, 0, 'f', 1)
                              .arg(com / (rodadas * porBloco), 0, 'f', 3)
                              .arg(sem, 0, 'f', 1)
                              .arg(sem / (rodadas * porBloco), 0, 'f', 3)
                              .arg(rodadas),
                          "<= 1.2");
        // This stage wrote further rows after the earlier cleanup, so with --database they are
        // deleted again and the generator is set back.
        if (!database.isEmpty()) {
            fb::Transaction& tr = DMBanco->Trans_Clipping;
            fb::Statement del(tr, QStringLiteral("delete from TB_LANCAMENTO where LAN_CODIGO > %1").arg(ultimoCodigo));
            del.execute();
            tr.commitRetaining();
            DMBanco->DB_Clipping.executeImmediate(
                QStringLiteral("set generator GEN_LANCAMENTO to %1").arg(ultimoGerador));
        }
    }
    // The access checker is reset before the modules are released, and the run returns 0.
    DefinirVerificadorAcesso(nullptr);
    LiberarModulosDados();
    return 0;
}
