// The entry search through its access paths (word index, walks of the
// order indexes, starts from a condition) against the plain statement
// built from the same texts, on one generated database.
#include "support/SessaoTeste.h"

#include "common/Aplicacao.h"
#include "common/Mensagens.h"
#include "db/IndicePalavras.h"
#include "platform/data/Field.h"
#include "platform/data/Query.h"
#include "platform/firebird/Error.h"
#include "platform/firebird/Statement.h"
#include "screens/clipping/U_PesquisaLancamento.h"

#include <QTest>
#include <algorithm>

namespace {

// Builds one database of 3000 entries generated from a fixed pseudo-random sequence, rebuilds the
// word index over them, and checks the entry search screen against the plain statement that
// linhasDaBusca builds from the same inputs. initTestCase creates s_ and tela_, which every test
// shares: pelaTela runs the screen, pelaInstrucao runs the reference statement, and conferir
// compares both the statement text, minus the access-path lines, and the rows.
// TFrmPesquisaLancamento::LimiteOrdenar chooses the path; each test sets it, and cleanupTestCase
// puts it back. The later tests write through a second connection and depend on the entries
// initTestCase created.
const QString kOrdemInicial = "LAN.LAN_DATA, LAN.LAN_HORA, LAN.LAN_TEMPO";
// Each of these single fields is also tried as the whole sort order; camposDaOrdem then takes the
// key from that one column.
const QStringList kOrdens = {"LAN_DATA", "LAN_HORA", "EMI_NOME", "PRG_NOME", "LAN_CODLANCAMENTO",
                             "LAN_TEMPO", "FUN_NOME", "LAN_CHECKED"};
// Kept a multiple of 100: initTestCase sends its inserts in blocks of 100 and flushes only full
// blocks.
constexpr int kLancamentos = 3000;
// Entries beyond which a word of this database is common: the words drawn
// for every subject are, "zepelim" and the tape codes are not.
constexpr int kLimite = 100;

// One result row reduced to its sort key and entry code; ordering by key and then by code lets two
// result lists be sorted and compared as sets of rows.
struct Linha {
    QString chave;  // the sort key
    int codigo;
    bool operator<(const Linha& o) const { return chave != o.chave ? chave < o.chave : codigo < o.codigo; }
    bool operator==(const Linha& o) const { return chave == o.chave && codigo == o.codigo; }
};

// The default order names three qualified columns, which map to their plain field names, so
// kOrdemInicial gives keys such as date|time|length; any other order is a single field name and
// serves as its own key.
QStringList camposDaOrdem(const QString& ordem) {
    return ordem == kOrdemInicial ? QStringList{"LAN_DATA", "LAN_HORA", "LAN_TEMPO"} : QStringList{ordem};
}

// Accents are replaced through TrocarAcentos and each quote is doubled for use inside a SQL
// literal, so a text such as d'x keeps a doubled quote in the LIKE pattern.
QString textoSql(const QString& t) { return QString(TrocarAcentos(t)).replace("'", "''"); }

// The statement lines of a search, as the screen's conditions define them.
QStringList linhasDaBusca(int localizar, const QString& texto, int filtrar, const QString& filtro,
                          const QString& ordem) {
    // The fixed select list, joins and join conditions that every search shares.
    QStringList l{"Select Lan.*, Emi.Emi_Nome, Emi.Emi_Path, Prg.Prg_Nome, Fun.Fun_Nome",
                  "from TB_Lancamento Lan, TB_Emissoras Emi, TB_Programas Prg, TB_Funcionarios Fun",
                  "Where Lan.Emi_Codigo = Emi.Emi_Codigo and Lan.Prg_Codigo = Prg.Prg_Codigo and "
                  "Lan.Fun_Codigo = Fun.Fun_Codigo"};
    // Indexed by localizar: 0 subject, 1 station, 2 program, 3 employee, 4 date, 5 tape code; the
    // date has no prefix because it is compared through the :Data parameter.
    const QStringList prefixos = {"Upper(Lan.Lan_Assunto)", "Upper(Emi.Emi_Nome)", "Upper(Prg.Prg_Nome)",
                                  "Upper(Fun.Fun_Nome)", "", "Upper(Lan.Lan_CodLancamento)"};
    auto linha = [&](int i, const QString& t) {
        // Index 4 compares against the date parameter; any other index wraps the text in % for a
        // substring LIKE on the upper-cased column.
        return i == 4 ? QString("and Lan.Lan_Data = :Data") : QString("and %1 LIKE '%%2%'").arg(prefixos[i], textoSql(t));
    };
    l << linha(localizar, texto);
    if (!filtro.isEmpty())
        l << linha(filtrar == 3 ? 4 : filtrar + 1, filtro);
    // The order text is used as given, so kOrdemInicial keeps its LAN. qualifiers.
    l << "Order by " + ordem;
    return l;
}

// Removes the word index (when the database has it), so that it can be
// built again over the entries already there.
void removerIndice(fb::Attachment& att) {
    // Walks the schema objects in the reverse of their listed order.
    const QList<db::ObjetoEsquema> objetos = db::objetosIndicePalavras();
    for (auto o = objetos.crbegin(); o != objetos.crend(); ++o) {
        const char* tipo = o->tipo == db::ObjetoEsquema::Gatilho        ? "TRIGGER"
                           : o->tipo == db::ObjetoEsquema::Procedimento ? "PROCEDURE"
                           : o->tipo == db::ObjetoEsquema::Tabela       ? "TABLE"
                           : o->tipo == db::ObjetoEsquema::Gerador      ? "GENERATOR"
                                                                        : nullptr;
        if (!tipo)  // an index goes with its table
            continue;
        // The system table and name column in which an object of that type is recorded.
        const char* lista = o->tipo == db::ObjetoEsquema::Gatilho        ? "RDB$TRIGGERS where RDB$TRIGGER_NAME"
                            : o->tipo == db::ObjetoEsquema::Procedimento ? "RDB$PROCEDURES where RDB$PROCEDURE_NAME"
                            : o->tipo == db::ObjetoEsquema::Tabela       ? "RDB$RELATIONS where RDB$RELATION_NAME"
                                                                         : "RDB$GENERATORS where RDB$GENERATOR_NAME";
        // Existence is read in a transaction of its own, which is committed before the DROP is
        // issued.
        fb::Transaction t(att);
        fb::Statement st(t, QString("select count(*) from %1 = '%2'").arg(lista, o->nome));
        st.open();
        const bool existe = st.fetch() && st.value(0).toInt() > 0;
        st.close();
        t.commit();
        // Objects missing from this database are skipped, so the removal also works where the
        // index was never created.
        if (existe)
            att.executeImmediate(QString("DROP %1 %2").arg(tipo, o->nome));
    }
}

// The lines the screen adds to choose the access path.
bool linhaDeAcesso(const QString& l) {
    // Only these three kinds of line differ between access paths; conferir removes them and
    // expects the remaining lines to equal linhasDaBusca.
    return l.startsWith("PLAN ") || l.startsWith(", (select distinct Lp.Lan_Codigo from TB_Palavra Pal ") ||
           l == "and Lan.Lan_Codigo = Cand.Lan_Codigo";
}

} // namespace

