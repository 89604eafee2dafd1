// The analysis file: what Save As writes (read back with the sqlite3
// program), what Open accepts from hand-edited copies, and how saves fail.
#include "coveragedialogs.h"
#include "coveragetesting.h"
#include "filesizelimit.h"

#include <QComboBox>
#include <QCryptographicHash>
#include <QLabel>
#include <QLineEdit>
#include <QSpinBox>
#include <QtCharts/QChartView>
#include <QtCharts/QScatterSeries>

using namespace coveragetesting;

namespace {

// Reads the whole file as bytes, so a call before an action and one after it show whether the
// action touched the file at all.
QByteArray contents(const QString& file)
{
    QFile f(file);
    f.open(QIODevice::ReadOnly);
    return f.readAll();
}

// The texts of every panel label.
QStringList panels(const RadarCoverageWindow& w)
{
    // lblFeedFile is not in this list, so reopened() does not compare the current-file label.
    QStringList texts;
    for (const char* name : {"lblRadarName", "lblRadarSacSic", "lblMessageFormat", "lblRadarMaxCoverage", "lblFeedDir",
                             "lblMessageFrame", "lblLevelRange", "lblLayer", "lblStatDataPackets",
                             "lblStatDataBlocksNonModeS", "lblStatDataBlocksModeS", "lblStatDataRecordsQualified",
                             "lblStatDataRecordsFilteredSacSic", "lblStatDataRecordsFilteredLevel",
                             "lblStatDataRecordsFilteredRange"})
        texts << child<QLabel>(w, name)->text();
    return texts;
}

// Selecting the layer comes first because the chart's first series is read afterwards and has to
// belong to that layer. The selection stays changed after the call. A layer missing from the list
// gives index -1, which clears the selection.
QList<QPointF> pointsAt(RadarCoverageWindow& w, const QString& layer)
{
    QComboBox* list = child<QComboBox>(w, "cboCoverageChartLayer");
    list->setCurrentIndex(list->findText(layer));
    auto* view = child<QtCharts::QChartView>(w, "ctvCoverageChart");
    return qobject_cast<QtCharts::QScatterSeries*>(view->chart()->series().first())->points();
}

// Compared as exact text with what SQLite keeps in sqlite_master, so a changed bracket, space or
// default in the program's statements fails saveAsWritesAllTables(). The order is the order of
// creation.
const QStringList kCreates = {
    "CREATE TABLE [configuration] ([key] CHAR NOT NULL, [value] CHAR NOT NULL)",
    "CREATE TABLE [files] ([file] CHAR NOT NULL)",
    "CREATE TABLE [statistic] ([key] CHAR NOT NULL, [value] CHAR NOT NULL)",
    "CREATE TABLE [vector] ([acp] INTEGER NOT NULL, [min] FLOAT NOT NULL DEFAULT 0, [max] FLOAT NOT NULL DEFAULT 0, [level] INTEGER NOT NULL)",
    "CREATE TABLE [cell] ([acp] INTEGER NOT NULL, [distance] INTEGER NOT NULL, [level] INTEGER NOT NULL, [hits] INTEGER NOT NULL DEFAULT 0)",
};

}  // namespace

// The tests drive a real window through its actions and look at three results: the window's labels
// and log, the dialogs it asked for, and the file as the sqlite3 program sees it. initTestCase()
// makes one reference file; copyOfReference() gives a test its own copy, edited with SQL where
// needed. init() replaces the dialogs with recording hooks, and the helpers saveAs() and open()
// swap in a picker that returns a fixed path.
class TestCoverageFile : public QObject
{
    Q_OBJECT

private slots:
    // Qt Test runs this before the first init(), so the recording hooks are not installed yet;
    // saveAs() brings its own file picker. The labels and counters are taken from the window that
    // wrote the file, and reopened() compares a loaded window with them.
    void initTestCase()
    {
        // One analysis of the four-plot run, saved once; tests work on copies.
        writeRex(dir.filePath("a.rex"), {plot048(2, 0x7840, 0x4000, 0x0578), plot048(2, 0x7880, 0x4000, 0x0578),
                                         plot048(2, 0x78C0, 0x4000, 0x0578), plot048(2, 0x78E0, 0x4000, 0x0578),
                                         QByteArray()});
        reference = dir.filePath("reference.sqlite");
        RadarCoverageWindow w;
        runFourPlots(w);
        saveAs(w, reference);
        referencePanels = panels(w);
        referenceCounters = counters(w);
        QCOMPARE(logLines(w).last(), "Analyze saved to: " + reference);
    }

