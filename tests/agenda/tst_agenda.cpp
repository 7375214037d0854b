/*
 * A Qt Test suite for the agenda screen TFrmAgenda. Each test body starts with a SessaoCadastro:
 * it seeds rows with SQL through s.db, and s.roteiro answers and records message boxes. The tests
 * drive the screen through pressionar, digitar and escolher. They then check the statement and
 * rows of DM->Q_Agenda, or read the stored table back. Table-driven cases get their rows from the
 * matching _data slot. main builds Aplicacao before running the suite.
 */
#include "registers/SessaoCadastro.h"

#include "app/U_Dm.h"
#include "common/Aplicacao.h"
#include "platform/core/Exception.h"
#include "platform/data/Query.h"
#include "platform/data/widgets/DBControls.h"
#include "platform/data/widgets/DBGrid.h"
#include "platform/firebird/Statement.h"
#include "screens/agenda/U_Agenda.h"

#include <QRadioButton>

namespace {

// Turns a silent EAbort into false, so QVERIFY reports a press that was aborted. Any other
// exception reaches the test.
bool pressionar(TFrmAgenda& tela, QAbstractButton* botao) {
    try {
        return tela.Pressionar(botao);
    } catch (const clip::EAbort&) {
        return false;
    }
}

void mostrar(QWidget& tela) {
    tela.show();
    QApplication::setActiveWindow(&tela);
    // A failed QVERIFY in a void helper records the failure and returns from the helper only; the
    // calling test keeps running.
    QVERIFY(QTest::qWaitForWindowActive(&tela));
}

// The names the agenda lists, in its order.
QStringList nomes() {
    QStringList l;
    dataset::Query* q = DM->Q_Agenda;
    // Walks the whole dataset and leaves the cursor at Eof.
    q->First();
    while (!q->Eof()) {
        l << q->FieldByName(QStringLiteral("AGE_NOME"))->AsString();
        q->Next();
    }
    return l;
}

// Picks an item of a drop-down list as a click in its list does.
void escolher(dataset::DBComboBox* lista, const QString& texto) {
    const int i = lista->findText(texto);
    QVERIFY2(i >= 0, qPrintable(texto));
    lista->setCurrentIndex(i);
    // setCurrentIndex does not emit activated, so the signal is emitted here to write the field as
    // a user's pick does.
    emit lista->activated(i);
}

void contato(SessaoCadastro& s, int codigo, const QString& nome, const QString& cidade, const QString& fone,
             const QString& celular) {
    // A null QString becomes SQL NULL. Other text is quoted with each apostrophe doubled, e.g.
    // O'Neil becomes 'O''Neil'.
    auto valor = [](const QString& t) { return t.isNull() ? QStringLiteral("NULL") : "'" + QString(t).replace("'", "''") + "'"; };
    s.db.exec(QStringLiteral("insert into TB_AGENDA (AGE_CODIGO, AGE_NOME, AGE_CIDADE, AGE_TELEFONE, AGE_CELULAR) "
                             "values (%1, %2, %3, %4, %5)")
                  .arg(codigo)
                  .arg(valor(nome), valor(cidade), valor(fone), valor(celular)));
}

// Contacts inserted in an order that is not the names' order.
void contatos(SessaoCadastro& s) {
    // Ana has no city and O'Neil has no phone. The search rows over empty text rely on these NULL
    // columns.
    contato(s, 1, "Vasil Petrov", "Santos", "3222-1000", QString());
    contato(s, 2, "Ana Silva", QString(), "3222-2000", "9911-0000");
    contato(s, 3, "O'Neil", "São Paulo", QString(), "9922-0000");
    contato(s, 4, "José da Conceição", "Mogi", "3222-4000", QString());
    contato(s, 5, "Brasil Ltda", "São Vicente", "1111", QString());
    // With the generator at 5, the next generated code cannot collide with the five seeded codes.
    s.db.exec("set generator GEN_AGENDA to 5");
}

} // namespace

