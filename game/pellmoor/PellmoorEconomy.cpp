// Cash, the ranks earned with it and the gun shop that takes it.

#include <algorithm>
#include <cmath>
#include <limits>

#include "core/Log.h"
#include "game/pellmoor/PellmoorSlice.h"
#include "screens/HUDScreen.h"
#include "screens/MenuScreen.h"
#include "screens/ScreenManager.h"
#include "world/Transform.h"
#include "world/World.h"

namespace zorv::game {
namespace {

using core::Log;
using core::LogLevel;

// Keeps the player's money in two tallies, cash that can be spent and lifetime earnings that
// decide the rank, and runs the shop where the cash goes. AddCash feeds both, while SpendCash
// takes from cash alone, so buying never costs a rank. CheckRank compares the rank the earnings
// give with the one last taken in, held in rankIndex, and announces a rise. The shop holds the
// game in the InMenu phase from OpenGunShop to CloseGunShop.
struct Rank {
    int64_t from;
    const char* name;
};
// Thresholds must ascend, as RankIndexFor stops at the first one not reached, and kTopRank must
// stay the index of the last row.
constexpr Rank kRanks[5] = {{0, "Rookie"}, {2500, "Hustler"}, {7500, "Enforcer"}, {20000, "Boss"}, {50000, "Kingpin"}};
constexpr int32_t kTopRank = 4;
// Indexed by weapon slot. ResetWorld sets the same three amounts with its own literals, so change
// both together.
constexpr int32_t kFullAmmo[3] = {180, 40, 240};

}  // namespace

void PellmoorSlice::PlaceGunShop() {
    gunShopMarker = CreateMarker(GunShopSpot(), {0.2f, 1.0f, 0.4f}, 4.0f);
    SetMarker(gunShopMarker, GunShopSpot(), true);
    Log<"App">(LogLevel::Info, "  gun shop placed at ({:.0f}, {:.0f})", GunShopSpot().x, GunShopSpot().z);
}

bool PellmoorSlice::IsPlayerAtGunShop() const {
    const core::World* world = m_context.world;
    if (m_inCar || !world || !m_player.IsValid() || !world->IsAlive(m_player) ||
        !world->HasComponent<Transform>(m_player))
        return false;
    const glm::vec3& p = world->GetComponent<Transform>(m_player).position;
    // Height is ignored: 2 across and 2 along is 2.83 away and counts, 3 and 2 is 3.61 and does
    // not.
    return std::hypot(p.x - GunShopSpot().x, p.z - GunShopSpot().z) < 3.5f;
}

void PellmoorSlice::ShowMessage(const std::string& text, float seconds) {
    if (!m_context.screens) return;
    if (auto* hud = dynamic_cast<screens::HUDScreen*>(m_context.screens->GetScreen(kHudScreenId)))
        hud->ShowNotification(text, seconds);
}

void PellmoorSlice::AddCash(int32_t amount) {
    // Summed in 64 bits, so a large payout stops at the int32 limit instead of overflowing.
    const int64_t next = static_cast<int64_t>(cash) + amount;
    cash = static_cast<int32_t>(
        std::clamp<int64_t>(next, std::numeric_limits<int32_t>::min(), std::numeric_limits<int32_t>::max()));
    // A negative amount lowers cash but leaves earnings alone.
    if (amount > 0)
        earnings = earnings > std::numeric_limits<int64_t>::max() - amount ? std::numeric_limits<int64_t>::max()
                                                                            : earnings + amount;
}

bool PellmoorSlice::SpendCash(int32_t amount) {
    if (cash < amount) {
        ShowMessage("Not enough cash", 1.5f);
        PlayCue(Cue::Chime, 0.45f, 1.2f);
        return false;
    }
    cash -= amount;
    PlayCue(Cue::PickupChime, 0.55f, 1.1f);
    return true;
}

int32_t PellmoorSlice::RankIndexFor() const {
    // With 8000 earned the walk passes 2500 and 7500, stops at 20000 and gives 2, Enforcer.
    int32_t r = 0;
    while (r < kTopRank && earnings >= kRanks[r + 1].from) ++r;
    return r;
}

std::string PellmoorSlice::RankName() const { return kRanks[RankIndexFor()].name; }

void PellmoorSlice::CheckRank() {
    const int32_t r = RankIndexFor();
    if (rankIndex < 0) {
        // The first check only takes the rank in: a loaded profile replays no old rank-ups.
        rankIndex = r;
        return;
    }
    // A payout that crosses two thresholds gives one message, for the higher rank.
    if (r > rankIndex) {
        rankIndex = r;
        ShowMessage(std::string("RANK UP - ") + kRanks[r].name, 3.0f);
        PlayCue(Cue::Alert, 0.7f, 1.25f);
        Log<"App">(LogLevel::Info, "PellmoorSlice: RANK UP -> {} ({} earned)", kRanks[r].name, earnings);
    }
    if (r >= kTopRank && !rankComplete) {
        rankComplete = true;
        ShowMessage("KINGPIN OF PELLMOOR - you made it!", 5.0f);
        SaveProfile();
        Log<"App">(LogLevel::Info, "PellmoorSlice: TOP RANK reached - Kingpin of Pellmoor");
    }
}

void PellmoorSlice::BuyWeapon(int32_t slot, int32_t price, const char* message) {
    // Any slot but 1 is taken as the SMG, so callers pass 1 or 2. The reference lets the purchase
    // below set the right flag.
    bool& owned = slot == 1 ? ownsShotgun : ownsSmg;
    if (owned) {
        ShowMessage("Already owned", 1.2f);
        return;
    }
    if (!SpendCash(price)) return;
    owned = true;
    // A stock above the full load is kept, not cut down.
    ammo[slot] = std::max(ammo[slot], kFullAmmo[slot]);
    ShowMessage(message, 2.0f);
    SaveProfile();
}

void PellmoorSlice::BuyArmour() {
    // At 99.7 the purchase is refused without a charge; at 99.4 it goes through at full price.
    if (armour >= 99.5f) {
        ShowMessage("Armor already full", 1.2f);
        return;
    }
    if (!SpendCash(500)) return;
    armour = 100.0f;
    ShowMessage("Body armor refilled", 1.6f);
}

void PellmoorSlice::RefillAmmo() {
    if (!SpendCash(300)) return;
    ammo[0] = kFullAmmo[0];
    if (ownsShotgun) ammo[1] = kFullAmmo[1];
    if (ownsSmg) ammo[2] = kFullAmmo[2];
    ShowMessage("Ammo topped up", 1.6f);
}

void PellmoorSlice::OpenGunShop() {
    if (m_gamePhase != GamePhase::Playing || !m_context.screens) return;
    SetPhase(GamePhase::InMenu);
    StopAllLoops();
    m_context.screens->PushScreen(kGunShopMenuId);
    Log<"App">(LogLevel::Info, "PellmoorSlice: gun shop opened");
}

void PellmoorSlice::CloseGunShop() {
    // Only the open shop closes: a stray call must not pop whatever else is on top.
    if (!m_context.screens || !m_gunShopMenu || m_context.screens->GetTopScreen() != m_gunShopMenu) return;
    m_context.screens->PopScreen();
    SetPhase(GamePhase::Playing);
    SaveProfile();
    Log<"App">(LogLevel::Info, "PellmoorSlice: gun shop closed");
}

}  // namespace zorv::game
