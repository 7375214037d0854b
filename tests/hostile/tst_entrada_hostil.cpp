/*
 * Feeds hostile input to the application's screens inside a SessaoHostil session. Search boxes get
 * quotes, wildcards, injection text, control characters, overlong text, non-Latin-1 text and bad
 * dates. The entry and reminder registers get impossible dates, times and unencodable text just
 * before Salvar. msg::Roteiro captures the message boxes that appear and answers them, and
 * peloLaco runs each action from the event loop so that escaping errors take the program's path.
 * Every case records s.retrato() first and compares it again after the screen is destroyed, so any
 * stray write to the database shows up as a difference.
 */
#include "support/SessaoTeste.h"

#include "app/U_Dm.h"

#include "common/Aplicacao.h"
#include "common/Mensagens.h"
#include "platform/data/Query.h"
#include "platform/data/widgets/DBControls.h"
#include "screens/agenda/U_Agenda.h"
#include "screens/agenda/U_CadLembretes.h"
#include "screens/base/U_FormBase.h"
#include "screens/clipping/U_Lancamentos.h"
#include "screens/clipping/U_PesquisaLancamento.h"
#include "screens/orders/U_PesquisaPedido.h"
#include "screens/registers/U_Clientes.h"
#include "screens/registers/U_Emissoras.h"
#include "screens/registers/U_Funcionarios.h"
#include "screens/registers/U_Programas.h"
#include "screens/registers/U_Vendedores.h"

#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTest>
#include <cstdio>
#include <cstdlib>
#include <functional>

