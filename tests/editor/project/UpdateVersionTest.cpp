// Version texts of editor releases: the parts any text gives, the order of
// two versions, and the strict form of a feed's version.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "editor/project/UpdateVersion.h"

namespace zorv::editor::update {
namespace {

// The suffix kind is a rank: -1 unknown, 0 alpha, 1 beta, 2 rc, 3 no suffix. The number counts
// only after a dot, so "rc.1" gives 1 but "rc1" gives 0.
TEST(UpdateVersion, AnyTextGivesComponentsAndASuffixKind) {
    struct Case {
        const char* text;
        std::vector<int32_t> components;
        int32_t prerelease;
        int32_t number;
    };
    // In "1.7-rc-2" the first hyphen splits off "rc-2": kind 2, and without a dot number 0. Known
    // words match as prefixes, so "betaX" is still beta. A component that doesn't start with a
    // number counts as 0, as "v1" does in "vv1.2".
    const Case cases[] = {
        {"1.7.0", {1, 7, 0}, 3, 0},
        {"v1.7.0", {1, 7, 0}, 3, 0},
        {"V1.7.0", {1, 7, 0}, 3, 0},
        {"1.7.0-beta.2", {1, 7, 0}, 1, 2},
        {"1.7.0-", {1, 7, 0}, -1, 0},
        {"1.7.0-Beta.2", {1, 7, 0}, -1, 2},  // case counts
        {"V", {0}, 3, 0},
        {"", {0}, 3, 0},
        {"vv1.2", {0, 2}, 3, 0},  // one v only
        {"1.7-rc-2", {1, 7}, 2, 0},
        {"1..2", {1, 0, 2}, 3, 0},
        {"1.2.", {1, 2, 0}, 3, 0},
        {"2a.b", {2, 0}, 3, 0},
        {" 3.+5. 6x", {3, 5, 6}, 3, 0},
        {"3.-4", {3, 0}, -1, 0},  // the first hyphen starts the suffix
        {"1.0-alpha2", {1, 0}, 0, 0},
        {"1.0-alph.4", {1, 0}, -1, 4},
        {"1.0-betaX", {1, 0}, 1, 0},
        {"1.0-rc1", {1, 0}, 2, 0},
        {"1.0-rc.1", {1, 0}, 2, 1},
        {"1.0-r", {1, 0}, -1, 0},
        // Beyond the i32 range: saturated, where the C library's conversion is undefined.
        {"99999999999.1-rc.-99999999999", {2147483647, 1}, 2, -2147483648},
    };
    for (const Case& c : cases) {
        const Version v = ParseVersion(c.text);
        EXPECT_EQ(v.components, c.components) << c.text;
        EXPECT_EQ(v.prerelease, c.prerelease) << c.text;
        EXPECT_EQ(v.prereleaseNumber, c.number) << c.text;
    }
}

// Missing components count as 0, so 1.7 equals 1.7.0 but 1.7.0.0.1 is above it. An unknown suffix
// ranks lowest, which puts "1.7.0-Beta.2" below "1.7.0-alpha".
TEST(UpdateVersion, OrderIsComponentsThenSuffixKindThenItsNumber) {
    struct Case {
        const char* a;
        const char* b;
        int order;
    };
    const Case cases[] = {
        {"1.7", "1.7.0", 0},           {"V1.8.0", "1.8.0", 0},           {"1.8.0", "1.8.0-rc.9", 1},
        {"1.8.0-rc.1", "1.8.0-beta.5", 1}, {"1.8.0-beta.2", "1.8.0-beta", 1}, {"1.10.0", "1.9.9", 1},
        {"1.7.0-Beta.2", "1.7.0-alpha", -1}, {"1.7.0-alpha", "1.7.0-beta", -1}, {"1.7.1", "1.7.0.9", 1},
        {"2", "1.99.99", 1},           {"1.7.0", "1.7.0.0.1", -1},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(CompareVersions(c.a, c.b), c.order) << c.a << " vs " << c.b;
        // Swapping the sides must flip the sign, and equal versions stay 0.
        EXPECT_EQ(CompareVersions(c.b, c.a), -c.order) << c.b << " vs " << c.a;
        // Newer is strict: equal versions are not newer.
        EXPECT_EQ(IsNewerVersion(c.a, c.b), c.order > 0) << c.a << " vs " << c.b;
    }
}

// Stricter than ParseVersion, which reads "v1.7.0" and "1.7.0-rc2" without complaint. A suffix may
// lack a number, but a dot after it needs one.
TEST(UpdateVersion, AFeedVersionHasTwoOrThreeNumbersAndAKnownSuffix) {
    for (const char* good : {"1.7", "1.7.0", "1.7.0-rc", "1.7.0-rc.2", "10.20.30-alpha.1", "0.1-beta"}) {
        EXPECT_TRUE(IsValidVersionText(good)) << good;
    }
    for (const char* bad : {"", "1", "v1.7.0", "1.7.0.1", "1.7.0-gamma", "1.7.0-rc.", "1.7.0-rc2", "1.7.0 ", "1.x"}) {
        EXPECT_FALSE(IsValidVersionText(bad)) << bad;
    }
}

}  // namespace
}  // namespace zorv::editor::update
