// Moving, renaming and migrating assets in the running editor, driven from
// "--exec": every file that names a moved model, texture folder or scene
// folder (a ".scene" among them), the open scene saved afterwards, the
// project's scene paths and the editor's recent scenes follow it; refusals
// change nothing; Migrate Assets copies an asset with what it references
// into another project folder.

#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "tests/cli/CliSupport.h"

namespace {

using namespace zorv::test;
using nlohmann::json;

// Each test lays out the same small project in a workspace of its own, runs the engine once with
// one long list of editor commands, then compares what came back with the files on disk.
// WriteProject supplies the starting files, and the texts in it decide the reference counts that
// the log must show. The command list is held as pairs of command and reply, so one table both
// builds the "--exec" text and checks the answers. State carries over from command to command
// within a run, so the order of the pairs matters.
void WriteFile(const fs::path& path, const std::string& text) {
    fs::create_directories(path.parent_path());
    // Binary mode keeps the bytes as given, which the exact text comparisons below rely on. The
    // stream is a temporary, so the file is flushed and closed at the end of this statement,
    // before the engine starts.
    std::ofstream(path, std::ios::binary) << text;
}

// With exceptions turned off, a missing or broken file gives a discarded value instead of a throw;
// is_object() is false for it, so the asserts on it stop a test before it looks inside.
json ReadJson(const fs::path& path) { return json::parse(ReadWholeFile(path), nullptr, false); }

// Relative to the workspace root, and it has to name the folder the tests call game. The scene,
// prefab and script texts repeat the same projects/Move/ prefix, so a change of folder touches
// them all.
constexpr const char* kProject = "--project=projects/Move/Move.zorvproj";

void WriteProject(const fs::path& game) {
    // Scene paths in the project file are relative to the project folder, while the assets named
    // in scenes, prefabs and scripts start at the workspace root. A move has to rewrite both
    // forms.
    WriteFile(game / "Move.zorvproj", R"({"name": "Move", "settings": {"startupScene": "Scenes/Main.scene"},
        "lastOpenScene": "Scenes/Main.scene", "recentScenes": ["Scenes/Main.scene", "Scenes/Arena.scene"]})");
    // The model names its buffer and image by bare file name, relative to itself. These stay valid
    // after a move only if both files travel along.
    WriteFile(game / "Assets/Props/chair.gltf",
              R"({"buffers": [{"uri": "chair.bin"}], "images": [{"uri": "chair_d.png"}]})");
    WriteFile(game / "Assets/Props/chair.bin", "BIN");
    WriteFile(game / "Assets/Props/chair_d.png", "PNG");
    WriteFile(game / "Assets/Textures/wood.png", "WOOD");
    WriteFile(game / "Assets/Props/taken.gltf", "TAKEN");
    // Both entities use the model but only ChairB has the material, which is why the model moves
    // report 2 entities in the open scene and the texture move 1.
    WriteFile(game / "Scenes/Main.scene", R"({"version": 2, "entities": [
      {"id": 0, "Name": "ChairA", "Transform": {"position": [0, 0, 0], "rotation": [1, 0, 0, 0], "scale": [1, 1, 1]},
       "MeshAsset": "projects/Move/Assets/Props/chair.gltf"},
      {"id": 1, "Name": "ChairB", "Transform": {"position": [2, 0, 0], "rotation": [1, 0, 0, 0], "scale": [1, 1, 1]},
       "MeshAsset": "projects/Move/Assets/Props/chair.gltf",
       "Material": "projects/Move/Assets/Textures/wood.png"}]})");
    // No command opens this scene, so its reference can only be updated in the file, not through
    // loaded entities.
    WriteFile(game / "Scenes/Arena.scene", R"({"version": 2, "entities": [
      {"id": 0, "Name": "Seat", "Transform": {"position": [0, 0, 0], "rotation": [1, 0, 0, 0], "scale": [1, 1, 1]},
       "MeshAsset": "projects/Move/Assets/Props/chair.gltf"}]})");
    // Assets/TexturesOld begins with the same characters as the moved Assets/Textures but is
    // another folder. A plain prefix replacement would turn it into Assets/TexOld/x.png.
    WriteFile(game / "Prefabs/chair.prefab", R"({"MeshAsset": "projects/Move/Assets/Props/chair.gltf",
        "Texture": "projects/Move/Assets/Textures/wood.png", "Other": "projects/Move/Assets/TexturesOld/x.png"})");
    // A path inside Lua source rather than JSON, so the rewrite must also find it between single
    // quotes in ordinary text.
    WriteFile(game / "Scripts/spawn.lua", "spawn('projects/Move/Assets/Props/chair.gltf')\n");
}

