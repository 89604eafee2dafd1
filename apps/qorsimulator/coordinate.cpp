/*
 * Converts between compact degree-minute-second text and coordinates in decimal degrees. Parsing
 * checks the whole text against a pattern first, so the digit extraction can rely on fixed
 * positions and needs no error handling. Formatting goes through a whole number of seconds, with
 * the sign carried only by the letter.
 */
#include "coordinate.h"

#include <QRegularExpression>

#include <cmath>

namespace {

double degreesOf(const QString &text, int at, int degreeDigits, bool positive)
{
    const int d = text.midRef(at, degreeDigits).toInt();
    const int m = text.midRef(at + degreeDigits, 2).toInt();
    const int s = text.midRef(at + degreeDigits + 2, 2).toInt();
    // Minutes above 59 simply carry over: 157500N is (4500 + 54000) / 3600 = 16.25 degrees.
    return (positive ? 1.0 : -1.0) * (m * 60 + d * 3600 + s) / 3600.0;
}

struct Dms
{
    int degrees;
    int minutes;
    int seconds;
};

Dms dmsOf(double value)
{
    // |value| <= 180, so the whole seconds fit an int.
    const int total = int(std::round(std::fabs(value) * 3600.0));
    const int degrees = total / 3600;
    const int minutes = (total - degrees * 3600) / 60;
    const int seconds = total - (degrees * 60 + minutes) * 60;
    return {degrees, minutes, seconds};
}

} // namespace

QGeoCoordinate parseCoordinate(const QString &text)
{
    // [0-9] rather than \d, which would also take other scripts' digits;
    // \A and \z rather than ^ and $, which would let a trailing newline in.
    static const QRegularExpression form(QStringLiteral("\\A[0-9]{6}[NS][0-9]{6,7}[EW]\\z"));
    if (!form.match(text).hasMatch())
        return QGeoCoordinate();
    // The pattern admits only 14 or 15 characters, so the length alone tells how many digits the
    // longitude degrees have.
    const int lonDegreeDigits = text.size() == 15 ? 3 : 2;
    const double latitude = degreesOf(text, 0, 2, text.at(6) == QLatin1Char('N'));
    const double longitude = degreesOf(text, 7, lonDegreeDigits, text.at(text.size() - 1) == QLatin1Char('E'));
    const QGeoCoordinate coordinate(latitude, longitude);
    // The pattern lets 910000N through; its latitude of 91 is caught here.
    return coordinate.isValid() ? coordinate : QGeoCoordinate();
}

QString formatCoordinate(const QGeoCoordinate &coordinate)
{
    if (!coordinate.isValid())
        return QString();
    const Dms lat = dmsOf(coordinate.latitude());
    const Dms lon = dmsOf(coordinate.longitude());
    const QChar zero(QLatin1Char('0'));
    return QStringLiteral("%1%2%3%4%5%6%7%8")
        .arg(lat.degrees, 2, 10, zero)
        .arg(lat.minutes, 2, 10, zero)
        .arg(lat.seconds, 2, 10, zero)
        .arg(coordinate.latitude() >= 0.0 ? QLatin1Char('N') : QLatin1Char('S'))
        .arg(lon.degrees, 3, 10, zero)
        .arg(lon.minutes, 2, 10, zero)
        .arg(lon.seconds, 2, 10, zero)
        .arg(coordinate.longitude() >= 0.0 ? QLatin1Char('E') : QLatin1Char('W'));
}
