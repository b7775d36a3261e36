// ZorvServer's health endpoint against hostile HTTP clients on 127.0.0.1: a
// thousand clients sending their headers slowly, one address opening more
// connections than its share, and requests whose headers never end. Every
// 127/8 address is this host, so clients come from addresses of their own.

#include <arpa/inet.h>
#include <gtest/gtest.h>
#include <httplib.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <chrono>
#include <cstring>
#include <fstream>
#include <memory>
#include <optional>
#include <string>
#include <thread>
#include <vector>
#include <nlohmann/json.hpp>

#include "tests/cli/CliPorts.h"
#include "tests/cli/CliProcess.h"
#include "tests/cli/CliSupport.h"

using namespace zorv::test;

namespace {

using Clock = std::chrono::steady_clock;

// A TCP connection to the endpoint from loopback address `from`; -1 when it failed.
int Connect(const char* from, std::uint16_t port) {
    const int fd = socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    if (fd < 0) return -1;
    sockaddr_in local{};
    local.sin_family = AF_INET;
    inet_pton(AF_INET, from, &local.sin_addr);
    sockaddr_in remote{};
    remote.sin_family = AF_INET;
    remote.sin_port = htons(port);
    inet_pton(AF_INET, "127.0.0.1", &remote.sin_addr);
    timeval limit{5, 0};
    setsockopt(fd, SOL_SOCKET, SO_SNDTIMEO, &limit, sizeof(limit));
    if (bind(fd, reinterpret_cast<sockaddr*>(&local), sizeof(local)) != 0 ||
        connect(fd, reinterpret_cast<sockaddr*>(&remote), sizeof(remote)) != 0) {
        close(fd);
        return -1;
    }
    return fd;
}

bool SendText(int fd, const std::string& text) {
    return send(fd, text.data(), text.size(), MSG_NOSIGNAL) == static_cast<ssize_t>(text.size());
}

// What the server sent before it closed the connection, or nullopt when it
// was still open at the deadline.
std::optional<std::string> ReadUntilClosed(int fd, Clock::time_point deadline) {
    std::string got;
    char buffer[512];
    while (Clock::now() < deadline) {
        pollfd p{fd, POLLIN, 0};
        if (poll(&p, 1, 100) <= 0) continue;
        const ssize_t n = recv(fd, buffer, sizeof(buffer), 0);
        if (n <= 0) return got;
        got.append(buffer, static_cast<std::size_t>(n));
    }
    return std::nullopt;
}

// The status of a GET sent by hand from address `from`, or 0 without an answer in time.
int GetStatusFrom(const char* from, std::uint16_t port, const char* path) {
    const int fd = Connect(from, port);
    if (fd < 0) return 0;
    int status = 0;
    if (SendText(fd, std::string("GET ") + path + " HTTP/1.1\r\nHost: 127.0.0.1\r\n\r\n")) {
        const std::optional<std::string> reply = ReadUntilClosed(fd, Clock::now() + std::chrono::seconds(5));
        if (reply && reply->rfind("HTTP/1.1 ", 0) == 0) status = std::atoi(reply->c_str() + 9);
    }
    close(fd);
    return status;
}

// The peak resident size of a process in kB, from /proc/PID/status; -1 when unread.
long PeakResidentKb(pid_t pid) {
    std::ifstream in("/proc/" + std::to_string(pid) + "/status");
    std::string line;
    while (std::getline(in, line))
        if (line.rfind("VmHWM:", 0) == 0) return std::atol(line.c_str() + 6);
    return -1;
}

class CliHealthHostile : public ::testing::Test {
protected:
    void SetUp() override { StartServer(FileLimit()); }
    // Not 0: the server runs with that soft limit of open files.
    virtual int FileLimit() const { return 0; }
    void StartServer(int fileLimit) {
        healthPort = FreeTcpPort();
        const std::uint16_t udpPort = FreeUdpPort();
        ASSERT_NE(healthPort, 0);
        ASSERT_NE(udpPort, 0);
        std::vector<std::string> args = {"--port=" + std::to_string(udpPort),
                                         "--health-port=" + std::to_string(healthPort), "--health-bind=127.0.0.1",
                                         "--server-identity=" + (ws.root / "id.key").string(), "--frames=1000000"};
        fs::path program = ws.Install(ZORV_SERVER_EXE);
        if (fileLimit > 0) {
            args.insert(args.begin(), {"-c", "ulimit -Sn " + std::to_string(fileLimit) + " && exec \"$0\" \"$@\"",
                                       program.string()});
            program = "/bin/sh";
        }
        server = std::make_unique<Process>(ws, program, args, "server");
        ASSERT_TRUE(server->WaitFor("Health endpoint listening on http://127.0.0.1:" + std::to_string(healthPort)))
            << server->Output();
    }
    void TearDown() override {
        for (int fd : open)
            if (fd >= 0) close(fd);
        if (server) EXPECT_EQ(server->Stop(), 0) << server->Output();
    }
    // /health from an address no hostile client uses, with a client of its own.
    httplib::Result Health() {
        httplib::Client http("127.0.0.1", healthPort);
        http.set_connection_timeout(3);
        http.set_read_timeout(3);
        return http.Get("/health");
    }