class TstBuscaIndice : public QObject {
    Q_OBJECT
private slots:
    void initTestCase();
    void cleanupTestCase();
    void palavras_data();
    void palavras();
    void trechos_data();
    void trechos();
    void vocabulario();
    void mesmasLinhas_data();
    void mesmasLinhas();
    void outraEstacao_data();
    void outraEstacao();
    void palavraFicaComum_data();
    void palavraFicaComum();
    void cargaInterrompida();
    void escritaPendente();

private:
    // Runs the screen with the given choices and returns every row it found as a key and code.
    QList<Linha> pelaTela(int localizar, const QString& texto, int filtrar, const QString& filtro, const QString& ordem);
    QList<Linha> pelaInstrucao(const QStringList& linhas, const QString& ordem, const QDate& data);
    void conferir(int localizar, const QString& texto, int filtrar, const QString& filtro, const QString& ordem);

    // Shared by all tests: the session and its database, the msg::Roteiro and the one search
    // screen, all created in initTestCase.
    std::unique_ptr<SessaoLancamentos> s_;
    std::unique_ptr<msg::Roteiro> roteiro_;
    std::unique_ptr<TFrmPesquisaLancamento> tela_;
    // The value LimiteOrdenar had at start, restored in cleanupTestCase.
    int limitePadrao_ = 0;
};

