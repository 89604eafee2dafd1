#ifndef QORANALYZER_FILECONVERSIONWINDOW_H
#define QORANALYZER_FILECONVERSIONWINDOW_H

#include "componentprompts.h"

#include <QDialog>
#include <QString>

class QLineEdit;

namespace Ui {
class FileConversionWindow;
}

// The "File Converter": one recording into another format, with the chosen
// link-layer frame taken off every packet. Modeless; a conversion runs to
// the end on the GUI thread, logging its progress in the window. A quit
// signal stops it, its output dropped, without a box.
class FileConversionWindow : public QDialog
{
    Q_OBJECT

public:
    explicit FileConversionWindow(QWidget* parent = nullptr);
    ~FileConversionWindow() override;

    // Appends "[hh:mm:ss] text" (local time) to the log.
    void appendLog(const QString& text);

public slots:
    void openInputFile();
    void openOutputFile();
    void convert();
    // Escape and the title bar's close do what Close does: nothing while a
    // conversion runs, so the run never goes on behind a hidden window.
    void reject() override;

private:
    void initWindow();
    void initFileTypes();
    // Asks for a file by `prompt`, starting where the last choice was, and
    // shows the answer in `target`.
    void choosePath(const Prompts::FileName& prompt, QLineEdit* target);

    Ui::FileConversionWindow* ui;
    QString lastPath;  // the path chosen last, where the next file dialog opens; empty at first
};

#endif
