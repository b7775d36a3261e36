// "--package" without running the game: what goes into the packaged folder,
// the launchers' form, the notices with the asset packs' credits, and the
// failures that must end with exit code 1.

#include <gtest/gtest.h>
#include <stb_image.h>
#include <sys/stat.h>

#include <set>
#include <string>
#include <vector>

#include "asset/PakArchive.h"
#include "tests/cli/CliSupport.h"
#include "tests/cli/IcoFixture.h"

namespace {

using namespace zorv::test;

class CliPackage : public ::testing::Test {
protected:
    void SetUp() override {
        engine = ws.Install(ZORV_ENGINE_EXE);
        ws.Install(ZORV_RUNTIME_EXE);
        project = ws.root / "Rock";
        fs::create_directories(project / "Scenes");
        fs::create_directories(project / "Packs" / "crates");
        fs::copy_file(fs::path(ZORV_SAMPLE_PROJECT_DIR) / "Scenes" / "Main.json", project / "Scenes" / "Main.json");
        fs::copy_file(fs::path(ZORV_SAMPLE_PROJECT_DIR) / "Sample.zorvproj", project / "Rock.zorvproj");
        std::ofstream(project / "LICENSE.txt") << "Rock licence\n";
        std::ofstream(project / "notes.md") << "not shipped\n";
        std::ofstream(project / "Packs" / "crates" / "pack.json") << R"({"format": 1, "id": "crates", "title": "Crates",
            "version": "1.2.0", "kind": "props", "license": "cc0-1.0",
            "credits": [{"files": "Models/*.glb", "author": "A. Maker", "source": "Made for this game"},
                        {"files": "Textures/*.png", "author": "B. Painter", "source": "Studio", "license": "cc-by-4.0"}]})";
    }
    void SetIcon(const std::string& icon) {
        std::string text = ReadWholeFile(project / "Rock.zorvproj");
        const std::string key = "\"icon\": \"\"";
        text.replace(text.find(key), key.size(), "\"icon\": \"" + icon + "\"");
        std::ofstream(project / "Rock.zorvproj", std::ios::trunc) << text;
    }
    RunResult Package(std::vector<std::string> extra = {}) {
        std::vector<std::string> args = {"--package=" + project.string(), "--out=" + out.string()};
        args.insert(args.end(), extra.begin(), extra.end());
        return RunProgram(engine, args, ws, ws.root);
    }

    Workspace ws;
    fs::path engine, project;
    fs::path out = ws.root / "dist";
};

