// The animated-mesh runtime on a real rigged FBX: binding, failure flags, slot
// reuse, "Speed", CPU skinning against the GPU path's bone matrices.

#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include "AssetTestSupport.h"
#include "anim/BlueprintAnimationDriver.h"
#include "rhi/assets/AnimatedMeshRuntime.h"
#include "rhi/assets/ModelLoader.h"
#include "world/Components.h"
#include "world/FixedText.h"
#include "world/World.h"

namespace zorv::rhi {
namespace {

using nlohmann::json;
using test::AssetLog;
using test::RecordingHost;
using test::ScratchDir;

// Each test steps an AnimatedMeshRuntime by hand through Update, passing a World, a RecordingHost
// and a frame time, then reads the outcome from the entities' components, the host's records and
// the captured log. The fixture supplies the inputs: a scratch copy of a rigged model, a two-state
// blueprint that names the model's first clip, and Spawn to make entities from both. Binding
// happens inside Update, so a changed path, file or component shows its full effect only after the
// next call. The Invalidate calls drop bindings at once and leave the rebinding to that next
// Update.
class AnimatedMeshRuntimeTest : public ::testing::Test {
protected:
    // The checks here return from SetUp on failure, and gtest then skips the test body, so the
    // tests can rely on the model, the clip name and the blueprint being there.
    void SetUp() override {
        ZORV_REQUIRE_TEST_MODELS();
        model = test::CopyTestModel(dir, "FBX", "animation_with_skeleton.fbx");
        const ModelData m = LoadModel(model);
        ASSERT_TRUE(m.loaded);
        ASSERT_FALSE(m.clips.empty());
        // The name is read from the loaded file so that clipPath in the blueprint matches a clip
        // the model really has. The assertion above keeps index 0 valid.
        clip = m.clips[0].name;
        blueprint = dir / "hero.zorvanimbp";
        // Idle plays the clip; Run (same clip, faster) is entered when Speed exceeds 1.
        test::WriteFile(blueprint, json{{"entryState", "Idle"},
                                        {"params", {{{"name", "Speed"}, {"type", 0}, {"fdef", 0.0}}}},
                                        {"states",
                                         {{{"name", "Idle"},
                                           {"rootBT", 1},
                                           {"transitions",
                                            {{{"target", "Run"}, {"crossfade", 0.1}, {"rules", {{{"param", "Speed"}, {"op", 0}, {"fv", 1.0}}}}}}}},
                                          {{"name", "Run"}, {"rootBT", 2}}}},
                                        {"btNodes",
                                         {{{"id", 1}, {"type", 0}, {"clipPath", clip}},
                                          {{"id", 2}, {"type", 0}, {"clipPath", clip}, {"clipSpeed", 2.0}}}}}
                                      .dump());
    }

    // Makes an entity that looks as if its static model had already been resolved, which lets a
    // test see the runtime turn that flag back to false. The blueprint's own flag keeps its
    // default, so the entity is open for binding. With `in` left null the entity goes into the
    // fixture's world.
    EntityID Spawn(const std::string& meshPath, const std::string& bpPath, core::World* in = nullptr) {
        core::World& world = in ? *in : this->world;
        const EntityID e = world.CreateEntity();
        world.AddComponent(e, Transform{});
        MeshAssetComponent mesh{};
        core::CopyText(mesh.path, meshPath);
        mesh.resolved = true;
        world.AddComponent(e, mesh);
        AnimBlueprintComponent bp{};
        core::CopyText(bp.path, bpPath);
        world.AddComponent(e, bp);
        return e;
    }

