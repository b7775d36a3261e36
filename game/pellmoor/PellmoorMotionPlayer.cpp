// The player through the motion-matching controller: the project's motion
// library drives its pose, the physics world answers the traversal probe and
// the feet's ground probes, and a traversal move places the capsule itself.

#include <cmath>
#include <string>

#include "anim/HipFrame.h"
#include "core/Log.h"
#include "game/pellmoor/PellmoorSlice.h"
#include "game/pellmoor/PropTextures.h"
#include "physics/PhysicsWorld.h"

namespace zorv::game {
namespace {

using core::Log;
using core::LogLevel;

constexpr uint16_t kPlayerLayer = 1;
// Clears bit 1 and keeps the other fifteen, giving 0xFFFD. Both the ground probe and the traversal
// rays use it, so neither hits things on the player's own layer.
constexpr uint16_t kNotThePlayer = static_cast<uint16_t>(0xFFFFu & ~(1u << kPlayerLayer));
constexpr float kFeetBelowCentre = 0.95f;  // capsule radius 0.35 + half height 0.6

// Keeps only a reference to the physics world, so a probe must not outlive it. StepMotionPlayer
// makes one on the stack for each step.
class PhysicsGroundProbe final : public anim::IGroundProbe {
public:
    explicit PhysicsGroundProbe(const physics::PhysicsWorld& physics) : m_physics(physics) {}
    anim::GroundHit Probe(const glm::vec3& at) const override {
        physics::RaycastRequest ray;
        // Starting one unit up finds ground that is slightly above the foot. With a reach of 3, a
        // foot at y 0 is tested from y 1 down to y -2.
        ray.origin = at + glm::vec3(0.0f, 1.0f, 0.0f);
        ray.direction = {0.0f, -1.0f, 0.0f};
        ray.maxDistance = 3.0f;
        ray.layerMask = kNotThePlayer;
        const physics::RaycastHit hit = m_physics.Raycast(ray);
        return {hit.point.y, hit.normal, hit.hit};
    }

private:
    const physics::PhysicsWorld& m_physics;
};

}  // namespace

// Builds the character in a local and hands it to m_motionPlayer only on success. After a failure
// the member stays null, and StepMotionPlayer then returns false.
void PellmoorSlice::SetupMotionPlayer() {
    StopMotionPlayer();
    std::string error;
    const std::string document = PellmoorAssetPath(m_context.projectFolder, "ped.motionlib.json", &error);
    auto character = std::make_unique<MotionMatchedCharacter>();
    // An empty path skips the start call, so the error logged below is the one from the path
    // lookup.
    if (document.empty() || !StartMotionMatchedCharacter(*character, document, "Player", error)) {
        Log<"App">(LogLevel::Info, "Player: no motion matching ({})", error);
        return;
    }
    // Read before the move further down, which leaves character null. The flag is true only for a
    // loaded rig whose bones match the library's.
    m_motionPosesRig = !m_rig.Empty() && SameBones(character->library->skeleton, m_rig.skeleton);
    if (!m_rig.Empty() && !m_motionPosesRig)
        Log<"App">(LogLevel::Info, "Player: the motion library's skeleton is not ped.glb's; the state machine poses the mesh");
    m_motionPlayer = std::move(character);
}

// Does nothing when no character exists, so SetupMotionPlayer can call it unconditionally. The
// character is stopped while the object still exists, and freed after.
void PellmoorSlice::StopMotionPlayer() {
    if (!m_motionPlayer) return;
    StopMotionMatchedCharacter(*m_motionPlayer);
    m_motionPlayer.reset();
    m_motionPosesRig = false;
}

// Returns true only when a traversal move has placed the capsule and turned the player. On false,
// the capsule's position, its velocity and m_playerFacing are untouched by this call.
bool PellmoorSlice::StepMotionPlayer(float dt, const glm::vec3& requested, bool allowTraversal) {
    physics::PhysicsWorld* physics = m_context.physicsWorld;
    if (!m_motionPlayer || !physics || m_playerCharacter < 0) return false;
    const auto id = static_cast<uint32_t>(m_playerCharacter);
    const glm::vec3 centre = physics->GetCharacterPosition(id);
    MotionStepInput step;
    step.dt = dt;
    // The physics position is the capsule's centre, while the step works from the feet: a centre
    // at y 0.95 means feet at y 0.
    step.feet = centre - glm::vec3(0.0f, kFeetBelowCentre, 0.0f);
    step.yaw = m_playerFacing;
    step.requestedVelocity = requested;
    const PhysicsGroundProbe ground(*physics);
    // Points at a local, so the step input must not be kept beyond this call.
    step.ground = &ground;
    // Without permission the ray callback stays unset, so the controller gets no means of probing
    // for obstacles.
    if (allowTraversal)
        step.rayCast = [physics](const glm::vec3& origin, const glm::vec3& direction, float maxDistance) {
            physics::RaycastRequest ray;
            ray.origin = origin;
            ray.direction = direction;
            ray.maxDistance = maxDistance;
            ray.layerMask = kNotThePlayer;
            const physics::RaycastHit hit = physics->Raycast(ray);
            anim::RayHit out;
            out.hit = hit.hit;
            out.position = hit.point;
            out.normal = hit.normal;
            out.distance = hit.distance;
            return out;
        };
    const MotionStepResult result = StepMotionMatchedCharacter(*m_motionPlayer, step);
    if (!result.traversing) return false;
    // The move's warped root motion carries the capsule over the obstacle.
    const glm::vec3 moved = anim::YawRotation(m_playerFacing) * result.delta.position;
    physics->SetCharacterPosition(id, centre + moved);
    // Gives the capsule the speed the move implies, without its vertical part: 0.05 units in 0.01
    // s becomes 5 per second. A zero dt gives zero velocity instead of a division by zero.
    physics->SetCharacterVelocity(id, dt > 0.0f ? glm::vec3(moved.x, 0.0f, moved.z) / dt : glm::vec3(0.0f));
    // Turned last, because the move's offset above is expressed relative to the facing at the
    // start of the step.
    m_playerFacing = WrapAngle(m_playerFacing + result.delta.yaw);
    return true;
}

}  // namespace zorv::game