namespace {

// The expected messages; the search and reminder cases match them as substrings, the entry case by
// exact text.
const QString kDataInvalida = QStringLiteral("Informe uma data válida");
const QString kHoraInvalida = QStringLiteral("Informe uma hora válida");
const QString kNaoGravavel = QStringLiteral("não pode ser gravado no banco de dados");

// A search box of a screen: how to make the screen, the box, how to choose
// one of its options and how to run the search once the text is in.
struct Caixa {
    // Builds a new screen; the test owns it through a unique_ptr.
    std::function<QWidget*()> criar;
    // objectName of the search QLineEdit on the screen.
    QString caixa;
    // objectName of the screen's query; empty when consultaCompartilhada supplies the query.
    QString consulta;
    // Number of search options; the table covers 0 through opcoes - 1.
    int opcoes;
    // Empty when the screen has a single option, which is then used as it stands.
    std::function<void(QWidget*, int)> escolher;
    std::function<void(QWidget*)> buscar;  // empty: the search follows the typing
    // Option indices that search by date; on these every row expects the invalid-date message.
    QList<int> opcoesDeData;
    std::function<dataset::Query*()> consultaCompartilhada = {};  // a query not owned by the screen
};

QMap<QString, Caixa> caixas() {
    QMap<QString, Caixa> m;
    // Clients pick their option through SetLocalizar and not a radio group; the two trailing {}
    // leave buscar empty (the search follows the typing) and list no date options.
    m["clientes"] = {[] { return new TFrmClientes; }, "EdPesquisa", "Q_Clientes", 5,
                     [](QWidget* w, int i) { static_cast<TFrmClientes*>(w)->SetLocalizar(i); }, {}, {}};
    m["emissoras"] = {[] { return new TFrmEmissoras; }, "EdPesquisa", "Q_Emissoras", 5,
                      [](QWidget* w, int i) { static_cast<TFrmEmissoras*>(w)->RGLocalizar->SetItemIndex(i); }, {}, {}};
    m["vendedores"] = {[] { return new TFrmVendedores; }, "EdPesquisa", "Q_Vendedores", 1, {}, {}, {}};
    m["programas"] = {[] { return new TFrmProgramas; }, "edPesquisa", "Q_Programas", 1, {}, {}, {}};
    m["funcionarios"] = {[] { return new TFrmFuncionarios; }, "edPesquisa", "Q_Funcionarios", 1, {}, {}, {}};
    // Entry search: six options, option 4 searches by date, and the search runs when BBusca is
    // clicked.
    m["lancamentos"] = {[] { return new TFrmPesquisaLancamento; }, "EdPesquisa", "Q_Busca", 6,
                        [](QWidget* w, int i) { static_cast<TFrmPesquisaLancamento*>(w)->RGLocalizar->SetItemIndex(i); },
                        [](QWidget* w) { static_cast<TFrmPesquisaLancamento*>(w)->BBusca->click(); },
                        {4}};
    // Filter box: RGLocalizar is fixed at 0 and i selects RGFiltrar; filter option 3 is the date
    // one. The "filtro" suffix keeps its option 0 out of the row count.
    m["lancamentos filtro"] = {[] { return new TFrmPesquisaLancamento; }, "edFiltro", "Q_Busca", 4,
                               [](QWidget* w, int i) {
                                   auto* t = static_cast<TFrmPesquisaLancamento*>(w);
                                   t->RGLocalizar->SetItemIndex(0);
                                   t->RGFiltrar->SetItemIndex(i);
                               },
                               [](QWidget* w) { static_cast<TFrmPesquisaLancamento*>(w)->BBusca->click(); },
                               {3}};
    m["pedidos"] = {[] { return new TFrmPesquisaPedido; }, "EdPesquisa", "Q_Busca", 5,
                    [](QWidget* w, int i) { static_cast<TFrmPesquisaPedido*>(w)->RGLocalizar->SetItemIndex(i); },
                    [](QWidget* w) { static_cast<TFrmPesquisaPedido*>(w)->BBusca->click(); },
                    {3}};
    // The phone book has no query of its own to find by name; its query is DM->Q_Agenda.
    m["agenda"] = {[] { return new TFrmAgenda; }, "EdPesquisa", "", 4,
                   [](QWidget* w, int i) { static_cast<TFrmAgenda*>(w)->RGLocalizar->SetItemIndex(i); }, {}, {},
                   [] { return DM->Q_Agenda; }};
    return m;
}

// Runs f from the event loop, so that what it lets out reaches the
// application-wide handler as in the program.
void peloLaco(QObject* contexto, std::function<void()> f) {
    // feito is set in Fim's destructor, so it turns true even when f throws and the exception goes
    // on to the loop's handler. Without it, a throwing action would leave feito false and
    // QTRY_VERIFY would time out.
    bool feito = false;
    QMetaObject::invokeMethod(
        contexto, [&] { struct Fim { bool& f; ~Fim() { f = true; } } fim{feito}; f(); }, Qt::QueuedConnection);
    QTRY_VERIFY(feito);
}

} // namespace

class TstEntradaHostil : public QObject {
    Q_OBJECT
private slots:
    void pesquisas_data();
    void pesquisas();
    void camposDoLancamento_data();
    void camposDoLancamento();
    void camposDoLembrete_data();
    void camposDoLembrete();
};