void TstBuscaIndice::initTestCase() {
    // The static limit is saved before any test changes it.
    limitePadrao_ = TFrmPesquisaLancamento::LimiteOrdenar;
    s_ = std::make_unique<SessaoLancamentos>();
    roteiro_ = std::make_unique<msg::Roteiro>();
    testsupport::TempDatabase& db = s_->db;
    // An employee (9), a station (3) and a program (30) that few entries use, for the rows that
    // search for rare values.
    db.exec("insert into TB_FUNCIONARIOS (FUN_CODIGO, FUN_NOME) values (9, 'Raríssimo Souza')");
    db.exec("insert into TB_EMISSORAS (EMI_CODIGO, EMI_NOME) values (3, 'RÁDIO RARA')");
    db.exec("insert into TB_PROGRAMAS (PRG_CODIGO, PRG_NOME, EMI_CODIGO) values (30, 'PROGRAMA RARO', 3)");
    // Common words in case and accent variants, plus a quote, wildcards and a two-word name;
    // subjects are drawn from these.
    const QStringList comuns = {"Reunião", "reuniao", "REUNIÃO", "prefeitura", "Câmara", "obras", "na", "da",
                                "São José", "d'água", "50%_x", "vacinação", "orçamento", "ônibus", "saúde"};
    const QString longa = QString("PALAVRA") + QString(93, 'K') + "FIM";  // one word of 103 letters
    // A fixed seed makes every run build the same entries, so rows such as "date single entry"
    // always find their data.
    std::uint32_t x = 20080305;
    // xorshift with shifts of 13, 17 and 5, then reduced modulo n to a value from 0 to n-1.
    auto sorteio = [&x](int n) {
        x ^= x << 13;
        x ^= x >> 17;
        x ^= x << 5;
        return int(x % std::uint32_t(n));
    };
    QString bloco;
    for (int c = 1; c <= kLancamentos; ++c) {
        QStringList palavras;
        // Each subject gets two to six common words, since 2 + sorteio(5) ranges over 2..6.
        for (int i = 0, n = 2 + sorteio(5); i < n; ++i)
            palavras << comuns[sorteio(int(comuns.size()))];
        // zepelim goes into entries 7, 1007 and 2007 only, which keeps it below kLimite.
        if (c % 1000 == 7) palavras << "zepelim";
        // Only entry 1234 carries Ornitorrinco and the 103-letter word.
        if (c == 1234) palavras << "Ornitorrinco" << longa;
        QString assunto = "'" + palavras.join(' ').replace("'", "''") + "'";
        // Entries 3, 503 and so on up to 2503 have a null subject.
        if (c % 500 == 3) assunto = "null";
        // Entries 5, 705, 1405, 2105 and 2805 use the rare station 3, which always pairs with
        // program 30; station 2 uses program 20, and station 1 uses program 10 or 11.
        const int emissora = c % 700 == 5 ? 3 : 1 + sorteio(2);
        const int programa = emissora == 3 ? 30 : emissora == 2 ? 20 : 10 + sorteio(2);
        // Employee 9 appears only on entries 11, 911, 1811 and 2711; multiples of 97 have no
        // employee; all others get 7 or 8.
        const QString funcionario = c % 900 == 11 ? "9" : c % 97 == 0 ? "null" : QString::number(7 + sorteio(2));
        // Dates spread over 60 days from the base; entry 2500 alone lands 200 days later, on the
        // date the "date single entry" row searches for.
        const QString data = QDate(2008, 1, 1).addDays(c == 2500 ? 200 : sorteio(60)).toString("yyyy-MM-dd");
        // Multiples of 301 have no time; the others get hours 08 to 10 and minutes 00, 15, 30 or
        // 45.
        const QString hora = c % 301 == 0 ? "null" : QString("'%1:%2:00'").arg(8 + sorteio(3), 2, 10, QChar('0')).arg(sorteio(4) * 15, 2, 10, QChar('0'));
        const QString tempo = QString("'00:0%1:00'").arg(sorteio(4));
        // Tape codes are F followed by the entry number; entries 9, 409 and so on have none, and
        // entry 1500 has the wildcard text that the "code wildcards" row searches for.
        const QString fita = c % 400 == 9 ? "null" : c == 1500 ? "'X_1%'" : QString("'F%1'").arg(c);
        bloco += QString("insert into TB_LANCAMENTO (LAN_CODIGO, LAN_DATA, LAN_HORA, LAN_TEMPO, EMI_CODIGO, "
                         "PRG_CODIGO, FUN_CODIGO, LAN_ASSUNTO, LAN_CODLANCAMENTO, LAN_TIPO) values "
                         "(%1, '%2', %3, %4, %5, %6, %7, %8, %9, 'A');\n")
                     .arg(c)
                     .arg(data, hora, tempo)
                     .arg(emissora)
                     .arg(programa)
                     .arg(funcionario, assunto, fita);
        // Every 100 rows the statements go to the database in one EXECUTE BLOCK, and the buffer
        // starts over.
        if (c % 100 == 0) {
            db.exec("execute block as begin\n" + bloco + "end");
            bloco.clear();
        }
    }
    // The index of a database whose entries were there before it, built
    // while no other connection holds the tables.
    LiberarModulosDados();
    // The session's transaction is committed before the schema changes and started again once the
    // index exists.
    db.transaction().commit();
    try {
        removerIndice(db.attachment());
        // kLimite is the entry count above which the fill marks a word common, so the drawn words
        // become common and the rare ones get links.
        db::criarIndicePalavras(db.attachment(), {}, kLimite);
    } catch (const std::exception& e) {
        // A failure here stops initTestCase, and QtTest then skips every test.
        QFAIL(e.what());
    }
    db.transaction().start();
    // The data modules come back on the fresh transaction before the screen is built.
    QVERIFY(CriarModulosDados());
    tela_ = std::make_unique<TFrmPesquisaLancamento>();
    tela_->show();
}

void TstBuscaIndice::cleanupTestCase() {
    // The static limit is put back so that it does not carry past this test object.
    TFrmPesquisaLancamento::LimiteOrdenar = limitePadrao_;
    // Torn down in the reverse of creation: screen, then msg::Roteiro, then session.
    tela_.reset();
    roteiro_.reset();
    s_.reset();
}

// Texts that stress the splitting: accents, ordinals, letters with no plain base, digits,
// punctuation, blanks, words of 60, 61, 90, 91 and 150 letters, and tape codes with their own
// minimum.
void TstBuscaIndice::palavras_data() {
    QTest::addColumn<QString>("texto");
    QTest::addColumn<int>("minimo");
    QTest::newRow("accents and cedilla") << "Reunião na Câmara: ação, AÇÃO, çÃo, pé, Úrsula, índio, ônibus" << db::kMinimoPalavra;
    QTest::newRow("ordinals") << "10º andar, 32ª vara, nº 5, ªº" << db::kMinimoPalavra;
    QTest::newRow("letters without a base") << "ÄËÏÖÜ äëïöü ÿ ß æ ø å ñ ò ù û ý Øyvind" << db::kMinimoPalavra;
    QTest::newRow("digits and dates") << "2008-03-05 14:37:20 R$ 1.500,00 BR277" << db::kMinimoPalavra;
    QTest::newRow("punctuation") << "d'água São José/PR abc_def abc-def abc@def a.b.c (x) [yy] \"zzz\" 50%" << db::kMinimoPalavra;
    QTest::newRow("short words") << "a ab abc é éé ééé 12 123" << db::kMinimoPalavra;
    QTest::newRow("blanks") << "  linha1\nlinha2\tabc\r\nfim  " << db::kMinimoPalavra;
    QTest::newRow("window symbols") << "€uro ‰ “aspas” — travessão • ponto…" << db::kMinimoPalavra;
    QTest::newRow("word of 60") << QString(60, 'A') + " fim" << db::kMinimoPalavra;
    QTest::newRow("word of 61") << QString(61, 'B') << db::kMinimoPalavra;
    QTest::newRow("word of 90") << QString(45, 'C') + QString(45, 'D') << db::kMinimoPalavra;
    QTest::newRow("word of 91") << QString(91, 'E') << db::kMinimoPalavra;
    QTest::newRow("word of 150 with accents") << QString(70, u'ã') + "meio" + QString(76, u'ç') << db::kMinimoPalavra;
    QTest::newRow("empty") << "" << db::kMinimoPalavra;
    QTest::newRow("tape code, short words") << "F1 A-12/B x" << db::kMinimoCodigo;
    QTest::newRow("tape code, accents") << "Nº 7ª-ç" << db::kMinimoCodigo;
}

