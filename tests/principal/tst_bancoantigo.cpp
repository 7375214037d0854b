// The application on a customer's database of an older version (no indexes,
// no references, no trigger, character set NONE, orphan rows): started as
// the program starts it, so the connection upgrades the database, and then
// the main path of every screen on the result, read back with plain SQL.
//
// The fixture's rows (tests/support/BancoAntigo.cpp): stations 1 "Rádio
// Atalaia" and 2 "TV Pinheirão"; programs 1 (station 1), 2 (station 2) and 3
// (gone station 77); entries 1 and 2 (employees 1 and 3), 3 (no employee),
// 4 (gone program 55); sellers 1 (employee 3) and 2 (gone employee 88);
// payment forms 1 and 2; terms 1 (form 2) and 2 (gone form 9); orders 1
// (client 1, seller 1, medium 1, form 2, term 1, item of entry 1) and 2
// (nothing); agenda rows of clients 1 and 2; a reminder of 10.0.0.7.

#include "support/SessaoTeste.h"
#include "registers/SessaoCadastro.h"
#include "support/TempDatabase.h"

#include "app/Inicializacao.h"
#include "app/U_DMBanco.h"
#include "app/U_Dm.h"
#include "common/Ambiente.h"
#include "common/Aplicacao.h"
#include "common/Mensagens.h"
#include "common/U_Funcoes.h"
#include "platform/core/Exception.h"
#include "db/Atualizacao.h"
#include "db/Schema.h"
#include "platform/data/Field.h"
#include "platform/data/Query.h"
#include "platform/data/TableDataset.h"
#include "platform/data/widgets/DBControls.h"
#include "platform/data/widgets/DBGrid.h"
#include "platform/firebird/Statement.h"
#include "platform/report/Page.h"
#include "screens/agenda/U_Agenda.h"
#include "screens/agenda/U_Aniversariantes.h"
#include "screens/agenda/U_CadLembretes.h"
#include "screens/agenda/U_Lembretes.h"
#include "screens/base/U_Principal.h"
#include "screens/clipping/U_Informe.h"
#include "screens/clipping/U_Lancamentos.h"
#include "screens/clipping/U_PesquisaLancamento.h"
#include "screens/maintenance/U_Backup.h"
#include "screens/maintenance/U_Manutencao.h"
#include "screens/orders/U_Pedidos.h"
#include "screens/orders/U_PesquisaPedido.h"
#include "screens/registers/U_Clientes.h"
#include "screens/registers/U_Configuracao.h"
#include "screens/registers/U_Emissoras.h"
#include "screens/registers/U_FormaPagto.h"
#include "screens/registers/U_Funcionarios.h"
#include "screens/registers/U_Midias.h"
#include "screens/registers/U_Prazos.h"
#include "screens/registers/U_Programas.h"
#include "screens/registers/U_Vendedores.h"
#include "screens/reports/U_Relatorios.h"
#include "security/U_Conexao.h"

#include <QAction>
#include <QCheckBox>
#include <QDateEdit>
#include <QDir>
#include <QFile>
#include <QLineEdit>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QProcess>
#include <QPushButton>
#include <QRadioButton>
#include <QTest>
#include <QTimer>
#include <QToolButton>
#include <memory>

using testsupport::TempDatabase;

namespace {

// The references the fixture's orphans keep out of the upgraded schema, with
// the code the log names for each.
const std::pair<const char*, const char*> kChavesOmitidas[] = {
    {"FK_PROGRAMAS_EMISSORAS", "EMI_CODIGO: 77"},
    {"FK_LANCAMENTO_PROGRAMAS", "PRG_CODIGO: 55"},
    {"FK_VENDEDORES_FUNCIONARIOS", "FUN_CODIGO: 88"},
    {"FK_PRAZOS_FORMAPAGAMENTO", "FPG_CODIGO: 9"},
};

// José's password is stored scrambled as "123": this is what he types.
const QString kSenhaJose = QStringLiteral("íìë");

const QString kRecusa = QStringLiteral("Ação não permitida! Existem dependências deste registro");

// Every screen code, on which José gets every right before the start (as
// the rights editor would have left them).
const int kTelas[] = {10,   11,   12,   13,   1001, 1002, 1003, 1004, 1005, 1006, 1007, 1008, 1009, 1101,
                      1102, 1103, 1104, 1105, 1106, 1107, 1108, 1201, 1202, 1203, 1204, 1301};

// Runs f once on the next modal window of class T, from inside its loop,
// while it lives; the window is closed afterwards if f left it open (a
// failed check included).
template <class T>
class NaModal {
public:
    explicit NaModal(std::function<void(T&)> f) {
        timer_.setInterval(20);
        QObject::connect(&timer_, &QTimer::timeout, [this, f] {
            if (auto* d = qobject_cast<T*>(QApplication::activeModalWidget())) {
                timer_.stop();
                ++vezes;
                QPointer<T> guarda(d);
                f(*d);
                if (guarda && guarda->isVisible())
                    guarda->close();
            }
        });
        timer_.start();
    }
    int vezes = 0;

private:
    QTimer timer_;
};

// Types texto over what the box holds, as the user does.
void digitarEm(QWidget* w, const QString& texto) {
    w->setFocus();
    if (auto* e = qobject_cast<QLineEdit*>(w)) {
        if (e->inputMask().isEmpty())
            e->selectAll();
        else
            e->home(false);
    }
    digitar(w, texto);
}

// Picks the item of a lookup list by its text.
void escolher(QComboBox* c, const QString& texto) {
    const int i = c->findText(texto);
    QVERIFY2(i >= 0, qPrintable(c->objectName() + ": " + texto));
    c->setCurrentIndex(i);
    emit c->activated(i);
}

// The text lines of the pages a report would have shown in its preview.
struct Visor {
    QStringList linhas;
    int vezes = 0;
    void operator()(const report::Report& r, QWidget*) {
        ++vezes;
        report::PageCollector c;
        r.run(c);
        for (const report::Page& p : c.pages)
            linhas += p.textLines();
    }
    bool contem(const QString& texto) const { return !linhas.filter(texto).isEmpty(); }
};

// The application started on a copy of the old database as the program
// starts: the executable folder's BaseClipping.ini names it, TDMBanco's
// creation step connects (and upgrades), the main window is shown and José
// logs in.
struct SessaoAntiga {
    TempDatabase db{TempDatabase::Modelo::Antigo};
    std::unique_ptr<msg::Roteiro> roteiro;
    std::unique_ptr<TFrmPrincipal> w;
    bool ok = false;

