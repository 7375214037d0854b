#pragma once

// What a run typed into the registers and what became of it. Each text is
// unique ("M1001", "M1002"...), so the database is read back by value.
//
// A text typed into a writable string box of a register's edited dataset
// is followed until it is written (the database holds it), or dropped by
// the run (Cancelar/F4 on its screen, or "Não" to "Deseja salvar as
// alterações?"/"Gravar?"). Meanwhile, after every action, the screen must
// still be editing that record with the text in the box; anything else is
// a lost edit. At the end the database must hold every written text that
// nothing later replaced or deleted, and no dropped one.

#include "support/TempDatabase.h"

#include "common/Mensagens.h"
#include "platform/data/DataSet.h"
#include "platform/data/DataSource.h"
#include "platform/data/Field.h"
#include "platform/data/Query.h"
#include "platform/data/widgets/DBControls.h"
#include "screens/base/U_BaseChild.h"

#include <QList>
#include <QMap>
#include <QPointer>
#include <QRegularExpression>
#include <QSet>
#include <QString>

class OraculoDigitacao {
public:
    explicit OraculoDigitacao(testsupport::TempDatabase& db) : db_(db) {}

    // The table, key column and column of a box the run may type into: a
    // plain (unmasked) string box of the screen's edited dataset, written
    // by its update statement. False for any other box.
    struct Destino {
        QString tabela, chave, campo;
    };
    static bool Rastreavel(TFrmBaseFilha* tela, dataset::DBEdit* caixa, Destino* d = nullptr) {
        if (!tela || !caixa || caixa->isReadOnly() || !caixa->inputMask().isEmpty() || !caixa->GetDataSource())
            return false;
        if (caixa->maxLength() < 6)
            return false;
        auto* q = qobject_cast<dataset::Query*>(caixa->GetDataSource()->GetDataSet());
        if (!q || q != tela->DataSetEditado() || !q->UpdateObject)
            return false;
        dataset::Field* f = caixa->GetField();
        if (!f || f->Kind() != dataset::FieldKind::Data || f->DataType() != dataset::FieldType::String ||
            f->ReadOnly || !f->EditMask.isEmpty() || (f->Size() > 0 && f->Size() < 6))
            return false;
        const QString sql = q->UpdateObject->ModifySQL.Lines().join(QLatin1Char(' '));
        static const QRegularExpression tabela(QStringLiteral("update\\s+(\\w+)"),
                                               QRegularExpression::CaseInsensitiveOption);
        static const QRegularExpression chave(QStringLiteral("where\\s+(\\w+)\\s*=\\s*:OLD_"),
                                              QRegularExpression::CaseInsensitiveOption);
        const auto mt = tabela.match(sql), mc = chave.match(sql);
        if (!mt.hasMatch() || !mc.hasMatch())
            return false;
        const QRegularExpression escrito(QStringLiteral(":%1\\b").arg(QRegularExpression::escape(f->FieldName())),
                                         QRegularExpression::CaseInsensitiveOption);
        if (!escrito.match(sql).hasMatch() || !q->FindField(mc.captured(1)))
            return false;
        if (d)
            *d = {mt.captured(1).toUpper(), mc.captured(1).toUpper(), f->FieldName().toUpper()};
        return true;
    }

    // A new unique text for the next typing.
    QString NovoTexto() { return QStringLiteral("M%1").arg(++contador_); }

    // The run typed texto over the box (which shows it now).
    void Digitado(TFrmBaseFilha* tela, dataset::DBEdit* caixa, const QString& texto, const QString& onde) {
        Destino d;
        if (!Rastreavel(tela, caixa, &d))
            return;
        dataset::DataSet* ds = caixa->GetDataSource()->GetDataSet();
        if (!ds->IsEditing())
            return;
        Digitacao t;
        t.tela = tela;
        t.caixa = caixa;
        t.ds = ds;
        t.destino = d;
        t.chave = valorChave(ds, d);
        t.texto = texto;
        t.onde = onde;
        // A text typed again over one of ours replaces it.
        for (Digitacao& o : pendentes_)
            if (o.caixa == caixa)
                o.substituida = true;
        pendentes_ << t;
        ++digitados;
    }

    // The run pressed keys or typed random text into a box: what it holds now
    // is no longer ours, nor what a later save of that record writes there.
    void Tocada(QWidget* w) {
        auto* caixa = qobject_cast<dataset::DBEdit*>(w);
        if (!caixa)
            return;
        for (Digitacao& t : pendentes_)
            if (t.caixa == caixa)
                t.tocada = true;
        Destino d;
        auto* tela = telaDe(caixa);
        if (!Rastreavel(tela, caixa, &d))
            return;
        dataset::DataSet* ds = caixa->GetDataSource()->GetDataSet();
        if (ds->IsEditing())
            gravados_.remove(chaveGravado(d, valorChave(ds, d)));
    }

