// The options and multicast dialogs, on their own, and the save dialogs of
// the analyzer's windows.
#include "componentprompts.h"
#include "configwindow.h"
#include "fileconversionwindow.h"
#include "kmlwindow.h"
#include "mcastwindow.h"
#include "messagedelaywindow.h"
#include "modalhelper.h"
#include "radarcoveragewindow.h"
#include "radarnorthmarkerwindow.h"
#include "rdcuviewconfigwindow.h"

#include <QAbstractButton>
#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QClipboard>
#include <QComboBox>
#include <QFileDialog>
#include <QLineEdit>
#include <QMessageBox>
#include <QSettings>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>

#include <qorcodec.h>

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <utility>

namespace {

// Fixture that empties the default QSettings store before each test, so options saved by one test
// cannot show up in the next. It relies on main() having set the organization and application
// names, which a default-constructed QSettings needs to find its store, and on the configuration
// home that main() redirects to a temporary directory.
class Settings : public ::testing::Test
{
protected:
    void SetUp() override { QSettings().clear(); }
};

// Flattens a combo box into "text=data" entries in display order, so one string comparison covers
// the wording, the stored number and the order together.
QStringList texts(const QComboBox* box)
{
    QStringList list;
    for (int i = 0; i < box->count(); ++i)
        list << box->itemText(i) + "=" + box->itemData(i).toString();
    return list;
}

// Presses OK on a shown dialog; the text of the box it opens, answered, or
// empty. A refusal fails the row rather than waiting for a click, and the
// poll goes with the dialog, so an accepted row leaves none behind.
std::string okRefusal(QDialog& dialog)
{
    QString refusal;
    // The timer is a child of the dialog, so it is deleted with it and needs no cleanup here.
    auto* poll = new QTimer(&dialog);
    // A refusal box runs its own event loop inside accept(), which does not return until the box
    // is closed. The timer ticks in that loop, and that is how the box gets read and closed from
    // here.
    QObject::connect(poll, &QTimer::timeout, [&refusal] {
        // The cast gives null when no modal widget is up or when it is not a message box, so such
        // a tick does nothing and the next one looks again.
        if (auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget())) {
            refusal = box->text();
            box->close();
        }
    });
    poll->start(20);
    // When the dialog accepts without a box, no nested loop runs, no tick is handled and the
    // returned text stays empty.
    dialog.accept();
    return refusal.toStdString();
}

} // namespace

using ConfigWindowTest = Settings;

TEST_F(ConfigWindowTest, FreshSettingsShowTheDefaults)
{
    ConfigWindow dialog;
    auto* map = dialog.findChild<QComboBox*>("cboMapServiceProvider");
    auto* style = dialog.findChild<QComboBox*>("cboHtmlStyleSheet");
    auto* latLong = dialog.findChild<QComboBox*>("cboLatLongFormat");
    // The data numbers are out of step with the positions: Open Street Map is third but carries 4,
    // Tencent is last but carries 2. The number is what gets stored, so a row index must not be
    // used in its place.
    EXPECT_EQ(texts(map).join('|'),
              "Don't Show Map=0|Google Maps=1|Open Street Map=4|Baidu Map=3|Tencent Map (China Only)=2");
    EXPECT_EQ(map->currentText(), "Google Maps");
    EXPECT_EQ(style->currentText(), "Classic");
    EXPECT_FALSE(dialog.findChild<QCheckBox*>("chkNoUpdateTrackView")->isChecked());
    EXPECT_FALSE(latLong->isEnabled());
    EXPECT_EQ(latLong->count(), 5);
    EXPECT_EQ(dialog.windowTitle(), "Options");
    // With an empty store, options() must report the same defaults that the widgets show,
    // including the style sheet file that belongs to the selected style name.
    const ConfigOptions options = dialog.options();
    EXPECT_EQ(options.mapService, 1);
    EXPECT_EQ(options.styleName, "Classic");
    EXPECT_EQ(options.styleFile, "style_qt.css");
    EXPECT_FALSE(options.noUpdateTrackView);
    EXPECT_TRUE(options.baiduKey.isEmpty());
}

