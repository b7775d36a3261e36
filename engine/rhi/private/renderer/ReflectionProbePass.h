#pragma once
// Reflection probes: up to four HDR cube maps captured from fixed world
// positions (sky, ground plane and the scene's meshes) into one cube array,
// whose mips 1..6 are pre-filtered for GGX roughness m / 6. The scene shaders
// take specular light from them when r.reflection.probe is on. The probe
// table follows the frame view's probe entities (when there are any) or the
// r.reflection.probe.* commands; a change, a refresh or a dump of a stale
// probe captures again. Faces can be written to PNG (Reinhard tone-mapped).

#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include <glm/glm.hpp>
#include <vulkan/vulkan.h>

#include "rhi/FrameView.h"
#include "rhi/RHIDevice.h"
#include "rhi/private/renderer/RendererCore.h"

namespace zorv::rhi {

inline constexpr uint32_t kMaxReflectionProbes = 4;
inline constexpr uint32_t kProbeFaceSize = 256;
inline constexpr uint32_t kProbeMips = 7;
inline constexpr uint32_t kProbeLayers = kMaxReflectionProbes * 6;

// What the console and the probe entities set.
struct ReflectionProbeSettings {
    bool enabled = false;  // probe specular instead of the sky-view table
    int32_t count = 1;     // 1..4
    std::array<glm::vec3, kMaxReflectionProbes> positions{glm::vec3(0.0f, 2.0f, 0.0f), glm::vec3(0.0f, 2.0f, 0.0f),
                                                          glm::vec3(0.0f, 2.0f, 0.0f), glm::vec3(0.0f, 2.0f, 0.0f)};
    std::array<float, kMaxReflectionProbes> radii{500.0f, 500.0f, 500.0f, 500.0f};
    bool gizmo = false;
    bool refreshRequested = false;
};

// The cube face table: view forward and the face's downward axis (the
// direction of increasing texel rows), matching the sampler's cube layout.
struct ProbeFace {
    glm::vec3 forward;
    glm::vec3 down;
};
const ProbeFace& ProbeFaceAxes(uint32_t face);
// The capture camera of one face: 90 degrees, square, depth 0..1.
glm::mat4 ProbeFaceViewProjection(const glm::vec3& position, uint32_t face);

class ReflectionProbePass {
public:
    // The cube array, its views, the capture depth, fallback cube, sampler, the
    // pre-filter pipeline and sets, and binding 1 of the lighting set. False
    // (logged) leaves the frame on sky-view reflections. The console commands
    // are registered either way.
    bool Create(RendererCore& r);
    void Destroy(RendererCore& r);
    bool HasProbeImage() const { return cubeImage.image != VK_NULL_HANDLE; }
    bool HasPrefilter() const { return prefilterPipeline != nullptr; }
    // Hot reload: the pre-filter made again from the current shader code (kept on
    // failure); the next capture filters with it.
    bool RebuildPrefilter(RendererCore& r);

    // Follows the frame view's probes and keeps the capture draw list; every frame.
    void Resolve(RendererCore& r, const FrameView& view);
    // At frame begin, outside any recording: captures when asked and needed.
    void BeginFrame(RendererCore& r);
    // Renders the active probes' faces into mip 0, then pre-filters mips 1..6.
    bool Capture(RendererCore& r);
    void Prefilter(RendererCore& r);
    // One face and mip of one probe as RGBA float texels (size x size); false without the image.
    bool ReadFace(RendererCore& r, uint32_t probe, uint32_t face, uint32_t mip, std::vector<float>& rgba, uint32_t& size);
    bool DumpFace(RendererCore& r, uint32_t probe, uint32_t face, const std::string& path);

    // The scene constants' probe members: mode (on, last mip, count, 0) and (position, radius) x 4.
    glm::vec4 ShaderMode() const;
    glm::vec4 ShaderProbe(uint32_t index) const;
    // Influence spheres as debug lines while r.reflection.probe.gizmo is on.
    void AppendGizmo(std::vector<DebugLine>& lines) const;

    ReflectionProbeSettings settings;
    bool capturing = false;
    bool captureStale = true;  // the array does not show the current table and scene
    uint32_t captureCount = 0;  // captures run, for the frame's statistics
    // What a capture draws: the last frame view's instances and materials, and the
    // layers it showed. Copied whole, as a capture is rare and a copy cheap.
    std::vector<FrameInstance> sceneInstances;
    std::vector<MaterialParamsComponent> sceneMaterials;
    uint32_t sceneLayerMask = ~0u;
    bool sceneDrawn = false;  // a frame view has been seen: the sky tables exist

    // The probe table as the entities last set it (count 0: no entities).
    struct Block {
        std::array<glm::vec4, kMaxReflectionProbes> probes{};
        uint32_t count = 0;
    } gpuBlock;

private:
    void RegisterCommands(RendererCore& r);
    void UnregisterCommands();
    void RenderFace(RendererCore& r, uint32_t probe, uint32_t face, bool drawGround);

    bool commandsRegistered = false;
    GpuImage cubeImage;  // view: the cube array over all mips and layers
    std::array<VkImageView, kProbeLayers> faceViews{};
    std::array<VkImageView, kMaxReflectionProbes * kProbeMips> mipViews{};
    GpuImage depthImage;
    GpuImage fallbackCube;
    VkSampler sampler = VK_NULL_HANDLE;
    VkDescriptorSet captureLightingSet = VK_NULL_HANDLE;
    VkDescriptorSetLayout prefilterSetLayout = VK_NULL_HANDLE;
    std::unique_ptr<IRHIShaderModule> prefilterShader;
    std::unique_ptr<IRHIPipeline> prefilterPipeline;
    std::array<VkDescriptorSet, kMaxReflectionProbes * kProbeMips> prefilterSets{};
};

}  // namespace zorv::rhi
