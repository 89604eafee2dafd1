// The main window's start-up, form, actions, tool windows, sibling
// programs, help, reference data and closing.
#include "mainwindowfixture.h"
#include "modalhelper.h"
#include "ui_mainwindow.h"

#include "configwindow.h"
#include "messagedelaywindow.h"
#include "radarcoveragewindow.h"
#include "radarnorthmarkerwindow.h"
#include "rdcuextractwindow.h"
#include "rdcuviewwindow.h"

#include <aboutwindow.h>
#include <benchfigure.h>
#include <helpdesk.h>
#include <libskylex.h>
#include <qorcodec.h>

#include <QCheckBox>
#include <QComboBox>
#include <QDesktopServices>
#include <QDialogButtonBox>
#include <QDir>
#include <QElapsedTimer>
#include <QHeaderView>
#include <QScrollBar>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMessageBox>
#include <QPointer>
#include <QPushButton>
#include <QSettings>
#include <QSignalSpy>
#include <QTest>
#include <QToolBar>
#include <QUrl>
#include <QWebEngineView>

#include <gtest/gtest.h>

namespace {

// Receivers of a signal, which QObject keeps to itself.
struct SignalPeek : QObject {
    using QObject::receivers;
};
// The signal must be spelled with SIGNAL(), because QObject compares it as that encoded string.
// The answer is a count of connections and does not say which slots they lead to.
int receivers(QObject* sender, const char* signal)
{
    return static_cast<SignalPeek*>(sender)->receivers(signal);
}

// Flattens a toolbar or menu into object names with "|" for each separator, so that once joined, a
// single string comparison checks order, grouping and completeness together.
QStringList actionNames(const QList<QAction*>& actions)
{
    QStringList names;
    for (QAction* action : actions)
        names << (action->isSeparator() ? QString("|") : action->objectName());
    return names;
}

// Captures the URLs handed to the desktop.
class UrlCatcher : public QObject
{
    Q_OBJECT
public:
    // `method` "missing" makes a desktop that opens nothing.
    explicit UrlCatcher(const char* method = "open")
    {
        // QDesktopServices::openUrl calls the handler by its method name. With "missing" no such
        // slot is found, the call fails and openUrl returns false, with no real browser involved
        // in either case.
        for (const char* scheme : {"http", "https", "file"})
            QDesktopServices::setUrlHandler(scheme, this, method);
    }
    // The handler table belongs to the whole process, so the schemes are handed back here;
    // otherwise later tests would still be routed to a destroyed object.
    ~UrlCatcher() override
    {
        for (const char* scheme : {"http", "https", "file"})
            QDesktopServices::unsetUrlHandler(scheme);
    }
    // In the order of the requests, so a test can tell the first page from the second by index.
    QList<QUrl> urls;
public slots:
    // Has to be a slot with exactly this name and argument, since the handler is looked up through
    // the meta-object at run time. That is also why the class has Q_OBJECT and the file includes
    // its own moc output.
    void open(const QUrl& url) { urls << url; }
};

// Decodes the block afresh with the standard UAP and renders one item. Both indexes count from 0
// and are not checked here, so the caller must name a record and an item that the block really
// holds.
QString detailHtml(const QByteArray& block, size_t record, size_t item)
{
    const qor_datablock_t decoded = qor_datablock_decode(
        reinterpret_cast<const uint8_t*>(block.constData()), size_t(block.size()), QOR_UAP_STANDARD);
    // Static to keep 64 KiB off the stack. The next call overwrites it, which is harmless because
    // the returned QString is a copy.
    static char html[65536];
    qor_dataitem_get_detail_html(html, sizeof html, decoded.records[record].items[item]);
    return QString::fromLatin1(html);
}

} // namespace

// Checks the window with nothing stored yet, so a changed default in the form or in the options
// shows up here.
TEST(MainWindowStart, FreshSettingsGiveTheFormsOwnLayout)
{
    // A default-constructed QSettings finds its store from the organization and application names,
    // so a change to either would lose the users' saved settings.
    EXPECT_EQ(QCoreApplication::organizationName(), "Keltane");
    EXPECT_EQ(QCoreApplication::applicationName(), "QorAnalyzer");
    EXPECT_EQ(QGuiApplication::applicationDisplayName(), "Qoranalyzer");
    EXPECT_EQ(QCoreApplication::applicationVersion(), "1.13.0");

    MainWindowFixture f;
    MainWindow* w = f.window();
    w->show();
    // The size is compared only once the window system has really shown the window; before that it
    // may not be final.
    ASSERT_TRUE(QTest::qWaitForWindowExposed(w));
    EXPECT_EQ(w->size(), QSize(1200, 660));
    EXPECT_EQ(f.ui()->swView->currentIndex(), 0);
    EXPECT_TRUE(f.ui()->actTreeView->isChecked());
    EXPECT_TRUE(f.ui()->actFrameNone->isChecked());
    EXPECT_TRUE(f.ui()->actUapAuto->isChecked());
    EXPECT_TRUE(w->windowTitle().isEmpty());  // the title bar shows the display name
    // Fresh options: the classic theme, Google maps, tracks filled.
    EXPECT_EQ(f.cssFile(), "style_qt.css");
    EXPECT_FALSE(f.noUpdateTrackView());
    EXPECT_EQ(f.packetModel().headerData(0, Qt::Horizontal).toString(), "Timestamp");
    EXPECT_EQ(f.trackModel().columnCount(), 13);
}

