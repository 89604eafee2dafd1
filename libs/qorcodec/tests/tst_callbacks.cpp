// Host callbacks: registration, the map-URL builders and service keys, and
// what the detail views show with callbacks registered, absent or silent.
#include "callbacks.h"
#include "qorcodec.h"
#include "text.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

// Every test starts and ends with empty slots and no keys.
class HostCallbacks : public ::testing::Test {
protected:
    void SetUp() override { reset(); }
    void TearDown() override { reset(); }
    // Slots and keys are held by the library, not by the fixture, so a callback or key left behind
    // would leak into the next test. A new slot or keyed map service must be cleared here too.
    // Google and OSM are not listed because the key setter refuses them.
    static void reset()
    {
        qor_reg_callback_get_map_url(nullptr);
        qor_reg_callback_sac_get_info(nullptr);
        qor_reg_callback_sacsic_get_sensor(nullptr);
        qor_reg_callback_icao_addr_get_country(nullptr);
        qor_reg_callback_get_national_flag(nullptr);
        qor_set_map_service_key(QOR_MAP_SERVICE_BAIDU, nullptr);
        qor_set_map_service_key(QOR_MAP_SERVICE_TENCENT, nullptr);
    }
};

using Builder = bool (*)(char *, size_t, int32_t, int32_t, int32_t, double, double);

// Runs one builder at a fixed 600 by 400. A refusal comes back as the marker "<false>", which no
// URL can equal, so a single string comparison checks both the answer and the text.
std::string build(Builder builder, int32_t kind, double latitude, double longitude, bool *answer = nullptr)
{
    char buf[512];
    // With every byte filled, a terminator found in buf can only have been written by the builder.
    memset(buf, 'x', sizeof buf);
    bool ok = builder(buf, sizeof buf, 600, 400, kind, latitude, longitude);
    if (answer)
        *answer = ok;
    return ok ? std::string(buf) : std::string("<false>");
}

// Also used to recognise the fallback in the Tencent test, where only the start of the URL tells
// which service answered.
const char kGoogle[] = "https://maps.googleapis.com/maps/api/staticmap?";

// Both services take latitude before longitude, printed with six decimals. Kind 1 is the close
// view at zoom 12; the other kinds tried, 0 and 2, give zoom 4.
TEST_F(HostCallbacks, GoogleAndOsmUrls)
{
    EXPECT_EQ(build(qor_get_map_url_google, 1, 39.9042, 116.4074),
              std::string(kGoogle) + "center=39.904200,116.407400&size=600x400&zoom=12"
                                     "&markers=39.904200,116.407400&sensor=false");
    EXPECT_EQ(build(qor_get_map_url_google, 0, -33.5, -70.25),
              std::string(kGoogle) + "center=-33.500000,-70.250000&size=600x400&zoom=4"
                                     "&markers=-33.500000,-70.250000&sensor=false");
    EXPECT_EQ(build(qor_get_map_url_osm, 1, 39.9042, 116.4074),
              "https://staticmap.openstreetmap.de/staticmap.php?center=39.904200,116.407400&size=600x400"
              "&zoom=12&markers=39.904200,116.407400&sensor=false");
    EXPECT_EQ(build(qor_get_map_url_osm, 2, 1.0, 2.0),
              "https://staticmap.openstreetmap.de/staticmap.php?center=1.000000,2.000000&size=600x400"
              "&zoom=4&markers=1.000000,2.000000&sensor=false");
}

