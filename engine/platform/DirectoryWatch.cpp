/*
 * Turns raw inotify events into changes named relative to the watched root. Open creates the
 * inotify instance and registers the folders, and Read drains the queue while keeping the map from
 * watch descriptor to folder path in step with folders that appear, move or vanish. That map is
 * the only way to tell where an event happened, since the kernel reports just a descriptor and an
 * entry name.
 */
#include "platform/DirectoryWatch.h"

#include <cerrno>
#include <cstring>
#include <filesystem>
#include <system_error>

#include <sys/inotify.h>
#include <unistd.h>

namespace zorv::platform {
namespace {

// IN_ONLYDIR makes adding a watch fail on anything but a folder. IN_EXCL_UNLINK ends events for
// files already unlinked but still held open.
constexpr std::uint32_t kFolderMask = IN_CREATE | IN_DELETE | IN_MODIFY | IN_MOVED_FROM | IN_MOVED_TO | IN_ONLYDIR |
                                      IN_EXCL_UNLINK;

std::string Join(const std::string& folder, const char* name) {
    return folder.empty() ? std::string(name) : folder + "/" + name;
}

}  // namespace

DirectoryWatch::~DirectoryWatch() {
    Close();
}

bool DirectoryWatch::Open(const std::string& directory, bool recursive, std::string* why) {
    Close();
    m_fd = ::inotify_init1(IN_NONBLOCK | IN_CLOEXEC);
    if (m_fd < 0) {
        if (why) *why = std::strerror(errno);
        return false;
    }
    m_root = directory;
    m_recursive = recursive;
    // `errno` is read before Close, whose own system call could overwrite it.
    if (!AddFolder("")) {
        if (why) *why = std::strerror(errno);
        Close();
        return false;
    }
    // What exists at this point is the baseline, so it is watched but not reported.
    if (recursive) AddTree("", false, nullptr);
    return true;
}

void DirectoryWatch::Close() {
    if (m_fd >= 0) ::close(m_fd);
    // Closing the descriptor also frees its watches in the kernel, so clearing the map is enough.
    m_fd = -1;
    m_folders.clear();
}

std::string DirectoryWatch::FullPath(const std::string& relative) const {
    return relative.empty() ? m_root : m_root + "/" + relative;
}

bool DirectoryWatch::AddFolder(const std::string& relative) {
    int wd = ::inotify_add_watch(m_fd, FullPath(relative).c_str(), kFolderMask);
    if (wd < 0) return false;
    // For a folder already watched, inotify returns the same descriptor, so adding it again only
    // refreshes its path.
    m_folders[wd] = relative;
    return true;
}

void DirectoryWatch::AddTree(const std::string& relative, bool report, std::vector<DirectoryChange>* changes) {
    namespace fs = std::filesystem;
    std::error_code ec;
    for (fs::directory_iterator it(FullPath(relative), ec), end; !ec && it != end; it.increment(ec)) {
        const std::string child = Join(relative, it->path().filename().c_str());
        if (report && changes) changes->push_back({child, DirectoryChangeKind::Created});
        std::error_code statusError;
        // Symbolic links are not followed, so a link to a parent folder cannot cause endless
        // recursion. A folder that vanished meanwhile fails in AddFolder and is skipped.
        if (it->is_directory(statusError) && !it->is_symlink(statusError) && AddFolder(child))
            AddTree(child, report, changes);
    }
}

void DirectoryWatch::RemoveTree(const std::string& relative) {
    // The slash keeps siblings out: removing "a/b" also takes "a/b/c" but not "a/bc".
    const std::string prefix = relative + "/";
    for (auto it = m_folders.begin(); it != m_folders.end();) {
        if (it->second == relative || it->second.compare(0, prefix.size(), prefix) == 0) {
            ::inotify_rm_watch(m_fd, it->first);
            it = m_folders.erase(it);
        } else {
            ++it;
        }
    }
}

DirectoryReadResult DirectoryWatch::Read(std::vector<DirectoryChange>& changes) {
    changes.clear();
    if (m_fd < 0) return DirectoryReadResult::Ok;
    bool overflow = false;
    alignas(inotify_event) char buffer[16384];
    for (;;) {
        ssize_t n = ::read(m_fd, buffer, sizeof buffer);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) break;  // EAGAIN: the queue is empty
        for (ssize_t at = 0; at < n;) {
            const auto* event = reinterpret_cast<const inotify_event*>(buffer + at);
            // Events vary in length, `len` being the padded name. The step is taken before any
            // `continue`, or the loop would stay on one event.
            at += static_cast<ssize_t>(sizeof(inotify_event) + event->len);
            if (event->mask & IN_Q_OVERFLOW) {
                overflow = true;
                continue;
            }
            // The kernel sends this once a watch is gone, which is how deleted folders leave the
            // map.
            if (event->mask & IN_IGNORED) {
                m_folders.erase(event->wd);
                continue;
            }
            auto folder = m_folders.find(event->wd);
            // Events still queued for a folder that RemoveTree dropped end here, as do events
            // without an entry name.
            if (folder == m_folders.end() || event->len == 0) continue;
            const std::string name = Join(folder->second, event->name);
            const bool isFolder = (event->mask & IN_ISDIR) != 0;
            if (event->mask & (IN_CREATE | IN_MOVED_TO)) {
                changes.push_back({name, DirectoryChangeKind::Created});
                // The watch is added before the listing, so an entry created in between is not
                // missed, though it may be reported twice.
                if (isFolder && m_recursive && AddFolder(name)) AddTree(name, true, &changes);
            } else if (event->mask & (IN_DELETE | IN_MOVED_FROM)) {
                changes.push_back({name, DirectoryChangeKind::Deleted});
                // A moved folder keeps its kernel watch and would go on reporting under its old
                // path. A deleted one loses its watch by itself.
                if (isFolder && m_recursive && (event->mask & IN_MOVED_FROM)) RemoveTree(name);
            } else if (event->mask & IN_MODIFY) {
                changes.push_back({name, DirectoryChangeKind::Modified});
            }
        }
    }
    if (!overflow) return DirectoryReadResult::Ok;
    // Lost events may include folder creations: watch whatever exists now.
    changes.clear();
    if (m_recursive) AddTree("", false, nullptr);
    return DirectoryReadResult::Overflow;
}

}  // namespace zorv::platform
