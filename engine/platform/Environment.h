#pragma once
// Environment variables of the running process.

#include <optional>
#include <string>
#include <string_view>

namespace zorv::platform {

// The variable's value; empty optional when it is not set.
std::optional<std::string> GetEnvironmentVariable(std::string_view name);
// Sets (replacing) the variable for this process and the children it starts.
// False for an empty name, a name holding '=' or a failing setenv.
bool SetEnvironmentVariable(std::string_view name, std::string_view value);

}  // namespace zorv::platform
