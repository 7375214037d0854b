/*
 * Tests the reminder pop-up and the reminder register. Every test builds an Estacao, which
 * installs hooks for a fixed address, a settable clock and a recording sound output, seeds rows in
 * TB_LEMBRETES and then runs the main window's timer handler through verificar. Each test then
 * checks the global FrmLembretes, the sounds recorded, the messages caught by msg::Roteiro and the
 * database rows. The register tests open TFrmCadLembretes, type into its fields with real key
 * events and save. The fixture's destructor deletes the pop-up and the window, flushes deferred
 * deletions and clears the hooks, so the next test starts with none of them.
 */
#include "security/SessaoTeste.h"

#include "platform/data/Query.h"
#include "platform/data/widgets/DBControls.h"
#include "platform/data/widgets/DBGrid.h"
#include "screens/agenda/U_CadLembretes.h"
#include "screens/agenda/U_Lembretes.h"
#include "screens/base/U_Principal.h"
#include "screens/maintenance/U_Backup.h"

#include <QApplication>
#include <QFile>
#include <QFileInfo>
#include <QLabel>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QPointer>
#include <QPushButton>
#include <QTimer>
#include <QToolButton>
#include <QWindow>

namespace {

// kEstacao is the address the fixture reports by default and the default owner of seeded
// reminders. kOutra stands for a second workstation in the ownership and address-change tests.
const QString kEstacao = QStringLiteral("192.168.10.21");
const QString kOutra = QStringLiteral("192.168.10.99");

// Parses the day-first form used by every row. For example, "05/03/2008 14:30:00" is 5 March 2008.
// Text that does not match gives an invalid QDateTime.
QDateTime momento(const QString& texto) {
    return QDateTime::fromString(texto, QStringLiteral("dd/MM/yyyy HH:mm:ss"));
}

// One workstation: a session on a fresh database, its main window, its
// address, its clock and a sound output that records what it was asked to
// play ("alarme.wav" or "padrao").
struct Estacao {
    SessaoTeste s;
    // Collects the messages shown while it lives. Tests read them through mensagens(), ultima()
    // and textos().
    msg::Roteiro roteiro;
    // Read by the address hook on every call, so assigning it mid-test changes the address seen
    // from then on.
    QString ip = kEstacao;
    // Equal to the default date and hour of lembrete(), so a verificar() with no argument finds a
    // default reminder due.
    QDateTime agora = momento("05/03/2008 14:30:00");
    // One entry per playback request, in request order.
    QStringList sons;
    // Built last in the constructor, after every hook is installed.
    std::unique_ptr<TFrmPrincipal> w;

    // The hooks go in before the window is created. alarme(true) leaves an alarme.wav in the
    // database folder, so by default the file is present. Both Encerrar callables are replaced
    // with empty lambdas.
    Estacao() {
        DefinirIPLocal([this] { return ip; });
        DefinirRelogioLembretes([this] { return agora; });
        DefinirTocadorAlarme([this](const QString& arquivo) {
            // An empty file name is recorded as "padrao"; otherwise only the file name is kept, so
            // tests compare against "alarme.wav" whatever the folder.
            sons << (arquivo.isEmpty() ? QStringLiteral("padrao") : QFileInfo(arquivo).fileName());
        });
        alarme(true);
        TFrmPrincipal::Encerrar = [] {};
        TFrmBackup::Encerrar = [] {};
        w = std::make_unique<TFrmPrincipal>();
    }
    // The pop-up is deleted before the window, then deferred deletions are flushed. ChamadaExterna
    // goes back to 0 because alterarAbreOCadastroNoLembrete sees it at 1.
    ~Estacao() {
        delete FrmLembretes;
        w.reset();
        liberar();
        DefinirIPLocal({});
        DefinirRelogioLembretes({});
        DefinirTocadorAlarme({});
        ChamadaExterna = 0;
    }

    // true writes only four bytes, enough for the file to exist; the recording player installed by
    // the constructor never reads it. false deletes it.
    void alarme(bool existe) {
        QFile f(s.db.folder() + "/alarme.wav");
        if (existe) {
            f.open(QIODevice::WriteOnly);
            f.write("RIFF");
        } else {
            f.remove();
        }
    }

