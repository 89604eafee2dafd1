// The ADS-B ground station dialog: the values read on acceptance, the ports
// OK refuses, and what an unchecked channel and Cancel leave alone.
#include "adsbwindow.h"
#include "sensor.h"
#include "uitestutil.h"

#include <QCheckBox>
#include <QClipboard>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>
#include <QSpinBox>

using uitest::child;

namespace {

// Each test builds its own dialog, puts text into widgets found by object name, clicks a real
// button and then compares the dialog's public members with what was entered. OK is the step that
// copies the fields into those members, so they are compared only after a click. A refused OK
// opens a message box from inside that click, which is why okRefusal() answers the box from a
// timer while press() is still waiting. Tests share no state, but within one test several presses
// may follow each other on the same dialog.
void press(ADSBWindow &dialog, QDialogButtonBox::StandardButton which)
{
    child<QDialogButtonBox>(&dialog, "buttonBox")->button(which)->click();
}

void setText(ADSBWindow &dialog, const char *field, const QString &text)
{
    child<QLineEdit>(&dialog, field)->setText(text);
}

// Presses OK on the shown dialog; the text of the box it opens, answered
// (its title in *title), or empty.
QString okRefusal(ADSBWindow &dialog, QString *title = nullptr)
{
    // Stays empty, and *title stays untouched, when no box opens; an empty result therefore means
    // that OK raised no message.
    QString refusal;
    QTimer poll;
    // The timer can fire only while the click below runs an event loop, as it does with a box
    // open; an OK that accepts returns without a tick. The captured references stay valid because
    // the timer dies with this function.
    QObject::connect(&poll, &QTimer::timeout, [&] {
        // With no modal widget yet, or one of another class, the cast gives null and the next
        // tick, 5 ms later, looks again.
        if (auto *shown = qobject_cast<QMessageBox *>(QApplication::activeModalWidget())) {
            if (title)
                *title = shown->windowTitle();
            refusal = shown->text();
            // Closing the box lets press() return; left open, it would hold the test here. Its
            // text has been taken by then.
            shown->close();
        }
    });
    poll.start(5);
    press(dialog, QDialogButtonBox::Ok);
    return refusal;
}

} // namespace

// Qt Test runs each private slot as a test, except those ending in _data, which fill the table for
// their namesake; that one then runs once per row.
class TestADSBWindow : public QObject
{
    Q_OBJECT

private slots:
    void defaults();
    void readTexts_data();
    void readTexts();
    void okRefusesAChannelPortOutOfRange_data();
    void okRefusesAChannelPortOutOfRange();
    void portFieldShowsWhatIsGivenAndOkReadsItWhole_data();
    void portFieldShowsWhatIsGivenAndOkReadsItWhole();
    void uncheckedChannelKeepsEarlierValues();
    void cancelChangesNothing();
};

void TestADSBWindow::defaults()
{
    ADSBWindow dialog;
    QCOMPARE(dialog.windowTitle(), QStringLiteral("ADS-B Ground Station"));
    QVERIFY(!dialog.windowIcon().isNull());
    auto *formats = child<QComboBox>(&dialog, "cboOutputFormat");
    QCOMPARE(formats->count(), 3);
    const QStringList texts = {QStringLiteral("CAT021 v0.23"), QStringLiteral("CAT021 v0.26"),
                               QStringLiteral("CAT021 v2.1")};
    for (int i = 0; i < 3; ++i) {
        QCOMPARE(formats->itemText(i), texts.at(i));
        // The stored values run 2, 3, 4 beside the indexes 0, 1, 2, so taking the index for the
        // format would be two off.
        QCOMPARE(formats->itemData(i).toUInt(), quint32(2 + i));
    }
    QCOMPARE(child<QLineEdit>(&dialog, "edtModel")->text(), QStringLiteral("Keltane 1090ES ADS-B Receiver"));
    QVERIFY(child<QLineEdit>(&dialog, "edtModel")->isReadOnly());

    // The dialog is never shown here; click() works on the hidden button all the same.
    press(dialog, QDialogButtonBox::Ok);
    QCOMPARE(dialog.result(), int(QDialog::Accepted));
    QCOMPARE(dialog.name, QStringLiteral("ADS-B"));
    QCOMPARE(dialog.sac, 255u);
    QCOMPARE(dialog.sic, 1u);
    QCOMPARE(dialog.location, QGeoCoordinate(15, 85));
    QCOMPARE(dialog.rangeMin, 0u);
    QCOMPARE(dialog.rangeMax, 250u);
    QCOMPARE(dialog.period, 4u);
    QCOMPARE(dialog.format, quint32(FormatCat021Ed026));
    QVERIFY(dialog.channel1Enabled);
    QVERIFY(dialog.channel2Enabled);
    QCOMPARE(dialog.channel1Address, QHostAddress(QStringLiteral("230.230.230.1")));
    QCOMPARE(dialog.channel2Address, QHostAddress(QStringLiteral("230.230.230.2")));
    QCOMPARE(dialog.channel1Port, quint16(52001));
    QCOMPARE(dialog.channel2Port, quint16(52002));
}

