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

}  // namespace zorv::platform
