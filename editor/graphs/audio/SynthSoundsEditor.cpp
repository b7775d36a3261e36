/*
 * Supplies node colours and swaps synth graphs in and out of the editor; a document reaches
 * Replace only after ReadGraph has accepted it, so a refused one changes nothing.
 */
#include "editor/graphs/audio/SynthSoundsEditor.h"

#include <nlohmann/json.hpp>

namespace zorv::editor {

namespace {
// Indexed by the kind's number, so the rows must stay in the order of the kinds, and a new kind
// needs its row at the matching place.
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
    // The table has 10 rows, so kind 9 takes the last one and kind 10 gets the grey.
    return kind < kColours.size() ? kColours[kind] : std::array<float, 4>{0.3f, 0.3f, 0.3f, 1.0f};
}

void SynthSoundsEditor::NewDocument() { Replace(audio::MakeDefaultSynthSound()); }

bool SynthSoundsEditor::Deserialize(const nlohmann::json& document, std::string& why) {
    std::optional<audio::SynthSoundGraph> graph = ReadGraph(document, why);
    if (!graph) return false;
    Replace(std::move(*graph));
    return true;
}

uint32_t SynthSoundsEditor::LoopNode() const { return Document() ? audio::FindSynthSoundCycle(*Document()) : 0; }

}  // namespace zorv::editor
