/*
 * Holds the path and the time window for one extraction at a time. The caller sets the recording's
 * begin and end before showing the dialog and reads the path and both times after it has closed.
 * selectFile() fills the path field, and its folder is where the next save dialog starts.
 */
#include "rdcuviewconfigwindow.h"

#include "rdcudialogs.h"
#include "ui_rdcuviewconfigwindow.h"

#include <fieldwidth.h>
#include <userfolders.h>

#include <QFileInfo>

namespace {

// Where the save dialog went last: remembered for the process, not stored;
// empty at first.
QString& lastDirectory()
{
    static QString dir;
    return dir;
}

} // namespace

RdcuViewConfigWindow::RdcuViewConfigWindow(QWidget* parent)
    : QDialog(parent)
    , ui(std::make_unique<Ui::RdcuViewConfigWindow>())
{
    ui->setupUi(this);
    FieldWidth::fitFields(this);
    setWindowFlag(Qt::WindowContextHelpButtonHint, false);
    connect(ui->btnFilePath, &QToolButton::clicked, this, &RdcuViewConfigWindow::selectFile);
}

RdcuViewConfigWindow::~RdcuViewConfigWindow() = default;

QString RdcuViewConfigWindow::filePath() const
{
    return ui->edtFilePath->text();
}

QDateTime RdcuViewConfigWindow::fromTime() const
{
    return ui->dteFrom->dateTime();
}

QDateTime RdcuViewConfigWindow::toTime() const
{
    return ui->dteTo->dateTime();
}

void RdcuViewConfigWindow::setBeginTime(const QDateTime& t)
{
    // The minimum comes first because setDateTime() clamps to the range. When a later recording
    // begins past the old maximum, Qt raises that maximum along with the minimum.
    ui->dteFrom->setMinimumDateTime(t);
    ui->dteFrom->setDateTime(t);
    ui->dteTo->setMinimumDateTime(t);
}

void RdcuViewConfigWindow::setEndTime(const QDateTime& t)
{
    ui->dteFrom->setMaximumDateTime(t);
    ui->dteTo->setMaximumDateTime(t);
    ui->dteTo->setDateTime(t);
}

void RdcuViewConfigWindow::selectFile()
{
    const QString path = RdcuDialogs::saveFileName(this, QStringLiteral("Select Extraction File"),
                                                   dialogStartFrom(lastDirectory()),
                                                   QStringLiteral("Extraction File (*.rex)"));
    // An empty path means the dialog was cancelled: field and remembered folder stay.
    if (path.isEmpty())
        return;
    ui->edtFilePath->setText(path);
    lastDirectory() = QFileInfo(path).absolutePath();
}
