#pragma once
// The city's weather as plain numbers: which state an automatic change draws,
// how wet and white the streets get, what the road and ground look like, how
// much grip is left, and which lamp a traffic light shows. No entities here.

#include <cstdint>

#include <glm/glm.hpp>

namespace zorv::game {

inline constexpr int32_t kWeatherStateCount = 5;

struct WeatherStateInfo {
    const char* hudName;
    uint8_t engineKind;
};

// States 0 clear, 1 rain, 2 storm, 3 snow, 4 fog; an out-of-range state reads as clear.
const WeatherStateInfo& WeatherState(int32_t state);

// The draw weights of the five states at a time of day (0..1): dawn and night favour fog.
void WeatherDrawWeights(float timeOfDay, float weights[kWeatherStateCount]);
// The state an automatic change picks for a draw r in [0, 1).
int32_t DrawWeatherState(float r, float timeOfDay);

// Wetness after one step towards the rain level: wets in about half a second, dries over seconds.
float StepRoadWetness(float wetness, float rain, float dt);
// Snow cover after one step: grows while it snows, melts otherwise.
float StepSnowCover(float cover, float snowfall, float dt);

struct SurfaceLook {
    glm::vec4 baseColor{1.0f};
    float metallic = 0.0f;
    float roughness = 0.5f;
};
// Road and intersection slabs at a wetness and a snow cover.
SurfaceLook RoadLook(float wetness, float cover);
glm::vec4 GroundColor(float cover);
// The ground's friction: 0.2 dry down to 0.06 on full wet, snowfall or cover.
float GroundFriction(float wetness, float snowfall, float cover);

inline constexpr float kTrafficLightCycle = 15.0f;
enum class LampState : int32_t { Red = 0, Amber = 1, Green = 2 };
// The lamp of a light at a point of the 15 s cycle; lights along X run first.
LampState TrafficLampAt(float clock, bool alongX);
glm::vec3 LampColor(LampState state);

}  // namespace zorv::game
