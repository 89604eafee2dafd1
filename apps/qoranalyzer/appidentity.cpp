/*
 * Fills Qt's static application fields; a default-constructed QSettings takes its location from
 * the organisation and application names, so changing either hides settings already stored.
 */
#include "appidentity.h"

#include <QGuiApplication>

void setApplicationIdentity()
{
    QCoreApplication::setOrganizationName(QStringLiteral("Keltane"));
    QCoreApplication::setOrganizationDomain(QStringLiteral(QORANALYZER_DOMAIN));
    QCoreApplication::setApplicationName(QStringLiteral("QorAnalyzer"));
    QGuiApplication::setApplicationDisplayName(QStringLiteral("Qoranalyzer"));
    QCoreApplication::setApplicationVersion(QStringLiteral("%1.%2.%3").arg(1).arg(13).arg(0));
}
