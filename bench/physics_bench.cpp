// Stepping N dynamic boxes on a ground plane through the engine's physics ECS
// systems (PhysicsAddBodies + PhysicsStep, pose write-back, contact events),
// next to Bullet's stepSimulation alone on the same scene. The "ratio" counter
// is the cost our layer adds: ECS step time over Bullet step time.

#include <chrono>
#include <cmath>
#include <memory>
#include <vector>

#include <benchmark/benchmark.h>
#include <btBulletDynamicsCommon.h>

#include "core/EventBus.h"
#include "physics/PhysicsSystems.h"
#include "physics/PhysicsWorld.h"
#include "world/Components.h"
#include "world/World.h"

namespace {

constexpr float kStep = 1.0f / 60.0f;
constexpr float kSpacing = 1.5f;
constexpr float kDropHeight = 2.0f;

glm::vec3 BoxPosition(int i, int side) {
    const float x = (static_cast<float>(i % side) - side * 0.5f) * kSpacing;
    const float z = (static_cast<float>(i / side) - side * 0.5f) * kSpacing;
    return {x, kDropHeight, z};
}

struct EcsScene {
    explicit EcsScene(int n) {
        physics.Initialize(zorv::physics::PhysicsWorldSettings{});
        zorv::physics::physics_system::Register(world, physics);
        const int side = static_cast<int>(std::ceil(std::sqrt(static_cast<float>(n))));
        Spawn(zorv::motion_type::Static, {side * kSpacing, 1.0f, side * kSpacing}, {0, -1, 0});
        for (int i = 0; i < n; ++i) Spawn(zorv::motion_type::Dynamic, glm::vec3(0.5f), BoxPosition(i, side));
        // Bodies are created here, outside the timing, without a step: both scenes start at rest.
        zorv::physics::physics_system::PhysicsAddBodies(world, kStep);
    }
    void Spawn(uint8_t motion, glm::vec3 half, glm::vec3 at) {
        const zorv::EntityID e = world.CreateEntity();
        zorv::Transform t;
        t.position = at;
        world.AddComponent(e, t);
        zorv::RigidBodyComponent rb;
        rb.motionType = motion;
        rb.shape.type = zorv::shape_type::Box;
        rb.shape.half = half;
        rb.layer = 0;
        world.AddComponent(e, rb);
        world.AddComponent(e, zorv::PhysicsBodyTag{});
    }
    zorv::core::World world;
    zorv::physics::PhysicsWorld physics;
};

// The same scene built on Bullet directly, with the solver settings our world uses.
struct BulletScene {
    explicit BulletScene(int n) {
        world.setGravity(btVector3(0, -9.81f, 0));
        world.getSolverInfo().m_restitutionVelocityThreshold = 1.0f;
        world.getSolverInfo().m_splitImpulsePenetrationThreshold = 0.0f;
        const int side = static_cast<int>(std::ceil(std::sqrt(static_cast<float>(n))));
        ground = std::make_unique<btBoxShape>(btVector3(side * kSpacing, 1.0f, side * kSpacing));
        box = std::make_unique<btBoxShape>(btVector3(0.5f, 0.5f, 0.5f));
        box->setMargin(0.05f);
        Add(ground.get(), 0, btVector3(0, -1, 0), 0.2f, 0.0f);
        btVector3 inertia;
        box->calculateLocalInertia(1.0f, inertia);
        for (int i = 0; i < n; ++i) {
            const glm::vec3 p = BoxPosition(i, side);
            Add(box.get(), 1.0f, btVector3(p.x, p.y, p.z), 0.5f, 0.3f);
        }
    }
    ~BulletScene() {
        for (auto& b : bodies) world.removeRigidBody(b.get());
    }
    void Add(btCollisionShape* shape, btScalar mass, const btVector3& at, btScalar friction, btScalar restitution) {
        btVector3 inertia(0, 0, 0);
        if (mass > 0) shape->calculateLocalInertia(mass, inertia);
        btRigidBody::btRigidBodyConstructionInfo info(mass, nullptr, shape, inertia);
        info.m_startWorldTransform = btTransform(btQuaternion::getIdentity(), at);
        info.m_friction = friction;
        info.m_restitution = restitution;
        info.m_linearDamping = info.m_angularDamping = 0.05f;
        bodies.push_back(std::make_unique<btRigidBody>(info));
        world.addRigidBody(bodies.back().get());
    }
    btDefaultCollisionConfiguration config;
    btCollisionDispatcher dispatcher{&config};
    btDbvtBroadphase broadphase;
    btSequentialImpulseConstraintSolver solver;
    btDiscreteDynamicsWorld world{&dispatcher, &broadphase, &solver, &config};
    std::unique_ptr<btBoxShape> ground, box;
    std::vector<std::unique_ptr<btRigidBody>> bodies;
};

// Each iteration steps both scenes once, the one first on even iterations and
// the other on odd ones, so neither always meets the caches the other left.
// The boxes fall, land and settle as the run goes on.
void BM_PhysicsBoxesEcsVsBullet(benchmark::State& state) {
    const int n = static_cast<int>(state.range(0));
    EcsScene ecs(n);
    BulletScene raw(n);
    using Clock = std::chrono::steady_clock;
    auto stepEcs = [&] {
        const auto t0 = Clock::now();
        ecs.world.RunSystems(kStep);
        zorv::core::EventBus::Instance().Dispatch();  // drop the contact events of the step
        return std::chrono::duration<double>(Clock::now() - t0).count();
    };
    auto stepBullet = [&] {
        const auto t0 = Clock::now();
        raw.world.stepSimulation(kStep, 0);
        return std::chrono::duration<double>(Clock::now() - t0).count();
    };
    double ecsSeconds = 0, bulletSeconds = 0;
    int64_t steps = 0;  // each side's
    bool ecsFirst = true;
    for (auto _ : state) {
        double a = 0, b = 0;
        if (ecsFirst) {
            a = stepEcs();
            b = stepBullet();
        } else {
            b = stepBullet();
            a = stepEcs();
        }
        ecsFirst = !ecsFirst;
        ecsSeconds += a;
        bulletSeconds += b;
        ++steps;
        state.SetIterationTime(a + b);
    }
    state.counters["steps_each"] = static_cast<double>(steps);
    state.counters["ecs_ms_per_step"] = ecsSeconds * 1e3 / static_cast<double>(steps);
    state.counters["bullet_ms_per_step"] = bulletSeconds * 1e3 / static_cast<double>(steps);
    state.counters["ratio"] = bulletSeconds > 0 ? ecsSeconds / bulletSeconds : 0.0;
}
BENCHMARK(BM_PhysicsBoxesEcsVsBullet)->Arg(1000)->Arg(10000)->UseManualTime()->Unit(benchmark::kMillisecond)
    ->Iterations(240);

}  // namespace
