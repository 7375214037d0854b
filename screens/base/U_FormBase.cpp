#include "screens/base/U_FormBase.h"

#include "app/U_DMBanco.h"
#include "common/Mensagens.h"
#include "common/U_Funcoes.h"
#include "platform/core/Exception.h"
#include "platform/data/DataSet.h"
#include "platform/firebird/Transaction.h"
#include "platform/data/DataSource.h"
#include "platform/data/widgets/DBSpeedButton.h"
#include "platform/skin/SkinData.h"

#include <QAction>
#include <QApplication>
#include <QButtonGroup>
#include <QGridLayout>
#include <QRadioButton>
#include <QCloseEvent>
#include <QFocusEvent>
#include <QFrame>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QResizeEvent>
#include <QShowEvent>
#include <QTimer>
#include <QToolButton>
#include <QValidator>
#include <QVBoxLayout>

// ---------------------------------------------------------------------------
// Search text

QString TextoSql(const QString& texto) {
    QString r = texto;
    r.replace(QLatin1Char('\''), QLatin1String("''"));
    return r;
}

QString CondicaoLike(const QString& coluna, const QString& texto) {
    return MaiusculaSql(coluna) + QStringLiteral(" LIKE '%") + TextoSql(texto) + QStringLiteral("%'");
}

namespace {

class ValidadorMaiusculas : public QValidator {
public:
    using QValidator::QValidator;
    State validate(QString& input, int& pos) const override {
        const QString upper = input.toUpper();
        if (upper.size() != input.size())
            pos = int(upper.size()) - (int(input.size()) - pos);
        input = upper;
        return Acceptable;
    }
};

} // namespace

TEditMaiusculas::TEditMaiusculas(QWidget* parent) : QLineEdit(parent) {
    setValidator(new ValidadorMaiusculas(this));
}

TRadioGroup::TRadioGroup(QWidget* parent) : QGroupBox(parent), grupo_(new QButtonGroup(this)) {
    new QGridLayout(this);
    connect(grupo_, &QButtonGroup::idClicked, this, [this](int) {
        if (OnClick)
            OnClick(*this);
    });
}

void TRadioGroup::SetItems(const QStringList& itens, int colunas) {
    for (QAbstractButton* b : grupo_->buttons()) {
        grupo_->removeButton(b);
        delete b;
    }
    itens_ = itens;
    auto* grade = static_cast<QGridLayout*>(layout());
    colunas = qMax(1, colunas);
    const int linhas = (int(itens.size()) + colunas - 1) / colunas;
    for (int i = 0; i < itens.size(); ++i) {
        auto* b = new QRadioButton(itens[i], this);
        b->setObjectName(objectName() + QString::number(i));
        grupo_->addButton(b, i);
        grade->addWidget(b, i % qMax(1, linhas), i / qMax(1, linhas));
    }
}

int TRadioGroup::ItemIndex() const {
    return grupo_->checkedId();
}

void TRadioGroup::SetItemIndex(int indice) {
    if (QAbstractButton* b = grupo_->button(indice))
        b->setChecked(true);
}

// ---------------------------------------------------------------------------
// Tool bars

TBarraFerramentas::TBarraFerramentas(QWidget* tela) : Painel(new QFrame(tela)) {
    Painel->setObjectName(QStringLiteral("Panel1"));
    Painel->setFrameShape(QFrame::StyledPanel);
    linha_ = new QHBoxLayout(Painel);
    linha_->setContentsMargins(2, 2, 2, 2);
    linha_->setSpacing(1);
}

void TBarraFerramentas::adicionar(QToolButton* b, const char* nome, const QString& legenda, const QString& dica,
                                  QStyle::StandardPixmap icone) {
    b->setObjectName(QLatin1String(nome));
    b->setAutoRaise(true);
    b->setFocusPolicy(Qt::NoFocus);
    if (!legenda.isEmpty()) {
        b->setText(legenda);
        b->setToolButtonStyle(Qt::ToolButtonTextOnly);
    } else {
        b->setIcon(b->style()->standardIcon(icone));
        b->setToolButtonStyle(Qt::ToolButtonIconOnly);
    }
    if (!dica.isEmpty())
        b->setToolTip(dica);
    b->setMinimumHeight(26);
    linha_->addWidget(b);
}

