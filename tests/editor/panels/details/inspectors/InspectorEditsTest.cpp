// Each inspector's widgets write their own field of the component, within the
// widget's limits, and leave the other fields alone.

#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <string>

#include "editor/panels/details/inspectors/AssetInspectors.h"
#include "editor/panels/details/inspectors/AudioInspector.h"
#include "editor/panels/details/inspectors/LightInspectors.h"
#include "editor/panels/details/inspectors/RenderInspectors.h"
#include "tests/editor/panels/details/inspectors/InspectorFrames.h"
#include "world/Components.h"

namespace zorv::editor::test {
namespace {

// Drives inspector widgets with scripted mouse gestures and checks the component values they leave
// in the world. A row of kCases names an inspector, a starting component, one gesture and a check,
// and the first test runs the rows in turn, each on a new entity. The second test takes the
// material sliders alone to both ends of their ranges. Both use the world, entity and inspector
// held by the fixture, which must be set before a gesture, because a gesture begins by drawing a
// frame with them.
class InspectorEdits : public InspectorFrames {};

// Selects the InspectorFrames helper that plays the gesture: ClickText, Slide, Drag or PickCombo.
// A new value also needs a branch in the switch of the test below, or its rows would go straight
// to the check.
enum class Act { Toggle, Slide, Drag, PickCombo };

// Which members matter depends on act. A Toggle row uses just the label and fills the rest with 0,
// 0, 1 and nullptr.
struct EditCase {
    const char* name;
    Inspector inspector;
    std::function<void(core::World&, EntityID)> add;
    Act act;
    const char* label;
    // A slide fraction outside 0..1 pulls the mouse past the end of the track, so the value must
    // stop at the widget's limit: 2.0 asks for the maximum and -1.0 for the minimum.
    float amount;  // slide fraction, or drag pixels
    // The zero-based field to grab and the number of fields sharing the row. Offset with 1, 3
    // grabs y; Drag needs the count to work out the width of one field.
    int axis, axes;
    // Must be non-null for PickCombo, which turns it into a std::string; the other gestures never
    // read it.
    const char* item;  // combo entry
    // Runs after the gesture's last frame and reads the component back from the world.
    std::function<void(core::World&, EntityID)> check;
};

// Builds the callback that gives an entity its starting component. T cannot be deduced from the
// defaulted argument, so a row that starts from the defaults has to spell it out, as in
// Add<MeshComponent>().
template <class T>
std::function<void(core::World&, EntityID)> Add(T component = {}) {
    // Captured by value: the table outlives the argument, and the callback needs its own copy to
    // add when the test finally runs.
    return [component](core::World& w, EntityID e) { w.AddComponent<T>(e, component); };
}
template <class T>
T& Get(core::World& w, EntityID e) {
    return w.GetComponent<T>(e);
}

SpotLightComponent Cones(float inner, float outer) {
    SpotLightComponent s;
    s.innerConeAngle = inner;
    s.outerConeAngle = outer;
    return s;
}

VFXComponent PlayingVfx() {
    VFXComponent v;
    v.system = 3;
    // A recognisable value, so the offset case can tell an untouched instance from one that was
    // reset.
    v.instance = 7;
    return v;
}

// The Ortho Size row is drawn for an orthographic camera only, so a case that drags it has to
// start with the flag set.
CameraComponent Ortho() {
    CameraComponent c;
    c.orthographic = true;
    return c;
}

// Toggle rows expect the opposite of the component's default, so changing a default in the
// component also changes what is expected here. Oversized amounts test a limit: Far Plane is
// dragged 50000 pixels to end at 100000. Small ones also pin the drag speed, as with Ortho Size,
// where 5 pixels must give 10.5.
const EditCase kCases[] = {
    {"MeshComboPicksABuiltInShape", DrawMeshInspector, Add<MeshComponent>(), Act::PickCombo, "Mesh", 0, 0, 1, "Sphere",
     [](core::World& w, EntityID e) { EXPECT_EQ(Get<MeshComponent>(w, e).meshID, 2u); }},
    {"MeshVisible", DrawMeshInspector, Add<MeshComponent>(), Act::Toggle, "Visible", 0, 0, 1, nullptr,
     [](core::World& w, EntityID e) {
         EXPECT_FALSE(Get<MeshComponent>(w, e).visible);
         // The combo sits in the same inspector, so a click on the checkbox must not change the
         // chosen mesh.
         EXPECT_EQ(Get<MeshComponent>(w, e).meshID, 0u);
     }},
    {"MaterialIorStopsAtThree", DrawMaterialParamsInspector, Add<MaterialParamsComponent>(), Act::Slide, "IOR", 1.5f, 0, 1,
     nullptr, [](core::World& w, EntityID e) { EXPECT_FLOAT_EQ(Get<MaterialParamsComponent>(w, e).ior, 3.0f); }},
    {"MaterialDispersionTopsAtPointTwo", DrawMaterialParamsInspector, Add<MaterialParamsComponent>(), Act::Slide,
     "Dispersion", 2.0f, 0, 1, nullptr,
     [](core::World& w, EntityID e) {
         EXPECT_FLOAT_EQ(Get<MaterialParamsComponent>(w, e).dispersion, 0.2f);
         // Roughness is still at its default, which shows that the long slide did not spill into a
         // neighbouring slider.
         EXPECT_FLOAT_EQ(Get<MaterialParamsComponent>(w, e).roughness, 0.5f) << "another slider's field";
     }},
    {"MaterialRoughnessHalfway", DrawMaterialParamsInspector, Add<MaterialParamsComponent>(), Act::Slide, "Roughness",
     0.25f, 0, 1, nullptr,
     [](core::World& w, EntityID e) { EXPECT_NEAR(Get<MaterialParamsComponent>(w, e).roughness, 0.25f, 0.01f); }},
    {"VfxOffsetDragsTheAxisAndKeepsTheInstance", DrawVFXInspector, Add<VFXComponent>(PlayingVfx()), Act::Drag, "Offset",
     20.0f, 1, 3, nullptr,
     [](core::World& w, EntityID e) {
         const VFXComponent& v = Get<VFXComponent>(w, e);
         // 20 pixels move the offset by 1.0, which is 0.05 per pixel.
         EXPECT_NEAR(v.offset.y, 1.0f, 1e-4f);
         EXPECT_EQ(v.offset.x, 0.0f);
         EXPECT_EQ(v.instance, 7u) << "moving an effect does not restart it";
     }},
    {"VfxActive", DrawVFXInspector, Add<VFXComponent>(PlayingVfx()), Act::Toggle, "Active", 0, 0, 1, nullptr,
     [](core::World& w, EntityID e) { EXPECT_FALSE(Get<VFXComponent>(w, e).active); }},
    {"SequenceLoop", DrawSequenceInspector, Add<SequenceComponent>(), Act::Toggle, "Loop", 0, 0, 1, nullptr,
     [](core::World& w, EntityID e) {
         EXPECT_TRUE(Get<SequenceComponent>(w, e).loop);
         // Both checkboxes belong to one component; this one stays at its default while Loop
         // flips.
         EXPECT_TRUE(Get<SequenceComponent>(w, e).autoPlay);
     }},
    {"SequencePlayOnStart", DrawSequenceInspector, Add<SequenceComponent>(), Act::Toggle, "Play on start", 0, 0, 1, nullptr,
     [](core::World& w, EntityID e) { EXPECT_FALSE(Get<SequenceComponent>(w, e).autoPlay); }},
    {"AiActive", DrawAIControllerInspector, Add<AIControllerComponent>(), Act::Toggle, "Active", 0, 0, 1, nullptr,
     [](core::World& w, EntityID e) { EXPECT_FALSE(Get<AIControllerComponent>(w, e).active); }},
    {"BlueprintEnabled", DrawBlueprintInspector, Add<BlueprintComponent>(), Act::Toggle, "Enabled", 0, 0, 1, nullptr,
     [](core::World& w, EntityID e) { EXPECT_FALSE(Get<BlueprintComponent>(w, e).enabled); }},
    {"CameraFovStopsAtTen", DrawCameraInspector, Add<CameraComponent>(), Act::Slide, "FOV", -1.0f, 0, 1, nullptr,
     [](core::World& w, EntityID e) { EXPECT_FLOAT_EQ(Get<CameraComponent>(w, e).fov, 10.0f); }},
    {"CameraNearStopsAboveZero", DrawCameraInspector, Add<CameraComponent>(), Act::Drag, "Near Plane", -5000.0f, 0, 1,
     nullptr, [](core::World& w, EntityID e) { EXPECT_FLOAT_EQ(Get<CameraComponent>(w, e).near, 0.001f); }},
    {"CameraFarStopsAtItsMaximum", DrawCameraInspector, Add<CameraComponent>(), Act::Drag, "Far Plane", 50000.0f, 0, 1,
     nullptr, [](core::World& w, EntityID e) { EXPECT_FLOAT_EQ(Get<CameraComponent>(w, e).far, 100000.0f); }},
    {"CameraOrthographic", DrawCameraInspector, Add<CameraComponent>(), Act::Toggle, "Orthographic", 0, 0, 1, nullptr,
     [](core::World& w, EntityID e) { EXPECT_TRUE(Get<CameraComponent>(w, e).orthographic); }},
    {"CameraOrthoSize", DrawCameraInspector, Add<CameraComponent>(Ortho()), Act::Drag, "Ortho Size", 5.0f, 0, 1, nullptr,
     [](core::World& w, EntityID e) { EXPECT_NEAR(Get<CameraComponent>(w, e).orthoSize, 10.5f, 1e-4f); }},
    {"CameraActive", DrawCameraInspector, Add<CameraComponent>(), Act::Toggle, "Active", 0, 0, 1, nullptr,
     [](core::World& w, EntityID e) { EXPECT_FALSE(Get<CameraComponent>(w, e).active); }},
    {"PointIntensityStopsAtAHundred", DrawPointLightInspector, Add<PointLightComponent>(), Act::Drag, "Intensity", 5000.0f,
     0, 1, nullptr, [](core::World& w, EntityID e) { EXPECT_FLOAT_EQ(Get<PointLightComponent>(w, e).intensity, 100.0f); }},
    {"PointRadius", DrawPointLightInspector, Add<PointLightComponent>(), Act::Drag, "Radius", 50.0f, 0, 1, nullptr,
     [](core::World& w, EntityID e) { EXPECT_NEAR(Get<PointLightComponent>(w, e).radius, 15.0f, 1e-4f); }},
    {"PointLinearAttenuationStopsAtOne", DrawPointLightInspector, Add<PointLightComponent>(), Act::Drag, "Linear Att",
     5000.0f, 0, 1, nullptr,
     [](core::World& w, EntityID e) {
         EXPECT_FLOAT_EQ(Get<PointLightComponent>(w, e).linearAttenuation, 1.0f);
         // The quadratic term keeps its default although the linear one was pushed to its limit.
         EXPECT_FLOAT_EQ(Get<PointLightComponent>(w, e).quadraticAttenuation, 0.032f);
     }},
    {"PointCastShadowsIsTheShadowPassFlag", DrawPointLightInspector, Add<PointLightComponent>(), Act::Toggle,
     "Cast Shadows", 0, 0, 1, nullptr,
     [](core::World& w, EntityID e) { EXPECT_TRUE(Get<PointLightComponent>(w, e).runtimeFlag); }},
    {"DirectionalDirectionIsNotNormalised", DrawDirectionalLightInspector, Add<DirectionalLightComponent>(), Act::Drag,
     "Direction", 100.0f, 0, 3, nullptr,
     [](core::World& w, EntityID e) {
         const DirectionalLightComponent& d = Get<DirectionalLightComponent>(w, e);
         // The raw sum of start and drag is kept. Had the vector been normalised, x could not
         // exceed 1: with y at 0.88 the length is at least 1.53, which would bring 1.26 down to
         // about 0.82.
         EXPECT_NEAR(d.direction.x, 1.26f, 1e-4f);
         EXPECT_FLOAT_EQ(d.direction.y, 0.88f);
     }},
    {"DirectionalCastShadows", DrawDirectionalLightInspector, Add<DirectionalLightComponent>(), Act::Toggle,
     "Cast Shadows", 0, 0, 1, nullptr,
     [](core::World& w, EntityID e) { EXPECT_FALSE(Get<DirectionalLightComponent>(w, e).castShadows); }},
    {"SpotInnerConeStopsAtTheOuter", DrawSpotLightInspector, Add<SpotLightComponent>(Cones(12.5f, 17.5f)), Act::Slide,
     "Inner Cone", 2.0f, 0, 1, nullptr,
     [](core::World& w, EntityID e) {
         EXPECT_FLOAT_EQ(Get<SpotLightComponent>(w, e).innerConeAngle, 17.5f);
         // The outer cone acts as a wall and is not pushed along by the inner one.
         EXPECT_FLOAT_EQ(Get<SpotLightComponent>(w, e).outerConeAngle, 17.5f);
     }},
    {"SpotOuterConeStopsAtTheInner", DrawSpotLightInspector, Add<SpotLightComponent>(Cones(12.5f, 17.5f)), Act::Slide,
     "Outer Cone", -1.0f, 0, 1, nullptr,
     [](core::World& w, EntityID e) {
         EXPECT_FLOAT_EQ(Get<SpotLightComponent>(w, e).outerConeAngle, 12.5f);
         // The same rule from the other side: the outer cone stops at 12.5 and the inner cone
         // stays where it was.
         EXPECT_FLOAT_EQ(Get<SpotLightComponent>(w, e).innerConeAngle, 12.5f);
     }},
    {"SpotOuterConeStopsAtNinety", DrawSpotLightInspector, Add<SpotLightComponent>(Cones(12.5f, 17.5f)), Act::Slide,
     "Outer Cone", 2.0f, 0, 1, nullptr,
     [](core::World& w, EntityID e) { EXPECT_FLOAT_EQ(Get<SpotLightComponent>(w, e).outerConeAngle, 90.0f); }},
    {"SpotRangeStopsAtFiveHundred", DrawSpotLightInspector, Add<SpotLightComponent>(), Act::Drag, "Range", 5000.0f, 0, 1,
     nullptr, [](core::World& w, EntityID e) { EXPECT_FLOAT_EQ(Get<SpotLightComponent>(w, e).range, 500.0f); }},
    {"AudioVolumeStopsAtTwo", DrawAudioSourceInspector, Add<AudioSourceComponent>(), Act::Slide, "Volume", 2.0f, 0, 1,
     nullptr, [](core::World& w, EntityID e) { EXPECT_FLOAT_EQ(Get<AudioSourceComponent>(w, e).volume, 2.0f); }},
    {"AudioPitchStopsAtATenth", DrawAudioSourceInspector, Add<AudioSourceComponent>(), Act::Slide, "Pitch", -1.0f, 0, 1,
     nullptr, [](core::World& w, EntityID e) { EXPECT_FLOAT_EQ(Get<AudioSourceComponent>(w, e).pitch, 0.1f); }},
    {"AudioMaxDistanceStopsAtZero", DrawAudioSourceInspector, Add<AudioSourceComponent>(), Act::Drag, "Max Distance",
     -5000.0f, 0, 1, nullptr,
     [](core::World& w, EntityID e) {
         EXPECT_FLOAT_EQ(Get<AudioSourceComponent>(w, e).maxDistance, 0.0f);
         // The two distances do not limit each other: the maximum may drop to 0 while the minimum
         // stays at 1.
         EXPECT_FLOAT_EQ(Get<AudioSourceComponent>(w, e).minDistance, 1.0f);
     }},
    {"AudioPlayOnAdd", DrawAudioSourceInspector, Add<AudioSourceComponent>(), Act::Toggle, "Play on Add", 0, 0, 1, nullptr,
     [](core::World& w, EntityID e) { EXPECT_FALSE(Get<AudioSourceComponent>(w, e).playOnAdd); }},
};

TEST_F(InspectorEdits, EachWidgetWritesItsFieldWithinItsLimits) {
    for (const EditCase& c : kCases) {
        // Adds the row's name to a failure message, since all rows share the same lines of this
        // loop.
        SCOPED_TRACE(c.name);
        entity = world.CreateEntity();  // a fresh entity per case; the inspector sees only it
        c.add(world, entity);
        // Set after the component is added and before the gesture, whose first frame already draws
        // with it.
        inspector = c.inspector;
        switch (c.act) {
            // Clicks the caption. If the text is missing, the ASSERT inside ClickText leaves just
            // that helper, so the check below still runs.
            case Act::Toggle: ClickText(c.label); break;
            case Act::Slide: Slide(c.label, c.amount); break;
            case Act::Drag: Drag(c.label, c.amount, c.axis, c.axes); break;
            case Act::PickCombo: PickCombo(c.label, c.item); break;
        }
        c.check(world, entity);
    }
}

// Covers both ends of each listed slider and compares the whole component, so a slider bound to
// the wrong field is noticed even if its range happens to match.
TEST_F(InspectorEdits, EveryMaterialSliderSpansItsOwnRangeAndField) {
    const struct {
        const char* label;
        // A pointer to member lets one loop read and write a different field for each row.
        float MaterialParamsComponent::*field;
        float min, max;
    } sliders[] = {
        {"Metallic", &MaterialParamsComponent::metallic, 0.0f, 1.0f},
        {"Roughness", &MaterialParamsComponent::roughness, 0.0f, 1.0f},
        {"AO", &MaterialParamsComponent::ao, 0.0f, 1.0f},
        {"Transmission", &MaterialParamsComponent::transmission, 0.0f, 1.0f},
        {"IOR", &MaterialParamsComponent::ior, 1.0f, 3.0f},
        {"Clearcoat", &MaterialParamsComponent::clearcoat, 0.0f, 1.0f},
        {"Thin-Film nm", &MaterialParamsComponent::thinFilmThickness, 0.0f, 1000.0f},
        {"Anisotropy", &MaterialParamsComponent::anisotropy, 0.0f, 1.0f},
        {"Subsurface", &MaterialParamsComponent::subsurface, 0.0f, 2.0f},
        {"Hair", &MaterialParamsComponent::hair, 0.0f, 100.0f},
        {"Cloth", &MaterialParamsComponent::cloth, 0.0f, 1.0f},
        {"Eye", &MaterialParamsComponent::eye, 0.0f, 1.0f},
        {"Dispersion", &MaterialParamsComponent::dispersion, 0.0f, 0.2f},
    };
    inspector = DrawMaterialParamsInspector;
    // One component serves all the sliders, so a pass starts from the values the earlier passes
    // left behind.
    world.AddComponent<MaterialParamsComponent>(entity, {});
    for (const auto& s : sliders) {
        SCOPED_TRACE(s.label);
        // A copy, not a reference: it has to keep the old values while the slide changes the
        // stored component.
        const MaterialParamsComponent before = world.GetComponent<MaterialParamsComponent>(entity);
        Slide(s.label, 2.0f);
        MaterialParamsComponent after = world.GetComponent<MaterialParamsComponent>(entity);
        EXPECT_FLOAT_EQ(after.*s.field, s.max);
        // Puts the tested field back in the local copy, so any byte that still differs belongs to
        // some other field.
        after.*s.field = before.*s.field;
        // Comparing the raw bytes also covers fields that the table does not list.
        EXPECT_EQ(std::memcmp(&after, &before, sizeof(after)), 0) << "only its own field moved";
        // Going to the other end as well proves that the slider moves a field whose default
        // already equals its maximum. For IOR the low end is 1, not 0.
        Slide(s.label, -1.0f);
        EXPECT_FLOAT_EQ(world.GetComponent<MaterialParamsComponent>(entity).*s.field, s.min);
    }
}

}  // namespace
}  // namespace zorv::editor::test
