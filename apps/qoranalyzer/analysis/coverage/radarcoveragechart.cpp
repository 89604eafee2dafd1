// The coverage chart of RadarCoverageWindow: one layer's coverage vectors
// drawn at their ACP and largest range, the layer list, live update and the
// SVG export.
#include "radarcoveragewindow.h"

#include "coveragedialogs.h"
#include "savedfile.h"
#include "ui_radarcoveragewindow.h"

#include <userfolders.h>

#include <QBuffer>
#include <QPainter>
#include <QSvgGenerator>
#include <QtCharts/QPolarChart>
#include <QtCharts/QScatterSeries>
#include <QtCharts/QValueAxis>

using namespace QtCharts;

namespace {

// The last chosen SVG file for the rest of the process; empty at first.
QString& chartStartPath()
{
    static QString path;
    return path;
}

}  // namespace

void RadarCoverageWindow::initChart()
{
    const auto oldSeries = chart->series();
    for (QAbstractSeries* series : oldSeries) {
        const auto axes = series->attachedAxes();
        for (QAbstractAxis* axis : axes) {
            series->detachAxis(axis);
            chart->removeAxis(axis);
            delete axis;
        }
    }
    chart->removeAllSeries();
    chart->legend()->hide();

    auto* series = new QScatterSeries;
    series->setName(tr("Max Coverage"));
    series->setMarkerSize(2.0);
    QPen pen(QColor(32, 159, 223, 255));
    pen.setWidth(0);
    series->setPen(pen);
    chart->addSeries(series);

    auto* angular = new QValueAxis;
    angular->setTickCount(9);  // every 512 ACP
    angular->setLabelFormat(QStringLiteral("%.4d"));
    angular->setShadesVisible(true);
    angular->setShadesBrush(QBrush(QColor(249, 249, 255, 255)));
    angular->setRange(0, kAcpPerTurn);
    chart->addAxis(angular, QPolarChart::PolarOrientationAngular);
    series->attachAxis(angular);

    auto* radial = new QValueAxis;
    radial->setLabelFormat(QStringLiteral("%d"));
    fitRadialAxis(radial);
    chart->addAxis(radial, QPolarChart::PolarOrientationRadial);
    series->attachAxis(radial);

    // In 64 bits: levels of any int neither overflow here nor in the list.
    displayLayer = layerOfLevel(int((qint64(model.config.maxLevel) - model.config.minLevel) / 2));
    fillLayerList();
    liveUpdate = true;
    ui->chkCoverageChartUpdate->setChecked(true);
}

void RadarCoverageWindow::fillLayerList()
{
    const RadarCoverageConfig& c = model.config;
    QComboBox* list = ui->cboCoverageChartLayer;
    list->clear();
    // A layer thickness below 1 has no layers to list.
    if (c.layerLevel < 1)
        return;
    for (qint64 level = c.minLevel; level <= c.maxLevel; level += c.layerLevel)
        list->addItem(QStringLiteral("FL%1").arg(paddedLevel(int(level))), int(level));
    // Connected, the refill itself has moved displayLayer to the first item.
    const qint64 index = (qint64(displayLayer) - c.minLevel) / c.layerLevel;
    list->setCurrentIndex(index >= 0 && index < list->count() ? int(index) : -1);
}

void RadarCoverageWindow::fitRadialAxis(QValueAxis* radial)
{
    // A tick every 50 NM; a coverage beyond what the settings allow (set by
    // a program) gets no more ticks than the largest allowed one.
    const unsigned coverage = model.config.maxCoverage;
    radial->setTickCount(int(qMin(coverage, RadarCoverageConfig::kMaxCoverage) / 50 + 1));
    radial->setRange(0, coverage);
}

void RadarCoverageWindow::updateChart()
{
    const auto layer = model.layers.constFind(displayLayer);
    if (layer == model.layers.constEnd()) {
        showLog(tr("Selected layer FL%1 for coverage display doesn't exist").arg(paddedLevel(displayLayer)));
        return;
    }
    const auto series = chart->series();
    auto* scatter = series.isEmpty() ? nullptr : qobject_cast<QScatterSeries*>(series.first());
    if (!scatter) {
        showLog(tr("Max coverage scatter series not found."));
        return;
    }
    QVector<QPointF> points;
    points.reserve(layer->vectors.size());
    for (const CoverageVector& v : layer->vectors)
        points.append(QPointF(v.acp, v.valid ? v.maxRange : 0.0));
    scatter->replace(points);
}

void RadarCoverageWindow::showLayerWithData()
{
    const auto& layers = model.layers;
    if (layers.isEmpty() || layers.contains(displayLayer)) {
        updateChart();
        return;
    }
    auto best = layers.cbegin();
    for (auto layer = layers.cbegin(); layer != layers.cend(); ++layer) {
        if (layer->vectors.size() > best->vectors.size())
            best = layer;
    }
    QComboBox* list = ui->cboCoverageChartLayer;
    const int index = list->findData(best.key());
    if (index >= 0 && index != list->currentIndex()) {
        list->setCurrentIndex(index);  // draws it through selectDisplayLayer
        return;
    }
    displayLayer = best.key();
    updateChart();
}

void RadarCoverageWindow::selectDisplayLayer(int index)
{
    displayLayer = ui->cboCoverageChartLayer->itemData(index).toInt();
    updateChart();
}

void RadarCoverageWindow::selectDisplayLiveUpdate(int state)
{
    liveUpdate = state == Qt::Checked;
}

void RadarCoverageWindow::saveChartSvg()
{
    const QString name = CoverageDialogs::saveFileName(this, tr("Save File"), dialogStartFrom(chartStartPath()),
                                                       tr("SVG Files (*.svg)"));
    if (name.isEmpty())
        return;
    chartStartPath() = name;
    QBuffer svg;
    svg.open(QIODevice::WriteOnly);
    const QSize size = ui->ctvCoverageChart->size();
    QSvgGenerator generator;
    generator.setOutputDevice(&svg);
    generator.setSize(size);
    generator.setViewBox(QRect(QPoint(0, 0), size));
    QPainter painter(&generator);
    painter.setRenderHint(QPainter::Antialiasing);
    ui->ctvCoverageChart->scene()->render(&painter);
    painter.end();
    SavedFile::save(this, tr("Save File Failed"), name, svg.data());
}
