#pragma once
// The render regression test: scenarios (camera, sun, console lines) from a
// JSON file, each rendered with the real renderer, captured to PNG and
// compared pixel by pixel with a baseline image kept in the repository.

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include <glm/glm.hpp>

#include "rhi/FrameView.h"
#include "world/Components.h"

namespace zorv::core {
class World;
}
namespace zorv::rhi {
class Renderer;
}

namespace zorv::app {

// A model placed for one scenario: imported through the mesh-asset step, or
// played by the animated-mesh runtime when a blueprint is named.
struct RenderTestModel {
    std::string path;           // resolved against the configuration's folder
    glm::vec3 position{0.0f};
    float yawDeg = 0.0f;
    float scale = 1.0f;
    std::string animBlueprint;  // resolved like path; empty: a static mesh
};

// A camera entity the scenario places in the world: the frame is drawn from it.
struct RenderTestCameraEntity {
    bool present = false;
    glm::vec3 position{0.0f};
    float yawDeg = 0.0f;
    float pitchDeg = 0.0f;
    float fovDeg = 60.0f;
};

// Lights the scenario places in the world, spawned and removed like the models.
struct RenderTestLights {
    std::vector<PointLightComponent> points;
    std::vector<SpotLightComponent> spots;
};

// A VFX system played at a point while the scenario runs ("effects").
struct RenderTestEffect {
    std::string path;  // resolved against the configuration's folder
    glm::vec3 position{0.0f};
};

// A decal laid for the scenario ("decals").
struct RenderTestDecal {
    glm::vec3 position{0.0f};
    glm::vec3 normal{0.0f, 1.0f, 0.0f};
    glm::vec3 tangent{1.0f, 0.0f, 0.0f};
    glm::vec2 size{1.0f};
    glm::vec4 colour{1.0f};
};

struct RenderTestScenario {
    std::string name;
    glm::vec3 cameraPos{0.0f, 2.0f, 5.0f};
    float cameraYaw = 0.0f;    // radians
    float cameraPitch = 0.0f;  // radians
    float sunElevDeg = 30.0f;
    float sunAzimDeg = 45.0f;
    float sunIntensity = 5.0f;
    float fovDeg = 60.0f;
    // The camera glides to cameraPos from cameraPos + cameraMove, arriving on
    // frame cameraMoveFrames (0: it stands still), then holds there.
    glm::vec3 cameraMove{0.0f};
    int32_t cameraMoveFrames = 0;
    int32_t warmupFrames = 0;  // 0: the configuration's value
    std::vector<std::string> commands;
    std::vector<RenderTestModel> models;  // spawned before the first frame, removed after the capture
    RenderTestCameraEntity cameraEntity;  // spawned and removed like the models
    RenderTestLights lights;
    float animTime = 0.0f;                // seconds the animations advance in the first frame (the rest hold)
    std::string ui;                       // a UI scene drawn over every frame; empty: none
    std::vector<RenderTestEffect> effects;  // stepped 1/60 s per frame, ended after the capture
    std::vector<RenderTestDecal> decals;    // removed after the capture
    std::string screenshotName;  // name + ".png" when empty after loading
    std::string baselinePath;    // empty: baselineDir + "/" + screenshotName
};

struct RenderTestConfig {
    std::string outputDir = "tests/render/output";
    std::string baselineDir = "tests/render/baselines";
    std::string diffDir = "tests/render/diffs";
    int32_t warmupFrames = 8;
    int32_t maxPixelDelta = 8;  // compared as unsigned 32-bit
    float maxPercentDiff = 0.5f;
    std::vector<RenderTestScenario> scenarios;
};

struct RenderTestResult {
    std::string name;
    bool captured = false;
    bool hasBaseline = false;
    uint32_t totalPixels = 0;
    uint32_t diffPixels = 0;
    uint32_t maxDelta = 0;
    double meanDelta = 0.0;
    bool passed = true;
    std::string message;
};

// base / value, lexically normalised, unless value is absolute.
std::string ResolveRenderTestPath(const std::string& baseFolder, const std::string& value);
// Fills the keys present; false with the reason in error.
bool LoadRenderTestConfig(const std::string& path, RenderTestConfig& config, std::string& error);
// RGBA8, exactly width x height x 4 bytes; outputs untouched on failure.
bool LoadPngRgba(const std::string& path, std::vector<uint8_t>& pixels, int& width, int& height);
// Writes the diff image to diffPath when it is not empty, passing or not.
RenderTestResult CompareRenderTestImages(const std::string& name, const std::vector<uint8_t>& current,
                                         const std::vector<uint8_t>& baseline, uint32_t width, uint32_t height,
                                         uint32_t maxPixelDelta, float maxPercentDiff, const std::string& diffPath);

// Where the scenario's camera stands on warm-up frame `frame` (0-based).
glm::vec3 RenderTestCameraPosition(const RenderTestScenario& scenario, uint32_t frame);
// The free camera each frame's view is built from: a left-handed look-at from
// that position along (sin yaw cos pitch, -sin pitch, cos yaw cos pitch) and a
// left-handed perspective with depth 0 to 1 and the y axis flipped.
rhi::FreeCamera RenderTestCamera(const RenderTestScenario& scenario, uint32_t frame);

// What the run needs of the engine around the renderer.
struct RenderTestHost {
    rhi::Renderer* renderer = nullptr;
    core::World* world = nullptr;
    // Pumps the window; false when the window is closing.
    std::function<bool()> pumpEvents;
    std::function<bool()> isMinimized;
    std::function<float()> aspect;
    std::function<std::string(const std::string&)> executeCommand;
    std::function<void()> frameDone;  // the engine's frame counter
    // Before each frame begins: the render assets (meshes, materials, animations advanced by dt).
    std::function<void(float dt)> updateAssets;
    // After the scene of each frame: the named UI scene queued as the overlay; false when it was not drawn.
    std::function<bool(const std::string& scene)> drawUI;
    // The scenario's effects and decals placed before its first frame; false when one
    // did not load. effectsFrame steps them by 1/60 s and hands them to the renderer
    // before each frame; clearEffects removes them after the capture.
    std::function<bool(const RenderTestScenario& s)> startEffects;
    std::function<void()> effectsFrame;
    std::function<void()> clearEffects;
    // A missing baseline fails the scenario unless this is set ("--render-test-accept").
    bool acceptMissingBaselines = false;
};

// Loads the configuration, runs every scenario and logs the summary; the exit code (0 all passed).
int RunRenderTestScenarios(const std::string& configPath, const RenderTestHost& host,
                           std::vector<RenderTestResult>* results = nullptr);

}  // namespace zorv::app
