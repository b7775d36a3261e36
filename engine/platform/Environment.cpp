/*
 * Reads and sets environment variables through getenv and setenv, which need terminated strings,
 * so each view is copied first; a variable set to nothing yields an empty string.
 */
#include "platform/Environment.h"

#include <cstdlib>

namespace zorv::platform {

std::optional<std::string> GetEnvironmentVariable(std::string_view name) {
    std::string key(name);
    const char* value = std::getenv(key.c_str());
    if (!value) return std::nullopt;
    return std::string(value);
}

bool SetEnvironmentVariable(std::string_view name, std::string_view value) {
    if (name.empty() || name.find('=') != std::string_view::npos) return false;
    std::string key(name);
    std::string text(value);
    return ::setenv(key.c_str(), text.c_str(), 1) == 0;
}

}  // namespace zorv::platform
