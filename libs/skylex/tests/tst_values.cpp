// The value classes that need no loaded data.
#include <gtest/gtest.h>

#include "country.h"
#include "icaoaddr.h"

using Skylex::ICAOAddr;

namespace {

struct HexCase {
    // Built by a different constructor from row to row (default, integer, three octets), so the
    // table checks that they agree on one numeric form.
    ICAOAddr address;
    unsigned int value;
    const char* hex;
};

const unsigned char kIrishOctets[3] = {0x4C, 0xA2, 0xD1};

} // namespace

TEST(ICAOAddr, HoldsAllBitsAndShowsAtLeastSixUpperCaseDigits)
{
    const HexCase cases[] = {
        {ICAOAddr(), 0, "000000"},
        {ICAOAddr(0xABCu), 0xABC, "000ABC"},
        {ICAOAddr(kIrishOctets), 0x4CA2D1, "4CA2D1"}, // first octet most significant
        {ICAOAddr(0xFFFFFFu), 0xFFFFFF, "FFFFFF"},
        {ICAOAddr(0x1000000u), 0x1000000, "1000000"}, // above 24 bits: not cut
        {ICAOAddr(0xFFFFFFFFu), 0xFFFFFFFF, "FFFFFFFF"},
    };
    for (const HexCase& c : cases) {
        // The hex text names the failing row, as the loop sets no trace.
        EXPECT_EQ(c.address.toUInt(), c.value) << c.hex;
        EXPECT_EQ(c.address.toHexStr().toStdString(), c.hex);
    }

    // The table covers only constructors; this replaces the value of an existing, zero address.
    ICAOAddr address;
    address.set(0x3C6444);
    EXPECT_EQ(address.toHexStr().toStdString(), "3C6444");
}

TEST(Country, InvalidGivesInvalidCodecRecordWithNullTexts)
{
    // The temporary Country is gone after this statement, so the checks below compare the pointers
    // with null and never read through them.
    const _qor_country_t record = Skylex::Country().toQorCountry();
    EXPECT_FALSE(record.valid);
    EXPECT_EQ(record.iso2, nullptr);
    EXPECT_EQ(record.iso3, nullptr);
    EXPECT_EQ(record.name, nullptr);
    EXPECT_EQ(record.full_name, nullptr);
}
