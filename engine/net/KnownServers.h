#pragma once
// Trust on first use for clients without "--server-key": the key a server
// presented the first time is recorded per "host:port" in a file under the
// user-data root, and pinned on every later connection to that address.

#include <optional>
#include <string>
#include <unordered_map>
#include <vector>

#include "net/SecureSession.h"

namespace zorv::net {

class UdpTransport;

class KnownServers {
public:
    explicit KnownServers(std::string path);

    // Missing file: empty and true. Malformed lines are skipped with one warning.
    bool Load();
    std::optional<Key32> Find(const std::string& address) const;
    // Adds or replaces the entry and rewrites the file atomically; refused when
    // the file exists but could not be read, so its entries are never lost.
    bool Record(const std::string& address, const Key32& key);
    const std::string& Path() const { return m_path; }

    // "<user data>/ZorvEngine/Net/known_servers.txt".
    static std::string DefaultPath();

private:
    std::string m_path;
    std::unordered_map<std::string, Key32> m_entries;
    std::vector<std::string> m_keptLines;  // comments and lines we cannot read, written back as they were
    bool m_readable = true;
};

// The client's pinning step before Connect. With a non-empty `serverKeyOption`
// that key is pinned (false when it is not 64 hex digits). Otherwise a key
// recorded for `address` is pinned, or, on first use, the key the server
// presents is recorded once the session is up.
bool ConfigureClientPinning(UdpTransport& transport, const std::string& serverKeyOption, const std::string& address,
                            KnownServers* knownServers);

}  // namespace zorv::net
