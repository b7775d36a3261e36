#pragma once
// A per-tile shading-rate map from depth, motion and a foveation falloff.
// Far or fast-moving pixels can shade coarser; a tile keeps the finest rate
// any of its pixels asks for.

#include <cstdint>
#include <vector>

namespace zorv::rhi {

enum class ShadingRate : uint8_t { R1x1 = 0, R1x2, R2x1, R2x2, R2x4, R4x2, R4x4 };

// 0 for 1x1 up to 4 for 4x4; 1x2 and 2x1 (and 2x4 and 4x2) are equally coarse.
int ShadingRateRank(ShadingRate rate);

struct ShadingRateMapSettings {
    bool enabled = false;
    uint32_t tileSize = 16;          // pixels
    float depthNear = 50.0f;         // metres: up to here 1x1
    float depthFar = 150.0f;         // up to here 2x2, beyond 4x4
    float motionLow = 4.0f;          // up to here 1x1
    float motionHigh = 16.0f;        // up to here 2x2, beyond 4x4
    bool foveated = false;
    float focusX = 0.5f;             // normalised screen coordinates
    float focusY = 0.5f;
    float innerRadius = 0.15f;
    float outerRadius = 0.45f;
    bool finerWins = true;           // foveation may only refine the tile
};

struct ShadingRateMap {
    std::vector<uint8_t> rates;  // ShadingRate codes, one per tile, row-major
    uint32_t tilesX = 0;
    uint32_t tilesY = 0;
};

// Depth and motion hold width x height samples, row-major. Too few samples, a
// zero size or a zero tile size give an empty map.
ShadingRateMap BuildShadingRateMap(const std::vector<float>& depth, const std::vector<float>& motion,
                                   uint32_t width, uint32_t height, const ShadingRateMapSettings& settings);

}  // namespace zorv::rhi
