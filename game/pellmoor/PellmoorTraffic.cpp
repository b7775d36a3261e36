// The two computer drivers: traffic cars follow their lanes and stop at red
// lights, police cars chase the player around the buildings. Both unstick
// themselves by reversing; a police car lost far away reappears on a lane.

#include <algorithm>
#include <cmath>

#include "game/pellmoor/DrivingMath.h"
#include "game/pellmoor/PellmoorSlice.h"
#include "physics/PhysicsWorld.h"
#include "screens/HUDScreen.h"
#include "screens/ScreenManager.h"
#include "world/Components.h"
#include "world/Transform.h"
#include "world/World.h"

namespace zorv::game {
namespace {

glm::vec3 Horizontal(const glm::vec3& v) { return {v.x, 0.0f, v.z}; }

bool AlongX(const Lane& lane) { return std::fabs(lane.end.x - lane.start.x) > std::fabs(lane.end.z - lane.start.z); }

}  // namespace

LightPhase PellmoorSlice::TrafficLightState(bool alongX) const { return TrafficLampAt(m_trafficLightClock, alongX); }

uint32_t PellmoorSlice::ChooseNextLane(uint32_t lane) {
    if (lane >= m_lanes.size() || m_lanes[lane].to >= m_roadNodes.size()) return lane;
    const std::vector<uint32_t>& candidates = m_roadNodes[m_lanes[lane].to].lanes;
    const auto n = static_cast<uint32_t>(candidates.size());
    if (n == 0) return lane;
    auto pick = [&] { return candidates[static_cast<uint32_t>(Random01() * static_cast<float>(n)) % n]; };
    uint32_t next = pick();
    for (int retry = 0; retry < 4 && n > 1 && next < m_lanes.size() && m_lanes[next].to == m_lanes[lane].from; ++retry)
        next = pick();
    return next;
}

void PellmoorSlice::DriveTrafficCar(EntityID car, int32_t slot, uint32_t body, float dt) {
    core::World& world = *m_context.world;
    physics::PhysicsWorld& physics = *m_context.physicsWorld;
    TrafficDriverComponent& driver = world.GetComponent<TrafficDriverComponent>(car);
    if (m_lanes.empty() || driver.lane >= m_lanes.size()) return;
    glm::vec3 pos;
    glm::quat rot;
    physics.GetBodyTransform(body, pos, rot);
    const glm::vec3 fwd = Flatten(rot * glm::vec3(0.0f, 0.0f, 1.0f));
    const glm::vec3 right = Flatten(rot * glm::vec3(1.0f, 0.0f, 0.0f));
    const glm::vec3 v = physics.GetLinearVelocity(body);
    const float h = std::sqrt(v.x * v.x + v.z * v.z);

    if (driver.reverseTimer > 0.0f) {
        driver.reverseTimer -= dt;
        const float sign = Random01() <= 0.5f ? -1.0f : 1.0f;
        m_vehicles.SetInput(slot, -0.7f, 0.7f * sign, 0.0f, 0.0f);
        return;
    }
    const Lane& lane = m_lanes[driver.lane];
    glm::vec3 d = Horizontal(lane.end - pos);
    const float dist = glm::length(d);
    const LightPhase light = TrafficLightState(AlongX(lane));
    float steer = 0.0f, throttle = 0.0f, brake = 0.0f;
    if (light != LightPhase::Red || dist >= 9.0f) {
        if (dist < 6.0f) {
            driver.lane = ChooseNextLane(driver.lane);
            d = Horizontal(m_lanes[driver.lane].end - pos);
        }
        steer = SteerToward(d, fwd, right);
        if (h < 1.2f) {
            driver.stuckTimer += dt;
            if (driver.stuckTimer > 1.2f) {
                driver.stuckTimer = 0.0f;
                driver.reverseTimer = 0.6f;
                return;
            }
        } else {
            driver.stuckTimer = 0.0f;
        }
        throttle = 0.9f - 0.35f * std::min(std::fabs(steer), 1.0f);
    } else {
        driver.stuckTimer = 0.0f;
        steer = 0.3f * SteerToward(d, fwd, right);
        brake = 1.0f;
    }
    m_vehicles.SetInput(slot, throttle, -steer, brake, 0.0f);
}

void PellmoorSlice::DrivePoliceCar(EntityID car, int32_t slot, uint32_t body, float dt) {
    core::World& world = *m_context.world;
    physics::PhysicsWorld& physics = *m_context.physicsWorld;
    PoliceDriverComponent& driver = world.GetComponent<PoliceDriverComponent>(car);
    driver.age += dt;
    glm::vec3 pos;
    glm::quat rot;
    physics.GetBodyTransform(body, pos, rot);

    const EntityID beacon = driver.beacon;
    if (beacon.IsValid() && world.IsAlive(beacon) && world.HasComponent<Transform>(beacon) &&
        world.HasComponent<MaterialParamsComponent>(beacon)) {
        world.GetComponent<Transform>(beacon).position = pos + glm::vec3(0.0f, 0.9f, 0.0f);
        const glm::vec3 color = std::fmod(m_totalTime, 0.5) < 0.25 ? glm::vec3(0.1f, 0.2f, 1.0f) : glm::vec3(1.0f, 0.1f, 0.1f);
        MaterialParamsComponent& look = world.GetComponent<MaterialParamsComponent>(beacon);
        look.baseColor = glm::vec4(color, 1.0f);
        look.emissive = 3.0f * color;
    }

    const glm::vec3 fwd = Flatten(rot * glm::vec3(0.0f, 0.0f, 1.0f));
    const glm::vec3 right = Flatten(rot * glm::vec3(1.0f, 0.0f, 0.0f));
    const glm::vec3 v = physics.GetLinearVelocity(body);
    const float h = std::sqrt(v.x * v.x + v.z * v.z);
    if (m_lanes.empty()) return;
    if (driver.lane >= m_lanes.size()) driver.lane = 0;

    const EntityID chased = m_inCar ? m_currentCar : m_player;
    const glm::vec3 target = chased.IsValid() && world.IsAlive(chased) && world.HasComponent<Transform>(chased)
                                 ? world.GetComponent<Transform>(chased).position
                                 : glm::vec3(0.0f);
    const glm::vec3 d = Horizontal(target - pos);
    const float dist = glm::length(d);

    driver.lostTimer = h < 0.5f && dist > 16.0f ? driver.lostTimer + dt : 0.0f;
    if (driver.lostTimer > 6.0f) {
        driver.lostTimer = driver.stuckTimer = driver.reverseTimer = 0.0f;
        std::vector<uint32_t> far;
        for (uint32_t i = 0; i < m_roadNodes.size(); ++i)
            if (glm::length(Horizontal(m_roadNodes[i].position - target)) > 14.0f) far.push_back(i);
        uint32_t node = 0;
        if (!far.empty())
            node = far[std::min(static_cast<size_t>(Random01() * static_cast<float>(far.size())), far.size() - 1)];
        if (node < m_roadNodes.size() && !m_roadNodes[node].lanes.empty()) driver.lane = m_roadNodes[node].lanes[0];
        const Lane& lane = m_lanes[driver.lane];
        const float yaw = std::atan2(lane.end.x - lane.start.x, lane.end.z - lane.start.z);
        physics.SetBodyTransform(body, {lane.start.x, 1.1f, lane.start.z},
                                 glm::angleAxis(yaw, glm::vec3(0.0f, 1.0f, 0.0f)));
        physics.SetLinearVelocity(body, glm::vec3(0.0f));
        return;
    }

    if (std::fabs(pos.x) > 22.0f || std::fabs(pos.z) > 22.0f) {
        driver.stuckTimer = driver.reverseTimer = 0.0f;
        const float steer = SteerToward(d, fwd, right);
        if (h > 1.0f)
            m_vehicles.SetInput(slot, 0.0f, -steer, 1.0f, 0.0f);
        else
            m_vehicles.SetInput(slot, 0.4f, -steer, 0.0f, 0.0f);
        return;
    }

    const bool clear = IsPathClear(pos, d, dist, fwd, m_footprints);
    driver.shotCooldown -= dt;
    if (driver.shotCooldown <= 0.0f && dist > 6.0f && dist < 30.0f && clear) {
        driver.shotCooldown = 1.3f + 0.9f * Random01();
        SpawnShotTracer(pos + glm::vec3(0.0f, 1.0f, 0.0f), target + glm::vec3(0.0f, 1.0f, 0.0f), {2.4f, 0.3f, 0.25f},
                        {3.0f, 0.8f, 0.4f});
        DamagePlayer(6.0f);
        if (m_context.screens)
            if (auto* hud = dynamic_cast<screens::HUDScreen*>(m_context.screens->GetScreen(screens::kHudScreenId)))
                hud->AddDamageIndicator(glm::degrees(std::atan2(pos.x - target.x, pos.z - target.z)));
        // The shot may have ended the run and removed this car.
        if (!world.IsAlive(car)) return;
    }
    PoliceDriverComponent& pursuit = world.GetComponent<PoliceDriverComponent>(car);

    if (pursuit.reverseTimer > 0.0f) {
        pursuit.reverseTimer -= dt;
        float side = 1.0f, nearest = 0.0f;
        bool found = false;
        for (const BuildingFootprint& f : m_footprints) {
            const glm::vec3 to = Horizontal(f.center - pos);
            const float length = glm::length(to);
            if (length <= 0.0001f || (found && length >= nearest)) continue;
            found = true;
            nearest = length;
            side = glm::dot(to, right) >= 0.0f ? 1.0f : -1.0f;
        }
        m_vehicles.SetInput(slot, -0.7f, -side, 0.0f, 0.0f);
        return;
    }
    if (pursuit.age > 1.5f && h < 1.0f && dist > 4.0f) {
        pursuit.stuckTimer += dt;
        if (pursuit.stuckTimer > 0.9f) {
            pursuit.stuckTimer = 0.0f;
            pursuit.reverseTimer = 0.7f;
            return;
        }
    } else {
        pursuit.stuckTimer = 0.0f;
    }

    glm::vec3 aim = target;
    if (!(dist < 14.0f && clear)) {
        // Path points are grid positions: the grid starts at -offset in the world.
        const glm::vec3 from = pos + m_navGridOffset, to = target + m_navGridOffset;
        const float sizeX = m_navGrid.cellSize * static_cast<float>(m_navGrid.width);
        const float sizeZ = m_navGrid.cellSize * static_cast<float>(m_navGrid.height);
        auto onGrid = [&](const glm::vec3& p) { return p.x >= 0.0f && p.z >= 0.0f && p.x < sizeX && p.z < sizeZ; };
        // An end off the grid would be clamped onto a border cell: no path instead.
        const bool inside = onGrid(from) && onGrid(to);
        const std::vector<glm::vec3> path = inside ? m_navGrid.FindPath(from, to) : std::vector<glm::vec3>{};
        if (path.size() >= 2) {
            aim = path.back() - m_navGridOffset;
            for (const glm::vec3& p : path) {
                const glm::vec3 point = p - m_navGridOffset;
                if (glm::length(Horizontal(point - pos)) > 5.0f) {
                    aim = point;
                    break;
                }
            }
        }
    }
    const glm::vec3 a = Horizontal(aim - pos);
    const float steer = std::clamp(SteerToward(a, fwd, right), -1.0f, 1.0f);
    const float aLength = glm::length(a);
    const float alignment = aLength > 0.0001f ? glm::dot(fwd, a / aLength) : 1.0f;
    const DriverInput in = PoliceChaseInput(steer, alignment, h, dist);
    m_vehicles.SetInput(slot, in.throttle, in.steering, in.brake, in.handbrake);
}

}  // namespace zorv::game
