// The two computer drivers: traffic cars follow their lanes through the
// junctions, keep their distance, pass standing cars and stop at red
// lights; they enter a junction only when let in (room to leave it, no
// crossing car in it, the right of way), back out of a ring of cars waiting
// for each other and, stuck in a junction for long where nobody sees, are put
// on a free lane. Police cars chase the player around the buildings. Both
// unstick themselves by reversing; a police car lost far away reappears on a lane.

#include <algorithm>
#include <cmath>
#include <string>

#include "core/ConsoleVerbs.h"
#include "game/pellmoor/DrivingMath.h"
#include "game/pellmoor/JunctionRules.h"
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
// What a car drives in 30 s to count as driving on, however long it waited at lights.
constexpr float kDroveOn = 4.0f;
constexpr float kDriveWindow = 30.0f;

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
    // Driving on: a car that drove a few metres in the last 30 s, or stands for one that did.
    int drove = 0;
    auto droveOn = [&](EntityID car) {
        return world->IsAlive(car) && world->HasComponent<TrafficDriverComponent>(car) &&
               world->GetComponent<TrafficDriverComponent>(car).lastWindow >= kDroveOn;
    };
    for (const EntityID car : m_cars) {
        if (!world->IsAlive(car) || !world->HasComponent<TrafficDriverComponent>(car)) continue;
        drove += droveOn(car) || droveOn(world->GetComponent<TrafficDriverComponent>(car).waitingFor);
    }
    return "g.traffic: " + std::to_string(cars) + " traffic cars, " + std::to_string(onRoads) +
           " on the roads, " + std::to_string(burning) + " burning; " + std::to_string(onPavements) + " of " +
           std::to_string(walkers) + " walking pedestrians on the pavements; " + std::to_string(drove) + " of " +
           std::to_string(cars) + " drove on in the last 30 s";
}

std::string PellmoorSlice::TrafficCommandLine(const std::vector<std::string>& args) {
    using Call = core::ConsoleVerbCall;
    core::ConsoleVerbTable table;
    table.command = "g.traffic";
    table.bare = [this](const Call&) { return TrafficCommand(); };
    table.verbs = {{"run", "",
                    [this](const Call& call) -> std::string {
                        if (call.args.size() != 1) return call.usage;
                        if (m_gamePhase != GamePhase::Title) return "g.traffic: the city runs already";
                        // With screens the title menu (and g.start) starts the game.
                        if (m_context.screens) return "g.traffic: start from the title menu";
                        StartGame();
                        return "g.traffic: the city runs";
                    },
                    false, true, true}};
    return core::RunConsoleVerbs(table, args);
}

