#pragma once
// The zorv table's functions, registered family by family, and the routines
// they share. The functions hold no state: they read the script context and
// the host hooks at every call.

#include <cstdint>
#include <string>
#include <string_view>

#include "world/EntityID.h"
#include "world/Transform.h"

struct lua_State;

namespace zorv::audio {
struct AudioPlayParams;
}

namespace zorv::scripting {

// Pushes a new table holding every zorv function.
void PushZorvApi(lua_State* L);

void AddEntityFunctions(lua_State* L, int table);
void AddPhysicsInputFunctions(lua_State* L, int table);
void AddPresentationFunctions(lua_State* L, int table);
void AddSoundFunctions(lua_State* L, int table);
void AddDataFunctions(lua_State* L, int table);

// A live entity of the context's world, or the null id; a dead one is reported
// once per function unless `report` is false (isAlive asks exactly that).
EntityID CheckEntityArg(lua_State* L, int index, bool report = true);
Transform* CheckTransformArg(lua_State* L, int index);
void PushEntity(lua_State* L, EntityID entity);
// Keeps a script-moved entity's physics body where its transform now is.
void SyncTransformToBody(EntityID entity, const Transform& transform, bool resetVelocity);
int SetAnimParamFromLua(lua_State* L, int kind);
int ParseBusName(std::string_view name);
uint32_t GetOrLoadSound(const std::string& path);
bool PlaySoundFile(const std::string& path, const audio::AudioPlayParams& params);
// A number argument that must be finite (NaN and infinities raise Lua's argument error).
double NumberArg(lua_State* L, int index);
double OptNumberArg(lua_State* L, int index, double fallback);
// Likewise, and within the float range.
float FloatArg(lua_State* L, int index);
float OptFloatArg(lua_State* L, int index, float fallback);
// A finite number argument truncated to an integer of at most 53 bits.
int64_t IntegerArg(lua_State* L, int index);
int64_t OptIntegerArg(lua_State* L, int index, int64_t fallback);
// A string argument with its full length (zero bytes included); raises Lua's argument error otherwise.
std::string StringArg(lua_State* L, int index);
// Text the engine keeps or shows (HUD lines, the log): a script could
// otherwise park its whole memory there, outside the state's limit.
inline constexpr size_t kMaxScriptTextBytes = 4096;
// A StringArg cut to kMaxScriptTextBytes.
std::string TextArg(lua_State* L, int index);
// Cuts to `limit` bytes without splitting a UTF-8 sequence, noting the length it had; true when it cut.
bool CutText(std::string& text, size_t limit);
std::string TrimSpaces(std::string_view text);

}  // namespace zorv::scripting
