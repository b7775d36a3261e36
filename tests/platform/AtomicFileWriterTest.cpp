// The atomic writer: patched headers, read-back, discards, and writers killed
// half-way (a child process stopped mid-write and killed) leaving nothing.

#include "platform/AtomicFileWriter.h"

#include <gtest/gtest.h>

#include <csignal>
#include <filesystem>
#include <fstream>
#include <string>

#include <sys/wait.h>
#include <unistd.h>

#include "PlatformTestSupport.h"
#include "platform/FileSystem.h"

namespace fs = std::filesystem;
using zorv::platform::AtomicFileWriter;
using zorv::test::TempFolder;

namespace {

std::string Slurp(const fs::path& p) {
    std::ifstream in(p, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

std::size_t EntryCount(const fs::path& folder) {
    return static_cast<std::size_t>(std::distance(fs::directory_iterator(folder), fs::directory_iterator()));
}

// Runs `writeSome` in a child that then reports through a pipe and blocks;
// the child is killed once it has reported. True when it reported.
template <typename Fn>
bool KillMidWrite(Fn writeSome) {
    int fds[2];
    if (::pipe(fds) != 0) return false;
    const pid_t child = ::fork();
    if (child < 0) return false;
    if (child == 0) {
        ::close(fds[0]);
        writeSome();
        const char byte = 1;
        (void)!::write(fds[1], &byte, 1);
        for (;;) ::pause();
    }
    ::close(fds[1]);
    char byte = 0;
    const bool reported = ::read(fds[0], &byte, 1) == 1;
    ::close(fds[0]);
    ::kill(child, SIGKILL);
    int status = 0;
    ::waitpid(child, &status, 0);
    return reported && WIFSIGNALED(status);
}

TEST(AtomicFileWriter, KilledWritersLeaveTheOldFileAndNoTemporaries) {
    TempFolder tmp;
    const std::string target = tmp / "save.bin";
    {
        std::ofstream(target, std::ios::binary) << "old";
    }
    for (int round = 0; round < 3; ++round) {
        ASSERT_TRUE(KillMidWrite([&] {
            static AtomicFileWriter writer;  // still open when the child is killed
            if (!writer.Open(target) || !writer.Write(std::string(1 << 20, 'x'))) ::_exit(1);
        })) << "round " << round;
    }
    // Killed with the whole file written and the writer's temporary name taken.
    ASSERT_TRUE(KillMidWrite([&] {
        if (!zorv::platform::WriteFileAtomic(tmp / "other.bin", "first")) ::_exit(1);
        static AtomicFileWriter writer;
        if (!writer.Open(tmp / "other.bin") || !writer.Write("second")) ::_exit(1);
    }));
    EXPECT_EQ(Slurp(target), "old");
    EXPECT_EQ(Slurp(tmp / "other.bin"), "first");
    EXPECT_EQ(EntryCount(tmp.Path()), 2u);
}

TEST(AtomicFileWriter, PatchesReadsBackAndCommitsWhole) {
    TempFolder tmp;
    const std::string target = tmp / "deep/pak.bin";
    AtomicFileWriter writer;
    EXPECT_FALSE(writer.Open(target));  // the folder must exist
    fs::create_directory(tmp / "deep");
    ASSERT_TRUE(writer.Open(target));
    EXPECT_FALSE(fs::exists(target));
    ASSERT_TRUE(writer.Write("HEAD-body"));
    ASSERT_TRUE(writer.WriteAt(0, "head", 4));
    char back[9] = {};
    ASSERT_TRUE(writer.ReadAt(0, back, 9));
    EXPECT_EQ(std::string(back, 9), "head-body");
    EXPECT_FALSE(writer.ReadAt(5, back, 5));  // beyond what was written
    EXPECT_EQ(writer.Size(), 9u);
    EXPECT_EQ(EntryCount(tmp / "deep"), 0u);  // nothing named until the commit
    ASSERT_TRUE(writer.Commit());
    EXPECT_FALSE(writer.IsOpen());
    EXPECT_EQ(Slurp(target), "head-body");
    EXPECT_EQ(EntryCount(tmp / "deep"), 1u);
}

TEST(AtomicFileWriter, DiscardedAndFailedWritesLeaveTheTargetAlone) {
    TempFolder tmp;
    const std::string target = tmp / "keep.txt";
    {
        std::ofstream(target, std::ios::binary) << "kept";
    }
    {
        AtomicFileWriter writer;
        ASSERT_TRUE(writer.Open(target));
        ASSERT_TRUE(writer.Write("dropped"));
    }  // destroyed without a commit
    AtomicFileWriter writer;
    ASSERT_TRUE(writer.Open(target));
    ASSERT_TRUE(writer.Write("dropped"));
    writer.Discard();
    EXPECT_FALSE(writer.Commit());
    EXPECT_FALSE(writer.Write("x"));
    EXPECT_FALSE(writer.Open(""));
    EXPECT_EQ(Slurp(target), "kept");
    EXPECT_EQ(EntryCount(tmp.Path()), 1u);
}

}  // namespace
