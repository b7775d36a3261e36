// The renderer on a real device: start-up order, frames of a small world with
// the built-in shapes, captures, resize and shutdown, all with zero
// validation messages.

#include <SDL3/SDL.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>

#include <glm/gtc/constants.hpp>

#include <stb_image.h>
#include <stb_image_write.h>

#include "RendererTestSupport.h"
#include "core/ConsoleSystem.h"
#include "core/MemoryTracker.h"
#include "platform/ProcessInfo.h"
#include "rhi/RendererAssetHost.h"
#include "rhi/private/renderer/BloomPass.h"
#include "rhi/private/renderer/ClusteredLightGrid.h"
#include "rhi/private/renderer/CompositePass.h"
#include "rhi/private/renderer/ShadowPass.h"
#include "rhi/private/renderer/TemporalAAPass.h"
#include "rhi/private/renderer/UIOverlayPass.h"
#include "rhi/private/renderer/MotionVectorPass.h"
#include "rhi/assets/MeshData.h"
#include "rhi/private/vulkan/vulkan_device.h"
#include "rhi/private/vulkan/vulkan_memory.h"
#include "rhi/private/vulkan/vulkan_swapchain.h"
#include "rhi/private/vulkan/vulkan_texture.h"

using namespace zorv;
using namespace zorv::test;

namespace {

// Index of the first log line containing the text, or -1.
int LineIndex(const std::vector<LogLine>& lines, const std::string& text) {
    for (size_t i = 0; i < lines.size(); ++i) {
        if (lines[i].message.find(text) != std::string::npos) return static_cast<int>(i);
    }
    return -1;
}

uint64_t TagBytes(const char* tag) {
    for (const core::MemoryTagStats& s : core::MemoryTracker::Instance().GetTagStats()) {
        if (s.tag == tag) return s.liveBytes;
    }
    return 0;
}

// Sky above, the ground plane below and the built-in shapes in front of the camera.
void FillShowcase(core::World& world) {
    AddShape(world, 0, {-3.0f, 0.5f, 0.0f}, {0.85f, 0.25f, 0.2f, 1.0f});
    AddShape(world, 2, {-1.0f, 0.5f, 0.0f}, {0.2f, 0.7f, 0.3f, 1.0f});
    AddShape(world, 3, {1.0f, 0.5f, 0.0f}, {0.25f, 0.35f, 0.9f, 1.0f});
    AddShape(world, 6, {3.0f, 0.5f, 0.0f}, {0.6f, 0.55f, 0.5f, 1.0f});
}

const glm::vec3 kEye{0.0f, 2.5f, -8.0f};
const glm::vec3 kTarget{0.0f, 0.5f, 0.0f};

}  // namespace

TEST_F(RendererTest, InitializeRunsItsStepsInOrderAndShutdownReleasesEverything) {
    Log().Clear();
    ASSERT_TRUE(InitRenderer());
    const std::vector<LogLine> lines = Log().Lines();
    const char* ordered[] = {
        "Vulkan device initialized successfully",
        "Swap chain created",
        "Descriptor infrastructure created (PBR pipeline)",
        "Wireframe debug pipeline created",
        "DigitalHuman point-cloud pipeline created",
        "Atmosphere LUTs ready (T 256x64 + MS 32x32 + sky-view 192x108 + aerial 32x32x32 R16G16B16A16)",
        "BRDF integration LUT ready (512x512 RG16F)",
        "Sky pipeline created successfully",
        "Shadow pipeline created successfully",
        "White fallback texture created (ID 0)",
        "Grass gradient texture created (ID 6)",
        "Scene UBOs, light SSBOs, and bone SSBOs created",
        "Shadow maps created (4 cascades, 2048x2048 each)",
        "Spot shadow atlas created (16 tiles of 1024x1024), point shadow atlas (24 faces of 512x512)",
        "Depth buffer created (320x180, D32_SFLOAT)",
        "HDR render target created (320x180, R16G16B16A16_SFLOAT)",
        "Composite pipeline created (HDR -> LDR + FXAA)",
        "Normal G-buffer ready (320x180 R8G8B8A8_UNORM)",
        "Bloom pyramid online (160x90 \u2192 80x45, 2-mip)",
        "Upscale targets ready (320x180 R16G16B16A16_SFLOAT, ping-pong)",
        // The colour image alone: 320 x 180 x 4 bytes.
        "Visibility buffer ready (320x180 R32_UINT, 225 KB)",
        "Mesh megabuffers allocated (786432 vert slots, 3145728 index slots)",
        "Cube mesh: 24 verts, 36 indices",
        "GPU timestamp pool created",
        "Renderer initialized successfully (indexed PBR vertex format)",
    };
    int previous = -1;
    for (const char* text : ordered) {
        const int at = LineIndex(lines, text);
        EXPECT_GT(at, previous) << "missing or out of order: " << text;
        if (at >= 0) previous = at;
    }
    // Every later feature says once that it is not there.
    EXPECT_EQ(Log().Count("Shadow maps (cascades"), 0u);
    EXPECT_EQ(Log().Count("Spot and point shadow atlases"), 0u);
    EXPECT_EQ(Log().Count("TAA targets and resolve: not part of this build yet"), 0u);
    EXPECT_EQ(Log().Count("TAA online ("), 1u);
    EXPECT_EQ(Log().Count("Motion-vector target ready ("), 1u);
    EXPECT_EQ(Log().Count("Bloom pyramid: not part of this build yet"), 0u);
    EXPECT_EQ(Log().Count("Upscale targets: not part of this build yet"), 0u);
    EXPECT_EQ(Log().Count("BRDF integration LUT: not part of this build yet"), 0u);
    EXPECT_EQ(Log().Count("Ray tracing (TLAS"), 0u);
    EXPECT_EQ(Log().Count("Ray tracing (RT AO"), 0u);
    EXPECT_EQ(Log().Count("Ray tracing (RT reflections"), 0u);
    EXPECT_EQ(Log().Count("Ray tracing (RT GI"), 0u);
    EXPECT_EQ(Log().Count("Ray tracing (DDGI"), 0u);
    EXPECT_EQ(Log().Count("Ray tracing (path tracer"), 0u);

    // Built-in textures and meshes.
    EXPECT_EQ(renderer->whiteTextureId, 0u);
    EXPECT_EQ(renderer->grassGradientTextureId, 6u);
    for (uint32_t id = 0; id < rhi::kBuiltinMeshCount; ++id) {
        EXPECT_TRUE(renderer->meshes[id].vertexBuffer && renderer->meshes[id].indexCount > 0) << "mesh " << id;
        EXPECT_TRUE(renderer->meshes[id].inMegabuffer) << "mesh " << id;
    }
    EXPECT_EQ(renderer->MeshIndexCount(0), 36u);
    EXPECT_EQ(renderer->MeshIndexCount(600), 0u);
    EXPECT_EQ(TagBytes("RHI/DepthTarget"), uint64_t(kTestWidth) * kTestHeight * 4);
    EXPECT_EQ(TagBytes("RHI/HDRTarget"), uint64_t(kTestWidth) * kTestHeight * 8);
    // The IDs and their depth, four bytes a texel each.
    EXPECT_EQ(TagBytes("RHI/Visibility"), uint64_t(kTestWidth) * kTestHeight * 8);

    Log().Clear();
    renderer->Shutdown();
    EXPECT_TRUE(Log().Contains("Renderer shut down"));
    EXPECT_FALSE(renderer->IsInitialized());
    EXPECT_EQ(TagBytes("RHI/DepthTarget"), 0u);
    EXPECT_EQ(TagBytes("RHI/HDRTarget"), 0u);
    EXPECT_EQ(TagBytes("RHI/Visibility"), 0u);
    EXPECT_EQ(TagBytes("RHI/Texture"), 0u);
    Log().Clear();
    renderer->Shutdown();
    EXPECT_FALSE(Log().Contains("Renderer shut down"));
}

// A screen-sized target the device cannot make stops Initialize instead of
// leaving a renderer that draws into missing attachments.
TEST_F(RendererTest, ATargetTheDeviceCannotMakeFailsInitialize) {
    Log().Clear();
    // The swap chain takes the window's 320x180; scaled, the targets exceed every device's image limit.
    renderer->settings.renderScale = 256.0f;
    EXPECT_FALSE(renderer->Initialize(Window().GetSDLWindow(), 1, 1));
    EXPECT_TRUE(Log().Contains("CreateImage: 'CameraDepth' of 81920x46080x1 is outside the device's limit of"));
    EXPECT_TRUE(Log().Contains("Failed to create depth buffer (81920x46080)"));
    EXPECT_FALSE(Log().Contains("HDR render target created"));
    EXPECT_FALSE(Log().Contains("Renderer initialized successfully"));
    EXPECT_FALSE(renderer->IsInitialized());
    renderer.reset();
    EXPECT_EQ(TagBytes("RHI/DepthTarget"), 0u);
}

