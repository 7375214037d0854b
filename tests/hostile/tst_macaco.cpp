/*
 * Runs a seeded random session against the main window, made of clicks, keys, combo choices, typed
 * text, message answers, minimising and restoring, and then checks what the oracle expected
 * against what the database holds. The macaco slot seeds a temporary database and replaces the
 * preview, colour, alarm and closing hooks with inert ones. It then lets Macaco take kAcoes turns
 * from the event loop, closes everything twice, checks for orphan rows and restores the hooks.
 * Macaco answers messages through the installed responder and tells OraculoDigitacao what each
 * action did. A second, data-driven slot checks the question the employee picker asks when
 * confirming with a half-typed record.
 */
#include "support/TempDatabase.h"

#include "app/Inicializacao.h"
#include "app/U_DMBanco.h"
#include "common/Ambiente.h"
#include "common/Aplicacao.h"
#include "common/Mensagens.h"
#include "common/U_Funcoes.h"
#include "platform/media/FakePlayer.h"
#include "platform/widgets/ColorEdit.h"
#include "screens/agenda/U_Lembretes.h"
#include "screens/base/U_Principal.h"
#include "screens/clipping/U_Informe.h"
#include "screens/orders/U_Pedidos.h"
#include "screens/reports/U_Relatorios.h"
#include "screens/maintenance/U_Backup.h"
#include "screens/clipping/U_PesquisaLancamento.h"
#include "screens/registers/U_Funcionarios.h"
#include "OraculoDigitacao.h"

#include <QAbstractButton>
#include <QAbstractItemView>
#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QLineEdit>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QPointer>
#include <QPushButton>
#include <QToolButton>
#include <QPlainTextEdit>
#include <QRandomGenerator>
#include <QSet>
#include <QTest>
#include <QTimer>
#include <algorithm>
#include <cstdio>
#include <cstdlib>

