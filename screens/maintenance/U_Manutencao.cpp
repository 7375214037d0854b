/*
 * Purge dialog. It deletes TB_Lancamento rows dated before a chosen day and TB_Pedido rows due for
 * delivery before it, after counting both and asking the user to confirm. Everything runs on the
 * shared clipping transaction: the deletes sit between a savepoint and its release, DesfazerPurga
 * undoes a failed purge, and a retaining commit ends a successful one. DMBanco->PedidoAtual is
 * cleared only after that commit, and only when its order was among the deleted rows. The static
 * hooks Hoje and DesfazerAteSavepoint let tests fix the shown date and force the rollback path.
 */
#include "U_Manutencao.h"

#include "app/U_DMBanco.h"
#include "common/Mensagens.h"
#include "platform/core/Exception.h"
#include "platform/data/Query.h"
#include "platform/firebird/Transaction.h"

#include <QCheckBox>
#include <QDateEdit>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QShowEvent>
#include <QToolButton>
#include <QVBoxLayout>
#include <memory>

// Default hook: the system date. FormShow calls it each time the window is shown by the program.
std::function<QDate()> TFrmManutencao::Hoje = [] { return QDate::currentDate(); };
// Left empty here, so DesfazerPurga runs the kDesfazerSavepoint statement unless a test installs
// its own function.
std::function<void(dataset::Query&)> TFrmManutencao::DesfazerAteSavepoint;

namespace {

// One pattern serves the date box's display, DataLimite's parsing and the confirmation text, so
// all three always agree.
const QString kFormatoData = QStringLiteral("dd/MM/yyyy");
// All three statements must name the same savepoint, or the rollback or release would not find the
// one the purge set.
const QString kSavepoint = QStringLiteral("Savepoint Manutencao");
const QString kDesfazerSavepoint = QStringLiteral("Rollback to Savepoint Manutencao");
const QString kLiberarSavepoint = QStringLiteral("Release Savepoint Manutencao");

// Replaces whatever SQL the query held with the given lines and executes it without opening a
// result set.
void Executar(dataset::Query& q, const QStringList& linhas) {
    q.SQL.Clear();
    for (const QString& l : linhas)
        q.SQL.Add(l);
    q.ExecSQL();
}

// The comparison is strict: with a limit of the 10th, a row dated the 10th is neither counted nor
// deleted. The query is closed before returning, so the same query object can be reused at once.
int Contar(dataset::Query& q, const QString& tabela, const QString& coluna, const QDate& limite) {
    q.Close();
    q.SQL.Clear();
    q.SQL.Add(QStringLiteral("Select count(*) from ") + tabela);
    q.SQL.Add(QStringLiteral("Where ") + coluna + QStringLiteral(" < :Data"));
    q.ParamByName(QStringLiteral("Data"))->SetAsDate(limite);
    q.Open();
    const int n = q.Fields(0)->AsInteger();
    q.Close();
    return n;
}

// Uses the same table, column and strict condition as Contar, so the number the user confirmed
// describes the rows this statement removes.
void ExcluirAnteriores(dataset::Query& q, const QString& tabela, const QString& coluna, const QDate& limite) {
    q.Close();
    q.SQL.Clear();
    q.SQL.Add(QStringLiteral("Delete from ") + tabela);
    q.SQL.Add(QStringLiteral("Where ") + coluna + QStringLiteral(" < :Data"));
    q.ParamByName(QStringLiteral("Data"))->SetAsDate(limite);
    q.ExecSQL();
}

} // namespace