// Descriptor indexing decides the scene shader: the bindless one on the
// built lavapipe, the one-texture fallback on the system lavapipe.
TEST_F(RendererTest, SceneShaderFollowsTheDevice) {
    Log().Clear();
    ASSERT_TRUE(InitRenderer());
    EXPECT_EQ(renderer->sceneBindless, renderer->IsBindlessTextureAvailable());
    EXPECT_EQ(Log().Count("Scene shader: full (bindless)"), renderer->sceneBindless ? 1u : 0u);
    const char* expected = std::getenv("ZORV_TEST_VK_DEVICE");
    if (expected && std::string(expected) == "rich") EXPECT_TRUE(renderer->sceneBindless);
    if (expected && std::string(expected) == "system") EXPECT_FALSE(renderer->sceneBindless);
    const bool bindless = renderer->sceneBindless;

    // The reduced shader is a bindless variant: without bindless the full one stays.
    renderer = std::make_unique<rhi::RendererCore>();
    renderer->enableValidation = true;
    renderer->settings.sceneLiteRequested = true;
    Log().Clear();
    ASSERT_TRUE(InitRenderer());
    EXPECT_EQ(Log().Count("Scene shader: lite (bindless)"), bindless ? 1u : 0u);
    EXPECT_EQ(Log().Count("Lite scene shader requested but bindless texturing is unavailable; using the full shader"),
              bindless ? 0u : 1u);
    core::World world;
    AddShape(world, 0, kTarget, {0.9f, 0.1f, 0.1f, 1.0f}, 2.0f);
    Image image = Render(world, kEye, kTarget);
    const uint32_t cx = kTestWidth / 2, cy = kTestHeight / 2;
    EXPECT_GT(image.Mean(cx - 10, cy - 10, cx + 10, cy + 10, 0), image.Mean(cx - 10, cy - 10, cx + 10, cy + 10, 2) + 30.0);
}

TEST_F(RendererTest, FrameShowsSkyLitGroundAndTheShapes) {
    ASSERT_TRUE(InitRenderer());
    core::World world;
    FillShowcase(world);
    Image image = Render(world, kEye, kTarget, 3);
    ASSERT_EQ(image.width, kTestWidth);
    ASSERT_EQ(image.height, kTestHeight);

    // Sky at the top: bright, with blue at least as strong as red (the fog takes
    // the horizon's colour, so it is a pale blue rather than a deep one).
    const double skyLuma = image.Luma(0, 0, image.width, 10);
    EXPECT_GT(skyLuma, 100.0);
    EXPECT_GE(image.Mean(0, 0, image.width, 10, 2) + 8.0, image.Mean(0, 0, image.width, 10, 0));
    // Lit ground at the bottom: neither black nor blown out.
    const double ground = image.Luma(0, image.height - 20, image.width, image.height);
    EXPECT_GT(ground, 60.0);
    EXPECT_LT(ground, 254.0);
    // Each shape sits where the camera projects it and differs from the ground beside it.
    const glm::mat4 vp = TestViewProjection(kEye, kTarget, float(kTestWidth) / float(kTestHeight));
    const glm::vec3 centres[] = {{-3.0f, 0.5f, 0.0f}, {-1.0f, 0.5f, 0.0f}, {1.0f, 0.5f, 0.0f}, {3.0f, 0.5f, 0.0f}};
    const glm::vec3 colours[] = {{0.85f, 0.25f, 0.2f}, {0.2f, 0.7f, 0.3f}, {0.25f, 0.35f, 0.9f}, {0.6f, 0.55f, 0.5f}};
    for (int i = 0; i < 4; ++i) {
        const glm::vec4 clip = vp * glm::vec4(centres[i], 1.0f);
        const uint32_t px = uint32_t((clip.x / clip.w * 0.5f + 0.5f) * kTestWidth);
        const uint32_t py = uint32_t((clip.y / clip.w * 0.5f + 0.5f) * kTestHeight);
        ASSERT_LT(px, kTestWidth);
        ASSERT_LT(py, kTestHeight - 12);
        const uint8_t* shape = image.At(px, py);
        const uint8_t* beside = image.At(px, std::min(kTestHeight - 1, py + 12));
        int diff = 0;
        for (int c = 0; c < 3; ++c) diff = std::max(diff, std::abs(int(shape[c]) - int(beside[c])));
        EXPECT_GT(diff, 20) << "shape " << i << " at " << px << "," << py;
        // Its strongest channel is the material's strongest.
        const int strongest = int(std::max_element(&colours[i][0], &colours[i][0] + 3) - &colours[i][0]);
        if (i < 3) {
            EXPECT_EQ(int(std::max_element(shape, shape + 3) - shape), strongest) << "shape " << i;
        }
    }
    EXPECT_GT(image.DistinctColours(), 100u);
    EXPECT_EQ(renderer->lastFrameInstanceCount, 4u);
    EXPECT_GT(renderer->framesSubmitted, 0u);
}

// Synchronisation validation over whole frames: the swap-chain image's first
// layout change must follow the acquire, and no pass may race another.
TEST_F(RendererTest, FramesPassSynchronizationValidation) {
    renderer->enableSynchronizationValidation = true;
    Log().Clear();
    ASSERT_TRUE(InitRenderer());
    EXPECT_EQ(Log().Count("Synchronization validation requested but the validation layer does not offer it"), 0u);
    core::World world;
    FillShowcase(world);
    // Enough frames that every swap-chain image comes back after a present.
    Image image = Render(world, kEye, kTarget, 12);
    EXPECT_EQ(image.width, kTestWidth);
    for (const std::string& m : RendererEnvironment::Get().ValidationProblems()) {
        EXPECT_EQ(m.find("SYNC-HAZARD"), std::string::npos) << m;
    }
}

// Frames of the same world reuse what the first ones built: a driver that
// rebuilt the scene's fragment stage at every draw (Mesa 22's lavapipe, while a
// branch of it read uniforms alone) grew by megabytes a frame without end.
TEST_F(RendererTest, RepeatedFramesDoNotGrowTheProcess) {
    ASSERT_TRUE(InitRenderer());
    core::World world;
    FillShowcase(world);
    for (int i = 0; i < 10; ++i) DrawFrame(world);
    renderer->device->WaitIdle();
    const uint64_t before = platform::GetWorkingSetBytes();
    ASSERT_GT(before, 0u);
    for (int i = 0; i < 60; ++i) DrawFrame(world);
    renderer->device->WaitIdle();
    const uint64_t after = platform::GetWorkingSetBytes();
    EXPECT_LT(after, before + 48ull * 1024 * 1024) << "grew from " << before / (1024 * 1024) << " MB to "
                                                   << after / (1024 * 1024) << " MB over 60 frames";
}

TEST_F(RendererTest, SceneChangesReachTheImage) {
    ASSERT_TRUE(InitRenderer());
    core::World world;
    Image empty = Render(world, kEye, kTarget);
    EntityID cube = AddShape(world, 0, kTarget, {0.9f, 0.1f, 0.1f, 1.0f}, 2.0f);
    Image withCube = Render(world, kEye, kTarget);
    const uint32_t cx = kTestWidth / 2, cy = kTestHeight / 2;
    const double redBefore = empty.Mean(cx - 10, cy - 10, cx + 10, cy + 10, 0) - empty.Mean(cx - 10, cy - 10, cx + 10, cy + 10, 2);
    const double redAfter =
        withCube.Mean(cx - 10, cy - 10, cx + 10, cy + 10, 0) - withCube.Mean(cx - 10, cy - 10, cx + 10, cy + 10, 2);
    EXPECT_GT(redAfter, redBefore + 30.0);

    // Hidden and off-layer entities are not drawn; a skipped slot neither.
    world.GetComponent<MeshComponent>(cube).visible = false;
    Image hidden = Render(world, kEye, kTarget);
    EXPECT_EQ(renderer->lastFrameInstanceCount, 0u);
    EXPECT_NEAR(hidden.Mean(cx - 10, cy - 10, cx + 10, cy + 10, 0), empty.Mean(cx - 10, cy - 10, cx + 10, cy + 10, 0), 3.0);
    world.GetComponent<MeshComponent>(cube).visible = true;
    world.AddComponent(cube, LayerComponent{3});
    renderer->settings.visibleLayerMask = ~(1u << 3);
    (void)Render(world, kEye, kTarget);
    EXPECT_EQ(renderer->lastFrameInstanceCount, 0u);
    world.GetComponent<LayerComponent>(cube).layer = 40;  // layers from 32 on are always drawn
    (void)Render(world, kEye, kTarget);
    EXPECT_EQ(renderer->lastFrameInstanceCount, 1u);
}

