/*
 * Keeps a ledger of the world entities a Lua state's scripts made, so that their bytes count
 * against the state's memory budget and can be given back. A creating call first reserves bytes,
 * then makes the entities, then records them with Add or AddEach, which settle any difference
 * between what was reserved and what was made. Records leave through Forget, Prune or the destroy
 * methods, and each of these takes the record's bytes off the budget's nativeBytes. Budget and
 * ledger have to change together, or the state would be charged for entities that are gone.
 */
#include "scripting/private/ScriptCreations.h"

extern "C" {
#include <lauxlib.h>
#include <lua.h>
}

#include <iterator>

#include "scripting/ScriptContext.h"
#include "scripting/private/LuaSandbox.h"
#include "world/World.h"

namespace zorv::scripting {
namespace {

constexpr const char* kCreationsKey = "zorv.creations";

// Matches the budget's plain callback type. It may run in the middle of a Lua allocation, so Prune
// must not call into Lua.
void PruneFromAllocator(void* creations) { static_cast<ScriptCreations*>(creations)->Prune(); }

}  // namespace

// The registry and the budget both keep the raw address and own nothing, so this object must stay
// in place while either can still be used.
void ScriptCreations::Install(lua_State* L, sandbox::Budget& budget) {
    m_budget = &budget;
    budget.reclaim = &PruneFromAllocator;
    budget.reclaimContext = this;
    lua_pushlightuserdata(L, this);
    lua_setfield(L, LUA_REGISTRYINDEX, kCreationsKey);
}

ScriptCreations* ScriptCreations::Of(lua_State* L) {
    lua_getfield(L, LUA_REGISTRYINDEX, kCreationsKey);
    // An unset key reads as nil, for which lua_touserdata gives null.
    auto* creations = static_cast<ScriptCreations*>(lua_touserdata(L, -1));
    lua_pop(L, 1);
    return creations;
}

// Pruning walks the whole map, so it happens only when the bytes do not fit at first.
void ScriptCreations::Reserve(lua_State* L, uint32_t count) {
    const size_t bytes = static_cast<size_t>(count) * kScriptEntityBytes;
    if (!sandbox::NativeFits(L, bytes)) Prune();
    sandbox::ReserveNative(L, bytes);
}

namespace {

uint64_t InstructionsOf(uint32_t count, uint32_t scripted) {
    // Widened before multiplying so a large count cannot wrap in 32 bits. 10 entities, 4 of them
    // scripted, cost 10 * 1024 / 4 + 4 * 256 = 3584 instructions.
    return static_cast<uint64_t>(count) * kScriptEntityBytes / sandbox::kBytesPerInstruction +
           uint64_t{scripted} * kScriptInstanceInstructions;
}

}  // namespace

ScriptCreations::Limit ScriptCreations::LimitPassedBy(lua_State* L, uint32_t count, uint32_t scripted) {
    const size_t bytes = static_cast<size_t>(count) * kScriptEntityBytes;
    if (!sandbox::NativeFits(L, bytes)) Prune();
    // Memory is tested first, so a batch that passes both limits reports Memory.
    if (!sandbox::NativeFits(L, bytes)) return Limit::Memory;
    return sandbox::InstructionsFit(L, InstructionsOf(count, scripted)) ? Limit::None : Limit::Instructions;
}

void ScriptCreations::ReserveWithInstances(lua_State* L, uint32_t count, uint32_t scripted) {
    const size_t bytes = static_cast<size_t>(count) * kScriptEntityBytes;
    const uint64_t instructions = InstructionsOf(count, scripted);
    // Memory first: that stop charges and reserves nothing.
    if (!sandbox::NativeFits(L, bytes)) sandbox::ReserveNative(L, bytes);
    // Then every instruction at once: that stop has reserved no bytes.
    if (!sandbox::InstructionsFit(L, instructions)) sandbox::Charge(L, instructions);
    // ReserveNative charges the instructions for the bytes itself, so only the instances' part is
    // charged here: 1024 of the 3584 for 10 entities with 4 scripted.
    sandbox::Charge(L, uint64_t{scripted} * kScriptInstanceInstructions);
    sandbox::ReserveNative(L, bytes);
}

void ScriptCreations::Add(lua_State* L, EntityID root, uint32_t count, uint32_t reserved) {
    if (!root.IsValid() || count == 0) {
        // Nothing was made, so the whole reservation goes back.
        Release(static_cast<size_t>(reserved) * kScriptEntityBytes);
        return;
    }
    // A root added twice keeps one record whose count and bytes accumulate; its owner becomes the
    // latest one.
    Made& made = m_made[root];
    made.owner = m_owner;
    m_callMade.push_back(root);
    made.count += count;
    made.bytes += static_cast<size_t>(count) * kScriptEntityBytes;
    // Recorded before the rest is charged, since the charge may stop the call.
    // Past the limit or not, they exist now: whatever asks for memory next is refused.
    if (count > reserved) sandbox::ChargeNative(L, static_cast<size_t>(count - reserved) * kScriptEntityBytes);
}

void ScriptCreations::AddEach(lua_State* L, const std::vector<EntityID>& made, uint32_t reserved) {
    uint32_t count = 0;
    for (EntityID entity : made) {
        if (!entity.IsValid()) continue;
        Made& record = m_made[entity];
        record.owner = m_owner;
        m_callMade.push_back(entity);
        ++record.count;
        record.bytes += kScriptEntityBytes;
        ++count;
    }
    // The difference is settled once, after the loop, so the whole list is already recorded if the
    // charge stops the call. With 5 reserved and 3 valid, 2048 bytes go back.
    if (count < reserved) Release(static_cast<size_t>(reserved - count) * kScriptEntityBytes);
    if (count > reserved) sandbox::ChargeNative(L, static_cast<size_t>(count - reserved) * kScriptEntityBytes);
}

// Finds recorded keys only: a child beneath a root given to Add yields 0xFFFFFFFF, as does a
// record made while no instance was named.
uint32_t ScriptCreations::OwnerOf(EntityID entity) const {
    auto it = m_made.find(entity);
    return it == m_made.end() ? 0xFFFFFFFFu : it->second.owner;
}

void ScriptCreations::Forget(EntityID root) {
    auto it = m_made.find(root);
    if (it == m_made.end()) return;
    Release(it->second.bytes);
    m_made.erase(it);
}

void ScriptCreations::Prune() {
    const core::World* world = GetScriptContext().world;
    for (auto it = m_made.begin(); it != m_made.end();) {
        // With no world bound, no entity can be alive, so every record is dropped.
        if (world && world->IsAlive(it->first)) {
            ++it;
            continue;
        }
        Release(it->second.bytes);
        it = m_made.erase(it);
    }
}

uint32_t ScriptCreations::DestroyRecord(std::unordered_map<EntityID, Made>::iterator it, core::World& world) {
    uint32_t destroyed = 0;
    if (world.IsAlive(it->first)) {
        // The recursive destroy also takes descendants, so the number is measured: a count going
        // from 10 to 6 reports 4.
        const uint32_t before = world.GetEntityCount();
        world.DestroyEntityRecursive(it->first);
        destroyed = before - world.GetEntityCount();
    }
    Release(it->second.bytes);
    m_made.erase(it);
    return destroyed;
}

uint32_t ScriptCreations::DestroyOwnedBy(const std::unordered_set<uint32_t>& owners, core::World& world) {
    uint32_t destroyed = 0;
    for (auto it = m_made.begin(); it != m_made.end();) {
        if (!owners.contains(it->second.owner)) {
            ++it;
            continue;
        }
        // Taken before DestroyRecord erases the current element, which invalidates its iterator.
        auto next = std::next(it);
        destroyed += DestroyRecord(it, world);
        it = next;
    }
    return destroyed;
}

uint32_t ScriptCreations::DestroyMadeByCall(core::World& world) {
    uint32_t destroyed = 0;
    for (EntityID made : m_callMade) {
        // Gone meanwhile (destroyed by a script, forgotten when it died): nothing to do.
        if (auto it = m_made.find(made); it != m_made.end()) destroyed += DestroyRecord(it, world);
    }
    m_callMade.clear();
    return destroyed;
}

// Clamped at zero because the counter is unsigned: releasing 3072 bytes while 1024 are held leaves
// 0 instead of wrapping.
void ScriptCreations::Release(size_t bytes) {
    if (m_budget) m_budget->nativeBytes -= bytes < m_budget->nativeBytes ? bytes : m_budget->nativeBytes;
}

}  // namespace zorv::scripting
