#pragma once
// Which bodies each of a set of watchers overlaps, kept from step to step, so
// that a watcher hears when a body starts (and stops) overlapping it. Boxes
// are axis-aligned at the Transform's position, sized by the body's collision
// shape (rotation and scale ignored). A step costs what its broadphase finds,
// within a bound: the watchers are refreshed in turn from where the last step
// stopped, those past the bound keep what they knew, and an event that did not
// run stays due. Main thread only.

#include <cstdint>
#include <functional>
#include <unordered_map>
#include <vector>

#include <glm/vec3.hpp>

#include "world/EntityID.h"

namespace zorv {
struct RigidBodyComponent;
struct Transform;
}  // namespace zorv

namespace zorv::core {

class World;

struct BodyBox {
    EntityID entity;
    glm::vec3 min{0.0f};
    glm::vec3 max{0.0f};
    bool trigger = false;
};

// Sphere (r, r, r), box its half extents, capsule (r, r + h, r), else (0.5, 0.5, 0.5).
BodyBox BoxOfBody(EntityID entity, const RigidBodyComponent& body, const Transform& transform);

// Boxes that only touch overlap.
bool BoxesOverlap(const BodyBox& a, const BodyBox& b);

class BodyOverlaps {
public:
    // What running one event did: whether it ran (one that did not stays
    // due), the work it cost the step, and whether the pass stops there.
    struct Ran {
        bool ran = true;
        uint64_t work = 1;
        bool stop = false;
    };
    using Fire = std::function<Ran(const BodyBox& watcher, EntityID other, bool began)>;

    // One step of `watchers` against `bodies` (a watcher never overlaps
    // itself): for each watcher refreshed, its pairs new since it last was
    // fire as begun, and when `ends` those gone whose body still lives fire as
    // ended. Each pair the broadphase looks at costs one unit of work; the
    // watchers are refreshed while the work stays within `budget`. Returns the
    // work done; `stopped` says whether an event stopped the pass.
    uint64_t Step(const World& world, const std::vector<BodyBox>& watchers, const std::vector<BodyBox>& bodies,
                  uint64_t budget, bool ends, const Fire& fire, bool* stopped = nullptr);
    // Whether the last Step left watchers unrefreshed or events due.
    bool Behind() const { return m_behind; }
    void Clear();

private:
    std::unordered_map<EntityID, std::vector<EntityID>> m_known;  // each sorted
    size_t m_next = 0;
    bool m_behind = false;
};

}  // namespace zorv::core
