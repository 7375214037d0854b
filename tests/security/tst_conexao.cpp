/*
 * Tests the login dialog TFrmConexao. Each test builds a SessaoTeste, fills its employee rows, and
 * then types into the dialog's fields or presses its buttons and keys. It then checks the user and
 * profile left in DMBanco, the messages recorded by a msg::Roteiro, and how many times the rights
 * callback given to the dialog ran. init makes Encerrar a no-op before every test; tests that
 * count calls install their own. aoAbrirLogin drives the modal dialog that ExecutarLogin opens
 * from a timer that polls inside the dialog's own loop.
 */
#include "SessaoTeste.h"

#include "platform/data/Query.h"
#include "security/U_Conexao.h"

#include <QApplication>
#include <QFrame>
#include <QLabel>
#include <QLineEdit>
#include <QTest>
#include <QTimer>
#include <QToolButton>
#include <stdexcept>

namespace {

// The one message expected after any refused login.
const QString kNegado = QStringLiteral("Acesso não permitido a este usuário. Tente novamente.");

// The fifth argument is the profile read back on login: 9 for row 6 and 0 for row 8. Rows without
// it read back as profile 0.
void preencher(SessaoTeste& s) {
    s.funcionario(5, "ana", "senha1");
    s.funcionario(6, "zbvlo", "QUARTZIL", 0, 9);
    s.funcionario(9, "perfil", "perfil", 1);
    // Codes 0 and -3 never enter, whatever the password.
    s.funcionario(0, "zero", "zero");
    s.funcionario(-3, "neg", "neg");
    // A leading blank in the user and a trailing blank in the password; both must be typed.
    s.funcionario(7, " bob", "pw ");
    s.funcionario(8, "caio", "c", 0, 0);
}

// Runs f once on the next modal login dialog, from inside its loop, while
// the returned watcher lives.
std::unique_ptr<QTimer> aoAbrirLogin(std::function<void(TFrmConexao&)> f) {
    // Polls every 20 ms, because the dialog only appears once the caller's modal loop is running.
    auto t = std::make_unique<QTimer>();
    t->setInterval(20);
    QTimer* p = t.get();
    QObject::connect(p, &QTimer::timeout, [p, f] {
        if (auto* d = qobject_cast<TFrmConexao*>(QApplication::activeModalWidget())) {
            // Stops before calling f, so f runs only once even if it opens another loop.
            p->stop();
            f(*d);
        }
    });
    t->start();
    // The caller holds the watcher. Dropping it deletes the timer and ends the polling.
    return t;
}

} // namespace

class TstConexao : public QObject {
    Q_OBJECT
private slots:
    void init();
    void tentativas_data();
    void tentativas();
    void falhaAoAplicarDireitos();
    void teclas_data();
    void teclas();
    void fechar();
    void semFuncionariosNaoPergunta_data();
    void semFuncionariosNaoPergunta();
    void loginPeloPassoDeLogin();
    void imagem();
};

// Runs before every test, so a counter that one test installs never reaches the next.
void TstConexao::init() { TFrmConexao::Encerrar = [] {}; }

