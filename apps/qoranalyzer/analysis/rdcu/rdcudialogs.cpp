/*
 * Sets the replaceable dialog functions to the real Qt dialogs and builds the failure text. They
 * are plain global variables, so assigning another function changes every later call, including
 * the box that warn() shows through message.
 */
#include "rdcudialogs.h"

#include <elidetext.h>
#include <savefiledialog.h>

#include <QDialog>
#include <QFileDialog>

namespace RdcuDialogs {

FileNameDialog openFileName =
    [](QWidget* parent, const QString& caption, const QString& start, const QString& filter) {
        return QFileDialog::getOpenFileName(parent, caption, start, filter);
    };

FileNameDialog saveFileName = askSaveFileName;

std::function<QString(QWidget*, const QString&, const QString&)> existingDirectory =
    [](QWidget* parent, const QString& caption, const QString& start) {
        return QFileDialog::getExistingDirectory(
            parent, caption, start, QFileDialog::ShowDirsOnly | QFileDialog::DontResolveSymlinks);
    };

std::function<bool(QDialog*)> exec = [](QDialog* dialog) {
    // Closing the dialog with Escape counts as rejected and gives false.
    return dialog->exec() == QDialog::Accepted;
};

std::function<void(QWidget*, QMessageBox::Icon, const QString&, const QString&)> message =
    [](QWidget* parent, QMessageBox::Icon icon, const QString& title, const QString& text) {
        // Icons other than Critical, such as Information, are shown as a warning.
        if (icon == QMessageBox::Critical)
            QMessageBox::critical(parent, title, text);
        else
            QMessageBox::warning(parent, title, text);
    };

void warn(QWidget* parent, const QString& text, const QString& name, const QString& reason)
{
    // The colon belongs to the reason, so a text without a reason ends with the file name.
    const QString because = reason.isEmpty() ? QString() : QStringLiteral(": ") + reason;
    message(parent, QMessageBox::Warning, QStringLiteral("Error"), text + elideMiddle(name) + because);
}

} // namespace RdcuDialogs
