/*
 * Qt Test suite that drives the clipping entry screen TFrmLancamentos with real key and mouse
 * events, then checks the dataset DM->Q_Lancamento, the rows in TB_LANCAMENTO and the messages
 * collected by msg::Roteiro. Each test gets a fresh SessaoLancamentos and Roteiro in init. Each
 * test opens the screen either top-level through abrir, which the fixture owns, or as an MDI child
 * through abrirNaJanela. preencher gives most tests the same valid entry, with the focus left in
 * the subject memo, so leaving it raises the "Gravar?" question. Answers to questions are queued
 * with roteiro_->responder before the action that asks them. cleanup cancels any open edit,
 * removes the access checker and tears the session down last.
 */
#include "support/SessaoTeste.h"

#include "app/U_Dm.h"
#include "common/Aplicacao.h"
#include "common/Mensagens.h"
#include "platform/data/Query.h"
#include "platform/data/widgets/DBControls.h"
#include "screens/base/U_BaseChild.h"
#include "screens/clipping/U_Lancamentos.h"
#include "screens/clipping/U_PesquisaLancamento.h"

#include <QMdiSubWindow>
#include <QRadioButton>
#include <QTest>
#include <QToolButton>
#include <QPointer>

using dataset::State;

// Qt Test calls init before and cleanup after each private slot below; a slot ending in _data
// supplies the rows for the slot of the same name, which runs once per row.
class TstLancamentos : public QObject {
    Q_OBJECT
private slots:
    void init();
    void cleanup();
    void aberturaNormal();
    void aberturaEmUmLancamento_data();
    void aberturaEmUmLancamento();
    void transporteAposGravar();
    void transporteAposAlterar();
    void trocaDeEmissora();
    void programaDeOutraEmissora();
    void semDireitoDeInclusao();
    void saidaDoAssunto();
    void dataOuHoraInvalida_data();
    void dataOuHoraInvalida();
    void pesquisarLancamentos();
    void horaComBranco_data();
    void horaComBranco();
    void semFuncionario_data();
    void semFuncionario();
    void teclasNaProximaEntrada_data();
    void teclasNaProximaEntrada();
    void teclasAposCancelar();
    void aparencia();

private:
    // lancamento and chamada default to 0, which opens the screen on a new entry, as
    // aberturaEmUmLancamento shows for code 0, negative codes and chamada 0.
    TFrmLancamentos* abrir(int lancamento = 0, int chamada = 0);
    TFrmLancamentos* abrirNaJanela();
    void escolher(dataset::DBLookupComboBox* c, const QString& nome);
    void digitar(QWidget* w, const QString& texto);
    void preencher();
    // Reads the current record of the shared entry dataset, not the database, so it shows what the
    // screen holds before or after a save.
    QVariant campo(const char* nome) { return DM->Q_Lancamento->FieldByName(nome)->Value(); }

    // Created in init and destroyed last in cleanup, after the screen and the dataset have been
    // cancelled.
    std::unique_ptr<SessaoLancamentos> s_;
    // Collects the texts and titles of the messages the screen shows and hands out the answers
    // queued with responder; limpar empties what was collected.
    std::unique_ptr<msg::Roteiro> roteiro_;
    // Owns only screens opened by abrir; a screen from abrirNaJanela belongs to the MDI area and
    // leaves this empty.
    std::unique_ptr<TFrmLancamentos> tela_;
    TFrmLancamentos* t_ = nullptr;  // the screen open, top-level or in the MDI area
};

// A new session for every test, so rows seeded or saved by one test do not reach the next.
void TstLancamentos::init() {
    s_ = std::make_unique<SessaoLancamentos>();
    roteiro_ = std::make_unique<msg::Roteiro>();
}

// Cancelling before the reset leaves the dataset out of Insert or Edit when the screen goes away.
// The second Cancel also covers tests that used abrirNaJanela, where tela_ is empty.
void TstLancamentos::cleanup() {
    if (tela_) {
        DM->Q_Lancamento->Cancel();
        tela_.reset();
    }
    if (DM)
        DM->Q_Lancamento->Cancel();
    // Cleared before the session ends because semDireitoDeInclusao installs a lambda that captures
    // one of its locals by reference.
    DefinirVerificadorAcesso(nullptr);
    roteiro_.reset();
    s_.reset();
}

