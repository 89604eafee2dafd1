/*
 * Works a tool window from outside, through actions and widgets looked up by object name.
 * configure() queues its work on the dialog first and then triggers the action, because the
 * trigger does not return while the modal dialog is open. run() reads the log as soon as its
 * trigger returns, so it counts on the run being over by then.
 */
#include "toolwindowdriver.h"

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDialog>
#include <QDialogButtonBox>
#include <QPushButton>
#include <QDir>
#include <QLineEdit>
#include <QMainWindow>
#include <QTextEdit>
#include <QTimer>
#include <QtTest>

namespace fixtures {

void configure(QMainWindow* window, const std::function<void(QDialog*)>& edit, bool accept)
{
    bool seen = false;
    bool closedByButton = false;
    // The modal dialog runs its own event loop inside trigger() below, and this queued call fires
    // there, when the dialog is the active modal widget.
    QTimer::singleShot(0, [&] {
        auto* dialog = qobject_cast<QDialog*>(QApplication::activeModalWidget());
        if (!dialog)
            return;
        seen = true;
        if (edit)
            edit(dialog);
        // The user's way out: the button box's OK or Cancel.
        auto* buttons = dialog->findChild<QDialogButtonBox*>(QStringLiteral("buttonBox"));
        if (buttons)
            buttons->button(accept ? QDialogButtonBox::Ok : QDialogButtonBox::Cancel)->click();
        closedByButton = !dialog->isVisible()
                         && dialog->result() == (accept ? QDialog::Accepted : QDialog::Rejected);
        // A dialog left open would keep trigger() from returning, so it is closed directly here,
        // after closedByButton has been taken.
        if (dialog->isVisible())  // the failure is recorded; the test goes on
            accept ? dialog->accept() : dialog->reject();
    });
    window->findChild<QAction*>(QStringLiteral("actConfig"))->trigger();
    // A failed check returns from configure() only, so the calling test goes on with the failure
    // recorded.
    QVERIFY2(seen, "the settings dialog did not open");
    QVERIFY2(closedByButton, accept ? "OK did not accept the settings dialog" : "Cancel did not close the settings dialog");
}

void setText(QDialog* dialog, const char* name, const QString& text)
{
    dialog->findChild<QLineEdit*>(QLatin1String(name))->setText(text);
}

void setChecked(QDialog* dialog, const char* name, bool checked)
{
    dialog->findChild<QCheckBox*>(QLatin1String(name))->setChecked(checked);
}

void setCombo(QDialog* dialog, const char* name, const QString& text)
{
    auto* combo = dialog->findChild<QComboBox*>(QLatin1String(name));
    // findText() gives -1 for a text not in the list, which leaves the combo with no selection.
    combo->setCurrentIndex(combo->findText(text));
}

QString logText(QMainWindow* window)
{
    return window->findChild<QTextEdit*>(QStringLiteral("txtLog"))->toPlainText();
}

QString run(QMainWindow* window)
{
    window->findChild<QAction*>(QStringLiteral("actStart"))->trigger();
    return logText(window);
}

void prepareEnvironment()
{
    // The process id keeps test programs that run at the same time out of each other's settings.
    static const QString home = QDir::tempPath() + QStringLiteral("/qoranalyzer-toolwindows-%1")
                                                       .arg(QCoreApplication::applicationPid());
    QDir(home).removeRecursively();
    QDir().mkpath(home + QStringLiteral("/.config"));
    qputenv("HOME", home.toLocal8Bit());
    qputenv("XDG_CONFIG_HOME", (home + QStringLiteral("/.config")).toLocal8Bit());
    qputenv("TZ", "UTC");
    // A platform already chosen in the environment is kept, so the tests can also be run on a real
    // display.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
}

void nameApplication()
{
    QCoreApplication::setOrganizationName(QStringLiteral("Keltane"));
    QCoreApplication::setApplicationName(QStringLiteral("QorAnalyzer"));
}

} // namespace fixtures
