#ifndef SKYLEX_SQLLOADER_H
#define SKYLEX_SQLLOADER_H

// Internal: the part every dictionary's database loader shares.

#include <QString>

class QSqlDatabase;
class QSqlQuery;

namespace Skylex {

class SqlLoader
{
public:
    // Runs the fixed query text forward-only on an open database. False
    // (with the error text on the debug output) when the database is not
    // open or the query fails.
    static bool run(const QSqlDatabase& database, const QString& text, QSqlQuery& query);

    // A number column as unsigned 32-bit; 0 when it does not convert.
    static quint32 number(const QSqlQuery& query, int column);
    static QString text(const QSqlQuery& query, int column);
};

} // namespace Skylex

#endif // SKYLEX_SQLLOADER_H
