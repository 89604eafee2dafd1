#ifndef QORANALYZER_RADARCOVERAGECONFIGWINDOW_H
#define QORANALYZER_RADARCOVERAGECONFIGWINDOW_H

#include "radarcoverageconfig.h"

#include <QDialog>

namespace Ui {
class RadarCoverageConfigWindow;
}

// The settings of a radar coverage analysis. OK is accepted only for a
// readable feed directory and a level window whose bounds are ordered and
// multiples of the layer thickness; the error shows in the dialog.
class RadarCoverageConfigWindow : public QDialog
{
    Q_OBJECT

public:
    explicit RadarCoverageConfigWindow(QWidget* parent = nullptr);
    ~RadarCoverageConfigWindow() override;

    // The form from a configuration; spin boxes clamp, and a frame type the
    // list lacks (iCON, UDP+iCON) leaves "None".
    void setConfig(const RadarCoverageConfig& config);
    // The form's values into a configuration.
    void readConfig(RadarCoverageConfig& config) const;

private slots:
    void selectFeedDir();
    void applyConfig();

private:
    void initWindow();
    bool checkConfig();
    void showError(const QString& text);

    Ui::RadarCoverageConfigWindow* ui;
};

#endif
