// The city built at start, with no level file: ground, a 3 x 3 road grid
// with its lanes, traffic lights, four buildings, the pedestrians' path grid,
// the player, traffic cars, the crowd, pickups and street lights.

#include <algorithm>
#include <cmath>
#include <cstdio>

#include "core/Log.h"
#include "game/pellmoor/CarMeshGeometry.h"
#include "game/pellmoor/NamedCube.h"
#include "game/pellmoor/PellmoorComponents.h"
#include "game/pellmoor/PellmoorSlice.h"
#include "game/pellmoor/RuntimeMeshSlots.h"
#include "game/pellmoor/StreetRules.h"
#include "physics/PhysicsWorld.h"
#include "rhi/Renderer.h"
#include "world/Components.h"
#include "world/Transform.h"
#include "world/World.h"

namespace zorv::game {
namespace {

using core::Log;
using core::LogLevel;

// The road grid's coordinates along x and z.
constexpr float kGrid[3] = {-18.0f, 0.0f, 18.0f};
// Limit for spawn points on x and z, well inside the ground's collision box, which reaches 100 m
// each way.
constexpr float kCityEdge = 46.0f;
// 28 cells of 2 m span 56 m, from -28 to 28. The 28s written out in BuildNavGrid are half of this
// span and must change with it.
constexpr int kNavCells = 28;
constexpr float kNavCellSize = 2.0f;

// One building: half feeds the drawn scale (doubled), the collision box and the footprint radius,
// so the three stay in step.
struct BuildingLayout {
    glm::vec3 center;
    glm::vec3 half;
    glm::vec3 color;
};
constexpr BuildingLayout kBuildings[4] = {
    {{9.0f, 6.0f, 9.0f}, {3.5f, 6.0f, 3.5f}, {0.55f, 0.45f, 0.4f}},
    {{-9.0f, 8.0f, 9.0f}, {3.0f, 8.0f, 4.0f}, {0.45f, 0.48f, 0.55f}},
    {{9.0f, 5.0f, -9.0f}, {4.0f, 5.0f, 3.0f}, {0.6f, 0.55f, 0.45f}},
    {{-9.0f, 7.0f, -9.0f}, {3.5f, 7.0f, 3.5f}, {0.5f, 0.52f, 0.5f}},
};

// A named cube entity with the city's common material.
EntityID MakeBlock(core::World& world, const char* name, const glm::vec3& position, const glm::vec3& scale,
                   const glm::vec3& color, float roughness) {
    Transform t;
    t.position = position;
    t.scale = scale;
    MaterialParamsComponent look;
    look.baseColor = glm::vec4(color, 1.0f);
    look.roughness = roughness;
    return MakeNamedCube(world, name, t, look);
}

// Takes half extents, whereas MakeBlock takes the full size.
RigidBodyComponent StaticBox(const glm::vec3& half) {
    RigidBodyComponent body;
    body.motionType = motion_type::Static;
    body.shape.type = shape_type::Box;
    body.shape.half = half;
    return body;
}

}  // namespace

// The centre at -0.5 with a half height of 0.5 puts the top of the collision box at y = 0, the
// level the buildings stand on.
void PellmoorSlice::BuildGround() {
    core::World& world = *m_context.world;
    m_ground = MakeBlock(world, "Ground", {0.0f, -0.5f, 0.0f}, glm::vec3(1.0f), {0.26f, 0.31f, 0.24f}, 0.95f);
    world.AddComponent(m_ground, StaticBox({100.0f, 0.5f, 100.0f}));
    world.AddComponent(m_ground, PhysicsBodyTag{});
}

// Adds a one-way lane set 1.6 m to one side of the line between two nodes. The side follows the
// direction of travel: going towards +X the shift is -1.6 in z, going back it is +1.6. So a pair
// of opposite lanes runs 3.2 m apart, each in the middle of its half of a 6.4 m road.
void PellmoorSlice::AddLane(uint32_t from, uint32_t to) {
    const glm::vec3 a = m_roadNodes[from].position, b = m_roadNodes[to].position;
    const float dx = b.x - a.x, dz = b.z - a.z;
    // The two nodes must differ in x or z, since the offset divides by this length.
    const float length = std::sqrt(dx * dx + dz * dz);
    const glm::vec3 offset{1.6f * dz / length, 0.0f, -1.6f * dx / length};
    // The size before the push is the new lane's index, so this line must stay ahead of the next.
    // A node lists only the lanes that leave it.
    m_roadNodes[from].lanes.push_back(static_cast<uint32_t>(m_lanes.size()));
    m_lanes.push_back({from, to, a + offset, b + offset});
}

// Rebuilds nodes and lanes from nothing, so a second call does not double them. Lanes refer to
// nodes by index, so all the nodes come first.
void PellmoorSlice::BuildRoadNetwork() {
    m_roadNodes.clear();
    m_lanes.clear();
    for (int r = 0; r < 3; ++r)
        for (int c = 0; c < 3; ++c) m_roadNodes.push_back({{kGrid[c], 0.05f, kGrid[r]}, {}});
    for (uint32_t r = 0; r < 3; ++r)
        for (uint32_t c = 0; c < 3; ++c) {
            // Nodes were pushed row by row, so row 1, column 2 is node 5. Each node links only to
            // the next column and the next row, in both directions, which covers each of the 12
            // road pieces once and gives 24 lanes.
            const uint32_t d = 3 * r + c;
            if (c < 2) {
                AddLane(d, d + 1);
                AddLane(d + 1, d);
            }
            if (r < 2) {
                AddLane(d, d + 3);
                AddLane(d + 3, d);
            }
        }
    Log<"App">(LogLevel::Info, "  Road network: {} nodes, {} lanes", m_roadNodes.size(), m_lanes.size());
}

// Lays 12 road pieces from node to node and 9 squares over the crossings. They are given no
// physics body here, unlike the ground.
void PellmoorSlice::BuildRoads() {
    core::World& world = *m_context.world;
    const glm::vec3 asphalt{0.11f, 0.11f, 0.12f};
    for (int r = 0; r < 3; ++r)
        for (int c = 0; c < 3; ++c) {
            const float x = kGrid[c], z = kGrid[r];
            // The last column has no neighbour, and kGrid[c + 1] would read past the array; the
            // row test below does the same for z.
            if (c < 2)
                m_roadEntities.push_back(MakeBlock(world, "Road", {(kGrid[c] + kGrid[c + 1]) * 0.5f, 0.08f, z},
                                                   {kGrid[c + 1] - kGrid[c], 0.1f, 6.4f}, asphalt, 0.95f));
            if (r < 2)
                m_roadEntities.push_back(MakeBlock(world, "Road", {x, 0.08f, (kGrid[r] + kGrid[r + 1]) * 0.5f},
                                                   {6.4f, 0.1f, kGrid[r + 1] - kGrid[r]}, asphalt, 0.95f));
            m_roadEntities.push_back(
                MakeBlock(world, "Intersection", {x, 0.08f, z}, {6.4f, 0.1f, 6.4f}, asphalt, 0.95f));
        }
}

// Hangs two lamps at each crossing, one for each road axis, so the road network must be built
// first. Their heights differ by 0.7 m, which keeps the 0.6 m cubes from overlapping.
void PellmoorSlice::BuildTrafficLights() {
    core::World& world = *m_context.world;
    for (const RoadNode& node : m_roadNodes) {
        for (const bool alongX : {true, false}) {
            const glm::vec3 at{node.position.x, alongX ? 3.6f : 2.9f, node.position.z};
            m_trafficLights.push_back(
                {MakeBlock(world, "TrafficLight", at, glm::vec3(0.6f), glm::vec3(0.2f), 0.5f), alongX});
        }
    }
    Log<"App">(LogLevel::Info, "  {} traffic lights over {} intersections", m_trafficLights.size(),
               m_roadNodes.size());
}

// Needs both the world and the physics world, which are used unchecked.
void PellmoorSlice::CreatePlayer() {
    core::World& world = *m_context.world;
    const glm::vec3 at = kPlayerStart;
    m_player = MakeBlock(world, "Player", at, {0.7f, 1.9f, 0.7f}, {0.2f, 0.55f, 0.95f}, 0.5f);
    world.GetComponent<MaterialParamsComponent>(m_player).metallic = 0.2f;
    // The cube drawn for the player matches these figures: 2 x 0.35 = 0.7 wide and 2 x (0.35 +
    // 0.6) = 1.9 tall. Change them together.
    m_playerCharacter = static_cast<int32_t>(m_context.physicsWorld->CreateCharacter(0.35f, 0.6f, at, 1));
    // The setup calls come last, once the entity and the character handle are both stored.
    SetupPlayerCharacter();
    SetupMotionPlayer();
}

// Prefers an imported prop and builds a mesh only when ImportProp returns 0. Call it before
// BuildBuildings, which copies m_buildingMesh and m_buildingTexture into each building. If no mesh
// can be made, m_buildingMesh keeps its earlier value.
void PellmoorSlice::CreateBuildingMesh() {
    rhi::Renderer* renderer = m_context.renderer;
    if (!renderer) return;
    PropFrame frame;
    frame.stretch = true;
    frame.autoOrient = true;
    if (const uint32_t prop = ImportProp("building", frame, m_buildingTexture, nullptr); prop != 0) {
        m_buildingMesh = prop;
        return;
    }
    const rhi::MeshData mesh = BuildBuildingMesh();
    const uint32_t id = RuntimeMeshSlots::Instance().Acquire(
        renderer, "PellmoorBuilding", [&] { return renderer->AllocateRuntimeMesh(mesh, false); },
        [&](uint32_t slot) { return renderer->UpdateRuntimeMesh(slot, mesh); });
    if (id == RuntimeMeshSlots::kNone) return;
    m_buildingMesh = id;
    Log<"App">(LogLevel::Info, "Building mesh: runtime id {} ({} verts)", id, mesh.vertices.size());
}

// Besides the visible blocks, this registers each building with the crowd and in m_footprints,
// which BuildNavGrid and the pedestrians' obstacles depend on.
void PellmoorSlice::BuildBuildings() {
    core::World& world = *m_context.world;
    for (int i = 0; i < 4; ++i) {
        const BuildingLayout& b = kBuildings[i];
        char name[32];
        std::snprintf(name, sizeof(name), "Building_%d", i);
        const EntityID e = MakeBlock(world, name, b.center, 2.0f * b.half, b.color, 0.85f);
        world.AddComponent(e, StaticBox(b.half));
        world.AddComponent(e, PhysicsBodyTag{});
        world.GetComponent<MeshComponent>(e).meshID = m_buildingMesh;
        if (m_buildingTexture != 0) {
            MaterialParamsComponent& look = world.GetComponent<MaterialParamsComponent>(e);
            // White, so the texture shows its own colours rather than being tinted by the layout
            // colour.
            look.baseColor = glm::vec4(1.0f);
            look.baseColorTexture = m_buildingTexture;
        }
        // The building becomes a circle around its longer half side plus 0.5 m: for the second
        // one, max(3, 4) + 0.5 = 4.5.
        const float radius = std::max(b.half.x, b.half.z) + 0.5f;
        (void)m_crowd.AddObstacle(b.center, radius);
        m_footprints.push_back({b.center, radius});

        // The cap is 0.22 thick and centred 0.12 above the roof, so its underside clears the roof
        // by 0.01. It overhangs the walls by 3 percent.
        const EntityID cap = MakeBlock(world, "BuildingSnow", {b.center.x, b.center.y + b.half.y + 0.12f, b.center.z},
                                       {2.06f * b.half.x, 0.22f, 2.06f * b.half.z}, {0.85f, 0.87f, 0.9f}, 0.9f);
        // Snow starts hidden; the ids go into m_snowCaps so that it can be shown later.
        world.GetComponent<MeshComponent>(cap).visible = false;
        m_snowCaps.push_back(cap);
    }
}

// Marks the cells too close to a building as not walkable. Run it after BuildBuildings, or there
// are no footprints and nothing is blocked.
void PellmoorSlice::BuildNavGrid() {
    // Added to a world position, this gives grid coordinates that start at 0: world -28 becomes 0.
    m_navGridOffset = {28.0f, 0.0f, 28.0f};
    m_navGrid.Init(kNavCells, kNavCells, kNavCellSize);
    uint32_t blocked = 0;
    for (int i = 0; i < kNavCells; ++i)
        for (int j = 0; j < kNavCells; ++j) {
            // The centre of the cell in world space: index 0 gives -27 and index 27 gives 27.
            // Column j runs along x and row i along z, which is why SetWalkable takes j first.
            const float x = 2.0f * j + 1.0f - 28.0f, z = 2.0f * i + 1.0f - 28.0f;
            for (const BuildingFootprint& f : m_footprints) {
                // The extra 2.5 m keeps paths off the walls. For the first building, at (9, 9)
                // with radius 4, the limit is 6.5: the cell at (3, 9) is 6 away and blocked, the
                // one at (1, 9) is 8 away and stays open.
                if (std::hypot(x - f.center.x, z - f.center.z) < f.radius + 2.5f) {
                    m_navGrid.SetWalkable(static_cast<uint32_t>(j), static_cast<uint32_t>(i), false);
                    ++blocked;
                    // One hit is enough, and stopping here counts a cell near two buildings once.
                    break;
                }
            }
        }
    Log<"App">(LogLevel::Info, "  Nav grid: {}x{} cells @ {:.1f}m, {} blocked by {} buildings", kNavCells, kNavCells,
               kNavCellSize, blocked, m_footprints.size());
}

// Puts a car near the start of a lane, facing along it. An index outside m_lanes returns a default
// EntityID and spawns nothing.
EntityID PellmoorSlice::SpawnTrafficCar(uint32_t lane, const glm::vec4& paint) {
    if (lane >= m_lanes.size()) return {};
    const Lane& l = m_lanes[lane];
    glm::vec2 u{l.end.x - l.start.x, l.end.z - l.start.z};
    const float length = glm::length(u);
    // A lane of no length would divide by zero, so it falls back to facing +Z.
    u = length > 0.0f ? u / length : glm::vec2(0.0f, 1.0f);
    // Starts 4 m along the lane rather than right on its starting point at the crossing.
    const glm::vec3 at{l.start.x + 4.0f * u.x, 1.1f, l.start.z + 4.0f * u.y};
    const float yaw = std::atan2(u.x, u.y);
    // A turn about Y written as a quaternion from the half angle, w first. For a lane towards +X,
    // yaw is a quarter turn and the result, about (0.71, 0, 0.71, 0), swings the car's +Z front
    // onto +X.
    const EntityID car = SpawnCar(at, glm::quat(std::cos(yaw * 0.5f), 0.0f, std::sin(yaw * 0.5f), 0.0f), paint);
    m_context.world->AddComponent(car, TrafficDriverComponent{lane, 0.0f, 0.0f});
    return car;
}

// Picks a random angle and distance in a ring around center. The clamp to the city edge is applied
// last, so a point can end up nearer than minRadius: from x = 40, a 30 m step towards +X is cut
// from 70 to 46, only 6 m away.
glm::vec3 PellmoorSlice::FindSpawnPoint(const glm::vec3& center, float minRadius, float maxRadius) {
    const float a = Random01() * 6.2831855f;
    const float r = minRadius + Random01() * (maxRadius - minRadius);
    return {std::clamp(center.x + r * std::cos(a), -kCityEdge, kCityEdge), 0.9f,
            std::clamp(center.z + r * std::sin(a), -kCityEdge, kCityEdge)};
}

// Creates one walker, both as an entity and as a crowd agent, with the agent's index kept in
// PedestrianComponent to join the two.
EntityID PellmoorSlice::SpawnPedestrian(const glm::vec3& center) {
    core::World& world = *m_context.world;
    const EntityID e = world.CreateEntity();
    // People come onto the streets at the pavement nearest a point of the ring.
    const glm::vec3 p = NearestPavementPoint(FindSpawnPoint(center, 28.0f, 38.0f));
    Transform t;
    t.position = p;
    // Without a pedestrian mesh the default cube is stretched to roughly a person's size.
    t.scale = m_pedMesh != 0 ? glm::vec3(1.0f) : glm::vec3(0.6f, 1.8f, 0.6f);
    world.AddComponent(e, t);
    MeshComponent mesh;
    mesh.meshID = m_pedMesh;
    world.AddComponent(e, mesh);
    MaterialParamsComponent look;
    look.metallic = 0.0f;
    if (m_pedTexture != 0) {
        look.baseColor = glm::vec4(1.0f);
        look.baseColorTexture = m_pedTexture;
    } else {
        // With no texture, a random colour tells people apart. The channels start at 0.35, so
        // nobody comes out close to black.
        const float r1 = Random01(), r2 = Random01(), r3 = Random01();
        look.baseColor = {0.35f + 0.55f * r3, 0.35f + 0.45f * r2, 0.35f + 0.55f * r1, 1.0f};
    }
    look.roughness = 0.85f;
    world.AddComponent(e, look);
    PedestrianComponent ped;
    ped.agent = static_cast<int32_t>(m_crowd.AddAgent(p, 0.4f, 2.4f + 1.6f * Random01()));
    // A random first wait of up to 3 spreads out the timers of people spawned together.
    ped.wanderTimer = 3.0f * Random01();
    // Goal and waypoint both start where the walker stands, so it has nowhere to go yet.
    ped.goal = p;
    ped.waypoint = p;
    world.AddComponent(e, ped);
    NameComponent name;
    std::snprintf(name.name, sizeof(name.name), "Ped");
    world.AddComponent(e, name);
    m_pedestrians.push_back(e);
    return e;
}

// The ring is centred on the middle of the city, not on the player.
void PellmoorSlice::SpawnPedestrians(int32_t count) {
    for (int32_t i = 0; i < count; ++i) (void)SpawnPedestrian(glm::vec3(0.0f));
    Log<"App">(LogLevel::Info, "  {} pedestrians spawned ({} building obstacles)", count, m_crowd.obstacles.size());
}

// Only x and z of position are used; the height is always 1.0.
EntityID PellmoorSlice::PlacePickup(const glm::vec3& position, PickupKind kind, float amount) {
    static constexpr glm::vec3 kColors[3] = {{0.1f, 1.0f, 0.2f}, {0.2f, 0.5f, 1.0f}, {1.0f, 0.85f, 0.1f}};
    // The kind is used as an index, so PickupKind must keep its values within 0..2 and in the
    // order of these colours: health, armour, cash.
    const glm::vec3 color = kColors[static_cast<int>(kind)];
    const glm::vec3 scale = kind == PickupKind::Cash ? glm::vec3(0.35f, 0.35f, 0.12f) : glm::vec3(0.4f);
    core::World& world = *m_context.world;
    const EntityID e = MakeBlock(world, "Pickup", {position.x, 1.0f, position.z}, scale, color, 0.5f);
    // Emissive is 1.6 times the base colour, which makes a pickup glow in its own hue.
    world.GetComponent<MaterialParamsComponent>(e).emissive = 1.6f * color;
    world.AddComponent(e, PickupStateComponent{static_cast<uint8_t>(kind), amount, 0.0f, 1.0f});
    m_pickups.push_back(e);
    return e;
}

void PellmoorSlice::PlacePickups() {
    for (const glm::vec3& at : {glm::vec3(0, 0, 16), glm::vec3(0, 0, -16)}) PlacePickup(at, PickupKind::Health, 25.0f);
    for (const glm::vec3& at : {glm::vec3(16, 0, 0), glm::vec3(-16, 0, 0)}) PlacePickup(at, PickupKind::Armour, 50.0f);
    // None where the player starts or comes back: cash is earned by play, never by a start.
    for (const glm::vec3& at : {glm::vec3(18, 0, 18), glm::vec3(-18, 0, 18), glm::vec3(18, 0, -18),
                                glm::vec3(-18, 0, -18), glm::vec3(0, 0, 8), glm::vec3(18, 0, 0)})
        PlacePickup(at, PickupKind::Cash, 100.0f);
    Log<"App">(LogLevel::Info, "  {} pickups placed", m_pickups.size());
}

// Puts one lamp 5 m above each crossing, higher than the traffic lights at 3.6 and 2.9.
void PellmoorSlice::PlaceStreetLights() {
    core::World& world = *m_context.world;
    const glm::vec3 warm{1.0f, 0.82f, 0.5f};
    for (int r = 0; r < 3; ++r)
        for (int c = 0; c < 3; ++c) {
            const EntityID e = MakeBlock(world, "StreetLight", {kGrid[c], 5.0f, kGrid[r]}, glm::vec3(0.4f), warm, 0.5f);
            PointLightComponent light;
            light.color = warm;
            // Lamps start unlit; m_streetLights keeps the entities so that they can be switched on
            // later.
            light.intensity = 0.0f;
            light.radius = 30.0f;
            // With the usual 1 / (c + l d + q d²) falloff, the light at the 30 m radius is 1 / (1
            // + 2.7 + 28.8), about 3 percent, so the cut-off there hardly shows.
            light.constantAttenuation = 1.0f;
            light.linearAttenuation = 0.09f;
            light.quadraticAttenuation = 0.032f;
            world.AddComponent(e, light);
            m_streetLights.push_back(e);
        }
    Log<"App">(LogLevel::Info, "  {} street lights placed", m_streetLights.size());
}

}  // namespace zorv::game
