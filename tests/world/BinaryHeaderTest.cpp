// The World's block in binary save files: "VROZ", version, live-entity count.

#include <cstdint>
#include <vector>

#include <gtest/gtest.h>

#include "WorldTestSupport.h"
#include "world/World.h"

using zorv::core::ByteReader;
using zorv::core::ByteWriter;
using zorv::core::LogLevel;
using zorv::core::World;
using zorv::test::CapturedLog;

namespace {

// Spells the block out field by field rather than through SerializeBinary, so the read cases can
// hold versions and counts that a World would not write. Block(1, 5) gives the four letters, then
// 1, 0, 0, 0, then 5, 0, 0, 0.
std::vector<uint8_t> Block(uint32_t version, uint32_t count) {
    ByteWriter w;
    w.Append("VROZ", 4);
    w.WriteU32(version);
    w.WriteU32(count);
    return w.bytes;
}

TEST(BinaryHeader, WritesTwelveBytes) {
    World w;
    for (int i = 0; i < 6; ++i) w.CreateEntity();
    // Six made and one destroyed must be written as 5: the count is of live entities, not of slots
    // handed out.
    w.DestroyEntity(w.GetEntity(2));
    ByteWriter out;
    out.bytes = {0xAA};  // appends after what is there
    EXPECT_TRUE(w.SerializeBinary(out));
    EXPECT_EQ(out.bytes, (std::vector<uint8_t>{0xAA, 'V', 'R', 'O', 'Z', 1, 0, 0, 0, 5, 0, 0, 0}));
}

TEST(BinaryHeader, ReadTable) {
    // A block cut short still loads once its magic is whole: with two of the four count bytes
    // present the count reads as 0, not 7. Numbers are little-endian, so the letters Z, O, R, V
    // are reported as 0x56524f5a.
    struct Case {
        const char* name;
        std::vector<uint8_t> bytes;
        bool ok;
        uint32_t created;
        const char* message;  // expected log text, empty for none in particular
    } cases[] = {
        {"five entities", Block(1, 5), true, 5, "Loading scene (binary header): 5 entities (v1)"},
        {"newer version", Block(2, 3), true, 3, "Scene version 2 is newer than supported (1)"},
        {"magic only", {'V', 'R', 'O', 'Z'}, true, 0, "0 entities (v0)"},
        {"cut inside the count", {'V', 'R', 'O', 'Z', 1, 0, 0, 0, 7, 0}, true, 0, "0 entities (v1)"},
        {"empty", {}, false, 0, "Invalid scene file magic: 0x0"},
        {"wrong magic", {'Z', 'O', 'R', 'V', 1, 0, 0, 0}, false, 0, "Invalid scene file magic: 0x56524f5a"},
        {"absurd count", Block(1, 0xFFFFFFF0u), false, 0, "exceeds the limit"},
        {"count just over the limit", Block(1, World::kMaxBinaryEntityCount + 1), false, 0, "exceeds the limit"},
    };
    for (const Case& c : cases) {
        CapturedLog log;
        World w;
        // An entity that is already there shows that loading adds to the world, giving 6 for "five
        // entities", and that a refused block leaves the world as it was.
        w.CreateEntity();
        ByteReader in{c.bytes.data(), c.bytes.size(), 0};
        EXPECT_EQ(w.DeserializeBinary(in), c.ok) << c.name;
        EXPECT_EQ(w.GetEntityCount(), 1 + c.created) << c.name;
        EXPECT_TRUE(log.Contains(c.message)) << c.name << "\n" << log.Dump();
        if (!c.ok) {
            EXPECT_EQ(log.Count(LogLevel::Error), 1u) << c.name;
        }
    }
}

TEST(BinaryHeader, RoundTripCreatesBareEntities) {
    World a;
    // The Transforms give the source something to lose, so the last check can show that only the
    // count travels.
    for (int i = 0; i < 4; ++i) a.AddComponent(a.CreateEntity(), zorv::Transform{});
    ByteWriter out;
    a.SerializeBinary(out);
    World b;
    ByteReader in{out.bytes.data(), out.bytes.size(), 0};
    ASSERT_TRUE(b.DeserializeBinary(in));
    EXPECT_EQ(b.GetEntityCount(), 4u);
    // The reader must stop right after the block, at byte 12, so that whatever follows it in a
    // file can be read next.
    EXPECT_EQ(in.position, out.bytes.size());
    EXPECT_FALSE(b.HasComponent<zorv::Transform>(b.GetEntity(0)));
}

}  // namespace
