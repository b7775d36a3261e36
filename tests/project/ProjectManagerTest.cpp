/*
 * Exercises the project manager against real files: opening, validating, saving and closing
 * projects, and keeping the lists of recent projects and scenes. The manager is a process-wide
 * singleton, so the fixture closes it around each test and points its user data at a temporary
 * folder. That folder and the recent projects list outlive a single test, which is why several
 * tests seed or clean them first. A typical test writes a project file, opens it, changes the data
 * in memory, and then compares the file on disk and the recorded log lines with what the manager
 * reports.
 */
#include "project/ProjectManager.h"

#include "core/Log.h"
#include "tests/core/ReadOnlyFolder.h"

#include <nlohmann/json.hpp>

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <limits>
#include <sstream>
#include <string>
#include <vector>

#include <unistd.h>

namespace zorv::editor {
namespace {

namespace fs = std::filesystem;
using nlohmann::json;

// One recorded log call. The strings are owned copies, because the listener receives the category
// as a bare pointer that need not outlive the call.
struct Line {
    uint8_t level;
    std::string category;
    std::string message;
};

// Reads in binary so that comparisons are byte for byte. A file that cannot be opened gives an
// empty string, not an error.
std::string ReadText(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

// A temporary folder for project files and the per-user data, the logger
// running, every line recorded, and the manager closed before and after.
class ProjectManagerTest : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        // The process id keeps test runs that go on at the same time out of each other's files.
        s_root = fs::temp_directory_path() / ("zorv_project_manager_" + std::to_string(::getpid()));
        // Process ids are reused, so a folder left by an earlier run may already have this name.
        fs::remove_all(s_root);
        fs::create_directories(s_root);
        ::setenv("ZORV_USER_DATA_ROOT", (s_root / "userdata").c_str(), 1);
        // Comes after the user data variable is set, so that nothing started from here on can pick
        // up the real per-user folder.
        core::Logger::Initialize((s_root / "Logs").string());
    }
    static void TearDownTestSuite() {
        // The log folder lies below s_root, so the logger stops before the tree is deleted. The
        // error_code overload then keeps a failed delete from throwing out of the teardown.
        core::Logger::Shutdown();
        std::error_code ec;
        fs::remove_all(s_root, ec);
    }

    void SetUp() override {
        // Closed before the listener is added, so the lines about a project left open by an
        // earlier test do not land in this test's record.
        ProjectManager::Get().Close();
        // The lambda captures nothing and gets the fixture through the user pointer. The listener
        // therefore must not outlive this object.
        m_listener = core::Logger::AddListener(
            [](uint8_t level, const char* category, const std::string& message, void* self) {
                static_cast<ProjectManagerTest*>(self)->m_lines.push_back({level, category, message});
            },
            this);
    }
    void TearDown() override {
        // Removed first, since the Close below may still save and log, and those lines belong to
        // no check.
        core::Logger::RemoveListener(m_listener);
        ProjectManager::Get().Close();
    }

    // Writes text to a file below the temporary folder and returns its path.
    std::string Write(const std::string& relative, const std::string& text) {
        const fs::path path = s_root / relative;
        // Creates the parent folders, so a test can name a nested path directly. An existing file
        // is overwritten.
        fs::create_directories(path.parent_path());
        // The stream is a temporary that closes at the end of this statement, so the text is in
        // the file before the path is handed to the manager.
        std::ofstream(path, std::ios::binary) << text;
        return path.string();
    }

    // True when a recorded "Editor" line has exactly this level and begins with prefix. The search
    // looks at the whole record, so tests clear m_lines before the step they want to judge.
    bool Logged(const std::string& prefix, core::LogLevel level) const {
        for (const Line& line : m_lines) {
            if (line.category == "Editor" && line.level == static_cast<uint8_t>(level) &&
                line.message.rfind(prefix, 0) == 0)
                return true;
        }
        return false;
    }

    // Shared by the whole suite and not emptied between tests, so each test uses its own subfolder
    // or overwrites what it needs.
    static fs::path s_root;
    // Starts empty for each test, because the test framework builds a new fixture object every
    // time.
    std::vector<Line> m_lines;
    uint32_t m_listener = 0;
};

fs::path ProjectManagerTest::s_root;

// Valid entries mixed with ones the reader has to repair or drop: an unknown key, a number among
// the startup commands, a binding without a source, a cell size of 0.5 and a ring radius of 20. In
// the matrix, 256 has a low byte of 0, -1 has 255, and 2.9 is cut to 2.
constexpr const char* kFullProject = R"({
  "name": "Arena",
  "engineVersion": "1.6.2",
  "lastOpenScene": "Scenes/Last.json",
  "recentScenes": ["Scenes/Last.json", "Scenes/Other.json"],
  "unknownTopLevel": 3,
  "settings": {
    "companyName": "Acme",
    "gameModule": "ArenaGame",
    "startupScene": "Scenes/Start.json",
    "mobileTargetFps": 30,
    "encryption": false,
    "startupCommands": ["stat.fps", 7, "r.vsync 0"],
    "inputBindings": [
      {"name": "Jump", "axis": false, "source": "Space", "scale": 1.0},
      {"name": "MoveRight", "axis": true, "source": "A", "scale": -1.0},
      {"name": "Fire", "source": "Mouse:Left"},
      {"name": "NoSource", "source": ""}
    ],
    "gravity": [0, -3.5, 1],
    "solverIterations": 10,
    "collisionMatrix": [256, -1, 2.9, true, 0, 1, 2, 3],
    "aaMethod": 2,
    "shadowQuality": 1,
    "voice": {"enabled": true, "channels": "team", "proximityRadius": 40},
    "worldStreaming": {"enabled": true, "cellFolder": "Cells", "cellSize": 0.5, "ringRadius": 20}
  }
})";

