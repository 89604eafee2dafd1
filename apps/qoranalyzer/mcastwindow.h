#ifndef QORANALYZER_MCASTWINDOW_H
#define QORANALYZER_MCASTWINDOW_H

#include <QDialog>
#include <QHostAddress>

namespace Ui {
class McastWindow;
}

// The "Multicast" dialog: the group address and UDP port of the live input.
// Both fields show whatever is typed or pasted. OK takes them only when the
// address is an IPv4 multicast group (octets read in decimal) and the port
// a number 1-65535 (parsePort); otherwise a warning quotes the field and
// the dialog stays open. The texts stay between uses.
class McastWindow : public QDialog
{
    Q_OBJECT

public:
    explicit McastWindow(QWidget* parent = nullptr);
    ~McastWindow() override;

    QHostAddress groupAddress;  // null before the first accept
    quint16 port = 0;           // 0 before the first accept

public slots:
    void accept() override;

private:
    Ui::McastWindow* ui;
};

#endif
