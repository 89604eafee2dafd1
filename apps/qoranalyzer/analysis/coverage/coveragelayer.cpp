/*
 * Counts plots in cells and widens the range interval of an ACP once a cell is confirmed. Live
 * plots and cells read back from a file both pass through hitCell(), and its result 2 leads on to
 * updateVector().
 */
#include "coveragelayer.h"

#include <cmath>

int CoverageLayer::hitCell(quint32 acp, quint32 distance, quint32 hits)
{
    if (distance > coverage)
        return 0;
    const quint64 key = cellKey(acp, distance);
    auto it = cells.find(key);
    if (it == cells.end())
        it = cells.insert(key, CoverageCell{0, acp, distance});
    it->hits += hits;
    if (it->hits >= kConfirmedHits)
        return 2;
    return it->hits != 0 ? 1 : 0;
}

void CoverageLayer::updateVector(quint32 acp, double range)
{
    if (range > coverage)
        return;
    auto it = vectors.find(acp);
    if (it == vectors.end())
        it = vectors.insert(acp, CoverageVector{acp, false, 0.0, 0.0});
    if (!it->valid) {
        it->minRange = it->maxRange = range;
        it->valid = true;
        return;
    }
    if (range > it->maxRange)
        it->maxRange = range;
    if (range < it->minRange)
        it->minRange = range;
}

void CoverageLayer::addPlot(double azimuth, double range)
{
    const quint32 acp = quint32(std::floor(azimuth / kDegreesPerAcp));
    const quint32 distance = quint32(std::floor(range));
    // Ranges from before the confirming hit are not recorded: plots at 12.1, 12.9 and 12.5 NM in
    // one cell give the interval 12.5 to 12.5.
    if (hitCell(acp, distance, 1) == 2)
        updateVector(acp, range);
}

void CoverageLayer::addCellHits(quint32 acp, double distance, quint32 hits)
{
    if (hitCell(acp, quint32(std::floor(distance)), hits) == 2)
        updateVector(acp, distance);
}