void TstConexao::tentativas_data() {
    QTest::addColumn<QString>("usuario");
    QTest::addColumn<QString>("senha");
    QTest::addColumn<bool>("entra");
    QTest::addColumn<int>("codigo");
    QTest::addColumn<int>("perfil");
    QTest::addColumn<bool>("aplicou");
    // A codigo and perfil of -1 mean the values the test set before the click were left unchanged.
    // aplicou tells whether the rights callback ran.
    QTest::newRow("manutenção") << "ZBVLO" << "QUARTZIL" << true << 0 << 0 << false;
    QTest::newRow("zbvlo minúsculo vai ao banco") << "zbvlo" << "QUARTZIL" << true << 6 << 9 << true;
    QTest::newRow("manutenção com senha errada") << "ZBVLO" << "quartzil" << false << -1 << -1 << false;
    QTest::newRow("manutenção com branco") << "ZBVLO " << "QUARTZIL" << false << -1 << -1 << false;
    QTest::newRow("perfil nulo") << "ana" << "senha1" << true << 5 << 0 << true;
    QTest::newRow("perfil 0") << "caio" << "c" << true << 8 << 0 << true;
    QTest::newRow("senha errada") << "ana" << "senha2" << false << -1 << -1 << false;
    QTest::newRow("maiúsculas contam") << "ANA" << "senha1" << false << -1 << -1 << false;
    QTest::newRow("código 0 nunca entra") << "zero" << "zero" << false << -1 << -1 << false;
    QTest::newRow("código negativo nunca entra") << "neg" << "neg" << false << -1 << -1 << false;
    QTest::newRow("brancos fazem parte") << " bob" << "pw " << true << 7 << 0 << true;
    QTest::newRow("sem os brancos") << "bob" << "pw" << false << -1 << -1 << false;
    QTest::newRow("perfil não é usuário") << "perfil" << "perfil" << true << 9 << 0 << true;
    // Quotes in user and password find no row and are refused like any wrong password.
    QTest::newRow("aspas no nome") << "a' OR '1'='1" << "x' OR '1'='1" << false << -1 << -1 << false;
    QTest::newRow("fora do conjunto") << QString::fromUtf8("ana\u4e2d") << "senha1" << false << -1 << -1 << false;
    // Scrambled into a byte Windows-1252 leaves unassigned: a wrong password,
    // not a character-set error.
    QTest::newRow("senha embaralhada em 0x8D") << "ana" << QString::fromUtf8("senha\u2018") << false << -1 << -1 << false;
    QTest::newRow("senha embaralhada em 0x90") << "ana" << QString::fromUtf8("\u017d") << false << -1 << -1 << false;
}

void TstConexao::tentativas() {
    QFETCH(QString, usuario);
    QFETCH(QString, senha);
    QFETCH(bool, entra);
    QFETCH(int, codigo);
    QFETCH(int, perfil);
    QFETCH(bool, aplicou);
    SessaoTeste s;
    QVERIFY(s.ok);
    preencher(s);
    // Starting from -1 shows whether a refused login left the values untouched.
    DMBanco->UsuarioAtual = -1;
    DMBanco->PerfilAtual = -1;
    int aplicacoes = 0;
    msg::Roteiro roteiro;
    TFrmConexao dlg(nullptr, [&] { ++aplicacoes; });
    dlg.show();
    dlg.EdUsuario->setText(usuario);
    dlg.EdSenha->setText(senha);
    dlg.SBOk->click();
    // A login that enters hides the dialog; a refused one leaves it open.
    QCOMPARE(dlg.isVisible(), !entra);
    QCOMPARE(DMBanco->UsuarioAtual, codigo);
    QCOMPARE(DMBanco->PerfilAtual, perfil);
    QCOMPARE(aplicacoes, aplicou ? 1 : 0);
    if (entra) {
        QVERIFY(roteiro.mensagens().isEmpty());
        // The login query stays on the user's row after a database login.
        QCOMPARE(DMBanco->Q_Usuarios->Active(), codigo != 0 || usuario != "ZBVLO");
    } else {
        QCOMPARE(roteiro.textos(), QStringList{kNegado});
        // The boxes keep at most 15 and 10 characters. "x' OR '1'='1" has 12 characters and is
        // kept as "x' OR '1'=".
        QCOMPARE(dlg.EdUsuario->text(), usuario.left(15));
        QCOMPARE(dlg.EdSenha->text(), senha.left(10));
    }
}