// Replacing tela_ destroys any screen a previous abrir in the same test created, as aberturaNormal
// does when it resets and reopens.
TFrmLancamentos* TstLancamentos::abrir(int lancamento, int chamada) {
    tela_ = std::make_unique<TFrmLancamentos>();
    // Both values are set before show(); the entry named by LancamentoAbrir is on screen right
    // after abrir returns only when chamada is 1 and the code is positive. The cast keeps only the
    // low byte, and tests pass only 0 or 1.
    ChamadaExterna = quint8(chamada);
    tela_->LancamentoAbrir = lancamento;
    t_ = tela_.get();
    tela_->show();
    tela_->activateWindow();
    // A window that never becomes active only logs a warning; the test goes on, and focus checks
    // may then fail.
    if (!QTest::qWaitForWindowActive(tela_.get()))
        qWarning("window not active");
    return tela_.get();
}

// As the main window's menu opens it: a child window of the MDI area, with
// the main window active.
TFrmLancamentos* TstLancamentos::abrirNaJanela() {
    // The main window must be shown and active first, so that keys sent with a null widget reach
    // the focused MDI child.
    s_->janela->resize(1200, 800);
    s_->janela->show();
    s_->janela->activateWindow();
    if (!QTest::qWaitForWindowActive(s_->janela.get()))
        qWarning("main window not active");
    // t_ is set but tela_ is not, so cleanup does not delete this screen; it stays with the main
    // window of the session.
    t_ = AbrirFormulario<TFrmLancamentos>(false, 0);
    return t_;
}

// A missing name fails the test; QVERIFY2 returns only from this helper, so the caller goes on
// with the box unchanged.
void TstLancamentos::escolher(dataset::DBLookupComboBox* c, const QString& nome) {
    const int i = c->findText(nome);
    QVERIFY2(i >= 0, qPrintable(nome));
    // setCurrentIndex alone does not emit activated, the signal QComboBox sends only for user
    // choices; emitting it makes the lookup react as if the user picked the item.
    c->setCurrentIndex(i);
    emit c->activated(i);
}

// Setting the focus first fires the leave handlers of the previous control, which is how moving
// out of the subject raises "Gravar?".
void TstLancamentos::digitar(QWidget* w, const QString& texto) {
    w->setFocus();
    if (auto* e = qobject_cast<QLineEdit*>(w)) {
        // A plain edit has its text selected so typing replaces it; a masked edit gets the cursor
        // at the start, so typing overwrites the mask positions in order.
        if (e->inputMask().isEmpty())
            e->selectAll();
        else
            e->home(false);
    }
    QTest::keyClicks(w, texto);
}

// Station before program: the program box stays disabled until a station is chosen. Saved, this
// entry reads date 2008-03-05, hour 14:30:00, duration 00:01:30, type A, station 1, program 10,
// speed 12 and code F123.
void TstLancamentos::preencher() {
    TFrmLancamentos* t = t_;
    digitar(t->DBEdit1, "05032008");
    digitar(t->DBEdit5, "143000");
    digitar(t->DBEdit2, "000130");
    t->DBRadioGroup1->Button(0)->click();
    escolher(t->DBLookupComboBox1, "RADIO X");
    digitar(t->DBEdit4, "12");
    escolher(t->DBLookupComboBox2, "JORNAL Y");
    digitar(t->DBEdit3, "F123");
    // The focus stays in the subject: leaving it asks "Gravar?".
    digitar(t->DBMemo1, "Entrevista do prefeito");
}

// Empty table: the screen opens on a new entry with a positive code, employee 7, other fields
// null, the focus in the date box and the navigation and print buttons hidden.
void TstLancamentos::aberturaNormal() {
    TFrmLancamentos* t = abrir();
    QCOMPARE(t->windowTitle(), QString("Lançamentos "));
    // 1101 is also the screen number the access checker receives, as semDireitoDeInclusao checks.
    QCOMPARE(t->Tag(), 1101);
    QCOMPARE(DM->Q_Lancamento->SQL.Lines(), QStringList{"Select first(1) * from Tb_lancamento"});
    QCOMPARE(DM->Q_Lancamento->GetState(), State::Insert);
    QVERIFY(campo("LAN_CODIGO").toInt() > 0);
    QCOMPARE(campo("FUN_CODIGO").toInt(), 7);
    for (const char* f : {"LAN_DATA", "LAN_HORA", "LAN_TEMPO", "LAN_TIPO", "EMI_CODIGO", "PRG_CODIGO",
                          "LAN_VELOCIDADE", "LAN_CODLANCAMENTO", "LAN_ASSUNTO"})
        QVERIFY2(campo(f).isNull(), f);
    QVERIFY(!t->DBLookupComboBox2->isEnabled());
    QCOMPARE(QApplication::focusWidget(), t->DBEdit1);
    for (QAbstractButton* b : std::initializer_list<QAbstractButton*>{t->SBPrimeiro, t->SBAnterior, t->SBProximo,
                                                                       t->SBUltimo, t->SBImprimir})
        QVERIFY(b->isHidden());
    // Two stations exist in the session: RADIO X and TV Z.
    QCOMPARE(t->DBLookupComboBox1->count(), 2);

    // Empty table: cancelling leaves nothing on screen.
    t->SBCancelar->click();
    // With no row to return to, cancelling leaves the dataset empty and the data panel disabled,
    // without any message.
    QVERIFY(DM->Q_Lancamento->IsEmpty());
    QVERIFY(!t->PFundo->isEnabled());
    QVERIFY(roteiro_->mensagens().isEmpty());
    tela_.reset();

    // With an entry, cancelling the first new one shows the entry read.
    s_->lancamento(500, "2008-03-04", "09:00:00", 2, 20, "8", "Chuva");
    t = abrir();
    t->SBCancelar->click();
    QCOMPARE(DM->Q_Lancamento->GetState(), State::Browse);
    QCOMPARE(campo("LAN_CODIGO").toInt(), 500);
    QCOMPARE(t->DBLookupComboBox1->currentText(), QString("TV Z"));
    QCOMPARE(t->DBLookupComboBox2->currentText(), QString("NOTICIAS Z"));
    QVERIFY(t->SBAlterar->isEnabled());
}

