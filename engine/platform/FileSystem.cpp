/*
 * Gives the rest of the program its file access on Linux: standard folders, file queries, bounded
 * reads, atomic writes, renames, link checks and listings. Folder lookups start from the
 * environment and fall back to the home folder. The bounded reads share one opening step that
 * refuses special and oversized files, and the whole-file writers make missing parent folders and
 * then go through AtomicFileWriter. Failures come back as false, an empty value or an empty
 * optional, with the cause in an optional string where the signature has one.
 */
#include "platform/FileSystem.h"

#include "platform/AtomicFileWriter.h"

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <climits>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <system_error>

#include <fcntl.h>
#include <stdio.h>
#include <pwd.h>
#include <sys/stat.h>
#include <unistd.h>

namespace zorv::platform {

namespace fs = std::filesystem;

namespace {


// XDG base folders must be absolute to be honoured.
std::string XdgBase(const char* variable, const char* homeRelative) {
    if (const char* value = std::getenv(variable); value && value[0] == '/') return value;
    std::string home = GetHomeDirectory();
    // With no home folder the result is empty, not a path at the root. With home "/home/user" and
    // the variable unset, ".cache" gives "/home/user/.cache".
    if (home.empty()) return {};
    return home + "/" + homeRelative;
}

}  // namespace

std::string GetExecutablePath() {
    char buffer[PATH_MAX];
    ssize_t n = ::readlink("/proc/self/exe", buffer, sizeof buffer);
    // readlink cuts a long path short without an error and adds no terminator. A result that fills
    // the whole buffer may be cut, so it counts as a failure, and the string is built from the
    // returned length.
    if (n <= 0 || static_cast<std::size_t>(n) >= sizeof buffer) return {};
    return std::string(buffer, static_cast<std::size_t>(n));
}

std::string GetExecutableDirectory() {
    std::string exe = GetExecutablePath();
    if (exe.empty()) return ".";
    std::size_t slash = exe.find_last_of('/');
    if (slash == std::string::npos) return ".";
    // Steps back over the separator so that the result has no trailing slash: "/opt/app/run" gives
    // "/opt/app". For "/run" nothing but the slash is left, and the root itself is returned.
    std::size_t end = exe.find_last_not_of('/', slash);
    if (end == std::string::npos) return "/";
    return exe.substr(0, end + 1);
}

std::string GetHomeDirectory() {
    // HOME wins over the password database, so a user or a test can redirect every folder derived
    // from it. An empty HOME counts as unset.
    if (const char* home = std::getenv("HOME"); home && *home) return home;
    struct passwd pw;
    struct passwd* result = nullptr;
    char buffer[4096];
    // The call can succeed without finding an entry, which leaves `result` null, so both are
    // tested. An entry too long for the buffer makes the call fail and ends in the empty string.
    if (getpwuid_r(getuid(), &pw, buffer, sizeof buffer, &result) == 0 && result && result->pw_dir)
        return result->pw_dir;
    return {};
}

// Starts from "Documents" below the home folder and lets the user's desktop settings override it.
// The folder is neither created nor checked for existence here.
std::string GetDocumentsDirectory() {
    std::string home = GetHomeDirectory();
    if (home.empty()) return {};
    std::string documents = home + "/Documents";
    // user-dirs.dirs holds lines like XDG_DOCUMENTS_DIR="$HOME/Docs".
    std::string config = XdgBase("XDG_CONFIG_HOME", ".config");
    // A few short lines; a pipe or a huge file there is not one and reads as absent.
    constexpr std::uint64_t kMaxUserDirsBytes = 64 * 1024;
    std::optional<std::string> dirs = ReadRegularFile(config + "/user-dirs.dirs", kMaxUserDirsBytes);
    if (!dirs) return documents;
    std::string_view text = *dirs;
    constexpr std::string_view kKey = "XDG_DOCUMENTS_DIR=\"";
    while (!text.empty()) {
        std::size_t eol = text.find('\n');
        std::string_view line = text.substr(0, eol);
        text = eol == std::string_view::npos ? std::string_view{} : text.substr(eol + 1);
        // The key must stand at the very start of the line, so commented or indented lines are
        // skipped. The loop runs on after a match, so the last usable entry wins.
        if (line.substr(0, kKey.size()) != kKey) continue;
        line.remove_prefix(kKey.size());
        std::size_t quote = line.find('"');
        if (quote == std::string_view::npos) continue;
        line = line.substr(0, quote);
        if (line.substr(0, 5) == "$HOME") {
            std::string_view rest = line.substr(5);
            // Only "$HOME" as a whole path element is expanded. With home "/home/user",
            // "$HOME/Docs" gives "/home/user/Docs" and a bare "$HOME" gives the home folder, while
            // "$HOMES/Docs" is ignored.
            if (!rest.empty() && rest[0] != '/') continue;
            documents = home + std::string(rest);
        } else if (!line.empty() && line[0] == '/') {
            documents = std::string(line);
        }
    }
    return documents;
}

std::string GetUserCacheDirectory() { return XdgBase("XDG_CACHE_HOME", ".cache"); }

std::string GetUserDataHome() { return XdgBase("XDG_DATA_HOME", ".local/share"); }

std::string GetUserDataRoot(std::string_view folderName) {
    std::string base;
    // The override may be a relative path, unlike the XDG variables, which must be absolute. When
    // neither it nor a home folder is there, the bare folder name is returned, which is relative
    // to the current directory, and nothing is created.
    if (const char* root = std::getenv("ZORV_USER_DATA_ROOT"); root && *root) {
        base = root;
    } else {
        base = XdgBase("XDG_DATA_HOME", ".local/share");
        if (base.empty()) return std::string(folderName);
    }
    try {
        fs::path joined = fs::path(base) / fs::path(folderName);
        std::error_code ec;
        fs::create_directories(joined, ec);  // ignored: callers see it on first write
        return joined.string();
    } catch (...) {
        return std::string(folderName);
    }
}

bool CreateDirectories(std::string_view path) {
    if (path.empty()) return false;
    try {
        std::error_code ec;
        fs::create_directories(fs::path(path), ec);
        // The return value of create_directories is false when the folder already exists, so
        // success is judged by the error code alone. The catch covers what building the path may
        // still throw, such as a failed allocation.
        return !ec;
    } catch (...) {
        return false;
    }
}

// The system's temporary folder is used, or "/tmp" when it cannot be found. mkdtemp overwrites the
// six X in `pattern` in place, so after the call the same string holds the real folder name.
// Nothing here removes the folder again.
std::string CreatePrivateTempFolder(std::string_view prefix, std::string* cause) {
    std::error_code ec;
    fs::path base = fs::temp_directory_path(ec);
    if (ec) base = "/tmp";
    std::string pattern = (base / (std::string(prefix) + "XXXXXX")).string();
    // mkdtemp creates the folder exclusively with mode 0700.
    if (!::mkdtemp(pattern.data())) {
        if (cause) *cause = std::strerror(errno);
        return {};
    }
    return pattern;
}

// Follows links, so a link to a folder counts as a folder. A path that cannot be examined gives
// false, just like one that is missing.
bool IsDirectory(std::string_view path) {
    if (path.empty()) return false;
    struct stat st;
    return ::stat(std::string(path).c_str(), &st) == 0 && S_ISDIR(st.st_mode);
}

bool IsRegularFile(std::string_view path) {
    if (path.empty()) return false;
    struct stat st;
    return ::stat(std::string(path).c_str(), &st) == 0 && S_ISREG(st.st_mode);
}

bool IsWriteProtected(std::string_view path) {
    if (path.empty()) return false;
    const std::string file(path);
    struct stat st;
    // Looks at the mode bits only: protected means that no one, owner, group or others, has a
    // write bit. Mode 0444 is protected, 0644 is not, even if this process is not the owner.
    if (::stat(file.c_str(), &st) == 0 && (st.st_mode & 0222) == 0) return true;
    const size_t slash = file.find_last_of('/');
    const std::string folder = slash == std::string::npos ? std::string(".") : slash == 0 ? std::string("/") : file.substr(0, slash);
    // Atomic writes put a new file into the folder, so a folder without write bits protects its
    // files too, including one that does not exist yet. "a.txt" is checked against "." and
    // "/a.txt" against "/".
    return ::stat(folder.c_str(), &st) == 0 && (st.st_mode & 0222) == 0;
}

bool IsSymbolicLink(std::string_view path) {
    if (path.empty()) return false;
    struct stat st;
    // lstat examines the link itself; stat would follow it and never report a link.
    return ::lstat(std::string(path).c_str(), &st) == 0 && S_ISLNK(st.st_mode);
}

// Device and inode identify the file, size and time its contents, so a stamp differs both after an
// edit and after another file was renamed into place. A path that cannot be examined leaves the
// stamp at its defaults.
FileStamp StampFile(std::string_view path) {
    FileStamp stamp;
    struct stat st;
    if (path.empty() || ::stat(std::string(path).c_str(), &st) != 0) return stamp;
    stamp.exists = true;
    stamp.device = static_cast<std::uint64_t>(st.st_dev);
    stamp.inode = static_cast<std::uint64_t>(st.st_ino);
    stamp.size = static_cast<std::uint64_t>(st.st_size);
    // Seconds are widened to 64 bits before the multiplication: 2 s and 5 ns become 2000000005.
    stamp.modifiedNs = static_cast<std::int64_t>(st.st_mtim.tv_sec) * 1000000000 + st.st_mtim.tv_nsec;
    return stamp;
}

bool PathExists(std::string_view path) {
    if (path.empty()) return false;
    struct stat st;
    return ::stat(std::string(path).c_str(), &st) == 0;
}

// Reads until the end of the file with no size limit and accepts anything but a folder, which is
// what lets /proc files through. ReadRegularFile is the variant with a limit.
std::optional<std::string> ReadFileToString(std::string_view path) {
    if (path.empty()) return std::nullopt;
    int fd = ::open(std::string(path).c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) return std::nullopt;
    struct stat st;
    if (::fstat(fd, &st) != 0 || S_ISDIR(st.st_mode)) {
        ::close(fd);
        return std::nullopt;
    }
    std::string out;
    // st_size is a hint only: /proc files report 0 and files may grow.
    if (S_ISREG(st.st_mode) && st.st_size > 0) out.reserve(static_cast<std::size_t>(st.st_size));
    char buffer[65536];
    for (;;) {
        ssize_t n = ::read(fd, buffer, sizeof buffer);
        // A signal may interrupt the read before any byte arrived; that is no failure, and the
        // read is repeated.
        if (n < 0 && errno == EINTR) continue;
        if (n < 0) {
            ::close(fd);
            return std::nullopt;
        }
        if (n == 0) break;
        out.append(buffer, static_cast<std::size_t>(n));
    }
    ::close(fd);
    return out;
}

namespace {

// The open of both bounded reads: a regular file of at most `maxBytes`, its
// descriptor and size; -1 on failure, with the cause in `refusal` when the
// file was refused.
int OpenBoundedRegularFile(std::string_view path, std::uint64_t maxBytes, std::string* refusal, std::uint64_t& size) {
    // Cleared at the start so that callers can tell the cases apart: afterwards an empty `refusal`
    // means the file could not be opened or examined, a filled one that it was turned down for its
    // kind or size.
    if (refusal) refusal->clear();
    if (path.empty()) return -1;
    // Non-blocking, so a pipe with no writer cannot hold the open.
    const int fd = ::open(std::string(path).c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK | O_NOCTTY);
    if (fd < 0) return -1;
    struct stat st;
    std::string cause;
    if (::fstat(fd, &st) != 0) {
        ::close(fd);
        return -1;
    }
    size = static_cast<std::uint64_t>(st.st_size);
    // The checks use the open descriptor, not the path, so they describe the very file that is
    // read later, even if the path is replaced meanwhile. A file of exactly `maxBytes` passes.
    if (!S_ISREG(st.st_mode)) cause = "not a regular file";
    else if (size > maxBytes) cause = "larger than " + std::to_string(maxBytes) + " bytes";
    if (cause.empty()) return fd;
    ::close(fd);
    if (refusal) *refusal = std::move(cause);
    return -1;
}

}  // namespace

std::optional<std::string> ReadRegularFile(std::string_view path, std::uint64_t maxBytes, std::string* refusal) {
    std::uint64_t size = 0;
    const int fd = OpenBoundedRegularFile(path, maxBytes, refusal, size);
    if (fd < 0) return std::nullopt;
    std::string out;
    // The size was checked against the limit before, so this reservation cannot exceed `maxBytes`.
    out.reserve(static_cast<std::size_t>(size));
    char buffer[65536];
    for (;;) {
        const ssize_t n = ::read(fd, buffer, sizeof buffer);
        if (n < 0 && errno == EINTR) continue;
        if (n < 0) {
            ::close(fd);
            return std::nullopt;
        }
        if (n == 0) break;
        // The file may grow while it is read.
        if (out.size() + static_cast<std::size_t>(n) > maxBytes) {
            ::close(fd);
            if (refusal) *refusal = "larger than " + std::to_string(maxBytes) + " bytes";
            return std::nullopt;
        }
        out.append(buffer, static_cast<std::size_t>(n));
    }
    ::close(fd);
    return out;
}

// Reads at most `head` bytes from `offset` into memory that the caller supplies through `room`,
// and returns the number read. `maxBytes` limits the whole file, not the part that is read. `room`
// is called once the file is open, also with 0, and must return space for the bytes it is asked
// for.
std::optional<std::uint64_t> ReadRegularFileInto(std::string_view path, std::uint64_t maxBytes,
                                                 const std::function<std::uint8_t*(std::uint64_t)>& room,
                                                 std::string* refusal, std::uint64_t head, std::uint64_t* fileBytes,
                                                 std::uint64_t offset) {
    std::uint64_t size = 0;
    const int fd = OpenBoundedRegularFile(path, maxBytes, refusal, size);
    if (fd < 0) return std::nullopt;
    if (fileBytes) *fileBytes = size;
    // An offset at or past the end leaves 0 instead of wrapping around. For a file of 1000 bytes,
    // offset 900 and head 4096 leave 100 and read 100.
    const std::uint64_t left = offset < size ? size - offset : 0;
    const std::uint64_t wanted = left < head ? left : head;
    std::uint8_t* into = room(wanted);
    std::uint64_t done = 0;
    while (done < wanted) {
        const ssize_t n = ::pread(fd, into + done, static_cast<std::size_t>(wanted - done),
                                  static_cast<off_t>(offset + done));
        if (n < 0 && errno == EINTR) continue;
        if (n < 0) {
            ::close(fd);
            return std::nullopt;
        }
        // The file became shorter after its size was taken. The loop ends, and the caller sees it
        // from a result smaller than the amount `room` was asked for.
        if (n == 0) break;
        done += static_cast<std::uint64_t>(n);
    }
    // Only a read of the whole file is probed for growth. One byte past the old size means the
    // buffer holds just the beginning of a longer file, so it is rejected; a partial read makes no
    // such promise.
    if (offset == 0 && done == size && wanted == size) {
        char probe = 0;
        ssize_t more = 0;
        do more = ::pread(fd, &probe, 1, static_cast<off_t>(size));
        while (more < 0 && errno == EINTR);
        if (more > 0) {
            ::close(fd);
            if (refusal) *refusal = "it grew while it was read";
            return std::nullopt;
        }
    }
    ::close(fd);
    return done;
}

namespace {

// forcedMode < 0: a replaced file keeps its permissions, a new one gets 0666
// less the umask. Otherwise the file always ends with exactly that mode.
bool WriteAtomic(std::string_view path, std::string_view contents, int forcedMode, bool replace = true) {
    if (path.empty()) return false;
    // A bare name has no parent to create, and for "/x" the parent is the root, which exists.
    // Other paths get their missing folders first.
    if (std::size_t slash = path.find_last_of('/'); slash != std::string_view::npos && slash > 0) {
        if (!CreateDirectories(path.substr(0, slash))) return false;
    }
    AtomicFileWriter writer;
    // The order is fixed by the short circuit: the commit is reached only after the open and the
    // whole write succeeded, so a failed write never takes the target's place. CommitNew serves
    // callers that must not replace a file.
    return writer.Open(path, forcedMode) && writer.Write(contents) && (replace ? writer.Commit() : writer.CommitNew());
}

}  // namespace

bool WriteFileAtomic(std::string_view path, std::string_view contents) { return WriteAtomic(path, contents, -1); }

bool CreateFileAtomic(std::string_view path, std::string_view contents) {
    return WriteAtomic(path, contents, -1, false);
}

bool WritePrivateFileAtomic(std::string_view path, std::string_view contents) {
    return WriteAtomic(path, contents, 0600);
}

// Copies the contents and the permission bits of a regular file, with write permission for the
// owner added: a source of mode 0444 gives a copy of 0644. The source is opened non-blocking so
// that a pipe is refused instead of waited for.
bool CopyFileAtomic(std::string_view from, std::string_view to) {
    const int in = ::open(std::string(from).c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK | O_NOCTTY);
    if (in < 0) return false;
    struct stat st;
    if (::fstat(in, &st) != 0 || !S_ISREG(st.st_mode)) {
        ::close(in);
        return false;
    }
    // Missing folders are made, as for every atomic write.
    if (std::size_t slash = to.find_last_of('/'); slash != std::string_view::npos && slash > 0) {
        if (!CreateDirectories(to.substr(0, slash))) {
            ::close(in);
            return false;
        }
    }
    AtomicFileWriter out;
    // The owner may always replace or patch the copy.
    bool ok = out.Open(to, static_cast<int>((st.st_mode & 07777) | S_IWUSR));
    std::string buffer(1 << 20, '\0');
    while (ok) {
        const ssize_t n = ::read(in, buffer.data(), buffer.size());
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) {
            // Zero is the end of the file and the one good way out of the loop; a read error
            // clears `ok` and so prevents the commit.
            ok = n == 0;
            break;
        }
        ok = out.Write(buffer.data(), static_cast<std::size_t>(n));
    }
    ::close(in);
    return ok && out.Commit();
}

