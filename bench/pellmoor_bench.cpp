// The city game's frame costs: one fixed step of the whole city with 500
// pedestrians and 32 cars on real physics (and its HUD frame) against the
// 16.7 ms budget of a 60 Hz frame, and the crowd's per-frame skinning (500
// characters posed by their state machines, then skinned on the CPU or turned
// into GPU bone matrices) against the same budget.

#include <benchmark/benchmark.h>

#include <chrono>
#include <cmath>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include <unistd.h>

#include <glm/gtc/quaternion.hpp>

#include "anim/Pose.h"
#include "core/CommandLine.h"
#include "effects/WeatherSystem.h"
#include "game/pellmoor/CharacterRig.h"
#include "game/pellmoor/PellmoorSlice.h"
#include "gameplay/CameraManager.h"
#include "physics/PhysicsSystems.h"
#include "physics/PhysicsWorld.h"
#include "world/World.h"

namespace {

using Clock = std::chrono::steady_clock;
namespace game = zorv::game;
namespace rhi = zorv::rhi;
namespace anim = zorv::anim;
// About 16.67 ms. The share counters divide by it, so a 5 ms step reports 0.3 and anything above 1
// misses 60 Hz.
constexpr double kBudgetMs = 1000.0 / 60.0;
// Simulated time per step, constant however long the step really takes, so slow machines simulate
// the same amount per iteration.
constexpr float kStep = 1.0f / 60.0f;

// Sets up a whole city, lets it settle, starts the game and then times single steps. No iteration
// count is fixed, so the library may call this several times while it looks for one, repeating the
// setup each time.
void BM_PellmoorCityStep500Peds32Cars(benchmark::State& state) {
    // The process id keeps the save folders of two simultaneous runs apart.
    const std::filesystem::path saved =
        std::filesystem::temp_directory_path() / ("zorv_bench_pellmoor_" + std::to_string(getpid()));
    zorv::core::World world;
    zorv::physics::PhysicsWorld physics;
    zorv::gameplay::CameraManager cameras;
    zorv::rhi::WeatherSystem weather;
    if (!physics.Initialize(zorv::physics::PhysicsWorldSettings{})) {
        state.SkipWithError("physics did not start");
        return;
    }
    // Hooks physics into the world, so RunSystems below also steps the bodies.
    zorv::physics::physics_system::Register(world, physics);
    game::GameContext context;
    // The context holds plain pointers to these locals. They are declared before city and so are
    // destroyed after it.
    context.world = &world;
    context.physicsWorld = &physics;
    context.cameras = &cameras;
    context.weather = &weather;
    context.savedDir = saved.string();
    zorv::core::CommandLine::Instance().Set("peds", "500");
    auto city = std::make_unique<game::PellmoorSlice>();
    const bool started = city->Initialize(context);
    // The command line is process-wide, so the 500 is overwritten as soon as Initialize returns,
    // ahead of the failure check, and does not linger on either path.
    zorv::core::CommandLine::Instance().Set("peds", "");
    if (!started) {
        state.SkipWithError("the city did not start");
        return;
    }
    // Parked cars on the open ground east of the city make up the 32.
    for (int i = 0; city->GetCars().size() < 32; ++i)
        city->SpawnCar({40.0f + 6.0f * static_cast<float>(i % 4), 1.1f, -30.0f + 6.0f * static_cast<float>(i / 4)},
                       glm::quat(1, 0, 0, 0), glm::vec4(0.3f, 0.4f, 0.8f, 1.0f));
    // Half a simulated second (30 steps of 1/60 s) passes untimed, so the first moments after
    // spawning stay out of the figures.
    for (int i = 0; i < 30; ++i) {
        world.RunSystems(kStep);
        city->Update(kStep);
    }
    city->StartGame();

    double seconds = 0.0;
    for (auto _ : state) {
        const auto t0 = Clock::now();
        world.RunSystems(kStep);
        city->Update(kStep);
        city->DrawHud();
        // Summed by hand so that step_ms covers just the three calls above.
        seconds += std::chrono::duration<double>(Clock::now() - t0).count();
    }
    const double ms = seconds * 1e3 / static_cast<double>(state.iterations());
    state.counters["step_ms"] = ms;
    state.counters["budget_ms"] = kBudgetMs;
    state.counters["budget_share"] = ms / kBudgetMs;
    // Read from the city rather than from the requested 500 and 32, so the row shows what was
    // really simulated. This must come before Shutdown.
    state.counters["pedestrians"] = static_cast<double>(city->GetPedestrians().size());
    state.counters["cars"] = static_cast<double>(city->GetCars().size());
    city->Shutdown();
    // The error_code overload reports a failed clean-up through ec instead of throwing out of the
    // benchmark.
    std::error_code ec;
    std::filesystem::remove_all(saved, ec);
}
BENCHMARK(BM_PellmoorCityStep500Peds32Cars)->Unit(benchmark::kMillisecond);

// A pedestrian-sized rig: a 24-bone chain from the hips up and 1,200 vertices
// each weighted to two neighbouring bones, one looping walk clip turning every bone.
game::CharacterRig MakePedestrianRig() {
    rhi::ModelData model;
    model.loaded = true;
    model.hasSkeleton = true;
    constexpr uint32_t kBones = 24;
    for (uint32_t i = 0; i < kBones; ++i) {
        // The temporary string lives until the end of the full statement, so the pointer from
        // c_str() is valid throughout the call.
        model.skeleton.bones[i].SetName(i == 0 ? "Hips" : ("Bone" + std::to_string(i)).c_str());
        // The root gets -1 and each other bone the one before it, so parents precede their
        // children in the array.
        model.skeleton.bones[i].parent = static_cast<int32_t>(i) - 1;
        // Offsets add up along the chain: the hips sit at y = 1.0 and 23 further bones of 0.05 put
        // the tip at 2.15, close to the top of the vertices at 2.2.
        model.skeleton.bones[i].position = i == 0 ? glm::vec3(0.0f, 1.0f, 0.0f) : glm::vec3(0.0f, 0.05f, 0.0f);
    }
    model.skeleton.boneCount = kBones;
    // Needs the bones and boneCount filled in first.
    anim::ComputeInverseBindMatrices(model.skeleton);
    rhi::ModelMesh mesh;
    mesh.skinned = true;
    for (uint32_t v = 0; v < 1200; ++v) {
        rhi::Vertex vertex;
        const float t = static_cast<float>(v) / 1200.0f;
        // A spiral of radius 0.2 that climbs from y = 1.0 to just under 2.2 in a little over six
        // turns (40 radians).
        vertex.position = {0.2f * std::cos(40.0f * t), 1.0f + 1.2f * t, 0.2f * std::sin(40.0f * t)};
        vertex.normal = {std::cos(40.0f * t), 0.0f, std::sin(40.0f * t)};
        // Maps height to a bone: v = 600 gives t = 0.5, 11.5 truncates to 11, and the vertex hangs
        // on bones 11 and 12. The cap at 22 keeps bone + 1 inside the 24 bones.
        const uint32_t bone = std::min(kBones - 2, static_cast<uint32_t>(t * (kBones - 1)));
        vertex.boneIndices = {bone, bone + 1, 0, 0};
        // The weights sum to 1; the last two slots weigh nothing, so their index 0 does not pull
        // on the hips.
        vertex.boneWeights = {0.6f, 0.4f, 0.0f, 0.0f};
        mesh.mesh.vertices.push_back(vertex);
    }
    // Each run of three consecutive vertices forms a triangle, 1,198 in all; the i + 2 bound keeps
    // the last index at 1199.
    for (uint32_t i = 0; i + 2 < 1200; ++i) mesh.mesh.indices.insert(mesh.mesh.indices.end(), {i, i + 1, i + 2});
    model.meshes.push_back(std::move(mesh));
    rhi::AnimationClip walk;
    walk.name = "Walk";
    walk.duration = 1.0f;
    for (uint32_t b = 0; b < kBones; ++b) {
        rhi::AnimationChannel channel;
        channel.boneIndex = b;
        channel.keys.resize(3);
        for (int k = 0; k < 3; ++k) {
            channel.keys[k].time = 0.5f * static_cast<float>(k);
            channel.keys[k].position = model.skeleton.bones[b].position;
            // Only the middle key, at 0.5 s, is turned, by 0.2 radians. The keys at 0 and 1 s are
            // equal, so the clip loops without a jump.
            channel.keys[k].rotation = glm::angleAxis(0.2f * static_cast<float>(k == 1), glm::vec3(1, 0, 0));
        }
        walk.channels.push_back(std::move(channel));
    }
    model.clips.push_back(std::move(walk));
    game::CharacterRig rig;
    std::string reason;
    // A refused model comes back as a default rig, which the caller detects with Empty(); the
    // reason text is dropped.
    if (!game::BuildCharacterRig(model, rig, reason)) rig = {};
    return rig;
}

// Each iteration handles the crowd twice, once per skinning route. Both spans include the posing,
// so neither counter is skinning alone.
void BM_PellmoorCrowdSkinning500(benchmark::State& state) {
    const game::CharacterRig rig = MakePedestrianRig();
    if (rig.Empty()) {
        state.SkipWithError("the rig was refused");
        return;
    }
    constexpr int kCrowd = 500;
    // One state machine per character, while the rig is shared by all of them.
    std::vector<anim::ClipStateMachine> machines(kCrowd);
    for (anim::ClipStateMachine& m : machines) game::BuildLocomotionStateMachine(rig, m);
    anim::AnimParams params;
    anim::Pose pose;
    rhi::MeshData skinned;
    std::vector<glm::mat4> matrices;
    double cpuSeconds = 0.0, gpuSeconds = 0.0;
    for (auto _ : state) {
        const auto t0 = Clock::now();
        for (int i = 0; i < kCrowd; ++i) {
            game::PoseCharacter(rig, machines[i], params, kStep, 1.4f, true, false, 0.0f, 0.0f, pose);
            game::SkinOnCpu(rig, pose, 1.0f, skinned);
            benchmark::DoNotOptimize(skinned.vertices.data());
        }
        const auto t1 = Clock::now();
        for (int i = 0; i < kCrowd; ++i) {
            // Poses again so both routes carry the same posing cost; each machine is therefore
            // handed two steps per iteration.
            game::PoseCharacter(rig, machines[i], params, kStep, 1.4f, true, false, 0.0f, 0.0f, pose);
            game::SkinMatricesForGpu(rig, pose, matrices);
            benchmark::DoNotOptimize(matrices.data());
        }
        const auto t2 = Clock::now();
        cpuSeconds += std::chrono::duration<double>(t1 - t0).count();
        gpuSeconds += std::chrono::duration<double>(t2 - t1).count();
    }
    const double n = static_cast<double>(state.iterations());
    state.counters["cpu_skinning_ms"] = cpuSeconds * 1e3 / n;
    state.counters["gpu_bones_ms"] = gpuSeconds * 1e3 / n;
    state.counters["cpu_budget_share"] = cpuSeconds * 1e3 / n / kBudgetMs;
    state.counters["gpu_budget_share"] = gpuSeconds * 1e3 / n / kBudgetMs;
    // Above 1 means preparing bone matrices is cheaper for the CPU than skinning there. Nothing is
    // sent to a GPU here, so its own skinning time is not included.
    state.counters["cpu_vs_gpu_ratio"] = gpuSeconds > 0.0 ? cpuSeconds / gpuSeconds : 0.0;
}
BENCHMARK(BM_PellmoorCrowdSkinning500)->Unit(benchmark::kMillisecond);

}  // namespace
