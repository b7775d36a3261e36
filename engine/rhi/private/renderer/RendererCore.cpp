// The renderer object: defaults, initialisation in its fixed order, display
// size and resize, shutdown.

#include "rhi/private/renderer/RendererCore.h"

#include <algorithm>
#include <cmath>

#include "core/Log.h"
#include "core/MemoryTracker.h"
#include "rhi/assets/MeshData.h"
#include "rhi/private/renderer/RendererGpu.h"
#include "rhi/private/renderer/RendererGpuTypes.h"
#include "rhi/private/renderer/AtmospherePass.h"
#include "rhi/private/renderer/CompositePass.h"
#include "rhi/private/renderer/RendererSurface.h"
#include "rhi/private/renderer/MeshUploadQueue.h"
#include "rhi/private/renderer/BloomPass.h"
#include "rhi/private/renderer/TemporalAAPass.h"
#include "rhi/private/renderer/MotionVectorPass.h"
#include "rhi/private/renderer/LocalShadowPass.h"
#include "rhi/private/renderer/ShadowCasterInstances.h"
#include "rhi/private/renderer/ShadowPass.h"
#include "rhi/private/renderer/SkinningPass.h"
#include "rhi/private/renderer/SkyPass.h"
#include "rhi/private/renderer/CullPass.h"
#include "rhi/private/renderer/PixelReadback.h"
#include "rhi/private/renderer/RuntimeVirtualTexture.h"
#include "rhi/private/renderer/EffectsPass.h"
#include "rhi/private/renderer/DebugLinePass.h"
#include "rhi/private/renderer/GpuParticlePass.h"
#include "rhi/private/renderer/TerrainPass.h"
#include "rhi/private/renderer/FluidPass.h"
#include "rhi/private/renderer/DigitalHumanPointCloudPass.h"
#include "rhi/private/renderer/UIOverlayPass.h"
#include "rhi/private/renderer/ReflectionProbePass.h"
#include "rhi/private/renderer/UpscalePass.h"
#include "rhi/private/renderer/BrdfLutPass.h"
#include "rhi/private/renderer/DDGIPass.h"
#include "rhi/private/renderer/RTGIPass.h"
#include "rhi/private/renderer/RTReflectionPass.h"
#include "rhi/private/renderer/PathTracerPass.h"
#include "rhi/private/renderer/VirtualShadowMapPass.h"
#include "rhi/private/renderer/DistanceFieldVolume.h"
#include "rhi/private/renderer/RadiantSurfaceCache.h"
#include "rhi/private/renderer/RadiantGIPass.h"
#include "rhi/private/renderer/RTVisibilityPass.h"
#include "rhi/private/renderer/MeshletPass.h"
#include "rhi/private/renderer/RayTracingScene.h"
#include "rhi/private/vulkan/vulkan_bindless_registry.h"
#include "rhi/private/vulkan/vulkan_buffer.h"
#include "rhi/private/vulkan/vulkan_device.h"
#include "rhi/private/vulkan/vulkan_swapchain.h"
#include "rhi/private/vulkan/vulkan_texture.h"