    SessaoAntiga() {
        const QDir modelos(QStringLiteral(MODELOS_DIR));
        for (const QString& f : modelos.entryList({QStringLiteral("*.rtm")}, QDir::Files))
            QFile::copy(modelos.filePath(f), QDir(db.folder()).filePath(QStringLiteral("Relatorios/") + f));
        for (int tela : kTelas)
            db.exec(QStringLiteral("insert into TB_DIREITOS (DIR_CODIGO, USU_CODIGO, TEL_MODULO, TEL_CODIGO, "
                                   "DIR_ACESSO, DIR_INCLUIR, DIR_ALTERAR, DIR_EXCLUIR, DIR_RELATORIO) values "
                                   "(gen_id(GEN_DIREITOS, 1), 1, 0, %1, 1, 1, 1, 1, 1)")
                        .arg(tela));
        // A plain commit: a transaction kept open by commit retaining
        // after its writes makes the index steps of the upgrade wait.
        db.transaction().commit();
        db.transaction().start();
        DefinirPastaExecutavel(db.folder());
        DefinirTocadorAlarme([](const QString&) {});
        DefinirIPLocal([] { return QStringLiteral("10.0.0.7"); });
        TFrmPrincipal::Encerrar = [] {};
        TFrmBackup::Encerrar = [] {};
        roteiro = std::make_unique<msg::Roteiro>();
        IniciarAplicacao();
        if (!CriarModulosDados())
            return;
        w = std::make_unique<TFrmPrincipal>();
        w->resize(1366, 697);
        NaModal<TFrmConexao> login([](TFrmConexao& d) {
            d.EdUsuario->setText(QStringLiteral("JOSE"));
            d.EdSenha->setText(kSenhaJose);
            d.SBOk->click();
        });
        // Birthdays of the day, when the fixture's agenda has one today.
        NaModal<TFrmAniversariantes> aniversarios([](TFrmAniversariantes& a) { a.BFechar->click(); });
        w->show();
        ok = QTest::qWaitFor([&] { return login.vezes == 1 && !QApplication::activeModalWidget(); }) &&
             DMBanco->UsuarioAtual == 1;
        roteiro->limpar();
    }

    ~SessaoAntiga() {
        if (w) {
            for (QMdiSubWindow* sub : w->MDIArea->subWindowList())
                if (auto* tela = qobject_cast<TFrmBase*>(sub->widget()))
                    if (dataset::DataSet* ds = tela->DataSetPrincipal())
                        ds->Discard();
            if (DM)
                DM->Q_Pedido->Discard();
        }
        delete FrmLembretes;
        delete FrmPesquisaLancamento;
        w.reset();
        SessaoTeste::liberarFechadas();
        RemoverTratadorErros();
        DefinirJanelaPrincipal(nullptr);
        LiberarModulosDados();
        roteiro.reset();
        DefinirSeletorFuncionario({});
        DefinirRelogioLembretes({});
        DefinirIPLocal({});
        DefinirTocadorAlarme({});
        TFrmRelatorios::Visualizar = nullptr;
        TFrmInforme::Visualizar = nullptr;
        DefinirPastaExecutavel(QString());
        ChamadaExterna = 0;
    }

    QAction* item(const char* nome) const { return w->findChild<QAction*>(QLatin1String(nome)); }

    // The register that a menu item opened in the client area.
    template <class T>
    T* abrir(const char* nome) {
        QAction* a = item(nome);
        if (!a)
            return nullptr;
        a->trigger();
        QApplication::processEvents();
        QMdiSubWindow* sub = w->MDIArea->activeSubWindow();
        return sub ? qobject_cast<T*>(sub->widget()) : nullptr;
    }

    // A value as the session's own transaction sees it (the agenda
    // procedure runs after the client's commit).
    static QVariant naSessao(const QString& sql) {
        fb::Statement st(DMBanco->Trans_Clipping, sql);
        st.open();
        return st.fetch() ? st.value(0) : QVariant();
    }

