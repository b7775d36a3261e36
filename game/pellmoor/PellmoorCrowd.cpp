// The city's people as the renderer sees them: the static pedestrian mesh
// (model with simplified levels, or six boxes), the player's skinned
// character, one skinned mesh and state machine per crowd slot, and the
// animation step they share.

#include <cmath>
#include <string>

#include "core/Log.h"
#include "game/pellmoor/PedestrianMesh.h"
#include "game/pellmoor/PellmoorSlice.h"
#include "game/pellmoor/PropTextures.h"
#include "game/pellmoor/RuntimeMeshSlots.h"
#include "physics/PhysicsWorld.h"
#include "rhi/Renderer.h"
#include "rhi/RendererAssetHost.h"
#include "rhi/assets/ModelLoader.h"
#include "world/Components.h"
#include "world/Transform.h"
#include "world/World.h"

namespace zorv::game {
namespace {

using core::Log;
using core::LogLevel;

// Builds the rig and mesh slots that draw people, and turns poses into bone matrices or vertices
// for them. SetupPlayerCharacter must run before SetupCrowd: it loads m_rig and settles
// m_gpuSkinning, and SetupCrowd gives up at once on an empty rig. On a step, UpdatePlayerModel
// works out facing and speed, then goes through UpdatePedAnimation, which advances a state machine
// into a pose, or straight to SkinPedPose when a pose is already there. SkinPedPose trusts
// m_gpuSkinning, so a mesh id has to come from the registration path that flag names.
const char* SkinningName(bool gpu) { return gpu ? "GPU" : "CPU"; }

// A centred copy for the dynamic CPU-skinned slots: their first contents before any pose.
rhi::MeshData CenteredCopy(const CharacterRig& rig, float scale) {
    // Works on a copy, so the rig's mesh keeps its own coordinates for the next caller. The centre
    // is taken off before scaling: with centre y 0.9 and scale 2, a vertex at y 1.9 lands at 2.0.
    rhi::MeshData mesh = rig.skinnedMesh;
    for (rhi::Vertex& v : mesh.vertices) v.position = (v.position - rig.meshCenter) * scale;
    return mesh;
}

}  // namespace

void PellmoorSlice::CreatePedMesh() {
    rhi::Renderer* renderer = m_context.renderer;
    if (!renderer) return;
    PropFrame frame;
    frame.size = 1.6f;
    rhi::MeshData kept;
    // The geometry comes back in kept because the simpler levels are built from it afterwards. An
    // id of 0 means no model, and control drops through to the box figure below.
    if (const uint32_t id = ImportProp("ped", frame, m_pedTexture, &kept); id != 0) {
        m_pedMesh = id;
        rhi::RendererAssetHost host(*renderer);
        const float ratios[2] = {0.4f, 0.15f};
        // Three sizes against two ratios, because the imported mesh is itself a level. A change to
        // either array must also change the count passed below.
        const float sizes[3] = {0.12f, 0.05f, 0.0f};
        m_pedLods = rhi::BuildRuntimeLODGroup(host, id, kept, ratios, 2, sizes, 0.9f,
                                              [](rhi::MeshData& level) { level.MakeDoubleSided(); });
        m_pedHasLods = m_pedLods.levelCount > 1;
        Log<"App">(LogLevel::Info, "Pedestrian LODs: {} level(s)", m_pedLods.levelCount);
        return;
    }
    const rhi::MeshData mesh = BuildProceduralPedestrian();
    // The first callback makes a slot and the second refills one that already exists under this
    // name, so both must deliver the same mesh.
    const uint32_t id = RuntimeMeshSlots::Instance().Acquire(
        renderer, "PellmoorPedestrian", [&] { return renderer->AllocateRuntimeMesh(mesh, false); },
        [&](uint32_t slot) { return renderer->UpdateRuntimeMesh(slot, mesh); });
    // Zero is this class's own mark for having no mesh, so the slot table's marker is translated
    // rather than stored.
    if (id == RuntimeMeshSlots::kNone) {
        m_pedMesh = 0;
        return;
    }
    m_pedMesh = id;
    Log<"App">(LogLevel::Info, "Pedestrian mesh: runtime id {} ({} verts)", id, mesh.vertices.size());
}

void PellmoorSlice::SetupPlayerCharacter() {
    // The state machines point into the rig's clips: a new start drops them with the rig.
    m_rig = CharacterRig{};
    m_playerStateMachine = anim::ClipStateMachine{};
    m_crowdStateMachines.clear();
    m_crowdMeshes.clear();
    m_playerMesh = 0;
    m_gpuSkinning = false;
    rhi::Renderer* renderer = m_context.renderer;
    if (!renderer) return;
    const std::string path = PellmoorAssetPath(m_context.projectFolder, "ped.glb");
    rhi::ModelData model;
    // A missing file leaves the model empty and still goes on to BuildCharacterRig, so absent and
    // unusable models are judged in one place.
    if (!path.empty() && rhi::ModelFileExists(path)) model = rhi::LoadModel(path);
    std::string reason;
    if (!BuildCharacterRig(model, m_rig, reason)) {
        // The reason is matched as exact text, so this string must stay identical to the one
        // BuildCharacterRig writes.
        if (reason == "no skinned mesh")
            Log<"App">(LogLevel::Warning, "Player: no skinned mesh in ped.glb");
        else
            Log<"App">(LogLevel::Info, "Player: ped.glb not rigged/animated — keeping capsule");
        m_rig = CharacterRig{};  // a half-built rig must not animate anyone
        return;
    }
    BuildLocomotionStateMachine(m_rig, m_playerStateMachine);
    Log<"App">(LogLevel::Info, "Wave layer: gesture clip '{}', {} upper-body bones masked",
               m_rig.gestureClip >= 0 ? m_rig.clips[static_cast<size_t>(m_rig.gestureClip)].name : "(none)",
               m_rig.upperBodyMask.Count());

    const uint32_t bones = m_rig.skeleton.boneCount;
    m_gpuSkinning = renderer->HasGpuSkinning();
    if (m_gpuSkinning) {
        const uint32_t id = renderer->RegisterSkinnedMesh(m_rig.skinnedMesh, bones);
        m_playerMesh = id == rhi::kInvalidId ? 0u : id;
        // Support alone is not enough. If registration is refused, the flag falls back to false
        // and the block below builds a CPU-skinned mesh in the same call.
        m_gpuSkinning = id != rhi::kInvalidId;
    }
    if (!m_gpuSkinning) {
        const rhi::MeshData mesh = CenteredCopy(m_rig, 1.0f);
        const uint32_t id = RuntimeMeshSlots::Instance().Acquire(
            renderer, "PellmoorPlayerSkin", [&] { return renderer->AllocateRuntimeMesh(mesh, true); },
            [&](uint32_t slot) { return renderer->UpdateRuntimeMesh(slot, mesh); });
        if (id == RuntimeMeshSlots::kNone) {
            m_playerMesh = 0;
            Log<"App">(LogLevel::Warning, "Player: runtime mesh alloc failed");
            // Leaves before the player entity is touched, so its mesh, scale and colour stay as
            // they were. The rig is kept, and SetupCrowd can still use it.
            return;
        }
        m_playerMesh = id;
    }
    core::World& world = *m_context.world;
    if (m_player.IsValid() && world.IsAlive(m_player)) {
        if (world.HasComponent<MeshComponent>(m_player)) world.GetComponent<MeshComponent>(m_player).meshID = m_playerMesh;
        if (world.HasComponent<Transform>(m_player))
            world.GetComponent<Transform>(m_player).scale = glm::vec3(m_gpuSkinning ? 1.0f : m_rig.meshScale);
        if (world.HasComponent<MaterialParamsComponent>(m_player))
            world.GetComponent<MaterialParamsComponent>(m_player).baseColor = glm::vec4(1.0f);
    }
    // A negative clip index turns into a huge size_t, so the one comparison with the clip count
    // below also covers "no walk clip" and logs an empty name.
    const size_t walk = static_cast<size_t>(m_rig.walkClip);
    Log<"App">(LogLevel::Info,
               "Player: skinned character from ped.glb ({} bones, {} clips, walk='{}', {} verts, {} skinning)", bones,
               m_rig.clips.size(), walk < m_rig.clips.size() ? m_rig.clips[walk].name : "", m_rig.skinnedMesh.vertices.size(),
               SkinningName(m_gpuSkinning));
}

void PellmoorSlice::SetupCrowd() {
    rhi::Renderer* renderer = m_context.renderer;
    if (!renderer || m_rig.Empty()) return;
    // The size is put into these vertices, whereas the player's copy stays at scale 1 and is sized
    // by its Transform.
    const rhi::MeshData copy = CenteredCopy(m_rig, m_rig.meshScale);
    m_crowdMeshes.clear();
    m_crowdStateMachines.clear();
    const uint32_t bones = m_rig.skeleton.boneCount;
    for (int32_t i = 0; i < m_crowdSize; ++i) {
        uint32_t id = rhi::kInvalidId;
        if (m_gpuSkinning) {
            // Bones are uploaded per mesh id, so each person needs a registration of their own;
            // sharing one would put the whole crowd in the same pose.
            id = renderer->RegisterSkinnedMesh(m_rig.skinnedMesh, bones);
        } else {
            // A later session in the same process reuses the slots this one took.
            id = RuntimeMeshSlots::Instance().Acquire(
                renderer, "PellmoorCrowd:" + std::to_string(i), [&] { return renderer->AllocateRuntimeMesh(copy, true); },
                [&](uint32_t slot) { return renderer->UpdateRuntimeMesh(slot, copy); });
        }
        if (id == rhi::kInvalidId) break;
        // Mesh and state machine are appended together, so one index names the same person in both
        // lists.
        m_crowdMeshes.push_back(id);
        BuildLocomotionStateMachine(m_rig, m_crowdStateMachines.emplace_back());
    }
    Log<"App">(LogLevel::Info, "Crowd: {} per-ped skinned meshes ({} skinning, locomotion state machine + die)",
               m_crowdMeshes.size(), SkinningName(m_gpuSkinning));
}

// Advances the machine by dt, so call it once per step for each machine; a second call would play
// the clips at double speed.
void PellmoorSlice::UpdatePedAnimation(anim::ClipStateMachine& machine, uint32_t mesh, float dt, float speed,
                                       bool grounded, bool dead, float scale, float waveWeight, float wavePhase) {
    if (m_rig.Empty()) return;
    anim::Pose pose;
    PoseCharacter(m_rig, machine, m_animParams, dt, speed, grounded, dead, waveWeight, wavePhase, pose);
    SkinPedPose(mesh, pose, scale);
}

// Leaves the state machines alone and only uploads a finished pose. The scale counts on the CPU
// path only, since the GPU matrices are made from the rig and pose without it.
void PellmoorSlice::SkinPedPose(uint32_t mesh, const anim::Pose& pose, float scale) {
    rhi::Renderer* renderer = m_context.renderer;
    if (!renderer || m_rig.Empty()) return;
    if (m_gpuSkinning) {
        SkinMatricesForGpu(m_rig, pose, m_skinScratch);
        renderer->UpdateSkinnedMeshBones(mesh, m_skinScratch.data(), static_cast<uint32_t>(m_skinScratch.size()));
        return;
    }
    SkinOnCpu(m_rig, pose, scale, m_skinnedScratch);
    if (!renderer->UpdateRuntimeMesh(mesh, m_skinnedScratch))
        Log<"App">(LogLevel::Warning, "UpdatePedAnimation: mesh {} refused the skinned vertices", mesh);
}

void PellmoorSlice::UpdatePlayerModel(float dt) {
    core::World* world = m_context.world;
    // The facing also aims the motion-matched player's trajectory and traversal probe, so it turns without a mesh too.
    float speed = 0.0f;
    if (!m_currentCar.IsValid() && m_playerCharacter >= 0 && m_context.physicsWorld) {
        const glm::vec3 v = m_context.physicsWorld->GetCharacterVelocity(static_cast<uint32_t>(m_playerCharacter));
        // Height is left out so that falling does not look like running: a velocity of (3, -10, 4)
        // gives a speed of 5.
        speed = std::sqrt(v.x * v.x + v.z * v.z);
        // Below this speed the direction of travel is mostly noise, so the last facing is kept.
        if (speed > 0.4f) {
            const float diff = WrapAngle(std::atan2(v.x, v.z) - m_playerFacing);
            // Closes part of the gap on each step: a dt of 0.02 turns 20 percent of the way. The
            // cap at 1 makes any step longer than 0.1 seconds land on the target instead of
            // swinging past it.
            m_playerFacing += diff * std::min(dt * 10.0f, 1.0f);
        }
    }
    if (m_playerMesh == 0 || !world || !m_player.IsValid() || !world->IsAlive(m_player) ||
        !world->HasComponent<MeshComponent>(m_player))
        return;
    MeshComponent& mesh = world->GetComponent<MeshComponent>(m_player);
    // Returns before posing, so the state machine stands still during the ride and carries on from
    // there afterwards.
    if (m_currentCar.IsValid()) {
        mesh.visible = false;
        return;
    }
    mesh.visible = true;
    // Turns about the vertical axis, built from the half angle in the order w, x, y, z. A facing
    // of pi/2 gives about (0.707, 0, 0.707, 0), which takes +Z to +X and so agrees with the
    // atan2(x, z) above.
    if (world->HasComponent<Transform>(m_player))
        world->GetComponent<Transform>(m_player).rotation =
            glm::quat(std::cos(m_playerFacing * 0.5f), 0.0f, std::sin(m_playerFacing * 0.5f), 0.0f);
    // The player's Transform (CPU) or the rig's frame (GPU) carries the size, so the vertices stay at scale 1.
    // A motion library over another skeleton cannot pose this rig; the state machine keeps it.
    if (m_motionPlayer && m_motionPosesRig) {
        SkinPedPose(m_playerMesh, m_motionPlayer->pose, 1.0f);
        return;
    }
    UpdatePedAnimation(m_playerStateMachine, m_playerMesh, dt, speed, m_grounded, health <= 0.0f, 1.0f, 0.0f, 0.0f);
}

}  // namespace zorv::game
