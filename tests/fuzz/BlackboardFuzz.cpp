// Blackboard documents (.zorvbb): every key entry is stored or skipped, and
// the count returned is the number stored.
#include <nlohmann/json.hpp>

#include "ai/BehaviorTreeFile.h"
#include "ai/Blackboard.h"
#include "tests/fuzz/FuzzSupport.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const nlohmann::json document = zorv::fuzz::ParseDocument(data, size);
    zorv::ai::Blackboard blackboard;
    const uint32_t stored = zorv::ai::LoadBlackboardJson(document, blackboard);
    const auto keys = document.is_object() ? document.find("keys") : document.end();
    const size_t entries = document.is_object() && keys != document.end() && keys->is_array() ? keys->size() : 0;
    if (stored > entries) zorv::fuzz::Broken("more keys stored than the document holds");
    if (blackboard.Size() > stored) zorv::fuzz::Broken("the blackboard holds keys that were not counted");
    return 0;
}
