/*
 * Builds the property widgets that edit a module or emitter record in place. Small helpers draw
 * one field or a group and call the change callback after the record has been written, so the
 * callback sees the new value. A module has a fixed set of general slots (scalars, vectors,
 * colours, key lists), and the switch on its kind decides which are shown and under what label.
 * The emitter half works likewise, with the renderer kind choosing the fields.
 */
#include "editor/tools/effects/VFXPropertyPanels.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <string>

#include "editor/shell/widgets/SideColumnItems.h"
#include "editor/tools/effects/VFXDocumentEdits.h"
#include "effects/VFXAsset.h"
#include "ui/Gui.h"

namespace zorv::editor {

namespace {

namespace M = rhi::VFXModuleType;

// The limits go to the widget as given and the value is not clamped again here. Callers that need
// a guaranteed range use DragFloat directly and clamp before reporting.
void DragField(ui::Gui& gui, const char* label, float& value, float speed, const VFXChanged& onChanged, float lo = 0.0f,
          float hi = 0.0f) {
    if (gui.DragFloat(SideFieldLabel(gui, label, SideFieldRow::LabelShare), &value, speed, lo, hi)) onChanged();
}

void Slider(ui::Gui& gui, const char* label, float& value, float lo, float hi, const VFXChanged& onChanged) {
    if (gui.SliderFloat(SideFieldLabel(gui, label, SideFieldRow::LabelShare), &value, lo, hi)) onChanged();
}

// The axes are three separate widgets, each with its own label and its own report. Passing the
// labels in lets one panel hold two triples, such as Min and Max, without repeating a label.
void Vec3Drags(ui::Gui& gui, const char* x, const char* y, const char* z, glm::vec3& v, float speed,
               const VFXChanged& onChanged) {
    DragField(gui, x, v.x, speed, onChanged);
    DragField(gui, y, v.y, speed, onChanged);
    DragField(gui, z, v.z, speed, onChanged);
}

// Labels follow the vector's component order: red, green, blue, alpha.
void ColorSliders(ui::Gui& gui, const char* const labels[4], glm::vec4& c, const VFXChanged& onChanged) {
    for (int i = 0; i < 4; ++i) Slider(gui, labels[i], c[i], 0.0f, 1.0f, onChanged);
}

// A float slot edited as a whole number, never below zero.
void CountDrag(ui::Gui& gui, const char* label, float& value, const VFXChanged& onChanged) {
    // Converting a NaN or an out-of-range float to an integer is undefined, so non-finite values
    // show as 0 and the rest are held to 2.0e9, which fits in an int32_t.
    const float shown = std::isfinite(value) ? std::clamp(value, -2.0e9f, 2.0e9f) : 0.0f;
    // A stored 3.7 is shown as 3, and the slot keeps 3.7 until the user edits the field.
    int32_t n = static_cast<int32_t>(std::trunc(shown));
    if (gui.DragInt(SideFieldLabel(gui, label, SideFieldRow::LabelShare), &n, 1.0f)) {
        // Dragging to -5 stores 0.
        value = static_cast<float>(std::max(n, 0));
        onChanged();
    }
}

// Both spawn kinds lay out their slots alike: intA is the child emitter, scalarA and scalarB the
// burst and its jitter, and vecA.x and vecA.y the inherited colour and velocity. Only the closing
// note depends on the kind.
void SpawnEventFields(ui::Gui& gui, rhi::VFXModule& m, const VFXChanged& onChanged) {
    if (gui.DragInt("Child emitter index", &m.intA, 1.0f)) {
        // Clamped before the report, so the callback never sees a negative index.
        m.intA = std::max(m.intA, 0);
        onChanged();
    }
    CountDrag(gui, "Burst count", m.scalarA, onChanged);
    CountDrag(gui, "Burst jitter (max extra)", m.scalarB, onChanged);
    if (gui.DragFloat("Inherit color (0-1)", &m.vecA.x, 0.01f, 0.0f, 1.0f)) {
        m.vecA.x = std::clamp(m.vecA.x, 0.0f, 1.0f);
        onChanged();
    }
    DragField(gui, "Inherit velocity (scale)", m.vecA.y, 0.05f, onChanged, -4.0f, 4.0f);
    gui.TextDisabled(m.type == M::SpawnOnDeath ? "(fires at end-of-life; spawns into child at dying position)"
                                            : "(fires when CollideWith* sets collidedThisFrame)");
}

// Both collision kinds keep the bounce in scalarB, which leaves scalarA free for the plane's
// height or the sphere's radius.
void BounceField(ui::Gui& gui, rhi::VFXModule& m, const VFXChanged& onChanged) {
    if (gui.DragFloat("Bounce factor (0=kill, 1=perfect)", &m.scalarB, 0.01f, 0.0f, 1.0f)) {
        m.scalarB = std::clamp(m.scalarB, 0.0f, 1.0f);
        onChanged();
    }
}

// Keys are edited as pairs: only as many rows as the shorter list holds.
void GradientKeys(ui::Gui& gui, rhi::VFXModule& m, const VFXChanged& onChanged) {
    // Drawing an empty gradient fills it with two stops, opaque white at 0 and transparent white
    // at 1, and reports that as a change. Both lists are replaced, so they start with equal
    // lengths.
    if (m.keyValues.empty()) {
        m.keyTimes = {0.0f, 1.0f};
        m.keyValues = {glm::vec4(1.0f), glm::vec4(1.0f, 1.0f, 1.0f, 0.0f)};
        onChanged();
    }
    char label[64];
    for (size_t i = 0; i < m.keyTimes.size() && i < m.keyValues.size(); ++i) {
        // The index after "##" keeps the widgets of different stops apart, and the "g" marks them
        // as gradient rows.
        std::snprintf(label, sizeof(label), "Time %zu##g%zu", i, i);
        Slider(gui, label, m.keyTimes[i], 0.0f, 1.0f, onChanged);
        // The four channels are edited in a copy and written back once, so a stop's colour gives
        // one report, not one per channel.
        glm::vec4 v = m.keyValues[i];
        bool changed = false;
        const char channels[4] = {'R', 'G', 'B', 'A'};
        for (int c = 0; c < 4; ++c) {
            std::snprintf(label, sizeof(label), "%c%zu##g%zu", channels[c], i, i);
            // The |= form calls the slider every time; with a short-circuiting || the channels
            // after a changed one would not be drawn that frame.
            changed |= gui.SliderFloat(label, &v[c], 0.0f, 1.0f);
        }
        if (changed) {
            m.keyValues[i] = v;
            onChanged();
        }
        gui.SameLine();
        std::snprintf(label, sizeof(label), "X##gr%zu", i);
        if (gui.Button(label)) {
            // Time and value are erased at the same index, or every later stop would pair with the
            // wrong colour.
            m.keyTimes.erase(m.keyTimes.begin() + static_cast<std::ptrdiff_t>(i));
            m.keyValues.erase(m.keyValues.begin() + static_cast<std::ptrdiff_t>(i));
            onChanged();
            // The stops after i have moved down by one, so the remaining rows wait for the next
            // frame.
            break;
        }
        gui.Separator();
    }
    if (gui.Button("+ Stop")) {
        // A new stop lands 0.1 after the last one, up to 1: 0.4 gives 0.5, while 0.95 gives 1.0.
        // Its colour repeats the last stop's. If the only stop was just deleted above, the lists
        // are empty and it starts at 0.1 in white.
        m.keyTimes.push_back(std::min((m.keyTimes.empty() ? 0.0f : m.keyTimes.back()) + 0.1f, 1.0f));
        m.keyValues.push_back(m.keyValues.empty() ? glm::vec4(1.0f) : m.keyValues.back());
        onChanged();
    }
}

// Works like the gradient rows, but the size lives in the x component of each key value and the
// other three components are not shown.
void CurveKeys(ui::Gui& gui, rhi::VFXModule& m, const VFXChanged& onChanged) {
    // An empty curve is filled with three keys, growing from 0.05 to 0.3 at half life and
    // shrinking to 0 at the end. Deleting the last key therefore brings these defaults back on a
    // later draw, unless a stop is added first.
    if (m.keyValues.empty()) {
        m.keyTimes = {0.0f, 0.5f, 1.0f};
        m.keyValues = {glm::vec4(0.05f, 0.0f, 0.0f, 0.0f), glm::vec4(0.3f, 0.0f, 0.0f, 0.0f), glm::vec4(0.0f)};
        onChanged();
    }
    char label[64];
    for (size_t i = 0; i < m.keyTimes.size() && i < m.keyValues.size(); ++i) {
        std::snprintf(label, sizeof(label), "Time %zu##c%zu", i, i);
        Slider(gui, label, m.keyTimes[i], 0.0f, 1.0f, onChanged);
        std::snprintf(label, sizeof(label), "Size %zu##c%zu", i, i);
        DragField(gui, label, m.keyValues[i].x, 0.01f, onChanged);
        gui.SameLine();
        std::snprintf(label, sizeof(label), "X##cr%zu", i);
        if (gui.Button(label)) {
            // Both lists lose the same index to keep the pairs matched, and the loop then ends
            // because later indices have shifted.
            m.keyTimes.erase(m.keyTimes.begin() + static_cast<std::ptrdiff_t>(i));
            m.keyValues.erase(m.keyValues.begin() + static_cast<std::ptrdiff_t>(i));
            onChanged();
            break;
        }
        gui.Separator();
    }
    if (gui.Button("+ Stop")) {
        m.keyTimes.push_back(std::min((m.keyTimes.empty() ? 0.0f : m.keyTimes.back()) + 0.1f, 1.0f));
        // The whole last value is copied, so the size stays level until edited; 0.25 is used only
        // when no key is left.
        m.keyValues.push_back(m.keyValues.empty() ? glm::vec4(0.25f, 0.0f, 0.0f, 0.0f) : m.keyValues.back());
        onChanged();
    }
}

}  // namespace

// Choosing a kind changes only the type. The parameter slots keep their numbers, which the new
// kind then shows under its own labels: a Size of 2 in scalarA turns into a "Y accel" of 2 under
// Gravity.
void DrawVFXModuleTypeCombo(ui::Gui& gui, rhi::VFXModule& module, const VFXChanged& onChanged) {
    // EndCombo is paired only with a BeginCombo that returned true, so a closed list leaves at
    // once.
    if (!gui.BeginCombo("Type", rhi::VFXModuleTypeName(module.type))) return;
    // The bound must grow with the module kinds, or a new one could not be picked here.
    for (uint8_t kind = 0; kind < 23; ++kind) {
        gui.PushId(kind);
        if (gui.Selectable(rhi::VFXModuleTypeName(kind), kind == module.type)) {
            module.type = kind;
            onChanged();
            gui.CloseCurrentPopup();
        }
        gui.PopId();
    }
    gui.EndCombo();
}

// Many kinds share the same slots, so a label here must match what that kind takes the slot to
// mean. For example, scalarB is an end size, a noise scale, a falloff radius or an outer radius
// depending on the kind.
void DrawVFXModuleProperties(ui::Gui& gui, rhi::VFXModule& m, const VFXChanged& onChanged) {
    static const char* const kColor[4] = {"R", "G", "B", "A"};
    // Start and end colours appear in the same panel. The suffixes after "##" keep their ids apart
    // while both sets read R, G, B, A.
    static const char* const kStart[4] = {"R##s", "G##s", "B##s", "A##s"};
    static const char* const kEnd[4] = {"R##e", "G##e", "B##e", "A##e"};
    switch (m.type) {
        case M::InitialPosition:
        case M::InitialVelocity:
            Vec3Drags(gui, "Min X", "Min Y", "Min Z", m.vecA, 0.05f, onChanged);
            Vec3Drags(gui, "Max X", "Max Y", "Max Z", m.vecB, 0.05f, onChanged);
            break;
        case M::InitialColor: ColorSliders(gui, kColor, m.colorA, onChanged); break;
        case M::InitialSize: DragField(gui, "Size", m.scalarA, 0.01f, onChanged); break;
        case M::InitialLifetime: DragField(gui, "Seconds", m.scalarA, 0.05f, onChanged); break;
        case M::AddVelocity: Vec3Drags(gui, "X / sec", "Y / sec", "Z / sec", m.vecA, 0.05f, onChanged); break;
        case M::Gravity: DragField(gui, "Y accel", m.scalarA, 0.1f, onChanged); break;
        case M::Drag: Slider(gui, "Drag", m.scalarA, 0.0f, 5.0f, onChanged); break;
        case M::ColorOverLife:
            gui.Text("Start");
            ColorSliders(gui, kStart, m.colorA, onChanged);
            gui.Text("End");
            ColorSliders(gui, kEnd, m.colorB, onChanged);
            break;
        case M::SizeOverLife:
            DragField(gui, "Start size", m.scalarA, 0.01f, onChanged);
            DragField(gui, "End size", m.scalarB, 0.01f, onChanged);
            break;
        case M::RotationOverLife: DragField(gui, "Radians/sec", m.scalarA, 0.05f, onChanged); break;
        case M::CurlNoise:
            DragField(gui, "Strength", m.scalarA, 0.1f, onChanged);
            DragField(gui, "Spatial scale", m.scalarB, 0.05f, onChanged);
            gui.Text("Seed offset");
            Vec3Drags(gui, "Seed X", "Seed Y", "Seed Z", m.vecA, 0.1f, onChanged);
            break;
        case M::PointAttractor:
            gui.Text("World target");
            Vec3Drags(gui, "Target X", "Target Y", "Target Z", m.vecA, 0.05f, onChanged);
            DragField(gui, "Strength", m.scalarA, 0.1f, onChanged);
            DragField(gui, "Falloff radius (0=infinite)", m.scalarB, 0.1f, onChanged);
            break;
        case M::Vortex:
            gui.Text("Axis direction");
            Vec3Drags(gui, "Axis X", "Axis Y", "Axis Z", m.vecA, 0.05f, onChanged);
            gui.Text("Axis origin");
            Vec3Drags(gui, "Origin X", "Origin Y", "Origin Z", m.vecB, 0.05f, onChanged);
            DragField(gui, "Strength", m.scalarA, 0.1f, onChanged);
            DragField(gui, "Falloff radius (0=infinite)", m.scalarB, 0.1f, onChanged);
            break;
        case M::AlignToVelocity: gui.TextDisabled("(no params \xE2\x80\x94 rotation locked to XZ velocity)"); break;
        case M::SpawnInSphere:
            DragField(gui, "Inner radius", m.scalarA, 0.05f, onChanged);
            DragField(gui, "Outer radius", m.scalarB, 0.05f, onChanged);
            break;
        case M::SpawnInDisc: DragField(gui, "Radius (XZ)", m.scalarA, 0.05f, onChanged); break;
        case M::ColorByGradient: GradientKeys(gui, m, onChanged); break;
        case M::SizeByCurve: CurveKeys(gui, m, onChanged); break;
        case M::SpawnOnDeath:
        case M::SpawnOnCollision: SpawnEventFields(gui, m, onChanged); break;
        case M::CollideWithPlane:
            // The plane may lie below the origin, so this field passes explicit limits on both
            // sides of zero.
            DragField(gui, "Plane Y", m.scalarA, 0.1f, onChanged, -1000.0f, 1000.0f);
            BounceField(gui, m, onChanged);
            gui.TextDisabled("(reflects velocity.y when particle crosses below plane)");
            break;
        case M::CollideWithSphere:
            // The widget receives the address of x and edits three floats in a row, so it covers
            // vecA's x, y and z.
            if (gui.DragFloat3("Sphere center", &m.vecA.x, 0.1f)) onChanged();
            if (gui.DragFloat("Radius", &m.scalarA, 0.05f, 0.0f, 1000.0f)) {
                // The radius is kept at zero or above before the change is reported.
                m.scalarA = std::max(m.scalarA, 0.0f);
                onChanged();
            }
            BounceField(gui, m, onChanged);
            gui.TextDisabled("(bounces particles off the sphere surface)");
            break;
        default: break;
    }
}

void DrawVFXEmitterSettings(ui::Gui& gui, rhi::VFXEmitterDef& e, const VFXChanged& onChanged,
                            const VFXChanged& onMaxParticles) {
    char name[64] = {};
    // At most 63 bytes are copied into a zeroed buffer, so the text is always terminated. A longer
    // name is shown cut short, but the record keeps it whole until the field is edited.
    std::memcpy(name, e.name.data(), std::min<size_t>(e.name.size(), sizeof(name) - 1));
    if (gui.InputText(SideFieldLabel(gui, "Name", SideFieldRow::Whole), name, sizeof(name))) {
        e.name = std::string(name, strnlen(name, sizeof(name)));
        onChanged();
    }
    // A stored count above the ceiling is shown as the ceiling; the record changes only on an
    // edit.
    int32_t count = static_cast<int32_t>(std::min(e.maxParticles, rhi::kMaxVFXEmitterParticles));
    if (gui.DragInt(SideFieldLabel(gui, "Max particles", SideFieldRow::LabelShare), &count, 16.0f)) {
        e.maxParticles = ClampVFXMaxParticles(count);
        // Runs once the new count is in the record and before the general report, so the caller
        // can act on the count first.
        onMaxParticles();
        onChanged();
    }
    DragField(gui, "Spawn rate", e.spawnRate, 0.5f, onChanged);
    DragField(gui, "Burst", e.spawnBurst, 1.0f, onChanged);
    DragField(gui, "Default lifetime (s)", e.defaultLifetime, 0.05f, onChanged);
}

// The combo comes before the switch, so a newly picked renderer shows its own fields in the same
// frame. Fields of the other kinds keep their values, and switching back finds them again.
void DrawVFXRendererProperties(ui::Gui& gui, rhi::VFXEmitterDef& e, const VFXChanged& onChanged) {
    if (gui.BeginCombo(SideFieldLabel(gui, "Renderer", SideFieldRow::Whole), rhi::VFXRendererTypeName(e.renderer))) {
        for (uint8_t kind = 0; kind < 5; ++kind) {
            gui.PushId(kind);
            if (gui.Selectable(rhi::VFXRendererTypeName(kind), kind == e.renderer)) {
                e.renderer = kind;
                onChanged();
                gui.CloseCurrentPopup();
            }
            gui.PopId();
        }
        gui.EndCombo();
    }
    switch (e.renderer) {
        case rhi::VFXRendererType::Sprite: {
            char path[256] = {};
            // The same bounded copy as for the name, here with up to 255 bytes of path.
            std::memcpy(path, e.spriteMatPath.data(), std::min<size_t>(e.spriteMatPath.size(), sizeof(path) - 1));
            if (gui.InputText(SideFieldLabel(gui, "Sprite material", SideFieldRow::Whole), path, sizeof(path))) {
                e.spriteMatPath = std::string(path, strnlen(path, sizeof(path)));
                onChanged();
            }
            break;
        }
        case rhi::VFXRendererType::Mesh: {
            // The widget edits a signed integer, so a large unsigned handle is limited first;
            // 4294967295 would otherwise turn into -1. It shows as 2147483647 and is written back
            // only on an edit.
            int32_t handle = static_cast<int32_t>(std::min<uint32_t>(e.meshHandle, INT32_MAX));
            if (gui.DragInt(SideFieldLabel(gui, "Mesh handle", SideFieldRow::LabelShare), &handle, 1.0f)) {
                // Negative drags become 0 before the conversion, which would wrap them to huge
                // handles.
                e.meshHandle = static_cast<uint32_t>(std::max(handle, 0));
                onChanged();
            }
            int32_t slot = static_cast<int32_t>(std::min<uint32_t>(e.meshMaterial, INT32_MAX));
            if (gui.DragInt(SideFieldLabel(gui, "Material slot", SideFieldRow::LabelShare), &slot, 1.0f)) {
                e.meshMaterial = static_cast<uint32_t>(std::max(slot, 0));
                onChanged();
            }
            gui.TextDisabled("(per-particle instance of meshHandle)");
            break;
        }
        case rhi::VFXRendererType::Ribbon: {
            int32_t length = static_cast<int32_t>(std::min<uint32_t>(e.ribbonTrailLength, INT32_MAX));
            if (gui.DragInt(SideFieldLabel(gui, "Trail length", SideFieldRow::LabelShare), &length, 1.0f)) {
                // An edit stores a length from 2 to 64: 1 becomes 2 and 100 becomes 64. A value
                // loaded from elsewhere is shown as it is until then.
                e.ribbonTrailLength = static_cast<uint32_t>(std::clamp(length, 2, 64));
                onChanged();
            }
            break;
        }
        case rhi::VFXRendererType::Beam: DragField(gui, "Beam width", e.beamWidth, 0.01f, onChanged); break;
        case rhi::VFXRendererType::Light:
            Slider(gui, "R##L", e.lightColor.r, 0.0f, 1.0f, onChanged);
            Slider(gui, "G##L", e.lightColor.g, 0.0f, 1.0f, onChanged);
            Slider(gui, "B##L", e.lightColor.b, 0.0f, 1.0f, onChanged);
            DragField(gui, "Intensity", e.lightIntensity, 0.05f, onChanged);
            DragField(gui, "Range", e.lightRange, 0.1f, onChanged);
            break;
        // Leaves before the note below, so an unknown kind gets no fields and no text.
        default: return;
    }
    // Depends on the numeric order of the kinds: each one reaching this point with a value at or
    // above Ribbon's gets the note, so a new kind's number decides whether it does.
    if (e.renderer >= rhi::VFXRendererType::Ribbon)
        gui.TextDisabled("(V3-followup \xE2\x80\x94 runtime falls back to Sprite)");
}

}  // namespace zorv::editor