TEST_F(CliPackage, PackagedFolderHoldsTheGameItsLibrariesNoticesAndLaunchers) {
    const RunResult r = Package({"--exe-name=Rock's Game"});
    ASSERT_EQ(r.exitCode, 0) << r.out << r.err;
    EXPECT_NE(r.out.find("Packaged 'Rock': "), std::string::npos) << r.out;
    struct stat st {};
    // The Linux form: the program carries no ".exe", and run.sh is its only launcher.
    ASSERT_EQ(::stat((out / "Rock's Game").c_str(), &st), 0);
    EXPECT_TRUE(st.st_mode & S_IXUSR) << "the runtime keeps its exec bits";
    ASSERT_TRUE(fs::exists(out / "libSDL3.so.0")) << "SDL3 ships beside the game";
    // Opened on first use, so no loader listing names them: the game needs them all the same.
    for (const char* bundled : {"libzorv_http.so", "libzorv_model_import.so"})
        EXPECT_TRUE(fs::exists(out / bundled)) << bundled << " ships beside the game";
    EXPECT_EQ(ReadWholeFile(out / "LICENSE.txt"), "Rock licence\n");
    EXPECT_FALSE(fs::exists(out / ".cook_staging"));
    const std::string pak = ReadWholeFile(out / "Rock.pak");
    EXPECT_NE(pak.find("Rock/Scenes/Main.json"), std::string::npos);
    EXPECT_EQ(pak.find("notes.md"), std::string::npos) << "documents stay out of the pak";

    const std::string notices = ReadWholeFile(out / "THIRD_PARTY_NOTICES.md");
    EXPECT_NE(notices.find("| astcenc | Apache-2.0 |"), std::string::npos);
    EXPECT_NE(notices.find("## Asset packs\n\nContent added to this game from asset packs, with their credits.\n\n"
                           "### Crates 1.2.0 (asset pack `crates`)\n\n"
                           "Licence: CC0 1.0 (https://creativecommons.org/publicdomain/zero/1.0/)\n\n"
                           "- `Models/*.glb`: A. Maker, Made for this game\n"
                           "- `Textures/*.png`: B. Painter, Studio - CC BY 4.0 "
                           "(https://creativecommons.org/licenses/by/4.0/)\n\n"),
              std::string::npos)
        << notices;
    EXPECT_FALSE(ReadWholeFile(out / "ZORVENGINE_LICENSE.md").empty());

    EXPECT_EQ(ReadWholeFile(out / "run.sh"),
              "#!/bin/sh\nfrom=$(pwd)\ncd \"$(dirname \"$(readlink -f \"$0\")\")\" || exit 1\nexec ./'Rock'\\''s Game' "
              "--game '--project=Rock/Rock.zorvproj' '--pak=Rock.pak' \"--launched-from=$from\" \"$@\"\n");
    ASSERT_EQ(::stat((out / "run.sh").c_str(), &st), 0);
    EXPECT_EQ(st.st_mode & 0777, 0755u);
    EXPECT_FALSE(fs::exists(out / "run.bat"));
    EXPECT_FALSE(fs::exists(out / "Rock's Game.exe"));
}

std::set<std::string> FilesBelow(const fs::path& folder) {
    std::set<std::string> files;
    for (const fs::directory_entry& e : fs::recursive_directory_iterator(folder))
        files.insert(e.path().lexically_relative(folder).generic_string());
    return files;
}

// A player starts the game from a link on a desktop, headless, from that folder:
// the launcher finds the game from its own real path, the console says what it
// does not do, and the run writes only under the user's folder, never beside
// the program (an install may be read-only).
TEST_F(CliPackage, TheLauncherRunsThroughALinkAndAHeadlessRunLeavesNothingBesideTheGame) {
    ASSERT_EQ(Package().exitCode, 0);
    const std::set<std::string> packaged = FilesBelow(out);
    const fs::path desktop = ws.root / "desktop";
    fs::create_directories(desktop);
    fs::create_symlink(out / "run.sh", desktop / "Rock");
    const RunResult run = RunProgram(desktop / "Rock", {"--headless", "--frames=3", "--exec=exec setup.lua"}, ws, desktop);
    ASSERT_FALSE(run.timedOut);
    ASSERT_EQ(run.exitCode, 0) << run.out << run.err;
    // The game's scripts run; what is typed into its console does not, and it says so.
    EXPECT_NE(run.out.find("[App] --exec: exec setup.lua -> exec failed: a packaged game's console runs no scripts; the "
                           "game's own scripts run as it ships them (setup.lua not run)\n"),
              std::string::npos)
        << run.out;
    EXPECT_NE(run.out.find("[Editor] Project 'Sample' opened from Rock\n"), std::string::npos) << run.out << run.err;
    EXPECT_NE(run.out.find("[App] --frames limit reached (3)"), std::string::npos) << run.out;
    EXPECT_EQ(FilesBelow(out), packaged);
    EXPECT_EQ(FilesBelow(desktop), (std::set<std::string>{"Rock"}));
    EXPECT_NE(ReadWholeFile(ws.root / "userdata" / "Rock" / "Saved" / "Logs" / "Engine.log").find("[Editor] Project 'Sample' opened from "),
              std::string::npos);
    // The game's own folder alone: the editor's list of recent projects is no game's to write.
    std::set<std::string> userFolders;
    for (const fs::directory_entry& e : fs::directory_iterator(ws.root / "userdata")) userFolders.insert(e.path().filename().string());
    EXPECT_EQ(userFolders, (std::set<std::string>{"Rock"}));
}

