#ifndef QORANALYZER_ANALYSISLOG_H
#define QORANALYZER_ANALYSISLOG_H

#include <QString>

#include <functional>

// Where an analysis writes its lines: one call per line, the text as it
// stands. The tool windows append them to their log pane.
using AnalysisLog = std::function<void(const QString& line)>;

#endif
