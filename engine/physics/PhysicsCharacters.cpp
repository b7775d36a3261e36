// PhysicsWorld: virtual characters in a slot table (the slot index is the id).

#include "core/Log.h"
#include "physics/PhysicsWorld.h"
#include "physics/private/BulletConvert.h"
#include "physics/private/CharacterController.h"
#include "physics/private/PhysicsWorldImpl.h"

namespace zorv::physics {

using core::Log;
using core::LogLevel;
using namespace detail;

namespace {

// Common guard of the calls below: null for an uninitialised world, an id past the table or a
// freed slot. The initialized test comes first so that impl is not touched before it is known to
// be ready. The slot keeps ownership.
CharacterController* Find(PhysicsWorld::Impl* impl, bool initialized, uint32_t id) {
    if (!initialized || id >= impl->characters.size()) return nullptr;
    CharacterSlot& slot = impl->characters[id];
    return slot.used ? slot.character.get() : nullptr;
}

}  // namespace

uint32_t PhysicsWorld::CreateCharacter(float radius, float halfHeight, const glm::vec3& position, uint16_t layer) {
    if (!m_initialized) return kInvalidId;
    MaskFloatingPointExceptions();
    Impl& impl = *m_impl;
    auto character = std::make_shared<CharacterController>(impl, radius, halfHeight, ToBt(position), layer);
    // Takes the lowest free slot, so ids are reused: with 0, 1 and 2 in use and 1 removed, the
    // next character is 1 again. A caller must drop an id once it has removed the character.
    uint32_t id = 0;
    while (id < impl.characters.size() && impl.characters[id].used) ++id;
    if (id == impl.characters.size()) impl.characters.emplace_back();
    // Taken after emplace_back, which may move the slots and would leave an earlier reference
    // dangling.
    CharacterSlot& slot = impl.characters[id];
    slot.character = std::move(character);
    slot.layer = layer;
    slot.used = true;
    Log<"Physics">(LogLevel::Info, "Character {} created (r={:.2f}, halfHeight={:.2f})", id, radius, halfHeight);
    return id;
}

void PhysicsWorld::RemoveCharacter(uint32_t id) {
    if (!Find(m_impl.get(), m_initialized, id)) return;
    CharacterSlot& slot = m_impl->characters[id];
    // The slot itself stays in the table, so the ids of the other characters do not shift.
    slot.character.reset();
    slot.used = false;
}

void PhysicsWorld::UpdateCharacter(uint32_t id, float deltaSeconds, const glm::vec3& gravity) {
    CharacterController* c = Find(m_impl.get(), m_initialized, id);
    if (!c) return;
    MaskFloatingPointExceptions();
    c->ExtendedUpdate(deltaSeconds, ToBt(gravity));
}

glm::vec3 PhysicsWorld::GetCharacterPosition(uint32_t id) const {
    const CharacterController* c = Find(m_impl.get(), m_initialized, id);
    // The origin is also the answer for an unknown id, so a caller cannot tell the two apart by
    // the result.
    return c ? ToGlm(c->position) : glm::vec3(0.0f);
}

void PhysicsWorld::SetCharacterPosition(uint32_t id, const glm::vec3& position) {
    if (CharacterController* c = Find(m_impl.get(), m_initialized, id)) c->SetPosition(ToBt(position));
}

glm::vec3 PhysicsWorld::GetCharacterVelocity(uint32_t id) const {
    const CharacterController* c = Find(m_impl.get(), m_initialized, id);
    return c ? ToGlm(c->velocity) : glm::vec3(0.0f);
}

void PhysicsWorld::SetCharacterVelocity(uint32_t id, const glm::vec3& velocity) {
    if (CharacterController* c = Find(m_impl.get(), m_initialized, id)) c->velocity = ToBt(velocity);
}

bool PhysicsWorld::IsCharacterGrounded(uint32_t id) const {
    const CharacterController* c = Find(m_impl.get(), m_initialized, id);
    // Steep ground counts as grounded too; a caller that cares about the slope has to look at the
    // ground normal.
    return c && (c->ground == GroundState::OnGround || c->ground == GroundState::OnSteepGround);
}

glm::vec3 PhysicsWorld::GetCharacterGroundNormal(uint32_t id) const {
    const CharacterController* c = Find(m_impl.get(), m_initialized, id);
    // Falls back to straight up, so the result has unit length even without a character.
    return c ? ToGlm(c->groundNormal) : glm::vec3(0.0f, 1.0f, 0.0f);
}

}  // namespace zorv::physics
