/*
 * Builds a database in the older layout with sample data, for the upgrade tests. criarBancoAntigo
 * creates the file and runs every base schema statement, swapping each procedure definition for
 * kProcedimentoAntigo. It then inserts kLinhas in a single transaction and moves each generator to
 * the highest code those rows used. The rows carry accented text, NULLs, omitted columns and codes
 * that point at rows no table holds. That gives an upgrade real, imperfect data to carry across.
 */
#include "BancoAntigo.h"

#include "db/Schema.h"
#include "platform/firebird/Attachment.h"
#include "platform/firebird/Statement.h"
#include "platform/firebird/Transaction.h"

#include <QDateTime>
#include <QRegularExpression>

namespace testsupport {

namespace {

// The agenda procedure as an older version wrote it: same parameters, a
// row found by its exact name.
const char* const kProcedimentoAntigo = R"(CREATE PROCEDURE PROC_CLIENTE_AGENDA (
  NOME VARCHAR(45), FONE VARCHAR(20), FAX VARCHAR(20), CELULAR VARCHAR(20), ENDERECO VARCHAR(45),
  CIDADE VARCHAR(45), UF VARCHAR(2), CEP VARCHAR(10), EMAIL VARCHAR(45), WEB VARCHAR(45),
  OBS BLOB SUB_TYPE 1, BAIRRO VARCHAR(20), ACAO VARCHAR(1))
AS
BEGIN
  IF (ACAO = 'I') THEN
    INSERT INTO TB_AGENDA (AGE_CODIGO, AGE_NOME, AGE_TELEFONE, AGE_FAX, AGE_CELULAR, AGE_ENDERECO,
      AGE_CIDADE, AGE_UF, AGE_CEP, AGE_EMAIL, AGE_WEB, AGE_OBS, AGE_BAIRRO)
    VALUES (GEN_ID(GEN_AGENDA, 1), :NOME, :FONE, :FAX, :CELULAR, :ENDERECO,
      :CIDADE, :UF, :CEP, :EMAIL, :WEB, :OBS, :BAIRRO);
  ELSE
    UPDATE TB_AGENDA SET AGE_TELEFONE = :FONE, AGE_FAX = :FAX, AGE_CELULAR = :CELULAR,
      AGE_ENDERECO = :ENDERECO, AGE_CIDADE = :CIDADE, AGE_UF = :UF, AGE_CEP = :CEP,
      AGE_EMAIL = :EMAIL, AGE_WEB = :WEB, AGE_OBS = :OBS, AGE_BAIRRO = :BAIRRO
    WHERE AGE_NOME = :NOME;
END)";

