#ifndef QORANALYZER_RDCUWINDOWTESTING_H
#define QORANALYZER_RDCUWINDOWTESTING_H

// What the RDCU viewer and extractor tests share: widgets found by object
// name, the message boxes the windows would show, the files a folder holds,
// and a row run again as an ordinary user.

#include "rdcudialogs.h"
#include "rdcutestfiles.h"

#include <QDir>
#include <QLabel>
#include <QList>
#include <QMessageBox>
#include <QRegularExpression>
#include <QString>
#include <QStringList>
#include <QTest>

#include <unistd.h>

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

// The whole body of a test function: runs `testRow` ("function:row") again
// as "nobody" (RdcuTest::runUnprivileged), since root writes even into
// read-only folders. Skipped as any other user, where that row runs itself.
inline void verifyAsNobody(const char* testRow)
{
    if (geteuid() != 0)
        QSKIP(qPrintable(QStringLiteral("%1 runs as this user").arg(QLatin1String(testRow))));
    const int result = RdcuTest::runUnprivileged({QLatin1String(testRow)});
    if (result < 0)
        QSKIP("the test program cannot run as nobody");
    QCOMPARE(result, 0);
}

} // namespace RdcuWindowTest

#endif
