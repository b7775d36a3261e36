/*
 * Holds the definitions game code fills in and the manager that runs them. An Ability carries both
 * its settings and its running state, so the copy that AddAbility stores is the live one.
 * Attributes keep a base and a derived current: modifiers change the base, while effects are
 * layered on top at each recalculation.
 */
#pragma once
// One owner's abilities, numeric attributes, timed attribute effects and
// gameplay tags. Game code activates abilities and calls Update each fixed
// step; the owner's id is only passed through to the callbacks. One thread.

#include <cstdint>
#include <functional>
#include <string>
#include <unordered_map>
#include <unordered_set>
#include <vector>

#include "world/EntityID.h"

namespace zorv::gameplay {

using TagSet = std::unordered_set<int32_t>;

// Activated means started but not yet paid for; only a Committed ability gets onTick.
enum class AbilityState : uint8_t { Idle = 0, Activated = 1, Committed = 2 };
enum class ModifierOp : uint8_t { Add = 0, Multiply = 1, Override = 2 };

struct Ability {
    std::string name;
    int32_t id = 0;
    float cooldown = 1.0f;
    // Counts down in Update whatever the state, so it keeps running after the ability ends.
    float cooldownRemaining = 0.0f;
    float cost = 0.0f;
    std::string costAttribute;
    AbilityState state = AbilityState::Idle;
    bool autoCommit = true;
    bool committed = false;
    TagSet requiredTags;
    // One of these on the owner is enough to refuse activation, whereas requiredTags must all be
    // present.
    TagSet blockedTags;
    TagSet grantedTags;
    // Given to the owner while the cooldown runs; 0 means no tag.
    int32_t cooldownTag = 0;
    std::function<bool(EntityID)> canActivate;
    std::function<void(EntityID)> onActivate;
    std::function<void(EntityID, float)> onTick;
    std::function<void(EntityID)> onEnd;
    std::function<void(EntityID)> onCancel;
};

struct Attribute {
    std::string name;
    float base = 0.0f;
    // Derived: RecalculateAttributes overwrites it, so lasting changes belong in base.
    float current = 0.0f;
    float min = 0.0f;
    float max = 100.0f;
};

struct AttributeEffect {
    std::string attribute;
    ModifierOp op = ModifierOp::Add;
    float value = 0.0f;
    float duration = 0.0f;  // 0 or less: permanent
    float elapsed = 0.0f;
};

// Applied once to the base and not stored, unlike an AttributeEffect, which stays in a list and
// can expire.
struct AttributeModifier {
    std::string attribute;
    ModifierOp op = ModifierOp::Add;
    float value = 0.0f;
};

struct AttributeDefinition {
    std::string name;
    float base = 0.0f;
    float min = 0.0f;
    float max = 100.0f;
    // Names the attribute whose current value limits this one; empty adds no cap.
    std::string capAttribute;
};

struct AttributeSetDefinition {
    std::vector<AttributeDefinition> attributes;
};

bool HasTag(const TagSet& tags, int32_t tag);
// 32-bit FNV-1a over the bytes, each widened as a signed char.
uint32_t HashName(const char* text);

class AbilityManager {
public:
    void AddAttribute(const std::string& name, float base, float min, float max);
    void InitializeAttributes(const AttributeSetDefinition& set);
    float GetAttribute(const std::string& name) const;
    void SetAttributeBase(const std::string& name, float value);
    void SetAttributeCap(const std::string& name, const std::string& capName);
    void ApplyModifier(const AttributeModifier& modifier);
    void AddEffect(const AttributeEffect& effect);
    void RecalculateAttributes();

    Ability& AddAbility(const Ability& ability);
    Ability* FindAbility(int32_t id);
    bool TryActivateAbility(int32_t id, EntityID owner);
    bool CommitAbility(int32_t id, EntityID owner);
    void EndAbility(int32_t id, EntityID owner);
    void CancelAbility(int32_t id, EntityID owner);
    uint32_t CancelAbilitiesWithTag(int32_t tag, EntityID owner);
    float GetCooldownRemaining(int32_t id) const;
    bool IsOnCooldown(int32_t id) const;
    void Update(EntityID owner, float dt);

    std::vector<Ability> abilities;
    std::unordered_map<std::string, Attribute> attributes;
    std::vector<AttributeEffect> effects;
    // Maps a capped attribute to the one that caps it; a second cap for the same name replaces the
    // first.
    std::unordered_map<std::string, std::string> caps;
    TagSet ownerTags;

private:
    Ability* FindRunning(int32_t id);
    void Stop(Ability& ability, EntityID owner, bool cancelled);
};

}  // namespace zorv::gameplay