    // The code comes from GEN_LEMBRETES, so seeded codes never repeat within a database, and it is
    // returned for later updates. The defaults make a reminder due on the default clock for this
    // station.
    int lembrete(const QString& mensagem, const QString& data = "2008-03-05", const QString& hora = "14:30",
                 const QString& dono = kEstacao) {
        const int codigo = s.db.scalar("select gen_id(GEN_LEMBRETES, 1) from RDB$DATABASE").toInt();
        s.db.exec(QStringLiteral("insert into TB_LEMBRETES (LEM_CODIGO, LEM_MENSAGEM, LEM_DATA, LEM_HORA, LEM_IP) "
                                 "values (%1, '%2', '%3', '%4', '%5')")
                      .arg(codigo)
                      .arg(mensagem, data, hora, dono));
        return codigo;
    }

    // What the main window's timer does every minute.
    void verificar(const QString& quando = QString()) {
        if (!quando.isEmpty())
            agora = momento(quando);
        w->TLembretesTimer();
    }

    // deleteLater posts a DeferredDelete event. Sending those events and then processing the rest
    // lets QPointer checks see a closed pop-up as destroyed.
    static void liberar() {
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        QCoreApplication::processEvents();
    }

    // Empty when no pop-up exists.
    static QString mensagem() { return FrmLembretes ? FrmLembretes->DBMemo1->toPlainText() : QString(); }

    // First MDI subwindow hosting a register, or null.
    TFrmCadLembretes* cadastro() const {
        for (QMdiSubWindow* sub : w->MDIArea->subWindowList())
            if (auto* c = qobject_cast<TFrmCadLembretes*>(sub->widget()))
                return c;
        return nullptr;
    }
    // Counts registers, so a test can tell that a second click did not open another one.
    int cadastrosAbertos() const {
        int n = 0;
        for (QMdiSubWindow* sub : w->MDIArea->subWindowList())
            n += qobject_cast<TFrmCadLembretes*>(sub->widget()) != nullptr;
        return n;
    }
};

// Walks the dataset from First to Eof and sorts the result, so the order of the query does not
// affect comparisons.
QStringList mensagens(dataset::DataSet* ds) {
    QStringList r;
    for (ds->First(); !ds->Eof(); ds->Next())
        r << ds->FieldByName("LEM_MENSAGEM")->AsString();
    r.sort();
    return r;
}

// Shows w as the active window.
bool mostrar(QWidget* w) {
    w->show();
    w->activateWindow();
    // true only when the window is both exposed and active within QTest's default waits.
    return QTest::qWaitForWindowExposed(w) && QTest::qWaitForWindowActive(w);
}

// For a QLineEdit the whole text is selected first, so typing replaces it. An empty text presses
// Delete to clear the selection, since keyClicks with no text types nothing. Other widgets receive
// the text at their cursor.
void digitarEm(QWidget* campo, const QString& texto) {
    campo->setFocus();
    if (auto* e = qobject_cast<QLineEdit*>(campo)) {
        e->selectAll();
        if (texto.isEmpty())
            QTest::keyClick(e, Qt::Key_Delete);
    }
    QTest::keyClicks(campo, texto);
}

} // namespace

class TstLembretes : public QObject {
    Q_OBJECT
private slots:
    void vencimento_data();
    void vencimento();
    void alarme_data();
    void alarme();
    void alarmeIlegivelSoaOPadraoSempre_data();
    void alarmeIlegivelSoaOPadraoSempre();
    void popupAbertoAtualizaSemTocar();
    void excluirApagaOMostradoEOOutroVemDepois();
    void fecharVoltaNaProximaVerificacao();
    void alterarAbreOCadastroNoLembrete();
    void popupDuranteTelaModalRespondeCliques();
    void consultaComFalhaAvisaACadaVerificacao();
    void cadastroListaSoOsDaEstacao();
    void gravarCarimbaOEndereco();
    void dataOuHoraInvalida_data();
    void dataOuHoraInvalida();
};

