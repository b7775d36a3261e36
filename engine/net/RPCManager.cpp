/*
 * Keeps one table of handlers, indexed by name for outgoing calls and by id for incoming ones. A
 * call is written as a 4-byte id, a 4-byte length and the raw arguments, and the receiving side
 * reads the same layout and runs the handler of that id. The name is never sent, and ids follow
 * registration order, so both ends must register the same calls in the same order.
 */
#include "net/RPCManager.h"

#include "core/Log.h"
#include "core/LoggedName.h"

namespace zorv::net {

using core::Log;
using core::LogLevel;

std::uint32_t RPCManager::Register(std::string_view name, std::uint8_t type, RPCHandler handler) {
    if (!handler) {
        Log<"Network">(LogLevel::Error, "Cannot register RPC '{}': no handler", core::LoggedName(name));
        return 0;
    }
    const std::uint32_t id = m_nextId++;
    m_entries.push_back({std::string(name), type, id, std::move(handler)});
    // The maps hold positions, not pointers, because the vector may move its entries as it grows.
    // Registering a name twice points the name at the newer entry, while the older id still
    // reaches its own handler.
    m_byName[std::string(name)] = m_entries.size() - 1;
    m_byId[id] = m_entries.size() - 1;
    Log<"Network">(LogLevel::Debug, "Registered RPC '{}' (id={}, type={})", core::LoggedName(name), id, type);
    return id;
}

void RPCManager::Call(std::string_view name, const std::uint8_t* arguments, std::size_t size,
                      std::vector<std::uint8_t>& out) const {
    const RPCEntry* entry = FindByName(name);
    if (!entry) {
        Log<"Network">(LogLevel::Warning, "RPC '{}' not found for call", core::LoggedName(name));
        return;
    }
    const auto length = static_cast<std::uint32_t>(size);
    // Both numbers go out low byte first: an id of 258 becomes 2, 1, 0, 0.
    for (int i = 0; i < 4; ++i) out.push_back(static_cast<std::uint8_t>(entry->id >> (8 * i)));
    for (int i = 0; i < 4; ++i) out.push_back(static_cast<std::uint8_t>(length >> (8 * i)));
    if (size) out.insert(out.end(), arguments, arguments + size);
}

bool RPCManager::Receive(std::uint32_t connectionId, ByteReader& reader) {
    if (reader.Remaining() < 8) return false;
    const std::uint32_t id = reader.ReadU32();
    const std::uint32_t length = reader.ReadU32();
    auto found = m_byId.find(id);
    if (found == m_byId.end()) {
        if (Admit(connectionId, "unknown RPC id")) Log<"Network">(LogLevel::Warning, "Received unknown RPC id={}", id);
        reader.Skip(length);
        return false;
    }
    RPCEntry& entry = m_entries[found->second];
    if (length == 0) {
        ByteReader empty;
        entry.handler(connectionId, empty);
        return true;
    }
    if (reader.Remaining() < length) {
        if (Admit(connectionId, "short RPC arguments"))
            Log<"Network">(LogLevel::Warning, "RPC '{}' has insufficient data (expected {} bytes)",
                           core::LoggedName(entry.name), length);
        return false;
    }
    // The handler reads from a copy cut to its own length, so it cannot run on into the next call,
    // and the outer reader moves past the arguments however many of them the handler reads.
    std::vector<std::uint8_t> copy(reader.data + reader.pos, reader.data + reader.pos + length);
    reader.Skip(length);
    ByteReader arguments(copy.data(), copy.size());
    entry.handler(connectionId, arguments);
    return true;
}

const RPCEntry* RPCManager::FindByName(std::string_view name) const {
    auto found = m_byName.find(std::string(name));
    return found == m_byName.end() ? nullptr : &m_entries[found->second];
}

const RPCEntry* RPCManager::FindById(std::uint32_t id) const {
    auto found = m_byId.find(id);
    return found == m_byId.end() ? nullptr : &m_entries[found->second];
}

}  // namespace zorv::net
