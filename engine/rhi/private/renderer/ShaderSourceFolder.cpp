/*
 * Climbs from the executable's directory towards the root until a folder holds the engine's Vulkan
 * shader sources; the answer, empty when none does, is worked out once and kept.
 */
#include "rhi/ShaderSourceFolder.h"

#include <filesystem>
#include <system_error>

#include "platform/FileSystem.h"

namespace zorv::rhi {

namespace {

namespace fs = std::filesystem;

std::string FindShaderSourceFolder() {
    std::error_code ec;
    fs::path folder = fs::absolute(platform::GetExecutableDirectory(), ec).lexically_normal();
    if (ec) return {};
    while (true) {
        const fs::path candidate = folder / "engine" / "rhi" / "private" / "vulkan" / "shaders";
        if (fs::is_directory(candidate, ec)) return candidate.generic_string();
        // The root has been tried by now, and its parent is itself, so climbing on would never
        // end.
        if (!folder.has_relative_path()) return {};
        folder = folder.parent_path();
    }
}

}  // namespace

const std::string& ShaderSourceFolder() {
    static const std::string folder = FindShaderSourceFolder();
    return folder;
}

}  // namespace zorv::rhi
