// Relative paths typed at the editor's console are the open project's, wherever
// the editor was started: a folder holding its own "Assets" is never read or
// written in the project's stead, and a path that leaves the project is still refused.

#include <gtest/gtest.h>

#include <fstream>
#include <string>
#include <vector>

#include "tests/cli/CliSupport.h"

namespace {

using namespace zorv::test;

void Put(const fs::path& path, const std::string& text) {
    fs::create_directories(path.parent_path());
    std::ofstream(path, std::ios::binary) << text;
}

TEST(CliEditorConsoleProjectPaths, RelativePathsTypedWithTheEditorStartedOutsideTheProjectAreTheProjects) {
    Workspace ws;
    const fs::path program = InstallWindowed(ws, ZORV_ENGINE_EXE);
    const fs::path game = ws.root / "games" / "Yard";
    Put(game / "Yard.zorvproj", R"({"name": "Yard", "settings": {}})");
    Put(game / "Scenes" / "Main.scene", R"({"version": 2, "entities": [{"id": 1, "Name": "Crate",
        "Transform": {"position": [0, 0, 0], "rotation": [1, 0, 0, 0], "scale": [1, 1, 1]}}]})");
    const fs::path source = ws.root / "incoming" / "note.txt";
    Put(source, "imported text");
    const fs::path started = ws.root / "elsewhere";
    Put(started / "Assets" / "decoy.txt", "not the project's");
    const std::string exec = "wait 2;editor.open Scenes/Main.scene;wait 1;"
                             "editor.material open Assets/NewMaterial.zorvmat;editor.material save;editor.material close;"
                             "editor.move Assets/NewMaterial.zorvmat Assets/Rock.zorvmat;"
                             "editor.import " + source.string() + " to Assets/M;editor.import.dialog import;wait 1;"
                             "editor.material open ../../elsewhere/Assets/Stolen.zorvmat;wait 1";
    const RunResult r = RunProgram(program,
                                   {"--window=0,0,960,540", "--frames=14", "--project=" + (game / "Yard.zorvproj").string(),
                                    "--exec=" + exec},
                                   ws, started, std::chrono::seconds(240));
    ASSERT_FALSE(r.timedOut);
    ASSERT_EQ(r.exitCode, 0) << r.out << r.err;
    const std::vector<std::string> log = ws.LogMessages(ws.EngineLog());
    const std::string trail = ExecTrail(log, {"refused", "Import", "Material"});

    EXPECT_TRUE(ExecReply(log, "editor.open Scenes/Main.scene").starts_with("opened ")) << trail;
    EXPECT_TRUE(ExecReply(log, "editor.material open Assets/NewMaterial.zorvmat").ends_with("Yard/Assets/NewMaterial.zorvmat"))
        << trail;
    EXPECT_TRUE(ExecReply(log, "editor.material save").starts_with("saved ")) << trail;
    EXPECT_EQ(ExecReply(log, "editor.move Assets/NewMaterial.zorvmat Assets/Rock.zorvmat"), "moved") << trail;
    EXPECT_TRUE(fs::is_regular_file(game / "Assets" / "Rock.zorvmat")) << "saved, then renamed in the project";
    EXPECT_TRUE(ExecReply(log, "editor.import " + source.string() + " to Assets/M").ends_with("Yard/Assets/M")) << trail;
    EXPECT_EQ(ReadWholeFile(game / "Assets" / "M" / "note.txt"), "imported text") << trail;
    EXPECT_EQ(std::vector<fs::path>(fs::directory_iterator(started / "Assets"), fs::directory_iterator()),
              std::vector<fs::path>{started / "Assets" / "decoy.txt"})
        << "nothing written where the editor started";

    EXPECT_NE(ExecReply(log, "editor.material open ../../elsewhere/Assets/Stolen.zorvmat").find("refused"), std::string::npos)
        << trail;
}

}  // namespace
