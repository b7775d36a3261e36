#pragma once
// Reads one pixel of the scene back for the editor's pixel inspector: the
// HDR colour, the G-buffer normal and the depth of the pixel at a requested
// normalised position, and the world position behind it. EndFrame records
// the copy into a small host buffer of the frame slot; the slot's next
// EndFrame (after BeginFrame waited for its fence) decodes it into `result`.

#include <array>
#include <cmath>
#include <cstdint>
#include <memory>

#include <glm/glm.hpp>
#include <vulkan/vulkan.h>

#include "rhi/PixelProbe.h"

namespace zorv::rhi {

class RendererCore;

namespace vulkan {
struct StagingBuffer;
}

struct PixelReadbackResult {
    bool valid = false;  // a readback has been decoded
    float u = 0.0f;
    float v = 0.0f;
    uint32_t pixelX = 0;
    uint32_t pixelY = 0;
    glm::vec4 color{0.0f};  // linear HDR
    bool hasNormal = false;
    glm::vec3 normal{0.0f};
    float depth = 0.0f;
    bool hasGeometry = false;
    glm::vec3 worldPosition{0.0f};
    uint64_t frame = 0;  // the frame counter of the copy this answers
};

class PixelReadback {
public:
    PixelReadback();
    ~PixelReadback();

    // The pixel at (u, v), (0, 0) top left and (1, 1) bottom right; answered once,
    // two frames later. A request made before there is an HDR target waits for one.
    // Coordinates outside 0..1 read the edge (the result still reports the
    // request); ones that are not numbers are taken as 0, as no clamp orders them.
    void Request(float u, float v) {
        requestU = std::isnan(u) ? 0.0f : u;
        requestV = std::isnan(v) ? 0.0f : v;
        requestPending = true;
    }
    bool IsRequestPending() const { return requestPending; }
    // Called by EndFrame once the scene rendering has ended, every frame.
    void Record(RendererCore& r);
    void Destroy();
    // Copies a newly decoded result into the tools' probe; its sequence is the copy's frame.
    void Publish(PixelProbeResult& out) const;

    PixelReadbackResult result;
    uint64_t frameCounter = 0;

private:
    struct Slot {
        std::unique_ptr<vulkan::StagingBuffer> buffer;
        bool inFlight = false;
        float u = 0.0f;
        float v = 0.0f;
        uint32_t x = 0;
        uint32_t y = 0;
        glm::mat4 inverseViewProj{1.0f};
        uint64_t frame = 0;
    };
    void Decode(const Slot& slot);

    bool requestPending = false;
    float requestU = 0.0f;
    float requestV = 0.0f;
    std::array<Slot, 2> slots;
};

}  // namespace zorv::rhi
