#pragma once
// A sound cue: an authored graph deciding, per play, which clips start and how.
// Read from and written to ".zorvcue" JSON documents; a plain value type.

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include <nlohmann/json_fwd.hpp>

namespace zorv::audio {

enum class SoundCueNodeKind : uint8_t {
    Output = 0,
    WavPlayer = 1,
    Random = 2,
    Mixer = 3,
    Switch = 4,
    Attenuation = 5,
    DistanceCrossfade = 6,
};

// "?" for a kind outside the table.
const char* SoundCueNodeKindName(SoundCueNodeKind kind);

struct SoundCueChild {
    uint32_t id = 0;
    float weight = 1.0f;
};

struct SoundCueNode {
    uint32_t id = 0;
    SoundCueNodeKind kind = SoundCueNodeKind::Output;
    float x = 0.0f, y = 0.0f;
    std::string clip;
    float volume = 1.0f;
    float pitch = 1.0f;
    bool spatial = false;
    bool loop = false;
    float att = 1.0f;
    std::string param;
    std::vector<SoundCueChild> children;
};

class SoundCueGraph {
public:
    // Empty when a value has the wrong JSON type; absent keys keep their defaults.
    static std::optional<SoundCueGraph> FromJson(const nlohmann::json& document);
    nlohmann::json ToJson() const;

    uint32_t AddNode(SoundCueNode node);
    bool Connect(uint32_t parent, uint32_t child, float weight);
    void Disconnect(uint32_t parent, uint32_t child);
    void RemoveNode(uint32_t id);
    SoundCueNode* FindNode(uint32_t id);
    const SoundCueNode* FindNode(uint32_t id) const;

    std::vector<SoundCueNode> nodes;
    uint32_t outputId = 0;
    uint32_t nextId = 1;
};

SoundCueGraph MakeDefaultSoundCue();

// A node that reaches itself again through its children (itself as its own
// child included), the first found from the output and then in document
// order; 0 when the graph has no loop. A loop is never followed when played.
uint32_t FindSoundCueCycle(const SoundCueGraph& graph);

}  // namespace zorv::audio
