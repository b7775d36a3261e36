/*
 * Checks how a pack's manifest is parsed and reported on, the small text and version helpers
 * around it, and the two commandlets that validate and add packs. The parsing tests start from one
 * good manifest, change a field and compare the full list of problem texts, so both wording and
 * order count. The commandlet tests write real folders into a scratch directory and judge a run by
 * its exit code and the captured log. Loaders and the pack installer are set through global
 * setters, so a test that installs one takes it out again before its captured locals go away.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <nlohmann/json.hpp>

#include "AssetTestSupport.h"
#include "asset/AssetCommandlets.h"
#include "asset/PackManifest.h"
#include "asset/PackValidator.h"
#include "core/CommandLine.h"

namespace zorv::asset {
namespace {

using test::CapturedLog;
using test::ScratchDir;

// Every other manifest here is this one with a single field replaced, so it must parse without a
// problem. Its credit leaves out the licence to show the pack's own being filled in, and the
// commandlet tests need a file at the preview path it names.
const char* kGoodManifest = R"({
  "format": 1, "id": "forestKit", "title": "Forest Kit", "version": "1.2.0", "kind": "kit",
  "category": "nature", "summary": "Trees and rocks", "license": "cc0-1.0", "minEngineVersion": "0.1.0",
  "tags": ["trees"], "previews": ["previews/cover.png"], "depends": ["rockKit"],
  "credits": [{"files": "*.glb", "author": "A. Maker", "source": "own work"}]
})";

// Parses text into a list that already holds one entry and returns what was added. The result must
// be true exactly when nothing was added, so a parser that judged success by an empty list would
// fail here even on a good manifest.
std::vector<std::string> Problems(const std::string& text, PackManifest* out = nullptr) {
    PackManifest manifest;
    std::vector<std::string> problems = {"earlier problem"};
    bool ok = ParsePackManifest(text, manifest, problems);
    EXPECT_EQ(ok, problems.size() == 1);
    EXPECT_EQ(problems.front(), "earlier problem") << "the list is appended to, never cleared";
    problems.erase(problems.begin());
    // The manifest is handed out even after a failed parse, so a test can look at what was kept
    // from a bad field.
    if (out) *out = manifest;
    return problems;
}

TEST(PackManifestTest, GoodManifestFillsEveryField) {
    PackManifest m;
    EXPECT_TRUE(Problems(kGoodManifest, &m).empty());
    EXPECT_EQ(m.id, "forestKit");
    EXPECT_EQ(m.depends, std::vector<std::string>{"rockKit"});
    ASSERT_EQ(m.credits.size(), 1u);
    EXPECT_EQ(m.credits[0].license, "cc0-1.0") << "a credit without licence takes the pack's";
}

TEST(PackManifestTest, ProblemTexts) {
    using V = std::vector<std::string>;
    // The message lists the kinds in this order, and the texts are compared whole.
    const std::string kinds = "art, audio, animation, kit, effects";
    struct Case {
        const char* what;
        std::string text;
        V expected;
    } cases[] = {
        {"empty text", "", {"pack.json is not a JSON object"}},
        {"array", "[1,2]", {"pack.json is not a JSON object"}},
        {"empty object",
         "{}",
         {"\"id\" '' must start with a letter and use 2-48 letters and digits", "\"title\" is missing",
          "\"version\" '' is not x.y.z", "\"kind\" '' is not one of " + kinds, "\"category\" is missing",
          "\"summary\" is missing", "\"license\" '' is not a known licence id", "\"previews\" needs at least one image",
          "\"credits\" is missing: say who made the files and where they came from"}},
    };
    // For "{}" nine problems are expected. An absent "format", "minEngineVersion", "tags" or
    // "depends" is not among them, so those fields may be left out.
    for (const Case& c : cases) EXPECT_EQ(Problems(c.text), c.expected) << c.what;

    // The value is JSON text, not a plain string: 2 sets a number while "2" in its own quotes sets
    // a string.
    auto with = [](const std::string& key, const std::string& json) {
        nlohmann::json doc = nlohmann::json::parse(kGoodManifest);
        doc[key] = nlohmann::json::parse(json);
        return doc.dump();
    };
    // One bad field can give two problems: "previews" as a string has the wrong type and also
    // leaves no image. An empty "credits" array passes although a missing one is reported, and 1.0
    // is refused as a format because it is not an integer.
    struct Field {
        const char* key;
        const char* value;
        V expected;
    } fields[] = {
        {"format", "1.0", {"\"format\" must be a number"}},
        {"format", "2", {"\"format\" 2 is not supported (this engine reads 1)"}},
        {"format", "\"1\"", {"\"format\" must be a number"}},
        {"previews", "\"cover.png\"", {"\"previews\" must be an array of strings", "\"previews\" needs at least one image"}},
        {"tags", "[\"a\", 3, \"b\"]", {"\"tags\" must be an array of strings"}},
        {"depends", "[\"forestKit\", \"x\"]",
         {"\"depends\" entry 'forestKit' is not another pack id", "\"depends\" entry 'x' is not another pack id"}},
        {"credits", "[]", {}},
        {"credits", "[5]", {"\"credits\" entries must be objects"}},
        {"credits", "[{\"files\": \"a\", \"author\": \"b\", \"source\": \"c\", \"license\": \"gpl\"}]",
         {"credit for 'a': licence 'gpl' is not a known licence id"}},
        {"credits", "[{\"files\": \"a\"}]", {"each credit needs \"files\", \"author\" and \"source\""}},
        {"minEngineVersion", "\"1.0\"", {"\"minEngineVersion\" '1.0' is not x.y.z"}},
        {"kind", "\"music\"", {"\"kind\" 'music' is not one of " + kinds}},
        {"title", "7", {"\"title\" is missing"}},
    };
    for (const Field& f : fields) EXPECT_EQ(Problems(with(f.key, f.value)), f.expected) << f.key << "=" << f.value;

    PackManifest m;
    // Reading the array ends at the first entry that is not a string, so "a" is kept and "b",
    // after the 3, is not.
    Problems(with("tags", "[\"a\", 3, \"b\"]"), &m);
    EXPECT_EQ(m.tags, V{"a"});
}

TEST(PackManifestTest, IdsAndVersions) {
    // The longest id here has 48 characters and the shortest 2, the two ends of the allowed range;
    // the lists below go one past each with 49 and 1.
    for (const char* id : {"ab", "A1", "abcdefghijabcdefghijabcdefghijabcdefghijabcdefgh"}) EXPECT_TRUE(IsValidPackId(id)) << id;
    for (const char* id : {"a", "1ab", "ab-c", "abcdefghijabcdefghijabcdefghijabcdefghijabcdefghi", ""})
        EXPECT_FALSE(IsValidPackId(id)) << id;
    std::array<int, 3> v{};
    // A part may have up to five digits: 12345 passes here and 123456 fails below. The whole text
    // must match, so a trailing space or a fourth part is refused too.
    for (const char* ok : {"0.0.0", "12345.0.1", "1.7.0"}) EXPECT_TRUE(ParseVersionTriple(ok, v)) << ok;
    for (const char* bad : {"1.2", "1.2.3.4", "1.2.", "v1.2.3", "1.2.123456", "", "1..2", "1.2.3 "})
        EXPECT_FALSE(ParseVersionTriple(bad, v)) << bad;
    ASSERT_TRUE(ParseVersionTriple("10.0.12345", v));
    EXPECT_EQ(v, (std::array<int, 3>{10, 0, 12345}));
    // Parts compare as numbers, so 10 beats 9 where a text comparison would put "1.10.0" first.
    // Text that is not a version ranks below any that is, and two such texts count as equal.
    EXPECT_EQ(CompareVersions("1.10.0", "1.9.9"), 1);
    EXPECT_EQ(CompareVersions("2.0.0", "2.0.0"), 0);
    EXPECT_EQ(CompareVersions("junk", "1.0.0"), -1);
    EXPECT_EQ(CompareVersions("1.0.0", "junk"), 1);
    EXPECT_EQ(CompareVersions("junk", "also junk"), 0);
    EXPECT_EQ(PackFolder("forestKit"), "packs/forestKit/");
    EXPECT_EQ(PackKinds().size(), 5u);
    EXPECT_EQ(PackLicenceIds().front(), "zorvengine-content-1.0");
}

TEST(PackManifestTest, FileClassification) {
    EXPECT_EQ(LowerExtension("textures/Wall.PNG"), ".png");
    // A dot in a folder name gives no extension, and the next line shows that a backslash ends a
    // folder name as well.
    EXPECT_EQ(LowerExtension("old.dir/readme"), "");
    EXPECT_EQ(LowerExtension("a\\b.c\\file"), "");
    EXPECT_EQ(LowerExtension(".gitignore"), ".gitignore");
    EXPECT_TRUE(IsDocumentFile("NOTES.MD"));
    EXPECT_FALSE(IsRewritableTextFile("readme.md", "plain"));
    // The explicit length of 3 keeps the zero byte in the string; that byte rules the file out
    // although its extension is accepted.
    EXPECT_FALSE(IsRewritableTextFile("data.json", std::string("a\0b", 3)));
    EXPECT_TRUE(IsRewritableTextFile("data.json", "{\"name\": \"caf\xc3\xa9\"}"));
    // The refused entries are an overlong form (C0 AF), sequences cut short, a lead byte past the
    // Unicode range (F5), a continuation byte with no lead, and a lead followed by a plain
    // character.
    struct Utf8 {
        std::string bytes;
        bool valid;
    } utf8[] = {{"", true},          {"abc", true},       {"\xc3\xa9", true},      {"\xe2\x82\xac", true},
                {"\xf0\x9f\x98\x80", true}, {"\xc0\xaf", false}, {"\xc3", false},   {"\xe2\x82", false},
                {"\xf5\x80\x80\x80", false}, {"\x80", false},    {"\xc3\x28", false}};
    for (const Utf8& u : utf8) EXPECT_EQ(IsValidUtf8(u.bytes), u.valid);
}

TEST(PackManifestTest, ReplaceAllCount) {
    std::string text = "see packs/a/x and packs/a/y";
    // The new text contains the pattern itself, so the search must go on after each replacement;
    // starting over inside it would not end.
    EXPECT_EQ(ReplaceAllCount(text, {"packs/a/"}, "Content/packs/a/"), 2u);
    EXPECT_EQ(text, "see Content/packs/a/x and Content/packs/a/y");
    std::string same = "aaa";
    // An empty pattern is skipped, and a pattern equal to its replacement counts as no change.
    EXPECT_EQ(ReplaceAllCount(same, {"", "a"}, "a"), 0u);
    // Later patterns see the text as earlier ones left it.
    std::string chained = "ab";
    // "a" turns "ab" into "bb", then "bb" turns that into "b": one replacement each, two in all.
    EXPECT_EQ(ReplaceAllCount(chained, {"a", "bb"}, "b"), 2u);
    EXPECT_EQ(chained, "b");
}

TEST(PackCommandletTest, ValidatePack) {
    CapturedLog log;
    ScratchDir dir;
    std::string pack = dir / "forestKit";
    test::WriteBytes(dir.Path() / "forestKit/pack.json", kGoodManifest);
    // These bytes are no real image, but with no loaders installed nothing decodes them, which is
    // why the log line reports 0 files loaded.
    test::WriteBytes(dir.Path() / "forestKit/previews/cover.png", "png");
    EXPECT_EQ(RunValidatePackCommandlet(pack), 0) << log.Dump();
    EXPECT_TRUE(log.Has("Pack 'forestKit' 1.2.0 (" + pack + "): 2 files, 0.0 MB, 0 loaded by the engine, 0 paths "
                        "checked -> PASSED (0 errors, 0 warnings)"))
        << log.Dump();

    log.Clear();
    std::filesystem::rename(pack, dir / "wrongName");
    EXPECT_EQ(RunValidatePackCommandlet(dir / "wrongName"), 1);
    EXPECT_TRUE(log.Has("pack: the folder is named 'wrongName'; it must be the pack id 'forestKit'"));

    log.Clear();
    // The cover goes first and the folder then gets its right name back, so the missing preview is
    // what makes this run fail.
    std::filesystem::remove(dir.Path() / "wrongName/previews/cover.png");
    std::filesystem::rename(dir / "wrongName", pack);
    EXPECT_EQ(RunValidatePackCommandlet(pack), 1);
    EXPECT_TRUE(log.Has("pack: pack.json: preview 'previews/cover.png' is not in the pack"));

    log.Clear();
    EXPECT_EQ(RunValidatePackCommandlet(dir / "none"), 1);
    EXPECT_TRUE(log.Has("pack: no pack.json in " + dir / "none"));
}

TEST(PackCommandletTest, ValidatePackChecksEveryScript) {
    CapturedLog log;
    ScratchDir dir;
    const std::string pack = dir / "forestKit";
    test::WriteBytes(dir.Path() / "forestKit/pack.json", kGoodManifest);
    test::WriteBytes(dir.Path() / "forestKit/previews/cover.png", "png");
    test::WriteBytes(dir.Path() / "forestKit/scripts/good.lua", "return {}");
    test::WriteBytes(dir.Path() / "forestKit/scripts/bad.lua", "BAD");
    std::vector<std::string> checked;
    PackLoaders loaders;
    // The loader is given the script's path as a project would see it, starting at packs/, not its
    // place in the scratch folder.
    loaders.compileLua = [&](std::string_view source, const std::string& name, std::string* error) {
        checked.push_back(name);
        if (source != "BAD") return true;
        *error = name + ":1: refused";
        return false;
    };
    SetPackLoaders(std::move(loaders));
    EXPECT_EQ(RunValidatePackCommandlet(pack), 1);
    // The loader holds references to locals of this test, so it must be removed before they go out
    // of scope.
    SetPackLoaders({});
    // Sorting keeps the order in which the scripts were visited out of the comparison.
    std::sort(checked.begin(), checked.end());
    EXPECT_EQ(checked, (std::vector<std::string>{"packs/forestKit/scripts/bad.lua", "packs/forestKit/scripts/good.lua"}));
    EXPECT_TRUE(log.Has("pack: scripts/bad.lua: Lua does not compile: packs/forestKit/scripts/bad.lua:1: refused"))
        << log.Dump();
}

TEST(PackCommandletTest, AddPack) {
    CapturedLog log;
    // Goes through the real command-line parser. The project is passed on as an optional value, so
    // a missing --project can be told from one that was given.
    auto run = [](std::vector<const char*> argv) {
        core::CommandLine commandLine;
        commandLine.Parse(static_cast<int>(argv.size()), argv.data());
        return RunAddPackCommandlet(commandLine.Get("add-pack").value_or(""), commandLine.Get("project"));
    };
    EXPECT_EQ(run({"ZorvEngine", "--add-pack=packs/x"}), 1);
    EXPECT_TRUE(log.Has("--add-pack needs --project=<file.zorvproj>"));
    // This has to run before an installer is set below, since it expects the message for a build
    // that has none.
    EXPECT_EQ(run({"ZorvEngine", "--add-pack=packs/x", "--project=game.zorvproj"}), 1);
    EXPECT_TRUE(log.Has("--add-pack: the content-pack installer is not part of this build"));

    std::string seenPack, seenProject;
    // The error text is filled in on success too, so the run with "good" shows that the returned
    // bool decides the exit code.
    SetContentPackInstaller([&](std::string_view p, std::string_view project, std::string& error) {
        seenPack = p;
        seenProject = project;
        error = "pack is broken";
        return p == "good";
    });
    EXPECT_EQ(run({"ZorvEngine", "--add-pack=good", "--project=game.zorvproj"}), 0);
    EXPECT_EQ(seenProject, "game.zorvproj");
    EXPECT_EQ(run({"ZorvEngine", "--add-pack=bad", "--project=game.zorvproj"}), 1);
    EXPECT_TRUE(log.Has("--add-pack: pack is broken"));
    SetContentPackInstaller({});
}

}  // namespace
}  // namespace zorv::asset
