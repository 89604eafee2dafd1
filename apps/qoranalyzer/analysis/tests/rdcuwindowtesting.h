#ifndef QORANALYZER_RDCUWINDOWTESTING_H
#define QORANALYZER_RDCUWINDOWTESTING_H

// What the RDCU viewer and extractor tests share: widgets found by object
// name, the message boxes the windows would show, and the files a folder
// holds.

#include "rdcudialogs.h"

#include <QDir>
#include <QLabel>
#include <QList>
#include <QMessageBox>
#include <QRegularExpression>
#include <QString>
#include <QStringList>

namespace RdcuWindowTest {

struct Message {
    QMessageBox::Icon icon;
    QString title;
    QString text;
};

// Keeps every message box the windows ask for in `messages` instead.
inline void recordMessages(QList<Message>& messages)
{
    RdcuDialogs::message = [&messages](QWidget*, QMessageBox::Icon icon, const QString& title, const QString& text) {
        messages << Message{icon, title, text};
    };
}

template <typename T>
T* child(QObject* parent, const char* name)
{
    T* widget = parent->findChild<T*>(QLatin1String(name));
    if (!widget)
        qFatal("no child %s", name);
    return widget;
}

inline QString text(QObject* window, const char* label)
{
    return child<QLabel>(window, label)->text();
}

// What a folder holds, in name order, but Qt's own run-time folder
// (runtime-<user>, made in TMPDIR when XDG_RUNTIME_DIR is unset).
inline QStringList entries(const QString& dir)
{
    QStringList names = QDir(dir).entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden, QDir::Name);
    return names.filter(QRegularExpression("^(?!runtime-)"));
}

} // namespace RdcuWindowTest

#endif
