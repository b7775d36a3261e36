/*
 * Keeps a list of watched directories, each with its own platform handle and callback, and reports
 * changes only when Poll is called. Callbacks therefore run on the polling thread, inside Poll.
 */
#include "asset/FileWatcher.h"

#include <algorithm>

#include "platform/DirectoryWatch.h"

namespace zorv::asset {

FileWatcher::FileWatcher() = default;
FileWatcher::~FileWatcher() = default;

bool FileWatcher::AddWatch(std::string_view directory, Callback callback, bool recursive, std::string* why) {
    // Names are compared as text, so "a" and "a/" count as two directories.
    if (IsWatching(directory)) {
        if (why) *why = "it is watched already";
        return false;
    }
    auto handle = std::make_unique<platform::DirectoryWatch>();
    // Opened before the entry is added, so a failure leaves the list unchanged.
    if (!handle->Open(std::string(directory), recursive, why)) return false;
    m_entries.push_back({std::string(directory), std::move(callback), recursive, std::move(handle)});
    return true;
}

bool FileWatcher::IsWatching(std::string_view directory) const {
    return std::any_of(m_entries.begin(), m_entries.end(), [&](const WatchEntry& e) { return e.directory == directory; });
}

bool FileWatcher::RemoveWatch(std::string_view directory) {
    auto it = std::find_if(m_entries.begin(), m_entries.end(),
                           [&](const WatchEntry& e) { return e.directory == directory; });
    if (it == m_entries.end()) return false;
    // Erasing the entry also destroys its handle and callback.
    m_entries.erase(it);
    return true;
}

void FileWatcher::Poll() {
    std::vector<platform::DirectoryChange> changes;
    for (WatchEntry& entry : m_entries) {
        if (!entry.handle) continue;
        // A directory whose read does not give Ok is passed over for this poll; the others are
        // still served.
        if (entry.handle->Read(changes) != platform::DirectoryReadResult::Ok) continue;
        if (!entry.callback) continue;
        for (const platform::DirectoryChange& change : changes) {
            FileChangeEvent event;
            event.path = entry.directory + "/" + change.name;
            // Converted by value, so both enums must number their kinds alike.
            event.kind = static_cast<FileChangeKind>(change.kind);
            entry.callback(event);
        }
    }
}

}  // namespace zorv::asset
