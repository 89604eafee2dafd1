#ifndef QORANALYZER_RADARNORTHMARKERWINDOW_H
#define QORANALYZER_RADARNORTHMARKERWINDOW_H

#include "analysistoolwindow.h"
#include "northmarkercheck.h"
#include "sectorcrossingcheck.h"

#include <memory>

class RadarNorthMarkerConfigWindow;

namespace Ui {
class RadarNorthMarkerWindow;
}

// Checks a radar's service messages in one recording: gaps between north
// markers longer than the rotation period plus a tolerance, and breaks in
// the sequence of sector crossings, each radar's messages on their own.
class RadarNorthMarkerWindow : public AnalysisToolWindow
{
    Q_OBJECT

public:
    explicit RadarNorthMarkerWindow(QWidget* parent = nullptr);
    ~RadarNorthMarkerWindow() override;

private:
    void copySettings() override;
    bool checkSettings() const override;
    void echoSettings() override;
    void resetChecks() override;
    void checkMessage(const ServiceMessage& message, const QDateTime& packetTime, int radar) override;
    void showResults() override;
    QString helpTopic() const override;

    // "[TAG] North mark missing: n" per radar, when the run met several.
    template <class Check>
    void showPerRadar(const char* tag, const char* text, const Check& check);

    std::unique_ptr<Ui::RadarNorthMarkerWindow> ui;
    RadarNorthMarkerConfigWindow* m_dialog;

    double m_rotationPeriod = 0.0;  // seconds
    int m_sectorCount = 32;
    bool m_northMarkerCheck = false;
    double m_toleranceSeconds = 0.0;
    bool m_sectorCheck = false;

    NorthMarkerCheck m_northMarkers;
    SectorCrossingCheck m_sectors;
};

#endif