void TestADSBWindow::readTexts_data()
{
    QTest::addColumn<QString>("field");
    QTest::addColumn<QString>("text");
    // Key into the map that readTexts() builds: a row types into one field and checks one member.
    QTest::addColumn<QString>("value");
    QTest::addColumn<QString>("expected");
    // A text that is no whole unsigned number is expected as 0: x1 here, -1 and 1.5 further down
    // (1.5 does not become 1). SAC 300 shows that the dialog itself sets no limit of 255.
    QTest::newRow("SIC x1") << "edtSIC" << "x1" << "sic" << "0";
    QTest::newRow("SAC 300 passes") << "edtSAC" << "300" << "sac" << "300";
    QTest::newRow("SAC -1") << "edtSAC" << "-1" << "sac" << "0";
    // Blanks at the ends and leading zeros are harmless in a port: the next row's 000080 is plain
    // decimal 80.
    QTest::newRow("port with blanks") << "edtPort2" << " 52003 " << "port2" << "52003";
    QTest::newRow("port with leading zeros") << "edtPort1" << "000080" << "port1" << "80";
    QTest::newRow("coverage to 99") << "edtMaxCoverage" << "99" << "rangeMax" << "99";
    QTest::newRow("coverage from 1.5") << "edtMinCoverage" << "1.5" << "rangeMin" << "0";
    QTest::newRow("address bad") << "edtMcastAddr1" << "230.230.230.x" << "address1" << "null";
    // The closing E is missing, so the result is an invalid coordinate although the digits alone
    // would suggest 15, 85.
    QTest::newRow("location bad") << "edtLocation" << "150000N850000" << "location" << "invalid";
}

void TestADSBWindow::readTexts()
{
    QFETCH(QString, field);
    QFETCH(QString, text);
    QFETCH(QString, value);
    QFETCH(QString, expected);
    ADSBWindow dialog;
    setText(dialog, qPrintable(field), text);
    press(dialog, QDialogButtonBox::Ok);
    // Everything becomes text so that one expected column serves numbers, address and location
    // alike. A key missing from this map would give an empty string, which no row expects, so a
    // misspelt row fails instead of passing.
    const QMap<QString, QString> values = {
        {QStringLiteral("sac"), QString::number(dialog.sac)},
        {QStringLiteral("sic"), QString::number(dialog.sic)},
        {QStringLiteral("port1"), QString::number(dialog.channel1Port)},
        {QStringLiteral("port2"), QString::number(dialog.channel2Port)},
        {QStringLiteral("rangeMin"), QString::number(dialog.rangeMin)},
        {QStringLiteral("rangeMax"), QString::number(dialog.rangeMax)},
        {QStringLiteral("address1"), dialog.channel1Address.isNull() ? QStringLiteral("null")
                                                                     : dialog.channel1Address.toString()},
        {QStringLiteral("location"), dialog.location.isValid() ? QStringLiteral("valid") : QStringLiteral("invalid")},
    };
    QCOMPARE(values.value(value), expected);
}

