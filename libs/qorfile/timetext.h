#ifndef QORFILE_TIMETEXT_H
#define QORFILE_TIMETEXT_H

#include <QDateTime>
#include <QString>

namespace Qor {
namespace detail {

// The date-time texts of the XML files: "yyyy-MM-dd hh:mm:ss" and, with
// milliseconds, "yyyy-MM-dd hh:mm:ss.zzz". The digits are read as UTC, so no
// text falls into a daylight-saving gap of the machine's time zone; a text of
// another form gives an invalid date-time.
QDateTime utcFromText(const QString& text, bool withMilliseconds);

// The digits the date-time carries, without conversion; empty when invalid.
QString textFromDateTime(const QDateTime& time, bool withMilliseconds);

// For a valid UTC date-time of the years 1 to 9999: writes the 23 characters
// of textFromDateTime(time, true) to `out` and returns true, without
// allocating (the .rex writer writes one per datagram). False, and nothing
// written, for any other date-time.
bool writeUtcText(const QDateTime& time, char* out);

} // namespace detail
} // namespace Qor

#endif
