/*
 * Drives an AbilityManager through an ability's life: activate, commit, end or cancel, and cool
 * down. The shared Fireball costs 10 Mana, cools down for 2 s, holds tag 5 while it runs and tag
 * 77 while it cools. Activation checks tags, cost and veto before it changes anything, and
 * commitment takes the cost. Time passes only through Update, which runs down both cooldowns and
 * timed effects.
 */
#include <gtest/gtest.h>

#include "gameplay/AbilityManager.h"

namespace {

using zorv::EntityID;
using zorv::gameplay::Ability;
using zorv::gameplay::AbilityManager;
using zorv::gameplay::AbilityState;
using zorv::gameplay::AttributeEffect;
using zorv::gameplay::HashName;
using zorv::gameplay::ModifierOp;

constexpr EntityID kOwner{1, 1};

// Leaves autoCommit at its default, under which a successful activation goes straight to
// Committed. Tests alter the returned value before adding it.
Ability Fireball() {
    Ability a;
    a.name = "Fireball";
    a.id = 1;
    a.cooldown = 2.0f;
    a.cost = 10.0f;
    a.costAttribute = "Mana";
    a.cooldownTag = 77;
    a.grantedTags = {5};
    return a;
}

TEST(AbilityManager, CooldownBlocksUntilItRunsOutAndTheAbilityEnds) {
    AbilityManager m;
    m.AddAttribute("Mana", 50.0f, 0.0f, 100.0f);
    int activations = 0;
    Ability a = Fireball();
    a.onActivate = [&](EntityID owner) {
        EXPECT_EQ(owner, kOwner);
        ++activations;
    };
    m.AddAbility(a);
    ASSERT_TRUE(m.TryActivateAbility(1, kOwner));
    EXPECT_EQ(m.GetAttribute("Mana"), 40.0f);
    // The cost lowers the base value itself, so it is a lasting payment and not a modifier that
    // could expire.
    EXPECT_EQ(m.attributes["Mana"].base, 40.0f);
    EXPECT_EQ(m.FindAbility(1)->state, AbilityState::Committed);
    EXPECT_TRUE(m.IsOnCooldown(1));
    EXPECT_TRUE(m.ownerTags.count(77) && m.ownerTags.count(5));
    EXPECT_FALSE(m.TryActivateAbility(1, kOwner));  // still running
    // Ending drops the granted tag 5 but leaves the cooldown and its tag 77 running. The next
    // refusal therefore comes from the cooldown, where the one before came from the ability still
    // being active.
    m.EndAbility(1, kOwner);
    EXPECT_FALSE(m.ownerTags.count(5));
    EXPECT_FALSE(m.TryActivateAbility(1, kOwner));  // idle, but cooling down
    // The cooldown is 120 frames long. After 119 it must still block; two more frames are then
    // allowed, because summed 1/60 steps may miss 2.0 by a rounding error.
    for (int i = 0; i < 119; ++i) m.Update(kOwner, 1.0f / 60.0f);
    EXPECT_TRUE(m.IsOnCooldown(1));
    EXPECT_TRUE(m.ownerTags.count(77));
    m.Update(kOwner, 1.0f / 60.0f);
    m.Update(kOwner, 1.0f / 60.0f);
    EXPECT_FALSE(m.IsOnCooldown(1));
    EXPECT_FALSE(m.ownerTags.count(77));
    EXPECT_TRUE(m.TryActivateAbility(1, kOwner));
    EXPECT_EQ(activations, 2);
    EXPECT_EQ(m.GetAttribute("Mana"), 30.0f);
}

TEST(AbilityManager, RefusalsChangeNothing) {
    // A tag of 0 in this table means the list stays empty. The owner holds tag 3 alone, so
    // requiring 9 fails and blocking on 3 fails.
    struct Case {
        const char* name;
        float mana;
        int32_t required, blocked;
        bool veto;
    } cases[] = {
        {"unaffordable", 5.0f, 0, 0, false},
        {"missing required tag", 50.0f, 9, 0, false},
        {"blocked tag held", 50.0f, 0, 3, false},
        {"vetoed", 50.0f, 0, 0, true},
    };
    for (const Case& c : cases) {
        AbilityManager m;
        m.AddAttribute("Mana", c.mana, 0.0f, 100.0f);
        m.ownerTags = {3};
        Ability a = Fireball();
        if (c.required) a.requiredTags = {c.required};
        if (c.blocked) a.blockedTags = {c.blocked};
        if (c.veto) a.canActivate = [](EntityID) { return false; };
        m.AddAbility(a);
        EXPECT_FALSE(m.TryActivateAbility(1, kOwner)) << c.name;
        EXPECT_EQ(m.GetAttribute("Mana"), c.mana) << c.name;
        EXPECT_EQ(m.FindAbility(1)->state, AbilityState::Idle) << c.name;
        // Neither the granted tag 5 nor the cooldown tag 77 may be left behind by a refused
        // attempt.
        EXPECT_EQ(m.ownerTags, (zorv::gameplay::TagSet{3})) << c.name;
    }
    AbilityManager none;
    EXPECT_FALSE(none.TryActivateAbility(4, kOwner));
}

TEST(AbilityManager, ManualCommitChargesOnceAndCancelByTag) {
    AbilityManager m;
    m.AddAttribute("Mana", 50.0f, 0.0f, 100.0f);
    Ability a = Fireball();
    a.autoCommit = false;
    bool cancelled = false;
    a.onCancel = [&](EntityID) { cancelled = true; };
    m.AddAbility(a);
    ASSERT_TRUE(m.TryActivateAbility(1, kOwner));
    EXPECT_EQ(m.FindAbility(1)->state, AbilityState::Activated);
    EXPECT_EQ(m.GetAttribute("Mana"), 50.0f);
    // With autoCommit off, activation leaves Mana at 50 and the first commit charges it. The
    // second commit also reports success but takes nothing, so an ability may commit from more
    // than one place.
    EXPECT_TRUE(m.CommitAbility(1, kOwner));
    EXPECT_TRUE(m.CommitAbility(1, kOwner));
    EXPECT_EQ(m.GetAttribute("Mana"), 40.0f);
    // Cancelling matches the ability's granted tags and returns how many were stopped: tag 8 finds
    // none, tag 5 finds Fireball and runs its onCancel.
    EXPECT_EQ(m.CancelAbilitiesWithTag(8, kOwner), 0u);
    EXPECT_EQ(m.CancelAbilitiesWithTag(5, kOwner), 1u);
    EXPECT_TRUE(cancelled);
    EXPECT_EQ(m.FindAbility(1)->state, AbilityState::Idle);
}

TEST(AbilityManager, EffectsApplyInOrderClampAndExpire) {
    AbilityManager m;
    m.AddAttribute("Speed", 5.0f, 0.0f, 100.0f);
    m.AddEffect({"Speed", ModifierOp::Add, 10.0f, 1.0f, 0.0f});
    // Effects apply in the order added: (5 + 10)·2 = 30. The duration of 0 means no expiry, so
    // after the timed Add ends the Multiply remains and gives 5·2 = 10.
    m.AddEffect({"Speed", ModifierOp::Multiply, 2.0f, 0.0f, 0.0f});
    EXPECT_EQ(m.GetAttribute("Speed"), 30.0f);
    m.Update(kOwner, 1.0f);  // the timed Add runs out
    EXPECT_EQ(m.GetAttribute("Speed"), 10.0f);
    m.AddAttribute("Health", 150.0f, 0.0f, 100.0f);
    // Adding an attribute does not clamp its starting value. The zero Add below changes nothing by
    // itself but forces a recalculation, which brings 150 down to the maximum of 100.
    EXPECT_EQ(m.GetAttribute("Health"), 150.0f);
    m.AddEffect({"Health", ModifierOp::Add, 0.0f, 0.0f, 0.0f});
    EXPECT_EQ(m.GetAttribute("Health"), 100.0f);
    m.AddAttribute("MaxHealth", 60.0f, 0.0f, 1000.0f);
    // The cap takes effect at once, without an Update, and the lower of the two limits wins: 60
    // from MaxHealth against the fixed 100.
    m.SetAttributeCap("Health", "MaxHealth");
    EXPECT_EQ(m.GetAttribute("Health"), 60.0f);
    EXPECT_EQ(HashName(""), 2166136261u);
}

}  // namespace