class TstAgenda : public QObject {
    Q_OBJECT
private slots:
    void telaEDataset();
    void pesquisa_data();
    void pesquisa();
    void pesquisaFicaNoDataset();
    void novoContato();
    void aniversario_data();
    void aniversario();
    void aniversarioImpossivelDeBaseExistente();
    void apagarAniversario();
    void nomeObrigatorio();
    void sairDaObservacaoPerguntaGravar_data();
    void sairDaObservacaoPerguntaGravar();
    void clienteCopiadoAparece();
    void aniversariantes_data();
    void aniversariantes();
};

void TstAgenda::telaEDataset() {
    SessaoCadastro s;
    contatos(s);
    dataset::Query* q = DM->Q_Agenda;
    // The initial statement has three lines, the last one empty.
    QCOMPARE(q->SQL.Count(), 3);
    QCOMPARE(q->SQL[0], QStringLiteral("SELECT * FROM TB_AGENDA"));
    QCOMPARE(q->SQL[1], QStringLiteral("ORDER BY AGE_NOME"));
    QCOMPARE(q->SQL[2], QString());

    TFrmAgenda tela;
    mostrar(tela);
    QCOMPARE(tela.windowTitle(), QStringLiteral("Agenda"));
    QCOMPARE(tela.Tag(), 1103);
    // Opening reloads the initial statement: every contact by name.
    QCOMPARE(nomes(), (QStringList{"Ana Silva", "Brasil Ltda", "José da Conceição", "O'Neil", "Vasil Petrov"}));
    QCOMPARE(QApplication::focusWidget(), tela.EdPesquisa);
    QCOMPARE(tela.RGLocalizar->ItemIndex(), 0);
    QCOMPARE(tela.RGLocalizar->Items(), (QStringList{"Nome", "Cidade", "Fone", "Celular"}));
    // Counts: 27 state codes, 31 days and 12 months.
    QCOMPARE(tela.DBComboBox1->count(), 27);
    QCOMPARE(tela.DBComboBox1->itemText(0), QStringLiteral("AC"));
    QCOMPARE(tela.DBComboBox1->itemText(26), QStringLiteral("TO"));
    QCOMPARE(tela.DBComboBox3->count(), 31);
    QCOMPARE(tela.DBComboBox4->count(), 12);
    QCOMPARE(tela.DBComboBox4->itemText(11), QStringLiteral("12"));
    QCOMPARE(tela.DBGrid1->Columns().size(), 3);
    QCOMPARE(tela.DBGrid1->Columns()[2].FieldName, QStringLiteral("AGE_CELULAR"));
    // The grid is left out of the Tab chain.
    QVERIFY(!(tela.DBGrid1->focusPolicy() & Qt::TabFocus));
    // The record panel stays disabled while browsing.
    QVERIFY(!tela.PFundo->isEnabled());
}

