// The content browser, the Collections window and the DLC Manifest window in
// the running editor, driven from "--exec": the folder tree of the project
// (not through a linked loop), a pack's bar and credits, a collection saved to
// its file, a delta built against a released pak, signed, saved and mounted
// as the configured DLC keys allow, and a signing key made in the window.

#include <gtest/gtest.h>

#include <sys/stat.h>

#include <fstream>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "asset/DeltaPakCheck.h"
#include "asset/DeltaPakTrust.h"
#include "asset/PakWriter.h"
#include "tests/cli/CliSupport.h"
#include "tests/cli/window/CliGameProject.h"

namespace {

using namespace zorv::test;
using nlohmann::json;

// Writes the text byte for byte, replacing an old file, and makes the parent folders first, so a
// caller can name a path in a folder that does not exist yet. The stream is a temporary that
// closes at the end of its statement, so the file is complete before a test starts the program
// that reads it.
void WriteFile(const fs::path& path, const std::string& text) {
    fs::create_directories(path.parent_path());
    std::ofstream(path, std::ios::binary) << text;
}


// One editor run does everything here: the commands go in as a single "--exec" string, and the
// test then reads the log for the replies and the disk for the collections file. The project has
// to be laid out before the run, because the collections file is loaded at start-up.
TEST(CliContentBrowser, TheFolderTreePackBarAndCollectionsWorkThroughTheRunningEditor) {
    Workspace ws;
    const fs::path program = InstallWindowed(ws, ZORV_ENGINE_EXE);
    UseGameProject(ws, json::object());
    const fs::path game = ws.root / "projects" / "Game";
    // Made now because the link below is created inside it, and making a link does not create its
    // parent folder. No rock.mesh is put here, so the later "added" reply shows that a collection
    // takes a path inside the project without the file being there.
    fs::create_directories(game / "Assets" / "Meshes");
    WriteFile(game / "Assets" / "Packs" / "Rocks" / "pack.json",
              R"({"format": 1, "id": "rock-pack", "title": "Rock Pack", "version": "1.2.0", "kind": "props",
                  "license": "cc-by-4.0", "credits": [{"files": "Meshes/*", "author": "Ann Vale", "license": "cc-by-4.0"}]})");
    // A link back to the project folder: followed, the scan would never end.
    fs::create_directory_symlink(game, game / "Assets" / "Meshes" / "Loop");
    // One collection exists before the run, so the counts tell loading from adding: 1 at start-up,
    // 2 once Props has been saved and reloaded.
    WriteFile(game / "Editor" / "collections.json", R"({"collections": [{"name": "Existing", "assets": ["Assets/a.png"]}]})");

