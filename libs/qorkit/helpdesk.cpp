#include "helpdesk.h"

#include <QCoreApplication>
#include <QDesktopServices>
#include <QDir>
#include <QFileInfo>
#include <QUrl>

QString HelpDesk::_defaultBook = QStringLiteral("qorkit");
QString HelpDesk::_defaultCollection = QStringLiteral("qorkit");
QString HelpDesk::_defaultTopic = QStringLiteral("index");
bool HelpDesk::_onlinePriority = true;

QString HelpDesk::defaultBook()
{
    return _defaultBook;
}

void HelpDesk::setDefaultBook(const QString& book)
{
    _defaultBook = book;
}

QString HelpDesk::defaultCollection()
{
    return _defaultCollection;
}

void HelpDesk::setDefaultCollection(const QString& collection)
{
    _defaultCollection = collection;
}

QString HelpDesk::defaultTopic()
{
    return _defaultTopic;
}

void HelpDesk::setDefaultTopic(const QString& topic)
{
    _defaultTopic = topic;
}

void HelpDesk::setOnlinePriority(bool online)
{
    _onlinePriority = online;
}

void HelpDesk::showHelp(const QString& book, const QString& topic)
{
    if (_onlinePriority) {
        showOnlineHelp(book, topic);
        return;
    }
    if (!showOfflineHelp(book, topic))
        showOnlineHelp(book, topic);
}

void HelpDesk::showHelp(const QString& topic)
{
    showHelp(_defaultBook, topic);
}

bool HelpDesk::showOfflineHelp(const QString& book, const QString& topic)
{
    Q_UNUSED(topic)
    const QString path = QDir(QCoreApplication::applicationDirPath())
                             .absoluteFilePath(QStringLiteral("%1.chm").arg(book));
    if (!QFileInfo::exists(path))
        return false;
    // A desktop without a handler for .chm files answers false; the caller
    // then goes online instead of showing nothing.
    return QDesktopServices::openUrl(QUrl::fromLocalFile(path));
}

void HelpDesk::showOnlineHelp(const QString& book, const QString& topic)
{
    // One multi-argument arg(): a "%" in the book or topic is not taken for
    // a place-holder.
    const QString text = QStringLiteral("%1/%2/docs/%3.html")
                             .arg(QStringLiteral(QORKIT_HELP_HOST), book, topic);
    QDesktopServices::openUrl(QUrl(text, QUrl::TolerantMode));
}
