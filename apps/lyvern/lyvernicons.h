#ifndef LYVERN_LYVERNICONS_H
#define LYVERN_LYVERNICONS_H

// Registers the recorder's icons (":/resource/..."), compiled into its static
// library; safe to call more than once.
void initLyvernIcons();

#endif
