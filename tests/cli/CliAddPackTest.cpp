// "--add-pack" through ZorvEngine: a pack lands under the project's Packs
// folder with its paths rewritten and its install record; a second install,
// a pack id that climbs out of Packs and a pack holding links are refused or
// skipped, and nothing is written outside Packs.
#include <gtest/gtest.h>

#include <fstream>
#include <map>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "tests/cli/CliSupport.h"

namespace zorv::test {
namespace {

// Replaces a file that already exists, which the engine version test uses to rewrite the project.
// Binary mode keeps newlines as given, so contents can be compared byte for byte, and the
// temporary stream closes at the end of its statement, before a program run can read the file.
void Write(const fs::path& path, const std::string& bytes) {
    fs::create_directories(path.parent_path());
    std::ofstream(path, std::ios::binary) << bytes;
}

std::string Manifest(const std::string& id, const std::string& minEngineVersion = "1.0.0") {
    return R"({"format": 1, "id": ")" + id + R"(", "title": "Forest Kit", "version": "1.0.0", "kind": "kit",
        "category": "nature", "summary": "Trees", "license": "cc0-1.0", "minEngineVersion": ")" + minEngineVersion + R"(",
        "previews": ["previews/cover.png"], "credits": [{"files": "*", "author": "A. Maker", "source": "own work"}]})";
}

// Every file under a folder by its path, to see that a refused run changed nothing.
std::map<std::string, std::string> Files(const fs::path& root) {
    std::map<std::string, std::string> files;
    // With the error code a root that does not exist gives an empty map instead of an exception.
    std::error_code ec;
    for (fs::recursive_directory_iterator it(root, ec), end; !ec && it != end; it.increment(ec))
        files[it->path().lexically_relative(root).generic_string()] = it->is_regular_file() ? ReadWholeFile(it->path()) : "/";
    return files;
}

class CliAddPack : public ::testing::Test {
protected:
    // The Packs folder is not created here, so finding it after a run means that the program made
    // it. Engine version 1.7.0 satisfies the 1.0.0 that Manifest asks for by default.
    void SetUp() override {
        program = ws.Install(ZORV_ENGINE_EXE);
        Write(ws.root / "Projects/Demo/Demo.zorvproj",
              R"({"name": "Demo", "engineVersion": "1.7.0", "settings": {"startupScene": "Projects/Demo/Scenes/Main.scene"}})");
        Write(ws.root / "Projects/Demo/Scenes/Main.scene", "{}");
    }
    // Runs the commandlet from the workspace folder; the log's messages.
    std::vector<std::string> AddPack(const std::string& pack, int expectedExit) {
        const RunResult r = RunProgram(program, {"--add-pack=" + pack, "--project=Projects/Demo/Demo.zorvproj"}, ws, ws.root);
        // These are EXPECT checks because GoogleTest's ASSERT macros return without a value and
        // cannot be used in a function that returns one.
        EXPECT_FALSE(r.timedOut);
        EXPECT_EQ(r.exitCode, expectedExit) << r.out << r.err;
        return ws.LogMessages(ws.root / "Saved" / "Logs" / "Engine.log");
    }
    fs::path Packs() const { return ws.root / "Projects/Demo/Packs"; }

    Workspace ws;
    fs::path program;
};