TEST_F(ProjectManagerTest, OpenReadsEveryFieldAndRecordsTheProject) {
    const std::string path = Write("Arena/Arena.zorvproj", kFullProject);
    ProjectManager& manager = ProjectManager::Get();
    ASSERT_TRUE(manager.OpenProject(path));
    EXPECT_TRUE(manager.IsOpen());

    const ProjectInfo& p = manager.GetProject();
    EXPECT_EQ(p.name, "Arena");
    EXPECT_EQ(p.projectFile, path);
    // The root is the folder that holds the project file. It comes from the path, not from a key
    // in the file.
    EXPECT_EQ(p.rootDir, (s_root / "Arena").string());
    EXPECT_EQ(p.engineVersion, "1.6.2");
    EXPECT_EQ(p.lastOpenScene, "Scenes/Last.json");
    EXPECT_EQ(p.recentScenes, (std::vector<std::string>{"Scenes/Last.json", "Scenes/Other.json"}));

    const ProjectSettings& s = p.settings;
    EXPECT_EQ(s.companyName, "Acme");
    // The file has no such key, so the default stands.
    EXPECT_EQ(s.version, "1.0.0");
    EXPECT_EQ(s.gameModule, "ArenaGame");
    EXPECT_EQ(s.startupScene, "Scenes/Start.json");
    EXPECT_EQ(s.mobileTargetFps, 30);
    EXPECT_FALSE(s.encryption);
    // The 7 is skipped without failing the file. A non-string among the recent scenes is treated
    // more strictly and refuses the whole project.
    EXPECT_EQ(s.startupCommands, (std::vector<std::string>{"stat.fps", "r.vsync 0"}));
    // Fire gives neither axis nor scale and gets false and 1. The fourth row is dropped for its
    // empty source.
    EXPECT_EQ(s.inputBindings, (std::vector<InputBinding>{{"Jump", false, "Space", 1.0f},
                                                          {"MoveRight", true, "A", -1.0f},
                                                          {"Fire", false, "Mouse:Left", 1.0f}}));
    EXPECT_EQ(s.gravity, (std::array<float, 3>{0.0f, -3.5f, 1.0f}));
    EXPECT_EQ(s.solverIterations, 10);
    // Low 8 bits of integers, fractions cut off, booleans as 0 or 1.
    EXPECT_EQ(s.collisionMatrix, (std::array<uint8_t, 8>{0, 255, 2, 1, 0, 1, 2, 3}));
    EXPECT_EQ(s.aaMethod, 2);
    EXPECT_EQ(s.shadowQuality, 1);
    EXPECT_TRUE(s.voice.enabled);
    EXPECT_EQ(s.voice.channels, "team");
    EXPECT_FLOAT_EQ(s.voice.proximityRadius, 40.0f);
    // Defaults apply key by key: a voice object that leaves out this key still gets its default.
    EXPECT_EQ(s.voice.pushToTalk, "V");
    EXPECT_TRUE(s.worldStreaming.enabled);
    EXPECT_EQ(s.worldStreaming.cellFolder, "Cells");
    // The file says 0.5 and 20. A size not above 1 becomes 1, and a radius above 8 becomes 8.
    EXPECT_FLOAT_EQ(s.worldStreaming.cellSize, 1.0f);
    EXPECT_EQ(s.worldStreaming.ringRadius, 8);

    EXPECT_TRUE(Logged("Project 'Arena' opened from " + p.rootDir, core::LogLevel::Info));
    ASSERT_FALSE(manager.GetRecentProjects().empty());
    EXPECT_EQ(manager.GetRecentProjects().front(), path);
}

// Every key is optional, so the smallest valid project is an empty object. The name "Untitled"
// comes from the reader; a closed manager has an empty name instead.
TEST_F(ProjectManagerTest, AnEmptyObjectOpensWithDefaults) {
    const std::string path = Write("Empty.zorvproj", "{}");
    ASSERT_TRUE(ProjectManager::Get().OpenProject(path));
    const ProjectInfo& p = ProjectManager::Get().GetProject();
    EXPECT_EQ(p.name, "Untitled");
    EXPECT_EQ(p.engineVersion, "1.7.0");
    EXPECT_EQ(p.rootDir, s_root.string());
    EXPECT_TRUE(p.settings.encryption);
    EXPECT_TRUE(p.settings.inputBindings.empty());
    EXPECT_EQ(p.settings.gravity, (std::array<float, 3>{0.0f, -9.81f, 0.0f}));
    EXPECT_EQ(p.settings.collisionMatrix, (std::array<uint8_t, 8>{255, 255, 255, 255, 239, 255, 255, 255}));
    EXPECT_EQ(p.settings.worldStreaming.cellSize, 100.0f);
    EXPECT_EQ(p.settings.worldStreaming.ringRadius, 1);
}

// Outside input: numbers beyond a field's range are clamped to it, not converted undefined.
TEST_F(ProjectManagerTest, HugeNumbersAreClampedToTheirFields) {
    // Out-of-range values for each kind of field: 32-bit integers, floats, float lists and matrix
    // bytes.
    const std::string path = Write("Huge.zorvproj", R"({"settings": {"mobileTargetFps": 1e300, "solverIterations": -1e300,
        "aaMethod": 99999999999, "gravity": [1e300, -1e300, 0.5],
        "collisionMatrix": [1e300, 0, 0, 0, 0, 0, 0, 0], "voice": {"proximityRadius": 1e300}}})");
    ASSERT_TRUE(ProjectManager::Get().OpenProject(path));
    const ProjectSettings& s = ProjectManager::Get().GetProject().settings;
    EXPECT_EQ(s.mobileTargetFps, std::numeric_limits<int32_t>::max());
    // The limit is the range of int32_t and nothing narrower, so a negative count is kept as read.
    EXPECT_EQ(s.solverIterations, std::numeric_limits<int32_t>::min());
    // 99999999999 is a valid 64-bit integer. Keeping its low 32 bits would give 1215752191, so the
    // clamp has to come before the narrowing.
    EXPECT_EQ(s.aaMethod, std::numeric_limits<int32_t>::max());
    // A plain narrowing could give infinity, which would spread through later arithmetic; the
    // largest finite float is expected instead.
    EXPECT_EQ(s.gravity, (std::array<float, 3>{std::numeric_limits<float>::max(), -std::numeric_limits<float>::max(), 0.5f}));
    // Matrix entries take the low byte and do not clamp. A clamp to the largest integer would
    // leave 255 here, not 0.
    EXPECT_EQ(s.collisionMatrix[0], 0);
    EXPECT_EQ(s.voice.proximityRadius, std::numeric_limits<float>::max());
}

