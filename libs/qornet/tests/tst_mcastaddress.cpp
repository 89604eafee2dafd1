// The address and port fields as the dialogs read them, and the group check.
#include "mcastaddress.h"

#include <gtest/gtest.h>

TEST(McastFields, AddressesAreDecimalMulticastAndPortsInRange)
{
    // Each text as an address and as a group; empty: refused.
    struct Case { const char* text; const char* address; const char* group; };
    // Zero padding must not switch to octal: 010 means 10, not 8, and 008 is valid. A space before
    // the digits is accepted, but exactly four parts from 0 to 255 are required.
    const Case addresses[] = {
        {"239.1.1.1", "239.1.1.1", "239.1.1.1"}, {"239.001.010.001", "239.1.10.1", "239.1.10.1"},
        {"239.010.000.008", "239.10.0.8", "239.10.0.8"}, {"224.0.0.1", "224.0.0.1", "224.0.0.1"},
        {"239. 1. 1. 1", "239.1.1.1", "239.1.1.1"}, {"192.168.1.1", "192.168.1.1", ""},
        {"240.0.0.1", "240.0.0.1", ""}, {"255.255.255.255", "255.255.255.255", ""}, {"0.0.0.0", "0.0.0.0", ""},
        {"127.000.000.010", "127.0.0.10", ""}, {"239.1.1", "", ""}, {"239.84.0", "", ""}, {"10.1", "", ""},
        {"239.84.0.333", "", ""}, {"239.1.1.256", "", ""}, {"239.1.1.1.1", "", ""}, {"...", "", ""},
        {"239.-1.1.1", "", ""}, {"0x1.1.1.1", "", ""}, {"0x7f000001", "", ""}, {"", "", ""}, {"abc", "", ""},
        {"localhost", "", ""}, {"ff02::1", "", ""}, {"::1", "", ""},
    };
    const auto address = [](const char* text) { return *text ? QHostAddress(QLatin1String(text)) : QHostAddress(); };
    for (const Case& c : addresses) {
        EXPECT_EQ(parseIPv4Address(c.text), address(c.address)) << c.text;
        EXPECT_EQ(parseMulticastGroup(c.text), address(c.group)) << c.text;
    }
    struct PortCase { const char* text; int port; };
    // 0 stands for refusal, so the text "0" gives the same result as bad input. The value decides,
    // not the number of digits: 000080 is 80. Large numbers must not wrap: 4294967297 is 2^32 + 1
    // and would become port 1 in 32 bits.
    for (const PortCase& c : {PortCase{"40001", 40001}, PortCase{"00080", 80}, PortCase{"65535", 65535},
                              PortCase{"65536", 0}, PortCase{"70000", 0}, PortCase{"0", 0}, PortCase{"", 0},
                              PortCase{" 8 ", 8}, PortCase{"8a", 0}, PortCase{"123456", 0}, PortCase{"+8", 0},
                              PortCase{"000080", 80}, PortCase{"0000000000000000000065535", 65535},
                              PortCase{"99999999999999999999", 0}, PortCase{"4294967297", 0}})
        EXPECT_EQ(parsePort(c.text), c.port) << c.text;
}

TEST(McastFields, OnlyIPv4MulticastAddressesAreGroups)
{
    struct Case { const char* address; bool group; };
    for (const Case& c : {Case{"224.0.0.0", true}, Case{"239.255.255.255", true}, Case{"223.255.255.255", false},
                          Case{"240.0.0.0", false}, Case{"10.1.2.3", false}, Case{"255.255.255.255", false},
                          Case{"ff02::1", false}, Case{"::ffff:239.1.1.1", false}})
        EXPECT_EQ(isMulticastGroup(QHostAddress(QString::fromLatin1(c.address))), c.group) << c.address;
    EXPECT_FALSE(isMulticastGroup(QHostAddress()));
    for (const char* ipv4 : {"10.1.2.3", "239.1.1.1", "0.0.0.0"})
        EXPECT_TRUE(isIPv4Address(QHostAddress(QLatin1String(ipv4)))) << ipv4;
    // QHostAddress can convert a mapped address to IPv4, so a successful conversion alone would
    // not be enough to pass this check.
    for (const char* other : {"::1", "::ffff:10.1.2.3"})
        EXPECT_FALSE(isIPv4Address(QHostAddress(QLatin1String(other)))) << other;
    EXPECT_FALSE(isIPv4Address(QHostAddress()));
}

TEST(McastFields, PeersAreIPv4ByTheGroupsRuleOrIPv6AndDestinationsNameAHost)
{
    // Each text as a server or destination (empty: no address), and why it
    // is no destination (empty: it is one).
    struct Case { const char* text; const char* address; const char* notDestination; };
    const char* const unspecified = "is the unspecified address, not one to send to";
    const char* const notAddress = "is not an IPv4 address (0.0.0.0 to 255.255.255.255) or an IPv6 address";
    // An unspecified address fills both columns: it parses, yet cannot be sent to. Text that does
    // not parse has an empty address and the other reason.
    const Case cases[] = {
        {"::1", "::1", ""}, {"2001:db8::5", "2001:db8::5", ""}, {"fe80::1%lo", "fe80::1%lo", ""},
        {"ff02::1", "ff02::1", ""}, {"::ffff:10.1.2.3", "::ffff:10.1.2.3", ""},
        {"127.000.000.010", "127.0.0.10", ""}, {"255.255.255.255", "255.255.255.255", ""},
        {"0.0.0.0", "0.0.0.0", unspecified}, {"::", "::", unspecified}, {"0:0::0", "::", unspecified},
        {"::ffff:0.0.0.0", "::ffff:0.0.0.0", unspecified},
        // QHostAddress would read 239.84.0.3, 10.0.0.1 and 127.0.0.1.
        {"239.84.3", "", notAddress}, {"10.1", "", notAddress}, {"0x7f000001", "", notAddress},
        {"239.84.0.333", "", notAddress}, {"::ffff:239.1.1", "", notAddress}, {"[::1]", "", notAddress},
        {"1:2:3:4:5:6:7:8:9", "", notAddress}, {"localhost", "", notAddress}, {"", "", notAddress},
    };
    for (const Case& c : cases) {
        const QHostAddress address = parseHostAddress(QLatin1String(c.text));
        EXPECT_EQ(address, *c.address ? QHostAddress(QLatin1String(c.address)) : QHostAddress()) << c.text;
        EXPECT_EQ(isHostAddress(address), *c.address != 0) << c.text;
        EXPECT_EQ(isDestination(address), !*c.notDestination) << c.text;
        if (*c.notDestination) {
            // The message quotes the text as typed, not the parsed address: 0:0::0 is reported as
            // such, although it parses to ::.
            EXPECT_EQ(notDestination(QLatin1String(c.text)),
                      QStringLiteral("\"%1\" %2").arg(QLatin1String(c.text), QLatin1String(c.notDestination)));
        }
    }
}