bool ReplaceFile(std::string_view from, std::string_view to) {
    const std::string source(from), target(to);
    // The contents are synced before the rename. In the other order a crash could leave the new
    // name pointing at data that never reached the disk. O_NOFOLLOW makes a source that is itself
    // a link fail here.
    const int fd = ::open(source.c_str(), O_RDONLY | O_CLOEXEC | O_NOFOLLOW);
    if (fd < 0) return false;
    const bool synced = ::fsync(fd) == 0;
    ::close(fd);
    if (!synced || ::rename(source.c_str(), target.c_str()) != 0) return false;
    const std::size_t slash = target.find_last_of('/');
    const std::string folder = slash == std::string::npos ? "." : slash == 0 ? "/" : target.substr(0, slash);
    // Syncing the folder makes the rename itself durable. By now the file is already in place, so
    // a failure here does not change the result.
    if (const int dfd = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC); dfd >= 0) {
        ::fsync(dfd);
        ::close(dfd);
    }
    return true;
}

// Like CreatePrivateTempFolder, but below a folder of the caller's choice, which must already
// exist; an empty parent means the current directory. Being on the same file system as its parent,
// the new folder allows renames between the two.
std::string CreatePrivateFolder(std::string_view parent, std::string_view prefix, std::string* why) {
    std::string pattern = std::string(parent.empty() ? "." : parent) + "/" + std::string(prefix) + "XXXXXX";
    if (!::mkdtemp(pattern.data())) {
        if (why) *why = std::generic_category().message(errno);
        return {};
    }
    return pattern;
}

