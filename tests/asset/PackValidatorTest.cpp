/*
 * Runs the pack validator over small packs written to a scratch folder and compares the errors and
 * warnings it reports, line by line. A table of cases adds files to one good pack, or takes some
 * away, and lists what should then be reported; separate tests cover the counts, the early stop,
 * and whether a pack is checked in place or from a temporary copy. Fake loaders take the engine's
 * place and note the current folder as they run, which is how the tests learn where the check took
 * place. They are installed for the whole process while a FakeLoaders object lives, so each test
 * that validates creates one first.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <nlohmann/json.hpp>

#include "AssetTestSupport.h"
#include "asset/PackValidator.h"

namespace zorv::asset {
namespace {

namespace fs = std::filesystem;
using test::ScratchDir;

// It depends on rockKit, so the good pack may name that pack's files, while a path into any other
// pack is an error.
const char* kManifest = R"({
  "format": 1, "id": "forestKit", "title": "Forest Kit", "version": "1.2.0", "kind": "kit",
  "category": "nature", "summary": "Trees and rocks", "license": "cc0-1.0", "minEngineVersion": "0.1.0",
  "previews": ["previews/cover.png"], "depends": ["rockKit"],
  "credits": [{"files": "*", "author": "A. Maker", "source": "own work"}]
})";

// Binary mode leaves every byte as it was written. A file that cannot be opened reads as empty, so
// a loader run from the wrong folder fails its content check instead of stopping the test.
std::string ReadFile(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// Stand-ins for the engine's loaders: each reads what it is given the way the
// real one would (models and materials by project-relative path).
struct FakeLoaders {
    std::vector<std::string> folders;  // the current folder whenever a loader ran

    // Several of the lambdas capture this object, so it must stay where it was built for as long
    // as the loaders are installed.
    FakeLoaders() {
        PackLoaders l;
        // A script fails when its text contains BAD anywhere. The message starts with the name the
        // validator passed in, so the expected text also checks that name.
        l.compileLua = [this](std::string_view source, const std::string& name, std::string* error) {
            Note();
            if (source.find("BAD") == std::string_view::npos) return true;
            *error = name + ":1: unexpected symbol";
            return false;
        };
        // The path is relative and opens against the current folder, so this succeeds only if the
        // validator has moved to the folder that holds packs/.
        l.loadModel = [this](const std::string& path) {
            Note();
            return ReadFile(path).find("mesh") != std::string::npos;
        };
        l.probeImage = [](std::string_view bytes, int& w, int& h, std::string* reason) {
            // The view need not end in a zero byte, which sscanf needs, hence the copy into a
            // string. "IMG 639x720" gives a width of 639 and a height of 720; anything that does
            // not yield both numbers is refused.
            if (std::sscanf(std::string(bytes).c_str(), "IMG %dx%d", &w, &h) == 2) return true;
            *reason = "unknown image type";
            return false;
        };
        l.probeAudio = [](std::string_view bytes, std::string* reason) {
            // Works the other way round from the image check: all bytes pass except those that
            // begin with OggS.
            if (bytes.substr(0, 4) != "OggS") return true;
            *reason = "unsupported format";
            return false;
        };
        l.parseMotionLibrary = [](std::string_view text, const std::string& path, PackMotionLibraryRefs& refs,
                                  std::string* reason) {
            // With exceptions turned off, bad JSON gives a discarded value, which is not an object
            // and so takes the same error path as a missing "model".
            nlohmann::json doc = nlohmann::json::parse(text, nullptr, false);
            if (!doc.is_object() || !doc.contains("model")) {
                *reason = "\"model\" is required";
                return false;
            }
            refs.model = doc["model"].get<std::string>();
            // The model is looked for beside the library: "a/b/x.json" with model "m.glb" gives
            // "a/b/m.glb". Without a slash, rfind returns npos, adding 1 wraps it to 0, and the
            // model name stands alone.
            refs.modelPath = path.substr(0, path.rfind('/') + 1) + refs.model;
            // The clip list is taken as written, not joined to the library's folder, and stays
            // empty when there is no "sidecar".
            refs.clipList = doc.value("sidecar", std::string());
            return true;
        };
        l.loadMaterial = [](const std::string& path, std::string* reason) {
            if (ReadFile(path).find("shading") != std::string::npos) return true;
            *reason = "no \"shading\"";
            return false;
        };
        SetPackLoaders(std::move(l));
    }
    // Puts empty loaders back, so no later test calls a lambda whose object is gone.
    ~FakeLoaders() { SetPackLoaders({}); }
    // Called by the Lua and model loaders alone; the good pack has a file for each, so the list
    // fills whenever that pack's files are checked.
    void Note() { folders.push_back(fs::current_path().string()); }
};

// A problem with an empty path concerns the pack as a whole and is shown as its message alone; the
// others get their file in front.
std::vector<std::string> Lines(const std::vector<PackProblem>& problems) {
    std::vector<std::string> out;
    for (const PackProblem& p : problems) out.push_back(p.path.empty() ? p.message : p.path + ": " + p.message);
    return out;
}

// Adds to or overwrites what is in the folder and deletes nothing, so a file left out of the map
// has to be absent from the start.
void WritePack(const fs::path& folder, const std::map<std::string, std::string>& files) {
    for (const auto& [path, bytes] : files) test::WriteBytes(folder / path, bytes);
}

// Passes with no error or warning, and some files are here to prove an exemption: README.md names
// a file that does not exist and notes.txt an absolute path, yet neither is reported. The
// texture's bytes carry an explicit length because a zero byte would otherwise cut them short.
const std::map<std::string, std::string> kGoodFiles = {
    {"pack.json", kManifest},
    {"previews/cover.png", "IMG 1280x720"},
    {"scripts/tree.lua", "local m = 'packs/forestKit/models/tree.obj'\nreturn m"},
    {"models/tree.obj", "mesh"},
    {"README.md", "packs/forestKit/nothing.png is fine in notes"},
    {"notes.txt", "C:/anything"},
    {"data/rocks.json", R"({"rock": "packs/rockKit/rock.glb", "self": "packs/forestKit/", "root": "packs/forestKit"})"},
    {"sounds/wind.wav", "RIFF"},
    {"items/tree.prefab", R"({"entities": []})"},
    {"textures/bark.dds", std::string("DDS \0\1", 6)},
    {"data/heights.csv", "a,b\n1,2\n"},
    {"materials/bark.zorvmat", R"({"shading": "lit"})"},
};

struct PackCase {
    // Becomes part of the test's name, so it must be unique and keep to letters, digits and
    // underscores.
    const char* name;
    // Since empty content means removal, a case cannot add an empty file.
    std::map<std::string, std::string> extraFiles;  // added to the good pack; "" as content removes a file
    // Compared as ordered lists, so entries must stand in the order the validator reports them,
    // here by file path.
    std::vector<std::string> errors;
    std::vector<std::string> warnings;
};

class PackValidatorCases : public ::testing::TestWithParam<PackCase> {};

TEST_P(PackValidatorCases, ReportsEveryProblemOfItsFile) {
    const PackCase& c = GetParam();
    FakeLoaders loaders;
    ScratchDir dir;
    // A fresh copy for each case, so the changes of one do not reach the next.
    std::map<std::string, std::string> files = kGoodFiles;
    for (const auto& [path, bytes] : c.extraFiles) {
        if (bytes.empty()) files.erase(path);
        else files[path] = bytes;
    }
    WritePack(dir.Path() / "forestKit", files);
    const PackValidationReport report = ValidatePack(dir / "forestKit");
    EXPECT_EQ(Lines(report.errors), c.errors);
    EXPECT_EQ(Lines(report.warnings), c.warnings);
    // Warnings alone do not fail a pack: the result and the exit code below both depend on errors.
    EXPECT_EQ(report.Passed(), c.errors.empty());
    // Every file in the folder counts, including pack.json and files that were refused.
    EXPECT_EQ(report.files, static_cast<int>(files.size()));
    test::CapturedLog log;
    EXPECT_EQ(PrintPackReport("forestKit", report), c.errors.empty() ? 0 : 1);
}

// Many cases also hold entries that must stay silent. In PathReferences "/homework/a.png" is not
// under /home/, single quotes mark strings in Lua but not in JSON or CSV, and a Lua string left
// open at the line's end is skipped. In Previews the 10x10 picture draws no warning because the
// size advice is for the cover, the first entry. A cover 639 wide is warned about despite its
// height of 720, while 1280x360 passes. A missing clip list is reported twice, once as a path in
// the text and once by the motion library check.
INSTANTIATE_TEST_SUITE_P(
    PackValidator, PackValidatorCases,
    ::testing::Values(
        PackCase{"GoodPack", {}, {}, {}},
        PackCase{"ProgramsAndScripts",
                 {{"tools/build.py", "print(1)"}, {"run.SH", "#!/bin/sh"}, {"lib/x.dll", std::string("MZ\0", 3)}},
                 {"lib/x.dll: packs cannot carry programs or scripts other than Lua (.dll)",
                  "run.SH: packs cannot carry programs or scripts other than Lua (.sh)",
                  "tools/build.py: packs cannot carry programs or scripts other than Lua (.py)"},
                 {}},
        PackCase{"OperatingSystemFiles",
                 {{".DS_Store", std::string("\0\0\0\1Bud1", 8)}, {"models/Thumbs.db", std::string("\0", 1)},
                  {"sounds/desktop.ini", "[x]"}},
                 {},
                 {".DS_Store: operating-system file; remove it", "models/Thumbs.db: operating-system file; remove it",
                  "sounds/desktop.ini: operating-system file; remove it"}},
        PackCase{"InstalledMarker",
                 {{".pack-installed.json", "{}"}},
                 {".pack-installed.json: is written when a pack is added to a project; remove it"},
                 {}},
        PackCase{"PathReferences",
                 {{"data/refs.json", R"(["projects/demo/a.png", "/home/me/a.png", "C:\\art\\a.png", "\\\\srv\\a",
                    "packs/otherKit/a.png", "packs/forestKit/missing.png", "'packs/forestKit/single.png'",
                    "/homework/a.png", "packs/rockKit"])"},
                  {"data/quotes.csv", "'packs/forestKit/nope.png'"},
                  {"scripts/refs.lua", "local a = 'packs/forestKit/gone.lua'\nlocal b = \"packs/forestKit/scripts/\"\n"
                                       "local c = 'packs/forestKit/cut\nreturn 1"}},
                 {"data/refs.json: names 'projects/demo/a.png', a project's file: author pack files under "
                  "packs/forestKit/",
                  "data/refs.json: names the absolute path '/home/me/a.png'",
                  "data/refs.json: names the absolute path 'C:\\art\\a.png'",
                  "data/refs.json: names the absolute path '\\\\srv\\a'",
                  "data/refs.json: names 'packs/otherKit/a.png' from the pack otherKit, which is not in \"depends\"",
                  "data/refs.json: names 'packs/forestKit/missing.png', which is not in the pack",
                  "scripts/refs.lua: names 'packs/forestKit/gone.lua', which is not in the pack"},
                 {}},
        PackCase{"LongPathWarns",
                 {{"data/long.json", "[\"packs/forestKit/" + std::string(101, 'a') + "\"]"},
                  {std::string(101, 'a'), "plain text"}},
                 {},
                 {"data/long.json: 'packs/forestKit/" + std::string(101, 'a') +
                  "' is long: added to a project in a deep folder it may not fit the 191-character path limit"}},
        PackCase{"LoaderFailures",
                 {{"scripts/bad.lua", "BAD"},
                  {"models/broken.glb", std::string("glTF\0", 5)},
                  {"textures/bad.png", std::string("\x89PNG\0", 5)},
                  {"sounds/music.ogg", std::string("OggS\0", 5)},
                  {"data/bad.json", "{\"a\": 1,}"},
                  {"items/empty.prefab", "{\"name\": \"x\"}"},
                  {"materials/flat.zorvmat", "{}"},
                  {"data/comment.zorvtable", "// note\n{}"}},
                 {"data/bad.json: is not valid JSON", "data/comment.zorvtable: is not valid JSON",
                  "items/empty.prefab: prefab has no \"entities\" array",
                  "materials/flat.zorvmat: material does not load: no \"shading\"",
                  "models/broken.glb: the model loader found no meshes in it",
                  "scripts/bad.lua: Lua does not compile: packs/forestKit/scripts/bad.lua:1: unexpected symbol",
                  "sounds/music.ogg: audio does not decode: unsupported format",
                  "textures/bad.png: image does not decode: unknown image type"},
                 {}},
        PackCase{"MotionLibraries",
                 {{"anim/hero.motionlib.json", R"({"model": "hero.glb", "sidecar": "packs/forestKit/anim/hero.clips.json"})"},
                  {"anim/hero.glb", "mesh"},
                  {"anim/lost.motionlib.json", R"({"model": "lost.glb", "sidecar": "packs/forestKit/lost.clips.json"})"},
                  {"anim/bad.motionlib.json", "{}"},
                  {"anim/hero.clips.json", "{}"}},
                 {"anim/bad.motionlib.json: motion library does not parse: \"model\" is required",
                  "anim/lost.motionlib.json: names 'packs/forestKit/lost.clips.json', which is not in the pack",
                  "anim/lost.motionlib.json: its model 'lost.glb' is not in the pack",
                  "anim/lost.motionlib.json: its clip list 'packs/forestKit/lost.clips.json' is not in the pack"},
                 {}},
        PackCase{"UnknownBinaryFiles",
                 {{"art/tree.PSD", std::string("8BPS\0", 5)}, {"art/blob", std::string("\0\1", 2)},
                  {"art/.hidden", std::string("\0", 1)}, {"art/table.csv", "a,b"}},
                 {},
                 {"art/.hidden: no engine loader reads files without an extension",
                  "art/blob: no engine loader reads files without an extension",
                  "art/tree.PSD: no engine loader reads .psd files"}},
        PackCase{"Previews",
                 {{"pack.json", R"({"format": 1, "id": "forestKit", "title": "Forest Kit", "version": "1.2.0",
                    "kind": "kit", "category": "nature", "summary": "Trees", "license": "cc0-1.0",
                    "minEngineVersion": "0.1.0", "depends": ["rockKit"],
                    "credits": [{"files": "*", "author": "A. Maker", "source": "own work"}],
                    "previews": ["previews/cover.png", "previews/small.jpg", "previews/shot.tga", "previews/none.png"]})"},
                  {"previews/cover.png", "IMG 639x720"},
                  {"previews/small.jpg", "IMG 10x10"},
                  {"previews/shot.tga", "IMG 1280x720"}},
                 {"pack.json: preview 'previews/shot.tga' must be PNG or JPEG",
                  "pack.json: preview 'previews/none.png' is not in the pack"},
                 {"previews/cover.png: the cover is 639x720; 1280x720 or larger shows best"}},
        PackCase{"WideCoverPasses", {{"previews/cover.png", "IMG 1280x360"}}, {}, {}}),
    [](const ::testing::TestParamInfo<PackCase>& info) { return std::string(info.param.name); });

// The printed line takes the id and version from the manifest but the location from the caller, so
// "kits/forestKit" appears although the pack was read from the scratch folder.
TEST(PackValidatorTest, GoodPackCountsWhatTheEngineLoaded) {
    FakeLoaders loaders;
    ScratchDir dir;
    WritePack(dir.Path() / "forestKit", kGoodFiles);
    const PackValidationReport report = ValidatePack(dir / "forestKit");
    EXPECT_TRUE(report.Passed());
    // lua, obj, cover png, wav, json, prefab, material; notes and the dds are not loaded.
    EXPECT_EQ(report.loaded, 7);
    EXPECT_EQ(report.pathsChecked, 4);  // the Lua string and three in the JSON; README is never read
    test::CapturedLog log;
    EXPECT_EQ(PrintPackReport("kits/forestKit", report), 0);
    EXPECT_TRUE(log.Has("Pack 'forestKit' 1.2.0 (kits/forestKit): 12 files, 0.0 MB, 7 loaded by the engine, 4 paths "
                        "checked -> PASSED (0 errors, 0 warnings)"))
        << log.Dump();
}

TEST(PackValidatorTest, StopsEarlyWithoutManifestOrValidId) {
    FakeLoaders loaders;
    ScratchDir dir;
    // Nothing has been written yet, so the folder itself does not exist; that is reported in the
    // same way as a missing pack.json.
    PackValidationReport none = ValidatePack(dir / "forestKit");
    EXPECT_EQ(Lines(none.errors), std::vector<std::string>{"no pack.json in " + dir / "forestKit"});
    EXPECT_EQ(none.files, 0);
    EXPECT_EQ(PrintPackReport("forestKit", none), 1);

    // The script would fail to compile if it were reached. That every error belongs to pack.json,
    // that no file is counted and that no loader noted a folder together show that checking ended
    // at the bad id.
    WritePack(dir.Path() / "forestKit", {{"pack.json", R"({"format": 1, "id": "1bad"})"}, {"a.lua", "BAD"}});
    PackValidationReport badId = ValidatePack(dir / "forestKit");
    EXPECT_FALSE(badId.errors.empty());
    for (const PackProblem& p : badId.errors) EXPECT_EQ(p.path, "pack.json") << p.message;
    EXPECT_EQ(badId.files, 0);
    EXPECT_TRUE(loaders.folders.empty());
}

// A pack whose folder does not bear its id cannot be found under packs/ plus the id, so its files
// are copied to a temporary place where those paths resolve, and the loaders run from there.
TEST(PackValidatorTest, StagesAPrivateCopyAndRemovesIt) {
    FakeLoaders loaders;
    ScratchDir dir;
    std::map<std::string, std::string> files = kGoodFiles;
    WritePack(dir.Path() / "wrongName", files);
    // The validator changes the current folder of the whole process while loaders run, so it has
    // to be put back afterwards.
    const fs::path before = fs::current_path();
    const PackValidationReport report = ValidatePack(dir / "wrongName");
    EXPECT_EQ(Lines(report.errors),
              std::vector<std::string>{"the folder is named 'wrongName'; it must be the pack id 'forestKit'"});
    EXPECT_EQ(report.files, static_cast<int>(files.size()));  // still checked, from the copy
    EXPECT_EQ(fs::current_path(), before);
    // Asserted rather than expected, because calling front() on an empty list is undefined.
    ASSERT_FALSE(loaders.folders.empty());
    // The folder was noted while a loader ran, so its path is still known after the folder itself
    // has been deleted.
    const fs::path staged = loaders.folders.front();
    EXPECT_TRUE(staged.filename().string().starts_with("zorv-pack-validate-")) << staged;
    EXPECT_EQ(staged.parent_path(), fs::temp_directory_path());
    EXPECT_FALSE(fs::exists(staged)) << "the staging folder outlived the validation";
}

// A pack already at packs/ plus its id needs no copy: the folder above packs/ serves as the
// project root, and the loaders run from there.
TEST(PackValidatorTest, PackInsideAProjectIsCheckedInPlace) {
    FakeLoaders loaders;
    ScratchDir dir;
    WritePack(dir.Path() / "game/packs/forestKit", kGoodFiles);
    EXPECT_TRUE(ValidatePack(dir / "game/packs/forestKit").Passed());
    ASSERT_FALSE(loaders.folders.empty());
    // Every noted folder is compared, so a check that ran partly in place and partly from a copy
    // would fail.
    for (const std::string& f : loaders.folders) EXPECT_EQ(fs::path(f), dir.Path() / "game");

    // "Packs" is not where "packs/forestKit/..." resolves on this disk: checked
    // from a copy, never as an empty pack that passes.
    loaders.folders.clear();
    fs::rename(dir.Path() / "game/packs", dir.Path() / "game/Packs");
    const PackValidationReport capital = ValidatePack(dir / "game/Packs/forestKit");
    EXPECT_TRUE(capital.Passed());
    EXPECT_EQ(capital.files, static_cast<int>(kGoodFiles.size()));
    ASSERT_FALSE(loaders.folders.empty());
    // A passing result alone would not show where the files were read, so the folder is checked as
    // well.
    EXPECT_NE(fs::path(loaders.folders.front()), dir.Path() / "game");

    loaders.folders.clear();
    // Now the folder's own name differs from the id, which is an error in itself, but the files
    // are still checked from a copy.
    fs::rename(dir.Path() / "game/Packs/forestKit", dir.Path() / "game/Packs/trees");
    const PackValidationReport renamed = ValidatePack(dir / "game/Packs/trees");
    EXPECT_FALSE(renamed.Passed());
    ASSERT_FALSE(loaders.folders.empty());
    EXPECT_NE(fs::path(loaders.folders.front()), dir.Path() / "game");
}

TEST(PackValidatorTest, QuotedStringsAndAbsolutePaths) {
    // Without single quotes enabled 'z' is skipped. An escaped quote or slash stands for itself
    // and the unknown escape \q becomes a question mark, giving a?b. The string opened before
    // "cut" has no end on its line and is dropped, and reading starts again on the next line.
    EXPECT_EQ(CollectQuotedStrings(R"(a "x\"y" 'z' "a\qb" "cut
"c\/d")", false),
              (std::vector<std::string>{"x\"y", "a?b", "c/d"}));
    // With single quotes enabled, two in a row end one string and begin another, so 'it''s' gives
    // "it" and "s" and not one string with an apostrophe.
    EXPECT_EQ(CollectQuotedStrings(R"('one' "two" 'it''s')", true),
              (std::vector<std::string>{"one", "two", "it", "s"}));
    EXPECT_EQ(CollectQuotedStrings("\"open", false), std::vector<std::string>{});

    struct Case {
        const char* text;
        bool absolute;
    };
    // A drive letter counts when a slash or backslash follows the colon, so "C:x" does not. The
    // Unix folders must stand at the start, in their exact case and with the slash after them:
    // "/usr/" matches, while "/home" and "/HOME/a" do not. Other roots, such as /srv, are not
    // treated as absolute references.
    for (const Case& c : {Case{"C:/x", true}, Case{"c:\\x", true}, Case{"C:", false}, Case{"C:x", false},
                          Case{"\\\\server\\x", true}, Case{"/home/a", true}, Case{"/Volumes/x", true},
                          Case{"/usr/", true}, Case{"/HOME/a", false}, Case{"/home", false}, Case{"x/home/a", false},
                          Case{"/srv/a", false}, Case{"packs/a", false}})
        EXPECT_EQ(IsAbsolutePathReference(c.text), c.absolute) << c.text;
}

}  // namespace
}  // namespace zorv::asset
