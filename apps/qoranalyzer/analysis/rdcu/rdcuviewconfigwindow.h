#ifndef QORANALYZER_RDCUVIEWCONFIGWINDOW_H
#define QORANALYZER_RDCUVIEWCONFIGWINDOW_H

#include <QDateTime>
#include <QDialog>
#include <QString>

#include <memory>

namespace Ui {
class RdcuViewConfigWindow;
}

// The RDCU viewer's "Extract To" dialog: the .rex file to write and the
// time window (UTC, whole seconds, both bounds inclusive) of the messages to
// extract. The viewer keeps one, so the chosen path stays between
// extractions.
class RdcuViewConfigWindow : public QDialog
{
    Q_OBJECT

public:
    explicit RdcuViewConfigWindow(QWidget* parent);
    ~RdcuViewConfigWindow() override;

    QString filePath() const;
    QDateTime fromTime() const;
    QDateTime toTime() const;
    // The recording's span: From starts at the begin and To at the end;
    // neither can leave the span.
    void setBeginTime(const QDateTime& t);
    void setEndTime(const QDateTime& t);

public slots:
    // Asks for the file; a chosen path replaces the shown one.
    void selectFile();

private:
    std::unique_ptr<Ui::RdcuViewConfigWindow> ui;
};

#endif
