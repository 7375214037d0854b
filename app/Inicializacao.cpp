#include "Inicializacao.h"
#include "U_DMBanco.h"
#include "U_Dm.h"

#include "common/Ambiente.h"
#include "common/U_Funcoes.h"
#include "platform/core/Exception.h"
#include "platform/data/DataSet.h"
#include "platform/firebird/Attachment.h"

#include <QApplication>
#include <QLibraryInfo>
#include <QTranslator>
#include <QMainWindow>
#include <QScreen>
#include <QPointer>
#include <QTimer>
#include <atomic>

void IniciarAplicacao() {
    DefinirTituloAplicacao(QStringLiteral("Zbvlo Clipping"));
    QCoreApplication::setApplicationName(QStringLiteral("Zbvlo Clipping"));
    // The toolkit's own dialogs and menus in Portuguese, when the
    // translations are installed.
    static QTranslator* traducao = nullptr;
    if (!traducao && QCoreApplication::instance()) {
        traducao = new QTranslator(QCoreApplication::instance());
        if (traducao->load(QLocale(QLocale::Portuguese, QLocale::Brazil), QStringLiteral("qt"), QStringLiteral("_"),
                           QLibraryInfo::path(QLibraryInfo::TranslationsPath)))
            QCoreApplication::installTranslator(traducao);
    }
}

bool CriarModulosDados() {
    LiberarModulosDados();
    DMBanco = new TDMBanco;
    // Every dataset that names no transaction of its own works in the one
    // transaction of the run.
    dataset::SetDefaultTransaction(&DMBanco->Trans_Clipping);
    try {
        DMBanco->DataModuleCreate();
    } catch (const EFalhaConexao&) {
        LiberarModulosDados();
        return false;
    } catch (const clip::EAbort&) {
    } catch (const std::exception& e) {
        ExibirErro(e);
    }
    DM = new TDM;
    return true;
}

void LiberarModulosDados() {
    delete DM;
    DM = nullptr;
    if (DMBanco && dataset::DefaultTransaction() == &DMBanco->Trans_Clipping)
        dataset::SetDefaultTransaction(nullptr);
    delete DMBanco;
    DMBanco = nullptr;
}

void PrepararJanelaPrincipal(QMainWindow* janela) {
    InstalarTratadorErros([] { return DMBanco ? DMBanco->UsuarioAtual : 0; });
    AplicarFormatosProcesso();
    DefinirJanelaPrincipal(janela);
}

namespace {
std::atomic<bool> encerradoPorSinal{false};

// Ends the run on a termination signal (the session ending, kill): every
// event loop is left in order, the connection released, without the closing
// backup. The request is repeated until the run is over, so that a loop
// started by work already under way when the request was handled (the
// login, say) is left as well.
class EncerramentoPorSinal : public QObject {
public:
    EncerramentoPorSinal() {
        repetir_.setInterval(0);
        connect(&repetir_, &QTimer::timeout, this, [] { QCoreApplication::exit(0); });
        // Called on a thread of its own; the handler is removed before this
        // object goes.
        fb::setTerminationHandler([this] {
            QMetaObject::invokeMethod(this, [this] { encerrar(); }, Qt::QueuedConnection);
            encerradoPorSinal = true;
        });
    }
    ~EncerramentoPorSinal() override { fb::setTerminationHandler({}); }

private:
    void encerrar() {
        QCoreApplication::exit(0);
        repetir_.start();
    }
    QTimer repetir_;
};
} // namespace

bool EncerradoPorSinal() { return encerradoPorSinal; }

int ExecutarAplicacao(const std::function<QMainWindow*()>& criarJanelaPrincipal) {
    encerradoPorSinal = false;
    // From before the connection on, so that the signal also ends a start
    // held by the connection message.
    EncerramentoPorSinal sinal;
    IniciarAplicacao();
    if (!CriarModulosDados())
        return encerradoPorSinal ? 0 : 1;
    // The window may release itself when it closes; QPointer sees that.
    QPointer<QMainWindow> janela;
    try {
        janela = criarJanelaPrincipal();
    } catch (const std::exception& e) {
        TratarExcecao(nullptr, e);
    }
    int r = 1;
    if (janela) {
        // Without a window manager "maximised" is only a hint: fill the screen.
        if (QScreen* tela = janela->screen())
            janela->setGeometry(tela->availableGeometry());
        janela->showMaximized();
        r = QApplication::exec();
        delete janela.data();
    }
    DefinirJanelaPrincipal(nullptr);
    RemoverTratadorErros();
    LiberarModulosDados();
    return encerradoPorSinal ? 0 : r;
}