// The words split here are the trigger's: the fill and the trigger must
// index a text alike.
void TstBuscaIndice::palavras() {
    QFETCH(QString, texto);
    QFETCH(int, minimo);
    // The C++ split must give the same list as PROC_PALAVRAS, in the same order, not just the same
    // set.
    fb::Statement st(s_->db.transaction(), "select PALAVRA from PROC_PALAVRAS(:T, :M)");
    st.setParam("T", texto);
    st.setParam("M", minimo);
    st.open();
    QStringList doBanco;
    while (st.fetch())
        doBanco << st.value(0).toString();
    st.close();
    QCOMPARE(db::palavrasDoTexto(texto, minimo), doBanco);
}

void TstBuscaIndice::trechos_data() {
    QTest::addColumn<int>("minimo");
    QTest::addColumn<QString>("padrao");
    QTest::addColumn<QStringList>("trechos");
    QTest::newRow("accent wildcard") << db::kMinimoPalavra << "REUNI_O" << QStringList{"REUNI"};
    QTest::newRow("several words, longest first") << db::kMinimoPalavra << "PLANO DIRETOR DA CIDADE" << QStringList{"DIRETOR", "CIDADE", "PLANO"};
    QTest::newRow("quote and percent") << db::kMinimoPalavra << "D'_GUA 50%_X" << QStringList{"GUA"};
    QTest::newRow("too short") << db::kMinimoPalavra << "AB%CD" << QStringList{};
    QTest::newRow("nothing") << db::kMinimoPalavra << "" << QStringList{};
    QTest::newRow("lower-case letters are no part of a word") << db::kMinimoPalavra << "abcDEFgh" << QStringList{"DEF"};
    QTest::newRow("repeated") << db::kMinimoPalavra << "OBRAS E OBRAS" << QStringList{"OBRAS"};
    QTest::newRow("tape code") << db::kMinimoCodigo << "F1_9%Q" << QStringList{"F1", "9", "Q"};
    QTest::newRow("cut to the step") << db::kMinimoPalavra << QString(40, 'Q') << QStringList{QString(db::kPassoPalavra, 'Q')};
}

void TstBuscaIndice::trechos() {
    QFETCH(QString, padrao);
    QFETCH(int, minimo);
    QFETCH(QStringList, trechos);
    // The rows above show the rules: wildcards and lower-case letters split a pattern, pieces come
    // longest first, repeated and too-short pieces are dropped, and a long run is cut to
    // kPassoPalavra letters.
    QCOMPARE(db::trechosIndexaveis(padrao, minimo), trechos);
}

// The fill counted the words: the common ones have no links, a rare one
// has one per entry that has it.
void TstBuscaIndice::vocabulario() {
    testsupport::TempDatabase& db = s_->db;
    auto comum = [&db](const char* palavra) {
        return db.scalar(QString("select max(PAL_COMUM) from TB_PALAVRA where PAL_TEXTO = '%1'").arg(palavra)).toInt();
    };
    auto ligacoes = [&db](const char* palavra) {
        return db.scalar(QString("select count(*) from TB_PALAVRA_LANCAMENTO l join TB_PALAVRA p on p.PAL_CODIGO = "
                                 "l.PAL_CODIGO where p.PAL_TEXTO = '%1'").arg(palavra)).toInt();
    };
    // REUNIAO is drawn into many subjects under three spellings that the index keeps as one word,
    // so it is common and has no links.
    QCOMPARE(comum("REUNIAO"), 1);
    QCOMPARE(ligacoes("REUNIAO"), 0);
    QCOMPARE(comum("PREFEITURA"), 1);
    QCOMPARE(comum("ZEPELIM"), 0);
    // The rare word's link count equals the number of entries whose subject contains it, counted
    // here through LIKE.
    QCOMPARE(ligacoes("ZEPELIM"),
             db.scalar("select count(*) from TB_LANCAMENTO where upper(LAN_ASSUNTO) like '%ZEPELIM%'").toInt());
    // Tape codes are indexed as well: F1234 belongs to entry 1234 only.
    QCOMPARE(ligacoes("F1234"), 1);
    // No word text is stored twice in TB_PALAVRA.
    QCOMPARE(db.scalar("select count(*) from (select PAL_TEXTO from TB_PALAVRA group by 1 having count(*) > 1)").toInt(), 0);
}

QList<Linha> TstBuscaIndice::pelaTela(int localizar, const QString& texto, int filtrar, const QString& filtro,
                                      const QString& ordem) {
    // The radio groups, texts and order are set directly; Pesquisar then builds and opens the
    // statement.
    tela_->RGLocalizar->SetItemIndex(localizar);
    tela_->RGFiltrar->SetItemIndex(filtrar);
    tela_->EdPesquisa->setText(texto);
    tela_->edFiltro->setText(filtro);
    tela_->Ordem = ordem;
    tela_->Pesquisar();
    QList<Linha> r;
    dataset::Query* q = tela_->Q_Busca;
    // FetchAll loads every row, so BufferedCount covers the whole result.
    q->FetchAll();
    const QStringList campos = camposDaOrdem(ordem);
    for (int i = 0; i < q->BufferedCount(); ++i) {
        QStringList chave;
        for (const QString& c : campos)
            chave << q->ValueAt(i, q->FieldByName(c)).toString();
        // The key joins the order's fields with '|', as pelaInstrucao does, so the two lists can
        // be compared.
        r.append({chave.join('|'), q->ValueAt(i, q->FieldByName("LAN_CODIGO")).toInt()});
    }
    return r;
}

