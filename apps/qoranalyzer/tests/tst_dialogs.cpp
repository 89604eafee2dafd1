// The options and multicast dialogs, on their own.
#include "componentprompts.h"
#include "configwindow.h"
#include "mcastwindow.h"
#include "modalhelper.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>
#include <QMessageBox>
#include <QSettings>
#include <QTemporaryDir>
#include <QTest>

#include <qorcodec.h>

#include <gtest/gtest.h>

namespace {

class Settings : public ::testing::Test
{
protected:
    void SetUp() override { QSettings().clear(); }
};

QStringList texts(const QComboBox* box)
{
    QStringList list;
    for (int i = 0; i < box->count(); ++i)
        list << box->itemText(i) + "=" + box->itemData(i).toString();
    return list;
}

} // namespace

using ConfigWindowTest = Settings;

TEST_F(ConfigWindowTest, FreshSettingsShowTheDefaults)
{
    ConfigWindow dialog;
    auto* map = dialog.findChild<QComboBox*>("cboMapServiceProvider");
    auto* style = dialog.findChild<QComboBox*>("cboHtmlStyleSheet");
    auto* latLong = dialog.findChild<QComboBox*>("cboLatLongFormat");
    EXPECT_EQ(texts(map).join('|'),
              "Don't Show Map=0|Google Maps=1|Open Street Map=4|Baidu Map=3|Tencent Map (China Only)=2");
    EXPECT_EQ(map->currentText(), "Google Maps");
    EXPECT_EQ(style->currentText(), "Classic");
    EXPECT_FALSE(dialog.findChild<QCheckBox*>("chkNoUpdateTrackView")->isChecked());
    EXPECT_FALSE(latLong->isEnabled());
    EXPECT_EQ(latLong->count(), 5);
    EXPECT_EQ(dialog.windowTitle(), "Options");
    const ConfigOptions options = dialog.options();
    EXPECT_EQ(options.mapService, 1);
    EXPECT_EQ(options.styleName, "Classic");
    EXPECT_EQ(options.styleFile, "style_qt.css");
    EXPECT_FALSE(options.noUpdateTrackView);
    EXPECT_TRUE(options.baiduKey.isEmpty());
}

TEST_F(ConfigWindowTest, StoredChoicesAreShownAndKeptByNumber)
{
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
        stored.styleFile = "style_lightgray.css";
        stored.noUpdateTrackView = true;
        stored.tencentKey = "key-1";
        ConfigWindow::saveOptions(stored);
        EXPECT_EQ(QSettings().value("TreeView/DetailDescription/mapService").toInt(), c.stored);
        EXPECT_EQ(QSettings().value("TrackView/General/noUpdateTrackView").toBool(), true);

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
    applyMapOptions(stored);
    const auto baiduUrl = [] {
        char url[1024] = "";
        qor_get_map_url_baidu(url, sizeof url, 200, 200, 0, 48.0, 2.0);
        return QString::fromLatin1(url);
    };
    const QString urlBefore = baiduUrl();
    ASSERT_TRUE(urlBefore.contains("stored-key"));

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
        EXPECT_EQ(addr->inputMask(), "000.000.000.000");
        addr->setText(c.address);
        port->setText(c.port);
        QString warning;
        if (!c.accepted) {
            onNextModal([&warning](QWidget* modal) {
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
            EXPECT_TRUE(dialog.groupAddress.isNull());
            EXPECT_EQ(dialog.port, 0);
        }
    }
}

int main(int argc, char** argv)
{
    ::testing::InitGoogleTest(&argc, argv);
    if (::testing::GTEST_FLAG(list_tests))
        return RUN_ALL_TESTS();
    QTemporaryDir home;
    qputenv("XDG_CONFIG_HOME", home.path().toLocal8Bit());
    qputenv("HOME", home.path().toLocal8Bit());
    qputenv("QT_QPA_PLATFORM", "offscreen");  // no web view here
    QApplication app(argc, argv);
    QCoreApplication::setOrganizationName("Keltane");
    QCoreApplication::setApplicationName("QorAnalyzer");
    return RUN_ALL_TESTS();
}