TEST_F(ConfigWindowTest, StoredChoicesAreShownAndKeptByNumber)
{
    // `stored` and `styleName` go into the settings; `shown` and `style` are the texts the combo
    // boxes must then display, and `back` is the service number options() must return.
    struct Case { int stored; const char* shown; int back; const char* styleName; const char* style; };
    const Case cases[] = {
        {2, "Tencent Map (China Only)", 2, "Light Blue", "Light Blue"},
        {4, "Open Street Map", 4, "Foo", "Light Gray"},  // an unknown style name shows "Light Gray"
        {0, "Don't Show Map", 0, "classic", "Light Gray"},  // the name compares case-sensitively
        {9, "Google Maps", 1, "Classic", "Classic"},   // an unknown service is the Google one
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.stored);
        ConfigOptions stored;
        stored.mapService = c.stored;
        stored.styleName = c.styleName;
        // The file is the same in each row, yet the last row must show "Classic": the style is
        // selected by its stored name, not by its file.
        stored.styleFile = "style_lightgray.css";
        stored.noUpdateTrackView = true;
        stored.tencentKey = "key-1";
        ConfigWindow::saveOptions(stored);
        // Saving writes the number unchecked, so 9 is stored as 9. The fallback happens on
        // showing: the dialog has no entry for 9, selects Google Maps, and options() then returns
        // 1.
        EXPECT_EQ(QSettings().value("TreeView/DetailDescription/mapService").toInt(), c.stored);
        EXPECT_EQ(QSettings().value("TrackView/General/noUpdateTrackView").toBool(), true);

        // Built after the save, because the dialog must pick up its choices from the settings.
        ConfigWindow dialog;
        EXPECT_EQ(dialog.findChild<QComboBox*>("cboMapServiceProvider")->currentText(), c.shown);
        EXPECT_EQ(dialog.findChild<QComboBox*>("cboHtmlStyleSheet")->currentText(), c.style);
        EXPECT_EQ(dialog.options().mapService, c.back);
        EXPECT_TRUE(dialog.options().noUpdateTrackView);
        EXPECT_EQ(dialog.options().tencentKey, "key-1");
    }
}

TEST_F(ConfigWindowTest, MapKeysTheCodecRefusesAreSaidAndKeepTheDialogOpen)
{
    ConfigOptions stored;
    stored.baiduKey = "stored-key";
    ConfigWindow::saveOptions(stored);
    // Saving only stores the key; this call puts it in use, which the URL below depends on.
    applyMapOptions(stored);
    // Builds a map URL with the codec, which carries the key in use and so makes that key
    // observable from outside.
    const auto baiduUrl = [] {
        char url[1024] = "";
        qor_get_map_url_baidu(url, sizeof url, 200, 200, 0, 48.0, 2.0);
        return QString::fromLatin1(url);
    };
    const QString urlBefore = baiduUrl();
    // Without this, the comparisons with urlBefore further down would also hold for a URL that
    // carries no key at all, and would prove nothing.
    ASSERT_TRUE(urlBefore.contains("stored-key"));

    // `said` is the map name the refusal must mention, or null when both keys are acceptable. In
    // the second row the Baidu key is fine, so the message has to name Tencent.
    struct Case { QString baidu; QString tencent; const char* said; };
    const Case cases[] = {
        {"bad key!", "", "Baidu Map"},
        {"ok-key", "<img src=x>", "Tencent Map (China Only)"},
        {"", QString(128, 'k'), "Tencent Map (China Only)"},  // 127 at most
        {"ok.key_1", QString(127, 'k'), nullptr},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.baidu.toStdString());
        ConfigWindow dialog;
        dialog.findChild<QLineEdit*>("edtBaiduKey")->setText(c.baidu);
        dialog.findChild<QLineEdit*>("edtTencentKey")->setText(c.tencent);
        QString title, text;
        if (c.said) {
            // Set up before accept(), which blocks while the box is open. The accepted row sets up
            // no handler, since no box will come to use it up.
            onNextModal<QMessageBox>([&](QMessageBox* box) {
                title = box->windowTitle();
                text = box->text();
                box->close();
            });
        }
        dialog.accept();
        if (c.said) {
            EXPECT_NE(dialog.result(), QDialog::Accepted);
            EXPECT_EQ(title, "Options");
            EXPECT_TRUE(text.startsWith(QString("The key of %1 cannot be used").arg(c.said))) << text.toStdString();
        } else {
            // An accepted dialog has only agreed to the keys. The URL check below holds for this
            // row too, so accept() by itself must not put "ok.key_1" in use.
            EXPECT_EQ(dialog.result(), QDialog::Accepted);
        }
        // Judging the keys leaves the keys in use as they were.
        EXPECT_EQ(baiduUrl(), urlBefore);
    }
}

