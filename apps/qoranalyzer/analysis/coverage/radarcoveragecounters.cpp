/*
 * Ties each counter to its key in the analysis file, so that saving and loading walk one table.
 */
#include "radarcoveragecounters.h"

using C = RadarCoverageCounters;

// Keys must be lower case, because the loader lowers what it reads before comparing. The number of
// rows must match the array size, or entries with null keys would follow.
const C::Entry C::kEntries[19] = {
    {"packet.total", &C::packetTotal},
    {"packet.bad", &C::packetBad},
    {"block.cat001", &C::blockCat001},
    {"block.cat002", &C::blockCat002},
    {"block.cat008", &C::blockCat008},
    {"block.cat034", &C::blockCat034},
    {"block.cat048", &C::blockCat048},
    {"block.catnil", &C::blockCatNil},
    {"record.cat001", &C::recordCat001},
    {"record.cat002", &C::recordCat002},
    {"record.cat008", &C::recordCat008},
    {"record.cat034", &C::recordCat034},
    {"record.cat048", &C::recordCat048},
    {"record.catnil", &C::recordCatNil},
    {"plot.total", &C::plotTotal},
    {"plot.qualified", &C::plotQualified},
    {"plot.filtered.sacsic", &C::plotFilteredSacSic},
    {"plot.filtered.level", &C::plotFilteredLevel},
    {"plot.filtered.range", &C::plotFilteredRange},
};
