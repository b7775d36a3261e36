// The two computer drivers: traffic cars follow their lanes through the
// junctions, keep their distance, pass standing cars and stop at red
// lights; police cars chase the player around the buildings. Both unstick
// themselves by reversing; a police car lost far away reappears on a lane.

#include <algorithm>
#include <cmath>
#include <string>

#include "game/pellmoor/DrivingMath.h"
#include "game/pellmoor/PellmoorSlice.h"
#include "game/pellmoor/StreetRules.h"
#include "physics/PhysicsWorld.h"
#include "screens/HUDScreen.h"
#include "screens/ScreenManager.h"
#include "world/Components.h"
#include "world/Transform.h"
#include "world/World.h"

namespace zorv::game {
namespace {

glm::vec3 Horizontal(const glm::vec3& v) { return {v.x, 0.0f, v.z}; }

constexpr float kCarLength = 4.0f;
constexpr float kLaneCorridor = 1.9f;
// A turn begins this far before the next lane's line: about the cars' turning radius.
constexpr float kTurnInset = 4.0f;
constexpr float kNearTurnInset = 2.0f;

bool AlongX(const Lane& lane) { return std::fabs(lane.end.x - lane.start.x) > std::fabs(lane.end.z - lane.start.z); }

}  // namespace

LightPhase PellmoorSlice::TrafficLightState(bool alongX) const { return TrafficLampAt(m_trafficLightClock, alongX); }

uint32_t PellmoorSlice::ChooseNextLane(uint32_t lane) {
    if (lane >= m_lanes.size() || m_lanes[lane].to >= m_roadNodes.size()) return lane;
    const std::vector<uint32_t>& candidates = m_roadNodes[m_lanes[lane].to].lanes;
    const auto n = static_cast<uint32_t>(candidates.size());
    if (n == 0) return lane;
    auto pick = [&] { return candidates[static_cast<uint32_t>(Random01() * static_cast<float>(n)) % n]; };
    // A car cannot turn about within a road's width, nor get past a car left standing in a lane.
    auto avoid = [&](uint32_t next) {
        return next < m_lanes.size() && (m_lanes[next].to == m_lanes[lane].from || LaneBlocked(next));
    };
    uint32_t next = pick();
    for (int retry = 0; retry < 4 && n > 1 && avoid(next); ++retry) next = pick();
    if (n > 1 && avoid(next))
        for (const uint32_t other : candidates)
            if (!avoid(other)) return other;
    return next;
}

bool PellmoorSlice::LaneBlocked(uint32_t lane) const {
    const core::World* world = m_context.world;
    const physics::PhysicsWorld* physics = m_context.physicsWorld;
    if (!world || !physics || lane >= m_lanes.size()) return false;
    for (const EntityID car : m_cars) {
        if (!world->IsAlive(car) || !world->HasComponent<RigidBodyComponent>(car) ||
            world->HasComponent<TrafficDriverComponent>(car) || world->HasComponent<PoliceDriverComponent>(car) ||
            (m_inCar && car == m_currentCar))
            continue;
        const uint32_t body = world->GetComponent<RigidBodyComponent>(car).bodyId;
        if (body == kNoHandle32) continue;
        glm::vec3 p;
        glm::quat q;
        physics->GetBodyTransform(body, p, q);
        const LanePlace at = PlaceOnLane(m_lanes[lane].start, m_lanes[lane].end, p);
        if (at.along > -2.0f && at.along < at.length + 2.0f && std::fabs(at.across) < kLaneCorridor) return true;
    }
    return false;
}

std::string PellmoorSlice::TrafficCommand() const {
    const core::World* world = m_context.world;
    const physics::PhysicsWorld* physics = m_context.physicsWorld;
    if (!world || !physics) return "g.traffic: no world";
    int cars = 0, onRoads = 0, burning = 0, walkers = 0, onPavements = 0;
    for (const EntityID car : m_cars) {
        if (!world->IsAlive(car) || !world->HasComponent<TrafficDriverComponent>(car) ||
            !world->HasComponent<RigidBodyComponent>(car))
            continue;
        ++cars;
        const uint32_t body = world->GetComponent<RigidBodyComponent>(car).bodyId;
        if (body != kNoHandle32) {
            glm::vec3 p;
            glm::quat q;
            physics->GetBodyTransform(body, p, q);
            onRoads += OnRoadNetwork(p) && p.y > 0.5f && p.y < 2.5f;
        }
        if (world->HasComponent<CarDamageComponent>(car))
            burning += world->GetComponent<CarDamageComponent>(car).health <= 0.0f;
    }
    for (const EntityID e : m_pedestrians) {
        if (!world->IsAlive(e) || !world->HasComponent<PedestrianComponent>(e) || !world->HasComponent<Transform>(e) ||
            world->GetComponent<PedestrianComponent>(e).state == 2)
            continue;
        ++walkers;
        onPavements += PavementDistance(world->GetComponent<Transform>(e).position) <= kPavementHalfWidth + 0.6f;
    }
    return "g.traffic: " + std::to_string(cars) + " traffic cars, " + std::to_string(onRoads) +
           " on the roads, " + std::to_string(burning) + " burning; " + std::to_string(onPavements) + " of " +
           std::to_string(walkers) + " walking pedestrians on the pavements";
}

namespace {

// How a traffic driver sees one other car.
struct OtherCar {
    glm::vec3 position{0.0f};
    glm::vec3 velocity{0.0f};
    bool driven = false;  // traffic, police or the player's car
};

// The lane a car that lost its own belongs to: the nearest segment running its way.
uint32_t NearestLaneAlong(const std::vector<Lane>& lanes, const glm::vec3& pos, const glm::vec3& fwd) {
    uint32_t best = 0;
    float bestScore = -1.0f;
    for (uint32_t i = 0; i < lanes.size(); ++i) {
        const LanePlace at = PlaceOnLane(lanes[i].start, lanes[i].end, pos);
        const float beyond = std::max({0.0f, -at.along, at.along - at.length});
        const glm::vec2 d = glm::normalize(glm::vec2(lanes[i].end.x - lanes[i].start.x, lanes[i].end.z - lanes[i].start.z));
        const float wrongWay = d.x * fwd.x + d.y * fwd.z < 0.0f ? 6.0f : 0.0f;
        const float score = std::hypot(at.across, beyond) + wrongWay;
        if (bestScore < 0.0f || score < bestScore) {
            bestScore = score;
            best = i;
        }
    }
    return best;
}

}  // namespace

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
    // Knocked far off its lane (a crash, a shove): it carries on from the lane it is nearest.
    LanePlace at = PlaceOnLane(m_lanes[driver.lane].start, m_lanes[driver.lane].end, pos);
    if (std::fabs(at.across) > 5.0f || at.along < -6.0f || at.along > at.length + 6.0f) {
        driver.lane = NearestLaneAlong(m_lanes, pos, fwd);
        driver.nextLane = -1;
        at = PlaceOnLane(m_lanes[driver.lane].start, m_lanes[driver.lane].end, pos);
    }
    if (driver.nextLane >= 0 && static_cast<size_t>(driver.nextLane) >= m_lanes.size()) driver.nextLane = -1;
    const LightPhase light = TrafficLightState(AlongX(m_lanes[driver.lane]));
    const bool waitAtLight = TrafficMustStop(light, at.length - at.along, h);
    // The way on is chosen on the approach, measured along the lane, so the car can slow for a turn.
    if (driver.nextLane < 0 && at.length - at.along < 16.0f)
        driver.nextLane = static_cast<int32_t>(ChooseNextLane(driver.lane));
    // The hand-over comes where the next lane's line crosses this one, a turning circle early for a turn.
    float handover = at.length;
    bool turning = false;
    if (driver.nextLane >= 0) {
        const Lane& a = m_lanes[driver.lane];
        const Lane& b = m_lanes[static_cast<size_t>(driver.nextLane)];
        const glm::vec2 da = glm::normalize(glm::vec2(a.end.x - a.start.x, a.end.z - a.start.z));
        const glm::vec2 db = glm::normalize(glm::vec2(b.end.x - b.start.x, b.end.z - b.start.z));
        turning = std::fabs(glm::dot(da, db)) < 0.5f;
        // A near-side turn has the block's corner inside it: it turns later and tighter.
        const bool nearSide = PlaceOnLane(a.start, a.end, b.end).across > 0.0f;
        if (turning) handover = PlaceOnLane(a.start, a.end, b.start).along - (nearSide ? kNearTurnInset : kTurnInset);
        if (!waitAtLight && at.along >= handover) {
            driver.lane = static_cast<uint32_t>(driver.nextLane);
            driver.nextLane = -1;
            turning = false;
            at = PlaceOnLane(m_lanes[driver.lane].start, m_lanes[driver.lane].end, pos);
            handover = at.length;
        }
    }
    const Lane& lane = m_lanes[driver.lane];
    const float remaining = at.length - at.along;