void TBarraFerramentas::Separador() {
    auto* s = new QFrame(Painel);
    s->setFrameShape(QFrame::VLine);
    s->setFrameShadow(QFrame::Sunken);
    linha_->addWidget(s);
}

void TBarraFerramentas::Fim() { linha_->addStretch(1); }

void PressionarBotao(QAbstractButton* botao, const std::function<void()>& depois) {
    auto* b = qobject_cast<dataset::DBSpeedButton*>(botao);
    if (!b) {
        botao->click();
        return;
    }
    try {
        b->Press();
    } catch (...) {
        depois();
        throw;
    }
    depois();
}

void ClicarBotao(QAbstractButton* botao, const std::function<void()>& pressionar) {
    if (!botao->isEnabled())
        return;
    try {
        pressionar();
    } catch (const std::exception& e) {
        TratarExcecao(botao, e);
    }
}

// ---------------------------------------------------------------------------
// Key preview: one application filter hands every key press to the base
// screen that holds the receiver, before the receiver sees it. Other windows
// (message boxes, pop-ups) on the way up end the search.

class PreVisualizadorTeclas : public QObject {
public:
    static void instalar() {
        static PreVisualizadorTeclas* filtro = nullptr;
        if (!filtro) {
            filtro = new PreVisualizadorTeclas(qApp);
            qApp->installEventFilter(filtro);
        }
    }

protected:
    explicit PreVisualizadorTeclas(QObject* parent) : QObject(parent) {}

    bool eventFilter(QObject* obj, QEvent* ev) override {
        // Esc in the open list of a combo box closes the list; claiming the
        // key keeps it from reaching the screen's Esc shortcut as well.
        if (ev->type() == QEvent::ShortcutOverride && QApplication::activePopupWidget()
            && static_cast<QKeyEvent*>(ev)->key() == Qt::Key_Escape) {
            ev->accept();
            return true;
        }
        if (ev->type() != QEvent::KeyPress || !obj->isWidgetType())
            return false;
        for (QWidget* w = static_cast<QWidget*>(obj); w; w = w->parentWidget()) {
            if (auto* tela = qobject_cast<TFrmBase*>(w))
                return tela->preverTecla(static_cast<QKeyEvent*>(ev));
            if (w->isWindow())
                break;
        }
        return false;
    }
};

// ---------------------------------------------------------------------------
// Close guard

namespace {

// Posts an edit, then writes and commits what is pending.
void salvarDataSet(dataset::DataSet& ds) {
    ds.Post();
    if (ds.UpdatesPending() && ds.CanApplyUpdates()) {
        ds.ApplyUpdates();
        if (fb::Transaction* t = ds.Transaction())
            t->commitRetaining();
    }
}

void descartarDataSet(dataset::DataSet& ds) {
    ds.Cancel();
    ds.CancelUpdates();
}

} // namespace

void GuardarFechamento(dataset::DataSet& ds) {
    ds.UpdateRecord();
    if (ds.IsEditing() && !ds.Modified() && !(ds.UpdatesPending() && ds.CanApplyUpdates())) {
        ds.Cancel();
        return;
    }
    // The screen editing the dataset; not one that is reloading it.
    TFrmBase* dono = nullptr;
    for (QWidget* w : QApplication::allWidgets()) {
        auto* t = qobject_cast<TFrmBase*>(w);
        if (t && !t->exibindo_ && t->DataSetEditado() == &ds) {
            dono = t;
            break;
        }
    }
    if (dono && dono->isMinimized())
        dono->showNormal();
    const auto resposta = msg::Perguntar(QStringLiteral("Deseja salvar as alterações?"),
                                         QMessageBox::Yes | QMessageBox::No | QMessageBox::Cancel, QMessageBox::No);
    if (resposta == QMessageBox::Yes) {
        if (dono)
            dono->SalvarAlteracoes();
        else
            salvarDataSet(ds);
        // A record the save began by itself (the next entry) holds nothing typed.
        if (ds.IsEditing())
            ds.Cancel();
    } else if (resposta == QMessageBox::No) {
        if (dono)
            dono->DescartarAlteracoes();
        else
            descartarDataSet(ds);
    } else {
        clip::Abort();
    }
}

