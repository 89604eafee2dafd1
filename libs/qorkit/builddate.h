#ifndef QORKIT_BUILDDATE_H
#define QORKIT_BUILDDATE_H

#include <QDate>
#include <QString>

// Converts a compiler build date ("Jun 23 2017", "Jun  3 2017") to a date.
// Another number of parts than three gives the null date; an unknown month
// (the English abbreviation, case-sensitive) or day and year that do not
// form a date give an invalid one.
QDate parseBuildDate(const QString& text);

#endif // QORKIT_BUILDDATE_H
