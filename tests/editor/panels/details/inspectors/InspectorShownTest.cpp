// What each inspector shows depends on its component: the mesh's combo or its
// runtime slot, the camera's ortho size, the status lines, hints and tooltips.

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "editor/panels/details/inspectors/AssetInspectors.h"
#include "editor/panels/details/inspectors/AudioInspector.h"
#include "editor/panels/details/inspectors/LightInspectors.h"
#include "editor/panels/details/inspectors/RenderInspectors.h"
#include "tests/editor/panels/details/inspectors/InspectorFrames.h"
#include "world/Components.h"
#include "world/FixedText.h"

namespace zorv::editor::test {
namespace {

// Draws inspectors for prepared components and checks which texts the last frame contains. The
// table test pairs a component state with texts that must appear and texts that must not, one new
// entity per row. Two further tests go beyond a single state: one flips the camera's Orthographic
// box off and on, the other moves the mouse onto a field to bring up its tooltip. Text lookups
// read the most recently drawn frame, so a Step has to come between a change and the check that
// depends on it.
class InspectorShown : public InspectorFrames {};

// These lines are used in shown lists as well as hidden ones. Sharing the constant keeps a hidden
// check honest, because a misspelt text would also count as hidden.
constexpr const char* kNeedsMesh = "Needs a Mesh Asset with a rigged model.";
constexpr const char* kNotAnimating = "Not animating: the model has no skeleton or the file did not load (see the log).";
constexpr const char* kPlays = "Plays while the game runs; Lua sets params (zorv.setAnimFloat).";
constexpr const char* kSequenceHint = "Start it from Lua: zorv.playSequence(path)";

MeshComponent Mesh(uint32_t id) {
    MeshComponent m;
    // Ids up to 8 are drawn as named shapes in the combo, and from 9 on as a runtime slot number.
    m.meshID = id;
    return m;
}
CameraComponent Camera(bool ortho) {
    CameraComponent c;
    c.orthographic = ortho;
    return c;
}
SequenceComponent Sequence(bool autoPlay) {
    SequenceComponent s;
    s.autoPlay = autoPlay;
    return s;
}
// The results differ only in resolved. Whether the entity also has a MeshAssetComponent is left to
// the case, because that decides which advice line wins.
AnimBlueprintComponent Blueprint(bool failed) {
    AnimBlueprintComponent b;
    core::CopyText(b.path, "Assets/Characters/hero.zorvanimbp");
    // Marked resolved with everything else at its default, the component counts as a failed load;
    // unresolved, it gets the line saying that it plays.
    b.resolved = failed;
    return b;
}

struct ShownCase {
    const char* name;
    Inspector inspector;
    std::function<void(core::World&, EntityID)> add;
    // Texts that must be in the frame; the list may be empty when a case is only about what is
    // absent.
    std::vector<std::string> shown;
    std::vector<std::string> hidden;
};

// Mesh ids 8 and 9 sit on either side of the border between named shapes and runtime slots. Hiding
// "Mesh" while "Mesh: runtime #12" is shown relies on the lookup not accepting a mere prefix.
const ShownCase kCases[] = {
    {"RuntimeMeshSlotIsTextNotACombo", DrawMeshInspector, [](core::World& w, EntityID e) { w.AddComponent(e, Mesh(12)); },
     {"Mesh: runtime #12", "Visible"}, {"Mesh", "Cube"}},
    {"BuiltInMeshShowsItsName", DrawMeshInspector, [](core::World& w, EntityID e) { w.AddComponent(e, Mesh(3)); },
     {"Mesh", "Cylinder"}, {"Mesh: runtime #3"}},
    {"LastBuiltInMeshIsStillNamed", DrawMeshInspector, [](core::World& w, EntityID e) { w.AddComponent(e, Mesh(8)); },
     {"Tree Foliage"}, {"Mesh: runtime #8"}},
    {"FirstRuntimeSlot", DrawMeshInspector, [](core::World& w, EntityID e) { w.AddComponent(e, Mesh(9)); },
     {"Mesh: runtime #9"}, {"Mesh"}},
    {"PerspectiveCameraHidesOrthoSize", DrawCameraInspector, [](core::World& w, EntityID e) { w.AddComponent(e, Camera(false)); },
     {"FOV", "Near Plane", "Far Plane", "Orthographic", "Active"}, {"Ortho Size"}},
    {"OrthographicCameraShowsOrthoSize", DrawCameraInspector, [](core::World& w, EntityID e) { w.AddComponent(e, Camera(true)); },
     {"Ortho Size"}, {}},
    {"AutoPlayingSequenceNeedsNoHint", DrawSequenceInspector, [](core::World& w, EntityID e) { w.AddComponent(e, Sequence(true)); },
     {"Play on start", "Loop"}, {kSequenceHint}},
    {"ManualSequenceHintsAtLua", DrawSequenceInspector, [](core::World& w, EntityID e) { w.AddComponent(e, Sequence(false)); },
     {kSequenceHint}, {}},
    {"AnimBlueprintWithoutAMeshAssetWhateverItsStatus", DrawAnimBlueprintInspector,
     [](core::World& w, EntityID e) { w.AddComponent(e, Blueprint(true)); }, {kNeedsMesh}, {kNotAnimating, kPlays}},
    {"AnimBlueprintThatFailed", DrawAnimBlueprintInspector,
     [](core::World& w, EntityID e) {
         w.AddComponent(e, Blueprint(true));
         // With a mesh asset present the advice about needing one gives way to the load status.
         // The case before this one leaves it out and expects the advice despite the same failed
         // status.
         w.AddComponent(e, MeshAssetComponent{});
     },
     {kNotAnimating}, {kNeedsMesh, kPlays}},
    {"AnimBlueprintThatPlays", DrawAnimBlueprintInspector,
     [](core::World& w, EntityID e) {
         w.AddComponent(e, Blueprint(false));
         w.AddComponent(e, MeshAssetComponent{});
     },
     {kPlays}, {kNeedsMesh, kNotAnimating}},
    {"AiNoteAlwaysShows", DrawAIControllerInspector, [](core::World& w, EntityID e) { w.AddComponent(e, AIControllerComponent{}); },
     {"Behavior Tree", "Blackboard", "Active", "Runs while the game runs (Play mode, games, the server)."}, {}},
    {"EmptyPathsShowTheirHints", DrawAIControllerInspector,
     [](core::World& w, EntityID e) { w.AddComponent(e, AIControllerComponent{}); },
     {"Assets/AI/guard.zorvbt", "Assets/AI/guard.zorvbb"}, {}},
    {"AFilledPathHidesItsHint", DrawMeshAssetInspector,
     [](core::World& w, EntityID e) {
         MeshAssetComponent m;
         // A filled path takes the place of the example path that an empty field shows as its
         // hint.
         core::CopyText(m.path, "Assets/Meshes/crate.glb");
         w.AddComponent(e, m);
     },
     {"Model", "Assets/Meshes/crate.glb"}, {"Assets/Meshes/prop.glb"}},
    {"SpotLightRows", DrawSpotLightInspector, [](core::World& w, EntityID e) { w.AddComponent(e, SpotLightComponent{}); },
     {"Direction", "Color", "Intensity", "Inner Cone", "Outer Cone", "Range", "Cast Shadows"}, {}},
    {"AudioRows", DrawAudioSourceInspector, [](core::World& w, EntityID e) { w.AddComponent(e, AudioSourceComponent{}); },
     {"Clip", "Assets/Audio/sound.wav", "Volume", "Pitch", "Min Distance", "Max Distance", "Looping", "Spatialized",
      "Play on Add"},
     {}},
    // The Details panel calls only with the component present; a stale call draws nothing.
    {"NoComponentDrawsNothing", DrawVFXInspector, [](core::World&, EntityID) {}, {}, {"Particle System", "Offset", "Active"}},
};

TEST_F(InspectorShown, RowsShowOnlyWhenTheirComponentCallsForThem) {
    for (const ShownCase& c : kCases) {
        SCOPED_TRACE(c.name);
        // A new entity keeps components of earlier rows out of the way; a leftover
        // MeshAssetComponent, for instance, would change the advice of an animation blueprint.
        entity = world.CreateEntity();
        c.add(world, entity);
        inspector = c.inspector;
        Step();
        // EXPECT rather than ASSERT, so one run reports every missing or unwanted text.
        for (const std::string& text : c.shown) EXPECT_TRUE(Shows(text)) << "missing: " << text;
        for (const std::string& text : c.hidden) EXPECT_FALSE(Shows(text)) << "shown: " << text;
    }
}

TEST_F(InspectorShown, TurningOrthographicOffHidesTheSizeAndKeepsIt) {
    CameraComponent camera = Camera(true);
    // A size chosen for the test, so a kept value can be told from one reset to the default.
    camera.orthoSize = 25.0f;
    world.AddComponent(entity, camera);
    inspector = DrawCameraInspector;
    ClickText("Orthographic");
    EXPECT_FALSE(world.GetComponent<CameraComponent>(entity).orthographic);
    // One more frame, so the texts come from a draw that began with the flag already off.
    Step();
    EXPECT_FALSE(Shows("Ortho Size"));
    // Hiding the row must not reset the value behind it.
    EXPECT_FLOAT_EQ(world.GetComponent<CameraComponent>(entity).orthoSize, 25.0f);
    ClickText("Orthographic");
    Step();
    EXPECT_TRUE(Shows("Ortho Size"));
    // The field prints two decimals, so 25 is looked up as "25.00".
    EXPECT_TRUE(Shows("25.00")) << "the kept size is shown again";
}

TEST_F(InspectorShown, HoveringAFieldShowsItsTooltip) {
    const struct {
        const char* name;
        Inspector inspector;
        std::function<void(core::World&, EntityID)> add;
        // The label used to find the row, which also decides where the mouse goes.
        const char* row;
        const char* tooltip;
    } cases[] = {
        {"mesh asset", DrawMeshAssetInspector, [](core::World& w, EntityID e) { w.AddComponent(e, MeshAssetComponent{}); },
         "Model", "Model file; imported once and shared by every entity using it"},
        {"material file", DrawMaterialInspector, [](core::World& w, EntityID e) { w.AddComponent(e, MaterialComponent{}); },
         "Material", "A .zorvmat material or .matinst instance; replaces this entity's material values"},
        {"blueprint", DrawBlueprintInspector, [](core::World& w, EntityID e) { w.AddComponent(e, BlueprintComponent{}); },
         "Enabled", "A visual script; runs in Play mode and in the game"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        entity = world.CreateEntity();
        c.add(world, entity);
        inspector = c.inspector;
        // The Details window ends at y 780 and the Source window at y 100, so this point lies
        // outside both and no field is hovered, not even one left over from the previous case.
        MoveMouse(0, 790);
        Step();
        EXPECT_FALSE(Shows(c.tooltip)) << "not while elsewhere";
        Step();
        const ui::TextCmd* row = FindText(c.row);
        // Being in the test body itself, this ends the whole test before the null pointer is read
        // below.
        ASSERT_NE(row, nullptr);
        // The checkbox is hovered on its caption, a path field on its text box.
        const bool checkbox = std::string(c.row) == "Enabled";
        // FieldX(0.5) is the middle of the field column, which takes the right 65 percent of the
        // row; the caption's height gives the row's vertical middle.
        MoveMouse(checkbox ? row->position.x + 3.0f : FieldX(0.5f), row->position.y + row->size * 0.5f);
        // The tooltip is looked for after a second frame with the mouse at rest on the field.
        Step();
        Step();
        EXPECT_TRUE(Shows(c.tooltip));
    }
}

}  // namespace
}  // namespace zorv::editor::test
