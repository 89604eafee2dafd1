#ifndef QORANALYZER_RADARCOVERAGECONFIG_H
#define QORANALYZER_RADARCOVERAGECONFIG_H

#include "frametype.h"

#include <QDir>
#include <QString>

// The radar and the feed one coverage analysis is bound to, with its filters.
struct RadarCoverageConfig
{
    QString radarName = QStringLiteral("Unnamed Radar");
    unsigned int sac = 255;
    unsigned int sic = 255;
    bool modeS = true;              // feed of CAT008/034/048, else CAT001/002/008
    unsigned int maxCoverage = 300; // NM
    QDir feedDirectory;             // whose "*.rex" recordings a run processes
    FrameType frameType = FrameNone;
    bool verifySacSic = false;      // count only records of sac/sic
    int minLevel = 0;               // FL
    int maxLevel = 420;             // FL
    int layerLevel = 10;            // FL per coverage layer

    // The largest values the settings dialog takes; a configuration read
    // from an analysis file may lie beyond them.
    static constexpr unsigned int kMaxCoverage = 300;
    static constexpr unsigned int kMaxCode = 255;

    // The most layers a level window may hold: the window lists every one.
    // Ten times FL000 to FL1000 by single levels; beyond it a file's levels
    // would fill the list for hours.
    static constexpr qint64 kMaxLayerCount = 10000;
    // Layers from minLevel to maxLevel by layerLevel; 0 when layerLevel is
    // below 1 or minLevel above maxLevel.
    qint64 layerCount() const
    {
        if (layerLevel < 1 || minLevel > maxLevel)
            return 0;
        return (qint64(maxLevel) - minLevel) / layerLevel + 1;
    }
};

#endif
