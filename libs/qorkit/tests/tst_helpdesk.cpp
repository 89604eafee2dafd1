/*
 * Checks where a request for help ends up: at a .chm file below the program's folder, at a page on
 * the help host, or in a warning box. The handlers for file, http and https lead to a recorder, so
 * a URL given to the desktop lands in a list instead of opening a program. Naming a method the
 * recorder lacks makes the desktop refuse. HelpDesk's settings outlast each test, so a test either
 * sets what it needs or relies on the order of the slots. Between tests the recorded list is
 * emptied and the help files are deleted.
 */
#include "helpdesk.h"

#include <QCoreApplication>
#include <QDesktopServices>
#include <QDir>
#include <QFile>
#include <QList>
#include <QRegularExpression>
#include <QUrl>
#include <QWidget>
#include <QtTest>

// Stands in for the desktop: records what would have been opened.
class UrlRecorder : public QObject
{
    Q_OBJECT
public:
    QList<QUrl> urls;
public slots:
    // Found by its name at run time, through the string "open" given to setUrlHandler: renaming it
    // or dropping it from the slots would still compile, but the desktop would then refuse.
    void open(const QUrl& url) { urls.append(url); }
};

class TestHelpDesk : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void init();
    void cleanup();

    // Runs first: the settings are process-wide.
    void initialSettingsGoOnline();
    // Has to run before offlineFirstThenOnline, which turns online priority off and changes the
    // default book: the page expected here is still an online one under qorkit.
    void settersRoundTrip();
    void offlineFirstThenOnline();
    void desktopRefusingFileGoesOnline();
    void bookWithSeparatorBelowProgramDir();
    void noBrowserSaysSoAndNamesThePage();

private:
    void touch(const QString& relative);
    QString appDir() const { return QCoreApplication::applicationDirPath(); }

    // The registered handlers point at this object, so it is a member that lives through all the
    // tests rather than a local of one.
    UrlRecorder m_desktop;
    const QString m_host = QStringLiteral(QORKIT_HELP_HOST);
};

void TestHelpDesk::initTestCase()
{
    for (const char* scheme : {"file", "http", "https"})
        QDesktopServices::setUrlHandler(QString::fromLatin1(scheme), &m_desktop, "open");
}

void TestHelpDesk::init()
{
    m_desktop.urls.clear();
}

// Qt Test calls this after a failed test as well, so a leftover .chm cannot turn the next test's
// request into an offline one. Removing a file that was not made just returns false. The "file"
// handler is put back because desktopRefusingFileGoesOnline leaves it refusing.
void TestHelpDesk::cleanup()
{
    QFile::remove(appDir() + QStringLiteral("/qorkit.chm"));
    QFile::remove(appDir() + QStringLiteral("/qoranalyzer.chm"));
    QDir(appDir() + QStringLiteral("/sub")).removeRecursively();
    QDesktopServices::setUrlHandler(QStringLiteral("file"), &m_desktop, "open");
}

void TestHelpDesk::touch(const QString& relative)
{
    QFile file(appDir() + QLatin1Char('/') + relative);
    // Needed for names such as "sub/book.chm": opening a file for writing does not create its
    // folder.
    QDir().mkpath(QFileInfo(file).absolutePath());
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.write("ITSF");
}

void TestHelpDesk::initialSettingsGoOnline()
{
    QCOMPARE(HelpDesk::defaultBook(), QStringLiteral("qorkit"));
    QCOMPARE(HelpDesk::defaultCollection(), QStringLiteral("qorkit"));
    QCOMPARE(HelpDesk::defaultTopic(), QStringLiteral("index"));

    // Online priority: a help file beside the program is not even looked at.
    touch(QStringLiteral("qorkit.chm"));
    HelpDesk::showHelp(QStringLiteral("index"));
    QCOMPARE(m_desktop.urls, QList<QUrl>{QUrl(m_host + QStringLiteral("/qorkit/docs/index.html"))});
    // The path starts right at the book, so the host setting brings no path of its own and no
    // slash at its end.
    QCOMPARE(m_desktop.urls.at(0).path(), QStringLiteral("/qorkit/docs/index.html"));
}

void TestHelpDesk::settersRoundTrip()
{
    HelpDesk::setDefaultCollection(QStringLiteral("suite"));
    HelpDesk::setDefaultTopic(QStringLiteral("start"));
    QCOMPARE(HelpDesk::defaultCollection(), QStringLiteral("suite"));
    QCOMPARE(HelpDesk::defaultTopic(), QStringLiteral("start"));
    // Both are only kept: showHelp still uses the default book and the given topic.
    HelpDesk::showHelp(QStringLiteral("x"));
    QCOMPARE(m_desktop.urls, QList<QUrl>{QUrl(m_host + QStringLiteral("/qorkit/docs/x.html"))});
}

void TestHelpDesk::offlineFirstThenOnline()
{
    // Both settings stay in force for the tests that follow.
    HelpDesk::setOnlinePriority(false);
    HelpDesk::setDefaultBook(QStringLiteral("qoranalyzer"));
    QCOMPARE(HelpDesk::defaultBook(), QStringLiteral("qoranalyzer"));

    touch(QStringLiteral("qoranalyzer.chm"));
    HelpDesk::showHelp(QStringLiteral("radar_coverage_analyze"));
    QCOMPARE(m_desktop.urls.size(), 1);
    const QUrl file = m_desktop.urls.at(0);
    QVERIFY(file.isLocalFile());
    QCOMPARE(file.toLocalFile(), appDir() + QStringLiteral("/qoranalyzer.chm"));
    // The file holds every topic: the topic is not handed on.
    QVERIFY(!file.hasQuery());
    QVERIFY(!file.hasFragment());

    // Emptied so that the comparison sees the second request alone. With the file gone, the same
    // call must fall back to the page.
    m_desktop.urls.clear();
    QVERIFY(QFile::remove(appDir() + QStringLiteral("/qoranalyzer.chm")));
    HelpDesk::showHelp(QStringLiteral("radar_coverage_analyze"));
    QCOMPARE(m_desktop.urls,
             QList<QUrl>{QUrl(m_host + QStringLiteral("/qoranalyzer/docs/radar_coverage_analyze.html"))});
}