// The streaming cell size is above 1 or else 1; the ring radius is clamped to 0..8.
TEST_F(ProjectManagerTest, StreamingCellSizeAndRingRadiusAreBounded) {
    struct Case {
        const char* streaming;
        float cellSize;
        int32_t ringRadius;
    };
    // A size of exactly 1 is not above 1 but ends as the same 1, and a radius of -3 rises to 0.
    // The last row shows that 100 and 1 are used for absent keys, not as a repair for bad ones.
    const Case cases[] = {
        {R"({"cellSize": 0.5, "ringRadius": 20})", 1.0f, 8},
        {R"({"cellSize": 1.0, "ringRadius": -3})", 1.0f, 0},
        {R"({"cellSize": 2.5, "ringRadius": 3})", 2.5f, 3},
        {R"({})", 100.0f, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.streaming);
        const std::string path =
            Write("Streaming.zorvproj", std::string(R"({"settings": {"worldStreaming": )") + c.streaming + "}}");
        // A fresh object per round, so no value from the previous case can pass for one that was
        // read. The static reader fills it without touching the open project.
        ProjectInfo info;
        ASSERT_TRUE(ProjectManager::ReadProjectFile(path, info));
        EXPECT_FLOAT_EQ(info.settings.worldStreaming.cellSize, c.cellSize);
        EXPECT_EQ(info.settings.worldStreaming.ringRadius, c.ringRadius);
    }
}

// Shapes the reader ignores: the file opens and the setting keeps its default.
TEST_F(ProjectManagerTest, SettingsOfTheWrongShapeAreIgnored) {
    struct Case {
        const char* settings;
    };
    // The container itself is wrong here: not a list, not an object, or a list whose length is not
    // the 3 or 8 the field needs. A list of the right length with a bad element is another matter
    // and fails the whole file, as the broken-file cases show.
    const Case cases[] = {
        {R"({"gravity": [1, 2]})"},
        {R"({"gravity": "down"})"},
        {R"({"collisionMatrix": [1, 2, 3, 4, 5, 6, 7]})"},
        {R"({"collisionMatrix": [1, 2, 3, 4, 5, 6, 7, 8, 9]})"},
        {R"({"voice": "on"})"},
        {R"({"worldStreaming": 5})"},
        {R"({"inputBindings": {"name": "Jump"}})"},
        {R"({"startupCommands": "stat.fps"})"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.settings);
        const std::string path = Write("Shape.zorvproj", std::string(R"({"name": "Shape", "settings": )") + c.settings + "}");
        ASSERT_TRUE(ProjectManager::Get().OpenProject(path));
        const ProjectSettings& s = ProjectManager::Get().GetProject().settings;
        // Comparing with a default-constructed object keeps the test right when a default changes.
        const ProjectSettings defaults;
        EXPECT_EQ(s.gravity, defaults.gravity);
        EXPECT_EQ(s.collisionMatrix, defaults.collisionMatrix);
        EXPECT_FALSE(s.voice.enabled);
        EXPECT_FALSE(s.worldStreaming.enabled);
        EXPECT_TRUE(s.inputBindings.empty());
        EXPECT_TRUE(s.startupCommands.empty());
    }
}

// A file that is missing or not a project fails with the manager unchanged:
// the project open before stays open with its data.
TEST_F(ProjectManagerTest, BrokenFilesFailAndKeepTheOpenProject) {
    struct Case {
        const char* name;
        const char* text;  // null: no file at all
    };
    // The parse is strict, so a comment or text after the object is an error. A key of the wrong
    // type fails too, and null is not the same as absent: a file without "encryption" opens, one
    // with null does not. Binding rows are also stricter than in ReadProjectInputBindings, which
    // drops a row with a numeric name and goes on.
    const Case cases[] = {
        {"Missing", nullptr},
        {"NotJson", "{ \"name\": "},
        {"Comment", "// project\n{}"},
        {"TrailingText", "{} x"},
        {"TopLevelArray", "[1, 2]"},
        {"SettingsNotObject", R"({"settings": "none"})"},
        {"NameNotString", R"({"name": 5})"},
        {"RecentScenesNotArray", R"({"recentScenes": "a"})"},
        {"RecentSceneNotString", R"({"recentScenes": ["a", 2]})"},
        {"GameModuleNotString", R"({"settings": {"gameModule": ["Game"]}})"},
        {"SolverIterationsString", R"({"settings": {"solverIterations": "six"}})"},
        {"EncryptionNull", R"({"settings": {"encryption": null}})"},
        {"BindingNotObject", R"({"settings": {"inputBindings": ["Jump"]}})"},
        {"BindingNameNumber", R"({"settings": {"inputBindings": [{"name": 1, "source": "W"}]}})"},
        {"BindingScaleString", R"({"settings": {"inputBindings": [{"name": "J", "source": "W", "scale": "x"}]}})"},
        {"MatrixElementString", R"({"settings": {"collisionMatrix": [1, 2, 3, 4, 5, 6, 7, "8"]}})"},
        {"GravityElementString", R"({"settings": {"gravity": [0, "down", 0]}})"},
        {"VoiceChannelsNumber", R"({"settings": {"voice": {"channels": 3}}})"},
        {"StreamingEnabledString", R"({"settings": {"worldStreaming": {"enabled": "yes"}}})"},
        {"StreamingRingString", R"({"settings": {"worldStreaming": {"ringRadius": "two"}}})"},
    };
    ProjectManager& manager = ProjectManager::Get();
    const std::string good = Write("Good/Good.zorvproj", R"({"name": "Good", "settings": {"startupScene": "S.json"}})");
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Opened anew each round, so one failing case cannot disturb the starting point of the
        // next.
        ASSERT_TRUE(manager.OpenProject(good));
        // Taken after the good project was opened, which had already moved to the front; the
        // failed open must not add a second change.
        const std::vector<std::string> recentBefore = manager.GetRecentProjects();
        // Without this, the parse error of an earlier round would satisfy the check for the
        // current one.
        m_lines.clear();
        const std::string path = c.text ? Write(std::string("Broken/") + c.name + ".zorvproj", c.text)
                                        : (s_root / "Broken" / "Absent.zorvproj").string();
        EXPECT_FALSE(manager.OpenProject(path));
        EXPECT_TRUE(Logged("Failed to read project file: " + path, core::LogLevel::Error));
        // Bad content logs two errors, the cause and then the path, while an absent file logs just
        // the second.
        EXPECT_EQ(Logged("Failed to parse project file: ", core::LogLevel::Error), c.text != nullptr);
        EXPECT_TRUE(manager.IsOpen());
        EXPECT_EQ(manager.GetProject().name, "Good");
        EXPECT_EQ(manager.GetProject().settings.startupScene, "S.json");
        EXPECT_EQ(manager.GetRecentProjects(), recentBefore);
    }
}

