// The game's five menu screens on the engine's screen manager, the info pages'
// text and the per-frame routing of input to whichever of them is on top.

#include <algorithm>
#include <cstdio>
#include <memory>

#include "audio/AudioEngine.h"
#include "core/ConsoleSystem.h"
#include "core/Log.h"
#include "game/pellmoor/MenuPointerMapping.h"
#include "game/pellmoor/PellmoorSlice.h"
#include "platform/Input.h"
#include "platform/Window.h"
#include "screens/MenuScreen.h"
#include "screens/ScreenManager.h"

namespace zorv::game {
namespace {

using core::Log;
using core::LogLevel;

// Builds the five menu screens, ties their rows to the game flow and passes input to the one on
// top. SetupMenus creates them and Install moves each into the screen manager, leaving a plain
// pointer in the slice, null if the manager refused the screen. Their callbacks capture the slice,
// so ReleaseMenus has to empty them before it goes away. During play RouteMenuInput looks only for
// the pause press; otherwise it serves the top screen if it is one of the five. Format prints one
// number for the value rows and cuts the text at 63 characters.
std::string Format(const char* format, double value) {
    char text[64];
    std::snprintf(text, sizeof(text), format, value);
    return text;
}

// Adding a half and truncating rounds to nearest only from zero up, which covers volume and field
// of view: 84.6 becomes 85.1, then 85.
int32_t Rounded(float value) { return static_cast<int32_t>(value + 0.5f); }

}  // namespace

const std::vector<std::string>& PellmoorSlice::HowToPlayLines() {
    // Static, so the returned reference outlives the call. The key names are plain text: a binding
    // changed in InstallInputBindings needs its row here edited by hand.
    static const std::vector<std::string> lines = {
        "ON FOOT    WASD move    Mouse look    Shift sprint    Space jump",
        "DRIVING    W gas    S brake / reverse    A D steer    Space handbrake",
        "ACTIONS    F enter/exit car + use Gun Shop    LMB shoot    1 2 3 weapons",
        "EXTRAS     R car radio    T weather    Esc pause    ` dev console",
        "",
        "Gold beam = missions.    Green beam = Gun Shop.",
        "Earn cash from missions, buy weapons, climb the ranks to Kingpin.",
        "Run from the cops (red blips) or get Wasted / Busted."};
    return lines;
}

const std::vector<std::string>& PellmoorSlice::CreditsLines() {
    // The physics line names the library the build links.
    static const std::vector<std::string> lines = {"PELLMOOR SLICE",
                                                   "An open-world vertical slice: one city block, its cars and crowd",
                                                   "",
                                                   "Built on the ZorvEngine",
                                                   "C++20  *  Vulkan  *  Bullet Physics  *  LuaJIT",
                                                   "",
                                                   "Low-poly models: ZorvEngine sample content (CC0)",
                                                   "All audio synthesized at runtime - no asset files",
                                                   "",
                                                   "Thanks for playing!"};
    return lines;
}

std::string PellmoorSlice::ProgressSubtitle() const {
    // Earnings are shown whole: a 32-bit cut would show nonsense past two billion.
    return RankName() + "   *   $" + std::to_string(earnings) + " earned   *   " + std::to_string(missionsCompleted) +
           " missions";
}

void PellmoorSlice::SetupMenus() {
    // The title flow's commands work without screens too: a headless or
    // scripted run starts the city with g.start as a player does from the menu.
    RegisterMenuCommands();
    screens::ScreenManager* manager = m_context.screens;
    // The builders below use m_context.screens unchecked, so this return must come before them.
    if (!manager) return;
    BuildTitleMenu();
    BuildPauseMenu();
    BuildSettingsMenu();
    BuildGunShopMenu();
    BuildInfoPage();
    SetPhase(GamePhase::Title);
    manager->SwitchTo(kTitleMenuId);
    Log<"App">(LogLevel::Info, "PellmoorSlice: title screen up ({} / How to Play / Settings / Credits{})",
               profileFound ? "Continue / New Game" : "Start Game", m_context.allowQuit ? " / Quit" : "");
}

void PellmoorSlice::ReleaseMenus() {
    screens::ScreenManager* manager = m_context.screens;
    screens::MenuScreen* menus[] = {m_titleMenu, m_pauseMenu, m_settingsMenu, m_gunShopMenu, m_infoPage};
    bool stacked = false;
    for (screens::MenuScreen* menu : menus) {
        if (!menu) continue;
        // Can only become true with a manager, which is why the switch after the loop uses the
        // pointer without a null test.
        stacked = stacked || (manager && manager->IsOnStack(menu->id));
        // The manager still owns the screen after this. With the callbacks gone, it can no longer
        // call into a slice that has been destroyed.
        menu->items.clear();
        menu->status = {};
        menu->onBack = {};
    }
    // Off the stack, a later session may register its own menus under the same ids.
    if (stacked && manager->GetScreen(kHudScreenId)) manager->SwitchTo(kHudScreenId);
    // With these null, ShowInfoPage, CloseGunShop and RouteMenuInput ignore the old screens.
    m_titleMenu = m_pauseMenu = m_settingsMenu = m_gunShopMenu = m_infoPage = nullptr;
}

namespace {

// Registers the screen and hands back where it now lives; null when the manager refused it.
screens::MenuScreen* Install(screens::ScreenManager& manager, std::unique_ptr<screens::MenuScreen> menu) {
    // Pointer and id are taken before the move, as menu may be null afterwards and a refused
    // screen may be gone.
    screens::MenuScreen* raw = menu.get();
    const uint8_t id = menu->id;
    if (!manager.Register(std::move(menu))) {
        Log<"App">(LogLevel::Warning, "PellmoorSlice: menu screen {} not registered (the id is in use on the stack)",
                   id);
        return nullptr;
    }
    return raw;
}

}  // namespace

void PellmoorSlice::BuildTitleMenu() {
    auto menu = std::make_unique<screens::MenuScreen>(kTitleMenuId, "PELLMOOR SLICE", 0.5f);
    // The rows are chosen while the menu is built, so profileFound has to be settled before
    // SetupMenus runs.
    if (profileFound) {
        menu->AddItem("Continue", [this] { StartGame(); });
        menu->AddItem("New Game", [this] { NewGame(); });
    } else {
        menu->AddItem("Start Game", [this] { StartGame(); });
    }
    menu->AddItem("How to Play", [this] { ShowHowToPlay(); });
    menu->AddItem("Settings", [this] { OpenSettings(); });
    menu->AddItem("Credits", [this] { ShowCredits(); });
    // allowQuit decides whether the row exists; requestQuit is tested when the row is used, as it
    // may be unset.
    if (m_context.allowQuit)
        menu->AddItem("Quit", [this] {
            if (m_context.requestQuit) m_context.requestQuit();
        });
    menu->SetStatus([this] { return ProgressSubtitle(); });
    m_titleMenu = Install(*m_context.screens, std::move(menu));
}

void PellmoorSlice::BuildPauseMenu() {
    auto menu = std::make_unique<screens::MenuScreen>(kPauseMenuId, "PAUSED", 0.62f);
    menu->AddItem("Resume", [this] { ResumeGame(); });
    menu->AddItem("How to Play", [this] { ShowHowToPlay(); });
    menu->AddItem("Settings", [this] { OpenSettings(); });
    menu->AddItem("Quit to Title", [this] { QuitToTitle(); });
    if (m_context.allowQuit)
        menu->AddItem("Quit to Desktop", [this] {
            if (m_context.requestQuit) m_context.requestQuit();
        });
    menu->SetStatus([this] { return ProgressSubtitle(); });
    menu->SetOnBack([this] { ResumeGame(); });
    m_pauseMenu = Install(*m_context.screens, std::move(menu));
}

void PellmoorSlice::BuildSettingsMenu() {
    auto menu = std::make_unique<screens::MenuScreen>(kSettingsMenuId, "SETTINGS", 1.0f);
    menu->AddValueItem(
        "Master Volume",
        [this] {
            const float master = m_context.audio ? m_context.audio->GetMasterVolume() : 1.0f;
            return std::to_string(Rounded(master * 100.0f)) + "%";
        },
        [this](int32_t direction) {
            if (!m_context.audio) return;
            // Steps start from the engine's current volume, not from the field: at 98% a step up
            // gives 100%, not 103%. The result is kept in volume as well as sent to the engine.
            volume = std::clamp(m_context.audio->GetMasterVolume() + 0.05f * static_cast<float>(direction), 0.0f, 1.0f);
            m_context.audio->SetMasterVolume(volume);
        });
    menu->AddValueItem(
        "Mouse Sensitivity", [this] { return Format("%.2fx", mouseSensitivity); },
        [this](int32_t direction) {
            // Quarter steps; a step down at 0.25 or up at 3.0 changes nothing.
            mouseSensitivity = std::clamp(mouseSensitivity + 0.25f * static_cast<float>(direction), 0.25f, 3.0f);
        });
    // A two-state row: the direction is ignored, so either way flips it.
    menu->AddValueItem(
        "Invert Look Y", [this] { return std::string(invertLookY ? "On" : "Off"); },
        [this](int32_t) { invertLookY = !invertLookY; });
    menu->AddValueItem(
        "Field of View", [this] { return std::to_string(Rounded(fieldOfView)); },
        [this](int32_t direction) {
            fieldOfView = std::clamp(fieldOfView + 5.0f * static_cast<float>(direction), 50.0f, 100.0f);
        });
    menu->AddValueItem(
        "Brightness", [this] { return Format("%+.2f", exposure); },
        [this](int32_t direction) {
            // The range is lopsided, from -4 to 1. A step up from -0.5 runs the console command
            // "r.exposure -0.25"; its result is ignored, and the field keeps the new value either
            // way.
            exposure = std::clamp(exposure + 0.25f * static_cast<float>(direction), -4.0f, 1.0f);
            (void)core::ConsoleSystem::Instance().Execute(Format("r.exposure %.2f", exposure));
        });
    menu->AddValueItem(
        "Display",
        [this] {
            // Asked of the window rather than a stored setting, so the row stays right when the
            // mode is changed elsewhere. Without a window it reads Windowed.
            return std::string(m_context.window && m_context.window->IsFullscreen() ? "Fullscreen" : "Windowed");
        },
        [this](int32_t) {
            if (m_context.window) m_context.window->SetFullscreen(!m_context.window->IsFullscreen());
        });
    menu->AddItem("Back", [this] { CloseSettings(); });
    menu->SetOnBack([this] { CloseSettings(); });
    m_settingsMenu = Install(*m_context.screens, std::move(menu));
}

void PellmoorSlice::BuildGunShopMenu() {
    auto menu = std::make_unique<screens::MenuScreen>(kGunShopMenuId, "GUN SHOP", 1.0f);
    // A callback rather than fixed text, so the figure can follow each purchase.
    menu->SetStatus([this] { return "Cash: $" + std::to_string(cash); });
    // Left does nothing on the shop's rows: only Confirm and Right buy.
    menu->AddValueItem(
        "Shotgun", [this] { return std::string(ownsShotgun ? "OWNED" : "$1500"); },
        [this](int32_t direction) {
            // The price in the label and the one charged are separate literals, to be changed
            // together. Pressing again on an owned weapon costs nothing, as BuyWeapon tests
            // ownership before it spends.
            if (direction > 0) BuyWeapon(1, 1500, "Purchased SHOTGUN");
        });
    menu->AddValueItem(
        "SMG", [this] { return std::string(ownsSmg ? "OWNED" : "$3000"); },
        [this](int32_t direction) {
            if (direction > 0) BuyWeapon(2, 3000, "Purchased SMG");
        });
    // The amount charged is set in BuyArmour, so this label must follow it; the ammo row depends
    // on RefillAmmo in the same way.
    menu->AddValueItem(
        "Body Armor", [] { return std::string("$500"); },
        [this](int32_t direction) {
            if (direction > 0) BuyArmour();
        });
    menu->AddValueItem(
        "Refill Ammo", [] { return std::string("$300"); },
        [this](int32_t direction) {
            if (direction > 0) RefillAmmo();
        });
    menu->AddItem("Leave", [this] { CloseGunShop(); });
    // Back and the Leave row share one path, so both return to play and save the profile.
    menu->SetOnBack([this] { CloseGunShop(); });
    m_gunShopMenu = Install(*m_context.screens, std::move(menu));
}

void PellmoorSlice::BuildInfoPage() {
    // One screen serves both the controls and the credits; this title is replaced by ShowInfoPage
    // before each showing.
    auto menu = std::make_unique<screens::MenuScreen>(kInfoPageId, "HOW TO PLAY", 1.0f);
    menu->AddItem("Back", [this] { CloseInfoPage(); });
    menu->SetOnBack([this] { CloseInfoPage(); });
    m_infoPage = Install(*m_context.screens, std::move(menu));
}

void PellmoorSlice::ShowInfoPage(const std::string& pageTitle, const std::vector<std::string>& lines) {
    if (!m_context.screens || !m_infoPage) return;
    // Title and lines are set before the push, so the page does not come up with the previous
    // text.
    m_infoPage->title = pageTitle;
    m_infoPage->SetInfoLines(lines);
    m_context.screens->PushScreen(kInfoPageId);
}

void PellmoorSlice::RouteMenuInput() {
    screens::ScreenManager* manager = m_context.screens;
    if (!manager) return;
    const platform::Input& input = platform::Input::Instance();
    const bool back = input.IsKeyDown(platform::KeyCode::Escape) ||
                      input.IsGamepadButtonDown(platform::GamepadButton::Start);
    // Turns a held key into a single press. m_backHeld is updated before the phase is looked at,
    // so the Escape that pauses already counts as held on the next step and does not resume the
    // game at once.
    const bool backPressed = back && !m_backHeld;
    m_backHeld = back;
    if (m_gamePhase == GamePhase::Playing) {
        if (backPressed) PauseGame();
        // Going on would hand the same press to the pause menu just pushed, whose back action
        // resumes.
        return;
    }
    auto* top = dynamic_cast<screens::MenuScreen*>(manager->GetTopScreen());
    // The top screen may be a menu that is not the game's own; only these five are driven from
    // here.
    if (!top || (top != m_titleMenu && top != m_pauseMenu && top != m_settingsMenu && top != m_gunShopMenu &&
                 top != m_infoPage))
        return;
    // The menus are drawn into the game's viewport: the whole window in a game, the level viewport in the editor.
    MenuPointerMapping mapping;
    // The host's rectangle wins over the window: elements 2 and 3 give its size, 0 and 1 its
    // offset. The window case passes no offset, and with neither source the mapping keeps its
    // defaults.
    if (m_context.gameViewport) {
        const std::array<float, 4> r = m_context.gameViewport();
        mapping = MenuPointerMappingFor(static_cast<int32_t>(r[2]), static_cast<int32_t>(r[3]), r[0], r[1]);
    } else if (m_context.window) {
        mapping = MenuPointerMappingFor(m_context.window->GetPixelWidth(), m_context.window->GetPixelHeight());
    }
    // Back goes in as the single press worked out above, not as the held key, so holding it cannot
    // close several menus in a row.
    top->HandleMenuInput(input, mapping.scaleX, mapping.scaleY, mapping.offsetX, mapping.offsetY, backPressed);
}

}  // namespace zorv::game
