/*
 * Holds the single database connection and its transaction, and builds on them the login, rights,
 * access-profile and company datasets. The constructor only defines datasets, and nothing touches
 * the database until DataModuleCreate runs. That step reads BaseClipping.ini, connects, updates
 * the schema, starts the transaction and opens TB_Empresa. The cached datasets write through their
 * UpdateSql objects and commit with retaining after each post or delete, so the transaction stays
 * open for the whole run. The destructor undoes this in reverse: datasets first, then the commit,
 * then the detach.
 */
#include "U_DMBanco.h"

#include "common/Ambiente.h"
#include "common/Mensagens.h"
#include "common/U_Funcoes.h"
#include "db/Atualizacao.h"
#include "db/Schema.h"
#include "platform/firebird/Codec.h"
#include "platform/firebird/Error.h"
#include "platform/firebird/Statement.h"
#include "platform/skin/SkinData.h"
#include "platform/data/DataSource.h"
#include "platform/data/Query.h"
#include "platform/data/TableDataset.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QProgressDialog>
#include <QFileInfo>
#include <QRegularExpression>
#include <QStringDecoder>
#include <limits>
#include <memory>

TDMBanco* DMBanco = nullptr;

// Member initialisers follow declaration order, so DB_Clipping is constructed before
// Trans_Clipping is bound to it; sd1 gets this object as parent.
TDMBanco::TDMBanco(QObject* parent) : QObject(parent), sd1(new skin::SkinData(this)), Trans_Clipping(DB_Clipping) {
    setObjectName(QStringLiteral("DMBanco"));
    sd1->setObjectName(QStringLiteral("sd1"));
    CriarDatasetsSeguranca();
    CriarDatasetsCadastro();
}

