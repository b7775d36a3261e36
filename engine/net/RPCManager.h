#pragma once
// Named remote procedure calls: game code registers a call and a handler, the
// manager numbers it, writes call payloads and dispatches received ones.
// Handlers learn which connection sent the call. Main thread only.

#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "net/ByteReader.h"

namespace zorv::net {

using RPCHandler = std::function<void(std::uint32_t connectionId, ByteReader& arguments)>;

struct RPCEntry {
    std::string name;
    std::uint8_t type = 0;
    std::uint32_t id = 0;
    RPCHandler handler;
};

class RPCManager {
public:
    // The new id (from 1); 0 and one error line for an empty handler.
    std::uint32_t Register(std::string_view name, std::uint8_t type, RPCHandler handler);
    // Appends id, length and arguments to `out`; unknown names leave it untouched.
    void Call(std::string_view name, const std::uint8_t* arguments, std::size_t size, std::vector<std::uint8_t>& out) const;
    void Call(std::string_view name, const std::vector<std::uint8_t>& arguments, std::vector<std::uint8_t>& out) const {
        Call(name, arguments.data(), arguments.size(), out);
    }
    // True when a handler ran.
    bool Receive(std::uint32_t connectionId, ByteReader& reader);

    const RPCEntry* FindByName(std::string_view name) const;
    const RPCEntry* FindById(std::uint32_t id) const;
    const std::vector<RPCEntry>& Entries() const { return m_entries; }

    // Whether a warning a received call caused is logged (the connection
    // manager limits them per peer and kind); none set: every one is.
    std::function<bool(std::uint32_t connectionId, std::string_view kind)> admitWarning;

private:
    bool Admit(std::uint32_t connectionId, std::string_view kind) const {
        return !admitWarning || admitWarning(connectionId, kind);
    }

    std::vector<RPCEntry> m_entries;
    std::unordered_map<std::string, std::size_t> m_byName;
    std::unordered_map<std::uint32_t, std::size_t> m_byId;
    std::uint32_t m_nextId = 1;
};

}  // namespace zorv::net
