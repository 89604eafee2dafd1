#include "componentprompts.h"

#include <QDialog>
#include <QFileDialog>
#include <QMessageBox>
#include <QPrintDialog>
#include <QPrinter>

namespace Prompts {

FileName saveFileName = [](QWidget* parent, const QString& caption, const QString& start, const QString& filter) {
    return QFileDialog::getSaveFileName(parent, caption, start, filter);
};

FileName openFileName = [](QWidget* parent, const QString& caption, const QString& start, const QString& filter) {
    return QFileDialog::getOpenFileName(parent, caption, start, filter);
};

std::function<int(QDialog*)> exec = [](QDialog* dialog) { return dialog->exec(); };

std::function<bool(QWidget*, QPrinter*)> choosePrinter = [](QWidget* parent, QPrinter* printer) {
    QPrintDialog dialog(printer, parent);
    return dialog.exec() == QDialog::Accepted;
};

std::function<void(QWidget*, const QString&, const QString&)> warning =
    [](QWidget* parent, const QString& title, const QString& text) {
        QMessageBox box(QMessageBox::Warning, title, text, QMessageBox::Ok, parent);
        // Texts carry file names and system messages: never markup.
        box.setTextFormat(Qt::PlainText);
        box.exec();
    };

}  // namespace Prompts
