#include "quitsignals.h"

#include <QSocketNotifier>

#include <algorithm>
#include <atomic>
#include <iterator>
#include <cerrno>
#include <csignal>
#include <sys/socket.h>
#include <unistd.h>

namespace {

constexpr int kSignals[] = {SIGTERM, SIGINT, SIGHUP};
constexpr int kSignalCount = int(std::size(kSignals));

// Set by the handler, which may run on any of the program's threads.
static_assert(std::atomic<bool>::is_always_lock_free, "the handler may only touch a lock-free atomic");
std::atomic<bool> signalCaught{false};

// The handler writes to the first, the object's thread reads the second.
int signalPair[2] = {-1, -1};

// The actions the signals had, for those this object took over.
struct sigaction earlier[kSignalCount];
bool taken[kSignalCount] = {};

QuitSignals* living = nullptr;

// Only what is safe in a signal handler: a flag, one write, errno kept. A
// full pair already holds a wake-up to come, so a failed write loses
// nothing.
void onQuitSignal(int)
{
    const int savedErrno = errno;
    signalCaught.store(true);
    const char byte = 1;
    [[maybe_unused]] const ssize_t written = ::write(signalPair[0], &byte, 1);
    errno = savedErrno;
}

// From a quit's object end to the process's end.
void onSignalAfterQuit(int) {}

struct sigaction handledBy(void (*handler)(int))
{
    struct sigaction action = {};
    action.sa_handler = handler;
    sigemptyset(&action.sa_mask);
    action.sa_flags = SA_RESTART;
    return action;
}

} // namespace

QuitSignals::QuitSignals(QObject* parent)
    : QObject(parent)
{
    Q_ASSERT(!living);
    living = this;
    if (::socketpair(AF_UNIX, SOCK_STREAM | SOCK_NONBLOCK | SOCK_CLOEXEC, 0, signalPair) != 0) {
        signalPair[0] = signalPair[1] = -1;
        return;
    }
    auto* notifier = new QSocketNotifier(signalPair[1], QSocketNotifier::Read, this);
    connect(notifier, &QSocketNotifier::activated, this, [this] {
        char bytes[64];
        while (::read(signalPair[1], bytes, sizeof bytes) > 0) {
        }
        emit received();
    });
    const struct sigaction action = handledBy(onQuitSignal);
    for (int i = 0; i < kSignalCount; ++i) {
        taken[i] = ::sigaction(kSignals[i], nullptr, &earlier[i]) == 0 && earlier[i].sa_handler != SIG_IGN
            && ::sigaction(kSignals[i], &action, nullptr) == 0;
    }
}

QuitSignals::~QuitSignals()
{
    const struct sigaction afterQuit = handledBy(onSignalAfterQuit);
    const auto giveBack = [&](bool quitting) {
        for (int i = 0; i < kSignalCount; ++i) {
            if (taken[i])
                ::sigaction(kSignals[i], quitting ? &afterQuit : &earlier[i], nullptr);
        }
    };
    const bool quitting = signalCaught.load();
    giveBack(quitting);
    // A signal that came while the earlier actions were given back was still
    // caught: it is the quit, and the one after it must change nothing.
    if (!quitting && signalCaught.load())
        giveBack(true);
    std::fill(std::begin(taken), std::end(taken), false);
    // The notifier goes before the socket it watches.
    qDeleteAll(findChildren<QSocketNotifier*>(QString(), Qt::FindDirectChildrenOnly));
    for (int& end : signalPair) {
        if (end >= 0)
            ::close(end);
        end = -1;
    }
    signalCaught.store(false);
    living = nullptr;
}

bool QuitSignals::caught()
{
    return signalCaught.load(std::memory_order_relaxed);
}
