// What each tool holds in a freshly started editor, before anyone opens it:
// the first time a user opens a tool these are the values they see.

#include <gtest/gtest.h>

#include <cstring>

#include "editor/content/PhysicalMaterialEditor.h"
#include "editor/panels/ai/BehaviorTreeEditor.h"
#include "editor/panels/content/SaveGamesPanel.h"
#include "editor/panels/debug/TextureStreamingPanel.h"
#include "editor/project/MobilePreviewPanel.h"
#include "editor/shell/asseteditors/EditorUiMode.h"
#include "editor/tools/animation/MotionMatchingWindow.h"
#include "editor/tools/sequencer/SequencerScreen.h"
#include "editor/tools/audio/SoundCueEditorScreen.h"
#include "editor/tools/audio/SynthSoundsEditorScreen.h"
#include "editor/tools/effects/VFXSystemEditorScreen.h"
#include "editor/world/MeshModelingPanel.h"
#include "tests/editor/EditorFramesFixture.h"

namespace zorv::editor::frames {
namespace {

// The first tools fixture adds lookup by name to the shared frames fixture. The tests here read
// state without running a frame or opening a tool first, so what they see comes from start-up
// alone.
class FreshEditorTools : public EditorFrames {
protected:
    template <class T>
    T& Panel(std::string_view name) {
        // The name must be the one the panel registered under and T its real class, as the caller
        // gets a reference. EXPECT is used because ASSERT returns without a value, which does not
        // compile in a function that returns one. The name is streamed so that a failed lookup
        // says which panel it was.
        T* panel = app->Registry().FindPanelAs<T>(name);
        EXPECT_NE(panel, nullptr) << name;
        return *panel;
    }
};

// Checks what the three editors share through the base screen in one table, then each one's own
// defaults through its concrete type.
TEST_F(FreshEditorTools, TheAssetEditorsStartClosedWithTheirModesKindsAndDefaults) {
    struct Row {
        const char* name;
        AssetEditorScreen* screen;
        EditorUiMode mode;
        asset::AssetType kind;
    };
    auto& tree = AssetEditor<BehaviorTreeEditor>(AssetEditorKind::BehaviorTree);
    auto& mesh = AssetEditor<MeshModelingPanel>(AssetEditorKind::EditableMesh);
    auto& physical = AssetEditor<PhysicalMaterialEditor>(AssetEditorKind::PhysicalMaterial);
    // Each row pairs a screen with the mode and the asset kind it must report. Mesh modeling has a
    // mode of its own but works on the StaticMesh kind.
    const Row rows[] = {
        {"behavior tree", &tree, EditorUiMode::BehaviorTree, asset::AssetType::BehaviorTree},
        {"mesh modeling", &mesh, EditorUiMode::MeshModeling, asset::AssetType::StaticMesh},
        {"physical material", &physical, EditorUiMode::PhysicalMaterial, asset::AssetType::PhysicalMaterial},
    };
    for (const Row& row : rows) {
        // Adds the row's name to a failure inside the loop, which would otherwise show the same
        // line for all three screens.
        SCOPED_TRACE(row.name);
        EXPECT_FALSE(row.screen->IsOpen());
        EXPECT_FALSE(row.screen->IsDirty());
        EXPECT_TRUE(row.screen->Path().empty());
        EXPECT_EQ(row.screen->UiMode(), static_cast<uint8_t>(row.mode));
        EXPECT_EQ(row.screen->Kind(), row.kind);
    }
    // The shell's screen numbers: these three and their neighbours.
    EXPECT_EQ(static_cast<int>(EditorUiMode::BehaviorTree), 15);
    // Compared as plain numbers on purpose: inserting an enumerator earlier in the list would
    // shift these values while the checks by name above still passed.
    EXPECT_EQ(static_cast<int>(EditorUiMode::MeshModeling), 25);
    EXPECT_EQ(static_cast<int>(EditorUiMode::PhysicalMaterial), 26);
    // The asset kinds are pinned by number in the same way, read from the screens themselves: 1
    // for the mesh, 13 for the tree, 25 for the physical material.
    EXPECT_EQ(static_cast<int>(mesh.Kind()), 1);
    EXPECT_EQ(static_cast<int>(tree.Kind()), 13);
    EXPECT_EQ(static_cast<int>(physical.Kind()), 25);

    EXPECT_EQ(tree.Graph(), nullptr) << "no tree before one is opened or drawn";
    EXPECT_EQ(mesh.Mesh(), nullptr);
    EXPECT_EQ(mesh.SelectionMode(), 0) << "vertex selection";
    EXPECT_TRUE(mesh.VertexSelection().empty());
    EXPECT_TRUE(mesh.FaceSelection().empty());
    EXPECT_FLOAT_EQ(mesh.ExtrudeDistance(), 0.5f);
    EXPECT_FLOAT_EQ(mesh.SmoothWeight(), 0.5f);
    EXPECT_EQ(mesh.SmoothIterations(), 4);
    // The setter runs after the default of 4 has been checked, since it changes the panel. Zero is
    // raised to 1, not refused, so the old 4 does not survive.
    mesh.SetSmoothIterations(0);
    EXPECT_EQ(mesh.SmoothIterations(), 1) << "kept at one or more";

    // A document exists even while the editor is closed: its name is empty but its numbers are
    // already usable defaults.
    const physics::PhysicalMaterial& material = physical.Document();
    EXPECT_TRUE(material.name.empty());
    EXPECT_FLOAT_EQ(material.friction, 0.5f);
    EXPECT_FLOAT_EQ(material.restitution, 0.0f);
    EXPECT_FLOAT_EQ(material.density, 1000.0f);
}

TEST_F(FreshEditorTools, TheDockWindowsShowTheirFirstValues) {
    auto& streaming = Panel<TextureStreamingPanel>("Texture Streaming");
    EXPECT_EQ(streaming.Streamer(), nullptr);
    // The cap is held as text, so it starts as the characters "0" and not as an empty string.
    // EXPECT_STREQ compares the characters, not the pointers.
    EXPECT_STREQ(streaming.CapText(), "0");
    EXPECT_EQ(streaming.PumpBatch(), 4);

    auto& mobile = Panel<MobilePreviewPanel>("Mobile Preview");
    EXPECT_EQ(mobile.Tier(), platform::MobileTier::Medium);
    // The report can be built without a preview running; at the Medium tier it gives 1920 by 1080.
    const MobilePreviewReport report = mobile.BuildReport();
    EXPECT_EQ(report.previewWidth, 1920u);
    EXPECT_EQ(report.previewHeight, 1080u);
    EXPECT_FALSE(mobile.Previewing()) << "it offers Preview in Viewport";

    auto& motion = Panel<MotionMatchingWindow>("Motion Matching");
    // The path field is filled in although no library is loaded: a path in the buffer does not
    // mean that anything was read from it.
    EXPECT_EQ(motion.Panel().Library(), nullptr);
    EXPECT_STREQ(motion.Panel().AssetPathBuffer(), "projects/Gaitworks/Data/gaitworks.motionlib.json");

    auto& saves = Panel<SaveGamesPanel>("Save Inspector");
    EXPECT_STREQ(saves.SaveName(), "slot1");
    EXPECT_STREQ(saves.NewKey(), "");
}

// The graph, sequence and effects screens: closed, with their screen numbers,
// kind codes and first selections.
TEST_F(FreshEditorTools, TheSequenceAudioAndEffectsScreensStartClosedWithNothingSelected) {
    auto& sequencer = AssetEditor<SequencerScreen>(AssetEditorKind::Sequence);
    auto& cue = AssetEditor<SoundCueEditorScreen>(AssetEditorKind::SoundCue);
    auto& synth = AssetEditor<SynthSoundsEditorScreen>(AssetEditorKind::SynthSound);
    auto& vfx = AssetEditor<VFXSystemEditorScreen>(AssetEditorKind::VfxSystem);
    struct Row {
        const char* name;
        AssetEditorScreen* screen;
        int mode, kind;
    };
    // The last two numbers are the screen mode and the asset kind, which count separately: the
    // sequencer is mode 18 but kind 15. Written as literals, they fail if either enum is
    // renumbered.
    const Row rows[] = {{"sequencer", &sequencer, 18, 15}, {"sound cue", &cue, 20, 17}, {"synth sounds", &synth, 21, 18},
                        {"vfx system", &vfx, 24, 21}};
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        EXPECT_FALSE(row.screen->IsOpen());
        EXPECT_FALSE(row.screen->IsDirty());
        EXPECT_TRUE(row.screen->Path().empty());
        EXPECT_EQ(row.screen->UiMode(), row.mode);
        EXPECT_EQ(static_cast<int>(row.screen->Kind()), row.kind);
    }
    // Selections are indices, so nothing selected is -1; 0 would already mean the first track,
    // emitter or module.
    EXPECT_EQ(sequencer.SelectedTrack(), -1);
    EXPECT_EQ(vfx.SelectedEmitter(), -1);
    EXPECT_EQ(vfx.SelectedModule(), -1);
    const PreviewOrbitCamera& camera = vfx.PreviewCamera();
    EXPECT_FLOAT_EQ(camera.yaw, 0.6f);
    EXPECT_FLOAT_EQ(camera.pitch, 0.4f);
    EXPECT_FLOAT_EQ(camera.distance, 4.0f);
    EXPECT_FLOAT_EQ(camera.fovDegrees, 50.0f);
}

}  // namespace
}  // namespace zorv::editor::frames
