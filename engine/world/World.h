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
        if (m_locations.size() < static_cast<size_t>(index) + 1) m_locations.resize(static_cast<size_t>(index) + 1);
    }
    uint32_t DestroyAllEntities();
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
    void RunSystems(double step);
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

    // Largest entity count a binary block may ask for.
    static constexpr uint32_t kMaxBinaryEntityCount = 1u << 24;

private:
    static uint64_t SignatureHash(const std::vector<ComponentInfo>& sortedSignature);
    Archetype* FindOrCreateSorted(const std::vector<ComponentInfo>& sortedSignature);
    void FixMovedRow(EntityID moved, uint32_t row) {
        if (moved.IsValid()) m_locations[moved.index].row = row;
    }
    bool IsDescendantOrSelf(EntityID candidate, EntityID ancestor) const;

    // Declaration order matters for the engine's expectations of the World's layout.
    EntityAllocator m_allocator;
    std::vector<EntityLocation> m_locations;
    std::vector<std::unique_ptr<Archetype>> m_archetypes;
    std::unordered_map<uint64_t, uint32_t> m_archetypeLookup;
    std::unordered_map<uint32_t, std::vector<std::byte>> m_resources;
    std::vector<SystemDescriptor> m_systems;
    bool m_systemsSorted = false;
    std::unordered_map<uint32_t, std::vector<EntityID>, EntityIndexHash> m_children;

    std::vector<ComponentInfo> m_scratchSignature;  // reused by add/remove to avoid allocating
};

// ---------------------------------------------------------------------------

template <typename T>
T& World::AddComponent(EntityID e, const T& value) {
    static_assert(alignof(T) <= alignof(std::max_align_t), "components must not be over-aligned");
    ZORV_WORLD_ASSERT(IsAlive(e), "AddComponent: entity is not alive");
    EnsureLocation(e.index);
    const ComponentInfo info = MakeComponentInfo<T>();
    Archetype* source = m_locations[e.index].archetype;
    const uint32_t sourceRow = m_locations[e.index].row;

    // Insert into the (already sorted) source signature at its place.
    m_scratchSignature.clear();
    if (source) {
        ZORV_WORLD_ASSERT(source->FindColumn(info.typeId) < 0, "AddComponent: entity already has the component");
        m_scratchSignature.reserve(source->signature.size() + 1);
        bool inserted = false;
        for (const ComponentInfo& c : source->signature) {
            if (!inserted && info.typeId < c.typeId) {
                m_scratchSignature.push_back(info);
                inserted = true;
            }
            m_scratchSignature.push_back(c);
        }
        if (!inserted) m_scratchSignature.push_back(info);
    } else {
        m_scratchSignature.push_back(info);
    }
    Archetype* target = FindOrCreateSorted(m_scratchSignature);
    const uint32_t newRow = target->AddRow(e);
    if (source) {
        for (size_t i = 0; i < source->signature.size(); ++i) {
            const int32_t f = target->FindColumn(source->signature[i].typeId);
            ZORV_WORLD_ASSERT(f >= 0, "AddComponent: target archetype lacks a source column");
            const size_t size = source->signature[i].size;
            std::memcpy(target->columns[f].data() + static_cast<size_t>(newRow) * size,
                        source->columns[i].data() + static_cast<size_t>(sourceRow) * size, size);
        }
        FixMovedRow(source->RemoveRowSwap(sourceRow), sourceRow);
    }
    T* slot = static_cast<T*>(target->ComponentPtr(static_cast<uint32_t>(target->FindColumn(info.typeId)), newRow));
    std::memcpy(static_cast<void*>(slot), &value, sizeof(T));
    m_locations[e.index] = EntityLocation{target, newRow};
    return *slot;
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
    // Broken preconditions stop in debug builds and change nothing in release ones.
    if (!HasComponent<T>(e)) {
        ZORV_WORLD_ASSERT(false, "RemoveComponent: entity is not alive or lacks the component");
        return;
    }
    Archetype* source = m_locations[e.index].archetype;
    const uint32_t id = ComponentTypeId<T>();
    const uint32_t sourceRow = m_locations[e.index].row;

    m_scratchSignature.clear();
    for (const ComponentInfo& c : source->signature)
        if (c.typeId != id) m_scratchSignature.push_back(c);
    if (m_scratchSignature.empty()) {
        FixMovedRow(source->RemoveRowSwap(sourceRow), sourceRow);
        m_locations[e.index] = EntityLocation{};
        return;
    }
    Archetype* target = FindOrCreateSorted(m_scratchSignature);
    const uint32_t newRow = target->AddRow(e);
    for (size_t i = 0; i < target->signature.size(); ++i) {
        const int32_t d = source->FindColumn(target->signature[i].typeId);
        ZORV_WORLD_ASSERT(d >= 0, "RemoveComponent: source archetype lacks a target column");
        const size_t size = target->signature[i].size;
        std::memcpy(target->columns[i].data() + static_cast<size_t>(newRow) * size,
                    source->columns[d].data() + static_cast<size_t>(sourceRow) * size, size);
    }
    FixMovedRow(source->RemoveRowSwap(sourceRow), sourceRow);
    m_locations[e.index] = EntityLocation{target, newRow};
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
            for (uint32_t row = 0; row < arch.entities.size(); ++row) {
                fn(arch.entities[row],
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
