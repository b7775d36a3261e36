#pragma once
// The world entities the scripts of one Lua state made, each under the
// instance whose call made it: while they live their bytes count against the
// state's memory limit, and an instance stopped for its bounds takes its own
// with it. Main thread only.

#include <cstddef>
#include <cstdint>
#include <unordered_map>
#include <unordered_set>
#include <vector>

#include "world/EntityID.h"

struct lua_State;

namespace zorv::core {
class World;
}

namespace zorv::scripting {

namespace sandbox {
struct Budget;
}

// What an entity a script makes is charged: far more than its rows, since
// every system of the world walks it at every step.
inline constexpr size_t kScriptEntityBytes = 1024;
// What making the script instance of an entity a script made costs its maker,
// in instructions: as much again as the entity (its environment, its
// records, the start of its chunk are the engine's work, not the chunk's).
inline constexpr uint64_t kScriptInstanceInstructions = 256;

class ScriptCreations {
public:
    // Makes the object the one the state's API functions reach (Of), charging
    // `budget`, which also asks it to forget the dead before it refuses memory.
    void Install(lua_State* L, sandbox::Budget& budget);
    // Null when the state has none (a state made outside ScriptEngine).
    static ScriptCreations* Of(lua_State* L);

    // The instance whose call runs; 0xFFFFFFFF for none (the console, a menu).
    // Naming an instance starts its call's own record (DestroyMadeByCall).
    void SetOwner(uint32_t owner) {
        if (owner != 0xFFFFFFFFu) m_callMade.clear();
        m_owner = owner;
    }

    // Inside a call, before it makes `count` entities: raises the memory
    // limit's stop when they do not fit even once the dead are forgotten.
    void Reserve(lua_State* L, uint32_t count);
    // The limit of the running call that `count` entities, `scripted` of
    // them with a script, would pass; None when they fit. Raises nothing.
    enum class Limit { None, Memory, Instructions };
    Limit LimitPassedBy(lua_State* L, uint32_t count, uint32_t scripted);
    // Charges them and their instances' making before they are made; when
    // they do not fit, raises the stop of the limit they pass, reserving nothing.
    void ReserveWithInstances(lua_State* L, uint32_t count, uint32_t scripted);
    // Records what the running call made: `count` entities under `root`, of
    // which `reserved` were charged by Reserve; the rest are charged now.
    void Add(lua_State* L, EntityID root, uint32_t count, uint32_t reserved);
    // Records each of `made` on its own (a prefab's entities need not all sit
    // under its root), `reserved` of them charged by Reserve.
    void AddEach(lua_State* L, const std::vector<EntityID>& made, uint32_t reserved);
    // The instance that made `entity` (recorded by Add or AddEach); 0xFFFFFFFF for none.
    uint32_t OwnerOf(EntityID entity) const;
    // A script destroyed an entity: its bytes come back at once if it made it.
    void Forget(EntityID root);
    // Forgets the entities that died, releasing their bytes.
    void Prune();
    // Destroys the live entities any of `owners` made and forgets them, in
    // one pass however many owners; how many went.
    uint32_t DestroyOwnedBy(const std::unordered_set<uint32_t>& owners, core::World& world);
    // Destroys what the last call named by SetOwner made and still lives
    // (a call stopped half way); how many entities went.
    uint32_t DestroyMadeByCall(core::World& world);

private:
    struct Made {
        uint32_t count = 0;
        uint32_t owner = 0;
        size_t bytes = 0;
    };
    void Release(size_t bytes);

    sandbox::Budget* m_budget = nullptr;
    uint32_t DestroyRecord(std::unordered_map<EntityID, Made>::iterator it, core::World& world);

    std::unordered_map<EntityID, Made> m_made;
    uint32_t m_owner = 0xFFFFFFFFu;
    std::vector<EntityID> m_callMade;  // recorded by the running (or last) call
};

}  // namespace zorv::scripting
