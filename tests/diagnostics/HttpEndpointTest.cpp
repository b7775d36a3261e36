// Endpoint addresses: what is split, what is refused, what stays on the machine.

#include <gtest/gtest.h>

#include "diagnostics/HttpEndpoint.h"

namespace {

using zorv::core::HttpEndpoint;
using zorv::core::ParseHttpEndpoint;

// Feeds literal addresses to ParseHttpEndpoint and host names to IsLoopbackHost and compares the
// results. A refusal shows as valid being false, so the split fields are compared only after valid
// has been asserted. The cases share no state.
TEST(HttpEndpoint, SplitsValidAddresses) {
    struct Case {
        const char* address;
        const char* scheme;
        const char* host;
        std::uint16_t port;
        const char* path;
    };
    // Without a port the scheme decides, 80 or 443, and without a path it is "/". Text after the
    // port's digits does not count: "8080x" gives 8080.
    const Case cases[] = {
        {"http://h", "http", "h", 80, "/"},
        {"https://h", "https", "h", 443, "/"},
        {"http://h:8080x", "http", "h", 8080, "/"},
        {"http://h/a/b?c=1", "http", "h", 80, "/a/b?c=1"},
        {"http://127.0.0.1:9000/crash#frag", "http", "127.0.0.1", 9000, "/crash#frag"},
        {"http://h: 81/x", "http", "h", 81, "/x"},
    };
    for (const Case& c : cases) {
        const HttpEndpoint e = ParseHttpEndpoint(c.address);
        ASSERT_TRUE(e.valid) << c.address;
        EXPECT_EQ(e.scheme, c.scheme) << c.address;
        EXPECT_EQ(e.host, c.host) << c.address;
        EXPECT_EQ(e.port, c.port) << c.address;
        EXPECT_EQ(e.path, c.path) << c.address;
    }
}

TEST(HttpEndpoint, RefusesMalformedAddresses) {
    // A port must lie in 1 to 65535, so 0 and 70000 are refused.
    for (const char* address : {"http://[::1]:80", "http://:80", "http://h:0", "http://h:70000", "HTTP://h", "h:80",
                                "http://", "ftp://h", "http://h:x", "http://h:99999999999", ""}) {
        EXPECT_FALSE(ParseHttpEndpoint(address).valid) << address;
    }
}

TEST(HttpEndpoint, LoopbackHosts) {
    for (const char* host : {"localhost", "127.0.0.1", "127.5.6.7"}) EXPECT_TRUE(zorv::core::IsLoopbackHost(host)) << host;
    for (const char* host : {"example.com", "10.0.0.1", "128.0.0.1", "127.0.0.1.example.com", "localhost.evil"})
        EXPECT_FALSE(zorv::core::IsLoopbackHost(host)) << host;
}

}  // namespace
