#pragma once
// Process-wide list of running motion-matched characters for the editor's
// motion-matching panel. Holds pointers only; never owns or updates them.

#include <cstdint>
#include <string>
#include <vector>

namespace zorv::anim {

class MotionLibrary;
class MotionMatchingController;
class LocomotionAdjuster;
struct TraversalState;

struct MotionDebugEntry {
    std::string name;
    MotionLibrary* library = nullptr;  // the editor may retune its database weights
    MotionMatchingController* controller = nullptr;
    LocomotionAdjuster* locomotion = nullptr;
    TraversalState* traversal = nullptr;
    uintptr_t user = 0;
    int32_t id = 0;
};

class MotionDebugRegistry {
public:
    static MotionDebugRegistry& Instance();
    // Ids start at 1, so 0 never names an entry.
    int32_t Register(MotionDebugEntry entry);
    void Unregister(int32_t id);
    const MotionDebugEntry* Find(int32_t id) const;
    const std::vector<MotionDebugEntry>& Entries() const { return m_entries; }
    uint32_t ChangeCounter() const { return m_changes; }

private:
    std::vector<MotionDebugEntry> m_entries;
    uint32_t m_nextId = 1;
    uint32_t m_changes = 0;
};

}  // namespace zorv::anim
