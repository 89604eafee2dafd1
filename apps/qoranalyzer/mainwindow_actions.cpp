// Completing the form: action groups, the toolbar menus, the filter
// toolbar, the models of the views and the wiring of every action.
#include "mainwindow.h"

#include "qhexedit.h"
#include "ui_mainwindow.h"

#include <QActionGroup>
#include <QComboBox>
#include <QFontMetrics>
#include <QHeaderView>
#include <QItemSelectionModel>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QStyle>
#include <QUrl>

namespace {
// Rows whose texts size a table's columns.
constexpr int kSizedRows = 200;
// The width at which the packet table shows row numbers of six digits, a
// full time stamp, the size and its scroll bar without scrolling sideways.
int packetTableWidth(const UniformTableView& table)
{
    // Everything is measured with the table's own style and fonts, so the width follows the
    // desktop's settings instead of being a fixed number of pixels.
    const QStyle* style = table.style();
    const QFontMetrics cell(table.font());
    const QFontMetrics header(table.horizontalHeader()->font());
    const int headerMargins = 2 * style->pixelMetric(QStyle::PM_HeaderMargin, nullptr, &table) + 4;
    const int cellMargins = 2 * (style->pixelMetric(QStyle::PM_FocusFrameHMargin, nullptr, &table) + 1) + 4;
    // Row numbers stand in a header beside the two data columns, so they take the header's font
    // and margins, not a cell's.
    const int rowNumbers = header.horizontalAdvance(QStringLiteral("000000")) + headerMargins;
    const int timestamp = cell.horizontalAdvance(QStringLiteral("0000-00-00 00:00:00.000")) + cellMargins;
    // Either the heading or a five-digit value can be the wider text, depending on the two fonts,
    // so the larger one counts.
    const int size = qMax(header.horizontalAdvance(QStringLiteral("Size")) + headerMargins,
                          cell.horizontalAdvance(QStringLiteral("00000")) + cellMargins);
    return rowNumbers + timestamp + size + style->pixelMetric(QStyle::PM_ScrollBarExtent, nullptr, &table) +
           2 * table.frameWidth();
}

QActionGroup* exclusiveGroup(QObject* owner, const QList<QAction*>& actions)
{
    // The group is a child of `owner` and is deleted with it. Its triggered() signal passes the
    // picked action, so one slot can serve a whole selector.
    auto* group = new QActionGroup(owner);
    group->setExclusive(true);
    for (QAction* action : actions)
        group->addAction(action);
    return group;
}
}

