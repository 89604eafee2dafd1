#ifndef QORANALYZER_KMLWINDOW_H
#define QORANALYZER_KMLWINDOW_H

#include <QDialog>
#include <QString>

namespace Ui {
class KmlWindow;
}

// The KML export's options: how flights are identified, static or
// time-stamped document, how missing levels are filled, where the file
// goes and whether the desktop opens it afterwards. Kept for the life of
// the program; the choices are taken when the dialog is accepted.
class KmlWindow : public QDialog
{
    Q_OBJECT

public:
    explicit KmlWindow(QWidget* parent = nullptr);
    ~KmlWindow() override;

    int trackIdType = 0;                // 0 track number, 1 ICAO address
    bool staticKml = true;
    bool invalidLevelAsPrevious = true;
    QString kmlFilePath;                // absolute
    QString googleEarthPath;            // for the user's information only
    bool loadGoogleEarth = false;

    // Why an export of target reports writes no flight, and what to
    // change, for the user: `anyFlight` tells whether any of them carried
    // the chosen identifier (the flights are then all too short to be
    // written).
    QString whyNoFlight(bool anyFlight) const;

public slots:
    void accept() override;
    void selectKmlFilePath();
    void selectGoogleEarthPath();

private:
    Ui::KmlWindow* ui;
};

#endif
