#ifndef QORANALYZER_FILENAMEDIALOG_H
#define QORANALYZER_FILENAMEDIALOG_H

#include <QString>

#include <functional>

class QWidget;

// Asks the user for a file name, with the arguments of QFileDialog's static
// functions (parent, caption, start directory or file, filter); an empty
// answer means cancelled. The tool windows hold one for opening and one for
// saving, which tests replace so that no modal file dialog blocks them.
using FileNameDialog = std::function<QString(QWidget* parent, const QString& caption,
                                             const QString& start, const QString& filter)>;

#endif
