/*
 * Turns viewport drags into painted or erased foliage instances, and draws the panel that sets the
 * brush, adds types and clears the instances. A drag copies the instance list on its first held
 * frame, edits the database directly while it lasts, and gives the old and new lists to the edit
 * history when it ends. Clearing from the panel is recorded in the same way. Changed runs after
 * these edits and again from the recorded commands, so the level is marked modified and the
 * entities are synchronised with the list in both cases.
 */
#include "editor/world/FoliageTool.h"

#include <algorithm>
#include <cstdio>
#include <string>

#include "editor/shell/commands/CommandHistory.h"
#include "editor/shell/registry/EditorContext.h"
#include "editor/shell/widgets/FixedBuffer.h"
#include "editor/shell/viewport/GizmoGeometry.h"
#include "editor/shell/registry/EditorToolModes.h"
#include "editor/shell/scene/PlayInEditorState.h"
#include "editor/shell/scene/SceneDocuments.h"
#include "editor/world/EditorFoliage.h"
#include "editor/world/EditorLandscape.h"
#include "editor/world/FoliageStrokeCommand.h"
#include "ui/Gui.h"

namespace zorv::editor {
namespace {

constexpr ui::Color kFoliageActive{0.29f, 0.56f, 1.0f, 1.0f};
constexpr uint32_t kFoliageButtonColour = 13;

}  // namespace

// Without a world only the modified mark is set. Update makes up the synchronisation later, once
// there is a world and the entity count differs from the expected one.
void FoliageTool::Changed(EditorContext& context) {
    context.Documents().SetModified(true);
    if (core::World* world = context.World()) (void)m_foliage->SyncInstanceEntities(*world);
}

void FoliageTool::Update(EditorContext& context) {
    // Instances that came some other way (a load, a script) get their entities.
    core::World* world = context.World();
    // The expected count is capped, because a list longer than kMaxFoliageEntities would otherwise
    // never match a capped entity count and would be synchronised on every update. Only counts are
    // compared: an edit that keeps the number of instances has to synchronise for itself, as
    // Changed does.
    if (m_foliage && world && m_foliage->EntityCount() != std::min<size_t>(m_foliage->Database().instances.size(), kMaxFoliageEntities)) {
        (void)m_foliage->SyncInstanceEntities(*world);
    }
}

void FoliageTool::Draw(EditorContext& context, ui::Gui& gui, const ui::Rect&) {
    if (DrawPanel(context, gui)) Changed(context);
}

bool FoliageTool::DrawPanel(EditorContext& context, ui::Gui& gui) {
    if (!m_foliage) {
        gui.TextDisabled("Foliage system not initialised.");
        return false;
    }
    rhi::FoliageDB& db = m_foliage->Database();
    FoliageBrush& brush = m_foliage->Brush();
    bool changed = false;
    gui.Text("Foliage Painter");
    char line[96];
    std::snprintf(line, sizeof(line), "Instances: %u   Types: %u", static_cast<unsigned>(db.instances.size()),
                  static_cast<unsigned>(db.types.size()));
    gui.TextDisabled(line);
    gui.TextDisabled("LMB drag = paint   |   Shift+LMB drag = erase");
    gui.Separator();
    gui.Text("Brush");
    // A label its share of a narrow panel cannot hold goes on the line above, whole, not cut to "Density /...".
    const auto slider = [&gui](const char* label, float* value, float min, float max) {
        // With 300 units available and a frame padding of 4, the share is 0.35 * 300 - 4 = 101, so
        // a label wider than 101 moves to its own line.
        const float share = 0.35f * gui.GetAvailableRegion().x - gui.style.framePaddingX;
        if (gui.CalcTextSize(label, gui.style.fontSize).x <= share) return gui.SliderFloat(label, value, min, max);
        gui.TextDisabled(label);
        return gui.SliderFloat(std::string("##") + label, value, min, max);
    };
    (void)slider("Radius", &brush.radius, 0.25f, 50.0f);
    (void)slider("Density / m^2", &brush.density, 0.0f, 5.0f);
    (void)slider("Scale Min", &brush.scaleMin, 0.05f, 5.0f);
    (void)slider("Scale Max", &brush.scaleMax, 0.05f, 5.0f);
    // Keeps scaleMin <= scaleMax by raising the maximum: a minimum dragged to 2.0 over a maximum
    // of 1.5 makes both 2.0, and the maximum cannot be dragged below the minimum.
    brush.scaleMax = std::max(brush.scaleMax, brush.scaleMin);
    (void)slider("Surface Offset", &brush.surfaceOffset, -1.0f, 1.0f);
    gui.Separator();
    gui.Text("Active Type");
    if (db.types.empty()) {
        gui.TextDisabled("No types defined \xE2\x80\x94 add one below.");
    } else {
        for (uint32_t i = 0; i < db.types.size(); ++i) {
            // The index tells the rows apart even when two types share a name.
            gui.PushId(static_cast<int>(i));
            // Read once before the button, since a click changes activeType between the push and
            // the pop. Testing again afterwards would pop a colour that was not pushed.
            const bool active = brush.activeType == i;
            if (active) gui.PushStyleColor(kFoliageButtonColour, kFoliageActive);
            if (gui.SizedButton(db.types[i].name, {180.0f, 22.0f})) brush.activeType = i;
            if (active) gui.PopStyleColor(1);
            gui.SameLine();
            gui.TextDisabled(db.types[i].mesh);
            gui.PopId();
        }
    }
    // Brings an index past the end of the list back to the first type. With no types it is 0 too,
    // which then names no entry, so the list still has to be checked before indexing.
    if (brush.activeType >= db.types.size()) brush.activeType = 0;
    gui.Separator();
    gui.Text("Add Type");
    (void)gui.InputText("Name", m_newName, kNameBytes);
    (void)gui.InputText("Mesh Path", m_newMesh, kMeshBytes);
    (void)gui.SliderFloat("Align To Surface", &m_newAlign, 0.0f, 1.0f);
    // An empty name adds nothing and leaves the fields as typed; an empty mesh path is accepted.
    if (gui.SizedButton("Add Type", {100.0f, 22.0f}) && m_newName[0] != '\0') {
        brush.activeType = db.AddType({FixedBufferText(m_newName, kNameBytes), FixedBufferText(m_newMesh, kMeshBytes), "", m_newAlign});
        CopyToFixedBuffer(m_newName, "");
        CopyToFixedBuffer(m_newMesh, "");
    }
    gui.Separator();
    if (gui.SizedButton("Clear All Instances", {180.0f, 22.0f}) && !db.instances.empty()) {
        // Copied before the clearing, as the undo state. An empty list never gets here, so it
        // leaves no history step.
        std::vector<rhi::FoliageInstance> before = db.instances;
        db.ClearInstances();
        // The callback holds `this` and a reference to the context, so both must outlive the
        // recorded command.
        context.Edits().Record(std::make_unique<FoliageStrokeCommand>(m_foliage, std::move(before), db.instances,
                                                                      [this, &context] { Changed(context); }, "Clear All Instances"));
        changed = true;
    }
    return changed;
}

void FoliageTool::DrawViewportOverlay(EditorContext& context, ui::Gui& gui, float, float) {
    if (!m_foliage) return;
    // Starting play or leaving foliage mode in mid-drag closes the stroke here, so what was
    // painted up to then still becomes a history step.
    if (context.Play().IsPlaying() || !context.ToolModes().Is(EditorToolMode::Foliage)) {
        EndStroke(context);
        return;
    }
    const ui::GuiInput& in = gui.input;
    const ViewportRect& viewport = context.Viewport();
    // Says whether this frame may paint, not whether the stroke goes on: Alt, an active widget, a
    // popup or a pointer outside the viewport only pauses it.
    const bool held = in.mouseDown[0] && !in.alt && gui.activeId == 0 && viewport.Contains(in.mouseX, in.mouseY) &&
                      !gui.IsMouseOverPopup(in.mouseX, in.mouseY);
    // Stands in for the mouse ray on frames that do not paint, as Stroke is called on those too.
    glm::vec3 origin(0.0f), direction(0.0f, -1.0f, 0.0f);
    if (held) {
        const Ray ray = context.SceneRay({in.mouseX, in.mouseY});
        origin = ray.origin;
        direction = ray.direction;
    }
    const rhi::Heightmap* ground = m_landscape && m_landscape->InUse() ? &m_landscape->Heightmap() : nullptr;
    // A stroke, from press to release, is one step of the level's history.
    if (held && !m_stroke) m_stroke = m_foliage->Database().instances;
    // Called every frame so the pacing counts the time between drags too.
    if (m_foliage->Brush().Stroke(m_foliage->Database(), origin, direction, held, in.shift, static_cast<float>(context.FrameDelta()),
                                  ground) != 0) {
        m_strokeChanged = true;
        Changed(context);
    }
    // Tests the button itself and not `held`, so a drag that leaves the viewport and comes back
    // stays one history step.
    if (!in.mouseDown[0]) EndStroke(context);
}

// May be called on every idle frame, as nothing is recorded without a changed stroke. The reset is
// needed even after the move: the optional would still hold the moved-from list, and the next
// press would take that as its starting state.
void FoliageTool::EndStroke(EditorContext& context) {
    if (m_stroke && m_strokeChanged) {
        context.Edits().Record(std::make_unique<FoliageStrokeCommand>(m_foliage, std::move(*m_stroke), m_foliage->Database().instances,
                                                                      [this, &context] { Changed(context); }));
    }
    m_stroke.reset();
    m_strokeChanged = false;
}

}  // namespace zorv::editor