// Rows set the clock against a reminder for 05/03/2008 14:30. "dia anterior mais tarde" shows that
// the date counts as well as the hour: 23:59:59 is later in the day than 14:30 but falls on the
// previous day.
void TstLembretes::vencimento_data() {
    QTest::addColumn<QString>("relogio");
    QTest::addColumn<QString>("dono");
    QTest::addColumn<bool>("aparece");
    QTest::newRow("um segundo antes") << "05/03/2008 14:29:59" << kEstacao << false;
    QTest::newRow("na hora") << "05/03/2008 14:30:00" << kEstacao << true;
    QTest::newRow("depois") << "05/03/2008 14:31:10" << kEstacao << true;
    QTest::newRow("dia seguinte") << "06/03/2008 00:00:00" << kEstacao << true;
    QTest::newRow("dia anterior mais tarde") << "04/03/2008 23:59:59" << kEstacao << false;
    QTest::newRow("outra estacao") << "05/03/2008 14:30:00" << kOutra << false;
}

// A reminder for 05/03/2008 14:30 on the clock of the row.
void TstLembretes::vencimento() {
    QFETCH(QString, relogio);
    QFETCH(QString, dono);
    QFETCH(bool, aparece);
    Estacao e;
    QVERIFY(e.s.ok);
    e.lembrete("Ligar para a emissora", "2008-03-05", "14:30", dono);
    e.verificar(relogio);
    QCOMPARE(FrmLembretes != nullptr, aparece);
    // The alarm sounds once when the pop-up appears and not at all otherwise. No row shows a
    // message box.
    QCOMPARE(e.sons, aparece ? QStringList{"alarme.wav"} : QStringList{});
    QVERIFY(e.roteiro.mensagens().isEmpty());
    if (!aparece)
        return;
    QVERIFY(FrmLembretes->isVisible());
    QVERIFY(e.w->isVisible());
    QCOMPARE(FrmLembretes->windowTitle(), QStringLiteral("Lembretes"));
    // The pop-up must stay on top and offer no minimize button.
    QVERIFY(FrmLembretes->windowFlags().testFlag(Qt::WindowStaysOnTopHint));
    QVERIFY(!FrmLembretes->windowFlags().testFlag(Qt::WindowMinimizeButtonHint));
    QCOMPARE(FrmLembretes->Label1->text(), QStringLiteral("Mensagem:"));
    QCOMPARE(e.mensagem(), QStringLiteral("Ligar para a emissora"));
    QCOMPARE(FrmLembretes->BitBtn2->text(), QStringLiteral("Excluir"));
    QCOMPARE(FrmLembretes->BitBtn1->text(), QStringLiteral("Alterar"));
    QCOMPARE(FrmLembretes->BitBtn3->text(), QStringLiteral("Fechar"));
}

void TstLembretes::alarme_data() {
    QTest::addColumn<bool>("arquivo");
    QTest::addColumn<QString>("som");
    QTest::newRow("alarme.wav") << true << "alarme.wav";
    QTest::newRow("sem o arquivo: som padrao") << false << "padrao";
}

// alarme(false) removes the file the constructor wrote, so the player is asked for an empty name
// and records "padrao".
void TstLembretes::alarme() {
    QFETCH(bool, arquivo);
    QFETCH(QString, som);
    Estacao e;
    e.alarme(arquivo);
    e.lembrete("Reuniao");
    e.verificar();
    QCOMPARE(e.sons, QStringList{som});
    QVERIFY(FrmLembretes && FrmLembretes->isVisible());
    QCOMPARE(e.mensagem(), QStringLiteral("Reuniao"));
}

void TstLembretes::alarmeIlegivelSoaOPadraoSempre_data() {
    // Rows are contents for an alarme.wav that exists; the test expects each of them to fall back
    // to the beep.
    QTest::addColumn<QByteArray>("conteudo");
    QByteArray formato("RIFF\x24\x00\x00\x00WAVEfmt \x10\x00\x00\x00\x01\x00\x01\x00"
                       "\x40\x1f\x00\x00\x80\x3e\x00\x00\x02\x00\x10\x00",
                       36);
    QTest::newRow("cabeçalho cortado") << QByteArray("RIFF");
    QTest::newRow("sem os dados do som") << formato;
    QTest::newRow("dados vazios") << formato + QByteArray("data\x00\x00\x00\x00", 8);
    QTest::newRow("não é um WAV") << QByteArray(200, 'x');
}

