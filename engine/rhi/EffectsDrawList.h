#pragma once
// What the effects hand the renderer each frame: additive billboard sprites in
// batches (the CPU particle pools first, then one batch per VFX instance, each
// drawn from its own region of the vertex buffer), ribbon trail strips, mesh
// particles, decal boxes and the point lights of light emitters. The effects rebuild it every frame;
// the renderer only reads it.

#include <cstdint>
#include <vector>

#include <glm/glm.hpp>

#include "world/Components.h"

namespace zorv::rhi {

// One corner of a camera-facing quad (the billboard pipeline's vertex, 48 bytes).
struct SpriteVertex {
    glm::vec3 center{0.0f};
    glm::vec2 corner{0.0f};
    glm::vec2 texCoord{0.0f};
    glm::vec4 color{1.0f};
    float size = 0.0f;  // half the quad's edge, world units
};
static_assert(sizeof(SpriteVertex) == 48);

inline constexpr uint32_t kSpriteVerticesPerBatch = 65536;  // 10,922 sprites
// The vertex buffer of one frame in flight holds four full batches.
inline constexpr uint32_t kSpriteVertexCapacity = 4 * kSpriteVerticesPerBatch;
// Ribbon strips of one frame: 10,922 segments of six world-space vertices.
inline constexpr uint32_t kRibbonVertexCapacity = 65536;

struct EffectMeshDraw {
    uint32_t meshID = 0;
    glm::mat4 model{1.0f};
    glm::vec4 color{1.0f};
};

struct EffectDecalBox {
    glm::mat4 model{1.0f};  // the unit cube to the decal's box
    glm::vec4 color{1.0f};
};

struct EffectsDrawList {
    std::vector<SpriteVertex> spriteVertices;  // every batch, back to back
    std::vector<uint32_t> spriteBatches;       // vertex count of each batch, in order
    // Triangles of camera-facing ribbons, already in world space (corner and size 0).
    std::vector<SpriteVertex> ribbonVertices;
    std::vector<EffectMeshDraw> meshes;
    std::vector<EffectDecalBox> decals;
    std::vector<PointLightComponent> lights;  // appended to the frame's point lights

    // Keeps the capacity, so a steady frame allocates nothing.
    void Clear();
    // Opens a new, empty batch.
    void BeginSpriteBatch();
    // Six vertices in the open batch; false (nothing added) when they would take
    // it past kSpriteVerticesPerBatch, or the list past kSpriteVertexCapacity,
    // or there is no open batch.
    bool AddSprite(const glm::vec3& center, const glm::vec4& color, float size);
    bool SpritesFull() const { return spriteVertices.size() + 6 > kSpriteVertexCapacity; }
    // Drops the open batch when it stayed empty.
    void EndSpriteBatch();
    // Appends a whole ribbon (parallel lists of one trail); false (nothing
    // added) when it would take the list past kRibbonVertexCapacity.
    bool AddRibbon(const std::vector<glm::vec3>& positions, const std::vector<glm::vec2>& uvs,
                   const std::vector<glm::vec4>& colors);
};

}  // namespace zorv::rhi