// Run in this order inside one transaction. Some references have no matching row: emissora 77,
// programa 55, funcionário 88, forma 9 and usuário 99. One entry has a NULL FUN_CODIGO. Pedido 2
// fills only three columns. Text includes accents, "º", "–" and "€", so it passes through
// QString::fromUtf8 and not as Latin-1.
const char* const kLinhas[] = {
    "INSERT INTO TB_EMPRESA (EMP_CODIGO, EMP_NOME, EMP_CIDADE, EMP_UF, EMP_RAZAOSOCIAL, EMP_NOMECOMPLETO) "
    "VALUES (1, 'Clipagem Ação', 'São Paulo', 'SP', 'Clipagem Ação Ltda.', 'Clipagem Ação Ltda. - Clipagem Ação')",
    "INSERT INTO TB_FUNCIONARIOS (FUN_CODIGO, FUN_NOME, FUN_TIPO, FUN_LOGIN, FUN_SENHA, FUN_PERFILACESSO, FUN_CIDADE) "
    "VALUES (1, 'José Conceição', 0, 'JOSE', '123', 0, 'São José')",
    "INSERT INTO TB_FUNCIONARIOS (FUN_CODIGO, FUN_NOME, FUN_TIPO) VALUES (2, 'Operação', 1)",
    "INSERT INTO TB_FUNCIONARIOS (FUN_CODIGO, FUN_NOME, FUN_TIPO, FUN_CARGO) VALUES (3, 'Márcia Araújo', 0, 'Vendedora')",
    "INSERT INTO TB_DIREITOS (DIR_CODIGO, TEL_CODIGO, DIR_ACESSO, DIR_INCLUIR, DIR_ALTERAR, DIR_EXCLUIR, "
    "DIR_RELATORIO, USU_CODIGO, TEL_MODULO) VALUES (1, 1, 1, 1, 1, 1, 1, 2, 0)",
    "INSERT INTO TB_DIREITOS (DIR_CODIGO, TEL_CODIGO, DIR_ACESSO, DIR_INCLUIR, DIR_ALTERAR, DIR_EXCLUIR, "
    "DIR_RELATORIO, USU_CODIGO, TEL_MODULO) VALUES (2, 3, 1, 0, 0, 0, 0, 99, 0)",
    "INSERT INTO TB_CLIENTES (CLI_CODIGO, CLI_NOME, CLI_CIDADE, CLI_ESTADO, CLI_PESSOA, CLI_OBS, CLI_VALOR) "
    "VALUES (1, 'Prefeitura de São João', 'São João', 'SP', 'J', 'Contrato nº 12 – 3º aditivo, R€ não', 1500.5)",
    "INSERT INTO TB_CLIENTES (CLI_CODIGO, CLI_NOME, CLI_CIDADE, CLI_ESTADO, CLI_PESSOA) "
    "VALUES (2, 'Câmara Municipal', 'Itaquaquecetuba', 'SP', 'J')",
    "INSERT INTO TB_EMISSORAS (EMI_CODIGO, EMI_NOME, EMI_CIDADE, EMI_PATH) "
    "VALUES (1, 'Rádio Atalaia', 'São Paulo', '/gravacoes/atalaia')",
    "INSERT INTO TB_EMISSORAS (EMI_CODIGO, EMI_NOME, EMI_CIDADE) VALUES (2, 'TV Pinheirão', 'Curitiba')",
    "INSERT INTO TB_PROGRAMAS (PRG_CODIGO, PRG_NOME, EMI_CODIGO) VALUES (1, 'Jornal da Manhã', 1)",
    "INSERT INTO TB_PROGRAMAS (PRG_CODIGO, PRG_NOME, EMI_CODIGO) VALUES (2, 'Café com Notícias', 2)",
    "INSERT INTO TB_PROGRAMAS (PRG_CODIGO, PRG_NOME, EMI_CODIGO) VALUES (3, 'Programa Órfão', 77)",
    "INSERT INTO TB_LANCAMENTO (LAN_CODIGO, LAN_DATA, EMI_CODIGO, PRG_CODIGO, FUN_CODIGO, LAN_HORA, LAN_TEMPO, "
    "LAN_TIPO, LAN_CODLANCAMENTO, LAN_ASSUNTO, LAN_CHECKED) VALUES (1, '2019-03-04', 1, 1, 1, '07:15:00', "
    "'00:02:30', 'R', 'A-001', 'Inauguração da praça São João – 1º lugar', '0')",
    "INSERT INTO TB_LANCAMENTO (LAN_CODIGO, LAN_DATA, EMI_CODIGO, PRG_CODIGO, FUN_CODIGO, LAN_HORA, LAN_TEMPO, "
    "LAN_TIPO, LAN_CODLANCAMENTO, LAN_ASSUNTO, LAN_CHECKED) VALUES (2, '2019-03-05', 2, 2, 3, '12:00:00', "
    "'00:01:00', 'T', 'B-002', 'Orçamento da Câmara: € 2 milhões', '0')",
    "INSERT INTO TB_LANCAMENTO (LAN_CODIGO, LAN_DATA, EMI_CODIGO, PRG_CODIGO, FUN_CODIGO, LAN_HORA, LAN_TEMPO, "
    "LAN_TIPO, LAN_CODLANCAMENTO, LAN_ASSUNTO) VALUES (3, '2020-11-20', 1, 1, NULL, '08:00:00', '00:00:45', "
    "'R', 'A-003', 'Entrada sem funcionário')",
    "INSERT INTO TB_LANCAMENTO (LAN_CODIGO, LAN_DATA, EMI_CODIGO, PRG_CODIGO, FUN_CODIGO, LAN_HORA, LAN_TEMPO, "
    "LAN_TIPO, LAN_CODLANCAMENTO, LAN_ASSUNTO) VALUES (4, '2020-11-21', 1, 55, 1, '09:00:00', '00:01:10', "
    "'R', 'A-004', 'Entrada de um programa excluído')",
    "INSERT INTO TB_VENDEDORES (VEN_CODIGO, VEN_COMISSAO, FUN_CODIGO) VALUES (1, 5.5, 3)",
    "INSERT INTO TB_VENDEDORES (VEN_CODIGO, VEN_COMISSAO, FUN_CODIGO) VALUES (2, 3, 88)",
    "INSERT INTO TB_MIDIAS (MID_CODIGO, MID_DESCRICAO, MID_VALOR) VALUES (1, 'CD de áudio', 25)",
    "INSERT INTO TB_MIDIAS (MID_CODIGO, MID_DESCRICAO, MID_VALOR) VALUES (2, 'DVD', 40)",
    "INSERT INTO TB_FORMAPAGAMENTO (FPG_CODIGO, FPG_DESCRICAO) VALUES (1, 'À vista')",
    "INSERT INTO TB_FORMAPAGAMENTO (FPG_CODIGO, FPG_DESCRICAO) VALUES (2, 'Boleto bancário')",
    "INSERT INTO TB_PRAZOS (PRA_CODIGO, FPG_CODIGO, PRA_DESCRICAO) VALUES (1, 2, '30 dias')",
    "INSERT INTO TB_PRAZOS (PRA_CODIGO, FPG_CODIGO, PRA_DESCRICAO) VALUES (2, 9, '45 dias (forma excluída)')",
    "INSERT INTO TB_PEDIDO (PED_CODIGO, CLI_CODIGO, VEN_CODIGO, MID_CODIGO, PED_VALOR, PED_DATAENTREGA, "
    "PED_HORARIO, FPG_CODIGO, PRA_CODIGO, PED_NUMERO, PED_STATUS, PED_QUANTIDADE, PED_PAGO, PED_NOMESOLICITANTE) "
    "VALUES (1, 1, 1, 1, 25, '2019-03-10', '10:00:00', 2, 1, 1, 'Em Andamento', 1, 0, 'João Ninguém')",
    "INSERT INTO TB_PEDIDO (PED_CODIGO, PED_NUMERO, PED_STATUS) VALUES (2, 2, 'Entregue')",
    "INSERT INTO TB_ITENSPEDIDO (IPD_CODIGO, PED_CODIGO, LAN_CODIGO) VALUES (1, 1, 1)",
    "INSERT INTO TB_AGENDA (AGE_CODIGO, AGE_NOME, AGE_TELEFONE, AGE_CIDADE, AGE_DIAANIVERSARIO, AGE_MESANIVERSARIO) "
    "VALUES (1, 'Prefeitura de São João', '(11) 5555-0101', 'São João', 12, 12)",
    "INSERT INTO TB_AGENDA (AGE_CODIGO, AGE_NOME, AGE_TELEFONE) VALUES (2, 'Câmara Municipal', '(11) 5555-0202')",
    "INSERT INTO TB_LEMBRETES (LEM_CODIGO, LEM_MENSAGEM, LEM_DATA, LEM_HORA, LEM_IP) "
    "VALUES (1, 'Renovar contrato da Câmara', '2019-03-10', '09:00', '10.0.0.7')",
};

