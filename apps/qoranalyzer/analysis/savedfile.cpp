#include "savedfile.h"

#include <elidetext.h>

#include <QCoreApplication>
#include <QMessageBox>
#include <QSaveFile>

namespace SavedFile {

std::function<void(QWidget*, const QString&, const QString&)> warning =
    [](QWidget* parent, const QString& title, const QString& text) {
        QMessageBox::warning(parent, title, text, QMessageBox::Ok);
    };

namespace {

// Every octet, or false. Unbuffered, so that a short write (the disk filled
// up midway) is seen here: a buffered file may take it for success.
bool writeAll(QSaveFile& file, const QByteArray& content)
{
    for (qint64 done = 0; done < content.size();) {
        const qint64 written = file.write(content.constData() + done, content.size() - done);
        if (written <= 0)
            return false;
        done += written;
    }
    return true;
}

}  // namespace

bool save(QWidget* parent, const QString& title, const QString& path, const QByteArray& content)
{
    QSaveFile file(path);
    if (file.open(QIODevice::WriteOnly | QIODevice::Unbuffered) && writeAll(file, content) && file.commit())
        return true;
    // Not committed: the temporary file goes with `file`, the target stays.
    warning(parent, title,
            QCoreApplication::translate("SavedFile", "Failed to save file\n%1\n%2").arg(elideMiddle(path), file.errorString()));
    return false;
}

}  // namespace SavedFile
