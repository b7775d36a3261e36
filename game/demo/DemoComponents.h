#pragma once
// The demo game's own components. They live in the world like any other but
// have no scene keys: a quick load puts them back by entity name.

#include <cstdint>

#include "gameplay/LifeState.h"

namespace zorv::game {

struct BobbingComponent {
    float amplitude = 0.0f;
    float frequency = 0.0f;
    float baseHeight = 0.0f;
};

struct SpinComponent {
    float speed = 0.0f;  // radians per second about world Y
};

struct CollectibleTag { uint8_t value = 0; };
struct EnemyTag { uint8_t value = 0; };
struct EnemyMarkerTag { uint8_t value = 0; };
struct GroundTag { uint8_t value = 0; };
struct NpcTag { uint8_t value = 0; };
struct PhysicsBoxTag { uint8_t value = 0; };

using LifeStateComponent = zorv::LifeStateComponent;

struct CrowdAgentComponent {
    int32_t agent = -1;  // crowd agent index, -1 none
    float radius = 0.5f;
    float maxSpeed = 3.5f;
    float separationWeight = 8.0f;
    float arrivalRadius = 5.0f;
    uint8_t reserved[32] = {};
    bool active = true;
};

struct InventorySlot {
    uint64_t itemId = 0;  // 0 empty
    uint32_t maxStack = 99;
};

struct InventoryComponent {
    InventorySlot slots[32] = {};
    uint64_t slotCount = 32;
};

struct PlayerControllerComponent {
    bool grounded = false;
    float moveSpeed = 8.0f;
    float jumpHeight = 2.0f;
    float turnSpeed = 10.0f;
    bool sprinting = false;
    float verticalVelocity = 0.0f;
    float coyoteTime = 0.0f;
};

}  // namespace zorv::game