// A project opened from its own folder, loose and as a game packaged there:
// the line that says where it opened names the folder.
TEST_F(CliPackage, AProjectOpenedFromItsOwnFolderSaysWhere) {
    const RunResult packaged =
        RunProgram(engine, {"--package=Rock.zorvproj", "--out=" + out.string()}, ws, project);
    ASSERT_EQ(packaged.exitCode, 0) << packaged.out << packaged.err;
    struct Case {
        fs::path program;
        std::vector<std::string> args;
        std::string line;
    };
    const Case cases[] = {
        {engine, {"--headless", "--frames=2", "--project=Rock.zorvproj"},
         "[Editor] Project 'Sample' opened from " + fs::canonical(project).string() + "\n"},
        {out / "run.sh", {"--headless", "--frames=2"}, "[Editor] Project 'Sample' opened from the top folder of its pak\n"},
    };
    for (const Case& c : cases) {
        const RunResult run = RunProgram(c.program, c.args, ws, project);
        ASSERT_EQ(run.exitCode, 0) << run.out << run.err;
        EXPECT_NE(run.out.find(c.line), std::string::npos) << c.line << run.out;
    }
}

TEST_F(CliPackage, OnlyLibrariesAnEarlierRunRecordedAreDeleted) {
    ASSERT_EQ(Package().exitCode, 0);
    std::ofstream(out / "libold.so.1") << "from an earlier run";
    std::ofstream(out / "libmine.so") << "the user's own file";
    std::ofstream(out / ".package-files", std::ios::app) << "libold.so.1\n../outside.txt\n";
    std::ofstream(ws.root / "outside.txt") << "never touched";
    const RunResult r = Package();
    ASSERT_EQ(r.exitCode, 0) << r.out << r.err;
    EXPECT_NE(r.out.find("Removed stale libold.so.1\n"), std::string::npos) << r.out;
    EXPECT_FALSE(fs::exists(out / "libold.so.1"));
    EXPECT_TRUE(fs::exists(out / "libmine.so"));
    EXPECT_TRUE(fs::exists(ws.root / "outside.txt"));
    EXPECT_TRUE(fs::exists(out / "libSDL3.so.0"));
}

TEST_F(CliPackage, TheIconsLargestImageShipsAsPngAndBadIconsFail) {
    const std::string png = PngBytes(48);
    std::ofstream(project / "game.ico", std::ios::binary) << IcoBytes(png, 48);
    SetIcon("game.ico");
    RunResult r = Package();
    ASSERT_EQ(r.exitCode, 0) << r.out << r.err;
    EXPECT_NE(r.out.find("Icon: " + (project / "game.ico").string() + "\n"), std::string::npos) << r.out;
    EXPECT_EQ(ReadWholeFile(out / "Rock.png"), png);

    // A bitmap that is the largest image is converted.
    std::ofstream(project / "game.ico", std::ios::binary | std::ios::trunc) << IcoBytes(PngBytes(8), 8);
    ASSERT_EQ(Package().exitCode, 0);
    const std::string converted = ReadWholeFile(out / "Rock.png");
    int w = 0, h = 0, n = 0;
    unsigned char* pixels = stbi_load_from_memory(reinterpret_cast<const unsigned char*>(converted.data()),
                                                  int(converted.size()), &w, &h, &n, 4);
    ASSERT_TRUE(pixels);
    EXPECT_EQ(w, 16);
    EXPECT_EQ(h, 16);
    EXPECT_EQ(pixels[0], 0x40);
    EXPECT_EQ(pixels[3], 0x40);
    stbi_image_free(pixels);

    struct Case {
        std::string bytes;
        std::string error;
    };
    const std::string ico = IcoBytes(png, 48);
    const Case cases[] = {
        {png, "not an .ico file: "},
        {ico.substr(0, 20), "truncated .ico: "},
        {ico.substr(0, ico.size() - 10), "corrupt .ico entry in "},
    };
    for (const Case& c : cases) {
        std::ofstream(project / "game.ico", std::ios::binary | std::ios::trunc) << c.bytes;
        r = Package();
        EXPECT_EQ(r.exitCode, 1) << c.error;
        EXPECT_NE((r.out + r.err).find("--package: icon: " + c.error + (project / "game.ico").string()), std::string::npos)
            << r.out << r.err;
    }

    // A good icon outside the project is still not the project's.
    std::ofstream(ws.root / "outside.ico", std::ios::binary) << ico;
    std::string text = ReadWholeFile(project / "Rock.zorvproj");
    text.replace(text.find("\"game.ico\""), 10, "\"../outside.ico\"");
    std::ofstream(project / "Rock.zorvproj", std::ios::trunc) << text;
    r = Package();
    EXPECT_EQ(r.exitCode, 1);
    EXPECT_NE((r.out + r.err).find("--package: icon: '../outside.ico' is refused: the path leaves its folder"), std::string::npos)
        << r.out << r.err;
}

