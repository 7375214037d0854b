/*
 * Application-wide helpers: opening screens either as application-modal windows or as MDI
 * subwindows of the main window, encoding passwords, choosing the workstation's IPv4 address, text
 * and INI-file helpers, and error handling that shows a message and appends an entry to Erros.log.
 * Process-wide state is kept behind setters: the main window that AreaMdi and abrirFormulario
 * read, the IP source, the SQL uppercase mode, the log clock and the error handler's current-user
 * function. A non-modal screen can only open after DefinirJanelaPrincipal, or abrirFormulario
 * throws. The replaceable IP source and clock let callers fix those values.
 */
#include "U_Funcoes.h"
#include "Ambiente.h"
#include "Mensagens.h"

#include "platform/core/Exception.h"
#include "platform/firebird/Codec.h"
#include "platform/firebird/Error.h"

#include <QApplication>
#include <QComboBox>
#include <QDialog>
#include <QDir>
#include <QEventLoop>
#include <QFile>
#include <QFileInfo>
#include <QHostInfo>
#include <QLayout>
#include <QLocale>
#include <QMainWindow>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QNetworkInterface>
#include <QPointer>
#include <QScreen>
#include <QStringDecoder>

#include <cmath>
#include <cxxabi.h>
#include <cstdlib>
#include <typeinfo>

// Set from the chamada argument on every abrirFormulario call and truncated to 8 bits.
quint8 ChamadaExterna = 0;

// ---------------------------------------------------------------------------
// Form launcher

namespace {

// A QPointer, so it becomes null when the main window is destroyed, and AreaMdi then returns null.
QPointer<QMainWindow>& janelaPrincipal() {
    static QPointer<QMainWindow> j;
    return j;
}

bool centralizado(const QWidget* w) {
    return w->property(kPropriedadeCentralizada).toBool();
}

// Quits a local event loop once the watched window is hidden or destroyed.
class FimModal : public QObject {
public:
    // There are two ways out: destruction quits the loop through the connection, and hiding quits
    // it through the filter. The filter returns false, so the Hide event still reaches the widget.
    FimModal(QWidget* w, QEventLoop& loop) : loop_(loop) {
        w->installEventFilter(this);
        connect(w, &QObject::destroyed, &loop, &QEventLoop::quit);
    }
    bool eventFilter(QObject* o, QEvent* e) override {
        // Quits only when the widget really is no longer visible once the Hide event arrives.
        if (e->type() == QEvent::Hide && !static_cast<QWidget*>(o)->isVisible())
            loop_.quit();
        return false;
    }

private:
    QEventLoop& loop_;
};

// The screen in the frame takes the keys at once, even when none of its
// controls can take the focus yet (a register's fields before "Novo").
void darFoco(QMdiSubWindow* sub) {
    // Focus that is already inside the subwindow is kept, so a field that the screen focused
    // itself is not overridden.
    QWidget* foco = QApplication::focusWidget();
    if (sub->widget() && !(foco && sub->isAncestorOf(foco)))
        sub->widget()->setFocus(Qt::OtherFocusReason);
}

} // namespace

void DefinirJanelaPrincipal(QMainWindow* janela) {
    janelaPrincipal() = janela;
}

QMainWindow* JanelaPrincipal() {
    return janelaPrincipal();
}

QMdiArea* AreaMdi() {
    QMainWindow* j = janelaPrincipal();
    return j ? qobject_cast<QMdiArea*>(j->centralWidget()) : nullptr;
}

// For example, 2.5 gives 2, 3.5 gives 4 and 2.6 gives 3.
int ArredondarPar(double v) {
    // The default floating-point rounding mode sends halves to the even
    // neighbour.
    return int(std::nearbyint(v));
}

// A QDialog uses its own exec. Any other widget gets a local event loop that ends when it is
// hidden or destroyed; if show() already closed or deleted it, the loop is skipped, since nothing
// would end it.
void ExibirModal(QWidget* w) {
    if (auto* d = qobject_cast<QDialog*>(w)) {
        d->exec();
        return;
    }
    QPointer<QWidget> guarda(w);
    QEventLoop loop;
    FimModal fim(w, loop);
    w->setWindowModality(Qt::ApplicationModal);
    w->show();
    if (guarda && w->isVisible())
        loop.exec(QEventLoop::DialogExec);
}

