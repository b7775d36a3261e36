#include "app/render/RenderModule.h"

#include <cstdio>
#include <cstdlib>
#include <optional>
#include <string>

#include <glm/gtc/matrix_transform.hpp>
#include <glm/gtc/quaternion.hpp>

#include "anim/BlueprintAnimationDriver.h"
#include "app/content/AssetFileChanges.h"
#include "app/render/ClothDebugLines.h"
#include "app/render/DefaultScene.h"
#include "app/engine/GameViewport.h"
#include "app/render/MobileRenderTier.h"
#include "diagnostics/CrashReporter.h"
#include "app/engine/Engine.h"
#include "app/engine/ModuleRegistry.h"
#include "app/interfaces/FrameCaps.h"
#include "app/interfaces/GameplayCameras.h"
#include "app/engine/SceneLandscape.h"
#include "app/interfaces/WorldStreaming.h"
#include "app/demo/TestCasterCommands.h"
#include "app/interfaces/EditorSession.h"
#include "asset/HotReloadSystem.h"
#include "rhi/ShaderSourceFolder.h"
#include "core/ConsoleVariables.h"
#include "gameplay/CameraManager.h"
#include "core/Log.h"
#include "core/Profiler.h"
#include "project/ProjectManager.h"
#include "physics/ClothSimulator.h"
#include "physics/PhysicsWorld.h"
#include "physics/RopeSimulator.h"
#include "platform/Environment.h"
#include "platform/MessageBox.h"
#include "platform/Window.h"
#include "rhi/PipelineCompileHook.h"
#include "rhi/Renderer.h"
#include "rhi/ShaderLibrary.h"
#include "rhi/SceneExtraction.h"
#include "rhi/RendererAssetHost.h"
#include "rhi/assets/AnimatedMeshRuntime.h"
#include "rhi/assets/MaterialLibrary.h"
#include "rhi/assets/MeshAssetImport.h"
#include "world/Components.h"
#include "world/World.h"

