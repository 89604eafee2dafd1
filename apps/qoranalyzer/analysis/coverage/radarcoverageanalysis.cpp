/*
 * Turns the packets of a recording into counters and a layered coverage surface. processPacket()
 * walks the blocks of a packet, processDataBlock() counts each pass, and processRecord() filters
 * the CAT001 and CAT048 records. What passes goes through addPlot() to the layer of its flight
 * level, which layerFor() creates on first use. Cells read from an analysis file enter through
 * addCell() and share the same layers. The settings in `config` steer the filters and the
 * layering, so they should stay fixed while data is gathered.
 */
#include "radarcoverageanalysis.h"

#include <blockwalk.h>
#include <datapacket.h>

#include <QCoreApplication>

#include <cmath>
#include <limits>

namespace {

QString tr(const char* text)
{
    return QCoreApplication::translate("RadarCoverageWindow", text);
}

// Block and record counter of each category; the last entry takes the rest.
struct CategoryCounters
{
    quint32 category;
    quint64 RadarCoverageCounters::*blocks;
    quint64 RadarCoverageCounters::*records;
};
using C = RadarCoverageCounters;
// The search in countDataBlock() stops at category 0, so that row must stay last; one placed after
// it would never be reached.
constexpr CategoryCounters kCategories[] = {
    {1, &C::blockCat001, &C::recordCat001},
    {2, &C::blockCat002, &C::recordCat002},
    {8, &C::blockCat008, &C::recordCat008},
    {34, &C::blockCat034, &C::recordCat034},
    {48, &C::blockCat048, &C::recordCat048},
    {0, &C::blockCatNil, &C::recordCatNil},
};

}  // namespace

void RadarCoverageAnalysis::log(const QString& message) const
{
    if (logSink)
        logSink(message);
}

void RadarCoverageAnalysis::loadDefaultConfig(const QDir& feedDirectory)
{
    configChanged = false;
    config = RadarCoverageConfig();
    config.feedDirectory = feedDirectory;
    processedFiles.clear();
}

void RadarCoverageAnalysis::clear()
{
    // The settings and processedFiles are left as they are; loadDefaultConfig() resets those.
    layers.clear();
    dataChanged = false;
    counters = RadarCoverageCounters();
}

int RadarCoverageAnalysis::layerOfLevel(int level) const
{
    // Also keeps the division below from a zero layerLevel. With a layerLevel of 50, level 124
    // gives 2.98, floored to 2, so layer 100; level 125 gives exactly 3, so layer 150.
    if (config.layerLevel < 1 || level < config.minLevel || level > config.maxLevel)
        return -1;
    // In 64 bits: rounding up near the top of int gives a layer no int holds.
    const qint64 layer = config.layerLevel * qint64(std::floor(double(level) / config.layerLevel + 0.5));
    return layer <= std::numeric_limits<int>::max() ? int(layer) : -1;
}

CoverageLayer* RadarCoverageAnalysis::layerFor(int level)
{
    const int layer = layerOfLevel(level);
    if (layer == -1)
        return nullptr;
    auto it = layers.find(layer);
    if (it == layers.end()) {
        log(tr("Create coverage surface: layer = %1, coverage = %2").arg(layer).arg(config.maxCoverage));
        CoverageLayer created;
        created.coverage = config.maxCoverage;
        it = layers.insert(layer, created);
    }
    // Points into `layers`, so it must not be kept across clear().
    return &*it;
}

void RadarCoverageAnalysis::addPlot(double azimuth, double range, int level)
{
    // Written so that NaN fails every test.
    if (!(azimuth >= 0.0 && azimuth < 360.0) || !(range >= 0.0 && range <= config.maxCoverage))
        return;
    if (CoverageLayer* layer = layerFor(level))
        layer->addPlot(azimuth, range);
}

void RadarCoverageAnalysis::addCell(quint32 acp, double distance, int level, quint32 hits)
{
    // An ACP of 4096 would get the same cell key as ACP 0 one NM farther out.
    if (acp >= kAcpPerTurn || !(distance >= 0.0 && distance <= config.maxCoverage))
        return;
    if (CoverageLayer* layer = layerFor(level))
        layer->addCellHits(acp, distance, hits);
}

