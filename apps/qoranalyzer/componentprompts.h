#ifndef QORANALYZER_COMPONENTPROMPTS_H
#define QORANALYZER_COMPONENTPROMPTS_H

#include <helpdesk.h>

#include <QString>

#include <functional>

class QDialog;
class QPrinter;
class QWidget;

// Where the exports, the filters and the converter ask the user something
// modal: file names, a printer, a dialog run with exec, a warning box. By
// default the real dialogs; tests replace them, so the slots run without a
// modal loop.
namespace Prompts {

// (parent, caption, start path or proposed name, filter) -> chosen path;
// empty when cancelled.
using FileName = std::function<QString(QWidget*, const QString&, const QString&, const QString&)>;
extern FileName saveFileName;
extern FileName openFileName;

// Runs a modal dialog; its result code.
extern std::function<int(QDialog*)> exec;

// The print dialog on `printer`; true when accepted.
extern std::function<bool(QWidget*, QPrinter*)> choosePrinter;

// (parent, title, text): a warning box with OK; the text is shown as plain
// text, so a file name is shown as it is, whatever characters it holds. The
// one box of qorkit's help launcher too: replacing it replaces both.
extern HelpDesk::Warning& warning;

}  // namespace Prompts

#endif
