/*
 * Tests start-up. BaseClipping.ini is read into NomeBanco and HostServidor, a failed connection is
 * reported, Skin.ini picks the skin, and the code and order-number helpers are checked. Other
 * tests cover a full run through ExecutarAplicacao and shutdown on SIGTERM while a modal box is
 * open. Each test points the executable folder at a temporary folder, often one holding a
 * TempDatabase, then either creates the data modules or runs the whole application with
 * TFrmPrincipalProvisorio as the main window. cleanup runs after every test and releases the
 * modules, error handler, main window, folder, style sheet and locale, so tests do not affect each
 * other.
 */
#include "support/PrincipalProvisorio.h"
#include "support/TempDatabase.h"

#include "app/Inicializacao.h"
#include "app/U_DMBanco.h"
#include "app/U_Dm.h"
#include "common/Ambiente.h"
#include "common/Aplicacao.h"
#include "common/Mensagens.h"
#include "common/U_Funcoes.h"
#include "platform/data/DataSet.h"
#include "platform/data/TableDataset.h"
#include "platform/firebird/Error.h"
#include "platform/skin/SkinData.h"

#include <QFile>
#include <QMdiArea>
#include <QTest>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <QMessageBox>
#include <QThread>
#include <QTimer>

using testsupport::TempDatabase;

