// Item-type dispatch: size rules, names, the compound machinery and the
// consistency of the category tables the dispatch searches.
#include "category.h"
#include "dispatch.h"
#include "log_capture.h"
#include "qorcodec.h"

#include <gtest/gtest.h>

#include <set>
#include <string>

namespace {

// The filler keeps long items short to write: "02" with 16 filler octets gives 17, a count octet
// and two groups of 8.
std::vector<uint8_t> octets(const char *text, size_t filler = 0)
{
    std::vector<uint8_t> v = hex(text);
    v.resize(v.size() + filler, 0x00);
    return v;
}

// One row of the size table. The type is the category times 1000 plus the item number, so 48020 is
// I048/020. A size of 0 means the item could not be sized, whether its octets are missing or it
// has no rule.
struct SizeCase {
    uint32_t type;
    const char *octets;
    size_t filler; // zero octets appended
    size_t size;
    const char *log; // nullptr: silent
    const char *why;
};

TEST(Sizes, TableOfRules)
{
    // Sizes follow from the octets. For 48120, "40 02" is one primary octet and REP 2, so 1 + 1 +
    // 2 * 6 = 14. For 21220, primary 90 marks FRN 1 (two octets) and FRN 4 (one octet), so 1 + 2 +
    // 1 = 4. For 21165 the FX bits of 03 05 do not count, while 21907 follows them to the third
    // octet.
    const SizeCase cases[] = {
        {48020, "01 00", 0, 2, nullptr, "FX chain of two"},
        {48020, "01 01 00", 0, 3, "Dataitem length exceed max: 2", "longer than known: whole chain, logged"},
        {48020, "01 01 01 00", 0, 4, "Dataitem length exceed max: 2", "longer chain still aligned"},
        {48020, "01 01", 0, 0, nullptr, "chain runs past the buffer"},
        {48020, "01 01 01", 0, 0, "Dataitem length exceed max: 2", "long chain runs past the buffer"},
        {48250, "02", 16, 17, nullptr, "REP 2 of 8"},
        {48250, "02", 15, 0, nullptr, "REP 2 of 8, one short"},
        {48250, "00", 0, 1, nullptr, "REP 0"},
        {62998, "05 aa bb cc", 0, 0, nullptr, "explicit length past the buffer"},
        {62998, "04 aa bb cc", 0, 4, nullptr, "explicit length counts itself"},
        {62998, "00", 0, 0, nullptr, "explicit length 0"},
        {20500, "E0", 14, 15, nullptr, "1 + 6 + 6 + 2"},
        {20500, "E0", 13, 0, nullptr, "one short"},
        {20500, "01", 0, 1, nullptr, "bit 0x01 is not an extension"},
        {21271, "01", 0, 0, nullptr, "second octet announced, missing"},
        {21271, "01 00", 0, 2, nullptr, "two octets"},
        {21271, "00", 0, 1, nullptr, "one octet"},
        {62510, "00 00 01 00 00 00", 0, 6, nullptr, "two parts"},
        {62510, "00 00 01 00 00", 0, 0, nullptr, "an announced part past the buffer: not locatable"},
        {62510, "00 00", 0, 0, nullptr, "no whole part"},
        {62290, "80 05", 0, 2, nullptr, "track age only"},
        {62290, "80", 0, 0, nullptr, "subfield missing"},
        {21220, "90 00 10 05", 0, 4, nullptr, "WS (2) and TRB (1)"},
        {21220, "01 80 00 10", 0, 0, nullptr, "primary longer than the known subfields"},
        {21220, "08 00", 0, 0, nullptr, "present subfield of unknown size"},
        {21295, "81 01 80 05 07", 0, 5, nullptr, "FRN 1 and FRN 15, one octet each"},
        {48120, "40 02", 12, 14, nullptr, "raw Doppler speed: REP 2 of 6"},
        {62380, "01 40 02", 30, 33, nullptr, "TID: REP 2 of 15"},
        {62390, "01 08 02", 8, 11, nullptr, "TOD: REP 2 of 4"},
        {19552, "02 00 00 00 00", 0, 5, nullptr, "REP 2 of 2"},
        {21165, "03 05 00", 0, 2, nullptr, "edition 2.1: fixed two octets"},
        {21907, "03 05 00", 0, 3, "Dataitem length exceed max: 2", "older FX form"},
        {2050, "01 01 00", 0, 3, nullptr, "FX max 999"},
        {1010, "19", 0, 0, nullptr, "fixed 2, one short"},
        {1030, "00 00", 0, 0, "Unsupported dataitem I001/030", "no size rule"},
        {0, "00 00", 0, 0, nullptr, "no item"},
        {0x80000000u, "00 00", 0, 0, nullptr, "not positive"},
    };
    for (const SizeCase &c : cases) {
        // All rows share the same assertions, so the type and the reason are attached to each
        // failure to tell which row it came from.
        SCOPED_TRACE(std::to_string(c.type) + ": " + c.why);
        const std::vector<uint8_t> data = octets(c.octets, c.filler);
        // The capture is created per row, because a silent row after a logged one must start with
        // no lines.
        LogCapture log;
        EXPECT_EQ(qor_dataitem_get_size(data.data(), data.size(), c.type), c.size);
        if (c.log) {
            // Exactly one line is expected, even for 01 01 01 00, which is two octets over its
            // maximum of 2. The assertion also guards the index below, and when it fails the
            // remaining rows are not run.
            ASSERT_EQ(log.all().size(), 1u);
            EXPECT_EQ(log.all()[0], LogCapture::Line(QOR_LOG_CRITICAL, c.log));
        } else {
            EXPECT_TRUE(log.all().empty());
        }
    }
}

TEST(Sizes, GenericExports)
{
    // The leading 3 serves as the repetition count in the REP calls and is plain data in the
    // fixed-size ones.
    const uint8_t d[9] = {3, 0, 0, 0, 0, 0, 0, 0, 0};
    // The second argument is the number of octets available and the third the number the rule
    // needs: one is there, two are needed.
    EXPECT_EQ(qor_dataitem_get_size_fixed(d, 1, 2), 0u);
    EXPECT_EQ(qor_dataitem_get_size_fixed_9_byte(d, 9), 9u);
    // With no octets available there is not even a count to read. In the next call the count is
    // there but the group size is 0, which also gives 0.
    EXPECT_EQ(qor_dataitem_get_size_repeat(d, 0, 8), 0u);
    EXPECT_EQ(qor_dataitem_get_size_repeat(d, 1, 0), 0u);
    EXPECT_EQ(qor_dataitem_get_size_rep_2_byte(d, 7), 7u); // 1 + 3 * 2
    EXPECT_EQ(qor_dataitem_get_size_rep_2_byte(d, 6), 0u);
    // The chain 03 00 would end inside the three octets, so it is the last argument, 0, that makes
    // the result 0.
    EXPECT_EQ(qor_dataitem_get_size_variable(d, 3, 0), 0u);

    // 998 octets with FX set and one without make 999, exactly the maximum, so the whole chain is
    // sized and no line is logged.
    std::vector<uint8_t> chain(998, 0x01);
    chain.push_back(0x00);
    LogCapture log;
    EXPECT_EQ(qor_dataitem_get_size_var_unlimited(chain.data(), chain.size()), 999u);
    EXPECT_TRUE(log.all().empty());
    // A chain that never ends inside the buffer cannot be located.
    const std::vector<uint8_t> endless(1000, 0x01);
    // The 1000 octets exceed the maximum and also end without a closing octet, so the excess is
    // logged and the size is still 0.
    EXPECT_EQ(qor_dataitem_get_size_var_unlimited(endless.data(), endless.size()), 0u);
    EXPECT_EQ(log.count("Dataitem length exceed max: 999"), 1u);
}

TEST(Names, KnownUnknownAndSilent)
{
    LogCapture log;
    EXPECT_STREQ(qor_dataitem_get_name(48010), "Data Source Identifier");
    EXPECT_TRUE(log.all().empty());
    // An item without a name yields a placeholder text, not a null pointer, and is logged as
    // unsupported.
    EXPECT_STREQ(qor_dataitem_get_name(1030), "UNKNOWN NAME");
    EXPECT_EQ(log.count("Unsupported dataitem I001/030"), 1u);
    // Cleared so that the last check covers just the two calls below. Type 0 and a type with the
    // top bit set stand for no item and stay silent, unlike 1030.
    log.clear();
    EXPECT_STREQ(qor_dataitem_get_name(0), "UNKNOWN NAME");
    EXPECT_STREQ(qor_dataitem_get_name(0x80000000u), "UNKNOWN NAME");
    EXPECT_TRUE(log.all().empty());
}

TEST(Descriptors, EmptyForUnknownTypesAndNonCompounds)
{
    LogCapture log;
    // Category 240 has no table. The descriptor comes back with null function pointers, so a
    // caller has to test them before calling through them.
    const qor_dataitem_desc_t none = get_dataitem_desc(240010);
    EXPECT_EQ(none.size, nullptr);
    EXPECT_EQ(none.name, nullptr);
    EXPECT_EQ(log.count("Unsupported dataitem I240/010"), 1u);

    // A subfield code is the item type times 1000 plus the FRN: 48010001 is subfield 1 of 48010,
    // which is not a compound.
    const qor_subfield_desc_t plain = get_subfield_desc(48010001);
    EXPECT_EQ(plain.size, nullptr);
    EXPECT_EQ(plain.short_name, nullptr);
    const qor_subfield_desc_t compound = get_subfield_desc(62290001);
    // The following lines call through these pointers, so the test has to stop here if they are
    // null.
    ASSERT_NE(compound.short_name, nullptr);
    EXPECT_STREQ(compound.short_name(62290001), "TRK");
    EXPECT_STREQ(compound.long_name(62290001), "Track age");
    // FRN 34 lies beyond the seven subfields of 62290. The name functions answer with
    // placeholders, which can be printed as they are.
    EXPECT_STREQ(compound.short_name(62290034), "---");
    EXPECT_STREQ(compound.long_name(62290034), "UNKNOWN_SUBFIELD_NAME");
}

// The decoded item points into the vector instead of holding a copy, so the vector must outlive
// the item. Callers therefore keep it in a named variable and do not pass a temporary.
qor_dataitem_t item_of(const std::vector<uint8_t> &data, uint32_t type)
{
    return qor_dataitem_decode(data.data(), data.size(), type);
}

TEST(Compound, DecodeAndFind)
{
    // 21295: primary 81 01 80 (three octets: FRN 1, FRN 15), then 05 and 07.
    const std::vector<uint8_t> data = hex("81 01 80 05 07");
    const qor_dataitem_t item = item_of(data, 21295);
    const qor_compound_t c = compound_decode(item);
    ASSERT_TRUE(c.valid);
    // 81 and 01 have the FX bit set and 80 does not, so the primary ends after three octets. Each
    // carries seven subfield bits, which gives the 21 entries expected next, absent ones included.
    EXPECT_EQ(c.primary.length, 3u);
    EXPECT_EQ(c.subfield_count, 21u);
    EXPECT_TRUE(c.subfields[0].present);
    EXPECT_EQ(c.subfields[0].data, data.data() + 3);
    EXPECT_EQ(c.subfields[0].code, 21295001u);
    EXPECT_FALSE(c.subfields[1].present);
    EXPECT_EQ(c.subfields[1].data, nullptr);
    EXPECT_TRUE(c.subfields[1].size_known); // absent but of fixed size
    // Entries are indexed by FRN - 1. FRN 15 is the top bit of the third primary octet, as (15 -
    // 1) / 7 = 2 with remainder 0, and it sits at index 14. Its data is at offset 4, after the
    // three primary octets and the one octet of FRN 1.
    EXPECT_TRUE(c.subfields[14].present);
    EXPECT_EQ(c.subfields[14].data, data.data() + 4);

    const qor_subfield_t frn15 = compound_find(item, 15);
    EXPECT_TRUE(frn15.present);
    EXPECT_EQ(frn15.data[0], 0x07);
    EXPECT_FALSE(compound_find(item, 2).present);
    // FRNs count from 1, so 0 must be reported as absent and not turned into an index before the
    // first entry.
    EXPECT_FALSE(compound_find(item, 0).present);

    // The octets are good here; the cleared valid flag alone is enough for a refusal.
    EXPECT_FALSE(compound_decode(qor_dataitem_t{data.data(), 5, 21295, false}).valid);
    // An item handed in shorter than its subfields is refused.
    EXPECT_FALSE(compound_decode(qor_dataitem_t{data.data(), 4, 21295, true}).valid);
}

TEST(Compound, Summaries)
{
    char buf[64];
    const std::vector<uint8_t> tra = hex("80 05");
    EXPECT_STREQ(qor_dataitem_get_summary(buf, sizeof buf, item_of(tra, 62290)), "SUBFIELDS:01/07");
    // 90 marks FRNs 1 and 4, so two are present. The second number counts the subfields the item
    // defines, 4 here, not the seven bits of the primary octet.
    const std::vector<uint8_t> met = hex("90 00 10 05");
    EXPECT_STREQ(qor_dataitem_get_summary(buf, sizeof buf, item_of(met, 21220)), "SUBFIELDS:02/04");

    EXPECT_STREQ(qor_dataitem_get_summary(buf, sizeof buf, qor_dataitem_t{tra.data(), 2, 62290, false}),
                 "NOT_IMPLEMENTED");
    const std::vector<uint8_t> two = hex("00 00");
    EXPECT_STREQ(qor_dataitem_get_summary(buf, sizeof buf, item_of(two, 1050)), "NOT_IMPLEMENTED");
    // Always terminated, even when cut.
    char small[8];
    // Eight octets hold seven characters and the terminator, so NOT_IMPLEMENTED is cut to NOT_IMP.
    EXPECT_STREQ(qor_dataitem_get_summary(small, sizeof small, qor_dataitem_t{tra.data(), 2, 62290, false}),
                 "NOT_IMP");
}

TEST(Compound, UnknownSubfieldsOfI021_110AreLoggedWhenDecoded)
{
    // Primary 80: subfield 1 (TIS, one octet) only.
    const std::vector<uint8_t> data = hex("80 00");
    LogCapture log;
    const qor_dataitem_t item = item_of(data, 21110);
    ASSERT_TRUE(item.valid);
    EXPECT_EQ(item.size, 2u);
    EXPECT_TRUE(log.all().empty()); // sizing looks at present subfields only

    char buf[64];
    // The summary decodes the whole compound, absent subfields included, so FRNs 3 to 7, which
    // have no description, are logged here, once each and in ascending order.
    qor_dataitem_get_summary(buf, sizeof buf, item);
    ASSERT_EQ(log.all().size(), 5u);
    for (uint32_t frn = 3; frn <= 7; ++frn)
        EXPECT_EQ(log.all()[frn - 3],
                  LogCapture::Line(QOR_LOG_CRITICAL, "Unsupported Subfield type " + std::to_string(21110000 + frn)));
}

TEST(Compound, DetailHtml)
{
    std::string cells;
    // The octet table is four octets wide. The subfield has one, so the other three are padded
    // with 3 * 8 = 24 dashes.
    for (int i = 0; i < 24; ++i)
        cells += "<td>-</td>";
    // Absent subfields keep their row, with size and name but an empty summary, and get no section
    // of their own. Only subfield 1 is present, and its octet 05 appears as the bits 00000101.
    const std::string expected =
        "<h4>Primary Subfield</h4><table class=\"detail_table\"><tr><th>Subfield</th><th>ID</th><th>Name</th>"
        "<th>Size</th><th>Existing</th><th>Summary</th></tr>"
        "<tr><td>1</td><td>TRK</td><td>Track age</td><td>1</td><td>1</td><td>NOT_IMPLEMENTED</td></tr>"
        "<tr class=\"even_row\"><td>2</td><td>PSR</td><td>PSR age</td><td>1</td><td>0</td><td></td></tr>"
        "<tr><td>3</td><td>SSR</td><td>SSR age</td><td>1</td><td>0</td><td></td></tr>"
        "<tr class=\"even_row\"><td>4</td><td>MDS</td><td>Mode S age</td><td>1</td><td>0</td><td></td></tr>"
        "<tr><td>5</td><td>ADS</td><td>ADS-C age</td><td>2</td><td>0</td><td></td></tr>"
        "<tr class=\"even_row\"><td>6</td><td>ES</td><td>ADS-B Extended Squitter age</td><td>1</td><td>0</td>"
        "<td></td></tr>"
        "<tr><td>7</td><td>VDL</td><td>ADS-B VDL Mode 4 age</td><td>1</td><td>0</td><td></td></tr>"
        "</table><br/>"
        "<h4>Subfield #1 - Track age</h4><table class=\"bin_table\"><tr class=\"caption_row\">"
        "<td colspan=8>Octet 1 - 05</td><td colspan=8>Octet 2 - --</td><td colspan=8>Octet 3 - --</td>"
        "<td colspan=8>Octet 4 - --</td></tr><tr class=\"data_row\"><td>0</td><td>0</td><td>0</td><td>0</td>"
        "<td>0</td><td>1</td><td>0</td><td>1</td>" +
        cells + "</tr></table><p></p>";

    const std::vector<uint8_t> data = hex("80 05");
    const qor_dataitem_t item = item_of(data, 62290);
    // The buffer is filled with Z so that a missing terminator would show as extra characters in
    // the comparison.
    std::vector<char> buf(4096, 'Z');
    qor_dataitem_get_detail_html(buf.data(), buf.size(), item);
    EXPECT_EQ(std::string(buf.data()), expected);

    char small[100];
    memset(small, 'Z', sizeof small);
    qor_dataitem_get_detail_html(small, sizeof small, item);
    // The bounded length keeps the read inside the array even without a terminator; the length
    // would then be 100 and the next assertion fails.
    const std::string cut(small, strnlen(small, sizeof small));
    ASSERT_LT(cut.size(), sizeof small); // terminated
    // The cut text has to be a prefix of the full one; where exactly it stops is left open.
    EXPECT_EQ(expected.compare(0, cut.size(), cut), 0);
}

TEST(Compound, DetailFallbacks)
{
    // The sentinel shows that the function really writes an empty string. It is restored before
    // each further call because the previous one has erased it.
    char buf[32] = "sentinel";
    const std::vector<uint8_t> two = hex("00 00");
    qor_dataitem_get_detail_html(buf, sizeof buf, qor_dataitem_t{two.data(), 2, 62290, false});
    EXPECT_STREQ(buf, "");
    strcpy(buf, "sentinel");
    qor_dataitem_get_detail_html(buf, sizeof buf, item_of(two, 1050));
    EXPECT_STREQ(buf, "");
    strcpy(buf, "sentinel");
    // With a size of 0 there is no room even for the terminator, so the buffer must stay
    // untouched.
    qor_dataitem_get_detail_html_dummy(buf, 0, item_of(two, 1050));
    EXPECT_STREQ(buf, "sentinel");
}

// --- the tables ---------------------------------------------------------------

const uint32_t kCategories[] = {1, 2, 8, 19, 20, 21, 23, 34, 48, 62};

TEST(Tables, SortedAndInTheirCategory)
{
    for (uint32_t cat : kCategories) {
        SCOPED_TRACE("CAT" + std::to_string(cat));
        const CategoryDef *def = category_def(cat);
        ASSERT_NE(def, nullptr);
        EXPECT_EQ(def->category, cat);
        for (size_t i = 0; i < def->item_count; ++i) {
            const ItemDef &item = def->items[i];
            EXPECT_EQ(item.type / 1000, cat) << item.type;
            EXPECT_NE(item.size, nullptr) << item.type;
            if (!def->name) { // else the category names its items itself
                EXPECT_NE(item.name, nullptr) << item.type;
            }
            if (i > 0) {
                // Strictly ascending order is what a search by type relies on, and it also rules
                // out duplicate entries.
                EXPECT_LT(def->items[i - 1].type, item.type);
            }
        }
        for (size_t i = 0; i < def->compound_count; ++i) {
            const CompoundDef &c = def->compounds[i];
            EXPECT_EQ(c.type / 1000, cat) << c.type;
            // A compound needs an entry in the item table as well, since its size and name are
            // found there.
            EXPECT_NE(find_item_def(c.type), nullptr) << c.type;
            if (i > 0) {
                EXPECT_LT(def->compounds[i - 1].type, c.type);
            }
            for (size_t j = 0; j < c.subfield_count; ++j) {
                // FRNs start at 1 and may not exceed the maximum number of subfields. They may
                // have gaps, but must ascend.
                EXPECT_GE(c.subfields[j].frn, 1u) << c.type;
                EXPECT_LE(c.subfields[j].frn, uint32_t(QOR_MAX_SUBFIELDS)) << c.type;
                if (j > 0) {
                    EXPECT_LT(c.subfields[j - 1].frn, c.subfields[j].frn) << c.type;
                }
            }
        }
    }
    // Both a small category without a table and one far outside the range must give null.
    EXPECT_EQ(category_def(240), nullptr);
    EXPECT_EQ(category_def(100000), nullptr);
}

TEST(Tables, EveryProfiledItemHasASizeRule)
{
    // Item types the profiles name although no public layout sizes them.
    const std::set<uint32_t> unsized = {1030, 1060, 1120, 1150, 2060, 2070, 2080, 2090, 2100,
                                        8036, 8038, 8040, 8050, 8110, 20999, 23015, 23101, 23200,
                                        34100, 34998, 48050, 48055, 48060, 48065, 48210, 48998, 62110,
                                        62270, 62300};
    LogCapture log; // the CAT021 editions log their spare FRNs
    const qor_uap_t profiles[] = {QOR_UAP_STANDARD,      QOR_UAP_CAT001_PLOT, QOR_UAP_CAT021_VER023,
                                  QOR_UAP_CAT021_VER026, QOR_UAP_CAT021_VER21, QOR_UAP_RAYTHEON,
                                  QOR_UAP_THALES};
    for (const qor_uap_t &uap : profiles) {
        for (uint32_t cat : kCategories) {
            for (uint32_t frn = 1; frn <= uap_get_max_frn(uap, cat); ++frn) {
                // The profile returns 0 for an FRN it leaves spare, and such FRNs are skipped
                // along with the listed types.
                const uint32_t type = uap_get_item_type(uap, cat, frn);
                if (type == 0 || unsized.count(type))
                    continue;
                const ItemDef *item = find_item_def(type);
                // A missing entry and an entry without a size function fail alike. The loop goes
                // on after a failure, so one run names all the types concerned.
                EXPECT_TRUE(item && item->size) << type;
            }
        }
    }
}

} // namespace
