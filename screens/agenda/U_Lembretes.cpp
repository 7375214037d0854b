/*
 * Shows due reminders in a small top-most window and plays an alarm. VerificarLembretesDevidos
 * reopens the due reminders query for the current time and local IP. When the query returns rows,
 * it shows the single TFrmLembretes window kept in FrmLembretes, creating it if needed. That
 * window shows the current message, plays the alarm once on its first show, and offers buttons
 * that delete the reminder, open the register on it, or close. The clock, alarm player and beep
 * can each be replaced through the Definir functions; otherwise the system clock, a checked WAV
 * file played by a shared QSoundEffect, and the application beep are used.
 */
#include "screens/agenda/U_Lembretes.h"

#include "app/U_Dm.h"
#include "common/Ambiente.h"
#include "common/U_Funcoes.h"
#include "platform/data/DataSource.h"
#include "platform/data/Query.h"
#include "platform/data/widgets/DBControls.h"
#include "screens/agenda/U_CadLembretes.h"

#include <QApplication>
#include <QCloseEvent>
#include <QFile>
#include <QFileInfo>
#include <QHBoxLayout>
#include <QLabel>
#include <QMainWindow>
#include <QPointer>
#include <QPushButton>
#include <QScreen>
#include <QShowEvent>
#include <QSoundEffect>
#include <QUrl>
#include <QVBoxLayout>
#include <cstring>

// This holds the open reminder window, or null. The window clears it when it closes or is
// destroyed, so a later check creates a new one.
TFrmLembretes* FrmLembretes = nullptr;

namespace {

// The hooks live in function-local statics built on first use; an empty function means the default
// behaviour.
std::function<QDateTime()>& relogio() {
    static std::function<QDateTime()> r;
    return r;
}

std::function<void(const QString&)>& tocador() {
    static std::function<void(const QString&)> t;
    return t;
}

std::function<void()>& bipe() {
    static std::function<void()> b;
    return b;
}

void tocarBipe() {
    if (bipe())
        bipe()();
    else
        QApplication::beep();
}

// These are little-endian reads, the byte order RIFF uses for its numbers.
quint32 palavra32(const char* p) {
    return quint32(uchar(p[0])) | quint32(uchar(p[1])) << 8 | quint32(uchar(p[2])) << 16 | quint32(uchar(p[3])) << 24;
}

int palavra16(const char* p) { return uchar(p[0]) | uchar(p[1]) << 8; }

// Whether the file is a WAV that the sound effect can play: RIFF/WAVE with
// a PCM or floating point "fmt " chunk, then a "data" chunk with sound in
// it. The effect itself never reports some broken files (a cut header keeps
// it loading for good), so they are told apart here.
bool wavTocavel(const QString& arquivo) {
    QFile f(arquivo);
    if (!f.open(QIODevice::ReadOnly))
        return false;
    char cabecalho[12];
    if (f.read(cabecalho, 12) != 12 || memcmp(cabecalho, "RIFF", 4) != 0 || memcmp(cabecalho + 8, "WAVE", 4) != 0)
        return false;
    bool formato = false;
    for (;;) {
        char bloco[8];
        if (f.read(bloco, 8) != 8)
            return false;
        // A chunk's size excludes its 8-byte header, and an odd size is followed by one pad byte.
        // After the header of a 17-byte chunk the position is 20, so the next chunk starts at 20 +
        // 17 + 1 = 38.
        const qint64 tamanho = palavra32(bloco + 4);
        const qint64 proximo = f.pos() + tamanho + (tamanho & 1);
        if (memcmp(bloco, "fmt ", 4) == 0) {
            char fmt[16];
            if (tamanho < 16 || f.read(fmt, 16) != 16)
                return false;
            const int tipo = palavra16(fmt);
            const int bits = palavra16(fmt + 14);
            // The format tag must be one of the three accepted values, with at least one channel,
            // a non-zero sample rate and a bit depth that is a whole number of bytes.
            formato = (tipo == 1 || tipo == 3 || tipo == 0xFFFE) && palavra16(fmt + 2) > 0 && palavra32(fmt + 4) > 0 &&
                      bits > 0 && bits % 8 == 0;
            if (!formato)
                return false;
        } else if (memcmp(bloco, "data", 4) == 0) {
            // The data chunk must come after a valid fmt chunk, be non-empty and have at least one
            // byte present in the file.
            return formato && tamanho > 0 && f.size() > f.pos();
        }
        // A size that points past the end of the file rejects it, which also ends the loop.
        if (proximo > f.size() || !f.seek(proximo))
            return false;
    }
}

// One sound effect for the whole run. A file that cannot be played gives
// the default sound at every alarm: one found broken beforehand beeps at
// once; one the effect reports (or left loading since the last alarm) beeps
// too and is loaded again next time, as it may have been mended meanwhile.
void tocarNoSistema(const QString& arquivo) {
    if (arquivo.isEmpty() || !wavTocavel(arquivo)) {
        tocarBipe();
        return;
    }
    // A QPointer lets a deleted effect be noticed and rebuilt. The error handler is connected
    // once, when the effect is made.
    static QPointer<QSoundEffect> efeito;
    if (!efeito) {
        efeito = new QSoundEffect(qApp);
        QObject::connect(efeito, &QSoundEffect::statusChanged, efeito, [] {
            if (efeito && efeito->status() == QSoundEffect::Error)
                tocarBipe();
        });
    }
    const QUrl url = QUrl::fromLocalFile(arquivo);
    // When the file is the same but not ready, a load still pending from the last alarm beeps now.
    // Clearing the source makes the next setSource load the file again instead of keeping the
    // failed or stuck one.
    if (efeito->source() == url && efeito->status() != QSoundEffect::Ready) {
        if (efeito->status() == QSoundEffect::Loading)
            tocarBipe();
        efeito->setSource(QUrl());
    }
    if (efeito->source() != url)
        efeito->setSource(url);
    efeito->setLoopCount(1);
    efeito->play();
}

} // namespace

