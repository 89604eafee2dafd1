#ifndef QORANALYZER_RADARNORTHMARKERCONFIGWINDOW_H
#define QORANALYZER_RADARNORTHMARKERCONFIGWINDOW_H

#include "analysisconfigdialog.h"

#include <memory>

namespace Ui {
class RadarNorthMarkerConfigWindow;
}

// Settings of the north-marker and sector-crossing analysis.
class RadarNorthMarkerConfigWindow : public AnalysisConfigDialog
{
    Q_OBJECT

public:
    explicit RadarNorthMarkerConfigWindow(QWidget* parent);
    ~RadarNorthMarkerConfigWindow() override;

    // Seconds, decimal fraction allowed; 0 when not a number.
    double rotationPeriod() const;
    int sectorCount() const;
    bool northMarkerCheck() const;
    // Percent of the rotation period; 0 when not a number.
    double tolerancePercent() const;
    bool sectorCheck() const;

private:
    std::unique_ptr<Ui::RadarNorthMarkerConfigWindow> ui;
};

#endif