// An "alarme.wav" that is there but cannot be played gives the system's
// sound at every pop-up, not only at the first.
void TstLembretes::alarmeIlegivelSoaOPadraoSempre() {
    QFETCH(QByteArray, conteudo);
    Estacao e;
    QFile wav(e.s.db.folder() + "/alarme.wav");
    QVERIFY(wav.open(QIODevice::WriteOnly | QIODevice::Truncate));
    wav.write(conteudo);
    wav.close();
    // Removing the recording player lets the real playback path run. The beep hook counts the
    // fallback beeps instead.
    DefinirTocadorAlarme({});
    int bipes = 0;
    DefinirBipeAlarme([&] { ++bipes; });
    e.lembrete("Reuniao");
    for (int vez = 1; vez <= 3; ++vez) {
        // arg(vez) gives 14:31, 14:32 and 14:33, so there are three checks, each after the
        // previous pop-up was closed.
        e.verificar(QStringLiteral("05/03/2008 14:3%1:00").arg(vez));
        QVERIFY(FrmLembretes && FrmLembretes->isVisible());
        // Retries until the count reaches vez or the wait times out.
        QTRY_COMPARE(bipes, vez);
        // Closing and flushing deletions means the next check creates a new pop-up, and only a new
        // pop-up sounds.
        FrmLembretes->BitBtn3->click();
        Estacao::liberar();
    }
    // Cleared before bipes, which the lambda captures by reference, goes out of scope.
    DefinirBipeAlarme({});
}

// The pop-up that stays open shows the first due reminder of each check
// and sounds only when it first appears.
void TstLembretes::popupAbertoAtualizaSemTocar() {
    // The QPointer proves that the second check reuses the same pop-up object and only refreshes
    // its text.
    Estacao e;
    const int codigo = e.lembrete("Primeiro texto");
    e.verificar();
    QPointer<TFrmLembretes> popup = FrmLembretes;
    QVERIFY(popup);
    e.s.db.exec(QStringLiteral("update TB_LEMBRETES set LEM_MENSAGEM = 'Texto novo' where LEM_CODIGO = %1").arg(codigo));
    e.verificar("05/03/2008 14:31:00");
    QCOMPARE(FrmLembretes, popup.data());
    QCOMPARE(e.mensagem(), QStringLiteral("Texto novo"));
    // Still the single sound from the first appearance.
    QCOMPARE(e.sons.size(), 1);
}

// Both reminders are due. Which one is shown first is not fixed, so either is accepted, and the
// other must follow.
void TstLembretes::excluirApagaOMostradoEOOutroVemDepois() {
    Estacao e;
    e.lembrete("Primeiro", "2008-03-05", "10:00");
    e.lembrete("Segundo", "2008-03-05", "11:00");
    e.verificar();
    const QString mostrado = e.mensagem();
    QVERIFY(mostrado == "Primeiro" || mostrado == "Segundo");
    QPointer<TFrmLembretes> popup = FrmLembretes;
    // Excluir clears FrmLembretes at once. The object itself goes only when deferred deletions are
    // flushed.
    popup->BitBtn2->click();
    QVERIFY(!FrmLembretes);
    Estacao::liberar();
    QVERIFY(!popup);
    // One row remains, and it is not the one that was shown.
    QCOMPARE(e.s.db.count("TB_LEMBRETES"), 1);
    QCOMPARE(e.s.db.count("TB_LEMBRETES", QStringLiteral("LEM_MENSAGEM = '%1'").arg(mostrado)), 0);
    QVERIFY(e.roteiro.mensagens().isEmpty());

    e.verificar("05/03/2008 14:31:00");
    QVERIFY(FrmLembretes && FrmLembretes->isVisible());
    QCOMPARE(e.mensagem(), mostrado == "Primeiro" ? QStringLiteral("Segundo") : QStringLiteral("Primeiro"));
    // The second pop-up is a new one, so it sounds again.
    QCOMPARE(e.sons, (QStringList{"alarme.wav", "alarme.wav"}));
}

