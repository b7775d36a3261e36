// Cars on each step: getting in and out, the player's pedals, lights,
// indicators, the snow layer, exhaust vapour, tyre tracks and damage up to the
// fuse; then the vehicle manager applies every driver's input.

#include <algorithm>
#include <cmath>
#include <cstdio>

#include "core/Log.h"
#include "effects/WeatherSystem.h"
#include "game/pellmoor/CarListWalk.h"
#include "game/pellmoor/DrivingMath.h"
#include "game/pellmoor/PellmoorSlice.h"
#include "physics/PhysicsSystems.h"
#include "physics/PhysicsWorld.h"
#include "platform/Input.h"
#include "screens/HUDScreen.h"
#include "screens/ScreenManager.h"
#include "world/Components.h"
#include "world/Transform.h"
#include "world/World.h"

namespace zorv::game {
namespace {

using core::Log;
using core::LogLevel;

// Runs the cars for one step and keeps their parts, damage and physics vehicles in line with their
// bodies. HandleEnterExit sets m_inCar and m_currentCar, which UpdateCars reads to choose between
// player, police, traffic and no driver. Inputs are set per vehicle slot during the walk over the
// cars, and one m_vehicles.Update at the end applies them. HoldCarsStill takes the place of
// UpdateCars for a step and must not run beside it, as both advance the vehicles. Lights, snow
// layer and tyre marks are separate entities placed from the body's pose, and RemoveCar takes a
// car apart in a set order.
constexpr int kTireTrackCount = 400;

bool AliveWithTransform(const core::World& world, EntityID e) {
    // Tested in this order so that no component is looked up on an invalid or dead entity.
    return e.IsValid() && world.IsAlive(e) && world.HasComponent<Transform>(e);
}

void SetEmissive(core::World& world, EntityID e, const glm::vec3& emissive) {
    if (world.HasComponent<MaterialParamsComponent>(e)) world.GetComponent<MaterialParamsComponent>(e).emissive = emissive;
}

// Places a car part at an offset in the car's frame, with the car's rotation.
bool PlacePart(core::World& world, EntityID part, const glm::vec3& pos, const glm::quat& rot, const glm::vec3& offset) {
    // The false result lets callers skip the glow of a part that is no longer there.
    if (!AliveWithTransform(world, part)) return false;
    Transform& t = world.GetComponent<Transform>(part);
    // The offset is turned with the car before it is added, with +Z as the front. For a car at
    // (10, 0, 0) heading along +X, a rear offset of (0, 0.15, -2) ends up at (8, 0.15, 0).
    t.position = pos + rot * offset;
    t.rotation = rot;
    return true;
}

}  // namespace

// All marks are made up front, so leaving one while driving only moves an entity. UpdateCars lays
// a pair per metre or so, which makes 400 marks about 200 metres of track, shared by all cars.
void PellmoorSlice::CreateTireTrackPool() {
    core::World& world = *m_context.world;
    m_tireTracks.clear();
    m_tireTracks.reserve(kTireTrackCount);
    m_tireTrackCursor = 0;
    for (int i = 0; i < kTireTrackCount; ++i) {
        const EntityID e = world.CreateEntity();
        Transform t;
        // Unused marks wait hidden and far below the street until PlaceTireTrack moves and shows
        // them.
        t.position = {0.0f, -50.0f, 0.0f};
        t.scale = {0.34f, 0.02f, 0.7f};
        world.AddComponent(e, t);
        MeshComponent mesh;
        mesh.visible = false;
        world.AddComponent(e, mesh);
        MaterialParamsComponent look;
        look.baseColor = {0.12f, 0.12f, 0.13f, 1.0f};
        look.metallic = 0.0f;
        look.roughness = 0.9f;
        world.AddComponent(e, look);
        NameComponent name;
        std::snprintf(name.name, sizeof(name.name), "TireTrack");
        world.AddComponent(e, name);
        m_tireTracks.push_back(e);
    }
}

EntityID PellmoorSlice::FindNearestCar(float radius) const {
    const core::World* world = m_context.world;
    if (!world || !AliveWithTransform(*world, m_player)) return {};
    const glm::vec3 at = world->GetComponent<Transform>(m_player).position;
    // Starting from the radius makes one comparison do both jobs: a car must be nearer than the
    // limit and nearer than the best so far. With none in reach the result stays an invalid id.
    float best = radius;
    EntityID result{};
    for (const EntityID car : m_cars) {
        // Police cars and the current mission's target cannot be boarded.
        if (!AliveWithTransform(*world, car) || world->HasComponent<PoliceDriverComponent>(car) ||
            car == missionTargetCar)
            continue;
        const float d = glm::length(world->GetComponent<Transform>(car).position - at);
        if (d < best) {
            best = d;
            result = car;
        }
    }
    return result;
}

void PellmoorSlice::HandleEnterExit() {
    core::World* world = m_context.world;
    if (!Pressed(Press::EnterExit)) return;
    if (!world || !AliveWithTransform(*world, m_player)) return;
    physics::PhysicsWorld* physics = m_context.physicsWorld;
    // A negative handle means the player has no physics character. The cast below is used only
    // where this flag has been tested.
    const bool hasCharacter = physics && m_playerCharacter >= 0;
    const auto character = static_cast<uint32_t>(m_playerCharacter);
    if (m_inCar) {
        if (!m_currentCar.IsValid() || !world->IsAlive(m_currentCar)) {
            m_inCar = false;
            return;
        }
        glm::vec3 pos{0.0f};
        glm::quat rot{1.0f, 0.0f, 0.0f, 0.0f};
        // The physics body is asked first. Without one, only the position is taken from the
        // Transform and the exit point is worked out with no rotation.
        const uint32_t body = world->HasComponent<RigidBodyComponent>(m_currentCar)
                                  ? world->GetComponent<RigidBodyComponent>(m_currentCar).bodyId
                                  : kNoHandle32;
        if (body != kNoHandle32 && physics)
            physics->GetBodyTransform(body, pos, rot);
        else if (world->HasComponent<Transform>(m_currentCar))
            pos = world->GetComponent<Transform>(m_currentCar).position;
        if (hasCharacter) {
            physics->SetCharacterPosition(character, CarExitPoint(pos, rot));
            // Clears whatever velocity the character still had, so the player steps out standing
            // still.
            physics->SetCharacterVelocity(character, glm::vec3(0.0f));
        }
        if (world->HasComponent<MeshComponent>(m_player)) world->GetComponent<MeshComponent>(m_player).visible = true;
        m_inCar = false;
        // Clearing the handle matters as much as the flag: UpdatePlayerModel tests m_currentCar,
        // and would keep the player hidden while it is valid.
        m_currentCar = {};
        m_followCamera.distance = 6.0f;
        PlayDoorSound();
        Log<"App">(LogLevel::Info, "Exited car");
        return;
    }
    const EntityID car = FindNearestCar(4.5f);
    if (!car.IsValid()) {
        // The shop shares the key with the cars and comes second, so a car within 4.5 of the
        // player wins even at the shop.
        if (IsPlayerAtGunShop()) OpenGunShop();
        return;
    }
    m_currentCar = car;
    m_inCar = true;
    if (hasCharacter) physics->SetCharacterVelocity(character, glm::vec3(0.0f));
    if (world->HasComponent<MeshComponent>(m_player)) world->GetComponent<MeshComponent>(m_player).visible = false;
    m_followCamera.distance = 8.0f;
    PlayDoorSound();
    Log<"App">(LogLevel::Info, "Entered car {}", car.Value());
}

void PellmoorSlice::PlayDoorSound() {
    PlaySound(SoundFor(GameSound::CarDoor), 0.55f, 0.98f + 0.06f * Random01());
}

// The lamp is moved even when unlit, so that it stays on the car. The blink comes from the shared
// game clock, which keeps all lit indicators in time with each other.
void PellmoorSlice::SetTurnSignal(EntityID indicator, const glm::vec3& pos, const glm::quat& rot,
                                  const glm::vec3& offset, bool lit) {
    core::World& world = *m_context.world;
    if (!PlacePart(world, indicator, pos, rot, offset)) return;
    SetEmissive(world, indicator, lit && IndicatorBlinkOn(m_totalTime) ? glm::vec3(3.0f, 1.1f, 0.0f) : glm::vec3(0.0f));
}

void PellmoorSlice::PlaceTireTrack(const glm::vec3& position, const glm::quat& rotation) {
    if (m_tireTracks.empty()) return;
    const EntityID mark = m_tireTracks[m_tireTrackCursor];
    // The marks form a ring: after index 399 the cursor returns to 0 and the oldest mark is
    // reused. It moves on before the life test below, so a lost mark is passed over and does not
    // block the ring.
    m_tireTrackCursor = (m_tireTrackCursor + 1) % static_cast<uint32_t>(m_tireTracks.size());
    core::World& world = *m_context.world;
    if (!AliveWithTransform(world, mark)) return;
    Transform& t = world.GetComponent<Transform>(mark);
    t.position = position;
    t.rotation = rotation;
    if (world.HasComponent<MeshComponent>(mark)) world.GetComponent<MeshComponent>(mark).visible = true;
}

// Hands out the car's vehicle slot and makes it on first use. The car must have both a body and a
// car component, which the callers test beforehand. A result of -1 means it cannot be driven for
// now, and a later call tries again.
int32_t PellmoorSlice::CarVehicle(EntityID car) {
    core::World& world = *m_context.world;
    const uint32_t body = world.GetComponent<RigidBodyComponent>(car).bodyId;
    if (body == kNoHandle32) return -1;
    CarComponent& vehicle = world.GetComponent<CarComponent>(car);
    if (vehicle.slot == -1) vehicle.slot = m_vehicles.CreateVehicle(vehicle.vehicle, body);
    return vehicle.slot;
}

// Behind the title and pause menus nobody drives, but the physics runs on:
// the cars stand braked on their wheels instead of sinking onto their bodies.
void PellmoorSlice::HoldCarsStill(float dt) {
    core::World* world = m_context.world;
    physics::PhysicsWorld* physics = m_context.physicsWorld;
    if (!world || !physics) return;
    // Set before the walk, because CarVehicle may create vehicles during it.
    m_vehicles.SetPhysicsWorld(physics);
    ForEachLiveCar(*world, m_cars, [&](EntityID car) {
        if (!world->HasComponent<RigidBodyComponent>(car) || !world->HasComponent<CarComponent>(car)) return;
        const int32_t slot = CarVehicle(car);
        // Throttle and steering at zero, foot brake and handbrake both full. This also overwrites
        // any input left from the last driven step.
        if (slot != -1) m_vehicles.SetInput(slot, 0.0f, 0.0f, 1.0f, 1.0f);
    });
    m_vehicles.Update(dt);
}

void PellmoorSlice::UpdateCars(float dt) {
    core::World* worldPtr = m_context.world;
    physics::PhysicsWorld* physics = m_context.physicsWorld;
    if (!worldPtr || !physics) return;
    core::World& world = *worldPtr;
    m_vehicles.SetPhysicsWorld(physics);
    const float cold = m_context.weather ? std::clamp((8.0f - m_context.weather->current.temperature) / 15.0f, 0.0f, 1.0f)
                                         : 0.0f;
    const platform::Input& input = platform::Input::Instance();
    // Used only as a divisor for the rates below, so a step of zero length cannot divide by zero.
    const float stepDt = std::max(dt, 0.0001f);
    std::vector<EntityID> toExplode;

    // A driver may end the player's run and with it remove cars; the walk copes with that.
    ForEachLiveCar(world, m_cars, [&](EntityID car) {
        // A return inside the walk ends the work for this car only; the next car still gets its
        // turn.
        if (!world.HasComponent<RigidBodyComponent>(car) || !world.HasComponent<CarComponent>(car)) return;
        const uint32_t body = world.GetComponent<RigidBodyComponent>(car).bodyId;
        const int32_t slot = CarVehicle(car);
        if (slot == -1) return;
        const bool playerCar = m_inCar && car == m_currentCar;
        const bool police = world.HasComponent<PoliceDriverComponent>(car);
        const bool traffic = world.HasComponent<TrafficDriverComponent>(car);

        glm::vec3 pos{0.0f};
        glm::quat rot{1.0f, 0.0f, 0.0f, 0.0f};
        physics->GetBodyTransform(body, pos, rot);
        glm::vec3 v = physics->GetLinearVelocity(body);
        glm::vec3 fwd = rot * glm::vec3(0.0f, 0.0f, 1.0f);

        if (playerCar) {
            // The speed read here was stored by the previous step, as this step's value is written
            // only after the driver has acted.
            const float aquaplane = AquaplaneFactor(world.GetComponent<CarComponent>(car).speedKmh, roads.snowfall,
                                                    roads.wetness);
            // Two thresholds keep the warning from flickering: it shows above 0.5 and is armed
            // again only below 0.3, so a factor hovering around 0.5 gives one message.
            if (aquaplane > 0.5f && !m_aquaplaneWarning) {
                m_aquaplaneWarning = true;
                if (m_context.screens)
                    if (auto* hud = dynamic_cast<screens::HUDScreen*>(m_context.screens->GetScreen(screens::kHudScreenId)))
                        hud->ShowNotification("HYDROPLANING!", 1.5f);
            } else if (aquaplane < 0.3f) {
                m_aquaplaneWarning = false;
            }
            const DriverInput in = PlayerDriveInput(input.GetAxis("MoveForward"), input.GetAxis("MoveRight"),
                                                    input.IsActionDown("Jump"), aquaplane, glm::dot(v, fwd));
            m_vehicles.SetInput(slot, in.throttle, in.steering, in.brake, in.handbrake);
        } else if (police) {
            DrivePoliceCar(car, slot, body, dt);
        } else if (traffic) {
            DriveTrafficCar(car, slot, body, dt);
        } else {
            // A car without a driver is held on the foot brake, so it does not roll away.
            m_vehicles.SetInput(slot, 0.0f, 0.0f, 1.0f, 0.0f);
        }
        // The police driver may have moved the car.
        if (!world.IsAlive(car)) return;
        physics->GetBodyTransform(body, pos, rot);
        v = physics->GetLinearVelocity(body);
        fwd = rot * glm::vec3(0.0f, 0.0f, 1.0f);
        // From metres per second to km/h: 10 becomes 36.
        world.GetComponent<CarComponent>(car).speedKmh = glm::length(v) * 3.6f;
        // A car without lights is finished here, which means it also gets no tracks, damage, smoke
        // or fuse.
        if (!world.HasComponent<CarLightsComponent>(car)) return;

        CarLightsComponent& lights = world.GetComponent<CarLightsComponent>(car);
        const float h = std::sqrt(v.x * v.x + v.z * v.z);
        // Positive while slowing down. Going from 15 to 14.8 in 0.02 seconds gives 10, enough for
        // the brake lights. The same number is later turned into crash damage, so lastSpeed must
        // be updated on each step.
        const float decel = (lights.lastSpeed - h) / stepDt;
        lights.lastSpeed = h;
        const float forwardSpeed = fwd.x * v.x + fwd.z * v.z;

        bool braking = decel > 5.0f;
        // The player's pedals light the lamps at once, without waiting for the car to slow.
        // Pulling back counts as braking only while the car still rolls forward; after that it is
        // reversing.
        if (playerCar)
            braking = braking || input.IsActionDown("Jump") || (input.GetAxis("MoveForward") < -0.05f && forwardSpeed > 0.5f);
        if (PlacePart(world, lights.brakeLight, pos, rot, {0.0f, 0.15f, -2.0f}))
            SetEmissive(world, lights.brakeLight, braking ? glm::vec3(3.0f, 0.05f, 0.05f) : glm::vec3(0.0f));
        if (PlacePart(world, lights.reverseLight, pos, rot, {0.0f, -0.05f, -2.02f}))
            SetEmissive(world, lights.reverseLight, forwardSpeed < -0.5f ? glm::vec3(2.5f) : glm::vec3(0.0f));

        const float yaw = std::atan2(fwd.x, fwd.z);
        const float rate = YawDelta(yaw, lights.lastYaw) / stepDt;
        lights.lastYaw = yaw;
        // The player's indicators follow the steering input, while other cars signal from how fast
        // they are really turning, in radians per second. The thresholds differ because the two
        // scales do.
        const float turn = playerCar ? input.GetAxis("MoveRight") : rate;
        const float threshold = playerCar ? 0.35f : 0.5f;
        SetTurnSignal(lights.turnSignalLeft, pos, rot, {-0.85f, 0.12f, -2.02f}, turn < -threshold);
        SetTurnSignal(lights.turnSignalRight, pos, rot, {0.85f, 0.12f, -2.02f}, turn > threshold);

        if (AliveWithTransform(world, lights.snowCover)) {
            // Grows from 0.04 to 0.22 with the snow. At half cover it is 0.13, and the centre
            // below is raised by half of that to 0.565, so the layer thickens upwards and its
            // underside stays at 0.5.
            const float t = 0.04f * (1.0f - roads.snowCover) + 0.22f * roads.snowCover;
            Transform& snow = world.GetComponent<Transform>(lights.snowCover);
            snow.position = pos + rot * glm::vec3(0.0f, 0.5f + t * 0.5f, 0.0f);
            snow.rotation = rot;
            snow.scale = {1.7f, t, 3.6f};
            if (world.HasComponent<MeshComponent>(lights.snowCover))
                world.GetComponent<MeshComponent>(lights.snowCover).visible = roads.snowCover > 0.05f;
        }

        // Parked cars leave neither vapour nor tracks.
        const bool driven = car == m_currentCar || traffic || police;
        if (cold > 0.05f && driven) {
            lights.vapourTimer -= dt;
            if (lights.vapourTimer <= 0.0f) {
                SpawnBreathPuff(pos + rot * glm::vec3(0.0f, -0.2f, -2.1f), 0.5f * (rot * glm::vec3(0.0f, 0.25f, -1.0f)));
                // Puffs come faster with speed: 0.67 to 1.33 seconds apart when standing, half
                // that at 20 metres per second.
                lights.vapourTimer = (0.4f + 0.4f * Random01()) / (0.6f + 0.03f * h);
            }
        }
        const glm::vec2 sinceTrack{pos.x - lights.lastTrackPoint.x, pos.z - lights.lastTrackPoint.z};
        // The last point moves only when a pair is laid, so a slow car adds up its distance over
        // many steps and still leaves marks about a metre apart.
        if (roads.snowCover > 0.2f && driven && glm::length(sinceTrack) > 1.0f) {
            lights.lastTrackPoint = pos;
            // One mark for each rear wheel, 1.2 behind the centre. The height is fixed just above
            // the road, so a bouncing car does not lift its tracks.
            for (const float side : {-0.85f, 0.85f}) {
                const glm::vec3 wheel = rot * glm::vec3(side, 0.0f, -1.2f);
                PlaceTireTrack({pos.x + wheel.x, 0.13f, pos.z + wheel.z}, rot);
            }
        }

        if (!world.HasComponent<CarDamageComponent>(car)) return;
        CarDamageComponent& damage = world.GetComponent<CarDamageComponent>(car);
        if (damage.hitCooldown > 0.0f) damage.hitCooldown -= dt;
        // On the first step there is no earlier position, and zero keeps the new car from looking
        // teleported.
        const float moved = damage.lastPositionValid ? glm::length(pos - damage.lastPosition) : 0.0f;
        damage.lastPosition = pos;
        damage.lastPositionValid = true;
        // A teleported car (moved far more than its speed allows) did not crash.
        if (moved <= dt * h + 1.5f && damage.hitCooldown <= 0.0f && damage.health > 0.0f && !police) {
            if (const float hit = ImpactDamage(decel); hit > 0.0f) {
                damage.health = std::max(damage.health - hit, 0.0f);
                // One crash can slow a car over several steps; the pause makes them count as a
                // single hit.
                damage.hitCooldown = 0.4f;
                // Starts at the car itself, so if no listener position is filled in, the distance
                // is zero and the crash plays at its nearest volume.
                glm::vec3 listener = pos;
                (void)ListenerPosition(listener);
                // Fades evenly to silence at 40 metres. A hit of 15 heard from 10 metres away
                // plays at 0.75 times 0.85, about 0.64.
                const float near = std::clamp(1.0f - std::hypot(listener.x - pos.x, listener.z - pos.z) / 40.0f, 0.0f, 1.0f);
                PlaySound(SoundFor(GameSound::CarCrash), near * std::clamp(hit / 30.0f + 0.35f, 0.0f, 1.0f),
                          0.85f + 0.2f * Random01());
            }
        }
        const float wear = 1.0f - damage.health / 100.0f;
        if (world.HasComponent<MaterialParamsComponent>(car)) {
            // Worked out from the stored paint colour each time, not from the material's present
            // colour, so the wear does not pile up from step to step.
            const WornLook look = WornPaint(damage.paintColor, damage.health, m_carPaletteTexture != 0 && m_carMeshIsModel);
            MaterialParamsComponent& m = world.GetComponent<MaterialParamsComponent>(car);
            m.baseColor = look.baseColor;
            m.roughness = look.roughness;
            m.metallic = look.metallic;
        }
        // Smoke begins once health is below 60.
        if (wear > 0.4f) {
            damage.smokeTimer -= dt;
            if (damage.smokeTimer <= 0.0f) {
                damage.smokeTimer = SmokeInterval(wear);
                SpawnSmokePuff(pos + rot * glm::vec3(0.0f, 0.45f, 1.5f), wear, damage.health <= 0.0f);
            }
        }
        if (damage.health <= 0.0f && !damage.exploded) {
            // The fuse length is drawn once, between 1.5 and 2.5 seconds. Without the flag it
            // would be drawn again on every step and never run out.
            if (!damage.fuseLit) {
                damage.fuseLit = true;
                damage.fuse = 1.5f + Random01();
            }
            damage.fuse -= dt;
            if (damage.fuse <= 0.0f) {
                // Marks the car before it is queued, so it cannot be queued a second time.
                damage.exploded = true;
                toExplode.push_back(car);
            }
        }
    });
    // Explosions remove cars: after the walk, never inside it.
    for (const EntityID car : toExplode) ExplodeCar(car);
    // Comes last, so the inputs set above act within this same step.
    m_vehicles.Update(dt);
}

// Erases from m_cars and m_police, so a plain loop over either list must not call it. A car that
// is already dead skips the teardown and is still taken off both lists.
void PellmoorSlice::RemoveCar(EntityID car) {
    core::World* world = m_context.world;
    if (!world) return;
    if (world->IsAlive(car)) {
        if (world->HasComponent<PoliceDriverComponent>(car)) {
            const EntityID beacon = world->GetComponent<PoliceDriverComponent>(car).beacon;
            if (beacon.IsValid() && world->IsAlive(beacon)) world->DestroyEntity(beacon);
        }
        if (world->HasComponent<CarLightsComponent>(car)) {
            // Taken by value, so the handles do not depend on component storage while the parts
            // are being destroyed.
            const CarLightsComponent lights = world->GetComponent<CarLightsComponent>(car);
            for (const EntityID part :
                 {lights.brakeLight, lights.reverseLight, lights.turnSignalLeft, lights.turnSignalRight, lights.snowCover})
                if (part.IsValid() && world->IsAlive(part)) world->DestroyEntity(part);
        }
        // The vehicle holds the body: it goes first.
        if (world->HasComponent<CarComponent>(car)) {
            CarComponent& vehicle = world->GetComponent<CarComponent>(car);
            if (vehicle.slot != -1) m_vehicles.DestroyVehicle(vehicle.slot);
            vehicle.slot = -1;
        }
        const uint32_t body =
            world->HasComponent<RigidBodyComponent>(car) ? world->GetComponent<RigidBodyComponent>(car).bodyId : kNoHandle32;
        // Decides who gives the body back. If the physics systems list it under this car they drop
        // it themselves further down; otherwise it is removed by hand on the next line. Doing both
        // would remove it twice. The id is read before the entity goes, because its component goes
        // with it.
        const bool systemBody = body != kNoHandle32 && physics::physics_system::EntityOfBody(body) == car;
        if (body != kNoHandle32 && !systemBody && m_context.physicsWorld) m_context.physicsWorld->RemoveBody(body);
        world->DestroyEntity(car);
        // The physics systems own the bodies they made: let them drop it now, not a step later.
        if (systemBody) physics::physics_system::RemoveStaleBodies(*world);
    }
    if (const auto it = std::find(m_cars.begin(), m_cars.end(), car); it != m_cars.end()) m_cars.erase(it);
    if (const auto it = std::find(m_police.begin(), m_police.end(), car); it != m_police.end()) m_police.erase(it);
}

}  // namespace zorv::game
