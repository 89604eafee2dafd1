// Speed of the RDCU viewer's statistics pass and of the extractor over
// 1,000,000 records (half of them serial line 0, which the extractor
// writes; half LAN). Prints records per second against the targets
// (viewer 200,000/s, extractor 150,000/s); asserts only that the passes
// counted every record.
#include "rdcudialogs.h"
#include "rdcuextractwindow.h"
#include "rdcutestfiles.h"
#include "rdcuviewwindow.h"

#include <benchfigure.h>

#include <QAction>
#include <QApplication>
#include <QElapsedTimer>
#include <QLabel>
#include <QPushButton>
#include <QTemporaryDir>
#include <QToolButton>

#include <cstdio>

namespace {

constexpr int kRecords = 1000000;

// Finds the label by its object name in the form, which must exist, as the result is used
// unchecked.
QString labelText(QObject* window, const char* name)
{
    return window->findChild<QLabel*>(QLatin1String(name))->text();
}

// The rate is kRecords / seconds: 4 s gives 250000 records/s, above the viewer's target of 200000.
void report(const char* what, double seconds, double target)
{
    std::printf("%s: %.2f s\n", what, seconds);
    benchfigure::atLeast(what, kRecords / seconds, "records/s", target);
}

} // namespace

int main(int argc, char** argv)
{
    QApplication app(argc, argv);
    QTemporaryDir home;
    // Set before the windows are made, so that what they look up under these variables lies in a
    // temporary directory.
    qputenv("HOME", home.path().toLocal8Bit());
    qputenv("XDG_CONFIG_HOME", home.filePath(".config").toLocal8Bit());
    QTemporaryDir in;
    QTemporaryDir out;
    const QString input = in.filePath(RdcuTest::kFName);
    if (!RdcuTest::writeFile(input, RdcuTest::bulk(kRecords)))
        return 1;
    // The dialogs are replaced by functions that answer at once, since nobody is there to press a
    // button.
    RdcuDialogs::message = [](QWidget*, QMessageBox::Icon, const QString&, const QString& text) {
        std::printf("message: %s\n", qPrintable(text));
    };
    RdcuDialogs::openFileName = [&](QWidget*, const QString&, const QString&, const QString&) { return input; };
    // takeFirst() hands out the input directory and then the output directory, so the two buttons
    // below must be clicked in this order.
    QStringList directories{in.path(), out.path()};
    RdcuDialogs::existingDirectory = [&](QWidget*, const QString&, const QString&) { return directories.takeFirst(); };

    RdcuViewWindow viewer(nullptr);
    viewer.show();
    QElapsedTimer timer;
    timer.start();
    // Returns only when the statistics pass has ended, because the pass runs on this thread, so
    // the elapsed time covers all of it.
    viewer.findChild<QAction*>("actOpen")->trigger();
    report("RDCU viewer statistics pass", timer.elapsed() / 1000.0, 200000);
    if (labelText(&viewer, "lblNumMessage") != QString::number(kRecords))
        return 1;

    RdcuExtractWindow extractor(nullptr);
    extractor.show();
    extractor.findChild<QToolButton*>("btnInputDir")->click();
    extractor.findChild<QToolButton*>("btnOutputDir")->click();
    // Restarted here to leave out building the window and choosing the directories.
    timer.start();
    extractor.findChild<QPushButton*>("btnStart")->click();
    report("RDCU extractor run (half written)", timer.elapsed() / 1000.0, 150000);
    return labelText(&extractor, "lblMsgProcessed") == QString::number(kRecords) ? 0 : 1;
}
