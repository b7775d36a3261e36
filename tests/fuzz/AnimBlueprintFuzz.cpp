// Animation blueprints (".zorvanimbp"): an accepted document has an acyclic
// blend tree, runs a few steps without a clip or a pose, and written back
// reads to the same document.
#include <nlohmann/json.hpp>

#include "anim/AnimBlueprint.h"
#include "anim/AnimBlueprintInstance.h"
#include "tests/fuzz/FuzzSupport.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    using zorv::anim::AnimBlueprint;
    const nlohmann::json document = zorv::fuzz::ParseDocument(data, size);
    if (document.is_discarded()) return 0;
    bool ok = false;
    const AnimBlueprint blueprint = AnimBlueprint::FromJson(document, &ok);
    if (!ok) return 0;
    if (blueprint.FindCycle() != 0) zorv::fuzz::Broken("an accepted blueprint has a cycle");
    zorv::anim::AnimBlueprintInstance instance;
    instance.SetBlueprint(&blueprint);
    zorv::anim::Pose pose;
    for (int step = 0; step < 4; ++step) instance.Update(0.25f, pose);
    const nlohmann::json written = blueprint.ToJson();
    const AnimBlueprint again = AnimBlueprint::FromJson(nlohmann::json::parse(written.dump(), nullptr, false), &ok);
    if (!ok) zorv::fuzz::Broken("a blueprint written back does not read");
    if (again.ToJson() != written) zorv::fuzz::Broken("a blueprint changed on the way through its file");
    return 0;
}
