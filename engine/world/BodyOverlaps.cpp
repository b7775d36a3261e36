#include "world/BodyOverlaps.h"

#include <algorithm>
#include <iterator>
#include <limits>
#include <optional>

#include "world/Components.h"
#include "world/Transform.h"
#include "world/World.h"

namespace zorv::core {
namespace {

bool ByValue(EntityID a, EntityID b) { return a.Value() < b.Value(); }

// Up to this many watcher-body pairs a step, looking at each is cheaper than sorting the bodies.
constexpr size_t kLinearPairs = 65536;

// The bodies sorted by their boxes' low x, as an implicit balanced tree whose
// every node also knows the highest x of its subtree: the boxes whose x
// spans meet a watcher's are found in the log of their count plus that count.
class XIndex {
public:
    explicit XIndex(const std::vector<BodyBox>& bodies) : m_boxes(bodies), m_highest(bodies.size()) {
        std::sort(m_boxes.begin(), m_boxes.end(), [](const BodyBox& a, const BodyBox& b) { return a.min.x < b.min.x; });
        Build(0, m_boxes.size());
    }

    // Calls `found` for each body whose box overlaps `box`; returns the boxes looked at.
    template <typename Found>
    uint64_t Query(const BodyBox& box, Found&& found) const {
        uint64_t looked = 0;
        Query(0, m_boxes.size(), box, found, looked);
        return looked;
    }

private:
    float Build(size_t lo, size_t hi) {
        if (lo >= hi) return -std::numeric_limits<float>::infinity();
        const size_t mid = lo + (hi - lo) / 2;
        const float highest = std::max({m_boxes[mid].max.x, Build(lo, mid), Build(mid + 1, hi)});
        m_highest[mid] = highest;
        return highest;
    }

    template <typename Found>
    void Query(size_t lo, size_t hi, const BodyBox& box, Found& found, uint64_t& looked) const {
        // The depth is the log of the count: no stack to fear.
        while (lo < hi) {
            const size_t mid = lo + (hi - lo) / 2;
            ++looked;
            if (m_highest[mid] < box.min.x) return;  // nothing below reaches the box
            Query(lo, mid, box, found, looked);
            if (m_boxes[mid].min.x > box.max.x) return;  // nor does anything above start before its end
            if (BoxesOverlap(m_boxes[mid], box)) found(m_boxes[mid]);
            lo = mid + 1;
        }
    }

    std::vector<BodyBox> m_boxes;
    std::vector<float> m_highest;
};

}  // namespace

BodyBox BoxOfBody(EntityID entity, const RigidBodyComponent& body, const Transform& transform) {
    glm::vec3 half(0.5f);
    switch (body.shape.type) {
        case shape_type::Sphere:
            half = glm::vec3(body.shape.radius);
            break;
        case shape_type::Box:
            half = body.shape.half;
            break;
        case shape_type::Capsule:
            half = glm::vec3(body.shape.capsuleRadius, body.shape.capsuleRadius + body.shape.halfHeight,
                             body.shape.capsuleRadius);
            break;
        default:
            break;
    }
    return BodyBox{entity, transform.position - half, transform.position + half, body.isTrigger};
}

bool BoxesOverlap(const BodyBox& a, const BodyBox& b) {
    for (int i = 0; i < 3; ++i)
        if (b.min[i] > a.max[i] || a.min[i] > b.max[i]) return false;
    return true;
}

uint64_t BodyOverlaps::Step(const World& world, const std::vector<BodyBox>& watchers, const std::vector<BodyBox>& bodies,
                            uint64_t budget, bool ends, const Fire& fire, bool* stopped) {
    if (stopped) *stopped = false;
    m_behind = false;
    std::unordered_map<EntityID, std::vector<EntityID>> known;
    known.reserve(watchers.size());
    if (watchers.empty()) {
        m_known.clear();
        m_next = 0;
        return 0;
    }
    // Few watchers look through the bodies one by one; more share an index, which costs a sort.
    const bool linear = watchers.size() * bodies.size() <= kLinearPairs;
    std::optional<XIndex> index;
    if (!linear) index.emplace(bodies);
    const auto query = [&](const BodyBox& watcher, auto&& found) -> uint64_t {
        if (index) return index->Query(watcher, found);
        for (const BodyBox& body : bodies)
            if (BoxesOverlap(body, watcher)) found(body);
        return bodies.size();
    };
    const size_t count = watchers.size();
    const size_t start = m_next % count;
    m_next = start;
    uint64_t work = 0;
    bool stop = false;
    size_t k = 0;
    // The first watcher that still owes events is the first refreshed next step.
    std::optional<size_t> firstDue;
    bool cut = false;  // events left for the step's bound or a stop
    std::vector<EntityID> found;
    for (; k < count && !stop && work < budget; ++k) {
        const BodyBox& watcher = watchers[(start + k) % count];
        found.clear();
        work += query(watcher, [&](const BodyBox& body) {
            if (body.entity != watcher.entity) found.push_back(body.entity);
        });
        std::sort(found.begin(), found.end(), ByValue);
        found.erase(std::unique(found.begin(), found.end()), found.end());
        std::vector<EntityID> before;
        if (auto it = m_known.find(watcher.entity); it != m_known.end()) before = std::move(it->second);
        std::vector<EntityID> began, ended, kept;
        std::set_difference(found.begin(), found.end(), before.begin(), before.end(), std::back_inserter(began), ByValue);
        std::set_intersection(found.begin(), found.end(), before.begin(), before.end(), std::back_inserter(kept), ByValue);
        if (ends)
            std::set_difference(before.begin(), before.end(), found.begin(), found.end(), std::back_inserter(ended), ByValue);
        // What has run is known from now on; what has not stays due.
        bool due = false;
        const auto run = [&](EntityID other, bool begins) {
            if (stop || work >= budget) {
                cut = true;
                return false;
            }
            const Ran ran = fire(watcher, other, begins);
            work += ran.work;
            stop = ran.stop;
            return ran.ran;
        };
        for (const EntityID other : began) {
            if (run(other, true)) kept.push_back(other);
            else due = true;
        }
        for (const EntityID other : ended) {
            if (!world.IsAlive(other) || run(other, false)) continue;
            kept.push_back(other);
            due = true;
        }
        std::sort(kept.begin(), kept.end(), ByValue);
        known[watcher.entity] = std::move(kept);
        if (due && !firstDue) firstDue = k;
    }
    m_behind = cut || k < count;
    m_next = (start + (firstDue ? *firstDue : k)) % count;
    // The watchers not refreshed keep what they knew.
    for (; k < count; ++k) {
        const EntityID e = watchers[(start + k) % count].entity;
        if (known.contains(e)) continue;
        if (auto it = m_known.find(e); it != m_known.end()) known[e] = std::move(it->second);
    }
    m_known = std::move(known);
    if (stopped) *stopped = stop;
    return work;
}

void BodyOverlaps::Clear() {
    m_known.clear();
    m_next = 0;
    m_behind = false;
}

}  // namespace zorv::core
