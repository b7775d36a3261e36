#pragma once
// The player's settings: every console variable with the saved flag, kept in
// "user.ini" as [section] key=value lines (the name split at its first dot).

#include <string>
#include <string_view>

namespace zorv::core {

// The file text built from the saved variables' current values, sections and
// keys in byte order.
std::string SerializeUserSettings();

// Applies the file to the saved variables. False, changing nothing, when the
// file cannot be read.
bool LoadUserSettings(std::string_view path);

// Writes the serialised settings atomically; on failure the old file stays.
bool SaveUserSettings(std::string_view path);

}  // namespace zorv::core
