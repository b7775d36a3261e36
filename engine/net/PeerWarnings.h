#pragma once
// Warnings a peer's messages can cause, limited per peer and kind so that no
// peer can flood the log: the first few are logged, the rest only counted and
// reported as one line per interval, and once more when the peer is forgotten.
// Each kind is limited across all peers too, since many peers cost an attacker
// no more than one: past that total the lines are counted, with how many
// peers sent them, and said once a second.

#include <cstddef>
#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <unordered_set>

namespace zorv::net {

// What all peers together may log of one kind: a burst as large as a full
// server's crowd (every player timing out at once is shown), then a few a
// second; the rest is counted and said once a second.
struct PeerLinesTotal {
    std::uint32_t burst = 256;
    double perSecond = 2.0;
};

class PeerWarnings {
public:
    static constexpr std::uint32_t kDefaultBurst = 5;
    static constexpr double kDefaultInterval = 10.0;
    // Peers and kinds tracked at once; beyond it every new pair shares one record per kind.
    static constexpr std::size_t kMaxRecords = 4096;
    static constexpr std::uint64_t kOtherPeers = ~0ull;
    using Total = PeerLinesTotal;
    static constexpr double kTotalReportInterval = 1.0;
    // Peers told apart in one report; past it the report says "or more".
    static constexpr std::size_t kMaxCountedPeers = 65536;

    // With `refillPerSecond` above 0 a peer's allowance comes back at that rate,
    // so lines it causes now and then are all shown; `noun` names them in the
    // lines that count the rest.
    explicit PeerWarnings(std::uint32_t burst = kDefaultBurst, double interval = kDefaultInterval,
                          double refillPerSecond = 0.0, std::string_view noun = "warnings", Total total = {})
        : m_burst(burst), m_interval(interval), m_refillPerSecond(refillPerSecond), m_noun(noun), m_total(total) {}

    // True when this warning of `kind` from `peer` is to be logged now; false
    // when it is only counted. `kind` is a literal naming the warning; `name`
    // gives the peer's name for the report lines and is called only for a peer
    // and kind not seen before.
    template <typename NameFn>
    bool Admit(std::uint64_t peer, std::string_view kind, double now, NameFn&& name) {
        const std::uint64_t from = peer;
        Record* record = Find(peer, kind);
        if (!record) {
            if (m_records.size() >= kMaxRecords) DropRefilled(now);
            if (m_records.size() >= kMaxRecords) peer = kOtherPeers;
            record = peer == kOtherPeers ? Find(peer, kind) : nullptr;
            if (!record) record = Add(peer, kind, peer == kOtherPeers ? std::string("other peers") : name());
        }
        return Count(from, Key{peer, kind}, *record, now);
    }
    // Reports what the peer still has counted, and forgets it (the peer is gone).
    void Forget(std::uint64_t peer, double now);
    // The same for a peer that may come back under the same key (an address):
    // its allowance stays as spent, or leaving and coming back would give it a
    // new burst each time, and what it counted is reported: at once the first
    // time, then once an interval at most.
    void Release(std::uint64_t peer, double now);
    void ForgetAll(double now);
    // Says what each kind's total has counted, once its second is up; the
    // owner calls it every frame, so a flood's last second is said too.
    void ReportDue(double now);

    // Warnings counted and not logged, over all peers, since construction.
    std::uint64_t Dropped() const { return m_droppedTotal; }
    std::size_t RecordCount() const { return m_records.size(); }

private:
    struct Key {
        std::uint64_t peer;
        std::string_view kind;
        bool operator==(const Key&) const = default;
    };
    struct KeyHash {
        std::size_t operator()(const Key& key) const;
    };
    struct Record {
        std::string peerName;
        double spent = 0.0;  // of the burst; comes back with the refill
        double refilledAt = 0.0;
        bool counting = false;      // past the burst: only counted from here on
        std::uint64_t dropped = 0;  // since the last report
        double windowStart = 0.0;
        bool reported = false;  // a report line has been written for it
    };

    // One kind's lines across all peers.
    struct KindTotal {
        double spent = 0.0;
        double refilledAt = 0.0;
        bool counting = false;      // the total has been passed once: said in a line
        std::uint64_t dropped = 0;  // since the last report
        std::unordered_set<std::uint64_t> peers;  // who sent them
        double windowStart = 0.0;
    };

    Record* Find(std::uint64_t peer, std::string_view kind);
    Record* Add(std::uint64_t peer, std::string_view kind, std::string name);
    bool Count(std::uint64_t from, const Key& key, Record& record, double now);
    // With a refill, the records whose whole burst has come back are as good as
    // new: a full table lets them go (reporting what they counted), once a second at most.
    void DropRefilled(double now);
    // Reports and erases the records `erase` picks.
    void ReportAndErase(const std::function<bool(const Key&, const Record&)>& erase, double now);
    void Report(const Key& key, Record& record, double now);
    // Whether one more line of the kind fits what all peers together may log now.
    bool TakeTotal(std::string_view kind, double now);
    // Lines of the kind the total left out: `count` of them, from `peer`.
    void CountInTotal(std::string_view kind, std::uint64_t peer, std::uint64_t count, double now);
    void ReportTotal(std::string_view kind, KindTotal& total, double now);

    std::uint32_t m_burst;
    double m_interval;
    double m_refillPerSecond;
    std::string_view m_noun;
    Total m_total;
    std::uint64_t m_droppedTotal = 0;
    std::unordered_map<Key, Record, KeyHash> m_records;
    std::unordered_map<std::string_view, KindTotal> m_totals;
    bool m_totalsPending = false;  // some total has counted lines not said yet
    double m_lastRefilledSweep = -1.0;
};

}  // namespace zorv::net
