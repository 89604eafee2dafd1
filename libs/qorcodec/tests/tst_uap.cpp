// User application profiles: FRN tables, their log rules and the
// automatic profile choice.
//
// The FRN columns below are typed again from the published profile tables,
// independently of the library's own tables.
#include "dispatch.h"
#include "log_capture.h"
#include "qorcodec.h"

#include <gtest/gtest.h>

#include <map>
#include <sstream>
#include <string>
#include <vector>

namespace {

std::vector<uint32_t> column(const char *text)
{
    std::vector<uint32_t> out;
    std::istringstream in(text);
    uint32_t v;
    while (in >> v)
        out.push_back(v);
    return out;
}

// Standard columns; CAT021 is edition 0.26. 0 is a spare FRN.
const std::map<uint32_t, const char *> kStandard = {
    {1, "1010 1020 1161 1040 1042 1200 1070 1090 1141 1130 1131 1120 1170 1210 1050 1080 1100 1060 1030"},
    {2, "2010 2000 2020 2030 2041 2050 2060 2070 2100 2090 2080 0 2999"},
    {8, "8010 8000 8020 8036 8034 8040 8050 8090 8100 8110 8120 8038"},
    {19, "19010 19000 19140 19550 19551 19552 19553 19600 19610 19620"},
    {20, "20010 20020 20140 20041 20042 20161 20170 20070 20202 20090 20100 20220 20245 20110 20105 20210 "
         "20300 20310 20500 20400 20250 20230 20260 20030 20055 20050 20998 20999"},
    // Edition 2.1 reuses 155, 157, 165 and 200 with new layouts; the older
    // editions name their forms 21908, 21909, 21907 and 21910.
    {21, "21010 21903 21030 21902 21080 21140 21905 21906 21230 21145 21150 21151 21152 21908 21909 21160 "
         "21907 21170 21095 21032 21910 21020 21220 21146 21148 21110 21070 21904"},
    {23, "23010 23000 23015 23070 23100 23101 23200"},
    {34, "34010 34000 34030 34020 34041 34050 34060 34070 34100 34110 34120 34090 34998 34999"},
    {48, "48010 48140 48020 48040 48070 48090 48130 48220 48240 48250 48161 48042 48200 48170 48210 48030 "
         "48080 48100 48110 48120 48230 48260 48055 48050 48065 48060 48999 48998"},
    {62, "62010 0 62015 62070 62105 62100 62185 62210 62060 62245 62380 62040 62080 62290 62200 62295 62136 "
         "62130 62135 62220 62390 62270 62300 62110 62120 62510 62500 62340 0 0 0 0 0 62998 62999"},
    {240, ""},
};

struct Profile {
    const char *name;
    qor_uap_t uap;
    std::map<uint32_t, const char *> overrides; // categories the variant answers itself
};

const std::vector<Profile> &profiles()
{
    static const std::vector<Profile> p = {
        {"STANDARD", QOR_UAP_STANDARD, {}},
        {"CAT001_PLOT",
         QOR_UAP_CAT001_PLOT,
         {{1, "1010 1020 1040 1070 1090 1130 1141 1050 1120 1131 1080 1100 1060 1030 1150"}}},
        {"VER023",
         QOR_UAP_CAT021_VER023,
         {{21, "21010 21903 21030 21130 21080 21140 21905 21906 21230 21145 21150 21151 21152 21908 21909 "
               "21160 21907 21170 21095 21032 21910 21020 21220 21146 21148 21110"}}},
        {"VER026", QOR_UAP_CAT021_VER026, {}},
        {"VER21",
         QOR_UAP_CAT021_VER21,
         {{21, "21010 21040 21161 21015 21071 21130 21131 21072 21150 21151 21080 21073 21074 21075 21076 "
               "21140 21090 21210 21070 21230 21145 21152 21200 21155 21157 21160 21165 21077 21170 21020 "
               "21220 21146 21148 21110 21016 21008 21271 21132 21250 21260 21400 21295 0 0 0 0 0 21998 "
               "21999"}}},
        {"RAYTHEON",
         QOR_UAP_RAYTHEON,
         {{1, "1010 1020 1161 1040 0 1200 1070 1090 0 1130 0 0 1170 1210 1050"},
          {2, "2010 2000 2020 2030 0 2050"}}},
        {"THALES",
         QOR_UAP_THALES,
         {{21, "21010 21903 21030 21902 21080 21140 21905 21906 21230 21145 21150 21151 21152 21908 21909 "
               "21160 21907 21170 21095 21032 21910 21020 21220 21146 21148 21110 21131 21070"}}},
    };
    return p;
}

TEST(Profiles, EveryFrnOfEveryProfileMatchesItsTable)
{
    LogCapture log; // profiles log beyond their tables; not looked at here
    for (const Profile &p : profiles()) {
        for (const auto &std_column : kStandard) {
            const uint32_t category = std_column.first;
            auto override = p.overrides.find(category);
            const std::vector<uint32_t> col =
                column(override != p.overrides.end() ? override->second : std_column.second);
            SCOPED_TRACE(std::string(p.name) + " CAT" + std::to_string(category));
            EXPECT_EQ(uap_get_max_frn(p.uap, category), col.size());
            for (uint32_t frn = 0; frn <= col.size() + 2; ++frn) {
                const uint32_t expected = (frn >= 1 && frn <= col.size()) ? col[frn - 1] : 0;
                EXPECT_EQ(uap_get_item_type(p.uap, category, frn), expected) << "FRN " << frn;
            }
        }
    }
}

TEST(Profiles, ThalesSharesTheEdition026FrnCount)
{
    EXPECT_EQ(QOR_UAP_THALES.max_frn, QOR_UAP_CAT021_VER026.max_frn);
    EXPECT_EQ(uap_get_max_frn(qor_uap_t{nullptr, nullptr}, 48), 0u);
    EXPECT_EQ(uap_get_item_type(qor_uap_t{nullptr, nullptr}, 48, 1), 0u);
}

struct LogCase {
    const char *profile;
    qor_uap_t uap;
    uint32_t category;
    uint32_t frn;
    const char *message; // nullptr: silent
};

TEST(Profiles, LogRules)
{
    const LogCase cases[] = {
        {"STANDARD", QOR_UAP_STANDARD, 62, 2, nullptr}, // spare
        {"STANDARD", QOR_UAP_STANDARD, 62, 36, "UAP CAT062: Undefined FRN 36"},
        {"STANDARD", QOR_UAP_STANDARD, 62, 0, nullptr},
        {"STANDARD", QOR_UAP_STANDARD, 1, 20, "UAP CAT001: Undefined FRN 20"},
        {"STANDARD", QOR_UAP_STANDARD, 8, 13, "UAP CAT008: Undefined FRN 13"},
        {"STANDARD", QOR_UAP_STANDARD, 240, 1, "UAP STD: Unknown category 240"},
        {"STANDARD", QOR_UAP_STANDARD, 21, 29, "UAP ADS-B v0.26: Undefined FRN 29"},
        {"VER21", QOR_UAP_CAT021_VER21, 21, 45, "UAP ADS-B v2.1: Undefined FRN 45"},
        {"VER21", QOR_UAP_CAT021_VER21, 21, 50, "UAP ADS-B v2.1: Undefined FRN 50"},
        {"VER023", QOR_UAP_CAT021_VER023, 21, 27, "UAP ADS-B v0.23: Undefined FRN 27"},
        {"VER026", QOR_UAP_CAT021_VER026, 21, 0, "UAP ADS-B v0.26: Undefined FRN 0"},
        {"THALES", QOR_UAP_THALES, 21, 29, nullptr},
        {"THALES", QOR_UAP_THALES, 48, 29, "UAP CAT048: Undefined FRN 29"}, // delegated
        {"PLOT", QOR_UAP_CAT001_PLOT, 1, 16, nullptr},
        {"RAYTHEON", QOR_UAP_RAYTHEON, 2, 7, nullptr},
        {"RAYTHEON", QOR_UAP_RAYTHEON, 1, 5, nullptr},
    };
    for (const LogCase &c : cases) {
        SCOPED_TRACE(std::string(c.profile) + " " + std::to_string(c.category) + "/" + std::to_string(c.frn));
        LogCapture log;
        EXPECT_EQ(c.uap.item_type(c.category, c.frn), 0u);
        if (c.message) {
            ASSERT_EQ(log.all().size(), 1u);
            EXPECT_EQ(log.all()[0], LogCapture::Line(QOR_LOG_CRITICAL, c.message));
        } else {
            EXPECT_TRUE(log.all().empty());
        }
    }
}

TEST(Profiles, ClearBitsAreAskedToo)
{
    LogCapture log;
    // CAT240, FSPEC 00: FRNs 1-7 are asked although none is set.
    const std::vector<uint8_t> empty = hex("F0 00 04 00");
    const qor_datablock_t b = qor_datablock_decode(empty.data(), empty.size(), QOR_UAP_STANDARD);
    EXPECT_TRUE(b.complete);
    ASSERT_EQ(b.record_count, 1u);
    EXPECT_EQ(b.records[0].length, 1u);
    EXPECT_EQ(b.records[0].item_count, 0u);
    EXPECT_EQ(log.count("UAP STD: Unknown category 240"), 7u);

    // CAT023, FSPEC 81 00: FRN 1 set, the second octet covers FRNs 8-14
    // beyond the seven of CAT023.
    log.clear();
    const std::vector<uint8_t> cat023 = hex("17 00 07 81 00 00 01");
    const qor_datablock_t c = qor_datablock_decode(cat023.data(), cat023.size(), QOR_UAP_STANDARD);
    EXPECT_TRUE(c.complete);
    ASSERT_EQ(c.record_count, 1u);
    ASSERT_EQ(c.records[0].item_count, 1u);
    EXPECT_EQ(c.records[0].items[0].type, 23010u);
    ASSERT_EQ(log.all().size(), 7u);
    for (uint32_t frn = 8; frn <= 14; ++frn)
        EXPECT_EQ(log.all()[frn - 8].second, "UAP CAT023: Undefined FRN " + std::to_string(frn));
}

TEST(Profiles, ItemWithoutSizeRuleStopsTheRecord)
{
    // FSPEC 01 01 80 sets FRN 15 only: I048/210, which the codec cannot size.
    LogCapture log;
    const std::vector<uint8_t> buf = hex("30 00 06 01 01 80");
    const qor_datablock_t b = qor_datablock_decode(buf.data(), buf.size(), QOR_UAP_STANDARD);
    EXPECT_EQ(b.record_count, 0u);
    EXPECT_FALSE(b.complete);
    ASSERT_EQ(log.all().size(), 1u);
    EXPECT_EQ(log.all()[0], LogCapture::Line(QOR_LOG_CRITICAL, "Unsupported dataitem I048/210"));
}

// --- automatic choice --------------------------------------------------------

// CAT021 FSPEC 01 01 01 06 sets FRN 27 and 28. Thales reads 21131 (8) and
// 21070 (2): 4 + 10 = 14 octets, LEN 17. The standard profile (0.26) reads
// 21070 (2) and 21904 (1) and leaves 7 octets that are no record; edition
// 2.1 reads 21165 (2) and 21077 (3) and leaves 5; 0.23 has only 26 FRNs.
const char *const kThalesBlock = "15 00 11 01 01 01 06 81 81 81 81 81 81 81 81 0F C0";
// FSPEC 01 01 01 04 sets FRN 27 only: 21070 (2 octets) under 0.26.
const char *const kStandardOnlyBlock = "15 00 09 01 01 01 04 0F C0";
// CAT240 with FRN 1 set: no profile knows the category.
const char *const kNoProfileBlock = "F0 00 05 80 00";
const char *const kB1 = "30 00 0F C0 19 03 54 60 40 C0 19 04 54 60 41";

qor_uap_t smart(const char *octets, bool *complete = nullptr)
{
    const std::vector<uint8_t> buf = hex(octets);
    const qor_datablock_t b = qor_datablock_smart_decode(buf.data(), buf.size());
    if (complete)
        *complete = b.complete;
    return b.uap;
}

// Makes STANDARD the remembered profile, whatever ran before.
void remember_standard()
{
    smart(kNoProfileBlock); // every attempt fails: THALES remembered
    bool complete = false;
    ASSERT_EQ(smart(kStandardOnlyBlock, &complete).item_type, QOR_UAP_STANDARD.item_type);
    ASSERT_TRUE(complete);
}

TEST(SmartDecode, Edition026ReportFallsBackToStandardAfterThales)
{
    smart(kNoProfileBlock);
    bool complete = false;
    EXPECT_EQ(smart(kStandardOnlyBlock, &complete).item_type, QOR_UAP_STANDARD.item_type);
    EXPECT_TRUE(complete);
}

TEST(SmartDecode, PicksEdition21AndRemembersIt)
{
    remember_standard();
    // FSPEC A0 sets FRN 1 and 3. FRN 3 is 21030 (fixed 3) before 2.1 but
    // only 2 octets remain; in 2.1 it is 21161 (fixed 2): 1 + 2 + 2 = 5.
    const std::vector<uint8_t> e21 = hex("15 00 08 A0 01 02 00 05");
    EXPECT_FALSE(qor_datablock_decode(e21.data(), e21.size(), QOR_UAP_STANDARD).complete);

    const qor_datablock_t b = qor_datablock_smart_decode(e21.data(), e21.size());
    EXPECT_TRUE(b.complete);
    EXPECT_EQ(b.uap.item_type, QOR_UAP_CAT021_VER21.item_type);
    ASSERT_EQ(b.record_count, 1u);
    ASSERT_EQ(b.records[0].item_count, 2u);
    EXPECT_EQ(b.records[0].items[0].type, 21010u);
    EXPECT_EQ(b.records[0].items[1].type, 21161u);

    // A CAT048 block decodes at the first attempt under the remembered one.
    bool complete = false;
    EXPECT_EQ(smart(kB1, &complete).item_type, QOR_UAP_CAT021_VER21.item_type);
    EXPECT_TRUE(complete);

    // An empty remainder (no header, or LEN past the buffer, as at the end
    // of a packet) leaves the remembered profile alone.
    EXPECT_EQ(smart("15 00", &complete).item_type, QOR_UAP_CAT021_VER21.item_type);
    EXPECT_FALSE(complete);
    EXPECT_EQ(smart("15 00 20 80 01", &complete).item_type, QOR_UAP_CAT021_VER21.item_type);
    EXPECT_FALSE(complete);
    // Zero padding after the last block: LEN 0 cannot hold a header.
    EXPECT_EQ(smart("00 00 00 00", &complete).item_type, QOR_UAP_CAT021_VER21.item_type);
    EXPECT_FALSE(complete);
    EXPECT_EQ(smart(kB1).item_type, QOR_UAP_CAT021_VER21.item_type);
}

TEST(SmartDecode, NothingCompletesCostsEightAttemptsAndLeavesThales)
{
    remember_standard();
    LogCapture log;
    bool complete = true;
    EXPECT_EQ(smart(kNoProfileBlock, &complete).item_type, QOR_UAP_THALES.item_type);
    EXPECT_FALSE(complete);
    // One attempt under the remembered profile, then one per profile.
    EXPECT_EQ(log.count("UAP STD: Unknown category 240"), 8u);
    EXPECT_EQ(smart(kB1).item_type, QOR_UAP_THALES.item_type);
}

TEST(SmartDecode, PicksCat001Plot)
{
    remember_standard();
    // FSPEC A0: FRN 1 (1010, 2) and FRN 3. Plot profile: 1040 (4) ends at
    // LEN 10. Standard: 1161 (2), then "33 44" is no record.
    bool complete = false;
    EXPECT_EQ(smart("01 00 0A A0 01 02 11 22 33 44", &complete).item_type, QOR_UAP_CAT001_PLOT.item_type);
    EXPECT_TRUE(complete);
}

TEST(SmartDecode, PicksEdition023)
{
    remember_standard();
    // FSPEC 90: FRN 1 (21010, 2) and FRN 4: 21130 (6) in 0.23, ending at
    // LEN 12; 21902 (8) in 0.26 does not fit.
    bool complete = false;
    EXPECT_EQ(smart("15 00 0C 90 01 02 00 11 22 33 44 55", &complete).item_type,
              QOR_UAP_CAT021_VER023.item_type);
    EXPECT_TRUE(complete);
}

TEST(SmartDecode, PicksThales)
{
    // The Raytheon profile only leaves FRNs of the standard profile spare,
    // so the standard profile, tried before it, takes every block it would
    // complete; Thales is the vendor profile a block can single out.
    remember_standard();
    bool complete = false;
    EXPECT_EQ(smart(kThalesBlock, &complete).item_type, QOR_UAP_THALES.item_type);
    EXPECT_TRUE(complete);
}

} // namespace
