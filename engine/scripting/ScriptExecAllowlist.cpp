/*
 * Matches a console command name against a fixed list by exact, case-sensitive comparison; a name
 * that is not on the list, the empty one included, is refused.
 */
#include "scripting/ScriptExecAllowlist.h"

namespace zorv::scripting {

bool IsScriptExecAllowed(std::string_view commandName) {
    constexpr std::string_view kAllowed[] = {
        "echo",         "help",     "get",          "list_cvars",   "list_entities", "stat.entities", "stat.fps",
        "stat.frames",  "stat.memory", "stat.physics", "net.status", "dlc.list",     "r.gpumem",
    };
    for (std::string_view allowed : kAllowed) {
        if (allowed == commandName) return true;
    }
    return false;
}

}  // namespace zorv::scripting
