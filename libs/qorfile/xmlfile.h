#ifndef QORFILE_XMLFILE_H
#define QORFILE_XMLFILE_H

#include <QDir>
#include <QFileInfo>
#include <QString>
#include <QXmlStreamReader>
#include <QXmlStreamWriter>

#include <functional>

namespace Qor {
namespace detail {

// What the small XML files (index, playback master) share: opening with the
// name checks, the version element, paths relative to the file's directory,
// and writing a whole document.

// Handles the current start element; `dir` is the file's directory. False
// stops the loading, which then fails.
using XmlElementHandler = std::function<bool(QXmlStreamReader& xml, const QDir& dir)>;

// Writes "Load <kind>: <path>", then hands every start element the walk
// enters to `element`. False, with "Failed to load <kind>: <path>" and
// nothing handed over, for a path that is missing, not a readable file, not
// named *.<suffix> (complete suffix) or that cannot be opened.
bool loadXmlFile(const QString& path, const QString& kind, QLatin1String suffix,
                 const XmlElementHandler& element);

// Reads the current <version> element: false, with
// "Unsupported <kind> version: <text>", unless it is "1".
bool acceptVersion(QXmlStreamReader& xml, const QString& kind);

// A path as read from the file, resolved against the file's directory.
QFileInfo resolvePath(const QDir& dir, const QString& text);
// The path to write for an entry: relative to the file's directory, empty
// for an entry without path.
QString relativePath(const QDir& dir, const QFileInfo& entry);

// Writes an auto-formatted document to path, its root element `root` filled
// by `body` (`dir` is the file's directory). False when the file could not
// be written.
bool saveXmlFile(const QString& path, const QString& root,
                 const std::function<void(QXmlStreamWriter& xml, const QDir& dir)>& body);

} // namespace detail
} // namespace Qor

#endif
