// The mission table and the streak pay.

#include "game/pellmoor/MissionTable.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace zorv::game {
namespace {

glm::vec3 At(float x, float z) { return {x, 0.0f, z}; }

}  // namespace

// Built on the first call and kept until the program ends, so references into it stay valid.
const std::array<MissionDefinition, kMissionCount>& MissionTable() {
    using K = MissionKind;
    // Every checkpoint lies on a road intersection of the city.
    static const std::array<MissionDefinition, kMissionCount> table = {{
        {"SPECIAL DELIVERY", K::Delivery, 55.0f, 250, 0, {At(18, 18), At(-18, 18), At(-18, -18)}},
        {"CITY RAMPAGE", K::Rampage, 45.0f, 400, 6, {}},
        {"THE GETAWAY", K::Getaway, 60.0f, 600, 3, {}},
        {"AIRPORT FERRY", K::Ferry, 70.0f, 500, 0, {At(-18, 18), At(18, -18)}},
        {"ASSASSINATE", K::Assassinate, 50.0f, 700, 0, {}},
        {"HOLD THE POINT", K::HoldPoint, 75.0f, 650, 30, {At(0, 18)}},
        {"VIGILANTE", K::Vigilante, 60.0f, 550, 3, {}},
        {"STREET RACE", K::Race, 42.0f, 450, 0, {At(18, 18), At(18, -18), At(-18, -18), At(-18, 18), At(0, 0)}},
        {"COURIER RUN", K::Delivery, 72.0f, 400, 0, {At(0, 18), At(18, 0), At(0, -18), At(-18, 0)}},
        {"GRAND JOYRIDE", K::Delivery, 66.0f, 350, 0, {At(18, -18), At(18, 18), At(-18, 18), At(-18, -18), At(0, 0)}},
    }};
    return table;
}

const MissionDefinition& MissionAt(int32_t index) {
    // The remainder keeps the sign of the index, hence the second one: -1 gives -1, then 9, the
    // last row; 12 gives 2.
    const int32_t row = ((index % kMissionCount) + kMissionCount) % kMissionCount;
    return MissionTable()[static_cast<size_t>(row)];
}

// True for the kinds whose rows carry checkpoints. The other four have empty lists, so test this
// before reading checkpoint 0.
bool UsesCheckpoints(MissionKind kind) {
    return kind == MissionKind::Delivery || kind == MissionKind::Ferry || kind == MissionKind::HoldPoint ||
           kind == MissionKind::Race;
}

float StreakMultiplier(int32_t streakBefore) {
    // A negative streak counts as none. The cap is reached at six: 1 + 0.25 x 6 = 2.5.
    return std::min(2.5f, 1.0f + 0.25f * static_cast<float>(std::max(streakBefore, 0)));
}

int32_t MissionPayout(int32_t reward, int32_t streakBefore) {
    const float pay = static_cast<float>(reward) * StreakMultiplier(streakBefore);
    // As a float the int32 maximum rounds up to 2^31, so a pay below it fits the cast; converting
    // a larger one would be undefined.
    if (!(pay < static_cast<float>(std::numeric_limits<int32_t>::max()))) return std::numeric_limits<int32_t>::max();
    if (!(pay > static_cast<float>(std::numeric_limits<int32_t>::min()))) return std::numeric_limits<int32_t>::min();
    // A reward of 250 after one pass gives 312.5 and pays 312.
    return static_cast<int32_t>(std::trunc(pay));
}

}  // namespace zorv::game
