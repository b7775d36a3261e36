#include "app/AssetFileChanges.h"

#include <string_view>

#include "app/AIModule.h"
#include "app/VisualScriptModule.h"
#include "core/Log.h"
#include "gameplay/SequenceRuntime.h"
#include "rhi/assets/AnimatedMeshRuntime.h"
#include "rhi/assets/MaterialLibrary.h"
#include "rhi/assets/MeshAssetImport.h"

namespace zorv::app {
namespace {

bool EndsWith(std::string_view text, std::string_view suffix) {
    return text.size() >= suffix.size() && text.compare(text.size() - suffix.size(), suffix.size(), suffix) == 0;
}

}  // namespace

ClassifiedAssetChange ClassifyAssetChange(const std::string& changedPath, const std::string& watchedFolder) {
    std::string_view path = changedPath;
    if (!watchedFolder.empty() && path.size() > watchedFolder.size() + 1 && path.starts_with(watchedFolder) &&
        path[watchedFolder.size()] == '/')
        path.remove_prefix(watchedFolder.size() + 1);
    while (path.size() > 2 && path.compare(0, 2, "./") == 0) path.remove_prefix(2);
    ClassifiedAssetChange change;
    constexpr std::string_view kMeshSettings = ".meshsettings";
    if (EndsWith(path, kMeshSettings)) {
        // "x.meshsettings" alone names no model.
        if (path.size() == kMeshSettings.size() || path[path.size() - kMeshSettings.size() - 1] == '/') return change;
        change.kind = AssetChange::MeshSettings;
        change.assetPath = std::string(path.substr(0, path.size() - kMeshSettings.size()));
    } else if (EndsWith(path, ".zorvmat") || EndsWith(path, ".matinst")) {
        change.kind = AssetChange::Material;
        change.assetPath = std::string(path);
    } else if (EndsWith(path, ".zorvanimbp")) {
        change.kind = AssetChange::Blueprint;
        change.assetPath = std::string(path);
    } else if (EndsWith(path, ".zorvseq")) {
        change.kind = AssetChange::Sequence;
        change.assetPath = std::string(path);
    } else if (EndsWith(path, ".zorvbp")) {
        change.kind = AssetChange::VisualScript;
        change.assetPath = std::string(path);
    } else if (EndsWith(path, ".zorvbt") || EndsWith(path, ".zorvbb")) {
        change.kind = AssetChange::AIDocument;
        change.assetPath = std::string(path);
    }
    return change;
}

AssetChange ApplyAssetChange(const std::string& changedPath, const std::string& watchedFolder, core::World* world,
                             rhi::AnimatedMeshRuntime* runtime, gameplay::SequenceRuntime* sequences,
                             VisualScriptModule* visualScripts, AIModule* ai) {
    const ClassifiedAssetChange change = ClassifyAssetChange(changedPath, watchedFolder);
    switch (change.kind) {
        case AssetChange::MeshSettings:
            if (!world) return AssetChange::None;
            rhi::MeshAsset::Invalidate(*world, change.assetPath);
            break;
        case AssetChange::Material:
            rhi::MaterialLibrary::Instance().Invalidate(change.assetPath);
            break;
        case AssetChange::Blueprint:
            if (!runtime) return AssetChange::None;
            runtime->InvalidateBlueprint(change.assetPath);
            break;
        case AssetChange::Sequence:
            if (!sequences) return AssetChange::None;
            sequences->InvalidateSequence(change.assetPath);
            break;
        case AssetChange::VisualScript:
            if (!visualScripts || !visualScripts->Runtime()) return AssetChange::None;
            visualScripts->DocumentChanged(change.assetPath);
            break;
        case AssetChange::AIDocument:
            if (!ai || !ai->Runtime()) return AssetChange::None;
            ai->DocumentChanged(change.assetPath);
            break;
        case AssetChange::None:
            return AssetChange::None;
    }
    core::Log<"App">(core::LogLevel::Info, "Hot-reload: '{}' changed; its cached asset is invalidated", change.assetPath);
    return change.kind;
}

}  // namespace zorv::app