namespace {

// The run's seed; CLIP_SEMENTE picks another one for an exploratory run.
quint32 semente() {
    // toUInt leaves ok false when the variable is unset or is not an unsigned number, so a plain
    // run always replays the fixed seed.
    bool ok = false;
    const quint32 s = qEnvironmentVariable("CLIP_SEMENTE").toUInt(&ok);
    return ok ? s : 20080305u;
}
// vez stops after this many turns, and macaco() requires acoes to reach exactly this value.
constexpr int kAcoes = 1500;

// Rows that every enforced reference of the schema points at, each one the
// query for the rows that point nowhere. A deleted profile's code in its
// users and its rights rows stay by design, so they are not checked.
const char* const kOrfaos[] = {
    "select count(*) from TB_PROGRAMAS p where p.EMI_CODIGO is not null and not exists "
    "(select 1 from TB_EMISSORAS e where e.EMI_CODIGO = p.EMI_CODIGO)",
    "select count(*) from TB_LANCAMENTO l where not exists (select 1 from TB_EMISSORAS e where e.EMI_CODIGO = l.EMI_CODIGO)",
    "select count(*) from TB_LANCAMENTO l where not exists (select 1 from TB_PROGRAMAS p where p.PRG_CODIGO = l.PRG_CODIGO)",
    "select count(*) from TB_LANCAMENTO l where l.FUN_CODIGO is not null and not exists "
    "(select 1 from TB_FUNCIONARIOS f where f.FUN_CODIGO = l.FUN_CODIGO)",
    "select count(*) from TB_VENDEDORES v where not exists (select 1 from TB_FUNCIONARIOS f where f.FUN_CODIGO = v.FUN_CODIGO)",
    "select count(*) from TB_PRAZOS p where p.FPG_CODIGO is not null and not exists "
    "(select 1 from TB_FORMAPAGAMENTO f where f.FPG_CODIGO = p.FPG_CODIGO)",
    "select count(*) from TB_PEDIDO p where p.CLI_CODIGO is not null and not exists "
    "(select 1 from TB_CLIENTES c where c.CLI_CODIGO = p.CLI_CODIGO)",
    "select count(*) from TB_PEDIDO p where p.VEN_CODIGO is not null and not exists "
    "(select 1 from TB_VENDEDORES v where v.VEN_CODIGO = p.VEN_CODIGO)",
    "select count(*) from TB_PEDIDO p where p.MID_CODIGO is not null and not exists "
    "(select 1 from TB_MIDIAS m where m.MID_CODIGO = p.MID_CODIGO)",
    "select count(*) from TB_PEDIDO p where p.FPG_CODIGO is not null and not exists "
    "(select 1 from TB_FORMAPAGAMENTO f where f.FPG_CODIGO = p.FPG_CODIGO)",
    "select count(*) from TB_PEDIDO p where p.PRA_CODIGO is not null and not exists "
    "(select 1 from TB_PRAZOS r where r.PRA_CODIGO = p.PRA_CODIGO)",
    "select count(*) from TB_ITENSPEDIDO i where not exists (select 1 from TB_PEDIDO p where p.PED_CODIGO = i.PED_CODIGO)",
    "select count(*) from TB_ITENSPEDIDO i where not exists (select 1 from TB_LANCAMENTO l where l.LAN_CODIGO = i.LAN_CODIGO)",
};

// Buttons that print or play, which the run leaves alone.
bool deixar(const QWidget* w) {
    // Matching is by object name: any name containing Imprimir, or exactly BPlay or BSair. vez
    // leaves these out when it gathers controls.
    const QString n = w->objectName();
    return n.contains(QLatin1String("Imprimir")) || n == QLatin1String("BPlay") || n == QLatin1String("BSair");
}

// The menu item and tool bar button that bring a screen back.
struct Retorno {
    // Class name tested with inherits against the screen being restored. When several entries
    // match, the last one wins.
    const char* classe;
    // Object name of the QAction looked up under the main window.
    const char* item;
    // Object name of the tool bar button, or nullptr. Without a button, the screen comes back only
    // by its menu item or its frame.
    const char* botao;
};
// Only screens listed here can come back by menu or tool bar. Any other minimised window is always
// restored with showNormal.
const Retorno kRetornos[] = {
    {"TFrmClientes", "Clientes1", "BClientes"},
    {"TFrmFuncionarios", "Funcionrios1", "BFuncionarios"},
    {"TFrmVendedores", "Vendedores1", "BVendedores"},
    {"TFrmEmissoras", "Emissoras1", "BEmissoras"},
    {"TFrmProgramas", "Programas1", "BProgramas"},
    {"TFrmFormaPagto", "FormadePagamento1", nullptr},
    {"TFrmPrazos", "Prazos1", nullptr},
    {"TFrmMidias", "Mdias1", nullptr},
    {"TFrmLancamentos", "Lanamentos1", "BLancamentos"},
    {"TFrmPedido", "Pedidos1", "BPedidos"},
    {"TFrmPesquisaPedido", "ConsultarPedidos1", "BConsultaPedidos"},
    {"TFrmAgenda", "AgendadeTelefones1", "BAgenda"},
    {"TFrmPerfilAcesso", "PerfisdeAcesso1", nullptr},
    {"TFrmPesquisaLancamento", "ConsultarLanamentos1", "BConsultaLancamento"},
};

// The application's widget sets come in an order of addresses; the run
// needs one of names to replay a seed.
QList<QWidget*> emOrdem(QList<QWidget*> ws) {
    // The key is "class/name", so a QLineEdit named X sorts as "QLineEdit/X". stable_sort keeps
    // widgets with equal keys in their incoming order.
    std::stable_sort(ws.begin(), ws.end(), [](const QWidget* a, const QWidget* b) {
        const auto chave = [](const QWidget* w) {
            return QLatin1String(w->metaObject()->className()) + QLatin1Char('/') + w->objectName();
        };
        return chave(a) < chave(b);
    });
    return ws;
}

// Builds the log label: the name of the enclosing screen, then a slash and the widget's name. It
// climbs parents until it reaches a window, a TFrmBase or the top, and swaps an MDI frame for its
// inner widget. An empty object name falls back to the class name. Null gives "-", and the screen
// itself gives only its own name.
QString nomeDe(const QWidget* w) {
    if (!w) return QStringLiteral("-");
    const QWidget* j = w;
    while (!j->isWindow() && !j->inherits("TFrmBase") && j->parentWidget()) j = j->parentWidget();
    if (auto* sub = qobject_cast<const QMdiSubWindow*>(j); sub && sub->widget()) j = sub->widget();
    const QString janela = j->objectName().isEmpty() ? QLatin1String(j->metaObject()->className()) : j->objectName();
    if (j == w) return janela;
    const QString nome = w->objectName().isEmpty() ? QLatin1String(w->metaObject()->className()) : w->objectName();
    // A DBEdit is labelled by its data field instead of its object name.
    if (auto* e = qobject_cast<const dataset::DBEdit*>(w)) return janela + QLatin1Char('/') + e->DataField();
    return janela + QLatin1Char('/') + nome;
}

// Random clicks, keys and answers from a fixed seed, one action per turn
// of the event loop; the turns go on inside modal screens too. Besides, it
// minimises and brings back screens, opens screens from their second door
// and types unique texts into the registers, which the oracle follows.
class Macaco : public QObject {
public:
    // The responder is installed before any turn runs. Each question the run raises is then
    // answered here, logged, and reported to the oracle together with the chosen button.
    Macaco(TFrmPrincipal* principal, quint32 semente, testsupport::TempDatabase& db)
        : oraculo(db), principal_(principal), rng_(semente), semente_(semente), db_(db) {
        msg::InstalarRespondedor([this](const msg::Mensagem& m) {
            ++mensagens;
            QList<msg::Botao> botoes;
            // Only these four buttons are candidates. A message that offers none of them is
            // answered Ok.
            for (msg::Botao b : {QMessageBox::Ok, QMessageBox::Yes, QMessageBox::No, QMessageBox::Cancel})
                if (m.botoes.testFlag(b)) botoes << b;
            // A fixed answer set by fecharTudo wins whenever the message offers it. Otherwise an
            // offered button is drawn from the same generator as the actions, so a seed replays
            // its answers too; for example, Yes|No|Cancel draws bounded(3).
            const msg::Botao r = respostaFixa_ != QMessageBox::NoButton && m.botoes.testFlag(respostaFixa_)
                                     ? respostaFixa_
                                     : botoes.isEmpty() ? msg::Botao(QMessageBox::Ok)
                                                        : botoes.at(int(rng_.bounded(quint32(botoes.size()))));
            static const QMap<msg::Botao, QString> nomes = {{QMessageBox::Ok, "Ok"}, {QMessageBox::Yes, "Sim"},
                                                            {QMessageBox::No, "Não"}, {QMessageBox::Cancel, "Cancelar"}};
            // Logs the first 100 characters of the text together with the answer's label.
            registro_ << QStringLiteral("      \"%1\" -> %2").arg(m.texto.left(100), nomes.value(r, "?"));
            if (ecoar_) std::fprintf(stderr, "%s\n", qPrintable(registro_.constLast()));
            oraculo.Resposta(m.texto, r);
            return r;
        });
        // Every file dialog gets an empty string back instead of opening.
        msg::InstalarRespondedorArquivo([](const msg::DialogoArquivo&) { return QString(); });
        // Every screen of the menu, the backup and the closing aside.
        for (QAction* a : principal->ItensMenu())
            if (TFrmPrincipal::Tag(a) > 99 && a != principal->Cpiadesegurana1) telas_ << a;
    }
    // Both responders are removed, so no later message reaches the this captured by a destroyed
    // Macaco.
    ~Macaco() override {
        msg::InstalarRespondedor({});
        msg::InstalarRespondedorArquivo({});
    }

