// Text writers, HTML helpers and the exported item and record renderings.
#include "qorcodec.h"
#include "text.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

// The item is built from the vector's own pointer and size, so keep the vector alive and unresized
// while the item is in use. The valid flag is handed through unchecked, which lets a test pair
// good octets with an invalid item.
qor_dataitem_t item_of(const std::vector<uint8_t> &octets, uint32_t type, bool valid = true)
{
    return qor_dataitem_t{octets.data(), octets.size(), type, valid};
}

// Cells of a bit-table data row from a text of '0', '1' and '-'.
std::string bit_cells(const std::string &bits)
{
    std::string cells;
    for (char c : bits) {
        // Blanks only group the octets for the reader. Every other character, '-' included, gives
        // one cell.
        if (c == ' ')
            continue;
        cells += std::string("<td>") + c + "</td>";
    }
    return cells;
}

// A count of zero or less gives the empty string.
std::string repeat(const std::string &text, int times)
{
    std::string out;
    for (int i = 0; i < times; ++i)
        out += text;
    return out;
}

TEST(TextWriters, CutTerminateAndLeaveEmptyBuffersAlone)
{
    char buf[8];
    // The 'x' filling tells an octet that was written from one that was left alone. It is renewed
    // before the later checks, since each writer changes the buffer.
    memset(buf, 'x', sizeof buf);
    // The full text "12-abcdef" has 9 characters. A length of 5 keeps 4 of them plus the
    // terminator, and the result is the 4 written, not the 9 wanted as with snprintf.
    EXPECT_EQ(text_printf(buf, 5, "%d-%s", 12, "abcdef"), 4u);
    EXPECT_STREQ(buf, "12-a");
    EXPECT_EQ(buf[5], 'x'); // nothing past the length given

    memset(buf, 'x', sizeof buf);
    EXPECT_EQ(text_copy(buf, 3, "hello"), 2u);
    EXPECT_STREQ(buf, "he");

    // With length 0 there is no room even for the terminator, so all three writers must leave
    // buf[0] as it is.
    memset(buf, 'x', sizeof buf);
    text_printf(buf, 0, "abc");
    text_copy(buf, 0, "abc");
    html_escape(buf, 0, "<b>");
    EXPECT_EQ(buf[0], 'x');

    // Length 1 holds the terminator alone: the text is lost but the buffer is still a valid
    // string.
    text_copy(buf, 1, "abc");
    EXPECT_STREQ(buf, "");
}

TEST(TextWriters, HtmlEscapeNeutralisesMarkupAndControlOctets)
{
    char buf[64];
    html_escape(buf, sizeof buf, "<b>\"A&B\"</b>");
    EXPECT_STREQ(buf, "&lt;b&gt;&quot;A&amp;B&quot;&lt;/b&gt;");

    // This array has no terminator, so it needs the counted form; html_escape would run strlen
    // past its end.
    const char octets[] = {'a', 0x01, 0x7F, 'z'};
    html_escape_n(buf, sizeof buf, octets, sizeof octets);
    EXPECT_STREQ(buf, "a&#xFFFD;&#xFFFD;z");

    // A NUL octet inside a counted text is data, not its end.
    const char with_nul[] = {'a', '\0', 'b'};
    html_escape_n(buf, sizeof buf, with_nul, sizeof with_nul);
    EXPECT_STREQ(buf, "a&#xFFFD;b");

    // UTF-8 names of the reference data keep their letters.
    html_escape(buf, sizeof buf, "C\xC3\xB4te");
    // The hex escape \xB4 ends at 't' because that is no hex digit. A letter from a to f in its
    // place would be read as part of the escape.
    EXPECT_STREQ(buf, "C\xC3\xB4te");

    // An entity that does not fit is left out whole: no stray '&'.
    html_escape(buf, 6, "ab<cd");
    // After "ab", 2 octets are used and "&lt;" needs 4 more: 2 + 4 is not below 6, so the
    // terminator would not fit. Writing stops there for good, and "cd" is not tried although 'c'
    // would fit.
    EXPECT_STREQ(buf, "ab");
}

