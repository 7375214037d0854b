#pragma once

#include <QMainWindow>

class QMdiArea;

// A bare main window for the start-up tests: the title, the MDI area in
// which the launcher opens the screens, and the creation step (error
// handler, formats, launcher reference), without the menus of the real one.
class TFrmPrincipalProvisorio : public QMainWindow {
    Q_OBJECT
public:
    explicit TFrmPrincipalProvisorio(QWidget* parent = nullptr);

    QMdiArea* MDIArea;
};