TEST_F(HostCallbacks, BaiduNeedsItsKeyAndPicksTheZoomByKind)
{
    EXPECT_EQ(build(qor_get_map_url_baidu, 1, 39.9042, 116.4074), "<false>");

    const char key[] = "AbCdEfGhIjKlMnOpQrStUvWxYz012345"; // 32 letters and digits, a test value
    ASSERT_TRUE(qor_set_map_service_key(QOR_MAP_SERVICE_BAIDU, key));
    // Baidu has its own zoom table: 13 for the close view, 5 for the overview, and 4 for a kind
    // that is neither, negative ones included.
    const struct {
        int32_t kind;
        int zoom;
    } cases[] = {{0, 5}, {1, 13}, {2, 4}, {-1, 4}};
    for (const auto &c : cases) {
        // Longitude comes first here, the reverse of the Google order, so latitude 39.9042 and
        // longitude 116.4074 must print as 116.407400,39.904200. Swapped arguments would still
        // form a valid looking URL.
        EXPECT_EQ(build(qor_get_map_url_baidu, c.kind, 39.9042, 116.4074),
                  std::string("https://api.map.baidu.com/staticimage/v2?ak=") + key +
                      "&center=116.407400,39.904200&width=600&height=400&zoom=" + std::to_string(c.zoom) +
                      "&markers=116.407400,39.904200&copyright=1")
            << c.kind;
    }
}

TEST_F(HostCallbacks, TencentInsideItsBoxElseGoogle)
{
    const char key[] = "ABCDE-FGHIJ-KLMNO-PQRST-UVWXY-Z0123"; // test value of the key's shape
    // Without a key there is no Tencent URL, but outside the box Google still answers.
    EXPECT_EQ(build(qor_get_map_url_tencent, 1, 53.0, 135.0), "<false>");
    EXPECT_NE(build(qor_get_map_url_tencent, 1, 53.000001, 135.0), "<false>");

    ASSERT_TRUE(qor_set_map_service_key(QOR_MAP_SERVICE_TENCENT, key));
    const std::string tencent = "https://apis.map.qq.com/ws/staticmap/v2/?size=600*400&key=";
    // The box includes its edges: this is the north-east corner, latitude 53.0 and longitude
    // 135.0, and the next check is the south-west one, 3.5 and 73.5. Both must still get a Tencent
    // URL.
    EXPECT_EQ(build(qor_get_map_url_tencent, 1, 53.0, 135.0),
              tencent + key + "&center=53.000000,135.000000&zoom=11&format=png&markers=53.000000,135.000000");
    EXPECT_EQ(build(qor_get_map_url_tencent, 0, 3.5, 73.5),
              tencent + key + "&center=3.500000,73.500000&zoom=4&format=png&markers=3.500000,73.500000");

    // Each row oversteps one edge by a millionth of a degree, the last decimal the URLs print:
    // north for both kinds, then south, east and west. The zooms are Google's, so kind 1 expects
    // 12 and not Tencent's 11.
    const struct {
        double latitude, longitude;
        int32_t kind;
        int zoom;
    } outside[] = {{53.000001, 135.0, 1, 12}, {53.000001, 135.0, 0, 4}, {3.499999, 100.0, 1, 12},
                   {30.0, 135.000001, 1, 12}, {30.0, 73.499999, 0, 4}};
    for (const auto &c : outside) {
        std::string url = build(qor_get_map_url_tencent, c.kind, c.latitude, c.longitude);
        // Searching backwards from position 0 can match only at the very start, which makes this a
        // prefix test.
        EXPECT_EQ(url.rfind(kGoogle, 0), 0u) << url;
        EXPECT_NE(url.find("&zoom=" + std::to_string(c.zoom) + "&"), std::string::npos) << url;
        // The key belongs to one service and must not travel in a request to another.
        EXPECT_EQ(url.find(key), std::string::npos);
    }
}

