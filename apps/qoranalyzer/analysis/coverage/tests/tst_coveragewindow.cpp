// The coverage window, its chart and its settings dialog, offscreen. The
// texts expected are those of the window's panels, worked out by hand.
#include "coveragedialogs.h"
#include "coveragetesting.h"
#include "filesizelimit.h"
#include "savedfile.h"

#include <helpdesk.h>

#include <QCheckBox>
#include <QComboBox>
#include <QDesktopServices>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QPointer>
#include <QSettings>
#include <QSpinBox>
#include <QXmlStreamReader>
#include <QtCharts/QChartView>
#include <QtCharts/QPolarChart>
#include <QtCharts/QScatterSeries>
#include <QtCharts/QValueAxis>

using namespace coveragetesting;
using namespace QtCharts;

namespace {

// Returns the label's source text, so the rich text tags belong to what the tests compare. Taking
// a const reference lets a caller pass a temporary window, which lives until the whole expression
// is done.
QString text(const QObject& w, const char* label)
{
    return child<QLabel>(w, label)->text();
}

QChart* chartOf(const RadarCoverageWindow& w)
{
    return child<QChartView>(w, "ctvCoverageChart")->chart();
}

// The points of the chart's first series, which has to be a scatter series: x is the ACP, y the
// range. The list is a copy, so it can be kept and compared after the chart has changed.
QList<QPointF> points(const RadarCoverageWindow& w)
{
    return qobject_cast<QScatterSeries*>(chartOf(w)->series().first())->points();
}

// The cast to QPolarChart holds because the coverage chart is polar; only that class can look axes
// up by angular or radial orientation. An axis of the asked orientation must exist, since first()
// may not be called on an empty list.
QValueAxis* axis(const RadarCoverageWindow& w, QPolarChart::PolarOrientation orientation)
{
    return qobject_cast<QValueAxis*>(static_cast<QPolarChart*>(chartOf(w))->axes(orientation).first());
}

// Lists the entries of the layer box and checks the number behind each one on the way. It returns
// a value, so QCOMPARE can't be used inside; a mismatch is added as an extra entry instead, which
// makes the caller's comparison fail.
QStringList layerItems(const RadarCoverageWindow& w)
{
    const QComboBox* list = child<QComboBox>(w, "cboCoverageChartLayer");
    QStringList items;
    for (int i = 0; i < list->count(); ++i) {
        items << list->itemText(i);
        // The data must be an int equal to the digits after "FL": "FL210" has to carry 210. The
        // type is tested too, because toInt() would also accept the text "210".
        if (list->itemData(i).type() != QVariant::Int || list->itemData(i).toInt() != list->itemText(i).mid(2).toInt())
            items << QStringLiteral("bad data");
    }
    return items;
}

// Vectors at ACP 0, 1024 and 3072 in the layer the window shows.
void fillLayer(RadarCoverageWindow& w, int level)
{
    // The vectors go in out of ACP order on purpose, so a test can see that the chart draws them
    // sorted. Except at 1024 the two ranges differ, which shows that the last one is drawn: 200.25
    // at ACP 3072, not 150.
    CoverageLayer layer;
    layer.coverage = 300;
    layer.vectors.insert(3072, CoverageVector{3072, true, 150.0, 200.25});
    layer.vectors.insert(0, CoverageVector{0, true, 100.0, 120.5});
    layer.vectors.insert(1024, CoverageVector{1024, true, 80.0, 80.0});
    // Written straight into the analysis without addPlot(), so the tests call updateChart()
    // afterwards to have the layer drawn. A layer already stored at this level is replaced.
    w.analysis().layers.insert(level, layer);
}

}  // namespace

// Catches what the help hands to the desktop.
class UrlCatcher : public QObject
{
    Q_OBJECT
public:
    // Keeps a reference to the caller's list, so the list must outlive the catcher; help()
    // declares it first for that reason.
    explicit UrlCatcher(QList<QUrl>& urls) : urls(urls) {}
public slots:
    // QDesktopServices calls this by name through the meta-object system. It must stay a slot with
    // one QUrl argument, and its name must match the "open" given to setUrlHandler().
    void open(const QUrl& url) { urls << url; }
private:
    QList<QUrl>& urls;
};

// Every test builds its own window or dialog, drives it through named child widgets and actions,
// and reads back labels, log lines or the analysis itself. Questions and file pickers that would
// block are replaced by functions in CoverageDialogs, and failed saves report through
// SavedFile::warning. The members at the end carry what those functions answer and record; init()
// sets them up again before each test.
class TestCoverageWindow : public QObject
{
    Q_OBJECT

private slots:
    // Qt Test runs this before each test function and each data row. It doesn't touch the answer
    // member, so a test that expects the unsaved question sets its answer first.
    void init()
    {
        // This comes before the hook below is installed, as it puts the standard dialogs back. It
        // also drops hooks of the previous test, whose lambdas captured locals by reference that
        // no longer exist.
        CoverageDialogs::reset();
        CoverageDialogs::askUnsaved = [this](QWidget*) {
            ++asked;
            return answer;
        };
        asked = 0;
        // Feed directories remembered by an earlier test would change the defaults and the
        // picker's starting folder.
        QSettings().clear();
        warnings.clear();
        // Title and text are appended as a pair, so the first warning is found at indexes 0 and 1.
        SavedFile::warning = [this](QWidget*, const QString& title, const QString& text) { warnings << title << text; };
    }

