#include "db/IndicePalavras.h"

#include "platform/firebird/Attachment.h"
#include "platform/firebird/Statement.h"
#include "platform/firebird/Transaction.h"

#include <utility>

namespace db {

namespace {

// Entries indexed per committed slice of the fill, by code.
constexpr int kFatia = 20000;

// UPPER(texto) with the accented letters of the search replaced by their
// base letter (the lower-case forms too, in case UPPER left one).
QString expressaoNormalizada(const QString& texto) {
    const std::pair<const char*, const char*> trocas[] = {
        {"ÀÁÂÃàáâãª", "A"}, {"Çç", "C"}, {"ÈÉÊèéê", "E"}, {"ÌÍÎìíî", "I"}, {"ÓÔÕóôõº", "O"}, {"Úú", "U"}};
    QString e = QStringLiteral("UPPER(%1)").arg(texto);
    for (const auto& [de, para] : trocas)
        for (const QChar c : QString::fromUtf8(de))
            e = QStringLiteral("REPLACE(%1, '%2', '%3')").arg(e, c, QLatin1String(para));
    return e;
}

QString procPalavras() {
    return QStringLiteral(
               "CREATE PROCEDURE PROC_PALAVRAS (TEXTO VARCHAR(1100))\n"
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
               "      IF (L >= %3) THEN\n"
               "      BEGIN\n"
               "        K = 0;\n"
               "        WHILE (K >= 0) DO\n"
               "        BEGIN\n"
               "          PALAVRA = SUBSTRING(T FROM INICIO + K FOR %1);\n"
               "          SUSPEND;\n"
               "          IF (K + %1 >= L) THEN K = -1; ELSE K = K + %4;\n"
               "        END\n"
               "      END\n"
               "      INICIO = 0;\n"
               "    END\n"
               "    I = I + 1;\n"
               "  END\n"
               "END")
        .arg(kMaximoPalavra)
        .arg(expressaoNormalizada(QStringLiteral("TEXTO")))
        .arg(kMinimoPalavra)
        .arg(kPassoPalavra);
}

const char* const kIndexar =
    "CREATE PROCEDURE PROC_PALAVRAS_INDEXAR (CODIGO INTEGER, TEXTO VARCHAR(1100))\n"
    "AS\n"
    "DECLARE VARIABLE P VARCHAR(60);\n"
    "DECLARE VARIABLE PC INTEGER;\n"
    "BEGIN\n"
    "  FOR SELECT PALAVRA FROM PROC_PALAVRAS(:TEXTO) INTO :P DO\n"
    "  BEGIN\n"
    "    PC = NULL;\n"
    "    SELECT FIRST 1 PAL_CODIGO FROM TB_PALAVRA WHERE PAL_TEXTO = :P INTO :PC;\n"
    "    IF (PC IS NULL) THEN\n"
    "    BEGIN\n"
    "      PC = GEN_ID(GEN_PALAVRA, 1);\n"
    "      INSERT INTO TB_PALAVRA (PAL_CODIGO, PAL_TEXTO) VALUES (:PC, :P);\n"
    "    END\n"
    "    IF (NOT EXISTS (SELECT 1 FROM TB_PALAVRA_LANCAMENTO WHERE PAL_CODIGO = :PC AND LAN_CODIGO = :CODIGO)) THEN\n"
    "      INSERT INTO TB_PALAVRA_LANCAMENTO (PAL_CODIGO, LAN_CODIGO) VALUES (:PC, :CODIGO);\n"
    "  END\n"
    "END";

const char* const kRemover =
    "CREATE PROCEDURE PROC_PALAVRAS_REMOVER (CODIGO INTEGER, TEXTO VARCHAR(1100))\n"
    "AS\n"
    "DECLARE VARIABLE P VARCHAR(60);\n"
    "DECLARE VARIABLE PC INTEGER;\n"
    "BEGIN\n"
    "  FOR SELECT DISTINCT PALAVRA FROM PROC_PALAVRAS(:TEXTO) INTO :P DO\n"
    "    FOR SELECT PAL_CODIGO FROM TB_PALAVRA WHERE PAL_TEXTO = :P INTO :PC DO\n"
    "      DELETE FROM TB_PALAVRA_LANCAMENTO WHERE PAL_CODIGO = :PC AND LAN_CODIGO = :CODIGO;\n"
    "END";

// Subject and tape code of an entry as one text.
QString textoDoLancamento(const char* registro) {
    return QStringLiteral("COALESCE(%1.LAN_ASSUNTO, '') || ' ' || COALESCE(%1.LAN_CODLANCAMENTO, '')")
        .arg(QLatin1String(registro));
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

} // namespace

QList<ObjetoEsquema> objetosIndicePalavras() {
    using O = ObjetoEsquema;
    auto indice = [](const char* nome, const char* tabela, const char* colunas) {
        return O{O::Indice, QLatin1String(nome),
                 QStringLiteral("CREATE INDEX %1 ON %2 (%3)")
                     .arg(QLatin1String(nome), QLatin1String(tabela), QLatin1String(colunas))};
    };
    return {
        {O::Gerador, QStringLiteral("GEN_PALAVRA"), QStringLiteral("CREATE GENERATOR GEN_PALAVRA")},
        // Last entry code the fill has committed.
        {O::Gerador, QStringLiteral("GEN_PALAVRA_CARGA"), QStringLiteral("CREATE GENERATOR GEN_PALAVRA_CARGA")},
        {O::Tabela, QStringLiteral("TB_PALAVRA"),
         QStringLiteral("CREATE TABLE TB_PALAVRA (PAL_CODIGO INTEGER NOT NULL, PAL_TEXTO VARCHAR(%1) NOT NULL, "
                        "CONSTRAINT PK_TB_PALAVRA PRIMARY KEY (PAL_CODIGO))")
             .arg(kMaximoPalavra)},
        // No unique key on the text: two workstations adding the same new
        // word at once both keep theirs, and neither waits for the other.
        indice("IDX_PALAVRA_TEXTO", "TB_PALAVRA", "PAL_TEXTO"),
        {O::Tabela, QStringLiteral("TB_PALAVRA_LANCAMENTO"),
         QStringLiteral("CREATE TABLE TB_PALAVRA_LANCAMENTO (PAL_CODIGO INTEGER NOT NULL, LAN_CODIGO INTEGER NOT NULL)")},
        indice("IDX_PALAVRA_LANCAMENTO", "TB_PALAVRA_LANCAMENTO", "PAL_CODIGO, LAN_CODIGO"),
        {O::Procedimento, QStringLiteral("PROC_PALAVRAS"), procPalavras()},
        {O::Procedimento, QStringLiteral("PROC_PALAVRAS_INDEXAR"), QLatin1String(kIndexar)},
        {O::Procedimento, QStringLiteral("PROC_PALAVRAS_REMOVER"), QLatin1String(kRemover)},
        {O::Gatilho, QStringLiteral("TG_LANCAMENTO_PALAVRAS"), gatilho()},
        // Orders of the search's column titles, walked instead of sorted.
        indice("IDX_EMISSORAS_NOME", "TB_EMISSORAS", "EMI_NOME"),
        indice("IDX_PROGRAMAS_NOME", "TB_PROGRAMAS", "PRG_NOME"),
        indice("IDX_FUNCIONARIOS_NOME", "TB_FUNCIONARIOS", "FUN_NOME"),
        indice("IDX_LANCAMENTO_HORA", "TB_LANCAMENTO", "LAN_HORA"),
        indice("IDX_LANCAMENTO_TEMPO", "TB_LANCAMENTO", "LAN_TEMPO"),
        indice("IDX_LANCAMENTO_CODFITA", "TB_LANCAMENTO", "LAN_CODLANCAMENTO"),
    };
}

void preencherIndicePalavras(fb::Attachment& att, const ProgressoAtualizacao& progresso) {
    qint64 inicio = 0, fim = 0;
    {
        fb::Transaction t(att);
        const qint64 feito = escalar(t, QStringLiteral("SELECT GEN_ID(GEN_PALAVRA_CARGA, 0) FROM RDB$DATABASE"));
        if (feito >= kCargaPalavrasCompleta) {
            t.commit();
            return;
        }
        inicio = std::max(feito + 1, escalar(t, QStringLiteral("SELECT MIN(LAN_CODIGO) FROM TB_LANCAMENTO")));
        fim = escalar(t, QStringLiteral("SELECT MAX(LAN_CODIGO) FROM TB_LANCAMENTO"));
        t.commit();
    }
    const QString passo = QStringLiteral("Índice de palavras dos lançamentos");
    const qint64 total = std::max<qint64>(0, fim - inicio + 1);
    if (progresso)
        progresso(passo, 0, total);
    for (qint64 de = inicio; de <= fim; de += kFatia) {
        const qint64 ate = std::min(fim, de + kFatia - 1);
        // Each slice in a transaction of its own; the mark moves only after
        // the commit, so an interrupted run repeats at most one slice.
        att.executeImmediate(QStringLiteral("EXECUTE BLOCK AS\n"
                                            "DECLARE VARIABLE C INTEGER;\n"
                                            "DECLARE VARIABLE T VARCHAR(1100);\n"
                                            "BEGIN\n"
                                            "  FOR SELECT L.LAN_CODIGO, %1 FROM TB_LANCAMENTO L\n"
                                            "      WHERE L.LAN_CODIGO BETWEEN %2 AND %3 INTO :C, :T DO\n"
                                            "    EXECUTE PROCEDURE PROC_PALAVRAS_INDEXAR(:C, :T);\n"
                                            "END")
                                 .arg(textoDoLancamento("L"))
                                 .arg(de)
                                 .arg(ate));
        {
            fb::Transaction t(att);
            const qint64 agora = escalar(t, QStringLiteral("SELECT GEN_ID(GEN_PALAVRA_CARGA, 0) FROM RDB$DATABASE"));
            if (agora < ate)
                escalar(t, QStringLiteral("SELECT GEN_ID(GEN_PALAVRA_CARGA, %1) FROM RDB$DATABASE").arg(ate - agora));
            t.commit();
        }
        if (progresso)
            progresso(passo, ate - inicio + 1, total);
    }
    // Entries written from here on are indexed by the trigger.
    fb::Transaction t(att);
    const qint64 agora = escalar(t, QStringLiteral("SELECT GEN_ID(GEN_PALAVRA_CARGA, 0) FROM RDB$DATABASE"));
    if (agora < kCargaPalavrasCompleta)
        escalar(t, QStringLiteral("SELECT GEN_ID(GEN_PALAVRA_CARGA, %1) FROM RDB$DATABASE")
                       .arg(kCargaPalavrasCompleta - agora));
    t.commit();
}

QStringList criarIndicePalavras(fb::Attachment& att, const ProgressoAtualizacao& progresso) {
    QStringList criados;
    for (const ObjetoEsquema& o : objetosIndicePalavras()) {
        QString consulta;
        switch (o.tipo) {
        case ObjetoEsquema::Tabela: consulta = QStringLiteral("RDB$RELATIONS WHERE RDB$RELATION_NAME"); break;
        case ObjetoEsquema::Indice: consulta = QStringLiteral("RDB$INDICES WHERE RDB$INDEX_NAME"); break;
        case ObjetoEsquema::Gatilho: consulta = QStringLiteral("RDB$TRIGGERS WHERE RDB$TRIGGER_NAME"); break;
        case ObjetoEsquema::Procedimento: consulta = QStringLiteral("RDB$PROCEDURES WHERE RDB$PROCEDURE_NAME"); break;
        case ObjetoEsquema::Gerador: consulta = QStringLiteral("RDB$GENERATORS WHERE RDB$GENERATOR_NAME"); break;
        }
        fb::Transaction t(att);
        const bool existe =
            escalar(t, QStringLiteral("SELECT COUNT(*) FROM %1 = '%2'").arg(consulta, o.nome)) > 0;
        t.commit();
        if (!existe) {
            att.executeImmediate(o.ddl);
            criados << o.nome;
        }
    }
    preencherIndicePalavras(att, progresso);
    return criados;
}

QString trechoIndexavel(const QString& padrao) {
    QString melhor;
    int i = 0;
    const int n = int(padrao.size());
    while (i < n) {
        int j = i;
        while (j < n && ((padrao[j] >= QLatin1Char('A') && padrao[j] <= QLatin1Char('Z')) ||
                         (padrao[j] >= QLatin1Char('0') && padrao[j] <= QLatin1Char('9'))))
            ++j;
        if (j - i > melhor.size())
            melhor = padrao.mid(i, j - i);
        i = j + 1;
    }
    if (melhor.size() < kMinimoPalavra)
        return QString();
    return melhor.left(kPassoPalavra);
}

} // namespace db
