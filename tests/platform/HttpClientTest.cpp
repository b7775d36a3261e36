// Downloads against local HTTP and HTTPS servers on 127.0.0.1: bodies,
// progress, cancellation, time-outs, redirects, certificates and proxies.
#include "platform/FileSystem.h"
#include "platform/HttpClient.h"
#include "platform/HttpProxy.h"
#include "platform/HttpUrl.h"
#include "tests/platform/LocalHttpServer.h"

#include <fcntl.h>
#include <httplib.h>
#include <netinet/in.h>
#include <openssl/evp.h>
#include <openssl/pem.h>
#include <openssl/x509.h>
#include <openssl/x509v3.h>
#include <sys/socket.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <memory>
#include <thread>

namespace zorv::platform {
namespace {

namespace fs = std::filesystem;
using test::LocalServer;

// A self-signed certificate for the given subjectAltName ("IP:127.0.0.1").
struct TestCertificate {
    // Both handles are owned here and released by the destructor, so the suite deletes its servers
    // before the certificates they were built from.
    EVP_PKEY* key = nullptr;
    X509* cert = nullptr;
    explicit TestCertificate(const char* altName) {
        key = EVP_EC_gen("P-256");
        cert = X509_new();
        // The field counts from zero, so 2 means X.509 version 3, the version that allows the
        // extensions added below.
        X509_set_version(cert, 2);
        ASN1_INTEGER_set(X509_get_serialNumber(cert), 1);
        // Validity starts a minute in the past, so a small clock difference cannot make the
        // certificate look not yet valid. It ends one hour ahead, which a run of the suite has to
        // stay within.
        X509_gmtime_adj(X509_getm_notBefore(cert), -60);
        X509_gmtime_adj(X509_getm_notAfter(cert), 3600);
        X509_set_pubkey(cert, key);
        X509_NAME* name = X509_get_subject_name(cert);
        // The name pointer belongs to the certificate, so adding the entry changes the subject in
        // place. The -1 length takes the text up to its terminator.
        X509_NAME_add_entry_by_txt(name, "CN", MBSTRING_ASC, reinterpret_cast<const unsigned char*>("zorv test"), -1,
                                   -1, 0);
        // The issuer is a copy of the subject, so this has to follow the name entry. Equal names
        // plus a signature by its own key make the certificate self-signed.
        X509_set_issuer_name(cert, name);
        X509V3_CTX ctx;
        X509V3_set_ctx_nodb(&ctx);
        X509V3_set_ctx(&ctx, cert, cert, nullptr, nullptr, 0);
        X509_EXTENSION* san = X509V3_EXT_conf_nid(nullptr, &ctx, NID_subject_alt_name, altName);
        // X509_add_ext stores a copy, which is why the extension is freed right after; -1 appends
        // it at the end.
        X509_add_ext(cert, san, -1);
        X509_EXTENSION_free(san);
        // Marking the certificate as a CA lets the PEM file that holds it serve as the trust
        // anchor for itself.
        X509_EXTENSION* basic = X509V3_EXT_conf_nid(nullptr, &ctx, NID_basic_constraints, "critical,CA:TRUE");
        X509_add_ext(cert, basic, -1);
        X509_EXTENSION_free(basic);
        // The signature covers the fields and extensions set above, so signing has to stay the
        // last step.
        X509_sign(cert, key, EVP_sha256());
    }
    ~TestCertificate() {
        X509_free(cert);
        EVP_PKEY_free(key);
    }
    void WritePem(const std::string& path) const {
        FILE* f = std::fopen(path.c_str(), "wb");
        PEM_write_X509(f, cert);
        std::fclose(f);
    }
};

// Repeatable pseudo-random bytes: the seed is fixed, so the server route and a test that ask for
// the same size get identical content without sharing a buffer. The unsigned multiplication wraps
// by definition, and each byte comes from the top 8 bits of the state, which vary better than the
// low ones.
std::string Payload(std::size_t size) {
    std::string s(size, '\0');
    std::uint32_t x = 12345;
    for (char& c : s) {
        x = x * 1664525u + 1013904223u;
        c = static_cast<char>(x >> 24);
    }
    return s;
}

// One set of servers, certificates and one scratch directory serves the whole suite. Tests share
// that directory, so they use different file names and remove what they leave behind.
class HttpClientTest : public ::testing::Test {
protected:
    // The order matters: the directory must exist before the PEM files are written, the
    // certificates before the TLS servers that take their handles, and the routes are registered
    // before any server starts.
    static void SetUpTestSuite() {
        // The process id in the name keeps two runs on the same machine out of each other's files.
        s_dir = new fs::path(fs::temp_directory_path() / ("zorv_http_" + std::to_string(::getpid())));
        fs::create_directories(*s_dir);
        s_cert = new TestCertificate("IP:127.0.0.1");
        s_wrongHost = new TestCertificate("DNS:elsewhere.test");
        s_cert->WritePem((*s_dir / "trusted.pem").string());
        s_wrongHost->WritePem((*s_dir / "wrong-host.pem").string());

        s_http = new LocalServer(std::make_unique<httplib::Server>());
        s_https = new LocalServer(std::make_unique<httplib::SSLServer>(s_cert->cert, s_cert->key));
        s_httpsWrongHost = new LocalServer(std::make_unique<httplib::SSLServer>(s_wrongHost->cert, s_wrongHost->key));
        for (LocalServer* s : {s_http, s_https, s_httpsWrongHost}) Routes(s->Server());
        ASSERT_TRUE(s_http->Start());
        ASSERT_TRUE(s_https->Start());
        ASSERT_TRUE(s_httpsWrongHost->Start());
    }
    // Servers go first because two of them were built on the certificates. The directory path is
    // deleted last, since remove_all still reads it; the error_code overload keeps a failed
    // cleanup from throwing.
    static void TearDownTestSuite() {
        delete s_http;
        delete s_https;
        delete s_httpsWrongHost;
        delete s_cert;
        delete s_wrongHost;
        std::error_code ec;
        fs::remove_all(*s_dir, ec);
        delete s_dir;
    }