// Hostile project files: deep nesting is refused at the parse, before
// anything recurses over it, and a file past the size a project file may have
// is refused unread. The open project stays.
TEST_F(ProjectManagerTest, DeepOrHugeFilesAreRefusedWithoutHarm) {
    ProjectManager& manager = ProjectManager::Get();
    ASSERT_TRUE(manager.OpenProject(Write("Hostile/Good.zorvproj", R"({"name": "Good"})")));
    // Far beyond the limit of 64 levels, and deep enough that a parser or destructor recursing
    // once per level could run out of stack.
    const size_t depth = 200000;
    // The brackets are balanced and sit where non-string entries are otherwise skipped, so the
    // depth is the one reason to refuse this file.
    const std::string deep = R"({"name": "Deep", "settings": {"startupCommands": [)" + std::string(depth, '[') +
                             std::string(depth, ']') + R"(, "stat.fps"]}})";
    m_lines.clear();
    EXPECT_FALSE(manager.OpenProject(Write("Hostile/Deep.zorvproj", deep)));
    EXPECT_TRUE(Logged("Failed to parse project file: nested deeper than 64 levels", core::LogLevel::Error));
    // Without closing brackets the text is invalid anyway. What counts is that the parse returns
    // an error and does not fail on the way down.
    const std::string unclosed = Write("Hostile/Unclosed.zorvproj", R"({"name": )" + std::string(depth, '['));
    EXPECT_FALSE(manager.OpenProject(unclosed));
    // 17u << 20 is 17825792 characters in one string. The JSON is well formed, so it is the size
    // that gets the file refused.
    const std::string huge =
        Write("Hostile/Huge.zorvproj", R"({"name": "Huge", "description": ")" + std::string(17u << 20, 'x') + "\"}");
    m_lines.clear();
    EXPECT_FALSE(manager.OpenProject(huge));
    EXPECT_TRUE(Logged("Failed to read project file: " + huge, core::LogLevel::Error));
    EXPECT_EQ(manager.GetProject().name, "Good") << "the open project stays";
    // Also removes the folder of the project still open. The Close in TearDown then cannot save,
    // which is logged after the listener has gone.
    fs::remove_all(s_root / "Hostile");
}

TEST_F(ProjectManagerTest, CloseSavesTheProjectAndResetsIt) {
    const std::string path = Write("Arena/Arena.zorvproj", kFullProject);
    ProjectManager& manager = ProjectManager::Get();
    ASSERT_TRUE(manager.OpenProject(path));
    // GetProject hands out the live object, so this edit exists in memory until Close writes it.
    manager.GetProject().settings.startupScene = "Scenes/Changed.json";
    // A copy, because Close resets the object that GetProject refers to.
    const ProjectInfo before = manager.GetProject();

    manager.Close();
    EXPECT_FALSE(manager.IsOpen());
    // Closing resets to a default-constructed project, whose name is empty and not "Untitled".
    EXPECT_EQ(manager.GetProject().name, "");
    EXPECT_EQ(manager.GetProject().engineVersion, "1.7.0");
    EXPECT_TRUE(manager.GetProject().settings.startupScene.empty());
    EXPECT_TRUE(Logged("Project 'Arena' closed", core::LogLevel::Info));

    // The saved file reads back to what was open; keys the format does not know are gone.
    const std::string text = ReadText(path);
    EXPECT_EQ(text.find("unknownTopLevel"), std::string::npos);
    // The text ends with the closing brace, without a final newline.
    EXPECT_EQ(text.back(), '}');
    ProjectInfo reread;
    ASSERT_TRUE(ProjectManager::ReadProjectFile(path, reread));
    EXPECT_EQ(reread.name, before.name);
    // Saving keeps the version found in the file and does not stamp the default 1.7.0 over it.
    EXPECT_EQ(reread.engineVersion, "1.6.2");
    EXPECT_EQ(reread.recentScenes, before.recentScenes);
    EXPECT_EQ(reread.settings.startupScene, "Scenes/Changed.json");
    EXPECT_FALSE(reread.settings.encryption);
    EXPECT_EQ(reread.settings.mobileTargetFps, 30);
    EXPECT_EQ(reread.settings.startupCommands, before.settings.startupCommands);
    EXPECT_EQ(reread.settings.inputBindings, before.settings.inputBindings);
    EXPECT_EQ(reread.settings.gravity, before.settings.gravity);
    EXPECT_EQ(reread.settings.collisionMatrix, before.settings.collisionMatrix);
    EXPECT_EQ(reread.settings.voice.channels, "team");
    // Repairs become permanent on saving: the 0.5 and 20 of the original text are now written as 1
    // and 8.
    EXPECT_FLOAT_EQ(reread.settings.worldStreaming.cellSize, 1.0f);
    EXPECT_EQ(reread.settings.worldStreaming.ringRadius, 8);

    // Closing again writes nothing and logs nothing.
    m_lines.clear();
    // With the file deleted, a second save would show by bringing it back.
    fs::remove(path);
    manager.Close();
    EXPECT_FALSE(fs::exists(path));
    EXPECT_TRUE(m_lines.empty());
}