// The swap chain is sRGB: the composite must hand it linear values, or the
// image is encoded twice and every colour washes out toward grey.
TEST_F(RendererTest, TheImageIsGammaEncodedOnce) {
    ASSERT_TRUE(InitRenderer());
    core::World world;
    // A saturated blue (linear 0.25, 0.35, 0.9) filling the middle of the view.
    AddShape(world, 0, kTarget, {0.25f, 0.35f, 0.9f, 1.0f}, 2.0f);
    Image image = Render(world, kEye, kTarget, 3);
    const uint32_t cx = kTestWidth / 2, cy = kTestHeight / 2;
    const double red = image.Mean(cx - 8, cy - 8, cx + 8, cy + 8, 0);
    const double blue = image.Mean(cx - 8, cy - 8, cx + 8, cy + 8, 2);
    ASSERT_GT(blue, 40.0);
    // Encoded once, red stays near a quarter of blue here; encoded twice the
    // ratio passes one half.
    EXPECT_LT(red / blue, 0.4) << "red " << red << " blue " << blue;
}

// Each instance draws its own base-colour texture, also without bindless
// texturing, and instances of one mesh with different textures keep theirs.
TEST_F(RendererTest, InstancesDrawTheirOwnBaseColourTexture) {
    ASSERT_TRUE(InitRenderer());
    const std::vector<uint8_t> red = {230, 20, 20, 255, 230, 20, 20, 255, 230, 20, 20, 255, 230, 20, 20, 255};
    const std::vector<uint8_t> green = {20, 230, 20, 255, 20, 230, 20, 255, 20, 230, 20, 255, 20, 230, 20, 255};
    const uint32_t redTex = renderer->CreateTexture(2, 2, red.data(), 1);
    const uint32_t greenTex = renderer->CreateTexture(2, 2, green.data(), 1);
    ASSERT_NE(redTex, 0u);
    ASSERT_NE(greenTex, 0u);
    core::World world;
    const glm::vec3 left{-1.6f, 0.5f, 0.0f}, middle{0.0f, 0.5f, 0.0f}, right{1.6f, 0.5f, 0.0f};
    world.GetComponent<MaterialParamsComponent>(AddShape(world, 0, left, glm::vec4(1.0f))).baseColorTexture = redTex;
    AddShape(world, 0, middle, glm::vec4(1.0f));
    world.GetComponent<MaterialParamsComponent>(AddShape(world, 0, right, glm::vec4(1.0f))).baseColorTexture = greenTex;
    Image image = Render(world, kEye, kTarget, 3);
    const glm::mat4 vp = TestViewProjection(kEye, kTarget, float(kTestWidth) / float(kTestHeight));
    struct Case {
        glm::vec3 centre;
        int strongest;  // the white one takes the sky's blue
        bool textured;
    };
    for (const Case& c : {Case{left, 0, true}, Case{middle, 2, false}, Case{right, 1, true}}) {
        const glm::vec4 clip = vp * glm::vec4(c.centre, 1.0f);
        const uint8_t* p = image.At(uint32_t((clip.x / clip.w * 0.5f + 0.5f) * kTestWidth),
                                    uint32_t((clip.y / clip.w * 0.5f + 0.5f) * kTestHeight));
        const std::string rgb = std::to_string(p[0]) + "," + std::to_string(p[1]) + "," + std::to_string(p[2]);
        EXPECT_EQ(int(std::max_element(p, p + 3) - p), c.strongest) << rgb;
        if (c.textured) EXPECT_GT(*std::max_element(p, p + 3) - *std::min_element(p, p + 3), 80) << rgb;
    }
}

// Untextured meshes take their colour from the material or, as imported
// models do, from their vertex colours; neither may be lost on the way to the
// image. Such meshes sample the white fallback (kNoTexture), often at one
// texture coordinate for the whole surface (models without any), where
// filtered sampling has no derivatives to work with.
TEST_F(RendererTest, UntexturedMeshesShowTheirColour) {
    ASSERT_TRUE(InitRenderer());
    rhi::MeshData cube = rhi::MeshData::CreateCube(1.0f);
    rhi::MeshData painted = cube;
    for (rhi::Vertex& v : cube.vertices) v.texCoord = glm::vec2(0.0f);
    for (rhi::Vertex& v : painted.vertices) {
        v.texCoord = glm::vec2(0.0f);
        v.color = glm::vec4(0.9f, 0.05f, 0.05f, 1.0f);
    }
    const uint32_t plainCube = renderer->AllocateRuntimeMesh(cube, false);
    const uint32_t redCube = renderer->AllocateRuntimeMesh(painted, false);
    ASSERT_NE(plainCube, rhi::kInvalidId);
    ASSERT_NE(redCube, rhi::kInvalidId);
    core::World world;
    const glm::vec3 left{-1.6f, 0.5f, 0.0f}, middle{0.0f, 0.5f, 0.0f}, right{1.6f, 0.5f, 0.0f};
    // An imported model without a texture: no material, the colour in its vertices.
    EntityID imported = AddShape(world, redCube, left, glm::vec4(1.0f));
    world.RemoveComponent<MaterialParamsComponent>(imported);
    // A material colour with no texture named.
    world.GetComponent<MaterialParamsComponent>(AddShape(world, plainCube, middle, {0.9f, 0.05f, 0.05f, 1.0f}))
        .baseColorTexture = rhi::kNoTexture;
    // Vertex colour under a white material.
    AddShape(world, redCube, right, glm::vec4(1.0f));
    Image image = Render(world, kEye, kTarget, 3);
    const glm::mat4 vp = TestViewProjection(kEye, kTarget, float(kTestWidth) / float(kTestHeight));
    for (const glm::vec3& centre : {left, middle, right}) {
        const glm::vec4 clip = vp * glm::vec4(centre, 1.0f);
        const uint32_t x = uint32_t((clip.x / clip.w * 0.5f + 0.5f) * kTestWidth);
        const uint32_t y = uint32_t((clip.y / clip.w * 0.5f + 0.5f) * kTestHeight);
        const double r = image.Mean(x - 2, y - 2, x + 2, y + 2, 0);
        const double g = image.Mean(x - 2, y - 2, x + 2, y + 2, 1);
        const double b = image.Mean(x - 2, y - 2, x + 2, y + 2, 2);
        const std::string rgb = std::to_string(r) + "," + std::to_string(g) + "," + std::to_string(b);
        EXPECT_GT(r, 90.0) << "at x " << centre.x << ": " << rgb;
        EXPECT_GT(r, g + 50.0) << "at x " << centre.x << ": " << rgb;
        EXPECT_GT(r, b + 50.0) << "at x " << centre.x << ": " << rgb;
    }
}

namespace {

// A 100 x 100 grid of small boxes on the ground seen from above: the first
// 4,096 (the near rows) red, the rest green, so the far rows are made only of
// instances past the buffers' first size.
constexpr int kGridInstances = 10000;
const glm::vec3 kGridEye{0.0f, 12.0f, -6.0f};
const glm::vec3 kGridTarget{0.0f, 0.0f, 4.0f};

void FillGrid(core::World& world) {
    for (int i = 0; i < kGridInstances; ++i) {
        const glm::vec3 at{float(i % 100) * 0.08f - 4.0f, 0.04f, float(i / 100) * 0.08f};
        const glm::vec4 colour = i < 4096 ? glm::vec4(0.9f, 0.1f, 0.1f, 1.0f) : glm::vec4(0.1f, 0.9f, 0.1f, 1.0f);
        AddShape(world, 0, at, colour, 0.08f);
    }
}

// Mean of green minus red around the projection of a ground point.
double GreenOverRed(const Image& image, const glm::vec3& p) {
    const glm::mat4 vp = TestViewProjection(kGridEye, kGridTarget, float(image.width) / float(image.height));
    const glm::vec4 clip = vp * glm::vec4(p, 1.0f);
    const uint32_t x = uint32_t((clip.x / clip.w * 0.5f + 0.5f) * float(image.width));
    const uint32_t y = uint32_t((clip.y / clip.w * 0.5f + 0.5f) * float(image.height));
    return image.Mean(x - 4, y - 2, x + 4, y + 2, 1) - image.Mean(x - 4, y - 2, x + 4, y + 2, 0);
}

}  // namespace

