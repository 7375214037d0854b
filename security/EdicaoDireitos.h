#pragma once

#include "security/TreeSeguranca.h"

#include <QObject>
#include <functional>

class QGroupBox;
class QHBoxLayout;
class QPushButton;
namespace dataset { class DataSource; }

// The rights-editing part of the user rights editor and the access-profile
// register: the quick-setting buttons "Sem acesso", "Somente Leitura" and
// "Acesso Total" (BSemAcesso, Bleitura, BAcessoTotal, children of
// painelBotoes, in the row LinhaBotoes for the screen to place) and the
// rights tree TreeSeguranca in the box "Acessos: " (GroupBox1, a child of
// painelArvore), on the rights rows of direitos. A quick setting, applied
// to every node at once, and a double-click on the tree put the owner's
// record (the user or the profile) into editing through editarDono; the
// errors of a quick setting reach the application-wide handler.
class TEdicaoDireitos : public QObject {
    Q_OBJECT
public:
    TEdicaoDireitos(QWidget* painelBotoes, QWidget* painelArvore, dataset::DataSource* direitos,
                    std::function<void()> editarDono, QObject* parent);

    QHBoxLayout* LinhaBotoes;
    QPushButton* BSemAcesso;
    QPushButton* Bleitura;
    QPushButton* BAcessoTotal;
    QGroupBox* GroupBox1;
    TTreeSeguranca* TreeSeguranca;

    void Ajustar(const AjusteDireitos& ajuste);

private:
    dataset::DataSource* direitos_;
    std::function<void()> editarDono_;
};
