#pragma once
// Archetype-based entity-component store. Main thread only; no locks.
// Components are plain structures moved between archetypes as bytes.

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <memory>
#include <type_traits>
#include <unordered_map>
#include <utility>
#include <vector>

#include "world/Archetype.h"
#include "world/ByteStream.h"
#include "world/ComponentTypeId.h"
#include "world/EntityCommandBuffer.h"
#include "world/EntityAllocator.h"
#include "world/EntityID.h"
#include "world/HierarchyComponents.h"
#include "world/SystemDescriptor.h"
#include "world/Transform.h"
#include "world/WorldAssert.h"

namespace zorv::core {

struct EntityLocation {
    Archetype* archetype = nullptr;
    uint32_t row = 0;
    // The generation of the slot's live entity, 0 while the slot is free: a move
    // checks its entity here, in the line it reads anyway, not in the allocator.
    uint32_t generation = 0;
};

// Component types named here are skipped by Each.
template <typename... Xs>
struct Exclude {};

// FNV-1a over the four bytes of a slot index (the children map's key).
struct EntityIndexHash {
    size_t operator()(uint32_t index) const noexcept {
        uint64_t h = 14695981039346656037ull;
        for (int i = 0; i < 4; ++i) {
            h ^= (index >> (8 * i)) & 0xFFu;
            h *= 1099511628211ull;
        }
        return static_cast<size_t>(h);
    }
};

class World {
public:
    World() = default;
    ~World() = default;
    World(const World&) = delete;
    World& operator=(const World&) = delete;

    // ---- Entities ----
    EntityID CreateEntity();
    void DestroyEntity(EntityID e);
    bool IsAlive(EntityID e) const { return m_allocator.IsAlive(e); }
    EntityID GetEntity(uint32_t index) const {
        if (index >= m_allocator.GetSlotCount()) return EntityID{};
        const EntitySlot& slot = m_allocator.Slot(index);
        return slot.alive ? EntityID(index, slot.generation) : EntityID{};
    }
    uint32_t GetEntityCount() const { return m_allocator.GetLiveCount(); }
    uint32_t GetSlotCount() const { return m_allocator.GetSlotCount(); }
    void EnsureLocation(uint32_t index) {
        if (index >= m_locationCount) {
            m_locations.resize(static_cast<size_t>(index) + 1);
            m_locationCount = index + 1;
        }
    }
    uint32_t DestroyAllEntities();
    // The next CreateEntity calls take these free indices in this order.
    void ReuseIndicesNext(const std::vector<uint32_t>& indices) { m_allocator.ReuseNext(indices); }
    const EntityLocation* GetLocation(EntityID e) const {
        return IsAlive(e) && e.index < m_locations.size() ? &m_locations[e.index] : nullptr;
    }

    // ---- Archetypes and components ----
    Archetype* GetOrCreateArchetype(std::vector<ComponentInfo> signature);
    uint32_t GetArchetypeCount() const { return static_cast<uint32_t>(m_archetypes.size()); }
    // In creation order; archetypes are never removed while the World lives.
    const std::vector<std::unique_ptr<Archetype>>& GetArchetypes() const { return m_archetypes; }

    template <typename T>
    T& AddComponent(EntityID e, const T& value);
    template <typename T>
    T& GetComponent(EntityID e);
    template <typename T>
    const T& GetComponent(EntityID e) const;
    template <typename T>
    bool HasComponent(EntityID e) const;
    template <typename T>
    void RemoveComponent(EntityID e);
    template <typename T>
    T& SetComponent(EntityID e, const T& value);

    // fn(EntityID, T1&, ..., Tn&) for every entity holding all of Ts and none of Xs,
    // archetype by archetype in creation order, then row by row. fn must not change
    // the world's structure (collect first, change afterwards).
    template <typename... Ts, typename Fn, typename... Xs>
    void Each(Fn&& fn, Exclude<Xs...> = {});

