#pragma once
// The in-memory catalogue of assets imported during this run, by random
// 128-bit id and by either of their two paths. Main thread only.

#include <cstdint>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "asset/AssetType.h"

namespace zorv::asset {

struct AssetId {
    std::uint64_t first = 0;
    std::uint64_t second = 0;
    bool operator==(const AssetId&) const = default;
    bool IsNone() const { return first == 0 && second == 0; }
};

// 16 lower-case hex digits of `first`, "-", 16 of `second`.
std::string AssetIdToString(const AssetId& id);

struct AssetIdHash {
    std::size_t operator()(const AssetId& id) const;
};

// Two draws of this thread's mt19937_64, seeded once from std::random_device.
AssetId NewAssetId();

struct AssetRecord {
    AssetId id;
    AssetType type = AssetType::Unknown;
    std::string name;
    std::string sourcePath;
    std::string projectPath;
    std::uint64_t sizeBytes = UINT64_MAX;
    std::vector<AssetId> idList;
};

class AssetRegistry {
public:
    static AssetRegistry& Get();

    bool Register(const AssetRecord& record);
    void Unregister(const AssetId& id);
    void Clear();

    // Pointers stay valid until the next Register, Unregister or Clear.
    const AssetRecord* Find(const AssetId& id) const;
    const AssetRecord* FindByPath(std::string_view path) const;
    std::vector<const AssetRecord*> GetAll() const;
    std::vector<const AssetRecord*> GetByType(AssetType type) const;
    std::size_t Count() const { return m_records.size(); }

private:
    std::vector<AssetRecord> m_records;
    std::unordered_map<AssetId, std::uint32_t, AssetIdHash> m_byId;
    std::unordered_map<std::string, std::uint32_t> m_byPath;
};

}  // namespace zorv::asset
