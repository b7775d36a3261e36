#pragma once
// File-system helpers: program and user-data folders, whole-file reads and
// atomic writes, path texts. No helper logs or throws; results carry failure.

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace zorv::platform {

// Full path of the running program; empty when it cannot be read.
std::string GetExecutablePath();
// Folder of the running program; "." when its path cannot be read.
std::string GetExecutableDirectory();
// The user's home folder: $HOME, else the password database; empty when neither has one.
std::string GetHomeDirectory();
// The user's Documents folder (XDG user dirs); empty when there is no home.
std::string GetDocumentsDirectory();
// Per-user cache folder: $XDG_CACHE_HOME (when absolute) or ~/.cache; empty
// without a home. Not created.
std::string GetUserCacheDirectory();
// Per-user data folder: $XDG_DATA_HOME (when absolute) or ~/.local/share;
// empty without a home. Not created.
std::string GetUserDataHome();
// Per-user data folder for `folderName` under ZORV_USER_DATA_ROOT or the XDG
// data home, created if missing. Never fails: without a home it returns the
// bare folder name.
std::string GetUserDataRoot(std::string_view folderName);

bool CreateDirectories(std::string_view path);
// A new folder only this user can enter, under the system's temporary folder
// ($TMPDIR, else /tmp), named `prefix` plus a unique suffix and created
// exclusively; empty, with `cause` set, when it cannot be made.
std::string CreatePrivateTempFolder(std::string_view prefix, std::string* cause = nullptr);
bool IsDirectory(std::string_view path);
bool IsRegularFile(std::string_view path);
// True when anything (a file, folder, device, pipe) is at the path.
bool PathExists(std::string_view path);
// True when the file at the path, or the folder a new file there would go in,
// carries no write permission bit: the user marked it read-only. An atomic
// replace would go through for a privileged process anyway, so editors ask first.
bool IsWriteProtected(std::string_view path);
// True when the path itself is a symbolic link (dangling or not).
bool IsSymbolicLink(std::string_view path);

// What is at a path now (through a link), to tell later whether anyone
// changed it: a rename over it, a rewrite or a removal all change the stamp.
struct FileStamp {
    bool exists = false;
    std::uint64_t device = 0;
    std::uint64_t inode = 0;
    std::uint64_t size = 0;
    std::int64_t modifiedNs = 0;
    bool operator==(const FileStamp&) const = default;
};
FileStamp StampFile(std::string_view path);

// Whole file as bytes; empty optional when it cannot be opened or read.
std::optional<std::string> ReadFileToString(std::string_view path);

// The size limit for documents, scenes, projects and paks read whole.
inline constexpr std::uint64_t kMaxWholeFileBytes = 1ull << 31;
// A project file (.zorvproj): its settings and a few lists, far below this.
inline constexpr std::uint64_t kMaxProjectFileBytes = 16ull << 20;
// Whole file as bytes, for files from outside: only a regular file of at most
// `maxBytes` is read (a device, pipe or folder never is). Empty optional on
// failure; `refusal`, when given, gets the cause when the path names something
// that was refused ("not a regular file", "larger than N bytes") and stays
// empty when the file cannot be opened or read.
std::optional<std::string> ReadRegularFile(std::string_view path, std::uint64_t maxBytes = kMaxWholeFileBytes,
                                           std::string* refusal = nullptr);
// The same rule, read straight into the caller's buffer, so the bytes are
// copied once: `room(n)` gives space for the n bytes to be read (the file's
// size, or `head` when the file is longer: only its first bytes are read;
// `maxBytes` still bounds the whole file). From `offset` on, only the bytes
// from there are read, `head` of them at most (none past the end). The bytes
// read, which may be fewer when the file shrank; `fileBytes` gets the file's
// whole size. A file that grows while it is read whole is refused.
std::optional<std::uint64_t> ReadRegularFileInto(std::string_view path, std::uint64_t maxBytes,
                                                 const std::function<std::uint8_t*(std::uint64_t)>& room,
                                                 std::string* refusal = nullptr, std::uint64_t head = ~0ull,
                                                 std::uint64_t* fileBytes = nullptr, std::uint64_t offset = 0);
// Replaces the file with exactly `contents` through an AtomicFileWriter: an
// unnamed file in the target's folder, linked under a unique ".tmp" name and
// renamed over the target. On any failure (or a kill) the old file is left as
// it was and no temporary file stays behind.
bool WriteFileAtomic(std::string_view path, std::string_view contents);
// Writes a new file whole in the same way, but never replaces anything: false
// (and nothing written) when a file, folder or link is already at the path.
bool CreateFileAtomic(std::string_view path, std::string_view contents);
// The same for secrets: the file is readable and writable by its owner alone
// (mode 0600), whatever an older file's mode or the umask.
bool WritePrivateFileAtomic(std::string_view path, std::string_view contents);

// A new file of mode 0600 under a private name (prefix, six random
// characters, suffix) in the system's temporary folder ($TMPDIR, else /tmp),
// created exclusively and holding `contents`. Its path, or empty with the
// cause in `why`; nothing is left behind on failure.
std::optional<std::string> WriteScratchFile(std::string_view prefix, std::string_view suffix, std::string_view contents,
                                            std::string* why = nullptr);

// Copies `from` over `to` through an AtomicFileWriter, with `from`'s
// permission bits (an executable stays one) plus the owner's write bit: `to`
// holds the old file or the whole copy, whatever happens during the copy.
// Missing folders of `to` are made. Only a regular `from` is copied.
bool CopyFileAtomic(std::string_view from, std::string_view to);
// Renames `from` over `to` (one file system) and syncs the folder: the last
// step for a file prepared whole under a temporary name.
bool ReplaceFile(std::string_view from, std::string_view to);
// A new folder inside `parent` named `prefix` plus six random characters,
// created exclusively and readable by its owner alone (mkdtemp). Empty on
// failure, with the system's reason in `why` when given.
std::string CreatePrivateFolder(std::string_view parent, std::string_view prefix, std::string* why = nullptr);
// Renames `from` to `to` only when nothing is at `to` (one file system): a
// folder prepared whole under a private name appears at once or not at all.
// False with the system's reason in `why` when given.
bool RenameNoReplace(std::string_view from, std::string_view to, std::string* why = nullptr);
// Moves a file that could not be read whole out of the way of the next write,
// so what it held survives: beside it as "<stem>.damaged<.ext>", then
// "<stem>.damaged-2<.ext>" and on up to `maxCopies`, never over another name.
// The name it has now; none with the reason in `why` ("every backup name is taken").
std::optional<std::string> KeepDamagedFile(std::string_view path, int maxCopies, std::string* why = nullptr);

// A path a project or scene names ("Scenes/Main.json"): not empty, relative
// (no leading slash, no drive), no NUL and lexically normal: no empty, "."
// or ".." element, so not "a//b", "./a", "a/" or "a/../b". Either slash
// separates. False with the cause in `why`, when given.
bool IsContainedRelativePath(std::string_view path, std::string* why = nullptr);
// True when `path` lies inside the folder `root` once links are followed: what
// exists of it is resolved, so a missing file below a linked folder is where
// that link leads, and a link to nothing on the way is refused. Relative paths
// are taken from the current folder. False with the cause in `why`.
bool StaysInsideFolder(std::string_view root, std::string_view path, std::string* why = nullptr);

// A symbolic link found where the engine keeps its own files, and where it led.
struct ReplacedLink {
    std::string path;
    std::string target;
};
// For folders only the engine writes in (Saved/ and its logs and crash reports):
// every symbolic link below `path`, and `path` itself when `includeSelf`, is
// removed, and one that led to a folder becomes an empty folder, so nothing
// written there afterwards goes through it. At most `maxEntries` entries are
// looked at. The links replaced, for the caller's warning; `why` names a link
// that could not be replaced.
std::vector<ReplacedLink> ReplaceLinksAt(std::string_view path, bool includeSelf, std::size_t maxEntries = 100000,
                                         std::string* why = nullptr);

struct FolderEntry {
    std::string name;
    bool isDirectory = false;  // a folder, or a link to one
};
// What `folder` holds, folders first and each group by name; at most
// `maxEntries` of them, `more` set when it held more. Empty when it cannot be read.
std::vector<FolderEntry> ListFolder(std::string_view folder, std::size_t maxEntries, bool* more = nullptr);

// Backslashes become "/", trailing "/" removed while longer than one char.
std::string NormalizePath(std::string_view path);
// `path` relative to the current folder when it lies inside it; otherwise
// (or on any failure) `path` unchanged.
std::string RelativeToCurrentDirectory(const std::string& path);

}  // namespace zorv::platform
