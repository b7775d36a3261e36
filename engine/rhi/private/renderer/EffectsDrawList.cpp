#include "rhi/EffectsDrawList.h"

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
    meshes.clear();
    decals.clear();
    lights.clear();
}

void EffectsDrawList::BeginSpriteBatch() {
    EndSpriteBatch();
    spriteBatches.push_back(0);
}

bool EffectsDrawList::AddSprite(const glm::vec3& center, const glm::vec4& color, float size) {
    if (spriteBatches.empty() || spriteBatches.back() + 6 > kSpriteVerticesPerBatch) return false;
    for (const Corner& c : kQuad) spriteVertices.push_back({center, c.corner, c.texCoord, color, size});
    spriteBatches.back() += 6;
    return true;
}

void EffectsDrawList::EndSpriteBatch() {
    if (!spriteBatches.empty() && spriteBatches.back() == 0) spriteBatches.pop_back();
}

}  // namespace zorv::rhi
