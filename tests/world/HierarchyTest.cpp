// Parent/child links, dirty marking, subtree destruction and world matrices.

#include <vector>

#include <glm/gtc/matrix_transform.hpp>
#include <gtest/gtest.h>

#include "WorldTestSupport.h"
#include "world/TransformSystem.h"
#include "world/World.h"

using zorv::EntityID;
using zorv::ParentComponent;
using zorv::Transform;
using zorv::TransformDirtyComponent;
using zorv::WorldMatrixComponent;
using zorv::core::World;

namespace {

// Builds small entity trees in a World and checks links, dirty tags, destruction and world
// matrices. A link shows on both sides: as a ParentComponent on the child and in the list
// GetChildren returns for the parent. SetParent updates both and tags the child's subtree with
// TransformDirtyComponent; the transform update then recomputes tagged entities that have a matrix
// and removes their tag. Since linking already tags, tests of the marking itself first remove the
// tag from the entity they watch.
bool Dirty(World& w, EntityID e) { return w.HasComponent<TransformDirtyComponent>(e); }

TEST(Hierarchy, SetParentLinksBothSidesAndReparentMoves) {
    World w;
    const EntityID c = w.CreateEntity(), p = w.CreateEntity(), q = w.CreateEntity();
    EXPECT_TRUE(w.SetParent(c, p));
    EXPECT_EQ(w.GetParent(c), p);
    EXPECT_EQ(w.GetChildren(p), std::vector<EntityID>{c});
    // Setting the parent it already has succeeds and changes nothing.
    EXPECT_TRUE(w.SetParent(c, p));
    EXPECT_EQ(w.GetChildren(p), std::vector<EntityID>{c});  // once, not twice
    EXPECT_TRUE(w.SetParent(c, q));
    EXPECT_TRUE(w.GetChildren(p).empty());
    EXPECT_EQ(w.GetChildren(q), std::vector<EntityID>{c});
    w.ClearParent(c);
    EXPECT_EQ(w.GetParent(c), EntityID{});
    EXPECT_TRUE(w.GetChildren(q).empty());
    // The component is removed, not left behind holding a null id.
    EXPECT_FALSE(w.HasComponent<ParentComponent>(c));
}

TEST(Hierarchy, SetParentRefusesCyclesSelfAndDeadEntities) {
    zorv::test::CapturedLog log;
    World w;
    const EntityID a = w.CreateEntity(), b = w.CreateEntity(), c = w.CreateEntity();
    const EntityID dead = w.CreateEntity();
    w.DestroyEntity(dead);
    ASSERT_TRUE(w.SetParent(b, a));
    ASSERT_TRUE(w.SetParent(c, b));
    // The chain is a above b above c. {a, c} would close a loop through a grandchild, so the check
    // has to follow all the ancestors and not just the direct parent.
    struct Case {
        EntityID child, parent;
    } refused[] = {{a, c}, {a, b}, {a, a}, {a, dead}, {dead, a}, {a, EntityID{}}};
    for (const Case& k : refused) {
        // Cleared for each case, so that every refusal must log exactly one error of its own.
        log.Clear();
        EXPECT_FALSE(w.SetParent(k.child, k.parent)) << k.child.Value() << " -> " << k.parent.Value();
        EXPECT_EQ(log.Count(zorv::core::LogLevel::Error), 1u) << log.Dump();
    }
    // The existing links are untouched.
    EXPECT_EQ(w.GetParent(a), EntityID{});
    EXPECT_EQ(w.GetParent(b), a);
    EXPECT_EQ(w.GetParent(c), b);
    EXPECT_EQ(w.GetChildren(a), std::vector<EntityID>{b});
    // Moving a subtree sideways is not a cycle.
    const EntityID d = w.CreateEntity();
    EXPECT_TRUE(w.SetParent(c, d));
    // c has left b and now hangs under d. d is not an ancestor of a, so placing d under a closes
    // no loop.
    EXPECT_TRUE(w.SetParent(d, a));
}

TEST(Hierarchy, ClearParentAndGetParentAcceptDeadAndNullIds) {
    World w;
    const EntityID e = w.CreateEntity();
    const EntityID dead = w.CreateEntity();
    w.DestroyEntity(dead);
    for (EntityID id : {e, dead, EntityID{}}) {
        w.ClearParent(id);
        EXPECT_EQ(w.GetParent(id), EntityID{});
    }
    EXPECT_FALSE(Dirty(w, e));  // no parent: no tag
}

TEST(Hierarchy, SetParentMarksTheChildSubtreeDirtyButNotTheParent) {
    World w;
    const EntityID p = w.CreateEntity(), c = w.CreateEntity(), g = w.CreateEntity();
    w.SetParent(g, c);
    // Linking g to c tagged it. With that tag gone, only the next SetParent can bring it back,
    // which proves that the marking reaches grandchildren.
    w.RemoveComponent<TransformDirtyComponent>(g);
    w.SetParent(c, p);
    EXPECT_TRUE(Dirty(w, c));
    EXPECT_TRUE(Dirty(w, g));
    // A parent's matrix does not depend on its children, so gaining one gives it nothing to
    // recompute.
    EXPECT_FALSE(Dirty(w, p));
}

TEST(Hierarchy, MarkTransformDirtyDescendsThroughAnAlreadyTaggedEntity) {
    World w;
    const EntityID p = w.CreateEntity(), c = w.CreateEntity(), g = w.CreateEntity();
    w.SetParent(c, p);
    w.SetParent(g, c);
    // This leaves a clean g below a tagged c. A walk that stopped at c because it is already dirty
    // would miss g, whose matrix would then stay out of date.
    w.RemoveComponent<TransformDirtyComponent>(g);
    w.MarkTransformDirty(p);  // p untagged, c still tagged from SetParent
    EXPECT_TRUE(Dirty(w, p));
    EXPECT_TRUE(Dirty(w, c));
    EXPECT_TRUE(Dirty(w, g));
}

TEST(Hierarchy, MarkTransformDirtyOnADeadEntityTouchesNothing) {
    World w;
    const EntityID p = w.CreateEntity(), c = w.CreateEntity();
    w.SetParent(c, p);
    w.RemoveComponent<TransformDirtyComponent>(c);
    w.DestroyEntity(p);  // c keeps a ParentComponent naming a dead parent
    w.MarkTransformDirty(p);
    EXPECT_FALSE(Dirty(w, c));
    // GetParent returns the stored id even when that parent is dead, so a caller must check
    // IsAlive before using it.
    EXPECT_EQ(w.GetParent(c), p);
    EXPECT_TRUE(w.GetChildren(p).empty());
}

TEST(Hierarchy, DeepChainsDoNotExhaustTheStack) {
    World w;
    std::vector<EntityID> chain{w.CreateEntity()};
    // A walk that called itself once per level would nest 100000 calls deep here, both when
    // marking and when destroying.
    for (int i = 1; i < 100000; ++i) {
        chain.push_back(w.CreateEntity());
        w.SetParent(chain.back(), chain[chain.size() - 2]);
    }
    w.MarkTransformDirty(chain[0]);
    EXPECT_TRUE(Dirty(w, chain.back()));
    w.DestroyEntityRecursive(chain[0]);
    EXPECT_EQ(w.GetEntityCount(), 0u);
}

TEST(Hierarchy, DestroyEntityRecursiveDestroysDeepestFirstAndSkipsDead) {
    World w;
    const EntityID r = w.CreateEntity(), a = w.CreateEntity(), b = w.CreateEntity(), a1 = w.CreateEntity();
    const EntityID other = w.CreateEntity();
    w.SetParent(a, r);
    w.SetParent(b, r);
    w.SetParent(a1, a);
    w.DestroyEntity(b);  // dead child still in r's list
    w.DestroyEntityRecursive(r);
    for (EntityID e : {r, a, b, a1}) EXPECT_FALSE(w.IsAlive(e));
    EXPECT_TRUE(w.IsAlive(other));
    EXPECT_EQ(w.GetEntityCount(), 1u);
    // Release order is visible through LIFO reuse: r was destroyed last, so it comes back first.
    EXPECT_EQ(w.CreateEntity().index, r.index);
    // The releases ran b, a1, a, r, with b already freed by hand, so reuse runs backwards: r, a,
    // a1.
    EXPECT_EQ(w.CreateEntity().index, a.index);
    EXPECT_EQ(w.CreateEntity().index, a1.index);
}

TEST(Hierarchy, DestroyEntityRecursiveOnAStaleIdDoesNothing) {
    World w;
    const EntityID old = w.CreateEntity();
    w.DestroyEntity(old);
    const EntityID reused = w.CreateEntity();  // same index, next generation
    const EntityID child = w.CreateEntity();
    w.SetParent(child, reused);
    ASSERT_EQ(reused.index, old.index);
    // old and reused share an index and differ only in generation. A lookup by index alone would
    // destroy reused and its child.
    w.DestroyEntityRecursive(old);
    w.DestroyEntityRecursive(EntityID{});
    EXPECT_TRUE(w.IsAlive(reused));
    EXPECT_TRUE(w.IsAlive(child));
}

TEST(Hierarchy, DestroyedParentsChildrenStayAliveAndTheIndexStartsFresh) {
    World w;
    const EntityID p = w.CreateEntity(), c = w.CreateEntity();
    w.SetParent(c, p);
    // A plain destroy takes the one entity only; its children live on with a dead parent.
    w.DestroyEntity(p);
    EXPECT_TRUE(w.IsAlive(c));
    EXPECT_TRUE(w.GetChildren(p).empty());
    const EntityID reused = w.CreateEntity();
    EXPECT_EQ(reused.index, p.index);
    // The child list must not pass to the next holder of the index, or c would appear under an
    // entity it was never linked to.
    EXPECT_TRUE(w.GetChildren(reused).empty());
}

// Compares element by element, first index the column as in glm, and prints the column and row
// that differ.
void ExpectMatrixNear(const glm::mat4& a, const glm::mat4& b) {
    for (int c = 0; c < 4; ++c)
        for (int r = 0; r < 4; ++r) EXPECT_NEAR(a[c][r], b[c][r], 1e-5f) << c << "," << r;
}

TEST(WorldMatrices, ToMatrixIsTranslateRotateScale) {
    Transform id;
    ExpectMatrixNear(id.ToMatrix(), glm::mat4(1.0f));

    Transform t;
    t.position = {1, 2, 3};
    t.scale = {2, 2, 2};
    // Scaling comes first: (1, 0, 0) becomes (2, 0, 0) and then moves to (3, 2, 3). Moving first
    // would give x = (1 + 1) * 2 = 4.
    const glm::vec4 p = t.ToMatrix() * glm::vec4(1, 0, 0, 1);
    EXPECT_NEAR(p.x, 3, 1e-6);
    EXPECT_NEAR(p.y, 2, 1e-6);
    EXPECT_NEAR(p.z, 3, 1e-6);

    Transform r;
    r.position = {5, 0, 0};
    r.rotation = glm::angleAxis(glm::radians(90.0f), glm::vec3(0, 1, 0));
    // The scale differs per axis because a uniform one gives the same result before or after the
    // rotation and would hide a wrong order.
    r.scale = {1, 2, 3};
    const glm::mat4 ref = glm::translate(glm::mat4(1), r.position) * glm::mat4_cast(r.rotation) *
                          glm::scale(glm::mat4(1), r.scale);
    ExpectMatrixNear(r.ToMatrix(), ref);
}

// Saved scenes and their renders hold the floats glm's rotation matrix gives:
// the matrix is exactly its columns scaled, for unit and non-unit quaternions.
TEST(WorldMatrices, ToMatrixHoldsGlmsRotationColumnsExactly) {
    const glm::quat rotations[] = {glm::angleAxis(0.7f, glm::normalize(glm::vec3(1, -2, 0.5f))),
                                   glm::quat(0.9f, -0.3f, 1.7f, 0.2f), glm::quat(-0.1f, 0.0f, -2.5f, 0.6f)};
    for (const glm::quat& q : rotations) {
        Transform t;
        t.position = {-1.5f, 0.25f, 7.0f};
        t.rotation = q;
        t.scale = {0.3f, -2.0f, 1.1f};
        const glm::mat3 rot = glm::mat3_cast(q);
        const glm::mat4 m = t.ToMatrix();
        for (int c = 0; c < 3; ++c) {
            // The comparison below is exact, with no tolerance, so ToMatrix has to round as this
            // single product per element does. A formula that is equal on paper may differ in the
            // last bit and fail.
            const glm::vec3 column = rot[c] * t.scale[c];
            for (int r = 0; r < 3; ++r) EXPECT_EQ(m[c][r], column[r]) << c << "," << r;
            EXPECT_EQ(m[c][3], 0.0f);
        }
        EXPECT_EQ(m[3], glm::vec4(t.position, 1.0f));
    }
}

struct Node {
    EntityID id;
};

// Adding the components sets no dirty tag, so each test decides what is tagged and in which order.
// A new WorldMatrixComponent holds the identity, which makes a matrix that was not recomputed easy
// to spot.
EntityID Placed(World& w, glm::vec3 pos, bool withMatrix = true) {
    const EntityID e = w.CreateEntity();
    Transform t;
    t.position = pos;
    w.AddComponent<Transform>(e, t);
    if (withMatrix) w.AddComponent<WorldMatrixComponent>(e, {});
    return e;
}

TEST(WorldMatrices, ParentCollectedFirstFeedsItsChildInTheSameStep) {
    World w;
    w.RegisterTransformSystem();
    const EntityID p = Placed(w, {10, 0, 0});
    const EntityID c = Placed(w, {1, 0, 0});
    // p is tagged first and so handled first. Its new x of 10 is ready when c adds its own 1,
    // giving 11 after one step.
    w.MarkTransformDirty(p);
    w.SetParent(c, p);  // tags c after p: same archetype, later row
    w.RunSystems(1.0 / 60);
    EXPECT_NEAR(w.GetComponent<WorldMatrixComponent>(c).matrix[3].x, 11.0f, 1e-6);
    EXPECT_NEAR(w.GetComponent<WorldMatrixComponent>(p).matrix[3].x, 10.0f, 1e-6);
    EXPECT_FALSE(Dirty(w, p));
    EXPECT_FALSE(Dirty(w, c));
}

TEST(WorldMatrices, ChildFallsBackToItsLocalMatrix) {
    enum class Parent { None, Dead, NoMatrix, ZeroGeneration };
    for (Parent kind : {Parent::None, Parent::Dead, Parent::NoMatrix, Parent::ZeroGeneration}) {
        World w;
        w.RegisterTransformSystem();
        const EntityID p = Placed(w, {10, 0, 0}, kind != Parent::NoMatrix);
        const EntityID c = Placed(w, {1, 2, 3});
        if (kind == Parent::Dead) {
            // The link is made while p is alive, since SetParent refuses a dead parent. It also
            // tags c, so no separate marking is needed.
            w.SetParent(c, p);
            w.DestroyEntity(p);
        } else if (kind == Parent::NoMatrix) {
            w.SetParent(c, p);
        } else if (kind == Parent::ZeroGeneration) {
            // SetParent would refuse this id, so the component is written directly, and c must
            // then be tagged by hand. The index is that of the live p, but generation 0 matches no
            // entity; a lookup by index alone would wrongly find p's matrix.
            w.AddComponent<ParentComponent>(c, {EntityID(p.index, 0)});
            w.MarkTransformDirty(c);
        } else {
            w.MarkTransformDirty(c);
        }
        w.RunSystems(0);
        const glm::vec4 t = w.GetComponent<WorldMatrixComponent>(c).matrix[3];
        // An x of 11 would mean that the parent's matrix was still applied.
        EXPECT_EQ(glm::vec3(t), glm::vec3(1, 2, 3)) << int(kind);
        EXPECT_FALSE(Dirty(w, c)) << int(kind);
    }
}

TEST(WorldMatrices, OnlyTaggedEntitiesWithAMatrixAreRecomputed) {
    World w;
    const EntityID noMatrix = Placed(w, {1, 0, 0}, false);
    const EntityID clean = Placed(w, {2, 0, 0});
    w.MarkTransformDirty(noMatrix);
    // Code that edits a Transform through this reference must call MarkTransformDirty itself, or
    // the world matrix keeps its old value.
    w.GetComponent<Transform>(clean).position = {5, 5, 5};  // a transform edit alone does not tag
    zorv::core::transform_system::Update(w, 123.0);
    EXPECT_TRUE(Dirty(w, noMatrix));  // keeps its tag
    EXPECT_EQ(w.GetComponent<WorldMatrixComponent>(clean).matrix, glm::mat4(1.0f));
}

}  // namespace
