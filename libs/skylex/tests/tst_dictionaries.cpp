// Look-ups of the five dictionaries, filled from a small fixture database.
#include <gtest/gtest.h>

#include <QTemporaryDir>

#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "libskylex.h"
#include "testsupport.h"

using Skylex::LibSkylex;

namespace {

// Rows are inserted out of address order and with lower-case codes where
// the loaders must sort or upper-case them.
QStringList fixtureRows()
{
    // Row order matters within a table: the SAC and sensor tests expect rows with equal keys in
    // the reverse of this order.
    return {
        QStringLiteral("INSERT INTO region VALUES ('EUR','Europe'), ('eu','A'), ('EU','B'), ('ASIA','Asia')"),
        QStringLiteral("INSERT INTO country VALUES "
                       "('DE','DEU','Germany','Federal Republic of Germany','德国'),"
                       "('cn','chn','China','People''s Republic of China','中国'),"
                       "('AU','AUS','Australia','Australia','澳大利亚'),"
                       "('CI','CIV','Côte d’Ivoire','Republic of Côte d’Ivoire','科特迪瓦'),"
                       "('GB','GBR','United Kingdom','United Kingdom of Great Britain and Northern Ireland','英国'),"
                       "('IE','IRL','Ireland','Ireland','爱尔兰')"),
        QStringLiteral("INSERT INTO block VALUES "
                       "(8126464, 16515072, 'AU'),"       // 0x7C0000/0xFC0000
                       "(7864320, 16515072, 'CN'),"       // 0x780000/0xFC0000
                       "(3932160, 16515072, 'de'),"       // 0x3C0000/0xFC0000
                       "(5021696, 16773120, 'IE'),"       // 0x4CA000/0xFFF000, inside GB's
                       "(4194304, 15728640, 'GB'),"       // 0x400000/0xF00000
                       "(3670016, 16744448, 'XX'),"       // 0x380000/0xFF8000, no such country
                       "(1, 0, 'DE'),"                    // a bit outside its mask
                       "(305419896, 4294967295, 'AU')"),  // 0x12345678, all 32 bits
        // SAC 7 eight times; 'zz' is no region, 'xx' no country.
        QStringLiteral("INSERT INTO sac VALUES (7,'eur','DE'), (7,'EUR','CN'), (7,'zz','AU'), (7,'asia','CI'),"
                       "(7,'eur','GB'), (7,'EUR','IE'), (7,'eur','xx'), (7,'EUR','de'), (200,'EUR','DE')"),
        // 0/1000 and 1/0 share the key 1000.
        QStringLiteral("INSERT INTO sensor VALUES ('R1','PSR',1,5,'de','M1','X1','d1'),"
                       "('S0','SSR',0,1000,'DE',NULL,NULL,NULL), ('S1','MLAT',1,0,'AU',NULL,NULL,NULL)"),
    };
}

// The tests of this fixture share one loaded set, built once for the suite, so they must not
// change it.
class Dictionaries : public ::testing::Test
{
protected:
    static void SetUpTestSuite()
    {
        dir = std::make_unique<QTemporaryDir>();
        path = dir->filePath(QStringLiteral("fixture.db"));
        // The schema comes first, because the rows need its tables.
        makeDatabase(path, fixtureSchema() + fixtureRows());
        set = std::make_unique<LibSkylex>();
        // Without a loaded set the look-up tests mean nothing, so a failed load is fatal for the
        // set-up.
        ASSERT_TRUE(set->loadFromSQLite(QFileInfo(path)));
    }
    static void TearDownTestSuite()
    {
        // The set goes before the directory, whose destructor deletes the database file.
        set.reset();
        dir.reset();
    }

    static std::unique_ptr<QTemporaryDir> dir;
    static QString path;
    static std::unique_ptr<LibSkylex> set;
};

// Static members need a definition outside the class. The pointers stay null until SetUpTestSuite
// runs.
std::unique_ptr<QTemporaryDir> Dictionaries::dir;
QString Dictionaries::path;
std::unique_ptr<LibSkylex> Dictionaries::set;

// Converts to UTF-8 in a std::string, which GoogleTest can compare with literals and print
// readably on failure.
std::string str(const QString& text)
{
    return text.toStdString();
}

} // namespace

