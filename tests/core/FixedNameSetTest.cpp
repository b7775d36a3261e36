// Eight inline names at most: duplicates and a ninth name are ignored, a
// removal moves the last name into the gap, and a long name is kept cut to
// 31 bytes while lookups compare the whole given name.

#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "core/FixedNameSet.h"

namespace {

using zorv::core::FixedNameSet;

std::vector<std::string> Names(const FixedNameSet& set) {
    std::vector<std::string> out;
    for (uint32_t i = 0; i < set.count; ++i) out.emplace_back(set.slots[i]);
    return out;
}

TEST(FixedNameSet, AddsRemovesAndIgnoresDuplicatesAndTheNinthName) {
    FixedNameSet set;
    for (const char* name : {"a", "b", "c", "b"}) set.Add(name);
    EXPECT_EQ(Names(set), (std::vector<std::string>{"a", "b", "c"}));

    set.Remove("a");  // the former third name takes the first slot
    EXPECT_EQ(Names(set), (std::vector<std::string>{"c", "b"}));
    set.Remove("zz");
    set.Remove("B");  // case-sensitive
    EXPECT_EQ(Names(set), (std::vector<std::string>{"c", "b"}));
    set.Remove("b");  // the last slot itself
    EXPECT_EQ(Names(set), (std::vector<std::string>{"c"}));
    EXPECT_STREQ(set.slots[1], "");

    for (const char* name : {"1", "2", "3", "4", "5", "6", "7", "8"}) set.Add(name);
    EXPECT_EQ(set.count, 8u);
    EXPECT_FALSE(set.Contains("8"));
    EXPECT_TRUE(set.Contains("7"));
    set.Remove("c");
    set.Add("8");
    EXPECT_TRUE(set.Contains("8"));
    EXPECT_EQ(Names(set), (std::vector<std::string>{"7", "1", "2", "3", "4", "5", "6", "8"}));
}

TEST(FixedNameSet, ALongNameIsStoredCutAndNotFoundUnderItsLongForm) {
    struct Case {
        std::string name;
        bool foundWhole;
    };
    const std::string cut(31, 'x');
    for (const Case& c : {Case{cut, true}, Case{cut + "y", false}, Case{cut + "yz" + std::string(200, 'q'), false}}) {
        FixedNameSet set;
        set.Add(c.name.c_str());
        ASSERT_EQ(set.count, 1u) << c.name.size();
        EXPECT_EQ(std::string(set.slots[0]), cut) << c.name.size();
        EXPECT_EQ(set.Contains(c.name.c_str()), c.foundWhole) << c.name.size();
        EXPECT_TRUE(set.Contains(cut.c_str()));
        set.Add(c.name.c_str());  // the long form again: a second, equal copy
        EXPECT_EQ(set.count, c.foundWhole ? 1u : 2u) << c.name.size();
        set.Remove(c.name.c_str());
        EXPECT_EQ(set.count, c.foundWhole ? 0u : 2u) << c.name.size();
    }
}

}  // namespace