TEST(TextWriters, AppenderAppendsUntilTheRoomIsUsed)
{
    char buf[10];
    Appender out(buf, sizeof buf);
    // Ten octets hold 9 characters. "abcd" and "1234" take 8, leaving room 2: one character, 'x',
    // and the terminator.
    out.printf("%s", "abcd").printf("%d", 1234).printf("%s", "xyz");
    EXPECT_STREQ(buf, "abcd1234x");
    out.printf("more");
    EXPECT_STREQ(buf, "abcd1234x");
    // The room includes the terminator's octet, so a full appender reports 1, not 0. Further calls
    // then write nothing.
    EXPECT_EQ(out.room(), 1u);
}

TEST(TextHelpers, OctetToBinary)
{
    // Bits are written from the highest down. Each result is compared before the next call because
    // the function returns one static buffer.
    EXPECT_STREQ(octet_to_bin_str(0x81), "10000001");
    EXPECT_STREQ(octet_to_bin_str(0x00), "00000000");
    EXPECT_STREQ(octet_to_bin_str(0xFE), "11111110");
}

TEST(TextHelpers, Wgs84ToDms)
{
    struct Case {
        double latitude, longitude;
        const char *text;
    };
    // The text is two digits each for degrees, minutes and seconds of latitude, then three, two
    // and two for longitude, each with its letter. For example 70.3125 * 3600 = 253125 seconds,
    // which is 70 degrees, 18 minutes and 45 seconds. 10.99999999 gives 39599.99996, rounded to
    // 39600 and so 11 00 00.
    const Case cases[] = {
        {39.9042, 116.4074, "395415N1162427E"},   // 54.252', 24.444' -> 15.12", 26.64"
        {-33.5, -70.25, "333000S0701500W"},
        {48.5, -2.25, "483000N0021500W"},         // never 29'60"
        {0.0, 0.0, "000000S0000000W"},            // exactly 0 takes S and W
        {10.99999999, 179.99999, "110000N1800000E"}, // rounded 60" carries into the degree
        {-22.5, -70.3125, "223000S0701845W"},
    };
    for (const Case &c : cases)
        EXPECT_STREQ(wgs84_to_dms_str(c.latitude, c.longitude), c.text) << c.latitude << " " << c.longitude;
}

TEST(TextHelpers, Icao6Alphabet)
{
    const struct {
        char ascii;
        uint8_t code;
    } pairs[] = {{'A', 1}, {'Z', 26}, {'0', 48}, {'9', 57}, {' ', 32}};
    // These five characters must survive both directions.
    for (const auto &p : pairs) {
        EXPECT_EQ(ascii_to_icao6(p.ascii), p.code);
        EXPECT_EQ(icao6_to_ascii(p.code), p.ascii);
    }
    // Lower case is folded on the way in, so 'q' shares code 17 with 'Q' and would come back as
    // 'Q'. That is why it is not among the pairs above.
    EXPECT_EQ(ascii_to_icao6('q'), 17);
    // Code 0 stands for a character outside the alphabet, and decoding 0 or an unused code gives
    // NUL.
    EXPECT_EQ(ascii_to_icao6('<'), 0);
    EXPECT_EQ(icao6_to_ascii(0), '\0');
    EXPECT_EQ(icao6_to_ascii(27), '\0');
    EXPECT_EQ(icao6_to_ascii(60), '\0');      // '<' is not in the alphabet
    EXPECT_EQ(icao6_to_ascii(0x40 | 1), 'A'); // only the low 6 bits count
}

