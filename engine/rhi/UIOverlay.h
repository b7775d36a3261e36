#pragma once
// What the renderer's UI overlay draws: triangles in layer units, cut into batches
// that share a clip rectangle and a texture. The UI side tessellates, the renderer fits the layer and draws.

#include <cstdint>
#include <vector>

namespace zorv::rhi {

// The overlay vertex as the shaders read it (binding 0, 36 bytes).
struct UIOverlayVertex {
    float x = 0.0f, y = 0.0f;  // layer units
    float u = 0.0f, v = 0.0f;
    float r = 1.0f, g = 1.0f, b = 1.0f, a = 1.0f;  // sRGB-encoded rgb, linear alpha
    uint32_t slot = 0;  // bindless slot; written by the renderer from the batch's image
};
static_assert(sizeof(UIOverlayVertex) == 36, "the overlay pipeline reads 36-byte vertices");

// Vertices beyond this many in one frame are dropped.
inline constexpr uint32_t kUIOverlayMaxVertices = 262144;
// The canvas layer's fixed size, fitted into its target rectangle.
inline constexpr float kUICanvasWidth = 1920.0f;
inline constexpr float kUICanvasHeight = 1080.0f;

// Consecutive vertices drawn with one clip rectangle (layer units, already
// intersected with the enclosing clips) and one texture.
struct UIOverlayBatch {
    uint32_t firstVertex = 0;
    uint32_t vertexCount = 0;
    int32_t clipX = 0, clipY = 0, clipW = 0, clipH = 0;
    uint64_t image = 0;  // a texture's descriptor-set handle; 0 = the font atlas
};

enum class UIOverlayLayer : uint8_t { Canvas = 0, Screen = 1 };

struct UIOverlayList {
    std::vector<UIOverlayVertex> vertices;
    std::vector<UIOverlayBatch> batches;
    UIOverlayLayer layer = UIOverlayLayer::Screen;
    // Canvas layer only: where the 1920x1080 layer is fitted (the whole display when not wider and taller than 1).
    float targetX = 0.0f, targetY = 0.0f, targetW = 0.0f, targetH = 0.0f;

    void Clear() {
        vertices.clear();
        batches.clear();
    }
};

}  // namespace zorv::rhi
