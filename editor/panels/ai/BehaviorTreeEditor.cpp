#include "editor/panels/ai/BehaviorTreeEditor.h"

#include <algorithm>
#include <array>
#include <cstdio>
#include <functional>
#include <utility>

#include <nlohmann/json.hpp>
#include <cstring>

#include "core/Log.h"
#include "editor/panels/ai/BTNodePropertiesPanel.h"
#include "editor/panels/ConsoleText.h"
#include "editor/shell/asseteditors/AssetEditorHost.h"
#include "editor/shell/console/ConsoleWords.h"
#include "editor/shell/registry/EditorContext.h"
#include "editor/shell/widgets/EditorHeaderStrip.h"
#include "platform/FileSystem.h"
#include "ui/Gui.h"
#include "ui/TextElide.h"

namespace zorv::editor {

using core::Log;
using core::LogLevel;

namespace {

std::string Unsigned(int32_t value) { return std::to_string(static_cast<uint32_t>(std::max(value, 0))); }

std::string NodeLabel(const BTGraph& graph, uint32_t id) {
    return std::to_string(id) + " " + BTNodeKindName(graph.GetNodeKind(id));
}

// A decimal id or coordinate word; false for anything else.
bool ParseFloat(const std::string& word, float& out) {
    char* end = nullptr;
    const float value = std::strtof(word.c_str(), &end);
    if (word.empty() || end != word.c_str() + word.size() || !(value > -1e6f && value < 1e6f)) return false;
    out = value;
    return true;
}

}  // namespace

std::string BTNodeSummary(uint8_t kind, const BTNodeParams& p) {
    char text[160];
    switch (static_cast<BTNodeKind>(kind)) {
        case BTNodeKind::Parallel:
            return "S" + Unsigned(p.successThreshold) + "/F" + Unsigned(p.failureThreshold);
        case BTNodeKind::Repeater: return "x" + Unsigned(p.repeatCount);
        case BTNodeKind::Wait:
            std::snprintf(text, sizeof(text), "%.2fs", static_cast<double>(p.waitDuration));
            return text;
        case BTNodeKind::LogMessage: return "\"" + p.logMessage + "\"";
        case BTNodeKind::BlackboardSet:
        case BTNodeKind::BlackboardCheck: return p.blackboardKey + " = " + p.blackboardValue;
        case BTNodeKind::CustomTask: return p.customTaskName;
        default: return {};
    }
}

BehaviorTreeEditor::BehaviorTreeEditor() : AssetEditorScreen(asset::AssetType::BehaviorTree) {}
BehaviorTreeEditor::~BehaviorTreeEditor() = default;

namespace {
constexpr BTPaletteEntry kPalette[] = {
    {"Selector", 0},     {"Sequence", 1},        {"Parallel", 2},           {"Inverter", 3},
    {"Repeater", 4},     {"Wait", 5},            {"Log Message", 6},        {"Blackboard Set", 7},
    {"Blackboard Check", 8}, {"Custom Task", 9}, {"Move To", 10},           {"Random Point", 11},
};
}  // namespace

std::span<const BTPaletteEntry> BTPaletteEntries() { return kPalette; }

nlohmann::json BehaviorTreeEditor::Serialize() const {
    return m_graph ? m_graph->ToJson() : nlohmann::json::object();
}

bool BehaviorTreeEditor::Deserialize(const nlohmann::json& document, std::string& why) {
    std::unique_ptr<BTGraph> graph = BTGraph::FromJson(document, why);
    if (!graph) return false;
    m_graph = std::move(graph);
    m_deserialized = true;
    m_canvas = CanvasState{};
    m_paletteShown = false;
    return true;
}

void BehaviorTreeEditor::NewDocument() {
    m_graph = std::make_unique<BTGraph>(BTGraph::CreateDefault());
    m_canvas = CanvasState{};
    m_paletteShown = false;
}

bool BehaviorTreeEditor::Open(EditorContext& context, const std::string& path, bool saveAfterOpen) {
    m_deserialized = false;
    m_unreadPath.clear();
    const bool shown = AssetEditorScreen::Open(context, path, saveAfterOpen);
    if (!path.empty() && platform::PathExists(path) && !m_deserialized && !saveAfterOpen) {
        // The new tree shown in its place must never be written over the file it could not read.
        m_unreadPath = path;
        Log<"Editor">(LogLevel::Warning, "Behavior Tree: '{}' did not load; a new tree is shown and will not be saved over it",
                      path);
    }
    return shown;
}

bool BehaviorTreeEditor::Save() {
    if (!m_unreadPath.empty() && Path() == m_unreadPath) {
        Log<"Editor">(LogLevel::Error, "Behavior Tree: not saved: '{}' did not load, saving would replace it", Path());
        return false;
    }
    return SaveToFile({});
}

bool BehaviorTreeEditor::Select(uint32_t nodeId) {
    const bool known = m_graph && m_graph->FindNode(nodeId);
    m_canvas.selectedNode = known ? nodeId : 0;
    return known;
}

uint32_t BehaviorTreeEditor::AddNode(uint8_t kind, std::array<float, 2> position) {
    if (!m_graph) return 0;
    if (m_graph->nodes.size() >= BTGraph::kMaxNodes) {
        Log<"Editor">(LogLevel::Warning, "Behavior Tree: no node added to '{}': it holds {} nodes already", Path(),
                      BTGraph::kMaxNodes);
        return 0;
    }
    const uint32_t id = m_graph->AddNode(kind, position[0], position[1]);
    MarkDirty();
    return id;
}

bool BehaviorTreeEditor::LinkNodes(uint32_t parent, uint32_t child) {
    if (!m_graph || !m_graph->ConnectChild(parent, child)) return false;
    MarkDirty();
    return true;
}

bool BehaviorTreeEditor::DeleteSelected() {
    if (!m_graph || m_canvas.selectedNode == 0) return false;
    m_graph->RemoveBTNode(m_canvas.selectedNode);
    m_canvas.selectedNode = 0;
    m_canvas.draggingNode = false;
    MarkDirty();
    return true;
}

bool BehaviorTreeEditor::Validate() const {
    if (!m_graph) return false;
    if (m_graph->FindRoot() == 0) {
        Log<"Editor">(LogLevel::Warning, "BT Validate: graph has zero or multiple roots");
        return false;
    }
    // Validate also fails a link whose node or pin is missing; the message names the commoner cause.
    if (!m_graph->Validate()) {
        Log<"Editor">(LogLevel::Warning, "BT Validate: graph contains a cycle");
        return false;
    }
    Log<"Editor">(LogLevel::Info, "BT Validate: OK ({} nodes)", m_graph->nodes.size());
    return true;
}

bool BehaviorTreeEditor::BuildRuntime() const {
    if (!m_graph) return false;
    std::string why;
    const std::unique_ptr<ai::BehaviorTree> tree = BTRuntimeLoader::BuildFromGraph(*m_graph, &why);
    if (tree && tree->root) {
        Log<"Editor">(LogLevel::Info, "BT Runtime built \u2014 root '{}'", tree->root->name);
        return true;
    }
    Log<"Editor">(LogLevel::Warning, "BT Runtime build failed (no root)");
    if (!why.empty()) Log<"Editor">(LogLevel::Warning, "BT Runtime build: {}", why);
    return false;
}

bool BehaviorTreeEditor::OpenInPlace(const std::string& path) {
    m_deserialized = false;
    if (!LoadFromFile(path)) return false;
    m_unreadPath.clear();
    return true;
}

void BehaviorTreeEditor::DrawToolbar(ui::Gui& gui) {
    // A long path gives up its middle to the buttons, not drawn under them; they end by the right edge.
    const float buttonsX = HeaderButtonsX(gui, gui.displayWidth, 360.0f, 0.0f,
                                          {{"Save", 60.0f}, {"Save As...", 88.0f}, {"Open...", 72.0f}, {"Validate", 76.0f},
                                           {"Build Runtime", 110.0f}, {"Close", 60.0f}});
    DrawHeaderTitle(gui, "Behavior Tree", buttonsX - gui.style.windowPaddingX - gui.style.sameLineSpacing);
    gui.SameLineAt(buttonsX);
    if (HeaderButton(gui, "Save", 60.0f)) (void)Save();
    gui.SameLine();
    if (HeaderButton(gui, "Save As...", 88.0f)) {
        // A new path is never the unread file, so the guard of Save does not apply.
        if (SaveAs()) m_unreadPath.clear();
    }
    gui.SameLine();
    if (HeaderButton(gui, "Open...", 72.0f)) PromptAndRequestOpen();
    gui.SameLine();
    if (HeaderButton(gui, "Validate", 76.0f)) (void)Validate();
    gui.SameLine();
    if (HeaderButton(gui, "Build Runtime", 110.0f)) (void)BuildRuntime();
    gui.SameLine();
    if (HeaderButton(gui, "Close", 60.0f)) (void)RequestClose();
}

void BehaviorTreeEditor::DrawHeader(ui::Gui& gui) {
    gui.Begin("##BTHeader", {0.0f, 0.0f, gui.displayWidth, HeaderStripHeight(gui)}, 1 | 2 | 8 | ui::Gui::kWindowKeepsWordsWhole);
    DrawToolbar(gui);
    gui.End();
}

void BehaviorTreeEditor::DrawPalette(ui::Gui& gui) {
    if (!m_canvas.contextMenuRequested) return;
    const uint32_t id = gui.GetId("##BTPalette");
    if (!m_paletteShown) {
        m_paletteShown = true;
        gui.OpenPopup("##BTPalette");
        // Tall enough for the search field and every row: the default popup height cuts the list.
        const float rows = static_cast<float>(std::size(kPalette)) + 2.0f;
        ui::Rect& size = gui.popupState[id];
        size.w = 200.0f;
        size.h = rows * (gui.style.frameHeight + gui.style.itemSpacingY) + 16.0f;
    }
    if (!gui.BeginPopup("##BTPalette")) {
        // Dismissed, unless it only opens on the next frame.
        if (!gui.pendingPopups.count(id)) m_canvas.contextMenuRequested = m_paletteShown = false;
        return;
    }
    gui.InputTextWithHint("##BTPaletteSearch", "Search nodes...", m_paletteSearch, sizeof(m_paletteSearch));
    gui.Separator();
    const std::string_view search(m_paletteSearch);
    for (const BTPaletteEntry& entry : kPalette) {
        if (!search.empty() && std::string_view(entry.label).find(search) == std::string_view::npos) continue;
        if (gui.Selectable(entry.label, false)) {
            if (m_graph) Select(AddNode(entry.kind, {120.0f, 120.0f}));
            m_canvas.contextMenuRequested = m_paletteShown = false;
            gui.CloseCurrentPopup();
        }
    }
    gui.EndPopup();
}

void BehaviorTreeEditor::Draw(ui::Gui& gui) {
    if (!IsOpen()) return;
    if (!m_graph) NewDocument();
    DrawHeader(gui);
    if (!IsOpen()) return;
    const float header = HeaderStripHeight(gui);
    const float below = std::max(0.0f, gui.displayHeight - header);
    const float canvasWidth = std::max(0.0f, gui.displayWidth - kPropertiesWidth);
    DrawGraphCanvas(gui, {0.0f, header, canvasWidth, below});
    BTNodePropertiesPanel::Draw(*this, gui, {canvasWidth, header, kPropertiesWidth, below});
    DrawPalette(gui);
}

EditorConsoleCommand BehaviorTreeEditor::ConsoleCommand() {
    using Call = AssetEditorVerbCall;
    auto fresh = [this](const Call& call) {
        m_unreadPath.clear();
        (void)Open(call.context, {}, false);
        return "new tree; " + std::to_string(m_graph ? m_graph->nodes.size() : 0) + " nodes";
    };
    auto open = [this](const Call& call) -> std::string {
        if (call.args.size() < 2) return "usage: editor.bt open <file.zorvbt>";
        const std::string path = call.Rest();
        const bool loaded = Open(call.context, path, false) && m_unreadPath.empty();
        const std::string what = loaded || NotOpenedReason().empty() ? path : NotOpenedReason();
        return (loaded ? "opened " : "not opened: ") + what + "; " + std::to_string(m_graph->nodes.size()) + " nodes";
    };
    auto nodes = [this](const Call&) {
        std::string list = std::to_string(m_graph->nodes.size()) + " nodes, " + std::to_string(m_graph->links.size()) + " links:";
        size_t shown = 0;
        for (const NodeGraph::Node& node : m_graph->nodes) {
            if (++shown > 32) {
                list += " ...";
                break;
            }
            list += " " + NodeLabel(*m_graph, node.id);
            if (const uint32_t parent = m_graph->ParentOf(node.id)) list += " (under " + std::to_string(parent) + ")";
            list += ";";
        }
        return list;
    };
    auto select = [this](const Call& call) -> std::string {
        uint32_t id = 0;
        if (call.args.size() != 2 || !ParseConsoleId(call.args[1], id, 9)) return "usage: editor.bt select <id>";
        return Select(id) ? "selected " + NodeLabel(*m_graph, id) : "no node " + call.args[1];
    };
    auto set = [this](const Call& call) -> std::string {
        const std::vector<std::string>& args = call.args;
        const auto eq = std::find(args.begin() + 1, args.end(), "=");
        if (eq == args.end() || eq == args.begin() + 1) return "usage: editor.bt set <field> = <value>";
        const std::string field = JoinConsoleWords({args.begin() + 1, eq});
        const std::string value = JoinConsoleWords({eq + 1, args.end()});
        return BTNodePropertiesPanel::SetField(*this, field, value);
    };
    auto add = [this](const Call& call) -> std::string {
        const std::vector<std::string>& args = call.args;
        uint32_t kind = 0;
        std::array<float, 2> at{0.0f, 0.0f};
        if (args.size() != 4 || !ParseConsoleId(args[1], kind, 9) || kind > 255 || !ParseFloat(args[2], at[0]) || !ParseFloat(args[3], at[1]))
            return "usage: editor.bt add <kind#> <x> <y>";
        const uint32_t id = AddNode(static_cast<uint8_t>(kind), at);
        if (id == 0) return "not added: the tree is full";
        Select(id);
        return "added " + NodeLabel(*m_graph, id);
    };
    auto link = [this](const Call& call) -> std::string {
        const std::vector<std::string>& args = call.args;
        uint32_t parent = 0, child = 0;
        if (args.size() != 3 || !ParseConsoleId(args[1], parent, 9) || !ParseConsoleId(args[2], child, 9))
            return "usage: editor.bt link <parent> <child>";
        return LinkNodes(parent, child) ? "linked " + args[1] + " -> " + args[2] : "not linked";
    };
    auto remove = [this](const Call&) {
        const uint32_t id = m_canvas.selectedNode;
        return DeleteSelected() ? "deleted " + std::to_string(id) : std::string("nothing selected");
    };
    auto saveAs = [this](const Call& call) -> std::string {
        if (call.args.size() < 2) return "usage: editor.bt saveas <file.zorvbt>";
        const std::string path = call.Rest();
        // Never over a file that did not load.
        if (path == m_unreadPath || !SaveToFile(path)) return "not saved";
        m_unreadPath.clear();
        return "saved " + Path();
    };
    // With unsaved edits it asks first, as the header's Close does.
    auto close = [this](const Call& call) {
        const std::string reply = RequestCloseReply();
        if (!IsOpen()) call.context.AssetEditors().uiMode = static_cast<uint8_t>(EditorUiMode::Level);
        return reply;
    };
    auto reply = [](std::function<std::string()> text) { return [text = std::move(text)](const Call&) { return text(); }; };
    AssetEditorVerbTable table{"editor.bt",
                               "The behaviour-tree editor: editor.bt new | open <file.zorvbt> | nodes | select <id> | props | "
                               "set <field> = <value> | add <kind#> <x> <y> | link <parent> <child> | delete | validate | build | "
                               "save | saveas <file> | close.",
                               "no behavior tree open",
                               {{"new", "", fresh, true},
                                {"open", "<file>", open, true},
                                {"nodes", "", nodes},
                                {"select", "<id>", select},
                                {"props", "", reply([this] { return BTNodePropertiesPanel::Describe(*this); })},
                                {"set", "<field> = <value>", set},
                                {"add", "<kind#> <x> <y>", add},
                                {"link", "<parent> <child>", link},
                                {"delete", "", remove},
                                {"validate", "", reply([this] { return std::string(Validate() ? "valid" : "not valid"); })},
                                {"build", "", reply([this] { return std::string(BuildRuntime() ? "built" : "not built"); })},
                                {"save", "", reply([this] { return Save() ? "saved " + Path() : std::string("not saved"); })},
                                {"saveas", "<file>", saveAs},
                                {"close", "", close}},
                               {"open", "saveas"}};
    return AssetEditorVerbCommand(std::move(table), [this] { return IsOpen() && m_graph; });
}

}  // namespace zorv::editor
