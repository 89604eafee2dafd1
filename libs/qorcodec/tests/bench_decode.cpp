// Block decoding speed: framing and locating every item of a realistic
// CAT048 block (Mode S target reports as a radar sends them, about 1.3 KB).
// The figures (records/s) are printed, never asserted: a slow or busy machine
// must not fail a correct build. What is checked, before any timing, is that
// both decoders frame the block completely; a wrong result fails the test.
#include "qorcodec.h"

#include <benchmark/benchmark.h>

#include <cstdio>
#include <vector>

namespace {

// One Mode S target report. FSPEC FF F7 02: FRNs 1-7 (010, 140, 020, 040,
// 070, 090, 130), 8-11 (220, 240, 250, 161), 13-14 (200, 170), 21 (230).
const uint8_t kRecord[] = {
    0xFF, 0xF7, 0x02,                         // FSPEC
    0x19, 0x03,                               // 010 SAC 25, SIC 3
    0x54, 0x60, 0x40,                         // 140 12:00:00.5
    0xA0,                                     // 020 Mode S all-call, no FX
    0x0A, 0x00, 0x40, 0x00,                   // 040 10 NM, 90 degrees
    0x0F, 0xC0,                               // 070 7700
    0x04, 0xD8,                               // 090 FL310
    0xE0, 0x10, 0x20, 0x30,                   // 130: SRL, SRR, SAM
    0x4C, 0xA1, 0xF3,                         // 220 address
    0x04, 0x20, 0xF1, 0xCB, 0x38, 0x20,       // 240 "ABC123  "
    0x01, 0xA0, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x60, // 250 one BDS 6,0
    0x00, 0x01,                               // 161 track 1
    0x08, 0x00, 0x40, 0x00,                   // 200 ground vector
    0x40,                                     // 170 one octet
    0x20, 0x00,                               // 230 communications
};

std::vector<uint8_t> make_block(size_t records)
{
    std::vector<uint8_t> block = {48, 0, 0};
    for (size_t i = 0; i < records; ++i)
        block.insert(block.end(), std::begin(kRecord), std::end(kRecord));
    block[1] = uint8_t(block.size() >> 8);
    block[2] = uint8_t(block.size());
    return block;
}

void BM_DecodeCat048Block(benchmark::State &state)
{
    const size_t records = size_t(state.range(0));
    const std::vector<uint8_t> block = make_block(records);
    for (auto _ : state) {
        const qor_datablock_t b = qor_datablock_decode(block.data(), block.size(), QOR_UAP_STANDARD);
        if (!b.complete || b.record_count != records)
            state.SkipWithError("block did not decode");
        benchmark::DoNotOptimize(b.records[records - 1].items[13].data);
    }
    state.counters["records/s"] =
        benchmark::Counter(double(records) * double(state.iterations()), benchmark::Counter::kIsRate);
}
BENCHMARK(BM_DecodeCat048Block)->Arg(28);

void BM_SmartDecodeCat048Block(benchmark::State &state)
{
    const size_t records = size_t(state.range(0));
    const std::vector<uint8_t> block = make_block(records);
    for (auto _ : state) {
        const qor_datablock_t b = qor_datablock_smart_decode(block.data(), block.size());
        benchmark::DoNotOptimize(b.records[records - 1].items[13].data);
    }
    state.counters["records/s"] =
        benchmark::Counter(double(records) * double(state.iterations()), benchmark::Counter::kIsRate);
}
BENCHMARK(BM_SmartDecodeCat048Block)->Arg(28);

// The block of `records` records frames completely, every record with its
// fourteen items, through both decoders.
bool decodes_correctly(size_t records)
{
    const std::vector<uint8_t> block = make_block(records);
    const qor_datablock_t plain = qor_datablock_decode(block.data(), block.size(), QOR_UAP_STANDARD);
    const qor_datablock_t smart = qor_datablock_smart_decode(block.data(), block.size());
    for (const qor_datablock_t *b : {&plain, &smart}) {
        if (!b->complete || b->length != block.size() || b->record_count != records)
            return false;
        for (size_t i = 0; i < b->record_count; ++i)
            if (b->records[i].item_count != 14 || b->records[i].length != sizeof kRecord)
                return false;
    }
    return true;
}

} // namespace

int main(int argc, char **argv)
{
    if (!decodes_correctly(28)) {
        std::fprintf(stderr, "bench_decode: the CAT048 block does not decode completely\n");
        return 1;
    }
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv))
        return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
