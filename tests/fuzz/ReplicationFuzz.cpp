// Snapshot and delta payloads into a client's ReplicationManager and World:
// each payload is a kind byte (even: snapshot, odd: delta) and a 2-byte
// length, applied in order so later payloads meet the entities earlier ones made.
#include <algorithm>
#include <cstdint>

#include "net/ByteReader.h"
#include "net/ReplicationManager.h"
#include "world/Transform.h"
#include "world/World.h"

namespace {
constexpr int kMaxPayloadsPerInput = 32;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    zorv::core::World world;
    zorv::net::ReplicationManager replication;
    replication.RegisterType<zorv::Transform>("Transform");
    std::size_t pos = 0;
    for (int n = 0; n < kMaxPayloadsPerInput && pos + 3 <= size; ++n) {
        const bool delta = (data[pos] & 1) != 0;
        std::size_t length = static_cast<std::size_t>(data[pos + 1]) | (static_cast<std::size_t>(data[pos + 2]) << 8);
        pos += 3;
        length = std::min(length, size - pos);
        zorv::net::ByteReader reader(data + pos, length);
        if (delta)
            replication.ApplyDelta(world, reader);
        else
            replication.ApplySnapshot(world, reader);
        pos += length;
    }
    replication.ClearReplicatedEntities(world);
    return 0;
}
