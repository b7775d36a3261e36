/*
 * Holds the skeleton being edited beside a saved copy, so unsaved changes are found by comparing
 * the two. Reading and resetting replace both, while imports and socket edits touch the working
 * one alone. Writing leaves the saved copy as it was; the caller has to call MarkSaved after a
 * successful write.
 */
#include "editor/tools/animation/SkeletonDocument.h"

#include <algorithm>
#include <filesystem>
#include <utility>

#include <nlohmann/json.hpp>

#include "asset/VirtualFileSystem.h"
#include "core/Log.h"
#include "editor/shell/registry/ConsolePath.h"

namespace zorv::editor {

using core::LogLevel;
namespace fs = std::filesystem;

bool SkeletonDocument::Read(const nlohmann::json& document, std::string& why) {
    // The engine's reader holds the format's rules and limits; it reads the text again.
    rhi::SkeletonAsset read;
    // Invalid UTF-8 is replaced instead of making dump throw. Parsing fills a local asset, so a
    // refused document leaves both copies untouched.
    if (!rhi::ParseSkeletonDocument(document.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace), read, why)) return false;
    saved = std::move(read);
    skeleton = saved;
    return true;
}

bool SkeletonDocument::WriteTo(const std::string& file) const {
    if (rhi::SaveSkeletonAsset(file, skeleton)) return true;
    core::Log<"Editor">(LogLevel::Warning, "Skeleton: could not write '{}'", file);
    return false;
}

void SkeletonDocument::Reset() {
    saved = rhi::SkeletonAsset{};
    skeleton = saved;
}

std::vector<std::string> SkeletonDocument::References() const {
    std::vector<std::string> references;
    if (!skeleton.source.empty()) references.push_back(skeleton.source);
    return references;
}

bool SkeletonDocument::ImportFromModel(const std::string& modelPath, std::string& error) {
    rhi::SkeletonAsset built;
    if (!rhi::BuildSkeletonAssetFromModel(modelPath, built, &error)) return false;
    // Sockets are matched by bone name, so they survive a change in bone order; one whose bone is
    // gone from the model is dropped.
    for (const rhi::SkeletonSocket& socket : skeleton.sockets) {
        if (built.FindBone(socket.bone) >= 0) built.sockets.push_back(socket);
    }
    skeleton = std::move(built);
    return true;
}

bool SkeletonDocument::ReimportFrom(const std::string& modelPath, std::string& error) {
    // The document keeps naming its source as it was written, not as it was found.
    const std::string source = skeleton.source;
    // The import replaces the whole skeleton, its source included, which is why the old source was
    // copied first. A failed import changes nothing, so there is nothing to restore.
    if (!ImportFromModel(modelPath, error)) return false;
    skeleton.source = source;
    return true;
}

// The source a skeleton file names is read only inside the project or beside
// the file itself, by the project's one path rule (no link leading out either);
// a relative one is the project's, wherever the editor was started.
std::string SkeletonDocument::SourceToRead(const std::string& skeletonPath) const {
    const std::string& source = skeleton.source;
    const fs::path s = fs::path(source).lexically_normal();
    if (s.is_relative()) {
        std::string path = ConsoleProjectPath(s.generic_string());
        return ConsolePathRefusal(path).empty() ? path : std::string();
    }
    const fs::path folder = fs::path(skeletonPath).lexically_normal().parent_path();
    const fs::path rest = s.lexically_relative(folder);
    // Works on the text of the paths: for a file in /p/a, /p/a/tex/m.glb gives tex/m.glb, while
    // /p/b/m.glb gives ../b/m.glb and is refused. The empty test must come before the first
    // element is read.
    if (folder.empty() || rest.empty() || *rest.begin() == "..") return {};
    std::string why;
    // The comparison above cannot see links on disk, so the file layer has to accept the path as
    // well.
    const bool inside = asset::VirtualFileSystem::Get()
                            .ResolveProjectPath(folder.generic_string(), rest.generic_string(), &why, asset::PathUse::File)
                            .has_value();
    return inside ? source : std::string();
}

std::string SkeletonDocument::FreeSocketName(const std::vector<rhi::SkeletonSocket>& sockets) {
    // Starting at the count usually hits a free name at once. With Socket_0 and Socket_2 present,
    // the count of 2 gives Socket_2, which is taken, so the result is Socket_3.
    for (size_t n = sockets.size();; ++n) {
        std::string candidate = "Socket_" + std::to_string(n);
        const bool taken = std::any_of(sockets.begin(), sockets.end(),
                                       [&](const rhi::SkeletonSocket& s) { return s.name == candidate; });
        if (!taken) return candidate;
    }
}

int32_t SkeletonDocument::AddSocket(const std::string& bone) {
    rhi::SkeletonSocket socket;
    socket.name = FreeSocketName(skeleton.sockets);
    socket.bone = bone;
    skeleton.sockets.push_back(std::move(socket));
    return static_cast<int32_t>(skeleton.sockets.size()) - 1;
}

bool SkeletonDocument::RemoveSocket(int32_t index) {
    if (!Socket(index)) return false;
    // Later sockets move down by one, so indices and pointers held from before the removal no
    // longer fit.
    skeleton.sockets.erase(skeleton.sockets.begin() + index);
    return true;
}

// The pointer leads into the socket list and holds until a socket is added or removed or the
// skeleton is replaced.
rhi::SkeletonSocket* SkeletonDocument::Socket(int32_t index) {
    if (index < 0 || static_cast<size_t>(index) >= skeleton.sockets.size()) return nullptr;
    return &skeleton.sockets[static_cast<size_t>(index)];
}

}  // namespace zorv::editor
