/*
 * Keeps the asset records in one vector, with two maps that lead from an id or a path to a
 * record's index. Register appends and fills both maps; Unregister fills the gap with the last
 * record and corrects the indices. The three containers must change together, since the lookups
 * use a stored index without checking it. No lock guards them.
 */
#include "asset/AssetRegistry.h"

#include <functional>
#include <random>

#include "core/Log.h"
#include "core/LoggedName.h"

namespace zorv::asset {

using core::LogLevel;

std::size_t AssetIdHash::operator()(const AssetId& id) const {
    std::uint64_t h1 = std::hash<std::uint64_t>{}(id.first);
    std::uint64_t h2 = std::hash<std::uint64_t>{}(id.second);
    // The halves are mixed unevenly on purpose: a plain XOR would give 0 for every id with equal
    // halves and the same hash for {a, b} and {b, a}.
    return static_cast<std::size_t>(h1 ^ (h2 + 0x9e3779b97f4a7c15ull + (h1 << 6) + (h1 >> 2)));
}

// The generator is per thread, so drawing needs no lock. The id is not compared with registered
// ones; Register refuses a duplicate.
AssetId NewAssetId() {
    thread_local std::mt19937_64 generator(static_cast<std::uint32_t>(std::random_device{}()));
    AssetId id;
    id.first = generator();
    id.second = generator();
    return id;
}

std::string AssetIdToString(const AssetId& id) {
    // Zero padding keeps the length fixed: {1, 255} becomes "0000000000000001-00000000000000ff".
    return fmt::format("{:016x}-{:016x}", id.first, id.second);
}

AssetRegistry& AssetRegistry::Get() {
    static AssetRegistry instance;
    return instance;
}

bool AssetRegistry::Register(const AssetRecord& record) {
    if (m_byId.count(record.id)) {
        core::Log<"Asset">(LogLevel::Warning, "Asset already registered: {}", AssetIdToString(record.id));
        return false;
    }
    // The size before the push is the index the new record will get.
    auto index = static_cast<std::uint32_t>(m_records.size());
    m_records.push_back(record);
    m_byId[record.id] = index;
    // Empty paths are left out, or records without one would all share the key "". A path already
    // present now leads to the newer record.
    if (!record.sourcePath.empty()) m_byPath[record.sourcePath] = index;
    if (!record.projectPath.empty()) m_byPath[record.projectPath] = index;
    core::Log<"Asset">(LogLevel::Info, "Registered asset: {} ({})", core::LoggedName(record.name),
                       AssetIdToString(record.id));
    return true;
}

void AssetRegistry::Unregister(const AssetId& id) {
    auto found = m_byId.find(id);
    if (found == m_byId.end()) return;
    const std::uint32_t i = found->second;
    const AssetRecord& removed = m_records[i];
    if (!removed.sourcePath.empty()) m_byPath.erase(removed.sourcePath);
    if (!removed.projectPath.empty()) m_byPath.erase(removed.projectPath);
    const auto last = static_cast<std::uint32_t>(m_records.size() - 1);
    // With records A, B, C, removing A moves C to index 0 and leaves C, B, so the order changes
    // but nothing else shifts. When the last record is the one removed, this is skipped, as it
    // would put back the path keys just erased.
    if (i != last) {
        AssetRecord& moved = m_records[last];
        // The maps are updated before the move, which may leave the id's record without its paths.
        m_byId[moved.id] = i;
        if (!moved.sourcePath.empty()) m_byPath[moved.sourcePath] = i;
        if (!moved.projectPath.empty()) m_byPath[moved.projectPath] = i;
        m_records[i] = std::move(moved);
    }
    m_records.pop_back();
    m_byId.erase(id);
    core::Log<"Asset">(LogLevel::Info, "Unregistered asset: {}", AssetIdToString(id));
}

void AssetRegistry::Clear() {
    m_records.clear();
    m_byId.clear();
    m_byPath.clear();
    core::Log<"Asset">(LogLevel::Info, "Asset registry cleared");
}

const AssetRecord* AssetRegistry::Find(const AssetId& id) const {
    auto it = m_byId.find(id);
    return it == m_byId.end() ? nullptr : &m_records[it->second];
}

const AssetRecord* AssetRegistry::FindByPath(std::string_view path) const {
    // The map is keyed by std::string without a transparent hash, so the view has to be copied for
    // the lookup.
    auto it = m_byPath.find(std::string(path));
    return it == m_byPath.end() ? nullptr : &m_records[it->second];
}

std::vector<const AssetRecord*> AssetRegistry::GetAll() const {
    std::vector<const AssetRecord*> all;
    all.reserve(m_records.size());
    for (const AssetRecord& r : m_records) all.push_back(&r);
    return all;
}

std::vector<const AssetRecord*> AssetRegistry::GetByType(AssetType type) const {
    std::vector<const AssetRecord*> matching;
    for (const AssetRecord& r : m_records)
        if (r.type == type) matching.push_back(&r);
    return matching;
}

}  // namespace zorv::asset
