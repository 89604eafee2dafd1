// The detail page of the selected tree node and its exports.
#include "mainwindow.h"

#include "componentprompts.h"
#include "componentresources.h"
#include "dataexport.h"
#include "detailpage.h"
#include "qhexedit.h"
#include "ui_mainwindow.h"

#include <elidetext.h>
#include <quitsignals.h>

#include <QDebug>
#include <QFile>
#include <QPageLayout>
#include <QPageSize>
#include <QPointer>
#include <QPrinter>
#include <QUrl>
#include <QWebEnginePage>
#include <QWebEngineSettings>
#include <QWebEngineView>

#include <memory>

namespace {

// The record at (block row, record row) of the selected packet, or null;
// a block's records run on through its passes.
const qor_datarecord_t* recordAt(const std::vector<std::vector<std::unique_ptr<qor_datablock_t>>>& blocks,
                                 int blockRow, int recordRow)
{
    if (blockRow < 0 || size_t(blockRow) >= blocks.size() || recordRow < 0)
        return nullptr;
    size_t row = size_t(recordRow);
    for (const std::unique_ptr<qor_datablock_t>& pass : blocks[size_t(blockRow)]) {
        if (row < pass->record_count)
            return &pass->records[row];
        row -= pass->record_count;
    }
    return nullptr;
}

// Why the HTML and PDF exports have no page to save.
QString noDetailPage()
{
    return MainWindow::tr("No data record or data item is selected, so there is no detail page to save.\nSelect one "
                          "in the packet's tree first.");
}

}  // namespace

void MainWindow::selectDataItem(QModelIndex current)
{
    const QStandardItem* node = blockModel.itemFromIndex(current);
    if (!node)
        return;
    const QStandardItem* parent = node->parent();
    // Offsets count from the start of the payload the hex view shows (a
    // broken block skipped at its start lies before the first block shown).
    const auto mark = [this](const uint8_t* data, size_t size) {
        const int begin = int(reinterpret_cast<const char*>(data) - currentFrame->payload.constData());
        ui->hexTreeViewDataPacket->setSelection(begin, begin + int(size));
        return begin;
    };
    const auto show = [this](const QString& page) {
        initComponentResources();
        detailHtml = page;
        // The page uses no script; none runs, whatever the data hold.
        ui->webTreeViewDataItem->page()->settings()->setAttribute(QWebEngineSettings::JavascriptEnabled, false);
        ui->webTreeViewDataItem->setHtml(detailHtml, QUrl());
    };

    if (parent && parent->parent()) {
        const int blockRow = parent->parent()->row();
        const int recordRow = parent->row();
        const int itemRow = node->row();
        qDebug() << "Tree View: Select Data Block: " << blockRow << " Data Record: " << recordRow
                 << " Data item: " << itemRow;
        const qor_datarecord_t* record = recordAt(currentBlocks, blockRow, recordRow);
        if (!record || itemRow < 0 || size_t(itemRow) >= record->item_count)
            return;
        const qor_dataitem_t& item = record->items[size_t(itemRow)];
        mark(item.data, item.size);
        show(DetailPage::itemPage(item, cssFile));
    } else if (parent) {
        const qor_datarecord_t* record = recordAt(currentBlocks, parent->row(), node->row());
        if (!record)
            return;
        const int offset = mark(record->data, record->length);
        qDebug() << "Data record offset: " << offset << " size: " << record->length;
        show(DetailPage::recordPage(*record, cssFile));
    } else if (node->row() >= 0 && size_t(node->row()) < currentBlocks.size()) {
        const qor_datablock_t& block = *currentBlocks[size_t(node->row())].front();
        const int offset = mark(block.data, block.length);
        qDebug() << "Data block offset: " << offset << " size: " << block.length;
    }
}

void MainWindow::clearDetailPage()
{
    detailHtml.clear();
    ui->webTreeViewDataItem->setHtml(QString(), QUrl());
}

void MainWindow::saveDetailHtml()
{
    const QString title = tr("Save As HTML");
    if (!somethingToExport(title, detailHtml.isEmpty() ? noDetailPage() : QString()))
        return;
    const QString path = Prompts::saveFileName(this, title, QStringLiteral("detail.html"), tr("Web Pages (*.html *.htm)"));
    if (path.isEmpty())
        return;
    // The theme is read before the target is touched: a missing theme
    // must not cost an existing file.
    initComponentResources();
    QFile theme(DetailPage::themeResource(cssFile));
    if (!theme.open(QIODevice::ReadOnly | QIODevice::Text)) {
        Prompts::warning(this, title, tr("The style sheet %1 cannot be read; nothing was saved.").arg(cssFile));
        return;
    }
    const QString html = DetailPage::exportHtml(detailHtml, cssFile, QString::fromUtf8(theme.readAll()));
    QString error;
    if (!DataExport::writeTextFile(path, html, &error))
        Prompts::warning(this, title, tr("Failed to save %1:\n%2").arg(elideMiddle(path), error));
}

void MainWindow::saveDetailPdf()
{
    const QString title = tr("Save As PDF");
    // The engine prints the view as it stands: an empty one would give a
    // blank page.
    if (!somethingToExport(title, detailHtml.isEmpty() ? noDetailPage() : QString()))
        return;
    const QString path = Prompts::saveFileName(this, title, QStringLiteral("detail.pdf"), tr("Adobe PDF Files (*.pdf)"));
    if (path.isEmpty())
        return;
    const QPageLayout layout(QPageSize(QPageSize::A4), QPageLayout::Portrait, QMarginsF(0, 0, 0, 0),
                             QPageLayout::Point, QMarginsF(0, 0, 0, 0));
    // The engine renders later; the file is written as the other exports
    // are, replacing an existing one only when complete.
    const QPointer<MainWindow> window(this);
    ui->webTreeViewDataItem->page()->printToPdf(
        [window, path, title](const QByteArray& pdf) {
            // The program is quitting: no file, and no box.
            if (!window || QuitSignals::caught())
                return;
            QString error = tr("The page could not be rendered.");
            if (pdf.isEmpty() || !DataExport::writeBinaryFile(path, pdf, &error))
                Prompts::warning(window, title, tr("Failed to save %1:\n%2").arg(elideMiddle(path), error));
        },
        layout);
}

void MainWindow::printDetailHtml()
{
    auto printer = std::make_shared<QPrinter>(QPrinter::ScreenResolution);
    if (!Prompts::choosePrinter(this, printer.get()))
        return;
    // The page is printed asynchronously; the printer lives until it is done.
    ui->webTreeViewDataItem->page()->print(printer.get(), [this, printer](bool success) {
        if (!success)
            Prompts::warning(this, tr("Print"), tr("Printing the detail description failed."));
    });
}
