// zorv: the log, console commands, experiments, saved numbers and animation.

#include <string>

extern "C" {
#include <lauxlib.h>
#include <lua.h>
}

#include "core/ConsoleSystem.h"
#include "core/Experiments.h"
#include "core/Log.h"
#include "scripting/ScriptContext.h"
#include "scripting/ScriptExecAllowlist.h"
#include "scripting/private/LuaApi.h"

namespace zorv::scripting {
namespace {

ScriptHostHooks& Hooks() { return GetScriptHostHooks(); }

std::string StringArg(lua_State* L, int index) {
    size_t length = 0;
    const char* text = luaL_checklstring(L, index, &length);
    return std::string(text, length);
}

int Log(lua_State* L) {
    core::Log<"Scripting">(core::LogLevel::Info, "[Lua] {}", StringArg(L, 1));
    return 0;
}

int Exec(lua_State* L) {
    const std::string line = StringArg(L, 1);
    std::string name;
    std::vector<std::string> args;
    core::ConsoleSystem::ParseLine(line, name, args);
    std::string reply;
    if (!IsScriptExecAllowed(name)) {
        core::Log<"Scripting">(core::LogLevel::Warning, "zorv.exec: '{}' refused: scripts may not run that command", name);
        reply = "zorv.exec: '" + name + "' is not allowed from scripts";
    } else {
        reply = core::ConsoleSystem::Instance().Execute(line);
    }
    lua_pushlstring(L, reply.data(), reply.size());
    return 1;
}

int ExperimentVariant(lua_State* L) {
    const std::string experiment = StringArg(L, 1);
    size_t length = 0;
    const char* fallback = luaL_optlstring(L, 2, "", &length);
    core::Experiments& experiments = core::Experiments::Instance();
    const std::optional<std::string> variant = experiments.AssignVariant(experiment, experiments.GetUserId());
    if (variant) {
        lua_pushlstring(L, variant->data(), variant->size());
    } else {
        lua_pushlstring(L, fallback, length);
    }
    return 1;
}

int SaveNumber(lua_State* L) {
    const std::string key = StringArg(L, 1);
    const double value = luaL_checknumber(L, 2);
    if (Hooks().saveNumber) Hooks().saveNumber(key, value);
    return 0;
}

int LoadNumber(lua_State* L) {
    const std::string key = StringArg(L, 1);
    double value = 0.0;
    if (Hooks().loadNumber && Hooks().loadNumber(key, value)) {
        lua_pushnumber(L, value);
    } else if (lua_gettop(L) >= 2) {
        lua_pushvalue(L, 2);
    } else {
        lua_pushnil(L);
    }
    return 1;
}

int SetAnimFloat(lua_State* L) { return SetAnimParamFromLua(L, 0); }
int SetAnimBool(lua_State* L) { return SetAnimParamFromLua(L, 1); }
int SetAnimInt(lua_State* L) { return SetAnimParamFromLua(L, 2); }

int GetSocket(lua_State* L) {
    const EntityID entity = CheckEntityArg(L, 1);
    const std::string socket = StringArg(L, 2);
    glm::vec3 point(0.0f);
    if (!entity.IsValid() || !Hooks().getSocket || !Hooks().getSocket(entity, socket, point)) {
        lua_pushnil(L);
        return 1;
    }
    lua_pushnumber(L, point.x);
    lua_pushnumber(L, point.y);
    lua_pushnumber(L, point.z);
    return 3;
}

int GetAnimState(lua_State* L) {
    const EntityID entity = CheckEntityArg(L, 1);
    const std::string state = entity.IsValid() && Hooks().getAnimState ? Hooks().getAnimState(entity) : std::string();
    lua_pushlstring(L, state.data(), state.size());
    return 1;
}

}  // namespace

void AddDataFunctions(lua_State* L, int table) {
    const luaL_Reg functions[] = {
        {"log", Log},
        {"exec", Exec},
        {"experimentVariant", ExperimentVariant},
        {"saveNumber", SaveNumber},
        {"loadNumber", LoadNumber},
        {"setAnimFloat", SetAnimFloat},
        {"setAnimBool", SetAnimBool},
        {"setAnimInt", SetAnimInt},
        {"getSocket", GetSocket},
        {"getAnimState", GetAnimState},
    };
    for (const luaL_Reg& f : functions) {
        lua_pushcfunction(L, f.func);
        lua_setfield(L, table, f.name);
    }
}

}  // namespace zorv::scripting