    // The expected texts also fix the empty case of the percentages: with nothing counted, 0 of 0
    // is shown as 0.00% rather than as a failed division.
    void newWindowTexts_data()
    {
        QTest::addColumn<QString>("label");
        QTest::addColumn<QString>("expected");
        const struct { const char* label; QString text; } rows[] = {
            {"lblRadarName", "Name: <b>Unnamed Radar</b>"},
            {"lblRadarSacSic", "SAC/SIC: <b>255/255</b> Verify: <b>NO</b>"},
            {"lblMessageFormat", "Format: <b>CAT008/034/048</b>"},
            {"lblMessageUap", "UAP: <b>AUTOMATIC</b>"},
            {"lblRadarMaxCoverage", "Maximum Coverage: <b>300</b> NM"},
            {"lblFeedDir", "Feed Dir: <b>" + documents() + "</b>"},
            {"lblFeedFile", "Current File: <b>NULL</b>"},
            {"lblMessageFrame", "Frame: <b>NONE</b>"},
            {"lblLevelRange", "Level Range: <b>0 - 420</b> FL"},
            {"lblLayer", "Layer: <b>10</b> FL"},
            {"lblStatDataPackets", "Data Packets (Good/Total): <b>0 / 0 [0.00%]</b>"},
            {"lblStatDataBlocksNonModeS", "Data Blocks (CAT001/002): <b>0 / 0</b>"},
            {"lblStatDataBlocksModeS", "Data Blocks (CAT034/048): <b>0 / 0</b>"},
            {"lblStatDataRecordsQualified", "Data Records (Qualified/Total): <b>0 / 0 [0.00%]"},
            {"lblStatDataRecordsFilteredSacSic", "Data Records (Filtered by SAC/SIC): <b>0 [0.00%]"},
            {"lblStatDataRecordsFilteredLevel", "Data Records (Filtered by Level): <b>0 [0.00%]"},
            {"lblStatDataRecordsFilteredRange", "Data Records (Filtered by Range): <b>0 [0.00%]"},
        };
        // The label's name doubles as the row's name, so a failure tells which label is wrong.
        for (const auto& r : rows)
            QTest::newRow(r.label) << QString(r.label) << r.text;
    }
    void newWindowTexts()
    {
        QFETCH(QString, label);
        QFETCH(QString, expected);
        // A new window for each row: the texts must be right from construction, with no update
        // call made by the test.
        RadarCoverageWindow w;
        QCOMPARE(text(w, label.toLatin1().constData()), expected);
        QCOMPARE(w.windowTitle(), QStringLiteral("Radar Coverage Analyze"));
        QVERIFY(!child<QAction>(w, "actStop")->isEnabled());
        QVERIFY(!w.windowIcon().isNull());
        // Rendering the icon tests more than the path: the pixmap is null if the resource isn't
        // linked in or if nothing can draw SVG.
        QVERIFY(!QIcon(QStringLiteral(":/resource/icons/filetype_svg.svg")).pixmap(16, 16).isNull());
        QVERIFY(!w.isConfigured());
    }

    // A fresh account has no Documents folder: the home folder is offered
    // instead, and the settings dialog accepts it as it stands.
    void feedDirectoryWithoutDocuments()
    {
        // Renamed rather than deleted, so the folder can be put back with its contents.
        const QString away = privateHome().path() + QStringLiteral("/Documents.away");
        QVERIFY(QDir().rename(documents(), away));
        // Back in place however the test ends: the other tests need it.
        struct Restore { QString from, to; ~Restore() { QDir().rename(from, to); } } restore{away, documents()};
        QStringList starts;
        // An empty name stands for a cancelled picker. The click must then leave the directory
        // field as it was, while the recorded start shows which folder was offered.
        CoverageDialogs::directory = [&](QWidget*, const QString&, const QString& start) {
            starts << start;
            return QString();
        };
        {
            RadarCoverageWindow w;
            QCOMPARE(text(w, "lblFeedDir"), "Feed Dir: <b>" + privateHome().path() + "</b>");
            // The return value tells that OK was accepted, so the home folder passes the dialog's
            // check for an accessible directory.
            QVERIFY(configure(w, [](RadarCoverageConfigWindow& d) { child<QPushButton>(d, "btnFeedDir")->click(); }));
            QCOMPARE(w.analysis().config.feedDirectory.absolutePath(), privateHome().path());
        }
        // Comparing the whole list also proves that the picker opened exactly once.
        QCOMPARE(starts, QStringList{privateHome().path()});
    }

    // Two settings keys with similar names must not be mixed up. A new window takes its default
    // from RadarCoverage/feedDir; RadarCoverageAnalyze/feedDir has no effect on it, and is where
    // the dialog's directory button starts and stores its choice (see feedDirButton).
    void feedDirectoryDefault()
    {
        QDir(privateHome().path()).mkpath(QStringLiteral("feedA"));
        const QString feedA = privateHome().path() + QStringLiteral("/feedA");
        QSettings().setValue(QStringLiteral("RadarCoverageAnalyze/feedDir"), feedA);
        QCOMPARE(text(RadarCoverageWindow(), "lblFeedDir"), "Feed Dir: <b>" + documents() + "</b>");
        QSettings().setValue(QStringLiteral("RadarCoverage/feedDir"), feedA);
        QCOMPARE(text(RadarCoverageWindow(), "lblFeedDir"), "Feed Dir: <b>" + feedA + "</b>");
    }

