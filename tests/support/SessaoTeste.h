#pragma once

#include "support/TempDatabase.h"

#include "app/Inicializacao.h"
#include "app/U_DMBanco.h"
#include "common/Ambiente.h"
#include "common/Mensagens.h"
#include "common/U_Funcoes.h"
#include "screens/base/U_BaseChild.h"
#include "security/UClassSeguranca.h"

#include <QApplication>
#include <QMainWindow>
#include <QMdiArea>
#include <QPointer>
#include <QStringList>
#include <QTest>
#include <memory>

// A running session on a fresh database: DMBanco and DM created from the
// temporary executable folder, the error handler installed.
//   Telas: every message box answered by the script roteiro, the rights
//     checked against TB_DIREITOS for the user logged in (see entrar).
//   ComJanela: the application started, with a main window janela and its
//     MDI area for the launcher; the rights check is left to the test.
class SessaoTeste {
public:
    enum Tipo { Telas, ComJanela };

    explicit SessaoTeste(Tipo tipo = Telas) {
        DefinirPastaExecutavel(db.folder());
        if (tipo == ComJanela) {
            IniciarAplicacao();
            ok = CriarModulosDados();
            janela = std::make_unique<QMainWindow>();
            janela->setCentralWidget(new QMdiArea);
            PrepararJanelaPrincipal(janela.get());
            return;
        }
        roteiro = std::make_unique<msg::Roteiro>();
        ok = CriarModulosDados();
        DefinirVerificadorAcesso(
            [](int tela, const QString& campo) { return VerificarAcessoSessao(tela, campo, true); });
        InstalarTratadorErros([] { return DMBanco ? DMBanco->UsuarioAtual : 0; });
    }
    ~SessaoTeste() {
        RemoverTratadorErros();
        DefinirVerificadorAcesso({});
        if (janela) {
            DefinirJanelaPrincipal(nullptr);
            janela.reset();
        }
        LiberarModulosDados();
        roteiro.reset();
        DefinirPastaExecutavel(QString());
    }
    SessaoTeste(const SessaoTeste&) = delete;
    SessaoTeste& operator=(const SessaoTeste&) = delete;

    // An employee logged in with these rights on screen tela.
    void entrar(int usuario, int tela, int incluir, int alterar, int excluir) {
        db.exec(QStringLiteral("insert into TB_FUNCIONARIOS (FUN_CODIGO, FUN_NOME, FUN_TIPO) values (%1, 'USUARIO %1', 0)")
                    .arg(usuario));
        db.exec(QStringLiteral("insert into TB_DIREITOS (DIR_CODIGO, USU_CODIGO, TEL_MODULO, TEL_CODIGO, DIR_ACESSO, "
                               "DIR_INCLUIR, DIR_ALTERAR, DIR_EXCLUIR, DIR_RELATORIO) values "
                               "(gen_id(GEN_DIREITOS, 1), %1, 0, %2, 1, %3, %4, %5, 0)")
                    .arg(usuario)
                    .arg(tela)
                    .arg(incluir)
                    .arg(alterar)
                    .arg(excluir));
        DMBanco->UsuarioAtual = usuario;
        DMBanco->PerfilAtual = 0;
    }

    // Shows w as the active window.
    static bool mostrar(QWidget* w) {
        w->show();
        w->activateWindow();
        return QTest::qWaitForWindowExposed(w) && QTest::qWaitForWindowActive(w);
    }

    // Lets closed screens be destroyed.
    static void liberarFechadas() {
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        QCoreApplication::processEvents();
    }

    static void clicar(QWidget* tela, const char* nome) {
        auto* b = tela->findChild<QAbstractButton*>(QLatin1String(nome));
        QVERIFY2(b, nome);
        b->click();
    }

    testsupport::TempDatabase db;
    std::unique_ptr<msg::Roteiro> roteiro;      // Telas only
    std::unique_ptr<QMainWindow> janela;        // ComJanela only
    bool ok = false;
};

