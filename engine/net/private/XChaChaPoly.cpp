#include "net/private/XChaChaPoly.h"

#include <cstring>

#include <openssl/evp.h>
#include <sodium.h>

namespace zorv::net {

namespace {

// libsodium costs less per call, OpenSSL's vector code less per byte: a packet
// of a few hundred bytes or more seals in about two thirds of the time there.
constexpr std::size_t kBulkBytes = 256;

// One encrypting and one decrypting context per thread, set to the cipher once;
// each message then only sets its key and nonce.
struct CipherContexts {
    EVP_CIPHER_CTX* seal = nullptr;
    EVP_CIPHER_CTX* open = nullptr;
    bool ready = false;
    CipherContexts() {
        seal = EVP_CIPHER_CTX_new();
        open = EVP_CIPHER_CTX_new();
        ready = seal && open && EVP_EncryptInit_ex(seal, EVP_chacha20_poly1305(), nullptr, nullptr, nullptr) == 1 &&
                EVP_DecryptInit_ex(open, EVP_chacha20_poly1305(), nullptr, nullptr, nullptr) == 1;
    }
    ~CipherContexts() {
        EVP_CIPHER_CTX_free(seal);
        EVP_CIPHER_CTX_free(open);
    }
};

CipherContexts& Contexts() {
    thread_local CipherContexts contexts;
    return contexts;
}

// The XChaCha construction: HChaCha20 of the key and the first 16 nonce bytes is
// the subkey; ChaCha20-Poly1305 runs under it with four zero bytes and the last
// 8 nonce bytes as its nonce.
struct SubkeyAndNonce {
    std::uint8_t subkey[32];
    std::uint8_t nonce[12] = {};
    SubkeyAndNonce(const std::uint8_t* nonce24, const std::uint8_t* key) {
        crypto_core_hchacha20(subkey, nonce24, key, nullptr);
        std::memcpy(nonce + 4, nonce24 + 16, 8);
    }
    ~SubkeyAndNonce() { sodium_memzero(subkey, sizeof subkey); }
};

bool FitsOpenSsl(std::size_t length, std::size_t adLength) {
    return length <= static_cast<std::size_t>(INT32_MAX) && adLength <= static_cast<std::size_t>(INT32_MAX);
}

bool SealBulk(std::uint8_t* cipher, std::uint8_t* tag, const std::uint8_t* plain, std::size_t length,
              const std::uint8_t* ad, std::size_t adLength, const std::uint8_t* nonce, const std::uint8_t* key) {
    CipherContexts& c = Contexts();
    if (!c.ready || !FitsOpenSsl(length, adLength)) return false;
    const SubkeyAndNonce derived(nonce, key);
    int written = 0;
    return EVP_EncryptInit_ex(c.seal, nullptr, nullptr, derived.subkey, derived.nonce) == 1 &&
           EVP_EncryptUpdate(c.seal, nullptr, &written, ad, static_cast<int>(adLength)) == 1 &&
           EVP_EncryptUpdate(c.seal, cipher, &written, plain, static_cast<int>(length)) == 1 &&
           EVP_EncryptFinal_ex(c.seal, cipher + written, &written) == 1 &&
           EVP_CIPHER_CTX_ctrl(c.seal, EVP_CTRL_AEAD_GET_TAG, static_cast<int>(kXChaChaTagSize), tag) == 1;
}

// -1: OpenSSL could not run (use libsodium); 0: not authentic; 1: opened.
int OpenBulk(std::uint8_t* plain, const std::uint8_t* cipher, std::size_t length, const std::uint8_t* tag,
             const std::uint8_t* ad, std::size_t adLength, const std::uint8_t* nonce, const std::uint8_t* key) {
    CipherContexts& c = Contexts();
    if (!c.ready || !FitsOpenSsl(length, adLength)) return -1;
    const SubkeyAndNonce derived(nonce, key);
    std::uint8_t expected[kXChaChaTagSize];
    std::memcpy(expected, tag, sizeof expected);
    int written = 0;
    if (EVP_DecryptInit_ex(c.open, nullptr, nullptr, derived.subkey, derived.nonce) != 1 ||
        EVP_CIPHER_CTX_ctrl(c.open, EVP_CTRL_AEAD_SET_TAG, static_cast<int>(sizeof expected), expected) != 1 ||
        EVP_DecryptUpdate(c.open, nullptr, &written, ad, static_cast<int>(adLength)) != 1 ||
        EVP_DecryptUpdate(c.open, plain, &written, cipher, static_cast<int>(length)) != 1)
        return -1;
    int last = 0;
    return EVP_DecryptFinal_ex(c.open, plain + written, &last) == 1 ? 1 : 0;
}

}  // namespace

void XChaChaPolySeal(std::uint8_t* cipher, std::uint8_t* tag, const std::uint8_t* plain, std::size_t length,
                     const std::uint8_t* ad, std::size_t adLength, const std::uint8_t* nonce, const std::uint8_t* key) {
    if (length >= kBulkBytes && SealBulk(cipher, tag, plain, length, ad, adLength, nonce, key)) return;
    crypto_aead_xchacha20poly1305_ietf_encrypt_detached(cipher, tag, nullptr, plain, length, ad, adLength, nullptr,
                                                        nonce, key);
}

bool XChaChaPolyOpen(std::uint8_t* plain, const std::uint8_t* cipher, std::size_t length, const std::uint8_t* tag,
                     const std::uint8_t* ad, std::size_t adLength, const std::uint8_t* nonce, const std::uint8_t* key) {
    int opened = length >= kBulkBytes ? OpenBulk(plain, cipher, length, tag, ad, adLength, nonce, key) : -1;
    if (opened < 0)
        opened = crypto_aead_xchacha20poly1305_ietf_decrypt_detached(plain, nullptr, cipher, length, tag, ad, adLength,
                                                                     nonce, key) == 0
                     ? 1
                     : 0;
    if (opened == 1) return true;
    sodium_memzero(plain, length);
    return false;
}

}  // namespace zorv::net
