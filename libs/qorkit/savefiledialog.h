#ifndef QORKIT_SAVEFILEDIALOG_H
#define QORKIT_SAVEFILEDIALOG_H

#include "qorkit_global.h"

#include <QString>

class QWidget;

// The one save-file dialog of the suite. A dialog that offers one kind of
// file completes a name typed without a suffix ("mycfg" is saved as
// "mycfg.ioc", which a dialog filtered on *.ioc lists again); a name typed
// with a suffix of its own ("mycfg.bak", "v1.2") is the user's choice and is
// kept as it is, as QFileDialog's default suffix keeps it: any point in the
// name typed counts.

// The suffix a save dialog with `filter` adds, without its point: the
// suffix of the one pattern "*.suffix" of a filter that holds one name
// filter ("I/O Configuration (*.ioc)" and "*.log" give "ioc" and "log");
// empty where the filter leaves the kind to the user: several filters
// (";;"), several patterns ("Web Pages (*.html *.htm)"), or a pattern that
// is not a fixed suffix ("All File (*)", "*.rad*").
QORKIT_EXPORT QString filterSuffix(const QString& filter);

// Asks for a file to save to, with the arguments of
// QFileDialog::getSaveFileName (`start` a folder, or a file name proposed in
// a folder) and its choice of a native or Qt's own dialog, and adds
// filterSuffix(filter) to a name typed without a suffix. Qt's own dialog
// adds it before it checks for an existing file, so a file of the
// completed name is replaced only after the user said so. The path chosen;
// empty when cancelled.
QORKIT_EXPORT QString askSaveFileName(QWidget* parent, const QString& caption, const QString& start,
                                      const QString& filter);

#endif // QORKIT_SAVEFILEDIALOG_H
