#include "backgroundrelease.h"

#include <system_error>

#ifdef __GLIBC__
#include <malloc.h>
#endif

namespace {
// How often the window looks whether the trim is over.
constexpr int kTrimPollMs = 10;

void trimHeap()
{
#ifdef __GLIBC__
    // Many small blocks were freed: hand the free pages back to the
    // system, not only to this process's allocator.
    malloc_trim(0);
#endif
}
}

BackgroundRelease::BackgroundRelease()
{
    QObject::connect(&timer, &QTimer::timeout, [this] { step(); });
}

BackgroundRelease::~BackgroundRelease()
{
    pending.clear();
    if (trimming.valid())
        trimming.wait();
}

void BackgroundRelease::trimWhenFreed()
{
    trimAsked = true;
    if (!timer.isActive())
        timer.start(0);
}

void BackgroundRelease::step()
{
    if (!pending.empty()) {
        if (pending.front()->shed())
            pending.pop_front();
        return;
    }
    if (trimming.valid()) {
        // Looked at every few milliseconds, not every turn: a release
        // handed over during the trim set the timer back to zero.
        if (trimming.wait_for(std::chrono::seconds(0)) != std::future_status::ready) {
            timer.start(kTrimPollMs);
            return;
        }
        trimming.get();
    }
    if (trimAsked) {
        trimAsked = false;
        try {
            trimming = std::async(std::launch::async, trimHeap);
            timer.start(kTrimPollMs);
            return;
        } catch (const std::system_error&) {
            // No thread to be had (a process or cgroup limit): the window
            // gives the pages back itself rather than end the program.
            trimHeap();
        }
    }
    timer.stop();
}

void BackgroundRelease::finish()
{
    pending.clear();
    timer.stop();
    if (trimming.valid())
        trimming.get();
    if (trimAsked) {
        trimAsked = false;
        trimHeap();
    }
}