    // A value as another workstation sees it now.
    QVariant valor(const QString& sql) {
        db.transaction().commitRetaining();
        return db.scalar(sql);
    }
    int contar(const QString& tabela, const QString& onde = QString()) {
        db.transaction().commitRetaining();
        return db.count(tabela, onde);
    }
};

// Presses a register's tool bar button; false when the press was cancelled.
bool pressionar(TFrmBaseFilha* tela, QAbstractButton* botao) {
    try {
        return tela->Pressionar(botao);
    } catch (const clip::EAbort&) {
        return false;
    }
}

// ---------------------------------------------------------------------------
// Main paths

using Caminho = std::function<void(SessaoAntiga&)>;

struct Caso {
    const char* nome;
    Caminho caminho;
};

void clientes(SessaoAntiga& s) {
    auto* t = s.abrir<TFrmClientes>("Clientes1");
    QVERIFY(t);
    QVERIFY(t->Q_Clientes->Locate(QStringLiteral("CLI_CODIGO"), 2));
    QCOMPARE(t->DBCliente->text(), QStringLiteral("Câmara Municipal"));
    QVERIFY(pressionar(t, t->SBNovo));
    digitarEm(t->DBCliente, QStringLiteral("Associação Comercial de Óbidos"));
    digitarEm(t->DBCidade, QStringLiteral("São Tomé"));
    digitarEm(t->DBFone, QStringLiteral("1133334444"));
    QVERIFY(pressionar(t, t->SBSalvar));
    QVERIFY2(s.roteiro->mensagens().isEmpty(), qPrintable(s.roteiro->textos().join('|')));
    // Name and city boxes upper-case what is typed, accents included.
    QCOMPARE(s.valor("select CLI_CIDADE from TB_CLIENTES where CLI_NOME = 'ASSOCIAÇÃO COMERCIAL DE ÓBIDOS'").toString(),
             QStringLiteral("SÃO TOMÉ"));
    // The agenda procedure put the new client in the agenda...
    QCOMPARE(s.naSessao("select count(*) from TB_AGENDA where AGE_NOME = 'ASSOCIAÇÃO COMERCIAL DE ÓBIDOS' and "
                        "AGE_CIDADE = 'SÃO TOMÉ'")
                 .toInt(),
             1);
    // ...and an altered client's phone goes to the agenda row of its name.
    QVERIFY(t->Q_Clientes->Locate(QStringLiteral("CLI_CODIGO"), 2));
    QVERIFY(pressionar(t, t->SBAlterar));
    digitarEm(t->DBFone, QStringLiteral("1155550303"));
    QVERIFY(pressionar(t, t->SBSalvar));
    QVERIFY2(s.roteiro->mensagens().isEmpty(), qPrintable(s.roteiro->textos().join('|')));
    const QString fone = s.valor("select CLI_FONE from TB_CLIENTES where CLI_CODIGO = 2").toString();
    QVERIFY(fone.contains(QStringLiteral("5555")));
    QCOMPARE(s.naSessao("select count(*) from TB_AGENDA where AGE_NOME = 'Câmara Municipal'").toInt(), 1);
    QCOMPARE(s.naSessao("select AGE_TELEFONE from TB_AGENDA where AGE_NOME = 'Câmara Municipal'").toString(), fone);
}

// A client typed again (name, city and state of client 1, which the old
// program left in mixed case) is refused as on a database of the current
// version.
void clienteRepetido(SessaoAntiga& s) {
    auto* t = s.abrir<TFrmClientes>("Clientes1");
    QVERIFY(t);
    QVERIFY(pressionar(t, t->SBNovo));
    digitarEm(t->DBCliente, QStringLiteral("Prefeitura de São João"));
    digitarEm(t->DBCidade, QStringLiteral("São João"));
    t->Q_Clientes->FieldByName(QStringLiteral("CLI_ESTADO"))->SetAsString(QStringLiteral("SP"));
    const bool gravou = pressionar(t, t->SBSalvar);
    QCOMPARE(s.roteiro->textos(), QStringList{QStringLiteral("Cliente já cadastrado!")});
    QVERIFY(!gravou);
}

// A new record of a register opened from the menu: each box, by name, gets
// its text typed, or its item picked in a list; saved without a message, the
// table holds one row as onde says.
void novoRegistro(SessaoAntiga& s, const char* item, const QList<std::pair<const char*, QString>>& caixas,
                  const char* tabela, const QString& onde) {
    auto* t = s.abrir<TFrmBaseFilha>(item);
    QVERIFY(t);
    QVERIFY(pressionar(t, t->SBNovo));
    for (const auto& [nome, texto] : caixas) {
        auto* w = t->findChild<QWidget*>(QLatin1String(nome));
        QVERIFY2(w, nome);
        if (auto* lista = qobject_cast<QComboBox*>(w))
            escolher(lista, texto);
        else
            digitarEm(w, texto);
    }
    QVERIFY(pressionar(t, t->SBSalvar));
    QVERIFY2(s.roteiro->mensagens().isEmpty(), qPrintable(s.roteiro->textos().join('|')));
    QCOMPARE(s.contar(QLatin1String(tabela), onde), 1);
}

// A row whose reference points nowhere (or is empty) is shown and altered
// like any other: the text typed is written, the reference kept as it was.
void alterarOrfao(SessaoAntiga& s, const char* item, const char* chave, int codigo, const char* caixa,
                  const QString& texto, const char* tabela, const QString& onde) {
    auto* t = s.abrir<TFrmBaseFilha>(item);
    QVERIFY(t);
    QVERIFY(t->DataSetEditado()->Locate(QLatin1String(chave), codigo));
    QVERIFY(pressionar(t, t->SBAlterar));
    auto* w = t->findChild<QWidget*>(QLatin1String(caixa));
    QVERIFY2(w, caixa);
    digitarEm(w, texto);
    QVERIFY(pressionar(t, t->SBSalvar));
    QVERIFY2(s.roteiro->mensagens().isEmpty(), qPrintable(s.roteiro->textos().join('|')));
    QCOMPARE(s.contar(QLatin1String(tabela), onde), 1);
}

void funcionarios(SessaoAntiga& s) {
    auto* t = s.abrir<TFrmFuncionarios>("Funcionrios1");
    QVERIFY(t);
    QVERIFY(t->Q_Funcionarios->Locate(QStringLiteral("FUN_CODIGO"), 1));
    QCOMPARE(t->DbNome->text(), QStringLiteral("José Conceição"));
    QVERIFY(pressionar(t, t->SBNovo));
    digitarEm(t->DbNome, QStringLiteral("Conceição Ávila"));
    digitarEm(t->DbCargo, QStringLiteral("Operação"));
    QVERIFY(pressionar(t, t->SBSalvar));
    QVERIFY2(s.roteiro->mensagens().isEmpty(), qPrintable(s.roteiro->textos().join('|')));
    QCOMPARE(s.valor("select FUN_CARGO from TB_FUNCIONARIOS where FUN_NOME = 'Conceição Ávila' and FUN_TIPO = 0")
                 .toString(),
             QStringLiteral("Operação"));
    QVERIFY(s.valor("select FUN_CODIGO from TB_FUNCIONARIOS where FUN_NOME = 'Conceição Ávila'").toInt() > 3);
}

void vendedores(SessaoAntiga& s) {
    DefinirSeletorFuncionario([](QWidget*) { return QVariant(1); });
    auto* t = s.abrir<TFrmVendedores>("Vendedores1");
    QVERIFY(t);
    // The seller of the gone employee is in no list (inner join).
    QVERIFY(t->Q_Vendedores->Locate(QStringLiteral("VEN_CODIGO"), 1));
    QVERIFY(!t->Q_Vendedores->Locate(QStringLiteral("VEN_CODIGO"), 2));
    QVERIFY(pressionar(t, t->SBNovo));  // picks José
    QCOMPARE(t->DBNome->text(), QStringLiteral("José Conceição"));
    digitarEm(t->dbComissao, QStringLiteral("2,5"));
    QVERIFY(pressionar(t, t->SBSalvar));
    QVERIFY2(s.roteiro->mensagens().isEmpty(), qPrintable(s.roteiro->textos().join('|')));
    QCOMPARE(s.valor("select VEN_COMISSAO from TB_VENDEDORES where FUN_CODIGO = 1 and VEN_CODIGO = 3").toDouble(), 2.5);
}

void configuracao(SessaoAntiga& s) {
    NaModal<TFrmConfiguracao> tela([](TFrmConfiguracao& t) {
        QCOMPARE(t.DBEdit1->text(), QStringLiteral("Clipagem Ação"));
        digitarEm(t.DBEdit2, QStringLiteral("Praça da Sé, 1"));
        digitarEm(t.DBEdit3, QStringLiteral("Sé"));
        t.SpeedButton1->click();
        if (t.isVisible())
            t.SpeedButton3->click();
    });
    s.item("EfeitosVisuais2")->trigger();
    QCOMPARE(tela.vezes, 1);
    QVERIFY2(s.roteiro->mensagens().isEmpty(), qPrintable(s.roteiro->textos().join('|')));
    QCOMPARE(s.valor("select EMP_ENDERECO || '|' || EMP_ENDERECOCOMPLETO || '|' || EMP_NOMECOMPLETO from TB_EMPRESA "
                     "where EMP_CODIGO = 1")
                 .toString(),
             QStringLiteral("Praça da Sé, 1|Praça da Sé, 1 - Sé - CEP: |Clipagem Ação Ltda. - Clipagem Ação"));
}

void lancamentos(SessaoAntiga& s) {
    auto* t = s.abrir<TFrmLancamentos>("Lanamentos1");
    QVERIFY(t);
    QCOMPARE(DM->Q_Lancamento->GetState(), dataset::State::Insert);
    const int codigo = DM->Q_Lancamento->FieldByName(QStringLiteral("LAN_CODIGO"))->AsInteger();
    QCOMPARE(codigo, 5);
    digitarEm(t->DBEdit1, QStringLiteral("12122026"));
    digitarEm(t->DBEdit5, QStringLiteral("063000"));
    digitarEm(t->DBEdit2, QStringLiteral("000200"));
    t->DBRadioGroup1->Button(0)->click();
    escolher(t->DBLookupComboBox1, QStringLiteral("Rádio Atalaia"));
    escolher(t->DBLookupComboBox2, QStringLiteral("Jornal da Manhã"));
    digitarEm(t->DBEdit3, QStringLiteral("A-005"));
    digitarEm(t->DBMemo1, QStringLiteral("Audiência pública sobre a ponte – 2º turno"));
    QVERIFY(pressionar(t, t->SBSalvar));
    QVERIFY2(s.roteiro->mensagens().isEmpty(), qPrintable(s.roteiro->textos().join('|')));
    QCOMPARE(s.valor(QStringLiteral("select EMI_CODIGO || '|' || PRG_CODIGO || '|' || FUN_CODIGO || '|' || LAN_HORA || "
                                    "'|' || LAN_TEMPO || '|' || LAN_CODLANCAMENTO || '|' || LAN_ASSUNTO from "
                                    "TB_LANCAMENTO where LAN_CODIGO = %1 and LAN_DATA = '2026-12-12'")
                         .arg(codigo))
                 .toString(),
             QStringLiteral("1|1|1|06:30:00|00:02:00|A-005|Audiência pública sobre a ponte – 2º turno"));
    // The next entry is begun.
    QCOMPARE(DM->Q_Lancamento->GetState(), dataset::State::Insert);
}

// The entry search as the main menu opens it, showing every entry it lists.
TFrmPesquisaLancamento* pesquisa(SessaoAntiga& s) {
    s.item("ConsultarLanamentos1")->trigger();
    QApplication::processEvents();
    return FrmPesquisaLancamento;
}

// The codes the search lists, in its order: "2 1".
QString codigos(TFrmPesquisaLancamento* t) {
    QStringList r;
    dataset::Query* q = t->Q_Busca;
    if (!q->Active())
        return QString();
    for (q->First(); !q->Eof(); q->Next())
        r << q->FieldByName(QStringLiteral("LAN_CODIGO"))->AsString();
    return r.join(QLatin1Char(' '));
}

void buscar(TFrmPesquisaLancamento* t, int localizar, const QString& texto) {
    t->RGLocalizar->SetItemIndex(localizar);
    t->RGFiltrar->SetItemIndex(0);
    t->EdPesquisa->setText(texto);
    t->edFiltro->setText(QString());
    t->BBusca->click();
}

void pesquisaLancamentos(SessaoAntiga& s) {
    TFrmPesquisaLancamento* t = pesquisa(s);
    QVERIFY(t);
    // Entry 3 has no employee and entry 4 a gone program: neither is listed.
    QCOMPARE(codigos(t), QStringLiteral("2 1"));
    buscar(t, 0, QStringLiteral("praça são joão"));
    QCOMPARE(codigos(t), QStringLiteral("1"));
    QCOMPARE(t->Q_Busca->FieldByName(QStringLiteral("LAN_ASSUNTO"))->AsString(),
             QStringLiteral("Inauguração da praça São João – 1º lugar"));
    QCOMPARE(t->Q_Busca->FieldByName(QStringLiteral("EMI_NOME"))->AsString(), QStringLiteral("Rádio Atalaia"));
    QCOMPARE(t->Q_Busca->FieldByName(QStringLiteral("FUN_NOME"))->AsString(), QStringLiteral("José Conceição"));
    buscar(t, 0, QStringLiteral("orçamento da câmara"));
    QCOMPARE(codigos(t), QStringLiteral("2"));
    QCOMPARE(t->Q_Busca->FieldByName(QStringLiteral("PRG_NOME"))->AsString(), QStringLiteral("Café com Notícias"));
    buscar(t, 0, QStringLiteral("programa excluído"));
    QCOMPARE(codigos(t), QString());
    // A search lists in the order of the dates.
    buscar(t, 0, QString());
    QCOMPARE(codigos(t), QStringLiteral("1 2"));
    QVERIFY2(s.roteiro->mensagens().isEmpty(), qPrintable(s.roteiro->textos().join('|')));
}

void informe(SessaoAntiga& s) {
    TFrmPesquisaLancamento* t = pesquisa(s);
    QVERIFY(t);
    for (int c : {1, 2}) {
        QVERIFY(t->Q_Busca->Locate(QStringLiteral("LAN_CODIGO"), c));
        t->DBGrid1->OnCellClick(*t->DBGrid1, 0);
    }
    SessaoTeste::clicar(t, "BInforme");
    SessaoTeste::liberarFechadas();
    TFrmInforme* f = FrmInforme;
    QVERIFY(f);
    QCOMPARE(f->DataSetInforme->RecordCount(), 2);
    const QString arquivo = s.db.folder() + QStringLiteral("/informe são joão.rtf");
    s.roteiro->responderArquivo(arquivo);
    SessaoTeste::clicar(f, "BArquivo");
    QVERIFY2(s.roteiro->mensagens().isEmpty(), qPrintable(s.roteiro->textos().join('|')));
    QFile arq(arquivo);
    QVERIFY(arq.open(QIODevice::ReadOnly));
    const QByteArray rtf = arq.readAll();
    QVERIFY(rtf.startsWith("{\\rtf"));
    // "Inauguração", "Orçamento", "Atalaia", "Pinheirão", "José Conceição"
    // (the user), the accents written as the file's escapes.
    for (const char* trecho : {"Inaugura", "Or\\u231\\'e7amento", "Atalaia", "Pinheir\\u227\\'e3o",
                               "Jos\\u233\\'e9 Concei\\u231\\'e7\\u227\\'e3o"})
        QVERIFY2(rtf.contains(trecho), trecho);
}

void pedidos(SessaoAntiga& s) {
    auto* t = s.abrir<TFrmPedido>("Pedidos1");
    QVERIFY(t);
    SessaoTeste::clicar(t, "SBNovo");
    QCOMPARE(DM->Q_Pedido->GetState(), dataset::State::Insert);
    const int codigo = DM->Q_Pedido->FieldByName(QStringLiteral("PED_CODIGO"))->AsInteger();
    QCOMPARE(codigo, 3);
    QCOMPARE(DM->Q_Pedido->FieldByName(QStringLiteral("PED_NUMERO"))->AsInteger(), 3);
    escolher(t->DBLookupComboBox1, QStringLiteral("Câmara Municipal"));
    escolher(t->DBLookupComboBox2, QStringLiteral("DVD"));
    escolher(t->DBLookupComboBox3, QStringLiteral("Márcia Araújo"));
    escolher(t->DBLookupComboBox4, QStringLiteral("Boleto bancário"));
    // Only the terms of that form.
    QCOMPARE(t->DBLookupComboBox5->findText(QStringLiteral("45 dias (forma excluída)")), -1);
    escolher(t->DBLookupComboBox5, QStringLiteral("30 dias"));
    digitarEm(t->DBEdit6, QStringLiteral("Joaquim Araújo"));
    SessaoTeste::clicar(t, "SBSalvar");
    QVERIFY2(s.roteiro->mensagens().isEmpty(), qPrintable(s.roteiro->textos().join('|')));
    QCOMPARE(s.valor(QStringLiteral("select CLI_CODIGO || '|' || MID_CODIGO || '|' || VEN_CODIGO || '|' || FPG_CODIGO "
                                    "|| '|' || PRA_CODIGO || '|' || PED_NOMESOLICITANTE from TB_PEDIDO where "
                                    "PED_CODIGO = %1")
                         .arg(codigo))
                 .toString(),
             QStringLiteral("2|2|1|2|1|Joaquim Araújo"));

    // An item: entry 2 marked in the search that the form opens.
    NaModal<TFrmPesquisaLancamento> busca([](TFrmPesquisaLancamento& p) {
        QVERIFY(p.Q_Busca->Locate(QStringLiteral("LAN_CODIGO"), 2));
        p.DBGrid1->OnCellClick(*p.DBGrid1, 0);
        p.BGerar->click();
        if (p.isVisible())
            p.close();
    });
    SessaoTeste::clicar(t, "SpeedButton1");
    SessaoTeste::liberarFechadas();
    QCOMPARE(busca.vezes, 1);
    QVERIFY2(s.roteiro->mensagens().isEmpty(), qPrintable(s.roteiro->textos().join('|')));
    QCOMPARE(s.contar("TB_ITENSPEDIDO", QStringLiteral("PED_CODIGO = %1 and LAN_CODIGO = 2").arg(codigo)), 1);
    QCOMPARE(s.contar("TB_ITENSPEDIDO"), 2);
    QCOMPARE(t->DBGrid1->model()->rowCount(), 1);
}

void pesquisaPedidos(SessaoAntiga& s) {
    auto* t = s.abrir<TFrmPesquisaPedido>("ConsultarPedidos1");
    QVERIFY(t);
    // Order 2 names nothing: the outer joins still list it.
    QCOMPARE(t->Q_Busca->RecordCount(), 2);
    t->RGLocalizar->SetItemIndex(0);
    t->EdPesquisa->setText(QStringLiteral("são joão"));
    SessaoTeste::clicar(t, "BBusca");
    QVERIFY2(s.roteiro->mensagens().isEmpty(), qPrintable(s.roteiro->textos().join('|')));
    QCOMPARE(t->Q_Busca->RecordCount(), 1);
    t->Q_Busca->First();
    QCOMPARE(t->Q_Busca->FieldByName(QStringLiteral("PED_NUMERO"))->AsInteger(), 1);
    QCOMPARE(t->Q_Busca->FieldByName(QStringLiteral("CLI_NOME"))->AsString(), QStringLiteral("Prefeitura de São João"));
    QCOMPARE(t->Q_Busca->FieldByName(QStringLiteral("FUN_NOME"))->AsString(), QStringLiteral("Márcia Araújo"));
    QCOMPARE(t->Q_Busca->FieldByName(QStringLiteral("FPG_DESCRICAO"))->AsString(), QStringLiteral("Boleto bancário"));
    SessaoTeste::clicar(t, "BEditar");
    QCOMPARE(DMBanco->PedidoAtual, 1);
    QCOMPARE(DM->Q_Pedido->FieldByName(QStringLiteral("PED_NOMESOLICITANTE"))->AsString(),
             QStringLiteral("João Ninguém"));
}

// One list of the report screen, printed through the preview seam.
void relatorio(SessaoAntiga& s, const char* item, const QStringList& presentes, const QStringList& ausentes) {
    Visor visor;
    TFrmRelatorios::Visualizar = std::ref(visor);
    NaModal<TFrmRelatorios> tela([](TFrmRelatorios& t) {
        for (QLineEdit* e : {t.MEDataInicio, t.MEDataInicioPed})
            e->setText(QStringLiteral("01/01/2019"));
        for (QLineEdit* e : {t.MEDataFim, t.MEDataFimPed})
            e->setText(QStringLiteral("31/12/2020"));
        t.SpeedButton1->click();
        t.SpeedButton2->click();
    });
    s.item(item)->trigger();
    QCOMPARE(tela.vezes, 1);
    QVERIFY2(s.roteiro->mensagens().isEmpty(), qPrintable(s.roteiro->textos().join('|')));
    QCOMPARE(visor.vezes, 1);
    for (const QString& p : presentes)
        QVERIFY2(visor.contem(p), qPrintable(p + " not in:\n" + visor.linhas.join('\n')));
    for (const QString& a : ausentes)
        QVERIFY2(!visor.contem(a), qPrintable(a));
}

void relatorioClientes(SessaoAntiga& s) {
    relatorio(s, "RelaodeClientes1", {"Prefeitura de São João", "Câmara Municipal", "Itaquaquecetuba"}, {});
}

void relatorioEmissoras(SessaoAntiga& s) {
    relatorio(s, "Emissoras2", {"Rádio Atalaia", "TV Pinheirão", "Curitiba"}, {});
}

void relatorioLancamentos(SessaoAntiga& s) {
    relatorio(s, "Lanamentos2", {"Inauguração da praça São João", "Orçamento da Câmara", "José Conceição"},
              {"Entrada sem funcionário", "Entrada de um programa excluído"});
}

void relatorioPedidos(SessaoAntiga& s) {
    relatorio(s, "PedidosdeVenda1", {"Prefeitura de São João", "Márcia Araújo"}, {});
}

void agenda(SessaoAntiga& s) {
    auto* t = s.abrir<TFrmAgenda>("AgendadeTelefones1");
    QVERIFY(t);
    dataset::Query* q = DM->Q_Agenda;
    QCOMPARE(q->RecordCount(), 2);
    QVERIFY(pressionar(t, t->SBNovo));
    digitarEm(t->DBNome, QStringLiteral("Conceição Ávila"));
    digitarEm(t->DBEdit4, QStringLiteral("Jaraguá do Sul"));
    digitarEm(t->DBEdit9, QStringLiteral("4733331111"));
    QVERIFY(pressionar(t, t->SBSalvar));
    QVERIFY2(s.roteiro->mensagens().isEmpty(), qPrintable(s.roteiro->textos().join('|')));
    QCOMPARE(s.contar("TB_AGENDA", "AGE_NOME = 'Conceição Ávila' and AGE_CIDADE = 'Jaraguá do Sul' and AGE_CODIGO = 3"),
             1);
    digitarEm(t->EdPesquisa, QStringLiteral("prefeitura"));
    QCOMPARE(q->RecordCount(), 1);
    QCOMPARE(q->FieldByName(QStringLiteral("AGE_NOME"))->AsString(), QStringLiteral("Prefeitura de São João"));
    // The search compares the column upper-cased with the typed text
    // upper-cased, accented letters included also on character set NONE.
    digitarEm(t->EdPesquisa, QStringLiteral("são joão"));
    QCOMPARE(q->RecordCount(), 1);
}

void lembretes(SessaoAntiga& s) {
    // The fixture's reminder of this workstation is due.
    DefinirRelogioLembretes([] { return QDateTime(QDate(2019, 3, 10), QTime(9, 0, 30)); });
    s.w->TLembretesTimer();
    QVERIFY(FrmLembretes);
    QCOMPARE(FrmLembretes->DBMemo1->toPlainText(), QStringLiteral("Renovar contrato da Câmara"));
    FrmLembretes->BitBtn3->click();
    SessaoTeste::liberarFechadas();

    // The reminders register, modal from the menu.
    NaModal<TFrmCadLembretes> tela([](TFrmCadLembretes& t) {
        QVERIFY(pressionar(&t, t.SBNovo));
        digitarEm(t.DBMemo1, QStringLiteral("Pedir a gravação à Rádio Atalaia"));
        digitarEm(t.DBEdit1, QStringLiteral("15122026"));
        digitarEm(t.DBEdit2, QStringLiteral("0830"));
        QVERIFY(pressionar(&t, t.SBSalvar));
        QCOMPARE(DM->Q_CadLembretes->RecordCount(), 2);
        t.SBSair->click();
    });
    s.item("Lembretes1")->trigger();
    QCOMPARE(tela.vezes, 1);
    QVERIFY2(s.roteiro->mensagens().isEmpty(), qPrintable(s.roteiro->textos().join('|')));
    QCOMPARE(s.valor("select LEM_IP || '|' || LEM_HORA || '|' || LEM_MENSAGEM from TB_LEMBRETES where LEM_CODIGO = 2 "
                     "and LEM_DATA = '2026-12-15'")
                 .toString(),
             QStringLiteral("10.0.0.7|08:30|Pedir a gravação à Rádio Atalaia"));
}

void backup(SessaoAntiga& s) {
    NaModal<TFrmBackup> tela([](TFrmBackup& b) { b.BBackup->click(); });
    s.item("Cpiadesegurana1")->trigger();
    QCOMPARE(tela.vezes, 1);
    QCOMPARE(s.roteiro->textos(), QStringList{QStringLiteral("Backup realizado com sucesso!")});
    const QString arquivo = TFrmBackup::ArquivoBackup(QDate::currentDate());
    QVERIFY(QFile::exists(arquivo));
    // The copy brings back the upgraded database with its rows.
    const QString restaurado = s.db.folder() + QStringLiteral("/restaurado.fdb");
    QProcess gbak;
    gbak.start(QStringLiteral("gbak"), {"-c", "-user", db::kUsuarioBanco, "-password", db::kSenhaBanco, arquivo,
                                        restaurado});
    QVERIFY(gbak.waitForFinished(120000));
    QVERIFY2(gbak.exitCode() == 0, gbak.readAllStandardError().constData());
    fb::Attachment r = fb::Attachment::connect(restaurado, db::kUsuarioBanco, db::kSenhaBanco);
    {
        fb::Transaction tr(r);
        fb::Statement st(tr, QStringLiteral("select (select count(*) from TB_LANCAMENTO), "
                                            "(select max(ESQ_PASSO) from TB_ESQUEMA), "
                                            "(select FUN_NOME from TB_FUNCIONARIOS where FUN_CODIGO = 1) "
                                            "from RDB$DATABASE"));
        st.open();
        QVERIFY(st.fetch());
        QCOMPARE(st.value(0).toInt(), 4);
        QCOMPARE(st.value(1).toInt(), db::versaoEsquema());
        QCOMPARE(st.value(2).toString(), QStringLiteral("José Conceição"));
        st.close();
        tr.commit();
    }
    r.detach();
}

void manutencao(SessaoAntiga& s) {
    s.roteiro->responder(QMessageBox::Yes);
    NaModal<TFrmManutencao> tela([](TFrmManutencao& t) {
        t.cbLancamento->setChecked(true);
        t.CBPedidos->setChecked(true);
        t.DT1->setDate(QDate(2020, 1, 1));
        t.SpeedButton1->click();
        if (t.isVisible())
            t.SpeedButton2->click();
    });
    s.item("ManuteodeLanamentos1")->trigger();
    QCOMPARE(tela.vezes, 1);
    QCOMPARE(s.roteiro->textos().last(), QStringLiteral("Manutenção efetuada com sucesso"));
    // The 2019 entries and the order delivered in 2019 went, with the item
    // of both; the 2020 entries (the orphan one included) and the order
    // without a date stay.
    QCOMPARE(s.valor("select list(LAN_CODIGO) from (select LAN_CODIGO from TB_LANCAMENTO order by 1)").toString(),
             QStringLiteral("3,4"));
    QCOMPARE(s.valor("select list(PED_CODIGO) from TB_PEDIDO").toString(), QStringLiteral("2"));
    QCOMPARE(s.contar("TB_ITENSPEDIDO"), 0);
}

const QList<Caso>& caminhos() {
    static const QList<Caso> c = {
        {"clientes", clientes},
        {"cliente repetido", clienteRepetido},
        {"funcionarios", funcionarios},
        {"emissoras",
         [](SessaoAntiga& s) {
             novoRegistro(s, "Emissoras1", {{"DBEdit1", QStringLiteral("Rádio Difusora São Luís")}}, "TB_EMISSORAS",
                          QStringLiteral("EMI_NOME = 'Rádio Difusora São Luís' and EMI_CODIGO = 3"));
         }},
        {"programas",
         [](SessaoAntiga& s) {
             novoRegistro(s, "Programas1",
                          {{"DBLookupComboBox1", QStringLiteral("TV Pinheirão")},
                           {"DBEdit1", QStringLiteral("Edição da Noite")}},
                          "TB_PROGRAMAS",
                          QStringLiteral("PRG_NOME = 'Edição da Noite' and EMI_CODIGO = 2 and PRG_CODIGO = 4"));
         }},
        {"programa de uma emissora excluida",
         [](SessaoAntiga& s) {
             alterarOrfao(s, "Programas1", "PRG_CODIGO", 3, "DBEdit1", QStringLiteral("Programa Órfão II"),
                          "TB_PROGRAMAS",
                          QStringLiteral("PRG_CODIGO = 3 and EMI_CODIGO = 77 and PRG_NOME = 'Programa Órfão II'"));
         }},
        {"prazo de uma forma excluida",
         [](SessaoAntiga& s) {
             alterarOrfao(s, "Prazos1", "PRA_CODIGO", 2, "DBEdit1", QStringLiteral("45 dias"), "TB_PRAZOS",
                          QStringLiteral("PRA_CODIGO = 2 and FPG_CODIGO = 9 and PRA_DESCRICAO = '45 dias'"));
         }},
        {"pedido sem cadastros",
         [](SessaoAntiga& s) {
             alterarOrfao(s, "Pedidos1", "PED_CODIGO", 2, "DBEdit6", QStringLiteral("Inês Conceição"), "TB_PEDIDO",
                          QStringLiteral("PED_CODIGO = 2 and CLI_CODIGO is null and VEN_CODIGO is null and "
                                         "FPG_CODIGO is null and PED_NOMESOLICITANTE = 'Inês Conceição'"));
         }},
        {"vendedores", vendedores},
        {"midias",
         [](SessaoAntiga& s) {
             novoRegistro(s, "Mdias1",
                          {{"DBEdit2", QStringLiteral("Cartão de memória")}, {"DBEdit1", QStringLiteral("15,5")}},
                          "TB_MIDIAS",
                          QStringLiteral("MID_DESCRICAO = 'Cartão de memória' and MID_VALOR = 15.5 and MID_CODIGO = 3"));
         }},
        {"formas de pagamento",
         [](SessaoAntiga& s) {
             novoRegistro(s, "FormadePagamento1", {{"DBEdit1", QStringLiteral("Cartão de crédito")}},
                          "TB_FORMAPAGAMENTO",
                          QStringLiteral("FPG_DESCRICAO = 'Cartão de crédito' and FPG_CODIGO = 3"));
         }},
        {"prazos",
         [](SessaoAntiga& s) {
             novoRegistro(s, "Prazos1",
                          {{"DBLookupComboBox1", QStringLiteral("À vista")}, {"DBEdit1", QStringLiteral("Na entrega")}},
                          "TB_PRAZOS",
                          QStringLiteral("PRA_DESCRICAO = 'Na entrega' and FPG_CODIGO = 1 and PRA_CODIGO = 3"));
         }},
        {"empresa", configuracao},
        {"lancamentos", lancamentos},
        {"pesquisa de lancamentos", pesquisaLancamentos},
        {"informe", informe},
        {"pedido com item", pedidos},
        {"pesquisa de pedidos", pesquisaPedidos},
        {"relatorio de clientes", relatorioClientes},
        {"relatorio de emissoras", relatorioEmissoras},
        {"relatorio de lancamentos", relatorioLancamentos},
        {"relatorio de pedidos", relatorioPedidos},
        {"agenda", agenda},
        {"lembretes", lembretes},
        {"backup", backup},
        {"manutencao", manutencao},
    };
    return c;
}

// ---------------------------------------------------------------------------
// Deletions of rows still referred to

struct Exclusao {
    const char* nome;
    const char* item;         // menu item of the register
    const char* chave;        // key field
    int codigo;               // the row deleted
    int perguntas;            // questions answered Yes
    bool recusada;            // the database refuses: the key is in
    const char* preparo;      // plain SQL run before the start, or null
    QList<std::pair<const char*, int>> contagens;  // counts afterwards
};

const QList<Exclusao>& exclusoes() {
    static const QList<Exclusao> e = {
        // Keys in: the order refers to them.
        {"forma de pagamento de um pedido", "FormadePagamento1", "FPG_CODIGO", 2, 1, true, nullptr,
         {{"select count(*) from TB_FORMAPAGAMENTO where FPG_CODIGO = 2", 1}}},
        {"midia de um pedido", "Mdias1", "MID_CODIGO", 1, 1, true, nullptr,
         {{"select count(*) from TB_MIDIAS where MID_CODIGO = 1", 1}}},
        {"vendedor de um pedido", "Vendedores1", "VEN_CODIGO", 1, 1, true, nullptr,
         {{"select count(*) from TB_VENDEDORES where VEN_CODIGO = 1", 1}}},
        // Key in with a cascade: the client's order and its item go with it.
        {"cliente com pedido", "Clientes1", "CLI_CODIGO", 1, 2, false, nullptr,
         {{"select count(*) from TB_CLIENTES where CLI_CODIGO = 1", 0},
          {"select count(*) from TB_PEDIDO where PED_CODIGO = 1", 0},
          {"select count(*) from TB_ITENSPEDIDO", 0},
          {"select count(*) from TB_AGENDA", 2}}},
        // Keys out: the rows that refer to the deleted one stay as they are.
        {"forma de pagamento so de um prazo", "FormadePagamento1", "FPG_CODIGO", 1, 1, false,
         "insert into TB_PRAZOS (PRA_CODIGO, FPG_CODIGO, PRA_DESCRICAO) values (3, 1, 'Na entrega')",
         {{"select count(*) from TB_FORMAPAGAMENTO where FPG_CODIGO = 1", 0},
          {"select count(*) from TB_PRAZOS where PRA_CODIGO = 3 and FPG_CODIGO = 1", 1}}},
        // Its key is out (entry 4's program is gone), but a trigger gives the
        // cascade the register announces: the entry goes with the program.
        {"programa com lancamento", "Programas1", "PRG_CODIGO", 2, 2, false, nullptr,
         {{"select count(*) from TB_PROGRAMAS where PRG_CODIGO = 2", 0},
          {"select count(*) from TB_LANCAMENTO where LAN_CODIGO = 2", 0}}},
        // The station's program stays (key out), its entry goes (key in).
        {"emissora com programa e lancamento", "Emissoras1", "EMI_CODIGO", 2, 2, false, nullptr,
         {{"select count(*) from TB_EMISSORAS where EMI_CODIGO = 2", 0},
          {"select count(*) from TB_PROGRAMAS where PRG_CODIGO = 2 and EMI_CODIGO = 2", 1},
          {"select count(*) from TB_LANCAMENTO where LAN_CODIGO = 2", 0}}},
        // The employee's seller stays (key out), the entry goes (key in).
        {"funcionario com vendedor e lancamento", "Funcionrios1", "FUN_CODIGO", 3, 2, false, nullptr,
         {{"select count(*) from TB_FUNCIONARIOS where FUN_CODIGO = 3", 0},
          {"select count(*) from TB_VENDEDORES where VEN_CODIGO = 1 and FUN_CODIGO = 3", 1},
          {"select count(*) from TB_LANCAMENTO where LAN_CODIGO = 2", 0}}},
    };
    return e;
}

} // namespace

