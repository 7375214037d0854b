#pragma once

#include "app/U_DMBanco.h"
#include "platform/data/TableDataset.h"
#include "platform/data/widgets/DBControls.h"
#include "screens/registers/U_Configuracao.h"

#include <QTest>
#include <initializer_list>
#include <utility>

// The company settings screen showing with these boxes typed over and not
// saved (the edit of the saved row begun as its logo button begins it).
inline bool DigitarEmpresa(TFrmConfiguracao& tela,
                           std::initializer_list<std::pair<dataset::DBEdit*, const char*>> caixas) {
    tela.show();
    if (!QTest::qWaitForWindowExposed(&tela))
        return false;
    DMBanco->TB_Empresa->Edit();
    for (const auto& [caixa, texto] : caixas) {
        caixa->setFocus();
        caixa->selectAll();
        QTest::keyClicks(caixa, QString::fromUtf8(texto));
    }
    return DMBanco->TB_Empresa->GetState() == dataset::State::Edit;
}
