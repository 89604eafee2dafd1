// Data exports (C source, recording, track list, KML) and the converter.
#include "mainwindow.h"

#include "componentprompts.h"
#include "dataexport.h"
#include "fileconversionwindow.h"
#include "kmltrackmanager.h"
#include "kmlwindow.h"
#include "ui_mainwindow.h"

#include <elidetext.h>
#include <quitsignals.h>

#include <QDesktopServices>
#include <QGuiApplication>
#include <QUrl>

void MainWindow::saveTrackCSV()
{
    const QString title = tr("Save As CSV");
    const QString path = Prompts::saveFileName(this, title, QStringLiteral("list.csv"), tr("CSV File (*.csv)"));
    if (path.isEmpty())
        return;
    QString error;
    // Stopped by a quit signal, it has nothing to say.
    if (!DataExport::writeTrackCsv(path, filterActive ? filteredTrackModel : trackModel, &error) && !error.isEmpty())
        Prompts::warning(this, title, tr("Failed to save %1:\n%2").arg(elideMiddle(path), error));
}

void MainWindow::saveTrackKml()
{
    if (!kmlWindow)
        kmlWindow = new KmlWindow(this);
    if (Prompts::exec(kmlWindow) != QDialog::Accepted)
        return;
    KmlTrackManager manager;
    manager.setTrackIdType(kmlWindow->trackIdType);
    manager.setInvalidLevelAsPrevious(kmlWindow->invalidLevelAsPrevious);
    // A quit signal during the build writes nothing.
    for (const DataRecordRef& record : filterActive ? filteredRecords : records) {
        if (QuitSignals::caught())
            return;
        manager.addRecord(record);
    }
    const QString kml = kmlWindow->staticKml ? manager.toStaticKml() : manager.toDynamicKml();
    if (QuitSignals::caught())
        return;

    const QString path = kmlWindow->kmlFilePath;
    if (path.isEmpty())
        return;
    // A document without a flight would only replace the target with an
    // empty one: say why there is none instead.
    if (!kml.contains(QLatin1String("<Placemark>"))) {
        const bool anyRecord = !(filterActive ? filteredRecords : records).empty();
        Prompts::warning(this, tr("KML Export"),
                         kmlWindow->whyNoFlight(anyRecord, !manager.trackMap().isEmpty()) + QLatin1Char('\n')
                             + tr("Nothing was saved."));
        return;
    }
    QString error;
    if (!DataExport::writeTextFile(path, kml, &error, true)) {
        Prompts::warning(this, tr("KML Export"), tr("Failed to save %1:\n%2").arg(elideMiddle(path), error));
        return;
    }
    if (kmlWindow->loadGoogleEarth)
        QDesktopServices::openUrl(QUrl::fromLocalFile(path));
}

void MainWindow::saveDataXml()
{
    const QString title = tr("Export Data Packets");
    // ".rex", so the analyzer can open its own export again.
    QString path = Prompts::saveFileName(this, title, QStringLiteral("datapackets.rex"), tr("Lyvern Recording File (*.rex)"));
    if (path.isEmpty())
        return;
    path = DataExport::withRexSuffix(path);
    QString error;
    // Stopped by a quit signal, it has nothing to say.
    if (!DataExport::writeRexRecording(path, filterActive ? filteredPackets : packets, &error) && !error.isEmpty())
        Prompts::warning(this, title, error);
}

void MainWindow::saveDataCStruct()
{
    // Only the tree view shows a packet.
    if (ui->swView->currentIndex() != 0 || !currentFrame)
        return;
    const QString title = tr("Export Data Packets");
    const QString path =
        Prompts::saveFileName(this, title, QStringLiteral("datapacket.c"), tr("C Programing Language File (*.c)"));
    if (path.isEmpty())
        return;
    const QString generator = QGuiApplication::applicationDisplayName() + QLatin1Char(' ') +
                              QCoreApplication::applicationVersion();
    QString error;
    if (!DataExport::writeTextFile(path, DataExport::cSource(currentFrame->payload, generator), &error))
        Prompts::warning(this, title, tr("Failed to save %1:\n%2").arg(elideMiddle(path), error));
}

void MainWindow::showFileConverter()
{
    if (!fileConversionWindow)
        fileConversionWindow = new FileConversionWindow(this);
    fileConversionWindow->show();
}
