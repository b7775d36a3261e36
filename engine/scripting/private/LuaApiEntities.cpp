// zorv: entities, names, script parameters and transforms.

#include <cstdlib>
#include <cstring>
#include <string>

extern "C" {
#include <lauxlib.h>
#include <lua.h>
}

#include "core/Log.h"
#include "scripting/ScriptContext.h"
#include "scripting/private/LuaApi.h"
#include "scripting/private/LuaSandbox.h"
#include "scripting/private/ScriptCreations.h"
#include "world/ContentSpawnLedger.h"
#include "world/Components.h"
#include "world/World.h"

namespace zorv::scripting {
namespace {

// May be null. The functions that use the result without a test have first seen a valid entity
// from CheckEntityArg, so keep that check ahead of any use of the world.
core::World* ContextWorld() { return GetScriptContext().world; }

// The name sits in a fixed array that may be full to its last byte with no terminator, hence
// strnlen with the array's size. The view points into the component and must not outlive it.
std::string_view NameOf(const NameComponent& name) { return std::string_view(name.name, strnlen(name.name, sizeof(name.name))); }

int CreateEntity(lua_State* L) {
    core::World* world = ContextWorld();
    if (!world) {
        lua_pushnil(L);
        return 1;
    }
    ScriptCreations* creations = ScriptCreations::Of(L);
    // The entity is reserved before it is made, so passing a limit is found out while nothing is
    // in the world yet. Add then settles the reservation: one made against one reserved on
    // success, none made against one on failure.
    if (creations) creations->Reserve(L, 1);
    // Made where content's entities are made, so it carries the source charged for it.
    const EntityID entity = core::CreateContentEntity(*world, "a new entity");
    if (!entity.IsValid()) {
        if (creations) creations->Add(L, entity, 0, 1);  // gives the reservation back
        lua_pushnil(L);
        return 1;
    }
    // A new entity starts with a default Transform, so the position, rotation and scale functions
    // work on it straight away.
    world->AddComponent<Transform>(entity, Transform{});
    if (creations) creations->Add(L, entity, 1, 1);
    PushEntity(L, entity);
    return 1;
}

int IsAlive(lua_State* L) {
    lua_pushboolean(L, CheckEntityArg(L, 1, false).IsValid());
    return 1;
}

int DestroyEntity(lua_State* L) {
    const EntityID entity = CheckEntityArg(L, 1);
    if (!entity.IsValid()) return 0;
    ContextWorld()->DestroyEntity(entity);
    // The entity is gone from the world, so it must leave the script's record of its creations
    // too.
    if (ScriptCreations* creations = ScriptCreations::Of(L)) creations->Forget(entity);
    return 0;
}

// The transform of a live entity, or null.
Transform* TransformOf(EntityID entity) {
    core::World* world = ContextWorld();
    // Validity is tested before the world is dereferenced. The pointer returned leads into the
    // world's own storage: callers write through it at once and don't keep it.
    if (!entity.IsValid() || !world->HasComponent<Transform>(entity)) return nullptr;
    return &world->GetComponent<Transform>(entity);
}

int PushVec3(lua_State* L, const glm::vec3& v) {
    lua_pushnumber(L, v.x);
    lua_pushnumber(L, v.y);
    lua_pushnumber(L, v.z);
    return 3;
}

glm::vec3 CheckVec3(lua_State* L, int first) {
    // Braces evaluate left to right, so the arguments are read in the order x, y, z; setPosition
    // passes 2 and reads arguments 2, 3 and 4.
    return {FloatArg(L, first), FloatArg(L, first + 1), FloatArg(L, first + 2)};
}

int GetPosition(lua_State* L) {
    const Transform* t = CheckTransformArg(L, 1);
    // An entity without a Transform reads as 0, 0, 0, the same answer as one standing at the
    // origin.
    return PushVec3(L, t ? t->position : glm::vec3(0.0f));
}

int SetPosition(lua_State* L) {
    // The numbers are read before the Transform is looked up, so no argument reading comes between
    // finding the component and writing to it.
    const glm::vec3 position = CheckVec3(L, 2);
    const EntityID entity = CheckEntityArg(L, 1);
    Transform* t = TransformOf(entity);
    if (!t) return 0;
    t->position = position;
    // The physics body holds its own place, so the new position has to be passed on to it as well
    // as stored in the Transform.
    SyncTransformToBody(entity, *t, true);
    return 0;
}

int GetRotation(lua_State* L) {
    const Transform* t = CheckTransformArg(L, 1);
    // The fallback is the identity rotation. This constructor takes w first, while scripts see the
    // order x, y, z, w, so they receive 0, 0, 0, 1.
    const glm::quat q = t ? t->rotation : glm::quat(1.0f, 0.0f, 0.0f, 0.0f);
    lua_pushnumber(L, q.x);
    lua_pushnumber(L, q.y);
    lua_pushnumber(L, q.z);
    lua_pushnumber(L, q.w);
    return 4;
}

int SetRotation(lua_State* L) {
    const float x = FloatArg(L, 2);
    const float y = FloatArg(L, 3);
    const float z = FloatArg(L, 4);
    const float w = FloatArg(L, 5);
    const EntityID entity = CheckEntityArg(L, 1);
    Transform* t = TransformOf(entity);
    if (!t) return 0;
    // Scripts give w last and the constructor wants it first. The four numbers are stored as
    // given, without normalizing, so the caller should pass a unit quaternion.
    t->rotation = glm::quat(w, x, y, z);
    SyncTransformToBody(entity, *t, false);
    return 0;
}

int GetScale(lua_State* L) {
    const Transform* t = CheckTransformArg(L, 1);
    return PushVec3(L, t ? t->scale : glm::vec3(1.0f));
}

int SetScale(lua_State* L) {
    const glm::vec3 scale = CheckVec3(L, 2);
    if (Transform* t = CheckTransformArg(L, 1)) t->scale = scale;
    return 0;
}

int FindEntity(lua_State* L) {
    size_t length = 0;
    const char* text = luaL_checklstring(L, 1, &length);
    const std::string_view wanted(text, length);
    core::World* world = ContextWorld();
    EntityID found;
    if (world) {
        uint64_t visited = 0;
        world->Each<NameComponent>([&](EntityID e, NameComponent& name) {
            ++visited;
            // The walk goes on after a match, and the validity test keeps the first one found when
            // several entities share the name.
            if (!found.IsValid() && NameOf(name) == wanted) found = e;
        });
        // The cost is the number of named entities visited, known only after the walk: with 500 of
        // them the charge is 500, even if the first one matched.
        sandbox::Charge(L, visited);
    }
    if (!found.IsValid()) {
        lua_pushnil(L);
    } else {
        PushEntity(L, found);
    }
    return 1;
}

int FindEntities(lua_State* L) {
    size_t length = 0;
    const char* text = luaL_checklstring(L, 1, &length);
    const std::string_view prefix(text, length);
    // The table is made before the world is checked, so scripts can loop over the result even when
    // there is no world.
    lua_newtable(L);
    core::World* world = ContextWorld();
    if (!world) return 1;
    int n = 0;
    uint64_t visited = 0;
    world->Each<NameComponent>([&](EntityID e, NameComponent& name) {
        ++visited;
        // substr stops at the end of a short name, so "Ene" simply differs from the prefix "Enemy"
        // while "Enemy_1" matches. An empty prefix matches every named entity.
        if (NameOf(name).substr(0, prefix.size()) != prefix) return;
        PushEntity(L, e);
        // The table lies just under the entity handle, at -2. Counting up before storing numbers
        // the list from 1 without gaps, as Lua's length operator and ipairs expect.
        lua_rawseti(L, -2, ++n);
    });
    sandbox::Charge(L, visited);
    return 1;
}

int GetName(lua_State* L) {
    const EntityID entity = CheckEntityArg(L, 1);
    core::World* world = ContextWorld();
    if (!entity.IsValid() || !world->HasComponent<NameComponent>(entity)) {
        lua_pushnil(L);
        return 1;
    }
    const std::string_view name = NameOf(world->GetComponent<NameComponent>(entity));
    lua_pushlstring(L, name.data(), name.size());
    return 1;
}

int ReturnDefault(lua_State* L) {
    if (lua_gettop(L) >= 3) {
        lua_pushvalue(L, 3);
    } else {
        lua_pushnil(L);
    }
    return 1;
}

// Looks a key up in the component's text, a list of key=value entries split by semicolons. From
// "speed=4.5; team = red; armed=true" a script gets the number 4.5, the string "red" and the
// boolean true. The first entry with the key wins, and the third argument is returned when none
// has it.
int GetParam(lua_State* L) {
    const EntityID entity = CheckEntityArg(L, 1);
    size_t keyLength = 0;
    const char* keyText = luaL_checklstring(L, 2, &keyLength);
    const std::string_view key(keyText, keyLength);
    core::World* world = ContextWorld();
    if (!entity.IsValid() || !world->HasComponent<ScriptComponent>(entity)) return ReturnDefault(L);
    const ScriptComponent& script = world->GetComponent<ScriptComponent>(entity);
    const std::string_view params(script.params, strnlen(script.params, sizeof(script.params)));
    size_t start = 0;
    while (start <= params.size()) {
        size_t end = params.find(';', start);
        if (end == std::string_view::npos) end = params.size();
        const std::string_view entry = params.substr(start, end - start);
        // Moved on before the continue statements below, which would otherwise repeat the same
        // entry forever. After the last entry, start is one past the end and the loop stops.
        start = end + 1;
        // The split is at the first equals sign, so a value may itself contain one.
        const size_t eq = entry.find('=');
        if (eq == std::string_view::npos) continue;
        if (TrimSpaces(entry.substr(0, eq)) != key) continue;
        const std::string value = TrimSpaces(entry.substr(eq + 1));
        // Empty text has to be kept from strtod: it would stop at once on the terminator and pass
        // for the number 0. It is returned as an empty string instead.
        if (!value.empty()) {
            char* stop = nullptr;
            const double number = std::strtod(value.c_str(), &stop);
            // The value is a number only if strtod used it to the end: "12" becomes 12, while
            // "12px" stays a string.
            if (stop && *stop == '\0') {
                lua_pushnumber(L, number);
                return 1;
            }
        }
        if (value == "true" || value == "false") {
            lua_pushboolean(L, value == "true");
        } else {
            lua_pushlstring(L, value.data(), value.size());
        }
        return 1;
    }
    return ReturnDefault(L);
}

}  // namespace

void AddEntityFunctions(lua_State* L, int table) {
    const luaL_Reg functions[] = {
        {"createEntity", CreateEntity}, {"isAlive", IsAlive},         {"getPosition", GetPosition},
        {"setPosition", SetPosition},   {"getRotation", GetRotation}, {"setRotation", SetRotation},
        {"getScale", GetScale},         {"setScale", SetScale},       {"destroyEntity", DestroyEntity},
        {"findEntity", FindEntity},     {"findEntities", FindEntities}, {"getName", GetName},
        {"getParam", GetParam},
    };
    for (const luaL_Reg& f : functions) {
        lua_pushcfunction(L, f.func);
        lua_setfield(L, table, f.name);
    }
}

}  // namespace zorv::scripting