void TFrmBase::SalvarAlteracoes() {
    if (dataset::DataSet* ds = DataSetEditado())
        salvarDataSet(*ds);
}

void TFrmBase::DescartarAlteracoes() {
    if (dataset::DataSet* ds = DataSetEditado())
        descartarDataSet(*ds);
}

// ---------------------------------------------------------------------------

TFrmBase::TFrmBase(QWidget* parent) : QDialog(parent) {
    setWindowFlags(Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint
                   | Qt::WindowSystemMenuHint);
    setSizeGripEnabled(false);

    layout_ = new QVBoxLayout(this);
    layout_->setContentsMargins(4, 4, 4, 4);
    layout_->setSpacing(4);
    // Fixed size: the window takes its contents' size and cannot be resized.
    layout_->setSizeConstraint(QLayout::SetFixedSize);

    PFundo = new QFrame(this);
    PFundo->setObjectName(QStringLiteral("PFundo"));
    PFundo->setFrameShape(QFrame::StyledPanel);
    PBusca = new QFrame(this);
    PBusca->setObjectName(QStringLiteral("PBusca"));
    PBusca->setFrameShape(QFrame::StyledPanel);
    layout_->addWidget(PFundo);
    layout_->addWidget(PBusca, 1);

    DataSource1 = new dataset::DataSource(this);
    DataSource1->setObjectName(QStringLiteral("DataSource1"));

    ActionList1 = new QObject(this);
    ActionList1->setObjectName(QStringLiteral("ActionList1"));
    ASair = new QAction(QStringLiteral("Sair"), ActionList1);
    ASair->setObjectName(QStringLiteral("ASair"));
    ASair->setShortcut(QKeySequence(Qt::Key_Escape));
    ASair->setShortcutContext(Qt::WidgetWithChildrenShortcut);
    addAction(ASair);
    connect(ASair, &QAction::triggered, this, [this] {
        try {
            ASairExecute();
        } catch (const std::exception& e) {
            TratarExcecao(ASair, e);
        }
    });

    PreVisualizadorTeclas::instalar();
    dataset::DataSet::SetCloseGuard(GuardarFechamento);

    focoMudou_ = connect(qApp, &QApplication::focusChanged, this,
                         [this](QWidget* antes, QWidget* agora) { FocoMudou(antes, agora); });

    // The skin is the application's style sheet; re-applying it makes this
    // window take the active skin as it stands now.
    if (DMBanco && DMBanco->sd1 && DMBanco->sd1->active())
        DMBanco->sd1->activate();
}

TFrmBase::~TFrmBase() {
    // The controls going away move the focus; the screen no longer follows it.
    disconnect(focoMudou_);
}

dataset::DataSet* TFrmBase::DataSetPrincipal() const {
    return DataSource1 ? DataSource1->GetDataSet() : nullptr;
}

void TFrmBase::SetTag(int tela) {
    tag_ = tela;
    setProperty("tag", tela);
}

bool TFrmBase::SelecionarProximo(bool avancar) {
    QWidget* atual = QApplication::focusWidget();
    // While the window is not active (a box just closed and nothing handed
    // the focus back) the keys still reach the control last focused here.
    if (!atual || (atual != this && !isAncestorOf(atual)))
        atual = focusWidget() && isAncestorOf(focusWidget()) ? focusWidget() : this;
    QWidget* w = atual;
    for (int passos = 0; passos < 10000; ++passos) {
        w = avancar ? w->nextInFocusChain() : w->previousInFocusChain();
        if (!w || w == atual)
            break;
        if (!isAncestorOf(w) || w->focusProxy())
            continue;
        if ((w->focusPolicy() & Qt::TabFocus) != Qt::TabFocus || !w->isEnabled() || !w->isVisibleTo(this))
            continue;
        w->setFocus(avancar ? Qt::TabFocusReason : Qt::BacktabFocusReason);
        return true;
    }
    return false;
}