    // The save has to come before the reload: the reload's reply of 2 collections then counts what
    // is in the file, not what the window still held in memory. The escaping path is tried before
    // the save, so the saved file also shows whether the refusal kept it out.
    const std::string exec =
        "wait 2;editor.panel Content Browser;wait 2;editor.content.folders list;"
        "editor.content.folders open Assets/Packs/Rocks;wait 2;editor.content.folders pack;"
        "editor.panel Collections;wait 1;editor.collections new Props;"
        "editor.collections add Props Assets/Meshes/rock.mesh;editor.collections add Props ../escape.mesh;"
        "editor.collections save;editor.collections reload;editor.collections list";
    const std::vector<std::string> log =
        RunForLog(ws, program, {"--window=0,0,1024,576", "--frames=24", "--exec=" + exec});
    // Stops here on an empty log, since a check for something absent, like the one for "Loop"
    // below, would pass on no text at all.
    ASSERT_FALSE(log.empty());
    const std::string trail = ExecTrail(log, {"Content Browser", "collection", "Project"});
    EXPECT_TRUE(ContainsAny(log, "[Editor] Loaded 1 collection(s) from projects/Game/Editor/collections.json")) << trail;
    // The project's folders, the pack labelled, and nothing through the loop.
    const std::string folders = ExecReply(log, "editor.content.folders list");
    // The expected text starts after the number, so the folder count itself is left open. The
    // pack's title follows its own folder at the end of the list, which ties the label to Rocks
    // and not to its parent Packs.
    EXPECT_TRUE(folders.find(" folder(s) under projects/Game/: Assets/ Assets/Meshes/ Assets/Packs/ Assets/Packs/Rocks/ "
                             "[Rock Pack]") != std::string::npos)
        << trail;
    EXPECT_EQ(folders.find("Loop"), std::string::npos) << folders;
    std::string missing;
    // The fragments are looked for in this order, and the first one not found is handed back in
    // "missing" for the failure message. The refusal's fragment ends at its colon, which leaves
    // the wording of the reason free.
    EXPECT_TRUE(ContainsInOrder(log,
                                {"[App] --exec: editor.panel Content Browser -> shown Content Browser",
                                 "[App] --exec: editor.content.folders open Assets/Packs/Rocks -> current folder "
                                 "projects/Game/Assets/Packs/Rocks/ (1 file(s))",
                                 "[App] --exec: editor.content.folders pack -> Asset pack: Rock Pack 1.2.0 | CC BY 4.0 - "
                                 "credit the authors  -  by Ann Vale | credits: Meshes/*: Ann Vale - CC BY 4.0 - credit the authors;",
                                 "[App] --exec: editor.collections new Props -> created collection Props",
                                 "[App] --exec: editor.collections add Props Assets/Meshes/rock.mesh -> added",
                                 "[App] --exec: editor.collections add Props ../escape.mesh -> refused ../escape.mesh: ",
                                 "[App] --exec: editor.collections save -> saved projects/Game/Editor/collections.json",
                                 "[App] --exec: editor.collections reload -> 2 collection(s)",
                                 "[App] --exec: editor.collections list -> 2 collection(s): Existing (1) Props (1)",
                                 "[Editor] EditorApp shut down"},
                                &missing))
        << missing << "\n" << trail;
    // Parsed with exceptions off, so a broken file becomes a discarded value that fails the
    // comparison instead of throwing out of the test. Comparing parsed values ignores spacing and
    // key order, but the order of the collections and the absence of ../escape.mesh still count.
    const json saved = json::parse(ReadWholeFile(game / "Editor" / "collections.json"), nullptr, false);
    EXPECT_EQ(saved, json::parse(R"({"collections": [{"name": "Existing", "assets": ["Assets/a.png"]},
                                                     {"name": "Props", "assets": ["Assets/Meshes/rock.mesh"]}]})"));
}

