// The record RegisterType builds for Transform: its identity and size, and the
// three callables that move the component's 40 bytes between worlds.

#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "net/ReplicationManager.h"
#include "world/Transform.h"

namespace zorv::net {
namespace {

// No component is zero, so a field the reader skips cannot pass for the zeros that short input
// gives. The rotation has unit length: 4 × 0.25 = 1.
Transform Odd() {
    Transform t;
    t.position = {1.5f, -2.25f, 1e-30f};
    t.rotation = glm::quat(0.5f, -0.5f, 0.5f, -0.5f);
    t.scale = {3.0f, 0.125f, -7.0f};
    return t;
}

TEST(ReplicatedTypeRecord, TransformTravelsAsItsFortyBytes) {
    ReplicationManager manager;
    manager.RegisterType<Transform>("Transform");
    manager.RegisterType<Transform>("Transform");
    ASSERT_EQ(manager.Types().size(), 2u) << "registering twice appends twice";
    const ReplicatedTypeInfo& info = manager.Types()[0];
    EXPECT_EQ(info.name, "Transform");
    EXPECT_EQ(info.size, 40u);
    EXPECT_EQ(info.componentTypeId, core::ComponentTypeId<Transform>());

    core::World from, to;
    const EntityID source = from.CreateEntity();
    from.AddComponent(source, Odd());
    std::vector<std::uint8_t> bytes;
    info.serialize(from, source, bytes);
    // Must stop the test on failure, because the memcmp below reads 40 bytes from this buffer.
    ASSERT_EQ(bytes.size(), 40u);
    EXPECT_EQ(std::memcmp(bytes.data(), &from.GetComponent<Transform>(source), 40), 0);

    const struct {
        const char* what;
        // 39 is one byte short of a Transform, and the whole component must then be zero, not just
        // its last byte.
        size_t available;  // bytes of `bytes` the reader is given
        bool hadTransform;
        bool expectOdd;    // else all zero
    } cases[] = {
        {"adds to an entity without one", 40, false, true},
        {"overwrites an existing one", 40, true, true},
        {"short data gives zeros", 39, true, false},
        {"no data gives zeros", 0, false, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // Each row gets its own entity, so a Transform left by an earlier row cannot affect the
        // has check.
        const EntityID target = to.CreateEntity();
        EXPECT_FALSE(info.has(to, target));
        if (c.hadTransform) to.AddComponent(target, Transform{});
        EXPECT_EQ(info.has(to, target), c.hadTransform);
        ByteReader reader(bytes.data(), c.available);
        info.deserialize(to, target, reader);
        // Short input is used up as well: with 39 bytes available, 0 remain, not 39.
        EXPECT_EQ(reader.Remaining(), 0u);
        ASSERT_TRUE(info.has(to, target));
        Transform expected;
        if (c.expectOdd) {
            expected = Odd();
        } else {
            // Zeroed as raw bytes because the check below compares bytes. The cast to void* avoids
            // compiler warnings about memset on a class type.
            std::memset(static_cast<void*>(&expected), 0, sizeof(expected));
        }
        EXPECT_EQ(std::memcmp(&to.GetComponent<Transform>(target), &expected, 40), 0);
    }
    // A destroyed entity has no Transform to send.
    from.DestroyEntity(source);
    // The id is stale here, and has must still answer false for it.
    EXPECT_FALSE(info.has(from, source));
}

}  // namespace
}  // namespace zorv::net