TEST_F(CliPackage, UnusedPackFilesAreLeftOutOnRequest) {
    fs::create_directories(project / "Packs" / "crates" / "Models");
    std::ofstream(project / "Packs" / "crates" / "Models" / "crate.prefab") << R"({"texture": "crate_tex.png"})";
    std::ofstream(project / "Packs" / "crates" / "Models" / "crate_tex.png") << "texture";
    std::ofstream(project / "Packs" / "crates" / "Models" / "spare.json") << "{}";
    std::ofstream(project / "Scenes" / "Props.json") << R"({"prefab": "Packs/crates/Models/crate.prefab"})";
    RunResult r = Package({"--package-unused-packs=skip"});
    ASSERT_EQ(r.exitCode, 0) << r.out << r.err;
    // pack.json and spare.json: nothing names them.
    EXPECT_NE(r.out.find("--package: leaving out 2 asset-pack files nothing uses (0.0 MB)\n"), std::string::npos)
        << r.out;
    std::string pak = ReadWholeFile(out / "Rock.pak");
    EXPECT_EQ(pak.find("spare.json"), std::string::npos);
    EXPECT_NE(pak.find("Packs/crates/Models/crate_tex.png"), std::string::npos) << "reached through the prefab";
    // The credits still come from the pack's manifest on disk.
    EXPECT_NE(ReadWholeFile(out / "THIRD_PARTY_NOTICES.md").find("### Crates 1.2.0"), std::string::npos);

    r = Package();
    ASSERT_EQ(r.exitCode, 0) << r.out << r.err;
    EXPECT_EQ(r.out.find("leaving out"), std::string::npos);
}

