/*
 * Drives the employees register screen through its buttons and checks both the database rows it
 * writes and the messages it raises, each test inside a fresh SessaoCadastro session. The helpers
 * press a button and turn an aborted action into false, show the screen and wait until it is
 * active, and list the names the screen's dataset holds. Tests cover password handling (the
 * placeholder in the password fields, confirmation, refused characters and the scrambled stored
 * form), the required name, access profile versus rights, deletion, search, the picker mode
 * reached through Escolher, and whether the screen fits on a small desktop.
 */
#include "SessaoCadastro.h"

#include "common/Aplicacao.h"
#include "platform/core/Exception.h"
#include "platform/data/Query.h"
#include "platform/data/widgets/DBControls.h"
#include "platform/data/widgets/DBGrid.h"
#include "platform/data/widgets/DBSpeedButton.h"
#include "screens/registers/U_Funcionarios.h"
#include "platform/firebird/Codec.h"
#include "security/Senha.h"
#include "security/UClassSeguranca.h"

#include <QGroupBox>
#include <QPushButton>
#include <QTimer>
#include <QToolButton>

namespace {

// Returns what Pressionar returns, but an EAbort thrown by the action comes back as false so a
// refused save or delete can be asserted instead of ending the test.
bool pressionar(TFrmFuncionarios& tela, QAbstractButton* botao) {
    try {
        return tela.Pressionar(botao);
    } catch (const clip::EAbort&) {
        return false;
    }
}

void mostrar(QWidget& tela) {
    tela.show();
    QApplication::setActiveWindow(&tela);
    QVERIFY(QTest::qWaitForWindowActive(&tela));
}

// Walks the dataset from First to Eof, so the cursor is left past the last record.
QStringList nomes(dataset::DataSet* ds) {
    QStringList l;
    for (ds->First(); !ds->Eof(); ds->Next())
        l << ds->FieldByName(QStringLiteral("FUN_NOME"))->AsString();
    return l;
}

// Expected text when the two password fields disagree.
const QString kMensagemSenhas = QStringLiteral("Os campos Senha e confirmar Senha estão incorretos!");

} // namespace

class TstFuncionarios : public QObject {
    Q_OBJECT
private slots:
    void senhas_data();
    void senhas();
    void senhaQueNaoSeGrava_data();
    void senhaQueNaoSeGrava();
    void novoUsuarioEntraPeloLogin();
    void nomeObrigatorio();
    void perfilEDireitos();
    void exclusao();
    void listagemEPesquisa_data();
    void listagemEPesquisa();
    void escolher();
    void outraTelaNaoRegravaOVelho();
    void definirDireitosSemPermissao();
    void cabeNaTela_data();
    void cabeNaTela();
};

// Rows whose password is 407918 expect the stored password to stay 'velha' and no message, even
// when only the confirmation differs, so that value in the password field means keep the stored
// one. A ten-character row checks that a password of that length is stored whole.
void TstFuncionarios::senhas_data() {
    QTest::addColumn<QString>("senha");
    QTest::addColumn<QString>("confirmacao");
    QTest::addColumn<QString>("gravada");  // in clear; stored scrambled
    QTest::addColumn<bool>("mensagem");
    QTest::newRow("ambas no marcador") << "407918" << "407918" << "velha" << false;
    QTest::newRow("nova igual nas duas") << "nova1" << "nova1" << "nova1" << false;
    QTest::newRow("diferentes") << "nova1" << "nova2" << "velha" << true;
    QTest::newRow("só a confirmação mudou") << "407918" << "outra" << "velha" << false;
    QTest::newRow("dez caracteres") << "0123456789" << "0123456789" << "0123456789" << false;
}

