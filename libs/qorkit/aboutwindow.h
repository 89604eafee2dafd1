#ifndef QORKIT_ABOUTWINDOW_H
#define QORKIT_ABOUTWINDOW_H

#include "qorkit_global.h"

#include <QDialog>

class QDate;
class QString;

namespace Ui {
class AboutWindow;
}

// The about box every program of the suite shows: the UI kit's version and
// build date, the program's display name, version and description, the
// maker's links, and the components the program runs with. Closing it only
// hides it, so a program keeps one and shows it again.
class QORKIT_EXPORT AboutWindow : public QDialog
{
    Q_OBJECT

public:
    explicit AboutWindow(QWidget* parent = nullptr);
    ~AboutWindow() override;

    // The program's one-line description under its name.
    void setAppDescription(const QString& description);

private:
    void addComponentInfo(const QString& name, const QString& type, const QString& version,
                          const QDate& release);

    Ui::AboutWindow* ui;
};

#endif // QORKIT_ABOUTWINDOW_H