// Only the first row opens the screen on entry 501. Each of the other rows lacks one condition:
// the code is 0, the code is negative, or chamada is 0.
void TstLancamentos::aberturaEmUmLancamento_data() {
    QTest::addColumn<int>("codigo");
    QTest::addColumn<int>("chamada");
    QTest::addColumn<bool>("noLancamento");
    QTest::newRow("from the search") << 501 << 1 << true;
    QTest::newRow("code 0") << 0 << 1 << false;
    QTest::newRow("negative code") << -3 << 1 << false;
    QTest::newRow("not called by another screen") << 501 << 0 << false;
}

void TstLancamentos::aberturaEmUmLancamento() {
    QFETCH(int, codigo);
    QFETCH(int, chamada);
    QFETCH(bool, noLancamento);
    s_->lancamento(500, "2008-03-04", "09:00:00", 2, 20, "8", "Chuva");
    s_->lancamento(501, "2008-03-05", "10:00:00", 1, 11, "7", "Gol");
    TFrmLancamentos* t = abrir(codigo, chamada);
    if (!noLancamento) {
        QCOMPARE(DM->Q_Lancamento->GetState(), State::Insert);
        QVERIFY(campo("LAN_CODIGO").toInt() > 0);
        return;
    }
    QCOMPARE(DM->Q_Lancamento->GetState(), State::Browse);
    QCOMPARE(campo("LAN_CODIGO").toInt(), 501);
    QCOMPARE(t->DBEdit1->text(), QString("05/03/2008"));
    QCOMPARE(t->DBLookupComboBox2->currentText(), QString("ESPORTE"));
    // The program box is enabled within the panel, but the whole panel is disabled, so the entry
    // shown in Browse cannot be typed into.
    QVERIFY(t->DBLookupComboBox2->isEnabledTo(t->PFundo));
    QVERIFY(!t->PFundo->isEnabled());
}

