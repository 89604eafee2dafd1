/*
 * Edits a Lua filter script and holds up to two Lua states: the one in use and the next one, still
 * waiting. A script is replaced by calling newState(), loadScript() and useLoadedScript() in that
 * order; stopping before the last step leaves the active filter as it was. Record tests go to the
 * active state, while the Test button builds a separate, short-lived one.
 */
#include "filterwindow.h"

#include "componentresources.h"
#include "qluasyntaxhighlighter.h"
#include "ui_filterwindow.h"

#include <QFile>

#include <cstring>

FilterWindow::FilterWindow(QWidget* parent)
    : QDialog(parent), ui(new Ui::FilterWindow), record(testRecord()), lua(std::make_unique<LuaFilter>())
{
    initComponentResources();
    ui->setupUi(this);
    setWindowFlags(windowFlags() & ~Qt::WindowContextHelpButtonHint);
    highlighter = new QLuaSyntaxHighlighter(ui->txtFilterScript->document());
    QFile note(QStringLiteral(":/resource/lua/filter_note.txt"));
    if (note.open(QIODevice::ReadOnly | QIODevice::Text))
        ui->txtFilterScript->setPlainText(QString::fromUtf8(note.readAll()));
    connect(ui->btnTest, &QPushButton::clicked, this, &FilterWindow::testScript);
}

FilterWindow::~FilterWindow()
{
    delete ui;
}

FilterRecord FilterWindow::testRecord()
{
    FilterRecord r;
    r.category = 34;
    r.sacsic = {true, 12, 252};
    r.msgtype = {true, 4};
    r.tracknum = {true, 798};
    // Mode 3/A codes are numbers: octal 3065 is 1589, as real records give it.
    r.squawk = {true, 03065, false, false};
    r.callsign.valid = true;
    // Copies at most one char less than the array holds, leaving its last char untouched.
    std::strncpy(r.callsign.text, "SAI1401", sizeof r.callsign.text - 1);
    r.icaoaddr = {true, 18932};
    r.flightlevel = {true, 31000.0};
    return r;
}

bool FilterWindow::newState()
{
    // Drops any script still waiting, for example one that failed to load.
    loaded = std::make_unique<LuaFilter>();
    return loaded->newState();
}

bool FilterWindow::loadScript()
{
    // False as well when no state waits: before newState(), or once useLoadedScript() has taken
    // it.
    return loaded && loaded->loadScript(ui->txtFilterScript->toPlainText());
}

void FilterWindow::useLoadedScript()
{
    // The move leaves `loaded` null, so errorString() reports on the active filter again. `lua`
    // itself is never null, which the unchecked calls on it rely on.
    if (loaded)
        lua = std::move(loaded);
}

void FilterWindow::closeState()
{
    lua->closeState();
}

QString FilterWindow::scriptText() const
{
    // Wraps the text as it stands in the editor now, which may differ from the script in use.
    return LuaFilter::scriptText(ui->txtFilterScript->toPlainText());
}

bool FilterWindow::match(const FilterRecord& record)
{
    return lua->match(record);
}

bool FilterWindow::scriptStopped() const
{
    return lua->stopped();
}

const QString& FilterWindow::errorString() const
{
    return loaded ? loaded->errorString() : lua->errorString();
}

void FilterWindow::testScript()
{
    LuaFilter test;
    if (!test.newState())
        return;
    if (!test.loadScript(ui->txtFilterScript->toPlainText())) {
        ui->edtTestResult->setText(test.errorString());
        return;
    }
    const bool pass = test.match(record);
    // Asked after match(), since it concerns that run; a stopped script shows its own message
    // instead of true or false.
    if (test.stopped())
        ui->edtTestResult->setText(LuaFilter::stoppedMessage());
    else
        ui->edtTestResult->setText(QStringLiteral("Script return ") +
                                   (pass ? QStringLiteral("true") : QStringLiteral("false")));
}
