// The registry of file kinds keeps each extension to one kind and refuses what
// a reader could not find again.

#include <gtest/gtest.h>

#include <string_view>

#include "asset/AssetKindRegistry.h"

namespace zorv::asset {
namespace {

constexpr std::string_view kThing[] = {".thing", ".thg"};
constexpr std::string_view kOther[] = {".other"};
constexpr std::string_view kTakesThg[] = {".new", ".thg"};
constexpr std::string_view kUpper[] = {".Thing2"};
constexpr std::string_view kNoDot[] = {"thing3"};
constexpr std::string_view kTwoDots[] = {".a.b"};
constexpr std::string_view kDotOnly[] = {"."};

constexpr AssetKindDescription kThingKind{"Thing", kThing, AssetType::Unknown, PackClass::JsonDocument};
constexpr AssetKindDescription kOtherKind{"Other", kOther, AssetType::Unknown, PackClass::Cooked};

TEST(AssetKindRegistryTest, KindsAreFoundByEachExtensionInRegistrationOrder) {
    AssetKindRegistry registry;
    EXPECT_TRUE(registry.Register(kThingKind));
    EXPECT_TRUE(registry.Register(kOtherKind));
    // The same description again is kept once.
    EXPECT_TRUE(registry.Register(kThingKind));
    ASSERT_EQ(registry.Kinds().size(), 2u);
    EXPECT_EQ(registry.Kinds()[0], &kThingKind);
    EXPECT_EQ(registry.Kinds()[1], &kOtherKind);
    EXPECT_EQ(registry.Find(".thing"), &kThingKind);
    EXPECT_EQ(registry.Find(".thg"), &kThingKind);
    EXPECT_EQ(registry.Find(".other"), &kOtherKind);
    EXPECT_EQ(registry.Find(".THING"), &kThingKind) << "a kind is found in any case";
    EXPECT_EQ(registry.Find(""), nullptr);
    EXPECT_EQ(registry.Find(".missing"), nullptr);
}

TEST(AssetKindRegistryTest, RefusesKindsAReaderCouldNotTellApart) {
    const struct {
        const char* why;
        AssetKindDescription kind;
    } refused[] = {
        {"an extension another kind has", {"Taker", kTakesThg}},
        {"no name", {"", kOther}},
        {"no extension", {"Empty", {}}},
        {"upper case", {"Upper", kUpper}},
        {"no dot", {"NoDot", kNoDot}},
        {"two dots", {"TwoDots", kTwoDots}},
        {"a dot alone", {"Dot", kDotOnly}},
    };
    for (const auto& c : refused) {
        SCOPED_TRACE(c.why);
        AssetKindRegistry registry;
        ASSERT_TRUE(registry.Register(kThingKind));
        EXPECT_FALSE(registry.Register(c.kind));
        // Nothing of a refused kind is kept, not even its free extensions.
        EXPECT_EQ(registry.Kinds().size(), 1u);
        EXPECT_EQ(registry.Find(".new"), nullptr);
        EXPECT_EQ(registry.Find(".thg"), &kThingKind);
    }
    // A list registers the rest past a refused kind and says one was refused.
    AssetKindRegistry registry;
    const AssetKindDescription list[] = {kThingKind, {"Taker", kTakesThg}, kOtherKind};
    EXPECT_FALSE(registry.Register(list));
    EXPECT_EQ(registry.Kinds().size(), 2u);
    EXPECT_NE(registry.Find(".other"), nullptr);
}

}  // namespace
}  // namespace zorv::asset
