// Combat, police and health in the running game on real physics: fixed
// steps through the game's input context, police cars placed where a rule
// needs them, and every effect read back from the world and the log.

#include <cmath>
#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "audio/AudioEngine.h"
#include "effects/WeatherSystem.h"
#include "game/pellmoor/PellmoorSlice.h"
#include "game/pellmoor/PellmoorSoundSynth.h"
#include "gameplay/CameraManager.h"
#include "physics/PhysicsSystems.h"
#include "physics/PhysicsWorld.h"
#include "platform/Input.h"
#include "tests/core/CapturedLog.h"
#include "tests/core/TempFolder.h"
#include "world/Components.h"
#include "world/Transform.h"
#include "world/World.h"

namespace zorv::game::test {
namespace {

using platform::KeyCode;

constexpr float kStep = 1.0f / 60.0f;

float DistanceXZ(const glm::vec3& a, const glm::vec3& b) { return std::hypot(a.x - b.x, a.z - b.z); }

// A playing city with the given crowd size (the "--peds" text) and only the two parked cars: traffic would hit people.
class Combat {
public:
    explicit Combat(const char* peds, bool withAudio = false) {
        context.crowdOverride = peds;
        if (withAudio) {
            audio::AudioEngineConfig config;
            config.noDevice = true;
            if (!sound.Initialize(config)) return;
            context.audio = &sound;
        }
        context.world = &world;
        context.savedDir = saved.Path().string();
        context.physicsWorld = &physics;
        context.cameras = &cameras;
        context.weather = &weather;
        ok = physics.Initialize(physics::PhysicsWorldSettings{});
        physics::physics_system::Register(world, physics);
        game = std::make_unique<PellmoorSlice>();
        ok = ok && game->Initialize(context);
        if (!ok) return;
        const std::vector<EntityID> cars = game->GetCars();
        for (size_t i = 2; i < cars.size(); ++i) game->RemoveCar(cars[i]);
        Frames({}, 30);  // bodies made, cars settled
        game->SetPhase(GamePhase::Playing);
    }
    ~Combat() {
        if (game) {
            Frames({}, 1);  // the input state is process-wide
            game->Shutdown();
        }
        if (context.audio) sound.Shutdown();
    }
    void Frames(std::initializer_list<KeyCode> keys, int count, bool fire = false) {
        platform::Input& input = platform::Input::Instance();
        for (int i = 0; i < count; ++i) {
            input.BeginFrame();
            for (int k = 1; k < platform::kKeyCodeCount; ++k) input.SetKeyDown(static_cast<KeyCode>(k), false);
            for (KeyCode key : keys) input.SetKeyDown(key, true);
            input.SetMouseButton(platform::MouseButton::Left, fire, 0.0f, 0.0f, false);
            input.EndFrame();
            if (noTraffic)
                for (const EntityID car : std::vector<EntityID>(game->GetCars())) game->RemoveCar(car);
            world.RunSystems(kStep);
            game->Update(kStep);
        }
    }
    uint32_t Body(EntityID car) { return world.GetComponent<RigidBodyComponent>(car).bodyId; }
    glm::vec3 BodyAt(EntityID car) {
        glm::vec3 p;
        glm::quat q;
        physics.GetBodyTransform(Body(car), p, q);
        return p;
    }
    // Body and Transform agree at once: the rules read the Transform, the physics step the body.
    void PutCar(EntityID car, const glm::vec3& at, float yaw = 0.0f) {
        const glm::quat q = glm::angleAxis(yaw, glm::vec3(0.0f, 1.0f, 0.0f));
        physics.SetBodyTransform(Body(car), at, q);
        physics.SetLinearVelocity(Body(car), glm::vec3(0.0f));
        Transform& t = world.GetComponent<Transform>(car);
        t.position = at;
        t.rotation = q;
    }
    uint32_t Character() const { return static_cast<uint32_t>(game->GetPlayerCharacter()); }
    glm::vec3 PlayerAt() { return physics.GetCharacterPosition(Character()); }
    void MovePlayer(const glm::vec3& at) {
        physics.SetCharacterPosition(Character(), at);
        physics.SetCharacterVelocity(Character(), glm::vec3(0.0f));
        world.GetComponent<Transform>(game->GetPlayer()).position = at;
    }
    // Heat for the stars and one step, so the next steps dispatch; returns the first police car.
    EntityID OneCruiser(float heat) {
        game->heat = heat;
        Frames({}, 3);  // dispatched in the first step, its body made by the next
        return game->GetPolice().empty() ? EntityID{} : game->GetPolice()[0];
    }
    // Lights the car's fuse so that it blows up in the next step.
    void Detonate(EntityID car) {
        CarDamageComponent& damage = world.GetComponent<CarDamageComponent>(car);
        damage.health = 0.0f;
        damage.fuseLit = true;
        damage.fuse = 0.001f;
    }
    bool Alive(EntityID e) const { return e.IsValid() && world.IsAlive(e); }
    // No cars at all, police included: one driving by would knock the player down.
    bool noTraffic = false;