// Besides the password, the cargo is changed on every row so the test can tell that the save
// happened even when the password is kept or the mismatch message is shown.
void TstFuncionarios::senhas() {
    QFETCH(QString, senha);
    QFETCH(QString, confirmacao);
    QFETCH(QString, gravada);
    QFETCH(bool, mensagem);
    SessaoCadastro s;
    // The stored password is put in its scrambled form, so later reads are compared against
    // CodificarSenha of the clear text and not against the clear text.
    s.db.exec(QStringLiteral("insert into TB_FUNCIONARIOS (FUN_CODIGO, FUN_NOME, FUN_TIPO, FUN_LOGIN, FUN_SENHA) "
                             "values (1, 'ANA', 0, 'ana', '%1')")
                  .arg(CodificarSenha(QStringLiteral("velha"))));
    TFrmFuncionarios tela;
    mostrar(tela);
    QCOMPARE(tela.MESenha->text(), TFrmFuncionarios::kSenhaPadrao);
    QCOMPARE(tela.MEConfSenha->echoMode(), QLineEdit::Password);
    QVERIFY(pressionar(tela, tela.SBAlterar));
    digitar(tela.DbCargo, QStringLiteral("Operadora"));
    tela.MESenha->setText(senha);
    tela.MEConfSenha->setText(confirmacao);
    QVERIFY(pressionar(tela, tela.SBSalvar));
    QCOMPARE(s.roteiro.textos(), mensagem ? QStringList{kMensagemSenhas} : QStringList());
    // Holds on both paths: a mismatch must leave the stored value untouched while the rest of the
    // record, the cargo below, is still written.
    QCOMPARE(s.db.scalar(QStringLiteral("select FUN_SENHA from TB_FUNCIONARIOS")).toString(), CodificarSenha(gravada));
    QCOMPARE(s.db.scalar(QStringLiteral("select FUN_CARGO from TB_FUNCIONARIOS")).toString(), QStringLiteral("Operadora"));
    // After every save both fields go back to the placeholder, so a typed password is never left
    // on screen.
    QCOMPARE(tela.MESenha->text(), TFrmFuncionarios::kSenhaPadrao);
    QCOMPARE(tela.MEConfSenha->text(), TFrmFuncionarios::kSenhaPadrao);
}

// An empty recusados means the password must be saved; otherwise it lists, in order, the
// characters the message must name.
void TstFuncionarios::senhaQueNaoSeGrava_data() {
    QTest::addColumn<QString>("senha");
    QTest::addColumn<QString>("recusados");  // empty: stored
    QTest::newRow("‘ embaralha em 0x8D") << QString::fromUtf8("a\u2018b") << QString::fromUtf8("\u2018");
    QTest::newRow("Ž embaralha em 0x90") << QString::fromUtf8("\u017dz\u017d") << QString::fromUtf8("\u017d");
    QTest::newRow("as duas") << QString::fromUtf8("\u2018\u017d") << QString::fromUtf8("\u2018\u017d");
    QTest::newRow("fora do conjunto") << QString::fromUtf8("x\u4e2d") << QString::fromUtf8("\u4e2d");
    QTest::newRow("’ se grava") << QString::fromUtf8("a\u2019b") << QString();
    QTest::newRow("acentos se gravam") << QString::fromUtf8("ç\u00e3o\u20ac") << QString();
}