TFrmManutencao::TFrmManutencao(QWidget* parent) : QDialog(parent) {
    setObjectName(QStringLiteral("FrmManutencao"));
    setWindowTitle(QStringLiteral("Manutenção"));

    auto* coluna = new QVBoxLayout(this);
    coluna->setContentsMargins(12, 12, 12, 12);
    coluna->setSpacing(10);

    GroupBox1 = new QGroupBox(QStringLiteral("Excluir: "), this);
    GroupBox1->setObjectName(QStringLiteral("GroupBox1"));
    auto* g = new QGridLayout(GroupBox1);
    cbLancamento = new QCheckBox(QStringLiteral("Lançamentos"), GroupBox1);
    cbLancamento->setObjectName(QStringLiteral("cbLancamento"));
    CBPedidos = new QCheckBox(QStringLiteral("Pedidos"), GroupBox1);
    CBPedidos->setObjectName(QStringLiteral("CBPedidos"));
    g->addWidget(cbLancamento, 0, 0, 1, 2);
    g->addWidget(CBPedidos, 1, 0, 1, 2);

    DT1 = new QDateEdit(GroupBox1);
    DT1->setObjectName(QStringLiteral("DT1"));
    DT1->setCalendarPopup(true);
    DT1->setDisplayFormat(kFormatoData);
    // Text left invalid when editing ends falls back to the previous date. DataLimite still checks
    // the text, because the purge can run before that correction happens.
    DT1->setCorrectionMode(QAbstractSpinBox::CorrectToPreviousValue);
    auto* rotulo = new QLabel(QStringLiteral("Anteriores a:"), GroupBox1);
    rotulo->setBuddy(DT1);
    g->addWidget(rotulo, 2, 0);
    g->addWidget(DT1, 2, 1, Qt::AlignLeft);
    g->setColumnStretch(1, 1);
    coluna->addWidget(GroupBox1);

    auto* botoes = new QHBoxLayout;
    botoes->addStretch(1);
    auto botao = [this, botoes](const char* nome, const QString& texto) {
        auto* b = new QToolButton(this);
        b->setObjectName(QLatin1String(nome));
        b->setText(texto);
        b->setToolButtonStyle(Qt::ToolButtonTextOnly);
        b->setMinimumSize(90, 30);
        botoes->addWidget(b);
        return b;
    };
    SpeedButton1 = botao("SpeedButton1", QStringLiteral("Excluir"));
    SpeedButton2 = botao("SpeedButton2", QStringLiteral("Sair"));
    coluna->addLayout(botoes);

    connect(SpeedButton1, &QToolButton::clicked, this, [this] { SpeedButton1Click(); });
    connect(SpeedButton2, &QToolButton::clicked, this, [this] { SpeedButton2Click(); });
    resize(320, 180);
}

TFrmManutencao::~TFrmManutencao() = default;

// Spontaneous shows, such as the window system restoring a minimized window, are skipped so they
// keep a date the user picked. Only shows made by the program reset it.
void TFrmManutencao::showEvent(QShowEvent* e) {
    QDialog::showEvent(e);
    if (!e->spontaneous())
        FormShow();
}

void TFrmManutencao::FormShow() { DT1->setDate(Hoje()); }

// Both checks are needed. hasAcceptableInput rejects partial text, and fromString returns an
// invalid date for a day that does not exist, such as day 31 of a 30-day month.
QDate TFrmManutencao::DataLimite() const {
    const QDate data = QDate::fromString(DT1->text(), kFormatoData);
    if (!DT1->hasAcceptableInput() || !data.isValid())
        throw clip::EConvertError(QStringLiteral("'%1' is not a valid date").arg(DT1->text()));
    return data;
}

