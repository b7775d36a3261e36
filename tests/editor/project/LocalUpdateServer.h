/*
 * Supplies both kinds of proof an update client checks: a certificate chain for the connection and
 * a signature for the release. The authority has to exist first, because the server is built from
 * its certificate and key, and a client can verify that server once it is given the CA file the
 * authority writes. The signer is independent of the certificates and hands out its public key and
 * signatures as hex text. All keys are generated at run time, so each object has its own.
 */
#pragma once
// A local HTTPS update server for tests: a certificate authority made in the
// test (written as PEM into the test's folder), a server certificate it
// signs for 127.0.0.1, an httplib::SSLServer on a free port, and an Ed25519
// key pair that signs releases the way the product's release tooling does.

#include <httplib.h>
#include <openssl/evp.h>
#include <openssl/pem.h>
#include <openssl/x509.h>
#include <openssl/x509v3.h>
#include <sodium.h>

#include <chrono>
#include <cstdio>
#include <memory>
#include <string>
#include <thread>

#include "core/Sha256.h"
#include "tests/platform/LocalHttpServer.h"

namespace zorv::test {

// Owns its four OpenSSL objects through raw pointers and frees them itself, so copying is
// disabled: a copy would free them a second time.
class TestAuthority {
public:
    // The order matters: the server's certificate takes its issuer name from the finished CA
    // certificate and is signed with the CA's key.
    TestAuthority() {
        m_caKey = EVP_EC_gen("P-256");
        m_ca = MakeCertificate(m_caKey, "zorv update test CA", nullptr, nullptr, "critical,CA:TRUE", nullptr);
        m_serverKey = EVP_EC_gen("P-256");
        // The address is given as an alternative name because a client connecting by IP address
        // compares it with that entry.
        m_server = MakeCertificate(m_serverKey, "127.0.0.1", m_ca, m_caKey, "critical,CA:FALSE", "IP:127.0.0.1");
    }
    ~TestAuthority() {
        X509_free(m_server);
        X509_free(m_ca);
        EVP_PKEY_free(m_serverKey);
        EVP_PKEY_free(m_caKey);
    }
    TestAuthority(const TestAuthority&) = delete;
    TestAuthority& operator=(const TestAuthority&) = delete;

    bool WriteCaPem(const std::string& path) const {
        FILE* f = std::fopen(path.c_str(), "wb");
        if (!f) return false;
        const bool ok = PEM_write_X509(f, m_ca) == 1;
        // Closing comes first in the condition so that the file is closed even after a failed
        // write; buffered bytes can also fail at this point.
        return std::fclose(f) == 0 && ok;
    }
    // Borrowed pointers: the authority keeps ownership, so callers must not free them.
    X509* ServerCertificate() const { return m_server; }
    EVP_PKEY* ServerKey() const { return m_serverKey; }

private:
    // A null issuer makes the certificate self-signed, under its own name and key. The caller owns
    // the result.
    static X509* MakeCertificate(EVP_PKEY* key, const char* commonName, X509* issuer, EVP_PKEY* issuerKey,
                                 const char* basic, const char* altName) {
        static long serial = 1;
        X509* cert = X509_new();
        // The field counts from zero, so 2 means X.509 version 3, which the extensions below
        // require.
        X509_set_version(cert, 2);
        ASN1_INTEGER_set(X509_get_serialNumber(cert), serial++);
        // Starting a minute back keeps a small clock difference from making the certificate not
        // yet valid; it lasts an hour from now.
        X509_gmtime_adj(X509_getm_notBefore(cert), -60);
        X509_gmtime_adj(X509_getm_notAfter(cert), 3600);
        X509_set_pubkey(cert, key);
        X509_NAME* name = X509_get_subject_name(cert);
        X509_NAME_add_entry_by_txt(name, "CN", MBSTRING_ASC, reinterpret_cast<const unsigned char*>(commonName), -1, -1, 0);
        X509_set_issuer_name(cert, issuer ? X509_get_subject_name(issuer) : name);
        X509V3_CTX ctx;
        X509V3_set_ctx_nodb(&ctx);
        X509V3_set_ctx(&ctx, issuer ? issuer : cert, cert, nullptr, nullptr, 0);
        const auto add = [&](int nid, const char* value) {
            X509_EXTENSION* ext = X509V3_EXT_conf_nid(nullptr, &ctx, nid, value);
            // The certificate stores its own copy, so the extension is freed right after.
            X509_add_ext(cert, ext, -1);
            X509_EXTENSION_free(ext);
        };
        add(NID_basic_constraints, basic);
        if (altName) add(NID_subject_alt_name, altName);
        if (!issuer) add(NID_key_usage, "critical,keyCertSign,cRLSign");
        // Signed last, because the signature covers every field and extension set above.
        X509_sign(cert, issuerKey ? issuerKey : key, EVP_sha256());
        return cert;
    }

    EVP_PKEY* m_caKey = nullptr;
    X509* m_ca = nullptr;
    EVP_PKEY* m_serverKey = nullptr;
    X509* m_server = nullptr;
};

// An HTTPS server on 127.0.0.1 with the authority's certificate, until destroyed.
class LocalHttpsServer : public LocalServer {
public:
    explicit LocalHttpsServer(const TestAuthority& authority)
        : LocalServer(std::make_unique<httplib::SSLServer>(authority.ServerCertificate(), authority.ServerKey())) {}
    // The path is appended as it stands and must start with a slash.
    std::string Url(const std::string& path) const { return "https://127.0.0.1:" + std::to_string(Port()) + path; }
};

// An Ed25519 key pair of the test's own; signs what the editor checks.
class ReleaseSigner {
public:
    ReleaseSigner() {
        // A repeated call returns 1, so a second signer is fine and just a negative result is a
        // failure.
        if (sodium_init() < 0) return;
        crypto_sign_keypair(m_public, m_secret);
    }
    ~ReleaseSigner() { sodium_memzero(m_secret, sizeof(m_secret)); }
    std::string PublicKeyHex() const { return Hex(m_public, sizeof(m_public)); }
    // The signature of the release's version and installer digest, as hex.
    std::string Sign(const std::string& message) const {
        unsigned char signature[crypto_sign_BYTES];
        crypto_sign_detached(signature, nullptr, reinterpret_cast<const unsigned char*>(message.data()), message.size(), m_secret);
        return Hex(signature, sizeof(signature));
    }

private:
    static std::string Hex(const unsigned char* bytes, size_t size) {
        // One character more than the digits, for the NUL that sodium writes and pop_back removes:
        // 32 bytes need 65 characters and leave 64.
        std::string text(size * 2 + 1, '\0');
        sodium_bin2hex(text.data(), text.size(), bytes, size);
        text.pop_back();
        return text;
    }
    unsigned char m_public[crypto_sign_PUBLICKEYBYTES] = {};
    unsigned char m_secret[crypto_sign_SECRETKEYBYTES] = {};
};

inline std::string Sha256Hex(const std::string& bytes) { return core::Sha256::ToHex(core::Sha256::Hash(bytes)); }

}  // namespace zorv::test
