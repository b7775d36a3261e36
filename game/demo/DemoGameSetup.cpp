// What DemoGame::Initialize builds: input, ground, player, boxes, enemies,
// collectibles, the guide and its dialogue, sun, camera, door and the navigation grid.

#include <cmath>
#include <cstdio>
#include <cstring>

#include <glm/gtc/quaternion.hpp>

#include "core/Log.h"
#include "game/demo/DemoComponents.h"
#include "game/demo/DemoEntityParts.h"
#include "game/demo/DemoGame.h"
#include "platform/Input.h"
#include "platform/InputMappingContext.h"
#include "world/Components.h"
#include "world/Transform.h"
#include "world/World.h"

namespace zorv::game {
namespace {

using core::Log;
using core::LogLevel;
// A full turn in radians. Multiplying it by i / count spreads count objects evenly round a circle,
// with the first on the +x axis.
constexpr float kTwoPi = 6.2831855f;

// The common start of each entity built below; callers add the rest through the returned id. The
// bounded print cuts a long name to the buffer and still terminates it.
EntityID CreateNamed(core::World& world, const Transform& transform, const char* name) {
    const EntityID e = world.CreateEntity();
    world.AddComponent(e, transform);
    NameComponent n;
    std::snprintf(n.name, sizeof(n.name), "%s", name);
    world.AddComponent(e, n);
    return e;
}

Transform At(const glm::vec3& position, const glm::vec3& scale = glm::vec3(1.0f)) {
    Transform t;
    t.position = position;
    t.scale = scale;
    return t;
}

// The mesh component is left at its defaults, so objects differ in appearance through their
// transform scale and these material values alone.
void AddLook(core::World& world, EntityID e, const glm::vec4& color, float metallic, float roughness) {
    world.AddComponent(e, MeshComponent{});
    MaterialParamsComponent m;
    m.baseColor = color;
    m.metallic = metallic;
    m.roughness = roughness;
    world.AddComponent(e, m);
}

// Takes half extents, while a Transform carries the full size. Callers that want collider and
// drawn cube to agree must pass half of their scale, as the player does with 0.4, 0.9, 0.4 against
// 0.8, 1.8, 0.8.
RigidBodyComponent BoxBody(uint8_t motion, const glm::vec3& half, float mass, float linearDamping,
                           float angularDamping, uint8_t layer) {
    RigidBodyComponent body;
    body.motionType = motion;
    body.shape.type = shape_type::Box;
    body.shape.half = half;
    body.mass = mass;
    body.linearDamping = linearDamping;
    body.angularDamping = angularDamping;
    body.gravityFactor = 1.0f;
    body.layer = layer;
    return body;
}

// The type is a plain number that must match what the reader of the component expects; the calls
// below use 0 for the door, 1 for the gold and 4 for the guide. All of them share the 90 degree
// angle, and a long prompt is cut to the buffer.
InteractableComponent Interactable(uint8_t type, float radius, const char* prompt) {
    InteractableComponent c;
    c.type = type;
    c.radius = radius;
    c.angle = 90.0f;
    std::snprintf(c.prompt, sizeof(c.prompt), "%s", prompt);
    return c;
}

// The scale gives a key its sign on an axis, so two keys can pull one axis in opposite directions;
// actions keep the default of 1.
platform::InputBinding Key(platform::KeyCode key, float scale = 1.0f) {
    platform::InputBinding b;
    b.kind = platform::BindingKind::Key;
    b.key = key;
    b.scale = scale;
    return b;
}

}  // namespace

// Builds the whole scene in one pass, then starts score and time from zero. With the counts given
// here the steps themselves create 39 entities: ground, player, 20 boxes, 5 enemies, 8
// collectibles, guide, sun, camera and door.
void DemoGame::SetupWorld(core::World& world, physics::PhysicsWorld& physicsWorld) {
    Log<"App">(LogLevel::Info, "=== Setting up Demo Game ===");
    SetupInputBindings();
    CreateGround(world);
    CreatePlayer(world, physicsWorld);
    CreatePhysicsBoxes(world, 20);
    CreateEnemies(world, 5);
    CreateCollectibles(world, 8);
    CreateGuideNpc(world);
    RegisterGameSystems(world);
    CreateScenery(world);

    // The grid's corners match the ground's 100 x 100 extent centred on the origin, and its height
    // of 0 is the ground's top face. Resizing the ground means changing these bounds too.
    m_navMesh.BuildGrid(glm::vec3(-50.0f, 0.0f, -50.0f), glm::vec3(50.0f, 0.0f, 50.0f), 1.0f);
    Log<"App">(LogLevel::Info, "  NavMesh built ({} polygons)", m_navMesh.polygons.size());
    m_score = 0;
    m_elapsed = 0.0;
    Log<"App">(LogLevel::Info, "Demo game ready! Entities: {}, Archetypes: {}", world.GetEntityCount(),
               world.GetArchetypeCount());
}

void DemoGame::SetupInputBindings() {
    using platform::KeyCode;
    // The context is shared with the process-wide Input instance and is identified by
    // kInputContextName. The flag set after registration records that there is a context to take
    // out again.
    auto context = std::make_shared<platform::InputMappingContext>(kInputContextName);
    // The axis names are looked up as strings by the movement system, so renaming one here without
    // the other leaves the player unable to move along that axis.
    platform::InputAxis forward{"MoveForward", {Key(KeyCode::W, 1.0f), Key(KeyCode::S, -1.0f)}, 0.1f, 0.9f};
    platform::InputAxis right{"MoveRight", {Key(KeyCode::D, 1.0f), Key(KeyCode::A, -1.0f)}, 0.1f, 0.9f};
    context->AddAxis(forward);
    context->AddAxis(right);
    context->AddAction({"Jump", {Key(KeyCode::Space)}});
    platform::InputBinding fire;
    fire.kind = platform::BindingKind::Mouse;
    fire.mouseButton = platform::MouseButton::Left;
    context->AddAction({"Fire", {fire}});
    context->AddAction({"Interact", {Key(KeyCode::E)}});
    context->AddAction({"QuickSave", {Key(KeyCode::F5)}});
    context->AddAction({"QuickLoad", {Key(KeyCode::F9)}});
    platform::Input::Instance().AddMappingContext(context);
    m_inputContextAdded = true;
    Log<"App">(LogLevel::Info, "  Input bindings configured (WASD + Mouse + E/F5/F9)");
}

void DemoGame::CreateGround(core::World& world) {
    // The drawn cube is scaled to the collider, so what is seen is what is stood on.
    const EntityID e = CreateNamed(world, At({0.0f, -0.5f, 0.0f}, {100.0f, 1.0f, 100.0f}), "Ground");
    // The centre at y = -0.5 plus the half height of 0.5 puts the walking surface at exactly y =
    // 0, the height that the decals and the navigation grid rely on.
    world.AddComponent(e, BoxBody(motion_type::Static, {50.0f, 0.5f, 50.0f}, 1.0f, 0.05f, 0.05f, 5));
    world.AddComponent(e, PhysicsBodyTag{});
    AddLook(world, e, {0.4f, 0.45f, 0.4f, 1.0f}, 0.0f, 0.8f);
    AttachDemoParts(world, e, *this);
    Log<"App">(LogLevel::Info, "  Ground plane created (100x100m)");
}

// Stores the id in m_player, through which the systems find the player and the damage handler
// recognises hits on it. The abilities are rebuilt here as well, so a new player starts with full
// attributes.
void DemoGame::CreatePlayer(core::World& world, physics::PhysicsWorld&) {
    m_player = CreateNamed(world, At(kPlayerStart, {0.8f, 1.8f, 0.8f}), "Player");
    world.AddComponent(m_player, BoxBody(motion_type::Dynamic, {0.4f, 0.9f, 0.4f}, 70.0f, 0.5f, 0.9f, 1));
    world.AddComponent(m_player, PhysicsBodyTag{});
    world.AddComponent(m_player, CharacterComponent{100.0f, 100.0f, 0.0f, 8.0f, 2.0f, 0});
    AddLook(world, m_player, {0.2f, 0.6f, 1.0f, 1.0f}, 0.3f, 0.4f);
    AttachDemoParts(world, m_player, *this);
    ResetAbilities();
    // PlayerControllerComponent is not added directly in this method; it has to come from
    // AttachDemoParts, so this log must stay after that call.
    Log<"App">(LogLevel::Info, "  Player created (health: {}, speed: {}, abilities: Fireball/Dash)",
               world.GetComponent<CharacterComponent>(m_player).health,
               world.GetComponent<PlayerControllerComponent>(m_player).moveSpeed);
}

// Replaces the whole manager rather than topping up values, so calling it again cannot register
// the abilities twice and also drops any running cooldown. With 50 mana and a cost of 10, a full
// pool pays for five fireballs. The activation callbacks only log and capture nothing, so they
// hold no reference to the game.
void DemoGame::ResetAbilities() {
    m_abilities = gameplay::AbilityManager{};
    m_abilities.AddAttribute("Health", 100.0f, 0.0f, 100.0f);
    m_abilities.AddAttribute("Mana", 50.0f, 0.0f, 50.0f);
    gameplay::Ability fireball;
    fireball.name = "Fireball";
    fireball.id = kFireballId;
    fireball.cooldown = 2.0f;
    fireball.cost = 10.0f;
    fireball.costAttribute = "Mana";
    fireball.onActivate = [](EntityID e) {
        Log<"Gameplay">(LogLevel::Info, "Fireball cast by entity {}", e.Value());
    };
    m_abilities.AddAbility(fireball);
    gameplay::Ability dash;
    dash.name = "Dash";
    dash.id = kDashId;
    // Dash sets no cost or cost attribute, so those fields keep their defaults and the cooldown is
    // the limit configured here.
    dash.cooldown = 3.0f;
    dash.onActivate = [](EntityID e) { Log<"Gameplay">(LogLevel::Info, "Dash activated by entity {}", e.Value()); };
    m_abilities.AddAbility(dash);
}

// Lays the boxes out in rows of five, three units apart, each 1.5 higher than the one before so
// they start separated and drop in turn. For i = 7 the column is 2 and the row 1, which gives
// position (0.7, 15.5, -3).
void DemoGame::CreatePhysicsBoxes(core::World& world, uint32_t count) {
    for (uint32_t i = 0; i < count; ++i) {
        const float c = static_cast<float>(i % 5), r = static_cast<float>(i / 5);
        // The half size cycles through 0.3, 0.5 and 0.7. The scale is twice that and the mass is
        // 500 * h^3, so weight follows volume: h = 0.5 gives a cube of side 1 with mass 62.5.
        const float h = 0.3f + 0.2f * static_cast<float>(i % 3);
        const float a = 0.15f * static_cast<float>(i);
        Transform t = At({3.0f * (c - 2.0f) + 0.1f * static_cast<float>(i), 5.0f + 1.5f * static_cast<float>(i),
                          3.0f * (r - 2.0f)},
                         glm::vec3(2.0f * h));
        // The raw (0.1 s, s, 0.2 s, c) is not unit length; physics and drawing both want a rotation.
        t.rotation = glm::normalize(glm::quat(std::cos(a), 0.1f * std::sin(a), std::sin(a), 0.2f * std::sin(a)));
        // Room for the prefix, the ten digits of the largest 32-bit number and the terminator, so
        // the printed index is never cut.
        char name[24];
        std::snprintf(name, sizeof(name), "Box_%u", i);
        const EntityID e = CreateNamed(world, t, name);
        world.AddComponent(e, BoxBody(motion_type::Dynamic, glm::vec3(h), 500.0f * h * h * h, 0.05f, 0.05f, 0));
        world.AddComponent(e, PhysicsBodyTag{});
        AddLook(world, e,
                {0.5f + 0.2f * static_cast<float>(i % 3), 0.3f + 0.1f * static_cast<float>(i % 5),
                 0.1f + 0.05f * static_cast<float>(i % 7), 1.0f},
                0.1f, 0.6f);
        AttachDemoParts(world, e, *this);
    }
    Log<"App">(LogLevel::Info, "  {} physics boxes created (will fall under gravity)", count);
}

// Places enemies on a widening spiral, so no two share a distance from the centre. With five of
// them the step is 72 degrees; i = 1 has radius 17 and stands near (5.3, 1, 16.2). A count of 0
// skips the loop, so the division by count is never reached.
void DemoGame::CreateEnemies(core::World& world, uint32_t count) {
    for (uint32_t i = 0; i < count; ++i) {
        const float a = static_cast<float>(i) * kTwoPi / static_cast<float>(count);
        const float radius = 15.0f + 2.0f * static_cast<float>(i);
        char name[24];
        std::snprintf(name, sizeof(name), "Enemy_%u", i);
        const EntityID e = CreateNamed(world, At({radius * std::cos(a), 1.0f, radius * std::sin(a)}), name);
        world.AddComponent(e, CharacterComponent{30.0f, 30.0f, 0.0f, 3.0f, 2.0f, 1});
        AddLook(world, e, {0.9f, 0.2f, 0.1f, 1.0f}, 0.5f, 0.3f);
        AttachDemoParts(world, e, *this);
    }
    Log<"App">(LogLevel::Info, "  {} enemy cubes created (with AI perception)", count);
}

// Spaces the items evenly on a circle of radius 8. With eight of them the step is 45 degrees, so i
// = 2 sits at about (0, 1.5, 8).
void DemoGame::CreateCollectibles(core::World& world, uint32_t count) {
    for (uint32_t i = 0; i < count; ++i) {
        const float a = static_cast<float>(i) * kTwoPi / static_cast<float>(count);
        char name[24];
        std::snprintf(name, sizeof(name), "Gold_%u", i);
        const EntityID e = CreateNamed(world, At({8.0f * std::cos(a), 1.5f, 8.0f * std::sin(a)}, glm::vec3(0.5f)), name);
        AddLook(world, e, {1.0f, 0.85f, 0.2f, 1.0f}, 0.9f, 0.2f);
        world.AddComponent(e, Interactable(1, 2.0f, "Interact"));
        PickupComponent pickup;
        pickup.itemID = 1;
        pickup.quantity = 1;
        pickup.bobSpeed = 2.0f;
        pickup.bobHeight = 0.2f;
        pickup.spinSpeed = 90.0f;
        world.AddComponent(e, pickup);
        AttachDemoParts(world, e, *this);
    }
    Log<"App">(LogLevel::Info, "  {} collectibles created (bobbing + rotating + pickupable)", count);
}

// Keeps the guide's id in m_guide for later use. The dialogue is built before the log line because
// that line reports its node count.
void DemoGame::CreateGuideNpc(core::World& world) {
    m_guide = CreateNamed(world, At({-6.0f, 1.0f, 5.0f}), "Guide_NPC");
    AddLook(world, m_guide, {0.3f, 0.8f, 0.3f, 1.0f}, 0.1f, 0.6f);
    world.AddComponent(m_guide, Interactable(4, 3.0f, "Talk"));
    AttachDemoParts(world, m_guide, *this);
    BuildDialogue();
    Log<"App">(LogLevel::Info, "  NPC created at (-6, 1, 5) with dialogue tree ({} nodes)", m_dialogue.nodes.size());
}

// Choices and next values refer to nodes by index, so the order of the AddNode calls is part of
// the data: 0 welcome, 1 dangers, 2 treasure, 3 farewell. Starting from an empty tree keeps those
// indices true on a repeated call. Asking about treasure goes from 0 to 2, then 3, whose next of
// -1 names no node.
void DemoGame::BuildDialogue() {
    using gameplay::DialogueNode;
    m_dialogue = gameplay::DialogueTree{};
    auto line = [](const char* text, int32_t next) {
        DialogueNode node;
        node.speaker = "Guide";
        node.text = text;
        node.next = next;
        return node;
    };
    DialogueNode welcome = line("Welcome, traveler! This land holds many dangers and treasures.", -1);
    // The welcome line's own next is -1 because the way on is through its choices; a node inserted
    // ahead of the others would require these targets to be renumbered.
    welcome.choices = {{"Tell me about the dangers.", 1, {}}, {"Where can I find treasure?", 2, {}}, {"Goodbye.", -1, {}}};
    m_dialogue.AddNode(welcome);
    m_dialogue.AddNode(line("Red creatures roam these fields. They will chase you on sight. Use your Fireball ability "
                            "with left-click, and Dash with Shift to escape!",
                            3));
    m_dialogue.AddNode(line("Golden orbs float throughout the area. Walk near them to collect! There's also a door to "
                            "the east that hides more secrets.",
                            3));
    m_dialogue.AddNode(line("Good luck out there! Press F5 to save your progress, F9 to load.", -1));
    m_dialogue.startNode = 0;
}

// These entities do not go through AttachDemoParts and get no rigid body here; they carry just the
// components listed.
void DemoGame::CreateScenery(core::World& world) {
    // Scales (0.5, 1, 0.3) to unit length: the squares sum to 0.25 + 1 + 0.09 = 1.34. Changing the
    // direction means recomputing that sum.
    const float s = 1.0f / std::sqrt(1.34f);
    const EntityID sun = CreateNamed(world, At({0.0f, 50.0f, 0.0f}), "Sun");
    world.AddComponent(sun, DirectionalLightComponent{{0.5f * s, 1.0f * s, 0.3f * s}, 0, {1.0f, 0.95f, 0.9f}, 1.0f, true});

    const EntityID cam = CreateNamed(world, At({0.0f, 5.0f, -10.0f}), "MainCamera");
    world.AddComponent(cam, CameraComponent{60.0f, 0.1f, 500.0f, 16.0f / 9.0f, false, 10.0f, true});

    const EntityID door = CreateNamed(world, At({5.0f, 1.0f, 8.0f}, {2.0f, 2.5f, 0.2f}), "WoodenDoor");
    AddLook(world, door, {0.5f, 0.3f, 0.15f, 1.0f}, 0.0f, 0.8f);
    world.AddComponent(door, Interactable(0, 3.0f, "Interact"));
    world.AddComponent(door, DoorComponent{90.0f, 120.0f, 0.0f, false, false, {0.0f, 1.0f, 0.0f}});
    Log<"App">(LogLevel::Info, "  Door created at (5, 1, 8)");
}

}  // namespace zorv::game