QWidget* detail::abrirFormulario(const std::function<QWidget*()>& criar, const std::function<bool(QWidget*)>& daClasse,
                                 bool modal, int chamada) {
    // Set before criar runs, so the value is in place while the screen is built.
    ChamadaExterna = quint8(chamada);
    QMainWindow* principal = JanelaPrincipal();
    const QRect fp = principal ? principal->frameGeometry() : QRect();

    if (modal) {
        QPointer<QWidget> w = criar();
        // Whether the screen already placed itself is read before it is reparented and resized.
        const bool posicionada = w->testAttribute(Qt::WA_Moved);
        // A window of its own, kept above the main window.
        w->setParent(principal, Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint);
        if (!w->testAttribute(Qt::WA_Resized))
            w->adjustSize();
        // A centred screen goes to the centre of the available area of the main window's screen,
        // or of the primary screen without a main window.
        if (centralizado(w)) {
            QScreen* tela = principal && principal->screen() ? principal->screen() : QGuiApplication::primaryScreen();
            QRect area = tela ? tela->availableGeometry() : QRect();
            QRect g = w->frameGeometry();
            g.moveCenter(area.center());
            w->move(g.topLeft());
        } else {
            // The top is fixed; a screen without a place of its own is
            // centred across the main window.
            const int esquerda =
                posicionada || !principal ? w->x() : fp.left() + (fp.width() - w->frameGeometry().width()) / 2;
            // For example, with a main frame at left 100, 1000 wide and 800 tall, and a 600x400
            // window: left = 100 + 200 = 300 and top = 200 + 35 = 235. The top ignores the main
            // frame's own top edge.
            w->move(esquerda, ArredondarPar((fp.height() - w->frameGeometry().height()) / 2.0 + 35));
        }
        // The window is deleted after the modal loop whether it returned or threw; through the
        // QPointer, the delete does nothing if the window already destroyed itself. A modal
        // opening always returns nullptr.
        try {
            ExibirModal(w);
        } catch (...) {
            delete w.data();
            throw;
        }
        delete w.data();
        return nullptr;
    }

    // The same screen already open as a window of its own (a modal one
    // waiting for its answer) is brought to the front, never doubled: a
    // second one would reopen the datasets the first is editing.
    for (QWidget* janela : QApplication::topLevelWidgets()) {
        if (janela->isVisible() && daClasse(janela)) {
            if (janela->isMinimized())
                janela->showNormal();
            janela->raise();
            janela->activateWindow();
            return nullptr;
        }
    }

    QMdiArea* mdi = AreaMdi();
    if (!mdi)
        throw clip::Exception(QStringLiteral("A janela principal não foi criada."));
    // A screen already open in the MDI area is restored and activated instead of being opened a
    // second time; nullptr tells the caller that nothing new was created.
    for (QMdiSubWindow* sub : mdi->subWindowList(QMdiArea::CreationOrder)) {
        QWidget* c = sub->widget();
        if (c && daClasse(c)) {
            sub->show();
            sub->showNormal();
            c->show();
            mdi->setActiveSubWindow(sub);
            darFoco(sub);
            return nullptr;
        }
    }

    // Only a newly created MDI screen is returned. Both the screen and its frame are deleted on
    // close.
    QWidget* w = criar();
    if (!w->testAttribute(Qt::WA_Resized))
        w->adjustSize();
    w->setAttribute(Qt::WA_DeleteOnClose);
    // The frame has the title-bar buttons that the screen asks for (a
    // register: close and minimise; never maximise on a fixed-size screen),
    // and a screen of fixed size cannot be resized by its frame either.
    Qt::WindowFlags botoes;
    // A screen without CustomizeWindowHint passes no flags, so the MDI area gives it its default
    // frame.
    if (w->windowFlags() & Qt::CustomizeWindowHint) {
        botoes = w->windowFlags() & ~Qt::WindowType_Mask;
        if (w->layout() && w->layout()->sizeConstraint() == QLayout::SetFixedSize)
            botoes |= Qt::MSWindowsFixedSizeDialogHint;
    }
    QMdiSubWindow* sub = mdi->addSubWindow(w, botoes);
    sub->setAttribute(Qt::WA_DeleteOnClose);
    // A screen that closes itself takes its MDI frame along.
    QObject::connect(w, &QObject::destroyed, sub, &QObject::deleteLater);
    sub->show();
    const QRect fs = sub->frameGeometry();
    if (centralizado(w)) {
        const QRect area = mdi->viewport()->rect();
        sub->move(qMax(0, (area.width() - fs.width()) / 2), qMax(0, (area.height() - fs.height()) / 2));
    } else {
        // The size comes from the main frame, but the position is inside the MDI area. For
        // example, a 1000x800 main frame and a 600x400 subwindow give top 200 - 50 = 150 and left
        // 200 - 12 = 188.
        const int topo = ArredondarPar((fp.height() - fs.height()) / 2.0 - 50);
        const int esquerda = ArredondarPar((fp.width() - fs.width()) / 2.0) - 12;
        // A title bar above or left of the area could not be reached.
        sub->move(qMax(0, esquerda), qMax(0, topo));
    }
    darFoco(sub);
    return w;
}