// Each value equals the highest code kLinhas inserts for that table. GEN_AGENDA is 2 because
// agenda rows 1 and 2 exist, so the old procedure's GEN_ID(GEN_AGENDA, 1) next yields 3 and does
// not collide. A row added to kLinhas needs its generator raised here to match.
const std::pair<const char*, int> kGeradores[] = {
    {"GEN_AGENDA", 2},   {"GEN_CLIENTES", 2},  {"GEN_DIREITOS", 2},       {"GEN_EMISSORAS", 2},
    {"GEN_EMPRESA", 1},  {"GEN_FUNCIONARIOS", 3}, {"GEN_ITENSPEDIDO", 1}, {"GEN_LANCAMENTO", 4},
    {"GEN_LEMBRETES", 1}, {"GEN_MIDIAS", 2},   {"GEN_PEDIDO", 2},         {"GEN_PRAZOS", 2},
    {"GEN_PROGRAMAS", 3}, {"GEN_VENDEDORES", 2}, {"GEN_FORMAPAGAMENTO", 2},
};

} // namespace

// caminho is passed as-is to fb::Attachment::create, so it may carry a server prefix, as
// ServerDatabase::location does.
void criarBancoAntigo(const QString& caminho) {
    fb::Attachment att = fb::Attachment::create(caminho, db::kUsuarioBanco, db::kSenhaBanco, QStringLiteral("NONE"));
    // Anchored at the start and case-insensitive, so only statements that begin with CREATE
    // PROCEDURE are swapped. Such a statement is replaced whole by kProcedimentoAntigo, whatever
    // procedure it defined. Every other statement runs unchanged, each in its own
    // executeImmediate.
    static const QRegularExpression procedimento(QStringLiteral("^CREATE\\s+PROCEDURE\\s"),
                                                 QRegularExpression::CaseInsensitiveOption);
    for (const QString& sql : db::esquemaBase())
        att.executeImmediate(procedimento.match(sql).hasMatch() ? QString::fromUtf8(kProcedimentoAntigo) : sql);
    {
        // All rows share one transaction. A failing insert throws before commit, and the
        // transaction object goes out of scope without committing.
        fb::Transaction t(att);
        for (const char* sql : kLinhas) {
            fb::Statement st(t, QString::fromUtf8(sql));
            st.execute();
        }
        t.commit();
    }
    // Runs after the rows are committed, each as its own immediate statement. The %1/%2
    // substitution writes, for example, "SET GENERATOR GEN_LANCAMENTO TO 4".
    for (const auto& [gerador, valor] : kGeradores)
        att.executeImmediate(QStringLiteral("SET GENERATOR %1 TO %2").arg(QLatin1String(gerador)).arg(valor));
    // Closes the setup connection; callers open their own attachments afterwards.
    att.detach();
}

} // namespace testsupport