void TstAgenda::pesquisa_data() {
    QTest::addColumn<int>("opcao");
    QTest::addColumn<QString>("texto");
    QTest::addColumn<QString>("condicao");
    QTest::addColumn<QStringList>("achados");
    // opcao is the radio index (0 Nome, 1 Cidade, 2 Fone, 3 Celular), and achados is given in
    // sorted order. Example: "sil" becomes SIL and matches Ana Silva, Brasil Ltda and Vasil
    // Petrov.
    QTest::newRow("nome: sil")
        << 0 << "sil" << "Upper(Age_Nome) LIKE '%SIL%'" << QStringList{"Ana Silva", "Brasil Ltda", "Vasil Petrov"};
    QTest::newRow("nome vazio: todos")
        << 0 << "" << "Upper(Age_Nome) LIKE '%%'"
        << QStringList{"Ana Silva", "Brasil Ltda", "José da Conceição", "O'Neil", "Vasil Petrov"};
    // LIKE '%%' still leaves out Ana Silva, whose city is NULL.
    QTest::newRow("cidade vazia: sem nulos") << 1 << "" << "Upper(Age_Cidade) LIKE '%%'"
                                             << QStringList{"Brasil Ltda", "José da Conceição", "O'Neil", "Vasil Petrov"};
    // The typed text is upper-cased with its accent kept, so SÃO matches São Paulo and São
    // Vicente.
    QTest::newRow("cidade acentuada") << 1 << "são" << "Upper(Age_Cidade) LIKE '%SÃO%'"
                                      << QStringList{"Brasil Ltda", "O'Neil"};
    QTest::newRow("fone") << 2 << "3222" << "Upper(Age_Telefone) LIKE '%3222%'"
                          << QStringList{"Ana Silva", "José da Conceição", "Vasil Petrov"};
    QTest::newRow("celular") << 3 << "99" << "Upper(Age_Celular) LIKE '%99%'" << QStringList{"Ana Silva", "O'Neil"};
    QTest::newRow("acentos") << 0 << "josé da conceição" << "Upper(Age_Nome) LIKE '%JOSÉ DA CONCEIÇÃO%'"
                             << QStringList{"José da Conceição"};
    // Matching is accent-sensitive: JOSE does not find JOSÉ.
    QTest::newRow("sem acento não acha") << 0 << "JOSE" << "Upper(Age_Nome) LIKE '%JOSE%'" << QStringList{};
    QTest::newRow("apóstrofo") << 0 << "o'n" << "Upper(Age_Nome) LIKE '%O''N%'" << QStringList{"O'Neil"};
    // The whole text stays inside one quoted literal with its apostrophe doubled. The row count
    // check below shows the table still holds 5 rows.
    QTest::newRow("injeção") << 0 << "'; delete from TB_AGENDA; --"
                             << "Upper(Age_Nome) LIKE '%''; DELETE FROM TB_AGENDA; --%'" << QStringList{};
}

void TstAgenda::pesquisa() {
    QFETCH(int, opcao);
    QFETCH(QString, texto);
    QFETCH(QString, condicao);
    QFETCH(QStringList, achados);
    SessaoCadastro s;
    contatos(s);
    TFrmAgenda tela;
    mostrar(tela);
    // The radio is chosen by its position among the group's radio buttons.
    tela.RGLocalizar->findChildren<QRadioButton*>().at(opcao)->click();
    QCOMPARE(tela.RGLocalizar->ItemIndex(), opcao);
    digitar(tela.EdPesquisa, texto);
    dataset::Query* q = DM->Q_Agenda;
    // The search statement has no ORDER BY, so the names are sorted before comparing.
    QCOMPARE(q->SQL.Count(), 2);
    QCOMPARE(q->SQL[0], QStringLiteral("Select * from tb_Agenda where "));
    QCOMPARE(q->SQL[1], condicao);
    QVERIFY(q->Active());
    QStringList vistos = nomes();
    // No ordering: the server's order.
    vistos.sort();
    QCOMPARE(vistos, achados);
    QCOMPARE(s.db.count("TB_AGENDA"), 5);
}

// Every key stroke searches; the last statement outlives the screen.
void TstAgenda::pesquisaFicaNoDataset() {
    SessaoCadastro s;
    contatos(s);
    {
        TFrmAgenda tela;
        mostrar(tela);
        QStringList porTecla;
        // One search per key. "S" finds 4 names (every one but O'Neil), while "SI" and "SIL" each
        // find 3.
        for (QChar c : QStringLiteral("SIL")) {
            digitar(tela.EdPesquisa, QString(c));
            porTecla << QString::number(nomes().size());
        }
        QCOMPARE(porTecla, (QStringList{"4", "3", "3"}));
        tela.close();
    }
    // A second screen starts with an empty box but finds Q_Agenda still filtered by SIL. Choosing
    // Cidade then searches empty text and finds the 4 contacts with a city.
    TFrmAgenda tela;
    mostrar(tela);
    QVERIFY(tela.EdPesquisa->text().isEmpty());
    QCOMPARE(DM->Q_Agenda->SQL[1], QStringLiteral("Upper(Age_Nome) LIKE '%SIL%'"));
    QCOMPARE(nomes().size(), 3);
    tela.RGLocalizar->findChildren<QRadioButton*>().at(1)->click();
    QCOMPARE(nomes().size(), 4);
}

