/*
 * Keeps a table of server keys by address, backed by a text file, and decides which key a client's
 * transport is held to. Load fills the table and sets aside the lines that are not entries; Record
 * writes both back as a whole file. Load therefore has to run before Record, since a table never
 * loaded counts as writable and the rewrite would leave just the new entry. ConfigureClientPinning
 * tries the command-line key first, then the table, and otherwise leaves a handler on the
 * transport that records and pins the key reported to it.
 */
#include "net/KnownServers.h"

#include <algorithm>
#include <cctype>
#include <filesystem>
#include <map>

#include "core/Log.h"
#include "net/ServerIdentity.h"
#include "net/UdpTransport.h"
#include "platform/FileSystem.h"

namespace zorv::net {

using core::Log;
using core::LogLevel;

namespace {

// One short line per server: a megabyte is tens of thousands of servers.
constexpr std::uint64_t kMaxKnownServersFileBytes = 1ull << 20;

}  // namespace

KnownServers::KnownServers(std::string path) : m_path(std::move(path)) {}

std::string KnownServers::DefaultPath() { return platform::GetUserDataRoot("ZorvEngine") + "/Net/known_servers.txt"; }

// Starts from an empty table each time, so a second call rereads the file instead of merging. A
// missing file leaves the table writable, which lets the first Record create it.
bool KnownServers::Load() {
    m_entries.clear();
    m_keptLines.clear();
    m_readable = true;
    std::error_code ec;
    if (!std::filesystem::exists(m_path, ec)) return true;
    std::string refusal;
    std::optional<std::string> text = platform::ReadRegularFile(m_path, kMaxKnownServersFileBytes, &refusal);
    if (!text) {
        // Never written over either: what could not be read may still be the user's.
        m_readable = false;
        if (!refusal.empty())
            Log<"Network">(LogLevel::Warning, "Known servers file {} refused ({}); no keys from it this run", m_path,
                           refusal);
        else
            Log<"Network">(LogLevel::Warning, "Could not read known servers file {}", m_path);
        return false;
    }
    std::size_t skipped = 0;
    std::size_t pos = 0;
    while (pos < text->size()) {
        std::size_t end = text->find('\n', pos);
        // A last line without a newline runs to the end of the text; pos then lands past the end
        // and stops the loop.
        if (end == std::string::npos) end = text->size();
        std::string line = text->substr(pos, end - pos);
        pos = end + 1;
        while (!line.empty() && (line.back() == '\r' || line.back() == ' ')) line.pop_back();
        if (line.empty()) continue;
        if (line[0] == '#') {
            // Kept lines stay in their own order but are written ahead of the entries, so a
            // comment between two entries moves to the top at the next Record.
            m_keptLines.push_back(line);
            continue;
        }
        const std::size_t space = line.find(' ');
        Key32 key;
        // The first space splits address from key. A line with no space, an empty address or a key
        // that does not decode is kept as text, and nothing enters the table from it.
        if (space == std::string::npos || space == 0 || !HexToBytes(line.substr(space + 1), key.data(), key.size())) {
            m_keptLines.push_back(line);
            ++skipped;
            continue;
        }
        // When an address appears twice the later line wins, and the next Record writes that one
        // alone.
        m_entries[line.substr(0, space)] = key;
    }
    if (skipped)
        Log<"Network">(LogLevel::Warning, "Known servers file {}: {} line(s) not understood, kept as they are", m_path, skipped);
    return true;
}

std::optional<Key32> KnownServers::Find(const std::string& address) const {
    auto found = m_entries.find(address);
    if (found == m_entries.end()) return std::nullopt;
    return found->second;
}

// The table changes before the file does: if the write fails, Find still returns the new key for
// the rest of the run although false is returned.
bool KnownServers::Record(const std::string& address, const Key32& key) {
    if (!m_readable) return false;
    m_entries[address] = key;
    // Sorted, so the file reads the same after every write.
    std::map<std::string, Key32> sorted(m_entries.begin(), m_entries.end());
    std::string text;
    for (const std::string& kept : m_keptLines) text += kept + "\n";
    for (const auto& [entry, entryKey] : sorted) text += entry + " " + KeyToHex(entryKey) + "\n";
    if (!platform::WriteFileAtomic(m_path, text)) {
        Log<"Network">(LogLevel::Warning, "Could not write known servers file {}", m_path);
        return false;
    }
    return true;
}

// False means a malformed key option and nothing else. Having no key to pin is still true, with a
// warning, so the caller can go on to connect.
bool ConfigureClientPinning(UdpTransport& transport, const std::string& serverKeyOption, const std::string& address,
                            KnownServers* knownServers) {
    if (!serverKeyOption.empty()) {
        Key32 key;
        // Decoded in full before the transport is touched, so a bad option pins nothing.
        if (!HexToBytes(serverKeyOption, key.data(), key.size())) {
            Log<"Network">(LogLevel::Error, "--server-key must be 64 hex characters; got '{}'", serverKeyOption);
            return false;
        }
        transport.SetPinnedServerKey(key);
        Log<"Network">(LogLevel::Info, "Pinned server key {}", serverKeyOption);
        return true;
    }
    if (knownServers) {
        if (std::optional<Key32> known = knownServers->Find(address)) {
            transport.SetPinnedServerKey(*known);
            Log<"Network">(LogLevel::Info,
                           "Pinned server key {} for {} from {} (a server presenting another key is refused)",
                           KeyToHex(*known), address, knownServers->Path());
            return true;
        }
    }
    Log<"Network">(LogLevel::Warning,
                   "No --server-key: the session will be encrypted but the server is not authenticated (an on-path "
                   "impostor is not detected)");
    if (knownServers) {
        // The handler runs after this function has returned, so the address is captured by value.
        // The transport is held by reference and the table by pointer: both must outlive the
        // handler. Pinning sits outside the Record test, so the key holds for this run even when
        // the file could not be written.
        transport.SetServerKeyRecordedHandler([&transport, knownServers, address](const Key32& key) {
            if (knownServers->Record(address, key))
                Log<"Network">(LogLevel::Info, "Recorded server key {} for {} in {} (first use)", KeyToHex(key),
                               address, knownServers->Path());
            // Later reconnections in this run hold the server to the same key.
            transport.SetPinnedServerKey(key);
        });
    }
    return true;
}

}  // namespace zorv::net