// A password whose scrambled form the database cannot hold is refused before
// the save, with a message instead of a character-set error; the record stays
// in editing and keeps its stored password.
void TstFuncionarios::senhaQueNaoSeGrava() {
    QFETCH(QString, senha);
    QFETCH(QString, recusados);
    SessaoCadastro s;
    s.db.exec(QStringLiteral("insert into TB_FUNCIONARIOS (FUN_CODIGO, FUN_NOME, FUN_TIPO, FUN_LOGIN, FUN_SENHA) "
                             "values (1, 'ANA', 0, 'ana', '%1')")
                  .arg(CodificarSenha(QStringLiteral("velha"))));
    // Of every character of the database's set, only these two scramble
    // into an unassigned byte.
    QString todos;
    // Decodes every single byte from 0x20 to 0xFF through the database codec, which gives every
    // character of its set that a single byte can carry.
    for (int b = 0x20; b < 0x100; ++b)
        todos += fb::codec::decode(QByteArray(1, char(b)));
    QString naoSeGravam;
    // The canEncode filter drops characters the set cannot hold at all, such as the one in the
    // "fora do conjunto" row, so the comparison below only sees those refused because of their
    // scrambled form.
    for (QChar c : CaracteresSenhaRecusados(todos))
        if (fb::codec::canEncode(QString(c)))
            naoSeGravam += c;
    QCOMPARE(naoSeGravam, QString::fromUtf8("\u017d\u2018"));

    TFrmFuncionarios tela;
    mostrar(tela);
    QVERIFY(pressionar(tela, tela.SBAlterar));
    digitar(tela.DbCargo, QStringLiteral("Operadora"));
    tela.MESenha->setText(senha);
    tela.MEConfSenha->setText(senha);
    // The save result is kept, not asserted, because whether it succeeds depends on the row.
    const bool gravou = pressionar(tela, tela.SBSalvar);
    QCOMPARE(gravou, recusados.isEmpty());
    QCOMPARE(tela.MESenha->text(), TFrmFuncionarios::kSenhaPadrao);
    if (!recusados.isEmpty()) {
        QStringList aspas;
        for (QChar c : recusados)
            aspas << QStringLiteral("\"%1\"").arg(c);
        // The article and noun follow the count: with recusados "‘Ž" the message reads "os
        // caracteres" followed by the two quoted characters joined by ", ", while one character
        // gives "o caractere" and a single quoted character.
        QCOMPARE(s.roteiro.textos(),
                 QStringList{QStringLiteral("A senha não pode conter %1 %2.\r\rDigite outra senha.")
                                 .arg(recusados.size() == 1 ? "o caractere" : "os caracteres", aspas.join(", "))});
        QCOMPARE(tela.Q_Funcionarios->GetState(), dataset::State::Edit);
        // Focus goes back to the password field so the user can type another one right away.
        QCOMPARE(QApplication::focusWidget(), tela.MESenha);
        QCOMPARE(s.db.scalar(QStringLiteral("select FUN_SENHA from TB_FUNCIONARIOS")).toString(),
                 CodificarSenha(QStringLiteral("velha")));
        // Another password, and the record is saved with it.
        tela.MESenha->setText(QStringLiteral("nova"));
        tela.MEConfSenha->setText(QStringLiteral("nova"));
        QVERIFY(pressionar(tela, tela.SBSalvar));
        // Reassigned so the final checks below compare against the password that was actually
        // saved on both branches.
        senha = QStringLiteral("nova");
    } else {
        QVERIFY(s.roteiro.textos().isEmpty());
    }
    QCOMPARE(s.db.scalar(QStringLiteral("select FUN_SENHA from TB_FUNCIONARIOS")).toString(), CodificarSenha(senha));
    QCOMPARE(s.db.scalar(QStringLiteral("select FUN_CARGO from TB_FUNCIONARIOS")).toString(), QStringLiteral("Operadora"));
}

void TstFuncionarios::novoUsuarioEntraPeloLogin() {
    SessaoCadastro s;
    // Sets the generator to 4, so the new record gets code 5, which the queries below look up.
    s.db.exec(QStringLiteral("set generator GEN_FUNCIONARIOS to 4"));
    TFrmFuncionarios tela;
    mostrar(tela);
    tela.MESenha->setText(QStringLiteral("lixo"));
    QVERIFY(pressionar(tela, tela.SBNovo));
    // Pressing Novo puts the placeholder back over whatever was typed in the password field
    // before.
    QCOMPARE(tela.MESenha->text(), TFrmFuncionarios::kSenhaPadrao);
    QCOMPARE(QApplication::focusWidget(), tela.DbNome);
    digitar(tela.DbNome, QStringLiteral("Bruno Líder"));
    digitar(tela.DbLogin, QStringLiteral("bruno"));
    digitar(tela.DbEmail, QStringLiteral("Bruno@Zbv.COM"));
    tela.MESenha->setText(QStringLiteral("S3nha!"));
    tela.MEConfSenha->setText(QStringLiteral("S3nha!"));
    QVERIFY(pressionar(tela, tela.SBSalvar));
    QCOMPARE(s.db.scalar(QStringLiteral("select FUN_TIPO from TB_FUNCIONARIOS where FUN_CODIGO = 5")).toInt(), 0);
    // The e-mail typed in mixed case is expected to be stored in lower case.
    QCOMPARE(s.db.scalar(QStringLiteral("select FUN_EMAIL from TB_FUNCIONARIOS where FUN_CODIGO = 5")).toString(),
             QStringLiteral("bruno@zbv.com"));
    const QString guardada = s.db.scalar(QStringLiteral("select FUN_SENHA from TB_FUNCIONARIOS")).toString();
    // The scrambled password keeps the length of the typed one (six characters here) but must
    // differ from it.
    QCOMPARE(guardada.size(), 6);
    QVERIFY(guardada != QStringLiteral("S3nha!"));

    // The login query finds the user with the scrambled typed password.
    dataset::Query* login = DMBanco->Q_Usuarios;
    login->Close();
    login->ParamByName(QStringLiteral("USUARIO"))->SetAsString(QStringLiteral("bruno"));
    login->ParamByName(QStringLiteral("SENHA"))->SetAsString(CodificarSenha(QStringLiteral("S3nha!")));
    login->Open();
    QVERIFY(!login->IsEmpty());
    QCOMPARE(login->FieldByName(QStringLiteral("FUN_CODIGO"))->AsInteger(), 5);
    login->Close();
}