    // The three servers get the same routes, so a test picks the transport by choosing the Http or
    // Https helper. The redirect routes look up the ports when a request arrives, so they can be
    // registered before the servers have one.
    static void Routes(httplib::Server& srv) {
        srv.Get("/hello", [](const httplib::Request&, httplib::Response& res) { res.set_content("hello world", "text/plain"); });
        srv.Get("/", [](const httplib::Request&, httplib::Response& res) { res.set_content("root", "text/plain"); });
        // Joins what the server received with bars. An absent header reads as an empty string, so
        // a request without cache headers ends in "||".
        srv.Get("/echo", [](const httplib::Request& req, httplib::Response& res) {
            res.set_content(req.target + "|" + req.get_header_value("User-Agent") + "|" +
                                req.get_header_value("Cache-Control") + "|" + req.get_header_value("Pragma"),
                            "text/plain");
        });
        srv.Get("/404", [](const httplib::Request&, httplib::Response& res) { res.status = 404; });
        srv.Get("/204", [](const httplib::Request&, httplib::Response& res) { res.status = 204; });
        // This route and the next sit on either side of the cap: exactly kHttpMaxBodyBytes, then
        // one byte more.
        srv.Get("/exact16", [](const httplib::Request&, httplib::Response& res) {
            res.set_content(std::string(kHttpMaxBodyBytes, 'x'), "application/octet-stream");
        });
        srv.Get("/over16", [](const httplib::Request&, httplib::Response& res) {
            res.set_content(std::string(kHttpMaxBodyBytes + 1, 'x'), "application/octet-stream");
        });
        srv.Get("/file", [](const httplib::Request&, httplib::Response& res) {
            // That is 3145745 bytes; the odd 17 keeps the size from being a multiple of any usual
            // buffer size, so a lost last partial block would show.
            res.set_content(Payload(3 * 1024 * 1024 + 17), "application/octet-stream");
        });
        srv.Get("/short", [](const httplib::Request&, httplib::Response& res) {
            // Announces 1000 bytes but delivers 10. The provider is called again with offset 10
            // and returns false, so the client sees the connection end 990 bytes short.
            res.set_content_provider(1000, "application/octet-stream",
                                     [](std::size_t offset, std::size_t, httplib::DataSink& sink) {
                                         if (offset > 0) return false;  // drop the connection after 10 bytes
                                         sink.write("0123456789", 10);
                                         return true;
                                     });
        });
        srv.Get("/nolength", [](const httplib::Request&, httplib::Response& res) {
            // A chunked answer carries no Content-Length, so the client learns the size only when
            // done() ends the stream after 10 bytes.
            res.set_chunked_content_provider("application/octet-stream", [](std::size_t, httplib::DataSink& sink) {
                sink.write("0123456789", 10);
                sink.done();
                return true;
            });
        });
        // The location is relative on purpose: the client has to resolve "hello" against /redirect
        // to reach /hello.
        srv.Get("/redirect", [](const httplib::Request&, httplib::Response& res) { res.set_redirect("hello"); });
        srv.Get("/loop", [](const httplib::Request&, httplib::Response& res) { res.set_redirect("/loop"); });
        srv.Get("/to-http", [](const httplib::Request&, httplib::Response& res) {
            res.set_redirect("http://127.0.0.1:" + std::to_string(s_http->Port()) + "/hello");
        });
        srv.Get("/to-https", [](const httplib::Request&, httplib::Response& res) {
            // Uses 307 instead of the default 302, so a second redirect status is covered as well.
            res.set_redirect("https://127.0.0.1:" + std::to_string(s_https->Port()) + "/hello", 307);
        });
    }