QMdiSubWindow* TFrmBase::Quadro() const {
    auto* quadro = qobject_cast<QMdiSubWindow*>(parentWidget());
    return quadro && quadro->widget() == this ? quadro : nullptr;
}

bool TFrmBase::PodeTerFoco(const QWidget* w) const {
    return w && w != this && isAncestorOf(w) && !w->focusProxy() && w->isEnabled() && w->isVisibleTo(this)
           && (w->focusPolicy() & Qt::TabFocus) == Qt::TabFocus;
}

QWidget* TFrmBase::PrimeiroControle(QWidget* painel) const {
    if (!painel || !painel->isEnabled() || !painel->isVisibleTo(this))
        return nullptr;
    QWidget* w = const_cast<TFrmBase*>(this);
    for (int passos = 0; passos < 10000; ++passos) {
        w = w->nextInFocusChain();
        if (!w || w == this)
            break;
        if (painel->isAncestorOf(w) && PodeTerFoco(w))
            return w;
    }
    return nullptr;
}

QWidget* TFrmBase::AlvoDoFoco() const {
    if (PodeTerFoco(ultimoControle_))
        return ultimoControle_;
    if (QWidget* w = PrimeiroControle(PFundo))
        return w;
    if (PodeTerFoco(ultimoForaFundo_))
        return ultimoForaFundo_;
    return PrimeiroControle(PBusca);
}

bool TFrmBase::FocoPerdido() const {
    if (!isVisible() || !isEnabled())
        return false;
    QMdiSubWindow* quadro = Quadro();
    if (quadro && (quadro->isMinimized() || (quadro->mdiArea() && quadro->mdiArea()->activeSubWindow() != quadro)))
        return false;
    QWidget* f = QApplication::focusWidget();
    if (!f)
        return isActiveWindow() && !QApplication::activePopupWidget() && !QApplication::activeModalWidget();
    return f == this || (quadro && f == quadro);
}

void TFrmBase::RecuperarFoco() {
    if (!FocoPerdido())
        return;
    QWidget* alvo = AlvoDoFoco();
    if (!alvo)
        alvo = this;
    if (QApplication::focusWidget() != alvo)
        alvo->setFocus(Qt::OtherFocusReason);
}

void TFrmBase::FocoMudou(QWidget* antes, QWidget* agora) {
    if (agora && agora != this && isAncestorOf(agora)) {
        ultimoControle_ = agora;
        if (!PFundo->isAncestorOf(agora))
            ultimoForaFundo_ = agora;
    }
    // A click on a tool bar (whose buttons take no focus) or on the title
    // gives the focus to the MDI frame, where the screen's keys do not reach;
    // a control disabled or hidden while it had the focus leaves it nowhere.
    QMdiSubWindow* quadro = Quadro();
    const bool daTela = antes && (antes == this || isAncestorOf(antes));
    if ((quadro && agora == quadro) || (!agora && daTela))
        QTimer::singleShot(0, this, [this] { RecuperarFoco(); });
}

void TFrmBase::focusInEvent(QFocusEvent* e) {
    QDialog::focusInEvent(e);
    // The screen itself holds the focus only while none of its controls can.
    if (e->reason() != Qt::PopupFocusReason)
        RecuperarFoco();
}

bool TFrmBase::focusNextPrevChild(bool next) {
    return SelecionarProximo(next);
}

void TFrmBase::resizeEvent(QResizeEvent* e) {
    QDialog::resizeEvent(e);
    AjustarQuadro();
}

void TFrmBase::AjustarQuadro() {
    QMdiSubWindow* quadro = Quadro();
    if (!quadro || ajustandoQuadro_ || quadro->isMinimized() || quadro->isMaximized() || quadro->isShaded())
        return;
    ajustandoQuadro_ = true;
    // The frame's own layout learns the new size first, so that a smaller
    // screen is not held at the old minimum.
    if (QLayout* l = quadro->layout()) {
        l->invalidate();
        l->activate();
    }
    quadro->resize(quadro->sizeHint());
    ajustandoQuadro_ = false;
}

