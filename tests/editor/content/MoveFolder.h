#pragma once
// A temporary folder that is the current folder for one test (asset paths are
// relative to it) with file helpers, and a folder made unwritable for a while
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

// While alive, nothing can be created, renamed or removed in the folder: its
// mode is 0555 and, for root, which modes do not stop, it is immutable.
class UnwritableFolder {
public:
    explicit UnwritableFolder(fs::path folder) : m_folder(std::move(folder)) {
        ::chmod(m_folder.c_str(), 0555);
        if (::geteuid() != 0) {
            m_locked = true;
            return;
        }
        const int fd = ::open(m_folder.c_str(), O_RDONLY | O_DIRECTORY);
        if (fd < 0) return;
        int flags = 0;
        if (::ioctl(fd, FS_IOC_GETFLAGS, &flags) == 0) {
            flags |= FS_IMMUTABLE_FL;
            m_locked = ::ioctl(fd, FS_IOC_SETFLAGS, &flags) == 0;
        }
        ::close(fd);
    }
    ~UnwritableFolder() {
        const int fd = ::open(m_folder.c_str(), O_RDONLY | O_DIRECTORY);
        if (fd >= 0) {
            int flags = 0;
            if (::ioctl(fd, FS_IOC_GETFLAGS, &flags) == 0 && (flags & FS_IMMUTABLE_FL)) {
                flags &= ~FS_IMMUTABLE_FL;
                (void)::ioctl(fd, FS_IOC_SETFLAGS, &flags);
            }
            ::close(fd);
        }
        ::chmod(m_folder.c_str(), 0755);
    }
    UnwritableFolder(const UnwritableFolder&) = delete;
    UnwritableFolder& operator=(const UnwritableFolder&) = delete;
    // False when this process cannot make it so (root on a file system without the flag).
    bool Locked() const { return m_locked; }

private:
    fs::path m_folder;
    bool m_locked = false;
};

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

    fs::path previous;
    fs::path root;
};

}  // namespace zorv::editor::test
