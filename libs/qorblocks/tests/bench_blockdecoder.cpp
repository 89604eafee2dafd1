// The block walk's speed and reach. Printed first: the largest block read
// whole (its records all handed over). Then the time to walk a recording
// of 1,000,000 packets of ten CAT048 records (one block each) under
// automatic profile choice, as the analyzer walks a file it opens, and the
// time for long blocks. Figures are printed, never asserted; what fails is
// a walk that does not hand over every record, on any machine.
#include "blockdecoder.h"

#include "longblocks.h"
#include "pcap_tshark.h"

#include <benchmark/benchmark.h>

#include <cstdio>
#include <vector>

namespace {

constexpr int kPackets = 1000000;
constexpr int kRecordsPerPacket = 10;
constexpr int kDistinctPayloads = 1000;

// A CAT048 target report of SAC 12 SIC 252 (27 octets), for a machine
// without the outside captures.
const char* const kTargetReport = "FD D0 0C FC 54 60 00 A0 0A 00 40 00 06 35 04 D8 00 49 F4 4C 12 71 D3 0C 60 03 1E";

// The CAT048 records of the real capture, else the one above.
std::vector<QByteArray> cat048Records()
{
    std::vector<QByteArray> records;
    for (const pcap_test::Octets& block : pcap_test::asterix_blocks(pcap_test::testdata("cat_034_048.pcap"), false)) {
        if (block[0] != 48)
            continue;
        const QByteArray payload(reinterpret_cast<const char*>(block.data()), int(block.size()));
        BlockDecoder decoder;
        for (decoder.start(payload, true, QOR_UAP_STANDARD); decoder.next();)
            for (size_t r = 0; r < decoder.block().record_count; ++r)
                records.emplace_back(reinterpret_cast<const char*>(decoder.block().records[r].data),
                                     int(decoder.block().records[r].length));
    }
    if (records.empty())
        records.push_back(QByteArray::fromHex(QByteArray(kTargetReport).replace(' ', "")));
    return records;
}

QByteArray blockOf(int category, const QByteArray& records)
{
    const int length = 3 + records.size();
    return QByteArray(1, char(category)) + char(length >> 8) + char(length & 0xFF) + records;
}

// Records handed over by a walk of the payload.
size_t recordsRead(BlockDecoder& decoder, const QByteArray& payload, bool autoUap)
{
    size_t records = 0;
    for (decoder.start(payload, autoUap, QOR_UAP_STANDARD); decoder.next();)
        records += decoder.block().record_count;
    return records;
}

// Long blocks: sector crossings (eight octets a record) and, the most a
// 16-bit LEN holds, 65,532 empty records (an FSPEC of one zero octet each).
struct LongBlock {
    int records;
    QByteArray payload;
};

std::vector<LongBlock> longBlocks()
{
    std::vector<LongBlock> blocks;
    for (int count : {256, 257, 5000, 8191})
        blocks.push_back({count, sectorCrossings(count)});
    blocks.push_back({65532, blockOf(34, QByteArray(65532, '\0'))});
    return blocks;
}

void BM_WalkRecording(benchmark::State& state)
{
    const std::vector<QByteArray> records = cat048Records();
    std::vector<QByteArray> payloads;
    size_t next = 0;
    for (int p = 0; p < kDistinctPayloads; ++p) {
        QByteArray body;
        for (int r = 0; r < kRecordsPerPacket; ++r, next = (next + 1) % records.size())
            body += records[next];
        payloads.push_back(blockOf(48, body));
    }
    BlockDecoder decoder;
    for (auto _ : state) {
        size_t read = 0;
        for (int p = 0; p < kPackets; ++p)
            read += recordsRead(decoder, payloads[size_t(p % kDistinctPayloads)], true);
        if (read != size_t(kPackets) * kRecordsPerPacket)
            state.SkipWithError("a packet's records were not all read");
    }
    state.counters["packets/s"] =
        benchmark::Counter(double(kPackets) * double(state.iterations()), benchmark::Counter::kIsRate);
}
BENCHMARK(BM_WalkRecording)->Unit(benchmark::kMillisecond);

void BM_WalkLongBlock(benchmark::State& state)
{
    const LongBlock block = longBlocks()[size_t(state.range(0))];
    BlockDecoder decoder;
    for (auto _ : state) {
        if (recordsRead(decoder, block.payload, true) != size_t(block.records))
            state.SkipWithError("the block was not read whole");
    }
    state.SetLabel(std::to_string(block.records) + " records");
    state.counters["records/s"] =
        benchmark::Counter(double(block.records) * double(state.iterations()), benchmark::Counter::kIsRate);
}
BENCHMARK(BM_WalkLongBlock)->DenseRange(0, 4)->Unit(benchmark::kMicrosecond);

} // namespace

int main(int argc, char** argv)
{
    BlockDecoder decoder;
    int largest = 0;
    for (const LongBlock& block : longBlocks())
        if (recordsRead(decoder, block.payload, true) == size_t(block.records))
            largest = block.records;
    std::printf("largest block read whole: %d records\n", largest);
    const std::string capture = pcap_test::testdata("cat_034_048.pcap");
    if (!qor::testdata::exists(capture))
        std::printf("%s (a hand-made record is walked)\n", qor::testdata::skipMessage(capture).c_str());
    std::printf("CAT048 records walked: %zu distinct\n", cat048Records().size());
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv))
        return 1;
    benchmark::RunSpecifiedBenchmarks();
    return 0;
}