void TstConexao::falhaAoAplicarDireitos() {
    SessaoTeste s;
    QVERIFY(s.ok);
    preencher(s);
    msg::Roteiro roteiro;
    bool falhar = true;
    // The callback throws until falhar is cleared, so the first check fails after the user is
    // already set.
    TFrmConexao dlg(nullptr, [&] {
        if (falhar)
            throw std::runtime_error("sem direitos");
    });
    dlg.show();
    dlg.EdUsuario->setText("ana");
    dlg.EdSenha->setText("senha1");
    dlg.SBOk->click();
    QVERIFY(dlg.isVisible());
    QCOMPARE(roteiro.textos(), QStringList{QStringLiteral("É necessário definir direitos para este usuário!")});
    QCOMPARE(DMBanco->UsuarioAtual, 5);  // set before the rights, kept
    // A close request of any kind runs the check again.
    falhar = false;
    // Closing runs the check again; with the rights now applied, the dialog hides.
    dlg.close();
    QVERIFY(!dlg.isVisible());
}

void TstConexao::teclas_data() {
    QTest::addColumn<int>("enter");
    QTest::addColumn<Qt::KeyboardModifiers>("modificador");
    QTest::newRow("Enter") << int(Qt::Key_Return) << Qt::KeyboardModifiers(Qt::NoModifier);
    QTest::newRow("Enter do teclado numérico") << int(Qt::Key_Enter) << Qt::KeyboardModifiers(Qt::KeypadModifier);
}

void TstConexao::teclas() {
    QFETCH(int, enter);
    QFETCH(Qt::KeyboardModifiers, modificador);
    SessaoTeste s;
    QVERIFY(s.ok);
    preencher(s);
    msg::Roteiro roteiro;
    TFrmConexao dlg;
    dlg.show();
    // The window must be active before the typed keys reach its focused box.
    QApplication::setActiveWindow(&dlg);
    QVERIFY(QTest::qWaitForWindowActive(&dlg));
    dlg.EdUsuario->setFocus();
    QTest::keyClicks(dlg.EdUsuario, "ana");
    QTest::keyClick(dlg.EdUsuario, Qt::Key(enter), modificador);
    // Enter in the user box only moves the focus on and keeps the text.
    QCOMPARE(QApplication::focusWidget(), dlg.EdSenha);
    QCOMPARE(dlg.EdUsuario->text(), QStringLiteral("ana"));
    QTest::keyClicks(dlg.EdSenha, "senha2");
    // Six typed characters show as six asterisks.
    QCOMPARE(dlg.EdSenha->displayText(), QStringLiteral("******"));
    // Esc in the password box does nothing.
    QTest::keyClick(dlg.EdSenha, Qt::Key_Escape);
    QVERIFY(dlg.isVisible());
    QVERIFY(roteiro.mensagens().isEmpty());
    // Enter in the password box presses OK: the check runs.
    QTest::keyClick(dlg.EdSenha, Qt::Key(enter), modificador);
    QVERIFY(dlg.isVisible());
    QCOMPARE(roteiro.textos(), QStringList{kNegado});
    QCOMPARE(dlg.EdSenha->text(), QStringLiteral("senha2"));
    // Esc in the user box runs the check too.
    dlg.EdSenha->setText("senha1");
    QTest::keyClick(dlg.EdUsuario, Qt::Key_Escape);
    QVERIFY(!dlg.isVisible());
    QCOMPARE(DMBanco->UsuarioAtual, 5);
    // Only the refusal from the wrong password was recorded; the login by Esc added none.
    QCOMPARE(roteiro.mensagens().size(), 1);
}

void TstConexao::fechar() {
    SessaoTeste s;
    QVERIFY(s.ok);
    preencher(s);
    int encerrou = 0;
    TFrmConexao::Encerrar = [&] { ++encerrou; };
    msg::Roteiro roteiro;
    DMBanco->UsuarioAtual = -1;
    TFrmConexao dlg;
    dlg.show();
    dlg.EdUsuario->setText("ana");
    // Fechar skips the check: no user is set, no message is shown, and Encerrar runs once.
    dlg.SBFechar->click();
    QVERIFY(!dlg.isVisible());
    QVERIFY(dlg.Fechado());
    QCOMPARE(encerrou, 1);
    QCOMPARE(DMBanco->UsuarioAtual, -1);
    QVERIFY(roteiro.mensagens().isEmpty());
    QCOMPARE(dlg.SBFechar->text(), QStringLiteral("&Fechar"));
    QCOMPARE(dlg.SBOk->text(), QStringLiteral("OK"));
    QVERIFY(dlg.SBOk->font().bold());
}

