#ifndef QORANALYZER_RDCUICONS_H
#define QORANALYZER_RDCUICONS_H

// Registers the icons of the RDCU viewer and extractor (":/resource/icons/
// ..."), which live in a static library and would otherwise be dropped at
// link time. Safe to call more than once.
void initRdcuIcons();

#endif
