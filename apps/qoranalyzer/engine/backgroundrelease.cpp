#include "backgroundrelease.h"

#ifdef __GLIBC__
#include <malloc.h>
#endif

BackgroundRelease::BackgroundRelease() : worker([this] { run(); })
{
}

BackgroundRelease::~BackgroundRelease()
{
    {
        std::lock_guard<std::mutex> lock(mutex);
        stopping = true;
    }
    changed.notify_all();
    worker.join();
}

void BackgroundRelease::hand(std::unique_ptr<Garbage> garbage)
{
    {
        std::lock_guard<std::mutex> lock(mutex);
        pending.push_back(std::move(garbage));
    }
    changed.notify_all();
}

void BackgroundRelease::wait()
{
    std::unique_lock<std::mutex> lock(mutex);
    changed.wait(lock, [this] { return pending.empty() && !busy; });
}

void BackgroundRelease::run()
{
    std::unique_lock<std::mutex> lock(mutex);
    for (;;) {
        changed.wait(lock, [this] { return stopping || !pending.empty(); });
        if (pending.empty())
            return;
        std::vector<std::unique_ptr<Garbage>> batch;
        batch.swap(pending);
        busy = true;
        lock.unlock();
        batch.clear();
#ifdef __GLIBC__
        // The freed blocks were many small ones: hand the heap's free pages
        // back to the system, not only to this process's allocator.
        malloc_trim(0);
#endif
        lock.lock();
        busy = false;
        changed.notify_all();
    }
}