    // The config and counters are written directly, which doesn't refresh the panels, so each half
    // calls its update method before reading the labels.
    void panelFormatting()
    {
        RadarCoverageWindow w;
        RadarCoverageConfig& c = w.analysis().config;
        c.sac = 5;
        c.sic = 17;
        // The name is shown in a rich text label, so its markup characters must be escaped;
        // otherwise "<B" could be taken for the start of a tag.
        c.radarName = QStringLiteral("A<B & C");
        w.updateConfigInfo();
        QCOMPARE(text(w, "lblRadarSacSic"), QStringLiteral("SAC/SIC: <b>005/017</b> Verify: <b>NO</b>"));
        QCOMPARE(text(w, "lblRadarName"), QStringLiteral("Name: <b>A&lt;B &amp; C</b>"));
        QVERIFY(child<QLabel>(w, "lblRadarName")->grab().width() > 0);

        // Good packets are the total less the bad ones: 200 - 50 = 150, or 75.00%. The record
        // percentages are taken of plotTotal: 1 of 3 gives 33.33%, 2 of 3 gives 66.67%.
        RadarCoverageCounters& n = w.analysis().counters;
        n.packetTotal = 200;
        n.packetBad = 50;
        n.plotTotal = 3;
        n.plotQualified = 1;
        n.plotFilteredLevel = 2;
        w.updateStatistics();
        QCOMPARE(text(w, "lblStatDataPackets"), QStringLiteral("Data Packets (Good/Total): <b>150 / 200 [75.00%]</b>"));
        QCOMPARE(text(w, "lblStatDataRecordsQualified"), QStringLiteral("Data Records (Qualified/Total): <b>1 / 3 [33.33%]"));
        QCOMPARE(text(w, "lblStatDataRecordsFilteredLevel"), QStringLiteral("Data Records (Filtered by Level): <b>2 [66.67%]"));
        QCOMPARE(text(w, "lblStatDataRecordsFilteredSacSic"), QStringLiteral("Data Records (Filtered by SAC/SIC): <b>0 [0.00%]"));
    }

    // Each row lists exactly what is enabled; whatever is not named must be disabled. The idle
    // list holds all the controls checked except actStop.
    void runningAndLoading_data()
    {
        QTest::addColumn<bool>("running");  // else loading
        QTest::addColumn<bool>("on");
        QTest::addColumn<QString>("enabled");
        const QString idle = "actOpen actNew actSave actSaveAs actConfig actProcess actExit btnSaveChart "
                             "actShowMessageWindow actHelp cboCoverageChartLayer chkCoverageChartUpdate";
        QTest::newRow("running") << true << true
                                 << "actStop actShowMessageWindow actHelp cboCoverageChartLayer chkCoverageChartUpdate";
        QTest::newRow("run over") << true << false << idle;
        // Loading leaves Stop and the chart button alone: Stop stays off, the button on.
        QTest::newRow("loading") << false << true
                                 << "btnSaveChart actShowMessageWindow actHelp cboCoverageChartLayer chkCoverageChartUpdate";
        QTest::newRow("loaded") << false << false << idle;
    }
    void runningAndLoading()
    {
        QFETCH(bool, running);
        QFETCH(bool, on);
        QFETCH(QString, enabled);
        RadarCoverageWindow w;
        // The rows with false call it on a new window that was never running or loading, so the
        // call has to set the idle state itself, not merely undo an earlier call.
        running ? w.setRunning(on) : w.setLoading(on);
        const char* names[] = {"actOpen", "actNew", "actSave", "actSaveAs", "actConfig", "actProcess", "actExit",
                               "actStop", "actShowMessageWindow", "actHelp"};
        QStringList actual;
        for (const char* name : names)
            if (child<QAction>(w, name)->isEnabled())
                actual << name;
        // The chart's button, box and check box are widgets, not actions, so they need a lookup of
        // their own.
        for (const char* name : {"btnSaveChart", "cboCoverageChartLayer", "chkCoverageChartUpdate"})
            if (child<QWidget>(w, name)->isEnabled())
                actual << name;
        // Sorted on both sides because only membership counts; the order of names in the rows is
        // free.
        QStringList expected = enabled.split(' ');
        std::sort(actual.begin(), actual.end());
        std::sort(expected.begin(), expected.end());
        QCOMPARE(actual, expected);
    }

    // Follows one window through New with nothing changed, then with each answer to the question.
    // The running count in asked shows that every later New asks exactly once.
    void newAsksOnlyWithChanges()
    {
        RadarCoverageWindow w;
        trigger(w, "actNew");
        QCOMPARE(asked, 0);

        QVERIFY(configure(w, [](RadarCoverageConfigWindow& d) { child<QLineEdit>(d, "edtName")->setText("North"); }));
        QVERIFY(w.isConfigured());
        // A plot at level 350 and the filled layer 210 give the two layers that must survive a
        // cancelled New.
        w.addPlot(90.0, 120.5, 350);
        fillLayer(w, 210);
        w.updateChart();
        // Kept as a copy, to show that Cancel leaves the drawn chart alone as well as the data.
        const QList<QPointF> drawn = points(w);

        answer = QMessageBox::Cancel;
        trigger(w, "actNew");
        QCOMPARE(asked, 1);
        QCOMPARE(text(w, "lblRadarName"), QStringLiteral("Name: <b>North</b>"));
        QCOMPARE(w.analysis().layers.size(), 2);
        QCOMPARE(points(w), drawn);

        // Save that does not save: the file picker is cancelled.
        answer = QMessageBox::Save;
        // The empty name means nothing was saved, so New must stop as it does for Cancel; going on
        // would lose the analysis the user wanted to keep.
        CoverageDialogs::saveFileName = [](QWidget*, const QString&, const QString&, const QString&) { return QString(); };
        trigger(w, "actNew");
        QCOMPARE(asked, 2);
        QCOMPARE(text(w, "lblRadarName"), QStringLiteral("Name: <b>North</b>"));
        QVERIFY(w.isConfigured());

        answer = QMessageBox::Discard;
        trigger(w, "actNew");
        QCOMPARE(asked, 3);
        QCOMPARE(text(w, "lblRadarName"), QStringLiteral("Name: <b>Unnamed Radar</b>"));
        QVERIFY(w.analysis().layers.isEmpty());
        QVERIFY(!w.isConfigured());
        // Both change flags must be down after New, or the next New would ask about an empty
        // analysis.
        QVERIFY(!w.analysis().configChanged && !w.analysis().dataChanged);
    }

