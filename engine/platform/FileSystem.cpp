#include "platform/FileSystem.h"

#include <filesystem>
#include <system_error>

namespace zorv::platform {

bool CreateDirectories(std::string_view path) {
    if (path.empty()) return false;
    std::error_code ec;
    std::filesystem::create_directories(std::filesystem::path(path), ec);
    return !ec;
}

}  // namespace zorv::platform
