#pragma once
// The SynthSounds editor's document: the ".zorvmeta" synth graph the audio
// engine renders and the selected node, and the fill colour of each node kind. No UI.

#include <array>
#include <cstdint>
#include <string>

#include <nlohmann/json_fwd.hpp>

#include "audio/SynthSoundGraph.h"
#include "editor/graphs/audio/AudioGraphEditorModel.h"

namespace zorv::editor {

// RGBA; kinds outside the table are grey.
std::array<float, 4> SynthSoundsNodeColour(uint8_t kind);


class SynthSoundsEditor : public AudioGraphEditorModel<audio::SynthSoundGraph> {
public:
    // The default graph: an Output fed on input A by a 440 Hz Sine.
    void NewDocument();
    // False, with `why`, and nothing changed when the document is not a synth graph.
    bool Deserialize(const nlohmann::json& document, std::string& why);
    // A node of the document that reads itself through its inputs, or 0.
    uint32_t LoopNode() const;
};

}  // namespace zorv::editor
