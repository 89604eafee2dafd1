// The I/O configuration dialog, driven by its widgets' object names; the
// file choosers are answered through the dialog's seam, message boxes are
// closed from a timer.

#include "guitest.h"
#include "ioconfigwindow.h"

#include <filesizelimit.h>
#include <freshhome.h>

#include <QAbstractButton>
#include <QCheckBox>
#include <QClipboard>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QFileDialog>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QSettings>
#include <QToolButton>
#include <QTemporaryDir>
#include <QtTest>

#include <memory>

using namespace lyverntest;

class TestIOConfigWindow : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase()
    {
        setIdentity();
        qtChoosers = IOConfigWindow::choosePath;
    }

    void init()
    {
        QVERIFY(removeDefaultConfig());
        chosen.clear();
        IOConfigWindow::choosePath = [this](QWidget*, IOConfigWindow::Chooser, const QString&, const QString&,
                                            const QString&) { return chosen; };
    }

    void firstRunShowsTheFormDefaultsAndOkStoresThem()
    {
        IOConfigWindow dialog;
        QVERIFY(child<QRadioButton>(dialog, "rdoTcpClientInput")->isChecked());
        QCOMPARE(text(dialog, "edtTcpClientInputAddr"), QStringLiteral("192.168.14.25"));
        QCOMPARE(text(dialog, "edtTcpClientInputPort"), QStringLiteral("15004"));
        QVERIFY(!child<QCheckBox>(dialog, "chkUdpMcastOutput")->isChecked());
        QVERIFY(!child<QCheckBox>(dialog, "chkFileOutput")->isChecked());
        QVERIFY(child<QCheckBox>(dialog, "chkFileOutputCompress")->isChecked());
        QCOMPARE(text(dialog, "edtFileOutputPath"), QString());
        // A first recording makes hourly files, named by their UTC date and hour.
        QCOMPARE(text(dialog, "edtFileOutputNamePattern"), QStringLiteral("yyyyMMdd_hh"));
        QVERIFY(child<QCheckBox>(dialog, "chkFileOutputDateTimeKeywords")->isChecked());
        // The record has no input and no output until the first OK.
        QCOMPARE(dialog.config().inputType, NoInput);
        QVERIFY(!dialog.config().udpMcastOutputEnabled && !dialog.config().fileOutputEnabled);
        QVERIFY(!dialog.windowIcon().isNull());

        dialog.show();
        QTest::mouseClick(child<QPushButton>(dialog, "btnOK"), Qt::LeftButton);
        QVERIFY(!dialog.isVisible());
        QCOMPARE(dialog.config().inputType, TcpClientInput);
        QSettings ini(defaultConfigFilePath(), QSettings::IniFormat);
        QCOMPARE(ini.value("tcp_client_input/enable").toString(), QStringLiteral("true"));
        QCOMPARE(ini.value("tcp_client_input/address").toString(), QStringLiteral("192.168.14.25"));
        QCOMPARE(ini.value("tcp_client_input/port").toInt(), 15004);
        QCOMPARE(ini.value("file_output/name_pattern").toString(), QStringLiteral("yyyyMMdd_hh"));
        QCOMPARE(ini.value("file_output/apply_datetime_keywords").toString(), QStringLiteral("true"));
    }

    // On a new account a recording needs only its folder: OK takes it with
    // the first form's name, which a start formats by the hour.
    void aFirstRecordingNeedsOnlyAFolder()
    {
        QTemporaryDir dir;
        IOConfigWindow dialog;
        dialog.show();
        child<QCheckBox>(dialog, "chkFileOutput")->setChecked(true);
        chosen = dir.path();
        QTest::mouseClick(child<QToolButton>(dialog, "btnFileOutputPath"), Qt::LeftButton);
        press(dialog, "btnOK", defaultConfigFilePath(), QString());
        const IOConfig config = dialog.config();
        QVERIFY(config.fileOutputEnabled);
        QCOMPARE(config.fileOutputPath, dir.path());
        QCOMPARE(config.fileOutputNamePattern, QStringLiteral("yyyyMMdd_hh"));
        QVERIFY(config.fileOutputDateTimeKeywords);
    }

    void combosHoldTheSerialChoices_data()
    {
        QTest::addColumn<QString>("combo");
        QTest::addColumn<QStringList>("texts");
        QTest::addColumn<QList<int>>("values");
        QTest::addColumn<QString>("current");
        QTest::newRow("baud rate") << "cboSerialInputBaudRate"
                                   << QStringList{"300", "1200", "2400", "4800", "9600", "19200", "38400", "57600", "115200"}
                                   << QList<int>{300, 1200, 2400, 4800, 9600, 19200, 38400, 57600, 115200} << "9600";
        QTest::newRow("data bits") << "cboSerialInputDataBits" << QStringList{"5", "6", "7", "8"}
                                   << QList<int>{5, 6, 7, 8} << "8";
        // QSerialPort's values: no parity 0, even 2, odd 3, space 4, mark 5.
        QTest::newRow("parity") << "cboSerialInputParity" << QStringList{"None", "Even", "Odd", "Space", "Mark"}
                                << QList<int>{0, 2, 3, 4, 5} << "None";
        // One and a half stop bits is 3 in QSerialPort.
        QTest::newRow("stop bits") << "cboSerialInputStopBits" << QStringList{"1", "1.5", "2"} << QList<int>{1, 3, 2}
                                   << "1";
    }

    void combosHoldTheSerialChoices()
    {
        QFETCH(QString, combo);
        QFETCH(QStringList, texts);
        QFETCH(QList<int>, values);
        QFETCH(QString, current);
        IOConfigWindow dialog;
        auto* box = child<QComboBox>(dialog, qPrintable(combo));
        QStringList shownTexts;
        QList<int> shownValues;
        for (int i = 0; i < box->count(); ++i) {
            shownTexts << box->itemText(i);
            shownValues << box->itemData(i).toInt();
        }
        QCOMPARE(shownTexts, texts);
        QCOMPARE(shownValues, values);
        QCOMPARE(box->currentText(), current);
    }

    void interfacesAreTheMulticastCapableOnes()
    {
        IOConfigWindow dialog;
        auto* box = child<QComboBox>(dialog, "cboUdpMcastInputInterface");
        QCOMPARE(box->itemText(0), QStringLiteral("Default"));
        QCOMPARE(box->itemData(0).toInt(), 0);
        QCOMPARE(box->currentIndex(), 0);
        for (int i = 1; i < box->count(); ++i) {
            const QNetworkInterface interface = QNetworkInterface::interfaceFromIndex(box->itemData(i).toInt());
            QCOMPARE(interface.humanReadableName(), box->itemText(i));
            QVERIFY(interface.flags() & QNetworkInterface::CanMulticast);
        }
    }

    void loadingTheDefaultInterfaceSelectsDefault()
    {
        IOConfigWindow probe;
        auto* listed = child<QComboBox>(probe, "cboUdpMcastInputInterface");
        if (listed->count() < 2)
            QSKIP("no multicast-capable interface here");
        const int index = listed->itemData(1).toInt();
        writeDefault(QStringLiteral("[udp_mcast_input]\ninterface=%1\n").arg(index));
        QTemporaryDir dir;
        chosen = dir.filePath("default-interface.ioc");
        writeFile(chosen, "[udp_mcast_input]\ninterface=0\n");

        IOConfigWindow dialog;
        auto* box = child<QComboBox>(dialog, "cboUdpMcastInputInterface");
        QCOMPARE(box->currentIndex(), 1);
        QTest::mouseClick(child<QPushButton>(dialog, "btnLoadConfig"), Qt::LeftButton);
        QCOMPARE(box->currentIndex(), 0);
        child<QLineEdit>(dialog, "edtTcpClientInputAddr")->setText("192.168.14.25");   // the file has none
        child<QLineEdit>(dialog, "edtTcpClientInputPort")->setText("15004");
        dialog.acceptConfig();
        QVERIFY(!dialog.config().udpMcastInputInterface.isValid());
    }

    void storedValuesOutsideTheListsClearTheChoice()
    {
        writeDefault("[serial_input]\nbaudrate=250000\n[udp_mcast_input]\nport=70000\n");
        IOConfigWindow dialog;
        QCOMPARE(child<QComboBox>(dialog, "cboSerialInputBaudRate")->currentIndex(), -1);
        QCOMPARE(text(dialog, "edtUdpMcastInputPort"), QStringLiteral("70000"));   // no port, as the file has it
        child<QLineEdit>(dialog, "edtTcpClientInputAddr")->setText("192.168.14.25");   // the file has none
        child<QLineEdit>(dialog, "edtTcpClientInputPort")->setText("15004");
        dialog.acceptConfig();
        QCOMPARE(dialog.config().serialInputBaudRate, 0);
    }

    // A port field shows what replaced its port, typed or pasted, sign,
    // blank and letter and all; OK takes a number 1-65535 (blanks at either
    // end aside) and stores it, and refuses anything else quoting the field,
    // never storing the port the field held before.
    void portFieldsShowWhatIsGivenAndOkReadsItWhole_data()
    {
        QTest::addColumn<QString>("choice");   // the input's radio button or the output's check box
        QTest::addColumn<QString>("field");
        QTest::addColumn<QString>("given");
        QTest::addColumn<bool>("pasted");
        QTest::addColumn<QString>("box");      // empty: stored
        const QString notPort = QStringLiteral("%1: \"%2\" is not a port between 1 and 65535.");
        const QString multicast = QStringLiteral("UDP Multicast input port");
        const QString udp = QStringLiteral("UDP Unicast / Broadcast input port");
        const QString tcp = QStringLiteral("TCP Client input port");
        const QString output = QStringLiteral("UDP Unicast / Multicast / Broadcast output port");
        const QString longDigits(40, QLatin1Char('9'));
        const struct {
            const char* choice;
            const char* field;
            const QString& named;
            QString given;
            bool pasted;
            bool stored;
        } rows[] = {
            {"rdoUdpMcastInput", "edtUdpMcastInputPort", multicast, "+64012", false, false},
            {"rdoUdpMcastInput", "edtUdpMcastInputPort", multicast, "+64015", true, false},
            {"rdoUdpMcastInput", "edtUdpMcastInputPort", multicast, "99999", false, false},
            {"rdoUdpMcastInput", "edtUdpMcastInputPort", multicast, longDigits, true, false},
            {"rdoUdpInput", "edtUdpInputPort", udp, "64 011", false, false},
            {"rdoUdpInput", "edtUdpInputPort", udp, "64x016", true, false},
            {"rdoUdpInput", "edtUdpInputPort", udp, "65536", false, false},
            {"rdoUdpInput", "edtUdpInputPort", udp, "000080", false, true},
            {"rdoTcpClientInput", "edtTcpClientInputPort", tcp, "64x016", false, false},
            {"rdoTcpClientInput", "edtTcpClientInputPort", tcp, "-8", false, false},
            {"rdoTcpClientInput", "edtTcpClientInputPort", tcp, "65535", false, true},
            {"rdoTcpClientInput", "edtTcpClientInputPort", tcp, " 64012 ", false, true},
            {"chkUdpMcastOutput", "edtUdpMcastOutputPort", output, "70000", false, false},
            {"chkUdpMcastOutput", "edtUdpMcastOutputPort", output, " 64013 ", true, true},
            {"chkUdpMcastOutput", "edtUdpMcastOutputPort", output, "64014", true, true},
        };
        for (const auto& row : rows)
            QTest::addRow("%s %s \"%s\"", row.field, row.pasted ? "pasted" : "typed", qPrintable(row.given))
                << row.choice << row.field << row.given << row.pasted
                << (row.stored ? QString() : notPort.arg(row.named, row.given));
    }

    void portFieldsShowWhatIsGivenAndOkReadsItWhole()
    {
        QFETCH(QString, choice);
        QFETCH(QString, field);
        QFETCH(QString, given);
        QFETCH(bool, pasted);
        QFETCH(QString, box);
        IOConfigWindow dialog;
        dialog.show();
        QVERIFY(QTest::qWaitForWindowExposed(&dialog));
        child<QAbstractButton>(dialog, qPrintable(choice))->setChecked(true);
        child<QLineEdit>(dialog, "edtUdpMcastInputAddr")->setText(QStringLiteral("239.1.2.3"));
        child<QLineEdit>(dialog, "edtUdpMcastOutputAddr")->setText(QStringLiteral("127.0.0.1"));
        auto* edit = child<QLineEdit>(dialog, qPrintable(field));
        if (pasted)
            paste(edit, given);
        else
            retype(edit, given);
        QCOMPARE(edit->text(), given);
        press(dialog, "btnOK", defaultConfigFilePath(), box);
        if (QTest::currentTestFailed() || !box.isEmpty())
            return;
        QVERIFY(!dialog.isVisible());
        QCOMPARE(storedPort(dialog.config(), field), given.trimmed().toInt());
    }

    // A port a loaded file gives that is no port shows as the file has it,
    // and OK, with its input chosen, refuses it quoting that text, not the
    // 0 the record holds for it.
    void aFilesUnreadablePortShowsItsOwnText_data()
    {
        QTest::addColumn<QString>("port");   // the key's value in the file
        QTest::newRow("past 65535") << "70000";
        QTest::newRow("sign") << "+64012";
        QTest::newRow("blank inside") << "64 011";
        QTest::newRow("thousands separator") << "64,012";
        QTest::newRow("letter") << "64x016";
        QTest::newRow("0") << "0";
    }

    void aFilesUnreadablePortShowsItsOwnText()
    {
        QFETCH(QString, port);
        QTemporaryDir dir;
        chosen = dir.filePath("site.ioc");
        writeFile(chosen, ("[udp_input]\nenable=true\nport=" + port + "\n").toUtf8());
        IOConfigWindow dialog;
        dialog.show();
        QTest::mouseClick(child<QPushButton>(dialog, "btnLoadConfig"), Qt::LeftButton);
        QVERIFY(child<QRadioButton>(dialog, "rdoUdpInput")->isChecked());
        QCOMPARE(text(dialog, "edtUdpInputPort"), port);
        press(dialog, "btnOK", defaultConfigFilePath(),
              QStringLiteral("UDP Unicast / Broadcast input port: \"%1\" is not a port between 1 and 65535.").arg(port));
    }

    // A user empties a port field, clicks into it wherever the pointer
    // lands and types: the field keeps every key, and OK stores it.
    void portFieldsTakeWhatIsTypedWhereverClicked_data()
    {
        QTest::addColumn<QString>("input");
        QTest::addColumn<QString>("field");
        QTest::newRow("multicast port") << "rdoUdpMcastInput" << "edtUdpMcastInputPort";
        QTest::newRow("UDP port") << "rdoUdpInput" << "edtUdpInputPort";
        QTest::newRow("TCP port") << "rdoTcpClientInput" << "edtTcpClientInputPort";
        QTest::newRow("output port") << "rdoTcpClientInput" << "edtUdpMcastOutputPort";
    }

    void portFieldsTakeWhatIsTypedWhereverClicked()
    {
        QFETCH(QString, input);
        QFETCH(QString, field);
        IOConfigWindow dialog;
        dialog.show();
        QVERIFY(QTest::qWaitForWindowExposed(&dialog));
        child<QRadioButton>(dialog, qPrintable(input))->setChecked(true);
        auto* edit = child<QLineEdit>(dialog, qPrintable(field));
        edit->selectAll();
        QTest::keyClick(edit, Qt::Key_Delete);
        QTest::mouseClick(edit, Qt::LeftButton, {}, edit->rect().center());
        QTest::keyClicks(edit, QStringLiteral("52001"));
        QCOMPARE(edit->text(), QStringLiteral("52001"));
        dialog.acceptConfig();
        QCOMPARE(storedPort(dialog.config(), field), 52001);
    }

    // OK with the multicast input chosen takes a multicast group only; the
    // field is read in decimal, as checked. Another input's OK does not
    // look at the field.
    void okTakesAMulticastGroupOnly_data()
    {
        QTest::addColumn<QString>("input");
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QString>("stored");   // empty: refused
        QTest::newRow("empty") << "rdoUdpMcastInput" << "" << "";
        QTest::newRow("no address") << "rdoUdpMcastInput" << "abc" << "";
        QTest::newRow("unicast address") << "rdoUdpMcastInput" << "10.1.2.3" << "";
        QTest::newRow("three octets") << "rdoUdpMcastInput" << "239.1.1" << "";
        QTest::newRow("group") << "rdoUdpMcastInput" << "239.1.2.3" << "239.1.2.3";
        QTest::newRow("leading zeros") << "rdoUdpMcastInput" << "239.010.000.008" << "239.10.0.8";
        QTest::newRow("another input") << "rdoUdpInput" << "abc" << "-";
    }

    void okTakesAMulticastGroupOnly()
    {
        QFETCH(QString, input);
        QFETCH(QString, typed);
        QFETCH(QString, stored);
        IOConfigWindow dialog;
        dialog.show();
        child<QRadioButton>(dialog, qPrintable(input))->setChecked(true);
        child<QLineEdit>(dialog, "edtUdpMcastInputAddr")->setText(typed);
        if (stored.isEmpty()) {
            BoxCatcher box;
            QTest::mouseClick(child<QPushButton>(dialog, "btnOK"), Qt::LeftButton);
            QCOMPARE(box.title, QStringLiteral("Warning"));
            QCOMPARE(box.text, QStringLiteral("UDP Multicast input address: \"%1\" is not an IPv4 multicast address "
                                              "(224.0.0.0 to 239.255.255.255).")
                                   .arg(typed));
            QVERIFY(dialog.isVisible());
            QCOMPARE(dialog.config().inputType, NoInput);
            QVERIFY(!QFile::exists(defaultConfigFilePath()));
            return;
        }
        QTest::mouseClick(child<QPushButton>(dialog, "btnOK"), Qt::LeftButton);
        QVERIFY(!dialog.isVisible());
        if (stored != "-")
            QCOMPARE(dialog.config().udpMcastInputAddr, QHostAddress(stored));
    }

    // OK and Save... take no port left empty or 0 and no address that reads
    // as none for the chosen input or the enabled UDP output: the socket
    // would sit on a port the kernel picked, or send to the machine itself.
    // As for the group, another input's fields are not looked at, nor a
    // disabled output's.
    void okAndSaveRefuseAFieldTheyCannotRead_data()
    {
        QTest::addColumn<QString>("choice");   // the input's radio button or the output's check box
        QTest::addColumn<QString>("field");
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QString>("box");      // empty: accepted
        struct Port {
            const char* choice;
            const char* field;
            const char* named;
        };
        const Port ports[] = {
            {"rdoUdpMcastInput", "edtUdpMcastInputPort", "UDP Multicast input port"},
            {"rdoUdpInput", "edtUdpInputPort", "UDP Unicast / Broadcast input port"},
            {"rdoTcpClientInput", "edtTcpClientInputPort", "TCP Client input port"},
            {"chkUdpMcastOutput", "edtUdpMcastOutputPort", "UDP Unicast / Multicast / Broadcast output port"},
        };
        for (const Port& port : ports) {
            for (const char* typed : {"", "0"})
                QTest::addRow("%s \"%s\"", port.field, typed)
                    << port.choice << port.field << typed
                    << QStringLiteral("%1: \"%2\" is not a port between 1 and 65535.").arg(port.named, typed);
        }
        const QString notAddress =
            QStringLiteral("%1: \"%2\" is not an IPv4 address (0.0.0.0 to 255.255.255.255) or an IPv6 address.");
        const QString server = QStringLiteral("TCP Client input address");
        const QString destination = QStringLiteral("UDP Unicast / Multicast / Broadcast output address");
        // setAddress reads "10.1" as 10.0.0.1 and no address at all as the
        // null one, to which datagrams go to the machine itself.
        for (const char* typed : {"", "10.1", "radar.example"})
            QTest::addRow("edtTcpClientInputAddr \"%s\"", typed)
                << "rdoTcpClientInput" << "edtTcpClientInputAddr" << typed << notAddress.arg(server, typed);
        for (const char* typed : {"", "239.84.0.333", "239.84.3"})
            QTest::addRow("edtUdpMcastOutputAddr \"%s\"", typed)
                << "chkUdpMcastOutput" << "edtUdpMcastOutputAddr" << typed << notAddress.arg(destination, typed);
        // Sent to the unspecified address, datagrams stay on this machine; a
        // server there is this machine's.
        for (const char* typed : {"0.0.0.0", "::"})
            QTest::addRow("edtUdpMcastOutputAddr \"%s\"", typed)
                << "chkUdpMcastOutput" << "edtUdpMcastOutputAddr" << typed
                << QStringLiteral("%1: \"%2\" is the unspecified address, not one to send to.").arg(destination, typed);
        QTest::newRow("IPv6 server") << "rdoTcpClientInput" << "edtTcpClientInputAddr" << "::1" << "";
        QTest::newRow("unspecified IPv6 server") << "rdoTcpClientInput" << "edtTcpClientInputAddr" << "::" << "";
        QTest::newRow("IPv6 destination") << "chkUdpMcastOutput" << "edtUdpMcastOutputAddr" << "ff02::1" << "";
        QTest::newRow("group of three octets")
            << "rdoUdpMcastInput" << "edtUdpMcastInputAddr" << "239.84.0"
            << "UDP Multicast input address: \"239.84.0\" is not an IPv4 multicast address (224.0.0.0 to "
               "239.255.255.255).";
        QTest::newRow("another input's port") << "rdoUdpInput" << "edtTcpClientInputPort" << "0" << "";
        QTest::newRow("a disabled output's port") << "rdoTcpClientInput" << "edtUdpMcastOutputPort" << "" << "";
        QTest::newRow("another input's address") << "rdoUdpInput" << "edtTcpClientInputAddr" << "abc" << "";
        QTest::newRow("a disabled output's address") << "rdoTcpClientInput" << "edtUdpMcastOutputAddr" << "" << "";
    }

    void okAndSaveRefuseAFieldTheyCannotRead()
    {
        QFETCH(QString, choice);
        QFETCH(QString, field);
        QFETCH(QString, typed);
        QFETCH(QString, box);
        QTemporaryDir dir;
        chosen = dir.filePath("saved.ioc");
        for (const char* button : {"btnSaveConfig", "btnOK"}) {
            const QString written = QLatin1String(button) == "btnOK" ? defaultConfigFilePath() : chosen;
            IOConfigWindow dialog;
            dialog.show();
            child<QAbstractButton>(dialog, qPrintable(choice))->setChecked(true);
            retype(child<QLineEdit>(dialog, qPrintable(field)), typed);
            press(dialog, button, written, box);
            if (QTest::currentTestFailed())
                return;
            if (!box.isEmpty())
                QCOMPARE(dialog.config().inputType, NoInput);
        }
    }

    // OK and Save... take an enabled recording output only with a folder
    // and a pattern that gives a name a start can use, as the date/time
    // keywords make it: the form as it first shows itself has no folder.
    void okAndSaveRefuseARecordingWithoutFolderOrName_data()
    {
        QTest::addColumn<bool>("folder");     // one chosen with "..."
        QTest::addColumn<QString>("pattern");
        QTest::addColumn<bool>("keywords");
        QTest::addColumn<QString>("box");     // empty: accepted
        const QString named = QStringLiteral("Recording Files file name pattern: ");
        // Each refused pattern is answered with one that works, and what
        // the keywords make of it.
        const QString example = QStringLiteral(
            ". For example yyyyMMdd_hh: with Data/Time Keywords ticked, yyyy, MM, dd and hh become the UTC year, "
            "month, day and hour (20170623_14.rex), so a new file begins every hour; without them the pattern is "
            "the file's name as it stands.");
        QTest::newRow("as first shown") << false << "yyyyMMdd_hh" << true
                                        << "Recording Files file path: no folder is chosen.";
        QTest::newRow("folder chosen, no pattern")
            << true << "" << false << named + "the file name pattern gives an empty name" + example;
        QTest::newRow("no folder, a pattern") << false << "rec" << false << "Recording Files file path: no folder is chosen.";
        QTest::newRow("a folder in the name")
            << true << "a/b" << false << named + "the file name \"a/b\" is not a plain file name" + example;
        QTest::newRow("quoted dots made a name")
            << true << "'..'" << true << named + "the file name \"..\" is not a plain file name" + example;
        QTest::newRow("quoted dots as they are") << true << "'..'" << false << "";
        QTest::newRow("the default pattern") << true << "yyyyMMdd_hh" << true << "";
    }

    void okAndSaveRefuseARecordingWithoutFolderOrName()
    {
        QFETCH(bool, folder);
        QFETCH(QString, pattern);
        QFETCH(bool, keywords);
        QFETCH(QString, box);
        QTemporaryDir dir;
        for (const char* button : {"btnSaveConfig", "btnOK"}) {
            const QString written = QLatin1String(button) == "btnOK" ? defaultConfigFilePath() : dir.filePath("saved.ioc");
            IOConfigWindow dialog;
            dialog.show();
            child<QCheckBox>(dialog, "chkFileOutput")->setChecked(true);
            if (folder) {
                chosen = dir.path();
                QTest::mouseClick(child<QToolButton>(dialog, "btnFileOutputPath"), Qt::LeftButton);
            }
            retype(child<QLineEdit>(dialog, "edtFileOutputNamePattern"), pattern);
            child<QCheckBox>(dialog, "chkFileOutputDateTimeKeywords")->setChecked(keywords);
            chosen = written;
            press(dialog, button, written, box);
            if (QTest::currentTestFailed())
                return;
            QCOMPARE(dialog.config().fileOutputEnabled, box.isEmpty());
        }
    }

    // An address field that OK does not look at (another input's, a
    // disabled output's) is read as the record and a .ioc read it: four
    // decimal octets or IPv6, or no address.
    void addressFieldsAreReadByOneRule_data()
    {
        QTest::addColumn<QString>("field");
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QString>("key");
        QTest::addColumn<QString>("stored");   // as saved; empty: no address
        // setAddress would read 239.84.0.3, 127.0.0.8 (octal), 127.0.0.1.
        QTest::newRow("group of three octets") << "edtUdpMcastInputAddr" << "239.84.3" << "udp_mcast_input/address" << "";
        QTest::newRow("server of three octets") << "edtTcpClientInputAddr" << "239.84.3" << "tcp_client_input/address"
                                                << "";
        QTest::newRow("IPv6 server") << "edtTcpClientInputAddr" << "::1" << "tcp_client_input/address" << "::1";
        QTest::newRow("IPv6 destination") << "edtUdpMcastOutputAddr" << "2001:DB8::5" << "udp_mcast_output/address"
                                          << "2001:db8::5";
        QTest::newRow("destination with padded octets")
            << "edtUdpMcastOutputAddr" << "127.000.000.010" << "udp_mcast_output/address" << "127.0.0.10";
        QTest::newRow("destination as a number") << "edtUdpMcastOutputAddr" << "0x7f000001" << "udp_mcast_output/address"
                                                 << "";
        QTest::newRow("server") << "edtTcpClientInputAddr" << "10.1.2.3" << "tcp_client_input/address" << "10.1.2.3";
    }

    void addressFieldsAreReadByOneRule()
    {
        QFETCH(QString, field);
        QFETCH(QString, typed);
        QFETCH(QString, key);
        QFETCH(QString, stored);
        IOConfigWindow dialog;
        dialog.show();
        child<QRadioButton>(dialog, "rdoUdpInput")->setChecked(true);
        retype(child<QLineEdit>(dialog, qPrintable(field)), typed);
        QTest::mouseClick(child<QPushButton>(dialog, "btnOK"), Qt::LeftButton);
        QVERIFY(!dialog.isVisible());
        QCOMPARE(QSettings(defaultConfigFilePath(), QSettings::IniFormat).value(key).toString(), stored);
    }

    void aFileThatDoesNotLoadIsReported_data()
    {
        QTest::addColumn<QString>("name");
        QTest::newRow("a directory") << "x.ioc";
        QTest::newRow("a broken INI") << "broken.ioc";
    }

    void aFileThatDoesNotLoadIsReported()
    {
        QFETCH(QString, name);
        QTemporaryDir dir;
        chosen = dir.filePath(name);
        if (name == "x.ioc")
            QVERIFY(QDir().mkpath(chosen));
        else
            writeFile(chosen, "[udp_input\nport=7\n");
        IOConfigWindow dialog;
        BoxCatcher box;
        QTest::mouseClick(child<QPushButton>(dialog, "btnLoadConfig"), Qt::LeftButton);
        QCOMPARE(box.title, QStringLiteral("Error"));
        QCOMPARE(box.text, QStringLiteral("Failed to load configuration from ") + chosen);
    }

    void aFileThatDoesNotSaveIsReported()
    {
        QTemporaryDir dir;
        writeFile(dir.filePath("plain"), "x");
        chosen = dir.filePath("plain/x.ioc");
        IOConfigWindow dialog;
        BoxCatcher box;
        QTest::mouseClick(child<QPushButton>(dialog, "btnSaveConfig"), Qt::LeftButton);
        QCOMPARE(box.title, QStringLiteral("Error"));
        QCOMPARE(box.text, QStringLiteral("Failed to save configuration to ") + chosen
                               + QStringLiteral("\nCannot create the folder %1: Not a directory").arg(dir.filePath("plain")));
    }

    // A new account has no ~/.config yet: OK makes it.
    void okOnANewAccountWritesTheDefault()
    {
        FreshHome home;
        IOConfigWindow dialog;
        dialog.show();
        QTest::mouseClick(child<QPushButton>(dialog, "btnOK"), Qt::LeftButton);
        QVERIFY(!dialog.isVisible());
        const QSettings ini(home.path() + "/.config/default.ioc", QSettings::IniFormat);
        QCOMPARE(ini.value("tcp_client_input/enable").toString(), QStringLiteral("true"));
    }

    // Root writes anywhere: a file where the configuration folder belongs,
    // and the full-disk stand-in, are what refuse.
    void okThatCannotSaveSaysWhyAndStaysOpen_data()
    {
        QTest::addColumn<bool>("fullDisk");
        QTest::addColumn<QString>("reason");   // <config> for the configuration folder
        QTest::newRow("configuration folder is a file") << false
                                                         << "Cannot create the folder <config>: Not a directory";
        QTest::newRow("full disk") << true << "Cannot write in " + QDir::tempPath() + ": File too large";
    }

    void okThatCannotSaveSaysWhyAndStaysOpen()
    {
        QFETCH(bool, fullDisk);
        QFETCH(QString, reason);
        FreshHome home;
        const QString config = home.path() + "/.config";
        if (fullDisk)
            QVERIFY(QDir().mkpath(config));
        else
            writeFile(config, "not a folder");
        IOConfigWindow dialog;
        dialog.show();
        child<QLineEdit>(dialog, "edtTcpClientInputPort")->setText("15005");
        BoxCatcher box;
        {
            std::unique_ptr<FileSizeLimit> limit(fullDisk ? new FileSizeLimit(100) : nullptr);
            QTest::mouseClick(child<QPushButton>(dialog, "btnOK"), Qt::LeftButton);
        }
        QCOMPARE(box.title, QStringLiteral("Error"));
        QCOMPARE(box.text, "Failed to save configuration to " + config + "/default.ioc\n"
                               + reason.replace("<config>", config));
        QVERIFY(dialog.isVisible());
        QVERIFY(!QFileInfo::exists(config + "/default.ioc"));

        // Escape then leaves the record, which the next start takes, as it
        // was; the form keeps the edits.
        QTest::keyClick(&dialog, Qt::Key_Escape);
        QVERIFY(!dialog.isVisible());
        QCOMPARE(dialog.config().inputType, NoInput);
        QCOMPARE(int(dialog.config().tcpClientInputPort), 0);
        dialog.show();

        // The cause gone, OK saves and closes.
        if (!fullDisk)
            QVERIFY(QFile::remove(config));
        QTest::mouseClick(child<QPushButton>(dialog, "btnOK"), Qt::LeftButton);
        QVERIFY(!dialog.isVisible());
        QCOMPARE(QSettings(config + "/default.ioc", QSettings::IniFormat).value("tcp_client_input/port").toInt(), 15005);
    }

    // A default file cut by an old writer, or not INI at all, is said to be
    // unreadable when the dialog loads it, and OK then writes a sound one.
    void anUnreadableDefaultIsReplacedAfterSayingSo_data()
    {
        QTest::addColumn<QByteArray>("old");
        QTest::newRow("cut") << QByteArray("[udp_input]\nenable=true\nport=7\n[file_out");
        QTest::newRow("not INI") << QByteArray("\x7f" "ELF\x02\x01\x01\0\0\0\n\x01", 12);
    }

    void anUnreadableDefaultIsReplacedAfterSayingSo()
    {
        QFETCH(QByteArray, old);
        writeFile(defaultConfigFilePath(), old);
        QStringList lines;
        IOConfigWindow dialog;
        connect(&dialog, &IOConfigWindow::logLine, this, [&](const QString& line) { lines << line; });
        QVERIFY(waitUntil([&] { return !lines.isEmpty(); }));
        QCOMPARE(lines, QStringList("Failed to load default I/O configuration from " + defaultConfigFilePath()
                                    + ": OK replaces it"));
        dialog.show();
        child<QRadioButton>(dialog, "rdoUdpInput")->setChecked(true);
        child<QLineEdit>(dialog, "edtUdpInputPort")->setText("4242");
        QTest::mouseClick(child<QPushButton>(dialog, "btnOK"), Qt::LeftButton);
        QVERIFY(!dialog.isVisible());
        IOConfig saved;
        QVERIFY(saved.load(defaultConfigFilePath()));
        QCOMPARE(saved.inputType, UdpInput);
        QCOMPARE(int(saved.udpInputPort), 4242);
    }

    void saveThenCancelKeepsTheEdits()
    {
        IOConfigWindow dialog;
        child<QRadioButton>(dialog, "rdoUdpInput")->setChecked(true);
        child<QLineEdit>(dialog, "edtUdpInputPort")->setText("777");
        QTest::mouseClick(child<QPushButton>(dialog, "btnSaveConfig"), Qt::LeftButton);
        QCOMPARE(dialog.config().inputType, UdpInput);
        QCOMPARE(int(dialog.config().udpInputPort), 777);
        QVERIFY(!QFile::exists(defaultConfigFilePath()));
    }

    void loadThenCancelResetsTheForm()
    {
        IOConfigWindow dialog;
        child<QLineEdit>(dialog, "edtUdpInputPort")->setText("777");
        QTest::mouseClick(child<QPushButton>(dialog, "btnLoadConfig"), Qt::LeftButton);
        QCOMPARE(text(dialog, "edtUdpInputPort"), QStringLiteral("0"));
        // No input kind in the record: the radio button chosen before stays.
        QVERIFY(child<QRadioButton>(dialog, "rdoTcpClientInput")->isChecked());
    }

    void loadedConfigurationIsTheNextOneWithoutOk()
    {
        QTemporaryDir dir;
        chosen = dir.filePath("site.ioc");
        writeFile(chosen, "[file_input]\nenable=true\nfile=/data/a.rex\nrewind=true\n");
        IOConfigWindow dialog;
        QTest::mouseClick(child<QPushButton>(dialog, "btnLoadConfig"), Qt::LeftButton);
        QVERIFY(child<QRadioButton>(dialog, "rdoFileInput")->isChecked());
        QCOMPARE(text(dialog, "edtFileInputPath"), QStringLiteral("/data/a.rex"));
        QCOMPARE(dialog.config().inputType, FileInput);
        QVERIFY(!QFile::exists(defaultConfigFilePath()));
    }

    void rejectKeepsTheRecordAndTheEdits()
    {
        IOConfigWindow dialog;
        dialog.show();
        child<QLineEdit>(dialog, "edtUdpInputPort")->setText("777");
        QTest::keyClick(&dialog, Qt::Key_Escape);
        QVERIFY(!dialog.isVisible());
        QCOMPARE(int(dialog.config().udpInputPort), 0);
        QCOMPARE(text(dialog, "edtUdpInputPort"), QStringLiteral("777"));
    }

    void choosersFillThePathFields()
    {
        IOConfigWindow dialog;
        chosen = "/data/replay.rex";
        QTest::mouseClick(child<QToolButton>(dialog, "btnFileInputPath"), Qt::LeftButton);
        chosen = "/data/recordings";
        QTest::mouseClick(child<QToolButton>(dialog, "btnFileOutputPath"), Qt::LeftButton);
        chosen.clear();
        QTest::mouseClick(child<QToolButton>(dialog, "btnFileOutputPath"), Qt::LeftButton);
        QCOMPARE(text(dialog, "edtFileInputPath"), QStringLiteral("/data/replay.rex"));
        QCOMPARE(text(dialog, "edtFileOutputPath"), QStringLiteral("/data/recordings"));
    }

    // Save... in Qt's own file dialog: a name typed without a suffix is
    // saved as a configuration that Load... lists, and a file of that name
    // is replaced only after the user said Yes.
    void saveAddsTheSuffixLoadLooksFor()
    {
        IOConfigWindow::choosePath = qtChoosers;
        QTemporaryDir dir;
        const QString saved = dir.filePath(QStringLiteral("mycfg.ioc"));
        IOConfigWindow dialog;
        auto* port = child<QLineEdit>(dialog, "edtTcpClientInputPort");
        // The port typed before each save, the answer to a question, and
        // the port then in the file.
        const struct {
            const char* typed;
            QMessageBox::StandardButton answer;
            int stored;
        } saves[] = {{"15004", QMessageBox::Yes, 15004}, {"15005", QMessageBox::No, 15004},
                     {"15006", QMessageBox::Yes, 15006}};
        for (const auto& save : saves) {
            const QMessageBox::StandardButton answer = save.answer;
            const QString typed = QLatin1String(save.typed);
            port->setText(typed);
            QString asked;
            QTimer::singleShot(0, &dialog, [&] {
                auto* files = qobject_cast<QFileDialog*>(QApplication::activeModalWidget());
                QVERIFY(files);
                files->setDirectory(dir.path());
                files->findChild<QLineEdit*>(QStringLiteral("fileNameEdit"))->setText(QStringLiteral("mycfg"));
                // The question, if any, comes while Save is pressed; the
                // poll goes with the file dialog.
                auto* poll = new QTimer(files);
                connect(poll, &QTimer::timeout, [&asked, answer, poll] {
                    if (auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget())) {
                        poll->stop();
                        asked = box->text();
                        box->button(answer)->click();  // the static box reads the button
                    }
                });
                poll->start(20);
                static_cast<QDialog*>(files)->accept();  // Save
                if (files->isVisible())
                    files->reject();
            });
            QTest::mouseClick(child<QPushButton>(dialog, "btnSaveConfig"), Qt::LeftButton);
            QCOMPARE(QDir(dir.path()).entryList(QDir::Files), QStringList{QStringLiteral("mycfg.ioc")});
            QVERIFY(fileBytes(saved).contains("\nport=" + QByteArray::number(save.stored) + '\n'));
            QCOMPARE(asked, typed == QLatin1String("15004")
                                ? QString()
                                : QStringLiteral("mycfg.ioc already exists.\nDo you want to replace it?"));
        }
    }

    // On a fresh account (no Documents, no program data folder yet) every
    // chooser starts in an existing folder: a missing one would be offered
    // as the file name ("Lyvern", "Documents"). Paths typed into the fields
    // whose folders have gone start there too.
    void choosersStartInAnExistingFolder_data()
    {
        QTest::addColumn<QString>("button");
        QTest::addColumn<QString>("field");
        QTest::newRow("Load I/O Configuration File") << "btnLoadConfig" << "";
        QTest::newRow("Save I/O Configuration File") << "btnSaveConfig" << "";
        QTest::newRow("Select Recording File") << "btnFileInputPath" << "edtFileInputPath";
        QTest::newRow("Select Recording File Storage Path") << "btnFileOutputPath" << "edtFileOutputPath";
    }

    void choosersStartInAnExistingFolder()
    {
        QFETCH(QString, button);
        QFETCH(QString, field);
        FreshHome home;
        QStringList starts;
        IOConfigWindow::choosePath = [&](QWidget*, IOConfigWindow::Chooser, const QString&, const QString& start,
                                         const QString&) {
            starts << start;
            return QString();
        };
        IOConfigWindow dialog;
        QAbstractButton* chooser = child<QAbstractButton>(dialog, qPrintable(button));
        chooser->click();
        QCOMPARE(starts.value(0), home.path());
        if (!field.isEmpty()) {
            child<QLineEdit>(dialog, qPrintable(field))->setText(home.path() + "/gone/recordings");
            chooser->click();
            QCOMPARE(starts.value(1), home.path());
        }
        for (const QString& start : qAsConst(starts))
            QCOMPARE(unsoundStart(start), QString());
    }