    // ---- Systems and resources ----
    // A descriptor without an update callable is refused with an error line.
    void AddSystem(SystemDescriptor system);
    // Removes every system of that name; the count removed. Safe from inside a running system.
    uint32_t RemoveSystem(const std::string& name);
    // Runs the systems, then plays back what they deferred.
    void RunSystems(double step);
    // Changes systems record while they walk the world; applied after the last system of the step.
    EntityCommandBuffer& Deferred() { return m_deferred; }
    const std::vector<SystemDescriptor>& GetSystems() const { return m_systems; }

    template <typename T>
    void SetResource(const T& value);
    template <typename T>
    bool HasResource() const {
        return m_resources.find(ComponentTypeId<T>()) != m_resources.end();
    }
    template <typename T>
    T& GetOrAddResource();

    // ---- Hierarchy ----
    // Refuses (false, one error line) a dead or null child or parent, the child itself,
    // and a parent that is a descendant of the child.
    bool SetParent(EntityID child, EntityID parent);
    void ClearParent(EntityID e);
    EntityID GetParent(EntityID e) const;
    const std::vector<EntityID>& GetChildren(EntityID e) const;
    void MarkTransformDirty(EntityID e);
    // Destroys root and every live descendant, deepest first; a stale root does nothing.
    void DestroyEntityRecursive(EntityID root);
    void RegisterTransformSystem();

    // ---- Binary save block ("VROZ", version, live-entity count) ----
    bool SerializeBinary(ByteWriter& out) const;
    bool DeserializeBinary(ByteReader& in);
    bool SerializeBinaryHeader(ByteWriter& out) const { return SerializeBinary(out); }
    bool DeserializeBinaryHeader(ByteReader& in) { return DeserializeBinary(in); }

    // Largest entity count a binary block may ask for. The block carries no
    // per-entity bytes, so the count cannot be checked against its length;
    // a million bare entities (tens of MB) is far above any real save.
    static constexpr uint32_t kMaxBinaryEntityCount = 1u << 20;

private:
    static uint64_t SignatureHash(const std::vector<ComponentInfo>& sortedSignature);
    Archetype* FindOrCreateSorted(const std::vector<ComponentInfo>& sortedSignature);
    // The cached add edge from source (null: an entity without components), or null.
    const ArchetypeEdge* FindAddEdge(const Archetype* source, uint32_t typeId) const {
        if (source) return source->FindEdge(typeId, ArchetypeEdge::Kind::Add);
        if (typeId >= m_singleTypeEdges.size() || !m_singleTypeEdges[typeId].target) return nullptr;
        return &m_singleTypeEdges[typeId];
    }
    // Finds or creates the target of a move not taken before and caches the edge
    // both ways. The source must lack (add) or hold (remove) the type.
    ArchetypeEdge LearnAddEdge(Archetype* source, const ComponentInfo& info);
    ArchetypeEdge LearnRemoveEdge(Archetype* source, uint32_t typeId);
    void CacheEdgePair(Archetype* from, Archetype* to, uint32_t typeId, uint32_t column);
    // Move e's row to target and return the new row's element of the added column,
    // left for the caller to write. The edge's fields travel as scalars: a copied
    // edge read back from the stack stalls on store forwarding, which a move of a
    // few dozen bytes feels.
    void* MoveRowForAdd(EntityID e, Archetype* source, Archetype* target, ComponentColumn* from, ComponentColumn* to,
                        uint32_t addedColumn, uint32_t fromCount);
    // Moves e to the archetype that adds the type and returns the new row's element
    // of it, unwritten. An entity already holding the type keeps its row and gets
    // that element back. The type travels as scalars for the reason above.
    void* AddComponentSlot(EntityID e, uint32_t typeId, uint64_t size, uint64_t alignment);
    // AddComponentSlot past a miss of the recent edge: through the archetype's edges.
    // Out of line, so the repeated move keeps a small function of its own.
    void* AddComponentSlotByEdge(EntityID e, uint32_t typeId, uint64_t size, uint64_t alignment);
    // The first move along an edge: learns it, or finds the type already held.
    void* AddComponentSlotUnknownEdge(EntityID e, const ComponentInfo& info);
    void MoveRowForRemove(EntityID e, Archetype* source, Archetype* target, ComponentColumn* from, ComponentColumn* to,
                          uint32_t removedColumn, uint32_t fromCount);
    void RemoveComponentOfType(EntityID e, uint32_t typeId);
    // RemoveComponentOfType past a miss of the recent edge, for a live entity's archetype or null.
    void RemoveComponentByEdge(EntityID e, Archetype* source, uint32_t typeId);
    void DropSourceRow(EntityLocation* locations, Archetype* source, uint32_t row, uint32_t last);
    void FixMovedRow(EntityID moved, uint32_t row) {
        if (moved.IsValid()) m_locations[moved.index].row = row;
    }
    bool IsDescendantOrSelf(EntityID candidate, EntityID ancestor) const;

