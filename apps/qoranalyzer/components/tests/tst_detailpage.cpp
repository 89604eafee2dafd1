// The detail page of items and records of a hand-made CAT048 block (D48),
// and the page made a file of its own.
#include "detailpage.h"
#include "componentfixtures.h"

#include <QtTest>

namespace {

// Checks the HTML that DetailPage builds for a single data item and for a whole record, and the
// self-contained copy that exportHtml() makes of such a page. Fixture blocks are decoded into
// records, the records or their items go to the static page builders with a style sheet name, and
// the returned text is compared piece by piece, so a change of markup shows up here. The head
// below is the one expected with style_qt.css; the page tests compare against it and the export
// test builds its input from it.
const char kHead[] =
    "<html><head><link rel=\"stylesheet\" type=\"text/css\" href=\"qrc:///resource/css/style_qt.css\" /></head><body>";

}  // namespace

class TestDetailPage : public QObject
{
    Q_OBJECT

private slots:
    void itemPage();
    void itemWithoutDetail();
    void recordPage();
    void dataTextsAreEscaped();
    void exportInlinesThemeAndDropsKeyedMaps();
};

void TestDetailPage::itemPage()
{
    const QByteArray block = fixture::d48();
    const qor_datarecord_t record = fixture::firstRecord(block);
    // The field specification FD D0 sets nine item bits besides the extension bit, six in FD and
    // three in D0. They stand for 010, 140, 020 and so on, which makes index 2 below I048/020.
    QCOMPARE(record.item_count, size_t(9));
    const QString page = DetailPage::itemPage(record.items[2], "style_qt.css");

    QVERIFY2(page.startsWith(QLatin1String(kHead) +
                             "<h1>Data Item I048/020 - Target Report Descriptor</h1><h3>Summary</h3><p>"),
             qPrintable(page.left(300)));
    QVERIFY(page.contains("<h3>Raw Data in Hexadecimal</h3><p><table class=\"hex_table\">"));
    QVERIFY(page.contains("<h3>Raw Data in Binary</h3><p>"));
    // This positive check also guards itemWithoutDetail(), which expects the same heading to be
    // absent: with a spelling other than the page's, that test would pass on every page.
    QVERIFY(page.contains("<h3>Detaild Description</h3>"));
    QVERIFY(page.contains("<h3>References</h3><p>Check Eurocontrol (<a href="));
    QVERIFY(page.contains(") for technical support.<br/>"));
    QVERIFY(page.endsWith("</p></body></html>"));
}

void TestDetailPage::itemWithoutDetail()
{
    // An item type the codec knows nothing of has no detailed description.
    const uint8_t octets[] = {0x01, 0x02};
    qor_dataitem_t item = qor_dataitem_decode(octets, sizeof octets, 48999);
    // Set by hand so that the page is built for 48999 whatever the decoder left in the field. The
    // number reads as category 48, item 999, and the title shows SPF instead of 999.
    item.type = 48999;
    const QString page = DetailPage::itemPage(item, "style_lightblue.css");
    QVERIFY(page.contains("href=\"qrc:///resource/css/style_lightblue.css\""));
    QVERIFY(page.contains("<h1>Data Item I048/SPF - "));
    QVERIFY(!page.contains("Detaild Description"));
}

void TestDetailPage::recordPage()
{
    const QByteArray block = fixture::d48();
    const qor_datarecord_t record = fixture::firstRecord(block);
    const QString page = DetailPage::recordPage(record, "style_qt.css");

    QVERIFY(page.startsWith(QLatin1String(kHead) + "<h1>Data Record - I048</h1><h3>Raw Data in Hexadecimal</h3><p>"));
    const int list = page.indexOf("<h3>List of Dataitems</h3>");
    QVERIFY(list > 0);
    int at = list;
    // Each search starts at the previous match, so the headings must come in the order of the
    // record's items and not merely be present.
    for (const char* type : {"I048/010", "I048/140", "I048/020", "I048/040", "I048/070", "I048/090", "I048/220",
                             "I048/240", "I048/161"}) {
        const int next = page.indexOf(QStringLiteral("<h1>Data Item %1 - ").arg(type), at);
        QVERIFY2(next > at, type);
        at = next;
    }
    // Together with the ordered search this rules out a repeated or additional item.
    QCOMPARE(page.count("<h1>Data Item "), 9);
    QVERIFY(page.indexOf("<h3>References</h3>") > at);
    QVERIFY(page.endsWith("</body></html>"));
}

void TestDetailPage::dataTextsAreEscaped()
{
    // I062/390 with only its callsign subfield (primary octet 0x40): seven
    // characters as they came, here "<b>x</b".
    const QByteArray octets = QByteArray::fromHex("40") + QByteArray("<b>x</b");
    // 62390 stands for category 62, item 390. One primary octet and seven characters make the
    // eight octets decoded here.
    const qor_dataitem_t item =
        qor_dataitem_decode(reinterpret_cast<const uint8_t*>(octets.constData()), octets.size(), 62390);
    QVERIFY(item.valid);
    const QString page = DetailPage::itemPage(item, "style_qt.css");
    QVERIFY2(page.contains("&lt;b&gt;x&lt;/b"), qPrintable(page));
    QVERIFY(!page.contains("<b>x"));
}

void TestDetailPage::exportInlinesThemeAndDropsKeyedMaps()
{
    const QString theme = "h1 { color: red; }";
    // The first two map images carry a key in their address and the third has none, so the export
    // has to tell them apart.
    const QString page = QLatin1String(kHead) +
        "<p>a &lt;b&gt;</p>"
        "<img src=\"https://api.map.baidu.com/staticimage/v2?ak=SECRET1&center=1,2\" /><br/><br/>"
        "<img src=\"https://apis.map.qq.com/ws/staticmap/v2/?size=6*4&key=SECRET2&center=1,2\" />"
        "<img src=\"https://staticmap.openstreetmap.de/staticmap.php?center=48.8,2.3&size=600x400\" />"
        "</body></html>";

    const QString file = DetailPage::exportHtml(page, "style_qt.css", theme);
    QVERIFY(file.contains("<head><style type=\"text/css\">h1 { color: red; }</style></head>"));
    QVERIFY(!file.contains("qrc:"));
    QVERIFY(!file.contains("SECRET"));
    QVERIFY(file.contains("staticmap.openstreetmap.de"));
    // Text that is already escaped must come through as it is, neither escaped twice nor turned
    // back into markup.
    QVERIFY(file.contains("<p>a &lt;b&gt;</p>"));

    // A page as the analyzer builds it loses its link the same way.
    const QByteArray block = fixture::d48();
    const QString built = DetailPage::recordPage(fixture::firstRecord(block), "style_qt.css");
    QVERIFY(!DetailPage::exportHtml(built, "style_qt.css", theme).contains("qrc:"));

    // The link of another theme is not the current one's: it stays.
    const QString other = DetailPage::exportHtml(page, "style_lightgray.css", theme);
    QVERIFY(other.contains("href=\"qrc:///resource/css/style_qt.css\""));
}

QTEST_GUILESS_MAIN(TestDetailPage)
#include "tst_detailpage.moc"