TEST_F(ProjectManagerTest, WrittenFileKeepsItsLayout) {
    ProjectInfo info;
    info.name = "Layout";
    // Creates the folder as well, which the writer needs: it does not make one itself, as the end
    // of this test shows.
    info.projectFile = Write("Layout/Layout.zorvproj", "");
    ASSERT_TRUE(ProjectManager::WriteProjectFile(info));
    // Widened to double, -9.81f is about -9.81000042, so the text checks below fail if floats are
    // written without being shortened first.
    const std::string text = ReadText(info.projectFile);
    // A float as its shortest text, a list of numbers on one line.
    EXPECT_NE(text.find("\"gravity\": [0.0, -9.81, 0.0]"), std::string::npos) << text;
    EXPECT_NE(text.find("\"collisionMatrix\": [255, 255, 255, 255, 239, 255, 255, 255]"), std::string::npos) << text;
    // The ".0" stays, so a whole-numbered float still reads as a float.
    EXPECT_NE(text.find("\"cellSize\": 100.0"), std::string::npos) << text;
    // Optional keys with their default values are left out.
    for (const char* absent : {"\"voice\"", "\"encryption\"", "\"displayName\"", "\"mobileTargetFps\""}) {
        EXPECT_EQ(text.find(absent), std::string::npos) << absent;
    }
    // Keys in byte order.
    EXPECT_LT(text.find("\"engineVersion\""), text.find("\"lastOpenScene\""));
    EXPECT_LT(text.find("\"lastOpenScene\""), text.find("\"name\""));
    EXPECT_LT(text.find("\"aaMethod\""), text.find("\"collisionMatrix\""));

    info.projectFile = (s_root / "NoSuchFolder" / "x.zorvproj").string();
    EXPECT_FALSE(ProjectManager::WriteProjectFile(info));
}

// Both files are replaced whole, never rewritten in place: a second name for the
// old file (a hard link) still holds the complete old text after the save, as a
// save killed half-way would have left it.
TEST_F(ProjectManagerTest, SavesReplaceTheProjectAndRecentFilesInsteadOfRewritingThem) {
    ProjectManager& manager = ProjectManager::Get();
    const std::string path = Write("Replace/Replace.zorvproj", R"({"name": "Before"})");
    const fs::path recent = s_root / "userdata" / "Quarnel" / "recent_projects.json";
    // Written directly, so the link made below holds known bytes whatever list the manager has in
    // memory.
    Write("userdata/Quarnel/recent_projects.json", R"(["old.zorvproj"])");
    const fs::path projectLink = s_root / "Replace" / "old-project";
    const fs::path recentLink = s_root / "userdata" / "recent-old";
    // Creating a link fails when the name exists, so leftovers of a repeated run go first.
    fs::remove(projectLink);
    fs::remove(recentLink);
    fs::create_hard_link(path, projectLink);
    fs::create_hard_link(recent, recentLink);

    ASSERT_TRUE(manager.OpenProject(path));  // rewrites the recent list
    ASSERT_TRUE(manager.SaveProject());
    // The link still leads to the old data. Had the save truncated and rewritten the file, the new
    // text would show here.
    EXPECT_EQ(ReadText(projectLink), R"({"name": "Before"})");
    EXPECT_EQ(ReadText(recentLink), R"(["old.zorvproj"])");
    EXPECT_EQ(json::parse(ReadText(path))["name"], "Before");
    EXPECT_EQ(json::parse(ReadText(recent)).front(), path);
    // The new text must have been moved into place, so no name containing ".tmp" may remain beside
    // either file.
    for (const fs::path& folder : {s_root / "Replace", s_root / "userdata" / "Quarnel"}) {
        for (const auto& entry : fs::directory_iterator(folder))
            EXPECT_EQ(entry.path().filename().string().find(".tmp"), std::string::npos) << entry.path();
    }
    fs::remove(projectLink);
    fs::remove(recentLink);
}

// A save that cannot replace the file returns false, leaves what was there and
// no temporary file behind; closing then says the project was not saved.
TEST_F(ProjectManagerTest, AFailedSaveIsReportedAndLeavesWhatWasThere) {
    ProjectManager& manager = ProjectManager::Get();
    const std::string path = Write("Blocked/Blocked.zorvproj", R"({"name": "Blocked"})");
    ASSERT_TRUE(manager.OpenProject(path));
    // Something that is not a file took the project file's name.
    fs::remove(path);
    // A regular file cannot be renamed over a directory, so the last step of the save fails after
    // the new text has been prepared.
    fs::create_directories(path);
    // Content inside makes the directory impossible to remove with a plain delete, and shows that
    // the save did not clear it away.
    Write("Blocked/Blocked.zorvproj/keep", "kept");
    EXPECT_FALSE(manager.SaveProject());
    EXPECT_EQ(ReadText(fs::path(path) / "keep"), "kept");
    for (const auto& entry : fs::directory_iterator(s_root / "Blocked"))
        EXPECT_EQ(entry.path().filename().string(), "Blocked.zorvproj") << "nothing but the old entry is left";
    m_lines.clear();
    // Closing goes through even though the save fails: the error comes first, then the usual
    // closing line.
    manager.Close();
    EXPECT_TRUE(Logged("Project 'Blocked' not saved on close: " + path + " could not be replaced", core::LogLevel::Error));
    EXPECT_TRUE(Logged("Project 'Blocked' closed", core::LogLevel::Info));

    // The project's folder went away while it was open.
    const std::string gone = Write("Gone/Gone.zorvproj", R"({"name": "Gone"})");
    ASSERT_TRUE(manager.OpenProject(gone));
    // A different cause from the blocked name above, and the log line must tell the two apart.
    fs::remove_all(s_root / "Gone");
    m_lines.clear();
    manager.Close();
    EXPECT_TRUE(Logged("Project 'Gone' not saved on close: " + gone + " lies in a folder that is gone", core::LogLevel::Error));
    EXPECT_FALSE(fs::exists(s_root / "Gone")) << "no folder is made for a save";
    fs::remove_all(s_root / "Blocked");
}

