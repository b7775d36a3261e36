/*
 * Draws the stop and breakpoint view of the blueprint runtime and offers the same actions as
 * console verbs. Both routes fetch the runtime through Runtime() at each use, and resume scripts
 * or change breakpoints only by calling it. Showing a node works differently: a button or the show
 * verb merely stores a request in m_show, and the Draw that takes the context carries it out once
 * the window body is finished. A later request replaces one still waiting.
 */
#include "editor/panels/debug/BlueprintDebuggerPanel.h"

#include <cstdio>
#include <cstring>
#include <functional>
#include <type_traits>
#include <utility>

#include "core/Log.h"
#include "visualscript/VisualScriptRuntime.h"
#include "editor/shell/asseteditors/AssetEditorVerbs.h"
#include "editor/shell/registry/EditorContext.h"
#include "ui/Gui.h"
#include "world/Components.h"
#include "world/World.h"

namespace zorv::editor {

using core::Log;
using core::LogLevel;

namespace {

// %g keeps six significant digits and drops trailing zeros: 0.5 gives "0.5", 2.0 gives "2" and
// 1234567 gives "1.23457e+06".
std::string ShortFloat(float value) {
    char text[64];
    std::snprintf(text, sizeof(text), "%g", static_cast<double>(value));
    return text;
}

}  // namespace

// The branch is chosen at compile time by the exact type held, so a type added to the variant
// still builds and shows as "?" until it gets a branch here. A vector of 1, 0.5, 0 reads "(1, 0.5,
// 0)"; strings are quoted but not escaped.
std::string BlueprintDebuggerPanel::ValueText(const VScriptValue& value) {
    return std::visit(
        [](const auto& v) -> std::string {
            using T = std::decay_t<decltype(v)>;
            if constexpr (std::is_same_v<T, float>) return ShortFloat(v);
            else if constexpr (std::is_same_v<T, bool>) return v ? "true" : "false";
            else if constexpr (std::is_same_v<T, glm::vec3>) return "(" + ShortFloat(v.x) + ", " + ShortFloat(v.y) + ", " + ShortFloat(v.z) + ")";
            else if constexpr (std::is_same_v<T, std::string>) return "\"" + v + "\"";
            else if constexpr (std::is_same_v<T, EntityID>) return "entity " + std::to_string(v.index);
            else return "?";
        },
        value);
}

std::string BlueprintDebuggerPanel::FileNamePart(std::string_view path) {
    const size_t cut = path.find_last_of("/\\");
    // Without a separator the path is returned whole; "a/b\c.x" gives "c.x", and a path ending in
    // a separator gives an empty string.
    return std::string(cut == std::string_view::npos ? path : path.substr(cut + 1));
}

std::string BlueprintDebuggerPanel::EntityLabel(const core::World& world, const EntityID& entity) {
    // The entity may have been destroyed since its id was recorded, so IsAlive is asked before any
    // component is touched.
    if (world.IsAlive(entity) && world.HasComponent<NameComponent>(entity)) {
        const NameComponent& name = world.GetComponent<NameComponent>(entity);
        // The length is bounded by the array, so a name that fills it without a terminating zero
        // is not read past its end.
        return std::string(name.name, strnlen(name.name, sizeof(name.name)));
    }
    return "Entity " + std::to_string(entity.index);
}

BlueprintDebuggerPanel::ShowRequest BlueprintDebuggerPanel::TakeShowRequest() {
    ShowRequest taken = std::move(m_show);
    // A moved-from string has no guaranteed content, and an empty file is what marks "no request",
    // so both fields are reset explicitly.
    m_show = ShowRequest{};
    return taken;
}

void BlueprintDebuggerPanel::Draw(EditorContext& context, ui::Gui& gui, const ui::Rect&) {
    core::World* world = context.World();
    // Returning here also leaves a waiting request in place; it is carried out by the first later
    // draw that has a world.
    if (!world) return;
    Draw(*world, gui);
    CarryOutShowRequest();
}

void BlueprintDebuggerPanel::CarryOutShowRequest() {
    // Taken before anything is done with it, so a request is acted on once, even when it ends in
    // the log line below.
    const ShowRequest request = TakeShowRequest();
    if (request.file.empty()) return;
    if (m_nodeShow && m_nodeShow->Served()) {
        Log<"Editor">(LogLevel::Info, "Blueprint Debugger: show {} node #{}", request.file, request.node);
        (void)m_nodeShow->Request(request.file, request.node);
        return;
    }
    Log<"Editor">(LogLevel::Info, "Blueprint Debugger: show {} node #{}: no blueprint editor to open it in",
                  request.file, request.node);
}

void BlueprintDebuggerPanel::Draw(core::World& world, ui::Gui& gui) {
    if (!Runtime()) {
        gui.TextDisabled("No blueprint runtime.");
        return;
    }
    // A copy: Continue and Step below change the runtime's state mid-draw.
    const VisualScriptRuntime::DebugState state = Runtime()->GetDebugState();
    if (state.paused) {
        // The index is cast once so that the label and the request carry the same number.
        const uint32_t node = static_cast<uint32_t>(state.nodeIndex);
        gui.Text("Stopped at a breakpoint");
        gui.Text("Entity      " + EntityLabel(world, state.entity));
        gui.Text("Blueprint   " + state.path);
        gui.Text("Next node   #" + std::to_string(node) + "  " + state.nodeName + " (not run yet)");
        // After a click the rest of this frame still shows the old stop from the copy; the next
        // draw fetches the new state.
        if (gui.SizedButton("Continue (F5)", {120.0f, 24.0f})) Runtime()->Continue(world);
        gui.SameLine();
        if (gui.SizedButton("Step (F10)", {100.0f, 24.0f})) Runtime()->Step(world);
        gui.SameLine();
        if (gui.SizedButton("Show Node", {100.0f, 24.0f})) m_show = ShowRequest{state.path, node};
        gui.Separator();
        gui.Text("Variables");
        if (state.variables.empty()) gui.TextDisabled("(none set yet)");
        for (const auto& [name, value] : state.variables) {
            gui.Text(name);
            gui.SameLine(200.0f);
            gui.TextDisabled(ValueText(value));
        }
    } else {
        gui.TextDisabled("Running. A blueprint that reaches a breakpoint stops here.");
    }

    gui.Separator();
    // This frame's rows: the buttons below may remove entries from the runtime's list.
    const std::vector<VisualScriptRuntime::Breakpoint> breakpoints = Runtime()->GetBreakpoints();
    gui.Text("Breakpoints (" + std::to_string(breakpoints.size()) + ")");
    if (breakpoints.empty()) {
        gui.TextDisabled("Open a blueprint, select a node and press F9.");
        return;
    }
    gui.SameLine();
    // The loop below walks the copy, so the removed rows are still drawn for this frame.
    if (gui.SizedButton("Remove All", {90.0f, 20.0f})) Runtime()->ClearBreakpoints();
    for (size_t i = 0; i < breakpoints.size(); ++i) {
        const VisualScriptRuntime::Breakpoint& bp = breakpoints[i];
        const uint32_t node = static_cast<uint32_t>(bp.nodeIndex);
        gui.Text(FileNamePart(bp.path) + "   node #" + std::to_string(node));
        gui.SameLine(300.0f);
        // The row index after "##" keeps the button texts distinct, "Show##bps0" and "Show##bps1",
        // though every row carries the same buttons.
        if (gui.SizedButton("Show##bps" + std::to_string(i), {50.0f, 20.0f})) m_show = ShowRequest{bp.path, node};
        gui.SameLine();
        // Toggling removes here because the row was taken from the list of breakpoints that are
        // set.
        if (gui.SizedButton("Remove##bpr" + std::to_string(i), {64.0f, 20.0f}))
            Runtime()->ToggleBreakpoint(bp.path, bp.nodeIndex);
    }
}

// Builds the one-line console reply, such as "running; 2 breakpoints". It only reads, so a
// reference to the debug state is enough where Draw needs a copy. A null world is allowed and
// turns the entity label into "?".
std::string BlueprintDebuggerPanel::Status(const core::World* world) const {
    if (!Runtime()) return "no blueprint runtime";
    const VisualScriptRuntime::DebugState& state = Runtime()->GetDebugState();
    const std::string count = std::to_string(Runtime()->GetBreakpoints().size()) + " breakpoints";
    if (!state.paused) return "running; " + count;
    std::string reply = "stopped: " + (world ? EntityLabel(*world, state.entity) : std::string("?")) + " " + state.path +
                        " node #" + std::to_string(static_cast<uint32_t>(state.nodeIndex)) + " " + state.nodeName +
                        "; variables:";
    if (state.variables.empty()) reply += " (none set yet)";
    for (const auto& [name, value] : state.variables) reply += " " + name + "=" + ValueText(value);
    return reply + "; " + count;
}

// Builds the editor.bpdebug command from small lambdas. They capture this and run long after this
// method has returned, so the panel must outlive the command; the helper lambdas are captured by
// value for the same reason.
std::vector<EditorConsoleCommand> BlueprintDebuggerPanel::ConsoleCommands() {
    using Call = AssetEditorVerbCall;
    // Every word but status needs the runtime and a world.
    const auto running = [this](std::function<std::string(const Call&, core::World&)> run) {
        // Runtime and world are checked at every call, not when the table is built, as either may
        // come or go in between.
        return [this, run = std::move(run)](const Call& call) -> std::string {
            core::World* world = call.context.World();
            if (!Runtime() || !world) return "no blueprint runtime";
            return run(call, *world);
        };
    };
    // A row number as the list shows it, counting from 0.
    const auto row = [this](const std::vector<std::string>& args, size_t& out) {
        // At most nine digits are accepted, so the largest number is 999999999 and std::stoul can
        // neither overflow nor meet a sign or a letter. args[0] is the verb itself, hence the size
        // of 2.
        if (args.size() != 2 || args[1].empty() || args[1].size() > 9 || args[1].find_first_not_of("0123456789") != std::string::npos)
            return false;
        out = std::stoul(args[1]);
        // Runtime() is not checked here, so this helper may only be used inside verbs wrapped by
        // running.
        return out < Runtime()->GetBreakpoints().size();
    };
    // "continue" runs on to the next breakpoint, "step" to the next node.
    const auto resume = [this, running](bool toBreakpoint) {
        return running([this, toBreakpoint](const Call&, core::World& world) -> std::string {
            if (!Runtime()->GetDebugState().paused) return "not stopped";
            if (toBreakpoint) Runtime()->Continue(world);
            else Runtime()->Step(world);
            // Read after the call, so the reply describes where the script stands now.
            return Status(&world);
        });
    };
    AssetEditorVerbTable table;
    table.command = "editor.bpdebug";
    table.bareWord = "status";
    table.unknownReply = [this](const Call& call) {
        return Runtime() && call.context.World() ? call.usage : std::string("no blueprint runtime");
    };
    table.verbs = {
        {"status", "", [this](const Call& call) { return Status(call.context.World()); }},
        {"continue", "", resume(true)},
        {"step", "", resume(false)},
        {"show", "[row]",
         running([this, row](const Call& call, core::World&) -> std::string {
             const std::vector<std::string>& args = call.args;
             // Without a row the request is for the node of the current stop; with one, for that
             // breakpoint, whether or not anything is stopped.
             if (args.size() == 1) {
                 const VisualScriptRuntime::DebugState& state = Runtime()->GetDebugState();
                 if (!state.paused) return "not stopped";
                 m_show = ShowRequest{state.path, static_cast<uint32_t>(state.nodeIndex)};
             } else {
                 size_t i = 0;
                 if (!row(args, i)) return "no breakpoint row " + args[1];
                 const VisualScriptRuntime::Breakpoint& bp = Runtime()->GetBreakpoints()[i];
                 m_show = ShowRequest{bp.path, static_cast<uint32_t>(bp.nodeIndex)};
             }
             return "show " + m_show.file + " node #" + std::to_string(m_show.node);
         })},
        {"remove", "<row>",
         running([this, row](const Call& call, core::World&) -> std::string {
             const std::vector<std::string>& args = call.args;
             size_t i = 0;
             // The verb may come without a row, so args[1] is read for the reply only when it
             // exists.
             if (!row(args, i)) return "no breakpoint row " + (args.size() > 1 ? args[1] : std::string());
             // A copy, because the toggle removes this entry from the runtime's list while the
             // reply still needs its path and node.
             const VisualScriptRuntime::Breakpoint bp = Runtime()->GetBreakpoints()[i];
             Runtime()->ToggleBreakpoint(bp.path, bp.nodeIndex);
             return "removed " + FileNamePart(bp.path) + " node #" + std::to_string(bp.nodeIndex) + "; " +
                    std::to_string(Runtime()->GetBreakpoints().size()) + " breakpoints";
         })},
        {"removeall", "",
         running([this](const Call&, core::World& world) {
             Runtime()->ClearBreakpoints();
             return Status(&world);
         })},
        {"list", "",
         running([this](const Call&, core::World&) -> std::string {
             // Entries appear in row order without their numbers: the first one is row 0 for show
             // and remove.
             std::string list;
             for (const VisualScriptRuntime::Breakpoint& bp : Runtime()->GetBreakpoints())
                 list += (list.empty() ? "" : ", ") + FileNamePart(bp.path) + " node #" + std::to_string(bp.nodeIndex);
             return list.empty() ? "no breakpoints" : list;
         })},
    };
    return {WindowVerbCommand(std::move(table), "The Blueprint Debugger window")};
}

}  // namespace zorv::editor
