#pragma once
// How loud and how high the city game's loops play for a given state of the
// game: pure functions of speeds, distances and counts, so each mix rule reads on its own.

#include <cstdint>

#include <glm/glm.hpp>
#include <glm/gtc/quaternion.hpp>

namespace zorv::game {

// City bed: louder with the speed of the player's car.
float CityAmbienceVolume(bool inCar, float speedKmh);
// Traffic hum from the traffic cars within 45 m of the listener.
float TrafficHumVolume(int32_t nearbyTrafficCars);
// Engine loop from the car's horizontal speed in m/s.
float EngineLoopPitch(float horizontalSpeed);
float EngineLoopVolume(float horizontalSpeed);

// The radio: station 3 is off (-1), 0..2 play.
inline constexpr int32_t kRadioChoices = 4;
int32_t RadioWantedStation(int32_t station);
const char* RadioStationName(int32_t station);

struct ScreechInput {
    glm::quat rotation{1.0f, 0.0f, 0.0f, 0.0f};
    glm::vec3 velocity{0.0f};
    bool handbrake = false;  // "Jump" held
    float moveForward = 0.0f;
};
// |right . v / h| with the flattened local +X; 0 when the car barely moves.
float ScreechLateral(const glm::quat& rotation, const glm::vec3& velocity);
// Whether the tyres screech, and how loud while they do.
bool ScreechWanted(const ScreechInput& input);
float ScreechVolume(float lateral, float horizontalSpeed);

float CrowdMurmurVolume(int32_t nearbyPedestrians, bool inCar);
float SirenVolume(float nearestPoliceDistance);

// One step of a smoothed weather level towards its target, 0.8 of the gap per second.
float SmoothWeatherLevel(float level, float target, float dt);
// The engine's wind speed as a 0..1 level, full at the storm's 15 m/s.
float WindLevelFromSpeed(float windSpeed);
struct WeatherLoopVolumes {
    float rain = 0.0f;
    float snow = 0.0f;
    float wind = 0.0f;
};
WeatherLoopVolumes WeatherVolumes(float rain, float snowfall, float wind, bool inCar);

}  // namespace zorv::game
