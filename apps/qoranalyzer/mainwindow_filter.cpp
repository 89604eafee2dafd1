// The keyword and Lua filters and their runs.
#include "mainwindow.h"

#include "blockdecoder.h"
#include "componentprompts.h"
#include "filterwindow.h"
#include "blockwalk.h"

#include <QComboBox>
#include <QCoreApplication>
#include <QDebug>
#include <QLabel>
#include <QLineEdit>

namespace {

QString progressText(size_t done, size_t total)
{
    // An empty list counts as done.
    const double percent = total ? double(done) * 100.0 / double(total) : 0.0;
    return QStringLiteral("%1/%2 Packets Processed [%3%]").arg(done).arg(total).arg(percent, 0, 'f', 2);
}

}  // namespace

void MainWindow::showLuaFilter()
{
    if (!filterWindow)
        filterWindow = new FilterWindow(this);
    if (Prompts::exec(filterWindow) == QDialog::Accepted)
        applyFilter();
}

void MainWindow::applyFilter()
{
    const bool lua = luaFilterSelected;
    const QString expression = filterEdit->currentText();
    if (lua) {
        if (!filterWindow) {
            showLuaFilter();
            return;
        }
        if (filterWindow->result() != QDialog::Accepted)
            return;
        const QString title = tr("Lua Sctript Filter");
        if (!filterWindow->newState()) {
            Prompts::warning(this, title, tr("Failed to load Lua script."));
            return;
        }
        if (!filterWindow->loadScript()) {
            Prompts::warning(this, title, tr("Error in script.\n") + filterWindow->errorString());
            return;
        }
    } else {
        if (!keywordFilter.parse(expression))
            return;
        qDebug() << "Filter Key = " << keywordFilter.key() << " Value = " << keywordFilter.value();
    }
    // The new filter replaces an active one, as Clear then Apply would; one
    // that did not load or parse has left it as it was.
    clearFilter();
    if (lua)
        filterWindow->useLoadedScript();

    // The kind is fixed now: toggling the option later does not change
    // the active filter.
    luaFilterApplied = lua;
    filterActive = true;
    filterRunning = true;
    releaser.release(filteredRecords);
    releaser.release(filteredPackets);
    resetPacketTables(false, true);
    resetTrackTables(false, true);
    if (!lua) {
        filterEdit->lineEdit()->setStyleSheet(QStringLiteral("QLineEdit { background: yellow }"));
        // Each expression once, the newest first.
        const int known = filterEdit->findText(expression, Qt::MatchFixedString);
        if (known >= 0)
            filterEdit->removeItem(known);
        filterEdit->insertItem(0, expression);
        filterEdit->setCurrentIndex(0);
    }

    const size_t total = packets.size();
    qDebug() << "Total Packets: " << total;
    const size_t step = (total + 200) / 200;
    const quint64 serial = inputSerial;
    size_t done = 0;
    for (size_t n = 1; n <= total; ++n) {
        // A new input (which filters its own packets as they come) ends the
        // run; so does a Clear, and with it any run applied after it.
        if (packets.size() < n || serial != inputSerial || !filterRunning)
            break;
        // A copy: the list may grow while the event loop runs.
        const DataPacket packet = packets[n - 1];
        addFilteredDataPacket(packet, 2);
        done = n;
        // A script stopped by its instruction limit would cost as much on
        // every further record.
        if (luaFilterApplied && filterWindow->scriptStopped())
            break;
        if (n % step == 0) {
            filterStatus->setText(progressText(n, total));
            QCoreApplication::processEvents();
        }
    }
    // Cleared meanwhile: the tables and the status are the clearing's, or
    // those of a run applied after it.
    if (!filterRunning)
        return;
    if (luaFilterApplied && filterWindow->scriptStopped())
        filterStatus->setText(progressText(done, total) + QStringLiteral(": ") + LuaFilter::stoppedMessage());
    else
        filterStatus->setText(progressText(done, total));
    usePacketModels();
    filterRunning = false;
}

void MainWindow::clearFilter()
{
    if (!filterActive)
        return;
    filterActive = false;
    filterRunning = false;  // a run under way stops
    usePacketModels();
    if (!luaFilterApplied)
        filterEdit->lineEdit()->setStyleSheet(QString());
    else if (filterWindow)
        filterWindow->closeState();
    filterStatus->clear();
}

void MainWindow::addFilteredDataPacket(const DataPacket& packet, int mode)
{
    if (!filterDecoder)
        filterDecoder = std::make_unique<BlockDecoder>();

    // The packet's index is that of its place in the filtered list, where it
    // goes when one of its records passes.
    const size_t first = filteredRecords.size();
    const auto pass = [this](const qor_datarecord_t& record) {
        return luaFilterApplied ? matchLuaFilter(record) : keywordFilter.matches(record);
    };
    collectRecords(*filterDecoder, packet, quint32(filteredPackets.size()), frameType, autoUap, uap, pass,
                   &filteredRecords);
    if (filteredRecords.size() == first)
        return;
    filteredPackets.push_back(packet);
    rowsAdded(mode);
}

bool MainWindow::matchLuaFilter(const qor_datarecord_t& record)
{
    if (!record.valid || !filterWindow)
        return false;
    return filterWindow->match(FilterRecord::fromRecord(record));
}
