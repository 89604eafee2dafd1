#ifndef QORANALYZER_FILTERWINDOW_H
#define QORANALYZER_FILTERWINDOW_H

#include "luafilter.h"

#include <QDialog>

#include <memory>

namespace Ui {
class FilterWindow;
}
class QLuaSyntaxHighlighter;

// The Lua filter editor, and the owner of the Lua state that filter runs
// use. The user writes the body of `match(record)`; Apply accepts the
// dialog, and the main window then applies the filter. Test runs the script
// on a built-in record in a Lua state of its own, so an active filter keeps
// its state; so does a script that fails to load.
class FilterWindow : public QDialog
{
    Q_OBJECT

public:
    explicit FilterWindow(QWidget* parent = nullptr);
    ~FilterWindow() override;

    // A new Lua state for the next script; false when none can be made. The
    // filter's own state stays in use.
    bool newState();
    // Loads the editor's script into the state newState() made; false, with
    // Lua's message in errorString(), when it does not compile or fails. The
    // filter's own state stays in use until useLoadedScript().
    bool loadScript();
    // The loaded script becomes the filter's; its previous state is closed.
    void useLoadedScript();
    // Closes the filter's state: no record passes until a script is used.
    void closeState();
    // The editor text wrapped as "function match(record) ... end".
    QString scriptText() const;
    // The filter's test of one record: see LuaFilter::match.
    bool match(const FilterRecord& record);
    // Lua's message for the last script that failed to load while it waits,
    // else for the filter's last run-time error.
    const QString& errorString() const;
    // The filter's script was stopped by the instruction limit.
    bool scriptStopped() const;

    // The record the Test button hands to `match`.
    static FilterRecord testRecord();

private slots:
    void testScript();

private:
    Ui::FilterWindow* ui;
    QLuaSyntaxHighlighter* highlighter;
    FilterRecord record;
    std::unique_ptr<LuaFilter> lua;     // the filter's
    std::unique_ptr<LuaFilter> loaded;  // the next script's, until used
};

#endif
