#pragma once
// The process-wide services every Lua state's zorv functions reach: world,
// physics, audio, input, the script clock and the sound cache. Shared by all
// script engines of the process; main thread only.

#include <cstdint>
#include <string>
#include <unordered_map>
#include <unordered_set>

#include "scripting/ScriptHostHooks.h"

namespace zorv::core {
class World;
}
namespace zorv::physics {
class PhysicsWorld;
}
namespace zorv::audio {
class AudioEngine;
}
namespace zorv::platform {
class Input;
}

namespace zorv::scripting {

struct ScriptContext {
    core::World* world = nullptr;
    physics::PhysicsWorld* physics = nullptr;
    audio::AudioEngine* audio = nullptr;
    platform::Input* input = nullptr;
    int liveEngines = 0;
    uint32_t musicHandle = 0;
    std::string musicPath;
    double time = 0.0;
    std::unordered_map<std::string, uint32_t> soundCache;  // 0: the load failed
    // API functions that were handed a dead entity, each reported once.
    std::unordered_set<std::string> deadEntityReports;
};

ScriptContext& GetScriptContext();
ScriptHostHooks& GetScriptHostHooks();

}  // namespace zorv::scripting
