#include "world/World.h"

#include <algorithm>

#include "core/Log.h"
#include "world/ContentSources.h"

namespace zorv::core {

namespace {
const std::vector<EntityID> kNoChildren;

// An id's index and generation, taken from its 64-bit value by shifts. Read as
// fields, the id passed in a register is stored to the stack and read back in
// halves, and the location's address waits for that round trip.
struct WorldIdParts {
    uint32_t index;
    uint32_t generation;
};
[[gnu::always_inline]] inline WorldIdParts WorldIdHalves(EntityID e) {
    uint64_t value;
    std::memcpy(&value, &e, sizeof value);
    return {static_cast<uint32_t>(value), static_cast<uint32_t>(value >> 32)};
}

// CopyElement, always inlined into the moves: called out of line, the call and its
// register saves cost more than copying a component of a few dozen bytes.
[[gnu::always_inline]] inline void WorldCopyElement(std::byte* dst, const std::byte* src, size_t size) {
    if (size > 32 && size <= 64) {
        std::memcpy(dst, src, 32);
        std::memcpy(dst + size - 32, src + size - 32, 32);
    } else if (size >= 16 && size <= 32) {
        std::memcpy(dst, src, 16);
        std::memcpy(dst + size - 16, src + size - 16, 16);
    } else if (size >= 8 && size < 16) {
        std::memcpy(dst, src, 8);
        std::memcpy(dst + size - 8, src + size - 8, 8);
    } else if (size >= 4 && size < 8) {
        std::memcpy(dst, src, 4);
        std::memcpy(dst + size - 4, src + size - 4, 4);
    } else {
        std::memcpy(dst, src, size);
    }
}
}  // namespace

// ---- Entities ----

EntityID World::CreateEntity() {
    const EntityID id = m_allocator.Allocate();
    EnsureLocation(id.index);
    m_locations[id.index] = EntityLocation{nullptr, 0, id.generation};
    // Whatever content makes while it runs, by any path, carries the source charged for it.
    if (const uint32_t source = ContentSourceScope::Active(*this); source != kNoContentSource)
        SetComponent(id, ContentMadeBy{source});
    return id;
}

void World::DestroyEntity(EntityID e) {
    // A stale id would free its index a second time; refuse it even when asserts are off.
    if (!IsAlive(e)) {
        ZORV_WORLD_ASSERT(false, "DestroyEntity: entity is not alive");
        return;
    }
    EntityLocation& loc = m_locations[e.index];
    const EntityLocation was = loc;
    loc = EntityLocation{};  // a free slot's generation 0 matches no id
    if (was.archetype) FixMovedRow(was.archetype->RemoveRowSwap(was.row), was.row);
    m_children.erase(e.index);
    m_allocator.Release(e);
}

uint32_t World::DestroyAllEntities() {
    std::vector<EntityID> live;
    live.reserve(GetEntityCount());
    for (uint32_t i = 0; i < GetSlotCount(); ++i) {
        const EntityID e = GetEntity(i);
        if (e.IsValid()) live.push_back(e);
    }
    for (EntityID e : live) DestroyEntity(e);
    // The slots go out again from 0 up: a world cleared and filled anew (a scene
    // opened) lists its entities in the order they were made, not reversed.
    std::vector<uint32_t> ascending(GetSlotCount());
    for (uint32_t i = 0; i < GetSlotCount(); ++i) ascending[i] = i;
    m_allocator.ReuseNext(ascending);
    // What was deferred for the entities just gone must not reach the next ones.
    m_deferred.Clear();
    return static_cast<uint32_t>(live.size());
}

// ---- Archetypes ----

uint64_t World::SignatureHash(const std::vector<ComponentInfo>& sortedSignature) {
    uint64_t h = 14695981039346656037ull;
    for (const ComponentInfo& c : sortedSignature) {
        h ^= static_cast<uint64_t>(c.typeId);
        h *= 1099511628211ull;
    }
    return h;
}

namespace {
bool SameTypes(const std::vector<ComponentInfo>& a, const std::vector<ComponentInfo>& b) {
    if (a.size() != b.size()) return false;
    for (size_t i = 0; i < a.size(); ++i)
        if (a[i].typeId != b[i].typeId) return false;
    return true;
}
}  // namespace

Archetype* World::FindOrCreateSorted(const std::vector<ComponentInfo>& sortedSignature) {
    const uint64_t h = SignatureHash(sortedSignature);
    auto it = m_archetypeLookup.find(h);
    if (it != m_archetypeLookup.end()) {
        Archetype* hit = m_archetypes[it->second].get();
        if (SameTypes(hit->signature, sortedSignature)) return hit;
        // A hash collision: equal hashes must not merge different component sets.
        for (const auto& a : m_archetypes)
            if (SameTypes(a->signature, sortedSignature)) return a.get();
    }
    m_archetypes.push_back(std::make_unique<Archetype>(sortedSignature));
    if (it == m_archetypeLookup.end())
        m_archetypeLookup.emplace(h, static_cast<uint32_t>(m_archetypes.size() - 1));
    return m_archetypes.back().get();
}

void World::CacheEdgePair(Archetype* from, Archetype* to, uint32_t typeId, uint32_t column) {
    // from + type = to, so to - type = from: one lookup teaches both directions.
    if (from) from->SetEdge(typeId, ArchetypeEdge{to, column, ArchetypeEdge::Kind::Add});
    else {
        if (typeId >= m_singleTypeEdges.size()) m_singleTypeEdges.resize(static_cast<size_t>(typeId) + 1);
        m_singleTypeEdges[typeId] = ArchetypeEdge{to, column, ArchetypeEdge::Kind::Add};
    }
    to->SetEdge(typeId, ArchetypeEdge{from, column, ArchetypeEdge::Kind::Remove});
}

ArchetypeEdge World::LearnAddEdge(Archetype* source, const ComponentInfo& info) {
    // Insert into the (already sorted) source signature at its place.
    m_scratchSignature.clear();
    uint32_t column = 0;
    if (source) {
        m_scratchSignature.reserve(source->signature.size() + 1);
        for (const ComponentInfo& c : source->signature) {
            if (c.typeId < info.typeId) ++column;
            m_scratchSignature.push_back(c);
        }
    }
    m_scratchSignature.insert(m_scratchSignature.begin() + column, info);
    Archetype* target = FindOrCreateSorted(m_scratchSignature);
    ZORV_WORLD_ASSERT(target->FindColumn(info.typeId) == static_cast<int32_t>(column),
                      "LearnAddEdge: target column of the added type is not where it sorts");
    CacheEdgePair(source, target, info.typeId, column);
    return ArchetypeEdge{target, column, ArchetypeEdge::Kind::Add};
}

ArchetypeEdge World::LearnRemoveEdge(Archetype* source, uint32_t typeId) {
    const int32_t found = source->FindColumn(typeId);
    ZORV_WORLD_ASSERT(found >= 0, "LearnRemoveEdge: source archetype lacks the type");
    const uint32_t column = static_cast<uint32_t>(found);
    Archetype* target = nullptr;  // removing the only component leaves the entity without an archetype
    if (source->signature.size() > 1) {
        m_scratchSignature.clear();
        for (const ComponentInfo& c : source->signature)
            if (c.typeId != typeId) m_scratchSignature.push_back(c);
        target = FindOrCreateSorted(m_scratchSignature);
    }
    CacheEdgePair(target, source, typeId, column);
    return ArchetypeEdge{target, column, ArchetypeEdge::Kind::Remove};
}

// Column bytes may alias anything, so the moves below work from local copies of
// every pointer and count rather than re-reading them through the archetypes.
// They are inlined where they are called: a call and its register saves cost
// about as much as the copy of a small row.

// The entity-list half of a swap-removal whose columns are already refilled. Only
// the moved entity's index is read: the whole id would travel through a vector
// register, and its generation is not needed when row != last says someone moved.
inline __attribute__((always_inline)) void World::DropSourceRow(EntityLocation* const locations,
                                                                Archetype* const source, const uint32_t row,
                                                                const uint32_t last) {
    if (row != last) {
        EntityID* const ids = source->EntityData();
        // One 8-byte load and store: read as two halves, the index is spilled and reloaded.
        uint64_t moved;
        std::memcpy(&moved, ids + last, sizeof moved);
        std::memcpy(static_cast<void*>(ids + row), &moved, sizeof moved);
        locations[static_cast<uint32_t>(moved)].row = row;
    }
    source->PopRow();
}

inline __attribute__((always_inline)) void* World::MoveRowForAdd(EntityID e, Archetype* const source,
                                                                  Archetype* const target, ComponentColumn* const from,
                                                                  ComponentColumn* const to,
                                                                  const uint32_t addedColumn,
                                                                  const uint32_t fromCount) {
    EntityLocation* const locations = m_locations.data();
    EntityLocation& loc = locations[e.index];
    ZORV_WORLD_ASSERT(target->signature.size() == (source ? source->signature.size() : 0) + 1,
                      "AddComponent: edge target is not the source plus one type");
    const uint32_t newRow = target->AddRowUnwritten(e);
    // Taken before the column stores, which the compiler cannot tell apart from the column array.
    std::byte* const addedElement = to[addedColumn].Element(newRow);
    if (source) {
        const uint32_t row = loc.row;
        const uint32_t last = source->GetEntityCount() - 1;
        const size_t count = fromCount;
        const size_t added = addedColumn;
        // The entity bookkeeping goes first, so that none of it stays live across the columns.
        DropSourceRow(locations, source, row, last);
        loc.archetype = target;
        loc.row = newRow;
        // Both signatures are sorted: source column i lands at i, or i + 1 past the added
        // column. Each column is copied out and refilled from the last row in one pass.
        // Both columns hold the same type, so the source's size addresses the target too.
        ComponentColumn* dst = to;
        if (row != last) {
            for (size_t i = 0; i < count; ++i, ++dst) {
                if (i == added) ++dst;
                const size_t size = from[i].GetElementSize();
                ZORV_WORLD_ASSERT(target->signature[dst - to].typeId == source->signature[i].typeId,
                                  "AddComponent: target archetype lacks a source column");
                MoveOutAndRefill(dst->data() + newRow * size, from[i].Element(row), from[i].Element(last), size);
            }
        } else {
            // The last row needs no refill: left unwritten, its cache lines stay clean
            // and are never written back.
            for (size_t i = 0; i < count; ++i, ++dst) {
                if (i == added) ++dst;
                const size_t size = from[i].GetElementSize();
                ZORV_WORLD_ASSERT(target->signature[dst - to].typeId == source->signature[i].typeId,
                                  "AddComponent: target archetype lacks a source column");
                WorldCopyElement(dst->data() + newRow * size, from[i].Element(row), size);
            }
        }
    } else {
        loc.archetype = target;
        loc.row = newRow;
    }
    return addedElement;
}

inline __attribute__((always_inline)) void World::MoveRowForRemove(EntityID e, Archetype* const source,
                                                                    Archetype* const target,
                                                                    ComponentColumn* const from,
                                                                    ComponentColumn* const to,
                                                                    const uint32_t removedColumn,
                                                                    const uint32_t fromCount) {
    EntityLocation* const locations = m_locations.data();
    EntityLocation& loc = locations[WorldIdHalves(e).index];
    const uint32_t row = loc.row;
    if (!target) {
        loc.archetype = nullptr;
        loc.row = 0;
        FixMovedRow(source->RemoveRowSwap(row), row);
        return;
    }
    ZORV_WORLD_ASSERT(target->signature.size() + 1 == source->signature.size(),
                      "RemoveComponent: edge target is not the source less one type");
    const uint32_t newRow = target->AddRowUnwritten(e);
    const uint32_t last = source->GetEntityCount() - 1;
    const size_t count = fromCount;
    const size_t removed = removedColumn;
    if (count == 0) __builtin_unreachable();  // the source holds the removed type at least
    DropSourceRow(locations, source, row, last);
    loc.archetype = target;
    loc.row = newRow;
    // The removed type's row is refilled from the last row like any other; the rest
    // land in the target in order, source column i at i before the removed one and at
    // i - 1 after it.
    if (row != last) {
        ComponentColumn& dropped = from[removed];
        WorldCopyElement(dropped.Element(row), dropped.Element(last), dropped.GetElementSize());
    }
    ComponentColumn* dst = to;
    if (row != last) {
        for (size_t i = 0; i < count; ++i) {
            if (i == removed) continue;
            const size_t size = from[i].GetElementSize();
            ZORV_WORLD_ASSERT(source->signature[i].typeId == target->signature[dst - to].typeId,
                              "RemoveComponent: source archetype lacks a target column");
            MoveOutAndRefill(dst->data() + newRow * size, from[i].Element(row), from[i].Element(last), size);
            ++dst;
        }
    } else {
        // As for an add: the last row is left unwritten.
        for (size_t i = 0; i < count; ++i) {
            if (i == removed) continue;
            const size_t size = from[i].GetElementSize();
            ZORV_WORLD_ASSERT(source->signature[i].typeId == target->signature[dst - to].typeId,
                              "RemoveComponent: source archetype lacks a target column");
            WorldCopyElement(dst->data() + newRow * size, from[i].Element(row), size);
            ++dst;
        }
    }
}

void* World::AddComponentSlot(EntityID e, const uint32_t typeId, const uint64_t size, const uint64_t alignment) {
    ZORV_WORLD_ASSERT(IsAlive(e), "AddComponent: entity is not alive");
    EnsureLocation(e.index);
    Archetype* const source = m_locations[e.index].archetype;
    // The recent edge's own pointers are used past the check, so that the move's loads
    // need not wait for the entity's location.
    const RecentEdge recent = m_recentAdd;
    if (source == recent.source && typeId == recent.typeId) [[likely]] {
        // Only moves from an archetype are remembered (see RecentEdge).
        if (!recent.source) __builtin_unreachable();
        return MoveRowForAdd(e, recent.source, recent.target, recent.sourceColumns, recent.targetColumns,
                             recent.column, recent.sourceColumnCount);
    }
    return AddComponentSlotByEdge(e, typeId, size, alignment);
}

__attribute__((noinline)) void* World::AddComponentSlotByEdge(EntityID e, const uint32_t typeId,
                                                              const uint64_t size, const uint64_t alignment) {
    Archetype* const source = m_locations[e.index].archetype;
    const ArchetypeEdge* const known = FindAddEdge(source, typeId);
    if (!known) [[unlikely]]
        return AddComponentSlotUnknownEdge(e, ComponentInfo{typeId, size, alignment});
    // Entities without components are not remembered: they alternate with their
    // next add when entities are built one by one.
    const RecentEdge edge = MakeRecentEdge(source, known->target, typeId, known->column);
    if (source) m_recentAdd = edge;
    return MoveRowForAdd(e, source, edge.target, edge.sourceColumns, edge.targetColumns, edge.column,
                         edge.sourceColumnCount);
}

void* World::AddComponentSlotUnknownEdge(EntityID e, const ComponentInfo& info) {
    Archetype* const source = m_locations[e.index].archetype;
    // An add edge exists only for types the source lacks, so only a miss needs this check.
    if (source) {
        const int32_t held = source->FindColumn(info.typeId);
        if (held >= 0) {
            // A second copy of a type would break the signature; overwrite in place instead.
            ZORV_WORLD_ASSERT(false, "AddComponent: entity already has the component");
            return source->ComponentPtr(static_cast<uint32_t>(held), m_locations[e.index].row);
        }
    }
    const ArchetypeEdge learnt = LearnAddEdge(source, info);
    const RecentEdge edge = MakeRecentEdge(source, learnt.target, info.typeId, learnt.column);
    return MoveRowForAdd(e, source, edge.target, edge.sourceColumns, edge.targetColumns, edge.column,
                         edge.sourceColumnCount);
}

void World::RemoveComponentOfType(EntityID e, const uint32_t typeId) {
    // Broken preconditions stop in debug builds and change nothing in release ones.
    // A location carries its live entity's generation, so a stale id finds no archetype
    // here; a free slot (and so the null id, whose generation 0 a free slot shares)
    // holds none.
    Archetype* source = nullptr;
    const WorldIdParts id = WorldIdHalves(e);
    if (id.index < m_locationCount) [[likely]] {
        const EntityLocation& loc = m_locations[id.index];
        if (loc.generation == id.generation) source = loc.archetype;
    }
    const RecentEdge recent = m_recentRemove;
    if (source == recent.source && typeId == recent.typeId) [[likely]] {
        MoveRowForRemove(e, recent.source, recent.target, recent.sourceColumns, recent.targetColumns, recent.column,
                         recent.sourceColumnCount);
        return;
    }
    RemoveComponentByEdge(e, source, typeId);
}

__attribute__((noinline)) void World::RemoveComponentByEdge(EntityID e, Archetype* const source,
                                                            const uint32_t typeId) {
    if (source) {
        // A remove edge exists only for types the source holds.
        if (const ArchetypeEdge* known = source->FindEdge(typeId, ArchetypeEdge::Kind::Remove)) [[likely]] {
            m_recentRemove = MakeRecentEdge(source, known->target, typeId, known->column);
            const RecentEdge& edge = m_recentRemove;
            MoveRowForRemove(e, source, edge.target, edge.sourceColumns, edge.targetColumns, edge.column,
                             edge.sourceColumnCount);
            return;
        }
        if (source->FindColumn(typeId) >= 0) {
            const ArchetypeEdge learnt = LearnRemoveEdge(source, typeId);
            const RecentEdge edge = MakeRecentEdge(source, learnt.target, typeId, learnt.column);
            MoveRowForRemove(e, source, edge.target, edge.sourceColumns, edge.targetColumns, edge.column,
                             edge.sourceColumnCount);
            return;
        }
    }
    ZORV_WORLD_ASSERT(false, "RemoveComponent: entity is not alive or lacks the component");
}

Archetype* World::GetOrCreateArchetype(std::vector<ComponentInfo> signature) {
    std::sort(signature.begin(), signature.end(),
              [](const ComponentInfo& a, const ComponentInfo& b) { return a.typeId < b.typeId; });
    return FindOrCreateSorted(signature);
}

// ---- Systems ----

void World::AddSystem(SystemDescriptor system) {
    // An empty update would throw from every RunSystems; refuse it here instead.
    if (!system.update) {
        Log<"Core">(LogLevel::Error, "AddSystem: system '{}' has no update callable; not added", system.name);
        return;
    }
    m_systems.push_back(std::move(system));
    m_systemsSorted = false;
}

void World::RunSystems(double step) {
    if (!m_systemsSorted) {
        std::sort(m_systems.begin(), m_systems.end(), [](const SystemDescriptor& a, const SystemDescriptor& b) {
            if (a.phase != b.phase) return a.phase < b.phase;
            return a.priority < b.priority;
        });
        m_systemsSorted = true;
    }
    // By index: a system may add or remove systems while the list runs.
    m_runningSystems = true;
    for (size_t i = 0; i < m_systems.size(); ++i) {
        if (m_systems[i].update) m_systems[i].update(*this, step);
    }
    m_runningSystems = false;
    if (m_systemsRemoved) {
        std::erase_if(m_systems, [](const SystemDescriptor& s) { return !s.update; });
        m_systemsRemoved = false;
    }
    m_deferred.Playback(*this);
}

uint32_t World::RemoveSystem(const std::string& name) {
    uint32_t removed = 0;
    for (SystemDescriptor& s : m_systems) {
        if (s.name != name || !s.update) continue;
        // Emptied now, erased once the running list is no longer walked.
        s.update = nullptr;
        ++removed;
    }
    if (removed == 0) return 0;
    if (m_runningSystems)
        m_systemsRemoved = true;
    else
        std::erase_if(m_systems, [](const SystemDescriptor& s) { return !s.update; });
    return removed;
}

// ---- Hierarchy ----

bool World::IsDescendantOrSelf(EntityID candidate, EntityID ancestor) const {
    // Walk up from candidate; a guard against links that already loop keeps this finite.
    EntityID e = candidate;
    for (uint32_t steps = 0; steps <= GetSlotCount(); ++steps) {
        if (e == ancestor) return true;
        if (!HasComponent<ParentComponent>(e)) return false;
        const EntityID p = GetComponent<ParentComponent>(e).parent;
        if (!p.IsValid() || !IsAlive(p)) return false;
        e = p;
    }
    return true;
}

bool World::SetParent(EntityID child, EntityID parent) {
    if (!IsAlive(child) || !IsAlive(parent)) {
        Log<"Core">(LogLevel::Error, "SetParent: entity {} or parent {} is not alive", child.Value(), parent.Value());
        return false;
    }
    if (child == parent) {
        Log<"Core">(LogLevel::Error, "SetParent: entity {} cannot be its own parent", child.Value());
        return false;
    }
    // A child without children cannot be an ancestor of anything; skip the walk then.
    if (!GetChildren(child).empty() && IsDescendantOrSelf(parent, child)) {
        Log<"Core">(LogLevel::Error, "SetParent: parent {} is a descendant of entity {}; link refused (cycle)",
                    parent.Value(), child.Value());
        return false;
    }
    if (HasComponent<ParentComponent>(child)) {
        ParentComponent& pc = GetComponent<ParentComponent>(child);
        const EntityID old = pc.parent;
        if (old.IsValid()) {
            auto it = m_children.find(old.index);
            if (it != m_children.end()) std::erase(it->second, child);
        }
        pc.parent = parent;
    } else {
        AddComponent<ParentComponent>(child, ParentComponent{parent});
    }
    m_children[parent.index].push_back(child);
    MarkTransformDirty(child);
    return true;
}

void World::ClearParent(EntityID e) {
    if (!HasComponent<ParentComponent>(e)) return;
    const EntityID old = GetComponent<ParentComponent>(e).parent;
    if (old.IsValid()) {
        auto it = m_children.find(old.index);
        if (it != m_children.end()) std::erase(it->second, e);
    }
    RemoveComponent<ParentComponent>(e);
    MarkTransformDirty(e);
}

EntityID World::GetParent(EntityID e) const {
    return HasComponent<ParentComponent>(e) ? GetComponent<ParentComponent>(e).parent : EntityID{};
}

const std::vector<EntityID>& World::GetChildren(EntityID e) const {
    auto it = m_children.find(e.index);
    return it != m_children.end() ? it->second : kNoChildren;
}

void World::MarkTransformDirty(EntityID e) {
    // Depth first, each entity before its children, children in list order; an explicit
    // stack so deep hierarchies cannot exhaust the call stack.
    std::vector<EntityID> stack{e};
    while (!stack.empty()) {
        const EntityID cur = stack.back();
        stack.pop_back();
        if (!IsAlive(cur)) continue;
        if (!HasComponent<TransformDirtyComponent>(cur)) AddComponent<TransformDirtyComponent>(cur, {});
        const std::vector<EntityID>& kids = GetChildren(cur);
        for (auto it = kids.rbegin(); it != kids.rend(); ++it) stack.push_back(*it);
    }
}

void World::DestroyEntityRecursive(EntityID root) {
    if (!IsAlive(root)) return;
    std::vector<EntityID> pending{root};
    std::vector<EntityID> visited;
    while (!pending.empty()) {
        const EntityID e = pending.back();
        pending.pop_back();
        visited.push_back(e);
        for (EntityID c : GetChildren(e))
            if (IsAlive(c)) pending.push_back(c);
    }
    for (auto it = visited.rbegin(); it != visited.rend(); ++it)
        if (IsAlive(*it)) DestroyEntity(*it);
}

// ---- Binary block ----

namespace {
constexpr uint32_t kBinaryMagic = 0x5A4F5256u;  // "VROZ" read as a little-endian u32
constexpr uint32_t kBinaryVersion = 1;
}  // namespace

bool World::SerializeBinary(ByteWriter& out) const {
    const uint32_t count = GetEntityCount();
    out.WriteU32(kBinaryMagic);
    out.WriteU32(kBinaryVersion);
    out.WriteU32(count);
    Log<"Core">(LogLevel::Debug, "Scene saved (binary header): {} entities", count);
    return true;
}

bool World::DeserializeBinary(ByteReader& in) {
    const uint32_t magic = in.ReadU32();
    if (magic != kBinaryMagic) {
        Log<"Core">(LogLevel::Error, "Invalid scene file magic: {:#x}", magic);
        return false;
    }
    const uint32_t version = in.ReadU32();
    if (version > kBinaryVersion)
        Log<"Core">(LogLevel::Warning, "Scene version {} is newer than supported ({})", version, kBinaryVersion);
    const uint32_t count = in.ReadU32();
    // The block is outside input: a count the world cannot hold is refused before anything is created.
    const uint64_t room = 0xFFFFFFFFull - GetSlotCount();
    if (count > kMaxBinaryEntityCount || count > room) {
        Log<"Core">(LogLevel::Error, "Scene entity count {} in binary header exceeds the limit ({}); nothing loaded",
                    count, kMaxBinaryEntityCount);
        return false;
    }
    Log<"Core">(LogLevel::Debug, "Loading scene (binary header): {} entities (v{})", count, version);
    for (uint32_t i = 0; i < count; ++i) CreateEntity();
    return true;
}

}  // namespace zorv::core