    void init()
    {
        // The reset has to precede the new hooks or it would drop them. It is needed for each
        // test: openQuestion(), for one, installs a picker that refers to its own local variables,
        // which are gone once it returns.
        CoverageDialogs::reset();
        // Records the message as "title|text" and returns at once, where a real box would wait for
        // a click.
        CoverageDialogs::critical = [this](QWidget*, const QString& title, const QString& text) {
            criticals << title + QLatin1Char('|') + text;
        };
        // answer is not set back by init(), so a test that depends on a certain button assigns it
        // first, as openQuestion() does.
        CoverageDialogs::askUnsaved = [this](QWidget*) {
            ++asked;
            return answer;
        };
        // Counts the request and returns savePick, which init() has just cleared, so the window
        // sees a cancelled picker. After a call of saveAs() this hook is replaced and savePicks no
        // longer counts.
        CoverageDialogs::saveFileName = [this](QWidget*, const QString&, const QString&, const QString&) {
            ++savePicks;
            return savePick;
        };
        criticals.clear();
        asked = savePicks = 0;
        savePick.clear();
    }

    void saveAsWritesAllTables()
    {
        QCOMPARE(sqlite(reference, "SELECT sql FROM sqlite_master ORDER BY rowid").split('\n'), kCreates);
        // The comparison includes the row order. runFourPlots() itself sets just the feed
        // directory, which is why that value is built from the temporary folder.
        const QStringList configuration = {
            "db.type|radar_coverage", "db.schema|1", "radar.name|Unnamed Radar", "radar.sac|255", "radar.sic|255",
            "radar.modes|yes", "radar.coverage|300", "feed.directory|" + dir.path(), "feed.frame|None",
            "filter.sacsic|no", "filter.level.min|0", "filter.level.max|420", "analyze.layer|10"};
        QCOMPARE(sqlite(reference, "SELECT key, value FROM configuration ORDER BY rowid").split('\n'), configuration);
        QCOMPARE(sqlite(reference, "SELECT file FROM files"), QStringLiteral("a.rex"));
        const QStringList keys = {"packet.total", "packet.bad", "block.cat001", "block.cat002", "block.cat008",
                                  "block.cat034", "block.cat048", "block.catnil", "record.cat001", "record.cat002",
                                  "record.cat008", "record.cat034", "record.cat048", "record.catnil", "plot.total",
                                  "plot.qualified", "plot.filtered.sacsic", "plot.filtered.level",
                                  "plot.filtered.range"};
        QCOMPARE(sqlite(reference, "SELECT key FROM statistic ORDER BY rowid").split('\n'), keys);
        const QStringList values = sqlite(reference, "SELECT value FROM statistic ORDER BY rowid").split('\n');
        // Only the difference of packet.total and packet.bad is fixed at 4. The empty fifth
        // datagram of a.rex may therefore count in both or in neither.
        QCOMPARE(values.value(0).toULongLong() - values.value(1).toULongLong(), 4u);  // good packets
        // The 17 values after the two packet counters, in the order of keys: six block counters
        // with 4 for CAT048, six record counters with 4 for CAT048, then 4 plots in total, 4
        // qualified and none filtered.
        QCOMPARE(values.mid(2).join(','), QStringLiteral("0,0,0,0,4,0,0,0,0,0,4,0,4,4,0,0,0"));
        // The vector keeps fractions of a mile: 0x78C0 / 256 = 120.75 and 0x78E0 / 256 = 120.875,
        // the ranges of the third and fourth plot.
        QCOMPARE(sqlite(reference, "SELECT acp, min, max, level FROM vector"), QStringLiteral("1024|120.75|120.875|350"));
        // All four plots share one cell. Their ranges of 120.25, 120.5, 120.75 and 120.875 NM lose
        // the fraction and become 120; azimuth 0x4000 is a quarter of 0x10000, so 1024 of 4096;
        // 0x0578 is 1400 quarter levels, so FL350.
        QCOMPARE(sqlite(reference, "SELECT acp, distance, level, hits FROM cell"), QStringLiteral("1024|120|350|4"));
    }

    void reopened_data()
    {
        QTest::addColumn<QString>("edit");
        QTest::newRow("as saved") << QString();
        // Must give the same result as the untouched copy, which shows that a load does not depend
        // on the vector table.
        QTest::newRow("without vectors") << "DELETE FROM vector";
    }
    void reopened()
    {
        QFETCH(QString, edit);
        const QString file = copyOfReference(edit);
        RadarCoverageWindow w;
        open(w, file);
        QVERIFY(criticals.isEmpty());
        QCOMPARE(panels(w), referencePanels);
        QCOMPARE(counters(w), referenceCounters);
        QCOMPARE(w.analysis().processedFiles, QStringList{"a.rex"});
        QVERIFY(logLines(w).contains("1 files loaded."));
        QVERIFY(logLines(w).contains("1 coverage cells loaded."));
        QVERIFY(logLines(w).contains("Analyze loaded from: " + file));
        QCOMPARE(w.currentFile().absoluteFilePath(), file);
        // Vectors come back from the whole-NM cell.
        QCOMPARE(pointsAt(w, "FL350"), QList<QPointF>{QPointF(1024, 120.0)});
        // Emptied so that the next comparison can demand exactly one line. A loaded analysis
        // cannot run until its settings have been confirmed in the dialog, even though its labels
        // are already filled.
        clearLog(w);
        trigger(w, "actProcess");
        QCOMPARE(logLines(w), QStringList{"Analyze is not configured, operation abort."});
    }