void TstFuncionarios::nomeObrigatorio() {
    SessaoCadastro s;
    TFrmFuncionarios tela;
    mostrar(tela);
    QVERIFY(pressionar(tela, tela.SBNovo));
    // Saving without a name is refused: the record stays in Insert and nothing reaches the table.
    QVERIFY(!pressionar(tela, tela.SBSalvar));
    QCOMPARE(s.roteiro.textos(), QStringList{QStringLiteral("O Nome do Funcionário não foi informado!")});
    QCOMPARE(tela.Q_Funcionarios->GetState(), dataset::State::Insert);
    QCOMPARE(s.db.count(QStringLiteral("TB_FUNCIONARIOS")), 0);
}

// Employees with FUN_TIPO 1 serve as access profiles: the profile query counts only OPERADOR, and
// DANI's FUN_PERFILACESSO 1 shows OPERADOR in the lookup. The rights button is enabled only for
// employees without a profile.
void TstFuncionarios::perfilEDireitos() {
    SessaoCadastro s;
    s.db.exec(QStringLiteral("insert into TB_FUNCIONARIOS (FUN_CODIGO, FUN_NOME, FUN_TIPO) values (1, 'OPERADOR', 1)"));
    s.db.exec(QStringLiteral("insert into TB_FUNCIONARIOS (FUN_CODIGO, FUN_NOME, FUN_TIPO) values (2, 'CARLA', 0)"));
    s.db.exec(QStringLiteral("insert into TB_FUNCIONARIOS (FUN_CODIGO, FUN_NOME, FUN_TIPO, FUN_PERFILACESSO) "
                             "values (3, 'DANI', 0, 1)"));
    TFrmFuncionarios tela;
    mostrar(tela);
    // The button's own state (the record panel is disabled while browsing).
    auto proprio = [&tela] { return tela.BDireitos->isEnabledTo(tela.PFundo); };
    QCOMPARE(DMBanco->Q_PerfilAcesso->RecordCount(), 1);
    QVERIFY(tela.Q_Funcionarios->Locate(QStringLiteral("FUN_CODIGO"), 2));
    QVERIFY(proprio());
    QVERIFY(tela.Q_Funcionarios->Locate(QStringLiteral("FUN_CODIGO"), 3));
    QVERIFY(!proprio());
    QCOMPARE(tela.DBLookupComboBox1->Text(), QStringLiteral("OPERADOR"));

    // Clearing the profile enables the button at once; choosing one disables it.
    QVERIFY(pressionar(tela, tela.SBAlterar));
    // SpeedButton4 clears the profile field, leaving it null while the dataset stays in editing.
    QTest::mouseClick(tela.SpeedButton4, Qt::LeftButton);
    QVERIFY(tela.Q_Funcionarios->IsEditing());
    QVERIFY(tela.Q_Funcionarios->FieldByName(QStringLiteral("FUN_PERFILACESSO"))->IsNull());
    QVERIFY(proprio());
    tela.Q_Funcionarios->FieldByName(QStringLiteral("FUN_PERFILACESSO"))->SetAsInteger(1);
    QVERIFY(!proprio());
    // A profile of 0 counts as no profile and enables the button again.
    tela.Q_Funcionarios->FieldByName(QStringLiteral("FUN_PERFILACESSO"))->SetAsInteger(0);
    QVERIFY(proprio());
    // Cleared again before saving, so the column must end up null and not 0.
    QTest::mouseClick(tela.SpeedButton4, Qt::LeftButton);
    QVERIFY(pressionar(tela, tela.SBSalvar));
    QVERIFY(s.db.scalar(QStringLiteral("select FUN_PERFILACESSO from TB_FUNCIONARIOS where FUN_CODIGO = 3")).isNull());

    // "Definir Direitos" checks the alter right (session 0 passes) and opens
    // the editor when one is installed.
    QVERIFY(pressionar(tela, tela.SBAlterar));
    int aberto = 0;
    // AbrirDireitosUsuario is static, so it is reset right after the click to keep it from
    // reaching other tests; it records which employee the screen passes.
    TFrmFuncionarios::AbrirDireitosUsuario = [&](TFrmFuncionarios& t) { aberto = t.FuncionarioAtual(); };
    QTest::mouseClick(tela.BDireitos, Qt::LeftButton);
    TFrmFuncionarios::AbrirDireitosUsuario = nullptr;
    QCOMPARE(aberto, 3);
    QVERIFY(s.roteiro.textos().isEmpty());
}