bool RenameNoReplace(std::string_view from, std::string_view to, std::string* why) {
    const std::string source(from), target(to);
    // The kernel checks and renames in one step. Testing for the target first would leave a gap in
    // which another process could create it and lose its file. A file system without support for
    // the flag makes the call fail.
    if (::renameat2(AT_FDCWD, source.c_str(), AT_FDCWD, target.c_str(), RENAME_NOREPLACE) != 0) {
        if (why) *why = std::generic_category().message(errno);
        return false;
    }
    return true;
}

// Moves the file aside under the first free name and returns that name. "/x/prefs.json" becomes
// "/x/prefs.damaged.json", then "/x/prefs.damaged-2.json", up to `maxCopies`; earlier copies are
// never overwritten.
std::optional<std::string> KeepDamagedFile(std::string_view path, int maxCopies, std::string* why) {
    const std::string source(path);
    const std::size_t slash = source.find_last_of('/');
    const std::size_t dot = source.find_last_of('.');
    // A leading dot names the file ("/x/.prefs"); it is no extension.
    const bool extended = dot != std::string::npos && (slash == std::string::npos ? dot > 0 : dot > slash + 1);
    // The extension stays last so that the copy keeps its file type. "/x/.prefs" becomes
    // "/x/.prefs.damaged", and the dot in "/x.d/prefs" lies before the last slash, so it does not
    // count.
    const std::string stem = extended ? source.substr(0, dot) : source;
    const std::string extension = extended ? source.substr(dot) : std::string();
    for (int n = 1; n <= maxCopies; ++n) {
        const std::string aside = stem + ".damaged" + (n == 1 ? std::string() : "-" + std::to_string(n)) + extension;
        if (::renameat2(AT_FDCWD, source.c_str(), AT_FDCWD, aside.c_str(), RENAME_NOREPLACE) == 0) return aside;
        // Only a taken name is worth another try. Any other error, such as a missing source, would
        // meet the next name as well.
        if (errno != EEXIST) {
            if (why) *why = std::generic_category().message(errno);
            return std::nullopt;
        }
    }
    if (why) *why = "every backup name is taken";
    return std::nullopt;
}

