// zorv: physics bodies, input actions, the camera hooks, small vector sums and the clock.

#include <algorithm>
#include <cmath>
#include <cstdlib>

extern "C" {
#include <lauxlib.h>
#include <lua.h>
}

#include "physics/PhysicsWorld.h"
#include "platform/Input.h"
#include "scripting/ScriptContext.h"
#include "scripting/private/LuaApi.h"
#include "world/Components.h"
#include "world/World.h"

namespace zorv::scripting {
namespace {

float ArgF(lua_State* L, int index) { return FloatArg(L, index); }

// Takes back the id that getBody handed out. The conversion to unsigned keeps the low 32 bits, so
// such an id returns unchanged, while -1 would become 4294967295.
uint32_t BodyArg(lua_State* L, int index) { return static_cast<uint32_t>(IntegerArg(L, index)); }

// Gives five results in every case: the hit flag, the point and the distance. On a miss, or
// without a physics world, the four numbers are 0, so scripts must look at the flag before using
// them.
int Raycast(lua_State* L) {
    physics::PhysicsWorld* physics = GetScriptContext().physics;
    physics::RaycastHit hit;
    if (physics) {
        const glm::vec3 origin(ArgF(L, 1), ArgF(L, 2), ArgF(L, 3));
        const glm::vec3 direction(ArgF(L, 4), ArgF(L, 5), ArgF(L, 6));
        const float maxDistance = OptFloatArg(L, 7, 100.0f);
        // A zero vector points nowhere, so no ray is cast and the call reports a miss.
        if (!(direction.x == 0.0f && direction.y == 0.0f && direction.z == 0.0f)) {
            hit = physics->Raycast(physics::RaycastRequest{origin, direction, maxDistance, 0xFFFF});
        }
    }
    if (!hit.hit) hit = physics::RaycastHit{};
    lua_pushboolean(L, hit.hit);
    lua_pushnumber(L, hit.hit ? hit.point.x : 0.0f);
    lua_pushnumber(L, hit.hit ? hit.point.y : 0.0f);
    lua_pushnumber(L, hit.hit ? hit.point.z : 0.0f);
    lua_pushnumber(L, hit.hit ? hit.distance : 0.0f);
    return 5;
}

int GetBody(lua_State* L) {
    const EntityID entity = CheckEntityArg(L, 1);
    core::World* world = GetScriptContext().world;
    // A component may exist while its body does not; kNoHandle32 marks that state, and the script
    // gets nil, not an id that names no body.
    if (!entity.IsValid() || !world->HasComponent<RigidBodyComponent>(entity) ||
        world->GetComponent<RigidBodyComponent>(entity).bodyId == kNoHandle32) {
        lua_pushnil(L);
        return 1;
    }
    lua_pushinteger(L, static_cast<lua_Integer>(world->GetComponent<RigidBodyComponent>(entity).bodyId));
    return 1;
}

// The method to call is a template argument, so each use becomes a plain function of the type
// luaL_Reg holds. addForce, addImpulse and setVelocity are the three uses, and they share the
// missing-world check and the finite check.
template <void (physics::PhysicsWorld::*Apply)(uint32_t, const glm::vec3&)>
int ApplyToBody(lua_State* L) {
    physics::PhysicsWorld* physics = GetScriptContext().physics;
    if (!physics) return 0;
    const uint32_t body = BodyArg(L, 1);
    const glm::vec3 v(ArgF(L, 2), ArgF(L, 3), ArgF(L, 4));
    // A NaN or infinite push would poison the body's state for good.
    if (!std::isfinite(v.x) || !std::isfinite(v.y) || !std::isfinite(v.z)) return 0;
    (physics->*Apply)(body, v);
    return 0;
}

int GetVelocity(lua_State* L) {
    physics::PhysicsWorld* physics = GetScriptContext().physics;
    glm::vec3 v(0.0f);
    // The body argument is read only when there is a physics world; otherwise the velocity is 0,
    // 0, 0.
    if (physics) v = physics->GetLinearVelocity(BodyArg(L, 1));
    lua_pushnumber(L, v.x);
    lua_pushnumber(L, v.y);
    lua_pushnumber(L, v.z);
    return 3;
}

int IsActionDown(lua_State* L) {
    // The name is checked before the input is looked at, so a call with no name raises an error
    // even when there is no input to ask.
    const char* name = luaL_checkstring(L, 1);
    platform::Input* input = GetScriptContext().input;
    lua_pushboolean(L, input && input->IsActionDown(name));
    return 1;
}

int GetAxis(lua_State* L) {
    const char* name = luaL_checkstring(L, 1);
    platform::Input* input = GetScriptContext().input;
    lua_pushnumber(L, input ? input->GetAxis(name) : 0.0f);
    return 1;
}

int MousePosition(lua_State* L) {
    const auto& hook = GetScriptHostHooks().mousePosition;
    // With no hook the answer is -1, -1, which a script can tell apart from a mouse at 0, 0.
    const glm::vec2 p = hook ? hook() : glm::vec2(-1.0f, -1.0f);
    lua_pushnumber(L, p.x);
    lua_pushnumber(L, p.y);
    return 2;
}

int MouseToWorld(lua_State* L) {
    const float height = OptFloatArg(L, 1, 0.0f);
    glm::vec3 point(0.0f);
    const auto& hook = GetScriptHostHooks().mouseToWorld;
    // The hook fills in the point through a reference. Its contents are used only when it returns
    // true; otherwise zeros go out beside the false flag.
    const bool hit = hook && hook(height, point);
    lua_pushboolean(L, hit);
    lua_pushnumber(L, hit ? point.x : 0.0f);
    lua_pushnumber(L, hit ? point.y : 0.0f);
    lua_pushnumber(L, hit ? point.z : 0.0f);
    return 4;
}

int LookSensitivity(lua_State* L) {
    // Scripts can multiply by this without a check of their own: a setting of 0.1 reaches them as
    // 0.25 and one of 5 as 3.
    lua_pushnumber(L, std::clamp(platform::Input::LookSensitivity(), 0.25f, 3.0f));
    return 1;
}

int InvertLook(lua_State* L) {
    lua_pushboolean(L, platform::Input::InvertLook());
    return 1;
}

int SetCamera(lua_State* L) {
    const glm::vec3 position(ArgF(L, 1), ArgF(L, 2), ArgF(L, 3));
    const glm::vec3 target(ArgF(L, 4), ArgF(L, 5), ArgF(L, 6));
    const float fov = OptFloatArg(L, 7, 60.0f);
    // The target is a point in space, not a direction. The field of view is 60 when the script
    // leaves it out.
    if (GetScriptHostHooks().setCamera) GetScriptHostHooks().setCamera(position, target, fov);
    return 0;
}

int ReleaseCamera(lua_State*) {
    if (GetScriptHostHooks().releaseCamera) GetScriptHostHooks().releaseCamera();
    return 0;
}

int Distance(lua_State* L) {
    const glm::vec3 a(ArgF(L, 1), ArgF(L, 2), ArgF(L, 3));
    const glm::vec3 b(ArgF(L, 4), ArgF(L, 5), ArgF(L, 6));
    const glm::vec3 d = b - a;
    lua_pushnumber(L, std::sqrt(d.x * d.x + d.y * d.y + d.z * d.z));
    return 1;
}

int Normalize(lua_State* L) {
    glm::vec3 v(ArgF(L, 1), ArgF(L, 2), ArgF(L, 3));
    const float length = std::sqrt(v.x * v.x + v.y * v.y + v.z * v.z);
    // Dividing by a length near zero would give huge or undefined numbers, so such a vector is
    // returned unchanged. 3, 0, 4 has length 5 and becomes 0.6, 0, 0.8, but 0, 0, 0 stays zero and
    // is not a unit vector.
    if (length > 0.0001f) v /= length;
    lua_pushnumber(L, v.x);
    lua_pushnumber(L, v.y);
    lua_pushnumber(L, v.z);
    return 3;
}

int Lerp(lua_State* L) {
    const float a = ArgF(L, 1);
    const float b = ArgF(L, 2);
    const float t = ArgF(L, 3);
    // The factor isn't clamped, so values outside 0 to 1 run past the ends: from 10 to 20 with 1.5
    // gives 25.
    lua_pushnumber(L, (b - a) * t + a);
    return 1;
}

int RandomRange(lua_State* L) {
    const float lo = ArgF(L, 1);
    const float hi = ArgF(L, 2);
    // The remainder runs from 0 to 32767, so r covers 0 to 1 with both ends included, in 32768
    // steps at most. std::rand has one sequence for the whole program, so other callers change
    // which numbers come next.
    const float r = static_cast<float>(std::rand() % 32768) / 32767.0f;
    lua_pushnumber(L, (hi - lo) * r + lo);
    return 1;
}

int GetTime(lua_State* L) {
    lua_pushnumber(L, GetScriptContext().time);
    return 1;
}

}  // namespace

void AddPhysicsInputFunctions(lua_State* L, int table) {
    // isKeyDown and isActionPressed are two script names for the same function: both take an
    // action name and ask whether that action is down.
    const luaL_Reg functions[] = {
        {"raycast", Raycast},
        {"getBody", GetBody},
        {"addForce", ApplyToBody<&physics::PhysicsWorld::AddForce>},
        {"addImpulse", ApplyToBody<&physics::PhysicsWorld::AddImpulse>},
        {"getVelocity", GetVelocity},
        {"setVelocity", ApplyToBody<&physics::PhysicsWorld::SetLinearVelocity>},
        {"isKeyDown", IsActionDown},
        {"getAxis", GetAxis},
        {"isActionPressed", IsActionDown},
        {"mousePosition", MousePosition},
        {"mouseToWorld", MouseToWorld},
        {"setCamera", SetCamera},
        {"releaseCamera", ReleaseCamera},
        {"lookSensitivity", LookSensitivity},
        {"invertLook", InvertLook},
        {"distance", Distance},
        {"normalize", Normalize},
        {"lerp", Lerp},
        {"randomRange", RandomRange},
        {"getTime", GetTime},
    };
    for (const luaL_Reg& f : functions) {
        lua_pushcfunction(L, f.func);
        lua_setfield(L, table, f.name);
    }
}

}  // namespace zorv::scripting