// The message script answers in order: first the generic confirmation, then the warning about the
// employee's records.
void TstFuncionarios::exclusao() {
    SessaoCadastro s;
    s.db.exec(QStringLiteral("insert into TB_FUNCIONARIOS (FUN_CODIGO, FUN_NOME, FUN_TIPO) values (1, 'ANA', 0)"));
    TFrmFuncionarios tela;
    mostrar(tela);
    tela.MESenha->setText(QStringLiteral("x"));
    // Yes to the first question and No to the warning cancels the delete, which Pressionar reports
    // as false.
    s.roteiro.responder(QMessageBox::Yes).responder(QMessageBox::No);
    QVERIFY(!pressionar(tela, tela.SBExcluir));
    QCOMPARE(tela.MESenha->text(), TFrmFuncionarios::kSenhaPadrao);
    QCOMPARE(s.roteiro.mensagens().size(), 2);
    QCOMPARE(s.roteiro.mensagens()[0].texto, QStringLiteral("Confirma a Exclusão?"));
    const msg::Mensagem& aviso = s.roteiro.mensagens()[1];
    QCOMPARE(aviso.texto,
             QStringLiteral("Todos os lançamentos efetuados por este funcionário serão excluidos!\r\rDeseja realmente excluir?"));
    QCOMPARE(aviso.titulo, QStringLiteral("Atenção"));
    QCOMPARE(aviso.icone, msg::Icone::Aviso);
    // The warning defaults to No, so accepting it by default keeps the employee.
    QCOMPARE(aviso.padrao, QMessageBox::No);
    QCOMPARE(s.db.count(QStringLiteral("TB_FUNCIONARIOS")), 1);
    s.roteiro.responder(QMessageBox::Yes).responder(QMessageBox::Yes);
    QVERIFY(pressionar(tela, tela.SBExcluir));
    QCOMPARE(s.db.count(QStringLiteral("TB_FUNCIONARIOS")), 0);
}

// Rows 4 and 5, whose FUN_TIPO is 1 or null, contain ANA yet must never be listed; the quote row
// checks that a name with an apostrophe is searched as text.
void TstFuncionarios::listagemEPesquisa_data() {
    QTest::addColumn<QString>("texto");
    QTest::addColumn<QStringList>("lista");
    QTest::newRow("vazio: sem perfis nem tipo nulo") << "" << QStringList{"ANA", "O'HARA", "MARIANA"};
    QTest::newRow("contém") << "ANA" << QStringList{"ANA", "MARIANA"};
    QTest::newRow("aspas") << "O'H" << QStringList{"O'HARA"};
}

