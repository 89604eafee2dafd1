/*
 * Turns a compiler's build date into a QDate independently of the locale, by splitting at blanks
 * and looking the month up in a fixed English table.
 */
#include "builddate.h"

#include <QStringList>

QDate parseBuildDate(const QString& text)
{
    // The compiler pads a single-digit day with a second blank.
    QStringList parts;
    for (const QString& part : text.split(QLatin1Char(' '))) {
        if (!part.isEmpty())
            parts.append(part);
    }
    if (parts.size() != 3)
        return QDate();

    static const char* const months[] = {"Jan", "Feb", "Mar", "Apr", "May", "Jun",
                                         "Jul", "Aug", "Sep", "Oct", "Nov", "Dec"};
    // Stays 0 for an unknown name, which makes the QDate invalid; a day that is no number becomes
    // 0 likewise.
    int month = 0;
    for (int i = 0; i < 12; ++i) {
        if (parts.at(0) == QLatin1String(months[i])) {
            month = i + 1;
            break;
        }
    }
    const int day = parts.at(1).toInt(nullptr, 10);
    const int year = parts.at(2).toInt(nullptr, 10);
    return QDate(year, month, day);
}
