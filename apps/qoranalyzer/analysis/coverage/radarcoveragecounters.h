#ifndef QORANALYZER_RADARCOVERAGECOUNTERS_H
#define QORANALYZER_RADARCOVERAGECOUNTERS_H

#include <QtGlobal>

#include <cstddef>

// What the runs of one analysis have counted. After every record
// plotTotal = plotQualified + plotFilteredSacSic + plotFilteredLevel + plotFilteredRange.
struct RadarCoverageCounters
{
    quint64 packetTotal = 0;   // every read, an empty one too
    quint64 packetBad = 0;     // empty, or without a complete data block
    quint64 blockCat001 = 0;
    quint64 blockCat002 = 0;
    quint64 blockCat008 = 0;
    quint64 blockCat034 = 0;
    quint64 blockCat048 = 0;
    quint64 blockCatNil = 0;   // any other category
    quint64 recordCat001 = 0;
    quint64 recordCat002 = 0;
    quint64 recordCat008 = 0;
    quint64 recordCat034 = 0;
    quint64 recordCat048 = 0;
    quint64 recordCatNil = 0;
    quint64 plotTotal = 0;     // CAT001 and CAT048 records examined as plots
    quint64 plotQualified = 0;
    quint64 plotFilteredSacSic = 0;
    quint64 plotFilteredLevel = 0;
    quint64 plotFilteredRange = 0;

    // The counters with their keys in the analysis file, in its order.
    struct Entry
    {
        const char* key;
        quint64 RadarCoverageCounters::*counter;
    };
    static const Entry kEntries[19];
};

#endif
