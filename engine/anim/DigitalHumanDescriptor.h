#pragma once
// The DigitalHuman descriptor: a JSON document naming a character, its LOD
// meshes, skeleton, face rig, skin textures, grooms and material variants.

#include <cstdint>
#include <exception>
#include <string>
#include <string_view>
#include <vector>

namespace zorv::anim {

struct FaceRigAsset;

enum class DigitalHumanGender : uint8_t { Unspecified = 0, Female = 1, Male = 2, Nonbinary = 3 };
enum class DigitalHumanAge : uint8_t { Unspecified = 0, Child = 1, Teen = 2, YoungAdult = 3, Adult = 4, Elderly = 5 };

struct DigitalHumanLod {
    uint32_t lod = 0;
    std::string mesh;
    bool operator==(const DigitalHumanLod&) const = default;
};

struct DigitalHumanGroom {
    std::string asset;
    std::string slot;
    bool operator==(const DigitalHumanGroom&) const = default;
};

struct DigitalHumanVariant {
    std::string id;
    std::string material;
    bool operator==(const DigitalHumanVariant&) const = default;
};

struct DigitalHumanDescriptor {
    std::string name;
    DigitalHumanGender gender = DigitalHumanGender::Unspecified;
    DigitalHumanAge age = DigitalHumanAge::Unspecified;
    std::string archetype;
    std::vector<DigitalHumanLod> bodyLods;
    std::vector<DigitalHumanLod> faceLods;
    std::string skeletonPath;
    std::string faceRigAssetPath;
    std::string skinDiffusePath;
    std::string skinNormalPath;
    std::string skinCavityPath;
    std::string skinDisplacementPath;
    std::string eyeIrisPath;
    std::string toothPath;
    std::vector<DigitalHumanGroom> grooms;
    std::vector<DigitalHumanVariant> variants;

    bool operator==(const DigitalHumanDescriptor&) const = default;

    // First failing rule wins; error is emptied on success.
    bool Validate(std::string& error) const;
    // The face rig named by faceRigAssetPath. The path comes from a document, so
    // it must stay inside root (no absolute or ".." path); an empty root means
    // the current directory.
    bool LoadFaceRig(FaceRigAsset& asset, std::string& error, const std::string& root = {}) const;
};

DigitalHumanGender GenderFromString(std::string_view text);
const char* GenderToString(DigitalHumanGender gender);
DigitalHumanAge AgeFromString(std::string_view text);
const char* AgeToString(DigitalHumanAge age);

// The readers append to the lists: pass a fresh descriptor.
bool LoadDigitalHumanDescriptor(const std::string& path, DigitalHumanDescriptor& descriptor, std::string& error);
bool ParseDigitalHumanDescriptor(std::string_view text, DigitalHumanDescriptor& descriptor, std::string& error);
std::string WriteDigitalHumanDescriptor(const DigitalHumanDescriptor& descriptor);

// Descriptors are a page of names; face rigs carry every vertex of every morph.
inline constexpr std::uint64_t kMaxDescriptorBytes = 1ull << 20;
inline constexpr std::uint64_t kMaxFaceRigBytes = 16ull << 20;

// Whole regular file of at most maxBytes as text; false when it cannot be
// read, with the cause in refusal (empty when the file is missing).
bool ReadWholeTextFile(const std::string& path, std::uint64_t maxBytes, std::string& text, std::string& refusal);

// The JSON library's parse message without the input it quotes: a file that
// is not a document must not have its bytes echoed into replies and logs.
std::string JsonParseMessage(const std::exception& e);
std::string JsonParseMessage(std::string_view parseError);

}  // namespace zorv::anim
