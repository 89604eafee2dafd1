/*
 * Drives the controls that a subclass builds and hands over through initWindow(), which fills the
 * frame list and connects the buttons. Until that call the widget pointers are null, so the
 * getters and openFile() must not run before it. The getters read the widgets directly, with no
 * second copy of the values to keep in step. The file chooser is one function shared by all
 * instances.
 */
#include "analysisconfigdialog.h"

#include <recfile.h>
#include <userfolders.h>

#include <QCheckBox>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QFileDialog>
#include <QFileInfo>
#include <QLineEdit>
#include <QPushButton>
#include <QSettings>

namespace {

FileNameDialog& openFileDialog()
{
    // Built on first use; returning a reference lets setOpenFileDialog() replace it for later
    // calls.
    static FileNameDialog dialog = [](QWidget* parent, const QString& caption,
                                      const QString& start, const QString& filter) {
        return QFileDialog::getOpenFileName(parent, caption, start, filter);
    };
    return dialog;
}

// The order here is the order in the combo, and the first entry is the initial choice.
const FrameType kFrameTypes[] = {FrameNone, FrameHdlc, FrameUdp, FrameIcon, FrameUdpIcon};

} // namespace

AnalysisConfigDialog::AnalysisConfigDialog(const QString& settingsGroup, QWidget* parent)
    : QDialog(parent)
    , m_settingsGroup(settingsGroup)
{
}

void AnalysisConfigDialog::setOpenFileDialog(FileNameDialog dialog)
{
    openFileDialog() = std::move(dialog);
}

// Call once per dialog: a second call would connect the button again, and one click would open two
// choosers.
void AnalysisConfigDialog::initWindow(const CommonWidgets& widgets)
{
    m_widgets = widgets;
    setWindowFlags(windowFlags() & ~Qt::WindowContextHelpButtonHint);
    widgets.frame->clear();
    for (FrameType type : kFrameTypes)
        widgets.frame->addItem(frameTypeToString(type), int(type));
    widgets.frame->setCurrentIndex(0);
    connect(widgets.fileButton, &QPushButton::clicked, this, &AnalysisConfigDialog::openFile);
    connect(widgets.buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(widgets.buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
}

void AnalysisConfigDialog::openFile()
{
    QSettings settings;
    settings.beginGroup(m_settingsGroup);
    const QString start = dialogStartFrom(settings.value(QStringLiteral("inputDir")).toString());
    const QString filter = Qor::RecFile::formatNameFilter(
        QList<Qor::RecFile::Format>{Qor::RecFile::Rex, Qor::RecFile::Rei});
    const QString path = openFileDialog()(this, QStringLiteral("Select Recording File"), start, filter);
    // An empty path means the user cancelled, so the field and the stored setting stay unchanged.
    if (path.isEmpty())
        return;
    m_widgets.file->setText(path);
    settings.setValue(QStringLiteral("inputDir"), QFileInfo(path).absoluteFilePath());
}

QString AnalysisConfigDialog::inputFile() const
{
    return m_widgets.file->text();
}

int AnalysisConfigDialog::sac() const
{
    // No range is applied: "300" gives 300.
    return m_widgets.sac->text().toInt();
}

int AnalysisConfigDialog::sic() const
{
    return m_widgets.sic->text().toInt();
}

bool AnalysisConfigDialog::verifySacSic() const
{
    return m_widgets.verifySacSic->isChecked();
}

FrameType AnalysisConfigDialog::frameType() const
{
    // Uses the value stored with the item, not its index, so kFrameTypes can be reordered freely.
    return FrameType(m_widgets.frame->currentData().toInt());
}

QString AnalysisConfigDialog::frameName() const
{
    return m_widgets.frame->currentText();
}
