// The Settings action of RadarCoverageWindow: the dialog, and what an
// accepted configuration changes on screen. Collected data stays.
#include "radarcoveragewindow.h"

#include "radarcoverageconfigwindow.h"
#include "ui_radarcoveragewindow.h"

#include <QtCharts/QPolarChart>
#include <QtCharts/QValueAxis>

#include <memory>

void RadarCoverageWindow::configAnalyze()
{
    std::unique_ptr<RadarCoverageConfigWindow> dialog(new RadarCoverageConfigWindow(this));
    dialog->setConfig(model.config);
    // The dialog edits only its own fields, so leaving it by any way but OK keeps model.config as
    // it was.
    if (dialog->exec() != QDialog::Accepted)
        return;
    RadarCoverageConfig& c = model.config;
    // c refers into the model, and readConfig() overwrites it; this copy keeps the former values
    // for the comparisons below.
    const RadarCoverageConfig old = c;
    dialog->readConfig(c);
    configured = true;
    model.configChanged = true;
    showLog(tr("Configuration changed."));
    updateConfigInfo();

    if (c.maxCoverage != old.maxCoverage) {
        const auto radial = chart->axes(QtCharts::QPolarChart::PolarOrientationRadial);
        if (auto* axis = radial.isEmpty() ? nullptr : qobject_cast<QtCharts::QValueAxis*>(radial.first()))
            fitRadialAxis(axis);
    }
    // These three values decide the layers: FL 0 to 420 by 10 makes 43 of them, by 20 only 22.
    if (c.minLevel != old.minLevel || c.maxLevel != old.maxLevel || c.layerLevel != old.layerLevel)
        fillLayerList();
}
