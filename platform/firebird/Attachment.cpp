/*
 * Wraps one Firebird IAttachment obtained through the process-wide dispatcher. connect and create
 * build a DPB with the Xpb helper and return an Attachment that owns the interface until detach,
 * dropDatabase, move-assignment or destruction gives it up. Every engine call goes through
 * detail::call with a throwing status wrapper, so failures arrive as exceptions. Each call that
 * can make the embedded engine open or close its shared files clears errno first. executeImmediate
 * runs a statement in a transaction of its own, and executeIn runs it in the caller's.
 */
#include "Attachment.h"
#include "Transaction.h"
#include "Codec.h"
#include "Internal.h"

#include <QFile>
#include <cerrno>
#include <ibase.h>

using Firebird::ThrowStatusWrapper;

namespace fb {

namespace {

// Owns an XPB builder for the duration of one call.
struct Xpb {
    // Disposed in the destructor, so the builder is freed even when an insert or buffer call
    // throws.
    Firebird::IXpbBuilder* b;
    explicit Xpb(unsigned kind)
        : b(detail::call([&](ThrowStatusWrapper* st) { return util()->getXpbBuilder(st, kind, nullptr, 0); })) {}
    ~Xpb() { b->dispose(); }
    void str(unsigned char tag, const QByteArray& v) {
        detail::call([&](ThrowStatusWrapper* st) { b->insertString(st, tag, v.constData()); });
    }
    void num(unsigned char tag, int v) {
        detail::call([&](ThrowStatusWrapper* st) { b->insertInt(st, tag, v); });
    }
    unsigned length() {
        return detail::call([&](ThrowStatusWrapper* st) { return b->getBufferLength(st); });
    }
    const unsigned char* buffer() {
        return detail::call([&](ThrowStatusWrapper* st) { return b->getBuffer(st); });
    }
};

// Fetched once, on first use, and kept for the life of the process.
Firebird::IProvider* provider() {
    static Firebird::IProvider* p = master()->getDispatcher();
    return p;
}

// Opening a database and closing its last connection make the embedded
// engine open its shared files (lock table, monitoring), and the engine
// retries the check of each such file for as long as errno reads EINTR,
// without looking at the check's own result. A signal that interrupted an
// earlier wait of this thread (the event loop's poll, say) leaves EINTR
// there, and the engine would spin for ever.
void clearStaleErrno() { errno = 0; }

} // namespace

// Detaches quietly; detach clears att_ whether or not the engine call succeeds, so nothing is left
// to release afterwards.
Attachment::~Attachment() {
    if (att_) {
        try {
            detach();
        } catch (...) {
            // The connection is gone either way; release what is left.
        }
    }
}

// The source keeps a null att_, so its destructor and detach do nothing.
Attachment::Attachment(Attachment&& other) noexcept : att_(other.att_), database_(std::move(other.database_)) {
    other.att_ = nullptr;
}

Attachment& Attachment::operator=(Attachment&& other) noexcept {
    if (this != &other) {
        if (att_) {
            // The held connection is detached before taking over the other's; errors are swallowed
            // because the operator is noexcept.
            try { detach(); } catch (...) {}
        }
        att_ = other.att_;
        database_ = std::move(other.database_);
        other.att_ = nullptr;
    }
    return *this;
}

Attachment Attachment::connect(const QString& database, const QString& user, const QString& password) {
    Xpb dpb(Firebird::IXpbBuilder::DPB);
    dpb.str(isc_dpb_user_name, user.toLatin1());
    dpb.str(isc_dpb_password, password.toLatin1());
    const QByteArray name = QFile::encodeName(database);
    // att_ is set only after attachDatabase returns, so if it throws, no half-open Attachment is
    // returned.
    Attachment a;
    clearStaleErrno();
    a.att_ = detail::call([&](ThrowStatusWrapper* st) {
        return provider()->attachDatabase(st, name.constData(), dpb.length(), dpb.buffer());
    });
    a.database_ = database;
    return a;
}

Attachment Attachment::create(const QString& database, const QString& user, const QString& password,
                              const QString& charset, int pageSize) {
    Xpb dpb(Firebird::IXpbBuilder::DPB);
    dpb.str(isc_dpb_user_name, user.toLatin1());
    dpb.str(isc_dpb_password, password.toLatin1());
    // Both the connection's dialect and the dialect stored in the new database are set to
    // kDialect.
    dpb.num(isc_dpb_sql_dialect, int(detail::kDialect));
    dpb.num(isc_dpb_set_db_sql_dialect, int(detail::kDialect));
    dpb.num(isc_dpb_page_size, pageSize);
    dpb.str(isc_dpb_set_db_charset, charset.toLatin1());
    const QByteArray name = QFile::encodeName(database);
    Attachment a;
    clearStaleErrno();
    a.att_ = detail::call([&](ThrowStatusWrapper* st) {
        return provider()->createDatabase(st, name.constData(), dpb.length(), dpb.buffer());
    });
    a.database_ = database;
    return a;
}

void Attachment::detach() {
    if (!att_)
        return;
    // Kept in a local so that att_ can be cleared on both the success and the failure path.
    Firebird::IAttachment* a = att_;
    clearStaleErrno();
    try {
        detail::call([&](ThrowStatusWrapper* st) { a->detach(st); });
        att_ = nullptr;  // detach() released the interface
    } catch (...) {
        // On failure the interface is released without a detach, att_ is cleared and the error
        // rethrown, so the object ends disconnected either way.
        clearStaleErrno();
        a->release();
        att_ = nullptr;
        throw;
    }
}

// Like detach: a successful drop gives up the interface, and on failure it is released. The object
// ends disconnected in both cases and the error is rethrown.
void Attachment::dropDatabase() {
    if (!att_)
        return;
    Firebird::IAttachment* a = att_;
    clearStaleErrno();
    try {
        detail::call([&](ThrowStatusWrapper* st) { a->dropDatabase(st); });
        att_ = nullptr;
    } catch (...) {
        a->release();
        att_ = nullptr;
        throw;
    }
}

void Attachment::executeImmediate(const QString& sql) {
    if (!att_)
        throw Error(QStringLiteral("Database not connected"));
    const QByteArray text = codec::encode(sql);
    Firebird::ITransaction* tra =
        detail::call([&](ThrowStatusWrapper* st) { return att_->startTransaction(st, 0, nullptr); });
    try {
        detail::call([&](ThrowStatusWrapper* st) {
            att_->execute(st, tra, 0, text.constData(), detail::kDialect, nullptr, nullptr, nullptr, nullptr);
        });
        detail::call([&](ThrowStatusWrapper* st) { tra->commit(st); });
    } catch (...) {
        // Rolls back after any failure; if rollback fails too, the interface is only released. The
        // error rethrown is always the original one.
        try {
            detail::call([&](ThrowStatusWrapper* st) { tra->rollback(st); });
        } catch (...) {
            tra->release();
        }
        throw;
    }
}

void Attachment::executeIn(Transaction& transaction, const QString& sql) {
    if (!att_)
        throw Error(QStringLiteral("Database not connected"));
    const QByteArray text = codec::encode(sql);
    // Uses the caller's transaction and leaves commit or rollback to the caller.
    Firebird::ITransaction* tra = transaction.raw();
    detail::call([&](ThrowStatusWrapper* st) {
        att_->execute(st, tra, 0, text.constData(), detail::kDialect, nullptr, nullptr, nullptr, nullptr);
    });
}

} // namespace fb
