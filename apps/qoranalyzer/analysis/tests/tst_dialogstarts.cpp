// Where every file dialog of the analysis tools starts on a fresh account:
// without ~/Documents, and with remembered folders that have gone since. A
// start is always an existing folder or a file name in one; a missing
// folder would be offered as the file name ("Documents"), and a save
// accepted as offered would write a file where the folder belongs.
#include "analysisconfigdialog.h"
#include "analysistoolwindow.h"
#include "coveragedialogs.h"
#include "messagedelayconfigwindow.h"
#include "messagedelaywindow.h"
#include "radarcoverageconfigwindow.h"
#include "radarcoveragewindow.h"
#include "radarnorthmarkerconfigwindow.h"
#include "radarnorthmarkerwindow.h"
#include "rdcudialogs.h"
#include "rdcuextractwindow.h"
#include "rdcuviewconfigwindow.h"
#include "rdcuviewwindow.h"
#include "toolwindowdriver.h"

#include <freshhome.h>

#include <QAbstractButton>
#include <QAction>
#include <QApplication>
#include <QSettings>
#include <QtTest>

#include <functional>
#include <memory>

namespace {

// Opens one dialog of a tool as the user would.
using Opener = std::function<void()>;

} // namespace

// QtTest can carry only types known to Qt's meta-type system in a data column. The macro
// specialises a Qt template, so it has to stand at global scope, which is why the unnamed
// namespace is closed around it.
Q_DECLARE_METATYPE(Opener)

namespace {

// Searching for the base class finds push buttons and tool buttons alike. A missing button fails
// with its name as the message, but the check returns from this helper only, not from the test.
template <class Widget>
void click(Widget* widget, const char* name)
{
    QAbstractButton* button = widget->template findChild<QAbstractButton*>(QLatin1String(name));
    QVERIFY2(button, name);
    button->click();
}

template <class Widget>
void trigger(Widget* widget, const char* name)
{
    QAction* action = widget->template findChild<QAction*>(QLatin1String(name));
    QVERIFY2(action, name);
    action->trigger();
}

} // namespace

// Swaps the file dialogs of the tools for stubs that note the start they are given, then opens the
// dialogs one row at a time and judges the noted starts. QtTest runs init() before each row, so a
// row begins with empty settings and an empty list.
class TestDialogStarts : public QObject
{
    Q_OBJECT

private slots:
    void init()
    {
        // Settings planted by an earlier row would otherwise count as remembered folders in this
        // one. The test main has already moved the configuration folder, so the user's own
        // settings are not touched.
        QSettings().clear();
        m_starts.clear();
        // An empty name is what Qt's static file dialogs return on cancel, so the stub acts like a
        // user who looks at the dialog and backs out.
        const auto fileName = [this](QWidget*, const QString&, const QString& start, const QString&) {
            m_starts << start;
            return QString();
        };
        const auto directory = [this](QWidget*, const QString&, const QString& start) {
            m_starts << start;
            return QString();
        };
        AnalysisToolWindow::setSaveFileDialog(fileName);
        AnalysisConfigDialog::setOpenFileDialog(fileName);
        CoverageDialogs::openFileName = fileName;
        CoverageDialogs::saveFileName = fileName;
        CoverageDialogs::directory = directory;
        RdcuDialogs::openFileName = fileName;
        RdcuDialogs::saveFileName = fileName;
        RdcuDialogs::existingDirectory = directory;
    }

    void cleanup() { CoverageDialogs::reset(); }