// ---------------------------------------------------------------------------
// Passwords

QString CodificarSenha(const QString& texto, int chave) {
    // Only the low byte of chave is used; for example, 300 acts as 44.
    const auto k = static_cast<unsigned char>(chave & 0xFF);
    QByteArray bytes;
    bytes.reserve(texto.size());
    // Characters are encoded with the database codec one at a time, and any that it cannot encode
    // become "?" before the transform.
    for (QChar ch : texto) {
        const QString s(ch);
        bytes.append(fb::codec::canEncode(s) ? fb::codec::encode(s) : QByteArray("?"));
    }
    for (char& c : bytes)
        c = char(static_cast<unsigned char>(~static_cast<unsigned char>(static_cast<unsigned char>(c) - k)));
    return fb::codec::decode(bytes);
}

// ---------------------------------------------------------------------------
// Workstation

QString EscolherIPLocal(const QList<QHostAddress>& doNome, const QList<QHostAddress>& dasInterfaces) {
    const auto ipv4 = [](const QHostAddress& a) { return a.protocol() == QAbstractSocket::IPv4Protocol; };
    QHostAddress primeiro;
    for (const QHostAddress& a : doNome)
        if (ipv4(a)) {
            primeiro = a;
            break;
        }
    if (!primeiro.isNull() && !primeiro.isLoopback())
        return primeiro.toString();
    for (const QHostAddress& a : dasInterfaces)
        if (ipv4(a) && !a.isLoopback())
            return a.toString();
    return primeiro.isNull() ? QStringLiteral("127.0.0.1") : primeiro.toString();
}

namespace {
std::function<QString()>& fonteIPLocal() {
    static std::function<QString()> f;
    return f;
}
} // namespace

void DefinirIPLocal(std::function<QString()> fonte) {
    fonteIPLocal() = std::move(fonte);
}

// An installed source replaces the lookup entirely. Otherwise the host name is resolved with a
// blocking lookup, and addresses of interfaces that are down are left out.
QString ObterIPLocal() {
    if (fonteIPLocal())
        return fonteIPLocal()();
    const QHostInfo info = QHostInfo::fromName(QHostInfo::localHostName());
    QList<QHostAddress> dasInterfaces;
    for (const QNetworkInterface& i : QNetworkInterface::allInterfaces()) {
        if (!i.flags().testFlag(QNetworkInterface::IsUp))
            continue;
        for (const QNetworkAddressEntry& e : i.addressEntries())
            dasInterfaces << e.ip();
    }
    return EscolherIPLocal(info.addresses(), dasInterfaces);
}

// ---------------------------------------------------------------------------
// Text helpers