// Fechar closes the pop-up but keeps the row, so the same reminder returns on the next check.
void TstLembretes::fecharVoltaNaProximaVerificacao() {
    Estacao e;
    e.lembrete("Pagar a conta");
    e.verificar();
    QPointer<TFrmLembretes> popup = FrmLembretes;
    popup->BitBtn3->click();
    QVERIFY(!FrmLembretes);
    Estacao::liberar();
    QVERIFY(!popup);
    QCOMPARE(e.s.db.count("TB_LEMBRETES"), 1);

    // A hidden main window is shown again by the check that opens the pop-up.
    e.w->hide();
    e.verificar("05/03/2008 14:31:00");
    QVERIFY(e.w->isVisible());
    QVERIFY(FrmLembretes && FrmLembretes->isVisible());
    QCOMPARE(e.mensagem(), QStringLiteral("Pagar a conta"));
    QCOMPARE(e.sons.size(), 2);
}

// Of three reminders only "Devido" is due. The others are on later days and must still be listed
// in the register.
void TstLembretes::alterarAbreOCadastroNoLembrete() {
    Estacao e;
    e.lembrete("Futuro 1", "2008-03-06", "09:00");
    const int devido = e.lembrete("Devido", "2008-03-05", "08:00");
    e.lembrete("Futuro 2", "2008-03-07", "09:00");
    e.w->show();
    QVERIFY(QTest::qWaitForWindowExposed(e.w.get()));
    e.verificar();
    // Minimized before Alterar, to check that opening the register restores the main window.
    e.w->showMinimized();
    FrmLembretes->BitBtn1->click();
    QVERIFY(!FrmLembretes);
    QVERIFY(!e.w->isMinimized());
    TFrmCadLembretes* cad = e.cadastro();
    QVERIFY(cad);
    QCOMPARE(ChamadaExterna, quint8(1));
    QCOMPARE(cad->windowTitle(), QStringLiteral("Cadastro de Lembretes"));
    // The register's current row is the reminder that was shown.
    QCOMPARE(DM->Q_CadLembretes->FieldByName("LEM_CODIGO")->AsInteger(), devido);
    QCOMPARE(DM->Q_CadLembretes->RecordCount(), 3);

    // With the register open it only comes to the front, still on its row.
    DM->Q_CadLembretes->First();
    e.verificar("05/03/2008 14:31:00");
    FrmLembretes->BitBtn1->click();
    QCOMPARE(e.cadastrosAbertos(), 1);
    QVERIFY(e.roteiro.mensagens().isEmpty());
}

// The register opened from the menu is modal; a reminder that comes due
// meanwhile must still be answerable.
void TstLembretes::popupDuranteTelaModalRespondeCliques() {
    // Lembretes1Click blocks in the modal register's loop. The timer therefore polls every 20 ms
    // until the register is the active modal widget and runs the check from inside that loop.
    Estacao e;
    e.lembrete("Durante o cadastro");
    e.w->show();
    QVERIFY(QTest::qWaitForWindowExposed(e.w.get()));
    bool rodou = false, fechou = false;
    QTimer t;
    t.setInterval(20);
    connect(&t, &QTimer::timeout, [&] {
        auto* cad = qobject_cast<TFrmCadLembretes*>(QApplication::activeModalWidget());
        if (!cad)
            return;
        t.stop();
        rodou = true;
        e.verificar();
        if (FrmLembretes) {
            QVERIFY(QTest::qWaitForWindowExposed(FrmLembretes));
            QPointer<TFrmLembretes> popup = FrmLembretes;
            // Through the window system, where a blocked window loses the click.
            const QPoint centro = popup->BitBtn3->mapTo(popup.data(), popup->BitBtn3->rect().center());
            QTest::mouseClick(popup->windowHandle(), Qt::LeftButton, {}, centro);
            // true only if the click reached Fechar while the register was modal.
            fechou = !FrmLembretes;
        }
        // Closing the register lets Lembretes1Click return.
        cad->close();
    });
    t.start();
    e.w->Lembretes1Click();
    QVERIFY(rodou);
    QVERIFY(fechou);
    QCOMPARE(e.sons.size(), 1);
}