    // The standard question itself, answered by its buttons as a user would.
    void unsavedQuestionBox_data()
    {
        QTest::addColumn<QString>("press");
        QTest::addColumn<bool>("goesOn");
        QTest::newRow("Cancel") << "Cancel" << false;
        QTest::newRow("Escape closes the box") << "Escape" << false;
        QTest::newRow("Discard") << "Discard" << true;
    }
    // Nothing is asserted while the box is open. A failed check in the lambda would only leave the
    // lambda, with the modal box still waiting, so the values are collected there and compared
    // once the box has closed.
    void unsavedQuestionBox()
    {
        QFETCH(QString, press);
        QFETCH(bool, goesOn);
        // Takes away the stub that init() installed, so the real message box opens.
        CoverageDialogs::reset();
        RadarCoverageWindow w;
        QVERIFY(configure(w, [](RadarCoverageConfigWindow& d) { child<QLineEdit>(d, "edtName")->setText("North"); }));
        QString title, question, defaultButton;
        QMessageBox::StandardButtons buttons;
        // Queued before the trigger, because trigger() doesn't return while the modal box is open;
        // the timer fires inside the box's own event loop. Capturing by reference works since the
        // locals outlive that loop.
        QTimer::singleShot(0, [&] {
            auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
            // Without a box there is nothing to press and the rest would be meaningless, so the
            // whole program is stopped here.
            if (!box)
                qFatal("the question is not open");
            title = box->windowTitle();
            question = box->text();
            buttons = box->standardButtons();
            defaultButton = box->defaultButton() ? box->defaultButton()->text() : QString();
            if (press == QLatin1String("Escape"))
                QTest::keyClick(box, Qt::Key_Escape);
            else
                box->button(press == QLatin1String("Cancel") ? QMessageBox::Cancel : QMessageBox::Discard)->click();
        });
        trigger(w, "actNew");
        QCOMPARE(title, QStringLiteral("Unsaved Analyze"));
        QCOMPARE(question, QStringLiteral("Current analyze is not saved.\nDo you want to save your changes?"));
        QCOMPARE(buttons, QMessageBox::Save | QMessageBox::Discard | QMessageBox::Cancel);
        // The text is taken from a Save button made on the spot, so the comparison holds whatever
        // the style or language calls it.
        QCOMPARE(defaultButton, QMessageBox().addButton(QMessageBox::Save)->text());
        QCOMPARE(text(w, "lblRadarName"), goesOn ? QStringLiteral("Name: <b>Unnamed Radar</b>") : QStringLiteral("Name: <b>North</b>"));
        QCOMPARE(w.isConfigured(), !goesOn);
    }

    // Process on a window without configuration writes one known line, which makes it a handy
    // source for checking the log's format.
    void logLineFormat()
    {
        RadarCoverageWindow w;
        const QTime before = QTime::currentTime();
        trigger(w, "actProcess");
        const QTime after = QTime::currentTime();
        const QString line = child<QPlainTextEdit>(w, "txtLog")->toPlainText();
        // Anchored at both ends, so the log must hold this line and nothing else.
        const QRegularExpression form(QStringLiteral("^\\[(\\d\\d:\\d\\d:\\d\\d)\\] Analyze is not configured, operation abort\\.$"));
        const QRegularExpressionMatch m = form.match(line);
        QVERIFY2(m.hasMatch(), qPrintable(line));
        // The time of the line, whole seconds, from the trigger to its end
        // (across midnight too).
        const QTime stamp = QTime::fromString(m.captured(1), QStringLiteral("hh:mm:ss"));
        // The stamp has no milliseconds, so the start time is cut to whole seconds too; otherwise
        // the line could seem older than the trigger. Adding a day and taking the remainder
        // handles midnight: from 23:59:59 to 00:00:00 is -86399 seconds, which becomes 1.
        const int sinceBefore = (QTime(before.hour(), before.minute(), before.second()).secsTo(stamp) + 86400) % 86400;
        // One second more than the measured span is allowed for the rounding to whole seconds.
        QVERIFY2(sinceBefore <= (before.secsTo(after) + 86400) % 86400 + 1, qPrintable(line));
    }