// The CPU path's counts (GPU culling is RendererCullTest's).
TEST_F(RendererTest, EveryVisibleInstanceIsDrawnAndCulledOnesAreNot) {
    ASSERT_TRUE(InitRenderer());
    core::ConsoleSystem::Instance().Execute("r.cull 0");
    core::World world;
    FillGrid(world);
    Log().Clear();
    // Three frames: both frame slots grow their own buffer, then one is used again.
    const Image image = Render(world, kGridEye, kGridTarget, 3);
    EXPECT_EQ(renderer->lastFrameVisibleCount, uint32_t(kGridInstances));
    EXPECT_EQ(renderer->lastFrameInstanceCount, uint32_t(kGridInstances));
    EXPECT_EQ(renderer->lastFrameDroppedCount, 0u);
    EXPECT_EQ(Log().Count("Instance buffer of frame slot 0 grown to 10000 instances"), 1u);
    EXPECT_EQ(Log().Count("Instance buffer of frame slot 1 grown to 10000 instances"), 1u);
    EXPECT_FALSE(Log().Contains("visible instances not drawn"));
    // The near rows are red, the far rows (instances 4,096 and later) green.
    EXPECT_LT(GreenOverRed(image, {0.0f, 0.04f, 1.5f}), -40.0);
    EXPECT_GT(GreenOverRed(image, {0.0f, 0.04f, 6.5f}), 40.0);

    core::World behind;
    AddShape(behind, 0, {0.0f, 0.5f, -40.0f}, glm::vec4(1.0f));  // behind the camera
    AddShape(behind, 0, {0.0f, 0.5f, 2.0f}, glm::vec4(1.0f));
    (void)Render(behind, kEye, kTarget, 1);
    EXPECT_EQ(renderer->lastFrameVisibleCount, 1u);
    EXPECT_EQ(renderer->lastFrameInstanceCount, 1u);
}

// Past the instance limit the rest is dropped with one warning saying how many.
TEST_F(RendererTest, InstancesPastTheLimitAreReportedOnce) {
    renderer->settings.maxInstancesPerFrame = 6000;
    ASSERT_TRUE(InitRenderer());
    core::World world;
    FillGrid(world);
    Log().Clear();
    (void)Render(world, kGridEye, kGridTarget, 4);
    EXPECT_EQ(renderer->lastFrameVisibleCount, uint32_t(kGridInstances));
    EXPECT_EQ(renderer->lastFrameInstanceCount, 6000u);
    EXPECT_EQ(renderer->lastFrameDroppedCount, 4000u);
    EXPECT_EQ(Log().Count("DrawScene: 4000 of 10000 visible instances not drawn (the frame's instance buffer holds 6000)"),
              1u);
}

// A scene set bound before DrawScene is not rewritten in that frame: the slot
// draws what fits and grows at its next BeginFrame.
TEST_F(RendererTest, AnInstanceBufferBoundThisFrameGrowsAtTheSlotsNextFrame) {
    ASSERT_TRUE(InitRenderer());
    core::World world;
    FillGrid(world);
    const float aspect = float(renderer->displayWidth) / float(std::max(1u, renderer->displayHeight));
    const rhi::FrameView view = TestFrameView(world, kGridEye, kGridTarget, aspect);
    std::vector<uint32_t> drawn;
    for (int frame = 0; frame < 4; ++frame) {
        renderer->BeginFrame();
        renderer->DrawMesh(0, glm::mat4(1.0f), glm::vec4(1.0f), -1);
        renderer->DrawScene(view);
        renderer->EndFrame();
        drawn.push_back(renderer->lastFrameInstanceCount);
    }
    const std::vector<uint32_t> expected = {rhi::kInitialInstanceCapacity, rhi::kInitialInstanceCapacity,
                                            uint32_t(kGridInstances), uint32_t(kGridInstances)};
    EXPECT_EQ(drawn, expected);
}

TEST_F(RendererTest, CapturesAreTakenBeforePresentationAndWrittenAsPng) {
    ASSERT_TRUE(InitRenderer());
    const std::string path = (std::filesystem::temp_directory_path() / "zorv_renderer_capture.png").string();
    std::filesystem::remove(path);
    // Nothing was captured yet: refused, no file.
    EXPECT_FALSE(renderer->CaptureSwapchainToPNG(path));
    EXPECT_TRUE(Log().Contains("CaptureSwapchainToPNG: no captured frame"));
    EXPECT_FALSE(std::filesystem::exists(path));

    core::World world;
    FillShowcase(world);
    Image image = Render(world, kEye, kTarget);
    ASSERT_TRUE(renderer->CaptureSwapchainToPNG(path));
    int w = 0, h = 0, n = 0;
    unsigned char* decoded = stbi_load(path.c_str(), &w, &h, &n, 4);
    ASSERT_NE(decoded, nullptr);
    EXPECT_EQ(uint32_t(w), kTestWidth);
    EXPECT_EQ(uint32_t(h), kTestHeight);
    // Same pixels as the read-back, so the BGRA swap happened exactly once.
    EXPECT_EQ(0, std::memcmp(decoded, image.rgba.data(), image.rgba.size()));
    stbi_image_free(decoded);

    // Crop and downscale: a 16:9 piece at 64 pixels wide, opaque.
    ASSERT_TRUE(renderer->CaptureSwapchainToPNG(path, glm::vec4(0.0f, 0.0f, 160.0f, 90.0f), 64));
    decoded = stbi_load(path.c_str(), &w, &h, &n, 4);
    ASSERT_NE(decoded, nullptr);
    EXPECT_EQ(w, 64);
    EXPECT_EQ(h, 36);
    stbi_image_free(decoded);
    std::filesystem::remove(path);
}

// On a device whose frames are shown through the window the scene's passes
// can go ahead of the UI: the UI then blends over the composition in a second
// submission, and the frame is the one a single submission gives, with no hazard
// between the two. Elsewhere nothing goes ahead.
TEST_F(RendererTest, AFramesSceneSubmittedAheadOfItsUIGivesTheSamePicture) {
    renderer->enableSynchronizationValidation = true;
    ASSERT_TRUE(InitRenderer());
    const std::vector<uint8_t> coverage(64 * 64, 255);
    ASSERT_TRUE(renderer->UploadFontAtlas(coverage.data(), 64));
    // A half-covering translucent band across the middle, over sky and shapes.
    rhi::UIOverlayList band;
    const float y0 = kTestHeight * 0.35f, y1 = kTestHeight * 0.65f, x1 = kTestWidth * 0.8f;
    for (const auto& [x, y] : {std::pair{0.0f, y0}, {x1, y0}, {x1, y1}, {0.0f, y0}, {x1, y1}, {0.0f, y1}}) {
        rhi::UIOverlayVertex v;
        v.x = x;
        v.y = y;
        v.r = 0.9f;
        v.g = 0.2f;
        v.b = 0.1f;
        v.a = 0.5f;
        band.vertices.push_back(v);
    }
    band.batches.push_back({0, 6, 0, 0, int32_t(kTestWidth), int32_t(kTestHeight), 0});
    // Frames that depend on no history, so the two runs are comparable.
    renderer->settings.taaEnabled = false;
    core::World world;
    FillShowcase(world);
    const rhi::FrameView view = TestFrameView(world, kEye, kTarget, float(kTestWidth) / float(kTestHeight));
    const auto frames = [&](bool ahead) {
        bool wentAhead = false;
        for (int i = 0; i < 3; ++i) {
            if (i == 2) renderer->RequestFrameCapture();
            renderer->BeginFrame();
            renderer->DrawScene(view);
            if (ahead) {
                wentAhead = renderer->SubmitSceneAhead();
                EXPECT_FALSE(renderer->SubmitSceneAhead()) << "a frame's scene went ahead twice";
            }
            renderer->DrawUI(band);
            renderer->EndFrame();
        }
        Image image;
        EXPECT_TRUE(renderer->ReadCapturedFrame(image.rgba, image.width, image.height));
        return std::pair{image, wentAhead};
    };
    const Image together = frames(false).first;
    const auto [split, wentAhead] = frames(true);
    ASSERT_EQ(wentAhead, renderer->vkSwapchain->hostPresent) << "shown through the window, and only then";
    ASSERT_FALSE(together.rgba.empty());
    EXPECT_EQ(DifferingBytes(together, split), 0u);
    EXPECT_EQ(together.rgba.size(), split.rgba.size());
    // The band shows: the frame is not the scene alone.
    const uint8_t* inside = together.At(kTestWidth / 4, kTestHeight / 2);
    EXPECT_GT(int(inside[0]) - int(inside[2]), 40) << "the UI band was not drawn";
    for (const std::string& m : RendererEnvironment::Get().ValidationProblems()) {
        EXPECT_EQ(m.find("SYNC-HAZARD"), std::string::npos) << m;
    }
    EXPECT_FALSE(renderer->SubmitSceneAhead()) << "outside a frame nothing goes ahead";
}