    // Only queues the first turn. The caller must keep processing events until terminou is set, as
    // QTRY_VERIFY_WITH_TIMEOUT does.
    void iniciar() { QTimer::singleShot(0, this, [this] { vez(); }); }

    // Closes every screen as the run's end does, answering questions with
    // resposta (NoButton: at random), then checks what was typed.
    void fecharTudo(msg::Botao resposta) {
        // The fixed answer holds only for this closing and is reset to NoButton at the end, so
        // later turns answer at random again.
        respostaFixa_ = resposta;
        registrar(QStringLiteral("fecha tudo"));
        // Visible top-level windows other than the main window and menus are closed in name order,
        // then the MDI children. qWait(0) lets queued events run before the oracle checks.
        for (QWidget* w : emOrdem(QApplication::topLevelWidgets()))
            if (w != principal_ && w->isVisible() && !w->inherits("QMenu")) w->close();
        principal_->MDIArea->closeAllSubWindows();
        QTest::qWait(0);
        verificar();
        respostaFixa_ = QMessageBox::NoButton;
    }

    // What went wrong, with the seed and the last actions to replay it.
    QString falha;
    QString relatorio() const {
        return QStringLiteral("%1\nsemente %2 (CLIP_SEMENTE=%2), ação %3; últimas ações:\n%4")
            .arg(falha)
            .arg(semente_)
            .arg(acoes)
            .arg(registro_.mid(std::max<qsizetype>(0, registro_.size() - 40)).join(QLatin1Char('\n')));
    }

    // Turns started so far, also the number at the head of each log line.
    int acoes = 0;
    // Object names of the screens opened through abrirTela. Being a set, a screen opened twice
    // counts once.
    QSet<QString> abertas;
    int telas() const { return int(telas_.size()); }
    // Messages answered by the responder, reported in the closing summary.
    int mensagens = 0;
    // Counts of minimised windows, restored windows and second-door openings, printed by macaco().
    int minimizadas = 0, restauradas = 0, segundaPorta = 0;
    // Set only by encerrar once no modal window is left. The test waits on it.
    bool terminou = false;
    OraculoDigitacao oraculo;

    // Runs at the start of every turn and at the end. Only the first error is kept, so the report
    // names the earliest failure.
    void verificar() {
        if (ecoar_) std::fprintf(stderr, "   (verifica)\n");
        const QString erro = oraculo.Verificar();
        if (!erro.isEmpty() && falha.isEmpty()) falha = erro;
    }

private:
    // Uniform draw in [0, n), or 0 when n is not positive; for example, sorteio(20) yields 0 to
    // 19.
    int sorteio(int n) { return n <= 0 ? 0 : int(rng_.bounded(quint32(n))); }
    // Lines look like "#12 clica ...". They are echoed to stderr when CLIP_ECO is set.
    void registrar(const QString& s) {
        registro_ << QStringLiteral("#%1 %2").arg(acoes).arg(s);
        if (ecoar_) std::fprintf(stderr, "%s\n", qPrintable(registro_.constLast()));
    }

    // The window the user would be working in.
    QWidget* alvo() {
        // An open modal window takes every turn, because input elsewhere is blocked while it is
        // open.
        if (QWidget* m = QApplication::activeModalWidget()) return m;
        // Without a modal, one window is drawn from the MDI child screens and the free top-level
        // windows. Excluded are the main window, subwindow frames, dialogs that are not TFrmBase,
        // and menus.
        QList<QWidget*> janelas;
        for (QMdiSubWindow* s : principal_->MDIArea->subWindowList())
            if (s->widget()) janelas << s->widget();
        for (QWidget* w : emOrdem(QApplication::topLevelWidgets()))
            if (w != principal_ && w->isVisible() && !qobject_cast<QMdiSubWindow*>(w) && w->parentWidget() == nullptr &&
                (!w->inherits("QDialog") || w->inherits("TFrmBase")) && !w->inherits("QMenu"))
                janelas << w;
        // nullptr when no window qualifies; vez then opens a screen instead.
        return janelas.isEmpty() ? nullptr : janelas.at(sorteio(int(janelas.size())));
    }

    // Both lookups search under the main window by object name each time and give nullptr when
    // nothing matches.
    QAction* item(const char* nome) const { return principal_->findChild<QAction*>(QLatin1String(nome)); }
    QToolButton* botao(const char* nome) const { return principal_->findChild<QToolButton*>(QLatin1String(nome)); }

