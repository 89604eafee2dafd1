#ifndef QORANALYZER_RADARCOVERAGEFILE_H
#define QORANALYZER_RADARCOVERAGEFILE_H

#include <QString>

class RadarCoverageAnalysis;

// The analysis file: an SQLite database with the tables configuration,
// files, statistic, vector and cell. Each call reaches the file through a
// connection of its own, removed before it returns. Between stages the event
// loop gets a turn, so the log stays live; the caller keeps the file and run
// actions disabled meanwhile. Progress and errors go to the analysis's log.
namespace RadarCoverageFile {

// Rewrites, in one transaction, the tables the change flags ask for
// (configuration for configChanged; files, statistic, vector and cell for
// dataChanged) in the file at `path`, creating it when missing. On success
// both flags are cleared; on failure the file holds what it held before and
// the flags stay set, and `reason` (when given) says why, as the system or
// SQLite says it.
bool save(RadarCoverageAnalysis& analysis, const QString& path, QString* reason = nullptr);

// Writes all five tables into a new file beside `path` and puts it in place
// of `path` only once complete; whatever `path` held is replaced, never
// merged. Clears both flags on success; on failure `reason` is as for save.
bool saveAs(RadarCoverageAnalysis& analysis, const QString& path, QString* reason = nullptr);

// Reads configuration, files, statistic and cell tables into an analysis
// the caller has reset. The configuration is taken as it stands, also
// outside the ranges of the settings dialog, when it is a coverage analysis
// of schema 1 whose level window holds at most
// RadarCoverageConfig::kMaxLayerCount layers. A statistic that cannot be
// read stays 0 and is logged. Vectors are rebuilt from the cells. Clears
// both flags on success. On failure the caller resets the analysis.
bool load(RadarCoverageAnalysis& analysis, const QString& path);

// An existing file that may be written; false for an empty path.
bool isWritable(const QString& path);

}  // namespace RadarCoverageFile

#endif
