#pragma once
// A synth sound: a small procedural synthesiser as a graph of signal nodes,
// stored as a ".zorvmeta" JSON document. A plain value type; rendering lives
// in SynthSoundRenderer.

#include <cstdint>
#include <optional>
#include <vector>

#include <nlohmann/json_fwd.hpp>

namespace zorv::audio {

enum class SynthSoundNodeKind : uint8_t {
    Output = 0,
    Sine = 1,
    Saw = 2,
    Square = 3,
    Noise = 4,
    ADSR = 5,
    LowPass = 6,
    Multiply = 7,
    Add = 8,
    Constant = 9,
};

// "?" for a kind outside the table.
const char* SynthSoundNodeKindName(SynthSoundNodeKind kind);

// Every kind carries the same fields; inputs name other nodes by id (0 = none).
struct SynthSoundNode {
    uint32_t id = 0;
    SynthSoundNodeKind kind = SynthSoundNodeKind::Output;
    float x = 0.0f, y = 0.0f;
    float a = 440.0f;
    float b = 1.0f;
    float susR = 0.7f;
    float relS = 0.2f;  // stored and edited; the renderer does not use it
    uint32_t inA = 0;
    uint32_t inB = 0;
};

class SynthSoundGraph {
public:
    // Empty when a value has the wrong JSON type; absent keys keep their defaults.
    static std::optional<SynthSoundGraph> FromJson(const nlohmann::json& document);
    nlohmann::json ToJson() const;

    uint32_t AddNode(SynthSoundNode node);
    // Also cuts every input that named the node.
    void RemoveNode(uint32_t id);
    SynthSoundNode* FindNode(uint32_t id);
    const SynthSoundNode* FindNode(uint32_t id) const;

    std::vector<SynthSoundNode> nodes;
    uint32_t outputId = 0;
    uint32_t nextId = 1;
};

// An Output fed by a 440 Hz sine of amplitude 0.5.
SynthSoundGraph MakeDefaultSynthSound();

// A node that reads itself again through its inputs, the first found from the
// output and then in document order; 0 when the graph has no loop. A render
// reads such an input as silence.
uint32_t FindSynthSoundCycle(const SynthSoundGraph& graph);

}  // namespace zorv::audio
