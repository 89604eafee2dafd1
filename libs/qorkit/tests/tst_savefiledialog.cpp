// The suite's save dialog: which suffix a filter gives, and Qt's own dialog
// (offscreen) completing what the user types in its name field.
#include "savefiledialog.h"

#include <QAbstractButton>
#include <QApplication>
#include <QDir>
#include <QFile>
#include <QFileDialog>
#include <QLineEdit>
#include <QMessageBox>
#include <QTemporaryDir>
#include <QTimer>
#include <QtTest>

#include <functional>

namespace {

// Runs `answer` on the next modal widget of type T that opens.
template <class T>
void onNextModal(std::function<void(T*)> answer)
{
    auto* poll = new QTimer;
    poll->setInterval(10);
    QObject::connect(poll, &QTimer::timeout, [poll, answer] {
        if (T* modal = qobject_cast<T*>(QApplication::activeModalWidget())) {
            poll->stop();
            poll->deleteLater();
            answer(modal);
        }
    });
    poll->start();
}

// Types `name` into the dialog's name field and presses Save.
void typeAndSave(QFileDialog* dialog, const QString& name)
{
    auto* field = dialog->findChild<QLineEdit*>(QStringLiteral("fileNameEdit"));
    QVERIFY(field);
    field->setText(name);
    // Save, as the button presses it (QFileDialog keeps accept protected).
    static_cast<QDialog*>(dialog)->accept();
}

} // namespace

class TestSaveFileDialog : public QObject
{
    Q_OBJECT

private slots:
    void suffixOfTheFilter_data()
    {
        QTest::addColumn<QString>("filter");
        QTest::addColumn<QString>("suffix");
        QTest::newRow("one pattern") << "I/O Configuration (*.ioc)" << "ioc";
        QTest::newRow("bare pattern") << "*.log" << "log";
        QTest::newRow("blanks around") << " Log File ( *.log ) " << "log";
        QTest::newRow("parenthesis in the name") << "Lyvern (old) Recording (*.rex)" << "rex";
        QTest::newRow("double suffix") << "Compressed Recording (*.rex.xz)" << "rex.xz";
        QTest::newRow("two patterns") << "Web Pages (*.html *.htm)" << "";
        QTest::newRow("two filters") << "Recording (*.rex);;Raw ASTERIX (*.ast)" << "";
        QTest::newRow("two filters on lines") << "Recording (*.rex)\nRaw ASTERIX (*.ast)" << "";
        QTest::newRow("any file") << "All File (*)" << "";
        QTest::newRow("any suffix") << "All Files (*.*)" << "";
        QTest::newRow("wildcard in the suffix") << "AirNet Log (*.rad*)" << "";
        QTest::newRow("one character wildcard") << "Recording (*.re?)" << "";
        QTest::newRow("a whole name") << "Index (index.rei)" << "";
        QTest::newRow("no filter") << "" << "";
    }

    void suffixOfTheFilter()
    {
        QFETCH(QString, filter);
        QFETCH(QString, suffix);
        QCOMPARE(filterSuffix(filter), suffix);
    }

    // Names typed in a folder whose own name has a point: only the name
    // typed decides.
    void typedNameIsCompletedOnce_data()
    {
        QTest::addColumn<QString>("filter");
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QString>("saved");
        QTest::newRow("no suffix") << "I/O Configuration (*.ioc)" << "mycfg" << "mycfg.ioc";
        QTest::newRow("its suffix") << "I/O Configuration (*.ioc)" << "mycfg.ioc" << "mycfg.ioc";
        QTest::newRow("another suffix") << "I/O Configuration (*.ioc)" << "mycfg.bak" << "mycfg.bak";
        QTest::newRow("a point inside") << "Log File (*.log)" << "run.2" << "run.2";
        QTest::newRow("two patterns") << "Web Pages (*.html *.htm)" << "detail" << "detail";
        QTest::newRow("any file") << "All File (*)" << "converted" << "converted";
    }

    void typedNameIsCompletedOnce()
    {
        QFETCH(QString, filter);
        QFETCH(QString, typed);
        QFETCH(QString, saved);
        QTemporaryDir dir;
        QVERIFY(QDir(dir.path()).mkdir(QStringLiteral("cfg.d")));
        const QString folder = dir.filePath(QStringLiteral("cfg.d"));
        QString suffixShown;
        onNextModal<QFileDialog>([&](QFileDialog* dialog) {
            suffixShown = dialog->defaultSuffix();
            typeAndSave(dialog, typed);
        });
        QCOMPARE(askSaveFileName(nullptr, QStringLiteral("Save"), folder, filter), folder + QLatin1Char('/') + saved);
        QCOMPARE(suffixShown, filterSuffix(filter));
    }

    // The name the dialog completes is the one it asks about: No keeps the
    // file and the dialog open, Yes answers with it.
    void completedNameOfAFileIsAskedAbout()
    {
        QTemporaryDir dir;
        const QString existing = dir.filePath(QStringLiteral("mycfg.ioc"));
        QFile file(existing);
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.close();
        for (const auto answer : {QMessageBox::No, QMessageBox::Yes}) {
            QString asked;
            bool stillOpen = false;
            onNextModal<QFileDialog>([&](QFileDialog* dialog) {
                onNextModal<QMessageBox>([&](QMessageBox* box) {
                    asked = box->text();
                    box->button(answer)->click();  // the static box reads the button
                });
                typeAndSave(dialog, QStringLiteral("mycfg"));
                stillOpen = dialog->isVisible();
                if (stillOpen)
                    dialog->reject();
            });
            const QString chosen =
                askSaveFileName(nullptr, QStringLiteral("Save"), dir.path(), QStringLiteral("I/O Configuration (*.ioc)"));
            QCOMPARE(asked, QStringLiteral("mycfg.ioc already exists.\nDo you want to replace it?"));
            QCOMPARE(stillOpen, answer == QMessageBox::No);
            QCOMPARE(chosen, answer == QMessageBox::No ? QString() : existing);
        }
    }

    // A proposed name in the start path is offered, as QFileDialog's static
    // function offers it.
    void proposedNameIsOffered()
    {
        QTemporaryDir dir;
        QString offered, folder;
        onNextModal<QFileDialog>([&](QFileDialog* dialog) {
            offered = dialog->findChild<QLineEdit*>(QStringLiteral("fileNameEdit"))->text();
            folder = dialog->directory().path();
            dialog->reject();
        });
        QCOMPARE(askSaveFileName(nullptr, QStringLiteral("KML File"), dir.filePath(QStringLiteral("track.kml")),
                                 QStringLiteral("Keyhole Markup Language File (*.kml)")),
                 QString());
        QCOMPARE(offered, QStringLiteral("track.kml"));
        QCOMPARE(folder, dir.path());
    }
};

QTEST_MAIN(TestSaveFileDialog)
#include "tst_savefiledialog.moc"