    // Exit only hides the window: the same object can be shown again and still has its layer.
    void closeHidesAndKeeps()
    {
        RadarCoverageWindow w;
        w.show();
        w.addPlot(90.0, 120.5, 350);
        trigger(w, "actExit");
        QVERIFY(!w.isVisible());
        w.show();
        QVERIFY(w.isVisible());
        QCOMPARE(w.analysis().layers.size(), 1);
    }

    // Covers both places the help can come from with online help turned off: the HTML page of the
    // book, and the .chm file once it lies beside the program.
    void help()
    {
        HelpDesk::setOnlinePriority(false);
        HelpDesk::setDefaultBook(QStringLiteral("coveragetestbook"));
        QList<QUrl> opened;
        UrlCatcher catcher(opened);
        // With these schemes taken over, no browser or viewer is started and the address lands in
        // the list instead. They are given back at the end, before the catcher is destroyed.
        for (const char* scheme : {"http", "https", "file"})
            QDesktopServices::setUrlHandler(scheme, &catcher, "open");
        RadarCoverageWindow w;
        trigger(w, "actHelp");
        QCOMPARE(opened.size(), 1);
        QVERIFY2(opened[0].toString().endsWith("/coveragetestbook/docs/radar_coverage_analyze.html"),
                 qPrintable(opened[0].toString()));

        const QString chm = QCoreApplication::applicationDirPath() + QStringLiteral("/coveragetestbook.chm");
        // The temporary QFile creates an empty file and closes it at once; its presence is enough
        // for the second request.
        QFile(chm).open(QIODevice::WriteOnly);
        trigger(w, "actHelp");
        // Removed before the checks, so a failing one can't leave the book behind and change the
        // first half of the next run.
        QFile::remove(chm);
        QCOMPARE(opened.size(), 2);
        QCOMPARE(opened[1], QUrl::fromLocalFile(chm));
        for (const char* scheme : {"http", "https", "file"})
            QDesktopServices::unsetUrlHandler(scheme);
    }

    void layerList_data()
    {
        QTest::addColumn<int>("min");
        QTest::addColumn<int>("max");
        QTest::addColumn<int>("layer");
        QTest::addColumn<QStringList>("items");
        // Levels are padded to three digits, so 0 becomes FL000. From 0 to 420 in steps of 10
        // there are 43 entries, the number a new window must show.
        QStringList all;
        for (int level = 0; level <= 420; level += 10)
            all << QStringLiteral("FL%1").arg(level, 3, 10, QLatin1Char('0'));
        QStringList twenty;
        for (int level = 0; level <= 420; level += 20)
            twenty << QStringLiteral("FL%1").arg(level, 3, 10, QLatin1Char('0'));
        QTest::newRow("defaults") << 0 << 420 << 10 << all;
        QTest::newRow("100-200 by 50") << 100 << 200 << 50 << QStringList{"FL100", "FL150", "FL200"};
        QTest::newRow("layer 20") << 0 << 420 << 20 << twenty;
    }
    void layerList()
    {
        QFETCH(int, min);
        QFETCH(int, max);
        QFETCH(int, layer);
        QFETCH(QStringList, items);
        RadarCoverageWindow w;
        QCOMPARE(layerItems(w).size(), 43);
        // FL210 is entry 21 of the default list, as 210 / 10 = 21. Choosing it at the start must
        // not log a missing layer, though no layer exists yet.
        QCOMPARE(child<QComboBox>(w, "cboCoverageChartLayer")->currentText(), QStringLiteral("FL210"));
        QVERIFY(logLines(w).isEmpty());
        QVERIFY(configure(w, [&](RadarCoverageConfigWindow& d) {
            child<QSpinBox>(d, "spnMinLevel")->setValue(min);
            child<QSpinBox>(d, "spnMaxLevel")->setValue(max);
            child<QSpinBox>(d, "spnLayerLevel")->setValue(layer);
        }));
        QCOMPARE(layerItems(w), items);
        // When the levels change, the list is built anew and the selection falls back to the first
        // entry. Accepting unchanged levels must leave the selection at 21.
        const bool rebuilt = min != 0 || max != 420 || layer != 10;
        QCOMPARE(child<QComboBox>(w, "cboCoverageChartLayer")->currentIndex(), rebuilt ? 0 : 21);
    }

    // Only level settings may rebuild the layer list; a new name has to leave the user's
    // selection, here FL350, in place.
    void nameChangeKeepsTheLayer()
    {
        RadarCoverageWindow w;
        child<QComboBox>(w, "cboCoverageChartLayer")->setCurrentIndex(35);
        QVERIFY(configure(w, [](RadarCoverageConfigWindow& d) { child<QLineEdit>(d, "edtName")->setText("X"); }));
        QCOMPARE(child<QComboBox>(w, "cboCoverageChartLayer")->currentIndex(), 35);
    }

