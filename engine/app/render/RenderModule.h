#pragma once
// The renderer's place in the engine: its start-up (or the stop when there is
// no usable Vulkan device), the render assets and the render phase of every
// frame with the "--screenshot" capture, and its shutdown.

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "app/demo/DigitalHumanDemoFace.h"
#include "app/demo/SpotLightTestScene.h"
#include "app/engine/EngineModule.h"
#include "app/engine/GameViewport.h"
#include "app/interfaces/RenderHooks.h"
#include "app/render/MeshPreviewView.h"
#include "app/render/WorldSettingsOverrides.h"
#include "rhi/FrameView.h"

namespace zorv::core {
class World;
}

namespace zorv::rhi {
struct ImportedModelMesh;
struct ModelData;
class AnimatedMeshRuntime;
class Renderer;
class RendererAssetHost;
}  // namespace zorv::rhi

namespace zorv::app {

class RenderModule final : public EngineModule, public RenderHooks {
public:
    RenderModule();
    ~RenderModule() override;

    // Creates and initialises the renderer unless headless; false (after the
    // log line and, in attended runs, one message box) when none can run.
    bool Start(Engine& engine) override;
    void WindowResized(Engine& engine, int32_t width, int32_t height) override { ResizeToWindow(width, height); }
    // The renderer, its animated meshes and the render phase's hooks.
    void Publish(ModulePublisher& publisher) override;
    // The render regression test, when the run is one.
    std::optional<int> RunInPlaceOfLoop(Engine& engine) override;
    // The test casters: r.vsm.testcaster, .add, and later their material commands.
    void RegisterCommands(Engine& engine, CommandBlock block, ModuleCommands& commands) override;
    // Camera, lights, scene, submission, "--screenshot".
    void Render(Engine& engine) override;
    void Stop(Engine& engine) override;

    // In a rendered frame before the renderer begins it: mesh assets, then
    // materials, then animated meshes advanced by dt, then the r.mh.demo face
    // and the DigitalHuman feed.
    void UpdateRenderAssets(Engine& engine, float dt);
    // The rig owner's hand-over in every rendered frame, before the frame view
    // is taken: new face clouds and the points of ticked rigs; empty for none.
    void SetDigitalHumanFeed(std::function<void(core::World&, rhi::Renderer&)> feed) override {
        m_digitalHumanFeed = std::move(feed);
    }
    // The swap chain follows the window's pixel size, once per change (it may
    // settle on another extent than the one asked for). Nothing without a renderer.
    void ResizeToWindow(int32_t width, int32_t height);
    // The built-in shapes once, when the first rendered frame finds the world empty.
    void EnsureSceneContent(Engine& engine);

    // Watches the open project's folder for edited render assets, ending the
    // previous folder's watch; nothing without a renderer.
    void WatchProjectAssets(Engine& engine, const std::string& folder) override;
    void UnwatchProjectAssets() override;
    // Runs in every rendered frame after the scene, before the renderer ends
    // the frame: the UI queues its overlay there.
    void SetOverlayStep(std::function<void(rhi::Renderer&)> step) override { m_overlayStep = std::move(step); }
    // Where the free camera comes from when no camera entity takes the view (the editor's viewport camera).
    void SetFreeCameraSource(std::function<rhi::FreeCamera()> source) override { m_freeCameraSource = std::move(source); }
    // An editor screen's mesh shown in place of the level for a frame, read while
    // the frame is rendered; the source answers null when it has none.
    void SetMeshPreviewSource(std::function<const rhi::MeshPreviewRequest*()> source) override { m_meshPreviewSource = std::move(source); }
    // Lines the editor adds over the level each frame (its light gizmos); not over a preview.
    void SetWorldLinesSource(std::function<void(core::World&, std::vector<DebugLine>&)> source) override {
        m_worldLinesSource = std::move(source);
    }
    // A model imported as a placement would import it, for a preview; false
    // without a renderer or when it does not import.
    bool ImportPreviewModel(const std::string& path, rhi::ImportedModelMesh& out, const rhi::ModelData* read = nullptr);

    // Absent when headless.
    rhi::Renderer* GetRenderer() const { return m_renderer.get(); }
    // The camera of the last rendered frame.
    const rhi::FrameCamera& GetFrameCamera() const override { return m_frameView.camera; }
    // Null until the first rendered frame.
    rhi::AnimatedMeshRuntime* GetAnimatedMeshRuntime() const { return m_animatedMeshRuntime.get(); }

private:
    static constexpr uint32_t kProjectThumbnailWidth = 512;
    // The captured frame's part that shows the editor viewport, into the project's thumbnail.
    void WriteProjectThumbnail(const std::string& path, const std::optional<ViewportRect>& viewport);
    // Once per rendered frame: the world settings' gravity, ambient and fog overrides.
    void ApplyWorldSettings(Engine& engine);
    // The adapter the render assets go through, made again for a new renderer.
    rhi::RendererAssetHost& RenderAssetHost();

    std::unique_ptr<rhi::Renderer> m_renderer;
    rhi::FrameView m_frameView;  // rebuilt by scene extraction every frame; kept for its lists
    // The renderer as the render assets see it, and the animated meshes played on it.
    std::unique_ptr<rhi::RendererAssetHost> m_renderAssetHost;
    rhi::Renderer* m_renderAssetRenderer = nullptr;  // the renderer m_renderAssetHost adapts
    std::unique_ptr<rhi::AnimatedMeshRuntime> m_animatedMeshRuntime;
    std::function<void(rhi::Renderer&)> m_overlayStep;
    std::function<rhi::FreeCamera()> m_freeCameraSource;
    std::function<const rhi::MeshPreviewRequest*()> m_meshPreviewSource;
    std::function<void(core::World&, std::vector<DebugLine>&)> m_worldLinesSource;
    WorldSettingsOverrides m_worldOverrides;
    std::function<void(core::World&, rhi::Renderer&)> m_digitalHumanFeed;
    DigitalHumanDemoFace m_demoFace;  // r.mh.demo, while there is a renderer
    SpotLightTestScene m_spotLightTest;
    bool m_sceneContentChecked = false;
    // The editor has drawn its panels once, so its viewport's rectangle is known.
    bool m_editorLaidOut = false;
    std::string m_assetWatchFolder;  // empty while no project folder is watched
    // The window pixel size the renderer was last sized for.
    int32_t m_windowWidth = 0;
    int32_t m_windowHeight = 0;
};

}  // namespace zorv::app
