#pragma once
// The engine's side of the bundled model-import library: opened on the first
// source model or embedded image read, its files served by the virtual file
// system, and only those the model may name beside itself.

#include <cstdint>
#include <map>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "asset/VirtualFileSystem.h"
#include "rhi/private/assets/ModelFileStatements.h"
#include "rhi/private/assets/ModelImportEntryPoints.h"

namespace zorv::rhi {

// Reads the source model `path` into `scene` through the bundled library
// `libraryFile`. Anything but Imported leaves the cause in `message`;
// Unavailable names the library and why it could not be used.
// The file name extensions the importer reads, lower case with their dot
// (".3ds"), read from the library once; empty when it cannot be opened.
const std::vector<std::string>& ModelImportFormats();
ModelImportStatus ImportModelScene(const std::string& path, ImportedScene& scene, std::string& message,
                                   const std::string& libraryFile = kModelImportLibrary);

// Reads the source model `path` as it is, without converting it, into `facts`;
// the same answers.
ModelImportStatus CheckModelScene(const std::string& path, ModelSourceFacts& facts, std::string& message,
                                  const std::string& libraryFile = kModelImportLibrary);

// Reads embedded image `index` of the model `path`, with the same answers.
ModelImportStatus ImportEmbeddedImage(const std::string& path, uint32_t index, ImportedImage& image,
                                      std::string& message, const std::string& libraryFile = kModelImportLibrary);

// A file the model at `modelPath` names (a buffer, an image, a material
// library, a texture): it must lie in the model's folder, lexically and by the
// project's one path rule (VirtualFileSystem::ResolveProjectPath), so no name
// or link leads out of that folder or the project. The name to read it by, or
// empty with the cause in `why`.
std::optional<std::string> ResolveModelFile(const std::string& modelPath, const std::string& path, std::string* why);

// The file callbacks one read of a model hands the importer: the model itself
// and what ResolveModelFile allows, through the virtual file system. Anything
// else is answered as absent, with one error line per name. The model's own
// statements (CheckModelStatements) and what its corners would draw
// (ModelCornerJudge) are checked before the importer gets its bytes (from the
// file's parts, before it is read whole, where the file is loose), and a
// buffer's stated length when its file is read; a file refused so is answered
// as absent too, and Failure() says why.
class ModelImportScope {
public:
    explicit ModelImportScope(std::string modelPath);
    ModelImportScope(const ModelImportScope&) = delete;
    ModelImportScope& operator=(const ModelImportScope&) = delete;

    const ModelImportFiles& Files() const { return m_files; }
    // Why the model or one of its buffers was refused for what it states; empty when none was.
    const std::string& Failure() const { return m_failure; }

private:
    std::optional<std::string> Allow(const char* path);
    static bool Exists(void* context, const char* path);
    static bool Open(void* context, const char* path, ModelImportFile* file);
    static void Close(void* context, ModelImportFile* file);

    // A binary glTF's statements, and an OBJ's or FBX's corners, judged from the
    // file's parts before the model is read whole.
    bool AdmitHead(const std::string& name);
    // A file the model names beside itself (a glTF's buffer), for the judge to read in parts.
    std::optional<ModelFile> OpenBeside(const std::string& name) const;
    ModelFileOpener Beside() const;
    bool Admit(const std::string& name, const asset::ByteVector& bytes);

    std::string m_model;
    bool m_uriNames = false;  // a glTF names its files as URIs
    bool m_modelChecked = false;
    bool m_headChecked = false;
    bool m_headPassed = false;
    std::map<std::string, uint64_t> m_statedBuffers;
    std::string m_failure;
    std::set<std::string> m_refused;
    // The files read so far, by name, for the importer's later opens of them.
    std::map<std::string, std::shared_ptr<const asset::ByteVector>> m_read;
    ModelImportFiles m_files;
};

}  // namespace zorv::rhi
