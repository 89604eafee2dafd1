#ifndef QORANALYZER_COVERAGELAYER_H
#define QORANALYZER_COVERAGELAYER_H

#include <QHash>
#include <QMap>
#include <QtGlobal>

// A full turn is 4096 azimuth change pulses (ACP), numbered 0 to 4095.
constexpr double kDegreesPerAcp = 360.0 / 4096;
constexpr quint32 kAcpPerTurn = 4096;

// The plots counted in one cell of a layer: one NM deep, one ACP wide.
struct CoverageCell
{
    quint32 hits = 0;
    quint32 acp = 0;
    quint32 distance = 0;  // floor of the range, NM
};

// Per ACP, the range interval of the plots that fell into confirmed cells.
struct CoverageVector
{
    quint32 acp = 0;
    bool valid = false;  // false until a first range is recorded
    double minRange = 0.0;
    double maxRange = 0.0;  // NM; what the chart draws
};

// One flight-level band of the coverage surface.
class CoverageLayer
{
public:
    // A cell with this many hits is confirmed and feeds its ACP's vector.
    static constexpr quint32 kConfirmedHits = 3;

    // The key of cell (distance, acp); unique since acp < 4096, for every
    // distance a loaded maximum coverage may allow.
    static quint64 cellKey(quint32 acp, quint32 distance) { return (quint64(distance) << 12) + acp; }

    // Counts `hits` in cell (distance, acp). 0: refused (distance beyond
    // `coverage`) or the cell holds no hit; 1: it holds 1 or 2 hits;
    // 2: it holds 3 or more (confirmed).
    int hitCell(quint32 acp, quint32 distance, quint32 hits);
    // Widens the vector of `acp` with `range`; a range beyond `coverage` is ignored.
    void updateVector(quint32 acp, double range);
    // One plot: its cell gets a hit; once the cell is confirmed, the plot's
    // exact range widens the vector. The azimuth lies in [0, 360).
    void addPlot(double azimuth, double range);
    // One cell read back from an analysis file: a confirmed cell widens the
    // vector with its whole-NM distance.
    void addCellHits(quint32 acp, double distance, quint32 hits);

    QHash<quint64, CoverageCell> cells;
    QMap<quint32, CoverageVector> vectors;  // ascending ACP
    quint32 coverage = 0;  // NM; the maximum coverage when the layer was made
};

#endif
