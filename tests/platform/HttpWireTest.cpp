#include "platform/HttpWire.h"

#include <gtest/gtest.h>

#include <atomic>

#include <string>
#include <thread>

namespace zorv::platform {
namespace {

constexpr const char* kMissing = "libzorv_http_missing_for_test.so";

TEST(HttpWire, AMissingLibraryIsAFailureThatNamesIt) {
    HttpWireRequest request;
    request.host = "127.0.0.1";
    request.port = 9;
    bool called = false;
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
    EXPECT_TRUE(HttpWireHasHeader(response.headers, "CONTENT-TYPE"));

    request.target = "/missing";
    EXPECT_EQ(HttpWireExchange(request).status, 404);

    server.Stop();
    thread.join();
    EXPECT_TRUE(listened);
}

TEST(HttpWire, HeaderLookupIgnoresCaseAndTakesTheFirst) {
    const HttpWireHeaders headers{{"Location", "/a"}, {"location", "/b"}};
    EXPECT_EQ(HttpWireHeaderValue(headers, "LOCATION"), "/a");
    EXPECT_EQ(HttpWireHeaderValue(headers, "Content-Length"), "");
    EXPECT_FALSE(HttpWireHasHeader(headers, "Content-Length"));
}

}  // namespace
}  // namespace zorv::platform
