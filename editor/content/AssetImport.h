#pragma once
// Bringing a source file from anywhere into the project: copied byte for
// byte with the files it names by relative path (a glTF's buffers and images,
// an OBJ's material libraries and their maps), then its source recorded for
// a later reimport. Synchronous, on the main thread; nothing throws.

#include <string>
#include <vector>

namespace zorv::editor {

// A file a model names that is not copied, and why: its name leads out of the
// model's folder (a root, a drive, "..", a remote address), or a link on its
// way there does, or its place in the project would.
struct RefusedFile {
    std::string path;
    std::string why;
};

struct ImportResult {
    bool ok = false;
    std::string destination;               // folder + file name, '/' separators
    std::vector<std::string> copiedFiles;  // targets written: the chosen file first
    std::vector<std::string> missingFiles; // references with no regular file beside the source
    std::vector<RefusedFile> refusedFiles; // references left where they are, in first-found order
    std::vector<std::string> notes;        // what the level leaves out of an imported model, for the user
    std::string message;                   // the failure; empty on success
};

// What a model names beside itself: the files it may bring along, and those refused.
struct ReferencedFiles {
    std::vector<std::string> files;
    std::vector<RefusedFile> refused;
    std::string unreadable;  // why the names could not all be read (a bound of the model); empty when they were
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
// The same list, with what was refused: names leading out of the source's
// folder, and files (a material library too, which is then not read) that a
// link leads out of it. Nothing outside the folder is opened.
ReferencedFiles ScanReferencedFiles(const std::string& sourcePath);
// Why a file chosen for import is refused: it is a symbolic link, or sits in a
// linked folder, so its bytes lie elsewhere than where it was picked (a link
// in a download may lead to a private file). Empty when it lies where it is named.
std::string RefuseLinkedSource(const std::string& sourcePath);
// Imports the asset again from its recorded source, into its own folder under its own name, replacing.
ImportResult ReimportAsset(const std::string& assetPath);

// One file of an import: the target's folders are made; an existing target is
// kept when `overwrite` is off (success, not listed); the copy goes through a
// temporary file and a rename. A failure sets `result.message`.
bool CopyFileIntoProject(const std::string& origin, const std::string& target, bool overwrite, ImportResult& result);
// Adds a reference unless it is empty, embedded data, a URL, rooted, or leads
// out of the source's folder; normalised, and kept once. With `refused`, the
// names that lead out are added there with the cause.
void AddReferencedFile(std::vector<std::string>& references, const std::string& reference,
                       std::vector<RefusedFile>* refused = nullptr);

}  // namespace zorv::editor