// Every search box, every option, every hostile text. "linhas" is the rows
// found when the box searches the hostile row's own text column (option 0),
// -1 when only safety is checked.
void TstEntradaHostil::pesquisas_data() {
    QTest::addColumn<QString>("tela");
    QTest::addColumn<int>("opcao");
    QTest::addColumn<QString>("texto");
    QTest::addColumn<int>("linhas");
    QTest::addColumn<QString>("mensagem");

    // linhas is the row count expected on the hostile row's own text column, -1 when only safety
    // is checked; mensagem is the expected message, or empty for none.
    struct Entrada { const char* nome; QString texto; int linhas; QString mensagem; };
    const QList<Entrada> entradas = {
        {"aspa", "'", 1, {}},
        {"aspas duplas", "''", 0, {}},
        {"aspa dupla", "\"", 0, {}},
        {"porcento", "%", 2, {}},
        {"sublinhado", "_", 2, {}},
        {"porcento e sublinhado", "50%_X", 1, {}},
        {"injecao", "'; DELETE FROM TB_LANCAMENTO; --", 1, {}},
        {"barra invertida", "\\", 0, {}},
        {"longo", QString(2000, 'A'), 0, {}},
        {"controle", QString::fromUtf8("\x01\x1b\t\r\n"), 0, {}},
        {"acentos", QString::fromUtf8("ÁGUA"), 1, {}},
        {"fora do latin-1", QString::fromUtf8("ΩΜΈΓΑ"), -1, kNaoGravavel},
        {"data impossivel", "31/02/2008", 0, kDataInvalida},
        {"data zero", "00/00/0000", 0, kDataInvalida},
        {"hora impossivel", "25:61:00", 0, kDataInvalida},
        {"letras", "ABC", 0, kDataInvalida},
    };
    const auto m = caixas();
    for (auto it = m.begin(); it != m.end(); ++it)
        for (int opcao = 0; opcao < it->opcoes; ++opcao)
            for (const Entrada& e : entradas) {
                // Example: "lancamentos" option 4 is a date option, so every entry there, even
                // "aspa", expects kDataInvalida and no row count. On "clientes" option 1 the
                // date-like texts get no message and are searched as text. Only "clientes" option
                // 0 with "porcento" checks a row count, expecting 2.
                const bool deData = it->opcoesDeData.contains(opcao);
                // Only a date option refuses the date-like texts; the text
                // options search them as text.
                QString mensagem = e.mensagem;
                if (mensagem == kDataInvalida && !deData) mensagem.clear();
                if (deData) mensagem = kDataInvalida;
                const bool propria = opcao == 0 && !it.key().endsWith("filtro");
                QTest::addRow("%s %d %s", qPrintable(it.key()), opcao, e.nome)
                    << it.key() << opcao << e.texto << (propria && !deData ? e.linhas : -1) << mensagem;
            }
}

void TstEntradaHostil::pesquisas() {
    QFETCH(QString, tela);
    QFETCH(int, opcao);
    QFETCH(QString, texto);
    QFETCH(int, linhas);
    QFETCH(QString, mensagem);

    SessaoHostil s;
    // Snapshot of the database, compared after the screen is gone.
    const QStringList antes = s.retrato();
    const Caixa c = caixas().value(tela);
    msg::Roteiro roteiro;
    std::unique_ptr<QWidget> w(c.criar());
    w->show();
    QVERIFY(QTest::qWaitForWindowExposed(w.get()));
    auto* caixa = w->findChild<QLineEdit*>(c.caixa);
    auto* q = c.consultaCompartilhada ? c.consultaCompartilhada() : w->findChild<dataset::Query*>(c.consulta);
    QVERIFY(caixa && q);
    // The option is chosen before roteiro.limpar(), so messages caused only by the choice are not
    // counted.
    if (c.escolher) peloLaco(w.get(), [&] { c.escolher(w.get(), opcao); });
    roteiro.limpar();
    // setText runs through the loop; for screens without buscar, this change of text is what
    // starts the search.
    peloLaco(caixa, [&] { caixa->setText(texto); });
    if (c.buscar) peloLaco(w.get(), [&] { c.buscar(w.get()); });

    if (mensagem.isEmpty()) {
        QVERIFY2(roteiro.mensagens().isEmpty(), qPrintable(roteiro.textos().join(" | ")));
    } else {
        QVERIFY2(!roteiro.mensagens().isEmpty(), "no message");
        for (const QString& t : roteiro.textos()) QVERIFY2(t.contains(mensagem), qPrintable(t));
    }
    // -1 skips the count. Otherwise the query must be open, and FetchAll brings in every row so
    // that BufferedCount covers more than the first batch.
    if (linhas >= 0) {
        QVERIFY(q->Active());
        q->FetchAll();
        QCOMPARE(q->BufferedCount(), linhas);
    }
    // Hostile input must not close the screen.
    QVERIFY(w->isVisible());
    // The screen is destroyed before the second snapshot, so anything written while it closes is
    // caught as well.
    w.reset();
    QCOMPARE(s.retrato(), antes);
}