// Replaces the clock used by VerificarLembretesDevidos; an empty function restores the current
// date and time.
void DefinirRelogioLembretes(std::function<QDateTime()> r) {
    relogio() = std::move(r);
}

// Replaces how the alarm is played. The function receives the alarm file path, or an empty string
// when there is no file.
void DefinirTocadorAlarme(std::function<void(const QString&)> t) {
    tocador() = std::move(t);
}

// Replaces the default sound, which tocarNoSistema uses whenever the file cannot be played.
void DefinirBipeAlarme(std::function<void()> b) {
    bipe() = std::move(b);
}

void TocarAlarme() {
    // alarme.wav is looked up through CaminhoNaPasta. A missing file is passed on as an empty
    // path, which the default player turns into a beep.
    const QString caminho = CaminhoNaPasta(QStringLiteral("alarme.wav"));
    const QString arquivo = QFileInfo(caminho).isFile() ? caminho : QString();
    if (tocador())
        tocador()(arquivo);
    else
        tocarNoSistema(arquivo);
}

// ---------------------------------------------------------------------------

TFrmLembretes::TFrmLembretes(QWidget* parent)
    : QWidget(parent, Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint
                          | Qt::WindowStaysOnTopHint) {
    setObjectName(QStringLiteral("FrmLembretes"));
    setWindowTitle(QStringLiteral("Lembretes"));
    // The window is deleted on close; closeEvent and the destructor clear FrmLembretes.
    setAttribute(Qt::WA_DeleteOnClose);
    // A window made while a modal one runs would be blocked by it; this one
    // is answered first instead.
    if (QApplication::activeModalWidget())
        setWindowModality(Qt::ApplicationModal);

    DS_Lembretes = new dataset::DataSource(this);
    DS_Lembretes->setObjectName(QStringLiteral("DS_Lembretes"));
    DS_Lembretes->SetDataSet(DM ? DM->Q_Lembretes : nullptr);

    auto* layout = new QVBoxLayout(this);
    Label1 = new QLabel(QStringLiteral("Mensagem:"), this);
    Label1->setObjectName(QStringLiteral("Label1"));
    layout->addWidget(Label1);
    DBMemo1 = new dataset::DBMemo(this);
    DBMemo1->setObjectName(QStringLiteral("DBMemo1"));
    DBMemo1->ReadOnlyControl = true;
    DBMemo1->SetDataSource(DS_Lembretes);
    DBMemo1->SetDataField(QStringLiteral("LEM_MENSAGEM"));
    Label1->setBuddy(DBMemo1);
    layout->addWidget(DBMemo1, 1);

    auto* botoes = new QHBoxLayout;
    botoes->addStretch(1);
    // Each button runs its action through executar, so an exception becomes a TratarExcecao report
    // tied to that button instead of leaving the click handler.
    auto botao = [&](const char* nome, const QString& texto, void (TFrmLembretes::*acao)()) {
        auto* b = new QPushButton(texto, this);
        b->setObjectName(QLatin1String(nome));
        b->setAutoDefault(false);
        connect(b, &QPushButton::clicked, this, [this, b, acao] { executar(b, acao); });
        botoes->addWidget(b);
        return b;
    };
    BitBtn2 = botao("BitBtn2", QStringLiteral("Excluir"), &TFrmLembretes::BitBtn2Click);
    BitBtn1 = botao("BitBtn1", QStringLiteral("Alterar"), &TFrmLembretes::BitBtn1Click);
    BitBtn3 = botao("BitBtn3", QStringLiteral("Fechar"), &TFrmLembretes::BitBtn3Click);
    layout->addLayout(botoes);
    resize(420, 240);
}