TEST(HtmlHelpers, TableRowsAlternateAndHeadersResetTheParity)
{
    char buf[256];
    std::string page;
    html_table_begin(buf, sizeof buf);
    EXPECT_STREQ(buf, "<table class=\"detail_table\">");
    // The parity lives in the library between calls, not in the buffer, which each row overwrites.
    // The rows are therefore collected in page.
    for (int i = 0; i < 3; ++i) {
        // The cells are a variable argument list that ends at the sentinel; leaving it out would
        // make the call read arguments that were not passed.
        html_table_row(buf, sizeof buf, false, "a", "b", QOR_HTML_TABLE_END_OF_ROW);
        page += buf;
    }
    EXPECT_EQ(page, "<tr><td>a</td><td>b</td></tr>"
                    "<tr class=\"even_row\"><td>a</td><td>b</td></tr>"
                    "<tr><td>a</td><td>b</td></tr>");

    // The fourth row would be even; a header row resets that.
    html_table_row(buf, sizeof buf, true, "H1", "H2", QOR_HTML_TABLE_END_OF_ROW);
    EXPECT_STREQ(buf, "<tr><th>H1</th><th>H2</th></tr>");
    html_table_row(buf, sizeof buf, false, "c", QOR_HTML_TABLE_END_OF_ROW);
    EXPECT_STREQ(buf, "<tr><td>c</td></tr>");

    // The sentinel is recognised by its content, not its address.
    char sentinel[] = "QOR_HTML_TABLE_END_OF_ROW";
    // Row "c" was the first after the header, so the next would be even. This call resets the
    // parity, which is why "d" comes out plain.
    html_table_begin(buf, sizeof buf);
    html_table_row(buf, sizeof buf, false, "d", sentinel, "never");
    EXPECT_STREQ(buf, "<tr><td>d</td></tr>");

    html_table_end(buf, sizeof buf);
    EXPECT_STREQ(buf, "</table><br/>");

    // A cut row stays terminated within its length.
    memset(buf, 'x', sizeof buf);
    // Length 12 keeps 11 characters with the terminator at index 11, so index 12 must still hold
    // the filling.
    html_table_row(buf, 12, false, "abcdef", QOR_HTML_TABLE_END_OF_ROW);
    EXPECT_EQ(strlen(buf), 11u);
    EXPECT_EQ(buf[12], 'x');
}

TEST(HtmlHelpers, HeadingParagraphLocation)
{
    char buf[128];
    html_heading(buf, sizeof buf, "Subfield #%u - %s", 3u, "Name");
    EXPECT_STREQ(buf, "<h4>Subfield #3 - Name</h4>");
    // An empty text still yields the pair of tags.
    html_paragraph(buf, sizeof buf, "%s", "");
    EXPECT_STREQ(buf, "<p></p>");
    html_location(buf, sizeof buf, 39.9042, 116.4074);
    EXPECT_STREQ(buf, "<h4>Location 395415N1162427E</h4>");
}

TEST(HtmlHelpers, HexTableOfSeventeenOctets)
{
    // One octet more than a row of 16, so the second row has one value and 15 "--" cells. All
    // values differ, so a misplaced octet shows.
    std::vector<uint8_t> x17 = {0x11, 0x01, 0x02, 0x03, 0x04, 0x05, 0x06, 0x07, 0x08,
                                0x09, 0x0A, 0x0B, 0x0C, 0x0D, 0x0E, 0x0F, 0x10};
    char buf[2048];
    qor_dataitem_get_hex_html(buf, sizeof buf, item_of(x17, 62998));
    EXPECT_EQ(std::string(buf),
              "<table class=\"hex_table\"><tr><th colspan=8 align=\"left\">Octet 1</th>"
              "<th colspan=8 align=\"right\">Octet 16</th></tr>"
              "<tr><td>11</td><td>01</td><td>02</td><td>03</td><td>04</td><td>05</td><td>06</td><td>07</td>"
              "<td>08</td><td>09</td><td>0A</td><td>0B</td><td>0C</td><td>0D</td><td>0E</td><td>0F</td></tr>"
              "<tr><td>10</td>" + repeat("<td>--</td>", 15) + "</tr></table>");

    // No octets means empty text, not an empty table. The buffer still holds the previous table,
    // so this also proves that it is terminated anew.
    html_hex_table(buf, sizeof buf, x17.data(), 0);
    EXPECT_STREQ(buf, "");
    qor_dataitem_get_hex_html(buf, sizeof buf, item_of(x17, 62998, false));
    EXPECT_STREQ(buf, "");
}