void TstAgenda::novoContato() {
    SessaoCadastro s;
    s.db.exec("set generator GEN_AGENDA to 40");
    TFrmAgenda tela;
    mostrar(tela);
    QVERIFY(pressionar(tela, tela.SBNovo));
    QCOMPARE(QApplication::focusWidget(), tela.DBNome);
    // The generator was set to 40 and the new contact got 41.
    QCOMPARE(DM->Q_Agenda->FieldByName("AGE_CODIGO")->AsInteger(), 41);
    // A search would reopen the dataset and drop the new contact.
    QVERIFY(!tela.EdPesquisa->isEnabled());
    QVERIFY(!tela.RGLocalizar->isEnabled());
    digitar(tela.DBNome, QStringLiteral("Maria Antônia"));
    digitar(tela.DBEdit2, QStringLiteral("Rua das Flores, 10"));
    digitar(tela.DBEdit3, QStringLiteral("Centro"));
    digitar(tela.DBEdit4, QStringLiteral("Santos"));
    escolher(tela.DBComboBox1, "SP");
    tela.DBEdit5->setFocus();
    digitar(tela.DBEdit5, QStringLiteral("11222333"));
    digitar(tela.DBEdit9, QStringLiteral("3222-0000"));
    digitar(tela.DBEdit6, QStringLiteral("3222-0001"));
    digitar(tela.DBEdit14, QStringLiteral("9999-0000"));
    digitar(tela.DBEdit13, QStringLiteral("Maria@Exemplo.COM"));
    digitar(tela.DBEdit1, QStringLiteral("WWW.Exemplo.com"));
    digitar(tela.DBEdit7, QStringLiteral("Maria@MSN"));
    digitar(tela.DBEdit8, QStringLiteral("MariaA"));
    escolher(tela.DBComboBox3, "29");
    escolher(tela.DBComboBox4, "2");
    tela.DBMemo1->setPlainText(QStringLiteral("Prefere ligações à tarde"));
    tela.DBMemo1->UpdateRecord();
    QVERIFY(pressionar(tela, tela.SBSalvar));
    QVERIFY(s.roteiro.textos().isEmpty());
    QVERIFY(tela.EdPesquisa->isEnabled());

    // A separate connection sees only committed rows, which shows that saving also commits.
    fb::Attachment outra = s.db.connectAgain();
    fb::Transaction tra(outra);
    fb::Statement st(tra, "select AGE_NOME, AGE_ENDERECO, AGE_BAIRRO, AGE_CIDADE, AGE_UF, AGE_CEP, AGE_TELEFONE, "
                          "AGE_FAX, AGE_CELULAR, AGE_EMAIL, AGE_WEB, AGE_MSN, AGE_SKYPE, AGE_DIAANIVERSARIO, "
                          "AGE_MESANIVERSARIO, AGE_OBS from TB_AGENDA where AGE_CODIGO = 41");
    st.open();
    QVERIFY(st.fetch());
    QStringList valores;
    // Reads the 16 selected columns in order.
    for (int i = 0; i < 16; ++i)
        valores << st.value(i).toString();
    // The stored values show the CEP formatted (11222333 becomes 11.222-333) and the e-mail, web,
    // MSN and Skype fields lower-cased.
    QCOMPARE(valores, (QStringList{"Maria Antônia", "Rua das Flores, 10", "Centro", "Santos", "SP", "11.222-333",
                                   "3222-0000", "3222-0001", "9999-0000", "maria@exemplo.com", "www.exemplo.com",
                                   "maria@msn", "mariaa", "29", "2", "Prefere ligações à tarde"}));
}

