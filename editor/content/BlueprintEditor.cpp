/*
 * Runs the blueprint editor: opening and saving script graphs, the canvas with its input, and
 * breakpoints. Files go through the shared AssetEditorScreen, which comes back through the
 * overrides here, while the graph and its saved snapshot live in m_document. Open with an empty
 * path means "show the graph already held", and m_reopening keeps that graph while the base class
 * opens as usual. Draw first settles the dirty flag, then draws the header, checks the graph and
 * draws the panels around the canvas. Start connects the save hook, the assets folder and requests
 * to show a node.
 */
#include "editor/content/BlueprintEditor.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <filesystem>
#include <optional>

#include <nlohmann/json.hpp>

#include "core/Log.h"
#include "core/LoggedName.h"
#include "visualscript/VisualScriptRuntime.h"
#include "project/ProjectManager.h"
#include "editor/shell/asseteditors/AssetEditorHost.h"
#include "editor/shell/registry/BlueprintNodeShow.h"
#include "editor/shell/registry/EditorContext.h"
#include "editor/shell/widgets/EditorHeaderStrip.h"
#include "editor/shell/registry/EditorRegistry.h"
#include "editor/shell/registry/EditorToasts.h"
#include "editor/shell/widgets/FileDialog.h"
#include "platform/FileSystem.h"
#include "platform/InputCodes.h"
#include "ui/Gui.h"
#include "ui/TextElide.h"

