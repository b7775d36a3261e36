// Installing a content pack into a project: the copy with its paths rewritten
// and its install record, every refusal leaving the project as it was, links
// in the pack never followed, and the content prefix the rewrite uses.

#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "core/DocumentBounds.h"
#include "core/Sha256.h"
#include "project/ContentPackInstall.h"
#include "tests/core/CapturedLog.h"
#include "tests/core/JsonBoundTexts.h"

namespace zorv::editor {
namespace {

namespace fs = std::filesystem;

// A missing or unreadable file gives an empty string, not a failure, so an expected value must be
// non-empty for a comparison to prove that the file exists.
std::string Read(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

void Put(const fs::path& path, const std::string& bytes) {
    if (path.has_parent_path()) fs::create_directories(path.parent_path());
    std::ofstream(path, std::ios::binary) << bytes;
}

// The id goes in unescaped, which lets the refusal cases put paths there. Extra holds further
// members without a leading comma: `"depends": ["rockBase"]` lands after credits, before the
// closing brace. The tests do not write previews/cover.png, so a successful install here does not
// depend on it.
std::string Manifest(const std::string& id, const std::string& extra = {}) {
    return R"({"format": 1, "id": ")" + id + R"(", "title": "Forest Kit", "version": "1.2.3", "kind": "kit",
        "category": "nature", "summary": "Trees", "license": "cc0-1.0", "previews": ["previews/cover.png"],
        "credits": [{"files": "*", "author": "A. Maker", "source": "own work"}])" +
           (extra.empty() ? "" : ", " + extra) + "}";
}

// Every path under a folder with its bytes (links by their target), to see that nothing changed.
std::map<std::string, std::string> Snapshot(const fs::path& root) {
    // Keyed by relative path, so two snapshots compare equal whatever order the folders are walked
    // in.
    std::map<std::string, std::string> files;
    std::error_code ec;
    // With the error code, a missing root gives an empty map and a failed step ends the walk;
    // neither throws. By default the iterator does not descend into linked folders.
    for (fs::recursive_directory_iterator it(root, ec), end; !ec && it != end; it.increment(ec)) {
        const std::string rel = it->path().lexically_relative(root).generic_string();
        // The link test must come first, because is_regular_file follows links and would record
        // the target's bytes as if they were a copied file. Folders get "/" so that even an empty
        // leftover folder changes the snapshot.
        if (it->is_symlink()) files[rel] = "-> " + fs::read_symlink(it->path()).string();
        else if (it->is_regular_file()) files[rel] = Read(it->path());
        else files[rel] = "/";
    }
    return files;
}

// A private folder (mkdtemp) that is the current folder while the test runs,
// holding the project Projects/Demo and the packs the test writes.
class ContentPackInstall : public ::testing::Test {
protected:
    // The project path stays relative to the new current folder, because expected results such as
    // "Projects/Demo/Packs/forestKit" are written in that form. The pack folder is only named
    // here; each test fills it.
    void SetUp() override {
        std::string pattern = (fs::temp_directory_path() / "zorv_packs_XXXXXX").string();
        // mkdtemp replaces the X characters in place, so after this call pattern holds the real
        // folder name.
        ASSERT_NE(::mkdtemp(pattern.data()), nullptr);
        // Resolves links in the temporary path itself, so later paths built from root match what
        // the system reports as the current folder.
        root = fs::canonical(pattern);
        previous = fs::current_path();
        fs::current_path(root);
        project = "Projects/Demo/Demo.zorvproj";
        Put(project, R"({"name": "Demo", "engineVersion": "1.7.0", "settings": {"startupScene": "Projects/Demo/Scenes/Main.scene"}})");
        Put("Projects/Demo/Scenes/Main.scene", "{}");
        pack = root / "incoming" / "forestKit";
    }
    void TearDown() override {
        // Step out before deleting, or the process would be left in a folder that no longer exists
        // and the next SetUp could not read its current folder. The error code keeps a failed
        // cleanup from throwing.
        fs::current_path(previous);
        std::error_code ec;
        fs::remove_all(root, ec);
    }

