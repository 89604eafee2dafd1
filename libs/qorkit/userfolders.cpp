/*
 * Checks the disk afresh on each call and keeps no state; the dialog functions all end in
 * defaultUserFolder when the folder they look for is missing.
 */
#include "userfolders.h"

#include <QDir>
#include <QFileInfo>
#include <QStandardPaths>

QString defaultUserFolder()
{
    const QString documents = QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation);
    // isDir, not exists: a plain file named Documents must not pass for the folder.
    return QFileInfo(documents).isDir() ? documents : QDir::homePath();
}

QString dialogStartFolder(const QString& folder)
{
    return !folder.isEmpty() && QFileInfo(folder).isDir() ? folder : defaultUserFolder();
}

QString dialogStartFile(const QString& folder, const QString& fileName)
{
    return QDir(dialogStartFolder(folder)).filePath(fileName);
}

QString dialogStartFrom(const QString& remembered)
{
    if (remembered.isEmpty())
        return defaultUserFolder();
    const QFileInfo path(remembered);
    const bool inExistingFolder = QFileInfo(path.absolutePath()).isDir();
    if (path.exists() || (inExistingFolder && !path.suffix().isEmpty()))
        return remembered;
    // Goes up one level only: for "gone/deeper" with "gone" missing too, the result is the default
    // folder.
    return dialogStartFolder(path.absolutePath());
}
