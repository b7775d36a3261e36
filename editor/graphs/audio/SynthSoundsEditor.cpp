#include "editor/graphs/audio/SynthSoundsEditor.h"

#include <nlohmann/json.hpp>

namespace zorv::editor {

namespace {
constexpr std::array<std::array<float, 4>, 10> kColours = {{
    {0.45f, 0.55f, 0.85f, 1.0f},  // Output
    {0.3f, 0.55f, 0.3f, 1.0f},    // Sine
    {0.3f, 0.5f, 0.4f, 1.0f},     // Saw
    {0.3f, 0.45f, 0.5f, 1.0f},    // Square
    {0.55f, 0.45f, 0.3f, 1.0f},   // Noise
    {0.55f, 0.3f, 0.3f, 1.0f},    // ADSR
    {0.45f, 0.4f, 0.55f, 1.0f},   // LowPass
    {0.4f, 0.5f, 0.55f, 1.0f},    // Multiply
    {0.4f, 0.5f, 0.55f, 1.0f},    // Add
    {0.3f, 0.3f, 0.4f, 1.0f},     // Constant
}};
}  // namespace

std::array<float, 4> SynthSoundsNodeColour(uint8_t kind) {
    return kind < kColours.size() ? kColours[kind] : std::array<float, 4>{0.3f, 0.3f, 0.3f, 1.0f};
}

void SynthSoundsEditor::NewDocument() {
    auto document = std::make_unique<audio::SynthSoundGraph>(audio::MakeDefaultSynthSound());
    m_document.swap(document);
    m_selectedNode = 0;
}

bool SynthSoundsEditor::Deserialize(const nlohmann::json& document, std::string& why) {
    if (!document.is_object()) {
        why = "the root is not an object";
        return false;
    }
    std::optional<audio::SynthSoundGraph> graph = audio::SynthSoundGraph::FromJson(document);
    if (!graph) {
        why = "a member has the wrong type";
        return false;
    }
    if (graph->nodes.size() > kMaxNodes) {
        why = std::to_string(graph->nodes.size()) + " nodes, more than " + std::to_string(kMaxNodes);
        return false;
    }
    auto owned = std::make_unique<audio::SynthSoundGraph>(std::move(*graph));
    m_document.swap(owned);
    m_selectedNode = 0;
    return true;
}

nlohmann::json SynthSoundsEditor::Serialize() const { return m_document ? m_document->ToJson() : nlohmann::json::object(); }

uint32_t SynthSoundsEditor::LoopNode() const { return m_document ? audio::FindSynthSoundCycle(*m_document) : 0; }

}  // namespace zorv::editor
