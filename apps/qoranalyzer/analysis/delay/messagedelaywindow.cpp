#include "messagedelaywindow.h"

#include "messagedelayconfigwindow.h"
#include "toolwindowicons.h"
#include "ui_messagedelaywindow.h"

#include <QtCharts/QChart>
#include <QtCharts/QDateTimeAxis>
#include <QtCharts/QLineSeries>
#include <QtCharts/QValueAxis>

#include <QPainter>

QT_CHARTS_USE_NAMESPACE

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
    appendLine(QStringLiteral("Message sampled: %1").arg(m_delays.sampledCount()));
    appendLine(QStringLiteral("Message warning: %1").arg(m_delays.warningCount()));
    appendLine(QStringLiteral("Minimum Delay: %1 msec").arg(m_delays.minDelay()));
    appendLine(QStringLiteral("Maximum Delay: %1 msec").arg(m_delays.maxDelay()));
    appendLine(QStringLiteral("Average Delay: %1 msec").arg(m_delays.averageDelay()));
    showDelayChart();
}

void MessageDelayWindow::showDelayChart()
{
    const QVector<QDateTime>& times = m_delays.txTimes();
    const QVector<double>& delays = m_delays.delays();
    QVector<QPointF> points;
    points.reserve(delays.size());
    for (int i = 0; i < delays.size(); ++i)
        points.append(QPointF(qreal(times[i].toMSecsSinceEpoch()), delays[i]));

    auto* chart = new QChart;
    chart->legend()->hide();
    chart->setTitle(QStringLiteral("Message Tranmission Delay"));
    auto* series = new QLineSeries;
    series->replace(points);
    chart->addSeries(series);

    auto* timeAxis = new QDateTimeAxis;
    timeAxis->setTickCount(10);
    timeAxis->setFormat(QStringLiteral("hh:mm:ss"));
    timeAxis->setTitleText(QStringLiteral("Time"));
    chart->addAxis(timeAxis, Qt::AlignBottom);
    series->attachAxis(timeAxis);

    auto* delayAxis = new QValueAxis;
    delayAxis->setLabelFormat(QStringLiteral("%i"));
    delayAxis->setTitleText(QStringLiteral("Delay (ms)"));
    delayAxis->setRange(0, m_delays.axisMaximum());
    delayAxis->setTickCount(m_delays.axisTickCount());
    chart->addAxis(delayAxis, Qt::AlignLeft);
    series->attachAxis(delayAxis);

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