void TstAgenda::aniversario_data() {
    QTest::addColumn<QString>("dia");
    QTest::addColumn<QString>("mes");
    QTest::addColumn<QString>("gravado");
    // The lists check nothing: whatever is picked is stored.
    QTest::newRow("31 de fevereiro") << "31" << "2" << "31/2";
    QTest::newRow("30 de fevereiro") << "30" << "2" << "30/2";
    QTest::newRow("29 de fevereiro") << "29" << "2" << "29/2";
    QTest::newRow("31 de abril") << "31" << "4" << "31/4";
    // A missing part is stored as NULL, which coalesce turns into an empty side, e.g. "5/".
    QTest::newRow("só o dia") << "5" << QString() << "5/";
    QTest::newRow("só o mês") << QString() << "5" << "/5";
    QTest::newRow("nenhum") << QString() << QString() << "/";
}

// A new contact keeps the day and month picked in the lists.
void TstAgenda::aniversario() {
    QFETCH(QString, dia);
    QFETCH(QString, mes);
    QFETCH(QString, gravado);
    SessaoCadastro s;
    TFrmAgenda tela;
    mostrar(tela);
    QVERIFY(pressionar(tela, tela.SBNovo));
    digitar(tela.DBNome, QStringLiteral("Fulano"));
    if (!dia.isEmpty())
        escolher(tela.DBComboBox3, dia);
    if (!mes.isEmpty())
        escolher(tela.DBComboBox4, mes);
    QVERIFY(pressionar(tela, tela.SBSalvar));
    QCOMPARE(s.roteiro.textos(), QStringList());
    QCOMPARE(s.db.scalar("select coalesce(cast(AGE_DIAANIVERSARIO as varchar(2)), '') || '/' || "
                         "coalesce(cast(AGE_MESANIVERSARIO as varchar(2)), '') "
                         "from TB_AGENDA where AGE_NOME = 'Fulano'")
                 .toString(),
             gravado);
}

// A contact of an existing database with a day its month lacks is altered
// and saved like any other, its birthday as it was.
void TstAgenda::aniversarioImpossivelDeBaseExistente() {
    SessaoCadastro s;
    s.db.exec("insert into TB_AGENDA (AGE_CODIGO, AGE_NOME, AGE_DIAANIVERSARIO, AGE_MESANIVERSARIO) "
              "values (1, 'Antigo', 31, 11)");
    TFrmAgenda tela;
    mostrar(tela);
    // The lists show the stored day 31 even though November has 30 days.
    QCOMPARE(tela.DBComboBox3->currentText(), QStringLiteral("31"));
    QCOMPARE(tela.DBComboBox4->currentText(), QStringLiteral("11"));
    QVERIFY(pressionar(tela, tela.SBAlterar));
    digitar(tela.DBEdit9, QStringLiteral("3222-9999"));
    QVERIFY(pressionar(tela, tela.SBSalvar));
    QCOMPARE(s.roteiro.textos(), QStringList());
    // A successful save brings the dataset back to Browse.
    QCOMPARE(DM->Q_Agenda->GetState(), dataset::State::Browse);
    QCOMPARE(s.db.count("TB_AGENDA", "AGE_TELEFONE = '3222-9999' and AGE_DIAANIVERSARIO = 31 and "
                                     "AGE_MESANIVERSARIO = 11"),
             1);
}

// Delete in a drop-down list takes the birthday away again.
void TstAgenda::apagarAniversario() {
    SessaoCadastro s;
    s.db.exec("insert into TB_AGENDA (AGE_CODIGO, AGE_NOME, AGE_UF, AGE_DIAANIVERSARIO, AGE_MESANIVERSARIO) "
              "values (1, 'Fulano', 'RJ', 12, 6)");
    TFrmAgenda tela;
    mostrar(tela);
    QCOMPARE(tela.DBComboBox3->currentText(), QStringLiteral("12"));
    // In browse state the key does nothing.
    tela.DBComboBox3->setFocus();
    QTest::keyClick(tela.DBComboBox3, Qt::Key_Delete);
    QCOMPARE(DM->Q_Agenda->FieldByName("AGE_DIAANIVERSARIO")->AsInteger(), 12);
    QVERIFY(pressionar(tela, tela.SBAlterar));
    // Delete in the day, month and state lists clears each one to NULL; the day list is left at
    // index -1.
    for (QWidget* w : {tela.DBComboBox3, tela.DBComboBox4, tela.DBComboBox1}) {
        w->setFocus();
        QTest::keyClick(w, Qt::Key_Delete);
    }
    QCOMPARE(tela.DBComboBox3->currentIndex(), -1);
    QVERIFY(pressionar(tela, tela.SBSalvar));
    QCOMPARE(s.db.count("TB_AGENDA", "AGE_DIAANIVERSARIO is null and AGE_MESANIVERSARIO is null and AGE_UF is null"),
             1);
}