    // One turn. It checks the oracle, stops the run when it has failed or is complete, and
    // otherwise performs one action.
    void vez() {
        verificar();
        if (!falha.isEmpty() || acoes >= kAcoes) {
            encerrar();
            return;
        }
        ++acoes;
        // The next turn is queued first, so that it also runs inside a modal
        // screen that this action opens.
        QTimer::singleShot(0, this, [this] { vez(); });
        QWidget* w = alvo();
        // A draw of 0 to 19. 0 minimises or restores (5%), 1 opens a second door (5%), and 2 to 4
        // type into a register (15%). When the chosen special finds nothing to do, the turn falls
        // through to an ordinary action.
        const int especial = sorteio(20);
        if (especial == 0 && minimizarOuRestaurar()) return;
        if (especial == 1 && abrirPelaSegundaPorta()) return;
        if (especial >= 2 && especial <= 4 && digitarNumCadastro(w)) return;
        // With no target window, or one draw in ten while no modal is open, the turn opens a
        // screen instead of acting on a control.
        const int tipo = sorteio(10);
        if (!w || (tipo == 0 && !QApplication::activeModalWidget())) {
            abrirTela(telas_.at(sorteio(int(telas_.size()))));
            return;
        }
        QList<QWidget*> controles;
        // Candidates are visible, enabled buttons, line edits, text edits, combo boxes and item
        // views, minus the buttons deixar excludes.
        for (QWidget* c : w->findChildren<QWidget*>())
            if (c->isVisible() && c->isEnabled() && !deixar(c) &&
                (qobject_cast<QAbstractButton*>(c) || qobject_cast<QLineEdit*>(c) || qobject_cast<QPlainTextEdit*>(c) ||
                 qobject_cast<QComboBox*>(c) || qobject_cast<QAbstractItemView*>(c)))
                controles << c;
        // A window with no usable control gets Escape, so the turn still does something in it.
        if (controles.isEmpty()) {
            registrar(QStringLiteral("Esc em %1").arg(nomeDe(w)));
            QTest::keyClick(w, Qt::Key_Escape);
            return;
        }
        QWidget* c = controles.at(sorteio(int(controles.size())));
        // tipo 0 to 4 clicks a button or picks a combo item. Higher values, and other kinds of
        // control, get a key or text.
        if (tipo <= 4) {
            if (auto* b = qobject_cast<QAbstractButton*>(c)) {
                clicar(b);
                return;
            }
            if (auto* cb = qobject_cast<QComboBox*>(c)) {
                if (cb->count() > 0) {
                    const int i = sorteio(cb->count());
                    registrar(QStringLiteral("escolhe %1 em %2").arg(i).arg(nomeDe(cb)));
                    cb->setCurrentIndex(i);
                    // setCurrentIndex does not emit activated, which Qt emits only on user
                    // interaction, so it is emitted by hand for handlers connected to it.
                    emit cb->activated(i);
                }
                return;
            }
        }
        // The two arrays run in parallel: nomesTeclas[k] is the log label of teclas[k].
        static const Qt::Key teclas[] = {Qt::Key_Return, Qt::Key_Tab, Qt::Key_Escape, Qt::Key_F2, Qt::Key_F3,
                                         Qt::Key_F4,     Qt::Key_F5,  Qt::Key_Down,   Qt::Key_Up, Qt::Key_Delete};
        static const char* const nomesTeclas[] = {"Enter", "Tab", "Esc", "F2", "F3", "F4", "F5", "Baixo", "Cima", "Del"};
        static const QString texto = QStringLiteral("0123456789/:ABCXYZ'%_ ");
        // The key or text goes to the control given focus here.
        c->setFocus();
        // One time in three a key is sent. F4, Delete and F5 are reported to the oracle through
        // Cancelou, Tocada and Excluiu before the key is sent.
        if (sorteio(3) == 0) {
            const int k = sorteio(int(std::size(teclas)));
            registrar(QStringLiteral("%1 em %2").arg(QLatin1String(nomesTeclas[k]), nomeDe(c)));
            if (teclas[k] == Qt::Key_F4) oraculo.Cancelou(c);
            if (teclas[k] == Qt::Key_Delete) oraculo.Tocada(c);
            if (teclas[k] == Qt::Key_F5) oraculo.Excluiu();
            QTest::keyClick(c, teclas[k]);
            return;
        }
        // Text typed into a register's box is one of the oracle's.
        auto* caixa = qobject_cast<dataset::DBEdit*>(c);
        // Tracked text goes only into a box the oracle can follow whose dataset is already
        // editing. digitar then records the exact text.
        if (caixa && OraculoDigitacao::Rastreavel(OraculoDigitacao::telaDe(caixa), caixa) &&
            caixa->GetDataSource()->GetDataSet()->IsEditing()) {
            digitar(caixa);
            return;
        }
        QString s;
        // Between 1 and 6 random characters; for example, 1 + sorteio(6) = 4 gives four draws from
        // texto.
        for (int i = 0, n = 1 + sorteio(6); i < n; ++i) s += texto.at(sorteio(int(texto.size())));
        registrar(QStringLiteral("digita \"%1\" em %2").arg(s, nomeDe(c)));
        // Random text marks the control as touched. A space typed on a focused button presses it,
        // so it is counted as a click.
        oraculo.Tocada(c);
        if (s.contains(QLatin1Char(' '))) contarClique(c);
        // Characters are typed one at a time with the QPointer checked in between, so typing stops
        // once a keystroke closes or deletes the control.
        QPointer<QWidget> guarda(c);
        for (const QChar ch : s)
            if (guarda) QTest::keyClicks(c, QString(ch));
    }