bool RadarCoverageAnalysis::processPacket(const DataPacket& packet, bool message)
{
    // Readers yield empty packets at their end and between the recordings of
    // an index: they are no datagrams and count nowhere.
    if (packet.data.isEmpty() && !message)
        return false;
    ++counters.packetTotal;
    if (packet.data.isEmpty()) {
        ++counters.packetBad;
        return false;
    }
    // The record callback is empty because processDataBlock() goes through the records of a pass
    // itself.
    const int blocks = walkPacket(
        blockDecoder, packet, config.frameType, true, QOR_UAP_STANDARD,
        [this](const qor_datablock_t& pass, bool firstPass) { processDataBlock(pass, firstPass); },
        [](const qor_datarecord_t&, const QByteArray&) {});
    if (blocks == 0)
        ++counters.packetBad;
    return true;
}

void RadarCoverageAnalysis::countDataBlock(const qor_datablock_t& pass, bool firstPass)
{
    const CategoryCounters* entry = std::begin(kCategories);
    while (entry->category != 0 && entry->category != pass.category)
        ++entry;
    // A block may come in several passes: with 100 and then 30 records it adds 1 block and 130
    // records.
    counters.*(entry->blocks) += firstPass ? 1 : 0;
    counters.*(entry->records) += pass.record_count;
}

void RadarCoverageAnalysis::processDataBlock(const qor_datablock_t& pass, bool firstPass)
{
    // Set for blocks without plots too, since they change the counters.
    dataChanged = true;
    countDataBlock(pass, firstPass);
    if (pass.category != 48 && pass.category != 1)
        return;
    for (size_t i = 0; i < pass.record_count; ++i)
        processRecord(pass.records[i]);
}

void RadarCoverageAnalysis::processRecord(const qor_datarecord_t& record)
{
    // Each record then ends in exactly one of four counters: filtered by SAC/SIC, level or range,
    // or qualified.
    ++counters.plotTotal;
    if (config.verifySacSic) {
        const qor_sacsic_t id = qor_datarecord_get_sacsic(record);
        if (!id.valid || id.sac != config.sac || id.sic != config.sic) {
            ++counters.plotFilteredSacSic;
            return;
        }
    }
    const qor_flightlevel_t altitude = qor_datarecord_get_flightlevel(record);
    // Compared before rounding: with a minLevel of 50, an altitude of 4980 is filtered out
    // although it would round to level 50.
    if (!altitude.valid || altitude.altitude < config.minLevel * 100.0
        || altitude.altitude > config.maxLevel * 100.0) {
        ++counters.plotFilteredLevel;
        return;
    }
    const int level = int(std::round(altitude.altitude / 100.0));
    const qor_polarcoord_t position = qor_datarecord_get_polarcoord(record);
    if (!position.valid || position.rho > config.maxCoverage) {
        ++counters.plotFilteredRange;
        return;
    }
    ++counters.plotQualified;
    addPlot(position.theta, position.rho, level);
}

QString paddedLevel(int level)
{
    return QStringLiteral("%1").arg(level, 3, 10, QLatin1Char('0'));
}

QString analyzeTimeText(qint64 seconds)
{
    // For example, 3725 seconds give 1 hour, 2 minutes and 5 seconds: "01:02:05".
    const auto two = [](qint64 v) { return QStringLiteral("%1").arg(v, 2, 10, QLatin1Char('0')); };
    return two(seconds / 3600) + QLatin1Char(':') + two((seconds % 3600) / 60) + QLatin1Char(':')
           + two(seconds % 60);
}

quint64 plotRate(quint64 plots, qint64 seconds)
{
    // Whole plots, rounded down: 7 plots in 2 seconds give 3. The test also keeps a negative
    // duration from becoming a huge unsigned divisor.
    return seconds > 0 ? plots / quint64(seconds) : 0;
}
