// The engine opening a project file given by path ("--project"): a good file
// opens and goes first in the recent list, which is replaced whole; a file
// that is not a project is reported once, never adopted, and left as it was;
// the list keeps one entry per project, in one form.

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "tests/cli/CliSupport.h"

namespace zorv::test {
namespace {

using nlohmann::json;

class CliProjectFile : public ::testing::Test {
protected:
    void SetUp() override {
        program = ws.Install(ZORV_ENGINE_EXE);
        userFolder = ws.root / "userdata" / "Quarnel";
        fs::create_directories(userFolder);
        std::ofstream(userFolder / "recent_projects.json", std::ios::binary) << RecentBefore().dump();
    }
    void WriteFile(const fs::path& relative, const std::string& text) {
        fs::create_directories((ws.root / relative).parent_path());
        std::ofstream(ws.root / relative, std::ios::binary) << text;
    }
    // Engine.log grows across runs: each run starts without one.
    RunResult Open(const std::string& project) {
        fs::remove(ws.EngineLog());
        return RunProgram(program, {"--headless", "--frames=2", "--project=" + project}, ws, ws.root, std::chrono::seconds(120));
    }
    // The list the user had: one project, in the form the list keeps.
    json RecentBefore() const { return json::array({Normal("projects/Older/Older.zorvproj")}); }
    // A workspace path as the recent list keeps it: absolute, through links.
    std::string Normal(const std::string& relative) const {
        return fs::weakly_canonical(ws.root / relative).generic_string();
    }
    json Recent() const {
        return json::parse(ReadWholeFile(userFolder / "recent_projects.json"), nullptr, false);
    }

    Workspace ws;
    fs::path program, userFolder;
};

TEST_F(CliProjectFile, AProjectOpenedByPathIsReadAndGoesFirstInTheRecentList) {
    struct Case {
        const char* name;
        std::string text;
        std::string projectName;
    };
    const std::vector<Case> cases = {
        {"full", R"({"name": "Arena", "engineVersion": "1.6.2", "recentScenes": [], "settings": {"description": "A ring.",
                    "collisionMatrix": [255, 255, 255, 255, 239, 255, 255, 255], "worldStreaming": {"ringRadius": 20}}})",
         "Arena"},
        {"empty object", "{}", "Untitled"},
    };
    for (const Case& c : cases) {
        const std::string path = std::string("projects/") + c.projectName + "/" + c.projectName + ".zorvproj";
        WriteFile(path, c.text);
        const std::string recentBefore = ReadWholeFile(userFolder / "recent_projects.json");
        const fs::path recentLink = ws.root / "recent-before";
        fs::remove(recentLink);
        fs::create_hard_link(userFolder / "recent_projects.json", recentLink);

        const RunResult r = Open(path);
        ASSERT_FALSE(r.timedOut) << c.name;
        ASSERT_EQ(r.exitCode, 0) << c.name << r.out << r.err;
        const std::vector<std::string> log = ws.LogMessages(ws.EngineLog());
        std::string missing;
        EXPECT_TRUE(ContainsInOrder(log,
                                    {"[Editor] Project '" + c.projectName + "' opened from projects/" + c.projectName,
                                     "[App] Project '" + c.projectName + "' opened (no gameModule set)."},
                                    &missing))
            << c.name << ": " << missing;
        EXPECT_FALSE(ContainsAny(log, "Failed to")) << c.name;
        // Opening reads the project; it does not rewrite it.
        EXPECT_EQ(ReadWholeFile(ws.root / path), c.text) << c.name;
        const json recent = Recent();
        ASSERT_TRUE(recent.is_array()) << c.name;
        ASSERT_GE(recent.size(), 2u) << c.name;
        EXPECT_EQ(recent.front(), Normal(path)) << c.name;
        EXPECT_EQ(recent.back(), Normal("projects/Older/Older.zorvproj")) << c.name;
        // The list was replaced through a new file: the old one is still whole under its other name.
        EXPECT_EQ(ReadWholeFile(recentLink), recentBefore) << c.name;
        for (const auto& entry : fs::directory_iterator(userFolder))
            EXPECT_EQ(entry.path().filename().string().find(".tmp"), std::string::npos) << entry.path();
    }
}

