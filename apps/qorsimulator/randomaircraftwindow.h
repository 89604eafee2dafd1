#pragma once

#include <QDialog>
#include <QGeoCoordinate>
#include <QString>

namespace Ui {
class RandomAircraftWindow;
}

// The "Random Flight" dialog: a batch of random flights described by their
// number, airline, SSR code range, level and speed ranges and the box their
// routes lie in. The values below are filled by checkParameters(); the main
// window reads them once the dialog was accepted.
class RandomAircraftWindow : public QDialog
{
    Q_OBJECT
public:
    explicit RandomAircraftWindow(QWidget *parent = nullptr);
    ~RandomAircraftWindow() override;

    qint32 number = 0;
    QString airlineCode; // 1 to 3 characters, upper case
    // Read as octal texts, never marked: a text that is no octal number
    // gives 0, and the begin may lie above the end.
    qint32 ssrBegin = 0;
    qint32 ssrEnd = 0;
    qint32 altitudeBegin = 0; // feet (flight level x 100)
    qint32 altitudeEnd = 0;   // feet, not below altitudeBegin
    qint32 speedBegin = 0;    // knots, above 0
    qint32 speedEnd = 0;      // knots, not below speedBegin
    QGeoCoordinate flyRangeTo;   // the "To" latitude and longitude, north-east
    QGeoCoordinate flyRangeFrom; // the "From" latitude and longitude, south-west

public slots:
    // Checks the fields in form order, storing each accepted value; the
    // first rejected field (or pair of corner fields) turns red and ends the
    // check with false. A fly range whose From corner is not south-west of
    // its To corner turns all four corner fields red and says so in a
    // message box.
    bool checkParameters();
    // Accepts the dialog when the check succeeds; otherwise it stays open.
    void createFlightPlans();

private:
    Ui::RandomAircraftWindow *ui;
};
