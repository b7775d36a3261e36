/*
 * Connects console commands to the path tracer's settings: a handler parses its text arguments,
 * limits the values, stores them, restarts accumulation where the image depends on them, and
 * answers with a line of text. Simple switches and numbers are rows of three tables that
 * RegisterPathTracerCommands turns into handlers, while lights and other commands with their own
 * syntax are written out by hand. The handlers keep references to the pass and its settings, so
 * UnregisterPathTracerCommands has to run before the pass goes away. It walks the same tables plus
 * a separate list of the handwritten names.
 */
#include "rhi/private/renderer/PathTracerCommands.h"

#include <algorithm>
#include <cerrno>
#include <climits>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <limits>
#include <optional>
#include <string>
#include <vector>

#include "core/ConsoleSystem.h"
#include "core/ConsoleVerbs.h"
#include "core/NumberParse.h"
#include "rhi/private/renderer/PathTracerPass.h"

namespace zorv::rhi::detail {

namespace {

using Args = std::vector<std::string>;
// Used as the upper limit of a table row, it makes std::clamp leave large values alone.
constexpr float kInf = std::numeric_limits<float>::infinity();
// Pi / 180, because std::cos takes radians: 30 degrees becomes about 0.5236.
constexpr float kDegToRad = 0.017453292f;

// The whole text as a finite float; nothing otherwise.
std::optional<float> ReadFloat(const std::string& text) { return core::ParseWhole<float>(text); }

// Reads 64 bits although the settings hold 32, so a number too large for the setting still parses
// and can be clamped by the caller instead of being refused.
std::optional<long long> ReadInt(const std::string& text) { return core::ParseWhole<long long>(text); }

// "-1" is refused, never wrapped to the largest value.
std::optional<unsigned long long> ReadUnsigned(const std::string& text) {
    return core::ParseWhole<unsigned long long>(text);
}

// Prints six decimals, so 0.5 gives "0.500000". Even the largest float needs fewer than 50
// characters in this form, so the buffer does not cut it short.
std::string Fixed(float v) {
    char text[64];
    std::snprintf(text, sizeof(text), "%f", static_cast<double>(v));
    return text;
}

std::string Vec3Text(const glm::vec3& v) { return "(" + Fixed(v.x) + ", " + Fixed(v.y) + ", " + Fixed(v.z) + ")"; }

// Reads the first count arguments and ignores further ones. On a bad number out may already be
// partly filled, so callers read into a local array and touch the settings only after true; a
// mistyped command then leaves the scene as it was.
bool ReadFloats(const Args& args, size_t count, float* out) {
    if (args.size() < count) return false;
    for (size_t i = 0; i < count; ++i) {
        const auto v = ReadFloat(args[i]);
        if (!v) return false;
        out[i] = *v;
    }
    return true;
}

// One on/off command. The member pointer lets a single handler serve all rows, and resets says
// whether a write must throw away the samples gathered so far.
struct ToggleCommand {
    const char* name;
    const char* help;
    bool PathTracerSettings::*field;  // null: the pass's enabled flag
    bool resets;
};

// One command with a float value. A typed number is clamped to lo..hi, but offValue is stored as
// it stands, so it may lie outside that range, such as -1 beside 0..1. With acceptsOff false,
// offValue is not used.
struct FloatCommand {
    const char* name;
    const char* help;
    const char* usage;
    float PathTracerSettings::*field;
    bool acceptsOff;
    float offValue;
    float lo;
    float hi;
    bool resets;
};

// One command with an integer value. With nonZeroIsOne the range is not consulted and any non-zero
// number becomes 1: -3 gives 1, where clamping to 0..1 would give 0.
struct IntCommand {
    const char* name;
    const char* help;
    const char* usage;
    int32_t PathTracerSettings::*field;
    int32_t lo;
    int32_t hi;
    bool nonZeroIsOne;
    bool resets;
};

// The row with a null field drives the pass's enabled flag, the same one r.primary.mode changes.
// The denoise row is the only one here that keeps the accumulated samples.
const ToggleCommand kToggles[] = {
    {"r.pt", "Toggle reference path-tracer mode. Default 0 (off when RT caps absent).", nullptr, true},
    {"r.pt.denoise", "Toggle the path-tracer spatial denoiser. Default 0.", &PathTracerSettings::denoiseEnabled, false},
    {"r.pt.arealight.visible", "Toggle whether the path-tracer area-light quad is directly visible. Default 0.",
     &PathTracerSettings::areaLightVisible, true},
    {"r.pt.arealight.mis", "Toggle multiple-importance sampling for the path-tracer area light. Default 0.",
     &PathTracerSettings::areaLightMis, true},
    {"r.pt.meshlight.mis", "Toggle multiple-importance sampling for the path-tracer mesh-emitter lights. Default 0.",
     &PathTracerSettings::meshLightMis, true},
    {"r.pt.thinglass", "Toggle path-tracer thin-walled glass (0 = solid dielectric, 1 = thin slab). Default 0.",
     &PathTracerSettings::thinGlass, true},
    {"r.pt.envis", "Toggle path-tracer environment-map importance sampling. Default 0.",
     &PathTracerSettings::envIsEnabled, true},
};

// The limits act silently: r.pt.sunsize 45 stores 30, and r.pt.dof.focus 0 stores 0.01, which
// keeps the focus distance above zero. The two phase asymmetries stop at 0.95 either way, because
// the Henyey-Greenstein function degenerates at -1 and 1. Only the firefly row leaves the
// accumulation running.
const FloatCommand kFloats[] = {
    {"r.pt.denoise.firefly", "Path-tracer denoiser firefly clamp threshold K (0 = off).",
     "usage: r.pt.denoise.firefly <K> | off", &PathTracerSettings::denoiseFireflyK, true, 0.0f, 0.0f, kInf, false},
    {"r.pt.adaptive", "Path-tracer adaptive-sampling sensitivity (0 = off, every pixel traced).",
     "usage: r.pt.adaptive <sensitivity> | off", &PathTracerSettings::adaptiveSensitivity, true, 0.0f, 0.0f, kInf,
     true},
    {"r.pt.sunsize", "Path-tracer sun disk half-angle in degrees (0 = delta sun).", "usage: r.pt.sunsize <degrees>",
     &PathTracerSettings::sunSizeDeg, false, 0.0f, 0.0f, 30.0f, true},
    {"r.pt.clearcoat", "Global clearcoat override [0..1], or -1/off for per-entity.", "usage: r.pt.clearcoat <0..1|off>",
     &PathTracerSettings::clearcoatOverride, true, -1.0f, 0.0f, 1.0f, true},
    {"r.pt.thinfilm", "Global thin-film thickness override in nm, or -1/off for per-entity.",
     "usage: r.pt.thinfilm <nm|off>", &PathTracerSettings::thinFilmOverride, true, -1.0f, 0.0f, kInf, true},
    {"r.pt.aniso", "Global anisotropy override [0..1], or -1/off for per-entity.", "usage: r.pt.aniso <0..1|off>",
     &PathTracerSettings::anisoOverride, true, -1.0f, 0.0f, 1.0f, true},
    {"r.pt.sss", "Global SSS mean-free-path override (world units), or -1/off for per-entity.",
     "usage: r.pt.sss <mfp|off>", &PathTracerSettings::sssOverride, true, -1.0f, 0.0f, kInf, true},
    {"r.pt.sss.g", "SSS Henyey-Greenstein phase asymmetry [-1,1] (0 = isotropic).", "usage: r.pt.sss.g <-1..1>",
     &PathTracerSettings::sssG, false, 0.0f, -0.95f, 0.95f, true},
    {"r.pt.hair", "Global Kajiya-Kay hair exponent override, or -1/off for per-entity.",
     "usage: r.pt.hair <exponent|off>", &PathTracerSettings::hairOverride, true, -1.0f, 0.0f, kInf, true},
    {"r.pt.cloth", "Global cloth sheen-roughness override [0..1], or -1/off for per-entity.",
     "usage: r.pt.cloth <0..1|off>", &PathTracerSettings::clothOverride, true, -1.0f, 0.0f, 1.0f, true},
    {"r.pt.dispersion", "Global chromatic-dispersion IOR-spread override, or -1/off for per-entity.",
     "usage: r.pt.dispersion <spread|off>", &PathTracerSettings::dispersionOverride, true, -1.0f, 0.0f, kInf, true},
    {"r.pt.dof.aperture", "Path-tracer depth-of-field aperture radius (world units), 0 = pinhole.",
     "usage: r.pt.dof.aperture <radius|off>", &PathTracerSettings::dofAperture, true, 0.0f, 0.0f, kInf, true},
    {"r.pt.dof.focus", "Path-tracer depth-of-field focus distance (world units).", "usage: r.pt.dof.focus <distance>",
     &PathTracerSettings::dofFocus, false, 0.0f, 0.01f, kInf, true},
    {"r.pt.fog", "Path-tracer global fog density (extinction per world unit), or 0/off to disable.",
     "usage: r.pt.fog <density|off>", &PathTracerSettings::fogDensity, true, 0.0f, 0.0f, kInf, true},
    {"r.pt.fog.g", "Path-tracer fog Henyey-Greenstein anisotropy g [-1,1] (0 = isotropic).",
     "usage: r.pt.fog.g <-0.95..0.95>", &PathTracerSettings::fogG, false, 0.0f, -0.95f, 0.95f, true},
    {"r.pt.fog.height", "Path-tracer fog height falloff per world unit (0 = uniform fog).",
     "usage: r.pt.fog.height <falloff|off>", &PathTracerSettings::fogFalloff, true, 0.0f, 0.0f, kInf, true},
    {"r.pt.fog.albedo", "Path-tracer fog scattering albedo [0,1) for multiple scattering (0 = single-scatter).",
     "usage: r.pt.fog.albedo <0..0.95|off>", &PathTracerSettings::fogAlbedo, true, 0.0f, 0.0f, 0.95f, true},
    {"r.pt.eye", "Global eye corneal-depth override in world units, or -1/off for per-entity.",
     "usage: r.pt.eye <depth|off>", &PathTracerSettings::eyeOverride, true, -1.0f, 0.0f, kInf, true},
};

// The four texture rows treat their number as a switch, the others clamp it: r.pt.adaptive.max 40
// stores 16. Changing the variance mode is the one edit here that does not restart accumulation.
const IntCommand kInts[] = {
    {"r.pt.denoise.variance", "Path-tracer denoiser variance edge-stop: 0 off, 1 per-pass 3x3, 2 filtered.",
     "usage: r.pt.denoise.variance <0|1|2>", &PathTracerSettings::denoiseVarianceMode, 0, 2, false, false},
    {"r.pt.adaptive.max", "Path-tracer adaptive max samples per pixel per frame (1 = off).",
     "usage: r.pt.adaptive.max <1..16>", &PathTracerSettings::adaptiveMax, 1, 16, false, true},
    {"r.pt.meshlight.pattern", "Path-tracer mesh-emitter procedural emissive pattern (0 = flat, 1 = checker).",
     "usage: r.pt.meshlight.pattern <0|1>", &PathTracerSettings::meshLightPattern, 0, 1, false, true},
    {"r.pt.albedotex", "Path-tracer albedo texture: 0 = untextured (white), 1 = built-in checker.",
     "usage: r.pt.albedotex <0|1>", &PathTracerSettings::albedoTexMode, 0, 1, true, true},
    {"r.pt.emissivetex", "Path-tracer emissive texture: 0 = flat emissive, 1 = built-in checker.",
     "usage: r.pt.emissivetex <0|1>", &PathTracerSettings::emissiveTexMode, 0, 1, true, true},
    {"r.pt.normaltex", "Path-tracer normal map: 0 = geometric normal, 1 = built-in wavy normal map.",
     "usage: r.pt.normaltex <0|1>", &PathTracerSettings::normalTexMode, 0, 1, true, true},
    {"r.pt.ormtex", "Path-tracer ORM texture: 0 = flat metal/roughness, 1 = built-in checker.",
     "usage: r.pt.ormtex <0|1>", &PathTracerSettings::ormMapMode, 0, 1, true, true},
    {"r.pt.dof.blades", "Path-tracer depth-of-field aperture blade count (N>=3 polygon, 0 = circular).",
     "usage: r.pt.dof.blades <count>", &PathTracerSettings::dofBlades, 0, INT32_MAX, false, true},
};

// Names of the commands registered by hand in RegisterSpecial and RegisterLights, needed only to
// unregister them. A new handwritten command has to be added here too, or its handler stays in the
// console with references to a pass that may be gone.
constexpr const char* kCustom[] = {
    "r.primary.mode", "r.pt.bounces",      "r.pt.meshlight",    "r.pt.arealight",   "r.pt.arealight.add",
    "r.pt.arealight.clear", "r.pt.arealight.color", "r.pt.mblur", "r.pt.fog.color", "r.pt.light",
    "r.pt.light.add", "r.pt.light.clear",  "r.pt.light.color",  "r.pt.light.radius", "r.pt.light.spot",
};

std::string ToggleReply(const char* name, bool v) { return std::string(name) + " = " + (v ? "1" : "0"); }

// Takes nine numbers: centre, normal, half width, half height, intensity. The scalars travel in
// the w components: intensity in a0, half width in a1, half height in a2, whose xyz is the colour
// and starts white. For example "0 5 0 0 -2 0 1 1 10" gives the normal (0, -1, 0), half sizes of 1
// and an intensity of 10.
std::optional<PTAreaLight> ParseAreaLightArgs(const Args& args) {
    float v[9];
    if (!ReadFloats(args, 9, v)) return std::nullopt;
    glm::vec3 n(v[3], v[4], v[5]);
    const float len = glm::length(n);
    // A normal of nearly zero length cannot be normalized without dividing by almost nothing, so
    // such a light faces straight down.
    n = len > 1e-6f ? n / len : glm::vec3(0.0f, -1.0f, 0.0f);
    PTAreaLight a;
    a.a0 = glm::vec4(v[0], v[1], v[2], std::max(v[8], 0.0f));
    // Half sizes are kept at 0.001 or more, here and in the next line, so the quad does not
    // collapse to zero area.
    a.a1 = glm::vec4(n, std::max(v[6], 0.001f));
    a.a2 = glm::vec4(1.0f, 1.0f, 1.0f, std::max(v[7], 0.001f));
    return a;
}

// Expects at least four floats: position, then intensity, where a negative intensity becomes 0.
// Colour, radius and cone keep the defaults of PTLight until the commands that edit the last light
// change them.
PTLight NewPointLight(const float* v) {
    PTLight l;
    l.posInt = glm::vec4(v[0], v[1], v[2], std::max(v[3], 0.0f));
    return l;
}

// Both light lists are a fixed array plus a count, and the count alone says which entries are in
// use. Clearing therefore only sets it to 0, and "the last light" is the entry at count - 1. A
// handler that changes a light also restarts accumulation, because older samples were taken under
// the old lighting.
void RegisterLights(core::ConsoleSystem& console, PathTracerPass& pt) {
    PathTracerSettings& s = pt.settings;
    console.RegisterCommand(
        "r.pt.arealight", "Path-tracer area light: <cx cy cz> <nx ny nz> <halfW> <halfH> <intensity>, or off.",
        [&pt, &s](const Args& args) -> std::string {
            const auto off = [&pt, &s] {
                s.areaLightCount = 0;
                pt.ResetAccumulation();
                return std::string("r.pt.arealight = off");
            };
            return core::RunValueOrOff(args, off, [&]() -> std::string {
                // Without arguments the command only reports the count; it returns before the
                // reset, so asking does not cost the samples gathered so far.
                if (args.empty()) return "r.pt.arealight: " + std::to_string(s.areaLightCount) + " light(s)";
                const auto light = ParseAreaLightArgs(args);
                if (!light) return "usage: r.pt.arealight <cx cy cz> <nx ny nz> <halfW> <halfH> <intensity> | off";
                // Writing entry 0 and setting the count to 1 replaces the whole list, however many
                // lights were there.
                s.areaLights[0] = *light;
                s.areaLightCount = 1;
                pt.ResetAccumulation();
                return "r.pt.arealight: 1 light (intensity " + Fixed(light->a0.w) + ")";
            });
        }, core::ConsoleAccess::Content);
    console.RegisterCommand(
        "r.pt.arealight.add", "Path-tracer: append another area light <cx cy cz> <nx ny nz> <halfW> <halfH> <intensity>.",
        [&pt, &s](const Args& args) -> std::string {
            // Tested before the count is used as an index below, so a full list is left alone and
            // nothing is written past the limit.
            if (s.areaLightCount >= int32_t(kPTMaxAreaLights)) return "r.pt.arealight.add: area-light limit reached";
            const auto light = ParseAreaLightArgs(args);
            if (!light) return "usage: r.pt.arealight.add <cx cy cz> <nx ny nz> <halfW> <halfH> <intensity>";
            // The old count is the index and the new one includes the light: with one light
            // present this writes entry 1 and leaves a count of 2.
            s.areaLights[size_t(s.areaLightCount++)] = *light;
            pt.ResetAccumulation();
            return "r.pt.arealight.add: " + std::to_string(s.areaLightCount) + " light(s)";
        }, core::ConsoleAccess::Content);
    console.RegisterCommand("r.pt.arealight.clear", "Path-tracer: remove all area lights.", [&pt, &s](const Args&) {
        s.areaLightCount = 0;
        pt.ResetAccumulation();
        return std::string("r.pt.arealight.clear: ok");
    }, core::ConsoleAccess::Content);
    console.RegisterCommand("r.pt.arealight.color", "Path-tracer area light colour <r g b> (edits the last light).",
                            [&pt, &s](const Args& args) -> std::string {
                                // Guards the count - 1 index below, which would be negative for an
                                // empty list.
                                if (s.areaLightCount <= 0) return "r.pt.arealight.color: no light";
                                float c[3];
                                if (!ReadFloats(args, 3, c)) return "usage: r.pt.arealight.color <r g b>";
                                PTAreaLight& a = s.areaLights[size_t(s.areaLightCount - 1)];
                                // Only the colour is replaced; w holds the half height and is
                                // carried over. Negative channels become 0, while values above 1
                                // are kept.
                                a.a2 = glm::vec4(std::max(c[0], 0.0f), std::max(c[1], 0.0f), std::max(c[2], 0.0f),
                                                 a.a2.w);
                                pt.ResetAccumulation();
                                return "r.pt.arealight.color set";
                            }, core::ConsoleAccess::Content);

    console.RegisterCommand("r.pt.light", "Path-tracer point light <x y z> <intensity> (replaces all), or off.",
                            [&pt, &s](const Args& args) -> std::string {
                                const auto off = [&pt, &s] {
                                    s.pointLightCount = 0;
                                    pt.ResetAccumulation();
                                    return std::string("r.pt.light: cleared");
                                };
                                return core::RunValueOrOff(args, off, [&]() -> std::string {
                                    if (args.empty()) return "r.pt.light: " + std::to_string(s.pointLightCount) + " light(s)";
                                    float v[4];
                                    if (!ReadFloats(args, 4, v)) return "usage: r.pt.light <x y z intensity|off>";
                                    // As with the area light, this drops any other point lights.
                                    // The new entry also starts from default colour, radius and
                                    // cone, so earlier edits to entry 0 do not carry over.
                                    s.pointLights[0] = NewPointLight(v);
                                    s.pointLightCount = 1;
                                    pt.ResetAccumulation();
                                    return "r.pt.light: 1 light";
                                });
                            }, core::ConsoleAccess::Content);
    console.RegisterCommand("r.pt.light.add", "Path-tracer: append another point light <x y z> <intensity>.",
                            [&pt, &s](const Args& args) -> std::string {
                                // Checked before the limit, so a call with too few arguments gets
                                // the usage text even when the list is full. Arguments that are
                                // not numbers are caught by ReadFloats after the limit test.
                                if (args.size() < 4) return "usage: r.pt.light.add <x y z intensity>";
                                if (s.pointLightCount >= int32_t(kPTMaxPointLights)) {
                                    return "r.pt.light.add: light limit reached";
                                }
                                float v[4];
                                if (!ReadFloats(args, 4, v)) return "usage: r.pt.light.add <x y z intensity>";
                                s.pointLights[size_t(s.pointLightCount++)] = NewPointLight(v);
                                pt.ResetAccumulation();
                                return "r.pt.light.add: " + std::to_string(s.pointLightCount) + " light(s)";
                            }, core::ConsoleAccess::Content);
    console.RegisterCommand("r.pt.light.clear", "Path-tracer: remove all point lights.", [&pt, &s](const Args&) {
        s.pointLightCount = 0;
        pt.ResetAccumulation();
        return std::string("r.pt.light.clear: ok");
    }, core::ConsoleAccess::Content);
    console.RegisterCommand("r.pt.light.color", "Path-tracer point-light colour <r g b> (edits the last light).",
                            [&pt, &s](const Args& args) -> std::string {
                                if (s.pointLightCount <= 0) return "r.pt.light.color: no light";
                                // With a light present but no arguments, the handler answers
                                // without changing anything or restarting accumulation.
                                if (args.empty()) return "r.pt.light.color: ok";
                                float c[3];
                                if (!ReadFloats(args, 3, c)) return "usage: r.pt.light.color <r g b>";
                                PTLight& l = s.pointLights[size_t(s.pointLightCount - 1)];
                                // The w component is the radius set by r.pt.light.radius and has
                                // to survive a change of colour.
                                l.colRad = glm::vec4(std::max(c[0], 0.0f), std::max(c[1], 0.0f),
                                                     std::max(c[2], 0.0f), l.colRad.w);
                                pt.ResetAccumulation();
                                return "r.pt.light.color: ok";
                            }, core::ConsoleAccess::Content);
    console.RegisterCommand("r.pt.light.radius", "Path-tracer point-light radius for soft shadows (edits the last light).",
                            [&pt, &s](const Args& args) -> std::string {
                                if (s.pointLightCount <= 0) return "r.pt.light.radius: no light";
                                if (args.empty()) return "r.pt.light.radius: ok";
                                // Shared by both branches below, so "off" is the same as a radius
                                // of 0 and restarts accumulation in the same way.
                                const auto set = [&pt, &s](float radius) {
                                    s.pointLights[size_t(s.pointLightCount - 1)].colRad.w = radius;
                                    pt.ResetAccumulation();
                                    return std::string("r.pt.light.radius: ok");
                                };
                                return core::RunValueOrOff(args, [&set] { return set(0.0f); }, [&]() -> std::string {
                                    // args[0] exists here, because an empty list was answered
                                    // further up.
                                    const auto v = ReadFloat(args[0]);
                                    if (!v) return "usage: r.pt.light.radius <radius|off>";
                                    return set(std::max(*v, 0.0f));
                                });
                            }, core::ConsoleAccess::Content);
    console.RegisterCommand(
        "r.pt.light.spot", "Path-tracer spotlight cone <dx dy dz> <outerDeg> [innerDeg], or off (edits the last light).",
        [&pt, &s](const Args& args) -> std::string {
            if (s.pointLightCount <= 0) return "r.pt.light.spot: no light";
            if (args.empty()) return "r.pt.light.spot: ok";
            PTLight& l = s.pointLights[size_t(s.pointLightCount - 1)];
            const auto off = [&pt, &l] {
                // A cosine of -1 is a half-angle of 180 degrees, which takes in all directions, so
                // the light is a plain point light again. The -2 lies below any real cosine and so
                // cannot be confused with an inner angle.
                l.spotAxisCos = glm::vec4(0.0f, 0.0f, 0.0f, -1.0f);
                l.spotInner = glm::vec4(-2.0f, 0.0f, 0.0f, 0.0f);
                pt.ResetAccumulation();
                return std::string("r.pt.light.spot: ok");
            };
            return core::RunValueOrOff(args, off, [&]() -> std::string {
                float v[5];
                if (!ReadFloats(args, 4, v)) return "usage: r.pt.light.spot <dx dy dz outerDeg [innerDeg]|off>";
                std::optional<float> innerDeg;
                if (args.size() >= 5) {
                    // Parsed before the light is touched, so a bad fifth argument leaves the
                    // present cone unchanged.
                    innerDeg = ReadFloat(args[4]);
                    if (!innerDeg) return "usage: r.pt.light.spot <dx dy dz outerDeg [innerDeg]|off>";
                }
                const glm::vec3 axis(v[0], v[1], v[2]);
                // The dot product is a squared length, so this refuses axes shorter than about
                // 0.0001, which normalize could not turn into a usable direction.
                if (glm::dot(axis, axis) < 1e-8f) return "usage: r.pt.light.spot needs a non-zero axis";
                // From 1 to 89 degrees the cosine stays above 0, and the inner angle below has
                // room for its half-degree gap.
                const float outer = std::clamp(v[3], 1.0f, 89.0f);
                l.spotAxisCos = glm::vec4(glm::normalize(axis), std::cos(outer * kDegToRad));
                // Puts the "no inner angle" value back first; otherwise a cone given without
                // innerDeg would keep the one from an earlier command.
                l.spotInner = glm::vec4(-2.0f, 0.0f, 0.0f, 0.0f);
                if (innerDeg) {
                    // Keeps the inner angle at 0.5 degrees or more and at least half a degree
                    // inside the outer one. With an outer angle of 30, an inner 40 becomes 29.5:
                    // its cosine is about 0.870 against 0.866 for the outer, so the two stay
                    // distinct and in order.
                    const float inner = std::min(std::max(*innerDeg, 0.5f), outer - 0.5f);
                    l.spotInner.x = std::cos(inner * kDegToRad);
                }
                pt.ResetAccumulation();
                return "r.pt.light.spot: ok";
            });
        }, core::ConsoleAccess::Content);
}

// The capability query is copied into the r.primary.mode handler and called when a mode is
// requested, not at registration, so the answer is the current one.
void RegisterSpecial(core::ConsoleSystem& console, PathTracerPass& pt, PrimaryModeCapsQuery caps) {
    PathTracerSettings& s = pt.settings;
    console.RegisterCommand(
        "r.primary.mode",
        "Primary visibility: 0=raster, 1=path-traced. Caps-gated; falls back to raster when RT is unavailable.",
        [&pt, caps](const Args& args) {
            bool fellBack = false;
            if (!args.empty()) {
                // Any first argument other than "0" asks for path tracing. An empty query function
                // counts as missing capabilities, and caps() is then not called.
                const PrimaryModeDecision d = ResolvePrimaryMode(args[0] != "0", caps && caps());
                fellBack = d.fellBack;
                // Restarts accumulation only on a real change of mode, so repeating the present
                // mode keeps the image. A request that falls back also lands here as mode 0 and
                // switches tracing off if it was on.
                if ((d.mode == 1) != pt.enabled) {
                    pt.enabled = d.mode == 1;
                    pt.ResetAccumulation();
                }
            }
            std::string reply = std::string("r.primary.mode = ") + (pt.enabled ? "1 (path-traced)" : "0 (raster)");
            // The note belongs to this request only; a later call without arguments reports just
            // the mode.
            if (fellBack) reply += " (requested path-traced; fell back to raster - RT caps unavailable)";
            return reply;
        }, core::ConsoleAccess::Content);
    console.RegisterCommand("r.pt.bounces", "Path tracer max bounces per path (default 8).",
                            [&pt, &s](const Args& args) -> std::string {
                                if (!args.empty()) {
                                    const auto v = ReadUnsigned(args[0]);
                                    if (!v) return "usage: r.pt.bounces <1..32>";
                                    // Clamped while still 64 bits wide, so the cast cannot
                                    // overflow: 0 becomes 1 and 100 becomes 32. A negative number
                                    // fails to parse and gets the usage text.
                                    s.maxBounces = static_cast<int32_t>(std::clamp<unsigned long long>(*v, 1, 32));
                                    pt.ResetAccumulation();
                                }
                                return "r.pt.bounces = " + std::to_string(s.maxBounces);
                            }, core::ConsoleAccess::Content);
    console.RegisterCommand("r.pt.meshlight", "Toggle path-tracer mesh-emitter lights (NEE for emissive geometry). Default 0.",
                            [&pt, &s](const Args& args) {
                                // Only the query adds the number of emissive triangles the pass
                                // holds; setting the switch answers with its new state alone.
                                if (args.empty()) {
                                    return ToggleReply("r.pt.meshlight", s.meshLightEnabled) + " (" +
                                           std::to_string(pt.emitters.count) + " emissive tris)";
                                }
                                s.meshLightEnabled = args[0] != "0";
                                pt.ResetAccumulation();
                                return ToggleReply("r.pt.meshlight", s.meshLightEnabled);
                            }, core::ConsoleAccess::Content);
    console.RegisterCommand("r.pt.mblur",
                            "Path-tracer camera motion-blur velocity <x y z> (world units/shutter), or off.",
                            [&pt, &s](const Args& args) {
                                const auto set = [&pt, &s](const glm::vec3& velocity) {
                                    s.cameraVelocity = velocity;
                                    pt.ResetAccumulation();
                                };
                                // Reads the stored velocity when called, so the same text serves a
                                // query, a new value and "off", provided it is built after set has
                                // run.
                                const auto reply = [&s] { return "r.pt.mblur = " + Vec3Text(s.cameraVelocity); };
                                const auto off = [&set, &reply] {
                                    set(glm::vec3(0.0f));
                                    return reply();
                                };
                                return core::RunValueOrOff(args, off, [&]() -> std::string {
                                    if (!args.empty()) {
                                        float v[3];
                                        if (!ReadFloats(args, 3, v)) return "usage: r.pt.mblur <x y z|off>";
                                        set(glm::vec3(v[0], v[1], v[2]));
                                    }
                                    return reply();
                                });
                            }, core::ConsoleAccess::Content);
    console.RegisterCommand("r.pt.fog.color", "Path-tracer fog scattering colour <r g b> (white = neutral).",
                            [&pt, &s](const Args& args) -> std::string {
                                if (!args.empty()) {
                                    float v[3];
                                    if (!ReadFloats(args, 3, v)) return "usage: r.pt.fog.color <r g b>";
                                    // Negative channels become 0; there is no upper limit, so
                                    // values above 1 are stored as given.
                                    s.fogColor = glm::max(glm::vec3(v[0], v[1], v[2]), glm::vec3(0.0f));
                                    pt.ResetAccumulation();
                                }
                                return "r.pt.fog.color = " + Vec3Text(s.fogColor);
                            }, core::ConsoleAccess::Content);
}

}  // namespace

// Returns the mode and whether it is a fallback, without touching any state. fellBack is true only
// when tracing was requested and cannot be had: (true, false) gives {0, true}, while (false,
// false) gives {0, false}.
PrimaryModeDecision ResolvePrimaryMode(bool requested, bool capsAvailable) {
    if (!requested) return {0, false};
    if (capsAvailable) return {1, false};
    return {0, true};
}

void RegisterPathTracerCommands(PathTracerPass& pt, PrimaryModeCapsQuery capsAvailable) {
    core::ConsoleSystem& console = core::ConsoleSystem::Instance();
    // The handlers capture s by reference, which binds them to the settings object inside the pass
    // rather than to this local name, so they remain valid after this function returns for as long
    // as the pass lives.
    PathTracerSettings& s = pt.settings;
    for (const ToggleCommand& c : kToggles) {
        // The row is captured by value, so the handler carries its own copy of the name, member
        // pointer and flags.
        console.RegisterCommand(c.name, c.help, [&pt, &s, c](const Args& args) {
            bool& value = c.field ? s.*(c.field) : pt.enabled;
            if (!args.empty()) {
                value = args[0] != "0";
                // Runs on any write, even one that stores the value already there; a call without
                // arguments skips it.
                if (c.resets) pt.ResetAccumulation();
            }
            return ToggleReply(c.name, value);
        }, core::ConsoleAccess::Content);
    }
    for (const FloatCommand& c : kFloats) {
        console.RegisterCommand(c.name, c.help, [&pt, &s, c](const Args& args) -> std::string {
            float& value = s.*(c.field);
            const auto set = [&]() -> std::string {
                if (!args.empty()) {
                    const auto v = ReadFloat(args[0]);
                    // Returns before value is assigned, so text that is not a number leaves the
                    // setting and the accumulation alone.
                    if (!v) return c.usage;
                    value = std::clamp(*v, c.lo, c.hi);
                    if (c.resets) pt.ResetAccumulation();
                }
                return std::string(c.name) + " = " + Fixed(value);
            };
            // For these rows "off" is simply text that does not parse, so it is answered with the
            // usage line.
            if (!c.acceptsOff) return set();
            const auto off = [&]() -> std::string {
                // Stored without the clamp, which lets the override rows hold -1 although their
                // lower limit is 0.
                value = c.offValue;
                if (c.resets) pt.ResetAccumulation();
                // The denoiser's clamp answers "off" with its plain zero.
                if (c.field == &PathTracerSettings::denoiseFireflyK) return std::string(c.name) + " = 0";
                return std::string(c.name) + " = " + Fixed(value);
            };
            return core::RunValueOrOff(args, off, set);
        }, core::ConsoleAccess::Content);
    }
    for (const IntCommand& c : kInts) {
        console.RegisterCommand(c.name, c.help, [&pt, &s, c](const Args& args) -> std::string {
            int32_t& value = s.*(c.field);
            if (!args.empty()) {
                const auto v = ReadInt(args[0]);
                if (!v) return c.usage;
                // The clamp works on the 64-bit number and the narrowing comes after it, so
                // 5000000000 for r.pt.dof.blades stores INT32_MAX instead of a wrapped value.
                value = c.nonZeroIsOne ? (*v != 0 ? 1 : 0)
                                       : static_cast<int32_t>(std::clamp<long long>(*v, c.lo, c.hi));
                if (c.resets) pt.ResetAccumulation();
            }
            return std::string(c.name) + " = " + std::to_string(value);
        }, core::ConsoleAccess::Content);
    }
    // The query is handed over by move, as nothing after this line uses it.
    RegisterSpecial(console, pt, std::move(capsAvailable));
    RegisterLights(console, pt);
}

// Needs only the names, so it takes no pass. Since the tables are the ones used for registration,
// a row added there is removed here without further work; handwritten commands depend on kCustom.
void UnregisterPathTracerCommands() {
    core::ConsoleSystem& console = core::ConsoleSystem::Instance();
    for (const ToggleCommand& c : kToggles) console.UnregisterCommand(c.name);
    for (const FloatCommand& c : kFloats) console.UnregisterCommand(c.name);
    for (const IntCommand& c : kInts) console.UnregisterCommand(c.name);
    for (const char* name : kCustom) console.UnregisterCommand(name);
}

}  // namespace zorv::rhi::detail