TEST_F(HostCallbacks, KeySetterRefusesWhatCouldBreakTheUrl)
{
    // Only Baidu and Tencent have a key slot; other services and unknown numbers are refused
    // whatever the key says.
    EXPECT_FALSE(qor_set_map_service_key(QOR_MAP_SERVICE_GOOGLE, "K"));
    EXPECT_FALSE(qor_set_map_service_key(QOR_MAP_SERVICE_OSM, "K"));
    EXPECT_FALSE(qor_set_map_service_key(QOR_MAP_SERVICE_NONE, "K"));
    EXPECT_FALSE(qor_set_map_service_key(99, "K"));
    // The URL ends up inside a quoted src attribute, so a quote in the key could close it and add
    // an attribute of its own.
    EXPECT_FALSE(qor_set_map_service_key(QOR_MAP_SERVICE_BAIDU, "K\" onerror=\"x"));
    // An ampersand would end the ak value and start another query parameter.
    EXPECT_FALSE(qor_set_map_service_key(QOR_MAP_SERVICE_BAIDU, "K&zoom=1"));
    // Length is bounded too: 128 characters are refused even though each one is a plain letter.
    EXPECT_FALSE(qor_set_map_service_key(QOR_MAP_SERVICE_BAIDU, std::string(128, 'K').c_str()));
    EXPECT_EQ(build(qor_get_map_url_baidu, 1, 1.0, 1.0), "<false>"); // still no key

    ASSERT_TRUE(qor_set_map_service_key(QOR_MAP_SERVICE_BAIDU, "K1"));
    EXPECT_NE(build(qor_get_map_url_baidu, 1, 1.0, 1.0).find("ak=K1&"), std::string::npos);
    ASSERT_TRUE(qor_set_map_service_key(QOR_MAP_SERVICE_BAIDU, ""));
    EXPECT_EQ(build(qor_get_map_url_baidu, 1, 1.0, 1.0), "<false>");
}

TEST_F(HostCallbacks, CutUrlsAnswerFalseButStayTerminated)
{
    char buf[32];
    memset(buf, 'x', sizeof buf);
    // The length counts the terminator: 20 bytes leave 19 characters of URL, and buf[20], the
    // first byte past the limit, must keep its fill.
    EXPECT_FALSE(qor_get_map_url_google(buf, 20, 600, 400, 1, 39.9, 116.4));
    EXPECT_EQ(strlen(buf), 19u);
    EXPECT_EQ(buf[20], 'x');

    memset(buf, 'x', sizeof buf);
    // With length 0 there is no room even for a terminator, so nothing at all may be written.
    EXPECT_FALSE(qor_get_map_url_osm(buf, 0, 600, 400, 1, 39.9, 116.4));
    EXPECT_EQ(buf[0], 'x');
    EXPECT_FALSE(qor_get_map_url_google(nullptr, 512, 600, 400, 1, 39.9, 116.4));

    // This builder refuses every time it is asked here and leaves the buffer untouched, unlike a
    // cut URL, which leaves terminated text.
    EXPECT_FALSE(qor_get_map_url_nomap(buf, sizeof buf, 600, 400, 1, 39.9, 116.4));
    EXPECT_EQ(buf[0], 'x');
}

// The arguments of one callback call, kept so that the test can check their values and order
// afterwards.
struct MapCall {
    size_t len;
    int32_t width, height, kind;
    double latitude, longitude;
};
std::vector<MapCall> map_calls;
// Set to false, it makes the stub refuse kind 0 only. Tests set it before use, since the fixture
// does not reset it.
bool map_answer_for_overview = true;

bool stub_map_url(char *buf, size_t len, int32_t width, int32_t height, int32_t kind, double latitude,
                  double longitude)
{
    // Recorded before the refusal below, so a refused request still counts as a call.
    map_calls.push_back({len, width, height, kind, latitude, longitude});
    if (kind == 0 && !map_answer_for_overview)
        return false;
    // The text names the kind, Z0 or Z1, which shows where each image lands in the page.
    text_printf(buf, len, "Z%d", kind);
    return true;
}

