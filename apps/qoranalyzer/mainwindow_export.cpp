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

bool MainWindow::somethingToExport(const QString& title, const QString& whyNothing)
{
    if (whyNothing.isEmpty())
        return true;
    Prompts::warning(this, title, whyNothing + QLatin1Char('\n') + tr("Nothing was saved."));
    return false;
}

QString MainWindow::whyNoneShown(size_t count, const QString& what) const
{
    if (count > 0)
        return QString();
    if (filterActive)
        return tr("The filter lets no %1 through, so there are none to export.\nChange or clear the filter first.")
            .arg(what);
    return tr("There are no %1 to export. Open a recording or receive data first.").arg(what);
}

void MainWindow::saveTrackCSV()
{
    const QString title = tr("Save As CSV");
    // A header alone would replace the target with nothing of use.
    const int rows = (filterActive ? filteredTrackModel : trackModel).rowCount();
    if (!somethingToExport(title, whyNoneShown(size_t(rows), tr("target reports"))))
        return;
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
    const QString title = tr("KML Export");
    if (!somethingToExport(title, whyNoneShown((filterActive ? filteredRecords : records).size(), tr("target reports"))))
        return;
    if (!kmlWindow)
        kmlWindow = new KmlWindow(this);
    if (Prompts::exec(kmlWindow) != QDialog::Accepted)
        return;
    KmlTrackManager manager;
    manager.setTrackIdType(kmlWindow->trackIdType);
    manager.setInvalidLevelAsPrevious(kmlWindow->invalidLevelAsPrevious);
    const RecordList& shown = filterActive ? filteredRecords : records;
    // A quit signal during the build writes nothing.
    for (const DataRecordRef& record : shown) {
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
    // empty one: say why there is none instead. The lists may have changed
    // while the dialog was open.
    if (!kml.contains(QLatin1String("<Placemark>"))) {
        const QString noReport = whyNoneShown(shown.size(), tr("target reports"));
        somethingToExport(title, noReport.isEmpty() ? kmlWindow->whyNoFlight(!manager.trackMap().isEmpty()) : noReport);
        return;
    }
    QString error;
    if (!DataExport::writeTextFile(path, kml, &error, true)) {
        Prompts::warning(this, title, tr("Failed to save %1:\n%2").arg(elideMiddle(path), error));
        return;
    }
    if (kmlWindow->loadGoogleEarth)
        QDesktopServices::openUrl(QUrl::fromLocalFile(path));
}

void MainWindow::saveDataXml()
{
    const QString title = tr("Export Data Packets");
    if (!somethingToExport(title, whyNoneShown((filterActive ? filteredPackets : packets).size(), tr("data packets"))))
        return;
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
    const QString title = tr("Export Data Packets");
    // Only the tree view shows a packet; an empty payload would give an
    // array without octets.
    QString whyNothing;
    if (ui->swView->currentIndex() != 0)
        whyNothing = tr("The Track View shows no data packet, so there is no payload to export.\nSelect one in the "
                        "Tree View first.");
    else if (!currentFrame)
        whyNothing = tr("No data packet is selected, so there is no payload to export.\nSelect one in the Tree View "
                        "first.");
    else if (currentFrame->payload.isEmpty())
        whyNothing = tr("The selected data packet holds no octets after its frame, so there is no payload to "
                        "export.\nCheck the frame type chosen under Frame.");
    if (!somethingToExport(title, whyNothing))
        return;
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