namespace {

// A quad of one colour as its own batch, clipped to `clip` (x, y, width, height).
void AddQuad(rhi::UIOverlayList& list, float x0, float y0, float x1, float y1, glm::vec4 colour, glm::ivec4 clip) {
    const uint32_t first = static_cast<uint32_t>(list.vertices.size());
    for (const auto& [x, y] : {std::pair{x0, y0}, {x1, y0}, {x1, y1}, {x0, y0}, {x1, y1}, {x0, y1}}) {
        rhi::UIOverlayVertex v;
        v.x = x;
        v.y = y;
        v.r = colour.r;
        v.g = colour.g;
        v.b = colour.b;
        v.a = colour.a;
        list.vertices.push_back(v);
    }
    list.batches.push_back({first, 6, clip.x, clip.y, clip.z, clip.w, 0});
}

}  // namespace

// Shown through the window, a frame's image keeps what the UI drew around the
// scene and only what changed since the image was last drawn is drawn again:
// every frame of a UI that changes in each way (a batch's vertices, its clip, a
// batch more or less, the scene's rectangle) is byte for byte the frame a whole
// redraw gives.
TEST_F(RendererTest, AUIRedrawnOnlyWhereItChangedGivesTheWholeRedrawsFrames) {
    ASSERT_TRUE(InitRenderer());
    const std::vector<uint8_t> coverage(64 * 64, 255);
    ASSERT_TRUE(renderer->UploadFontAtlas(coverage.data(), 64));
    if (!renderer->vkSwapchain->hostPresent) GTEST_SKIP() << "frames are not shown through the window here";
    renderer->settings.taaEnabled = false;
    core::World world;
    FillShowcase(world);
    const float w = float(kTestWidth), h = float(kTestHeight);
    const glm::ivec4 all{0, 0, int(kTestWidth), int(kTestHeight)};
    // Frame by frame: the scene's rectangle and the UI over and around it.
    struct Step {
        glm::vec4 scene;
        std::vector<std::pair<glm::vec4, glm::ivec4>> quads;  // edges, clip
    };
    const glm::vec4 panel{0.0f, 0.0f, w * 0.25f, h}, band{0.0f, h * 0.4f, w, h * 0.6f};
    const glm::vec4 scene{w * 0.25f, 0.0f, w * 0.75f, h}, wider{w * 0.2f, 0.0f, w * 0.8f, h};
    const std::vector<Step> steps = {
        {scene, {{panel, all}, {band, all}}},
        {scene, {{panel, all}, {band, all}}},
        {scene, {{panel, all}, {band, all}, {{10, 10, 40, 30}, all}}},
        {scene, {{panel, all}, {band, all}, {{10, 10, 40, 30}, all}}},
        {scene, {{panel, all}, {band, all}, {{20, 40, 50, 60}, all}}},
        {scene, {{panel, all}, {band, all}, {{20, 40, 50, 60}, {0, 0, 30, 50}}}},
        {scene, {{panel, all}, {band, all}}},
        {scene, {{panel, all}, {band, all}}},
        {wider, {{{0.0f, 0.0f, w * 0.2f, h}, all}, {band, all}}},
        {wider, {{{0.0f, 0.0f, w * 0.2f, h}, all}, {band, all}}},
        {scene, {{panel, all}, {band, all}}},
        {scene, {{panel, all}, {band, all}}},
    };
    const auto frames = [&](bool whole) {
        std::vector<Image> images;
        for (const Step& step : steps) {
            renderer->sceneView = {step.scene.x, step.scene.y, step.scene.z - step.scene.x, step.scene.w - step.scene.y, true};
            rhi::UIOverlayList list;
            const glm::vec4 colours[] = {{0.2f, 0.25f, 0.3f, 1.0f}, {0.9f, 0.2f, 0.1f, 0.5f}, {0.1f, 0.9f, 0.2f, 0.7f}};
            for (size_t i = 0; i < step.quads.size(); ++i) {
                const auto& [edges, clip] = step.quads[i];
                AddQuad(list, edges.x, edges.y, edges.z, edges.w, colours[std::min<size_t>(i, 2)], clip);
            }
            if (whole) renderer->uiOverlay->ForgetDrawnImages();
            const rhi::FrameView view = TestFrameView(world, kEye, kTarget, (step.scene.z - step.scene.x) / h);
            renderer->RequestFrameCapture();
            renderer->BeginFrame();
            EXPECT_TRUE(renderer->windowPixelsKept);
            renderer->DrawScene(view);
            renderer->DrawUI(list);
            renderer->EndFrame();
            Image image;
            EXPECT_TRUE(renderer->ReadCapturedFrame(image.rgba, image.width, image.height));
            images.push_back(std::move(image));
        }
        return images;
    };
    (void)frames(true);  // the renderer's first frames differ from the ones after (tables still filling)
    const std::vector<Image> redrawn = frames(true);
    const std::vector<Image> kept = frames(false);
    ASSERT_EQ(redrawn.size(), kept.size());
    for (size_t i = 0; i < kept.size(); ++i) {
        ASSERT_FALSE(kept[i].rgba.empty()) << "frame " << i;
        EXPECT_EQ(DifferingBytes(redrawn[i], kept[i]), 0u) << "frame " << i;
    }
    // The square drawn beside the scene shows, and goes again.
    EXPECT_GT(DifferingBytes(kept[2], kept[1]), 0u);
    EXPECT_EQ(DifferingBytes(kept[7], kept[1]), 0u);
}

TEST_F(RendererTest, ResizeRebuildsTheTargetsAndRewritesTheSameSets) {
    ASSERT_TRUE(InitRenderer());
    core::World world;
    FillShowcase(world);
    (void)Render(world, kEye, kTarget);
    const VkDescriptorSet compositeSet = renderer->composite->set;
    // The cascades do not depend on the window: a resize keeps them and their set.
    const VkDescriptorSet shadowSet = renderer->shadows->set;
    const VkImage cascade0 = renderer->shadows->cascades[0].image;
    ASSERT_NE(shadowSet, VK_NULL_HANDLE);

    SDL_SetWindowSize(Window().GetSDLWindow(), 240, 160);
    SDL_SyncWindow(Window().GetSDLWindow());
    Window().PumpEvents();
    for (int i = 0; i < 3; ++i) renderer->Resize(uint32_t(Window().GetPixelWidth()), uint32_t(Window().GetPixelHeight()));
    Image image = Render(world, kEye, kTarget);
    EXPECT_EQ(image.width, renderer->displayWidth);
    EXPECT_EQ(image.height, renderer->displayHeight);
    EXPECT_EQ(renderer->renderWidth, renderer->displayWidth);
    EXPECT_EQ(renderer->composite->set, compositeSet);
    EXPECT_EQ(renderer->shadows->set, shadowSet);
    EXPECT_EQ(renderer->shadows->cascades[0].image, cascade0);
    EXPECT_TRUE(renderer->overflowPools.empty());
    EXPECT_EQ(TagBytes("RHI/DepthTarget"), uint64_t(renderer->renderWidth) * renderer->renderHeight * 4);
    EXPECT_EQ(TagBytes("RHI/HDRTarget"), uint64_t(renderer->renderWidth) * renderer->renderHeight * 8);
    EXPECT_GT(image.DistinctColours(), 50u);

    // A minimised window (zero size) changes nothing.
    const uint32_t before = renderer->displayWidth;
    renderer->Resize(0, 0);
    EXPECT_EQ(renderer->displayWidth, before);

    SDL_SetWindowSize(Window().GetSDLWindow(), int(kTestWidth), int(kTestHeight));
    SDL_SyncWindow(Window().GetSDLWindow());
    Window().PumpEvents();
    renderer->Resize(kTestWidth, kTestHeight);
}

