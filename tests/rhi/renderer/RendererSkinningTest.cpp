// GPU skinning on the device: the compute pass against a reference blend
// (including the influences it must skip), and against the animated-mesh
// runtime's CPU skinning of a real rigged model, vertex by vertex and image
// against image.

#include <filesystem>
#include <fstream>

#include <glm/gtc/matrix_transform.hpp>
#include <nlohmann/json.hpp>

#include "RendererTestSupport.h"
#include "anim/BlueprintAnimationDriver.h"
#include "rhi/RendererAssetHost.h"
#include "rhi/assets/AnimatedMeshRuntime.h"
#include "rhi/assets/MeshData.h"
#include "rhi/assets/ModelLoader.h"
#include "rhi/private/renderer/MeshUploadQueue.h"
#include "rhi/private/renderer/SkinningPass.h"
#include "rhi/private/vulkan/vulkan_buffer.h"
#include "rhi/private/vulkan/vulkan_device.h"
#include "world/FixedText.h"

namespace zorv::test {
namespace {

// The vertices of a mesh slot as the scene draws them from the megabuffer.
std::vector<rhi::Vertex> ReadMegabufferVertices(rhi::RendererCore& r, uint32_t meshId) {
    // The offset in the slot counts vertices, not bytes, and is widened to 64 bits before the
    // multiplication so that a far slot cannot overflow it. The checks are EXPECT because ASSERT
    // cannot be used in a function that returns a value. After a failed readback the vector still
    // has vertexCount elements, so its size alone proves nothing.
    const rhi::MeshSlot& slot = r.meshes[meshId];
    std::vector<rhi::Vertex> out(slot.vertexCount);
    auto* mega = static_cast<rhi::vulkan::VulkanBuffer*>(r.megaVertexBuffer.get());
    EXPECT_TRUE(slot.inMegabuffer);
    EXPECT_TRUE(mega->ReadbackData(out.data(), out.size() * sizeof(rhi::Vertex),
                                   static_cast<uint64_t>(slot.megaVertexOffset) * sizeof(rhi::Vertex)));
    return out;
}

// New bone matrices and CPU-skinned poses reach the vertex buffers only as part of a frame. A
// frame with an empty view is enough for that and needs no world or camera.
void RenderEmptyFrame(rhi::RendererCore& r) {
    r.BeginFrame();
    r.DrawScene(rhi::FrameView{});
    r.EndFrame();
}

// The expected vertices are blended on the CPU with the rules the compute shader must follow, then
// compared with what the device wrote into the megabuffer.
TEST_F(RendererTest, SkinningPassBlendsFourInfluencesAndSkipsTheInvalidOnes) {
    ASSERT_TRUE(InitRenderer());
    EXPECT_TRUE(Log().Contains("GPU skinning pipeline online"));
    ASSERT_TRUE(renderer->skinning->pipeline);

    // Weights are used as given. In the fourth case index 3 drops out and bone 1 keeps its 0.5, so
    // the vertex ends halfway between the origin and its place under bone 1 alone.
    struct Influence {
        glm::uvec4 indices;
        glm::vec4 weights;
        const char* what;
    };
    // Three bones; index 3 equals the bone count and must be ignored.
    const Influence cases[] = {
        {{0, 0, 0, 0}, {1, 0, 0, 0}, "one bone"},
        {{1, 2, 0, 0}, {0.25f, 0.75f, 0, 0}, "two bones"},
        {{0, 1, 2, 1}, {0.1f, 0.2f, 0.3f, 0.4f}, "four bones, one repeated"},
        {{3, 1, 0, 0}, {0.5f, 0.5f, 0, 0}, "index == boneCount skipped, not renormalised"},
        {{0, 1, 2, 0}, {0, 0, 0, 0}, "all weights zero -> origin"},
        {{3, 7, 100, 3}, {1, 1, 1, 1}, "all indices out of range -> origin"},
    };
    rhi::MeshData mesh = rhi::MeshData::CreateCube(1.0f);
    const size_t caseCount = std::size(cases);
    // The cube has 24 vertices and there are six cases, so each case lands on four vertices.
    for (size_t i = 0; i < mesh.vertices.size(); ++i) {
        mesh.vertices[i].boneIndices = cases[i % caseCount].indices;
        mesh.vertices[i].boneWeights = cases[i % caseCount].weights;
    }
    const uint32_t boneCount = 3;
    // The three matrices differ in kind, so mixed-up indices show. The last one scales by 2 first
    // and then moves, which also doubles the length of the normals it carries.
    const glm::mat4 bones[boneCount] = {
        glm::translate(glm::mat4(1.0f), glm::vec3(5.0f, 0.0f, 0.0f)),
        glm::rotate(glm::mat4(1.0f), glm::radians(90.0f), glm::vec3(0.0f, 1.0f, 0.0f)),
        glm::scale(glm::translate(glm::mat4(1.0f), glm::vec3(0.0f, -2.0f, 1.0f)), glm::vec3(2.0f)),
    };

    EXPECT_EQ(renderer->RegisterSkinnedMesh(mesh, 0), rhi::kInvalidId);  // no bones
    EXPECT_EQ(renderer->RegisterSkinnedMesh(rhi::MeshData{}, boneCount), rhi::kInvalidId);  // no vertices
    const uint32_t id = renderer->RegisterSkinnedMesh(mesh, boneCount);
    ASSERT_NE(id, rhi::kInvalidId);
    EXPECT_TRUE(Log().Contains("Skinned mesh registered: id " + std::to_string(id) + " (24 verts, 3 bones)"));

    // Before any bones arrive the slot holds the bind pose as uploaded.
    RenderEmptyFrame(*renderer);
    std::vector<rhi::Vertex> out = ReadMegabufferVertices(*renderer, id);
    ASSERT_EQ(out.size(), mesh.vertices.size());
    EXPECT_EQ(out[0].position, mesh.vertices[0].position);

    // More matrices than bones: only the first boneCount are taken.
    std::vector<glm::mat4> supplied(bones, bones + boneCount);
    supplied.push_back(glm::mat4(0.0f));
    // Only hands the matrices over; the megabuffer still holds the bind pose until the next frame
    // has run.
    renderer->UpdateSkinnedMeshBones(id, supplied.data(), static_cast<uint32_t>(supplied.size()));
    renderer->UpdateSkinnedMeshBones(id + 1000, supplied.data(), boneCount);  // unknown id: ignored
    RenderEmptyFrame(*renderer);
    out = ReadMegabufferVertices(*renderer, id);
    ASSERT_EQ(out.size(), mesh.vertices.size());
    for (size_t i = 0; i < mesh.vertices.size(); ++i) {
        const rhi::Vertex& v = mesh.vertices[i];
        glm::vec3 p(0.0f), n(0.0f);
        for (int k = 0; k < 4; ++k) {
            // The same two skips as in the table: an index at or past the bone count, and a zero
            // weight. If all four influences are skipped, position and normal stay zero.
            if (v.boneIndices[k] >= boneCount || v.boneWeights[k] == 0.0f) continue;
            // Positions take the full matrix with w = 1, while normals take only its 3x3 part and
            // so ignore translation. The sum is not normalised, and the device's normal must match
            // it as it is.
            p += glm::vec3(bones[v.boneIndices[k]] * glm::vec4(v.position, 1.0f)) * v.boneWeights[k];
            n += glm::mat3(bones[v.boneIndices[k]]) * v.normal * v.boneWeights[k];
        }
        SCOPED_TRACE(std::string(cases[i % caseCount].what) + ", vertex " + std::to_string(i));
        EXPECT_LT(glm::distance(out[i].position, p), 1e-5f);
        EXPECT_LT(glm::distance(out[i].normal, n), 1e-5f);
        // Everything but position and normal stays as uploaded.
        EXPECT_EQ(out[i].texCoord, v.texCoord);
        EXPECT_EQ(out[i].tangent, v.tangent);
        EXPECT_EQ(out[i].boneIndices, v.boneIndices);
        EXPECT_EQ(out[i].boneWeights, v.boneWeights);
    }

    rhi::RendererAssetHost host(*renderer);
    EXPECT_TRUE(host.HasGpuSkinning());
    // The asset host reports a refused registration as -1, where the renderer returns kInvalidId.
    EXPECT_EQ(host.RegisterSkinnedMesh(mesh, 0), -1);
}

constexpr const char* kRiggedModel = "/usr/share/assimp/models/FBX/animation_with_skeleton.fbx";

// Writes a one-clip animation blueprint to a temporary file and spawns entities that play it on
// the rigged model, so the tests can drive AnimatedMeshRuntime as a world would.
class RendererSkinningModelTest : public RendererTest {
protected:
    void SetUp() override {
        // If this fails, SetUp returns before the base SetUp has run and the test body is skipped,
        // but TearDown is still called.
        ASSERT_TRUE(std::filesystem::exists(kRiggedModel)) << "assimp-testmodels is not installed (tools/bootstrap.sh installs it)";
        RendererTest::SetUp();
        blueprint = (std::filesystem::temp_directory_path() /
                     ("zorv_skinning_" + std::to_string(::getpid()) + ".zorvanimbp"))
                        .string();
        // One state playing the model's first clip.
        const nlohmann::json bp{{"entryState", "Idle"},
                                {"params", nlohmann::json::array()},
                                {"states", {{{"name", "Idle"}, {"rootBT", 1}}}},
                                {"btNodes", {{{"id", 1}, {"type", 0}, {"clipPath", ClipName()}}}}};
        std::ofstream(blueprint) << bp.dump();
    }
    void TearDown() override {
        // The path is still empty when SetUp stopped at its first check, and then there is no file
        // to remove.
        if (!blueprint.empty()) std::filesystem::remove(blueprint);
        RendererTest::TearDown();
    }
    // Reads the clip name from the model itself, so the blueprint does not depend on how the file
    // names it. A model without clips gives an empty string.
    static std::string ClipName() {
        const rhi::ModelData m = rhi::LoadModel(kRiggedModel);
        return m.clips.empty() ? std::string() : m.clips[0].name;
    }

