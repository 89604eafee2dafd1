/*
 * Runs a loader's query and converts its columns, so that the dictionaries treat failures and odd
 * values alike.
 */
#include "sqlloader.h"

#include <QDebug>
#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>
#include <QVariant>

namespace Skylex {

bool SqlLoader::run(const QSqlDatabase& database, const QString& text, QSqlQuery& query)
{
    if (!database.isOpen())
        return false;
    query = QSqlQuery(database);
    // Must be set before exec. Rows can then be read just once, in order, which is how the loaders
    // use them.
    query.setForwardOnly(true);
    if (!query.exec(text)) {
        qDebug().noquote() << query.lastError().text();
        return false;
    }
    return true;
}

quint32 SqlLoader::number(const QSqlQuery& query, int column)
{
    bool ok = false;
    const quint32 value = query.value(column).toUInt(&ok);
    return ok ? value : 0;
}

QString SqlLoader::text(const QSqlQuery& query, int column)
{
    return query.value(column).toString();
}

} // namespace Skylex
