#ifndef QORANALYZER_BACKGROUNDRELEASE_H
#define QORANALYZER_BACKGROUNDRELEASE_H

#include <algorithm>
#include <atomic>
#include <condition_variable>
#include <cstddef>
#include <deque>
#include <memory>
#include <mutex>
#include <thread>
#include <utility>
#include <vector>

// Frees large containers on a worker thread. A recording of millions of
// packets and records is millions of heap blocks; freeing them takes most
// of a second, which a new input should not wait for.
//
//     BackgroundRelease bin;
//     bin.release(packets);   // packets is empty at once; its old content
//     bin.release(records);   // is destroyed on the worker, in order
//     ...                     // the new input runs
//     bin.trimWhenFreed();    // a quiet moment: give the pages back
//
// The worker frees a deque a slice at a time and pauses between slices:
// the heap has one lock, and a worker freeing without pause would keep
// the window's thread waiting for it.
//
// What is handed over must be safe to destroy on another thread: Qt's
// implicitly shared values are (their reference counts are atomic), as long
// as nothing else writes to the same object. The destructor waits until
// everything handed over is destroyed.
class BackgroundRelease
{
public:
    BackgroundRelease();
    ~BackgroundRelease();
    BackgroundRelease(const BackgroundRelease&) = delete;
    BackgroundRelease& operator=(const BackgroundRelease&) = delete;

    // Takes the content of `value`, leaving it default constructed, and
    // destroys the content on the worker.
    template <typename T>
    void release(T& value)
    {
        auto holder = std::make_unique<Holder<T>>();
        using std::swap;
        swap(holder->value, value);
        hand(std::move(holder));
    }

    // Once everything handed over is destroyed, hands the heap's free pages
    // back to the system. That holds the heap's lock for a while, so call
    // it when the caller has little to allocate, such as after a load.
    void trimWhenFreed();

    // Blocks until everything handed over so far is destroyed (and trimmed,
    // when asked).
    void wait();

private:
    static constexpr size_t kSlice = 16384;

    struct Garbage {
        virtual ~Garbage() = default;
        // Destroys a part; true when nothing is left.
        virtual bool shed() = 0;
    };
    template <typename T>
    struct Holder : Garbage {
        bool shed() override { return true; }
        T value;
    };
    template <typename T, typename A>
    struct Holder<std::deque<T, A>> : Garbage {
        bool shed() override
        {
            value.erase(value.begin(), value.begin() + std::ptrdiff_t(std::min(kSlice, value.size())));
            return value.empty();
        }
        std::deque<T, A> value;
    };

    void hand(std::unique_ptr<Garbage> garbage);
    void run();

    std::mutex mutex;
    std::condition_variable changed;
    std::vector<std::unique_ptr<Garbage>> pending;
    bool trimAsked = false;
    bool busy = false;
    std::atomic<bool> stopping{false};
    std::thread worker;
};

#endif