    // The ticks fit one for each whole 50 NM plus the one at zero: 300 gives 6 + 1, 250 gives 5 +
    // 1. For 120 it is 2 + 1, and as QValueAxis spaces ticks evenly they fall at 0, 60 and 120.
    void radialAxis_data()
    {
        QTest::addColumn<int>("coverage");
        QTest::addColumn<int>("ticks");
        QTest::newRow("300") << 300 << 7;
        QTest::newRow("120") << 120 << 3;
        QTest::newRow("250") << 250 << 6;
    }
    void radialAxis()
    {
        QFETCH(int, coverage);
        QFETCH(int, ticks);
        RadarCoverageWindow w;
        QValueAxis* angular = axis(w, QPolarChart::PolarOrientationAngular);
        QCOMPARE(angular->min(), 0.0);
        QCOMPARE(angular->max(), 4096.0);
        // Nine ticks make eight equal parts of 512 ACP, or 45 degrees each. The first and last
        // tick lie in the same direction, since 4096 is a full turn.
        QCOMPARE(angular->tickCount(), 9);
        QCOMPARE(angular->labelFormat(), QStringLiteral("%.4d"));
        QVERIFY(configure(w, [&](RadarCoverageConfigWindow& d) { child<QSpinBox>(d, "spnMaxCoverage")->setValue(coverage); }));
        // Looked up again after the configuration, so the test doesn't depend on the old axis
        // object being kept.
        QValueAxis* radial = axis(w, QPolarChart::PolarOrientationRadial);
        QCOMPARE(radial->tickCount(), ticks);
        QCOMPARE(radial->min(), 0.0);
        QCOMPARE(radial->max(), double(coverage));
        // A new analysis of that coverage builds the same axis.
        w.analysis().config.maxCoverage = unsigned(coverage);
        w.initChart();
        QCOMPARE(axis(w, QPolarChart::PolarOrientationRadial)->tickCount(), ticks);
    }

    // Values that neither the dialog nor an analysis file lets through, set
    // by a program: the window draws and lists them without hanging.
    void settingsBeyondTheirRanges_data()
    {
        QTest::addColumn<int>("min");
        QTest::addColumn<int>("max");
        QTest::addColumn<int>("layer");
        QTest::addColumn<uint>("coverage");
        QTest::addColumn<QStringList>("items");
        QTest::addColumn<int>("ticks");
        // A step of 0 would never get past the first level, so the list has to come out empty.
        QTest::newRow("layer 0") << 0 << 420 << 0 << 300u << QStringList() << 7;
        // The range spans 50 and the step is 100, so only the first level fits. Adding the step to
        // it would overflow int before the loop's end could be noticed.
        QTest::newRow("levels at the top of int") << 2147483597 << 2147483647 << 100 << 300u
                                                  << QStringList{"FL2147483597"} << 7;
        // 300 NM, the largest coverage the dialog takes, has 7 ticks.
        QTest::newRow("coverage of 32 bits") << 0 << 0 << 10 << 4294967295u << QStringList{"FL000"} << 7;
    }
    // The config is set behind the dialog's back and initChart() has to cope with it. At one tick
    // per 50 NM the largest coverage would ask for more than 85 million ticks, so the count is
    // held to an upper bound.
    void settingsBeyondTheirRanges()
    {
        QFETCH(int, min);
        QFETCH(int, max);
        QFETCH(int, layer);
        QFETCH(uint, coverage);
        QFETCH(QStringList, items);
        QFETCH(int, ticks);
        RadarCoverageWindow w;
        w.resize(1024, 768);
        w.show();
        RadarCoverageConfig& c = w.analysis().config;
        c.minLevel = min;
        c.maxLevel = max;
        c.layerLevel = layer;
        c.maxCoverage = coverage;
        w.initChart();
        QCOMPARE(layerItems(w), items);
        QVERIFY(axis(w, QPolarChart::PolarOrientationRadial)->tickCount() <= ticks);
        // The plot goes through the same odd settings: a layer step of 0, and a level at the very
        // top of int.
        w.addPlot(90.0, 120.5, max);
        w.updateChart();
        // Grabbing the window makes it paint, so drawing the axes is tested as well as setting
        // them up.
        QVERIFY(!w.grab().isNull());
    }

    void chartPointsAndMissingLayers()
    {
        RadarCoverageWindow w;
        fillLayer(w, 210);
        w.updateChart();
        // Sorted by ACP although they were inserted as 3072, 0, 1024.
        QCOMPARE(points(w), (QList<QPointF>{{0, 120.5}, {1024, 80.0}, {3072, 200.25}}));
        QVERIFY(logLines(w).isEmpty());

        // Entry 35 is FL350, which has no layer. The choice is logged, but the points of FL210
        // stay on the chart.
        child<QComboBox>(w, "cboCoverageChartLayer")->setCurrentIndex(35);
        QCOMPARE(logLines(w), QStringList{"Selected layer FL350 for coverage display doesn't exist"});
        QCOMPARE(points(w).size(), 3);

        // Emptied so that only the lines New writes are counted below.
        clearLog(w);
        trigger(w, "actNew");
        QVERIFY(points(w).isEmpty());
        QCOMPARE(child<QComboBox>(w, "cboCoverageChartLayer")->currentText(), QStringLiteral("FL000"));
        const QString missing = QStringLiteral("Selected layer FL000 for coverage display doesn't exist");
        // New logs the missing layer twice, and the whole list is compared, so a change in how
        // often the chart is refreshed during New shows up here.
        QCOMPARE(logLines(w), (QStringList{missing, missing}));
    }