class TstBancoAntigo : public QObject {
    Q_OBJECT
private slots:
    void inicio();
    void caminhoPrincipal_data();
    void caminhoPrincipal();
    void exclusao_data();
    void exclusao();
};

// The start-up upgrades the database once, lists the references it left
// out, and José logs in with his old password.
void TstBancoAntigo::inicio() {
    SessaoAntiga s;
    QVERIFY(s.ok);
    QVERIFY2(s.roteiro->mensagens().isEmpty(), qPrintable(s.roteiro->textos().join('|')));
    QCOMPARE(CodificarSenha(kSenhaJose, kChaveSenha), QStringLiteral("123"));
    QCOMPARE(DMBanco->TB_Empresa->FieldByName(QStringLiteral("EMP_NOME"))->AsString(), QStringLiteral("Clipagem Ação"));
    QVERIFY(s.w->Clientes1->isVisible());
    QFile f(QDir(s.db.folder()).filePath(QStringLiteral("Atualizacao.log")));
    QVERIFY(f.open(QIODevice::ReadOnly));
    const QStringList linhas = QString::fromLatin1(f.readAll()).split(QStringLiteral("\r\n"));
    QVERIFY(linhas.contains(QStringLiteral("Versão...............: 0 -> %1").arg(db::versaoEsquema())));
    const QStringList omitidas = linhas.filter(QStringLiteral("não incluída"));
    QVERIFY2(omitidas.size() == int(std::size(kChavesOmitidas)), qPrintable(linhas.join(QLatin1Char('\n'))));
    for (const auto& [chave, codigo] : kChavesOmitidas) {
        const QStringList linha = omitidas.filter(QLatin1String(chave) + QLatin1Char(' '));
        QVERIFY2(linha.size() == 1 && linha.first().contains(QLatin1String(codigo)), chave);
    }
    QCOMPARE(s.valor("select max(ESQ_PASSO) from TB_ESQUEMA").toInt(), db::versaoEsquema());
    const qint64 tamanho = f.size();
    f.close();

    // A second start finds the work done and writes nothing more.
    SessaoTeste::liberarFechadas();
    s.w.reset();
    LiberarModulosDados();
    QVERIFY(CriarModulosDados());
    QCOMPARE(QFileInfo(f).size(), tamanho);
}

