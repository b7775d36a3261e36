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

// Checks path handling from outside: Put and MakeYard lay out a project and a separate start
// folder in a fresh workspace, and each test runs the windowed editor once with that start folder
// as its working directory. All console commands go in as a single --exec string and run in order
// in one process, so a later command can depend on what an earlier one left. After the exit the
// replies are looked up in the engine log by the exact command text, and both folders are
// inspected on disk.
void Put(const fs::path& path, const std::string& text) {
    fs::create_directories(path.parent_path());
    // The temporary stream closes at the end of this statement, so the bytes are on disk before
    // the editor starts. Binary mode keeps them unchanged, which the PNG needs.
    std::ofstream(path, std::ios::binary) << text;
}

// A small project, "Yard", with one scene holding a crate; returns its folder.
fs::path MakeYard(const Workspace& ws) {
    // The depth matters: the project lies two folders below the workspace root, so
    // "../../elsewhere" typed relative to it resolves to ws.root/elsewhere, the start folder.
    // Moving the project means changing the escaping paths in both tests.
    const fs::path game = ws.root / "games" / "Yard";
    Put(game / "Yard.zorvproj", R"({"name": "Yard", "settings": {}})");
    Put(game / "Scenes" / "Main.scene", R"({"version": 2, "entities": [{"id": 1, "Name": "Crate",
        "Transform": {"position": [0, 0, 0], "rotation": [1, 0, 0, 0], "scale": [1, 1, 1]}}]})");
    return game;
}

// A 1x1 PNG, enough for the atlas packer.
constexpr unsigned char kPixel[] = {
    0x89, 0x50, 0x4e, 0x47, 0x0d, 0x0a, 0x1a, 0x0a, 0x00, 0x00, 0x00, 0x0d, 0x49, 0x48, 0x44, 0x52, 0x00, 0x00, 0x00, 0x01,
    0x00, 0x00, 0x00, 0x01, 0x08, 0x06, 0x00, 0x00, 0x00, 0x1f, 0x15, 0xc4, 0x89, 0x00, 0x00, 0x00, 0x0d, 0x49, 0x44, 0x41,
    0x54, 0x78, 0x9c, 0x63, 0xf8, 0xcf, 0xc0, 0xf0, 0x1f, 0x00, 0x05, 0x00, 0x01, 0xff, 0x89, 0x99, 0x3d, 0x1d, 0x00, 0x00,
    0x00, 0x00, 0x49, 0x45, 0x4e, 0x44, 0xae, 0x42, 0x60, 0x82};

// One session takes a material through open, save and rename, then imports a file, then tries to
// leave the project. The order is fixed, as the move needs the file that the save wrote.
TEST(CliEditorConsoleProjectPaths, RelativePathsTypedWithTheEditorStartedOutsideTheProjectAreTheProjects) {
    Workspace ws;
    const fs::path program = InstallWindowed(ws, ZORV_ENGINE_EXE);
    const fs::path game = MakeYard(ws);
    const fs::path source = ws.root / "incoming" / "note.txt";
    Put(source, "imported text");
    const fs::path started = ws.root / "elsewhere";
    // With an Assets folder here too, a path wrongly resolved against the start folder would find
    // a real place to land, and the listing after the run would show it.
    Put(started / "Assets" / "decoy.txt", "not the project's");
    const std::string exec = "wait 2;editor.open Scenes/Main.scene;wait 1;"
                             "editor.material open Assets/NewMaterial.zorvmat;editor.material save;editor.material close;"
                             "editor.move Assets/NewMaterial.zorvmat Assets/Rock.zorvmat;"
                             "editor.import " + source.string() + " to Assets/M;editor.import.dialog import;wait 1;"
                             "editor.material open ../../elsewhere/Assets/Stolen.zorvmat;wait 1";
    // The project is passed as an absolute path, so finding it does not depend on the start
    // folder; only the typed paths are relative.
    const RunResult r = RunProgram(program,
                                   {"--window=0,0,960,540", "--frames=14", "--project=" + (game / "Yard.zorvproj").string(),
                                    "--exec=" + exec},
                                   ws, started, std::chrono::seconds(240));
    // Both checks stop the test, since after a timeout or a failed exit missing replies would only
    // hide the real cause.
    ASSERT_FALSE(r.timedOut);
    ASSERT_EQ(r.exitCode, 0) << r.out << r.err;
    const std::vector<std::string> log = ws.LogMessages(ws.EngineLog());
    const std::string trail = ExecTrail(log, {"refused", "Import", "Material"});

    EXPECT_TRUE(ExecReply(log, "editor.open Scenes/Main.scene").starts_with("opened ")) << trail;
    // Only the end of the reply is compared, because the workspace root in front of it differs
    // from run to run.
    EXPECT_TRUE(ExecReply(log, "editor.material open Assets/NewMaterial.zorvmat").ends_with("Yard/Assets/NewMaterial.zorvmat"))
        << trail;
    EXPECT_TRUE(ExecReply(log, "editor.material save").starts_with("saved ")) << trail;
    EXPECT_EQ(ExecReply(log, "editor.move Assets/NewMaterial.zorvmat Assets/Rock.zorvmat"), "moved") << trail;
    EXPECT_TRUE(fs::is_regular_file(game / "Assets" / "Rock.zorvmat")) << "saved, then renamed in the project";
    EXPECT_TRUE(ExecReply(log, "editor.import " + source.string() + " to Assets/M").ends_with("Yard/Assets/M")) << trail;
    EXPECT_EQ(ReadWholeFile(game / "Assets" / "M" / "note.txt"), "imported text") << trail;
    // The iterator pair copies the whole listing, so an extra entry such as M or Rock.zorvmat
    // fails the comparison. With one expected entry the unspecified listing order does not matter.
    EXPECT_EQ(std::vector<fs::path>(fs::directory_iterator(started / "Assets"), fs::directory_iterator()),
              std::vector<fs::path>{started / "Assets" / "decoy.txt"})
        << "nothing written where the editor started";

    EXPECT_NE(ExecReply(log, "editor.material open ../../elsewhere/Assets/Stolen.zorvmat").find("refused"), std::string::npos)
        << trail;
}

