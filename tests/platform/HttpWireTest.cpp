/*
 * Exercises the HTTP client call and the small server over real loopback sockets, including what
 * both report when the library they load is absent. A server test registers handlers and limits,
 * binds to port 0 to get a free port, and runs the blocking Listen on its own thread while the
 * test thread waits for IsRunning. Stop then lets Listen return, and only after the join are
 * results from that thread read. The connection-limit test uses raw sockets instead of the client,
 * because it has to send unfinished requests.
 */
#include "platform/HttpWire.h"

#include <gtest/gtest.h>

#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <atomic>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

namespace zorv::platform {
namespace {

// Passed in place of the default library name; no file of this name may lie beside the program, or
// the two tests using it lose their meaning.
constexpr const char* kMissing = "libzorv_http_missing_for_test.so";

TEST(HttpWire, AMissingLibraryIsAFailureThatNamesIt) {
    HttpWireRequest request;
    request.host = "127.0.0.1";
    request.port = 9;
    bool called = false;
    // The assignment both records the call and returns true; the test expects it never to run,
    // since the exchange fails before any answer.
    request.onResponse = [&](int, const HttpWireHeaders&) { return called = true; };
    const HttpWireResponse response = HttpWireExchange(request, kMissing);
    EXPECT_FALSE(response.Answered());
    EXPECT_EQ(response.error, HttpWireError::LibraryUnavailable);
    EXPECT_NE(response.message.find("the HTTP library is unavailable"), std::string::npos) << response.message;
    EXPECT_NE(response.message.find(kMissing), std::string::npos) << response.message;
    EXPECT_NE(response.message.find("is not beside the program"), std::string::npos) << response.message;
    EXPECT_FALSE(called);
    // The answer is kept: asking again gives the same one.
    EXPECT_EQ(HttpWireExchange(request, kMissing).message, response.message);
}

TEST(HttpWire, AServerWithoutItsLibraryDoesNotBindAndSaysWhy) {
    HttpWireServer server(1, kMissing);
    server.Get("/", [](HttpWireReply&) {});
    std::string reason;
    // Port 0 as the result means failure, with the cause in reason. Registering a handler before
    // and calling Stop afterwards must still work without the library.
    EXPECT_EQ(server.Bind("127.0.0.1", 0, reason), 0);
    EXPECT_NE(reason.find(kMissing), std::string::npos) << reason;
    EXPECT_FALSE(server.IsRunning());
    EXPECT_FALSE(server.Listen());
    server.Stop();
}

TEST(HttpWire, TheBundledLibraryServesAndAnswers) {
    HttpWireServer server(1);
    server.Get("/hello", [](HttpWireReply& reply) {
        reply.headers.emplace_back("X-Test", "yes");
        reply.body = "hello";
    });
    std::string reason;
    const std::uint16_t port = server.Bind("127.0.0.1", 0, reason);
    ASSERT_NE(port, 0) << reason;
    // A plain bool is enough, as it is read only after the join. The flag ended is atomic because
    // the waiting loop polls it, so that a Listen that returns early does not leave the test
    // spinning.
    bool listened = false;
    std::atomic<bool> ended{false};
    std::thread thread([&] {
        listened = server.Listen();
        ended = true;
    });
    while (!server.IsRunning() && !ended) std::this_thread::yield();

    HttpWireRequest request;
    request.host = "127.0.0.1";
    request.port = port;
    request.target = "/hello";
    request.connectTimeoutMs = request.readTimeoutMs = request.writeTimeoutMs = 5000;
    const HttpWireResponse response = HttpWireExchange(request);
    EXPECT_TRUE(response.Answered()) << static_cast<int>(response.error) << " " << response.message;
    EXPECT_EQ(response.status, 200);
    EXPECT_EQ(response.body, "hello");
    EXPECT_EQ(HttpWireHeaderValue(response.headers, "x-test"), "yes");
    // The handler set no content type, so the server has to add one itself.
    EXPECT_TRUE(HttpWireHasHeader(response.headers, "CONTENT-TYPE"));

    request.target = "/missing";
    EXPECT_EQ(HttpWireExchange(request).status, 404);

    server.Stop();
    thread.join();
    EXPECT_TRUE(listened);
}

// Returns a connected descriptor that the caller must close, or -1 after closing its own.
int ConnectLoopback(std::uint16_t port) {
    const int fd = socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_port = htons(port);
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    if (connect(fd, reinterpret_cast<sockaddr*>(&address), sizeof(address)) != 0) {
        close(fd);
        return -1;
    }
    return fd;
}

// What came before the server closed the connection; "open" when it did not within 10 s.
std::string UntilClosed(int fd) {
    std::string got;
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    while (std::chrono::steady_clock::now() < deadline) {
        pollfd p{fd, POLLIN, 0};
        // Waits in slices of 100 ms, so the deadline is checked again even when nothing arrives.
        if (poll(&p, 1, 100) <= 0) continue;
        char buffer[256];
        const ssize_t n = recv(fd, buffer, sizeof(buffer), 0);
        // Zero is an orderly close and a negative value a reset; both count as closed, and the
        // bytes so far are returned.
        if (n <= 0) return got;
        got.append(buffer, static_cast<std::size_t>(n));
    }
    return "open";
}

// With the table of waiting connections full, the oldest waiting one gives
// way, so a new client is always heard.
TEST(HttpWire, TheOldestWaitingConnectionGivesWayToANewOne) {
    HttpWireServer server(1);
    std::mutex mutex;
    std::vector<std::pair<HttpWireRefusal, std::string>> refusals;
    HttpWireServerLimits limits;
    limits.maxOpenConnections = 3;
    limits.onRefused = [&](HttpWireRefusal refusal, const std::string& client) {
        // The callback may run on a server thread, so the list is guarded.
        std::lock_guard lock(mutex);
        refusals.emplace_back(refusal, client);
    };
    server.SetLimits(limits);
    server.Get("/hello", [](HttpWireReply& reply) { reply.body = "hello"; });
    std::string reason;
    const std::uint16_t port = server.Bind("127.0.0.1", 0, reason);
    ASSERT_NE(port, 0) << reason;
    std::thread thread([&] { (void)server.Listen(); });
    while (!server.IsRunning()) std::this_thread::yield();

    std::vector<int> waiting;
    for (int i = 0; i < 3; ++i) {
        waiting.push_back(ConnectLoopback(port));
        ASSERT_GE(waiting.back(), 0);
        // The 21 bytes are the request line without the blank line that ends the headers, so each
        // connection stays waiting and fills one of the three places.
        ASSERT_EQ(send(waiting.back(), "GET /hello HTTP/1.1\r\n", 21, MSG_NOSIGNAL), 21);
    }
    const int fresh = ConnectLoopback(port);
    ASSERT_GE(fresh, 0);
    const std::string request = "GET /hello HTTP/1.1\r\nHost: x\r\n\r\n";
    ASSERT_EQ(send(fresh, request.data(), request.size(), MSG_NOSIGNAL), static_cast<ssize_t>(request.size()));
    const std::string answer = UntilClosed(fresh);
    EXPECT_EQ(answer.rfind("HTTP/1.1 200 OK", 0), 0u) << answer;
    EXPECT_NE(answer.find("hello"), std::string::npos) << answer;
    // The first connection opened is the one given up, and it is told so with a 503 before the
    // close.
    EXPECT_EQ(UntilClosed(waiting[0]).rfind("HTTP/1.1 503 ", 0), 0u);
    for (int fd : waiting) close(fd);
    close(fresh);

    server.Stop();
    thread.join();
    std::lock_guard lock(mutex);
    // One newcomer costs exactly one waiting connection; the other two are not reported as
    // refused.
    ASSERT_EQ(refusals.size(), 1u);
    EXPECT_EQ(refusals[0].first, HttpWireRefusal::TooManyOpen);
    EXPECT_EQ(refusals[0].second, "127.0.0.1");
}

TEST(HttpWire, HeaderLookupIgnoresCaseAndTakesTheFirst) {
    const HttpWireHeaders headers{{"Location", "/a"}, {"location", "/b"}};
    EXPECT_EQ(HttpWireHeaderValue(headers, "LOCATION"), "/a");
    // A missing header also reads as empty, so HttpWireHasHeader is needed to tell it from an
    // empty value.
    EXPECT_EQ(HttpWireHeaderValue(headers, "Content-Length"), "");
    EXPECT_FALSE(HttpWireHasHeader(headers, "Content-Length"));
}

}  // namespace
}  // namespace zorv::platform
