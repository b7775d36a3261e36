#pragma once
// A cinematic document (".zorvseq"): timed tracks that move entities, set
// properties, cue sounds, raise events, cut cameras and nest sequences.

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include <glm/glm.hpp>
#include <glm/gtc/quaternion.hpp>
#include <nlohmann/json_fwd.hpp>

#include "world/Transform.h"

namespace zorv::gameplay {

enum class SequenceTrackType : uint8_t {
    Transform = 0,
    Property = 1,
    Audio = 2,
    Event = 3,
    CameraCut = 4,
    Subsequence = 5
};

// "Transform" ... "Subsequence"; "?" for any other value.
const char* SequenceTrackTypeName(uint8_t kind);

// What a sequence may hold: a day of playback at up to 1000 frames a second.
// Beyond these the ruler, the frame numbers and the float clock stop making sense.
inline constexpr float kMaxSequenceDuration = 86400.0f;
inline constexpr float kMinSequenceDuration = 0.001f;
inline constexpr float kMaxSequenceFps = 1000.0f;
inline constexpr float kDefaultSequenceFps = 30.0f;

// A duration above 0 kept (at most kMaxSequenceDuration), any other value
// (zero, negative, NaN) the shortest one.
float ClampSequenceDuration(float seconds);
// A rate above 1 kept (at most kMaxSequenceFps), any other value 30.
float ClampSequenceFps(float fps);
// The frame shown at `seconds`: the integer part of max(t, 0) x fps + 0.5,
// held to the 32-bit range; NaN is frame 0.
uint32_t SequenceFrameAt(float seconds, float fps);

struct SequenceTransformKey {
    float time = 0.0f;
    glm::vec3 position{0.0f};
    glm::quat rotation{1.0f, 0.0f, 0.0f, 0.0f};
    glm::vec3 scale{1.0f};
};
struct SequencePropertyKey {
    float time = 0.0f;
    float value = 0.0f;
};
struct SequenceEventKey {
    float time = 0.0f;
    std::string name;
};
struct SequenceAudioSection {
    float start = 0.0f;
    float end = 1.0f;
    float volume = 1.0f;
    std::string clip;
};
struct SequenceCameraCutSection {
    float start = 0.0f;
    float end = 1.0f;
    std::string camera;
};
struct SequenceSubsequenceSection {
    float start = 0.0f;
    float end = 1.0f;
    std::string path;
    float timeScale = 1.0f;
};

struct SequenceTrack {
    uint8_t kind = 0;  // a SequenceTrackType; unknown values are kept
    std::string name;
    std::string target;
    bool enabled = true;
    std::vector<SequenceTransformKey> transformKeys;
    std::vector<SequencePropertyKey> propertyKeys;
    std::string propertyPath;
    std::vector<SequenceEventKey> eventKeys;
    std::vector<SequenceAudioSection> audioSections;
    std::vector<SequenceCameraCutSection> cameraCuts;
    std::vector<SequenceSubsequenceSection> subsequences;

    // Keys are expected in ascending time; nothing sorts them.
    Transform SampleTransform(float time) const;
    float SampleProperty(float time) const;
};

class LevelSequence {
public:
    LevelSequence() = default;

    // Missing members take their defaults; a root that is not an object, or a
    // member of the wrong JSON type, gives no sequence (the cause in `error`).
    // A duration or frame rate out of range is clamped with a warning naming `source`.
    static std::optional<LevelSequence> FromJson(const nlohmann::json& root, std::string* error = nullptr,
                                                 std::string_view source = {});
    nlohmann::json ToJson() const;
    uint32_t AddTrack(SequenceTrack track);

    std::vector<SequenceTrack> tracks;
    float duration = 5.0f;
    float fps = 30.0f;
};

}  // namespace zorv::gameplay
