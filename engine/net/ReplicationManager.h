#pragma once
// Turns the replicated part of a world into snapshot and per-peer delta
// payloads on the server, and back into mirrored entities on the client.
// Does no networking. Received payloads are checked whole before the world
// is touched: counts that the payload's length cannot hold refuse it, and the
// entities the sending peer can make are bounded and found without a scan.

#include <cstdint>
#include <cstring>
#include <functional>
#include <map>
#include <string>
#include <string_view>
#include <unordered_map>
#include <unordered_set>
#include <vector>

#include "net/ByteReader.h"
#include "world/Components.h"
#include "world/World.h"

namespace zorv::net {

constexpr std::uint32_t kFirstSceneNetId = kSceneNetworkIdBase;
// Entities one peer's payloads may create: far more than a game replicates,
// far less than the memory a flood of new ids would otherwise take.
constexpr std::uint32_t kMaxPeerEntities = 65536;

struct ReplicatedTypeInfo {
    std::uint32_t componentTypeId = 0;
    std::string name;
    std::size_t size = 0;
    std::function<void(core::World&, EntityID, std::vector<std::uint8_t>&)> serialize;
    std::function<void(core::World&, EntityID, ByteReader&)> deserialize;
    std::function<bool(core::World&, EntityID)> has;
};

// net id -> wire id -> component bytes; ordered, as deltas list both ascending.
using ReplicationState = std::map<std::uint32_t, std::map<std::uint32_t, std::vector<std::uint8_t>>>;
using NetIdSet = std::unordered_set<std::uint32_t>;

class ReplicationManager {
public:
    template <typename T>
    void RegisterType(std::string_view name);

    void SerializeSnapshot(core::World& world, std::vector<std::uint8_t>& out, const NetIdSet* relevant = nullptr);
    ReplicationState CaptureState(core::World& world, const NetIdSet* relevant = nullptr);
    std::uint32_t SerializeDelta(std::vector<std::uint8_t>& out, const ReplicationState& baseline,
                                 const ReplicationState& current);
    // Counts one more non-empty delta sent, as SerializeDelta counts the one it writes:
    // a payload shared among peers counts once for each.
    void CountDeltaOut(std::uint32_t entities, std::size_t bytes);
    // Both refuse a payload whose counts or sizes do not fit it, changing nothing.
    void ApplySnapshot(core::World& world, ByteReader& reader);
    std::uint32_t ApplyDelta(core::World& world, ByteReader& reader);
    // The local mirror of netId, found or created; the null entity when the id
    // is new and the peer has made its `maxPeerEntities` already.
    EntityID ResolveEntity(core::World& world, std::uint32_t netId);
    // Destroys the mirrors the peer's payloads created and forgets every
    // mapping; the world's own scene entities that were matched stay as they are.
    std::uint32_t ClearReplicatedEntities(core::World& world);
    // Mirrors the peer's payloads have created that are still mapped.
    std::uint32_t CreatedEntityCount() const {
        return static_cast<std::uint32_t>(netToLocal.size() - m_sceneMatched.size());
    }

    const std::vector<ReplicatedTypeInfo>& Types() const { return types; }

    std::vector<ReplicatedTypeInfo> types;
    std::uint32_t nextNetId = 1;
    std::uint64_t snapshotsOut = 0;
    std::uint64_t entitiesOut = 0;
    std::uint64_t snapshotsIn = 0;
    std::uint64_t entitiesIn = 0;
    std::uint32_t lastEntitiesOut = 0;
    std::uint32_t lastEntitiesIn = 0;
    std::uint64_t deltasOut = 0;
    std::uint64_t bytesOut = 0;
    std::uint64_t deltasApplied = 0;
    std::uint64_t rejectedPayloads = 0;
    std::uint32_t maxPeerEntities = kMaxPeerEntities;
    std::uint64_t refusedEntities = 0;  // new ids turned away at the bound
    std::unordered_map<std::uint32_t, EntityID> netToLocal;
    // Whether a warning the peer's payload caused is logged (the connection
    // manager limits them per peer and kind); none set: every one is.
    std::function<bool(std::string_view kind)> admitWarning;

private:
    EntityID FindSceneEntity(core::World& world, std::uint32_t netId);
    void Destroy(core::World& world, EntityID entity);
    void Warn(std::string_view kind, std::uint32_t value);

    // Scene ids of the world's own entities, first in world order; rebuilt only
    // when the count of replicated entities differs from what this manager did to it.
    std::unordered_map<std::uint32_t, EntityID> m_sceneIndex;
    std::uint64_t m_indexedCount = 0;
    bool m_sceneIndexBuilt = false;
    // Net ids mapped to scene entities rather than created (they count against no bound).
    std::unordered_set<std::uint32_t> m_sceneMatched;
};

// Gives scene entities unique ids from kFirstSceneNetId up; returns how many changed.
std::uint32_t AssignSceneNetIds(core::World& world);

template <typename T>
void ReplicationManager::RegisterType(std::string_view name) {
    static_assert(std::is_trivially_copyable_v<T>, "replicated components travel as raw bytes");
    ReplicatedTypeInfo info;
    info.componentTypeId = core::ComponentTypeId<T>();
    info.name = std::string(name);
    info.size = sizeof(T);
    info.serialize = [](core::World& world, EntityID e, std::vector<std::uint8_t>& out) {
        const T& value = world.GetComponent<T>(e);
        const auto* bytes = reinterpret_cast<const std::uint8_t*>(&value);
        out.insert(out.end(), bytes, bytes + sizeof(T));
    };
    info.deserialize = [](core::World& world, EntityID e, ByteReader& reader) {
        // A truncated value is not half-applied: short data gives all zero bytes.
        T value;
        if (reader.Remaining() >= sizeof(T)) {
            reader.ReadBytes(&value, sizeof(T));
        } else {
            std::memset(static_cast<void*>(&value), 0, sizeof(T));
            reader.Skip(reader.Remaining());
        }
        world.SetComponent<T>(e, value);
    };
    info.has = [](core::World& world, EntityID e) { return world.HasComponent<T>(e); };
    types.push_back(std::move(info));
}

}  // namespace zorv::net
