#ifndef QORANALYZER_SAVEDFILE_H
#define QORANALYZER_SAVEDFILE_H

#include <QByteArray>
#include <QString>

#include <functional>

class QWidget;

// Saving a file the user chose (a log, a chart) through Qor::SafeSave, with
// a warning when it fails: a full disk or a missing or read-only folder
// leaves whatever the target held, and the user is told why.
namespace SavedFile {

// Writes `content` to `path` and puts the file in place. On failure shows
// `warning` with `title` and the text "Failed to save file\n%1\n%2" (the
// path, then the reason) and returns false.
bool save(QWidget* parent, const QString& title, const QString& path, const QByteArray& content);

// The warning box (parent, title, text), an OK button; tests replace it.
extern std::function<void(QWidget* parent, const QString& title, const QString& text)> warning;

}  // namespace SavedFile

#endif
