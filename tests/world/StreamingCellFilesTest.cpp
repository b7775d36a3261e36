// Listing a cell folder: only files named exactly as cells count, in z then x
// order, each with the size of its "entities" array; whatever else the folder
// holds, or a file that is not a readable scene, never breaks the list.

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "tests/core/TempFolder.h"
#include "world/StreamingCell.h"

namespace {

namespace fs = std::filesystem;
using zorv::app::CellFileInfo;
using zorv::app::ListCellFiles;
using zorv::test::TempFolder;
using zorv::test::WriteTextFile;

TEST(ListCellFiles, KeepsOnlyCellFilesSortedByZThenXWithTheirEntityCounts) {
    TempFolder dir{"cellfiles"};
    struct File {
        const char* name;
        const char* text;
    };
    // The rows fail in two different ways. A wrong name (trailing ".bak", one coordinate, or
    // 99999999999, which is beyond 32 bits) drops the file. A right name with unusable contents
    // (an object for "entities", text that is not JSON, an array at the root) keeps it with a
    // count of 0.
    const std::vector<File> files = {
        {"cell_1_0.json", R"({"entities": [{}, {}], "version": 1})"},
        {"cell_0_1.json", R"({"entities": [{}]})"},
        {"cell_0_0.json", R"({"entities": [], "version": 1})"},
        {"cell_3_-2.json", R"({"entities": {"not": "an array"}})"},
        {"cell_-4_-2.json", "not json at all ["},
        {"cell_9_9.json", R"([1, 2, 3])"},
        {"cell_3_-2.json.bak", R"({"entities": [{}]})"},
        {"notes.txt", "cell_5_5.json"},
        {"cell_1.json", R"({"entities": [{}]})"},
        {"cell_99999999999_0.json", R"({"entities": [{}]})"},
    };
    for (const File& f : files) WriteTextFile(dir / f.name, f.text);
    fs::create_directories(dir.Path() / "cell_7_7.json");  // a folder with a cell's name
    fs::create_directories(dir.Path() / "sub");
    WriteTextFile(dir / "sub/cell_8_8.json", R"({"entities": [{}]})");  // subfolders are not walked

    struct Row {
        int32_t x, z;
        uint32_t count;
    };
    // z is the leading key, so both z = -2 cells come first, -4 before 3, and (0, 1) follows (1,
    // 0) although its x is smaller.
    const std::vector<Row> wanted = {{-4, -2, 0}, {3, -2, 0}, {0, 0, 0}, {1, 0, 2}, {0, 1, 1}, {9, 9, 0}};
    const std::vector<CellFileInfo> cells = ListCellFiles(dir.Path().string());
    // An ASSERT, because the loop below indexes the result by the size of the wanted list.
    ASSERT_EQ(cells.size(), wanted.size());
    for (size_t i = 0; i < wanted.size(); ++i) {
        SCOPED_TRACE(cells[i].path);
        EXPECT_EQ(cells[i].x, wanted[i].x);
        EXPECT_EQ(cells[i].z, wanted[i].z);
        EXPECT_EQ(cells[i].entityCount, wanted[i].count);
        // Comparing as paths rather than strings keeps a repeated separator from failing the test.
        EXPECT_EQ(fs::path(cells[i].path), dir.Path() / zorv::app::CellFileName(wanted[i].x, wanted[i].z));
    }
}

TEST(ListCellFiles, AnythingButAFolderListsNothing) {
    TempFolder dir{"cellfiles"};
    WriteTextFile(dir / "cell_0_0.json", R"({"entities": []})");
    // Three kinds of non-folder: an empty string, a path that does not exist, and a regular file
    // that itself has a valid cell name.
    for (const std::string& folder : {std::string(), dir / "missing", dir / "cell_0_0.json"}) {
        SCOPED_TRACE(folder);
        EXPECT_TRUE(ListCellFiles(folder).empty());
    }
}

TEST(ListCellFiles, AFolderOfTooManyCellsListsOnlyAsManyAsTheLimit) {
    TempFolder dir{"cellfiles"};
    // Three files over the limit, all empty: the name alone makes a file count. The test fixes how
    // many are listed and their order, not which ones are left out.
    for (size_t i = 0; i < zorv::app::kMaxListedCellFiles + 3; ++i)
        WriteTextFile(dir / zorv::app::CellFileName(static_cast<int32_t>(i), 0), "");
    const std::vector<CellFileInfo> cells = ListCellFiles(dir.Path().string());
    EXPECT_EQ(cells.size(), zorv::app::kMaxListedCellFiles);
    // All files have z = 0, so x decides the order alone. The strict comparison also rules out a
    // cell listed twice.
    for (size_t i = 1; i < cells.size(); ++i) EXPECT_LT(cells[i - 1].x, cells[i].x) << "still sorted";
}

}  // namespace