TEST_F(ProjectManagerTest, RecentProjectsStayUniqueNewestFirstAndAtMostTen) {
    ProjectManager& manager = ProjectManager::Get();
    std::vector<std::string> paths;
    for (int i = 0; i < 12; ++i) {
        paths.push_back(Write("Recent/P" + std::to_string(i) + ".zorvproj", "{}"));
        ASSERT_TRUE(manager.OpenProject(paths.back()));
    }
    // After P0 to P11 the list holds P11 down to P2. P5 is still among them, so opening it moves
    // it to the front and the size stays at ten.
    ASSERT_TRUE(manager.OpenProject(paths[5]));
    const std::vector<std::string>& recent = manager.GetRecentProjects();
    ASSERT_EQ(recent.size(), ProjectManager::kMaxRecentProjects);
    EXPECT_EQ(recent[0], paths[5]);
    EXPECT_EQ(recent[1], paths[11]);
    EXPECT_EQ(std::count(recent.begin(), recent.end(), paths[5]), 1);

    // The list on disk is what the manager holds.
    const json onDisk = json::parse(ReadText(s_root / "userdata" / "Quarnel" / "recent_projects.json"));
    EXPECT_EQ(onDisk.get<std::vector<std::string>>(), recent);
}

// The scenes the editor opens and saves: newest first, once, at most ten,
// named from the project folder when inside it. A save rewrites the project
// file only when its last scene changes; opening never writes it.
TEST_F(ProjectManagerTest, RememberedScenesGoFirstAndTheFileIsRewrittenOncePerLastSceneSaved) {
    ProjectManager& manager = ProjectManager::Get();
    EXPECT_TRUE(manager.RememberScene("Scenes/Any.json", true)) << "no project is open: nothing to do";
    const std::string file = Write("Used/Game.zorvproj", kFullProject);
    ASSERT_TRUE(manager.OpenProject(file));
    const std::string folder = (s_root / "Used").string();
    // One call and its outcome: whether the project file is replaced, and the scene list
    // afterwards, whose front must also be the last open scene.
    struct Case {
        std::string scene;
        bool save;
        bool rewritten;
        std::vector<std::string> recent;
    };
    // The second and third rows belong together. Opening Other makes it the last scene in memory
    // while the file still names Last, so the save that follows must write. The decision therefore
    // compares with what the file holds, not with memory. The fourth row repeats the save and
    // finds nothing to do. A scene outside the project folder keeps its full path.
    const Case cases[] = {
        {folder + "/Scenes/Last.json", false, false, {"Scenes/Last.json", "Scenes/Other.json"}},
        {folder + "/Scenes/Other.json", false, false, {"Scenes/Other.json", "Scenes/Last.json"}},
        {folder + "/Scenes/Other.json", true, true, {"Scenes/Other.json", "Scenes/Last.json"}},
        {folder + "/Scenes/Other.json", true, false, {"Scenes/Other.json", "Scenes/Last.json"}},
        {"/elsewhere/Outside.json", true, true, {"/elsewhere/Outside.json", "Scenes/Other.json", "Scenes/Last.json"}},
        {folder + "/Scenes/Last.json", false, false, {"Scenes/Last.json", "/elsewhere/Outside.json", "Scenes/Other.json"}},
        // Back to a scene the file does not hold as its last: due again.
        {folder + "/Scenes/Last.json", true, true, {"Scenes/Last.json", "/elsewhere/Outside.json", "Scenes/Other.json"}},
    };
    for (const Case& c : cases) {
        // A second name for the file as it is: a rewrite (a new file renamed over it) parts them.
        const fs::path before = s_root / "Used" / "before";
        fs::remove(before);
        fs::create_hard_link(file, before);
        // Read before the call, as the expected value when the file is not rewritten.
        const std::string lastBefore = json::parse(ReadText(file)).value("lastOpenScene", "");
        EXPECT_TRUE(manager.RememberScene(c.scene, c.save)) << c.scene;
        // With the extra link an untouched file counts two names. A replaced one is a new file
        // with a single name, so a count of 1 means it was rewritten.
        EXPECT_EQ(fs::hard_link_count(file) == 1, c.rewritten) << c.scene << (c.save ? " saved" : " opened");
        EXPECT_EQ(manager.GetProject().recentScenes, c.recent) << c.scene;
        EXPECT_EQ(manager.GetProject().lastOpenScene, c.recent.front()) << c.scene;
        EXPECT_EQ(json::parse(ReadText(file)).value("lastOpenScene", ""), c.rewritten ? c.recent.front() : lastBefore) << c.scene;
    }
    fs::remove(s_root / "Used" / "before");
    // Opened, not saved, so the file stays as it is. Of S0 to S11 the list keeps S11 down to S2.
    for (int i = 0; i < 12; ++i) (void)manager.RememberScene(folder + "/Scenes/S" + std::to_string(i) + ".json", false);
    ASSERT_EQ(manager.GetProject().recentScenes.size(), ProjectManager::kMaxRecentScenes);
    EXPECT_EQ(manager.GetProject().recentScenes.front(), "Scenes/S11.json");
    // The folder gone: the save is reported, and the scene stays due for the next one.
    fs::remove_all(s_root / "Used");
    // The scene becomes the last one in memory although the write fails. The manager must not note
    // it as saved, or the next call would skip the write.
    EXPECT_FALSE(manager.RememberScene(folder + "/Scenes/S0.json", true));
    fs::create_directories(s_root / "Used");
    // Same scene again, and this time it has to write, even though memory already names it as the
    // last one.
    EXPECT_TRUE(manager.RememberScene(folder + "/Scenes/S0.json", true));
    EXPECT_EQ(json::parse(ReadText(file)).value("lastOpenScene", ""), "Scenes/S0.json");
}

