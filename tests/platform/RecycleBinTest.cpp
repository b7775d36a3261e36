/*
 * Moves files and folders to a freedesktop-style Trash, then inspects its "files" and "info"
 * folders directly on disk. The fixture points XDG_DATA_HOME and the current folder into one
 * temporary folder, so the user's real Trash is not touched and relative names resolve there.
 */
#include "platform/RecycleBin.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <regex>
#include <string>

#include "PlatformTestSupport.h"

namespace fs = std::filesystem;
using namespace zorv::platform;
using zorv::test::ScopedCurrentFolder;
using zorv::test::ScopedEnv;
using zorv::test::TempFolder;

namespace {

std::string Slurp(const fs::path& p) {
    std::ifstream in(p, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

// The home Trash lives in the temporary folder, on the same device as the
// items, so every move is a rename.
class RecycleBinTest : public ::testing::Test {
protected:
    // The comma expression creates "work" before m_cwd enters it; changing to a missing folder
    // would throw.
    RecycleBinTest() : m_data("XDG_DATA_HOME", m_tmp / "data"), m_cwd((fs::create_directories(m_tmp / "work"), m_tmp.Path() / "work")) {}

    fs::path Trash() const { return m_tmp.Path() / "data/Trash"; }
    // Asks the system for the current folder rather than joining m_tmp with "work", because the
    // two can differ in spelling if the temporary path contains a link.
    fs::path Work() const { return fs::current_path(); }

    // The order of these members matters. The folder must exist before the other two use it, and
    // destruction in reverse leaves the folder and restores the variable before the folder is
    // deleted.
    TempFolder m_tmp;
    ScopedEnv m_data;
    ScopedCurrentFolder m_cwd;
};

}  // namespace

TEST_F(RecycleBinTest, MovesFileAndRecordsWhereItCameFrom) {
    EXPECT_TRUE(CanMoveToRecycleBin());
    fs::create_directories("sub");
    std::ofstream("sub/a file%.txt") << "payload";
    // Taken as an absolute path before the move, since the info file must record the full origin
    // even though the call below gets a relative one.
    const std::string original = (Work() / "sub/a file%.txt").string();

    ASSERT_TRUE(MoveToRecycleBin("sub/a file%.txt"));  // relative, forward slashes
    EXPECT_FALSE(fs::exists(original));
    EXPECT_EQ(Slurp(Trash() / "files/a file%.txt"), "payload");

    std::string info = Slurp(Trash() / "info/a file%.txt.trashinfo");
    // The recorded path is percent-encoded: "a file%.txt" becomes "a%20file%25.txt". The second
    // replacement matches only the percent sign before ".txt", so the one in "%20" is not encoded
    // again.
    std::string encoded = std::regex_replace(original, std::regex(" "), "%20");
    encoded = std::regex_replace(encoded, std::regex("%\\.txt"), "%25.txt");
    // The encoded path is escaped before it joins the pattern, so that its dots match only dots.
    // The date is checked for its shape alone.
    EXPECT_TRUE(std::regex_match(info, std::regex("\\[Trash Info\\]\nPath=" +
                                                  std::regex_replace(encoded, std::regex("[.^$|()\\[\\]{}*+?\\\\]"), "\\$&") +
                                                  "\nDeletionDate=\\d{4}-\\d{2}-\\d{2}T\\d{2}:\\d{2}:\\d{2}\n")))
        << info;
}

// The second entry gets ".2" after the whole name, extension included, and its info file takes the
// same name so that the pair stays matched.
TEST_F(RecycleBinTest, SameNameTwiceGetsDistinctEntries) {
    std::ofstream("dup.txt") << "first";
    ASSERT_TRUE(MoveToRecycleBin("dup.txt"));
    std::ofstream("dup.txt") << "second";
    ASSERT_TRUE(MoveToRecycleBin("dup.txt"));
    EXPECT_EQ(Slurp(Trash() / "files/dup.txt"), "first");
    EXPECT_EQ(Slurp(Trash() / "files/dup.txt.2"), "second");
    EXPECT_TRUE(fs::exists(Trash() / "info/dup.txt.2.trashinfo"));
}

TEST_F(RecycleBinTest, MovesFolderWithEverythingInIt) {
    fs::create_directories("level/inner");
    std::ofstream("level/inner/x.bin") << "x";
    // The trailing slash must not leave an empty entry name: the item is still stored as "level".
    ASSERT_TRUE(MoveToRecycleBin(Work().string() + "/level/"));
    EXPECT_FALSE(fs::exists("level"));
    EXPECT_EQ(Slurp(Trash() / "files/level/inner/x.bin"), "x");
}

TEST_F(RecycleBinTest, RefusesEmptyMissingAndTheTrashItself) {
    EXPECT_FALSE(MoveToRecycleBin(""));
    EXPECT_FALSE(MoveToRecycleBin("missing.txt"));
    // Moving one file first makes sure that the Trash exists, so the refusals below are not simply
    // those of a missing path.
    std::ofstream("keep.txt") << "k";
    ASSERT_TRUE(MoveToRecycleBin("keep.txt"));
    EXPECT_FALSE(MoveToRecycleBin(Trash().string()));
    // This folder contains the Trash, so moving it would mean putting a folder inside itself.
    EXPECT_FALSE(MoveToRecycleBin((m_tmp.Path() / "data").string()));
    EXPECT_TRUE(fs::exists(Trash() / "files/keep.txt"));
    // A failed move leaves no stray .trashinfo behind.
    EXPECT_FALSE(fs::exists(Trash() / "info/missing.txt.trashinfo"));
}