// Each row is looked up by object name in the live window, so a renamed or removed action fails
// under its own name. A new action is not noticed until it gets a row here.
TEST(MainWindowForm, EveryActionHasItsTextShortcutIconAndSlot)
{
    // In `text`, "&" marks the mnemonic and "&&" a literal ampersand. An empty `shortcut` means
    // the action must have none; an empty `icon` leaves the icon unchecked.
    struct Case { const char* name; const char* text; const char* shortcut; const char* icon; bool checkable; };
    const Case cases[] = {
        {"actOpenFile", "Open &File...", "Ctrl+O", "action_plus_32.png", false},
        {"actOpenMcast", "Live &Multicast...", "Ctrl+M", "action_opened_32.png", false},
        {"actStopProc", "Stop Processing", "", "action_stop_32.png", false},
        {"actSaveDataXml", "Save Data as &XML...", "", "filetype_xml_32.png", false},
        {"actSaveDataCStruct", "Save Data as &C/C++ Struct...", "", "filetype_cplusplus_32.png", false},
        {"actSaveTrackCsv", "Export Track List as CSV...", "", "app_excel_32.png", false},
        {"actSaveTrackKml", "Export Tracks to Google Earth &KML...", "", "app_googleearth_32.png", false},
        {"actSaveDetailHtml", "Save Detail Description as HTML...", "", "app_chrome.svg", false},
        {"actSaveDetailPdf", "Save Detail Description as PDF...", "", "app_acrobat.svg", false},
        {"actPrintDetailHtml", "&Print Detail Description...", "Ctrl+P", "app_acrobat.svg", false},
        {"actExit", "E&xit", "", "action_exit_32.png", false},
        {"actTreeView", "Tree View", "", "symbol_flagmark_red_32.png", true},
        {"actTrackView", "Track View", "", "symbol_flagmark_green_32.png", true},
        {"actFrame", "&Frame", "", "symbol_calendar_32.png", false},
        {"actFrameNone", "None", "", "", true},
        {"actFrameHdlc", "HDLC", "", "", true},
        {"actFrameUdp", "UDP", "", "", true},
        {"actFrameIcon", "iCON", "", "", true},
        {"actFrameUdpIcon", "UDP+iCON", "", "", true},
        {"actUap", "&UAP", "", "symbol_key_32.png", false},
        {"actUapAuto", "Auto", "", "", true},
        {"actUapStandard", "Standard", "", "", true},
        {"actUapAdsb023", "ADS-B v0.23", "", "", true},
        {"actUapAdsb026", "ADS-B v0.26", "", "", true},
        {"actUapAdsb21", "ADS-B v2.1", "", "", true},
        {"actUapAdsbThales", "ADS-B Thales", "", "", true},
        {"actUapRadarPlot", "Radar Plot", "", "", true},
        {"actUapRadarRaytheon", "Radar Raytheon", "", "", true},
        {"actApplyFilter", "Apply Filter", "", "action_check_32.png", false},
        {"actClearFilter", "Clear Filter", "", "action_delete_32.png", false},
        {"actLuaFilter", "Use Lua Filter", "", "action_wizard_32.png", true},
        {"actLuaFilterEditor", "Edit Lua Script...", "", "action_edit_32.png", false},
        {"actRadarCoverageAnalyze", "Radar Coverage", "", "symbol_radar_type2_32.png", false},
        {"actRadarNorthMarkerAnalyze", "Radar North Marker && Sector Missing", "", "symbol_north_marker_32.png", false},
        {"actMessageDelayAnalyze", "Message Transmission Delay", "", "symbol_clock_32.png", false},
        {"actFileConverter", "File &Converter...", "", "action_convert_32.png", false},
        {"actRdcuViewer", "RDCU File &Viewer...", "", "action_extract_32.png", false},
        {"actRdcuExtractor", "RDCU File &Extractor...", "", "action_extract_32.png", false},
        {"actRunLyvern", "Data &Recorder...", "", "symbol_gear_32.png", false},
        {"actRunPlayback", "&Qorplayback...", "", "symbol_network_32.png", false},
        {"actRunSimulator", "Qorsimulator...", "", "app_qorsimulator_256.png", false},
        {"actOption", "Options...", "", "symbol_gear_32.png", false},
        {"actHelp", "Contents", "", "symbol_help_32.png", false},
        {"actOpenSample", "Open Samples", "", "", false},
        {"actWebsite", "&Website...", "", "symbol_rss_32.png", false},
        {"actAbout", "About...", "", "symbol_home_32.png", false},
        {"actLogo", "About...", "", "app_qorkit_48.png", false},
    };
    MainWindowFixture f;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        auto* action = f.window()->findChild<QAction*>(c.name);
        // A missing action ends the whole test, since the lines below dereference it; the other
        // mismatches are collected over all rows.
        ASSERT_NE(action, nullptr);
        EXPECT_EQ(action->text(), c.text);
        EXPECT_EQ(action->shortcut(), QKeySequence(c.shortcut));
        EXPECT_EQ(action->isCheckable(), c.checkable);
        if (*c.icon) {
            // Rendering at 16 pixels shows that the resource exists and can be drawn. The next
            // check only asks whether the action has some icon, not whether it is this picture.
            EXPECT_FALSE(QIcon(QString(":/resource/icons/") + c.icon).pixmap(16).isNull());
            EXPECT_FALSE(action->icon().isNull());
        }
        // Wired: to its slot, or through its exclusive group, or to a menu.
        const bool wired = receivers(action, SIGNAL(triggered(bool))) > 0
                           || receivers(action, SIGNAL(toggled(bool))) > 0
                           || (action->actionGroup() && action->actionGroup()->isExclusive())
                           || action->menu();
        // A menu or an exclusive group is enough on its own: actFrame only opens its submenu, and
        // the frame and UAP choices can be handled through their group.
        EXPECT_TRUE(wired);
    }
    // On macOS, Qt uses this role to move the entry into the application menu.
    EXPECT_EQ(f.ui()->actAbout->menuRole(), QAction::AboutRole);
    // A tooltip has no mnemonics, so one plain "&" stands here where the action's text needs two.
    EXPECT_EQ(f.ui()->actRadarNorthMarkerAnalyze->toolTip(), "Radar North Marker & Sector Missing Analyze");
    EXPECT_EQ(f.ui()->actFileConverter->iconText(), "Conv");
}

