#ifndef QORANALYZER_RADARCOVERAGEANALYSIS_H
#define QORANALYZER_RADARCOVERAGEANALYSIS_H

#include "coveragelayer.h"
#include "radarcoverageconfig.h"
#include "radarcoveragecounters.h"

#include <blockdecoder.h>
#include <qorcodec.h>

#include <QMap>
#include <QString>
#include <QStringList>

#include <functional>

class DataPacket;

// One radar coverage analysis without its window: settings, counters, the
// coverage surface, the recordings already processed and the change flags,
// with the per-packet work of a run. Log lines go to the sink.
class RadarCoverageAnalysis
{
public:
    using LogSink = std::function<void(const QString&)>;

    void setLogSink(LogSink sink) { logSink = std::move(sink); }
    void log(const QString& message) const;

    // Default settings with the given feed directory; clears configChanged
    // and empties processedFiles.
    void loadDefaultConfig(const QDir& feedDirectory);
    // Empties the surface, zeroes the counters, clears dataChanged.
    void clear();

    // The layer flight level of `level`: the multiple of layerLevel nearest
    // to it, halves upward; -1 outside [minLevel, maxLevel] or when
    // layerLevel is below 1.
    int layerOfLevel(int level) const;
    // One qualified plot (degrees, NM, FL); dropped outside the settings'
    // window, and when the azimuth is not in [0, 360) or the range negative.
    void addPlot(double azimuth, double range, int level);
    // One cell read back from an analysis file; dropped like a plot.
    void addCell(quint32 acp, double distance, int level, quint32 hits);

    // One packet of a run: counted, and its blocks walked as the track table
    // walks them (walkPacket()) and processed; bad when no complete block
    // could be read. `message` tells whether the packet is a recorded
    // message (the reader's readMessage()): one without data is counted as
    // bad, an empty read that holds none counts nowhere. True when the
    // packet had data to walk.
    bool processPacket(const DataPacket& packet, bool message);
    // Counts one pass of a complete block (the block on its first pass,
    // see BlockDecoder) and feeds its CAT001 and CAT048 records to the
    // surface through the filters.
    void processDataBlock(const qor_datablock_t& pass, bool firstPass);
    void countDataBlock(const qor_datablock_t& pass, bool firstPass);

    RadarCoverageConfig config;
    RadarCoverageCounters counters;
    QMap<int, CoverageLayer> layers;  // by layer flight level
    QStringList processedFiles;       // bare names
    bool configChanged = false;       // settings not yet in the analysis file
    bool dataChanged = false;         // data not yet in the analysis file

private:
    void processRecord(const qor_datarecord_t& record);
    CoverageLayer* layerFor(int level);

    LogSink logSink;
    BlockDecoder blockDecoder;  // one block structure for every packet of a run
};

// A flight level in at least three digits, as the "FL%1" texts show it: 005, 350.
QString paddedLevel(int level);
// "hh:mm:ss" of whole seconds, the hours not reduced.
QString analyzeTimeText(qint64 seconds);
// Plots per second, 0 for a run under a second.
quint64 plotRate(quint64 plots, qint64 seconds);

#endif