void TDMBanco::CriarDatasetsCadastro() {
    // Modify and delete find the row by :OLD_FUN_CODIGO, the key as it was read, so a row whose
    // key was changed in the cache is still found.
    Up_PerfilAcesso = new dataset::UpdateSql(this);
    Up_PerfilAcesso->setObjectName(QStringLiteral("Up_PerfilAcesso"));
    Up_PerfilAcesso->InsertSQL.Add(QStringLiteral("insert into TB_FUNCIONARIOS"));
    Up_PerfilAcesso->InsertSQL.Add(QStringLiteral("  (FUN_CODIGO, FUN_NOME, FUN_TIPO)"));
    Up_PerfilAcesso->InsertSQL.Add(QStringLiteral("values"));
    Up_PerfilAcesso->InsertSQL.Add(QStringLiteral("  (:FUN_CODIGO, :FUN_NOME, :FUN_TIPO)"));
    Up_PerfilAcesso->ModifySQL.Add(QStringLiteral("update TB_FUNCIONARIOS"));
    Up_PerfilAcesso->ModifySQL.Add(QStringLiteral("set"));
    Up_PerfilAcesso->ModifySQL.Add(QStringLiteral("  FUN_CODIGO = :FUN_CODIGO,"));
    Up_PerfilAcesso->ModifySQL.Add(QStringLiteral("  FUN_NOME = :FUN_NOME,"));
    Up_PerfilAcesso->ModifySQL.Add(QStringLiteral("  FUN_TIPO = :FUN_TIPO"));
    Up_PerfilAcesso->ModifySQL.Add(QStringLiteral("where"));
    Up_PerfilAcesso->ModifySQL.Add(QStringLiteral("  FUN_CODIGO = :OLD_FUN_CODIGO"));
    Up_PerfilAcesso->DeleteSQL.Add(QStringLiteral("delete from TB_FUNCIONARIOS"));
    Up_PerfilAcesso->DeleteSQL.Add(QStringLiteral("where"));
    Up_PerfilAcesso->DeleteSQL.Add(QStringLiteral("  FUN_CODIGO = :OLD_FUN_CODIGO"));

    Q_PerfilAcesso = new dataset::Query(this);
    Q_PerfilAcesso->setObjectName(QStringLiteral("Q_PerfilAcesso"));
    Q_PerfilAcesso->SetTransaction(&Trans_Clipping);
    // Only profile rows (FUN_TIPO = 1) are read. The GROUP BY over every selected column folds
    // identical rows into one.
    Q_PerfilAcesso->SQL.Add(QStringLiteral("SELECT FUN_CODIGO, FUN_NOME, FUN_TIPO FROM TB_FUNCIONARIOS"));
    Q_PerfilAcesso->SQL.Add(QStringLiteral("WHERE FUN_TIPO = 1"));
    Q_PerfilAcesso->SQL.Add(QStringLiteral("GROUP BY FUN_CODIGO, FUN_NOME, FUN_TIPO"));
    Q_PerfilAcesso->CachedUpdates = true;
    Q_PerfilAcesso->UpdateObject = Up_PerfilAcesso;
    // New rows take FUN_CODIGO from GEN_FUNCIONARIOS with step 1; profiles and ordinary employees
    // share TB_FUNCIONARIOS and its FUN_CODIGO key.
    Q_PerfilAcesso->SetGeneratorField(QStringLiteral("FUN_CODIGO"), QStringLiteral("GEN_FUNCIONARIOS"), 1);
    {
        using dataset::FieldType;
        Q_PerfilAcesso->DefineField(QStringLiteral("FUN_CODIGO"), FieldType::Integer)->Required = true;
        Q_PerfilAcesso->DefineField(QStringLiteral("FUN_NOME"), FieldType::String, 45);
        Q_PerfilAcesso->DefineField(QStringLiteral("FUN_TIPO"), FieldType::Integer);
    }
    // Post and delete share one handler, which applies the cached change and commits; without it a
    // posted or deleted profile would stay only in the cache.
    Q_PerfilAcesso->AfterPost = [this](dataset::DataSet& ds) { Q_PerfilAcessoAfterDelete(ds); };
    Q_PerfilAcesso->AfterDelete = [this](dataset::DataSet& ds) { Q_PerfilAcessoAfterDelete(ds); };

    TB_Empresa = new dataset::TableDataset(this);
    TB_Empresa->setObjectName(QStringLiteral("TB_Empresa"));
    TB_Empresa->SetTransaction(&Trans_Clipping);
    TB_Empresa->TableName = QStringLiteral("TB_EMPRESA");
    {
        using dataset::FieldType;
        // The lengths the screens may type; the composed columns are cut to theirs.
        const std::pair<const char*, int> textos[] = {
            {"EMP_NOME", 45}, {"EMP_ENDERECO", 45}, {"EMP_BAIRRO", 20}, {"EMP_CIDADE", 25}, {"EMP_UF", 2},
            {"EMP_CNPJ", 18}, {"EMP_INSCRICAO", 15}, {"EMP_FONE", 20}, {"EMP_FAX", 20},
            {"EMP_RAZAOSOCIAL", 45}, {"EMP_EMAIL", 45}, {"EMP_WEB", 45}, {"EMP_CEP", 10},
            {"EMP_NOMECOMPLETO", 90}, {"EMP_ENDERECOCOMPLETO", 80}, {"EMP_CIDADEUF", 30},
            {"EMP_EMAILWEB", 100}};
        // EMP_CODIGO is required but no screen types it. The four composed columns carry their own
        // lengths so that TB_EmpresaBeforePost can cut its results to them.
        TB_Empresa->DefineField(QStringLiteral("EMP_CODIGO"), FieldType::Integer)->Required = true;
        for (const auto& [nome, tamanho] : textos)
            TB_Empresa->DefineField(QLatin1String(nome), FieldType::String, tamanho);
        TB_Empresa->FieldByName(QStringLiteral("EMP_NOME"))->Required = true;
        TB_Empresa->DefineField(QStringLiteral("EMP_PATHLOGO"), FieldType::Blob);
    }
    TB_Empresa->BeforePost = [this](dataset::DataSet& ds) { TB_EmpresaBeforePost(ds); };

    Q_EmpresaGravada = new dataset::Query(this);
    Q_EmpresaGravada->setObjectName(QStringLiteral("Q_EmpresaGravada"));
    Q_EmpresaGravada->SetTransaction(&Trans_Clipping);
    Q_EmpresaGravada->ReadOnly = true;
    // Read-only copy filtered by :EMP_CODIGO; a null parameter matches no row.
    Q_EmpresaGravada->SQL.Add(QStringLiteral("SELECT * FROM TB_EMPRESA WHERE EMP_CODIGO = :EMP_CODIGO"));
}

