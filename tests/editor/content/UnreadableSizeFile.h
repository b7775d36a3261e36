#pragma once
// A regular file whose size cannot be read through its path, even by root:
// its folder's path fits the system's limit, the file's path does not, so a
// folder walk lists it but asking for its size fails. Made with a handle on
// the folder and removed the same way (a path-based removal cannot reach it).

#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <climits>
#include <filesystem>
#include <string>

namespace zorv::test {

class UnreadableSizeFile {
public:
    // `relativeFolder` (say "Assets") below the working folder `cwd` gets a deep
    // chain of folders ending in a file named by fill characters and `suffix`.
    // The path limit applies to the text a caller passes: here the path
    // relative to `cwd`, which is what a walk from "Assets" asks about.
    UnreadableSizeFile(const std::filesystem::path& cwd, const std::string& relativeFolder, const std::string& suffix) {
        constexpr std::size_t kFolderLength = 3900;
        std::string relative = relativeFolder;
        while (relative.size() + 1 < kFolderLength)
            relative += "/" + std::string(std::min<std::size_t>(250, kFolderLength - relative.size() - 1), 'd');
        m_folder = cwd / relative;
        std::filesystem::create_directories(m_folder);
        m_name = std::string(PATH_MAX + 8 - relative.size() - suffix.size(), 'f') + suffix;
        m_relativePath = relative + "/" + m_name;
        m_dir = ::open(m_folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
        if (m_dir >= 0) {
            const int fd = ::openat(m_dir, m_name.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
            if (fd >= 0) {
                m_made = ::write(fd, "twelve bytes", 12) == 12;
                ::close(fd);
            }
        }
    }
    ~UnreadableSizeFile() {
        if (m_dir >= 0) {
            ::unlinkat(m_dir, m_name.c_str(), 0);
            ::close(m_dir);
        }
    }
    UnreadableSizeFile(const UnreadableSizeFile&) = delete;
    UnreadableSizeFile& operator=(const UnreadableSizeFile&) = delete;

    bool Made() const { return m_made; }
    const std::string& Name() const { return m_name; }
    // As a walk from the working folder lists it.
    const std::string& RelativePath() const { return m_relativePath; }
    const std::filesystem::path& Folder() const { return m_folder; }

private:
    std::filesystem::path m_folder;
    std::string m_name;
    std::string m_relativePath;
    int m_dir = -1;
    bool m_made = false;
};

}  // namespace zorv::test
