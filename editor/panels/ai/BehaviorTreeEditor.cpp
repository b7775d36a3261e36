/*
 * Ties the tree document to its window: loading, guarded saving, edits that mark the document
 * changed, the header buttons and the add-node menu. The base screen reaches the document through
 * Serialize, Deserialize and NewDocument, and Open learns from a flag that Deserialize raises
 * whether a file was really read. The canvas state is shared by the canvas, the menu and the
 * edits; it holds node ids, so it is reset whenever the graph is replaced. Draw runs the header,
 * the canvas, the properties column and the menu in that order each frame.
 */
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
#include "editor/shell/registry/ConsoleWords.h"
#include "editor/shell/registry/EditorContext.h"
#include "editor/shell/widgets/EditorHeaderStrip.h"
#include "platform/FileSystem.h"
#include "ui/Gui.h"
#include "ui/TextElide.h"

namespace zorv::editor {

using core::Log;
using core::LogLevel;

namespace {

// Clamped before the cast, since a negative count would otherwise wrap to a huge number: -3 gives
// "0", not "4294967293".
std::string Unsigned(int32_t value) { return std::to_string(static_cast<uint32_t>(std::max(value, 0))); }

}  // namespace

// Thresholds 2 and 1 give "S2/F1", a repeat count of 3 gives "x3" and a wait of 1.5 gives "1.50s".
// Kinds that fall to the default give an empty string, which the canvas takes as no second line to
// draw.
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
// The number goes to AddNode as the node's kind, so it has to agree with BTNodeKind; the order of
// the rows only decides how the menu lists them.
constexpr BTPaletteEntry kPalette[] = {
    {"Selector", 0},     {"Sequence", 1},        {"Parallel", 2},           {"Inverter", 3},
    {"Repeater", 4},     {"Wait", 5},            {"Log Message", 6},        {"Blackboard Set", 7},
    {"Blackboard Check", 8}, {"Custom Task", 9}, {"Move To", 10},           {"Random Point", 11},
};
}  // namespace

std::span<const BTPaletteEntry> BTPaletteEntries() { return kPalette; }

nlohmann::json BehaviorTreeEditor::Serialize() const { return m_document.ToJson(); }

bool BehaviorTreeEditor::Deserialize(const nlohmann::json& document, std::string& why) {
    // A failed read returns before the flag and the view state are touched, so the old graph keeps
    // its pan and selection.
    if (!m_document.Read(document, why)) return false;
    m_deserialized = true;
    // Selection and link ids belong to the graph just replaced and could name a different node in
    // the new one.
    m_canvas = CanvasState{};
    m_paletteShown = false;
    return true;
}

// Leaves m_deserialized alone: that is how Open tells a fresh tree from one read out of a file.
void BehaviorTreeEditor::NewDocument() {
    m_document.New();
    m_canvas = CanvasState{};
    m_paletteShown = false;
}

bool BehaviorTreeEditor::Open(EditorContext& context, const std::string& path, bool saveAfterOpen) {
    // Lowered before the base call, so that afterwards it speaks for this call and not for an
    // earlier load.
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
    // The path is compared as well, so the refusal covers just the file that failed and not a
    // document that has since moved to another path.
    if (!m_unreadPath.empty() && Path() == m_unreadPath) {
        Log<"Editor">(LogLevel::Error, "Behavior Tree: not saved: '{}' did not load, saving would replace it", Path());
        return false;
    }
    return SaveToFile({});
}

bool BehaviorTreeEditor::Select(uint32_t nodeId) {
    const bool known = Graph() && Graph()->FindNode(nodeId);
    m_canvas.selectedNode = known ? nodeId : 0;
    return known;
}