// Made on every device, meshlet path or not: at the render extent, its bytes
// tracked, cleared to "no instance" (the composite's view of it is black
// before any meshlet is drawn) and made again with the render scale.
TEST_F(RendererTest, VisibilityBufferFollowsTheRenderExtentOnEveryDevice) {
    Log().Clear();
    ASSERT_TRUE(InitRenderer());
    core::World world;
    FillShowcase(world);
    core::ConsoleSystem& console = core::ConsoleSystem::Instance();
    struct Step {
        const char* line;
        uint32_t width, height;
        const char* ready;
    };
    const Step steps[] = {
        {nullptr, kTestWidth, kTestHeight, "Visibility buffer ready (320x180 R32_UINT, 225 KB)"},
        // 160 x 90 x 4 = 57600 bytes: the KB are whole.
        {"r.renderScale 0.5", kTestWidth / 2, kTestHeight / 2, "Visibility buffer ready (160x90 R32_UINT, 56 KB)"},
        {"r.renderScale 1", kTestWidth, kTestHeight, "Visibility buffer ready (320x180 R32_UINT, 225 KB)"},
    };
    for (const Step& step : steps) {
        SCOPED_TRACE(step.line ? step.line : "start-up");
        if (step.line) {
            Log().Clear();
            console.Execute(step.line);
        }
        EXPECT_EQ(Log().Count("Visibility buffer ready"), 1u);
        EXPECT_TRUE(Log().Contains(step.ready));
        const rhi::GpuImage& ids = renderer->visibilityBuffer;
        ASSERT_NE(ids.view, VK_NULL_HANDLE);
        ASSERT_NE(ids.sampler, VK_NULL_HANDLE);
        ASSERT_NE(renderer->visibilityDepth.view, VK_NULL_HANDLE);
        EXPECT_EQ(ids.width, step.width);
        EXPECT_EQ(ids.height, step.height);
        EXPECT_EQ(renderer->visibilityDepth.width, step.width);
        EXPECT_EQ(TagBytes("RHI/Visibility"), uint64_t(step.width) * step.height * 8);
        renderer->settings.radiantSDFVizMesh = 10;
        const Image view = Render(world, kEye, kTarget);
        EXPECT_EQ(view.DistinctColours(), 1u);
        EXPECT_LT(view.Luma(0, 0, view.width, view.height), 0.5);
        renderer->settings.radiantSDFVizMesh = 0;
    }
    renderer->Shutdown();
    EXPECT_EQ(TagBytes("RHI/Visibility"), 0u);
}

TEST_F(RendererTest, RuntimeMeshesAreHandedOutInOrderAndUpdatedInRange) {
    ASSERT_TRUE(InitRenderer());
    const rhi::MeshData cube = rhi::MeshData::CreateCube(2.0f);
    const uint32_t first = renderer->AllocateRuntimeMesh(cube, false);
    const uint32_t second = renderer->AllocateRuntimeMesh(cube, true);
    EXPECT_EQ(first, 9u);
    EXPECT_EQ(second, 10u);
    EXPECT_TRUE(renderer->UpdateRuntimeMesh(second, rhi::MeshData::CreateCube(2.0f)));
    // A dynamic mesh with unchanged counts keeps its megabuffer range.
    EXPECT_TRUE(renderer->meshes[second].inMegabuffer);
    struct Case {
        uint32_t id;
    };
    for (const Case& c : {Case{8}, Case{11}, Case{569}}) {
        Log().Clear();
        EXPECT_FALSE(renderer->UpdateRuntimeMesh(c.id, cube)) << c.id;
        EXPECT_TRUE(Log().Contains("not in runtime range [9,11)")) << c.id;
    }
    // Bounds: built-in table, a static slot's own box, a dynamic slot widened, anything else +-50.
    glm::vec3 mn, mx;
    renderer->MeshLocalBounds(1, mn, mx);
    EXPECT_EQ(mn, glm::vec3(-0.5f, -0.01f, -0.5f));
    renderer->MeshLocalBounds(first, mn, mx);
    EXPECT_EQ(mx, glm::vec3(1.0f));
    renderer->MeshLocalBounds(second, mn, mx);
    EXPECT_EQ(mx, glm::vec3(1.0f + 1.5f));
    renderer->MeshLocalBounds(300, mn, mx);
    EXPECT_EQ(mx, glm::vec3(50.0f));
    // An empty mesh is accepted but has nothing to draw.
    const uint32_t empty = renderer->AllocateRuntimeMesh(rhi::MeshData{}, false);
    EXPECT_EQ(empty, 11u);
    EXPECT_FALSE(renderer->meshes[empty].hasGeometry);
    EXPECT_FALSE(renderer->meshes[empty].vertexBuffer);
}

TEST_F(RendererTest, TexturesGetConsecutiveIdsAndFailuresConsumeNone) {
    ASSERT_TRUE(InitRenderer());
    const uint64_t before = TagBytes("RHI/Texture");
    std::vector<uint8_t> pixels(256 * 256 * 4, 200);
    const uint32_t a = renderer->CreateTexture(256, 256, pixels.data(), 1);
    EXPECT_EQ(a, 7u);
    EXPECT_EQ(TagBytes("RHI/Texture") - before, 349525u);
    rhi::TextureDesc bad;  // zero size
    EXPECT_EQ(renderer->CreateGPUTexture(bad), rhi::kInvalidId);
    EXPECT_TRUE(Log().Contains("Failed to create GPU texture (0x0)"));
    EXPECT_EQ(renderer->CreateTexture(0, 4, pixels.data(), 0), 0u);
    rhi::TextureDesc plain;
    plain.width = plain.height = 16;
    plain.pixels = pixels.data();
    EXPECT_EQ(renderer->CreateGPUTexture(plain), 8u);
    // Without bindless texturing (this device) no texture has a slot.
    if (!renderer->IsBindlessTextureAvailable()) {
        EXPECT_EQ(renderer->textureTable[8].bindlessSlot, -1);
        EXPECT_TRUE(renderer->setToBindlessSlot.empty());
    }
    EXPECT_NE(renderer->textureTable[8].set, VK_NULL_HANDLE);
}

TEST_F(RendererTest, DestroyingAnUninitialisedRendererReleasesNothing) {
    Log().Clear();
    renderer.reset();
    EXPECT_FALSE(Log().Contains("Renderer shut down"));
    rhi::RendererCore r;
    r.SetShadowMapResolution(3000);
    EXPECT_EQ(r.settings.shadowMapResolution, 4096u);
}

TEST_F(RendererTest, CullStatisticsReportEverySixtiethFrame) {
    ASSERT_TRUE(InitRenderer());
    renderer->settings.cullStatsEnabled = true;
    core::World world;
    for (int i = 0; i < 3; ++i) AddShape(world, 2, {float(i) - 1.0f, 0.5f, 0.0f}, glm::vec4(1.0f));
    AddShape(world, 0, {0.0f, 0.5f, 2.0f}, glm::vec4(1.0f));
    // The GPU path counts candidates, the CPU path the instances it kept.
    Log().Clear();
    for (int frame = 0; frame < 60; ++frame) (void)Render(world, kEye, kTarget, 1);
    EXPECT_TRUE(Log().Contains("[cull] gpu: 4 candidates across slots [1/0/3/0]"));
    core::ConsoleSystem::Instance().Execute("r.cull 0");
    Log().Clear();
    for (int frame = 0; frame < 59; ++frame) (void)Render(world, kEye, kTarget, 1);
    EXPECT_FALSE(Log().Contains("[cull] cpu:"));
    (void)Render(world, kEye, kTarget, 1);
    EXPECT_TRUE(Log().Contains("[cull] cpu: 4 instances drawn across slots [1/0/3/0]"));
    EXPECT_TRUE(Log().Contains("[cull] 2 draw slots (0 outside the megabuffer, allInMega=1), 4 instances,"));
    // Heaviest first: the three spheres before the cube.
    const uint32_t sphereTris = renderer->MeshIndexCount(2) / 3;
    EXPECT_TRUE(Log().Contains("[cull] heaviest slots: slot2=3x" + std::to_string(sphereTris) + "(" +
                               std::to_string(3 * sphereTris) + " tris) slot0=1x12(12 tris)"));
}

