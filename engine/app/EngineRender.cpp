// The renderer's place in the engine: its start-up (or the stop when there is
// no usable Vulkan device), the render phase of every frame with the
// "--screenshot" capture, the render regression test and its shutdown.

#include <cstdio>
#include <cstdlib>
#include <optional>
#include <string>

#include <glm/gtc/matrix_transform.hpp>
#include <glm/gtc/quaternion.hpp>

#include "app/ClothDebugLines.h"
#include "app/DefaultScene.h"
#include "app/Engine.h"
#include "app/RenderTest.h"
#include "core/CommandLine.h"
#include "core/ConsoleSystem.h"
#include "core/Log.h"
#include "platform/Environment.h"
#include "physics/ClothSimulator.h"
#include "physics/RopeSimulator.h"
#include "platform/MessageBox.h"
#include "rhi/Renderer.h"
#include "rhi/SceneExtraction.h"
#include "world/Components.h"
#include "world/World.h"

namespace zorv::app {

namespace {

using core::LogLevel;

// Runs nobody watches: a message box would wait for a click forever.
bool IsUnattendedRun() {
    const core::CommandLine& commandLine = core::CommandLine::Instance();
    // "frames" is asked for both ways, so the switch counts with or without a value. For CI the
    // variable only has to exist; its content is not looked at.
    return commandLine.Get("frames").has_value() || commandLine.Get("render-test").has_value() ||
           commandLine.Has("frames") || platform::GetEnvironmentVariable("CI").has_value();
}

}  // namespace

// True means the engine may go on, not that a renderer exists: a headless run returns true with
// m_renderer empty, which is why the other methods here test the pointer first. On false, the
// window is already gone and the reason has been logged and printed to stderr.
bool Engine::StartRenderer() {
    if (m_headless) {
        core::Log<"Rendering">(LogLevel::Info, "Headless mode \u2014 renderer not created");
        return true;
    }
    const bool vulkanWindow = m_windowCreated && m_window.IsVulkanCapable();
    if (vulkanWindow) {
        m_renderer = std::make_unique<rhi::Renderer>();
        if (m_renderer->Initialize(m_window.GetSDLWindow(), static_cast<uint32_t>(m_window.GetPixelWidth()),
                                   static_cast<uint32_t>(m_window.GetPixelHeight()))) {
            core::Log<"Rendering">(LogLevel::Info, "Renderer initialized (Vulkan)");
        } else {
            // A renderer that failed to initialize is dropped at once, so a non-null m_renderer
            // stands for a working one from here on.
            m_renderer.reset();
        }
    }
    if (m_renderer) {
        if (m_renderTest) core::Log<"App">(LogLevel::Info, "{} mode: editor + screen manager skipped", "--render-test");
        return true;
    }

    const char* reason = vulkanWindow
                             ? "Renderer initialization failed (no usable Vulkan 1.3 device or swap chain); cannot start"
                             : "No Vulkan driver: the window was created without Vulkan support; cannot start";
    core::Log<"Rendering">(LogLevel::Error, "{}", reason);
    std::fprintf(stderr, "ZorvEngine: %s\n", reason);
    // The title has to be read before the window is destroyed below; the message box uses it
    // afterwards.
    std::string title = m_windowCreated ? platform::GetWindowTitle(m_window) : std::string();
    if (title.empty()) title = "ZorvEngine";
    // The window goes before the message box opens, so no dead, empty window stands behind it
    // while the box waits for its click.
    m_window.Destroy();
    m_windowCreated = false;
    if (!IsUnattendedRun()) {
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

// Fills an empty world with the default scene, at most once.
void Engine::EnsureSceneContent() {
    // Until both world and renderer exist the check is put off and tried again on the next call.
    // After it has run, the flag keeps a world that is emptied later from being filled again.
    if (m_sceneContentChecked || !m_world || !m_renderer) return;
    m_sceneContentChecked = true;
    // A scene that is still waiting to load also counts as content; otherwise the default shapes
    // would end up mixed into it.
    if (m_world->GetEntityCount() != 0 || !m_pendingScenePath.empty()) return;
    const int count = FillDefaultScene(*m_world);
    core::Log<"App">(LogLevel::Info, "No scene loaded: default scene with the built-in shapes ({} entities)", count);
}

// The order inside the frame matters: assets are brought up to date, the view is extracted from
// the world, streaming follows that view's camera, and only then is the scene drawn. Without a
// renderer the whole phase is skipped.
void Engine::RenderFrame() {
    if (!m_renderer) return;
    EnsureSceneContent();
    // The swap chain follows the window's pixel size (once per change: the
    // swap chain may settle on another extent than the one asked for).
    const int32_t w = m_window.GetPixelWidth(), h = m_window.GetPixelHeight();
    // A width of 0 marks that no size has been recorded yet. The first frame only notes the size,
    // so the test below finds no change and does not resize.
    if (m_rendererWindowWidth == 0) {
        m_rendererWindowWidth = w;
        m_rendererWindowHeight = h;
    }
    // A zero size, as a minimized window can report, is ignored and not recorded. Going from
    // 1280x720 to 0x0 and back to 1280x720 therefore causes no resize at all.
    if (w > 0 && h > 0 && (w != m_rendererWindowWidth || h != m_rendererWindowHeight)) {
        m_rendererWindowWidth = w;
        m_rendererWindowHeight = h;
        m_renderer->Resize(static_cast<uint32_t>(w), static_cast<uint32_t>(h));
    }
    // "--screenshot": the frame that reaches the "--frames" limit copies its image before presentation.
    const bool screenshot = !m_screenshotPath.empty() && m_frameLimit > 0 && m_loopFrameCounter == m_frameLimit;
    // The capture has to be requested before the frame begins, and the file is written after
    // EndFrame below. With no frame limit set, no frame ever matches and no picture is taken.
    if (screenshot) m_renderer->RequestFrameCapture();

    UpdateRenderAssets();
    m_renderer->BeginFrame();
    UploadStreamedTextures();
    // One hand-off: the world becomes the frame view (camera entity or the free camera).
    const float aspect = h > 0 ? static_cast<float>(w) / static_cast<float>(h) : 16.0f / 9.0f;
    if (m_world) {
        rhi::ExtractFrameView(*m_world, rhi::FreeCamera{}, aspect, m_frameView);
    } else {
        // Without a world the view is reset so that nothing from an earlier frame stays in it. It
        // still needs a camera, because the streaming call below reads its position.
        m_frameView = rhi::FrameView{};
        m_frameView.camera = rhi::MakeFreeFrameCamera(rhi::FreeCamera{}, aspect);
    }
    TickWorldStreaming(m_frameView.camera.position);
    AppendClothAndRopeLines(m_clothSimulator.get(), m_ropeSimulator.get(), m_renderer->debugLines);
    if (m_world) m_renderer->DrawScene(m_frameView);
    m_renderer->EndFrame();

    // A failed capture is only a warning; the frame and the run carry on.
    if (screenshot) {
        if (m_renderer->CaptureSwapchainToPNG(m_screenshotPath)) {
            core::Log<"App">(LogLevel::Info, "--screenshot: wrote {}", m_screenshotPath);
        } else {
            core::Log<"App">(LogLevel::Warning, "--screenshot: capture failed ({})", m_screenshotPath);
        }
    }
}

// Runs the test scenarios in place of the normal frame loop, so the host struct hands them what
// that loop would do: pumping events, counting frames and updating assets. The callbacks capture
// this engine, and their host lives only as long as this call. The scenarios' result is returned
// unchanged.
int Engine::RunRenderTest() {
    EnsureSceneContent();
    RenderTestHost host;
    host.renderer = m_renderer.get();
    host.world = m_world.get();
    // With no window there are no events to pump, and true lets the test go on.
    host.pumpEvents = [this] { return !m_windowCreated || m_window.PumpEvents(); };
    host.isMinimized = [this] { return m_windowCreated && m_window.IsMinimized(); };
    host.aspect = [this] {
        const int32_t h = m_window.GetPixelHeight();
        // A height of 0 would divide by zero, so 16:9 stands in, as in RenderFrame.
        return h > 0 ? static_cast<float>(m_window.GetPixelWidth()) / static_cast<float>(h) : 16.0f / 9.0f;
    };
    host.executeCommand = [](const std::string& line) { return core::ConsoleSystem::Instance().Execute(line); };
    host.frameDone = [this] { ++m_framesCompleted; };
    // The scenario supplies the time step itself, so animation poses do not depend on how fast the
    // machine renders.
    host.updateAssets = [this](float dt) { UpdateRenderAssets(dt); };
    host.acceptMissingBaselines = core::CommandLine::Instance().Has("render-test-accept");
    return RunRenderTestScenarios(m_renderTestOption, host);
}

// Safe to call again or after a headless run, since an empty pointer returns at once. Whatever
// holds renderer resources, such as the streamed textures, has to give them back before this.
void Engine::ShutdownRenderer() {
    if (!m_renderer) return;
    m_renderer->Shutdown();
    m_renderer.reset();
}

}  // namespace zorv::app
