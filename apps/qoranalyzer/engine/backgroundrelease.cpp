#include "backgroundrelease.h"

#ifdef __GLIBC__
#include <malloc.h>
#endif

namespace {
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
    timer.setInterval(0);
    QObject::connect(&timer, &QTimer::timeout, [this] { step(); });
}

BackgroundRelease::~BackgroundRelease()
{
    pending.clear();
}

void BackgroundRelease::trimWhenFreed()
{
    trimAsked = true;
    timer.start();
}

void BackgroundRelease::step()
{
    if (!pending.empty()) {
        if (pending.front()->shed())
            pending.pop_front();
        return;
    }
    timer.stop();
    if (trimAsked) {
        trimAsked = false;
        trimHeap();
    }
}

void BackgroundRelease::finish()
{
    pending.clear();
    timer.stop();
    if (trimAsked) {
        trimAsked = false;
        trimHeap();
    }
}