    // Declared first, so it is constructed before the other members and destroyed after them.
    AssetLog log;
    ScratchDir dir;
    std::string model, blueprint, clip;
    core::World world;
    RecordingHost host;
};

// The host reports no GPU skinning by default, so the runtime has to allocate a dynamic mesh and
// rewrite its vertices through UpdateRuntimeMesh on each Update.
TEST_F(AnimatedMeshRuntimeTest, BoundEntitiesAreSkinnedOnTheCpuEveryFrame) {
    AnimatedMeshRuntime runtime(anim::GetBlueprintAnimationDriver());
    const EntityID e = Spawn(model, blueprint);
    // A frame time of zero binds the entity without advancing the clip, so the mesh copied below
    // is the pose at the clip's start.
    runtime.Update(world, host, 0.0f);
    ASSERT_EQ(host.allocations.size(), 1u) << log.Dump();
    EXPECT_TRUE(host.allocations[0].dynamic);
    const uint32_t id = host.allocations[0].id;
    ASSERT_TRUE(world.HasComponent<MeshComponent>(e));
    EXPECT_EQ(world.GetComponent<MeshComponent>(e).meshID, id);
    EXPECT_EQ(runtime.GetStateName(e), "Idle");
    ASSERT_EQ(host.updates.size(), 1u);  // bound and animated in the same call

    // This has to be a copy: the next Update overwrites the host's mesh in the same slot, and a
    // reference would compare the pose with itself.
    const MeshData bind = host.meshes[id];
    runtime.Update(world, host, 0.3f);
    ASSERT_EQ(host.updates.size(), 2u);
    const MeshData& posed = host.meshes[id];
    ASSERT_EQ(posed.vertices.size(), bind.vertices.size());
    // Only moves above 1e-4 count, which keeps rounding noise from passing as animation.
    size_t moved = 0;
    for (size_t i = 0; i < bind.vertices.size(); ++i)
        if (glm::distance(bind.vertices[i].position, posed.vertices[i].position) > 1e-4f) ++moved;
    EXPECT_GT(moved, 0u) << "the clip did not move any vertex";
    // Skinning changes vertices only; the triangles must stay as they were bound.
    EXPECT_EQ(posed.indices, bind.indices);

    glm::mat4 bone;
    EXPECT_TRUE(runtime.GetBoneTransform(e, "Bone", bone));
    EXPECT_FALSE(runtime.GetBoneTransform(e, "bone", bone));  // names compare exactly
    // No entity with this id was ever created in the test, so the runtime has no binding to answer
    // from and reports false.
    EXPECT_FALSE(runtime.GetBoneTransform(EntityID(99, 1), "Bone", bone));
    EXPECT_TRUE(runtime.SetIntParam(e, "Anything", 3));  // undeclared names are simply added
    EXPECT_FALSE(runtime.SetFloatParam(EntityID(99, 1), "Speed", 1));
}

// Runs the same model and blueprint through two runtimes with the same time steps, one on each
// skinning path. The matrices uploaded on the GPU path are then applied by hand to the unposed
// vertices and compared with what the CPU path wrote.
TEST_F(AnimatedMeshRuntimeTest, CpuSkinningMatchesTheBoneMatricesTheGpuGets) {
    host.gpuSkinning = true;
    AnimatedMeshRuntime gpu(anim::GetBlueprintAnimationDriver());
    const EntityID a = Spawn(model, blueprint);
    gpu.Update(world, host, 0.0f);
    gpu.Update(world, host, 0.25f);
    ASSERT_EQ(host.skinnedBones.size(), 1u) << log.Dump();
    // One entity was spawned, so the map holds one slot and its first key is that entity's mesh.
    const uint32_t gpuId = host.skinnedBones.begin()->first;
    const std::vector<glm::mat4> bones = host.skinnedBones[gpuId];
    ASSERT_FALSE(bones.empty());
    // On the GPU path the host stores new matrices but leaves the registered mesh alone, so these
    // are still the unposed vertices.
    const MeshData bind = host.meshes[gpuId];

    RecordingHost cpuHost;
    // The second host also offers GPU skinning, so SetForceCpuSkinning alone decides the path.
    // Without this line the test would pass even if the switch did nothing.
    cpuHost.gpuSkinning = true;
    AnimatedMeshRuntime cpu(anim::GetBlueprintAnimationDriver());
    cpu.SetForceCpuSkinning(true);
    // A separate world keeps the components written by the first runtime, such as the slot id, out
    // of the second runtime's Update.
    core::World other;
    Spawn(model, blueprint, &other);
    cpu.Update(other, cpuHost, 0.0f);
    cpu.Update(other, cpuHost, 0.25f);
    // A successful RegisterSkinnedMesh adds an entry to this map, so an empty map shows that the
    // GPU path was not taken.
    EXPECT_TRUE(cpuHost.skinnedBones.empty());
    ASSERT_EQ(cpuHost.allocations.size(), 1u);
    const MeshData& posed = cpuHost.meshes[cpuHost.allocations[0].id];
    ASSERT_EQ(posed.vertices.size(), bind.vertices.size());
    // What the skinning shader does with the uploaded matrices.
    float worst = 0.0f;
    // Vertices are paired by index, which the size check above makes valid and which relies on
    // both paths keeping the model's vertex order.
    for (size_t i = 0; i < bind.vertices.size(); ++i) {
        const Vertex& v = bind.vertices[i];
        // Starts from the zero matrix because the bones are summed by weight: weights 0.75 and
        // 0.25 give 0.75 * A + 0.25 * B. Starting from identity would add the unposed position on
        // top.
        glm::mat4 m(0.0f);
        float total = 0.0f;
        for (int k = 0; k < 4; ++k)
            if (v.boneWeights[k] > 0.0f && v.boneIndices[k] < bones.size()) {
                // The sum is not divided by the total weight, so both paths must agree on the
                // weights as stored.
                m += v.boneWeights[k] * bones[v.boneIndices[k]];
                total += v.boneWeights[k];
            }
        // The total only tells whether some bone applied. A vertex with no usable weight keeps its
        // own position; the zero matrix would collapse it to the origin.
        const glm::vec3 expected = total > 0.0f ? glm::vec3(m * glm::vec4(v.position, 1.0f)) : v.position;
        // Keeping the largest error gives one check for the whole mesh instead of one per vertex.
        worst = std::max(worst, glm::distance(expected, posed.vertices[i].position));
    }
    EXPECT_LT(worst, 1e-4f);
    (void)a;
}

// No test code sets Speed here; the runtime has to derive it from how far the Transform moved
// between two Updates.
TEST_F(AnimatedMeshRuntimeTest, SpeedFollowsHorizontalMovementAndDrivesTransitions) {
    AnimatedMeshRuntime runtime(anim::GetBlueprintAnimationDriver());
    const EntityID e = Spawn(model, blueprint);
    runtime.Update(world, host, 0.1f);  // first frame: Speed 0
    EXPECT_EQ(runtime.GetStateName(e), "Idle");
    // If height counted, 50 units in 0.1 s would be a speed of 500 and would start the transition
    // to Run.
    world.GetComponent<Transform>(e).position = glm::vec3(0, 50, 0);  // vertical only
    runtime.Update(world, host, 0.1f);
    EXPECT_EQ(runtime.GetStateName(e), "Idle");
    // Height stays at 50, so the distance is sqrt(3 * 3 + 4 * 4) = 5 and the speed is 5 / 0.1 =
    // 50, well over the threshold of 1.
    world.GetComponent<Transform>(e).position = glm::vec3(3, 50, 4);  // 5 units in 0.1 s
    runtime.Update(world, host, 0.1f);  // crossfade starts
    // The entity stands still during this step, but Run declares no transitions, so it cannot go
    // back to Idle. The 0.1 s step is as long as the crossfade.
    runtime.Update(world, host, 0.1f);  // and completes
    EXPECT_EQ(runtime.GetStateName(e), "Run");
}

// Puts one entity or more on each way a binding can fail and checks the flags, the log and that no
// mesh slot was used up.
TEST_F(AnimatedMeshRuntimeTest, FailuresFlagTheEntityOnceAndTheStaticModelTakesOver) {
    AnimatedMeshRuntime runtime(anim::GetBlueprintAnimationDriver());
    const std::string missing = dir / "missing.zorvanimbp";
    const EntityID a = Spawn(model, missing);
    // A second entity on the same missing file shows that the log line belongs to the blueprint,
    // not to the entity.
    const EntityID b = Spawn(model, missing);
    // Valid JSON with the wrong root type. The next file has an object at its root but a number
    // where a state's name belongs, so both get past the JSON parser and must be refused by the
    // blueprint loader.
    test::WriteFile(dir / "array.zorvanimbp", "[1, 2]");
    test::WriteFile(dir / "typed.zorvanimbp", R"({"states": [{"name": 5}]})");
    const EntityID c = Spawn(model, dir / "array.zorvanimbp");
    const EntityID d = Spawn(model, dir / "typed.zorvanimbp");
    const std::string box = test::CopyTestModel(dir, "glTF2/BoxTextured-glTF", "BoxTextured.gltf");
    // The blueprint is good here and the model is at fault: it loads but has no skeleton to
    // animate.
    const EntityID rigid = Spawn(box, blueprint);
    // An empty path means there is no blueprint to load. It is not a failure, so the flag stays
    // false further down.
    const EntityID noPath = Spawn(model, "");
    runtime.Update(world, host, 0.1f);
    for (EntityID e : {a, b, c, d, rigid}) {
        EXPECT_TRUE(world.GetComponent<AnimBlueprintComponent>(e).resolved);  // failed flag
        EXPECT_FALSE(world.GetComponent<MeshAssetComponent>(e).resolved);     // static model next frame
    }
    EXPECT_FALSE(world.GetComponent<AnimBlueprintComponent>(noPath).resolved);
    EXPECT_EQ(log.Count("Anim Blueprint " + missing + ": not found"), 1u);
    // The slash binds tighter than the plus, so the path is joined first and the message text is
    // added around it.
    EXPECT_EQ(log.Count("Anim Blueprint " + dir / "array.zorvanimbp" + ": not an animation blueprint"), 1u);
    EXPECT_EQ(log.Count("Anim Blueprint " + dir / "typed.zorvanimbp" + ": not an animation blueprint"), 1u);
    EXPECT_EQ(log.Count("Anim Blueprint: " + box + " is not a rigged model (no skeleton)"), 1u);
    // Flagged entities are not selected again; nothing is logged again.
    runtime.Update(world, host, 0.1f);
    // The shorter text matches more than the full message does, so a second line about this file
    // in other words would be noticed too.
    EXPECT_EQ(log.Count("Anim Blueprint " + missing), 1u);
    EXPECT_TRUE(host.allocations.empty());
}

// Follows two slots through destruction, loss of the blueprint, invalidation and a change of host.
// The allocation count tells reuse from fresh slots, because the host never takes an id back.
TEST_F(AnimatedMeshRuntimeTest, SlotsGoBackToTheirModelAndLosingTheBlueprintStopsDrawingThem) {
    AnimatedMeshRuntime runtime(anim::GetBlueprintAnimationDriver());
    const EntityID a = Spawn(model, blueprint);
    const EntityID b = Spawn(model, blueprint);
    runtime.Update(world, host, 0.1f);
    const uint32_t slotA = world.GetComponent<MeshComponent>(a).meshID;
    const uint32_t slotB = world.GetComponent<MeshComponent>(b).meshID;
    EXPECT_NE(slotA, slotB);

    // A destroyed entity's slot goes to the next entity of the same model.
    world.DestroyEntity(a);
    // This Update must run before the next Spawn: it is where the runtime notices that the entity
    // is gone and frees its slot for the one spawned afterwards.
    runtime.Update(world, host, 0.1f);
    const EntityID c = Spawn(model, blueprint);
    runtime.Update(world, host, 0.1f);
    EXPECT_EQ(world.GetComponent<MeshComponent>(c).meshID, slotA);
    // Still the two slots of the first two entities; the third entity added none.
    EXPECT_EQ(host.allocations.size(), 2u);

    // An entity that loses its blueprint no longer names the slot it gave back.
    world.RemoveComponent<AnimBlueprintComponent>(b);
    runtime.Update(world, host, 0.1f);
    // Leaving the component would keep the entity drawing a slot that another entity is about to
    // receive, as the spawn below shows.
    EXPECT_FALSE(world.HasComponent<MeshComponent>(b));
    EXPECT_FALSE(world.GetComponent<MeshAssetComponent>(b).resolved);
    EXPECT_EQ(runtime.GetStateName(b), "");
    const EntityID d = Spawn(model, blueprint);
    runtime.Update(world, host, 0.1f);
    EXPECT_EQ(world.GetComponent<MeshComponent>(d).meshID, slotB);

    // Editing the path rebinds; invalidating all blueprints unbinds and the next Update rebinds.
    runtime.InvalidateBlueprint(world, "");
    EXPECT_EQ(runtime.GetStateName(c), "");
    runtime.Update(world, host, 0.1f);
    EXPECT_EQ(runtime.GetStateName(c), "Idle");
    // Both live entities were bound again from the slots they had given back, so the host saw no
    // new request.
    EXPECT_EQ(host.allocations.size(), 2u);

    // A new renderer drops every binding without returning slots and rebinds in the same call.
    RecordingHost next;
    // Slot ids belong to the host that issued them, so both live entities need fresh meshes from
    // the new one.
    runtime.Update(world, next, 0.1f);
    EXPECT_EQ(next.allocations.size(), 2u);
    EXPECT_EQ(runtime.GetStateName(c), "Idle");
}

// A changed model file is read again: an entity that failed on the old file is
// bound from the new one, and a bound entity is bound anew with its skeleton.
TEST_F(AnimatedMeshRuntimeTest, AChangedModelIsReadAgainAndItsEntitiesRebound) {
    AnimatedMeshRuntime runtime(anim::GetBlueprintAnimationDriver());
    // A second path beside the copied model lets one model change while the other stays as it is.
    const std::string hero = (std::filesystem::path(model).parent_path() / "hero.fbx").string();
    test::WriteFile(hero, "not a model");
    const EntityID e = Spawn(hero, blueprint);
    // The control entity: nothing done to the other model may disturb its state or its slot.
    const EntityID other = Spawn(model, blueprint);
    runtime.Update(world, host, 0.0f);
    EXPECT_EQ(runtime.GetStateName(e), "");
    EXPECT_EQ(runtime.GetStateName(other), "Idle");
    // The file is good from here on, but the runtime has not been told, so the next Update must
    // still leave the entity unbound.
    std::filesystem::copy_file(model, hero, std::filesystem::copy_options::overwrite_existing);
    runtime.Update(world, host, 0.0f);
    EXPECT_EQ(runtime.GetStateName(e), "") << "the failure stays until the file is reported changed";

    // Clears the remembered failure for this model, which lets the following Update load the file
    // and bind the entity.
    runtime.InvalidateModel(world, hero);
    runtime.Update(world, host, 0.0f);
    EXPECT_EQ(runtime.GetStateName(e), "Idle") << log.Dump();
    const size_t allocations = host.allocations.size();
    const uint32_t otherSlot = world.GetComponent<MeshComponent>(other).meshID;

    // The file has not changed this time; the call alone is enough to unbind the entity at once,
    // as the next check shows before any Update.
    runtime.InvalidateModel(world, hero);
    EXPECT_EQ(runtime.GetStateName(e), "");
    EXPECT_EQ(runtime.GetStateName(other), "Idle");
    runtime.Update(world, host, 0.1f);
    EXPECT_EQ(runtime.GetStateName(e), "Idle");
    // Slots are reused within one loading of a model. The slot from the earlier loading is not
    // taken up again, so the count goes from 2 to 3.
    EXPECT_EQ(host.allocations.size(), allocations + 1);  // a slot for the model read again
    EXPECT_EQ(world.GetComponent<MeshComponent>(other).meshID, otherSlot);
}

// A blueprint its loader refused stays refused, also for an entity made again after
// the failure (as Stop restores the level), until its file is reported changed: a
// file still refused fails again with its log line, a fixed one binds them all.
TEST_F(AnimatedMeshRuntimeTest, ARefusedBlueprintIsBoundOnceItsFixedFileIsReportedChanged) {
    AnimatedMeshRuntime runtime(anim::GetBlueprintAnimationDriver());
    const std::string broken = dir / "broken.zorvanimbp";
    // The blend tree's one node names itself.
    test::WriteFile(broken, json{{"entryState", "Idle"},
                                 {"states", {{{"name", "Idle"}, {"rootBT", 1}}}},
                                 {"btNodes", {{{"id", 1}, {"type", 1}, {"children", {{{"id", 1}}}}}}}}
                                .dump());
    const EntityID first = Spawn(model, broken);
    // A healthy entity on another blueprint, kept to show at the end that invalidating one path
    // leaves the others bound.
    const EntityID bound = Spawn(model, blueprint);
    runtime.Update(world, host, 0.0f);
    const std::string refused = "Anim Blueprint " + broken + ": not an animation blueprint";
    EXPECT_EQ(log.Count(refused), 1u) << log.Dump();
    EXPECT_TRUE(world.GetComponent<AnimBlueprintComponent>(first).resolved);  // failed flag
    const uint32_t boundSlot = world.GetComponent<MeshComponent>(bound).meshID;
    world.DestroyEntity(first);
    // The new entity starts with its flag false, so the runtime does pick it up. It must be
    // flagged from the remembered refusal, without another log line.
    const EntityID again = Spawn(model, broken);
    runtime.Update(world, host, 0.0f);
    EXPECT_TRUE(world.GetComponent<AnimBlueprintComponent>(again).resolved);
    EXPECT_EQ(log.Count(refused), 1u);

    runtime.InvalidateBlueprint(world, broken);
    runtime.Update(world, host, 0.0f);
    // The second Update would expose a runtime that retries the refused file every frame, since
    // the count below would then be 3.
    runtime.Update(world, host, 0.0f);
    EXPECT_EQ(runtime.GetStateName(again), "");
    EXPECT_TRUE(world.GetComponent<AnimBlueprintComponent>(again).resolved);
    EXPECT_EQ(log.Count(refused), 2u) << "a file still refused says so once per change";

    std::filesystem::copy_file(blueprint, broken, std::filesystem::copy_options::overwrite_existing);
    runtime.Update(world, host, 0.0f);
    EXPECT_EQ(runtime.GetStateName(again), "") << "the failure stays until the file is reported changed";
    runtime.InvalidateBlueprint(world, broken);
    runtime.Update(world, host, 0.1f);
    EXPECT_EQ(runtime.GetStateName(again), "Idle") << log.Dump();
    // A bound entity has this flag false; after an Update, true marks a failed binding. State name
    // and flag together tell the cases apart.
    EXPECT_FALSE(world.GetComponent<AnimBlueprintComponent>(again).resolved);
    EXPECT_EQ(log.Count(refused), 2u);
    // The entity of another blueprint keeps its binding.
    EXPECT_EQ(runtime.GetStateName(bound), "Idle");
    // The same slot id shows that the entity was not unbound and bound again along the way.
    EXPECT_EQ(world.GetComponent<MeshComponent>(bound).meshID, boundSlot);
}

}  // namespace
}  // namespace zorv::rhi