// The editor's own files in a project, each a link out of it (as a project
// from a download may hold): the collections the Collections window loads at
// start, the record of import sources a reimport reads, and the sidecar of the
// scene a save keeps before replacing it. Each is refused by the file layer,
// not read; the file outside stays as it was, and no file takes the link's place.
TEST(CliContentBrowser, TheProjectsOwnFilesLinkedOutOfItAreRefusedUnread) {
    Workspace ws;
    const fs::path program = InstallWindowed(ws, ZORV_ENGINE_EXE);
    UseGameProject(ws, json::object());
    // The outside folder is still in the workspace, but beside the projects folder, so a link to
    // it leaves the project without touching anything beyond the test's own files.
    const fs::path game = ws.root / "projects" / "Game", outside = ws.root / "outside";
    // The project names Main.json as its startup scene, so the later "editor.save" works on that
    // scene and comes upon the sidecar linked next to it.
    WriteFile(game / "Game.zorvproj", R"({"name": "Game", "settings": {"startupScene": "Scenes/Main.json"}})");
    WriteFile(game / "Scenes" / "Main.json", R"({"version": 2, "entities": []})");
    // A real one-triangle model, so that the browser has an entry to select and "Reimport" gets as
    // far as looking up the recorded import source.
    WriteFile(game / "Assets" / "Models" / "a.obj", "v 0 0 0\nv 1 0 0\nv 0 1 0\nf 1 2 3\n");
    struct Linked {
        fs::path link;
        std::string text;  // the file outside the project it leads to
        std::string said;  // the refusal the editor logs
    };
    // The files the links lead to are well-formed JSON, so a refusal cannot be put down to
    // unreadable contents. The expected messages are fragments; two of them start in the middle of
    // a path, after whatever the log puts before it.
    const Linked linked[] = {
        {game / "Editor" / "collections.json", R"({"collections": [{"name": "Outside", "assets": []}]})",
         "[Asset] VFS: refusing to read 'projects/Game/Editor/collections.json': "},
        {game / "Saved" / "ImportSources.json", R"({"Assets/Models/a.obj": "/elsewhere/a.obj"})",
         "Saved/ImportSources.json' is not a record file: outside the project: "},
        {game / "Scenes" / "Main.sidecar.json", R"({"landscape": {}})",
         "Scenes/Main.sidecar.json cannot be read back (outside the project: "},
    };
    // The target's number is its row's index: row 0 leads to file0.json, row 2 to file2.json. The
    // checks after the run rebuild the same names to find each target again.
    for (size_t i = 0; i < std::size(linked); ++i) {
        const fs::path target = outside / ("file" + std::to_string(i) + ".json");
        WriteFile(target, linked[i].text);
        // Editor and Saved need not exist in the project yet, and a link cannot be created in a
        // missing folder.
        fs::create_directories(linked[i].link.parent_path());
        fs::create_symlink(target, linked[i].link);
    }
    // Each part of the run reaches one link: start-up and the Collections window the first,
    // "Reimport" of a.obj the second, "editor.save" the third. A model has to be selected before
    // "do Reimport", as the menu acts on the selection.
    const std::string exec =
        "wait 2;editor.panel Collections;wait 1;editor.collections list;editor.panel Content Browser;wait 1;"
        "editor.content.folders open Assets/Models;editor.content select a.obj;editor.content do Reimport;wait 1;"
        "editor.save;wait 1";
    const std::vector<std::string> log = RunForLog(ws, program, {"--window=0,0,1024,576", "--frames=16", "--exec=" + exec});
    ASSERT_FALSE(log.empty());
    const std::string trail = ExecTrail(log, {"collection", "ImportSources", "Scene save", "VFS"});
    for (size_t i = 0; i < std::size(linked); ++i) {
        SCOPED_TRACE(linked[i].link.filename().string());
        EXPECT_TRUE(ContainsAny(log, linked[i].said)) << trail;
        // symlink_status looks at the link itself. Plain status would follow it and report the
        // regular file outside, so the check would fail even with the link untouched.
        EXPECT_NE(fs::symlink_status(linked[i].link).type(), fs::file_type::regular) << "nothing was written through it";
        EXPECT_EQ(ReadWholeFile(outside / ("file" + std::to_string(i) + ".json")), linked[i].text);
    }
    // The linked file holds exactly one collection, so this line in the log would mean the link
    // had been followed. The window's own count of 0 below confirms it from the other side.
    EXPECT_FALSE(ContainsAny(log, "Loaded 1 collection(s)")) << trail;
    EXPECT_EQ(ExecReply(log, "editor.collections list"), "0 collection(s):") << trail;
}

