/*
 * Takes abilities through idle, activated and committed, and derives attribute values from a base
 * and a list of effects. TryActivateAbility checks tags, cooldown and cost, CommitAbility pays and
 * starts the cooldown, and EndAbility or CancelAbility goes back to idle through Stop. Update
 * ticks committed abilities, counts cooldowns down and drops expired effects. Callbacks may add
 * abilities and so move the vector, which is why onActivate, onTick, onEnd and onCancel are copied
 * before they are called.
 */
#include "gameplay/AbilityManager.h"

#include "core/Log.h"

namespace zorv::gameplay {

bool HasTag(const TagSet& tags, int32_t tag) { return tags.count(tag) != 0; }

uint32_t HashName(const char* text) {
    uint32_t h = 2166136261u;
    for (const char* p = text; p && *p; ++p) {
        // The signed widening sets the upper 24 bits for bytes of 0x80 and up, so such names hash
        // differently from FNV-1a over unsigned bytes; ASCII names hash the same.
        h ^= static_cast<uint32_t>(static_cast<int32_t>(static_cast<signed char>(*p)));
        h *= 16777619u;
    }
    return h;
}

namespace {

float ApplyOp(ModifierOp op, float x, float value) {
    switch (op) {
        case ModifierOp::Add: return x + value;
        case ModifierOp::Multiply: return x * value;
        case ModifierOp::Override: return value;
    }
    return x;
}

}  // namespace

// Replaces an attribute of the same name and does not recalculate; existing effects reach it at
// the next RecalculateAttributes.
void AbilityManager::AddAttribute(const std::string& name, float base, float min, float max) {
    attributes[name] = Attribute{name, base, base, min, max};
}

void AbilityManager::InitializeAttributes(const AttributeSetDefinition& set) {
    for (const AttributeDefinition& d : set.attributes) {
        AddAttribute(d.name, d.base, d.min, d.max);
        if (!d.capAttribute.empty()) caps[d.name] = d.capAttribute;
    }
    // Runs once after the loop, as a cap may name an attribute that comes later in the set.
    RecalculateAttributes();
}

float AbilityManager::GetAttribute(const std::string& name) const {
    const auto it = attributes.find(name);
    return it == attributes.end() ? 0.0f : it->second.current;
}

void AbilityManager::SetAttributeBase(const std::string& name, float value) {
    const auto it = attributes.find(name);
    if (it == attributes.end()) return;
    it->second.base = value;
    RecalculateAttributes();
}

void AbilityManager::SetAttributeCap(const std::string& name, const std::string& capName) {
    caps[name] = capName;
    RecalculateAttributes();
}

void AbilityManager::ApplyModifier(const AttributeModifier& modifier) {
    const auto it = attributes.find(modifier.attribute);
    if (it == attributes.end()) return;
    // The base itself changes, so unlike a timed effect this does not wear off: Multiply by 1.5
    // turns a base of 100 into 150.
    it->second.base = ApplyOp(modifier.op, it->second.base, modifier.value);
    RecalculateAttributes();
}

void AbilityManager::AddEffect(const AttributeEffect& effect) {
    effects.push_back(effect);
    RecalculateAttributes();
}

// Rebuilds each current from its base, so expired effects leave no trace. Effects apply in the
// order they were added: from 100, Add 20 then Multiply 1.5 gives 180, the other way round 170.
void AbilityManager::RecalculateAttributes() {
    for (auto& [name, a] : attributes) a.current = a.base;
    for (const AttributeEffect& e : effects) {
        const auto it = attributes.find(e.attribute);
        if (it == attributes.end()) continue;
        Attribute& a = it->second;
        a.current = ApplyOp(e.op, a.current, e.value);
        // Clamping follows each effect, not the whole list: with max 150, 100 plus 100 stops at
        // 150, and a later Multiply 0.5 gives 75, not 100.
        if (a.current > a.max)
            a.current = a.max;
        else if (a.current < a.min)
            a.current = a.min;
    }
    // Caps come after the effects, so an effect that raises the capping attribute raises the limit
    // too.
    for (const auto& [capped, capping] : caps) {
        const auto a = attributes.find(capped);
        const auto b = attributes.find(capping);
        if (a == attributes.end() || b == attributes.end()) continue;
        if (a->second.current > b->second.current)
            a->second.current = b->second.current;
        else if (a->second.current < a->second.min)
            a->second.current = a->second.min;
    }
}

// The reference holds only until the next AddAbility, which may move the vector.
Ability& AbilityManager::AddAbility(const Ability& ability) {
    abilities.push_back(ability);
    return abilities.back();
}

Ability* AbilityManager::FindAbility(int32_t id) {
    for (Ability& a : abilities)
        if (a.id == id) return &a;
    return nullptr;
}

bool AbilityManager::TryActivateAbility(int32_t id, EntityID owner) {
    Ability* a = FindAbility(id);
    if (!a || a->state != AbilityState::Idle || a->cooldownRemaining > 0.0f) return false;
    for (int32_t tag : a->requiredTags)
        if (!HasTag(ownerTags, tag)) return false;
    for (int32_t tag : a->blockedTags)
        if (HasTag(ownerTags, tag)) return false;
    // The cost is only checked here; CommitAbility checks it again, since onActivate may have
    // spent the attribute meanwhile.
    if (!a->costAttribute.empty() && a->cost > GetAttribute(a->costAttribute)) return false;
    if (a->canActivate && !a->canActivate(owner)) return false;
    a->committed = false;
    a->state = AbilityState::Activated;
    for (int32_t tag : a->grantedTags) ownerTags.insert(tag);
    // Callbacks may add abilities (moving the vector), so the ability is found again by id.
    const std::string name = a->name;
    const bool autoCommit = a->autoCommit;
    if (a->onActivate) {
        const auto onActivate = a->onActivate;
        onActivate(owner);
    }
    // A commit refused for its cost leaves the ability Activated, and the call still returns true.
    // If onActivate already ended the ability, the commit finds it Idle and does nothing.
    if (autoCommit) (void)CommitAbility(id, owner);
    core::Log<"Gameplay">(core::LogLevel::Debug, "Ability {} activated", name);
    return true;
}

bool AbilityManager::CommitAbility(int32_t id, EntityID) {
    Ability* a = FindAbility(id);
    if (!a || a->state == AbilityState::Idle) return false;
    // A second commit succeeds without paying again or restarting the cooldown.
    if (a->committed) return true;
    if (!a->costAttribute.empty()) {
        const float v = GetAttribute(a->costAttribute);
        if (a->cost > v) return false;
        const std::string attribute = a->costAttribute;
        const float cost = a->cost;
        SetAttributeBase(attribute, v - cost);
        a = FindAbility(id);
    }
    a->cooldownRemaining = a->cooldown;
    // The countdown in Update is what removes this tag, so a cooldown of 0 must not set it.
    if (a->cooldownTag != 0 && a->cooldown > 0.0f) ownerTags.insert(a->cooldownTag);
    a->committed = true;
    a->state = AbilityState::Committed;
    return true;
}

Ability* AbilityManager::FindRunning(int32_t id) {
    for (Ability& a : abilities)
        if (a.id == id && a.state != AbilityState::Idle) return &a;
    return nullptr;
}

// State and tags are cleared before the callback, which therefore sees the ability as idle. The
// callback may move the vector, so the reference must not be used after it.
void AbilityManager::Stop(Ability& a, EntityID owner, bool cancelled) {
    a.state = AbilityState::Idle;
    a.committed = false;
    for (int32_t tag : a.grantedTags) ownerTags.erase(tag);
    const auto callback = cancelled ? a.onCancel : a.onEnd;
    if (callback) callback(owner);
}

void AbilityManager::EndAbility(int32_t id, EntityID owner) {
    if (Ability* a = FindRunning(id)) Stop(*a, owner, false);
}

void AbilityManager::CancelAbility(int32_t id, EntityID owner) {
    if (Ability* a = FindRunning(id)) Stop(*a, owner, true);
}

uint32_t AbilityManager::CancelAbilitiesWithTag(int32_t tag, EntityID owner) {
    uint32_t count = 0;
    // Index and size are read afresh each round because onCancel may add abilities.
    for (size_t i = 0; i < abilities.size(); ++i) {
        Ability& a = abilities[i];
        if (a.state == AbilityState::Idle || !HasTag(a.grantedTags, tag)) continue;
        Stop(a, owner, true);
        ++count;
    }
    return count;
}

float AbilityManager::GetCooldownRemaining(int32_t id) const {
    for (const Ability& a : abilities)
        if (a.id == id) return a.cooldownRemaining;
    return 0.0f;
}

bool AbilityManager::IsOnCooldown(int32_t id) const { return GetCooldownRemaining(id) > 0.0f; }

void AbilityManager::Update(EntityID owner, float dt) {
    for (size_t i = 0; i < abilities.size(); ++i) {
        if (abilities[i].state == AbilityState::Committed && abilities[i].onTick) {
            const auto onTick = abilities[i].onTick;
            onTick(owner, dt);
        }
        // Taken only after onTick, which may have moved the vector.
        Ability& a = abilities[i];
        if (a.cooldownRemaining > 0.0f) {
            a.cooldownRemaining -= dt;
            if (a.cooldownRemaining <= 0.0f) {
                a.cooldownRemaining = 0.0f;
                if (a.cooldownTag != 0) ownerTags.erase(a.cooldownTag);
            }
        }
    }
    bool anyExpired = false;
    std::vector<AttributeEffect> kept;
    kept.reserve(effects.size());
    // Survivors keep their order, on which the recalculated values depend. With a duration of 2
    // and steps of 0.5, an effect goes in its fourth step.
    for (AttributeEffect& e : effects) {
        if (e.duration > 0.0f) e.elapsed += dt;
        if (e.duration > 0.0f && e.elapsed >= e.duration)
            anyExpired = true;
        else
            kept.push_back(e);
    }
    effects = std::move(kept);
    // anyExpired covers the last effect leaving: the list is then empty, but its result must still
    // be taken out of current.
    if (anyExpired || !effects.empty()) RecalculateAttributes();
}

}  // namespace zorv::gameplay