void TestHelpDesk::desktopRefusingFileGoesOnline()
{
    // A desktop that cannot open .chm files: the handler for "file" names a
    // method the receiver lacks, so the desktop answers false.
    QDesktopServices::setUrlHandler(QStringLiteral("file"), &m_desktop, "missing");
    HelpDesk::setOnlinePriority(false);
    touch(QStringLiteral("qoranalyzer.chm"));

    // Each ignoreMessage covers one warning, and the test fails if that warning never comes; so it
    // also proves that the desktop was asked.
    QTest::ignoreMessage(QtWarningMsg, QRegularExpression(QStringLiteral("No such method")));
    QVERIFY(!HelpDesk::showOfflineHelp(QStringLiteral("qoranalyzer"), QStringLiteral("index")));
    QVERIFY(m_desktop.urls.isEmpty());

    QTest::ignoreMessage(QtWarningMsg, QRegularExpression(QStringLiteral("No such method")));
    // One warning only: the file is refused, while the http and https handlers still record the
    // page.
    HelpDesk::showHelp(QStringLiteral("qoranalyzer"), QStringLiteral("message_transmission_delay"));
    QCOMPARE(m_desktop.urls,
             QList<QUrl>{QUrl(m_host + QStringLiteral("/qoranalyzer/docs/message_transmission_delay.html"))});
}

void TestHelpDesk::bookWithSeparatorBelowProgramDir()
{
    // With no file there yet the answer is false and the desktop is not asked. Once it exists, the
    // same call opens it.
    QVERIFY(!HelpDesk::showOfflineHelp(QStringLiteral("sub/book"), QStringLiteral("x")));
    QVERIFY(m_desktop.urls.isEmpty());

    touch(QStringLiteral("sub/book.chm"));
    QVERIFY(HelpDesk::showOfflineHelp(QStringLiteral("sub/book"), QStringLiteral("x")));
    QCOMPARE(m_desktop.urls.size(), 1);
    QCOMPARE(m_desktop.urls.at(0).toLocalFile(), appDir() + QStringLiteral("/sub/book.chm"));
}

void TestHelpDesk::noBrowserSaysSoAndNamesThePage()
{
    QStringList boxes;
    QWidget window;
    const HelpDesk::Warning before = HelpDesk::warning;
    // The lambda holds references to locals of this test, so the former function has to be back in
    // place before the test returns.
    HelpDesk::warning = [&](QWidget* parent, const QString& title, const QString& text) {
        QCOMPARE(parent, &window);
        boxes << title + QLatin1Char('|') + text;
    };
    // No browser: the desktop answers false for every page.
    for (const char* scheme : {"file", "http", "https"})
        QDesktopServices::setUrlHandler(QString::fromLatin1(scheme), &m_desktop, "missing");
    const QString said = QStringLiteral("Help|No web browser could be started to show the page\n");
    const QString page = m_host + QStringLiteral("/qoranalyzer/docs/index.html");

    HelpDesk::setOnlinePriority(true);
    QTest::ignoreMessage(QtWarningMsg, QRegularExpression(QStringLiteral("No such method")));
    HelpDesk::showHelp(QStringLiteral("qoranalyzer"), QStringLiteral("index"), &window);
    QCOMPARE(boxes, QStringList{said + page});

    // A help file the desktop cannot open either: the box names the page it went to.
    boxes.clear();
    HelpDesk::setOnlinePriority(false);
    HelpDesk::setDefaultBook(QStringLiteral("qoranalyzer"));
    touch(QStringLiteral("qoranalyzer.chm"));
    // Two warnings are expected, one for the refused file and one for the refused page, yet only
    // one box: the file's refusal is not reported by itself.
    QTest::ignoreMessage(QtWarningMsg, QRegularExpression(QStringLiteral("No such method")));
    QTest::ignoreMessage(QtWarningMsg, QRegularExpression(QStringLiteral("No such method")));
    HelpDesk::showHelp(QStringLiteral("index"), &window);
    QCOMPARE(boxes, QStringList{said + page});

    boxes.clear();
    QTest::ignoreMessage(QtWarningMsg, QRegularExpression(QStringLiteral("No such method")));
    QVERIFY(!HelpDesk::openPage(QUrl(QStringLiteral("https://example.org/a b")), &window));
    // The address is shown in readable form, its blank as a blank and not as %20.
    QCOMPARE(boxes, QStringList{said + QStringLiteral("https://example.org/a b")});

    // A browser that starts: no box.
    boxes.clear();
    for (const char* scheme : {"file", "http", "https"})
        QDesktopServices::setUrlHandler(QString::fromLatin1(scheme), &m_desktop, "open");
    QVERIFY(HelpDesk::showOnlineHelp(QStringLiteral("qoranalyzer"), QStringLiteral("index"), &window));
    QVERIFY(boxes.isEmpty());
    HelpDesk::warning = before;
}

QTEST_MAIN(TestHelpDesk)
#include "tst_helpdesk.moc"
