#pragma once
// The sound cue editor's document: the ".zorvcue" graph the audio engine plays
// and the selected node. Reading, writing and the new document; no UI.

#include <cstdint>
#include <string>

#include <nlohmann/json_fwd.hpp>

#include "audio/SoundCueGraph.h"
#include "editor/graphs/audio/AudioGraphEditorModel.h"

namespace zorv::editor {


class SoundCueEditor : public AudioGraphEditorModel<audio::SoundCueGraph> {
public:
    // Each link is drawn every frame: a file naming more is refused too.
    static constexpr size_t kMaxLinks = 16384;

    // The default cue: an Output fed by one player of "Assets/Audio/Placeholder.wav".
    void NewDocument();
    // False, with `why`, and nothing changed when the document is not a cue.
    bool Deserialize(const nlohmann::json& document, std::string& why);
    // A node of the document that leads back to itself, or 0.
    uint32_t LoopNode() const;
};

}  // namespace zorv::editor
