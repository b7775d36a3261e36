/*
 * Runs the game's 2D screens: start-up creates the manager and its screens, the input step feeds
 * them keys and clicks, the frame step updates them, and the overlay step collects world labels,
 * screens and widgets, in that order, in one draw list. Pointer positions go through the canvas
 * mapping of the game viewport before they reach the screens or widgets. The manager is missing
 * when headless or in a render test, so the entry points test for it. The settings model starts
 * and stops apart from the rest, through StartSettings and StopSettings.
 */
#include "app/screens/ScreensModule.h"

#include <algorithm>

#include "app/content/AssetFileChanges.h"
#include "app/engine/Engine.h"
#include "app/screens/FloatingNumberOverlay.h"
#include "app/gamesettings/GameSettings.h"
#include "app/engine/ModuleRegistry.h"
#include "app/ui/UIImageResolver.h"
#include "app/engine/GameViewport.h"
#include "app/engine/TouchInputRouter.h"
#include "app/network/EngineNetwork.h"
#include "app/screens/SaveLoadScreenHooks.h"
#include "app/interfaces/UIOverlays.h"
#include "app/voice/VoiceControl.h"
#include "core/Log.h"
#include "platform/Input.h"
#include "rhi/Renderer.h"
#include "screens/CreditsScreen.h"
#include "screens/DevConsoleScreen.h"
#include "screens/DialogueScreen.h"
#include "screens/GameOverScreen.h"
#include "screens/HUDScreen.h"
#include "screens/InventoryScreen.h"
#include "screens/MenuScreen.h"
#include "screens/ScreenManager.h"
#include "screens/SplashScreen.h"
#include "audio/AudioEngine.h"
#include "app/interfaces/RenderHooks.h"
#include "gameplay/FloatingNumberBuffer.h"