TEST(CliContentBrowser, MoreLikeThisStartsTheLauncherOnThePacksCategoryOrElseOpensItsWebPage) {
    for (const bool installed : {true, false}) {
        SCOPED_TRACE(installed ? "launcher installed" : "no launcher");
        Workspace ws;
        const fs::path program = InstallWindowed(ws, ZORV_ENGINE_EXE);
        UseGameProject(ws, json::object());
        // The category is the value to follow: "nature-rocks" here has to come back in the
        // editor's reply and, with the launcher installed, in its command line.
        WriteFile(ws.root / "projects" / "Game" / "Assets" / "Packs" / "Rocks" / "pack.json",
                  R"({"format": 1, "id": "rock-pack", "title": "Rock Pack", "version": "1.2.0", "kind": "props",
                      "category": "nature-rocks", "license": "cc0-1.0"})");
        const fs::path record = ws.root / "started.txt";
        // Only this round sets ZORVDECK_EXE and creates the program it names; the other round
        // leaves both out, so the editor has to fall back to the web page.
        if (installed) {
            WriteArgumentRecorder(ws.root / "tools" / "Zorvdeck", record);
            ws.extraEnv["ZORVDECK_EXE"] = (ws.root / "tools" / "Zorvdeck").string();
        }
        // The desktop's opener stands in for the browser.
        WriteArgumentRecorder(ws.root / "stubs" / "xdg-open", ws.root / "opened.txt");
        ws.extraEnv["PATH"] = ws.PathWith(ws.root / "stubs");
        // "more" is asked twice on purpose: first at the project's root, where there is no pack
        // and the reply says so, then inside the pack's folder, where its category is used.
        const std::string exec =
            "wait 2;editor.panel Content Browser;wait 2;editor.content.folders more;"
            "editor.content.folders open Assets/Packs/Rocks;editor.content.folders more";
        const std::vector<std::string> log = RunForLog(ws, program, {"--window=0,0,1024,576", "--frames=24", "--exec=" + exec});
        ASSERT_FALSE(log.empty());
        const std::string trail = ExecTrail(log, {"Content Browser", "Zorvdeck"});
        std::string missing;
        EXPECT_TRUE(ContainsInOrder(log,
                                    {"[App] --exec: editor.content.folders more -> no pack at projects/Game/",
                                     "[App] --exec: editor.content.folders more -> showing Zorvdeck's Assets at nature-rocks"},
                                    &missing))
            << missing << "\n" << trail;
        if (installed) {
            // The launcher runs as a process of its own and may write its record after the
            // editor's log is complete, so the file is waited for. The web page's record is
            // checked after that wait.
            EXPECT_EQ(AwaitFile(record), "--show-assets=nature-rocks\n");
            EXPECT_FALSE(fs::exists(ws.root / "opened.txt")) << "the launcher started: no web page";
        } else {
            EXPECT_EQ(AwaitFile(ws.root / "opened.txt"), "https://www.zorvengine.com/zorvdeck\n");
        }
    }
}

// Gives the secret key as lowercase hex, the form written to the key file below: two digits a
// byte, high half first. A byte 0xA7 becomes "a7", and 0x05 keeps its leading zero as "05".
std::string SecretHex(const zorv::asset::DeltaSigningKeys& keys) {
    static const char* digits = "0123456789abcdef";
    std::string hex;
    for (std::uint8_t b : keys.secretKey) hex += std::string{digits[b >> 4], digits[b & 15]};
    return hex;
}