// Compares each bar and menu as one string, so an entry moved across a separator fails just as a
// missing one does.
TEST(MainWindowForm, ToolbarsAndMenusStandAsTheFormSays)
{
    MainWindowFixture f;
    Ui::MainWindow& ui = *f.ui();
    EXPECT_EQ(actionNames(ui.tbMain->actions()).join(' '),
              "actOpenFile actOpenMcast actStopProc | actTreeView actTrackView | actFrame actUap | "
              "actSaveDataXml actSaveDataCStruct actSaveTrackCsv actSaveTrackKml actSaveDetailHtml "
              "actSaveDetailPdf | actRadarCoverageAnalyze actRadarNorthMarkerAnalyze actMessageDelayAnalyze | "
              "actFileConverter actRdcuViewer actRdcuExtractor actRunLyvern actRunPlayback actRunSimulator | "
              "actHelp actExit");
    // The filter toolbar: label, text box, then the actions and the status.
    const QList<QAction*> filterActions = ui.tbFilter->actions();
    // Fatal, because the indexes 0 to 6 are used below: label, text box, four actions, status.
    ASSERT_EQ(filterActions.size(), 7);
    // Label, text box and status are plain widgets put on the toolbar; each is reached through the
    // action that the toolbar wraps around it.
    auto* label = qobject_cast<QLabel*>(ui.tbFilter->widgetForAction(filterActions[0]));
    ASSERT_NE(label, nullptr);
    EXPECT_EQ(label->text(), "Filter");
    EXPECT_EQ(ui.tbFilter->widgetForAction(filterActions[1])->objectName(), "filterEdit");
    // mid(2, 4) takes the entries 2 to 5, the real actions between the text box and the status.
    EXPECT_EQ(actionNames(filterActions.mid(2, 4)).join(' '),
              "actLuaFilter actLuaFilterEditor actApplyFilter actClearFilter");
    EXPECT_EQ(ui.tbFilter->widgetForAction(filterActions[6])->objectName(), "filterStatus");
    // An action's visibility is its own flag, so this holds although the window has not been
    // shown. The Lua filter is off at the start, and its editor action is hidden.
    EXPECT_FALSE(ui.actLuaFilterEditor->isVisible());
    EXPECT_EQ(actionNames(ui.tbLogo->actions()).join(' '), "actLogo");

    EXPECT_EQ(actionNames(ui.actFrame->menu()->actions()).join(' '),
              "actFrameNone actFrameHdlc actFrameUdp actFrameIcon actFrameUdpIcon");
    EXPECT_EQ(actionNames(ui.actUap->menu()->actions()).join(' '),
              "actUapAuto actUapStandard actUapAdsb023 actUapAdsb026 actUapAdsb21 actUapAdsbThales "
              "actUapRadarPlot actUapRadarRaytheon");
    struct MenuCase { QMenu* menu; const char* entries; };
    const MenuCase menus[] = {
        {ui.menuFile, "actOpenFile actOpenMcast actStopProc | actSaveDataXml actSaveDataCStruct actSaveTrackCsv "
                      "actSaveTrackKml actSaveDetailHtml actSaveDetailPdf | actExit"},
        {ui.menuView, "actTreeView actTrackView | actFrame actUap | actApplyFilter actClearFilter"},
        {ui.menuAnalysis, "actRadarCoverageAnalyze actRadarNorthMarkerAnalyze | actMessageDelayAnalyze"},
        {ui.menuTool, "actFileConverter actRdcuViewer actRdcuExtractor actRunLyvern actRunPlayback "
                      "actRunSimulator | actOption"},
        {ui.menuHelp, "actHelp actOpenSample | actWebsite actAbout"},
    };
    for (const MenuCase& m : menus)
        EXPECT_EQ(actionNames(m.menu->actions()).join(' '), m.entries);
    // Placeholders and the print action are on no menu and no toolbar.
    for (QAction* action : {ui.actPlaceHolderOption, ui.actPlactHolderFilter, ui.actPrintDetailHtml}) {
        // Only menus and toolbars are refused. An action may still be attached to another widget,
        // such as the window itself, which is what lets its shortcut work without an entry.
        for (QWidget* widget : action->associatedWidgets())
            EXPECT_FALSE(qobject_cast<QMenu*>(widget) || qobject_cast<QToolBar*>(widget))
                << action->objectName().toStdString() << " on " << widget->objectName().toStdString();
    }

    // Return in the filter text box has the effect of Apply Filter.
    QSignalSpy applied(ui.actApplyFilter, &QAction::triggered);
    auto* filterEdit = f.window()->findChild<QComboBox*>("filterEdit");
    ASSERT_NE(filterEdit, nullptr);
    EXPECT_EQ(filterEdit->width(), 250);
    QTest::keyClick(filterEdit, Qt::Key_Return);  // where the focus is when typing
    // Exactly one: a count of two would mean that a single key press applies the filter twice.
    EXPECT_EQ(applied.count(), 1);
}