// A checked channel's port outside 1-65535 is refused as typed, not
// wrapped (66000 would send to 464), and the dialog stays open; an unchecked
// channel's port is not read.
void TestADSBWindow::okRefusesAChannelPortOutOfRange_data()
{
    QTest::addColumn<QString>("field");
    QTest::addColumn<QString>("typed");
    QTest::addColumn<bool>("checked");
    QTest::addColumn<QString>("box"); // empty: accepted
    const QString notPort = QStringLiteral("Channel %1 port: \"%2\" is not a port between 1 and 65535.");
    QTest::newRow("66000") << "edtPort1" << "66000" << true << notPort.arg(1).arg("66000");
    // The first number past the range; cut to 16 bits it would be 0.
    QTest::newRow("65536") << "edtPort2" << "65536" << true << notPort.arg(2).arg("65536");
    QTest::newRow("0") << "edtPort1" << "0" << true << notPort.arg(1).arg("0");
    QTest::newRow("empty") << "edtPort2" << "" << true << notPort.arg(2).arg("");
    QTest::newRow("sign") << "edtPort1" << "+52001" << true << notPort.arg(1).arg("+52001");
    // Thirty nines overflow even a 64-bit integer, so this row covers a conversion that fails, not
    // just a number that is too large.
    QTest::newRow("long") << "edtPort2" << QString(30, QLatin1Char('9')) << true
                          << notPort.arg(2).arg(QString(30, QLatin1Char('9')));
    QTest::newRow("65535") << "edtPort1" << "65535" << true << "";
    // The text refused in the first row passes here because its channel is off.
    QTest::newRow("unchecked channel") << "edtPort2" << "66000" << false << "";
}

void TestADSBWindow::okRefusesAChannelPortOutOfRange()
{
    QFETCH(QString, field);
    QFETCH(QString, typed);
    QFETCH(bool, checked);
    QFETCH(QString, box);
    ADSBWindow dialog;
    const QString channel = field == QLatin1String("edtPort1") ? QStringLiteral("chkChannel1")
                                                               : QStringLiteral("chkChannel2");
    // Both channels start checked with valid ports, so the other one cannot cause a refusal and
    // the box must be about this row's field.
    child<QCheckBox>(&dialog, qPrintable(channel))->setChecked(checked);
    setText(dialog, qPrintable(field), typed);
    dialog.show();
    QString title;
    QCOMPARE(okRefusal(dialog, &title), box);
    // Needs the show() above: a dialog that had never been shown would be invisible after a
    // refusal too.
    QCOMPARE(dialog.isVisible(), !box.isEmpty());
    if (box.isEmpty())
        return;
    QCOMPARE(title, QStringLiteral("ADS-B Ground Station"));
    // Both ports are compared whichever one was bad: with 65536 in channel 2, the valid port of
    // channel 1 must not be stored either. The ports are thus checked before any of them is taken
    // over.
    QCOMPARE(dialog.channel1Port, quint16(0)); // nothing read
    QCOMPARE(dialog.channel2Port, quint16(0));
}

// A channel's port field shows what replaced its port, typed or pasted,
// sign, blank and letter and all; OK takes a number 1-65535 (blanks at
// either end aside) and refuses anything else quoting the field, never
// reading the port the field held before.
void TestADSBWindow::portFieldShowsWhatIsGivenAndOkReadsItWhole_data()
{
    QTest::addColumn<int>("channel");
    QTest::addColumn<QString>("given");
    QTest::addColumn<bool>("pasted");
    QTest::addColumn<int>("port"); // 0: refused
    // A port of 0 can mark refusal because 0 itself is no acceptable port.
    const struct {
        int channel;
        const char *given;
        bool pasted;
        int port;
    } rows[] = {
        {1, "+64041", false, 0}, {2, "64 043", false, 0},   {1, "64x016", false, 0},
        {2, "+64015", true, 0},  {1, "64x016", true, 0},    {2, "70000", false, 0},
        {1, "0", false, 0},      {2, " 64012 ", false, 64012}, {1, " 64013 ", true, 64013},
        {2, "64014", true, 64014},
    };
    for (const auto &row : rows)
        QTest::addRow("channel %d %s \"%s\"", row.channel, row.pasted ? "pasted" : "typed", row.given)
            << row.channel << QString::fromLatin1(row.given) << row.pasted << row.port;
}