    void svgExport()
    {
        RadarCoverageWindow w;
        w.resize(1024, 768);
        w.show();
        fillLayer(w, 210);
        w.updateChart();
        QStringList starts;
        // The hook reads this variable by reference, so changing it between clicks decides what
        // the next picker returns.
        QString answerName = privateHome().path() + QStringLiteral("/chart.svg");
        CoverageDialogs::saveFileName = [&](QWidget*, const QString& caption, const QString& start, const QString& filter) {
            starts << start;
            // QCOMPARE returns without a value when it fails, which a function returning QString
            // can't do; the inner lambda gives it a void function to leave.
            [&] { QCOMPARE(caption, QStringLiteral("Save File")); QCOMPARE(filter, QStringLiteral("SVG Files (*.svg)")); }();
            return answerName;
        };
        child<QPushButton>(w, "btnSaveChart")->click();
        QFile file(answerName);
        QVERIFY(file.open(QIODevice::ReadOnly));
        QXmlStreamReader xml(&file);
        QVERIFY(xml.readNextStartElement());
        QCOMPARE(xml.name().toString(), QStringLiteral("svg"));
        const QSize size = child<QChartView>(w, "ctvCoverageChart")->size();
        QCOMPARE(xml.attributes().value("viewBox").toString(),
                 QStringLiteral("0 0 %1 %2").arg(size.width()).arg(size.height()));
        // Width and height in millimetres at the generator's 72 dpi.
        QCOMPARE(qRound(xml.attributes().value("width").toString().remove("mm").toDouble() * 72 / 25.4), size.width());
        QCOMPARE(qRound(xml.attributes().value("height").toString().remove("mm").toDouble() * 72 / 25.4), size.height());
        // Reading to the end shows that the document is complete; a cut-off file would leave an
        // error in the reader.
        while (!xml.atEnd())
            xml.readNext();
        QVERIFY2(!xml.hasError(), qPrintable(xml.errorString()));

        const QString second = privateHome().path() + QStringLiteral("/second.svg");
        // The second click is cancelled. Both it and the third must start from chart.svg, so a
        // cancelled picker doesn't overwrite the remembered name.
        answerName.clear();
        child<QPushButton>(w, "btnSaveChart")->click();
        answerName = second;
        child<QPushButton>(w, "btnSaveChart")->click();
        QCOMPARE(starts.value(1), privateHome().path() + QStringLiteral("/chart.svg"));
        QCOMPARE(starts.value(2), privateHome().path() + QStringLiteral("/chart.svg"));
        QVERIFY(QFile::exists(second));
        QVERIFY(warnings.isEmpty());

        // On a full disk (no file beyond 64 octets) the chart saved before
        // stays whole, no temporary file is left, and the user is told.
        QFile saved(second);
        QVERIFY(saved.open(QIODevice::ReadOnly));
        const QByteArray before = saved.readAll();
        saved.close();
        {
            // The limit lives only in this block, so it is lifted again before the results are
            // read. The picker still returns second.svg, which makes this an overwrite of an
            // existing chart.
            FileSizeLimit limit(64);
            QVERIFY(limit.isActive());
            child<QPushButton>(w, "btnSaveChart")->click();
        }
        QCOMPARE(warnings.value(0), QStringLiteral("Save File Failed"));
        QCOMPARE(warnings.value(1), "Failed to save file\n" + second + "\nFile too large");
        QVERIFY(saved.open(QIODevice::ReadOnly));
        QCOMPARE(saved.readAll(), before);
        // The pattern would also match a temporary file whose name begins with that of the chart.
        QCOMPARE(QDir(privateHome().path()).entryList({"second.svg*"}, QDir::Files), QStringList{"second.svg"});
    }

    // An empty error means the dialog accepts. Both levels must be multiples of the layer step: 5
    // isn't one of 10, and 420 leaves 4 when divided by 8. The second row breaks two rules and
    // fixes their order, directory first.
    void dialogValidation_data()
    {
        QTest::addColumn<QString>("feedDir");
        QTest::addColumn<int>("min");
        QTest::addColumn<int>("max");
        QTest::addColumn<int>("layer");
        QTest::addColumn<QString>("error");
        const QString ok = documents();
        const QString missing = privateHome().path() + QStringLiteral("/missing");
        QTest::newRow("empty dir") << QString() << 0 << 420 << 10 << "FEED DIR NOT ACCESSIBLE";
        QTest::newRow("missing dir wins") << missing << 5 << 420 << 10 << "FEED DIR NOT ACCESSIBLE";
        QTest::newRow("range") << ok << 300 << 200 << 10 << "LEVEL RANGE ERROR";
        QTest::newRow("min") << ok << 5 << 420 << 10 << "MIN LEVEL AND LAYER MISMATCH";
        QTest::newRow("max") << ok << 0 << 420 << 8 << "MAX LEVEL AND LAYER MISMATCH";
        QTest::newRow("equal") << ok << 100 << 100 << 10 << QString();
    }
    void dialogValidation()
    {
        QFETCH(QString, feedDir);
        QFETCH(int, min);
        QFETCH(int, max);
        QFETCH(int, layer);
        QFETCH(QString, error);
        // Shown without exec(), so the click on OK returns to the test and a refused dialog can be
        // inspected while still open.
        RadarCoverageConfigWindow d;
        d.show();
        child<QLineEdit>(d, "edtFeedDir")->setText(feedDir);
        child<QSpinBox>(d, "spnMinLevel")->setValue(min);
        child<QSpinBox>(d, "spnMaxLevel")->setValue(max);
        child<QSpinBox>(d, "spnLayerLevel")->setValue(layer);
        child<QPushButton>(d, "btnOkay")->click();
        const QLabel* message = child<QLabel>(d, "lblErrorMsg");
        QCOMPARE(message->text(), error);
        QCOMPARE(d.isVisible(), !error.isEmpty());
        // A refused OK never finishes the dialog, so its result is still the initial Rejected.
        QCOMPARE(d.result(), error.isEmpty() ? int(QDialog::Accepted) : int(QDialog::Rejected));
        QCOMPARE(message->styleSheet(),
                 error.isEmpty() ? QString() : QStringLiteral("QLabel { background: red; color: white; font: bold}"));
        if (!error.isEmpty()) {
            // Put right, the same dialog accepts and clears its message.
            d.show();
            child<QLineEdit>(d, "edtFeedDir")->setText(documents());
            child<QSpinBox>(d, "spnMinLevel")->setValue(0);
            child<QSpinBox>(d, "spnMaxLevel")->setValue(420);
            child<QSpinBox>(d, "spnLayerLevel")->setValue(10);
            child<QPushButton>(d, "btnOkay")->click();
            QVERIFY(message->text().isEmpty());
            QVERIFY(message->styleSheet().isEmpty());
            QCOMPARE(d.result(), int(QDialog::Accepted));
        }
    }

