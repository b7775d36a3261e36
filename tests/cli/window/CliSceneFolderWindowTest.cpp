// A scene kept as a folder with one file per entity, through the running
// editor: it opens, an edit saves into new actor files, New Scene empties the
// outliner, and a folder with an actor file that cannot be read opens
// untitled so no save replaces the file.

#include <gtest/gtest.h>

#include <fstream>
#include <iterator>
#include <map>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "tests/cli/CliSupport.h"

namespace {

using namespace zorv::test;
using nlohmann::json;

std::string ActorText(const char* name, double x, double y) {
    return json({{"Name", name},
                 {"Transform", {{"position", {x, y, 0.0}}, {"rotation", {1, 0, 0, 0}}, {"scale", {1, 1, 1}}}}})
        .dump(2);
}

// Town.ofpa with Crate as actor_0.json and Lamp as actor_1.json (or `lamp` as given).
void WriteTown(const fs::path& folder, const std::string& lamp) {
    fs::create_directories(folder);
    std::ofstream(folder / "manifest.json", std::ios::binary)
        << json({{"version", 1}, {"actors", {"actor_0.json", "actor_1.json"}}}).dump(2);
    std::ofstream(folder / "actor_0.json", std::ios::binary) << ActorText("Crate", 1.0, 0.5);
    std::ofstream(folder / "actor_1.json", std::ios::binary) << lamp;
}

std::string FileText(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// Name -> actor object of the folder's current save.
std::map<std::string, json> SavedActors(const fs::path& folder) {
    std::map<std::string, json> byName;
    const json manifest = json::parse(std::ifstream(folder / "manifest.json"), nullptr, false);
    if (!manifest.is_object() || !manifest.contains("actors")) return byName;
    const fs::path actors = folder / ("generation_" + std::to_string(manifest.value("generation", 0)));
    for (const json& name : manifest["actors"]) {
        const json actor = json::parse(std::ifstream(actors / name.get<std::string>()), nullptr, false);
        if (actor.is_object()) byName[actor.value("Name", "")] = actor;
    }
    return byName;
}

TEST(CliSceneFolder, TheEditorOpensEditsAndSavesAFolderSceneAndNewSceneEmptiesIt) {
    Workspace ws;
    const fs::path program = InstallWindowed(ws, ZORV_ENGINE_EXE);
    ReopenWorkspaceProject(ws);
    const fs::path town = ws.root / "Town.ofpa";
    WriteTown(town, ActorText("Lamp", 4.0, 3.0));
    const std::string exec =
        "wait 3;editor.open Town.ofpa;editor.outliner rows;editor.select Crate;editor.translate 0 2 0;editor.save;"
        "editor.new;editor.outliner rows";
    const std::vector<std::string> log = RunForLog(ws, program, {"--window=0,0,1024,576", "--frames=20", "--exec=" + exec});
    ASSERT_FALSE(log.empty());
    std::string missing;
    EXPECT_TRUE(ContainsInOrder(log,
                                {"[Core] OFPA scene loaded from 'Town.ofpa' (2 actors)", "[Editor] Scene loaded from Town.ofpa",
                                 "[App] --exec: editor.open Town.ofpa -> opened Town.ofpa",
                                 "[App] --exec: editor.select Crate -> selected 1", "[App] --exec: editor.translate 0 2 0 -> moved",
                                 "[Core] OFPA scene saved to 'Town.ofpa' (2 actors)", "[App] --exec: editor.save -> saved",
                                 "[App] --exec: editor.new -> new scene"},
                                &missing))
        << missing << "\n" << ExecTrail(log, {"OFPA", "Scene"});
    const std::vector<std::string> rows = ExecReplies(log, "editor.outliner rows");
    ASSERT_EQ(rows.size(), 2u) << ExecTrail(log);
    EXPECT_NE(rows[0].find("Crate"), std::string::npos) << rows[0];
    EXPECT_NE(rows[0].find("Lamp"), std::string::npos) << rows[0];
    EXPECT_EQ(rows[1].find("Crate"), std::string::npos) << "the new scene keeps nothing of the old: " << rows[1];
    EXPECT_EQ(rows[1].find("Lamp"), std::string::npos) << rows[1];

    // The save is a folder again: one actor file per entity, the moved crate among them; the level has no
    // level data, so no side document is put inside.
    const std::map<std::string, json> saved = SavedActors(town);
    ASSERT_EQ(saved.size(), 2u) << FileText(town / "manifest.json");
    EXPECT_DOUBLE_EQ(saved.at("Crate")["Transform"]["position"][1].get<double>(), 2.5);
    EXPECT_DOUBLE_EQ(saved.at("Lamp")["Transform"]["position"][0].get<double>(), 4.0);
    EXPECT_FALSE(fs::exists(town / "sidecar.json"));
    EXPECT_FALSE(fs::exists(ws.root / "Town.json")) << "saved as a folder, not a file";
}

TEST(CliSceneFolder, AFolderWithAnActorFileThatDoesNotReadOpensUntitledAndSaveLeavesTheFolder) {
    Workspace ws;
    const fs::path program = InstallWindowed(ws, ZORV_ENGINE_EXE);
    ReopenWorkspaceProject(ws);
    const fs::path town = ws.root / "Town.ofpa";
    const std::string damaged = R"({"Name": "Lamp", "Transform": {"position": [4, 3)";
    WriteTown(town, damaged);
    const std::string manifest = FileText(town / "manifest.json");
    ws.extraEnv["ZORV_FILE_DIALOG_ANSWER"] = "Copy.ofpa";
    const std::string exec =
        "wait 3;editor.open Town.ofpa;wait 1;editor.drawn Opened untitled;editor.select Crate;editor.translate 0 2 0;"
        "editor.save;wait 1";
    const std::vector<std::string> log = RunForLog(ws, program, {"--window=0,0,1024,576", "--frames=16", "--exec=" + exec});
    ASSERT_FALSE(log.empty());
    EXPECT_TRUE(ContainsAny(log, "[Core] OFPA actor file missing/unparseable, skipping: Town.ofpa/actor_1.json"));
    EXPECT_TRUE(ContainsAny(log, "[Editor] Scene open Town.ofpa: 1 actor file(s) could not be read; opened untitled"));
    EXPECT_TRUE(ExecReply(log, "editor.open Town.ofpa").starts_with("not opened: ")) << ExecTrail(log);
    // The readable actor is there to work on; the toast over it says the folder was not taken.
    EXPECT_NE(ExecReply(log, "editor.drawn Opened untitled").find("Opened untitled: Town.ofpa is damaged"), std::string::npos)
        << ExecTrail(log);
    EXPECT_EQ(ExecReply(log, "editor.select Crate"), "selected 1") << ExecTrail(log);
    // Save asked for a new place; the damaged folder is as it was.
    EXPECT_TRUE(ContainsAny(log, "Copy.ofpa' (1 actors)")) << ExecTrail(log, {"OFPA", "Scene"});
    EXPECT_EQ(FileText(town / "actor_1.json"), damaged) << "written over";
    EXPECT_EQ(FileText(town / "manifest.json"), manifest);
    EXPECT_EQ(FileText(town / "actor_0.json"), ActorText("Crate", 1.0, 0.5));
    const std::map<std::string, json> copy = SavedActors(ws.root / "Copy.ofpa");
    ASSERT_EQ(copy.size(), 1u);
    EXPECT_DOUBLE_EQ(copy.at("Crate")["Transform"]["position"][1].get<double>(), 2.5);
}

}  // namespace
