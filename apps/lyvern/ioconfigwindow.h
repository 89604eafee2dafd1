#ifndef LYVERN_IOCONFIGWINDOW_H
#define LYVERN_IOCONFIGWINDOW_H

#include "ioconfig.h"

#include <QDialog>

#include <functional>

namespace Ui {
class IOConfigWindow;
}

// The dialog in which the user chooses the recorder's input and outputs. It
// owns the program's one editable configuration: loaded from the default file
// when built, written back to it on OK, loaded from and saved to other .ioc
// files on request. The engine takes a copy at every start. A save that
// fails says why in a box; OK then keeps the dialog open and the record as
// it was, so Escape after it leaves the configuration unchanged. An address
// field that is neither an IPv4 address of four decimal octets nor an IPv6
// address reads as no address. A port field shows whatever is typed or
// pasted, and a port a loaded file gives that is no port shows as the file
// has it, so that OK's refusal quotes it.
class IOConfigWindow : public QDialog
{
    Q_OBJECT

public:
    // Which file chooser a slot asks.
    enum class Chooser { OpenConfig, SaveConfig, OpenRecording, RecordingDirectory };
    // Asks the user for a path (empty when cancelled): (parent, chooser,
    // caption, start directory, filter).
    using ChoosePath =
        std::function<QString(QWidget*, Chooser, const QString&, const QString&, const QString&)>;
    // The file choosers of every dialog; tests answer them without a modal
    // dialog. By default Qt's file dialogs.
    static ChoosePath choosePath;

    explicit IOConfigWindow(QWidget* parent = nullptr);
    ~IOConfigWindow() override;

    IOConfig config() const { return ioConfig; }

signals:
    // A line for the program's log, sent from the event loop.
    void logLine(const QString& text);

public slots:
    void acceptConfig();

private slots:
    void loadConfig();
    void saveConfig();
    void selectFileInputName();
    void selectFileOutputPath();

private:
    void fillCombos();
    void updateConfigFromUi();
    void updateUiFromConfig();
    // OK and Save... take the chosen input's and the enabled UDP output's
    // addresses and ports only as the record reads them: four decimal
    // octets or IPv6, a multicast group of four decimal octets for the
    // multicast input (without one it would take every datagram to its
    // port), a port 1 to 65535 (not one the kernel picks). The destination
    // is not the unspecified address (0.0.0.0, ::), to which datagrams stay
    // on this machine. An enabled recording needs a folder, and a name
    // pattern that gives a plain file name as a start formats it now.
    // Another input's fields are not looked at. A box names the field
    // otherwise.
    bool fieldsAccepted();
    // Loads the file into the record and logs each value it refused.
    bool loadFrom(const QString& path);
    // Saves the record to the file; when that fails, a box says why.
    bool saveTo(const QString& path);
    void queueLog(const QString& line);

    Ui::IOConfigWindow* ui;
    IOConfig ioConfig;
    QString defaultConfigPath;
};

#endif
