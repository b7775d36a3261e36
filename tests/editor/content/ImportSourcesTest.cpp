// The import-source records: where the file lives, how an asset path becomes
// its key, and what a damaged or foreign file reads as and becomes.

#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include <nlohmann/json.hpp>

#include "editor/content/ImportSources.h"
#include "tests/core/CapturedLog.h"
#include "tests/core/JsonBoundTexts.h"
#include "tests/core/TempFolder.h"

namespace zorv::editor {
namespace {

namespace fs = std::filesystem;
using nlohmann::json;

// GoogleTest builds a fresh fixture for each test, so no test sees another's records. The bare
// "Saved/..." and "Projects/..." paths below resolve inside the temporary folder, because that
// folder is the working folder while the fixture lives.
class ImportSourcesTest : public ::testing::Test {
protected:
    test::InTemporaryFolder cwd{"import_sources"};
    test::CapturedLog log;
};

TEST_F(ImportSourcesTest, KeysAreRelativeInsideTheWorkingFolderAndAbsoluteOutside) {
    fs::create_directories("Projects/Demo/Assets");
    // A sibling of the working folder. Neither it nor the files named in the table are created, so
    // a key has to be worked out from the path alone, without the file existing.
    const std::string outside = (cwd.Folder().parent_path() / "elsewhere" / "car.gltf").generic_string();
    struct Case {
        std::string path, key;
    };
    // The last row climbs out of the working folder, so it must give the same absolute key as the
    // row before it: working folder, up one, then elsewhere/car.gltf. One file must not get two
    // keys depending on how it was spelled.
    const Case cases[] = {
        {"Projects/Demo/Assets/car.gltf", "Projects/Demo/Assets/car.gltf"},
        {"./Projects/Demo/./Assets/car.gltf", "Projects/Demo/Assets/car.gltf"},
        {"Projects/Demo/x/../Assets/car.gltf", "Projects/Demo/Assets/car.gltf"},
        {(cwd.Folder() / "Projects/Demo/Assets/car.gltf").string(), "Projects/Demo/Assets/car.gltf"},
        {"Assets//a.png", "Assets/a.png"},
        {outside, outside},
        {"../elsewhere/car.gltf", outside},
    };
    for (const Case& c : cases) EXPECT_EQ(NormalizeImportKey(c.path), c.key) << c.path;
}

TEST_F(ImportSourcesTest, RecordsAreFoundThroughAnySpellingAndWrittenSortedWithoutProject) {
    EXPECT_EQ(GetImportSourcesPath(), "Saved/ImportSources.json");
    // Sources follow another rule than keys: they are stored absolute even inside the working
    // folder. Here "/art/x/../car.gltf" becomes "/art/car.gltf", and below "src/a.png" gains the
    // working folder in front.
    RecordImportSource("Projects/Demo/Assets/car.gltf", "/art/x/../car.gltf");
    RecordImportSource("Projects/Demo/Assets/a.png", "src/a.png");
    EXPECT_EQ(GetImportSource("./Projects/Demo/Assets/car.gltf"), "/art/car.gltf");
    EXPECT_EQ(GetImportSource("Projects/Demo/Assets/a.png"), (cwd.Folder() / "src/a.png").generic_string());
    EXPECT_EQ(GetImportSource("Projects/Demo/Assets/other.png"), "");
    const std::string text = test::ReadTextFile("Saved/ImportSources.json");
    // car.gltf was recorded first, so a file written in order of recording would fail here. Both
    // keys share the prefix "Projects/Demo/Assets/", which leaves 'a' against 'c' to decide.
    EXPECT_LT(text.find("a.png"), text.find("car.gltf")) << "sorted by key";
    EXPECT_NE(text.find("\n  \"Projects/Demo/Assets/a.png\""), std::string::npos) << "two-space indent:\n" << text;
    // Recording again replaces, never duplicates.
    RecordImportSource("Projects/Demo/Assets/car.gltf", "/art/v2/car.gltf");
    EXPECT_EQ(LoadImportSources().size(), 2u);
    EXPECT_EQ(GetImportSource("Projects/Demo/Assets/car.gltf"), "/art/v2/car.gltf");
}

TEST_F(ImportSourcesTest, ADamagedFileIsKeptAsideWholeAndTheNextRecordStartsAnew) {
    struct Case {
        const char* name;
        std::string text;
        const char* cause;
    };
    // Each row fails for a different cause: wrong top-level type, broken syntax, depth and size.
    // 4000 brackets are far beyond 8 levels, while (256u << 10) + 1 is 262145, one more than the
    // 262144 the message names.
    const Case cases[] = {
        {"an array", R"(["a"])", "not a JSON object"},
        {"not JSON", R"({"Assets/a.png": )", "not JSON"},
        {"too deep", std::string(4000, '[') + std::string(4000, ']'), "nested deeper than 8 levels"},
        {"of more values than records", test::JsonArrayOfValues((256u << 10) + 1), "more than 262144 values"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Without a clean folder the backup of the previous round would still hold the first
        // backup name, and the checks on ImportSources.damaged.json would read that round's bytes.
        fs::remove_all("Saved");
        fs::create_directories("Saved");
        test::WriteTextFile("Saved/ImportSources.json", c.text);
        log.Clear();
        EXPECT_TRUE(LoadImportSources().empty());
        EXPECT_EQ(GetImportSource("Assets/a.png"), "");
        EXPECT_TRUE(log.Has(std::string("LoadImportSources: 'Saved/ImportSources.json' is not a record file: ") + c.cause))
            << log.Dump();
        RecordImportSource("Assets/b.png", "/src/b.png");
        EXPECT_EQ(test::ReadTextFile("Saved/ImportSources.damaged.json"), c.text) << "the old bytes survive";
        // nlohmann reads a list of pairs that start with a string as an object, so this is
        // {"Assets/b.png": "/src/b.png"} and not a nested array.
        EXPECT_EQ(LoadImportSources(), json({{"Assets/b.png", "/src/b.png"}}));
        // A second damage never replaces the first backup.
        test::WriteTextFile("Saved/ImportSources.json", "[]");
        RecordImportSource("Assets/c.png", "/src/c.png");
        EXPECT_EQ(test::ReadTextFile("Saved/ImportSources.damaged.json"), c.text);
        // The numbering starts at 2, since the first backup carries no number. "[]" is valid JSON
        // but not an object, so it counts as damage too.
        EXPECT_EQ(test::ReadTextFile("Saved/ImportSources.damaged-2.json"), "[]");
        EXPECT_EQ(LoadImportSources(), json({{"Assets/c.png", "/src/c.png"}}));
    }
}

TEST_F(ImportSourcesTest, SomethingUnreadableInThePlaceOfTheFileIsMovedAsideToo) {
    // A folder stands where the file belongs. The entry inside it shows later that the folder was
    // moved with its contents, not deleted or recreated empty.
    fs::create_directories("Saved/ImportSources.json/inside");
    EXPECT_TRUE(LoadImportSources().empty());
    EXPECT_TRUE(log.Has("is not a record file: not a regular file")) << log.Dump();
    RecordImportSource("Assets/b.png", "/src/b.png");
    EXPECT_TRUE(fs::is_directory("Saved/ImportSources.damaged.json/inside"));
    EXPECT_EQ(GetImportSource("Assets/b.png"), "/src/b.png");
}

TEST_F(ImportSourcesTest, WithNoFreeBackupNameTheDamagedFileStaysAndNothingIsWritten) {
    fs::create_directories("Saved");
    test::WriteTextFile("Saved/ImportSources.json", "{broken");
    test::WriteTextFile("Saved/ImportSources.damaged.json", "first");
    // Together with the name without a number these are 100 taken names: damaged.json and
    // damaged-2 to damaged-100. The search for a free name gives up after them.
    for (int n = 2; n <= 100; ++n) test::WriteTextFile("Saved/ImportSources.damaged-" + std::to_string(n) + ".json", "x");
    RecordImportSource("Assets/b.png", "/src/b.png");
    // Writing the new record here would destroy the last copy of the damaged bytes, so the record
    // is given up and the failure logged instead.
    EXPECT_EQ(test::ReadTextFile("Saved/ImportSources.json"), "{broken");
    EXPECT_EQ(test::ReadTextFile("Saved/ImportSources.damaged.json"), "first");
    EXPECT_TRUE(log.Has("Could not record the import source in Saved/ImportSources.json")) << log.Dump();
    EXPECT_TRUE(log.Has("cannot be moved aside: every backup name is taken")) << log.Dump();
}

TEST_F(ImportSourcesTest, ARecordOfTheWrongTypeIsNoRecordAndTheOthersAreKept) {
    fs::create_directories("Saved");
    // The document itself is a valid object in all four rounds; just the one value has the wrong
    // type. Null counts as a wrong type as well, not as a missing record.
    for (const char* value : {"3", R"({"path": "/x"})", "null", R"(["/x"])"}) {
        SCOPED_TRACE(value);
        test::WriteTextFile("Saved/ImportSources.json", std::string(R"({"Assets/a.png": )") + value + "}");
        log.Clear();
        EXPECT_EQ(GetImportSource("Assets/a.png"), "");
        EXPECT_TRUE(log.Has("GetImportSource: the record of 'Assets/a.png' in 'Saved/ImportSources.json' is not a string"))
            << log.Dump();
        RecordImportSource("Assets/b.png", "/src/b.png");
        const json written = LoadImportSources();
        // The two are the odd value of a.png, carried over as it was, and the new b.png.
        EXPECT_EQ(written.size(), 2u) << "a valid document is extended, not replaced";
        EXPECT_EQ(written.value("Assets/b.png", ""), "/src/b.png");
        EXPECT_FALSE(fs::exists("Saved/ImportSources.damaged.json"));
    }
}

TEST_F(ImportSourcesTest, AFailedWriteIsLoggedAndKeepsTheOldFileWhole) {
    // Saved is a file: nothing can be written below it.
    test::WriteTextFile("Saved", "not a folder");
    RecordImportSource("Assets/a.png", "/src/a.png");
    EXPECT_TRUE(log.Has("Could not record the import source in Saved/ImportSources.json")) << log.Dump();
    EXPECT_EQ(test::ReadTextFile("Saved"), "not a folder");

    // A name that is not UTF-8 is still written, as a replacement character.
    fs::remove("Saved");
    RecordImportSource("Assets/ok.png", "/src/ok.png");
    // The byte 0xff cannot occur in UTF-8, and nlohmann's dump throws on such text unless told to
    // replace it. Writing the byte raw would be no better: the file would no longer parse, and the
    // record of ok.png would be lost with it.
    RecordImportSource("Assets/bad\xff.png", "/src/bad\xff.png");
    EXPECT_EQ(GetImportSource("Assets/ok.png"), "/src/ok.png") << "the earlier record survives";
    EXPECT_EQ(LoadImportSources().size(), 2u);
}

}  // namespace
}  // namespace zorv::editor
