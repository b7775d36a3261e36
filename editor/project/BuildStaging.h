#pragma once
// The middle of a staged build: content copied under its asset names, shader
// binaries, the cooked-content manifest "cooked_assets.json", the engine
// program with its libraries and symbols, and the Content folder packed into
// one pak. Nothing is converted; "cooking" here is copying.

#include <cstdint>
#include <string>
#include <vector>

#include <nlohmann/json_fwd.hpp>

namespace zorv::editor {

struct ShaderBinaryScan {
    std::vector<std::string> found;    // compiled binaries that exist
    std::vector<std::string> missing;  // sources without one
};

// ".vert" ... ".rcall", compared exactly.
bool IsShaderSourceExtension(const std::string& extension);
// Each shader source under `folder` with "<source>.spv" beside it, or without.
ShaderBinaryScan FindShaderBinaries(const std::string& folder);
// Copies the binaries into contentDir/shaders keeping their path below
// shaderDir; returns how many were copied.
uint32_t StageShaderBinaries(const std::vector<std::string>& found, const std::string& shaderDir,
                             const std::string& contentDir);
// The manifest of `writtenFiles` (paths made relative to outputDir).
nlohmann::json BuildManifest(const std::string& productName, const std::string& productVersion, int32_t targetPlatform,
                             int32_t buildConfig, const std::string& outputDir, const std::vector<std::string>& writtenFiles);
// Every regular file under contentDir as an entry named by its path below it.
// False, with one error line, when the folder is missing or the pak cannot be written.
bool PackageDirectoryAsPak(const std::string& contentDir, const std::string& pakPath, bool compress, bool sign);

}  // namespace zorv::editor