void ListarSkins(const QString& pasta, QComboBox* combo) {
    // Hidden and system .skn files count too. The last four characters are dropped, so "Azul.skn"
    // lists as "Azul". The combo is cleared even when the folder is missing, which leaves it
    // empty.
    QStringList nomes;
    const QDir dir(pasta);
    if (dir.exists()) {
        const QStringList arquivos =
            dir.entryList({QStringLiteral("*.skn")}, QDir::Files | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot);
        for (const QString& a : arquivos)
            if (a.contains(QLatin1Char('.')))
                nomes << a.left(a.size() - 4);
    }
    nomes.sort(Qt::CaseInsensitive);
    combo->clear();
    combo->addItems(nomes);
}

// Removes every "&", so a literal "&&" disappears as well.
QString RemoverAtalho(const QString& texto) {
    QString r = texto;
    r.remove(QLatin1Char('&'));
    return r;
}

namespace {
bool textoSemConjunto = false;
}

void DefinirTextoSemConjunto(bool semConjunto) { textoSemConjunto = semConjunto; }

// "NOME" becomes "Upper(NOME)", or, in the mode set by DefinirTextoSemConjunto, Upper over a cast
// to a 1024-long WIN1252 varchar. The mode is shared by the whole process.
QString MaiusculaSql(const QString& coluna) {
    if (textoSemConjunto)
        return QStringLiteral("Upper(cast(%1 as varchar(1024) character set WIN1252))").arg(coluna);
    return QStringLiteral("Upper(") + coluna + QLatin1Char(')');
}

// Only ASCII lowercase letters are upcased. Each code point in the set becomes "_", and every
// other character is kept unchanged.
QString TrocarAcentos(const QString& texto) {
    static const QList<ushort> acentos = [] {
        QList<ushort> c{170, 186, 218, 250};
        for (auto [de, ate] : {std::pair{192, 195}, {199, 202}, {204, 206}, {211, 213},
                               {224, 227}, {231, 234}, {236, 238}, {243, 245}})
            for (int i = de; i <= ate; ++i)
                c << ushort(i);
        return c;
    }();
    QString r = texto;
    for (QChar& ch : r) {
        const ushort u = ch.unicode();
        if (u >= 'a' && u <= 'z')
            ch = QChar(u - 'a' + 'A');
        else if (acentos.contains(u))
            ch = QLatin1Char('_');
    }
    return r;
}

// Returns padrao when the file cannot be opened or the key is not found. For example, "[Banco]"
// followed by "Caminho = x.fdb", read with section "banco" and key "CAMINHO", gives "x.fdb".
QString LerValorIni(const QString& arquivo, const QString& secao, const QString& chave, const QString& padrao) {
    QFile f(arquivo);
    if (!f.open(QIODevice::ReadOnly))
        return padrao;
    // The whole file is decoded as UTF-8, and the database codec is used instead when UTF-8
    // decoding reports an error.
    const QByteArray bytes = f.readAll();
    QStringDecoder utf8(QStringDecoder::Utf8);
    QString texto = utf8.decode(bytes);
    if (utf8.hasError())
        texto = fb::codec::decode(bytes);
    bool naSecao = false;
    // Any of CRLF, CR or LF ends a line. A byte-order mark at the start of a line is skipped, and
    // lines starting with ";" are comments.
    for (QString linha : texto.split(QRegularExpression(QStringLiteral("\r\n|\r|\n")))) {
        linha = linha.trimmed();
        if (linha.startsWith(QChar(0xFEFF)))
            linha = linha.mid(1).trimmed();
        if (linha.startsWith(QLatin1Char('['))) {
            const qsizetype fim = linha.indexOf(QLatin1Char(']'));
            naSecao = fim > 0 && linha.mid(1, fim - 1).trimmed().compare(secao, Qt::CaseInsensitive) == 0;
            continue;
        }
        if (!naSecao || linha.startsWith(QLatin1Char(';')))
            continue;
        const qsizetype igual = linha.indexOf(QLatin1Char('='));
        // Names compare case-insensitively after trimming, and the first matching key in the
        // section wins; an empty name before "=" never matches.
        if (igual > 0 && linha.left(igual).trimmed().compare(chave, Qt::CaseInsensitive) == 0)
            return linha.mid(igual + 1).trimmed();
    }
    return padrao;
}

