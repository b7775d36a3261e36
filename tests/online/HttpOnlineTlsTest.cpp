// https to the back end: the server's certificate and its host name are
// checked, so a certificate nobody vouches for, or one for another name, is
// no server at all.

#include <gtest/gtest.h>

#include <httplib.h>
#include <openssl/evp.h>
#include <openssl/pem.h>
#include <openssl/x509v3.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <random>
#include <thread>

#include "online/HttpOnlineProvider.h"
#include "tests/core/CapturedLog.h"

namespace {

namespace fs = std::filesystem;
using namespace zorv::online;

// A self-signed certificate and its key in a folder of their own.
class SelfSignedCertificate {
public:
    explicit SelfSignedCertificate(const std::string& subjectAltName) {
        std::random_device rd;
        folder = fs::temp_directory_path() / ("zorv_tls_" + std::to_string(::getpid()) + "_" + std::to_string(rd()));
        fs::create_directories(folder);
        EVP_PKEY* key = EVP_EC_gen("P-256");
        X509* cert = X509_new();
        ASN1_INTEGER_set(X509_get_serialNumber(cert), 1);
        // Valid from a minute ago until an hour ahead, so a freshly made certificate is never
        // refused for its dates.
        X509_gmtime_adj(X509_getm_notBefore(cert), -60);
        X509_gmtime_adj(X509_getm_notAfter(cert), 3600);
        X509_set_pubkey(cert, key);
        X509_NAME* name = X509_get_subject_name(cert);
        X509_NAME_add_entry_by_txt(name, "CN", MBSTRING_ASC, reinterpret_cast<const unsigned char*>("zorv test"), -1,
                                   -1, 0);
        // Using the certificate's own subject as issuer is what makes it self-signed. The name is
        // copied here, so its entries have to be added first.
        X509_set_issuer_name(cert, name);
        X509V3_CTX ctx;
        X509V3_set_ctx_nodb(&ctx);
        X509V3_set_ctx(&ctx, cert, cert, nullptr, nullptr, 0);
        X509_EXTENSION* san = X509V3_EXT_conf_nid(nullptr, &ctx, NID_subject_alt_name, subjectAltName.c_str());
        X509_add_ext(cert, san, -1);
        // X509_add_ext stores a copy, so the extension made here still has to be freed.
        X509_EXTENSION_free(san);
        // Marked as a CA, so the same file can serve as the list of accepted authorities on the
        // client side.
        X509_EXTENSION* ca = X509V3_EXT_conf_nid(nullptr, &ctx, NID_basic_constraints, "critical,CA:TRUE");
        X509_add_ext(cert, ca, -1);
        X509_EXTENSION_free(ca);
        // The signature covers the fields set above, so signing comes last; a later change would
        // invalidate it.
        X509_sign(cert, key, EVP_sha256());
        certPath = (folder / "cert.pem").string();
        keyPath = (folder / "key.pem").string();
        if (FILE* f = std::fopen(certPath.c_str(), "w")) {
            PEM_write_X509(f, cert);
            std::fclose(f);
        }
        if (FILE* f = std::fopen(keyPath.c_str(), "w")) {
            PEM_write_PrivateKey(f, key, nullptr, nullptr, 0, nullptr, nullptr);
            std::fclose(f);
        }
        X509_free(cert);
        EVP_PKEY_free(key);
    }
    ~SelfSignedCertificate() {
        std::error_code ec;
        // The error_code overload keeps a failed removal from throwing out of the destructor.
        fs::remove_all(folder, ec);
    }

    fs::path folder;
    std::string certPath, keyPath;
};

// Serves the health path over TLS from its own thread. The handler and the thread both use this
// object, so the destructor has to end the thread before the members go away.
class TlsHealthServer {
public:
    explicit TlsHealthServer(const SelfSignedCertificate& certificate)
        : m_server(certificate.certPath.c_str(), certificate.keyPath.c_str()) {
        m_server.Get("/v1/health", [this](const httplib::Request&, httplib::Response& res) {
            // Counts requests that reached the handler. A client that gives up during the TLS
            // handshake leaves the count alone, which lets the test tell a refused certificate
            // from a failed request.
            ++probes;
            res.set_content("{}", "application/json");
        });
        // Binding happens before the thread starts, so the port chosen by the system is known once
        // the constructor returns.
        port = m_server.bind_to_any_port("127.0.0.1");
        m_thread = std::thread([this] { m_server.listen_after_bind(); });
        // Waits until the listener runs, for ten seconds at most, so the first probe does not race
        // the thread's start.
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
        while (!m_server.is_running() && std::chrono::steady_clock::now() < deadline) std::this_thread::yield();
    }
    ~TlsHealthServer() {
        // Stopping makes listen_after_bind return, which lets the join finish; destroying a thread
        // that is still joinable would terminate the process.
        m_server.stop();
        m_thread.join();
    }

    int port = 0;
    std::atomic<int> probes{0};

private:
    httplib::SSLServer m_server;
    std::thread m_thread;
};

// Builds a new provider for each call, so no earlier connection or answer can influence the
// result.
bool Reachable(const std::string& host, int port, const std::string& caPath) {
    HttpOnlineProviderConfig config;
    config.url = "https://" + host + ":" + std::to_string(port);
    config.caCertificatesPath = caPath;
    return HttpOnlineProvider(config).IsAvailable();
}

TEST(HttpOnlineTls, CertificateAndHostNameAreChecked) {
    zorv::test::CapturedLog log;  // the failures' warnings
    SelfSignedCertificate forLoopback("IP:127.0.0.1");
    TlsHealthServer server(forLoopback);
    ASSERT_TRUE(server.port > 0);
    EXPECT_FALSE(Reachable("127.0.0.1", server.port, "")) << "nobody vouches for a self-signed certificate";
    // Still zero: the refusal came before any HTTP request was handled.
    EXPECT_EQ(server.probes.load(), 0);
    EXPECT_TRUE(Reachable("127.0.0.1", server.port, forLoopback.certPath)) << "trusted through the given file";
    EXPECT_EQ(server.probes.load(), 1);

    // The client is given this very certificate as its authority, so trust is settled and only the
    // name differs: it covers other.example while the connection goes to 127.0.0.1.
    SelfSignedCertificate forOtherName("DNS:other.example");
    TlsHealthServer misnamed(forOtherName);
    EXPECT_FALSE(Reachable("127.0.0.1", misnamed.port, forOtherName.certPath)) << "trusted, but for another name";
    EXPECT_EQ(misnamed.probes.load(), 0);
}

}  // namespace
