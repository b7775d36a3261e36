/*
 * Keeps loaded characters under unique string keys in one process-wide registry and offers console
 * commands to spawn, list, tick and remove them. Spawn loads an instance and moves it into the
 * registry; the key in its reply is what tick and remove expect. The command handlers reach the
 * registry through Instance(), so they hold no pointer to it or to an entry between calls.
 */
#include "anim/DigitalHumanRegistry.h"

#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <sstream>

#include "core/ConsoleSystem.h"
#include "core/NumberParse.h"

namespace zorv::anim {

namespace {
constexpr float kDefaultStep = 1.0f / 60.0f;
// Unregistering walks this table, so it has to match the names registered below; a command missing
// here would stay in the console.
constexpr const char* kCommandNames[] = {"r.mh.spawn", "r.mh.list", "r.mh.tick", "r.mh.remove"};
}  // namespace

DigitalHumanRegistry& DigitalHumanRegistry::Instance() {
    // Built on the first call and shared by all later ones.
    static DigitalHumanRegistry registry;
    return registry;
}

// The first free key wins: three characters named "Ada" become "Ada", "Ada_1" and "Ada_2". If
// "Ada_1" is removed, the next "Ada" takes that key again. The name is copied into base before the
// instance is moved from.
std::string DigitalHumanRegistry::Register(DigitalHumanInstance&& instance) {
    const std::string base = instance.descriptor.name.empty() ? "unnamed" : instance.descriptor.name;
    std::string key = base;
    for (uint64_t n = 1; m_instances.count(key); ++n) key = base + "_" + std::to_string(n);
    m_instances.emplace(key, std::move(instance));
    return key;
}

DigitalHumanInstance* DigitalHumanRegistry::Find(const std::string& key) {
    const auto it = m_instances.find(key);
    return it == m_instances.end() ? nullptr : &it->second;
}

const DigitalHumanInstance* DigitalHumanRegistry::Find(const std::string& key) const {
    const auto it = m_instances.find(key);
    return it == m_instances.end() ? nullptr : &it->second;
}

// False means the key was not registered, which lets the console command tell the two cases apart
// without a separate lookup.
bool DigitalHumanRegistry::Remove(const std::string& key) {
    return m_instances.erase(key) != 0;
}

// Sorting makes the listing independent of the container's own order.
std::vector<std::string> DigitalHumanRegistry::SortedKeys() const {
    std::vector<std::string> keys;
    keys.reserve(m_instances.size());
    for (const auto& entry : m_instances) keys.push_back(entry.first);
    std::sort(keys.begin(), keys.end());
    return keys;
}

float ParseDigitalHumanTickStep(const std::string& text) {
    // Text that does not parse as a float gives 1/60 s rather than an error.
    return core::ParseWhole<float>(text).value_or(kDefaultStep);
}

void RegisterDigitalHumanConsoleCommands(core::ConsoleSystem& console, DigitalHumanLoader loader) {
    using Args = std::vector<std::string>;
    console.RegisterCommand("r.mh.spawn", "r.mh.spawn <descriptor.path> - load + register a DigitalHuman",
                            [loader](const Args& args) -> std::string {
                                if (args.empty()) return "usage: r.mh.spawn <descriptor.path>";
                                // A new instance for each spawn, as the descriptor readers append
                                // to their lists. If loading fails it is dropped here and the
                                // registry stays unchanged.
                                DigitalHumanInstance instance;
                                std::string error;
                                // An empty loader falls back to the plain file loader, with face
                                // rigs resolved from the current directory.
                                const bool loaded = loader ? loader(args[0], instance, error)
                                                           : LoadDigitalHumanInstance(args[0], instance, error);
                                if (!loaded) return "spawn failed: " + error;
                                return "spawned '" + DigitalHumanRegistry::Instance().Register(std::move(instance)) +
                                       "'";
                            });
    console.RegisterCommand("r.mh.list", "r.mh.list - list registered DigitalHumans", [](const Args&) -> std::string {
        const std::vector<std::string> keys = DigitalHumanRegistry::Instance().SortedKeys();
        if (keys.empty()) return "(no registered DigitalHumans)";
        std::string reply = std::to_string(keys.size()) + " registered: ";
        // The separator goes before each key but the first, giving "2 registered: Ada, Ben".
        for (size_t i = 0; i < keys.size(); ++i) reply += (i ? ", " : "") + keys[i];
        return reply;
    });
    console.RegisterCommand("r.mh.tick", "r.mh.tick <key> [<dt>] - tick a registered DigitalHuman (default dt = 1/60)",
                            [](const Args& args) -> std::string {
                                if (args.empty()) return "usage: r.mh.tick <key> [<dt>]";
                                DigitalHumanInstance* instance = DigitalHumanRegistry::Instance().Find(args[0]);
                                if (!instance) return "unknown key: " + args[0];
                                // A missing step and an unreadable one both end up at the default.
                                const float step = args.size() >= 2 ? ParseDigitalHumanTickStep(args[1]) : kDefaultStep;
                                TickDigitalHuman(*instance, step);
                                std::ostringstream reply;
                                // Prints the step actually used, so a mistyped dt shows up as
                                // 0.0166667 in the reply.
                                reply << "ticked '" << args[0] << "' by " << step
                                      << "s (tick=" << instance->rig.tickCount << ")";
                                return reply.str();
                            });
    console.RegisterCommand("r.mh.remove", "r.mh.remove <key> - drop a registered DigitalHuman",
                            [](const Args& args) -> std::string {
                                if (args.empty()) return "usage: r.mh.remove <key>";
                                if (DigitalHumanRegistry::Instance().Remove(args[0])) return "removed '" + args[0] + "'";
                                return "unknown key: " + args[0];
                            });
}

// Only the commands go away; characters already registered stay in the registry.
void UnregisterDigitalHumanConsoleCommands(core::ConsoleSystem& console) {
    for (const char* name : kCommandNames) console.UnregisterCommand(name);
}

}  // namespace zorv::anim