// Judges the text alone and never touches the disk; StaysInsideFolder is the check that follows
// links. Both slashes count as separators on every platform, and a colon in second place is taken
// for a drive letter.
bool IsContainedRelativePath(std::string_view path, std::string* why) {
    auto refuse = [why](const char* cause) {
        if (why) *why = cause;
        return false;
    };
    if (path.empty()) return refuse("the path is empty");
    if (path.find('\0') != std::string_view::npos) return refuse("the path holds a NUL byte");
    if (path.front() == '/' || path.front() == '\\' || (path.size() >= 2 && path[1] == ':'))
        return refuse("the path is absolute");
    // The bound includes the size itself, so "a/" yields a last, empty element and is refused, as
    // are "a//b" and "./a". "a/..b" passes, because only a whole element ".." leaves the folder.
    for (std::size_t start = 0; start <= path.size();) {
        std::size_t end = path.find_first_of("/\\", start);
        if (end == std::string_view::npos) end = path.size();
        const std::string_view element = path.substr(start, end - start);
        if (element == "..") return refuse("the path leaves its folder (\"..\")");
        if (element.empty() || element == ".") return refuse("the path is not in normal form");
        start = end + 1;
    }
    return true;
}

bool StaysInsideFolder(std::string_view root, std::string_view path, std::string* why) {
    auto refuse = [why](std::string cause) {
        if (why) *why = std::move(cause);
        return false;
    };
    std::error_code ec;
    const fs::path target = fs::absolute(fs::path(path), ec);
    if (ec) return refuse("its real location cannot be read: " + ec.message());
    // The part that exists with its links followed, the rest as written: a
    // missing file below a linked folder lies where that link leads.
    const fs::path real = fs::weakly_canonical(target, ec);
    if (ec) return refuse("its real location cannot be read: " + ec.message());
    // A link to nothing on the way: writing there would make its target. Only
    // a path that does not resolve whole can hold one.
    std::error_code missing;
    // A path that resolves completely has no broken link in it, so the walk over its elements is
    // skipped.
    const bool resolves = fs::exists(fs::status(target, missing));
    fs::path probe;
    for (auto element = target.begin(); !resolves && element != target.end(); ++element) {
        probe /= *element;
        std::error_code probeError;
        if (fs::exists(fs::status(probe, probeError))) continue;
        if (fs::is_symlink(fs::symlink_status(probe, probeError)))
            return refuse("it goes through a link to nothing ('" + probe.generic_string() + "')");
        // The first missing element that is no link ends the walk, since nothing below it can
        // exist.
        break;
    }
    const fs::path base = fs::weakly_canonical(fs::absolute(root.empty() ? fs::path(".") : fs::path(root), ec), ec);
    if (ec) return refuse("the folder's real location cannot be read: " + ec.message());
    // Compares element by element, not as text: "/data/ab" is not inside "/data/a", because the
    // relative path is "../ab". The folder itself gives "." and is accepted.
    const fs::path rel = real.lexically_relative(base);
    if (rel.empty() || *rel.begin() == "..")
        return refuse("it leads outside '" + base.generic_string() + "' (to '" + real.generic_string() + "')");
    return true;
}

