/*
 * Qt Test suite for the entry search window TFrmPesquisaLancamento. Each test gets a fresh
 * SessaoLancamentos seeded by init with five entries, opens the window through abrir, runs a
 * search through buscar and reads the resulting entry codes from Q_Busca through codigos. Messages
 * the window would show are captured by the msg::Roteiro created in init, so tests can assert on
 * their texts or answer them. The checks cover the SQL text the search builds, the rows it
 * returns, date validation, row marks in the grid, header sorting, the edit and play buttons, and
 * the grid's column widths.
 */
#include "support/SessaoTeste.h"

#include "app/U_Dm.h"
#include "common/Aplicacao.h"
#include "common/Mensagens.h"
#include "platform/data/Query.h"
#include "platform/data/widgets/DBControls.h"
#include "platform/data/widgets/DBGrid.h"
#include "platform/media/FakePlayer.h"
#include "screens/clipping/U_Lancamentos.h"
#include "screens/clipping/U_PesquisaLancamento.h"
#include "screens/clipping/U_Play.h"

#include <QDir>
#include <QFile>
#include <QHeaderView>
#include <QPushButton>
#include <QRadioButton>
#include <QTest>
#include <QTimer>

namespace {

// kSelect through kOrdem are the fixed lines of a search's SQL, written before and after the lines
// the chosen criteria add; instrucoes compares against them once access-path lines are removed.
// The opening query uses different, upper-case lines, as abertura shows.
const QString kSelect = "Select Lan.*, Emi.Emi_Nome, Emi.Emi_Path, Prg.Prg_Nome, Fun.Fun_Nome";
const QString kFrom = "from TB_Lancamento Lan, TB_Emissoras Emi, TB_Programas Prg, TB_Funcionarios Fun";
const QString kWhere = "Where Lan.Emi_Codigo = Emi.Emi_Codigo and Lan.Prg_Codigo = Prg.Prg_Codigo and "
                       "Lan.Fun_Codigo = Fun.Fun_Codigo";
const QString kOrdem = "Order by LAN.LAN_DATA, LAN.LAN_HORA, LAN.LAN_TEMPO";

} // namespace

// Test slots run in declaration order, each wrapped by init and cleanup, so no test sees another's
// window, messages or data.
class TstPesquisaLancamento : public QObject {
    Q_OBJECT
private slots:
    void init();
    void cleanup();
    void abertura();
    void instrucoes_data();
    void instrucoes();
    void buscas_data();
    void buscas();
    void dataCompartilhada();
    void dataInvalida();
    void marcas();
    void ordenarPorTitulo();
    void editar();
    void reproduzir();
    void reproduzirSemArquivo();
    void colunasNaLargura();

private:
    TFrmPesquisaLancamento* abrir();
    QList<int> codigos();
    void buscar(int localizar, const QString& texto, int filtrar = 0, const QString& filtro = QString());

    // s_ is the seeded session, roteiro_ collects the window's messages and tela_ owns the window
    // opened by abrir.
    std::unique_ptr<SessaoLancamentos> s_;
    std::unique_ptr<msg::Roteiro> roteiro_;
    std::unique_ptr<TFrmPesquisaLancamento> tela_;
};

// Arguments are code, date, time, station, program, employee and subject; the station, program and
// employee codes match the rows colunasNaLargura renames. Subjects mix case and accents for the
// accent tests, and entry 5 has no employee, so the joined query never returns it.
void TstPesquisaLancamento::init() {
    s_ = std::make_unique<SessaoLancamentos>();
    roteiro_ = std::make_unique<msg::Roteiro>();
    s_->lancamento(1, "2008-03-05", "14:37:20", 1, 10, "7", "REUNIÃO do conselho");
    s_->lancamento(2, "2008-03-05", "15:20:00", 1, 11, "8", "reuniao de pais");
    s_->lancamento(3, "2008-03-06", "09:00:00", 2, 20, "7", "a reunIão");
    s_->lancamento(4, "2008-03-06", "10:00:00", 2, 20, "8", "Chuva d'água 50%_x");
    s_->lancamento(5, "2008-03-07", "11:00:00", 1, 10, "null", "REUNIÃO sem funcionário");
}