QList<Linha> TstBuscaIndice::pelaInstrucao(const QStringList& linhas, const QString& ordem, const QDate& data) {
    fb::Statement st(s_->db.transaction(), linhas.join('\n'));
    // Only statements with a date condition carry :Data; an invalid date, which comes from an
    // empty text, binds null, and a comparison with null matches no row.
    if (st.hasParam("Data"))
        st.setParam("Data", data.isValid() ? QVariant(data.startOfDay()) : QVariant());
    st.open();
    const QStringList campos = camposDaOrdem(ordem);
    QList<Linha> r;
    while (st.fetch()) {
        QStringList chave;
        for (const QString& c : campos)
            chave << st.value(st.columnIndex(c)).toString();
        r.append({chave.join('|'), st.value(st.columnIndex("LAN_CODIGO")).toInt()});
    }
    st.close();
    return r;
}

// Fails unless the screen's statement, without its access lines, equals linhasDaBusca and both
// return the same rows in the same key order.
void TstBuscaIndice::conferir(int localizar, const QString& texto, int filtrar, const QString& filtro,
                              const QString& ordem) {
    const QList<Linha> tela = pelaTela(localizar, texto, filtrar, filtro, ordem);
    // Any message the screen raised fails the row, which is reported with the message texts.
    QVERIFY2(roteiro_->mensagens().isEmpty(), qPrintable(roteiro_->textos().join("|")));
    // The screen's statement is the search's own, plus only its access lines.
    QStringList proprias = tela_->Q_Busca->SQL.Lines();
    proprias.removeIf(linhaDeAcesso);
    const QStringList linhas = linhasDaBusca(localizar, texto, filtrar, filtro, ordem);
    QCOMPARE(proprias, linhas);
    QDate data;
    // Date texts are read as dd/MM/yyyy; when both the search and the filter are dates, the
    // filter's date is the one bound, since both conditions use the single :Data parameter.
    if (localizar == 4 && !texto.isEmpty()) data = QDate::fromString(texto, "dd/MM/yyyy");
    if (filtrar == 3 && !filtro.isEmpty()) data = QDate::fromString(filtro, "dd/MM/yyyy");
    const QList<Linha> esperado = pelaInstrucao(linhas, ordem, data);
    // Same sort keys in the same order; rows may differ in order only
    // within one key.
    QStringList chavesTela, chavesEsperadas;
    for (const Linha& l : tela) chavesTela << l.chave;
    for (const Linha& l : esperado) chavesEsperadas << l.chave;
    QCOMPARE(chavesTela, chavesEsperadas);
    // Copies sorted by key and then code compare the row sets, so ties within one key may come
    // back in any order.
    QList<Linha> a = tela, b = esperado;
    std::sort(a.begin(), a.end());
    std::sort(b.begin(), b.end());
    QVERIFY(a == b);
}

// Every term runs under two limits: -1 names the walk rows and 1000000 the start rows.
void TstBuscaIndice::mesmasLinhas_data() {
    QTest::addColumn<int>("limite");
    QTest::addColumn<int>("localizar");
    QTest::addColumn<QString>("texto");
    QTest::addColumn<int>("filtrar");
    QTest::addColumn<QString>("filtro");
    QTest::addColumn<QString>("ordem");
    QTest::addColumn<bool>("porPalavras");
    // porPalavras: a search that starts from a condition takes its entries
    // from the word index (a rare or absent word).
    struct Termo { int localizar; const char* nome; QString texto; bool porPalavras = false; };
    // localizar picks the column; porPalavras marks the terms the start path should serve from the
    // word index.
    const QList<Termo> termos = {
        {0, "subject common", "reunião"},
        {0, "subject common unaccented", "REUNIAO"},
        {0, "subject rare", "zepelim", true},
        {0, "subject common and rare words", "obras zepelim", true},
        {0, "subject single entry", "ornitorrinco", true},
        {0, "subject absent", "xyzzyq", true},
        {0, "subject empty", ""},
        {0, "subject short", "a"},
        {0, "subject quote", "d'água"},
        {0, "subject wildcards", "50%_x"},
        {0, "subject several words", "são josé"},
        {0, "subject across words", "ão jo"},
        {0, "subject inside a long word", "KKKKKKKKKKKKKKKKKKKKKKKKKFI", true},
        {0, "subject long word whole", "PALAVRA" + QString(93, 'K') + "FIM", true},
        {1, "station common", "rádio"},
        {1, "station rare", "rara"},
        {1, "station absent", "inexistente"},
        {1, "station empty", ""},
        {2, "program common", "jornal"},
        {2, "program rare", "raro"},
        {2, "program absent", "nada"},
        {3, "employee common", "ana"},
        {3, "employee rare", "rarí"},
        {3, "employee absent", "zzz"},
        {4, "date common", "15/01/2008"},
        {4, "date single entry", "19/07/2008"},
        {4, "date absent", "01/01/1999"},
        {4, "date empty", ""},
        {5, "code common", "f1", true},
        {5, "code rare", "f1234", true},
        {5, "code absent", "q9", true},
        {5, "code absent long", "q999", true},
        {5, "code wildcards", "x_1%", true},
    };
    struct Filtro { int filtrar; const char* nome; QString texto; };
    const QList<Filtro> filtros = {{0, "", ""},
                                   {0, ", station filter", "tv"},
                                   {1, ", program filter", "raro"},
                                   {2, ", employee filter", "bruno"},
                                   {3, ", date filter", "15/01/2008"}};
    // mesmasLinhas checks which of the two paths was taken by reading the statement text.
    for (int limite : {-1, 1000000}) {
        const char* caminho = limite < 0 ? "walk" : "start";
        for (const Termo& t : termos)
            for (const Filtro& f : filtros) {
                // Filters are combined only with terms whose names mark them as common or rare.
                if (!f.texto.isEmpty() && !QByteArray(t.nome).contains("common") && !QByteArray(t.nome).contains("rare"))
                    continue;
                QTest::addRow("%s, %s%s", caminho, t.nome, f.nome)
                    << limite << t.localizar << t.texto << f.filtrar << f.texto << kOrdemInicial << t.porPalavras;
            }
        for (const Termo& t : termos) {
            // Each sort order is tried with the common subject terms and with every rare term;
            // "subject common and rare words" passes both tests but is added once.
            if (!QByteArray(t.nome).contains("subject common") && !QByteArray(t.nome).contains("rare"))
                continue;
            for (const QString& o : kOrdens)
                QTest::addRow("%s, %s, order %s", caminho, t.nome, qPrintable(o))
                    << limite << t.localizar << t.texto << 0 << QString() << o << t.porPalavras;
        }
    }
}

