#ifndef QORANALYZER_BACKGROUNDRELEASE_H
#define QORANALYZER_BACKGROUNDRELEASE_H

#include <condition_variable>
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

    // Blocks until everything handed over so far is destroyed.
    void wait();

private:
    struct Garbage {
        virtual ~Garbage() = default;
    };
    template <typename T>
    struct Holder : Garbage {
        T value;
    };

    void hand(std::unique_ptr<Garbage> garbage);
    void run();

    std::mutex mutex;
    std::condition_variable changed;
    std::vector<std::unique_ptr<Garbage>> pending;
    bool busy = false;
    bool stopping = false;
    std::thread worker;
};

#endif