    // Logs and reports to the oracle before clicking, because the click may open a modal that runs
    // further turns before click returns.
    void clicar(QAbstractButton* b) {
        registrar(QStringLiteral("clica %1").arg(nomeDe(b)));
        contarClique(b);
        b->click();
    }
    // What a press of the button tells the oracle (a space typed on it too).
    void contarClique(QWidget* w) {
        // Non-buttons report nothing, so a space typed into a box is ignored here.
        auto* b = qobject_cast<QAbstractButton*>(w);
        if (!b) return;
        // SBCancelar is reported by name, on whichever screen it sits.
        if (b->objectName() == QLatin1String("SBCancelar")) oraculo.Cancelou(b);
        // The pop-up's "Excluir" and the purge delete without our question.
        if (b->window()->inherits("TFrmManutencao") ||
            (b->window()->inherits("TFrmLembretes") && b->objectName() == QLatin1String("BitBtn2")))
            oraculo.Excluiu();
    }

    // A menu item, or now and then its tool bar button.
    void abrirTela(QAction* tela) {
        // The screen counts as opened before a route is chosen. Each enabled tool bar button with
        // the same tag gets a coin toss; if every toss fails, the menu item is triggered.
        abertas << tela->objectName();
        for (QToolButton* b : principal_->BotoesDireitos())
            if (TFrmPrincipal::Tag(b) == TFrmPrincipal::Tag(tela) && b->isEnabled() && sorteio(2) == 0) {
                registrar(QStringLiteral("barra %1").arg(b->objectName()));
                b->click();
                return;
            }
        registrar(QStringLiteral("menu %1").arg(tela->objectName()));
        tela->trigger();
    }

    // Types a unique text over a box of the register, beginning a new
    // record or an edit first when it is only browsing.
    void digitar(dataset::DBEdit* caixa) {
        // The oracle records the text with Digitado only if the box and its screen both still
        // exist and the box shows exactly that text afterwards. Any other outcome is reported only
        // as a touch.
        const QString t = oraculo.NovoTexto();
        registrar(QStringLiteral("digita \"%1\" em %2").arg(t, nomeDe(caixa)));
        QPointer<dataset::DBEdit> guarda(caixa);
        QPointer<TFrmBaseFilha> tela(OraculoDigitacao::telaDe(caixa));
        caixa->setFocus();
        // Selecting all first makes the typed text replace the old value instead of joining it.
        caixa->selectAll();
        QTest::keyClicks(caixa, t);
        if (!guarda || !tela) return;
        if (caixa->text() == t)
            oraculo.Digitado(tela, caixa, t, nomeDe(caixa));
        else
            oraculo.Tocada(caixa);
    }

    // Uses the target's register screen or, when no modal is open, a random MDI register. A
    // dataset that is only browsing is first put into editing with SBNovo or SBAlterar: SBNovo
    // wins a coin toss, or is used when SBAlterar is disabled.
    bool digitarNumCadastro(QWidget* w) {
        TFrmBaseFilha* tela = OraculoDigitacao::telaDe(w);
        if (!tela && !QApplication::activeModalWidget()) {
            QList<TFrmBaseFilha*> cadastros;
            for (QMdiSubWindow* s : principal_->MDIArea->subWindowList())
                if (auto* t = qobject_cast<TFrmBaseFilha*>(s->widget())) cadastros << t;
            if (!cadastros.isEmpty()) tela = cadastros.at(sorteio(int(cadastros.size())));
        }
        if (!tela || !tela->isVisible()) return false;
        dataset::DataSet* ds = tela->DataSetEditado();
        if (!ds || !ds->Active()) return false;
        if (!ds->IsEditing()) {
            QAbstractButton* b = tela->SBNovo->isEnabled() && (sorteio(2) == 0 || !tela->SBAlterar->isEnabled())
                                     ? static_cast<QAbstractButton*>(tela->SBNovo)
                                     : tela->SBAlterar->isEnabled() ? tela->SBAlterar : nullptr;
            if (!b) return false;
            QPointer<TFrmBaseFilha> guarda(tela);
            clicar(b);
            // If the click closed the screen or did not start editing, the logged click alone is
            // this turn's action, hence true.
            if (!guarda || !ds->IsEditing()) return true;
        }
        QList<dataset::DBEdit*> caixas;
        for (auto* c : tela->findChildren<dataset::DBEdit*>())
            if (c->isVisible() && c->isEnabled() && OraculoDigitacao::Rastreavel(tela, c)) caixas << c;
        // false lets vez fall through to an ordinary action.
        if (caixas.isEmpty()) return false;
        digitar(caixas.at(sorteio(int(caixas.size()))));
        return true;
    }