namespace zorv::app {

using core::LogLevel;

namespace {

// Ids are one byte, so named menus have 64 to 255, 192 in all.
constexpr uint8_t kFirstNamedScreenId = 64;
// The engine's own menus stand below the ids scripts fill: however many menus
// scripts define, Settings and Voice are still there.
constexpr uint8_t kSettingsMenuId = 62;
constexpr uint8_t kVoiceMenuId = 63;

}  // namespace

ScreensModule::ScreensModule(UIOverlays& ui) : m_ui(ui) {}
ScreensModule::~ScreensModule() = default;

void ScreensModule::RegisterCommands(Engine& engine, CommandBlock block, ModuleCommands& commands) {
    if (block == CommandBlock::SaveLoadScreen) commands.Take([&engine] { RegisterSaveLoadScreenCommand(engine); });
}

// The lambdas given out here hold this module and the engine by address and run later, so both
// have to stay alive for as long as the overlay step can be called.
bool ScreensModule::Start(Engine& engine) {
    StartManager(engine);
    InstallImageResolver(engine);
    m_worldLabels = [&engine](ui::UIDrawContext& ctx) {
        const gameplay::FloatingNumberBuffer* numbers = engine.Published<gameplay::FloatingNumberBuffer>();
        const RenderHooks* render = engine.Published<RenderHooks>();
        if (!numbers || !render) return;
        DrawFloatingNumbers(*numbers, render->GetFrameCamera().viewProjection, engine.GetGameViewportRect(),
                            ctx);
    };
    // Screens first: the editor's UI draws over them.
    if (RenderHooks* found = engine.Published<RenderHooks>()) found->SetOverlayStep([this, &engine](rhi::Renderer& renderer) {
        SubmitOverlay(renderer, engine.GetGameViewportRect());
        m_ui.SubmitOverlay(engine, renderer);
    });
    return true;
}

// The host callbacks fetch the renderer at each call rather than keep it, so this can run before
// there is one.
void ScreensModule::InstallImageResolver(Engine& engine) {
    UIImageResolver::Host host;
    host.available = [&engine] { return engine.GetRenderer() != nullptr; };
    // Uses the renderer unchecked, so it relies on the available callback having answered true
    // first.
    host.loadTexture = [&engine](const std::string& path) { return engine.GetRenderer()->LoadTexture(path, true); };
    host.textureHandle = [&engine](uint32_t id) -> uint64_t {
        const rhi::Renderer* renderer = engine.GetRenderer();
        return renderer ? renderer->TextureHandle(id) : 0;
    };
    m_images = std::make_unique<UIImageResolver>(std::move(host));
    m_widgetLayer.SetImageLoader(
        [this](const std::string& reference, std::array<float, 4>& uv) { return m_images->Resolve(reference, uv); });
}

// The two early returns leave m_manager null, and the rest of the module tests for that.
void ScreensModule::StartManager(Engine& engine) {
    if (engine.IsHeadless()) {
        core::Log<"App">(LogLevel::Info, "{} mode: editor + screen manager skipped", "headless");
        return;
    }
    if (engine.IsRenderTest()) return;  // the renderer's start-up logged the skip
    m_manager = std::make_unique<screens::ScreenManager>();
    (void)m_manager->Register(std::make_unique<screens::HUDScreen>());
    auto gameOver = std::make_unique<screens::GameOverScreen>();
    // Clicks arrive in window pixels; the card is laid out on the canvas.
    gameOver->pointerToDesign = [&engine](float& x, float& y) {
        WindowToCanvas(ComputeCanvasMapping(engine.GetGameViewportRect()), x, y, x, y);
    };
    (void)m_manager->Register(std::move(gameOver));
    (void)m_manager->Register(std::make_unique<screens::CreditsScreen>());
    (void)m_manager->Register(std::make_unique<screens::SplashScreen>());
    (void)m_manager->Register(std::make_unique<screens::SaveLoadScreen>());
    (void)m_manager->Register(std::make_unique<screens::InventoryScreen>());
    (void)m_manager->Register(std::make_unique<screens::DialogueScreen>());
    (void)m_manager->Register(std::make_unique<screens::DevConsoleScreen>());
    // The HUD is the resting screen: Back does not pop it, and leaving play switches to it.
    m_manager->PushScreen(screens::kHudScreenId);
    core::Log<"App">(LogLevel::Info, "Screen manager initialized (HUD active, {} screens registered)",
                     m_manager->ScreenCount());
    // Comes after the Register calls, since it looks the save/load screen up in the manager.
    WireSaveLoadScreen(engine, *m_manager);
}

// Takes the audio engine published at this moment, so audio has to be up before this runs; the
// voice callbacks instead look their service up when called.
void ScreensModule::StartSettings(Engine& engine) {
    m_settings = std::make_unique<GameSettings>(engine.Published<audio::AudioEngine>());
    if (!engine.IsHeadless() && engine.IsWindowCreated()) {
        m_settings->SetDisplayCallbacks([&engine] { return engine.GetWindow().IsFullscreen(); },
                                        [&engine](bool on) { engine.GetWindow().SetFullscreen(on); });
    }
    m_settings->SetVoiceCallbacks(
        [&engine] {
            const VoiceControl* control = engine.Published<VoiceControl>();
            return control && control->IsAllowed();
        },
        [this, &engine] { (void)ShowVoiceMenu(engine, true); });
    // Last, so the saved settings are applied with the callbacks above already in place.
    m_settings->ApplyStartupSettings();
}

// Run ahead of Stop so the model lets go of the audio engine in time; Stop resets it again, which
// does nothing by then.
void ScreensModule::StopSettings() { m_settings.reset(); }

// The order counts: the console key comes first, so a console opened in this step is already on
// top for the input below; the pointer mapping is set before HandleInput, so clicks are read
// against this step's viewport.
void ScreensModule::InputStep(Engine& engine) {
    if (!m_manager) return;
    platform::Input& input = platform::Input::Instance();
    const CanvasMapping mapping = ComputeCanvasMapping(engine.GetGameViewportRect());
    ToggleConsole();
    m_manager->SetPointerMapping({mapping.scaleX, mapping.scaleY, mapping.offsetX, mapping.offsetY});
    (void)m_manager->HandleInput(input);
    UpdateMenuInput(engine);
    // The widget layer takes the press of the left button where it was pressed, in design units.
    const bool leftDown = input.IsMouseButtonDown(platform::MouseButton::Left);
    // Acts on the change from up to down, so a held button clicks once.
    if (leftDown && !m_leftWasDown) {
        float wx = 0.0f, wy = 0.0f, cx = 0.0f, cy = 0.0f;
        // The position of the press, not of the pointer now: the mouse may have moved on between
        // the press and this step.
        input.GetMouseButtonPressPosition(platform::MouseButton::Left, wx, wy);
        WindowToCanvas(mapping, wx, wy, cx, cy);
        (void)m_widgetLayer.HandleClick(cx, cy);
    }
    m_leftWasDown = leftDown;
}

// A headless run has settings but no manager, so each is tested by itself.
void ScreensModule::Frame(Engine& engine, double frameDelta) {
    if (m_manager) m_manager->Update(frameDelta);
    if (m_settings) m_settings->Apply();
}

// Called by InputStep after its manager check, so m_manager is used unchecked here.
void ScreensModule::ToggleConsole() {
    const bool grave = platform::Input::Instance().IsKeyDown(platform::KeyCode::Grave);
    const bool pressed = grave && !m_prevGrave;
    // Stored before the editor check, so a key held while editing does not count as a new press
    // once play begins.
    m_prevGrave = grave;
    // The console is a game screen: an editor that is not playing keeps the key for itself.
    if (!pressed || m_ui.EditingOutsidePlay()) return;
    const screens::Screen* top = m_manager->GetTopScreen();
    if (top && top->id == screens::kDevConsoleScreenId) {
        m_manager->PopScreen();
    } else {
        m_manager->PushScreen(screens::kDevConsoleScreenId);
    }
}

// Sends input to the top screen when it is a menu this module made. Escape and gamepad Start count
// as one back button, so pressing one while the other is held is no second press.
void ScreensModule::UpdateMenuInput(Engine& engine) {
    const platform::Input& input = platform::Input::Instance();
    const bool back = input.IsKeyDown(platform::KeyCode::Escape) ||
                      input.IsGamepadButtonDown(platform::GamepadButton::Start);
    const bool backPressed = back && !m_prevMenuBack;
    // Recorded even when no own menu is on top, so the press that made a script open a menu does
    // not also close it on the next step.
    m_prevMenuBack = back;
    screens::Screen* top = m_manager->GetTopScreen();
    if (!top || !IsOwnMenu(top->id)) return;
    const CanvasMapping mapping = ComputeCanvasMapping(engine.GetGameViewportRect());
    // The cast result is used unchecked because IsOwnMenu accepts only ids that were registered
    // with a MenuScreen.
    dynamic_cast<screens::MenuScreen*>(top)->HandleMenuInput(input, mapping.scaleX, mapping.scaleY, mapping.offsetX,
                                                            mapping.offsetY, backPressed);
}

// The built-in ids count only once their menu exists; named menus are known by their entry in
// m_named.
bool ScreensModule::IsOwnMenu(uint8_t id) const {
    if ((id == kSettingsMenuId || id == kVoiceMenuId) && dynamic_cast<screens::MenuScreen*>(m_manager->GetScreen(id)))
        return true;
    return std::any_of(m_named.begin(), m_named.end(), [id](const NamedScreen& named) { return named.id == id; });
}

screens::MenuScreen* ScreensModule::FindNamedScreen(const std::string& name) const {
    if (!m_manager) return nullptr;
    for (const NamedScreen& named : m_named) {
        if (named.name == name) return dynamic_cast<screens::MenuScreen*>(m_manager->GetScreen(named.id));
    }
    return nullptr;
}

bool ScreensModule::FindNamedMenuId(const std::string& name, uint8_t& id) const {
    for (const NamedScreen& named : m_named) {
        if (named.name != name) continue;
        id = named.id;
        return true;
    }
    return false;
}

// Returns an existing menu of that name as it is, with title and backdrop ignored, or registers a
// new one. Needs a manager.
screens::MenuScreen* ScreensModule::FindOrCreateNamedMenu(const std::string& name, const char* title, float backdrop,
                                                          uint8_t& id) {
    screens::MenuScreen* found = nullptr;
    for (const NamedScreen& named : m_named) {
        if (named.name != name) continue;
        found = dynamic_cast<screens::MenuScreen*>(m_manager->GetScreen(named.id));
        id = named.id;
    }
    if (found) return found;
    // Entries are not removed while the module runs, so the size gives the next free id: with
    // three menus made, the fourth gets 67.
    const size_t next = kFirstNamedScreenId + m_named.size();
    // 255 is the last id that fits in uint8_t; 256 would wrap to 0 instead of giving a fresh one.
    if (next > 255) return nullptr;
    id = static_cast<uint8_t>(next);
    auto menu = std::make_unique<screens::MenuScreen>(id, title, backdrop);
    found = menu.get();
    if (!m_manager->Register(std::move(menu))) return nullptr;
    // Recorded only after the manager accepted the menu, so a refused one uses up no id.
    m_named.push_back({name, id});
    return found;
}

void ScreensModule::Back() {
    if (!m_manager) return;
    const screens::Screen* top = m_manager->GetTopScreen();
    if (top && top->id != screens::kHudScreenId) m_manager->PopScreen();
}

// False without a manager, without a top screen, for a screen this module did not make, and for a
// menu that has its own onBack.
bool ScreensModule::TopMenuLeavesBackToHost() const {
    const screens::Screen* top = m_manager ? m_manager->GetTopScreen() : nullptr;
    if (!top || !IsOwnMenu(top->id)) return false;
    const auto* menu = dynamic_cast<const screens::MenuScreen*>(top);
    return menu && !menu->onBack;
}

// Gives back the menu already registered at the id, title unchanged; a new one gets a backdrop of
// 0.85. Null when the manager refuses it. Both callers have tested m_manager before.
screens::MenuScreen* ScreensModule::BuiltInMenu(uint8_t id, const char* title) {
    if (auto* found = dynamic_cast<screens::MenuScreen*>(m_manager->GetScreen(id))) return found;
    auto menu = std::make_unique<screens::MenuScreen>(id, title, 0.85f);
    screens::MenuScreen* made = menu.get();
    return m_manager->Register(std::move(menu)) ? made : nullptr;
}

bool ScreensModule::ShowSettingsMenu(bool push) {
    if (!m_manager || !m_settings) return false;
    screens::MenuScreen* menu = BuiltInMenu(kSettingsMenuId, "SETTINGS");
    if (!menu) return false;
    m_settings->BuildMenu(*menu, [this] { Back(); });
    if (push) {
        m_manager->PushScreen(kSettingsMenuId);
    } else {
        m_manager->SwitchTo(kSettingsMenuId);
    }
    return true;
}

bool ScreensModule::ShowVoiceMenu(Engine& engine, bool push) {
    return ShowVoiceMenu(engine.Published<VoiceControl>(), push);
}

// Qualified with app:: to reach the free function; the plain name would find this member, which
// takes one argument.
bool ScreensModule::TouchControlsVisible(bool requested) const {
    return app::TouchControlsVisible(requested, m_manager.get());
}

void ScreensModule::NetworkPhase(Engine&, double, double) {
    std::string notice = EngineNetworkNotice();
    if (notice == m_networkNotice) return;
    if (auto* hud = m_manager ? dynamic_cast<screens::HUDScreen*>(m_manager->GetScreen(screens::kHudScreenId)) : nullptr) {
        hud->SetBanner(notice, 0.0f);  // stays until the next notice, or until cleared with an empty one
        // Logged when a notice appears where there was none; a change from one text to another
        // only updates the banner.
        if (!notice.empty() && m_networkNotice.empty())
            core::Log<"Network">(core::LogLevel::Info, "On screen: {}", notice);
    }
    // Stored after the block above, which still needs the old text to tell a new notice from a
    // changed one.
    m_networkNotice = std::move(notice);
}

void ScreensModule::PlayStateChanged(Engine&, bool playing) {
    if (playing) return;
    // The played game's screens and widgets are not the edited scene's.
    if (m_manager) m_manager->SwitchTo(screens::kHudScreenId);
    m_widgetLayer.Clear();
}

bool ScreensModule::ShowVoiceMenu(VoiceControl* control, bool push) {
    if (!m_manager || !control) return false;
    screens::MenuScreen* menu = BuiltInMenu(kVoiceMenuId, "VOICE");
    if (!menu) return false;
    // Bound on every show, so the device list is read again.
    control->BindMenu(*menu, [this] { Back(); });
    if (push) {
        m_manager->PushScreen(kVoiceMenuId);
    } else {
        m_manager->SwitchTo(kVoiceMenuId);
    }
    return true;
}

void ScreensModule::SubmitOverlay(rhi::Renderer& renderer, const ViewportRect& viewport) {
    if (!m_manager) return;
    // Emptied first, or the entries of the last call would be queued again.
    m_draw.Clear();
    if (m_worldLabels) m_worldLabels(m_draw);
    m_manager->Draw(m_draw);
    m_widgetLayer.Draw(m_draw);
    // Built every frame, but an editor that is not playing shows its own viewport only.
    if (!m_ui.EditingOutsidePlay()) m_ui.QueueCanvas(m_draw, renderer, viewport);
}

// The names are cleared along with the manager, so FindNamedMenuId cannot give out ids of menus
// that are gone.
void ScreensModule::Stop(Engine& engine) {
    m_settings.reset();
    m_named.clear();
    m_draw.Clear();
    m_widgetLayer.Clear();
    m_manager.reset();
}

namespace {

// A shown widget file is read again.
bool ReloadWidget(Engine& engine, const std::string& path, AssetChangeSource) {
    ScreensModule* screens = engine.Find<ScreensModule>();
    if (!screens) return false;
    screens->Layer().OnAssetChanged(path);
    return true;
}
constexpr std::string_view kWidgetKinds[] = {"UI Widget"};
const RegisteredAssetReload kWidgetReload({.name = "Widget", .kinds = kWidgetKinds, .reload = &ReloadWidget});

// After the UI, whose overlays it takes.
const RegisteredModule<ScreensModule> kRegisteredScreensModule("Screens", {"UI"}, [](Engine& engine) -> std::unique_ptr<EngineModule> {
    // The constructor takes a reference, so a missing UI has to be caught here; null means no
    // module is made.
    UIOverlays* ui = engine.Published<UIOverlays>();
    if (!ui) {
        core::Log<"App">(core::LogLevel::Error, "Module 'Screens' not made: the program has no UI module");
        return nullptr;
    }
    return std::make_unique<ScreensModule>(*ui);
});
}  // namespace

}  // namespace zorv::app
