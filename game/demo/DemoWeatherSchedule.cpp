/*
 * Latches each weather change with a flag once its time has come.
 */
#include "game/demo/DemoWeatherSchedule.h"

namespace zorv::game {

namespace {
constexpr double kRainAt = 30.0;
constexpr double kStormAt = 60.0;
}  // namespace

// A first call at 65 seconds returns rain and then storm; a second call at 65 returns an empty
// list.
std::vector<WeatherTransition> DemoWeatherSchedule::TakeDue(double elapsed) {
    std::vector<WeatherTransition> due;
    if (!m_rainStarted && elapsed >= kRainAt) {
        due.push_back({3, "Rain", 5.0f});
        m_rainStarted = true;
    }
    if (!m_stormStarted && elapsed >= kStormAt) {
        due.push_back({7, "Storm", 5.0f});
        m_stormStarted = true;
    }
    return due;
}

// A flag restored as true keeps TakeDue from returning that transition again.
void DemoWeatherSchedule::Restore(bool rainStarted, bool stormStarted) {
    m_rainStarted = rainStarted;
    m_stormStarted = stormStarted;
}

}  // namespace zorv::game
