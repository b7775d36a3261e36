#pragma once
// One scene pixel asked for by a tool and answered by the renderer: the tool
// writes the request each frame it wants the pixel; the renderer takes it at
// the end of the frame and, once the GPU copy has landed, fills the result
// and advances its sequence number. Plain data, main thread only.

#include <cstdint>

namespace zorv::rhi {

struct PixelProbeRequest {
    uint8_t active = 0;  // cleared by the renderer when it takes the request
    float u = 0.0f;      // 0..1 across the scene image, left to right
    float v = 0.0f;      // 0..1 down the scene image
};

struct PixelProbeResult {
    uint8_t valid = 0;
    uint32_t pixelX = 0, pixelY = 0;
    float colorR = 0.0f, colorG = 0.0f, colorB = 0.0f;  // linear scene colour
    uint8_t normalValid = 0;                           // lit PBR surfaces only
    float normalX = 0.0f, normalY = 0.0f, normalZ = 0.0f;
    float depth = 0.0f;
    uint8_t geometryHit = 0;  // 0 for sky and the far plane
    float worldX = 0.0f, worldY = 0.0f, worldZ = 0.0f;
    uint64_t sequence = 0;  // advances with each completed readback
};

struct PixelProbe {
    PixelProbeRequest request;
    PixelProbeResult result;
};

}  // namespace zorv::rhi