TEST(Prompts, WarningsShowTheirTextAsPlainText)
{
    // A file name that looks like markup is shown as it is: no bold, no
    // vanished tags, no image loaded.
    const QString text = "Failed to save /proc/<b>BOLD</b><u>und</u><img src=x>.html:\nPermission denied";
    QString shown, title;
    // Starts at a value other than the expected one, so the check fails if the handler never ran.
    // AutoText is also the message box default, under which Qt would render this text as markup.
    Qt::TextFormat format = Qt::AutoText;
    onNextModal<QMessageBox>([&](QMessageBox* box) {
        shown = box->text();
        title = box->windowTitle();
        format = box->textFormat();
        box->close();
    });
    Prompts::warning(nullptr, "Save As HTML", text);
    EXPECT_EQ(format, Qt::PlainText);
    EXPECT_EQ(shown, text);
    EXPECT_EQ(title, "Save As HTML");
}

TEST(McastWindowTest, ReadsDecimalOctetsAndRefusesWhatCannotBeJoined)
{
    struct Case { const char* address; const char* port; bool accepted; const char* group; int portValue; };
    // The zero-padded rows tell decimal from octal: read as octal, 010 would be 8 and 008 would
    // not be a number, while the expected group is 239.10.0.8.
    const Case cases[] = {
        {"239.1.1.1", "40001", true, "239.1.1.1", 40001},
        {"239.001.010.001", "40001", true, "239.1.10.1", 40001},  // zero-padded octets are decimal
        {"239.010.000.008", "00080", true, "239.10.0.8", 80},
        {"192.168.1.1", "40001", false, "", 0},                   // not a multicast group
        {"239.1.1.1", "", false, "", 0},                          // no port
        {"239.1.1.1", "70000", false, "", 0},                     // not a port
        {"239.1.1.1", "0", false, "", 0},
        {"", "40001", false, "", 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.address) + ":" + c.port);
        McastWindow dialog;
        EXPECT_EQ(dialog.windowTitle(), "Multicast");
        EXPECT_FALSE(dialog.windowFlags() & Qt::WindowContextHelpButtonHint);
        auto* addr = dialog.findChild<QLineEdit*>("edtAddr");
        auto* port = dialog.findChild<QLineEdit*>("edtPort");
        // setText() bypasses any validator on the field, so values such as "70000" reach accept()
        // whatever the keyboard would let through.
        addr->setText(c.address);
        port->setText(c.port);
        QString warning;
        if (!c.accepted) {
            onNextModal([&warning](QWidget* modal) {
                // A modal of another kind is closed as well, so the row cannot hang, but leaves
                // `warning` empty and fails the title check.
                if (auto* box = qobject_cast<QMessageBox*>(modal))
                    warning = box->windowTitle();
                modal->close();
            });
        }
        dialog.accept();
        EXPECT_EQ(dialog.result() == QDialog::Accepted, c.accepted);
        if (c.accepted) {
            EXPECT_EQ(dialog.groupAddress, QHostAddress(c.group));
            EXPECT_EQ(dialog.port, c.portValue);
        } else {
            EXPECT_EQ(warning, "Warning");
            // Neither result may be set on a refusal. With a good address and port "70000", the
            // address must stay null too, so a caller never sees half a result.
            EXPECT_TRUE(dialog.groupAddress.isNull());
            EXPECT_EQ(dialog.port, 0);
        }
    }
}

// A user clicks into the empty fields wherever the pointer lands and types:
// each field shows the keys it took, and OK uses what they show.
TEST(McastWindowTest, TakesWhatIsTypedWhereverTheFieldWasClicked)
{
    struct Case { const char* typed; int port; };
    // The field text and the port are checked separately: " 64004" must keep its blank on screen
    // and still give 64004, and "000080" must stay six digits while giving 80.
    const Case cases[] = {
        {"52001", 52001},
        {" 64004", 64004},
        {"000080", 80},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.typed);
        McastWindow dialog;
        dialog.show();
        // The window has to be laid out and exposed first, so that the click position taken from
        // the field's rectangle is a real one.
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&dialog));
        auto* addr = dialog.findChild<QLineEdit*>("edtAddr");
        auto* port = dialog.findChild<QLineEdit*>("edtPort");
        for (auto [field, keys] : {std::pair{addr, "230.230.230.1"}, std::pair{port, c.typed}}) {
            // The centre of an empty field lies beyond its text, so the keys must still start at
            // the beginning wherever the click lands.
            QTest::mouseClick(field, Qt::LeftButton, {}, field->rect().center());
            QTest::keyClicks(field, keys);
        }
        EXPECT_EQ(addr->text().toStdString(), "230.230.230.1");
        EXPECT_EQ(port->text().toStdString(), c.typed);
        EXPECT_EQ(okRefusal(dialog), "");
        EXPECT_EQ(dialog.result(), QDialog::Accepted);
        EXPECT_EQ(dialog.groupAddress, QHostAddress("230.230.230.1"));
        EXPECT_EQ(dialog.port, c.port);
    }
}

