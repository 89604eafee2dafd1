#ifndef QORANALYZER_APPIDENTITY_H
#define QORANALYZER_APPIDENTITY_H

// The analyzer's identity: organisation "Keltane", application
// "QorAnalyzer" (also the settings key), display name "Qoranalyzer",
// version "1.13.0". Set on the application object before the main window
// exists; the program and its tests share it.
void setApplicationIdentity();

#endif
