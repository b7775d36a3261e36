#pragma once
// The composite set's debug inputs (bindings 5 to 11): the mesh and global
// distance fields, the screen probes and their upsample, the surface cache,
// the meshlet visibility buffer and the traced AO mask. Each binding holds
// its feature's image when the feature exists, otherwise a 1-texel stand-in
// of the same kind, so the bound set is complete on every device.

#include <cstdint>

#include <vulkan/vulkan.h>

#include "rhi/private/renderer/RendererCore.h"

namespace zorv::rhi {

// Mesh fields the composite can show (cube, plane, sphere, cylinder): the
// debug inset selects only these, and the whole mesh table would exceed the
// per-stage sampler limit of small devices (32).
inline constexpr uint32_t kCompositeMeshSdfCount = 4;
inline constexpr uint32_t kCompositeBindingCount = 12;
// Descriptors in a composite binding.
constexpr uint32_t CompositeBindingSize(uint32_t binding) { return binding == 5 ? kCompositeMeshSdfCount : 1; }

class CompositeDebugInputs {
public:
    // Writes bindings 5 to 11 of `set` from the features of the moment; false
    // (logged) when the stand-ins could not be made, with nothing written.
    bool Write(RendererCore& r, VkDescriptorSet set) { return WriteBindings(r, set, false); }
    // The stand-ins alone: for a set written while the features' images are
    // being made again (a descriptor of a destroyed view must not be copied).
    bool WriteStandIns(RendererCore& r, VkDescriptorSet set) { return WriteBindings(r, set, true); }
    // Binding 10 alone, from the renderer's visibility buffer (the stand-in without it).
    bool WriteVisibility(RendererCore& r, VkDescriptorSet set);
    void Destroy(RendererCore& r);
    bool Ready() const { return ready; }

private:
    bool CreatePlaceholders(RendererCore& r);
    bool WriteBindings(RendererCore& r, VkDescriptorSet set, bool standInsOnly);
    VkDescriptorImageInfo VisibilityInfo(const RendererCore& r, bool standInsOnly) const;

    GpuImage volume{};    // 3D R16G16_SFLOAT, far from everything
    GpuImage colour{};    // 2D R8G8B8A8_UNORM, opaque white (unoccluded AO)
    GpuImage layers{};    // 2D array R8G8B8A8_UNORM, opaque black
    GpuImage ids{};       // 2D R32_UINT, no instance
    VkSampler linear = VK_NULL_HANDLE;
    VkSampler nearest = VK_NULL_HANDLE;
    bool ready = false;
};

}  // namespace zorv::rhi