TEST_F(HostCallbacks, MapImagesGoThroughTheRegisteredCallback)
{
    char buf[256];
    EXPECT_FALSE(get_map_url(buf, sizeof buf, 600, 400, 1, 1.0, 2.0));
    // Old text in the buffer shows whether html_map_images writes its result even when no callback
    // is registered.
    strcpy(buf, "stale");
    html_map_images(buf, sizeof buf, 39.9042, 116.4074);
    EXPECT_STREQ(buf, "");

    map_calls.clear();
    map_answer_for_overview = true;
    qor_reg_callback_get_map_url(stub_map_url);
    html_map_images(buf, sizeof buf, 39.9042, 116.4074);
    // Page order and call order differ: the overview, kind 0, is requested first, but the close
    // view, kind 1, is shown first.
    EXPECT_STREQ(buf, "<img src=\"Z1\" /><br/><br/><img src=\"Z0\" />");
    ASSERT_EQ(map_calls.size(), 2u);
    EXPECT_EQ(map_calls[0].kind, 0);
    EXPECT_EQ(map_calls[1].kind, 1);
    for (const MapCall &c : map_calls) {
        // Each URL gets a 512 byte buffer of its own, independent of the 256 bytes the caller gave
        // for the page.
        EXPECT_EQ(c.len, 512u);
        EXPECT_EQ(c.width, 600);
        EXPECT_EQ(c.height, 400);
        EXPECT_EQ(c.latitude, 39.9042);
        EXPECT_EQ(c.longitude, 116.4074);
    }

    // An overview that is refused still leaves the close view asked for.
    map_calls.clear();
    map_answer_for_overview = false;
    html_map_images(buf, sizeof buf, 39.9042, 116.4074);
    EXPECT_STREQ(buf, "");
    ASSERT_EQ(map_calls.size(), 2u);
    EXPECT_EQ(map_calls[1].kind, 1);

    qor_reg_callback_get_map_url(qor_get_map_url_nomap);
    html_map_images(buf, sizeof buf, 39.9042, 116.4074);
    EXPECT_STREQ(buf, "");
}

// --- reference-data callbacks, seen through the shared detail views ---------

int sac_calls = 0;
// The second entry is marked invalid but carries full texts, so a view that trusts count alone
// would print "Hidden". The angle brackets in the first region name exercise the HTML escaping.
qor_sac_info_list_t sac_two_entries(uint32_t sac)
{
    ++sac_calls;
    qor_sac_info_list_t list{};
    list.count = 2;
    list.entries[0] = {true, sac, "R1", "Region <One>", "XX", "AAA", "C1", "Country One"};
    list.entries[1] = {false, sac, "R2", "Hidden", "YY", "BBB", "C2", "Country Two"};
    return list;
}
// A value-initialised list has count 0, which stands for a host that is registered but knows
// nothing.
qor_sac_info_list_t sac_nothing(uint32_t) { return qor_sac_info_list_t{}; }

qor_sensor_info_list_t sensor_one(uint32_t sac, uint32_t sic)
{
    qor_sensor_info_list_t list{};
    list.count = 1;
    list.entries[0] = {true, sac, sic, "Radar A&B", "AAA", "C1", "PSR", "Maker", "M1", "Long range"};
    return list;
}

// Zeroed, so its valid flag is false: the host answered, but without a country.
_qor_country_t country_invalid(uint32_t) { return _qor_country_t{}; }
_qor_country_t country_xland(uint32_t) { return _qor_country_t{true, "XX", "XXL", "X", "Xland"}; }
std::vector<std::string> flag_calls;
const char *flag(const char *iso2)
{
    flag_calls.push_back(iso2);
    return "flag.png";
}

// Builds the item by hand and marks it valid, bypassing the decoder. The item only points at
// octets, which must therefore outlive the call.
std::string detail(const std::vector<uint8_t> &octets, uint32_t type)
{
    std::vector<char> buf(8192);
    qor_dataitem_get_detail_html(buf.data(), buf.size(), qor_dataitem_t{octets.data(), octets.size(), type, true});
    return buf.data();
}

bool contains(const std::string &text, const std::string &part) { return text.find(part) != std::string::npos; }

