#pragma once
// The demo's weather timeline on its own simulated clock: rain from 30 s,
// storm from 60 s, each transition once per schedule.

#include <cstdint>
#include <vector>

namespace zorv::game {

struct WeatherTransition {
    uint8_t kind = 0;      // the weather system's kind: 3 rain, 7 storm
    const char* name = "";
    float blendSeconds = 5.0f;
};

class DemoWeatherSchedule {
public:
    // The transitions that fell due by this elapsed time and had not fired yet, rain first.
    std::vector<WeatherTransition> TakeDue(double elapsed);

    bool RainStarted() const { return m_rainStarted; }
    bool StormStarted() const { return m_stormStarted; }
    // A quick load puts the flags back as they were saved.
    void Restore(bool rainStarted, bool stormStarted);

private:
    bool m_rainStarted = false;
    bool m_stormStarted = false;
};

}  // namespace zorv::game
