// The RDCU viewer and extractor as a new user meets them: opened from the
// analyzer's menu, a compressed recording loaded with no gzip beside the
// program (the system's is used), and the analyzer closed during a pass.
#include "mainwindowfixture.h"
#include "ui_mainwindow.h"

#include "rdcudialogs.h"
#include "rdcuextractwindow.h"
#include "rdcutestfiles.h"
#include "rdcuviewwindow.h"

#include <QAction>
#include <QFileInfo>
#include <QLabel>
#include <QPointer>
#include <QTimer>

#include <gtest/gtest.h>

TEST(rdcu, OpenFromTheMenuAndLoadACompressedRecording)
{
    MainWindowFixture f;
    ASSERT_FALSE(QFileInfo::exists(MainWindowFixture::programDir() + "/gzip"));
    f.ui()->actRdcuViewer->trigger();
    f.ui()->actRdcuExtractor->trigger();
    auto* viewer = f.window()->findChild<RdcuViewWindow*>();
    auto* extractor = f.window()->findChild<RdcuExtractWindow*>();
    // The pointers are used from here on, so the test has to stop if one is null.
    ASSERT_TRUE(viewer && extractor);
    EXPECT_TRUE(viewer->isVisible());
    EXPECT_TRUE(extractor->isVisible());
    EXPECT_EQ(viewer->windowTitle(), "RDCU Recording File Viewer");
    EXPECT_EQ(extractor->windowTitle(), "RDCU Recording File Extractor");

    const QString plain = f.tempPath(RdcuTest::kFName);
    ASSERT_TRUE(RdcuTest::writeFile(plain, RdcuTest::fixtureF()));
    ASSERT_TRUE(RdcuTest::gzipFile(plain, plain + ".Z"));
    QStringList messages;
    // The dialog functions are replaced before Open is triggered, since a real file dialog or
    // message box would wait for a user. Texts of message boxes are gathered here and shown if the
    // load fails.
    RdcuDialogs::message = [&](QWidget*, QMessageBox::Icon, const QString&, const QString& text) { messages << text; };
    RdcuDialogs::openFileName = [&](QWidget*, const QString&, const QString&, const QString&) { return plain + ".Z"; };
    viewer->findChild<QAction*>("actOpen")->trigger();
    EXPECT_TRUE(messages.isEmpty()) << messages.value(0).toStdString();
    EXPECT_EQ(viewer->findChild<QLabel*>("lblFileName")->text(), QString(RdcuTest::kFName) + ".Z");
    EXPECT_EQ(viewer->findChild<QLabel*>("lblNumMessage")->text(), "5");
    EXPECT_EQ(viewer->findChild<QLabel*>("lblNumSerialMessage")->text(), "3");
    EXPECT_EQ(viewer->findChild<QLabel*>("lblNumLanMessage")->text(), "1");
}

TEST(rdcu, ClosingTheAnalyzerDuringAPassWaitsForIt)
{
    MainWindowFixture f;
    f.window()->show();
    f.ui()->actRdcuViewer->trigger();
    // Becomes null if the window is deleted, so the checks after the pass can tell without
    // touching freed memory.
    QPointer<RdcuViewWindow> viewer = f.window()->findChild<RdcuViewWindow*>();
    ASSERT_TRUE(viewer);
    const QString path = f.tempPath(RdcuTest::kFName);
    ASSERT_TRUE(RdcuTest::writeFile(path, RdcuTest::bulk(200000)));
    RdcuDialogs::openFileName = [&](QWidget*, const QString&, const QString&, const QString&) { return path; };

    bool closedDuringPass = false;
    // Open does not return until the pass is over, so the close is queued beforehand and runs when
    // the pass lets events through. Had it come before or after the pass, closedDuringPass would
    // stay false.
    QTimer::singleShot(0, f.window(), [&] {
        closedDuringPass = viewer && viewer->isRunning();
        f.window()->close();
    });
    viewer->findChild<QAction*>("actOpen")->trigger();
    EXPECT_TRUE(closedDuringPass);
    ASSERT_TRUE(viewer);   // still here while its pass was on the stack
    EXPECT_FALSE(viewer->isRunning());
    // A full count would mean that the pass ran to its end in spite of the close.
    EXPECT_NE(viewer->findChild<QLabel*>("lblNumMessage")->text(), "200000");   // stopped early
}
