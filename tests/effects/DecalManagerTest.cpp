// Decals: the box frame, eviction at the limit, ageing, fading and removal in order.

#include <gtest/gtest.h>

#include "effects/DecalManager.h"
#include "effects/ParticleForce.h"

namespace {

using namespace zorv::rhi;

// Position, frame and size are fixed, since the tests that use this helper look only at tag, age,
// colour and order.
void Add(DecalManager& m, float lifetime, uint32_t tag = 0, glm::vec4 colour = glm::vec4(1.0f)) {
    m.AddDecal({0, 0, 0}, {0, 1, 0}, {1, 0, 0}, {2, 3}, tag, colour, lifetime);
}

TEST(DecalManager, FrameAndBox) {
    DecalManager m;
    // Both directions need work: the normal has length 2 and must be normalised, and the tangent
    // leans into it. Taking the part along the normal out of (1, 1, 0) leaves (1, 0, 0).
    m.AddDecal({1, 2, 3}, {0, 2, 0}, {1, 1, 0}, {2, 4}, 7, glm::vec4(1), 0.0f);
    const Decal& d = m.decals[0];
    EXPECT_EQ(d.normal, glm::vec3(0, 1, 0));
    EXPECT_NEAR(d.tangent.x, 1.0f, 1e-6f);
    EXPECT_NEAR(d.tangent.y, 0.0f, 1e-6f);
    EXPECT_EQ(d.tag, 7u);
    // The first column is the tangent scaled by the width of 2; the second is the bitangent scaled
    // by the height of 4.
    EXPECT_NEAR(d.model[0].x, 2.0f, 1e-6f);
    // Bitangent = normalise(normal x tangent) = (0, 0, -1).
    EXPECT_NEAR(d.model[1].z, -4.0f, 1e-6f);
    // The third column carries the box's depth, 0.1, which does not come from the size passed in.
    EXPECT_NEAR(glm::length(glm::vec3(d.model[2])), 0.1f, 1e-6f);
    EXPECT_EQ(d.model[3], glm::vec4(1, 2, 3, 1));
    const glm::mat4 identity = d.worldToDecal * d.model;
    for (int c = 0; c < 4; ++c)
        for (int r = 0; r < 4; ++r) EXPECT_NEAR(identity[c][r], c == r ? 1.0f : 0.0f, 1e-5f);
    EXPECT_TRUE(m.instances.empty()) << "instances appear at the next update";
    // A step of 0 seconds builds the instances without ageing anything.
    m.Update(0.0f);
    ASSERT_EQ(m.instances.size(), 1u);
    EXPECT_EQ(m.instances[0].params, glm::vec4(1, 1, 0, 0));
}

TEST(DecalManager, TheOldestGoesAtTheLimit) {
    DecalManager m(3);
    // Tags 0 to 3 go into three places, so tag 0 drops out and 1, 2, 3 remain in the order they
    // were added.
    for (uint32_t i = 0; i < 4; ++i) Add(m, 0.0f, i);
    ASSERT_EQ(m.decals.size(), 3u);
    EXPECT_EQ(m.decals.front().tag, 1u);
    EXPECT_EQ(m.decals.back().tag, 3u);
    DecalManager none(0);
    Add(none, 0.0f);
    EXPECT_TRUE(none.decals.empty()) << "a limit of 0 keeps nothing";
}

// The engine's manager: empty, and the 1025th decal takes the place of the first.
TEST(DecalManager, TheEnginesManagerHoldsAThousandAndTwentyFour) {
    const std::unique_ptr<DecalManager> m = CreateDecalManager();
    ASSERT_NE(m, nullptr);
    EXPECT_TRUE(m->decals.empty());
    EXPECT_TRUE(m->instances.empty());
    EXPECT_EQ(m->maxDecals, 1024u);
    for (uint32_t i = 0; i < 1025; ++i) Add(*m, 0.0f, i);
    ASSERT_EQ(m->decals.size(), 1024u);
    EXPECT_EQ(m->decals.front().tag, 1u);
    EXPECT_EQ(m->decals.back().tag, 1024u);
    EXPECT_TRUE(CreateParticleForceManager()->forces.empty());
}

TEST(DecalManager, AgeingFadingAndRemoval) {
    // Lifetimes of 0 and below mean permanent, so tags 0 and 1 must outlast tags 2 and 3.
    DecalManager m;
    Add(m, 0.0f, 0);
    Add(m, -1.0f, 1);
    Add(m, 2.0f, 2);
    Add(m, 1.0f, 3, {1, 1, 1, 0.8f});
    m.Update(0.9f);
    ASSERT_EQ(m.instances.size(), 4u);
    EXPECT_EQ(m.instances[2].colour.a, 1.0f);
    // With 0.1 s of its 1 s left the decal is half faded, and the fade multiplies its own alpha:
    // 0.8 * 0.5 = 0.4.
    EXPECT_NEAR(m.instances[3].colour.a, 0.4f, 1e-5f);
    m.Update(0.6f);  // 1.5 s: the 1 s decal is gone, the 2 s one still whole
    ASSERT_EQ(m.decals.size(), 3u);
    EXPECT_EQ(m.decals[2].tag, 2u);
    EXPECT_EQ(m.instances[2].colour.a, 1.0f);
    // The steps add up to 0.9 + 0.6 + 0.5 = 2.0 s; reaching the lifetime is enough to be removed.
    m.Update(0.5f);
    ASSERT_EQ(m.decals.size(), 2u);
    // A permanent decal does not age at all, so its age is still 0 after 2 s.
    EXPECT_EQ(m.decals[0].age, 0.0f);
    EXPECT_EQ(m.decals[1].tag, 1u);
    for (int i = 0; i < 100; ++i) m.Update(10.0f);
    EXPECT_EQ(m.instances.size(), 2u) << "permanent decals stay";
    // Clear empties the instances at once, whereas an added decal waits for the next Update to
    // appear there.
    m.Clear();
    EXPECT_TRUE(m.decals.empty() && m.instances.empty());
}

}  // namespace