// A block matches when the address ANDed with its mask equals the block's address: 0x7C1234 &
// 0xFC0000 is 0x7C0000, the AU block. Where blocks overlap, the lowest block address wins:
// 0x4CA2D1 fits both 0x400000 (GB) and 0x4CA000 (IE), and GB is expected.
TEST_F(Dictionaries, IcaoLookupTakesTheFirstBlockInAddressOrder)
{
    struct Case {
        // A plain unsigned int, so that values above 24 bits can be tried too.
        unsigned int address;
        bool valid;
        const char* country; // "" for an invalid country
    };
    const Case cases[] = {
        {0x7C1234, true, "AU"},
        {0x780000, true, "CN"},  // first address of the block
        {0x7BFFFF, true, "CN"},  // last address
        {0x7C0000, true, "AU"},  // first of the next block
        {0x7FFFFF, true, "AU"},
        {0x800000, false, ""},   // just past it: unassigned
        {0x3C6444, true, "DE"},  // row code was "de"
        {0x4CA2D1, true, "GB"},  // the enclosing block has the lower address
        {0x380001, true, ""},    // block found, country code unknown
        {0x000001, false, ""},   // 1/0 never matches (0 & 0 != 1)
        {0x000000, false, ""},
        {0x12345678, true, "AU"}, // above 24 bits, compared in full
        {0x00345678, false, ""},
    };
    for (const Case& c : cases) {
        // Adds the address, in decimal, to a failure message, since the checks below are the same
        // for all cases.
        SCOPED_TRACE(c.address);
        const Skylex::ICAOAddrInfo info = set->getICAOAddrDict().getICAOAddrInfo(c.address);
        EXPECT_EQ(info.isValid(), c.valid);
        // A hit carries the address looked up, not the block's.
        EXPECT_EQ(info.icaoAddr().toUInt(), c.valid ? c.address : 0u);
        // The country is checked apart from the hit itself: 0x380001 lies in a known block whose
        // code XX names no country.
        EXPECT_EQ(info.country().isValid(), c.country[0] != '\0');
        EXPECT_EQ(str(info.country().isoCode2()), c.country);
    }
    EXPECT_TRUE(set->getICAOAddrDict().isInited());
}

// Any address ANDed with 0 is 0, so the block 0/0 matches them all. Being lowest in address order
// it also wins over the AU block, which is why 0x7C1234 gives DE here.
TEST(IcaoLookup, ZeroMaskBlockMatchesEveryAddressAndEmptyDictionaryNone)
{
    // Never loaded, so it shows what a look-up returns without data: an invalid result with
    // address 0.
    LibSkylex empty;
    const Skylex::ICAOAddrInfo miss = empty.getICAOAddrDict().getICAOAddrInfo(0x7C1234u);
    EXPECT_FALSE(miss.isValid());
    EXPECT_EQ(miss.icaoAddr().toUInt(), 0u);
    EXPECT_FALSE(miss.country().isValid());
    EXPECT_FALSE(empty.getICAOAddrDict().isInited());

    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("zero.db"));
    makeDatabase(path, fixtureSchema()
                           + QStringList{QStringLiteral("INSERT INTO country VALUES ('AU','AUS','Australia','',''),"
                                                        "('DE','DEU','Germany','','')"),
                                         QStringLiteral("INSERT INTO block VALUES (8126464, 16515072, 'AU'), (0, 0, 'DE')")});
    LibSkylex set;
    ASSERT_TRUE(set.loadFromSQLite(QFileInfo(path)));
    for (unsigned int address : {0x0u, 0x7C1234u, 0xFFFFFFu, 0xFFFFFFFFu})
        EXPECT_EQ(str(set.getICAOAddrDict().getICAOAddrInfo(address).country().isoCode2()), "DE") << address;
}