// ---------------------------------------------------------------------------
// Errors

QString NomeClasseErro(const std::exception& e) {
    // A clip::Exception reports its own class name. For any other exception, the typeid name is
    // demangled, and the raw mangled name is kept when demangling fails.
    if (auto* c = dynamic_cast<const clip::Exception*>(&e))
        return c->className();
    const char* bruto = typeid(e).name();
    int status = 0;
    char* nome = abi::__cxa_demangle(bruto, nullptr, nullptr, &status);
    QString r = QString::fromUtf8(status == 0 && nome ? nome : bruto);
    std::free(nome);
    return r;
}

QString MensagemErro(const std::exception& e) {
    if (auto* c = dynamic_cast<const clip::Exception*>(&e))
        return c->message();
    return QString::fromUtf8(e.what());
}

// "Erro" becomes "Erro.", while a text ending in "." or any character coded below it, such as "!"
// or a space, is returned as it is.
QString ComPontoFinal(const QString& texto) {
    if (texto.isEmpty() || texto.back().unicode() <= u'.')
        return texto;
    return texto + QLatin1Char('.');
}

void ExibirErro(const std::exception& e) {
    msg::InformarErro(ComPontoFinal(MensagemErro(e)));
}

void TratarErro(const QString& tela, const QString& usuario, const std::exception& e) {
    const QString m = MensagemErro(e);
    QString curta;
    // Known cases are recognised from the message text; for example, a database error mentioning
    // FOREIGN KEY shows a short Portuguese notice instead of the full message.
    if (dynamic_cast<const clip::EConvertError*>(&e)) {
        if (m.contains(QLatin1String("date and time")))
            curta = QStringLiteral("Informe uma data válida");
        else if (m.contains(QLatin1String("is not a valid time")))
            curta = QStringLiteral("Informe uma hora válida");
        else if (m.contains(QLatin1String("is not a valid date")))
            curta = QStringLiteral("Informe uma data válida");
    } else if (dynamic_cast<const fb::Error*>(&e) || dynamic_cast<const clip::EDatabaseError*>(&e)) {
        if (m.contains(QLatin1String("FOREIGN KEY")))
            curta = QStringLiteral("Ação não permitida! Existem dependências deste registro");
        else if (m.contains(QLatin1String("PRIMARY")))
            curta = QStringLiteral("Já existe um registro com esse código");
        else if (m.contains(QLatin1String("UPDATE FAILED")))
            curta = QStringLiteral("Alteração não efetuada");
    }
    if (curta.isEmpty())
        ExibirErro(e);
    else
        msg::Informar(curta);
    // The full message and the class name are logged in every case, whether the short or the full
    // text was shown, with an empty process field.
    GravarLogErro(tela, usuario, m, NomeClasseErro(e), QString());
}

namespace {

std::function<QDateTime()>& relogioLog() {
    static std::function<QDateTime()> r;
    return r;
}

// Windows-1252; a character it cannot hold is written as "?".
QByteArray emWindows1252(const QString& texto) {
    // The whole text is encoded in one go when the codec can hold all of it; otherwise it goes
    // character by character.
    if (fb::codec::canEncode(texto))
        return fb::codec::encode(texto);
    QByteArray r;
    for (QChar ch : texto) {
        const QString s(ch);
        r += fb::codec::canEncode(s) ? fb::codec::encode(s) : QByteArray("?");
    }
    return r;
}

} // namespace

void DefinirRelogioLog(std::function<QDateTime()> relogio) {
    relogioLog() = std::move(relogio);
}

