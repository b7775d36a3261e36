/*
 * Checks how the server's key seed is read from, saved to and prepared from a file, using real
 * files in a temporary folder. The reader sorts a path into loaded, missing, malformed or
 * unreadable, and the start-up call depends on that difference: a missing file leads to a new
 * saved key, while a malformed one makes the start fail. Permission bits are set and read through
 * POSIX calls. Messages are compared through a captured log, so their wording is part of what the
 * tests hold fixed.
 */
#include "net/ServerIdentityFile.h"

#include <filesystem>

#include <gtest/gtest.h>
#include <sys/stat.h>

#include "platform/FileSystem.h"
#include "tests/core/CapturedLog.h"
#include "tests/platform/PlatformTestSupport.h"

namespace zorv::net {
namespace {

const std::string kSeedHex = "00112233445566778899aabbccddeeff00112233445566778899aabbccddeeff";

std::string Upper(std::string s) {
    for (char& c : s) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    return s;
}

// Gives the permission bits alone, or 0 when stat fails, so an absent file cannot pass for one
// with mode 0600.
unsigned ModeOf(const std::string& path) {
    struct stat st;
    return ::stat(path.c_str(), &st) == 0 ? (st.st_mode & 0777) : 0;
}

TEST(ServerIdentityFileTest, WhatTheReaderAccepts) {
    test::TempFolder folder;
    const std::string path = folder / "server_identity.key";
    struct Case {
        std::string content;
        IdentityFileStatus status;
    } cases[] = {
        {kSeedHex + "\n", IdentityFileStatus::Loaded},
        {kSeedHex + "\r\n", IdentityFileStatus::Loaded},
        {kSeedHex + "   \n\n", IdentityFileStatus::Loaded},
        {kSeedHex, IdentityFileStatus::Loaded},
        {Upper(kSeedHex) + "\n", IdentityFileStatus::Loaded},
        {" " + kSeedHex + "\n", IdentityFileStatus::Malformed},
        {kSeedHex.substr(1) + "\n", IdentityFileStatus::Malformed},
        {kSeedHex + "0\n", IdentityFileStatus::Malformed},
        {kSeedHex.substr(0, 63) + "x\n", IdentityFileStatus::Malformed},
        {kSeedHex + "\nsecond line\n", IdentityFileStatus::Malformed},
        {"", IdentityFileStatus::Malformed},
        // Blanks may follow the digits, but not without end.
        {kSeedHex + "\n" + std::string(8192, '\n'), IdentityFileStatus::Malformed},
    };
    // The cases share one path, each write replacing the content before it. KeyToHex gives
    // lower-case digits, so the upper-case file also has to come back as kSeedHex.
    for (const Case& c : cases) {
        ASSERT_TRUE(platform::WriteFileAtomic(path, c.content));
        ServerIdentity identity;
        EXPECT_EQ(ReadServerIdentityFile(path, identity), c.status) << c.content;
        if (c.status == IdentityFileStatus::Loaded) {
            EXPECT_EQ(KeyToHex(identity.seed), kSeedHex);
        }
    }
    ServerIdentity none;
    EXPECT_EQ(ReadServerIdentityFile(folder / "absent.key", none), IdentityFileStatus::Missing);
    std::filesystem::create_directory(folder / "a_folder");
    EXPECT_EQ(ReadServerIdentityFile(folder / "a_folder", none), IdentityFileStatus::Unreadable);
    // A pipe is never waited on.
    const std::string fifo = folder / "a_fifo";
    // Opening a pipe for reading normally blocks until a writer opens it too. None does here, so a
    // reader that waited would hang the test instead of failing it.
    ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
    EXPECT_EQ(ReadServerIdentityFile(fifo, none), IdentityFileStatus::Unreadable);
}

TEST(ServerIdentityFileTest, AFileOthersCanReadLoadsWithAWarningNamingItsMode) {
    test::TempFolder folder;
    const std::string path = folder / "server_identity.key";
    ASSERT_TRUE(platform::WriteFileAtomic(path, kSeedHex + "\n"));
    struct Case {
        unsigned mode;
        const char* warning;  // nullptr: none
    } cases[] = {
        {0600, nullptr},
        {0400, nullptr},
        {0640, "has mode 0640"},
        {0604, "has mode 0604"},
        {0644, "has mode 0644"},
    };
    for (const Case& c : cases) {
        test::CapturedLog log;
        ASSERT_EQ(::chmod(path.c_str(), c.mode), 0);
        ServerIdentity identity;
        EXPECT_TRUE(PrepareServerIdentity(path, identity)) << c.mode;
        EXPECT_EQ(KeyToHex(identity.seed), kSeedHex);
        const std::string expected =
            c.warning ? "Server identity file " + path + " " + c.warning + ": other users may read" : std::string();
        // This count looks for the general phrase, so it must be 0 for modes 0600 and 0400, and a
        // line with the wrong path or mode would still be counted. The next one asks for the full
        // text, such as mode 0640 for a file its group can read.
        EXPECT_EQ(log.Count("other users may read"), c.warning ? 1u : 0u) << c.mode;
        if (c.warning) EXPECT_EQ(log.Count(expected), 1u) << c.mode;
    }
}

TEST(ServerIdentityFileTest, SavedFilesArePrivateAndLowerCase) {
    test::TempFolder folder;
    // Neither Net nor deeper exists yet, so the save has to create both folders.
    const std::string path = folder / "Net/deeper/server_identity.key";
    ServerIdentity identity = ServerIdentity::Generate();
    ASSERT_TRUE(SaveServerIdentity(identity, path));
    EXPECT_EQ(ModeOf(path), 0600u);
    EXPECT_EQ(platform::ReadFileToString(path).value_or(""), KeyToHex(identity.seed) + "\n");
    // No temporary sibling stays behind.
    std::size_t files = 0;
    for (const auto& entry : std::filesystem::directory_iterator(folder / "Net/deeper")) (void)entry, ++files;
    EXPECT_EQ(files, 1u);

    // A readable-by-all file is replaced by a private one.
    ASSERT_TRUE(platform::WriteFileAtomic(path, "x"));
    ::chmod(path.c_str(), 0644);
    ASSERT_TRUE(SaveServerIdentity(identity, path));
    EXPECT_EQ(ModeOf(path), 0600u);
    EXPECT_FALSE(SaveServerIdentity(ServerIdentity{}, path));
}

TEST(ServerIdentityFileTest, StartUpKeepsTheKeyAndRefusesABrokenFile) {
    test::CapturedLog log;
    test::TempFolder folder;
    const std::string path = DefaultServerIdentityPath(folder.Path().string());
    EXPECT_EQ(path, folder.Path().string() + "/Net/server_identity.key");

    ServerIdentity first, second;
    ASSERT_TRUE(PrepareServerIdentity(path, first));
    EXPECT_EQ(log.Count("Generated server identity -> " + path), 1u);
    ASSERT_TRUE(PrepareServerIdentity(path, second));
    EXPECT_EQ(first.publicKey, second.publicKey);
    // Two starts have run by now, one that generated the key and one that loaded it. Both must log
    // the same public key, which gives the count of 2.
    EXPECT_EQ(log.Count("Server public key: " + KeyToHex(first.publicKey) + "  (clients pin it with --server-key=...)"),
              2u);

    // An upper-case file loads and is left as it is.
    const std::string upper = Upper(KeyToHex(first.seed)) + "\n";
    ASSERT_TRUE(platform::WriteFileAtomic(path, upper));
    ServerIdentity third;
    ASSERT_TRUE(PrepareServerIdentity(path, third));
    EXPECT_EQ(third.publicKey, first.publicKey);
    EXPECT_EQ(platform::ReadFileToString(path).value_or(""), upper);

    // A damaged file stops the start and is not overwritten.
    ASSERT_TRUE(platform::WriteFileAtomic(path, "not a key\n"));
    ServerIdentity broken;
    EXPECT_FALSE(PrepareServerIdentity(path, broken));
    // Clients pin the public key, so writing a new seed over a damaged file would change the
    // server's identity for them. The content has to stay for someone to repair.
    EXPECT_EQ(platform::ReadFileToString(path).value_or(""), "not a key\n");
    EXPECT_EQ(log.Count("is not a 64-hex-digit seed; refusing to start"), 1u);
}

}  // namespace
}  // namespace zorv::net
