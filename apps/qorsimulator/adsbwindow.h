#pragma once

#include <QDialog>
#include <QGeoCoordinate>
#include <QHostAddress>
#include <QString>

namespace Ui {
class ADSBWindow;
}

// The "ADS-B Ground Station" dialog: one simulated sensor's identity,
// location, coverage, refresh period, CAT021 edition and two UDP channels.
// The values below are read from the form when the dialog is accepted and
// keep their values otherwise. Only a checked channel's port is checked: OK
// refuses one that is no port 1-65535, saying so, and the dialog stays open.
class ADSBWindow : public QDialog
{
    Q_OBJECT
public:
    explicit ADSBWindow(QWidget *parent = nullptr);
    ~ADSBWindow() override;

    QString name;
    quint32 sac = 0;
    quint32 sic = 0;
    QGeoCoordinate location; // invalid when the text was bad
    quint32 rangeMin = 0;    // NM
    quint32 rangeMax = 0;    // NM
    quint32 period = 0;      // seconds
    quint32 format = 0;      // OutputFormat
    bool channel1Enabled = false;
    bool channel2Enabled = false;
    // A channel's address and port are read only while it is checked, so an
    // unchecked channel keeps what an earlier acceptance read.
    QHostAddress channel1Address;
    QHostAddress channel2Address;
    quint16 channel1Port = 0;
    quint16 channel2Port = 0;

public slots:
    void accept() override;
    void readParameters();

private:
    Ui::ADSBWindow *ui;
};
