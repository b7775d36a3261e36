/*
 * Binds the renderer's console commands to the fields of one RendererSettings object, so that
 * typed text is parsed, limited where a range applies, stored and echoed back. Plain toggles and
 * numbers are rows in three tables, with one shared handler per table, while commands with side
 * effects or odd argument forms get their own handlers in RegisterCustom. Those handlers report
 * changes through optional hooks, each tested before it is called. Handlers hold the settings by
 * reference and the hooks by copy, so the commands must be unregistered before the settings object
 * goes away. Unregistering walks the same tables plus a separate list of names, which has to be
 * kept in step with RegisterCustom by hand.
 */
#include "rhi/private/renderer/RendererSettingsCommands.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <limits>
#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

#include "core/ConsoleSystem.h"
#include "core/ConsoleVerbs.h"
#include "core/NumberParse.h"
#include "core/Log.h"
#include "rhi/PreRotationSetting.h"

namespace zorv::rhi::detail {

namespace {

using Args = std::vector<std::string>;

// One on/off command. The strings are literals with static lifetime, so a handler can copy a row
// cheaply and keep it for as long as the command exists.
struct BoolBinding {
    const char* name;
    const char* help;
    // A pointer to member rather than an address: the row names a field of the type, and the
    // handler applies it to the actual object with settings.*b.field. That is what lets the tables
    // be built before any settings object exists.
    bool RendererSettings::*field;
};

// One whole-number command with an inclusive range, which serves both to clamp the value and to
// build the usage line.
struct IntBinding {
    const char* name;
    const char* help;
    uint32_t RendererSettings::*field;
    // Must not be negative: the clamped int is cast to uint32_t, and a negative value would wrap
    // to a huge one.
    int minimum;
    int maximum;
};

// Stored as max(value, bound); NaN takes the bound. No bound: stored as given.
struct FloatBinding {
    const char* name;
    const char* help;
    // The type has to match the field exactly, so a float setting cannot be listed in the bool or
    // integer table by mistake; the compiler rejects the row.
    float RendererSettings::*field;
    std::optional<float> bound;
    const char* argument;  // the usage line's argument form
};

// A new row is enough to add a toggle, as registering and unregistering both loop over this table.
// The defaults named in the help strings are text only: nothing here applies them, so a changed
// default in RendererSettings needs its help string changed too.
constexpr BoolBinding kBools[] = {
    {"r.bloom", "Toggle bloom (inline threshold-Gaussian in composite). Default 1.", &RendererSettings::bloomEnabled},
    {"r.debug.ground",
     "Draw a large gray plane at y=-0.5 (0/1). Gives shadows + SSAO + reflections something visible to fall on in the "
     "empty demo.",
     &RendererSettings::debugGroundEnabled},
    {"r.ground.plane",
     "Draw the default 100x100 grey ground plane at y=0 (0/1, default 1). Turn off for a game that draws its own "
     "ground, so objects resting at y=0 don't z-fight this plane.",
     &RendererSettings::groundPlaneEnabled},
    {"r.fxaa",
     "Toggle FXAA in composite (0/1). Default 1. With TAA on, FXAA is usually redundant \u2014 disable for sharper "
     "output.",
     &RendererSettings::fxaaEnabled},
    {"r.ssao", "Toggle screen-space ambient occlusion (0/1). Default 1.", &RendererSettings::ssaoEnabled},
    {"r.dof", "Toggle depth of field (0/1). Default 0.", &RendererSettings::dofEnabled},
    {"r.motionblur", "Toggle motion blur (0/1). Default 0.", &RendererSettings::motionBlurEnabled},
    {"r.ca", "Toggle chromatic aberration (0/1). Default 0.", &RendererSettings::chromaticAberrationEnabled},
    {"r.contactshadows", "Toggle contact shadows (0/1). Default 0.", &RendererSettings::contactShadowsEnabled},
    {"r.ssr", "Toggle screen-space reflections (0/1). Default 1.", &RendererSettings::ssrEnabled},
    {"r.fog", "Toggle volumetric height fog (0/1). Default 1.", &RendererSettings::fogEnabled},
    {"r.aerial", "Toggle aerial perspective (depth-aware atmospheric haze). Default 1.", &RendererSettings::aerialEnabled},
    {"r.composite.easu",
     "Edge-adaptive (FSR1-style) upscale in the composite pass when r.renderScale < 1 (0/1). Default 1; 0 = plain "
     "bilinear (one tap instead of six).",
     &RendererSettings::compositeEasu},
    {"r.sky", "Draw the sky dome (0/1). Default 1; 0 skips DrawSky (pass-cost splits on mobile).",
     &RendererSettings::skyEnabled},
    {"r.rt.ao", "Toggle hardware ray-traced AO. Default 0 (no effect when RT caps absent).", &RendererSettings::rtaoEnabled},
    {"r.rt.ao.viz", "Show raw AO as grayscale in composite (debug). Default 0.", &RendererSettings::rtaoViz},
    {"r.rt.shadows", "Toggle hardware RT sun shadows. Default 0 (no effect when RT caps absent).",
     &RendererSettings::rtShadowsEnabled},
    {"r.rt.reflections", "Toggle hardware RT reflections. Default 0 (no effect when RT caps absent).",
     &RendererSettings::rtReflectionsEnabled},
    {"r.rt.refraction", "Toggle raster RT refraction / global glass. Default 0.", &RendererSettings::rtRefractionEnabled},
    {"r.rt.gi", "Toggle hardware RT GI (diffuse indirect). Default 0 (no effect when RT caps absent).",
     &RendererSettings::rtgiEnabled},
};

// The limits appear three times per row, in the help text and the two numbers, and only the
// numbers are enforced.
constexpr IntBinding kInts[] = {
    {"r.shadow.cascades",
     "Active sun-shadow cascades (1..4, default 4). Fewer = fewer caster draws; the far range shares the last one.",
     &RendererSettings::cascadeCount, 1, 4},
};

// Most bounds are 0, which blocks negative strengths. The small positive ones keep a distance or
// range from reaching zero: r.dof.focus 0 stores 0.01. r.exposure has no bound because negative
// stops are meaningful, so -1 is stored as -1.
const FloatBinding kFloats[] = {
    {"r.taa.sharp", "TAA inline unsharp-mask strength (0.0 = off, ~0.3 default, ~0.6 strong).",
     &RendererSettings::taaSharpAmount, 0.0f, "<float>"},
    {"r.bloom.intensity", "Bloom intensity multiplier (default 0.6).", &RendererSettings::bloomIntensity, 0.0f,
     "<float>"},
    {"r.bloom.threshold", "Bloom brightness threshold; HDR values above this contribute. Default 1.0.",
     &RendererSettings::bloomThreshold, 0.0f, "<float>"},
    {"r.bloom.radius", "Bloom kernel radius (pixel offset multiplier). Default 4.0.", &RendererSettings::bloomRadius,
     0.0f, "<float>"},
    {"r.lensflare", "Anamorphic lens-flare streak strength (0 = off, ~0.45 default).", &RendererSettings::lensFlare,
     0.0f, "<float>"},
    {"r.dof.focus", "Depth-of-field focus distance in metres (default 10).", &RendererSettings::dofFocus, 0.01f,
     "<float>"},
    {"r.dof.range", "Depth-of-field in-focus range in metres (default 5).", &RendererSettings::dofRange, 0.01f,
     "<float>"},
    {"r.ssr.distance", "SSR ray-march max distance (default 50.0).", &RendererSettings::ssrDistance, 0.0f, "<float>"},
    {"r.fog.density", "Fog density (default 0.008). Higher = thicker.", &RendererSettings::fogDensity, 0.0f, "<float>"},
    {"r.fog.height", "Fog height-falloff exponent (default 0.15). Higher = stays low.",
     &RendererSettings::fogHeightFalloff, 0.0f, "<float>"},
    {"r.fog.godrays", "God-ray intensity in fog (0 = off, ~0.5 strong). Default 0.", &RendererSettings::fogGodRays,
     0.0f, "<float>"},
    {"r.aerial.maxdist", "Aerial perspective LUT far-slice distance (metres). Default 32000.",
     &RendererSettings::aerialMaxDistance, 100.0f, "<float>"},
    {"r.aerial.density", "Aerial perspective density multiplier (default 1.0). Higher = thicker haze.",
     &RendererSettings::aerialDensity, 0.0f, "<float>"},
    {"r.exposure", "HDR exposure in log2 stops (0 = 1x, +1 = 2x brighter, -1 = 0.5x).", &RendererSettings::exposure,
     std::nullopt, "<stops>"},
    {"r.ibl.specular",
     "Scale the procedural ambient specular IBL (sky reflection). 1 = default; lower (~0.1-0.3) for a matte, stylized "
     "look that won't blow flat surfaces white.",
     &RendererSettings::iblSpecularScale, 0.0f, "<scale>"},
    {"r.ibl.diffuse",
     "Scale the procedural ambient diffuse irradiance (sky SH). 1 = default; lower for less flat sky-fill so the sun + "
     "albedo carry the look.",
     &RendererSettings::iblDiffuseScale, 0.0f, "<scale>"},
    {"r.grade.saturation",
     "Post-tonemap colour saturation. 1 = neutral; >1 punches up a vivid, stylized look; <1 mutes toward grayscale.",
     &RendererSettings::gradeSaturation, 0.0f, "<scale>"},
    {"r.grade.contrast",
     "Post-tonemap colour contrast about 0.5. 1 = neutral; >1 deepens shadows + brightens highlights for a punchier "
     "image; <1 flattens.",
     &RendererSettings::gradeContrast, 0.0f, "<scale>"},
    {"r.vignette", "Vignette intensity (0 = off, ~0.4 default, 1.0 strong). Applied pre-tonemap.",
     &RendererSettings::vignette, 0.0f, "<float>"},
    {"r.dither", "Output-space (post-gamma) dither strength (0 = off, ~1/255 = just enough). Breaks 8-bit banding.",
     &RendererSettings::dither, 0.0f, "<float>"},
    {"r.rt.ao.radius", "RT AO ray tMax in metres (default 0.5).", &RendererSettings::rtaoRadius, 0.01f, "<float>"},
    {"r.rt.shadows.maxdist", "RT shadow ray tMax in metres (default 1000).", &RendererSettings::rtShadowsMaxDist, 0.1f,
     "<float>"},
    {"r.rt.refraction.ior", "RT refraction index of refraction (default 1.5).", &RendererSettings::rtRefractionIor,
     1.01f, "<float>"},
    {"r.rt.reflections.maxdist", "RT reflection ray tMax in metres (default 100).",
     &RendererSettings::rtReflectionsMaxDist, 0.1f, "<float>"},
    {"r.rt.gi.maxdist", "RT GI ray tMax in metres (default 100).", &RendererSettings::rtgiMaxDist, 0.1f, "<float>"},
};

// The commands with handlers of their own, for unregistering.
constexpr const char* kCustom[] = {
    "r.taa", "r.debug.frustum", "r.ambient.mesh", "r.tonemap", "r.sun.elevation", "r.sun.azimuth", "r.sun.spin",
    "r.sun.reset", "r.clouds", "r.material.metallic", "r.material.roughness", "r.material.emissive",
    "r.material.transmission", "r.material.ior", "r.upscale", "r.renderScale", "r.rt.gi.denoise",
    "r.prerotate", "r.scene.lite", "r.viewmode", "r.spotlight.test",
};

// Float approximations of pi/180 and 180/pi. 90 degrees times the first is about 1.570796 radians,
// and that times the second is about 90 again.
constexpr float kDegToRad = 0.017453292f;
constexpr float kRadToDeg = 57.29578f;

// Gives the "name = 1" or "name = 0" form that the on/off commands share.
std::string BoolReply(const std::string& name, bool value) { return name + " = " + (value ? "1" : "0"); }

// Prints six decimals, so 0.6 becomes "0.600000". The buffer has room for the widest finite float:
// a sign, 39 digits, the point and six decimals take 47 characters plus the terminator.
std::string Fixed(float value) {
    char text[64];
    std::snprintf(text, sizeof(text), "%f", static_cast<double>(value));
    return text;
}

// Handlers mostly pass the stored field, not the typed number, so the user sees the value after
// clamping.
std::string FloatReply(const std::string& name, float value) { return name + " = " + Fixed(value); }

// The whole text as a finite float; nothing otherwise.
std::optional<float> ToFloat(const std::string& text) { return core::ParseWhole<float>(text); }

// The NaN test has to be explicit: value < bound is false for NaN, so without it NaN would pass
// through into the settings.
float AtLeast(float value, float bound) { return (std::isnan(value) || value < bound) ? bound : value; }

// The mode is a float holding a whole number, so the cut-offs sit halfway between modes: 2.0 fails
// the first two tests, is below 2.5 and gives "agx". The order must match the numbers in the
// kCurves table of r.tonemap.
const char* TonemapName(float mode) {
    if (mode < 0.5f) return "aces";
    if (mode < 1.5f) return "reinhard";
    if (mode < 2.5f) return "agx";
    if (mode < 3.5f) return "pbrneutral";
    return "linear";
}

// A vector too short to have a direction becomes straight up instead of being divided by almost
// zero. A NaN length also fails the comparison and takes the same path.
glm::vec3 Normalised(const glm::vec3& v) {
    const float len = glm::length(v);
    return len > 1e-12f ? v / len : glm::vec3(0.0f, 1.0f, 0.0f);
}

// Replies logged at Info, as a material override changes every drawn entity.
std::string Logged(std::string reply) {
    // The reply goes in as an argument and not as the format string, so braces in it would be
    // printed as they are.
    core::Log<"Rendering">(core::LogLevel::Info, "{}", reply);
    return reply;
}

// Registers the commands that do more than store one value. Each name registered here must also
// stand in kCustom, or UnregisterSettingsCommands leaves behind a handler that still refers to the
// settings. The hooks parameter is a reference, but the lambdas capture it by value, so they do
// not depend on the caller's object.
void RegisterCustom(core::ConsoleSystem& console, RendererSettings& s, const SettingsCommandHooks& hooks) {
    console.RegisterCommand("r.taa", "Toggle Temporal Anti-Aliasing (0/1). Default 1.", [&s, hooks](const Args& args) {
        if (!args.empty()) {
            s.taaEnabled = args[0] != "0";
            // Runs whenever an argument is given, even if the value is the same as before, unlike
            // the commands below that compare first. It comes after the store, so the hook can
            // read the new value.
            if (hooks.onTaaChanged) hooks.onTaaChanged();
        }
        return BoolReply("r.taa", s.taaEnabled);
    }, core::ConsoleAccess::Content);
    console.RegisterCommand(
        "r.debug.frustum",
        "Toggle camera-frustum wireframe debug viz. Captures the current view-projection on enable; the lines stay "
        "fixed in the world as you move the camera, so you can walk around what the camera was looking at.",
        [&s, hooks](const Args& args) {
            // The old state is kept to spot the step from off to on. Typing 1 twice keeps the
            // first captured view; to capture a new one, switch to 0 and back to 1.
            const bool was = s.debugFrustumEnabled;
            if (!args.empty()) s.debugFrustumEnabled = args[0] != "0";
            // Both hooks are needed, one to supply the matrix and one to take it. If either is
            // empty, the flag still changes but nothing is captured.
            if (s.debugFrustumEnabled && !was && hooks.cameraViewProj && hooks.freezeFrustum) {
                hooks.freezeFrustum(hooks.cameraViewProj());
            }
            return BoolReply("r.debug.frustum", s.debugFrustumEnabled);
        }, core::ConsoleAccess::Content);
    console.RegisterCommand(
        "r.prerotate",
        "Pre-rotate the swap chain to the display's transform (0/1). Default 1. On Android in landscape 1 lets the "
        "display scan the frame out as-is; 0 presents an identity swap chain and the compositor rotates it (an extra "
        "GPU pass). Rebuilds the swap chain.",
        [hooks](const Args& args) {
            if (!args.empty()) {
                const bool on = args[0] != "0";
                // This switch lives behind IsPreRotationEnabled and SetPreRotationEnabled rather
                // than in RendererSettings, hence no settings capture. Comparing first avoids a
                // swap chain rebuild when the value is already set.
                if (on != IsPreRotationEnabled()) {
                    // Set before the rebuild, so that the rebuild can pick up the new value.
                    SetPreRotationEnabled(on);
                    if (hooks.rebuildSwapchain) hooks.rebuildSwapchain();
                }
            }
            // Asked after any rebuild, so the reply describes the swap chain as it is now. Without
            // the hook it reports 0.
            const uint32_t rotation = hooks.swapchainRotation ? hooks.swapchainRotation() : 0;
            return BoolReply("r.prerotate", IsPreRotationEnabled()) + " (swap chain rotation " +
                   std::to_string(rotation) + ")";
        }, core::ConsoleAccess::Content);
    console.RegisterCommand(
        "r.scene.lite",
        "Lite scene fragment shader (0/1): the mobile Low tier's PBR - 4-tap cascade shadow, no point/spot shadow "
        "atlases, no area lights, SH + sky-LUT indirect. Rebuilds the scene pipeline.",
        [&s, hooks](const Args& args) {
            if (!args.empty()) {
                const bool on = args[0] != "0";
                // Only a change triggers the pipeline rebuild, and a missing hook counts as
                // success.
                if (on != s.sceneLiteRequested) {
                    // The new value stays even when the rebuild fails: the next one tries it again.
                    s.sceneLiteRequested = on;
                    if (hooks.rebuildScenePipeline && !hooks.rebuildScenePipeline())
                        return std::string("r.scene.lite: scene pipeline rebuild FAILED");
                }
            }
            std::string reply = BoolReply("r.scene.lite", s.sceneLiteRequested);
            // The request is stored either way; this suffix tells the user that the lite shader is
            // not the one in use. Without the hook no suffix is added.
            if (hooks.bindlessAvailable && !hooks.bindlessAvailable()) reply += " (no bindless texturing: full shader in use)";
            return reply;
        }, core::ConsoleAccess::Content);
    // It puts entities into the world, which a saved scene would keep: the user's console only, as r.mh.demo.
    console.RegisterCommand("r.spotlight.test", "Inject a shadow-casting test spot light. 1 = on, 0 = off.",
                            [&s](const Args& args) {
                                // Only the flag is changed here; the light itself is handled by
                                // whatever reads the setting.
                                if (!args.empty()) s.spotLightTestEnabled = args[0] != "0";
                                return BoolReply("r.spotlight.test", s.spotLightTestEnabled);
                            });
    // An out-of-range number falls back to 0 instead of being clamped to the nearest mode: 7 and
    // -1 both give the lit view.
    console.RegisterCommand("r.viewmode", "Mesh debug view: 0 = lit, 1 = unlit (base colour), 2 = world normals.",
                            [&s](const Args& args) {
                                if (!args.empty()) {
                                    // Leading digits count, anything else reads 0; strtol, unlike atoi, has no overflow.
                                    const long mode = std::strtol(args[0].c_str(), nullptr, 10);
                                    s.viewMode = mode >= 0 && mode <= 2 ? static_cast<uint32_t>(mode) : 0u;
                                }
                                return "r.viewmode = " + std::to_string(s.viewMode);
                            }, core::ConsoleAccess::Content);
    // Takes none, one, three or four values. One value gives a grey floor, three give a colour,
    // and a fourth is its intensity. With no arguments it only reports, and arguments after the
    // fourth are ignored.
    console.RegisterCommand(
        "r.ambient.mesh",
        "Flat ambient FLOOR for the standard mesh path (albedo * rgb * intensity, like the terrain shader). Fills "
        "shadowed/indirect surfaces so they don't crush to black when the sky SH fill is turned down. Off by default. "
        "Usage: r.ambient.mesh <v> | <r> <g> <b> [intensity]. 0 = off.",
        [&s](const Args& args) {
            const std::string usage = "usage: r.ambient.mesh <v> | <r> <g> <b> [intensity]";
            // Two values could be neither a grey level nor a colour, so they are refused before
            // anything is parsed.
            if (args.size() == 2) return usage;
            if (args.size() == 1) {
                const std::optional<float> v = ToFloat(args[0]);
                if (!v) return usage;
                const float level = AtLeast(*v, 0.0f);
                s.ambientMeshColor = glm::vec3(level);
                // Level 0 also sets the intensity to 0, which turns the floor off fully. For
                // example, 0.2 stores the colour (0.2, 0.2, 0.2) with intensity 1, while -3 is
                // raised to 0 and stores black with intensity 0.
                s.ambientMeshIntensity = level > 0.0f ? 1.0f : 0.0f;
            } else if (args.size() >= 3) {
                std::optional<float> values[4];
                // All values are parsed before any is stored, so a bad one, such as the x in "1 x
                // 0", leaves the old floor untouched.
                for (size_t i = 0; i < std::min<size_t>(args.size(), 4); ++i) {
                    values[i] = ToFloat(args[i]);
                    if (!values[i]) return usage;
                }
                s.ambientMeshColor = glm::vec3(AtLeast(*values[0], 0.0f), AtLeast(*values[1], 0.0f),
                                               AtLeast(*values[2], 0.0f));
                // The fourth slot stays empty when only three values are given, and the intensity
                // is then 1.
                s.ambientMeshIntensity = values[3] ? AtLeast(*values[3], 0.0f) : 1.0f;
            }
            return "r.ambient.mesh = " + Fixed(s.ambientMeshColor.r) + " " + Fixed(s.ambientMeshColor.g) + " " +
                   Fixed(s.ambientMeshColor.b) + " (x" + Fixed(s.ambientMeshIntensity) + ")";
        }, core::ConsoleAccess::Content);
    console.RegisterCommand(
        "r.tonemap", "Tonemap curve: aces|reinhard|agx|pbrneutral|linear (or 0-4). Default aces.", [&s](const Args& args) {
            if (!args.empty()) {
                // Each curve can be picked by name or by number, and pbrneutral has a second
                // spelling. The match is exact and case-sensitive, so "AGX" and "2.0" both get the
                // usage line.
                static const std::pair<const char*, float> kCurves[] = {
                    {"aces", 0.0f}, {"0", 0.0f}, {"reinhard", 1.0f}, {"1", 1.0f}, {"agx", 2.0f}, {"2", 2.0f},
                    {"pbrneutral", 3.0f}, {"pbr-neutral", 3.0f}, {"3", 3.0f}, {"linear", 4.0f}, {"4", 4.0f}};
                const auto match = std::find_if(std::begin(kCurves), std::end(kCurves),
                                                [&](const auto& c) { return args[0] == c.first; });
                // The literal is wrapped in std::string because the lambda's return type is
                // deduced and each return has to agree on it. The other handlers do the same.
                if (match == std::end(kCurves)) return std::string("usage: r.tonemap aces|reinhard|agx|pbrneutral|linear");
                s.tonemapMode = match->second;
            }
            return std::string("r.tonemap = ") + TonemapName(s.tonemapMode);
        }, core::ConsoleAccess::Content);

    // The sun. Moving it pins it: the time of day stops writing its direction until r.sun.reset.
    console.RegisterCommand(
        "r.sun.elevation",
        "Sun elevation in degrees above horizon (-90 below ground, 90 zenith). Drives both sky scattering and the IBL "
        "sky/ground gradient. Takes the sun out of TimeOfDay's control until r.sun.reset.",
        [&s](const Args& args) {
            // The direction vector is the only record of the sun's position, so the angles are
            // worked out from it on each call. The stored vector need not be of unit length.
            const glm::vec3 n = Normalised(s.sunDirection);
            // The clamp keeps rounding from pushing n.y just past 1, where asin would return NaN.
            // A direction of (0, 1, 0) reads as asin(1) * 57.29578, about 90 degrees.
            if (args.empty()) return FloatReply("r.sun.elevation", std::asin(std::clamp(n.y, -1.0f, 1.0f)) * kRadToDeg);
            const std::optional<float> degrees = ToFloat(args[0]);
            if (!degrees) return std::string("usage: r.sun.elevation <degrees>");
            // The azimuth a is taken from the old direction, so that only the height changes. With
            // a = 0, an elevation of 30 gives about (0.866, 0.5, 0).
            const float a = std::atan2(n.z, n.x), e = *degrees * kDegToRad;
            s.sunDirection = glm::vec3(std::cos(e) * std::cos(a), std::sin(e), std::cos(e) * std::sin(a));
            s.sunPinned = true;
            // Echoes the typed angle, which is not limited, while a query derives it from the
            // vector. After 120 the reply says 120, but a later query reads 60, since asin only
            // returns -90 to 90.
            return FloatReply("r.sun.elevation", *degrees);
        }, core::ConsoleAccess::Content);
    console.RegisterCommand("r.sun.azimuth", "Sun azimuth in degrees around Y axis (0 = +X, 90 = +Z).",
                            [&s](const Args& args) {
                                const glm::vec3 n = Normalised(s.sunDirection);
                                // atan2 returns -180 to 180, so an azimuth set as 270 reads back
                                // as about -90.
                                if (args.empty()) return FloatReply("r.sun.azimuth", std::atan2(n.z, n.x) * kRadToDeg);
                                const std::optional<float> degrees = ToFloat(args[0]);
                                if (!degrees) return std::string("usage: r.sun.azimuth <degrees>");
                                // The mirror of r.sun.elevation: here the elevation is kept and
                                // the azimuth replaced.
                                const float e = std::asin(std::clamp(n.y, -1.0f, 1.0f)), a = *degrees * kDegToRad;
                                s.sunDirection =
                                    glm::vec3(std::cos(a) * std::cos(e), std::sin(e), std::sin(a) * std::cos(e));
                                s.sunPinned = true;
                                return FloatReply("r.sun.azimuth", *degrees);
                            }, core::ConsoleAccess::Content);
    console.RegisterCommand(
        "r.sun.spin",
        "Rotate sun azimuth at N degrees per real-time second (0 = off). Useful for visualizing IBL/sky changes "
        "through a day cycle. Takes the sun out of TimeOfDay's control until r.sun.reset.",
        [&s, hooks](const Args& args) {
            if (!args.empty()) {
                const std::optional<float> rate = ToFloat(args[0]);
                if (!rate) return std::string("usage: r.sun.spin <deg/sec>");
                s.sunSpinRate = *rate;
                // Giving a rate pins the sun even when the rate is 0. Only r.sun.reset clears the
                // pin.
                s.sunPinned = true;
                // Called after both fields are stored, and skipped for a plain query or a bad
                // number.
                if (hooks.onSunSpinChanged) hooks.onSunSpinChanged();
            }
            return FloatReply("r.sun.spin", s.sunSpinRate);
        }, core::ConsoleAccess::Content);
    console.RegisterCommand(
        "r.sun.reset",
        "Hand sun direction back to TimeOfDay / WeatherSystem after r.sun.elevation / r.sun.azimuth / r.sun.spin "
        "pinned it.",
        [&s, hooks](const Args&) {
            // Both fields are cleared, since a spin rate left in place would outlast the pin. The
            // sun's direction keeps its last value until something else writes it.
            s.sunPinned = false;
            s.sunSpinRate = 0.0f;
            if (hooks.onSunSpinChanged) hooks.onSunSpinChanged();
            return std::string("r.sun.reset = ok (TimeOfDay back in control)");
        }, core::ConsoleAccess::Content);
    console.RegisterCommand("r.clouds", "Volumetric cloud coverage (0/off = clear sky). Usage: r.clouds <coverage|off>",
                            [&s](const Args& args) {
                                // Off is simply coverage 0, so there is no separate flag and no
                                // remembered value to switch back on.
                                const auto off = [&s] {
                                    s.cloudCoverage = 0.0f;
                                    return std::string("r.clouds = off");
                                };
                                // RunValueOrOff chooses between the two branches. The value branch
                                // also serves the query, which is why it tests for empty arguments
                                // before reading args[0].
                                return core::RunValueOrOff(args, off, [&] {
                                    if (args.empty()) return FloatReply("r.clouds", s.cloudCoverage);
                                    const std::optional<float> v = ToFloat(args[0]);
                                    if (!v) return std::string("usage: r.clouds <coverage|off>");
                                    // NaN is tested first because std::clamp would hand it back
                                    // unchanged. Otherwise 1.5 is stored as 1 and -0.2 as 0.
                                    s.cloudCoverage = std::isnan(*v) ? 0.0f : std::clamp(*v, 0.0f, 1.0f);
                                    return FloatReply("r.clouds", s.cloudCoverage);
                                });
                            }, core::ConsoleAccess::Content);

    // Material overrides for every drawn entity.
    struct Override {
        const char* name;
        const char* help;
        float RendererSettings::*field;
    };
    const Override unitOverrides[] = {
        {"r.material.metallic", "Global metallic override [0..1], or -1/off to use per-entity MaterialParams.",
         &RendererSettings::materialMetallic},
        {"r.material.roughness", "Global roughness override [0..1], or -1/off to use per-entity MaterialParams.",
         &RendererSettings::materialRoughness},
    };
    for (const Override& o : unitOverrides) {
        const std::string name = o.name;
        // The row is captured by copy because unitOverrides is a local array that is gone by the
        // time the command runs. The reference capture is kept for the settings alone.
        console.RegisterCommand(o.name, o.help, [&s, o, name](const Args& args) {
            const auto off = [&s, o, &name] {
                // -1 lies outside the 0 to 1 range and so marks "no override" without a second
                // flag.
                s.*o.field = -1.0f;
                return Logged(name + " = off");
            };
            return core::RunValueOrOff(args, off, [&] {
                if (args.empty()) return Logged(FloatReply(name, s.*o.field));
                const std::optional<float> v = ToFloat(args[0]);
                if (!v) return "usage: " + name + " <0..1|off>";
                // Only the upper end is limited: 3 is stored as 1, while a negative number is
                // kept, which lets it stand for off.
                s.*o.field = std::min(*v, 1.0f);
                return Logged(FloatReply(name, s.*o.field));
            });
        }, core::ConsoleAccess::Content);
    }
    console.RegisterCommand("r.material.emissive", "Global emissive override: <v> | <r> <g> <b> | off.",
                            [&s](const Args& args) {
                                // Reads the state when called, not when created, so one lambda
                                // answers a query, an off and a new value alike.
                                auto reply = [&s] {
                                    if (!s.materialEmissiveOverrideEnabled) return std::string("r.material.emissive = off");
                                    const glm::vec3& c = s.materialEmissiveOverride;
                                    return "r.material.emissive = " + Fixed(c.r) + " " + Fixed(c.g) + " " + Fixed(c.b);
                                };
                                const auto off = [&s, &reply] {
                                    // Only the flag is dropped; the stored colour stays but is no
                                    // longer reported. A flag is used here, where the other
                                    // material overrides use -1.
                                    s.materialEmissiveOverrideEnabled = false;
                                    return Logged(reply());
                                };
                                return core::RunValueOrOff(args, off, [&] {
                                    if (args.empty()) return Logged(reply());
                                    const std::optional<float> r = ToFloat(args[0]);
                                    // Missing channels copy the first, so a single 0.5 gives grey
                                    // (0.5, 0.5, 0.5), and "0.5 0.2" gives (0.5, 0.2, 0.5). A
                                    // first value that does not parse fails the whole command.
                                    const std::optional<float> g = args.size() > 1 ? ToFloat(args[1]) : r;
                                    const std::optional<float> b = args.size() > 2 ? ToFloat(args[2]) : r;
                                    if (!r || !g || !b) return std::string("usage: r.material.emissive <v>|<r> <g> <b>|off");
                                    // The values are stored without limits, so channels above 1
                                    // are kept for bright emission.
                                    s.materialEmissiveOverride = glm::vec3(*r, *g, *b);
                                    s.materialEmissiveOverrideEnabled = true;
                                    return Logged(reply());
                                });
                            }, core::ConsoleAccess::Content);
    // Overrides a value holds to its range, or -1 ("off") for each entity's own.
    struct HeldOverride {
        const char* name;
        const char* help;
        const char* usage;
        float RendererSettings::*field;
        // A plain function pointer, which the rows fill with lambdas that capture nothing; a
        // capturing lambda would not convert.
        float (*hold)(float);
    };
    // Transmission is held to 0 to 1, so 1.5 becomes 1. The index of refraction has only a lower
    // bound, so 0.5 becomes 1.01 and 2.4 stays.
    const HeldOverride heldOverrides[] = {
        {"r.material.transmission", "Global transmission override [0..1], or -1/off for per-entity.",
         "usage: r.material.transmission <0..1|off>", &RendererSettings::materialTransmission,
         [](float v) { return std::isnan(v) ? 0.0f : std::clamp(v, 0.0f, 1.0f); }},
        {"r.material.ior", "Global index-of-refraction override, or -1/off for per-entity.", "usage: r.material.ior <float|off>",
         &RendererSettings::materialIor, [](float v) { return AtLeast(v, 1.01f); }},
    };
    // Same shape as the loop above, but the limit comes from the row and the replies are not
    // logged.
    for (const HeldOverride& o : heldOverrides) {
        console.RegisterCommand(o.name, o.help, [&s, o](const Args& args) {
            const auto reply = [&s, o] { return FloatReply(o.name, s.*o.field); };
            const auto off = [&s, o, &reply] {
                s.*o.field = -1.0f;
                return reply();
            };
            return core::RunValueOrOff(args, off, [&] {
                if (args.empty()) return reply();
                const std::optional<float> v = ToFloat(args[0]);
                if (!v) return std::string(o.usage);
                // The limit is applied only on this path. The off branch writes -1 directly, since
                // hold would turn it into a valid value.
                s.*o.field = o.hold(*v);
                return reply();
            });
        }, core::ConsoleAccess::Content);
    }

    // Resolution.
    console.RegisterCommand("r.upscale",
                            "Toggle FSR2-lite temporal-spatial upscaler (0/1). Default 1. Only active when "
                            "r.renderScale < 1.",
                            [&s, hooks](const Args& args) {
                                if (!args.empty()) {
                                    const bool on = args[0] != "0";
                                    // The hook runs only when the flag really flips, so repeating
                                    // the current value has no side effect.
                                    if (on != s.upscaleEnabled && hooks.onUpscaleChanged) hooks.onUpscaleChanged();
                                    s.upscaleEnabled = on;
                                }
                                return BoolReply("r.upscale", s.upscaleEnabled);
                            }, core::ConsoleAccess::Content);
    console.RegisterCommand("r.renderScale", "Render resolution scale [0.25..1.0]. 1.0 = native. Default 1.0.",
                            [&s, hooks](const Args& args) {
                                if (!args.empty()) {
                                    const std::optional<float> v = ToFloat(args[0]);
                                    if (!v) return std::string("usage: r.renderScale <0.25..1.0>");
                                    // Out-of-range input is clamped, not refused: 0.1 becomes 0.25
                                    // and 2 becomes 1.
                                    const float scale = std::clamp(*v, 0.25f, 1.0f);
                                    // NaN compares as no change.
                                    if (std::fabs(scale - s.renderScale) > 0.0001f) {
                                        // Stored before the hook runs, so that the hook can read
                                        // the new scale. Changes of 0.0001 or less are dropped,
                                        // and the reply then shows the old value.
                                        s.renderScale = scale;
                                        if (hooks.applyRenderScale) hooks.applyRenderScale();
                                    }
                                }
                                return FloatReply("r.renderScale", s.renderScale);
                            }, core::ConsoleAccess::Content);
    console.RegisterCommand("r.rt.gi.denoise", "Toggle the RT GI a-trous denoiser (default 1).",
                            [&s, hooks](const Args& args) {
                                if (!args.empty()) {
                                    const bool on = args[0] != "0";
                                    // Only a change moves the lighting's GI input.
                                    if (on != s.rtgiDenoiseEnabled) {
                                        s.rtgiDenoiseEnabled = on;
                                        // Follows the store for the same reason as in
                                        // r.renderScale: what gets rebound can depend on the new
                                        // flag.
                                        if (hooks.rebindGI) hooks.rebindGI();
                                    }
                                }
                                return BoolReply("r.rt.gi.denoise", s.rtgiDenoiseEnabled);
                            }, core::ConsoleAccess::Content);
}

}  // namespace

// Captures settings by reference in the handlers, so the object must stay at the same address and
// outlive the commands. The hooks may hold references of their own, and those must live as long.
void RegisterSettingsCommands(RendererSettings& settings, SettingsCommandHooks hooks) {
    core::ConsoleSystem& console = core::ConsoleSystem::Instance();
    for (const BoolBinding& b : kBools) {
        console.RegisterCommand(b.name, b.help, [&settings, b](const Args& args) {
            // Any text other than exactly "0" switches the setting on, so "off", "false" and "00"
            // all mean 1. No argument leaves the field alone and only reports it.
            if (!args.empty()) settings.*b.field = args[0] != "0";
            return BoolReply(b.name, settings.*b.field);
        }, core::ConsoleAccess::Content);
    }
    for (const IntBinding& b : kInts) {
        console.RegisterCommand(b.name, b.help, [&settings, b](const Args& args) {
            if (!args.empty()) {
                int value = 0;
                // stoi reads leading digits and ignores the rest, so "3x" gives 3 and "2.9" gives
                // 2. It throws when there is no number or when the number does not fit an int;
                // both cases answer with the usage line and leave the setting as it was.
                try {
                    value = std::stoi(args[0]);
                } catch (const std::invalid_argument&) {
                    return "usage: " + std::string(b.name) + " <" + std::to_string(b.minimum) + ".." +
                           std::to_string(b.maximum) + ">";
                } catch (const std::out_of_range&) {
                    return "usage: " + std::string(b.name) + " <" + std::to_string(b.minimum) + ".." +
                           std::to_string(b.maximum) + ">";
                }
                // For r.shadow.cascades, 9 is stored as 4, and 0 or -5 as 1. Clamping before the
                // cast is what keeps negative input from wrapping.
                settings.*b.field = static_cast<uint32_t>(std::clamp(value, b.minimum, b.maximum));
            }
            return std::string(b.name) + " = " + std::to_string(settings.*b.field);
        }, core::ConsoleAccess::Content);
    }
    for (const FloatBinding& b : kFloats) {
        console.RegisterCommand(b.name, b.help, [&settings, b](const Args& args) {
            if (!args.empty()) {
                const std::optional<float> v = ToFloat(args[0]);
                if (!v) return "usage: " + std::string(b.name) + " " + b.argument;
                // With a bound of 100, r.aerial.maxdist 50 stores 100. The reply below prints the
                // stored field, so the user sees the raised number.
                settings.*b.field = b.bound ? AtLeast(*v, *b.bound) : *v;
            }
            return FloatReply(b.name, settings.*b.field);
        }, core::ConsoleAccess::Content);
    }
    RegisterCustom(console, settings, hooks);
}

// Must run while the settings object is still alive, because until then a typed command would
// write to it through the captured reference. It needs no arguments: the names alone come from the
// three tables and kCustom.
void UnregisterSettingsCommands() {
    core::ConsoleSystem& console = core::ConsoleSystem::Instance();
    for (const BoolBinding& b : kBools) console.UnregisterCommand(b.name);
    for (const IntBinding& b : kInts) console.UnregisterCommand(b.name);
    for (const FloatBinding& b : kFloats) console.UnregisterCommand(b.name);
    for (const char* name : kCustom) console.UnregisterCommand(name);
}

}  // namespace zorv::rhi::detail
