// Closing the analyzer with a coverage analysis open: unsaved work is asked
// about, and a running analysis is stopped before its window goes.
#include "coveragedialogs.h"
#include "mainwindowfixture.h"
#include "mcastwindow.h"
#include "modalhelper.h"
#include "radarcoveragewindow.h"
#include "ui_mainwindow.h"

#include <gtest/gtest.h>

#include <QAction>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QPointer>
#include <QTest>
#include <QTimer>

namespace {

struct Closing : ::testing::Test
{
    void SetUp() override
    {
        CoverageDialogs::reset();
        CoverageDialogs::askUnsaved = [this](QWidget*) {
            ++asked;
            return answer;
        };
        f.ui()->actRadarCoverageAnalyze->trigger();
        coverage = f.coverageWindow();
        ASSERT_TRUE(coverage);
    }
    void TearDown() override { CoverageDialogs::reset(); }

    MainWindowFixture f;
    QPointer<RadarCoverageWindow> coverage;
    int asked = 0;
    QMessageBox::StandardButton answer = QMessageBox::Cancel;
};

TEST_F(Closing, NoChangesNoQuestion)
{
    // The menu opened a new analysis with its defaults.
    EXPECT_TRUE(coverage->isVisible());
    EXPECT_EQ(coverage->findChild<QLabel*>("lblRadarName")->text(), "Name: <b>Unnamed Radar</b>");
    EXPECT_EQ(coverage->findChild<QLabel*>("lblLevelRange")->text(), "Level Range: <b>0 - 420</b> FL");
    EXPECT_TRUE(f.window()->close());
    EXPECT_EQ(asked, 0);
    EXPECT_TRUE(coverage.isNull());
}

TEST_F(Closing, UnsavedAnalysisAsks)
{
    // Live input runs meanwhile: a cancelled close leaves it running.
    onNextModal<McastWindow>([](McastWindow* dialog) {
        dialog->findChild<QLineEdit*>("edtAddr")->setText("239.1.1.1");
        dialog->findChild<QLineEdit*>("edtPort")->setText("40123");
        dialog->accept();
    });
    f.ui()->actOpenMcast->trigger();
    ASSERT_TRUE(f.reading());

    coverage->analysis().configChanged = true;
    answer = QMessageBox::Cancel;
    EXPECT_FALSE(f.window()->close());
    EXPECT_EQ(asked, 1);
    EXPECT_FALSE(coverage.isNull());
    EXPECT_TRUE(f.reading());
    EXPECT_TRUE(f.mcastSocket().isOpen());

    answer = QMessageBox::Discard;
    EXPECT_TRUE(f.window()->close());
    EXPECT_EQ(asked, 2);
    EXPECT_TRUE(coverage.isNull());
    EXPECT_FALSE(f.reading());
}

// A .rex of many CAT048 plots (SAC/SIC 1/2, FL350), so a file takes a while.
void writeFeed(const QString& path)
{
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write("<?xml version=\"1.0\"?><recording><datagrams>");
    for (int i = 0; i < 400; ++i)
        file.write("<datagram><interval>0</interval><timestamp>2024-01-01 10:00:00.000</timestamp><size>12</size>"
                   "<data>30000c940102784040000578</data></datagram>");
    file.write("</datagrams></recording>");
}

// Configures the coverage window for a feed of three such files.
void configureFeed(MainWindowFixture& f, RadarCoverageWindow* coverage)
{
    const QString feed = f.tempPath("feed");
    QDir().mkpath(feed);
    for (const char* name : {"f1.rex", "f2.rex", "f3.rex"})
        writeFeed(feed + "/" + name);
    QTimer::singleShot(0, [&] {
        auto* dialog = QApplication::activeModalWidget();
        ASSERT_TRUE(dialog);
        dialog->findChild<QLineEdit*>("edtFeedDir")->setText(feed);
        dialog->findChild<QPushButton*>("btnOkay")->click();
    });
    coverage->findChild<QAction*>("actConfig")->trigger();
    ASSERT_TRUE(coverage->isConfigured());
}

// Runs the analysis and tries to close the analyzer while the run is at the
// second file; true when that close was refused.
bool closeDuringTheRun(MainWindowFixture& f, const QPointer<RadarCoverageWindow>& coverage)
{
    bool closeRefused = false;
    QTimer watcher;
    QObject::connect(&watcher, &QTimer::timeout, [&] {
        if (coverage && coverage->findChild<QLabel*>("lblFeedFile")->text().contains("[2/3]")) {
            watcher.stop();
            closeRefused = !f.window()->close();
        }
    });
    watcher.start(0);
    coverage->findChild<QAction*>("actProcess")->trigger();
    return closeRefused;
}

TEST_F(Closing, DuringARunTheCurrentFileEndsFirst)
{
    configureFeed(f, coverage);
    answer = QMessageBox::Discard;
    QStringList processed;
    QObject::connect(coverage, &RadarCoverageWindow::runFinished,
                     [&] { processed = coverage->analysis().processedFiles; });
    EXPECT_TRUE(closeDuringTheRun(f, coverage));
    ASSERT_FALSE(coverage.isNull());  // the run has returned; the window is still there
    EXPECT_EQ(asked, 0);
    EXPECT_TRUE(QTest::qWaitFor([&] { return coverage.isNull(); }, 30000));
    EXPECT_EQ(asked, 1);
    EXPECT_EQ(processed, (QStringList{"f1.rex", "f2.rex"}));
}

TEST_F(Closing, ACancelledRetryLeavesNoCloseBehind)
{
    configureFeed(f, coverage);
    answer = QMessageBox::Cancel;
    EXPECT_TRUE(closeDuringTheRun(f, coverage));
    // The retried close asks about the unsaved analysis; Cancel keeps it all.
    EXPECT_TRUE(QTest::qWaitFor([&] { return asked == 1; }, 30000));
    QTest::qWait(100);
    ASSERT_FALSE(coverage.isNull());

    // The tool's next run ends: the analyzer stays.
    answer = QMessageBox::Discard;
    emit coverage->runFinished();
    QTest::qWait(200);
    EXPECT_EQ(asked, 1);
    EXPECT_FALSE(coverage.isNull());
}

}  // namespace