    std::vector<OtherCar> others;
    for (const EntityID other : m_cars) {
        if (other == car || !world.IsAlive(other) || !world.HasComponent<RigidBodyComponent>(other)) continue;
        const uint32_t otherBody = world.GetComponent<RigidBodyComponent>(other).bodyId;
        if (otherBody == kNoHandle32) continue;
        OtherCar o;
        glm::quat q;
        physics.GetBodyTransform(otherBody, o.position, q);
        if (glm::length(Horizontal(o.position - pos)) > 40.0f) continue;
        o.velocity = physics.GetLinearVelocity(otherBody);
        o.driven = world.HasComponent<TrafficDriverComponent>(other) || world.HasComponent<PoliceDriverComponent>(other) ||
                   (m_inCar && other == m_currentCar);
        others.push_back(o);
    }

    // Pursue a point ahead on the lane. Going straight on it runs on into the next lane; a turn
    // keeps to this lane up to the hand-over, so the car never cuts a block's corner.
    const float lookAhead = 5.0f + 0.4f * h;
    glm::vec3 aim = PointOnLane(lane.start, lane.end, std::max(at.along, 0.0f) + lookAhead, 0.0f);
    if (driver.nextLane >= 0 && !turning && at.along + lookAhead > at.length) {
        const Lane& next = m_lanes[static_cast<size_t>(driver.nextLane)];
        aim = PointOnLane(next.start, next.end, at.along + lookAhead - at.length, 0.0f);
    } else if (turning && at.along + lookAhead > at.length) {
        // A far-side turn runs a little past this lane's end before it hands over.
        const glm::vec2 u = glm::normalize(glm::vec2(lane.end.x - lane.start.x, lane.end.z - lane.start.z));
        const float past = std::min(at.along + lookAhead, handover + kTurnInset) - at.length;
        if (past > 0.0f) aim = lane.end + glm::vec3(u.x, 0.0f, u.y) * past;
    }
    float steer = SteerToward(Horizontal(aim - pos), fwd, right);
    float target = TrafficTargetSpeed(steer, remaining, turning);

