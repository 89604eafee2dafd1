/*
 * Connects one settings dialog and two independent checks to the run that the base window drives
 * through the overridden methods. copySettings() takes the dialog's values into members, and the
 * other steps read those members, so it has to come first. Both checks write to the base window's
 * RadarLog, whose radar numbers also select the per-radar counts in the results.
 */
#include "radarnorthmarkerwindow.h"

#include "radarnorthmarkerconfigwindow.h"
#include "toolwindowicons.h"
#include "ui_radarnorthmarkerwindow.h"

#include <elidetext.h>

namespace {

QString yesNo(bool value)
{
    return value ? QStringLiteral("Yes") : QStringLiteral("No");
}

} // namespace

RadarNorthMarkerWindow::RadarNorthMarkerWindow(QWidget* parent)
    : AnalysisToolWindow(parent)
    , ui(new Ui::RadarNorthMarkerWindow)
    , m_northMarkers(radarLog())
    , m_sectors(radarLog())
{
    initToolWindowIcons();
    ui->setupUi(this);
    // The window is the dialog's parent and deletes it, hence the plain pointer.
    m_dialog = new RadarNorthMarkerConfigWindow(this);
    attach({ui->txtLog, ui->actConfig, ui->actStart, ui->actStop, ui->actLog, ui->actClose, ui->actHelp},
           m_dialog);
}

RadarNorthMarkerWindow::~RadarNorthMarkerWindow() = default;

void RadarNorthMarkerWindow::copySettings()
{
    m_rotationPeriod = m_dialog->rotationPeriod();
    m_sectorCount = m_dialog->sectorCount();
    m_northMarkerCheck = m_dialog->northMarkerCheck();
    // Needs the period read above: 20 percent of 5 s is 1 s.
    m_toleranceSeconds = m_dialog->tolerancePercent() * m_rotationPeriod / 100.0;
    m_sectorCheck = m_dialog->sectorCheck();
}

bool RadarNorthMarkerWindow::checkSettings() const
{
    // Also refuses a text that is not a number, since that reads as 0.
    return m_rotationPeriod >= 1.0;
}

void RadarNorthMarkerWindow::echoSettings()
{
    appendLine(QStringLiteral("Rotation Period: %1 sec").arg(m_rotationPeriod));
    appendLine(QStringLiteral("Number of Sectors: %1").arg(m_sectorCount));
    appendLine(QStringLiteral("Frame Type: ") + frameName());
    appendLine(QStringLiteral("UAP: Automatic"));
    appendLine(QStringLiteral("North Mark Missing Analyze: %1").arg(yesNo(m_northMarkerCheck)));
    if (m_northMarkerCheck)
        appendLine(QStringLiteral("[NMM] Delay Tolarance: %1 sec").arg(m_toleranceSeconds));
    appendLine(QStringLiteral("Sector Missing Analysis: %1").arg(yesNo(m_sectorCheck)));
}

void RadarNorthMarkerWindow::resetChecks()
{
    // A disabled check keeps its old counts, which do no harm because showResults() tests the same
    // flag.
    if (m_northMarkerCheck) {
        m_northMarkers.configure(m_rotationPeriod, m_toleranceSeconds);
        m_northMarkers.reset();
    }
    if (m_sectorCheck) {
        m_sectors.configure(m_sectorCount);
        m_sectors.reset();
    }
}

void RadarNorthMarkerWindow::checkMessage(const ServiceMessage& message, const QDateTime& packetTime, int radar)
{
    // Both checks may get the same message; they look for different message types, so at most one
    // of them acts on it.
    if (m_northMarkerCheck)
        m_northMarkers.check(message, packetTime, radar);
    if (m_sectorCheck)
        m_sectors.check(message, packetTime, radar);
}

// Works with either check, as it needs nothing but missing(radar).
template <class Check>
void RadarNorthMarkerWindow::showPerRadar(const char* tag, const char* text, const Check& check)
{
    const RadarLog& sources = radarLog();
    // With a single radar the total already says everything.
    if (sources.count() < 2)
        return;
    for (int radar : sources.bySacSic())
        appendLine(QStringLiteral("[%1] %2 %3: %4")
                       .arg(QLatin1String(tag), elideMiddle(sources.name(radar)), QLatin1String(text))
                       .arg(check.missing(radar)));
}

QString RadarNorthMarkerWindow::helpTopic() const
{
    return QStringLiteral("radar_north_marker_and_sector_missing");
}

void RadarNorthMarkerWindow::showResults()
{
    if (m_northMarkerCheck) {
        appendBlankLine();
        appendLine(QStringLiteral("North Mark Missing"));
        appendLine(QStringLiteral("[NMM] North mark missing: %1").arg(m_northMarkers.missing()));
        showPerRadar("NMM", "North mark missing", m_northMarkers);
    }
    if (m_sectorCheck) {
        appendBlankLine();
        appendLine(QStringLiteral("Sector Missing"));
        appendLine(QStringLiteral("[SCM] Sector missing: %1").arg(m_sectors.missing()));
        showPerRadar("SCM", "Sector missing", m_sectors);
    }
}
