/*
 * Supplies the defaults behind the replaceable prompts; callers go through these variables, so an
 * assignment takes effect from the next call on.
 */
#include "componentprompts.h"

#include <savefiledialog.h>

#include <QDialog>
#include <QFileDialog>
#include <QPrintDialog>
#include <QPrinter>

namespace Prompts {

FileName saveFileName = askSaveFileName;

FileName openFileName = [](QWidget* parent, const QString& caption, const QString& start, const QString& filter) {
    return QFileDialog::getOpenFileName(parent, caption, start, filter);
};

std::function<int(QDialog*)> exec = [](QDialog* dialog) { return dialog->exec(); };

std::function<bool(QWidget*, QPrinter*)> choosePrinter = [](QWidget* parent, QPrinter* printer) {
    QPrintDialog dialog(printer, parent);
    return dialog.exec() == QDialog::Accepted;
};

// A reference, not a copy: assigning through it writes to the launcher's own object.
HelpDesk::Warning& warning = HelpDesk::warning;

}  // namespace Prompts
