// The editor's type registry: lookup by id, replacement of a type, and the
// refusal of properties that do not lie inside their type.

#include <gtest/gtest.h>

#include "editor/shell/TypeRegistry.h"
#include "tests/core/CapturedLog.h"
#include "world/ComponentTypeId.h"

namespace zorv::editor {
namespace {

// Two floats at offsets 0 and 4, 8 bytes in all; the offsets used below are measured against that.
struct Pair {
    float a = 0.0f;
    float b = 0.0f;
};
// Not registered by these tests, so looking up its id gives null.
struct Never {};

// The type is float whatever size is passed, so a case can claim a size that doesn't fit it.
PropertyRecord Float(const char* name, uint64_t offset, uint64_t size = 4) {
    PropertyRecord p;
    p.name = name;
    p.typeId = core::ComponentTypeId<float>();
    p.offset = offset;
    p.size = size;
    return p;
}

// The second record holds both a and b, so two properties mean it replaced the first; merging them
// would give three.
TEST(TypeRegistry, FindsRegisteredTypesAndReplacesOneOfTheSameId) {
    TypeRegistry& registry = TypeRegistry::Instance();
    EXPECT_EQ(registry.FindById(core::ComponentTypeId<Never>()), nullptr);
    TypeRecord type{"Pair", core::ComponentTypeId<Pair>(), sizeof(Pair), alignof(Pair), {Float("a", 0)}};
    ASSERT_TRUE(registry.Register(type));
    type.properties.push_back(Float("b", 4));
    ASSERT_TRUE(registry.Register(type));
    const TypeRecord* found = registry.FindById(core::ComponentTypeId<Pair>());
    ASSERT_NE(found, nullptr);
    EXPECT_EQ(found->properties.size(), 2u);
}

TEST(TypeRegistry, APropertyOutsideItsTypeIsRefusedAndTheOldDescriptionStays) {
    zorv::test::CapturedLog log;
    TypeRegistry& registry = TypeRegistry::Instance();
    // The registry is one shared instance, so this test sets its own starting description instead
    // of relying on the other having run.
    ASSERT_TRUE(registry.Register({"Pair", core::ComponentTypeId<Pair>(), sizeof(Pair), alignof(Pair), {Float("a", 0)}}));
    // Against 8 bytes, "past" starts at the end and "straddles" ends at 10. "wraps" starts 2 below
    // the 64-bit limit, so offset plus size overflows to 2 and a plain sum check would accept it.
    const PropertyRecord bad[] = {Float("past", 8), Float("straddles", 6), Float("empty", 0, 0),
                                  Float("wraps", ~0ull - 1, 4)};
    for (const PropertyRecord& p : bad) {
        EXPECT_FALSE(registry.Register({"Pair", core::ComponentTypeId<Pair>(), sizeof(Pair), alignof(Pair), {p}})) << p.name;
        EXPECT_TRUE(log.Contains("TypeRegistry: type 'Pair' refused: property '" + p.name + "'")) << p.name;
    }
    EXPECT_EQ(registry.FindById(core::ComponentTypeId<Pair>())->properties.at(0).name, "a");
}

}  // namespace
}  // namespace zorv::editor
