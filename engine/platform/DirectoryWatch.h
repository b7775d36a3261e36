#pragma once
// Change notifications for one folder (and, when asked, every folder below
// it) without a thread: the kernel queues the changes and Read collects them.
// Linux: one inotify instance per watch, one inotify watch per folder; folders
// created later get theirs when their creation is read.

#include <cstdint>
#include <string>
#include <unordered_map>
#include <vector>

namespace zorv::platform {

enum class DirectoryChangeKind : std::uint8_t { Created = 0, Modified = 1, Deleted = 2 };

struct DirectoryChange {
    std::string name;  // relative to the watched folder, "/" between folders
    DirectoryChangeKind kind = DirectoryChangeKind::Modified;
};

enum class DirectoryReadResult : std::uint8_t {
    Ok = 0,        // `changes` holds what arrived (possibly nothing)
    Overflow = 1,  // the kernel dropped changes; nothing of this read is delivered
};

class DirectoryWatch {
public:
    DirectoryWatch() = default;
    ~DirectoryWatch();
    DirectoryWatch(const DirectoryWatch&) = delete;
    DirectoryWatch& operator=(const DirectoryWatch&) = delete;

    // False when the folder does not exist or cannot be watched, with the
    // system's reason in `why` when given.
    bool Open(const std::string& directory, bool recursive, std::string* why = nullptr);
    // Never blocks. A rename arrives as Deleted (old name) then Created (new name).
    DirectoryReadResult Read(std::vector<DirectoryChange>& changes);
    void Close();
    bool IsOpen() const { return m_fd >= 0; }

private:
    // Watches `relative` (and below it when recursive); with `report`, every
    // entry found there is reported as Created, since it may have appeared
    // before its folder's watch existed.
    void AddTree(const std::string& relative, bool report, std::vector<DirectoryChange>* changes);
    bool AddFolder(const std::string& relative);
    void RemoveTree(const std::string& relative);
    std::string FullPath(const std::string& relative) const;

    int m_fd = -1;
    bool m_recursive = false;
    std::string m_root;
    std::unordered_map<int, std::string> m_folders;  // watch descriptor -> relative folder ("" for the root)
};

}  // namespace zorv::platform
