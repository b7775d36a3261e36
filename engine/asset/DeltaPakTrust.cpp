/*
 * Decides whether a delta pak's bytes may be used, and makes the keys and signatures this rests
 * on. One process-wide state holds the configured public key; set it before loading, since each
 * load consults it. The loading functions differ only in where bytes and signature come from and
 * all end in CheckTrustedDelta, which checks the Ed25519 signature, then the seal and body, then
 * the entry list. A refusal there passes through Refuse, which empties the delta and logs the
 * cause. The signing half reads or creates an owner-only key file and writes the hex text that the
 * verifying half accepts.
 */
#include "asset/DeltaPakTrust.h"

#include <unordered_set>

#include <cctype>

#include <sodium.h>

#include "core/ConfigFile.h"
#include "core/Log.h"
#include "platform/AtomicFileWriter.h"
#include "platform/FileSystem.h"
#include "platform/OwnerOnlyFile.h"

namespace zorv::asset {
namespace {

// Caps key files as well as signature files; either needs only 128 digits and some whitespace.
constexpr std::uint64_t kMaxSignatureFileBytes = 4096;

using core::LogLevel;

// Three situations matter: both flags false means no key is required, keySet means signatures are
// checked, and misconfigured means every delta is refused. SetDeltaPakPublicKey never leaves both
// flags true.
struct TrustState {
    bool keySet = false;
    bool misconfigured = false;
    DeltaPublicKey key{};
};

// No lock guards this state, so a key must not be changed while another thread loads a delta.
TrustState& Trust() {
    static TrustState state;
    return state;
}

void EnsureSodium() {
    // The static initialiser runs sodium_init once, even if several threads arrive together; later
    // calls cost almost nothing.
    static const int ready = sodium_init();
    (void)ready;
}

// Accepts exactly two digits per output byte: for N = 32 the text must have 64 characters, with no
// separators or prefix. Callers trim whitespace beforehand and must not use `out` after a false
// result.
template <std::size_t N>
bool ParseHexExact(std::string_view text, std::array<std::uint8_t, N>& out) {
    if (text.size() != 2 * N) return false;
    for (char c : text)
        if (!std::isxdigit(static_cast<unsigned char>(c))) return false;
    std::size_t written = 0;
    return sodium_hex2bin(out.data(), N, text.data(), text.size(), nullptr, &written, nullptr) == 0 && written == N;
}

// Returns a view into the caller's text, so that text must outlive the result. It lets signature
// and key files end in a newline although ParseHexExact accepts digits only.
std::string_view Trim(std::string_view s) {
    while (!s.empty() && std::isspace(static_cast<unsigned char>(s.front()))) s.remove_prefix(1);
    while (!s.empty() && std::isspace(static_cast<unsigned char>(s.back()))) s.remove_suffix(1);
    return s;
}

DeltaPakCheckReport Refuse(std::string_view path, DeltaPakCheckReport report, std::string error) {
    report.ok = false;
    // Drops the parsed content, so a caller that overlooks `ok` finds no entries to mount. The
    // seal status stays in the report.
    report.delta = DeltaPak{};
    report.error = std::move(error);
    core::Log<"Asset">(LogLevel::Error, "Delta pak '{}' refused: {}", path, report.error);
    return report;
}

}  // namespace

DeltaSigningKeys::~DeltaSigningKeys() {
    // Every copy of the keys wipes its own secret when destroyed. sodium_memzero is used because
    // an ordinary memset on a dying object may be optimised away.
    sodium_memzero(secretKey.data(), secretKey.size());
}

DeltaSigningKeys GenerateDeltaSigningKeys() {
    EnsureSodium();
    DeltaSigningKeys keys;
    crypto_sign_keypair(keys.publicKey.data(), keys.secretKey.data());
    return keys;
}

std::string DeltaPublicKeyToHex(const DeltaPublicKey& key) {
    // Two digits per byte plus the terminator: 2 * 32 + 1 = 65 characters.
    char hex[2 * kDeltaPublicKeySize + 1];
    sodium_bin2hex(hex, sizeof hex, key.data(), key.size());
    return hex;
}

bool SetDeltaPakPublicKey(std::string_view hex) {
    TrustState& trust = Trust();
    hex = Trim(hex);
    // Tested after trimming, so text of spaces alone also means no key. The reset clears an
    // earlier misconfiguration too.
    if (hex.empty()) {
        trust = TrustState{};
        return true;
    }
    // Decoded into a local first, so a failed parse cannot leave a half-written key in the shared
    // state.
    DeltaPublicKey key{};
    if (!ParseHexExact(hex, key)) {
        trust.keySet = false;
        trust.misconfigured = true;
        core::Log<"Asset">(LogLevel::Error,
                           "DLC public key is not 64 hexadecimal digits; every delta pak will be refused");
        return false;
    }
    trust.keySet = true;
    trust.misconfigured = false;
    trust.key = key;
    core::Log<"Asset">(LogLevel::Info, "DLC public key set; delta paks must carry an Ed25519 signature");
    return true;
}

bool LoadDeltaPakPublicKeyFromConfig(std::string_view iniPath) {
    core::ConfigFile config;
    if (!config.Load(iniPath)) return SetDeltaPakPublicKey({});
    return SetDeltaPakPublicKey(config.Get("dlc", "publicKey"));
}

bool HasDeltaPakPublicKey() {
    // Also true for a malformed key, since deltas are then restricted as well; it does not promise
    // that a usable key exists.
    return Trust().keySet || Trust().misconfigured;
}

std::string DeltaPakSignaturePath(std::string_view deltaPath) {
    return std::string(deltaPath) + ".sig";
}

std::string SignDeltaPakDetached(const ByteVector& fileBytes,
                                 const std::array<std::uint8_t, kDeltaSecretKeySize>& secretKey) {
    EnsureSodium();
    std::uint8_t signature[kDeltaDetachedSignatureSize];
    // The length output is null because an Ed25519 signature is always 64 bytes.
    crypto_sign_detached(signature, nullptr, fileBytes.data(), fileBytes.size(), secretKey.data());
    char hex[2 * kDeltaDetachedSignatureSize + 1];
    sodium_bin2hex(hex, sizeof hex, signature, sizeof signature);
    return hex;
}

bool VerifyDeltaPakDetached(const ByteVector& fileBytes, std::string_view signatureText, const DeltaPublicKey& key) {
    EnsureSodium();
    std::array<std::uint8_t, kDeltaDetachedSignatureSize> signature{};
    // Malformed text gives the same false as a wrong signature, before any cryptographic check
    // runs.
    if (!ParseHexExact(Trim(signatureText), signature)) return false;
    return crypto_sign_verify_detached(signature.data(), fileBytes.data(), fileBytes.size(), key.data()) == 0;
}

bool WriteDeltaPakSignatureFile(std::string_view deltaPath,
                                const std::array<std::uint8_t, kDeltaSecretKeySize>& secretKey) {
    std::optional<std::string> bytes = platform::ReadRegularFile(deltaPath);
    if (!bytes) {
        core::Log<"Asset">(LogLevel::Error, "Delta pak signing: cannot read '{}'", deltaPath);
        return false;
    }
    // The newline makes the file a proper text line; VerifyDeltaPakDetached trims it off again.
    std::string text = SignDeltaPakDetached(ByteVector(bytes->begin(), bytes->end()), secretKey) + "\n";
    std::string sigPath = DeltaPakSignaturePath(deltaPath);
    if (!platform::WriteFileAtomic(sigPath, text)) {
        core::Log<"Asset">(LogLevel::Error, "Delta pak signing: cannot write '{}'", sigPath);
        return false;
    }
    return true;
}

namespace {

// `signature`: the detached signature's text, or nothing with the reason it is missing.
DeltaPakCheckReport CheckTrustedDelta(const ByteVector& bytes, const std::optional<std::string>& signature,
                                      std::string_view missing, std::string_view path) {
    DeltaPakCheckReport report;
    const TrustState& trust = Trust();
    // Must precede the keySet test: a malformed key leaves keySet false, which would otherwise
    // look like no key at all.
    if (trust.misconfigured) return Refuse(path, std::move(report), "the configured DLC public key is not valid");
    if (trust.keySet) {
        if (!signature) return Refuse(path, std::move(report), std::string(missing));
        // The signature covers the whole file, including the "ZDPS" seal, so sealing has to come
        // before signing. Checking here keeps the parser from seeing bytes the key holder did not
        // sign.
        if (!VerifyDeltaPakDetached(bytes, *signature, trust.key))
            return Refuse(path, std::move(report), "Ed25519 signature does not match the configured public key");
    }

    report = CheckDeltaPak(bytes);
    if (!report.ok) {
        // Copied out first because argument order is unspecified: `report` could be moved into the
        // parameter before its error was read.
        std::string error = report.error;
        return Refuse(path, std::move(report), std::move(error));
    }
    // The views point into the names held by `report`, which stay in place while the loop runs.
    std::unordered_set<std::string_view> names;
    for (const DeltaEntry& e : report.delta.entries) {
        if (!IsSafePakEntryName(e.name))
            return Refuse(path, std::move(report),
                          fmt::format("entry name '{}' is not a relative path inside the pak", e.name));
        if (e.kind != DeltaEntryKind::Add && e.kind != DeltaEntryKind::Modify && e.kind != DeltaEntryKind::Remove)
            return Refuse(path, std::move(report),
                          fmt::format("entry '{}' has the unknown kind {}", e.name, static_cast<unsigned>(e.kind)));
        // insert gives false in `second` for a name already present, so two entries for one path
        // refuse the whole delta rather than letting one win.
        if (!names.insert(e.name).second)
            return Refuse(path, std::move(report), fmt::format("entry name '{}' appears more than once", e.name));
    }
    return report;
}

}  // namespace

std::optional<DeltaSigningKeys> ReadDeltaSigningKeyFile(std::string_view path, std::string* refusal) {
    std::string why;
    std::optional<std::string> text = platform::ReadOwnerOnlyFile(path, kMaxSignatureFileBytes, &why);
    if (!text) {
        if (refusal) *refusal = why.empty() ? "cannot be read" : why;
        return std::nullopt;
    }
    EnsureSodium();
    DeltaSigningKeys keys;
    const bool parsed = ParseHexExact(Trim(*text), keys.secretKey);
    // Has to follow the parse, because Trim returns a view into this buffer, and precede the early
    // return, so the digits are wiped on both paths.
    sodium_memzero(text->data(), text->size());
    if (!parsed) {
        if (refusal) *refusal = "it does not hold the 128 hexadecimal digits of an Ed25519 secret key";
        return std::nullopt;
    }
    // The key file stores only the secret key; the public key is derived from it, so the two
    // cannot disagree.
    crypto_sign_ed25519_sk_to_pk(keys.publicKey.data(), keys.secretKey.data());
    return keys;
}

bool WriteDeltaSigningKeyFile(std::string_view path, const DeltaSigningKeys& keys, std::string* refusal) {
    // Returns false so that each failing step can log, fill `refusal` and leave in one statement.
    const auto refuse = [&](std::string why) {
        core::Log<"Asset">(LogLevel::Error, "Delta signing key '{}' not written: {}", path, why);
        if (refusal) *refusal = std::move(why);
        return false;
    };
    if (path.empty()) return refuse("no file named");
    // The existing key may be the only one that signs shipped deltas.
    if (platform::PathExists(path)) return refuse("a file is already there");
    // For "keys/dlc.key" the slash is at 4 and "keys" is created. "/dlc.key" has it at 0, and the
    // root needs no creating.
    if (const std::size_t slash = path.find_last_of('/'); slash != std::string_view::npos && slash > 0) {
        if (!platform::CreateDirectories(path.substr(0, slash))) return refuse("cannot make its folder");
    }
    // Holds 128 digits, a newline and a terminator, 130 characters. sodium_bin2hex gets 129 of
    // them and puts its terminator at index 128, which the newline then replaces.
    char hex[2 * kDeltaSecretKeySize + 2];
    sodium_bin2hex(hex, sizeof hex - 1, keys.secretKey.data(), keys.secretKey.size());
    hex[2 * kDeltaSecretKeySize] = '\n';
    hex[2 * kDeltaSecretKeySize + 1] = '\0';
    // Mode 0600 from the start, whole or not at all, and never over what appeared meanwhile.
    platform::AtomicFileWriter writer;
    // Writes 129 characters, leaving out the terminator. CommitNew runs only if opening and
    // writing succeeded, and it repeats the earlier existence check at the moment of creation.
    const bool written = writer.Open(path, 0600) && writer.Write(std::string_view(hex, 2 * kDeltaSecretKeySize + 1)) &&
                         writer.CommitNew();
    // Wiped before the result is looked at, so a failed write leaves no digits on the stack
    // either.
    sodium_memzero(hex, sizeof hex);
    return written || refuse("cannot create the file");
}

DeltaPakCheckReport LoadDeltaPak(const ByteVector& bytes, std::string_view path) {
    // Without a usable key there is no point in reading a signature file. A malformed key takes
    // this path too and is refused inside CheckTrustedDelta.
    if (!Trust().keySet) return CheckTrustedDelta(bytes, std::nullopt, {}, path);
    const std::string sigPath = DeltaPakSignaturePath(path);
    // A detached signature is one short line of hex.
    std::optional<std::string> signature = platform::ReadRegularFile(sigPath, kMaxSignatureFileBytes);
    return CheckTrustedDelta(bytes, signature, fmt::format("no Ed25519 signature file '{}'", sigPath), path);
}

DeltaPakCheckReport LoadDeltaPakSigned(const ByteVector& bytes, std::string_view signatureText, std::string_view name) {
    std::optional<std::string> signature;
    // Empty text becomes an absent signature, so the refusal says that none was carried instead of
    // reporting a mismatch.
    if (!signatureText.empty()) signature = std::string(signatureText);
    return CheckTrustedDelta(bytes, signature, "it carries no Ed25519 signature", name);
}

DeltaPakCheckReport LoadDeltaPakFile(std::string_view path) {
    std::string refusal;
    std::optional<std::string> text = platform::ReadRegularFile(path, platform::kMaxWholeFileBytes, &refusal);
    if (!text) {
        // The reply names the file; the cause goes to the log.
        core::Log<"Asset">(LogLevel::Error, "Delta pak '{}' refused: {}", path,
                           refusal.empty() ? "cannot read the file" : refusal);
        DeltaPakCheckReport report;
        report.ok = false;
        report.error = "cannot read delta pak";
        return report;
    }
    ByteVector bytes(text->begin(), text->end());
    // Frees the first copy of the file before the check, which may otherwise run with two copies
    // of a large pak in memory.
    text.reset();
    // Checks the bytes already read; the pak is not opened again between verifying and parsing.
    return LoadDeltaPak(bytes, path);
}

}  // namespace zorv::asset
