#ifndef QORANALYZER_BACKGROUNDRELEASE_H
#define QORANALYZER_BACKGROUNDRELEASE_H

#include <QTimer>

#include <algorithm>
#include <cstddef>
#include <deque>
#include <future>
#include <memory>
#include <utility>

// Frees large containers a slice at a time between the event loop's other
// work. A recording of millions of packets and records is millions of heap
// blocks; freeing them at once pauses the window for most of a second,
// which a new input should not wait for.
//
//     BackgroundRelease bin;
//     bin.release(packets);   // packets is empty at once; its old content
//     bin.release(records);   // is destroyed later, in order, in slices
//     ...                     // the new input runs
//     bin.trimWhenFreed();    // once all is freed, give the pages back
//
// The slices run on the thread that owns the releaser (the GUI thread):
// one slice per turn of its event loop, so a file load that yields every
// few milliseconds frees a little between its own slices, and an idle
// window frees the rest at once. The pages go back to the system once,
// after the last slice, on a short-lived thread of their own (see
// trimWhenFreed). The destructor frees what is left and waits for that
// thread.
class BackgroundRelease
{
public:
    BackgroundRelease();
    ~BackgroundRelease();
    BackgroundRelease(const BackgroundRelease&) = delete;
    BackgroundRelease& operator=(const BackgroundRelease&) = delete;

    // Takes the content of `value`, leaving it default constructed, and
    // destroys the content in later turns of the event loop.
    template <typename T>
    void release(T& value)
    {
        auto holder = std::make_unique<Holder<T>>();
        using std::swap;
        swap(holder->value, value);
        pending.push_back(std::move(holder));
        timer.start(0);
    }

    // Once everything handed over is destroyed, hands the heap's free pages
    // back to the system, once. The trim walks every free block of the heap
    // and takes a tenth of a second and more after a large input, so it runs
    // on a thread of its own that does nothing else and touches nothing of
    // the releaser; busy() stays true until it is over. A trim after each
    // slice gave the pages back sooner but walked the heap hundreds of
    // times: a minute of the window's time. Where no thread can be made,
    // the trim runs on the calling thread instead.
    void trimWhenFreed();

    // Frees (and trims, when asked) everything handed over so far, now, on
    // the calling thread.
    void finish();

    // True while something handed over is not destroyed yet, or its pages
    // are still to be given back.
    bool busy() const { return !pending.empty() || trimAsked || trimming.valid(); }

private:
    // Entries destroyed per turn: about a millisecond of work.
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

    // One slice of the oldest garbage; once nothing is left, the asked trim
    // started, then waited for.
    void step();

    std::deque<std::unique_ptr<Garbage>> pending;
    bool trimAsked = false;
    std::future<void> trimming;  // the running trim's thread, when valid
    QTimer timer;  // zero interval while freeing: runs once per event-loop turn
};

#endif
