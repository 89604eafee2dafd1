// The Lua filter editor alone: its form, its note, the Test button and the
// syntax colours.
#include "filterwindow.h"

#include <QFile>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTextBlock>
#include <QTextLayout>
#include <QtTest>

namespace {

// The colour, weight and italic flag the highlighter gave the character
// at `position` of the document's block `line`.
struct Look {
    // A default QColor is invalid, so a Look that no format filled in equals none of the named
    // colours the tests compare with.
    QColor colour;
    bool bold = false;
    bool italic = false;
};

// Reads the highlighter's result from the block's layout, since a QSyntaxHighlighter puts its
// formats there and leaves the document's own character formats alone. The first range that covers
// `position` wins.
Look lookAt(QPlainTextEdit* editor, int line, int position)
{
    const QTextBlock block = editor->document()->findBlockByNumber(line);
    for (const QTextLayout::FormatRange& range : block.layout()->formats()) {
        // The range is half open: start 3 with length 4 covers positions 3 to 6.
        if (position >= range.start && position < range.start + range.length)
            return {range.format.foreground().color(), range.format.fontWeight() >= 75, range.format.fontItalic()};
    }
    return {};
}

}  // namespace

// Qt Test runs the private slots as tests in declared order, except testButton_data(), which fills
// the table that testButton() is run against, once per row. Each test builds its own FilterWindow,
// so no text or Lua state carries over.
class TestFilterWindow : public QObject
{
    Q_OBJECT

private slots:
    void form();
    void note();
    void testButton_data();
    void testButton();
    void testKeepsTheFilterState();
    void highlighting();
};

void TestFilterWindow::form()
{
    FilterWindow window;
    QCOMPARE(window.windowTitle(), QStringLiteral("Lua Script Filter"));
    QCOMPARE(window.size(), QSize(640, 480));
    QVERIFY(!(window.windowFlags() & Qt::WindowContextHelpButtonHint));
    // findChild() goes by object name, so the names used in these tests must match those in the
    // form.
    QCOMPARE(window.findChild<QLineEdit*>("edtFilterName")->text(), QStringLiteral("Untitled Lua Filter"));
    // isVisible() is false for any child of a window not yet shown, so the two button checks mean
    // something only after this.
    window.show();
    QVERIFY(!window.findChild<QPushButton*>("btnTestOption")->isVisible());
    QVERIFY(window.findChild<QPushButton*>("btnTest")->isVisible());

    window.findChild<QPushButton*>("btnApply")->click();
    QCOMPARE(window.result(), int(QDialog::Accepted));
    // Accepting hides the dialog; it is shown again so that Close ends a second round and has to
    // replace the Accepted result.
    window.show();
    window.findChild<QPushButton*>("btnClose")->click();
    QCOMPARE(window.result(), int(QDialog::Rejected));
}

void TestFilterWindow::note()
{
    FilterWindow window;
    QFile file(":/resource/lua/filter_note.txt");
    QVERIFY(file.open(QIODevice::ReadOnly));
    const QByteArray raw = file.readAll();
    QVERIFY(!raw.endsWith("\r\n"));
    const QList<QByteArray> lines = raw.split('\n');
    // The last piece is left out because the file has no line ending after it; the others keep
    // their '\r' after the split at '\n'.
    for (int i = 0; i + 1 < lines.size(); ++i)
        QVERIFY(lines[i].endsWith('\r'));
    QCOMPARE(lines.value(0), QByteArray("--[[\r"));
    QCOMPARE(lines.value(3), QByteArray("record = \r"));
    QCOMPARE(lines.value(5), QByteArray("  category      //34\r"));
    QCOMPARE(lines.value(10), QByteArray("  squawk        //1589\r"));
    QVERIFY(raw.contains("squawk is numeric"));
    QVERIFY(raw.contains("standard libraries"));
    QCOMPARE(lines.last(), QByteArray("--]]"));
    // The editor starts with the note: a match that returns nothing.
    QVERIFY(window.findChild<QPlainTextEdit*>("txtFilterScript")->toPlainText().startsWith("--[[\nThe following"));
    QVERIFY(window.scriptText().startsWith("function match(record)\n--[["));
    QVERIFY(window.scriptText().endsWith("--]]\nend"));
}