void TFrmBase::reject() {
    close();
}

void TFrmBase::FormShow() {
    if (dataset::DataSet* ds = DataSetPrincipal()) {
        ds->Close();
        ds->Open();
    }
}

bool TFrmBase::FormKeyDown(QKeyEvent* e) {
    const auto mods = e->modifiers() & (Qt::ControlModifier | Qt::ShiftModifier | Qt::AltModifier);
    return e->key() == Qt::Key_Delete && mods == Qt::ControlModifier;
}

bool TFrmBase::FormKeyPress(QKeyEvent* e) {
    if (e->key() != Qt::Key_Return && e->key() != Qt::Key_Enter)
        return false;
    if (e->modifiers() & (Qt::ControlModifier | Qt::AltModifier))
        return false;
    SelecionarProximo(true);
    return true;
}

void TFrmBase::FormClose(QCloseEvent*) {
    // A screen run modally is deleted by whoever ran it, after reading it.
    if (!testAttribute(Qt::WA_ShowModal))
        setAttribute(Qt::WA_DeleteOnClose);
}

void TFrmBase::ASairExecute() {
    close();
}

bool TFrmBase::preverTecla(QKeyEvent* e) {
    try {
        // Esc is ASair's shortcut; a key that reaches here did not go
        // through the shortcut map.
        if (e->key() == Qt::Key_Escape && e->modifiers() == Qt::NoModifier && ASair->isEnabled()) {
            ASair->trigger();
            return true;
        }
        if (!KeyPreview)
            return false;
        if (FormKeyDown(e))
            return true;
        return FormKeyPress(e);
    } catch (const std::exception& ex) {
        TratarExcecao(this, ex);
        return true;
    }
}

void TFrmBase::showEvent(QShowEvent* e) {
    QDialog::showEvent(e);
    if (e->spontaneous() || exibindo_)
        return;
    // A restore from minimised, or the launcher bringing the screen back,
    // keeps what is on it; so does an edit in progress.
    if (exibida_ && !ocultaPelaTela_)
        return;
    ocultaPelaTela_ = false;
    if (dataset::DataSet* ds = DataSetEditado(); exibida_ && ds && ds->HasUnsavedChanges())
        return;
    exibida_ = true;
    exibindo_ = true;
    try {
        FormShow();
    } catch (const std::exception& ex) {
        TratarExcecao(this, ex);
    }
    exibindo_ = false;
}

void TFrmBase::hideEvent(QHideEvent* e) {
    QDialog::hideEvent(e);
    if (e->spontaneous())
        return;
    // An MDI frame hides the screen it holds when it is minimised.
    auto* quadro = qobject_cast<QMdiSubWindow*>(parentWidget());
    const bool minimizando = isMinimized() || (quadro && (quadro->isMinimized() || quadro->isHidden()));
    if (isHidden() && !minimizando)
        ocultaPelaTela_ = true;
}

void TFrmBase::closeEvent(QCloseEvent* e) {
    // A window this screen is waiting on (a picker run from one of its
    // handlers) is answered first: closing now would destroy the screen
    // under the handler still running.
    for (QObject* filho : children()) {
        auto* janela = qobject_cast<QWidget*>(filho);
        if (janela && janela->isWindow() && janela->isVisible() && janela->isModal()) {
            e->ignore();
            janela->raise();
            janela->activateWindow();
            return;
        }
    }
    e->accept();
    try {
        FormClose(e);
    } catch (const std::exception& ex) {
        e->ignore();
        TratarExcecao(this, ex);
    }
}

void TFrmBase::keyPressEvent(QKeyEvent* e) {
    // Esc closes through ASair; Enter never clicks a default button here.
    if (e->key() == Qt::Key_Escape && e->modifiers() == Qt::NoModifier) {
        ASair->trigger();
        return;
    }
    QWidget::keyPressEvent(e);
}