    // Each row edits a copy of the reference with SQL and names a log line the load must write. A
    // row with a label expects the load to succeed, a row without one expects it to fail;
    // loadTable() chooses its checks by that.
    void loadTable_data()
    {
        QTest::addColumn<QString>("edit");
        QTest::addColumn<QString>("logged");  // a line the load writes
        QTest::addColumn<QString>("label");   // for a good load: the label to check
        QTest::addColumn<QString>("text");
        auto good = [](const char* name, const char* edit, const char* logged, const char* label, const char* text) {
            QTest::newRow(name) << edit << logged << label << text;
        };
        // Leaves label and text empty, which sends loadTable() into its checks for a failed load.
        auto bad = [](const char* name, const char* edit, const char* logged) {
            QTest::newRow(name) << edit << logged << QString() << QString();
        };
        // Keys match in any case. The next row shows that the value of radar.modes does not: "Yes"
        // is not taken as "yes", and the format label falls to the non-Mode S categories.
        good("upper-case key", "UPDATE configuration SET key='RADAR.NAME', value='Upper' WHERE key='radar.name'",
             "Loading configuration...", "lblRadarName", "Name: <b>Upper</b>");
        good("Yes is not yes", "UPDATE configuration SET value='Yes' WHERE key='radar.modes'", "Loading configuration...",
             "lblMessageFormat", "Format: <b>CAT001/002/008</b>");
        good("frame udp+icon", "UPDATE configuration SET value='udp+icon' WHERE key='feed.frame'",
             "Loading configuration...", "lblMessageFrame", "Frame: <b>UDP+ICON</b>");
        // An unknown frame does not stop the load; it falls back to NONE.
        good("frame bogus", "UPDATE configuration SET value='bogus' WHERE key='feed.frame'", "Loading configuration...",
             "lblMessageFrame", "Frame: <b>NONE</b>");
        // The key is logged in lower case while its value keeps its case, and the load goes on.
        good("unknown key", "INSERT INTO configuration VALUES ('Foo', 'Bar')", "Unknown configuration: foo=Bar",
             "lblRadarName", "Name: <b>Unnamed Radar</b>");
        // A missing files table is tolerated, and the log line shows that the load got as far as
        // the statistics. The statistic and cell tables are required, as the rows below show.
        good("no files table", "DROP TABLE files", "Loading statistics...", "lblFeedFile", "Current File: <b>NULL</b>");
        // The logged 7 counts the rows read, the reference's one and these six, not the cells
        // kept. 4096 is one past the last azimuth step, 4095, and 4294967296 is 2^32, which would
        // become 0 if cut to 32 bits. loadTable() then checks that just the original cell remains.
        good("cells beyond their ranges dropped",
             "INSERT INTO cell VALUES (-1, 10, 350, 5), (10, -3, 350, 5), (10, 10, 350, -5),"
             " (10, 10, 350, 4294967296), (4096, 10, 350, 5), (10, 10, 350, 'x')",
             "7 coverage cells loaded.", "lblLayer", "Layer: <b>10</b> FL");
        bad("no statistic", "DROP TABLE statistic", "Error occurs when loading statistics, operation abort.");
        bad("no cell", "DROP TABLE cell", "Error occurs when loading coverage cells, operation abort.");
        bad("no db.type", "DELETE FROM configuration WHERE key='db.type'", "Database type error. type=UNSPECIFIED");
        bad("schema 2", "UPDATE configuration SET value='2' WHERE key='db.schema'", "Database schema not supported. schema=2");
        bad("no configuration", "DROP TABLE configuration", "Error occurs when loading configuraiton, operation abort.");
        // The layer list's bound: 10000 layers load, 10001 do not, nor a
        // window over every int.
        good("10000 layers", "UPDATE configuration SET value='9999' WHERE key='filter.level.max';"
                             "UPDATE configuration SET value='1' WHERE key='analyze.layer'",
             "Loading configuration...", "lblLevelRange", "Level Range: <b>0 - 9999</b> FL");
        // Both ends count: 0 to 10000 by 1 makes 10001 layers, one more than the row above with
        // its 0 to 9999.
        bad("10001 layers", "UPDATE configuration SET value='10000' WHERE key='filter.level.max';"
                            "UPDATE configuration SET value='1' WHERE key='analyze.layer'",
            "Too many coverage layers: FL0 to FL10000 by 1, at most 10000.");
        // The full int range holds 2^32 layers. Counted in 32 bits that is 0, which would slip
        // under the limit, so this row needs the count to be made in a wider type.
        bad("every int", "UPDATE configuration SET value='-2147483648' WHERE key='filter.level.min';"
                         "UPDATE configuration SET value='2147483647' WHERE key='filter.level.max';"
                         "UPDATE configuration SET value='1' WHERE key='analyze.layer'",
            "Too many coverage layers: FL-2147483648 to FL2147483647 by 1, at most 10000.");
        // An unreadable statistic loads as 0, and says so.
        good("unreadable statistic",
             "UPDATE statistic SET value='12x' WHERE key='plot.total';"
             "UPDATE statistic SET value='18446744073709551616' WHERE key='plot.qualified'",
             "Unreadable statistic, left at 0: plot.total=12x", "lblStatDataRecordsQualified",
             "Data Records (Qualified/Total): <b>0 / 0 [0.00%]");
    }
    void loadTable()
    {
        QFETCH(QString, edit);
        QFETCH(QString, logged);
        QFETCH(QString, label);
        QFETCH(QString, text);
        const QString file = copyOfReference(edit);
        // Taken after the edit and before the window opens the file, so the final comparison
        // covers everything the window does to it.
        const QByteArray before = contents(file);
        RadarCoverageWindow w;
        // A refused value ends the load at once, not after a runaway loop
        // (which the test's time limit would end).
        open(w, file);
        // contains() on a string list matches whole lines, so the text in the table has to be the
        // complete log line.
        QVERIFY2(logLines(w).contains(logged), qPrintable(logLines(w).join('\n')));
        if (!label.isEmpty()) {
            QVERIFY(criticals.isEmpty());
            // The reference's one cell, nothing wrapped into another.
            int cells = 0;
            for (const CoverageLayer& layer : w.analysis().layers)
                cells += layer.cells.size();
            QCOMPARE(cells, 1);
            QCOMPARE(w.analysis().layers.value(350).cells.value(CoverageLayer::cellKey(1024, 120)).hits, 4u);
            // For the unreadable statistics the label shows 0 / 0: neither 12x nor
            // 18446744073709551616, which is 2^64 and one above the largest 64-bit counter, is
            // taken in part or wrapped.
            QCOMPARE(child<QLabel>(w, label.toLatin1().constData())->text(), text);
            return;
        }
        QCOMPARE(criticals, QStringList{"Open File Failed|Failed to open analyze file\n" + file});
        QVERIFY(logLines(w).contains("Failed to open analyze file " + file));
        // With no current file, a later Save has no path to write to and must ask for one.
        QVERIFY(w.currentFile().filePath().isEmpty());
        QCOMPARE(child<QLabel>(w, "lblRadarName")->text(), QStringLiteral("Name: <b>Unnamed Radar</b>"));
        // Nothing of the refused file may stay in the window. The rows with too many layers set
        // analyze.layer to 1, for example, yet the label has to show the default 10 again.
        QCOMPARE(child<QLabel>(w, "lblLayer")->text(), QStringLiteral("Layer: <b>10</b> FL"));
        QVERIFY(w.analysis().layers.isEmpty());
        QCOMPARE(w.analysis().counters.packetTotal, 0u);
        // Changes now go to a new file, never into the one that failed.
        QVERIFY(configure(w));
        trigger(w, "actSave");
        // One request to the save picker proves that Save did not reuse the failed path. The hook
        // from init() cancels it, so nothing is written anywhere.
        QCOMPARE(savePicks, 1);
        QCOMPARE(contents(file), before);
    }