// Resets in reverse order of creation, so the window goes before the message script and the
// session.
void TstPesquisaLancamento::cleanup() {
    tela_.reset();
    roteiro_.reset();
    s_.reset();
}

// Replaces any earlier window; waiting for activation lets focus checks and key clicks reach the
// window, and a failure only warns.
TFrmPesquisaLancamento* TstPesquisaLancamento::abrir() {
    tela_ = std::make_unique<TFrmPesquisaLancamento>();
    tela_->show();
    tela_->activateWindow();
    if (!QTest::qWaitForWindowActive(tela_.get()))
        qWarning("window not active");
    return tela_.get();
}

// An inactive query yields an empty list, so failed or refused searches compare equal to {}.
// FetchAll runs first so BufferedCount covers the whole result.
QList<int> TstPesquisaLancamento::codigos() {
    QList<int> r;
    dataset::Query* q = tela_->Q_Busca;
    if (!q->Active())
        return r;
    q->FetchAll();
    for (int i = 0; i < q->BufferedCount(); ++i)
        r << q->ValueAt(i, q->FieldByName("LAN_CODIGO")).toInt();
    return r;
}

// Sets both radio groups and both edit boxes before clicking BBusca, so every search starts from
// all four inputs; filtrar defaults to 0 with an empty filter.
void TstPesquisaLancamento::buscar(int localizar, const QString& texto, int filtrar, const QString& filtro) {
    tela_->RGLocalizar->SetItemIndex(localizar);
    tela_->RGFiltrar->SetItemIndex(filtrar);
    tela_->EdPesquisa->setText(texto);
    tela_->edFiltro->setText(filtro);
    tela_->BBusca->click();
}

// The 60 extra entries from 2007 make the opening query's FIRST(50) limit visible. For i below 60,
// i % 60 is i, so the times run from 10:00 to 10:59.
void TstPesquisaLancamento::abertura() {
    for (int i = 0; i < 60; ++i)
        s_->lancamento(100 + i, "2007-01-01", QString("10:%1:00").arg(i % 60, 2, 10, QChar('0')), 1, 10, "7", "x");
    TFrmPesquisaLancamento* t = abrir();
    QCOMPARE(t->windowTitle(), QString("Localizar Lançamentos"));
    QCOMPARE(t->Q_Busca->SQL.Lines(),
             (QStringList{"SELECT FIRST(50) Lan.*, EMI.EMI_NOME, EMI.EMI_PATH, PRG.PRG_NOME, FUN.FUN_NOME ", "",
                          "FROM TB_LANCAMENTO LAN, TB_EMISSORAS EMI, TB_PROGRAMAS PRG, TB_FUNCIONARIOS FUN", "",
                          "WHERE LAN.EMI_CODIGO = EMI.EMI_CODIGO AND LAN.PRG_CODIGO = PRG.PRG_CODIGO AND "
                          "LAN.FUN_CODIGO = FUN.FUN_CODIGO",
                          "", "ORDER BY LAN.LAN_DATA DESC, LAN.LAN_HORA DESC, LAN.LAN_TEMPO DESC"}));
    const QList<int> c = codigos();
    QCOMPARE(c.size(), 50);
    // Trace: entry 4 (06/03 10:00), 3 (06/03 09:00), 2 (05/03 15:20), 1 (05/03 14:37), then 159 at
    // 10:59, the latest 2007 entry. Entry 5 on 07/03 would be newest, but it has no employee.
    QCOMPARE(c.mid(0, 5), (QList<int>{4, 3, 2, 1, 159}));  // newest first, never entry 5 (no employee)
    // Ordem keeps the ascending order even though the opening SQL sorts in descending order.
    QCOMPARE(t->Ordem, QString("LAN.LAN_DATA, LAN.LAN_HORA, LAN.LAN_TEMPO"));
    QCOMPARE(QApplication::focusWidget(), t->EdPesquisa);
    QCOMPARE(t->RGLocalizar->ItemTexto(), QString("Assunto"));
    QCOMPARE(t->RGFiltrar->ItemTexto(), QString("Emissora"));
    QCOMPARE(t->DBGrid1->model()->headerData(0, Qt::Horizontal).toString(), QString(" "));
    QCOMPARE(t->DBGrid1->model()->headerData(7, Qt::Horizontal).toString(), QString("Funcionário"));
    QVERIFY(t->BInforme->isEnabled());
    // The global FrmPesquisaLancamento points at the open window and is cleared when it closes.
    QCOMPARE(FrmPesquisaLancamento, t);
    t->close();
    QVERIFY(!FrmPesquisaLancamento);
}

