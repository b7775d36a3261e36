#pragma once
// Reading a secret (a key or a token) from a file that only its owner can
// read: a file other users could read, or one owned by someone else, is
// refused, since the secret in it is no secret any more.

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace zorv::platform {

// The bytes of the regular file at `path` (symbolic links not followed), at
// most `maxBytes`, when it belongs to this user and grants no access to group
// or others (mode 0600 or 0400). Empty optional otherwise; `refusal` gets the
// cause ("cannot be opened", "readable by group or others", ...).
std::optional<std::string> ReadOwnerOnlyFile(std::string_view path, std::uint64_t maxBytes,
                                             std::string* refusal = nullptr);

// Makes `path` (and missing parents, mode 0700) a folder only this user can
// enter: an existing one must be a real folder (not a link) owned by this
// user; group and other access is then taken away. False with the cause.
bool EnsureOwnerOnlyDirectory(std::string_view path, std::string* refusal = nullptr);

// Creates a new regular file of mode 0600, read-write, never through a link
// and never over an existing path (O_CREAT | O_EXCL | O_NOFOLLOW). The
// descriptor, or -1 with the cause.
int CreateOwnerOnlyFile(std::string_view path, std::string* refusal = nullptr);

}  // namespace zorv::platform