    // Values outside the settings dialog's ranges load as they stand; the
    // dialog then shows them clamped, and its OK stores what it shows.
    void loadOutsideDialogRanges_data()
    {
        QTest::addColumn<QString>("edit");
        QTest::addColumn<QString>("label");
        QTest::addColumn<QString>("text");
        // A step of 0 or -5 would never climb from the minimum to the maximum, and a minimum of
        // 500 starts above the maximum of 420. Such files must still open, and without an endless
        // loop.
        const struct { const char* name; const char* key; const char* value; const char* label; const char* text; } rows[] = {
            {"layer 0", "analyze.layer", "0", "lblLayer", "Layer: <b>0</b> FL"},
            {"layer -5", "analyze.layer", "-5", "lblLayer", "Layer: <b>-5</b> FL"},
            {"layer 101", "analyze.layer", "101", "lblLayer", "Layer: <b>101</b> FL"},
            {"min 5 with layer 10", "filter.level.min", "5", "lblLevelRange", "Level Range: <b>5 - 420</b> FL"},
            {"min above max", "filter.level.min", "500", "lblLevelRange", "Level Range: <b>500 - 420</b> FL"},
            {"max 430", "filter.level.max", "430", "lblLevelRange", "Level Range: <b>0 - 430</b> FL"},
            {"coverage 0", "radar.coverage", "0", "lblRadarMaxCoverage", "Maximum Coverage: <b>0</b> NM"},
            {"coverage 4294967295", "radar.coverage", "4294967295", "lblRadarMaxCoverage",
             "Maximum Coverage: <b>4294967295</b> NM"},
            {"SAC 256", "radar.sac", "256", "lblRadarSacSic", "SAC/SIC: <b>256/255</b> Verify: <b>NO</b>"},
        };
        for (const auto& r : rows)
            QTest::newRow(r.name) << QStringLiteral("UPDATE configuration SET value='%1' WHERE key='%2'").arg(r.value, r.key)
                                  << r.label << r.text;
    }
    void loadOutsideDialogRanges()
    {
        QFETCH(QString, edit);
        QFETCH(QString, label);
        QFETCH(QString, text);
        const QString file = copyOfReference(edit);
        RadarCoverageWindow w;
        open(w, file);
        QVERIFY2(criticals.isEmpty(), qPrintable(logLines(w).join('\n')));
        QCOMPARE(w.currentFile().absoluteFilePath(), file);
        QCOMPARE(child<QLabel>(w, label.toLatin1().constData())->text(), text);
    }

