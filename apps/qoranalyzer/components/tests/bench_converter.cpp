// Converter speed: a .rex recording of 1,000,000 packets (or
// QOR_BENCH_PACKETS when set; CTest runs it small) to raw ASTERIX. Prints
// packets per second (items_per_second).
#include "recordingconverter.h"
#include "componentfixtures.h"

#include <rexfile.h>

#include <QTemporaryDir>

#include <benchmark/benchmark.h>

namespace {

// Writes the input recording once, outside the timed loop, so that only the conversion is
// measured.
void BM_ConvertRexToRaw(benchmark::State& state)
{
    const int count = int(state.range(0));
    QTemporaryDir dir;
    const QString input = dir.filePath("input.rex");
    {
        Qor::RexFileWriter writer;
        writer.setFilePath(input);
        writer.open();
        DataPacket packet(fixture::d48());
        packet.time = QDateTime(QDate(2017, 6, 23), QTime(12, 0), Qt::UTC);
        for (int i = 0; i < count; ++i) {
            writer.write(packet);
            // At 4 ms a step, 1,000,000 packets span 4,000 seconds of recording.
            packet.time = packet.time.addMSecs(4);
        }
        writer.close();
    }
    RecordingConverter converter([](const QString&) {}, [] {});
    for (auto _ : state) {
        converter.convert({input, Qor::RecFile::Rex, FrameNone, dir.filePath("output.ast"), Qor::RecFile::Vast});
        // The result of convert is not looked at; this count stands in for it. A job refused at
        // the start leaves 0 packets and is reported instead of passing for a very fast run.
        if (converter.packetCount() != quint64(count))
            state.SkipWithError("not every packet converted");
    }
    state.SetItemsProcessed(int64_t(state.iterations()) * count);
}

}  // namespace

int main(int argc, char** argv)
{
    // A variable that is set but not a number reads as 0 packets.
    const int64_t packets = qEnvironmentVariableIsSet("QOR_BENCH_PACKETS") ? qEnvironmentVariableIntValue("QOR_BENCH_PACKETS")
                                                                           : 1000000;
    // Registration must come before the run call. One fixed iteration keeps the library from
    // repeating a long conversion.
    benchmark::RegisterBenchmark("ConvertRexToRaw", BM_ConvertRexToRaw)
        ->Arg(packets)
        ->Unit(benchmark::kMillisecond)
        ->Iterations(1);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    return 0;
}
