/*
 * Gives each test a private copy of an embedded database, plus the start-up files the application
 * reads from its executable folder. A template is built once per process and per model, then
 * copied into the fixture's temporary folder. The constructor then opens one attachment and starts
 * one transaction. exec, scalar and count all share that transaction. The destructor releases the
 * transaction before the attachment.
 */
#include "TempDatabase.h"
#include "BancoAntigo.h"

#include "db/Schema.h"
#include "platform/firebird/Statement.h"

#include <QDir>
#include <QFile>
#include <stdexcept>

namespace testsupport {

namespace {
// One schema-built template per test process; each fixture copies it, which
// is much faster than running the DDL again.
QString templateDatabase(TempDatabase::Modelo modelo) {
    static QTemporaryDir dir;
    static QString paths[2];
    // Slot 1 holds the older-version template and slot 0 the current one; an empty path means that
    // model is not built yet.
    QString& path = paths[modelo == TempDatabase::Modelo::Antigo ? 1 : 0];
    if (path.isEmpty()) {
        if (!dir.isValid())
            throw std::runtime_error("cannot create temporary folder");
        if (modelo == TempDatabase::Modelo::Antigo) {
            path = dir.filePath(QStringLiteral("antigo.fdb"));
            criarBancoAntigo(path);
        } else {
            path = dir.filePath(QStringLiteral("template.fdb"));
            db::criarBanco(path);
        }
    }
    return path;
}
} // namespace

TempDatabase::TempDatabase(Modelo modelo) {
    if (!dir_.isValid())
        throw std::runtime_error("cannot create temporary folder");
    QDir d(dir_.path());
    d.mkpath(QStringLiteral("Vexildb"));
    d.mkpath(QStringLiteral("skins"));
    d.mkpath(QStringLiteral("Relatorios"));
    path_ = d.filePath(QStringLiteral("Vexildb/Clippingdb.fdb"));
    if (!QFile::copy(templateDatabase(modelo), path_))
        throw std::runtime_error("cannot copy template database");
    // Sets owner read and write on the copy explicitly, whatever permissions the copy came with.
    QFile::setPermissions(path_, QFile::ReadOwner | QFile::WriteOwner | QFile::ReadGroup | QFile::ReadOther);
    QFile ini(d.filePath(QStringLiteral("BaseClipping.ini")));
    if (ini.open(QIODevice::WriteOnly))
        ini.write(QFile::encodeName(path_) + "\r\n");
    QFile skin(d.filePath(QStringLiteral("Skin.ini")));
    if (skin.open(QIODevice::WriteOnly))
        skin.write("[Skin]\r\nSkin=Nenhum\r\n");
    // The fixture's own connection and transaction; every helper below runs its statements in
    // tra_.
    att_ = std::make_unique<fb::Attachment>(fb::Attachment::connect(path_, db::kUsuarioBanco, db::kSenhaBanco));
    tra_ = std::make_unique<fb::Transaction>(*att_);
    tra_->start();
}

TempDatabase::~TempDatabase() {
    // The transaction goes before the attachment it was started on; any exception is swallowed so
    // the destructor never throws.
    try {
        tra_.reset();
        att_.reset();
    } catch (...) {
    }
}

void TempDatabase::exec(const QString& sql) {
    fb::Statement st(*tra_, sql);
    st.execute();
    // commitRetaining makes the write durable but keeps tra_ open, so later helpers go on using
    // it.
    tra_->commitRetaining();
}

QVariant TempDatabase::scalar(const QString& sql) {
    fb::Statement st(*tra_, sql);
    st.open();
    // A query returning no rows yields a null QVariant rather than failing.
    QVariant v = st.fetch() ? st.value(0) : QVariant();
    st.close();
    return v;
}

int TempDatabase::count(const QString& table, const QString& where) {
    // where is appended as given: count("TB_X", "A = 1") runs SELECT COUNT(*) FROM TB_X WHERE A =
    // 1.
    return scalar(QStringLiteral("SELECT COUNT(*) FROM %1%2").arg(table, where.isEmpty() ? QString() : " WHERE " + where))
        .toInt();
}

// A separate attachment with the same credentials; the caller owns it and whatever transactions it
// starts.
fb::Attachment TempDatabase::connectAgain() const {
    return fb::Attachment::connect(path_, db::kUsuarioBanco, db::kSenhaBanco);
}

} // namespace testsupport
