/*
 * Checks a cue completely before handing it to Replace, so a refused document leaves the open cue
 * and its selection alone.
 */
#include "editor/graphs/audio/SoundCueEditor.h"

#include <nlohmann/json.hpp>

namespace zorv::editor {

void SoundCueEditor::NewDocument() { Replace(audio::MakeDefaultSoundCue()); }

bool SoundCueEditor::Deserialize(const nlohmann::json& document, std::string& why) {
    std::optional<audio::SoundCueGraph> graph = ReadGraph(document, why);
    if (!graph) return false;
    size_t links = 0;
    // A graph within the node limit can still fail here: 4096 nodes with 5 children each make
    // 20480 links, above 16384.
    for (const audio::SoundCueNode& node : graph->nodes) links += node.children.size();
    if (links > kMaxLinks) {
        why = std::to_string(links) + " links, more than " + std::to_string(kMaxLinks);
        return false;
    }
    Replace(std::move(*graph));
    return true;
}

uint32_t SoundCueEditor::LoopNode() const { return Document() ? audio::FindSoundCueCycle(*Document()) : 0; }

}  // namespace zorv::editor
