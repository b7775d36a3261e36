// zorv: the log, console commands, game data, experiments, saved numbers,
// sequences and animation.

#include <cmath>
#include <limits>
#include <string>
#include <variant>

extern "C" {
#include <lauxlib.h>
#include <lua.h>
}

#include "asset/CurveDocument.h"
#include "asset/DataTableDocument.h"
#include "asset/DataTableRegistry.h"
#include "core/ConsoleSystem.h"
#include "core/Experiments.h"
#include "core/Log.h"
#include "scripting/ScriptContext.h"
#include "scripting/private/LuaApi.h"
#include "scripting/private/LuaSandbox.h"

namespace zorv::scripting {
namespace {


// A saved number is a file written whole: far more than its instructions.
constexpr uint64_t kSaveNumberInstructions = 100'000;

int Log(lua_State* L) {
    // A script's printed text, cut by TextArg to its own bound.
    core::Log<"Scripting">(core::LogLevel::Info, "[Lua] {}", core::LogText(TextArg(L, 1)));
    return 0;
}

int Exec(lua_State* L) {
    // The script gets one string back either way: the console's reply, or a sentence naming the
    // command that was refused. A refusal is therefore ordinary text for the script to read, not a
    // Lua error that stops it.
    const std::string line = StringArg(L, 1);
    // Scripts are content: the commands the console lets content run, as a project's start-up commands.
    core::ContentLineResult result = core::ConsoleSystem::Instance().ExecuteContent(line, "scripts");
    const std::string reply =
        result.refused.empty() ? std::move(result.reply) : "zorv.exec: '" + result.refused + "' is not allowed from scripts";
    lua_pushlstring(L, reply.data(), reply.size());
    return 1;
}

// Builds a table of tables keyed by row name and then by column name, so a script reads
// t["sword"]["damage"]. The values are copied into Lua, so a script that changes the result leaves
// the document as it was. With no hook, or no document at that path, the answer is nil.
int DataTable(lua_State* L) {
    const std::string path = StringArg(L, 1);
    const asset::DataTableDocument* document = GetScriptHostHooks().dataTableDocument ? GetScriptHostHooks().dataTableDocument(path) : nullptr;
    if (!document) {
        lua_pushnil(L);
        return 1;
    }
    lua_newtable(L);
    // Names go in with their length: a name may hold any byte.
    for (const asset::DataTableRow& row : document->rows) {
        lua_pushlstring(L, row.name.data(), row.name.size());
        lua_newtable(L);
        // Stops at the shorter of the two lists: a row with two cells under three columns gets two
        // fields, and the third reads as nil in the script.
        for (size_t i = 0; i < document->columns.size() && i < row.cells.size(); ++i) {
            const std::string& column = document->columns[i].name;
            lua_pushlstring(L, column.data(), column.size());
            const asset::DataTableCell& cell = row.cells[i];
            if (const std::string* text = std::get_if<std::string>(&cell)) {
                lua_pushlstring(L, text->data(), text->size());
            } else if (const int32_t* integer = std::get_if<int32_t>(&cell)) {
                lua_pushinteger(L, *integer);
            } else if (const float* number = std::get_if<float>(&cell)) {
                lua_pushnumber(L, *number);
            } else {
                // Whatever is not text, int32 or float has to be the bool, since std::get throws
                // on another alternative. A new cell type needs its own branch above this one.
                lua_pushboolean(L, std::get<bool>(cell));
            }
            // The column name and its value are on top, which puts the row's table at -3. Once the
            // loop ends, the row's name and table are on top instead, so the same index reaches
            // the outer table.
            lua_settable(L, -3);
        }
        // A later row of the same name replaces an earlier one.
        lua_settable(L, -3);
    }
    return 1;
}

// A missing hook or curve gives 0, which a script can't tell from a curve whose value is 0 at that
// time. The channel is optional and defaults to empty text; its view points at Lua's own string,
// which stays alive because the argument stays on the stack during the call.
int EvalCurve(lua_State* L) {
    const std::string path = StringArg(L, 1);
    const float time = FloatArg(L, 2);
    size_t length = 0;
    const char* channel = luaL_optlstring(L, 3, "", &length);
    const asset::CurveDocument* curve = GetScriptHostHooks().curveDocument ? GetScriptHostHooks().curveDocument(path) : nullptr;
    lua_pushnumber(L, curve ? curve->Evaluate(time, std::string_view(channel, length)) : 0.0f);
    return 1;
}

const asset::RuntimeDataTable* FindTable(const std::string& name) {
    return GetScriptHostHooks().findDataTable ? GetScriptHostHooks().findDataTable(name) : nullptr;
}

// Arguments 1 and 2: table name and row key.
const asset::RuntimeDataRow* FindDataTableRow(lua_State* L) {
    const std::string table = StringArg(L, 1);
    const std::string key = StringArg(L, 2);
    const asset::RuntimeDataTable* found = FindTable(table);
    // A table that isn't found gives a null row, and the typed getters below answer a null row
    // with the caller's fallback.
    return found ? found->FindRow(key) : nullptr;
}

int DataTableHas(lua_State* L) {
    lua_pushboolean(L, FindTable(StringArg(L, 1)) != nullptr);
    return 1;
}

int DataTableGetFloat(lua_State* L) {
    const asset::RuntimeDataRow* row = FindDataTableRow(L);
    const std::string column = StringArg(L, 3);
    const float fallback = OptFloatArg(L, 4, 0.0f);
    lua_pushnumber(L, row ? row->GetFloat(column, fallback) : fallback);
    return 1;
}

// A default outside the 32-bit range saturates (NaN gives 0) instead of
// converting out of range.
int32_t ToInt32(double value) {
    // NaN goes first because it fails both range tests below and would reach the cast, which is
    // undefined for it.
    if (std::isnan(value)) return 0;
    value = std::trunc(value);
    // Both int32 limits are exact as doubles, so these comparisons lose nothing. 2.9 has become 2
    // and -2.9 has become -2 by now; 3e9 stops at 2147483647.
    if (value <= static_cast<double>(std::numeric_limits<int32_t>::min())) return std::numeric_limits<int32_t>::min();
    if (value >= static_cast<double>(std::numeric_limits<int32_t>::max())) return std::numeric_limits<int32_t>::max();
    return static_cast<int32_t>(value);
}

int DataTableGetInt(lua_State* L) {
    const asset::RuntimeDataRow* row = FindDataTableRow(L);
    const std::string column = StringArg(L, 3);
    // The default is read as a double and narrowed by ToInt32, so a script that passes 2.9 gets 2
    // back when the row is missing.
    const int32_t fallback = ToInt32(OptNumberArg(L, 4, 0.0));
    lua_pushinteger(L, row ? row->GetInt(column, fallback) : fallback);
    return 1;
}

int DataTableGetBool(lua_State* L) {
    const asset::RuntimeDataRow* row = FindDataTableRow(L);
    const std::string column = StringArg(L, 3);
    // Lua truth applies: a missing or nil default is false, while 0 and the empty string both
    // count as true.
    const bool fallback = lua_toboolean(L, 4) != 0;
    lua_pushboolean(L, row ? row->GetBool(column, fallback) : fallback);
    return 1;
}

int DataTableGetString(lua_State* L) {
    const asset::RuntimeDataRow* row = FindDataTableRow(L);
    const std::string column = StringArg(L, 3);
    size_t length = 0;
    const char* text = luaL_optlstring(L, 4, "", &length);
    // Copied with its length, so a default that holds a zero byte comes back whole.
    const std::string fallback(text, length);
    const std::string value = row ? row->GetString(column, fallback) : fallback;
    lua_pushlstring(L, value.data(), value.size());
    return 1;
}

int ExperimentVariant(lua_State* L) {
    const std::string experiment = StringArg(L, 1);
    size_t length = 0;
    const char* fallback = luaL_optlstring(L, 2, "", &length);
    core::Experiments& experiments = core::Experiments::Instance();
    // The assignment is made for the user id that is set at the moment of the call. When there is
    // no variant, the script's second argument is returned, or empty text if it gave none.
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
    const double value = NumberArg(L, 2);
    // The flat cost stands for the file write, which Lua's own instruction count doesn't see. It
    // is charged before the hook runs, and not at all when no hook is set and nothing would be
    // written.
    if (GetScriptHostHooks().saveNumber) sandbox::Charge(L, kSaveNumberInstructions);
    if (GetScriptHostHooks().saveNumber && !GetScriptHostHooks().saveNumber(key, value)) {
        // The key may be what was refused: only its start goes into the message.
        const std::string shown = key.substr(0, 64);
        return luaL_error(L, "zorv.saveNumber: '%s' refused (see the log)", shown.c_str());
    }
    return 0;
}

int LoadNumber(lua_State* L) {
    const std::string key = StringArg(L, 1);
    double value = 0.0;
    // The saved value comes first, then the script's second argument, then nil: loadNumber("best",
    // 0) gives 0 until a number can be loaded for that key.
    if (GetScriptHostHooks().loadNumber && GetScriptHostHooks().loadNumber(key, value)) {
        lua_pushnumber(L, value);
    } else if (lua_gettop(L) >= 2) {
        // The default is handed back as it came, so it needn't be a number; a script can pass
        // false or a table to mark that nothing was saved.
        lua_pushvalue(L, 2);
    } else {
        lua_pushnil(L);
    }
    return 1;
}

// These three differ only in the kind number they give the shared SetAnimParamFromLua: 0 for
// float, 1 for bool, 2 for int.
int SetAnimFloat(lua_State* L) { return SetAnimParamFromLua(L, 0); }
int SetAnimBool(lua_State* L) { return SetAnimParamFromLua(L, 1); }
int SetAnimInt(lua_State* L) { return SetAnimParamFromLua(L, 2); }

int GetSocket(lua_State* L) {
    const EntityID entity = CheckEntityArg(L, 1);
    const std::string socket = StringArg(L, 2);
    glm::vec3 point(0.0f);
    // The order of the tests matters: the hook is called only for a valid entity and only when it
    // is set. Failure returns a single nil in place of three numbers, so a script can test the
    // first result.
    if (!entity.IsValid() || !GetScriptHostHooks().getSocket || !GetScriptHostHooks().getSocket(entity, socket, point)) {
        lua_pushnil(L);
        return 1;
    }
    lua_pushnumber(L, point.x);
    lua_pushnumber(L, point.y);
    lua_pushnumber(L, point.z);
    return 3;
}

int PlaySequence(lua_State* L) {
    const std::string name = StringArg(L, 1);
    const bool loop = lua_toboolean(L, 2) != 0;
    lua_pushboolean(L, GetScriptHostHooks().playSequence && GetScriptHostHooks().playSequence(name, loop));
    return 1;
}

int StopSequence(lua_State* L) {
    const std::string name = StringArg(L, 1);
    if (GetScriptHostHooks().stopSequence) GetScriptHostHooks().stopSequence(name);
    return 0;
}

int GetAnimState(lua_State* L) {
    const EntityID entity = CheckEntityArg(L, 1);
    // An invalid entity and a missing hook both give empty text, so scripts can compare the result
    // without a nil check.
    const std::string state = entity.IsValid() && GetScriptHostHooks().getAnimState ? GetScriptHostHooks().getAnimState(entity) : std::string();
    lua_pushlstring(L, state.data(), state.size());
    return 1;
}

}  // namespace

void AddDataFunctions(lua_State* L, int table) {
    const luaL_Reg functions[] = {
        {"log", Log},
        {"exec", Exec},
        {"dataTable", DataTable},
        {"evalCurve", EvalCurve},
        {"dataTableHas", DataTableHas},
        {"dataTableGetFloat", DataTableGetFloat},
        {"dataTableGetInt", DataTableGetInt},
        {"dataTableGetBool", DataTableGetBool},
        {"dataTableGetString", DataTableGetString},
        {"experimentVariant", ExperimentVariant},
        {"saveNumber", SaveNumber},
        {"loadNumber", LoadNumber},
        {"playSequence", PlaySequence},
        {"stopSequence", StopSequence},
        {"setAnimFloat", SetAnimFloat},
        {"setAnimBool", SetAnimBool},
        {"setAnimInt", SetAnimInt},
        {"getSocket", GetSocket},
        {"getAnimState", GetAnimState},
    };
    // The table index must be absolute. Pushing the function shifts relative indices, so -1 would
    // name the function just pushed and no longer the table. lua_setfield pops the function again,
    // which leaves the stack as it was found.
    for (const luaL_Reg& f : functions) {
        lua_pushcfunction(L, f.func);
        lua_setfield(L, table, f.name);
    }
}

}  // namespace zorv::scripting