// Each row lists the exact lines expected between kWhere and kOrdem. Text is upper-cased, each
// accented letter becomes the one-character LIKE wildcard '_' (reunião gives REUNI_O), quotes are
// doubled and typed % and _ pass through. Localizar indexes 0 to 5 pick subject, station, program,
// employee, date and tape code; filter indexes 0 to 3 pick station, program, employee and date.
void TstPesquisaLancamento::instrucoes_data() {
    QTest::addColumn<int>("localizar");
    QTest::addColumn<QString>("texto");
    QTest::addColumn<int>("filtrar");
    QTest::addColumn<QString>("filtro");
    QTest::addColumn<QStringList>("linhas");  // between the where and the order lines

    QTest::newRow("Assunto") << 0 << "reunião" << 0 << ""
                             << QStringList{"and Upper(Lan.Lan_Assunto) LIKE '%REUNI_O%'"};
    QTest::newRow("Emissora") << 1 << "rádio" << 1 << ""
                              << QStringList{"and Upper(Emi.Emi_Nome) LIKE '%R_DIO%'"};
    QTest::newRow("Programa") << 2 << "jornal" << 2 << ""
                              << QStringList{"and Upper(Prg.Prg_Nome) LIKE '%JORNAL%'"};
    QTest::newRow("Funcionário") << 3 << "ana" << 3 << ""
                                 << QStringList{"and Upper(Fun.Fun_Nome) LIKE '%ANA%'"};
    // Dates go in through the :Data parameter, not as text in the SQL.
    QTest::newRow("Data") << 4 << "05/03/2008" << 0 << "" << QStringList{"and Lan.Lan_Data = :Data"};
    QTest::newRow("Cod. Fita") << 5 << "f1" << 0 << ""
                               << QStringList{"and Upper(Lan.Lan_CodLancamento) LIKE '%F1%'"};
    QTest::newRow("empty text") << 1 << "" << 0 << "" << QStringList{"and Upper(Emi.Emi_Nome) LIKE '%%'"};
    QTest::newRow("filter Emissora") << 0 << "" << 0 << "tv"
                                     << QStringList{"and Upper(Lan.Lan_Assunto) LIKE '%%'",
                                                    "and Upper(Emi.Emi_Nome) LIKE '%TV%'"};
    QTest::newRow("filter Programa") << 0 << "" << 1 << "notícias"
                                     << QStringList{"and Upper(Lan.Lan_Assunto) LIKE '%%'",
                                                    "and Upper(Prg.Prg_Nome) LIKE '%NOT_CIAS%'"};
    QTest::newRow("filter Funcionário") << 0 << "" << 2 << "bruno"
                                        << QStringList{"and Upper(Lan.Lan_Assunto) LIKE '%%'",
                                                       "and Upper(Fun.Fun_Nome) LIKE '%BRUNO%'"};
    QTest::newRow("filter Data") << 0 << "" << 3 << "06/03/2008"
                                 << QStringList{"and Upper(Lan.Lan_Assunto) LIKE '%%'", "and Lan.Lan_Data = :Data"};
    // An empty date filter adds no line, unlike empty text filters, which still add LIKE '%%'.
    QTest::newRow("filter Data, empty") << 0 << "" << 3 << ""
                                        << QStringList{"and Upper(Lan.Lan_Assunto) LIKE '%%'"};
    QTest::newRow("quote") << 0 << "d'água" << 1 << "o'neil"
                           << QStringList{"and Upper(Lan.Lan_Assunto) LIKE '%D''_GUA%'",
                                          "and Upper(Prg.Prg_Nome) LIKE '%O''NEIL%'"};
    // The doubled quote keeps the whole typed text inside one string literal; a lone quote as the
    // filter becomes ''.
    QTest::newRow("quote ending the text") << 1 << "x' or 1=1 --" << 0 << "'"
                                           << QStringList{"and Upper(Emi.Emi_Nome) LIKE '%X'' OR 1=1 --%'",
                                                          "and Upper(Emi.Emi_Nome) LIKE '%''%'"};
    QTest::newRow("wildcards") << 5 << "50%_x" << 0 << ""
                               << QStringList{"and Upper(Lan.Lan_CodLancamento) LIKE '%50%_X%'"};
}