void TDMBanco::AbrirEmpresaGravada() {
    // The query is closed and its parameter cleared first, so a row without a stored key leaves
    // the parameter null and the reopened query empty.
    Q_EmpresaGravada->Close();
    dataset::Param* codigo = Q_EmpresaGravada->ParamByName(QStringLiteral("EMP_CODIGO"));
    codigo->Clear();
    // TB_Empresa is opened on demand, so the call also works while it is closed.
    if (!TB_Empresa->Active())
        TB_Empresa->Open();
    // The key is never typed, so an edit in progress still names the
    // stored row; a new row's key names none.
    if (!TB_Empresa->IsEmpty()) {
        const dataset::Field* f = TB_Empresa->FieldByName(QStringLiteral("EMP_CODIGO"));
        if (!f->IsNull())
            codigo->SetAsInteger(f->AsLargeInt());
    }
    Q_EmpresaGravada->Open();
}

void TDMBanco::Q_PerfilAcessoAfterDelete(dataset::DataSet& ds) {
    // Sends the pending cached change through Up_PerfilAcesso, then commits while keeping the
    // transaction, and the cursors of the other datasets sharing it, open.
    ds.ApplyUpdates();
    Trans_Clipping.commitRetaining();
}

void TDMBanco::TB_EmpresaBeforePost(dataset::DataSet& ds) {
    if (!ds.IsEditing())
        ds.Edit();
    auto texto = [&ds](const char* nome) { return ds.FieldByName(QLatin1String(nome))->AsString(); };
    auto gravar = [&ds](const char* nome, const QString& valor) {
        dataset::Field* f = ds.FieldByName(QLatin1String(nome));
        // A positive Size is the field's length, and the value is cut to it; a Size of 0 writes
        // the value whole. For example, EMP_CIDADE "Recife" and EMP_UF "PE" give EMP_CIDADEUF
        // "Recife - PE", 11 of its 30 characters.
        f->SetAsString(f->Size() > 0 ? valor.left(f->Size()) : valor);
    };
    const QString sep = QStringLiteral(" - ");
    gravar("EMP_NOMECOMPLETO", texto("EMP_RAZAOSOCIAL") + sep + texto("EMP_NOME"));
    // Blank parts still leave their separators: an empty EMP_BAIRRO gives "Rua A -  - CEP:
    // 50000-000".
    gravar("EMP_ENDERECOCOMPLETO",
           texto("EMP_ENDERECO") + sep + texto("EMP_BAIRRO") + QStringLiteral(" - CEP: ") + texto("EMP_CEP"));
    gravar("EMP_CIDADEUF", texto("EMP_CIDADE") + sep + texto("EMP_UF"));
    gravar("EMP_EMAILWEB", texto("EMP_EMAIL") + sep + texto("EMP_WEB"));
}

