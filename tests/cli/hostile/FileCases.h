/*
 * Builds a table of program runs that must refuse, or handle in a defined way, odd file names,
 * links, oversized files, pipes and damaged paks. Building the table runs nothing: each row
 * carries plain file contents, options, expected log lines and hooks that receive the workspace
 * later. The small helpers make the JSON and the files that plain contents cannot express. The
 * prepare hooks count on the row's plain files being on disk already, since several of them add
 * links or pipes to folders that only those files create. What a log line cannot prove, such as an
 * untouched file, is left to the check hooks.
 */
#pragma once
// Hostile-input rows for paths a project names, the cook, the packager and paks.

#include <sys/stat.h>
#include <sys/types.h>
#include <unistd.h>

#include <string>
#include <tuple>
#include <vector>

#include "asset/DeltaPak.h"
#include "asset/PakWriter.h"
#include "tests/cli/hostile/ContentCases.h"
#include "tests/cli/hostile/HostileCase.h"

namespace zorv::test {

namespace file_cases {

// Takes the start scene as an argument, which ProjectFiles fixes to "Scenes/Main.json", so a row
// can name any path. Both strings are pasted into the JSON unescaped: a quote or a backslash in
// them would change or break the document.
inline std::string Project(const std::string& name, const std::string& startupScene) {
    return R"({"name": ")" + name + R"(", "settings": {"startupScene": ")" + startupScene + R"("}})";
}

// A scene with a single entity, so the script path is the only thing that differs between the rows
// using it. The path is pasted in unescaped, as in Project.
inline std::string ScriptedScene(const std::string& scriptPath) {
    return R"({"version": 2, "entities": [{"id": 0, "Name": "Hero",
      "Transform": {"position": [0, 0, 0], "rotation": [1, 0, 0, 0], "scale": [1, 1, 1]},
      "Script": {"path": ")" +
           scriptPath + R"("}}]})";
}

// A file that claims 2 GiB and holds none of it.
inline void Sparse(const fs::path& path) {
    // An ofstream creates no folders and fails without a word when one is missing; the row for the
    // oversized project writes no plain files, so nothing else would have made this folder.
    fs::create_directories(path.parent_path());
    // The stream is a temporary and closes at the end of this statement. The file must exist by
    // then, because resize_file only resizes and throws when there is nothing to resize.
    std::ofstream(path, std::ios::binary) << "{";
    // 2ull << 30 is 2,147,483,648 bytes: 128 times the 16,777,216 allowed for a project and 8
    // times the 268,435,456 allowed for a scene. The unsigned long long matters, as the same shift
    // does not fit a 32-bit int.
    fs::resize_file(path, 2ull << 30);
}

// An unsigned pak whose table names two entries alike once written: the
// writer refuses that, so the second name is patched into the written file.
inline void PakWithTwinNames(const fs::path& path, const std::string& twin) {
    // `twin` must be three bytes long, like the "G/b" it replaces. A longer or shorter name would
    // shift the bytes after it and damage the pak in another way than the row means to test.
    asset::PakWriter writer;
    writer.AddBytes("G/a", "first", 5);
    writer.AddBytes("G/b", "other", 5);
    // ASSERT needs a function that returns void, and on failure it leaves only this helper: the
    // failure is recorded, but the calling hook carries on.
    ASSERT_TRUE(asset::WritePakFile(writer, path.string()));
    std::string bytes = ReadWholeFile(path);
    // Searching from the end patches the last "G/b" in the file. Neither payload, "first" or
    // "other", contains that text, so the match cannot fall inside the content.
    const size_t at = bytes.rfind("G/b");
    ASSERT_NE(at, std::string::npos);
    // With "G/a" the pak ends up with two entries of one name; with "G/." it has one ordinary
    // entry and one whose last part is a dot. Two rows share the helper this way.
    bytes.replace(at, 3, twin);
    // Binary mode on both writing and rewriting matters on platforms that translate line ends,
    // since a changed byte count would move everything behind it.
    std::ofstream(path, std::ios::binary | std::ios::trunc) << bytes;
}

