// The streaming cell under a position and the empty cell file: floor division
// by a cell size of at least 1, and a cell file that is made whole once and
// never written over.

#include <gtest/gtest.h>

#include <unistd.h>

#include <cmath>
#include <filesystem>
#include <limits>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "editor/world/WorldStreamingCells.h"
#include "tests/core/TempFolder.h"

namespace {

namespace fs = std::filesystem;
using zorv::editor::CreateEmptyCellFile;
using zorv::editor::WorldStreamingCellOf;
using zorv::test::ReadTextFile;
using zorv::test::TempFolder;
using zorv::test::WriteTextFile;

TEST(WorldStreamingCellOf, FloorsByACellSizeOfAtLeastOne) {
    struct Case {
        glm::vec3 position;
        float cellSize;
        int32_t x, z;
    };
    const float nan = std::numeric_limits<float>::quiet_NaN();
    const float inf = std::numeric_limits<float>::infinity();
    // Floor and truncation part below zero: -0.5 / 100 is cell -1, not 0. An edge belongs to the
    // cell that starts there, so -100 / 100 is -1, and the height plays no part. Quotients beyond
    // the int32_t range are held at its ends, since converting such a float directly is undefined
    // in C++; a NaN position gives cell 0.
    const std::vector<Case> cases = {
        {{-0.5f, 0.0f, 0.5f}, 100.0f, -1, 0},
        {{2.5f, 7.0f, -2.5f}, 0.25f, 2, -3},    // a size under 1 counts as 1
        {{2.5f, 0.0f, 2.5f}, 0.0f, 2, 2},
        {{199.9f, 0.0f, -100.0f}, 100.0f, 1, -1},
        {{2.5f, 0.0f, 2.5f}, nan, 2, 2},        // no size: 1
        {{1.0e30f, 0.0f, -1.0e30f}, 1.0f, INT32_MAX, INT32_MIN},
        {{nan, 0.0f, inf}, 100.0f, 0, INT32_MAX},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(::testing::Message() << c.position.x << ", " << c.position.z << " / " << c.cellSize);
        // No case expects 77, so an output that was never written shows up as a failure.
        int32_t x = 77, z = 77;
        WorldStreamingCellOf(c.position, c.cellSize, x, z);
        EXPECT_EQ(x, c.x);
        EXPECT_EQ(z, c.z);
    }
}

TEST(CreateEmptyCellFile, WritesTheSmallestSceneOnceWithItsFolders) {
    TempFolder dir{"emptycell"};
    const std::string path = dir / "World/Cells/cell_-1_2.json";
    ASSERT_TRUE(CreateEmptyCellFile(path));
    // The text is compared byte for byte: two spaces of indent, keys in alphabetical order and no
    // newline at the end.
    EXPECT_EQ(ReadTextFile(path), "{\n  \"entities\": [],\n  \"version\": 1\n}");
    const nlohmann::json document = nlohmann::json::parse(ReadTextFile(path));
    EXPECT_TRUE(document["entities"].is_array() && document["entities"].empty());
    EXPECT_EQ(document["version"], 1);

    // The cell is edited meanwhile: asking again must keep that work.
    WriteTextFile(path, R"({"entities": [{"Name": "Rock"}], "version": 1})");
    EXPECT_TRUE(CreateEmptyCellFile(path));
    EXPECT_EQ(ReadTextFile(path), R"({"entities": [{"Name": "Rock"}], "version": 1})");

    size_t entries = 0;
    for (const auto& entry : fs::directory_iterator(dir.Path() / "World/Cells")) entries += entry.exists() ? 1 : 0;
    EXPECT_EQ(entries, 1u) << "no temporary file stays behind";
}

// True means that something stands at the path afterwards, not that a cell file was made: a folder
// and a link without a target both count.
TEST(CreateEmptyCellFile, WhatIsAlreadyThereIsLeftAloneAndAnUnwritablePlaceFails) {
    TempFolder dir{"emptycell"};
    fs::create_directories(dir.Path() / "folder");
    // The target comes first, then the link. As the target does not exist, a check that follows
    // links would take the path for free.
    fs::create_symlink(dir.Path() / "elsewhere.json", dir.Path() / "link.json");
    WriteTextFile(dir / "blocker", "a file where a folder should be");
    struct Case {
        std::string path;
        bool result;
    };
    // Below "blocker" no folder can be made, because a regular file has that name; the empty path
    // names no file at all.
    const std::vector<Case> cases = {
        {dir / "folder", true},
        {dir / "link.json", true},
        {dir / "it's \"quoted\"; $(touch x)/cell_0_0.json", true},  // a name is only a name
        {dir / "blocker/cell_0_0.json", false},
        {"", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.path);
        EXPECT_EQ(CreateEmptyCellFile(c.path), c.result);
    }
    // Quotes, semicolon, dollar sign and spaces must all arrive in the folder's name just as they
    // were given.
    EXPECT_TRUE(fs::is_regular_file(dir.Path() / "it's \"quoted\"; $(touch x)" / "cell_0_0.json"));
    EXPECT_TRUE(fs::is_empty(dir.Path() / "folder"));
    // is_symlink looks at the link itself, so this shows that the link was not replaced by a
    // regular file.
    EXPECT_TRUE(fs::is_symlink(dir.Path() / "link.json"));
    EXPECT_FALSE(fs::exists(dir.Path() / "elsewhere.json")) << "nothing is written through a link";
    EXPECT_EQ(ReadTextFile(dir / "blocker"), "a file where a folder should be");

    if (::geteuid() != 0) {  // permissions do not bind the superuser
        fs::create_directories(dir.Path() / "locked");
        // Without the write right nothing can be created inside; the read right stays because
        // is_empty below has to list the folder.
        fs::permissions(dir.Path() / "locked", fs::perms::owner_read | fs::perms::owner_exec);
        EXPECT_FALSE(CreateEmptyCellFile(dir / "locked/cell_0_0.json"));
        EXPECT_TRUE(fs::is_empty(dir.Path() / "locked"));
        fs::permissions(dir.Path() / "locked", fs::perms::owner_all);
    }
}

}  // namespace
