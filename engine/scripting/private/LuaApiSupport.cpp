// The routines every zorv family shares, and the table that holds them all.

#include <cctype>
#include <cmath>
#include <limits>
#include <string>

extern "C" {
#include <lauxlib.h>
#include <lua.h>
}

#include "asset/VirtualFileSystem.h"
#include "audio/AudioEngine.h"
#include "audio/SoundCueParams.h"
#include "core/Log.h"
#include "core/LoggedName.h"
#include "physics/PhysicsWorld.h"
#include "scripting/ScriptContext.h"
#include "scripting/private/LuaApi.h"
#include "scripting/private/LuaSandbox.h"
#include "world/Components.h"
#include "world/World.h"

namespace zorv::scripting {
namespace {

void ReportDeadEntity(lua_State* L, double value) {
    lua_Debug ar;
    std::string name = "zorv";
    // Level 0 is the C function now running, so the name is the one the script called it by. Plain
    // "zorv" stays when Lua knows no name.
    if (lua_getstack(L, 0, &ar) && lua_getinfo(L, "n", &ar) && ar.name) name = std::string("zorv.") + ar.name;
    // The insert fails for a name already in the set, so each function name warns once, whichever
    // entity it was given. A script that repeats the call every frame does not flood the log.
    if (!GetScriptContext().deadEntityReports.insert(name).second) return;
    core::Log<"Scripting">(core::LogLevel::Warning, "[Lua] {}: entity {} is not alive; the call does nothing", name,
                           static_cast<uint64_t>(value));
}

bool EndsWithCue(const std::string& path) {
    constexpr std::string_view kCue = ".zorvcue";
    if (path.size() < kCue.size()) return false;
    for (size_t i = 0; i < kCue.size(); ++i) {
        // Only the path is lowercased, so kCue must stay in lower case; "boom.ZorvCue" then counts
        // as a cue. The cast matters because std::tolower is undefined for negative char values.
        if (std::tolower(static_cast<unsigned char>(path[path.size() - kCue.size() + i])) != kCue[i]) return false;
    }
    return true;
}

}  // namespace

// Leaves the finished table on top of the stack for the caller. Taking its index from lua_gettop
// keeps it right while the families push their functions.
void PushZorvApi(lua_State* L) {
    lua_newtable(L);
    const int table = lua_gettop(L);
    AddEntityFunctions(L, table);
    AddPhysicsInputFunctions(L, table);
    AddPresentationFunctions(L, table);
    AddSoundFunctions(L, table);
    AddDataFunctions(L, table);
}

EntityID CheckEntityArg(lua_State* L, int index, bool report) {
    // Any number names an entity or none: NaN and infinities are no entity, not an error.
    const double value = luaL_checknumber(L, index);
    // Written as a negated test so that NaN, which fails every comparison, is caught along with
    // negative numbers.
    if (!(value >= 0.0)) return kNullEntity;
    // The number holds two 32-bit halves: 8589934597 is 2 * 4294967296 + 5, so high is 2 and low
    // is 5. The test on high also stops infinity and keeps both casts in range.
    const double high = std::floor(value / 4294967296.0);
    if (high >= 4294967296.0) return kNullEntity;
    const double low = value - high * 4294967296.0;
    const EntityID entity(static_cast<uint32_t>(low), static_cast<uint32_t>(high));
    core::World* world = GetScriptContext().world;
    if (!world || entity.generation == 0) return kNullEntity;
    if (!world->IsAlive(entity)) {
        // Only a well-formed handle to something no longer alive is reported. Zero and negative
        // numbers quietly mean no entity.
        if (report) ReportDeadEntity(L, value);
        return kNullEntity;
    }
    return entity;
}

Transform* CheckTransformArg(lua_State* L, int index) {
    const EntityID entity = CheckEntityArg(L, index);
    core::World* world = GetScriptContext().world;
    // A valid entity comes back only when there is a world, so the pointer needs no test of its
    // own. Callers must expect null for a dead entity or one without a Transform.
    if (!entity.IsValid() || !world->HasComponent<Transform>(entity)) return nullptr;
    return &world->GetComponent<Transform>(entity);
}

// Scripts hold an entity as a plain number, the form that CheckEntityArg takes apart again.
void PushEntity(lua_State* L, EntityID entity) { lua_pushnumber(L, static_cast<double>(entity.Value())); }

void SyncTransformToBody(EntityID entity, const Transform& transform, bool resetVelocity) {
    ScriptContext& context = GetScriptContext();
    if (!context.physics || !context.world || !context.world->HasComponent<RigidBodyComponent>(entity)) return;
    const RigidBodyComponent& body = context.world->GetComponent<RigidBodyComponent>(entity);
    // Kinematic bodies are left alone, as are entities whose component has no body handle.
    if (body.bodyId == kNoHandle32 || body.motionType == motion_type::Kinematic) return;
    const glm::vec3& p = transform.position;
    // A script can compute NaN or infinity into a position, and such a value must not reach the
    // physics world.
    if (!std::isfinite(p.x) || !std::isfinite(p.y) || !std::isfinite(p.z)) return;
    context.physics->SetBodyTransform(body.bodyId, transform.position, transform.rotation);
    // Without this a moved body would carry its old speed on from the new place. Only dynamic
    // bodies are reset.
    if (resetVelocity && body.motionType == motion_type::Dynamic) {
        context.physics->SetLinearVelocity(body.bodyId, glm::vec3(0.0f));
    }
}

int SetAnimParamFromLua(lua_State* L, int kind) {
    const EntityID entity = CheckEntityArg(L, 1);
    size_t length = 0;
    const char* name = luaL_checklstring(L, 2, &length);
    // Kind 1 takes any Lua value by its truth, so a missing third argument gives 0. The other
    // kinds need a finite number and raise without one.
    const float value = kind == 1 ? (lua_toboolean(L, 3) ? 1.0f : 0.0f) : FloatArg(L, 3);
    bool result = false;
    const auto& hook = GetScriptHostHooks().setAnimParam;
    // A dead entity or a missing hook gives the script false, but the arguments have been checked
    // by then, so wrong types raise either way.
    if (entity.IsValid() && hook) result = hook(entity, std::string(name, length), value, kind);
    lua_pushboolean(L, result);
    return 1;
}

// Names must match exactly, so "Music" gives -1. The numbers are the bus ids that the sound
// functions hand to the engine, so both sides must change together.
int ParseBusName(std::string_view name) {
    if (name == "master") return 0;
    if (name == "sfx") return 1;
    if (name == "music") return 2;
    if (name == "dialogue") return 3;
    return -1;
}

uint32_t GetOrLoadSound(const std::string& path) {
    ScriptContext& context = GetScriptContext();
    // Returned without caching, so the same path is tried again once the engine is initialized.
    if (!context.audio || !context.audio->IsInitialized()) return 0;
    if (auto it = context.soundCache.find(path); it != context.soundCache.end()) return it->second;
    uint32_t handle = 0;
    if (asset::VirtualFileSystem::Get().Exists(path)) handle = context.audio->LoadClip(audio::AudioClipDesc{path, false});
    if (handle == 0) core::Log<"Scripting">(core::LogLevel::Warning, "[Lua] playSound: cannot load '{}'", core::LoggedName(path));
    // Failures are cached as 0 too. A missing file is looked up and logged once, and a file added
    // later is not noticed while the entry stays.
    context.soundCache[path] = handle;
    return handle;
}

bool PlaySoundFile(const std::string& path, const audio::AudioPlayParams& params) {
    ScriptContext& context = GetScriptContext();
    // Cues go to the engine by path and skip the clip cache; success there means that at least one
    // sound came back.
    if (EndsWithCue(path)) {
        if (!context.audio || !context.audio->IsInitialized()) return false;
        return !context.audio->PlaySound(path, params, audio::SoundCueParams{}).empty();
    }
    const uint32_t clip = GetOrLoadSound(path);
    if (clip == 0) return false;
    return context.audio->Play(clip, params) != 0;
}

double NumberArg(lua_State* L, int index) {
    const double value = luaL_checknumber(L, index);
    if (!std::isfinite(value)) {
        // The message stays on the stack while luaL_argerror, which does not return, reads it.
        lua_pushfstring(L, "finite number expected, got %s", lua_tostring(L, index));
        luaL_argerror(L, index, lua_tostring(L, -1));
    }
    return value;
}

double OptNumberArg(lua_State* L, int index, double fallback) {
    return lua_isnoneornil(L, index) ? fallback : NumberArg(L, index);
}

float FloatArg(lua_State* L, int index) {
    const double value = NumberArg(L, index);
    // Compared as a double before narrowing, because casting a value beyond the float range is
    // undefined: 1e39 is finite, yet it raises here.
    if (std::fabs(value) > static_cast<double>(std::numeric_limits<float>::max())) {
        lua_pushfstring(L, "number within the float range expected, got %s", lua_tostring(L, index));
        luaL_argerror(L, index, lua_tostring(L, -1));
    }
    return static_cast<float>(value);
}

float OptFloatArg(lua_State* L, int index, float fallback) {
    return lua_isnoneornil(L, index) ? fallback : FloatArg(L, index);
}

int64_t IntegerArg(lua_State* L, int index) {
    constexpr double kExact = 9007199254740992.0;  // 2^53
    // Fractions are cut toward zero, so 3.9 gives 3 and -3.9 gives -3. Beyond 2^53 a double can no
    // longer hold every integer, so such values raise.
    const double value = std::trunc(NumberArg(L, index));
    if (value > kExact || value < -kExact) {
        lua_pushfstring(L, "integer expected, got %s", lua_tostring(L, index));
        luaL_argerror(L, index, lua_tostring(L, -1));
    }
    return static_cast<int64_t>(value);
}

int64_t OptIntegerArg(lua_State* L, int index, int64_t fallback) {
    return lua_isnoneornil(L, index) ? fallback : IntegerArg(L, index);
}

std::string StringArg(lua_State* L, int index) {
    size_t length = 0;
    // Taking the length from Lua keeps zero bytes inside the text.
    const char* text = luaL_checklstring(L, index, &length);
    // The copy, and whatever the engine does with the text, is work no instruction count sees.
    sandbox::Charge(L, length / sandbox::kBytesPerInstruction);
    return std::string(text, length);
}

bool CutText(std::string& text, size_t limit) {
    if (text.size() <= limit) return false;
    const size_t length = text.size();
    // Backs up over UTF-8 continuation bytes so that no character is split. With limit 4, "abc€d"
    // has the middle of the three-byte sign at offset 4, so end drops to 3 and the result is
    // "abc... (7 bytes)". The note comes on top of the limit.
    size_t end = limit;
    while (end > 0 && (static_cast<unsigned char>(text[end]) & 0xC0) == 0x80) --end;
    text.resize(end);
    text += "... (" + std::to_string(length) + " bytes)";
    return true;
}

std::string TextArg(lua_State* L, int index) {
    // The whole text is charged for before it is cut, so a long string costs its full length.
    std::string text = StringArg(L, index);
    (void)CutText(text, kMaxScriptTextBytes);
    return text;
}

std::string TrimSpaces(std::string_view text) {
    // Only spaces and tabs go; line breaks stay. Text made only of blanks ends with begin equal to
    // end and gives an empty string.
    size_t begin = 0;
    size_t end = text.size();
    while (begin < end && (text[begin] == ' ' || text[begin] == '\t')) ++begin;
    while (end > begin && (text[end - 1] == ' ' || text[end - 1] == '\t')) --end;
    return std::string(text.substr(begin, end - begin));
}

}  // namespace zorv::scripting
