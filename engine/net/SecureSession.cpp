/*
 * Turns one X25519 exchange into two directional keys and uses them to seal and open numbered
 * datagrams. The client makes a throw-away key pair and sends its public half with a tag; the
 * server repeats the derivation, compares the tag and ends with the same two keys in swapped
 * roles. Each handshake fills a separate session and assigns it to the caller's only on success.
 * From then on sealing spends one send counter per datagram, while opening checks the counter
 * against the replay window, authenticates, and only then records it.
 */
#include "net/SecureSession.h"

#include <cstring>

#include <sodium.h>

#include "net/DatagramProtocol.h"
#include "net/ServerIdentity.h"
#include "net/private/WireBytes.h"

namespace zorv::net {

namespace {

// Fixed for every program that speaks the protocol.
constexpr char kSealContext[8] = {'Z', 'o', 'r', 'v', 'S', 'e', 'a', 'l'};
constexpr char kKdfContext[crypto_kdf_CONTEXTBYTES] = {'Z', 'o', 'r', 'v', 'K', 'x', 'N', '1'};
constexpr std::size_t kNonceRandomBytes = 20;
constexpr std::size_t kTagSize = crypto_aead_xchacha20poly1305_ietf_ABYTES;
// The header after the 8-byte counter is 20 random bytes plus the 16-byte tag, 36 in all; with the
// counter, a sealed payload is 44 bytes longer than its plaintext.
static_assert(kNonceRandomBytes + kTagSize == kSealHeaderSize);
static_assert(crypto_aead_xchacha20poly1305_ietf_NPUBBYTES == 24);
// Keys are passed to libsodium as bare pointers, so their sizes have to match the 32-byte arrays
// here.
static_assert(crypto_kx_PUBLICKEYBYTES == 32 && crypto_kx_SECRETKEYBYTES == 32 && crypto_kx_SEEDBYTES == 32);

// The numbers go into the derivation, so both peers must use the same ones. They name directions
// rather than send and receive, which lets each side ask for the same key under the same number.
enum KdfId : std::uint64_t { kClientToServer = 1, kServerToClient = 2, kTagKey = 3 };

// Both halves of the handshake derive the same keys from the X25519 shared
// secret and both public keys; the tag proves the client holds the secret.
bool DeriveSession(const std::uint8_t* shared, const std::uint8_t* ephemeralPublic, const std::uint8_t* serverPublic,
                   Key32& clientToServer, Key32& serverToClient, std::uint8_t* tag) {
    std::uint8_t master[crypto_kdf_KEYBYTES];
    crypto_generichash_state state;
    crypto_generichash_init(&state, nullptr, 0, sizeof master);
    // Hashing both public keys in with the secret ties the keys to this pair of parties. Both
    // sides must feed the three parts in this order or their keys differ.
    crypto_generichash_update(&state, shared, crypto_scalarmult_BYTES);
    crypto_generichash_update(&state, ephemeralPublic, kKeySize);
    crypto_generichash_update(&state, serverPublic, kKeySize);
    crypto_generichash_final(&state, master, sizeof master);
    sodium_memzero(&state, sizeof state);

    std::uint8_t tagKey[32];
    bool ok = crypto_kdf_derive_from_key(clientToServer.data(), 32, kClientToServer, kKdfContext, master) == 0 &&
              crypto_kdf_derive_from_key(serverToClient.data(), 32, kServerToClient, kKdfContext, master) == 0 &&
              crypto_kdf_derive_from_key(tagKey, sizeof tagKey, kTagKey, kKdfContext, master) == 0;
    // The chain above stops at the first failure, so tagKey is filled only when ok is true.
    if (ok) {
        std::uint8_t transcript[2 * kKeySize];
        std::memcpy(transcript, ephemeralPublic, kKeySize);
        std::memcpy(transcript + kKeySize, serverPublic, kKeySize);
        ok = crypto_generichash(tag, 16, transcript, sizeof transcript, tagKey, sizeof tagKey) == 0;
    }
    sodium_memzero(master, sizeof master);
    sodium_memzero(tagKey, sizeof tagKey);
    return ok;
}

// Leaves the keys alone, so it belongs after DeriveSession has filled them. With windowValid
// false, the first datagram that opens sets the window, whatever its counter.
void ResetSession(SecureSession& session) {
    session.nextSendCounter = 0;
    session.highestReceived = 0;
    session.receivedMask = 0;
    session.windowValid = false;
    session.established = true;
}

// Nonce bytes come from the system's generator a block at a time (one call per
// datagram cost a system call per datagram); each thread keeps its own block and
// wipes the bytes it hands out.
constexpr std::size_t kNonceBlockBytes = kNonceRandomBytes * 64;
struct NonceBlock {
    std::uint8_t bytes[kNonceBlockBytes];
    // Starting at the end marks the block as spent, so the first call fills it.
    std::size_t used = kNonceBlockBytes;
    ~NonceBlock() { sodium_memzero(bytes, sizeof bytes); }
};

void TakeNonceBytes(std::uint8_t* out) {
    thread_local NonceBlock block;
    // The block is an exact multiple of 20 bytes, so equality is enough: 64 calls bring used to
    // 1280 and the 65th refills.
    if (block.used == kNonceBlockBytes) {
        randombytes_buf(block.bytes, sizeof block.bytes);
        block.used = 0;
    }
    std::memcpy(out, block.bytes + block.used, kNonceRandomBytes);
    sodium_memzero(block.bytes + block.used, kNonceRandomBytes);
    block.used += kNonceRandomBytes;
}

// Writes 16 bytes, the context and then the full counter. The counter travels in the clear and
// only its low 32 bits enter the nonce, so this is what authenticates all 64.
void MakeAdditionalData(std::uint64_t counter, std::uint8_t* ad) {
    std::memcpy(ad, kSealContext, sizeof kSealContext);
    wire::PutU64(ad + 8, counter);
}

}  // namespace

SecureSession::~SecureSession() {
    sodium_memzero(rxKey.data(), rxKey.size());
    sodium_memzero(txKey.data(), txKey.size());
}

bool IsEncryptionAvailable() {
    // sodium_init returns 1 when it has already run, hence the test for >= 0. The result is kept
    // for the whole process; a failure is not tried again.
    static const bool available = sodium_init() >= 0;
    return available;
}

std::vector<std::uint8_t> SecureSession::Seal(const std::uint8_t* plaintext, std::size_t length) {
    std::vector<std::uint8_t> out;
    if (!established) return out;
    out.resize(length + kSealOverhead);
    SealInto(plaintext, length, out.data());
    return out;
}

// Layout of out: counter at 0, random bytes at 8, tag at 28, ciphertext from 44. A 100-byte
// plaintext returns 144.
std::size_t SecureSession::SealInto(const std::uint8_t* plaintext, std::size_t length, std::uint8_t* out) {
    if (!established) return 0;
    const std::uint64_t counter = nextSendCounter++;
    wire::PutU64(out, counter);
    std::uint8_t* header = out + 8;
    std::uint8_t* tag = header + kNonceRandomBytes;
    // Random nonce bytes carry the uniqueness; the counter's low bytes complete
    // the 24-byte nonce so the receiver can rebuild it.
    TakeNonceBytes(header);
    std::uint8_t nonce[24];
    std::memcpy(nonce, header, kNonceRandomBytes);
    // Lowest byte first: counter 0x0102 puts 02 01 00 00 in the last four nonce bytes. Open must
    // build them the same way.
    for (int i = 0; i < 4; ++i) nonce[kNonceRandomBytes + i] = static_cast<std::uint8_t>(counter >> (8 * i));
    std::uint8_t ad[16];
    MakeAdditionalData(counter, ad);
    crypto_aead_xchacha20poly1305_ietf_encrypt_detached(out + kSealOverhead, tag, nullptr, plaintext, length, ad,
                                                        sizeof ad, nullptr, nonce, txKey.data());
    return length + kSealOverhead;
}

// Every refusal leaves plaintext empty, but a payload of exactly 44 bytes can open to an empty
// plaintext too, so callers must go by the return value.
bool SecureSession::Open(const std::uint8_t* payload, std::size_t length, std::vector<std::uint8_t>& plaintext) {
    plaintext.clear();
    if (!established || length < kSealOverhead) return false;
    const std::uint64_t counter = wire::GetU64(payload);
    if (windowValid && counter <= highestReceived) {
        const std::uint64_t d = highestReceived - counter;
        // With highestReceived 100, counter 97 tests bit 3, 37 tests bit 63, and 36 is refused as
        // too old. Testing the distance first also keeps the shift below 64.
        if (d >= kReplayWindow || (receivedMask >> d) & 1u) return false;
    }
    const std::uint8_t* header = payload + 8;
    const std::uint8_t* tag = header + kNonceRandomBytes;
    std::uint8_t nonce[24];
    std::memcpy(nonce, header, kNonceRandomBytes);
    for (int i = 0; i < 4; ++i) nonce[kNonceRandomBytes + i] = static_cast<std::uint8_t>(counter >> (8 * i));
    std::uint8_t ad[16];
    MakeAdditionalData(counter, ad);
    plaintext.resize(length - kSealOverhead);
    if (crypto_aead_xchacha20poly1305_ietf_decrypt_detached(plaintext.data(), nullptr, payload + kSealOverhead,
                                                            plaintext.size(), tag, ad, sizeof ad, nonce,
                                                            rxKey.data()) != 0) {
        sodium_memzero(plaintext.data(), plaintext.size());
        plaintext.clear();
        return false;
    }
    // Must follow authentication: a forged high counter would otherwise push the window forward
    // and make genuine datagrams look too old.
    MarkReceived(counter);
    return true;
}

// Bit d of receivedMask stands for counter highestReceived - d, so bit 0 is the highest itself.
void SecureSession::MarkReceived(std::uint64_t counter) {
    if (!windowValid) {
        windowValid = true;
        highestReceived = counter;
        receivedMask = 1;
    } else if (counter <= highestReceived) {
        const std::uint64_t d = highestReceived - counter;
        if (d < kReplayWindow) receivedMask |= std::uint64_t{1} << d;
    } else {
        const std::uint64_t s = counter - highestReceived;
        highestReceived = counter;
        // Going from 10 to 13 shifts the mask by 3 and sets bit 0, so a mask of 1 becomes binary
        // 1001. A jump of 64 or more forgets all older counters, and a shift that wide would be
        // undefined.
        receivedMask = s < kReplayWindow ? (receivedMask << s) | 1u : 1u;
    }
}

bool ClientHandshake(SecureSession& session, const std::uint8_t* serverPublicKey, std::uint8_t* packetOut) {
    if (!IsEncryptionAvailable()) return false;
    std::uint8_t ephemeralPublic[crypto_kx_PUBLICKEYBYTES];
    std::uint8_t ephemeralSecret[crypto_kx_SECRETKEYBYTES];
    std::uint8_t shared[crypto_scalarmult_BYTES];
    crypto_kx_keypair(ephemeralPublic, ephemeralSecret);
    SecureSession fresh;
    std::uint8_t tag[16];
    // crypto_scalarmult fails when the shared secret comes out as all zeros, which some malformed
    // public keys cause. The client sends with the client-to-server key, so txKey is passed first.
    bool ok = crypto_scalarmult(shared, ephemeralSecret, serverPublicKey) == 0 &&
              DeriveSession(shared, ephemeralPublic, serverPublicKey, fresh.txKey, fresh.rxKey, tag);
    sodium_memzero(ephemeralSecret, sizeof ephemeralSecret);
    sodium_memzero(shared, sizeof shared);
    if (!ok) return false;
    // Written only after success, so a failed call leaves both packetOut and the caller's session
    // as they were.
    std::memcpy(packetOut, ephemeralPublic, kKeySize);
    std::memcpy(packetOut + kKeySize, tag, sizeof tag);
    ResetSession(fresh);
    session = fresh;
    return true;
}

// Reads 48 bytes from packet without being given a length, so the caller must have checked the
// size.
bool ServerHandshake(SecureSession& session, const ServerIdentity& identity, const std::uint8_t* packet) {
    if (!identity.valid || !IsEncryptionAvailable()) return false;
    std::uint8_t shared[crypto_scalarmult_BYTES];
    SecureSession fresh;
    std::uint8_t tag[16];
    // The packet's first 32 bytes are the client's public key. rxKey is passed first here, the
    // mirror of the client's order. The constant-time comparison does not reveal how many tag
    // bytes matched.
    bool ok = crypto_scalarmult(shared, identity.secretKey.data(), packet) == 0 &&
              DeriveSession(shared, packet, identity.publicKey.data(), fresh.rxKey, fresh.txKey, tag) &&
              sodium_memcmp(tag, packet + kKeySize, sizeof tag) == 0;
    sodium_memzero(shared, sizeof shared);
    if (!ok) return false;
    ResetSession(fresh);
    session = fresh;
    return true;
}

}  // namespace zorv::net
