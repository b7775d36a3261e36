// Breakpoints: the list, the stop snapshot and the resume rules. A stop
// freezes every instance until Continue, Step or ClearBreak.

#include <algorithm>
#include <cctype>
#include <filesystem>
#include <system_error>

#include "core/Log.h"
#include "visualscript/VisualScriptRuntime.h"

namespace zorv::editor {
namespace {

// Builds the key under which two spellings of a path match: absolute against the current folder,
// dots resolved as text, forward slashes, lower case. With /game as the current folder,
// "Scripts/../A.zorvbp" becomes "/game/a.zorvbp". The file need not exist.
std::string Comparable(const std::string& path) {
    std::error_code ec;
    std::filesystem::path p = std::filesystem::absolute(path, ec);
    // If the absolute path cannot be formed, the path as written is still normalised and lowered.
    if (ec) p = path;
    std::string text = p.lexically_normal().generic_string();
    std::transform(text.begin(), text.end(), text.begin(), [](unsigned char c) { return std::tolower(c); });
    return text;
}

}  // namespace

// Equal strings settle it at once. Otherwise both keys come from m_comparablePaths, so a spelling
// is resolved once for as long as it stays cached.
bool VisualScriptRuntime::SamePath(const std::string& a, const std::string& b) const {
    if (a == b) return true;
    auto comparable = [this](const std::string& p) -> const std::string& {
        auto it = m_comparablePaths.find(p);
        if (it == m_comparablePaths.end()) it = m_comparablePaths.emplace(p, Comparable(p)).first;
        return it->second;
    };
    return comparable(a) == comparable(b);
}

bool VisualScriptRuntime::HasBreakpoint(const std::string& path, int nodeIndex) const {
    for (const Breakpoint& bp : m_breakpoints)
        if (bp.nodeIndex == nodeIndex && SamePath(bp.path, path)) return true;
    return false;
}

void VisualScriptRuntime::ToggleBreakpoint(const std::string& path, int nodeIndex) {
    m_comparablePaths.clear();  // the current folder may have changed since
    for (auto it = m_breakpoints.begin(); it != m_breakpoints.end(); ++it) {
        // SamePath decides, so a breakpoint set under one spelling can be removed under another.
        // Returning right after erase matters, because the iterator is no longer valid.
        if (it->nodeIndex == nodeIndex && SamePath(it->path, path)) {
            m_breakpoints.erase(it);
            return;
        }
    }
    m_breakpoints.push_back(Breakpoint{path, nodeIndex});
}

void VisualScriptRuntime::ClearBreakpoints() {
    m_breakpoints.clear();
    m_comparablePaths.clear();
}

void VisualScriptRuntime::ResetDebugState() { m_debug = DebugState{}; }

// Brings m_debug in line with the instance at index and tells whether it is stopped. A bad index
// or an instance without a graph counts as not stopped; m_debug is then cleared only if it
// described this same index, so a stop held by another instance stays.
bool VisualScriptRuntime::RefreshBreakState(int32_t index) {
    const Instance* inst =
        index >= 0 && static_cast<size_t>(index) < m_instances.size() ? m_instances[static_cast<size_t>(index)].get() : nullptr;
    if (inst && inst->graph && inst->state.paused) {
        const bool wasPaused = m_debug.paused;
        ResetDebugState();
        m_debug.paused = true;
        m_debug.entity = inst->entity;
        m_debug.path = inst->path;
        m_debug.instanceIndex = index;
        const std::vector<NodeGraph::Node>& nodes = inst->graph->nodes;
        for (size_t i = 0; i < nodes.size(); ++i) {
            // pausedNodeId is an id, nodeIndex a position in the graph's list: with ids 5, 9, 12
            // and a stop at 9, nodeIndex is 1.
            if (nodes[i].id == static_cast<uint32_t>(inst->state.pausedNodeId)) {
                m_debug.nodeIndex = static_cast<int32_t>(i);
                m_debug.nodeName = nodes[i].name;
                break;
            }
        }
        m_debug.variables.assign(inst->state.variables.begin(), inst->state.variables.end());
        std::sort(m_debug.variables.begin(), m_debug.variables.end(),
                  [](const auto& a, const auto& b) { return a.first < b.first; });
        // Resume leaves m_debug paused while it runs, so a stop reached by stepping or continuing
        // is not logged again, though the callback still fires.
        if (!wasPaused)
            core::Log<"Scripting">(core::LogLevel::Info, "Blueprint {} stopped at node {} ({})", m_debug.path,
                                   m_debug.nodeIndex, m_debug.nodeName);
        if (onBreakStateChanged) onBreakStateChanged(true);
        return true;
    }
    if (m_debug.paused && m_debug.instanceIndex == index) {
        ResetDebugState();
        if (onBreakStateChanged) onBreakStateChanged(false);
    }
    return false;
}

void VisualScriptRuntime::Resume(core::World& world, bool step) {
    if (!m_debug.paused) return;
    const int32_t index = m_debug.instanceIndex;
    Instance* inst =
        index >= 0 && static_cast<size_t>(index) < m_instances.size() ? m_instances[static_cast<size_t>(index)].get() : nullptr;
    if (!inst || !inst->graph) {
        ClearBreak();
        return;
    }
    if (inst->state.paused) {
        inst->state.paused = false;
        // The stopped node's frame is still on the stack; without this flag Run would stop at it
        // again at once.
        inst->state.resumeSkip = true;
        inst->state.step = step;
        // This copy keeps the graph alive through Run even if the instance's own pointer is
        // replaced meanwhile.
        const std::shared_ptr<const VScriptGraph> graph = inst->graph;
        inst->state.Run(*graph, world);
        // A step that ran the chain to its end must not stop the next chain at its first node.
        if (!inst->state.paused) inst->state.step = false;
    }
    (void)RefreshBreakState(index);
}

void VisualScriptRuntime::ClearBreak() {
    // ClearPause drops the rest of each stopped chain, whereas Resume runs it on.
    for (const std::unique_ptr<Instance>& inst : m_instances)
        if (inst->state.paused) inst->state.ClearPause();
    if (m_debug.paused) {
        ResetDebugState();
        if (onBreakStateChanged) onBreakStateChanged(false);
    }
}

}  // namespace zorv::editor
