// The multicast fields as the dialogs read them, and the group check.
#include "mcastaddress.h"

#include <gtest/gtest.h>

TEST(McastFields, AddressesAreDecimalMulticastAndPortsInRange)
{
    struct Case { const char* text; const char* group; };
    const Case addresses[] = {
        {"239.1.1.1", "239.1.1.1"}, {"239.001.010.001", "239.1.10.1"}, {"239.010.000.008", "239.10.0.8"},
        {"224.0.0.1", "224.0.0.1"}, {"239. 1. 1. 1", "239.1.1.1"}, {"192.168.1.1", ""},
        {"240.0.0.1", ""}, {"239.1.1", ""}, {"239.1.1.256", ""}, {"239.1.1.1.1", ""}, {"...", ""},
        {"239.-1.1.1", ""}, {"0x1.1.1.1", ""}, {"", ""}, {"abc", ""}, {"ff02::1", ""},
    };
    for (const Case& c : addresses)
        EXPECT_EQ(parseMulticastGroup(c.text), *c.group ? QHostAddress(c.group) : QHostAddress()) << c.text;
    struct PortCase { const char* text; int port; };
    for (const PortCase& c : {PortCase{"40001", 40001}, PortCase{"00080", 80}, PortCase{"65535", 65535},
                              PortCase{"65536", 0}, PortCase{"70000", 0}, PortCase{"0", 0}, PortCase{"", 0},
                              PortCase{" 8 ", 8}, PortCase{"8a", 0}, PortCase{"123456", 0}})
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
}
