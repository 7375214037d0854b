/*
 * Builds the rights editor's three quick-setting buttons and its rights tree, and routes their
 * actions. Each button carries one AjusteDireitos preset, and a click reaches Ajustar through
 * ClicarBotao. Ajustar has the tree rewrite every record with the preset and then puts the owner's
 * record into editing. A double-click on the tree calls editarDono_ before the tree toggles the
 * clicked node.
 */
#include "security/EdicaoDireitos.h"

#include "screens/base/U_FormBase.h"

#include <QGroupBox>
#include <QHBoxLayout>
#include <QPushButton>
#include <QVBoxLayout>

TEdicaoDireitos::TEdicaoDireitos(QWidget* painelBotoes, QWidget* painelArvore, dataset::DataSource* direitos,
                                 std::function<void()> editarDono, QObject* parent)
    : QObject(parent), direitos_(direitos), editarDono_(std::move(editarDono)) {
    LinhaBotoes = new QHBoxLayout;
    // The lambda captures by reference, which only works while the constructor runs. Each button
    // copies its own preset into its click handler. Auto-default is switched off so that pressing
    // Enter in the dialog does not apply a preset.
    auto botao = [&](const char* nome, const QString& legenda, const AjusteDireitos& ajuste) {
        auto* b = new QPushButton(legenda, painelBotoes);
        b->setObjectName(QLatin1String(nome));
        b->setAutoDefault(false);
        LinhaBotoes->addWidget(b);
        connect(b, &QPushButton::clicked, this,
                [this, b, ajuste] { ClicarBotao(b, [this, ajuste] { Ajustar(ajuste); }); });
        return b;
    };
    BSemAcesso = botao("BSemAcesso", QStringLiteral("Sem acesso"), AjusteDireitos::SemAcesso());
    Bleitura = botao("Bleitura", QStringLiteral("Somente Leitura"), AjusteDireitos::SomenteLeitura());
    BAcessoTotal = botao("BAcessoTotal", QStringLiteral("Acesso Total"), AjusteDireitos::AcessoTotal());

    GroupBox1 = new QGroupBox(QStringLiteral("Acessos: "), painelArvore);
    GroupBox1->setObjectName(QStringLiteral("GroupBox1"));
    auto* grupo = new QVBoxLayout(GroupBox1);
    TreeSeguranca = new TTreeSeguranca(GroupBox1);
    TreeSeguranca->SetImages(TTreeSeguranca::ImagensPadrao());
    TreeSeguranca->SetDataSource(direitos);
    // The tree runs this callback before it changes any record.
    TreeSeguranca->OnDblClick = [this](TTreeSeguranca&) { editarDono_(); };
    grupo->addWidget(TreeSeguranca);
}

void TEdicaoDireitos::Ajustar(const AjusteDireitos& ajuste) {
    TreeSeguranca->AplicarAjuste(ajuste, direitos_);
    // The owner is put into editing after the records are written, so the screen shows the change
    // as pending on that record.
    editarDono_();
}