// Saves the entry from preencher and checks every column of the row in one concatenated string,
// then checks the values carried into the next new entry.
void TstLancamentos::transporteAposGravar() {
    TFrmLancamentos* t = abrir();
    const int primeiro = campo("LAN_CODIGO").toInt();
    preencher();
    t->SBSalvar->click();
    QVERIFY2(roteiro_->mensagens().isEmpty(), qPrintable(roteiro_->textos().join("|")));

    QCOMPARE(s_->db.count("TB_LANCAMENTO"), 1);
    // The date typed as 05032008 is stored as 2008-03-05: day, month, then year.
    QCOMPARE(s_->db.scalar(QString("select LAN_HORA || '|' || LAN_TEMPO || '|' || LAN_TIPO || '|' || EMI_CODIGO || "
                                   "'|' || PRG_CODIGO || '|' || LAN_VELOCIDADE || '|' || LAN_CODLANCAMENTO || '|' || "
                                   "FUN_CODIGO || '|' || LAN_ASSUNTO || '|' || LAN_CHECKED from TB_LANCAMENTO "
                                   "where LAN_CODIGO = %1 and LAN_DATA = '2008-03-05'")
                               .arg(primeiro))
                 .toString(),
             QString("14:30:00|00:01:30|A|1|10|12|F123|7|Entrevista do prefeito|0"));

    // The next entry carries the values over.
    QCOMPARE(DM->Q_Lancamento->GetState(), State::Insert);
    // The next entry gets a higher code. Duration and subject are cleared, while the other fields
    // of the saved entry come back.
    QVERIFY(campo("LAN_CODIGO").toInt() > primeiro);
    QCOMPARE(campo("FUN_CODIGO").toInt(), 7);
    QCOMPARE(t->DBEdit1->text(), QString("05/03/2008"));
    QCOMPARE(campo("LAN_DATA").toDateTime(), QDateTime(QDate(2008, 3, 5), QTime(0, 0)));
    QCOMPARE(campo("LAN_HORA").toString(), QString("14:30:00"));
    QCOMPARE(campo("LAN_VELOCIDADE").toString(), QString("12"));
    QCOMPARE(campo("LAN_CODLANCAMENTO").toString(), QString("F123"));
    QCOMPARE(campo("LAN_TIPO").toString(), QString("A"));
    QCOMPARE(campo("EMI_CODIGO").toInt(), 1);
    QCOMPARE(campo("PRG_CODIGO").toInt(), 10);
    QVERIFY(campo("LAN_TEMPO").isNull());
    QVERIFY(campo("LAN_ASSUNTO").isNull());
    QCOMPARE(t->DBLookupComboBox2->currentText(), QString("JORNAL Y"));
    QVERIFY(t->DBMemo1->toPlainText().isEmpty());
    QCOMPARE(QApplication::focusWidget(), t->DBEdit1);

    // Only the subject typed, F3 saves again.
    digitar(t->DBMemo1, "Segundo");
    // Clears the collected messages so that only messages from this save are counted.
    roteiro_->limpar();
    t->SBSalvar->click();
    // The second row has the carried hour and program and no duration, because only the subject
    // was typed.
    QCOMPARE(s_->db.count("TB_LANCAMENTO", "LAN_HORA = '14:30:00' and PRG_CODIGO = 10 and LAN_TEMPO is null"), 1);
    QCOMPARE(s_->db.count("TB_LANCAMENTO"), 2);
}

// After an edit is saved, a new entry also starts, taking its hour and program from the edited
// entry and the employee from the current login.
void TstLancamentos::transporteAposAlterar() {
    s_->lancamento(501, "2008-03-05", "10:00:00", 1, 11, "8", "Gol");
    TFrmLancamentos* t = abrir(501, 1);
    t->SBAlterar->click();
    QCOMPARE(DM->Q_Lancamento->GetState(), State::Edit);
    digitar(t->DBEdit5, "101500");
    t->SBSalvar->click();
    QCOMPARE(s_->db.scalar("select LAN_HORA from TB_LANCAMENTO where LAN_CODIGO = 501").toString(),
             QString("10:15:00"));
    QCOMPARE(DM->Q_Lancamento->GetState(), State::Insert);
    QCOMPARE(campo("LAN_HORA").toString(), QString("10:15:00"));
    QCOMPARE(campo("PRG_CODIGO").toInt(), 11);
    QCOMPARE(campo("FUN_CODIGO").toInt(), 7);
}

// Changing the station clears the program and leaves only that station's programs, one for TV Z.
// The save is then refused with nothing written and the entry still in Insert.
void TstLancamentos::trocaDeEmissora() {
    TFrmLancamentos* t = abrir();
    preencher();
    QVERIFY(t->DBLookupComboBox2->isEnabled());
    escolher(t->DBLookupComboBox1, "TV Z");
    QVERIFY(t->DBLookupComboBox2->Text().isEmpty());
    QCOMPARE(t->DBLookupComboBox2->count(), 1);
    t->SBSalvar->click();
    QCOMPARE(roteiro_->textos(), QStringList{"É necessário informar um programa!"});
    QCOMPARE(DM->Q_Lancamento->GetState(), State::Insert);
    QCOMPARE(s_->db.count("TB_LANCAMENTO"), 0);

    // No station at all: the program box is off and the save is refused.
    t->SBCancelar->click();
    t->SBNovo->click();  // empty screen: the blank date does not convert
    roteiro_->limpar();
    // Without a station the program box stays disabled, and a save with only a date is refused
    // with the same program message.
    QVERIFY(!t->DBLookupComboBox2->isEnabled());
    digitar(t->DBEdit1, "05032008");
    t->SBSalvar->click();
    QCOMPARE(roteiro_->textos(), QStringList{"É necessário informar um programa!"});
}

