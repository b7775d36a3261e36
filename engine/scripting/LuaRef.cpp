/*
 * Keeps C++ handles on Lua functions usable only while their state lives. The engine registers a
 * main state under a fresh generation and removes it before closing it; a LuaRef copies that
 * number when made, and a later mismatch turns calls and release into no-ops. MakeLuaRef anchors a
 * function in the Lua registry, and Call runs it under the sandbox's bounds, charged to its source
 * of content.
 */
#include "scripting/LuaRef.h"

#include <optional>
#include <unordered_map>

extern "C" {
#include <lauxlib.h>
#include <lua.h>
}

#include "core/Log.h"
#include "scripting/ScriptContext.h"
#include "scripting/ScriptEngine.h"
#include "world/ContentSources.h"
#include "scripting/private/LuaSandbox.h"

namespace zorv::scripting {
namespace {

constexpr const char* kMainStateKey = "zorv.mainState";

struct Registry {
    std::unordered_map<lua_State*, uint64_t> generations;
    // Raised before use, so the first state gets 1 and 0 can mean "not registered".
    uint64_t counter = 0;
};

Registry& GetRegistry() {
    static Registry registry;
    return registry;
}

}  // namespace

namespace lua_state_registry {

void Add(lua_State* L) {
    Registry& registry = GetRegistry();
    registry.generations[L] = ++registry.counter;
}

void Remove(lua_State* L) { GetRegistry().generations.erase(L); }

uint64_t GenerationOf(lua_State* L) {
    const Registry& registry = GetRegistry();
    auto it = registry.generations.find(L);
    return it == registry.generations.end() ? 0 : it->second;
}

}  // namespace lua_state_registry

LuaRef::LuaRef(lua_State* s, int r) : state(s), ref(r), generation(lua_state_registry::GenerationOf(s)) {}

LuaRef::~LuaRef() {
    if (IsValid()) luaL_unref(state, LUA_REGISTRYINDEX, ref);
}

bool LuaRef::IsValid() const {
    return state && generation != 0 && lua_state_registry::GenerationOf(state) == generation;
}

bool LuaRef::Call(const int* args, int count, int results) const {
    if (!IsValid() || boundStrikes >= kBoundStrikes || core::content_sources::Stopped(source)) return false;
    core::World* world = GetScriptContext().world;
    // Lives until Call returns, so the whole protected call runs inside the source's scope.
    std::optional<core::ContentSourceScope> charged;
    if (world && source != core::kNoContentSource) charged.emplace(*world, EntityID{}, source);
    lua_rawgeti(state, LUA_REGISTRYINDEX, ref);
    for (int i = 0; i < count; ++i) lua_pushinteger(state, args[i]);
    if (sandbox::Call(state, count, results) != 0) {
        core::Log<"Scripting">(core::LogLevel::Error, "[Lua] menu callback: {}", sandbox::ErrorText(state));
        lua_pop(state, 1);
        const sandbox::CallOutcome outcome = sandbox::LastCall(state);
        // A starved call, one whose budget was nearly gone before it began, adds no strike.
        // Equality lets the message appear once, at the last strike.
        if (outcome.hitBound && !outcome.starved && ++boundStrikes == kBoundStrikes) {
            core::Log<"Scripting">(core::LogLevel::Error,
                                   "[Lua] menu callback stopped: {} of its calls ran past their bounds; it no longer runs",
                                   kBoundStrikes);
        }
        return false;
    }
    return true;
}

lua_State* GetMainState(lua_State* L) {
    lua_getfield(L, LUA_REGISTRYINDEX, kMainStateKey);
    auto* main = static_cast<lua_State*>(lua_touserdata(L, -1));
    lua_pop(L, 1);
    return main ? main : L;
}

std::shared_ptr<LuaRef> MakeLuaRef(lua_State* L, int index) {
    if (lua_type(L, index) != LUA_TFUNCTION) return nullptr;
    // luaL_ref pops what it stores, so it is given a copy and the caller's slot stays.
    lua_pushvalue(L, index);
    const int ref = luaL_ref(L, LUA_REGISTRYINDEX);
    // A coroutine can be collected while its main state lives on, so the main state is kept
    // instead.
    auto made = std::make_shared<LuaRef>(GetMainState(L), ref);
    if (const core::World* world = GetScriptContext().world) made->source = core::ContentSourceScope::Active(*world);
    return made;
}

}  // namespace zorv::scripting
