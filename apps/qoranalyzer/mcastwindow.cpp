/*
 * Checks both fields when the dialog is confirmed and stores group and port together, so after a
 * refused entry the caller still finds the former pair.
 */
#include "mcastwindow.h"

#include "componentprompts.h"
#include "mcastaddress.h"
#include "ui_mcastwindow.h"

#include <elidetext.h>
#include <fieldwidth.h>

McastWindow::McastWindow(QWidget* parent)
    : QDialog(parent), ui(new Ui::McastWindow)
{
    ui->setupUi(this);
    FieldWidth::fitFields(this, {{ui->edtAddr, FieldWidth::longestAddress()},
                                 {ui->edtPort, FieldWidth::longestPort()}});
    setWindowFlags(windowFlags() & ~Qt::WindowContextHelpButtonHint);
}

McastWindow::~McastWindow()
{
    // Frees only the generated struct; the widgets are children of the dialog and go with it.
    delete ui;
}

void McastWindow::accept()
{
    const QHostAddress group = parseMulticastGroup(ui->edtAddr->text());
    const quint16 newPort = parsePort(ui->edtPort->text());
    QString problem;
    // Reports one problem at a time: a bad port is named only once the address is valid.
    if (group.isNull())
        problem = notMulticastGroup(ui->edtAddr->text()) + QLatin1Char('.');
    else if (newPort == 0)
        problem = notPortNumber(elideMiddle(ui->edtPort->text())) + QLatin1Char('.');
    if (!problem.isEmpty()) {
        Prompts::warning(this, tr("Warning"), problem);
        return;
    }
    groupAddress = group;
    port = newPort;
    QDialog::accept();
}
