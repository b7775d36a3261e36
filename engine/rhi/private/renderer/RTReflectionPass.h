#pragma once
// Ray-traced reflections and refraction ("global glass"): one ray per pixel
// and frame, GGX-sampled about the G-buffer normal (or refracted through it),
// shaded at the hit by the shared closest hit (shadowed sun, sky and ambient
// light, probe or sky specular) and blended over frames into one RGBA16F
// image the scene shading reads through lighting-set binding 5. Refraction is
// a second pipeline on the same layout and writes the same image instead of
// the reflection trace. The pass also owns the sets its hit shader reads:
// mesh geometry (set 1) and instance materials (set 3), one of each per frame
// slot so a rewrite never touches a set an in-flight frame still uses.

#include <array>
#include <cstdint>
#include <memory>
#include <span>

#include <glm/glm.hpp>
#include <vulkan/vulkan.h>

#include "rhi/RHIDevice.h"
#include "rhi/private/renderer/RendererCore.h"
#include "rhi/private/renderer/RayTracingPipeline.h"
#include "rhi/private/renderer/RendererShaders.h"

namespace zorv::rhi {

inline constexpr float kRTReflectionBlend = 0.125f;
inline constexpr uint32_t kRTShadePushBytes = 224;

// Set 0 of reflections, refraction, GI and the DDGI probe trace: the scene
// structure, the output image, depth, normals and the sky-view table.
inline constexpr detail::LayoutBinding kRTShadeSet0Bindings[] = {
    {0, VK_DESCRIPTOR_TYPE_ACCELERATION_STRUCTURE_KHR, VK_SHADER_STAGE_RAYGEN_BIT_KHR | VK_SHADER_STAGE_CLOSEST_HIT_BIT_KHR},
    {1, VK_DESCRIPTOR_TYPE_STORAGE_IMAGE, VK_SHADER_STAGE_RAYGEN_BIT_KHR},
    {2, VK_DESCRIPTOR_TYPE_COMBINED_IMAGE_SAMPLER, VK_SHADER_STAGE_RAYGEN_BIT_KHR},
    {3, VK_DESCRIPTOR_TYPE_COMBINED_IMAGE_SAMPLER, VK_SHADER_STAGE_RAYGEN_BIT_KHR},
    {4, VK_DESCRIPTOR_TYPE_COMBINED_IMAGE_SAMPLER,
     VK_SHADER_STAGE_RAYGEN_BIT_KHR | VK_SHADER_STAGE_MISS_BIT_KHR | VK_SHADER_STAGE_CLOSEST_HIT_BIT_KHR}};

// The push block of the reflection, refraction and shared hit shaders.
struct RTShadePush {
    glm::mat4 invViewProj{1.0f};
    glm::vec4 cameraPos{0.0f};  // w: frame counter
    glm::vec4 params{0.0f};     // x: ray length, y: blend, z: index of refraction
    glm::vec4 sunDirection{0.0f};
    glm::vec4 sunColor{0.0f};
    glm::vec4 ambientColor{0.0f};
    glm::vec4 reflectionProbeMode{0.0f};
    glm::vec4 reflectionProbePositions[4]{};
};
static_assert(sizeof(RTShadePush) == kRTShadePushBytes);

// A ray-tracing pipeline with its shader binding table: raygen, the misses, the hits.
struct RTShadePipeline {
    VkPipeline pipeline = VK_NULL_HANDLE;
    detail::ShaderBindingTable sbt;
    bool ready = false;
    uint32_t frameCounter = 0;
};

// The hit shaders' sets, per frame slot: mesh geometry (set 1) and instance materials (set 3).
struct RTShadeSets {
    std::array<VkDescriptorSet, kFramesInFlight> geometrySets{};
    std::array<VkDescriptorSet, kFramesInFlight> materialSets{};
    // The mesh generation each slot's geometry set was written for.
    std::array<uint64_t, kFramesInFlight> geometryWritten{};
};

// Builds the pipeline and its table; on a failed create `result` holds the cause
// for the caller's message (it stays VK_SUCCESS for a failure already logged or silent).
bool CreateRTShadePipeline(RendererCore& r, VkPipelineLayout layout, std::span<const detail::RayTracingShader> shaders,
                           uint32_t recursionDepth, const char* owner, RTShadePipeline& p, VkResult& result);
// The output image to the general layout and the normals readable (toTrace), or back.
void RecordRTShadeBarriers(RendererCore& r, VkCommandBuffer cmd, VkImage output, bool toTrace);
// Binds set 0, the shared sets, the bindless and the lighting set, pushes and traces.
void RecordRTShadeTrace(RendererCore& r, VkCommandBuffer cmd, const RTShadePipeline& p, VkPipelineLayout layout,
                        VkDescriptorSet set0, const RTShadeSets& shared, const RTShadePush& push, uint32_t width,
                        uint32_t height);
// Set 0: the scene structure, the output image, depth, normals and the sky-view table.
void WriteRTShadeSet0(RendererCore& r, VkDescriptorSet set, VkImageView output, VkSampler sampler);
RTShadePush MakeRTShadePush(const RendererCore& r, float rayLength, float ior, uint32_t frameCounter);

class RTReflectionPass {
public:
    bool SetupReflections(RendererCore& r);
    bool SetupRefraction(RendererCore& r);
    // A new image at the render extent, written into set 0 and the lighting set.
    void Resize(RendererCore& r);
    // After the scene pass, outside any rendering: refraction when on, else reflections.
    void Record(RendererCore& r);
    void Destroy(RendererCore& r);

    // The scene shading takes its specular light from the traced image.
    bool Active(const RendererCore& r) const;
    // Which trace the next frame runs: 0 none, 1 reflections, 2 refraction.
    int ChosenTrace(const RendererCore& r) const;
    // The frame slot's shared sets, its geometry set rewritten if the meshes moved; false when unusable.
    bool PrepareSharedSets(RendererCore& r);

    VkSampler sampler = VK_NULL_HANDLE;
    GpuImage image{};
    VkDescriptorPool pool = VK_NULL_HANDLE;
    VkDescriptorSetLayout setLayout = VK_NULL_HANDLE;
    VkDescriptorSetLayout geometryLayout = VK_NULL_HANDLE;
    VkDescriptorSetLayout materialLayout = VK_NULL_HANDLE;
    VkPipelineLayout pipelineLayout = VK_NULL_HANDLE;
    VkDescriptorSet set = VK_NULL_HANDLE;
    RTShadeSets shared;
    RTShadePipeline reflection;
    RTShadePipeline refraction;

private:
    bool CreateTarget(RendererCore& r);
    void WriteSet(RendererCore& r);
    void PublishToLighting(RendererCore& r);
    bool CreateSharedSets(RendererCore& r);
    bool WriteGeometrySet(RendererCore& r, uint32_t frame);
    void Trace(RendererCore& r, VkCommandBuffer cmd, RTShadePipeline& p, const RTShadePush& push);
    void DestroyPipeline(RendererCore& r, RTShadePipeline& p);
};

}  // namespace zorv::rhi