    static std::string Http(const std::string& path) { return "http://127.0.0.1:" + std::to_string(s_http->Port()) + path; }
    static std::string Https(const std::string& path) {
        return "https://127.0.0.1:" + std::to_string(s_https->Port()) + path;
    }
    // Options under which the certificate of s_https verifies. The time limit of 5 seconds keeps a
    // stuck request from hanging the suite.
    static HttpRequestOptions Trusting() {
        HttpRequestOptions o;
        o.caCertificatesPath = (*s_dir / "trusted.pem").string();
        o.timeoutMs = 5000;
        return o;
    }
    // Only builds a path inside the scratch directory; nothing is created.
    static std::string Target(const char* name) { return (*s_dir / name).string(); }

    // Raw pointers, so that creation and deletion happen at the fixed points of suite set-up and
    // tear-down and not during static destruction.
    static inline fs::path* s_dir = nullptr;
    static inline TestCertificate* s_cert = nullptr;
    static inline TestCertificate* s_wrongHost = nullptr;
    static inline LocalServer* s_http = nullptr;
    static inline LocalServer* s_https = nullptr;
    static inline LocalServer* s_httpsWrongHost = nullptr;
};

TEST_F(HttpClientTest, GetAnswersAndFailures) {
    struct Case {
        std::string url;
        bool ok;
        std::uint32_t status;
        std::string body;
        std::string error;
    };
    // An address with no path, or with only a query, must reach "/". Moving from http to https is
    // followed, while https to http is refused. A 404 keeps its status, but a refused or endless
    // redirect reports status 0, as does an address rejected before any contact, such as port
    // 99999, which is above 65535.
    const std::vector<Case> cases = {
        {Http("/hello"), true, 200, "hello world", ""},
        {Http(""), true, 200, "root", ""},
        {Http("?x=1"), true, 200, "root", ""},
        {Https("/hello"), true, 200, "hello world", ""},
        {Http("/404"), false, 404, "", "The server answered HTTP 404"},
        {Http("/204"), true, 204, "", ""},
        {Http("/redirect"), true, 200, "hello world", ""},
        {Http("/to-https"), true, 200, "hello world", ""},
        {Https("/to-https"), true, 200, "hello world", ""},
        {Https("/to-http"), false, 0, "", "Contacting the server: the server redirected to an unsafe address"},
        {Http("/loop"), false, 0, "", "Contacting the server: the server redirected too many times"},
        {"ftp://127.0.0.1/x", false, 0, "", "Reading the address: the address is not a valid http(s) URL"},
        {"http://", false, 0, "", "Reading the address: the address is not a valid http(s) URL"},
        {"http://127.0.0.1:99999/", false, 0, "", "Reading the address: the address is not a valid http(s) URL"},
    };
    for (const Case& c : cases) {
        const HttpResult r = HttpGet(c.url, Trusting());
        // The address and the error are printed on a mismatch, because the loop alone would not
        // tell which row failed.
        EXPECT_EQ(r.ok, c.ok) << c.url << ": " << r.error;
        EXPECT_EQ(r.status, c.status) << c.url;
        EXPECT_EQ(r.body, c.body) << c.url;
        EXPECT_EQ(r.error, c.error) << c.url;
    }
}

TEST_F(HttpClientTest, RequestCarriesQueryAgentAndCacheHeaders) {
    HttpRequestOptions o = Trusting();
    o.userAgent = "ZorvEditor/1.0";
    o.noCache = true;
    EXPECT_EQ(HttpGet(Http("/echo?a=1&b=2"), o).body, "/echo?a=1&b=2|ZorvEditor/1.0|no-cache|no-cache");
    // Without options the agent falls back to ZorvEngine and neither cache header is sent.
    EXPECT_EQ(HttpGet(Http("/echo"), Trusting()).body, "/echo|ZorvEngine||");
}

TEST_F(HttpClientTest, BodyCapIsSixteenMebibytes) {
    // The cap is inclusive: a body of exactly that size succeeds, and one more byte fails.
    const HttpResult exact = HttpGet(Http("/exact16"), Trusting());
    EXPECT_TRUE(exact.ok) << exact.error;
    EXPECT_EQ(exact.body.size(), kHttpMaxBodyBytes);
    const HttpResult over = HttpGet(Http("/over16"), Trusting());
    EXPECT_FALSE(over.ok);
    EXPECT_EQ(over.error, "The server's answer is too large");
    // A failed request may still hold part of the body, but never more than the cap.
    EXPECT_LE(over.body.size(), kHttpMaxBodyBytes);
}

TEST_F(HttpClientTest, CertificatesAndHostNamesAreVerified) {
    // No CA file is named here, so nothing vouches for the self-signed certificate and the request
    // has to fail.
    HttpRequestOptions untrusted;
    untrusted.timeoutMs = 5000;
    const char* kCert = "Contacting the server: the server's certificate could not be verified";
    EXPECT_EQ(HttpGet(Https("/hello"), untrusted).error, kCert);
    HttpRequestOptions wrongHost = untrusted;
    wrongHost.caCertificatesPath = Target("wrong-host.pem");  // trusted, but names another host
    // The chain verifies this time, but the certificate names elsewhere.test while the address is
    // 127.0.0.1. Both causes give the same message, so callers cannot tell them apart by the text.
    const HttpResult r =
        HttpGet("https://127.0.0.1:" + std::to_string(s_httpsWrongHost->Port()) + "/hello", wrongHost);
    EXPECT_FALSE(r.ok);
    EXPECT_EQ(r.error, kCert);
}

TEST_F(HttpClientTest, DownloadWritesTheFileWithProgress) {
    const std::string path = Target("file.bin");
    // Keeps each (received, total) pair in call order, so the sequence can be checked after the
    // download.
    std::vector<std::pair<std::uint64_t, std::uint64_t>> calls;
    const HttpResult r = HttpDownloadToFile(Https("/file"), path,
                                            [&](std::uint64_t got, std::uint64_t total) {
                                                calls.emplace_back(got, total);
                                                return true;
                                            },
                                            Trusting());
    ASSERT_TRUE(r.ok) << r.error;
    // The bytes went to the file, so the result must not carry a second copy.
    EXPECT_TRUE(r.body.empty());
    const std::string expected = Payload(3 * 1024 * 1024 + 17);
    std::ifstream in(path, std::ios::binary);
    const std::string got((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    // Compared inside EXPECT_TRUE so that a mismatch does not print 3 MiB of binary data, as
    // EXPECT_EQ would.
    EXPECT_TRUE(got == expected);
    // At least two reports are needed: one at 0 before any data, with the total already known, and
    // one at the full size.
    ASSERT_GE(calls.size(), 2u);
    EXPECT_EQ(calls.front(), std::make_pair(std::uint64_t{0}, std::uint64_t{expected.size()}));
    EXPECT_EQ(calls.back(), std::make_pair(std::uint64_t{expected.size()}, std::uint64_t{expected.size()}));
    // Strictly greater, so a report that repeats the previous count also fails.
    for (std::size_t i = 1; i < calls.size(); ++i) EXPECT_GT(calls[i].first, calls[i - 1].first);
    fs::remove(path);

    // Covers two things at once: an unknown total is no error when the stream ends properly, and
    // the progress callback may be null.
    const HttpResult chunked = HttpDownloadToFile(Http("/nolength"), path, nullptr, Trusting());
    EXPECT_TRUE(chunked.ok) << chunked.error;
    EXPECT_EQ(fs::file_size(path), 10u);
    fs::remove(path);
}

TEST_F(HttpClientTest, FailedOrCancelledDownloadsLeaveNoFile) {
    const std::string path = Target("gone.bin");
    struct Case {
        const char* what;
        std::string url;
        HttpProgressCallback progress;
        std::string error;
    };
    // The first callback refuses the opening report. The second lets the download run until a
    // report reaches 100000 of the 3145745 bytes, so part of the body has arrived by then. The
    // other rows fail through the server and need no callback.
    const std::vector<Case> cases = {
        {"cancel at once", Http("/file"), [](std::uint64_t, std::uint64_t) { return false; }, "Cancelled"},
        {"cancel midway", Http("/file"), [](std::uint64_t got, std::uint64_t) { return got < 100000; }, "Cancelled"},
        {"ends early", Http("/short"), nullptr, "The download ended early"},
        {"not found", Http("/404"), nullptr, "The server answered HTTP 404"},
        {"unsafe redirect", Https("/to-http"), nullptr,
         "Contacting the server: the server redirected to an unsafe address"},
    };
    for (const Case& c : cases) {
        const HttpResult r = HttpDownloadToFile(c.url, path, c.progress, Trusting());
        EXPECT_FALSE(r.ok) << c.what;
        EXPECT_EQ(r.error, c.error) << c.what;
        // The rows share one path, so a file left by any of them is caught here.
        EXPECT_FALSE(fs::exists(path)) << c.what;
    }
    // The download does not create parent folders; the error names the path that could not be
    // opened.
    const std::string missing = Target("no/such/folder/x.bin");
    EXPECT_EQ(HttpDownloadToFile(Http("/file"), missing, nullptr, Trusting()).error, "Could not create " + missing);
}

TEST_F(HttpClientTest, RunnableDownloadsRefusePlainHttp) {
    HttpRequestOptions o = Trusting();
    // With this flag a plain address is turned down by its scheme. The same route over https then
    // succeeds with the same options, which shows that nothing else was the obstacle.
    o.requireHttps = true;
    const std::string path = Target("installer.bin");
    EXPECT_EQ(HttpDownloadToFile(Http("/file"), path, nullptr, o).error,
              "Reading the address: this download must use a secure (https) address");
    EXPECT_TRUE(HttpDownloadToFile(Https("/file"), path, nullptr, o).ok);
    fs::remove(path);
}

// Downloads through a descriptor the caller made: the body lands in it, every
// redirect target is put to the caller's check first, and a size cap holds
// against announced and unannounced lengths alike.
TEST_F(HttpClientTest, DescriptorDownloadsCheckRedirectsAndCapTheSize) {
    struct Case {
        const char* what;
        std::string url;
        std::uint64_t cap;
        bool refuseHops;
        std::string error;  // empty: the whole file arrives
    };
    // A cap of 0 lets the whole file through, so it means no such limit. The file has 3145745
    // bytes: 4u << 20 is 4194304 and leaves room, 1u << 20 is 1048576 and does not. The chunked
    // route sends 10 bytes against a cap of 5, so there the excess shows only while reading.
    const Case cases[] = {
        {"plain", Https("/file"), 0, false, ""},
        {"redirected", Http("/redirect"), 0, false, ""},
        {"hop refused", Http("/redirect"), 0, true, "refused " + Http("/hello")},
        {"cap above the size", Https("/file"), 4u << 20, false, ""},
        {"announced length over the cap", Https("/file"), 1u << 20, false, "The download is larger than allowed"},
        {"unannounced length over the cap", Http("/nolength"), 5, false, "The download is larger than allowed"},
    };
    for (const Case& c : cases) {
        const std::string path = Target("fd.bin");
        // O_EXCL below fails on an existing file, so a leftover has to go first.
        fs::remove(path);
        const int fd = ::open(path.c_str(), O_RDWR | O_CREAT | O_EXCL, 0600);
        ASSERT_GE(fd, 0);
        HttpRequestOptions o = Trusting();
        o.maxBodyBytes = c.cap;
        std::vector<std::string> asked;
        if (c.refuseHops) {
            // The text returned here ends the download and comes back unchanged as its error.
            o.checkRedirect = [&](const std::string& address) {
                asked.push_back(address);
                return "refused " + address;
            };
        }
        const HttpResult r = HttpDownloadToDescriptor(c.url, fd, nullptr, o);
        ::close(fd);
        EXPECT_EQ(r.ok, c.error.empty()) << c.what << ": " << r.error;
        EXPECT_EQ(r.error, c.error) << c.what;
        if (c.error.empty()) {
            // The redirect leads to /hello; the other successful rows fetch /file.
            const std::string expected = std::string(c.what) == "redirected" ? "hello world" : Payload(3 * 1024 * 1024 + 17);
            EXPECT_TRUE(ReadFileToString(path) == expected) << c.what;
        }
        if (c.refuseHops) {
            // The check is asked exactly once and sees the full resolved address, although the
            // server sent only "hello".
            EXPECT_EQ(asked, std::vector<std::string>{Http("/hello")});
        }
        fs::remove(path);
    }
    // A redirect limit below the library's own.
    HttpRequestOptions o = Trusting();
    // With a limit of 0 the very first redirect is already one too many.
    o.maxRedirects = 0;
    EXPECT_EQ(HttpGet(Http("/redirect"), o).error, "Contacting the server: the server redirected too many times");
}

TEST_F(HttpClientTest, ASilentServerTimesOutAndAClosedPortRefuses) {
    // Listening but never accepting: the connection lands in the backlog and nothing answers.
    const int silent = ::socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in addr{};
    addr.sin_family = AF_INET;
    addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    // The port is still 0, so the kernel picks a free one, which getsockname then reports.
    ASSERT_EQ(::bind(silent, reinterpret_cast<sockaddr*>(&addr), sizeof(addr)), 0);
    ASSERT_EQ(::listen(silent, 8), 0);
    socklen_t len = sizeof(addr);
    ::getsockname(silent, reinterpret_cast<sockaddr*>(&addr), &len);
    const int silentPort = ntohs(addr.sin_port);

    // Binds a second socket just to obtain a free port and closes it again, leaving a port where
    // nobody listens.
    const int closed = ::socket(AF_INET, SOCK_STREAM, 0);
    // getsockname has filled in the first socket's port; without this reset the bind would ask for
    // a port already in use.
    addr.sin_port = 0;
    ASSERT_EQ(::bind(closed, reinterpret_cast<sockaddr*>(&addr), sizeof(addr)), 0);
    // getsockname both reads and writes the length, so it is set afresh before the call.
    len = sizeof(addr);
    ::getsockname(closed, reinterpret_cast<sockaddr*>(&addr), &len);
    const int closedPort = ntohs(addr.sin_port);
    ::close(closed);

    HttpRequestOptions o;
    // Short, because the first request is expected to use up the whole limit.
    o.timeoutMs = 300;
    const HttpResult t = HttpGet("http://127.0.0.1:" + std::to_string(silentPort) + "/", o);
    EXPECT_FALSE(t.ok);
    EXPECT_EQ(t.status, 0u);
    EXPECT_EQ(t.error, "Contacting the server: the server did not answer in time");
    const HttpResult c = HttpGet("http://127.0.0.1:" + std::to_string(closedPort) + "/", o);
    EXPECT_EQ(c.error, "Connecting: could not connect to the server");
    ::close(silent);
}

TEST_F(HttpClientTest, ProxyComesFromTheEnvironment) {
    // A proxy sees the absolute address as the request target.
    LocalServer proxy(std::make_unique<httplib::Server>());
    // The pattern matches any target, including the absolute form that a normal route such as
    // "/hello" would not match.
    proxy.Server().Get(".*", [](const httplib::Request& req, httplib::Response& res) {
        res.set_content("via proxy " + req.target, "text/plain");
    });
    ASSERT_TRUE(proxy.Start());
    ::setenv("http_proxy", ("http://127.0.0.1:" + std::to_string(proxy.Port())).c_str(), 1);
    // The .test domain is reserved and does not resolve, so an answer can only have come through
    // the proxy. The variable is process-wide and is unset right after the request, before the
    // checks, so later tests do not inherit it.
    const HttpResult r = HttpGet("http://proxied.test/hello", Trusting());
    ::unsetenv("http_proxy");
    EXPECT_TRUE(r.ok) << r.error << " " << r.status;
    // The proxy receives the port written out, even though the address left it to the default.
    EXPECT_EQ(r.body, "via proxy http://proxied.test:80/hello");
}

TEST(HttpProxy, ChosenBySchemeAndBypassList) {
    std::map<std::string, std::string> env;
    // Stands in for the environment, so the result does not depend on the variables of the
    // machine; a name not in the map reads as unset.
    auto reader = [&](const char* name) -> std::optional<std::string> {
        auto it = env.find(name);
        return it == env.end() ? std::nullopt : std::optional<std::string>(it->second);
    };
    EXPECT_FALSE(ProxyForRequest(false, "a.test", reader));
    // Covers both spellings: an upper-case name whose value has no scheme, and a lower-case one
    // with scheme, credentials and trailing slash. Each variable applies to its own request
    // scheme.
    env = {{"HTTP_PROXY", "proxy.local:3128"}, {"https_proxy", "http://u:p@sproxy.local:8443/"}};
    std::optional<HttpProxy> p = ProxyForRequest(false, "a.test", reader);
    ASSERT_TRUE(p);
    EXPECT_EQ(p->host, "proxy.local");
    EXPECT_EQ(p->port, 3128);
    p = ProxyForRequest(true, "a.test", reader);
    ASSERT_TRUE(p);
    EXPECT_EQ(p->host, "sproxy.local");
    EXPECT_EQ(p->user, "u");
    EXPECT_EQ(p->password, "p");
    // Blanks after commas are ignored, a leading dot matches subdomains, and case does not count.
    // "notb.test" ends in "b.test" but still uses the proxy, because a match has to start at a
    // label boundary.
    env["no_proxy"] = "localhost, .corp.test,b.test";
    EXPECT_FALSE(ProxyForRequest(true, "x.corp.test", reader));
    EXPECT_FALSE(ProxyForRequest(true, "B.TEST", reader));
    EXPECT_TRUE(ProxyForRequest(true, "notb.test", reader));
    env["no_proxy"] = "*";
    EXPECT_FALSE(ProxyForRequest(false, "a.test", reader));
    // Replacing the map also drops the "*" entry, so it is the ftp scheme alone that leaves the
    // request without a proxy.
    env = {{"http_proxy", "ftp://p:1"}};
    EXPECT_FALSE(ProxyForRequest(false, "a.test", reader));
}

TEST(HttpUrl, PartsAndRedirectTargets) {
    struct Case {
        const char* url;
        bool valid;
        bool secure;
        const char* host;
        int port;
        const char* target;
    };
    // Valid rows show the defaults: port 80, target "/", a "/" put before a bare query, the
    // fragment dropped and the IPv6 brackets removed. Credentials, blanks, an empty port and port
    // 0 make an address invalid.
    const Case cases[] = {
        {"http://example.test", true, false, "example.test", 80, "/"},
        {"HTTPS://example.test:8443/a/b?c=d#frag", true, true, "example.test", 8443, "/a/b?c=d"},
        {"http://example.test?q=1", true, false, "example.test", 80, "/?q=1"},
        {"http://[::1]:81/x", true, false, "::1", 81, "/x"},
        {"http://user:pw@example.test/", false},
        {"http://exa mple.test/", false},
        {"http://example.test:/", false},
        {"http://example.test:0/", false},
        {"file:///etc/passwd", false},
        {"example.test/x", false},
    };
    for (const Case& c : cases) {
        std::optional<HttpUrl> u = ParseHttpUrl(c.url);
        ASSERT_EQ(u.has_value(), c.valid) << c.url;
        // Invalid rows leave host and target null, so they must not reach the comparisons below.
        if (!u) continue;
        EXPECT_EQ(u->secure, c.secure) << c.url;
        EXPECT_EQ(u->host, c.host) << c.url;
        EXPECT_EQ(u->port, c.port) << c.url;
        EXPECT_EQ(u->target, c.target) << c.url;
    }
    // Resolution replaces the last path segment and drops the old query, so "other" against
    // /dir/page?x=1 gives /dir/other. A "//" target keeps the scheme of the source. An https to
    // http step does resolve here; refusing it is left to the request code.
    const HttpUrl from = *ParseHttpUrl("https://a.test/dir/page?x=1");
    EXPECT_EQ(ResolveHttpRedirect(from, "other")->target, "/dir/other");
    EXPECT_EQ(ResolveHttpRedirect(from, "/root")->target, "/root");
    EXPECT_TRUE(ResolveHttpRedirect(from, "//b.test/x")->secure);
    EXPECT_EQ(ResolveHttpRedirect(from, "//b.test/x")->host, "b.test");
    EXPECT_FALSE(ResolveHttpRedirect(from, "http://b.test/")->secure);
}

TEST(HttpUrl, FormattedBackToText) {
    // The text comes out normalised: lower-case scheme, default port omitted, "/" for an empty
    // path, and brackets put back around an IPv6 host.
    const std::pair<const char*, const char*> cases[] = {
        {"https://h.test/a?b=1", "https://h.test/a?b=1"},
        {"HTTP://h.test:80", "http://h.test/"},
        {"https://h.test:8443/x", "https://h.test:8443/x"},
        {"http://[::1]:9/y", "http://[::1]:9/y"},
    };
    for (const auto& [in, out] : cases) {
        const std::optional<HttpUrl> url = ParseHttpUrl(in);
        ASSERT_TRUE(url) << in;
        EXPECT_EQ(FormatHttpUrl(*url), out) << in;
    }
}

TEST(HttpUrl, LoggedTextLosesQueriesAndFragments) {
    const std::pair<const char*, const char*> cases[] = {
        {"crash.drain http://127.0.0.1:9/crash?token=s3cret#frag --allow-http",
         "crash.drain http://127.0.0.1:9/crash --allow-http"},
        {"a HTTPS://h/x#k b https://g?t=1", "a HTTPS://h/x b https://g"},
        {"--online-url=https://h/api?key=k", "--online-url=https://h/api"},
        {"say 'http://h/p?k=v' now", "say 'http://h/p' now"},
        {"shttp://h/?keep ftp://h/?keep http:/h?keep", "shttp://h/?keep ftp://h/?keep http:/h?keep"},
        {"", ""},
    };
    for (const auto& [text, shown] : cases) EXPECT_EQ(WithoutUrlQueries(text), shown) << text;
}

}  // namespace
}  // namespace zorv::platform