namespace zorv::rhi {
namespace {

// Entities sharing a blueprint report its missing clip once; an edited blueprint
// (invalidated) may miss it again and says so again.
TEST_F(AnimatedMeshRuntimeTest, MissingClipsAreReportedOncePerBlueprintUntilItChanges) {
    // A missing clip is no reason to refuse the blueprint: the entities are bound and play the
    // reference pose, and only the log tells.
    const std::string lost = dir / "lost.zorvanimbp";
    test::WriteFile(lost, json{{"entryState", "Idle"},
                               {"states", {{{"name", "Idle"}, {"rootBT", 1}}}},
                               {"btNodes", {{{"id", 1}, {"type", 0}, {"clipPath", "NoSuchClip"}}}}}
                              .dump());
    AnimatedMeshRuntime runtime(anim::GetBlueprintAnimationDriver());
    Spawn(model, lost);
    Spawn(model, lost);
    const std::string line = "Anim Blueprint " + lost + ": clip 'NoSuchClip' not found, playing the reference pose";
    // Two entities over three frames ask for the clip six times, yet one line is expected.
    for (int i = 0; i < 3; ++i) runtime.Update(world, host, 0.1f);
    EXPECT_EQ(log.Count(line), 1u) << log.Dump();
    runtime.InvalidateBlueprint(world, lost);
    runtime.Update(world, host, 0.1f);
    EXPECT_EQ(log.Count(line), 2u);
}

// Checks the limit on such reports: past sixteen, one closing line replaces the rest, so a badly
// broken blueprint cannot flood the log.
TEST_F(AnimatedMeshRuntimeTest, ABlueprintMissingManyClipsReportsSixteenAndThenOneLine) {
    // A chain of Additive nodes whose first children play twenty missing clips each frame.
    json nodes = json::array();
    // Node i is a link of the chain and node 100 + i its clip. Node 1 has children 101 and 2, node
    // 2 has 102 and 3, and node 20 ends the chain with 120 alone.
    for (int i = 1; i <= 20; ++i) {
        nodes.push_back({{"id", 100 + i}, {"type", 0}, {"clipPath", "gone" + std::to_string(i)}});
        if (i < 20) nodes.push_back({{"id", i}, {"type", 3}, {"children", {{{"id", 100 + i}}, {{"id", i + 1}}}}});
        else nodes.push_back({{"id", i}, {"type", 3}, {"children", {{{"id", 100 + i}}}}});
    }
    const std::string many = dir / "many.zorvanimbp";
    // The state's root is node 1, from which all twenty clips can be reached.
    test::WriteFile(many, json{{"entryState", "S"}, {"states", {{{"name", "S"}, {"rootBT", 1}}}}, {"btNodes", nodes}}.dump());
    AnimatedMeshRuntime runtime(anim::GetBlueprintAnimationDriver());
    Spawn(model, many);
    for (int i = 0; i < 3; ++i) runtime.Update(world, host, 0.1f);
    // The text names neither blueprint nor clip, so it counts the lines of all clips together: 16
    // of the 20, with the other 4 covered by the closing line.
    EXPECT_EQ(log.Count("not found, playing the reference pose"), 16u) << log.Dump();
    EXPECT_EQ(log.Count("Anim Blueprint " + many + ": more than 16 states or clips missing; the rest are not reported"), 1u);
}

}  // namespace
}  // namespace zorv::rhi
