// Sound cue documents, read as the audio engine reads them: a cue that loads,
// written back as the editor writes it, loads again.
#include <nlohmann/json.hpp>

#include "audio/SoundCueGraph.h"
#include "tests/fuzz/FuzzSupport.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    using zorv::audio::SoundCueGraph;
    const nlohmann::json document = zorv::fuzz::ParseDocument(data, size);
    if (!document.is_object()) return 0;
    std::optional<SoundCueGraph> cue = SoundCueGraph::FromJson(document);
    if (!cue) return 0;
    for (const auto& node : cue->nodes) (void)cue->FindNode(node.id);
    const std::string written = cue->ToJson().dump(2, ' ', false, nlohmann::json::error_handler_t::replace);
    const nlohmann::json again = nlohmann::json::parse(written, nullptr, false);
    if (!again.is_object() || !SoundCueGraph::FromJson(again)) zorv::fuzz::Broken("a saved sound cue does not load");
    return 0;
}