void TstBuscaIndice::mesmasLinhas() {
    QFETCH(int, limite);
    QFETCH(int, localizar);
    QFETCH(QString, texto);
    QFETCH(int, filtrar);
    QFETCH(QString, filtro);
    QFETCH(QString, ordem);
    QFETCH(bool, porPalavras);
    // The limit is set per row, before the search runs.
    TFrmPesquisaLancamento::LimiteOrdenar = limite;
    conferir(localizar, texto, filtrar, filtro, ordem);
    // The path the row is about was the one taken.
    const QString sql = tela_->Q_Busca->SQL.Text();
    const bool data = localizar == 4 || (filtrar == 3 && !filtro.isEmpty());
    // With the start path and no filter, the candidate join appears exactly when the term is one
    // the index serves.
    if (limite > 0 && filtro.isEmpty())
        QCOMPARE(sql.contains("Cand.Lan_Codigo"), porPalavras);
    // The walk path uses a PLAN JOIN except when a date condition is present or the order is
    // LAN_CHECKED.
    if (limite < 0 && !data && ordem != "LAN_CHECKED")
        QVERIFY2(sql.contains("PLAN JOIN ("), qPrintable(sql));
}

void TstBuscaIndice::outraEstacao_data() {
    QTest::addColumn<int>("limite");
    QTest::newRow("walk") << -1;
    QTest::newRow("start") << 1000000;
}

// Entries written by another workstation are found by their words at the
// next search: inserted, altered, deleted.
void TstBuscaIndice::outraEstacao() {
    QFETCH(int, limite);
    TFrmPesquisaLancamento::LimiteOrdenar = limite;
    // A second attachment plays another workstation; each of its statements commits in a
    // transaction of its own.
    fb::Attachment outra = s_->db.connectAgain();
    auto executar = [&outra](const QString& sql) {
        fb::Transaction t(outra);
        fb::Statement st(t, sql);
        st.execute();
        t.commit();
    };
    auto achados = [this](const QString& texto) {
        QList<int> r;
        // Subject search in the default order; only the codes are kept.
        for (const Linha& l : pelaTela(0, texto, 0, QString(), kOrdemInicial))
            r << l.codigo;
        return r;
    };
    executar("insert into TB_LANCAMENTO (LAN_CODIGO, LAN_DATA, LAN_HORA, EMI_CODIGO, PRG_CODIGO, FUN_CODIGO, "
             "LAN_ASSUNTO) values (9001, '2008-02-01', '10:00:00', 1, 10, 7, 'Hipopótamo foge do zoológico')");
    // The entry is found by a whole word and by a piece of a word right after the other connection
    // commits.
    QCOMPARE(achados("hipopótamo"), QList<int>{9001});
    QCOMPARE(achados("ZOOL"), QList<int>{9001});
    executar("update TB_LANCAMENTO set LAN_ASSUNTO = 'Capivara atravessa a avenida' where LAN_CODIGO = 9001");
    QCOMPARE(achados("capivara"), QList<int>{9001});
    // After the update the old subject's words no longer find the entry.
    QCOMPARE(achados("hipopótamo"), QList<int>{});
    executar("update TB_LANCAMENTO set LAN_CODLANCAMENTO = 'ARQ77' where LAN_CODIGO = 9001");
    // Changing only the tape code leaves the subject words linked.
    QCOMPARE(achados("capivara"), QList<int>{9001});
    tela_->RGLocalizar->SetItemIndex(5);
    QCOMPARE(pelaTela(5, "arq77", 0, QString(), kOrdemInicial).size(), 1);
    executar("delete from TB_LANCAMENTO where LAN_CODIGO = 9001");
    QCOMPARE(achados("capivara"), QList<int>{});
    // Deleting the entry leaves none of its links behind.
    QCOMPARE(s_->db.scalar("select count(*) from TB_PALAVRA_LANCAMENTO where LAN_CODIGO = 9001").toInt(), 0);
    // Entry 9001 is gone again for the tests that follow.
    outra.detach();
}

