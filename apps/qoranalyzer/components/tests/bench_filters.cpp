// Filter speed over stored records: the keyword filter and a one-line Lua
// filter, each record decoded from its stored octets first, as a filter
// pass does. Prints records per second (items_per_second). The record count
// is 1,000,000, or QOR_BENCH_RECORDS when set (CTest runs it small).
#include "keywordfilter.h"
#include "luafilter.h"
#include "componentfixtures.h"

#include <benchmark/benchmark.h>

#include <vector>

namespace {

// A mix of records as a radar recording holds them.
std::vector<DataRecordRef> storedRecords(size_t count)
{
    const QByteArray blocks[] = {fixture::d48(), fixture::d48b(), fixture::d02(), fixture::d62()};
    std::vector<DataRecordRef> records;
    records.reserve(count);
    for (size_t i = 0; i < count; ++i)
        records.push_back(fixture::storedRecord(blocks[i % 4], QDateTime::currentDateTimeUtc()));
    return records;
}

void BM_KeywordFilter(benchmark::State& state)
{
    const std::vector<DataRecordRef> records = storedRecords(size_t(state.range(0)));
    KeywordFilter filter;
    filter.parse(QStringLiteral("callsign=SAI1401"));
    size_t passed = 0;
    for (auto _ : state) {
        for (const DataRecordRef& r : records)
            passed += filter.matches(r.decode());
    }
    benchmark::DoNotOptimize(passed);
    state.SetItemsProcessed(int64_t(state.iterations()) * state.range(0));
}

void BM_LuaFilter(benchmark::State& state)
{
    const std::vector<DataRecordRef> records = storedRecords(size_t(state.range(0)));
    LuaFilter lua;
    lua.newState();
    lua.loadScript(QStringLiteral("return record.tracknum == 798"));
    size_t passed = 0;
    for (auto _ : state) {
        for (const DataRecordRef& r : records)
            passed += lua.match(FilterRecord::fromRecord(r.decode()));
    }
    benchmark::DoNotOptimize(passed);
    state.SetItemsProcessed(int64_t(state.iterations()) * state.range(0));
}

}  // namespace

int main(int argc, char** argv)
{
    const int64_t records = qEnvironmentVariableIsSet("QOR_BENCH_RECORDS") ? qEnvironmentVariableIntValue("QOR_BENCH_RECORDS")
                                                                           : 1000000;
    benchmark::RegisterBenchmark("KeywordFilter", BM_KeywordFilter)->Arg(records)->Unit(benchmark::kMillisecond);
    benchmark::RegisterBenchmark("LuaFilter", BM_LuaFilter)->Arg(records)->Unit(benchmark::kMillisecond);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    return 0;
}
