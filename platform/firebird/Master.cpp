#include "Attachment.h"
#include "Codec.h"
#include "Internal.h"

#include <ibase.h>

#include <atomic>
#include <cerrno>
#include <csignal>
#include <mutex>
#include <semaphore.h>
#include <thread>

namespace fb {

namespace {
// Shuts the engine down in order when the process ends. Made right after
// the client library starts, so it runs before the library's own clean-up,
// which otherwise can wait forever on the embedded engine's threads.
struct EngineShutdown {
    Firebird::IMaster* m;
    ~EngineShutdown() {
        errno = 0;  // see Attachment.cpp
        Firebird::CheckStatusWrapper st(m->getStatus());
        Firebird::IProvider* p = m->getDispatcher();
        p->shutdown(&st, 5000, fb_shutrsn_app_stopped);
        p->release();
        st.dispose();
    }
};
std::mutex terminationMutex;
std::function<void()> terminationHandler;
std::atomic<bool> handlerSet{false};
sem_t signalSemaphore;

// Signal context: only wakes the thread below, or, with no handler set,
// lets the signal do what it does by default.
void onSignal(int sig) {
    if (!handlerSet) {
        ::signal(sig, SIG_DFL);
        ::raise(sig);
        return;
    }
    const int saved = errno;
    sem_post(&signalSemaphore);
    errno = saved;
}

void callHandler() {
    // Under the lock, so that the handler is not replaced or its owner gone
    // while it runs.
    std::lock_guard<std::mutex> lock(terminationMutex);
    if (terminationHandler)
        terminationHandler();
}

// The client library catches the two signals too, but the thread that should
// act on them may be gone before the first one arrives (it can start and
// find nothing to wait on yet); the signal is then swallowed for good. So the
// signals are caught here, and the library, which would then shut the engine
// down on its own thread while the program detaches on its thread, is told
// no whenever it asks because of a signal.
int confirmShutdown(const int reason, const int, void*) {
    if (reason != fb_shutrsn_signal || !handlerSet)
        return 0;
    callHandler();
    return 1;
}

void catchSignals() {
    struct sigaction before[2];
    const int numbers[2] = {SIGTERM, SIGINT};
    for (int i = 0; i < 2; ++i)
        sigaction(numbers[i], nullptr, &before[i]);
    // The library installs its own catching on its first call through the
    // dispatcher; made now (a service attachment without a name fails at
    // once, touching no engine), so that it cannot take the signals over
    // from the handler below later.
    Firebird::CheckStatusWrapper st(master()->getStatus());
    Firebird::IProvider* p = master()->getDispatcher();
    if (Firebird::IService* s = p->attachServiceManager(&st, "", 0, nullptr))
        s->detach(&st);
    p->release();
    st.dispose();
    ISC_STATUS_ARRAY status;
    fb_shutdown_callback(status, confirmShutdown, fb_shut_confirmation, nullptr);

    sem_init(&signalSemaphore, 0, 0);
    std::thread([] {
        for (;;) {
            if (sem_wait(&signalSemaphore) == 0)
                callHandler();
        }
    }).detach();
    for (int i = 0; i < 2; ++i) {
        struct sigaction sa = {};
        // A signal ignored when the program started stays ignored.
        sa.sa_handler = before[i].sa_handler == SIG_IGN ? SIG_IGN : onSignal;
        sigemptyset(&sa.sa_mask);
        sa.sa_flags = SA_RESTART;
        sigaction(numbers[i], &sa, nullptr);
    }
}
} // namespace

void setTerminationHandler(std::function<void()> handler) {
    static const bool caught = (catchSignals(), true);
    (void)caught;
    std::lock_guard<std::mutex> lock(terminationMutex);
    terminationHandler = std::move(handler);
    handlerSet = bool(terminationHandler);
}

Firebird::IMaster* master() {
    static Firebird::IMaster* m = Firebird::fb_get_master_interface();
    static EngineShutdown shutdown{m};
    return m;
}

Firebird::IUtil* util() {
    static Firebird::IUtil* u = master()->getUtilInterface();
    return u;
}

namespace detail {

Error makeError(Firebird::IStatus* status) {
    char buffer[8192];
    unsigned n = util()->formatStatus(buffer, sizeof buffer, status);
    QString text = codec::decode(buffer, qsizetype(n)).trimmed();

    QList<qint64> codes;
    const ISC_STATUS* v = status->getErrors();
    for (const ISC_STATUS* p = v; p && *p != isc_arg_end;) {
        switch (*p) {
        case isc_arg_gds: codes.append(qint64(p[1])); p += 2; break;
        case isc_arg_cstring: p += 3; break;
        default: p += 2; break;
        }
    }
    int sqlCode = v ? int(isc_sqlcode(v)) : 0;
    if (text.isEmpty())
        text = QStringLiteral("Firebird error");
    return Error(text, codes, sqlCode);
}

} // namespace detail
} // namespace fb