    fs::path Packs() const { return root / "Projects/Demo/Packs"; }
    // Nothing but what was there before: no pack folder, no staging folder.
    std::vector<std::string> PacksEntries() const {
        std::vector<std::string> names;
        // A Packs folder that does not exist counts as empty. The names come in directory order,
        // so compare their number or sort them first.
        std::error_code ec;
        for (fs::directory_iterator it(Packs(), ec), end; !ec && it != end; it.increment(ec))
            names.push_back(it->path().filename().string());
        return names;
    }

    // All three are absolute, unlike project, so they stay valid whatever the current folder is.
    fs::path root, previous, pack;
    std::string project;
};

TEST_F(ContentPackInstall, CopiesEveryFileRewritesPackPathsAndWritesTheRecord) {
    test::CapturedLog log;
    // The explicit length keeps the bytes after the NUL: 4 for ZMSH, 1 for the NUL and 33 for the
    // path make 38. Without it the string would end at ZMSH and hold no path that a rewrite could
    // damage.
    const std::string mesh = std::string("ZMSH\0packs/forestKit/Meshes/Rock.zmesh", 38);
    // Declaring rockBase as a dependency goes with the second path in the prefab below: references
    // to the pack itself and to the pack it depends on are both expected to change.
    Put(pack / "pack.json", Manifest("forestKit", R"("depends": ["rockBase"])"));
    Put(pack / "Meshes/Rock.zmesh", mesh);
    // One path in double quotes and one in single quotes, which together make the 2 counted in
    // pathsRewritten. The README and the notes hold the same kind of path without quotes and must
    // stay as they are.
    Put(pack / "items/rock.prefab", R"({"mesh": "packs/forestKit/Meshes/Rock.zmesh", "base": 'packs/rockBase/a.png'})");
    Put(pack / "README.md", "see packs/forestKit/Meshes/Rock.zmesh");
    Put(pack / "notes.txt", "packs/forestKit/x");
    // A record left over from another install. It must be neither counted nor kept: the record
    // read back below carries this pack's id.
    Put(pack / ".pack-installed.json", R"({"id": "fromAnotherProject"})");
    // The dependency has to be in the project before the install, otherwise the call is refused as
    // in the barkBase case of the next test.
    Put(Packs() / "rockBase/pack.json", Manifest("rockBase"));

    // The pack named relatively and with a trailing separator: the same files.
    const PackInstallResult r = InstallContentPack("incoming/forestKit/", project);
    ASSERT_TRUE(r.ok) << r.error;
    EXPECT_EQ(r.error, "");
    EXPECT_EQ(r.installDir, "Projects/Demo/Packs/forestKit");
    EXPECT_EQ(r.pathPrefix, "Projects/Demo/Packs/forestKit/");
    EXPECT_EQ(r.manifest.id, "forestKit");
    // The five are pack.json, the mesh, the prefab, README.md and notes.txt.
    EXPECT_EQ(r.filesCopied, 5) << "pack.json counts, the old record does not";
    EXPECT_EQ(r.pathsRewritten, 2);

    const fs::path dir = Packs() / "forestKit";
    EXPECT_EQ(Read(dir / "items/rock.prefab"),
              R"({"mesh": "Projects/Demo/Packs/forestKit/Meshes/Rock.zmesh", "base": 'Projects/Demo/Packs/rockBase/a.png'})");
    EXPECT_EQ(Read(dir / "Meshes/Rock.zmesh"), mesh) << "a file with a NUL byte is copied unchanged";
    EXPECT_EQ(Read(dir / "README.md"), "see packs/forestKit/Meshes/Rock.zmesh");
    EXPECT_EQ(Read(dir / "notes.txt"), "packs/forestKit/x");
    EXPECT_EQ(Read(dir / "pack.json"), Read(pack / "pack.json"));

    // The hashes are taken from the installed files, so the prefab's entry covers its rewritten
    // text and not the text in the pack.
    nlohmann::json files = nlohmann::json::object();
    for (const char* rel : {"Meshes/Rock.zmesh", "README.md", "items/rock.prefab", "notes.txt", "pack.json"})
        files[rel] = core::Sha256::ToHex(core::Sha256::Hash(Read(dir / rel)));
    const nlohmann::json record = {
        {"files", files}, {"id", "forestKit"}, {"pathPrefix", "Projects/Demo/Packs/forestKit/"}, {"version", "1.2.3"}};
    // A byte-for-byte comparison works because nlohmann::json sorts object keys by default, so the
    // order in which they are added here does not matter. Changing the indent or the final newline
    // breaks it.
    EXPECT_EQ(Read(dir / ".pack-installed.json"), record.dump(2) + "\n");
    // The two entries are rockBase and forestKit.
    EXPECT_EQ(PacksEntries().size(), 2u) << "no staging folder stays beside the packs";
    EXPECT_TRUE(log.Has("Pack 'forestKit' 1.2.3 added to Projects/Demo (5 files, 2 paths -> 'Projects/Demo/Packs/forestKit/')"))
        << log.Dump();
}

// Each refusal names its cause and leaves the project as it was.
TEST_F(ContentPackInstall, RefusalsNameTheCauseAndChangeNothing) {
    // The 16 characters of "packs/forestKit/" become the 30 of "Projects/Demo/Packs/forestKit/",
    // and 30 + 162 = 192, one over the limit of 191.
    const std::string deep = "packs/forestKit/" + std::string(162, 'a');  // 192 characters once rewritten
    struct Case {
        const char* name;
        std::map<std::string, std::string> packFiles;
        std::string projectText;
        std::string error;
    };
    const std::string okProject = Read(project);
    std::string nested;
    // 33 nested folders, one more than the 32 the installer accepts.
    for (int level = 0; level < 33; ++level) nested += "a/";
    // Inputs sit just past one limit where they can. The 10000 bytes of brackets stay far below
    // the size limit, so depth is what gets reported. "[1, 2]" parses as JSON but is refused
    // because its top level is an array. The version "new" fails even a minimum of 0.0.1, so an
    // unreadable version does not pass as new enough.
    const std::vector<Case> cases = {
        {"no manifest", {{"a.txt", "x"}}, okProject, "No pack.json in incoming/forestKit"},
        {"id climbs out of Packs", {{"pack.json", Manifest("../../outside")}}, okProject,
         "The pack's pack.json is not valid: \"id\" '../../outside' must start with a letter and use 2-48 letters and digits"},
        {"absolute id", {{"pack.json", Manifest("/tmp/outside")}}, okProject,
         "The pack's pack.json is not valid: \"id\" '/tmp/outside' must start with a letter and use 2-48 letters and digits"},
        {"dependency climbs out", {{"pack.json", Manifest("forestKit", R"("depends": ["../Scenes"])")}}, okProject,
         "The pack's pack.json is not valid: \"depends\" entry '../Scenes' is not another pack id"},
        {"manifest nests too deep", {{"pack.json", std::string(5000, '[') + std::string(5000, ']')}}, okProject,
         "The pack's pack.json is not valid: pack.json is refused: nested deeper than 16 levels"},
        {"manifest larger than a manifest", {{"pack.json", Manifest("forestKit") + std::string(1u << 20, ' ')}}, okProject,
         "The pack's pack.json is not valid: pack.json is refused: larger than 1048576 bytes"},
        {"project of more values than a project file",
         {{"pack.json", Manifest("forestKit")}}, test::JsonArrayOfValues(core::kProjectFileBounds.maxValues + 1),
         "Projects/Demo/Demo.zorvproj is not a valid project file (more than 1048576 values)"},
        {"project not JSON", {{"pack.json", Manifest("forestKit")}}, "[1, 2]",
         "Projects/Demo/Demo.zorvproj is not a valid project file"},
        {"engine too old", {{"pack.json", Manifest("forestKit", R"("minEngineVersion": "1.2.0")")}},
         R"({"engineVersion": "1.1.9"})", "Forest Kit needs ZorvEngine 1.2.0 or later; the project uses 1.1.9"},
        {"unparsable project version", {{"pack.json", Manifest("forestKit", R"("minEngineVersion": "0.0.1")")}},
         R"({"engineVersion": "new"})", "Forest Kit needs ZorvEngine 0.0.1 or later; the project uses new"},
        {"first of two dependencies missing",
         {{"pack.json", Manifest("forestKit", R"("depends": ["barkBase", "rockBase"])")}}, okProject,
         "Forest Kit needs the pack barkBase; add it to the project first"},
        {"reference too long after rewriting",
         {{"pack.json", Manifest("forestKit")}, {"a/one.prefab", "\"packs/forestKit/a\""}, {"b/two.prefab", "\"" + deep + "\""}},
         okProject,
         "The project folder is too deep for Forest Kit: 'b/two.prefab' would name a 192-character path (the limit is 191). "
         "Move the project to a shorter path."},
        {"folders nest too deep", {{"pack.json", Manifest("forestKit")}, {nested + "x.prefab", "x"}}, okProject,
         "Could not read incoming/forestKit: folders nest deeper than 32 levels"},
    };
    // With rockBase present, barkBase is the one dependency missing, so the message must name it.
    Put(Packs() / "rockBase/pack.json", Manifest("rockBase"));
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Clears the previous case's files; a leftover deep folder or long reference could
        // otherwise cause the wrong refusal.
        fs::remove_all(pack);
        for (const auto& [rel, bytes] : c.packFiles) Put(pack / rel, bytes);
        Put(project, c.projectText);
        // Taken after the case's project text is written, so any difference comes from the install
        // call alone.
        const auto before = Snapshot(root / "Projects");
        const PackInstallResult r = InstallContentPack("incoming/forestKit", project);
        EXPECT_FALSE(r.ok);
        EXPECT_EQ(r.error, c.error);
        EXPECT_EQ(Snapshot(root / "Projects"), before);
        // The snapshot covers Projects, where "../../outside" joined to Packs would land; this
        // looks beside it.
        EXPECT_FALSE(fs::exists(root / "outside")) << "nothing is written outside Packs";
    }
    EXPECT_FALSE(InstallContentPack("incoming/forestKit", "Projects/Demo/Missing.zorvproj").ok);
    // The pack on disk is still the last case's, nested too deep, yet the missing project is the
    // error reported.
    EXPECT_EQ(InstallContentPack("incoming/forestKit", "Projects/Demo/Missing.zorvproj").error,
              "Could not read Projects/Demo/Missing.zorvproj");
}

TEST_F(ContentPackInstall, EngineVersionsAndTheLongestReferenceThatFits) {
    struct Case {
        const char* name;
        std::string extra;
        std::string projectText;
    };
    // 30 + 161 = 191, the longest reference accepted; one more character gives the refusal tested
    // above.
    const std::string fits = "packs/forestKit/" + std::string(161, 'a');  // 191 characters once rewritten
    // An equal version passes, so the minimum is inclusive. The last project has no engineVersion
    // and is still accepted against a minimum of 1.7.0.
    const std::vector<Case> cases = {
        {"no minimum", "", R"({"engineVersion": "0.0.1"})"},
        {"same version", R"("minEngineVersion": "1.2.0")", R"({"engineVersion": "1.2.0"})"},
        {"running engine's version", R"("minEngineVersion": "1.7.0")", R"({"name": "Demo"})"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Without this the second case would meet the first one's install and be refused as a
        // duplicate.
        fs::remove_all(Packs());
        fs::remove_all(pack);
        Put(pack / "pack.json", Manifest("forestKit", c.extra));
        Put(pack / "long.prefab", "'" + fits + "'");
        Put(project, c.projectText);
        const PackInstallResult r = InstallContentPack(pack.string(), project);
        ASSERT_TRUE(r.ok) << r.error;
        EXPECT_EQ(r.pathPrefix, "Projects/Demo/Packs/forestKit/") << "without scenes the prefix is the project folder";
        // 191 characters of path plus the two quotes.
        EXPECT_EQ(Read(Packs() / "forestKit/long.prefab").size(), 193u);
    }
}

TEST_F(ContentPackInstall, ASecondInstallOfTheSamePackIsRefusedAndChangesNothing) {
    Put(pack / "pack.json", Manifest("forestKit"));
    Put(pack / "a.prefab", "\"packs/forestKit/a\"");
    ASSERT_TRUE(InstallContentPack(pack.string(), project).ok);
    // A file added after the first install would show up in the snapshot if the second call merged
    // or refreshed the pack.
    Put(pack / "b.prefab", "new");
    const auto before = Snapshot(root / "Projects");
    const PackInstallResult again = InstallContentPack(pack.string(), project);
    EXPECT_FALSE(again.ok);
    EXPECT_EQ(again.error, "Forest Kit is already in this project (Projects/Demo/Packs/forestKit)");
    EXPECT_EQ(again.installDir, "") << "set only once the duplicate check has passed";
    EXPECT_EQ(Snapshot(root / "Projects"), before);
}

// A link in a pack could name any file of the user's: it is skipped with a
// warning, and neither a linked file nor a linked folder's files are copied.
TEST_F(ContentPackInstall, SymbolicLinksInThePackAreSkippedNotFollowed) {
    test::CapturedLog log;
    Put(root / "private/id_ed25519", "SECRET KEY");
    Put(root / "private/notes/diary.txt", "SECRET DIARY");
    Put(pack / "pack.json", Manifest("forestKit"));
    Put(pack / "Meshes/a.zmesh", "mesh");
    fs::create_symlink(root / "private/id_ed25519", pack / "Meshes/key.zmesh");
    fs::create_directory_symlink(root / "private/notes", pack / "notes");
    // The target does not exist, so a check that follows the link would see nothing there; it
    // still has to be reported as a link.
    fs::create_symlink(root / "nowhere", pack / "dangling");
    // The bytes FF and FE cannot occur in UTF-8, and JSON text has to be valid UTF-8, so the
    // record has no way to list this file.
    Put(pack / "Meshes/\xff\xfe.zmesh", "a name the record could not hold");

    const PackInstallResult r = InstallContentPack(pack.string(), project);
    ASSERT_TRUE(r.ok) << r.error;
    // pack.json and Meshes/a.zmesh.
    EXPECT_EQ(r.filesCopied, 2);
    // Snapshot lists links too, so one copied as a link would fail the contains checks below even
    // though its target's bytes were not copied.
    const auto installed = Snapshot(Packs() / "forestKit");
    for (const auto& [rel, bytes] : installed) EXPECT_EQ(bytes.find("SECRET"), std::string::npos) << rel;
    EXPECT_FALSE(installed.contains("Meshes/key.zmesh"));
    EXPECT_FALSE(installed.contains("notes"));
    EXPECT_FALSE(installed.contains("dangling"));
    const auto record = nlohmann::json::parse(Read(Packs() / "forestKit/.pack-installed.json"));
    EXPECT_EQ(record["files"].size(), 2u);
    // One warning for each link: the file, the folder and the dangling one. The linked folder
    // counts once, not once for each file behind it.
    EXPECT_EQ(log.Count("InstallContentPack: skipped the symbolic link"), 3u) << log.Dump();
    EXPECT_TRUE(log.Has("InstallContentPack: skipped the symbolic link 'Meshes/key.zmesh' in ")) << log.Dump();
    EXPECT_TRUE(log.Has("InstallContentPack: skipped a file whose name is not UTF-8 in ")) << log.Dump();
}

// A pack folder that holds the project itself: the copy in progress under
// Packs is not walked into (it would grow while it is copied).
TEST_F(ContentPackInstall, APackHoldingTheProjectDoesNotCopyItsOwnCopy) {
    // The manifest makes the project folder itself the pack, so the destination lies inside the
    // source.
    Put(root / "Projects/Demo/pack.json", Manifest("forestKit"));
    const PackInstallResult r = InstallContentPack("Projects/Demo", project);
    ASSERT_TRUE(r.ok) << r.error;
    EXPECT_EQ(r.filesCopied, 3) << "pack.json, the project file and its scene";
    EXPECT_FALSE(fs::exists(Packs() / "forestKit/Packs"));
}

TEST_F(ContentPackInstall, TheContentPrefixComesFromTheScenesElseTheProjectFolder) {
    // Gives the lastOpenScene rows a Levels/One.scene that exists under the project, as SetUp does
    // for Scenes/Main.scene.
    Put("Projects/Demo/Levels/One.scene", "{}");
    struct Case {
        const char* name;
        std::string projectFile;
        std::string text;
        std::string prefix;
    };
    // The prefix is what stands before the scene's path inside the project: "Y/Z/Levels/One.scene"
    // gives "Y/Z/", although no such folder exists on disk. Gone/Main.scene and Nowhere/None.scene
    // match no scene in the project, so the next source is used, and in the end the project's own
    // folder.
    const std::vector<Case> cases = {
        {"startup scene", project, R"({"settings": {"startupScene": "Projects/Demo/Scenes/Main.scene"}})", "Projects/Demo/"},
        {"startup scene first", project,
         R"({"settings": {"startupScene": "X/Scenes/Main.scene"}, "lastOpenScene": "Projects/Demo/Levels/One.scene"})", "X/"},
        {"last open scene", project, R"({"settings": {"startupScene": "Gone/Main.scene"}, "lastOpenScene": "Y/Z/Levels/One.scene"})",
         "Y/Z/"},
        {"no scene found", project, R"({"lastOpenScene": "Nowhere/None.scene"})", "Projects/Demo/"},
        {"settings not an object", project, R"({"settings": "Projects/Demo/Scenes/Main.scene"})", "Projects/Demo/"},
        {"not an object", project, "[]", "Projects/Demo/"},
        {"project in the working folder", "Top.zorvproj", R"({"name": "Top"})", ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Put(c.projectFile, c.text);
        EXPECT_EQ(GetProjectContentPrefix(c.projectFile), c.prefix);
    }
    // The project file need not exist: its folder is taken from the path alone, with a slash at
    // the end.
    EXPECT_EQ(GetProjectContentPrefix("Projects/Other/Missing.zorvproj"), "Projects/Other/");
    // A project outside the current folder gets an absolute prefix.
    const std::string outside = (root.parent_path() / "elsewhere.zorvproj").string();
    EXPECT_EQ(GetProjectContentPrefix(outside), root.parent_path().generic_string() + "/");
}

TEST_F(ContentPackInstall, WholeFileReadAndWriteKeepBytesRaw) {
    // Seven bytes with a CR LF pair, a NUL and a lone LF, so newline translation or stopping at
    // the NUL would show.
    const std::string bytes = std::string("a\r\nb\0c\n", 7);
    ASSERT_TRUE(WriteWholeFile("raw.bin", bytes));
    std::string out = "unchanged";
    ASSERT_TRUE(ReadWholeFile("raw.bin", out));
    EXPECT_EQ(out, bytes);
    // A marker value, to prove that a failed read leaves the caller's string untouched.
    out = "unchanged";
    EXPECT_FALSE(ReadWholeFile("missing.bin", out));
    EXPECT_FALSE(ReadWholeFile("Projects", out)) << "a folder is not read";
    EXPECT_EQ(out, "unchanged");
    // raw.bin was written as a file above, so the folder this path needs cannot be created and the
    // write must report failure.
    EXPECT_FALSE(WriteWholeFile("raw.bin/x.bin", bytes)) << "a file stands where its folder would be";
}

}  // namespace
}  // namespace zorv::editor