// The coverage window has no parent, unlike the other tool windows, so closing the main window
// must delete it explicitly.
TEST(MainWindowTools, EachToolWindowExistsOnceAndTheCoverageWindowGoesWithTheClose)
{
    MainWindowFixture f;
    Ui::MainWindow& ui = *f.ui();
    // The second round must find the windows of the first. The about window is asked for four
    // times, by two actions in two rounds, and may still exist only once.
    for (int i = 0; i < 2; ++i) {
        for (QAction* a : {ui.actRdcuViewer, ui.actRdcuExtractor, ui.actRadarNorthMarkerAnalyze,
                           ui.actMessageDelayAnalyze, ui.actRadarCoverageAnalyze, ui.actAbout, ui.actLogo})
            a->trigger();
    }
    MainWindow* w = f.window();
    EXPECT_EQ(w->findChildren<RdcuViewWindow*>().size(), 1);
    EXPECT_EQ(w->findChildren<RdcuExtractWindow*>().size(), 1);
    EXPECT_EQ(w->findChildren<RadarNorthMarkerWindow*>().size(), 1);
    EXPECT_EQ(w->findChildren<MessageDelayWindow*>().size(), 1);
    EXPECT_EQ(w->findChildren<AboutWindow*>().size(), 1);
    EXPECT_FALSE(w->findChild<RdcuExtractWindow*>()->isModal());
    // A QPointer turns null when its object is destroyed, so the check after the close can ask
    // about a deleted window without touching it.
    QPointer<RadarCoverageWindow> coverage = f.coverageWindow();
    ASSERT_FALSE(coverage.isNull());
    // Without a parent it is not among the main window's children, so it comes from the fixture
    // rather than from findChildren.
    EXPECT_EQ(coverage->parent(), nullptr);
    EXPECT_TRUE(coverage->isVisible());

    w->show();
    EXPECT_TRUE(w->close());
    // The window is already gone when close() returns, with no event loop run in between. The main
    // window's own pointer must be cleared too, or it would dangle.
    EXPECT_TRUE(coverage.isNull());
    EXPECT_EQ(f.coverageWindow(), nullptr);
}

