#pragma once

#include <QDialog>
#include <QGroupBox>
#include <QLineEdit>
#include <QPointer>
#include <QStyle>
#include <QString>
#include <QStringList>
#include <functional>

class QAbstractButton;
class QAction;
class QButtonGroup;
class QCloseEvent;
class QFocusEvent;
class QFrame;
class QHBoxLayout;
class QKeyEvent;
class QHideEvent;
class QMdiSubWindow;
class QResizeEvent;
class QShowEvent;
class QToolButton;
class QVBoxLayout;

namespace dataset { class DataSource; class DataSet; }

// ---------------------------------------------------------------------------
// Search text

// The text for the inside of a quoted SQL string literal: every single quote
// doubled, nothing else touched ("%" and "_" keep their LIKE meaning).
QString TextoSql(const QString& texto);

// "Upper(" + coluna + ") LIKE '%" + texto + "%'", the text made safe with
// TextoSql: a containment search of the upper-cased column.
QString CondicaoLike(const QString& coluna, const QString& texto);

// A line edit that turns what is typed (or set) into upper case: the search
// boxes of the registers.
class TEditMaiusculas : public QLineEdit {
    Q_OBJECT
public:
    explicit TEditMaiusculas(QWidget* parent = nullptr);
};

// A radio group: a captioned box of exclusive options, one per item, in
// columns. OnClick runs after the user picks an item (not when set in code).
class TRadioGroup : public QGroupBox {
    Q_OBJECT
public:
    explicit TRadioGroup(QWidget* parent = nullptr);
    void SetItems(const QStringList& itens, int colunas = 1);
    QStringList Items() const { return itens_; }
    int ItemIndex() const;            // -1 when none is checked
    void SetItemIndex(int indice);
    std::function<void(TRadioGroup&)> OnClick;

private:
    QButtonGroup* grupo_;
    QStringList itens_;
};

// ---------------------------------------------------------------------------
// Tool bars

// The tool bar of a screen: the framed panel Painel (Panel1, a child of tela,
// to be put above PFundo) with a row of flat buttons that never take the
// focus. Botao adds b named nome, showing legenda or, without one, icone,
// with dica as its tool tip; Fim closes the row.
class TBarraFerramentas {
public:
    explicit TBarraFerramentas(QWidget* tela);
    QFrame* Painel;

    template <class B>
    B* Botao(B* b, const char* nome, const QString& legenda, const QString& dica,
             QStyle::StandardPixmap icone = QStyle::SP_CustomBase) {
        adicionar(b, nome, legenda, dica, icone);
        return b;
    }
    void Separador();
    void Fim();

private:
    void adicionar(QToolButton* b, const char* nome, const QString& legenda, const QString& dica,
                   QStyle::StandardPixmap icone);
    QHBoxLayout* linha_;
};

// Runs the press of a screen's button as a click does, whatever its enabled
// state: a data-aware button's operation with its steps, whose errors are
// thrown, then depois (also after an error); any other button is clicked.
void PressionarBotao(QAbstractButton* botao, const std::function<void()>& depois);

// A click on a screen's button: nothing while it is disabled; otherwise
// pressionar, whose errors reach the application-wide handler with the
// button as the sender.
void ClicarBotao(QAbstractButton* botao, const std::function<void()>& pressionar);

// ---------------------------------------------------------------------------
// Closing a dataset that holds unsaved changes (installed as the data
// layer's close guard by the first screen): nothing typed is dropped without
// a word. An edit with nothing typed is cancelled; otherwise "Deseja salvar
// as alterações?" - Yes saves (through the open screen whose main dataset it
// is, with its checks), No drops them, Cancel stops the operation that was
// closing the dataset.
void GuardarFechamento(dataset::DataSet& ds);

// ---------------------------------------------------------------------------
// Base of every screen that works on one main dataset.
//
// A fixed-size window with two panels, PFundo at the top (the record's
// fields) and PBusca below it (search box and grid), the data source
// DataSource1 of the main dataset and the action ASair (Esc) in
// ActionList1. Keys are seen before the controls: Enter moves the focus to
// the next control (also out of grids and multi-line boxes), Ctrl+Delete is
// swallowed. The show step closes and reopens the main dataset when the
// screen is first shown, or shown again after it hid itself; a restore from
// minimised (or a screen brought back by the launcher) reloads nothing, and
// a dataset with unsaved changes is never reloaded. Closing destroys the
// screen.
//
// Inside the main window the screen keeps the keys: Tab moves among its own
// controls, and a focus left nowhere (a disabled panel), on the MDI frame (a
// click on a tool bar) or on the screen itself goes back to a control of the
// screen (see RecuperarFoco). Its MDI frame follows its fixed size.
//
// The screen code is the screen's tag (Tag/SetTag, also the "tag" property).
class TFrmBase : public QDialog {
    Q_OBJECT
public:
    explicit TFrmBase(QWidget* parent = nullptr);
    ~TFrmBase() override;

