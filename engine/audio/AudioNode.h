#pragma once
// One block-rendering node of the procedural audio graph: gain and the
// non-owning inputs it reads, all nodes of the same graph.

#include <cstdint>
#include <string>
#include <vector>

namespace zorv::audio {

class AudioNode {
public:
    virtual ~AudioNode() = default;
    // Writes exactly frameCount mono samples.
    virtual void Render(float* out, uint32_t frameCount, float sampleRate) = 0;
    virtual uint8_t Kind() const = 0;
    virtual std::string Name() const = 0;

    // Renders a node unless it is already rendering further up the same block:
    // a linked cycle yields silence instead of endless recursion.
    static void RenderInput(AudioNode& node, float* out, uint32_t frameCount, float sampleRate);

    float gain = 1.0f;
    std::vector<AudioNode*> inputs;

private:
    bool m_rendering = false;
};

}  // namespace zorv::audio
