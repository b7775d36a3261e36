// Synth sound ".zorvmeta" documents, read and rendered as the audio engine
// does: every sample is finite and in [-1, 1], and a graph written back loads again.
#include <cmath>

#include <nlohmann/json.hpp>

#include "audio/AudioEngine.h"
#include "audio/SynthSoundGraph.h"
#include "audio/SynthSoundRenderer.h"
#include "tests/fuzz/FuzzSupport.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    using namespace zorv::audio;
    const nlohmann::json document = zorv::fuzz::ParseDocument(data, size);
    if (!document.is_object()) return 0;
    const std::optional<SynthSoundGraph> graph = SynthSoundGraph::FromJson(document);
    if (!graph) return 0;
    for (const float sample : RenderSynthSound(*graph, kSynthSoundRate, kSynthSoundSeconds)) {
        if (!(sample >= -1.0f && sample <= 1.0f)) zorv::fuzz::Broken("a synth sample is not finite in [-1, 1]");
    }
    const std::string written = graph->ToJson().dump(2, ' ', false, nlohmann::json::error_handler_t::replace);
    const nlohmann::json again = nlohmann::json::parse(written, nullptr, false);
    if (!again.is_object() || !SynthSoundGraph::FromJson(again))
        zorv::fuzz::Broken("a saved synth sound does not load");
    return 0;
}
