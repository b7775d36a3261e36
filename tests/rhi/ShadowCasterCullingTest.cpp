// Which shadow casters can reach a light's map: a caster is dropped only when
// its box lies wholly outside the map's side planes (or, with all six, its
// depth range), for the sun's orthographic cascades and for perspective spot
// and point faces alike.

#include <vector>

#include <gtest/gtest.h>

#include <glm/gtc/matrix_transform.hpp>

#include "rhi/private/renderer/ShadowCasterCulling.h"

namespace zorv::rhi {
namespace {

const glm::vec3 kUnitLo{-0.5f}, kUnitHi{0.5f};

glm::mat4 At(const glm::vec3& p) { return glm::translate(glm::mat4(1.0f), p); }

// The frame's two steps for one caster: its world box, then the planes.
bool BoxOutsidePlanes(const std::array<glm::vec4, 6>& planes, int planeCount, const glm::mat4& world,
                      const glm::vec3& lo, const glm::vec3& hi) {
    CasterBoxColumns boxes;
    boxes.Resize(1);
    boxes.Set(0, CasterBoxInWorld(world, lo, hi));
    uint32_t kept = 0;
    return KeepBoxesInsidePlanes(boxes, planes, planeCount, &kept) == 0;
}

TEST(ShadowCasterCulling, SidePlanesDropOnlyBoxesWhollyBesideTheMap) {
    // A sun cascade: 20 m square looking down -z, depth 0..100 m.
    const glm::mat4 ortho = glm::orthoRH_ZO(-10.0f, 10.0f, -10.0f, 10.0f, 0.0f, 100.0f);
    // A spot face: 90 degrees, 0.1..50 m, looking down -z.
    const glm::mat4 spot = glm::perspectiveRH_ZO(glm::radians(90.0f), 1.0f, 0.1f, 50.0f);
    struct Case {
        const char* name;
        glm::mat4 light;
        glm::mat4 world;
        bool outside4, outside6;
    };
    const Case cases[] = {
        {"ortho, centre", ortho, At({0, 0, -5}), false, false},
        {"ortho, wholly right", ortho, At({11, 0, -5}), true, true},
        {"ortho, straddles the left edge", ortho, At({-10.3f, 0, -5}), false, false},
        {"ortho, wholly below", ortho, At({0, -12, -5}), true, true},
        // Beyond the far plane or in front of the near one: the sides keep it,
        // only the depth planes drop it.
        {"ortho, beyond far", ortho, At({0, 0, -150}), false, true},
        {"ortho, behind near", ortho, At({0, 0, 5}), false, true},
        {"ortho, rotated 45 degrees and scaled reaches in", ortho,
         At({10.9f, 0, -5}) * glm::rotate(glm::mat4(1.0f), glm::radians(45.0f), glm::vec3(0, 0, 1)) *
             glm::scale(glm::mat4(1.0f), glm::vec3(2.0f)),
         false, false},
        {"spot, ahead", spot, At({0, 0, -10}), false, false},
        {"spot, beside the cone", spot, At({20, 0, -10}), true, true},
        // Behind the light: w < 0 everywhere, outside a side plane.
        {"spot, behind", spot, At({0, 0, 10}), true, true},
    };
    for (const Case& c : cases) {
        const std::array<glm::vec4, 6> planes = CasterClipPlanes(c.light);
        EXPECT_EQ(BoxOutsidePlanes(planes, 4, c.world, kUnitLo, kUnitHi), c.outside4) << c.name;
        EXPECT_EQ(BoxOutsidePlanes(planes, 6, c.world, kUnitLo, kUnitHi), c.outside6) << c.name;
    }
}

TEST(ShadowCasterCulling, PartOfTheMapNarrowsThePlanes) {
    const glm::mat4 ortho = glm::orthoRH_ZO(-10.0f, 10.0f, -10.0f, 10.0f, 0.0f, 100.0f);
    // The right half of the map only (x from 0 to 1 in device coordinates).
    const std::array<glm::vec4, 6> right = CasterClipPlanes(ortho, {0.0f, -1.0f}, {1.0f, 1.0f});
    EXPECT_TRUE(BoxOutsidePlanes(right, 6, At({-5, 0, -5}), kUnitLo, kUnitHi));
    EXPECT_FALSE(BoxOutsidePlanes(right, 6, At({5, 0, -5}), kUnitLo, kUnitHi));
    EXPECT_FALSE(BoxOutsidePlanes(right, 6, At({0.2f, 0, -5}), kUnitLo, kUnitHi)) << "touches the middle";
}

// Boxes go four or eight at a time (eight where the CPU has AVX2): the kept ones
// come out in order whatever lane they sat in, groups wholly kept or wholly out
// take their own path, and the padding after a count that is not a multiple of
// the group is never reported.
TEST(ShadowCasterCulling, ManyBoxesKeepTheirOrderAcrossLanes) {
    const glm::mat4 ortho = glm::orthoRH_ZO(-10.0f, 10.0f, -10.0f, 10.0f, 0.0f, 100.0f);
    const std::array<glm::vec4, 6> planes = CasterClipPlanes(ortho);
    struct Pattern {
        const char* name;
        bool (*beside)(uint32_t k);  // the box lies wholly right of the map
    };
    const Pattern patterns[] = {
        {"every third beside", [](uint32_t k) { return k % 3 == 1; }},
        {"the second group of four beside", [](uint32_t k) { return k >= 4 && k < 8; }},
        {"the second group of eight beside", [](uint32_t k) { return k >= 8 && k < 16; }},
        {"the first group kept, the rest beside", [](uint32_t k) { return k >= 4; }},
        {"only the last beside", [](uint32_t k) { return k == 18; }},
        {"all kept", [](uint32_t) { return false; }},
    };
    // 19 boxes: two whole groups of eight, then three boxes and their padding.
    constexpr uint32_t kCount = 19;
    CasterBoxColumns boxes;
    boxes.Resize(kCount);
    for (const Pattern& p : patterns) {
        std::vector<uint32_t> expected;
        for (uint32_t k = 0; k < kCount; ++k) {
            const bool beside = p.beside(k);
            boxes.Set(k, CasterBoxInWorld(At({beside ? 30.0f : float(k % 11) - 5.0f, 0, -5}), kUnitLo, kUnitHi));
            if (!beside) expected.push_back(k);
        }
        std::vector<uint32_t> kept(kCount, 99u);
        const uint32_t written = KeepBoxesInsidePlanes(boxes, planes, 4, kept.data());
        ASSERT_EQ(written, expected.size()) << p.name;
        kept.resize(written);
        EXPECT_EQ(kept, expected) << p.name;
    }
    // No planes keep everything; an empty set keeps nothing.
    std::vector<uint32_t> all(kCount);
    EXPECT_EQ(KeepBoxesInsidePlanes(boxes, planes, 0, all.data()), kCount);
    CasterBoxColumns none;
    none.Resize(0);
    EXPECT_EQ(KeepBoxesInsidePlanes(none, planes, 4, all.data()), 0u);
}

// Four boxes written at once are the floats one box at a time gives, whatever
// the matrices (rotated, scaled, mirrored) and wherever in the columns they go.
TEST(ShadowCasterCulling, FourBoxesAtOnceMatchOneAtATime) {
    const glm::mat4 worlds[4] = {
        At({1.5f, -2.0f, 3.25f}),
        At({-7.0f, 0.5f, 2.0f}) * glm::rotate(glm::mat4(1.0f), 0.7f, glm::normalize(glm::vec3(1, 2, 3))),
        glm::scale(glm::rotate(At({0.1f, 40.0f, -9.0f}), 2.3f, glm::vec3(0, 1, 0)), glm::vec3(0.25f, 3.0f, 1.5f)),
        glm::scale(At({-3.0f, -3.0f, -3.0f}), glm::vec3(-1.0f, 2.0f, -0.5f)),
    };
    const glm::mat4* const pointers[4] = {&worlds[0], &worlds[1], &worlds[2], &worlds[3]};
    const glm::vec3 lo(-0.3f, -1.0f, 0.2f), hi(0.9f, 0.25f, 2.0f);
    CasterBoxColumns four, one;
    four.Resize(7);
    one.Resize(7);
    for (size_t first : {size_t(0), size_t(3)}) {
        SetFourBoxesInWorld(four, first, pointers, lo, hi);
        for (size_t j = 0; j < 4; ++j) {
            one.Set(first + j, CasterBoxInWorld(worlds[j], lo, hi));
            const size_t k = first + j;
            EXPECT_EQ(four.centreX[k], one.centreX[k]) << first << "+" << j;
            EXPECT_EQ(four.centreY[k], one.centreY[k]) << first << "+" << j;
            EXPECT_EQ(four.centreZ[k], one.centreZ[k]) << first << "+" << j;
            EXPECT_EQ(four.extentX[k], one.extentX[k]) << first << "+" << j;
            EXPECT_EQ(four.extentY[k], one.extentY[k]) << first << "+" << j;
            EXPECT_EQ(four.extentZ[k], one.extentZ[k]) << first << "+" << j;
        }
    }
}

}  // namespace
}  // namespace zorv::rhi
