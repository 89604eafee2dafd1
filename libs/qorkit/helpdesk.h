#ifndef QORKIT_HELPDESK_H
#define QORKIT_HELPDESK_H

#include "qorkit_global.h"

#include <QString>

#include <functional>

class QUrl;
class QWidget;

// Opens a program's help: offline, the compiled help file "<book>.chm"
// beside the program, handed to the desktop; online, the page
// "<host>/<book>/docs/<topic>.html" of the documentation site (the host is
// fixed when the library is built). When no web browser can be started, a
// warning box over the given window says so and names the page. The
// settings are process-wide and are used from the GUI thread only.
class QORKIT_EXPORT HelpDesk
{
public:
    // (parent, title, text): the warning box; tests replace it, so that no
    // modal loop runs. The text is shown as plain text.
    using Warning = std::function<void(QWidget*, const QString&, const QString&)>;
    static Warning warning;

    HelpDesk() = default;
    HelpDesk& operator=(const HelpDesk&) { return *this; }
    HelpDesk& operator=(HelpDesk&&) { return *this; }

    // The book showHelp(topic) uses; "qorkit" at first.
    static QString defaultBook();
    static void setDefaultBook(const QString& book);
    // Kept for callers; "qorkit" at first.
    static QString defaultCollection();
    static void setDefaultCollection(const QString& collection);
    // Kept for callers; "index" at first.
    static QString defaultTopic();
    static void setDefaultTopic(const QString& topic);
    // When true (at first), showHelp goes online without looking for the file.
    static void setOnlinePriority(bool online);

    // Online when online priority is set; otherwise offline, and online when
    // the offline help could not be opened.
    static void showHelp(const QString& book, const QString& topic, QWidget* parent = nullptr);
    static void showHelp(const QString& topic, QWidget* parent = nullptr);
    // Hands "<book>.chm", resolved against the program's directory, to the
    // desktop. False when the file does not exist or the desktop could not
    // open it. The file holds every topic, so the topic is not passed on.
    static bool showOfflineHelp(const QString& book, const QString& topic);
    // Hands the topic's page of the documentation site to the desktop's
    // browser, as openPage does.
    static bool showOnlineHelp(const QString& book, const QString& topic, QWidget* parent = nullptr);
    // Hands `url` to the desktop's browser. False, after the warning box,
    // when no browser could be started; a browser that starts but cannot
    // load the page is not known here.
    static bool openPage(const QUrl& url, QWidget* parent = nullptr);

private:
    static QString _defaultBook;
    static QString _defaultCollection;
    static QString _defaultTopic;
    static bool _onlinePriority;
};

#endif // QORKIT_HELPDESK_H
