#pragma once
// The asset type vocabulary: one row per type value, found by file extension.

#include <cstdint>
#include <span>
#include <string_view>

namespace zorv::asset {

enum class AssetType : std::uint8_t {
    Unknown = 0,
    StaticMesh = 1,
    Texture = 2,
    Shader = 3,
    Sound = 4,
    AnimationClip = 5,
    LuaScript = 6,
    Scene = 7,
    Material = 8,
    Skeleton = 9,
    Curve = 10,
    DataTable = 11,
    Blackboard = 12,
    BehaviorTree = 13,
    AnimationBlueprint = 14,
    LevelSequence = 15,
    Widget = 16,
    SoundCue = 17,
    SynthSounds = 18,
    MaterialFunction = 19,
    MaterialInstance = 20,
    ParticleSystem = 21,
    ParticleEmitter = 22,
    ParticleModule = 23,
    StringTable = 24,
    PhysicalMaterial = 25,
    Font = 26,
    MediaClip = 27,
    Lightmap = 28,
};

inline constexpr std::size_t kAssetTypeCount = 29;

struct AssetTypeInfo {
    AssetType type;
    std::string_view extension;  // with its dot; empty for Unknown
    std::string_view displayName;
    std::string_view category;
};

std::span<const AssetTypeInfo, kAssetTypeCount> AssetTypeTable();
// Values outside the table give the Unknown row.
const AssetTypeInfo& GetAssetTypeInfo(AssetType type);
// By the text from the last "." (ASCII case folded); Unknown when none matches.
AssetType AssetTypeFromPath(std::string_view path);

}  // namespace zorv::asset
