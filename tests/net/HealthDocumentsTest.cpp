/*
 * Checks the texts built from a HealthSnapshot: the status document, the short health body and the
 * Prometheus metrics. Each test fills or alters a snapshot, passes it to a builder with a fixed
 * time, and compares the parsed JSON or the sample lines of one metric family. The builders get
 * the time as an argument, so snapshot age and staleness are exact. A last test gives the metrics
 * to promtool when it is installed.
 */
#include "net/HealthDocuments.h"

#include <gtest/gtest.h>
#include <sys/wait.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>
#include <sstream>
#include <string>

namespace zorv::app {
namespace {

using Json = nlohmann::json;

// Stands for the current time in the builder calls; a snapshot's age is this minus its
// publishedAt.
constexpr double kNow = 1000.0;
// Parentheses select the count and character constructor, giving 64 letters. Braces would make a
// string of two characters.
const std::string kKey(64, 'a');

// A healthy server with two peers. Most counters have different values, so two swapped fields show
// up in a comparison. It is returned by value, so a test can change its copy freely.
HealthSnapshot Server() {
    HealthSnapshot s;
    s.version = "1.7.0";
    s.buildConfig = "Development";
    s.platform = "Linux x64";
    s.role = "server";
    s.pid = 4242;
    s.headless = true;
    // 0.25 has an exact binary form, so the age comes out without rounding.
    s.publishedAt = kNow - 0.25;
    // Has more digits than the metrics text prints, which shows the difference between the two
    // formats: JSON keeps 1234567.8.
    s.uptimeSec = 1234567.8;
    s.frames = 900;
    s.ticks = 880;
    s.fixedDtSec = 1.0 / 60.0;
    s.frameBusyMsAvg = 1.5;
    s.frameBusyMsMax = 4.0;
    s.framePeriodMsAvg = 16.6;
    s.networkEnabled = true;
    s.listening = true;
    s.port = 27015;
    s.connections = 2;
    s.maxConnections = 32;
    s.maxConnectionsPerAddress = 4;
    s.snapshotRate = 30;
    s.deltaReplication = true;
    s.encrypted = true;
    s.serverKey = kKey;
    s.bytesSent = 10;
    s.bytesReceived = 11;
    s.datagramsSent = 12;
    s.datagramsReceived = 13;
    s.sendFailures = 1;
    s.rejectedDatagrams = 3;
    s.refusedConnections = 15;
    s.refusedByAddress = 6;
    s.fragmentGroupsDropped = 4;
    s.resends = 5;
    s.snapshotsOut = 6;
    s.deltasOut = 7;
    s.replicationBytesOut = 8;
    s.snapshotsIn = 9;
    s.deltasApplied = 14;
    // Each peer is connection id, player id and ping in milliseconds. The second has a ping of 0,
    // which must still give a sample.
    s.peers = {{1, 1, 12.5f}, {2, 255, 0.0f}};
    s.residentBytes = 1 << 20;
    return s;
}

// "name{labels} value" lines of one family, in order.
std::string SamplesOf(const std::string& text, const std::string& name) {
    // The name must be followed by a space or a brace, or asking for zorv_up would also return
    // zorv_uptime_seconds. HELP and TYPE lines begin with # and so are left out.
    std::istringstream in(text);
    std::string line, out;
    while (std::getline(in, line))
        if (line.rfind(name + " ", 0) == 0 || line.rfind(name + "{", 0) == 0) out += line + "\n";
    return out;
}

// Runs Prometheus's own checker; empty when it accepts the text.
std::string PromtoolProblems(const std::string& text) {
    const std::filesystem::path dir = std::filesystem::path(::testing::TempDir()) / "zorv_metrics_check";
    std::filesystem::create_directories(dir);
    const std::filesystem::path in = dir / "metrics.prom", out = dir / "promtool.txt";
    // The temporary stream is closed at the end of this statement, so the text is on disk before
    // the command reads it.
    std::ofstream(in, std::ios::binary) << text;
    // The quotes keep a path with spaces in one piece. 2>&1 comes after the output redirection so
    // that error messages land in the same file.
    const std::string command = "promtool check metrics < '" + in.string() + "' > '" + out.string() + "' 2>&1";
    const int status = std::system(command.c_str());
    std::stringstream report;
    // The report has to be read before the folder is removed.
    report << std::ifstream(out).rdbuf();
    std::filesystem::remove_all(dir);
    // system returns a wait status and not the exit code: exit code 1 usually arrives as 256, so
    // it has to be unpacked. -1 means that no child could be started.
    if (status != -1 && WIFEXITED(status) && WEXITSTATUS(status) == 0) return {};
    return "promtool exit " + std::to_string(WIFEXITED(status) ? WEXITSTATUS(status) : -1) + ": " + report.str();
}

// command -v asks the shell whether the tool can be found, without running it.
bool HavePromtool() { return std::system("command -v promtool > /dev/null 2>&1") == 0; }

TEST(HealthDocuments, EmptySnapshotIsUnhealthyWithTheShortNetworkObject) {
    const HealthSnapshot empty;
    const Json doc = Json::parse(BuildStatusDocument(empty, kNow));
    EXPECT_EQ(doc["status"], "unhealthy");
    EXPECT_EQ(doc["reason"], "no snapshot published yet");
    // -1 marks that nothing was published. An age counted from time zero would read 1000.
    EXPECT_EQ(doc["snapshotAgeSec"].get<double>(), -1.0);
    // Compares the whole object, so any further key would fail here.
    EXPECT_EQ(doc["network"], Json({{"enabled", false}, {"role", ""}}));
    EXPECT_EQ(doc["loop"]["simHz"].get<double>(), 0.0);

    const std::string metrics = BuildMetricsText(empty, kNow);
    EXPECT_EQ(SamplesOf(metrics, "zorv_up"), "zorv_up 0\n");
    const std::string last = "zorv_process_resident_bytes 0\n";
    // Must stop the test when the text is too short, since the unsigned subtraction below would
    // wrap around.
    ASSERT_GE(metrics.size(), last.size());
    EXPECT_EQ(metrics.substr(metrics.size() - last.size()), last) << "networking off ends the text";
    EXPECT_EQ(metrics.find("zorv_net_"), std::string::npos);
}

TEST(HealthDocuments, ServerStatusHoldsEveryFieldInKeyOrder) {
    const std::string text = BuildStatusDocument(Server(), kNow);
    // Parsed JSON no longer shows layout or key order, so the raw text is searched for the
    // two-space indent and for buildConfig as the first key of engine.
    EXPECT_NE(text.find("\n  \"engine\": {\n    \"buildConfig\": \"Development\""), std::string::npos) << text;
    EXPECT_NE(text.back(), '\n');
    const Json doc = Json::parse(text);
    EXPECT_EQ(doc["status"], "ok");
    EXPECT_FALSE(doc.contains("reason"));
    EXPECT_DOUBLE_EQ(doc["snapshotAgeSec"].get<double>(), 0.25);
    EXPECT_EQ(doc["engine"], Json({{"buildConfig", "Development"},
                                   {"draining", false},
                                   {"headless", true},
                                   {"pid", 4242},
                                   {"platform", "Linux x64"},
                                   {"uptimeSec", 1234567.8},
                                   {"version", "1.7.0"}}));
    EXPECT_EQ(doc["game"], Json({{"gameModule", ""}, {"project", ""}}));
    EXPECT_EQ(doc["loop"]["frames"], 900);
    EXPECT_EQ(doc["loop"]["ticks"], 880);
    // Derived from the fixed step: 1 / (1/60) = 60, compared with a tolerance because 1/60 is not
    // exact in binary.
    EXPECT_DOUBLE_EQ(doc["loop"]["simHz"].get<double>(), 60.0);
    EXPECT_EQ(doc["process"], Json({{"residentBytes", 1 << 20}}));

    const Json& net = doc["network"];
    // A braced list whose entries are all pairs starting with a string becomes a JSON object;
    // peers asks for an array outright. Key order plays no part in the comparison, but a missing
    // or extra key does.
    const Json expected = {
        {"role", "server"},        {"enabled", true},          {"listening", true},
        {"port", 27015},           {"connections", 2},         {"maxConnections", 32},
        {"snapshotRate", 30},      {"replication", "delta"},   {"encrypted", true},
        {"reconnecting", false},   {"sessionGeneration", 0},   {"serverKey", kKey},
        {"bytesSent", 10},         {"bytesReceived", 11},      {"datagramsSent", 12},
        {"datagramsReceived", 13}, {"sendFailures", 1},        {"rejectedDatagrams", 3},
        {"fragmentGroupsDropped", 4}, {"resends", 5}, {"refusedConnections", 15},
        {"maxConnectionsPerAddress", 4}, {"full", false}, {"refusedByAddress", 6},
        {"replicationStats",
         {{"deltasApplied", 14}, {"deltasOut", 7}, {"replicationBytesOut", 8}, {"snapshotsIn", 9}, {"snapshotsOut", 6}}},
        {"peers", Json::array({{{"id", 1}, {"pingMs", 12.5}, {"playerID", 1}},
                               {{"id", 2}, {"pingMs", 0.0}, {"playerID", 255}}})},
    };
    EXPECT_EQ(net, expected) << net.dump(2);
}

TEST(HealthDocuments, ClientHasNoKeyAndAServerWithoutPeersHasNoPingFamily) {
    HealthSnapshot client = Server();
    client.role = "client";
    client.serverKey.clear();
    // A client does not listen, and that alone must not make it unhealthy.
    client.listening = false;
    client.deltaReplication = false;
    const Json clientDoc = Json::parse(BuildStatusDocument(client, kNow));
    EXPECT_FALSE(clientDoc["network"].contains("serverKey"));
    EXPECT_EQ(clientDoc["network"]["replication"], "full");
    EXPECT_EQ(clientDoc["status"], "ok");

    HealthSnapshot lonely = Server();
    lonely.peers.clear();
    const Json lonelyDoc = Json::parse(BuildStatusDocument(lonely, kNow));
    // Without peers the status document keeps the key with an empty array, while the metrics drop
    // the family altogether.
    EXPECT_EQ(lonelyDoc["network"]["peers"], Json::array());
    // The name is cut short and searched in the whole text, so leftover HELP or TYPE lines would
    // be found too.
    EXPECT_EQ(BuildMetricsText(lonely, kNow).find("zorv_net_peer_ping"), std::string::npos);

    const std::string metrics = BuildMetricsText(Server(), kNow);
    // Metrics use seconds: 12.5 ms becomes 0.0125. The connection label holds the peer's id and
    // the player label its player id.
    EXPECT_EQ(SamplesOf(metrics, "zorv_net_peer_ping_seconds"),
              "zorv_net_peer_ping_seconds{connection=\"1\",player=\"1\"} 0.0125\n"
              "zorv_net_peer_ping_seconds{connection=\"2\",player=\"255\"} 0\n");
}

// A full server is healthy: the verdict stays "ok", only the new key tells.
TEST(HealthDocuments, AFullServerStaysOkAndSaysItIsFull) {
    HealthSnapshot s = Server();
    s.full = true;
    // The exact string fixes the key order, the compact form without spaces and the full digits of
    // the uptime.
    EXPECT_EQ(BuildHealthJson(s, kNow),
              R"({"connections":2,"draining":false,"full":true,"role":"server","status":"ok","uptimeSec":1234567.8})");
    const Json doc = Json::parse(BuildStatusDocument(s, kNow));
    EXPECT_EQ(doc["status"], "ok");
    EXPECT_EQ(doc["network"]["full"], true);
    const std::string metrics = BuildMetricsText(s, kNow);
    EXPECT_EQ(SamplesOf(metrics, "zorv_up"), "zorv_up 1\n");
    EXPECT_EQ(SamplesOf(metrics, "zorv_net_full"), "zorv_net_full 1\n");
    EXPECT_EQ(SamplesOf(metrics, "zorv_net_max_connections_per_address"), "zorv_net_max_connections_per_address 4\n");
    EXPECT_EQ(SamplesOf(metrics, "zorv_net_refused_by_address_total"), "zorv_net_refused_by_address_total 6\n");

    // Not full, and a client whatever it holds, leave the key out of /health.
    s.full = false;
    // The key is absent from the health body when false, whereas the metric is still written with
    // the value 0.
    EXPECT_EQ(BuildHealthJson(s, kNow).find("full"), std::string::npos);
    EXPECT_EQ(SamplesOf(BuildMetricsText(s, kNow), "zorv_net_full"), "zorv_net_full 0\n");
    HealthSnapshot client = Server();
    client.role = "client";
    client.full = true;
    EXPECT_EQ(BuildHealthJson(client, kNow).find("full"), std::string::npos);
    // For a client the status document has no such key at all; a server that is not full reports
    // it as false.
    EXPECT_FALSE(Json::parse(BuildStatusDocument(client, kNow))["network"].contains("full"));
}

TEST(HealthDocuments, MetricValuesAndLabelsAreWrittenAsTheFormatWants) {
    HealthSnapshot s = Server();
    // Holds the three characters a label value must escape: quote, backslash and newline. A raw
    // newline would end the sample line early. In the label each becomes two characters, starting
    // with a backslash.
    s.project = "My \"Best\"\\Game\nTwo";
    s.gameModule = "Mod";
    const std::string metrics = BuildMetricsText(s, kNow);
    EXPECT_EQ(SamplesOf(metrics, "zorv_info"),
              "zorv_info{version=\"1.7.0\",build=\"Development\",platform=\"Linux x64\",role=\"server\","
              "project=\"My \\\"Best\\\"\\\\Game\\nTwo\",module=\"Mod\"} 1\n");
    // Metric values carry six significant digits, so 1234567.8 is written as 1.23457e+06.
    EXPECT_EQ(SamplesOf(metrics, "zorv_uptime_seconds"), "zorv_uptime_seconds 1.23457e+06\n");
    EXPECT_EQ(SamplesOf(metrics, "zorv_sim_hz"), "zorv_sim_hz 60\n");
    EXPECT_EQ(SamplesOf(metrics, "zorv_up"), "zorv_up 1\n");
    // Milliseconds divided by 1000: 1.5 gives 0.0015 and 4.0 gives 0.004.
    EXPECT_EQ(SamplesOf(metrics, "zorv_frame_busy_seconds"),
              "zorv_frame_busy_seconds{stat=\"avg\"} 0.0015\nzorv_frame_busy_seconds{stat=\"max\"} 0.004\n");
    EXPECT_EQ(SamplesOf(metrics, "zorv_net_bytes_total"),
              "zorv_net_bytes_total{direction=\"sent\"} 10\nzorv_net_bytes_total{direction=\"received\"} 11\n");
    EXPECT_EQ(SamplesOf(metrics, "zorv_net_refused_connections_total"), "zorv_net_refused_connections_total 15\n");
    // The direction out comes from deltasOut, 7, and in comes from deltasApplied, 14.
    EXPECT_EQ(SamplesOf(metrics, "zorv_replication_deltas_total"),
              "zorv_replication_deltas_total{direction=\"out\"} 7\nzorv_replication_deltas_total{direction=\"in\"} 14\n");
    // One search string covers HELP, TYPE and the sample, so they must follow each other directly
    // in this order.
    EXPECT_NE(metrics.find("# HELP zorv_net_resends_total Reliable-channel retransmissions.\n"
                           "# TYPE zorv_net_resends_total counter\nzorv_net_resends_total 5\n"),
              std::string::npos);

    // The same text stays an ordinary string in the status document, and bad
    // UTF-8 from a project file is replaced rather than failing the request.
    EXPECT_EQ(Json::parse(BuildStatusDocument(s, kNow))["game"]["project"], s.project);
    // The byte 0xff cannot occur in UTF-8. The JSON library's dump throws on it by default, so the
    // builder has to choose replacement.
    s.project = "bad\xff";
    EXPECT_NO_THROW((void)Json::parse(BuildStatusDocument(s, kNow)));

    // Stale: both bodies agree that the engine is down.
    const double late = s.publishedAt + 7.0;
    // The same snapshot counted as up at an age of 0.25 s; at 7 s it is down, so the verdict
    // depends on age and not on the content alone.
    EXPECT_EQ(SamplesOf(BuildMetricsText(s, late), "zorv_up"), "zorv_up 0\n");
    EXPECT_EQ(Json::parse(BuildStatusDocument(s, late))["reason"], "main loop stalled: last snapshot 7.0 s ago");
}

TEST(HealthDocuments, PromtoolAcceptsTheExposition) {
    // A machine without the tool skips the test instead of failing it.
    if (!HavePromtool()) GTEST_SKIP() << "promtool not installed (Debian package prometheus); exposition not checked";
    HealthSnapshot off;
    // Published just now but with networking off, so unlike an empty snapshot it has a valid age.
    off.publishedAt = kNow;
    off.role = "none";
    // A quote and a backslash let a real parser of the format check the label escaping.
    off.project = "quote \" and \\ back";
    HealthSnapshot lonely = Server();
    lonely.peers.clear();
    lonely.full = true;
    // Covers a snapshot never published, one without networking, a server with peers and a full
    // server without any, so optional families are checked both present and absent.
    for (const HealthSnapshot& s : {HealthSnapshot{}, off, Server(), lonely})
        EXPECT_EQ(PromtoolProblems(BuildMetricsText(s, kNow)), "") << BuildMetricsText(s, kNow);
}

}  // namespace
}  // namespace zorv::app