// Takes links out of a tree and reports each with its former target. A link to a folder becomes an
// empty folder, any other is just removed; the targets are left alone. The walk stops silently
// after `maxEntries` entries.
std::vector<ReplacedLink> ReplaceLinksAt(std::string_view path, bool includeSelf, std::size_t maxEntries,
                                         std::string* why) {
    std::vector<ReplacedLink> replaced;
    if (path.empty()) return replaced;
    std::error_code ec;
    // Found first, replaced after the walk: the walk never enters a link itself.
    std::vector<fs::path> links;
    const fs::path root(path);
    // Without `includeSelf` the folder may itself be a link (a user's Saved/ on
    // another disk): what lies below its target is walked.
    if (includeSelf && fs::is_symlink(fs::symlink_status(root, ec))) {
        links.push_back(root);
    } else if (fs::is_directory(fs::status(root, ec))) {
        std::size_t seen = 0;
        for (fs::recursive_directory_iterator it(root, fs::directory_options::skip_permission_denied, ec), end;
             !ec && it != end && seen < maxEntries; it.increment(ec), ++seen) {
            std::error_code entryError;
            if (it->is_symlink(entryError)) links.push_back(it->path());
        }
    }
    for (const fs::path& link : links) {
        std::error_code linkError;
        // The target and its kind must be read before the removal, because afterwards there is no
        // link left to follow.
        const std::string target = fs::read_symlink(link, linkError).generic_string();
        const bool folder = fs::is_directory(fs::status(link, linkError));
        if (!fs::remove(link, linkError) || (folder && !fs::create_directory(link, linkError))) {
            // One failure does not stop the rest; `why` then holds the last one, and the link
            // concerned is missing from the result.
            if (why) *why = "cannot replace the link '" + link.generic_string() + "': " + linkError.message();
            continue;
        }
        replaced.push_back({link.generic_string(), target});
    }
    return replaced;
}