// Every file a kept file names ships, named as each format the engine reads
// names it: an OBJ's material library and its texture (no quotes), a glTF's
// buffer and image, a text FBX's textures and a binary FBX's (by a path of the
// machine it was made on), a prefab's prefab, a script's model. Only what
// nothing reaches is left out, and without the option everything ships.
TEST_F(CliPackage, WhatAKeptFileNamesShipsInEveryFormatAndOnlyTheRestIsLeftOut) {
    const fs::path models = "/usr/share/assimp/models";
    const fs::path kit = project / "Packs" / "kit";
    const auto write = [&](const std::string& rel, const std::string& bytes) {
        fs::create_directories((kit / rel).parent_path());
        std::ofstream(kit / rel, std::ios::binary) << bytes;
    };
    const auto copy = [&](const fs::path& from, const std::string& rel) {
        fs::create_directories((kit / rel).parent_path());
        fs::copy_file(models / from, kit / rel);
    };
    write("obj/rock.obj", "mtllib materials.mtl\nusemtl stone\nv 0 0 0\nv 1 0 0\nv 0 1 0\nvt 0 0\nvt 1 0\nvt 0 1\n"
                          "f 1/1 2/2 3/3\n");
    write("obj/materials.mtl", "newmtl stone\nKd 1 1 1\nmap_Kd stone_albedo.png\n");
    write("obj/stone_albedo.png", PngBytes(8));
    write("obj/pebble.png", PngBytes(8));
    for (const char* file : {"BoxTextured.gltf", "BoxTextured0.bin", "CesiumLogoFlat.png"})
        copy(fs::path("glTF2/BoxTextured-glTF") / file, std::string("gltf/") + file);
    write("gltf/unused.png", PngBytes(8));
    copy("FBX/maxPbrMaterial_metalRough.fbx", "fbxtext/metalRough.fbx");
    for (const char* file : {"Textures/albedo.png", "Textures/normal.png", "Textures/unused.png"})
        write(std::string("fbxtext/") + file, PngBytes(8));
    copy("FBX/spider.fbx", "fbxbin/spider.fbx");
    for (const char* file : {"SpiderTex.jpg", "engineflare1.jpg", "wal69ar_small.jpg"})
        copy(fs::path("OBJ") / file, std::string("fbxbin/") + file);
    write("items/crate.prefab", R"({"child": "lid.prefab"})");
    write("items/lid.prefab", R"({"mesh": "Packs/kit/obj/rock.obj"})");
    write("items/spare.prefab", R"({"texture": "../obj/pebble.png"})");
    std::ofstream(project / "Scenes" / "Props.json")
        << R"({"prefab": "Packs/kit/items/crate.prefab", "models": ["Packs/kit/gltf/BoxTextured.gltf",
              "Packs/kit/fbxtext/metalRough.fbx"]})";
    fs::create_directories(project / "Scripts");
    std::ofstream(project / "Scripts" / "spawn.lua") << "zorv.spawn('Packs/kit/fbxbin/spider.fbx')\n";

    struct Row {
        const char* file;
        bool shipsWhenSkipping;
    };
    const Row rows[] = {
        {"obj/rock.obj", true},           {"obj/materials.mtl", true},          {"obj/stone_albedo.png", true},
        {"obj/pebble.png", false},        {"gltf/BoxTextured.gltf", true},      {"gltf/BoxTextured0.bin", true},
        {"gltf/CesiumLogoFlat.png", true}, {"gltf/unused.png", false},          {"fbxtext/metalRough.fbx", true},
        {"fbxtext/Textures/albedo.png", true}, {"fbxtext/Textures/normal.png", true},
        {"fbxtext/Textures/unused.png", false}, {"fbxbin/spider.fbx", true},    {"fbxbin/SpiderTex.jpg", true},
        {"fbxbin/engineflare1.jpg", true}, {"fbxbin/wal69ar_small.jpg", false}, {"items/crate.prefab", true},
        {"items/lid.prefab", true},       {"items/spare.prefab", false},
    };
    for (const bool skip : {true, false}) {
        SCOPED_TRACE(skip ? "--package-unused-packs=skip" : "without the option");
        const RunResult r = Package(skip ? std::vector<std::string>{"--package-unused-packs=skip"} : std::vector<std::string>{});
        ASSERT_EQ(r.exitCode, 0) << r.out << r.err;
        zorv::asset::PakArchive pak;
        ASSERT_TRUE(pak.ReadPakFile((out / "Rock.pak").string()));
        for (const Row& row : rows)
            EXPECT_EQ(pak.Contains("Rock/Packs/kit/" + std::string(row.file)), row.shipsWhenSkipping || !skip) << row.file;
        // The five above and the crates pack's manifest, which nothing names either.
        if (skip) EXPECT_NE(r.out.find("--package: leaving out 6 asset-pack files nothing uses"), std::string::npos) << r.out;
        else EXPECT_EQ(r.out.find("leaving out"), std::string::npos) << r.out;
    }
}

