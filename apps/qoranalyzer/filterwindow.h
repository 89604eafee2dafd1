#ifndef QORANALYZER_FILTERWINDOW_H
#define QORANALYZER_FILTERWINDOW_H

#include "luafilter.h"

#include <QDialog>

namespace Ui {
class FilterWindow;
}
class QLuaSyntaxHighlighter;

// The Lua filter editor, and the owner of the Lua state that filter runs
// use. The user writes the body of `match(record)`; Apply accepts the
// dialog, and the main window then applies the filter. Test runs the script
// on a built-in record in a Lua state of its own, so an active filter keeps
// its state.
class FilterWindow : public QDialog
{
    Q_OBJECT

public:
    explicit FilterWindow(QWidget* parent = nullptr);
    ~FilterWindow() override;

    // The filter's Lua state: see LuaFilter.
    bool newState();
    void closeState();
    // The editor text wrapped as "function match(record) ... end".
    QString scriptText() const;
    bool loadScript();
    bool match(const FilterRecord& record);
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
    LuaFilter lua;
};

#endif
