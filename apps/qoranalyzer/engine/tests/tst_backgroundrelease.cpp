// Freeing on the worker: the list is empty at once, its content is
// destroyed on another thread, values shared with the caller survive, and
// nothing handed over outlives the releaser.
#include "backgroundrelease.h"
#include "trackrow.h"

#include <QByteArray>
#include <QDateTime>

#include <gtest/gtest.h>

#include <atomic>
#include <deque>
#include <thread>

namespace {

struct Witness {
    std::atomic<int>* destroyed = nullptr;
    std::thread::id* thread = nullptr;
    ~Witness()
    {
        *thread = std::this_thread::get_id();
        ++*destroyed;
    }
};

using WitnessList = std::deque<std::unique_ptr<Witness>>;

WitnessList witnesses(int count, std::atomic<int>* destroyed, std::thread::id* thread)
{
    WitnessList list;
    for (int i = 0; i < count; ++i)
        list.push_back(std::unique_ptr<Witness>(new Witness{destroyed, thread}));
    return list;
}

} // namespace

TEST(BackgroundRelease, EmptiesAtOnceAndDestroysOnTheWorker)
{
    std::atomic<int> destroyed{0};
    std::thread::id thread;
    BackgroundRelease releaser;
    // More than one slice of the worker.
    WitnessList list = witnesses(40000, &destroyed, &thread);
    releaser.release(list);
    EXPECT_TRUE(list.empty());
    // The emptied list is usable as before.
    list.push_back(nullptr);
    EXPECT_EQ(list.size(), 1u);

    releaser.wait();
    EXPECT_EQ(destroyed, 40000);
    EXPECT_NE(thread, std::this_thread::get_id());
}

TEST(BackgroundRelease, RecordsKeptByTheCallerOutliveTheReleasedLists)
{
    // A stored record shares its packet's octets; the window may still hold
    // one (the selected record) when the lists of its input are released.
    const QByteArray payload = QByteArray::fromHex("300010fd00aabbccdd00112233445566");
    PacketList packets(1);
    packets.front().data = payload;
    RecordList records;
    records.emplace_back(48, QOR_UAP_STANDARD, packets.front().data, 3, 4, 0,
                         QDateTime::fromMSecsSinceEpoch(0, Qt::UTC));
    const DataRecordRef kept = records.front();

    BackgroundRelease releaser;
    releaser.release(records);
    releaser.release(packets);
    releaser.trimWhenFreed();
    releaser.wait();
    EXPECT_EQ(kept.data(), payload.mid(3, 4));
    EXPECT_EQ(kept.time(), QDateTime::fromMSecsSinceEpoch(0, Qt::UTC));
}

TEST(BackgroundRelease, DestructorFinishesWhatWasHandedOver)
{
    std::atomic<int> destroyed{0};
    std::thread::id thread;
    {
        BackgroundRelease releaser;
        for (int round = 0; round < 5; ++round) {
            WitnessList list = witnesses(5000, &destroyed, &thread);
            releaser.release(list);
        }
    }
    EXPECT_EQ(destroyed, 25000);
}
