#include "helpdesk.h"

#include "elidetext.h"

#include <QCoreApplication>
#include <QDesktopServices>
#include <QDir>
#include <QFileInfo>
#include <QMessageBox>
#include <QUrl>

HelpDesk::Warning HelpDesk::warning = [](QWidget* parent, const QString& title, const QString& text) {
    QMessageBox box(QMessageBox::Warning, title, text, QMessageBox::Ok, parent);
    box.setTextFormat(Qt::PlainText);
    box.exec();
};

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

void HelpDesk::showHelp(const QString& book, const QString& topic, QWidget* parent)
{
    if (_onlinePriority || !showOfflineHelp(book, topic))
        showOnlineHelp(book, topic, parent);
}

void HelpDesk::showHelp(const QString& topic, QWidget* parent)
{
    showHelp(_defaultBook, topic, parent);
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

bool HelpDesk::showOnlineHelp(const QString& book, const QString& topic, QWidget* parent)
{
    // One multi-argument arg(): a "%" in the book or topic is not taken for
    // a place-holder.
    const QString text = QStringLiteral("%1/%2/docs/%3.html")
                             .arg(QStringLiteral(QORKIT_HELP_HOST), book, topic);
    return openPage(QUrl(text, QUrl::TolerantMode), parent);
}

bool HelpDesk::openPage(const QUrl& url, QWidget* parent)
{
    // False when no handler for the scheme could be started (no browser
    // installed, or xdg-open missing); the user would otherwise see nothing.
    if (QDesktopServices::openUrl(url))
        return true;
    warning(parent, QCoreApplication::translate("HelpDesk", "Help"),
            QCoreApplication::translate("HelpDesk", "No web browser could be started to show the page\n%1")
                .arg(elideMiddle(url.toDisplayString())));
    return false;
}
