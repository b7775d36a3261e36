#pragma once
// A temporary folder that is the current folder for one test (asset paths are
// relative to it), with file helpers and a folder that can be made unwritable
// (also for root, through the immutable flag where the file system has one).

#include <gtest/gtest.h>

#include <fcntl.h>
#include <linux/fs.h>
#include <sys/ioctl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

namespace zorv::editor::test {

namespace fs = std::filesystem;

class MoveFolder : public ::testing::Test {
protected:
    void SetUp() override {
        previous = fs::current_path();
        root = fs::temp_directory_path() / ("zorv_move_" + std::to_string(::getpid()) + "_" +
                                            ::testing::UnitTest::GetInstance()->current_test_info()->name());
        fs::remove_all(root);
        fs::create_directories(root);
        fs::current_path(root);
    }
    void TearDown() override {
        if (!locked.empty()) Unlock();
        fs::current_path(previous);
        std::error_code ec;
        fs::remove_all(root, ec);
    }

    static void Write(const fs::path& path, const std::string& text) {
        if (path.has_parent_path()) fs::create_directories(path.parent_path());
        std::ofstream(path, std::ios::binary) << text;
    }
    static std::string Read(const fs::path& path) {
        std::ifstream in(path, std::ios::binary);
        std::ostringstream out;
        out << in.rdbuf();
        return out.str();
    }

    // Nothing can be created, renamed or removed in `folder` until the test ends.
    // False when this process cannot make it so (root without the immutable flag).
    bool Lock(const fs::path& folder) {
        locked = folder;
        ::chmod(folder.c_str(), 0555);
        if (::geteuid() != 0) return true;
        const int fd = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY);
        if (fd < 0) return false;
        int flags = 0;
        const bool set = ::ioctl(fd, FS_IOC_GETFLAGS, &flags) == 0 && ((flags |= FS_IMMUTABLE_FL), ::ioctl(fd, FS_IOC_SETFLAGS, &flags) == 0);
        ::close(fd);
        return set;
    }
    void Unlock() {
        const int fd = ::open(locked.c_str(), O_RDONLY | O_DIRECTORY);
        if (fd >= 0) {
            int flags = 0;
            if (::ioctl(fd, FS_IOC_GETFLAGS, &flags) == 0 && (flags & FS_IMMUTABLE_FL)) {
                flags &= ~FS_IMMUTABLE_FL;
                (void)::ioctl(fd, FS_IOC_SETFLAGS, &flags);
            }
            ::close(fd);
        }
        ::chmod(locked.c_str(), 0755);
        locked.clear();
    }

    fs::path previous;
    fs::path root;
    fs::path locked;
};

}  // namespace zorv::editor::test
