#ifndef QORANALYZER_COVERAGEDIALOGS_H
#define QORANALYZER_COVERAGEDIALOGS_H

#include "filenamedialog.h"

#include <QMessageBox>
#include <QString>

#include <functional>

class QWidget;

// The modal questions and pickers of the coverage window. Each is a
// settable function so that tests can answer without a blocking dialog; the
// defaults show the standard dialogs.
namespace CoverageDialogs {

// The "Unsaved Analyze" question: Save, Discard or Cancel.
extern std::function<QMessageBox::StandardButton(QWidget* parent)> askUnsaved;
// A file to open or to save to (caption, start path, filter); empty when cancelled.
extern FileNameDialog openFileName;
extern FileNameDialog saveFileName;
// A directory (caption, start directory); empty when cancelled.
extern std::function<QString(QWidget* parent, const QString& caption, const QString& start)> directory;
// A critical message with an OK button.
extern std::function<void(QWidget* parent, const QString& title, const QString& text)> critical;

// The defaults again.
void reset();

}  // namespace CoverageDialogs

#endif
