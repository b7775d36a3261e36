// The import-source records: where the file lives, how an asset path becomes
// its key, and what a damaged or foreign file reads as and becomes.

#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include <nlohmann/json.hpp>

#include "editor/content/ImportSources.h"
#include "tests/core/CapturedLog.h"
#include "tests/core/TempFolder.h"

namespace zorv::editor {
namespace {

namespace fs = std::filesystem;
using nlohmann::json;

class ImportSourcesTest : public ::testing::Test {
protected:
    test::InTemporaryFolder cwd{"import_sources"};
    test::CapturedLog log;
};

TEST_F(ImportSourcesTest, KeysAreRelativeInsideTheWorkingFolderAndAbsoluteOutside) {
    fs::create_directories("Projects/Demo/Assets");
    const std::string outside = (cwd.Folder().parent_path() / "elsewhere" / "car.gltf").generic_string();
    struct Case {
        std::string path, key;
    };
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
    RecordImportSource("Projects/Demo/Assets/car.gltf", "/art/x/../car.gltf");
    RecordImportSource("Projects/Demo/Assets/a.png", "src/a.png");
    EXPECT_EQ(GetImportSource("./Projects/Demo/Assets/car.gltf"), "/art/car.gltf");
    EXPECT_EQ(GetImportSource("Projects/Demo/Assets/a.png"), (cwd.Folder() / "src/a.png").generic_string());
    EXPECT_EQ(GetImportSource("Projects/Demo/Assets/other.png"), "");
    const std::string text = test::ReadTextFile("Saved/ImportSources.json");
    EXPECT_LT(text.find("a.png"), text.find("car.gltf")) << "sorted by key";
    EXPECT_NE(text.find("\n  \"Projects/Demo/Assets/a.png\""), std::string::npos) << "two-space indent:\n" << text;
    // Recording again replaces, never duplicates.
    RecordImportSource("Projects/Demo/Assets/car.gltf", "/art/v2/car.gltf");
    EXPECT_EQ(LoadImportSources().size(), 2u);
    EXPECT_EQ(GetImportSource("Projects/Demo/Assets/car.gltf"), "/art/v2/car.gltf");
}

TEST_F(ImportSourcesTest, DamagedOrForeignFilesReadAsEmptyAndAreReplacedByTheNextRecord) {
    struct Case {
        const char* name;
        std::string text;
    };
    const Case cases[] = {
        {"an array", R"(["a"])"},
        {"not JSON", R"({"Assets/a.png": )"},
        {"a number value", R"({"Assets/a.png": 3})"},
        {"an object value", R"({"Assets/a.png": {"path": "/x"}})"},
        {"too deep", std::string(4000, '[') + std::string(4000, ']')},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        fs::remove_all("Saved");
        fs::create_directories("Saved");
        test::WriteTextFile("Saved/ImportSources.json", c.text);
        EXPECT_TRUE(LoadImportSources().is_object());
        EXPECT_EQ(GetImportSource("Assets/a.png"), "");
        RecordImportSource("Assets/b.png", "/src/b.png");
        const json written = json::parse(test::ReadTextFile("Saved/ImportSources.json"), nullptr, false);
        ASSERT_TRUE(written.is_object());
        EXPECT_EQ(written.value("Assets/b.png", ""), "/src/b.png");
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
    RecordImportSource("Assets/bad\xff.png", "/src/bad\xff.png");
    EXPECT_EQ(GetImportSource("Assets/ok.png"), "/src/ok.png") << "the earlier record survives";
    EXPECT_EQ(LoadImportSources().size(), 2u);
}

}  // namespace
}  // namespace zorv::editor
