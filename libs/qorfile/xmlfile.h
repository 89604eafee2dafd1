#ifndef QORFILE_XMLFILE_H
#define QORFILE_XMLFILE_H

#include "guardedxml.h"

#include <QDir>
#include <QFileInfo>
#include <QString>
#include <QXmlStreamWriter>

#include <functional>

namespace Qor {
namespace detail {

// What the small XML files (index, playback master) share: opening with the
// name checks, the version element, paths relative to the file's directory,
// and writing a whole document.

// Handles the current start element; `dir` is the file's directory. False
// stops the loading, which then fails.
using XmlElementHandler = std::function<bool(GuardedXmlReader& xml, const QDir& dir)>;

// How a load ended.
enum class XmlLoad {
    Loaded,
    // The path is missing, not a readable file, not named *.<suffix>
    // (complete suffix) or cannot be opened; nothing was handed over.
    Refused,
    // The handler returned false.
    Stopped,
    // The document is not well-formed, or damaged (a DTD or entity reference,
    // a limit of GuardedXmlReader, an exception while reading): what was
    // handed over before is to be dropped.
    Damaged,
};

// Writes "Load <kind>: <path>", then hands every start element the walk
// enters to `element`. When the walk ends, the rest of the document is read
// too, so one that is not well-formed is found. Writes "Failed to load
// <kind>: <path>" unless the result is Loaded or Stopped. When the result is
// Refused or Damaged and `error` is given, *error says why, for a user. No
// exception leaves the function.
XmlLoad loadXmlFile(const QString& path, const QString& kind, QLatin1String suffix,
                    const XmlElementHandler& element, QString* error = nullptr);

// Reads the current <version> element: false, with
// "Unsupported <kind> version: <text>" (also in *error when given), unless
// it is "1".
bool acceptVersion(GuardedXmlReader& xml, const QString& kind, QString* error = nullptr);

// A path as read from the file, resolved against the file's directory.
QFileInfo resolvePath(const QDir& dir, const QString& text);
// The path to write for an entry: relative to the file's directory, empty
// for an entry without path.
QString relativePath(const QDir& dir, const QFileInfo& entry);

// Writes an auto-formatted document to path, its root element `root` filled
// by `body` (`dir` is the file's directory), through SafeSaveFile: false when
// the file could not be written, with the system's reason in *error when
// given, and an existing file stays as it was.
bool saveXmlFile(const QString& path, const QString& root,
                 const std::function<void(QXmlStreamWriter& xml, const QDir& dir)>& body,
                 QString* error = nullptr);

} // namespace detail
} // namespace Qor

#endif