void TstAgenda::nomeObrigatorio() {
    SessaoCadastro s;
    TFrmAgenda tela;
    mostrar(tela);
    QVERIFY(pressionar(tela, tela.SBNovo));
    digitar(tela.DBEdit4, QStringLiteral("Santos"));
    bool recusado = false;
    try {
        // Called directly rather than through pressionar, so the database error's message can be
        // checked.
        tela.Pressionar(tela.SBSalvar);
    } catch (const clip::EDatabaseError& e) {
        recusado = e.message().contains("must have a value");
    }
    QVERIFY(recusado);
    // The refused save keeps the row in Insert and stores nothing.
    QCOMPARE(DM->Q_Agenda->GetState(), dataset::State::Insert);
    QCOMPARE(s.db.count("TB_AGENDA"), 0);
}

void TstAgenda::sairDaObservacaoPerguntaGravar_data() {
    QTest::addColumn<int>("tecla");
    // Both move on, as from every box, without typing into the memo.
    QTest::newRow("Enter") << int(Qt::Key_Return);
    QTest::newRow("Tab") << int(Qt::Key_Tab);
}

void TstAgenda::sairDaObservacaoPerguntaGravar() {
    QFETCH(int, tecla);
    SessaoCadastro s;
    TFrmAgenda tela;
    mostrar(tela);
    QVERIFY(pressionar(tela, tela.SBNovo));
    digitar(tela.DBNome, QStringLiteral("Ciclano"));
    tela.DBMemo1->setFocus();
    QTest::keyClicks(tela.DBMemo1, "nota");
    // The Yes answer is queued before the key that leaves the memo, because leaving it asks
    // "Gravar?".
    s.roteiro.responder(QMessageBox::Yes);
    QTest::keyClick(tela.DBMemo1, Qt::Key(tecla));
    QVERIFY(!tela.DBMemo1->hasFocus());
    // QTRY_COMPARE waits, since the save can finish after the key event is processed.
    QTRY_COMPARE(s.db.count("TB_AGENDA"), 1);
    QCOMPARE(s.roteiro.textos(), QStringList{"Gravar?"});
    QCOMPARE(s.db.scalar("select AGE_OBS from TB_AGENDA").toString(), QStringLiteral("nota"));
}

// A client copied by the clients register's procedure is a contact too.
void TstAgenda::clienteCopiadoAparece() {
    SessaoCadastro s;
    contatos(s);
    dataset::Query* proc = DM->Proc_Cliente_Agenda;
    const QStringList parametros{"NOME", "FONE", "FAX", "CELULAR", "ENDERECO", "CIDADE", "UF",
                                 "CEP", "EMAIL", "WEB", "OBS", "BAIRRO", "ACAO"};
    const QStringList valores{"SILVEIRA COMÉRCIO", "3333-1234", "", "9876-0000", "Av. Brasil", "RIO", "RJ",
                              "20.000-000", "x@y.com", "", "", "Centro", "I"};
    // Parameters and values are paired by index, so the two lists must keep the same order and
    // length.
    for (int i = 0; i < parametros.size(); ++i)
        proc->ParamByName(parametros[i])->SetAsString(valores[i]);
    proc->ExecSQL();

    TFrmAgenda tela;
    mostrar(tela);
    // The search upper-cases the typed text, so "silveira" finds "SILVEIRA COMÉRCIO".
    digitar(tela.EdPesquisa, QStringLiteral("silveira"));
    QCOMPARE(nomes(), QStringList{"SILVEIRA COMÉRCIO"});
    QCOMPARE(tela.DBEdit9->text(), QStringLiteral("3333-1234"));
    QCOMPARE(tela.DBEdit14->text(), QStringLiteral("9876-0000"));
    QCOMPARE(tela.DBComboBox1->currentText(), QStringLiteral("RJ"));
    QCOMPARE(tela.DBEdit5->text(), QStringLiteral("20.000-000"));
    tela.RGLocalizar->findChildren<QRadioButton*>().at(2)->click();
    // setText without key strokes also runs the search, here on the phone column.
    tela.EdPesquisa->setText(QStringLiteral("3333-1"));
    QCOMPARE(nomes(), QStringList{"SILVEIRA COMÉRCIO"});
}