namespace zorv::editor {

using core::LogLevel;
using nlohmann::json;

namespace {

constexpr int kKeyF9 = static_cast<int>(platform::KeyCode::F9);
constexpr int kKeyDelete = ui::GuiKey::Delete;
constexpr const char* kBadLinks = "A link connects pins of incompatible types or forms a loop";
constexpr const char* kHint = "Click: select | Drag: move | Pin drag: connect | Del: delete | RMB: add node | F9: breakpoint";

// Cuts after the last separator of either kind, so "a/b\c.zorvbp" gives "c.zorvbp"; a path with no
// separator comes back whole.
std::string FileNameOf(const std::string& path) {
    const size_t slash = path.find_last_of("/\\");
    return slash == std::string::npos ? path : path.substr(slash + 1);
}

}  // namespace

BlueprintEditor::BlueprintEditor() : AssetEditorScreen(asset::AssetType::Unknown) {}
BlueprintEditor::~BlueprintEditor() = default;

void BlueprintEditor::Start(EditorContext& context) {
    m_engine = &context.Engine();
    // Running instances pick up the saved version; the runtime is asked for at each save.
    if (!m_onSaved && m_engine->scripts) {
        m_onSaved = [engine = m_engine](const std::string& path) {
            // The scripts and their runtime are looked up and tested again at each save, since
            // either may be absent by then.
            if (VisualScriptRuntime* runtime = engine->scripts ? engine->scripts->Runtime() : nullptr) {
                runtime->InvalidateBlueprint(path);
            }
        };
    }
    // Asked again for each save dialog, so a change of project is followed. The captured context
    // must outlive this editor.
    m_assetsFolder = [&context]() -> std::string {
        const ProjectManager& project = context.Project();
        return project.IsOpen() ? project.GetAssetsDir() : std::string(".");
    };
    context.BlueprintNodes().Serve([this, &context](const std::string& file, uint32_t node) {
        // The document already open keeps its unsaved edits.
        if (Graph() && Path() == file) Open(std::string());
        else Open(file);
        context.AssetEditors().uiMode = UiMode();
        // Focus comes after opening, because opening resets the view and would wipe the selection
        // and pan set here. `node` is a position in the graph's list, not a node id.
        FocusNodeAt(node);
    });
}

bool BlueprintEditor::Open(EditorContext& context, const std::string& path, bool saveAfterOpen) {
    // Only an empty path with a graph in hand goes on below; everything else is an ordinary open.
    if (!path.empty() || !Graph()) return AssetEditorScreen::Open(context, path, saveAfterOpen);
    Open(std::string());
    context.AssetEditors().uiMode = UiMode();
    // The one-argument Open returns nothing, so the reason it leaves behind tells whether it
    // worked.
    if (!NotOpenedReason().empty()) {
        context.Toasts().SetStatusMessage("Not opened: " + NotOpenedReason());
        return false;
    }
    context.Toasts().SetStatusMessage("Opened " + Path());
    return true;
}

void BlueprintEditor::ResetView() {
    // Drags of the previous document end with it.
    m_canvas = NodeGraphCanvasState{};
    m_canvas.pan[0] = 50.0f;
    m_canvas.pan[1] = 50.0f;
    m_paletteShown = false;
    // These belong to the previous graph; Draw fills the list again.
    m_problems.clear();
}

void BlueprintEditor::Open(const std::string& path) {
    if (!path.empty() || !Graph()) {
        AssetEditorScreen::Open(path);
        return;
    }
    // With the window already open the document is not touched: an old refusal is forgotten and
    // the view starts over.
    if (IsOpen()) {
        SetNotOpenedReason({});
        ResetView();
        return;
    }
    // The frame opens on the document's own path while the graph held is kept,
    // unsaved edits and all; a file that no longer reads leaves it untitled.
    m_reopening = true;
    AssetEditorScreen::Open(Path());
    // Must be lowered again before the next open, or NewDocument and Deserialize would go on
    // keeping the old graph and the chosen file would not be loaded.
    m_reopening = false;
}

void BlueprintEditor::NewDocument() {
    // During a reopen a new starter graph would replace the one being kept, along with its unsaved
    // edits.
    if (m_reopening && Graph()) return;
    m_document.New();
}

void BlueprintEditor::OnOpened() {
    ResetView();
    // A reopen skips this block: its graph was opened before, so it is neither logged again nor
    // marked as unwritten.
    if (!m_reopening && !Path().empty()) {
        if (!platform::PathExists(Path())) {
            // A file that does not exist yet counts as modified until its first save.
            m_document.MarkUnwritten();
            core::Log<"Editor">(LogLevel::Info, "Blueprint Editor: new blueprint {}", core::LoggedName(Path()));
        } else {
            core::Log<"Editor">(LogLevel::Info, "Blueprint Editor: opened {}", core::LoggedName(Path()));
        }
    }
    // Runs after MarkUnwritten, so the base class's flag takes in a graph that has no file yet, as
    // well as edits kept through a reopen.
    SyncDirty();
}

bool BlueprintEditor::Deserialize(const json& document, std::string& why) {
    // Noted before anything can refuse the document, so ReadDocument can tell a file that is no
    // blueprint from a blueprint whose graph was refused.
    m_readObject = document.is_object();
    // On a reopen the file only has to parse to an object or other JSON value; its content is
    // ignored in favour of the graph held.
    if (m_reopening && Graph()) return true;
    return m_document.Read(document, why);
}

bool BlueprintEditor::ReadDocument(const std::string& file, const std::string& bytes, std::string& why) {
    // Text that does not parse never gets as far as Deserialize, so a true left from an earlier
    // read would hide the warning below.
    m_readObject = false;
    if (AssetEditorScreen::ReadDocument(file, bytes, why)) return true;
    // Text that does not parse has no object either.
    if (!m_readObject)
        core::Log<"Editor">(LogLevel::Warning, "Blueprint Editor: {} is not a blueprint file", core::LoggedName(file));
    return false;
}

bool BlueprintEditor::WriteDocumentTo(const std::string& file) {
    if (AssetEditorScreen::WriteDocumentTo(file)) return true;
    core::Log<"Editor">(LogLevel::Error, "Blueprint Editor: could not write {}", core::LoggedName(file));
    return false;
}

json BlueprintEditor::Serialize() const { return m_document.ToJson(); }

void BlueprintEditor::OnSaved() {
    m_document.MarkSaved();
    // The hook stays empty when Start found no scripts and none was set before, hence the test.
    if (m_onSaved) m_onSaved(Path());
    core::Log<"Editor">(LogLevel::Info, "Blueprint saved to {}", core::LoggedName(Path()));
}

void BlueprintEditor::SyncDirty() {
    const bool dirty = IsDirty();
    // Compares this editor's own answer with the base class's flag and acts only on a difference.
    // It works both ways, so undoing back to the saved graph clears the flag too.
    if (dirty == AssetEditorScreen::IsDirty()) return;
    if (dirty) MarkDirty();
    else MarkClean();
}

std::string BlueprintEditor::ChooseSaveTarget(const std::string& title) {
    // Without a hook, or with an empty answer from it, the dialog starts in the current folder.
    std::string folder = m_assetsFolder ? m_assetsFolder() : std::string(".");
    if (folder.empty()) folder = ".";
    // An empty choice stays empty, which the callers read as "no target". "Door" becomes
    // "Door.zorvbp", while "Door.json" keeps the extension it has.
    const auto withExtension = [](std::string chosen) {
        if (!chosen.empty() && std::filesystem::path(chosen).extension().empty()) chosen += ".zorvbp";
        return chosen;
    };
    // A typed path saves once it is typed, as the dialog's would now.
    return withExtension(AskForPathNow({true, {{"Blueprint", "*.zorvbp"}}, folder, title, "NewBlueprint.zorvbp"},
                                       [this, withExtension](const std::string& typed) {
                                           // The graph is tested again because it may have changed
                                           // or gone by the time a path is typed; what is saved is
                                           // the graph of that moment.
                                           if (Graph()) (void)SaveToFile(withExtension(typed));
                                       }));
}

bool BlueprintEditor::Save(const std::string& path) {
    if (!Graph()) {
        core::Log<"Editor">(LogLevel::Warning, "Blueprint Editor: nothing to save (no blueprint is open)");
        return false;
    }
    // The path given wins, then the document's own; the dialog is asked only when both are empty.
    std::string target = path.empty() ? Path() : path;
    if (target.empty()) target = ChooseSaveTarget("Save Blueprint");
    // An empty target also covers a path that is still to be typed: this returns false then, and
    // the callback in ChooseSaveTarget does the save later.
    return !target.empty() && SaveToFile(target);
}

bool BlueprintEditor::SaveAs() {
    if (!Graph()) return false;
    const std::string target = ChooseSaveTarget("Save Blueprint As");
    return !target.empty() && SaveToFile(target);
}

std::string BlueprintEditor::Title() const {
    std::string title = "Blueprint Editor - " + (Path().empty() ? std::string("(unsaved)") : FileNameOf(Path()));
    if (IsDirty()) title += " *";
    return title;
}

std::string BlueprintEditor::SearchText() const {
    // strnlen stops at the end of the buffer, so the read stays inside it even when no terminator
    // is found.
    return std::string(m_search.data(), strnlen(m_search.data(), m_search.size()));
}

std::vector<std::string> BlueprintEditor::CheckGraph(const VScriptGraph& graph) {
    std::vector<std::string> problems = graph.Validate();
    // The qualified name calls the base graph's check of its links, a separate test from the
    // script graph's own Validate above.
    if (!graph.NodeGraph::Validate()) problems.emplace_back(kBadLinks);
    return problems;
}

void BlueprintEditor::FocusGraphNode(uint32_t nodeId) {
    if (!Graph()) return;
    const NodeGraph::Node* node = Graph()->FindNode(nodeId);
    if (!node) return;
    // Copied before Open, so the lines after it do not depend on the node pointer.
    const std::array<float, 2> position = node->position;
    Open(std::string());
    m_canvas.selectedNode = nodeId;
    // Puts the node's corner at (400, 300) from the canvas corner, because a node is drawn at pan
    // plus position. A node at (1000, 200) gives a pan of (-600, 100). This and the selection must
    // follow Open, which resets both.
    m_canvas.pan[0] = 400.0f - position[0];
    m_canvas.pan[1] = 300.0f - position[1];
}

void BlueprintEditor::FocusNodeAt(size_t nodeNumber) {
    // The number is a place in the node list and may be out of date, so one past the end does
    // nothing.
    if (!Graph() || nodeNumber >= Graph()->nodes.size()) return;
    FocusGraphNode(Graph()->nodes[nodeNumber].id);
}

uint32_t BlueprintEditor::AddNodeFromPalette(VScriptNodeKind kind) {
    return m_document.AddNode(kind, kNewNodePosition);
}

BlueprintEditor::BreakpointToggle BlueprintEditor::ToggleBreakpointOnSelection() {
    if (!Runtime()) return BreakpointToggle::NoRuntime;
    if (!Graph() || m_canvas.selectedNode == 0 || !Graph()->FindNode(m_canvas.selectedNode))
        return BreakpointToggle::NoSelection;
    // Breakpoints are kept by file path and node index. An untitled graph has no path, and unsaved
    // edits may have moved nodes to indexes that differ from those in the file.
    if (Path().empty() || IsDirty()) {
        m_problems.insert(m_problems.begin(), kSaveFirstMessage);
        return BreakpointToggle::NeedsSave;
    }
    bool added = false;
    for (size_t i = 0; i < Graph()->nodes.size(); ++i) {
        // The selection is a node id while the runtime counts by position, so the loop turns one
        // into the other.
        if (Graph()->nodes[i].id != m_canvas.selectedNode) continue;
        Runtime()->ToggleBreakpoint(Path(), static_cast<int>(i));
        // Asks the runtime for the result instead of assuming it, so the reply matches what is now
        // set.
        added = Runtime()->HasBreakpoint(Path(), static_cast<int>(i));
    }
    return added ? BreakpointToggle::Added : BreakpointToggle::Removed;
}

bool BlueprintEditor::PausedHere() const {
    return Runtime() && !Path().empty() && Runtime()->IsPausedIn(Path());
}

void BlueprintEditor::Draw(ui::Gui& gui) {
    if (!IsOpen()) return;
    // Edits of earlier frames count before the header's Close asks.
    SyncDirty();
    const float width = gui.displayWidth, height = gui.displayHeight;
    DrawHeader(gui, width);
    // Tested after the header, so Close can still be reached with no graph.
    if (!Graph()) return;
    // Checked anew on each draw, before the canvas, so what a breakpoint request adds to the list
    // there is still in it when the problems panel is drawn last.
    m_problems = CheckGraph(*Graph());
    // 440 is the left panel's 200 plus the right panel's 240. A width of 1280 leaves 840 for the
    // canvas; below 440 it stays at 0 instead of going negative.
    const float middle = std::max(0.0f, width - 440.0f), header = HeaderStripHeight(gui);
    DrawMyBlueprintPanel(gui, {0.0f, header, 200.0f, std::max(0.0f, height - header)});
    DrawCanvas(gui, {200.0f, header, middle, std::max(0.0f, height - 120.0f - header)});
    DrawDetailsPanel(gui, {width - 240.0f, header, 240.0f, std::max(0.0f, height - header)});
    DrawProblemsPanel(gui, {200.0f, height - 120.0f, middle, 120.0f});
}

void BlueprintEditor::DrawHeader(ui::Gui& gui, float width) {
    gui.Begin("##BPHeader", {0.0f, 0.0f, width, HeaderStripHeight(gui)}, 1 | 2 | ui::Gui::kWindowKeepsWordsWhole);
    // The buttons end by the right edge; the title gives up its middle to them.
    const float buttonsX =
        HeaderButtonsX(gui, width, std::max(width - 260.0f, 320.0f), 0.0f, {{"Save", 70.0f}, {"Save As...", 90.0f}, {"Close", 60.0f}});
    const float titleRoom = buttonsX - gui.style.windowPaddingX - gui.style.sameLineSpacing;
    gui.Text(ui::ElideMiddle(gui, Title(), std::strlen("Blueprint Editor - "), titleRoom));
    gui.SameLineAt(buttonsX);
    if (HeaderButton(gui, "Save", 70.0f, 24.0f)) (void)Save();
    gui.SameLine();
    if (HeaderButton(gui, "Save As...", 90.0f, 24.0f)) (void)SaveAs();
    gui.SameLine();
    // A close that asks first still draws this frame.
    if (HeaderButton(gui, "Close", 60.0f, 24.0f)) (void)RequestClose();
    gui.End();
}

void BlueprintEditor::DrawCanvas(ui::Gui& gui, const ui::Rect& rect) {
    gui.Begin("##BPCanvas", rect, 1 | 8 | ui::Gui::kWindowPans);
    ui::UIDrawContext& draw = gui.drawList;
    draw.FillRect(rect, {0.12f, 0.12f, 0.12f, 1.0f});
    const ui::Color grid{0.16f, 0.16f, 0.16f, 1.0f};
    // Lines left of or above the canvas (a negative remainder) are not drawn.
    for (float x = std::fmod(m_canvas.pan[0], 32.0f); x < rect.w; x += 32.0f)
        if (x >= 0.0f) draw.DrawLine({rect.x + x, rect.y}, {rect.x + x, rect.y + rect.h}, grid, 1.0f);
    // fmod keeps the sign of the pan, which ties the grid to the graph as it moves: a pan of 50
    // starts at 18, a pan of -50 starts at -18, so its first line is drawn at 14.
    for (float y = std::fmod(m_canvas.pan[1], 32.0f); y < rect.h; y += 32.0f)
        if (y >= 0.0f) draw.DrawLine({rect.x, rect.y + y}, {rect.x + rect.w, rect.y + y}, grid, 1.0f);
    // Where the graph's own (0, 0) falls on the screen. The nodes and the breakpoint marks share
    // it, so the marks stay on their nodes.
    const float originX = rect.x + m_canvas.pan[0], originY = rect.y + m_canvas.pan[1];
    DrawNodeGraph(gui, *Graph(), {originX, originY}, m_canvas.selectedNode);
    DrawBreakpointOverlay(gui, originX, originY);
    // Input is handled after the nodes are drawn, so a move or delete shows in the next frame.
    HandleCanvasInput(gui, rect);
    // Keys typed into a Details field belong to the field.
    if (Runtime() && !m_typing && gui.input.keyPressed[kKeyF9] && m_canvas.selectedNode != 0)
        (void)ToggleBreakpointOnSelection();
    draw.DrawText(kHint, {rect.x + 8.0f, rect.y + rect.h - 18.0f}, 12.0f, {0.55f, 0.55f, 0.55f, 1.0f});
    if (m_canvas.contextMenuRequested) DrawNodePalette(gui);
    gui.End();
}

void BlueprintEditor::HandleCanvasInput(ui::Gui& gui, const ui::Rect& canvas) {
    if (!Graph()) return;
    // Delete typed into a Details field (as of its last frame) must not remove the selected node.
    const uint8_t deletePressed = gui.input.keyPressed[kKeyDelete];
    if (m_typing) gui.input.keyPressed[kKeyDelete] = 0;
    UpdateNodeGraphInput(gui, *Graph(), canvas.x, canvas.y, canvas.w, canvas.h, m_canvas);
    // Put back because the Details panel is drawn later in the same frame and its field still
    // needs the key.
    gui.input.keyPressed[kKeyDelete] = deletePressed;
}

void BlueprintEditor::DrawBreakpointOverlay(ui::Gui& gui, float originX, float originY) {
    if (!Runtime() || Path().empty()) return;
    const bool paused = PausedHere();
    // -1 matches no index, so no node gets the frame unless the runtime is paused in this file.
    const int pausedNode = paused ? Runtime()->GetDebugState().nodeIndex : -1;
    ui::UIDrawContext& draw = gui.drawList;
    for (size_t i = 0; i < Graph()->nodes.size(); ++i) {
        const NodeGraph::Node& node = Graph()->nodes[i];
        const float x = originX + node.position[0], y = originY + node.position[1];
        if (Runtime()->HasBreakpoint(Path(), static_cast<int>(i)))
            draw.FillRoundedRect({x - 7.0f, y - 7.0f, 14.0f, 14.0f}, {0.9f, 0.15f, 0.15f, 1.0f}, 7.0f);
        if (static_cast<int>(i) != pausedNode) continue;
        const float h = node.Height();
        const ui::Color frame{1.0f, 0.85f, 0.1f, 1.0f};
        // Four bars, 3 thick, sit just outside a node 180 wide: 180 + 2 * 3 gives the 186, and h +
        // 6 covers the corners.
        draw.FillRect({x - 3.0f, y - 3.0f, 186.0f, 3.0f}, frame);
        draw.FillRect({x - 3.0f, y + h, 186.0f, 3.0f}, frame);
        draw.FillRect({x - 3.0f, y - 3.0f, 3.0f, h + 6.0f}, frame);
        draw.FillRect({x + 180.0f, y - 3.0f, 3.0f, h + 6.0f}, frame);
    }
}

}  // namespace zorv::editor