void TestADSBWindow::portFieldShowsWhatIsGivenAndOkReadsItWhole()
{
    QFETCH(int, channel);
    QFETCH(QString, given);
    QFETCH(bool, pasted);
    QFETCH(int, port);
    ADSBWindow dialog;
    dialog.show();
    QVERIFY(QTest::qWaitForWindowExposed(&dialog));
    auto *field = child<QLineEdit>(&dialog, channel == 1 ? "edtPort1" : "edtPort2");
    field->setFocus();
    // With the default port selected, a paste replaces it whole, and Delete empties the field
    // before typing starts.
    field->selectAll();
    if (pasted) {
        QApplication::clipboard()->setText(given);
        QTest::keySequence(field, QKeySequence::Paste);
    } else {
        QTest::keyClick(field, Qt::Key_Delete);
        QTest::keyClicks(field, given);
    }
    // Fails if a validator or mask drops a character: "64x016" must not turn into 64016 on its way
    // in.
    QCOMPARE(field->text(), given);
    const QString refusal = okRefusal(dialog);
    const quint16 read = channel == 1 ? dialog.channel1Port : dialog.channel2Port;
    if (port == 0) {
        QCOMPARE(refusal, QStringLiteral("Channel %1 port: \"%2\" is not a port between 1 and 65535.").arg(channel).arg(given));
        QVERIFY(dialog.isVisible());
        // Stopping at the blank in "64 043" would give 64, and skipping it 64043; the member has
        // to stay at 0.
        QCOMPARE(read, quint16(0));
    } else {
        QCOMPARE(refusal, QString());
        QVERIFY(!dialog.isVisible());
        QCOMPARE(read, quint16(port));
    }
}

void TestADSBWindow::uncheckedChannelKeepsEarlierValues()
{
    ADSBWindow dialog;
    setText(dialog, "edtMcastAddr2", QStringLiteral("127.0.0.2"));
    setText(dialog, "edtPort2", QStringLiteral("1000"));
    press(dialog, QDialogButtonBox::Ok);

    child<QCheckBox>(&dialog, "chkChannel2")->setChecked(false);
    setText(dialog, "edtMcastAddr2", QStringLiteral("10.0.0.1"));
    setText(dialog, "edtPort2", QStringLiteral("2000"));
    // Channel 1 stays checked, so its new port proves that the second OK did read the fields.
    setText(dialog, "edtPort1", QStringLiteral("3000"));
    press(dialog, QDialogButtonBox::Ok);
    QVERIFY(!dialog.channel2Enabled);
    QCOMPARE(dialog.channel2Address, QHostAddress(QStringLiteral("127.0.0.2")));
    QCOMPARE(dialog.channel2Port, quint16(1000));
    QCOMPARE(dialog.channel1Port, quint16(3000));
}

void TestADSBWindow::cancelChangesNothing()
{
    ADSBWindow dialog;
    // Fills the members from the defaults, so that the values compared after Cancel are known ones
    // and differ from the edits below.
    press(dialog, QDialogButtonBox::Ok);
    setText(dialog, "edtName", QStringLiteral("Other"));
    setText(dialog, "edtSAC", QStringLiteral("7"));
    child<QSpinBox>(&dialog, "spnRefreshPeriod")->setValue(1);
    // Has to be set up before exec(), which does not return until the dialog is closed.
    uitest::onNextModal([](QWidget *modal) {
        child<QDialogButtonBox>(modal, "buttonBox")->button(QDialogButtonBox::Cancel)->click();
    });
    QCOMPARE(dialog.exec(), int(QDialog::Rejected));
    QCOMPARE(dialog.name, QStringLiteral("ADS-B"));
    QCOMPARE(dialog.sac, 255u);
    QCOMPARE(dialog.period, 4u);
}

// Supplies main() with the QApplication that widgets need. The moc file is included below because
// the Q_OBJECT class is declared in this source file.
QTEST_MAIN(TestADSBWindow)
#include "tst_adsbwindow.moc"
