#include "backgroundrelease.h"

#ifdef __GLIBC__
#include <malloc.h>
#endif

namespace {
void trimHeap()
{
#ifdef __GLIBC__
    // Many small blocks were freed: hand the free pages back to the
    // system, not only to this process's allocator. The time it takes grows
    // with the pages it gives back (glibc gives every free page of the
    // heap back in one call, pages given back earlier cost next to
    // nothing).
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
        // The pages of this slice go back now, a slice's worth at a time:
        // one trim once everything is freed gave a whole recording's pages
        // back in one turn, and paused the window for a tenth of a second
        // and more.
        trimHeap();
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