TEST(CliAssetMove, MovesAndRenamesRewriteEveryReferenceThroughTheRunningEditor) {
    Workspace ws;
    const fs::path program = InstallWindowed(ws, ZORV_ENGINE_EXE);
    const fs::path game = ws.root / "projects" / "Move";
    WriteProject(game);
    const std::string a = "projects/Move/";
    // The steps build on each other: the second renames what the first moved, the refused ones
    // start from that seat.gltf, and the save comes last so that it has to use the scene's new
    // folder. The commands are all different, so the first reply found for a command is its own.
    const std::vector<std::pair<std::string, std::string>> steps = {
        {"editor.move " + a + "Assets/Props/chair.gltf " + a + "Assets/Furniture/chair.gltf", "moved"},
        {"editor.move " + a + "Assets/Furniture/chair.gltf " + a + "Assets/Furniture/seat.gltf", "moved"},
        {"editor.move " + a + "Assets/Textures " + a + "Assets/Tex", "moved"},
        {"editor.move " + a + "Scenes " + a + "Levels", "moved"},
        // Over an existing file, with a quote in the name, out of the workspace: refused, nothing changes.
        {"editor.move " + a + "Assets/Furniture/seat.gltf " + a + "Assets/Props/taken.gltf", "not moved"},
        {"editor.move " + a + "Assets/Furniture/seat.gltf " + a + "Assets/Furniture/it\\\"s.gltf", "not moved"},
        {"editor.move " + a + "Assets/Furniture/seat.gltf ../seat.gltf", "not moved"},
        {"editor.save", "saved"},
    };
    // The scene is opened before the first move, so the moves meet loaded entities as well as
    // files.
    std::string exec = "wait 2;editor.open " + a + "Scenes/Main.scene;wait 1";
    for (const auto& [command, reply] : steps) exec += ";" + command + ";wait 1";
    const std::vector<std::string> log = RunForLog(ws, program, {"--window=0,0,960,540", "--frames=30", kProject, "--exec=" + exec});
    ASSERT_FALSE(log.empty());
    for (const auto& [command, reply] : steps) EXPECT_EQ(ExecReply(log, command), reply) << command << "\n" << ExecTrail(log);

    std::string missing;
    // The 5 references to the model are two in Main.scene and one each in Arena.scene, the prefab
    // and the Lua script, hence 4 files. The 2 to the texture folder are the prefab's Texture and
    // ChairB's Material.
    EXPECT_TRUE(ContainsInOrder(
        log,
        {"[Editor] Moved projects/Move/Assets/Props/chair.gltf to projects/Move/Assets/Furniture/chair.gltf; updated 5 reference(s) "
         "in 4 file(s) and 2 entities in the open scene",
         "[Editor] Moved projects/Move/Assets/Furniture/chair.gltf to projects/Move/Assets/Furniture/seat.gltf; updated 5 "
         "reference(s) in 4 file(s) and 2 entities in the open scene",
         "[Editor] Moved projects/Move/Assets/Textures to projects/Move/Assets/Tex; updated 2 reference(s) in 2 file(s) and 1 entity "
         "in the open scene",
         "[Editor] Moved projects/Move/Scenes to projects/Move/Levels",
         "[Editor] Move of projects/Move/Assets/Furniture/seat.gltf to projects/Move/Assets/Props/taken.gltf refused: Already "
         "exists: projects/Move/Assets/Props/taken.gltf",
         "refused: Not a valid name: it\"s.gltf", "editor.move: ../seat.gltf refused"},
        &missing))
        << missing << "\n" << ExecTrail(log, {"Moved", "refused"});

    // The model went with its side files; the refused moves left everything in place.
    EXPECT_EQ(ReadWholeFile(game / "Assets/Furniture/chair.bin"), "BIN");
    EXPECT_EQ(ReadWholeFile(game / "Assets/Furniture/chair_d.png"), "PNG");
    EXPECT_EQ(ReadWholeFile(game / "Assets/Props/taken.gltf"), "TAKEN");
    EXPECT_TRUE(fs::exists(game / "Assets/Furniture/seat.gltf"));
    // This is where ../seat.gltf would land if it were read from the project folder.
    EXPECT_FALSE(fs::exists(ws.root / "projects" / "seat.gltf"));
    EXPECT_EQ(ReadWholeFile(game / "Assets/Tex/wood.png"), "WOOD");

    const json prefab = ReadJson(game / "Prefabs/chair.prefab");
    // The default "" makes a missing key fail the comparison instead of throwing.
    EXPECT_EQ(prefab.value("MeshAsset", ""), a + "Assets/Furniture/seat.gltf");
    EXPECT_EQ(prefab.value("Texture", ""), a + "Assets/Tex/wood.png");
    EXPECT_EQ(prefab.value("Other", ""), a + "Assets/TexturesOld/x.png");
    EXPECT_EQ(ReadWholeFile(game / "Scripts/spawn.lua"), "spawn('projects/Move/Assets/Furniture/seat.gltf')\n");
    const json arena = ReadJson(game / "Levels/Arena.scene");
    ASSERT_TRUE(arena.is_object());
    EXPECT_EQ(arena["entities"][0].value("MeshAsset", ""), a + "Assets/Furniture/seat.gltf");

    // The open scene saved where its folder went, from the rewritten entities.
    const json main = ReadJson(game / "Levels/Main.scene");
    ASSERT_TRUE(main.is_object()) << ReadWholeFile(game / "Levels/Main.scene");
    // Without the fixed size, a scene saved with no entities would pass the loop below unchecked.
    ASSERT_EQ(main["entities"].size(), 2u);
    for (const json& entity : main["entities"]) EXPECT_EQ(entity.value("MeshAsset", ""), a + "Assets/Furniture/seat.gltf");
    // A save that still used the old path could have brought this folder back.
    EXPECT_FALSE(fs::exists(game / "Scenes"));
    // Searched as plain text, so the check doesn't depend on the key under which the save writes
    // the material.
    EXPECT_NE(ReadWholeFile(game / "Levels/Main.scene").find(a + "Assets/Tex/wood.png"), std::string::npos);

    // The project's scene paths, kept relative to its folder, and the editor's recent scenes.
    const json project = ReadJson(game / "Move.zorvproj");
    ASSERT_TRUE(project.is_object());
    EXPECT_EQ(project["settings"].value("startupScene", ""), "Levels/Main.scene");
    EXPECT_EQ(project.value("lastOpenScene", ""), "Levels/Main.scene");
    // Comparing the whole array also fixes the order and rules out old paths left beside the new
    // ones.
    EXPECT_EQ(project["recentScenes"], json::array({"Levels/Main.scene", "Levels/Arena.scene"}));
    const fs::path prefsFile = ws.root / "userdata" / "Quarnel" / "editor_layout_prefs.json";
    const json prefs = ReadJson(prefsFile);
    ASSERT_TRUE(prefs.is_object()) << ReadWholeFile(prefsFile) << "\n" << ExecTrail(log, {"pref"});
    // The const operator[] of nlohmann::json must not be used with a key that is absent, so its
    // presence is asserted first.
    ASSERT_TRUE(prefs.contains("recentScenes"));
    // Unlike the project's own list, the editor's holds paths from the workspace root, hence the
    // projects/Move/ prefix.
    EXPECT_EQ(prefs["recentScenes"][0], a + "Levels/Main.scene");
}

