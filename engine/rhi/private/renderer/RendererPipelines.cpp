// The scene pipeline (full, lite or non-bindless, and its wireframe twin) and
// the point-cloud pipeline Initialize makes itself.

#include "core/Log.h"
#include "rhi/private/renderer/RendererCore.h"
#include "rhi/private/renderer/DebugLinePass.h"
#include "rhi/private/renderer/DigitalHumanPointCloudPass.h"
#include "rhi/assets/MeshData.h"
#include "rhi/private/renderer/AtmospherePass.h"
#include "rhi/private/renderer/CompositePass.h"
#include "rhi/private/renderer/RendererGpu.h"
#include "rhi/private/renderer/ShadowPass.h"
#include "rhi/private/renderer/SkyPass.h"
#include "rhi/private/vulkan/vulkan_bindless_registry.h"
#include "rhi/private/vulkan/vulkan_device.h"

namespace zorv::rhi {

using core::LogLevel;

namespace {

uint32_t Fmt(Format f) { return static_cast<uint32_t>(f); }

}  // namespace

// Describes one interleaved stream in binding 0, so the offsets must follow the byte layout of the
// mesh vertex. With the flag set the eight attributes lie end to end: 0, 12, 24, 32, 44, 60, 76
// and 92, the last ending at byte 100. Moving a vertex field means changing its offset here too.
void detail::AddMeshVertexInput(GraphicsPipelineDesc& desc, bool withLightmapAndColor) {
    desc.vertexBindings = {{0, kVertexStride, false}};
    desc.vertexAttributes = {
        {0, 0, Fmt(Format::R32G32B32_SFLOAT), 0},     {1, 0, Fmt(Format::R32G32B32_SFLOAT), 12},
        {2, 0, Fmt(Format::R32G32_SFLOAT), 24},       {3, 0, Fmt(Format::R32G32B32_SFLOAT), 32},
        {4, 0, Fmt(Format::R32G32B32A32_UINT), 60},   {5, 0, Fmt(Format::R32G32B32A32_SFLOAT), 76},
    };
    // Locations 6 and 7 read the tail at byte 92 and the 16 bytes at 44. Without them those bytes
    // are stepped over, since the stride stays that of the full vertex.
    if (withLightmapAndColor) {
        desc.vertexAttributes.push_back({6, 0, Fmt(Format::R32G32_SFLOAT), 92});
        desc.vertexAttributes.push_back({7, 0, Fmt(Format::R32G32B32A32_SFLOAT), 44});
    }
}

// Chooses the shader pair, builds the solid pipeline and its wireframe twin, then replaces the
// members. sceneBindless is settled first because the shaders, the layout of set 0 and the set
// BindSceneSets later binds there must all agree on it.
bool RendererCore::CreateScenePipeline() {
    sceneBindless = IsBindlessTextureAvailable();
    // The lite fragment shader is used only with bindless textures, so the request counts only
    // when they are available.
    const bool lite = settings.sceneLiteRequested && sceneBindless;
    if (settings.sceneLiteRequested && !sceneBindless) {
        core::Log<"Rendering">(LogLevel::Warning,
                               "Lite scene shader requested but bindless texturing is unavailable; using the full shader");
    }
    // Built aside and swapped in only when complete, so a failed rebuild keeps the old pipeline.
    std::unique_ptr<IRHIShaderModule> vertexShader, fragmentShader;
    if (sceneBindless) {
        vertexShader = detail::CreateBuiltinShaderModule(device.get(), BuiltinShader::SceneVert, ShaderStage::Vertex);
        fragmentShader = detail::CreateBuiltinShaderModule(
            device.get(), lite ? BuiltinShader::SceneLiteFrag : BuiltinShader::SceneFullFrag, ShaderStage::Fragment);
        core::Log<"Rendering">(LogLevel::Info, "Scene shader: {} (bindless)", lite ? "lite" : "full");
    } else {
        vertexShader =
            detail::CreateBuiltinShaderModule(device.get(), BuiltinShader::SceneNonBindlessVert, ShaderStage::Vertex);
        fragmentShader =
            detail::CreateBuiltinShaderModule(device.get(), BuiltinShader::SceneNonBindlessFrag, ShaderStage::Fragment);
    }
    if (!vertexShader || !fragmentShader) {
        core::Log<"Rendering">(LogLevel::Error, "Failed to create shaders");
        return false;
    }

    GraphicsPipelineDesc desc;
    desc.vertexShader = vertexShader.get();
    desc.fragmentShader = fragmentShader.get();
    detail::AddMeshVertexInput(desc, true);
    desc.topology = PrimitiveTopology::TriangleList;
    desc.cullMode = CullMode::Back;
    desc.frontFace = FrontFace::CounterClockwise;
    desc.shadingRate = vk->caps.fragmentShadingRate;
    desc.depthTest = true;
    desc.depthWrite = true;
    desc.depthCompare = CompareOp::LessOrEqual;
    // With dynamic rendering these formats must equal those of the attachments open when the
    // pipeline draws, so a change here has to be matched where scene rendering begins.
    desc.colorFormats[0] = Fmt(Format::R16G16B16A16_SFLOAT);
    desc.colorFormats[1] = Fmt(Format::R8G8B8A8_UNORM);
    desc.depthFormat = Fmt(Format::D32_SFLOAT);
    // The position in this list is the set number: textures 0, scene 1, shadows 2, lighting 3.
    // BindSceneSets binds by the same numbers.
    desc.setLayouts = {sceneBindless ? bindlessRegistry->layout : textureSetLayout, sceneSetLayout, shadowSetLayout,
                       lightingSetLayout};
    std::unique_ptr<IRHIPipeline> pipeline = device->CreateGraphicsPipeline(desc);
    if (!pipeline) {
        core::Log<"Rendering">(LogLevel::Error, "Failed to create graphics pipeline");
        return false;
    }
    // Copied from the solid description, so both pipelines accept the same sets and push
    // constants. The twin is optional: if it cannot be made the function still succeeds, and the
    // draws that need it test for null.
    GraphicsPipelineDesc wire = desc;
    wire.wireframe = true;
    wire.depthWrite = false;
    wireframePipeline = device->CreateGraphicsPipeline(wire);
    if (wireframePipeline) core::Log<"Rendering">(LogLevel::Info, "Wireframe debug pipeline created");
    // Only the non-bindless fragment stage has the lines' resolve: with the bindless ones they stay in one pass.
    if (!wireframePipeline || sceneBindless || !debugLinePass->CreatePipelines(*this, wire)) debugLinePass->DropPipelines();
    scenePipeline = std::move(pipeline);
    // Variants were built from the previous description and shaders, so they go with them;
    // ScenePipeline makes new ones on demand.
    scenePipelineVariants.clear();
    // The stored description keeps raw pointers to the two shader modules. Moving the modules into
    // members keeps them alive at the same address for the variants built later.
    scenePipelineDesc = desc;
    sceneVertexShader = std::move(vertexShader);
    sceneFragmentShader = std::move(fragmentShader);
    return true;
}

// Returns the pipeline specialised for this frame's scenePaths, building it on first use and
// caching it by that value. It falls back to the general pipeline, and returns null only when
// there is no general one.
IRHIPipeline* RendererCore::ScenePipeline() {
    // The bindless shaders take no constants: one pipeline serves every frame.
    if (sceneBindless || scenePaths == kSceneAllPaths || !scenePipeline) return scenePipeline.get();
    // A null entry records a build that failed, so the same paths are not tried again each frame.
    for (const auto& [paths, variant] : scenePipelineVariants) {
        if (paths == scenePaths) return variant ? variant.get() : scenePipeline.get();
    }
    GraphicsPipelineDesc desc = scenePipelineDesc;
    desc.fragmentConstants = {scenePaths};
    std::unique_ptr<IRHIPipeline> built = device->CreateGraphicsPipeline(desc);
    if (!built) {
        core::Log<"Rendering">(LogLevel::Warning, "Scene pipeline for paths {:#x} not built; drawing with every path",
                               scenePaths);
    }
    // Taken before the move, which leaves built empty. The pipeline itself does not move, so the
    // pointer stays good while the variant is cached.
    IRHIPipeline* chosen = built ? built.get() : scenePipeline.get();
    scenePipelineVariants.emplace_back(scenePaths, std::move(built));
    return chosen;
}

// CreateScenePipeline destroys the pipelines it replaces, and frames in flight may still use them,
// hence the wait.
bool RendererCore::RebuildScenePipeline() {
    if (!device) return false;
    device->WaitIdle();
    return CreateScenePipeline();
}

bool RendererCore::CreateBuiltinPipelines() {
    // A fresh pipeline, storage and buffer set; the clouds of an earlier initialisation are gone.
    digitalHumans->Destroy(*this);
    digitalHumans->Create(*this);
    return true;
}


// Nothing here waits for the GPU, so the caller must make sure that no submitted frame still uses
// these pipelines.
void RendererCore::DestroyPipelines() {
    composite->DestroyPipeline();
    shadows->DestroyPipeline();
    sky->Destroy();
    wireframePipeline.reset();
    scenePipelineVariants.clear();
    scenePipeline.reset();
    sceneFragmentShader.reset();
    sceneVertexShader.reset();
}

}  // namespace zorv::rhi