TEST(HtmlHelpers, BitTableOfFiveOctets)
{
    // A row takes four octets, so the fifth opens a second row whose other three octets are filled
    // with dashes in both caption and bits.
    std::vector<uint8_t> octets = {0x05, 0x11, 0x22, 0x33, 0x44};
    char buf[4096];
    qor_dataitem_get_bin_html(buf, sizeof buf, item_of(octets, 62998));
    EXPECT_EQ(std::string(buf),
              "<table class=\"bin_table\">"
              "<tr class=\"caption_row\"><td colspan=8>Octet 1 - 05</td><td colspan=8>Octet 2 - 11</td>"
              "<td colspan=8>Octet 3 - 22</td><td colspan=8>Octet 4 - 33</td></tr>"
              "<tr class=\"data_row\">" + bit_cells("00000101 00010001 00100010 00110011") + "</tr>"
              "<tr class=\"caption_row\"><td colspan=8>Octet 5 - 44</td><td colspan=8>Octet 6 - --</td>"
              "<td colspan=8>Octet 7 - --</td><td colspan=8>Octet 8 - --</td></tr>"
              "<tr class=\"data_row\">" + bit_cells("01000100 -------- -------- --------") + "</tr>"
              "</table>");

    qor_dataitem_get_bin_html(buf, sizeof buf, item_of(octets, 62998, false));
    EXPECT_STREQ(buf, "");
}

TEST(Rendering, ItemTypeTexts)
{
    // A type is category * 1000 + item number: 48140 is I048/140. Numbers 998 and 999 print as REF
    // and SPF. Types 21902 to 21906 are codes of the library's own and print the item they stand
    // for, so 21902 shows as I021/130, not I021/902.
    const struct {
        uint32_t type;
        const char *text;
    } cases[] = {
        {48999, "I048/SPF"}, {62998, "I062/REF"}, {21902, "I021/130"}, {21903, "I021/040"},
        {21904, "I021/131"}, {21905, "I021/090"}, {21906, "I021/210"}, {48140, "I048/140"},
        {1010, "I001/010"},  {0, "I000/000"},
    };
    for (const auto &c : cases)
        EXPECT_STREQ(qor_dataitem_type_to_str(c.type), c.text);
    // One static buffer, overwritten by the next call.
    const char *first = qor_dataitem_type_to_str(1010);
    // On two char pointers EXPECT_EQ compares addresses, not texts, so this checks that both calls
    // return the same buffer. A caller must copy the text to keep it past the next call.
    EXPECT_EQ(first, qor_dataitem_type_to_str(48140));
    EXPECT_STREQ(first, "I048/140");
}

TEST(Rendering, HexAndBinaryStrings)
{
    char buf[64];
    std::vector<uint8_t> a = {0x0A, 0xFF};
    qor_dataitem_get_hex_str(buf, sizeof buf, item_of(a, 48010));
    EXPECT_STREQ(buf, "0a ff");
    // Length 4 leaves 3 characters, so the cut falls just after the separating blank.
    qor_dataitem_get_hex_str(buf, 4, item_of(a, 48010));
    EXPECT_STREQ(buf, "0a ");
    qor_dataitem_get_hex_str(buf, sizeof buf, item_of(a, 48010, false));
    EXPECT_STREQ(buf, "");

    std::vector<uint8_t> b = {0x81, 0x02};
    qor_dataitem_get_bin_str(buf, sizeof buf, item_of(b, 48010));
    EXPECT_STREQ(buf, "10000001 00000010");
    // The binary text shows the octets of an item that is not valid too.
    qor_dataitem_get_bin_str(buf, sizeof buf, item_of(b, 48010, false));
    EXPECT_STREQ(buf, "10000001 00000010");
    qor_dataitem_get_bin_str(buf, sizeof buf, qor_dataitem_t{b.data(), 0, 48010, true});
    EXPECT_STREQ(buf, "");
}

