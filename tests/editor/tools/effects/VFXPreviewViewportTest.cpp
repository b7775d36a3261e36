// The VFX preview drawn on its own: the orbit camera's limits, orbit and zoom
// from the mouse (only for a drag that began inside), and which particles it
// draws, how large and in which colour, farthest first.

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "editor/shell/asseteditors/PreviewOrbitCamera.h"
#include "editor/tools/effects/VFXPreviewViewport.h"
#include "effects/ParticleManager.h"
#include "effects/VFXAsset.h"
#include "effects/VFXSystemRuntime.h"
#include "tests/ui/GuiTestFixture.h"

namespace zorv::editor {
namespace {

// The rectangle does not start at the origin, so a result left in viewport-local pixels would miss
// its absolute position. Inside runs from x 100 to 500 and y 50 to 350, with the centre at (300,
// 200).
constexpr ui::Rect kView{100.0f, 50.0f, 400.0f, 300.0f};

// The camera and the drag flag live here and not in the drawing call, so a drag can span several
// frames. The instance is bound to the addresses of system and particles, which are declared
// before it and so outlive it.
class VFXPreview : public ui::test::GuiFrames {
protected:
    // Without an instance both the manager and the instance are null, while the system is still
    // passed. The count is taken out of the frame's lambda through a captured local.
    uint32_t Draw(bool withInstance = true) {
        uint32_t drawn = 0;
        Frame([&] {
            drawn = DrawVFXPreviewViewport(gui, kView, camera, dragging, withInstance ? &particles : nullptr,
                                           withInstance ? &instance : nullptr, &system);
        });
        return drawn;
    }
    // Binds a system of one emitter per renderer kind given, each with a pool of 8.
    void Bind(const std::vector<uint8_t>& renderers) {
        system.emitters.clear();
        for (uint8_t r : renderers) {
            rhi::VFXEmitterDef e;
            e.maxParticles = 8;
            e.renderer = r;
            system.emitters.push_back(e);
        }
        // Binding comes after the emitter list is complete. Put then asks the instance which pool
        // belongs to which emitter.
        instance.Bind(&system, &particles);
    }
    // Writes straight into a pool slot, with no simulation step, so a test knows each position
    // exactly. The slot must be below the 8 that Bind asks for, and using the same slot twice
    // would count it twice in aliveCount.
    rhi::Particle& Put(uint32_t emitter, uint32_t slot, glm::vec3 position, float size, glm::vec4 color) {
        rhi::ParticlePool& pool = particles.GetPool(instance.GetEmitterPoolIndex(emitter));
        rhi::Particle& p = pool.particles[slot];
        p = {};
        p.position = position;
        p.size = size;
        p.color = color;
        p.alive = true;
        ++pool.aliveCount;
        return p;
    }
    // Copies the commands in the order they were issued, so index 0 is the disc painted first and
    // back() the one painted on top.
    std::vector<ui::FillRoundedRectCmd> Discs() const {
        std::vector<ui::FillRoundedRectCmd> out;
        for (const ui::DrawCommand& c : gui.drawList.commands)
            if (c.Kind() == ui::DrawCommandKind::FillRoundedRect) out.push_back(c.As<ui::FillRoundedRectCmd>());
        return out;
    }
    size_t Lines() const {
        size_t n = 0;
        for (const ui::DrawCommand& c : gui.drawList.commands) n += c.Kind() == ui::DrawCommandKind::Line;
        return n;
    }
    PreviewOrbitCamera camera;
    bool dragging = false;
    rhi::VFXSystemAsset system;
    rhi::ParticleManager particles;
    rhi::VFXSystemRuntime instance;
};

TEST(PreviewOrbitCamera, ClampsAfterEveryChangeAndMapsDepthFromNearToFar) {
    PreviewOrbitCamera camera;
    // 100000 / 200 is 500 radians, which must stop at the pitch limit, about 0.01 short of a
    // quarter turn.
    camera.Orbit(0.0f, 100000.0f, 0.0f);  // sensitivity 0 is 200
    EXPECT_FLOAT_EQ(camera.pitch, 1.5607964f);
    camera.Orbit(0.0f, -1.0e9f, 200.0f);
    EXPECT_FLOAT_EQ(camera.pitch, -1.5607964f);
    camera.Dolly(1.0f, 0.85f);
    EXPECT_FLOAT_EQ(camera.distance, 4.0f * 0.85f);
    // One step backwards divides by the factor: 3.4 / 0.85 is 4 again.
    camera.Dolly(-1.0f, 2.0f);  // a factor outside (0, 1) is 0.85
    EXPECT_NEAR(camera.distance, 4.0f, 1e-5f);
    // A hundred steps inward would leave 4 x 0.85^100, almost zero, so the lower limit of 0.5
    // takes over.
    camera.Dolly(100.0f, 0.85f);
    EXPECT_FLOAT_EQ(camera.distance, 0.5f);
    // A thousand steps outward come to roughly 10^70, beyond the range of a float, and must still
    // end at the upper limit.
    camera.Dolly(-1000.0f, 0.85f);
    EXPECT_FLOAT_EQ(camera.distance, 50.0f);
    // NaN makes every ordered comparison false, so a plain range check can let it through. Clamp
    // has to replace it with a finite angle.
    camera.yaw = std::nanf("");
    camera.Clamp();
    EXPECT_TRUE(std::isfinite(camera.yaw));

    // A new camera is needed because the one above was left at its limits with a replaced yaw.
    const PreviewOrbitCamera fresh;
    const glm::mat4 vp = fresh.ProjectionMatrix(1.0f) * fresh.ViewMatrix();
    const glm::vec3 eye = fresh.EyePosition();
    const glm::vec3 forward = glm::normalize(fresh.target - eye);
    const ViewportPoint nearPoint = ProjectToScreen(eye + forward * fresh.nearPlane, vp, {100.0f, 100.0f});
    const ViewportPoint farPoint = ProjectToScreen(eye + forward * fresh.farPlane, vp, {100.0f, 100.0f});
    const ViewportPoint centre = ProjectToScreen(fresh.target, vp, {100.0f, 100.0f});
    EXPECT_NEAR(nearPoint.depth, 0.0f, 1e-4f);
    EXPECT_NEAR(farPoint.depth, 1.0f, 1e-4f);
    EXPECT_NEAR(centre.x, 50.0f, 1e-3f);
    EXPECT_NEAR(centre.y, 50.0f, 1e-3f);
    EXPECT_TRUE(centre.visible);
    // Up in the world is up on screen (screen y grows downwards).
    EXPECT_LT(ProjectToScreen(fresh.target + glm::vec3(0.0f, 0.5f, 0.0f), vp, {100.0f, 100.0f}).y, 50.0f);
    // A point behind the eye still yields numbers after the perspective division, mirrored onto
    // the screen, so callers depend on the visible flag to drop it.
    EXPECT_FALSE(ProjectToScreen(eye - forward, vp, {100.0f, 100.0f}).visible);

    const std::vector<GroundGridLine> grid = BuildPreviewGrid(2.0f, 10);
    // Ten cells need eleven lines in each direction, 22 in all. Indices 0 to 10 run along x and 11
    // to 21 along z, which the end points below pin down.
    ASSERT_EQ(grid.size(), 22u);
    EXPECT_EQ(grid[0].from, glm::vec3(-2.0f, 0.0f, -2.0f));
    EXPECT_EQ(grid[10].to, glm::vec3(2.0f, 0.0f, 2.0f));
    EXPECT_EQ(grid[11].to, glm::vec3(-2.0f, 0.0f, 2.0f));
    // Zero divisions count as one: two lines each way, four in total.
    EXPECT_EQ(BuildPreviewGrid(0.0f, 0).size(), 4u);
}

TEST_F(VFXPreview, WithoutAnInstanceItShowsTheGridAxesAndAZeroReadout) {
    EXPECT_EQ(Draw(false), 0u);
    ASSERT_FALSE(gui.drawList.commands.empty());
    ASSERT_EQ(gui.drawList.commands[0].Kind(), ui::DrawCommandKind::FillRect);
    // The grid's 22 lines plus two for the axes.
    EXPECT_EQ(Lines(), 22u + 2u);
    EXPECT_NE(FindText("Alive: 0   Yaw: 0.60   Pitch: 0.40   Dist: 4.00"), nullptr);
}

TEST_F(VFXPreview, OnlyADragThatBeganInsideOrbitsAndTheWheelZoomsOverIt) {
    // One frame of input. The movement is given separately from the position, so a row has to keep
    // dx and dy in step with x and y by hand.
    struct Step {
        float x, y;
        bool press, release;
        float dx, dy, wheel;
    };
    struct Case {
        const char* name;
        std::vector<Step> steps;
        float yaw, distance;
    };
    // A drag subtracts dx / 200 from the yaw: 40 pixels turn it by 0.2 and 400 pixels by 2. One
    // wheel step inside gives 4 x 0.85 = 3.4.
    const Case cases[] = {
        {"drag inside", {{200, 100, true, false, 0, 0, 0}, {240, 100, false, false, 40, 0, 0}}, 0.6f - 0.2f, 4.0f},
        {"drag outside into it", {{20, 20, true, false, 0, 0, 0}, {200, 100, false, false, 180, 80, 0}}, 0.6f, 4.0f},
        {"drag inside that leaves", {{200, 100, true, false, 0, 0, 0}, {600, 100, false, false, 400, 0, 0}}, 0.6f - 2.0f, 4.0f},
        {"released, then moved", {{200, 100, true, false, 0, 0, 0}, {200, 100, false, true, 0, 0, 0}, {260, 100, false, false, 60, 0, 0}},
         0.6f, 4.0f},
        {"wheel over it", {{200, 100, false, false, 0, 0, 1}}, 0.6f, 3.4f},
        {"wheel outside", {{20, 20, false, false, 0, 0, 3}}, 0.6f, 4.0f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The fixture's state carries over from row to row, and some rows end with the button
        // still held, so camera, flag and input all start afresh.
        camera = PreviewOrbitCamera{};
        dragging = false;
        next = {};
        for (const Step& s : c.steps) {
            MoveMouse(s.x, s.y);
            next.mouseDeltaX = s.dx;
            next.mouseDeltaY = s.dy;
            next.mouseWheel = s.wheel;
            if (s.press) Press();
            if (s.release) Release();
            Draw();
        }
        next = {};
        EXPECT_NEAR(camera.yaw, c.yaw, 1e-5f);
        EXPECT_NEAR(camera.distance, c.distance, 1e-5f);
    }
}

TEST_F(VFXPreview, ParticlesAreDiscsSizedByDistanceTintedByRendererAndDrawnFarthestFirst) {
    Bind({rhi::VFXRendererType::Sprite, rhi::VFXRendererType::Light, rhi::VFXRendererType::Mesh});
    // Most particles are placed along the line of sight, where the distance from the eye alone
    // decides their order and whether they are culled.
    const glm::vec3 eye = camera.EyePosition();
    const glm::vec3 forward = glm::normalize(camera.target - eye);
    Put(0, 0, camera.target, 0.0f, glm::vec4(1.0f));                        // size 0: one pixel
    Put(0, 1, camera.target + forward * 2.0f, 0.1f, glm::vec4(0.2f));       // farther
    Put(0, 2, eye + forward * 0.01f, 0.1f, glm::vec4(1.0f));                // nearer than the near plane
    Put(0, 3, eye + forward * 150.0f, 0.1f, glm::vec4(1.0f));               // past the far plane
    Put(1, 0, eye + forward * 0.2f, 50.0f, glm::vec4(0.5f, 0.5f, 0.5f, 1.0f));  // huge and close
    Put(2, 0, camera.target + glm::vec3(0.3f, 0.0f, 0.0f), 0.1f, glm::vec4(1.0f));
    // Put has already counted this particle, so the count is taken back by hand after it is marked
    // dead.
    rhi::Particle& dead = Put(2, 1, camera.target, 0.1f, glm::vec4(1.0f));
    dead.alive = false;
    --particles.GetPool(instance.GetEmitterPoolIndex(2)).aliveCount;

    // Seven particles are put, one is dead and two lie outside the near and far planes, which
    // leaves four.
    EXPECT_EQ(Draw(), 4u);
    const std::vector<ui::FillRoundedRectCmd> discs = Discs();
    ASSERT_EQ(discs.size(), 4u);
    // Farthest first: the one two units behind the target, the close light last.
    EXPECT_FLOAT_EQ(discs[0].color.r, 0.2f);
    const ui::FillRoundedRectCmd& light = discs.back();
    // The projected size is capped at a quarter of the view's height, 300 / 4 = 75 pixels.
    EXPECT_FLOAT_EQ(light.rect.w, kView.h / 4.0f);
    EXPECT_FLOAT_EQ(light.radius, light.rect.w / 2.0f);
    // The grey light of 0.5 turns warm: red rises to 0.55 while blue falls to 0.35.
    EXPECT_FLOAT_EQ(light.color.r, 0.55f);  // brighter than its own colour
    EXPECT_FLOAT_EQ(light.color.b, 0.35f);
    // The size-0 disc and the mesh disc lie at nearly the same depth, so they are searched for and
    // not expected at a fixed index.
    bool onePixel = false, cyan = false;
    for (const ui::FillRoundedRectCmd& d : discs) {
        onePixel |= d.rect.w == 1.0f;
        // The mesh particle was put in as white, so these values come from the renderer's tint.
        cyan |= d.color.r == 0.75f && d.color.g == 0.95f;
    }
    EXPECT_TRUE(onePixel);
    EXPECT_TRUE(cyan);
    // The disc at the target sits at the viewport's centre.
    const ViewportPoint centre{kView.x + kView.w / 2.0f, kView.y + kView.h / 2.0f, 0.0f, true};
    bool centred = false;
    for (const ui::FillRoundedRectCmd& d : discs)
        centred |= std::abs(d.rect.x + d.rect.w / 2.0f - centre.x) < 0.01f && std::abs(d.rect.y + d.rect.h / 2.0f - centre.y) < 0.01f;
    EXPECT_TRUE(centred);
    // The readout gives the live count of 6, which includes the two particles culled by the
    // planes.
    EXPECT_NE(FindText("Alive: 6   Yaw: 0.60   Pitch: 0.40   Dist: 4.00"), nullptr);

    // After a re-bind to fewer emitters only the current emitters' pools are drawn.
    system.emitters.pop_back();
    system.emitters.pop_back();
    rhi::ParticleManager fresh;
    // The instance now belongs to the new manager, whose pools hold no live particles. Draw()
    // would pass the fixture's manager, so the call is written out with the matching one.
    instance.Bind(&system, &fresh);
    uint32_t drawn = 0;
    Frame([&] { drawn = DrawVFXPreviewViewport(gui, kView, camera, dragging, &fresh, &instance, &system); });
    EXPECT_EQ(drawn, 0u);
}

}  // namespace
}  // namespace zorv::editor