    // Follows a value above the dialog's limit through load and confirmation: 500 stays in the
    // analysis after loading, the spin box shows 300, and accepting the dialog stores 300.
    void loadedCoverageOf500()
    {
        const QString file = copyOfReference("UPDATE configuration SET value='500' WHERE key='radar.coverage'");
        RadarCoverageWindow w;
        open(w, file);
        QVERIFY(criticals.isEmpty());
        QCOMPARE(w.analysis().config.maxCoverage, 500u);
        QCOMPARE(child<QLabel>(w, "lblRadarMaxCoverage")->text(), QStringLiteral("Maximum Coverage: <b>500</b> NM"));
        // The chart opens on the layer that has data.
        QCOMPARE(child<QComboBox>(w, "cboCoverageChartLayer")->currentText(), QStringLiteral("FL350"));
        auto* view = child<QtCharts::QChartView>(w, "ctvCoverageChart");
        // Read without choosing a layer first, unlike pointsAt(), because the point here is which
        // layer the window picks by itself.
        QCOMPARE(qobject_cast<QtCharts::QScatterSeries*>(view->chart()->series().first())->points(),
                 QList<QPointF>{QPointF(1024, 120.0)});
        int shown = 0;
        // The callback only reads the spin box. The stored value changes just because the dialog
        // is accepted with the clamped number in it.
        QVERIFY(configure(w, [&](RadarCoverageConfigWindow& d) { shown = child<QSpinBox>(d, "spnMaxCoverage")->value(); }));
        QCOMPARE(shown, 300);
        QCOMPARE(w.analysis().config.maxCoverage, 300u);
    }

    // The standard critical box itself, closed by its OK button.
    void openFailureBox()
    {
        // Removes the recording hook of init() so that the real message box appears. It has to
        // come before open(), which installs the file picker that this call would clear.
        CoverageDialogs::reset();
        const QString file = dir.filePath("notes.sqlite");
        QFile notes(file);
        QVERIFY(notes.open(QIODevice::WriteOnly));
        notes.write("plain text, not a database\n");
        // Closed before the window opens it, so that the text has left the buffer and is on disk.
        notes.close();
        RadarCoverageWindow w;
        QString title, message;
        QMessageBox::StandardButtons buttons;
        QMessageBox::Icon icon = QMessageBox::NoIcon;
        // Queued before open() because the box blocks that call until it is closed; the timer
        // fires inside the box's own event loop.
        QTimer::singleShot(0, [&] {
            auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
            // Ends the program at once. Returning instead could leave a box that opens later
            // waiting for a click that never comes.
            if (!box)
                qFatal("the message box is not open");
            // Everything is copied out before the click, since the box may no longer exist once
            // open() returns.
            title = box->windowTitle();
            message = box->text();
            buttons = box->standardButtons();
            icon = box->icon();
            box->button(QMessageBox::Ok)->click();
        });
        open(w, file);
        QCOMPARE(title, QStringLiteral("Open File Failed"));
        QCOMPARE(message, "Failed to open analyze file\n" + file);
        QCOMPARE(buttons, QMessageBox::StandardButtons(QMessageBox::Ok));
        QCOMPARE(icon, QMessageBox::Critical);
        QVERIFY(logLines(w).contains("Error occurs when loading configuraiton, operation abort."));
        QVERIFY(logLines(w).contains("Failed to open analyze file " + file));
        QVERIFY(child<QAction>(w, "actOpen")->isEnabled());
    }