namespace {

// How a traffic driver sees one other car.
struct OtherCar {
    EntityID entity{};
    glm::vec3 position{0.0f};
    glm::vec3 velocity{0.0f};
    bool driven = false;   // traffic, police or the player's car
    bool traffic = false;  // driven by the traffic; its driver below is a copy
    TrafficDriverComponent driver{};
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

JunctionMove MoveOf(const std::vector<Lane>& lanes, uint32_t in, uint32_t out) {
    return {lanes[in].start, lanes[in].end, lanes[out].start, lanes[out].end};
}

// Speed from which a car stops within the distance, braking at about 4 m/s^2.
float StoppingSpeed(float distance) { return distance <= 0.0f ? 0.0f : std::sqrt(8.0f * distance); }

// Speed along the lane's direction.
float SpeedAlong(const Lane& lane, const glm::vec3& velocity) {
    const glm::vec2 d{lane.end.x - lane.start.x, lane.end.z - lane.start.z};
    const float length = glm::length(d);
    return length > 1e-4f ? (velocity.x * d.x + velocity.z * d.y) / length : 0.0f;
}

// A car waiting where the junction begins stands with its nose at the mouth.
constexpr float kStopLine = kJunctionMouth + 0.4f;
// Within this of a lane's end a car asks to be let into the junction.
constexpr float kAskDistance = 12.0f;
// The next lane must hold the whole car clear of the junction: no slow car this far along it.
constexpr float kExitRoom = kJunctionMouth + kCarLength + 2.3f;
constexpr float kSlow = 2.0f;
// Standing in a cycle of waiting cars this long, one of them backs off.
constexpr float kDeadlockWait = 2.5f;
// Standing still in a junction this long with nothing moving in front: back off; far longer,
// and out of the player's sight, the car is put on a free lane.
constexpr float kJunctionStill = 6.0f;
constexpr float kRelocateStill = 20.0f;
// Backing out of a deadlock: this long straight back, then this long holding back from the junction.
constexpr float kBackOff = 1.0f;
constexpr float kHoldBack = 1.0f;
// A moving car knocks a person over within 3.3 m of its centre and 1.6 m of its line from 2.5 m/s.
constexpr float kPlayerReach = 3.3f;
constexpr float kCreepSide = 2.3f;
constexpr float kCreepSpeed = 1.8f;
// A person this close to a car's way is in it.
constexpr float kWalkerSide = 1.9f;
constexpr float kWalkerWait = 3.0f;

}  // namespace

bool PellmoorSlice::OutOfSight(const glm::vec3& p) const {
    const core::World* world = m_context.world;
    const EntityID focus = m_inCar ? m_currentCar : m_player;
    if (!world || !focus.IsValid() || !world->IsAlive(focus) || !world->HasComponent<Transform>(focus)) return true;
    const glm::vec3 f = world->GetComponent<Transform>(focus).position;
    if (glm::length(Horizontal(p - f)) > 36.0f) return true;
    // Behind the camera, with room so a car's length cannot reach into the view.
    const glm::vec3 forward = Flatten(m_aimForward);
    return glm::dot(Horizontal(p - m_aimPivot), forward) < -6.0f && glm::length(Horizontal(p - f)) > 12.0f;
}

bool PellmoorSlice::RelocateTrafficCar(EntityID car, uint32_t body) {
    core::World& world = *m_context.world;
    physics::PhysicsWorld& physics = *m_context.physicsWorld;
    glm::vec3 pos;
    glm::quat rot;
    physics.GetBodyTransform(body, pos, rot);
    if (m_lanes.empty() || !OutOfSight(pos)) return false;
    const auto n = static_cast<uint32_t>(m_lanes.size());
    const uint32_t first = static_cast<uint32_t>(Random01() * static_cast<float>(n)) % n;
    for (uint32_t k = 0; k < n; ++k) {
        const uint32_t index = (first + k) % n;
        const Lane& lane = m_lanes[index];
        const glm::vec2 d = glm::normalize(glm::vec2(lane.end.x - lane.start.x, lane.end.z - lane.start.z));
        // Mid-road, clear of both junctions.
        const glm::vec3 at{lane.start.x + 8.0f * d.x, 1.1f, lane.start.z + 8.0f * d.y};
        if (!OutOfSight(at) || LaneBlocked(index)) continue;
        bool free = !(!m_inCar && m_playerCharacter >= 0 &&
                      glm::length(Horizontal(physics.GetCharacterPosition(static_cast<uint32_t>(m_playerCharacter)) - at)) < 8.0f);
        for (const EntityID other : m_cars) {
            if (!free) break;
            if (other == car || !world.IsAlive(other) || !world.HasComponent<RigidBodyComponent>(other)) continue;
            const uint32_t otherBody = world.GetComponent<RigidBodyComponent>(other).bodyId;
            if (otherBody == kNoHandle32) continue;
            glm::vec3 p;
            glm::quat q;
            physics.GetBodyTransform(otherBody, p, q);
            free = glm::length(Horizontal(p - at)) >= 9.0f;
        }
        if (!free) continue;
        const float yaw = std::atan2(d.x, d.y);
        physics.SetBodyTransform(body, at, glm::angleAxis(yaw, glm::vec3(0.0f, 1.0f, 0.0f)));
        physics.SetLinearVelocity(body, glm::vec3(0.0f));
        TrafficDriverComponent& driver = world.GetComponent<TrafficDriverComponent>(car);
        TrafficDriverComponent fresh;
        fresh.lane = index;
        fresh.odometer = driver.odometer;
        fresh.windowStart = driver.windowStart;
        fresh.windowAge = driver.windowAge;
        fresh.lastWindow = driver.lastWindow;
        driver = fresh;
        // The jump is no crash.
        if (world.HasComponent<CarDamageComponent>(car)) world.GetComponent<CarDamageComponent>(car).lastPositionValid = false;
        if (world.HasComponent<CarLightsComponent>(car)) world.GetComponent<CarLightsComponent>(car).lastSpeed = 0.0f;
        return true;
    }
    return false;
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
    driver.odometer += h * dt;
    driver.windowAge += dt;
    if (driver.windowAge >= kDriveWindow) {
        driver.lastWindow = driver.odometer - driver.windowStart;
        driver.windowStart = driver.odometer;
        driver.windowAge -= kDriveWindow;
    }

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
    if (driver.junction >= 0 && static_cast<size_t>(driver.junction) >= m_roadNodes.size()) driver.junction = -1;
    const LightPhase light = TrafficLightState(AlongX(m_lanes[driver.lane]));
    const bool letIn = driver.junction >= 0 && static_cast<uint32_t>(driver.junction) == m_lanes[driver.lane].to;
    const bool waitAtLight = TrafficMustStop(light, at.length - at.along, h);
    // The way on is chosen on the approach, measured along the lane, so the car can slow for a turn.
    if (driver.nextLane < 0 && at.length - at.along < 16.0f)
        driver.nextLane = static_cast<int32_t>(ChooseNextLane(driver.lane));
    // The hand-over comes halfway round a turn, at the lane's end straight on.
    if (driver.nextLane >= 0 && !waitAtLight) {
        const JunctionMove move = MoveOf(m_lanes, driver.lane, static_cast<uint32_t>(driver.nextLane));
        if (MoveProgress(move, pos) >= MoveHandover(move)) {
            driver.lane = static_cast<uint32_t>(driver.nextLane);
            driver.nextLane = -1;
            at = PlaceOnLane(m_lanes[driver.lane].start, m_lanes[driver.lane].end, pos);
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
        o.entity = other;
        glm::quat q;
        physics.GetBodyTransform(otherBody, o.position, q);
        if (glm::length(Horizontal(o.position - pos)) > 40.0f) continue;
        o.velocity = physics.GetLinearVelocity(otherBody);
        o.traffic = world.HasComponent<TrafficDriverComponent>(other);
        if (o.traffic) o.driver = world.GetComponent<TrafficDriverComponent>(other);
        o.driven = o.traffic || world.HasComponent<PoliceDriverComponent>(other) || (m_inCar && other == m_currentCar);
        others.push_back(o);
    }
    const bool playerOnFoot = !m_inCar && m_playerCharacter >= 0;
    const glm::vec3 playerAt =
        playerOnFoot ? physics.GetCharacterPosition(static_cast<uint32_t>(m_playerCharacter)) : glm::vec3(1e9f);

    // Leaving the junction it was let into frees it for the others.
    if (driver.junction >= 0 && static_cast<uint32_t>(driver.junction) != lane.to &&
        !InJunction(m_roadNodes[static_cast<size_t>(driver.junction)].position, pos, 0.5f * kCarLength + 0.4f))
        driver.junction = -1;
    // Stopped by the lamp short of the junction: the crossing traffic may have it.
    if (letIn && waitAtLight && remaining > kJunctionMouth) driver.junction = -1;
    if (driver.backOffTimer > 0.0f) driver.backOffTimer -= dt;

    // Pursue a point ahead on the way through the junction: round the turn's arc, so the car neither
    // cuts a block's corner nor swings into the oncoming lane. After the hand-over it finishes the
    // turn it was let in for.
    const float lookAhead = 3.5f + 0.4f * h;
    glm::vec3 aim = PointOnLane(lane.start, lane.end, std::max(at.along, 0.0f) + lookAhead, 0.0f);
    bool turning = false;
    int32_t moveIn = -1, moveOut = -1;
    if (driver.junction >= 0 && driver.junctionIn >= 0 && driver.junctionOut == static_cast<int32_t>(driver.lane) &&
        static_cast<size_t>(driver.junctionIn) < m_lanes.size() &&
        MoveProgress(MoveOf(m_lanes, static_cast<uint32_t>(driver.junctionIn), driver.lane), pos) <
            MoveExit(MoveOf(m_lanes, static_cast<uint32_t>(driver.junctionIn), driver.lane))) {
        moveIn = driver.junctionIn;
        moveOut = driver.junctionOut;
    } else if (driver.nextLane >= 0) {
        moveIn = static_cast<int32_t>(driver.lane);
        moveOut = driver.nextLane;
    }
    JunctionMove way{};
    float wayDone = 0.0f;
    if (moveIn >= 0) {
        way = MoveOf(m_lanes, static_cast<uint32_t>(moveIn), static_cast<uint32_t>(moveOut));
        const int kind = MoveKind(way);
        turning = kind == 1 || kind == 2;
        wayDone = MoveProgress(way, pos);
        if (turning || driver.nextLane >= 0) aim = MovePointAt(way, wayDone + lookAhead);
        turning = turning && wayDone < MoveExit(way);
    }
    float steer = SteerToward(Horizontal(aim - pos), fwd, right);
    float target = TrafficTargetSpeed(steer, remaining, turning);
    EntityID waitingFor{};
    bool waitingToEnter = false;

    // Into the junction only when let in: the way out has room for the whole car, nothing stands
    // in the way through, no car already let in crosses it, and no car with the right of way is
    // about to. A car whose nose is already in takes the junction as it is.
    const uint32_t node = lane.to;
    if (driver.nextLane >= 0 && node < m_roadNodes.size() && !waitAtLight && remaining < kAskDistance &&
        driver.junction != static_cast<int32_t>(node)) {
        const glm::vec3 nodeAt = m_roadNodes[node].position;
        const bool inside = remaining < kJunctionMouth - 0.3f;
        // Why this way through cannot be taken now: a standing obstacle (another way may do), or a car to wait for.
        auto assess = [&](uint32_t out, EntityID& blocker) {
            const JunctionMove mine = MoveOf(m_lanes, driver.lane, out);
            const Lane& exit = m_lanes[out];
            if (playerOnFoot && DistanceToMove(mine, playerAt) < 1.6f) return 2;
            for (const OtherCar& o : others) {
                const LanePlace op = PlaceOnLane(exit.start, exit.end, o.position);
                const bool onExit = op.along > -2.0f && op.along < kExitRoom && std::fabs(op.across) < kLaneCorridor;
                if (!o.driven && (onExit || (InJunction(nodeAt, o.position, 1.0f) && DistanceToMove(mine, o.position) < 2.3f)))
                    return 2;
                if (onExit && SpeedAlong(exit, o.velocity) < kSlow && !(o.traffic && o.driver.junction == static_cast<int32_t>(node))) {
                    blocker = o.entity;
                    return 1;
                }
                if (inside) continue;
                if (o.traffic && o.driver.junction == static_cast<int32_t>(node) && o.driver.junctionIn >= 0 &&
                    o.driver.junctionOut >= 0 &&
                    MovesConflict(mine, MoveOf(m_lanes, static_cast<uint32_t>(o.driver.junctionIn),
                                               static_cast<uint32_t>(o.driver.junctionOut)))) {
                    blocker = o.entity;
                    return 1;
                }
                // Police and the player's car are not let in: keep off their way while they are in the junction.
                if (o.driven && !o.traffic && InJunction(nodeAt, o.position, 1.0f) && DistanceToMove(mine, o.position) < 2.6f) {
                    blocker = o.entity;
                    return 1;
                }
                // The right of way: a car about to come through on a crossing way with priority goes first,
                // and of two alike the nearer.
                if (o.traffic && o.driver.junction != static_cast<int32_t>(node) && o.driver.nextLane >= 0 &&
                    o.driver.lane < m_lanes.size() && m_lanes[o.driver.lane].to == node && o.driver.backOffTimer <= 0.0f &&
                    TrafficLightState(AlongX(m_lanes[o.driver.lane])) != LightPhase::Red) {
                    const Lane& theirLane = m_lanes[o.driver.lane];
                    const LanePlace tp = PlaceOnLane(theirLane.start, theirLane.end, o.position);
                    const float theirRemaining = tp.length - tp.along;
                    const JunctionMove theirs = MoveOf(m_lanes, o.driver.lane, static_cast<uint32_t>(o.driver.nextLane));
                    if (theirRemaining < kAskDistance && SpeedAlong(theirLane, o.velocity) > 1.5f &&
                        MovesConflict(mine, theirs) &&
                        (HasRightOfWay(theirs, mine) ||
                         (!HasRightOfWay(mine, theirs) && theirRemaining + 0.5f < remaining))) {
                        blocker = o.entity;
                        return 1;
                    }
                }
            }
            return 0;
        };
        EntityID blocker{};
        int verdict = driver.backOffTimer > 0.0f && !inside ? 1 : assess(static_cast<uint32_t>(driver.nextLane), blocker);
        if (verdict == 2 && !inside) {
            // Something stands in that way: another way on may be open.
            for (const uint32_t other : m_roadNodes[node].lanes) {
                EntityID unused{};
                if (static_cast<int32_t>(other) == driver.nextLane || m_lanes[other].to == lane.from) continue;
                if (assess(other, unused) == 0) {
                    driver.nextLane = static_cast<int32_t>(other);
                    verdict = -1;  // steer for it from the next step
                    break;
                }
            }
        }
        if (verdict == 0 || inside) {
            driver.junction = static_cast<int32_t>(node);
            driver.junctionIn = static_cast<int32_t>(driver.lane);
            driver.junctionOut = driver.nextLane;
            driver.ticket = ++m_junctionTickets;
        } else {
            waitingToEnter = true;
            waitingFor = blocker;
            target = std::min(target, StoppingSpeed(remaining - kStopLine));
        }
    }
    // Let in, but a car let in earlier on a crossing way, or already inside on one, goes first.
    if (driver.junction == static_cast<int32_t>(node) && remaining > kJunctionMouth && driver.junctionIn >= 0 &&
        driver.junctionOut >= 0) {
        const JunctionMove mine =
            MoveOf(m_lanes, static_cast<uint32_t>(driver.junctionIn), static_cast<uint32_t>(driver.junctionOut));
        for (const OtherCar& o : others) {
            if (!o.traffic || o.driver.junction != driver.junction || o.driver.junctionIn < 0 || o.driver.junctionOut < 0)
                continue;
            const bool earlier = o.driver.ticket < driver.ticket;
            if (!(earlier || InJunction(m_roadNodes[node].position, o.position, 0.0f))) continue;
            if (!MovesConflict(mine, MoveOf(m_lanes, static_cast<uint32_t>(o.driver.junctionIn),
                                            static_cast<uint32_t>(o.driver.junctionOut))))
                continue;
            waitingToEnter = true;
            waitingFor = o.entity;
            target = std::min(target, StoppingSpeed(remaining - kStopLine));
        }
    }

    // Keep a gap to whatever stands or drives in the way ahead: slow enough to stop short of it
    // should it stop dead. A car held by one outside its lane (a wreck across a junction) backs off.
    bool heldInLane = false, heldAcross = false;
    // A turn across the oncoming lane waits at the junction's mouth for oncoming police or the player to pass.
    if (turning && remaining < 9.0f && remaining > kJunctionMouth && driver.nextLane >= 0) {
        const Lane& next = m_lanes[static_cast<size_t>(driver.nextLane)];
        const bool farSide = PlaceOnLane(lane.start, lane.end, next.end).across < 0.0f;
        const glm::vec2 u = glm::normalize(glm::vec2(lane.end.x - lane.start.x, lane.end.z - lane.start.z));
        for (const OtherCar& o : others) {
            if (!farSide || !o.driven || o.traffic || glm::length(Horizontal(o.velocity)) < 1.0f) continue;
            const LanePlace op = PlaceOnLane(lane.start, lane.end, o.position);
            const float toward = -(o.velocity.x * u.x + o.velocity.z * u.y);
            if (toward > 1.0f && op.across < -1.6f && op.across > -6.0f && op.along > at.along && op.along < at.length + 22.0f) {
                target = 0.0f;
                waitingToEnter = true;
                waitingFor = o.entity;
            }
        }
    }

    // Seen along the car's heading, along its lane and along its way through the junction, so a
    // car just out of a turn sees the one ahead in the lane before it is straight behind it. In a
    // turn the heading points off the way: it only counts close up.
    float tightest = 1e9f;
    for (const OtherCar& o : others) {
        const glm::vec3 rel = Horizontal(o.position - pos);
        const LanePlace op = PlaceOnLane(lane.start, lane.end, o.position);
        float ahead = glm::dot(rel, fwd);
        if (ahead <= 0.0f || ahead > 20.0f || std::fabs(glm::dot(rel, right)) > kLaneCorridor ||
            (turning && DistanceToMove(way, o.position) > kLaneCorridor + 0.6f))
            ahead = 1.0e9f;
        const float inLane = op.along - at.along;
        if (inLane > 0.0f && inLane <= 20.0f && std::fabs(op.across) < kLaneCorridor && std::fabs(at.across) < 3.0f &&
            !(turning && op.along > at.length))
            ahead = std::min(ahead, inLane);
        if (moveIn >= 0) {
            const float there = MoveProgress(way, o.position);
            if (there > wayDone && there - wayDone <= 20.0f &&
                glm::length(Horizontal(o.position - MovePointAt(way, there))) < kLaneCorridor)
                ahead = std::min(ahead, there - wayDone);
        }
        if (ahead > 20.0f) continue;
        const float gap = ahead - kCarLength - 0.3f;
        const float allowed = gap < 2.0f ? 0.0f : std::sqrt(8.0f * (gap - 2.0f));
        if (allowed < target) {
            target = allowed;
            (std::fabs(op.across) < kLaneCorridor ? heldInLane : heldAcross) = true;
        }
        if (allowed < tightest && allowed < 0.5f) {
            tightest = allowed;
            waitingFor = o.entity;
        }
    }
    // Nor does it drive into the player standing in its way, and it creeps past one standing close
    // to its way: too slowly to knock them over.
    bool creepPast = false;
    if (playerOnFoot) {
        auto keepClear = [&](float ahead, float side) {
            if (ahead < -kPlayerReach || ahead > 14.0f || side > kCreepSide) return;
            float allowed = kCreepSpeed + StoppingSpeed(ahead - kPlayerReach);
            if (side < 1.4f) {
                const float gap = ahead - 0.5f * kCarLength - 0.6f;
                allowed = ahead < 0.0f ? 1e9f : gap < 1.0f ? 0.0f : std::sqrt(8.0f * (gap - 1.0f));
            }
            if (allowed < target) {
                target = allowed;
                heldInLane = heldInLane || allowed <= 0.0f;
                creepPast = true;
            }
        };
        const glm::vec3 rel = Horizontal(playerAt - pos);
        keepClear(glm::dot(rel, fwd), std::fabs(glm::dot(rel, right)));
        if (moveIn >= 0) {
            const float there = MoveProgress(way, playerAt);
            keepClear(there - wayDone, glm::length(Horizontal(playerAt - MovePointAt(way, there))));
        }
    }
    // People crossing in front of it are let across; past someone standing about in its way it rolls
    // on at walking pace, too slowly to knock them over.
    bool walkerAhead = false;
    float walkerAllowed = 1e9f;
    for (const EntityID walker : m_pedestrians) {
        if (!world.IsAlive(walker) || !world.HasComponent<PedestrianComponent>(walker) || !world.HasComponent<Transform>(walker) ||
            world.GetComponent<PedestrianComponent>(walker).state == 2)
            continue;
        const glm::vec3 p = world.GetComponent<Transform>(walker).position;
        const glm::vec3 rel = Horizontal(p - pos);
        float ahead = glm::dot(rel, fwd), side = std::fabs(glm::dot(rel, right));
        if (moveIn >= 0 && turning) {
            const float there = MoveProgress(way, p);
            ahead = there - wayDone;
            side = glm::length(Horizontal(p - MovePointAt(way, there)));
        }
        if (ahead <= -kPlayerReach || ahead > 12.0f || side > kWalkerSide) continue;
        walkerAhead = true;
        walkerAllowed = std::min(walkerAllowed, StoppingSpeed(ahead - kPlayerReach));
    }
    driver.walkerTimer = walkerAhead ? driver.walkerTimer + dt : 0.0f;
    bool creeping = creepPast;
    if (walkerAhead) {
        const float allowed = driver.walkerTimer < kWalkerWait ? walkerAllowed : std::max(walkerAllowed, kCreepSpeed);
        if (allowed < target) {
            target = std::min(allowed, kCreepSpeed);
            creeping = true;
        }
    }
    const bool held = heldInLane || heldAcross || creeping || target <= 0.0f;

    // Standing for other cars. A ring of cars each standing for the next would stand for ever: one
    // of them (always the same one of the ring) backs off and lets the others through.
    const bool standing = h < 0.5f && target < 0.5f;
    driver.waitingFor = standing ? waitingFor : EntityID{};
    driver.waitTimer = standing && waitingFor.IsValid() ? driver.waitTimer + dt : 0.0f;
    bool backOff = false;
    if (driver.waitTimer > kDeadlockWait) {
        EntityID yielder = car, at_ = waitingFor;
        bool ring = false;
        for (int hop = 0; hop < 8 && at_.IsValid() && world.IsAlive(at_) && world.HasComponent<TrafficDriverComponent>(at_); ++hop) {
            if (at_ == car) {
                ring = true;
                break;
            }
            if (at_.Value() > yielder.Value()) yielder = at_;
            at_ = world.GetComponent<TrafficDriverComponent>(at_).waitingFor;
        }
        ring = ring || at_ == car;
        backOff = ring && yielder == car;
    }
    // Standing in a junction with nothing in front moving: the way is blocked for good.
    bool inJunction = false;
    for (const RoadNode& n : m_roadNodes) inJunction = inJunction || InJunction(n.position, pos, 0.5f);
    bool blockerMoves = false;
    if (waitingFor.IsValid() && world.IsAlive(waitingFor) && world.HasComponent<RigidBodyComponent>(waitingFor)) {
        const uint32_t otherBody = world.GetComponent<RigidBodyComponent>(waitingFor).bodyId;
        blockerMoves = otherBody != kNoHandle32 && glm::length(Horizontal(physics.GetLinearVelocity(otherBody))) > 1.0f;
    }
    // Backing off and edging forward again still counts: only getting out of the junction ends it.
    if (!inJunction || h > 2.0f)
        driver.stillTimer = 0.0f;
    else if (!blockerMoves)
        driver.stillTimer += dt;
    if (driver.stillTimer > kRelocateStill && RelocateTrafficCar(car, body)) return;
    if (driver.stillTimer > kJunctionStill && std::fmod(driver.stillTimer, kJunctionStill) < dt) backOff = true;
    if (backOff) {
        driver.backOffTimer = kBackOff + kHoldBack;
        driver.waitTimer = 0.0f;
        driver.junction = -1;
    }
    // Backing up is only safe with a car's length free behind.
    bool roomBehind = true;
    for (const OtherCar& o : others) {
        const glm::vec3 rel = Horizontal(o.position - pos);
        const float behind = -glm::dot(rel, fwd);
        if (behind > 0.0f && behind < kCarLength + 2.5f && std::fabs(glm::dot(rel, right)) < 2.8f) roomBehind = false;
    }
    if (driver.backOffTimer > kHoldBack) {
        // Straight back along its heading.
        if (roomBehind)
            m_vehicles.SetInput(slot, -0.6f, 0.0f, 0.0f, 0.0f);
        else
            m_vehicles.SetInput(slot, 0.0f, 0.0f, 1.0f, 0.0f);
        return;
    }

    float throttle = 0.0f, brake = 0.0f;
    if (waitAtLight) {
        driver.stuckTimer = 0.0f;
        steer = 0.3f * steer;
        brake = 1.0f;
    } else {
        // Queued behind a car in the lane, or giving way, is waiting, not being stuck.
        if (h < 1.2f && !heldInLane && !waitingToEnter && !(target <= 0.0f && !heldAcross)) {
            driver.stuckTimer += dt;
            if (driver.stuckTimer > (heldAcross ? 3.0f : 1.2f) && roomBehind) {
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
