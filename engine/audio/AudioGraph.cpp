/*
 * Stores nodes in order of arrival, so an index stays valid as the graph grows, and pulls each
 * block backwards from the output node through its inputs.
 */
#include "audio/AudioGraph.h"

#include <algorithm>

namespace zorv::audio {

uint32_t AudioGraph::AddNode(std::unique_ptr<AudioNode> node) {
    m_nodes.push_back(std::move(node));
    return static_cast<uint32_t>(m_nodes.size() - 1);
}

void AudioGraph::Link(uint32_t source, uint32_t target) {
    if (source >= m_nodes.size() || target >= m_nodes.size()) return;
    // The raw pointer survives growth of the vector, which moves the owning pointers and not the
    // nodes.
    m_nodes[target]->inputs.push_back(m_nodes[source].get());
}

AudioNode* AudioGraph::GetNode(uint32_t index) const {
    return index < m_nodes.size() ? m_nodes[index].get() : nullptr;
}

void AudioGraph::Render(float* out, uint32_t frameCount, float sampleRate) {
    // The default -1 becomes 4294967295 here and fails the bounds check.
    const uint32_t index = static_cast<uint32_t>(outputIndex);
    if (index < m_nodes.size()) {
        AudioNode::RenderInput(*m_nodes[index], out, frameCount, sampleRate);
    } else {
        std::fill(out, out + frameCount, 0.0f);
    }
}

}  // namespace zorv::audio