void TestFilterWindow::testButton_data()
{
    QTest::addColumn<QString>("body");
    QTest::addColumn<QString>("result");
    QTest::newRow("callsign") << "return record.callsign == 'SAI1401'" << "Script return true";
    QTest::newRow("level and type") << "return record.flightlevel > 30000 and record.msgtype == 'track'" << "Script return true";
    QTest::newRow("sac float") << "return record.sac == 12" << "Script return true";
    // The squawk is compared as the plain value of its octal digits: 3065 octal is 3*512 + 0*64 +
    // 6*8 + 5 = 1589.
    QTest::newRow("squawk as real records give it") << "return record.squawk == 1589" << "Script return true";
    QTest::newRow("squawk digits do not match") << "return record.squawk == 3065" << "Script return false";
    // Only the boolean true counts as a match, although Lua itself treats 1 and 'true' as true in
    // a condition.
    QTest::newRow("one") << "return 1" << "Script return false";
    QTest::newRow("string") << "return 'true'" << "Script return false";
    QTest::newRow("runtime error") << "error('x')" << "Script return false";
    QTest::newRow("endless loop") << "while true do end" << "Script stopped after 10,000,000 instructions";
    QTest::newRow("loop in some records only")
        << "if record.tracknum == 798 then while true do end end return true"
        << "Script stopped after 10,000,000 instructions";
}

void TestFilterWindow::testButton()
{
    QFETCH(QString, body);
    QFETCH(QString, result);
    FilterWindow window;
    window.findChild<QPlainTextEdit*>("txtFilterScript")->setPlainText(body);
    window.findChild<QPushButton*>("btnTest")->click();
    QCOMPARE(window.findChild<QLineEdit*>("edtTestResult")->text(), result);
}

// The filter's state goes through newState(), loadScript() and useLoadedScript() before match()
// can answer true. The Test button must leave that state alone, even when the script it tries does
// not compile.
void TestFilterWindow::testKeepsTheFilterState()
{
    FilterWindow window;
    auto* editor = window.findChild<QPlainTextEdit*>("txtFilterScript");
    auto* result = window.findChild<QLineEdit*>("edtTestResult");
    editor->setPlainText("return record.tracknum == 798");
    QVERIFY(window.newState());
    QVERIFY(window.loadScript());
    QVERIFY(!window.match(FilterWindow::testRecord()));  // loaded, not yet used
    window.useLoadedScript();
    QVERIFY(window.match(FilterWindow::testRecord()));

    // The note unchanged tests false; a syntax error shows Lua's message.
    window.findChild<QPushButton*>("btnTest")->click();
    QCOMPARE(result->text(), QStringLiteral("Script return true"));
    editor->setPlainText("end end");
    window.findChild<QPushButton*>("btnTest")->click();
    QVERIFY2(result->text().startsWith("[string \"function match(record)...\"]:2:"), qPrintable(result->text()));

    // The filter's own state still holds the applied script.
    QVERIFY(window.match(FilterWindow::testRecord()));
    window.closeState();
    QVERIFY(!window.match(FilterWindow::testRecord()));
}

void TestFilterWindow::highlighting()
{
    FilterWindow window;
    auto* editor = window.findChild<QPlainTextEdit*>("txtFilterScript");
    editor->setPlainText("-- comment\nprint(x)\nif x then\n--[[ long\nstill ]] y = 'a' .. \"b\"\nlocal n = 42");
    // Lets highlighting that waits for the event loop run before the formats are read.
    QCoreApplication::processEvents();

    const Look comment = lookAt(editor, 0, 3);
    QCOMPARE(comment.colour, QColor(Qt::darkGreen));
    QVERIFY(!comment.italic);
    QCOMPARE(lookAt(editor, 1, 0).colour, QColor(Qt::blue));
    const Look keyword = lookAt(editor, 2, 0);
    QCOMPARE(keyword.colour, QColor(Qt::darkBlue));
    QVERIFY(keyword.bold);
    QCOMPARE(lookAt(editor, 2, 5).colour, QColor(Qt::darkBlue));  // "then"
    // One position on each side of the line break: the comment opened in block 3 must carry on
    // into block 4.
    for (const auto& [line, position] : {std::pair<int, int>{3, 5}, {4, 2}}) {
        const Look longComment = lookAt(editor, line, position);
        QCOMPARE(longComment.colour, QColor(Qt::darkGreen));
        QVERIFY(longComment.italic);
    }
    // After "]]" the rest of the same block gets its normal colours again; position 14 is the
    // letter between the quotes.
    QCOMPARE(lookAt(editor, 4, 14).colour, QColor(Qt::darkYellow));  // 'a'
    QCOMPARE(lookAt(editor, 4, 17).colour, QColor(Qt::darkGray));    // ..
    QCOMPARE(lookAt(editor, 5, 10).colour, QColor(Qt::magenta));     // 42
}

QTEST_MAIN(TestFilterWindow)
#include "tst_filterwindow.moc"
