/*
 * Runs picture tests from a JSON list: each scenario is drawn for some warm-up frames, its last
 * frame is saved as a PNG and compared with a baseline, and the return value tells whether one
 * failed. The whole list is read and checked before the first frame, so a bad value stops the run
 * early. Scenarios share one world and one renderer: spawned entities, effects and temporal
 * history are cleared for each, but console commands are not undone, so the order of the list can
 * matter.
 */
#include "app/demo/RenderTest.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <system_error>

#include <glm/gtc/matrix_transform.hpp>
#include <glm/gtc/quaternion.hpp>
#include <nlohmann/json.hpp>
#include <stb_image.h>

#include "core/JsonRead.h"
#include "core/Log.h"
#include "platform/FileSystem.h"
#include "platform/Time.h"
#include "rhi/Renderer.h"
#include "rhi/SceneExtraction.h"
#include "rhi/assets/ImageLoader.h"
#include "world/FixedText.h"
#include "world/Components.h"
#include "world/World.h"

namespace zorv::app {

using core::LogLevel;
namespace fs = std::filesystem;

// Paths in the config are relative to the config's own folder, so the run does not depend on the
// working directory: "../out" beside "tests/render" becomes "tests/out". The root-name test also
// leaves a Windows path such as "C:file" alone, which has a drive but is not absolute. The result
// is worked out from the text, so the target need not exist.
std::string ResolveRenderTestPath(const std::string& baseFolder, const std::string& value) {
    const fs::path p(value);
    if (p.is_absolute() || p.has_root_name()) return value;
    return (fs::path(baseFolder) / p).lexically_normal().string();
}

namespace {

// A value that is no array or is too short gives the fallback, and elements past the third are
// ignored. An element that is not a number raises, which LoadRenderTestConfig turns into a failed
// load.
glm::vec3 ReadVec3(const nlohmann::json& p, const glm::vec3& fallback) {
    if (!p.is_array() || p.size() < 3) return fallback;
    return {p[0].get<float>(), p[1].get<float>(), p[2].get<float>()};
}

void ReadModels(const nlohmann::json& list, const std::string& base, RenderTestScenario& s) {
    for (const nlohmann::json& m : list) {
        RenderTestModel model;
        // Indexing a const JSON value by a missing key is not allowed, so here and in the readers
        // below each read is guarded by `contains`.
        if (m.contains("path")) model.path = ResolveRenderTestPath(base, m["path"].get<std::string>());
        if (m.contains("position")) model.position = ReadVec3(m["position"], model.position);
        if (m.contains("yawDeg")) model.yawDeg = m["yawDeg"].get<float>();
        if (m.contains("scale")) model.scale = m["scale"].get<float>();
        if (m.contains("animBlueprint")) {
            model.animBlueprint = ResolveRenderTestPath(base, m["animBlueprint"].get<std::string>());
        }
        s.models.push_back(std::move(model));
    }
}

// The object's presence is what asks for a camera entity: an empty one gives a camera with the
// default values.
void ReadCameraEntity(const nlohmann::json& j, RenderTestCameraEntity& c) {
    if (!j.is_object()) return;  // no camera entity
    c.present = true;
    if (j.contains("position")) c.position = ReadVec3(j["position"], c.position);
    if (j.contains("yawDeg")) c.yawDeg = j["yawDeg"].get<float>();
    if (j.contains("pitchDeg")) c.pitchDeg = j["pitchDeg"].get<float>();
    if (j.contains("fovDeg")) c.fovDeg = j["fovDeg"].get<float>();
}

// "pointLights" and "spotLights": the keys present override the components' defaults.
void ReadLights(const nlohmann::json& j, RenderTestLights& lights) {
    if (j.contains("pointLights")) {
        for (const nlohmann::json& p : j["pointLights"]) {
            PointLightComponent l;
            if (p.contains("position")) l.position = ReadVec3(p["position"], l.position);
            if (p.contains("color")) l.color = ReadVec3(p["color"], l.color);
            if (p.contains("intensity")) l.intensity = p["intensity"].get<float>();
            if (p.contains("radius")) l.radius = p["radius"].get<float>();
            // The same JSON key goes to differently named fields: `runtimeFlag` on a point light,
            // `castShadows` on a spot light.
            if (p.contains("castShadows")) l.runtimeFlag = p["castShadows"].get<bool>();
            lights.points.push_back(l);
        }
    }
    if (j.contains("spotLights")) {
        for (const nlohmann::json& p : j["spotLights"]) {
            SpotLightComponent l;
            if (p.contains("position")) l.position = ReadVec3(p["position"], l.position);
            // The direction may be written at any length except zero, as normalising divides by
            // the length.
            if (p.contains("direction")) l.direction = glm::normalize(ReadVec3(p["direction"], l.direction));
            if (p.contains("color")) l.color = ReadVec3(p["color"], l.color);
            if (p.contains("intensity")) l.intensity = p["intensity"].get<float>();
            if (p.contains("innerConeDeg")) l.innerConeAngle = p["innerConeDeg"].get<float>();
            if (p.contains("outerConeDeg")) l.outerConeAngle = p["outerConeDeg"].get<float>();
            if (p.contains("range")) l.range = p["range"].get<float>();
            if (p.contains("castShadows")) l.castShadows = p["castShadows"].get<bool>();
            lights.spots.push_back(l);
        }
    }
}

// Fills the lists only; the runner later passes the whole scenario to the host's startEffects,
// which does the placing.
void ReadEffects(const nlohmann::json& j, const std::string& base, RenderTestScenario& s) {
    if (j.contains("effects")) {
        for (const nlohmann::json& e : j["effects"]) {
            RenderTestEffect effect;
            if (e.contains("path")) effect.path = ResolveRenderTestPath(base, e["path"].get<std::string>());
            if (e.contains("position")) effect.position = ReadVec3(e["position"], effect.position);
            s.effects.push_back(std::move(effect));
        }
    }
    if (j.contains("decals")) {
        for (const nlohmann::json& d : j["decals"]) {
            RenderTestDecal decal;
            if (d.contains("position")) decal.position = ReadVec3(d["position"], decal.position);
            // Normal and tangent are passed on as written, without the normalising a spot light's
            // direction gets.
            if (d.contains("normal")) decal.normal = ReadVec3(d["normal"], decal.normal);
            if (d.contains("tangent")) decal.tangent = ReadVec3(d["tangent"], decal.tangent);
            // A size with fewer than two numbers, or a colour with fewer than four, leaves the
            // default in place instead of failing the load.
            if (d.contains("size") && d["size"].is_array() && d["size"].size() >= 2) {
                decal.size = {d["size"][0].get<float>(), d["size"][1].get<float>()};
            }
            if (d.contains("colour") && d["colour"].is_array() && d["colour"].size() >= 4) {
                decal.colour = {d["colour"][0].get<float>(), d["colour"][1].get<float>(), d["colour"][2].get<float>(),
                                d["colour"][3].get<float>()};
            }
            s.decals.push_back(decal);
        }
    }
}

// The scenario's models (and camera entity) as entities; they leave the world after the capture.
std::vector<EntityID> SpawnModels(core::World& world, const RenderTestScenario& s) {
    // Every entity made here goes into this list, which is all the runner has to remove them by;
    // one left out would show up in the next scenario's picture.
    std::vector<EntityID> spawned;
    if (s.cameraEntity.present) {
        const EntityID e = world.CreateEntity();
        Transform t;
        t.position = s.cameraEntity.position;
        // Forward is the rotation applied to +z: yaw about y after pitch about x.
        t.rotation = glm::angleAxis(glm::radians(s.cameraEntity.yawDeg), glm::vec3(0.0f, 1.0f, 0.0f)) *
                     glm::angleAxis(glm::radians(s.cameraEntity.pitchDeg), glm::vec3(1.0f, 0.0f, 0.0f));
        world.AddComponent(e, t);
        CameraComponent camera;
        camera.fov = s.cameraEntity.fovDeg;
        world.AddComponent(e, camera);
        spawned.push_back(e);
    }
    for (const PointLightComponent& light : s.lights.points) {
        const EntityID e = world.CreateEntity();
        // The light's place is in its own component, so the transform stays at its default.
        world.AddComponent(e, Transform{});
        world.AddComponent(e, light);
        spawned.push_back(e);
    }
    for (const SpotLightComponent& light : s.lights.spots) {
        const EntityID e = world.CreateEntity();
        world.AddComponent(e, Transform{});
        world.AddComponent(e, light);
        spawned.push_back(e);
    }
    for (const RenderTestModel& m : s.models) {
        const EntityID e = world.CreateEntity();
        Transform t;
        t.position = m.position;
        t.rotation = glm::angleAxis(glm::radians(m.yawDeg), glm::vec3(0.0f, 1.0f, 0.0f));
        t.scale = glm::vec3(m.scale);
        world.AddComponent(e, t);
        MeshAssetComponent mesh;
        core::CopyText(mesh.path, m.path);
        world.AddComponent(e, mesh);
        // The component is added for models that name a blueprint, so the others carry no empty
        // path.
        if (!m.animBlueprint.empty()) {
            AnimBlueprintComponent bp;
            core::CopyText(bp.path, m.animBlueprint);
            world.AddComponent(e, bp);
        }
        spawned.push_back(e);
    }
    return spawned;
}

// Each key is optional and a missing one keeps the scenario's default. The name is needed again at
// the end, where the screenshot name is derived from it.
void ReadScenario(const nlohmann::json& j, const std::string& base, RenderTestScenario& s) {
    if (j.contains("name")) s.name = j["name"].get<std::string>();
    if (j.contains("cameraPos")) {
        const nlohmann::json& p = j["cameraPos"];
        if (p.is_array() && p.size() >= 3) s.cameraPos = {p[0].get<float>(), p[1].get<float>(), p[2].get<float>()};
    }
    if (j.contains("cameraYaw")) s.cameraYaw = j["cameraYaw"].get<float>();
    if (j.contains("cameraPitch")) s.cameraPitch = j["cameraPitch"].get<float>();
    if (j.contains("sunElevDeg")) s.sunElevDeg = j["sunElevDeg"].get<float>();
    if (j.contains("sunAzimDeg")) s.sunAzimDeg = j["sunAzimDeg"].get<float>();
    if (j.contains("sunIntensity")) s.sunIntensity = j["sunIntensity"].get<float>();
    if (j.contains("fovDeg")) s.fovDeg = j["fovDeg"].get<float>();
    if (j.contains("warmupFrames")) s.warmupFrames = j["warmupFrames"].get<int32_t>();
    if (j.contains("cameraMove")) s.cameraMove = ReadVec3(j["cameraMove"], s.cameraMove);
    // A negative count becomes 0, which RenderTestCameraPosition takes as a camera that stands
    // still.
    if (j.contains("cameraMoveFrames")) s.cameraMoveFrames = std::max(0, j["cameraMoveFrames"].get<int32_t>());
    if (j.contains("commands")) {
        for (const nlohmann::json& c : j["commands"]) s.commands.push_back(c.get<std::string>());
    }
    if (j.contains("models")) ReadModels(j["models"], base, s);
    if (j.contains("cameraEntity")) ReadCameraEntity(j["cameraEntity"], s.cameraEntity);
    ReadLights(j, s.lights);
    ReadEffects(j, base, s);
    if (j.contains("animTime")) s.animTime = j["animTime"].get<float>();
    if (j.contains("ui")) s.ui = j["ui"].get<std::string>();
    if (j.contains("screenshotName")) s.screenshotName = j["screenshotName"].get<std::string>();
    // Taken as written and not resolved against the config's folder, unlike the model and effect
    // paths.
    if (j.contains("baselinePath")) s.baselinePath = j["baselinePath"].get<std::string>();
    // A scenario "sky" without a screenshot name is saved as "sky.png". This has to follow the
    // reading of both keys.
    if (s.screenshotName.empty()) s.screenshotName = s.name + ".png";
}

}  // namespace

// Values go straight into `config` and scenarios are appended, so after a failure it may be partly
// filled and must not be used. `error` is set on each failing path.
bool LoadRenderTestConfig(const std::string& path, RenderTestConfig& config, std::string& error) {
    // A scenario list is a few kilobytes of JSON.
    constexpr std::uint64_t kMaxRenderTestConfigBytes = 16ull << 20;
    std::string refusal;
    const std::optional<std::string> text = platform::ReadRegularFile(path, kMaxRenderTestConfigBytes, &refusal);
    if (!text) {
        // An empty refusal means the file could not be opened; otherwise the file system gave a
        // reason for turning it down.
        error = refusal.empty() ? "Could not open " + path : "Refused " + path + " (" + refusal + ")";
        return false;
    }
    // The nesting limit leaves ample room: a light's position is six levels deep, counting the
    // document, the scenario list, the scenario, the light list, the light and the array itself.
    constexpr core::DocumentBounds kBounds{.maxBytes = kMaxRenderTestConfigBytes, .maxDepth = 32, .maxValues = 1u << 20};
    std::string why;
    std::optional<nlohmann::json> parsed = core::ParseJsonDocument(*text, kBounds, &why);
    if (!parsed) {
        error = std::string("JSON parse error: ") + why;
        return false;
    }
    nlohmann::json& doc = *parsed;
    // Values of the wrong type raise inside the library: they become a failed load.
    try {
        const std::string base = fs::path(path).parent_path().string();
        if (doc.is_object()) {
            if (doc.contains("outputDir")) config.outputDir = ResolveRenderTestPath(base, doc["outputDir"].get<std::string>());
            if (doc.contains("baselineDir")) {
                config.baselineDir = ResolveRenderTestPath(base, doc["baselineDir"].get<std::string>());
            }
            if (doc.contains("diffDir")) config.diffDir = ResolveRenderTestPath(base, doc["diffDir"].get<std::string>());
            if (doc.contains("warmupFrames")) config.warmupFrames = doc["warmupFrames"].get<int32_t>();
            if (doc.contains("maxPixelDelta")) config.maxPixelDelta = doc["maxPixelDelta"].get<int32_t>();
            if (doc.contains("maxPercentDiff")) config.maxPercentDiff = doc["maxPercentDiff"].get<float>();
        }
        // A document that is not an object skipped the settings above and is turned away here, so
        // the loop below can rely on an array.
        if (!doc.is_object() || !doc.contains("scenarios") || !doc["scenarios"].is_array()) {
            error = "scenarios array missing";
            return false;
        }
        // A negative count would wrap to four billion frames: the run would never end.
        constexpr int32_t kMaxWarmupFrames = 10000;
        // Used for the global count with an empty prefix and for each scenario with its name in
        // front, so the message tells which one is wrong. A scenario's 0 is valid and means the
        // global count.
        const auto warmupInRange = [&](int32_t frames, const std::string& where) {
            if (frames >= 0 && frames <= kMaxWarmupFrames) return true;
            error = where + "warmupFrames " + std::to_string(frames) + " out of range (0 to " +
                    std::to_string(kMaxWarmupFrames) + ")";
            return false;
        };
        if (!warmupInRange(config.warmupFrames, "")) return false;
        for (const nlohmann::json& element : doc["scenarios"]) {
            RenderTestScenario s;
            // An element that is not an object still counts as a scenario, with default values.
            if (element.is_object()) ReadScenario(element, base, s);
            // ReadScenario has done this for objects; the line serves the elements that skipped
            // it.
            if (s.screenshotName.empty()) s.screenshotName = s.name + ".png";
            if (!warmupInRange(s.warmupFrames, "scenario '" + s.name + "': ")) return false;
            config.scenarios.push_back(std::move(s));
        }
    } catch (const std::exception& e) {
        error = e.what();
        return false;
    }
    return true;
}

bool LoadPngRgba(const std::string& path, std::vector<uint8_t>& pixels, int& width, int& height) {
    int w = 0, h = 0, n = 0;
    // The last argument makes stb_image deliver four channels whatever the file holds, so the
    // buffer size below does not depend on `n`. The outputs are written after a successful decode,
    // so a failure leaves them untouched.
    unsigned char* data = stbi_load(path.c_str(), &w, &h, &n, 4);
    if (!data) return false;
    pixels.assign(data, data + static_cast<size_t>(w) * h * 4);
    stbi_image_free(data);
    width = w;
    height = h;
    return true;
}

// Both buffers are tightly packed 8-bit RGBA of the given size. Two limits work together:
// maxPixelDelta decides whether a pixel counts as different, maxPercentDiff how many such pixels
// are tolerated. The caller has both images in hand, so the result is marked captured and with a
// baseline from the start.
RenderTestResult CompareRenderTestImages(const std::string& name, const std::vector<uint8_t>& current,
                                         const std::vector<uint8_t>& baseline, uint32_t width, uint32_t height,
                                         uint32_t maxPixelDelta, float maxPercentDiff, const std::string& diffPath) {
    RenderTestResult r;
    r.name = name;
    r.captured = true;
    r.hasBaseline = true;
    r.totalPixels = width * height;
    // Checked before the loop because it indexes both buffers with the same offset.
    if (current.size() != baseline.size() || current.size() != static_cast<size_t>(r.totalPixels) * 4) {
        r.passed = false;
        r.message = "size mismatch: current=" + std::to_string(current.size()) +
                    " baseline=" + std::to_string(baseline.size());
        return r;
    }
    std::vector<uint8_t> diff(current.size());
    // At up to 255 per pixel, a 32-bit sum could overflow beyond about 16.8 million pixels.
    uint64_t sum = 0;
    for (size_t i = 0; i < current.size(); i += 4) {
        uint32_t delta = 0;
        // A pixel's delta is the largest difference among red, green and blue; alpha is left out.
        // (10, 20, 30) against (12, 20, 25) gives 5.
        for (int c = 0; c < 3; ++c) {
            delta = std::max<uint32_t>(delta, static_cast<uint32_t>(std::abs(int(current[i + c]) - int(baseline[i + c]))));
        }
        sum += delta;
        r.maxDelta = std::max(r.maxDelta, delta);
        if (delta > maxPixelDelta) {
            ++r.diffPixels;
            // Differing pixels are magenta, four times as bright as their delta: 10 gives 40, and
            // from 64 on it is capped at 255.
            const uint8_t v = static_cast<uint8_t>(std::min<uint32_t>(4 * delta, 255));
            diff[i] = v;
            diff[i + 1] = 0;
            diff[i + 2] = v;
        } else {
            // Matching pixels keep a third of their brightness, so the scene stays recognisable
            // behind the magenta.
            diff[i] = current[i] / 3;
            diff[i + 1] = current[i + 1] / 3;
            diff[i + 2] = current[i + 2] / 3;
        }
        // Alpha was not compared, so the diff image is made opaque throughout.
        diff[i + 3] = 255;
    }
    r.meanDelta = r.totalPixels ? static_cast<double>(sum) / static_cast<double>(r.totalPixels) : 0.0;
    const float percent = r.totalPixels ? static_cast<float>(r.diffPixels) * 100.0f / static_cast<float>(r.totalPixels) : 0.0f;
    // Reaching the limit exactly still passes: 100 differing pixels of 10000 are 1%, which a limit
    // of 1 accepts. A limit of 0 tolerates no pixel above maxPixelDelta.
    r.passed = maxPercentDiff >= percent;
    if (!r.passed) {
        char text[160];
        std::snprintf(text, sizeof(text), "%f%% pixels differ (limit %f%%), max delta %u", static_cast<double>(percent),
                      static_cast<double>(maxPercentDiff), r.maxDelta);
        r.message = text;
    }
    // The diff image is written for passing comparisons too. Failing to write it gives a warning
    // and leaves the verdict alone; a folder that could not be created shows up as that same
    // failed write.
    if (!diffPath.empty()) {
        std::error_code ec;
        fs::create_directories(fs::path(diffPath).parent_path(), ec);
        if (!rhi::SaveImagePNG(diffPath, width, height, 4, diff.data(), static_cast<size_t>(width) * 4)) {
            core::Log<"App">(LogLevel::Warning, "render-test: diff image not written to {}", diffPath);
        }
    }
    return r;
}

// The camera starts off by most of cameraMove and arrives at cameraPos, so the captured frame has
// motion behind it while the final place stays the one configured.
glm::vec3 RenderTestCameraPosition(const RenderTestScenario& s, uint32_t frame) {
    if (s.cameraMoveFrames <= 0) return s.cameraPos;
    // With 4 move frames, frames 0 to 3 give 0.75, 0.5, 0.25 and 0. Later frames would go negative
    // and are held at 0, so the camera rests at cameraPos.
    const float left = 1.0f - float(frame + 1) / float(s.cameraMoveFrames);
    return s.cameraPos + s.cameraMove * std::max(left, 0.0f);
}

rhi::FreeCamera RenderTestCamera(const RenderTestScenario& s, uint32_t frame) {
    rhi::FreeCamera camera;
    camera.position = RenderTestCameraPosition(s, frame);
    camera.yaw = s.cameraYaw;
    camera.pitch = s.cameraPitch;
    camera.fovDegrees = s.fovDeg;
    return camera;
}

// Returns 0 when every scenario passed, and 1 when one failed or the run could not start. The
// renderer and world are required, while each host callback is tested before its call and may be
// left unset. `resultsOut` is written at the end, so an early return leaves it as it was.
int RunRenderTestScenarios(const std::string& configPath, const RenderTestHost& host,
                           std::vector<RenderTestResult>* resultsOut) {
    rhi::Renderer* renderer = host.renderer;
    if (!renderer || !renderer->IsInitialized() || !host.world) {
        core::Log<"App">(LogLevel::Error, "render-test: the renderer failed to start, no scenarios run");
        return 1;
    }
    RenderTestConfig config;
    std::string error;
    if (!LoadRenderTestConfig(configPath, config, error)) {
        core::Log<"App">(LogLevel::Error, "render-test: {}", error);
        return 1;
    }
    core::Log<"App">(LogLevel::Info, "render-test: loaded {} scenarios from {}", config.scenarios.size(), configPath);
    {
        std::error_code ec;
        fs::create_directories(config.outputDir, ec);
        // Tried only when the first folder succeeded, since a second call would overwrite its
        // error code.
        if (!ec) fs::create_directories(config.diffDir, ec);
        if (ec) {
            core::Log<"App">(LogLevel::Error, "render-test: create_directories failed: {}", ec.message());
            return 1;
        }
    }

    std::vector<RenderTestResult> results;
    int failures = 0;
    rhi::FrameView frameView;
    for (const RenderTestScenario& s : config.scenarios) {
        RenderTestResult result;
        result.name = s.name;
        // Without this, frames of the previous scenario could blend into this one through temporal
        // effects.
        renderer->ResetTemporalHistory();
        // Commands run before the sun is set, so the scenario's own sun values win over a command
        // that changes them.
        for (const std::string& command : s.commands) {
            const std::string reply = host.executeCommand ? host.executeCommand(command) : std::string();
            core::Log<"App">(LogLevel::Info, "render-test [{}]: {} -> {}", s.name, core::LogText(command), core::LogText(reply));
        }
        // The factor turns degrees into radians. With y up, an elevation of 90 gives (0, 1, 0),
        // and elevation 0 with azimuth 0 gives (1, 0, 0).
        const float e = s.sunElevDeg * 0.017453292f, a = s.sunAzimDeg * 0.017453292f;
        renderer->settings.sunDirection = glm::vec3(std::cos(a) * std::cos(e), std::sin(e), std::sin(a) * std::cos(e));
        renderer->settings.sunIntensity = s.sunIntensity;
        const std::vector<EntityID> spawned = SpawnModels(*host.world, s);
        const bool hasEffects = !s.effects.empty() || !s.decals.empty();
        // True when there is nothing to place. A host without startEffects counts as not placed,
        // and the scenario is failed for it after the capture.
        bool effectsPlaced = !hasEffects || (host.startEffects && host.startEffects(s));

        // The loader has limited both counts to 0 through 10000, so the cast cannot wrap.
        const uint32_t frames = static_cast<uint32_t>(s.warmupFrames != 0 ? s.warmupFrames : config.warmupFrames);
        // Starts true when no UI is asked for. If one is asked for and the host has no drawUI, it
        // stays false and fails the scenario.
        bool uiDrawn = s.ui.empty();
        const auto drawFrame = [&](uint32_t i) {
            // Index 0 hands over the whole animTime and every other index 0, so a longer warm-up
            // adds no animation time.
            if (host.updateAssets) host.updateAssets(i == 0 ? s.animTime : 0.0f);
            if (hasEffects && host.effectsFrame) host.effectsFrame();
            renderer->BeginFrame();
            // The scenario's camera is the free camera: a camera entity in the world wins over it.
            rhi::ExtractFrameView(*host.world, RenderTestCamera(s, i), host.aspect ? host.aspect() : 16.0f / 9.0f, frameView);
            // The UI is drawn after the scene and before the frame ends, so it lies on top and is
            // part of the capture. `uiDrawn` keeps the answer of the latest frame, which is the
            // one that counts.
            renderer->DrawScene(frameView);
            if (!s.ui.empty() && host.drawUI) uiDrawn = host.drawUI(s.ui);
            renderer->EndFrame();
            if (host.frameDone) host.frameDone();
        };
        bool running = true;
        for (uint32_t i = 0; i < frames; ++i) {
            if (host.pumpEvents && !host.pumpEvents()) {
                // The flag also keeps the retry loop below from drawing after the host has asked
                // to stop.
                running = false;
                break;
            }
            if (host.isMinimized && host.isMinimized()) {
                platform::SleepMilliseconds(10);
                // The index still advances, so time spent minimised uses up warm-up frames. If the
                // last frame is among them, no capture was requested and the retry loop below
                // makes up for it.
                continue;
            }
            // The last frame is the one captured: it copies its image before presentation.
            if (i + 1 == frames) renderer->RequestFrameCapture();
            drawFrame(i);
        }
        // A frame the device skipped (an image not acquired in time on a loaded machine)
        // took no capture: draw the last frame again rather than fail the scenario.
        for (uint32_t retry = 0; running && frames > 0 && !renderer->HasCapturedFrame() && retry < 8; ++retry) {
            // Events are pumped here as well, so a request to quit ends the retries. There are at
            // most eight.
            if (host.pumpEvents && !host.pumpEvents()) break;
            renderer->RequestFrameCapture();
            // Reusing the last index puts the camera where the missed frame had it, so the retried
            // picture matches the intended one.
            drawFrame(frames - 1);
        }

        // Runs whether or not a capture succeeded, because the next scenario draws the same world.
        for (EntityID e : spawned) host.world->DestroyEntity(e);
        if (hasEffects && host.clearEffects) host.clearEffects();
        const std::string capturePath = config.outputDir + "/" + s.screenshotName;
        if (!renderer->CaptureSwapchainToPNG(capturePath)) {
            // `captured` is not set here, which the summary reports as CAPTURE-FAIL instead of a
            // failed comparison.
            result.passed = false;
            result.message = "capture failed";
        } else {
            result.captured = true;
            // By default the baseline has the same file name as the capture, in the baseline
            // folder, so a good capture becomes a baseline by copying it there.
            const std::string baselinePath =
                s.baselinePath.empty() ? config.baselineDir + "/" + s.screenshotName : s.baselinePath;
            std::error_code ec;
            // With the error code passed in, a path that cannot be examined counts as a missing
            // baseline instead of throwing.
            if (!fs::exists(baselinePath, ec)) {
                // A scenario without its baseline proves nothing: it fails unless accepting is asked for.
                if (!host.acceptMissingBaselines) {
                    result.passed = false;
                    result.message = "baseline missing: " + baselinePath;
                }
            } else {
                // Set before loading, so an unreadable or wrongly sized baseline is reported as a
                // failure and not as a missing one.
                result.hasBaseline = true;
                std::vector<uint8_t> current, baseline;
                int cw = 0, ch = 0, bw = 0, bh = 0;
                // The capture is read back from its file, so both pictures go through the same PNG
                // decoding. The sizes are compared last, when both loads have filled them in.
                if (LoadPngRgba(capturePath, current, cw, ch) && LoadPngRgba(baselinePath, baseline, bw, bh) &&
                    cw == bw && ch == bh) {
                    const std::string diffPath = config.diffDir + "/" + s.name + ".diff.png";
                    // This replaces the whole record, including the name and flags set above. The
                    // effect and UI checks therefore have to come afterwards, or a matching
                    // picture would wipe out their failure.
                    result = CompareRenderTestImages(s.name, current, baseline, uint32_t(cw), uint32_t(ch),
                                                     static_cast<uint32_t>(config.maxPixelDelta), config.maxPercentDiff,
                                                     diffPath);
                } else {
                    result.passed = false;
                    result.message = "baseline dim mismatch or PNG load failed";
                }
            }
        }
        // An effect that did not load leaves the picture without it: the comparison proves nothing.
        if (!effectsPlaced) {
            result.passed = false;
            result.message = "effects not placed";
        }
        // A UI scene that was not drawn leaves the scene alone in the picture: the comparison proves nothing.
        if (!uiDrawn) {
            result.passed = false;
            result.message = "UI scene not drawn: " + s.ui;
        }
        // Counted after the last check that can change the verdict, so each scenario adds at most
        // one failure.
        if (!result.passed) ++failures;
        results.push_back(std::move(result));
    }

    core::Log<"App">(LogLevel::Info, "render-test summary ({} scenarios, {} failures):", results.size(), failures);
    for (const RenderTestResult& r : results) {
        // The order of the tests matters: a failed capture has no comparison to report, and an
        // accepted missing baseline has no numbers to print. A missing baseline that was not
        // accepted falls through to FAIL with its message.
        if (!r.captured) {
            core::Log<"App">(LogLevel::Error, "  [{}] CAPTURE-FAIL \u2014 {}", r.name, r.message);
        } else if (!r.hasBaseline && r.passed) {
            core::Log<"App">(LogLevel::Info, "  [{}] no baseline yet \u2014 captured only", r.name);
        } else if (r.passed) {
            core::Log<"App">(LogLevel::Info, "  [{}] PASS (maxDelta={} mean={:.2f} diff={}px / {}px)", r.name, r.maxDelta,
                             r.meanDelta, r.diffPixels, r.totalPixels);
        } else {
            core::Log<"App">(LogLevel::Error, "  [{}] FAIL \u2014 {}", r.name, r.message);
        }
    }
    // The results are copied after the summary, so a caller gets the same records that were
    // logged.
    if (resultsOut) *resultsOut = results;
    return failures > 0 ? 1 : 0;
}

}  // namespace zorv::app
