/*
 * Loads the server's identity from its key file at start-up, or creates and stores one when the
 * file is missing. Reading sorts the outcome into a status, and the start-up step decides from it
 * whether to go on, generate or refuse. Only a missing file leads to a new key. Buffers that held
 * the seed as bytes or text are wiped after use.
 */
#include "net/ServerIdentityFile.h"

#include <cerrno>
#include <filesystem>

#include <sodium.h>

#include "core/Log.h"
#include "platform/FileSystem.h"

namespace zorv::net {

using core::Log;
using core::LogLevel;

namespace {

// A seed is 64 digits and a line end; anything much larger is no identity file.
constexpr std::uint64_t kMaxIdentityFileBytes = 4096;

// A secret others can read is no secret: say so, naming the file and its mode.
void WarnIfReadableByOthers(const std::string& path) {
    std::error_code ec;
    const std::filesystem::perms perms = std::filesystem::status(path, ec).permissions();
    if (ec) return;
    const auto mode = static_cast<unsigned>(perms & std::filesystem::perms::mask);
    // Keeps the group and other bits only: 0640 leaves 040 and warns, 0600 leaves nothing.
    if ((mode & 077u) == 0) return;
    Log<"Network">(LogLevel::Warning,
                   "Server identity file {} has mode {:04o}: other users may read the server's secret key "
                   "(chmod 600 it)",
                   path, mode);
}

}  // namespace

// The caller's identity is replaced only once the digits have been decoded; every earlier return
// leaves it unchanged.
IdentityFileStatus ReadServerIdentityFile(const std::string& path, ServerIdentity& identity) {
    if (!platform::PathExists(path)) return IdentityFileStatus::Missing;
    std::string refusal;
    std::optional<std::string> text = platform::ReadRegularFile(path, kMaxIdentityFileBytes, &refusal);
    if (!text) {
        if (platform::IsRegularFile(path) && !refusal.empty()) return IdentityFileStatus::Malformed;  // too large
        return IdentityFileStatus::Unreadable;
    }
    std::string_view content = *text;
    // The digits, then only line ends and spaces.
    std::size_t end = content.find_first_of("\r\n ");
    // Without any line end or space, end is npos and substr takes the whole text.
    std::string_view digits = content.substr(0, end);
    // Anything but blanks after the first blank is refused, so a second key or a note on the next
    // line makes the file malformed.
    if (end != std::string_view::npos &&
        content.find_first_not_of("\r\n ", end) != std::string_view::npos)
        return IdentityFileStatus::Malformed;
    Key32 seed;
    if (!HexToBytes(digits, seed.data(), seed.size())) return IdentityFileStatus::Malformed;
    identity = ServerIdentity::FromSeed(seed);
    // digits is a view into text, so the wipe has to wait until it has been decoded.
    sodium_memzero(seed.data(), seed.size());
    sodium_memzero(text->data(), text->size());
    return identity.valid ? IdentityFileStatus::Loaded : IdentityFileStatus::Malformed;
}

bool LoadServerIdentity(ServerIdentity& identity, const std::string& path) {
    return ReadServerIdentityFile(path, identity) == IdentityFileStatus::Loaded;
}

bool SaveServerIdentity(const ServerIdentity& identity, const std::string& path) {
    if (!identity.valid) return false;
    // The seed alone is written, since FromSeed derives both keys from it again.
    std::string text = KeyToHex(identity.seed) + "\n";
    const bool saved = platform::WritePrivateFileAtomic(path, text);
    sodium_memzero(text.data(), text.size());
    return saved;
}

bool PrepareServerIdentity(const std::string& path, ServerIdentity& identity) {
    switch (ReadServerIdentityFile(path, identity)) {
        case IdentityFileStatus::Loaded:
            WarnIfReadableByOthers(path);
            break;
        case IdentityFileStatus::Missing:
            identity = ServerIdentity::Generate();
            if (!identity.valid) {
                Log<"Network">(LogLevel::Error, "Could not generate a server identity (no crypto library)");
                return false;
            }
            // A failed save does not stop the server: it runs on the key in memory and returns
            // true. If the file is still missing at the next start, a different key is generated
            // and clients that pinned this one no longer match.
            if (SaveServerIdentity(identity, path))
                Log<"Network">(LogLevel::Info, "Generated server identity -> {}", path);
            else
                Log<"Network">(LogLevel::Warning, "Could not save server identity to {}; key is ephemeral", path);
            break;
        case IdentityFileStatus::Malformed:
            Log<"Network">(LogLevel::Error,
                           "Server identity file {} is not a 64-hex-digit seed; refusing to start (repair it, or "
                           "move it away to create a new identity that clients must pin again)",
                           path);
            return false;
        case IdentityFileStatus::Unreadable:
            Log<"Network">(LogLevel::Error, "Server identity file {} cannot be read; refusing to start", path);
            return false;
    }
    Log<"Network">(LogLevel::Info, "Server public key: {}  (clients pin it with --server-key=...)",
                   KeyToHex(identity.publicKey));
    return true;
}

std::string DefaultServerIdentityPath(const std::string& savedDirectory) {
    return savedDirectory + "/Net/server_identity.key";
}

}  // namespace zorv::net
