#ifndef QORANALYZER_TOOLWINDOWDRIVER_H
#define QORANALYZER_TOOLWINDOWDRIVER_H

// Drives a tool window as a user would: its settings dialog, its Start
// action and its log, found by object name.

#include "toolwindowfixtures.h"

#include <QString>

#include <functional>

class QDialog;
class QMainWindow;

namespace fixtures {

// Opens the window's settings dialog through its Analyze Settings action,
// lets `edit` fill it in (it finds widgets by object name) and presses its
// OK button; with `accept` false its Cancel button instead. Fails when the
// button does not close the dialog with that result.
void configure(QMainWindow* window, const std::function<void(QDialog*)>& edit, bool accept = true);
void setText(QDialog* dialog, const char* name, const QString& text);
void setChecked(QDialog* dialog, const char* name, bool checked);
void setCombo(QDialog* dialog, const char* name, const QString& text);

// Starts a run through the Start action and returns the log's plain text.
QString run(QMainWindow* window);
QString logText(QMainWindow* window);

// Points HOME, XDG_CONFIG_HOME and TZ (UTC) at fixed test values, picks the
// offscreen platform, and names the application as the analyzer does.
// Call before the QApplication exists; then nameApplication() after.
void prepareEnvironment();
void nameApplication();

} // namespace fixtures

// A QtTest main with the environment above.
#define TOOLWINDOW_TEST_MAIN(TestClass)                                        \
    int main(int argc, char** argv)                                            \
    {                                                                          \
        fixtures::prepareEnvironment();                                        \
        QApplication app(argc, argv);                                          \
        fixtures::nameApplication();                                           \
        TestClass test;                                                        \
        return QTest::qExec(&test, argc, argv);                                \
    }

#endif
