#pragma once
// A level's foliage as data: foliage types (what to place) and a flat list of
// instances (where), with a 4 m x 4 m cell index on the x-z plane so brush
// strokes touch only nearby instances. Painting scatters instances in a
// disc from one reproducible generator per thread; its document ("type"
// "foliageDB") is the "foliage" value of a scene's side document. Main thread.

#include <cstdint>
#include <optional>
#include <string>
#include <unordered_map>
#include <vector>

#include <glm/glm.hpp>
#include <glm/gtc/quaternion.hpp>
#include <nlohmann/json_fwd.hpp>

namespace zorv::rhi {

class Heightmap;

struct FoliageType {
    std::string name;
    std::string mesh;
    std::string material;
    float align = 1.0f;  // stored for the painter; placement is always upright
};

struct FoliageInstance {
    glm::vec3 position{0.0f};
    glm::quat rotation{1.0f, 0.0f, 0.0f, 0.0f};  // w, x, y, z: the identity
    glm::vec3 scale{1.0f};
    uint32_t type = 0;  // not checked against the types
};

class FoliageDB {
public:
    uint32_t AddType(FoliageType type);
    // Scatters radius^2 * pi * density instances (at least one) in the disc,
    // standing on the landscape (or at surfaceOffset without one); the count placed.
    uint32_t Paint(uint32_t typeIndex, float centreX, float centreZ, float radius, float density, float minScale,
                   float maxScale, float surfaceOffset, const Heightmap* heightmap);
    // Removes the instances within radius of the centre on the x-z plane; the count removed.
    uint32_t Erase(float centreX, float centreZ, float radius);
    void ClearInstances();
    void RebuildCellIndex();
    static uint64_t CellKey(float x, float z);

    nlohmann::json ToJson() const;
    // Empty (with the reason in `error`) when an element has the wrong JSON kind;
    // a document that is not an object gives an empty database.
    static std::optional<FoliageDB> FromJson(const nlohmann::json& document, std::string* error = nullptr);

    std::vector<FoliageType> types;
    std::vector<FoliageInstance> instances;
    std::unordered_map<uint64_t, std::vector<uint32_t>> cells;
};

}  // namespace zorv::rhi
