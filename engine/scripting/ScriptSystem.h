#pragma once
// The two world systems that run script components: "ScriptInit" loads new
// scripts and calls OnCreate; "ScriptUpdate" calls OnUpdate, ends scripts whose
// entity or component went away, hot-reloads changed files and reports trigger
// overlaps. One set per process; main thread only.

#include <cstdint>
#include <string>

namespace zorv::core {
class World;
}

namespace zorv::scripting {

class ScriptEngine;

namespace script_system {

// Adds the two systems to the world. `hotReload` off: files are never polled (the packaged runtime).
void Register(core::World& world, ScriptEngine& engine, bool hotReload = true);
// Ends every live script with OnDestroy; the world's components are left as they are.
void Shutdown();

// The file's last write time, 0 when it cannot be examined. A relative path
// that is not found as given is looked up under the open project's folder.
uint64_t GetLastWriteTime(const std::string& path);

}  // namespace script_system
}  // namespace zorv::scripting
