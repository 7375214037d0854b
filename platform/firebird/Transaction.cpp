/*
 * Wraps one Firebird transaction handle that starts lazily, on start() or on the first raw(), with
 * a parameter buffer for read committed, record-version reads and either a lock-wait timeout or
 * nowait. commit() and rollback() end the transaction and clear the handle, so a later raw()
 * starts a new one. The retaining variants keep the same handle open. The destructor rolls back
 * whatever is still active.
 */
#include "Transaction.h"
#include "Attachment.h"
#include "Internal.h"

#include <ibase.h>
#include <vector>

using Firebird::ThrowStatusWrapper;

namespace fb {

Transaction::Transaction(Attachment& attachment, int lockWaitSeconds)
    : att_(&attachment), lockWait_(lockWaitSeconds) {}

Transaction::~Transaction() {
    if (tra_) {
        // A destructor must not throw, so a failed rollback is swallowed here.
        try {
            rollback();
        } catch (...) {
            if (tra_)
                tra_->release();
        }
    }
}

void Transaction::start() {
    if (tra_)
        return;
    if (!att_->raw())
        throw Error(QStringLiteral("Database not connected"));
    std::vector<unsigned char> tpb = {isc_tpb_version3, isc_tpb_read_committed, isc_tpb_rec_version};
    if (lockWait_ > 0) {
        tpb.push_back(isc_tpb_wait);
        tpb.push_back(isc_tpb_lock_timeout);
        // Length byte, then the timeout as a 4-byte little-endian value: 10 seconds gives 10, 0,
        // 0, 0.
        tpb.push_back(4);
        for (int i = 0; i < 4; ++i)
            tpb.push_back(static_cast<unsigned char>((unsigned(lockWait_) >> (8 * i)) & 0xFF));
    } else {
        tpb.push_back(isc_tpb_nowait);
    }
    tra_ = detail::call([&](ThrowStatusWrapper* st) {
        return att_->raw()->startTransaction(st, unsigned(tpb.size()), tpb.data());
    });
}

Firebird::ITransaction* Transaction::raw() {
    start();
    return tra_;
}

void Transaction::commit() {
    if (!tra_)
        return;
    detail::call([&](ThrowStatusWrapper* st) { tra_->commit(st); });
    // Cleared only after a successful commit, so a failed commit leaves the transaction active and
    // still able to roll back.
    tra_ = nullptr;
}

void Transaction::commitRetaining() {
    if (!tra_)
        return;
    detail::call([&](ThrowStatusWrapper* st) { tra_->commitRetaining(st); });
}

void Transaction::rollback() {
    if (!tra_)
        return;
    Firebird::ITransaction* t = tra_;
    // Cleared before the call, so even a failed rollback leaves no handle behind; the catch
    // releases it and rethrows.
    tra_ = nullptr;
    try {
        detail::call([&](ThrowStatusWrapper* st) { t->rollback(st); });
    } catch (...) {
        t->release();
        throw;
    }
}

void Transaction::rollbackRetaining() {
    if (!tra_)
        return;
    detail::call([&](ThrowStatusWrapper* st) { tra_->rollbackRetaining(st); });
}

} // namespace fb
