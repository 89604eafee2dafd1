#include "messagedelaywindow.h"

#include "messagedelayconfigwindow.h"
#include "toolwindowicons.h"
#include "ui_messagedelaywindow.h"

#include <QtCharts/QChart>
#include <QtCharts/QDateTimeAxis>
#include <QtCharts/QLineSeries>
#include <QtCharts/QValueAxis>

#include <QPainter>

#include <algorithm>
#include <limits>

QT_CHARTS_USE_NAMESPACE

namespace {

using Summary = MessageDelayMeasurement::Summary;

// The summary's lines, in order: the text and its value (counts as
// integers, delays in the general format with 6 significant digits). A
// delay line is left out where nothing was sampled: there is no delay.
struct SummaryLine
{
    const char* text;
    QString (*value)(const Summary& summary);
    bool delay;
};

const SummaryLine kSummaryLines[] = {
    {"Message sampled: %1", [](const Summary& s) { return QString::number(s.sampled); }, false},
    {"Message warning: %1", [](const Summary& s) { return QString::number(s.warnings); }, false},
    {"Minimum Delay: %1 msec", [](const Summary& s) { return QString::number(s.min); }, true},
    {"Maximum Delay: %1 msec", [](const Summary& s) { return QString::number(s.max); }, true},
    {"Average Delay: %1 msec", [](const Summary& s) { return QString::number(s.average()); }, true},
};

bool shown(const SummaryLine& line, const Summary& summary)
{
    return !line.delay || summary.sampled > 0;
}

} // namespace

MessageDelayWindow::MessageDelayWindow(QWidget* parent)
    : AnalysisToolWindow(parent)
    , ui(new Ui::MessageDelayWindow)
    , m_delays(radarLog())
{
    initToolWindowIcons();
    ui->setupUi(this);
    m_dialog = new MessageDelayConfigWindow(this);
    attach({ui->txtLog, ui->actConfig, ui->actStart, ui->actStop, ui->actLog, ui->actClose, ui->actHelp},
           m_dialog);
    ui->tabWidget->setCurrentWidget(ui->tab);
}

MessageDelayWindow::~MessageDelayWindow() = default;

void MessageDelayWindow::copySettings()
{
    m_warningThreshold = m_dialog->warningThreshold();
    m_maxAllowedDelay = m_dialog->maxAllowedDelay();
}

void MessageDelayWindow::echoSettings()
{
    appendLine(QStringLiteral("Verify SAC/SIC: %1").arg(verifySacSic() ? QStringLiteral("Yes") : QStringLiteral("No")));
    appendLine(QStringLiteral("Frame Type: ") + frameName());
    appendLine(QStringLiteral("UAP: Auto"));
    appendLine(QStringLiteral("Delay Warning: %1 msec").arg(m_warningThreshold));
    appendLine(QStringLiteral("Max Delay Allowed: %1 msec").arg(m_maxAllowedDelay));
}

void MessageDelayWindow::resetChecks()
{
    m_delays.configure(m_warningThreshold, m_maxAllowedDelay);
    m_delays.reset();
}

void MessageDelayWindow::checkMessage(const ServiceMessage& message, const QDateTime& packetTime, int radar)
{
    m_delays.measure(message, packetTime, radar);
}

void MessageDelayWindow::showResults()
{
    appendBlankLine();
    appendLine(QStringLiteral("Transmission Delay"));
    // Each line of all radars, then, when the run met several, the same
    // line of each radar with its name in front.
    const RadarLog& sources = radarLog();
    const QVector<int> radars = sources.count() > 1 ? sources.bySacSic() : QVector<int>();
    for (const SummaryLine& line : kSummaryLines) {
        const QString text = QLatin1String(line.text);
        if (shown(line, m_delays.total()))
            appendLine(text.arg(line.value(m_delays.total())));
        for (int radar : radars) {
            const Summary summary = m_delays.summary(radar);
            if (shown(line, summary))
                appendLine(sources.name(radar) + QLatin1Char(' ') + text.arg(line.value(summary)));
        }
    }
    // A recording of other categories gives nothing: say what is measured.
    if (m_delays.total().sampled == 0)
        appendLine(QStringLiteral("No delay measured: only CAT002 and CAT034 messages with a Time of Day carry "
                                  "the time they were sent."));
    showDelayChart();
}

void MessageDelayWindow::showDelayChart()
{
    auto* chart = new QChart;
    chart->setTitle(QStringLiteral("Message Tranmission Delay"));
    // One line per radar, by SAC/SIC, named in the legend when there are
    // several; a run without any radar still has its (empty) line.
    const RadarLog& sources = radarLog();
    const QVector<int> radars = sources.count() > 0 ? sources.bySacSic() : QVector<int>({0});
    chart->legend()->setVisible(radars.size() > 1);
    QList<QLineSeries*> lines;
    // The span of all transmission times, ms since the epoch.
    qint64 first = std::numeric_limits<qint64>::max();
    qint64 last = std::numeric_limits<qint64>::min();
    for (int radar : radars) {
        const QVector<QDateTime>& times = m_delays.txTimes(radar);
        const QVector<double>& delays = m_delays.delays(radar);
        QVector<QPointF> points;
        points.reserve(delays.size());
        for (int i = 0; i < delays.size(); ++i) {
            const qint64 ms = times[i].toMSecsSinceEpoch();
            first = std::min(first, ms);
            last = std::max(last, ms);
            points.append(QPointF(qreal(ms), delays[i]));
        }
        auto* series = new QLineSeries;
        series->setName(sources.name(radar));
        series->replace(points);
        chart->addSeries(series);
        lines << series;
    }

    auto* timeAxis = new QDateTimeAxis;
    timeAxis->setTickCount(10);
    timeAxis->setFormat(QStringLiteral("hh:mm:ss"));
    timeAxis->setTitleText(QStringLiteral("Time"));
    // The axis would otherwise span the first radar's times only (a single
    // time is left to the chart, which widens it).
    if (first < last)
        timeAxis->setRange(QDateTime::fromMSecsSinceEpoch(first, Qt::UTC), QDateTime::fromMSecsSinceEpoch(last, Qt::UTC));
    chart->addAxis(timeAxis, Qt::AlignBottom);

    auto* delayAxis = new QValueAxis;
    delayAxis->setLabelFormat(QStringLiteral("%i"));
    delayAxis->setTitleText(QStringLiteral("Delay (ms)"));
    delayAxis->setRange(0, m_delays.axisMaximum());
    delayAxis->setTickCount(m_delays.axisTickCount());
    chart->addAxis(delayAxis, Qt::AlignLeft);
    for (QLineSeries* series : lines) {
        series->attachAxis(timeAxis);
        series->attachAxis(delayAxis);
    }

    // The view gives up the previous chart without deleting it.
    QChart* previous = ui->chtDelay->chart();
    ui->chtDelay->setChart(chart);
    ui->chtDelay->setRenderHint(QPainter::Antialiasing);
    delete previous;
}

QString MessageDelayWindow::helpTopic() const
{
    return QStringLiteral("message_transmission_delay");
}