// The prefab and the README hold the same pack path, but only the prefab's may be rewritten; hence
// "4 files, 1 paths" in the log.
TEST_F(CliAddPack, InstallsAPackWithItsPathsRewrittenAndRefusesItASecondTime) {
    const fs::path pack = ws.root / "incoming/forestKit";
    Write(pack / "pack.json", Manifest("forestKit"));
    Write(pack / "models/tree.obj", "v 0 0 0\n");
    Write(pack / "items/tree.prefab", R"({"entities": [{"mesh": "packs/forestKit/models/tree.obj"}]})");
    Write(pack / "README.md", "packs/forestKit/models/tree.obj");

    std::vector<std::string> log = AddPack("incoming/forestKit", 0);
    EXPECT_TRUE(ContainsAny(log, "[Editor] Pack 'forestKit' 1.0.0 added to Projects/Demo (4 files, 1 paths -> "
                                 "'Projects/Demo/Packs/forestKit/')"))
        << ExecTrail(log, {"Pack"});
    const fs::path installed = Packs() / "forestKit";
    // Only the prefix changes: "packs/forestKit/" becomes "Projects/Demo/Packs/forestKit/" and the
    // rest of the path stays.
    EXPECT_EQ(ReadWholeFile(installed / "items/tree.prefab"),
              R"({"entities": [{"mesh": "Projects/Demo/Packs/forestKit/models/tree.obj"}]})");
    EXPECT_EQ(ReadWholeFile(installed / "README.md"), "packs/forestKit/models/tree.obj");
    EXPECT_EQ(ReadWholeFile(installed / "models/tree.obj"), "v 0 0 0\n");
    // With exceptions turned off, text that does not parse gives a discarded value, and the ASSERT
    // below stops the test before any key is looked up in it.
    const nlohmann::json record = nlohmann::json::parse(ReadWholeFile(installed / ".pack-installed.json"), nullptr, false);
    ASSERT_TRUE(record.is_object());
    EXPECT_EQ(record["id"], "forestKit");
    EXPECT_EQ(record["pathPrefix"], "Projects/Demo/Packs/forestKit/");
    EXPECT_EQ(record["version"], "1.0.0");
    // The four are pack.json, the model, the prefab and the README; the record does not list
    // itself.
    EXPECT_EQ(record["files"].size(), 4u);
    // A missing entry falls back to an empty string, so it fails here with size 0 instead of
    // throwing.
    EXPECT_EQ(record["files"].value("items/tree.prefab", "").size(), 64u);

    // Taken after the first install and over the whole Projects folder, so a second run that
    // touched the installed pack, the scene or the project file would be noticed. The engine log
    // lies under Saved, outside this comparison.
    const auto before = Files(ws.root / "Projects");
    log = AddPack("incoming/forestKit", 1);
    EXPECT_TRUE(ContainsAny(log, "[App] --add-pack: Forest Kit is already in this project (Projects/Demo/Packs/forestKit)"))
        << ExecTrail(log, {"--add-pack"});
    EXPECT_EQ(Files(ws.root / "Projects"), before);
}

TEST_F(CliAddPack, APackIdThatClimbsOutOfPacksIsRefusedAndWritesNothing) {
    // One id climbs with "..", the other is an absolute path, which std::filesystem puts in place
    // of the folder it is joined to. Under Packs, "../../Escaped" would resolve to
    // Projects/Escaped, which the comparison of Projects covers.
    for (const std::string id : {"../../Escaped", "/tmp/escaped"}) {
        SCOPED_TRACE(id);
        const fs::path pack = ws.root / "incoming/evil";
        // Clears the pack left by the previous id, so each round starts from only the two files
        // written below.
        fs::remove_all(pack);
        Write(pack / "pack.json", Manifest(id));
        Write(pack / "payload.prefab", "payload");
        const auto before = Files(ws.root / "Projects");
        const std::vector<std::string> log = AddPack("incoming/evil", 1);
        EXPECT_TRUE(ContainsAny(log, "[App] --add-pack: The pack's pack.json is not valid: \"id\" '" + id +
                                         "' must start with a letter and use 2-48 letters and digits"))
            << ExecTrail(log, {"--add-pack"});
        EXPECT_EQ(Files(ws.root / "Projects"), before);
        EXPECT_FALSE(fs::exists(ws.root / "Escaped"));
        // The refusal has to come before the Packs folder itself is made.
        EXPECT_FALSE(fs::exists(Packs()));
    }
}

