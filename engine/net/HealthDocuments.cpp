/*
 * Turns one HealthSnapshot and a time into the bodies of three health replies: a compact JSON
 * verdict, an indented JSON status document and Prometheus text. Each builder asks
 * HealthEndpoint::CheckHealth for the verdict, so the same snapshot and time give the same answer
 * in all three. The JSON builders fill an object and serialize it through Dump, while the metrics
 * builder appends lines to an Exposition and takes its string at the end. The builders work only
 * on their arguments and keep nothing between calls. With networking disabled, the status document
 * and the metrics leave out the network details.
 */
#include "net/HealthDocuments.h"

#include <cstdio>
#include <nlohmann/json.hpp>

#include "net/HealthEndpoint.h"

namespace zorv::app {

namespace {

using Json = nlohmann::json;  // std::map objects: keys in ascending byte order

// Texts from the project file need not be valid UTF-8; replace instead of throwing.
std::string Dump(const Json& json, int indent) {
    return json.dump(indent, ' ', false, Json::error_handler_t::replace);
}

// A step of 0.02 s gives 50 Hz. A zero step, as before any real snapshot, gives 0 rather than an
// infinity, which JSON cannot express.
double SimHz(const HealthSnapshot& s) { return s.fixedDtSec > 0.0 ? 1.0 / s.fixedDtSec : 0.0; }

// Keeps six significant digits and switches to an exponent for large values: 1234567 becomes
// 1.23457e+06. Counters go through Int instead, which keeps every digit.
std::string Number(double value) {
    char text[64];
    std::snprintf(text, sizeof(text), "%.6g", value);
    return text;
}

// Collects the exposition text in call order. A metric's Family lines must come before its
// samples, and its samples must stay together; One and Pair see to that, but code that calls
// Family and Sample directly has to keep the order itself.
class Exposition {
public:
    Exposition() { m_text.reserve(4096); }