// The session of the entry screens, with a main window: two stations with
// their programs and two employees, user 7 logged in and allowed everything
// unless a test says otherwise.
//   stations 1 "RADIO X" (programs 10 "JORNAL Y", 11 "ESPORTE"), 2 "TV Z"
//   (program 20 "NOTICIAS Z"); employees 7 "Ana", 8 "Bruno".
struct SessaoLancamentos : SessaoTeste {
    SessaoLancamentos() : SessaoTeste(ComJanela) {
        db.exec("insert into TB_FUNCIONARIOS (FUN_CODIGO, FUN_NOME) values (7, 'Ana')");
        db.exec("insert into TB_FUNCIONARIOS (FUN_CODIGO, FUN_NOME) values (8, 'Bruno')");
        db.exec("insert into TB_EMISSORAS (EMI_CODIGO, EMI_NOME) values (1, 'RADIO X')");
        db.exec("insert into TB_EMISSORAS (EMI_CODIGO, EMI_NOME) values (2, 'TV Z')");
        db.exec("insert into TB_PROGRAMAS (PRG_CODIGO, PRG_NOME, EMI_CODIGO) values (10, 'JORNAL Y', 1)");
        db.exec("insert into TB_PROGRAMAS (PRG_CODIGO, PRG_NOME, EMI_CODIGO) values (11, 'ESPORTE', 1)");
        db.exec("insert into TB_PROGRAMAS (PRG_CODIGO, PRG_NOME, EMI_CODIGO) values (20, 'NOTICIAS Z', 2)");
        DMBanco->UsuarioAtual = 7;
        DefinirVerificadorAcesso([](int, const QString&) { return true; });
    }

    // An entry written with plain SQL.
    void lancamento(int codigo, const QString& data, const QString& hora, int emissora, int programa,
                    const QString& funcionario, const QString& assunto) {
        db.exec(QStringLiteral("insert into TB_LANCAMENTO (LAN_CODIGO, LAN_DATA, LAN_HORA, EMI_CODIGO, PRG_CODIGO, "
                               "FUN_CODIGO, LAN_ASSUNTO, LAN_TIPO, LAN_TEMPO, LAN_CODLANCAMENTO) values "
                               "(%1, '%2', '%3', %4, %5, %6, '%7', 'A', '00:01:00', 'F%1')")
                    .arg(codigo)
                    .arg(data, hora)
                    .arg(emissora)
                    .arg(programa)
                    .arg(funcionario, QString(assunto).replace("'", "''")));
    }
};

// A session with a main window in which nobody is logged in (every rights
// check passes) and each register holds one row whose text is hostile SQL
// and one plain row:
//   employees 7 (hostile) and 8 "BRASIL", sellers 1 and 2 of them;
//   clients, stations 1 and 2; programs 10 (station 1) and 20 (station 2);
//   entries 1 (hostile subject, employee 7) and 2 ("BRASIL", employee 8);
//   orders 1 (client 1, seller 1) and 2 (client 2, seller 2);
//   agenda contacts 1 (hostile) and 2 "BRASIL".
struct SessaoHostil : SessaoTeste {
    static QString hostil() { return QStringLiteral("D'ÁGUA '; DELETE FROM TB_LANCAMENTO; -- 50%_X"); }