// The date, time and duration boxes of the entry register: every refused
// value gives its message and stores nothing.
void TstEntradaHostil::camposDoLancamento_data() {
    QTest::addColumn<QString>("campo");
    QTest::addColumn<QString>("texto");
    QTest::addColumn<QString>("mensagem");
    // The date box is typed as digits only, and the mask adds the separators: "31022008" becomes
    // 31/02/2008.
    for (const char* campo : {"DBEdit1"}) {
        QTest::addRow("%s 31/02/2008", campo) << campo << "31022008" << kDataInvalida;
        QTest::addRow("%s 00/00/0000", campo) << campo << "00000000" << kDataInvalida;
        // The mask takes no letters: the date stays empty, which the entry
        // may not be.
        QTest::addRow("%s letters", campo) << campo << "ab/cd/efgh" << "Field 'LAN_DATA' must have a value.";
        QTest::addRow("%s empty", campo) << campo << "" << "Field 'LAN_DATA' must have a value.";
    }
    // Two boxes that take a time, typed as six digits (hours, minutes, seconds).
    for (const char* campo : {"DBEdit5", "DBEdit2"}) {
        QTest::addRow("%s 25:61:00", campo) << campo << "256100" << kHoraInvalida;
        QTest::addRow("%s 99:99:99", campo) << campo << "999999" << kHoraInvalida;
        QTest::addRow("%s 12:60:00", campo) << campo << "126000" << kHoraInvalida;
    }
}

void TstEntradaHostil::camposDoLancamento() {
    QFETCH(QString, campo);
    QFETCH(QString, texto);
    QFETCH(QString, mensagem);
    SessaoHostil s;
    const QStringList antes = s.retrato();
    // Entries are logged by an employee's login.
    DMBanco->UsuarioAtual = 8;
    msg::Roteiro roteiro;
    roteiro.responder(QMessageBox::No);  // "Gravar?" on leaving the subject
    auto t = std::make_unique<TFrmLancamentos>();
    t->show();
    t->activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(t.get()));
    // A line edit is cleared and its cursor moved to the start first, so the keys replace the old
    // value instead of being inserted into it.
    auto digitar = [](QWidget* w, const QString& x) {
        w->setFocus();
        if (auto* e = qobject_cast<QLineEdit*>(w)) {
            e->selectAll();
            e->del();
            e->home(false);
        }
        QTest::keyClicks(w, x);
    };
    // Valid values go into every other field, so the only refusal on save is the one under test.
    digitar(t->DBEdit1, "05032008");
    digitar(t->DBEdit5, "143000");
    digitar(t->DBEdit2, "000130");
    t->DBRadioGroup1->Button(0)->click();
    for (dataset::DBLookupComboBox* c : {t->DBLookupComboBox1, t->DBLookupComboBox2}) {
        const int i = c->findText("BRASIL");
        QVERIFY(i >= 0);
        c->setCurrentIndex(i);
        // setCurrentIndex does not emit activated, so the signal is emitted by hand to run what a
        // user's choice would.
        emit c->activated(i);
    }
    digitar(t->DBEdit4, "12");
    digitar(t->DBEdit3, "F9");
    // The field under test is typed last, over its valid value.
    digitar(t->findChild<QWidget*>(campo), texto);
    roteiro.limpar();
    peloLaco(t.get(), [&] { t->SBSalvar->click(); });
    QVERIFY2(!roteiro.mensagens().isEmpty(), "no message");
    // textos().contains requires one message to equal the expected text exactly.
    QVERIFY2(roteiro.textos().contains(mensagem), qPrintable(roteiro.textos().join(" | ")));
    QVERIFY(t->isVisible());
    t.reset();
    // The login is reset after the screen closes, so the snapshot and later cases see the default
    // user again.
    DMBanco->UsuarioAtual = 0;
    QCOMPARE(s.retrato(), antes);
}