void TstBuscaIndice::palavraFicaComum_data() {
    QTest::addColumn<int>("limite");
    QTest::addColumn<QString>("palavra");  // as typed
    QTest::addColumn<QString>("indexada");  // as the index keeps it
    // Each row uses a different word, because a word made common in the first row stays common.
    QTest::newRow("walk") << -1 << "Quati" << "QUATI";
    QTest::newRow("start") << 1000000 << "Tamanduá" << "TAMANDUA";
}

// A word written into more entries than the limit turns common by the
// trigger and loses its links; searches stay the plain statement's, also
// once most of those entries are gone again (the word stays common).
void TstBuscaIndice::palavraFicaComum() {
    QFETCH(int, limite);
    QFETCH(QString, palavra);
    QFETCH(QString, indexada);
    TFrmPesquisaLancamento::LimiteOrdenar = limite;
    testsupport::TempDatabase& db = s_->db;
    fb::Attachment outra = s_->db.connectAgain();
    auto executar = [&outra](const QString& sql) {
        fb::Transaction t(outra);
        fb::Statement st(t, sql);
        st.execute();
        t.commit();
    };
    // Writes entries de..ate in one transaction; each subject holds the word plus the entry
    // number, which becomes a rare word of its own, days cycle through 1 to 9 and employees
    // alternate between 7 and 8.
    auto escrever = [&outra, &palavra](int de, int ate) {
        fb::Transaction t(outra);
        fb::Statement st(t, "insert into TB_LANCAMENTO (LAN_CODIGO, LAN_DATA, LAN_HORA, EMI_CODIGO, PRG_CODIGO, "
                            "FUN_CODIGO, LAN_ASSUNTO) values (:C, :D, '09:00:00', 1, 10, :F, :A)");
        for (int c = de; c <= ate; ++c) {
            st.setParam("C", c);
            st.setParam("D", QDate(2008, 2, 1 + c % 9).startOfDay());
            st.setParam("F", 7 + c % 2);
            st.setParam("A", QString("%1 visto na praça %2").arg(palavra).arg(c));
            st.execute();
        }
        t.commit();
    };
    auto comum = [&] {
        return db.scalar(QString("select max(PAL_COMUM) from TB_PALAVRA where PAL_TEXTO = '%1'").arg(indexada)).toInt();
    };
    auto ligacoes = [&] {
        return db.scalar(QString("select count(*) from TB_PALAVRA_LANCAMENTO l join TB_PALAVRA p on p.PAL_CODIGO = "
                                 "l.PAL_CODIGO where p.PAL_TEXTO = '%1'").arg(indexada)).toInt();
    };
    // Compares the word alone and the word with an employee filter; returns whether the last
    // statement used the links.
    auto buscar = [&] {
        conferir(0, palavra, 0, QString(), kOrdemInicial);
        conferir(0, palavra + " visto", 2, "ana", kOrdemInicial);
        return tela_->Q_Busca->SQL.Text().contains("Cand.Lan_Codigo");
    };
    auto achados = [&] { return pelaTela(0, palavra, 0, QString(), kOrdemInicial).size(); };

    // 100 entries reach kLimite without passing it, so the word is still rare and has one link per
    // entry.
    escrever(9100, 9100 + kLimite - 1);
    QCOMPARE(comum(), 0);
    QCOMPARE(ligacoes(), kLimite);
    conferir(0, palavra, 0, QString(), kOrdemInicial);
    auto pelasLigacoes = [this] { return tela_->Q_Busca->SQL.Text().contains("Cand.Lan_Codigo"); };
    // At this point only the start path reads the links.
    QCOMPARE(pelasLigacoes(), limite > 0);
    QCOMPARE(achados(), kLimite);
    // 21 more entries, 9200 to 9220, pass the limit: the trigger marks the word common and drops
    // all of its links.
    escrever(9100 + kLimite, 9100 + kLimite + 20);
    QCOMPARE(comum(), 1);
    QCOMPARE(ligacoes(), 0);
    buscar();
    conferir(0, palavra, 0, QString(), kOrdemInicial);
    QVERIFY(!pelasLigacoes());
    // All 121 entries are found without any link.
    QCOMPARE(achados(), kLimite + 21);
    // The rare words of the same entries keep their links.
    QCOMPARE(pelaTela(0, "9105", 0, QString(), kOrdemInicial).size(), 1);

    // 91 entries go and 30 stay; the word does not turn rare again.
    executar("delete from TB_LANCAMENTO where LAN_CODIGO between 9100 and 9190");
    QCOMPARE(comum(), 1);
    QVERIFY(!buscar());
    // 121 - 91 = 30 entries are still found.
    QCOMPARE(achados(), kLimite + 21 - 91);
    // The rest go, and no link to any of them remains.
    executar("delete from TB_LANCAMENTO where LAN_CODIGO between 9100 and 9300");
    QCOMPARE(achados(), 0);
    QCOMPARE(db.scalar("select count(*) from TB_PALAVRA_LANCAMENTO where LAN_CODIGO between 9100 and 9300").toInt(), 0);
    outra.detach();
}

