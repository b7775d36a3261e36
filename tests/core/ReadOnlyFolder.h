#pragma once
// Test helper: a folder that refuses new entries while the helper lives. The
// permission bits stop ordinary users; for root, whom they do not stop, the
// folder is also made immutable. Both are undone when the helper goes away.

#include <fcntl.h>
#include <linux/fs.h>
#include <sys/ioctl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <system_error>

namespace zorv::test {

class ReadOnlyFolder {
public:
    explicit ReadOnlyFolder(std::filesystem::path path) : m_path(std::move(path)) {
        namespace fs = std::filesystem;
        std::error_code ec;
        fs::permissions(m_path, fs::perms::owner_read | fs::perms::owner_exec, fs::perm_options::replace, ec);
        if (TakesNewEntries()) m_immutable = SetImmutable(true);
        m_refuses = !TakesNewEntries();
    }
    ~ReadOnlyFolder() {
        if (m_immutable) (void)SetImmutable(false);
        std::error_code ec;
        std::filesystem::permissions(m_path, std::filesystem::perms::owner_all, ec);
    }
    ReadOnlyFolder(const ReadOnlyFolder&) = delete;
    ReadOnlyFolder& operator=(const ReadOnlyFolder&) = delete;

    // False when this file system let a new entry in all the same.
    bool Refuses() const { return m_refuses; }

private:
    bool TakesNewEntries() const {
        const std::filesystem::path probe = m_path / ".write-probe";
        if (::mkdir(probe.c_str(), 0700) != 0) return false;
        ::rmdir(probe.c_str());
        return true;
    }
    bool SetImmutable(bool on) const {
        const int fd = ::open(m_path.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
        if (fd < 0) return false;
        int flags = 0;
        bool ok = ::ioctl(fd, FS_IOC_GETFLAGS, &flags) == 0;
        if (ok) {
            flags = on ? (flags | FS_IMMUTABLE_FL) : (flags & ~FS_IMMUTABLE_FL);
            ok = ::ioctl(fd, FS_IOC_SETFLAGS, &flags) == 0;
        }
        ::close(fd);
        return ok;
    }

    std::filesystem::path m_path;
    bool m_immutable = false;
    bool m_refuses = false;
};

}  // namespace zorv::test
