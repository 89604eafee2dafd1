#ifndef QORANALYZER_RDCUDIALOGS_H
#define QORANALYZER_RDCUDIALOGS_H

// The modal dialogs of the RDCU viewer and extractor. Each is a settable
// function that the windows call, so that tests answer in place of the user
// and nothing modal blocks them.

#include "filenamedialog.h"

#include <QMessageBox>
#include <QString>

#include <functional>

class QDialog;
class QWidget;

namespace RdcuDialogs {

// QFileDialog::getOpenFileName / askSaveFileName (parent, caption, start
// directory, filter); empty when cancelled.
extern FileNameDialog openFileName;
extern FileNameDialog saveFileName;
// QFileDialog::getExistingDirectory with directories only and symbolic links
// not resolved; empty when cancelled.
extern std::function<QString(QWidget* parent, const QString& caption, const QString& start)>
    existingDirectory;
// Runs a dialog modally; true when accepted.
extern std::function<bool(QDialog* dialog)> exec;
// A message box: QMessageBox::warning or critical by `icon`.
extern std::function<void(QWidget* parent, QMessageBox::Icon icon, const QString& title,
                          const QString& text)>
    message;

// Both windows' failure box: a warning titled "Error" reading `text` then
// `name` (the file concerned), then ": " and `reason` when there is one (the
// system's, as "No space left on device"), shown through `message`.
void warn(QWidget* parent, const QString& text, const QString& name, const QString& reason = QString());

} // namespace RdcuDialogs

#endif
