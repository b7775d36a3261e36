// Each sample game packaged as a studio ships it and started as a player does,
// from its run.sh in another folder, on a machine that has only the base system
// and a graphics driver: every other library of the machine's library folders
// is hidden, and the player's library path is empty or leads to broken copies
// of the game's own libraries. The game reaches its frames, a crash of it
// leaves a report with every field filled, and a minimal Debian root (when one
// was made with tools/debian-root.sh) runs it too.

#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include <cstdlib>
#include <set>
#include <string>
#include <vector>

#include "asset/BaseSystemLibraries.h"
#include "platform/ElfDebugIdentity.h"
#include "tests/cli/CliSupport.h"
#include "tests/cli/CrashReportFields.h"
#include "tests/cli/window/CliImage.h"

namespace {

using namespace zorv::test;

constexpr const char* kLibraryFolder = "/usr/lib/x86_64-linux-gnu";

bool IsLibraryName(const std::string& name) { return name.find(".so") != std::string::npos; }

// "libfoo.so.1 => /path (0x...)": the name asked for and where the loader found it.
std::vector<std::pair<std::string, std::string>> Resolved(const std::string& lddOutput) {
    std::vector<std::pair<std::string, std::string>> found;
    for (const std::string& line : SplitLines(lddOutput)) {
        const size_t arrow = line.find(" => ");
        if (arrow == std::string::npos) continue;
        std::string name = line.substr(0, arrow);
        name.erase(0, name.find_first_not_of(" \t"));
        std::string path = line.substr(arrow + 4);
        path = path.substr(0, path.rfind(" ("));
        found.emplace_back(name, path);
    }
    return found;
}

// What the machine keeps visible: the base-system list, what those libraries
// need in turn (a player's system has it), and the graphics driver the test
// runs on with its layers and what they need; the names the package ships
// are hidden all the same, so the game can only take its own.
std::set<std::string> VisibleSystemLibraries(Workspace& ws, const fs::path& package) {
    std::vector<fs::path> roots;
    for (const fs::directory_entry& e : fs::directory_iterator(kLibraryFolder))
        if (zorv::asset::IsBaseSystemLibrary(e.path().filename().string())) roots.push_back(e.path());
    std::vector<fs::path> manifests;
    for (const char* icd : {"VK_DRIVER_FILES", "VK_ICD_FILENAMES"})
        if (const char* value = std::getenv(icd); value && *value) manifests.emplace_back(value);
    if (fs::is_directory("/usr/share/vulkan/implicit_layer.d"))
        for (const fs::directory_entry& e : fs::directory_iterator("/usr/share/vulkan/implicit_layer.d")) manifests.push_back(e.path());
    for (const fs::path& manifest : manifests) {
        const nlohmann::json doc = nlohmann::json::parse(ReadWholeFile(manifest), nullptr, false);
        for (const char* part : {"ICD", "layer"}) {
            if (!doc.is_object() || !doc.contains(part) || !doc[part].contains("library_path")) continue;
            fs::path library = doc[part]["library_path"].get<std::string>();
            if (library.is_relative() && library.has_parent_path()) library = manifest.parent_path() / library;
            else if (library.is_relative()) library = fs::path(kLibraryFolder) / library;
            roots.push_back(library.lexically_normal());
        }
    }
    std::set<std::string> visible;
    for (const fs::path& root : roots) {
        visible.insert(root.filename().string());
        const RunResult ldd = RunProgram("/usr/bin/ldd", {root.string()}, ws, ws.root);
        for (const auto& [name, path] : Resolved(ldd.out)) visible.insert(name);
    }
    for (const fs::directory_entry& e : fs::directory_iterator(package)) visible.erase(e.path().filename().string());
    return visible;
}

struct Game {
    const char* name;
    const char* folder;
    const char* libraryPath;  // LD_LIBRARY_PATH: "" or "decoy", a folder of broken copies of the game's libraries
    bool crashes;             // a second run crashes and its report is read
};

TEST(CliPlayersMachine, EachSampleStartsFromItsRunShWithOnlyTheBaseSystemAndReportsItsCrash) {
    const Game games[] = {
        {"DemoGame", ZORV_DEMO_PROJECT_DIR, "", true},
        {"PellmoorSlice", ZORV_PELLMOOR_PROJECT_DIR, "decoy", false},
    };
    for (const Game& game : games) {
        SCOPED_TRACE(game.name);
        Workspace ws;
        ASSERT_TRUE(ws.PassDisplay()) << "the windowed tests run under the test command's X server";
        const fs::path engine = ws.Install(ZORV_ENGINE_EXE);
        ws.Install(ZORV_RUNTIME_EXE);
        const fs::path project = ws.root / "src" / game.name;
        fs::create_directories(project);
        fs::copy(game.folder, project, fs::copy_options::recursive);
        const fs::path out = ws.root / "dist" / game.name;
        const RunResult packaged =
            RunProgram(engine, {"--package=" + project.string(), "--out=" + out.string()}, ws, ws.root);
        ASSERT_EQ(packaged.exitCode, 0) << packaged.out << packaged.err;

        // Every file the loader opens for the game is in its folder or on the base-system list,
        // however the player's library path is set, and ships stripped with its terms.
        ws.extraEnv["LD_LIBRARY_PATH"] = "";
        const std::string notices = ReadWholeFile(out / "THIRD_PARTY_NOTICES.md");
        const size_t shippedSection = notices.find("## Libraries in this folder\n");
        ASSERT_NE(shippedSection, std::string::npos);
        size_t libraries = 0;
        for (const fs::directory_entry& e : fs::directory_iterator(out)) {
            const std::string file = e.path().filename().string();
            if (file != game.name && !IsLibraryName(file)) continue;
            SCOPED_TRACE(file);
            const RunResult ldd = RunProgram("/usr/bin/ldd", {e.path().string()}, ws, ws.root);
            ASSERT_EQ(ldd.exitCode, 0) << ldd.out << ldd.err;
            for (const auto& [name, path] : Resolved(ldd.out)) {
                const bool inPackage = fs::path(path).parent_path() == out;
                EXPECT_TRUE(inPackage || zorv::asset::IsBaseSystemLibrary(name)) << name << " => " << path;
                EXPECT_TRUE(!zorv::asset::IsBaseSystemLibrary(name) || !inPackage) << name << " is the system's own";
            }
            EXPECT_FALSE(zorv::platform::ReadElfDebugIdentity(e.path().string()).hasDebugInfo);
            if (IsLibraryName(file) && !file.starts_with("libzorv_")) {
                ++libraries;
                EXPECT_NE(notices.find("`" + file + "`", shippedSection), std::string::npos) << "its terms ship with it";
            }
        }
        EXPECT_GE(libraries, 10u) << "LuaJIT, Opus, Bullet, LZ4, libsodium, stb, SDL, spdlog, fmt and more ship";

        const fs::path allowed = ws.root / "visible-libraries.txt";
        std::string list;
        for (const std::string& name : VisibleSystemLibraries(ws, out)) list += name + "\n";
        std::ofstream(allowed) << list;
        fs::create_directories(ws.root / "views");
        const fs::path decoy = ws.root / "decoy";
        fs::create_directories(decoy);
        for (const char* file : {"libluajit-5.1.so.2", "libSDL3.so.0", "libBulletDynamics.so.3.24", "libspdlog.so.1.10"})
            std::ofstream(decoy / file) << "not a library";
        ws.extraEnv["LD_LIBRARY_PATH"] = game.libraryPath == std::string("decoy") ? decoy.string() : "";
        const fs::path caller = ws.root / "desktop";
        const auto player = [&](std::vector<std::string> args) {
            args.insert(args.begin(), {(ws.root / "views").string(), allowed.string(), (out / "run.sh").string(),
                                       "--window=0,0,320,240", "--max-fps=5"});
            return RunProgram(ZORV_BASE_SYSTEM_SCRIPT, args, ws, caller, kSlowDeviceRun);
        };

        const RunResult run = player({"--frames=10", "--screenshot=shot.png"});
        ASSERT_FALSE(run.timedOut) << run.out;
        ASSERT_EQ(run.exitCode, 0) << run.out << run.err;
        EXPECT_NE(run.out.find("[App] --frames limit reached (10)"), std::string::npos) << run.out << run.err;
        EXPECT_EQ(run.err.find("error while loading shared libraries"), std::string::npos) << run.err;
        // Nothing beside the game to watch: no shader sources, and the project folder the pak names
        // is the game's program there; it says so, and ends no watch it never began.
        EXPECT_NE(run.out.find("[Core] Hot-reload: cannot watch 'engine/rhi/private/vulkan/shaders' (No such file or "
                               "directory); nothing there is reloaded"),
                  std::string::npos)
            << run.out;
        EXPECT_NE(run.out.find("[Core] Hot-reload: cannot watch '" + (out / game.name).string() + "' (Not a directory)"),
                  std::string::npos)
            << run.out;
        for (const char* absent : {"Hot-reload: watching", "Hot-reload: no longer watching"})
            EXPECT_EQ(run.out.find(absent), std::string::npos) << absent << "\n" << run.out;
        // A relative path on the launcher's command line means the folder it was started in.
        EXPECT_FALSE(fs::exists(out / "shot.png"));
        Image shot;
        ASSERT_TRUE(LoadImage(caller / "shot.png", shot)) << run.out;
        std::set<std::uint32_t> colours;
        for (size_t i = 0; i < shot.rgba.size(); i += 4)
            colours.insert(shot.rgba[i] | shot.rgba[i + 1] << 8 | shot.rgba[i + 2] << 16);
        EXPECT_GT(colours.size(), 16u) << "the game's frame is drawn";

        if (!game.crashes) continue;
        const RunResult crashed = player({"--frames=1000", "--exec=wait 3;crash.now yes"});
        ASSERT_FALSE(crashed.timedOut);
        ASSERT_EQ(crashed.exitCode, 128 + SIGSEGV) << crashed.out << crashed.err;
        std::string gpu;
        for (const std::string& line : SplitLines(crashed.out))
            if (const size_t at = line.find("[Rendering] Selected GPU: "); at != std::string::npos) gpu = line.substr(at + 26);
        ASSERT_FALSE(gpu.empty()) << crashed.out;
        fs::path report;
        for (const fs::directory_entry& e : fs::directory_iterator(ws.root / "userdata" / game.name / "Saved" / "Crashes"))
            if (e.path().extension() == ".json") report = e.path();
        ASSERT_FALSE(report.empty());
        ExpectCrashReportFilled(ReadWholeFile(report),
                                {game.name, gpu, {"] [App] Entering main loop", "] [App] --exec: wait 3"}});
    }
}

// The packaged game in a root that holds only Debian's base system, the
// display's client libraries and Mesa: nothing of the build machine at all.
TEST(CliPlayersMachine, TheDemoGameRunsInAMinimalDebianRoot) {
    const char* configured = std::getenv("ZORV_DEBIAN_ROOT");
    const fs::path root = configured && *configured ? fs::path(configured) : fs::path("/var/cache/zorv-debian-root");
    if (!fs::exists(root / "usr/share/vulkan/icd.d/lvp_icd.x86_64.json"))
        GTEST_SKIP() << "no Debian root at " << root << ": tools/debian-root.sh make builds one";
    Workspace ws;
    // The root is entered through a user namespace of its own, as a player without privileges would.
    const RunResult allowed = RunProgram("/usr/bin/unshare", {"--user", "--map-root-user", "--mount", "--pid", "--fork",
                                                              "--mount-proc", "true"},
                                         ws, ws.root);
    if (allowed.exitCode != 0) GTEST_SKIP() << "this machine allows no user namespaces: " << allowed.err;
    ASSERT_TRUE(ws.PassDisplay());
    const fs::path engine = ws.Install(ZORV_ENGINE_EXE);
    ws.Install(ZORV_RUNTIME_EXE);
    const fs::path project = ws.root / "src" / "DemoGame";
    fs::create_directories(project);
    fs::copy(ZORV_DEMO_PROJECT_DIR, project, fs::copy_options::recursive);
    const fs::path out = ws.root / "dist" / "DemoGame";
    const RunResult packaged = RunProgram(engine, {"--package=" + project.string(), "--out=" + out.string()}, ws, ws.root);
    ASSERT_EQ(packaged.exitCode, 0) << packaged.out << packaged.err;

    const RunResult run = RunProgram(ZORV_DEBIAN_ROOT_SCRIPT,
                                     {"run", root.string(), out.string(), "--window=0,0,320,240", "--frames=8"}, ws,
                                     ws.root, kSlowDeviceRun);
    ASSERT_FALSE(run.timedOut) << run.out;
    ASSERT_EQ(run.exitCode, 0) << run.out << run.err;
    std::string missing;
    EXPECT_TRUE(ContainsInOrder(SplitLines(run.out),
                                {"] [Rendering] Selected GPU: llvmpipe", "] [App] Mounted pak 'DemoGame.pak'",
                                 "] [App] --frames limit reached (8)", "] [App] Engine shutdown complete"},
                                &missing))
        << missing << "\n" << run.out << run.err;
}

}  // namespace
