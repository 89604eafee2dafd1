// Freeing in slices: the list is empty at once, its content is destroyed
// in later turns of the event loop a slice at a time, its pages go back to
// the system once everything is freed, in one trim off the window's
// thread (on it when no thread can be made), values shared with the caller
// survive, and nothing handed over outlives the releaser.
#include "backgroundrelease.h"
#include "packetlists.h"

#include <processmemory.h>
#include <QByteArray>
#include <QCoreApplication>
#include <QDateTime>

#include <gtest/gtest.h>

#include <atomic>
#include <deque>
#include <thread>
#include <vector>

#ifdef __GLIBC__
#include <cerrno>
#include <dlfcn.h>
#include <malloc.h>
#include <pthread.h>

namespace {
// Every heap trim of the process, and whether one ran on the test's (the
// window's) thread.
std::atomic<int> trims{0};
std::atomic<bool> trimmedOnMainThread{false};
const std::thread::id mainThread = std::this_thread::get_id();
// While set, no thread can be made, as under a process or cgroup limit.
std::atomic<bool> threadsRefused{false};
}

// Refuses threads as the system does at its limit, else makes them as
// glibc does.
extern "C" int pthread_create(pthread_t* thread, const pthread_attr_t* attr, void* (*start)(void*), void* arg)
{
    if (threadsRefused)
        return EAGAIN;
    using Create = int (*)(pthread_t*, const pthread_attr_t*, void* (*)(void*), void*);
    static const auto next = reinterpret_cast<Create>(dlsym(RTLD_NEXT, "pthread_create"));
    return next(thread, attr, start, arg);
}

// Counts the trims the releaser asks for, then trims as glibc does.
extern "C" int malloc_trim(size_t pad) __THROW
{
    ++trims;
    if (std::this_thread::get_id() == mainThread)
        trimmedOnMainThread = true;
    using Trim = int (*)(size_t);
    static const auto next = reinterpret_cast<Trim>(dlsym(RTLD_NEXT, "malloc_trim"));
    return next ? next(pad) : 0;
}
#endif

namespace {

struct Witness {
    int* destroyed = nullptr;
    ~Witness() { ++*destroyed; }
};

using WitnessList = std::deque<std::unique_ptr<Witness>>;

WitnessList witnesses(int count, int* destroyed)
{
    WitnessList list;
    for (int i = 0; i < count; ++i)
        list.push_back(std::unique_ptr<Witness>(new Witness{destroyed}));
    return list;
}

// Turns of the event loop until the releaser is done (its trim too), at
// most `limit`; each turn waits for the releaser's next timer.
int turnsUntilFreed(const BackgroundRelease& releaser, int limit)
{
    int turns = 0;
    while (releaser.busy() && turns < limit) {
        QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
        ++turns;
    }
    return turns;
}

// The heap the releaser trims is glibc's; AddressSanitizer brings its own.
bool trimsGlibcHeap()
{
#if !defined(__GLIBC__) || defined(__SANITIZE_ADDRESS__)
    return false;
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
    return false;
#else
    return true;
#endif
#else
    return true;
#endif
}

#ifdef __GLIBC__
// Hands `lists` over, asks for the trim and turns the event loop until the
// releaser is done; the trims are counted from here.
void freeAndTrim(BackgroundRelease& releaser, std::initializer_list<WitnessList*> lists)
{
    for (WitnessList* list : lists)
        releaser.release(*list);
    trims = 0;
    trimmedOnMainThread = false;
    releaser.trimWhenFreed();
    turnsUntilFreed(releaser, 1000);
}
#endif

} // namespace

TEST(BackgroundRelease, EmptiesAtOnceAndDestroysASliceAtATime)
{
    int destroyed = 0;
    BackgroundRelease releaser;
    // Three slices and a bit.
    WitnessList list = witnesses(50000, &destroyed);
    releaser.release(list);
    EXPECT_TRUE(list.empty());
    // The emptied list is usable as before.
    list.push_back(nullptr);
    EXPECT_EQ(list.size(), 1u);
    EXPECT_EQ(destroyed, 0);

    // One slice per turn: never the whole list in one turn.
    QCoreApplication::processEvents();
    EXPECT_EQ(destroyed, 16384);
    EXPECT_EQ(turnsUntilFreed(releaser, 100), 3);
    EXPECT_EQ(destroyed, 50000);
}