TEST(Rendering, SummaryAndDetailOfItemsWithoutFunctions)
{
    char buf[64];
    std::vector<uint8_t> octets = {0x19, 0x03};
    // The false flag matters here: a valid 48010 item does have a summary, as the record table
    // below shows.
    qor_dataitem_get_summary(buf, sizeof buf, item_of(octets, 48010, false));
    EXPECT_STREQ(buf, "NOT_IMPLEMENTED");
    EXPECT_EQ(qor_dataitem_get_summary(buf, 8, item_of(octets, 48010, false)), buf);
    EXPECT_STREQ(buf, "NOT_IMP");

    // Old text in the buffer shows that the call really writes an empty string instead of
    // returning without touching it.
    strcpy(buf, "stale");
    qor_dataitem_get_detail_html(buf, sizeof buf, item_of(octets, 48010, false));
    EXPECT_STREQ(buf, "");
}

// B48: CAT048, FSPEC DD D0 = FRNs 1 2 4 5 6 8 9 11 = 010 140 040 070 090 220
// 240 161. 010 SAC 25 SIC 3; 140 raw 0x546040 = 12:00:00.500; 040 rho 10 NM
// theta 90; 070 07700; 090 1240/4 = FL310; 220 4CA1F3; 240 ABC123 and two
// blanks; 161 track 1. Record 26 octets, LEN 29.
const std::vector<uint8_t> kB48 = {0x30, 0x00, 0x1D, 0xDD, 0xD0, 0x19, 0x03, 0x54, 0x60, 0x40,
                                   0x0A, 0x00, 0x40, 0x00, 0x0F, 0xC0, 0x04, 0xD8, 0x4C, 0xA1,
                                   0xF3, 0x04, 0x20, 0xF1, 0xCB, 0x38, 0x20, 0xC0, 0x01};

TEST(Rendering, RecordHexAndItemTable)
{
    qor_datablock_t block = qor_datablock_decode(kB48.data(), kB48.size(), QOR_UAP_STANDARD);
    ASSERT_TRUE(block.complete);
    const qor_datarecord_t &record = block.records[0];

    std::vector<char> buf(16384);
    qor_datarecord_get_hex_html(buf.data(), buf.size(), record);
    // With start position 0, rfind can match only at the very beginning, so this is a "starts
    // with" check.
    EXPECT_EQ(std::string(buf.data()).rfind("<table class=\"hex_table\">", 0), 0u);
    // The octets shown for a record include its FSPEC, here DD D0, ahead of the first item's 19.
    EXPECT_NE(std::string(buf.data()).find("<td>DD</td><td>D0</td><td>19</td>"), std::string::npos);

    qor_datarecord_get_detail_html(buf.data(), buf.size(), record);
    std::string page(buf.data());
    EXPECT_EQ(page.rfind("<table class=\"detail_table\"><tr><th>Dataitem</th><th>Name</th><th>Size</th>"
                         "<th>Summary</th></tr>"
                         "<tr><td>I048/010</td><td>Data Source Identifier</td><td>02</td><td>SAC:025 SIC:003</td></tr>"
                         "<tr class=\"even_row\"><td>I048/140</td><td>Time of Day</td><td>03</td>"
                         "<td>TOD:12:00:00.500</td></tr>",
                         0),
              0u)
        << page;
    EXPECT_NE(page.find("<td>I048/161</td>"), std::string::npos);
    EXPECT_NE(page.find("<td>ADDR:4CA1F3</td>"), std::string::npos);
    // 13 is the length of the closing text, 8 for "</table>" and 5 for "<br/>".
    EXPECT_EQ(page.substr(page.size() - 13), "</table><br/>");
    size_t rows = 0;
    // "<tr" without the closing bracket also counts rows that carry a class, while "</tr>" does
    // not match.
    for (size_t at = page.find("<tr"); at != std::string::npos; at = page.find("<tr", at + 1))
        ++rows;
    EXPECT_EQ(rows, 9u); // header and 8 items

    // The table begins by resetting the parity: a second page is the same.
    qor_datarecord_get_detail_html(buf.data(), buf.size(), record);
    EXPECT_EQ(std::string(buf.data()), page);

    // A record that is not valid shows no octets.
    qor_datarecord_t invalid = record;
    invalid.valid = false;
    qor_datarecord_get_hex_html(buf.data(), buf.size(), invalid);
    EXPECT_STREQ(buf.data(), "");
}