TEST_F(HostCallbacks, DataSourceViewWithoutWithAndSilentCallbacks)
{
    const std::vector<uint8_t> sacsic = {0x19, 0x03};
    // Octet 0x19 is 25 and prints as 025; 0x03 prints as 003. These rows are the fallback for both
    // a missing callback and one without a valid entry.
    const std::string unknown_sac =
        "<td>Octet[1]</td><td>SAC</td><td>0x19</td><td>025</td><td>Unknown Region</td><td>Unknown Country</td>";
    const std::string unknown_sic = "<td>Octet[2]</td><td>SIC</td><td>0x03</td><td>003</td><td>Unknown</td>"
                                    "<td>Unknown</td><td>Unknown</td><td>Unknown</td><td>Unknown</td>"
                                    "<td>Unknown System</td>";

    std::string page = detail(sacsic, 48010);
    EXPECT_TRUE(contains(page, unknown_sac)) << page;
    EXPECT_TRUE(contains(page, unknown_sic)) << page;

    // Registered, answering nothing valid.
    qor_reg_callback_sac_get_info(sac_nothing);
    page = detail(sacsic, 48010);
    EXPECT_TRUE(contains(page, unknown_sac));

    // Registered, answering one valid and one invalid entry; reference
    // texts are escaped.
    sac_calls = 0;
    qor_reg_callback_sac_get_info(sac_two_entries);
    qor_reg_callback_sacsic_get_sensor(sensor_one);
    page = detail(sacsic, 48010);
    // One lookup serves the whole view.
    EXPECT_EQ(sac_calls, 1);
    EXPECT_FALSE(contains(page, "Unknown Region"));
    EXPECT_FALSE(contains(page, "Hidden"));
    // The country cell joins the code and the bracketed abbreviation, C1 [AAA], and not the long
    // name "Country One".
    EXPECT_TRUE(contains(page, "<td>Region &lt;One&gt;</td><td>C1 [AAA]</td>")) << page;
    EXPECT_TRUE(contains(page, "<td>Octet[2]</td><td>SIC</td><td>0x03</td><td>003</td><td>C1 [AAA]</td>"
                               "<td>Radar A&amp;B</td><td>PSR</td><td>Maker</td><td>M1</td><td>Long range</td>"))
        << page;
    EXPECT_FALSE(contains(page, "Unknown System"));

    // Emptied again.
    qor_reg_callback_sac_get_info(nullptr);
    qor_reg_callback_sacsic_get_sensor(nullptr);
    // The slots are read anew for each view, so clearing them brings the fallback rows back at
    // once.
    page = detail(sacsic, 48010);
    EXPECT_TRUE(contains(page, unknown_sac));
    EXPECT_TRUE(contains(page, unknown_sic));
}

TEST_F(HostCallbacks, AddressViewAsksForTheCountryAndTheFlag)
{
    const std::vector<uint8_t> address = {0x4C, 0xA1, 0xF3};
    EXPECT_EQ(detail(address, 48220), "");

    qor_reg_callback_icao_addr_get_country(country_invalid);
    EXPECT_EQ(detail(address, 48220), "<p>This ICAO 24-bit address 4CA1F3 is allocated to unknown country/region.</p>");

    flag_calls.clear();
    qor_reg_callback_icao_addr_get_country(country_xland);
    qor_reg_callback_get_national_flag(flag);
    // The name and two-letter code come from the country answer. The flag file name does not
    // appear in this text, so the checks below look at the call itself.
    EXPECT_EQ(detail(address, 48220), "<p>This ICAO 24-bit address 4CA1F3 is allocated to Xland (XX).</p>");
    ASSERT_EQ(flag_calls.size(), 1u);
    // The flag is looked up by the two-letter code XX, not by the three-letter XXL.
    EXPECT_EQ(flag_calls[0], "XX");
}

} // namespace
