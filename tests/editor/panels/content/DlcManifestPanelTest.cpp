// The DLC Manifest panel: its two file lists, the delta between them, the
// sealed and signed image it saves, and the mount it tries, in a scratch
// folder that is the current one.

#include <gtest/gtest.h>

#include <sys/stat.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "asset/DeltaPakCheck.h"
#include "asset/DeltaPakTrust.h"
#include "asset/DlcConsoleCommands.h"
#include "asset/DlcMountManager.h"
#include "asset/GamePackager.h"
#include "asset/PakSigning.h"
#include "asset/PakWriter.h"
#include "editor/panels/content/DlcManifestPanel.h"
#include "project/ProjectManager.h"
#include "editor/shell/settings/EditorPrefsFile.h"
#include "tests/core/CapturedLog.h"
#include "tests/core/TempFolder.h"
#include "tests/editor/EditorFramesFixture.h"
#include "tests/editor/EngineServicesHost.h"
#include "tests/editor/ProjectScratchFolder.h"
#include "tests/editor/FakeEngineServices.h"

namespace zorv::editor {
namespace {

namespace fs = std::filesystem;

// Parent folders are made first because an output stream creates files but not directories; the
// guard covers a bare name such as "released.pak", which has no parent to create. The stream is a
// temporary, so it is flushed and closed when the statement ends and a following chmod or read
// sees the whole file. Binary mode keeps bytes exact, which the altered image written back later
// relies on.
void Write(const fs::path& path, const std::string& text) {
    if (path.has_parent_path()) fs::create_directories(path.parent_path());
    std::ofstream(path, std::ios::binary) << text;
}

// Returns void because ASSERT_TRUE leaves the function it stands in with a bare return. The map
// outlives the writer's use of its texts, so the pointers passed to AddBytes stay valid until the
// pak is on disk.
void WritePak(const std::string& path, const std::map<std::string, std::string>& entries) {
    asset::PakWriter writer;
    for (const auto& [name, text] : entries) writer.AddBytes(name, text.data(), text.size());
    ASSERT_TRUE(asset::WritePakFile(writer, path));
}

// Sorts so that a comparison does not depend on the order inside a pak. Expected lists must
// therefore be in byte order, capitals before small letters: "MyGame/a.txt", "Other/b.txt",
// "top.txt".
std::vector<std::string> Names(const std::vector<DlcFileEntry>& files) {
    std::vector<std::string> names;
    for (const DlcFileEntry& f : files) names.push_back(f.name);
    std::sort(names.begin(), names.end());
    return names;
}

// Taking a map gives each name once and in ascending order, so a list built here can hold no
// duplicate entry.
std::vector<DlcFileEntry> Files(const std::map<std::string, std::string>& entries) {
    std::vector<DlcFileEntry> files;
    for (const auto& [name, text] : entries) files.push_back({name, asset::ByteVector(text.begin(), text.end())});
    return files;
}

// Writes two lower-case digits per byte, high half first: 0x4f gives '4' then 'f'. No newline is
// added; callers that want the form of a key file append it themselves.
std::string SecretHex(const asset::DeltaSigningKeys& keys) {
    static const char* digits = "0123456789abcdef";
    std::string hex;
    for (std::uint8_t b : keys.secretKey) {
        hex += digits[b >> 4];
        hex += digits[b & 15];
    }
    return hex;
}

// Tests here use relative paths, which is why the scratch folder is entered before each body and
// left after it. The panel works unbound until Bind() is called.
class DlcManifest : public ::testing::Test {
protected:
    void SetUp() override { scratch.Enter("zorv_dlc_"); }
    // The public key is a setting outside the fixture, so it is cleared here or the next test
    // would judge its mounts by this test's key. The editor is dropped while the manager its
    // services point to still exists, and before the scratch folder is left.
    void TearDown() override {
        (void)asset::SetDeltaPakPublicKey({});
        editor.reset();
        scratch.Leave();
    }
    // Writes the smallest project file the tests use and opens it. The folder may be relative, "."
    // or absolute; the project's root follows from where the file lies.
    void OpenProject(const std::string& folder) {
        Write(fs::path(folder) / "Game.zorvproj", R"({"name": "Game", "settings": {}})");
        ASSERT_TRUE(ProjectManager::Get().OpenProject((fs::path(folder) / "Game.zorvproj").string()));
    }
    // The panel started by an editor whose engine mounts into `manager`.
    void Bind() {
        EditorEngineServices engine;
        // The services get a function returning the manager's address, not a manager of their own,
        // so the fixture must outlive the editor's use of it.
        engine.content = std::make_shared<zorv::test::FakeContent>([this] { return &manager; });
        editor.Start(panel, std::move(engine));
    }
    test::ProjectScratchFolder scratch;
    test::EngineServicesHost editor;
    DlcManifestPanel panel;
    // Declared before the manager, which takes its address on construction; members are destroyed
    // in reverse, so the overlay also outlives the manager.
    asset::DeltaOverlay overlay;
    asset::DlcMountManager manager{&overlay};
};

TEST_F(DlcManifest, TheAfterListSkipsBuildOutputAtTheTopOnlyAndFollowsNoLinks) {
    const std::string root = "projects/MyGame";
    // Ten files, of which four must survive. The six in top-level folders are expected to be
    // skipped, "buildings" as well as "build_win64", so a top folder is judged by how its name
    // begins. The same names one level down, Sub/Saved and Sub/build, are ordinary content.
    for (const char* file : {"a.txt", "Saved/x", "dist/y", ".git/z", "out/w", "build_win64/q", "buildings/r",
                             "Sub/Saved/kept.txt", "Sub/build/kept2", "Sub/deeper/c.bin"})
        Write(fs::path(root) / file, file);
    fs::create_directories("elsewhere");
    Write("elsewhere/secret.txt", "not the project's");
    // Link targets are absolute because a relative target is resolved from the link's own folder,
    // not from the current one.
    fs::create_directory_symlink(fs::absolute("elsewhere"), fs::path(root) / "linked");
    fs::create_symlink(fs::absolute("elsewhere/secret.txt"), fs::path(root) / "secret.txt");
    // Points back to the project root: a walk that followed it would go round through
    // Sub/loop/Sub/loop and list the same files again.
    fs::create_directory_symlink(fs::absolute(root), fs::path(root) / "Sub" / "loop");

    ASSERT_TRUE(panel.LoadAfter(root));
    // Gathered by hand, not with Names(), whose own sort would hide a wrong order. Capital S sorts
    // before small a, so the Sub entries come ahead of a.txt.
    std::vector<std::string> names;
    for (const DlcFileEntry& f : panel.AfterFiles()) names.push_back(f.name);  // sorted by the panel
    // Named as the packager stores them: under the project folder's name.
    EXPECT_EQ(names, (std::vector<std::string>{"MyGame/Sub/Saved/kept.txt", "MyGame/Sub/build/kept2", "MyGame/Sub/deeper/c.bin",
                                               "MyGame/a.txt"}));
    EXPECT_EQ(panel.Status(), "After: 4 file(s) in projects/MyGame");
}

TEST_F(DlcManifest, TheBeforeListKeepsTheOpenProjectsEntries) {
    WritePak("released.pak", {{"MyGame/a.txt", "1"}, {"Other/b.txt", "2"}, {"top.txt", "3"}});
    struct Case {
        const char* name;
        const char* project;  // null: none open
        std::vector<std::string> entries;
    };
    // The pak has one entry under the project's folder name, one under another folder and one at
    // the top, so each row shows which of them the prefix lets through. Only a project in its own
    // subfolder narrows the list.
    const Case cases[] = {
        {"no project: every entry", nullptr, {"MyGame/a.txt", "Other/b.txt", "top.txt"}},
        {"project below the current folder", "projects/MyGame", {"MyGame/a.txt"}},
        {"project is the current folder", ".", {"MyGame/a.txt", "Other/b.txt", "top.txt"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Closes the previous row's project, so a row without one really runs with none open.
        ProjectManager::Get().Close();
        if (c.project) OpenProject(c.project);
        std::string prefix;
        // Stays empty when no project is open; otherwise it comes from the project root, as it
        // does for the packager, so "projects/MyGame" matches entries stored under "MyGame/".
        if (c.project) prefix = asset::PackagedEntryPrefix(ProjectManager::Get().GetProject().rootDir);
        ASSERT_TRUE(panel.LoadBefore("released.pak", prefix));
        EXPECT_EQ(Names(panel.BeforeFiles()), c.entries);
        EXPECT_EQ(panel.GetSnapshot().parentName, "released.pak");
        EXPECT_EQ(panel.Status(), "Before: " + std::to_string(c.entries.size()) + " project file(s) from released.pak");
    }
    ProjectManager::Get().Close();
    {
        // The inner block keeps this folder alive until the project in it has been closed.
        test::TempFolder outside("dlc_outside");
        OpenProject(outside.Path().string());
        // The expected path is canonical because a system's temporary folder may itself be reached
        // through a link, and generic because the root is given with forward slashes.
        EXPECT_EQ(GetProjectRootRelativePath(), fs::weakly_canonical(outside.Path()).generic_string())
            << "a project outside the current folder: absolute";
        ProjectManager::Get().Close();
    }

    EXPECT_FALSE(panel.LoadBefore("missing.pak", ""));
    EXPECT_EQ(panel.Status(), "Could not open missing.pak");
    // The three entries are those of the last table row, where the project was the current folder
    // and nothing was filtered out.
    EXPECT_EQ(panel.BeforeFiles().size(), 3u) << "a failed load keeps the list";
    EXPECT_FALSE(panel.LoadAfter("no_such_folder"));
    EXPECT_EQ(panel.Status(), "No folder no_such_folder");
}

TEST_F(DlcManifest, TheDeltaIsBuiltSealedSavedAndMounted) {
    // With nothing pending, a save must fail before it touches the disk, so no file is left
    // behind.
    EXPECT_FALSE(panel.SaveDelta("dist/patch.dpk"));
    EXPECT_EQ(panel.Status(), "Build the delta first");
    EXPECT_FALSE(fs::exists("dist/patch.dpk"));
    EXPECT_FALSE(panel.Sign());

    // One entry for each outcome: A is equal on both sides, B changes, C is only in the before
    // list and D only in the after list.
    panel.SetBefore(Files({{"A", "1"}, {"B", "2"}, {"C", "3"}}));
    panel.SetAfter(Files({{"A", "1"}, {"B", "22"}, {"D", "4"}}));
    ASSERT_TRUE(panel.BuildDelta());
    DlcManifestSnapshot s = panel.GetSnapshot();
    EXPECT_EQ(s.stats.adds, 1u);
    EXPECT_EQ(s.stats.modifies, 1u);
    EXPECT_EQ(s.stats.removes, 1u);
    EXPECT_EQ(s.stats.unchanged, 1u);
    // The unchanged A is not an entry of the delta: one add, one modify and one remove make three.
    EXPECT_EQ(s.pendingEntries, 3u);
    // The payload is the new content alone: "22" for B and "4" for D make 2 + 1 = 3 bytes. The
    // removal of C carries none.
    EXPECT_EQ(s.pendingPayloadBytes, 3u);
    EXPECT_EQ(s.signedBytes, 0u);

    // Unbound: neither mount nor unmount does anything.
    EXPECT_FALSE(panel.Mount());
    EXPECT_FALSE(panel.Unmount("dlc.dpk"));
    EXPECT_FALSE(panel.GetSnapshot().bound);

    // Saving signs first; the file is the sealed image shown.
    ASSERT_TRUE(panel.SaveDelta("dist/patch.dpk"));
    EXPECT_EQ(panel.Status(), "Saved dist/patch.dpk (games: dlc.mount <label> <file>)");
    const std::string saved = test::ReadTextFile("dist/patch.dpk");
    ASSERT_EQ(saved.size(), panel.GetSnapshot().signedBytes);
    const asset::DeltaPakCheckReport check = asset::CheckDeltaPak(asset::ByteVector(saved.begin(), saved.end()));
    ASSERT_TRUE(check.ok) << check.error;
    // The lists were set directly, not loaded from a pak, so the parent keeps the panel's default
    // name.
    EXPECT_EQ(check.delta.parentId, "parent.pak");
    EXPECT_EQ(check.delta.entries.size(), 3u);
    EXPECT_FALSE(fs::exists("dist/patch.dpk.sig")) << "no signing key: only the seal";

    Bind();
    ASSERT_TRUE(panel.Mount());
    EXPECT_TRUE(panel.GetSnapshot().mounted);
    EXPECT_EQ(panel.GetSnapshot().mountedCount, 1u);
    EXPECT_FALSE(panel.Mount()) << "the label is taken";
    ASSERT_TRUE(panel.Unmount("dlc.dpk"));
    EXPECT_FALSE(panel.GetSnapshot().mounted);
    // Checked on the overlay itself: an unmount must take the layer away, not just the label.
    EXPECT_EQ(overlay.LayerCount(), 0u);

    // Loading a list again drops the pending delta.
    panel.SetAfter(Files({{"A", "1"}}));
    EXPECT_FALSE(panel.GetSnapshot().hasPending);
    EXPECT_EQ(panel.GetSnapshot().signedBytes, 0u);
}

TEST_F(DlcManifest, TheConfiguredKeysDecideWhatIsSignedAndWhatMounts) {
    const asset::DeltaSigningKeys keys = asset::GenerateDeltaSigningKeys();
    const asset::DeltaSigningKeys otherKeys = asset::GenerateDeltaSigningKeys();
    Write("keys/signing.key", SecretHex(keys) + "\n");
    // The same valid key as in signing.key, so only the file mode can cause its refusal. The
    // garbage file is the reverse: a proper mode, but unusable content.
    Write("keys/open.key", SecretHex(keys));
    Write("keys/garbage.key", "not a key");
    ::chmod("keys/signing.key", 0600);
    ::chmod("keys/open.key", 0644);
    ::chmod("keys/garbage.key", 0600);
    Bind();

    struct Case {
        const char* name;
        const char* keyFile;  // in the editor preferences; null: none
        const asset::DeltaSigningKeys* trusted;  // the configured public key; null: none
        bool signs;
        const char* signRefusal;
        bool mounts;
    };
    // Signing and mounting are decided separately: the key file settles whether Sign() succeeds,
    // the public key whether the result is accepted. With a public key configured, a seal alone is
    // not enough. In the last two rows the mount value is not read, as the loop moves on after the
    // refusal.
    const Case cases[] = {
        {"no keys: sealed only, mounts as before", nullptr, nullptr, true, "", true},
        {"signed and trusted", "keys/signing.key", &keys, true, "", true},
        {"signed by another key", "keys/signing.key", &otherKeys, true, "", false},
        {"unsigned with a public key configured", nullptr, &keys, true, "", false},
        {"key file open to others", "keys/open.key", nullptr, false,
         "Signing key keys/open.key refused: readable by group or others (need mode 0600)", false},
        {"key file without a key", "keys/garbage.key", nullptr, false,
         "Signing key keys/garbage.key refused: it does not hold the 128 hexadecimal digits", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        (void)panel.Unmount("dlc.dpk");
        // The preferences are replaced as a whole, so a key file named by an earlier row cannot
        // linger into a row that has none.
        nlohmann::json prefs = nlohmann::json::object();
        if (c.keyFile) prefs[DlcManifestPanel::kSigningKeyPreference] = c.keyFile;
        ASSERT_TRUE(EditEditorPrefs([&](nlohmann::json& file) { file = prefs; }));
        ASSERT_TRUE(asset::SetDeltaPakPublicKey(c.trusted ? asset::DeltaPublicKeyToHex(c.trusted->publicKey) : ""));
        // Without this, a patch or .sig file from the previous row could satisfy or spoil the
        // existence checks below.
        fs::remove_all("dist");

        panel.SetBefore(Files({{"A", "1"}}));
        panel.SetAfter(Files({{"A", "2"}, {"B", "3"}}));
        ASSERT_TRUE(panel.BuildDelta());
        ASSERT_EQ(panel.Sign(), c.signs);
        if (!c.signs) {
            EXPECT_TRUE(panel.Status().starts_with(c.signRefusal)) << panel.Status();
            EXPECT_EQ(panel.GetSnapshot().signedBytes, 0u) << "a refused key gives no unsigned image";
            // Saving after a refusal must not fall back to a file that is merely sealed.
            EXPECT_FALSE(panel.SaveDelta("dist/patch.dpk"));
            EXPECT_FALSE(fs::exists("dist/patch.dpk"));
            continue;
        }
        // Sign() also succeeds without a key file, giving a sealed image; this flag tells the two
        // results apart.
        EXPECT_EQ(panel.GetSnapshot().keySigned, c.keyFile != nullptr);
        EXPECT_EQ(panel.Mount(), c.mounts);
        EXPECT_EQ(panel.GetSnapshot().mounted, c.mounts);
        if (!c.mounts) EXPECT_TRUE(panel.Status().starts_with("Mount refused: ")) << panel.Status();

        // The saved file meets the same check a game's dlc.mount makes.
        ASSERT_TRUE(panel.SaveDelta("dist/patch.dpk"));
        EXPECT_EQ(fs::exists("dist/patch.dpk.sig"), c.keyFile != nullptr);
        // A second manager on the same overlay plays the game: it shares no labels with the
        // editor's one and reads the saved file instead of the panel's image.
        asset::DlcMountManager game{&overlay};
        const std::string reply = asset::DlcMountCommand(&game, {"patch", "dist/patch.dpk"});
        EXPECT_EQ(reply.starts_with("mounted 'patch'"), c.mounts) << reply;
        if (c.keyFile && c.mounts) {
            // One byte changed after signing: the signature no longer holds.
            std::string bytes = test::ReadTextFile("dist/patch.dpk");
            // Flipping the lowest bit always changes the byte while the file's length stays the
            // same, and the .sig file beside it is left as it was. Only the "signed and trusted"
            // row gets here.
            bytes[bytes.size() / 2] ^= 0x01;
            Write("dist/patch.dpk", bytes);
            asset::DlcMountManager tampered{&overlay};
            EXPECT_EQ(asset::DlcMountCommand(&tampered, {"patch", "dist/patch.dpk"}).find("mounted"), std::string::npos);
        }
        // The overlay outlives this local manager, so its mount is ended before the next row puts
        // a new one on the same overlay.
        game.Shutdown();
    }
}

TEST_F(DlcManifest, ANewSigningKeyIsItsOwnersAloneNeverReplacesAKeyAndSignsWhatItsPublicKeyTrusts) {
    Bind();
    test::CapturedLog log;
    ASSERT_TRUE(panel.NewSigningKey("keys/new.key")) << panel.Status();
    // The preference is expected to hold an absolute path, which still finds the key when the
    // editor runs from another folder.
    const std::string path = fs::absolute("keys/new.key").lexically_normal().string();
    struct stat st {};
    ASSERT_EQ(::stat("keys/new.key", &st), 0);
    // The mask drops the file type bits and leaves the permissions. 0600 is also the mode the
    // signing step demands, so the new key can be used as it is.
    EXPECT_EQ(st.st_mode & 0777, 0600u);
    EXPECT_EQ(LoadEditorPrefs().value(DlcManifestPanel::kSigningKeyPreference, std::string()), path)
        << "the window signs with it from now on";
    const std::string secret = test::ReadTextFile("keys/new.key");
    // Read back through the library's own reader, which shows that the written form is one it
    // accepts; the pair it returns also supplies the public half for the checks below.
    const std::optional<asset::DeltaSigningKeys> keys = asset::ReadDeltaSigningKeyFile("keys/new.key");
    ASSERT_TRUE(keys);
    EXPECT_EQ(secret, SecretHex(*keys) + "\n");
    EXPECT_FALSE(log.Contains(SecretHex(*keys))) << "the secret is never logged";
    EXPECT_TRUE(log.Contains(asset::DeltaPublicKeyToHex(keys->publicKey)));

    // A second key over the first would orphan every delta the first one signed.
    EXPECT_FALSE(panel.NewSigningKey("keys/new.key"));
    EXPECT_EQ(panel.Status(), "New signing key keys/new.key refused: a file is already there");
    // The log names the absolute path, while the status line repeats the path as it was given.
    EXPECT_TRUE(log.Contains("Delta signing key '" + path + "' not written: a file is already there"));
    EXPECT_EQ(test::ReadTextFile("keys/new.key"), secret);
    // Here the parent is an existing file, so no folder can be made for the new key.
    EXPECT_FALSE(panel.NewSigningKey("keys/new.key/inner.key"));

    // Its public key configured, what it signs mounts in a game.
    ASSERT_TRUE(asset::SetDeltaPakPublicKey(asset::DeltaPublicKeyToHex(keys->publicKey)));
    panel.SetBefore(Files({{"A", "1"}}));
    panel.SetAfter(Files({{"A", "2"}}));
    ASSERT_TRUE(panel.BuildDelta());
    ASSERT_TRUE(panel.Sign());
    EXPECT_TRUE(panel.GetSnapshot().keySigned);
    ASSERT_TRUE(panel.SaveDelta("dist/patch.dpk"));
    asset::DlcMountManager game{&overlay};
    EXPECT_EQ(asset::DlcMountCommand(&game, {"patch", "dist/patch.dpk"}), "mounted 'patch' (1 entries)");
    game.Shutdown();
}

// The window drawn in the editor, its buttons clicked.
class DlcManifestWindow : public frames::EditorFrames {
protected:
    // The services are filled in before the base class sets up the editor. The function looks at
    // `bound` each time it is called, so the manager can appear later without restarting anything.
    void SetUp() override {
        // The engine's mount manager comes up after the editor.
        engineServices.content = std::make_shared<zorv::test::FakeContent>([this] { return bound ? &manager : nullptr; });
        EditorFrames::SetUp();
    }
    // Being a member, it is constructed before SetUp() runs, so the editor already starts inside
    // the temporary folder.
    test::InTemporaryFolder cwd{"dlc_window"};
    asset::DeltaOverlay overlay;
    asset::DlcMountManager manager{&overlay};
    bool bound = false;
};

TEST_F(DlcManifestWindow, TheButtonsBuildSignAndMountAndTheWindowShowsTheOutcome) {
    // The panel belongs to the editor's registry and is only borrowed here: the test feeds it
    // lists directly and works the rest through the window.
    auto* panel = app->Registry().FindPanelAs<DlcManifestPanel>("DLC Manifest");
    ASSERT_NE(panel, nullptr);
    ASSERT_TRUE(app->ShowPanel("DLC Manifest", "Details"));
    // Text can be found only once a frame has drawn it, hence a step after each action whose
    // result is looked up.
    Step();
    EXPECT_NE(FindText("Parent: parent.pak    Label: dlc.dpk    Mount manager: unbound    Mounted: 0"), nullptr);
    EXPECT_NE(FindText("(no pending delta -- press Build Delta)"), nullptr);
    // No project: the After button does nothing.
    ASSERT_TRUE(ClickText("After: This Project"));
    EXPECT_EQ(panel->Status(), "");

    bound = true;
    // A grows to "11", B goes and C arrives: three entries with 2 + 1 = 3 payload bytes, and
    // nothing unchanged.
    panel->SetBefore(Files({{"A", "1"}, {"B", "2"}}));
    panel->SetAfter(Files({{"A", "11"}, {"C", "3"}}));
    ASSERT_TRUE(ClickText("Build Delta"));
    Step();
    EXPECT_NE(FindText("Pending: 3 entries  3 payload bytes"), nullptr);
    EXPECT_NE(FindText("  Add 1    Modify 1    Remove 1    Unchanged 0"), nullptr);
    EXPECT_NE(FindText("Not signed yet"), nullptr);
    ASSERT_TRUE(ClickText("Sign"));
    Step();
    // The size is taken from the panel because it depends on how the image is encoded; the count
    // shown includes the trailer.
    const std::string signedLine =
        "Signed: " + std::to_string(panel->SignedBytes().size()) + " bytes (incl. 36-byte SHA-256 trailer)";
    EXPECT_GT(panel->SignedBytes().size(), asset::kDeltaSignatureSize);
    EXPECT_NE(FindText(signedLine), nullptr) << signedLine;
    ASSERT_TRUE(ClickText("Mount"));
    Step();
    EXPECT_NE(FindText("Pending delta is mounted"), nullptr);
    EXPECT_NE(FindText("Parent: parent.pak    Label: dlc.dpk    Mount manager: bound    Mounted: 1"), nullptr);
    ASSERT_TRUE(ClickText("Unmount"));
    Step();
    EXPECT_EQ(FindText("Pending delta is mounted"), nullptr);
    // Asks the manager itself, since the window's text could change without the mount being gone.
    EXPECT_EQ(manager.Count(), 0u);
    // A result of 0 means the reply begins with the refusal; the reason after the colon is left
    // open. The path climbs out of the current folder, while the next one stays below it.
    EXPECT_EQ(frames::Console("editor.dlc save ../outside.dpk").find("refused ../outside.dpk: "), 0u);
    EXPECT_EQ(frames::Console("editor.dlc save dist/patch.dpk"), "Saved dist/patch.dpk (games: dlc.mount <label> <file>)");
    // The console command acts on the same panel the buttons drove, so the file has exactly the
    // size of the image signed above.
    EXPECT_EQ(fs::file_size("dist/patch.dpk"), panel->SignedBytes().size());
}

}  // namespace
}  // namespace zorv::editor