// The program chosen still shows, but it now belongs to station 2, so the save is refused with a
// different message than an empty program gets. The dataset keeps no pending update from the
// failed save.
void TstLancamentos::programaDeOutraEmissora() {
    TFrmLancamentos* t = abrir();
    preencher();
    // Another workstation moves the program to the other station meanwhile.
    s_->db.exec("update TB_PROGRAMAS set EMI_CODIGO = 2 where PRG_CODIGO = 10");
    t->SBSalvar->click();
    QCOMPARE(roteiro_->textos(), QStringList{"É necessário informar o nome do programa!"});
    QCOMPARE(DM->Q_Lancamento->GetState(), State::Insert);
    QCOMPARE(s_->db.count("TB_LANCAMENTO"), 0);
    QVERIFY(!DM->Q_Lancamento->UpdatesPending());
}

// The checker records each request as "screen field" and refuses only DIR_INCLUIR, showing a
// message as a real refusal does.
void TstLancamentos::semDireitoDeInclusao() {
    s_->lancamento(501, "2008-03-05", "10:00:00", 1, 11, "8", "Gol");
    QStringList pedidos;
    DefinirVerificadorAcesso([&](int tela, const QString& campo) {
        pedidos << QString("%1 %2").arg(tela).arg(campo);
        if (campo == "DIR_INCLUIR") {
            msg::Informar("Sem permissão");
            return false;
        }
        return true;
    });
    TFrmLancamentos* t = abrir(501, 1);
    // F2 asks only for the include right; when it is refused, the screen stays in Browse on entry
    // 501.
    QTest::keyClick(t, Qt::Key_F2);
    QCOMPARE(roteiro_->textos(), QStringList{"Sem permissão"});
    QCOMPARE(pedidos, QStringList{"1101 DIR_INCLUIR"});
    QCOMPARE(DM->Q_Lancamento->GetState(), State::Browse);
    QCOMPARE(campo("LAN_CODIGO").toInt(), 501);

    // Altering is allowed; after the save no new entry is started.
    roteiro_->limpar();
    t->SBAlterar->click();
    digitar(t->DBEdit3, "X9");
    t->SBSalvar->click();
    // The edit is saved; starting the next entry after the save asks for DIR_INCLUIR again, which
    // is refused, so the screen returns to Browse.
    QCOMPARE(roteiro_->textos(), QStringList{"Sem permissão"});
    QCOMPARE(s_->db.scalar("select LAN_CODLANCAMENTO from TB_LANCAMENTO where LAN_CODIGO = 501").toString(),
             QString("X9"));
    QCOMPARE(DM->Q_Lancamento->GetState(), State::Browse);
}

// While the subject memo has the focus, KeyPreview is off, so Return and F3 go to the memo instead
// of the screen.
void TstLancamentos::saidaDoAssunto() {
    TFrmLancamentos* t = abrir();
    preencher();
    QCOMPARE(QApplication::focusWidget(), t->DBMemo1);
    QVERIFY(!t->KeyPreview);
    // Enter makes a new line, F3 does not save.
    QTest::keyClick(t->DBMemo1, Qt::Key_Return);
    QTest::keyClicks(t->DBMemo1, "na praca");
    QTest::keyClick(t->DBMemo1, Qt::Key_F3);
    QCOMPARE(QApplication::focusWidget(), t->DBMemo1);
    QCOMPARE(t->DBMemo1->toPlainText(), QString("Entrevista do prefeito\nna praca"));
    QVERIFY(roteiro_->mensagens().isEmpty());

    // Leaving it: "Gravar?" answered No keeps the entry in editing.
    roteiro_->responder(QMessageBox::No);
    // The No answer was queued before Tab because the question is asked during the focus change.
    QTest::keyClick(t->DBMemo1, Qt::Key_Tab);
    QCOMPARE(roteiro_->textos(), QStringList{"Gravar?"});
    QCOMPARE(roteiro_->ultima().titulo, QString("Confirmação"));
    QVERIFY(t->KeyPreview);
    QCOMPARE(DM->Q_Lancamento->GetState(), State::Insert);
    // The memo shows a line break as \n while the field stores \r\n; the database check below
    // looks for characters 13 and 10.
    QCOMPARE(campo("LAN_ASSUNTO").toString(), QString("Entrevista do prefeito\r\nna praca"));
    QCOMPARE(s_->db.count("TB_LANCAMENTO"), 0);

    // Yes saves and starts the next entry.
    roteiro_->limpar();
    t->DBMemo1->setFocus();
    roteiro_->responder(QMessageBox::Yes);
    QTest::keyClick(t->DBMemo1, Qt::Key_Tab);
    QCOMPARE(roteiro_->textos(), QStringList{"Gravar?"});
    QCOMPARE(s_->db.count("TB_LANCAMENTO", "LAN_ASSUNTO = 'Entrevista do prefeito' || ascii_char(13) || ascii_char(10) || 'na praca'"),
             1);
    QCOMPARE(DM->Q_Lancamento->GetState(), State::Insert);
    QCOMPARE(QApplication::focusWidget(), t->DBEdit1);
}

