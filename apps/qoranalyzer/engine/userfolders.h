#ifndef QORANALYZER_USERFOLDERS_H
#define QORANALYZER_USERFOLDERS_H

#include <QString>

// Where a file dialog starts when the user has chosen nothing yet: the
// documents folder, or the home folder when there is none (a fresh account
// often has no ~/Documents).
QString defaultUserFolder();

#endif
