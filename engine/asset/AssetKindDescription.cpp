/*
 * Holds the engine's constant table of file kinds and answers which kind an extension belongs to.
 * Each extension list is its own constant array, and a row of kKinds views one of them beside the
 * kind's name, asset type and pack check. Lookups walk the table and return pointers into it, so a
 * result stays valid for the whole run and reading needs no lock. A kind may cover several
 * extensions, but no extension stands in two rows.
 */
#include "asset/AssetKindDescription.h"

#include <array>

namespace zorv::asset {
namespace {

using T = AssetType;
using P = PackClass;
using R = AssetReload;

// Imported sources keep their names; the engine reads them with their libraries.
constexpr std::string_view kLua[] = {".lua"};
// Extensions listed together share one row, so they get the same type and the same pack check.
constexpr std::string_view kModels[] = {".gltf", ".glb", ".fbx", ".obj"};
constexpr std::string_view kImages[] = {".png", ".jpg", ".jpeg", ".tga", ".bmp", ".hdr"};
constexpr std::string_view kAudio[] = {".wav", ".flac", ".mp3", ".ogg"};
constexpr std::string_view kMaterial[] = {".zorvmat"};
constexpr std::string_view kMaterialInstance[] = {".matinst"};
constexpr std::string_view kMaterialFunction[] = {".zorvmatfn"};
constexpr std::string_view kPhysicalMaterial[] = {".zorvphysm"};
constexpr std::string_view kParticleSystem[] = {".zorvvfx"};
constexpr std::string_view kParticleEmitter[] = {".zorvemit"};
constexpr std::string_view kParticleModule[] = {".zorvmod"};
constexpr std::string_view kSoundCue[] = {".zorvcue"};
constexpr std::string_view kSynthSounds[] = {".zorvmeta"};
// The order matters where a kind has several extensions, because a new file is saved under the
// first. The first is also the one AssetTypeFromPath knows: "a.datatable" is a Data Table here but
// has the type Unknown there.
constexpr std::string_view kDataTable[] = {".zorvtable", ".datatable"};
constexpr std::string_view kCurve[] = {".zorvcurve", ".curve"};
constexpr std::string_view kStringTable[] = {".zorvstr"};
constexpr std::string_view kBlueprint[] = {".zorvbp"};
// Extensions are compared whole, never by prefix, so this one is not mistaken for ".zorvanim", the
// Animation Clip.
constexpr std::string_view kAnimationBlueprint[] = {".zorvanimbp"};
constexpr std::string_view kBehaviorTree[] = {".zorvbt"};
constexpr std::string_view kBlackboard[] = {".zorvbb"};
constexpr std::string_view kLevelSequence[] = {".zorvseq"};
constexpr std::string_view kWidget[] = {".zorvwidget"};
constexpr std::string_view kScene[] = {".zorvscene", ".scene"};
constexpr std::string_view kPrefab[] = {".prefab"};
constexpr std::string_view kJson[] = {".json"};
constexpr std::string_view kTextureSettings[] = {".texsettings"};
constexpr std::string_view kMeshSettings[] = {".meshsettings"};
// ".dds" and ".ktx2" stand here and not among the images, so a pack's copy is read as it is
// instead of being decoded as a check.
constexpr std::string_view kCooked[] = {".bin", ".dds", ".ktx2", ".zmesh"};
constexpr std::string_view kSkeleton[] = {".zorvskel", ".skeleton"};
// Not to be confused with ".zmesh" above: this one is the Static Mesh kind with pack class None,
// that one is Cooked Data.
constexpr std::string_view kStaticMesh[] = {".zorvmesh"};
constexpr std::string_view kTexture[] = {".zorvtex"};
constexpr std::string_view kShader[] = {".zorvshader"};
constexpr std::string_view kSound[] = {".zorvsnd"};
constexpr std::string_view kAnimationClip[] = {".zorvanim"};
constexpr std::string_view kFont[] = {".zorvfont"};
constexpr std::string_view kMediaClip[] = {".zorvmedia"};
constexpr std::string_view kLightmap[] = {".zorvlmap"};

// The spans point at the arrays above, which must therefore keep static storage. The size is
// written out by hand: one row too many does not compile, while one too few leaves an empty row
// that AssetKindRegistry::Register refuses for having no name. T::Unknown marks kinds without an
// AssetType value of their own, so a ".png" has the type Unknown although ".zorvtex" is a Texture.
constexpr std::array<AssetKindDescription, 37> kKinds = {{
    {"Lua Script", kLua, T::LuaScript, P::LuaScript},
    {"Model", kModels, T::Unknown, P::Model},
    {"Image", kImages, T::Unknown, P::Image},
    {"Audio", kAudio, T::Unknown, P::Audio},
    {"Material", kMaterial, T::Material, P::Material, R::Material},
    {"Material Instance", kMaterialInstance, T::MaterialInstance, P::Material, R::Material},
    {"Material Function", kMaterialFunction, T::MaterialFunction, P::JsonDocument},
    {"Physical Material", kPhysicalMaterial, T::PhysicalMaterial, P::JsonDocument, R::PhysicalMaterial},
    {"Particle System", kParticleSystem, T::ParticleSystem, P::JsonDocument, R::Effect},
    {"Particle Emitter", kParticleEmitter, T::ParticleEmitter, P::JsonDocument},
    {"Particle Module", kParticleModule, T::ParticleModule, P::JsonDocument},
    {"Sound Cue", kSoundCue, T::SoundCue, P::JsonDocument},
    {"SynthSounds", kSynthSounds, T::SynthSounds, P::JsonDocument},
    {"Data Table", kDataTable, T::DataTable, P::JsonDocument, R::DataDocument},
    {"Curve", kCurve, T::Curve, P::JsonDocument, R::DataDocument},
    {"String Table", kStringTable, T::StringTable, P::JsonDocument},
    {"Blueprint", kBlueprint, T::Unknown, P::JsonDocument, R::VisualScript},
    {"Animation Blueprint", kAnimationBlueprint, T::AnimationBlueprint, P::JsonDocument, R::AnimationBlueprint},
    {"Behavior Tree", kBehaviorTree, T::BehaviorTree, P::JsonDocument, R::AiDocument},
    {"AI Blackboard", kBlackboard, T::Blackboard, P::JsonDocument, R::AiDocument},
    {"Level Sequence", kLevelSequence, T::LevelSequence, P::JsonDocument, R::Sequence},
    {"UI Widget", kWidget, T::Widget, P::JsonDocument, R::Widget},
    {"Scene", kScene, T::Scene, P::JsonDocument},
    {"Prefab", kPrefab, T::Unknown, P::JsonDocument},
    {"JSON Document", kJson, T::Unknown, P::JsonDocument},
    {"Texture Settings", kTextureSettings, T::Unknown, P::JsonDocument},
    {"Mesh Settings", kMeshSettings, T::Unknown, P::JsonDocument},
    {"Cooked Data", kCooked, T::Unknown, P::Cooked},
    {"Skeleton", kSkeleton, T::Skeleton, P::None, R::Skeleton},
    {"Static Mesh", kStaticMesh, T::StaticMesh, P::None},
    {"Texture", kTexture, T::Texture, P::None},
    {"Shader", kShader, T::Shader, P::None},
    {"Sound", kSound, T::Sound, P::None},
    {"Animation Clip", kAnimationClip, T::AnimationClip, P::None},
    {"Font", kFont, T::Font, P::None},
    {"Media Clip", kMediaClip, T::MediaClip, P::None},
    {"Lightmap", kLightmap, T::Lightmap, P::None},
}};

}  // namespace

// The span covers the table itself, not a copy. AssetKindRegistry keeps descriptions by address,
// so registering these rows a second time is recognised as a repeat.
std::span<const AssetKindDescription> EngineAssetKinds() { return kKinds; }

// Expects a lower-case extension with its dot. The comparison is exact, so ".png" finds Image
// while ".PNG" and "png" give null; AssetKindRegistry::Find is the lookup that folds case.
const AssetKindDescription* FindEngineAssetKind(std::string_view extension) {
    // Both loops go by reference or view into kKinds, so the address returned is that of the table
    // row.
    for (const AssetKindDescription& kind : kKinds)
        for (const std::string_view own : kind.extensions)
            if (own == extension) return &kind;
    return nullptr;
}

// None has two meanings here: the extension is not in the table, or its kind has no pack loader,
// as with ".zorvfont". A caller that must tell them apart needs FindEngineAssetKind.
PackClass PackClassOf(std::string_view extension) {
    const AssetKindDescription* kind = FindEngineAssetKind(extension);
    return kind ? kind->packClass : PackClass::None;
}

}  // namespace zorv::asset
