/*
 * Passes the bytes to Qor::SafeSave and turns a failure into a warning through a replaceable
 * function, so the caller needs only the returned bool.
 */
#include "savedfile.h"

#include <elidetext.h>
#include <safesave.h>

#include <QCoreApplication>
#include <QMessageBox>

namespace SavedFile {

std::function<void(QWidget*, const QString&, const QString&)> warning =
    [](QWidget* parent, const QString& title, const QString& text) {
        QMessageBox::warning(parent, title, text, QMessageBox::Ok);
    };

bool save(QWidget* parent, const QString& title, const QString& path, const QByteArray& content)
{
    QString reason;
    if (Qor::SafeSave::save(path, content, &reason))
        return true;
    // The context is spelled out because a namespace has no tr().
    warning(parent, title,
            QCoreApplication::translate("SavedFile", "Failed to save file\n%1\n%2").arg(elideMiddle(path), reason));
    return false;
}

}  // namespace SavedFile