private:
    template <typename T>
    static T* child(QWidget& parent, const char* name)
    {
        T* widget = parent.findChild<T*>(QLatin1String(name));
        if (!widget)
            qFatal("no widget %s", name);
        return widget;
    }

    static QString text(QWidget& parent, const char* name) { return child<QLineEdit>(parent, name)->text(); }

    // The port the record holds from the port field of that name.
    static int storedPort(const IOConfig& config, const QString& field)
    {
        const QMap<QString, int> stored = {{"edtUdpMcastInputPort", config.udpMcastInputPort},
                                           {"edtTcpClientInputPort", config.tcpClientInputPort},
                                           {"edtUdpInputPort", config.udpInputPort},
                                           {"edtUdpMcastOutputPort", config.udpMcastOutputPort}};
        return stored.value(field, -1);
    }

    // Presses OK or Save... (which the chooser answers with `written`): with
    // a box expected, it refuses, the dialog stays and nothing is written;
    // otherwise the file is written.
    static void press(IOConfigWindow& dialog, const char* button, const QString& written, const QString& box)
    {
        if (box.isEmpty()) {
            // A refusal is answered, so that it fails the row rather than
            // waiting for a click; the timer goes with the dialog.
            QString refused;
            QTimer::singleShot(0, &dialog, [&refused] {
                if (auto* shown = qobject_cast<QMessageBox*>(QApplication::activeModalWidget())) {
                    refused = shown->text();
                    shown->done(QMessageBox::Ok);
                }
            });
            QTest::mouseClick(child<QPushButton>(dialog, button), Qt::LeftButton);
            QCOMPARE(refused, QString());
            QVERIFY2(QFile::exists(written), button);
            return;
        }
        BoxCatcher refusal;
        QTest::mouseClick(child<QPushButton>(dialog, button), Qt::LeftButton);
        QCOMPARE(refusal.title, QStringLiteral("Warning"));
        QCOMPARE(refusal.text, box);
        QVERIFY(dialog.isVisible());
        QVERIFY2(!QFile::exists(written), button);
    }

    // Clears the field and types into it, as a user does.
    static void retype(QLineEdit* edit, const QString& typed)
    {
        edit->selectAll();
        QTest::keyClick(edit, Qt::Key_Delete);
        edit->setCursorPosition(0);
        QTest::keyClicks(edit, typed);
    }

    // Pastes `text` over the whole field, as Ctrl+V does.
    static void paste(QLineEdit* edit, const QString& text)
    {
        QApplication::clipboard()->setText(text);
        edit->setFocus();
        edit->selectAll();
        QTest::keySequence(edit, QKeySequence::Paste);
    }

    QString chosen;
    IOConfigWindow::ChoosePath qtChoosers;  // Qt's file dialogs
};

QTEST_MAIN(TestIOConfigWindow)
#include "tst_ioconfigwindow.moc"
