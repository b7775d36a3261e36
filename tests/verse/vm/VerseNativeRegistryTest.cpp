/*
 * Pins two rules of the registry: a name registered again keeps its index, so a program that holds
 * the index stays valid, and a failed lookup leaves the caller's output variable alone.
 */
#include "verse/VerseNativeRegistry.h"

#include <gtest/gtest.h>

namespace zorv::verse {
namespace {

NativeFn Returning(int64_t v) {
    return [v](const std::vector<Value>&) { return Value::MakeInt(v); };
}

TEST(VerseNativeRegistry, ReRegisteringKeepsTheIndexAndReplacesTheEntry) {
    NativeRegistry registry;
    EXPECT_EQ(registry.Register("Abs", {"int"}, "int", Returning(1)), 0u);
    EXPECT_EQ(registry.Register("Len", {"string"}, "int", Returning(2)), 1u);
    EXPECT_EQ(registry.Register("Abs", {"float"}, "float", Returning(3)), 0u);
    EXPECT_EQ(registry.Count(), 2u);

    // Starting from 99 shows that the 0 below was written by IndexOf.
    uint32_t index = 99;
    ASSERT_TRUE(registry.IndexOf("Abs", index));
    EXPECT_EQ(index, 0u);
    const NativeFunction* abs = registry.Find("Abs");
    ASSERT_NE(abs, nullptr);
    EXPECT_EQ(abs->name, "Abs");
    EXPECT_EQ(abs->paramTypes, std::vector<std::string>{"float"});
    EXPECT_EQ(abs->returnType, "float");
    EXPECT_EQ(abs->fn({}).intValue, 3);
}

TEST(VerseNativeRegistry, UnknownNamesAreNotFound) {
    NativeRegistry registry;
    registry.Register("Print", {"string"}, "void", nullptr);
    // The miss must leave this 7 in place; "print" against "Print" also shows that letter case
    // counts.
    uint32_t index = 7;
    EXPECT_FALSE(registry.IndexOf("print", index));
    EXPECT_EQ(index, 7u);
    EXPECT_EQ(registry.Find("Nope"), nullptr);
    ASSERT_NE(registry.Find("Print"), nullptr);
    // A null function still makes an entry that can be found, with fn empty.
    EXPECT_FALSE(static_cast<bool>(registry.Find("Print")->fn));
}

}  // namespace
}  // namespace zorv::verse
