/*
 * Draws the sky behind the scene as a single triangle, using the atmosphere's descriptor set and a
 * block of push constants. CreatePipeline must come after the atmosphere has made its set layout,
 * and DrawSky does nothing until it has succeeded. Camera, sun and cloud values are read from the
 * renderer at each draw, so this pass keeps no frame state.
 */
#include "rhi/private/renderer/SkyPass.h"

#include "core/Log.h"
#include "rhi/private/renderer/AtmospherePass.h"
#include "rhi/private/renderer/RendererGpu.h"
#include "rhi/private/renderer/RendererGpuTypes.h"
#include "rhi/private/vulkan/vulkan_device.h"

namespace zorv::rhi {

using core::LogLevel;

namespace {

// Has to match the stages of the pipeline layout's push-constant range, or the push is invalid.
constexpr VkShaderStageFlags kPushStages = VK_SHADER_STAGE_VERTEX_BIT | VK_SHADER_STAGE_FRAGMENT_BIT;

uint32_t Fmt(Format f) { return static_cast<uint32_t>(f); }

}  // namespace

bool SkyPass::CreatePipeline(RendererCore& r) {
    auto vertex = detail::CreateBuiltinShaderModule(r.device.get(), BuiltinShader::SkyVert, ShaderStage::Vertex);
    auto fragment = detail::CreateBuiltinShaderModule(r.device.get(), BuiltinShader::SkyFrag, ShaderStage::Fragment);
    if (!vertex || !fragment || !r.atmosphere->skySampleSetLayout) return false;
    GraphicsPipelineDesc desc;
    desc.vertexShader = vertex.get();
    desc.fragmentShader = fragment.get();
    desc.cullMode = CullMode::None;
    // Both colour formats and the depth format must equal those of the scene rendering this draws
    // into, as dynamic rendering requires.
    desc.colorFormats[0] = Fmt(Format::R16G16B16A16_SFLOAT);
    desc.colorFormats[1] = Fmt(Format::R8G8B8A8_UNORM);
    desc.depthFormat = Fmt(Format::D32_SFLOAT);
    desc.depthTest = true;
    desc.depthWrite = false;
    // At far-plane depth 1.0 the sky passes where depth still holds a clear value of 1.0 and fails
    // over geometry at 0.98. A strict Less would reject the empty pixels as well.
    desc.depthCompare = CompareOp::LessOrEqual;
    desc.setLayouts = {r.atmosphere->skySampleSetLayout};
    std::unique_ptr<IRHIPipeline> made = r.device->CreateGraphicsPipeline(desc);
    if (!made) return false;
    pipeline = std::move(made);
    vertexShader = std::move(vertex);
    fragmentShader = std::move(fragment);
    core::Log<"Rendering">(LogLevel::Info, "Sky pipeline created successfully");
    return true;
}

void SkyPass::Destroy() {
    pipeline.reset();
    fragmentShader.reset();
    vertexShader.reset();
}

void SkyPass::DrawSky(RendererCore& r) {
    if (!r.frameBegun || !pipeline || !r.settings.skyEnabled) return;
    IRHICommandBuffer* cb = r.frames[r.frameIndex].commandBuffer.get();
    VkCommandBuffer cmd = detail::CommandBufferHandle(cb);
    cb->BindPipeline(pipeline.get());
    const VkPipelineLayout layout = detail::PipelineLayoutHandle(pipeline.get());
    if (r.atmosphere->skySampleSet)
        vkCmdBindDescriptorSets(cmd, VK_PIPELINE_BIND_POINT_GRAPHICS, layout, 0, 1, &r.atmosphere->skySampleSet, 0,
                                nullptr);
    SkyPushConstants push;
    push.inverseVP = glm::inverse(r.cameraViewProj);
    // The direction must not be zero, since normalizing it would give NaN. The w component carries
    // the scaled intensity: a setting of 1.5 is sent as 9.0.
    push.sunDirIntensity = glm::vec4(glm::normalize(r.settings.sunDirection), r.settings.sunIntensity * 6.0f);
    // Despite the member's name, w is not padding: it carries the cloud coverage.
    push.cameraPosAndPad = glm::vec4(r.cameraPosition, r.settings.cloudCoverage);
    vkCmdPushConstants(cmd, layout, kPushStages, 0, sizeof(push), &push);
    // No vertex buffer is bound; the vertex shader derives the three corners from the vertex
    // index.
    cb->Draw(3, 1, 0, 0);
}

}  // namespace zorv::rhi