    // Events of the current action.
    void Resposta(const QString& texto, msg::Botao b) {
        const bool salvar = texto == QStringLiteral("Deseja salvar as alterações?") || texto == QStringLiteral("Gravar?");
        if (salvar && b == QMessageBox::No)
            descartePermitido_ = true;
        else if (!salvar && b == QMessageBox::Yes)
            ++exclusoes_;   // a confirmed deletion or purge may take rows with it
    }
    void Cancelou(QWidget* w) {
        if (TFrmBaseFilha* t = telaDe(w))
            cancelados_ << t->DataSetEditado();
    }
    void Excluiu() { ++exclusoes_; }

    // After an action: every text still held where it was typed, written,
    // or dropped by the run. Returns what went wrong, empty when nothing.
    QString Verificar() {
        QString erro;
        for (int i = pendentes_.size() - 1; i >= 0; --i) {
            Digitacao& t = pendentes_[i];
            // A box the screen gave a mask since (the client's CPF or CNPJ
            // follows the person type) holds what the mask makes of it.
            if (t.caixa && !t.caixa->inputMask().isEmpty()) {
                gravados_.remove(chaveGravado(t.destino, t.chave));
                pendentes_.removeAt(i);
                continue;
            }
            if (mantida(t))
                continue;
            if (noBanco(t)) {
                gravados_.insert(chaveGravado(t.destino, t.chave), Gravado{t.destino, t.chave, t.texto, exclusoes_});
                ++salvos;
                pendentes_.removeAt(i);
                continue;
            }
            if (t.ds && t.ds->UpdatesPending() && t.ds->CanApplyUpdates())
                continue;   // posted, its writing failed: kept for a later save, the close asks
            if (t.substituida || descartePermitido_ || cancelados_.contains(t.ds.data()) || (t.tocada && t.caixa)) {
                if (!t.substituida && !t.tocada)
                    descartados_ << t;
                pendentes_.removeAt(i);
                continue;
            }
            erro += QStringLiteral("texto digitado perdido: \"%1\" em %2 (%3.%4, %5 = %6); tela %7, dataset %8, caixa %9\n")
                        .arg(t.texto, t.onde, t.destino.tabela, t.destino.campo, t.destino.chave, t.chave,
                             t.tela ? QStringLiteral("aberta") : QStringLiteral("fechada"), estado(t.ds),
                             t.caixa ? QLatin1Char('"') + t.caixa->text() + QLatin1Char('"') : QStringLiteral("destruída"));
            pendentes_.removeAt(i);
        }
        descartePermitido_ = false;
        cancelados_.clear();
        return erro;
    }

    // At the end, on the database.
    QString VerificarBanco() {
        QString erro;
        for (const Gravado& g : std::as_const(gravados_)) {
            const QVariant v = g.chave.isEmpty()
                                   ? db_.scalar(QStringLiteral("select first 1 %1 from %2 where %1 = '%3'")
                                                    .arg(g.destino.campo, g.destino.tabela, g.texto))
                                   : db_.scalar(QStringLiteral("select %1 from %2 where %3 = %4")
                                                    .arg(g.destino.campo, g.destino.tabela, g.destino.chave, g.chave));
            const bool existe = g.chave.isEmpty() ? v.isValid() && !v.isNull()
                                                  : db_.count(g.destino.tabela, QStringLiteral("%1 = %2").arg(g.destino.chave, g.chave)) > 0;
            if (!existe) {
                if (exclusoes_ == g.exclusoes)
                    erro += QStringLiteral("gravado \"%1\" em %2.%3 (%4 = %5), e a linha sumiu sem exclusão\n")
                                .arg(g.texto, g.destino.tabela, g.destino.campo, g.destino.chave, g.chave);
                continue;
            }
            if (v.toString().trimmed() != g.texto && !copiadoDoCliente(g))
                erro += QStringLiteral("gravado \"%1\" em %2.%3 (%4 = %5), o banco tem \"%6\"\n")
                            .arg(g.texto, g.destino.tabela, g.destino.campo, g.destino.chave, g.chave, v.toString());
        }
        for (const Digitacao& t : std::as_const(descartados_))
            if (db_.count(t.destino.tabela, QStringLiteral("%1 = '%2'").arg(t.destino.campo, t.texto)) > 0)
                erro += QStringLiteral("descartado \"%1\" em %2 (%3.%4), mas está no banco\n")
                            .arg(t.texto, t.onde, t.destino.tabela, t.destino.campo);
        return erro;
    }

