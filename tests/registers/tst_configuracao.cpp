/*
 * Qt Test cases that drive the company settings screen, TFrmConfiguracao, over the database held
 * by SessaoCadastro. They check the single TB_EMPRESA row, the composed columns the database
 * derives from it, the logo stored in the row, and the Skin.ini file together with the skin
 * component DMBanco->sd1. Each test builds its own SessaoCadastro and seeds rows through s.db or
 * files in s.db.folder(). It then opens the screen, types and clicks, and reads the results back
 * with SQL and from the state of DMBanco->TB_Empresa. s.roteiro is primed with answers, such as
 * the file to pick, and records the dialogs and texts the screen shows.
 */
#include "SessaoCadastro.h"

#include "common/Aplicacao.h"
#include "platform/data/TableDataset.h"
#include "platform/data/widgets/DBControls.h"
#include "platform/skin/SkinData.h"
#include "screens/registers/U_Configuracao.h"

#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QImage>
#include <QToolButton>

namespace {

// Writes the file, truncating it first. QFile does not create missing folders, so the "skins/..."
// paths rely on that folder already existing in the session folder. A failed open is recorded, but
// QVERIFY only returns from this helper, so the calling test goes on.
void escrever(const QString& arquivo, const QByteArray& conteudo) {
    QFile f(arquivo);
    QVERIFY(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
    f.write(conteudo);
}

// Returns an empty array when the file cannot be opened, so a missing file compares equal to empty
// content.
QByteArray ler(const QString& arquivo) {
    QFile f(arquivo);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

// Keeps the box's order, so comparisons check the sort as well as the items.
QStringList itens(const QComboBox* c) {
    QStringList l;
    for (int i = 0; i < c->count(); ++i)
        l << c->itemText(i);
    return l;
}


} // namespace

// Each slot ending in _data supplies the rows for the slot of the same name, and QTest runs that
// slot once per row.
class TstConfiguracao : public QObject {
    Q_OBJECT
private slots:
    void colunasCompostas_data();
    void colunasCompostas();
    void primeiroUsoInsereEmpresaComLogo();
    void listaDeSkins_data();
    void listaDeSkins();
    void gravarSkin_data();
    void gravarSkin();
    void semNomeFantasiaFicaAberta();
    void digitarNaEmpresaGravadaComecaAEdicao_data();
    void digitarNaEmpresaGravadaComecaAEdicao();
};

void TstConfiguracao::colunasCompostas_data() {
    QTest::addColumn<QStringList>("valores");  // razão, nome, endereço, bairro, CEP, cidade, UF, e-mail, web
    QTest::addColumn<QStringList>("esperado"); // nome completo, endereço completo, cidade/UF, e-mail/web
    QTest::newRow("completa") << QStringList{"ZBV LTDA", "ZBV", "RUA A, 1", "CENTRO", "01.001-000", "SAO PAULO",
                                             "SP", "a@b.com", "www.b.com"}
                              << QStringList{"ZBV LTDA - ZBV", "RUA A, 1 - CENTRO - CEP: 01.001-000",
                                             "SAO PAULO - SP", "a@b.com - www.b.com"};
    // Empty values are never written, so those fields stay unset. The composed columns still keep
    // their separators, and the unset parts come out as empty text: razão unset with nome "ZBV"
    // gives " - ZBV".
    QTest::newRow("vazios") << QStringList{"", "ZBV", "", "", "", "", "", "", ""}
                            << QStringList{" - ZBV", " -  - CEP: ", " - ", " - "};
    const QString cidade25 = QString(25, QLatin1Char('C'));
    // Twenty-five C's plus " - SP" is exactly 30 characters, and the value is kept whole.
    QTest::newRow("cidade 25 + UF = 30") << QStringList{"", "N", "", "", "", cidade25, "SP", "", ""}
                                         << QStringList{" - N", " -  - CEP: ", cidade25 + " - SP", " - "};
    const QString r45 = QString(45, QLatin1Char('R')), n45 = QString(45, QLatin1Char('N'));
    const QString e45 = QString(45, QLatin1Char('E')), b20 = QString(20, QLatin1Char('B'));
    // Razão and nome give 45 + 3 + 45 = 93 characters, cut to 90. Endereço gives 45 + 3 + 20 + 8 +
    // 10 = 86 characters, cut to 80, so the cut falls inside the CEP.
    QTest::newRow("cortadas em 90 e 80")
        << QStringList{r45, n45, e45, b20, "01.001-000", "X", "RJ", "", ""}
        << QStringList{(r45 + " - " + n45).left(90), (e45 + " - " + b20 + " - CEP: 01.001-000").left(80), "X - RJ",
                       " - "};
}

// The row is written through the dataset, so it passes through the data layer. The composed
// columns are read back with plain SQL, so the values come from the database.
void TstConfiguracao::colunasCompostas() {
    QFETCH(QStringList, valores);
    QFETCH(QStringList, esperado);
    SessaoCadastro s;
    dataset::DataSet* t = DMBanco->TB_Empresa;
    t->Append();
    const char* campos[] = {"EMP_RAZAOSOCIAL", "EMP_NOME", "EMP_ENDERECO", "EMP_BAIRRO", "EMP_CEP",
                            "EMP_CIDADE", "EMP_UF", "EMP_EMAIL", "EMP_WEB"};
    t->FieldByName(QStringLiteral("EMP_CODIGO"))->SetAsInteger(1);
    // Skipping empty strings leaves those fields unset rather than set to "".
    for (int i = 0; i < 9; ++i)
        if (!valores[i].isEmpty())
            t->FieldByName(QLatin1String(campos[i]))->SetAsString(valores[i]);
    t->Post();
    // Commits the posted row so that the s.db queries below can read it.
    DMBanco->Trans_Clipping.commitRetaining();
    const char* compostas[] = {"EMP_NOMECOMPLETO", "EMP_ENDERECOCOMPLETO", "EMP_CIDADEUF", "EMP_EMAILWEB"};
    for (int i = 0; i < 4; ++i)
        QCOMPARE(s.db.scalar(QStringLiteral("select %1 from TB_EMPRESA").arg(QLatin1String(compostas[i]))).toString(),
                 esperado[i]);
}

void TstConfiguracao::primeiroUsoInsereEmpresaComLogo() {
    SessaoCadastro s;
    // With the generator at 6, the row the screen inserts takes code 7, which is checked just
    // below.
    s.db.exec(QStringLiteral("set generator GEN_EMPRESA to 6"));
    QImage img(8, 8, QImage::Format_RGB32);
    img.fill(Qt::red);
    const QString logo = QDir(s.db.folder()).filePath(QStringLiteral("logo.png"));
    QVERIFY(img.save(logo));
    // The next file dialog is answered with this 8×8 red PNG.
    s.roteiro.responderArquivo(logo);

    auto* tela = new TFrmConfiguracao;
    tela->show();
    // With no company saved, the screen opens straight into an insert.
    QCOMPARE(DMBanco->TB_Empresa->GetState(), dataset::State::Insert);
    QCOMPARE(DMBanco->TB_Empresa->FieldByName(QStringLiteral("EMP_CODIGO"))->AsInteger(), 7);
    digitar(tela->DBEdit1, QStringLiteral("Zbvlo Monitoramento"));
    digitar(tela->DBEdit4, QStringLiteral("Campinas"));
    // SpeedButton4 opens the single dialog titled "Selecionar Logotipo" and loads the chosen image
    // into DBImage2.
    QTest::mouseClick(tela->SpeedButton4, Qt::LeftButton);
    QCOMPARE(s.roteiro.dialogos().size(), 1);
    QCOMPARE(s.roteiro.dialogos().first().titulo, QStringLiteral("Selecionar Logotipo"));
    QVERIFY(tela->DBImage2->HasPicture());
    // SpeedButton1 saves and closes the screen; QTRY_VERIFY waits for the window to hide.
    QTest::mouseClick(tela->SpeedButton1, Qt::LeftButton);
    QTRY_VERIFY(!tela->isVisible());
    delete tela;

    QCOMPARE(s.db.count(QStringLiteral("TB_EMPRESA")), 1);
    QCOMPARE(s.db.scalar(QStringLiteral("select EMP_CODIGO from TB_EMPRESA")).toInt(), 7);
    // The city is "Campinas" and UF is unset, so the composed column is "Campinas - ".
    QCOMPARE(s.db.scalar(QStringLiteral("select EMP_CIDADEUF from TB_EMPRESA")).toString(),
             QStringLiteral("Campinas - "));
    // EMP_PATHLOGO holds the bytes of the image file itself, compared with the file's content.
    QCOMPARE(s.db.scalar(QStringLiteral("select EMP_PATHLOGO from TB_EMPRESA")).toByteArray(), ler(logo));
    QCOMPARE(DMBanco->TB_Empresa->GetState(), dataset::State::Browse);

    // Opening again shows the saved row, no new one.
    TFrmConfiguracao outra;
    outra.show();
    QCOMPARE(DMBanco->TB_Empresa->GetState(), dataset::State::Browse);
    QCOMPARE(outra.DBEdit1->text(), QStringLiteral("Zbvlo Monitoramento"));
}

// Only .skn files are listed, without the extension, next to "Nenhum", in case-insensitive order.
// Skin=VERDE picks "Verde". A name with no file, or a missing skins folder, leaves nothing chosen.
void TstConfiguracao::listaDeSkins_data() {
    QTest::addColumn<QStringList>("arquivos");  // files in skins/ ("-" : no skins folder)
    QTest::addColumn<QByteArray>("skinIni");    // empty: no Skin.ini
    QTest::addColumn<QStringList>("lista");
    QTest::addColumn<QString>("escolhido");
    QTest::newRow("ordenada com Nenhum") << QStringList{"Verde.skn", "azul.skn", "leia.txt"}
                                         << QByteArray("[Skin]\r\nSkin=VERDE\r\n")
                                         << QStringList{"azul", "Nenhum", "Verde"} << QStringLiteral("Verde");
    QTest::newRow("sem Skin.ini: Nenhum") << QStringList{"azul.skn"} << QByteArray()
                                          << QStringList{"azul", "Nenhum"} << QStringLiteral("Nenhum");
    QTest::newRow("arquivo sumiu") << QStringList{"azul.skn"} << QByteArray("[Skin]\r\nSkin=sumiu\r\n")
                                   << QStringList{"azul", "Nenhum"} << QString();
    QTest::newRow("sem pasta skins") << QStringList{"-"} << QByteArray("[Skin]\r\nSkin=azul\r\n")
                                     << QStringList{"Nenhum"} << QString();
}

void TstConfiguracao::listaDeSkins() {
    QFETCH(QStringList, arquivos);
    QFETCH(QByteArray, skinIni);
    QFETCH(QStringList, lista);
    QFETCH(QString, escolhido);
    SessaoCadastro s;
    const QDir pasta(s.db.folder());
    // "-" stands for the row without a skins folder: the whole folder is removed.
    if (arquivos == QStringList{"-"})
        QVERIFY(QDir(pasta.filePath(QStringLiteral("skins"))).removeRecursively());
    else
        for (const QString& a : arquivos)
            escrever(pasta.filePath(QStringLiteral("skins/") + a), "QWidget {}");
    if (skinIni.isEmpty())
        QFile::remove(pasta.filePath(QStringLiteral("Skin.ini")));
    else
        escrever(pasta.filePath(QStringLiteral("Skin.ini")), skinIni);
    // The screen is built but never shown, so the combo box is already filled during construction.
    TFrmConfiguracao tela;
    QCOMPARE(itens(tela.cbSkin), lista);
    QCOMPARE(tela.cbSkin->currentText(), escolhido);
    // A negative index means nothing is selected, which is exactly the rows where the expected
    // text is empty.
    QCOMPARE(tela.cbSkin->currentIndex() < 0, escolhido.isEmpty());
}

// antes and ativoAntes set up Skin.ini and the skin component; the other columns give the file
// content, the active flag and the skin file expected after saving.
void TstConfiguracao::gravarSkin_data() {
    QTest::addColumn<QByteArray>("antes");
    QTest::addColumn<bool>("ativoAntes");
    QTest::addColumn<QString>("escolha");  // empty: keep what the box shows
    QTest::addColumn<QByteArray>("depois");
    QTest::addColumn<bool>("ativoDepois");
    QTest::addColumn<QString>("arquivoSkin");  // skin file of sd1 afterwards (relative)
    // Choosing "Nenhum" writes Skin=Nenhum and deactivates the component, while its skin file
    // stays azul.
    QTest::newRow("Nenhum remove") << QByteArray("[Skin]\r\nSkin=azul\r\n") << true << QStringLiteral("Nenhum")
                                   << QByteArray("[Skin]\r\nSkin=Nenhum\r\n") << false << QStringLiteral("skins/azul.skn");
    QTest::newRow("troca e ativa") << QByteArray("[Skin]\r\nSkin=Nenhum\r\n") << false << QStringLiteral("verde")
                                   << QByteArray("[Skin]\r\nSkin=verde\r\n") << true << QStringLiteral("skins/verde.skn");
    // Unchanged: the file is rewritten (here from LF to CRLF, other keys
    // kept) and the skin component is not touched.
    QTest::newRow("sem mudança") << QByteArray("[Outra]\nX=1\n[Skin]\nSkin=azul\n") << true << QString()
                                 << QByteArray("[Outra]\r\nX=1\r\n[Skin]\r\nSkin=azul\r\n") << true
                                 << QStringLiteral("skins/azul.skn");
    QTest::newRow("sumiu grava vazio") << QByteArray("[Skin]\r\nSkin=sumiu\r\n") << false << QString()
                                       << QByteArray("[Skin]\r\nSkin=\r\n") << true << QStringLiteral("skins/.skn");
    // With no Skin.ini, saving creates the file and the component stays off with no skin file.
    QTest::newRow("sem Skin.ini") << QByteArray() << false << QStringLiteral("Nenhum")
                                  << QByteArray("[Skin]\r\nSkin=Nenhum\r\n") << false << QString();
}

void TstConfiguracao::gravarSkin() {
    QFETCH(QByteArray, antes);
    QFETCH(bool, ativoAntes);
    QFETCH(QString, escolha);
    QFETCH(QByteArray, depois);
    QFETCH(bool, ativoDepois);
    QFETCH(QString, arquivoSkin);
    SessaoCadastro s;
    const QDir pasta(s.db.folder());
    // Both skin files exist in every row, so choosing "verde" can point the component at a real
    // file.
    escrever(pasta.filePath(QStringLiteral("skins/azul.skn")), "QWidget { color: blue; }");
    escrever(pasta.filePath(QStringLiteral("skins/verde.skn")), "QWidget { color: green; }");
    const QString ini = pasta.filePath(QStringLiteral("Skin.ini"));
    if (antes.isEmpty())
        QFile::remove(ini);
    else
        escrever(ini, antes);
    // Resetting the component before each row means its state comes only from ativoAntes.
    DMBanco->sd1->deactivate();
    DMBanco->sd1->setSkinFile(QString());
    if (ativoAntes) {
        DMBanco->sd1->setSkinFile(pasta.filePath(QStringLiteral("skins/azul.skn")));
        DMBanco->sd1->activate();
    }
    // The row is inserted with SQL and the dataset is reopened, so the screen finds a saved
    // company and does not open an insert.
    s.db.exec(QStringLiteral("insert into TB_EMPRESA (EMP_CODIGO, EMP_NOME) values (1, 'ZBV')"));
    DMBanco->TB_Empresa->Close();
    DMBanco->TB_Empresa->Open();

    auto* tela = new TFrmConfiguracao;
    tela->show();
    if (!escolha.isEmpty())
        tela->cbSkin->setCurrentText(escolha);
    QTest::mouseClick(tela->SpeedButton1, Qt::LeftButton);
    QTRY_VERIFY(!tela->isVisible());
    delete tela;
    QCOMPARE(ler(ini), depois);
    QCOMPARE(DMBanco->sd1->active(), ativoDepois);
    QCOMPARE(DMBanco->sd1->skinFile(), arquivoSkin.isEmpty() ? QString() : pasta.filePath(arquivoSkin));
    // Razão is unset and nome is "ZBV", so " - ZBV" shows the company row survived the save.
    QCOMPARE(s.db.scalar(QStringLiteral("select EMP_NOMECOMPLETO from TB_EMPRESA")).toString(), QStringLiteral(" - ZBV"));
}

// Saving without EMP_NOME fails. The screen stays open in the insert and writes no row, but the
// skin choice is saved before the company post fails.
void TstConfiguracao::semNomeFantasiaFicaAberta() {
    SessaoCadastro s;
    auto* tela = new TFrmConfiguracao;
    tela->show();
    digitar(tela->DBEdit4, QStringLiteral("Santos"));
    tela->cbSkin->setCurrentText(QStringLiteral("Nenhum"));
    QTest::mouseClick(tela->SpeedButton1, Qt::LeftButton);
    QCOMPARE(s.roteiro.textos().size(), 1);
    // The single text shown must name the EMP_NOME field; on failure the text itself is printed.
    QVERIFY2(s.roteiro.textos().first().contains(QStringLiteral("EMP_NOME")), qPrintable(s.roteiro.textos().first()));
    QVERIFY(tela->isVisible());
    QCOMPARE(DMBanco->TB_Empresa->GetState(), dataset::State::Insert);
    QCOMPARE(tela->DBEdit4->text(), QStringLiteral("Santos"));
    QCOMPARE(s.db.count(QStringLiteral("TB_EMPRESA")), 0);
    // The skin choice was already written.
    QCOMPARE(ler(QDir(s.db.folder()).filePath(QStringLiteral("Skin.ini"))), QByteArray("[Skin]\r\nSkin=Nenhum\r\n"));
    // "Fechar" leaves the row as typed.
    QTest::mouseClick(tela->SpeedButton3, Qt::LeftButton);
    QTRY_VERIFY(!tela->isVisible());
    delete tela;
    // Closing with SpeedButton3 neither cancels nor posts the insert, so the typed city stays in
    // the dataset.
    QCOMPARE(DMBanco->TB_Empresa->GetState(), dataset::State::Insert);
    QCOMPARE(DMBanco->TB_Empresa->FieldByName(QStringLiteral("EMP_CIDADE"))->AsString(), QStringLiteral("Santos"));
}

// The saved company is changed by typing into its boxes; "Fechar" keeps
// what was typed in the row (shown again at the next opening), "Gravar"
// saves it.
void TstConfiguracao::digitarNaEmpresaGravadaComecaAEdicao_data() {
    QTest::addColumn<bool>("esc");
    QTest::newRow("Fechar") << false;
    QTest::newRow("Esc") << true;
}

// The company is saved with city Santos. Typing into a box of the browsed row puts the dataset
// into edit mode. Both Esc and Fechar close the screen and keep the edit pending, so the database
// still says Santos. The next opening shows the pending values, and Gravar posts them all at once.
void TstConfiguracao::digitarNaEmpresaGravadaComecaAEdicao() {
    QFETCH(bool, esc);
    SessaoCadastro s;
    s.db.exec(QStringLiteral("insert into TB_EMPRESA (EMP_CODIGO, EMP_NOME, EMP_CIDADE, EMP_UF) "
                             "values (1, 'ZBV', 'Santos', 'SP')"));
    DMBanco->TB_Empresa->Close();
    DMBanco->TB_Empresa->Open();

    auto* tela = new TFrmConfiguracao;
    tela->show();
    QCOMPARE(DMBanco->TB_Empresa->GetState(), dataset::State::Browse);
    // The box must accept typing while the row is only browsed, because typing itself starts the
    // edit.
    QVERIFY(!tela->DBEdit4->isReadOnly());
    tela->DBEdit4->setFocus();
    tela->DBEdit4->selectAll();
    digitar(tela->DBEdit4, QStringLiteral("Campinas"));
    QCOMPARE(DMBanco->TB_Empresa->GetState(), dataset::State::Edit);
    QCOMPARE(tela->DBEdit4->text(), QStringLiteral("Campinas"));
    tela->DBEdit8->setFocus();
    digitar(tela->DBEdit8, QStringLiteral("3222-1000"));
    if (esc)
        QTest::keyClick(tela->DBEdit8, Qt::Key_Escape);
    else
        QTest::mouseClick(tela->SpeedButton3, Qt::LeftButton);
    QTRY_VERIFY(!tela->isVisible());
    delete tela;
    QCOMPARE(DMBanco->TB_Empresa->GetState(), dataset::State::Edit);
    QCOMPARE(DMBanco->TB_Empresa->FieldByName(QStringLiteral("EMP_CIDADE"))->AsString(), QStringLiteral("Campinas"));
    QCOMPARE(DMBanco->TB_Empresa->FieldByName(QStringLiteral("EMP_FONE"))->AsString(), QStringLiteral("3222-1000"));
    // Nothing has been posted yet: the database still holds the original city.
    QCOMPARE(s.db.scalar(QStringLiteral("select EMP_CIDADE from TB_EMPRESA")).toString(), QStringLiteral("Santos"));

    tela = new TFrmConfiguracao;
    tela->show();
    QCOMPARE(tela->DBEdit4->text(), QStringLiteral("Campinas"));
    tela->DBEdit9->setFocus();
    digitar(tela->DBEdit9, QStringLiteral("3222-1001"));
    QTest::mouseClick(tela->SpeedButton1, Qt::LeftButton);
    QTRY_VERIFY(!tela->isVisible());
    delete tela;
    // An empty list means the save showed no message at all.
    QCOMPARE(s.roteiro.textos(), QStringList());
    QCOMPARE(DMBanco->TB_Empresa->GetState(), dataset::State::Browse);
    // Both edits reach the row in one post: DBEdit8 feeds EMP_FONE, DBEdit9 feeds EMP_FAX, and
    // EMP_CIDADEUF is recomputed from Campinas and SP.
    QCOMPARE(s.db.scalar(QStringLiteral("select EMP_CIDADE || '|' || EMP_FONE || '|' || EMP_FAX || '|' || "
                                        "EMP_CIDADEUF from TB_EMPRESA"))
                 .toString(),
             QStringLiteral("Campinas|3222-1000|3222-1001|Campinas - SP"));
}

// Aplicacao is built first and lives for the whole run; qExec then runs every slot of
// TstConfiguracao with the command-line arguments.
int main(int argc, char** argv) {
    Aplicacao app(argc, argv);
    TstConfiguracao t;
    return QTest::qExec(&t, argc, argv);
}

#include "tst_configuracao.moc"
