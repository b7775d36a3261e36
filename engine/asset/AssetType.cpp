/*
 * Maps asset types to their extension, display name and category through one constant table. A
 * type is looked up by using its value as the index, a path by comparing its extension with each
 * row. Both fall back to Unknown instead of failing.
 */
#include "asset/AssetType.h"

#include <array>

namespace zorv::asset {
namespace {

using T = AssetType;

// Row order must follow the enum values, because GetAssetTypeInfo indexes by them: Scene is 7 and
// stands at index 7. A new type needs its value, its row at that position and a larger
// kAssetTypeCount.
constexpr std::array<AssetTypeInfo, kAssetTypeCount> kTable = {{
    {T::Unknown, "", "Unknown", "?"},
    {T::StaticMesh, ".zorvmesh", "Static Mesh", "mesh"},
    {T::Texture, ".zorvtex", "Texture", "img"},
    {T::Shader, ".zorvshader", "Shader", "code"},
    {T::Sound, ".zorvsnd", "Sound", "audio"},
    {T::AnimationClip, ".zorvanim", "Animation Clip", "anim"},
    {T::LuaScript, ".lua", "Lua Script", "code"},
    {T::Scene, ".zorvscene", "Scene", "scene"},
    {T::Material, ".zorvmat", "Material", "mat"},
    {T::Skeleton, ".zorvskel", "Skeleton", "skel"},
    {T::Curve, ".zorvcurve", "Curve", "curve"},
    {T::DataTable, ".zorvtable", "Data Table", "table"},
    {T::Blackboard, ".zorvbb", "AI Blackboard", "bb"},
    {T::BehaviorTree, ".zorvbt", "Behavior Tree", "bt"},
    {T::AnimationBlueprint, ".zorvanimbp", "Animation Blueprint", "anim"},
    {T::LevelSequence, ".zorvseq", "Level Sequence", "seq"},
    {T::Widget, ".zorvwidget", "UI Widget", "ui"},
    {T::SoundCue, ".zorvcue", "Sound Cue", "audio"},
    {T::SynthSounds, ".zorvmeta", "SynthSounds", "audio"},
    {T::MaterialFunction, ".zorvmatfn", "Material Function", "mat"},
    {T::MaterialInstance, ".matinst", "Material Instance", "mat"},
    {T::ParticleSystem, ".zorvvfx", "Particle System", "vfx"},
    {T::ParticleEmitter, ".zorvemit", "Particle Emitter", "vfx"},
    {T::ParticleModule, ".zorvmod", "Particle Module", "vfx"},
    {T::StringTable, ".zorvstr", "String Table", "str"},
    {T::PhysicalMaterial, ".zorvphysm", "Physical Material", "mat"},
    {T::Font, ".zorvfont", "Font", "font"},
    {T::MediaClip, ".zorvmedia", "Media Clip", "media"},
    {T::Lightmap, ".zorvlmap", "Lightmap", "light"},
}};

char FoldAscii(char c) {
    return (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c;
}

bool EqualsFolded(std::string_view a, std::string_view b) {
    // Different lengths cannot match, and the loop below relies on b being as long as a.
    if (a.size() != b.size()) return false;
    for (std::size_t i = 0; i < a.size(); ++i)
        if (FoldAscii(a[i]) != FoldAscii(b[i])) return false;
    return true;
}

}  // namespace

std::span<const AssetTypeInfo, kAssetTypeCount> AssetTypeTable() {
    return kTable;
}

const AssetTypeInfo& GetAssetTypeInfo(AssetType type) {
    auto index = static_cast<std::size_t>(type);
    // A value cast from a number such as 200 lies past the last row and gets row 0.
    return index < kTable.size() ? kTable[index] : kTable[0];
}

// "Maps/Town.ZORVSCENE" is cut to ".ZORVSCENE" and gives Scene. In "data.v2/readme" the last dot
// belongs to the folder, so ".v2/readme" is compared and gives Unknown.
AssetType AssetTypeFromPath(std::string_view path) {
    std::size_t dot = path.rfind('.');
    // Needed before the cut: substr throws when its start is npos.
    if (path.empty() || dot == std::string_view::npos) return AssetType::Unknown;
    std::string_view extension = path.substr(dot);
    // Starts at 1 because the Unknown row has no extension to match.
    for (std::size_t i = 1; i < kTable.size(); ++i)
        if (EqualsFolded(kTable[i].extension, extension)) return kTable[i].type;
    return AssetType::Unknown;
}

}  // namespace zorv::asset
