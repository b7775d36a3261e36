#pragma once
// Who may ship delta paks: a detached Ed25519 signature in "<file>.sig" beside
// each delta pak, checked against the public key the engine's configuration
// names ("[dlc] publicKey", 64 hexadecimal digits). The "ZDPS" seal inside the
// file proves only integrity; this proves origin. Without a configured key,
// deltas load as before; with one, an unsigned or badly signed delta is refused.

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "asset/DeltaPakCheck.h"

namespace zorv::asset {

inline constexpr std::size_t kDeltaPublicKeySize = 32;
inline constexpr std::size_t kDeltaSecretKeySize = 64;
inline constexpr std::size_t kDeltaDetachedSignatureSize = 64;

using DeltaPublicKey = std::array<std::uint8_t, kDeltaPublicKeySize>;

// Key material for the tool that signs deltas; the secret never leaves it.
struct DeltaSigningKeys {
    DeltaPublicKey publicKey{};
    std::array<std::uint8_t, kDeltaSecretKeySize> secretKey{};
    ~DeltaSigningKeys();
};

DeltaSigningKeys GenerateDeltaSigningKeys();
std::string DeltaPublicKeyToHex(const DeltaPublicKey& key);

// Empty text: no key (deltas need no signature). A malformed key is logged
// and refuses every delta until a valid key or an empty text is set, so a
// typo in the configuration never switches the check off.
bool SetDeltaPakPublicKey(std::string_view hex);
// Reads "[dlc] publicKey" of an ini file; a missing file or key means no key.
bool LoadDeltaPakPublicKeyFromConfig(std::string_view iniPath);
bool HasDeltaPakPublicKey();

std::string DeltaPakSignaturePath(std::string_view deltaPath);
// The 128-digit hexadecimal text of the detached signature of `fileBytes`.
std::string SignDeltaPakDetached(const ByteVector& fileBytes, const std::array<std::uint8_t, kDeltaSecretKeySize>& secretKey);
bool VerifyDeltaPakDetached(const ByteVector& fileBytes, std::string_view signatureText, const DeltaPublicKey& key);
// Writes "<deltaPath>.sig" for the file's current bytes.
bool WriteDeltaPakSignatureFile(std::string_view deltaPath, const std::array<std::uint8_t, kDeltaSecretKeySize>& secretKey);

// The signing key of a key file: the 128 hexadecimal digits of the Ed25519
// secret key, in a file only its owner may read (mode 0600 or 0400). Empty
// optional with `refusal` set when the file is unreadable, open to group or
// others, or not a key.
std::optional<DeltaSigningKeys> ReadDeltaSigningKeyFile(std::string_view path, std::string* refusal = nullptr);
// Writes `keys` as such a key file (mode 0600, written whole or not at all),
// never over anything already at `path`. False with the cause, logged.
bool WriteDeltaSigningKeyFile(std::string_view path, const DeltaSigningKeys& keys, std::string* refusal = nullptr);

// The delta-pak loader used before a mount: checks the Ed25519 signature in
// "<path>.sig" when a key is configured, then runs CheckDeltaPak and refuses
// entry names that are not relative paths inside the pak. A refusal sets
// `error` and logs "Delta pak '{}' refused: {}".
DeltaPakCheckReport LoadDeltaPak(const ByteVector& bytes, std::string_view path);
// The same for an image still in memory: `signatureText` is its detached
// signature, empty when it has none; `name` only names it in the log line.
DeltaPakCheckReport LoadDeltaPakSigned(const ByteVector& bytes, std::string_view signatureText, std::string_view name);
// The same, reading the file first.
DeltaPakCheckReport LoadDeltaPakFile(std::string_view path);

}  // namespace zorv::asset
