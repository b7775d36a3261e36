// Level sequence documents, read as the sequence runtime reads them: a
// sequence that loads samples at any time and, written back as the editor
// writes it, loads again.
#include <nlohmann/json.hpp>

#include "gameplay/LevelSequence.h"
#include "tests/fuzz/FuzzSupport.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    using zorv::gameplay::LevelSequence;
    const nlohmann::json document = zorv::fuzz::ParseDocument(data, size);
    if (document.is_discarded() || !document.is_object()) return 0;
    const std::optional<LevelSequence> sequence = LevelSequence::FromJson(document);
    if (!sequence) return 0;
    for (const auto& track : sequence->tracks) {
        for (const float t : {-1.0f, 0.0f, 0.5f * sequence->duration, sequence->duration, 1e30f}) {
            (void)track.SampleTransform(t);
            (void)track.SampleProperty(t);
        }
    }
    const std::string written = sequence->ToJson().dump(2, ' ', false, nlohmann::json::error_handler_t::replace);
    const nlohmann::json again = nlohmann::json::parse(written, nullptr, false);
    if (again.is_discarded() || !LevelSequence::FromJson(again)) zorv::fuzz::Broken("a saved sequence does not load");
    return 0;
}