void TDMBanco::CriarDatasetsSeguranca() {
    Q_Usuarios = new dataset::Query(this);
    Q_Usuarios->setObjectName(QStringLiteral("Q_Usuarios"));
    Q_Usuarios->SetTransaction(&Trans_Clipping);
    // Yields a row only when login and password both match; FUN_CODIGO > 0 keeps rows with key 0
    // or below out of the login.
    Q_Usuarios->SQL.Add(QStringLiteral("SELECT FUN_CODIGO, FUN_LOGIN, FUN_SENHA, FUN_PERFILACESSO FROM TB_FUNCIONARIOS"));
    Q_Usuarios->SQL.Add(QStringLiteral("WHERE FUN_LOGIN = :USUARIO AND FUN_SENHA = :SENHA AND"));
    Q_Usuarios->SQL.Add(QStringLiteral("FUN_CODIGO > 0"));

    Up_Direitos = new dataset::UpdateSql(this);
    Up_Direitos->setObjectName(QStringLiteral("Up_Direitos"));
    Up_Direitos->InsertSQL.Add(QStringLiteral("insert into TB_DIREITOS"));
    Up_Direitos->InsertSQL.Add(QStringLiteral("  (DIR_ACESSO, DIR_ALTERAR, DIR_CODIGO, DIR_EXCLUIR, DIR_INCLUIR, DIR_RELATORIO, "
                                              "TEL_CODIGO, TEL_MODULO, USU_CODIGO)"));
    Up_Direitos->InsertSQL.Add(QStringLiteral("values"));
    Up_Direitos->InsertSQL.Add(QStringLiteral("  (:DIR_ACESSO, :DIR_ALTERAR, :DIR_CODIGO, :DIR_EXCLUIR, :DIR_INCLUIR, "
                                              ":DIR_RELATORIO, :TEL_CODIGO, :TEL_MODULO, :USU_CODIGO)"));
    Up_Direitos->ModifySQL.Add(QStringLiteral("update TB_DIREITOS"));
    Up_Direitos->ModifySQL.Add(QStringLiteral("set"));
    Up_Direitos->ModifySQL.Add(QStringLiteral("  DIR_ACESSO = :DIR_ACESSO, DIR_ALTERAR = :DIR_ALTERAR, DIR_CODIGO = :DIR_CODIGO, "
                                              "DIR_EXCLUIR = :DIR_EXCLUIR, DIR_INCLUIR = :DIR_INCLUIR, "
                                              "DIR_RELATORIO = :DIR_RELATORIO, TEL_CODIGO = :TEL_CODIGO, "
                                              "TEL_MODULO = :TEL_MODULO, USU_CODIGO = :USU_CODIGO"));
    Up_Direitos->ModifySQL.Add(QStringLiteral("where"));
    Up_Direitos->ModifySQL.Add(QStringLiteral("  DIR_CODIGO = :OLD_DIR_CODIGO"));
    Up_Direitos->DeleteSQL.Add(QStringLiteral("delete from TB_DIREITOS"));
    Up_Direitos->DeleteSQL.Add(QStringLiteral("where"));
    Up_Direitos->DeleteSQL.Add(QStringLiteral("  DIR_CODIGO = :OLD_DIR_CODIGO"));
    // Refresh reads by the current :DIR_CODIGO, while modify and delete use :OLD_DIR_CODIGO, the
    // key as read.
    Up_Direitos->RefreshSQL.Add(QStringLiteral("Select DIR_CODIGO, TEL_CODIGO, DIR_ACESSO, DIR_INCLUIR, DIR_ALTERAR, "
                                               "DIR_EXCLUIR, DIR_RELATORIO, USU_CODIGO, TEL_MODULO"));
    Up_Direitos->RefreshSQL.Add(QStringLiteral("from TB_DIREITOS"));
    Up_Direitos->RefreshSQL.Add(QStringLiteral("where"));
    Up_Direitos->RefreshSQL.Add(QStringLiteral("  DIR_CODIGO = :DIR_CODIGO"));

    Q_Direitos = new dataset::Query(this);
    Q_Direitos->setObjectName(QStringLiteral("Q_Direitos"));
    Q_Direitos->SetTransaction(&Trans_Clipping);
    Q_Direitos->SQL.Add(QStringLiteral("SELECT D.* "));
    // The join with TB_FUNCIONARIOS returns only rights of an existing employee, for one :MODULO
    // at a time, ordered by TEL_CODIGO.
    Q_Direitos->SQL.Add(QStringLiteral("FROM TB_DIREITOS D, TB_FUNCIONARIOS F"));
    Q_Direitos->SQL.Add(QStringLiteral("WHERE D.USU_CODIGO = :USUARIO AND"));
    Q_Direitos->SQL.Add(QStringLiteral("D.USU_CODIGO = F.FUN_CODIGO AND D.TEL_MODULO = :MODULO"));
    Q_Direitos->SQL.Add(QStringLiteral("ORDER BY D.TEL_CODIGO"));
    Q_Direitos->CachedUpdates = true;
    Q_Direitos->UpdateObject = Up_Direitos;
    // New rows in the cache get DIR_CODIGO from GEN_DIREITOS with step 1.
    Q_Direitos->SetGeneratorField(QStringLiteral("DIR_CODIGO"), QStringLiteral("GEN_DIREITOS"), 1);

    DS_Direitos = new dataset::DataSource(this);
    DS_Direitos->setObjectName(QStringLiteral("DS_Direitos"));
    DS_Direitos->SetDataSet(Q_Direitos);
}

