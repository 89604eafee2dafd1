#include "timetext.h"

namespace Qor {
namespace detail {

namespace {

// Reads `count` decimal digits at `pos`; -1 when one of them is not a digit.
int digits(const QString& text, int pos, int count)
{
    int value = 0;
    for (int i = pos; i < pos + count; ++i) {
        const ushort ch = text.at(i).unicode();
        if (ch < '0' || ch > '9')
            return -1;
        value = value * 10 + (ch - '0');
    }
    return value;
}

// Into a QString's characters or into octets.
template <typename Char>
void putDigits(Char* out, int value, int count)
{
    for (int i = count - 1; i >= 0; --i) {
        out[i] = Char(ushort('0' + value % 10));
        value /= 10;
    }
}

// "yyyy-MM-dd hh:mm:ss", and ".zzz" with milliseconds, into a QString's
// characters or into octets; the year has four digits.
template <typename Char>
void putDateTime(Char* out, int year, int month, int day, int msecsOfDay, bool withMilliseconds)
{
    putDigits(out, year, 4);
    out[4] = Char(ushort('-'));
    putDigits(out + 5, month, 2);
    out[7] = Char(ushort('-'));
    putDigits(out + 8, day, 2);
    out[10] = Char(ushort(' '));
    const int seconds = msecsOfDay / 1000;
    putDigits(out + 11, seconds / 3600, 2);
    out[13] = Char(ushort(':'));
    putDigits(out + 14, seconds / 60 % 60, 2);
    out[16] = Char(ushort(':'));
    putDigits(out + 17, seconds % 60, 2);
    if (withMilliseconds) {
        out[19] = Char(ushort('.'));
        putDigits(out + 20, msecsOfDay % 1000, 3);
    }
}

const qint64 kMSecsPerDay = 86400000;

const char kDateFormat[] = "yyyy-MM-dd";
const char kTimeFormat[] = "hh:mm:ss";
const char kTimeFormatMs[] = "hh:mm:ss.zzz";

} // namespace

QDateTime utcFromText(const QString& text, bool withMilliseconds)
{
    // Recordings hold millions of these: the exact form is read by hand, any
    // other text goes through Qt's parser for the same form.
    const int length = withMilliseconds ? 23 : 19;
    if (text.size() == length && text.at(4) == QLatin1Char('-') && text.at(7) == QLatin1Char('-')
        && text.at(10) == QLatin1Char(' ') && text.at(13) == QLatin1Char(':')
        && text.at(16) == QLatin1Char(':') && (!withMilliseconds || text.at(19) == QLatin1Char('.'))) {
        const int year = digits(text, 0, 4);
        const int month = digits(text, 5, 2);
        const int day = digits(text, 8, 2);
        const int hour = digits(text, 11, 2);
        const int minute = digits(text, 14, 2);
        const int second = digits(text, 17, 2);
        const int msec = withMilliseconds ? digits(text, 20, 3) : 0;
        if (year < 0 || month < 0 || day < 0 || hour < 0 || minute < 0 || second < 0 || msec < 0)
            return QDateTime();
        const QDate date(year, month, day);
        const QTime time(hour, minute, second, msec);
        if (!date.isValid() || !time.isValid())
            return QDateTime();
        return QDateTime(date, time, Qt::UTC);
    }

    const int space = text.indexOf(QLatin1Char(' '));
    if (space < 0)
        return QDateTime();
    const QDate date = QDate::fromString(text.left(space), QLatin1String(kDateFormat));
    const QTime time = QTime::fromString(text.mid(space + 1),
                                         QLatin1String(withMilliseconds ? kTimeFormatMs : kTimeFormat));
    if (!date.isValid() || !time.isValid())
        return QDateTime();
    return QDateTime(date, time, Qt::UTC);
}

QString textFromDateTime(const QDateTime& time, bool withMilliseconds)
{
    if (!time.isValid())
        return QString();
    const QDate d = time.date();
    const QTime t = time.time();
    if (d.year() < 0 || d.year() > 9999) {
        return time.toString(QStringLiteral("yyyy-MM-dd ")
                             + QLatin1String(withMilliseconds ? kTimeFormatMs : kTimeFormat));
    }
    QString text(withMilliseconds ? 23 : 19, Qt::Uninitialized);
    putDateTime(text.data(), d.year(), d.month(), d.day(), t.msecsSinceStartOfDay(), withMilliseconds);
    return text;
}

bool writeUtcText(const QDateTime& time, char* out)
{
    if (time.timeSpec() != Qt::UTC || !time.isValid())
        return false;
    const qint64 msecs = time.toMSecsSinceEpoch();
    // Whole days since 1970-01-01, rounded down, and the milliseconds into the day.
    const qint64 days = msecs / kMSecsPerDay - (msecs % kMSecsPerDay < 0 ? 1 : 0);
    const int ofDay = int(msecs - days * kMSecsPerDay);
    // The proleptic Gregorian date of the day (as QDate counts from year 1),
    // in eras of 400 years starting on March 1st of the year 0.
    const qint64 shifted = days + 719468;
    const qint64 era = (shifted >= 0 ? shifted : shifted - 146096) / 146097;
    const qint64 dayOfEra = shifted - era * 146097;
    const qint64 yearOfEra = (dayOfEra - dayOfEra / 1460 + dayOfEra / 36524 - dayOfEra / 146096) / 365;
    const qint64 dayOfYear = dayOfEra - (365 * yearOfEra + yearOfEra / 4 - yearOfEra / 100);
    const qint64 monthFromMarch = (5 * dayOfYear + 2) / 153;
    const int day = int(dayOfYear - (153 * monthFromMarch + 2) / 5 + 1);
    const int month = int(monthFromMarch < 10 ? monthFromMarch + 3 : monthFromMarch - 9);
    const qint64 year = yearOfEra + era * 400 + (month <= 2 ? 1 : 0);
    if (year < 1 || year > 9999)
        return false;
    putDateTime(out, int(year), month, day, ofDay, true);
    return true;
}

} // namespace detail
} // namespace Qor