// The logged text must stay the same as the "outside script ran" in the logAbsent of the script
// rows; if the two drift apart, those rows can no longer notice that the script ran.
inline const char* kEvilScript = "zorv.log('outside script ran') return {}";

}  // namespace file_cases

// Designated initialisers must follow the order in which HostileCase declares its members, so a
// new member has to be placed with that in mind. A row without a program runs ZORV_ENGINE_EXE, and
// one without an exit code expects 0: most refusals here still end in an orderly shutdown.
inline std::vector<HostileCase> FileHostileCases() {
    using namespace file_cases;
    // Copied into each row's options. The hooks capture no local of this function, so the rows
    // stay valid after it returns.
    const std::string headless = "--headless";
    std::vector<HostileCase> cases;

    // Start scenes the project names outside itself: refused before a byte is read.
    cases.push_back({.name = "StartupSceneLeavingTheProject",
                     .program = ZORV_RUNTIME_EXE,
                     .files = {{"projects/Esc/Esc.zorvproj", Project("Esc", "../../../../etc/passwd")}},
                     .args = {headless, "--frames=3", ProjectOption("Esc")},
                     .logInOrder = {"[App] Project 'Esc': refusing startupScene '../../../../etc/passwd': the path "
                                    "leaves its folder (\"..\")",
                                    "[App] Engine shutdown complete"},
                     .logAbsent = {"Failed to parse JSON", "Failed to open scene file"}});
    // The only start scene row that leaves out the program, so the refusal is also exercised in
    // the default ZORV_ENGINE_EXE.
    cases.push_back({.name = "AbsoluteStartupScene",
                     .files = {{"projects/Abs/Abs.zorvproj", Project("Abs", "/etc/passwd")}},
                     .args = {headless, "--frames=3", ProjectOption("Abs")},
                     .logInOrder = {"[App] Project 'Abs': refusing startupScene '/etc/passwd': the path is absolute",
                                    "[App] Engine shutdown complete"},
                     .logAbsent = {"Failed to parse JSON"}});
    // The name itself is relative and free of "..", so a check on its text passes it; only
    // following the link shows where it leads. The target is a well-formed scene, so a loader that
    // did follow the link would have something to load.
    cases.push_back({.name = "StartupSceneLinkedOutOfTheProject",
                     .program = ZORV_RUNTIME_EXE,
                     .files = {{"projects/Link/Link.zorvproj", Project("Link", "Scenes/Main.json")},
                               {"elsewhere/Main.json", R"({"version": 2, "entities": []})"}},
                     .args = {headless, "--frames=3", ProjectOption("Link")},
                     .logInOrder = {"[App] Project 'Link': refusing startupScene 'Scenes/Main.json': it leads outside",
                                    "[App] Engine shutdown complete"},
                     .logAbsent = {"Scene loaded from"},
                     .prepare = [](Workspace& ws) {
                         // The plain files create projects/Link but not its Scenes folder, and a
                         // link cannot be made in a folder that does not exist.
                         fs::create_directories(ws.root / "projects/Link/Scenes");
                         // The target comes first, then the link. The target starts from ws.root
                         // because a relative one would be resolved from the link's own folder.
                         fs::create_symlink(ws.root / "elsewhere/Main.json", ws.root / "projects/Link/Scenes/Main.json");
                     }});
    // Inside a pak the start scene is the pak's entry; "../" never reaches a loose file instead.
    cases.push_back({.name = "PakStartupSceneLeavingThePak",
                     .program = ZORV_RUNTIME_EXE,
                     .files = {{"outside.json", R"({"version": 2, "entities": []})"}},
                     .args = {headless, "--frames=3", "--pak={root}/game.pak"},
                     .logInOrder = {"[App] Project 'Game': refusing startupScene '../outside.json': the path leaves its "
                                    "folder (\"..\")",
                                    "[App] Engine shutdown complete"},
                     .logAbsent = {"Scene loaded from"},
                     .prepare = [](Workspace& ws) {
                         // From the folder "Game" in the pak, "../outside.json" works out to
                         // "outside.json", which is also the name of a real scene lying beside
                         // game.pak. A fallback to loose files could therefore find it, and
                         // logAbsent watches for that.
                         const std::string project = Project("Game", "../outside.json");
                         asset::PakWriter writer;
                         writer.AddBytes("Game/Game.zorvproj", project.data(), project.size());
                         ASSERT_TRUE(asset::WritePakFile(writer, (ws.root / "game.pak").string()));
                     }});
    // The project's folder name in front, as new projects write it, still names the same scene.
    cases.push_back({.name = "StartupSceneWithTheProjectFolderInFront",
                     .program = ZORV_RUNTIME_EXE,
                     .files = {{"projects/Front/Front.zorvproj", Project("Front", "projects/Front/Scenes/Main.json")},
                               {"projects/Front/Scenes/Main.json", R"({"version": 2, "entities": []})"}},
                     .args = {headless, "--frames=3", ProjectOption("Front")},
                     .logInOrder = {"[App] Scene 'projects/Front/Scenes/Main.json' loaded",
                                    "[App] Engine shutdown complete"},
                     .logAbsent = {"refusing startupScene"}});

    // Script paths a scene names: never read from outside the project.
    for (const auto& [name, path, cause] :
         std::vector<std::tuple<std::string, std::string, std::string>>{
             {"ScriptPathLeavingTheProject", "../../evil.lua", "the path leaves its folder (\"..\")"},
             {"AbsoluteScriptPath", "/etc/passwd", "the path is absolute"},
             {"ScriptLinkedOutOfTheProject", "Scripts/Hero.lua", "it leads outside"}}) {
        // The three rows differ in the path and the cause alone. From projects/Scr,
        // "../../evil.lua" climbs two folders to the workspace root, where the script really lies,
        // so a refusal cannot be mistaken for a missing file.
        HostileCase c{.name = name,
                      .program = ZORV_SERVER_EXE,
                      .files = ProjectFiles("Scr", ScriptedScene(path)),
                      .args = {headless, "--frames=5", ProjectOption("Scr")},
                      .logInOrder = {"[Asset] Refusing script '" + path + "': " + cause,
                                     "[App] Engine shutdown complete"},
                      .logAbsent = {"outside script ran", "Script error"},
                      .serverPort = true};
        c.files.push_back({"evil.lua", kEvilScript});
        // The text must match the name in the list above. If only one of them is renamed, the row
        // gets no link and its expected "it leads outside" has no cause.
        if (name == "ScriptLinkedOutOfTheProject")
            c.prepare = [](Workspace& ws) {
                // ProjectFiles writes the project file and Scenes/Main.json only, so the Scripts
                // folder has to be made here.
                fs::create_directories(ws.root / "projects/Scr/Scripts");
                fs::create_symlink(ws.root / "evil.lua", ws.root / "projects/Scr/Scripts/Hero.lua");
            };
        cases.push_back(std::move(c));
    }

    // Projects and scenes past their kind's size are refused unread.
    cases.push_back({.name = "SparseTwoGigabyteProject",
                     .program = ZORV_RUNTIME_EXE,
                     .args = {headless, "--frames=3", ProjectOption("Big")},
                     .logInOrder = {"[Editor] Cannot read project file 'projects/Big/Big.zorvproj': larger than 16777216 bytes",
                                    "[App] Engine shutdown complete"},
                     .prepare = [](Workspace& ws) { Sparse(ws.root / "projects/Big/Big.zorvproj"); }});
    // The project file is small and valid, so it gets past the project limit and the run reaches
    // the scene, which has its own larger limit. Sparse also creates the Scenes folder.
    cases.push_back({.name = "SparseTwoGigabyteScene",
                     .program = ZORV_RUNTIME_EXE,
                     .files = {{"projects/Huge/Huge.zorvproj", Project("Huge", "Scenes/Main.json")}},
                     .args = {headless, "--frames=3", ProjectOption("Huge")},
                     .logInOrder = {"[Asset] VFS: refusing to read 'projects/Huge/Scenes/Main.json': larger than "
                                    "268435456 bytes",
                                    "[App] Engine shutdown complete"},
                     .prepare = [](Workspace& ws) { Sparse(ws.root / "projects/Huge/Scenes/Main.json"); }});

    // The cook names destinations by where a file sits below the source, and
    // skips links that leave it (which once wrote through "outbad/../victim").
    cases.push_back({.name = "CookSkipsLinksOutOfTheSource",
                     .files = {{"src/notes.txt", "kept"}, {"victim/secret.png", "victim's own"}},
                     .args = {"--cook={root}/src", "--cook-out={root}/outbad"},
                     .logInOrder = {"[Asset] CookDirectory: skipping the link '", "[App] Cook commandlet: 2 cooked, 0 failed"},
                     .log = "Saved/Logs/Engine.log",
                     .prepare = [](Workspace& ws) {
                         // This link leaves the source folder and is to be skipped, which counts
                         // neither as cooked nor as failed. The expected "2 cooked, 0 failed" is
                         // notes.txt plus the inner link below.
                         fs::create_symlink(ws.root / "victim/secret.png", ws.root / "src/secret.png");
                         fs::create_symlink(ws.root / "src/notes.txt", ws.root / "src/inner.txt");
                     },
                     .check = [](Workspace& ws, const RunResult&) {
                         // The log only shows that the link was skipped. Reading the outside file
                         // back proves that nothing was written through to it, and the next check
                         // that no copy of it reached the output.
                         EXPECT_EQ(ReadWholeFile(ws.root / "victim/secret.png"), "victim's own");
                         EXPECT_FALSE(fs::exists(ws.root / "outbad/secret.png"));
                         EXPECT_EQ(ReadWholeFile(ws.root / "outbad/inner.txt"), "kept") << "a link inside is cooked where it sits";
                     }});
    // A text file saved as ".obj" is no model.
    cases.push_back({.name = "TextSavedAsObjFailsItsCook",
                     .files = {{"src/rock.obj", "these are my notes, not a model\n"}},
                     .args = {"--cook={root}/src", "--cook-out={root}/out"},
                     .exitCode = 1,
                     .logInOrder = {"rock.obj' refused: it holds no meshes, so there is nothing to draw",
                                    "[App] Cook commandlet: 0 cooked, 1 failed"},
                     .log = "Saved/Logs/Engine.log"});
    // Both end before the runtime is copied, so they stay quick.
    cases.push_back({.name = "PackagingAbortsOnATextObj",
                     .files = {{"projects/Obj/Obj.zorvproj", Project("Obj", "Scenes/Main.json")},
                               {"projects/Obj/Scenes/Main.json", R"({"version": 2, "entities": []})"},
                               {"projects/Obj/Meshes/rock.obj", "these are my notes, not a model\n"}},
                     .args = {"--package={root}/projects/Obj", "--out={root}/dist"},
                     .exitCode = 1,
                     .logInOrder = {"--package: 1 asset(s) failed to cook — aborting"},
                     .logAbsent = {"Packaged 'Obj'"},
                     .log = "bin/Saved/Logs/Engine.log"});
    // On Linux a backslash is an ordinary character in a file name, so Data holds a file called
    // a\b.txt beside a folder a with b.txt in it. They are two files on disk, but one name once
    // backslashes are read as slashes.
    cases.push_back({.name = "PackagingRefusesTwinEntryNames",
                     .files = {{"projects/Twin/Twin.zorvproj", Project("Twin", "Scenes/Main.json")},
                               {"projects/Twin/Scenes/Main.json", R"({"version": 2, "entities": []})"},
                               {"projects/Twin/Data/a\\b.txt", "backslash"},
                               {"projects/Twin/Data/a/b.txt", "slash"}},
                     .args = {"--package={root}/projects/Twin", "--out={root}/dist"},
                     .exitCode = 1,
                     .logInOrder = {"another entry has the same name", "--package: failed to write pak '"},
                     .logAbsent = {"signature valid"},
                     .log = "bin/Saved/Logs/Engine.log",
                     .check = [](Workspace& ws, const RunResult&) { EXPECT_FALSE(fs::exists(ws.root / "dist/Twin.pak")); }});

    // Paks from elsewhere whose names cannot all be read back are refused whole.
    cases.push_back({.name = "PakWithTwinEntryNames",
                     .program = ZORV_RUNTIME_EXE,
                     .args = {headless, "--frames=3", "--pak={root}/twin.pak"},
                     .logInOrder = {"entry name 'G/a' appears more than once", "[App] Failed to mount pak '",
                                    "[App] Engine shutdown complete"},
                     .prepare = [](Workspace& ws) { PakWithTwinNames(ws.root / "twin.pak", "G/a"); }});
    // The other entry, "G/a", is fine, yet the mount as a whole must fail because of this one.
    cases.push_back({.name = "PakWithADotEntryName",
                     .program = ZORV_RUNTIME_EXE,
                     .args = {headless, "--frames=3", "--pak={root}/dot.pak"},
                     .logInOrder = {"entry name 'G/.' is not a relative path inside the pak", "[App] Failed to mount pak '",
                                    "[App] Engine shutdown complete"},
                     .prepare = [](Workspace& ws) { PakWithTwinNames(ws.root / "dot.pak", "G/."); }});
    // The delta is mounted by a console command while the engine runs, not at start-up, so a
    // refusal must leave the program able to reach its normal shutdown.
    cases.push_back({.name = "DeltaPakWithAnUnknownEntryKind",
                     .args = {headless, "--frames=3", "--exec=dlc.mount extra {root}/extra.zdelta"},
                     .logInOrder = {"entry 'Data/x.txt' has the unknown kind 9", "[App] Engine shutdown complete"},
                     .logAbsent = {"Mounted delta"},
                     .prepare = [](Workspace& ws) {
                         asset::DeltaPak delta;
                         delta.parentId = "game.pak";
                         delta.payload = {'x'};
                         // The cast puts a value into the enum that the reader has no kind for,
                         // while the file around it comes from the regular writer. The number must
                         // agree with the "unknown kind 9" expected above.
                         delta.entries.push_back({"Data/x.txt", static_cast<asset::DeltaEntryKind>(9), 0, 1});
                         const asset::ByteVector bytes = asset::WriteDeltaPak(delta);
                         std::ofstream(ws.root / "extra.zdelta", std::ios::binary)
                             .write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
                     }});
    // A pack holding a pipe and a link to a device: refused, never read.
    {
        HostileCase c;
        c.name = "PackWithAPipeAndADevice";
        c.files = {{"forestKit/pack.json",
                    R"({"format": 1, "id": "forestKit", "title": "Forest Kit", "version": "1.0.0", "kind": "kit",
                        "category": "nature", "summary": "Trees", "license": "cc0-1.0", "minEngineVersion": "0.1.0",
                        "credits": [{"files": "*", "author": "A. Maker", "source": "own work"}]})"}};
        c.prepare = [](Workspace& ws) {
            // The forestKit folder exists already because pack.json was written into it. mkfifo is
            // a C call that reports failure through its return value, hence the comparison with 0,
            // whereas create_symlink throws.
            ASSERT_EQ(::mkfifo((ws.root / "forestKit" / "pipe.json").c_str(), 0600), 0);
            fs::create_symlink("/dev/zero", ws.root / "forestKit" / "zero.json");
        };
        c.args = {"--validate-pack=forestKit"};
        c.exitCode = 1;
        c.log = "Saved/Logs/Engine.log";
        // Both texts stop before the details, so the row does not depend on whether the pipe or
        // the device is met first.
        c.logInOrder = {"[App] pack: could not stage a copy to validate: ", "-> FAILED ("};
        // Opening a pipe that nobody writes to can block, and /dev/zero has no end. A program that
        // read either would hang, so half the default time limit is enough to show it.
        c.timeoutSeconds = 60;
        cases.push_back(std::move(c));
    }

    // Each refusal of the file layer says its own reason, whoever reads: a
    // script, a scene zorv.loadScene asks for and a widget zorv.showWidget
    // asks for, each a FIFO and each missing, in each program that runs scripts.
    for (const auto& [label, program] : {std::pair<std::string, std::string>{"Server", ZORV_SERVER_EXE},
                                         {"Runtime", ZORV_RUNTIME_EXE}}) {
        // All four requests sit in one callback, one after the other. A refusal must therefore not
        // raise a script error, or the later requests would not run and their lines would be
        // missing.
        const std::string asks =
            "return { OnCreate = function() zorv.loadScene('Scenes/fifo.json') zorv.loadScene('Scenes/none.json') "
            "zorv.showWidget('UI/fifo.zorvwidget') zorv.showWidget('UI/none.zorvwidget') end }";
        // Entities A and B name the pipe and the missing script directly, while C runs the script
        // that asks for scenes and widgets. logInOrder stays empty because the order of the
        // messages is not part of the test. logAbsent rules out the wrong reason, such as a pipe
        // reported as "not found".
        HostileCase c{.name = "EachRefusalSaysItsOwnReason" + label,
                      .program = program,
                      .files = ProjectFiles("Why", R"({"version": 2, "entities": [
                          {"id": 0, "Name": "A", "Transform": {"position": [0, 0, 0], "rotation": [1, 0, 0, 0], "scale": [1, 1, 1]}, "Script": {"path": "Scripts/fifo.lua"}},
                          {"id": 1, "Name": "B", "Transform": {"position": [0, 0, 0], "rotation": [1, 0, 0, 0], "scale": [1, 1, 1]}, "Script": {"path": "Scripts/none.lua"}},
                          {"id": 2, "Name": "C", "Transform": {"position": [0, 0, 0], "rotation": [1, 0, 0, 0], "scale": [1, 1, 1]}, "Script": {"path": "Scripts/Ask.lua"}}]})"),
                      .args = {headless, "--frames=5", ProjectOption("Why")},
                      .logInOrder = {},
                      .logAbsent = {"a script may be at most", "fifo.json' not found", "fifo.zorvwidget: not found"},
                      .serverPort = program == ZORV_SERVER_EXE};
        // This also creates the Scripts folder, in which the hook below makes a pipe; Scenes comes
        // from Main.json in the same way, so the hook itself has to add only UI.
        c.files.emplace_back("projects/Why/Scripts/Ask.lua", asks);
        c.prepare = [](Workspace& ws) {
            fs::create_directories(ws.root / "projects/Why/UI");
            for (const char* fifo : {"Scripts/fifo.lua", "Scenes/fifo.json", "UI/fifo.zorvwidget"})
                ASSERT_EQ(::mkfifo((ws.root / "projects/Why" / fifo).c_str(), 0600), 0) << fifo;
        };
        // Six lines are expected: a script, a scene and a widget, each once as a pipe and once
        // missing. LoggedOnce returns a check of its own, which is called here at once for each
        // line, so the lines may come in any order.
        c.check = [](Workspace& ws, const RunResult& run) {
            for (const std::string line : {"[Scripting] Refusing script 'Scripts/fifo.lua': not a regular file",
                                           "[Scripting] Failed to read script: Scripts/none.lua",
                                           "[App] zorv.loadScene: 'Scenes/fifo.json' not a regular file",
                                           "[App] zorv.loadScene: 'Scenes/none.json' not found",
                                           "[Asset] Widget UI/fifo.zorvwidget: not a regular file",
                                           "[Asset] Widget UI/none.zorvwidget: not found"})
                LoggedOnce(line)(ws, run);
        };
        cases.push_back(std::move(c));
    }
    return cases;
}

}  // namespace zorv::test
