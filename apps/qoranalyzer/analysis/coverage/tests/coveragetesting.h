#ifndef QORANALYZER_COVERAGETESTING_H
#define QORANALYZER_COVERAGETESTING_H

// What the coverage window tests share: a private home (settings and the
// Documents folder), the window's log as lines, the settings dialog driven
// through its widgets, .rex recordings written by hand, and analysis files
// read back with the sqlite3 program.

#include "radarcoverageconfigwindow.h"
#include "radarcoveragewindow.h"

#include <QAction>
#include <QApplication>
#include <QDir>
#include <QFile>
#include <QPlainTextEdit>
#include <QProcess>
#include <QPushButton>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QTimer>
#include <QtTest>

#include <functional>

namespace coveragetesting {

// HOME and XDG_CONFIG_HOME in a temporary folder with a Documents folder;
// call before the application object exists.
inline QTemporaryDir& privateHome()
{
    static QTemporaryDir home;
    return home;
}

inline void usePrivateHome()
{
    const QByteArray path = QFile::encodeName(privateHome().path());
    qputenv("HOME", path);
    qputenv("XDG_CONFIG_HOME", path + "/.config");
    qputenv("TZ", "UTC");
    QDir(privateHome().path()).mkpath(QStringLiteral("Documents"));
}

inline QString documents()
{
    return privateHome().path() + QStringLiteral("/Documents");
}

// The log pane's lines without their "[hh:mm:ss] " stamp.
inline QStringList logLines(const RadarCoverageWindow& w)
{
    const QString text = w.findChild<QPlainTextEdit*>(QStringLiteral("txtLog"))->toPlainText();
    QStringList lines;
    for (const QString& line : text.split(QLatin1Char('\n'), Qt::SkipEmptyParts))
        lines << line.mid(11);
    return lines;
}

inline void clearLog(RadarCoverageWindow& w)
{
    w.findChild<QPlainTextEdit*>(QStringLiteral("txtLog"))->clear();
}

template <typename T>
T* child(const QObject& parent, const char* name)
{
    T* found = parent.findChild<T*>(QLatin1String(name));
    if (!found)
        qFatal("no child %s", name);
    return found;
}

inline void trigger(const RadarCoverageWindow& w, const char* action)
{
    child<QAction>(w, action)->trigger();
}

// Runs the Settings action: `edit` fills the open dialog, then OK (or
// Cancel) is pressed. An OK the dialog refuses is followed by Cancel, and
// the function returns false, so a test never hangs on the modal dialog.
inline bool configure(RadarCoverageWindow& w, const std::function<void(RadarCoverageConfigWindow&)>& edit = {},
                      bool ok = true)
{
    bool accepted = false;
    QTimer::singleShot(0, [&] {
        auto* dialog = qobject_cast<RadarCoverageConfigWindow*>(QApplication::activeModalWidget());
        if (!dialog)
            qFatal("the settings dialog is not open");
        if (edit)
            edit(*dialog);
        if (ok) {
            child<QPushButton>(*dialog, "btnOkay")->click();
            accepted = !dialog->isVisible();
        }
        if (dialog->isVisible())
            child<QPushButton>(*dialog, "btnCancel")->click();
    });
    trigger(w, "actConfig");
    return accepted;
}

// A .rex recording of the given datagrams (an empty one has no data).
inline void writeRex(const QString& path, const QList<QByteArray>& datagrams)
{
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate))
        qFatal("cannot write %s", qPrintable(path));
    QByteArray xml = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<recording><file>x.rex</file><version>3</version>"
                     "<datetime>2024-01-01 10:00:00.000</datetime><datagrams>\n";
    for (const QByteArray& d : datagrams)
        xml += "<datagram><interval>0</interval><timestamp>2024-01-01 10:00:00.246</timestamp><size>"
               + QByteArray::number(d.size()) + "</size><data>" + d.toHex() + "</data></datagram>\n";
    xml += "</datagrams></recording>\n";
    file.write(xml);
}

// What the sqlite3 program prints for `sql` on `file`, trimmed.
inline QString sqlite(const QString& file, const QString& sql)
{
    QProcess p;
    p.start(QStringLiteral("sqlite3"), {file, sql});
    p.waitForFinished();
    if (p.exitCode() != 0)
        qWarning("sqlite3: %s", p.readAllStandardError().constData());
    return QString::fromUtf8(p.readAllStandardOutput()).trimmed();
}

// A CAT048 block of one plot: I048/010 (SAC 1), I048/040, I048/090.
inline QByteArray plot048(quint8 sic, quint16 rho, quint16 theta, quint16 level)
{
    QByteArray b = QByteArray::fromHex("30000c9401");
    b.append(char(sic));
    for (quint16 v : {rho, theta, level})
        b.append(char(v >> 8)).append(char(v & 0xFF));
    return b;
}

}  // namespace coveragetesting

// A QtTest main with a private home and the offscreen platform.
#define COVERAGE_TEST_MAIN(TestClass)                                    \
    int main(int argc, char** argv)                                      \
    {                                                                    \
        coveragetesting::usePrivateHome();                               \
        if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))              \
            qputenv("QT_QPA_PLATFORM", "offscreen");                     \
        QApplication app(argc, argv);                                    \
        app.setOrganizationName(QStringLiteral("Keltane"));              \
        app.setApplicationName(QStringLiteral("QorAnalyzerCoverageTest")); \
        TestClass test;                                                  \
        return QTest::qExec(&test, argc, argv);                          \
    }

#endif
