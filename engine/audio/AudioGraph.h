#pragma once
// The live procedural graph: owned nodes addressed by index, linked by code at
// run time, rendered in mono blocks. Main thread only; no locks.

#include <cstdint>
#include <memory>
#include <vector>

#include "audio/AudioNode.h"

namespace zorv::audio {

class AudioGraph {
public:
    uint32_t AddNode(std::unique_ptr<AudioNode> node);
    // Appends the source to the target's inputs; out-of-range indices do nothing.
    void Link(uint32_t source, uint32_t target);
    AudioNode* GetNode(uint32_t index) const;
    size_t NodeCount() const { return m_nodes.size(); }
    // Silence unless outputIndex names a node.
    void Render(float* out, uint32_t frameCount, float sampleRate);

    int32_t outputIndex = -1;

private:
    std::vector<std::unique_ptr<AudioNode>> m_nodes;
};

}  // namespace zorv::audio