TDMBanco::~TDMBanco() {
    // Datasets release their statements while the connection still exists.
    delete Q_Usuarios;
    delete Q_Direitos;
    delete Up_Direitos;
    delete TB_Empresa;
    delete Q_EmpresaGravada;
    delete Q_PerfilAcesso;
    delete Up_PerfilAcesso;
    try {
        // Commit, then detach. Each step swallows its errors, so a lost connection cannot make the
        // destructor throw.
        if (Trans_Clipping.isActive())
            Trans_Clipping.commit();
    } catch (...) {
    }
    try {
        DB_Clipping.detach();
    } catch (...) {
    }
}

QStringList TDMBanco::LerLinhas(const QString& arquivo) {
    QFile f(arquivo);
    // A file that cannot be opened gives an empty list, the same as an empty file.
    if (!f.open(QIODevice::ReadOnly))
        return {};
    QByteArray bytes = f.readAll();
    // A leading UTF-8 byte order mark is dropped so it does not end up in the first line.
    if (bytes.startsWith("\xEF\xBB\xBF"))
        bytes.remove(0, 3);
    QStringDecoder utf8(QStringDecoder::Utf8);
    QString texto = utf8.decode(bytes);
    // Text that is not valid UTF-8 is decoded again with fb::codec::decode, so a file saved in
    // another encoding still reads.
    if (utf8.hasError())
        texto = fb::codec::decode(bytes);
    if (texto.isEmpty())
        return {};
    // The alternation tries CR LF before CR and LF, so a CR LF ending gives one break and not an
    // empty line between.
    QStringList linhas = texto.split(QRegularExpression(QStringLiteral("\r\n|\r|\n")));
    // A final line end would leave an empty last element: "a\r\nb\r\n" splits into a, b and an
    // empty string, and that last one is removed.
    if (texto.endsWith(QLatin1Char('\n')) || texto.endsWith(QLatin1Char('\r')))
        linhas.removeLast();
    return linhas;
}

QString TDMBanco::LocalizacaoBanco(const QStringList& linhas) {
    if (linhas.isEmpty())
        return QString();
    QString s = linhas.first();
    qsizetype ini = 0, fim = s.size();
    // Every character at or below a space counts as blank, so tabs, CR and other control
    // characters go from both ends: "  server:C:/dados/clip.fdb\t" gives
    // "server:C:/dados/clip.fdb". Later lines are ignored.
    while (ini < fim && s[ini].unicode() <= u' ')
        ++ini;
    while (fim > ini && s[fim - 1].unicode() <= u' ')
        --fim;
    return s.mid(ini, fim - ini);
}