    // A screen (an MDI child, or the entry search's own window) is
    // minimised, or brought back by its menu item, its tool bar button or
    // its frame.
    bool minimizarOuRestaurar() {
        // Never while a modal is open. Candidates are the visible MDI frames, plus the entry
        // search when it is its own visible window.
        if (QApplication::activeModalWidget()) return false;
        QList<QWidget*> janelas;
        for (QMdiSubWindow* s : principal_->MDIArea->subWindowList())
            if (s->widget() && s->isVisible()) janelas << s;
        if (FrmPesquisaLancamento && FrmPesquisaLancamento->isWindow() && FrmPesquisaLancamento->isVisible())
            janelas << FrmPesquisaLancamento;
        if (janelas.isEmpty()) return false;
        // Half of the turns bring back a minimised one, when there is one.
        QList<QWidget*> jaMinimizadas;
        for (QWidget* j : janelas)
            if (j->isMinimized()) jaMinimizadas << j;
        // With 3 windows of which 1 is minimised, a zero toss narrows the draw to that one;
        // otherwise any of the 3 may be drawn.
        if (!jaMinimizadas.isEmpty() && sorteio(2) == 0) janelas = jaMinimizadas;
        QWidget* j = janelas.at(sorteio(int(janelas.size())));
        auto* sub = qobject_cast<QMdiSubWindow*>(j);
        QPointer<QWidget> tela(sub ? sub->widget() : j);
        // A window that is not minimised gets minimised; a minimised one gets restored.
        if (!j->isMinimized()) {
            registrar(QStringLiteral("minimiza %1").arg(nomeDe(tela)));
            ++minimizadas;
            j->showMinimized();
            return true;
        }
        const Retorno* r = nullptr;
        // The last kRetornos entry whose class tela inherits is used.
        for (const Retorno& x : kRetornos)
            if (tela->inherits(x.classe)) r = &x;
        QPointer<QWidget> guarda(j);
        // como 0 restores by menu, and 1 by tool bar when the entry has a button. 2, or a screen
        // with no route for the drawn value, restores by frame.
        const int como = sorteio(3);
        if (r && como == 0) {
            registrar(QStringLiteral("restaura %1 pelo menu %2").arg(nomeDe(tela), QLatin1String(r->item)));
            item(r->item)->trigger();
        } else if (r && r->botao && como == 1) {
            registrar(QStringLiteral("restaura %1 pela barra %2").arg(nomeDe(tela), QLatin1String(r->botao)));
            botao(r->botao)->click();
        } else {
            registrar(QStringLiteral("restaura %1 pela moldura").arg(nomeDe(tela)));
            j->showNormal();
        }
        ++restauradas;
        // The launcher brings back the window it finds; a second entry
        // search (the register's own) may stay as it was.
        if (guarda && guarda->isMinimized() && !(r && tela->inherits("TFrmPesquisaLancamento")) && falha.isEmpty())
            falha = QStringLiteral("%1 continua minimizada depois de restaurada\n").arg(nomeDe(tela));
        return true;
    }

    // The same screen from its other door: the entry register from the
    // entry search, the order form from the order search and from the entry
    // search, the terms register while a payment form is being typed, the
    // reminders register while the pop-up offers one.
    bool abrirPelaSegundaPorta() {
        // Every door available this turn becomes a closure, and one is run at random. false means
        // no door applies, so vez goes on.
        QList<std::function<void()>> portas;
        // A door button counts only on a visible screen that is not minimised, and only when the
        // button itself is visible and enabled.
        auto botaoEm = [](QWidget* tela, const char* nome) -> QAbstractButton* {
            if (!tela || !tela->isVisible() || tela->isMinimized()) return nullptr;
            auto* b = tela->findChild<QAbstractButton*>(QLatin1String(nome));
            return b && b->isVisible() && b->isEnabled() ? b : nullptr;
        };
        QWidget* modal = QApplication::activeModalWidget();
        // With a modal open, only widgets inside it qualify, as nothing else takes input.
        auto livre = [modal](QWidget* w) { return !modal || w->window() == modal || modal->isAncestorOf(w); };
        // Scanned in name order, so the list of doors, and with it the draw, repeats for a given
        // seed.
        for (QWidget* w : emOrdem(QApplication::allWidgets())) {
            if (!livre(w)) continue;
            if (w->inherits("TFrmPesquisaLancamento")) {
                if (auto* b = botaoEm(w, "BEditar")) portas << [this, b] { clicar(b); };
                if (auto* b = botaoEm(w, "BGerar")) portas << [this, b] { clicar(b); };
            } else if (w->inherits("TFrmPesquisaPedido")) {
                if (auto* b = botaoEm(w, "BEditar")) portas << [this, b] { clicar(b); };
            } else if (w->inherits("TFrmFormaPagto") && !modal) {
                auto* t = qobject_cast<TFrmBaseFilha*>(w);
                if (t && t->DataSetEditado() && t->DataSetEditado()->IsEditing())
                    portas << [this] { abrirTela(principal_->Prazos1); };
            } else if (w->inherits("TFrmLembretes") && !modal && w->isVisible()) {
                portas << [this] { abrirTela(principal_->Lembretes1); };
                if (auto* b = botaoEm(w, "BitBtn1")) portas << [this, b] { clicar(b); };
            }
        }
        // Offered only when no modal is open and FrmLembretes is null.
        if (!modal && !FrmLembretes)
            portas << [this] {
                // Another workstation's clock: a reminder of this one is due.
                if (db_.count("TB_LEMBRETES", QStringLiteral("LEM_IP = '%1'").arg(ObterIPLocal())) == 0)
                    db_.exec(QStringLiteral("insert into TB_LEMBRETES (LEM_CODIGO, LEM_MENSAGEM, LEM_DATA, LEM_HORA, "
                                            "LEM_IP) values (gen_id(GEN_LEMBRETES, 1), 'REUNIAO', '2008-03-05', "
                                            "'08:00', '%1')")
                                 .arg(ObterIPLocal()));
                registrar(QStringLiteral("relógio dos lembretes"));
                // Calls the main window's timer handler directly instead of waiting for its timer.
                principal_->TLembretesTimer();
            };
        if (portas.isEmpty()) return false;
        ++segundaPorta;
        portas.at(sorteio(int(portas.size())))();
        return true;
    }

    // Every modal screen is closed, innermost first; then the run is over.
    void encerrar() {
        // Closes one modal per turn and requeues, so each nested loop can return before the next
        // modal is closed. terminou is set only once none is left.
        if (QWidget* m = QApplication::activeModalWidget()) {
            registrar(QStringLiteral("fecha %1").arg(nomeDe(m)));
            m->close();
            QTimer::singleShot(0, this, [this] { encerrar(); });
            return;
        }
        verificar();
        terminou = true;
    }

