/*
 * Turns the cursor or a locked point into a fraction of the viewport, hands it to the renderer's
 * pixel probe and prints the result the probe holds at that moment. Draw writes the request and
 * then reads the result in the same call, so the values shown come from an earlier request. When
 * the result's sequence changes, its world position is matched against mesh boxes to find an
 * entity, which is kept until the next change. The console verbs share the stored point, lock and
 * entity with the window. They send no request themselves, so they depend on Draw running.
 */
#include "editor/panels/debug/PixelInspectorPanel.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <optional>

#include <glm/glm.hpp>

#include "editor/panels/ConsoleText.h"
#include "editor/shell/asseteditors/AssetEditorVerbs.h"
#include "editor/shell/viewport/CameraAndGizmo.h"
#include "editor/shell/viewport/EditorCameraState.h"
#include "editor/shell/registry/EditorContext.h"
#include "editor/shell/scene/EntitySelection.h"
#include "editor/shell/viewport/GizmoGeometry.h"
#include "editor/shell/scene/SceneEditing.h"
#include "rhi/PixelProbe.h"
#include "ui/Gui.h"
#include "world/Components.h"
#include "world/Transform.h"
#include "world/World.h"

namespace zorv::editor {

namespace {

// World units added on each side of a box for the containment test. A hit lies on a surface, often
// right on a box face, where rounding alone could put it outside the exact box.
constexpr float kPickMargin = 0.05f;
// Lower limit for each side when a box's volume is computed, so that a flat mesh does not get
// volume 0 and win every comparison.
constexpr float kMinExtent = 0.01f;

// Cuts the text at 255 characters. Names and paths are of open length, so callers append them to
// the result instead of formatting them here.
std::string PixelText(const char* format, auto... values) {
    char text[256];
    std::snprintf(text, sizeof(text), format, values...);
    return text;
}

// A fixed text field of a component, read no further than its array even when unterminated.
template <size_t N>
std::string FieldText(const char (&field)[N]) {
    return std::string(field, strnlen(field, N));
}

// A word read as a decimal number from its start; anything that is not one reads as 0.
float ParseCoordinate(const std::string& word) {
    const float value = std::strtof(word.c_str(), nullptr);
    // strtof accepts the word "nan", and std::clamp would pass a NaN on to the stored point,
    // because comparisons with it are false. "inf" needs no such care: LockPixel clamps it to 1.
    return std::isnan(value) ? 0.0f : value;
}

}  // namespace

// Looked up on each call and not stored, so a renderer that appears after Start is still found.
// Null until Start has run, unless a probe was set directly.
rhi::PixelProbe* PixelInspectorPanel::ActiveProbe() const {
    if (m_probe) return m_probe;
    return m_engine && m_engine->renderer ? m_engine->renderer->PixelProbe() : nullptr;
}

// Keeps addresses from the context, and the bounds function holds the context by reference, so the
// context must outlive this panel. The viewport, selection and bounds given to the setters earlier
// are replaced here; a probe set earlier still comes first in ActiveProbe.
void PixelInspectorPanel::Start(EditorContext& context) {
    m_engine = &context.Engine();
    m_viewport = &context.Viewport();
    m_selection = &context.Editing().selection;
    m_bounds = [&context](core::World& world, EntityID entity, glm::vec3& minimum, glm::vec3& maximum) {
        return context.EntityWorldBounds(world, entity, minimum, maximum);
    };
}

// The camera position is copied even when there is no world, and Readout later measures its
// distance from this copy, not from the live camera.
void PixelInspectorPanel::Draw(EditorContext& context, ui::Gui& gui, const ui::Rect&) {
    m_camera = context.View().camera.position;
    if (core::World* world = context.World()) Draw(*world, gui);
}

float PixelInspectorPanel::SwatchChannel(float linear) {
    // A negative channel would map above 1 below -1 and show white.
    linear = std::max(linear, 0.0f);
    // 1.0 maps to 0.5 and leaves as about 0.73. An infinite channel becomes infinity divided by
    // infinity, a NaN, which the finite test below turns into 0.
    const float mapped = std::clamp(linear / (linear + 1.0f), 0.0f, 1.0f);
    return std::isfinite(mapped) ? std::pow(mapped, 0.45454544f) : 0.0f;
}

std::string PixelInspectorPanel::EntityLabel(core::World& world, EntityID entity) {
    if (world.HasComponent<NameComponent>(entity)) return FieldText(world.GetComponent<NameComponent>(entity).name);
    return "Entity " + std::to_string(entity.index);
}

// Stores the point without touching the probe; the next Draw sends it. Marking a pixel as present
// lets a lock from the console work before the cursor has ever been over the viewport.
void PixelInspectorPanel::LockPixel(float u, float v) {
    m_u = std::clamp(u, 0.0f, 1.0f);
    m_v = std::clamp(v, 0.0f, 1.0f);
    m_locked = true;
    m_hasPixel = true;
}

// Visits every entity with a transform and a mesh. The smallest box wins because boxes nest: a
// position on a lamp is also inside the box of the room around it. On equal volumes the first one
// visited stays.
EntityID PixelInspectorPanel::Pick(core::World& world, const glm::vec3& position) const {
    EntityID best{};
    if (!m_bounds) return best;
    float bestVolume = 1e30f;
    world.Each<Transform, MeshComponent>([&](EntityID e, Transform&, MeshComponent& mesh) {
        if (!mesh.visible) return;
        glm::vec3 minimum(0.0f), maximum(0.0f);
        if (!m_bounds(world, e, minimum, maximum)) return;
        // The margin widens the test but not the volume below: a box from 0 to 1 accepts -0.05 to
        // 1.05 and still counts as 1 wide.
        const glm::vec3 low = minimum - kPickMargin, high = maximum + kPickMargin;
        if (glm::any(glm::lessThan(position, low)) || glm::any(glm::greaterThan(position, high))) return;
        // A 10 by 0 by 10 floor counts as 10 * 0.01 * 10 = 1, so a crate with 0.5 sides standing
        // on it, volume 0.125, is preferred.
        const glm::vec3 extent = glm::max(maximum - minimum, glm::vec3(kMinExtent));
        const float volume = extent.x * extent.y * extent.z;
        if (volume < bestVolume) {
            bestVolume = volume;
            best = e;
        }
    });
    return best;
}

void PixelInspectorPanel::Draw(core::World& world, ui::Gui& gui) {
    if (!ActiveProbe() || !m_viewport) {
        gui.TextDisabled(kNoRenderer);
        return;
    }
    const ViewportRect& view = *m_viewport;
    const float mx = gui.input.mouseX, my = gui.input.mouseY;
    // The left and top edges belong to the view, the right and bottom ones do not, so a followed
    // cursor gives fractions below 1. The size test also keeps the divisions below away from zero.
    const bool over = view.width > 1.0f && view.height > 1.0f && view.x <= mx && mx < view.x + view.width &&
                      view.y <= my && my < view.y + view.height;
    if (over && !m_locked) {
        m_u = (mx - view.x) / view.width;
        m_v = (my - view.y) / view.height;
        m_hasPixel = true;
    }
    (void)gui.Checkbox("Lock to this pixel", &m_locked);
    if (gui.IsItemHovered()) gui.SetTooltip("Stop following the cursor");
    gui.TextDisabled(m_locked ? "locked" : over ? "following the cursor" : "last pixel under the cursor");
    if (!m_hasPixel) {
        gui.Separator();
        gui.TextDisabled(kMoveCursor);
        return;
    }

    // The scene image is the viewport's own picture; an edge of 1 is its last pixel, not the first one past it.
    float u = m_u, v = m_v;
    if (view.width > 1.0f && view.height > 1.0f) {
        // With a width of 800, a locked u of 1 becomes 799 / 800 = 0.99875. m_u itself stays 1,
        // which is what Readout reports.
        u = std::clamp(std::min(m_u * view.width, view.width - 1.0f) / view.width, 0.0f, 1.0f);
        v = std::clamp(std::min(m_v * view.height, view.height - 1.0f) / view.height, 0.0f, 1.0f);
    }
    // Sent on every draw that has a point, locked or not.
    ActiveProbe()->request = {1, u, v};
    gui.Separator();

    const rhi::PixelProbeResult& r = ActiveProbe()->result;
    if (!r.valid) {
        gui.TextDisabled(kReading);
        return;
    }
    gui.Text(PixelText("Pixel (%u, %u) of the scene image", r.pixelX, r.pixelY));
    gui.Text(PixelText("Scene color (linear)  R %.3f  G %.3f  B %.3f   luminance %.3f", r.colorR, r.colorG, r.colorB,
                    Luminance(r.colorR, r.colorG, r.colorB)));
    // Reserves the swatch's place in the layout. The fill uses the rectangle of the last item, so
    // no other item may come between the two.
    gui.Dummy({48.0f, 16.0f});
    gui.drawList.FillRect(gui.lastItemRect,
                          {SwatchChannel(r.colorR), SwatchChannel(r.colorG), SwatchChannel(r.colorB), 1.0f});
    gui.SameLine();
    gui.TextDisabled("(swatch: simple tone map)");
    const glm::vec3 hitPosition(r.worldX, r.worldY, r.worldZ);
    if (r.geometryHit) {
        gui.Text(PixelText("World position  (%.2f, %.2f, %.2f)   distance %.2f m", r.worldX, r.worldY, r.worldZ,
                        glm::length(hitPosition - m_camera)));
        gui.Text(PixelText("Depth  %.6f", r.depth));
    } else {
        gui.Text(kSky);
    }
    if (r.geometryHit && r.normalValid) gui.Text(PixelText("Normal  (%.3f, %.3f, %.3f)", r.normalX, r.normalY, r.normalZ));
    else if (r.geometryHit) gui.TextDisabled("Normal  (not a lit PBR surface)");
    gui.Separator();

    // Picking walks all meshes, so it runs once per new result and not once per frame. The stored
    // sequence starts at the largest value, which makes a first result numbered 0 count as new.
    // The old entity is dropped first, so a sky result leaves none behind.
    if (r.sequence != m_lastSequence) {
        m_lastSequence = r.sequence;
        m_picked = {};
        if (r.geometryHit && m_bounds) m_picked = Pick(world, hitPosition);
    }
    // The entity may have been destroyed since it was picked; this test must come before its
    // components are read.
    if (m_picked.generation == 0 || !world.IsAlive(m_picked)) {
        gui.TextDisabled(kNoEntity);
        return;
    }
    gui.Text("Entity  " + EntityLabel(world, m_picked));
    gui.SameLine();
    // The button comes first in the condition so that it is drawn even without a selection to
    // write to.
    if (gui.SizedButton("Select##pi_sel", {60.0f, 20.0f}) && m_selection) m_selection->Select(m_picked);
    if (world.HasComponent<MeshAssetComponent>(m_picked))
        gui.Text("Model  " + FieldText(world.GetComponent<MeshAssetComponent>(m_picked).path));
    if (world.HasComponent<MaterialComponent>(m_picked)) {
        const std::string path = FieldText(world.GetComponent<MaterialComponent>(m_picked).path);
        if (!path.empty()) gui.Text("Material  " + path);
    }
    if (world.HasComponent<MaterialParamsComponent>(m_picked)) {
        const MaterialParamsComponent& m = world.GetComponent<MaterialParamsComponent>(m_picked);
        gui.Text(PixelText("Base color (%.2f, %.2f, %.2f)  metallic %.2f  roughness %.2f", m.baseColor.r, m.baseColor.g,
                        m.baseColor.b, m.metallic, m.roughness));
    }
}

std::vector<EditorConsoleCommand> PixelInspectorPanel::ConsoleCommands() {
    using Call = AssetEditorVerbCall;
    AssetEditorVerbTable table;
    table.command = "editor.pixel";
    // The point's coordinates are no word of the table: a line that names none of its words is a point.
    table.unknownReply = [this](const Call& call) -> std::string {
        // The first word is already u here, not a verb. Words after the second are ignored, and
        // "0.5 abc" locks at (0.5, 0).
        if (call.args.size() < 2) return call.usage;
        // The point is stored first and the panel then shown, since it is Draw that passes the
        // point to the probe.
        LockPixel(ParseCoordinate(call.args[0]), ParseCoordinate(call.args[1]));
        (void)call.context.ShowPanel(Name(), "Details");
        // The words as typed, cut short only where a pasted line would flood the log.
        return "inspecting " + std::string(Utf8Prefix(call.args[0], 64)) + " " + std::string(Utf8Prefix(call.args[1], 64));
    };
    // The first entry has no handler of its own; points are answered by unknownReply.
    table.verbs = {
        {"<u>", "<v>", {}},
        {"status", "",
         [this](const Call& call) { return call.args.size() == 1 ? Readout(call.context.World()) : call.usage; }},
    };
    return {WindowVerbCommand(std::move(table), "Pixel Inspector: inspect a viewport point (0..1, top-left origin) and lock there")};
}

// Checks the same conditions in the same order as Draw, so both give the same message. The entity
// and camera are those of the last Draw.
std::string PixelInspectorPanel::Readout(core::World* world) const {
    if (!ActiveProbe() || !m_viewport) return kNoRenderer;
    if (!m_hasPixel) return kMoveCursor;
    const rhi::PixelProbeResult& r = ActiveProbe()->result;
    if (!r.valid) return kReading;
    std::string reply = PixelText("pixel (%u, %u) at u %.3f v %.3f%s; color %.3f %.3f %.3f luminance %.3f; ", r.pixelX,
                               r.pixelY, m_u, m_v, m_locked ? " (locked)" : "", r.colorR, r.colorG, r.colorB,
                               Luminance(r.colorR, r.colorG, r.colorB));
    if (!r.geometryHit) return reply + "sky";
    reply += PixelText("world (%.2f, %.2f, %.2f) distance %.2f m; ", r.worldX, r.worldY, r.worldZ,
                    glm::length(glm::vec3(r.worldX, r.worldY, r.worldZ) - m_camera));
    // The world may be null here, unlike in Draw, and the entity may have died since the last
    // pick.
    if (!world || m_picked.generation == 0 || !world->IsAlive(m_picked)) return reply + "no entity";
    return reply + "entity " + EntityLabel(*world, m_picked);
}

}  // namespace zorv::editor
