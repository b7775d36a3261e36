// What every reader of the asset kinds answers for each file kind: the editor
// that opens it, the content browser's type filter that shows it, the row of
// the create menu that makes it, and, with the editor running, the screen each
// kind's editor is shown under and the console commands the editors bring.
// The kinds are the engine's; what the editor makes of them, its domains' bindings.

#include <gtest/gtest.h>

#include <span>
#include <string>
#include <vector>

#include "asset/AssetKindRegistry.h"
#include "editor/panels/content/ContentBrowser.h"
#include "editor/shell/asseteditors/AssetEditorKind.h"
#include "editor/shell/asseteditors/AssetKindBindings.h"
#include "editor/shell/asseteditors/EditorUiMode.h"
#include "editor/shell/asseteditors/NewAssetKinds.h"
#include "editor/shell/viewport/PendingMaterialDrop.h"
#include "tests/editor/EditorFramesFixture.h"
#include "world/Components.h"

namespace zorv::editor {
namespace {

namespace fs = std::filesystem;

using K = AssetEditorKind;

// One row holds what the separate readers must agree on for one extension. K::None stands for a
// file that no editor opens and that gets a message instead.
struct KindCase {
    const char* extension;
    K kind;
    int browserFilter;    // the one type filter (ContentBrowser::kTypeFilters) that shows it; 0: only "All"
    const char* newAsset;  // the create menu's row making it; empty: none
};

// The type filters beyond "All" that show a file of `extension`.
std::vector<int> FiltersShowing(const std::string& extension) {
    // All matching filters are collected, not just the first, so an extension that shows up under
    // two of them fails the comparison.
    std::vector<int> filters;
    for (int f = 1; f < static_cast<int>(ContentBrowser::kTypeFilters.size()); ++f)
        if (ContentBrowser::MatchesTypeFilter(f, extension, false)) filters.push_back(f);
    return filters;
}

// Gives the name of the first row that makes this extension. With no such row it returns an empty
// string, which equals the empty newAsset of the table, so both outcomes go through one
// comparison.
std::string NewAssetRowFor(const std::string& extension) {
    for (const NewAssetKind& row : GetNewAssetKinds())
        if (row.extension == extension) return std::string(row.displayName);
    return {};
}

// Without an editor running: the program's kinds, and the kinds and bindings the editor's
// domains add at its start (the test program adds them before any test).
class AssetKindReadersTest : public ::testing::Test {};

TEST_F(AssetKindReadersTest, EveryExtensionAgreesAcrossReaders) {
    // Several kinds have two extensions but a create row for only one of them: .zorvcurve and
    // .curve both open the curve editor, and the menu makes only the first. A kind of None says
    // nothing about the filter: .wav opens no editor and is still shown under filter 4.
    const std::vector<KindCase> cases = {
        {".zorvscene", K::Scene, 6, "Scene"}, {".ofpa", K::Scene, 6, ""},
        {".lua", K::Text, 5, "Lua Script"}, {".py", K::Text, 5, ""}, {".verse", K::Text, 5, ""},
        {".txt", K::Text, 0, ""}, {".md", K::Text, 0, ""}, {".ini", K::Text, 0, ""}, {".csv", K::Text, 0, ""},
        {".glsl", K::Text, 7, ""}, {".hlsl", K::Text, 7, ""}, {".vert", K::Text, 7, ""}, {".frag", K::Text, 7, ""},
        {".comp", K::Text, 7, ""}, {".prefab", K::Text, 0, ""}, {".zorvproj", K::Text, 0, ""}, {".mtl", K::Text, 3, ""},
        {".png", K::Texture, 2, ""}, {".jpg", K::Texture, 2, ""}, {".jpeg", K::Texture, 2, ""},
        {".tga", K::Texture, 2, ""}, {".bmp", K::Texture, 2, ""}, {".hdr", K::Texture, 2, ""},
        {".texsettings", K::Texture, 2, ""},
        {".meshsettings", K::StaticMesh, 1, ""}, {".gltf", K::StaticMesh, 1, ""}, {".glb", K::StaticMesh, 1, ""},
        {".obj", K::StaticMesh, 1, ""}, {".fbx", K::StaticMesh, 1, ""},
        {".matinst", K::MaterialInstance, 3, "Material Instance"},
        {".zorvcurve", K::Curve, 0, "Curve"}, {".curve", K::Curve, 0, ""},
        {".zorvskel", K::Skeleton, 0, "Skeleton"}, {".skeleton", K::Skeleton, 0, ""},
        {".zorvbb", K::Blackboard, 0, "Blackboard"}, {".blackboard", K::Blackboard, 0, ""},
        {".zorvtable", K::DataTable, 0, "Data Table"}, {".datatable", K::DataTable, 0, ""},
        {".zorvbt", K::BehaviorTree, 0, "Behavior Tree"},
        {".zorvwidget", K::Widget, 0, "UI Widget"},
        {".zorvanimbp", K::AnimBlueprint, 0, "Animation Blueprint"},
        {".zorvseq", K::Sequence, 0, "Level Sequence"},
        {".zorvmatfn", K::MaterialFunction, 3, "Material Function"},
        {".zorvcue", K::SoundCue, 4, "Sound Cue"},
        {".zorvmeta", K::SynthSound, 4, "SynthSounds"},
        {".zorvmod", K::VfxModule, 0, "Particle Module"},
        {".zorvemit", K::VfxEmitter, 0, "Particle Emitter"},
        {".zorvvfx", K::VfxSystem, 0, "Particle System"},
        {".zorvphysm", K::PhysicalMaterial, 3, "Physical Material"},
        {".zorvmesh", K::EditableMesh, 1, "Editable Mesh"},
        {".zorvmat", K::Material, 3, "Material"},
        {".zorvbp", K::Blueprint, 0, "Blueprint"},
        {".wav", K::None, 4, ""}, {".ogg", K::None, 4, ""}, {".mp3", K::None, 4, ""}, {".flac", K::None, 4, ""},
        {".ktx", K::None, 2, ""}, {".dds", K::None, 2, ""}, {".spv", K::None, 7, ""}, {".mat", K::None, 0, ""},
        {".zorvstr", K::None, 0, ""}, {".scene", K::None, 6, ""},
    };
    for (const KindCase& c : cases) {
        SCOPED_TRACE(c.extension);
        // A file that is not there: the name alone decides (a ".scene" that holds no scene opens nothing).
        const AssetEditorChoice choice = GetAssetEditorKind(std::string("Content/Missing") + c.extension);
        EXPECT_EQ(choice.kind, static_cast<uint8_t>(c.kind));
        // This holds in both directions: a kind with an editor must come without a message, and a
        // kind without one must explain itself.
        EXPECT_EQ(choice.message.empty(), c.kind != K::None);
        // A filter of 0 turns into an empty list, not a list holding 0, because the search starts
        // at 1. So .png expects exactly {2} and .txt expects {}.
        EXPECT_EQ(FiltersShowing(c.extension), c.browserFilter ? std::vector<int>{c.browserFilter} : std::vector<int>{});
        EXPECT_EQ(NewAssetRowFor(c.extension), c.newAsset);
    }
    // Audio and the old material files each have a message of their own that says what to do
    // instead; .zorvstr shows the general one, which names the extension.
    EXPECT_EQ(GetAssetEditorKind("a.wav").message, "Audio has no editor: drag the file into the viewport for a sound source");
    EXPECT_EQ(GetAssetEditorKind("a.mat").message, "Old .mat files are not read; make a .zorvmat in the Material Editor");
    EXPECT_EQ(GetAssetEditorKind("a.zorvstr").message, "No editor opens .zorvstr files");
}

TEST_F(AssetKindReadersTest, CreateMenuRowsKeepTheirOrderAndFirstContents) {
    struct Row {
        const char* displayName;
        const char* defaultName;
        const char* category;
        K kind;
    };
    // The position in this list is part of what is checked, so a new create row has to be added
    // here at the same place it takes in the menu, with its category.
    const std::vector<Row> expected = {
        {"Lua Script", "NewScript", "Basic", K::Text},
        {"Scene", "NewScene", "Basic", K::Scene},
        {"Data Table", "NewDataTable", "Basic", K::DataTable},
        {"Curve", "NewCurve", "Basic", K::Curve},
        {"Blueprint", "NewBlueprint", "Basic", K::Blueprint},
        {"Material", "NewMaterial", "Materials", K::Material},
        {"Material Instance", "NewMaterialInstance", "Materials", K::MaterialInstance},
        {"Material Function", "NewMaterialFunction", "Materials", K::MaterialFunction},
        {"Physical Material", "NewPhysicalMaterial", "Materials", K::PhysicalMaterial},
        {"Particle System", "NewParticleSystem", "Effects", K::VfxSystem},
        {"Particle Emitter", "NewEmitter", "Effects", K::VfxEmitter},
        {"Particle Module", "NewModule", "Effects", K::VfxModule},
        {"Behavior Tree", "NewBehaviorTree", "AI", K::BehaviorTree},
        {"Blackboard", "NewBlackboard", "AI", K::Blackboard},
        {"Animation Blueprint", "NewAnimBlueprint", "Animation", K::AnimBlueprint},
        {"Skeleton", "NewSkeleton", "Animation", K::Skeleton},
        {"Level Sequence", "NewSequence", "Animation", K::Sequence},
        {"Sound Cue", "NewSoundCue", "Audio", K::SoundCue},
        {"SynthSounds", "NewSynthSounds", "Audio", K::SynthSound},
        {"UI Widget", "NewWidget", "UI", K::Widget},
        {"Editable Mesh", "NewMesh", "Modeling", K::EditableMesh},
    };
    const std::span<const NewAssetKind> rows = GetNewAssetKinds();
    // The loop indexes both lists with one counter, so a different length must end the test before
    // it reads past the shorter one.
    ASSERT_EQ(rows.size(), expected.size());
    for (size_t i = 0; i < rows.size(); ++i) {
        SCOPED_TRACE(expected[i].displayName);
        EXPECT_EQ(rows[i].displayName, expected[i].displayName);
        EXPECT_EQ(rows[i].defaultName, expected[i].defaultName);
        EXPECT_EQ(rows[i].category, expected[i].category);
        EXPECT_EQ(rows[i].assetType, static_cast<uint8_t>(expected[i].kind));
        // Only the script and the scene start with text; every other editor writes its own new file.
        const std::string first = NewAssetInitialContent(rows[i], "Thing");
        // Both sides are booleans, so the check works both ways: the script and the scene must
        // have text, and each of the other rows must have none.
        EXPECT_EQ(first.empty(), expected[i].kind != K::Text && expected[i].kind != K::Scene);
        // Closes the circle between the menu and the editors: a file with the row's extension must
        // open in the editor of the row's own kind. A row with a mistyped extension fails here
        // even if its names are right.
        EXPECT_EQ(GetAssetEditorKind(std::string("x") + std::string(rows[i].extension)).kind, rows[i].assetType);
    }
    // Rows 1 and 0 are the scene and the script, by the order checked above. The name given
    // appears in the script's first comment line but not in the scene, which starts as an empty
    // list of entities.
    EXPECT_EQ(NewAssetInitialContent(rows[1], "Thing"), "{\n  \"version\": 2,\n  \"entities\": []\n}\n");
    EXPECT_TRUE(NewAssetInitialContent(rows[0], "Thing").starts_with("-- Thing\n"));
}

// A domain's kind, registered with one line, reaches every reader, engine and editor alike.
TEST_F(AssetKindReadersTest, AKindRegisteredOnceReachesEveryReader) {
    // These objects are static because the lookups further down give back their very addresses.
    // The registry refers to them instead of holding copies, so they have to live longer than this
    // test body.
    static constexpr std::string_view kGadget[] = {".zorvgadget"};
    static constexpr asset::AssetKindDescription kGadgetKind{"Gadget", kGadget, asset::AssetType::Unknown,
                                                             asset::PackClass::JsonDocument};
    static constexpr OntoEntityDrop kGadgetDrop{"Gadget", 8, nullptr, nullptr};
    // The binding finds its kind by the name "Gadget", not by the extension. It borrows the data
    // table's editor and the Materials group, so the test needs no editor or filter of its own.
    static constexpr AssetKindBinding kGadgetBinding{
        .kind = "Gadget", .editor = K::DataTable, .group = BrowserGroup::Materials, .drop = {.onto = &kGadgetDrop}};
    EXPECT_EQ(GetAssetEditorKind("Content/a.zorvgadget").kind, 0);
    // The editor binds only a kind the program knows.
    EXPECT_FALSE(BindAssetKinds(std::span(&kGadgetBinding, 1)));
    // Registering comes first and binding second. The checks between the two steps show what each
    // one adds: the program knows the kind after this line, but it opens in an editor only after
    // the binding.
    ASSERT_TRUE(asset::AssetKinds().Register(kGadgetKind));
    EXPECT_EQ(GetAssetEditorKind("Content/a.zorvgadget").kind, 0) << "a kind the editor did not bind opens nothing";
    ASSERT_TRUE(BindAssetKinds(std::span(&kGadgetBinding, 1)));
    EXPECT_EQ(GetAssetEditorKind("Content/a.zorvgadget").kind, static_cast<uint8_t>(K::DataTable));
    // The number of a browser group is also the index of its type filter, which is why the enum
    // value can be compared with the filter found.
    EXPECT_EQ(FiltersShowing(".zorvgadget"), std::vector<int>{static_cast<int>(BrowserGroup::Materials)});
    EXPECT_TRUE(IsDroppableMaterial("Content/a.zorvgadget"));
    // The pack class comes from the engine's description of the kind and not from the editor's
    // binding.
    EXPECT_EQ(asset::PackClassOf(".zorvgadget"), asset::PackClass::JsonDocument);
    // Another kind under a taken extension is refused and changes nothing.
    static constexpr asset::AssetKindDescription kImpostor{"Impostor", kGadget};
    // The name is new but the extension is taken, and that alone is enough for a refusal.
    EXPECT_FALSE(asset::AssetKinds().Register(kImpostor));
    // Comparing addresses shows that the first description itself is still in place, not merely
    // one that looks the same.
    EXPECT_EQ(asset::FindAssetKind(".zorvgadget"), &kGadgetKind);
    // A second binding of a bound kind is refused too; the first stays.
    static constexpr AssetKindBinding kOtherBinding{.kind = "Gadget", .editor = K::Text};
    EXPECT_FALSE(BindAssetKinds(std::span(&kOtherBinding, 1)));
    // The refused binding named the text editor, so finding the first one by address shows it was
    // neither replaced nor merged.
    EXPECT_EQ(FindAssetKindBinding(".zorvgadget"), &kGadgetBinding);
}

// These tests need the fixture's running editor, because asset editors and console commands are
// looked up in the registry of the app.
class AssetKindEditorsTest : public frames::EditorFrames {};

TEST_F(AssetKindEditorsTest, EachKindsEditorShowsUnderItsScreenWithItsCommands) {
    using M = EditorUiMode;
    // The text viewer and the texture editor have screen numbers the mode byte's names leave out.
    const std::vector<std::pair<K, int>> kinds = {
        {K::Text, 3}, {K::Texture, 10}, {K::StaticMesh, static_cast<int>(M::StaticMesh)},
        {K::MaterialInstance, static_cast<int>(M::MaterialInstance)}, {K::Curve, static_cast<int>(M::Curve)},
        {K::Skeleton, static_cast<int>(M::Skeleton)}, {K::Blackboard, static_cast<int>(M::Blackboard)},
        {K::DataTable, static_cast<int>(M::DataTable)}, {K::BehaviorTree, static_cast<int>(M::BehaviorTree)},
        {K::Widget, static_cast<int>(M::WidgetDesigner)}, {K::AnimBlueprint, static_cast<int>(M::AnimBlueprint)},
        {K::Sequence, static_cast<int>(M::Sequencer)}, {K::MaterialFunction, static_cast<int>(M::MaterialFunction)},
        {K::SoundCue, static_cast<int>(M::SoundCue)}, {K::SynthSound, static_cast<int>(M::SynthSounds)},
        {K::VfxModule, static_cast<int>(M::VfxModule)}, {K::VfxEmitter, static_cast<int>(M::VfxEmitter)},
        {K::VfxSystem, static_cast<int>(M::VfxSystem)}, {K::PhysicalMaterial, static_cast<int>(M::PhysicalMaterial)},
        {K::EditableMesh, static_cast<int>(M::MeshModeling)}, {K::Material, static_cast<int>(M::Material)},
        {K::Blueprint, static_cast<int>(M::Blueprint)},
    };
    // The lookup answers null for a kind without an editor, so callers have to test the result
    // before using it.
    EXPECT_EQ(app->Registry().FindAssetEditor(static_cast<uint8_t>(K::Scene)), nullptr);
    for (const auto& [kind, screen] : kinds) {
        SCOPED_TRACE(static_cast<int>(kind));
        const EditorAssetEditor* editor = app->Registry().FindAssetEditor(static_cast<uint8_t>(kind));
        // Stops the test before the pointer is used on the next line; the trace tells which kind
        // had no editor.
        ASSERT_NE(editor, nullptr);
        EXPECT_EQ(editor->UiMode(), screen);
    }
    // Every bound kind's editor is registered.
    for (const BoundAssetKind& bound : AssetKindBindings().Bindings()) {
        const K kind = bound.binding->editor;
        // None marks a bound kind that opens no editor, and Scene was shown above to have none
        // registered.
        if (kind == K::None || kind == K::Scene) continue;
        SCOPED_TRACE(bound.kind->name);
        EXPECT_NE(app->Registry().FindAssetEditor(static_cast<uint8_t>(kind)), nullptr);
    }
    // Every editor's commands are there once, in the order the tools register.
    std::string names;
    // Each name is followed by a space, which is why the expected text ends in one. Joining them
    // into one string checks the set, the order and the absence of duplicates in a single
    // comparison.
    for (const EditorConsoleCommand& command : app->Registry().ConsoleCommands()) names += command.name + " ";
    // A new command must be inserted at the place where its tool registers it, not at the end; the
    // shell's own commands come after those of all the tools.
    EXPECT_EQ(names,
        "editor.outliner editor.gravity editor.worldsettings editor.layer editor.mode editor.reflector editor.details "
        "editor.mapcheck editor.outputlog editor.console editor.lua editor.python editor.verse editor.trace "
        "editor.vlog editor.gameplaydebugger editor.profiler editor.telemetry editor.online editor.bpdebug "
        "editor.texstream editor.pixel editor.saves editor.loc editor.content editor.assets editor.create "
        "editor.browse editor.content.folders editor.collections editor.dlc editor.bt live.coding.reload "
        "editor.livecoding editor.mobile editor.sourcecontrol editor.projectsettings editor.updates editor.update "
        "editor.build editor.build.cancel editor.build.progress editor.build.clean editor.sample editor.newproject "
        "editor.about editor.about.lines editor.about.file editor.tool editor.import editor.import.dialog "
        "editor.reimport editor.reimport.all editor.inspector editor.findbp editor.move editor.staticmesh "
        "editor.material editor.matinst editor.matfn editor.physmat editor.datatable editor.blueprint editor.migrate "
        "editor.blackboard editor.text editor.texture editor.streaming editor.place editor.take editor.pcg "
        "editor.landscape editor.foliage.type editor.foliage.paint editor.foliage.erase editor.foliage.clear "
        "editor.meshmodel editor.utility editor.widget anim.motionlib editor.skeleton editor.curve editor.animbp "
        "editor.soundcue editor.synth editor.mixer editor.audio editor.vfxdebug editor.vfxmod editor.vfxemit "
        "editor.vfx editor.sequencer "
        // The shell's own, by job, after the tools'.
        "stat.fps stat.unit stat.scenerendering stat.ecs stat.none stat.game editor.new editor.open editor.save "
        "editor.export editor.build.navigation editor.play editor.stop editor.eject editor.mp editor.select "
        "editor.selecttype editor.selection editor.undo editor.redo editor.translate editor.copy editor.cut "
        "editor.paste editor.duplicate editor.delete editor.entity editor.viewport editor.frame editor.goto "
        "editor.view editor.toolbar editor.menu editor.panel editor.layout editor.confirm editor.crashfolder "
        "editor.shortcuts editor.prefs editor.drawn editor.textclash ");
}

TEST_F(AssetKindEditorsTest, EachKindDroppedOnTheViewportMakesItsEntity) {
    // Loads a scene first so that the drops have a world to land in, then draws a frame before the
    // viewport's rectangle is read.
    ASSERT_TRUE(app->Documents().LoadSceneFile(world, scenePath));
    Step();
    // The models are real: one that does not load places nothing.
    const fs::path corpus = "/usr/share/assimp/models";
    fs::create_directories(root / "Models");
    // The whole folder is copied because a .gltf file refers to its buffers and images by relative
    // path. Only the .gltf itself is renamed afterwards, so the files it refers to keep the names
    // it expects.
    fs::copy(corpus / "glTF2" / "BoxTextured-glTF", root / "Models");
    fs::rename(root / "Models" / "BoxTextured.gltf", root / "Models" / "a.gltf");
    // A .glb carries its data inside the one file, so a single copy is enough.
    fs::copy_file(corpus / "glTF2" / "BoxTextured-glTF-Binary" / "BoxTextured.glb", root / "Models" / "a.glb");
    fs::copy_file(corpus / "OBJ" / "box.obj", root / "Models" / "a.obj");
    // The extension is in capitals on purpose of the case: the drop has to recognise .FBX as it
    // does .fbx.
    fs::copy_file(corpus / "FBX" / "box.fbx", root / "Models" / "a.FBX");
    enum class Made { Nothing, Mesh, Sound, Script };
    // Having an editor does not make a file droppable: .zorvmesh, .png and .zorvtable each open in
    // one, yet dropped on the viewport they create no entity. The same split runs through scripts,
    // where .lua makes one and .py does not.
    const std::vector<std::pair<const char*, Made>> cases = {
        {"Models/a.gltf", Made::Mesh}, {"Models/a.glb", Made::Mesh}, {"Models/a.obj", Made::Mesh},
        {"Models/a.FBX", Made::Mesh}, {"Sounds/a.wav", Made::Sound}, {"Sounds/a.ogg", Made::Sound},
        {"Sounds/a.mp3", Made::Sound}, {"Sounds/a.flac", Made::Sound}, {"Sounds/a.zorvcue", Made::Sound},
        {"Scripts/a.lua", Made::Script}, {"Scripts/a.py", Made::Nothing}, {"Sounds/a.zorvmeta", Made::Nothing},
        {"Meshes/a.zorvmesh", Made::Nothing}, {"Textures/a.png", Made::Nothing}, {"Data/a.zorvtable", Made::Nothing},
    };
    const ViewportRect& r = app->ViewportRectangle();
    // The point lies in the middle across and three quarters of the way down. A viewport at 100,
    // 50 that is 800 wide and 600 high gives 500 and 500, written as two numbers with a space
    // between them.
    const std::string at = std::to_string(r.x + r.width * 0.5f) + " " + std::to_string(r.y + r.height * 0.75f);
    for (const auto& [path, made] : cases) {
        SCOPED_TRACE(path);
        if (made == Made::Nothing) {
            // The count is taken anew for each refused drop, since earlier rows have already added
            // entities to the same world.
            const uint32_t before = world.GetEntityCount();
            EXPECT_EQ(frames::Console("editor.viewport drop asset " + at + " " + path), std::string("nothing dropped: ") + path);
            EXPECT_EQ(world.GetEntityCount(), before);
            continue;
        }
        EXPECT_EQ(frames::Console("editor.viewport drop asset " + at + " " + path), std::string("dropped ") + path);
        // The drop command replies with the path only, so the new entity is found through the
        // selection: a successful drop leaves it as the primary one.
        const EntityID e = app->Selection().Primary();
        // Must hold before the components are asked for, as the checks below mean nothing for an
        // entity that does not exist.
        ASSERT_TRUE(world.IsAlive(e));
        // Each of the three lines compares presence with expectation, so a row also fails on a
        // component too many: a dropped sound must have an audio source and neither a mesh nor a
        // script.
        EXPECT_EQ(world.HasComponent<MeshAssetComponent>(e), made == Made::Mesh);
        EXPECT_EQ(world.HasComponent<AudioSourceComponent>(e), made == Made::Sound);
        EXPECT_EQ(world.HasComponent<ScriptComponent>(e), made == Made::Script);
    }
}

}  // namespace
}  // namespace zorv::editor
