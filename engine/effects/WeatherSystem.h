#pragma once
// The world's weather as a block of numbers, blended between kind presets,
// and the time of day that moves the sun. Consumers read the fields each frame.

#include <cstdint>

#include <glm/glm.hpp>

namespace zorv::rhi {

namespace WeatherKind {
inline constexpr uint8_t Clear = 0;
inline constexpr uint8_t Cloudy = 1;
inline constexpr uint8_t Rain = 3;
inline constexpr uint8_t Snow = 5;
inline constexpr uint8_t Fog = 6;
inline constexpr uint8_t Storm = 7;
}  // namespace WeatherKind

struct WeatherParams {
    uint8_t kind = WeatherKind::Clear;
    float cloudCover = 0.0f;
    float precipitation = 0.0f;
    float windSpeed = 0.0f;
    glm::vec3 windDirection{1.0f, 0.0f, 0.0f};
    float fogDensity = 0.0f;
    float stormLevel = 0.0f;
    float temperature = 20.0f;
    glm::vec3 lightColor{1.0f, 1.0f, 1.0f};
    float lightIntensity = 1.0f;
};

struct TimeOfDay {
    float hours = 12.0f;
    float timeScale = 1.0f;
    float sunElevation = 45.0f;
    float sunAzimuth = 180.0f;

    void Advance(float dt);
    glm::vec3 SunColor() const;
    // Unit vector from the ground towards the sun, y up.
    glm::vec3 SunDirection() const;
};

class WeatherSystem {
public:
    // A kind without a preset changes only current's kind.
    void ApplyPreset(uint8_t kind);
    // Blends current towards the kind's preset over the seconds given.
    void SetWeather(uint8_t kind, float durationSeconds);
    void Update(float dt);

    WeatherParams current;
    WeatherParams target;
    float blendElapsed = 0.0f;
    float blendDuration = 0.0f;
    bool blending = false;
    TimeOfDay timeOfDay;
};

}  // namespace zorv::rhi
