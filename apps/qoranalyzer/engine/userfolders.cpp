/*
 * Picks a starting folder for file dialogs, testing that the documents path really is a directory,
 * since Qt may name one that does not exist.
 */
#include "userfolders.h"

#include <QDir>
#include <QFileInfo>
#include <QStandardPaths>

QString defaultUserFolder()
{
    const QString documents = QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation);
    return QFileInfo(documents).isDir() ? documents : QDir::homePath();
}
