// The reference database the build makes from public facts.
#include <gtest/gtest.h>

#include <QFileInfo>

#include <string>

#include "libskylex.h"

using Skylex::LibSkylex;

namespace {

std::string str(const QString& text)
{
    return text.toStdString();
}

} // namespace

TEST(RealDatabase, AnswersIrishGermanAndAmericanAddresses)
{
    LibSkylex set;
    ASSERT_TRUE(set.loadFromSQLite(QFileInfo(QStringLiteral(SKYLEX_DB_PATH))));

    // Blocks of ICAO Annex 10 Vol. III: Ireland 4CA000-4CAFFF, Germany
    // 3C0000-3FFFFF, United States A00000-AFFFFF; names from iso-codes.
    struct Case {
        unsigned int address;
        const char* iso2;
        const char* iso3;
        const char* name;
        const char* fullName;
    };
    const Case cases[] = {
        {0x4CA000, "IE", "IRL", "Ireland", "Ireland"},
        {0x4CA2D1, "IE", "IRL", "Ireland", "Ireland"},
        {0x4CAFFF, "IE", "IRL", "Ireland", "Ireland"},
        {0x3C0000, "DE", "DEU", "Germany", "Federal Republic of Germany"},
        {0x3C6444, "DE", "DEU", "Germany", "Federal Republic of Germany"},
        {0x3FFFFF, "DE", "DEU", "Germany", "Federal Republic of Germany"},
        {0xA00000, "US", "USA", "United States", "United States of America"},
        {0xA835AF, "US", "USA", "United States", "United States of America"},
        {0xAFFFFF, "US", "USA", "United States", "United States of America"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.address);
        const Skylex::ICAOAddrInfo info = set.getICAOAddrDict().getICAOAddrInfo(c.address);
        ASSERT_TRUE(info.isValid());
        EXPECT_EQ(info.icaoAddr().toUInt(), c.address);
        ASSERT_TRUE(info.country().isValid());
        EXPECT_EQ(str(info.country().isoCode2()), c.iso2);
        EXPECT_EQ(str(info.country().isoCode3()), c.iso3);
        EXPECT_EQ(str(info.country().name()), c.name);
        EXPECT_EQ(str(info.country().fullName()), c.fullName);
    }
    // The Chinese names come from iso-codes' zh_CN catalogue.
    EXPECT_EQ(set.getCountryDict().fromCode(QStringLiteral("DE")).chineseName(), QStringLiteral("德国"));

    // Outside every state block: below the first (Zimbabwe, 004000) and in
    // the unassigned reserve at B00000.
    EXPECT_FALSE(set.getICAOAddrDict().getICAOAddrInfo(0x000000u).isValid());
    EXPECT_FALSE(set.getICAOAddrDict().getICAOAddrInfo(0xB12345u).isValid());

    EXPECT_EQ(str(set.getRegionDict().fromCode(QStringLiteral("EUR")).name()), "Europe");
    // No public source for these: they ship empty.
    EXPECT_FALSE(set.getSACDict().isInited());
    EXPECT_FALSE(set.getSensorDict().isInited());
}
