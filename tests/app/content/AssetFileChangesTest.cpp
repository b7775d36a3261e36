/*
 * Checks how a changed file's path is turned into a reload route and an asset path, and what
 * applying that change does to an engine. The classification tests need no engine: a path and the
 * watched folder go in, a route name and an asset path come out. The engine tests hand such paths
 * to ApplyAssetChange, which returns the route's name, or nothing when no route fits or the route
 * had nothing to act on. The save system, the physical material registry and the reload routes are
 * shared by the whole process, so tests that change them undo that before they end.
 */
#include "app/content/AssetFileChanges.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>
#include <memory>
#include <set>
#include <string>
#include <string_view>
#include <vector>

#include "app/engine/Engine.h"
#include "app/gameplay/GameplayModule.h"
#include "app/physics/PhysicsModule.h"
#include "app/screens/ScreensModule.h"
#include "asset/AssetKindRegistry.h"
#include "gameplay/SaveSystem.h"
#include "gameplay/SequenceRuntime.h"
#include "physics/PhysicalMaterialRegistry.h"
#include "world/Components.h"
#include "world/World.h"
#include "screens/WidgetLayer.h"
#include "tests/core/TempFolder.h"

namespace zorv::app {
namespace {

constexpr AssetChangeSource kWatch = AssetChangeSource::Watch;
constexpr AssetChangeSource kSave = AssetChangeSource::Save;

// One table row: a path as it is reported, and the route and asset path it must give. An empty
// route goes with an empty asset path and means that the file invalidates nothing. The folder
// comes last with a default so that most rows can leave it out.
struct ChangeCase {
    const char* changed;
    std::string_view route;
    const char* assetPath;
    const char* folder = ".";
};

TEST(AssetFileChanges, ChangedFilesNameTheAssetTheyInvalidate) {
    // Three kinds of suffix are covered. An asset's own extension keeps the path, a sidecar or
    // cooked suffix is cut off to reach the source ("./Textures/rock.png.astc.ktx2" gives
    // "Textures/rock.png"), and ".atlas.json" counts as one extension although it has two dots. A
    // leading "./" is dropped, and the case of an extension does not matter for the route but is
    // kept in the asset path.
    const ChangeCase cases[] = {
        {"./Models/rock.obj.meshsettings", "Mesh Settings", "Models/rock.obj"},
        {"./Materials/stone.zorvmat", "Material", "Materials/stone.zorvmat"},
        {"./Materials/stone_red.matinst", "Material", "Materials/stone_red.matinst"},
        {"./Characters/hero.zorvanimbp", "Animation Blueprint", "Characters/hero.zorvanimbp"},
        {"Characters/hero.zorvanimbp", "Animation Blueprint", "Characters/hero.zorvanimbp"},
        {"./Cinematics/intro.zorvseq", "Sequence", "Cinematics/intro.zorvseq"},
        {"./Blueprints/door.zorvbp", "Visual Script", "Blueprints/door.zorvbp"},
        {"./AI/guard.zorvbt", "AI Document", "AI/guard.zorvbt"},
        {"./AI/guard.zorvbb", "AI Document", "AI/guard.zorvbb"},
        {"./UI/menu.zorvwidget", "Widget", "UI/menu.zorvwidget"},
        {"./Effects/sparks.zorvvfx", "Effect", "Effects/sparks.zorvvfx"},
        {"UI/icons.atlas.json", "Texture Atlas", "UI/icons.atlas.json"},
        {"a.atlas.json", "Texture Atlas", "a.atlas.json"},
        {".atlas.json", "", ""},
        {"Physics/ice.zorvphysm", "Physical Material", "Physics/ice.zorvphysm"},
        {"Physics/ice.ZORVPHYSM", "Physical Material", "Physics/ice.ZORVPHYSM"},
        // A sidecar with no model name before its suffix belongs to no model.
        {"./Models/.meshsettings", "", ""},
        {"./.meshsettings", "", ""},
        {"./Models/rock.obj", "Model", "Models/rock.obj"},
        {"./Models/hero.glb", "Model", "Models/hero.glb"},
        {"./Models/hero.glb.zmesh", "Model", "Models/hero.glb"},
        {"./Models/hero.glb.zorvskel", "Skeleton", "Models/hero.glb.zorvskel"},
        {"./Rigs/hero.skeleton", "Skeleton", "Rigs/hero.skeleton"},
        {"./Textures/rock.png", "Texture", "Textures/rock.png"},
        {"./Textures/rock.JPG", "Texture", "Textures/rock.JPG"},
        {"./Textures/rock.png.texsettings", "Texture", "Textures/rock.png"},
        {"./Textures/rock.png.dds", "Texture", "Textures/rock.png"},
        {"./Textures/rock.png.astc.ktx2", "Texture", "Textures/rock.png"},
        {"./Textures/.texsettings", "", ""},
        {"./Materials/stone.ZORVMAT", "Material", "Materials/stone.ZORVMAT"},
        {"./Materials/stone.zorvmat.bak", "", ""},
        // Under a project folder the asset is named as the project names it.
        {"/work/Arena/Models/rock.obj.meshsettings", "Mesh Settings", "Models/rock.obj", "/work/Arena"},
        {"/work/Arena/Materials/stone.zorvmat", "Material", "Materials/stone.zorvmat", "/work/Arena"},
        {"/work/Arena/.meshsettings", "", "", "/work/Arena"},
        // A folder that only starts like the watched one is not inside it.
        {"/work/Arena2/stone.zorvmat", "Material", "/work/Arena2/stone.zorvmat", "/work/Arena"},
    };
    for (const ChangeCase& c : cases) {
        const ClassifiedAssetChange change = ClassifyAssetChange(c.changed, c.folder);
        // EXPECT lets the loop go on after a mismatch, so one run reports each wrong row, with its
        // path in the message.
        EXPECT_EQ(change.route, c.route) << c.changed;
        EXPECT_EQ(change.assetPath, c.assetPath) << c.changed;
    }
}

// An engine as a test drives it: its modules made, none started, and no world.
struct AssetFileChangesOnEngine : ::testing::Test {
    // gtest builds a new fixture object for each test, so a world or a started module never
    // carries over through the engine.
    Engine engine;
};

TEST_F(AssetFileChangesOnEngine, MissingTargetsSkipTheirInvalidation) {
    // With no world and no started module, these changes find nothing to act on. The last one,
    // "./notes.txt", has an extension that no row of the classification table names.
    for (const char* changed : {"./Models/rock.obj.meshsettings", "./Characters/hero.zorvanimbp", "./Models/hero.glb",
                                "./Textures/rock.png.texsettings", "./intro.zorvseq", "./Blueprints/door.zorvbp",
                                "./AI/guard.zorvbt", "./Effects/sparks.zorvvfx", "./notes.txt"}) {
        EXPECT_EQ(ApplyAssetChange(engine, changed, ".", kWatch), "") << changed;
    }
    // These three routes give their name even on this bare engine, so a returned name alone does
    // not prove that a loaded asset was reloaded.
    EXPECT_EQ(ApplyAssetChange(engine, "./Materials/stone.zorvmat", ".", kWatch), "Material");
    EXPECT_EQ(ApplyAssetChange(engine, "./Rigs/hero.skeleton", ".", kWatch), "Skeleton");
    EXPECT_EQ(ApplyAssetChange(engine, "./Data/loot.zorvtable", ".", kSave), "Data Document");
    // Every kind the classifier names reaches the watch.
    const std::vector<std::string> watched = AssetWatchExtensions();
    for (const char* e : {".meshsettings", ".zorvseq", ".zorvbp", ".zorvwidget", ".zorvskel", ".skeleton", ".glb", ".png",
                          ".texsettings", ".dds", ".ktx2"}) {
        EXPECT_NE(std::find(watched.begin(), watched.end(), e), watched.end()) << e;
    }
}

// Each route reloads registered kinds, and no two routes share a name, a kind or a suffix.
TEST(AssetFileChanges, RoutesNameRegisteredKindsAndRefuseTakenOnes) {
    std::vector<std::string_view> kinds;
    for (const asset::AssetKindDescription* kind : asset::AssetKinds().Kinds()) kinds.push_back(kind->name);
    AssetReloadRoutes& routes = AssetReloadRoutes::Instance();
    // Taken before the refused registrations, so that the same count at the end proves that none
    // of them was added.
    const size_t registered = routes.Routes().size();
    ASSERT_GT(registered, 0u);
    // A set drops duplicates, so its size equals the route count only when the names all differ.
    std::set<std::string_view> names;
    for (const AssetReloadRoute* route : routes.Routes()) names.insert(route->name);
    EXPECT_EQ(names.size(), registered) << "each route under a name of its own";
    for (const AssetReloadRoute* route : routes.Routes()) {
        for (const std::string_view kind : route->kinds)
            EXPECT_NE(std::find(kinds.begin(), kinds.end(), kind), kinds.end()) << route->name << ": " << kind;
    }
    // These arrays and the routes built from them are static, so nothing the process-wide route
    // list might keep of them can dangle after the test.
    static constexpr std::string_view kMaterials[] = {"Material"};
    static constexpr std::string_view kDds[] = {".dds"};
    static constexpr std::string_view kAtlas[] = {".atlas.json"};
    static constexpr std::string_view kNew[] = {"Sound Cue"};
    // Succeeds without touching the engine. A row that carries it has a reload step, so its
    // refusal must come from its name, kinds or sidecars.
    auto step = [](Engine&, const std::string&, AssetChangeSource) { return true; };
    // In order: a taken name, a taken kind, a sidecar suffix the textures already claim, a sidecar
    // equal to the atlas extension, no reload step, and no name. The third row, for example, uses
    // a name and a kind that are free and clashes on ".dds" alone.
    static const AssetReloadRoute refused[] = {
        {.name = "Texture", .kinds = kNew, .reload = step},
        {.name = "Cue", .kinds = kMaterials, .reload = step},
        {.name = "Cue", .kinds = kNew, .sidecars = kDds, .reload = step},
        {.name = "Cue", .kinds = kNew, .sidecars = kAtlas, .reload = step},
        {.name = "Cue", .kinds = kNew},
        {.kinds = kNew, .reload = step},
    };
    for (const AssetReloadRoute& route : refused) EXPECT_FALSE(routes.Register(route)) << route.name;
    EXPECT_EQ(routes.Routes().size(), registered);
    EXPECT_EQ(ClassifyAssetChange("a.zorvcue", "").route, "");
}

// A sequence that failed to load is tried again after its file changed.
TEST_F(AssetFileChangesOnEngine, ChangedSequenceIsReadAgain) {
    // The fixture starts no module, so the test sets a world and starts the gameplay module
    // itself; the Stop call further down is its counterpart.
    engine.SetWorldForTesting(std::make_unique<core::World>());
    GameplayModule& gameplay = *engine.Find<GameplayModule>();
    ASSERT_TRUE(gameplay.Start(engine));
    gameplay::SequenceRuntime& sequences = *gameplay.GetSequenceRuntime();
    EXPECT_EQ(sequences.LoadSequence("Cinematics/missing.zorvseq"), nullptr);
    // An ASSERT, because the check after the change would prove nothing if the path had never been
    // recorded as failed.
    ASSERT_EQ(sequences.failedPaths.count("Cinematics/missing.zorvseq"), 1u);
    // The file is still missing, so the route's name is returned for dropping the failure mark and
    // not for a successful load. The mark is stored without "./", so it is found only because the
    // classifier strips that prefix first.
    EXPECT_EQ(ApplyAssetChange(engine, "./Cinematics/missing.zorvseq", ".", kWatch), "Sequence");
    EXPECT_EQ(sequences.failedPaths.count("Cinematics/missing.zorvseq"), 0u);
    gameplay.Stop(engine);
    // The save system outlives this engine, so whatever was set on it while the module ran would
    // otherwise reach later tests.
    gameplay::SaveSystem::Get().SetBackends({}, {});
    gameplay::SaveSystem::Get().SetSaveDirectory("");
}

// A shown widget file is read again when it changes; the others stay unshown.
TEST_F(AssetFileChangesOnEngine, ChangedWidgetFileIsShownAgain) {
    test::TempFolder folder("widget_change");
    const std::string menu = folder / "menu.zorvwidget";
    // The temporary stream is destroyed at the end of the statement, which flushes and closes the
    // file before the layer reads it.
    std::ofstream(menu) << R"({"root": {"name": "Old", "kind": 0}})";
    ui::WidgetLayer& layer = engine.Find<ScreensModule>()->Layer();
    ASSERT_TRUE(layer.Show(menu));
    std::ofstream(menu, std::ios::trunc) << R"({"root": {"name": "New", "kind": 0}})";
    // The watched folder does not contain the file, so the asset path stays the full path. That is
    // the name Show was given, and the layer needs the same name to find the entry.
    EXPECT_EQ(ApplyAssetChange(engine, menu, folder.Path().string() + "/elsewhere", kWatch), "Widget");
    EXPECT_EQ(layer.GetEntry(menu)->tree.root->name, "New");
    // This file was never shown. The route still returns its name, and the count of one shows that
    // a change does not put a new widget on screen.
    EXPECT_EQ(ApplyAssetChange(engine, folder / "other.zorvwidget", "", kSave), "Widget");
    EXPECT_EQ(layer.ShownCount(), 1u);
}

// A changed physical material is read again, and every body using it is
// rebuilt: those without the rebuild tag get it, the others keep theirs.
// Without a world nothing is touched, nor by a name that is only the extension.
TEST_F(AssetFileChangesOnEngine, ChangedPhysicalMaterialRebuildsTheBodiesThatUseIt) {
    const std::string ice = "Physics/ice.zorvphysm";
    physics::PhysicalMaterialRegistry& registry = physics::PhysicalMaterialRegistry::Instance();
    physics::PhysicalMaterial stored;
    stored.friction = 0.05f;
    registry.Store(ice, stored);
    registry.Store(".zorvphysm", stored);
    // The stored material must survive this call: with no world the route stops before it drops
    // the entry.
    EXPECT_EQ(ApplyAssetChange(engine, ice, "", kSave), "");
    EXPECT_NE(registry.Find(ice), nullptr);

    engine.SetWorldForTesting(std::make_unique<core::World>());
    core::World& world = *engine.GetWorld();
    // Makes an entity whose rigid body names the material. The name goes into a fixed array, where
    // snprintf cuts what does not fit and still ends it with a zero.
    auto body = [&](const char* material, bool tagged) {
        const EntityID e = world.CreateEntity();
        RigidBodyComponent rigid;
        std::snprintf(rigid.physicalMaterial, sizeof(rigid.physicalMaterial), "%s", material);
        world.AddComponent(e, rigid);
        if (tagged) world.AddComponent(e, PhysicsBodyTag{});
        return e;
    };
    const EntityID untagged = body(ice.c_str(), false), tagged = body(ice.c_str(), true), other = body("Physics/mud.zorvphysm", false);
    const EntityID unnamed = body(".zorvphysm", false);
    // Whole vectors are compared, so the order counts too: the ice bodies come in the order they
    // were created, and the mud body is left out.
    EXPECT_EQ(CollectBodiesWithPhysicalMaterial(world, ice), (std::vector<EntityID>{untagged, tagged}));
    // Both a stored entry and a body carry this bare extension, so only the name itself can be the
    // reason that nothing happens.
    EXPECT_EQ(ApplyAssetChange(engine, ".zorvphysm", "", kSave), "");
    EXPECT_NE(registry.Find(".zorvphysm"), nullptr);
    EXPECT_FALSE(world.HasComponent<PhysicsBodyTag>(unnamed));
    EXPECT_EQ(ApplyAssetChange(engine, ice, "", kSave), "Physical Material");
    // Null means that the stored entry was dropped; the same call found it before the change was
    // applied.
    EXPECT_EQ(registry.Find(ice), nullptr);
    EXPECT_TRUE(world.HasComponent<PhysicsBodyTag>(untagged));
    EXPECT_TRUE(world.HasComponent<PhysicsBodyTag>(tagged));
    EXPECT_FALSE(world.HasComponent<PhysicsBodyTag>(other));
    // The ice entry is already gone, which leaves this one as the test's last trace in the shared
    // registry.
    registry.Forget(".zorvphysm");
    engine.SetWorldForTesting(nullptr);
}

}  // namespace
}  // namespace zorv::app