// A list that does not read whole leaves the one in memory, is kept aside byte
// for byte and is not saved over: the next save starts a new file.
TEST_F(ProjectManagerTest, ARecentProjectsFileThatDoesNotReadIsKeptAside) {
    ProjectManager& manager = ProjectManager::Get();
    const fs::path folder = s_root / "userdata" / "Quarnel";
    const std::string a = (s_root / "a.zorvproj").generic_string();
    // Gives the manager a known list in memory, which the damaged files below must not replace.
    Write("userdata/Quarnel/recent_projects.json", json::array({a}).dump());
    manager.LoadRecentProjects();
    ASSERT_EQ(manager.GetRecentProjects(), (std::vector<std::string>{a}));
    // The file's text, and the part of the warning that tells this cause from the other.
    struct Case {
        const char* text;
        const char* cause;
    };
    // A trailing comma is a syntax error. The second text is valid JSON but an object, so it
    // passes the parser and has to be refused by its type.
    const Case cases[] = {
        {R"(["b.zorvproj",])", "does not read whole ("},
        {R"({"b": 1})", "(not a list)"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        // Clears the copy set aside in the round before, so the one found below comes from this
        // round.
        fs::remove(folder / "recent_projects.damaged.json");
        Write("userdata/Quarnel/recent_projects.json", c.text);
        m_lines.clear();
        manager.LoadRecentProjects();
        EXPECT_EQ(manager.GetRecentProjects(), (std::vector<std::string>{a}));
        // The damaged file is moved and not copied, which leaves its name free for the next save.
        EXPECT_FALSE(fs::exists(folder / "recent_projects.json"));
        EXPECT_EQ(ReadText(folder / "recent_projects.damaged.json"), c.text);
        const std::string said = "Recent projects " + (folder / "recent_projects.json").string() + " does not read whole";
        // Logged matches a beginning only, while here the path and the cause must both appear in
        // the same line.
        EXPECT_TRUE(std::any_of(m_lines.begin(), m_lines.end(), [&](const Line& line) {
            return line.level == static_cast<uint8_t>(core::LogLevel::Warning) && line.message.starts_with(said) &&
                   line.message.find(c.cause) != std::string::npos;
        }));
        // Writes the list kept in memory to a new file; the one set aside must come through
        // unchanged.
        manager.SaveRecentProjects();
        EXPECT_EQ(ReadText(folder / "recent_projects.damaged.json"), c.text);
        EXPECT_NE(ReadText(folder / "recent_projects.json").find("a.zorvproj"), std::string::npos);
    }
}

TEST_F(ProjectManagerTest, StandardFoldersJoinTheRootOrAreBareWithoutAProject) {
    ProjectManager& manager = ProjectManager::Get();
    // Pointers to the getters let one table check all four, before, during and after a project is
    // open.
    struct Case {
        std::string (ProjectManager::*get)() const;
        const char* folder;
    };
    const Case cases[] = {{&ProjectManager::GetAssetsDir, "Assets"},
                          {&ProjectManager::GetConfigDir, "Config"},
                          {&ProjectManager::GetSavedDirectory, "Saved"},
                          {&ProjectManager::GetScenesDir, "Scenes"}};
    // Without a project the root is empty and the result is a relative name, with no leading slash
    // that would point to the top of the file system.
    for (const Case& c : cases) EXPECT_EQ((manager.*c.get)(), c.folder);
    const std::string file = Write("projects/Game/Game.zorvproj", "{}");
    ASSERT_TRUE(manager.OpenProject(file));
    for (const Case& c : cases) EXPECT_EQ((manager.*c.get)(), (s_root / "projects/Game").string() + "/" + c.folder);
    manager.Close();
    for (const Case& c : cases) EXPECT_EQ((manager.*c.get)(), c.folder) << "closing resets the root";
}

// Scene references change in memory only; the file follows at the next save.
TEST_F(ProjectManagerTest, RecentScenesAndTheirRemapWaitForTheNextSave) {
    ProjectManager& manager = ProjectManager::Get();
    const std::string file = Write("Remap/Game.zorvproj", kFullProject);
    ASSERT_TRUE(manager.OpenProject(file));
    // Other is already in the list, so it moves to the front and is not added twice.
    manager.AddRecentScene("Scenes/Other.json");
    EXPECT_EQ(manager.GetProject().recentScenes, (std::vector<std::string>{"Scenes/Other.json", "Scenes/Last.json"}));
    EXPECT_EQ(manager.GetProject().lastOpenScene, "Scenes/Other.json");
    // Eleven new scenes and the two old ones make 13. The cap of ten keeps N10 down to N1, so N0,
    // Other and Last fall off the end.
    for (int i = 0; i < 11; ++i) manager.AddRecentScene("Scenes/N" + std::to_string(i) + ".json");
    ASSERT_EQ(manager.GetProject().recentScenes.size(), ProjectManager::kMaxRecentScenes);
    EXPECT_EQ(manager.GetProject().recentScenes.front(), "Scenes/N10.json");
    EXPECT_EQ(manager.GetProject().recentScenes.back(), "Scenes/N1.json");

    // The callback is asked for the startup scene, the last open scene and the recent ones, and
    // its answer replaces the path. It must return paths it does not want to change as they are.
    // Here 7 is the length of "Scenes/", so "Scenes/Start.json" becomes "Levels/Start.json".
    manager.RemapScenePaths([](const std::string& path) {
        return path.starts_with("Scenes/") ? "Levels/" + path.substr(7) : path;
    });
    EXPECT_EQ(manager.GetProject().settings.startupScene, "Levels/Start.json");
    EXPECT_EQ(manager.GetProject().lastOpenScene, "Levels/N10.json");
    EXPECT_EQ(manager.GetProject().recentScenes.front(), "Levels/N10.json");
    EXPECT_EQ(manager.GetProject().recentScenes.size(), ProjectManager::kMaxRecentScenes);
    EXPECT_EQ(json::parse(ReadText(file))["settings"]["startupScene"], "Scenes/Start.json") << "not written yet";
    ASSERT_TRUE(manager.SaveProject());
    const json saved = json::parse(ReadText(file));
    EXPECT_EQ(saved["settings"]["startupScene"], "Levels/Start.json");
    EXPECT_EQ(saved["lastOpenScene"], "Levels/N10.json");
}

// A folder that takes no new file refuses the save: one line names the file and
// the cause, the old file stays whole, and the edits wait in memory for a save
// that can be made.
TEST_F(ProjectManagerTest, ASaveRefusedByAReadOnlyFolderKeepsTheEditsForTheNextSave) {
    ProjectManager& manager = ProjectManager::Get();
    const std::string before = R"({"name": "Locked"})";
    const std::string file = Write("Locked/Locked.zorvproj", before);
    ASSERT_TRUE(manager.OpenProject(file));
    // The quotation marks need escaping in JSON, so the later save also shows that text is escaped
    // on writing.
    manager.GetProject().settings.companyName = "Edited \"Quoted\" Co";
    {
        // The block ends the lock before the second save, which needs a folder that takes new
        // files again.
        test::ReadOnlyFolder locked(s_root / "Locked");
        // Where the folder still accepts entries the refusal cannot be produced, so there is
        // nothing to test.
        if (!locked.Refuses()) GTEST_SKIP() << "this file system lets new entries into a read-only folder";
        m_lines.clear();
        EXPECT_FALSE(manager.SaveProject());
        EXPECT_TRUE(Logged("Failed to save project 'Locked' to " + file + ": ", core::LogLevel::Error));
        // The old bytes must still be there, which rules out a fallback that writes into the
        // existing file.
        EXPECT_EQ(ReadText(file), before);
        EXPECT_EQ(manager.GetProject().settings.companyName, "Edited \"Quoted\" Co");
    }
    for (const auto& entry : fs::directory_iterator(s_root / "Locked"))
        EXPECT_EQ(entry.path().filename().string(), "Locked.zorvproj") << "no temporary file is left";
    // No edit is made in between, so this can pass only if the refused save left the change in
    // memory.
    ASSERT_TRUE(manager.SaveProject());
    EXPECT_EQ(json::parse(ReadText(file))["settings"]["companyName"], "Edited \"Quoted\" Co");
}

TEST_F(ProjectManagerTest, RemovingARecentProjectDropsEveryCopyAndSavesTheList) {
    ProjectManager& manager = ProjectManager::Get();
    const auto at = [](const char* name) { return (s_root / name).generic_string(); };
    // The third entry is another spelling of the first, and must go with it. None of these project
    // files exist, so neither loading nor removing may depend on finding them.
    Write("userdata/Quarnel/recent_projects.json",
          json::array({at("a.zorvproj"), at("b.zorvproj"), at("x/../a.zorvproj"), at("A.zorvproj")}).dump());
    manager.LoadRecentProjects();
    manager.RemoveRecentProject(at("a.zorvproj"));
    const std::vector<std::string> left{at("b.zorvproj"), at("A.zorvproj")};
    EXPECT_EQ(manager.GetRecentProjects(), left) << "letter case makes another entry";
    // Read from disk without an explicit save, as the removal writes the list itself.
    EXPECT_EQ(json::parse(ReadText(s_root / "userdata" / "Quarnel" / "recent_projects.json")).get<std::vector<std::string>>(), left);
    // Empties the singleton's list, which would otherwise carry over into later tests. The loop
    // runs over the local copy, not over the list being changed.
    for (const std::string& path : left) manager.RemoveRecentProject(path);
}

// Lists of older versions: relative entries (relative to a working folder no
// longer known) and entries that are no text are left out with one warning;
// the others are kept, once each, absolute and through their links.
TEST_F(ProjectManagerTest, TheRecentListKeepsEachProjectOnceInTheNormalForm) {
    ProjectManager& manager = ProjectManager::Get();
    fs::create_directories(s_root / "Real");
    // A link left from a repeated run would make its creation below fail.
    fs::remove(s_root / "Linked");
    fs::create_directory_symlink(s_root / "Real", s_root / "Linked");
    const auto at = [](const char* name) { return (s_root / name).generic_string(); };
    // Another test may have left such a file, which would spoil the check below that none is made.
    fs::remove(s_root / "userdata" / "Quarnel" / "recent_projects.damaged.json");
    // Six entries for two projects. The first, second and fifth reach the same file directly,
    // through the link and through "..", so they fold into one. The relative entry and the 3 are
    // dropped, and the last one stays.
    Write("userdata/Quarnel/recent_projects.json",
          json::array({at("Real/R.zorvproj"), at("Linked/R.zorvproj"), "Real/R.zorvproj", 3, at("Other/../Real/R.zorvproj"),
                       at("Other/O.zorvproj")})
              .dump());
    m_lines.clear();
    manager.LoadRecentProjects();
    // Entries keep the order of their first appearance. weakly_canonical also accepts paths whose
    // end does not exist, which is the case for both files here.
    EXPECT_EQ(manager.GetRecentProjects(),
              (std::vector<std::string>{fs::weakly_canonical(s_root / "Real/R.zorvproj").generic_string(),
                                        fs::weakly_canonical(s_root / "Other/O.zorvproj").generic_string()}));
    EXPECT_TRUE(Logged("Recent projects: 1 relative and 1 non-text entries of ", core::LogLevel::Warning));
    // Some bad entries do not make the list damaged: it parsed as a list, so it is not moved
    // aside.
    EXPECT_FALSE(fs::exists(s_root / "userdata" / "Quarnel" / "recent_projects.damaged.json"));
    for (const std::string path : manager.GetRecentProjects()) manager.RemoveRecentProject(path);
    fs::remove(s_root / "Linked");
}

}  // namespace
}  // namespace zorv::editor
