// Where file dialogs start on a fresh account (no ~/Documents) and on one
// that has its folders: never at a folder that does not exist, which the
// dialog would offer as the file name.
#include "userfolders.h"

#include <freshhome.h>

#include <QDir>
#include <QFile>
#include <QtTest>

class TestUserFolders : public QObject
{
    Q_OBJECT

private slots:
    void defaultFolderIsDocumentsOrHome()
    {
        FreshHome home;
        QCOMPARE(defaultUserFolder(), home.path());
        QVERIFY(QDir(home.path()).mkpath(QStringLiteral("Documents")));
        QCOMPARE(defaultUserFolder(), home.path() + QStringLiteral("/Documents"));
    }

    // A plain file where the folder would go (what a save offered as
    // "Documents" left behind) is no folder to start in.
    void fileNamedDocumentsIsNoFolder()
    {
        FreshHome home;
        QFile file(home.path() + QStringLiteral("/Documents"));
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.close();
        QCOMPARE(defaultUserFolder(), home.path());
    }

    // Paths relative to the fresh home; "~" is the home folder itself. The
    // folders "data" and "data/old" and the file "data/old/a.rex" exist.
    void startPaths_data()
    {
        QTest::addColumn<QString>("kind");
        QTest::addColumn<QString>("folder");
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("expected");
        QTest::newRow("folder that exists") << "folder" << "data" << "" << "data";
        QTest::newRow("program folder not made yet") << "folder" << ".local/share/Keltane/Lyvern" << "" << "~";
        QTest::newRow("no folder") << "folder" << "" << "" << "~";
        QTest::newRow("name in a folder that exists") << "file" << "data" << "run.log" << "data/run.log";
        QTest::newRow("name in Documents that is missing") << "file" << "Documents" << "run.log" << "run.log";
        QTest::newRow("remembered file") << "from" << "data/old/a.rex" << "" << "data/old/a.rex";
        QTest::newRow("remembered folder") << "from" << "data/old" << "" << "data/old";
        QTest::newRow("remembered file not written yet") << "from" << "data/new.rex" << "" << "data/new.rex";
        QTest::newRow("remembered file whose folder has gone") << "from" << "gone/new.rex" << "" << "~";
        QTest::newRow("remembered folder gone") << "from" << "data/gone" << "" << "data";
        QTest::newRow("remembered folders gone") << "from" << "gone/deeper" << "" << "~";
        QTest::newRow("remembered Documents missing") << "from" << "Documents" << "" << "~";
        QTest::newRow("nothing remembered") << "from" << "" << "" << "~";
    }

    void startPaths()
    {
        QFETCH(QString, kind);
        QFETCH(QString, folder);
        QFETCH(QString, name);
        QFETCH(QString, expected);
        FreshHome home;
        const QDir root(home.path());
        QVERIFY(root.mkpath(QStringLiteral("data/old")));
        QFile file(root.filePath(QStringLiteral("data/old/a.rex")));
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.close();
        const auto inHome = [&](const QString& path) {
            return path == QLatin1String("~") ? home.path() : root.filePath(path);
        };
        const QString given = folder.isEmpty() ? QString() : inHome(folder);

        QString start;
        if (kind == QLatin1String("folder"))
            start = dialogStartFolder(given);
        else if (kind == QLatin1String("file"))
            start = dialogStartFile(given, name);
        else
            start = dialogStartFrom(given);
        QCOMPARE(start, inHome(expected));
        QCOMPARE(unsoundStart(start), QString());
    }
};

QTEST_MAIN(TestUserFolders)
#include "tst_userfolders.moc"