    Workspace ws;
    std::uint16_t healthPort = 0;
    std::unique_ptr<Process> server;
    std::vector<int> open;
};

TEST_F(CliHealthHostile, AThousandSlowClientsLeaveHealthAnsweringAndAreClosedAtTheirDeadline) {
    // 125 addresses with 8 connections each, every one a request that never
    // finishes its headers.
    constexpr int kAddresses = 125, kPerAddress = 8;
    for (int a = 0; a < kAddresses; ++a) {
        const std::string from = "127.0.1." + std::to_string(a + 1);
        for (int c = 0; c < kPerAddress; ++c) {
            const int fd = Connect(from.c_str(), healthPort);
            ASSERT_GE(fd, 0) << from;
            open.push_back(fd);
            ASSERT_TRUE(SendText(fd, "GET /health HTTP/1.1\r\nHost: 127.0.0.1\r\n"));
        }
    }

    // Between their lines, /health and /status answer at once.
    for (int round = 0; round < 2; ++round) {
        httplib::Result health = Health();
        ASSERT_TRUE(health) << "round " << round << "\n" << server->Output();
        EXPECT_EQ(health->status, 200);
        EXPECT_EQ(nlohmann::json::parse(health->body)["status"], "ok");
        httplib::Client http("127.0.0.1", healthPort);
        http.set_read_timeout(3);
        httplib::Result status = http.Get("/status");
        ASSERT_TRUE(status);
        EXPECT_EQ(status->status, 200);
        for (std::size_t i = 0; i < open.size(); ++i)
            (void)SendText(open[i], "X-Slow-" + std::to_string(round) + ": 1\r\n");
    }

    // None of them finishes in time: each is answered 408 and closed.
    const auto deadline = Clock::now() + std::chrono::seconds(60);
    int closed = 0, timedOut = 0;
    for (int& fd : open) {
        const std::optional<std::string> reply = ReadUntilClosed(fd, deadline);
        if (!reply) continue;
        ++closed;
        timedOut += reply->rfind("HTTP/1.1 408 ", 0) == 0;
        close(fd);
        fd = -1;
    }
    EXPECT_EQ(closed, kAddresses * kPerAddress);
    // A line sent after the server's answer resets the connection, which may
    // drop the answer unread: the log line below names the cause for all.
    EXPECT_GT(timedOut, 0);
    ASSERT_TRUE(server->WaitFor("its headers were not in within 5 s")) << server->Output();
    EXPECT_EQ(CountOf(server->Output(), "its headers were not in within"), 1u);
    EXPECT_EQ(CountOf(server->Output(), "HealthEndpoint: refused"), 0u);  // nobody was over a limit
    httplib::Result health = Health();
    ASSERT_TRUE(health);
    EXPECT_EQ(health->status, 200);
}

TEST_F(CliHealthHostile, OneAddressGetsItsShareOfConnectionsAndNoMore) {
    const char* kGreedy = "127.0.2.1";
    for (int c = 0; c < 8; ++c) {
        open.push_back(Connect(kGreedy, healthPort));
        ASSERT_GE(open.back(), 0);
        ASSERT_TRUE(SendText(open.back(), "GET /health HTTP/1.1\r\n"));
    }
    // Past its share the address is answered 429 at once, a full request too;
    // other addresses are served.
    for (int c = 0; c < 4; ++c) {
        const int fd = Connect(kGreedy, healthPort);
        ASSERT_GE(fd, 0);
        const std::optional<std::string> reply = ReadUntilClosed(fd, Clock::now() + std::chrono::seconds(10));
        close(fd);
        ASSERT_TRUE(reply) << "extra connection " << c << " was kept open";
        EXPECT_EQ(reply->rfind("HTTP/1.1 429 ", 0), 0u) << *reply;
    }
    EXPECT_EQ(GetStatusFrom(kGreedy, healthPort, "/health"), 429);
    EXPECT_EQ(GetStatusFrom("127.0.2.2", healthPort, "/health"), 200);

    // Its connections closed, the address is served again.
    for (int& fd : open) {
        close(fd);
        fd = -1;
    }
    int status = 0;
    for (const auto deadline = Clock::now() + std::chrono::seconds(10); status != 200 && Clock::now() < deadline;)
        status = GetStatusFrom(kGreedy, healthPort, "/health");
    EXPECT_EQ(status, 200);
    EXPECT_EQ(CountOf(server->Output(),
                      "HealthEndpoint: refused a connection from 127.0.2.1: it already holds 8 connections"),
              1u)
        << server->Output();
}

// With 256 files a server cannot hold hundreds of waiting connections: the
// oldest give way, and /health still gets in.
class CliHealthHostileFewFiles : public CliHealthHostile {
protected:
    int FileLimit() const override { return 256; }
};

TEST_F(CliHealthHostileFewFiles, TheOldestWaitingConnectionsGiveWay) {
    constexpr int kAddresses = 40, kPerAddress = 8;
    for (int a = 0; a < kAddresses; ++a) {
        const std::string from = "127.0.4." + std::to_string(a + 1);
        for (int c = 0; c < kPerAddress; ++c) {
            const int fd = Connect(from.c_str(), healthPort);
            ASSERT_GE(fd, 0) << from;
            open.push_back(fd);
            ASSERT_TRUE(SendText(fd, "GET /health HTTP/1.1\r\n"));
        }
    }
    httplib::Result health = Health();
    ASSERT_TRUE(health) << server->Output();
    EXPECT_EQ(health->status, 200);
    // The first ones opened are answered 503 and closed; the last are still waiting.
    const std::optional<std::string> oldest = ReadUntilClosed(open.front(), Clock::now() + std::chrono::seconds(3));
    ASSERT_TRUE(oldest);
    EXPECT_EQ(oldest->rfind("HTTP/1.1 503 ", 0), 0u) << *oldest;
    ASSERT_TRUE(server->WaitFor("HealthEndpoint: closed the oldest waiting connection, from 127.0.4.1"))
        << server->Output();
}

TEST_F(CliHealthHostile, HeadersWithoutEndAreRefusedAndTheServerDoesNotGrow) {
    constexpr std::size_t kOffered = 200u << 20;
    const std::string oneLine(1 << 20, 'a');
    std::string manyLines;
    while (manyLines.size() < (1u << 20)) manyLines += "X-Line: 1\r\n";
    struct Case {
        const char* name;
        const std::string& chunk;
    };
    const Case cases[] = {{"one 200 MB header", oneLine}, {"short header lines without end", manyLines}};

    ASSERT_TRUE(Health());
    const long peakBefore = PeakResidentKb(server->Pid());
    ASSERT_GT(peakBefore, 0);
    for (const Case& c : cases) {
        const int fd = Connect("127.0.3.1", healthPort);
        ASSERT_GE(fd, 0) << c.name;
        ASSERT_TRUE(SendText(fd, "GET /health HTTP/1.1\r\nX-Big: ")) << c.name;
        std::size_t sent = 0;
        while (sent < kOffered && SendText(fd, c.chunk)) sent += c.chunk.size();
        // The server stopped reading long before the end and dropped the connection.
        EXPECT_LT(sent, kOffered / 4) << c.name;
        close(fd);
    }
    httplib::Result health = Health();
    ASSERT_TRUE(health) << server->Output();
    EXPECT_EQ(health->status, 200);
    const long peakAfter = PeakResidentKb(server->Pid());
    EXPECT_LT(peakAfter - peakBefore, 16 * 1024) << "peak resident kB before " << peakBefore << ", after " << peakAfter;
    ASSERT_TRUE(server->WaitFor("its headers passed 16384 bytes")) << server->Output();
    EXPECT_EQ(CountOf(server->Output(), "its headers passed"), 1u);
}

}  // namespace
