// The coverage surface, the layer of a level, the per-packet work of a run
// and the summary texts, without any window. Expected values are worked out
// from the ACP (360/4096 degrees), the whole-NM cells and the 3-hit rule.
#include "radarcoverageanalysis.h"

#include <datapacket.h>

#include <gtest/gtest.h>

#include <QStringList>

#include <cmath>

namespace {

// Checks the coverage arithmetic at three depths: a CoverageLayer alone, an analysis given plots
// or stored cells, and an analysis fed encoded datagrams. A datagram is split into blocks and
// records, its plots are filtered and counted, and a plot that passes adds a hit to a cell in the
// layer of its level. The third hit confirms the cell and gives its azimuth a vector. Limits are
// read from config as plots arrive, while a layer keeps the coverage it was created with.
constexpr double kAcp1000 = 1000 * 360.0 / 4096;  // 87.890625 degrees

// Keeps the log lines, for tests that check when a layer is created. The sink holds this, so use
// the object where it was built and don't copy it.
struct Analysis : RadarCoverageAnalysis
{
    Analysis()
    {
        setLogSink([this](const QString& line) { lines << line; });
    }
    QStringList lines;
};

// Azimuth and range are cut, not rounded: 359.99 / 0.087890625 is 4095.9 and gives 4095. Rounded
// up to 4096 it would spill into the distance bits of the key, which start at bit 12.
TEST(CoverageLayer, AzimuthToAcp)
{
    const struct { double azimuth; quint32 acp; } cases[] = {
        {0.0, 0}, {0.087890625, 1}, {90.0, 1024}, {359.99, 4095}, {kAcp1000, 1000},
    };
    for (const auto& c : cases) {
        CoverageLayer layer;
        layer.coverage = 300;
        layer.addPlot(c.azimuth, 100.5);
        ASSERT_EQ(layer.cells.size(), 1) << c.azimuth;
        EXPECT_EQ(layer.cells.begin()->acp, c.acp) << c.azimuth;
        EXPECT_EQ(layer.cells.begin()->distance, 100u);
        EXPECT_EQ(layer.cells.begin().key(), (100u << 12) + c.acp);
    }
}

TEST(CoverageLayer, ThirdPlotConfirmsAndWidensWithExactRanges)
{
    CoverageLayer layer;
    layer.coverage = 300;
    layer.addPlot(kAcp1000, 120.9);
    layer.addPlot(kAcp1000, 120.1);
    ASSERT_EQ(layer.cells.size(), 1);
    EXPECT_EQ(layer.cells.value(CoverageLayer::cellKey(1000, 120)).hits, 2u);
    EXPECT_TRUE(layer.vectors.isEmpty());

    layer.addPlot(kAcp1000, 120.4);
    ASSERT_EQ(layer.vectors.size(), 1);
    EXPECT_TRUE(layer.vectors[1000].valid);
    EXPECT_DOUBLE_EQ(layer.vectors[1000].minRange, 120.4);
    EXPECT_DOUBLE_EQ(layer.vectors[1000].maxRange, 120.4);

    layer.addPlot(kAcp1000, 120.95);
    EXPECT_DOUBLE_EQ(layer.vectors[1000].minRange, 120.4);
    EXPECT_DOUBLE_EQ(layer.vectors[1000].maxRange, 120.95);

    // A new cell at 80 NM: one hit, the vector stays.
    layer.addPlot(kAcp1000, 80.3);
    EXPECT_EQ(layer.cells.value(CoverageLayer::cellKey(1000, 80)).hits, 1u);
    EXPECT_DOUBLE_EQ(layer.vectors[1000].minRange, 120.4);
}

// The result is 0 when nothing was counted, 1 for a cell short of three hits and 2 for a confirmed
// one. A distance beyond the coverage creates no cell; zero hits within it do.
TEST(CoverageLayer, HitCellResults)
{
    CoverageLayer layer;
    layer.coverage = 300;
    EXPECT_EQ(layer.hitCell(5, 301, 1), 0);
    EXPECT_TRUE(layer.cells.isEmpty());
    const struct { quint32 hits; int result; quint32 total; } steps[] = {{0, 0, 0}, {2, 1, 2}, {1, 2, 3}};
    for (const auto& s : steps) {
        EXPECT_EQ(layer.hitCell(5, 10, s.hits), s.result) << s.hits;
        ASSERT_TRUE(layer.cells.contains(CoverageLayer::cellKey(5, 10)));
        EXPECT_EQ(layer.cells.value(CoverageLayer::cellKey(5, 10)).hits, s.total);
    }
}

// Cell and vector have separate limits: 200.5 NM falls in cell 200, which a coverage of 200
// admits, but the exact range is beyond it.
TEST(CoverageLayer, ConfirmedCellBeyondCoverageGivesNoVector)
{
    CoverageLayer layer;
    layer.coverage = 200;
    for (int i = 0; i < 3; ++i)
        layer.addPlot(0.0, 200.5);
    EXPECT_EQ(layer.cells.value(CoverageLayer::cellKey(0, 200)).hits, 3u);
    EXPECT_TRUE(layer.vectors.isEmpty());
}

// A level goes to the nearest layer, halves upward: with a height of 50, level 124 gives 100 and
// 125 gives 150. The result is -1 for a level outside the window, a height of zero or less, or a
// layer too large for an int.
TEST(RadarCoverageAnalysis, LayerOfLevel)
{
    const struct { int min, max, layer, level, expected; } cases[] = {
        {0, 420, 10, 0, 0},     {0, 420, 10, 4, 0},     {0, 420, 10, 5, 10},   {0, 420, 10, 14, 10},
        {0, 420, 10, 15, 20},   {0, 420, 10, 25, 30},   {0, 420, 10, 415, 420}, {0, 420, 10, 420, 420},
        {0, 420, 10, 421, -1},  {0, 420, 10, -1, -1},   {100, 200, 50, 124, 100}, {100, 200, 50, 125, 150},
        {100, 200, 50, 175, 200}, {100, 200, 50, 99, -1}, {0, 420, 0, 100, -1},  {0, 420, -5, 100, -1},
        // 2147483647 / 10 rounds up to 214748365: layer 2147483650 is no int.
        {0, 2147483647, 10, 2147483647, -1}, {0, 2147483647, 10, 2147483644, 2147483640},
    };
    for (const auto& c : cases) {
        RadarCoverageAnalysis a;
        a.config.minLevel = c.min;
        a.config.maxLevel = c.max;
        a.config.layerLevel = c.layer;
        EXPECT_EQ(a.layerOfLevel(c.level), c.expected) << c.layer << " " << c.level;
        // A plot lands in that layer, or in none.
        a.addPlot(10.0, 100.0, c.level);
        EXPECT_EQ(a.layers.keys(), c.expected == -1 ? QList<int>() : QList<int>{c.expected}) << c.layer << " " << c.level;
    }
}

// Azimuth runs from 0 up to but not including 360; the range and level limits are inclusive. NaN
// needs its own cases because every ordered comparison with it is false. A dropped plot must
// neither create a layer nor log a line.
TEST(RadarCoverageAnalysis, PlotsOutsideTheWindowAreDropped)
{
    Analysis a;  // coverage 300, FL 0 to 420
    const struct { double azimuth, range; int level; } dropped[] = {
        {360.0, 100.0, 350}, {-0.5, 100.0, 350}, {std::nan(""), 100.0, 350}, {10.0, 300.01, 350},
        {10.0, -1.0, 350},   {10.0, std::nan(""), 350}, {10.0, 100.0, 421}, {10.0, 100.0, -1},
    };
    for (const auto& d : dropped)
        a.addPlot(d.azimuth, d.range, d.level);
    EXPECT_TRUE(a.layers.isEmpty());
    EXPECT_TRUE(a.lines.isEmpty());

    a.addPlot(10.0, 300.0, 420);
    ASSERT_TRUE(a.layers.contains(420));
    EXPECT_TRUE(a.layers[420].cells.contains(CoverageLayer::cellKey(113, 300)));  // 10 deg = ACP 113.7
    a.addPlot(10.0, 299.0, 418);
    EXPECT_EQ(a.lines, QStringList{"Create coverage surface: layer = 420, coverage = 300"});
}

// A layer copies maxCoverage when its first plot creates it. Layer 350 therefore still refuses 220
// NM after the change to 250, while layer 100, created later, accepts it.
TEST(RadarCoverageAnalysis, LayerKeepsItsCoverage)
{
    Analysis a;
    a.config.maxCoverage = 200;
    a.addPlot(0.0, 150.0, 350);
    a.config.maxCoverage = 250;
    a.addPlot(0.0, 220.0, 350);
    a.addPlot(0.0, 220.0, 100);
    EXPECT_EQ(a.layers[350].coverage, 200u);
    EXPECT_FALSE(a.layers[350].cells.contains(CoverageLayer::cellKey(0, 220)));
    EXPECT_EQ(a.layers[100].coverage, 250u);
    EXPECT_TRUE(a.layers[100].cells.contains(CoverageLayer::cellKey(0, 220)));
    EXPECT_EQ(a.lines.last(), "Create coverage surface: layer = 100, coverage = 250");
}

// A stored cell has only whole NM and a hit count. Five hits confirm it in one call, with 57.0 as
// both ends of the vector; two do not.
TEST(RadarCoverageAnalysis, StoredCells)
{
    Analysis a;
    a.addCell(12, 57, 350, 5);
    ASSERT_EQ(a.layers[350].cells.value(CoverageLayer::cellKey(12, 57)).hits, 5u);
    ASSERT_TRUE(a.layers[350].vectors.contains(12));
    EXPECT_DOUBLE_EQ(a.layers[350].vectors[12].minRange, 57.0);
    EXPECT_DOUBLE_EQ(a.layers[350].vectors[12].maxRange, 57.0);

    a.addCell(13, 57, 350, 2);
    EXPECT_EQ(a.layers[350].cells.value(CoverageLayer::cellKey(13, 57)).hits, 2u);
    EXPECT_FALSE(a.layers[350].vectors.contains(13));

    // One refusal for each limit: the last ACP is 4095, the top layer 420 and the layer's coverage
    // 300.
    a.addCell(4096, 57, 350, 5);
    a.addCell(12, 57, 430, 5);
    a.addCell(12, 301, 350, 5);
    EXPECT_EQ(a.layers.size(), 1);
    EXPECT_EQ(a.layers[350].cells.size(), 2);
}

// CAT048 block of one plot: I048/010, I048/040, I048/090 (FSPEC 94).
QByteArray plot048(quint8 sic, quint16 rho, quint16 theta, quint16 level)
{
    // The LEN of 12 (000c) covers these five octets and the seven appended below, so it must
    // change with them. Rho is in 1/256 NM: 0x7840 is 30784 / 256 = 120.25 NM.
    QByteArray b = QByteArray::fromHex("30000c9401");
    b.append(char(sic));
    b.append(char(rho >> 8)).append(char(rho & 0xFF));
    b.append(char(theta >> 8)).append(char(theta & 0xFF));
    b.append(char(level >> 8)).append(char(level & 0xFF));
    return b;
}

void feed(RadarCoverageAnalysis& a, const QByteArray& data)
{
    a.processPacket(DataPacket(data), true);
}

// Each plot ends in one counter: 1 + 2 + 1 + 1 = 5. A record without a level counts as filtered by
// level. Range is tested before it is cut to whole NM, so 51201 / 256 = 200.0039 is dropped
// although its cell would be 200.
TEST(RadarCoverageAnalysis, Filters)
{
    Analysis a;
    a.config.verifySacSic = true;
    a.config.sac = 1;
    a.config.sic = 2;
    a.config.maxCoverage = 200;
    feed(a, plot048(3, 0x7840, 0x4000, 0x0578));          // SIC 3
    feed(a, plot048(2, 0x7840, 0x4000, 0x0691));          // 42025 ft
    feed(a, QByteArray::fromHex("30000a90010278404000"));   // FSPEC 90: no I048/090
    feed(a, plot048(2, 0xC801, 0x4000, 0x0578));          // 200.0039 NM
    feed(a, plot048(2, 0xC800, 0x0000, 0x0578));          // 200.0 NM, north
    const RadarCoverageCounters& n = a.counters;
    EXPECT_EQ(n.plotFilteredSacSic, 1u);
    EXPECT_EQ(n.plotFilteredLevel, 2u);
    EXPECT_EQ(n.plotFilteredRange, 1u);
    EXPECT_EQ(n.plotQualified, 1u);
    EXPECT_EQ(n.plotTotal, 5u);
    EXPECT_EQ(a.layers[350].cells.value(CoverageLayer::cellKey(0, 200)).hits, 1u);

    a.config.verifySacSic = false;
    feed(a, plot048(3, 0x7840, 0x4000, 0x0578));
    EXPECT_EQ(n.plotQualified, 2u);
    EXPECT_EQ(n.plotTotal, n.plotQualified + n.plotFilteredSacSic + n.plotFilteredLevel + n.plotFilteredRange);
}

// The window is tested before rounding: 398 is FL99.5, which would round to 100, yet it is
// dropped. A level that passes is rounded twice: FL354.5 becomes 355 and then layer 360, where a
// single rounding would give 350.
TEST(RadarCoverageAnalysis, LevelWindowAndRounding)
{
    // 1/4 FL = 25 ft per unit.
    const struct { quint16 raw; int min, max; bool passes; int layer; } cases[] = {
        {400, 100, 200, true, 100},   // 10000 ft
        {800, 100, 200, true, 200},   // 20000 ft
        {398, 100, 200, false, 0},    // 9950 ft
        {802, 100, 200, false, 0},    // 20050 ft
        {401, 100, 200, true, 100},   // 10025 ft = FL100.25
        {402, 100, 200, true, 100},   // 10050 ft = FL100.5, rounds to 101
        {0x058A, 0, 420, true, 360},  // 35450 ft = FL354.5, rounds to 355
    };
    for (const auto& c : cases) {
        Analysis a;
        a.config.minLevel = c.min;
        a.config.maxLevel = c.max;
        feed(a, plot048(2, 0x7840, 0x4000, c.raw));
        EXPECT_EQ(a.counters.plotQualified, c.passes ? 1u : 0u) << c.raw;
        EXPECT_EQ(a.counters.plotFilteredLevel, c.passes ? 0u : 1u) << c.raw;
        if (c.passes) {
            EXPECT_TRUE(a.layers.contains(c.layer)) << c.raw;
        }
    }
}

// A datagram is bad when no block can be read from it, so stray octets after a good block don't
// make it bad. Without the HDLC setting, 03 00 30 reads as a header with LEN 48 for 14 octets. A
// marker alone also sets dataChanged.
TEST(RadarCoverageAnalysis, Payloads)
{
    const QByteArray plot = plot048(2, 0x7840, 0x4000, 0x0578);
    const QByteArray marker = QByteArray::fromHex("22000ae0010201465000");
    // A datagram recorded empty is bad; a reader's empty read that holds no
    // message counts nowhere.
    const struct { const char* what; QByteArray data; FrameType frame; quint64 total, bad, blocks048, blocks034, plots; bool message = true; } cases[] = {
        {"block then short LEN", plot + QByteArray::fromHex("3000ff"), FrameNone, 1, 0, 1, 0, 1},
        {"LEN past the end", QByteArray::fromHex("3000ff94"), FrameNone, 1, 1, 0, 0, 0},
        {"north marker", marker, FrameNone, 1, 0, 0, 1, 0},
        {"plot then marker", plot + marker, FrameNone, 1, 0, 1, 1, 1},
        {"HDLC framed", QByteArray::fromHex("0300") + plot, FrameHdlc, 1, 0, 1, 0, 1},
        {"HDLC octets unframed", QByteArray::fromHex("0300") + plot, FrameNone, 1, 1, 0, 0, 0},
        {"empty datagram", QByteArray(), FrameNone, 1, 1, 0, 0, 0},
        {"no message", QByteArray(), FrameNone, 0, 0, 0, 0, 0, false},
    };
    for (const auto& c : cases) {
        RadarCoverageAnalysis a;
        a.config.frameType = c.frame;
        a.processPacket(DataPacket(c.data), c.message);
        EXPECT_EQ(a.counters.packetTotal, c.total) << c.what;
        EXPECT_EQ(a.counters.packetBad, c.bad) << c.what;
        EXPECT_EQ(a.counters.blockCat048, c.blocks048) << c.what;
        EXPECT_EQ(a.counters.recordCat048, c.blocks048) << c.what;
        EXPECT_EQ(a.counters.blockCat034, c.blocks034) << c.what;
        EXPECT_EQ(a.counters.recordCat034, c.blocks034) << c.what;
        EXPECT_EQ(a.counters.plotTotal, c.plots) << c.what;
        EXPECT_EQ(a.counters.plotQualified, c.plots) << c.what;
        EXPECT_EQ(a.dataChanged, c.blocks048 + c.blocks034 > 0) << c.what;
    }
}

TEST(RadarCoverageAnalysis, Cat001LevelsInQuarterFlightLevels)
{
    // Standard CAT001 profile: FSPEC D1 80 = I001/010, I001/020, I001/040
    // (rho 1/128 NM: 0x3C00 = 120 NM, theta 0x4000 = 90 deg), I001/090
    // 0x0578 = 1400 quarter FL = FL350.
    RadarCoverageAnalysis a;
    feed(a, QByteArray::fromHex("01000ed180010220" "3c00" "4000" "0578"));
    EXPECT_EQ(a.counters.blockCat001, 1u);
    EXPECT_EQ(a.counters.plotQualified, 1u);
    EXPECT_TRUE(a.layers.contains(350));
}

// Hours run on past 99, the rate drops its fraction (1000 / 3 is 333), and zero seconds gives a
// rate of 0 instead of a division by zero.
TEST(SummaryTexts, TimeAndRate)
{
    const struct { qint64 seconds; const char* text; } cases[] = {
        {0, "00:00:00"}, {3725, "01:02:05"}, {59, "00:00:59"}, {360000, "100:00:00"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(analyzeTimeText(c.seconds), QString(c.text)) << c.seconds;
    EXPECT_EQ(plotRate(1000, 0), 0u);  // a 0.7 s run counts 0 whole seconds
    EXPECT_EQ(plotRate(1000, 3), 333u);
    EXPECT_EQ(paddedLevel(5), "005");
    EXPECT_EQ(paddedLevel(350), "350");
}

}  // namespace