// Walks each program through four states: found nowhere, on the search path only, in both places,
// and beside the analyzer only.
TEST(MainWindowTools, SiblingProgramsStartByBareNameOrWarn)
{
    struct Case { const char* action; const char* program; const char* warning; };
    const Case cases[] = {
        {"actRunLyvern", "lyvern", "Failed to run Lyvern!"},
        {"actRunPlayback", "qorplayback", "Failed to run Playback!"},
        {"actRunSimulator", "qorsimulator", "Failed to run Simulator!"},
    };
    MainWindowFixture f;
    // The environment is shared by the whole process, so the old search path is put back at the
    // end.
    const QByteArray oldPath = qgetenv("PATH");
    const QString bin = f.tempPath("bin");
    // Empty at first: as the only folder on the search path, it makes the lookup fail until the
    // stub is written.
    QDir().mkpath(bin);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.program);
        auto* action = f.window()->findChild<QAction*>(c.action);
        const QString beside = MainWindowFixture::programDir() + "/" + c.program;
        QFile::remove(beside);  // left by an interrupted run

        // Neither beside the analyzer nor on the search path: the warning,
        // titled "Warning", OK only.
        qputenv("PATH", bin.toLocal8Bit());
        QString title, text;
        QMessageBox::StandardButtons buttons;
        // Set up before the trigger, because the message box blocks inside it until closed. The
        // handler takes any modal widget and closes it, so an unexpected dialog fails the
        // comparisons below instead of hanging the test.
        onNextModal([&](QWidget* modal) {
            auto* box = qobject_cast<QMessageBox*>(modal);
            if (box) {
                title = box->windowTitle();
                text = box->text();
                buttons = box->standardButtons();
            }
            modal->close();
        });
        action->trigger();
        EXPECT_EQ(title, "Warning");
        EXPECT_EQ(text, c.warning);
        EXPECT_EQ(buttons, QMessageBox::Ok);

        // A stub of that name is started, without arguments: the one beside
        // the analyzer before the one on the search path.
        const QString marker = f.tempPath(QString(c.program) + ".ran");
        // An ASSERT inside this lambda leaves only the lambda, and it requires a void return type.
        const auto writeStub = [&](const QString& folder, const char* tag) {
            QFile script(folder + "/" + c.program);
            ASSERT_TRUE(script.open(QIODevice::WriteOnly));
            // The stub writes its tag and its argument count to the marker: "path 0" means the one
            // on the search path ran with no arguments.
            script.write(QString("#!/bin/sh\necho \"%1 $#\" > '%2'\n").arg(tag, marker).toLocal8Bit());
            script.close();
            // Without the owner's execute permission the system would refuse to start the script.
            script.setPermissions(QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
        };
        // The return type is spelled out because one return gives a string literal and the other a
        // QByteArray.
        const auto ran = [&]() -> QByteArray {
            // Removed before each start, so that the answer of an earlier stub cannot be taken for
            // this one's.
            QFile::remove(marker);
            action->trigger();
            // Waits for content, not mere existence: the shell creates the file for the
            // redirection before echo writes to it. A new QFileInfo on each poll avoids a cached
            // size.
            if (!QTest::qWaitFor([&] { return QFileInfo(marker).size() > 0; }, 30000))
                return "nothing";
            QFile file(marker);
            file.open(QIODevice::ReadOnly);
            return file.readAll().trimmed();
        };
        writeStub(bin, "path");
        EXPECT_EQ(ran(), "path 0");
        writeStub(MainWindowFixture::programDir(), "beside");
        // Both stubs exist now, so this answer proves the precedence and not just that the program
        // was found.
        EXPECT_EQ(ran(), "beside 0");
        qputenv("PATH", "/nonexistent");
        // With a useless search path the neighbour must still start, so its lookup does not depend
        // on PATH.
        EXPECT_EQ(ran(), "beside 0");
        // The program folder outlives this case. A stub left there would keep the warning from
        // appearing in the next run.
        QFile::remove(beside);
        // None of the successful starts may have left a warning open.
        EXPECT_EQ(QApplication::activeModalWidget(), nullptr);
    }
    qputenv("PATH", oldPath);
}

TEST(MainWindowTools, HelpAndWebsiteGoToTheDesktop)
{
    MainWindowFixture f;
    // Must exist before the first trigger, or the request would go to the real desktop.
    UrlCatcher catcher;
    f.ui()->actHelp->trigger();
    ASSERT_EQ(catcher.urls.size(), 1);
    // No help file beside the program: the online page of this program's book.
    EXPECT_TRUE(catcher.urls[0].scheme().startsWith("http"));
    EXPECT_TRUE(catcher.urls[0].toString().endsWith("/tst_analyzer_window/docs/index.html"))
        << catcher.urls[0].toString().toStdString();

    // A help file beside the program is handed over instead.
    const QString book = QDir(MainWindowFixture::programDir()).filePath("tst_analyzer_window.chm");
    QFile chm(book);
    ASSERT_TRUE(chm.open(QIODevice::WriteOnly));
    // An empty file is enough, since only its presence decides which page is opened.
    chm.close();
    f.ui()->actHelp->trigger();
    // Removed before the assertions, so that a failed one cannot leave the file behind and send
    // later help requests to it.
    QFile::remove(book);
    ASSERT_EQ(catcher.urls.size(), 2);
    // The first request stays at index 0; the local file is the second.
    EXPECT_EQ(catcher.urls[1], QUrl::fromLocalFile(book));

    f.ui()->actWebsite->trigger();
    ASSERT_EQ(catcher.urls.size(), 3);
    EXPECT_EQ(catcher.urls[2].scheme(), "https");
    EXPECT_FALSE(catcher.urls[2].host().isEmpty());
}