namespace {

// Truncate makes shorter contents replace older ones. A failed QVERIFY here returns from this
// helper only; the calling test goes on.
void escrever(const QString& arquivo, const QByteArray& conteudo) {
    QFile f(arquivo);
    QVERIFY(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
    f.write(conteudo);
}

// The text expected whenever the database cannot be reached.
const QString kMensagemConexao = QStringLiteral("Não foi possível conectar com a Base de Dados");

} // namespace

class TstInicializacao : public QObject {
    Q_OBJECT
private slots:
    void cleanup();
    void inicioNoBancoEmbutido();
    void arquivoDeLocalizacao_data();
    void arquivoDeLocalizacao();
    void localizacaoEHost_data();
    void localizacaoEHost();
    void falhaDeConexao_data();
    void falhaDeConexao();
    void erroNaCriacaoSoMostra();
    void skinIni_data();
    void skinIni();
    void proximoCodigo_data();
    void proximoCodigo();
    void proximoCodigoGeradorInexistente();
    void proximoNumeroPedido();
    void execucaoCompleta();
    void sinalDeTerminoEncerraEmOrdem_data();
    void sinalDeTerminoEncerraEmOrdem();
    void sinalDeTerminoNaFalhaDeConexao_data();
    void sinalDeTerminoNaFalhaDeConexao();
};

void TstInicializacao::cleanup() {
    // A run ended by a signal before its event loop leaves every later loop
    // ending at once; one pass of the application's loop clears that.
    QTimer::singleShot(0, [] { QCoreApplication::exit(0); });
    QCoreApplication::exec();
    // Undoes what each test may have set, in every case, even after a failed test.
    LiberarModulosDados();
    RemoverTratadorErros();
    DefinirJanelaPrincipal(nullptr);
    DefinirPastaExecutavel(QString());
    qApp->setStyleSheet(QString());
    QLocale::setDefault(QLocale::c());
}

// IniciarAplicacao runs before the modules are created. No main window exists, so the error
// handler and pt_BR formats are not yet in place.
void TstInicializacao::inicioNoBancoEmbutido() {
    TempDatabase db;
    DefinirPastaExecutavel(db.folder());
    msg::Roteiro roteiro;
    QLocale::setDefault(QLocale::c());
    IniciarAplicacao();
    QCOMPARE(TituloAplicacao(), QStringLiteral("Zbvlo Clipping"));
    QVERIFY(CriarModulosDados());
    QVERIFY(DMBanco && DM);
    QVERIFY(roteiro.mensagens().isEmpty());
    QVERIFY(DMBanco->DB_Clipping.isConnected());
    QVERIFY(DMBanco->Trans_Clipping.isActive());
    QCOMPARE(DMBanco->NomeBanco, db.path());
    QCOMPARE(DMBanco->HostServidor, QString());
    QCOMPARE(DMBanco->ModuloAtual, 0);
    QCOMPARE(DMBanco->UsuarioAtual, 0);
    QCOMPARE(DMBanco->PerfilAtual, 0);
    QCOMPARE(DMBanco->PedidoAtual, 0);
    // The test writes no Skin.ini, and the skin stays inactive.
    QVERIFY(!DMBanco->sd1->active());
    QVERIFY(DMBanco->TB_Empresa->Active());
    // Data sets default to the module's transaction.
    QCOMPARE(dataset::DefaultTransaction(), &DMBanco->Trans_Clipping);
    // The handler and the formats come with the main window, not before.
    QVERIFY(!TratadorErrosInstalado());
    QCOMPARE(QLocale().name(), QStringLiteral("C"));
}

void TstInicializacao::arquivoDeLocalizacao_data() {
    QTest::addColumn<QByteArray>("antes");
    QTest::addColumn<QByteArray>("depois");
    QTest::addColumn<QString>("host");  // %1 stands for the database path
    // The host is the file's text up to the first colon, with line ends rewritten to CRLF and
    // leading blanks kept. For example, "\nlinha dois\nhost:x\n" after the path gives "%1\r\nlinha
    // dois\r\nhost". NomeBanco is the trimmed first line.
    QTest::newRow("só o caminho") << QByteArray() << QByteArray("\r\n") << "";
    QTest::newRow("sem fim de linha") << QByteArray() << QByteArray() << "";
    QTest::newRow("brancos em volta") << QByteArray("  \t") << QByteArray("   \r\nservidor:3050\r\n")
                                      << "  \t%1   \r\nservidor";
    QTest::newRow("várias linhas, lf") << QByteArray() << QByteArray("\nlinha dois\nhost:x\n")
                                       << "%1\r\nlinha dois\r\nhost";
}

void TstInicializacao::arquivoDeLocalizacao() {
    QFETCH(QByteArray, antes);
    QFETCH(QByteArray, depois);
    QFETCH(QString, host);
    TempDatabase db;
    DefinirPastaExecutavel(db.folder());
    escrever(db.folder() + "/BaseClipping.ini", antes + QFile::encodeName(db.path()) + depois);
    msg::Roteiro roteiro;
    QVERIFY(CriarModulosDados());
    QVERIFY(roteiro.mensagens().isEmpty());
    QCOMPARE(DMBanco->NomeBanco, db.path());
    QCOMPARE(DMBanco->HostServidor, QString(host).replace(QStringLiteral("%1"), db.path()));
}

void TstInicializacao::localizacaoEHost_data() {
    QTest::addColumn<QString>("texto");
    QTest::addColumn<QString>("nome");
    QTest::addColumn<QString>("host");
    QTest::newRow("host:caminho") << "servidor:/dados/Clippingdb.fdb\r\n"
                                  << "servidor:/dados/Clippingdb.fdb" << "servidor";
    QTest::newRow("endereço") << "192.168.0.10:C:\\Vexil\\Clippingdb.fdb" << "192.168.0.10:C:\\Vexil\\Clippingdb.fdb"
                              << "192.168.0.10";
    QTest::newRow("letra de unidade") << "C:\\Vexildb\\Clippingdb.fdb" << "C:\\Vexildb\\Clippingdb.fdb" << "C";
    QTest::newRow("brancos em volta") << "  servidor:/x.fdb \x01\r\n" << "servidor:/x.fdb" << "  servidor";
    QTest::newRow("dois-pontos na segunda linha") << "/dados/x.fdb\r\nservidor:y" << "/dados/x.fdb"
                                                  << "/dados/x.fdb\r\nservidor";
    QTest::newRow("sem dois-pontos") << "/dados/x.fdb\r\noutra\r\n" << "/dados/x.fdb" << "";
    QTest::newRow("primeira linha vazia") << "\r\nservidor:/x.fdb" << "" << "\r\nservidor";
    QTest::newRow("vazio") << "" << "" << "";
}

// LocalizacaoBanco gives the first line trimmed, including the control character in "brancos em
// volta". CalcularHostServidor joins the lines with CRLF and cuts at the first colon, or gives
// empty when there is no colon. For example, "/dados/x.fdb\r\nservidor:y" gives
// "/dados/x.fdb\r\nservidor". An empty file gives both empty.
void TstInicializacao::localizacaoEHost() {
    QFETCH(QString, texto);
    QFETCH(QString, nome);
    QFETCH(QString, host);
    QTemporaryDir dir;
    const QString arquivo = dir.filePath("BaseClipping.ini");
    escrever(arquivo, texto.toUtf8());
    const QStringList linhas = TDMBanco::LerLinhas(arquivo);
    QCOMPARE(TDMBanco::LocalizacaoBanco(linhas), nome);
    QCOMPARE(TDMBanco::CalcularHostServidor(linhas), host);
}

void TstInicializacao::falhaDeConexao_data() {
    QTest::addColumn<bool>("existe");
    QTest::addColumn<QByteArray>("conteudo");
    // Rows are no file, an empty file, blanks only, a path that does not exist and a server that
    // refuses.
    QTest::newRow("sem arquivo") << false << QByteArray();
    QTest::newRow("arquivo vazio") << true << QByteArray();
    QTest::newRow("só brancos") << true << QByteArray("   \r\n");
    QTest::newRow("caminho errado") << true << QByteArray("/nao/existe/Clippingdb.fdb\r\n");
    QTest::newRow("servidor recusa") << true << QByteArray("127.0.0.1/1:/nao/existe/Clippingdb.fdb\r\n");
}

// The run returns 1 without calling the window factory. It leaves no top-level widget and no
// modules, shows one message with no icon, installs no handler and writes no Erros.log.
void TstInicializacao::falhaDeConexao() {
    QFETCH(bool, existe);
    QFETCH(QByteArray, conteudo);
    QTemporaryDir dir;
    DefinirPastaExecutavel(dir.path());
    if (existe)
        escrever(dir.filePath("BaseClipping.ini"), conteudo);
    msg::Roteiro roteiro;
    bool criouJanela = false;
    const int r = ExecutarAplicacao([&] {
        criouJanela = true;
        return new TFrmPrincipalProvisorio;
    });
    QCOMPARE(r, 1);
    QVERIFY(!criouJanela);
    QVERIFY(QApplication::topLevelWidgets().isEmpty());
    QVERIFY(!DMBanco && !DM);
    QCOMPARE(roteiro.mensagens().size(), 1);
    const msg::Mensagem& m = roteiro.ultima();
    QCOMPARE(m.texto, kMensagemConexao);
    QCOMPARE(m.titulo, QStringLiteral("Zbvlo Clipping"));
    QCOMPARE(m.icone, msg::Icone::Nenhum);
    QVERIFY(!TratadorErrosInstalado());
    QVERIFY(!QFile::exists(dir.filePath("Erros.log")));
}

void TstInicializacao::erroNaCriacaoSoMostra() {
    TempDatabase db;
    // With TB_EMPRESA gone, connecting works but creating the modules fails on that table.
    db.exec("drop table TB_EMPRESA");
    DefinirPastaExecutavel(db.folder());
    msg::Roteiro roteiro;
    // Not a connection failure: shown as it is, not logged, start-up goes on.
    QVERIFY(CriarModulosDados());
    QVERIFY(DMBanco && DM);
    QCOMPARE(roteiro.mensagens().size(), 1);
    QCOMPARE(roteiro.ultima().icone, msg::Icone::Erro);
    // The message names the missing table and ends with a period.
    QVERIFY2(roteiro.ultima().texto.contains("TB_EMPRESA"), qPrintable(roteiro.ultima().texto));
    QVERIFY(roteiro.ultima().texto.endsWith('.'));
    QVERIFY(!QFile::exists(db.folder() + "/Erros.log"));
    QVERIFY(DMBanco->DB_Clipping.isConnected());
}

// Only the exact value "Nenhum" turns the skin off. A missing key or an empty value still
// activates it with "skins/.skn", and "nenhum" in lower case is taken as a name. The style sheet
// is applied only when the .skn file is found. The "outra caixa" row expects Escuro.skn's sheet
// for "escuro", so the lookup ignores case, while skinFile keeps the spelling from Skin.ini.
void TstInicializacao::skinIni_data() {
    QTest::addColumn<bool>("existe");
    QTest::addColumn<QByteArray>("conteudo");
    QTest::addColumn<bool>("ativo");
    QTest::addColumn<QString>("arquivo");  // relative to the executable folder
    QTest::addColumn<bool>("comFolha");
    QTest::newRow("sem Skin.ini") << false << QByteArray() << false << "" << false;
    QTest::newRow("Nenhum") << true << QByteArray("[Skin]\r\nSkin=Nenhum\r\n") << false << "" << false;
    QTest::newRow("valor vazio") << true << QByteArray("[Skin]\r\nSkin=\r\n") << true << "skins/.skn" << false;
    QTest::newRow("sem chave") << true << QByteArray("[Skin]\r\n") << true << "skins/.skn" << false;
    QTest::newRow("nenhum minúsculo") << true << QByteArray("[Skin]\r\nSkin=nenhum\r\n") << true
                                      << "skins/nenhum.skn" << false;
    QTest::newRow("skin existente") << true << QByteArray("[Skin]\r\nSkin=Escuro\r\n") << true
                                    << "skins/Escuro.skn" << true;
    QTest::newRow("outra caixa") << true << QByteArray("[Skin]\r\nSkin=escuro\r\n") << true << "skins/escuro.skn"
                                 << true;
    QTest::newRow("arquivo ausente") << true << QByteArray("[Skin]\r\nSkin=Sumiu\r\n") << true << "skins/Sumiu.skn"
                                     << false;
}

void TstInicializacao::skinIni() {
    QFETCH(bool, existe);
    QFETCH(QByteArray, conteudo);
    QFETCH(bool, ativo);
    QFETCH(QString, arquivo);
    QFETCH(bool, comFolha);
    TempDatabase db;
    DefinirPastaExecutavel(db.folder());
    const QByteArray folha = "QWidget { background: #202020; color: #f0f0f0; }";
    escrever(db.folder() + "/skins/Escuro.skn", folha);
    // Removed first, in case the fixture's folder already holds one.
    QFile::remove(db.folder() + "/Skin.ini");
    if (existe)
        escrever(db.folder() + "/Skin.ini", conteudo);
    msg::Roteiro roteiro;
    QVERIFY(CriarModulosDados());
    QVERIFY(roteiro.mensagens().isEmpty());
    QCOMPARE(DMBanco->sd1->active(), ativo);
    if (ativo)
        QCOMPARE(DMBanco->sd1->skinFile(), db.folder() + "/" + arquivo);
    QCOMPARE(qApp->styleSheet(), comFolha ? QString::fromLatin1(folha) : QString());
}

// From 0 the call returns 1 and leaves the generator at 1, and from 41 it returns 42. From -1 it
// returns 1 but the generator ends at 0, so the value returned is not always the generator's new
// value.
void TstInicializacao::proximoCodigo_data() {
    QTest::addColumn<int>("valor");
    QTest::addColumn<int>("esperado");
    QTest::addColumn<int>("depois");
    QTest::newRow("em 0") << 0 << 1 << 1;
    QTest::newRow("em -1") << -1 << 1 << 0;
    QTest::newRow("em 41") << 41 << 42 << 42;
}

void TstInicializacao::proximoCodigo() {
    QFETCH(int, valor);
    QFETCH(int, esperado);
    QFETCH(int, depois);
    TempDatabase db;
    db.exec(QStringLiteral("SET GENERATOR GEN_PEDIDO TO %1").arg(valor));
    DefinirPastaExecutavel(db.folder());
    QVERIFY(CriarModulosDados());
    QCOMPARE(DMBanco->ProximoCodigo(QStringLiteral("GEN_PEDIDO")), esperado);
    QCOMPARE(db.scalar("select gen_id(GEN_PEDIDO, 0) from RDB$DATABASE").toInt(), depois);
}

void TstInicializacao::proximoCodigoGeradorInexistente() {
    TempDatabase db;
    DefinirPastaExecutavel(db.folder());
    QVERIFY(CriarModulosDados());
    // An unknown generator raises fb::Error. The next call on a valid generator still returns 1,
    // so the failure did not spoil the connection.
    QVERIFY_THROWS_EXCEPTION(fb::Error, DMBanco->ProximoCodigo(QStringLiteral("GEN_NAO_EXISTE")));
    // The connection stays usable.
    QCOMPARE(DMBanco->ProximoCodigo(QStringLiteral("GEN_EMPRESA")), 1);
}

// 1 on an empty table, then one more than the highest PED_NUMERO. Numbers 41 and 7 give 42.
void TstInicializacao::proximoNumeroPedido() {
    TempDatabase db;
    DefinirPastaExecutavel(db.folder());
    QVERIFY(CriarModulosDados());
    QCOMPARE(DMBanco->ProximoNumeroPedido(), 1);
    db.exec("insert into TB_PEDIDO (PED_CODIGO, PED_NUMERO) values (1, 41)");
    db.exec("insert into TB_PEDIDO (PED_CODIGO, PED_NUMERO) values (2, 7)");
    QCOMPARE(DMBanco->ProximoNumeroPedido(), 42);
}

void TstInicializacao::execucaoCompleta() {
    TempDatabase db;
    DefinirPastaExecutavel(db.folder());
    msg::Roteiro roteiro;
    QLocale::setDefault(QLocale::c());
    QString titulo, localidade;
    bool tratador = false, maximizada = false, registrada = false;
    // The single-shot runs once the event loop has started. It records what start-up set up and
    // then closes the window, which ends the run with 0.
    const int r = ExecutarAplicacao([&] {
        auto* j = new TFrmPrincipalProvisorio;
        QTimer::singleShot(0, j, [&, j] {
            titulo = j->windowTitle();
            localidade = QLocale().name();
            tratador = TratadorErrosInstalado();
            maximizada = j->isMaximized();
            registrada = JanelaPrincipal() == j && AreaMdi() == j->MDIArea;
            j->close();
        });
        return j;
    });
    QCOMPARE(r, 0);
    QVERIFY(roteiro.mensagens().isEmpty());
    QCOMPARE(titulo, QStringLiteral("Zbvlo Clipping"));
    // The main window brings the pt_BR locale: a comma decimal point and dd/MM/yyyy short dates.
    QCOMPARE(localidade, QStringLiteral("pt_BR"));
    QCOMPARE(QLocale().decimalPoint(), QStringLiteral(","));
    QCOMPARE(QLocale().toString(QDate(2008, 3, 5), QLocale::ShortFormat), QStringLiteral("05/03/2008"));
    QVERIFY(tratador);
    QVERIFY(maximizada);
    QVERIFY(registrada);
    // Everything is released when the run ends.
    QVERIFY(!DMBanco && !DM && !JanelaPrincipal());
}

void TstInicializacao::sinalDeTerminoEncerraEmOrdem_data() {
    QTest::addColumn<bool>("antigo");
    QTest::addColumn<bool>("saidaAntesDaCaixa");
    QTest::newRow("caixa aberta") << false << false;
    // The same case on the database built from the older model.
    QTest::newRow("caixa aberta, banco antigo") << true << false;
    // The exit already handled by the loop running when the box opens.
    QTest::newRow("caixa aberta depois") << false << true;
}

// A termination signal while a modal box is open: every loop is left, the
// run returns 0, everything is released and the connection detached; the
// engine stays up for whatever comes next.
void TstInicializacao::sinalDeTerminoEncerraEmOrdem() {
    QFETCH(bool, antigo);
    QFETCH(bool, saidaAntesDaCaixa);
    TempDatabase db(antigo ? TempDatabase::Modelo::Antigo : TempDatabase::Modelo::Atual);
    DefinirPastaExecutavel(db.folder());
    bool caixaAberta = false;
    const int r = ExecutarAplicacao([&] {
        auto* j = new TFrmPrincipalProvisorio;
        QTimer::singleShot(0, j, [&] {
            // SIGTERM is raised first, and the test spins until EncerradoPorSinal reports it.
            // Posted events are then delivered, so the exit is already handled before
            // msg::Informar opens its box.
            if (saidaAntesDaCaixa) {
                ::raise(SIGTERM);
                while (!EncerradoPorSinal())
                    QThread::yieldCurrentThread();
                QCoreApplication::sendPostedEvents();
            } else {
                // Queued to run inside the box's own loop, where it records that a modal widget is
                // active before raising the signal.
                QTimer::singleShot(0, [&] {
                    caixaAberta = QApplication::activeModalWidget() != nullptr;
                    ::raise(SIGTERM);
                });
            }
            msg::Informar(QStringLiteral("aberta"));  // a real box, left by the signal
        });
        return j;
    });
    QCOMPARE(r, 0);
    QVERIFY(caixaAberta || saidaAntesDaCaixa);
    QVERIFY(EncerradoPorSinal());
    QVERIFY(!DMBanco && !DM && !JanelaPrincipal());
    // Only the fixture's own connection is left.
    QCOMPARE(db.scalar("select count(*) from MON$ATTACHMENTS where MON$SYSTEM_FLAG = 0").toInt(), 1);
    fb::Attachment outra = db.connectAgain();
    QVERIFY(outra.isConnected());
}

void TstInicializacao::sinalDeTerminoNaFalhaDeConexao_data() {
    QTest::addColumn<QByteArray>("conteudo");  // of BaseClipping.ini; empty: no file
    QTest::newRow("sem arquivo") << QByteArray();
    QTest::newRow("caminho errado") << QByteArray("/nao/existe/Clippingdb.fdb\r\n");
}

// The connection message ends like any other box on a termination signal,
// with the exit code of a run ended by it; nothing is left created.
void TstInicializacao::sinalDeTerminoNaFalhaDeConexao() {
    QFETCH(QByteArray, conteudo);
    QTemporaryDir dir;
    DefinirPastaExecutavel(dir.path());
    if (!conteudo.isEmpty())
        escrever(dir.filePath("BaseClipping.ini"), conteudo);
    // Signalled from inside the box's own loop, whichever loops run first.
    QString texto;
    // Reschedules itself on every loop pass until a QMessageBox is the active modal widget, then
    // records its text and raises SIGTERM. It captures itself by reference so that it can requeue
    // itself.
    std::function<void()> quandoAberta = [&] {
        auto* caixa = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
        if (!caixa) {
            QTimer::singleShot(0, quandoAberta);
            return;
        }
        texto = caixa->text();
        ::raise(SIGTERM);
    };
    QTimer::singleShot(0, quandoAberta);
    bool criouJanela = false;
    const int r = ExecutarAplicacao([&] {
        criouJanela = true;
        return new TFrmPrincipalProvisorio;
    });
    QCOMPARE(texto, kMensagemConexao);
    // 0, unlike the 1 returned when the same failure ends without a signal.
    QCOMPARE(r, 0);
    QVERIFY(EncerradoPorSinal());
    QVERIFY(!criouJanela);
    QVERIFY(!DMBanco && !DM);
}

// The test library's own crash handler would take the termination signal.
int main(int argc, char** argv) {
    Aplicacao app(argc, argv);
    QStringList args = app.arguments();
    // Appended so that SIGTERM reaches the application's own handling.
    args << QStringLiteral("-nocrashhandler");
    TstInicializacao t;
    return QTest::qExec(&t, args);
}

#include "tst_inicializacao.moc"