// The port field shows whatever replaced the port it held (64999), typed or
// pasted, sign, blank and letter and all. OK takes a number 1-65535, blanks
// at either end aside, and refuses anything else quoting the field: it
// never binds a port the field no longer shows.
TEST(McastWindowTest, PortFieldShowsWhatWasGivenAndOkReadsItWhole)
{
    struct Case { const char* given; bool pasted; int port; };  // port 0: refused
    const Case cases[] = {
        {"+64012", false, 0},
        {"64 011", false, 0},
        {"64x016", false, 0},
        {"-64017", false, 0},
        {"+64015", true, 0},
        {"64x016", true, 0},
        {"70000", false, 0},
        {"70000", true, 0},
        {"0", false, 0},
        {"", false, 0},
        {" 64012 ", false, 64012},
        {" 64013 ", true, 64013},
        {"64014", true, 64014},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.pasted ? "pasted \"" : "typed \"") + c.given + '"');
        McastWindow dialog;
        dialog.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&dialog));
        dialog.findChild<QLineEdit*>("edtAddr")->setText("239.1.1.1");
        auto* port = dialog.findChild<QLineEdit*>("edtPort");
        // The old value is itself a valid port. If a rejected key or paste left it in place, OK
        // would accept 64999, which the checks on text and port would catch.
        port->setText("64999");
        port->setFocus();
        // Selecting everything makes the paste or the Delete key replace the whole old value
        // rather than add to it.
        port->selectAll();
        if (c.pasted) {
            QApplication::clipboard()->setText(c.given);
            QTest::keySequence(port, QKeySequence::Paste);
        } else {
            // Deleted explicitly because the row with the empty string types nothing, and the
            // field must still end up empty.
            QTest::keyClick(port, Qt::Key_Delete);
            QTest::keyClicks(port, c.given);
        }
        // Checked before OK is pressed, so a field that drops or alters characters is told apart
        // from an OK that misreads them.
        EXPECT_EQ(port->text().toStdString(), c.given);
        const std::string refusal = okRefusal(dialog);
        if (c.port == 0) {
            // The quote includes signs and inner blanks: "64 011" must be refused as it stands,
            // not joined into 64011.
            EXPECT_EQ(refusal, "\"" + std::string(c.given) + "\" is not a port between 1 and 65535.");
            EXPECT_NE(dialog.result(), QDialog::Accepted);
            EXPECT_EQ(dialog.port, 0);
        } else {
            EXPECT_EQ(refusal, "");
            EXPECT_EQ(dialog.result(), QDialog::Accepted);
            EXPECT_EQ(dialog.port, c.port);
        }
    }
}

// OK refuses what it cannot join, quoting the field as typed, nothing more.
TEST(McastWindowTest, RefusalQuotesOnlyWhatWasTyped)
{
    struct Case { const char* address; const char* port; const char* refusal; };
    // In the first row both fields are empty and the refusal speaks of the address, so the address
    // is judged before the port. The twenty-digit port does not fit a 64-bit integer, so its quote
    // has to come from the text and not from a converted number.
    const Case cases[] = {
        {"", "", "\"\" is not an IPv4 multicast address (224.0.0.0 to 239.255.255.255)."},
        {"239.1", "40001", "\"239.1\" is not an IPv4 multicast address (224.0.0.0 to 239.255.255.255)."},
        {"239.1.1.1", "", "\"\" is not a port between 1 and 65535."},
        {"239.1.1.1", "0", "\"0\" is not a port between 1 and 65535."},
        // Kept as typed, not cut to 7000 or 6553.
        {"239.1.1.1", "70000", "\"70000\" is not a port between 1 and 65535."},
        {"239.1.1.1", "65536", "\"65536\" is not a port between 1 and 65535."},
        {"239.1.1.1", "99999999999999999999", "\"99999999999999999999\" is not a port between 1 and 65535."},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.address) + ":" + c.port);
        McastWindow dialog;
        // Key events pass through the field's own input handling, unlike setText(), so a length
        // limit or validator that swallowed digits would show up in the quoted text.
        QTest::keyClicks(dialog.findChild<QLineEdit*>("edtAddr"), c.address);
        QTest::keyClicks(dialog.findChild<QLineEdit*>("edtPort"), c.port);
        QString refusal;
        onNextModal<QMessageBox>([&refusal](QMessageBox* box) {
            refusal = box->text();
            box->close();
        });
        dialog.accept();
        EXPECT_EQ(refusal.toStdString(), c.refusal);
        EXPECT_NE(dialog.result(), QDialog::Accepted);
    }
}