// Each row has one invalid part: 31/02, month 13, hour 25 or minute 61.
void TstLancamentos::dataOuHoraInvalida_data() {
    QTest::addColumn<QString>("data");
    QTest::addColumn<QString>("hora");
    QTest::addColumn<QString>("mensagem");
    QTest::newRow("31/02") << "31022008" << "143000" << "Informe uma data válida";
    QTest::newRow("month 13") << "05132008" << "143000" << "Informe uma data válida";
    QTest::newRow("hour 25") << "05032008" << "250000" << "Informe uma hora válida";
    QTest::newRow("minute 61") << "05032008" << "146100" << "Informe uma hora válida";
}

void TstLancamentos::dataOuHoraInvalida() {
    QFETCH(QString, data);
    QFETCH(QString, hora);
    QFETCH(QString, mensagem);
    TFrmLancamentos* t = abrir();
    preencher();
    // Typing the hour moves the focus out of the subject, so "Gravar?" is asked first; No keeps
    // the entry open.
    roteiro_->responder(QMessageBox::No);  // "Gravar?" on leaving the subject
    digitar(t->DBEdit5, hora);
    digitar(t->DBEdit1, data);
    roteiro_->limpar();
    t->SBSalvar->click();
    QCOMPARE(roteiro_->textos(), QStringList{mensagem});
    QCOMPARE(DM->Q_Lancamento->GetState(), State::Insert);
    QCOMPARE(s_->db.count("TB_LANCAMENTO"), 0);
    // A refused date or hour also writes Erros.log in the program folder.
    QVERIFY(QFile::exists(CaminhoNaPasta("Erros.log")));
}

void TstLancamentos::pesquisarLancamentos() {
    TFrmLancamentos* t = abrir();
    DMBanco->PedidoAtual = 33;
    // Opening the search resets DMBanco->PedidoAtual from 33 to 0 and puts the search screen as
    // the only MDI subwindow, referenced by the global FrmPesquisaLancamento.
    t->SpeedButton1->click();
    QCOMPARE(DMBanco->PedidoAtual, 0);
    auto* mdi = qobject_cast<QMdiArea*>(s_->janela->centralWidget());
    QCOMPARE(mdi->subWindowList().size(), 1);
    auto* busca = qobject_cast<TFrmPesquisaLancamento*>(mdi->subWindowList().first()->widget());
    QVERIFY(busca);
    QCOMPARE(FrmPesquisaLancamento, busca);
    busca->close();
    // QTRY_VERIFY processes events until its timeout, so the global may be cleared later in the
    // event loop, not during close().
    QTRY_VERIFY(!FrmPesquisaLancamento);
}

// The mask lets the hour's first digit be left blank; the entry keeps it as
// a zero, so that it sorts and reads as a time.
void TstLancamentos::horaComBranco_data() {
    QTest::addColumn<QString>("caixa");
    QTest::addColumn<QString>("digitado");
    QTest::addColumn<QString>("coluna");
    QTest::addColumn<QString>("gravado");
    QTest::newRow("time") << "DBEdit5" << "093000" << "LAN_HORA" << "09:30:00";
    QTest::newRow("duration") << "DBEdit2" << "010000" << "LAN_TEMPO" << "01:00:00";
}

void TstLancamentos::horaComBranco() {
    QFETCH(QString, caixa);
    QFETCH(QString, digitado);
    QFETCH(QString, coluna);
    QFETCH(QString, gravado);
    // Example: 093000 is typed, then Home and Delete blank the first digit, so the box shows "_9";
    // the row is still saved as 09:30:00.
    TFrmLancamentos* t = abrir();
    preencher();
    // Answers the question asked when digitar moves out of the subject. That is the only "Gravar?"
    // checked below, since the toolbar save asks nothing.
    roteiro_->responder(QMessageBox::No);  // "Gravar?" on leaving the subject
    auto* e = t->findChild<QLineEdit*>(caixa);
    digitar(e, digitado);
    QTest::keyClick(e, Qt::Key_Home);
    QTest::keyClick(e, Qt::Key_Delete);
    // The blank shows as the mask placeholder, followed by the second digit typed.
    QCOMPARE(e->displayText().left(2), "_" + digitado.mid(1, 1));
    t->SBSalvar->click();
    QCOMPARE(roteiro_->textos(), QStringList{"Gravar?"});
    QCOMPARE(s_->db.scalar("select " + coluna + " from TB_LANCAMENTO").toString(), gravado);
    if (coluna == "LAN_HORA")
        QCOMPARE(campo("LAN_HORA").toString(), gravado);  // carried over to the next entry
}

