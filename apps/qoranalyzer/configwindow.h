#ifndef QORANALYZER_CONFIGWINDOW_H
#define QORANALYZER_CONFIGWINDOW_H

#include "configoptions.h"

#include <QDialog>

namespace Ui {
class ConfigWindow;
}

// The "Options" dialog: the detail view's map service (and the keys of the
// services that need one), its CSS theme, and whether the track view stays
// unfilled while a recording loads. Filled from the settings once; the
// widgets keep what was left in them between uses.
class ConfigWindow : public QDialog
{
    Q_OBJECT

public:
    explicit ConfigWindow(QWidget* parent = nullptr);
    ~ConfigWindow() override;

    // The dialog's current choices.
    ConfigOptions options() const;

    static ConfigOptions loadOptions() { return loadConfigOptions(); }
    static void saveOptions(const ConfigOptions& options) { saveConfigOptions(options); }

public slots:
    // OK: a map key that cannot be used is said, and the dialog stays open.
    void accept() override;

private:
    void initWidgets();

    Ui::ConfigWindow* ui;
};

#endif
