#ifndef QORANALYZER_TOOLWINDOWICONS_H
#define QORANALYZER_TOOLWINDOWICONS_H

// Registers the icons of the north-marker and delay windows (":/resource/
// icons/..."), which live in a static library and would otherwise be
// dropped at link time. Safe to call more than once.
void initToolWindowIcons();

#endif