// Each tool's own console command reads and writes the project's files, not the
// start folder's, and still refuses a way out of the project.
TEST(CliEditorConsoleProjectPaths, EachToolsTypedPathLandsInTheProject) {
    Workspace ws;
    const fs::path program = InstallWindowed(ws, ZORV_ENGINE_EXE);
    const fs::path game = MakeYard(ws);
    Put(game / "Strings.zorvstr", R"({"name":"Menu","entries":{"a":{"en-US":"A"}}})");
    Put(game / "Main.verse", "Main() : int = 1\n");
    Put(game / "spin.lua", "return { speed = 1 }");
    Put(game / "Build" / "run.sh", "built");
    // The length is passed explicitly because the image holds zero bytes; built from the pointer
    // alone, the string would end after the first 8 bytes.
    Put(game / "Icons" / "heart.png", std::string(reinterpret_cast<const char*>(kPixel), sizeof(kPixel)));
    const fs::path rig = "/usr/share/assimp/models/FBX/animation_with_skeleton.fbx";
    ASSERT_TRUE(fs::exists(rig)) << "assimp-testmodels is not installed (tools/bootstrap.sh installs it)";
    // copy_file does not create missing folders, so Data has to exist first.
    fs::create_directories(game / "Data");
    fs::copy_file(rig, game / "Data" / "hero.fbx");
    // A skeleton naming its model relative to the project.
    Put(game / "Rig.zorvskel", R"({"type": "skeleton", "source": "Data/hero.fbx", "bones": [], "sockets": []})");
    const fs::path started = ws.root / "elsewhere";
    Put(started / "Assets" / "decoy.txt", "not the project's");

    // One command with its expected reply. An empty start or end matches any reply, and an empty
    // written path skips the file checks.
    struct Row {
        std::string command;
        std::string replyStart;
        std::string replyEnd;
        std::string written;  // what the command leaves in the project, if anything
    };
    // Rows share one session, so their order counts: Box.zorvmesh is saved before it is opened,
    // and the skeleton is opened before it is reimported and saved.
    const std::vector<Row> rows = {
        {"editor.meshmodel save Box.zorvmesh", "saved ", "Yard/Box.zorvmesh", "Box.zorvmesh"},
        {"editor.meshmodel open Box.zorvmesh", "opened ", "", ""},
        {"editor.take save Run.take", "saved ", "Yard/Run.take", "Run.take"},
        {"editor.take export Run.zorvseq", "exported ", "Yard/Run.zorvseq", "Run.zorvseq"},
        {"editor.tool atlas Icons", "atlas ", "Icons/Icons_atlas.atlas.json", "Icons/Icons_atlas.atlas.json"},
        {"editor.telemetry flush events.ndjson", "flushed ", "Yard/events.ndjson", "events.ndjson"},
        {"editor.trace save run.zorvtrace", "saved run.zorvtrace", "", "run.zorvtrace"},
        {"editor.loc load Strings.zorvstr", "loaded Strings.zorvstr", "", ""},
        {"editor.create 0 Assets/Made", "created ", "", "Assets/Made"},
        {"editor.verse load Main.verse", "loaded Main.verse", "", ""},
        {"editor.console export console.txt", "exported console.txt", "", "console.txt"},
        {"editor.livecoding load spin.lua", "loaded [0] spin.lua", "", ""},
        {"editor.build.clean Build", "confirm deleting ", "Yard/Build", ""},
        {"editor.sequencer save Slide.zorvseq", "saved ", "Yard/Slide.zorvseq", "Slide.zorvseq"},
        {"editor.animbp save Loco.zorvanimbp", "saved ", "Yard/Loco.zorvanimbp", "Loco.zorvanimbp"},
        {"editor.skeleton open Rig.zorvskel", "opened ", "(0 bones, 0 sockets, 1 clips)", ""},
        {"editor.skeleton reimport", "reimported Data/hero.fbx (13 bones", "", ""},
        {"editor.skeleton save", "saved ", "", ""},
        // Still no way out through a path relative to the project.
        {"editor.console export ../../elsewhere/out.txt", "failed to export", "", ""},
        {"editor.loc load ../../elsewhere/Assets/decoy.txt", "load refused: ", "", ""},
        {"editor.trace save ../../elsewhere/out.zorvtrace", "not saved: ", "", ""},
    };
    // Sets up what the rows act on: a recorded and stopped take, a cube mesh, and an open
    // sequencer and animbp. The waits here and at the end come to 2 + 1 + 2 + 1 + 1 = 7 of the
    // run's 16 frames, so keep --frames ahead of them when adding more.
    std::string exec = "wait 2;editor.open Scenes/Main.scene;wait 1;editor.panel Trace Viewer;editor.panel Verse;"
                       "editor.take record;wait 2;editor.take stop;editor.meshmodel open;editor.meshmodel primitive cube;"
                       "editor.sequencer open;editor.animbp open;wait 1";
    for (const Row& row : rows) exec += ";" + row.command;
    // The cancel follows every row, so the clean's question is still pending while the later rows
    // run. Its own reply is not checked; the surviving run.sh is the evidence.
    exec += ";editor.build.clean cancel;wait 1";
    const RunResult r = RunProgram(program,
                                   {"--window=0,0,960,540", "--frames=16", "--project=" + (game / "Yard.zorvproj").string(),
                                    "--exec=" + exec},
                                   ws, started, std::chrono::seconds(240));
    ASSERT_FALSE(r.timedOut);
    ASSERT_EQ(r.exitCode, 0) << r.out << r.err;
    const std::vector<std::string> log = ws.LogMessages(ws.EngineLog());
    const std::string trail = ExecTrail(log, {"refused"});

    for (const Row& row : rows) {
        SCOPED_TRACE(row.command);
        const std::string reply = ExecReply(log, row.command);
        EXPECT_TRUE(reply.starts_with(row.replyStart)) << reply << "\n" << trail;
        EXPECT_TRUE(reply.ends_with(row.replyEnd)) << reply;
        // The same relative path is tried under both folders, so a file written to the wrong one
        // fails twice: absent from the project and present at the start folder.
        if (!row.written.empty()) {
            EXPECT_TRUE(fs::exists(game / row.written)) << "written in the project";
            EXPECT_FALSE(fs::exists(started / row.written)) << "not where the editor started";
        }
    }
    // Reimport has to resolve the source to a real file, and the save after it must still write
    // the relative form, not the resolved path.
    EXPECT_NE(ReadWholeFile(game / "Rig.zorvskel").find(R"("source": "Data/hero.fbx")"), std::string::npos)
        << "the skeleton still names its model as it did";
    EXPECT_TRUE(fs::is_regular_file(game / "Build" / "run.sh")) << "the clean was only asked, then cancelled";
    // Recursive here, so a file written deeper inside a subfolder would show as well.
    EXPECT_EQ(std::vector<fs::path>(fs::recursive_directory_iterator(started / "Assets"), fs::recursive_directory_iterator()),
              std::vector<fs::path>{started / "Assets" / "decoy.txt"});
    // The refused exports aimed beside Assets, not into it, so the listing above would miss them:
    // from games/Yard, "../../elsewhere/out.txt" is exactly this path.
    EXPECT_FALSE(fs::exists(started / "out.txt"));
    EXPECT_FALSE(fs::exists(started / "out.zorvtrace"));
}

}  // namespace