    // Keep a gap to whatever stands or drives in the way ahead: slow enough to stop short of it
    // should it stop dead. A car held by one outside its lane (a wreck across a junction) backs off.
    bool heldInLane = false, heldAcross = false;
    // A turn across the oncoming lane waits at the junction's mouth for oncoming cars to pass.
    if (turning && remaining < 9.0f && driver.nextLane >= 0) {
        const Lane& next = m_lanes[static_cast<size_t>(driver.nextLane)];
        const bool farSide = PlaceOnLane(lane.start, lane.end, next.end).across < 0.0f;
        const glm::vec2 u = glm::normalize(glm::vec2(lane.end.x - lane.start.x, lane.end.z - lane.start.z));
        for (const OtherCar& o : others) {
            if (!farSide || !o.driven || glm::length(Horizontal(o.velocity)) < 1.0f) continue;
            const LanePlace op = PlaceOnLane(lane.start, lane.end, o.position);
            const float toward = -(o.velocity.x * u.x + o.velocity.z * u.y);
            if (toward > 1.0f && op.across < -1.6f && op.across > -6.0f && op.along > at.along && op.along < at.length + 22.0f)
                target = 0.0f;
        }
    }

    // Seen both along the car's heading and along its lane, so a car just out of a turn sees the
    // one ahead in the lane before it is straight behind it.
    for (const OtherCar& o : others) {
        const glm::vec3 rel = Horizontal(o.position - pos);
        const LanePlace op = PlaceOnLane(lane.start, lane.end, o.position);
        float ahead = glm::dot(rel, fwd);
        if (ahead <= 0.0f || ahead > 20.0f || std::fabs(glm::dot(rel, right)) > kLaneCorridor) ahead = 1.0e9f;
        const float inLane = op.along - at.along;
        if (inLane > 0.0f && inLane <= 20.0f && std::fabs(op.across) < kLaneCorridor && std::fabs(at.across) < 3.0f)
            ahead = std::min(ahead, inLane);
        if (ahead > 20.0f) continue;
        const float gap = ahead - kCarLength - 0.3f;
        const float allowed = gap < 2.0f ? 0.0f : std::sqrt(8.0f * (gap - 2.0f));
        if (allowed < target) {
            target = allowed;
            (std::fabs(op.across) < kLaneCorridor ? heldInLane : heldAcross) = true;
        }
    }
    // Nor does it drive into the player standing in its way.
    if (!m_inCar && m_playerCharacter >= 0) {
        const glm::vec3 rel = Horizontal(physics.GetCharacterPosition(static_cast<uint32_t>(m_playerCharacter)) - pos);
        const float ahead = glm::dot(rel, fwd);
        if (ahead > 0.0f && ahead < 14.0f && std::fabs(glm::dot(rel, right)) < 1.4f) {
            const float gap = ahead - 0.5f * kCarLength - 0.6f;
            const float allowed = gap < 1.0f ? 0.0f : std::sqrt(8.0f * (gap - 1.0f));
            if (allowed < target) {
                target = allowed;
                heldInLane = true;
            }
        }
    }
    const bool held = heldInLane || heldAcross || target <= 0.0f;

    float throttle = 0.0f, brake = 0.0f;
    if (waitAtLight) {
        driver.stuckTimer = 0.0f;
        steer = 0.3f * steer;
        brake = 1.0f;
    } else {
        // Queued behind a car in the lane, or giving way, is waiting, not being stuck.
        if (h < 1.2f && !heldInLane && !(target <= 0.0f && !heldAcross)) {
            driver.stuckTimer += dt;
            if (driver.stuckTimer > (heldAcross ? 3.0f : 1.2f)) {
                driver.stuckTimer = 0.0f;
                driver.reverseTimer = 0.6f;
                return;
            }
        } else {
            driver.stuckTimer = 0.0f;
        }
        const DriverInput in = TrafficPedals(h, target, steer);
        throttle = in.throttle;
        brake = held && in.brake > 0.0f ? 1.0f : target <= 0.0f ? 1.0f : in.brake;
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
