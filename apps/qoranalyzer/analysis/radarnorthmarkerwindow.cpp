/*
 * Feeds the service messages of a recording to two checks, one for missing north markers and one
 * for missing sectors, and logs the settings and totals. The settings are copied from the dialog
 * into members, which the later steps read. So copySettings() has to come first, and resetChecks()
 * before the first checkRecord(), because it hands the checks their settings. A check that is
 * switched off is neither set up nor fed, and gets no totals.
 */
#include "radarnorthmarkerwindow.h"

#include "radarnorthmarkerconfigwindow.h"
#include "toolwindowicons.h"
#include "ui_radarnorthmarkerwindow.h"

#include <datarecordref.h>

namespace {

QString yesNo(bool value)
{
    return value ? QStringLiteral("Yes") : QStringLiteral("No");
}

} // namespace

RadarNorthMarkerWindow::RadarNorthMarkerWindow(QWidget* parent)
    : AnalysisToolWindow(parent)
    , ui(new Ui::RadarNorthMarkerWindow)
    , m_northMarkers(logSink())
    , m_sectors(logSink())
{
    initToolWindowIcons();
    ui->setupUi(this);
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
    // The dialog gives the tolerance in percent of a rotation, while the check takes seconds: 10
    // percent of a 4 s rotation is 0.4 s. The period must therefore be copied before this line.
    m_toleranceSeconds = m_dialog->tolerancePercent() * m_rotationPeriod / 100.0;
    m_sectorCheck = m_dialog->sectorCheck();
}

bool RadarNorthMarkerWindow::checkSettings() const
{
    // Zero, negative and non-numeric input all fail here, the last because it was read as 0.
    return m_rotationPeriod >= 1.0;
}

void RadarNorthMarkerWindow::echoSettings()
{
    appendLine(QStringLiteral("Rotation Period: %1 sec").arg(m_rotationPeriod));
    appendLine(QStringLiteral("Number of Sectors: %1").arg(m_sectorCount));
    appendLine(QStringLiteral("Frame Type: ") + frameName());
    appendLine(QStringLiteral("UAP: Automatic"));
    appendLine(QStringLiteral("North Mark Missing Analyze: %1").arg(yesNo(m_northMarkerCheck)));
    // Shows the seconds worked out in copySettings(), not the percentage typed in.
    if (m_northMarkerCheck)
        appendLine(QStringLiteral("[NMM] Delay Tolarance: %1 sec").arg(m_toleranceSeconds));
    appendLine(QStringLiteral("Sector Missing Analysis: %1").arg(yesNo(m_sectorCheck)));
}

void RadarNorthMarkerWindow::resetChecks()
{
    // A check that is off keeps what its last run left; showResults() tests the same flag, so old
    // totals are not shown.
    if (m_northMarkerCheck) {
        m_northMarkers.configure(m_rotationPeriod, m_toleranceSeconds);
        m_northMarkers.reset();
    }
    if (m_sectorCheck) {
        m_sectors.configure(m_sectorCount);
        m_sectors.reset();
    }
}

void RadarNorthMarkerWindow::checkRecord(const DataRecordRef& record)
{
    // With both checks off, the cost of decoding is saved.
    if (!m_northMarkerCheck && !m_sectorCheck)
        return;
    // Both checks read the same items: the record is decoded once for them.
    const ServiceMessage message = decodeServiceMessage(record);
    if (m_northMarkerCheck)
        m_northMarkers.check(message, record.time());
    if (m_sectorCheck)
        m_sectors.check(message, record.time());
}

void RadarNorthMarkerWindow::showResults()
{
    if (m_northMarkerCheck) {
        appendBlankLine();
        appendLine(QStringLiteral("North Mark Missing"));
        appendLine(QStringLiteral("[NMM] North mark missing: %1").arg(m_northMarkers.missing()));
    }
    if (m_sectorCheck) {
        appendBlankLine();
        appendLine(QStringLiteral("Sector Missing"));
        appendLine(QStringLiteral("[SCM] Sector missing: %1").arg(m_sectors.missing()));
    }
}

QString RadarNorthMarkerWindow::helpTopic() const
{
    return QStringLiteral("radar_north_marker_and_sector_missing");
}
