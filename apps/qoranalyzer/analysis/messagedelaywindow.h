#ifndef QORANALYZER_MESSAGEDELAYWINDOW_H
#define QORANALYZER_MESSAGEDELAYWINDOW_H

#include <QMainWindow>

// Stand-in until the tool is built: opens and closes, nothing else.
class MessageDelayWindow : public QMainWindow
{
    Q_OBJECT
public:
    explicit MessageDelayWindow(QWidget* parent = nullptr);
};

#endif
