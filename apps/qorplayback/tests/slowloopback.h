// A network of the test's own with a slow line in it, for the playback
// tests and benchmarks.
#pragma once

#include <QProcess>
#include <QString>

#include <cerrno>

#include <fcntl.h>
#include <sched.h>
#include <unistd.h>

namespace playbacktest {

// A network of the test's own while it lives, whose loopback becomes a
// 20 Mbit/s line that queues what it cannot carry yet (slowDown): a burst
// then fills the sending socket's buffer, as a slow link does. The
// process's own network comes back when it goes. `why` says what failed,
// empty when the network is there.
class SlowLoopback
{
public:
    SlowLoopback()
    {
        // The loopback hands each datagram to a queue of the processor that
        // sent it (or that the line's timer woke on): a sender that moves
        // between processors may see two datagrams pass each other, which a
        // real line does not do. On one processor they keep their order.
        pinned = ::sched_getaffinity(0, sizeof everywhere, &everywhere) == 0;
        cpu_set_t here;
        CPU_ZERO(&here);
        CPU_SET(::sched_getcpu(), &here);
        pinned = pinned && ::sched_setaffinity(0, sizeof here, &here) == 0;
        home = ::open("/proc/self/ns/net", O_RDONLY | O_CLOEXEC);
        if (home < 0 || ::unshare(CLONE_NEWNET) != 0) {
            why = QStringLiteral("no network namespace can be made here: %1").arg(qt_error_string(errno));
            return;
        }
        // Sockets made from here on, and the tools run below, are in it.
        if (!run(QStringLiteral("ip link set lo up")))
            why = QStringLiteral("the loopback does not come up (ip)");
    }
    ~SlowLoopback()
    {
        if (home >= 0) {
            ::setns(home, CLONE_NEWNET);
            ::close(home);
        }
        if (pinned)
            ::sched_setaffinity(0, sizeof everywhere, &everywhere);
    }
    // The line slows down for every datagram, or, given a port, only for
    // those to that port: the others go at the loopback's own speed, as to
    // a destination behind another link. False, with `why`, where the queues
    // cannot be made (tc: tbf; htb and u32 for a port).
    bool slowDown(quint16 port = 0)
    {
        const QString all = QStringLiteral("tc qdisc add dev lo root tbf rate 20mbit burst 32kb limit 64mb");
        const QString onePort =
            QStringLiteral("tc qdisc add dev lo root handle 1: htb default 2 && "
                           "tc class add dev lo parent 1: classid 1:1 htb rate 20mbit burst 32kb quantum 1514 && "
                           "tc class add dev lo parent 1: classid 1:2 htb rate 10gbit burst 1mb quantum 65536 && "
                           "tc qdisc add dev lo parent 1:1 pfifo limit 100000 && "
                           "tc filter add dev lo parent 1: protocol ip prio 1 u32 match ip dport %1 0xffff flowid 1:1")
                .arg(port);
        if (run(port == 0 ? all : onePort))
            return true;
        why = QStringLiteral("no slow line can be made here (tc: %1)").arg(port == 0 ? "tbf" : "htb, u32");
        return false;
    }
    QString why;

private:
    static bool run(const QString &command)
    {
        return QProcess::execute(QStringLiteral("sh"), {QStringLiteral("-c"), command}) == 0;
    }

    int home = -1;
    cpu_set_t everywhere;
    bool pinned = false;
};

} // namespace playbacktest
