// The north-marker and delay windows as a new user meets them: opened from
// the analyzer's menu, a .rex chosen in their settings dialog, a run.
#include "mainwindowfixture.h"
#include "ui_mainwindow.h"

#include "analysisconfigdialog.h"
#include "messagedelaywindow.h"
#include "radarnorthmarkerwindow.h"
#include "toolwindowdriver.h"
#include "toolwindowfixtures.h"

#include <QAbstractButton>
#include <QAction>
#include <QDialog>

#include <gtest/gtest.h>

namespace {

// Two north markers 5 s apart and one sector crossing, stamped 200 ms after
// their times of day.
QString writeRecording(MainWindowFixture& f)
{
    const QString path = f.tempPath(QStringLiteral("radar.rex"));
    const QList<fixtures::Datagram> datagrams = {
        {"2024-01-01 10:00:00.200", fixtures::northMarker(fixtures::tod(10, 0, 0, 0))},
        {"2024-01-01 10:00:05.200", fixtures::northMarker(fixtures::tod(10, 0, 5, 0))},
        {"2024-01-01 10:00:06.200", fixtures::sectorCrossing(0x20, fixtures::tod(10, 0, 6, 0))},
    };
    EXPECT_TRUE(fixtures::writeRex(path, datagrams));
    return path;
}

// Chooses `path` through the dialog's file button, as the user would.
void chooseFile(QMainWindow* window, const QString& path)
{
    AnalysisConfigDialog::setOpenFileDialog([path](QWidget*, const QString&, const QString&, const QString&) {
        return path;
    });
    fixtures::configure(window, [](QDialog* d) {
        d->findChild<QAbstractButton*>(QStringLiteral("btnFile"))->click();
    });
}

// Opens the tool of `T` through `action`, chooses the recording in its
// settings dialog and runs it; returns the log.
template <typename T>
QString analyseFromTheMenu(MainWindowFixture& f, QAction* action)
{
    const QString path = writeRecording(f);
    action->trigger();
    action->trigger();  // shown again, not made twice
    const QList<T*> windows = f.window()->findChildren<T*>();
    EXPECT_EQ(windows.size(), 1);
    if (windows.size() != 1)
        return QString();
    EXPECT_TRUE(windows.first()->isVisible());
    chooseFile(windows.first(), path);
    return fixtures::run(windows.first());
}

TEST(ToolWindowsMenu, NorthMarkerWindowAnalysesAChosenRecording)
{
    MainWindowFixture f;
    const QString log = analyseFromTheMenu<RadarNorthMarkerWindow>(f, f.ui()->actRadarNorthMarkerAnalyze);
    EXPECT_TRUE(log.contains(QStringLiteral("Data processed from 2024-01-01T10:00:00Z to 2024-01-01T10:00:06Z")))
        << log.toStdString();
    EXPECT_TRUE(log.contains(QStringLiteral("[NMM] North mark missing: 0"))) << log.toStdString();
}

TEST(ToolWindowsMenu, DelayWindowAnalysesAChosenRecording)
{
    MainWindowFixture f;
    const QString log = analyseFromTheMenu<MessageDelayWindow>(f, f.ui()->actMessageDelayAnalyze);
    // Each message was received 200 ms after its time of day.
    EXPECT_TRUE(log.contains(QStringLiteral("Message sampled: 3"))) << log.toStdString();
    EXPECT_TRUE(log.contains(QStringLiteral("Average Delay: 200 msec"))) << log.toStdString();
}

}  // namespace
