#pragma once
// Reports changes inside watched folders to callbacks, without a thread of
// its own: Poll, called once per frame, collects what the system queued.

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace zorv::platform {
class DirectoryWatch;
}

namespace zorv::asset {

enum class FileChangeKind : std::uint8_t { Created = 0, Modified = 1, Deleted = 2 };

struct FileChangeEvent {
    std::string path;  // the folder as registered, "/", the name relative to it
    FileChangeKind kind = FileChangeKind::Modified;
};

class FileWatcher {
public:
    using Callback = std::function<void(const FileChangeEvent&)>;

    FileWatcher();
    ~FileWatcher();
    FileWatcher(const FileWatcher&) = delete;
    FileWatcher& operator=(const FileWatcher&) = delete;

    // False when the folder (compared byte for byte) is already watched or
    // cannot be watched (the reason in `why` when given); the callback is
    // dropped then.
    bool AddWatch(std::string_view directory, Callback callback, bool recursive = true, std::string* why = nullptr);
    bool IsWatching(std::string_view directory) const;
    bool RemoveWatch(std::string_view directory);
    // Callbacks run here and must not add or remove watches of this watcher.
    // When the system lost changes of a folder, nothing of that read is delivered.
    void Poll();

private:
    struct WatchEntry {
        std::string directory;
        Callback callback;
        bool recursive = true;
        std::unique_ptr<platform::DirectoryWatch> handle;
    };
    std::vector<WatchEntry> m_entries;
};

}  // namespace zorv::asset
