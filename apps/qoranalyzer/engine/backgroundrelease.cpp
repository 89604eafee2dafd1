#include "backgroundrelease.h"

#include <chrono>

#ifdef __GLIBC__
#include <malloc.h>
#endif

namespace {
// The pause between two slices: long enough for a waiting thread to take
// the heap's lock.
constexpr std::chrono::microseconds kPause(100);
}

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

void BackgroundRelease::trimWhenFreed()
{
    {
        std::lock_guard<std::mutex> lock(mutex);
        trimAsked = true;
    }
    changed.notify_all();
}

void BackgroundRelease::wait()
{
    std::unique_lock<std::mutex> lock(mutex);
    changed.wait(lock, [this] { return pending.empty() && !trimAsked && !busy; });
}

void BackgroundRelease::run()
{
    std::unique_lock<std::mutex> lock(mutex);
    for (;;) {
        changed.wait(lock, [this] { return stopping || trimAsked || !pending.empty(); });
        if (!pending.empty()) {
            std::vector<std::unique_ptr<Garbage>> batch;
            batch.swap(pending);
            busy = true;
            lock.unlock();
            // Stopping only skips the pauses: what was handed over is freed.
            for (const std::unique_ptr<Garbage>& garbage : batch) {
                while (!garbage->shed()) {
                    if (!stopping)
                        std::this_thread::sleep_for(kPause);
                }
            }
            batch.clear();
            lock.lock();
            busy = false;
        } else if (trimAsked) {
            trimAsked = false;
            busy = true;
            lock.unlock();
#ifdef __GLIBC__
            malloc_trim(0);
#endif
            lock.lock();
            busy = false;
        } else {
            return;
        }
        changed.notify_all();
    }
}
