/*
 * Fills the about dialog once, in its constructor: the labels take the application's names and
 * version, and the component table gets one row for each addComponentInfo call, in call order. The
 * application name, display name and version must therefore be set before the dialog is created,
 * as later changes do not reach it. Only the description can be replaced afterwards.
 */
#include "aboutwindow.h"
#include "ui_aboutwindow.h"

#include "builddate.h"

#include <libqorfile.h>
#include <libskylex.h>
#include <qorcodec.h>

#include <QCoreApplication>
#include <QDate>
#include <QGuiApplication>
#include <QTableWidgetItem>

AboutWindow::AboutWindow(QWidget* parent)
    : QDialog(parent)
    , ui(new Ui::AboutWindow)
{
    ui->setupUi(this);
    // Only the title bar's "?" button is dropped; the other window flags stay as they were.
    setWindowFlags(windowFlags() & ~Qt::WindowContextHelpButtonHint);

    // This library's own compile date stands for the UI kit and the program.
    const QDate kitBuild = parseBuildDate(QStringLiteral(__DATE__));
    ui->lblQorkitVersion->setText(tr("Version %1 Release Build %2")
                                      .arg(QStringLiteral(QORKIT_VERSION),
                                           kitBuild.toString(QStringLiteral("yyyy-MM-dd"))));
    ui->lblAppName->setText(QStringLiteral("%1 %2").arg(QGuiApplication::applicationDisplayName(),
                                                        QCoreApplication::applicationVersion()));

    const QString app = QStringLiteral("App");
    const QString lib = QStringLiteral("Lib");
    addComponentInfo(QCoreApplication::applicationName(), app,
                     QCoreApplication::applicationVersion(), kitBuild);
    addComponentInfo(QStringLiteral("libqorcodec"), lib,
                     QString::fromLatin1(qor_library_version()),
                     parseBuildDate(QString::fromLatin1(qor_library_build())));
    addComponentInfo(QStringLiteral("libqorfile"), lib, Qor::LibQORFile::version(),
                     parseBuildDate(Qor::LibQORFile::build()));
    addComponentInfo(QStringLiteral("libskylex"), lib, Skylex::LibSkylex::version(),
                     parseBuildDate(Skylex::LibSkylex::build()));
    // Versions and dates given as literals have to be edited here by hand when a component
    // changes, whereas qVersion() reports the Qt library loaded at run time.
    addComponentInfo(QStringLiteral("gzip"), app, QStringLiteral("1.2.4"), QDate(1997, 12, 2));
    addComponentInfo(QStringLiteral("xz"), app, QStringLiteral("5.2.3"), QDate(2016, 12, 30));
    addComponentInfo(QStringLiteral("Qt"), lib, QString::fromLatin1(qVersion()),
                     QDate(2016, 6, 10));
    addComponentInfo(QStringLiteral("QHexEdit"), lib, QStringLiteral("0.6.3"),
                     QDate(2014, 12, 12));
    addComponentInfo(QStringLiteral("Lua"), lib, QStringLiteral("5.3.2"), QDate(2015, 11, 30));

    // Row heights depend on the cells' contents, so this has to follow the last added row.
    ui->tblComponents->resizeRowsToContents();
}

AboutWindow::~AboutWindow()
{
    // Frees only the structure of pointers; the widgets themselves are children of the dialog and
    // go with it.
    delete ui;
}

void AboutWindow::setAppDescription(const QString& description)
{
    ui->lblAppDescription->setText(description);
}

void AboutWindow::addComponentInfo(const QString& name, const QString& type,
                                   const QString& version, const QDate& release)
{
    QTableWidget* table = ui->tblComponents;
    // The count before the insertion is the index of the new last row, 0 in an empty table. It
    // stays right only while the table does not sort itself, since setItem could then move the
    // row.
    const int row = table->rowCount();
    table->insertRow(row);

    const QString cells[] = {name, type, version,
                             release.toString(QStringLiteral("yyyy-MM-dd"))};
    for (int column = 0; column < 4; ++column) {
        auto* item = new QTableWidgetItem(cells[column]);
        if (column > 0)
            item->setTextAlignment(Qt::AlignCenter);
        // The table takes ownership of the item.
        table->setItem(row, column, item);
    }
}