    zorv::test::CapturedLog log;
    audio::AudioEngine sound;
    core::World world;
    physics::PhysicsWorld physics;
    gameplay::CameraManager cameras;
    rhi::WeatherSystem weather;
    zorv::test::TempFolder saved{"pellmoor_combat_saved"};
    GameContext context;
    std::unique_ptr<PellmoorSlice> game;
    bool ok = false;
};

TEST(PellmoorCombat, HeldFireShootsAtEachWeaponsRateAndASwitchDelaysTheNextShot) {
    Combat c("0");
    ASSERT_TRUE(c.ok);
    c.noTraffic = true;  // a passing car knocking the player down would stun the trigger finger
    EXPECT_EQ(c.game->GetCurrentWeapon(), 0);
    c.Frames({}, 1, true);
    EXPECT_EQ(c.game->ammo[0], 179);  // the first held step fires
    EXPECT_FALSE(c.game->GetShotEffects().empty());
    c.Frames({}, 59, true);
    EXPECT_EQ(c.game->ammo[0], 174);  // every tenth step: six in a second
    // The effects are gone a few steps after the last shot, entities and all.
    const std::vector<PellmoorSlice::ShotEffect> effects = c.game->GetShotEffects();
    c.Frames({}, 20);
    EXPECT_TRUE(c.game->GetShotEffects().empty());
    for (const PellmoorSlice::ShotEffect& e : effects) EXPECT_FALSE(c.Alive(e.entity));

    // The shotgun is not owned yet: locked, the pistol stays.
    c.Frames({KeyCode::Num2}, 1);
    EXPECT_EQ(c.game->GetCurrentWeapon(), 0);
    EXPECT_EQ(c.game->ammo[1], 40);
    c.Frames({}, 20);

    c.game->ownsSmg = true;
    c.Frames({KeyCode::Num3}, 1, true);
    EXPECT_EQ(c.game->GetCurrentWeapon(), 2);
    EXPECT_GE(c.game->GetFireCooldown(), 0.12f - 1e-6f);
    c.Frames({}, 7, true);
    EXPECT_EQ(c.game->ammo[2], 240);  // 0.12 s: not within seven steps
    c.Frames({}, 1, true);
    EXPECT_EQ(c.game->ammo[2], 239);
    c.Frames({}, 50, true);
    EXPECT_EQ(c.game->ammo[2], 229);  // then every fifth step
    EXPECT_EQ(c.game->ammo[0], 174);

    // Empty: nothing more is fired.
    c.game->ammo[2] = 0;
    c.Frames({}, 10, true);
    EXPECT_EQ(c.game->ammo[2], 0);
    // Every shot is a crime: 6 + 11 shots at 0.35 each reach the 5 cap.
    EXPECT_FLOAT_EQ(c.game->heat, 5.0f);
}

TEST(PellmoorCombat, ThreePistolHitsWreckACruiserWithoutAnExplosion) {
    Combat c("0");
    ASSERT_TRUE(c.ok);
    const EntityID cop = c.OneCruiser(1.0f);
    ASSERT_TRUE(c.Alive(cop)) << c.log.Dump();
    EXPECT_EQ(c.log.Count("Police dispatched (1 stars, 1 units)"), 1u);
    const EntityID beacon = c.world.GetComponent<PoliceDriverComponent>(cop).beacon;
    ASSERT_TRUE(c.Alive(beacon));
    const size_t cars = c.game->GetCars().size();

    // Three metres down the line of fire, broadside on.
    const glm::vec3 f = c.game->GetAimForward();
    const glm::vec3 centre = c.game->GetAimPivot() + 0.6f * f + 3.0f * f;
    c.PutCar(cop, centre - glm::vec3(0.0f, 0.7f, 0.0f), std::atan2(f.x, f.z) + 1.5707964f);
    c.game->heat = 1.0f;
    c.game->FireWeapon();
    c.game->FireWeapon();
    ASSERT_TRUE(c.Alive(cop));
    EXPECT_FLOAT_EQ(c.world.GetComponent<PoliceDriverComponent>(cop).health, 32.0f);
    EXPECT_FLOAT_EQ(c.world.GetComponent<CarDamageComponent>(cop).health, 32.0f);
    c.game->FireWeapon();
    EXPECT_FALSE(c.Alive(cop));
    EXPECT_FALSE(c.Alive(beacon));
    EXPECT_EQ(c.game->copKillCount, 1);
    EXPECT_EQ(c.game->GetCars().size(), cars - 1);
    EXPECT_TRUE(c.game->GetPolice().empty());
    EXPECT_EQ(c.log.Count("Police cruiser wrecked by gunfire!"), 1u);
    EXPECT_EQ(c.log.Count("Car exploded!"), 0u);
    EXPECT_NEAR(c.game->heat, 1.0f + 3.0f * (0.35f + 0.3f), 1e-5f);
    EXPECT_EQ(c.game->ammo[0], 177);
    // The next steps go on with the shorter lists; the stars bring a replacement once the 2 s spacing is over.
    c.Frames({}, 130);
    EXPECT_FALSE(c.game->GetPolice().empty());
}

TEST(PellmoorCombat, ABlastHurtsThePlayerOnFootArmourFirstAndDamagesAndPushesNearbyCars) {
    struct Case {
        const char* name;
        float playerDistance;
        float armour;
        float health;  // after the blast
        float stun;
    };
    for (const Case& k : {Case{"four metres", 4.0f, 20.0f, 100.0f - (42.5f - 20.0f), 1.4f},
                          Case{"nine metres", 9.0f, 20.0f, 100.0f, 0.0f}}) {
        SCOPED_TRACE(k.name);
        Combat c("0");
        ASSERT_TRUE(c.ok);
        const EntityID bomb = c.game->GetCars()[0];
        const EntityID other = c.game->GetCars()[1];
        const glm::vec3 at{30.0f, 0.6f, 30.0f};  // open ground east of the city
        c.PutCar(bomb, at);
        c.PutCar(other, at + glm::vec3(0.0f, 0.0f, 4.0f));
        c.MovePlayer({at.x - k.playerDistance, 0.95f, at.z});
        c.Frames({}, 20);
        const glm::vec3 centre = c.BodyAt(bomb);
        const float A = DistanceXZ(c.PlayerAt(), centre);
        ASSERT_NEAR(A, k.playerDistance, 0.15f);
        const float w = DistanceXZ(c.BodyAt(other), centre);
        c.game->armour = k.armour;
        const size_t puffs = c.game->GetPuffs().size();
        c.Detonate(bomb);
        c.Frames({}, 1);
        EXPECT_EQ(c.log.Count("Car exploded!"), 1u);
        EXPECT_FALSE(c.Alive(bomb));
        EXPECT_EQ(c.game->GetCars().size(), 1u);
        // Sixteen puffs with eight smoke columns above them.
        EXPECT_GE(c.game->GetPuffs().size(), puffs + 24);
        const float expected = k.stun > 0.0f ? 100.0f - ((1.0f - A / 8.0f) * 55.0f + 15.0f - k.armour) : 100.0f;
        EXPECT_NEAR(c.game->health, expected, 1e-3f);
        EXPECT_NEAR(c.game->health, k.health, 1.2f);
        EXPECT_FLOAT_EQ(c.game->armour, k.stun > 0.0f ? 0.0f : k.armour);
        EXPECT_NEAR(c.game->GetStunTimer(), k.stun, k.stun > 0.0f ? 2.0f * kStep : 0.0f);
        EXPECT_FLOAT_EQ(c.game->heat, 0.0f);  // an explosion is no crime
        // The other car, about four metres off: (1 - 4/8) * 60 off its health, and a shove.
        EXPECT_NEAR(c.world.GetComponent<CarDamageComponent>(other).health, 100.0f - (1.0f - w / 8.0f) * 60.0f, 1e-3f);
        EXPECT_GT(glm::length(c.physics.GetLinearVelocity(c.Body(other))), 1.0f);
    }
}

TEST(PellmoorCombat, ABlastKnocksDownThePedestriansAroundItAndCountsThemAsKills) {
    Combat c("12");
    ASSERT_TRUE(c.ok);
    // The car beside a pedestrian far from the player, so nobody is fleeing from the player.
    const EntityID bomb = c.game->GetCars()[0];
    EntityID victim{};
    for (EntityID e : c.game->GetPedestrians()) {
        const PedestrianComponent& ped = c.world.GetComponent<PedestrianComponent>(e);
        if (ped.agent < 0) continue;
        if (DistanceXZ(c.game->GetCrowd().GetAgentPosition(static_cast<uint32_t>(ped.agent)), c.PlayerAt()) > 12.0f) {
            victim = e;
            break;
        }
    }
    ASSERT_TRUE(victim.IsValid());
    const glm::vec3 p = c.game->GetCrowd().GetAgentPosition(
        static_cast<uint32_t>(c.world.GetComponent<PedestrianComponent>(victim).agent));
    c.PutCar(bomb, {p.x + 1.5f, 0.6f, p.z});
    c.Detonate(bomb);
    const int32_t casualties = c.game->GetPedCasualties();
    c.Frames({}, 1);
    ASSERT_EQ(c.log.Count("Car exploded!"), 1u);
    const PedestrianComponent& ped = c.world.GetComponent<PedestrianComponent>(victim);
    EXPECT_EQ(ped.state, 2);
    EXPECT_EQ(ped.agent, -1);
    EXPECT_GT(ped.knockVelocity.y, 0.0f);
    EXPECT_GE(c.game->killCount, 1);
    EXPECT_EQ(c.game->GetPedCasualties() - casualties, c.game->killCount);
    EXPECT_FLOAT_EQ(c.game->heat, 0.0f);
}

TEST(PellmoorCombat, ThePlayersOwnCarBlowingUpWastesThePlayerAndTheCarWalkGoesOn) {
    Combat c("0");
    ASSERT_TRUE(c.ok);
    const EntityID car = c.game->GetCars()[0];
    const EntityID other = c.game->GetCars()[1];
    c.MovePlayer(c.BodyAt(car) + glm::vec3(-2.5f, 0.0f, 0.0f));
    c.Frames({}, 2);
    c.Frames({KeyCode::F}, 1);
    ASSERT_TRUE(c.game->IsInCar());
    c.game->armour = 100.0f;
    c.Detonate(car);
    c.Frames({}, 1);
    EXPECT_EQ(c.log.Count("Car exploded!"), 1u);
    EXPECT_EQ(c.log.Count("WASTED - respawned"), 1u);
    EXPECT_FALSE(c.game->IsInCar());
    EXPECT_FALSE(c.game->GetCurrentCar().IsValid());
    EXPECT_FALSE(c.Alive(car));
    EXPECT_FLOAT_EQ(c.game->health, 100.0f);
    EXPECT_FLOAT_EQ(c.game->armour, 0.0f);
    EXPECT_TRUE(c.world.GetComponent<MeshComponent>(c.game->GetPlayer()).visible);
    ASSERT_EQ(c.game->GetCars(), std::vector<EntityID>{other});
    c.Frames({}, 30);
    EXPECT_TRUE(c.Alive(other));
}

TEST(PellmoorCombat, APoliceShotThatKillsThePlayerInsideTheCarWalkLeavesTheListWhole) {
    Combat c("0");
    ASSERT_TRUE(c.ok);
    const EntityID cop = c.OneCruiser(2.0f);
    ASSERT_TRUE(c.Alive(cop));
    c.Frames({}, 1);
    const std::vector<EntityID> cars = c.game->GetCars();
    // In the first parked car, with a cruiser ten metres off down the open road and its gun ready.
    const EntityID mine = cars[0];
    c.PutCar(mine, {0.0f, 0.6f, -8.0f});
    c.MovePlayer({-2.5f, 0.95f, -8.0f});
    c.Frames({}, 1);
    c.Frames({KeyCode::F}, 1);
    ASSERT_TRUE(c.game->IsInCar());
    c.game->health = 4.0f;
    c.game->armour = 0.0f;
    c.game->heat = 2.0f;
    int steps = 0;
    while (c.log.Count("WASTED - respawned") == 0 && steps++ < 240 && c.Alive(cop)) {
        c.PutCar(cop, {0.0f, 0.6f, 4.0f}, 3.1415927f);
        c.world.GetComponent<PoliceDriverComponent>(cop).shotCooldown = 0.0f;
        c.Frames({}, 1);
    }
    ASSERT_EQ(c.log.Count("WASTED - respawned"), 1u) << c.log.Dump();
    EXPECT_FALSE(c.game->IsInCar());
    EXPECT_FLOAT_EQ(c.game->health, 100.0f);
    EXPECT_FLOAT_EQ(c.game->heat, 0.0f);
    // Nothing else was dropped or repeated: the same cars in order, all alive, but the police car,
    // withdrawn with the stars in the same step.
    std::vector<EntityID> expected;
    for (EntityID e : cars)
        if (e != cop) expected.push_back(e);
    EXPECT_EQ(c.game->GetCars(), expected);
    for (EntityID e : expected) EXPECT_TRUE(c.Alive(e));
    EXPECT_FALSE(c.Alive(cop));
    c.Frames({}, 30);
    EXPECT_EQ(c.game->GetCars(), expected);
}

TEST(PellmoorCombat, PoliceFollowTheStarsOneDispatchEveryTwoSecondsAndSurplusUnitsGoAtOnce) {
    Combat c("0");
    ASSERT_TRUE(c.ok);
    // Heat held at 3 (the police might otherwise arrest or waste the player and clear it).
    auto hold = [&](float heat, int steps) {
        for (int i = 0; i < steps; ++i) {
            c.game->heat = heat;
            c.Frames({}, 1);
        }
    };
    hold(3.0f, 1);
    EXPECT_EQ(c.game->GetPolice().size(), 1u);
    hold(3.0f, 110);
    EXPECT_EQ(c.game->GetPolice().size(), 1u);
    hold(3.0f, 20);
    EXPECT_EQ(c.game->GetPolice().size(), 2u);
    hold(3.0f, 120);
    EXPECT_EQ(c.game->GetPolice().size(), 3u);
    hold(3.0f, 240);
    EXPECT_EQ(c.game->GetPolice().size(), 3u);
    for (int units = 1; units <= 3; ++units)
        EXPECT_EQ(c.log.Count("Police dispatched (3 stars, " + std::to_string(units) + " units)"), 1u) << c.log.Dump();
    for (EntityID cop : c.game->GetPolice()) {
        EXPECT_TRUE(c.world.HasComponent<PoliceDriverComponent>(cop));
        EXPECT_LT(c.world.GetComponent<MaterialParamsComponent>(cop).baseColor.x, 0.2f);
    }
    // Down to one star: the two most recently listed go in the same step.
    const std::vector<EntityID> police = c.game->GetPolice();
    hold(1.0f, 1);
    ASSERT_EQ(c.game->GetPolice(), std::vector<EntityID>{police[0]});
    EXPECT_FALSE(c.Alive(police[1]));
    EXPECT_FALSE(c.Alive(police[2]));
    // No stars: none.
    hold(0.0f, 1);
    EXPECT_TRUE(c.game->GetPolice().empty());
    EXPECT_FALSE(c.Alive(police[0]));
}

TEST(PellmoorCombat, OutOfSightTheHeatFadesAfterSixSeconds) {
    Combat c("0");
    ASSERT_TRUE(c.ok);
    const EntityID cop = c.OneCruiser(1.0f);
    ASSERT_TRUE(c.Alive(cop));
    // The cruiser parked beyond 45 m, east of the city; the player stays in the middle.
    auto away = [&](int steps) {
        for (int i = 0; i < steps && c.Alive(cop); ++i) {
            c.PutCar(cop, {60.0f, 0.6f, 0.0f});
            c.world.GetComponent<PoliceDriverComponent>(cop).lostTimer = 0.0f;  // no relocation into the city
            c.Frames({}, 1);
        }
    };
    // Seen once, so the unseen clock starts from one step.
    c.PutCar(cop, {10.0f, 0.6f, 0.0f});
    c.Frames({}, 1);
    ASSERT_NEAR(c.game->GetUnseenTimer(), kStep, 1e-6f);
    const float heat = c.game->heat;
    away(1);
    away(350);  // 5.83 s unseen
    EXPECT_FLOAT_EQ(c.game->heat, heat);
    away(60);
    // Unseen for 412 steps: the last 52 are past 6 s (give or take the step at exactly 6 s).
    EXPECT_NEAR(c.game->heat, heat - 0.18f * 52.0f * kStep, 0.18f * 1.5f * kStep);
    EXPECT_GT(c.game->GetUnseenTimer(), 6.0f);
    EXPECT_TRUE(c.Alive(cop));
}

TEST(PellmoorCombat, StandingNextToAPoliceCarWithAStarEndsInArrestAndTheTimerDecaysWhenAway) {
    Combat c("0");
    ASSERT_TRUE(c.ok);
    const EntityID cop = c.OneCruiser(1.0f);
    ASSERT_TRUE(c.Alive(cop));
    const glm::vec3 home{6.0f, 0.95f, 0.0f};
    c.MovePlayer(home);
    c.game->AddCash(250);
    const int32_t cash = c.game->cash;
    c.game->ammo[0] = 99;
    auto near = [&](float metres, int steps) {
        for (int i = 0; i < steps && c.log.Count("BUSTED - respawned") == 0 && c.Alive(cop); ++i) {
            c.PutCar(cop, {home.x, 0.6f, home.z + metres}, 1.5707964f);
            c.MovePlayer(home);
            c.Frames({}, 1);
        }
    };
    near(3.0f, 60);
    EXPECT_NEAR(c.game->GetArrestTimer(), 1.0f, 1e-3f);
    near(20.0f, 30);  // stepping away: the timer runs down, it is not reset
    EXPECT_NEAR(c.game->GetArrestTimer(), 0.5f, 1e-3f);
    int steps = 0;
    while (c.log.Count("BUSTED - respawned") == 0 && steps < 200) {
        near(3.0f, 1);
        ++steps;
    }
    ASSERT_EQ(c.log.Count("BUSTED - respawned"), 1u);
    EXPECT_GE(steps, 60);  // from 0.5 s to past 1.5 s
    EXPECT_LE(steps, 62);
    EXPECT_FLOAT_EQ(c.game->health, 100.0f);
    EXPECT_FLOAT_EQ(c.game->armour, 0.0f);
    EXPECT_EQ(c.game->WantedStars(), 0);
    EXPECT_FLOAT_EQ(c.game->GetHitCooldown(), 2.5f);
    EXPECT_FLOAT_EQ(c.game->GetArrestTimer(), 0.0f);
    EXPECT_LT(DistanceXZ(c.PlayerAt(), glm::vec3(0.0f)), 0.05f);
    EXPECT_EQ(c.game->cash, cash);
    EXPECT_EQ(c.game->ammo[0], 99);
}

TEST(PellmoorCombat, RammingDrainsHealthInACarAndHealthRecoversWithNoPoliceNear) {
    Combat c("0");
    ASSERT_TRUE(c.ok);
    const EntityID car = c.game->GetCars()[0];
    c.PutCar(car, {0.0f, 0.6f, -8.0f});
    c.MovePlayer({-2.5f, 0.95f, -8.0f});
    c.Frames({}, 1);
    c.Frames({KeyCode::F}, 1);
    ASSERT_TRUE(c.game->IsInCar());
    const EntityID cop = c.OneCruiser(1.0f);
    ASSERT_TRUE(c.Alive(cop));
    const float before = c.game->health;
    for (int i = 0; i < 60 && c.Alive(cop); ++i) {
        c.PutCar(cop, c.BodyAt(car) + glm::vec3(0.0f, 0.0f, 3.6f));
        c.game->heat = 1.0f;
        c.Frames({}, 1);
    }
    EXPECT_NEAR(c.game->health, before - 14.0f, 0.3f);
    const float held = c.game->health;
    // No stars, no police, and after the cooldown health comes back at 6 a second.
    c.game->heat = 0.0f;
    c.Frames({}, 60);
    EXPECT_TRUE(c.game->GetPolice().empty());
    EXPECT_NEAR(c.game->health, held + 6.0f * 59.0f * kStep, 6.0f * 2.0f * kStep);
}

TEST(PellmoorCombat, PickupsAreTakenOnTouchAndComeBackAfterTwentySeconds) {
    Combat c("0");
    ASSERT_TRUE(c.ok);
    auto pickupAt = [&](const glm::vec3& at) {
        for (EntityID e : c.game->GetPickups())
            if (DistanceXZ(c.world.GetComponent<Transform>(e).position, at) < 0.01f) return e;
        return EntityID{};
    };
    c.game->health = 50.0f;
    c.game->armour = 70.0f;  // + 50 is capped at 100
    const int32_t cash = c.game->cash;
    // What each pickup adds; health also recovers by 6 * dt in the step it is taken.
    const float expected[3][2] = {{50.0f + 25.0f + 6.0f * kStep, 70.0f}, {0.0f, 100.0f}, {0.0f, 100.0f}};
    const EntityID health = pickupAt({0.0f, 0.0f, 16.0f});
    const EntityID armour = pickupAt({16.0f, 0.0f, 0.0f});
    const EntityID money = pickupAt({18.0f, 0.0f, 18.0f});
    ASSERT_TRUE(health.IsValid() && armour.IsValid() && money.IsValid());
    int kind = 0;
    for (const EntityID e : {health, armour, money}) {
        const glm::vec3 p = c.world.GetComponent<Transform>(e).position;
        c.MovePlayer({p.x, 0.95f, p.z + 1.0f});
        const float healthBefore = c.game->health;
        c.Frames({}, 1);
        if (kind == 0) EXPECT_NEAR(c.game->health, expected[0][0], 1e-4f);
        if (kind > 0) EXPECT_GT(c.game->health, healthBefore);  // only recovering
        EXPECT_FLOAT_EQ(c.game->armour, expected[kind][1]);
        EXPECT_EQ(c.game->cash, kind == 2 ? cash + 100 : cash);
        ++kind;
        EXPECT_FALSE(c.world.GetComponent<MeshComponent>(e).visible);
        EXPECT_NEAR(c.world.GetComponent<PickupStateComponent>(e).respawnTimer, 20.0f, 1e-4f);
        c.Frames({}, 3);  // taken once, not again while the player stands there
        EXPECT_NEAR(c.world.GetComponent<PickupStateComponent>(e).respawnTimer, 20.0f - 3.0f * kStep, 1e-4f);
    }
    // Back after twenty seconds, at its base height.
    c.MovePlayer({-30.0f, 0.95f, -30.0f});
    // Eleven steps went by since the health pickup was taken.
    c.Frames({}, 1180);
    EXPECT_FALSE(c.world.GetComponent<MeshComponent>(health).visible);
    c.Frames({}, 20);
    EXPECT_TRUE(c.world.GetComponent<MeshComponent>(health).visible);
    EXPECT_FLOAT_EQ(c.world.GetComponent<PickupStateComponent>(health).respawnTimer, 0.0f);
    EXPECT_NEAR(c.world.GetComponent<Transform>(health).position.y, 1.0f, 0.15f + 1e-4f);
}

TEST(PellmoorCombat, RunningSomeoneDownInThePlayersCarIsAKillAndACarKnockHurtsThePlayerOnFoot) {
    Combat c("12");
    ASSERT_TRUE(c.ok);
    const EntityID car = c.game->GetCars()[0];
    c.PutCar(car, {0.0f, 0.6f, -8.0f});
    c.MovePlayer({-2.5f, 0.95f, -8.0f});
    c.Frames({}, 1);
    c.Frames({KeyCode::F}, 1);
    ASSERT_TRUE(c.game->IsInCar());
    // A pedestrian far from the other parked car, run down at 6 m/s.
    EntityID victim{};
    glm::vec3 p{0.0f};
    for (EntityID e : c.game->GetPedestrians()) {
        const PedestrianComponent& ped = c.world.GetComponent<PedestrianComponent>(e);
        if (ped.agent < 0) continue;
        p = c.game->GetCrowd().GetAgentPosition(static_cast<uint32_t>(ped.agent));
        if (DistanceXZ(p, c.BodyAt(c.game->GetCars()[1])) > 8.0f) {
            victim = e;
            break;
        }
    }
    ASSERT_TRUE(victim.IsValid());
    c.PutCar(car, {p.x, 0.6f, p.z - 1.0f});
    c.physics.SetLinearVelocity(c.Body(car), {0.0f, 0.0f, 6.0f});
    const int32_t casualties = c.game->GetPedCasualties();
    c.Frames({}, 1);
    EXPECT_EQ(c.world.GetComponent<PedestrianComponent>(victim).state, 2);
    EXPECT_GE(c.game->killCount, 1);
    EXPECT_EQ(c.game->GetPedCasualties() - casualties, c.game->killCount);
    // Heat 1 a kill, and every shot-free crime resets the sighting clock.
    EXPECT_NEAR(c.game->heat, static_cast<float>(c.game->killCount), 1e-5f);
    EXPECT_LE(c.game->GetUnseenTimer(), kStep + 1e-6f);

    // Out of the stopped car, the other parked car rolls into the player: 2.5 per m/s + 18.
    c.physics.SetLinearVelocity(c.Body(car), glm::vec3(0.0f));
    c.Frames({}, 30);
    c.Frames({KeyCode::F}, 1);
    ASSERT_FALSE(c.game->IsInCar());
    c.game->heat = 0.0f;  // the police go, and any shot's 0.7 s of cover runs out
    c.Frames({}, 60);
    ASSERT_TRUE(c.game->GetPolice().empty());
    ASSERT_LE(c.game->GetHitCooldown(), 0.0f);
    ASSERT_LE(c.game->GetStunTimer(), 0.0f);
    const EntityID other = c.game->GetCars()[1];
    const glm::vec3 at = c.PlayerAt();
    c.game->health = 100.0f;
    c.PutCar(other, {at.x + 3.0f, 0.6f, at.z});
    c.physics.SetLinearVelocity(c.Body(other), {-4.0f, 0.0f, 0.0f});
    c.Frames({}, 1);
    EXPECT_GT(c.game->GetStunTimer(), 1.5f);
    // The speed the step saw, after the physics step took some of it.
    const glm::vec3 v = c.physics.GetLinearVelocity(c.Body(other));
    const float speed = std::hypot(v.x, v.z);
    EXPECT_GT(speed, 2.5f);
    EXPECT_NEAR(c.game->health, 100.0f - (2.5f * speed + 18.0f), 1e-3f);
}

TEST(PellmoorCombat, CombatSoundsAreSynthesisedOnFirstUseAndPlayedFromTheirEvents) {
    Combat c("0", true);
    ASSERT_TRUE(c.ok);
    ASSERT_TRUE(c.sound.IsInitialized());
    const SoundBank& bank = c.game->GetSounds();
    // One-shots: the active sounds less the loops (the engine loop starts and stops with the car).
    auto playing = [&] { return c.sound.GetActiveSoundCount() - c.game->GetSoundLoops().GetPlayingCount(); };
    c.MovePlayer({0.0f, 0.95f, 6.0f});  // off the start point's cash pickup
    c.Frames({}, 2);
    EXPECT_TRUE(bank.Get(GameSound::Gunshot).empty());

    // A locked weapon clicks: the four combat buffers are made together.
    size_t before = playing();
    c.Frames({KeyCode::Num2}, 1);
    for (GameSound g : {GameSound::Gunshot, GameSound::CarCrash, GameSound::BulletImpact, GameSound::WeaponSwitch})
        EXPECT_EQ(bank.Get(g), SynthesizeSound(g)) << static_cast<int>(g);
    EXPECT_TRUE(bank.Get(GameSound::Explosion).empty());
    EXPECT_EQ(playing(), before + 1);
    c.Frames({}, 20);

    before = playing();
    c.game->FireWeapon();
    EXPECT_GE(playing(), before + 1);  // the shot, and an impact when the ray met something

    // A blast: its own buffer, one more sound.
    c.Frames({}, 30);
    const EntityID car = c.game->GetCars()[0];
    c.PutCar(car, {0.0f, 0.6f, 14.0f});
    c.Frames({}, 2);
    c.Detonate(car);
    before = playing();
    c.Frames({}, 1);
    ASSERT_EQ(c.log.Count("Car exploded!"), 1u);
    EXPECT_EQ(bank.Get(GameSound::Explosion), SynthesizeSound(GameSound::Explosion));
    EXPECT_GE(playing(), before + 1);

    // Getting into a car and out again: a door each time.
    const EntityID ride = c.game->GetCars()[0];
    c.MovePlayer(c.BodyAt(ride) + glm::vec3(-2.5f, 0.0f, 0.0f));
    c.Frames({}, 1);
    before = playing();
    c.Frames({KeyCode::F}, 1);
    ASSERT_TRUE(c.game->IsInCar());
    EXPECT_EQ(bank.Get(GameSound::CarDoor), SynthesizeSound(GameSound::CarDoor));
    EXPECT_GE(playing(), before + 1);
    c.Frames({}, 1);
    before = playing();
    c.Frames({KeyCode::F}, 1);
    ASSERT_FALSE(c.game->IsInCar());
    EXPECT_GE(playing(), before + 1);

    // A pickup chimes.
    c.Frames({}, 60);
    EXPECT_TRUE(bank.Get(GameSound::PickupChime).empty());
    c.MovePlayer({0.0f, 0.95f, 17.0f});
    before = playing();
    c.Frames({}, 1);
    EXPECT_EQ(bank.Get(GameSound::PickupChime), SynthesizeSound(GameSound::PickupChime));
    EXPECT_GE(playing(), before + 1);
}

}  // namespace
}  // namespace zorv::game::test
