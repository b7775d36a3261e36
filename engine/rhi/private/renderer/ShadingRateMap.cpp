/*
 * Derives one shading rate per screen tile from per-pixel depth and motion, with an optional
 * foveation falloff around a focus point. Within a pixel the coarser of the two rates counts,
 * across a tile the finest pixel decides, and foveation is combined last, measured at the tile's
 * centre. Rates are compared by rank, not by enum code, since codes differ between equally coarse
 * rates.
 */
#include "rhi/private/renderer/ShadingRateMap.h"

#include <algorithm>
#include <cmath>

namespace zorv::rhi {

int ShadingRateRank(ShadingRate rate) {
    switch (rate) {
        case ShadingRate::R1x1: return 0;
        case ShadingRate::R1x2:
        case ShadingRate::R2x1: return 1;
        case ShadingRate::R2x2: return 2;
        case ShadingRate::R2x4:
        case ShadingRate::R4x2: return 3;
        case ShadingRate::R4x4: return 4;
    }
    // A value outside the enumerators counts as the coarsest.
    return 4;
}

namespace {

// Both limits are inclusive: with 50 and 150, a value of 50 gives R1x1, 150 gives R2x2 and 151
// gives R4x4.
ShadingRate RateFor(float value, float fine, float coarse) {
    if (value <= fine) return ShadingRate::R1x1;
    if (value <= coarse) return ShadingRate::R2x2;
    return ShadingRate::R4x4;
}

ShadingRate Finer(ShadingRate a, ShadingRate b) { return ShadingRateRank(b) < ShadingRateRank(a) ? b : a; }
ShadingRate Coarser(ShadingRate a, ShadingRate b) { return ShadingRateRank(b) > ShadingRateRank(a) ? b : a; }

ShadingRate FoveationRate(float r, const ShadingRateMapSettings& s) {
    if (r <= s.innerRadius) return ShadingRate::R1x1;
    if (r >= s.outerRadius) return ShadingRate::R4x4;
    // Reached only when r lies strictly between the radii, so the divisor is above zero. With 0.15
    // and 0.45, r = 0.3 gives t = 0.5 and so R2x4.
    const float t = (r - s.innerRadius) / (s.outerRadius - s.innerRadius);
    if (t < 0.33f) return ShadingRate::R2x2;
    if (t < 0.66f) return ShadingRate::R2x4;
    return ShadingRate::R4x4;
}

}  // namespace

ShadingRateMap BuildShadingRateMap(const std::vector<float>& depth, const std::vector<float>& motion,
                                   uint32_t width, uint32_t height, const ShadingRateMapSettings& settings) {
    ShadingRateMap map;
    const uint64_t samples = static_cast<uint64_t>(width) * height;
    if (width == 0 || height == 0 || settings.tileSize == 0 || depth.size() < samples || motion.size() < samples) {
        return map;
    }
    const uint32_t tile = settings.tileSize;
    // Rounds up so a partial tile at the edge is covered: 1080 rows in tiles of 16 give 1095 / 16
    // = 68.
    map.tilesX = (width + tile - 1) / tile;
    map.tilesY = (height + tile - 1) / tile;
    map.rates.assign(static_cast<size_t>(map.tilesX) * map.tilesY, static_cast<uint8_t>(ShadingRate::R1x1));
    // Switched off, the map still has its full size, at 1x1 throughout.
    if (!settings.enabled) return map;
    for (uint32_t ty = 0; ty < map.tilesY; ++ty) {
        for (uint32_t tx = 0; tx < map.tilesX; ++tx) {
            const uint32_t x0 = tx * tile, y0 = ty * tile;
            const uint32_t x1 = std::min(x0 + tile, width), y1 = std::min(y0 + tile, height);
            ShadingRate rate = ShadingRate::R4x4;
            // Stop at the first full-rate pixel: nothing can refine the tile further.
            for (uint32_t y = y0; y < y1 && rate != ShadingRate::R1x1; ++y) {
                for (uint32_t x = x0; x < x1 && rate != ShadingRate::R1x1; ++x) {
                    const size_t i = static_cast<size_t>(y) * width + x;
                    const ShadingRate byDepth = RateFor(depth[i], settings.depthNear, settings.depthFar);
                    const ShadingRate byMotion = RateFor(motion[i], settings.motionLow, settings.motionHigh);
                    // Either reason is enough to shade coarser: depth 100 (R2x2) with motion 20
                    // (R4x4) asks for R4x4 under the default limits.
                    rate = Finer(rate, Coarser(byDepth, byMotion));
                }
            }
            if (settings.foveated) {
                const float cx = (static_cast<float>(x0 + x1) * 0.5f) / static_cast<float>(width);
                const float cy = (static_cast<float>(y0 + y1) * 0.5f) / static_cast<float>(height);
                const float r = std::hypot(cx - settings.focusX, cy - settings.focusY);
                const ShadingRate fov = FoveationRate(r, settings);
                // With finerWins false, foveation can also coarsen a tile whose pixels asked for
                // 1x1.
                rate = settings.finerWins ? Finer(rate, fov) : Coarser(rate, fov);
            }
            map.rates[static_cast<size_t>(ty) * map.tilesX + tx] = static_cast<uint8_t>(rate);
        }
    }
    return map;
}

}  // namespace zorv::rhi