// A pack installed by "--add-pack" and packaged with the skip option: the
// installer writes the pack under Packs/ with its paths after the project's
// content prefix; what the scene reaches through the pack's prefab ships, and
// the pack's other files stay out.
TEST_F(CliPackage, AnAddedPacksUnusedFilesAreLeftOutOnRequest) {
    fs::remove_all(project / "Packs");
    const fs::path pack = ws.root / "incoming" / "RockKit";
    fs::create_directories(pack / "models");
    fs::create_directories(pack / "items");
    std::ofstream(pack / "pack.json") << R"({"format": 1, "id": "RockKit", "title": "Rock Kit", "version": "1.0.0",
        "kind": "kit", "category": "nature", "summary": "Rocks", "license": "cc0-1.0", "minEngineVersion": "1.0.0",
        "previews": ["previews/cover.png"], "credits": [{"files": "*", "author": "A. Maker", "source": "own work"}]})";
    fs::create_directories(pack / "previews");
    std::ofstream(pack / "previews" / "cover.png") << "png";
    std::ofstream(pack / "models" / "rock.obj") << "v 0 0 0\nv 1 0 0\nv 0 1 0\nf 1 2 3\n";
    std::ofstream(pack / "models" / "boulder.obj") << "v 1 1 1\n";
    std::ofstream(pack / "items" / "rock.prefab") << R"({"entities": [{"mesh": "packs/RockKit/models/rock.obj"}]})";
    std::ofstream(pack / "items" / "boulder.prefab") << R"({"entities": [{"mesh": "packs/RockKit/models/boulder.obj"}]})";
    RunResult r = RunProgram(engine, {"--add-pack=incoming/RockKit", "--project=Rock/Rock.zorvproj"}, ws, ws.root);
    ASSERT_EQ(r.exitCode, 0) << r.out << r.err;
    const std::string prefab = ReadWholeFile(project / "Packs" / "RockKit" / "items" / "rock.prefab");
    ASSERT_NE(prefab.find("\"Rock/Packs/RockKit/models/rock.obj\""), std::string::npos) << prefab;
    // The scene names the prefab as the installer names the pack's files.
    std::ofstream(project / "Scenes" / "Props.json") << R"({"prefab": "Rock/Packs/RockKit/items/rock.prefab"})";

    r = Package({"--package-unused-packs=skip"});
    ASSERT_EQ(r.exitCode, 0) << r.out << r.err;
    // pack.json, the install record, the cover, the boulder's prefab and its model: nothing names them.
    EXPECT_NE(r.out.find("--package: leaving out 5 asset-pack files nothing uses (0.0 MB)\n"), std::string::npos) << r.out;
    const std::string pak = ReadWholeFile(out / "Rock.pak");
    EXPECT_NE(pak.find("Packs/RockKit/items/rock.prefab"), std::string::npos);
    EXPECT_NE(pak.find("Packs/RockKit/models/rock.obj"), std::string::npos) << "reached through the prefab";
    EXPECT_EQ(pak.find("boulder"), std::string::npos);
    EXPECT_NE(ReadWholeFile(out / "THIRD_PARTY_NOTICES.md").find("### Rock Kit 1.0.0"), std::string::npos);
}