TEST_F(RendererTest, AssetHostLoadsImagesAsTextures) {
    ASSERT_TRUE(InitRenderer());
    rhi::RendererAssetHost host(*renderer);
    const std::string path = (std::filesystem::temp_directory_path() / "zorv_asset_host.png").string();
    std::vector<uint8_t> pixels(8 * 8 * 4, 128);
    ASSERT_TRUE(stbi_write_png(path.c_str(), 8, 8, 4, pixels.data(), 8 * 4));
    const uint32_t id = host.LoadTexture(path, true);
    EXPECT_EQ(id, 7u);
    EXPECT_EQ(renderer->textureTable[id].texture->GetFormat(), rhi::Format::R8G8B8A8_SRGB);
    EXPECT_EQ(host.LoadTexture(path + ".missing", false), 0u);
    EXPECT_EQ(host.AllocateRuntimeMesh(rhi::MeshData::CreateSphere(8, 4, 1.0f), false), 9u);
    EXPECT_TRUE(host.HasGpuSkinning());
    EXPECT_EQ(host.RegisterSkinnedMesh(rhi::MeshData::CreateCube(1.0f), 4), 10);
    std::filesystem::remove(path);
}

TEST_F(RendererTest, ConsoleCommandsWorkWhileTheRendererLivesAndGoWithIt) {
    ASSERT_TRUE(InitRenderer());
    core::ConsoleSystem& console = core::ConsoleSystem::Instance();
    EXPECT_NE(console.Execute("r.gpumem 3").find("GPU memory (vkAllocateMemory): "), std::string::npos);
    EXPECT_EQ(console.Execute("r.profilegpu.auto 2"), "r.profilegpu.auto: reporting in 2 frames");
    EXPECT_EQ(console.Execute("r.profilegpu.auto 0"), "r.profilegpu.auto: reporting in 1 frames");
    core::World world;
    FillShowcase(world);
    Log().Clear();
    for (int i = 0; i < 4; ++i) (void)Render(world, kEye, kTarget, 1);
    EXPECT_TRUE(Log().Contains("r.profilegpu report:"));
    const std::string table = console.Execute("r.profilegpu");
    for (const char* row : {"pass (ms)", "Frame", "AtmosphereLUTs", "Scene", "StaticDraws", "Sky+Ground", "Composite"}) {
        EXPECT_NE(table.find(row), std::string::npos) << row << " in\n" << table;
    }
    renderer->Shutdown();
    EXPECT_NE(console.Execute("r.profilegpu").find("Unknown command"), std::string::npos);
}

TEST_F(RendererTest, AChildIsDrawnWhereItsWorldMatrixPutsIt) {
    ASSERT_TRUE(InitRenderer());
    core::World world;
    // The parent is moved and turned half round: the child's local offset (-4, 0, 0)
    // lands at world (2, 0.5, 0), far from the local placement (-4, 0, 0).
    const EntityID parent = AddShape(world, 0, {-2.0f, 0.5f, 0.0f}, {0.9f, 0.1f, 0.1f, 1.0f});
    world.GetComponent<Transform>(parent).rotation = glm::angleAxis(glm::pi<float>(), glm::vec3(0.0f, 1.0f, 0.0f));
    const EntityID child = AddShape(world, 0, {-4.0f, 0.0f, 0.0f}, {0.1f, 0.9f, 0.1f, 1.0f});
    ASSERT_TRUE(world.SetParent(child, parent));

    const Image image = Render(world, kEye, kTarget, 2);
    const float aspect = float(image.width) / float(std::max(1u, image.height));
    const glm::mat4 vp = TestViewProjection(kEye, kTarget, aspect);
    auto green = [&](const glm::vec3& p) {
        const glm::vec4 clip = vp * glm::vec4(p, 1.0f);
        const uint32_t x = uint32_t((clip.x / clip.w * 0.5f + 0.5f) * float(image.width));
        const uint32_t y = uint32_t((clip.y / clip.w * 0.5f + 0.5f) * float(image.height));
        const double g = image.Mean(x - 3, y - 3, x + 3, y + 3, 1);
        return g - std::max(image.Mean(x - 3, y - 3, x + 3, y + 3, 0), image.Mean(x - 3, y - 3, x + 3, y + 3, 2));
    };
    EXPECT_GT(green({2.0f, 0.5f, 0.0f}), 40.0) << "the child is missing from its world placement";
    EXPECT_LT(green({-4.0f, 0.3f, 0.0f}), 10.0) << "the child is drawn at its local placement";
    EXPECT_LT(green({-2.0f, 0.5f, 0.0f}), 0.0) << "the parent (red) is not at its own placement";
}

TEST_F(RendererTest, LightEntitiesReachTheGroundAtTheirWorldPlacement) {
    ASSERT_TRUE(InitRenderer());
    core::World world;
    const glm::vec3 eye{0.0f, 4.0f, -6.0f}, target{0.0f, 0.0f, 2.0f};
    renderer->settings.sunIntensity = 0.2f;  // a dim sun, so the lights stand out
    renderer->settings.fogEnabled = false;
    auto centreRed = [&](const Image& img) {
        return img.Mean(kTestWidth / 2 - 20, kTestHeight / 2 - 10, kTestWidth / 2 + 20, kTestHeight / 2 + 10, 0) -
               img.Mean(kTestWidth / 2 - 20, kTestHeight / 2 - 10, kTestWidth / 2 + 20, kTestHeight / 2 + 10, 2);
    };
    const double unlit = centreRed(Render(world, eye, target));

    // The point light is the child of a parent at the target: it shines from the parent's placement.
    const EntityID parent = world.CreateEntity();
    Transform parentPlace;
    parentPlace.position = target;
    world.AddComponent(parent, parentPlace);
    const EntityID pointEntity = world.CreateEntity();
    Transform above;
    above.position = {0.0f, 1.0f, 0.0f};
    world.AddComponent(pointEntity, above);
    ASSERT_TRUE(world.SetParent(pointEntity, parent));
    PointLightComponent point;
    point.color = {1.0f, 0.1f, 0.05f};
    point.intensity = 40.0f;
    point.radius = 10.0f;
    world.AddComponent(pointEntity, point);
    const double pointLit = centreRed(Render(world, eye, target));
    EXPECT_GT(pointLit, unlit + 20.0);
    // The light's clusters are marked in the slots' cluster masks, and cleared again once it goes.
    const rhi::ClusterGridDesc grid;
    const uint32_t maskWords = (grid.x * grid.y * grid.z + 31) / 32;
    auto marked = [&](uint32_t slot) {
        renderer->device->WaitIdle();
        const auto* words = static_cast<const uint32_t*>(renderer->clusterActiveBuffers[slot]->Map());
        return words != nullptr && std::any_of(words, words + maskWords, [](uint32_t w) { return w != 0; });
    };
    for (uint32_t f = 0; f < rhi::kFramesInFlight; ++f) EXPECT_TRUE(marked(f)) << "slot " << f;
    world.DestroyEntity(pointEntity);
    EXPECT_NEAR(centreRed(Render(world, eye, target)), unlit, 3.0);
    for (uint32_t f = 0; f < rhi::kFramesInFlight; ++f) EXPECT_FALSE(marked(f)) << "slot " << f;

    const EntityID spotEntity = world.CreateEntity();
    Transform spotPlace;
    spotPlace.position = target + glm::vec3(0.0f, 3.0f, 0.0f);
    world.AddComponent(spotEntity, spotPlace);
    SpotLightComponent spot;
    spot.direction = {0.0f, -1.0f, 0.0f};
    spot.color = {1.0f, 0.1f, 0.05f};
    spot.intensity = 80.0f;
    spot.innerConeAngle = 25.0f;
    spot.outerConeAngle = 40.0f;
    spot.range = 20.0f;
    world.AddComponent(spotEntity, spot);
    const double spotLit = centreRed(Render(world, eye, target));
    EXPECT_GT(spotLit, unlit + 20.0);
    // Turned upside down by its entity's rotation, the same spot light points away and gives nothing.
    world.GetComponent<Transform>(spotEntity).rotation = glm::angleAxis(glm::pi<float>(), glm::vec3(1.0f, 0.0f, 0.0f));
    EXPECT_NEAR(centreRed(Render(world, eye, target)), unlit, 3.0);
}