namespace zorv::app {

namespace {

using core::LogLevel;

// Lets the CPU skinning path be seen and compared on a device with GPU skinning.
core::ConsoleVariableBool CVarForceCpuSkinning(
    "r.skinning.forceCpu", false, "Skin animated meshes on the CPU even where the GPU can (0/1); meshes bound afterwards",
    core::CVarFlag_Content);

// Runs nobody watches: a message box would wait for a click forever.
bool IsUnattendedRun(const EngineOptions& options) {
    return options.framesText.has_value() || options.renderTest.has_value() || options.framesFlag ||
           platform::GetEnvironmentVariable("CI").has_value();
}

}  // namespace

RenderModule::RenderModule() = default;
RenderModule::~RenderModule() = default;

void RenderModule::Publish(ModulePublisher& publisher) {
    publisher.Publish<rhi::Renderer>([this] { return m_renderer.get(); });
    publisher.Publish<rhi::AnimatedMeshRuntime>([this] { return m_animatedMeshRuntime.get(); });
    publisher.Publish<RenderHooks>([this] { return this; });
}

void RenderModule::RegisterCommands(Engine& engine, CommandBlock block, ModuleCommands& commands) {
    if (block == CommandBlock::TestCasters) commands.Take([&engine] { RegisterTestCasterCommands(engine); });
    else if (block == CommandBlock::TestCasterMaterials)
        commands.Take([&engine] { RegisterTestCasterMaterialCommands(engine); });
}

bool RenderModule::Start(Engine& engine) {
    platform::Window& window = engine.GetWindow();
    if (engine.IsHeadless()) {
        core::Log<"Rendering">(LogLevel::Info, "Headless mode \u2014 renderer not created");
        return true;
    }
    const bool vulkanWindow = engine.IsWindowCreated() && window.IsVulkanCapable();
    if (vulkanWindow) {
        // Pipeline compiles can take seconds on a software device: keep the window answering meanwhile.
        rhi::SetBeforePipelineCompileHook([] { platform::Window::PumpEventsThrottled(); });
        m_renderer = std::make_unique<rhi::Renderer>();
        m_renderer->SetAppleCaps(engine.GetOptions().appleCaps);
        const std::optional<int32_t> tier = ParseMobileTierOption(engine.GetOptions().mobileTier);
        const auto mobileTier = static_cast<platform::MobileTier>(tier.value_or(0));
        const platform::MobileRenderProfile profile = platform::GetMobileRenderProfile(mobileTier);
        if (tier) {
            if (FrameCaps* found = engine.Published<FrameCaps>()) found->SetMobileTier(*tier, static_cast<double>(profile.targetFps));
            ConfigureRendererForMobileTier(*m_renderer, profile);
        }
        if (m_renderer->Initialize(window.GetSDLWindow(), static_cast<uint32_t>(window.GetPixelWidth()),
                                   static_cast<uint32_t>(window.GetPixelHeight()))) {
            core::Log<"Rendering">(LogLevel::Info, "Renderer initialized (Vulkan)");
            core::CrashReporter::SetGpuName(m_renderer->DeviceName());
            if (tier) (void)ApplyMobileRenderProfile(mobileTier, profile, m_renderer->IsSceneShaderLite());
        } else {
            m_renderer.reset();
            rhi::SetBeforePipelineCompileHook({});
        }
    }
    if (m_renderer) {
        m_demoFace.RegisterCommands();
        asset::WatchShaderSources(rhi::ShaderSourceFolder(), [this](const std::string& path) {
            rhi::ShaderLibrary::Instance().ReloadAll();
            if (m_renderer) (void)m_renderer->RebuildPipelinesForShaderSource(path);
        });
        if (engine.IsRenderTest()) core::Log<"App">(LogLevel::Info, "{} mode: editor + screen manager skipped", "--render-test");
        return true;
    }

    const char* reason = vulkanWindow
                             ? "Renderer initialization failed (no usable Vulkan 1.3 device or swap chain); cannot start"
                             : "No Vulkan driver: the window was created without Vulkan support; cannot start";
    core::Log<"Rendering">(LogLevel::Error, "{}", reason);
    std::fprintf(stderr, "ZorvEngine: %s\n", reason);
    std::string title = engine.IsWindowCreated() ? platform::GetWindowTitle(window) : std::string();
    if (title.empty()) title = "ZorvEngine";
    engine.DestroyWindow();
    if (!IsUnattendedRun(engine.GetOptions())) {
        const std::string text =
            title + " could not start its graphics.\n\nIt needs a graphics card and driver that support Vulkan 1.3. " +
            "Update your graphics driver from NVIDIA, AMD or Intel (or through Windows Update), then try again." +
            "\n\n" +
            (vulkanWindow ? "The Vulkan driver was found, but it could not start the renderer."
                          : "No Vulkan driver was found on this computer.") +
            " The log file has the details.";
        (void)platform::ShowErrorMessageBox(title, text);
    }
    return false;
}

void RenderModule::ResizeToWindow(int32_t width, int32_t height) {
    if (!m_renderer) return;
    if (m_windowWidth == 0) {
        m_windowWidth = width;
        m_windowHeight = height;
    }
    if (width <= 0 || height <= 0 || (width == m_windowWidth && height == m_windowHeight)) return;
    m_windowWidth = width;
    m_windowHeight = height;
    m_renderer->Resize(static_cast<uint32_t>(width), static_cast<uint32_t>(height));
}

void RenderModule::EnsureSceneContent(Engine& engine) {
    core::World* world = engine.GetWorld();
    if (m_sceneContentChecked || !world || !m_renderer) return;
    m_sceneContentChecked = true;
    if (world->GetEntityCount() != 0 || engine.HasPendingSceneLoad()) return;
    const int count = FillDefaultScene(*world);
    core::Log<"App">(LogLevel::Info, "No scene loaded: default scene with the built-in shapes ({} entities)", count);
}

void RenderModule::Render(Engine& engine) {
    if (!m_renderer) return;
    EnsureSceneContent(engine);
    core::World* world = engine.GetWorld();
    WorldStreaming* streaming = engine.Published<WorldStreaming>();
    const platform::Window& window = engine.GetWindow();
    const int32_t w = window.GetPixelWidth(), h = window.GetPixelHeight();
    ResizeToWindow(w, h);
    // "--screenshot": the frame that reaches the "--frames" limit copies its image before presentation.
    const std::string& screenshotPath = engine.GetScreenshotPath();
    const bool screenshot = !screenshotPath.empty() && engine.IsFrameLimitFrame();
    // A thumbnail a save asked for during an earlier frame is taken from this one.
    EditorSession* ui = engine.FindEditorSession();
    const bool thumbnail = ui && ui->EditorThumbnailPending();
    if (screenshot || thumbnail) m_renderer->RequestFrameCapture();

    // The editor lays its panels out while its UI is drawn, which follows the scene. Its first frame draws
    // the UI first, so the scene is drawn at the viewport's size at once, not at the whole window's and
    // thrown away (on a software device that costs several frames' time).
    const bool layoutFirst = m_overlayStep && ui && ui->HasEditor() && !m_editorLaidOut;
    if (layoutFirst) {
        core::ScopedZone zone("UI build");
        m_overlayStep(*m_renderer);
    }
    m_editorLaidOut = m_editorLaidOut || (m_overlayStep && ui && ui->HasEditor());
    std::optional<core::ScopedZone> sceneZone(std::in_place, "Scene");

    UpdateRenderAssets(engine, engine.IsSimulatingThisFrame() ? static_cast<float>(engine.GetFrameDelta()) : 0.0f);
    // An editor screen's preview replaces the level for this frame: its mesh alone, under the level's sun.
    const rhi::MeshPreviewRequest* preview = world && m_meshPreviewSource ? m_meshPreviewSource() : nullptr;
    if (preview && !preview->Shown()) preview = nullptr;
    // The scene is rendered where it is shown, at that size: the preview's rectangle, else the editor's viewport.
    const std::optional<ViewportRect> shown = preview ? std::optional<ViewportRect>(preview->rect) : ui ? ui->EditorViewport() : std::nullopt;
    const ViewportRect view = shown && shown->width > 0.0f && shown->height > 0.0f ? *shown : ViewportRect{};
    m_renderer->SetSceneViewport(view.x, view.y, view.width, view.height);
    m_renderer->BeginFrame();
    if (streaming) streaming->UploadStreamedTextures();
    // One hand-off: the world becomes the frame view (camera entity or the free camera).
    const float aspect = SceneAspect(view, w, h);
    ApplyWorldSettings(engine);
    const rhi::FreeCamera freeCamera = m_freeCameraSource ? m_freeCameraSource() : rhi::FreeCamera{};
    if (world) {
        // Over the sun the weather wrote this frame (EffectsModule::Frame).
        rhi::CollectDirectionalLights(*world, m_renderer->settings);
    }
    if (preview) {
        m_frameView = MakeMeshPreviewFrameView(*preview);
    } else if (world) {
        rhi::ExtractFrameView(*world, freeCamera, aspect, m_frameView);
        // A gameplay camera above the resting priority (script, sequence) takes the view,
        // unless the editor's camera keeps it while the level is edited.
        const GameplayCameras* gameplay = engine.Published<GameplayCameras>();
        const gameplay::CameraManager* manager = engine.Published<gameplay::CameraManager>();
        if (!freeCamera.keepsView && gameplay && manager && gameplay->OverridesView()) {
            const gameplay::CameraManager& cameras = *manager;
            m_frameView.camera = rhi::MakeFrameCamera(cameras.outPosition, cameras.outRotation, cameras.outFov, aspect);
        }
    } else {
        m_frameView = rhi::FrameView{};
        m_frameView.camera = rhi::MakeFreeFrameCamera(freeCamera, aspect);
    }
    if (preview) {
        // The level's fog would veil a model framed from a few metres; the next frame applies it again.
        m_renderer->SetFog(false, 0.0f, 0.0f);
        // The renderer's texture ids take -1 for none.
        auto rendererTexture = [](uint32_t id) { return id == 0 ? -1 : static_cast<int32_t>(id); };
        m_renderer->SetAssetPreview(true, preview->meshId, preview->tint, rendererTexture(preview->TextureId()));
        std::vector<rhi::AssetPreviewPart> parts;
        for (const rhi::MeshPreviewPart& part : preview->parts) parts.push_back({part.meshId, rendererTexture(part.textureId)});
        m_renderer->SetAssetPreviewParts(parts);
        if (!preview->lines.empty()) m_renderer->DebugLines() = preview->lines;
    } else {
        m_renderer->SetAssetPreview(false);
        // Cells streamed in while editing would be saved with the scene.
        if (world && streaming && !(ui && ui->EditingOutsidePlay())) streaming->Tick(*world, m_frameView.camera.position);
        AppendClothAndRopeLines(engine.Published<physics::ClothSimulator>(), engine.Published<physics::RopeSimulator>(),
                                m_renderer->DebugLines());
        if (world && m_worldLinesSource) m_worldLinesSource(*world, m_renderer->DebugLines());
        engine.GetLandscape().SubmitToRenderer(*m_renderer, m_frameView);
    }
    if (world) m_renderer->DrawScene(m_frameView);
    sceneZone.reset();
    if (m_overlayStep && !layoutFirst) {
        // Where every frame is waited for before it is shown (a software device), the editor's scene is drawn
        // first and its UI then takes what came meanwhile: a click is drawn by the frame it came in.
        if (ui && ui->HasEditor() && engine.IsWindowCreated() && m_renderer->SubmitSceneAhead())
            engine.GetWindow().PumpInputEvents();
        core::ScopedZone zone("UI build");
        m_overlayStep(*m_renderer);
    }
    m_renderer->EndFrame();

    if (screenshot) {
        if (m_renderer->CaptureSwapchainToPNG(screenshotPath)) {
            core::Log<"App">(LogLevel::Info, "--screenshot: wrote {}", screenshotPath);
        } else {
            core::Log<"App">(LogLevel::Warning, "--screenshot: capture failed ({})", screenshotPath);
        }
    }
    if (thumbnail) WriteProjectThumbnail(ui->TakeEditorThumbnail(), ui->EditorViewport());
}

void RenderModule::WriteProjectThumbnail(const std::string& path, const std::optional<ViewportRect>& viewport) {
    if (path.empty() || !viewport) return;
    const std::optional<ViewportRect> area = ProjectThumbnailArea(*viewport);
    if (!area) return;  // a viewport too small to show anything
    const glm::vec4 crop(area->x, area->y, area->width, area->height);
    if (!m_renderer->CaptureSwapchainToPNG(path, crop, kProjectThumbnailWidth)) {
        core::Log<"App">(LogLevel::Warning, "Project thumbnail not written ({})", path);
    }
}

rhi::RendererAssetHost& RenderModule::RenderAssetHost() {
    if (!m_renderAssetHost || m_renderAssetRenderer != m_renderer.get()) {
        // The new adapter exists before the old one goes, so its address differs
        // and the asset caches see a renderer change.
        auto host = std::make_unique<rhi::RendererAssetHost>(*m_renderer);
        m_renderAssetHost = std::move(host);
        m_renderAssetRenderer = m_renderer.get();
    }
    return *m_renderAssetHost;
}

bool RenderModule::ImportPreviewModel(const std::string& path, rhi::ImportedModelMesh& out, const rhi::ModelData* read) {
    if (!m_renderer || path.empty()) return false;
    out = rhi::ImportModelMesh(RenderAssetHost(), path, read);
    return out.loaded;
}

void RenderModule::UpdateRenderAssets(Engine& engine, float dt) {
    core::World* world = engine.GetWorld();
    if (!m_renderer || !world) return;
    (void)RenderAssetHost();
    if (!m_animatedMeshRuntime) {
        m_animatedMeshRuntime = std::make_unique<rhi::AnimatedMeshRuntime>(anim::GetBlueprintAnimationDriver());
        // Feet that follow the ground find it with the physics world's ray (the world may come later).
        m_animatedMeshRuntime->SetGroundRay([&engine](const glm::vec3& from, const glm::vec3& to, glm::vec3& hit) {
            const physics::PhysicsWorld* physicsWorld = engine.GetPhysicsWorld();
            const float length = glm::length(to - from);
            if (!physicsWorld || !(length > 0.0f)) return false;
            physics::RaycastRequest ray;
            ray.origin = from;
            ray.direction = to - from;
            ray.maxDistance = length;
            // Ground is level geometry and vehicles, not characters, projectiles or ragdolls.
            ray.layerMask = static_cast<uint16_t>((1u << physics_layer::Default) | (1u << physics_layer::Environment) |
                                                  (1u << physics_layer::Vehicle));
            const physics::RaycastHit result = physicsWorld->Raycast(ray);
            if (!result.hit) return false;
            hit = result.point;
            return true;
        });
    }
    rhi::MeshAsset::Update(*world, *m_renderAssetHost);
    rhi::UpdateMaterialComponents(*world, *m_renderAssetHost);
    m_animatedMeshRuntime->SetForceCpuSkinning(CVarForceCpuSkinning.Get());
    m_animatedMeshRuntime->Update(*world, *m_renderAssetHost, dt);
    m_demoFace.Update(*world, *m_renderer);
    m_spotLightTest.Update(*world, m_renderer->settings.spotLightTestEnabled);
    if (m_digitalHumanFeed) m_digitalHumanFeed(*world, *m_renderer);
}

void RenderModule::WatchProjectAssets(Engine& engine, const std::string& folder) {
    if (!m_renderer || folder == m_assetWatchFolder) return;
    UnwatchProjectAssets();
    m_assetWatchFolder = folder;
    asset::HotReloadSystem::Get().WatchDirectory(
        folder, AssetWatchExtensions(), [&engine, folder](const std::string& path) {
            (void)ApplyAssetChange(engine, path, folder, AssetChangeSource::Watch);
        });
}

void RenderModule::UnwatchProjectAssets() {
    if (m_assetWatchFolder.empty()) return;
    (void)asset::HotReloadSystem::Get().UnwatchDirectory(m_assetWatchFolder);
    m_assetWatchFolder.clear();
}

void RenderModule::Stop(Engine&) {
    if (!m_renderer) return;
    // The watches' callbacks hold this module.
    UnwatchProjectAssets();
    asset::UnwatchShaderSources();
    m_demoFace.UnregisterCommands();
    m_renderer->Shutdown();
    m_renderer.reset();
    rhi::SetBeforePipelineCompileHook({});
}

void RenderModule::ApplyWorldSettings(Engine& engine) {
    glm::vec3 projectGravity(0.0f, -9.81f, 0.0f);
    if (editor::ProjectManager& projects = editor::ProjectManager::Get(); projects.IsOpen()) {
        const auto& g = projects.GetProject().settings.gravity;
        projectGravity = glm::vec3(g[0], g[1], g[2]);
    }
    m_worldOverrides.Apply(engine.GetWorld(), engine.GetPhysicsWorld(), m_renderer.get(), projectGravity);
}

namespace {
const RegisteredModule<RenderModule> kRegisteredRenderModule("Render", {});
}  // namespace

}  // namespace zorv::app