// An entry names the employee who logged it. Without one (the maintenance
// login, a database without employees, an employee removed meanwhile) the
// save is refused before anything is written and the entry stays open;
// closing still asks and cannot lose it silently.
void TstLancamentos::semFuncionario_data() {
    QTest::addColumn<int>("usuario");
    QTest::addColumn<QString>("apagar");  // employees deleted before / after opening
    QTest::newRow("maintenance login") << 0 << "";
    QTest::newRow("no employee registered") << 0 << "antes";
    QTest::newRow("employee removed meanwhile") << 8 << "depois";
}

void TstLancamentos::semFuncionario() {
    QFETCH(int, usuario);
    QFETCH(QString, apagar);
    // Rows: login 0 with employees present, login 0 with all employees deleted before opening, and
    // employee 8 logged in but deleted after the screen opened.
    const QString recusa = "Os lançamentos só podem ser gravados com o login de um funcionário cadastrado.";
    // Set before the screen opens; the new entry takes its employee from this login.
    DMBanco->UsuarioAtual = usuario;
    if (apagar == "antes")
        s_->db.exec("delete from TB_FUNCIONARIOS");
    TFrmLancamentos* t = abrir();
    if (apagar == "depois")
        s_->db.exec("delete from TB_FUNCIONARIOS where FUN_CODIGO = 8");
    preencher();
    t->SBSalvar->click();
    QCOMPARE(roteiro_->textos(), QStringList{recusa});
    QCOMPARE(DM->Q_Lancamento->GetState(), State::Insert);
    QVERIFY(!DM->Q_Lancamento->UpdatesPending());
    QCOMPARE(t->DBMemo1->toPlainText(), QString("Entrevista do prefeito"));
    QCOMPARE(s_->db.count("TB_LANCAMENTO"), 0);

    roteiro_->limpar();
    roteiro_->responder(QMessageBox::Yes);  // "Deseja salvar as alterações?"
    // Closing asks whether to save, the answer Yes tries the save, the save is refused again, and
    // close() returns false with the window still shown.
    QVERIFY(!t->close());
    QCOMPARE(roteiro_->textos(), (QStringList{"Deseja salvar as alterações?", recusa}));
    QVERIFY(t->isVisible());
    QCOMPARE(DM->Q_Lancamento->GetState(), State::Insert);
    QCOMPARE(s_->db.count("TB_LANCAMENTO"), 0);
}

namespace {

// Typing as the user does: the keys go to the window that has the focus and
// from there to its focused control (or to the window when none has it).
void teclar(const QString& texto) {
    // QVERIFY here returns only from this helper; the test is marked failed but goes on.
    QVERIFY(QGuiApplication::focusWindow());
    QTest::keyClicks(static_cast<QWidget*>(nullptr), texto);
}
void tecla(Qt::Key k) {
    QVERIFY(QGuiApplication::focusWindow());
    QTest::keyClick(static_cast<QWidget*>(nullptr), k);
}

// The five ways a save can be reached, one per data row of teclasNaProximaEntrada.
enum class Caminho { F3, GravarSim, GravarNaoF3, BotaoGravar, Recusada };

} // namespace

// However the entry is saved, the next one starts in the date box: what is
// typed goes there, and Enter moves on to the time.
void TstLancamentos::teclasNaProximaEntrada_data() {
    QTest::addColumn<Caminho>("caminho");
    QTest::newRow("F3") << Caminho::F3;
    QTest::newRow("leaving the subject, Gravar? yes") << Caminho::GravarSim;
    QTest::newRow("leaving the subject, Gravar? no, then F3") << Caminho::GravarNaoF3;
    QTest::newRow("tool bar button") << Caminho::BotaoGravar;
    QTest::newRow("refused save, then F3") << Caminho::Recusada;
}