    // Declaration order matters for the engine's expectations of the World's layout.
    EntityAllocator m_allocator;
    std::vector<EntityLocation> m_locations;
    // m_locations.size(), kept as a number: a move's bounds check then reads one word.
    uint32_t m_locationCount = 0;
    std::vector<std::unique_ptr<Archetype>> m_archetypes;
    std::unordered_map<uint64_t, uint32_t> m_archetypeLookup;
    std::unordered_map<uint32_t, std::vector<std::byte>> m_resources;
    std::vector<SystemDescriptor> m_systems;
    bool m_runningSystems = false;
    bool m_systemsRemoved = false;
    bool m_systemsSorted = false;
    EntityCommandBuffer m_deferred;
    std::unordered_map<uint32_t, std::vector<EntityID>, EntityIndexHash> m_children;

    std::vector<ComponentInfo> m_scratchSignature;  // reused when a move is first taken
    // Add edges of entities without components: type id -> the archetype of that type alone.
    std::vector<ArchetypeEdge> m_singleTypeEdges;

    // The edge the last add or remove took from an archetype. Moves come in runs of
    // one type over one archetype's entities; on a repeat the target is read from here,
    // behind a predicted branch, instead of at the end of the chain of loads from the
    // entity's location through its archetype's edges.
    struct RecentEdge {
        // Only moves from an archetype are remembered, so the source is never null once
        // set; until then the type is one no component gets, and nothing matches.
        Archetype* source = nullptr;
        Archetype* target = nullptr;
        // Both archetypes' column arrays, which never move once built: read from
        // here, a move's column loads wait for one load less.
        ComponentColumn* sourceColumns = nullptr;
        ComponentColumn* targetColumns = nullptr;
        uint32_t typeId = UINT32_MAX;
        uint32_t column = 0;
        uint32_t sourceColumnCount = 0;
    };
    static RecentEdge MakeRecentEdge(Archetype* source, Archetype* target, uint32_t typeId, uint32_t column) {
        return RecentEdge{source,
                          target,
                          source ? source->columns.data() : nullptr,
                          target ? target->columns.data() : nullptr,
                          typeId,
                          column,
                          source ? static_cast<uint32_t>(source->columns.size()) : 0};
    }
    RecentEdge m_recentAdd;
    RecentEdge m_recentRemove;
};

// ---------------------------------------------------------------------------

template <typename T>
T& World::AddComponent(EntityID e, const T& value) {
    static_assert(alignof(T) <= alignof(std::max_align_t), "components must not be over-aligned");
    // Kept small so it inlines: the caller's value then goes from its registers
    // straight into the row instead of through a stack copy read back here.
    static_assert(std::is_trivially_copyable_v<T>, "components are copied byte for byte");
    void* const slot = AddComponentSlot(e, ComponentTypeId<T>(), sizeof(T), alignof(T));
    std::memcpy(slot, &value, sizeof(T));
    return *static_cast<T*>(slot);
}

template <typename T>
T& World::GetComponent(EntityID e) {
    ZORV_WORLD_ASSERT(IsAlive(e), "GetComponent: entity is not alive");
    const EntityLocation& loc = m_locations[e.index];
    ZORV_WORLD_ASSERT(loc.archetype != nullptr, "GetComponent: entity has no components");
    const int32_t c = loc.archetype->FindColumn(ComponentTypeId<T>());
    ZORV_WORLD_ASSERT(c >= 0, "GetComponent: entity lacks the component");
    return *static_cast<T*>(loc.archetype->ComponentPtr(static_cast<uint32_t>(c), loc.row));
}

template <typename T>
const T& World::GetComponent(EntityID e) const {
    return const_cast<World*>(this)->GetComponent<T>(e);
}

template <typename T>
bool World::HasComponent(EntityID e) const {
    if (!IsAlive(e) || e.index >= m_locations.size()) return false;
    const Archetype* a = m_locations[e.index].archetype;
    return a && a->FindColumn(ComponentTypeId<T>()) >= 0;
}

template <typename T>
void World::RemoveComponent(EntityID e) {
    RemoveComponentOfType(e, ComponentTypeId<T>());
}

template <typename T>
T& World::SetComponent(EntityID e, const T& value) {
    if (HasComponent<T>(e)) {
        T& stored = GetComponent<T>(e);
        std::memcpy(static_cast<void*>(&stored), &value, sizeof(T));
        return stored;
    }
    return AddComponent<T>(e, value);
}

template <typename... Ts, typename Fn, typename... Xs>
void World::Each(Fn&& fn, Exclude<Xs...>) {
    static_assert(sizeof...(Ts) > 0, "Each needs at least one component type");
    const uint32_t ids[] = {ComponentTypeId<Ts>()...};
    const size_t archetypeCount = m_archetypes.size();
    for (size_t a = 0; a < archetypeCount; ++a) {
        Archetype& arch = *m_archetypes[a];
        int32_t cols[sizeof...(Ts)];
        bool match = true;
        for (size_t k = 0; k < sizeof...(Ts); ++k) {
            cols[k] = arch.FindColumn(ids[k]);
            if (cols[k] < 0) {
                match = false;
                break;
            }
        }
        if (!match) continue;
        if constexpr (sizeof...(Xs) > 0) {
            if (((arch.FindColumn(ComponentTypeId<Xs>()) >= 0) || ...)) continue;
        }
        [&]<size_t... K>(std::index_sequence<K...>) {
            for (uint32_t row = 0; row < arch.GetEntityCount(); ++row) {
                fn(arch.Entities()[row],
                   *reinterpret_cast<Ts*>(arch.columns[cols[K]].data() + static_cast<size_t>(row) * sizeof(Ts))...);
            }
        }(std::index_sequence_for<Ts...>{});
    }
}

template <typename T>
void World::SetResource(const T& value) {
    static_assert(std::is_trivially_copyable_v<T>, "resources are stored as bytes");
    std::vector<std::byte>& bytes = m_resources[ComponentTypeId<T>()];
    bytes.assign(sizeof(T), std::byte{0});
    std::memcpy(bytes.data(), &value, sizeof(T));
}

template <typename T>
T& World::GetOrAddResource() {
    static_assert(std::is_trivially_copyable_v<T>, "resources are stored as bytes");
    auto [it, inserted] = m_resources.try_emplace(ComponentTypeId<T>());
    if (inserted) {
        const T defaults{};
        it->second.assign(sizeof(T), std::byte{0});
        std::memcpy(it->second.data(), &defaults, sizeof(T));
    }
    return *reinterpret_cast<T*>(it->second.data());
}

}  // namespace zorv::core