// r.renderScale rebuilds the scaled targets; asked for inside a recorded frame
// it waits for the next one. Many changes release what each one replaced:
// device memory and descriptor pools stay flat.
TEST_F(RendererTest, RenderScaleFromTheConsoleRebuildsTheTargetsWithoutLeaking) {
    ASSERT_TRUE(InitRenderer());
    core::World world;
    FillShowcase(world);
    core::ConsoleSystem& console = core::ConsoleSystem::Instance();
    (void)Render(world, kEye, kTarget);
    const uint64_t memoryBefore = rhi::vulkan::GetTrackedGpuMemoryBytes();

    EXPECT_EQ(console.Execute("r.renderScale 0.5"), "r.renderScale = 0.500000");
    EXPECT_EQ(renderer->renderWidth, kTestWidth / 2);
    EXPECT_EQ(TagBytes("RHI/HDRTarget"), uint64_t(kTestWidth / 2) * (kTestHeight / 2) * 8);
    Image half = Render(world, kEye, kTarget);
    EXPECT_EQ(half.width, kTestWidth) << "the picture keeps the display size";

    // Inside a frame: applied when the next frame begins.
    renderer->BeginFrame();
    EXPECT_EQ(console.Execute("r.renderScale 1"), "r.renderScale = 1.000000");
    EXPECT_EQ(renderer->renderWidth, kTestWidth / 2);
    renderer->EndFrame();
    renderer->BeginFrame();
    EXPECT_EQ(renderer->renderWidth, kTestWidth);
    renderer->EndFrame();

    for (int i = 0; i < 12; ++i) {
        console.Execute(i % 2 == 0 ? "r.renderScale 0.5" : "r.renderScale 1");
        (void)Render(world, kEye, kTarget, 1);
    }
    EXPECT_EQ(renderer->renderWidth, kTestWidth);
    EXPECT_EQ(rhi::vulkan::GetTrackedGpuMemoryBytes(), memoryBefore);
    EXPECT_TRUE(renderer->overflowPools.empty());
    EXPECT_EQ(TagBytes("RHI/HDRTarget"), uint64_t(kTestWidth) * kTestHeight * 8);
}

// The pyramid follows the render size, its sets rewritten in place; the
// threshold and intensity decide what it adds, and off it adds nothing.
TEST_F(RendererTest, BloomAddsLightAboveTheThresholdAndFollowsTheRenderSize) {
    ASSERT_TRUE(InitRenderer());
    ASSERT_TRUE(renderer->bloom->IsAvailable());
    EXPECT_EQ(renderer->bloom->mips[0].width, kTestWidth / 2);
    EXPECT_EQ(renderer->bloom->mips[1].height, (kTestHeight + 3) / 4);
    core::World world;
    AddShape(world, 0, {0.0f, 0.5f, 0.0f}, {1.0f, 1.0f, 1.0f, 1.0f});
    renderer->settings.sunDirection = glm::vec3(0.0f, -0.3f, 1.0f);
    renderer->settings.sunIntensity = 0.0f;
    renderer->settings.lensFlare = 0.0f;
    // Each setting is measured on its own frames: no history carried between them.
    renderer->settings.taaEnabled = false;
    // A point light just in front of the box lights its face far above the threshold.
    const EntityID lamp = world.CreateEntity();
    world.AddComponent(lamp, Transform{});
    PointLightComponent point;
    point.position = {0.0f, 0.6f, -1.0f};
    point.intensity = 80.0f;
    point.radius = 2.5f;
    world.AddComponent(lamp, point);
    // Beside the box, where only a glow can reach.
    auto beside = [](const Image& image) {
        return image.Luma(kTestWidth / 2 + 13, kTestHeight / 2 - 4, kTestWidth / 2 + 19, kTestHeight / 2 + 4);
    };
    renderer->settings.bloomEnabled = false;
    (void)Render(world, kEye, kTarget, 4);  // the sky tables settle on the night sun first
    const double off = beside(Render(world, kEye, kTarget));
    renderer->settings.bloomEnabled = true;
    const double on = beside(Render(world, kEye, kTarget));

    renderer->settings.bloomIntensity = 0.0f;
    const double none = beside(Render(world, kEye, kTarget));
    renderer->settings.bloomIntensity = 0.6f;
    renderer->settings.bloomThreshold = 50.0f;
    const double belowThreshold = beside(Render(world, kEye, kTarget));
    EXPECT_GT(on, off + 8.0) << "on " << on << " off " << off;
    EXPECT_NEAR(none, off, 1.0);
    EXPECT_NEAR(belowThreshold, off, 1.0);

    const std::array<VkDescriptorSet, 3> sets = renderer->bloom->sets;
    EXPECT_EQ(core::ConsoleSystem::Instance().Execute("r.renderScale 0.5"), "r.renderScale = 0.500000");
    EXPECT_EQ(renderer->bloom->mips[0].width, kTestWidth / 4);
    EXPECT_EQ(renderer->bloom->sets, sets);
    EXPECT_EQ(TagBytes("RHI/Bloom"), uint64_t(80 * 45 + 40 * 23) * 8);
    (void)Render(world, kEye, kTarget);
    core::ConsoleSystem::Instance().Execute("r.renderScale 1");
}

// TAA: the first frame after a reset passes the frame through; a still camera
// converges to the unjittered picture; the two sides alternate, the jitter
// walks its table, and off nothing is jittered or resolved. The targets follow
// the render size with the same sets.
TEST_F(RendererTest, TemporalAAResolvesAgainstTheHistoryAndFollowsTheRenderSize) {
    ASSERT_TRUE(InitRenderer());
    rhi::TemporalAAPass& taa = *renderer->taa;
    ASSERT_TRUE(taa.IsActive(*renderer));
    EXPECT_EQ(taa.targets[0].width, kTestWidth);
    core::World world;
    FillShowcase(world);
    core::ConsoleSystem& console = core::ConsoleSystem::Instance();

    EXPECT_EQ(console.Execute("r.taa 0"), "r.taa = 0");
    const Image off = Render(world, kEye, kTarget, 3);
    EXPECT_EQ(taa.currentJitter, glm::vec2(0.0f));
    EXPECT_FALSE(taa.historyValid);
    EXPECT_FALSE(renderer->motion->recordedThisFrame) << "no consumer of the motion vectors";

    EXPECT_EQ(console.Execute("r.taa 1"), "r.taa = 1");
    EXPECT_FALSE(taa.historyValid);
    EXPECT_EQ(taa.jitterCounter, 0u);
    const uint32_t sideBefore = taa.index;
    const Image first = Render(world, kEye, kTarget, 1);
    EXPECT_TRUE(taa.historyValid);
    EXPECT_EQ(taa.index, 1 - sideBefore);
    EXPECT_FALSE(renderer->motion->recordedThisFrame) << "TAA reprojects from depth: the upscaler alone reads them";
    EXPECT_EQ(renderer->motion->previousViewProj, renderer->unjitteredViewProj);
    EXPECT_EQ(taa.previousViewProj, renderer->unjitteredViewProj);
    EXPECT_EQ(taa.jitterCounter, 1u);
    EXPECT_EQ(taa.currentJitter, rhi::TaaJitter(0, renderer->renderWidth, renderer->renderHeight));
    // Entry 0 moves only by a third of a pixel vertically: the picture is the unjittered one but for edges.
    EXPECT_NEAR(first.Luma(0, 0, kTestWidth, kTestHeight), off.Luma(0, 0, kTestWidth, kTestHeight), 1.0);

    const Image settled = Render(world, kEye, kTarget, 20);
    EXPECT_EQ(taa.jitterCounter, 21u % 16u);
    EXPECT_NEAR(settled.Luma(0, 0, kTestWidth, kTestHeight), off.Luma(0, 0, kTestWidth, kTestHeight), 1.5);
    // The shapes stay where they are: their rows match the unjittered frame.
    EXPECT_NEAR(settled.Luma(0, kTestHeight / 2 - 10, kTestWidth, kTestHeight / 2 + 10),
                off.Luma(0, kTestHeight / 2 - 10, kTestWidth, kTestHeight / 2 + 10), 3.0);

    // A moving camera keeps resolving without a validation message and ends near its still frame.
    for (int i = 0; i < 12; ++i) (void)Render(world, kEye + glm::vec3(0.1f * i, 0.0f, 0.0f), kTarget, 1);
    const Image moved = Render(world, kEye, kTarget, 16);
    EXPECT_NEAR(moved.Luma(0, 0, kTestWidth, kTestHeight), settled.Luma(0, 0, kTestWidth, kTestHeight), 1.5);

    const std::array<VkDescriptorSet, 2> sets = taa.sets;
    const uint64_t memoryBefore = rhi::vulkan::GetTrackedGpuMemoryBytes();
    EXPECT_EQ(console.Execute("r.renderScale 0.5"), "r.renderScale = 0.500000");
    EXPECT_EQ(taa.targets[1].width, kTestWidth / 2);
    EXPECT_EQ(renderer->motion->target.height, kTestHeight / 2);
    EXPECT_FALSE(taa.historyValid);
    EXPECT_EQ(taa.sets, sets);
    (void)Render(world, kEye, kTarget, 2);
    EXPECT_TRUE(taa.historyValid);
    console.Execute("r.renderScale 1");
    EXPECT_EQ(rhi::vulkan::GetTrackedGpuMemoryBytes(), memoryBefore);
}
