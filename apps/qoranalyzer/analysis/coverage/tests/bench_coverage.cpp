// Speed of the coverage analysis: adding plots, redrawing a full layer, a
// run over a large recording, and saving and opening a large analysis.
// Prints its figures; run it from a Release build (offscreen).
#include "coveragedialogs.h"
#include "coveragetesting.h"
#include "radarcoveragefile.h"

#include <benchmark/benchmark.h>

#include <QLineEdit>

#include <vector>

using namespace coveragetesting;

namespace {

// 1,000,000 plots over 4096 ACP and 250 NM.
std::vector<std::pair<double, double>> spreadPlots()
{
    std::vector<std::pair<double, double>> plots;
    plots.reserve(1000000);
    for (int i = 0; i < 1000000; ++i)
        plots.emplace_back((i % 4096) * kDegreesPerAcp + 0.01, (i / 4096) % 250 + 0.5);
    return plots;
}

void BM_AddPlot(benchmark::State& state)
{
    const auto plots = spreadPlots();
    CoverageLayer layer;
    layer.coverage = 300;
    // Three passes first, so the timed plots fall into confirmed cells.
    for (int pass = 0; pass < 3; ++pass)
        for (const auto& p : plots)
            layer.addPlot(p.first, p.second);
    for (auto _ : state)
        for (const auto& p : plots)
            layer.addPlot(p.first, p.second);
    state.SetItemsProcessed(state.iterations() * qint64(plots.size()));
}
BENCHMARK(BM_AddPlot)->Unit(benchmark::kMillisecond);

// Shown at 1024 x 768, with three plots at every ACP of a turn.
void showFullTurn(RadarCoverageWindow& w)
{
    w.resize(1024, 768);
    w.show();
    for (quint32 acp = 0; acp < 4096; ++acp)
        for (int hit = 0; hit < 3; ++hit)
            w.addPlot(acp * kDegreesPerAcp, 100.0 + acp % 150, 210);
}

void BM_UpdateChart(benchmark::State& state)
{
    RadarCoverageWindow w;
    showFullTurn(w);
    // The hand-over of the points; the repaint follows in the event loop.
    for (auto _ : state)
        w.updateChart();
}
BENCHMARK(BM_UpdateChart)->Unit(benchmark::kMillisecond);

void BM_UpdateChartAndPaint(benchmark::State& state)
{
    RadarCoverageWindow w;
    showFullTurn(w);
    for (auto _ : state) {
        w.updateChart();
        QCoreApplication::processEvents();
    }
}
BENCHMARK(BM_UpdateChartAndPaint)->Unit(benchmark::kMillisecond);

// 100,000 datagrams of 20 CAT048 plots each, live update on.
void BM_Run(benchmark::State& state)
{
    QTemporaryDir feed;
    {
        QFile file(feed.filePath("big.rex"));
        file.open(QIODevice::WriteOnly);
        file.write("<?xml version=\"1.0\"?><recording><datagrams>\n");
        for (int d = 0; d < 100000; ++d) {
            QByteArray block = QByteArray::fromHex("3000") ;
            block.append(char(0));
            for (int r = 0; r < 20; ++r)
                block += plot048(2, quint16(0x1000 + (d * 20 + r) % 0xE000), quint16((d * 7 + r * 331) & 0xFFFF), 0x0578).mid(3);
            block[1] = char(block.size() >> 8);
            block[2] = char(block.size() & 0xFF);
            file.write("<datagram><interval>0</interval><timestamp>2024-01-01 10:00:00.000</timestamp><size>"
                       + QByteArray::number(block.size()) + "</size><data>" + block.toHex() + "</data></datagram>\n");
        }
        file.write("</datagrams></recording>\n");
    }
    for (auto _ : state) {
        RadarCoverageWindow w;
        configure(w, [&](RadarCoverageConfigWindow& d) { child<QLineEdit>(d, "edtFeedDir")->setText(feed.path()); });
        QElapsedTimer clock;
        clock.start();
        trigger(w, "actProcess");
        state.SetIterationTime(clock.elapsed() / 1000.0);
        state.counters["plots"] = double(w.analysis().counters.plotQualified);
        state.counters["plots/s"] = benchmark::Counter(double(w.analysis().counters.plotQualified), benchmark::Counter::kIsRate);
    }
}
BENCHMARK(BM_Run)->Unit(benchmark::kMillisecond)->Iterations(1)->UseManualTime();

// 1,000,000 cells in 10 layers: saved into a new file, then opened.
void BM_SaveThenOpen(benchmark::State& state)
{
    QTemporaryDir dir;
    RadarCoverageAnalysis a;
    for (int layer = 0; layer < 10; ++layer)
        for (quint32 acp = 0; acp < 4096; ++acp)
            for (quint32 distance = 0; distance < 25; ++distance)
                a.addCell(acp, 10 + distance * 10 + layer, layer * 10, 3);
    a.dataChanged = true;
    for (auto _ : state) {
        const QString file = dir.filePath("big.sqlite");
        QElapsedTimer clock;
        clock.start();
        RadarCoverageFile::saveAs(a, file);
        const qint64 saved = clock.restart();
        RadarCoverageAnalysis loaded;
        loaded.loadDefaultConfig(QDir(dir.path()));
        RadarCoverageFile::load(loaded, file);
        const qint64 opened = clock.elapsed();
        state.SetIterationTime((saved + opened) / 1000.0);
        state.counters["save_s"] = saved / 1000.0;
        state.counters["open_s"] = opened / 1000.0;
        int cells = 0;
        for (const CoverageLayer& l : loaded.layers)
            cells += l.cells.size();
        state.counters["cells"] = cells;
    }
}
BENCHMARK(BM_SaveThenOpen)->Unit(benchmark::kMillisecond)->Iterations(1)->UseManualTime();

}  // namespace

int main(int argc, char** argv)
{
    usePrivateHome();
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    return 0;
}