int GravarLogErro(const QString& tela, const QString& usuario, const QString& descricao, const QString& tipoErro,
                  const QString& processo) {
    try {
        // An existing log is appended to. Otherwise NewOnly creates the file, and the open fails
        // if the file appeared in the meantime. Unbuffered writes go straight to the file.
        const QString caminho = CaminhoNaPasta(QStringLiteral("Erros.log"));
        const bool existia = QFileInfo::exists(caminho);
        QFile f(caminho);
        // Any failure returns -1, including an exception caught below, so logging never throws to
        // the caller.
        if (!f.open(existia ? (QIODevice::WriteOnly | QIODevice::Append | QIODevice::Unbuffered)
                            : (QIODevice::WriteOnly | QIODevice::NewOnly | QIODevice::Unbuffered)))
            return -1;
        // Line ends are normalised to CRLF: for example, "a\rb\nc" becomes "a\r\nb\r\nc", and a
        // final CRLF is added.
        const auto linha = [&f](QString texto) {
            // A message of several lines (the server's status text) keeps
            // the file's line ends.
            texto.replace(QStringLiteral("\r\n"), QStringLiteral("\n")).replace(QLatin1Char('\r'), QLatin1Char('\n'));
            texto.replace(QLatin1Char('\n'), QStringLiteral("\r\n"));
            const QByteArray b = emWindows1252(texto) + "\r\n";
            return f.write(b) == b.size();
        };

        QStringList linhas;
        // An existing log gets a separator of 62 dashes and a blank line before the entry; a new
        // log starts with a header block instead.
        if (existia) {
            linhas << QString(62, QLatin1Char('-')) << QString();
        } else {
            linhas << QStringLiteral("Vexil Sistemas - ") + TituloAplicacao()
                   << QStringLiteral("Fone: (11) 3555-0142 - E-mail: suporte@vexilsistemas.com.br")
                   << QStringLiteral("Rua das Acácias, 1200 - Sala 4 - Centro")
                   << QStringLiteral("CEP 01310-000 - São Paulo - SP") << QString(62, QLatin1Char('=')) << QString();
        }
        const QDateTime agora = relogioLog() ? relogioLog()() : QDateTime::currentDateTime();
        QString dataHora = agora.date().toString(QStringLiteral("dd/MM/yyyy"));
        // A time of exactly 00:00:00 prints the date alone, so a replaced clock that gives only a
        // date produces no time.
        if (agora.time() != QTime(0, 0))
            dataHora += QLatin1Char(' ') + agora.time().toString(QStringLiteral("hh:mm:ss"));
        linhas << QStringLiteral("Data/Hora............: ") + dataHora << QStringLiteral("Tela...........: ") + tela
               << QStringLiteral("Usuario..........: ") + usuario
               << QStringLiteral("Tipo de Erro...........: ") + tipoErro
               << QStringLiteral("Descrição..........: ") + descricao << QStringLiteral("Processo....: ") + processo
               << QString();
        for (const QString& l : linhas)
            if (!linha(l))
                return -1;
        f.close();
        // Returns 0 only when every line was written in full and closing reported no error.
        return f.error() == QFileDevice::NoError ? 0 : -1;
    } catch (...) {
        return -1;
    }
}

namespace {
std::function<int()>& usuarioTratador() {
    static std::function<int()> u;
    return u;
}
} // namespace

void InstalarTratadorErros(std::function<int()> usuarioAtual) {
    // A handler installed without a user function reports user 0. Being installed is exactly what
    // TratadorErrosInstalado tests.
    usuarioTratador() = usuarioAtual ? std::move(usuarioAtual) : [] { return 0; };
}

void RemoverTratadorErros() {
    usuarioTratador() = nullptr;
}

bool TratadorErrosInstalado() {
    return bool(usuarioTratador());
}

void TratarExcecao(QObject* remetente, const std::exception& e) {
    // EAbort is dropped silently. Without a handler only the message is shown, with nothing
    // logged.
    if (dynamic_cast<const clip::EAbort*>(&e))
        return;
    if (!TratadorErrosInstalado()) {
        ExibirErro(e);
        return;
    }
    // The sender's objectName is logged as the screen, and the current user's number is logged as
    // text.
    const QString tela = remetente ? remetente->objectName() : QString();
    TratarErro(tela, QString::number(usuarioTratador()()), e);
}

void AplicarFormatosProcesso() {
    // Brazilian Portuguese becomes the default for every QLocale built afterwards in the process.
    QLocale::setDefault(QLocale(QLocale::Portuguese, QLocale::Brazil));
}