TEST(CliDlcManifest, ADeltaIsBuiltSignedSavedAndMountedAsTheConfiguredKeysAllow) {
    // One key pair serves all the cases; they differ in which half of it the program is told about
    // and in the key file's mode.
    const zorv::asset::DeltaSigningKeys keys = zorv::asset::GenerateDeltaSigningKeys();
    // None leaves the key file out of the preferences, Owner names one with mode 0600, and Open
    // names one with mode 0644 that group and others can read.
    enum class Key { None, Owner, Open };
    struct Case {
        const char* name;
        Key signingKey;
        bool publicKey;
        // Log fragments for this case, in the order they must appear. They follow two that every
        // case shares, so a new one has to be placed where its command runs.
        std::vector<std::string> wanted;
        // Whether saving must leave patch.dpk.sig beside the delta. It also decides whether the
        // status must end in "+ Ed25519; mounted" and whether the changed-byte check is run.
        bool signatureFile;
    };
    // The same in every case, because keys do not affect what goes into the delta. a.txt is the
    // modified entry, gone.txt the removed one and b.txt one of the two added; the other is a
    // further project file the released pak does not hold.
    const std::string build = "editor.dlc build -> built 4 entries: add 2 modify 1 remove 1 unchanged 0";
    // The public key decides whether a signature is demanded at the mount, the signing key whether
    // one is made. In the second case the unsigned delta is still saved, and both mounts refuse
    // it; in the last the build works, but the save fails on the key file's mode.
    const Case cases[] = {
        {"signed, with the public key configured",
         Key::Owner,
         true,
         {build, " bytes with an Ed25519 signature", "editor.dlc mount -> mounted dlc.dpk", "manager bound mounted 1;",
          "editor.dlc save dist/patch.dpk -> Saved dist/patch.dpk (games: dlc.mount <label> <file>)",
          "dlc.mount game dist/patch.dpk -> mounted 'game' ("},
         true},
        {"unsigned, with the public key configured",
         Key::None,
         true,
         {build, "editor.dlc sign -> signed ", "editor.dlc mount -> not mounted: Mount refused: it carries no Ed25519 signature",
          "manager bound mounted 0;", "editor.dlc save dist/patch.dpk -> Saved dist/patch.dpk",
          "dlc.mount game dist/patch.dpk -> no Ed25519 signature file 'dist/patch.dpk.sig'"},
         false},
        {"no keys configured: sealed and mounted as before",
         Key::None,
         false,
         {build, "editor.dlc mount -> mounted dlc.dpk", "manager bound mounted 1;",
          "editor.dlc save dist/patch.dpk -> Saved dist/patch.dpk",
          "dlc.mount game dist/patch.dpk -> mounted 'game' ("},
         false},
        {"a signing key others can read",
         Key::Open,
         false,
         {build, "/keys/signing.key refused: readable by group or others (need mode 0600)",
          "editor.dlc save dist/patch.dpk -> failed: Signing key "},
         false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Workspace ws;
        const fs::path program = InstallWindowed(ws, ZORV_ENGINE_EXE);
        const fs::path keyFile = ws.root / "keys" / "signing.key";
        // The key file is written in every case, even where no preference names it, so its mere
        // presence must not lead to signing. Its mode is then set explicitly, because the mode of
        // a new file depends on the umask.
        WriteFile(keyFile, SecretHex(keys) + "\n");
        ::chmod(keyFile.c_str(), c.signingKey == Key::Open ? 0644 : 0600);
        json prefs = json::object();
        // With Key::None the preference is missing altogether, which is different from naming a
        // key file that cannot be used.
        if (c.signingKey != Key::None) prefs["dlcSigningKeyFile"] = keyFile.string();
        UseGameProject(ws, prefs);
        if (c.publicKey)
            WriteFile(ws.root / "bin" / "Config" / "engine.ini",
                      "[dlc]\npublicKey=" + zorv::asset::DeltaPublicKeyToHex(keys.publicKey) + "\n");
        // The released game had a.txt and gone.txt; the project now has a changed a.txt and a new b.txt.
        const fs::path game = ws.root / "projects" / "Game";
        WriteFile(game / "Assets" / "a.txt", "a, second edition");
        WriteFile(game / "Assets" / "b.txt", "b");
        // The pak stores names with the project's folder in front. The shader under Engine/
        // belongs to no project, which is why the window reports "Before: 2 project file(s)" for a
        // pak of three files.
        zorv::asset::PakWriter released;
        // The first element spells out its type because the loop cannot deduce one from bare
        // braces; the other two are converted to it.
        for (const auto& [name, text] : {std::pair<std::string, std::string>{"Game/Assets/a.txt", "a"},
                                         {"Game/Assets/gone.txt", "gone"}, {"Engine/Shaders/x.spv", "other"}})
            released.AddBytes(name, text.data(), text.size());
        fs::create_directories(ws.root / "dist");
        ASSERT_TRUE(zorv::asset::WritePakFile(released, (ws.root / "dist" / "released.pak").string()));

        // The order matters: build needs both sides chosen, sign and mount work on the built
        // delta, and the final dlc.mount reads the file that the save wrote. The status is asked
        // before the save, while the window's own mount is the latest step.
        const std::string exec =
            "wait 2;editor.panel DLC Manifest;wait 1;editor.dlc before dist/released.pak;editor.dlc after;"
            "editor.dlc build;editor.dlc sign;editor.dlc mount;wait 1;editor.dlc status;editor.dlc save dist/patch.dpk;"
            "editor.dlc save ../escape.dpk;dlc.mount game dist/patch.dpk";
        const std::vector<std::string> log =
            RunForLog(ws, program, {"--window=0,0,1024,576", "--frames=16", "--exec=" + exec});
        ASSERT_FALSE(log.empty());
        const std::string trail = ExecTrail(log, {"Delta pak", "DLC", "dlc"});
        std::string missing;
        std::vector<std::string> wanted = {"[App] --exec: editor.panel DLC Manifest -> shown DLC Manifest",
                                           "editor.dlc before dist/released.pak -> Before: 2 project file(s) from released.pak"};
        // The shared fragments go first because their commands run first, and the search goes
        // through the log in order.
        wanted.insert(wanted.end(), c.wanted.begin(), c.wanted.end());
        EXPECT_TRUE(ContainsInOrder(log, wanted, &missing)) << missing << "\n" << trail;
        // Compares two truth values, so it checks both ways: the signed case must show the ending,
        // and the other three must not.
        EXPECT_EQ(ExecReply(log, "editor.dlc status").ends_with(" + Ed25519; mounted"), c.signatureFile) << trail;
        EXPECT_NE(ExecReply(log, "editor.dlc save ../escape.dpk").find("refused ../escape.dpk: "), std::string::npos) << trail;
        // The program runs with the workspace as its folder, so "../escape.dpk" would land in the
        // workspace's parent.
        EXPECT_FALSE(fs::exists(ws.root.parent_path() / "escape.dpk"));
        EXPECT_EQ(fs::exists(ws.root / "dist" / "patch.dpk.sig"), c.signatureFile) << trail;
        if (!c.signatureFile) continue;

        // The signed file with one byte changed after signing is refused by the game's mount.
        std::string bytes = ReadWholeFile(ws.root / "dist" / "patch.dpk");
        ASSERT_FALSE(bytes.empty());
        // Flips the lowest bit of the middle byte, for example 0x40 to 0x41, so the file keeps its
        // length and differs in nothing else. The check for an empty file above keeps the index
        // valid.
        bytes[bytes.size() / 2] ^= 0x01;
        WriteFile(ws.root / "dist" / "tampered.dpk", bytes);
        // The signature goes along unchanged under the new name. Without it the mount would fail
        // for a missing signature file and never get to comparing the contents.
        fs::copy_file(ws.root / "dist" / "patch.dpk.sig", ws.root / "dist" / "tampered.dpk.sig");
        const std::vector<std::string> second = RunForLog(
            ws, program, {"--window=0,0,1024,576", "--frames=4", "--exec=dlc.mount tampered dist/tampered.dpk"});
        EXPECT_EQ(ExecReply(second, "dlc.mount tampered dist/tampered.dpk"),
                  "Ed25519 signature does not match the configured public key: dist/tampered.dpk")
            << ExecTrail(second);
    }
}

// Moves to the point, presses and releases there, with a wait after each step so that the window
// can see hover, press and release apart. Click(866, 484) begins "input.mouse 866 484;wait
// 1;input.mouse 866 484 left down". No semicolon ends it, since the caller joins the commands.
std::string Click(int x, int y) {
    const std::string at = std::to_string(x) + " " + std::to_string(y);
    return "input.mouse " + at + ";wait 1;input.mouse " + at + " left down;wait 1;input.mouse " + at + " left up;wait 2";
}

// A developer without a key makes one with "New Signing Key...", signs a delta
// with the Sign button, and a game whose engine.ini names the public key the
// window shows mounts it; a delta signed by any other key is refused. At
// 1024 x 576 the window docks beside Details at the right, its lines wrapped
// to the dock: scrolled to its end, "New Signing Key..." lies at (866, 484) and
// "Sign" at (951, 409).
constexpr int kNewKeyX = 866, kNewKeyY = 484, kSignX = 951, kSignY = 409;

TEST(CliDlcManifest, ANewSigningKeyMadeInTheWindowSignsWhatAGameTrustingItsShownPublicKeyMounts) {
    Workspace ws;
    const fs::path program = InstallWindowed(ws, ZORV_ENGINE_EXE);
    UseGameProject(ws, json::object());
    const fs::path game = ws.root / "projects" / "Game";
    WriteFile(game / "Assets" / "a.txt", "a, second edition");
    zorv::asset::PakWriter released;
    released.AddBytes("Game/Assets/a.txt", "a", 1);
    fs::create_directories(ws.root / "dist");
    ASSERT_TRUE(zorv::asset::WritePakFile(released, (ws.root / "dist" / "released.pak").string()));
    const fs::path keyFile = ws.root / "keys" / "dlc.key";
    // Answers the file dialog that "New Signing Key..." opens. The answer stays the same for the
    // whole run, so the second click asks for the same path and meets the key made by the first.
    ws.extraEnv["ZORV_FILE_DIALOG_ANSWER"] = keyFile.string();

    // The wheel step comes before the clicks because the button positions hold only for the window
    // scrolled to its end. The key is made before the build and the Sign click, so that there is
    // something to sign with.
    const std::vector<std::string> commands = {
        "wait 2", "editor.panel DLC Manifest", "wait 2", "input.mouse 900 480 wheel -20", "wait 40", Click(kNewKeyX, kNewKeyY), "editor.drawn [dlc] publicKey",
        "editor.dlc before dist/released.pak", "editor.dlc after", "editor.dlc build", Click(kSignX, kSignY),
        "editor.drawn Ed25519 signature by", "editor.dlc save dist/patch.dpk",
        // A second key never replaces the first: what it signed would no longer mount.
        Click(kNewKeyX, kNewKeyY), "editor.drawn New signing key"};
    std::string exec;
    // Puts a semicolon between commands but not before the first. The strings from Click carry
    // their own semicolons inside, so the result is one flat list.
    for (const std::string& c : commands) exec += (exec.empty() ? "" : ";") + c;
    const std::vector<std::string> log = RunForLog(ws, program, {"--window=0,0,1024,576", "--frames=90", "--exec=" + exec});
    ASSERT_FALSE(log.empty());
    const std::string trail = ExecTrail(log, {"DLC", "dlc", "Delta", "signing"});
    const std::string shown = ExecReply(log, "editor.drawn [dlc] publicKey");
    ASSERT_TRUE(shown.starts_with("[dlc] publicKey = ")) << trail;
    // What follows the prefix is the key itself: 64 hex digits for the 32 bytes of an Ed25519
    // public key. It is taken from the window's drawn text because that is what a developer would
    // copy.
    const std::string publicKey = shown.substr(std::string("[dlc] publicKey = ").size());
    ASSERT_EQ(publicKey.size(), 64u) << shown;
    EXPECT_EQ(ExecReply(log, "editor.drawn Ed25519 signature by"), "Ed25519 signature by the configured signing key") << trail;
    EXPECT_EQ(ExecReply(log, "editor.dlc save dist/patch.dpk"), "Saved dist/patch.dpk (games: dlc.mount <label> <file>)");
    EXPECT_EQ(ExecReply(log, "editor.drawn New signing key"),
              "New signing key " + keyFile.string() + " refused: a file is already there")
        << trail;

    // The key is its owner's alone, and its secret appears in no log line.
    struct stat st {};
    ASSERT_EQ(::stat(keyFile.c_str(), &st), 0);
    // The mask drops the file type bits and keeps the permissions. Any mode that let group or
    // others read would be refused for signing, as the case with mode 0644 above shows.
    EXPECT_EQ(st.st_mode & 0777, 0600u);
    std::string secret = ReadWholeFile(keyFile);
    ASSERT_EQ(secret.size(), 129u);
    // 129 characters are 128 hex digits and a newline. The newline has to go before the search: no
    // log line contains one, so with it the search could never match and would prove nothing.
    secret.pop_back();
    for (const std::string& line : log) EXPECT_EQ(line.find(secret), std::string::npos) << line;
    // The window stores the new key's path under the same preference that the test above sets by
    // hand.
    EXPECT_EQ(json::parse(ReadWholeFile(ws.root / "userdata" / "Quarnel" / "editor_prefs.json"))["dlcSigningKeyFile"],
              keyFile.string());

    // The game trusts the shown key: the window's delta mounts, one another key signed does not.
    WriteFile(ws.root / "bin" / "Config" / "engine.ini", "[dlc]\npublicKey=" + publicKey + "\n");
    const std::string bytes = ReadWholeFile(ws.root / "dist" / "patch.dpk");
    ASSERT_FALSE(bytes.empty());
    // The same bytes under another name, signed below with a different key, so the signer is the
    // one thing that differs between the two mounts.
    WriteFile(ws.root / "dist" / "other.dpk", bytes);
    const zorv::asset::DeltaSigningKeys other = zorv::asset::GenerateDeltaSigningKeys();
    WriteFile(ws.root / "dist" / "other.dpk.sig",
              zorv::asset::SignDeltaPakDetached(zorv::asset::ByteVector(bytes.begin(), bytes.end()), other.secretKey) + "\n");
    const std::vector<std::string> mounted = RunForLog(
        ws, program,
        {"--window=0,0,1024,576", "--frames=4", "--exec=dlc.mount game dist/patch.dpk;dlc.mount other dist/other.dpk"});
    EXPECT_TRUE(ExecReply(mounted, "dlc.mount game dist/patch.dpk").starts_with("mounted 'game' (")) << ExecTrail(mounted);
    EXPECT_EQ(ExecReply(mounted, "dlc.mount other dist/other.dpk"),
              "Ed25519 signature does not match the configured public key: dist/other.dpk")
        << ExecTrail(mounted);
}

// The editor's own packaged pak is the released game: DemoGame packaged by the
// program, one of its files then changed, and the window's delta against that
// pak holds that one file, under the name the pak stores it by.
TEST(CliDlcManifest, ADeltaAgainstThePackagedDemoGameHoldsOnlyTheChangedFile) {
    Workspace ws;
    const fs::path program = InstallWindowed(ws, ZORV_ENGINE_EXE);
    // Installed for its presence next to the editor when the game is packaged; the test does not
    // run it and has no use for the returned path.
    ws.Install(ZORV_RUNTIME_EXE);
    const fs::path project = ws.root / "projects" / "DemoGame";
    fs::create_directories(project.parent_path());
    // Works on a copy, since a file of the project is changed further down. The copy creates the
    // DemoGame folder itself but needs its parent, made just above.
    fs::copy(ZORV_DEMO_PROJECT_DIR, project, fs::copy_options::recursive);
    const RunResult packaged =
        RunProgram(program, {"--headless", "--package=projects/DemoGame/DemoGame.zorvproj"}, ws, ws.root, std::chrono::seconds(600));
    ASSERT_EQ(packaged.exitCode, 0) << packaged.out << packaged.err;
    ASSERT_TRUE(fs::is_regular_file(ws.root / "dist" / "DemoGame" / "DemoGame.pak"));

    const fs::path changed = project / "AI" / "Enemy.zorvbb";
    // Changed after packaging, so the pak holds the old contents. The file is read in full before
    // WriteFile opens it for writing, and one added newline is enough to count as a modification.
    WriteFile(changed, ReadWholeFile(changed) + "\n");
    const std::string exec =
        "wait 2;editor.panel DLC Manifest;wait 1;editor.dlc before dist/DemoGame/DemoGame.pak;editor.dlc after;"
        "editor.dlc build;editor.dlc save dist/patch.dpk";
    const std::vector<std::string> log = RunForLog(
        ws, program, {"--window=0,0,1024,576", "--frames=12", "--project=projects/DemoGame/DemoGame.zorvproj", "--exec=" + exec});
    ASSERT_FALSE(log.empty());
    std::string missing;
    // The counts fit together: 3 files before and 3 after, of which 1 is modified and 2 unchanged,
    // so nothing is added or removed.
    EXPECT_TRUE(ContainsInOrder(log,
                                {"editor.dlc before dist/DemoGame/DemoGame.pak -> Before: 3 project file(s) from DemoGame.pak",
                                 "editor.dlc after -> After: 3 file(s) in ",
                                 "editor.dlc build -> built 1 entries: add 0 modify 1 remove 0 unchanged 2",
                                 "editor.dlc save dist/patch.dpk -> Saved dist/patch.dpk"},
                                &missing))
        << missing << "\n" << ExecTrail(log, {"DLC", "dlc", "Delta pak"});
    const std::string saved = ReadWholeFile(ws.root / "dist" / "patch.dpk");
    // Checks the saved file itself with the library's own reader, so the result does not rest on
    // what the editor logged. The two assertions that follow also guard the access to the first
    // entry.
    const zorv::asset::DeltaPakCheckReport report = zorv::asset::CheckDeltaPak(zorv::asset::ByteVector(saved.begin(), saved.end()));
    ASSERT_TRUE(report.ok) << report.error;
    ASSERT_EQ(report.delta.entries.size(), 1u);
    EXPECT_EQ(report.delta.entries[0].name, "DemoGame/AI/Enemy.zorvbb");
    EXPECT_EQ(report.delta.entries[0].kind, zorv::asset::DeltaEntryKind::Modify);
    // The parent is recorded by the pak's file name alone, without the dist/DemoGame/ folders
    // given to "editor.dlc before".
    EXPECT_EQ(report.delta.parentId, "DemoGame.pak");
}

}  // namespace
