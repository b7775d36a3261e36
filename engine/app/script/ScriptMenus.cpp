/*
 * Turns a parsed menu spec into rows on a MenuScreen, either a named screen of its own or extra
 * rows in the settings menu, and moves the screen stack between such menus and the HUD. Both
 * routes build their rows through AppendSpecRows, so an item behaves the same in either place.
 * Defining a menu only fills its screen; ShowScriptMenu finds it later by name, so the definition
 * has to come first.
 */
#include "app/script/ScriptMenus.h"

#include <memory>
#include <utility>

#include "app/gamesettings/GameSettings.h"
#include "app/interfaces/GameScreens.h"
#include "core/Log.h"
#include "screens/HUDScreen.h"
#include "screens/MenuScreen.h"
#include "screens/ScreenManager.h"

namespace zorv::app {

using core::LogLevel;

namespace {

// A value row when an item has a value or an adjust callback (its action
// unused), otherwise a plain row.
void AppendSpecRows(screens::MenuScreen& menu, const scripting::MenuSpec& spec) {
    for (const scripting::MenuSpecItem& item : spec.items) {
        if (item.value || item.adjust) {
            std::function<std::string()> value = item.value;
            if (!value) value = [] { return std::string(); };
            std::function<void(int)> adjust = item.adjust;
            // The reverse case, a value without an adjust callback, becomes a read-only row:
            // stepping it does nothing.
            if (!adjust) adjust = [](int) {};
            menu.AddValueItem(item.label, std::move(value), [adjust](int32_t step) { adjust(step); });
        } else {
            menu.AddItem(item.label, item.action);
        }
    }
}

}  // namespace

void DefineScriptMenu(GameScreens& screens, const std::string& name, scripting::MenuSpec spec) {
    if (!screens.Manager()) return;
    // Checked before any screen is looked up or created, so a refused name changes nothing. 128
    // bytes pass, 129 are refused.
    if (name.size() > kMaxMenuNameBytes) {
        core::Log<"Scripting">(LogLevel::Error, "zorv.defineMenu: a menu name of {} bytes refused (max {})", name.size(),
                               kMaxMenuNameBytes);
        return;
    }
    uint8_t id = 0;
    screens::MenuScreen* menu = screens.FindOrCreateNamedMenu(name, spec.title.c_str(), spec.backdrop, id);
    if (!menu) {
        core::Log<"Scripting">(LogLevel::Error, "zorv.defineMenu: too many menus (max {})", kMaxNamedMenus);
        return;
    }
    // A redefinition refills the same screen; a menu on the stack shows the new rows at once.
    menu->items.clear();
    // Each setting is reset first because the steps below apply status, info lines and back only
    // when the spec has them; otherwise a redefinition would keep those of the previous one.
    menu->SetInfoLines({});
    menu->SetStatus(nullptr);
    menu->SetOnBack(nullptr);
    menu->SetSoundCallbacks(nullptr, nullptr);
    // The old index may lie past the end of a shorter list: with row 5 selected and three new
    // rows, selection returns to 0. A negative index is left as it is.
    if (menu->selectedIndex >= 0) menu->selectedIndex = 0;
    menu->title = spec.title;
    menu->backdropAlpha = spec.backdrop;
    if (spec.status) menu->SetStatus(std::move(spec.status));
    if (!spec.info.empty()) menu->SetInfoLines(std::move(spec.info));
    if (spec.back) menu->SetOnBack(std::move(spec.back));
    menu->SetSoundCallbacks(std::move(spec.moveSound), std::move(spec.selectSound));
    // The moves above emptied other members of the spec, never its items, so the rows can still be
    // read here.
    AppendSpecRows(*menu, spec);
}

bool ShowScriptMenu(GameScreens& screens, const std::string& name, bool push) {
    screens::ScreenManager* manager = screens.Manager();
    if (!manager) return true;  // no screens to show: scripts run on without an error
    uint8_t id = 0;
    if (screens.FindNamedMenuId(name, id)) {
        if (push) {
            manager->PushScreen(id);
        } else {
            manager->SwitchTo(id);
        }
        return true;
    }
    // Reached only when no named menu matches, so a script's own menu called "settings" takes
    // precedence over the engine's.
    if (name == "settings") return screens.ShowSettingsMenu(push);
    return false;
}

void PopScriptMenu(GameScreens& screens) { screens.Back(); }

void HideScriptMenus(GameScreens& screens) {
    if (screens::ScreenManager* manager = screens.Manager()) manager->SwitchTo(screens::kHudScreenId);
}

void SetScriptSettingsRows(GameSettings* settings, scripting::MenuSpec spec) {
    if (!settings) return;
    // The callback runs again at every build of the settings menu, so it shares ownership of the
    // spec and copies from it. The const keeps a build from moving anything out.
    auto shared = std::make_shared<const scripting::MenuSpec>(std::move(spec));
    settings->SetExtraRows([shared](screens::MenuScreen& menu) {
        // With neither sound given, the menu keeps its own callbacks. With just one given, both
        // are replaced and the other becomes empty.
        if (shared->moveSound || shared->selectSound) menu.SetSoundCallbacks(shared->moveSound, shared->selectSound);
        AppendSpecRows(menu, *shared);
    });
}

}  // namespace zorv::app