TEST(MainWindowTools, HelpAndWebsiteWithoutBrowserSaySoAndNameThePage)
{
    MainWindowFixture f;
    QStringList boxes;
    const HelpDesk::Warning before = HelpDesk::warning;
    // Replaces the message box with a recorder, so nothing blocks. It captures this test's locals
    // by reference and must not stay installed after they are gone.
    HelpDesk::warning = [&](QWidget* parent, const QString& title, const QString& text) {
        EXPECT_EQ(parent, f.window());
        boxes << title + "|" + text;
    };
    {
        // The desktop answers false, as it does when it finds no browser to start.
        UrlCatcher refuser("missing");
        f.ui()->actHelp->trigger();
        f.ui()->actWebsite->trigger();
    }
    // Put back before the first ASSERT, which could otherwise leave the test with the recorder
    // still in place.
    HelpDesk::warning = before;
    ASSERT_EQ(boxes.size(), 2);
    // Title and text are joined by "|" in the recorder, so one prefix covers both; the page's
    // address follows on a line of its own.
    const QString said = "Help|No web browser could be started to show the page\n";
    EXPECT_TRUE(boxes[0].startsWith(said + "http")) << boxes[0].toStdString();
    EXPECT_TRUE(boxes[0].endsWith("/tst_analyzer_window/docs/index.html")) << boxes[0].toStdString();
    EXPECT_TRUE(boxes[1].startsWith(said + "https://")) << boxes[1].toStdString();
}

// The first fixture lives in an inner block, so its window has closed and saved its state before
// the second one is built and reads it.
TEST(MainWindowSettings, GeometryAndToolbarStateComeBack)
{
    {
        MainWindowFixture f;
        f.window()->show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(f.window()));
        f.window()->resize(900, 600);
        f.ui()->tbFilter->hide();
        // Lets the resize and the hidden toolbar take effect before the state is saved.
        QTest::qWait(50);
        f.closeAndDestroy();
    }
    QSettings settings;
    EXPECT_FALSE(settings.value("mainWindowGeometry").toByteArray().isEmpty());
    EXPECT_FALSE(settings.value("mainWindowState").toByteArray().isEmpty());

    MainWindowFixture again;
    again.window()->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(again.window()));
    EXPECT_EQ(again.window()->size(), QSize(900, 600));
    // Means something only because the window is shown: a child of a hidden window also reports
    // itself as not visible.
    EXPECT_FALSE(again.ui()->tbFilter->isVisible());
}

// Makes the same style sheet choice twice, first rejected and then accepted, so only the way the
// dialog is left can explain the difference.
TEST(MainWindowOptions, CancelKeepsAndOkAppliesAndStores)
{
    MainWindowFixture f;
    const QString before = f.cssFile();
    // The dialog runs inside the trigger below, so its handler is set up first and has to end the
    // dialog itself.
    onNextModal([](QWidget* modal) {
        auto* config = qobject_cast<ConfigWindow*>(modal);
        ASSERT_NE(config, nullptr);
        config->findChild<QComboBox*>("cboHtmlStyleSheet")->setCurrentIndex(2);
        config->reject();
    });
    f.ui()->actOption->trigger();
    EXPECT_EQ(f.cssFile(), before);
    // Cancel must not even write the defaults: the key does not exist until the dialog is
    // accepted.
    EXPECT_FALSE(QSettings().contains("TreeView/DetailDescription/mapService"));

    onNextModal([](QWidget* modal) {
        auto* config = qobject_cast<ConfigWindow*>(modal);
        ASSERT_NE(config, nullptr);
        auto* map = config->findChild<QComboBox*>("cboMapServiceProvider");
        // Picked by the value stored with the entry, not by its position, so reordering the list
        // does not disturb the test. The same 4 is expected in the settings below.
        map->setCurrentIndex(map->findData(4));
        config->findChild<QComboBox*>("cboHtmlStyleSheet")->setCurrentIndex(2);
        config->findChild<QCheckBox*>("chkNoUpdateTrackView")->setChecked(true);
        config->accept();
    });
    f.ui()->actOption->trigger();
    EXPECT_EQ(f.cssFile(), "style_lightblue.css");
    EXPECT_TRUE(f.noUpdateTrackView());
    EXPECT_EQ(QSettings().value("TreeView/DetailDescription/mapService").toInt(), 4);
    // The Open Street Map builder now makes the position views' images.
    const QString html = detailHtml(octets(kD62), 0, 1);
    // The HTML is made by the codec and not by the window, so this shows that accepting the dialog
    // reaches the process-wide image builder at once.
    EXPECT_TRUE(html.contains("staticmap.php?center=48.86")) << html.left(400).toStdString();
}

