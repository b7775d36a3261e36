#include "app/MissionTable.h"

namespace zorv::game {

// All checkpoints lie on the ground at the corners, edge midpoints and centre
// of a square of half-width 18.
const std::array<MissionDef, kMissionCount> MissionTable = {{
    {"SPECIAL DELIVERY", 0, 55.0f, 250, 0, {{18, 0, 18}, {-18, 0, 18}, {-18, 0, -18}}},
    {"CITY RAMPAGE", 1, 45.0f, 400, 6, {}},
    {"THE GETAWAY", 2, 60.0f, 600, 3, {}},
    {"AIRPORT FERRY", 3, 70.0f, 500, 0, {{-18, 0, 18}, {18, 0, -18}}},
    {"ASSASSINATE", 4, 50.0f, 700, 0, {}},
    {"HOLD THE POINT", 5, 75.0f, 650, 30, {{0, 0, 18}}},
    {"VIGILANTE", 6, 60.0f, 550, 3, {}},
    {"STREET RACE", 7, 42.0f, 450, 0, {{18, 0, 18}, {18, 0, -18}, {-18, 0, -18}, {-18, 0, 18}, {0, 0, 0}}},
    {"COURIER RUN", 0, 72.0f, 400, 0, {{0, 0, 18}, {18, 0, 0}, {0, 0, -18}, {-18, 0, 0}}},
    {"GRAND JOYRIDE", 0, 66.0f, 350, 0, {{18, 0, -18}, {18, 0, 18}, {-18, 0, 18}, {-18, 0, -18}, {0, 0, 0}}},
}};

}  // namespace zorv::game
