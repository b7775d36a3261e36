/*
 * Moves an item into a freedesktop.org Trash by renaming it, after recording where it came from.
 * MoveToRecycleBin makes the path absolute, has FindTrash pick a Trash on the item's own device,
 * reserves a name by creating the .trashinfo file, and only then renames the item into files/. The
 * device must match because rename cannot cross file systems. When the rename fails, the item
 * stays in place and its record is removed.
 */
#include "platform/RecycleBin.h"

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <filesystem>
#include <optional>
#include <system_error>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include "platform/FileSystem.h"

namespace zorv::platform {

namespace fs = std::filesystem;

namespace {

struct TrashLocation {
    std::string root;       // the Trash folder holding files/ and info/
    std::string pathBase;   // prefix stripped from Path= ("" for absolute)
};

// A relative XDG_DATA_HOME is ignored in favour of the default below the home folder; an empty
// result means there is no home Trash.
std::string HomeTrash() {
    if (const char* data = std::getenv("XDG_DATA_HOME"); data && data[0] == '/')
        return std::string(data) + "/Trash";
    std::string home = GetHomeDirectory();
    return home.empty() ? std::string() : home + "/.local/share/Trash";
}

// An existing folder is accepted whatever its mode, while lstat makes a symbolic link in its place
// fail. errno is tested before lstat can overwrite it.
bool MakeFolder(const std::string& path, mode_t mode) {
    if (::mkdir(path.c_str(), mode) == 0) return true;
    struct stat st;
    return errno == EEXIST && ::lstat(path.c_str(), &st) == 0 && S_ISDIR(st.st_mode);
}

bool PrepareTrash(const std::string& root) {
    return MakeFolder(root, 0700) && MakeFolder(root + "/files", 0700) && MakeFolder(root + "/info", 0700);
}

// Deepest ancestor of `path` that is still on `device`: the mount's top folder.
std::string TopFolder(fs::path path, dev_t device) {
    // With a mount at /media/usb, /media/usb/a/b climbs to /media/usb and stops, as /media has
    // another device number. "/" is its own parent, which also ends the loop.
    while (path.has_parent_path() && path.parent_path() != path) {
        struct stat st;
        if (::lstat(path.parent_path().c_str(), &st) != 0 || st.st_dev != device) break;
        path = path.parent_path();
    }
    return path.string();
}

// Tries the home Trash, then the shared per-user folder, then the user's own folder at the top of
// the mount. The last two record paths relative to that top, hence their non-empty base.
std::optional<TrashLocation> FindTrash(const std::string& absolute, dev_t device) {
    std::string home = HomeTrash();
    if (!home.empty()) {
        // The data home may not exist yet; the Trash inside it is private.
        std::error_code ec;
        fs::create_directories(fs::path(home).parent_path(), ec);
        struct stat st;
        // The home Trash has to exist before its device can be read, so it may be created and then
        // not chosen.
        if (!ec && MakeFolder(home, 0700) && ::stat(home.c_str(), &st) == 0 && st.st_dev == device &&
            PrepareTrash(home))
            return TrashLocation{home, ""};
    }
    std::string top = TopFolder(fs::path(absolute).parent_path(), device);
    std::string uid = std::to_string(::getuid());
    // $top/.Trash/$uid only under a shared, sticky, real .Trash folder.
    std::string shared = top + "/.Trash";
    struct stat st;
    // PrepareTrash comes last, so nothing is created below a .Trash that fails the tests.
    if (::lstat(shared.c_str(), &st) == 0 && S_ISDIR(st.st_mode) && (st.st_mode & S_ISVTX) &&
        PrepareTrash(shared + "/" + uid))
        return TrashLocation{shared + "/" + uid, top};
    std::string own = top + "/.Trash-" + uid;
    if (PrepareTrash(own)) return TrashLocation{own, top};
    return std::nullopt;
}

std::string PercentEncode(const std::string& path) {
    static const char* kHex = "0123456789ABCDEF";
    std::string out;
    // The unsigned type keeps bytes above 127 from giving a negative index into kHex: a space
    // becomes %20 and byte 0xC3 becomes %C3.
    for (unsigned char c : path) {
        bool plain = (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '/' ||
                     c == '-' || c == '_' || c == '.' || c == '~';
        if (plain) {
            out.push_back(static_cast<char>(c));
        } else {
            out.push_back('%');
            out.push_back(kHex[c >> 4]);
            out.push_back(kHex[c & 15]);
        }
    }
    return out;
}

std::string DeletionDate() {
    time_t now = std::time(nullptr);
    std::tm local{};
    localtime_r(&now, &local);
    char buffer[32];
    std::strftime(buffer, sizeof buffer, "%Y-%m-%dT%H:%M:%S", &local);
    return buffer;
}

// write may take fewer bytes than asked, so each round resumes at `done`; an interrupted call is
// repeated.
bool WriteWhole(int fd, const std::string& text) {
    std::size_t done = 0;
    while (done < text.size()) {
        ssize_t n = ::write(fd, text.data() + done, text.size() - done);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) return false;
        done += static_cast<std::size_t>(n);
    }
    return true;
}

}  // namespace

bool CanMoveToRecycleBin() { return true; }

bool MoveToRecycleBin(const std::string& path) {
    if (path.empty()) return false;
    std::string absolute;
    try {
        std::error_code ec;
        fs::path p = fs::absolute(fs::path(path), ec);
        if (ec) return false;
        // Normalising works on the text alone and leaves links unresolved, so trashing a link
        // moves the link and not its target.
        absolute = p.lexically_normal().string();
    } catch (...) {
        return false;
    }
    while (absolute.size() > 1 && absolute.back() == '/') absolute.pop_back();
    if (absolute.empty() || absolute == "/") return false;

    struct stat item;
    if (::lstat(absolute.c_str(), &item) != 0) return false;
    std::optional<TrashLocation> trash = FindTrash(absolute, item.st_dev);
    if (!trash) return false;
    // Refuse to trash the Trash itself or a folder holding it.
    if ((trash->root + "/").rfind(absolute + "/", 0) == 0) return false;

    std::string recorded = absolute;
    // With base /media/usb, /media/usb/a/b is recorded as a/b; the 1 skips the slash. Base "/"
    // keeps the absolute path.
    if (!trash->pathBase.empty() && trash->pathBase != "/") recorded = absolute.substr(trash->pathBase.size() + 1);
    const std::string info = "[Trash Info]\nPath=" + PercentEncode(recorded) + "\nDeletionDate=" + DeletionDate() + "\n";

    const std::string base = fs::path(absolute).filename().string();
    // The names tried are base, base.2, base.3 and so on up to base.9999.
    for (int attempt = 1; attempt < 10000; ++attempt) {
        std::string name = attempt == 1 ? base : base + "." + std::to_string(attempt);
        std::string infoPath = trash->root + "/info/" + name + ".trashinfo";
        // The exclusive create of the .trashinfo reserves the name.
        int fd = ::open(infoPath.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0600);
        if (fd < 0) {
            if (errno == EEXIST) continue;
            return false;
        }
        // The record is flushed before the item moves, so that a crash does not leave a trashed
        // item without its origin.
        bool written = WriteWhole(fd, info) && ::fsync(fd) == 0;
        // close stands first so that it runs even after a failed write, and its own error counts
        // too.
        written = ::close(fd) == 0 && written;
        std::string destination = trash->root + "/files/" + name;
        struct stat taken;
        // rename would silently replace an existing file, so the destination has to be absent
        // first.
        if (written && ::lstat(destination.c_str(), &taken) != 0 &&
            ::rename(absolute.c_str(), destination.c_str()) == 0)
            return true;
        // Tells a taken name, which moves on to the next suffix, from a real failure, which ends
        // the attempt.
        bool nameTaken = written && ::lstat(destination.c_str(), &taken) == 0;
        ::unlink(infoPath.c_str());
        if (!nameTaken) return false;
    }
    return false;
}

}  // namespace zorv::platform