// A fill stopped half-way: until it ends the search does not trust the
// index; the next run indexes the rest and links no entry twice.
void TstBuscaIndice::cargaInterrompida() {
    testsupport::TempDatabase& db = s_->db;
    // A floor of at least 1501 links before any are removed.
    const int ligacoes = db.count("TB_PALAVRA_LANCAMENTO");
    QVERIFY(ligacoes > kLancamentos / 2);
    // The links of entries above 1000 are dropped, as if the fill had stopped after entry 1000.
    db.exec("delete from TB_PALAVRA_LANCAMENTO where LAN_CODIGO > 1000");
    const qint64 marca = db.scalar("select gen_id(GEN_PALAVRA_CARGA, 0) from RDB$DATABASE").toLongLong();
    // gen_id adds 1000 minus the current value, which leaves GEN_PALAVRA_CARGA at exactly 1000.
    db.exec(QString("select gen_id(GEN_PALAVRA_CARGA, %1) from RDB$DATABASE").arg(1000 - marca));
    TFrmPesquisaLancamento::LimiteOrdenar = 1000000;
    // zepelim in entries 1007 and 2007 and ornitorrinco in entry 1234 have lost their links, yet
    // the search must still return what the plain statement returns.
    conferir(0, "zepelim", 0, QString(), kOrdemInicial);
    conferir(0, "ornitorrinco", 0, QString(), kOrdemInicial);
    QCOMPARE(pelaTela(0, "ornitorrinco", 0, QString(), kOrdemInicial).size(), 1);

    // The first run restores the original link count; the second adds nothing.
    db::preencherIndicePalavras(db.attachment(), {}, kLimite);
    QCOMPARE(db.count("TB_PALAVRA_LANCAMENTO"), ligacoes);
    db::preencherIndicePalavras(db.attachment(), {}, kLimite);
    QCOMPARE(db.count("TB_PALAVRA_LANCAMENTO"), ligacoes);
    // No pair of word and entry is linked twice.
    QCOMPARE(db.scalar("select count(*) from (select PAL_CODIGO, LAN_CODIGO from TB_PALAVRA_LANCAMENTO "
                       "group by 1, 2 having count(*) > 1)").toInt(), 0);
    QVERIFY(tela_->Q_Busca->SQL.Lines().size() > 0);
    conferir(0, "zepelim", 0, QString(), kOrdemInicial);
}

// The upgrade step on a database where another workstation has an entry
// written but not committed, or holds a statement that writes entries
// prepared before the trigger existed (it does not fire the trigger): the
// index is not completed (the step waits for a later connection). Once
// both are gone the next run completes it with that entry in it.
void TstBuscaIndice::escritaPendente() {
    // A fresh database of its own, so the shared database keeps its index.
    testsupport::TempDatabase banco;
    banco.exec("insert into TB_EMISSORAS (EMI_CODIGO, EMI_NOME) values (1, 'RÁDIO UM')");
    banco.exec("insert into TB_PROGRAMAS (PRG_CODIGO, PRG_NOME, EMI_CODIGO) values (10, 'JORNAL', 1)");
    // att runs the upgrade step, while outra plays the other workstation.
    fb::Attachment att = banco.connectAgain();
    // The setup rows are committed before the index is removed through att.
    banco.transaction().commit();
    removerIndice(att);
    fb::Attachment outra = banco.connectAgain();
    fb::Transaction t(outra);
    const QString inserir = "insert into TB_LANCAMENTO (LAN_CODIGO, LAN_DATA, EMI_CODIGO, PRG_CODIGO, LAN_ASSUNTO) "
                            "values (:C, '2008-03-05', 1, 10, :A)";
    // True only when creating the index fails with that one error code; success or an fb::Error
    // with any other code gives false.
    auto adiado = [&att] {
        try {
            db::criarIndicePalavras(att);
        } catch (const fb::Error& e) {
            return e.hasCode(335544453);
        }
        return false;
    };
    {
        fb::Statement ins(t, inserir);
        ins.setParam("C", 1);
        ins.setParam("A", "Capivara no lago");
        ins.execute();
        // Deferred while outra's insert is not yet committed.
        QVERIFY(adiado());
        t.commit();
        // Still deferred after the commit, because ins was prepared before the trigger existed and
        // is still alive.
        QVERIFY(adiado());
    }
    // Reads GEN_PALAVRA_CARGA in a short transaction on banco's own connection.
    auto carga = [&banco] {
        banco.transaction().start();
        const qint64 v = banco.scalar("select gen_id(GEN_PALAVRA_CARGA, 0) from RDB$DATABASE").toLongLong();
        banco.transaction().commit();
        return v;
    };
    // The deferred runs left the fill unfinished.
    QVERIFY(carga() < db::kCargaPalavrasCompleta);

    // By now ins is destroyed and outra's insert is committed, so the step completes.
    db::criarIndicePalavras(att);
    QCOMPARE(carga(), db::kCargaPalavrasCompleta);
    // Prepared after the trigger exists, so this insert fires it.
    fb::Statement ins(t, inserir);
    ins.setParam("C", 2);
    ins.setParam("A", "Capivara na praia");
    ins.execute();
    t.commit();
    banco.transaction().start();
    // Entry 1 was linked by the fill and entry 2 by the trigger.
    QCOMPARE(banco.scalar("select list(c) from (select l.LAN_CODIGO as c from TB_PALAVRA_LANCAMENTO l join "
                          "TB_PALAVRA p on p.PAL_CODIGO = l.PAL_CODIGO where p.PAL_TEXTO = 'CAPIVARA' order by 1)")
                 .toString(),
             QString("1,2"));
    banco.transaction().commit();
    outra.detach();
    att.detach();
}

// The application object is created before the test object and outlives the whole run.
int main(int argc, char** argv) {
    Aplicacao app(argc, argv);
    TstBuscaIndice t;
    return QTest::qExec(&t, argc, argv);
}

#include "tst_buscaindice.moc"