// Every file lands whole through a temporary name and a rename: a run that
// fails part way leaves no half-made binary in the output, and the next run
// clears what the failed one left in its staging folder.
TEST_F(CliPackage, FilesLandWholeAndAFailedRunsLeftoversGo) {
    const fs::path runtimeDir = ws.root / "runtime-with-a-bad-library";
    fs::create_directories(runtimeDir);
    fs::copy_file(ZORV_RUNTIME_EXE, runtimeDir / "ZorvRuntime");
    std::ofstream(runtimeDir / "libfake.so") << "not an ELF file";
    RunResult r = Package({"--runtime-exe=" + (runtimeDir / "ZorvRuntime").string()});
    ASSERT_EQ(r.exitCode, 1) << r.out << r.err;
    EXPECT_FALSE(fs::exists(out / "libfake.so")) << "an unpatched library never reaches the output";
    EXPECT_TRUE(fs::exists(out / ".cook_staging" / "libfake.so")) << "the failed run leaves its staging behind";

    // A link out of the project would ship a file of the build machine. Its
    // name, whatever it holds, is said on a line of its own, escaped by the logger.
    fs::create_directories(project / "Data");
    fs::create_symlink(ws.root / "outside.txt", project / "Data" / "outside.txt");
    const std::string forged = "x\n[2027-01-01 00:00:00.000] [error] [App] forged\r\x1b[31mred.txt";
    fs::create_symlink(ws.root / "outside.txt", project / "Data" / forged);
    std::ofstream(ws.root / "outside.txt") << "the build machine's own";
    r = Package();
    ASSERT_EQ(r.exitCode, 0) << r.out << r.err;
    EXPECT_NE((r.out + r.err).find("--package: skipping the link 'Data/outside.txt': it leads outside"), std::string::npos)
        << r.out << r.err;
    EXPECT_NE(r.out.find("--package: skipping the link 'Data/x\\n[2027-01-01 00:00:00.000] [error] [App] forged\\r\\x1b[31mred.txt'"),
              std::string::npos)
        << r.out;
    for (const std::string* text : {&r.out, &r.err})
        for (const char c : *text)
            ASSERT_TRUE(c == '\n' || (static_cast<unsigned char>(c) >= 0x20 && c != 0x7f))
                << "control byte " << static_cast<int>(static_cast<unsigned char>(c)) << " written";
    EXPECT_EQ(ReadWholeFile(out / "Rock.pak").find("outside.txt"), std::string::npos);
    EXPECT_FALSE(fs::exists(out / ".cook_staging"));
    for (const fs::directory_entry& e : fs::recursive_directory_iterator(out))
        EXPECT_EQ(e.path().filename().string().find(".tmp"), std::string::npos) << e.path();
    struct stat st {};
    ASSERT_EQ(::stat((out / "Rock").c_str(), &st), 0);
    EXPECT_EQ(st.st_mode & 0111, 0111u) << "the runtime keeps its exec bits";
}

TEST_F(CliPackage, FailuresEndWithExitCodeOne) {
    struct Case {
        std::string project;
        std::string out;
        std::string message;
    };
    fs::create_directories(ws.root / "empty");
    std::ofstream(ws.root / "blocker") << "a file where the output folder should go";
    const Case cases[] = {
        {(ws.root / "missing").string(), out.string(), "is not a .zorvproj (or a dir with one)"},
        {(ws.root / "empty").string(), out.string(), "is not a .zorvproj (or a dir with one)"},
        {project.string(), (ws.root / "blocker").string(), "--package: "},
    };
    for (const Case& c : cases) {
        const RunResult r = RunProgram(engine, {"--package=" + c.project, "--out=" + c.out}, ws, ws.root);
        EXPECT_EQ(r.exitCode, 1) << c.project << r.out;
        EXPECT_NE((r.out + r.err).find(c.message), std::string::npos) << c.project << ": " << r.out << r.err;
    }

    // A library beside the runtime that cannot be made to load from the game's folder.
    const fs::path runtimeDir = ws.root / "runtime-with-a-bad-library";
    fs::create_directories(runtimeDir);
    fs::copy_file(ZORV_RUNTIME_EXE, runtimeDir / "ZorvRuntime");
    std::ofstream(runtimeDir / "libfake.so") << "not an ELF file";
    const RunResult r = Package({"--runtime-exe=" + (runtimeDir / "ZorvRuntime").string()});
    EXPECT_EQ(r.exitCode, 1) << r.out;
    EXPECT_NE((r.out + r.err).find("--package: patchelf could not set the library path of '" + (out / "libfake.so").string()),
              std::string::npos)
        << r.out << r.err;
}

}  // namespace
