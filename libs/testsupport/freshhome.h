// A fresh account for the length of a test, and what a file dialog may be
// handed as its start on one.
//
//     FreshHome home;                       // HOME without Documents
//     QCOMPARE(unsoundStart(startSeen), QString());
#pragma once

#include <QByteArray>
#include <QDir>
#include <QFileInfo>
#include <QString>
#include <QTemporaryDir>

// HOME, XDG_CONFIG_HOME and XDG_DATA_HOME point into a new, empty temporary
// folder (no Documents, no program folders) until the object goes; then
// they are put back. QSettings keeps the configuration folder it found
// first, so settings are not moved by this.
class FreshHome
{
public:
    FreshHome()
    {
        for (Saved& variable : saved) {
            variable.value = qgetenv(variable.name);
            variable.wasSet = qEnvironmentVariableIsSet(variable.name);
        }
        qputenv("HOME", dir.path().toLocal8Bit());
        qputenv("XDG_CONFIG_HOME", QDir(dir.path()).filePath(QStringLiteral(".config")).toLocal8Bit());
        qputenv("XDG_DATA_HOME", QDir(dir.path()).filePath(QStringLiteral(".local/share")).toLocal8Bit());
    }
    ~FreshHome()
    {
        for (const Saved& variable : saved) {
            if (variable.wasSet)
                qputenv(variable.name, variable.value);
            else
                qunsetenv(variable.name);
        }
    }
    FreshHome(const FreshHome&) = delete;
    FreshHome& operator=(const FreshHome&) = delete;

    QString path() const { return dir.path(); }

private:
    struct Saved {
        const char* name;
        QByteArray value;
        bool wasSet;
    };
    Saved saved[3] = {{"HOME", {}, false}, {"XDG_CONFIG_HOME", {}, false}, {"XDG_DATA_HOME", {}, false}};
    QTemporaryDir dir;
};

// Why `start` is no sound start for a file dialog, empty when it is: it has
// to be an existing folder, or a file name in an existing folder that is an
// existing file or a proposed name with a suffix ("list.csv"). A name
// without a suffix that does not exist is a missing folder ("Documents")
// that the dialog would offer as the file name.
inline QString unsoundStart(const QString& start)
{
    const QFileInfo info(start);
    if (start.isEmpty() || info.isRelative())
        return QStringLiteral("\"%1\" is no absolute path").arg(start);
    if (info.exists())
        return QString();
    if (!QFileInfo(info.absolutePath()).isDir())
        return QStringLiteral("\"%1\": its folder does not exist").arg(start);
    if (info.suffix().isEmpty())
        return QStringLiteral("\"%1\" offers a missing folder as the file name").arg(start);
    return QString();
}