    // Each dialog once with nothing remembered, once with what it
    // remembers in the settings pointing into a folder that has gone.
    void startsInAnExistingFolder_data()
    {
        // An empty key marks a dialog that is opened only once, with nothing remembered.
        QTest::addColumn<QString>("settingsKey");
        QTest::addColumn<Opener>("open");

        // The window is made when the opener is called, not when the table is built: QtTest builds
        // the table before init() has installed the stubs. Each call makes a new window and
        // destroys it afterwards, so a second opening cannot lean on state held by the first
        // window.
        const auto tool = [](auto makeWindow, const char* action) {
            return Opener([makeWindow, action] {
                auto window = makeWindow();
                trigger(window.get(), action);
            });
        };
        // The same for a file dialog behind a button, be it in a settings dialog or, as with the
        // chart and the extractor, in the main window itself.
        const auto dialog = [](auto makeDialog, const char* button) {
            return Opener([makeDialog, button] {
                auto dialog = makeDialog();
                click(dialog.get(), button);
            });
        };
        const auto northMarker = [] { return std::make_unique<RadarNorthMarkerWindow>(); };
        const auto delay = [] { return std::make_unique<MessageDelayWindow>(); };
        const auto coverage = [] { return std::make_unique<RadarCoverageWindow>(); };

        QTest::newRow("north marker: Select Recording File")
            << "RadarNorthMarkerAnalyze/inputDir"
            << dialog([] { return std::make_unique<RadarNorthMarkerConfigWindow>(nullptr); }, "btnFile");
        QTest::newRow("north marker: Save Log File") << "" << tool(northMarker, "actLog");
        QTest::newRow("delay: Select Recording File")
            << "MessageDelayAnalyze/inputDir"
            << dialog([] { return std::make_unique<MessageDelayConfigWindow>(nullptr); }, "btnFile");
        QTest::newRow("delay: Save Log File") << "" << tool(delay, "actLog");
        // Opening and saving share one key, so both rows plant the missing folder in the same
        // setting.
        QTest::newRow("coverage: Open File") << "RadarCoverage/analyzeFileDir" << tool(coverage, "actOpen");
        QTest::newRow("coverage: Save File") << "RadarCoverage/analyzeFileDir" << tool(coverage, "actSaveAs");
        QTest::newRow("coverage: Save Chart") << "" << dialog(coverage, "btnSaveChart");
        QTest::newRow("coverage: feed directory")
            << "RadarCoverageAnalyze/feedDir"
            << dialog([] { return std::make_unique<RadarCoverageConfigWindow>(); }, "btnFeedDir");
        QTest::newRow("RDCU viewer: Load RDCU Recording File")
            << "" << tool([] { return std::make_unique<RdcuViewWindow>(); }, "actOpen");
        QTest::newRow("RDCU viewer: Select Extraction File")
            << "" << dialog([] { return std::make_unique<RdcuViewConfigWindow>(nullptr); }, "btnFilePath");
        const auto extractor = [] { return std::make_unique<RdcuExtractWindow>(); };
        QTest::newRow("RDCU extractor: input directory") << "RDCUExtractor/inputDir" << dialog(extractor, "btnInputDir");
        QTest::newRow("RDCU extractor: output directory")
            << "RDCUExtractor/outputDir" << dialog(extractor, "btnOutputDir");
    }

    // A row with a key opens its dialog three times: with nothing remembered, with a file in a
    // missing folder remembered, and with the missing folder itself remembered.
    void startsInAnExistingFolder()
    {
        QFETCH(QString, settingsKey);
        QFETCH(Opener, open);
        // Made before the first open(), so that the starts are worked out under this home and can
        // be compared with its path below.
        FreshHome home;
        open();
        if (!settingsKey.isEmpty()) {
            // Nothing creates this folder in the new home, so it stands for one that has gone.
            const QString gone = home.path() + QStringLiteral("/recordings/old");
            QSettings().setValue(settingsKey, gone + QStringLiteral("/a.rex"));
            open();
            QSettings().setValue(settingsKey, gone);
            open();
        }
        // Without a noted start the loop below would pass without checking anything, and first()
        // needs an element.
        QVERIFY(!m_starts.isEmpty());
        // An empty answer means the start is sound. Comparing text rather than a flag puts the
        // answer itself into the failure message.
        for (const QString& start : qAsConst(m_starts))
            QCOMPARE(unsoundStart(start), QString());
        // Nothing remembered: the home folder, as the account has no Documents.
        QCOMPARE(m_starts.first(), home.path());
    }

private:
    // In the order of opening, so the first entry comes from the opening with nothing remembered.
    QStringList m_starts;
};

// The windows are widgets and need a full QApplication, and the environment has to be set before
// it and before the first QSettings.
TOOLWINDOW_TEST_MAIN(TestDialogStarts)
#include "tst_dialogstarts.moc"