void TstAgenda::aniversariantes_data() {
    QTest::addColumn<QDate>("dia");
    QTest::addColumn<QStringList>("lista");
    // The leap-day contact is listed on 29/02/2008 only; 28/02 and 01/03 of a common year list
    // nobody.
    QTest::newRow("29/02 em ano bissexto") << QDate(2008, 2, 29) << QStringList{"Bissexto|1111"};
    QTest::newRow("28/02 em ano comum") << QDate(2009, 2, 28) << QStringList{};
    QTest::newRow("01/03 em ano comum") << QDate(2009, 3, 1) << QStringList{};
    // The same name appears as one employee and two contacts, and all three rows are kept.
    QTest::newRow("mesmo nome: contato e funcionário")
        << QDate(2010, 7, 14) << QStringList{"Beltrano|2222", "Beltrano|3333", "Beltrano|4444"};
}

void TstAgenda::aniversariantes() {
    QFETCH(QDate, dia);
    QFETCH(QStringList, lista);
    SessaoCadastro s;
    s.db.exec("insert into TB_AGENDA (AGE_CODIGO, AGE_NOME, AGE_TELEFONE, AGE_DIAANIVERSARIO, AGE_MESANIVERSARIO) "
              "values (1, 'Bissexto', '1111', 29, 2)");
    s.db.exec("insert into TB_FUNCIONARIOS (FUN_CODIGO, FUN_NOME, FUN_FONE, FUN_TIPO, FUN_DIAANIVERSARIO, "
              "FUN_MESANIVERSARIO) values (7, 'Beltrano', '2222', 0, 14, 7)");
    s.db.exec("insert into TB_AGENDA (AGE_CODIGO, AGE_NOME, AGE_TELEFONE, AGE_DIAANIVERSARIO, AGE_MESANIVERSARIO) "
              "values (2, 'Beltrano', '3333', 14, 7)");
    s.db.exec("insert into TB_AGENDA (AGE_CODIGO, AGE_NOME, AGE_TELEFONE, AGE_DIAANIVERSARIO, AGE_MESANIVERSARIO) "
              "values (3, 'Beltrano', '4444', 14, 7)");
    dataset::Query* q = DM->Q_Aniversariantes;
    q->Close();
    // The agenda's and the employees' parameters both get the same day and month.
    for (const char* p : {"AGE_DIA", "FUN_DIA"})
        q->ParamByName(p)->SetAsInteger(dia.day());
    for (const char* p : {"AGE_MES", "FUN_MES"})
        q->ParamByName(p)->SetAsInteger(dia.month());
    q->Open();
    QStringList vistos;
    for (; !q->Eof(); q->Next())
        vistos << q->FieldByName("NOME")->AsString() + "|" + q->FieldByName("FONE")->AsString();
    // Agenda contacts come before employees; the server orders within each.
    if (vistos.size() == 3) {
        QCOMPARE(vistos.last(), QStringLiteral("Beltrano|2222"));
        vistos.sort();
    }
    QCOMPARE(vistos, lista);
}

int main(int argc, char** argv) {
    // Aplicacao is built before any screen or dataset is used.
    Aplicacao app(argc, argv);
    TstAgenda t;
    return QTest::qExec(&t, argc, argv);
}

#include "tst_agenda.moc"
