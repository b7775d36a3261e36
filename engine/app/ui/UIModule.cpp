#include "app/ui/UIModule.h"

#include <algorithm>
#include <optional>

#include "app/content/AssetFileChanges.h"
#include "app/engine/Engine.h"
#include "app/engine/EngineOptions.h"
#include "app/engine/ModuleRegistry.h"
#include "app/ui/UIOverlayBuilder.h"
#include "app/demo/UIShowcase.h"
#include "asset/TextureAtlas.h"
#include "core/Log.h"
#include "platform/FileSystem.h"
#include "platform/Input.h"
#include "platform/Window.h"
#include "rhi/Renderer.h"
#include "ui/Font.h"
#include "ui/Gui.h"
#include "ui/UIFontChoice.h"

namespace zorv::app {

using core::LogLevel;

namespace {

// A press, release, key, wheel step or typed text: the UI's next frame may draw something else.
bool ChangesWhatIsDrawn(const ui::GuiInput& input) {
    const auto any = [](const auto& flags) { return std::any_of(std::begin(flags), std::end(flags), [](uint8_t f) { return f != 0; }); };
    return any(input.mousePressed) || any(input.mouseReleased) || any(input.keyPressed) || input.mouseWheel != 0.0f ||
           !input.text.empty();
}

}  // namespace

UIModule::UIModule() = default;
UIModule::~UIModule() = default;

bool UIModule::Start(Engine& engine) {
    rhi::Renderer* renderer = engine.GetRenderer();
    if (engine.IsHeadless() || !renderer) return true;
    const float scale = engine.IsWindowCreated() ? engine.GetWindow().GetDisplayScale() : 1.0f;
    m_font = std::make_unique<ui::Font>();
    // Without a font the UI still runs: it draws no text, and no overlay without an atlas.
    if (ui::LoadUIFont(*m_font, scale, engine.GetOptions().systemFont)) {
        (void)renderer->UploadFontAtlas(m_font->pixels.data(), m_font->atlasSize);
    }
    m_gui = std::make_unique<ui::Gui>();
    m_gui->Initialize(m_font.get());
    m_gui->SetDpiScale(scale);
    core::Log<"Editor">(LogLevel::Info, "Custom Gui framework initialized (dpiScale={:.2f})", m_gui->dpiScale);
#if !defined(ZORV_RUNTIME)
    if (!engine.IsGameMode() && !engine.IsRenderTest()) StartEditor(engine);
#endif
    return true;
}

#if defined(ZORV_RUNTIME)
bool UIModule::EditorAllowsSimulation() { return true; }
bool UIModule::EditorIsPlaying() const { return false; }
bool UIModule::EditorPlayEjected() const { return false; }
bool UIModule::EditingOutsidePlay() const { return false; }
bool UIModule::EditorRendersOnDemand() const { return false; }
std::optional<ViewportRect> UIModule::EditorViewport() const { return std::nullopt; }
bool UIModule::EditorThumbnailPending() const { return false; }
std::string UIModule::TakeEditorThumbnail() { return {}; }
bool UIModule::EditorTakesStepRequest() { return false; }
bool UIModule::EditorAllowsQuit() { return true; }
std::string UIModule::EditorQuitReply() { return {}; }
bool UIModule::EditorNavMeshWireframe() const { return false; }
void UIModule::SetEditorFrameStats(const core::FrameStats&) {}
void UIModule::OpenFirstEditorProject(Engine&) {}
#endif

void UIModule::Stop(Engine& engine) {
    m_overlay.Clear();
    m_canvasOverlay.Clear();
#if !defined(ZORV_RUNTIME)
    StopEditor(engine);
#else
    (void)engine;
#endif
    if (m_gui) m_gui->Shutdown();
    m_gui.reset();
    m_font.reset();
}

void UIModule::ReadInput(ui::GuiInput& input, bool firstPass) {
    platform::Input& in = platform::Input::Instance();
    // The frame's share of the queued events, in order; the rest wait for the next frame.
    m_inputQueue.Push(in.TakeEvents());
    // Keys typed after a field opened for typing wait for the frame that draws it.
    m_inputQueue.HoldKeyboard(m_gui->TypingWaitsForField());
    m_inputQueue.BuildFrame(input);
    std::array<bool, platform::kKeyCodeCount> keys{};
    for (int k = 1; k < platform::kKeyCodeCount; ++k) keys[static_cast<size_t>(k)] = in.IsKeyDownUnblocked(static_cast<platform::KeyCode>(k));
    const std::array<bool, 3> buttons = {in.IsMouseButtonDownUnblocked(platform::MouseButton::Left),
                                         in.IsMouseButtonDownUnblocked(platform::MouseButton::Right),
                                         in.IsMouseButtonDownUnblocked(platform::MouseButton::Middle)};
    float x = 0.0f, y = 0.0f;
    in.GetMousePosition(x, y);
    // The UI takes the stream ahead of the game's input state: that state is the device's only once it took it all.
    if (!in.HasPendingEvents()) m_inputQueue.SyncHeld(keys, buttons, x, y);
    input.drops.clear();
    if (!firstPass) return;
    for (const platform::Input::DroppedFile& drop : in.GetDroppedFiles()) input.drops.push_back({drop.path, drop.x, drop.y});
}

bool UIModule::HasPendingInput() const { return m_gui && m_inputQueue.HasPending(); }

void UIModule::Queue(rhi::Renderer& renderer) {
    if (m_gui->drawList.commands.empty() || !renderer.HasUIOverlay()) return;
    BuildUIOverlay(m_gui->drawList.commands, *m_font, m_gui->displayWidth, m_gui->displayHeight, m_overlay);
    m_overlay.layer = rhi::UIOverlayLayer::Screen;
    renderer.DrawUI(m_overlay);
}

void UIModule::QueueCanvas(const ui::UIDrawContext& draw, rhi::Renderer& renderer, const ViewportRect& viewport) {
    if (!m_font || draw.commands.empty() || !renderer.HasUIOverlay()) return;
    BuildUIOverlay(draw.commands, *m_font, rhi::kUICanvasWidth, rhi::kUICanvasHeight, m_canvasOverlay);
    m_canvasOverlay.layer = rhi::UIOverlayLayer::Canvas;
    m_canvasOverlay.targetX = viewport.x;
    m_canvasOverlay.targetY = viewport.y;
    m_canvasOverlay.targetW = viewport.width;
    m_canvasOverlay.targetH = viewport.height;
    renderer.DrawUI(m_canvasOverlay);
}

void UIModule::SubmitOverlay(Engine& engine, rhi::Renderer& renderer) {
    if (!m_gui) return;
    const platform::Window& window = engine.GetWindow();
    const float w = static_cast<float>(window.GetPixelWidth()), h = static_cast<float>(window.GetPixelHeight());
    // A press and its release reach the UI as two of its frames, and what a click
    // changes is drawn by the frame after it. Those frames run back to back here
    // and only the settled one is drawn, so a click is shown by the frame it came
    // in: a drawn frame costs far more than a pass of the UI on a slow device.
    // A burst (eight quick clicks, two passes each) and what follows it are
    // taken within two frames.
#if defined(ZORV_RUNTIME)
    constexpr uint32_t kMaxPasses = 1;
#else
    constexpr uint32_t kMaxPasses = 12;
#endif
    for (uint32_t pass = 0; pass < kMaxPasses; ++pass) {
        ui::GuiInput input;
        ReadInput(input, pass == 0);
        m_gui->NewFrame(input, w, h);
#if !defined(ZORV_RUNTIME)
        // The frame's time passes in its first pass only.
        DrawEditor(engine, pass == 0 ? engine.GetFrameDelta() : 0.0);
#endif
        m_gui->EndFrame();
        if (!m_inputQueue.HasPending() && !ChangesWhatIsDrawn(input)) break;
    }
    Queue(renderer);
}

bool UIModule::SubmitScene(std::string_view scene, float width, float height, rhi::Renderer& renderer) {
    if (!m_gui) return false;
    m_gui->NewFrame(ui::GuiInput{}, width, height);
    const bool known = DrawUIShowcase(*m_gui, scene);
    m_gui->EndFrame();
    if (known) Queue(renderer);
    return known;
}

namespace {

bool ReloadTextureAtlas(Engine&, const std::string& path, AssetChangeSource) {
    asset::UnloadTextureAtlas(path);
    return true;
}
constexpr std::string_view kAtlasEnding[] = {".atlas.json"};
// The watch carries no ".json": an editor's save reloads an atlas.
const RegisteredAssetReload kTextureAtlasReload(
    {.name = "Texture Atlas", .endings = kAtlasEnding, .watched = false, .reload = &ReloadTextureAtlas});

const RegisteredModule<UIModule> kRegisteredUIModule("UI", {"Render"});
}  // namespace

}  // namespace zorv::app
