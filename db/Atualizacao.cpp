/*
 * Brings a Firebird database's schema up to date through a fixed, numbered list of steps: indexes,
 * foreign keys, a procedure, a trigger and the entries' word index. Each step that ends is
 * recorded by number in TB_ESQUEMA, so later connections skip it. atualizarBanco first makes sure
 * the version table exists. It then locks row 0 through a separate transaction, so workstations
 * take turns, and runs every unrecorded step through executarPasso. Each kind of step checks for
 * an equivalent object before running its script statement through executarDefinicao, which
 * commits on its own. Postponed steps are left unrecorded for the next connection, and
 * registrarAtualizacao appends the run's outcome to a text log.
 */
#include "Atualizacao.h"
#include "IndicePalavras.h"
#include "Schema.h"

#include "platform/firebird/Attachment.h"
#include "platform/firebird/Codec.h"
#include "platform/firebird/Error.h"
#include "platform/firebird/Statement.h"
#include "platform/firebird/Transaction.h"

#include <QDateTime>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <QSet>
#include <QThread>

namespace db {

namespace {

// Status codes of the server that the upgrade tells apart.
constexpr qint64 kDeadlock = 335544336;
constexpr qint64 kConflitoDeTrava = 335544345;
constexpr qint64 kObjetoEmUso = 335544453;
constexpr qint64 kConflitoDeAtualizacao = 335544451;
constexpr qint64 kTempoDeTrava = 335544510;
constexpr qint64 kChaveEstrangeira = 335544466;
constexpr qint64 kChaveDuplicada = 335544665;
constexpr qint64 kUnico = 335544349;

// How long a workstation waits for another one that is upgrading.
constexpr int kEsperaSegundos = 30;
// Number of tries before a conflict error is passed on, both when creating the version table
// (tries 0..20, 200 ms apart) and for the whole run in atualizarBanco (tries 1..20).
constexpr int kTentativas = 20;

// Selects which step function executarPasso calls; Palavras is the only kind that needs no
// statement from the schema script.
enum class Tipo { Indice, Chave, Procedimento, Gatilho, Palavras };

// numero is what ESQ_PASSO stores and is compared against; objeto is both the name looked up in
// the schema script and the object the step checks for.
struct Passo {
    int numero;
    Tipo tipo;
    const char* objeto;
};

// A database records the numbers of the steps it has been through: never
// renumber, only append.
constexpr Passo kPassos[] = {
    {1, Tipo::Indice, "IDX_LANCAMENTO_RECENTES"},
    {2, Tipo::Indice, "IDX_LANCAMENTO_ORDEM"},
    {3, Tipo::Indice, "IDX_PEDIDO_DATAENTREGA"},
    {4, Tipo::Indice, "IDX_PEDIDO_NUMERO"},
    {5, Tipo::Indice, "IDX_DIREITOS_USUTELA"},
    {6, Tipo::Indice, "IDX_FUNCIONARIOS_LOGIN"},
    {7, Tipo::Indice, "IDX_FUNCIONARIOS_TIPO"},
    {8, Tipo::Indice, "IDX_CLIENTES_NOME"},
    {9, Tipo::Indice, "IDX_AGENDA_NOME"},
    {10, Tipo::Indice, "IDX_LEMBRETES_IP"},
    {11, Tipo::Procedimento, "PROC_CLIENTE_AGENDA"},
    {12, Tipo::Gatilho, "TRG_CLIENTES_AGENDA_NOME"},
    {13, Tipo::Chave, "FK_PROGRAMAS_EMISSORAS"},
    {14, Tipo::Chave, "FK_LANCAMENTO_EMISSORAS"},
    {15, Tipo::Chave, "FK_LANCAMENTO_PROGRAMAS"},
    {16, Tipo::Chave, "FK_LANCAMENTO_FUNCIONARIOS"},
    {17, Tipo::Chave, "FK_VENDEDORES_FUNCIONARIOS"},
    {18, Tipo::Chave, "FK_PRAZOS_FORMAPAGAMENTO"},
    {19, Tipo::Chave, "FK_PEDIDO_CLIENTES"},
    {20, Tipo::Chave, "FK_PEDIDO_VENDEDORES"},
    {21, Tipo::Chave, "FK_PEDIDO_MIDIAS"},
    {22, Tipo::Chave, "FK_PEDIDO_FORMAPAGAMENTO"},
    {23, Tipo::Chave, "FK_PEDIDO_PRAZOS"},
    {24, Tipo::Chave, "FK_ITENSPEDIDO_PEDIDO"},
    {25, Tipo::Chave, "FK_ITENSPEDIDO_LANCAMENTO"},
    {26, Tipo::Indice, "IDX_EMISSORAS_NOME"},
    {27, Tipo::Indice, "IDX_PROGRAMAS_NOME"},
    {28, Tipo::Indice, "IDX_FUNCIONARIOS_NOME"},
    {29, Tipo::Indice, "IDX_LANCAMENTO_HORA"},
    {30, Tipo::Indice, "IDX_LANCAMENTO_TEMPO"},
    {31, Tipo::Indice, "IDX_LANCAMENTO_CODFITA"},
    {32, Tipo::Palavras, "TB_PALAVRA"},
};

// Used only for the existence check; the SQL statements spell the table name out themselves.
const QString kTabelaVersao = QStringLiteral("TB_ESQUEMA");

// What one step came to.
struct Desfecho {
    // Presente: an equivalent object was found; nothing is listed, but the step is recorded.
    // Incluido: goes to aplicados and is recorded. Omitido: goes to omitidos and is recorded, so
    // it is never tried again on this database. Adiado: goes to omitidos but is not recorded, so
    // the next connection tries it again.
    enum Situacao { Presente, Incluido, Omitido, Adiado } situacao;
    QString texto;  // the line for the log and the version table
};

// True when the error carries any of the lock or update conflict codes. These are the errors
// blamed on another connection, and they are retried or postponed instead of ending the upgrade.
bool emConflito(const fb::Error& e) {
    for (qint64 c : {kDeadlock, kConflitoDeTrava, kObjetoEmUso, kConflitoDeAtualizacao, kTempoDeTrava})
        if (e.hasCode(c))
            return true;
    return false;
}

// Collapses runs of whitespace and upper-cases, so the stored source and the script compare
// regardless of layout and case.
QString normalizado(const QString& sql) { return sql.simplified().toUpper(); }



// First column of the first row, or a null QVariant when there is no row. Parameters are bound by
// name from the map.
QVariant valor(fb::Transaction& t, const QString& sql, const QVariantMap& params = {}) {
    fb::Statement st(t, sql);
    for (auto it = params.begin(); it != params.end(); ++it)
        st.setParam(it.key(), it.value());
    st.open();
    const QVariant v = st.fetch() ? st.value(0) : QVariant();
    st.close();
    return v;
}

// The version table and its row 0, on which workstations queue; made by the
// first workstation that needs them, the others find them made.
void garantirTabelaVersao(fb::Attachment& att) {
    for (int tentativa = 0;; ++tentativa) {
        try {
            // The check and the CREATE run outside t because executarDefinicao uses and commits
            // its own transaction.
            if (!objetoExiste(att, ObjetoEsquema::Tabela, kTabelaVersao))
                executarDefinicao(att, QStringLiteral(
                    "CREATE TABLE TB_ESQUEMA (ESQ_PASSO INTEGER NOT NULL, ESQ_DESCRICAO VARCHAR(100), "
                    "ESQ_DATA DATE, ESQ_RESULTADO VARCHAR(1000), CONSTRAINT PK_TB_ESQUEMA PRIMARY KEY (ESQ_PASSO))"));
            // INSERT ... SELECT from the one-row RDB$DATABASE with NOT EXISTS adds row 0 only when
            // it is missing, so calling this again is harmless.
            fb::Transaction t(att);
            fb::Statement st(t, QStringLiteral("INSERT INTO TB_ESQUEMA (ESQ_PASSO, ESQ_DESCRICAO, ESQ_DATA) "
                                               "SELECT 0, 'Versão do esquema', 'NOW' FROM RDB$DATABASE "
                                               "WHERE NOT EXISTS (SELECT 1 FROM TB_ESQUEMA WHERE ESQ_PASSO = 0)"));
            st.execute();
            t.commit();
            return;
        } catch (const fb::Error& e) {
            // Another workstation made them at the same moment.
            const bool corrida = emConflito(e) || e.hasCode(kChaveDuplicada) || e.hasCode(kUnico) ||
                                 e.message().contains(QLatin1String("already exists"), Qt::CaseInsensitive);
            // Any other error, or the 21st race, is passed on unchanged.
            if (!corrida || tentativa >= kTentativas)
                throw;
            QThread::msleep(200);
        }
    }
}

// ---- indexes -------------------------------------------------------------

struct DefinicaoIndice {
    QString tabela;
    QStringList colunas;
    bool descendente = false;
};

// Parses only the plain form CREATE [ASCENDING|DESCENDING] INDEX name ON table (columns) and
// throws on anything else. Example: "create descending index IDX_X on lancamento (data, hora)"
// gives tabela LANCAMENTO, colunas [DATA, HORA], descendente true. The index name and UNIQUE play
// no part.
DefinicaoIndice lerIndice(const QString& ddl) {
    static const QRegularExpression re(
        QStringLiteral("^CREATE\\s+(DESCENDING\\s+|ASCENDING\\s+)?INDEX\\s+\\w+\\s+ON\\s+(\\w+)\\s*\\(([^)]*)\\)"),
        QRegularExpression::CaseInsensitiveOption);
    const auto m = re.match(ddl.trimmed());
    if (!m.hasMatch())
        throw fb::Error(QStringLiteral("Índice sem definição reconhecível: %1").arg(ddl));
    DefinicaoIndice d;
    d.descendente = m.captured(1).trimmed().compare(QLatin1String("DESCENDING"), Qt::CaseInsensitive) == 0;
    d.tabela = m.captured(2).toUpper();
    for (const QString& c : m.captured(3).split(QLatin1Char(',')))
        d.colunas << c.trimmed().toUpper();
    return d;
}

// The active indexes of a table (constraint indexes included), by name.
QMap<QString, DefinicaoIndice> indicesDaTabela(fb::Transaction& t, const QString& tabela) {
    // One row per index segment, ordered by index and then position, so each index's colunas list
    // is built in key order. Type 1 is a descending index.
    fb::Statement st(t, QStringLiteral(
                            "select trim(i.rdb$index_name), coalesce(i.rdb$index_type, 0), "
                            "coalesce(i.rdb$index_inactive, 0), trim(s.rdb$field_name) "
                            "from rdb$indices i join rdb$index_segments s on s.rdb$index_name = i.rdb$index_name "
                            "where i.rdb$relation_name = :T "
                            "order by i.rdb$index_name, s.rdb$field_position"));
    st.setParam(QStringLiteral("T"), tabela);
    st.open();
    QMap<QString, DefinicaoIndice> out;
    // Inactive indexes are removed after the loop, so an inactive index with the wanted columns
    // does not count as present.
    QMap<QString, bool> inativo;
    while (st.fetch()) {
        const QString nome = st.value(0).toString();
        DefinicaoIndice& d = out[nome];
        d.tabela = tabela;
        d.descendente = st.value(1).toInt() == 1;
        d.colunas << st.value(3).toString();
        inativo[nome] = st.value(2).toInt() == 1;
    }
    for (auto it = inativo.begin(); it != inativo.end(); ++it)
        if (it.value())
            out.remove(it.key());
    return out;
}

// True when the name is already taken by an index or by a constraint.
bool nomeEmUso(fb::Transaction& t, const QString& nome) {
    return valor(t, QStringLiteral("select (select count(*) from rdb$indices where rdb$index_name = :N) + "
                                   "(select count(*) from rdb$relation_constraints where rdb$constraint_name = :N) "
                                   "from rdb$database"),
                 {{QStringLiteral("N"), nome}})
               .toInt() > 0;
}

// An existing index counts as the wanted one when its columns and direction match, whatever its
// name and uniqueness. Example: the index behind a unique constraint on CLIENTES(NOME) satisfies
// IDX_CLIENTES_NOME, and the result reads "já existia com o nome …".
Desfecho passoIndice(fb::Attachment& att, fb::Transaction& t, const QString& nome, const QString& ddl) {
    const DefinicaoIndice quero = lerIndice(ddl);
    const auto existentes = indicesDaTabela(t, quero.tabela);
    for (auto it = existentes.begin(); it != existentes.end(); ++it)
        if (it->colunas == quero.colunas && it->descendente == quero.descendente)
            return {Desfecho::Presente, it.key() == nome ? QStringLiteral("Índice %1 já existia").arg(nome)
                                                           : QStringLiteral("Índice %1 já existia com o nome %2")
                                                                 .arg(nome, it.key())};
    // The name belongs to an object with other columns; the step is given up and recorded rather
    // than failing the run.
    if (nomeEmUso(t, nome))
        return {Desfecho::Omitido, QStringLiteral("Índice %1 não incluído: o nome já é usado por outro objeto").arg(nome)};
    executarDefinicao(att, ddl);
    return {Desfecho::Incluido, QStringLiteral("Índice %1 incluído em %2 (%3)")
                                    .arg(nome, quero.tabela, quero.colunas.join(QStringLiteral(", ")))};
}

// ---- foreign keys --------------------------------------------------------

struct DefinicaoChave {
    QString tabela, coluna, referencia, colunaReferida;
};

// Accepts only a single-column ALTER TABLE … ADD CONSTRAINT … FOREIGN KEY (col) REFERENCES table
// (col); all four names are upper-cased for the metadata lookups. Anything else throws.
DefinicaoChave lerChave(const QString& ddl) {
    static const QRegularExpression re(
        QStringLiteral("^ALTER\\s+TABLE\\s+(\\w+)\\s+ADD\\s+CONSTRAINT\\s+\\w+\\s+FOREIGN\\s+KEY\\s*\\((\\w+)\\)\\s*"
                       "REFERENCES\\s+(\\w+)\\s*\\((\\w+)\\)"),
        QRegularExpression::CaseInsensitiveOption);
    const auto m = re.match(ddl.trimmed());
    if (!m.hasMatch())
        throw fb::Error(QStringLiteral("Chave sem definição reconhecível: %1").arg(ddl));
    return {m.captured(1).toUpper(), m.captured(2).toUpper(), m.captured(3).toUpper(), m.captured(4).toUpper()};
}

// A reference of the same column to the same table, under any name.
QString chaveExistente(fb::Transaction& t, const DefinicaoChave& c) {
    // Matches a foreign key on tabela whose index has exactly one segment, on coluna, and whose
    // referenced constraint belongs to referencia. It returns an empty string when none matches,
    // because the null QVariant becomes an empty string.
    return valor(t,
                 QStringLiteral(
                     "select first 1 trim(rc.rdb$constraint_name) from rdb$relation_constraints rc "
                     "join rdb$ref_constraints rf on rf.rdb$constraint_name = rc.rdb$constraint_name "
                     "join rdb$relation_constraints uq on uq.rdb$constraint_name = rf.rdb$const_name_uq "
                     "join rdb$index_segments s on s.rdb$index_name = rc.rdb$index_name "
                     "where rc.rdb$constraint_type = 'FOREIGN KEY' and rc.rdb$relation_name = :T "
                     "and uq.rdb$relation_name = :R and s.rdb$field_name = :C "
                     "and (select count(*) from rdb$index_segments s2 where s2.rdb$index_name = rc.rdb$index_name) = 1"),
                 {{QStringLiteral("T"), c.tabela}, {QStringLiteral("R"), c.referencia}, {QStringLiteral("C"), c.coluna}})
        .toString();
}

// A cascade the key cannot give (its rows break it) is given by a trigger, so
// that deleting a row still takes its dependents with it, as the registers
// announce. Returns the text for the log.
QString cascataPorGatilho(fb::Attachment& att, const QString& nome, const DefinicaoChave& c,
                          const QString& ddl) {
    // Nothing is done and an empty text is returned unless the statement asks for ON DELETE
    // CASCADE.
    static const QRegularExpression cascata(QStringLiteral("ON\\s+DELETE\\s+CASCADE"),
                                            QRegularExpression::CaseInsensitiveOption);
    if (!cascata.match(ddl).hasMatch())
        return QString();
    // The trigger's name is "CASC_" followed by the key's name after its first underscore.
    // Example: FK_ITENSPEDIDO_PEDIDO gives CASC_ITENSPEDIDO_PEDIDO.
    const QString gatilho = QStringLiteral("CASC_") + nome.mid(nome.indexOf(QLatin1Char('_')) + 1);
    // A trigger already under that name is left untouched and the text is still returned. The new
    // trigger runs after a row of the referenced table is deleted and removes the child rows whose
    // column equals the deleted row's referred column.
    if (!objetoExiste(att, ObjetoEsquema::Gatilho, gatilho))
        executarDefinicao(att, QStringLiteral("CREATE TRIGGER %1 FOR %2 AFTER DELETE AS\n"
                                              "BEGIN\n"
                                              "  DELETE FROM %3 WHERE %4 = OLD.%5;\n"
                                              "END")
                                   .arg(gatilho, c.referencia, c.tabela, c.coluna, c.colunaReferida));
    return QStringLiteral("; a exclusão de um registro de %1 leva os de %2 pelo gatilho %3")
        .arg(c.referencia, c.tabela, gatilho);
}

// Reuses any equivalent key under any name, gives up when the name is taken, and leaves the key
// out while orphan rows exist. Omissions are recorded, so the key is not tried again on this
// database.
Desfecho passoChave(fb::Attachment& att, fb::Transaction& t, const QString& nome, const QString& ddl) {
    const DefinicaoChave c = lerChave(ddl);
    const QString existente = chaveExistente(t, c);
    if (!existente.isEmpty())
        return {Desfecho::Presente, existente == nome ? QStringLiteral("Chave %1 já existia").arg(nome)
                                                      : QStringLiteral("Chave %1 já existia com o nome %2")
                                                            .arg(nome, existente)};
    if (nomeEmUso(t, nome))
        return {Desfecho::Omitido, QStringLiteral("Chave %1 não incluída: o nome já é usado por outro objeto").arg(nome)};
    // Rows that point nowhere keep the key out; they are listed, never touched.
    const QString orfaos = QStringLiteral("from %1 x where x.%2 is not null and not exists "
                                          "(select 1 from %3 y where y.%4 = x.%2)")
                               .arg(c.tabela, c.coluna, c.referencia, c.colunaReferida);
    // The same FROM/WHERE fragment serves the count and the listing of codes. NULL values are not
    // counted as orphans.
    const int quantos = valor(t, QStringLiteral("select count(*) ") + orfaos).toInt();
    if (quantos > 0) {
        // Lists at most 10 distinct orphan codes in ascending order, to keep the message short.
        fb::Statement st(t, QStringLiteral("select distinct x.%1 ").arg(c.coluna) + orfaos +
                                QStringLiteral(" order by 1 rows 10"));
        st.open();
        QStringList codigos;
        while (st.fetch())
            codigos << st.value(0).toString();
        // ", ..." is added when fewer codes are listed than orphan rows were counted. Example: 12
        // orphan rows give at most 10 codes, so the list ends with ", ...".
        return {Desfecho::Omitido,
                QStringLiteral("Chave %1 não incluída: %2 registro(s) de %3 com %4 sem correspondente em %5 "
                               "(%4: %6%7)")
                        .arg(nome)
                        .arg(quantos)
                        .arg(c.tabela, c.coluna, c.referencia, codigos.join(QStringLiteral(", ")),
                             codigos.size() < quantos ? QStringLiteral(", ...") : QString()) +
                    cascataPorGatilho(att, nome, c, ddl)};
    }
    // A foreign key error here comes from a row written between the count and the ALTER. It
    // becomes the same omission, without codes, and any other error is passed on.
    try {
        executarDefinicao(att, ddl);
    } catch (const fb::Error& e) {
        // A row written by another workstation since the count.
        if (!e.hasCode(kChaveEstrangeira))
            throw;
        return {Desfecho::Omitido,
                QStringLiteral("Chave %1 não incluída: registros de %2 com %3 sem correspondente em %4")
                        .arg(nome, c.tabela, c.coluna, c.referencia) +
                    cascataPorGatilho(att, nome, c, ddl)};
    }
    return {Desfecho::Incluido,
            QStringLiteral("Chave %1 incluída: %2.%3 -> %4").arg(nome, c.tabela, c.coluna, c.referencia)};
}

// ---- procedure and trigger -------------------------------------------------

// Replaces the object when its stored text is not the script's.
Desfecho passoCodigo(fb::Attachment& att, fb::Transaction& t, Tipo tipo, const QString& nome, const QString& ddl) {
    // Decides whether the stored procedure or trigger still matches the script's text, and creates
    // or replaces it when it does not.
    const bool procedimento = tipo == Tipo::Procedimento;
    const QString rotulo = procedimento ? QStringLiteral("Procedimento") : QStringLiteral("Gatilho");
    const QVariant fonte =
        valor(t,
              procedimento
                  ? QStringLiteral("select rdb$procedure_source from rdb$procedures where rdb$procedure_name = :N")
                  : QStringLiteral("select rdb$trigger_source from rdb$triggers where rdb$trigger_name = :N"),
              {{QStringLiteral("N"), nome}});
    const bool existe = objetoExiste(att, procedimento ? ObjetoEsquema::Procedimento : ObjetoEsquema::Gatilho, nome);
    const QString guardado = normalizado(fonte.toString());
    // The stored source, once normalized, must be the tail of the normalized script statement, so
    // the header before the body is not compared. An empty stored source always leads to
    // replacement.
    if (existe && !guardado.isEmpty() && normalizado(ddl).endsWith(guardado))
        return {Desfecho::Presente, QStringLiteral("%1 %2 já estava atualizado").arg(rotulo, nome)};
    static const QRegularExpression criar(QStringLiteral("^CREATE\\s+"), QRegularExpression::CaseInsensitiveOption);
    QString sql = ddl.trimmed();
    // An object that already exists is replaced in place by changing only the leading CREATE; a
    // new one is created with the statement as written.
    if (existe)
        sql.replace(criar, QStringLiteral("CREATE OR ALTER "));
    executarDefinicao(att, sql);
    return {Desfecho::Incluido, existe ? QStringLiteral("%1 %2 atualizado").arg(rotulo, nome)
                                       : QStringLiteral("%1 %2 incluído").arg(rotulo, nome)};
}

// The entry search's word index (its objects come from IndicePalavras).
Desfecho passoPalavras(fb::Attachment& att, const ProgressoAtualizacao& progresso) {
    // criarIndicePalavras returns the objects it created and fills carga with the rows it loaded.
    // Nothing created and no entries loaded means the index was already complete.
    CargaPalavras carga;
    const QStringList criados = criarIndicePalavras(att, progresso, kLimitePalavraComum, &carga);
    if (criados.isEmpty() && carga.lancamentos == 0)
        return {Desfecho::Presente, QStringLiteral("Índice de palavras dos lançamentos já existia")};
    return {Desfecho::Incluido,
            QStringLiteral("Índice de palavras dos lançamentos incluído: %1 lançamento(s), %2 palavra(s), %3 ligação(ões)")
                .arg(carga.lancamentos)
                .arg(carga.palavras)
                .arg(carga.ligacoes)};
}

// Gets the step's statement from the schema script and dispatches on its kind. A conflict error
// from any kind becomes a postponement.
Desfecho executarPasso(fb::Attachment& att, fb::Transaction& t, const Passo& p,
                       const ProgressoAtualizacao& progresso) {
    const QString nome = QLatin1String(p.objeto);
    const QString ddl = ddlDoObjeto(nome);
    // A missing definition is not a conflict, so it ends the run. No retry fixes it.
    if (ddl.isEmpty() && p.tipo != Tipo::Palavras)
        throw fb::Error(QStringLiteral("O script do esquema não define %1").arg(nome));
    try {
        switch (p.tipo) {
        case Tipo::Indice: return passoIndice(att, t, nome, ddl);
        case Tipo::Chave: return passoChave(att, t, nome, ddl);
        case Tipo::Procedimento:
        case Tipo::Gatilho: return passoCodigo(att, t, p.tipo, nome, ddl);
        case Tipo::Palavras: return passoPalavras(att, progresso);
        }
    } catch (const fb::Error& e) {
        // Another connection holds the table or the object: next time.
        if (!emConflito(e))
            throw;
        return {Desfecho::Adiado,
                QStringLiteral("%1 adiado: em uso por outra conexão; será incluído numa próxima conexão").arg(nome)};
    }
    // Reached only for a Tipo value outside the enumerators handled above.
    return {Desfecho::Adiado, QString()};
}

} // namespace

// Runs in a transaction of its own, so it reflects metadata committed up to now, including DDL
// that executarDefinicao has just committed. Names are compared exactly, so callers pass them
// upper-case.
bool objetoExiste(fb::Attachment& att, ObjetoEsquema::Tipo tipo, const QString& nome) {
    QString tabela, coluna;
    switch (tipo) {
    case ObjetoEsquema::Tabela: tabela = QStringLiteral("RDB$RELATIONS"), coluna = QStringLiteral("RDB$RELATION_NAME"); break;
    case ObjetoEsquema::Indice: tabela = QStringLiteral("RDB$INDICES"), coluna = QStringLiteral("RDB$INDEX_NAME"); break;
    case ObjetoEsquema::Gatilho: tabela = QStringLiteral("RDB$TRIGGERS"), coluna = QStringLiteral("RDB$TRIGGER_NAME"); break;
    case ObjetoEsquema::Procedimento:
        tabela = QStringLiteral("RDB$PROCEDURES"), coluna = QStringLiteral("RDB$PROCEDURE_NAME");
        break;
    case ObjetoEsquema::Gerador: tabela = QStringLiteral("RDB$GENERATORS"), coluna = QStringLiteral("RDB$GENERATOR_NAME"); break;
    }
    fb::Transaction t(att);
    return valor(t, QStringLiteral("select count(*) from %1 where %2 = :N").arg(tabela, coluna),
                 {{QStringLiteral("N"), nome}})
               .toInt() > 0;
}

// Each DDL statement gets its own transaction and is committed at once, apart from t, which
// carries the step records.
void executarDefinicao(fb::Attachment& att, const QString& sql) {
    fb::Transaction t(att, 0);
    att.executeIn(t, sql);
    t.commit();
}

// The number of the last step in kPassos, which holds because steps are only appended with rising
// numbers.
int versaoEsquema() { return std::end(kPassos)[-1].numero; }

// Runs every step not yet recorded and returns the version before and after, plus the texts of
// steps applied and omitted. On a conflict the whole run starts again with fresh transactions, up
// to kTentativas times.
ResultadoAtualizacao atualizarBanco(fb::Attachment& att, const ProgressoAtualizacao& progresso) {
    // Done before the loop, so row 0 exists to be locked.
    garantirTabelaVersao(att);
    for (int tentativa = 1;; ++tentativa) {
        ResultadoAtualizacao r;
        // Row 0 is the queue: held by fila until the run ends, a second
        // workstation waits on it, then finds the steps recorded.
        fb::Transaction fila(att, kEsperaSegundos);
        fb::Transaction t(att);
        try {
            {
                // The update takes row 0's write lock. A second workstation's update waits up to
                // kEsperaSegundos. If it then fails with a conflict, the run retries with new
                // transactions, which see the steps the first workstation recorded.
                fb::Statement vez(fila, QStringLiteral("UPDATE TB_ESQUEMA SET ESQ_DATA = 'NOW' WHERE ESQ_PASSO = 0"));
                vez.execute();
            }
            QSet<int> feitos;
            {
                fb::Statement st(t, QStringLiteral("SELECT ESQ_PASSO FROM TB_ESQUEMA WHERE ESQ_PASSO > 0"));
                st.open();
                while (st.fetch())
                    feitos.insert(st.value(0).toInt());
            }
            // versaoAntes is the highest recorded number, so gaps left by postponed steps do not
            // lower it. Example: 1..31 recorded except 12 gives 31.
            for (int v : feitos)
                r.versaoAntes = std::max(r.versaoAntes, v);
            r.versaoDepois = r.versaoAntes;
            const qint64 total = std::size(kPassos);
            qint64 n = 0;
            for (const Passo& p : kPassos) {
                ++n;
                if (feitos.contains(p.numero))
                    continue;
                // Reports the step's name with the count of steps before it, skipped ones
                // included. Example: step 5 is reported as (name, 4, 32).
                if (progresso)
                    progresso(QLatin1String(p.objeto), n - 1, total);
                const Desfecho d = executarPasso(att, t, p, progresso);
                if (d.situacao == Desfecho::Incluido)
                    r.aplicados << d.texto;
                else if (d.situacao != Desfecho::Presente)
                    r.omitidos << d.texto;
                // Postponed steps are not written, so the next run finds them missing and tries
                // them again.
                if (d.situacao == Desfecho::Adiado)
                    continue;
                fb::Statement gravar(t, QStringLiteral("INSERT INTO TB_ESQUEMA (ESQ_PASSO, ESQ_DESCRICAO, ESQ_DATA, "
                                                       "ESQ_RESULTADO) VALUES (:P, :D, 'NOW', :R)"));
                gravar.setParam(QStringLiteral("P"), p.numero);
                gravar.setParam(QStringLiteral("D"), QLatin1String(p.objeto));
                // Cut to fit ESQ_RESULTADO's VARCHAR(1000).
                gravar.setParam(QStringLiteral("R"), d.texto.left(1000));
                gravar.execute();
                // Each finished step is kept even if a later one stops the run.
                t.commitRetaining();
                r.versaoDepois = std::max(r.versaoDepois, p.numero);
            }
            if (progresso)
                progresso(QString(), total, total);
            // t is committed before fila, so when the queue is released the next workstation reads
            // every record of this run.
            t.commit();
            fila.commit();
            return r;
        } catch (const fb::Error& e) {
            // Errors other than conflicts, and conflicts after the last try, leave the run. Steps
            // recorded so far stay committed.
            if (!emConflito(e) || tentativa >= kTentativas)
                throw;
            // While waiting, the callback gets a message in place of a step name, with the try
            // number and kTentativas.
            if (progresso)
                progresso(QStringLiteral("Aguardando a atualização feita por outra estação"), tentativa, kTentativas);
        }
    }
}

void registrarAtualizacao(const QString& arquivo, const QString& banco, const ResultadoAtualizacao& r) {
    // Nothing is written when the run neither applied nor omitted anything, for example when every
    // pending step was already present.
    if (r.aplicados.isEmpty() && r.omitidos.isEmpty())
        return;
    // Checked before opening, because opening in append mode creates the file. Only later records
    // are preceded by the line of 62 dashes and a blank line.
    const bool existia = QFileInfo::exists(arquivo);
    QFile f(arquivo);
    // An unopenable log is silently skipped; the upgrade's result does not depend on it.
    if (!f.open(QIODevice::WriteOnly | QIODevice::Append))
        return;
    QStringList linhas;
    if (existia)
        linhas << QString(62, QLatin1Char('-')) << QString();
    linhas << QStringLiteral("Data/Hora............: ") +
                  QDateTime::currentDateTime().toString(QStringLiteral("dd/MM/yyyy hh:mm:ss"))
           << QStringLiteral("Banco de Dados.......: ") + banco
           << QStringLiteral("Versão...............: %1 -> %2").arg(r.versaoAntes).arg(r.versaoDepois);
    for (const QString& l : r.aplicados)
        linhas << QStringLiteral("Alteração............: ") + l;
    for (const QString& l : r.omitidos)
        linhas << QStringLiteral("Pendência............: ") + l;
    linhas << QString();
    QByteArray bytes;
    for (const QString& l : linhas) {
        QString texto = l;
        // Characters the log's code page lacks are written as "?".
        for (QChar& ch : texto)
            if (!fb::codec::canEncode(QString(ch)))
                ch = QLatin1Char('?');
        // Every line, including the final empty one, ends with CRLF.
        bytes += fb::codec::encode(texto) + "\r\n";
    }
    f.write(bytes);
}

} // namespace db