TEST(CliAssetMove, MigrateCopiesAnAssetWithWhatItReferencesIntoAnotherProject) {
    Workspace ws;
    const fs::path program = InstallWindowed(ws, ZORV_ENGINE_EXE);
    const fs::path game = ws.root / "projects" / "Move";
    WriteProject(game);
    WriteFile(game / "Assets/Materials/Rock.matinst", R"({"parent": "projects/Move/Assets/Materials/Stone.zorvmat"})");
    WriteFile(game / "Assets/Materials/Stone.zorvmat", R"({"albedo": "x"})");
    // The target already has a Stone.zorvmat with other content. It accounts for the "1 skipped"
    // in the copy's reply, while Rock.matinst is the "1 copied".
    WriteFile(ws.root / "projects/Other/Assets/Materials/Stone.zorvmat", "KEEP");
    const std::string rock = "projects/Move/Assets/Materials/Rock.matinst";
    // Only Rock.matinst is given as a source; the preview reaches 2 because its parent is added.
    // The refused destination leaves the dialog where it was, so the next one is accepted without
    // starting again.
    const std::vector<std::pair<std::string, std::string>> steps = {
        {"editor.open " + rock, "opened " + rock},
        {"editor.migrate open " + rock, "Migrate Assets open, 1 source(s)"},
        {"editor.migrate next", "step 1"},
        {"editor.migrate dest /tmp", "destination refused: the path is absolute"},
        {"editor.migrate dest projects/Other", "destination projects/Other"},
        {"editor.migrate next", "preview 2: projects/Move/Assets/Materials/Rock.matinst, projects/Move/Assets/Materials/Stone.zorvmat"},
        {"editor.migrate copy", "Migrated: 1 copied, 1 skipped, 0 failed."},
        {"editor.migrate done", "Migrate Assets closed"},
    };
    std::string exec = "wait 2";
    for (const auto& [command, reply] : steps) exec += ";" + command + ";wait 1";
    const std::vector<std::string> log = RunForLog(ws, program, {"--window=0,0,960,540", "--frames=24", kProject, "--exec=" + exec});
    ASSERT_FALSE(log.empty());
    for (size_t i = 0; i < steps.size(); ++i) {
        const std::string& command = steps[i].first;
        const std::string& reply = steps[i].second;
        // "editor.migrate next" occurs twice with different replies, so each step asks for the
        // reply matching its own occurrence. For i = 5 one equal command comes earlier, at i = 2,
        // so earlier is 1 and the second reply is compared.
        const size_t earlier = std::count_if(steps.begin(), steps.begin() + static_cast<std::ptrdiff_t>(i),
                                             [&](const auto& s) { return s.first == command; });
        EXPECT_EQ(ExecReply(log, command, earlier), reply) << command << "\n" << ExecTrail(log);
    }
    EXPECT_TRUE(ContainsAny(log, "[Editor] Migrate: 1 copied, 1 skipped, 0 failed"));
    // The copy is byte for byte, so the parent path inside it still names projects/Move.
    EXPECT_EQ(ReadWholeFile(ws.root / "projects/Other/Assets/Materials/Rock.matinst"),
              ReadWholeFile(game / "Assets/Materials/Rock.matinst"));
    EXPECT_EQ(ReadWholeFile(ws.root / "projects/Other/Assets/Materials/Stone.zorvmat"), "KEEP");
}

}  // namespace