    QFrame* PFundo;
    QFrame* PBusca;
    dataset::DataSource* DataSource1;
    QObject* ActionList1;
    QAction* ASair;

    // The main dataset (of DataSource1); null when none is bound.
    dataset::DataSet* DataSetPrincipal() const;
    // The dataset the screen edits: the main one, or in a register the one
    // its tool bar is bound to (the order form lists items, edits orders).
    virtual dataset::DataSet* DataSetEditado() const { return DataSetPrincipal(); }

    int Tag() const { return tag_; }
    void SetTag(int tela);

    // While false the screen's own key handling (Enter, Ctrl+Delete and, in
    // registers, F2-F6) is off, e.g. while a memo that takes Enter has focus.
    bool KeyPreview = true;

    // Moves the focus to the next (or previous) control in tab order within
    // the screen that can take it; true when the focus moved.
    bool SelecionarProximo(bool avancar = true);

    // When the focus is nowhere in the active window, on this screen's MDI
    // frame or on the screen itself, and the screen is the active one: gives
    // it to the control that last had it, if it can still take it; otherwise
    // to the first field of PFundo while that is enabled, else to the last
    // control outside PFundo that had it or the first one of PBusca (search
    // box, grid); with none of these the screen itself keeps it, so its keys
    // still work. Anything else (focus in a control, in another window) is
    // left alone.
    void RecuperarFoco();
    // The first control of painel in tab order that can take the focus.
    QWidget* PrimeiroControle(QWidget* painel) const;

    // Esc / ASair and QDialog's reject close the screen (with the close steps).
    void reject() override;

    // What the screen's own buttons do with unsaved changes of its main
    // dataset: save them (throws, or aborts silently, when the save is
    // refused or fails) or drop them. The base posts, applies and commits,
    // or cancels; registers press their Gravar and Cancelar buttons.
    virtual void SalvarAlteracoes();
    virtual void DescartarAlteracoes();

protected:
    // Show step: closes and reopens the main dataset. Overrides call it first.
    virtual void FormShow();
    // Key steps, seen before the focused control; true swallows the key.
    // FormKeyDown: Ctrl+Delete (extended by registers with F2-F6);
    // FormKeyPress: Enter moves on.
    virtual bool FormKeyDown(QKeyEvent* e);
    virtual bool FormKeyPress(QKeyEvent* e);
    // Close step: the event arrives accepted; ignoring it keeps the screen
    // open. The base step marks the screen to be destroyed.
    virtual void FormClose(QCloseEvent* e);
    // ASair: closes the screen.
    virtual void ASairExecute();

    // The layout holding PFundo and PBusca, top to bottom.
    QVBoxLayout* LayoutPrincipal() const { return layout_; }

    // True when RecuperarFoco would act: the focus is nowhere (in the active
    // window), on the MDI frame or on the screen itself.
    bool FocoPerdido() const;

    void showEvent(QShowEvent* e) override;
    void hideEvent(QHideEvent* e) override;
    void closeEvent(QCloseEvent* e) override;
    void keyPressEvent(QKeyEvent* e) override;
    void focusInEvent(QFocusEvent* e) override;
    void resizeEvent(QResizeEvent* e) override;
    // Tab and Shift+Tab stay among the screen's own controls, never going on
    // to the frame or the main window.
    bool focusNextPrevChild(bool next) override;

private:
    friend class PreVisualizadorTeclas;
    bool preverTecla(QKeyEvent* e);
    QMdiSubWindow* Quadro() const;
    QWidget* AlvoDoFoco() const;
    bool PodeTerFoco(const QWidget* w) const;
    void FocoMudou(QWidget* antes, QWidget* agora);
    // The MDI frame takes the screen's size (plus its title bar and border).
    void AjustarQuadro();

    friend void GuardarFechamento(dataset::DataSet& ds);
    QVBoxLayout* layout_;
    int tag_ = 0;
    bool exibida_ = false;        // the show step has run once
    bool ocultaPelaTela_ = false; // hidden by its own code, not minimised
    bool exibindo_ = false;       // inside the show step
    QPointer<QWidget> ultimoControle_;  // the control that had the focus last
    QPointer<QWidget> ultimoForaFundo_; // the same, outside PFundo
    QMetaObject::Connection focoMudou_;
    bool ajustandoQuadro_ = false;
};
