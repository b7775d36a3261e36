#pragma once
// Bringing a source file from anywhere into the project: copied byte for
// byte with the files it names by relative path (a glTF's buffers and images,
// an OBJ's material libraries and their maps), then its source recorded for
// a later reimport. Synchronous, on the main thread; nothing throws.

#include <string>
#include <vector>

namespace zorv::editor {

struct ImportResult {
    bool ok = false;
    std::string destination;               // folder + file name, '/' separators
    std::vector<std::string> copiedFiles;  // targets written: the chosen file first
    std::vector<std::string> missingFiles; // references with no regular file beside the source
    std::string message;                   // the failure; empty on success
};

// Caps on what one model may name, so a hostile file cannot make the list unbounded.
inline constexpr std::size_t kMaxReferencedFiles = 4096;

// Copies `sourcePath` into `destinationFolder` as `name` (empty: the source's
// own file name) with its referenced files; `overwrite` replaces existing targets.
ImportResult ImportAssetFile(const std::string& sourcePath, const std::string& destinationFolder, const std::string& name,
                             bool overwrite);
// The relative paths a ".gltf" or ".obj" names, normalised, '/' separators,
// first-found order, no duplicates; empty for every other type.
std::vector<std::string> FindReferencedFiles(const std::string& sourcePath);
// Imports the asset again from its recorded source, into its own folder under its own name, replacing.
ImportResult ReimportAsset(const std::string& assetPath);

// One file of an import: the target's folders are made; an existing target is
// kept when `overwrite` is off (success, not listed); the copy goes through a
// temporary file and a rename. A failure sets `result.message`.
bool CopyFileIntoProject(const std::string& origin, const std::string& target, bool overwrite, ImportResult& result);
// Adds a reference unless it is empty, embedded data, a URL, rooted, or leads
// out of the source's folder; normalised, and kept once.
void AddReferencedFile(std::vector<std::string>& references, const std::string& reference);

}  // namespace zorv::editor
