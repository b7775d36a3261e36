/*
 * Builds text about one entity from its world components and the navigation mesh, and shows it in
 * three forms: collapsible window sections, a flat list of strings, and a short box over the
 * viewport. Draw and Describe use the same line builders behind the same category bits, so a
 * section added to one belongs in the other too. IsInspectable has to pass before the AI,
 * perception and physics builders run, because they do not check that the entity is live. The
 * enabled switch affects the viewport lines alone. No text is cached; the lines are rebuilt on
 * each call.
 */
#include "editor/panels/debug/ViewportOverlayPanel.h"

#include <cstdio>
#include <cstring>

#include <glm/geometric.hpp>

#include "ai/NavMesh.h"
#include "ai/Perception.h"
#include "ui/Gui.h"
#include "world/Components.h"
#include "world/Transform.h"
#include "world/World.h"

namespace zorv::editor {

namespace {

// Passed by the Nav Mesh header alone; the other three headers are drawn without it.
constexpr int kOverlayOpenAtFirst = 1;

// "?" for a value that is no awareness state, unlike the AI's own name lookup.
const char* AwarenessText(uint8_t awareness) {
    // The bound relies on Lost being the highest awareness value; a state added above it would
    // read "?" here until the bound moves too.
    return awareness <= ai::awareness::Lost ? ai::AwarenessName(awareness) : "?";
}

const char* YesNo(bool value) { return value ? "yes" : "no"; }

// Formats into a fixed 128-byte buffer, so a longer result is cut at 127 characters. The arguments
// reach snprintf as C varargs, so callers cast each one to what the format names, such as unsigned
// for %u, and pass C strings, not std::string, for %s.
template <typename... Args>
std::string Line(const char* format, Args... args) {
    char text[128];
    std::snprintf(text, sizeof(text), format, args...);
    return text;
}

// Greys out a line that equals absent and draws the others normally. The comparison is by content,
// so a builder has to return the same text its section passes here.
void DrawLines(ui::Gui& gui, const std::vector<std::string>& lines, const char* absent) {
    for (const std::string& line : lines) {
        if (line == absent) gui.TextDisabled(line);
        else gui.Text(line);
    }
}

// Each of these three serves twice: as the builder's whole answer when the component is missing,
// and as the text DrawLines looks for to grey it out.
constexpr const char* kNoController = "  (no AIController component)";
constexpr const char* kNoPerception = "  (no PerceptionComponent)";
constexpr const char* kNoBody = "  (no RigidBody component)";
constexpr const char* kNothingSelected = "Select an entity in the World Outliner to inspect.";
// How far above or below a polygon's centre an entity's pivot may be to stand on it.
constexpr float kStandingHeight = 2.0f;

}  // namespace

bool ViewportOverlayPanel::IsInspectable(const core::World& world, EntityID entity) {
    // An id of generation 0 counts as no selection, whatever its index, and is refused before the
    // world is asked.
    return entity.generation != 0 && world.IsAlive(entity);
}

std::string ViewportOverlayPanel::InspectingText(core::World& world, EntityID entity) {
    if (world.HasComponent<NameComponent>(entity)) {
        const NameComponent& name = world.GetComponent<NameComponent>(entity);
        // The name is a fixed array. strnlen stops at its size, so a name that fills it without a
        // terminator is still read within bounds.
        return "Inspecting: " + std::string(name.name, strnlen(name.name, sizeof(name.name)));
    }
    return "Inspecting: Entity " + std::to_string(entity.index);
}

std::vector<std::string> ViewportOverlayPanel::AIControllerLines(core::World& world, EntityID entity) {
    if (!world.HasComponent<AIControllerComponent>(entity)) return {kNoController};
    const AIControllerComponent& c = world.GetComponent<AIControllerComponent>(entity);
    return {Line("  BehaviorTree: %u", static_cast<unsigned>(c.treeSlot)),
            Line("  Blackboard:    %u", static_cast<unsigned>(c.blackboardSlot)), Line("  Active:        %s", YesNo(c.active))};
}

std::vector<std::string> ViewportOverlayPanel::PerceptionLines(core::World& world, EntityID entity) {
    if (!world.HasComponent<PerceptionComponent>(entity)) return {kNoPerception};
    const PerceptionComponent& p = world.GetComponent<PerceptionComponent>(entity);
    // The escaped bytes in the angle's format are the UTF-8 degree sign.
    return {Line("  Awareness:      %s", AwarenessText(p.awareness)),
            Line("  Sight Radius:   %.1f", static_cast<double>(p.sightRadius)),
            Line("  Sight Angle:    %.1f\xC2\xB0", static_cast<double>(p.sightAngle)),
            Line("  Hearing Radius: %.1f", static_cast<double>(p.hearingRadius))};
}

std::vector<std::string> ViewportOverlayPanel::PhysicsLines(core::World& world, EntityID entity) {
    if (!world.HasComponent<RigidBodyComponent>(entity)) return {kNoBody};
    const RigidBodyComponent& b = world.GetComponent<RigidBodyComponent>(entity);
    // The motion type indexes a label table, so it is compared with Dynamic first; a larger value
    // gives "?" without touching the table.
    return {Line("  BodyID:    %u", static_cast<unsigned>(b.bodyId)),
            Line("  Motion:    %s", b.motionType <= motion_type::Dynamic ? motion_type::kLabels[b.motionType] : "?"),
            Line("  Mass:      %.2f kg", static_cast<double>(b.mass)),
            Line("  Lin Damp:  %.3f", static_cast<double>(b.linearDamping)),
            Line("  Ang Damp:  %.3f", static_cast<double>(b.angularDamping)), Line("  Trigger:   %s", YesNo(b.isTrigger)),
            Line("  CCD:       %s", YesNo(b.continuousCollision))};
}

// Gives one line when the mesh is null or has no polygons. Otherwise it gives two summary lines
// and then exactly one about the selection: a hint to select, the polygon it stands on, the
// nearest polygon, or off the mesh.
std::vector<std::string> ViewportOverlayPanel::NavMeshLines(core::World& world, EntityID selected) const {
    if (!navMesh || navMesh->polygons.empty()) return {"  No navigation built (Build > Build Navigation)."};
    const ai::NavMesh& mesh = *navMesh;
    std::vector<std::string> lines = {
        Line("  Polygons:  %u   cell %.2f m", static_cast<unsigned>(mesh.polygons.size()), static_cast<double>(mesh.cellSize)),
        Line("  Bounds:    (%.1f, %.1f, %.1f) - (%.1f, %.1f, %.1f)", static_cast<double>(mesh.boundsMin.x),
             static_cast<double>(mesh.boundsMin.y), static_cast<double>(mesh.boundsMin.z), static_cast<double>(mesh.boundsMax.x),
             static_cast<double>(mesh.boundsMax.y), static_cast<double>(mesh.boundsMax.z))};
    // Checked here as well because Draw and Describe call this without a live selection. It
    // follows the summary, which needs no entity.
    if (!IsInspectable(world, selected) || !world.HasComponent<Transform>(selected)) {
        lines.push_back("  Select an entity to see where it stands on the mesh.");
        return lines;
    }
    const glm::vec3 at = world.GetComponent<Transform>(selected).position;
    const uint32_t on = mesh.FindPolygonAt(at, kStandingHeight);
    // An index at or past the polygon count means none was found, so it is compared with the size
    // before it is used.
    if (on < mesh.polygons.size()) {
        const ai::NavPolygon& polygon = mesh.polygons[on];
        unsigned neighbours = 0;
        // Negative entries are edges without a neighbour and are not counted: 4, -1, 7 gives 2.
        for (int32_t n : polygon.neighbours) neighbours += n >= 0 ? 1u : 0u;
        lines.push_back(Line("  Selected:  on polygon %u (height %.2f, %u neighbours)", static_cast<unsigned>(on),
                             static_cast<double>(polygon.centre.y), neighbours));
        return lines;
    }
    const uint32_t nearest = mesh.FindNearestPolygon(at);
    if (nearest < mesh.polygons.size()) {
        // The distance runs to the polygon's centre, not its border, so an entity just beside a
        // large polygon can still show several metres.
        lines.push_back(Line("  Selected:  off the mesh; nearest polygon %u at %.2f m", static_cast<unsigned>(nearest),
                             static_cast<double>(glm::length(mesh.polygons[nearest].centre - at))));
    } else {
        lines.push_back("  Selected:  off the mesh");
    }
    return lines;
}

// The switches come first, so a category ticked or unticked here already decides which sections
// are drawn in the same call.
void ViewportOverlayPanel::Draw(core::World& world, ui::Gui& gui, EntityID selected) {
    gui.Checkbox("Viewport Overlay", &enabled);
    gui.SameLineAtOrAfter(200.0f * gui.uiScale * gui.dpiScale);
    gui.TextDisabled("(toggle categories below)");
    // Entry n names bit n of categories, so this order must follow kAI, kPerception, kPhysics,
    // kNav.
    static constexpr const char* kNames[] = {"AI", "Perception", "Physics", "Nav"};
    for (uint32_t bit = 0; bit < 4; ++bit) {
        if (bit > 0) gui.SameLine();
        bool on = (categories & (1u << bit)) != 0;
        // Changes this one bit only. With all bits set, unticking Physics (bit 2) leaves
        // 0xFFFFFFFB.
        if (gui.Checkbox(kNames[bit], &on)) categories = on ? categories | (1u << bit) : categories & ~(1u << bit);
    }
    gui.Separator();

    if (!IsInspectable(world, selected)) {
        gui.TextDisabled(kNothingSelected);
    } else {
        gui.Text(InspectingText(world, selected));
        gui.Separator();
        if (categories & kAI) DrawAIControllerSection(world, gui, selected);
        if (categories & kPerception) DrawPerceptionSection(world, gui, selected);
        if (categories & kPhysics) DrawPhysicsSection(world, gui, selected);
    }
    // Kept outside the selection branch, since the mesh summary is shown with nothing selected
    // too.
    if (categories & kNav) {
        gui.Separator();
        DrawNavMeshSection(world, gui, selected);
    }
}

void ViewportOverlayPanel::DrawAIControllerSection(core::World& world, ui::Gui& gui, EntityID entity) {
    // The lines are built only when the header returns true, so a closed section costs no
    // component lookups.
    if (gui.CollapsingHeader("AI Controller")) DrawLines(gui, AIControllerLines(world, entity), kNoController);
}

void ViewportOverlayPanel::DrawPerceptionSection(core::World& world, ui::Gui& gui, EntityID entity) {
    if (gui.CollapsingHeader("Perception")) DrawLines(gui, PerceptionLines(world, entity), kNoPerception);
}

void ViewportOverlayPanel::DrawPhysicsSection(core::World& world, ui::Gui& gui, EntityID entity) {
    if (gui.CollapsingHeader("Physics")) DrawLines(gui, PhysicsLines(world, entity), kNoBody);
}

void ViewportOverlayPanel::DrawNavMeshSection(core::World& world, ui::Gui& gui, EntityID selected) {
    if (gui.CollapsingHeader("Nav Mesh", kOverlayOpenAtFirst)) {
        for (const std::string& line : NavMeshLines(world, selected)) gui.Text(line);
    }
}

// Repeats Draw's order and conditions, but treats each section as open and leaves out the
// switches.
std::vector<std::string> ViewportOverlayPanel::Describe(core::World& world, EntityID selected) const {
    std::vector<std::string> lines;
    // Takes the body by value, so its strings can be moved out instead of copied.
    const auto section = [&lines](const char* header, std::vector<std::string> body) {
        lines.push_back(header);
        for (std::string& line : body) lines.push_back(std::move(line));
    };
    if (!IsInspectable(world, selected)) {
        lines.push_back(kNothingSelected);
    } else {
        lines.push_back(InspectingText(world, selected));
        if (categories & kAI) section("AI Controller", AIControllerLines(world, selected));
        if (categories & kPerception) section("Perception", PerceptionLines(world, selected));
        if (categories & kPhysics) section("Physics", PhysicsLines(world, selected));
    }
    if (categories & kNav) section("Nav Mesh", NavMeshLines(world, selected));
    return lines;
}

// Leaves out a category whose component is missing, where the window says so in words. The
// navigation category adds no line. With all categories off the title still remains.
std::vector<std::string> ViewportOverlayPanel::ViewportOverlayLines(core::World& world, EntityID selected) const {
    if (!enabled || !IsInspectable(world, selected)) return {};
    std::vector<std::string> lines = {Line("GP Debugger \xE2\x80\x94 Entity %u", static_cast<unsigned>(selected.index))};
    if ((categories & kAI) && world.HasComponent<AIControllerComponent>(selected)) {
        const AIControllerComponent& c = world.GetComponent<AIControllerComponent>(selected);
        lines.push_back(Line("AI: BT=%u BB=%u %s", static_cast<unsigned>(c.treeSlot), static_cast<unsigned>(c.blackboardSlot),
                             c.active ? "active" : "paused"));
    }
    if ((categories & kPerception) && world.HasComponent<PerceptionComponent>(selected)) {
        const PerceptionComponent& p = world.GetComponent<PerceptionComponent>(selected);
        lines.push_back(Line("Perc: %s  sight=%.0f hear=%.0f", ai::AwarenessName(p.awareness), static_cast<double>(p.sightRadius),
                             static_cast<double>(p.hearingRadius)));
    }
    if ((categories & kPhysics) && world.HasComponent<RigidBodyComponent>(selected)) {
        const RigidBodyComponent& b = world.GetComponent<RigidBodyComponent>(selected);
        // Static is the fallback for every other value, unlike the "?" of PhysicsLines.
        const char* motion = b.motionType == motion_type::Kinematic ? "Kinematic"
                             : b.motionType == motion_type::Dynamic ? "Dynamic"
                                                                    : "Static";
        lines.push_back(Line("Phys: %s  mass=%.1fkg", motion, static_cast<double>(b.mass)));
    }
    return lines;
}

void ViewportOverlayPanel::DrawViewportBox(ui::Gui& gui, const std::vector<std::string>& lines, float x, float y) {
    if (lines.empty()) return;
    // Each line takes 16 units and the padding adds 12, so three lines give a height of 60. The
    // text below starts 6 units inside the left and top edges; move both together.
    gui.drawList.FillRect({x + 12.0f, y + 80.0f, 280.0f, 16.0f * static_cast<float>(lines.size()) + 12.0f},
                          {0.05f, 0.05f, 0.07f, 0.75f});
    for (size_t i = 0; i < lines.size(); ++i)
        gui.drawList.DrawText(lines[i], {x + 18.0f, y + 86.0f + 16.0f * static_cast<float>(i)}, 12.0f, {0.85f, 0.95f, 0.85f, 1.0f});
}

}  // namespace zorv::editor