void MainWindow::initActions()
{
    Ui::MainWindow& f = *ui;
    // A slot fits this table only if it is a MainWindow member that takes no argument and returns
    // nothing; the checked flag of triggered() is dropped. Other signals and slots are connected
    // one by one below.
    struct Wire { QAction* action; void (MainWindow::*slot)(); };
    const Wire wires[] = {
        {f.actOpenFile, &MainWindow::openFile},
        {f.actOpenMcast, &MainWindow::openMcast},
        {f.actStopProc, &MainWindow::closeInput},
        {f.actSaveDataXml, &MainWindow::saveDataXml},
        {f.actSaveDataCStruct, &MainWindow::saveDataCStruct},
        {f.actSaveTrackCsv, &MainWindow::saveTrackCSV},
        {f.actSaveTrackKml, &MainWindow::saveTrackKml},
        {f.actSaveDetailHtml, &MainWindow::saveDetailHtml},
        {f.actSaveDetailPdf, &MainWindow::saveDetailPdf},
        {f.actPrintDetailHtml, &MainWindow::printDetailHtml},
        {f.actApplyFilter, &MainWindow::applyFilter},
        {f.actClearFilter, &MainWindow::clearFilter},
        {f.actRadarCoverageAnalyze, &MainWindow::showRadarCoverageAnalyze},
        {f.actRadarNorthMarkerAnalyze, &MainWindow::showRadarNorthMarkerAnalyze},
        {f.actMessageDelayAnalyze, &MainWindow::showMessageDelayAnalyze},
        {f.actFileConverter, &MainWindow::showFileConverter},
        {f.actRdcuViewer, &MainWindow::showRdcuViewer},
        {f.actRdcuExtractor, &MainWindow::showRdcuExtractor},
        {f.actRunLyvern, &MainWindow::runLyvern},
        {f.actRunPlayback, &MainWindow::runPlayback},
        {f.actRunSimulator, &MainWindow::runSimulator},
        {f.actOption, &MainWindow::showConfigWindow},
        {f.actHelp, &MainWindow::showHelp},
        {f.actOpenSample, &MainWindow::openSampleFile},
        {f.actLogo, &MainWindow::showAbout},
        {f.actAbout, &MainWindow::showAbout},
        {f.actWebsite, &MainWindow::openWebsite},
        {f.actLuaFilterEditor, &MainWindow::showLuaFilter},
    };
    for (const Wire& wire : wires)
        connect(wire.action, &QAction::triggered, this, wire.slot);
    // Kept out of the table because close() returns a bool. Going through close() also means
    // closeEvent() runs and can refuse, for example while a tool is still running.
    connect(f.actExit, &QAction::triggered, this, &QWidget::close);
    // On no menu or toolbar; added to the window so that its shortcut works.
    addAction(f.actPrintDetailHtml);

    // The group's triggered() follows a user's pick or a trigger() call, not setChecked(), so code
    // that only checks an action does not run selectView().
    QActionGroup* views = exclusiveGroup(this, {f.actTreeView, f.actTrackView});
    connect(views, &QActionGroup::triggered, this, &MainWindow::selectView);

    // The same list fills the exclusive group and the menu, so an action added here appears in
    // both.
    const QList<QAction*> frames{f.actFrameNone, f.actFrameHdlc, f.actFrameUdp, f.actFrameIcon,
                                 f.actFrameUdpIcon};
    connect(exclusiveGroup(this, frames), &QActionGroup::triggered, this, &MainWindow::selectFrame);
    auto* frameMenu = new QMenu(this);
    frameMenu->addActions(frames);
    f.actFrame->setMenu(frameMenu);
    // Actions are inserted in front of the placeholder, which puts the frame button before the UAP
    // button. The placeholder may go only after both are in: without it, insertAction() would
    // append them at the toolbar's end.
    f.tbMain->insertAction(f.actPlaceHolderOption, f.actFrame);

    const QList<QAction*> uaps{f.actUapAuto, f.actUapStandard, f.actUapAdsb023, f.actUapAdsb026,
                               f.actUapAdsb21, f.actUapAdsbThales, f.actUapRadarPlot,
                               f.actUapRadarRaytheon};
    connect(exclusiveGroup(this, uaps), &QActionGroup::triggered, this, &MainWindow::selectUap);
    auto* uapMenu = new QMenu(this);
    uapMenu->addActions(uaps);
    f.actUap->setMenu(uapMenu);
    f.tbMain->insertAction(f.actPlaceHolderOption, f.actUap);
    f.tbMain->removeAction(f.actPlaceHolderOption);

    auto* filterLabel = new QLabel(tr("Filter"), this);
    filterLabel->setObjectName(QStringLiteral("lblFilter"));
    filterLabel->setMargin(3);
    filterEdit = new QComboBox(this);
    filterEdit->setObjectName(QStringLiteral("filterEdit"));
    filterEdit->setEditable(true);
    // The history holds applied expressions only; applyFilter keeps it.
    filterEdit->setInsertPolicy(QComboBox::NoInsert);
    // Equal limits fix the width, so a long expression in the history cannot stretch the toolbar.
    filterEdit->setMinimumWidth(250);
    filterEdit->setMaximumWidth(250);
    f.tbFilter->insertWidget(f.actPlactHolderFilter, filterLabel);
    f.tbFilter->insertWidget(f.actPlactHolderFilter, filterEdit);
    // lineEdit() is null until the box is editable, so this must follow setEditable(true). Return
    // triggers the action itself and thus takes the same path as the toolbar button.
    connect(filterEdit->lineEdit(), &QLineEdit::returnPressed, f.actApplyFilter, &QAction::trigger);
    // toggled() also reports a check state changed by code, which triggered() would miss, so
    // selectLuaFilter() hears of every change.
    connect(f.actLuaFilter, &QAction::toggled, this, &MainWindow::selectLuaFilter);
    f.actLuaFilterEditor->setVisible(false);
    f.tbFilter->removeAction(f.actPlactHolderFilter);
    filterStatus = new QLabel(this);
    filterStatus->setObjectName(QStringLiteral("filterStatus"));
    filterStatus->setMargin(3);
    // Appended rather than put at the placeholder, so the status text follows everything already
    // on the filter toolbar.
    f.tbFilter->addWidget(filterStatus);
    lostStatus = new QLabel(this);
    lostStatus->setObjectName(QStringLiteral("lostStatus"));
    lostStatus->hide();
    // A permanent widget is not covered by the status bar's temporary messages, so a loss count
    // stays readable beside them.
    f.statusbar->addPermanentWidget(lostStatus);

    // setModel() gives the view a new selection model, so the connection has to come after it. The
    // same holds later: swapping in filteredPacketModel leaves this connection on the old
    // selection model, and the new one must be connected again.
    f.tblTreeViewDataPacket->setModel(&packetModel);
    connect(f.tblTreeViewDataPacket->selectionModel(), &QItemSelectionModel::currentRowChanged, this,
            &MainWindow::selectDataPacket);
    f.treTreeViewDataBlock->setModel(&blockModel);
    connect(f.treTreeViewDataBlock->selectionModel(), &QItemSelectionModel::currentRowChanged, this,
            &MainWindow::selectDataItem);
    f.tblTrackViewDataRecord->setModel(&trackModel);
    // Columns are sized to the texts of a sample of rows: a hidden table
    // would otherwise look at every row of a large recording.
    for (UniformTableView* table : {f.tblTreeViewDataPacket, f.tblTrackViewDataRecord})
        table->horizontalHeader()->setResizeContentsPrecision(kSizedRows);
    refreshTimer.setSingleShot(true);
    connect(&refreshTimer, &QTimer::timeout, this, &MainWindow::refreshViews);

    f.hexTreeViewDataPacket->setReadOnly(true);
    f.webTreeViewDataItem->setHtml(QString(), QUrl());

    // Splitter sizes act as weights: when the real extent is not 697, the difference is shared out
    // in proportion to 150 and 547.
    f.spTreeViewDataItem->setSizes({150, 547});
    // The packet pane is as wide as both packet columns need; the item
    // frame gives up the difference.
    const int packetPane = qMax(220, packetTableWidth(*f.tblTreeViewDataPacket));
    // The three widths keep a total of 1272. At the minimum pane of 220 they are 220, 340 and 712;
    // a table that needs 260 gives 260, 340 and 672.
    f.spTreeView->setSizes({packetPane, 340, 712 - (packetPane - 220)});
    f.swView->setCurrentIndex(0);
}