uint32_t BehaviorTreeEditor::AddNode(uint8_t kind, std::array<float, 2> position) {
    if (!Graph()) return 0;
    // The document refuses a full tree too, but silently; testing here gives the user a reason in
    // the log.
    if (m_document.IsFull()) {
        Log<"Editor">(LogLevel::Warning, "Behavior Tree: no node added to '{}': it holds {} nodes already", Path(),
                      BTGraph::kMaxNodes);
        return 0;
    }
    const uint32_t id = m_document.AddNode(kind, position);
    MarkDirty();
    return id;
}

bool BehaviorTreeEditor::LinkNodes(uint32_t parent, uint32_t child) {
    if (!m_document.LinkNodes(parent, child)) return false;
    MarkDirty();
    return true;
}

// The drag flag goes with the selection because Delete can be pressed while the mouse button still
// holds the node.
bool BehaviorTreeEditor::DeleteSelected() {
    if (!m_document.RemoveNode(m_canvas.selectedNode)) return false;
    m_canvas.selectedNode = 0;
    m_canvas.draggingNode = false;
    MarkDirty();
    return true;
}

bool BehaviorTreeEditor::OpenInPlace(const std::string& path) {
    m_deserialized = false;
    // On failure m_unreadPath stays as it was, so a guard set by an earlier Open still holds.
    if (!LoadFromFile(path)) return false;
    m_unreadPath.clear();
    return true;
}

// The labels and widths in the list that places the row are repeated in the button calls; change
// both together or the row no longer ends where it was measured to.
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
    // The canvas raises contextMenuRequested and it stays up while the menu is open;
    // m_paletteShown makes OpenPopup run once per request instead of on each frame.
    if (!m_paletteShown) {
        m_paletteShown = true;
        gui.OpenPopup("##BTPalette");
    }
    // Sized to the rows the search leaves, so it opens at the cursor rather than as a tall box pushed up from the bottom.
    if (!gui.BeginPopup("##BTPalette", 1)) {
        // Dismissed, unless it only opens on the next frame.
        if (!gui.pendingPopups.count(id)) m_canvas.contextMenuRequested = m_paletteShown = false;
        return;
    }
    gui.InputTextWithHint("##BTPaletteSearch", "Search nodes...", m_paletteSearch, sizeof(m_paletteSearch));
    gui.Separator();
    const std::string_view search(m_paletteSearch);
    for (const BTPaletteEntry& entry : kPalette) {
        // A plain substring match that heeds case: "Log" leaves only "Log Message", and an empty
        // search keeps the whole list.
        if (!search.empty() && std::string_view(entry.label).find(search) == std::string_view::npos) continue;
        if (gui.Selectable(entry.label, false)) {
            // The position is in graph coordinates, so the pan shifts where the node appears.
            // Selecting it brings its parameters up in the properties column.
            if (Graph()) Select(AddNode(entry.kind, {120.0f, 120.0f}));
            m_canvas.contextMenuRequested = m_paletteShown = false;
            gui.CloseCurrentPopup();
        }
    }
    gui.EndPopup();
}

void BehaviorTreeEditor::Draw(ui::Gui& gui) {
    if (!IsOpen()) return;
    // The canvas and the column work on a graph, so one is made here if the editor is open without
    // it.
    if (!Graph()) NewDocument();
    DrawHeader(gui);
    // The header's Close button may just have closed the editor.
    if (!IsOpen()) return;
    const float header = HeaderStripHeight(gui);
    // Clamped so that a small window gives empty areas, not negative ones: at a display width of
    // 200 the canvas is 0 wide and the column starts at 0.
    const float below = std::max(0.0f, gui.displayHeight - header);
    const float canvasWidth = std::max(0.0f, gui.displayWidth - kPropertiesWidth);
    // The canvas comes first because its clicks change the selection the column shows and raise
    // the request DrawPalette answers, both within the same frame.
    DrawGraphCanvas(gui, {0.0f, header, canvasWidth, below});
    BTNodePropertiesPanel::Draw(*this, gui, {canvasWidth, header, kPropertiesWidth, below});
    DrawPalette(gui);
}

}  // namespace zorv::editor
