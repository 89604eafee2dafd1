// The detail page of tree nodes in the window's web view, its theme, and
// its HTML, PDF and print exports. Fixture: the D48 packet (CAT048 block of
// 30 octets, its record at octets 3..29) and D62 for a map position.
#include "componentsprobe.h"
#include "mainwindowfixture.h"
#include "qhexedit.h"
#include "ui_mainwindow.h"

#include <qorcodec.h>

#include <QAction>
#include <QDir>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QFile>
#include <QPrinter>
#include <QRegularExpression>
#include <QSignalSpy>
#include <QTimer>
#include <QTest>
#include <QTreeView>
#include <QWebEnginePage>
#include <QWebEngineScript>
#include <QWebEngineSettings>
#include <QWebEngineView>

#include <gtest/gtest.h>

#include <sys/stat.h>

namespace {

QByteArray readFile(const QString& path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// Waits until `done` holds or the time is up.
bool waitFor(const std::function<bool()>& done, int ms = 20000)
{
    QElapsedTimer timer;
    timer.start();
    while (!done() && timer.elapsed() < ms)
        QTest::qWait(20);
    return done();
}

class DetailView : public ::testing::Test
{
protected:
    void SetUp() override
    {
        probe = std::make_unique<ComponentsProbe>(f.window());
        probe->setCssFile("style_qt.css");
        f.feed(packetOf(octets(kD48)), 0);
        f.feed(packetOf(octets(kD62)), 0);
        f.selectPacket(0);
    }

    // Selects the tree node at the row path (block, record, item).
    void select(std::initializer_list<int> rows)
    {
        QModelIndex index;
        for (int row : rows)
            index = f.blockModel().index(row, 0, index);
        ASSERT_TRUE(index.isValid());
        f.ui()->treTreeViewDataBlock->setCurrentIndex(index);
    }

    std::pair<int, int> hexSelection() const
    {
        return {f.ui()->hexTreeViewDataPacket->selectionBegin(), f.ui()->hexTreeViewDataPacket->selectionEnd()};
    }

    // Runs a script in the page's own world (the page itself runs none).
    QString evaluate(const QString& script)
    {
        QWebEnginePage* page = f.ui()->webTreeViewDataItem->page();
        QString result = "<no answer>";
        bool answered = false;
        page->runJavaScript(script, QWebEngineScript::ApplicationWorld, [&](const QVariant& v) {
            result = v.toString();
            answered = true;
        });
        waitFor([&] { return answered; });
        return result;
    }

    bool pageShows(const QString& text)
    {
        return waitFor([&] { return evaluate("document.body ? document.body.innerText : ''").contains(text); });
    }

    MainWindowFixture f;
    std::unique_ptr<ComponentsProbe> probe;
};

TEST_F(DetailView, ItemNodeShowsItsPageAndMarksItsOctets)
{
    select({0, 0, 2});
    EXPECT_EQ(hexSelection(), std::make_pair(10, 11));
    const QString html = probe->detailHtml();
    EXPECT_TRUE(html.startsWith("<html><head><link rel=\"stylesheet\" type=\"text/css\" "
                                "href=\"qrc:///resource/css/style_qt.css\" /></head><body>"
                                "<h1>Data Item I048/020 - Target Report Descriptor</h1><h3>Summary</h3><p>"));
    EXPECT_TRUE(html.contains("<h3>Raw Data in Hexadecimal</h3><p><table class=\"hex_table\">"));
    EXPECT_TRUE(html.contains("<h3>Detaild Description</h3>"));
    EXPECT_TRUE(html.endsWith("</p></body></html>"));
    EXPECT_FALSE(f.ui()->webTreeViewDataItem->page()->settings()->testAttribute(QWebEngineSettings::JavascriptEnabled));
    ASSERT_TRUE(pageShows("Data Item I048/020 - Target Report Descriptor"));

    // The theme's stylesheet loads: the detail table's header and the hex
    // table's header take its colours (#A7C942, #EAF2D3).
    EXPECT_TRUE(waitFor([&] {
        return evaluate("getComputedStyle(document.querySelector('.detail_table th')).backgroundColor") ==
               "rgb(167, 201, 66)";
    })) << evaluate("getComputedStyle(document.querySelector('.detail_table th')).backgroundColor").toStdString();
    EXPECT_EQ(evaluate("getComputedStyle(document.querySelector('.hex_table th')).backgroundColor"),
              "rgb(234, 242, 211)");
    EXPECT_EQ(evaluate("getComputedStyle(document.querySelector('h1')).fontSize"), "19.2px");  // 1.2em of 16px
}

// A new input empties the tree, and with it the hex view, the page and the
// C export: nothing of the previous input's packet stays in sight.
TEST_F(DetailView, ANewInputTakesThePacketShownAway)
{
    select({0, 0, 2});
    ASSERT_TRUE(pageShows("Data Item I048/020"));
    ASSERT_FALSE(f.ui()->hexTreeViewDataPacket->data().isEmpty());

    f.load(f.writeRex("next.rex", {packetOf(octets(kD62))}));
    ASSERT_EQ(f.packetModel().rowCount(), 1);
    EXPECT_EQ(f.blockModel().rowCount(), 0);
    EXPECT_TRUE(f.ui()->hexTreeViewDataPacket->data().isEmpty());
    EXPECT_TRUE(probe->detailHtml().isEmpty());
    EXPECT_TRUE(waitFor([&] { return evaluate("document.body ? document.body.innerText : ''").isEmpty(); }));
    probe->answer = f.tempPath("datapacket.c");
    f.ui()->actSaveDataCStruct->trigger();
    EXPECT_TRUE(probe->asked.isEmpty());
    EXPECT_FALSE(QFile::exists(probe->answer));
}

TEST_F(DetailView, RecordNodeShowsEveryItemInOrder)
{
    select({0, 0});
    EXPECT_EQ(hexSelection(), std::make_pair(3, 30));
    const QString html = probe->detailHtml();
    EXPECT_TRUE(html.contains("<h1>Data Record - I048</h1><h3>Raw Data in Hexadecimal</h3>"));
    int at = html.indexOf("<h3>List of Dataitems</h3>");
    ASSERT_GT(at, 0);
    for (const char* type : {"I048/010", "I048/140", "I048/020", "I048/040", "I048/070", "I048/090", "I048/220",
                             "I048/240", "I048/161"}) {
        const int next = html.indexOf(QString("<h1>Data Item %1 - ").arg(type), at);
        EXPECT_GT(next, at) << type;
        at = next;
    }
    EXPECT_GT(html.indexOf("<h3>References</h3>"), at);
    EXPECT_TRUE(pageShows("List of Dataitems"));
}

TEST_F(DetailView, BlockNodeMarksOctetsAndKeepsThePage)
{
    select({0, 0, 8});
    const QString page = probe->detailHtml();
    EXPECT_TRUE(page.contains("I048/161"));
    select({0});
    EXPECT_EQ(hexSelection(), std::make_pair(0, 30));
    EXPECT_EQ(probe->detailHtml(), page);

    // Another packet empties the view, and the page goes with it.
    f.selectPacket(1);
    EXPECT_TRUE(probe->detailHtml().isEmpty());
}

TEST_F(DetailView, ABrokenFirstBlockIsSkippedAndMarksStayOnTheirOctets)
{
    // 22 00 06 F0 03 04, a CAT034 block whose record is cut, skipped by its
    // LEN: the tree holds D48 alone, which lies at payload octets 6 to 36.
    f.feed(packetOf(QByteArray::fromHex("220006F00304") + octets(kD48)), 0);
    f.selectPacket(2);
    ASSERT_EQ(f.blockModel().rowCount(), 1);
    select({0});
    EXPECT_EQ(hexSelection(), std::make_pair(6, 36));
    select({0, 0});
    EXPECT_EQ(hexSelection(), std::make_pair(9, 36));
}

TEST_F(DetailView, HtmlExportInlinesTheTheme)
{
    select({0, 0, 2});
    probe->answer = f.tempPath("detail.html");
    f.ui()->actSaveDetailHtml->trigger();
    ASSERT_EQ(probe->asked.size(), 1);
    EXPECT_EQ(probe->asked[0], (QStringList{"Save As HTML", "detail.html", "Web Pages (*.html *.htm)"}));
    const QByteArray file = readFile(probe->answer);
    QFile theme(":/resource/css/style_qt.css");
    ASSERT_TRUE(theme.open(QIODevice::ReadOnly));
    EXPECT_TRUE(file.contains("<style type=\"text/css\">" + theme.readAll() + "</style>"));
    EXPECT_FALSE(file.contains("qrc:"));
    EXPECT_TRUE(file.contains("<h1>Data Item I048/020 - Target Report Descriptor</h1>"));
    EXPECT_TRUE(probe->warnings.isEmpty());

    // A theme that cannot be read leaves an existing file as it was.
    probe->setCssFile("missing.css");
    f.ui()->actSaveDetailHtml->trigger();
    EXPECT_EQ(readFile(probe->answer), file);
    ASSERT_EQ(probe->warnings.size(), 1);
    EXPECT_TRUE(probe->warnings[0].startsWith("Save As HTML: "));

    // Cancelling writes nothing.
    probe->answer.clear();
    f.ui()->actSaveDetailHtml->trigger();
    EXPECT_EQ(probe->warnings.size(), 1);
}

TEST_F(DetailView, HtmlExportWithoutAPageSaysSoAndWritesNothing)
{
    // A packet is selected, but no record or item of it: no page was built.
    probe->answer = f.tempPath("detail.html");
    {
        QFile old(probe->answer);
        ASSERT_TRUE(old.open(QIODevice::WriteOnly));
        old.write("an earlier page");
    }
    f.ui()->actSaveDetailHtml->trigger();
    EXPECT_TRUE(probe->asked.isEmpty());
    ASSERT_EQ(probe->warnings.size(), 1);
    EXPECT_EQ(probe->warnings[0], "Save As HTML: No data record or data item is selected, so there is no detail "
                                  "page to save.\nSelect one in the packet's tree first.\nNothing was saved.");
    EXPECT_EQ(readFile(probe->answer), "an earlier page");
}

// The HTML is the page the view shows, as the PDF is: once another packet
// is selected the view is empty, and the export says so before its file
// dialog; an item of that packet shows its page, and that page is saved.
TEST_F(DetailView, HtmlExportSavesOnlyThePageShown)
{
    QAction* saveHtml = f.window()->findChild<QAction*>("actSaveDetailHtml");
    ASSERT_TRUE(saveHtml);
    select({0, 0, 2});
    ASSERT_TRUE(pageShows("Target Report Descriptor"));
    probe->answer = f.tempPath("detail.html");
    {
        QFile old(probe->answer);
        ASSERT_TRUE(old.open(QIODevice::WriteOnly));
        old.write("an earlier page");
    }

    f.selectPacket(1);
    ASSERT_TRUE(waitFor([&] { return evaluate("document.body ? document.body.innerText : ''").isEmpty(); }));
    saveHtml->trigger();
    EXPECT_TRUE(probe->asked.isEmpty());
    EXPECT_EQ(probe->warnings, QStringList{"Save As HTML: No data record or data item is selected, so there is no "
                                           "detail page to save.\nSelect one in the packet's tree first.\n"
                                           "Nothing was saved."});
    EXPECT_EQ(readFile(probe->answer), "an earlier page");

    // The headings of the file are those of the page in the view.
    select({0, 0, 1});  // I062/105 of the D62 packet
    ASSERT_TRUE(pageShows("I062/105"));
    const QString shown = evaluate("Array.from(document.querySelectorAll('h1')).map(h => h.innerText).join('|')");
    saveHtml->trigger();
    EXPECT_EQ(probe->asked.size(), 1);
    QStringList saved;
    const QString file = QString::fromUtf8(readFile(probe->answer));
    for (auto h1 = QRegularExpression("<h1>(.*?)</h1>").globalMatch(file); h1.hasNext();)
        saved << h1.next().captured(1);
    EXPECT_EQ(saved.join('|'), shown);
    EXPECT_TRUE(shown.startsWith("Data Item I062/105 - ")) << shown.toStdString();
    EXPECT_FALSE(file.contains("I048"));
    EXPECT_EQ(probe->warnings.size(), 1);
}

TEST_F(DetailView, MapImagesWithAServiceKeyStayOutOfExports)
{
    ASSERT_TRUE(qor_set_map_service_key(QOR_MAP_SERVICE_BAIDU, "testkey123"));
    qor_reg_callback_get_map_url(qor_get_map_url_baidu);
    f.selectPacket(1);
    select({0, 0, 1});  // I062/105, the WGS-84 position
    ASSERT_TRUE(probe->detailHtml().contains("ak=testkey123")) << probe->detailHtml().toStdString();

    probe->answer = f.tempPath("map.html");
    f.ui()->actSaveDetailHtml->trigger();
    const QByteArray file = readFile(probe->answer);
    EXPECT_TRUE(file.contains("I062/105"));
    EXPECT_FALSE(file.contains("testkey123"));
    EXPECT_FALSE(file.contains("<img"));
    qor_set_map_service_key(QOR_MAP_SERVICE_BAIDU, nullptr);
}

TEST_F(DetailView, PdfExportIsA4WithoutMargins)
{
    select({0, 0, 2});
    ASSERT_TRUE(pageShows("Target Report Descriptor"));
    probe->answer = f.tempPath("detail.pdf");
    // The new file gets the permissions of the other exports.
    umask(022);
    f.ui()->actSaveDetailPdf->trigger();
    EXPECT_EQ(probe->asked.value(0), (QStringList{"Save As PDF", "detail.pdf", "Adobe PDF Files (*.pdf)"}));
    ASSERT_TRUE(waitFor([&] { return readFile(probe->answer).startsWith("%PDF"); }, 30000));
    EXPECT_EQ(QFile::permissions(probe->answer) & (QFile::ReadGroup | QFile::ReadOther),
              QFile::ReadGroup | QFile::ReadOther);
    const QByteArray pdf = readFile(probe->answer);
    EXPECT_TRUE(pdf.endsWith("%%EOF") || pdf.endsWith("%%EOF\n"));
    // A4 portrait in points: 595 x 842 (rounded by the engine).
    const QRegularExpression mediaBox(R"(/MediaBox\s*\[\s*0\s+0\s+(59[45](?:\.\d+)?)\s+(84[12](?:\.\d+)?)\s*\])");
    EXPECT_TRUE(mediaBox.match(QString::fromLatin1(pdf.constData(), pdf.size())).hasMatch());
    EXPECT_TRUE(probe->warnings.isEmpty());

    // A folder that does not exist: said, nothing written.
    probe->answer = f.tempPath("missing/detail.pdf");
    f.ui()->actSaveDetailPdf->trigger();
    ASSERT_TRUE(waitFor([&] { return !probe->warnings.isEmpty(); }, 30000));
    EXPECT_TRUE(probe->warnings.at(0).startsWith("Save As PDF: Failed to save " + probe->answer + ":\n"));
}

// The PDF is the page as the view shows it: with none shown (no record or
// item selected yet, or another packet selected since) it says so before
// its file dialog, and an existing file stays as it was.
TEST_F(DetailView, PdfExportWithoutAPageShownSaysSoAndWritesNothing)
{
    probe->answer = f.tempPath("detail.pdf");
    {
        QFile old(probe->answer);
        ASSERT_TRUE(old.open(QIODevice::WriteOnly));
        old.write("an earlier page");
    }
    const QString said = "Save As PDF: No data record or data item is selected, so there is no detail page to "
                         "save.\nSelect one in the packet's tree first.\nNothing was saved.";
    f.ui()->actSaveDetailPdf->trigger();
    EXPECT_EQ(probe->warnings, QStringList{said});

    select({0, 0, 2});
    ASSERT_TRUE(pageShows("Target Report Descriptor"));
    f.selectPacket(1);
    f.ui()->actSaveDetailPdf->trigger();
    EXPECT_EQ(probe->warnings, (QStringList{said, said}));
    EXPECT_TRUE(probe->asked.isEmpty());
    EXPECT_EQ(readFile(probe->answer), "an earlier page");
}

TEST_F(DetailView, PrintSendsThePageToTheChosenPrinter)
{
    select({0, 0, 2});
    ASSERT_TRUE(pageShows("Target Report Descriptor"));
    const QString path = f.tempPath("printed.pdf");
    int asked = 0;
    const auto saved = Prompts::choosePrinter;
    Prompts::choosePrinter = [&](QWidget*, QPrinter* printer) {
        ++asked;
        printer->setOutputFormat(QPrinter::PdfFormat);
        printer->setOutputFileName(path);
        return asked == 1;  // accepted once, then cancelled
    };
    f.ui()->actPrintDetailHtml->trigger();
    EXPECT_TRUE(waitFor([&] { return QFileInfo(path).size() > 0; }));
    EXPECT_TRUE(readFile(path).startsWith("%PDF"));

    QFile::remove(path);
    f.ui()->actPrintDetailHtml->trigger();
    QTest::qWait(500);
    EXPECT_FALSE(QFileInfo::exists(path));
    EXPECT_EQ(asked, 2);
    Prompts::choosePrinter = saved;
}

}  // namespace