namespace zorv::rhi {

using core::LogLevel;

namespace {

uint8_t UnitByte(float f) { return static_cast<uint8_t>(std::clamp(f, 0.0f, 1.0f) * 255.0f + 0.5f); }

// The six procedural textures of the path tracer, parallax mapping, hair and grass.
struct ProceduralTexture {
    const char* failText;
    const char* okText;
    uint32_t width;
    uint32_t height;
    Format format;
    uint32_t RendererCore::*id;
    void (*texel)(uint32_t x, uint32_t y, uint8_t out[4]);
};

constexpr float kP = 25.132742f;  // 8 pi

uint32_t Checker(uint32_t x, uint32_t y) { return ((x >> 4) ^ (y >> 4)) & 1u; }

const ProceduralTexture kProceduralTextures[] = {
    {"Path-tracer checker texture create failed", "Path-tracer checker texture created (ID {})", 64, 64,
     Format::R8G8B8A8_SRGB, &RendererCore::ptCheckerTextureId,
     [](uint32_t x, uint32_t y, uint8_t out[4]) {
         uint8_t v = Checker(x, y) ? 235 : 70;
         out[0] = out[1] = out[2] = v;
     }},
    {"Path-tracer normal map create failed", "Path-tracer normal map created (ID {})", 64, 64, Format::R8G8B8A8_UNORM,
     &RendererCore::ptNormalTextureId,
     [](uint32_t x, uint32_t y, uint8_t out[4]) {
         float a = -0.7f * std::sin((static_cast<float>(x) + 0.5f) / 64.0f * kP);
         float b = -0.7f * std::sin((static_cast<float>(y) + 0.5f) / 64.0f * kP);
         float l = std::sqrt(a * a + b * b + 1.0f);
         out[0] = UnitByte(a / l * 0.5f + 0.5f);
         out[1] = UnitByte(b / l * 0.5f + 0.5f);
         out[2] = UnitByte(1.0f / l * 0.5f + 0.5f);
     }},
    {"Path-tracer ORM texture create failed", "Path-tracer ORM texture created (ID {})", 64, 64, Format::R8G8B8A8_UNORM,
     &RendererCore::ptOrmTextureId,
     [](uint32_t x, uint32_t y, uint8_t out[4]) {
         const bool c = Checker(x, y) != 0;
         out[0] = 0;
         out[1] = c ? 38 : 217;
         out[2] = c ? 255 : 0;
     }},
    {"Parallax height map create failed", "Parallax height map created (ID {})", 64, 64, Format::R8G8B8A8_UNORM,
     &RendererCore::parallaxHeightTextureId,
     [](uint32_t x, uint32_t y, uint8_t out[4]) {
         float h = 0.5f * std::cos((static_cast<float>(x) + 0.5f) / 64.0f * kP) *
                       std::cos((static_cast<float>(y) + 0.5f) / 64.0f * kP) +
                   0.5f;
         out[0] = out[1] = out[2] = UnitByte(h);
     }},
    {"Hair gradient texture create failed", "Hair gradient texture created (ID {})", 1, 64, Format::R8G8B8A8_SRGB,
     &RendererCore::hairGradientTextureId,
     [](uint32_t, uint32_t y, uint8_t out[4]) {
         float t = static_cast<float>(y) / 63.0f;
         out[0] = UnitByte(0.5f * t + 0.1f);
         out[1] = UnitByte(0.398f * t + 0.062f);
         out[2] = UnitByte(0.265f * t + 0.035f);
     }},
    {"Grass gradient texture create failed", "Grass gradient texture created (ID {})", 8, 64, Format::R8G8B8A8_SRGB,
     &RendererCore::grassGradientTextureId,
     [](uint32_t x, uint32_t y, uint8_t out[4]) {
         float t = static_cast<float>(y) / 63.0f, s = static_cast<float>(x) / 7.0f;
         out[0] = UnitByte(t * (0.345f + (0.16f - 0.345f) * s) + 0.085f + (0.03f - 0.085f) * s);
         out[1] = UnitByte(t * (0.345f + (0.32f - 0.345f) * s) + 0.125f + (0.1f - 0.125f) * s);
         out[2] = UnitByte(t * (0.07f + (0.12f - 0.07f) * s) + 0.02f + (0.04f - 0.02f) * s);
     }},
};

void ComputeRenderExtent(uint32_t displayW, uint32_t displayH, float scale, uint32_t& outW, uint32_t& outH) {
    outW = std::max<uint32_t>(1, static_cast<uint32_t>(static_cast<float>(displayW) * scale));
    outH = std::max<uint32_t>(1, static_cast<uint32_t>(static_cast<float>(displayH) * scale));
}

}  // namespace

SceneViewExtent FitSceneView(const SceneViewRect& rect, uint32_t width, uint32_t height) {
    const SceneViewExtent whole{0, 0, width, height};
    if (!rect.set || !(rect.width >= 1.0f) || !(rect.height >= 1.0f)) return whole;
    auto clampTo = [](float v, uint32_t limit) {
        return static_cast<int32_t>(std::clamp(std::round(v), 0.0f, static_cast<float>(limit)));
    };
    const int32_t x0 = clampTo(rect.x, width), x1 = clampTo(rect.x + rect.width, width);
    const int32_t y0 = clampTo(rect.y, height), y1 = clampTo(rect.y + rect.height, height);
    if (x1 - x0 < 1 || y1 - y0 < 1) return whole;
    return {x0, y0, static_cast<uint32_t>(x1 - x0), static_cast<uint32_t>(y1 - y0)};
}

RendererCore::RendererCore()
    : atmosphere(std::make_unique<AtmospherePass>()),
      composite(std::make_unique<CompositePass>()),
      skinning(std::make_unique<SkinningPass>()), cull(std::make_unique<CullPass>()), pixelReadback(std::make_unique<PixelReadback>()),
      rvt(std::make_unique<RuntimeVirtualTexture>()), gpuParticles(std::make_unique<GpuParticlePass>()), debugLinePass(std::make_unique<DebugLinePass>()), terrain(std::make_unique<TerrainPass>()),
      shadows(std::make_unique<ShadowPass>()), sky(std::make_unique<SkyPass>()),
      localShadows(std::make_unique<LocalShadowPass>()), bloom(std::make_unique<BloomPass>()),
      taa(std::make_unique<TemporalAAPass>()), motion(std::make_unique<MotionVectorPass>()), uiOverlay(std::make_unique<UIOverlayPass>()),
      meshUploads(std::make_unique<MeshUploadQueue>()), fluid(std::make_unique<FluidPass>()),
      digitalHumans(std::make_unique<DigitalHumanPointCloudPass>()),
      meshes(kMeshSlotCount),
      effects(std::make_unique<EffectsPass>()),
      probes(std::make_unique<ReflectionProbePass>()),
      upscale(std::make_unique<UpscalePass>()), brdfLut(std::make_unique<BrdfLutPass>()),
      rayTracing(std::make_unique<RayTracingScene>()), rtVisibility(std::make_unique<RTVisibilityPass>()),
      meshlets(std::make_unique<MeshletPass>()),
      rtReflections(std::make_unique<RTReflectionPass>()),
      rtgi(std::make_unique<RTGIPass>()),
      pathTracer(std::make_unique<PathTracerPass>()),
      vsm(std::make_unique<VirtualShadowMapPass>()),
      distanceFields(std::make_unique<DistanceFieldVolume>()),
      ddgi(std::make_unique<DDGIPass>()),
      radiant(std::make_unique<RadiantGIPass>()),
      surfaceCache(std::make_unique<RadiantSurfaceCache>()),
      shadowCasters(std::make_unique<ShadowCasterInstances>()) {}

uint32_t RendererCore::CreateDigitalHumanMesh(uint32_t vertexCount) {
    return digitalHumans->CreateMesh(*this, vertexCount);
}

DigitalHumanMeshStorage* RendererCore::GetDigitalHumanMeshStorage() {
    return initialized && digitalHumans->Ready() ? &digitalHumans->Storage() : nullptr;
}

uint32_t RendererCore::RegisterSkinnedMesh(const MeshData& mesh, uint32_t boneCount) {
    return skinning->Register(*this, mesh, boneCount);
}

void RendererCore::UpdateSkinnedMeshBones(uint32_t meshID, const glm::mat4* matrices, uint32_t count) {
    skinning->UpdateBones(meshID, matrices, count);
}

bool RendererCore::HasGpuSkinning() const { return skinning->IsAvailable(); }

bool RendererCore::UploadFontAtlas(const uint8_t* coverage, uint32_t size) {
    if (!initialized) return false;
    device->WaitIdle();
    uiOverlay->Destroy(*this);
    if (!uiOverlay->UploadFontAtlas(*this, coverage, size) || !uiOverlay->CreatePipeline(*this)) {
        uiOverlay->Destroy(*this);
        return false;
    }
    core::Log<"Rendering">(LogLevel::Info, "Font and UI pipeline initialized");
    return true;
}

void RendererCore::DrawUI(const UIOverlayList& list) { uiOverlay->Queue(&list); }

bool RendererCore::HasUIOverlay() const { return uiOverlay->Ready(); }

RendererCore::~RendererCore() {
    if (initialized) Shutdown();
    // A failed Initialize leaves what it made: release it before the device goes.
    ReleaseAll();
    swapchain.reset();
    vkSwapchain = nullptr;
    device.reset();
    vk = nullptr;
}

void RendererCore::SetShadowMapResolution(uint32_t requested) {
    if (initialized) {
        core::Log<"Rendering">(LogLevel::Warning, "SetShadowMapResolution({}) ignored: call before Initialize()",
                               requested);
        return;
    }
    uint32_t value = 256;
    while (value < requested && value < 4096) value *= 2;
    settings.shadowMapResolution = value;
}

void RendererCore::SetLocalShadowResolutions(uint32_t spot, uint32_t point) {
    settings.spotShadowTileSize = std::max<uint32_t>(spot, 16);
    settings.pointShadowFaceSize = std::max<uint32_t>(point, 16);
}

void RendererCore::SetRVTAtlasSize(uint32_t size) { settings.rvtAtlasSize = ClampRVTAtlasSize(size); }

void RendererCore::ResetTemporalHistory() {
    taa->ResetHistory();
    upscale->RequestHistoryReset();
    // The sky view is rebuilt from the current sun on the next frame.
    atmosphere->ResetHistory();
    // The cards are lit by the sun of the scenario about to run.
    settings.surfaceCacheBakeRequested = true;
}

bool RendererCore::IsBindlessTextureAvailable() const {
    return bindlessRegistry && bindlessRegistry->set != VK_NULL_HANDLE;
}

uint32_t RendererCore::MeshIndexCount(uint32_t meshID) const {
    return meshID < kMeshSlotCount ? meshes[meshID].indexCount : 0;
}

bool RendererCore::Initialize(SDL_Window* window, uint32_t width, uint32_t height) {
    // 1. The extents start at the window size; the render scale applies on the first sync.
    displayWidth = renderWidth = width;
    displayHeight = renderHeight = height;
    view = FitSceneView(sceneView, width, height);

    // 2. Device.
    swapchain.reset();
    vkSwapchain = nullptr;
    device.reset();
    WindowSurface surface;
    if (!detail::MakeWindowSurface(window, surface)) return false;
    {
        auto created = std::make_unique<vulkan::VulkanDevice>();
        created->enableValidation = enableValidation;
        created->enableSynchronizationValidation = enableSynchronizationValidation;
        created->appleCaps = appleCaps;
        created->windowInstanceExtensions = surface.instanceExtensions;
        if (!created->Initialize()) {
            core::Log<"Rendering">(LogLevel::Error, "Failed to create Vulkan device");
            return false;
        }
        vk = created.get();
        device = std::move(created);
    }

    // 3. Swap chain.
    swapchain = device->CreateSwapchain(surface, width, height);
    if (!swapchain) {
        core::Log<"Rendering">(LogLevel::Error, "Failed to create swap chain");
        return false;
    }
    vkSwapchain = static_cast<vulkan::VulkanSwapchain*>(swapchain.get());

    // 4. Display size follows the swap chain.
    SyncDisplaySize();

    // 5. Descriptor infrastructure.
    if (!CreateDescriptorInfrastructure()) {
        core::Log<"Rendering">(LogLevel::Error, "Failed to create descriptor infrastructure");
        return false;
    }

    // 6. Scene pipeline (logs its own cause).
    if (!CreateScenePipeline()) return false;

    // 7-8. Point-cloud pipeline; its mesh storage comes with the face point clouds.
    CreateBuiltinPipelines();

    // 9. Look-up tables and probes. The composite reads the sky tables: without
    // them no frame reaches the screen.
    if (!atmosphere->Create(*this)) {
        core::Log<"Rendering">(LogLevel::Error, "Failed to create the atmosphere look-up tables");
        return false;
    }
    // Without the table binding 2 keeps the sky-view placeholder.
    (void)brdfLut->Create(*this);
    // Without probes the scene's reflections come from the sky-view table (the pass logged why).
    (void)probes->Create(*this);

    // 10-11. Sky and shadow pipelines; the casters' set layout first (without it no shadows).
    (void)shadowCasters->Create(*this);
    (void)sky->CreatePipeline(*this);
    (void)shadows->CreatePipeline(*this);
    if (!sky->pipeline) {
        core::Log<"Rendering">(LogLevel::Error, "Failed to create the sky pipeline");
        return false;
    }

    // 12. White fallback texture.
    {
        const uint8_t white[4] = {255, 255, 255, 255};
        TextureDesc desc;
        desc.width = 1;
        desc.height = 1;
        desc.format = Format::R8G8B8A8_SRGB;
        desc.pixels = white;
        // Nearest, so no anisotropic filter runs: untextured surfaces often sample
        // it at one coordinate (models without UVs), and with zero derivatives
        // some drivers' anisotropic path returns black instead of the texel.
        desc.filter = 0;
        whiteTextureId = CreateGPUTexture(desc);
        if (whiteTextureId == kInvalidId) {
            core::Log<"Rendering">(LogLevel::Error, "Failed to create white fallback texture");
            return false;
        }
        core::Log<"Rendering">(LogLevel::Info, "White fallback texture created (ID {})", whiteTextureId);
        // The bindless scene shader multiplies its diffuse light by the
        // occlusion binding of the lighting set: until an occlusion pass
        // writes it, it holds white (nothing occluded), not the sky table.
        const vulkan::VulkanTexture* whiteTexture = textureTable[whiteTextureId].texture.get();
        if (lightingSet && whiteTexture) {
            detail::WriteImages(vk, lightingSet,
                                {{4, VK_DESCRIPTOR_TYPE_COMBINED_IMAGE_SAMPLER, whiteTexture->view, whiteTexture->sampler,
                                  VK_IMAGE_LAYOUT_SHADER_READ_ONLY_OPTIMAL}});
        }
    }

    // 13. Procedural textures.
    for (const ProceduralTexture& t : kProceduralTextures) {
        std::vector<uint8_t> pixels(static_cast<size_t>(t.width) * t.height * 4);
        for (uint32_t y = 0; y < t.height; ++y) {
            for (uint32_t x = 0; x < t.width; ++x) {
                uint8_t* p = &pixels[(static_cast<size_t>(y) * t.width + x) * 4];
                p[3] = 255;
                t.texel(x, y, p);
            }
        }
        TextureDesc desc;
        desc.width = t.width;
        desc.height = t.height;
        desc.format = t.format;
        desc.pixels = pixels.data();
        const uint32_t id = CreateGPUTexture(desc);
        this->*(t.id) = id;
        if (id == kInvalidId) {
            core::Log<"Rendering">(LogLevel::Warning, "{}", t.failText);
        } else {
            core::Log<"Rendering">(LogLevel::Info, fmt::runtime(t.okText), id);
        }
    }

    // 14. Per-frame scene buffers.
    if (!CreateSceneBuffers()) {
        core::Log<"Rendering">(LogLevel::Error, "Failed to create scene buffers");
        return false;
    }

    // 15. GPU culling, skinning and mesh-shader pipelines.
    // Without it the scene is culled on the CPU.
    (void)cull->Create(*this);
    (void)skinning->Create(*this);

    // 16. Shadows, virtual shadow maps, Radiant GI, depth.
    // Without cascades the frame still draws, unshadowed (the pass logged why).
    if (shadows->Create(*this)) (void)localShadows->Create(*this, shadows->set, shadows->sampler);
    // Off until r.vsm 1; without the atlas r.vsm stays inert (the pass logged why).
    (void)vsm->Create(*this, shadows->set);
    // Without the mesh fields Radiant has no geometry; the lighting keeps the harmonics.
    if (!distanceFields->Create(*this)) {
        core::Log<"Rendering">(LogLevel::Warning, "Failed to create Radiant SDFs — r.radiant will be inert");
    }
    // The scene pipelines are built for a depth target, an HDR target and the
    // normal G-buffer, and only the composite brings a frame to the screen: a
    // renderer missing any of them cannot draw, so start-up stops.
    if (!CreateDepthTarget()) {
        core::Log<"Rendering">(LogLevel::Error, "Failed to create depth buffer ({}x{})", renderWidth, renderHeight);
        return false;
    }

    // 17. HDR target, composite pipeline and the screen-sized targets.
    if (!CreateHDRTarget()) {
        core::Log<"Rendering">(LogLevel::Error, "Failed to create HDR render target ({}x{})", renderWidth, renderHeight);
        return false;
    }
    if (!composite->CreatePipeline(*this)) {
        core::Log<"Rendering">(LogLevel::Error, "Failed to create the composite pipeline");
        return false;
    }
    if (!CreateNormalGBuffer()) {
        core::Log<"Rendering">(LogLevel::Error, "Failed to create normal G-buffer ({}x{})", renderWidth, renderHeight);
        return false;
    }
    // Without it the debug lines are drawn in one pass (logged).
    (void)debugLinePass->CreateTargets(*this);
    // Without the pyramid the frame is drawn without bloom (the pass logged why).
    if (bloom->CreatePipelines(*this)) (void)bloom->CreateTargets(*this);
    // Without the resolve the frame is drawn unjittered (the pass logged why).
    if (taa->CreatePipeline(*this)) (void)taa->CreateTargets(*this);
    if (motion->CreatePipeline(*this)) (void)motion->CreateTarget(*this);
    if (upscale->CreatePipeline(*this)) (void)upscale->CreateTargets(*this);
    // Without them the lens streak is computed for every pixel (logged).
    (void)composite->streakTiles.CreateTargets(*this);
    // Made on every device: the composite's view shows it even where no meshlet path fills it.
    (void)CreateVisibilityBuffer();
    // Without task and mesh shaders (or bindless textures) meshes draw through the vertex pipeline.
    (void)meshlets->Create(*this);
    // Without acceleration structures nothing is traced and the lighting stays rasterised.
    (void)rayTracing->Create(*this);
    // Without ray-tracing pipelines each mask logs why and the raster lighting stays.
    (void)rtVisibility->SetupAO(*this);
    (void)rtVisibility->SetupShadows(*this);
    // Refraction is a second pipeline on the reflections' layout, so it needs them first.
    if (rtReflections->SetupReflections(*this)) (void)rtReflections->SetupRefraction(*this);
    // GI shares the reflections' layouts and hit-shader sets; it sets up its filter itself.
    (void)rtgi->Setup(*this);
    // The probe volume traces through GI's layouts and hit shading; it starts switched off.
    (void)ddgi->Setup(*this);
    // The gather reads the cards, so the atlas comes first; without it r.radiant.indirect
    // keeps the harmonics (the passes logged why).
    if (surfaceCache->Create(*this)) {
        (void)radiant->Create(*this);
        if (!surfaceCache->CreateBakePipeline(*this)) {
            core::Log<"Rendering">(LogLevel::Warning, "Failed to create surface cache bake pipeline — atlas stays black");
        }
    }
    // Without ray-tracing pipelines the path tracer logs why and r.pt changes nothing on screen.
    (void)pathTracer->Create(*this);
    vsm->PublishToComposite(*this);
    composite->PublishAtmosphere(*this);
    (void)composite->PublishDebugInputs(*this);

    // 18. Per-frame instance streams.
    for (uint32_t i = 0; i < kFramesInFlight; ++i) {
        instanceVertexBuffers[i] = device->CreateBuffer(BufferUsage::Vertex, 458752, nullptr);
        if (!instanceVertexBuffers[i]) core::Log<"Rendering">(LogLevel::Warning, "Failed to create instance buffer");
    }

    // 19. Megabuffers.
    if (!AllocateMeshMegabuffers()) {
        core::Log<"Rendering">(LogLevel::Warning,
                               "Megabuffer build failed \u2014 static-batch indirect path will fall back");
    }

    // 20. Built-in meshes.
    {
        const MeshData builtins[kBuiltinMeshCount] = {
            MeshData::CreateCube(1.0f),
            MeshData::CreatePlane(1.0f, 1.0f, 1, 1),
            MeshData::CreateSphere(32, 16, 0.5f),
            MeshData::CreateCylinder(0.5f, 1.0f, 32),
            MeshData::CreateGrass(64, 5, 5, 0.7f, 0.9f, 0.02f, 10, 0.12f, 0.0f, 0.0f, 0.0f),
            MeshData::CreateGrass(500, 5, 4, 6.0f, 1.4f, 0.03f, 70, 0.06f, 0.55f, 0.25f, 0.8f),
            MeshData::CreateRock(0.5f, 24, 0.35f, 1337),
            MeshData::CreateTree(2.6f, 0.13f, 4, 2025, false, 0.34f),
            MeshData::CreateTree(2.6f, 0.13f, 4, 2025, true, 0.34f),
        };
        for (uint32_t id = 0; id < kBuiltinMeshCount; ++id) {
            if (!UploadMesh(id, builtins[id])) return false;
            if (id == 0) {
                core::Log<"Rendering">(LogLevel::Info, "Cube mesh: {} verts, {} indices", builtins[0].vertices.size(),
                                       builtins[0].indices.size());
            }
        }
    }

    // 22. Frame slots.
    if (!CreateFrameSlots()) {
        core::Log<"Rendering">(LogLevel::Error, "Failed to create per-frame resources");
        return false;
    }

    // 23. GPU timestamps.
    CreateTimestampPool();

    // 24. Console commands.
    RegisterConsoleCommands();

    // 25. Initialised.
    initialized = true;

    // 26-29. Virtual texturing, terrain, particles and the fluid surface.
    rvt->Initialize(settings);
    (void)rvt->InitializeGpu(*this);
    (void)terrain->Create(*this);
    (void)effects->Create(*this);
    (void)gpuParticles->Create(*this);
    (void)fluid->Create(*this);

    core::Log<"Rendering">(LogLevel::Info, "Renderer initialized successfully (indexed PBR vertex format)");
    return true;
}

void RendererCore::SyncDisplaySize() {
    if (!swapchain) return;
    Extent2D extent = swapchain->GetExtent();
    if (extent.width == 0 || extent.height == 0) return;
    if (extent.width == displayWidth && extent.height == displayHeight) return;
    core::Log<"Rendering">(LogLevel::Info, "Display size follows the swapchain: {}x{} -> {}x{}", displayWidth,
                           displayHeight, extent.width, extent.height);
    displayWidth = extent.width;
    displayHeight = extent.height;
    view = FitSceneView(sceneView, displayWidth, displayHeight);
    ComputeRenderExtent(view.width, view.height, settings.renderScale, renderWidth, renderHeight);
}

void RendererCore::Resize(uint32_t width, uint32_t height) {
    if (width == 0 || height == 0 || !device) return;
    device->WaitIdle();
    displayWidth = width;
    displayHeight = height;
    if (swapchain) swapchain->Resize(width, height);
    SyncDisplaySize();
    RecreateSceneTargets();
    // A capture of the old size cannot be read back any more.
    captureReady = false;
}

void RendererCore::RecreateSceneTargets() {
    if (!device) return;
    device->WaitIdle();
    view = FitSceneView(sceneView, displayWidth, displayHeight);
    ComputeRenderExtent(view.width, view.height, settings.renderScale, renderWidth, renderHeight);
    DestroyDepthTarget();
    (void)CreateDepthTarget();
    DestroyNormalGBuffer();
    debugLinePass->DestroyTargets(*this);
    composite->streakTiles.DestroyTargets(*this);
    DestroyHDRTarget();
    // The composite set survives: the new targets are written into it again.
    bloom->DestroyTargets(*this);
    taa->DestroyTargets(*this);
    motion->DestroyTarget(*this);
    upscale->DestroyTargets(*this);
    DestroyVisibilityBuffer();
    if (CreateHDRTarget()) {
        (void)CreateNormalGBuffer();
        (void)debugLinePass->CreateTargets(*this);
        (void)bloom->CreateTargets(*this);
        (void)taa->CreateTargets(*this);
        (void)motion->CreateTarget(*this);
        (void)upscale->CreateTargets(*this);
        (void)composite->streakTiles.CreateTargets(*this);
        (void)CreateVisibilityBuffer();
        rtVisibility->Resize(*this);
        rtReflections->Resize(*this);
        rtgi->Resize(*this);
        pathTracer->Resize(*this);
        ddgi->UpdateDescriptors(*this);
        radiant->Resize(*this);
    }
    rvt->OnResize(*this);
    gpuParticles->Resize(*this);
    vsm->PublishToComposite(*this);
    composite->PublishAtmosphere(*this);
    // The extent-sized debug inputs above were made again.
    (void)composite->PublishDebugInputs(*this);
}

void RendererCore::Shutdown() {
    if (!initialized) return;
    if (device) device->WaitIdle();
    UnregisterConsoleCommands();
    ReleaseAll();
    swapchain.reset();
    vkSwapchain = nullptr;
    initialized = false;
    core::Log<"Rendering">(LogLevel::Info, "Renderer shut down");
}

void RendererCore::ReleaseAll() {
    if (!vk || vk->device == VK_NULL_HANDLE) return;
    vkDeviceWaitIdle(vk->device);
    DestroyDepthTarget();
    if (timestampPool) {
        vkDestroyQueryPool(vk->device, timestampPool, nullptr);
        timestampPool = VK_NULL_HANDLE;
    }
    gpuTimingAvailable = false;
    for (FrameSlot& slot : frames) {
        slot.commandBuffer.reset();
        slot.secondCommandBuffer.reset();
        slot.fence.reset();
        slot.sceneFence.reset();
        slot.timestampsWritten = false;
        slot.timerCount = 0;
    }
    retiredMeshBuffers.clear();
    retiredBottomLevels.clear();
    for (MeshSlot& slot : meshes) {
        slot.vertexBuffer.reset();
        slot.indexBuffer.reset();
        if (slot.trackedBytes > 0) core::MemoryTracker::Instance().RemoveTaggedBytes("RHI/Mesh", slot.trackedBytes);
        slot.trackedBytes = 0;
    }
    for (TextureRecord& row : textureTable) {
        row.texture.reset();
        if (row.trackedBytes > 0) core::MemoryTracker::Instance().RemoveTaggedBytes("RHI/Texture", row.trackedBytes);
        row.trackedBytes = 0;
    }
    textureTable.clear();
    setToBindlessSlot.clear();
    uiOverlay->Destroy(*this);
    skinning->Destroy(*this);
    cull->Destroy(*this);
    rvt->Shutdown();
    gpuParticles->Destroy(*this);
    debugLinePass->Destroy(*this);
    effects->Destroy();
    fluid->Destroy(*this);
    terrain->Destroy(*this);
    digitalHumans->Destroy(*this);
    bloom->Destroy(*this);
    taa->Destroy(*this);
    motion->Destroy(*this);
    upscale->Destroy(*this);
    brdfLut->Destroy(*this);
    localShadows->Destroy(*this);
    vsm->Destroy(*this);
    shadows->Destroy(*this);
    meshUploads->Destroy();
    probes->Destroy(*this);
    rtVisibility->Destroy(*this);
    meshlets->Destroy(*this);
    ddgi->Destroy(*this);
    radiant->Destroy(*this);
    surfaceCache->Destroy(*this);
    rtgi->Destroy(*this);
    rtReflections->Destroy(*this);
    pathTracer->Destroy(*this);
    distanceFields->Destroy(*this);
    rayTracing->Destroy(*this);
    atmosphere->Destroy(*this);
    composite->debugInputs.Destroy(*this);
    composite->streakTiles.Destroy(*this);
    DestroyNormalGBuffer();
    DestroyVisibilityBuffer();
    pixelReadback->Destroy();
    DestroyHDRTarget();
    DestroyPipelines();
    shadowCasters->Destroy(*this);
    DestroyDescriptorInfrastructure();
    megaVertexBuffer.reset();
    megaIndexBuffer.reset();
    for (auto& b : instanceVertexBuffers) b.reset();
    captureBuffer.reset();
    captureBufferSize = 0;
    captureReady = false;
    vk->RetirePendingUploads(true);
}

}  // namespace zorv::rhi
