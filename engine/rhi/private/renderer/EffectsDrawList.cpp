/*
 * Gathers effect geometry on the CPU as flat vertex lists for a later pass to upload. A sprite
 * batch is stored only as a vertex count, so its first vertex is the sum of the counts before it.
 * BeginSpriteBatch must come before AddSprite, and geometry that doesn't fit is refused whole.
 */
#include "rhi/EffectsDrawList.h"

#include <algorithm>

namespace zorv::rhi {

namespace {

struct Corner {
    glm::vec2 corner;
    glm::vec2 texCoord;
};
// Two triangles over (-1, -1)..(1, 1); the texture coordinate is (corner + 1) / 2.
constexpr Corner kQuad[6] = {{{-1, -1}, {0, 0}}, {{1, -1}, {1, 0}}, {{1, 1}, {1, 1}},
                             {{-1, -1}, {0, 0}}, {{1, 1}, {1, 1}}, {{-1, 1}, {0, 1}}};

}  // namespace

void EffectsDrawList::Clear() {
    spriteVertices.clear();
    spriteBatches.clear();
    ribbonVertices.clear();
    meshes.clear();
    decals.clear();
    lights.clear();
}

void EffectsDrawList::BeginSpriteBatch() {
    EndSpriteBatch();
    spriteBatches.push_back(0);
}

// Needs an open batch; a refused sprite leaves both the vertices and the batch count unchanged, so
// they stay in step.
bool EffectsDrawList::AddSprite(const glm::vec3& center, const glm::vec4& color, float size) {
    // The frame's vertex buffer draws no more than kSpriteVertexCapacity: the list keeps no more either.
    if (spriteBatches.empty() || spriteBatches.back() + 6 > kSpriteVerticesPerBatch ||
        spriteVertices.size() + 6 > kSpriteVertexCapacity)
        return false;
    for (const Corner& c : kQuad) spriteVertices.push_back({center, c.corner, c.texCoord, color, size});
    spriteBatches.back() += 6;
    return true;
}

void EffectsDrawList::EndSpriteBatch() {
    if (!spriteBatches.empty() && spriteBatches.back() == 0) spriteBatches.pop_back();
}

bool EffectsDrawList::AddRibbon(const std::vector<glm::vec3>& positions, const std::vector<glm::vec2>& uvs,
                                const std::vector<glm::vec4>& colors) {
    // Surplus entries are ignored: lengths 10, 9 and 12 give 9 vertices.
    const size_t n = std::min({positions.size(), uvs.size(), colors.size()});
    if (ribbonVertices.size() + n > kRibbonVertexCapacity) return false;
    for (size_t i = 0; i < n; ++i) ribbonVertices.push_back({positions[i], glm::vec2(0.0f), uvs[i], colors[i], 0.0f});
    return true;
}

}  // namespace zorv::rhi
