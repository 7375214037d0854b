/*
 * Shows and edits one owner's access rights as a tree built from the main window's menu bar. The
 * tree has a root, a node for each top-level menu (codes 10 to 99), and under each menu a node for
 * each screen or report item, with operation leaves below those. Each menu, screen and report node
 * holds a TSeguranca record loaded through the holder gravador_. Operation leaves have no record
 * and read their flags from their screen's record. A double-click changes a record and then
 * desenhar redraws the icons from the records. Montar must have run before GravarDireitos,
 * AplicarAjuste or Descartar do anything.
 */
#include "TreeSeguranca.h"

#include "app/U_DMBanco.h"
#include "common/U_Funcoes.h"
#include "platform/data/DataSource.h"
#include "platform/firebird/Statement.h"

#include <QAction>
#include <QHeaderView>
#include <QMainWindow>
#include <QMenu>
#include <QMenuBar>
#include <QMetaObject>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>
#include <QPixmap>

namespace {

// Module 0 is used when the data module does not exist.
int moduloAtual() { return DMBanco ? DMBanco->ModuloAtual : 0; }

// Both functions read dynamic properties of a menu action, and a missing property gives 0. Montar
// skips an action whose tag is 0. A type of 0 counts as neither screen nor report.
int tagDe(const QObject* o) { return o->property("Tag").toInt(); }
int tipoDe(const QObject* o) { return o->property("HelpContext").toInt(); }

// Codes 10 to 99 mark top-level menus. Any other nonzero code is an item under the last top-level
// menu met.
bool topo(int codigo) { return codigo >= 10 && codigo <= 99; }

const QString kIncluir = QStringLiteral("Incluir");
const QString kAlterar = QStringLiteral("Alterar");
const QString kExcluir = QStringLiteral("Excluir");
const QString kPermitir = QStringLiteral("Permitir");

// Type 0 is a menu and type 2 a report; any other type is drawn as a screen, so type 1 gives
// IcTelaPermitida.
int imagemPermitida(int tipo) { return tipo == 0 ? IcMenuPermitido : tipo == 2 ? IcRelatorioPermitido : IcTelaPermitida; }
int imagemNegada(int tipo) { return tipo == 0 ? IcMenuNegado : tipo == 2 ? IcRelatorioNegado : IcTelaNegada; }

// ---------------------------------------------------------------------------
// Pictures

void desenharPasta(QPainter& p) {
    p.setPen(QColor(0x9a, 0x6b, 0x00));
    p.setBrush(QColor(0xf2, 0xc2, 0x3a));
    QPainterPath aba;
    aba.moveTo(1.5, 4.5);
    aba.lineTo(6.5, 4.5);
    aba.lineTo(7.5, 2.5);
    aba.lineTo(1.5, 2.5);
    aba.closeSubpath();
    p.drawPath(aba);
    p.drawRect(QRectF(1.5, 4.5, 13, 9));
}

void desenharJanela(QPainter& p) {
    p.setPen(QColor(0x20, 0x40, 0x80));
    p.setBrush(Qt::white);
    p.drawRect(QRectF(1.5, 2.5, 13, 11));
    p.fillRect(QRectF(2, 3, 12, 3), QColor(0x30, 0x60, 0xc0));
}

void desenharPagina(QPainter& p) {
    p.setPen(QColor(0x50, 0x50, 0x50));
    p.setBrush(Qt::white);
    QPainterPath folha;
    folha.moveTo(3.5, 1.5);
    folha.lineTo(10.5, 1.5);
    folha.lineTo(13.5, 4.5);
    folha.lineTo(13.5, 14.5);
    folha.lineTo(3.5, 14.5);
    folha.closeSubpath();
    p.drawPath(folha);
    p.setPen(QColor(0x30, 0x80, 0x30));
    for (int y = 6; y <= 12; y += 2)
        p.drawLine(QPointF(5.5, y + 0.5), QPointF(11.5, y + 0.5));
}

void desenharCerto(QPainter& p) {
    p.setPen(QPen(QColor(0x1a, 0x8c, 0x2a), 2.4, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
    p.drawPolyline(QPolygonF({QPointF(3, 8.5), QPointF(6.5, 12), QPointF(13, 4)}));
}

void desenharNegado(QPainter& p, qreal margem) {
    p.setPen(QPen(QColor(0xd0, 0x20, 0x20), 2.4, Qt::SolidLine, Qt::RoundCap));
    p.drawLine(QPointF(margem, margem), QPointF(16 - margem, 16 - margem));
    p.drawLine(QPointF(16 - margem, margem), QPointF(margem, 16 - margem));
}

// A badge in the lower right corner: a white cross (denied) or a white bar
// (hidden in the menu) on a disc.
void desenharSelo(QPainter& p, const QColor& cor, bool cruz) {
    p.setPen(QPen(Qt::white, 1));
    p.setBrush(cor);
    p.drawEllipse(QRectF(7.5, 7.5, 8, 8));
    p.setPen(QPen(Qt::white, 1.6, Qt::SolidLine, Qt::RoundCap));
    if (cruz) {
        p.drawLine(QPointF(9.8, 9.8), QPointF(13.2, 13.2));
        p.drawLine(QPointF(13.2, 9.8), QPointF(9.8, 13.2));
    } else {
        p.drawLine(QPointF(9.6, 11.5), QPointF(13.4, 11.5));
    }
}

enum class Estado { Permitido, Negado, Oculto };

// Each icon is drawn on a transparent 16×16 pixmap. A denied picture is painted at half opacity
// under a red cross badge. A hidden picture is painted in full under an orange bar badge. With no
// picture, the icon is a green check, or a red cross when denied.
QIcon icone(void (*desenho)(QPainter&), Estado estado) {
    QPixmap px(16, 16);
    px.fill(Qt::transparent);
    QPainter p(&px);
    p.setRenderHint(QPainter::Antialiasing);
    if (desenho) {
        if (estado == Estado::Negado)
            p.setOpacity(0.5);
        desenho(p);
        // Opacity is restored so that the badge is drawn solid over the faded picture.
        p.setOpacity(1.0);
        if (estado == Estado::Negado)
            desenharSelo(p, QColor(0xd0, 0x20, 0x20), true);
        else if (estado == Estado::Oculto)
            desenharSelo(p, QColor(0xe0, 0x8a, 0x00), false);
    } else if (estado == Estado::Negado) {
        desenharNegado(p, 3.5);
    } else {
        desenharCerto(p);
    }
    p.end();
    return QIcon(px);
}

} // namespace

// ---------------------------------------------------------------------------
// Node

TNoSeguranca::TNoSeguranca(const QString& legenda, int imagem) {
    // No icon is set here because the node is not yet in a tree; novoNo calls SetImagem after
    // inserting it.
    setText(0, legenda);
    imagem_ = imagem;
}

void TNoSeguranca::SetImagem(int imagem) {
    // The tooltips follow the same order as ImagensPadrao, so one index names the same state in
    // both lists. An index past the end gives an empty tooltip.
    static const QStringList dicas = {
        QStringLiteral("Menu permitido"),
        QStringLiteral("Tela permitida"),
        QStringLiteral("Relatório permitido"),
        QStringLiteral("Permitido"),
        QStringLiteral("Negado"),
        QStringLiteral("Menu negado"),
        QStringLiteral("Tela negada"),
        QStringLiteral("Relatório negado"),
        QStringLiteral("Tela permitida, fora do menu (o menu está negado); o botão da barra de ferramentas a abre"),
        QStringLiteral("Relatório permitido, fora do menu (o menu está negado)"),
    };
    imagem_ = imagem;
    if (!Raiz)
        setToolTip(0, dicas.value(imagem));
    // Outside a TTreeSeguranca only the index is stored. An index outside the tree's image list
    // clears the icon.
    if (auto* arvore = qobject_cast<TTreeSeguranca*>(treeWidget())) {
        const QList<QIcon>& imagens = arvore->Imagens();
        setIcon(0, imagem >= 0 && imagem < imagens.size() ? imagens[imagem] : QIcon());
    }
}

// ---------------------------------------------------------------------------
// Tree

TTreeSeguranca::TTreeSeguranca(QWidget* parent) : QTreeWidget(parent) {
    setObjectName(QStringLiteral("TreeSeguranca"));
    setHeaderHidden(true);
    setColumnCount(1);
    setEditTriggers(QAbstractItemView::NoEditTriggers);
    setSelectionMode(QAbstractItemView::SingleSelection);
    setIconSize(QSize(16, 16));
    setExpandsOnDoubleClick(true);
    header()->setStretchLastSection(true);
    imagens_ = ImagensPadrao();
}

TTreeSeguranca::~TTreeSeguranca() {
    // Nodes (and their records) go before the list and the holder.
    clear();
}

// Switching off keeps the nodes and records. Switching on rebuilds the tree and drops unsaved
// changes.
void TTreeSeguranca::SetActive(bool ativo) {
    ativo_ = ativo;
    if (ativo)
        Montar();
}

void TTreeSeguranca::SetImages(const QList<QIcon>& imagens) {
    imagens_ = imagens;
    // Each node's icon is applied again from the new list, using its stored index.
    for (TNoSeguranca* no : Nos())
        no->SetImagem(no->Imagem());
}

QList<QIcon> TTreeSeguranca::ImagensPadrao() {
    using E = Estado;
    // This order must match the tooltip list in SetImagem: menu, screen and report allowed; plain
    // allowed and plain denied; menu, screen and report denied; then screen and report hidden.
    return {icone(desenharPasta, E::Permitido),  icone(desenharJanela, E::Permitido), icone(desenharPagina, E::Permitido),
            icone(nullptr, E::Permitido),        icone(nullptr, E::Negado),           icone(desenharPasta, E::Negado),
            icone(desenharJanela, E::Negado),    icone(desenharPagina, E::Negado),    icone(desenharJanela, E::Oculto),
            icone(desenharPagina, E::Oculto)};
}

// Operations ignore the type, and a nonzero flag means allowed. For example, (2, 0, false) gives
// IcRelatorioNegado.
int TTreeSeguranca::IndiceImagem(int tipo, int flag, bool operacao) {
    if (operacao)
        return flag != 0 ? IcOperacaoPermitida : IcOperacaoNegada;
    if (tipo == 2)
        return flag != 0 ? IcRelatorioPermitido : IcRelatorioNegado;
    return flag != 0 ? IcTelaPermitida : IcTelaNegada;
}

QList<QAction*> TTreeSeguranca::ItensMenu(QWidget* principal) {
    QList<QAction*> itens;
    if (!principal)
        return itens;
    QMenuBar* barra = nullptr;
    // QMainWindow::menuBar creates an empty bar if the window has none. Any other widget needs a
    // QMenuBar as a direct child, otherwise the list is empty.
    if (auto* janela = qobject_cast<QMainWindow*>(principal))
        barra = janela->menuBar();
    if (!barra)
        barra = principal->findChild<QMenuBar*>(QString(), Qt::FindDirectChildrenOnly);
    if (!barra)
        return itens;
    // The walk is pre-order: each action comes before the actions of its submenu. Montar relies on
    // this to place screens under the last top-level menu met.
    std::function<void(const QList<QAction*>&)> percorrer = [&](const QList<QAction*>& acoes) {
        for (QAction* a : acoes) {
            itens.append(a);
            if (QMenu* m = a->menu())
                percorrer(m->actions());
        }
    };
    percorrer(barra->actions());
    return itens;
}

TNoSeguranca* TTreeSeguranca::novoNo(QTreeWidgetItem* pai, const QString& legenda, int imagem) {
    auto* no = new TNoSeguranca(legenda, imagem);
    // The node is inserted before SetImagem so that it can reach the tree's image list.
    if (pai)
        pai->addChild(no);
    else
        addTopLevelItem(no);
    no->SetImagem(imagem);
    return no;
}

void TTreeSeguranca::Montar() {
    clear();
    lista_.clear();
    alterado_ = false;
    // The main window used for this build is remembered, so Descartar can rebuild from the same
    // menus after principal_ changes.
    principalMontagem_ = principal_;
    // A fresh holder over the current data source loads the owner's rows. NovoDireito then takes
    // each code's record with that list.
    gravador_ = std::make_unique<TSeguranca>(dataSource_.data());
    lista_ = gravador_->CarregarDireitos(usuario_);

    TNoSeguranca* raiz = novoNo(nullptr, QStringLiteral("Menu Principal"), IcMenuPermitido);
    raiz->Raiz = true;
    raiz->setToolTip(0, QString());

    // atual is the node of the last top-level menu met. Screens found before any such code hang
    // from the root.
    TNoSeguranca* atual = nullptr;
    for (QAction* item : ItensMenu(principal_)) {
        const int codigo = tagDe(item);
        if (codigo == 0)
            continue;
        const QString legenda = RemoverAtalho(item->text());
        auto direito = TSeguranca::NovoDireito(lista_, usuario_, codigo, moduloAtual());
        if (topo(codigo)) {
            atual = novoNo(raiz, legenda, direito->Acesso != 0 ? IcMenuPermitido : IcMenuNegado);
            atual->Codigo = codigo;
            atual->Tipo = 0;
            atual->Direito = std::move(direito);
            continue;
        }
        const int tipo = tipoDe(item);
        // Items with a code but a type other than 1 or 2 are left out, and the record made for
        // them is dropped.
        if (tipo != 1 && tipo != 2)
            continue;
        TNoSeguranca* tela = novoNo(atual ? atual : raiz, legenda, IndiceImagem(tipo, direito->Acesso, false));
        tela->Codigo = codigo;
        tela->Tipo = tipo;
        // A screen gets Incluir, Alterar and Excluir leaves, and a report gets a single Permitir
        // leaf. All leaves start denied until the final pass reads the flags.
        if (tipo == 1) {
            novoNo(tela, kIncluir, IcOperacaoNegada);
            novoNo(tela, kAlterar, IcOperacaoNegada);
            novoNo(tela, kExcluir, IcOperacaoNegada);
        } else {
            novoNo(tela, kPermitir, IcOperacaoNegada);
        }
        tela->Direito = std::move(direito);
    }
    // The final pass sets each icon from the records, including the hidden state of screens under
    // a denied menu.
    for (int i = 0; i < raiz->childCount(); ++i)
        desenhar(No(raiz->child(i)));
}

// The rebuild reloads the records from the database, so changes made in memory are dropped.
// Nothing happens if the tree was never built.
void TTreeSeguranca::Descartar() {
    if (!gravador_)
        return;
    // principal_ is swapped only for the rebuild and then restored, so the next Montar uses the
    // current window.
    const QPointer<QWidget> principal = principal_;
    principal_ = principalMontagem_;
    Montar();
    principal_ = principal;
}

void TTreeSeguranca::Limpar() {
    clear();
    lista_.clear();
    // With no holder and no owner, podeGravar refuses every write until an owner is set and Montar
    // runs again.
    gravador_.reset();
    usuario_ = 0;
    alterado_ = false;
}

TNoSeguranca* TTreeSeguranca::Raiz() const {
    return topLevelItemCount() > 0 ? No(topLevelItem(0)) : nullptr;
}

// Walks the tree depth-first, parents before children, starting from the root.
QList<TNoSeguranca*> TTreeSeguranca::Nos() const {
    QList<TNoSeguranca*> nos;
    std::function<void(QTreeWidgetItem*)> juntar = [&](QTreeWidgetItem* item) {
        nos.append(No(item));
        for (int i = 0; i < item->childCount(); ++i)
            juntar(item->child(i));
    };
    for (int i = 0; i < topLevelItemCount(); ++i)
        juntar(topLevelItem(i));
    return nos;
}

// Operation leaves have no record, so only menu, screen and report nodes can match. The first
// match in tree order wins.
TNoSeguranca* TTreeSeguranca::NoDoCodigo(int codigo) const {
    for (TNoSeguranca* no : Nos())
        if (no->Direito && no->Codigo == codigo)
            return no;
    return nullptr;
}

void TTreeSeguranca::mouseDoubleClickEvent(QMouseEvent* e) {
    // The base handler runs first, which expands or collapses the node. Exceptions are caught here
    // so they never leave a Qt event handler; TratarExcecao reports them.
    QTreeWidget::mouseDoubleClickEvent(e);
    try {
        DblClick();
    } catch (const std::exception& ex) {
        TratarExcecao(this, ex);
    }
}

// Icons follow the records: a node's icon is what GravarDireitos writes for
// it. A denied top-level menu keeps the rows of its screens, which are shown
// as hidden in the menu; a denied screen loses its row, so its operations are
// shown denied although its record keeps their flags.
void TTreeSeguranca::desenhar(TNoSeguranca* no) {
    auto* pai = static_cast<TNoSeguranca*>(no->parent());
    if (no->Operacao()) {
        int flag = 0;
        // An operation shows as allowed only if its screen's record allows the screen and the
        // operation's own flag is set. With Acesso 1 and Incluir 1 the Incluir leaf gets
        // IcOperacaoPermitida. With Acesso 0 it shows denied whatever Incluir holds.
        if (pai && pai->Direito && pai->Direito->Acesso != 0) {
            const QString legenda = no->text(0);
            const TSeguranca& d = *pai->Direito;
            // Any leaf other than Incluir, Alterar or Excluir is the Permitir leaf and reads
            // Relatorio.
            flag = legenda == kIncluir   ? d.Incluir
                   : legenda == kAlterar ? d.Alterar
                   : legenda == kExcluir ? d.Excluir
                                         : d.Relatorio;
        }
        no->SetImagem(IndiceImagem(1, flag, true));
    } else if (no->Direito && no->Tipo == 0) {
        no->SetImagem(no->Direito->Acesso != 0 ? IcMenuPermitido : IcMenuNegado);
    } else if (no->Direito) {
        // The parent counts as a denied menu only if it is a top-level menu node whose record has
        // Acesso 0. Screens directly under the root are never shown as hidden.
        const bool menuNegado = pai && !pai->Raiz && pai->Direito && pai->Tipo == 0 && pai->Direito->Acesso == 0;
        if (no->Direito->Acesso == 0)
            no->SetImagem(imagemNegada(no->Tipo));
        else if (menuNegado)
            no->SetImagem(no->Tipo == 2 ? IcRelatorioOculto : IcTelaOculta);
        else
            no->SetImagem(imagemPermitida(no->Tipo));
    }
    // Children are redrawn so that a change to a menu or screen reaches its screens and
    // operations.
    for (int i = 0; i < no->childCount(); ++i)
        desenhar(No(no->child(i)));
}

void TTreeSeguranca::DblClick() {
    // The owner callback runs before any change, even when the click lands on the root or on no
    // item.
    if (OnDblClick)
        OnDblClick(*this);
    QTreeWidgetItem* item = currentItem();
    if (!item)
        return;
    TNoSeguranca* no = No(item);
    if (no->Raiz)
        return;
    // The action depends on the icon shown, which desenhar keeps in step with the records.
    switch (no->Imagem()) {
    case IcMenuPermitido:
    case IcTelaPermitida:
    case IcRelatorioPermitido:
    case IcTelaOculta:
    case IcRelatorioOculto:
        // Denying a menu leaves its screens' own Acesso unchanged; desenhar shows them as hidden.
        if (no->Direito)
            no->Direito->Acesso = 0;
        desenhar(no);
        NegarFilhos();
        break;
    case IcMenuNegado:
        // Allowing a menu does not allow its screens, which keep their own state.
        if (no->Direito)
            no->Direito->Acesso = 1;
        desenhar(no);
        break;
    case IcTelaNegada:
    case IcRelatorioNegado:
        permitir(no);
        break;
    case IcOperacaoPermitida:
        marcarOperacao(no, 0);
        break;
    case IcOperacaoNegada:
        marcarOperacao(no, 1);
        break;
    default:
        // The root and unknown icons return without setting alterado_.
        return;
    }
    alterado_ = true;
}

// A screen or report switched on: its top-level menu is allowed as well.
// Its operations show the flags its record kept.
void TTreeSeguranca::permitir(TNoSeguranca* no) {
    if (no->Direito)
        no->Direito->Acesso = 1;
    auto* pai = static_cast<TNoSeguranca*>(no->parent());
    // When the parent is a top-level menu, allowing and redrawing it also redraws this node
    // through desenhar's recursion. A screen under the root is redrawn alone.
    if (pai && !pai->Raiz && pai->Direito) {
        pai->Direito->Acesso = 1;
        desenhar(pai);
    } else {
        desenhar(no);
    }
}

// An operation switched on under a denied screen switches the screen on
// exactly as a double-click on the screen does.
void TTreeSeguranca::marcarOperacao(TNoSeguranca* operacao, int valor) {
    auto* pai = static_cast<TNoSeguranca*>(operacao->parent());
    if (!pai || !pai->Direito)
        return;
    TSeguranca& d = *pai->Direito;
    const QString legenda = operacao->text(0);
    if (legenda == kIncluir)
        d.Incluir = valor;
    else if (legenda == kAlterar)
        d.Alterar = valor;
    else if (legenda == kExcluir)
        d.Excluir = valor;
    else if (legenda == kPermitir)
        d.Relatorio = valor;
    // For example, clicking a denied Incluir leaf under a denied screen sets Incluir to 1, then
    // permitir sets Acesso 1 on the screen and on its menu.
    if (d.Acesso == 0)
        permitir(pai);
    else
        desenhar(pai);
}

void TTreeSeguranca::NegarFilhos() {
    QTreeWidgetItem* item = currentItem();
    if (!item)
        return;
    TNoSeguranca* no = No(item);
    // Redraws the children of the current item so that their icons show the new state after a
    // deny.
    for (int i = 0; i < no->childCount(); ++i)
        desenhar(No(no->child(i)));
}

// The rights dataset joins TB_FUNCIONARIOS: an owner that is gone (deleted
// here or on another workstation) has rows it cannot see, and writing would
// insert each of them again.
bool TTreeSeguranca::podeGravar() const {
    // Nothing is written without an owner code above 0 or a holder. Without the data module the
    // existence check is skipped.
    if (usuario_ <= 0 || !gravador_)
        return false;
    if (!DMBanco)
        return true;
    fb::Statement q(DMBanco->Trans_Clipping,
                    QStringLiteral("SELECT COUNT(*) FROM TB_FUNCIONARIOS WHERE FUN_CODIGO = :CODIGO"));
    q.setParam(QStringLiteral("CODIGO"), usuario_);
    q.open();
    // No row, or a count of 0, means the owner no longer exists.
    const bool existe = q.fetch() && q.value(0).toInt() > 0;
    q.close();
    return existe;
}

void TTreeSeguranca::GravarDireitos() {
    if (!podeGravar())
        return;
    for (TNoSeguranca* no : Nos()) {
        // Operation flags travel in their screen's record, so only nodes that carry a record are
        // written, each stamped with the current owner.
        if (no->Raiz || no->Operacao() || !no->Direito)
            continue;
        no->Direito->Usuario = usuario_;
        gravador_->GravarDireito(*no->Direito);
    }
    alterado_ = false;
}

// Each menu, screen and report node gets a fresh record built from the preset. The record is
// written at once rather than on GravarDireitos, and alterado_ is not set. Without a source given,
// the tree's own source is used.
void TTreeSeguranca::AplicarAjuste(const AjusteDireitos& ajuste, dataset::DataSource* fonte) {
    if (!podeGravar())
        return;
    for (TNoSeguranca* no : Nos()) {
        if (no->Raiz || no->Operacao() || no->Codigo == 0)
            continue;
        auto direito = TSeguranca::NovoDireito(lista_, usuario_, no->Codigo, moduloAtual());
        direito->FonteDados = fonte ? fonte : dataSource_.data();
        direito->Acesso = ajuste.Acesso;
        direito->Incluir = ajuste.Incluir;
        direito->Alterar = ajuste.Alterar;
        direito->Excluir = ajuste.Excluir;
        direito->Relatorio = ajuste.Relatorio;
        no->Direito = std::move(direito);
        no->Direito->GravarDireito(*no->Direito);
    }
    if (TNoSeguranca* raiz = Raiz()) {
        // The root's icon follows the preset's Acesso. Each top-level branch is then redrawn from
        // its new record.
        raiz->SetImagem(ajuste.Acesso ? IcMenuPermitido : IcMenuNegado);
        for (int i = 0; i < raiz->childCount(); ++i)
            desenhar(No(raiz->child(i)));
    }
    viewport()->update();
}

// Calls the main window's AplicarDireitos() by name, but only if its meta-object declares a method
// of that name with no parameters; otherwise nothing happens. DirectConnection runs the method at
// once in the calling thread.
void AplicarDireitosPrincipal(QWidget* principal) {
    if (!principal)
        return;
    const QMetaObject* mo = principal->metaObject();
    if (mo->indexOfMethod("AplicarDireitos()") < 0)
        return;
    QMetaObject::invokeMethod(principal, "AplicarDireitos", Qt::DirectConnection);
}
