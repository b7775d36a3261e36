/*
 * Feeds JSON text to ParseMotionLibrary and checks the description it fills or the reason it gives
 * for refusing. A description is reused between calls, so the tests also show that a parse starts
 * from the defaults and not from what the object held before. The path tests need no files on
 * disk: they compare strings, first for paths resolved against the library's folder, then for the
 * clip list path, which builds on the same rule.
 */
#include <gtest/gtest.h>

#include "anim/MotionLibraryDesc.h"

namespace zorv::anim {
namespace {

TEST(MotionLibraryDescTest, OnlyAModelKeepsEveryDefault) {
    MotionLibraryDesc desc;
    // Stale values go in first, so the defaults found below prove that parsing resets fields the
    // document leaves out.
    desc.hip = "stale";
    desc.speedMap = {{1.0f, 2.0f}};
    std::string reason;
    ASSERT_TRUE(ParseMotionLibrary(R"({"model": "hero.glb"})", desc, reason)) << reason;
    EXPECT_EQ(desc.model, "hero.glb");
    EXPECT_EQ(desc.leftFoot, "foot_l");
    EXPECT_EQ(desc.rightFoot, "foot_r");
    EXPECT_EQ(desc.hip, "pelvis");
    EXPECT_EQ(desc.forward, glm::vec3(0.0f, 0.0f, 1.0f));
    EXPECT_TRUE(desc.traversal);
    EXPECT_TRUE(desc.speedMap.empty());
    EXPECT_FLOAT_EQ(desc.weights.trajectory, 2.0f);
    EXPECT_FLOAT_EQ(desc.weights.facing, 1.5f);
    EXPECT_FLOAT_EQ(desc.controller.ignoreAround, 0.25f);
    EXPECT_FLOAT_EQ(desc.controller.switchCostRatio, 0.9f);
}

TEST(MotionLibraryDescTest, ReadsEveryGroupAndRefusesBadShapes) {
    MotionLibraryDesc desc;
    std::string reason;
    ASSERT_TRUE(ParseMotionLibrary(R"({"model": "m.glb", "bones": {"hip": "root"}, "forward": [1, 0, 0],
        "weights": {"facing": 3}, "filter": {"anyOf": ["walk"]}, "controller": {"searchInterval": 0.2},
        "speedMap": [[1, 1.5], [2, 2.5]], "traversal": false})",
                                   desc, reason))
        << reason;
    EXPECT_EQ(desc.hip, "root");
    // A group may be given in part: "bones" names only the hip, so the feet keep their defaults,
    // as footPosition does beside "facing".
    EXPECT_EQ(desc.leftFoot, "foot_l");
    EXPECT_EQ(desc.forward, glm::vec3(1.0f, 0.0f, 0.0f));
    EXPECT_FLOAT_EQ(desc.weights.facing, 3.0f);
    EXPECT_FLOAT_EQ(desc.weights.footPosition, 1.0f);
    EXPECT_EQ(desc.anyOf, std::vector<std::string>{"walk"});
    EXPECT_FLOAT_EQ(desc.controller.searchInterval, 0.2f);
    EXPECT_FLOAT_EQ(desc.controller.transitionHalflife, 0.1f);
    ASSERT_EQ(desc.speedMap.size(), 2u);
    EXPECT_FLOAT_EQ(desc.speedMap[1].second, 2.5f);
    EXPECT_FALSE(desc.traversal);

    struct Case {
        const char* text;
        const char* reason;
    };
    for (const Case& c : {Case{"[]", "top level must be an object"}, Case{"{}", "\"model\" is required"},
                          Case{R"({"model": "m", "forward": [1, 0]})", "\"forward\" must be [x, y, z]"},
                          Case{R"({"model": "m", "speedMap": [[1]]})", "\"speedMap\" entries must be [game, data]"}}) {
        EXPECT_FALSE(ParseMotionLibrary(c.text, desc, reason)) << c.text;
        EXPECT_EQ(reason, c.reason) << c.text;
    }
    // For a wrong value type and for broken JSON the exact wording is left open.
    EXPECT_FALSE(ParseMotionLibrary(R"({"model": 3})", desc, reason));
    EXPECT_FALSE(reason.empty());
    EXPECT_FALSE(ParseMotionLibrary("{", desc, reason));
}

TEST(MotionLibraryDescTest, PathsResolveAgainstTheLibrary) {
    struct Case {
        const char* library;
        const char* path;
        const char* resolved;
    };
    // Each ".." drops one folder of the library's path: from packs/kit/anim, "../models/hero.glb"
    // gives packs/kit/models/hero.glb. Backslashes count as separators and come out as slashes.
    // Absolute paths pass through unchanged, and an empty path stays empty instead of turning into
    // the folder.
    for (const Case& c : {Case{"packs/kit/anim/hero.motionlib.json", "hero.glb", "packs/kit/anim/hero.glb"},
                          Case{"packs/kit/anim/hero.motionlib.json", "../models/hero.glb", "packs/kit/models/hero.glb"},
                          Case{"packs\\kit\\hero.motionlib.json", "..\\..\\x.glb", "x.glb"},
                          Case{"hero.motionlib.json", "hero.glb", "hero.glb"},
                          Case{"a/b.motionlib.json", "/abs/hero.glb", "/abs/hero.glb"},
                          Case{"a/b.motionlib.json", "C:/hero.glb", "C:/hero.glb"},
                          Case{"a/b.motionlib.json", "", ""}})
        EXPECT_EQ(ResolveMotionLibraryPath(c.library, c.path), c.resolved) << c.library << " + " << c.path;

    MotionLibraryDesc desc;
    desc.model = "hero.glb";
    EXPECT_EQ(MotionLibraryClipListPath("anim/hero.motionlib.json", desc), "anim/hero.clips.json");
    // When the resolved model path has no folder, the suffix is added to the full model name; with
    // a folder, as in the line before, it replaces the extension.
    EXPECT_EQ(MotionLibraryClipListPath("hero.motionlib.json", desc), "hero.glb.clips.json");
    // An explicit sidecar takes the place of the name derived from the model and is itself
    // resolved against the library's folder.
    desc.sidecar = "../clips/hero.json";
    EXPECT_EQ(MotionLibraryClipListPath("packs/kit/anim/hero.motionlib.json", desc), "packs/kit/clips/hero.json");
}

}  // namespace
}  // namespace zorv::anim