// Lines starting with PLAN and the candidate subselect and its join line are removed, so only the
// criteria lines are compared. The search must raise no message and leave the query active.
void TstPesquisaLancamento::instrucoes() {
    QFETCH(int, localizar);
    QFETCH(QString, texto);
    QFETCH(int, filtrar);
    QFETCH(QString, filtro);
    QFETCH(QStringList, linhas);
    abrir();
    buscar(localizar, texto, filtrar, filtro);
    // Only the lines that choose the server's access path come on top.
    QStringList proprias = tela_->Q_Busca->SQL.Lines();
    proprias.removeIf([](const QString& l) {
        return l.startsWith("PLAN ") || l.startsWith(", (select distinct Lp.Lan_Codigo ") ||
               l == "and Lan.Lan_Codigo = Cand.Lan_Codigo";
    });
    QCOMPARE(proprias, (QStringList{kSelect, kFrom, kWhere} + linhas + QStringList{kOrdem}));
    QVERIFY2(roteiro_->mensagens().isEmpty(), qPrintable(roteiro_->textos().join("|")));
    QVERIFY(tela_->Q_Busca->Active());
}

// Expected codes come from the five entries seeded by init.
void TstPesquisaLancamento::buscas_data() {
    QTest::addColumn<int>("localizar");
    QTest::addColumn<QString>("texto");
    QTest::addColumn<int>("filtrar");
    QTest::addColumn<QString>("filtro");
    QTest::addColumn<QList<int>>("esperados");

    // REUNI_O matches REUNIÃO, reuniao and reunIão in entries 1 to 3; entry 5 matches too but is
    // dropped by the employee join.
    QTest::newRow("accent-tolerant") << 0 << "reunião" << 0 << "" << QList<int>{1, 2, 3};
    // LIKE '%REUNIAO%' only matches entry 2, whose upper-cased subject has a plain A.
    QTest::newRow("unaccented text") << 0 << "REUNIAO" << 0 << "" << QList<int>{2};
    QTest::newRow("every station") << 1 << "" << 0 << "" << QList<int>{1, 2, 3, 4};
    QTest::newRow("station and program filter") << 1 << "x" << 1 << "esporte" << QList<int>{2};
    QTest::newRow("employee") << 3 << "BRU" << 0 << "" << QList<int>{2, 4};
    QTest::newRow("date") << 4 << "05/03/2008" << 0 << "" << QList<int>{1, 2};
    QTest::newRow("date, empty text") << 4 << "" << 0 << "" << QList<int>{};
    QTest::newRow("tape code") << 5 << "f3" << 0 << "" << QList<int>{3};
    QTest::newRow("quote in the text") << 0 << "d'água" << 0 << "" << QList<int>{4};
    // Entry 4's code holds the literal 50%_x, which still matches when % and _ act as wildcards.
    QTest::newRow("wildcards keep their meaning") << 0 << "50%_X" << 0 << "" << QList<int>{4};
    QTest::newRow("nothing") << 0 << "'; drop table TB_LANCAMENTO --" << 0 << "" << QList<int>{};
}

void TstPesquisaLancamento::buscas() {
    QFETCH(int, localizar);
    QFETCH(QString, texto);
    QFETCH(int, filtrar);
    QFETCH(QString, filtro);
    QFETCH(QList<int>, esperados);
    abrir();
    buscar(localizar, texto, filtrar, filtro);
    QVERIFY2(roteiro_->mensagens().isEmpty(), qPrintable(roteiro_->textos().join("|")));
    QCOMPARE(codigos(), esperados);
    // The table still holds five rows, so no typed text changed the data.
    QCOMPARE(s_->db.count("TB_LANCAMENTO"), 5);
}