    void valuesThatNeedCare()
    {
        // A 40-bit counter, a name with an apostrophe, a layer at FL5.
        const QString first = dir.filePath("care1.sqlite");
        const QString second = dir.filePath("care2.sqlite");
        RadarCoverageWindow w;
        QVERIFY(configure(w, [&](RadarCoverageConfigWindow& d) {
            child<QLineEdit>(d, "edtFeedDir")->setText(dir.path());
            child<QSpinBox>(d, "spnLayerLevel")->setValue(5);
        }));
        // Above 32 bits, so a counter narrowed anywhere on the way to the file or back would come
        // out as 0.
        w.analysis().counters.packetTotal = quint64(1) << 40;
        w.analysis().processedFiles << "o'hare.rex";
        // FL5 is a layer only because the step was set to 5; with the default step of 10 the
        // layers would be 0, 10, 20 and so on.
        w.addPlot(90.0, 100.0, 5);
        w.analysis().dataChanged = true;
        saveAs(w, first);
        QVERIFY(logLines(w).contains("Saving coverage cells of layer FL005..."));
        QVERIFY(logLines(w).contains("Saving coverage vectors of layer FL005..."));
        QCOMPARE(sqlite(first, "SELECT file FROM files"), QStringLiteral("o'hare.rex"));

        RadarCoverageWindow reopened;
        // Nothing is changed between this load and the next save, so the second file holds only
        // what the first load brought back. An error in either direction shows up in the last
        // window.
        open(reopened, first);
        saveAs(reopened, second);
        RadarCoverageWindow last;
        open(last, second);
        QCOMPARE(last.analysis().counters.packetTotal, quint64(1) << 40);
        QCOMPARE(last.analysis().processedFiles, QStringList{"o'hare.rex"});
        QCOMPARE(last.analysis().layers.keys(), QList<int>{5});
        QVERIFY(criticals.isEmpty());
    }

    // The x.marker row is one the program does not write itself. It disappears when the whole file
    // is written anew and survives when the configuration table is left alone, which tells Save As
    // and autosave apart.
    void autosaveWritesOnlyData()
    {
        const QString file = copyOfReference("INSERT INTO configuration VALUES ('x.marker', '1')");
        RadarCoverageWindow w;
        runFourPlots(w);
        saveAs(w, file);  // a complete new file: the marker is gone
        QCOMPARE(sqlite(file, "SELECT count(*) FROM configuration WHERE key='x.marker'"), QStringLiteral("0"));
        sqlite(file, "INSERT INTO configuration VALUES ('x.marker', '1')");
        // Written after the first run, which has already listed a.rex as processed, so the next
        // run has one new file.
        writeRex(dir.filePath("b.rex"), {plot048(2, 0x7840, 0x4000, 0x0578)});
        trigger(w, "actProcess");
        // Removed before the checks, since a failing one returns early. The folder is the feed of
        // all tests, and a second recording left in it would give later calls of runFourPlots()
        // five plots instead of four.
        QFile::remove(dir.filePath("b.rex"));
        QVERIFY(logLines(w).contains("Autosave analyze to file " + file + "..."));
        QCOMPARE(sqlite(file, "SELECT count(*) FROM configuration WHERE key='x.marker'"), QStringLiteral("1"));
        QCOMPARE(sqlite(file, "SELECT file FROM files"), QStringLiteral("a.rex\nb.rex"));

        // Nothing changed since: Save neither writes nor logs.
        const QByteArray before = contents(file);
        const QDateTime modified = QFileInfo(file).lastModified();
        const int lines = logLines(w).size();
        // Save with both change flags clear must do nothing. Equal bytes alone would also pass
        // after an identical rewrite, so the modification time and the log length are compared
        // too.
        trigger(w, "actSave");
        QCOMPARE(contents(file), before);
        QCOMPARE(QFileInfo(file).lastModified(), modified);
        QCOMPARE(logLines(w).size(), lines);
    }

    void failedSaveKeepsTheFile()
    {
        // Loads through the view, but a save cannot replace a view by a table.
        const QString file = copyOfReference("CREATE TABLE cells AS SELECT * FROM cell; DROP TABLE cell;"
                                             "CREATE VIEW cell AS SELECT acp, distance, level, hits FROM cells");
        RadarCoverageWindow w;
        open(w, file);
        QVERIFY(criticals.isEmpty());
        QVERIFY(configure(w));
        // Adds a second cell, so that the analysis in memory differs from the file and a partial
        // write would be visible in the dump.
        w.addPlot(45.0, 50.5, 100);
        w.analysis().dataChanged = true;
        const QString dump = sqlite(file, ".dump");
        trigger(w, "actSave");
        // The file is already known, so Save tries it directly and does not ask for another name.
        QCOMPARE(savePicks, 0);
        const QStringList lines = logLines(w);
        const int failed = lines.indexOf("Error occurs when saving coverage cells, operation abort.");
        QVERIFY(failed > 0);
        QVERIFY(lines.value(failed + 1).startsWith("SQL error: "));
        // The box gives SQLite's reason, as the log does.
        const QString reason = lines.value(failed + 1).mid(11);
        QVERIFY(!reason.trimmed().isEmpty());
        QCOMPARE(criticals, QStringList{"Save File Failed|Failed to save analyze file\n" + file + "\n" + reason});
        QCOMPARE(lines.last(), "Failed to save analyze file " + file);
        // The dump covers the whole database, so anything the save wrote before it failed at the
        // cells must have been undone as well.
        QCOMPARE(sqlite(file, ".dump"), dump);
        // Both flags stay set, so the work still counts as unsaved and Save can be tried again.
        QVERIFY(w.analysis().configChanged && w.analysis().dataChanged);
        QVERIFY(child<QAction>(w, "actSave")->isEnabled());
        QCOMPARE(w.currentFile().absoluteFilePath(), file);
    }

