// Entity documents: one entity object (or each element of an array) applied
// to a live entity, then the entity's tree duplicated.
#include <nlohmann/json.hpp>

#include "tests/fuzz/FuzzSupport.h"
#include "world/EntityDocument.h"
#include "world/World.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    using namespace zorv::core;
    using zorv::EntityID;
    const nlohmann::json document = zorv::fuzz::ParseDocument(data, size);
    if (document.is_discarded()) return 0;
    World world;
    const EntityID parent = world.CreateEntity();
    world.AddComponent(parent, zorv::Transform{});
    auto apply = [&](const nlohmann::json& object) {
        const EntityID e = world.CreateEntity();
        (void)ApplyEntityJson(world, e, object, [&](EntityID) { return parent; });
        (void)DuplicateEntityTree(world, e);
    };
    if (document.is_array()) {
        for (const nlohmann::json& object : document) apply(object);
    } else {
        apply(document);
    }
    return 0;
}
