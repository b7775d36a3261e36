/*
 * Picks the editor that opens a file, mostly from its name and, for .json and .scene files, from
 * its content. GetAssetEditorKind lowercases the file name and passes it with the untouched path
 * to Decide, which peels a trailing .json, searches the extension table and then tries the special
 * cases. IsSceneDocument is the only step that reads the disk. A file without an editor gets kind
 * None and a message saying why.
 */
#include "editor/shell/AssetEditorKind.h"

#include <algorithm>
#include <array>
#include <optional>
#include <string_view>
#include <utility>

#include <nlohmann/json.hpp>

#include "core/JsonRead.h"
#include "world/SceneFile.h"

namespace zorv::editor {

namespace {

// A scene's size and values, nested deeper than any scene document does.
constexpr core::DocumentBounds kSceneProbeBounds{.maxBytes = core::kSceneDocumentBounds.maxBytes, .maxDepth = 256,
                                                 .maxValues = core::kSceneDocumentBounds.maxValues};

constexpr uint8_t Kind(AssetEditorKind kind) { return static_cast<uint8_t>(kind); }

using K = AssetEditorKind;
// Keys are lower case because names are lowered before the search. The size must match the number
// of rows: a larger one would leave entries with an empty extension, which a name without an
// extension would then match.
constexpr std::array<std::pair<std::string_view, AssetEditorKind>, 48> kExtensions = {{
    {".zorvscene", K::Scene},      {".ofpa", K::Scene},
    {".lua", K::Text},             {".py", K::Text},           {".verse", K::Text},      {".txt", K::Text},
    {".md", K::Text},              {".ini", K::Text},          {".csv", K::Text},        {".glsl", K::Text},
    {".hlsl", K::Text},            {".vert", K::Text},         {".frag", K::Text},       {".comp", K::Text},
    {".prefab", K::Text},          {".zorvproj", K::Text},     {".mtl", K::Text},
    {".png", K::Texture},          {".jpg", K::Texture},       {".jpeg", K::Texture},    {".tga", K::Texture},
    {".bmp", K::Texture},          {".hdr", K::Texture},       {".texsettings", K::Texture},
    {".meshsettings", K::StaticMesh},
    {".matinst", K::MaterialInstance},
    {".zorvcurve", K::Curve},      {".curve", K::Curve},
    {".zorvskel", K::Skeleton},    {".skeleton", K::Skeleton},
    {".zorvbb", K::Blackboard},    {".blackboard", K::Blackboard},
    {".zorvtable", K::DataTable},  {".datatable", K::DataTable},
    {".zorvbt", K::BehaviorTree},
    {".zorvwidget", K::Widget},
    {".zorvanimbp", K::AnimBlueprint},
    {".zorvseq", K::Sequence},
    {".zorvmatfn", K::MaterialFunction},
    {".zorvcue", K::SoundCue},
    {".zorvmeta", K::SynthSound},
    {".zorvmod", K::VfxModule},
    {".zorvemit", K::VfxEmitter},
    {".zorvvfx", K::VfxSystem},
    {".zorvphysm", K::PhysicalMaterial},
    {".zorvmesh", K::EditableMesh},
    {".zorvmat", K::Material},
    {".zorvbp", K::Blueprint},
}};

// Cuts at either slash, whatever the platform, and lowers ASCII letters only, so the result does
// not depend on the locale. A path ending in a slash gives an empty name.
std::string LowerFileName(const std::string& path) {
    std::string name = path.substr(path.find_last_of("/\\") == std::string::npos ? 0 : path.find_last_of("/\\") + 1);
    for (char& c : name) {
        if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
    }
    return name;
}

// The last dot and what follows; none for a name whose only dot leads it, or "." and "..".
std::string_view ExtensionOf(std::string_view name) {
    // Anything from the first ':' on is dropped before the dot is searched, so "a.png:x" gives
    // ".png".
    name = name.substr(0, name.find(':'));
    if (name == "." || name == "..") return {};
    const size_t dot = name.rfind('.');
    if (dot == std::string_view::npos || dot == 0) return {};
    return name.substr(dot);
}

// Recurses on a shortened name while path stays the same, so a content check always reads the real
// file.
AssetEditorChoice Decide(std::string_view name, const std::string& path) {
    // "hero.zorvbp.json" is decided as "hero.zorvbp" and opens as a Blueprint. For
    // "notes.txt.json" the inner answer is Text, which is discarded so that the .json rule below
    // can still find a scene in it. Two dots are required because "level.json" has no inner
    // extension to try.
    if (name.ends_with(".json") && std::count(name.begin(), name.end(), '.') >= 2) {
        AssetEditorChoice inner = Decide(name.substr(0, name.size() - 5), path);
        if (inner.kind != Kind(K::None) && inner.kind != Kind(K::Text)) return inner;
    }
    const std::string_view ext = ExtensionOf(name);
    for (const auto& [extension, kind] : kExtensions) {
        if (ext == extension) return {Kind(kind), {}};
    }
    // A .json file that cannot be read as a scene still opens as text, whereas a .scene file in
    // that position falls through to the final message.
    if (ext == ".json") return {Kind(IsSceneDocument(path) ? K::Scene : K::Text), {}};
    // New projects write their start scene as "Main.scene" and the open dialog offers "*.scene":
    // such a file opens as the scene it holds.
    if (ext == ".scene" && IsSceneDocument(path)) return {Kind(K::Scene), {}};
    if (ext == ".gltf" || ext == ".glb" || ext == ".obj" || ext == ".fbx") return {Kind(K::StaticMesh), {}};
    if (ext == ".wav" || ext == ".ogg" || ext == ".mp3" || ext == ".flac") {
        return {Kind(K::None), "Audio has no editor: drag the file into the viewport for a sound source"};
    }
    if (ext == ".mat") return {Kind(K::None), "Old .mat files are not read; make a .zorvmat in the Material Editor"};
    // The extension is empty for names such as "readme" or ".gitignore", hence the separate
    // wording.
    return {Kind(K::None), "No editor opens " + (ext.empty() ? std::string("this file") : std::string(ext) + " files")};
}

}  // namespace

// The lowered name serves matching only; the file is opened by its original path, since case can
// matter on disk. The temporary name outlives the views Decide takes of it, as it lasts until the
// call returns.
AssetEditorChoice GetAssetEditorKind(const std::string& path) { return Decide(LowerFileName(path), path); }

// The test is a top-level "entities" array; its elements are not looked at, so an empty array
// passes too.
bool IsSceneDocument(const std::string& path) {
    // Only the top needs looking at; a hostile nesting or flood is not built.
    const nlohmann::json root = core::ReadJsonDocumentFile(path, kSceneProbeBounds).value_or(nlohmann::json());
    const nlohmann::json* entities = core::JsonMember(root, "entities");
    return entities && entities->is_array();
}

}  // namespace zorv::editor