QString TDMBanco::CalcularHostServidor(const QStringList& linhas) {
    QString texto;
    // The lines are joined back with CR LF before the search, so a colon found only on a later
    // line returns the earlier lines with their line ends. "server:C:/dados/clip.fdb" gives
    // "server", "C:/dados/clip.fdb" gives "C", and no colon gives an empty string.
    for (const QString& l : linhas)
        texto += l + QStringLiteral("\r\n");
    const qsizetype p = texto.indexOf(QLatin1Char(':'));
    return p < 0 ? QString() : texto.left(p);
}

void TDMBanco::AplicarSkin() {
    const QString ini = CaminhoNaPasta(QStringLiteral("Skin.ini"));
    // Without Skin.ini the value is "Nenhum" and no skin is loaded. Otherwise key Skin of section
    // Skin names the file skins/<value>.skn under CaminhoNaPasta.
    const QString valor = QFileInfo::exists(ini) ? LerValorIni(ini, QStringLiteral("Skin"), QStringLiteral("Skin"))
                                                 : QStringLiteral("Nenhum");
    if (valor != QLatin1String("Nenhum")) {
        sd1->setSkinFile(CaminhoNaPasta(QStringLiteral("skins/") + valor + QStringLiteral(".skn")));
        sd1->activate();
    }
}

void TDMBanco::Conectar() {
    try {
        // Any std::exception raised in this block, this one for an empty name included, lands in
        // the catch below and becomes EFalhaConexao.
        if (NomeBanco.isEmpty())
            throw fb::Error(QStringLiteral("Database name is empty"));
        DB_Clipping = fb::Attachment::connect(NomeBanco, db::kUsuarioBanco, db::kSenhaBanco);
        // The schema is updated before the transaction starts, and the character-set query needs
        // that transaction, so these three steps keep this order.
        AtualizarEsquema();
        Trans_Clipping.start();
        DefinirTextoSemConjunto(ConjuntoDeCaracteres() == QLatin1String("NONE"));
    } catch (const std::exception&) {
        try {
            // The partial attachment is released before the message is shown. Only EFalhaConexao
            // leaves this method, and it carries none of the original error's text.
            DB_Clipping.detach();
        } catch (...) {
        }
        msg::Informar(QStringLiteral("Não foi possível conectar com a Base de Dados"));
        throw EFalhaConexao(QStringLiteral("Não foi possível conectar com a Base de Dados"));
    }
}

void TDMBanco::AtualizarEsquema() {
    // Only a long step (the first start on a big database) shows its progress.
    std::unique_ptr<QProgressDialog> progresso;
    QElapsedTimer relogio;
    relogio.start();
    const auto mostrar = [&](const QString& passo, qint64 feito, qint64 total) {
        // No dialog appears during the first 500 ms, so a quick update shows nothing; once
        // created, the dialog is updated on every later call.
        if (!progresso && relogio.elapsed() < 500)
            return;
        // The dialog is created only in a GUI run; without a QApplication the steps run silently.
        if (!progresso && qobject_cast<QApplication*>(QCoreApplication::instance())) {
            progresso = std::make_unique<QProgressDialog>();
            progresso->setWindowTitle(TituloAplicacao());
            progresso->setCancelButton(nullptr);
            progresso->setMinimumDuration(0);
            progresso->setWindowModality(Qt::ApplicationModal);
        }
        if (!progresso)
            return;
        progresso->setLabelText(QStringLiteral("Atualizando a Base de Dados...\n") + passo);
        // The maximum is capped at the int range and the value at the total: a call with 5 done of
        // 3 shows 3 of 3. processEvents lets the dialog repaint during the long step.
        progresso->setMaximum(int(std::min<qint64>(total, std::numeric_limits<int>::max())));
        progresso->setValue(int(std::min<qint64>(feito, total)));
        QCoreApplication::processEvents();
    };
    const QString log = CaminhoNaPasta(QStringLiteral("Atualizacao.log"));
    try {
        // The result, with the database name, goes to Atualizacao.log beside the program files
        // returned by CaminhoNaPasta.
        db::registrarAtualizacao(log, NomeBanco, db::atualizarBanco(DB_Clipping, mostrar));
    } catch (const std::exception& e) {
        // The database works as it is; the step is tried again next start.
        db::ResultadoAtualizacao falha;
        falha.omitidos << QStringLiteral("Atualização interrompida: ") + QString::fromUtf8(e.what());
        db::registrarAtualizacao(log, NomeBanco, falha);
    }
}