void TstLancamentos::teclasNaProximaEntrada() {
    QFETCH(Caminho, caminho);
    // Opened inside the main window so the keys travel from the main window to the MDI child, as
    // in the program.
    TFrmLancamentos* t = abrirNaJanela();
    preencher();  // ends in the subject
    switch (caminho) {
    case Caminho::F3:
        roteiro_->responder(QMessageBox::No);  // "Gravar?" on leaving the subject
        // Clicking the code box leaves the subject, which asks "Gravar?". The answer is No, so the
        // F3 that follows, pressed outside the memo, does the save.
        QTest::mouseClick(t->DBEdit3, Qt::LeftButton);
        tecla(Qt::Key_F3);
        break;
    case Caminho::GravarSim:
        roteiro_->responder(QMessageBox::Yes);
        tecla(Qt::Key_Tab);
        break;
    case Caminho::GravarNaoF3:
        roteiro_->responder(QMessageBox::No);
        tecla(Qt::Key_Tab);
        QCOMPARE(s_->db.count("TB_LANCAMENTO"), 0);
        // Return moves the focus on from where Tab left it, so F3 is not taken by the subject
        // memo.
        tecla(Qt::Key_Return);
        tecla(Qt::Key_F3);
        break;
    case Caminho::BotaoGravar:
        QTest::mouseClick(t->SBSalvar, Qt::LeftButton);
        break;
    case Caminho::Recusada:
        // TV Z clears the program, so the save from leaving the subject is refused; choosing
        // NOTICIAS Z makes the entry valid for F3.
        escolher(t->DBLookupComboBox1, "TV Z");
        roteiro_->responder(QMessageBox::Yes);
        tecla(Qt::Key_Tab);
        QCOMPARE(roteiro_->textos(), (QStringList{"Gravar?", "É necessário informar um programa!"}));
        QCOMPARE(DM->Q_Lancamento->GetState(), State::Insert);
        escolher(t->DBLookupComboBox2, "NOTICIAS Z");
        tecla(Qt::Key_F3);
        break;
    }
    // Every path ends with one row saved, a new entry in Insert and the date carried over.
    QCOMPARE(s_->db.count("TB_LANCAMENTO"), 1);
    QCOMPARE(DM->Q_Lancamento->GetState(), State::Insert);
    QCOMPARE(t->DBEdit1->text(), QString("05/03/2008"));

    // Typing goes to the date box, which has the focus, and replaces the carried date. Return then
    // moves to the hour box.
    teclar("06032008");
    tecla(Qt::Key_Return);
    teclar("101500");
    QCOMPARE(t->DBEdit1->text(), QString("06/03/2008"));
    QCOMPARE(t->DBEdit5->text(), QString("10:15:00"));
    QVERIFY(t->DBEdit5->hasFocus());
}

// After Cancelar nothing can be typed in; F2 and Esc still reach the screen.
void TstLancamentos::teclasAposCancelar() {
    // The seeded row gives the cancel something to show, so the screen returns to Browse on entry
    // 500.
    s_->lancamento(500, "2008-03-04", "09:00:00", 2, 20, "8", "Chuva");
    TFrmLancamentos* t = abrirNaJanela();
    QTest::mouseClick(t->SBCancelar, Qt::LeftButton);
    QCOMPARE(DM->Q_Lancamento->GetState(), State::Browse);
    tecla(Qt::Key_F2);
    QCOMPARE(DM->Q_Lancamento->GetState(), State::Insert);
    teclar("06032008");
    QCOMPARE(t->DBEdit1->text(), QString("06/03/2008"));

    QTest::mouseClick(t->SBCancelar, Qt::LeftButton);
    // QPointer becomes null when the screen is destroyed, which is how the close by Esc is seen.
    QPointer<TFrmLancamentos> tela(t);
    tecla(Qt::Key_Escape);
    QTRY_VERIFY(!tela);
    // Closing after the cancel asks no question.
    QVERIFY(roteiro_->mensagens().isEmpty());
}

// One separator between the buttons shown (the navigation ones are hidden);
// the window fits a 1366 x 768 screen with its title bar.
void TstLancamentos::aparencia() {
    TFrmLancamentos* t = abrir();
    QList<QFrame*> separadores;
    // Only vertical-line frames that would be visible when the screen is shown are counted, so
    // separators hidden with the navigation buttons are ignored.
    for (QFrame* f : t->Panel1->findChildren<QFrame*>())
        if (f->frameShape() == QFrame::VLine && f->isVisibleTo(t))
            separadores << f;
    QCOMPARE(separadores.size(), 1);
    QVERIFY(separadores.first()->x() > t->SBExcluir->geometry().right());
    QVERIFY(separadores.first()->geometry().right() < t->SBSair->x());
    QVERIFY(t->frameGeometry().width() <= 1366);
    QVERIFY(t->frameGeometry().height() + 40 <= 768);
    // CLIP_CAPTURA=folder saves a picture of the screen.
    if (qEnvironmentVariableIsSet("CLIP_CAPTURA"))
        t->grab().save(qEnvironmentVariable("CLIP_CAPTURA") + "/lancamentos.png");
}

// Errors that leave an event handler reach the application-wide handler, as
// in the program.
int main(int argc, char** argv) {
    // Aplicacao is built before the test object and lives until qExec returns, so every test runs
    // inside it.
    Aplicacao app(argc, argv);
    TstLancamentos t;
    return QTest::qExec(&t, argc, argv);
}
#include "tst_lancamentos.moc"