TFrmLembretes::~TFrmLembretes() {
    if (FrmLembretes == this)
        FrmLembretes = nullptr;
}

void TFrmLembretes::executar(QPushButton* botao, void (TFrmLembretes::*acao)()) {
    try {
        (this->*acao)();
    } catch (const std::exception& e) {
        TratarExcecao(botao, e);
    }
}

void TFrmLembretes::showEvent(QShowEvent* e) {
    QWidget::showEvent(e);
    // Spontaneous shows, such as a restore by the window system, neither move the window nor
    // replay the alarm. tocou_ limits both to the first show of this window.
    if (e->spontaneous() || tocou_)
        return;
    tocou_ = true;
    // Centred on the screen the first time it shows.
    if (QScreen* tela = screen() ? screen() : QGuiApplication::primaryScreen()) {
        QRect g = frameGeometry();
        g.moveCenter(tela->availableGeometry().center());
        move(g.topLeft());
    }
    TocarAlarme();
}

void TFrmLembretes::closeEvent(QCloseEvent* e) {
    if (FrmLembretes == this)
        FrmLembretes = nullptr;
    e->accept();
}

// Alterar: the register on this reminder, in the main window.
void TFrmLembretes::BitBtn1Click() {
    // A minimized main window is restored first. The 1 matches the ChamadaExterna value for which
    // TFrmCadLembretes::FormShow locates the reminder shown here.
    if (QMainWindow* principal = JanelaPrincipal(); principal && principal->isMinimized())
        principal->setWindowState(principal->windowState() & ~Qt::WindowMinimized);
    AbrirFormulario<TFrmCadLembretes>(false, 1);
    close();
}

// Excluir: deletes the reminder shown (applied and committed at once).
void TFrmLembretes::BitBtn2Click() {
    dataset::Query* q = DM ? DM->Q_Lembretes : nullptr;
    // A reminder is deleted only if one is actually there; the window closes in every case.
    if (q && q->Active() && !q->IsEmpty()) {
        q->Edit();
        q->Delete();
    }
    close();
}

void TFrmLembretes::BitBtn3Click() {
    close();
}

// ---------------------------------------------------------------------------

void VerificarLembretesDevidos(QWidget* principal, QObject* origem) {
    // emCurso blocks re-entry. Fim resets it on every way out, including early returns and
    // exceptions.
    static bool emCurso = false;
    if (emCurso || !DM)
        return;
    emCurso = true;
    struct Fim {
        ~Fim() { emCurso = false; }
    } fim;
    try {
        dataset::Query* q = DM->Q_Lembretes;
        // The query is closed first so the new parameters take effect when it opens again.
        q->Close();
        q->ParamByName(QStringLiteral("DATAEHORA"))
            ->SetAsDateTime(relogio() ? relogio()() : QDateTime::currentDateTime());
        q->ParamByName(QStringLiteral("IP"))->SetAsString(ObterIPLocal());
        q->Open();
        if (q->IsEmpty())
            return;
        // An existing reminder window is reused and brought forward again rather than duplicated.
        if (!FrmLembretes)
            FrmLembretes = new TFrmLembretes(nullptr);
        // The main window is raised before the reminder, so the reminder ends up above it.
        if (principal) {
            principal->show();
            principal->raise();
            principal->activateWindow();
        }
        FrmLembretes->show();
        FrmLembretes->raise();
        FrmLembretes->activateWindow();
    } catch (const std::exception& e) {
        // Errors are reported against origem, or against the main window when no origin is given.
        TratarExcecao(origem ? origem : static_cast<QObject*>(principal), e);
    }
}