    SessaoHostil() : SessaoTeste(ComJanela) {
        const QString h = QString(hostil()).replace('\'', "''");
        db.exec(QStringLiteral("insert into TB_FUNCIONARIOS (FUN_CODIGO, FUN_NOME, FUN_TIPO) values (7, '%1', 0)").arg(h));
        db.exec("insert into TB_FUNCIONARIOS (FUN_CODIGO, FUN_NOME, FUN_TIPO) values (8, 'BRASIL', 0)");
        db.exec("insert into TB_VENDEDORES (VEN_CODIGO, FUN_CODIGO, VEN_COMISSAO) values (1, 7, 5)");
        db.exec("insert into TB_VENDEDORES (VEN_CODIGO, FUN_CODIGO, VEN_COMISSAO) values (2, 8, 5)");
        db.exec(QStringLiteral("insert into TB_CLIENTES (CLI_CODIGO, CLI_NOME, CLI_PESSOA) values (1, '%1', 'J')").arg(h));
        db.exec("insert into TB_CLIENTES (CLI_CODIGO, CLI_NOME, CLI_PESSOA) values (2, 'BRASIL', 'J')");
        db.exec("insert into TB_PEDIDO (PED_CODIGO, PED_NUMERO, CLI_CODIGO, VEN_CODIGO) values (1, 1, 1, 1)");
        db.exec("insert into TB_PEDIDO (PED_CODIGO, PED_NUMERO, CLI_CODIGO, VEN_CODIGO) values (2, 2, 2, 2)");
        db.exec(QStringLiteral("insert into TB_AGENDA (AGE_CODIGO, AGE_NOME) values (1, '%1')").arg(h));
        db.exec("insert into TB_AGENDA (AGE_CODIGO, AGE_NOME) values (2, 'BRASIL')");
        db.exec(QStringLiteral("insert into TB_EMISSORAS (EMI_CODIGO, EMI_NOME) values (1, '%1')").arg(h));
        db.exec("insert into TB_EMISSORAS (EMI_CODIGO, EMI_NOME) values (2, 'BRASIL')");
        db.exec(QStringLiteral("insert into TB_PROGRAMAS (PRG_CODIGO, PRG_NOME, EMI_CODIGO) values (10, '%1', 1)").arg(h));
        db.exec("insert into TB_PROGRAMAS (PRG_CODIGO, PRG_NOME, EMI_CODIGO) values (20, 'BRASIL', 2)");
        db.exec(QStringLiteral("insert into TB_LANCAMENTO (LAN_CODIGO, LAN_DATA, LAN_HORA, LAN_TEMPO, EMI_CODIGO, "
                               "PRG_CODIGO, FUN_CODIGO, LAN_ASSUNTO, LAN_TIPO, LAN_CODLANCAMENTO) values "
                               "(1, '2008-03-05', '14:37:20', '00:01:00', 1, 10, 7, '%1', 'A', 'X''; DROP --')")
                    .arg(h));
        db.exec("insert into TB_LANCAMENTO (LAN_CODIGO, LAN_DATA, LAN_HORA, LAN_TEMPO, EMI_CODIGO, PRG_CODIGO, "
                "FUN_CODIGO, LAN_ASSUNTO, LAN_TIPO, LAN_CODLANCAMENTO) values "
                "(2, '2008-03-06', '09:00:00', '00:02:00', 2, 20, 8, 'BRASIL', 'A', 'F2')");
    }

    // Every table's row count and a digest of its rows' text, to show that
    // nothing was written.
    QStringList retrato() {
        static const char* const tabelas[] = {
            "TB_FUNCIONARIOS", "TB_DIREITOS", "TB_EMPRESA",   "TB_CLIENTES", "TB_EMISSORAS",
            "TB_PROGRAMAS",    "TB_LANCAMENTO", "TB_VENDEDORES", "TB_MIDIAS", "TB_FORMAPAGAMENTO",
            "TB_PRAZOS",       "TB_PEDIDO",   "TB_ITENSPEDIDO", "TB_AGENDA",  "TB_LEMBRETES"};
        QStringList r;
        for (const char* t : tabelas) r << QStringLiteral("%1=%2").arg(QLatin1String(t)).arg(db.count(QLatin1String(t)));
        for (const char* sql : {"select list(CLI_CODIGO || ':' || coalesce(CLI_NOME, '')) from TB_CLIENTES",
                                "select list(LAN_CODIGO || ':' || coalesce(LAN_ASSUNTO, '')) from TB_LANCAMENTO",
                                "select list(FUN_CODIGO || ':' || coalesce(FUN_NOME, '')) from TB_FUNCIONARIOS",
                                "select list(EMI_CODIGO || ':' || coalesce(EMI_NOME, '')) from TB_EMISSORAS",
                                "select list(PRG_CODIGO || ':' || coalesce(PRG_NOME, '')) from TB_PROGRAMAS",
                                "select list(AGE_CODIGO || ':' || coalesce(AGE_NOME, '')) from TB_AGENDA",
                                "select list(LEM_CODIGO || ':' || coalesce(LEM_DATA, '') || ' ' || coalesce(LEM_HORA, '') "
                                "|| ':' || coalesce(LEM_MENSAGEM, '')) from TB_LEMBRETES"})
            r << db.scalar(QLatin1String(sql)).toString();
        return r;
    }
};