    TFrmPrincipal* principal_;
    // One generator serves both actions and answers, so any extra draw shifts the whole rest of a
    // seed's sequence.
    QRandomGenerator rng_;
    quint32 semente_;
    // Held by reference: the TempDatabase must outlive Macaco.
    testsupport::TempDatabase& db_;
    // Filled once by the constructor. abrirTela draws from it with equal odds.
    QList<QAction*> telas_;
    // The whole log; relatorio shows its tail.
    QStringList registro_;
    // NoButton means questions are answered at random.
    msg::Botao respostaFixa_ = QMessageBox::NoButton;
    // CLIP_ECO=1 prints every action as it runs.
    const bool ecoar_ = qEnvironmentVariableIntValue("CLIP_ECO") != 0;
};

} // namespace

class TstMacaco : public QObject {
    Q_OBJECT
private slots:
    void macaco();
    void escolherFuncionarioComCadastroDigitado_data();
    void escolherFuncionarioComCadastroDigitado();
};

void TstMacaco::macaco() {
    testsupport::TempDatabase db;
    // The executable folder points at the temporary database before the application starts and the
    // data modules are created.
    DefinirPastaExecutavel(db.folder());
    IniciarAplicacao();
    QVERIFY(CriarModulosDados());
    media::FakePlayerFactory tocadores;
    // Previews, colour choices and the alarm stay inside the run.
    int previas = 0;
    auto previa = [&previas](const report::Report&, QWidget*) { ++previas; };
    // The previous hooks are kept so they can be put back after the run.
    const auto previaPedido = TFrmPedido::Visualizar, previaRelatorio = TFrmRelatorios::Visualizar,
               previaInforme = TFrmInforme::Visualizar;
    TFrmPedido::Visualizar = previa;
    TFrmRelatorios::Visualizar = previa;
    TFrmInforme::Visualizar = previa;
    // The colour chooser hands back the colour it receives, without any dialog.
    widgets::ColorChooser corAnterior = widgets::setColorChooser([](const QColor& c, QWidget*) { return c; });
    DefinirTocadorAlarme([](const QString&) {});
    TFrmPrincipal::Encerrar = [] {};
    TFrmBackup::Encerrar = [] {};
    // Seed rows with fixed keys: one station, program, client, payment form, term, media and
    // entry.
    db.exec("insert into TB_EMISSORAS (EMI_CODIGO, EMI_NOME) values (1, 'RADIO X')");
    db.exec("insert into TB_PROGRAMAS (PRG_CODIGO, PRG_NOME, EMI_CODIGO) values (10, 'JORNAL Y', 1)");
    db.exec("insert into TB_CLIENTES (CLI_CODIGO, CLI_NOME, CLI_PESSOA) values (1, 'CLIENTE', 'J')");
    db.exec("insert into TB_FORMAPAGAMENTO (FPG_CODIGO, FPG_DESCRICAO) values (1, 'BOLETO')");
    db.exec("insert into TB_PRAZOS (PRA_CODIGO, PRA_DESCRICAO, FPG_CODIGO) values (1, '30 DIAS', 1)");
    db.exec("insert into TB_MIDIAS (MID_CODIGO, MID_DESCRICAO) values (1, 'DVD')");
    db.exec("insert into TB_LANCAMENTO (LAN_CODIGO, LAN_DATA, LAN_HORA, LAN_TEMPO, EMI_CODIGO, PRG_CODIGO, "
            "LAN_ASSUNTO, LAN_TIPO) values (1, '2008-03-05', '14:37:20', '00:01:00', 1, 10, 'REUNIAO', 'A')");
    // New keys come after these rows, except the stations': the first new
    // station fails to be written, so the run also meets a failed save.
    for (const char* g : {"GEN_PROGRAMAS", "GEN_CLIENTES", "GEN_FORMAPAGAMENTO", "GEN_PRAZOS", "GEN_MIDIAS",
                          "GEN_LANCAMENTO"})
        db.exec(QStringLiteral("set generator %1 to 100").arg(QLatin1String(g)));
    {
        // Scoped so the main window and Macaco are destroyed before the hooks are restored and the
        // modules released.
        auto principal = std::make_unique<TFrmPrincipal>();
        principal->show();  // no employee yet: no login
        Macaco macaco(principal.get(), semente(), db);
        macaco.iniciar();
        // Waits up to 180000 ms while processing events, which is what runs the queued turns.
        QTRY_VERIFY_WITH_TIMEOUT(macaco.terminou, 180000);
        if (!macaco.falha.isEmpty()) std::fprintf(stderr, "%s\n", qPrintable(macaco.relatorio()));
        QVERIFY2(macaco.falha.isEmpty(), qPrintable(macaco.falha.left(300)));
        // A run that ended with no failure has taken exactly kAcoes turns.
        QCOMPARE(macaco.acoes, kAcoes);
        qInfo("seed %u, %d actions, %d messages answered, %d of %d screens opened", semente(), macaco.acoes,
              macaco.mensagens, int(macaco.abertas.size()), macaco.telas());
        qInfo("%d minimised, %d brought back, %d second doors; %d texts typed, %d saved, %d dropped",
              macaco.minimizadas, macaco.restauradas, macaco.segundaPorta, macaco.oraculo.digitados,
              macaco.oraculo.salvos, macaco.oraculo.Descartados());
        QVERIFY(principal->isVisible());
        QVERIFY(!QApplication::activeModalWidget());
        // Still answering: a screen opens from the menu.
        principal->Clientes1->trigger();
        QTRY_VERIFY(!principal->MDIArea->subWindowList().isEmpty());
        // Closing everything asks about what is still typed: first answered
        // at random, then with "Não" for what a refused save kept open.
        macaco.fecharTudo(QMessageBox::NoButton);
        macaco.fecharTudo(QMessageBox::No);
        if (!macaco.falha.isEmpty()) std::fprintf(stderr, "%s\n", qPrintable(macaco.relatorio()));
        QVERIFY2(macaco.falha.isEmpty(), qPrintable(macaco.falha.left(300)));
        // Both closings together must leave the oracle with nothing pending.
        QCOMPARE(macaco.oraculo.Pendentes(), 0);
        const QString banco = macaco.oraculo.VerificarBanco();
        if (!banco.isEmpty()) std::fprintf(stderr, "%s\n%s\n", qPrintable(banco), qPrintable(macaco.relatorio()));
        QVERIFY2(banco.isEmpty(), qPrintable(banco.left(300)));
        // qWait(0) processes queued events and deferred deletions before the main window is
        // destroyed.
        QTest::qWait(0);
        principal.reset();
    }
    // The hooks are restored in the reverse order of their setup.
    widgets::setColorChooser(corAnterior);
    TFrmPedido::Visualizar = previaPedido;
    TFrmRelatorios::Visualizar = previaRelatorio;
    TFrmInforme::Visualizar = previaInforme;
    DefinirTocadorAlarme({});
    qInfo("%d previews", previas);
    // Each orphan query must count zero once the main window is gone.
    for (const char* sql : kOrfaos) QVERIFY2(db.scalar(QLatin1String(sql)).toInt() == 0, sql);
    TFrmPrincipal::Encerrar = [] {};
    // Teardown mirrors the setup of the data modules and the folder.
    RemoverTratadorErros();
    DefinirJanelaPrincipal(nullptr);
    LiberarModulosDados();
    DefinirPastaExecutavel(QString());
}