    // The help text is written as given, so it must hold no line break or backslash; the callers
    // pass literals.
    void Family(const char* name, const char* type, const char* help) {
        m_text.append("# HELP ").append(name).append(" ").append(help).append("\n");
        m_text.append("# TYPE ").append(name).append(" ").append(type).append("\n");
    }
    // `labels` is the finished list without braces, such as direction="sent", with its values
    // already escaped. An empty list drops the braces too, giving a line like "zorv_up 1".
    void Sample(const char* name, const std::string& labels, const std::string& value) {
        m_text.append(name);
        if (!labels.empty()) m_text.append("{").append(labels).append("}");
        m_text.append(" ").append(value).append("\n");
    }
    void One(const char* name, const char* type, const char* help, const std::string& value) {
        Family(name, type, help);
        Sample(name, {}, value);
    }
    // Writes one family with two samples that differ in a single label value, for example
    // zorv_net_bytes_total{direction="sent"} 10 and then the same name with "received". The label
    // texts are not escaped here, so they must be plain literals.
    void Pair(const char* name, const char* type, const char* help, const char* label, const char* first,
              const std::string& firstValue, const char* second, const std::string& secondValue) {
        Family(name, type, help);
        Sample(name, std::string(label) + "=\"" + first + "\"", firstValue);
        Sample(name, std::string(label) + "=\"" + second + "\"", secondValue);
    }
    // Moves the text out, so this is the last call on the object.
    std::string Take() { return std::move(m_text); }

private:
    std::string m_text;
};

std::string Flag(bool value) { return value ? "1" : "0"; }
std::string Int(std::uint64_t value) { return std::to_string(value); }

}  // namespace

// Works in a single pass over the input, so the backslashes it adds are not escaped again: a"b
// becomes a\"b, and one backslash becomes two. Other bytes pass through unchanged.
std::string EscapeMetricLabel(const std::string& value) {
    std::string out;
    out.reserve(value.size());
    for (char c : value) {
        if (c == '\\') out += "\\\\";
        else if (c == '"') out += "\\\"";
        else if (c == '\n') out += "\\n";
        else out += c;
    }
    return out;
}

std::string BuildHealthJson(const HealthSnapshot& snapshot, double now) {
    std::string reason;
    const bool healthy = HealthEndpoint::CheckHealth(snapshot, now, &reason);
    Json json = Json::object();
    json["connections"] = snapshot.connections;
    json["draining"] = snapshot.draining;
    // A full server is alive and well: it stays "ok" and says it is full.
    if (snapshot.networkEnabled && snapshot.role == "server" && snapshot.full) json["full"] = true;
    // The key is present only when unhealthy, so a reader can take its absence as "nothing wrong".
    if (!healthy) json["reason"] = reason;
    json["role"] = snapshot.role;
    json["status"] = healthy ? "ok" : "unhealthy";
    json["uptimeSec"] = snapshot.uptimeSec;
    return Dump(json, -1);
}

std::string BuildStatusDocument(const HealthSnapshot& s, double now) {
    std::string reason;
    const bool healthy = HealthEndpoint::CheckHealth(s, now, &reason);
    Json doc = Json::object();
    doc["status"] = healthy ? "ok" : "unhealthy";
    if (!healthy) doc["reason"] = reason;
    // `publishedAt` and `now` must come from the same clock: published at 100 and read at 102.5
    // gives 2.5. The value -1 marks a snapshot that was never published, which has no age.
    doc["snapshotAgeSec"] = s.publishedAt > 0.0 ? now - s.publishedAt : -1.0;

    // The JSON library makes an object from a braced list only if each element is a pair that
    // starts with a string; one element of another shape would turn the whole list into an array.
    doc["engine"] = {{"buildConfig", s.buildConfig}, {"draining", s.draining}, {"headless", s.headless},
                     {"pid", s.pid},                 {"platform", s.platform}, {"uptimeSec", s.uptimeSec},
                     {"version", s.version}};
    doc["game"] = {{"gameModule", s.gameModule}, {"project", s.project}};
    // Durations stay in milliseconds here, as the keys say; the metrics text gives the same values
    // in seconds.
    doc["loop"] = {{"fixedDtSec", s.fixedDtSec},         {"frameBusyMsAvg", s.frameBusyMsAvg},
                   {"frameBusyMsMax", s.frameBusyMsMax}, {"framePeriodMsAvg", s.framePeriodMsAvg},
                   {"frames", s.frames},                 {"simHz", SimHz(s)},
                   {"ticks", s.ticks}};

    Json network = Json::object();
    network["role"] = s.role;
    network["enabled"] = s.networkEnabled;
    if (s.networkEnabled) {
        network["listening"] = s.listening;
        network["port"] = s.port;
        network["connections"] = s.connections;
        network["maxConnections"] = s.maxConnections;
        network["maxConnectionsPerAddress"] = s.maxConnectionsPerAddress;
        if (s.role == "server") network["full"] = s.full;
        network["snapshotRate"] = s.snapshotRate;
        // "full" here means whole snapshots instead of deltas; it has nothing to do with the
        // `full` key, which tells that the server has no room.
        network["replication"] = s.deltaReplication ? "delta" : "full";
        network["encrypted"] = s.encrypted;
        network["reconnecting"] = s.reconnecting;
        network["sessionGeneration"] = s.sessionGeneration;
        if (!s.serverKey.empty()) network["serverKey"] = s.serverKey;
        network["bytesSent"] = s.bytesSent;
        network["bytesReceived"] = s.bytesReceived;
        network["datagramsSent"] = s.datagramsSent;
        network["datagramsReceived"] = s.datagramsReceived;
        network["sendFailures"] = s.sendFailures;
        network["rejectedDatagrams"] = s.rejectedDatagrams;
        network["refusedConnections"] = s.refusedConnections;
        network["refusedByAddress"] = s.refusedByAddress;
        network["fragmentGroupsDropped"] = s.fragmentGroupsDropped;
        network["resends"] = s.resends;
        network["replicationStats"] = {{"deltasApplied", s.deltasApplied},
                                       {"deltasOut", s.deltasOut},
                                       {"replicationBytesOut", s.replicationBytesOut},
                                       {"snapshotsIn", s.snapshotsIn},
                                       {"snapshotsOut", s.snapshotsOut}};
        // Created as an array so that a session without peers shows [] and not null.
        Json peers = Json::array();
        for (const PeerHealth& peer : s.peers)
            peers.push_back({{"id", peer.id}, {"pingMs", peer.pingMs}, {"playerID", peer.playerID}});
        network["peers"] = std::move(peers);
    }
    doc["network"] = std::move(network);
    doc["process"] = {{"residentBytes", s.residentBytes}};
    return Dump(doc, 2);
}

std::string BuildMetricsText(const HealthSnapshot& s, double now) {
    Exposition m;
    // Carries the whole CheckHealth verdict, so it is also 0 before the first publish and while
    // draining. The reason has no place in a numeric sample, hence the null pointer.
    m.One("zorv_up", "gauge", "1 when the main loop is ticking and (servers) the UDP listener is up.",
          Flag(HealthEndpoint::CheckHealth(s, now, nullptr)));
    // Samples can only hold numbers, so the texts travel as labels on a constant 1. Each is
    // escaped, since a quote in a project name would otherwise end its label early and spoil the
    // line.
    m.Family("zorv_info", "gauge", "Build and session identity (value is always 1).");
    m.Sample("zorv_info",
             "version=\"" + EscapeMetricLabel(s.version) + "\",build=\"" + EscapeMetricLabel(s.buildConfig) +
                 "\",platform=\"" + EscapeMetricLabel(s.platform) + "\",role=\"" + EscapeMetricLabel(s.role) +
                 "\",project=\"" + EscapeMetricLabel(s.project) + "\",module=\"" + EscapeMetricLabel(s.gameModule) +
                 "\"",
             "1");
    m.One("zorv_uptime_seconds", "gauge", "Seconds since the engine booted.", Number(s.uptimeSec));
    m.One("zorv_draining", "gauge", "1 while shutdown is in progress.", Flag(s.draining));
    m.One("zorv_frames_total", "counter", "Main-loop frames since boot.", Int(s.frames));
    m.One("zorv_sim_ticks_total", "counter", "Fixed-timestep simulation ticks since boot.", Int(s.ticks));
    m.One("zorv_sim_hz", "gauge", "Configured fixed simulation rate.", Number(SimHz(s)));
    // Durations go out in seconds, the exposition format's base unit.
    m.Pair("zorv_frame_busy_seconds", "gauge",
           "CPU work per frame over the last publish window (excludes pacing sleep).", "stat", "avg",
           Number(s.frameBusyMsAvg / 1000.0), "max", Number(s.frameBusyMsMax / 1000.0));
    m.One("zorv_frame_period_seconds", "gauge", "Average wall time between frames over the last publish window.",
          Number(s.framePeriodMsAvg / 1000.0));
    m.One("zorv_process_resident_bytes", "gauge", "Resident (working-set) memory of the process.",
          Int(s.residentBytes));
    // Without networking the series below are absent rather than zero, so a reader can tell
    // "disabled" from "idle".
    if (!s.networkEnabled) return m.Take();

    m.One("zorv_net_listening", "gauge", "1 when the server UDP socket is bound.", Flag(s.listening));
    m.One("zorv_net_connections", "gauge", "Connected peers.", Int(s.connections));
    m.One("zorv_net_max_connections", "gauge", "Configured player cap.", Int(s.maxConnections));
    m.One("zorv_net_max_connections_per_address", "gauge", "Configured cap on connections from one address.",
          Int(s.maxConnectionsPerAddress));
    // Written for every role while networking is on, unlike the JSON documents, which show `full`
    // for servers only.
    m.One("zorv_net_full", "gauge", "1 when the server would refuse the next connection (every slot or player id held).",
          Flag(s.full));
    m.One("zorv_net_snapshot_rate_hz", "gauge", "Replication snapshots per second.", Int(s.snapshotRate));
    m.Pair("zorv_net_bytes_total", "counter", "Transport payload bytes.", "direction", "sent", Int(s.bytesSent),
           "received", Int(s.bytesReceived));
    m.Pair("zorv_net_datagrams_total", "counter", "UDP datagrams.", "direction", "sent", Int(s.datagramsSent),
           "received", Int(s.datagramsReceived));
    m.One("zorv_net_send_failures_total", "counter", "sendto failures.", Int(s.sendFailures));
    m.One("zorv_net_rejected_datagrams_total", "counter",
          "Datagrams refused by admission (bad magic/version, unknown peer, failed auth).", Int(s.rejectedDatagrams));
    m.One("zorv_net_refused_connections_total", "counter",
          "Connections refused (handshake rate per address, peer limit, server full, no player ids left, address allowance).",
          Int(s.refusedConnections));
    m.One("zorv_net_refused_by_address_total", "counter",
          "Connections refused because their address already held its allowance.", Int(s.refusedByAddress));
    m.One("zorv_net_fragment_groups_dropped_total", "counter",
          "Oversize-message fragment groups dropped (timeout/eviction).", Int(s.fragmentGroupsDropped));
    m.One("zorv_net_resends_total", "counter", "Reliable-channel retransmissions.", Int(s.resends));
    m.Pair("zorv_replication_snapshots_total", "counter", "Replication snapshots serialized (out) / applied (in).",
           "direction", "out", Int(s.snapshotsOut), "in", Int(s.snapshotsIn));
    m.Pair("zorv_replication_deltas_total", "counter", "Per-connection deltas sent (out) / applied (in).",
           "direction", "out", Int(s.deltasOut), "in", Int(s.deltasApplied));
    m.One("zorv_replication_bytes_total", "counter", "Replication payload bytes serialized.",
          Int(s.replicationBytesOut));
    // The family header is skipped when there are no peers, so it never stands without samples.
    // The connection and player ids tell the samples apart, and being numbers they need no
    // escaping. A ping of 25 ms goes out as 0.025.
    if (!s.peers.empty()) {
        m.Family("zorv_net_peer_ping_seconds", "gauge", "Round-trip ping per connected peer.");
        for (const PeerHealth& peer : s.peers)
            m.Sample("zorv_net_peer_ping_seconds",
                     "connection=\"" + Int(peer.id) + "\",player=\"" + Int(peer.playerID) + "\"",
                     Number(peer.pingMs / 1000.0));
    }
    return m.Take();
}

}  // namespace zorv::app
