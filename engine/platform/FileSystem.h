#pragma once
// File-system helpers: program and user-data folders, whole-file reads and
// atomic writes, path texts. No helper logs or throws; results carry failure.

#include <optional>
#include <string>
#include <string_view>

namespace zorv::platform {

// Full path of the running program; empty when it cannot be read.
std::string GetExecutablePath();
// Folder of the running program; "." when its path cannot be read.
std::string GetExecutableDirectory();
// The user's Documents folder (XDG user dirs); empty when there is no home.
std::string GetDocumentsDirectory();
// Per-user data folder for `folderName` under ZORV_USER_DATA_ROOT or the XDG
// data home, created if missing. Never fails: without a home it returns the
// bare folder name.
std::string GetUserDataRoot(std::string_view folderName);

bool CreateDirectories(std::string_view path);
bool IsDirectory(std::string_view path);
bool IsRegularFile(std::string_view path);

// Whole file as bytes; empty optional when it cannot be opened or read.
std::optional<std::string> ReadFileToString(std::string_view path);
// Replaces the file with exactly `contents` through a unique temporary sibling
// and a rename. On any failure the old file is left as it was and the
// temporary file is removed.
bool WriteFileAtomic(std::string_view path, std::string_view contents);
// The same for secrets: the file is readable and writable by its owner alone
// (mode 0600), whatever an older file's mode or the umask.
bool WritePrivateFileAtomic(std::string_view path, std::string_view contents);

// Backslashes become "/", trailing "/" removed while longer than one char.
std::string NormalizePath(std::string_view path);
// `path` relative to the current folder when it lies inside it; otherwise
// (or on any failure) `path` unchanged.
std::string RelativeToCurrentDirectory(const std::string& path);

// UTF-8 <-> UTF-16. Ill-formed input becomes U+FFFD, never rejected.
std::u16string Utf8ToWide(std::string_view text);
std::string WideToUtf8(const char16_t* text);

}  // namespace zorv::platform