std::vector<FolderEntry> ListFolder(std::string_view folder, std::size_t maxEntries, bool* more) {
    if (more) *more = false;
    std::vector<FolderEntry> entries;
    std::error_code ec;
    for (fs::directory_iterator it(fs::path(folder.empty() ? std::string_view(".") : folder), ec), end; !ec && it != end;
         it.increment(ec)) {
        // The limit is tested when a further entry is at hand, so a folder with exactly
        // `maxEntries` entries does not set `more`. The entries kept are the first in disk order;
        // sorting comes later and puts folders first, then names by byte value.
        if (entries.size() == maxEntries) {
            if (more) *more = true;
            break;
        }
        std::error_code kind;
        entries.push_back({it->path().filename().string(), it->is_directory(kind)});
    }
    std::sort(entries.begin(), entries.end(), [](const FolderEntry& a, const FolderEntry& b) {
        return a.isDirectory != b.isDirectory ? a.isDirectory : a.name < b.name;
    });
    return entries;
}

std::string NormalizePath(std::string_view path) {
    std::string out(path);
    for (char& c : out)
        if (c == '\\') c = '/';
    while (out.size() > 1 && out.back() == '/') out.pop_back();
    return out;
}

std::string RelativeToCurrentDirectory(const std::string& path) {
    try {
        std::error_code ec;
        fs::path current = fs::current_path(ec);
        if (ec) return path;
        fs::path canonicalPath = fs::weakly_canonical(fs::path(path), ec);
        if (ec) return path;
        fs::path canonicalCurrent = fs::weakly_canonical(current, ec);
        if (ec) return path;
        std::string relative = canonicalPath.lexically_relative(canonicalCurrent).string();
        // Paths outside the current directory start with ".." and come back as they were given. So
        // do the current directory itself and anything whose first element starts with a dot, such
        // as ".cache/x".
        if (relative.empty() || relative[0] == '.') return path;
        return relative;
    } catch (...) {
        return path;
    }
}