void TstFuncionarios::listagemEPesquisa() {
    QFETCH(QString, texto);
    QFETCH(QStringList, lista);
    SessaoCadastro s;
    s.db.exec(QStringLiteral("insert into TB_FUNCIONARIOS (FUN_CODIGO, FUN_NOME, FUN_TIPO) values (1, 'ANA', 0)"));
    s.db.exec(QStringLiteral("insert into TB_FUNCIONARIOS (FUN_CODIGO, FUN_NOME, FUN_TIPO) values (2, 'O''HARA', 0)"));
    s.db.exec(QStringLiteral("insert into TB_FUNCIONARIOS (FUN_CODIGO, FUN_NOME, FUN_TIPO) values (3, 'MARIANA', 0)"));
    s.db.exec(QStringLiteral("insert into TB_FUNCIONARIOS (FUN_CODIGO, FUN_NOME, FUN_TIPO) values (4, 'ANALISTAS', 1)"));
    s.db.exec(QStringLiteral("insert into TB_FUNCIONARIOS (FUN_CODIGO, FUN_NOME) values (5, 'ANASTACIO')"));
    TFrmFuncionarios tela;
    mostrar(tela);
    // Typing an empty string emits no change, so the empty case calls the change handler directly.
    if (texto.isEmpty())
        tela.edPesquisaChange();
    else
        digitar(tela.edPesquisa, texto);
    QStringList achados = nomes(tela.Q_Funcionarios);
    // Both lists are sorted so the check does not depend on the dataset's order.
    achados.sort();
    lista.sort();
    QCOMPARE(achados, lista);
}

void TstFuncionarios::escolher() {
    SessaoCadastro s;
    s.db.exec(QStringLiteral("insert into TB_FUNCIONARIOS (FUN_CODIGO, FUN_NOME, FUN_TIPO) values (3, 'ANA', 0)"));
    s.db.exec(QStringLiteral("insert into TB_FUNCIONARIOS (FUN_CODIGO, FUN_NOME, FUN_TIPO) values (8, 'BIA', 0)"));
    int largura = 0;
    {
        TFrmFuncionarios normal;
        mostrar(normal);
        QVERIFY(normal.SBConfirmar->isHidden());
        largura = normal.edPesquisa->width();
    }
    bool visto = false;
    // Escolher blocks in a modal loop, so the checks and the confirm click are queued to run once
    // that loop is running.
    QTimer::singleShot(0, this, [&] {
        auto* tela = qobject_cast<TFrmFuncionarios*>(QApplication::activeModalWidget());
        QVERIFY(tela);
        visto = true;
        QVERIFY(!tela->SBConfirmar->isHidden());
        // In picker mode the search field is 88 narrower than in the normal screen.
        QCOMPARE(tela->edPesquisa->width(), largura - 88);
        QVERIFY(tela->Q_Funcionarios->Locate(QStringLiteral("FUN_CODIGO"), 8));
        QTest::mouseClick(tela->SBConfirmar, Qt::LeftButton);
    });
    // Escolher returns the code of the record located when confirm is pressed.
    QCOMPARE(TFrmFuncionarios::Escolher(), 8);
    QVERIFY(visto);
    // Closing the picker without confirming makes Escolher return 0.
    QTimer::singleShot(0, this, [] { QApplication::activeModalWidget()->close(); });
    QCOMPARE(TFrmFuncionarios::Escolher(), 0);
}

// The picker and the register show the same employee: what one saves is
// not written back with the old value by the other's next save.
void TstFuncionarios::outraTelaNaoRegravaOVelho() {
    SessaoCadastro s;
    s.db.exec(QStringLiteral("insert into TB_FUNCIONARIOS (FUN_CODIGO, FUN_NOME, FUN_TIPO) values (1, 'ANA', 0)"));
    TFrmFuncionarios cadastro;
    mostrar(cadastro);
    {
        // The second screen is destroyed at the end of this block, after its save, so the register
        // then saves with its own dataset opened before the cargo changed.
        TFrmFuncionarios seletor;
        mostrar(seletor);
        QVERIFY(pressionar(seletor, seletor.SBAlterar));
        seletor.Q_Funcionarios->FieldByName(QStringLiteral("FUN_CARGO"))->SetAsString(QStringLiteral("GERENTE"));
        QVERIFY(pressionar(seletor, seletor.SBSalvar));
    }
    QCOMPARE(s.db.scalar(QStringLiteral("select FUN_CARGO from TB_FUNCIONARIOS where FUN_CODIGO = 1")).toString(),
             QStringLiteral("GERENTE"));
    QVERIFY(pressionar(cadastro, cadastro.SBAlterar));
    cadastro.Q_Funcionarios->FieldByName(QStringLiteral("FUN_NOME"))->SetAsString(QStringLiteral("ANA MARIA"));
    QVERIFY(pressionar(cadastro, cadastro.SBSalvar));
    // Both the new name and the cargo the other screen wrote must be present, so the register's
    // save did not send back its old cargo.
    QCOMPARE(s.db.scalar(QStringLiteral("select FUN_NOME || '/' || coalesce(FUN_CARGO, '') from TB_FUNCIONARIOS "
                                        "where FUN_CODIGO = 1")).toString(),
             QStringLiteral("ANA MARIA/GERENTE"));
}

