// DigitalHuman face point clouds: the CPU storage's copy and dirty rules, and
// on a device the demo face drawn from what the frame view carries, ticked
// rigs reaching their clouds, and draws that never read past the cloud a face
// was given.

#include <filesystem>
#include <fstream>

#include "RendererTestSupport.h"
#include "anim/DigitalHumanComponents.h"
#include "anim/DigitalHumanRigPasses.h"
#include "anim/DigitalHumanRegistry.h"
#include "anim/DigitalHumanWorld.h"
#include "rhi/DigitalHumanMeshStorage.h"
#include "rhi/private/renderer/DigitalHumanPointCloudPass.h"

using namespace zorv;
using namespace zorv::test;

namespace {

TEST(DigitalHumanMeshStorage, CopiesAtMostTheCloudsPointsAndQueuesEachIdOnce) {
    rhi::DigitalHumanMeshStorage storage;
    const uint32_t a = storage.Allocate(3);
    const uint32_t b = storage.Allocate(2);
    EXPECT_EQ(a, 1u);
    EXPECT_EQ(b, 2u);
    const std::vector<glm::vec3> five = {{1, 0, 0}, {2, 0, 0}, {3, 0, 0}, {4, 0, 0}, {5, 0, 0}};
    const anim::DigitalHumanMeshUploader upload = storage.MakeUploader();
    upload(a, five.data(), 5);  // more than it holds
    upload(b, five.data(), 1);  // fewer: only the leading point
    upload(a, five.data() + 1, 1);
    upload(99, five.data(), 5);
    upload(b, nullptr, 2);
    upload(b, five.data(), 0);
    EXPECT_EQ(storage.GetPositions(a)[0].x, 2.0f);
    EXPECT_EQ(storage.GetPositions(a)[2].x, 3.0f);
    EXPECT_EQ(storage.GetPositions(b)[1], glm::vec3(0.0f));
    EXPECT_EQ(storage.GetVertexCount(99), 0u);
    EXPECT_EQ(storage.GetPositions(99), nullptr);
    std::vector<uint32_t> dirty;
    EXPECT_EQ(storage.TakeDirty(dirty), 2u);
    EXPECT_EQ(dirty, (std::vector<uint32_t>{a, b}));
    EXPECT_EQ(storage.TakeDirty(dirty), 0u);

    upload(b, five.data(), 2);
    EXPECT_TRUE(storage.Remove(b));
    EXPECT_FALSE(storage.Remove(b));
    EXPECT_EQ(storage.TakeDirty(dirty), 0u);
    storage.Clear();
    EXPECT_EQ(storage.Allocate(1), 1u);
}

TEST(DigitalHumanDemoFace, IsAnEllipsoidSpiralFromTopToBottom) {
    const std::vector<glm::vec3> face = anim::BuildDigitalHumanDemoFace();
    ASSERT_EQ(face.size(), 2000u);
    EXPECT_NEAR(face.front().y, 0.15f * 0.9995f, 1e-6f);
    EXPECT_NEAR(face.back().y, -0.15f * 0.9995f, 1e-6f);
    for (const glm::vec3& p : face) {
        const float e = (p.x * p.x + p.z * p.z) / (0.12f * 0.12f) + (p.y * p.y) / (0.15f * 0.15f);
        EXPECT_NEAR(e, 1.0f, 1e-4f);
    }
}

class DigitalHumanPointCloudTest : public RendererTest {
protected:
    void SetUp() override {
        RendererTest::SetUp();
        dir = std::filesystem::temp_directory_path() / ("zorv_dhpc_" + std::to_string(::getpid()));
        std::filesystem::create_directories(dir);
    }
    void TearDown() override {
        for (const std::string& key : anim::DigitalHumanRegistry::Instance().SortedKeys())
            (void)anim::DigitalHumanRegistry::Instance().Remove(key);
        std::error_code ec;
        std::filesystem::remove_all(dir, ec);
        RendererTest::TearDown();
    }
    // A rig of n points on a line, with a blink morph lifting all of them.
    std::string Rig(uint32_t n) {
        std::string vertices, deltas;
        for (uint32_t i = 0; i < n; ++i) {
            vertices += std::string(i ? "," : "") + "[" + std::to_string(0.01 * i) + ", 0, 0]";
            deltas += std::string(i ? "," : "") + "[0, 0.1, 0]";
        }
        std::ofstream(dir / "face.json") << R"({"name": "f", "vertices": [)" + vertices +
                                                R"(], "morphs": [{"name": "Eye_Blink_L", "deltas": [)" + deltas + "]}]}";
        std::ofstream(dir / "rig.json") << R"({"name": "rig", "face_rig": "face.json"})";
        return (dir / "rig.json").string();
    }
    rhi::DigitalHumanPointCloudPass& Pass() { return *renderer->digitalHumans; }
    std::filesystem::path dir;
};

TEST_F(DigitalHumanPointCloudTest, TheDemoFaceTheFrameViewCarriesIsDrawn) {
    Log().Clear();
    ASSERT_TRUE(InitRenderer());
    renderer->settings.taaEnabled = false;
    core::World world;
    const glm::vec3 eye{0.0f, 1.0f, -0.6f}, target{0.0f, 1.0f, 0.0f};
    const Image before = Render(world, eye, target);
    EXPECT_TRUE(Pass().DrawItems().empty());
    rhi::DigitalHumanMeshStorage* storage = renderer->GetDigitalHumanMeshStorage();
    ASSERT_NE(storage, nullptr);
    const uint32_t mesh = renderer->CreateDigitalHumanMesh(anim::kDigitalHumanDemoPoints);
    ASSERT_NE(mesh, 0u);
    const EntityID face = anim::SpawnDigitalHumanDemoFace(world, mesh, storage->MakeUploader());
    // The renderer made no entity of its own: the world holds just the face.
    EXPECT_EQ(world.GetEntityCount(), 1u);
    const Image after = Render(world, eye, target);
    ASSERT_EQ(Pass().DrawItems().size(), 1u);
    EXPECT_EQ(Pass().DrawItems()[0].entity, face);
    EXPECT_EQ(Pass().DrawItems()[0].vertexCount, 2000u);
    EXPECT_EQ(Pass().DrawItems()[0].model[3], glm::vec4(0.0f, 1.0f, 0.0f, 1.0f));
    ASSERT_EQ(after.rgba.size(), before.rgba.size());
    size_t changed = 0;
    for (size_t i = 0; i < after.rgba.size(); i += 4)
        if (std::abs(int(after.rgba[i]) - int(before.rgba[i])) > 24) ++changed;
    EXPECT_GT(changed, 500u) << "the face's points are not on screen";
    // Only the view's clouds are drawn: a view without the face draws none.
    renderer->BeginFrame();
    renderer->DrawScene(rhi::FrameView{});
    renderer->EndFrame();
    EXPECT_TRUE(Pass().DrawItems().empty());
    EXPECT_EQ(world.GetEntityCount(), 1u);
}

TEST_F(DigitalHumanPointCloudTest, ARigDrawsNoMorePointsThanItsCloudHolds) {
    ASSERT_TRUE(InitRenderer());
    core::World world;
    EntityID e;
    std::string key, error;
    ASSERT_TRUE(anim::SpawnDigitalHumanEntity(world, Rig(20), e, key, error, dir.string())) << error;
    const uint32_t small = renderer->CreateDigitalHumanMesh(8);
    ASSERT_NE(small, 0u);
    ASSERT_TRUE(anim::AttachDigitalHumanMesh(world, e, small));
    // An entity naming a cloud without a buffer is not drawn.
    const EntityID orphan = world.CreateEntity();
    world.AddComponent(orphan, Transform{});
    world.AddComponent(orphan, anim::DigitalHumanComponent{});
    world.AddComponent(orphan, anim::DigitalHumanMeshComponent{4242, 10, 0});

    // What the rig's owner does each frame: the ticked rigs' points into the storage, then the frame.
    const auto frame = [&] {
        (void)anim::UploadDigitalHumanFacePoints(world, renderer->GetDigitalHumanMeshStorage()->MakeUploader());
        DrawFrame(world);
    };
    frame();
    ASSERT_EQ(Pass().DrawItems().size(), 1u);
    EXPECT_EQ(Pass().DrawItems()[0].vertexCount, 8u);  // not ticked yet: the cloud as created
    EXPECT_EQ(renderer->GetDigitalHumanMeshStorage()->GetPositions(small)[1], glm::vec3(0.0f));

    anim::TickDigitalHuman(*anim::DigitalHumanRegistry::Instance().Find(key), 1.0f);
    frame();
    EXPECT_EQ(world.GetComponent<anim::DigitalHumanMeshComponent>(e).vertexCount, 20u);
    ASSERT_EQ(Pass().DrawItems().size(), 1u);
    EXPECT_EQ(Pass().DrawItems()[0].vertexCount, 8u);
    const glm::vec3 p = renderer->GetDigitalHumanMeshStorage()->GetPositions(small)[1];
    EXPECT_NEAR(p.x, 0.01f, 1e-6f);
    EXPECT_NEAR(p.y, 0.1f, 1e-6f);  // blinked
    (void)Render(world, {0.0f, 0.0f, -1.0f}, {0.0f, 0.0f, 0.0f});
}

}  // namespace
