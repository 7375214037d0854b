#include "db/IndicePalavras.h"

#include "platform/firebird/Attachment.h"
#include "platform/firebird/Error.h"
#include "platform/firebird/Statement.h"
#include "platform/firebird/Transaction.h"

#include <QHash>

#include <algorithm>
#include <utility>
#include <vector>

namespace db {

namespace {

// Links written per committed slice of the fill (a slice ends with an entry).
constexpr int kFatiaLigacoes = 200000;
// Vocabulary rows written per commit of the fill.
constexpr int kFatiaPalavras = 20000;

// The accented letters that become their base letter; both the trigger's
// procedure and palavrasDoTexto() are built from this table.
const std::pair<const char*, char> kTrocas[] = {
    {"ÀÁÂÃàáâãª", 'A'}, {"Çç", 'C'}, {"ÈÉÊèéê", 'E'}, {"ÌÍÎìíî", 'I'}, {"ÓÔÕóôõº", 'O'}, {"Úú", 'U'}};

// Entries between two counts of a rare word's links in the trigger.
int verificacao(int limite) { return std::max(1, limite / 256); }

// UPPER(texto) with the accented letters replaced by their base letter (the
// lower-case forms too, in case UPPER left one).
QString expressaoNormalizada(const QString& texto) {
    QString e = QStringLiteral("UPPER(%1)").arg(texto);
    for (const auto& [de, para] : kTrocas)
        for (const QChar c : QString::fromUtf8(de))
            e = QStringLiteral("REPLACE(%1, '%2', '%3')").arg(e, c, QChar(QLatin1Char(para)));
    return e;
}

QString procPalavras() {
    return QStringLiteral(
               "CREATE PROCEDURE PROC_PALAVRAS (TEXTO VARCHAR(1100), MINIMO INTEGER)\n"
               "RETURNS (PALAVRA VARCHAR(%1))\n"
               "AS\n"
               "DECLARE VARIABLE T VARCHAR(1100);\n"
               "DECLARE VARIABLE C CHAR(1);\n"
               "DECLARE VARIABLE N INTEGER;\n"
               "DECLARE VARIABLE I INTEGER;\n"
               "DECLARE VARIABLE INICIO INTEGER;\n"
               "DECLARE VARIABLE L INTEGER;\n"
               "DECLARE VARIABLE K INTEGER;\n"
               "BEGIN\n"
               "  T = %2;\n"
               "  N = COALESCE(CHAR_LENGTH(T), 0);\n"
               "  I = 1;\n"
               "  INICIO = 0;\n"
               "  WHILE (I <= N + 1) DO\n"
               "  BEGIN\n"
               "    IF (I <= N) THEN C = SUBSTRING(T FROM I FOR 1); ELSE C = ' ';\n"
               "    IF ((C BETWEEN 'A' AND 'Z') OR (C BETWEEN '0' AND '9')) THEN\n"
               "    BEGIN\n"
               "      IF (INICIO = 0) THEN INICIO = I;\n"
               "    END\n"
               "    ELSE IF (INICIO > 0) THEN\n"
               "    BEGIN\n"
               "      L = I - INICIO;\n"
               "      IF (L >= MINIMO) THEN\n"
               "      BEGIN\n"
               "        K = 0;\n"
               "        WHILE (K >= 0) DO\n"
               "        BEGIN\n"
               "          PALAVRA = SUBSTRING(T FROM INICIO + K FOR MINVALUE(L - K, %1));\n"
               "          SUSPEND;\n"
               "          IF (K + %1 >= L) THEN K = -1; ELSE K = K + %3;\n"
               "        END\n"
               "      END\n"
               "      INICIO = 0;\n"
               "    END\n"
               "    I = I + 1;\n"
               "  END\n"
               "END")
        .arg(kMaximoPalavra)
        .arg(expressaoNormalizada(QStringLiteral("TEXTO")))
        .arg(kPassoPalavra);
}

// Links an entry to the words of its text. A rare word gets the link;
// now and then (on one entry in verificacao(), spread over the words) its
// links are counted, and beyond the limit it is marked common and its links
// go. Marking waits for no one: when another connection holds the word's
// row, a later entry marks it.
QString procIndexar(int limite) {
    return QStringLiteral(
               "CREATE PROCEDURE PROC_PALAVRAS_INDEXAR (CODIGO INTEGER, ASSUNTO VARCHAR(1024), FITA VARCHAR(15))\n"
               "AS\n"
               "DECLARE VARIABLE P VARCHAR(%1);\n"
               "DECLARE VARIABLE PC INTEGER;\n"
               "DECLARE VARIABLE COMUM SMALLINT;\n"
               "DECLARE VARIABLE N INTEGER;\n"
               "BEGIN\n"
               "  FOR SELECT PALAVRA FROM PROC_PALAVRAS(:ASSUNTO, %5) UNION SELECT PALAVRA FROM PROC_PALAVRAS(:FITA, %6)\n"
               "    INTO :P DO\n"
               "  BEGIN\n"
               "    SELECT MIN(PAL_CODIGO), MAX(PAL_COMUM) FROM TB_PALAVRA WHERE PAL_TEXTO = :P INTO :PC, :COMUM;\n"
               "    IF (PC IS NULL) THEN\n"
               "    BEGIN\n"
               "      PC = GEN_ID(GEN_PALAVRA, 1);\n"
               "      INSERT INTO TB_PALAVRA (PAL_CODIGO, PAL_TEXTO, PAL_COMUM) VALUES (:PC, :P, 0);\n"
               "      COMUM = 0;\n"
               "    END\n"
               "    IF (COMUM = 0) THEN\n"
               "    BEGIN\n"
               "      INSERT INTO TB_PALAVRA_LANCAMENTO (PAL_CODIGO, LAN_CODIGO) VALUES (:PC, :CODIGO);\n"
               "      IF (MOD(CODIGO + PC, %2) = 0) THEN\n"
               "      BEGIN\n"
               "        SELECT COUNT(*) FROM (SELECT FIRST %3 1 AS X FROM TB_PALAVRA_LANCAMENTO\n"
               "          WHERE PAL_CODIGO = :PC) INTO :N;\n"
               "        IF (N > %4) THEN\n"
               "        BEGIN\n"
               "          UPDATE TB_PALAVRA SET PAL_COMUM = 1 WHERE PAL_TEXTO = :P;\n"
               "          FOR SELECT PAL_CODIGO FROM TB_PALAVRA WHERE PAL_TEXTO = :P INTO :PC DO\n"
               "            DELETE FROM TB_PALAVRA_LANCAMENTO WHERE PAL_CODIGO = :PC;\n"
               "          WHEN GDSCODE LOCK_CONFLICT, GDSCODE UPDATE_CONFLICT, GDSCODE DEADLOCK DO\n"
               "            N = 0;\n"
               "        END\n"
               "      END\n"
               "    END\n"
               "  END\n"
               "END")
        .arg(kMaximoPalavra)
        .arg(verificacao(limite))
        .arg(limite + 1)
        .arg(limite)
        .arg(kMinimoPalavra)
        .arg(kMinimoCodigo);
}

QString procRemover() {
    return QStringLiteral(
               "CREATE PROCEDURE PROC_PALAVRAS_REMOVER (CODIGO INTEGER, ASSUNTO VARCHAR(1024), FITA VARCHAR(15))\n"
               "AS\n"
               "DECLARE VARIABLE P VARCHAR(%1);\n"
               "DECLARE VARIABLE PC INTEGER;\n"
               "BEGIN\n"
               "  FOR SELECT PALAVRA FROM PROC_PALAVRAS(:ASSUNTO, %2) UNION SELECT PALAVRA FROM PROC_PALAVRAS(:FITA, %3)\n"
               "    INTO :P DO\n"
               "    FOR SELECT PAL_CODIGO FROM TB_PALAVRA WHERE PAL_TEXTO = :P INTO :PC DO\n"
               "      DELETE FROM TB_PALAVRA_LANCAMENTO WHERE PAL_CODIGO = :PC AND LAN_CODIGO = :CODIGO;\n"
               "END")
        .arg(kMaximoPalavra)
        .arg(kMinimoPalavra)
        .arg(kMinimoCodigo);
}

// Subject and tape code of an entry, the procedures' arguments.
QString textoDoLancamento(const char* registro) {
    return QStringLiteral("%1.LAN_ASSUNTO, %1.LAN_CODLANCAMENTO").arg(QLatin1String(registro));
}

QString gatilho() {
    return QStringLiteral(
               "CREATE TRIGGER TG_LANCAMENTO_PALAVRAS FOR TB_LANCAMENTO\n"
               "ACTIVE AFTER INSERT OR UPDATE OR DELETE POSITION 20\n"
               "AS\n"
               "DECLARE VARIABLE MUDOU SMALLINT;\n"
               "BEGIN\n"
               "  MUDOU = 1;\n"
               "  IF (UPDATING) THEN\n"
               "    IF (OLD.LAN_CODIGO = NEW.LAN_CODIGO AND OLD.LAN_ASSUNTO IS NOT DISTINCT FROM NEW.LAN_ASSUNTO\n"
               "        AND OLD.LAN_CODLANCAMENTO IS NOT DISTINCT FROM NEW.LAN_CODLANCAMENTO) THEN MUDOU = 0;\n"
               "  IF (MUDOU = 1 AND (DELETING OR UPDATING)) THEN\n"
               "    EXECUTE PROCEDURE PROC_PALAVRAS_REMOVER(OLD.LAN_CODIGO, %1);\n"
               "  IF (MUDOU = 1 AND (INSERTING OR UPDATING)) THEN\n"
               "    EXECUTE PROCEDURE PROC_PALAVRAS_INDEXAR(NEW.LAN_CODIGO, %2);\n"
               "END")
        .arg(textoDoLancamento("OLD"), textoDoLancamento("NEW"));
}


qint64 escalar(fb::Transaction& t, const QString& sql) {
    fb::Statement st(t, sql);
    st.open();
    const qint64 v = st.fetch() && !st.value(0).isNull() ? st.value(0).toLongLong() : 0;
    st.close();
    return v;
}

qint64 lerCarga(fb::Attachment& att) {
    fb::Transaction t(att);
    const qint64 v = escalar(t, QStringLiteral("SELECT GEN_ID(GEN_PALAVRA_CARGA, 0) FROM RDB$DATABASE"));
    t.commit();
    return v;
}

// Moves the fill's mark forward to valor (never back).
void avancarCarga(fb::Attachment& att, qint64 valor) {
    fb::Transaction t(att);
    const qint64 agora = escalar(t, QStringLiteral("SELECT GEN_ID(GEN_PALAVRA_CARGA, 0) FROM RDB$DATABASE"));
    if (agora < valor)
        escalar(t, QStringLiteral("SELECT GEN_ID(GEN_PALAVRA_CARGA, %1) FROM RDB$DATABASE").arg(valor - agora));
    t.commit();
}

// Status code of an object in use by another connection.
constexpr qint64 kObjetoEmUso = 335544453;

// Entries that neither the fill nor the trigger would index: those of a
// transaction of another connection still open (the fill does not see
// them), and those written through a statement another connection
// prepared before the trigger existed (such a statement does not fire it).
// While another connection has writes not committed or a statement that
// writes entries, the fill waits for a later connection.
void exigirSemEscritaPendente(fb::Attachment& att) {
    fb::Transaction t(att);
    const qint64 pendentes = escalar(
        t, QStringLiteral(
               "SELECT COUNT(*) FROM MON$ATTACHMENTS A WHERE A.MON$ATTACHMENT_ID <> CURRENT_CONNECTION AND ("
               "EXISTS (SELECT 1 FROM MON$TRANSACTIONS T JOIN MON$RECORD_STATS R ON R.MON$STAT_ID = T.MON$STAT_ID "
               "WHERE T.MON$ATTACHMENT_ID = A.MON$ATTACHMENT_ID "
               "AND R.MON$RECORD_INSERTS + R.MON$RECORD_UPDATES + R.MON$RECORD_DELETES > 0) "
               "OR EXISTS (SELECT 1 FROM MON$STATEMENTS S WHERE S.MON$ATTACHMENT_ID = A.MON$ATTACHMENT_ID "
               "AND S.MON$SQL_TEXT CONTAINING 'TB_LANCAMENTO' "
               "AND (S.MON$SQL_TEXT CONTAINING 'INSERT' OR S.MON$SQL_TEXT CONTAINING 'UPDATE')))"));
    t.commit();
    if (pendentes > 0)
        throw fb::Error(QStringLiteral("Índice de palavras dos lançamentos: outra conexão está gravando lançamentos; "
                                       "o índice será completado numa próxima conexão"),
                        {kObjetoEmUso});
}

// A word of the fill: its entries while it is rare.
struct Contagem {
    QString texto;
    int entradas = 0;
    int ultimo = 0;  // last entry counted, so that a repeat counts once
    bool comum = false;
    std::vector<int> codigos;
};

// A word the vocabulary had before this fill wrote to it.
struct Existente {
    int codigo = 0;  // the lowest code among rows of the same text
    QList<int> codigos;
    bool comum = false;
};

} // namespace

QList<ObjetoEsquema> objetosIndicePalavras(int limite) {
    using O = ObjetoEsquema;
    return {
        {O::Gerador, QStringLiteral("GEN_PALAVRA"), QStringLiteral("CREATE GENERATOR GEN_PALAVRA")},
        // The fill's mark (see kCargaPalavrasCompleta).
        {O::Gerador, QStringLiteral("GEN_PALAVRA_CARGA"), QStringLiteral("CREATE GENERATOR GEN_PALAVRA_CARGA")},
        {O::Tabela, QStringLiteral("TB_PALAVRA"),
         QStringLiteral("CREATE TABLE TB_PALAVRA (PAL_CODIGO INTEGER NOT NULL, PAL_TEXTO VARCHAR(%1) NOT NULL, "
                        "PAL_COMUM SMALLINT DEFAULT 0 NOT NULL, CONSTRAINT PK_TB_PALAVRA PRIMARY KEY (PAL_CODIGO))")
             .arg(kMaximoPalavra)},
        // No unique key on the text: two workstations adding the same new
        // word at once both keep theirs, and neither waits for the other.
        {O::Indice, QStringLiteral("IDX_PALAVRA_TEXTO"),
         QStringLiteral("CREATE INDEX IDX_PALAVRA_TEXTO ON TB_PALAVRA (PAL_TEXTO)")},
        {O::Tabela, QStringLiteral("TB_PALAVRA_LANCAMENTO"),
         QStringLiteral("CREATE TABLE TB_PALAVRA_LANCAMENTO (PAL_CODIGO INTEGER NOT NULL, LAN_CODIGO INTEGER NOT NULL)")},
        {O::Indice, QStringLiteral("IDX_PALAVRA_LANCAMENTO"),
         QStringLiteral("CREATE INDEX IDX_PALAVRA_LANCAMENTO ON TB_PALAVRA_LANCAMENTO (PAL_CODIGO, LAN_CODIGO)")},
        {O::Procedimento, QStringLiteral("PROC_PALAVRAS"), procPalavras()},
        {O::Procedimento, QStringLiteral("PROC_PALAVRAS_INDEXAR"), procIndexar(limite)},
        {O::Procedimento, QStringLiteral("PROC_PALAVRAS_REMOVER"), procRemover()},
        {O::Gatilho, QStringLiteral("TG_LANCAMENTO_PALAVRAS"), gatilho()},
    };
}

QStringList palavrasDoTexto(const QString& texto, int minimo) {
    static const QHash<char16_t, QChar> trocas = [] {
        QHash<char16_t, QChar> h;
        for (const auto& [de, para] : kTrocas)
            for (const QChar c : QString::fromUtf8(de))
                h.insert(c.unicode(), QLatin1Char(para));
        return h;
    }();
    QStringList r;
    QString palavra;
    auto fechar = [&] {
        const int l = int(palavra.size());
        if (l >= minimo)
            for (int k = 0;; k += kPassoPalavra) {
                r << palavra.mid(k, kMaximoPalavra);
                if (k + kMaximoPalavra >= l)
                    break;
            }
        palavra.clear();
    };
    for (const QChar ch : texto) {
        const char16_t u = ch.unicode();
        if ((u >= 'A' && u <= 'Z') || (u >= '0' && u <= '9'))
            palavra += ch;
        else if (u >= 'a' && u <= 'z')
            palavra += QChar(u - 'a' + 'A');
        else if (const auto it = trocas.constFind(u); it != trocas.cend())
            palavra += *it;
        else
            fechar();
    }
    fechar();
    return r;
}

CargaPalavras preencherIndicePalavras(fb::Attachment& att, const ProgressoAtualizacao& progresso, int limite) {
    CargaPalavras r;
    const qint64 carga = lerCarga(att);
    if (carga >= kCargaPalavrasCompleta)
        return r;
    exigirSemEscritaPendente(att);
    const QString passoLeitura = QStringLiteral("Índice de palavras: leitura dos lançamentos");
    const QString passoGravacao = QStringLiteral("Índice de palavras: gravação");

    // The words of every entry, counted in memory; a rare word keeps its
    // entries. Entries written from here on are indexed by the trigger.
    std::vector<Contagem> palavras;
    QHash<QString, int> porTexto;
    {
        fb::Transaction t(att);
        const qint64 total = escalar(t, QStringLiteral("SELECT COUNT(*) FROM TB_LANCAMENTO"));
        if (progresso)
            progresso(passoLeitura, 0, total);
        fb::Statement st(t, QStringLiteral("SELECT LAN_CODIGO, LAN_ASSUNTO, LAN_CODLANCAMENTO FROM TB_LANCAMENTO"));
        st.open();
        while (st.fetch()) {
            const int codigo = st.value(0).toInt();
            for (const QString& p : palavrasDoLancamento(st.value(1).toString(), st.value(2).toString())) {
                auto it = porTexto.constFind(p);
                if (it == porTexto.cend()) {
                    it = porTexto.insert(p, int(palavras.size()));
                    palavras.push_back({p, 0, 0, false, {}});
                }
                Contagem& c = palavras[size_t(*it)];
                if (c.ultimo == codigo && c.entradas > 0)
                    continue;
                c.ultimo = codigo;
                if (++c.entradas > limite && !c.comum) {
                    c.comum = true;
                    std::vector<int>().swap(c.codigos);
                }
                if (!c.comum)
                    c.codigos.push_back(codigo);
            }
            if (++r.lancamentos % 50000 == 0 && progresso)
                progresso(passoLeitura, r.lancamentos, total);
        }
        st.close();
        t.commit();
        if (progresso)
            progresso(passoLeitura, r.lancamentos, std::max(total, r.lancamentos));
    }

    // The vocabulary: words the trigger or an earlier run wrote are kept
    // (a common one stays common), the others added.
    QHash<QString, Existente> existentes;
    {
        fb::Transaction t(att);
        fb::Statement st(t, QStringLiteral("SELECT PAL_CODIGO, PAL_TEXTO, PAL_COMUM FROM TB_PALAVRA"));
        st.open();
        while (st.fetch()) {
            Existente& e = existentes[st.value(1).toString()];
            const int codigo = st.value(0).toInt();
            e.codigo = e.codigos.isEmpty() ? codigo : std::min(e.codigo, codigo);
            e.codigos << codigo;
            e.comum = e.comum || st.value(2).toInt() != 0;
        }
        st.close();
        t.commit();
    }
    std::vector<int> codigoDe(palavras.size(), 0);
    std::vector<bool> conferir(palavras.size(), false);  // may have links already
    {
        int novas = 0;
        for (const Contagem& c : palavras)
            novas += existentes.contains(c.texto) ? 0 : 1;
        fb::Transaction t(att);
        qint64 proximo = novas ? escalar(t, QStringLiteral("SELECT GEN_ID(GEN_PALAVRA, %1) FROM RDB$DATABASE").arg(novas)) -
                                     novas + 1
                               : 0;
        fb::Statement inserir(t, QStringLiteral("INSERT INTO TB_PALAVRA (PAL_CODIGO, PAL_TEXTO, PAL_COMUM) VALUES (?, ?, ?)"));
        fb::Statement marcar(t, QStringLiteral("UPDATE TB_PALAVRA SET PAL_COMUM = 1 WHERE PAL_TEXTO = ?"));
        fb::Statement soltar(t, QStringLiteral("DELETE FROM TB_PALAVRA_LANCAMENTO WHERE PAL_CODIGO = ?"));
        int pendentes = 0;
        for (size_t i = 0; i < palavras.size(); ++i) {
            Contagem& c = palavras[i];
            const auto e = existentes.constFind(c.texto);
            if (e == existentes.cend()) {
                codigoDe[i] = int(proximo++);
                inserir.setParamAt(0, codigoDe[i]);
                inserir.setParamAt(1, c.texto);
                inserir.setParamAt(2, c.comum ? 1 : 0);
                inserir.execute();
                ++r.palavras;
                r.comuns += c.comum ? 1 : 0;
                ++pendentes;
            } else if (e->comum) {
                c.comum = true;
                std::vector<int>().swap(c.codigos);
            } else {
                codigoDe[i] = e->codigo;
                conferir[i] = true;
                if (c.comum) {
                    marcar.setParamAt(0, c.texto);
                    marcar.execute();
                    for (int codigo : e->codigos) {
                        soltar.setParamAt(0, codigo);
                        soltar.execute();
                    }
                    ++r.comuns;
                    ++pendentes;
                }
            }
            if (pendentes >= kFatiaPalavras) {
                t.commitRetaining();
                pendentes = 0;
            }
        }
        t.commit();
    }

    // The links of the rare words in entry code order, a slice at a time;
    // the mark moves after each commit. A link that may be there already
    // (the slice after the mark, or a word known before this run) is looked
    // up first.
    std::vector<std::pair<int, int>> ligacoes;  // entry, word
    for (size_t i = 0; i < palavras.size(); ++i) {
        if (palavras[i].comum)
            continue;
        for (int codigo : palavras[i].codigos)
            if (codigo > carga)
                ligacoes.emplace_back(codigo, int(i));
        std::vector<int>().swap(palavras[i].codigos);
    }
    std::sort(ligacoes.begin(), ligacoes.end());
    const qint64 total = qint64(ligacoes.size());
    if (progresso)
        progresso(passoGravacao, 0, total);
    fb::Transaction t(att);
    fb::Statement inserir(t, QStringLiteral("INSERT INTO TB_PALAVRA_LANCAMENTO (PAL_CODIGO, LAN_CODIGO) VALUES (?, ?)"));
    fb::Statement existe(t, QStringLiteral("SELECT COUNT(*) FROM TB_PALAVRA_LANCAMENTO WHERE PAL_CODIGO = ? AND LAN_CODIGO = ?"));
    size_t i = 0;
    bool primeira = carga > 0;
    while (i < ligacoes.size()) {
        size_t fim = std::min(ligacoes.size(), i + kFatiaLigacoes);
        while (fim < ligacoes.size() && ligacoes[fim].first == ligacoes[fim - 1].first)
            ++fim;
        const int ultimo = ligacoes[fim - 1].first;
        // Within the slice in the order of the links' index, which then
        // fills its pages one after another instead of at random.
        std::sort(ligacoes.begin() + std::ptrdiff_t(i), ligacoes.begin() + std::ptrdiff_t(fim),
                  [&codigoDe](const std::pair<int, int>& a, const std::pair<int, int>& b) {
                      const int pa = codigoDe[size_t(a.second)], pb = codigoDe[size_t(b.second)];
                      return pa != pb ? pa < pb : a.first < b.first;
                  });
        for (; i < fim; ++i) {
            const auto [lancamento, palavra] = ligacoes[i];
            const int codigo = codigoDe[size_t(palavra)];
            if (primeira || conferir[size_t(palavra)]) {
                existe.setParamAt(0, codigo);
                existe.setParamAt(1, lancamento);
                existe.open();
                const bool ha = existe.fetch() && existe.value(0).toInt() > 0;
                existe.close();
                if (ha)
                    continue;
            }
            inserir.setParamAt(0, codigo);
            inserir.setParamAt(1, lancamento);
            inserir.execute();
            ++r.ligacoes;
        }
        t.commit();
        avancarCarga(att, ultimo);
        primeira = false;
        if (progresso)
            progresso(passoGravacao, qint64(i), total);
        t.start();
    }
    t.commit();
    avancarCarga(att, kCargaPalavrasCompleta);
    return r;
}

QStringList criarIndicePalavras(fb::Attachment& att, const ProgressoAtualizacao& progresso, int limite,
                                CargaPalavras* carga) {
    QStringList criados;
    for (const ObjetoEsquema& o : objetosIndicePalavras(limite)) {
        if (!objetoExiste(att, o.tipo, o.nome)) {
            executarDefinicao(att, o.ddl);
            criados << o.nome;
        }
    }
    const CargaPalavras feito = preencherIndicePalavras(att, progresso, limite);
    if (carga)
        *carga = feito;
    return criados;
}

QStringList palavrasDoLancamento(const QString& assunto, const QString& fita) {
    return palavrasDoTexto(assunto, kMinimoPalavra) + palavrasDoTexto(fita, kMinimoCodigo);
}

QStringList trechosIndexaveis(const QString& padrao, int minimo) {
    QStringList r;
    int i = 0;
    const int n = int(padrao.size());
    while (i < n) {
        int j = i;
        while (j < n && ((padrao[j] >= QLatin1Char('A') && padrao[j] <= QLatin1Char('Z')) ||
                         (padrao[j] >= QLatin1Char('0') && padrao[j] <= QLatin1Char('9'))))
            ++j;
        if (j - i >= minimo)
            r << padrao.mid(i, std::min(j - i, kPassoPalavra));
        i = j + 1;
    }
    std::stable_sort(r.begin(), r.end(), [](const QString& a, const QString& b) { return a.size() > b.size(); });
    r.removeDuplicates();
    return r;
}

} // namespace db
