/*
 * Draws and edits the graph owned by the shared ProceduralPlacement, and runs the same action
 * methods from buttons and from console verbs. Each draw first compares graph generations, so that
 * a selection made in a replaced graph is dropped before anything looks it up. The canvas then
 * sets the selected node id, and the property section drawn after it edits that node's parameters
 * in place. The mesh path buffer is tied to the selection: emptying it is the signal to refill it
 * from the graph. The private drawing methods rely on Draw having checked the placement for null.
 */
#include "editor/world/PcgGraphPanel.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <functional>
#include <cstring>

#include "editor/shell/asseteditors/AssetEditorVerbs.h"
#include "editor/graphs/nodegraph/NodeGraphCanvas.h"
#include "editor/shell/registry/EditorContext.h"
#include "editor/world/PcgEvaluate.h"
#include "editor/world/ProceduralPlacement.h"
#include "ui/Gui.h"
#include "world/World.h"

namespace zorv::editor {

namespace {

constexpr ui::Color kCanvasBackground{0.12f, 0.12f, 0.12f, 1.0f};
constexpr ui::Color kCanvasEdge{0.3f, 0.3f, 0.3f, 1.0f};
constexpr ui::Color kGridLine{0.16f, 0.16f, 0.16f, 1.0f};
constexpr float kGridStep = 32.0f;

// The format must hold exactly one %u, since one unsigned argument is passed. Text beyond 95
// characters is cut by snprintf.
std::string Format(const char* format, uint32_t a) {
    char text[96];
    std::snprintf(text, sizeof(text), format, static_cast<unsigned>(a));
    return text;
}

// An integer control over a u32 field: the field is written only when the
// control moves, so a value beyond the control's range stays as it was.
void SliderU32(ui::Gui& gui, const char* label, uint32_t& value, int32_t min, int32_t max) {
    // Clamped while still unsigned, because a large u32 could turn negative in the cast. With a
    // range of 1 to 10000, a stored 20000 is shown as 10000 and stays 20000 until the slider
    // moves.
    int32_t shown = static_cast<int32_t>(std::clamp<uint32_t>(value, static_cast<uint32_t>(min), static_cast<uint32_t>(max)));
    // The second clamp keeps the result at or above min, so with the non-negative minimums used
    // here no negative number is cast to unsigned.
    if (gui.SliderInt(label, &shown, min, max)) value = static_cast<uint32_t>(std::clamp(shown, min, max));
}

}  // namespace

PcgGraphPanel::PcgGraphPanel(std::shared_ptr<ProceduralPlacement> placement) : m_placement(std::move(placement)) {
    // Starting from the current generation means the first draw sees a change only if the graph
    // was replaced after construction.
    if (m_placement) m_graphGeneration = m_placement->GraphGeneration();
}

// Dereferences the placement without a check, so callers test it for null first. Pan is kept
// across graphs.
void PcgGraphPanel::FollowGraph() {
    // Another graph (reset, or read with a scene): the old selection and edit buffer mean nothing in it.
    if (m_placement->GraphGeneration() == m_graphGeneration) return;
    m_graphGeneration = m_placement->GraphGeneration();
    // Zero stands for no selection; the next Draw picks the first node if there is one.
    m_selectedNode = 0;
    m_meshPathBuffer[0] = '\0';
    m_draggingNode = false;
}

// ---- Actions ----

std::string PcgGraphPanel::Evaluate() {
    if (!m_placement) return "PCG graph not initialised.";
    // Runs the whole graph but keeps only the number of placements; the world is not touched.
    m_lastEvalCount = static_cast<uint32_t>(EvaluatePcgGraph(m_placement->Graph()).size());
    return Format("Last eval: %u placements", m_lastEvalCount);
}

std::string PcgGraphPanel::SpawnToScene(EditorContext& context, core::World& world) {
    if (!m_placement) return "PCG graph not initialised.";
    // Clearing comes first so that a repeated spawn replaces the earlier one instead of piling up
    // on it. The scene is marked modified even if the new count is zero.
    m_placement->ClearProceduralSpawns(world);
    context.MarkSceneModified();
    const uint32_t count = m_placement->SpawnProceduralPlacements(world, kPcgDefaultMesh);
    return Format("Spawned %u placements", count);
}

std::string PcgGraphPanel::Clear(EditorContext& context, core::World& world) {
    if (!m_placement) return "PCG graph not initialised.";
    // Removed spawns are a change the next save should carry.
    if (!m_placement->Spawned().empty()) context.MarkSceneModified();
    // Comes after the check above, which needs the spawn list as it was before clearing.
    m_placement->ClearProceduralSpawns(world);
    return "Spawns cleared";
}

std::string PcgGraphPanel::ResetGraph(EditorContext& context, core::World& world) {
    if (!m_placement) return "PCG graph not initialised.";
    if (!m_placement->Spawned().empty()) context.MarkSceneModified();
    m_placement->ResetPcgGraph(world);
    // Called here as well as in Draw, because the console verb can reset the graph without a draw
    // following at once.
    FollowGraph();
    return "Graph reset";
}

std::string PcgGraphPanel::Status() const {
    if (!m_placement) return "PCG graph not initialised.";
    char text[128];
    std::snprintf(text, sizeof(text), "Nodes: %u   Links: %u   Spawned: %u",
                  static_cast<unsigned>(m_placement->Graph().nodes.size()),
                  static_cast<unsigned>(m_placement->Graph().links.size()),
                  static_cast<unsigned>(m_placement->Spawned().size()));
    return text;
}

std::vector<EditorConsoleCommand> PcgGraphPanel::ConsoleCommands() {
    using Call = AssetEditorVerbCall;
    // A word alone; spawn, clear and reset change the scene and need its world.
    const auto alone = [](std::function<std::string(const Call&)> run) {
        // The verb itself is the one argument: "spawn" runs, while "spawn 5" has two and gets the
        // usage text back.
        return [run = std::move(run)](const Call& call) { return call.args.size() == 1 ? run(call) : call.usage; };
    };
    const auto inWorld = [alone](std::function<std::string(EditorContext&, core::World&)> run) {
        return alone([run = std::move(run)](const Call& call) -> std::string {
            // Looked up on each call rather than when the table is built, so the verb acts on the
            // world open at that moment.
            core::World* world = call.context.World();
            if (world == nullptr) return "editor.pcg: no world";
            return run(call.context, *world);
        });
    };
    // The verbs capture this panel by pointer, so it has to outlive the commands returned here.
    AssetEditorVerbTable table;
    table.command = "editor.pcg";
    table.verbs = {
        {"<status|evaluate|spawn|clear|reset>", "", {}},
        {"status", "", alone([this](const Call&) { return Status(); }), false, false},
        {"evaluate", "", alone([this](const Call&) { return Evaluate(); }), false, false},
        {"spawn", "", inWorld([this](EditorContext& context, core::World& world) { return SpawnToScene(context, world); }), false, false},
        {"clear", "", inWorld([this](EditorContext& context, core::World& world) { return Clear(context, world); }), false, false},
        {"reset", "", inWorld([this](EditorContext& context, core::World& world) { return ResetGraph(context, world); }), false, false},
    };
    return {WindowVerbCommand(std::move(table), "The PCG window's actions")};
}

// ---- Drawing ----

void PcgGraphPanel::Draw(EditorContext& context, ui::Gui& gui, const ui::Rect&) {
    if (!m_placement) {
        gui.TextDisabled("PCG graph not initialised.");
        return;
    }
    FollowGraph();
    const PcgGraph& graph = m_placement->Graph();
    gui.Text("Procedural Placement Graph");
    gui.TextDisabled(Status());
    gui.Separator();
    if (graph.nodes.empty()) {
        gui.TextDisabled("Graph is empty.");
    } else {
        // Has to follow FollowGraph, which may just have zeroed the selection.
        if (m_selectedNode == 0) m_selectedNode = graph.nodes.front().id;
        DrawCanvas(gui);
    }
    gui.Separator();
    DrawProperties(gui);
    DrawActions(context, gui);
}

// Paints first and handles the mouse afterwards, so a drag or pan shows in the next draw.
void PcgGraphPanel::DrawCanvas(ui::Gui& gui) {
    PcgGraph& graph = m_placement->Graph();
    const ui::Vec2 origin = gui.GetCursorScreenPos();
    const float width = gui.GetAvailableRegion().x;
    const float height = kCanvasHeight;
    ui::UIDrawContext& draw = gui.drawList;
    draw.PushScrollingClipRect({origin.x, origin.y, width, height});
    draw.FillRect({origin.x, origin.y, width, height}, kCanvasBackground);
    draw.FillRect({origin.x, origin.y, width, 1.0f}, kCanvasEdge);
    draw.FillRect({origin.x, origin.y + height - 1.0f, width, 1.0f}, kCanvasEdge);
    // fmod keeps the sign of the pan: 70 starts the lines at 6, while -40 starts at -8, which is
    // skipped, and the first visible line is at 24.
    for (float x = std::fmod(m_pan[0], kGridStep); x < width; x += kGridStep) {
        if (x >= 0.0f) draw.FillRect({origin.x + x, origin.y, 1.0f, height}, kGridLine);
    }
    for (float y = std::fmod(m_pan[1], kGridStep); y < height; y += kGridStep) {
        if (y >= 0.0f) draw.FillRect({origin.x, origin.y + y, width, 1.0f}, kGridLine);
    }
    // Screen position of the graph's zero point. Drawing and hit testing share it, so clicks land
    // on nodes where they are seen.
    const std::array<float, 2> graphOrigin{origin.x + m_pan[0], origin.y + m_pan[1]};
    DrawNodeGraph(gui, graph, graphOrigin, m_selectedNode);
    draw.PopClipRect();

    const ui::GuiInput& in = gui.input;
    const std::array<float, 2> mouse{in.mouseX, in.mouseY};
    const bool inside =
        mouse[0] >= origin.x && mouse[0] <= origin.x + width && mouse[1] >= origin.y && mouse[1] <= origin.y + height;
    // Only the press must be inside the canvas; a drag already begun goes on outside it. A press
    // on empty canvas keeps the selection.
    if (in.mousePressed[0] && inside) {
        if (const uint32_t hit = graph.NodeAt(mouse, graphOrigin); hit != 0) {
            m_selectedNode = hit;
            m_draggingNode = true;
            // Makes DrawProperties reload the path from the newly selected node, instead of
            // showing the previous node's text.
            m_meshPathBuffer[0] = '\0';
        }
    }
    if (in.mouseDown[0] && m_draggingNode && m_selectedNode != 0) {
        if (NodeGraph::Node* node = graph.FindNode(m_selectedNode)) {
            node->position[0] += in.mouseDeltaX;
            node->position[1] += in.mouseDeltaY;
        }
    }
    // Tested after the move, so the last delta still counts, and without regard to the canvas, so
    // a release outside also ends the drag.
    if (in.mouseReleased[0]) m_draggingNode = false;
    if (in.mousePressed[1] && inside) m_panning = true;
    if (in.mouseDown[1] && m_panning) {
        m_pan[0] += in.mouseDeltaX;
        m_pan[1] += in.mouseDeltaY;
    }
    if (in.mouseReleased[1]) m_panning = false;

    // The canvas was painted straight into the draw list, so its area is reserved here to keep the
    // next widgets below it.
    gui.Dummy({width, height});
    gui.TextDisabled("LMB: select / drag node    RMB: pan canvas");
}

void PcgGraphPanel::DrawProperties(ui::Gui& gui) {
    PcgNodeParams* p = m_placement->Graph().FindParams(m_selectedNode);
    if (p == nullptr) return;
    // The type is a raw byte; a value outside the four kinds matches no case and shows no
    // controls.
    switch (static_cast<PcgNodeKind>(p->type)) {
        case PcgNodeKind::Source:
            gui.Text("Source");
            (void)gui.SliderFloat("Centre X", &p->sourceCenter[0], -100.0f, 100.0f);
            (void)gui.SliderFloat("Centre Y", &p->sourceCenter[1], -100.0f, 100.0f);
            (void)gui.SliderFloat("Centre Z", &p->sourceCenter[2], -100.0f, 100.0f);
            (void)gui.SliderFloat("Extents X", &p->sourceExtents[0], 0.0f, 100.0f);
            (void)gui.SliderFloat("Extents Y", &p->sourceExtents[1], 0.0f, 100.0f);
            (void)gui.SliderFloat("Extents Z", &p->sourceExtents[2], 0.0f, 100.0f);
            SliderU32(gui, "Seed Count", p->seedCount, 1, static_cast<int32_t>(kPcgMaxSeedCount));
            SliderU32(gui, "Seed", p->seed, 0, static_cast<int32_t>(kPcgMaxSeed));
            break;
        case PcgNodeKind::DensityFilter:
            gui.Text("Density Filter");
            (void)gui.SliderFloat("Threshold", &p->densityThreshold, 0.0f, 1.0f);
            (void)gui.SliderFloat("Noise Frequency", &p->noiseFrequency, 0.005f, 1.0f);
            break;
        case PcgNodeKind::TransformRandomizer:
            gui.Text("Transform Randomizer");
            (void)gui.SliderFloat("Scale Min", &p->scaleMin, 0.05f, 5.0f);
            (void)gui.SliderFloat("Scale Max", &p->scaleMax, 0.05f, 5.0f);
            // The minimum wins: raising it to 2.0 over a maximum of 1.2 lifts the maximum to 2.0,
            // and a maximum dragged below the minimum springs back to it.
            if (p->scaleMin > p->scaleMax) p->scaleMax = p->scaleMin;
            (void)gui.Checkbox("Random Yaw", &p->randomYaw);
            break;
        case PcgNodeKind::Output:
            gui.Text("Output");
            // An empty buffer means not loaded yet. A path the user erases is stored as empty too,
            // so the refill then copies nothing.
            if (m_meshPathBuffer[0] == '\0') {
                // One byte is left for the terminator: a 300-byte path shows its first 255.
                const size_t n = std::min<size_t>(p->meshPath.size(), kMeshPathBytes - 1);
                std::memcpy(m_meshPathBuffer, p->meshPath.data(), n);
                m_meshPathBuffer[n] = '\0';
            }
            if (gui.InputText("Mesh Path", m_meshPathBuffer, kMeshPathBytes)) {
                p->meshPath.assign(m_meshPathBuffer, strnlen(m_meshPathBuffer, kMeshPathBytes));
            }
            gui.TextDisabled("Visualisation uses kMeshTreeFoliage today.");
            gui.TextDisabled("(Mesh-path \xE2\x86\x92 asset resolution is a later commit.)");
            break;
    }
}

void PcgGraphPanel::DrawActions(EditorContext& context, ui::Gui& gui) {
    gui.Separator();
    gui.Text("Actions");
    if (gui.SizedButton("Evaluate", {110.0f, 22.0f})) (void)Evaluate();
    gui.SameLine();
    // Drawn after the button, so a click shows its new count in the same draw.
    gui.TextDisabled(Format("Last eval: %u placements", m_lastEvalCount));
    core::World* world = context.World();
    // The button call stands before the world test so that it is still drawn when no world is
    // open; a click then does nothing.
    if (gui.SizedButton("Spawn To Scene", {130.0f, 22.0f}) && world) (void)SpawnToScene(context, *world);
    gui.SameLine();
    if (gui.SizedButton("Clear", {80.0f, 22.0f}) && world) (void)Clear(context, *world);
    if (gui.SizedButton("Reset Graph", {130.0f, 22.0f}) && world) (void)ResetGraph(context, *world);
}

}  // namespace zorv::editor