// The reminders register's message, date and time: a refused value gives
// its message, the reminder stays in editing and nothing is stored.
void TstEntradaHostil::camposDoLembrete_data() {
    QTest::addColumn<QString>("campo");
    QTest::addColumn<QString>("texto");
    QTest::addColumn<QString>("mensagem");
    QTest::newRow("data 31/02/2008") << "DBEdit1" << "31022008" << kDataInvalida;
    QTest::newRow("data 00/00/0000") << "DBEdit1" << "00000000" << kDataInvalida;
    QTest::newRow("data letras") << "DBEdit1" << "ab/cd/efgh" << kDataInvalida;
    QTest::newRow("data vazia") << "DBEdit1" << "" << kDataInvalida;
    QTest::newRow("hora 25:61") << "DBEdit2" << "2561" << kHoraInvalida;
    QTest::newRow("hora 99:99") << "DBEdit2" << "9999" << kHoraInvalida;
    QTest::newRow("hora vazia") << "DBEdit2" << "" << kHoraInvalida;
    QTest::newRow("mensagem fora do latin-1") << "DBMemo1" << QString::fromUtf8("ΩΜΈΓΑ") << kNaoGravavel;
}

void TstEntradaHostil::camposDoLembrete() {
    QFETCH(QString, campo);
    QFETCH(QString, texto);
    QFETCH(QString, mensagem);
    SessaoHostil s;
    const QStringList antes = s.retrato();
    msg::Roteiro roteiro;
    auto t = std::make_unique<TFrmCadLembretes>();
    t->show();
    t->activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(t.get()));
    // SBNovo starts a new reminder, and the boxes below edit that record.
    peloLaco(t.get(), [&] { t->SBNovo->click(); });
    auto digitar = [](QWidget* w, const QString& x) {
        w->setFocus();
        if (auto* e = qobject_cast<QLineEdit*>(w)) {
            e->selectAll();
            e->del();
            e->home(false);
        }
        if (auto* m = qobject_cast<QPlainTextEdit*>(w)) {
            // Typed as an input method would: key clicks carry ASCII only.
            m->selectAll();
            m->insertPlainText(x);
        } else {
            QTest::keyClicks(w, x);
        }
    };
    digitar(t->DBMemo1, "LEMBRETE");
    digitar(t->DBEdit1, "05032008");
    digitar(t->DBEdit2, "1430");
    digitar(t->findChild<QWidget*>(campo), texto);
    roteiro.limpar();
    // Every message shown on save must contain the expected text.
    peloLaco(t.get(), [&] { t->SBSalvar->click(); });
    QVERIFY2(!roteiro.mensagens().isEmpty(), "no message");
    for (const QString& m : roteiro.textos()) QVERIFY2(m.contains(mensagem), qPrintable(m));
    // Refused on the post, the reminder is still being edited; refused on
    // writing, it waits in the cache: either way what was typed is kept.
    QVERIFY(DM->Q_CadLembretes->IsEditing() || DM->Q_CadLembretes->UpdatesPending());
    QVERIFY(t->isVisible());
    roteiro.responder(QMessageBox::No);  // the closing question
    t.reset();
    QCOMPARE(s.retrato(), antes);
}

// The embedded engine's own exit handler can hang at process exit once every
// database is gone; the result is final by then.
int main(int argc, char** argv) {
    // r is set inside the block, so the application and the test object are destroyed before exit.
    // fflush runs first because _Exit skips flushing stdio buffers and skips atexit handlers.
    int r;
    {
        Aplicacao app(argc, argv);
        TstEntradaHostil t;
        r = QTest::qExec(&t, argc, argv);
    }
    std::fflush(nullptr);
    std::_Exit(r);
}

#include "tst_entrada_hostil.moc"
