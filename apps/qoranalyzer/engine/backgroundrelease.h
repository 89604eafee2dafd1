#ifndef QORANALYZER_BACKGROUNDRELEASE_H
#define QORANALYZER_BACKGROUNDRELEASE_H

#include <QTimer>

#include <algorithm>
#include <cstddef>
#include <deque>
#include <memory>
#include <utility>

// Frees large containers a slice at a time between the event loop's other
// work. A recording of millions of packets and records is millions of heap
// blocks; freeing them at once pauses the window for most of a second,
// which a new input should not wait for. So does handing their pages back
// to the system at once: each slice hands back the pages it freed.
//
//     BackgroundRelease bin;
//     bin.release(packets);   // packets is empty at once; its old content
//     bin.release(records);   // is destroyed later, in order, in slices
//     ...                     // the new input runs
//     bin.trimWhenFreed();    // once all is freed, give the rest back too
//
// Everything runs on the thread that owns the releaser (the GUI thread):
// one slice per turn of its event loop, so a file load that yields every
// few milliseconds frees a little between its own slices, and an idle
// window frees the rest at once. The destructor frees what is left.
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
        timer.start();
    }

    // Once everything handed over is destroyed, hands the heap's free pages
    // back to the system once more: those freed outside the releaser's
    // slices too.
    void trimWhenFreed();

    // Frees (and trims, when asked) everything handed over so far, now.
    void finish();

    // True while something handed over is not destroyed yet.
    bool busy() const { return !pending.empty(); }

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

    // One slice of the oldest garbage and the trim of its pages; the asked
    // trim once nothing is left.
    void step();

    std::deque<std::unique_ptr<Garbage>> pending;
    bool trimAsked = false;
    QTimer timer;  // zero interval: runs once per event-loop turn
};

#endif