// The project's engine version, not the running engine's, decides: a pack
// for a newer engine is refused before anything is written.
TEST_F(CliAddPack, APackForANewerEngineThanTheProjectsIsRefused) {
    struct Case {
        std::string engineVersion;
        int exit;
        std::string line;
    };
    // The two versions sit on either side of the pack's minimum of 1.2.0: 1.1.9 is just below it
    // despite its higher last number, and an equal version is accepted.
    const std::vector<Case> cases = {
        {"1.1.9", 1, "[App] --add-pack: Forest Kit needs ZorvEngine 1.2.0 or later; the project uses 1.1.9"},
        {"1.2.0", 0, "[Editor] Pack 'forestKit' 1.0.0 added to Projects/Demo (2 files, 0 paths"},
    };
    const fs::path pack = ws.root / "incoming/forestKit";
    Write(pack / "pack.json", Manifest("forestKit", "1.2.0"));
    Write(pack / "models/tree.obj", "v 0 0 0\n");
    for (const Case& c : cases) {
        SCOPED_TRACE(c.engineVersion);
        // A pack left by another case would be refused as already installed, so removing it keeps
        // the cases independent of their order.
        fs::remove_all(Packs());
        Write(ws.root / "Projects/Demo/Demo.zorvproj",
              R"({"name": "Demo", "engineVersion": ")" + c.engineVersion +
                  R"(", "settings": {"startupScene": "Projects/Demo/Scenes/Main.scene"}})");
        // This must follow the rewrite of the project file, or the new engine version itself would
        // count as a change.
        const auto before = Files(ws.root / "Projects");
        const std::vector<std::string> log = AddPack("incoming/forestKit", c.exit);
        EXPECT_TRUE(ContainsAny(log, c.line)) << ExecTrail(log, {"Pack", "--add-pack"});
        if (c.exit != 0) EXPECT_EQ(Files(ws.root / "Projects"), before);
        EXPECT_EQ(fs::exists(Packs() / "forestKit/models/tree.obj"), c.exit == 0);
    }
}

// A link does not make the install fail: the run exits with 0, logs each skipped link and copies
// the rest. One link points to a file and one to a folder, since a copy could follow either.
TEST_F(CliAddPack, LinksInAPackAreSkippedAndTheirTargetsNeverCopied) {
    Write(ws.root / "home/.ssh/id_ed25519", "PRIVATE KEY");
    const fs::path pack = ws.root / "incoming/forestKit";
    Write(pack / "pack.json", Manifest("forestKit"));
    Write(pack / "models/tree.obj", "v 0 0 0\n");
    fs::create_symlink(ws.root / "home/.ssh/id_ed25519", pack / "models/key.obj");
    fs::create_directory_symlink(ws.root / "home/.ssh", pack / "keys");

    const std::vector<std::string> log = AddPack("incoming/forestKit", 0);
    EXPECT_TRUE(ContainsAny(log, "[Editor] InstallContentPack: skipped the symbolic link 'models/key.obj' in incoming/forestKit"))
        << ExecTrail(log, {"Pack"});
    EXPECT_TRUE(ContainsAny(log, "[Editor] InstallContentPack: skipped the symbolic link 'keys' in incoming/forestKit"));
    // Only pack.json and the model are counted; the two links are not.
    EXPECT_TRUE(ContainsAny(log, "[Editor] Pack 'forestKit' 1.0.0 added to Projects/Demo (2 files, 0 paths"));
    const auto installed = Files(Packs() / "forestKit");
    // The record is compared with itself because only its presence matters here; at() throws if it
    // is missing, which fails the test. The other entries are fixed, so an extra "keys" or
    // "models/key.obj" would make the maps differ.
    EXPECT_EQ(installed, (std::map<std::string, std::string>{{".pack-installed.json", installed.at(".pack-installed.json")},
                                                              {"models", "/"},
                                                              {"models/tree.obj", "v 0 0 0\n"},
                                                              {"pack.json", Manifest("forestKit")}}));
}

}  // namespace
}  // namespace zorv::test