// Reference data: one process per case, since the set is process-wide.
TEST(MainWindowReference, FixtureDatabaseAnswersTheCodecAndRewritesTheCache)
{
    MainWindowFixture f(MainWindowFixture::FixtureDatabase);
    const QString cache = QDir(MainWindowFixture::programDir()).filePath("skylex.dat");
    EXPECT_TRUE(QFile::exists(cache));
    f.feed(packetOf(octets(kD48)), 0);
    ASSERT_EQ(f.trackModel().rowCount(), 1);
    EXPECT_EQ(cellText(f.trackModel(), 0, 0), "ZWE");
    // The cell has three roles: the short code as text, the full name as tooltip and the flag as
    // decoration.
    EXPECT_EQ(cellData(f.trackModel(), 0, 0, Qt::ToolTipRole).toString(), "Zimbabwe");
    EXPECT_FALSE(cellData(f.trackModel(), 0, 0, Qt::DecorationRole).value<QIcon>().isNull());

    // The codec's ICAO address detail names the country; the SAC/SIC detail
    // names the fixture's region and sensor.
    const QString icao = detailHtml(octets(kD48), 0, 6);
    EXPECT_TRUE(icao.contains("Zimbabwe")) << icao.toStdString();
    const QString sacsic = detailHtml(octets(kD48), 0, 0);
    EXPECT_TRUE(sacsic.contains("Region 8")) << sacsic.toStdString();
    EXPECT_TRUE(sacsic.contains("Radar 1")) << sacsic.toStdString();
}

// The same lookup must work when no database is there to build the cache from.
TEST(MainWindowReference, CacheAloneIsLoaded)
{
    MainWindowFixture f(MainWindowFixture::FixtureCacheOnly);
    f.feed(packetOf(octets(kD48)), 0);
    ASSERT_EQ(f.trackModel().rowCount(), 1);
    EXPECT_EQ(cellText(f.trackModel(), 0, 0), "ZWE");
}

// A database that cannot be used must neither replace the loaded data nor overwrite the cache,
// which is why both the window and the file are checked.
TEST(MainWindowReference, DamagedDatabaseKeepsTheGoodCache)
{
    const QString cache = QDir(MainWindowFixture::programDir()).filePath("skylex.dat");
    QByteArray before;
    {
        // The fixture writes the cache before it builds the window.
        MainWindowFixture f(MainWindowFixture::DamagedDatabase);
        QFile file(cache);
        ASSERT_TRUE(file.open(QIODevice::ReadOnly));
        f.feed(packetOf(octets(kD48)), 0);
        ASSERT_EQ(f.trackModel().rowCount(), 1);
        EXPECT_EQ(cellText(f.trackModel(), 0, 0), "ZWE");
        before = file.readAll();
    }
    // The cache still holds the fixture's data, not the damaged database's.
    Skylex::LibSkylex fresh;
    // A separate instance reads the file from disk, so data that the window still holds in memory
    // cannot hide a spoiled cache.
    EXPECT_TRUE(fresh.loadFromDataFile(QFileInfo(cache)));
    EXPECT_TRUE(fresh.getICAOAddrDict().isInited());
    EXPECT_FALSE(before.isEmpty());
    const Skylex::ICAOAddrInfo info = fresh.getICAOAddrDict().getICAOAddrInfo(Skylex::ICAOAddr(0x0049F4));
    // Fatal, so that the country is not asked of an invalid result.
    ASSERT_TRUE(info.isValid());
    EXPECT_EQ(info.country().isoCode3(), "ZWE");
}

// Missing data costs names only: the packet still becomes a track, its country cell is empty, and
// the detail falls back to "Unknown Region".
TEST(MainWindowReference, WithoutReferenceDataTheWindowStillRuns)
{
    MainWindowFixture f(MainWindowFixture::NoReferenceData);
    f.feed(packetOf(octets(kD48)), 0);
    ASSERT_EQ(f.trackModel().rowCount(), 1);
    EXPECT_EQ(cellText(f.trackModel(), 0, 0), "");
    EXPECT_TRUE(detailHtml(octets(kD48), 0, 0).contains("Unknown Region"));
    // With nothing to store, no cache may be written; a later start could load it as if it were
    // real.
    EXPECT_FALSE(QFile::exists(QDir(MainWindowFixture::programDir()).filePath("skylex.dat")));
}