// Each is reported with the read's failure (and the parse's cause where there
// was something to parse); the engine goes on with an empty world, the file
// stays as it was and the recent list does not take it.
TEST_F(CliProjectFile, AFileThatIsNotAProjectIsReportedAndNeverAdopted) {
    struct Case {
        const char* name;
        std::string path;
        std::string text;  // empty: nothing is written there
        bool parsed;       // a parse error line precedes the read failure
    };
    const std::vector<Case> cases = {
        {"malformed", "projects/Bad/Bad.zorvproj", R"({"name": "Bad", )", true},
        {"top level not an object", "projects/List/List.zorvproj", R"(["name"])", true},
        {"a matrix row that is a string", "projects/Matrix/Matrix.zorvproj",
         R"({"name": "Matrix", "settings": {"collisionMatrix": [1, 2, 3, 4, "5", 6, 7, 8]}})", true},
        {"a binding that is not an object", "projects/Binding/Binding.zorvproj",
         R"({"name": "Binding", "settings": {"inputBindings": [3]}})", true},
        {"a name that is not a string", "projects/Number/Number.zorvproj", R"({"name": 7})", true},
        {"missing", "projects/Nowhere/Nowhere.zorvproj", "", false},
    };
    for (const Case& c : cases) {
        if (!c.text.empty()) WriteFile(c.path, c.text);
        const RunResult r = Open(c.path);
        ASSERT_FALSE(r.timedOut) << c.name;
        ASSERT_EQ(r.exitCode, 0) << c.name << r.out << r.err;
        const std::vector<std::string> log = ws.LogMessages(ws.EngineLog());
        std::vector<std::string> wanted;
        if (c.parsed) wanted.push_back("[Editor] Failed to parse project file: ");
        wanted.push_back("[Editor] Failed to read project file: " + c.path);
        wanted.push_back("[App] OpenProject: could not read " + c.path);
        wanted.push_back("[App] project '" + c.path + "' failed to load; continuing with empty world");
        std::string missing;
        EXPECT_TRUE(ContainsInOrder(log, wanted, &missing)) << c.name << ": " << missing;
        if (!c.parsed) EXPECT_FALSE(ContainsAny(log, "Failed to parse project file")) << c.name;
        EXPECT_FALSE(ContainsAny(log, "(no gameModule set)")) << c.name;
        if (!c.text.empty()) EXPECT_EQ(ReadWholeFile(ws.root / c.path), c.text) << c.name;
        EXPECT_EQ(Recent(), RecentBefore()) << c.name;
    }
}

// A folder named like a project file, and a file past the size a project file
// may have: the folder is a folder that holds no project file, so the program
// ends with an error; the file is reported and the program goes on.
TEST_F(CliProjectFile, AFolderOrAnOversizedFileIsNotReadAsAProject) {
    fs::create_directories(ws.root / "projects" / "Folder" / "Folder.zorvproj");
    WriteFile("projects/Huge/Huge.zorvproj", R"({"name": "Huge", "pad": ")" + std::string(17u << 20, 'x') + "\"}");
    for (const std::string path : {"projects/Folder/Folder.zorvproj", "projects/Huge/Huge.zorvproj"}) {
        const bool folder = path.starts_with("projects/Folder");
        const RunResult r = Open(path);
        ASSERT_FALSE(r.timedOut) << path;
        ASSERT_EQ(r.exitCode, folder ? 1 : 0) << path << r.out << r.err;
        const std::vector<std::string> log = ws.LogMessages(ws.EngineLog());
        std::string missing;
        if (folder)
            EXPECT_TRUE(ContainsAny(log, "[App] --project=" + path + ": the folder holds no project file")) << path;
        else
            EXPECT_TRUE(ContainsInOrder(log, {"[Editor] Failed to read project file: " + path, "[App] OpenProject: could not read " + path},
                                        &missing))
                << missing;
        EXPECT_FALSE(ContainsAny(log, "Failed to parse project file")) << path;
        EXPECT_EQ(Recent(), RecentBefore()) << path;
    }
    fs::remove_all(ws.root / "projects" / "Huge");
}

// Lists written before the list kept one form: the same project under an
// absolute path through "..", through a link and in its own form, and
// relative entries made from some other working folder. Opened again, the
// project has one entry in the normal form, the other project keeps its
// place, and the relative entries (what they meant is no longer known) are gone.
TEST_F(CliProjectFile, TheRecentListKeepsOneNormalEntryPerProject) {
    WriteFile("projects/Spell/Spell.zorvproj", R"({"name": "Spell"})");
    WriteFile("projects/Other/Other.zorvproj", R"({"name": "Other"})");
    fs::create_directory_symlink(ws.root / "projects/Spell", ws.root / "Link");
    const std::string root = ws.root.generic_string();
    const json older = json::array({root + "/projects/Other/../Spell/Spell.zorvproj", root + "/Link/Spell.zorvproj",
                                    "../Spell/Spell.zorvproj", root + "/projects/Other/Other.zorvproj",
                                    root + "/projects/Spell/Spell.zorvproj", "Spell.zorvproj"});
    std::ofstream(userFolder / "recent_projects.json", std::ios::binary) << older.dump();
    for (int start = 0; start < 2; ++start) {
        const RunResult r = Open("./projects/Other/../Spell/Spell.zorvproj");
        ASSERT_FALSE(r.timedOut);
        ASSERT_EQ(r.exitCode, 0) << r.out << r.err;
        EXPECT_EQ(Recent(), json::array({Normal("projects/Spell/Spell.zorvproj"), Normal("projects/Other/Other.zorvproj")}))
            << "start " << start << ": " << Recent().dump();
    }
}

}  // namespace
}  // namespace zorv::test
