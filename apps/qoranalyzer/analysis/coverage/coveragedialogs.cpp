/*
 * Gives the coverage window's questions and pickers their starting functions: Qt's standard
 * dialogs, and askSaveFileName for the save picker. The window calls through the variables, so a
 * replacement takes effect at the next call and for the whole process. reset() undoes such
 * replacements.
 */
#include "coveragedialogs.h"

#include <savefiledialog.h>

#include <QFileDialog>

namespace CoverageDialogs {
namespace {

// Save is the button that Enter presses; Escape or closing the box gives Cancel.
QMessageBox::StandardButton defaultAskUnsaved(QWidget* parent)
{
    return QMessageBox::question(parent, QObject::tr("Unsaved Analyze"),
                                 QObject::tr("Current analyze is not saved.\nDo you want to save your changes?"),
                                 QMessageBox::Save | QMessageBox::Discard | QMessageBox::Cancel, QMessageBox::Save);
}

QString defaultOpenFileName(QWidget* parent, const QString& caption, const QString& start, const QString& filter)
{
    return QFileDialog::getOpenFileName(parent, caption, start, filter);
}

QString defaultDirectory(QWidget* parent, const QString& caption, const QString& start)
{
    return QFileDialog::getExistingDirectory(parent, caption, start,
                                             QFileDialog::ShowDirsOnly | QFileDialog::DontResolveSymlinks);
}

void defaultCritical(QWidget* parent, const QString& title, const QString& text)
{
    QMessageBox::critical(parent, title, text, QMessageBox::Ok);
}

}  // namespace

std::function<QMessageBox::StandardButton(QWidget*)> askUnsaved = defaultAskUnsaved;
FileNameDialog openFileName = defaultOpenFileName;
FileNameDialog saveFileName = askSaveFileName;
std::function<QString(QWidget*, const QString&, const QString&)> directory = defaultDirectory;
std::function<void(QWidget*, const QString&, const QString&)> critical = defaultCritical;

void reset()
{
    // Keep these assignments in step with the initial values above, or a replaced function would
    // survive the reset.
    askUnsaved = defaultAskUnsaved;
    openFileName = defaultOpenFileName;
    saveFileName = askSaveFileName;
    directory = defaultDirectory;
    critical = defaultCritical;
}

}  // namespace CoverageDialogs
