#ifndef QORANALYZER_COMPONENTSPROBE_H
#define QORANALYZER_COMPONENTSPROBE_H

// The filter and export tests' view of a MainWindow's state, and the
// prompts (file names, dialogs run with exec, warnings, the printer)
// replaced for the life of one probe, so the slots run without a modal loop.

#include "componentprompts.h"
#include "filterwindow.h"
#include "mainwindow.h"

#include <QComboBox>
#include <QDialog>
#include <QLabel>
#include <QStringList>

#include <functional>

class ComponentsProbe
{
public:
    explicit ComponentsProbe(MainWindow* window)
        : w(window), saved{Prompts::saveFileName, Prompts::openFileName, Prompts::exec, Prompts::warning}
    {
        Prompts::saveFileName = [this](QWidget*, const QString& caption, const QString& start, const QString& filter) {
            asked << QStringList{caption, start, filter};
            return answer;
        };
        Prompts::openFileName = Prompts::saveFileName;
        Prompts::warning = [this](QWidget*, const QString& title, const QString& text) {
            warnings << title + QStringLiteral(": ") + text;
        };
        Prompts::exec = [this](QDialog* dialog) {
            if (onDialog)
                onDialog(dialog);
            dialog->setResult(dialogResult);
            return dialogResult;
        };
    }
    ~ComponentsProbe()
    {
        Prompts::saveFileName = saved.saveFileName;
        Prompts::openFileName = saved.openFileName;
        Prompts::exec = saved.exec;
        Prompts::warning = saved.warning;
    }

    // What the file prompts answer, and what they were asked: caption,
    // start path, filter.
    QString answer;
    QList<QStringList> asked;
    QStringList warnings;
    // What a dialog run with exec does before it "closes" with dialogResult.
    std::function<void(QDialog*)> onDialog;
    int dialogResult = QDialog::Accepted;

    bool filterActive() const { return w->filterActive; }
    const PacketList& filteredPackets() const { return w->filteredPackets; }
    const RecordList& filteredRecords() const { return w->filteredRecords; }
    QAbstractItemModel& filteredPacketModel() const { return w->filteredPacketModel; }
    QAbstractItemModel& filteredTrackModel() const { return w->filteredTrackModel; }
    QComboBox* filterEdit() const { return w->filterEdit; }
    QLabel* filterStatus() const { return w->filterStatus; }
    FilterWindow* filterWindow() const { return w->filterWindow; }
    const QString& detailHtml() const { return w->detailHtml; }
    void setCssFile(const QString& file) { w->cssFile = file; }

private:
    MainWindow* w;
    struct {
        Prompts::FileName saveFileName;
        Prompts::FileName openFileName;
        std::function<int(QDialog*)> exec;
        std::function<void(QWidget*, const QString&, const QString&)> warning;
    } saved;
};

#endif