    int Pendentes() const { return int(pendentes_.size()); }
    int Descartados() const { return int(descartados_.size()); }
    int Gravados() const { return int(gravados_.size()); }
    int digitados = 0;
    int salvos = 0;

    static TFrmBaseFilha* telaDe(QWidget* w) {
        for (; w; w = w->parentWidget())
            if (auto* t = qobject_cast<TFrmBaseFilha*>(w))
                return t;
        return nullptr;
    }

private:
    struct Digitacao {
        QPointer<TFrmBaseFilha> tela;
        QPointer<dataset::DBEdit> caixa;
        QPointer<dataset::DataSet> ds;
        Destino destino;
        QString chave, texto, onde;
        bool tocada = false;      // the run's own keys changed it afterwards
        bool substituida = false; // typed over by the run
    };
    struct Gravado {
        Destino destino;
        QString chave, texto;
        int exclusoes = 0;        // deletions confirmed before it was written
    };

    static QString valorChave(dataset::DataSet* ds, const Destino& d) {
        dataset::Field* f = ds->FindField(d.chave);
        return f && !f->IsNull() ? f->AsString() : QString();
    }
    static QString chaveGravado(const Destino& d, const QString& chave) {
        return d.tabela + QLatin1Char('|') + d.campo + QLatin1Char('|') + chave;
    }
    static QString estado(dataset::DataSet* ds) {
        if (!ds)
            return QStringLiteral("destruído");
        switch (ds->GetState()) {
        case dataset::State::Inactive: return QStringLiteral("fechado");
        case dataset::State::Browse: return ds->UpdatesPending() ? QStringLiteral("navegando, com pendências")
                                                                 : QStringLiteral("navegando");
        case dataset::State::Edit: return QStringLiteral("editando");
        case dataset::State::Insert: return QStringLiteral("inserindo");
        default: return QStringLiteral("calculando");
        }
        return QString();
    }

    // Still where it was typed: the dataset edits the same record and the
    // box (or, with the screen gone, the field) shows the text.
    bool mantida(const Digitacao& t) const {
        if (t.substituida || !t.ds || !t.ds->IsEditing() || valorChave(t.ds, t.destino) != t.chave)
            return false;
        if (t.caixa && t.tela)
            return t.caixa->text() == t.texto;
        dataset::Field* f = t.ds->FindField(t.destino.campo);
        return f && f->AsString() == t.texto;
    }

    // A client's save copies its contacts onto the phone book entry of the
    // same name: such an entry holding what the client holds now was
    // rewritten by design, not lost.
    bool copiadoDoCliente(const Gravado& g) {
        static const QMap<QString, QString> colunas = {
            {"AGE_NOME", "CLI_NOME"},         {"AGE_TELEFONE", "CLI_FONE"}, {"AGE_FAX", "CLI_FAX"},
            {"AGE_CELULAR", "CLI_CELULAR"},   {"AGE_ENDERECO", "CLI_ENDERECO"}, {"AGE_CIDADE", "CLI_CIDADE"},
            {"AGE_UF", "CLI_ESTADO"},         {"AGE_CEP", "CLI_CEP"},       {"AGE_EMAIL", "CLI_EMAIL"},
            {"AGE_WEB", "CLI_WEB"},           {"AGE_BAIRRO", "CLI_BAIRRO"}};
        const QString cliente = colunas.value(g.destino.campo);
        if (g.destino.tabela != QLatin1String("TB_AGENDA") || cliente.isEmpty() || g.chave.isEmpty())
            return false;
        return db_.scalar(QStringLiteral("select count(*) from TB_AGENDA a, TB_CLIENTES c where a.%1 = %2 and "
                                         "upper(trim(c.CLI_NOME)) = upper(trim(a.AGE_NOME)) and "
                                         "coalesce(trim(c.%3), '') = coalesce(trim(a.%4), '')")
                              .arg(g.destino.chave, g.chave, cliente, g.destino.campo))
                   .toInt() > 0;
    }

    bool noBanco(const Digitacao& t) {
        if (!t.chave.isEmpty())
            return db_.scalar(QStringLiteral("select %1 from %2 where %3 = %4")
                                  .arg(t.destino.campo, t.destino.tabela, t.destino.chave, t.chave))
                       .toString()
                       .trimmed() == t.texto;
        return db_.count(t.destino.tabela, QStringLiteral("%1 = '%2'").arg(t.destino.campo, t.texto)) > 0;
    }

    testsupport::TempDatabase& db_;
    int contador_ = 1000;
    QList<Digitacao> pendentes_;
    QList<Digitacao> descartados_;
    QMap<QString, Gravado> gravados_;
    QSet<dataset::DataSet*> cancelados_;
    bool descartePermitido_ = false;
    int exclusoes_ = 0;
};