// Checks the order of entries under one SAC and how a region picks one of them. The eight rows of
// SAC 7 differ in country or region, so a wrong order shows up.
TEST_F(Dictionaries, SacListsNewestRowFirstAndMatchesRegions)
{
    const QList<Skylex::SACInfo> list = set->getSACDict().getSACInfoList(7);
    // The fixture's SAC 7 rows read backwards: the last row, 'EUR' with 'de', comes first as DE,
    // and the row before it has the unknown country 'xx', hence the empty text.
    const std::vector<std::string> countries = {"DE", "", "IE", "GB", "CI", "AU", "CN", "DE"};
    const std::vector<std::string> regions = {"EUR", "EUR", "EUR", "EUR", "ASIA", "", "EUR", "EUR"};
    // Must stop the test on a mismatch, because the loop indexes the two vectors of eight by the
    // list's size.
    ASSERT_EQ(list.size(), 8);
    for (int i = 0; i < list.size(); ++i) {
        EXPECT_TRUE(list[i].isValid());
        EXPECT_EQ(list[i].sac(), 7u);
        EXPECT_EQ(str(list[i].country().isoCode2()), countries[i]) << i;
        EXPECT_EQ(str(list[i].region().code()), regions[i]) << i;
    }
    EXPECT_EQ(str(list[0].region().name()), "Europe");

    const Skylex::SACDictionary& sacs = set->getSACDict();
    const Skylex::RegionDictionary& regionDict = set->getRegionDict();
    // An invalid region matches the entry whose region code was unknown.
    EXPECT_EQ(str(sacs.getSACInfo(Skylex::Region(), 7).country().isoCode2()), "AU");
    // The ASIA entry is fifth in the list, so the four EUR entries before it must be skipped. The
    // region has to be found first: a miss in fromCode gives an invalid region, which would match
    // the AU entry instead.
    EXPECT_EQ(str(sacs.getSACInfo(regionDict.fromCode(QStringLiteral("ASIA")), 7).country().isoCode2()), "CI");
    // Six entries have region EUR; the first in list order, from the row inserted last, is
    // returned.
    EXPECT_EQ(str(sacs.getSACInfo(regionDict.fromCode(QStringLiteral("EUR")), 7).country().isoCode2()), "DE");
    // A known SAC without an entry of that region, and an unknown SAC.
    EXPECT_FALSE(sacs.getSACInfo(regionDict.fromCode(QStringLiteral("EU")), 7).isValid());
    // The invalid region matches nothing here, because SAC 9 has no entries to compare.
    EXPECT_FALSE(sacs.getSACInfo(Skylex::Region(), 9).isValid());
    EXPECT_TRUE(sacs.getSACInfoList(9).isEmpty());
    EXPECT_EQ(sacs.getSACInfoList(200).size(), 1);
    EXPECT_TRUE(sacs.isInited());
}

// Checks that all columns reach the result, then that two pairs with the same key return the same
// list.
TEST_F(Dictionaries, SensorsAreKeyedBySacTimesThousandPlusSic)
{
    const QList<Skylex::SensorInfo> one = set->getSensorDict().getSensorInfoList(1, 5);
    // Fatal on a mismatch, since front() on an empty list is undefined.
    ASSERT_EQ(one.size(), 1);
    // Refers into the list, which must stay alive while s is used.
    const Skylex::SensorInfo& s = one.front();
    EXPECT_TRUE(s.isValid());
    EXPECT_EQ(str(s.name()), "R1");
    EXPECT_EQ(str(s.type()), "PSR");
    EXPECT_EQ(s.sac(), 1u);
    EXPECT_EQ(s.sic(), 5u);
    EXPECT_EQ(str(s.country().isoCode3()), "DEU"); // row code was "de"
    EXPECT_EQ(str(s.manufacturer()), "M1");
    EXPECT_EQ(str(s.model()), "X1");
    EXPECT_EQ(str(s.description()), "d1");

    // 0 × 1000 + 1000 == 1 × 1000 + 0: both pairs list both sensors, newest first.
    for (auto pair : {std::make_pair(0u, 1000u), std::make_pair(1u, 0u)}) {
        // The result does not depend on which of the two pairs was asked for.
        const QList<Skylex::SensorInfo> shared = set->getSensorDict().getSensorInfoList(pair.first, pair.second);
        ASSERT_EQ(shared.size(), 2);
        // The row of S1 follows that of S0 in the fixture, so S1 is listed first.
        EXPECT_EQ(str(shared[0].name()), "S1");
        EXPECT_EQ(str(shared[1].name()), "S0");
    }
    // The key 2 × 1000 + 5 = 2005 has no row, although SIC 5 exists under SAC 1.
    EXPECT_TRUE(set->getSensorDict().getSensorInfoList(2, 5).isEmpty());
    EXPECT_TRUE(set->getSensorDict().isInited());
}