// A reminder whose time the server cannot read: every check reports it,
// none pops up, and a check never runs inside another one's message.
void TstLembretes::consultaComFalhaAvisaACadaVerificacao() {
    Estacao e;
    // The hour "25:61" is stored as it is, so the server fails when it reads the row during a
    // check.
    e.lembrete("Hora impossivel", "2008-03-05", "25:61");
    int dentro = 0;
    // The first message runs a nested check from inside itself. The count stays at 1, which shows
    // that the nested check raised no second message.
    e.roteiro.aoMostrar([&](const msg::Mensagem&) {
        if (dentro++ == 0)
            e.verificar();
    });
    e.verificar();
    QCOMPARE(e.roteiro.mensagens().size(), 1);
    QCOMPARE(e.roteiro.ultima().icone, msg::Icone::Erro);
    QVERIFY2(e.roteiro.ultima().texto.contains("25:61"), qPrintable(e.roteiro.ultima().texto));
    e.verificar("05/03/2008 14:31:00");
    QCOMPARE(e.roteiro.mensagens().size(), 2);
    QVERIFY(!FrmLembretes);
    QVERIFY(e.sons.isEmpty());
    // The timer stays active after the failures.
    QVERIFY(e.w->TLembretes->isActive());
    QFile log(e.s.db.folder() + "/Erros.log");
    QVERIFY(log.open(QIODevice::ReadOnly));
    // One log entry per failed check, two in all.
    QCOMPARE(QString::fromLatin1(log.readAll()).count("Tela...........: TLembretes"), 2);
}

// Each workstation lists its own reminders; after its address changes the
// earlier ones are no longer listed.
void TstLembretes::cadastroListaSoOsDaEstacao() {
    // The second seeded reminder belongs to kOutra and must be left out of this station's list.
    Estacao e;
    e.lembrete("Meu 1");
    e.lembrete("De outra", "2008-03-05", "14:30", kOutra);
    e.lembrete("Meu 2", "2008-03-08", "07:15");
    e.w->show();
    TFrmCadLembretes* cad = AbrirFormulario<TFrmCadLembretes>(false, 0);
    QVERIFY(cad);
    QCOMPARE(mensagens(DM->Q_CadLembretes), (QStringList{"Meu 1", "Meu 2"}));
    // The first and last navigation buttons are hidden, and the grid shows Data in column 0 and
    // Mensagem in column 2.
    QVERIFY(cad->SBPrimeiro->isHidden() && cad->SBUltimo->isHidden());
    QCOMPARE(cad->DBGrid1->model()->headerData(0, Qt::Horizontal).toString(), QStringLiteral("Data"));
    QCOMPARE(cad->DBGrid1->model()->headerData(2, Qt::Horizontal).toString(), QStringLiteral("Mensagem"));
    cad->close();
    Estacao::liberar();

    // Reopened under the other address, only the other station's row is listed.
    e.ip = kOutra;
    cad = AbrirFormulario<TFrmCadLembretes>(false, 0);
    QCOMPARE(mensagens(DM->Q_CadLembretes), QStringList{"De outra"});
    cad->close();
}

// A new reminder is saved with the station's address. Editing it again from another address moves
// it there.
void TstLembretes::gravarCarimbaOEndereco() {
    Estacao e;
    e.w->show();
    QVERIFY(QTest::qWaitForWindowExposed(e.w.get()));
    TFrmCadLembretes* cad = AbrirFormulario<TFrmCadLembretes>(false, 0);
    QVERIFY(mostrar(cad));
    cad->SBNovo->click();
    QCOMPARE(QApplication::focusWidget(), static_cast<QWidget*>(cad->DBMemo1));
    QTest::keyClicks(cad->DBMemo1, "Enviar fita");
    // Tab leaves the memo for the date instead of typing a tab.
    QTest::keyClick(cad->DBMemo1, Qt::Key_Tab);
    QCOMPARE(QApplication::focusWidget(), static_cast<QWidget*>(cad->DBEdit1));
    // Typed as bare digits. The row stores "14:30" for "1430" and the date with a zero time.
    digitarEm(cad->DBEdit1, "05032008");
    digitarEm(cad->DBEdit2, "1430");
    cad->SBSalvar->click();
    QVERIFY2(e.roteiro.mensagens().isEmpty(), qPrintable(e.roteiro.textos().join('|')));
    QCOMPARE(DM->Q_CadLembretes->GetState(), dataset::State::Browse);
    QCOMPARE(e.s.db.scalar("select LEM_IP from TB_LEMBRETES").toString(), kEstacao);
    QCOMPARE(e.s.db.scalar("select LEM_HORA from TB_LEMBRETES").toString(), QStringLiteral("14:30"));
    QCOMPARE(e.s.db.scalar("select LEM_MENSAGEM from TB_LEMBRETES").toString(), QStringLiteral("Enviar fita"));
    QCOMPARE(e.s.db.scalar("select LEM_DATA from TB_LEMBRETES").toDateTime(), momento("05/03/2008 00:00:00"));

    // Saved again from a workstation with another address: it moves there.
    e.ip = kOutra;
    // The hour "1500" is stored as "15:00", and LEM_IP takes the current address.
    cad->SBAlterar->click();
    digitarEm(cad->DBEdit2, "1500");
    cad->SBSalvar->click();
    QCOMPARE(e.s.db.scalar("select LEM_IP from TB_LEMBRETES").toString(), kOutra);
    QCOMPARE(e.s.db.scalar("select LEM_HORA from TB_LEMBRETES").toString(), QStringLiteral("15:00"));
    cad->close();
}

