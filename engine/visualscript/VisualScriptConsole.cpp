/*
 * Turns console arguments into calls on the blueprint runtime and reports the state those calls
 * leave. The breakpoint command parses a node number, toggles, then asks the runtime for the
 * outcome instead of assuming it. The debugger command builds a verb table whose handlers resume
 * the stopped instance and answer with the same state text that a bare command gives.
 */
#include "visualscript/VisualScriptConsole.h"

#include <cctype>
#include <cstdint>

#include <fmt/format.h>

#include "core/ConsoleVerbs.h"
#include "visualscript/VisualScriptRuntime.h"

namespace zorv::editor {
namespace {

// The decimal integer the text begins with (blanks, then an optional sign);
// 0 without digits, saturating instead of overflowing.
int64_t LeadingInteger(const std::string& text) {
    size_t i = 0;
    while (i < text.size() && std::isspace(static_cast<unsigned char>(text[i]))) ++i;
    bool negative = false;
    if (i < text.size() && (text[i] == '+' || text[i] == '-')) negative = text[i++] == '-';
    int64_t value = 0;
    for (; i < text.size() && std::isdigit(static_cast<unsigned char>(text[i])); ++i) {
        value = value * 10 + (text[i] - '0');
        // Capping after each digit keeps ten times the value, plus a digit, well inside 64 bits:
        // "99999999999" ends as 2147483648.
        if (value > INT32_MAX) value = int64_t{INT32_MAX} + 1;
    }
    return negative ? -value : value;
}

}  // namespace

std::string RunBreakpointCommand(VisualScriptRuntime* runtime, const std::vector<std::string>& args) {
    if (!runtime || args.size() < 2) return "usage: editor.breakpoint <file.zorvbp> <node #>";
    int64_t node = LeadingInteger(args[1]);
    // Negative numbers and text without digits become 0, so "abc" toggles node 0; numbers that are
    // too large stop at INT32_MAX. The cast to int below therefore loses nothing.
    if (node <= 0) node = 0;
    if (node > INT32_MAX) node = INT32_MAX;
    runtime->ToggleBreakpoint(args[0], static_cast<int>(node));
    return runtime->HasBreakpoint(args[0], static_cast<int>(node)) ? "breakpoint on" : "breakpoint off";
}

std::string RunBlueprintDebuggerCommand(VisualScriptRuntime* runtime, core::World* world,
                                        const std::vector<std::string>& args) {
    if (!runtime || !world) return "no blueprint runtime";
    // Every line ends with the state it leaves: running, or where it stopped and the graph's numbers there.
    const auto state = [runtime](const core::ConsoleVerbCall&) -> std::string {
        const VisualScriptRuntime::DebugState& debug = runtime->GetDebugState();
        if (!debug.paused) return "running";
        std::string reply = fmt::format("stopped: {} node #{} {}", debug.path, debug.nodeIndex, debug.nodeName);
        for (const auto& [name, value] : debug.variables)
            if (const float* f = std::get_if<float>(&value)) reply += fmt::format("; {}={:f}", name, *f);
        return reply;
    };
    core::ConsoleVerbTable table;
    table.command = "editor.bp";
    table.bare = state;
    // The table has no "status" verb; that word is answered here, with the state.
    table.unknownReply = state;
    table.verbs = {
        {"continue", "",
         [runtime, world, state](const core::ConsoleVerbCall& call) {
             runtime->Continue(*world);
             return state(call);
         }},
        {"step", "",
         [runtime, world, state](const core::ConsoleVerbCall& call) {
             runtime->Step(*world);
             return state(call);
         }},
    };
    return core::RunConsoleVerbs(table, args);
}

}  // namespace zorv::editor
