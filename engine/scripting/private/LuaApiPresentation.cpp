// zorv: HUD, entity looks, widgets, menus, scenes, pause, full screen, quitting and spawning.

#include <algorithm>
#include <cinttypes>
#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

extern "C" {
#include <lauxlib.h>
#include <lua.h>
}

#include "core/Log.h"
#include "core/LoggedName.h"
#include "scripting/ScriptContext.h"
#include "scripting/private/LuaApi.h"
#include "scripting/private/LuaSandbox.h"
#include "scripting/private/ScriptCreations.h"
#include "world/World.h"

namespace zorv::scripting {
namespace {


bool TruthArg(lua_State* L, int index) {
    // A missing argument raises an error, but a nil that was passed counts as false: setPaused()
    // fails, while setPaused(nil) resumes. As elsewhere in Lua, 0 is true.
    luaL_checkany(L, index);
    return lua_toboolean(L, index) != 0;
}

int HudText(lua_State* L) {
    const std::string text = TextArg(L, 1);
    // hudText and hudStatus share one hook; the first argument tells them apart, 0 for the text
    // and 1 for the status line.
    if (GetScriptHostHooks().hudText) GetScriptHostHooks().hudText(0, text);
    return 0;
}

int HudStatus(lua_State* L) {
    const std::string text = TextArg(L, 1);
    if (GetScriptHostHooks().hudText) GetScriptHostHooks().hudText(1, text);
    return 0;
}

int HudHealth(lua_State* L) {
    // The bar takes a fraction, not points: 75 of 100 health must be passed as 0.75, and 75 itself
    // would be cut to 1.
    const float value = std::clamp(FloatArg(L, 1), 0.0f, 1.0f);
    if (GetScriptHostHooks().hudHealth) GetScriptHostHooks().hudHealth(value);
    return 0;
}

int HudScore(lua_State* L) {
    const double value = NumberArg(L, 1);
    // Out-of-range numbers saturate: converting them as they are is undefined.
    int32_t score = 0;
    // The infinities are caught by these two range tests. NaN fails all three conditions and
    // leaves the score at 0; 12.9 passes the last one and becomes 12.
    if (value >= 2147483647.0) {
        score = INT32_MAX;
    } else if (value <= -2147483648.0) {
        score = INT32_MIN;
    } else if (value == value) {
        score = static_cast<int32_t>(value);
    }
    if (GetScriptHostHooks().hudScore) GetScriptHostHooks().hudScore(score);
    return 0;
}

int HudScoreLabel(lua_State* L) {
    const std::string label = TextArg(L, 1);
    if (GetScriptHostHooks().hudScoreLabel) GetScriptHostHooks().hudScoreLabel(label);
    return 0;
}

int HudShow(lua_State* L) {
    const std::string element = StringArg(L, 1);
    const bool visible = TruthArg(L, 2);
    // A false answer from the hook means the element name is unknown, and that stops the script
    // with the list of names it may use. With no hook set, the name goes unchecked.
    if (GetScriptHostHooks().hudShow && !GetScriptHostHooks().hudShow(element, visible)) {
        return luaL_error(L,
                          "zorv.hudShow: unknown HUD element '%s' (health, mana, score, ammo, minimap, compass, "
                          "crosshair, voice)",
                          element.c_str());
    }
    return 0;
}

int HudBanner(lua_State* L) {
    const std::string text = TextArg(L, 1);
    const float seconds = OptFloatArg(L, 2, 2.0f);
    if (GetScriptHostHooks().hudBanner) GetScriptHostHooks().hudBanner(text, seconds);
    return 0;
}


int SetColor(lua_State* L) {
    const float r = FloatArg(L, 2), g = FloatArg(L, 3), b = FloatArg(L, 4);
    const float a = OptFloatArg(L, 5, 1.0f);
    const EntityID entity = CheckEntityArg(L, 1);
    // The colour goes to the hook as the script gave it, without clamping; alpha is 1 when left
    // out. An invalid entity or a missing hook makes the call do nothing.
    if (entity.IsValid() && GetScriptHostHooks().setColor) GetScriptHostHooks().setColor(entity, r, g, b, a);
    return 0;
}

int SetEmissive(lua_State* L) {
    const float r = FloatArg(L, 2), g = FloatArg(L, 3), b = FloatArg(L, 4);
    const EntityID entity = CheckEntityArg(L, 1);
    if (entity.IsValid() && GetScriptHostHooks().setEmissive) GetScriptHostHooks().setEmissive(entity, r, g, b);
    return 0;
}

int SetVisible(lua_State* L) {
    const bool visible = TruthArg(L, 2);
    const EntityID entity = CheckEntityArg(L, 1);
    if (entity.IsValid() && GetScriptHostHooks().setVisible) GetScriptHostHooks().setVisible(entity, visible);
    return 0;
}

int LoadScene(lua_State* L) {
    const std::string path = StringArg(L, 1);
    // False covers both a host with no scene loading and a load that the hook turned down.
    lua_pushboolean(L, GetScriptHostHooks().loadScene && GetScriptHostHooks().loadScene(path));
    return 1;
}

int Quit(lua_State*) {
    if (GetScriptHostHooks().quit) GetScriptHostHooks().quit();
    return 0;
}

int CanQuit(lua_State* L) {
    lua_pushboolean(L, 1);
    return 1;
}

int ShowWidget(lua_State* L) {
    // Without the hook the answer is false and the name argument isn't read at all.
    if (!GetScriptHostHooks().showWidget) {
        lua_pushboolean(L, 0);
        return 1;
    }
    lua_pushboolean(L, GetScriptHostHooks().showWidget(StringArg(L, 1)));
    return 1;
}

int HideWidget(lua_State* L) {
    if (GetScriptHostHooks().hideWidget) GetScriptHostHooks().hideWidget(StringArg(L, 1));
    return 0;
}

// Turns a script value into the text a widget receives. Booleans become true or false and strings
// keep their bytes; nil, tables and functions become empty text, so passing nil clears the value.
std::string ValueText(lua_State* L, int index) {
    switch (lua_type(L, index)) {
        case LUA_TBOOLEAN:
            return lua_toboolean(L, index) ? "true" : "false";
        case LUA_TNUMBER: {
            const double value = lua_tonumber(L, index);
            char buffer[64];
            // The range is tested before the cast, which is undefined outside it. The lower bound
            // is -2^63, which fits a long long; the upper is 2^63, which does not, hence the
            // strict comparison. NaN fails here and goes to the other branch.
            if (value >= -9.2233720368547758e18 && value < 9.2233720368547758e18 &&
                value == static_cast<double>(static_cast<long long>(value))) {
                // Whole numbers are written without a decimal point or exponent: 3.0 becomes "3"
                // and 1500000 stays "1500000", where %g would give "1.5e+06".
                std::snprintf(buffer, sizeof(buffer), "%lld", static_cast<long long>(value));
            } else {
                // %g keeps six significant digits, so 2.5 stays "2.5" and 0.1234567 becomes
                // "0.123457".
                std::snprintf(buffer, sizeof(buffer), "%g", value);
            }
            return buffer;
        }
        case LUA_TSTRING: {
            size_t length = 0;
            const char* text = lua_tolstring(L, index, &length);
            return std::string(text, length);
        }
        default:
            return {};
    }
}

int SetWidgetValue(lua_State* L) {
    const std::string name = StringArg(L, 1);
    const std::string value = ValueText(L, 2);
    if (GetScriptHostHooks().setWidgetValue) GetScriptHostHooks().setWidgetValue(name, value);
    return 0;
}

int WidgetClicked(lua_State* L) {
    if (!GetScriptHostHooks().widgetClicked) {
        lua_pushboolean(L, 0);
        return 1;
    }
    lua_pushboolean(L, GetScriptHostHooks().widgetClicked(StringArg(L, 1)));
    return 1;
}

int DefineMenu(lua_State* L) {
    const std::string name = StringArg(L, 1);
    luaL_checktype(L, 2, LUA_TTABLE);
    MenuSpec spec;
    // The table is parsed before the hook is looked at, so it is read in the same way on a host
    // that has no menus.
    ParseMenuSpec(L, 2, "zorv.defineMenu", spec);
    if (GetScriptHostHooks().defineMenu) GetScriptHostHooks().defineMenu(name, spec);
    return 0;
}

// Shared by showMenu and pushMenu. The flag goes on to the hook and also picks the function name
// for the error, so the script's author sees the call that was really made.
int ShowMenuAs(lua_State* L, bool push) {
    const std::string name = StringArg(L, 1);
    // A false answer raises an error, since the script named a menu that isn't defined. Without
    // the hook the call passes silently.
    if (GetScriptHostHooks().showMenu && !GetScriptHostHooks().showMenu(name, push)) {
        // The name comes from the script: the error line stays short.
        const std::string shown = name.substr(0, kMaxMenuTextBytes);
        return luaL_error(L, "zorv.%s: no menu named '%s' (zorv.defineMenu first)", push ? "pushMenu" : "showMenu",
                          shown.c_str());
    }
    return 0;
}

// Lua calls a C function with the state alone, so the push flag needs these two thin wrappers.
int ShowMenu(lua_State* L) { return ShowMenuAs(L, false); }
int PushMenu(lua_State* L) { return ShowMenuAs(L, true); }

int PopMenu(lua_State*) {
    if (GetScriptHostHooks().popMenu) GetScriptHostHooks().popMenu();
    return 0;
}

int HideMenus(lua_State*) {
    if (GetScriptHostHooks().hideMenus) GetScriptHostHooks().hideMenus();
    return 0;
}

int SettingsMenu(lua_State* L) {
    // Tells the script whether the host showed a settings menu, with false when it has no hook for
    // one.
    lua_pushboolean(L, GetScriptHostHooks().settingsMenu && GetScriptHostHooks().settingsMenu());
    return 1;
}

int SettingsRows(lua_State* L) {
    luaL_checktype(L, 1, LUA_TTABLE);
    MenuSpec spec;
    ParseMenuSpec(L, 1, "zorv.settingsRows", spec);
    if (GetScriptHostHooks().settingsRows) GetScriptHostHooks().settingsRows(spec);
    return 0;
}

int SetPaused(lua_State* L) {
    const bool paused = TruthArg(L, 1);
    if (GetScriptHostHooks().setPaused) GetScriptHostHooks().setPaused(paused);
    return 0;
}

int IsPaused(lua_State* L) {
    lua_pushboolean(L, GetScriptHostHooks().isPaused && GetScriptHostHooks().isPaused());
    return 1;
}

int SetFullscreen(lua_State* L) {
    const bool on = TruthArg(L, 1);
    if (GetScriptHostHooks().setFullscreen) GetScriptHostHooks().setFullscreen(on);
    return 0;
}

int IsFullscreen(lua_State* L) {
    lua_pushboolean(L, GetScriptHostHooks().isFullscreen && GetScriptHostHooks().isFullscreen());
    return 1;
}

int IsHeadless(lua_State* L) {
    lua_pushboolean(L, GetScriptHostHooks().isHeadless && GetScriptHostHooks().isHeadless());
    return 1;
}

// What a spawn did, in plain values: the stop a refusal raises comes after
// the spawn's own objects are gone.
struct SpawnOutcome {
    // The defaults describe a spawn that made nothing and was not refused, such as a hook that
    // returns no entity. The script then gets nil and no error.
    EntityID entity = kNullEntity;
    bool refused = false;
    uint32_t count = 0, scripted = 0;
};

// Runs the spawn and reports the result without raising the limit's error itself. For a prefab of
// 40 entities, 10 of them with scripts, the hook asks admit(40, 10); if that fits, 40 are
// reserved, and AddEach later receives the entities really made together with that 40.
SpawnOutcome SpawnPrefab(lua_State* L, ScriptCreations* creations) {
    const std::string prefab = StringArg(L, 1);
    const glm::vec3 position(FloatArg(L, 2), FloatArg(L, 3), FloatArg(L, 4));
    const float yaw = OptFloatArg(L, 5, 0.0f);
    SpawnOutcome outcome;
    uint32_t reserved = 0;
    // A prefab's whole count, and the making of its scripts' instances, are
    // judged against the call's limits before any of it is made.
    const ScriptHostHooks::SpawnAdmission admit = [&](uint32_t count, uint32_t scripted) {
        const ScriptCreations::Limit limit = creations->LimitPassedBy(L, count, scripted);
        if (limit == ScriptCreations::Limit::None) {
            creations->ReserveWithInstances(L, count, scripted);  // fits: raises nothing
            // Kept for AddEach, which has to know how much was set aside in order to settle it
            // against what was made. It stays 0 if the prefab was refused or admit was never
            // called.
            reserved = count;
            return true;
        }
        core::Log<"Scripting">(core::LogLevel::Error,
                               "zorv.spawn: refusing '{}': its {} entities ({} with a script) would pass the calling "
                               "script's {}; none of them was made",
                               core::LoggedName(prefab), count, scripted,
                               limit == ScriptCreations::Limit::Memory ? "memory limit" : "instruction budget");
        // The counts are kept so that Spawn can ask for the same reservation again and raise the
        // error from there.
        outcome = {kNullEntity, true, count, scripted};
        return false;
    };
    std::vector<EntityID> made;
    // Only the entity is assigned here, so the refused flag and the counts that admit may have
    // written during this call remain.
    outcome.entity = GetScriptHostHooks().spawn(prefab, position, yaw, &made, creations ? admit : nullptr);
    // A prefab brings any number of entities, not all under its root: each is charged and kept.
    if (creations) creations->AddEach(L, made, reserved);
    return outcome;
}

int Spawn(lua_State* L) {
    core::World* world = GetScriptContext().world;
    if (!GetScriptHostHooks().spawn) {
        lua_pushnil(L);
        return 1;
    }
    // Without a world there is no record of creations: the prefab is then spawned with no
    // admission check and nothing is charged for it.
    ScriptCreations* creations = world ? ScriptCreations::Of(L) : nullptr;
    // A refusal can come only from admit, and admit is passed only when creations is set, so the
    // pointer is never null where a refusal is handled. The repeated reservation doesn't fit, just
    // as before, and this time it raises the error.
    const SpawnOutcome outcome = SpawnPrefab(L, creations);
    // The stop of the limit the prefab would pass.
    if (outcome.refused) creations->ReserveWithInstances(L, outcome.count, outcome.scripted);
    if (outcome.entity.IsValid()) {
        PushEntity(L, outcome.entity);
    } else {
        lua_pushnil(L);
    }
    return 1;
}

}  // namespace

void AddPresentationFunctions(lua_State* L, int table) {
    const luaL_Reg functions[] = {
        {"hudText", HudText},           {"hudStatus", HudStatus},       {"hudHealth", HudHealth},
        {"hudScore", HudScore},         {"hudScoreLabel", HudScoreLabel}, {"hudShow", HudShow},
        {"hudBanner", HudBanner},       {"setColor", SetColor},         {"setEmissive", SetEmissive},
        {"setVisible", SetVisible},     {"loadScene", LoadScene},       {"quit", Quit},
        {"canQuit", CanQuit},           {"showWidget", ShowWidget},     {"hideWidget", HideWidget},
        {"setWidgetValue", SetWidgetValue}, {"widgetClicked", WidgetClicked}, {"defineMenu", DefineMenu},
        {"showMenu", ShowMenu},         {"pushMenu", PushMenu},         {"popMenu", PopMenu},
        {"hideMenus", HideMenus},       {"settingsMenu", SettingsMenu}, {"settingsRows", SettingsRows},
        {"setPaused", SetPaused},       {"isPaused", IsPaused},         {"setFullscreen", SetFullscreen},
        {"isFullscreen", IsFullscreen}, {"isHeadless", IsHeadless},     {"spawn", Spawn},
    };
    for (const luaL_Reg& f : functions) {
        lua_pushcfunction(L, f.func);
        lua_setfield(L, table, f.name);
    }
    // Reading the menu table runs its metamethods: C re-entering Lua, so bounded in depth.
    lua_getfield(L, table, "defineMenu");
    // The guarded function takes the place of the plain one on the stack, and the next line stores
    // it over the entry made by the loop. This has to follow the loop, which would otherwise put
    // the plain function back.
    sandbox::GuardNativeDepth(L, "defineMenu");
    lua_setfield(L, table, "defineMenu");
}

}  // namespace zorv::scripting
