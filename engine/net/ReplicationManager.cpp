/*
 * Turns replicated entities into byte payloads and applies such payloads to a world, with `types`
 * as the shared table: a component's wire id is its index there, so both ends must register the
 * same types in the same order. Outgoing, a full snapshot is written straight from the world,
 * while a delta compares two captured states. Incoming, both formats are first parsed into a plan
 * of offsets, and then ResolveEntity maps each planned net id to a local entity. That mapping, the
 * set of matched scene ids and the replicated-entity count are shared state that creating,
 * removing and clearing entities must keep in step.
 */
#include "net/ReplicationManager.h"

#include <algorithm>

#include "core/Log.h"
#include "net/NetProfiler.h"

namespace zorv::net {

using core::Log;
using core::LogLevel;

namespace {

// Shifts make the order little-endian whatever the host: 0x01020304 goes out as 04 03 02 01.
void PutU32(std::vector<std::uint8_t>& out, std::uint32_t v) {
    for (int i = 0; i < 4; ++i) out.push_back(static_cast<std::uint8_t>(v >> (8 * i)));
}

struct ReplicatedEntity {
    EntityID entity;
    std::uint32_t netId;
};

// A null `relevant` selects all replicated entities. Copying them to a list first gives the
// snapshot its entity count before any record is written.
std::vector<ReplicatedEntity> CollectReplicated(core::World& world, const NetIdSet* relevant) {
    std::vector<ReplicatedEntity> out;
    world.Each<ReplicatedComponent>([&](EntityID e, ReplicatedComponent& r) {
        if (relevant && !relevant->contains(r.networkId)) return;
        out.push_back({e, r.networkId});
    });
    return out;
}

// Entities carrying ReplicatedComponent, from the archetypes' row counts.
std::uint64_t CountReplicated(const core::World& world) {
    const std::uint32_t type = core::ComponentTypeId<ReplicatedComponent>();
    std::uint64_t count = 0;
    // The cost grows with the number of archetypes, not entities, which makes this cheap enough to
    // run for each scene id lookup.
    for (const auto& archetype : world.GetArchetypes())
        if (archetype->FindColumn(type) >= 0) count += archetype->GetEntityCount();
    return count;
}

// A checked plan of what a payload will do, built before the world is touched.
struct PlannedComponent {
    std::uint32_t wireId;
    // Absolute position in the reader's buffer, so that buffer must stay unchanged until the plan
    // has been applied.
    std::size_t offset;
};
struct PlannedEntity {
    std::uint32_t netId;
    std::vector<PlannedComponent> components;
};

}  // namespace

// Layout: entity count, then per entity its index, generation, net id and component count, then
// wire id and raw bytes per component. No component length is written, so a reader needs the size
// from its own type table.
void ReplicationManager::SerializeSnapshot(core::World& world, std::vector<std::uint8_t>& out,
                                           const NetIdSet* relevant) {
    // `out` may already hold the caller's bytes; only what is appended from here counts towards
    // bytesOut.
    const std::size_t start = out.size();
    const std::vector<ReplicatedEntity> entities = CollectReplicated(world, relevant);
    PutU32(out, static_cast<std::uint32_t>(entities.size()));
    for (const ReplicatedEntity& item : entities) {
        PutU32(out, item.entity.index);
        PutU32(out, item.entity.generation);
        PutU32(out, item.netId);
        // The count precedes the components on the wire, so `has` is asked in a separate pass;
        // both passes must get the same answers or the reader loses its place.
        std::uint32_t count = 0;
        for (const ReplicatedTypeInfo& type : types)
            if (type.has(world, item.entity)) ++count;
        PutU32(out, count);
        for (std::uint32_t wire = 0; wire < types.size(); ++wire) {
            if (!types[wire].has(world, item.entity)) continue;
            PutU32(out, wire);
            types[wire].serialize(world, item.entity, out);
        }
    }
    const auto n = static_cast<std::uint32_t>(entities.size());
    ++snapshotsOut;
    entitiesOut += n;
    lastEntitiesOut = n;
    bytesOut += out.size() - start;
}

ReplicationState ReplicationManager::CaptureState(core::World& world, const NetIdSet* relevant) {
    ReplicationState state;
    for (const ReplicatedEntity& item : CollectReplicated(world, relevant)) {
        // Creates the entry even when the entity has no registered component, so SerializeDelta
        // does not take a still present entity for a removed one.
        auto& entry = state[item.netId];
        for (std::uint32_t wire = 0; wire < types.size(); ++wire) {
            if (!types[wire].has(world, item.entity)) continue;
            std::vector<std::uint8_t> bytes;
            types[wire].serialize(world, item.entity, bytes);
            entry[wire] = std::move(bytes);
        }
    }
    return state;
}

std::uint32_t ReplicationManager::SerializeDelta(std::vector<std::uint8_t>& out, const ReplicationState& baseline,
                                                 const ReplicationState& current) {
    const std::size_t start = out.size();
    struct Changed {
        std::uint32_t netId;
        // Points into `current` rather than copying the bytes; valid because `current` is not
        // modified before they are written.
        std::vector<std::pair<std::uint32_t, const std::vector<std::uint8_t>*>> components;
    };
    std::vector<Changed> changed;
    for (const auto& [netId, components] : current) {
        auto base = baseline.find(netId);
        Changed record{netId, {}};
        for (const auto& [wire, bytes] : components) {
            // An entity missing from the baseline has all its components sent; otherwise a
            // component goes out when it is new or its bytes differ.
            bool differs = base == baseline.end();
            if (!differs) {
                auto old = base->second.find(wire);
                differs = old == base->second.end() || old->second != bytes;
            }
            if (differs) record.components.push_back({wire, &bytes});
        }
        if (!record.components.empty()) changed.push_back(std::move(record));
    }
    std::vector<std::uint32_t> removed;
    for (const auto& [netId, components] : baseline)
        if (!current.contains(netId)) removed.push_back(netId);

    // std::map iteration already gives ascending net ids and wire ids.
    PutU32(out, static_cast<std::uint32_t>(changed.size()));
    for (const Changed& record : changed) {
        PutU32(out, record.netId);
        PutU32(out, static_cast<std::uint32_t>(record.components.size()));
        for (const auto& [wire, bytes] : record.components) {
            PutU32(out, wire);
            PutU32(out, static_cast<std::uint32_t>(bytes->size()));
            out.insert(out.end(), bytes->begin(), bytes->end());
        }
    }
    PutU32(out, static_cast<std::uint32_t>(removed.size()));
    for (std::uint32_t netId : removed) PutU32(out, netId);

    const auto total = static_cast<std::uint32_t>(changed.size() + removed.size());
    // With nothing changed, two zero counts (8 bytes) are still appended, but no statistics move;
    // the returned 0 lets the caller tell that the delta is empty.
    if (total != 0) CountDeltaOut(total, out.size() - start);
    return total;
}

void ReplicationManager::CountDeltaOut(std::uint32_t entities, std::size_t bytes) {
    ++snapshotsOut;
    ++deltasOut;
    entitiesOut += entities;
    lastEntitiesOut = entities;
    bytesOut += bytes;
}

void ReplicationManager::ApplySnapshot(core::World& world, ByteReader& reader) {
    // Index, generation, net id and component count, 4 bytes each.
    constexpr std::size_t kRecordHeader = 16;
    const std::uint32_t n = reader.ReadU32();
    // Dividing avoids the overflow that n * 16 could have, and bounds the reserve below: with 100
    // bytes left at most 6 records fit, so a count of 7 is refused.
    if (n > reader.Remaining() / kRecordHeader) {
        ++rejectedPayloads;
        return;
    }
    std::vector<PlannedEntity> plan;
    plan.reserve(n);
    bool stopped = false;
    for (std::uint32_t i = 0; i < n && !stopped; ++i) {
        // Checked again per record, since the components of earlier ones have used up bytes that
        // the first check counted as available.
        if (reader.Remaining() < kRecordHeader) {
            ++rejectedPayloads;
            return;
        }
        // Skips the sender's entity index and generation, which mean nothing in this world; the
        // net id alone identifies the entity.
        reader.Skip(8);
        PlannedEntity entity{reader.ReadU32(), {}};
        const std::uint32_t count = reader.ReadU32();
        if (count > types.size()) {
            ++rejectedPayloads;
            return;
        }
        for (std::uint32_t c = 0; c < count; ++c) {
            if (reader.Remaining() < 4) {
                ++rejectedPayloads;
                return;
            }
            const std::uint32_t wire = reader.ReadU32();
            if (wire >= types.size()) {
                // Without lengths the rest cannot be found: what came before is applied.
                Warn("unknown component", wire);
                // Ends the outer loop too. The current entity is still planned, with the
                // components read before the unknown one.
                stopped = true;
                break;
            }
            if (reader.Remaining() < types[wire].size) {
                ++rejectedPayloads;
                return;
            }
            entity.components.push_back({wire, reader.pos});
            reader.Skip(types[wire].size);
        }
        plan.push_back(std::move(entity));
    }

    // First point at which the world changes; the refusals above have all returned by now.
    for (const PlannedEntity& entity : plan) {
        const EntityID local = ResolveEntity(world, entity.netId);
        if (!local.IsValid()) continue;
        for (const PlannedComponent& component : entity.components) {
            // A second reader over the same buffer jumps to the stored offset, leaving the
            // position of `reader` itself alone.
            ByteReader at(reader.data, reader.size);
            at.pos = component.offset;
            types[component.wireId].deserialize(world, local, at);
        }
    }
    ++snapshotsIn;
    entitiesIn += n;
    lastEntitiesIn = n;
}

std::uint32_t ReplicationManager::ApplyDelta(core::World& world, ByteReader& reader) {
    const std::uint32_t changedCount = reader.ReadU32();
    // A changed record takes at least 8 bytes, its net id and component count: 20 bytes left allow
    // at most 2 records.
    if (changedCount > reader.Remaining() / 8) {
        ++rejectedPayloads;
        return 0;
    }
    std::vector<PlannedEntity> plan;
    plan.reserve(changedCount);
    for (std::uint32_t i = 0; i < changedCount; ++i) {
        if (reader.Remaining() < 8) {
            ++rejectedPayloads;
            return 0;
        }
        PlannedEntity entity{reader.ReadU32(), {}};
        const std::uint32_t count = reader.ReadU32();
        // Wire id and length take 8 bytes even for an empty component, which bounds the count
        // before the loop.
        if (count > reader.Remaining() / 8) {
            ++rejectedPayloads;
            return 0;
        }
        for (std::uint32_t c = 0; c < count; ++c) {
            if (reader.Remaining() < 8) {
                ++rejectedPayloads;
                return 0;
            }
            const std::uint32_t wire = reader.ReadU32();
            const std::uint32_t length = reader.ReadU32();
            // A known type must carry exactly its own size; unknown ones are skipped.
            if (length > reader.Remaining() || (wire < types.size() && length != types[wire].size)) {
                ++rejectedPayloads;
                return 0;
            }
            // The explicit length lets an unknown type be stepped over and parsing go on, where a
            // snapshot has to stop.
            if (wire < types.size()) entity.components.push_back({wire, reader.pos});
            reader.Skip(length);
        }
        plan.push_back(std::move(entity));
    }
    if (reader.Remaining() < 4) {
        ++rejectedPayloads;
        return 0;
    }
    const std::uint32_t removedCount = reader.ReadU32();
    // Once this holds, the removal loop can read its ids without further checks.
    if (removedCount > reader.Remaining() / 4) {
        ++rejectedPayloads;
        return 0;
    }

    for (const PlannedEntity& entity : plan) {
        const EntityID local = ResolveEntity(world, entity.netId);
        if (!local.IsValid()) continue;
        for (const PlannedComponent& component : entity.components) {
            ByteReader at(reader.data, reader.size);
            at.pos = component.offset;
            types[component.wireId].deserialize(world, local, at);
        }
    }
    // `reader` still stands at the first removed id, because the plan was applied through separate
    // readers. Ids with no mapping are skipped, yet count in the total; a matched scene entity is
    // destroyed here like a created one.
    for (std::uint32_t i = 0; i < removedCount; ++i) {
        const std::uint32_t netId = reader.ReadU32();
        auto found = netToLocal.find(netId);
        if (found == netToLocal.end()) continue;
        Destroy(world, found->second);
        netToLocal.erase(found);
        m_sceneMatched.erase(netId);
    }
    const std::uint32_t total = changedCount + removedCount;
    ++snapshotsIn;
    ++deltasApplied;
    entitiesIn += total;
    lastEntitiesIn = total;
    return total;
}

// Tries the existing mapping first, then a scene entity with the same id, and creates a new one
// last, so a payload does not duplicate what the level already loaded.
EntityID ReplicationManager::ResolveEntity(core::World& world, std::uint32_t netId) {
    auto found = netToLocal.find(netId);
    if (found != netToLocal.end()) {
        if (world.IsAlive(found->second)) return found->second;
        // Destroyed here behind the manager's back: found or made afresh below.
        netToLocal.erase(found);
        // Both containers must drop the id together: CreatedEntityCount subtracts their sizes, so
        // m_sceneMatched has to stay a subset of netToLocal.
        m_sceneMatched.erase(netId);
    }
    if (netId >= kFirstSceneNetId) {
        if (const EntityID match = FindSceneEntity(world, netId); match.IsValid()) {
            netToLocal[netId] = match;
            m_sceneMatched.insert(netId);
            return match;
        }
    }
    // Matched scene entities do not count: 10 mappings with 3 matched make 7 created. Removing a
    // mirror frees its place again.
    if (CreatedEntityCount() >= maxPeerEntities) {
        ++refusedEntities;
        Warn("entity bound", netId);
        return kNullEntity;
    }
    const EntityID created = world.CreateEntity();
    netToLocal[netId] = created;
    world.AddComponent<ReplicatedComponent>(created, ReplicatedComponent{netId});
    // Mirrors the component just added, so FindSceneEntity sees an equal count and keeps its
    // index. With 50 indexed, this creation makes both 51; an entity added elsewhere makes the
    // world 52 and forces a rebuild.
    ++m_indexedCount;
    return created;
}

EntityID ReplicationManager::FindSceneEntity(core::World& world, std::uint32_t netId) {
    // Only entities that others added or removed change the count: a flood of
    // new ids from the peer never walks the world.
    const std::uint64_t count = CountReplicated(world);
    if (!m_sceneIndexBuilt || count != m_indexedCount) {
        m_sceneIndex.clear();
        world.Each<ReplicatedComponent>([&](EntityID e, ReplicatedComponent& r) {
            // try_emplace keeps the first entity when several share an id.
            if (r.networkId >= kFirstSceneNetId) m_sceneIndex.try_emplace(r.networkId, e);
        });
        m_indexedCount = count;
        m_sceneIndexBuilt = true;
    }
    auto found = m_sceneIndex.find(netId);
    if (found == m_sceneIndex.end()) return kNullEntity;
    const EntityID e = found->second;
    // An equal count does not prove the index current: one entity may have gone while another
    // came, or an id may have been changed. The entry is therefore checked against the world and
    // dropped if stale.
    if (world.IsAlive(e) && world.HasComponent<ReplicatedComponent>(e) &&
        world.GetComponent<ReplicatedComponent>(e).networkId == netId)
        return e;
    m_sceneIndex.erase(found);
    return kNullEntity;
}

void ReplicationManager::Destroy(core::World& world, EntityID entity) {
    if (!world.IsAlive(entity)) return;
    // Keeps the count in step with the world, as creation does. The check for zero stops the
    // unsigned count from wrapping when an entity is destroyed before the index was first built.
    if (world.HasComponent<ReplicatedComponent>(entity) && m_indexedCount > 0) --m_indexedCount;
    world.DestroyEntity(entity);
}

// `kind` is both the key passed to the gate and the choice of text: anything but "unknown
// component" logs the entity bound message.
void ReplicationManager::Warn(std::string_view kind, std::uint32_t value) {
    if (admitWarning && !admitWarning(kind)) return;
    if (kind == "unknown component")
        Log<"Network">(LogLevel::Warning, "Unknown replicated component wireID={} during deserialization", value);
    else
        Log<"Network">(LogLevel::Warning,
                       "Replicated entity {} ignored: the server's payloads have made {} entities, the most they may",
                       value, maxPeerEntities);
}

std::uint32_t ReplicationManager::ClearReplicatedEntities(core::World& world) {
    std::uint32_t destroyed = 0;
    for (const auto& [netId, entity] : netToLocal) {
        // A scene entity the client loaded itself is its level's, not the session's.
        if (m_sceneMatched.contains(netId) || !world.IsAlive(entity)) continue;
        // Destroy leaves netToLocal alone, so the loop's iterators stay valid; the mappings are
        // cleared together afterwards.
        Destroy(world, entity);
        ++destroyed;
    }
    netToLocal.clear();
    m_sceneMatched.clear();
    return destroyed;
}

// The first entity met with a nonzero id keeps it; zeros and repeats are renumbered above the
// highest scene id. With base B, the ids B+4, 0, B+4 become B+4, B+5, B+6.
std::uint32_t AssignSceneNetIds(core::World& world) {
    // One below the base, so that the first id handed out is the base itself when no scene id is
    // in use.
    std::uint32_t highest = kFirstSceneNetId - 1;
    std::unordered_set<std::uint32_t> seen;
    std::vector<ReplicatedComponent*> todo;
    world.Each<ReplicatedComponent>([&](EntityID, ReplicatedComponent& r) {
        if (r.networkId != 0 && seen.insert(r.networkId).second) {
            if (r.networkId >= kFirstSceneNetId) highest = std::max(highest, r.networkId);
        } else {
            // Numbering waits until the walk is over, as an entity met later may already hold the
            // next id. The pointers stay usable because no component is added or removed in
            // between.
            todo.push_back(&r);
        }
    });
    for (ReplicatedComponent* r : todo) r->networkId = ++highest;
    return static_cast<std::uint32_t>(todo.size());
}

}  // namespace zorv::net