// With a date in both the search box and the filter, the single Data parameter ends up with the
// filter's 06/03/2008, so only entries 3 and 4 return.
void TstPesquisaLancamento::dataCompartilhada() {
    TFrmPesquisaLancamento* t = abrir();
    buscar(4, "05/03/2008", 3, "06/03/2008");
    QCOMPARE(t->Q_Busca->ParamByName("Data")->Value().toDateTime(), QDateTime(QDate(2008, 3, 6), QTime(0, 0)));
    QCOMPARE(codigos(), (QList<int>{3, 4}));

    // Enter in either box runs the search.
    t->RGLocalizar->SetItemIndex(0);
    t->EdPesquisa->setText("conselho");
    t->edFiltro->clear();
    t->EdPesquisa->setFocus();
    // KeyPreview is off while an edit box has focus, so Return reaches the edit box; it is on
    // again once the grid has focus.
    QVERIFY(!t->KeyPreview);
    QTest::keyClick(t->EdPesquisa, Qt::Key_Return);
    QCOMPARE(QApplication::focusWidget(), t->EdPesquisa);
    QCOMPARE(codigos(), QList<int>{1});
    t->edFiltro->setFocus();
    t->edFiltro->setText("tv");
    // Keypad Enter searches as well; the station filter tv matches no entry.
    QTest::keyClick(t->edFiltro, Qt::Key_Enter);
    QCOMPARE(codigos(), QList<int>{});
    t->DBGrid1->setFocus();
    QVERIFY(t->KeyPreview);
}

// The day 32 and the text aa/bb are both refused, in the search box and in the date filter, with
// the same message, and the query stays inactive. limpar empties the message list between the two
// checks.
void TstPesquisaLancamento::dataInvalida() {
    TFrmPesquisaLancamento* t = abrir();
    buscar(4, "32/03/2008");
    QCOMPARE(roteiro_->textos(), QStringList{"Informe uma data válida"});
    QVERIFY(!t->Q_Busca->Active());
    roteiro_->limpar();
    buscar(0, "", 3, "aa/bb");
    QCOMPARE(roteiro_->textos(), QStringList{"Informe uma data válida"});
    QVERIFY(!t->Q_Busca->Active());
}

// Clicking column 0 flips LAN_CHECKED between "0" and "1" and moves the current row; a click in
// any other column only moves.
void TstPesquisaLancamento::marcas() {
    TFrmPesquisaLancamento* t = abrir();
    buscar(1, "");
    dataset::DBGrid* g = t->DBGrid1;
    auto marca = [&](int linha) {
        return t->Q_Busca->ValueAt(linha, t->Q_Busca->FieldByName("LAN_CHECKED")).toString();
    };
    auto clicar = [&](int linha, int coluna) {
        QTest::mouseClick(g->viewport(), Qt::LeftButton, {}, g->visualRect(g->model()->index(linha, coluna)).center());
    };
    clicar(1, 0);
    QCOMPARE(marca(1), QString("1"));
    QCOMPARE(t->Q_Busca->CurrentRow(), 1);
    clicar(2, 0);
    clicar(2, 0);
    QCOMPARE(marca(2), QString("0"));
    clicar(3, 4);  // another column only moves
    QCOMPARE(marca(3), QString("0"));
    QCOMPARE(t->Q_Busca->CurrentRow(), 3);

    // Drawing: the checked image over the empty one on marked rows only.
    const QImage imagem = g->viewport()->grab().toImage();
    const QRect marcada = g->visualRect(g->model()->index(1, 0));
    const QRect vazia = g->visualRect(g->model()->index(0, 0));
    // Samples one pixel inside column 0 of a row, where the box image is drawn: white on an
    // unmarked row, another colour on a marked one.
    auto centroDaCaixa = [&](const QRect& r) { return imagem.pixelColor(r.left() + 10 + 7, r.top() + 1 + 8); };
    QCOMPARE(centroDaCaixa(vazia), QColor(Qt::white));
    QVERIFY(centroDaCaixa(marcada) != QColor(Qt::white));

    // The subject edited below the grid stays in memory too.
    t->Q_Busca->MoveToRow(0);
    t->DBMemo1->setFocus();
    QTest::keyClicks(t->DBMemo1, "nota ");
    t->DBGrid1->setFocus();
    t->Q_Busca->MoveToRow(2);
    QCOMPARE(s_->db.count("TB_LANCAMENTO", "LAN_CHECKED <> '0' or LAN_ASSUNTO starting with 'nota'"), 0);

    // A new search discards every mark.
    t->RGLocalizar->Botao(1)->click();
    QCOMPARE(t->Q_Busca->SQL.Lines().at(3), QString("and Upper(Emi.Emi_Nome) LIKE '%%'"));
    for (int i = 0; i < 4; ++i)
        QCOMPARE(marca(i), QString("0"));
}