void TDMBanco::DataModuleCreate() {
    AplicarSkin();
    // Any open transaction is committed and the attachment dropped first, so calling this again
    // reconnects from scratch.
    if (Trans_Clipping.isActive())
        Trans_Clipping.commit();
    DB_Clipping.detach();
    const QString ini = CaminhoNaPasta(QStringLiteral("BaseClipping.ini"));
    QStringList linhas;
    // Without BaseClipping.ini NomeBanco keeps its previous value. On a first run that value is
    // empty, and Conectar turns it into EFalhaConexao.
    if (QFileInfo::exists(ini)) {
        linhas = LerLinhas(ini);
        NomeBanco = LocalizacaoBanco(linhas);
    }
    Conectar();
    // HostServidor is set only after a successful connection, from the same lines.
    HostServidor = CalcularHostServidor(linhas);
    linhas.clear();
    ModuloAtual = 0;
    // Opened last, once Trans_Clipping is running.
    TB_Empresa->Open();
}

QString TDMBanco::ConjuntoDeCaracteres() {
    fb::Statement q(Trans_Clipping, QStringLiteral("select rdb$character_set_name from rdb$database"));
    q.open();
    // The name is trimmed and upper-cased, so " win1252" gives "WIN1252"; no row or a blank name
    // is reported as "NONE".
    const QString conjunto = q.fetch() ? q.value(0).toString().trimmed().toUpper() : QString();
    q.close();
    return conjunto.isEmpty() ? QStringLiteral("NONE") : conjunto;
}

int TDMBanco::ProximoCodigo(const QString& gerador) {
    // Read in dialect 3: dialect 1 cuts the generator's 64-bit value to 32
    // bits, so a generator past 2147483647 would come back negative.
    fb::Statement q(Trans_Clipping, QStringLiteral("Select gen_id(") + gerador + QStringLiteral(", 1) from RDB$DATABASE"),
                    3);
    q.open();
    if (!q.fetch())
        throw fb::Error(QStringLiteral("Generator %1 returned no row").arg(gerador));
    const qint64 v = q.value(0).toLongLong();
    q.close();
    // gen_id(...,1) advances the generator and returns its new value. A result of 0 becomes 1, a
    // positive one is kept, and a negative one rises by 1 (-4 gives -3). A result such as
    // 2147483648 fails the range check below, with that value in the message, after the generator
    // has already advanced.
    const qint64 codigo = v > 0 ? v : v + 1;
    // Every key column is a 32-bit integer.
    if (codigo > std::numeric_limits<int>::max() || codigo < std::numeric_limits<int>::min())
        throw clip::Exception(QStringLiteral("O gerador %1 chegou a %2, além do maior código possível (%3): "
                                             "não há código para o novo registro.")
                                  .arg(gerador)
                                  .arg(v)
                                  .arg(std::numeric_limits<int>::max()));
    return int(codigo);
}

int TDMBanco::ProximoNumeroPedido() {
    fb::Statement q(Trans_Clipping, QStringLiteral("Select max(ped_numero) as numero from tb_pedido"));
    q.open();
    const QVariant v = q.fetch() ? q.value(0) : QVariant();
    q.close();
    // The maximum over all orders plus one: an empty table gives null and so 1, and a largest
    // number of 41 gives 42.
    const qint64 numero = v.isNull() ? 1 : v.toLongLong() + 1;
    if (numero > std::numeric_limits<int>::max())
        throw clip::Exception(QStringLiteral("O maior número de pedido possível (%1) já foi usado: "
                                             "não há número para o novo pedido.")
                                  .arg(std::numeric_limits<int>::max()));
    return int(numero);
}
