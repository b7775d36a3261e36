// The editor's type registry: lookup by id and by name, replacement of a type,
// and the refusal of properties that do not lie inside their type.

#include <gtest/gtest.h>

#include "editor/shell/registry/TypeRegistry.h"
#include "tests/core/CapturedLog.h"
#include "world/ComponentTypeId.h"

namespace zorv::editor {
namespace {

// Checks the registry through its one shared instance, so whatever a test registers is still there
// for the next. To cope with that, the tests use local structs as separate type ids, count records
// against a starting size, and register Pair again before relying on it. Register answers whether
// it took the description; the find calls give a pointer, null when nothing matches.
struct Pair {
    float a = 0.0f;
    float b = 0.0f;
};
// No test may register this one, as the null lookup below depends on it.
struct Never {};
struct Older {};
struct Newer {};
struct Renamed {};

// The default size fits a float; the refusal test passes other offsets and sizes to build spans
// that do not fit.
PropertyInfo Float(const char* name, uint64_t offset, uint64_t size = 4) {
    PropertyInfo p;
    p.name = name;
    p.typeId = core::ComponentTypeId<float>();
    p.offset = offset;
    p.size = size;
    return p;
}

TEST(TypeRegistry, FindsRegisteredTypesAndReplacesOneOfTheSameId) {
    TypeRegistry& registry = TypeRegistry::Instance();
    EXPECT_EQ(registry.FindById(core::ComponentTypeId<Never>()), nullptr);
    TypeInfo type{"Pair", core::ComponentTypeId<Pair>(), sizeof(Pair), alignof(Pair), {Float("a", 0)}};
    ASSERT_TRUE(registry.Register(type));
    // Offset 4 plus size 4 is exactly the 8 bytes of Pair, so a property may end where its type
    // ends.
    type.properties.push_back(Float("b", 4));
    ASSERT_TRUE(registry.Register(type));
    const TypeInfo* found = registry.FindById(core::ComponentTypeId<Pair>());
    ASSERT_NE(found, nullptr);
    EXPECT_EQ(found->properties.size(), 2u);
}

// A name answers with the type registered under it last; a type re-registered
// under a new name answers only to that name, and its old one goes back to the
// other type that still has it.
TEST(TypeRegistry, FindsTypesByTheirExactNameAndFollowsARename) {
    TypeRegistry& registry = TypeRegistry::Instance();
    const uint32_t older = core::ComponentTypeId<Older>();
    const uint32_t newer = core::ComponentTypeId<Newer>();
    const uint32_t renamed = core::ComponentTypeId<Renamed>();
    // Other tests may have registered types already, so only the growth from here is meaningful.
    const size_t before = registry.Types().size();
    ASSERT_TRUE(registry.Register({"Shared", older, 1, 1}));
    ASSERT_TRUE(registry.Register({"Shared", newer, 1, 1}));
    ASSERT_NE(registry.FindByName("Shared"), nullptr);
    EXPECT_EQ(registry.FindByName("Shared")->typeId, newer);
    EXPECT_EQ(registry.FindById(older)->name, "Shared") << "the id still finds the type the name moved from";
    EXPECT_EQ(registry.FindByName("shared"), nullptr) << "names are matched exactly";
    EXPECT_EQ(registry.FindByName("Share"), nullptr);
    EXPECT_EQ(registry.FindByName("NeverRegistered"), nullptr);

    // Three types have now been registered as "Shared". When the last of them moves away, the name
    // must fall to newer, the later of the two that remain, and not to older.
    ASSERT_TRUE(registry.Register({"Shared", renamed, 1, 1}));
    ASSERT_TRUE(registry.Register({"Moved", renamed, 1, 1}));
    // Four registrations give three new records, because the last two share an id.
    EXPECT_EQ(registry.Types().size(), before + 3) << "a re-registered id keeps its one record";
    ASSERT_NE(registry.FindByName("Moved"), nullptr);
    EXPECT_EQ(registry.FindByName("Moved")->typeId, renamed);
    ASSERT_NE(registry.FindByName("Shared"), nullptr) << "the old name still has a type";
    EXPECT_EQ(registry.FindByName("Shared")->typeId, newer);
}

TEST(TypeRegistry, APropertyOutsideItsTypeIsRefusedAndTheOldDescriptionStays) {
    zorv::test::CapturedLog log;
    TypeRegistry& registry = TypeRegistry::Instance();
    // Registers the good description here, so the final check does not depend on which test ran
    // before.
    ASSERT_TRUE(registry.Register({"Pair", core::ComponentTypeId<Pair>(), sizeof(Pair), alignof(Pair), {Float("a", 0)}}));
    // Against the 8 bytes of Pair, "past" starts at the end, "straddles" covers bytes 6 to 10 and
    // "empty" has no size. "wraps" starts at 2^64 - 2, so adding its size of 4 overflows to 2; a
    // plain test of offset plus size against 8 would let it in.
    const PropertyInfo bad[] = {Float("past", 8), Float("straddles", 6), Float("empty", 0, 0),
                                  Float("wraps", ~0ull - 1, 4)};
    for (const PropertyInfo& p : bad) {
        EXPECT_FALSE(registry.Register({"Pair", core::ComponentTypeId<Pair>(), sizeof(Pair), alignof(Pair), {p}})) << p.name;
        EXPECT_TRUE(log.Contains("TypeRegistry: type 'Pair' refused: property '" + p.name + "'")) << p.name;
    }
    // A refused registration must leave the earlier record whole, so "a" is still its first
    // property.
    EXPECT_EQ(registry.FindById(core::ComponentTypeId<Pair>())->properties.at(0).name, "a");
}

}  // namespace
}  // namespace zorv::editor