    void saveAsReplacesAForeignFile()
    {
        const QString file = dir.filePath("foreign.sqlite");
        // The foreign file has a files table of its own with another column. Creating missing
        // tables beside the old ones would not be enough; the whole content has to go.
        sqlite(file, "CREATE TABLE other (x); INSERT INTO other VALUES (1); CREATE TABLE files (y)");
        RadarCoverageWindow w;
        runFourPlots(w);
        saveAs(w, file);
        QCOMPARE(sqlite(file, "SELECT name FROM sqlite_master ORDER BY rowid"),
                 QStringLiteral("configuration\nfiles\nstatistic\nvector\ncell"));
        // The wildcard also catches a journal or temporary file left beside the target.
        QDir files(dir.path(), QStringLiteral("foreign.sqlite*"));
        QCOMPARE(files.entryList(), QStringList{"foreign.sqlite"});
    }

    void saveAsOnAFullDiskKeepsTheFile()
    {
        // An analysis file is never below 16 KiB (six SQLite pages at least):
        // room for less than the reference, built beside the target.
        const QString file = copyOfReference(QString());
        const QByteArray before = contents(file);
        RadarCoverageWindow w;
        runFourPlots(w);
        // Set here by hand because saveAs() checks that the save succeeded.
        CoverageDialogs::saveFileName = [file](QWidget*, const QString&, const QString&, const QString&) { return file; };
        {
            // Half the size of a finished analysis, for example 12288 bytes for a file of 24576,
            // so the new file cannot be completed. The block ends the limit before the results are
            // read and before other tests write.
            FileSizeLimit limit(rlim_t(before.size()) / 2);
            // Without an active limit the save would simply succeed and the checks below would say
            // nothing about a full disk.
            QVERIFY(limit.isActive());
            trigger(w, "actSaveAs");
        }
        QCOMPARE(contents(file), before);
        const QStringList lines = logLines(w);
        const QStringList sqlErrors = lines.filter("SQL error: ");
        QVERIFY2(!sqlErrors.isEmpty(), qPrintable(lines.join('\n')));
        // Several SQL errors may be logged on the way; the box must give the last one.
        QCOMPARE(criticals,
                 QStringList{"Save File Failed|Failed to save analyze file\n" + file + "\n" + sqlErrors.last().mid(11)});
        QCOMPARE(lines.last(), "Failed to save analyze file " + file);
        QVERIFY(w.analysis().configChanged && w.analysis().dataChanged);
        // Hidden entries are listed too, so a leftover temporary file is found even if its name
        // starts with a dot.
        QCOMPARE(QDir(dir.path()).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot).filter(
                     QStringLiteral(".saving")),
                 QStringList());
    }

    void saveAsIntoAFileSaysTheSystemsReason()
    {
        // A folder that cannot be written, also for root: its "folder" is a file.
        const QString notFolder = dir.filePath("plain");
        QFile plain(notFolder);
        QVERIFY(plain.open(QIODevice::WriteOnly));
        plain.close();
        const QString file = notFolder + "/a.sqlite";
        RadarCoverageWindow w;
        runFourPlots(w);
        CoverageDialogs::saveFileName = [file](QWidget*, const QString&, const QString&, const QString&) { return file; };
        trigger(w, "actSaveAs");
        // The last line is the system's own message for a path that runs through a plain file, so
        // the comparison depends on the wording the system uses.
        QCOMPARE(criticals, QStringList{"Save File Failed|Failed to save analyze file\n" + file + "\nNot a directory"});
        QCOMPARE(logLines(w).last(), "Failed to save analyze file " + file);
    }

    void openQuestion_data()
    {
        QTest::addColumn<int>("button");
        QTest::addColumn<bool>("savePicker");  // Save: the picker is cancelled
        QTest::addColumn<bool>("goesOn");
        QTest::newRow("cancel") << int(QMessageBox::Cancel) << false << false;
        QTest::newRow("discard") << int(QMessageBox::Discard) << false << true;
        // Choosing Save and then cancelling its picker means nothing was saved, so the open must
        // stop there and keep the analysis.
        QTest::newRow("failed save") << int(QMessageBox::Save) << true << false;
    }
    void openQuestion()
    {
        QFETCH(int, button);
        QFETCH(bool, savePicker);
        QFETCH(bool, goesOn);
        RadarCoverageWindow w;
        runFourPlots(w);
        answer = QMessageBox::StandardButton(button);
        int openPicks = 0;
        CoverageDialogs::openFileName = [&](QWidget*, const QString& caption, const QString&, const QString& filter) {
            ++openPicks;
            // QCOMPARE leaves its function with a bare return when it fails, which does not
            // compile in a lambda that returns a QString. The inner lambda returns nothing and so
            // can hold the checks.
            [&] { QCOMPARE(caption, QStringLiteral("Open File")); QCOMPARE(filter, QStringLiteral("Analyze Database Files (*.sqlite)")); }();
            return QString();
        };
        trigger(w, "actOpen");
        QCOMPARE(asked, 1);
        QCOMPARE(savePicks, savePicker ? 1 : 0);
        QCOMPARE(openPicks, goesOn ? 1 : 0);
        // After Discard the old analysis is gone before the open picker appears. Cancelling that
        // picker does not bring it back, and the window is left empty and unconfigured.
        QCOMPARE(w.analysis().layers.isEmpty(), goesOn);
        QCOMPARE(w.isConfigured(), !goesOn);
        // The panels show the analysis the window holds, a cancelled picker or not.
        QCOMPARE(child<QLabel>(w, "lblStatDataBlocksModeS")->text(),
                 goesOn ? QStringLiteral("Data Blocks (CAT034/048): <b>0 / 0</b>")
                        : QStringLiteral("Data Blocks (CAT034/048): <b>0 / 4</b>"));
        QCOMPARE(child<QLabel>(w, "lblFeedDir")->text(), "Feed Dir: <b>" + (goesOn ? documents() : dir.path()) + "</b>");
    }

    void saveWithoutRecordings()
    {
        const QString file = dir.filePath("empty.sqlite");
        RadarCoverageWindow w;
        QVERIFY(configure(w));
        w.analysis().dataChanged = true;
        saveAs(w, file);
        QVERIFY(criticals.isEmpty());
        QCOMPARE(sqlite(file, "SELECT count(*) FROM files"), QStringLiteral("0"));
        // One row for each of the 19 keys listed in saveAsWritesAllTables(), written even when the
        // counters are all zero.
        QCOMPARE(sqlite(file, "SELECT count(*) FROM statistic"), QStringLiteral("19"));
        QCOMPARE(sqlite(file, "SELECT count(*) FROM cell"), QStringLiteral("0"));
    }

