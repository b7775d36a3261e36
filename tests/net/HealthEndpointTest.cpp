/*
 * Checks the health endpoint at two levels: the pure CheckHealth decision over hand-made snapshots
 * and times, and the HTTP answers of a live server on the loopback address. The fixture starts a
 * HealthEndpoint before each test and fetches paths from it, so what a request sees is the
 * snapshot last given to PublishSnapshot. The last test covers the life cycle: repeated starts, a
 * port already in use, and stopping before the port is used again.
 */
#include "net/HealthEndpoint.h"

#include <gtest/gtest.h>
#include <httplib.h>

#include <string>

#include "platform/Time.h"

namespace zorv::app {
namespace {

// Gives a snapshot that passes as healthy up to five seconds after now; the cases then change one
// or two fields to trip a single check.
HealthSnapshot Fresh(double now) {
    HealthSnapshot s;
    s.publishedAt = now;
    s.role = "none";
    return s;
}

struct HealthCase {
    const char* name;
    HealthSnapshot snapshot;
    double now;
    bool healthy;
    const char* reason;
};

TEST(HealthEndpointCheck, FirstFailingCheckDecides) {
    HealthSnapshot draining = Fresh(100.0);
    draining.draining = true;
    // Copied after the flag is set, so it equals draining; only the later time in its case, 200.0
    // against 100.0, makes it stale as well.
    HealthSnapshot drainingAndStale = draining;
    HealthSnapshot server = Fresh(100.0);
    server.networkEnabled = true;
    server.role = "server";
    HealthSnapshot listening = server;
    listening.listening = true;
    // Keeps listening false from server, so the role alone makes this case healthy.
    HealthSnapshot client = server;
    client.role = "client";
    HealthSnapshot serverWithoutNetwork = server;
    serverWithoutNetwork.networkEnabled = false;

    // The age is now minus publishedAt and the limit is inclusive: 105.0 - 100.0 = 5.0 passes,
    // while 106.04 - 100.0 = 6.04 fails and is printed with one decimal as 6.0.
    const HealthCase cases[] = {
        {"never published", HealthSnapshot{}, 100.0, false, "no snapshot published yet"},
        {"draining", draining, 100.0, false, "draining: shutdown in progress"},
        {"draining before stale", drainingAndStale, 200.0, false, "draining: shutdown in progress"},
        {"stale", Fresh(100.0), 106.04, false, "main loop stalled: last snapshot 6.0 s ago"},
        {"five seconds is still fresh", Fresh(100.0), 105.0, true, ""},
        {"server not listening", server, 100.5, false, "server not listening"},
        {"server listening", listening, 100.5, true, ""},
        {"client never listens", client, 100.5, true, ""},
        {"role without networking", serverWithoutNetwork, 100.5, true, ""},
    };
    for (const HealthCase& c : cases) {
        // Starts non-empty so that a healthy result has to clear the string, not just leave it
        // alone.
        std::string reason = "left over";
        EXPECT_EQ(HealthEndpoint::CheckHealth(c.snapshot, c.now, &reason), c.healthy) << c.name;
        EXPECT_EQ(reason, c.reason) << c.name;
        // The reason is optional: a null pointer must give the same verdict.
        EXPECT_EQ(HealthEndpoint::CheckHealth(c.snapshot, c.now, nullptr), c.healthy) << c.name;
    }
}

class HealthEndpointServing : public ::testing::Test {
protected:
    void SetUp() override {
        // Port 0 lets the system pick a free port, so parallel runs don't collide; BoundPort then
        // tells which one it was.
        ASSERT_TRUE(endpoint.Start("127.0.0.1", 0));
        ASSERT_NE(endpoint.BoundPort(), 0);
    }
    httplib::Result Get(const char* path) {
        // A new client for each request, so no connection is carried over between calls; the
        // timeouts keep a hung server from blocking the test.
        httplib::Client client("127.0.0.1", endpoint.BoundPort());
        client.set_connection_timeout(5);
        client.set_read_timeout(5);
        return client.Get(path);
    }
    HealthEndpoint endpoint;
};

TEST_F(HealthEndpointServing, HealthAnswers503BeforeTheFirstPublishAnd200After) {
    httplib::Result before = Get("/health");
    // The result is true once an HTTP response arrived, whatever its status, so a 503 passes here.
    ASSERT_TRUE(before);
    EXPECT_EQ(before->status, 503);
    EXPECT_EQ(before->body,
              R"({"connections":0,"draining":false,"reason":"no snapshot published yet","role":"","status":"unhealthy","uptimeSec":0.0})");
    EXPECT_EQ(before->get_header_value("Content-Type"), "application/json");
    EXPECT_EQ(before->get_header_value("Cache-Control"), "no-store");

    // Stamped from the platform clock because the running endpoint judges the age by itself; no
    // test time can be passed in.
    HealthSnapshot s = Fresh(platform::GetTimeSeconds());
    s.networkEnabled = true;
    s.role = "server";
    s.listening = true;
    s.connections = 2;
    s.uptimeSec = 12.5;
    endpoint.PublishSnapshot(s);
    EXPECT_EQ(endpoint.CopySnapshot().connections, 2u);
    httplib::Result after = Get("/health");
    ASSERT_TRUE(after);
    EXPECT_EQ(after->status, 200);
    // A healthy body has no reason key at all, unlike the unhealthy one above.
    EXPECT_EQ(after->body, R"({"connections":2,"draining":false,"role":"server","status":"ok","uptimeSec":12.5})");

    // Only listening changes; publishedAt is a moment old, so staleness can't be the cause of the
    // 503.
    s.listening = false;
    endpoint.PublishSnapshot(s);
    httplib::Result unbound = Get("/health");
    ASSERT_TRUE(unbound);
    EXPECT_EQ(unbound->status, 503);
    EXPECT_NE(unbound->body.find(R"("reason":"server not listening")"), std::string::npos) << unbound->body;
}

TEST_F(HealthEndpointServing, RoutesCarryTheirTypesAndOnlyKnownPathsAnswer) {
    struct Route {
        const char* path;
        int status;
        const char* type;
        const char* cacheControl;
    };
    const Route routes[] = {
        {"/status", 200, "application/json", "no-store"},
        {"/metrics", 200, "text/plain; version=0.0.4; charset=utf-8", "no-store"},
        {"/", 200, "text/plain", ""},
        {"/healthz", 404, nullptr, ""},
    };
    for (const Route& r : routes) {
        httplib::Result res = Get(r.path);
        ASSERT_TRUE(res) << r.path;
        EXPECT_EQ(res->status, r.status) << r.path;
        if (r.type) EXPECT_EQ(res->get_header_value("Content-Type"), r.type) << r.path;
        // httplib returns an empty string for a header that isn't there, so "" in the table stands
        // for no Cache-Control.
        EXPECT_EQ(res->get_header_value("Cache-Control"), r.cacheControl) << r.path;
    }
    httplib::Result index = Get("/");
    ASSERT_TRUE(index);
    EXPECT_EQ(index->body,
              "ZorvEngine health endpoint\n"
              "  GET /health   liveness (200 ok / 503 unhealthy)\n"
              "  GET /status   JSON status snapshot\n"
              "  GET /metrics  Prometheus text exposition\n");
}

TEST_F(HealthEndpointServing, StartTwiceKeepsThePortAndATakenPortFails) {
    const std::uint16_t port = endpoint.BoundPort();
    // A start while running reports success and keeps the existing binding, although port 0 could
    // have given another.
    EXPECT_TRUE(endpoint.Start("127.0.0.1", 0));
    EXPECT_EQ(endpoint.BoundPort(), port);

    HealthEndpoint second;
    EXPECT_FALSE(second.Start("127.0.0.1", port));
    EXPECT_FALSE(second.IsRunning());
    EXPECT_EQ(second.BoundPort(), 0);
    EXPECT_FALSE(second.Start("0.0.0.0", port));  // the wildcard overlaps the loopback binding

    // The first endpoint still serves, stops cleanly and can start again.
    ASSERT_TRUE(Get("/"));
    endpoint.Stop();
    EXPECT_FALSE(endpoint.IsRunning());
    EXPECT_EQ(endpoint.BoundPort(), 0);
    endpoint.Stop();
    // The port is free only after Stop, and an object whose earlier starts failed can still be
    // started.
    ASSERT_TRUE(second.Start("127.0.0.1", port));
    // Get would ask for the port of the stopped endpoint, now 0, so this request needs its own
    // client.
    httplib::Client client("127.0.0.1", port);
    httplib::Result res = client.Get("/health");
    ASSERT_TRUE(res);
    EXPECT_EQ(res->status, 503);
}

}  // namespace
}  // namespace zorv::app
