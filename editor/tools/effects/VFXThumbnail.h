#pragma once
// The content browser's picture of a ".zorvvfx" system: the system simulated
// on the CPU from a standing start and splatted in software from the VFX
// preview's default camera, so the tile shows the effect in mid-flight.

#include <cstdint>
#include <string>
#include <vector>

#include <glm/glm.hpp>

namespace zorv::rhi {
struct VFXSystemAsset;
}

namespace zorv::editor {

struct ThumbnailCanvas {
    int32_t side = 0;
    std::vector<glm::vec3> pixels;  // side x side, rows from the top

    ThumbnailCanvas(int32_t size, const glm::vec3& fill);
    // Each pixel becomes old + (colour - old) x blend; nothing outside or for blend <= 0.
    void BlendPixel(int32_t x, int32_t y, const glm::vec3& colour, float blend);
    void DrawLine(float x0, float y0, float x1, float y1, const glm::vec3& colour, float blend);
    // A disc anti-aliased over one pixel at its edge.
    void SplatDisc(float cx, float cy, float radius, const glm::vec3& colour, float alpha);
    std::vector<uint8_t> ToRGBA8() const;
};

// side x side x 4 bytes; empty for side 0. The same system always bakes the same picture.
std::vector<uint8_t> BakeVFXThumbnail(const rhi::VFXSystemAsset& system, uint32_t side, float seconds);
// Reads the file through the runtime's reader; empty, after a warning, when it cannot.
std::vector<uint8_t> BakeVFXThumbnailFromFile(const std::string& path, uint32_t side);

}  // namespace zorv::editor
