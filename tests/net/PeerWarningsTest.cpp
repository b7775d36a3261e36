#include "net/PeerWarnings.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <regex>
#include <string>

#include "tests/core/CapturedLog.h"

namespace zorv::net {
namespace {

// The counts of the "N more ... dropped" lines, summed.
std::uint64_t ReportedDrops(test::CapturedLog& log, const std::string& kind, const std::string& peer) {
    const std::regex line("^([0-9]+) more '" + kind + "' warnings from " + peer + " dropped in the last [0-9]+ s$");
    std::uint64_t total = 0;
    for (const test::CapturedLine& l : log.Lines()) {
        std::smatch match;
        if (std::regex_match(l.message, match, line)) total += std::stoull(match[1]);
    }
    return total;
}

TEST(PeerWarnings, TheFirstFewAreLoggedThenOneLinePerIntervalCountsTheRest) {
    test::CapturedLog log;
    PeerWarnings warnings(3, 10.0);
    auto name = [] { return std::string("connection 1"); };
    int admitted = 0;
    // 100 warnings half a second apart: 3 logged, 97 counted.
    for (int i = 0; i < 100; ++i) admitted += warnings.Admit(1, "bad thing", i * 0.5, name) ? 1 : 0;
    EXPECT_EQ(admitted, 3);
    EXPECT_EQ(warnings.Dropped(), 97u);
    EXPECT_EQ(log.Count("Further 'bad thing' warnings from connection 1 are only counted"), 1u) << log.Dump();
    // Counting began at 1.5 s: lines at 11.5, 21.5, 31.5 and 41.5 s.
    EXPECT_EQ(log.Count("more 'bad thing' warnings from connection 1 dropped in the last 10 s"), 4u) << log.Dump();

    // Another kind of the same peer, and the same kind of another, have their own few.
    EXPECT_TRUE(warnings.Admit(1, "other thing", 50.0, name));
    EXPECT_TRUE(warnings.Admit(2, "bad thing", 50.0, [] { return std::string("connection 2"); }));

    // The peer going reports the rest: every warning is either logged or counted in a line.
    warnings.Forget(1, 50.0);
    EXPECT_EQ(ReportedDrops(log, "bad thing", "connection 1"), 97u) << log.Dump();
    EXPECT_EQ(warnings.RecordCount(), 1u);
    EXPECT_TRUE(warnings.Admit(1, "bad thing", 51.0, name)) << "a peer forgotten starts afresh";
}

// Lines a peer's calls cause: a burst, then as many as the refill gives back,
// so a peer calling now and then is always shown and one calling without end
// is shown at the refill's rate.
TEST(PeerWarnings, ARefillShowsAFewASecondPastTheBurst) {
    test::CapturedLog log;
    PeerWarnings lines(4, 10.0, 2.0, "lines");
    auto name = [] { return std::string("connection 1"); };
    int admitted = 0;
    // 1000 a second for 5 s: the burst of 4, then 2 a second.
    for (int i = 0; i < 5000; ++i) admitted += lines.Admit(1, "call", i * 0.001, name) ? 1 : 0;
    EXPECT_GE(admitted, 4 + 9);
    EXPECT_LE(admitted, 4 + 10);
    EXPECT_EQ(log.Count("Further 'call' lines from connection 1 are only counted"), 1u) << log.Dump();
    // A pause gives the whole burst back, and no more.
    admitted = 0;
    for (int i = 0; i < 10; ++i) admitted += lines.Admit(1, "call", 60.0, name) ? 1 : 0;
    EXPECT_EQ(admitted, 4);
    lines.Forget(1, 61.0);
    const std::regex report("^([0-9]+) more 'call' lines from connection 1 dropped in the last [0-9]+ s$");
    std::uint64_t counted = 0;
    for (const test::CapturedLine& l : log.Lines()) {
        std::smatch match;
        if (std::regex_match(l.message, match, report)) counted += std::stoull(match[1]);
    }
    EXPECT_EQ(counted, lines.Dropped());
}

// An address leaving and coming back keeps what it spent: past its burst it
// stays past it, and what it counted is reported, at once the first time and
// then once an interval at most; one within its burst has only the rest of it. With a refill the allowance comes
// back at its rate, gone or not, and no faster.
TEST(PeerWarnings, AReleasedPeerKeepsWhatItSpent) {
    test::CapturedLog log;
    PeerWarnings warnings(2, 10.0);
    auto name = [] { return std::string("address 10.0.0.1"); };
    auto other = [] { return std::string("address 10.0.0.2"); };
    for (int i = 0; i < 3; ++i) warnings.Admit(1, "refused", 0.0, name);
    warnings.Admit(2, "refused", 0.0, other);
    warnings.Release(1, 1.0);
    warnings.Release(2, 1.0);
    EXPECT_EQ(log.Count("1 more 'refused' warnings from address 10.0.0.1 dropped"), 1u) << log.Dump();
    warnings.Admit(1, "refused", 2.0, name);
    warnings.Release(1, 2.0);
    EXPECT_EQ(log.Count("more 'refused' warnings from address 10.0.0.1 dropped"), 1u) << log.Dump();
    warnings.Release(1, 11.0);
    EXPECT_EQ(log.Count("1 more 'refused' warnings from address 10.0.0.1 dropped in the last 10 s"), 1u) << log.Dump();
    EXPECT_EQ(warnings.RecordCount(), 2u);
    EXPECT_FALSE(warnings.Admit(1, "refused", 12.0, name));
    EXPECT_TRUE(warnings.Admit(2, "refused", 2.0, other));
    EXPECT_FALSE(warnings.Admit(2, "refused", 2.0, other));

    // One connection at a time, each leaving at once: the lines stay within
    // the burst and the refill, as for one connection that stays.
    PeerWarnings lines(4, 10.0, 1.0, "lines");
    int admitted = 0;
    for (int i = 0; i < 100; ++i) {
        const double now = i * 0.1;  // ten connections a second for ten seconds
        admitted += lines.Admit(7, "new peer", now, name) ? 1 : 0;
        lines.Release(7, now);
    }
    EXPECT_LE(admitted, 4 + 10);
    EXPECT_GE(admitted, 4 + 9);
    // One line says the rest are counted; reports come at once the first time, then once in ten seconds.
    EXPECT_EQ(log.Count("Further 'new peer' lines from address 10.0.0.1 are only counted"), 1u) << log.Dump();
    EXPECT_EQ(log.Count("more 'new peer' lines from address 10.0.0.1 dropped in the last"), 1u) << log.Dump();
    lines.Release(7, 11.0);
    EXPECT_EQ(log.Count("more 'new peer' lines from address 10.0.0.1 dropped in the last"), 2u) << log.Dump();
}

TEST(PeerWarnings, PeersPastTheTableShareOneRecord) {
    test::CapturedLog log;
    // A total that all these peers fit in: the table is what is looked at here.
    PeerWarnings warnings(2, 10.0, 0.0, "warnings", {2 * PeerWarnings::kMaxRecords, 0.0});
    for (std::uint64_t peer = 0; peer < PeerWarnings::kMaxRecords; ++peer)
        warnings.Admit(peer, "flood", 0.0, [peer] { return "peer " + std::to_string(peer); });
    int admitted = 0;
    for (std::uint64_t peer = PeerWarnings::kMaxRecords; peer < PeerWarnings::kMaxRecords + 1000; ++peer)
        admitted += warnings.Admit(peer, "flood", 0.0, [] { return std::string("a named peer"); }) ? 1 : 0;
    EXPECT_EQ(admitted, 2);
    EXPECT_EQ(warnings.RecordCount(), PeerWarnings::kMaxRecords + 1);
    warnings.ForgetAll(1.0);
    EXPECT_EQ(ReportedDrops(log, "flood", "other peers"), 998u) << log.Dump();
    EXPECT_EQ(warnings.RecordCount(), 0u);
}

// Lines of one kind from many peers, each within its own allowance: all of
// them together get the kind's total (a burst, then a few a second), and the
// rest are said once a second with how many peers sent them. Peers past their
// own allowance too are counted once, in their own line or in the kind's, so
// every line is shown or counted.
TEST(PeerWarnings, EachKindHasATotalAcrossAllPeers) {
    test::CapturedLog log;
    const PeerWarnings::Total total{64, 2.0};
    PeerWarnings lines(4, 10.0, 1.0, "lines", total);
    constexpr int kPeers = 6000, kSeconds = 20;
    int admitted = 0, events = 0;
    // Each peer once a second (within its allowance of 4 and 1 a second), and
    // peer 0 a hundred times a second (far past it), for 20 s.
    for (int step = 0; step < kSeconds * 100; ++step) {
        const double now = step * 0.01;
        for (int p = step % 100; p < kPeers; p += 100, ++events)
            admitted += lines.Admit(static_cast<std::uint64_t>(p) + 1, "new peer", now,
                                    [p] { return "address " + std::to_string(p); })
                            ? 1
                            : 0;
        admitted += lines.Admit(0, "new peer", now, [] { return std::string("address 0"); }) ? 1 : 0;
        ++events;
        lines.ReportDue(now);
    }
    lines.ForgetAll(kSeconds);
    // Shown: the burst, the refill and nothing else of the kind's (the meta lines take from it too).
    const std::size_t meta = log.Count("Further 'new peer' lines from") + log.Count("more 'new peer' lines from address");
    EXPECT_LE(admitted + static_cast<int>(meta), static_cast<int>(total.burst + total.perSecond * kSeconds) + 1);
    EXPECT_GE(admitted, static_cast<int>(total.burst));
    EXPECT_EQ(log.Count("'new peer' lines from all peers together passed 64 and 2 a second; further ones are only "
                        "counted, a line a second says how many"),
              1u)
        << log.Dump();
    const std::regex said("^… ([0-9,]+) more such lines from ([0-9,]+) addresses \\('new peer' lines in the last ([0-9]+) s\\)$");
    const std::regex own("^([0-9]+) more 'new peer' lines from (address [0-9]+|other peers) dropped in the last [0-9]+ s$");
    auto number = [](std::string text) {
        std::erase(text, ',');
        return std::stoull(text);
    };
    std::uint64_t counted = 0, reports = 0, mostPeers = 0;
    for (const test::CapturedLine& l : log.Lines()) {
        std::smatch match;
        if (std::regex_match(l.message, match, said)) {
            counted += number(match[1]);
            mostPeers = std::max<std::uint64_t>(mostPeers, number(match[2]));
            ++reports;
        } else if (std::regex_match(l.message, match, own)) {
            counted += std::stoull(match[1]);
        }
    }
    EXPECT_EQ(counted + static_cast<std::uint64_t>(admitted), static_cast<std::uint64_t>(events)) << log.Dump();
    EXPECT_EQ(counted, lines.Dropped());
    // One line a second at most, each naming about the 6,000 peers of its second.
    EXPECT_LE(reports, static_cast<std::uint64_t>(kSeconds) + 2);
    EXPECT_GE(reports, static_cast<std::uint64_t>(kSeconds) - 2);
    EXPECT_GE(mostPeers, 4000u);
    EXPECT_LE(mostPeers, static_cast<std::uint64_t>(kPeers) + 1);
}

}  // namespace
}  // namespace zorv::net
