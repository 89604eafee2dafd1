#pragma once

#include <QGeoCoordinate>
#include <QString>

// Positions as the compact degree-minute-second text of flight-plan fixes:
// 150000N0850000E is 15°00'00" north, 85°00'00" east.

// Reads DDMMSS[NS]DDDMMSS[EW] (also with a two-digit longitude degree, 14
// characters). Upper-case letters only, nothing before or after. Minutes and
// seconds may exceed 59. Gives an invalid coordinate for any other text, and
// for a latitude beyond 90 or a longitude beyond 180.
QGeoCoordinate parseCoordinate(const QString &text);

// The 15-character text, rounded to the nearest second (halves away from
// zero); the letter follows the sign even when the rounded value is zero.
// An invalid coordinate gives an empty text.
QString formatCoordinate(const QGeoCoordinate &coordinate);

// The longest texts of a position and of its two halves, for sizing fields.
inline QString longestCoordinate() { return QStringLiteral("900000S1800000W"); }
inline QString longestLatitude() { return QStringLiteral("900000S"); }
inline QString longestLongitude() { return QStringLiteral("1800000W"); }
