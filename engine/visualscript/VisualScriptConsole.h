#pragma once
// The bodies of the blueprint debugger's console commands; the engine
// registers them and hands over its runtime and world (null when absent).

#include <string>
#include <vector>

namespace zorv::core {
class World;
}

namespace zorv::editor {

class VisualScriptRuntime;

inline constexpr const char* kBreakpointCommandHelp =
    "Toggle a blueprint breakpoint: editor.breakpoint <file.zorvbp> <node # in the file>.";
inline constexpr const char* kBlueprintDebuggerCommandHelp = "Blueprint debugger: editor.bp status | continue | step.";

// "editor.breakpoint <file.zorvbp> <node #>": "breakpoint on" or "breakpoint off".
std::string RunBreakpointCommand(VisualScriptRuntime* runtime, const std::vector<std::string>& args);
// "editor.bp [status|continue|step]": "running" or the stop, with the numeric variables.
std::string RunBlueprintDebuggerCommand(VisualScriptRuntime* runtime, core::World* world,
                                        const std::vector<std::string>& args);

}  // namespace zorv::editor
