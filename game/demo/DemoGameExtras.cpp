// The demo's extras on engine services a run may lack: a cloth banner, a rope
// and a procedural audio chain. Shutdown takes back what the next project must not inherit.

#include <memory>

#include "audio/AudioGraph.h"
#include "audio/AudioNodes.h"
#include "core/Log.h"
#include "game/demo/DemoGame.h"
#include "physics/ClothSimulator.h"
#include "physics/RopeSimulator.h"

namespace zorv::game {

using core::Log;
using core::LogLevel;

void DemoGame::CreateClothBanner() {
    m_cloth = m_context.cloth->CreateCloth(12, 8, 2.0f, 1.5f, 0.5f, true);
    Log<"App">(LogLevel::Info, "Demo cloth created (12x8 banner, pinned top)");
}

void DemoGame::CreateRope() {
    m_rope = m_context.ropes->AddRope(20, 8.0f, glm::vec3(-8.0f, 3.0f, 10.0f), glm::vec3(8.0f, 3.0f, 10.0f), true, true,
                                      0.85f);
    Log<"App">(LogLevel::Info, "Demo rope created (20 segments, 8m, both ends pinned)");
}

void DemoGame::SetupAudioGraph() {
    audio::AudioGraph& graph = *m_context.audioGraph;
    auto oscillator = std::make_unique<audio::OscillatorNode>();
    oscillator->gain = 0.3f;
    oscillator->waveform = 0;
    oscillator->frequency = 80.0f;
    oscillator->phase = 0.0f;
    auto envelope = std::make_unique<audio::EnvelopeNode>();
    envelope->gain = 1.0f;
    envelope->attack = 0.5f;
    envelope->decay = 0.2f;
    envelope->sustain = 0.4f;
    envelope->release = 1.0f;
    envelope->gate = false;
    envelope->level = 0.0f;
    auto mixer = std::make_unique<audio::MixerNode>();
    mixer->gain = 1.0f;
    auto gain = std::make_unique<audio::GainNode>();
    gain->gain = 0.5f;
    const uint32_t o = graph.AddNode(std::move(oscillator));
    const uint32_t e = graph.AddNode(std::move(envelope));
    const uint32_t m = graph.AddNode(std::move(mixer));
    const uint32_t g = graph.AddNode(std::move(gain));
    graph.Link(o, e);
    graph.Link(e, m);
    graph.Link(m, g);
    m_audioOutputBefore = graph.outputIndex;
    graph.outputIndex = static_cast<int32_t>(g);
    m_audioOutputSet = true;
    Log<"App">(LogLevel::Info, "Audio graph configured ({} nodes: oscillator->envelope->mixer->output)",
               graph.NodeCount());
}

void DemoGame::RemoveExtras() {
    // Removal shifts later indices: only while ours is still the last one, so no one else's handle moves.
    if (m_context.cloth && m_cloth >= 0 && m_cloth + 1 == m_context.cloth->ClothCount())
        m_context.cloth->RemoveCloth(static_cast<uint32_t>(m_cloth));
    if (m_context.ropes && m_rope >= 0 && m_rope + 1 == m_context.ropes->RopeCount())
        m_context.ropes->RemoveRope(static_cast<uint32_t>(m_rope));
    // The graph has no node removal: the chain stays, but it no longer plays.
    if (m_context.audioGraph && m_audioOutputSet) m_context.audioGraph->outputIndex = m_audioOutputBefore;
    m_cloth = -1;
    m_rope = -1;
    m_audioOutputSet = false;
}

}  // namespace zorv::game
