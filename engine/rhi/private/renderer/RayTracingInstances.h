#pragma once
// The per-frame gathering of the scene's top-level acceleration structure:
// one instance record and one material record per visible instance whose mesh
// slot has a bottom-level structure, at most kMaxRayTracingInstances a frame.
// Pure CPU work, so the rules can be checked without a device.

#include <array>
#include <cstdint>
#include <functional>
#include <span>

#include <glm/glm.hpp>
#include <vulkan/vulkan.h>

#include "rhi/FrameView.h"
#include "rhi/RendererSettings.h"
#include "rhi/private/renderer/PathTracerTypes.h"

namespace zorv::rhi {

inline constexpr uint32_t kMaxRayTracingInstances = 256;

// What the closest-hit shaders read per instance (std430, stride 96).
struct RTInstanceMaterial {
    glm::vec4 baseColor{1.0f, 1.0f, 1.0f, 0.0f};  // w: clearcoat
    float metallic = 0.0f;
    float roughness = 0.5f;
    uint32_t textureSlot = 0;
    float transmission = 0.0f;
    glm::vec4 emissive{0.0f, 0.0f, 0.0f, 1.5f};  // w: index of refraction
    glm::vec4 extra{0.0f};   // thin film, anisotropy, subsurface, hair
    glm::vec4 extra2{0.0f};  // cloth, eye, dispersion, emissive texture slot
    glm::vec4 extra3{0.0f};  // normal and occlusion-roughness-metallic texture slots
};
static_assert(sizeof(RTInstanceMaterial) == 96);
static_assert(sizeof(VkAccelerationStructureInstanceKHR) == 64);

struct RayTracingFrameInstances {
    std::array<VkAccelerationStructureInstanceKHR, kMaxRayTracingInstances> instances{};
    std::array<RTInstanceMaterial, kMaxRayTracingInstances> materials{};
    uint32_t count = 0;
};

struct RayTracingGatherInputs {
    // Bottom-level device address per mesh slot, 0 where the slot has none.
    std::span<const uint64_t> blasAddress;
    // The slot an instance draws (its level of detail applied).
    std::function<uint32_t(const FrameInstance&)> resolveSlot;
    // Bindless slot of a texture-table row, 0 when it has none.
    std::function<uint32_t(uint32_t textureId)> textureSlot;

    // The path tracer's material overrides and texture switches; none when null.
    const PathTracerSettings* pathTracer = nullptr;
    // Bindless slots of the built-in albedo checker, emissive checker, wavy normal map and ORM checker.
    std::array<uint32_t, 4> builtinTextureSlots{};
    // Receives the triangles of emissive instances while mesh lights are on (cleared first).
    PTEmissiveList* emitters = nullptr;
    // CPU copy of a slot's triangles; false when the slot keeps none.
    std::function<bool(uint32_t slot, std::span<const glm::vec3>& positions, std::span<const uint32_t>& indices,
                       std::span<const glm::vec2>& texCoords)>
        slotTriangles;
    // Receives the largest dispersion of the gathered records (reset first).
    float* maxDispersion = nullptr;
};

// Refills `out` from the view; returns the count.
uint32_t GatherRayTracingInstances(const FrameView& view, const RendererSettings& settings,
                                   const RayTracingGatherInputs& inputs, RayTracingFrameInstances& out);

}  // namespace zorv::rhi
