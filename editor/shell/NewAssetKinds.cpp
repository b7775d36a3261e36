/*
 * Lists the asset kinds that can be created and creates one in a folder. CreateNewAsset picks a
 * path, then follows one of two routes: a kind with initial content is written to disk here, while
 * for the others the asset's editor is opened and has to produce the file. Either way the file
 * must exist at the end, or the call reports the failure by log and toast and returns an empty
 * path.
 */
#include "editor/shell/NewAssetKinds.h"

#include <array>
#include <filesystem>
#include <system_error>

#include "core/Log.h"
#include "editor/shell/AssetEditorKind.h"
#include "editor/shell/EditorContext.h"
#include "editor/shell/EditorToasts.h"
#include "editor/shell/UniqueAssetPath.h"
#include "platform/FileSystem.h"

namespace zorv::editor {

namespace {

using K = AssetEditorKind;
// Narrows the enum to the uint8_t form that assetType is compared with, at compile time, so the
// table below can be constexpr.
constexpr uint8_t Kind(K kind) { return static_cast<uint8_t>(kind); }

// Only kinds whose editor can write a new file of its kind are offered.
constexpr std::array<NewAssetKind, 21> kKinds = {{
    {"Lua Script", "NewScript", ".lua", Kind(K::Text), "Basic"},
    {"Scene", "NewScene", ".zorvscene", Kind(K::Scene), "Basic"},
    {"Data Table", "NewDataTable", ".zorvtable", Kind(K::DataTable), "Basic"},
    {"Curve", "NewCurve", ".zorvcurve", Kind(K::Curve), "Basic"},
    {"Blueprint", "NewBlueprint", ".zorvbp", Kind(K::Blueprint), "Basic"},
    {"Material", "NewMaterial", ".zorvmat", Kind(K::Material), "Materials"},
    {"Material Instance", "NewMaterialInstance", ".matinst", Kind(K::MaterialInstance), "Materials"},
    {"Material Function", "NewMaterialFunction", ".zorvmatfn", Kind(K::MaterialFunction), "Materials"},
    {"Physical Material", "NewPhysicalMaterial", ".zorvphysm", Kind(K::PhysicalMaterial), "Materials"},
    {"Particle System", "NewParticleSystem", ".zorvvfx", Kind(K::VfxSystem), "Effects"},
    {"Particle Emitter", "NewEmitter", ".zorvemit", Kind(K::VfxEmitter), "Effects"},
    {"Particle Module", "NewModule", ".zorvmod", Kind(K::VfxModule), "Effects"},
    {"Behavior Tree", "NewBehaviorTree", ".zorvbt", Kind(K::BehaviorTree), "AI"},
    {"Blackboard", "NewBlackboard", ".zorvbb", Kind(K::Blackboard), "AI"},
    {"Animation Blueprint", "NewAnimBlueprint", ".zorvanimbp", Kind(K::AnimBlueprint), "Animation"},
    {"Skeleton", "NewSkeleton", ".zorvskel", Kind(K::Skeleton), "Animation"},
    {"Level Sequence", "NewSequence", ".zorvseq", Kind(K::Sequence), "Animation"},
    {"Sound Cue", "NewSoundCue", ".zorvcue", Kind(K::SoundCue), "Audio"},
    {"SynthSounds", "NewSynthSounds", ".zorvmeta", Kind(K::SynthSound), "Audio"},
    {"UI Widget", "NewWidget", ".zorvwidget", Kind(K::Widget), "UI"},
    {"Editable Mesh", "NewMesh", ".zorvmesh", Kind(K::EditableMesh), "Modeling"},
}};

std::string FileName(const std::string& path) {
    const size_t slash = path.find_last_of('/');
    return slash == std::string::npos ? path : path.substr(slash + 1);
}

// Looks at the entry itself without following links, so a link whose target is gone still counts
// as existing. The error code overload reports failure without throwing, and a status that cannot
// be read gives false.
bool Exists(const std::string& path) {
    std::error_code error;
    return std::filesystem::exists(std::filesystem::symlink_status(path, error));
}

}  // namespace

// The position in this span is the kindIndex that CreateNewAsset takes, so reordering the table
// changes what an index means. The table is static, so the span stays valid for the whole run.
std::span<const NewAssetKind> GetNewAssetKinds() { return kKinds; }

// An empty result is a signal, not a failure: CreateNewAsset then leaves writing the file to the
// asset's editor. A kind given text here is written directly instead.
std::string NewAssetInitialContent(const NewAssetKind& kind, const std::string& stem) {
    if (kind.assetType == Kind(K::Text))
        return "-- " + stem +
               "\n-- Attach to an entity with a ScriptComponent. docs/lua-api.md lists the zorv.* API.\nreturn {\n"
               "    OnCreate = function(e)\n    end,\n\n    OnUpdate = function(e, dt)\n    end,\n}\n";
    // A scene needs its content here because CreateNewAsset does not open it, so no editor would
    // write the file.
    if (kind.assetType == Kind(K::Scene)) return "{\n  \"version\": 2,\n  \"entities\": []\n}\n";
    return {};
}

std::string CreateNewAsset(EditorContext& context, int kindIndex, const std::string& folder) {
    // A bad index returns an empty path without a log line or toast.
    if (kindIndex < 0 || static_cast<size_t>(kindIndex) >= kKinds.size()) return {};
    const NewAssetKind& kind = kKinds[static_cast<size_t>(kindIndex)];
    (void)platform::CreateDirectories(folder);
    const std::string path = MakeUniqueAssetPath(folder, std::string(kind.defaultName), std::string(kind.extension));
    const std::string name = FileName(path);
    // Cuts the extension by length, which relies on the path ending in kind.extension:
    // "NewScript.lua" less 4 characters is "NewScript".
    const std::string stem = name.substr(0, name.size() - kind.extension.size());
    const std::string content = NewAssetInitialContent(kind, stem);
    // Empty content skips the write, so no zero-byte file is left for a kind whose editor produces
    // its own.
    if (!content.empty() && !platform::WriteFileAtomic(path, content)) {
        core::Log<"Editor">(core::LogLevel::Warning, "CreateNewAsset: could not write '{}'", path);
        context.Toasts().PushToast("Could not write " + path, 3, 4.0f);
        return {};
    }
    // A file with its content is the asset already: an editor that cannot show
    // it says so itself, and the file stays listed as created.
    bool opened = true;
    // The second argument is true when no file has been written yet. A scene is created without
    // being opened, so the flag stays true for it.
    if (kind.assetType != Kind(K::Scene)) opened = context.OpenAsset(path, content.empty());
    // With content written, it is enough that the file exists; without content the editor must
    // also have opened. A Lua script whose editor fails to open is thus still created, while a
    // material in the same case is reported as failed.
    if (!Exists(path) || (content.empty() && !opened)) {
        core::Log<"Editor">(core::LogLevel::Warning, "CreateNewAsset: could not create {} at '{}'", kind.displayName, path);
        context.Toasts().PushToast("Could not create " + std::string(kind.displayName), 3, 4.0f);
        return {};
    }
    core::Log<"Editor">(core::LogLevel::Info, "CreateNewAsset: created '{}'", path);
    context.Toasts().SetStatusMessage("Created " + path);
    context.Toasts().PushToast("Created " + name, 1, 4.0f);
    return path;
}

}  // namespace zorv::editor
