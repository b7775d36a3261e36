// The player on foot and the chase camera: input and the physics character
// in, velocity, the player's Transform and the camera record out.

#include "game/pellmoor/PellmoorSlice.h"

#include <cmath>

#include "gameplay/CameraManager.h"
#include "physics/PhysicsWorld.h"
#include "platform/Input.h"
#include "world/Transform.h"
#include "world/World.h"

namespace zorv::game {
namespace {

// Turns input into motion for the walking player and then places the chase camera behind whatever
// is followed. The walking step reads velocity and ground contact from the physics character,
// works out a new velocity, steps the character and copies its position back to the Transform, so
// physics stays the authority on where the player is. The camera step writes the yaw that the next
// walking step steers by, and also keeps the aim pivot and direction.
bool AliveWithTransform(const core::World* world, EntityID e) {
    return world && e.IsValid() && world->IsAlive(e) && world->HasComponent<Transform>(e);
}

}  // namespace

void PellmoorSlice::UpdatePlayerOnFoot(float dt) {
    physics::PhysicsWorld* physics = m_context.physicsWorld;
    core::World* world = m_context.world;
    if (!physics || m_playerCharacter < 0 || !AliveWithTransform(world, m_player)) return;
    const auto character = static_cast<uint32_t>(m_playerCharacter);
    const glm::vec3 gravity{0.0f, m_onFoot.gravity, 0.0f};
    m_grounded = physics->IsCharacterGrounded(character);

    // While stunned, input is not read: the velocity is derived from the character's current one,
    // and the character is still stepped so that it can fall and slide. The early return also
    // skips jumping, footsteps and breath.
    if (m_stunTimer > 0.0f) {
        m_stunTimer -= dt;
        const glm::vec3 stunned =
            StunnedVelocity(physics->GetCharacterVelocity(character), m_grounded, m_onFoot.gravity, dt);
        physics->SetCharacterVelocity(character, stunned);
        StepMotionPlayer(dt, stunned, false);
        physics->UpdateCharacter(character, dt, gravity);
        world->GetComponent<Transform>(m_player).position = physics->GetCharacterPosition(character);
        m_wasGrounded = m_grounded;
        return;
    }

    const platform::Input& input = platform::Input::Instance();
    OnFootInput step;
    step.forward = input.GetAxis("MoveForward");
    step.right = input.GetAxis("MoveRight");
    step.sprint = input.IsKeyDown(platform::KeyCode::LeftShift) ||
                  input.IsGamepadButtonDown(platform::GamepadButton::Y);
    step.jumpPressed = Pressed(Press::Jump);
    bool jumped = false;
    // Movement is relative to the camera yaw left by the previous camera step. The call reports
    // through jumped whether a jump began, which is what triggers the sound below.
    const glm::vec3 v = OnFootVelocity(physics->GetCharacterVelocity(character), step, m_followCamera.yaw,
                                       m_grounded, m_onFoot, dt, jumped);
    if (jumped) {
        if (AudioReady()) GenerateStepSounds();
        // The pitch is drawn with or without a sound device, so the game's random sequence does not depend on one.
        PlaySound(m_sounds.Get(GameSound::Jump), 0.45f, 0.95f + 0.1f * Random01());
    }
    // When this returns true the velocity and character step below are skipped, along with
    // footsteps and breath. The position is still copied, so the Transform does not lag behind the
    // character.
    if (StepMotionPlayer(dt, v, m_grounded)) {
        m_wasGrounded = m_grounded;
        world->GetComponent<Transform>(m_player).position = physics->GetCharacterPosition(character);
        return;
    }
    physics->SetCharacterVelocity(character, v);
    physics->UpdateCharacter(character, dt, gravity);
    // Vertical speed is left out, so falling does not count as walking: a velocity of (3, -9, 4)
    // gives 5.
    PlayFootsteps(std::sqrt(v.x * v.x + v.z * v.z), step.sprint, dt);
    m_wasGrounded = m_grounded;
    world->GetComponent<Transform>(m_player).position = physics->GetCharacterPosition(character);
    UpdateBreath(dt, world->GetComponent<Transform>(m_player).position);
}

void PellmoorSlice::UpdateFollowCamera(float dt) {
    core::World* world = m_context.world;
    gameplay::CameraManager* cameras = m_context.cameras;
    if (m_chaseCamera < 0 || !cameras) return;
    const EntityID followed = m_inCar ? m_currentCar : m_player;
    if (!AliveWithTransform(world, followed)) return;
    const Transform& body = world->GetComponent<Transform>(followed);

    const platform::Input& input = platform::Input::Instance();
    FollowCameraInput look;
    input.GetMouseDelta(look.mouseDx, look.mouseDy);
    look.wheel = input.GetWheelDelta();
    look.sensitivity = mouseSensitivity;
    look.invertY = invertLookY;
    look.inCar = m_inCar;
    look.followedPosition = body.position;
    look.followedRotation = body.rotation;
    look.elapsed = m_totalTime;
    const FollowCameraPose pose = StepFollowCamera(m_followCamera, look, dt);
    // Stored before the camera entry is looked up, so the aim stays current even when the manager
    // has no entry for the index.
    m_aimPivot = pose.pivot;
    m_aimForward = pose.forward;

    gameplay::CameraEntry* entry = cameras->GetCamera(static_cast<uint32_t>(m_chaseCamera));
    if (!entry) return;
    entry->position = pose.position;
    entry->rotation = pose.rotation;
    entry->fov = fieldOfView;
    entry->priority = 100;
    entry->active = true;
}

}  // namespace zorv::game