// Clicking a header replaces Ordem with that column's field and rewrites the last SQL line.
void TstPesquisaLancamento::ordenarPorTitulo() {
    TFrmPesquisaLancamento* t = abrir();
    buscar(1, "");
    QCOMPARE(codigos(), (QList<int>{1, 2, 3, 4}));
    t->DBGrid1->horizontalHeader()->sectionClicked(7);  // "Funcionário"
    QCOMPARE(t->Ordem, QString("FUN_NOME"));
    QCOMPARE(t->Q_Busca->SQL.Lines().last(), QString("Order by FUN_NOME"));
    const QList<int> c = codigos();
    // Entries 1 and 3 share employee 7 and entries 2 and 4 share employee 8. The order within a
    // pair is not fixed, so each pair is compared as a set.
    QCOMPARE(QSet<int>(c.begin(), c.begin() + 2), (QSet<int>{1, 3}));
    QCOMPARE(QSet<int>(c.begin() + 2, c.end()), (QSet<int>{2, 4}));
    t->DBGrid1->horizontalHeader()->sectionClicked(3);  // "Emissora"
    QCOMPARE(t->Q_Busca->SQL.Lines().last(), QString("Order by EMI_NOME"));
}

// The zero-delay timer, queued before the click, fires inside the modal loop the click starts;
// verRegistro reads the register's current code and state, then closes the register.
void TstPesquisaLancamento::editar() {
    TFrmPesquisaLancamento* t = abrir();
    buscar(0, "conselho");
    int codigo = -1;
    dataset::State estado = dataset::State::Inactive;
    auto verRegistro = [&] {
        auto* r = qobject_cast<TFrmLancamentos*>(QApplication::activeModalWidget());
        if (!r)
            return;
        codigo = DM->Q_Lancamento->FieldByName("LAN_CODIGO")->AsInteger();
        estado = DM->Q_Lancamento->GetState();
        r->close();
    };
    QTimer::singleShot(0, verRegistro);
    t->BEditar->click();
    QCOMPARE(codigo, 1);
    QCOMPARE(estado, dataset::State::Browse);

    // Empty result: the register opens for a new entry.
    buscar(0, "nada disso");
    roteiro_->responder(QMessageBox::No);  // "Deseja salvar as alterações?"
    QTimer::singleShot(0, verRegistro);
    t->BEditar->click();
    QCOMPARE(estado, dataset::State::Insert);
    QVERIFY(codigo > 0);
    QCOMPARE(roteiro_->textos(), QStringList{"Deseja salvar as alterações?"});
    QCOMPARE(s_->db.count("TB_LANCAMENTO"), 5);
}

// Two empty recordings go into station 1's folder. Entry 2 (05/03 15:20, station 1) is searched
// for, and the fake player reports Open twice.
void TstPesquisaLancamento::reproduzir() {
    const QString pasta = QDir(s_->db.folder()).filePath("gravacoes");
    QDir().mkpath(pasta);
    for (const char* n : {"0503081400a0503081600.mp3", "0503081600a0503081700.mp3"}) {
        QFile f(QDir(pasta).filePath(n));
        QVERIFY(f.open(QIODevice::WriteOnly));
    }
    s_->db.exec(QString("update TB_EMISSORAS set EMI_PATH = '%1' where EMI_CODIGO = 1").arg(pasta));
    TFrmPesquisaLancamento* t = abrir();
    buscar(0, "pais");
    media::FakePlayerFactory fakes;
    QStringList chamadas;
    QList<double> posicoes;
    QTimer::singleShot(0, [&] {
        auto* play = qobject_cast<TFrmPlay*>(QApplication::activeModalWidget());
        QVERIFY(play);
        media::FakePlayer* p = fakes.last();
        p->reportOpenState(media::Open);
        p->reportOpenState(media::Open);
        chamadas = p->calls();
        posicoes = p->positionsSet();
        play->BFechar->click();
    });
    t->BPlay->click();
    QVERIFY2(roteiro_->mensagens().isEmpty(), qPrintable(roteiro_->textos().join("|")));
    QCOMPARE(fakes.created(), 1);
    // 15:20 in the 14:00-16:00 recording: 1 h 20 min in.
    QCOMPARE(chamadas.first(), "url " + QDir(pasta).filePath("0503081400a0503081600.mp3"));
    // Both reports seek to the same 4800 s, taken from the 14:00 file, not the 16:00 one, and no
    // seek remains pending afterwards.
    QCOMPARE(posicoes, (QList<double>{4800, 4800}));
    QVERIFY(!t->Reproducao.BuscaPendente);
}