TEST(Rendering, ItemSizeIsPrintedInFull)
{
    // CAT048 with only FRN 27, the SP field (FSPEC 01 01 01 04), of 123
    // octets: its size shows as 123, not cut to "12".
    std::vector<uint8_t> block = {0x30, 0x00, 0x00, 0x01, 0x01, 0x01, 0x04};
    std::vector<uint8_t> sp(123, 0xAA);
    // The field's first octet is its length and counts itself, hence 123 and not 122.
    sp[0] = 123;
    block.insert(block.end(), sp.begin(), sp.end());
    // LEN is 7 + 123 = 130 and fits its low octet. A field of more than 248 octets would need the
    // high octet, block[1], set as well.
    block[2] = uint8_t(block.size());

    qor_datablock_t decoded = qor_datablock_decode(block.data(), block.size(), QOR_UAP_STANDARD);
    ASSERT_TRUE(decoded.complete);
    ASSERT_EQ(decoded.records[0].item_count, 1u);

    std::vector<char> buf(4096);
    qor_datarecord_get_detail_html(buf.data(), buf.size(), decoded.records[0]);
    EXPECT_NE(std::string(buf.data()).find("</td><td>123</td><td>SPECIAL_PURPOSE</td></tr>"), std::string::npos)
        << buf.data();
}

} // namespace

namespace {

// CAT062, FSPEC 81 01 02 = FRN 1 (010) and FRN 21 (390); 390 with primary
// subfield 40 = CSN only, its seven octets "<b>" and four blanks.
const std::vector<uint8_t> kMarkupCallsign = {0x3E, 0x00, 0x10, 0x81, 0x01, 0x02, 0x00, 0x01,
                                              0x40, 0x3C, 0x62, 0x3E, 0x20, 0x20, 0x20, 0x20};

TEST(Escaping, CallsignOctetsThatSpellMarkupRenderAsText)
{
    qor_datablock_t block = qor_datablock_decode(kMarkupCallsign.data(), kMarkupCallsign.size(), QOR_UAP_STANDARD);
    ASSERT_TRUE(block.complete);
    const qor_datarecord_t &record = block.records[0];
    ASSERT_EQ(record.item_count, 2u);
    // Makes sure the second item is the one carrying the callsign before its rendering is judged.
    ASSERT_EQ(record.items[1].type, 62390u);

    // A page cut before the callsign would pass the absence checks without testing anything, so
    // keep this buffer large.
    std::vector<char> buf(65536);
    qor_datarecord_get_detail_html(buf.data(), buf.size(), record);
    EXPECT_EQ(std::string(buf.data()).find("<b>"), std::string::npos) << buf.data();

    qor_dataitem_get_detail_html(buf.data(), buf.size(), record.items[1]);
    std::string detail(buf.data());
    EXPECT_EQ(detail.find("<b>"), std::string::npos) << detail;
    // The absence of "<b>" alone would also hold if the callsign were dropped; this shows that it
    // is present in escaped form.
    EXPECT_NE(detail.find("&lt;b&gt;"), std::string::npos) << detail;
}

} // namespace
