#ifndef QORANALYZER_ANALYSISCONFIGDIALOG_H
#define QORANALYZER_ANALYSISCONFIGDIALOG_H

#include "filenamedialog.h"

#include <frametype.h>

#include <QDialog>

class QCheckBox;
class QComboBox;
class QDialogButtonBox;
class QLineEdit;
class QPushButton;

// The common part of the north-marker and delay settings dialogs: SAC/SIC,
// Verify SAC/SIC, the frame combo and the recording file. The dialog checks
// nothing; numbers that do not parse read as 0. Its widgets keep what was
// typed between openings, also after Cancel: the window copies the values
// only when the dialog is accepted.
class AnalysisConfigDialog : public QDialog
{
    Q_OBJECT

public:
    QString inputFile() const;
    int sac() const;
    int sic() const;
    bool verifySacSic() const;
    // Item data and text of the current frame item.
    FrameType frameType() const;
    QString frameName() const;

    // Replaces QFileDialog::getOpenFileName for every dialog (tests).
    static void setOpenFileDialog(FileNameDialog dialog);

protected:
    struct CommonWidgets
    {
        QLineEdit* sac;
        QLineEdit* sic;
        QCheckBox* verifySacSic;
        QComboBox* frame;
        QLineEdit* file;
        QPushButton* fileButton;
        QDialogButtonBox* buttons;  // OK and Cancel
    };

    // `settingsGroup` holds the key "inputDir": the last chosen file.
    AnalysisConfigDialog(const QString& settingsGroup, QWidget* parent);
    // Called once the subclass has built its form.
    void initWindow(const CommonWidgets& widgets);

private slots:
    void openFile();

private:
    QString m_settingsGroup;
    CommonWidgets m_widgets = {};
};

#endif