// Each row carries a bad date or a bad hour and the message it should raise. "so a hora" types
// only two digits for the hour.
void TstLembretes::dataOuHoraInvalida_data() {
    QTest::addColumn<QString>("data");
    QTest::addColumn<QString>("hora");
    QTest::addColumn<QString>("aviso");
    const QString data = QStringLiteral("Informe uma data válida");
    const QString hora = QStringLiteral("Informe uma hora válida");
    QTest::newRow("31/02") << "31022008" << "1430" << data;
    QTest::newRow("00/00/0000") << "00000000" << "1430" << data;
    QTest::newRow("sem data") << "" << "1430" << data;
    QTest::newRow("25:61") << "05032008" << "2561" << hora;
    QTest::newRow("24:00") << "05032008" << "2400" << hora;
    QTest::newRow("sem hora") << "05032008" << "" << hora;
    QTest::newRow("so a hora") << "05032008" << "14" << hora;
}

// Refused with the message; the reminder stays in editing with what was
// typed, and is saved once corrected.
void TstLembretes::dataOuHoraInvalida() {
    QFETCH(QString, data);
    QFETCH(QString, hora);
    QFETCH(QString, aviso);
    Estacao e;
    e.w->show();
    QVERIFY(QTest::qWaitForWindowExposed(e.w.get()));
    TFrmCadLembretes* cad = AbrirFormulario<TFrmCadLembretes>(false, 0);
    QVERIFY(mostrar(cad));
    cad->SBNovo->click();
    QTest::keyClicks(cad->DBMemo1, "Texto");
    // The wrong box is typed last and keeps the focus for the save.
    const bool dataErrada = aviso.contains("data");
    dataset::DBEdit* errado = dataErrada ? cad->DBEdit1 : cad->DBEdit2;
    if (dataErrada) {
        digitarEm(cad->DBEdit2, hora);
        digitarEm(cad->DBEdit1, data);
    } else {
        digitarEm(cad->DBEdit1, data);
        digitarEm(cad->DBEdit2, hora);
    }
    cad->SBSalvar->click();
    QCOMPARE(e.roteiro.textos(), QStringList{aviso});
    QCOMPARE(DM->Q_CadLembretes->GetState(), dataset::State::Insert);
    QCOMPARE(e.s.db.count("TB_LEMBRETES"), 0);
    QCOMPARE(cad->DBMemo1->toPlainText(), QStringLiteral("Texto"));

    // Replaces only the wrong box: a valid date, or "0905" for the hour.
    digitarEm(errado, dataErrada ? "05032008" : "0905");
    cad->SBSalvar->click();
    // Still one message, so the corrected save raised none.
    QCOMPARE(e.roteiro.mensagens().size(), 1);
    // For date rows the stored hour is the typed one with a colon, for example "1430" becomes
    // "14:30". For hour rows it is the corrected "09:05".
    QCOMPARE(e.s.db.count("TB_LEMBRETES", dataErrada ? "LEM_HORA = '" + hora.left(2) + ":" + hora.mid(2) + "'"
                                                     : QString("LEM_HORA = '09:05'")), 1);
    cad->close();
}

int main(int argc, char** argv) {
    // The application object must exist before any widget is created by the tests.
    Aplicacao app(argc, argv);
    TstLembretes t;
    return QTest::qExec(&t, argc, argv);
}
#include "tst_lembretes.moc"
