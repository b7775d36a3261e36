// The smoothed rain and snowfall levels that the weather sounds and the
// street effects read, and the lightning timer. They follow the sky with or
// without a sound device, so a silent machine still sees wet streets and bolts.

#include <algorithm>

#include "effects/WeatherSystem.h"
#include "game/pellmoor/PellmoorAudioMix.h"
#include "game/pellmoor/PellmoorSlice.h"

namespace zorv::game {

void PellmoorSlice::UpdateWeatherLevels(float dt) {
    const rhi::WeatherSystem* weather = m_context.weather;
    const uint8_t kind = weather ? weather->current.kind : rhi::WeatherKind::Clear;
    const float precipitation = weather ? weather->current.precipitation : 0.0f;
    const bool snowing = kind == rhi::WeatherKind::Snow;
    m_rainLevel = SmoothWeatherLevel(m_rainLevel, snowing ? 0.0f : precipitation, dt);
    m_snowfallLevel = SmoothWeatherLevel(m_snowfallLevel, snowing ? precipitation : 0.0f, dt);

    // No lightning out of snow or light rain.
    if (snowing || m_rainLevel <= 0.15f) {
        m_lightningTimer = 2.0f;
        m_thunderDelay = -1.0f;
        return;
    }
    m_lightningTimer -= dt;
    if (m_lightningTimer > 0.0f) return;
    m_lightningFlash = 1.0f;
    m_thunderDelay = 0.25f + 0.7f * Random01();
    m_lightningTimer = kind == rhi::WeatherKind::Storm ? 5.0f + 6.0f * Random01() : 11.0f + 12.0f * Random01();
}

}  // namespace zorv::game
