#pragma once
// The landscape: one terrain mesh drawn with its own pipeline inside the
// scene rendering, its four material layers blended by a splat map it owns.
// A new splat map or a new mesh releases the one it replaces. The
// procedural test landscape of r.terrain.test is built here too.
// With the virtual texture's GPU side a second pipeline samples the atlas
// through the page table while r.rvt.enabled is on, in a rendering of its
// own whose third colour output collects page requests; without it, or
// while sampling is off, the splat-map pipeline draws inside the scene
// rendering with two colour outputs and writes no page feedback.

#include <cstdint>
#include <memory>

#include <glm/glm.hpp>
#include <vulkan/vulkan.h>

#include "rhi/RHIDevice.h"
#include "rhi/assets/Heightmap.h"
#include "rhi/assets/MeshData.h"

namespace zorv::rhi {

class RendererCore;
namespace vulkan {
class VulkanTexture;
}

inline constexpr uint32_t kTestLandscapeSide = 129;

// The 129 x 129 procedural landscape: rolling heights and grass, dirt, rock
// and snow weights from height and slope.
Heightmap BuildTestLandscapeHeightmap();

// The terrain shaders' push block.
struct TerrainPushConstants {
    glm::mat4 model{1.0f};
    glm::vec4 terrainParams{10.0f};
    uint32_t useRVT = 0;
    uint32_t pageTableDim = 256;
    uint32_t atlasGridDim = 32;
    uint32_t pad = 0;
};
static_assert(sizeof(TerrainPushConstants) == 96);

class TerrainPass {
public:
    // False (logged as a warning) leaves the renderer without terrain.
    bool Create(RendererCore& r);
    void Destroy(RendererCore& r);
    // The pipeline alone (start-up and shader hot reload); a failure keeps the one there was.
    bool CreatePipeline(RendererCore& r);
    bool IsReady() const { return pipeline != nullptr; }
    // The atlas-sampling pipeline with the feedback output exists.
    bool FeedbackActive() const { return rvtPipeline != nullptr; }

    // Replaces the splat map (RGBA8, one texel per grid point); the old one is
    // released. False (logged) for an empty or short image or a failed upload,
    // which keeps the splat map there was.
    bool SetSplatmap(RendererCore& r, const uint8_t* rgba, uint32_t width, uint32_t height);
    // The next Draw uploads its mesh; the current buffers are released.
    void MarkDirty(RendererCore& r);
    // Inside the open scene rendering. The mesh is read only for the upload.
    void Draw(RendererCore& r, const MeshData& mesh, const glm::mat4& model);
    // r.terrain.test: builds the test landscape when it is not built, then draws it.
    void DrawTestLandscape(RendererCore& r);

    bool testEnabled = false;
    bool testBuilt = false;
    bool uploaded = false;
    uint32_t vertexCount = 0;
    uint32_t indexCount = 0;
    bool HasSplatmap() const { return splatTexture != nullptr; }

private:
    void ReleaseSplatmap(RendererCore& r);
    // The splat map (or, without one, the white texture) the atlas pages are produced from.
    void PublishSplatSource(RendererCore& r);
    // The draw through the virtual texture: own rendering, feedback copy, scene rendering reopened.
    void DrawThroughRVT(RendererCore& r, VkCommandBuffer cmd, TerrainPushConstants push);
    void RegisterCommands(RendererCore& r);
    void UnregisterCommands();

    std::unique_ptr<IRHIShaderModule> vertexShader;
    std::unique_ptr<IRHIShaderModule> fragmentShader;
    std::unique_ptr<IRHIPipeline> pipeline;
    std::unique_ptr<IRHIShaderModule> rvtFragmentShader;
    std::unique_ptr<IRHIPipeline> rvtPipeline;
    std::unique_ptr<IRHIBuffer> vertexBuffer;
    std::unique_ptr<IRHIBuffer> indexBuffer;
    std::unique_ptr<vulkan::VulkanTexture> splatTexture;
    VkDescriptorSet splatSet = VK_NULL_HANDLE;
    VkDescriptorPool splatPool = VK_NULL_HANDLE;
    uint64_t splatBytes = 0;  // under "RHI/Texture"
    MeshData testMesh;
    bool commandsRegistered = false;
};

}  // namespace zorv::rhi
