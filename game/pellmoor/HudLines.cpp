/*
 * Formats the HUD's status and mission texts and works out its headings, distances and marker
 * colours. The wanted prefix is built first and handed to SpeedLine or MissionLine, which puts it
 * in front of its own text. MissionLine draws on ClockText and HudDistance, and an empty result
 * tells the caller that no mission line applies. The heading functions all end in WrapDegrees, so
 * they share one range. Texts are written to fixed buffers, and snprintf cuts off whatever does
 * not fit.
 */
#include "game/pellmoor/HudLines.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

namespace zorv::game {
namespace {

constexpr float kRadToDeg = 57.29577951308232f;

// Whole metres and whole seconds, rounded half up as the HUD shows them.
int32_t Rounded(float v) {
    // The negated test also sends NaN to 0. The cap below matters because converting a float
    // beyond the int32_t range is undefined.
    if (!(v > 0.0f)) return 0;
    if (v > 2.0e9f) return 2000000000;
    return static_cast<int32_t>(v + 0.5f);
}

}  // namespace

std::string WantedPrefix(int32_t stars) {
    if (stars < 1) return {};
    char text[32];
    // The precision takes the first few of five asterisks, so it must not be negative; the early
    // return ensures that.
    std::snprintf(text, sizeof(text), "WANTED %.*s   ", static_cast<int>(std::min(stars, 5)), "*****");
    return text;
}

std::string SpeedLine(std::string_view prefix, float kmh) {
    char text[80];
    // A string_view need not end in a null, so its length is passed as the precision.
    std::snprintf(text, sizeof(text), "%.*sSpeed: %d km/h", static_cast<int>(prefix.size()), prefix.data(), Rounded(kmh));
    return text;
}

std::string ClockText(float seconds) {
    // Rounding before the split carries into the minutes: 59.6 s becomes 60 and shows as 1:00, not
    // 0:60.
    const int32_t t = Rounded(seconds);
    char text[16];
    std::snprintf(text, sizeof(text), "%d:%02d", t / 60, t % 60);
    return text;
}

std::optional<std::string> MissionLine(const HudMission& m, std::string_view prefix, bool inCar, const glm::vec3& p,
                                       const std::optional<glm::vec3>& target) {
    if (m.phase != HudMissionPhase::Active) return std::nullopt;
    const std::string clock = ClockText(m.timeLeft);
    // The 0 is a placeholder; the kinds that print this distance return early without a
    // checkpoint.
    const int32_t d = m.hasCheckpoint ? Rounded(HudDistance(p, m.checkpoint)) : 0;
    const int pre = static_cast<int>(prefix.size());
    const char* pr = prefix.data();
    // Keeps a count from overshooting its goal: 12 kills of 10 read 10/10. A negative goal is
    // raised to 0 for the bound, because std::clamp needs ordered limits.
    const auto counted = [&](int32_t n) { return std::clamp(n, 0, std::max(m.goal, 0)); };
    char text[96];
    switch (m.kind) {
        case HudMissionKind::Delivery:
            if (!m.hasCheckpoint) return std::nullopt;
            std::snprintf(text, sizeof(text), "%.*s%s  %s  %dm", pre, pr, m.name.c_str(), clock.c_str(), d);
            break;
        case HudMissionKind::Rampage:
            std::snprintf(text, sizeof(text), "%.*s%s  %d/%d  %s", pre, pr, m.name.c_str(), counted(m.kills), m.goal,
                          clock.c_str());
            break;
        case HudMissionKind::Getaway:
            std::snprintf(text, sizeof(text), "%.*sLOSE THE COPS  %s", pre, pr, clock.c_str());
            break;
        case HudMissionKind::Ferry:
            if (!m.hasCheckpoint) return std::nullopt;
            if (inCar) {
                std::snprintf(text, sizeof(text), "%.*sFERRY %s  %s  %dm", pre, pr,
                              m.checkpointIndex == 0 ? "PICK UP" : "DROP OFF", clock.c_str(), d);
            } else {
                std::snprintf(text, sizeof(text), "%.*sFERRY - get a car  %s", pre, pr, clock.c_str());
            }
            break;
        case HudMissionKind::Assassinate:
            std::snprintf(text, sizeof(text), "%.*sWRECK THE TARGET  %s  %dm", pre, pr, clock.c_str(),
                          target ? Rounded(HudDistance(p, *target)) : 0);
            break;
        case HudMissionKind::HoldPoint:
            if (!m.hasCheckpoint) return std::nullopt;
            if (HudDistance(p, m.checkpoint) <= kHoldRadius) {
                // Held time is cut down, not rounded, so 9.9 s shows 9 and the goal figure appears
                // only once it is fully held. Infinity and NaN count as 0, and the cap keeps the
                // conversion in range.
                const int32_t held = std::isfinite(m.holdTime) && m.holdTime > 0.0f
                                         ? static_cast<int32_t>(std::min(m.holdTime, 2.0e9f))
                                         : 0;
                std::snprintf(text, sizeof(text), "%.*sHOLD THE POINT  %d/%ds", pre, pr, counted(held), m.goal);
            } else {
                std::snprintf(text, sizeof(text), "%.*sHOLD - return to the zone", pre, pr);
            }
            break;
        case HudMissionKind::Vigilante:
            std::snprintf(text, sizeof(text), "%.*sVIGILANTE  %d/%d cops  %s", pre, pr, counted(m.copKills), m.goal,
                          clock.c_str());
            break;
        case HudMissionKind::Race:
            if (!m.hasCheckpoint) return std::nullopt;
            if (inCar) {
                std::snprintf(text, sizeof(text), "%.*sRACE  %s  %dm", pre, pr, clock.c_str(), d);
            } else {
                std::snprintf(text, sizeof(text), "%.*sRACE - get a car  %s", pre, pr, clock.c_str());
            }
            break;
        default:
            return std::nullopt;
    }
    return std::string(text);
}

float WrapDegrees(float degrees) {
    if (!std::isfinite(degrees)) return 0.0f;
    // To a thousandth of a degree first: a yaw of -pi/2 converts to -90.0000025,
    // which the compass would otherwise show truncated as 269.
    const float settled = std::fabs(degrees) < 1.0e6f ? std::round(degrees * 1000.0f) / 1000.0f : degrees;
    float h = std::fmod(settled, 360.0f);
    // fmod keeps the sign of its input, so -90 stays -90 and becomes 270 here.
    if (h < 0.0f) h += 360.0f;
    return h >= 360.0f ? 0.0f : h;  // -1e-7 lands on 360 after the add
}

float HeadingFromForward(const glm::vec3& forward) {
    // With x as the first argument the angle is measured from +z toward +x, so a forward of (1, 0,
    // 0) gives 90. The vector need not be normalised, and its height plays no part.
    return WrapDegrees(std::atan2(forward.x, forward.z) * kRadToDeg);
}

float HeadingFromRotation(const glm::quat& rotation) { return HeadingFromForward(rotation * glm::vec3(0.0f, 0.0f, 1.0f)); }

float HeadingFromYaw(float yawRadians) { return WrapDegrees(yawRadians * kRadToDeg); }

// Height is ignored, so a point directly above or below counts as reached for the hold zone.
float HudDistance(const glm::vec3& a, const glm::vec3& b) { return std::hypot(a.x - b.x, a.z - b.z); }

HudColour CarMarkerColour(CarMarker kind) {
    switch (kind) {
        case CarMarker::MissionTarget: return {1.0f, 0.45f, 0.0f, 1.0f};
        case CarMarker::Police: return {1.0f, 0.15f, 0.15f, 1.0f};
        case CarMarker::Traffic: return {0.78f, 0.78f, 0.8f, 1.0f};
        default: return {0.25f, 0.7f, 1.0f, 1.0f};
    }
}

const char* WeaponName(int32_t slot) {
    // The order must match kWeapons in CombatRules.h, since a slot indexes both tables; a new
    // weapon also needs its name and the bound here extended.
    static constexpr const char* kNames[3] = {"PISTOL", "SHOTGUN", "SMG"};
    return slot >= 0 && slot < 3 ? kNames[slot] : kNames[0];
}

}  // namespace zorv::game