private:
    QString copyOfReference(const QString& edit)
    {
        // A new number for each copy, because QFile::copy() refuses to overwrite an existing file.
        const QString file = dir.filePath(QStringLiteral("copy%1.sqlite").arg(++copies));
        QFile::copy(reference, file);
        // A copy takes over the permissions of its source; this makes sure that both sqlite3 and
        // the window can write to it.
        QFile::setPermissions(file, QFile::ReadOwner | QFile::WriteOwner);
        if (!edit.isEmpty())
            sqlite(file, edit);
        return file;
    }

    // Relies on a.rex being the only recording in the folder. A failed check here returns from
    // this helper but not from the calling test, which goes on although it is already marked as
    // failed.
    void runFourPlots(RadarCoverageWindow& w)
    {
        QVERIFY(configure(w, [this](RadarCoverageConfigWindow& d) { child<QLineEdit>(d, "edtFeedDir")->setText(dir.path()); }));
        // A file listed as processed would be skipped by the run, so the list is emptied to have
        // a.rex read.
        w.analysis().processedFiles.clear();
        trigger(w, "actProcess");
        QCOMPARE(w.analysis().counters.plotQualified, 4u);
    }

    // For saves that must succeed: it checks the new current file and that both change flags are
    // cleared. Its picker stays installed until the next init() or until a test replaces it.
    void saveAs(RadarCoverageWindow& w, const QString& file)
    {
        CoverageDialogs::saveFileName = [file](QWidget*, const QString&, const QString&, const QString&) { return file; };
        trigger(w, "actSaveAs");
        QCOMPARE(w.currentFile().absoluteFilePath(), file);
        QVERIFY(!w.analysis().configChanged && !w.analysis().dataChanged);
    }

    // Checks nothing itself, because callers use it for loads that should fail as well as for good
    // ones.
    void open(RadarCoverageWindow& w, const QString& file)
    {
        CoverageDialogs::openFileName = [file](QWidget*, const QString&, const QString&, const QString&) { return file; };
        trigger(w, "actOpen");
    }

    static QList<quint64> counters(RadarCoverageWindow& w)
    {
        QList<quint64> values;
        // Goes through the program's own table of counters, so an entry added there is compared by
        // reopened() without a change here.
        for (const auto& entry : RadarCoverageCounters::kEntries)
            values << w.analysis().counters.*(entry.counter);
        return values;
    }

    // Holds the recordings, the reference and every copy, and is also the feed folder of the runs,
    // so a file left behind by one test is seen by those after it.
    QTemporaryDir dir;
    QString reference;
    QStringList referencePanels;
    QList<quint64> referenceCounters;
    int copies = 0;
    QStringList criticals;
    int asked = 0;
    QMessageBox::StandardButton answer = QMessageBox::Discard;
    int savePicks = 0;
    QString savePick;
};

COVERAGE_TEST_MAIN(TestCoverageFile)
#include "tst_coveragefile.moc"
