// The World Streaming window in the running editor: its settings follow the
// open project and are saved into the project file, New Cell Here makes the
// cell under the camera in the folder in use and the editor opens it, and the
// cell list and map show the folder's cells.

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "project/ProjectManager.h"
#include "editor/shell/viewport/EditorCameraState.h"
#include "editor/world/WorldStreamingPanel.h"
#include "tests/editor/EditorFramesFixture.h"
#include "tests/editor/FakeEngineServices.h"

namespace zorv::editor {
namespace {

using namespace zorv::editor::frames;
using nlohmann::json;

// With exceptions turned off, a missing or malformed file gives a discarded value, which fails the
// test's comparison instead of throwing out of it.
json ReadJson(const fs::path& path) { return json::parse(std::ifstream(path), nullptr, false); }
// Reads the bytes without newline translation, so two readings can be compared exactly. A file
// that cannot be opened reads as an empty string.
std::string ReadWholeText(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

// Puts a fake streaming service behind the real panel: a test sets `status` to say what streaming
// reports and reads `applied` to see how often settings were handed over.
class WorldStreamingWindow : public EditorFrames {
protected:
    void SetUp() override {
        auto streaming = std::make_shared<zorv::test::FakeStreaming>();
        // The lambda reads the member at the time of the call, so a test can change `status`
        // midway and later calls report the new values.
        streaming->status = [this] { return status; };
        streaming->apply = [this] { ++applied; };
        // The fake is in place before the base SetUp runs, and `app` is used only after it.
        engineServices.streaming = streaming;
        EditorFrames::SetUp();
        panel = app->Registry().FindPanelAs<WorldStreamingPanel>("World Cells");
        ASSERT_NE(panel, nullptr);
        ASSERT_TRUE(app->ShowPanel("World Cells", "Details"));
    }
    void TearDown() override {
        // The project manager is reached through Get() and outlives a single test. Left open, a
        // project would leak into the next one and break the test that expects none.
        ProjectManager::Get().Close();
        EditorFrames::TearDown();
    }
    // A project folder `name` under the test's folder, opened.
    fs::path OpenProject(const std::string& name, const json& streaming) {
        const fs::path folder = root / name;
        fs::create_directories(folder);
        const fs::path file = folder / (name + ".zorvproj");
        json project = {{"name", name}, {"settings", json::object()}};
        // A null argument leaves the worldStreaming key out, which gives a project that has never
        // stored streaming settings.
        if (!streaming.is_null()) project["settings"]["worldStreaming"] = streaming;
        // The unnamed stream closes at the end of this statement, so the whole text is in the file
        // before OpenProject reads it.
        std::ofstream(file) << project.dump();
        // EXPECT rather than ASSERT, because the fatal macros can only be used in functions that
        // return void.
        EXPECT_TRUE(ProjectManager::Get().OpenProject(file.string()));
        return file;
    }
    std::string Run(const std::string& args) { return Console("editor.streaming " + args); }

    WorldStreamingPanel* panel = nullptr;
    WorldStreamingStatus status;
    int applied = 0;
};

TEST_F(WorldStreamingWindow, WithoutAProjectOnlyTheHintShows) {
    Step();
    EXPECT_NE(FindText("Open a project to set up world streaming."), nullptr);
    EXPECT_EQ(FindText("Save to Project"), nullptr);
    // The console gives the same hint as the window, and making a cell is refused as well, since
    // there is no project to take a folder from.
    EXPECT_EQ(Run("state"), "Open a project to set up world streaming.");
    EXPECT_EQ(Run("newcell"), "Open a project to set up world streaming.");
}

TEST_F(WorldStreamingWindow, SettingsFollowTheProjectAndAreSavedIntoItsFile) {
    // The file calls the radius ringRadius; the panel holds it as loadRadius.
    const fs::path file = OpenProject("Game", {{"enabled", false}, {"cellFolder", ""}, {"cellSize", 50.0}, {"ringRadius", 2}});
    Step();
    EXPECT_FALSE(panel->Edited().enabled);
    EXPECT_EQ(panel->Edited().cellSize, 50.0f);
    EXPECT_EQ(panel->Edited().loadRadius, 2);
    // weakly_canonical also accepts paths that do not exist yet, which matters because nothing
    // here has created the Cells folder.
    EXPECT_EQ(fs::weakly_canonical(panel->Edited().cellFolder), fs::weakly_canonical(root / "Game" / "Cells"))
        << "an empty folder means the project's Cells";
    EXPECT_FALSE(panel->IsEdited());
    const std::string before = ReadWholeText(file);
    // The click finds the button's text and returns true even though the button is disabled; the
    // unchanged file and the count of 0 show that it did nothing.
    EXPECT_TRUE(ClickText("Save to Project"));
    EXPECT_EQ(ReadWholeText(file), before) << "nothing edited: the button is disabled";
    EXPECT_EQ(applied, 0);

    // The fields' limits, as typing would meet them.
    struct Edit {
        const char* args;
        const char* reply;
    };
    // The name contains a space, so the command has to take everything after "set folder " as the
    // path.
    const fs::path cells = root / "World Cells";
    // The order matters: the first two replies still say off because the third row is the one that
    // turns streaming on. The last two rows are refused and must leave the edited values alone.
    const std::vector<Edit> edits = {
        {"set size 0.2", "edited: enabled off, folder '"},
        {"set radius 9", "edited: enabled off, folder '"},
        {"set enabled on", "edited: enabled on, folder '"},
        {"set size abc", "not a number: abc"},
        {"set colour red", "usage: editor.streaming"},
    };
    // rfind with position 0 tests whether the reply starts with the text; what follows holds a
    // folder that differs from run to run.
    for (const Edit& e : edits) EXPECT_EQ(Run(e.args).rfind(e.reply, 0), 0u) << e.args << " -> " << Run("state");
    // This reply also proves the limits and the refusals: size 0.2 was held at 1, radius 9 at 4,
    // and neither "abc" nor "colour" changed anything.
    EXPECT_EQ(Run("set folder " + cells.string()).rfind("edited: enabled on, folder '" + cells.string() + "', size 1, radius 4", 0), 0u);
    EXPECT_EQ(panel->Edited().cellSize, 1.0f) << "a cell size of 0.2 stores 1";
    EXPECT_EQ(panel->Edited().loadRadius, 4);
    Step();
    EXPECT_NE(FindText("Revert"), nullptr) << "offered while edited";

    ASSERT_TRUE(ClickText("Save to Project"));
    // One save hands the settings to streaming exactly once.
    EXPECT_EQ(applied, 1);
    EXPECT_FALSE(panel->IsEdited());
    EXPECT_NE(FindText("Saved; streaming settings applied"), nullptr);
    EXPECT_EQ(FindText("Revert"), nullptr);
    const json saved = ReadJson(file);
    ASSERT_TRUE(saved.is_object());
    // The whole object is compared, so an extra or missing key fails too. The panel's loadRadius
    // has to return to the file under the name ringRadius.
    EXPECT_EQ(saved["settings"]["worldStreaming"],
              json({{"enabled", true}, {"cellFolder", cells.string()}, {"cellSize", 1.0}, {"ringRadius", 4}}));
    EXPECT_EQ(saved["name"], "Game") << "the rest of the project stays";

    // A project file that cannot be replaced: reported, and the edit stays to be saved again.
    fs::remove(file);
    // A directory under the project's name can neither be opened for writing nor replaced by a
    // file. The real file is removed first to free the name.
    fs::create_directory(file);
    EXPECT_EQ(Run("set size 20").rfind("edited:", 0), 0u);
    EXPECT_EQ(Run("save"), "Could not save the project file");
    EXPECT_EQ(applied, 2) << "applied whether or not the file was written";
    // Streaming already runs with size 20 but the file does not hold it, so the panel must still
    // count as edited.
    EXPECT_TRUE(panel->IsEdited());
    Step();
    EXPECT_NE(FindText("Could not save the project file"), nullptr);
    EXPECT_TRUE(fs::is_directory(file));
}

TEST_F(WorldStreamingWindow, AnotherProjectBringsItsOwnSettings) {
    OpenProject("First", {{"enabled", true}, {"cellFolder", "A"}, {"cellSize", 10.0}, {"ringRadius", 1}});
    Step();
    EXPECT_EQ(panel->Edited().cellFolder, "A");
    // This edit is left unsaved on purpose: opening the second project has to drop it, so the size
    // below is 64 and not 30.
    EXPECT_EQ(Run("set size 30").rfind("edited:", 0), 0u);
    OpenProject("Second", {{"enabled", false}, {"cellFolder", "B"}, {"cellSize", 64.0}, {"ringRadius", 3}});
    Step();
    EXPECT_EQ(panel->Edited().cellFolder, "B");
    EXPECT_EQ(panel->Edited().cellSize, 64.0f);
    EXPECT_EQ(panel->Edited().loadRadius, 3);
    EXPECT_FALSE(panel->IsEdited());
    // Revert is accepted even when nothing is edited.
    EXPECT_EQ(Run("revert"), "reverted");
}

TEST_F(WorldStreamingWindow, NewCellHereMakesTheCameraCellInTheFolderInUseAndTheEditorOpensIt) {
    // The project stores no streaming settings; both rounds set the folder and size they need, so
    // the defaults do not matter here.
    OpenProject("Game", json(nullptr));
    struct Case {
        const char* name;
        bool running;
        glm::vec3 viewport;
        const char* file;
    };
    // Off: the edited folder and 10 m cells under the viewport camera; on and
    // playing: the running folder and 100 m cells under streaming's camera.
    const std::vector<Case> cases = {
        {"off", false, {25.0f, 3.0f, -5.0f}, "Edited/cell_2_-1.json"},
        {"running", true, {25.0f, 3.0f, -5.0f}, "Running/cell_-1_1.json"},
    };
    // Off, 25 / 10 floors to 2 and -5 / 10 to -1, giving cell_2_-1. Running, -0.5 / 100 floors to
    // -1 and 150 / 100 to 1, giving cell_-1_1.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Starts from the default status, so nothing set by one round reaches the next.
        status = {};
        if (c.running) {
            status.enabled = true;
            status.cellFolder = (root / "Running").string();
            status.cellSize = 100.0f;
            status.playing = true;
            status.camera = {-0.5f, 0.0f, 150.0f};
        }
        // The edited folder and size are set in the running round too, so a cell made from them
        // instead of the running values would land in the wrong folder and fail.
        EXPECT_EQ(Run("set folder " + (root / "Edited").string()).rfind("edited:", 0), 0u);
        EXPECT_EQ(Run("set size 10").rfind("edited:", 0), 0u);
        app->Camera().position = c.viewport;
        const fs::path cell = root / c.file;
        EXPECT_EQ(Run("newcell"), "new cell " + cell.string());
        EXPECT_EQ(ReadJson(cell), json({{"entities", json::array()}, {"version", 1}}));
        // The command only leaves the path with the panel. The shell collects it during the next
        // step, opens the document and thereby empties CellToOpen.
        Step();
        EXPECT_EQ(app->Documents().Path(), cell.string()) << "the shell opened the new cell";
        EXPECT_TRUE(panel->CellToOpen().empty()) << "taken once";
    }

    // Asked again, the cell is opened as it is, not written over.
    status = {};
    app->Camera().position = {25.0f, 0.0f, -5.0f};
    std::ofstream(root / "Edited/cell_2_-1.json") << R"({"entities": [{"Name": "Rock"}], "version": 1})";
    EXPECT_EQ(Run("newcell"), "new cell " + (root / "Edited/cell_2_-1.json").string());
    // An overwritten cell would have 0 entities.
    EXPECT_EQ(ReadJson(root / "Edited/cell_2_-1.json")["entities"].size(), 1u);
    Step();
    // The running cell was the open document until now, so this path proves that the existing cell
    // was really opened.
    EXPECT_EQ(app->Documents().Path(), (root / "Edited/cell_2_-1.json").string());
    EXPECT_TRUE(panel->CellToOpen().empty());

    // A folder that cannot be made: the message, and nothing to open.
    std::ofstream(root / "blocker") << "a file";
    EXPECT_EQ(Run("set folder " + (root / "blocker/Cells").string()).rfind("edited:", 0), 0u);
    // Size and camera are as before, so the file name is again cell_2_-1 and only the folder
    // differs.
    const std::string blocked = (root / "blocker/Cells/cell_2_-1.json").string();
    EXPECT_EQ(Run("newcell"), "Could not create " + blocked);
    EXPECT_TRUE(panel->CellToOpen().empty());
    Step();
    EXPECT_NE(FindText("Could not create " + blocked), nullptr);
}

TEST_F(WorldStreamingWindow, TheCellListShowsEachCellFileWithItsOwnOpenButton) {
    OpenProject("Game", {{"enabled", false}, {"cellFolder", (root / "Cells").string()}, {"cellSize", 100.0}, {"ringRadius", 1}});
    // With 100 m cells, 50 / 100 floors to 0 on both axes: the camera is in cell (0, 0).
    app->Camera().position = {50.0f, 10.0f, 50.0f};
    Step();
    // The folder does not exist yet, which counts as a list of no cells and not as an error.
    EXPECT_NE(FindText("No cells yet: New Cell Here creates the cell under the camera."), nullptr);
    EXPECT_NE(FindText("0 cell file(s)    camera in cell (0, 0)"), nullptr);

    fs::create_directories(root / "Cells");
    std::ofstream(root / "Cells/cell_0_0.json") << R"({"entities": [{"Name": "A"}, {"Name": "B"}], "version": 1})";
    std::ofstream(root / "Cells/cell_10_0.json") << R"({"entities": [], "version": 1})";
    // Only the first cell is reported as loaded, and the camera is in it as well, so its row
    // carries both marks while the other row has neither.
    status.loadedCells = {{0, 0, 2}};
    EXPECT_EQ(Run("revert"), "reverted");  // settings read again: the list too
    Step();
    EXPECT_NE(FindText("2 cell file(s)    camera in cell (0, 0)"), nullptr);
    EXPECT_NE(FindText("(0, 0)   2 entities   loaded   [camera]"), nullptr);
    EXPECT_NE(FindText("(10, 0)   0 entities"), nullptr);
    EXPECT_NE(FindText("grey = cell file   green = loaded   yellow = camera"), nullptr);

    // Two buttons read "Open": the second opens the second cell.
    const std::vector<const ui::TextCmd*> texts = Texts();
    std::vector<const ui::TextCmd*> open;
    for (const ui::TextCmd* t : texts)
        if (t->text == "Open") open.push_back(t);
    // Fatal on purpose: the second element is used next.
    ASSERT_EQ(open.size(), 2u);
    ClickOn(*open[1], [this] { Step(); });
    EXPECT_EQ(app->Documents().Path(), (root / "Cells/cell_10_0.json").string());
}

TEST(WorldStreamingPanelLayout, TheMapHoldsEveryCellAndTheCamera) {
    struct Case {
        const char* name;
        std::vector<app::CellFileInfo> files;
        std::vector<WorldStreamingStatus::Cell> loaded;
        int32_t cameraX, cameraZ;
        WorldStreamingPanel::MapLayout map;
    };
    // The expected sizes fit 220 pixels shared by the longer side plus two cells, held between 4
    // and 28. Columns 0 to 10 are 11, so 220 / 13; a single cell would get 73 and is held at 28.
    // The far-apart row shows 29 columns on either side of camera column 5, from -24 to 34; 220 /
    // 61 is about 3.6 and is raised to 4. The distance between its two files does not fit in an
    // int32_t.
    const std::vector<Case> cases = {
        {"two files", {{0, 0, "a", 0}, {10, 0, "b", 0}}, {}, 0, 0, {0, 10, 0, 0, 220.0f / 13.0f}},
        {"camera only", {}, {}, -3, 7, {-3, -3, 7, 7, 28.0f}},
        {"loaded widens", {{1, 1, "a", 0}}, {{-2, 4, 1}}, 0, 0, {-2, 1, 0, 4, 28.0f}},
        // Cells at the ends of the range would need a map of any size: it follows the camera.
        {"far apart", {{INT32_MIN, 0, "a", 0}, {INT32_MAX, 0, "b", 0}}, {}, 5, 0, {-24, 34, 0, 0, 4.0f}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const WorldStreamingPanel::MapLayout map = WorldStreamingPanel::LayoutMap(c.files, c.loaded, c.cameraX, c.cameraZ);
        EXPECT_EQ(map.minX, c.map.minX);
        EXPECT_EQ(map.maxX, c.map.maxX);
        EXPECT_EQ(map.minZ, c.map.minZ);
        EXPECT_EQ(map.maxZ, c.map.maxZ);
        EXPECT_FLOAT_EQ(map.cellPixels, c.map.cellPixels);
    }
}

// Three states are told apart: disabled, enabled but not playing, and both. `playing` is a copy of
// `editing` because it needs the enabled flag too.
TEST(WorldStreamingPanelLayout, TheStatusLineSaysWhatStreamingDoes) {
    WorldStreamingStatus off;
    WorldStreamingStatus editing;
    editing.enabled = true;
    WorldStreamingStatus playing = editing;
    playing.playing = true;
    // The count in the line is the length of this list, 2, and pending cells are counted
    // separately.
    playing.loadedCells = {{0, 0, 1}, {1, 0, 0}};
    playing.pending = 3;
    EXPECT_EQ(WorldStreamingPanel::StatusLine(off), "Streaming is off.");
    EXPECT_EQ(WorldStreamingPanel::StatusLine(editing), "In the editor, cells stream in only while playing (Play).");
    EXPECT_EQ(WorldStreamingPanel::StatusLine(playing), "Streaming: 2 cell(s) loaded, 3 pending.");
}

}  // namespace
}  // namespace zorv::editor
