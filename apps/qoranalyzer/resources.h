#ifndef QORANALYZER_RESOURCES_H
#define QORANALYZER_RESOURCES_H

// Registers the analyzer's compiled-in icons and flags (they live in a
// static library, whose resources are not registered by themselves).
// Safe to call more than once.
void initAnalyzerResources();

#endif