// Loading changes the case of codes, looking up does not: the row 'cn' is found as CN and no
// longer as cn.
TEST_F(Dictionaries, CodesAreUpperCasedOnLoadAndLookedUpExactly)
{
    const Skylex::Country china = set->getCountryDict().fromCode(QStringLiteral("CN"));
    EXPECT_TRUE(china.isValid());
    EXPECT_EQ(str(china.isoCode3()), "CHN");
    // The doubled quote in the fixture is SQL's way to write one apostrophe inside a text.
    EXPECT_EQ(str(china.fullName()), "People's Republic of China");
    EXPECT_EQ(china.chineseName(), QStringLiteral("中国"));
    EXPECT_FALSE(set->getCountryDict().fromCode(QStringLiteral("cn")).isValid());
    // A miss returns a country with empty texts, so reading its name is allowed.
    EXPECT_TRUE(set->getCountryDict().fromCode(QStringLiteral("cn")).name().isEmpty());

    // 'eu' then 'EU': one region EU, the later row's name.
    EXPECT_EQ(str(set->getRegionDict().fromCode(QStringLiteral("EU")).name()), "B");
    EXPECT_TRUE(set->getRegionDict().fromCode(QStringLiteral("eu")).code().isEmpty());
    EXPECT_TRUE(set->getRegionDict().isInited());
}

// The record holds pointers to texts that the next toQorCountry call overwrites, even when it is
// made for another country. A caller that needs the texts for longer must copy them first.
TEST_F(Dictionaries, CodecCountryRecordIsLatin1InOneSharedStore)
{
    const _qor_country_t first = set->getCountryDict().fromCode(QStringLiteral("CI")).toQorCountry();
    // Fatal, so that the texts of an invalid record are not compared.
    ASSERT_TRUE(first.valid);
    EXPECT_STREQ(first.iso2, "CI");
    EXPECT_STREQ(first.iso3, "CIV");
    // ô is Latin-1 0xF4; the typographic apostrophe U+2019 is not Latin-1.
    EXPECT_STREQ(first.name, "C\xF4te d?Ivoire");
    // A hex escape takes in all hex digits that follow; the t after F4 is none, so the escape ends
    // in the right place. The unmappable apostrophe becomes a question mark.
    EXPECT_STREQ(first.full_name, "Republic of C\xF4te d?Ivoire");

    // This call reuses the store that first points into, which the last three checks rely on.
    const _qor_country_t second = set->getCountryDict().fromCode(QStringLiteral("DE")).toQorCountry();
    EXPECT_STREQ(second.name, "Germany");
    // The first record now shows the second call's texts.
    EXPECT_STREQ(first.iso2, "DE");
    EXPECT_STREQ(first.name, "Germany");
    EXPECT_STREQ(first.full_name, "Federal Republic of Germany");
}

// Loads the fixture file again into a second set, so that the messages can be counted without
// touching the shared one.
TEST_F(Dictionaries, DatabaseLoadWritesOneDeveloperLinePerRow)
{
    // Drops messages of earlier loads, including the suite's own set-up, which would raise the
    // counts.
    capturedMessages().clear();
    LibSkylex again;
    ASSERT_TRUE(again.loadFromSQLite(QFileInfo(path)));
    // A reference to the live list, not a copy; later messages would show up in it.
    const QStringList& lines = capturedMessages();
    // Lines count rows, not stored regions: 'eu' and 'EU' give two lines but end as one region, so
    // four rows leave three regions.
    EXPECT_EQ(lines.filter(QStringLiteral("Load region: ")).size(), 4);
    EXPECT_EQ(lines.filter(QStringLiteral("Load country: ")).size(), 6);
    EXPECT_EQ(lines.filter(QStringLiteral("Load ICAO addr: ")).size(), 8);
    // Eight rows for SAC 7 and one for SAC 200; rows with an unknown region or country are logged
    // as well.
    EXPECT_EQ(lines.filter(QStringLiteral("Load SAC: ")).size(), 9);
    EXPECT_EQ(lines.filter(QStringLiteral("Load Sensor: ")).size(), 3);
    // The debug stream puts a blank between items.
    EXPECT_TRUE(lines.contains(QStringLiteral("Load ICAO addr:  0x3C0000  mask: 0xFC0000  country: DE / DEU / Germany")))
        << str(lines.join(QLatin1Char('\n')));
    // The label itself ends in a blank and the stream adds another, hence the two blanks before
    // DE.
    EXPECT_TRUE(lines.contains(QStringLiteral("Load country:  DE / DEU / Germany / 德国")));
}