// Yes saves the typed employee and the picker closes. No discards it and the picker closes. Cancel
// keeps the picker open and still editing.
void TstMacaco::escolherFuncionarioComCadastroDigitado_data() {
    QTest::addColumn<int>("resposta");
    QTest::addColumn<bool>("fechou");
    QTest::addColumn<int>("gravados");
    QTest::newRow("Sim grava e escolhe") << int(QMessageBox::Yes) << true << 1;
    QTest::newRow("Não descarta e escolhe") << int(QMessageBox::No) << true << 0;
    QTest::newRow("Cancelar continua digitando") << int(QMessageBox::Cancel) << false << 0;
}

// "&Confirmar" of the employees picker with a new employee half typed asks
// as closing does, instead of dropping it with the screen.
void TstMacaco::escolherFuncionarioComCadastroDigitado() {
    QFETCH(int, resposta);
    QFETCH(bool, fechou);
    QFETCH(int, gravados);
    testsupport::TempDatabase db;
    DefinirPastaExecutavel(db.folder());
    IniciarAplicacao();
    QVERIFY(CriarModulosDados());
    QStringList perguntas;
    // Records every question and answers each one with the row's button.
    msg::InstalarRespondedor([&](const msg::Mensagem& m) {
        perguntas << m.texto;
        return msg::Botao(resposta);
    });
    bool ainda = false, aberta = false;
    // Queued before Escolher, so it runs inside the picker's modal loop. If no TFrmFuncionarios is
    // modal by then, it does nothing.
    QTimer::singleShot(0, [&] {
        auto* tela = qobject_cast<TFrmFuncionarios*>(QApplication::activeModalWidget());
        if (!tela) return;
        tela->Pressionar(tela->SBNovo);
        auto* nome = tela->findChild<dataset::DBEdit*>("DbNome");
        nome->setFocus();
        QTest::keyClicks(nome, "PEDRO");
        tela->SBConfirmar->click();
        // State is read straight after the click, before anything else can change it.
        ainda = tela->isVisible();
        aberta = tela->DataSetPrincipal()->IsEditing();
        // A picker still open is cancelled and closed so that Escolher returns.
        if (ainda) {
            tela->DataSetPrincipal()->Cancel();
            tela->close();
        }
    });
    // Blocks in the picker's modal loop until the queued lambda has run and the picker has closed.
    const int escolhido = TFrmFuncionarios::Escolher();
    // Confirming must raise exactly one question, with this text.
    QCOMPARE(perguntas, QStringList{"Deseja salvar as alterações?"});
    QCOMPARE(!ainda, fechou);
    QCOMPARE(aberta, !fechou);
    QCOMPARE(db.count("TB_FUNCIONARIOS", "FUN_NOME = 'PEDRO'"), gravados);
    // The code returned by the picker must be the saved row's code.
    if (gravados)
        QCOMPARE(escolhido, db.scalar("select FUN_CODIGO from TB_FUNCIONARIOS where FUN_NOME = 'PEDRO'").toInt());
    msg::InstalarRespondedor({});
    RemoverTratadorErros();
    LiberarModulosDados();
    DefinirPastaExecutavel(QString());
}

// The embedded engine's own exit handler can hang at process exit once every
// database is gone; the result is final by then.
int main(int argc, char** argv) {
    int r;
    {
        // The application and the test object are destroyed inside this block, before the exit.
        Aplicacao app(argc, argv);
        TstMacaco t;
        r = QTest::qExec(&t, argc, argv);
    }
    // _Exit skips exit handlers and stream flushing, so every output buffer is flushed by hand
    // first.
    std::fflush(nullptr);
    std::_Exit(r);
}

#include "tst_macaco.moc"
