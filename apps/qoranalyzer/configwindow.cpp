/*
 * Shows the stored options in a dialog and hands back what the user made of them. The constructor
 * fills the lists from the two tables below and then selects the stored entries; each list entry
 * carries its value as item data, from which options() reads it back. accept() tests the entered
 * map keys and keeps the dialog open if one is refused. Nothing is saved here, so the edited
 * values have to be taken from options().
 */
#include "configwindow.h"

#include "componentprompts.h"
#include "resources.h"
#include "ui_configwindow.h"

namespace {
// Map entries in the order the list shows them.
constexpr int kMapOrder[] = {QOR_MAP_SERVICE_NONE, QOR_MAP_SERVICE_GOOGLE, QOR_MAP_SERVICE_OSM,
                             QOR_MAP_SERVICE_BAIDU, QOR_MAP_SERVICE_TENCENT};
struct Style { const char* name; const char* file; };
constexpr Style kStyles[] = {
    {"Classic", "style_qt.css"},
    {"Light Gray", "style_lightgray.css"},
    {"Light Blue", "style_lightblue.css"},
};
// An index into kStyles, so it must be adapted when entries are added before it or reordered.
constexpr int kFallbackStyle = 1;  // "Light Gray"
}

ConfigWindow::ConfigWindow(QWidget* parent)
    : QDialog(parent), ui(new Ui::ConfigWindow)
{
    initAnalyzerResources();
    ui->setupUi(this);
    initWidgets();
}

ConfigWindow::~ConfigWindow()
{
    delete ui;
}

void ConfigWindow::initWidgets()
{
    const ConfigOptions stored = loadOptions();
    ui->tabOptions->setCurrentIndex(0);

    for (int service : kMapOrder) {
        ui->cboMapServiceProvider->addItem(mapServiceName(service), service);
        if (service == stored.mapService)
            ui->cboMapServiceProvider->setCurrentIndex(ui->cboMapServiceProvider->count() - 1);
    }
    // A stored number outside the list shows the Google entry, whose builder
    // is the one that applies to it.
    if (ui->cboMapServiceProvider->findData(stored.mapService) < 0)
        ui->cboMapServiceProvider->setCurrentIndex(ui->cboMapServiceProvider->findData(QOR_MAP_SERVICE_GOOGLE));

    for (const Style& style : kStyles)
        ui->cboHtmlStyleSheet->addItem(QString::fromLatin1(style.name), QString::fromLatin1(style.file));
    // Set first, so that it stays selected if the stored name matches no entry exactly, upper and
    // lower case included.
    ui->cboHtmlStyleSheet->setCurrentIndex(kFallbackStyle);
    const int styleIndex = ui->cboHtmlStyleSheet->findText(stored.styleName, Qt::MatchExactly | Qt::MatchCaseSensitive);
    if (styleIndex >= 0)
        ui->cboHtmlStyleSheet->setCurrentIndex(styleIndex);

    ui->edtBaiduKey->setText(stored.baiduKey);
    ui->edtTencentKey->setText(stored.tencentKey);
    ui->chkNoUpdateTrackView->setChecked(stored.noUpdateTrackView);
}

ConfigOptions ConfigWindow::options() const
{
    ConfigOptions options;
    options.mapService = ui->cboMapServiceProvider->currentData().toInt();
    options.styleName = ui->cboHtmlStyleSheet->currentText();
    options.styleFile = ui->cboHtmlStyleSheet->currentData().toString();
    options.noUpdateTrackView = ui->chkNoUpdateTrackView->isChecked();
    // Spaces around a pasted key are dropped here, so accept() tests the same text that a caller
    // receives.
    options.baiduKey = ui->edtBaiduKey->text().trimmed();
    options.tencentKey = ui->edtTencentKey->text().trimmed();
    return options;
}

void ConfigWindow::accept()
{
    const QStringList refused = refusedMapKeys(options());
    if (!refused.isEmpty()) {
        Prompts::warning(this, tr("Options"),
                         tr("The key of %1 cannot be used: a key holds only letters, digits, '-', '_' and '.', "
                            "and fewer than 128 of them.")
                             .arg(refused.join(tr(" and "))));
        // Returning without QDialog::accept() leaves the dialog open with the entries as typed.
        return;
    }
    QDialog::accept();
}
