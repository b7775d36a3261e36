// zorv: sound effects, bus volumes, one music track and the voice-chat controls.

#include <optional>
#include <string>

extern "C" {
#include <lauxlib.h>
#include <lua.h>
}

#include "audio/AudioEngine.h"
#include "scripting/ScriptContext.h"
#include "scripting/private/LuaApi.h"

namespace zorv::scripting {
namespace {


// Fills in the play settings for effects and music alike. The bus numbers are those of
// ParseBusName, 1 for sfx and 2 for music. Callers that pass spatial as false also pass the
// origin, so the position then carries nothing.
audio::AudioPlayParams Request(uint8_t bus, float volume, bool loop, bool spatial, const glm::vec3& position) {
    audio::AudioPlayParams params;
    params.bus = bus;
    params.attenuation = 1;
    params.volume = volume;
    params.pitch = 1.0f;
    params.minDistance = 1.0f;
    params.maxDistance = 100.0f;
    params.looping = loop;
    params.spatialized = spatial;
    params.x = position.x;
    params.y = position.y;
    params.z = position.z;
    return params;
}


// The application's player builds the same effects-bus request.
bool PlayEffect(const std::string& path, float volume, std::optional<glm::vec3> position) {
    // An installed player replaces the direct route entirely: its result goes back as it is, with
    // no second try through PlaySoundFile. Without a player, the mere presence of a position makes
    // the sound spatial.
    const ScriptSoundPlayer& player = GetScriptContext().playSound;
    if (player) return player(path, volume, position);
    return PlaySoundFile(path, Request(1, volume, false, position.has_value(), position.value_or(glm::vec3(0.0f))));
}

// The script gets PlayEffect's result as a boolean, so a sound file that fails to load reads as
// false and is not a Lua error.
int PlaySound(lua_State* L) {
    const std::string path = luaL_checkstring(L, 1);
    const float volume = OptFloatArg(L, 2, 1.0f);
    lua_pushboolean(L, PlayEffect(path, volume, std::nullopt));
    return 1;
}

// The volume is the fifth argument here, after the three required coordinates, where PlaySound
// takes it second.
int PlaySound3D(lua_State* L) {
    const std::string path = luaL_checkstring(L, 1);
    const glm::vec3 position(FloatArg(L, 2), FloatArg(L, 3), FloatArg(L, 4));
    const float volume = OptFloatArg(L, 5, 1.0f);
    lua_pushboolean(L, PlayEffect(path, volume, position));
    return 1;
}

int SetVolume(lua_State* L) {
    // Both arguments are checked before the engine is looked up, so a misspelled bus raises an
    // error even when there is no audio.
    const char* name = luaL_checkstring(L, 1);
    float volume = FloatArg(L, 2);
    const int bus = ParseBusName(name);
    if (bus < 0) return luaL_error(L, "zorv.setVolume: unknown bus '%s' (master, music, sfx, dialogue)", name);
    audio::AudioEngine* engine = GetScriptContext().audio;
    if (!engine) return 0;
    // Volumes outside 0 to 1 are clamped, not refused: 1.7 becomes 1 and -0.2 becomes 0. NaN needs
    // no branch, because FloatArg has already rejected it.
    if (volume > 1.0f) {
        volume = 1.0f;
    } else if (volume < 0.0f) {
        volume = 0.0f;
    }
    // Master is not an ordinary bus and has its own setter. Only 1 to 3 reach the cast, since a
    // negative result has raised by now.
    if (bus == 0) {
        engine->SetMasterVolume(volume);
    } else {
        engine->SetBusVolume(static_cast<uint8_t>(bus), volume);
    }
    return 0;
}

int GetVolume(lua_State* L) {
    const char* name = luaL_checkstring(L, 1);
    const int bus = ParseBusName(name);
    if (bus < 0) return luaL_error(L, "zorv.getVolume: unknown bus '%s' (master, music, sfx, dialogue)", name);
    audio::AudioEngine* engine = GetScriptContext().audio;
    // Without an engine the script still gets a number. A volume set earlier in that state was not
    // stored, so this reads 1.
    float volume = 1.0f;
    if (engine) volume = bus == 0 ? engine->GetMasterVolume() : engine->GetBusVolume(static_cast<uint8_t>(bus));
    lua_pushnumber(L, volume);
    return 1;
}

// The handle and path are cleared even when there is no engine to stop. PlayMusic takes a nonzero
// handle with the same path as already playing, so a stale pair would make it report success
// without starting anything.
void StopCurrentMusic() {
    ScriptContext& context = GetScriptContext();
    if (context.audio && context.musicHandle != 0) context.audio->StopSound(context.musicHandle);
    context.musicHandle = 0;
    context.musicPath.clear();
}

int PlayMusic(lua_State* L) {
    const std::string path = luaL_checkstring(L, 1);
    const float volume = OptFloatArg(L, 2, 1.0f);
    ScriptContext& context = GetScriptContext();
    // Asking for the current track again lets it run on and returns true. A different volume in
    // that call is not applied.
    if (context.musicHandle != 0 && context.musicPath == path) {
        lua_pushboolean(L, 1);
        return 1;
    }
    // The old track stops before the new one is loaded, so a path that cannot be loaded ends in
    // silence and false.
    StopCurrentMusic();
    const uint32_t clip = GetOrLoadSound(path);
    if (clip == 0) {
        lua_pushboolean(L, 0);
        return 1;
    }
    // A nonzero clip proves that context.audio is set, because GetOrLoadSound returns 0 without an
    // initialized engine.
    context.musicHandle = context.audio->Play(clip, Request(2, volume, true, false, glm::vec3(0.0f)));
    // Only a track that started leaves its path behind, so the next call after a failed start
    // tries again.
    if (context.musicHandle != 0) context.musicPath = path;
    lua_pushboolean(L, context.musicHandle != 0);
    return 1;
}

int StopMusic(lua_State*) {
    StopCurrentMusic();
    return 0;
}

int VoiceEnable(lua_State* L) {
    // An argument must be present, though it may be nil: voiceEnable() raises, voiceEnable(nil)
    // switches off. Lua counts 0 as true, so voiceEnable(0) switches on.
    luaL_checkany(L, 1);
    const bool on = lua_toboolean(L, 1) != 0;
    if (GetScriptHostHooks().voiceEnable) GetScriptHostHooks().voiceEnable(on);
    return 0;
}

int VoiceEnabled(lua_State* L) {
    // Hooks are optional, and testing one first keeps an empty one from being called. A missing
    // hook reads as false, here and in the other yes-or-no queries.
    lua_pushboolean(L, GetScriptHostHooks().voiceEnabled && GetScriptHostHooks().voiceEnabled());
    return 1;
}

int VoiceMode(lua_State* L) {
    const std::string mode = luaL_checkstring(L, 1);
    // The hook alone judges the mode, and its false becomes a Lua error. With no hook installed,
    // any string is accepted and nothing happens.
    if (GetScriptHostHooks().voiceMode && !GetScriptHostHooks().voiceMode(mode)) {
        return luaL_error(L, "zorv.voiceMode: '%s' is not \"ptt\" or \"open\"", mode.c_str());
    }
    return 0;
}

int VoiceTalk(lua_State* L) {
    luaL_checkany(L, 1);
    const bool on = lua_toboolean(L, 1) != 0;
    if (GetScriptHostHooks().voiceTalk) GetScriptHostHooks().voiceTalk(on);
    return 0;
}

int VoiceChannels(lua_State* L) {
    const std::string text = luaL_checkstring(L, 1);
    if (GetScriptHostHooks().voiceChannels) GetScriptHostHooks().voiceChannels(text);
    return 0;
}

int VoiceMute(lua_State* L) {
    const int32_t peer = static_cast<int32_t>(IntegerArg(L, 1));
    // Leaving out the second argument means mute: voiceMute(3) mutes peer 3 and voiceMute(3,
    // false) unmutes it.
    const bool muted = lua_isnoneornil(L, 2) ? true : lua_toboolean(L, 2) != 0;
    if (GetScriptHostHooks().voiceMute) GetScriptHostHooks().voiceMute(peer, muted);
    return 0;
}

int VoiceMuted(lua_State* L) {
    const int32_t peer = static_cast<int32_t>(IntegerArg(L, 1));
    lua_pushboolean(L, GetScriptHostHooks().voiceMuted && GetScriptHostHooks().voiceMuted(peer));
    return 1;
}

int VoiceTalking(lua_State* L) {
    // An empty list stands in for a missing hook, so both forms of the call below work without
    // testing again.
    const std::vector<uint32_t> talking = GetScriptHostHooks().voiceTalking ? GetScriptHostHooks().voiceTalking() : std::vector<uint32_t>{};
    // Without a peer the script gets an array of ids, with one it gets a boolean.
    if (lua_isnoneornil(L, 1)) {
        lua_createtable(L, static_cast<int>(talking.size()), 0);
        for (size_t i = 0; i < talking.size(); ++i) {
            lua_pushinteger(L, static_cast<lua_Integer>(talking[i]));
            // Lua arrays start at 1, so talking[0] goes to key 1. The call pops the number, which
            // leaves the table on top for the next turn.
            lua_rawseti(L, -2, static_cast<int>(i + 1));
        }
        return 1;
    }
    const uint32_t peer = static_cast<uint32_t>(IntegerArg(L, 1));
    bool found = false;
    for (uint32_t id : talking) found = found || id == peer;
    lua_pushboolean(L, found);
    return 1;
}

int VoiceTransmitting(lua_State* L) {
    lua_pushboolean(L, GetScriptHostHooks().voiceTransmitting && GetScriptHostHooks().voiceTransmitting());
    return 1;
}

int VoiceName(lua_State* L) {
    const int32_t peer = static_cast<int32_t>(IntegerArg(L, 1));
    const std::string name = luaL_checkstring(L, 2);
    if (GetScriptHostHooks().voiceName) GetScriptHostHooks().voiceName(peer, name);
    return 0;
}

int VoiceMenu(lua_State* L) {
    lua_pushboolean(L, GetScriptHostHooks().voiceMenu && GetScriptHostHooks().voiceMenu());
    return 1;
}

int VoicePlayer(lua_State* L) {
    const int32_t peer = static_cast<int32_t>(IntegerArg(L, 1));
    const int32_t player = static_cast<int32_t>(IntegerArg(L, 2));
    const int64_t team = OptIntegerArg(L, 3, 0);
    // The range is checked while the value is still 64 bits wide, because the cast below would
    // turn 256 into team 0.
    if (team < 0 || team > 255) return luaL_error(L, "zorv.voicePlayer: team must be 0-255");
    lua_pushboolean(L, GetScriptHostHooks().voicePlayer && GetScriptHostHooks().voicePlayer(peer, player, static_cast<uint8_t>(team)));
    return 1;
}

int VoicePosition(lua_State* L) {
    const int32_t peer = static_cast<int32_t>(IntegerArg(L, 1));
    const glm::vec3 position(FloatArg(L, 2), FloatArg(L, 3), FloatArg(L, 4));
    lua_pushboolean(L, GetScriptHostHooks().voicePosition && GetScriptHostHooks().voicePosition(peer, position));
    return 1;
}

// The voice functions come as one block.
constexpr luaL_Reg kVoiceFunctions[] = {
    {"voiceEnable", VoiceEnable},   {"voiceEnabled", VoiceEnabled},
    {"voiceMode", VoiceMode},       {"voiceTalk", VoiceTalk},
    {"voiceChannels", VoiceChannels}, {"voiceMute", VoiceMute},
    {"voiceMuted", VoiceMuted},     {"voiceTalking", VoiceTalking},
    {"voiceTransmitting", VoiceTransmitting}, {"voiceName", VoiceName},
    {"voiceMenu", VoiceMenu},       {"voicePlayer", VoicePlayer},
    {"voicePosition", VoicePosition},
};

}  // namespace

// The table index must be absolute. Each pushed function moves the stack top, so -1 would name the
// function and not the table by the time lua_setfield runs.
void AddSoundFunctions(lua_State* L, int table) {
    const luaL_Reg functions[] = {
        {"playSound", PlaySound}, {"playSound3D", PlaySound3D}, {"setVolume", SetVolume},
        {"getVolume", GetVolume}, {"playMusic", PlayMusic},     {"stopMusic", StopMusic},
    };
    for (const luaL_Reg& f : functions) {
        lua_pushcfunction(L, f.func);
        lua_setfield(L, table, f.name);
    }
    for (const luaL_Reg& f : kVoiceFunctions) {
        lua_pushcfunction(L, f.func);
        lua_setfield(L, table, f.name);
    }
}

}  // namespace zorv::scripting
