#pragma once
// Creates the entities of a document array ("entities" of scenes, prefabs and
// subtree snapshots) in two steps: the whole array is validated first, against
// a scratch world, so a malformed document never touches the target world.

#include <cstdint>
#include <string>
#include <vector>

#include <nlohmann/json_fwd.hpp>

#include "world/EntityID.h"

namespace zorv::core {

class World;

// What validation learnt about each element, for the creation step.
struct EntityBatchPlan {
    struct Element {
        bool creates = false;  // an object with "Transform"
        bool hasId = false, hasParent = false;
        uint32_t id = 0, parent = 0;
    };
    std::vector<Element> elements;
    bool linkParents = false;
};

struct EntityBatchResult {
    std::vector<EntityID> created;  // in element order, skipped elements left out
    uint32_t count = 0;
};

// Elements that are not objects or lack "Transform" are skipped silently. With
// `linkParents`, "id" and "parent" must be numbers and the links must not form a
// cycle. False with `error` set when the array is malformed.
bool ValidateEntityBatch(const nlohmann::json& elements, bool linkParents, EntityBatchPlan& plan,
                         std::string& error);

// Creates the planned entities, then resolves "parent" links against the "id"s
// (unknown ids and self-links ignored; a later equal "id" wins).
EntityBatchResult CreateEntityBatch(World& world, const nlohmann::json& elements, const EntityBatchPlan& plan);

}  // namespace zorv::core
