#pragma once
// The renderer's fluid surface: it owns the extraction state (pipelines,
// surfaces, per-frame uniform rings), the two set layouts of the passes and
// the descriptor factory that writes their sets from a per-frame pool, and
// records an extraction on request before the scene pass. The "r.fluid.test"
// command simulates a small grid fluid on the CPU, uploads its density to a
// GPU surface and draws the extracted surface with the opaque scene.

#include <array>
#include <cstdint>
#include <memory>

#include <glm/glm.hpp>
#include <vulkan/vulkan.h>

#include "rhi/FluidSurfaceRenderState.h"
#include "rhi/private/renderer/RendererCore.h"

namespace zorv::rhi {

// Descriptor sets one frame's pool holds: the extractions a frame can record.
inline constexpr uint32_t kFluidExtractionsPerFrame = 4;
// The uniform ring of one frame slot: room for those extractions.
inline constexpr uint32_t kFluidUniformRingBytes = 8192;

struct FluidTestSurface {
    uint32_t id = 0;
    uint32_t gridSize = 0;  // points along each axis
    uint32_t cellCount = 0;
    float cellSize = 0.1f;
    float isoLevel = 0.5f;
    glm::vec3 origin{0.0f};
    bool extractPending = false;
    bool extracted = false;
};

class FluidPass {
public:
    // Logs the renderer's line either way; false leaves extraction a no-op.
    bool Create(RendererCore& r);
    void Destroy(RendererCore& r);

    // The frame slot's fence has signalled: its ring and descriptor pool start over.
    void BeginFrame(RendererCore& r);
    // A requested extraction, outside any rendering.
    void RecordExtraction(RendererCore& r);
    // The extracted test surface, inside the open scene rendering.
    void RecordDraw(RendererCore& r, const glm::mat4& viewProj);

    // Simulates a grid of n points per axis (clamped to 8..64) and requests its extraction; 0 removes it.
    // The reply of the console command.
    std::string BuildTestSurface(RendererCore& r, int n);

    FluidSurfaceRenderState state;
    const FluidTestSurface& TestSurface() const { return test; }

private:
    FluidSurfaceDescriptorSets WriteSets(RendererCore& r, IRHIPipeline* pipeline, const FluidSurfaceBindings& bindings,
                                         const FluidUniformRange& range);
    bool CreateDrawPipeline(RendererCore& r);
    void RegisterCommands(RendererCore& r);
    void UnregisterCommands();

    bool commandsRegistered = false;
    VkDescriptorSetLayout storageLayout = VK_NULL_HANDLE;
    VkDescriptorSetLayout paramsLayout = VK_NULL_HANDLE;
    std::array<VkDescriptorPool, kFramesInFlight> pools{};
    VkDescriptorSetLayout drawLayout = VK_NULL_HANDLE;
    VkDescriptorSet drawSet = VK_NULL_HANDLE;  // rewritten only after the device went idle
    VkDescriptorPool drawPool = VK_NULL_HANDLE;
    std::unique_ptr<IRHIShaderModule> vertexShader;
    std::unique_ptr<IRHIShaderModule> fragmentShader;
    std::unique_ptr<IRHIPipeline> drawPipeline;
    FluidTestSurface test;
};

}  // namespace zorv::rhi