void TFrmManutencao::SpeedButton1Click() {
    // The date is read first, so a bad date throws before any query is made or any row is touched.
    const QDate limite = DataLimite();
    const bool lancamentos = cbLancamento->isChecked();
    const bool pedidos = CBPedidos->isChecked();
    // Without the data module the query gets no transaction and the commit below is skipped.
    fb::Transaction* tra = DMBanco ? &DMBanco->Trans_Clipping : nullptr;

    // Created for this purge and freed on every way out.
    auto q = std::make_unique<dataset::Query>();
    q->SetTransaction(tra);

    bool pedidoAtualExcluido = false;
    // With neither box checked, no statement runs, yet the retaining commit and the success
    // message below still happen.
    if (lancamentos || pedidos) {
        const int nLancamentos =
            lancamentos ? Contar(*q, QStringLiteral("TB_Lancamento"), QStringLiteral("Lan_Data"), limite) : 0;
        const int nPedidos =
            pedidos ? Contar(*q, QStringLiteral("TB_Pedido"), QStringLiteral("Ped_DataEntrega"), limite) : 0;
        // When both counts are zero there is no question, and the delete statements still run and
        // remove nothing.
        if (nLancamentos + nPedidos > 0) {
            QString texto;
            if (lancamentos)
                texto += QStringLiteral("Lançamentos a excluir: %1\r").arg(nLancamentos);
            if (pedidos)
                texto += QStringLiteral("Pedidos a excluir: %1\r").arg(nPedidos);
            texto += QStringLiteral("\rConfirma a exclusão dos registros anteriores a %1?")
                         .arg(limite.toString(kFormatoData));
            // Any answer other than Yes leaves before the savepoint is set. The unique_ptr frees
            // the query.
            if (msg::Perguntar(texto, QMessageBox::Yes | QMessageBox::No, QMessageBox::No) != QMessageBox::Yes)
                return;
        }

        // The order the entry search adds to goes with the purge when it is
        // to be delivered before the date.
        if (pedidos && DMBanco && DMBanco->PedidoAtual != 0) {
            q->SQL.Clear();
            q->SQL.Add(QStringLiteral("Select count(*) from TB_Pedido"));
            q->SQL.Add(QStringLiteral("Where Ped_Codigo = :Codigo and Ped_DataEntrega < :Data"));
            q->ParamByName(QStringLiteral("Codigo"))->SetAsInteger(DMBanco->PedidoAtual);
            q->ParamByName(QStringLiteral("Data"))->SetAsDate(limite);
            q->Open();
            pedidoAtualExcluido = q->Fields(0)->AsInteger() > 0;
            q->Close();
        }

        // Entries first, then orders; a failing statement undoes the whole
        // purge, so nothing of it is left for a later commit to keep.
        Executar(*q, {kSavepoint});
        try {
            if (lancamentos)
                ExcluirAnteriores(*q, QStringLiteral("TB_Lancamento"), QStringLiteral("Lan_Data"), limite);
            if (pedidos)
                ExcluirAnteriores(*q, QStringLiteral("TB_Pedido"), QStringLiteral("Ped_DataEntrega"), limite);
        } catch (...) {
            DesfazerPurga(*q, tra);
            throw;
        }
        Executar(*q, {kLiberarSavepoint});
    }
    // The retaining commit makes the deletion permanent while keeping the shared transaction
    // usable by the other screens.
    if (tra)
        tra->commitRetaining();
    q.reset();
    // The current order is forgotten only after the commit has succeeded, so a failed purge leaves
    // it in place.
    if (pedidoAtualExcluido)
        DMBanco->PedidoAtual = 0;

    msg::Informar(QStringLiteral("Manutenção efetuada com sucesso"));
    close();
}

// Tries the narrow undo first (the hook, or the rollback-to-savepoint statement) and returns
// quietly when that works. Wider steps and a message follow only when it throws.
void TFrmManutencao::DesfazerPurga(dataset::Query& q, fb::Transaction* tra) {
    try {
        if (DesfazerAteSavepoint)
            DesfazerAteSavepoint(q);
        else
            Executar(q, {kDesfazerSavepoint});
        return;
    } catch (...) {
    }
    // What the purge deleted must not wait in the transaction for the next
    // save of any screen to commit it: the whole transaction goes. Every
    // other change was committed when it was saved, so only the purge is
    // undone; should even that fail, the transaction is ended without a
    // commit.
    QString texto = QStringLiteral(
        "A exclusão falhou e não foi possível desfazer só a parte já excluída.\r"
        "Toda a transação foi desfeita: nenhum registro foi excluído.");
    // A retaining rollback discards every uncommitted change but keeps the transaction open. If
    // that fails, a plain rollback is tried, and any error from it is swallowed.
    try {
        if (tra)
            tra->rollbackRetaining();
    } catch (...) {
        try {
            if (tra)
                tra->rollback();
        } catch (...) {
        }
        // The message is replaced so the user learns that the transaction was ended, not just
        // rolled back.
        texto = QStringLiteral(
            "A exclusão falhou e não foi possível desfazê-la no servidor.\r"
            "A transação foi encerrada sem gravar: nada desta exclusão será gravado. "
            "Verifique a conexão com a Base de Dados.");
    }
    // The message is reached only through the fallback paths; a successful rollback to the
    // savepoint returned earlier without one.
    msg::InformarErro(texto);
}

void TFrmManutencao::SpeedButton2Click() { close(); }
