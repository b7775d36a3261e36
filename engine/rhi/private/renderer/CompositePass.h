#pragma once
// The composition pass: the HDR target, depth and the atmosphere tables
// become the swap-chain image in one full-screen draw. It owns its shaders,
// pipeline, its image set and the per-frame parameter blocks.

#include <array>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <utility>
#include <vector>

#include <vulkan/vulkan.h>

#include "rhi/RHIDevice.h"
#include "rhi/private/renderer/RendererCore.h"
#include "rhi/private/renderer/CompositeDebugInputs.h"
#include "rhi/private/renderer/LensStreakTiles.h"

namespace zorv::rhi {

struct CompositePC;

// The composite shader's optional paths, one bit each as composite.frag numbers
// them. Its pipeline is specialised on the paths a frame's parameters take.
inline constexpr uint32_t kCompositePathSsao = 1u << 0;
inline constexpr uint32_t kCompositePathContactShadows = 1u << 1;
inline constexpr uint32_t kCompositePathSsr = 1u << 2;
inline constexpr uint32_t kCompositePathFog = 1u << 3;
inline constexpr uint32_t kCompositePathGodRays = 1u << 4;
inline constexpr uint32_t kCompositePathAerial = 1u << 5;
inline constexpr uint32_t kCompositePathDof = 1u << 6;
inline constexpr uint32_t kCompositePathMotionBlur = 1u << 7;
inline constexpr uint32_t kCompositePathChromatic = 1u << 8;
inline constexpr uint32_t kCompositePathLensFlare = 1u << 9;
inline constexpr uint32_t kCompositePathFxaa = 1u << 10;
inline constexpr uint32_t kCompositePathEasu = 1u << 11;
inline constexpr uint32_t kCompositePathVsmDebug = 1u << 12;
inline constexpr uint32_t kCompositePathSdfViews = 1u << 13;
inline constexpr uint32_t kCompositePathRtAOView = 1u << 14;
inline constexpr uint32_t kCompositePathExposure = 1u << 15;
inline constexpr uint32_t kCompositePathVignette = 1u << 16;
inline constexpr uint32_t kCompositePathGrade = 1u << 17;
inline constexpr uint32_t kCompositePathEncode = 1u << 18;
inline constexpr uint32_t kCompositePathDither = 1u << 19;
inline constexpr uint32_t kCompositePathTonemapReinhard = 1u << 20;
inline constexpr uint32_t kCompositePathTonemapAgx = 1u << 21;
inline constexpr uint32_t kCompositePathTonemapNeutral = 1u << 22;
inline constexpr uint32_t kCompositePathTonemapLinear = 1u << 23;
inline constexpr uint32_t kCompositeAllPaths = 0xFFFFFFFFu;
// Variants kept beside the first pipeline before one with every path serves the rest.
inline constexpr size_t kMaxCompositeVariants = 16;

// The paths the parameters make the shader take.
uint32_t CompositePaths(const CompositePC& pc);

// The window's colour around the scene, under the UI.
inline constexpr VkClearColorValue kWindowBackground{{0.0116f, 0.0116f, 0.0116f, 1.0f}};

class CompositePass {
public:
    bool CreatePipeline(RendererCore& r);
    void DestroyPipeline();
    // Writes the atmosphere's sky-view and aerial tables into the image set.
    void PublishAtmosphere(RendererCore& r);
    // Writes the debug inputs (bindings 5 to 11) into the image set and its
    // upscale mirrors: after every (re)creation of the images they read.
    bool PublishDebugInputs(RendererCore& r);
    // Binding 10 alone, the visibility buffer made again: the other debug
    // inputs may be between their destruction and their next image.
    bool PublishVisibility(RendererCore& r);
    // Records into the open frame; nothing without the pipeline, the HDR target or the tables.
    void Record(RendererCore& r);

    // The frame's parameters from the renderer's settings, camera and swap chain.
    void FillParameters(const RendererCore& r, CompositePC& pc) const;
    // The pipeline for these paths, built on first use; the first pipeline when it cannot be.
    IRHIPipeline* PipelineFor(RendererCore& r, uint32_t paths);

    std::unique_ptr<IRHIShaderModule> vertexShader;
    std::unique_ptr<IRHIShaderModule> fragmentShader;
    // Built with the settings of its creation, for the paths pipelinePaths.
    std::unique_ptr<IRHIPipeline> pipeline;
    uint32_t pipelinePaths = kCompositeAllPaths;
    // The variants settings changed since then have needed.
    std::vector<std::pair<uint32_t, std::unique_ptr<IRHIPipeline>>> variants;
    // HDR colour, depth, sky view and aerial tables, the shadow atlas and the debug inputs (set 0).
    VkDescriptorSetLayout setLayout = VK_NULL_HANDLE;
    VkDescriptorSet set = VK_NULL_HANDLE;
    // The parameters do not fit a push-constant range: one block per frame (set 1).
    VkDescriptorSetLayout paramsSetLayout = VK_NULL_HANDLE;
    std::array<std::unique_ptr<IRHIBuffer>, kFramesInFlight> paramsBuffers;
    std::array<VkDescriptorSet, kFramesInFlight> paramsSets{};
    CompositeDebugInputs debugInputs;
    // Where the lens streak adds nothing (set 2).
    LensStreakTiles streakTiles;

private:
    std::unique_ptr<IRHIPipeline> BuildPipeline(RendererCore& r, IRHIShaderModule* vs, IRHIShaderModule* fs,
                                                uint32_t paths) const;
};

}  // namespace zorv::rhi
