// Asset path fields: a typed edit or a dropped asset replaces the path, made
// relative to the current folder and cut to the field, and resets what the old
// path had set up; fields with nothing to reset keep every other value.

#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <functional>
#include <string>

#include "editor/panels/details/inspectors/AssetInspectors.h"
#include "editor/panels/details/inspectors/AudioInspector.h"
#include "editor/panels/details/inspectors/RenderInspectors.h"
#include "tests/editor/panels/details/inspectors/InspectorFrames.h"
#include "world/Components.h"
#include "world/FixedText.h"

namespace zorv::editor::test {
namespace {

namespace fs = std::filesystem;

// Runs one table of path fields through typing and dropping, so that fields drawn by different
// inspectors meet the same expectations. For each row a test builds a fresh entity, sets the
// inspector, sends input through the frames fixture, and reads the component back with the row's
// own functions. The row also says which runtime fields a new path must reset and which must
// survive. The last test leaves the table and checks what is stored for different kinds of dropped
// path.
class AssetPathFields : public InspectorFrames {};

// One path field of one inspector: how to give the component a path and
// runtime state that a new path must reset, read the path back, and check the runtime state.
struct PathCase {
    const char* name;
    Inspector inspector;
    // Has to match the label the inspector draws, since it locates the row to click or drop on.
    const char* label;
    std::function<void(core::World&, EntityID)> add;  // path "old", runtime fields set
    std::function<std::string(core::World&, EntityID)> path;
    // Called with false while the path is still "old" and with true after it has changed, so one
    // function states what must hold before and after. Rows with nothing to reset ignore the flag.
    std::function<void(core::World&, EntityID, bool changed)> checkRuntime;
};

// Every row starts its path as "old", because the typing test expects "oldx" and the drop test
// expects "old" after a refused drop. A new row has to do the same, and set fields that get reset
// to something other than their reset value.
const PathCase kPaths[] = {
    {"MeshAssetClearsItsStatus", DrawMeshAssetInspector, "Model",
     [](core::World& w, EntityID e) {
         MeshAssetComponent c;
         core::CopyText(c.path, "old");
         c.resolved = true;
         // A nonzero pad byte shows up a reset that clears more than resolved.
         c.pad[0] = 9;
         w.AddComponent(e, c);
     },
     [](core::World& w, EntityID e) { return std::string(core::TextOf(w.GetComponent<MeshAssetComponent>(e).path)); },
     [](core::World& w, EntityID e, bool changed) {
         EXPECT_EQ(w.GetComponent<MeshAssetComponent>(e).resolved, !changed);
         EXPECT_EQ(w.GetComponent<MeshAssetComponent>(e).pad[0], 9) << "only the status byte";
     }},
    {"MaterialFileClearsItsStatus", DrawMaterialInspector, "Material",
     [](core::World& w, EntityID e) {
         MaterialComponent c;
         core::CopyText(c.path, "old");
         c.applied = true;
         c.fromModel = true;
         w.AddComponent(e, c);
     },
     [](core::World& w, EntityID e) { return std::string(core::TextOf(w.GetComponent<MaterialComponent>(e).path)); },
     [](core::World& w, EntityID e, bool changed) {
         EXPECT_EQ(w.GetComponent<MaterialComponent>(e).applied, !changed);
         EXPECT_TRUE(w.GetComponent<MaterialComponent>(e).fromModel);
     }},
    {"VfxDropsItsInstance", DrawVFXInspector, "Particle System",
     [](core::World& w, EntityID e) {
         VFXComponent c;
         core::CopyText(c.path, "old");
         c.system = 3;
         c.instance = 7;
         w.AddComponent(e, c);
     },
     [](core::World& w, EntityID e) { return std::string(core::TextOf(w.GetComponent<VFXComponent>(e).path)); },
     [](core::World& w, EntityID e, bool changed) {
         EXPECT_EQ(w.GetComponent<VFXComponent>(e).instance, changed ? kNoHandle32 : 7u);
         EXPECT_TRUE(w.GetComponent<VFXComponent>(e).active);
     }},
    {"AnimBlueprintClearsItsStatus", DrawAnimBlueprintInspector, "Anim Blueprint",
     [](core::World& w, EntityID e) {
         AnimBlueprintComponent c;
         core::CopyText(c.path, "old");
         c.resolved = true;
         w.AddComponent(e, c);
     },
     [](core::World& w, EntityID e) { return std::string(core::TextOf(w.GetComponent<AnimBlueprintComponent>(e).path)); },
     [](core::World& w, EntityID e, bool changed) {
         EXPECT_EQ(w.GetComponent<AnimBlueprintComponent>(e).resolved, !changed);
     }},
    {"AudioClipDropsItsSoundHandle", DrawAudioSourceInspector, "Clip",
     [](core::World& w, EntityID e) {
         AudioSourceComponent c;
         core::CopyText(c.clip, "old");
         c.soundHandle = 42;
         w.AddComponent(e, c);
     },
     [](core::World& w, EntityID e) { return std::string(core::TextOf(w.GetComponent<AudioSourceComponent>(e).clip)); },
     [](core::World& w, EntityID e, bool changed) {
         // This handle is reset to 0, while the VFX instance above is reset to kNoHandle32; the
         // two values are not interchangeable.
         EXPECT_EQ(w.GetComponent<AudioSourceComponent>(e).soundHandle, changed ? 0u : 42u);
     }},
    {"SequenceRestartsNothing", DrawSequenceInspector, "Sequence",
     [](core::World& w, EntityID e) {
         SequenceComponent c;
         core::CopyText(c.path, "old");
         c.loop = true;
         w.AddComponent(e, c);
     },
     [](core::World& w, EntityID e) { return std::string(core::TextOf(w.GetComponent<SequenceComponent>(e).path)); },
     [](core::World& w, EntityID e, bool) {
         // The row sets loop but not autoPlay, so this relies on autoPlay being true by default.
         EXPECT_TRUE(w.GetComponent<SequenceComponent>(e).autoPlay);
         EXPECT_TRUE(w.GetComponent<SequenceComponent>(e).loop);
     }},
    {"BehaviorTreeKeepsTheAiSlots", DrawAIControllerInspector, "Behavior Tree",
     [](core::World& w, EntityID e) {
         AIControllerComponent c;
         core::CopyText(c.behaviorTree, "old");
         core::CopyText(c.blackboard, "board");
         c.treeSlot = 3;
         w.AddComponent(e, c);
     },
     [](core::World& w, EntityID e) { return std::string(core::TextOf(w.GetComponent<AIControllerComponent>(e).behaviorTree)); },
     [](core::World& w, EntityID e, bool) {
         // Unlike the VFX instance, the slot keeps its value when the path changes, and so does
         // the component's other path.
         EXPECT_EQ(w.GetComponent<AIControllerComponent>(e).treeSlot, 3u);
         EXPECT_EQ(core::TextOf(w.GetComponent<AIControllerComponent>(e).blackboard), "board");
     }},
    {"BlackboardIsItsOwnField", DrawAIControllerInspector, "Blackboard",
     [](core::World& w, EntityID e) {
         AIControllerComponent c;
         core::CopyText(c.behaviorTree, "tree");
         core::CopyText(c.blackboard, "old");
         w.AddComponent(e, c);
     },
     [](core::World& w, EntityID e) { return std::string(core::TextOf(w.GetComponent<AIControllerComponent>(e).blackboard)); },
     [](core::World& w, EntityID e, bool) {
         // One inspector draws both behaviorTree and blackboard, so an edit that landed in the
         // wrong field would show here.
         EXPECT_EQ(core::TextOf(w.GetComponent<AIControllerComponent>(e).behaviorTree), "tree");
     }},
    {"BlueprintKeepsItsInstance", DrawBlueprintInspector, "Blueprint",
     [](core::World& w, EntityID e) {
         BlueprintComponent c;
         core::CopyText(c.path, "old");
         // Must still be 5 after the edit: a new path does not drop this handle.
         c.instanceHandle = 5;
         w.AddComponent(e, c);
     },
     [](core::World& w, EntityID e) { return std::string(core::TextOf(w.GetComponent<BlueprintComponent>(e).path)); },
     [](core::World& w, EntityID e, bool) { EXPECT_EQ(w.GetComponent<BlueprintComponent>(e).instanceHandle, 5u); }},
};

// Writes the fixture's entity and inspector through the references. A new entity for each row
// keeps the two AIControllerComponent rows apart, so no value from an earlier row is left in the
// component.
void Prepare(core::World& world, EntityID& entity, Inspector& inspector, const PathCase& c) {
    entity = world.CreateEntity();
    c.add(world, entity);
    inspector = c.inspector;
}

TEST_F(AssetPathFields, TypingIntoAFieldEditsThePathAndResetsTheRuntimeState) {
    for (const PathCase& c : kPaths) {
        SCOPED_TRACE(c.name);
        Prepare(world, entity, inspector, c);
        // The click lands toward the right end of the field, past the short text, so the typed
        // letter is appended and not inserted.
        ClickAt(FieldX(0.9f), RowY(c.label));
        c.checkRuntime(world, entity, false);  // focusing is no edit
        // Input set in next is used by the following Step. The path and the reset are checked
        // right after that one frame, so the edit must be stored without Enter or a loss of focus.
        next.text = "x";
        Step();
        EXPECT_EQ(c.path(world, entity), "oldx");
        c.checkRuntime(world, entity, true);
        Key(ui::GuiKey::Escape);
        ClickAt(FieldX(0.5f), 770.0f);  // away: nothing stays focused for the next case
    }
}

TEST_F(AssetPathFields, ADroppedAssetReplacesThePathRelativeToTheCurrentFolder) {
    // Nothing here creates this file; the drop works on the text of the path. On Windows string()
    // returns backslashes, while the expected result has forward slashes.
    const std::string underCwd = (fs::current_path() / "Assets" / "Meshes" / "crate.glb").string();
    for (const PathCase& c : kPaths) {
        SCOPED_TRACE(c.name);
        Prepare(world, entity, inspector, c);
        // The same path under the wrong payload type comes first, while the component is still
        // untouched, so the type alone decides between the two outcomes.
        Drop(c.label, "TEXTURE", underCwd);
        EXPECT_EQ(c.path(world, entity), "old") << "another payload type is no asset";
        c.checkRuntime(world, entity, false);
        Drop(c.label, "ASSET", underCwd);
        EXPECT_EQ(c.path(world, entity), "Assets/Meshes/crate.glb");
        c.checkRuntime(world, entity, true);
    }
}

TEST_F(AssetPathFields, ADropIsMadeRelativeOnlyUnderTheCurrentFolderAndCutToTheField) {
    // 311 characters in all: 7 + 300 + 4. Cut to 191 it keeps "Assets/" and 184 letters and loses
    // the extension; the blueprint's field below keeps 159, so 152 letters.
    const std::string longName = "Assets/" + std::string(300, 'a') + ".wav";
    const struct {
        const char* name;
        std::string payload;
        std::string stored;
    } drops[] = {
        {"relative stays", "Assets/Audio/hit.wav", "Assets/Audio/hit.wav"},
        {"absolute under the folder", (fs::current_path() / "Assets/Audio/hit.wav").string(), "Assets/Audio/hit.wav"},
        {"outside the folder kept whole", "/zorv_elsewhere/hit.wav", "/zorv_elsewhere/hit.wav"},
        {"cut to 191 bytes", longName, longName.substr(0, 191)},
    };
    inspector = DrawAudioSourceInspector;
    world.AddComponent<AudioSourceComponent>(entity, {});
    for (const auto& d : drops) {
        SCOPED_TRACE(d.name);
        Drop("Clip", "ASSET", d.payload);
        const AudioSourceComponent& audio = world.GetComponent<AudioSourceComponent>(entity);
        EXPECT_EQ(core::TextOf(audio.clip), d.stored);
        // The last byte of the array stays zero even after a cut, so the text ends inside the
        // field.
        EXPECT_EQ(audio.clip[sizeof(audio.clip) - 1], '\0');
    }
    // The blueprint's field is shorter.
    inspector = DrawBlueprintInspector;
    world.AddComponent<BlueprintComponent>(entity, {});
    Drop("Blueprint", "ASSET", longName);
    EXPECT_EQ(core::TextOf(world.GetComponent<BlueprintComponent>(entity).path), longName.substr(0, 159));
}

}  // namespace
}  // namespace zorv::editor::test
