// This machine's addresses as a UDP input sees its senders: the loopback
// range, every interface's IPv4 address, and an address that an interface
// gains while the list is in use.
#include "localaddresses.h"

#include <QHostAddress>
#include <QNetworkInterface>

#include <gtest/gtest.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <sched.h>
#include <sys/resource.h>
#include <unistd.h>

namespace {

quint32 ipv4(const char* text)
{
    return QHostAddress(QString::fromLatin1(text)).toIPv4Address();
}

} // namespace

TEST(LocalAddresses, LoopbackAndInterfacesAreLocalOthersNot)
{
    LocalAddresses local;
    struct Case { const char* address; bool isLocal; };
    const Case cases[] = {
        {"127.0.0.1", true},       {"127.1.2.3", true},  {"127.255.255.255", true},  // all of 127.0.0.0/8
        {"0.0.0.0", true},                               // "this host", a sender without an address
        {"192.0.2.1", false},                            // documentation range: nobody's
        {"0.0.0.1", false},        {"255.255.255.255", false},
        {"128.0.0.1", false},      {"126.255.255.255", false},  // next to the loopback range
    };
    for (const Case& c : cases)
        EXPECT_EQ(local.contains(ipv4(c.address)), c.isLocal) << c.address;
    const QList<QHostAddress> all = QNetworkInterface::allAddresses();
    for (const QHostAddress& address : all) {
        bool isIpv4 = false;
        const quint32 value = address.toIPv4Address(&isIpv4);
        if (isIpv4) {
            EXPECT_TRUE(local.contains(value)) << address.toString().toStdString();
        }
    }
}

// In a network of the test's own, as the system takes it at each moment: a
// down link's address counts (the interface list leaves it out), an address
// given to lo counts at once, and no longer at once when it is gone, however
// often it was asked about before.
TEST(LocalAddresses, TheSystemsAnswerAtTheMomentOfAsking)
{
    // The process's own network comes back when the test ends.
    struct OwnNetwork {
        int home = ::open("/proc/self/ns/net", O_RDONLY | O_CLOEXEC);
        bool made = home >= 0 && ::unshare(CLONE_NEWNET) == 0;
        ~OwnNetwork()
        {
            if (made)
                ::setns(home, CLONE_NEWNET);
            if (home >= 0)
                ::close(home);
        }
    } network;
    if (!network.made)
        GTEST_SKIP() << "no network namespace can be made here: " << std::strerror(errno);
    const auto ip = [](const char* command) { return std::system(command) == 0; };
    if (!ip("ip link set lo up && ip link add lvd0 type veth peer name lvd1 "
            "&& ip addr add 10.77.20.1/24 dev lvd0"))
        GTEST_SKIP() << "ip cannot make a veth here";
    LocalAddresses local;
    EXPECT_TRUE(local.contains(ipv4("10.77.20.1")));    // its link is down
    EXPECT_FALSE(local.contains(ipv4("10.77.20.2")));   // on that link, but another host's

    const quint32 gained = ipv4("192.0.2.7");
    for (int i = 0; i < 3; ++i)
        EXPECT_FALSE(local.contains(gained));
    ASSERT_TRUE(ip("ip addr add 192.0.2.7/32 dev lo"));
    EXPECT_TRUE(local.contains(gained));
    EXPECT_TRUE(local.contains(gained));
    ASSERT_TRUE(ip("ip addr del 192.0.2.7/32 dev lo"));
    EXPECT_FALSE(local.contains(gained));

    // Many more senders than are remembered: the answers stay right.
    for (quint32 i = 0; i < 10000; ++i)
        ASSERT_FALSE(local.contains(ipv4("198.18.0.0") + i)) << i;
    EXPECT_TRUE(local.contains(ipv4("10.77.20.1")));
    EXPECT_FALSE(local.contains(ipv4("198.18.0.1")));
}

// With no descriptor left the system cannot be asked: a sender is then
// taken for this machine (a datagram left out, rather than a loop), and
// asked about again once it can be.
TEST(LocalAddresses, NotKnowingTakesTheSenderForThisMachine)
{
    LocalAddresses local;
    const quint32 nobody = ipv4("198.51.100.1");
    ASSERT_FALSE(local.contains(nobody));
    rlimit limit{};
    ASSERT_EQ(::getrlimit(RLIMIT_NOFILE, &limit), 0);
    const int lowestFree = ::dup(0);
    ASSERT_GE(lowestFree, 0);
    ::close(lowestFree);
    rlimit none = limit;
    none.rlim_cur = static_cast<rlim_t>(lowestFree);
    ASSERT_EQ(::setrlimit(RLIMIT_NOFILE, &none), 0);
    const bool whileOut = local.contains(ipv4("198.51.100.2"));
    ::setrlimit(RLIMIT_NOFILE, &limit);
    EXPECT_TRUE(whileOut);
    EXPECT_FALSE(local.contains(ipv4("198.51.100.2")));
    EXPECT_FALSE(local.contains(nobody));
}