    // The entity gets no MeshComponent here; the tests check that the runtime's Update has added
    // one.
    EntityID Spawn(core::World& world) {
        const EntityID e = world.CreateEntity();
        Transform t;
        t.position = glm::vec3(0.0f);
        world.AddComponent(e, t);
        MeshAssetComponent mesh{};
        core::CopyText(mesh.path, kRiggedModel);
        mesh.resolved = true;
        world.AddComponent(e, mesh);
        AnimBlueprintComponent bp{};
        core::CopyText(bp.path, blueprint);
        world.AddComponent(e, bp);
        MaterialParamsComponent mat;
        mat.baseColor = glm::vec4(0.8f, 0.6f, 0.4f, 1.0f);
        world.AddComponent(e, mat);
        return e;
    }

    std::string blueprint;
};

// Both worlds share one renderer, so the two results lie in separate mesh slots of the same
// megabuffer and can be compared directly.
TEST_F(RendererSkinningModelTest, GpuSkinningMatchesForcedCpuSkinningOfTheSameMidAnimationPose) {
    ASSERT_TRUE(InitRenderer());
    rhi::RendererAssetHost host(*renderer);
    ASSERT_TRUE(host.HasGpuSkinning());

    // Same model, same blueprint, same time: one world skinned on the GPU, one on the CPU.
    core::World gpuWorld, cpuWorld;
    const EntityID g = Spawn(gpuWorld);
    const EntityID c = Spawn(cpuWorld);
    rhi::AnimatedMeshRuntime gpu(anim::GetBlueprintAnimationDriver());
    rhi::AnimatedMeshRuntime cpu(anim::GetBlueprintAnimationDriver());
    cpu.SetForceCpuSkinning(true);
    // The first step sets the entities up at time zero, the second moves the clip on by 0.4
    // seconds, away from the bind pose.
    for (float dt : {0.0f, 0.4f}) {
        gpu.Update(gpuWorld, host, dt);
        cpu.Update(cpuWorld, host, dt);
    }
    ASSERT_TRUE(gpuWorld.HasComponent<MeshComponent>(g));
    ASSERT_TRUE(cpuWorld.HasComponent<MeshComponent>(c));
    const uint32_t gpuId = gpuWorld.GetComponent<MeshComponent>(g).meshID;
    const uint32_t cpuId = cpuWorld.GetComponent<MeshComponent>(c).meshID;
    // With a shared slot the comparison below would read the same vertices twice and could not
    // fail.
    ASSERT_NE(gpuId, cpuId);
    // Only the GPU world's mesh is registered with the skinning pass; the forced CPU path must
    // leave no entry there.
    ASSERT_EQ(renderer->skinning->meshes.size(), 1u);
    EXPECT_EQ(renderer->skinning->meshes[0].meshID, gpuId);
    // Dirty means that new bones are waiting for the compute pass; the frames rendered below clear
    // it.
    EXPECT_TRUE(renderer->skinning->meshes[0].dirty);

    glm::vec3 lo, hi;
    // The bounds come from the CPU mesh because CPU skinning updates them along with the pose.
    // Both images use the camera derived from them.
    renderer->MeshLocalBounds(cpuId, lo, hi);
    const glm::vec3 centre = (lo + hi) * 0.5f;
    // The camera distance follows the model's size, with a floor for tiny ones. A diagonal of 10
    // gives a radius of 3.5, so the eye sits 8.75 in front and 1.05 above the centre.
    const float radius = std::max(0.5f, glm::length(hi - lo) * 0.35f);
    const glm::vec3 view = centre + glm::vec3(0.0f, radius * 0.3f, -radius * 2.5f);
    const Image gpuImage = Render(gpuWorld, view, centre, 2);
    EXPECT_FALSE(renderer->skinning->meshes[0].dirty);

    const std::vector<rhi::Vertex> gpuVerts = ReadMegabufferVertices(*renderer, gpuId);
    const std::vector<rhi::Vertex> cpuVerts = ReadMegabufferVertices(*renderer, cpuId);
    ASSERT_EQ(gpuVerts.size(), cpuVerts.size());
    ASSERT_FALSE(gpuVerts.empty());
    float worstPosition = 0.0f, worstNormal = 0.0f, moved = 0.0f;
    std::vector<rhi::Vertex> bind(gpuVerts.size());
    // The bind pose is read from the pass's own rest buffer, since the compute pass has already
    // overwritten the mesh's megabuffer range with the posed vertices.
    ASSERT_TRUE(static_cast<rhi::vulkan::VulkanBuffer*>(renderer->skinning->meshes[0].restVertices.get())
                    ->ReadbackData(bind.data(), bind.size() * sizeof(rhi::Vertex), 0));
    for (size_t i = 0; i < gpuVerts.size(); ++i) {
        worstPosition = std::max(worstPosition, glm::distance(gpuVerts[i].position, cpuVerts[i].position));
        const glm::vec3 gn = gpuVerts[i].normal, cn = cpuVerts[i].normal;
        // Only directions are compared, as blended normals need not have unit length. Normals near
        // zero are left out because normalising them would divide by zero.
        if (glm::length(gn) > 1e-4f && glm::length(cn) > 1e-4f)
            worstNormal = std::max(worstNormal, glm::distance(glm::normalize(gn), glm::normalize(cn)));
        moved = std::max(moved, glm::distance(bind[i].position, gpuVerts[i].position));
    }
    const float extent = glm::length(hi - lo);
    // The tolerance grows with the model: a diagonal of 50 allows 0.005. The movement required
    // below is ten times the tolerance, so rounding differences cannot pass for animation.
    EXPECT_LT(worstPosition, 1e-4f * std::max(1.0f, extent));
    EXPECT_LT(worstNormal, 1e-3f);
    EXPECT_GT(moved, 1e-3f * std::max(1.0f, extent)) << "the pose equals the bind pose: nothing was tested";

    const Image cpuImage = Render(cpuWorld, view, centre, 2);
    ASSERT_EQ(gpuImage.rgba.size(), cpuImage.rgba.size());
    size_t differing = 0;
    for (size_t i = 0; i < gpuImage.rgba.size(); ++i)
        if (std::abs(int(gpuImage.rgba[i]) - int(cpuImage.rgba[i])) > 8) ++differing;
    // This counts channels, alpha included, not pixels. An image of 640 by 360 has 921600
    // channels, so at most 921 may differ.
    EXPECT_LE(differing, gpuImage.rgba.size() / 1000) << "channels differing by more than 8 levels";
    // Two empty images would match perfectly, so the model has to be seen as well.
    EXPECT_GT(cpuImage.DistinctColours(), 4u) << "the model is not in view";
}

// CPU skinning never writes buffers a frame in flight may read: the pose waits
// for the next frame, which copies it into the slot's own buffer (single-mesh,
// wireframe and selection draws) and its megabuffer range alike.
TEST_F(RendererSkinningModelTest, CpuSkinnedPoseReachesBothVertexBuffersThroughTheNextFrame) {
    // Follows one CPU-skinned pose from Update through the upload queue into both buffers,
    // checking the state before and after the frame that copies it.
    ASSERT_TRUE(InitRenderer());
    rhi::RendererAssetHost host(*renderer);
    core::World world;
    const EntityID e = Spawn(world);
    rhi::AnimatedMeshRuntime cpu(anim::GetBlueprintAnimationDriver());
    cpu.SetForceCpuSkinning(true);
    cpu.Update(world, host, 0.0f);
    ASSERT_TRUE(world.HasComponent<MeshComponent>(e));
    const uint32_t id = world.GetComponent<MeshComponent>(e).meshID;
    // A reference, so later reads of its positions see the pose that the second Update writes.
    const rhi::MeshSlot& slot = renderer->meshes[id];
    ASSERT_TRUE(slot.inMegabuffer);
    // Must be a copy: the second Update changes the slot's positions, and the bind pose is needed
    // to measure the movement.
    const std::vector<glm::vec3> bindPositions = slot.positions;
    // Clears whatever the first Update queued, so the single pending entry expected below is the
    // new pose.
    RenderEmptyFrame(*renderer);

    cpu.Update(world, host, 0.4f);
    // One entry stands for the whole pose, although the frame copies it to two places.
    EXPECT_EQ(renderer->meshUploads->PendingCount(), 1u);
    EXPECT_TRUE(renderer->skinning->meshes.empty());
    // The bounds follow the pose at once: culling and picking see it.
    float moved = 0.0f;
    for (size_t i = 0; i < bindPositions.size(); ++i) moved = std::max(moved, glm::distance(bindPositions[i], slot.positions[i]));
    ASSERT_GT(moved, 1e-3f) << "the pose equals the bind pose: nothing was tested";

    RenderEmptyFrame(*renderer);
    EXPECT_EQ(renderer->meshUploads->PendingCount(), 0u);
    // EndFrame does not wait for the device, so the copies may still be running when it returns.
    renderer->device->WaitIdle();
    std::vector<rhi::Vertex> own(slot.vertexCount);
    // The slot's own buffer holds this mesh alone and is read from offset 0, unlike its range in
    // the megabuffer.
    ASSERT_TRUE(static_cast<rhi::vulkan::VulkanBuffer*>(slot.vertexBuffer.get())
                    ->ReadbackData(own.data(), own.size() * sizeof(rhi::Vertex), 0));
    const std::vector<rhi::Vertex> mega = ReadMegabufferVertices(*renderer, id);
    ASSERT_EQ(own.size(), slot.positions.size());
    ASSERT_EQ(mega.size(), slot.positions.size());
    for (size_t i = 0; i < own.size(); ++i) {
        SCOPED_TRACE("vertex " + std::to_string(i));
        // Exact equality is right here: the vertices were computed on the CPU and only copied,
        // with no device arithmetic to round them differently.
        ASSERT_EQ(own[i].position, slot.positions[i]);
        ASSERT_EQ(mega[i].position, slot.positions[i]);
    }
}

}  // namespace
}  // namespace zorv::test