void TstConexao::semFuncionariosNaoPergunta_data() {
    QTest::addColumn<bool>("perfis");
    QTest::newRow("tabela vazia") << false;
    QTest::newRow("só perfis") << true;
}

// With no employee rows, or only rows of type 1, ExecutarLogin enters at once as user 0 with
// profile 0 and does not run the rights callback.
void TstConexao::semFuncionariosNaoPergunta() {
    QFETCH(bool, perfis);
    SessaoTeste s;
    QVERIFY(s.ok);
    if (perfis) {
        s.funcionario(9, "perfil", "perfil", 1);
        s.funcionario(10, "outro", "outro", 1);
    }
    DMBanco->UsuarioAtual = -1;
    DMBanco->PerfilAtual = -1;
    bool dialogo = false;
    // If a dialog did appear, the watcher notes it and presses Fechar, so the test fails instead
    // of waiting forever.
    auto vigia = aoAbrirLogin([&](TFrmConexao& d) {
        dialogo = true;
        d.SBFechar->click();
    });
    int aplicacoes = 0;
    QVERIFY(TFrmConexao::ExecutarLogin(nullptr, [&] { ++aplicacoes; }));
    QVERIFY(!dialogo);
    QCOMPARE(DMBanco->UsuarioAtual, 0);
    QCOMPARE(DMBanco->PerfilAtual, 0);
    QCOMPARE(aplicacoes, 0);
}

void TstConexao::loginPeloPassoDeLogin() {
    SessaoTeste s;
    QVERIFY(s.ok);
    preencher(s);
    msg::Roteiro roteiro;
    // Logs in with the lower-case account, which the database answers as row 6 with profile 9.
    auto vigia = aoAbrirLogin([](TFrmConexao& d) {
        d.EdUsuario->setText("zbvlo");
        d.EdSenha->setText("QUARTZIL");
        d.SBOk->click();
    });
    int aplicacoes = 0;
    QVERIFY(TFrmConexao::ExecutarLogin(nullptr, [&] { ++aplicacoes; }));
    QCOMPARE(DMBanco->UsuarioAtual, 6);
    QCOMPARE(DMBanco->PerfilAtual, 9);
    QCOMPARE(aplicacoes, 1);
    QCOMPARE(DMBanco->Q_Usuarios->FieldByName("FUN_CODIGO")->AsInteger(), 6);

    int encerrou = 0;
    TFrmConexao::Encerrar = [&] { ++encerrou; };
    // A second watcher, since the first stopped after its one run. Fechar makes ExecutarLogin
    // return false and call Encerrar once.
    auto vigia2 = aoAbrirLogin([](TFrmConexao& d) { d.SBFechar->click(); });
    QVERIFY(!TFrmConexao::ExecutarLogin(nullptr, [] {}));
    QCOMPARE(encerrou, 1);
}

void TstConexao::imagem() {
    SessaoTeste s;
    TFrmConexao dlg;
    // The dialog has no frame, and its picture is exactly the dialog's size.
    QVERIFY(dlg.windowFlags() & Qt::FramelessWindowHint);
    QVERIFY(!dlg.Image1->pixmap().isNull());
    QCOMPARE(dlg.Image1->pixmap().size(), dlg.size());
    QCOMPARE(dlg.Panel1->palette().color(QPalette::Window), QColor(Qt::white));
    QWidget* primeiro = dlg.EdUsuario;
    // Tab goes from the user box to the password box.
    QCOMPARE(primeiro->nextInFocusChain(), dlg.EdSenha);
    if (!qEnvironmentVariableIsEmpty("CLIP_CAPTURAS"))
        dlg.grab().save(qEnvironmentVariable("CLIP_CAPTURAS") + "/conexao.png");
}

QTEST_MAIN(TstConexao)
#include "tst_conexao.moc"