void TstFuncionarios::definirDireitosSemPermissao() {
    SessaoCadastro s;
    s.db.exec(QStringLiteral("insert into TB_FUNCIONARIOS (FUN_CODIGO, FUN_NOME, FUN_TIPO) values (5, 'OPERADOR', 0)"));
    // Installs the real access check and makes employee 5, who has no rights granted, the current
    // user.
    InstalarVerificadorAcesso();
    DMBanco->UsuarioAtual = 5;
    TFrmFuncionarios tela;
    mostrar(tela);
    QVERIFY(pressionar(tela, tela.SBAlterar));
    bool aberto = false;
    TFrmFuncionarios::AbrirDireitosUsuario = [&](TFrmFuncionarios&) { aberto = true; };
    QTest::mouseClick(tela.BDireitos, Qt::LeftButton);
    TFrmFuncionarios::AbrirDireitosUsuario = nullptr;
    // Reset before the assertions, because a failing QVERIFY returns at once and would leave
    // employee 5 as the current user for later tests.
    DMBanco->UsuarioAtual = 0;
    QVERIFY(!aberto);
    QCOMPARE(s.roteiro.textos(), QStringList{MensagemAcessoNegado()});
}

void TstFuncionarios::cabeNaTela_data() {
    QTest::addColumn<int>("chamadaExterna");
    QTest::newRow("cadastro") << 0;
    QTest::newRow("escolha") << 1;
}

// On a 1366x768 desktop the screen, with its title bar and borders, fits
// below the main window's title, menu and tool bar, its grid whole and
// showing several employees.
void TstFuncionarios::cabeNaTela() {
    QFETCH(int, chamadaExterna);
    SessaoCadastro s;
    // Twelve long names and phones give the grid more rows than fit, so the row count below
    // measures the grid and not the data.
    for (int i = 1; i <= 12; ++i)
        s.db.exec(QStringLiteral("insert into TB_FUNCIONARIOS (FUN_CODIGO, FUN_NOME, FUN_TIPO, FUN_FONE) "
                                 "values (%1, 'MARIA APARECIDA DOS SANTOS OLIVEIRA %1', 0, '(12) 3333-44%1')")
                      .arg(i));
    // ChamadaExterna 1 opens the screen in picker mode, which shows SBConfirmar.
    ChamadaExterna = chamadaExterna;
    TFrmFuncionarios tela;
    mostrar(tela);
    // The client size plus a frame allowance gives the outer size the window needs on the desktop.
    const QSize fora = tela.size() + QSize(2 * 8, 31 + 8);
    QVERIFY2(fora.width() <= 1366 && fora.height() <= 620,
             qPrintable(QStringLiteral("%1x%2").arg(fora.width()).arg(fora.height())));
    const QRect grade(tela.DBGrid2->mapTo(&tela, QPoint(0, 0)), tela.DBGrid2->size());
    QVERIFY(tela.rect().contains(grade));
    // Rows visible at once: viewport height divided by the first row's height.
    const int linhas = tela.DBGrid2->viewport()->height() / tela.DBGrid2->rowHeight(0);
    QVERIFY2(linhas >= 5, qPrintable(QString::number(linhas)));
    for (QWidget* w : {static_cast<QWidget*>(tela.GBDados), static_cast<QWidget*>(tela.GBAcesso),
                       static_cast<QWidget*>(tela.GBAniversario), static_cast<QWidget*>(tela.edPesquisa)})
        QVERIFY(tela.rect().contains(QRect(w->mapTo(&tela, QPoint(0, 0)), w->size())));
    QCOMPARE(tela.SBConfirmar->isVisible(), chamadaExterna == 1);
}

int main(int argc, char** argv) {
    // The application object must exist before any screen or database session is created.
    Aplicacao app(argc, argv);
    TstFuncionarios t;
    return QTest::qExec(&t, argc, argv);
}

#include "tst_funcionarios.moc"