TEST(BackgroundRelease, TrimsOnceWhenAllIsFreedAndNotOnTheWindowsThread)
{
#ifndef __GLIBC__
    GTEST_SKIP() << "not glibc's heap";
#else
    // Each trim walks the whole heap: one per slice of a large input kept
    // the window busy for a minute. Four slices and two lists: one trim,
    // after the last slice.
    int destroyed = 0;
    BackgroundRelease releaser;
    WitnessList first = witnesses(50000, &destroyed);
    WitnessList second = witnesses(20000, &destroyed);
    freeAndTrim(releaser, {&first, &second});
    EXPECT_FALSE(releaser.busy());
    EXPECT_EQ(destroyed, 70000);
    EXPECT_EQ(trims, 1);
    EXPECT_FALSE(trimmedOnMainThread);

    // Freeing without a trim asked trims nothing.
    WitnessList third = witnesses(40000, &destroyed);
    releaser.release(third);
    turnsUntilFreed(releaser, 1000);
    EXPECT_EQ(destroyed, 110000);
    EXPECT_EQ(trims, 1);
#endif
}

TEST(BackgroundRelease, TrimsOnTheWindowsThreadWhenNoThreadCanBeMade)
{
#ifndef __GLIBC__
    GTEST_SKIP() << "not glibc's threads";
#else
    // At the system's thread limit the releaser once ended the program
    // ("terminate called after throwing an instance of 'std::system_error'").
    int destroyed = 0;
    BackgroundRelease releaser;
    WitnessList list = witnesses(20000, &destroyed);
    threadsRefused = true;
    freeAndTrim(releaser, {&list});
    threadsRefused = false;
    EXPECT_FALSE(releaser.busy());
    EXPECT_EQ(destroyed, 20000);
    EXPECT_EQ(trims, 1);
    EXPECT_TRUE(trimmedOnMainThread);
#endif
}

TEST(BackgroundRelease, PagesGoBackOnceAllIsFreed)
{
    if (!trimsGlibcHeap())
        GTEST_SKIP() << "not glibc's heap";
    // Eight slices of blocks of 400 octets, each written: about 50 MiB in
    // the middle of the heap, which freeing alone never gives back.
    const long before = processmemory::residentKiB();
    std::deque<QByteArray> blocks;
    for (int i = 0; i < 8 * 16384; ++i)
        blocks.emplace_back(400, char(i));
    const long held = processmemory::residentKiB() - before;
    ASSERT_GT(held, 40 * 1024);

    BackgroundRelease releaser;
    releaser.release(blocks);
    releaser.trimWhenFreed();
    turnsUntilFreed(releaser, 1000);
    ASSERT_FALSE(releaser.busy());
    EXPECT_LT(processmemory::residentKiB() - before, held / 4);
}

TEST(BackgroundRelease, RecordsKeptByTheCallerOutliveTheReleasedLists)
{
    // A stored record shares its packet's octets; the window may still hold
    // one (the selected record) when the lists of its input are released.
    // Only the packet list and the record refer to the octets: once the list
    // is freed, a record that did not keep them would read freed memory
    // (the sanitizer build reports it), here overwritten by new buffers of
    // the same size.
    PacketList packets(1);
    packets.front().data = QByteArray::fromHex("300010fd00aabbccdd00112233445566");
    RecordList records;
    records.emplace_back(48, QOR_UAP_STANDARD, packets.front().data, 3, 4, 0,
                         QDateTime::fromMSecsSinceEpoch(0, Qt::UTC));
    const DataRecordRef kept = records.front();

    BackgroundRelease releaser;
    releaser.release(records);
    releaser.release(packets);
    releaser.trimWhenFreed();
    turnsUntilFreed(releaser, 100);
    EXPECT_FALSE(releaser.busy());
    std::vector<QByteArray> reuse;
    for (int i = 0; i < 64; ++i)
        reuse.emplace_back(16, char(0xEE));
    EXPECT_EQ(kept.data(), QByteArray::fromHex("fd00aabb"));
    EXPECT_EQ(kept.time(), QDateTime::fromMSecsSinceEpoch(0, Qt::UTC));
}

TEST(BackgroundRelease, FinishAndTheDestructorFreeWhatWasHandedOver)
{
    int destroyed = 0;
    {
        BackgroundRelease releaser;
        WitnessList first = witnesses(20000, &destroyed);
        releaser.release(first);
        releaser.finish();
        EXPECT_EQ(destroyed, 20000);
        EXPECT_FALSE(releaser.busy());
        for (int round = 0; round < 5; ++round) {
            WitnessList list = witnesses(5000, &destroyed);
            releaser.release(list);
        }
    }
    EXPECT_EQ(destroyed, 45000);
}

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
