#ifndef LYVERN_TESTS_GUITEST_H
#define LYVERN_TESTS_GUITEST_H

// Helpers for the window tests: the program's identity, the default
// configuration file, and a catcher for the message boxes a slot opens.

#include "ioconfig.h"
#include "lyverntest.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QGuiApplication>
#include <QMessageBox>
#include <QTimer>

namespace lyverntest {

inline void setIdentity()
{
    QCoreApplication::setOrganizationName(QStringLiteral("Keltane"));
    QCoreApplication::setApplicationName(QStringLiteral("Lyvern"));
    QGuiApplication::setApplicationDisplayName(QStringLiteral("Lyvern"));
    QCoreApplication::setApplicationVersion(QStringLiteral("2.7.0"));
}

// No default.ioc, but the folder it goes in: a start as for a new user.
// False when the folder cannot be made.
inline bool removeDefaultConfig()
{
    QFile::remove(defaultConfigFilePath());
    return QDir().mkpath(QFileInfo(defaultConfigFilePath()).path());
}

inline void writeDefault(const QString& text)
{
    writeFile(defaultConfigFilePath(), text.toUtf8());
}

// Answers the next message box that opens (within about 5 s) and keeps its
// title and text.
class BoxCatcher
{
public:
    explicit BoxCatcher(int answer = QMessageBox::Ok)
        : answer(answer)
    {
        poll(100);
    }
    QString title;
    QString text;

private:
    int answer;
    void poll(int triesLeft)
    {
        QTimer::singleShot(50, [this, triesLeft] {
            if (auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget())) {
                title = box->windowTitle();
                text = box->text();
                box->done(answer);
            } else if (triesLeft > 0) {
                poll(triesLeft - 1);
            }
        });
    }
};

} // namespace lyverntest

#endif