// Every save dialog of the analyzer, opened as a user opens it, is the
// suite's one: it adds the suffix of its one filter to a name typed without
// it ("nmlog" is saved as "nmlog.log"), and nothing where the user chooses.
TEST(SaveDialogsTest, AddTheSuffixOfTheirOneFilter)
{
    // The widget is the window's; `control` is the button or action that
    // opens the dialog.
    struct Case { const char* name; std::function<QWidget*()> window; const char* control; const char* suffix; };
    // Each row holds a factory instead of a window, so a window is built only when its row runs,
    // and the two coverage rows each get a fresh one.
    const Case cases[] = {
        {"KML File", [] { return new KmlWindow; }, "btnKmlFilePath", "kml"},
        {"converter output", [] { return new FileConversionWindow; }, "btnOutputFileName", ""},  // "All File (*)"
        {"north marker: Save Log File", [] { return new RadarNorthMarkerWindow; }, "actLog", "log"},
        {"delay: Save Log File", [] { return new MessageDelayWindow; }, "actLog", "log"},
        {"coverage: Save As", [] { return new RadarCoverageWindow; }, "actSaveAs", "sqlite"},
        {"coverage: Save Chart", [] { return new RadarCoverageWindow; }, "btnSaveChart", "svg"},
        {"RDCU viewer: Select Extraction File", [] { return new RdcuViewConfigWindow(nullptr); }, "btnFilePath", "rex"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Takes ownership of the raw pointer from the factory, so the window is destroyed at the
        // end of the row, also when FAIL() returns early.
        std::unique_ptr<QWidget> window(c.window());
        // An empty suffix is a valid expectation, for the converter output, so a marker text
        // stands for the case where no save dialog appeared.
        QString suffix = "(no save dialog)";
        onNextModal<QFileDialog>([&suffix](QFileDialog* dialog) {
            // A file dialog in open mode leaves the marker in place and fails the row, even if it
            // has a matching suffix.
            if (dialog->acceptMode() == QFileDialog::AcceptSave)
                suffix = dialog->defaultSuffix();
            // Rejecting lets the blocked click() or trigger() return without a file having been
            // chosen.
            dialog->reject();
        });
        // The control is looked up first as a button, then as an action, because the table mixes
        // both kinds under one name column.
        if (auto* button = window->findChild<QAbstractButton*>(c.control))
            button->click();
        else if (auto* action = window->findChild<QAction*>(c.control))
            action->trigger();
        else
            FAIL() << "no " << c.control;
        EXPECT_EQ(suffix.toStdString(), c.suffix);
    }
}

int main(int argc, char** argv)
{
    ::testing::InitGoogleTest(&argc, argv);
    // Listing the tests needs neither a GUI application nor a temporary directory, so it returns
    // before either is created.
    if (::testing::GTEST_FLAG(list_tests))
        return RUN_ALL_TESTS();
    // Declared before the application, so it is destroyed after it, and the directory is still
    // there while the application shuts down.
    QTemporaryDir home;
    // These variables must be set before QApplication is created and before any QSettings is used,
    // since the platform plugin and the settings paths are chosen from them.
    qputenv("XDG_CONFIG_HOME", home.path().toLocal8Bit());
    qputenv("HOME", home.path().toLocal8Bit());
    qputenv("QT_QPA_PLATFORM", "offscreen");  // no web view here
    QApplication app(argc, argv);
    // Default-constructed QSettings objects, in the fixture and in the checks on stored values,
    // derive their location from these two names, so both must be set before the tests run.
    QCoreApplication::setOrganizationName("Keltane");
    QCoreApplication::setApplicationName("QorAnalyzer");
    return RUN_ALL_TESTS();
}
