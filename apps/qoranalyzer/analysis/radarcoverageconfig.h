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

    // The ranges the settings dialog enforces (the feed directory aside).
    static constexpr int kMinLayer = 1, kMaxLayer = 100;
    static constexpr int kLowestLevel = 0, kHighestLevel = 420;
    static constexpr unsigned int kMinCoverage = 1, kMaxCoverage = 300;
    static constexpr unsigned int kMaxCode = 255;
};

#endif
