/*
 * Checks how a changed file on disk is turned into the name of an asset and then into the reload
 * of whatever uses it. ClassifyAssetChange works from the path and the watched folder alone, while
 * ApplyAssetChange acts on the systems given in AssetChangeTargets. For most kinds tried here a
 * null target means the change is skipped and None is returned, so each later test fills in just
 * the target it needs. The asset path has to come out exactly as the runtime stored it, since
 * failed sequences, shown widgets and physical materials are all looked up by that string.
 */
#include "app/AssetFileChanges.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>
#include <string>
#include <vector>

#include "gameplay/SequenceRuntime.h"
#include "physics/PhysicalMaterialRegistry.h"
#include "world/Components.h"
#include "world/World.h"
#include "screens/WidgetLayer.h"
#include "tests/core/TempFolder.h"

namespace zorv::app {
namespace {

// One row of the table: the path as the watch reports it, and the kind and asset name expected
// from it. The folder defaults to the current directory, so only rows about a project folder need
// to give it.
struct ChangeCase {
    const char* changed;
    AssetChange kind;
    const char* assetPath;
    const char* folder = ".";
};

TEST(AssetFileChanges, ChangedFilesNameTheAssetTheyInvalidate) {
    // Files that belong to another asset name their owner: rock.png.astc.ktx2 loses both suffixes
    // and gives Textures/rock.png, and hero.glb.zmesh gives Models/hero.glb. A skeleton is an
    // asset of its own, so hero.glb.zorvskel keeps its full name. Extensions are compared with
    // case, which is why rock.JPG gives None.
    const ChangeCase cases[] = {
        {"./Models/rock.obj.meshsettings", AssetChange::MeshSettings, "Models/rock.obj"},
        {"./Materials/stone.zorvmat", AssetChange::Material, "Materials/stone.zorvmat"},
        {"./Materials/stone_red.matinst", AssetChange::Material, "Materials/stone_red.matinst"},
        {"./Characters/hero.zorvanimbp", AssetChange::Blueprint, "Characters/hero.zorvanimbp"},
        {"Characters/hero.zorvanimbp", AssetChange::Blueprint, "Characters/hero.zorvanimbp"},
        {"./Cinematics/intro.zorvseq", AssetChange::Sequence, "Cinematics/intro.zorvseq"},
        {"./Blueprints/door.zorvbp", AssetChange::VisualScript, "Blueprints/door.zorvbp"},
        {"./AI/guard.zorvbt", AssetChange::AIDocument, "AI/guard.zorvbt"},
        {"./AI/guard.zorvbb", AssetChange::AIDocument, "AI/guard.zorvbb"},
        {"./UI/menu.zorvwidget", AssetChange::Widget, "UI/menu.zorvwidget"},
        {"./Effects/sparks.zorvvfx", AssetChange::VFXSystem, "Effects/sparks.zorvvfx"},
        {"UI/icons.atlas.json", AssetChange::TextureAtlas, "UI/icons.atlas.json"},
        {"a.atlas.json", AssetChange::TextureAtlas, "a.atlas.json"},
        {".atlas.json", AssetChange::None, ""},
        {"Physics/ice.zorvphysm", AssetChange::PhysicalMaterial, "Physics/ice.zorvphysm"},
        {".zorvphysm", AssetChange::None, ""},
        {"Physics/ice.ZORVPHYSM", AssetChange::None, ""},
        // A sidecar with no model name before its suffix belongs to no model.
        {"./Models/.meshsettings", AssetChange::None, ""},
        {"./.meshsettings", AssetChange::None, ""},
        {"./Models/rock.obj", AssetChange::Model, "Models/rock.obj"},
        {"./Models/hero.glb", AssetChange::Model, "Models/hero.glb"},
        {"./Models/hero.glb.zmesh", AssetChange::Model, "Models/hero.glb"},
        {"./Models/hero.glb.zorvskel", AssetChange::Skeleton, "Models/hero.glb.zorvskel"},
        {"./Rigs/hero.skeleton", AssetChange::Skeleton, "Rigs/hero.skeleton"},
        {"./Textures/rock.png", AssetChange::Texture, "Textures/rock.png"},
        {"./Textures/rock.JPG", AssetChange::None, ""},
        {"./Textures/rock.png.texsettings", AssetChange::Texture, "Textures/rock.png"},
        {"./Textures/rock.png.dds", AssetChange::Texture, "Textures/rock.png"},
        {"./Textures/rock.png.astc.ktx2", AssetChange::Texture, "Textures/rock.png"},
        {"./Textures/.texsettings", AssetChange::None, ""},
        {"./Materials/stone.ZORVMAT", AssetChange::None, ""},
        {"./Materials/stone.zorvmat.bak", AssetChange::None, ""},
        // Under a project folder the asset is named as the project names it.
        {"/work/Arena/Models/rock.obj.meshsettings", AssetChange::MeshSettings, "Models/rock.obj", "/work/Arena"},
        {"/work/Arena/Materials/stone.zorvmat", AssetChange::Material, "Materials/stone.zorvmat", "/work/Arena"},
        {"/work/Arena/.meshsettings", AssetChange::None, "", "/work/Arena"},
        // A folder that only starts like the watched one is not inside it.
        {"/work/Arena2/stone.zorvmat", AssetChange::Material, "/work/Arena2/stone.zorvmat", "/work/Arena"},
    };
    for (const ChangeCase& c : cases) {
        const ClassifiedAssetChange change = ClassifyAssetChange(c.changed, c.folder);
        EXPECT_EQ(change.kind, c.kind) << c.changed;
        // For None the asset path must be empty as well, so a caller cannot pick up a half-parsed
        // name.
        EXPECT_EQ(change.assetPath, c.assetPath) << c.changed;
    }
}

TEST(AssetFileChanges, MissingTargetsSkipTheirInvalidation) {
    // Every target is left at its default here, so the calls below have no system to act on.
    const AssetChangeTargets none;
    for (const char* changed : {"./Models/rock.obj.meshsettings", "./Characters/hero.zorvanimbp", "./Models/hero.glb",
                                "./Textures/rock.png.texsettings", "./intro.zorvseq", "./Blueprints/door.zorvbp",
                                "./UI/menu.zorvwidget", "./notes.txt"}) {
        // All of these but notes.txt are known kinds, so their None means that nothing was
        // applied, not that the file was not recognised.
        EXPECT_EQ(ApplyAssetChange(changed, ".", none), AssetChange::None) << changed;
    }
    // Materials and skeletons report their kind even with no targets set, so a None from
    // ApplyAssetChange depends on the kind as well as on the targets.
    EXPECT_EQ(ApplyAssetChange("./Materials/stone.zorvmat", ".", none), AssetChange::Material);
    EXPECT_EQ(ApplyAssetChange("./Rigs/hero.skeleton", ".", none), AssetChange::Skeleton);
    // Every kind the classifier names reaches the watch.
    const std::vector<std::string>& watched = AssetWatchExtensions();
    for (const char* e : {".meshsettings", ".zorvseq", ".zorvbp", ".zorvwidget", ".zorvskel", ".skeleton", ".glb", ".png",
                          ".texsettings", ".dds", ".ktx2"}) {
        // An extension that is classified but not watched would never have its changes delivered,
        // and its reload would silently not happen.
        EXPECT_NE(std::find(watched.begin(), watched.end(), e), watched.end()) << e;
    }
}

// A sequence that failed to load is tried again after its file changed.
TEST(AssetFileChanges, ChangedSequenceIsReadAgain) {
    gameplay::SequenceRuntime sequences;
    // The file does not exist, so the load returns null and the path is remembered as failed.
    EXPECT_EQ(sequences.LoadSequence("Cinematics/missing.zorvseq"), nullptr);
    ASSERT_EQ(sequences.failedPaths.count("Cinematics/missing.zorvseq"), 1u);
    AssetChangeTargets targets;
    targets.sequences = &sequences;
    // The leading "./" is removed before the lookup. The failed path was stored without it, and
    // the entry would otherwise stay in the set.
    EXPECT_EQ(ApplyAssetChange("./Cinematics/missing.zorvseq", ".", targets), AssetChange::Sequence);
    EXPECT_EQ(sequences.failedPaths.count("Cinematics/missing.zorvseq"), 0u);
}

// A shown widget file is read again when it changes; the others stay unshown.
TEST(AssetFileChanges, ChangedWidgetFileIsShownAgain) {
    test::TempFolder folder("widget_change");
    const std::string menu = folder / "menu.zorvwidget";
    // The stream is a temporary, closed at the end of the statement, so the text is on disk before
    // the layer reads it.
    std::ofstream(menu) << R"({"root": {"name": "Old", "kind": 0}})";
    ui::WidgetLayer layer;
    ASSERT_TRUE(layer.Show(menu));
    std::ofstream(menu, std::ios::trunc) << R"({"root": {"name": "New", "kind": 0}})";
    AssetChangeTargets targets;
    targets.widgets = &layer;
    // The file is not inside the folder passed here, so its path stays whole, the same string the
    // layer was given in Show.
    EXPECT_EQ(ApplyAssetChange(menu, folder.Path().string() + "/elsewhere", targets), AssetChange::Widget);
    // The entry is looked up again after the change rather than held across it, so the check does
    // not depend on the old tree surviving the reload.
    EXPECT_EQ(layer.GetEntry(menu)->tree.root->name, "New");
    // This widget was never shown. Its change still counts as handled, but it must not bring the
    // widget on screen, so the count stays at 1.
    EXPECT_EQ(ApplyAssetChange(folder / "other.zorvwidget", "", targets), AssetChange::Widget);
    EXPECT_EQ(layer.ShownCount(), 1u);
}

// A changed physical material is read again, and every body using it is
// rebuilt: those without the rebuild tag get it, the others keep theirs.
// Without a world nothing is touched.
TEST(AssetFileChanges, ChangedPhysicalMaterialRebuildsTheBodiesThatUseIt) {
    const std::string ice = "Physics/ice.zorvphysm";
    // The registry is one instance shared by the whole process, so what is stored here can be seen
    // by other tests until it is dropped. The change applied further down removes it.
    physics::PhysicalMaterialRegistry& registry = physics::PhysicalMaterialRegistry::Instance();
    physics::PhysicalMaterial stored;
    stored.friction = 0.05f;
    registry.Store(ice, stored);
    AssetChangeTargets targets;
    // With no world the call must leave the registry alone too: the stored material can still be
    // found afterwards.
    EXPECT_EQ(ApplyAssetChange(ice, "", targets), AssetChange::None);
    EXPECT_NE(registry.Find(ice), nullptr);

    core::World world;
    // The component keeps the material path in a fixed array, so snprintf bounds the copy by the
    // array's size and always ends it with a null.
    auto body = [&](const char* material, bool tagged) {
        const EntityID e = world.CreateEntity();
        RigidBodyComponent rigid;
        std::snprintf(rigid.physicalMaterial, sizeof(rigid.physicalMaterial), "%s", material);
        world.AddComponent(e, rigid);
        if (tagged) world.AddComponent(e, PhysicsBodyTag{});
        return e;
    };
    // The three initialisers run from left to right, so the untagged body is created before the
    // tagged one. The third uses another material and serves as the control.
    const EntityID untagged = body(ice.c_str(), false), tagged = body(ice.c_str(), true), other = body("Physics/mud.zorvphysm", false);
    // The vectors are compared element by element, so the order of the result matters as well as
    // its contents.
    EXPECT_EQ(CollectBodiesWithPhysicalMaterial(world, ice), (std::vector<EntityID>{untagged, tagged}));
    targets.world = &world;
    // The world is the only thing added since the call that returned None, so it alone makes the
    // difference.
    EXPECT_EQ(ApplyAssetChange(ice, "", targets), AssetChange::PhysicalMaterial);
    // The stored entry is gone, so a rebuilt body cannot pick up the old friction of 0.05 from it.
    EXPECT_EQ(registry.Find(ice), nullptr);
    EXPECT_TRUE(world.HasComponent<PhysicsBodyTag>(untagged));
    EXPECT_TRUE(world.HasComponent<PhysicsBodyTag>(tagged));
    // A body with another material must not be marked, or one edited file would rebuild bodies it
    // has nothing to do with.
    EXPECT_FALSE(world.HasComponent<PhysicsBodyTag>(other));
}

}  // namespace
}  // namespace zorv::app
