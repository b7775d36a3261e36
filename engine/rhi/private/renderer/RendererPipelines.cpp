// The scene pipeline (full, lite or non-bindless, and its wireframe twin) and
// the built-in pipelines Initialize makes itself: point cloud, sky, shadow
// casters and composition.

#include "core/Log.h"
#include "rhi/Renderer.h"
#include "rhi/ShaderLibrary.h"
#include "rhi/assets/MeshData.h"
#include "rhi/private/renderer/AtmospherePass.h"
#include "rhi/private/renderer/CompositePass.h"
#include "rhi/private/renderer/RendererGpu.h"
#include "rhi/private/vulkan/vulkan_bindless_registry.h"
#include "rhi/private/vulkan/vulkan_device.h"

namespace zorv::rhi {

using core::LogLevel;

namespace {

uint32_t Fmt(Format f) { return static_cast<uint32_t>(f); }

// The mesh vertex (100 bytes): every attribute the scene shaders declare.
void AddMeshVertexInput(GraphicsPipelineDesc& desc, bool withLightmapAndColor) {
    desc.vertexBindings = {{0, kVertexStride, false}};
    desc.vertexAttributes = {
        {0, 0, Fmt(Format::R32G32B32_SFLOAT), 0},     {1, 0, Fmt(Format::R32G32B32_SFLOAT), 12},
        {2, 0, Fmt(Format::R32G32_SFLOAT), 24},       {3, 0, Fmt(Format::R32G32B32_SFLOAT), 32},
        {4, 0, Fmt(Format::R32G32B32A32_UINT), 60},   {5, 0, Fmt(Format::R32G32B32A32_SFLOAT), 76},
    };
    if (withLightmapAndColor) {
        desc.vertexAttributes.push_back({6, 0, Fmt(Format::R32G32_SFLOAT), 92});
        desc.vertexAttributes.push_back({7, 0, Fmt(Format::R32G32B32A32_SFLOAT), 44});
    }
}

}  // namespace

bool Renderer::CreateScenePipeline() {
    sceneBindless = IsBindlessTextureAvailable();
    const bool lite = settings.sceneLiteRequested && sceneBindless;
    if (settings.sceneLiteRequested && !sceneBindless) {
        core::Log<"Rendering">(LogLevel::Warning,
                               "Lite scene shader requested but bindless texturing is unavailable; using the full shader");
    }
    wireframePipeline.reset();
    scenePipeline.reset();
    sceneFragmentShader.reset();
    sceneVertexShader.reset();

    if (sceneBindless) {
        sceneVertexShader = detail::CreateBuiltinShaderModule(device.get(), BuiltinShader::SceneVert, ShaderStage::Vertex);
        sceneFragmentShader = detail::CreateBuiltinShaderModule(
            device.get(), lite ? BuiltinShader::SceneLiteFrag : BuiltinShader::SceneFullFrag, ShaderStage::Fragment);
        core::Log<"Rendering">(LogLevel::Info, "Scene shader: {} (bindless)", lite ? "lite" : "full");
    } else {
        sceneVertexShader =
            detail::CreateBuiltinShaderModule(device.get(), BuiltinShader::SceneNonBindlessVert, ShaderStage::Vertex);
        sceneFragmentShader =
            detail::CreateBuiltinShaderModule(device.get(), BuiltinShader::SceneNonBindlessFrag, ShaderStage::Fragment);
    }
    if (!sceneVertexShader || !sceneFragmentShader) {
        core::Log<"Rendering">(LogLevel::Error, "Failed to create shaders");
        return false;
    }

    GraphicsPipelineDesc desc;
    desc.vertexShader = sceneVertexShader.get();
    desc.fragmentShader = sceneFragmentShader.get();
    AddMeshVertexInput(desc, true);
    desc.topology = PrimitiveTopology::TriangleList;
    desc.cullMode = CullMode::Back;
    desc.frontFace = FrontFace::CounterClockwise;
    desc.shadingRate = vk->caps.fragmentShadingRate;
    desc.depthTest = true;
    desc.depthWrite = true;
    desc.depthCompare = CompareOp::LessOrEqual;
    desc.colorFormats[0] = Fmt(Format::R16G16B16A16_SFLOAT);
    desc.colorFormats[1] = Fmt(Format::R8G8B8A8_UNORM);
    desc.depthFormat = Fmt(Format::D32_SFLOAT);
    desc.setLayouts = {sceneBindless ? bindlessRegistry->layout : textureSetLayout, sceneSetLayout, shadowSetLayout,
                       lightingSetLayout};
    scenePipeline = device->CreateGraphicsPipeline(desc);
    if (!scenePipeline) {
        core::Log<"Rendering">(LogLevel::Error, "Failed to create graphics pipeline");
        return false;
    }
    GraphicsPipelineDesc wire = desc;
    wire.wireframe = true;
    wire.depthWrite = false;
    wireframePipeline = device->CreateGraphicsPipeline(wire);
    if (wireframePipeline) core::Log<"Rendering">(LogLevel::Info, "Wireframe debug pipeline created");
    return true;
}

bool Renderer::RebuildScenePipeline() {
    if (!device) return false;
    device->WaitIdle();
    return CreateScenePipeline();
}

bool Renderer::CreateBuiltinPipelines() {
    // Point clouds of the face demonstration.
    pointCloudVertexShader =
        detail::CreateBuiltinShaderModule(device.get(), BuiltinShader::PointCloudVert, ShaderStage::Vertex);
    pointCloudFragmentShader =
        detail::CreateBuiltinShaderModule(device.get(), BuiltinShader::PointCloudFrag, ShaderStage::Fragment);
    if (pointCloudVertexShader && pointCloudFragmentShader) {
        GraphicsPipelineDesc desc;
        desc.vertexShader = pointCloudVertexShader.get();
        desc.fragmentShader = pointCloudFragmentShader.get();
        desc.topology = PrimitiveTopology::PointList;
        desc.cullMode = CullMode::None;
        desc.vertexBindings = {{0, 12, false}};
        desc.vertexAttributes = {{0, 0, Fmt(Format::R32G32B32_SFLOAT), 0}};
        desc.colorFormats[0] = Fmt(Format::R16G16B16A16_SFLOAT);
        desc.colorFormats[1] = Fmt(Format::R8G8B8A8_UNORM);
        desc.depthFormat = Fmt(Format::D32_SFLOAT);
        desc.depthTest = true;
        desc.depthWrite = true;
        desc.depthCompare = CompareOp::LessOrEqual;
        pointCloudPipeline = device->CreateGraphicsPipeline(desc);
        if (pointCloudPipeline) core::Log<"Rendering">(LogLevel::Info, "DigitalHuman point-cloud pipeline created");
    }
    core::Log<"Rendering">(LogLevel::Info, "DigitalHuman mesh storage: not part of this build yet, no face point clouds");
    return true;
}

bool Renderer::CreateSkyAndShadowPipelines() {
    skyVertexShader = detail::CreateBuiltinShaderModule(device.get(), BuiltinShader::SkyVert, ShaderStage::Vertex);
    skyFragmentShader = detail::CreateBuiltinShaderModule(device.get(), BuiltinShader::SkyFrag, ShaderStage::Fragment);
    if (skyVertexShader && skyFragmentShader && atmosphere->skySampleSetLayout) {
        GraphicsPipelineDesc desc;
        desc.vertexShader = skyVertexShader.get();
        desc.fragmentShader = skyFragmentShader.get();
        desc.cullMode = CullMode::None;
        desc.colorFormats[0] = Fmt(Format::R16G16B16A16_SFLOAT);
        desc.colorFormats[1] = Fmt(Format::R8G8B8A8_UNORM);
        desc.depthFormat = Fmt(Format::D32_SFLOAT);
        desc.depthTest = true;
        desc.depthWrite = false;
        desc.depthCompare = CompareOp::LessOrEqual;
        desc.setLayouts = {atmosphere->skySampleSetLayout};
        skyPipeline = device->CreateGraphicsPipeline(desc);
        if (skyPipeline) core::Log<"Rendering">(LogLevel::Info, "Sky pipeline created successfully");
    }

    shadowVertexShader = detail::CreateBuiltinShaderModule(device.get(), BuiltinShader::ShadowVert, ShaderStage::Vertex);
    shadowFragmentShader =
        detail::CreateBuiltinShaderModule(device.get(), BuiltinShader::ShadowFrag, ShaderStage::Fragment);
    if (shadowVertexShader && shadowFragmentShader) {
        GraphicsPipelineDesc desc;
        desc.vertexShader = shadowVertexShader.get();
        desc.fragmentShader = shadowFragmentShader.get();
        desc.cullMode = CullMode::Front;
        desc.frontFace = FrontFace::CounterClockwise;
        AddMeshVertexInput(desc, false);
        desc.depthFormat = Fmt(Format::D32_SFLOAT);
        desc.depthTest = true;
        desc.depthWrite = true;
        desc.depthCompare = CompareOp::LessOrEqual;
        shadowPipeline = device->CreateGraphicsPipeline(desc);
        if (shadowPipeline) core::Log<"Rendering">(LogLevel::Info, "Shadow pipeline created successfully");
    }
    return true;
}

bool Renderer::RebuildPipelinesFromShaderLibrary() {
    if (!device) return false;
    // Only sources without #include: the library compiles a lone file.
    static constexpr const char* kReloadable[] = {"sky.vert", "sky.frag", "shadow.vert", "shadow.frag"};
    ShaderLibrary& library = ShaderLibrary::Instance();
    for (const char* name : kReloadable) {
        if (library.GetHandle(name).id != 0) continue;  // ReloadAll has recompiled it already
        (void)library.LoadShader(name, std::string("engine/rhi/private/vulkan/shaders/") + name);
    }
    device->WaitIdle();
    (void)CreateSkyAndShadowPipelines();
    const bool ok = skyPipeline && shadowPipeline;
    if (ok) {
        core::Log<"Rendering">(LogLevel::Info, "Hot-reload: sky and shadow pipelines rebuilt from the shader library");
    } else {
        core::Log<"Rendering">(LogLevel::Error, "Hot-reload: rebuilding the sky and shadow pipelines failed");
    }
    return ok;
}

void Renderer::DestroyPipelines() {
    composite->DestroyPipeline();
    shadowPipeline.reset();
    shadowFragmentShader.reset();
    shadowVertexShader.reset();
    skyPipeline.reset();
    skyFragmentShader.reset();
    skyVertexShader.reset();
    pointCloudPipeline.reset();
    pointCloudFragmentShader.reset();
    pointCloudVertexShader.reset();
    wireframePipeline.reset();
    scenePipeline.reset();
    sceneFragmentShader.reset();
    sceneVertexShader.reset();
}

}  // namespace zorv::rhi
