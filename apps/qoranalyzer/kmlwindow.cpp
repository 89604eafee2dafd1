/*
 * Collects the KML export's options and keeps them in public members. The constructor sets default
 * paths, looks for an installed Google Earth and fills the form; accept() copies the selectors and
 * the check box into the members, so a rejected dialog leaves those as they were. The two path
 * slots work differently: a picked file goes into its member at once and stays there even if the
 * dialog is then rejected.
 */
#include "kmlwindow.h"

#include "componentprompts.h"
#include "kmltrackmanager.h"
#include "ui_kmlwindow.h"
#include <userfolders.h>

#include <QDir>
#include <QFileInfo>

namespace {

const char* const kGoogleEarthCandidates[] = {
    "C:\\Program Files\\Google\\Google Earth\\client\\googleearth.exe",
    "C:\\Program Files (x86)\\Google\\Google Earth\\client\\googleearth.exe",
    "D:\\Program Files\\Google\\Google Earth\\client\\googleearth.exe",
    "D:\\Program Files (x86)\\Google\\Google Earth\\client\\googleearth.exe",
};

}  // namespace

KmlWindow::KmlWindow(QWidget* parent) : QDialog(parent), ui(new Ui::KmlWindow)
{
    ui->setupUi(this);
    setWindowFlags(windowFlags() & ~Qt::WindowContextHelpButtonHint);
    // The item data, not the position in the list, is what accept() stores in trackIdType and
    // whyNoFlight() looks up, so entries may be reordered but their numbers must stay.
    ui->cboTrackIdType->addItem(tr("Track Number"), 0);
    ui->cboTrackIdType->addItem(tr("ICAO 24-bit Address"), 1);

    kmlFilePath = QDir(defaultUserFolder()).absoluteFilePath(QStringLiteral("flights.kml"));
    // The first path that exists wins, so the array's order is the order of preference. With none
    // found, googleEarthPath stays empty and the check box starts off.
    for (const char* candidate : kGoogleEarthCandidates) {
        if (QFileInfo::exists(QString::fromLatin1(candidate))) {
            googleEarthPath = QString::fromLatin1(candidate);
            break;
        }
    }
    loadGoogleEarth = !googleEarthPath.isEmpty() && QFileInfo(googleEarthPath).isExecutable();
    ui->edtKmlFilePath->setText(kmlFilePath);
    ui->edtGoogleEarthPath->setText(googleEarthPath);
    ui->chkLoadGoogleEarth->setChecked(loadGoogleEarth);

    connect(ui->btnKmlFilePath, &QPushButton::clicked, this, &KmlWindow::selectKmlFilePath);
    connect(ui->btnGoogleEarthPath, &QPushButton::clicked, this, &KmlWindow::selectGoogleEarthPath);
    connect(ui->buttonBox, &QDialogButtonBox::accepted, this, &KmlWindow::accept);
    connect(ui->buttonBox, &QDialogButtonBox::rejected, this, &KmlWindow::reject);
}

KmlWindow::~KmlWindow()
{
    delete ui;
}

void KmlWindow::accept()
{
    // The members are set before QDialog::accept() runs, because that call announces the result
    // and whoever reacts to it must find the new choices.
    trackIdType = ui->cboTrackIdType->currentData().toInt();
    staticKml = ui->rdoKmlStatic->isChecked();
    invalidLevelAsPrevious = ui->rdoInvalidLevelAsPrev->isChecked();
    loadGoogleEarth = ui->chkLoadGoogleEarth->isChecked();
    QDialog::accept();
}

void KmlWindow::selectKmlFilePath()
{
    const QFileInfo proposed(kmlFilePath);
    const QString path = Prompts::saveFileName(this, tr("KML File"),
                                               dialogStartFile(proposed.absolutePath(), proposed.fileName()),
                                               tr("Keyhole Markup Language File (*.kml)"));
    // An empty path means nothing was picked; the earlier path stays in both the member and the
    // form.
    if (path.isEmpty())
        return;
    kmlFilePath = QFileInfo(path).absoluteFilePath();
    ui->edtKmlFilePath->setText(kmlFilePath);
}

void KmlWindow::selectGoogleEarthPath()
{
    const QString path = Prompts::openFileName(this, tr("Select Google Earth Installation"),
                                               dialogStartFrom(googleEarthPath),
                                               tr("Executive File (*.exe)"));
    if (path.isEmpty())
        return;
    googleEarthPath = QFileInfo(path).absoluteFilePath();
    ui->edtGoogleEarthPath->setText(googleEarthPath);
}

QString KmlWindow::whyNoFlight(bool anyFlight) const
{
    if (anyFlight)
        return tr("No flight has %1 or more positions, so there is no flight to export.")
            .arg(KmlTrackManager::kMinimumPoints);
    const QComboBox* choice = ui->cboTrackIdType;
    QStringList others;
    // Compares with the accepted trackIdType, not the entry now set in the box, which may differ
    // after a cancelled dialog. With trackIdType 0, the advice names "ICAO 24-bit Address".
    for (int i = 0; i < choice->count(); ++i) {
        if (choice->itemData(i).toInt() != trackIdType)
            others << choice->itemText(i);
    }
    return tr("No target report with a position carries the chosen identifier (%1), so there is no flight to "
              "export.\nIdentify flights by %2 instead.")
        .arg(choice->itemText(choice->findData(trackIdType)), others.join(tr(" or ")));
}