// Entry 2's station folder exists but holds no file, which gives the not-found message. Entry 4's
// station points at a missing folder, and an empty result gives the same missing-folder message.
// No player is created.
void TstPesquisaLancamento::reproduzirSemArquivo() {
    const QString pasta = QDir(s_->db.folder()).filePath("gravacoes");
    QDir().mkpath(pasta);
    s_->db.exec(QString("update TB_EMISSORAS set EMI_PATH = '%1' where EMI_CODIGO = 1").arg(pasta));
    s_->db.exec(QString("update TB_EMISSORAS set EMI_PATH = '%1' where EMI_CODIGO = 2").arg(pasta + "/nao"));
    TFrmPesquisaLancamento* t = abrir();
    media::FakePlayerFactory fakes;
    buscar(0, "pais");
    t->BPlay->click();
    buscar(0, "chuva");
    t->BPlay->click();
    buscar(0, "nada disso");
    t->BPlay->click();
    QCOMPARE(roteiro_->textos(), (QStringList{"Arquivo de áudio não encontrado...",
                                              "Local dos arquivos de áudio inexistente!",
                                              "Local dos arquivos de áudio inexistente!"}));
    QCOMPARE(fakes.created(), 0);
}

// The grid's columns use its whole width, so long station, program and
// employee names are not cut while space is left on the right; the window
// fits a 1366 x 768 screen with its title bar.
void TstPesquisaLancamento::colunasNaLargura() {
    const QString emissora = "RADIO BANDEIRANTES AM 840 KHZ";
    const QString programa = "JORNAL DA MANHA - 1A EDICAO";
    const QString funcionario = "Maria Aparecida de Oliveira";
    s_->db.exec(QString("update TB_EMISSORAS set EMI_NOME = '%1' where EMI_CODIGO = 1").arg(emissora));
    s_->db.exec(QString("update TB_PROGRAMAS set PRG_NOME = '%1' where PRG_CODIGO = 10").arg(programa));
    s_->db.exec(QString("update TB_FUNCIONARIOS set FUN_NOME = '%1' where FUN_CODIGO = 7").arg(funcionario));
    TFrmPesquisaLancamento* t = abrir();
    // Checks the widths twice, because the opening query and a later search both fill the grid.
    for (int vez = 0; vez < 2; ++vez) {  // the opening result, then a search
        if (vez == 1)
            buscar(1, "");
        QHeaderView* h = t->DBGrid1->horizontalHeader();
        int soma = 0;
        for (int c = 0; c < h->count(); ++c)
            soma += h->sectionSize(c);
        QCOMPARE(soma, t->DBGrid1->viewport()->width());
        const QFontMetrics fm(t->DBGrid1->font());
        const QList<std::pair<int, QString>> nomes{{3, emissora}, {4, programa}, {7, funcionario}};
        for (const auto& [coluna, nome] : nomes)
            QVERIFY2(h->sectionSize(coluna) >= fm.horizontalAdvance(nome) + 8, qPrintable(nome));
    }
    QVERIFY(t->frameGeometry().width() <= 1366);
    QVERIFY(t->frameGeometry().height() + 40 <= 768);
    // CLIP_CAPTURA=folder saves a picture of the screen.
    if (qEnvironmentVariableIsSet("CLIP_CAPTURA"))
        t->grab().save(qEnvironmentVariable("CLIP_CAPTURA") + "/pesquisalancamento.png");
}

// The Aplicacao object is built before the test object, so the application exists before any
// window is made.
int main(int argc, char** argv) {
    Aplicacao app(argc, argv);
    TstPesquisaLancamento t;
    return QTest::qExec(&t, argc, argv);
}

#include "tst_pesquisalancamento.moc"