    // Cancel drops the edits without a trace. OK counts as configuring the analysis even when
    // nothing was edited, so the next New has to ask.
    void okWithoutEditsAndCancel()
    {
        RadarCoverageWindow w;
        // The false at the end makes configure() close the dialog by Cancel, and it then returns
        // false.
        QVERIFY(!configure(w, [](RadarCoverageConfigWindow& d) {
            child<QLineEdit>(d, "edtName")->setText("Changed");
            child<QSpinBox>(d, "spnLayerLevel")->setValue(20);
        }, false));
        QVERIFY(logLines(w).isEmpty());
        QVERIFY(!w.isConfigured() && !w.analysis().configChanged);
        QCOMPARE(w.analysis().config.radarName, QStringLiteral("Unnamed Radar"));
        QCOMPARE(w.analysis().config.layerLevel, 10);

        QVERIFY(configure(w));
        QCOMPARE(logLines(w), QStringList{"Configuration changed."});
        QVERIFY(w.isConfigured() && w.analysis().configChanged);
        answer = QMessageBox::Cancel;
        trigger(w, "actNew");
        QCOMPARE(asked, 1);
    }

    // The dialog can't show a coverage of 500 or this frame type, so it falls back to 300 and
    // None. OK writes back what was shown, and the config takes on the fallback values.
    void loadedValuesClampedInTheDialog()
    {
        RadarCoverageWindow w;
        w.analysis().config.maxCoverage = 500;
        w.analysis().config.frameType = FrameUdpIcon;
        QString shownFrame;
        int shownCoverage = 0;
        QVERIFY(configure(w, [&](RadarCoverageConfigWindow& d) {
            shownFrame = child<QComboBox>(d, "cboFrame")->currentText();
            shownCoverage = child<QSpinBox>(d, "spnMaxCoverage")->value();
        }));
        QCOMPARE(shownFrame, QStringLiteral("None"));
        QCOMPARE(shownCoverage, 300);
        QCOMPARE(w.analysis().config.maxCoverage, 300u);
        QCOMPARE(w.analysis().config.frameType, FrameNone);
        QCOMPARE(text(w, "lblMessageFrame"), QStringLiteral("Frame: <b>NONE</b>"));

        // The three frame types of the list, with their numbers.
        RadarCoverageConfigWindow d;
        const QComboBox* frames = child<QComboBox>(d, "cboFrame");
        QCOMPARE(frames->count(), 3);
        // The data of each entry is its own position, so the list's order is tied to the numbers
        // of the frame types.
        for (int i = 0; i < 3; ++i)
            QCOMPARE(frames->itemData(i).toInt(), i);
        QCOMPARE(frames->itemText(2), QStringLiteral("UDP"));
    }

    // The button starts at the remembered folder and stores the new choice when clicked, while the
    // analysis takes it over with OK. The default for new windows, under the other key, must stay
    // unset.
    void feedDirButton()
    {
        const QString remembered = privateHome().path() + QStringLiteral("/remembered");
        const QString chosen = privateHome().path() + QStringLiteral("/chosen");
        QDir().mkpath(remembered);
        QDir().mkpath(chosen);
        QSettings().setValue(QStringLiteral("RadarCoverageAnalyze/feedDir"), remembered);
        QStringList starts;
        CoverageDialogs::directory = [&](QWidget*, const QString& caption, const QString& start) {
            // Start and caption are recorded together, so one comparison checks both and that the
            // picker opened once.
            starts << start << caption;
            return chosen;
        };
        RadarCoverageWindow w;
        QVERIFY(configure(w, [](RadarCoverageConfigWindow& d) { child<QPushButton>(d, "btnFeedDir")->click(); }));
        QCOMPARE(starts, (QStringList{remembered, "Select Radar Coverage Analyze Feed Directory"}));
        QCOMPARE(QSettings().value(QStringLiteral("RadarCoverageAnalyze/feedDir")).toString(), chosen);
        QCOMPARE(w.analysis().config.feedDirectory.absolutePath(), chosen);
        QVERIFY(!QSettings().contains(QStringLiteral("RadarCoverage/feedDir")));
    }

private:
    // How often the stub from init() was asked about unsaved changes.
    int asked = 0;
    // What that stub returns; read at the moment of asking, so a test can change it between two
    // triggers.
    QMessageBox::StandardButton answer = QMessageBox::Cancel;
    QStringList warnings;  // title and text of each failed save
};

// The moc output included next serves both Q_OBJECT classes above; they are declared in a source
// file, so it has to be included after them.
COVERAGE_TEST_MAIN(TestCoverageWindow)
#include "tst_coveragewindow.moc"
