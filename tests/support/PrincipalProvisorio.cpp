/*
 * Builds the bare main window used by start-up tests: title, size, named MDI area and status bar,
 * then PrepararJanelaPrincipal, which runs last, after the named children exist.
 */
#include "PrincipalProvisorio.h"

#include "app/Inicializacao.h"
#include "common/Ambiente.h"

#include <QMdiArea>
#include <QStatusBar>

TFrmPrincipalProvisorio::TFrmPrincipalProvisorio(QWidget* parent) : QMainWindow(parent) {
    setObjectName(QStringLiteral("FrmPrincipal"));
    setWindowTitle(TituloAplicacao());
    resize(1024, 700);
    MDIArea = new QMdiArea(this);
    MDIArea->setObjectName(QStringLiteral("MDIArea"));
    MDIArea->setHorizontalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    MDIArea->setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    setCentralWidget(MDIArea);
    statusBar()->setObjectName(QStringLiteral("StatusBar"));
    PrepararJanelaPrincipal(this);
}
