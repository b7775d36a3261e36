#pragma once
// Material documents (the "compiled" section of ".zorvmat") and material
// instances (".matinst": a parent and switched overrides) resolved into the
// MaterialParamsComponent the renderer draws with.

#include <cstdint>
#include <string>
#include <unordered_map>
#include <unordered_set>

#include <nlohmann/json.hpp>

#include "rhi/assets/RenderAssetHost.h"
#include "world/Components.h"

namespace zorv::core {
class World;
}

namespace zorv::rhi {

enum class MaterialTextureSlot : uint8_t { Albedo = 0, Normal = 1, Orm = 2, Emissive = 3, Ao = 4, Height = 5 };
inline constexpr uint32_t kMaterialTextureSlotCount = 6;
inline constexpr const char* kMaterialTextureSlotNames[kMaterialTextureSlotCount] = {"albedo",   "normal", "orm",
                                                                                    "emissive", "ao",     "height"};
inline constexpr bool kMaterialTextureSlotSrgb[kMaterialTextureSlotCount] = {true, false, false, true, false, false};

struct MaterialFloatKey {
    const char* key;
    float& (*field)(MaterialParamsComponent&);
};
// The 19 single-number keys, in document order.
extern const MaterialFloatKey kMaterialFloatKeys[19];

struct MaterialRecord {
    MaterialParamsComponent params{};  // texture ids unused here
    std::string texturePaths[kMaterialTextureSlotCount];
};

class MaterialLibrary {
public:
    static MaterialLibrary& Instance();

    // Null when the material cannot be loaded (logged once until an invalidation).
    const MaterialRecord* Get(const std::string& path);
    // 0 for an empty path or a failed load; loaded once per renderer and colour space.
    uint32_t ResolveTexture(const std::string& path, bool srgb);
    // An empty path forgets every record; any path forgets every instance and every failure.
    void Invalidate(const std::string& path);

    RenderAssetHost* Renderer() const { return m_renderer; }
    uint32_t Generation() const { return m_generation; }

private:
    friend void UpdateMaterialComponents(core::World& world, RenderAssetHost& renderer);

    RenderAssetHost* m_renderer = nullptr;
    std::unordered_map<std::string, MaterialRecord> m_records;
    std::unordered_set<std::string> m_failedPaths;
    std::unordered_map<std::string, uint32_t> m_textureIds;
    uint32_t m_generation = 1;
};

// `depth` is 0 for a top-level call; parents nest at most 8 deep.
bool LoadMaterialFile(const std::string& path, MaterialRecord& record, std::string* error, int depth);
bool ReadMaterialJson(const std::string& path, nlohmann::json& doc, std::string* error);
bool ReadCompiledMaterial(const nlohmann::json& compiled, MaterialRecord& record);
void ApplyMaterialOverrides(const nlohmann::json& overrides, MaterialParamsComponent& params);
const nlohmann::json* FindMaterialOverride(const nlohmann::json& overrides, const char* name);
void ApplyMaterialRecord(MaterialLibrary& library, const MaterialRecord& record, MaterialParamsComponent& params);
nlohmann::json MaterialToJson(const MaterialRecord& record);
// Once per rendered frame, after MeshAsset::Update.
void UpdateMaterialComponents(core::World& world, RenderAssetHost& renderer);
// ".matinst" for "a/b.MatInst"; empty without an extension.
std::string GetLowerExtension(const std::string& path);

}  // namespace zorv::rhi