void TstBancoAntigo::caminhoPrincipal_data() {
    QTest::addColumn<int>("indice");
    for (int i = 0; i < caminhos().size(); ++i)
        QTest::newRow(caminhos()[i].nome) << i;
}

void TstBancoAntigo::caminhoPrincipal() {
    QFETCH(int, indice);
    SessaoAntiga s;
    QVERIFY(s.ok);
    caminhos()[indice].caminho(s);
}

void TstBancoAntigo::exclusao_data() {
    QTest::addColumn<int>("indice");
    for (int i = 0; i < exclusoes().size(); ++i)
        QTest::newRow(exclusoes()[i].nome) << i;
}

// The screens delete as they do without the key: the server refuses only
// where the key went in, and nothing breaks where it stayed out.
void TstBancoAntigo::exclusao() {
    QFETCH(int, indice);
    const Exclusao& e = exclusoes()[indice];
    SessaoAntiga s;
    QVERIFY(s.ok);
    if (e.preparo)
        s.db.exec(QLatin1String(e.preparo));
    auto* t = s.abrir<TFrmBaseFilha>(e.item);
    QVERIFY(t);
    dataset::DataSet* ds = t->DataSetEditado();
    QVERIFY(ds);
    if (e.preparo) {
        ds->Close();
        ds->Open();
    }
    QVERIFY(ds->Locate(QLatin1String(e.chave), e.codigo));
    for (int i = 0; i < e.perguntas; ++i)
        s.roteiro->responder(QMessageBox::Yes);
    t->SBExcluir->click();
    QTest::qWait(0);
    SessaoTeste::liberarFechadas();
    const QStringList textos = s.roteiro->textos();
    QCOMPARE(textos.size(), e.perguntas + (e.recusada ? 1 : 0));
    QCOMPARE(textos.filter(kRecusa).size(), e.recusada ? 1 : 0);
    // The refusal is in the error log with the server's own words.
    QFile log(QDir(s.db.folder()).filePath(QStringLiteral("Erros.log")));
    QCOMPARE(log.open(QIODevice::ReadOnly) && log.readAll().contains("FOREIGN KEY"), e.recusada);
    for (const auto& [sql, n] : e.contagens)
        QVERIFY2(s.valor(QLatin1String(sql)).toInt() == n, sql);
    // The list shows what the database holds.
    QVERIFY(ds->Active());
    QCOMPARE(ds->Locate(QLatin1String(e.chave), e.codigo), e.recusada);
}

int main(int argc, char** argv) {
    Aplicacao app(argc, argv);
    TstBancoAntigo t;
    return QTest::qExec(&t, argc, argv);
}

#include "tst_bancoantigo.moc"
