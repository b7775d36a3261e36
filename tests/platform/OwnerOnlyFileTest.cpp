// Secrets are read only from files no other user can read.

#include "platform/OwnerOnlyFile.h"

#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>

#include "PlatformTestSupport.h"

namespace {

using namespace zorv::platform;
using zorv::test::TempFolder;

// One file is read under several modes, so that only the permission bits can explain the different
// results.
TEST(OwnerOnlyFile, OnlyFilesClosedToGroupAndOthersAreRead) {
    TempFolder folder;
    const std::string path = folder / "key";
    {
        // The unnamed stream is destroyed at the end of the statement, which flushes and closes
        // the file before it is read.
        std::ofstream(path) << "secret\n";
    }
    // 0400 shows that owner read alone is enough. 0640 and 0604 open the file to the group and to
    // others separately, so a check that looks at just one of the two would fail here.
    const struct {
        mode_t mode;
        bool read;
    } cases[] = {{0600, true}, {0400, true}, {0640, false}, {0604, false}, {0660, false}, {0644, false}};
    for (const auto& c : cases) {
        ASSERT_EQ(::chmod(path.c_str(), c.mode), 0);
        std::string refusal;
        const std::optional<std::string> bytes = ReadOwnerOnlyFile(path, 1024, &refusal);
        EXPECT_EQ(bytes.has_value(), c.read) << std::oct << c.mode;
        if (c.read) EXPECT_EQ(*bytes, "secret\n");
        else EXPECT_NE(refusal.find("readable by group or others"), std::string::npos) << refusal;
    }
}

TEST(OwnerOnlyFile, LinksFoldersMissingAndLargeFilesAreRefused) {
    TempFolder folder;
    const std::string key = folder / "key";
    {
        std::ofstream(key) << "0123456789";
    }
    // The key would be accepted on its own with this mode. The link to it is therefore refused for
    // being a link, and the size case for its size, not for permissions.
    ASSERT_EQ(::chmod(key.c_str(), 0600), 0);
    std::filesystem::create_symlink(key, folder / "link");
    std::filesystem::create_directory(folder / "dir");
    ::chmod((folder / "dir").c_str(), 0700);
    const struct {
        std::string path;
        std::uint64_t limit;
        const char* cause;
    } cases[] = {
        {folder / "link", 1024, "cannot be opened"},
        {folder / "dir", 1024, "not a regular file"},
        {folder / "missing", 1024, "cannot be opened"},
        {key, 9, "larger than 9 bytes"},
    };
    // The cause text is matched as well, since a refusal for the wrong reason would otherwise pass
    // unnoticed.
    for (const auto& c : cases) {
        std::string refusal;
        EXPECT_FALSE(ReadOwnerOnlyFile(c.path, c.limit, &refusal)) << c.path;
        EXPECT_NE(refusal.find(c.cause), std::string::npos) << c.path << ": " << refusal;
    }
    // The limit is inclusive: the ten bytes are refused with a limit of 9 and read with a limit of
    // 10. The refusal argument may be left out.
    EXPECT_EQ(ReadOwnerOnlyFile(key, 10).value_or(""), "0123456789");
}

}  // namespace

namespace {

// The private folder downloads go into, and the files made new in it.
TEST(OwnerOnlyFolder, MadePrivateOrRefusedWhenNotThisUsersOwn) {
    TempFolder folder;
    std::string refusal;
    // None of the three levels exists yet, so the call has to create the parents too, and the mode
    // of "a" is checked as well as that of the last folder.
    const std::string made = folder / "a/b/c";
    ASSERT_TRUE(EnsureOwnerOnlyDirectory(made, &refusal)) << refusal;
    struct stat info {};
    ASSERT_EQ(::stat(made.c_str(), &info), 0);
    EXPECT_EQ(info.st_mode & 0777, 0700u);
    ASSERT_EQ(::stat((folder / "a").c_str(), &info), 0);
    EXPECT_EQ(info.st_mode & 0777, 0700u) << "missing parents are private too";

    const std::string open = folder / "open";
    ASSERT_EQ(::mkdir(open.c_str(), 0777), 0);
    // mkdir reduces its mode by the umask, so chmod is needed to make the folder really open to
    // everyone.
    ASSERT_EQ(::chmod(open.c_str(), 0777), 0);
    // An existing folder that is too open is tightened to 0700 and accepted, not refused.
    EXPECT_TRUE(EnsureOwnerOnlyDirectory(open, &refusal)) << refusal;
    ASSERT_EQ(::stat(open.c_str(), &info), 0);
    EXPECT_EQ(info.st_mode & 0777, 0700u);

    // The link leads to a folder that was accepted above, so it can only be refused for being a
    // link. A regular file and an empty path are refused as well.
    std::filesystem::create_directory_symlink(made, folder / "link");
    EXPECT_FALSE(EnsureOwnerOnlyDirectory(folder / "link", &refusal));
    std::ofstream(folder / "file") << "x";
    EXPECT_FALSE(EnsureOwnerOnlyDirectory(folder / "file", &refusal));
    EXPECT_FALSE(EnsureOwnerOnlyDirectory("", &refusal));
}

TEST(OwnerOnlyFolder, FilesAreMadeNewNeverThroughALinkOrOverAnother) {
    TempFolder folder;
    std::string refusal;
    // Success returns an open descriptor that the caller must close; a negative value means
    // refusal.
    const int fd = CreateOwnerOnlyFile(folder / "new.bin", &refusal);
    ASSERT_GE(fd, 0) << refusal;
    struct stat info {};
    ASSERT_EQ(::fstat(fd, &info), 0);
    EXPECT_EQ(info.st_mode & 0777, 0600u);
    ::close(fd);
    EXPECT_LT(CreateOwnerOnlyFile(folder / "new.bin", &refusal), 0) << "an existing file is not reused";
    // The target does not exist on purpose: an open that creates files and follows links would
    // make it at the far end. Checking the result alone would miss that, hence the look at the
    // target afterwards.
    std::filesystem::create_symlink(folder / "target", folder / "link.bin");
    EXPECT_LT(CreateOwnerOnlyFile(folder / "link.bin", &refusal), 0);
    EXPECT_FALSE(std::filesystem::exists(folder / "target")) << "nothing is made through the link";
}

}  // namespace
