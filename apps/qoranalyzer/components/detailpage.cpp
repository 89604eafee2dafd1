/*
 * Builds HTML pages as strings: a head that opens the document, one block of sections per data
 * item, and a references block that also closes body and html, so the parts must be joined in that
 * order. Codec texts pass through one buffer helper on their way in. Export works afterwards on a
 * finished page, and finds the theme link only because both sides build it with the same function.
 */
#include "detailpage.h"

#include <QRegularExpression>

#include <memory>

namespace {

// Room the codec gets for each piece; longer texts are cut by the codec.
constexpr size_t kSummaryLength = 256;
constexpr size_t kItemHexLength = 896;
constexpr size_t kItemBinLength = 8256;
constexpr size_t kItemDetailLength = 20480;
constexpr size_t kRecordHexLength = 24704;
constexpr size_t kRecordDetailLength = 20480;

const char kReferences[] =
    "<h3>References</h3><p>"
    "Check Eurocontrol (<a href=\"https://www.eurocontrol.int/asterix\">www.eurocontrol.int</a>)"
    " for more ASTERIX information.<br/>"
    "Check Qorkit (<a href=\"https://qor-suite.example.org/\">qor-suite.example.org</a>)"
    " for technical support.<br/>"
    "</p></body></html>";

template <typename Render, typename Value>
QString render(size_t length, Render fn, const Value& value)
{
    // The array comes uninitialised, so the terminator set first makes the result an empty string
    // when fn writes nothing. fromUtf8 copies the text up to the first null, so the buffer can be
    // freed on return.
    std::unique_ptr<char[]> buf(new char[length]);
    buf[0] = '\0';
    fn(buf.get(), length, value);
    return QString::fromUtf8(buf.get());
}

// The page head's link to the theme; exportHtml() finds it by this text.
QString themeLink(const QString& cssFile)
{
    return QStringLiteral("<link rel=\"stylesheet\" type=\"text/css\" href=\"%1\" />").arg(DetailPage::themeUrl(cssFile));
}

QString head(const QString& cssFile)
{
    return QStringLiteral("<html><head>") + themeLink(cssFile) + QStringLiteral("</head><body>");
}

QString itemSections(const qor_dataitem_t& item)
{
    const char* name = qor_dataitem_get_name(item.type);
    // Both texts go into one arg call, which fills the places in a single pass; chained calls
    // would replace a "%2" that came in with the first text.
    QString html = QStringLiteral("<h1>Data Item %1 - %2</h1>")
                       .arg(QString::fromUtf8(qor_dataitem_type_to_str(item.type)).toHtmlEscaped(),
                            QString::fromUtf8(name ? name : "").toHtmlEscaped());
    html += QStringLiteral("<h3>Summary</h3><p>%1</p>").arg(render(kSummaryLength, qor_dataitem_get_summary, item).toHtmlEscaped());
    html += QStringLiteral("<h3>Raw Data in Hexadecimal</h3><p>%1</p>")
                .arg(render(kItemHexLength, qor_dataitem_get_hex_html, item));
    html += QStringLiteral("<h3>Raw Data in Binary</h3><p>%1</p>")
                .arg(render(kItemBinLength, qor_dataitem_get_bin_html, item));
    const QString detail = render(kItemDetailLength, qor_dataitem_get_detail_html, item);
    if (!detail.isEmpty())
        html += QStringLiteral("<h3>Detaild Description</h3>%1").arg(detail);
    return html;
}

}  // namespace

QString DetailPage::themeUrl(const QString& cssFile)
{
    return QStringLiteral("qrc:///resource/css/%1").arg(cssFile);
}

QString DetailPage::themeResource(const QString& cssFile)
{
    return QStringLiteral(":/resource/css/%1").arg(cssFile);
}

QString DetailPage::itemPage(const qor_dataitem_t& item, const QString& cssFile)
{
    return head(cssFile) + itemSections(item) + QLatin1String(kReferences);
}

QString DetailPage::recordPage(const qor_datarecord_t& record, const QString& cssFile)
{
    QString html = head(cssFile);
    html += QStringLiteral("<h1>Data Record - %1</h1>")
                .arg(QString::fromUtf8(qor_category_to_str(record.category)).toHtmlEscaped());
    html += QStringLiteral("<h3>Raw Data in Hexadecimal</h3><p>%1</p>")
                .arg(render(kRecordHexLength, qor_datarecord_get_hex_html, record));
    html += QStringLiteral("<h3>List of Dataitems</h3><p>%1</p>")
                .arg(render(kRecordDetailLength, qor_datarecord_get_detail_html, record));
    for (size_t i = 0; i < record.item_count; ++i)
        html += itemSections(record.items[i]);
    return html + QLatin1String(kReferences);
}

QString DetailPage::exportHtml(const QString& page, const QString& cssFile, const QString& themeText)
{
    QString html = page;
    // cssFile must be the one the page was built with; with another name the text is not found and
    // the page keeps its link without getting the style.
    html.replace(themeLink(cssFile), QStringLiteral("<style type=\"text/css\">") + themeText + QStringLiteral("</style>"));
    // Baidu's maps take the key as "ak", Tencent's as "key".
    static const QRegularExpression keyedImage(
        QStringLiteral("<img\\s[^>]*src=\"[^\"]*[?&](?:ak|key)=[^\"]*\"[^>]*>"));
    // Removes the whole image element, not just the key. The name must directly follow "?" or "&",
    // so an address with "&key=abc" goes while one with "?monkey=abc" stays.
    html.remove(keyedImage);
    return html;
}