std::optional<std::string> WriteScratchFile(std::string_view prefix, std::string_view suffix, std::string_view contents,
                                            std::string* why) {
    const char* tmp = std::getenv("TMPDIR");
    std::string name = (tmp && *tmp == '/') ? tmp : "/tmp";
    if (name.size() > 1 && name.back() == '/') name.pop_back();
    name += "/";
    name.append(prefix);
    name += "XXXXXX";
    name.append(suffix);
    // mkostemps needs the suffix length to find the six X in front of it. It creates the file
    // exclusively and writes the chosen name into `name`, which is returned on success with the
    // file left in place.
    const int fd = ::mkostemps(name.data(), static_cast<int>(suffix.size()), O_CLOEXEC);
    if (fd < 0) {
        if (why) *why = std::string("cannot create a file in the temporary folder: ") + std::strerror(errno);
        return std::nullopt;
    }
    size_t written = 0;
    while (written < contents.size()) {
        const ssize_t n = ::write(fd, contents.data() + written, contents.size() - written);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) break;
        written += static_cast<size_t>(n);
    }
    // Saved at once, because close may overwrite errno and the message would then name the wrong
    // cause.
    const int writeErrno = errno;
    const bool closed = ::close(fd) == 0;
    // close can report a write error that was delayed until then, so it counts as well. A
    // half-written file is removed and never handed out.
    if (written != contents.size() || !closed) {
        ::unlink(name.c_str());
        if (why) *why = std::string("cannot write '") + name + "': " + std::strerror(written != contents.size() ? writeErrno : errno);
        return std::nullopt;
    }
    return name;
}

}  // namespace zorv::platform