TEST(MainWindowReference, StartsWithTheRealDatabase)
{
    // Started before the fixture is built, so loading the database counts towards the limit of
    // 2000 ms, as does showing the window.
    QElapsedTimer clock;
    clock.start();
    MainWindowFixture f(MainWindowFixture::RealDatabase);
    f.window()->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(f.window()));
    const qint64 ms = clock.elapsed();
    benchfigure::atMost("analyzer start-up to a shown window with the real reference database", ms, "ms", 2000);
    QByteArray chinese = octets(kD48);
    // Three octets replace three, so the length of the block stays right. The block's mask
    // confirms the choice: 780A1B and FC0000 give 780000.
    chinese.replace(19, 3, octets("78 0A 1B"));  // I048/220 inside China's block 780000/FC0000
    f.feed(packetOf(chinese), 0);
    EXPECT_EQ(cellText(f.trackModel(), 0, 0), "CHN");
}

TEST(MainWindowResources, FlagsAndIconsAreCompiledIn)
{
    MainWindowFixture f;
    const QStringList flags = QDir(":/resource/flags").entryList();
    // An exact count, to be changed together with the set of flags; it catches a file dropped from
    // the resources that the few names below would miss.
    EXPECT_EQ(flags.size(), 224);
    EXPECT_TRUE(flags.contains("cn.png"));
    EXPECT_TRUE(flags.contains("un.png"));  // drawn: Debian's set has none
    // Loading the picture goes further than the listing above, since a damaged file would be
    // listed too.
    for (const char* code : {"cn", "zw", "un", "aq"})
        EXPECT_FALSE(QPixmap(QString(":/resource/flags/%1.png").arg(code)).isNull()) << code;
    EXPECT_FALSE(f.window()->windowIcon().isNull());
}

// Uses a thousand rows, so that the vertical scroll bar takes its share of the width as it does
// with real recordings.
TEST(MainWindowScreenshot, BothPacketColumnsShowAtTheFirstSize)
{
    MainWindowFixture f;
    QList<DataPacket> packets;
    for (int i = 0; i < 1000; ++i)
        packets << packetOf(octets(kD48), i);
    f.load(f.writeRex("thousand.rex", packets));
    MainWindow* w = f.window();
    w->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(w));
    QTest::qWait(300);
    UniformTableView* table = f.ui()->tblTreeViewDataPacket;
    QHeaderView* header = table->horizontalHeader();
    EXPECT_EQ(w->size(), QSize(1200, 660));
    const QString stamp = cellText(f.packetModel(), 999, 0);
    // The timestamp of the last row must fit without being cut short.
    EXPECT_GE(header->sectionSize(0), table->fontMetrics().horizontalAdvance(stamp));
    // The left edge of the second column plus its width is its right edge, which must lie inside
    // the visible part of the table.
    EXPECT_LE(header->sectionViewportPosition(1) + header->sectionSize(1), table->viewport()->width());
    // Fitting in is not enough: the second column could also have been squeezed below what its
    // header needs.
    EXPECT_GE(header->sectionSize(1), header->sectionSizeHint(1));
    // A maximum of 0 means there is nothing to scroll sideways.
    EXPECT_EQ(table->horizontalScrollBar()->maximum(), 0);
}

TEST(MainWindowScreenshot, EveryPaneIsLaidOut)
{
    MainWindowFixture f(MainWindowFixture::FixtureDatabase);
    f.feed(packetOf(octets(kD48) + octets(kD34)), 0);
    f.feed(packetOf(octets(kD48b), 250), 0);
    // With a packet selected, the block tree, the hex view and the detail view have something to
    // show in the picture.
    f.selectPacket(0);
    MainWindow* w = f.window();
    w->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(w));
    QTest::qWait(300);
    Ui::MainWindow& ui = *f.ui();
    // The list's type is written out because the panes are of different classes and no common type
    // could be deduced.
    for (QWidget* pane : std::initializer_list<QWidget*>{ui.tblTreeViewDataPacket, ui.treTreeViewDataBlock,
                                                         ui.hexTreeViewDataPacket, ui.webTreeViewDataItem,
                                                         ui.tbMain, ui.tbFilter, ui.tbLogo, ui.mbMainMenu}) {
        EXPECT_GT(pane->width(), 0) << pane->objectName().toStdString();
        EXPECT_GT(pane->height(), 0) << pane->objectName().toStdString();
        EXPECT_TRUE(pane->isVisible()) << pane->objectName().toStdString();
    }
    const QString shot = QString(QORANALYZER_ARTIFACT_DIR) + "/mainwindow.png";
    // save() returns false when the folder is missing or cannot be written, so the test also fails
    // when no picture is produced.
    EXPECT_TRUE(w->grab().save(shot));
    // Switches to the other page of the same window; the short wait lets it be laid out before the
    // second picture.
    ui.actTrackView->trigger();
    QTest::qWait(100);
    EXPECT_TRUE(w->grab().save(QString(QORANALYZER_ARTIFACT_DIR) + "/mainwindow_tracks.png"));
}

#include "tst_mainwindow.moc"
